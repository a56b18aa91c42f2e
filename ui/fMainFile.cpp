// The file commands: New, Open, Close, Save, Save As, Exit and the start-up
// open, with the question before unsaved changes would be dropped.
#include "Desktop.h"
#include "EntryActions.h"
#include "fMain.h"
#include "fNew.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mReview.h"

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
bool TfrmMain::LoadTable(const QString& path, int entry) {
    const bool isTable =
        entry == 0 ? document->LoadFile(path) : document->LoadArchiveEntry(path, BIG, entry);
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
    if (!LoadTable(path)) {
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
        if (document->SavePath().isEmpty())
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
    if (document->SavePath().isEmpty()) {
        SaveAsTable();
        return;
    }
    actions->CommitBoxes(); // a refused rename stays in the boxes; the rest is saved
    const bool inArchive = !document->ArchivePath().isEmpty();
    const QString question =
        inArchive ? QStringLiteral("The archive has been changed by another program since the "
                                   "table was read from it. Write the table into it all the same?")
                  : QStringLiteral("The file has been changed by another program since it was "
                                   "opened. Overwrite it?");
    if (document->FileChangedOnDisk() && !desktop.AskYesNo(this, question))
        return;
    // Writing an archive anew can take a while: the user sees it and may stop it.
    const auto progress =
        desktop.StartProgress(this, QStringLiteral("Writing the table into %1...")
                                        .arg(mGlobal::FileNamePart(document->SavePath())));
    if (!document->Save([&](qint64 done, qint64 total) { return progress->Advance(done, total); }))
        return;
    review->SaveMarks();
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
