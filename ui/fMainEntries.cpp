// The entry list and the editor pane: showing an entry, committing what was
// typed, Insert, Delete, Undo and Redo.
#include "Desktop.h"
#include "EntryEditor.h"
#include "EntryModel.h"
#include "fInsert.h"
#include "fMain.h"
#include "mDocument.h"
#include "mGlobal.h"

#include <QListView>
#include <QUndoStack>
#include <algorithm>

int TfrmMain::CurrentLine() const {
    const QModelIndex current = lstItems->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Moves the current line and scrolls it into view; the highlight moves with
// it, so that Delete removes the line the user is looking at.
void TfrmMain::SelectLine(int row) {
    movingByCommand = true;
    const QModelIndex index = items->index(row);
    lstItems->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    lstItems->scrollTo(index);
    movingByCommand = false;
}

// Highlights the lines, the first of them current.
void TfrmMain::SelectLines(const QList<int>& rows) {
    if (rows.isEmpty())
        return;
    SelectLine(rows.first());
    movingByCommand = true;
    QItemSelection selection;
    for (int row : rows)
        selection.select(items->index(row), items->index(row));
    lstItems->selectionModel()->select(selection, QItemSelectionModel::Select);
    movingByCommand = false;
}

void TfrmMain::PresentTable() {
    SetDocumentCommandsEnabled(true);
    if (Table().LabelCount() == 0)
        return;
    SelectLine(0);
    lstItemsClick();
}

void TfrmMain::ShowCurrentEntry() {
    const int row = CurrentLine();
    if (row < 0)
        return;
    editor->Show(items->PositionOf(row));
    UpdateStatusPanels();
    UpdateTitle();
}

bool TfrmMain::HasUnsavedChanges() const {
    return document->IsModified() || editor->HasTypedChanges();
}

// Stores what was typed into the boxes in the entry they show. False when
// the name was refused: the current line goes back to that entry and the
// typed texts stay in the boxes.
bool TfrmMain::CommitBoxes() {
    const int shown = editor->Shown();
    if (editor->Commit())
        return true;
    SelectLine(items->RowOf(shown));
    return false;
}

void TfrmMain::lstItemsClick() {
    if (CommitBoxes())
        ShowCurrentEntry();
}

void TfrmMain::mnuActionInsertClick() {
    // What was typed for the shown entry is kept, not dropped.
    if (!CommitBoxes() || !frmInsert->Execute())
        return;
    const QByteArray name = frmInsert->ResultName().toLatin1();
    if (Table().FindLabel(name) > 0) {
        desktop.ShowError(this, QStringLiteral("String item name already exists!"));
        return;
    }
    const int position =
        document->Insert(name, mGlobal::ReplaceAll(frmInsert->ResultValue(), QStringLiteral("\r\n"),
                                                   QStringLiteral("\n")));
    Q_UNUSED(position);
    editor->ShowNone();
    SelectLine(0);
    lstItemsClick();
}

// Removes the highlighted lines, or the current line when none is
// highlighted, as one step.
void TfrmMain::mnuActionDeleteClick() {
    if (items->rowCount() == 0 || CurrentLine() < 0 || !CommitBoxes())
        return;
    QList<int> rows;
    for (const QModelIndex& index : lstItems->selectionModel()->selectedIndexes())
        rows.append(index.row());
    if (rows.isEmpty())
        rows.append(CurrentLine());
    std::sort(rows.begin(), rows.end());
    QList<int> positions;
    for (int row : rows)
        positions.append(items->PositionOf(row));
    editor->ShowNone();
    document->Delete(positions);
    if (items->rowCount() == 0) {
        UpdateStatusPanels();
        return;
    }
    SelectLine(qMin(qMax(rows.first() - 1, 0), items->rowCount() - 1));
    ShowCurrentEntry();
}

void TfrmMain::mnuEditUndoClick() {
    Undo(false);
}

void TfrmMain::mnuEditRedoClick() {
    Undo(true);
}

// What was typed is a step of its own: it is committed first, then undone
// like any other. The lines the step touched are shown highlighted.
void TfrmMain::Undo(bool redo) {
    if (!CommitBoxes())
        return;
    QList<int> touched;
    const auto note = [&touched](const QList<int>& positions) { touched = positions; };
    const auto noteOne = [&touched](int position) { touched = {position}; };
    const QMetaObject::Connection inserted =
        connect(document, &TCsfDocument::EntriesInserted, this, note);
    const QMetaObject::Connection changed =
        connect(document, &TCsfDocument::EntryChanged, this, noteOne);
    editor->ShowNone();
    if (redo)
        document->UndoStack()->redo();
    else
        document->UndoStack()->undo();
    disconnect(inserted);
    disconnect(changed);
    findResume.Forget();
    QList<int> rows;
    for (int position : touched)
        rows.append(items->RowOf(position));
    rows.removeAll(-1);
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && items->rowCount() > 0)
        rows.append(qMax(0, qMin(CurrentLine(), items->rowCount() - 1)));
    SelectLines(rows);
    ShowCurrentEntry();
    UpdateStatusPanels();
}
