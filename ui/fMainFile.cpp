// The file commands: New, Open, Close, Save, Save As, Exit and the start-up
// open, with the question before unsaved changes would be dropped.
#include "Desktop.h"
#include "EntryActions.h"
#include "fMain.h"
#include "fNew.h"
#include "mDocument.h"
#include "mGlobal.h"

namespace {

const QString CsfFilter = QStringLiteral("Generals .CSF Files (*.csf)|*.csf|All Files (*.*)|*.*");

} // namespace

void TfrmMain::OpenStartupFile(const QStringList& arguments) {
    if (arguments.size() < 2)
        return;
    const QString path = arguments[1];
    Guarded([&] { OpenLoadedTable(path); });
}

// Reads a table in place of the window's one; on success the window shows
// it. A read that fails with an error (the disk, the memory) leaves the
// window as it was; a file that is not a table leaves it reset.
bool TfrmMain::LoadTable(const QString& path, qint64 offset, qint64 size) {
    const bool isTable =
        size < 0 ? document->LoadFile(path) : document->LoadArchiveEntry(path, offset, size);
    if (!isTable) {
        Reset();
        return false;
    }
    ResetView();
    PresentTable();
    ShowMarksError();
    return true;
}

// Opens the .csf file at path in the reset window, which then saves to it.
void TfrmMain::OpenLoadedTable(const QString& path) {
    if (!LoadTable(path, 0)) {
        desktop.ShowError(this, QString::fromLatin1(mGlobal::InvalidCsfMessage));
        return;
    }
    SetTitle(mGlobal::FileNamePart(path));
}

// Asks before unsaved changes would be dropped. True when the caller may go
// on: nothing was changed, the user saved, or chose to discard.
bool TfrmMain::MaySetTableAside() {
    if (!HasUnsavedChanges())
        return true;
    switch (desktop.AskToSaveChanges(this)) {
    case IDesktop::Answer::Save:
        return SaveTableFirst();
    case IDesktop::Answer::Discard:
        return true;
    case IDesktop::Answer::Cancel:
        break;
    }
    return false;
}

bool TfrmMain::SaveTableFirst() {
    try {
        if (document->FileName().isEmpty())
            return SaveAsTable() && !HasUnsavedChanges();
        mnuFileSaveClick();
        return !HasUnsavedChanges();
    } catch (const EInOutError& error) {
        desktop.ShowError(this, error.Message());
        return false;
    }
}

void TfrmMain::mnuFileNewClick() {
    if (!MaySetTableAside())
        return;
    const int choice = frmNew->Execute();
    if (choice < 0)
        return;
    document->NewTable(TfrmNew::LanguageCode(choice));
    ResetView();
    SetTitle(QStringLiteral("Untitled"));
    PresentTable();
    UpdateStatusPanels();
}

// Asks for a file to read in place of the table; empty when the user keeps
// the table.
QString TfrmMain::ChooseFileToLoad(const QString& filter) {
    if (!MaySetTableAside())
        return QString();
    return desktop.OpenFileName(this, filter);
}

void TfrmMain::mnuFileOpenClick() {
    const QString path = ChooseFileToLoad(CsfFilter);
    if (!path.isEmpty())
        OpenLoadedTable(path);
}

void TfrmMain::mnuFileCloseClick() {
    if (MaySetTableAside())
        Reset();
}

void TfrmMain::mnuFileSaveClick() {
    if (document->FileName().isEmpty()) {
        SaveAsTable();
        return;
    }
    actions->CommitBoxes(); // a refused rename stays in the boxes; the rest is saved
    if (document->FileChangedOnDisk() &&
        !desktop.AskYesNo(this, QStringLiteral("The file has been changed by another program since "
                                               "it was opened. Overwrite it?")))
        return;
    SaveTableAs(document->FileName());
    UpdateTitle();
}

void TfrmMain::mnuFileSaveAsClick() {
    SaveAsTable();
}

bool TfrmMain::SaveAsTable() {
    const QString path = desktop.SaveFileName(this, document->FileName(), CsfFilter);
    if (path.isEmpty())
        return false;
    actions->CommitBoxes();
    SaveTableAs(path);
    SetTitle(mGlobal::FileNamePart(path));
    return true;
}

void TfrmMain::mnuFileExitClick() {
    close();
}
