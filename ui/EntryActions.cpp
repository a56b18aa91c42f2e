#include "EntryActions.h"

#include "Desktop.h"
#include "EntryEditor.h"
#include "EntryFilter.h"
#include "Widgets.h"
#include "fInsert.h"
#include "mDocument.h"
#include "mGlobal.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QUndoStack>
#include <algorithm>
#include <vector>

namespace {

const QKeySequence RedoKey(Qt::CTRL | Qt::Key_Y);

} // namespace

TEntryActions::TEntryActions(TCsfDocument& document, IDesktop& desktop, QWidget& window,
                             QAbstractItemView& list, TEntryFilter& items, TEntryEditor& editor,
                             std::function<void(const std::function<void()>&)> guard)
    : QObject(&window), document(document), desktop(desktop), window(window), lstItems(list),
      items(items), editor(editor), guard(std::move(guard)) {
    CreateActions();
    WireUndoStack();
    lstItems.viewport()->installEventFilter(this);
    editor.NameBox()->installEventFilter(this);
    editor.ValueBox()->installEventFilter(this);
    connect(lstItems.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (movingByCommand || !current.isValid())
                    return;
                this->guard([this] { lstItemsClick(); });
            });
}

void TEntryActions::SetDialogs(TfrmInsert* insert) {
    frmInsert = insert;
    frmInsert->SetNameTaken(
        [this](const QString& name) { return Table().FindLabel(name.toLatin1()) > 0; });
}

const TCSF& TEntryActions::Table() const {
    return document.Table();
}

QAction* TEntryActions::MakeAction(const char* name, const QString& text, const QString& hint,
                                   void (TEntryActions::*command)(), const QKeySequence& keys) {
    QAction* action = MakeCommandAction(window, this, name, text, hint,
                                        [this, command] { guard([=] { (this->*command)(); }); });
    action->setShortcut(keys);
    return action;
}

void TEntryActions::CreateActions() {
    commands.mnuEditUndo =
        MakeAction("mnuEditUndo", "&Undo", "Undo the last change to the language file",
                   &TEntryActions::mnuEditUndoClick, QKeySequence::Undo);
    commands.mnuEditRedo = MakeAction("mnuEditRedo", "&Redo", "Redo the change last undone",
                                      &TEntryActions::mnuEditRedoClick, QKeySequence::Redo);
    // Ctrl+Y as well, as Windows users press it.
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(RedoKey))
        redoKeys.append(RedoKey);
    commands.mnuEditRedo->setShortcuts(redoKeys);
    commands.mnuActionInsert =
        MakeAction("mnuActionInsert", "&Insert String", "Insert a new string item",
                   &TEntryActions::mnuActionInsertClick, Qt::Key_Insert);
    commands.mnuActionDelete =
        MakeAction("mnuActionDelete", "&Delete String", "Delete currently selected item",
                   &TEntryActions::mnuActionDeleteClick, Qt::Key_Delete);
    commands.mnuPopupInsert =
        MakeAction("mnuPopupInsert", "&Insert String", "", &TEntryActions::mnuActionInsertClick);
    commands.mnuPopupDelete =
        MakeAction("mnuPopupDelete", "&Delete String", "", &TEntryActions::mnuActionDeleteClick);
}

// Undo and Redo follow the undo stack; typing not yet stored is a step Undo
// can take too.
void TEntryActions::WireUndoStack() {
    QUndoStack* stack = document.UndoStack();
    QAction* undo = commands.mnuEditUndo;
    QAction* redo = commands.mnuEditRedo;
    const auto enableUndo = [this, stack, undo] {
        undo->setEnabled(stack->canUndo() || editor.HasTypedChanges());
    };
    connect(stack, &QUndoStack::canUndoChanged, this, enableUndo);
    connect(&editor, &TEntryEditor::Typed, this, enableUndo);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    connect(stack, &QUndoStack::undoTextChanged, undo, [undo](const QString& text) {
        undo->setText(text.isEmpty() ? QStringLiteral("&Undo")
                                     : QStringLiteral("&Undo %1").arg(text));
    });
    connect(stack, &QUndoStack::redoTextChanged, redo, [redo](const QString& text) {
        redo->setText(text.isEmpty() ? QStringLiteral("&Redo")
                                     : QStringLiteral("&Redo %1").arg(text));
    });
    undo->setEnabled(false);
    redo->setEnabled(false);
}

void TEntryActions::SetEnabled(bool enabled) {
    for (QAction* action : {commands.mnuActionInsert, commands.mnuActionDelete,
                            commands.mnuPopupInsert, commands.mnuPopupDelete})
        action->setEnabled(enabled);
}

// A box undoes its own typing first; with none left, the table's Undo and
// Redo take the keys.
bool TEntryActions::BoxTakesUndoKey(QObject* box, bool undo) const {
    if (box == editor.NameBox())
        return undo ? editor.NameBox()->isUndoAvailable() : editor.NameBox()->isRedoAvailable();
    const QTextDocument* text = editor.ValueBox()->document();
    return undo ? text->isUndoAvailable() : text->isRedoAvailable();
}

bool TEntryActions::eventFilter(QObject* watched, QEvent* event) {
    // A click on another line first stores the boxes; when they are refused
    // the click is dropped, so the current line and the highlight stay.
    if (watched == lstItems.viewport() && (event->type() == QEvent::MouseButtonPress ||
                                           event->type() == QEvent::MouseButtonDblClick)) {
        bool refused = false;
        guard([&] { refused = !CommitBoxes(); });
        return refused;
    }
    if (event->type() == QEvent::ShortcutOverride && watched != lstItems.viewport()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool undo = key->matches(QKeySequence::Undo);
        if (undo || key->matches(QKeySequence::Redo) ||
            QKeySequence(key->keyCombination()) == RedoKey) {
            if (BoxTakesUndoKey(watched, undo)) {
                event->accept();
                return false;
            }
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

int TEntryActions::CurrentLine() const {
    const QModelIndex current = lstItems.currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Moves the current line and scrolls it into view; the highlight moves with
// it, so that Delete removes the line the user is looking at.
void TEntryActions::SelectLine(int row) {
    movingByCommand = true;
    const QModelIndex index = items.index(row);
    lstItems.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    lstItems.scrollTo(index);
    movingByCommand = false;
}

// Highlights the lines, the first of them current.
void TEntryActions::SelectLines(const QList<int>& rows) {
    if (rows.isEmpty())
        return;
    SelectLine(rows.first());
    movingByCommand = true;
    QItemSelection selection; // runs of neighbouring lines as one range each
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        selection.select(items.index(rows[i]), items.index(rows[last]));
        i = last + 1;
    }
    lstItems.selectionModel()->select(selection,
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    movingByCommand = false;
}

void TEntryActions::PresentTable() {
    if (Table().LabelCount() == 0)
        return;
    SelectLine(0);
    lstItemsClick();
}

void TEntryActions::ShowCurrentEntry() {
    const int row = CurrentLine();
    if (row < 0)
        return;
    if (items.PositionOf(row) > 0)
        editor.Show(items.PositionOf(row));
    else
        editor.ShowMissing(items.MissingOf(row));
    emit EntryShown();
}

void TEntryActions::GoToLine(int row) {
    SelectLine(row);
    ShowCurrentEntry();
}

// Stores what was typed into the boxes in the entry they show. False when
// the name was refused: the current line goes back to that entry and the
// typed texts stay in the boxes.
bool TEntryActions::CommitBoxes() {
    const int shown = editor.Shown();
    const int shownMissing = editor.ShownMissing();
    if (editor.Commit())
        return true;
    SelectLine(shownMissing > 0 ? items.RowOfMissing(shownMissing) : items.RowOf(shown));
    return false;
}

void TEntryActions::lstItemsClick() {
    if (CommitBoxes())
        ShowCurrentEntry();
}

void TEntryActions::mnuActionInsertClick() {
    // What was typed for the shown entry is kept, not dropped.
    if (!CommitBoxes() || !frmInsert->Execute())
        return;
    const QByteArray name = frmInsert->ResultName().toLatin1();
    if (Table().FindLabel(name) > 0) {
        desktop.ShowError(&window, QStringLiteral("String item name already exists!"));
        return;
    }
    const int position = document.Insert(name, frmInsert->ResultValue());
    editor.ShowNone();
    emit Inserted(position);
    SelectLine(qMax(items.RowOf(position), 0));
    lstItemsClick();
}

// Removes the highlighted lines, or the current line when none is
// highlighted, as one step.
void TEntryActions::mnuActionDeleteClick() {
    if (items.rowCount() == 0 || CurrentLine() < 0 || !CommitBoxes())
        return;
    QList<int> rows; // a line once, however many of its columns are highlighted
    for (const QItemSelectionRange& range : lstItems.selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    if (rows.isEmpty())
        rows.append(CurrentLine());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QList<int> positions;
    for (int row : rows)
        if (items.PositionOf(row) > 0) // a missing label's line has no entry to delete
            positions.append(items.PositionOf(row));
    if (positions.isEmpty())
        return;
    editor.ShowNone();
    document.Delete(positions);
    if (items.rowCount() == 0) {
        emit EntryShown();
        return;
    }
    SelectLine(qMin(qMax(rows.first() - 1, 0), items.rowCount() - 1));
    ShowCurrentEntry();
}

void TEntryActions::mnuEditUndoClick() {
    Undo(false);
}

void TEntryActions::mnuEditRedoClick() {
    Undo(true);
}

// What was typed is a step of its own: it is committed first, then undone
// like any other. The lines the step touched are shown highlighted.
void TEntryActions::Undo(bool redo) {
    if (!CommitBoxes())
        return;
    QList<int> touched;
    const auto note = [&touched](const QList<int>& positions) { touched = positions; };
    const auto noteOne = [&touched](int position) { touched = {position}; };
    const QMetaObject::Connection inserted =
        connect(&document, &TCsfDocument::EntriesInserted, this, note);
    const QMetaObject::Connection changed =
        connect(&document, &TCsfDocument::EntryChanged, this, noteOne);
    const QMetaObject::Connection replaced =
        connect(&document, &TCsfDocument::EntriesChanged, this, note);
    editor.ShowNone();
    if (redo)
        document.UndoStack()->redo();
    else
        document.UndoStack()->undo();
    disconnect(inserted);
    disconnect(changed);
    disconnect(replaced);
    QList<int> rows;
    for (int position : touched)
        rows.append(items.RowOf(position));
    rows.removeAll(-1);
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && items.rowCount() > 0)
        rows.append(qMax(0, qMin(CurrentLine(), items.rowCount() - 1)));
    // Thousands of scattered lines (an undone Replace All) would take the
    // selection seconds to highlight, one range each: the first one shows.
    constexpr qsizetype HighlightedAtMost = 500;
    if (rows.size() > HighlightedAtMost)
        rows = {rows.first()};
    SelectLines(rows);
    ShowCurrentEntry();
    emit EntryShown();
}
