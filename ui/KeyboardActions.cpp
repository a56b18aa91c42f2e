/*
 * Wires the keyboard and clipboard commands of the entry list and the entry editor. The
 * constructor makes three actions whose handlers run inside the guard callback the window passes
 * in. It installs this object as a key filter on the list and on both edit boxes, and keeps Copy
 * Reference to Value in step with reference changes. eventFilter turns key presses into moves
 * between the list and the value box, and every store goes through CommitBoxes before the focus or
 * the line changes.
 */
#include "KeyboardActions.h"

#include "EntryActions.h"
#include "EntryEditor.h"
#include "EntryFilter.h"
#include "Widgets.h"
#include "mDocument.h"
#include "mReview.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

TKeyboardActions::TKeyboardActions(const TCsfDocument& document, const TReview& review,
                                   QWidget& window, QAbstractItemView& list, TEntryFilter& items,
                                   TEntryEditor& editor, TEntryActions& actions,
                                   std::function<void(const std::function<void()>&)> guard)
    : QObject(&window), document(document), review(review), lstItems(list), items(items),
      editor(editor), actions(actions), guard(std::move(guard)) {
    // Each command handler is wrapped so that it runs through guard, the same path the keys
    // handled in eventFilter take.
    const auto make = [&](const char* name, const QString& text, const QString& hint,
                          void (TKeyboardActions::*command)()) {
        return MakeCommandAction(window, this, name, text, hint,
                                 [this, command] { this->guard([=] { (this->*command)(); }); });
    };
    commands.mnuPopupCopyName =
        make("mnuPopupCopyName", QStringLiteral("Copy &Name"),
             QStringLiteral("Copy the highlighted lines' names, one a line"),
             &TKeyboardActions::mnuPopupCopyNameClick);
    commands.mnuPopupCopyValue = make("mnuPopupCopyValue", QStringLiteral("Copy &Value"),
                                      QStringLiteral("Copy the current line's value"),
                                      &TKeyboardActions::mnuPopupCopyValueClick);
    commands.mnuActionCopyReference =
        make("mnuActionCopyReference", QStringLiteral("&Copy Reference to Value"),
             QStringLiteral("Put the reference's text into the Value box"),
             &TKeyboardActions::mnuActionCopyReferenceClick);
    // Ctrl+C copies the names only while the list has the focus; the boxes
    // keep their own Copy.
    commands.mnuPopupCopyName->setShortcut(QKeySequence::Copy);
    // The action is added to the list next, so this context makes the shortcut fire only while the
    // list or a child of it has the focus.
    commands.mnuPopupCopyName->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    lstItems.addAction(commands.mnuPopupCopyName);
    // Ctrl+B has no narrowed context, so it is not limited to the list.
    commands.mnuActionCopyReference->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    lstItems.installEventFilter(this);
    editor.NameBox()->installEventFilter(this);
    editor.ValueBox()->installEventFilter(this);
    connect(&review, &TReview::Changed, this, [this](const TReviewChange& change) {
        if (change.kind == TReviewChange::TKind::Reference)
            FollowShownEntry();
    });
    // Starts disabled, as if no table were open.
    SetEnabled(false);
}

void TKeyboardActions::SetEnabled(bool tableOpen) {
    enabled = tableOpen;
    commands.mnuPopupCopyName->setEnabled(tableOpen);
    commands.mnuPopupCopyValue->setEnabled(tableOpen);
    // Copy Reference also needs the editor's consent, so it is enabled through FollowShownEntry
    // rather than from tableOpen alone.
    FollowShownEntry();
}

void TKeyboardActions::FollowShownEntry() {
    commands.mnuActionCopyReference->setEnabled(enabled && editor.CanCopyReference());
}

void TKeyboardActions::SetTabOrder(const QList<QWidget*>& after) {
    // The reference box is looked up among the editor's children by its object name.
    QList<QWidget*> chain{&lstItems, editor.ValueBox(), editor.NameBox(),
                          editor.findChild<QPlainTextEdit*>(QStringLiteral("txtReference"))};
    chain.append(after);
    // Each adjacent pair is linked, so the order of the chain becomes the Tab order.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

namespace {

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

bool TKeyboardActions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is cleared so that Enter on the keypad counts the same as Return.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (watched == &lstItems) {
        // On the list, only unmodified Enter or F2 is taken; every other key goes on to the list.
        if (modifiers == Qt::NoModifier && (IsEnter(key) || key->key() == Qt::Key_F2)) {
            EditValue();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    // Keys reaching here come from the name or value box.
    if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Escape) {
        guard([this] { BackToList(); });
        return true;
    }
    if (modifiers == Qt::ControlModifier && IsEnter(key)) {
        guard([this] { StoreAndNext(); });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// The cursor at the end, ready to type on.
void TKeyboardActions::EditValue() {
    // There is nothing to edit when the editor shows neither an entry nor a missing one.
    if (editor.Shown() == 0 && editor.ShownMissing() == 0)
        return;
    QPlainTextEdit* box = editor.ValueBox();
    box->setFocus(Qt::OtherFocusReason);
    box->moveCursor(QTextCursor::End);
}

void TKeyboardActions::BackToList() {
    // The focus moves only when the boxes were stored, so text that cannot be stored stays in
    // front of the user.
    if (actions.CommitBoxes())
        lstItems.setFocus(Qt::OtherFocusReason);
}

// On the last line the text is stored and the focus stays.
void TKeyboardActions::StoreAndNext() {
    if (!actions.CommitBoxes())
        return;
    // A negative current line makes next at most 0, which the check refuses. On the last line next
    // equals rowCount, so no move happens.
    const int next = actions.CurrentLine() + 1;
    if (next > 0 && next < items.rowCount())
        actions.GoToLine(next);
    EditValue();
}

QString TKeyboardActions::NameOfLine(int row) const {
    const int position = items.PositionOf(row);
    // A position above zero is a table entry; otherwise the line's name comes from the reference,
    // at the position MissingOf gives.
    if (position > 0)
        return QString::fromLatin1(document.Table().GetName(position));
    return QString::fromLatin1(review.Reference().GetName(items.MissingOf(row)));
}

// The lines in list order; the current line when none is highlighted.
void TKeyboardActions::mnuPopupCopyNameClick() {
    QList<int> rows;
    // selectedIndexes gives one index per cell, so a row appears once for each column. The sort
    // and unique below reduce it to one copy per row.
    for (const QModelIndex& index : lstItems.selectionModel()->selectedIndexes())
        rows.append(index.row());
    if (rows.isEmpty() && actions.CurrentLine() >= 0)
        rows.append(actions.CurrentLine());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        return;
    QStringList names;
    for (int row : rows)
        names.append(NameOfLine(row));
    QApplication::clipboard()->setText(names.join(u'\n'));
}

// What the value box holds is stored first, so that the copy is what the
// user sees.
void TKeyboardActions::mnuPopupCopyValueClick() {
    const int row = actions.CurrentLine();
    if (row < 0 || !actions.CommitBoxes())
        return;
    const int position = items.PositionOf(row);
    // A line without a table position copies an empty text.
    QApplication::clipboard()->setText(position > 0 ? document.Table().Value(position) : QString());
}

void TKeyboardActions::mnuActionCopyReferenceClick() {
    editor.CopyReference();
    // The focus then goes to the value box, so the copied text can be edited at once.
    editor.ValueBox()->setFocus(Qt::OtherFocusReason);
}
