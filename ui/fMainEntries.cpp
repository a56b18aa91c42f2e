// The entry list and the name and value boxes: showing an entry, committing
// what was typed, Insert and Delete.
#include "Desktop.h"
#include "EntryList.h"
#include "Widgets.h"
#include "fInsert.h"
#include "fMain.h"
#include "mGlobal.h"

#include <QListView>
#include <QListWidget>
#include <QTextBlock>

namespace {

// The value box's text as the table shows values: lines joined by CR LF.
// Read block by block, so that characters such as a no-break space come
// back exactly as they were put in.
QString ValueBoxText(const QPlainTextEdit* box) {
    QStringList lines;
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines.join(QStringLiteral("\r\n"));
}

QByteArray NameBoxText(const QLineEdit* box) {
    return box->text().toLatin1();
}

} // namespace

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

void TfrmMain::PresentTable() {
    QList<QByteArray> names;
    names.reserve(CSF.LabelCount());
    for (int i = 1; i <= CSF.LabelCount(); ++i)
        names.append(CSF.GetName(i));
    movingByCommand = true;
    items->Fill(std::move(names));
    movingByCommand = false;
    SelectLine(0);
    lstItemsClick();
}

void TfrmMain::ShowCurrentEntry() {
    const int p = CurrentLine();
    if (p < 0)
        return;
    lastShownIndex = p;
    const int k = CSF.FindLabel(items->Line(p));
    txtMain->setPlainText(CSF.GetValue(k));
    txtName->setText(QString::fromLatin1(CSF.GetName(k)));
    txtName->setModified(false);
    txtMain->document()->setModified(false);
    txtName->setReadOnly(false);
    txtMain->setReadOnly(false);
    UpdateStatusPanels();
}

// Empty boxes with no entry behind them take no typing.
void TfrmMain::ShowNoEntry() {
    lastShownIndex = -1;
    txtName->clear();
    txtMain->clear();
    txtName->setReadOnly(true);
    txtMain->setReadOnly(true);
}

bool TfrmMain::HasUnsavedChanges() const {
    if (tableModified)
        return true;
    if (lastShownIndex < 0)
        return false;
    const int k = CSF.FindLabel(items->Line(lastShownIndex));
    return (txtName->isModified() && NameBoxText(txtName) != CSF.GetName(k)) ||
           (txtMain->document()->isModified() && ValueBoxText(txtMain) != CSF.GetValue(k));
}

// Stores what was typed into the boxes in the entry they show. Only text
// the user changed is stored, so showing an entry never alters it. False
// when a rename was refused; the typed texts then stay in the boxes.
bool TfrmMain::CommitBoxes() {
    if (lastShownIndex < 0)
        return true;
    const int p = lastShownIndex;
    const QByteArray name = NameBoxText(txtName);
    const int k = CSF.FindLabel(items->Line(p));
    if (name.isEmpty() && !CSF.NameView(k).isEmpty()) // the user emptied the name box
        return RefuseBoxes(p, QStringLiteral("A label name cannot be empty."));
    if (txtName->isModified() && CSF.GetName(k) != name) {
        if (CSF.FindLabel(name) > 0)
            return RefuseBoxes(p, QStringLiteral("String entry already exists!"));
        CSF.SetName(k, name);
        items->Replace(p, name);
        tableModified = true;
    }
    if (!txtMain->document()->isModified())
        return true;
    const QString value = ValueBoxText(txtMain);
    if (CSF.GetValue(k) != value) {
        CSF.SetValue(k, value);
        tableModified = true;
    }
    return true;
}

// Goes back to the edited line and says why its boxes were not stored; the
// typed texts stay.
bool TfrmMain::RefuseBoxes(int line, const QString& why) {
    SelectLine(line);
    desktop.ShowError(this, why);
    txtName->setFocus();
    txtName->selectAll();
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
    if (CSF.FindLabel(name) > 0) {
        desktop.ShowError(this, QStringLiteral("String item name already exists!"));
        return;
    }
    CSF.AddEntry(name, mGlobal::ReplaceAll(frmInsert->ResultValue(), QStringLiteral("\r\n"),
                                           QStringLiteral("\n")));
    tableModified = true;
    items->Add(name);
    SelectLine(0);
    ShowNoEntry();
    lstItemsClick();
}

// Removes the highlighted lines, or the current line when none is
// highlighted, from the list and the table alike.
void TfrmMain::mnuActionDeleteClick() {
    if (items->Count() == 0 || CurrentLine() < 0 || !CommitBoxes())
        return;
    QList<int> rows;
    for (const QModelIndex& index : lstItems->selectionModel()->selectedIndexes())
        rows.append(index.row());
    if (rows.isEmpty())
        rows.append(CurrentLine());
    std::sort(rows.begin(), rows.end());
    QList<QByteArray> names;
    for (int row : rows)
        names.append(items->Line(row));
    CSF.DeleteLabels(names);
    tableModified = true;
    ShowNoEntry();
    movingByCommand = true;
    lstItems->selectionModel()->clearSelection();
    items->Remove(rows);
    movingByCommand = false;
    for (const QByteArray& name : names) {
        const auto found = lstFind->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        if (!found.isEmpty())
            delete found.first();
    }
    if (items->Count() == 0) {
        UpdateStatusPanels();
        return;
    }
    SelectLine(qMax(rows.first() - 1, 0));
    lstItemsClick();
}
