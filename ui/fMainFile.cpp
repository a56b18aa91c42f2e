// The file commands: New, Open, Close, Save, Save As, Exit and the start-up
// open, with the question before unsaved changes would be dropped.
#include "Desktop.h"
#include "EntryActions.h"
#include "fMain.h"
#include "fNew.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mReadReport.h"
#include "mReview.h"

namespace {

// The formats a table opens as a document in; the chosen filter decides the format.
const QString TableFilter = mFormats::DialogFilter(mFormats::DocumentFormats());

} // namespace

void TfrmMain::OpenStartupFile(const QStringList& arguments) {
    if (arguments.size() < 2)
        return;
    const QString path = arguments[1];
    Guarded([&] { OpenLoadedTable(path, mFormats::DocumentFormatOf(path)); });
}

// Reads a table in place of the window's one; on success the window shows
// it. A read that fails with an error (the disk, the memory, a file its
// reader refuses) leaves the window as it was; a file that is not a table
// leaves it reset, the error raised.
void TfrmMain::LoadTable(const QString& path, int entry, const TTableFormat& format,
                         TReadReport& report) {
    try {
        if (entry == 0)
            document->LoadFile(path, format, &report);
        else
            document->LoadArchiveEntry(path, BIG, entry, &report);
    } catch (const ENotTableError&) {
        Reset();
        throw;
    }
    ResetView();
    PresentTable();
    ShowMarksError();
}

// Opens the .csf or .str file at path in the reset window, which then saves
// to it in that format.
void TfrmMain::OpenLoadedTable(const QString& path, const TTableFormat& format) {
    TReadReport report;
    LoadTable(path, 0, format, report);
    SetTitle(mGlobal::FileNamePart(path));
    ShowReadNotes(mGlobal::FileNamePart(path), report);
}

void TfrmMain::ShowReadNotes(const QString& file, const TReadReport& report) {
    if (!report.IsEmpty())
        desktop.ShowInformation(this, report.Lines(file).join(u'\n'));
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
    const QString path = ChooseFileToLoad(TableFilter);
    if (!path.isEmpty())
        OpenLoadedTable(path, ChosenTableFormat(path));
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
    if (!MayWriteAs(document->Format()))
        return;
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
    SaveMarks();
    UpdateTitle();
}

void TfrmMain::mnuFileSaveAsClick() {
    SaveAsTable();
}

bool TfrmMain::SaveAsTable() {
    const QString path = desktop.SaveFileName(this, document->FileName(), TableFilter);
    if (path.isEmpty())
        return false;
    const TTableFormat& format = ChosenTableFormat(path);
    actions->CommitBoxes();
    if (!MayWriteAs(format))
        return false;
    SaveTableAs(path, format);
    SetTitle(mGlobal::FileNamePart(path));
    return true;
}

const TTableFormat& TfrmMain::ChosenTableFormat(const QString& path) const {
    const TTableFormat* chosen = mFormats::ByFilter(desktop.ChosenFilter());
    return chosen && chosen->OpensAsDocument() ? *chosen : mFormats::DocumentFormatOf(path);
}

bool TfrmMain::MayWriteAs(const TTableFormat& format) {
    const TLosses losses = mLosses::Of(Table(), format);
    if (losses.IsEmpty())
        return true;
    if (losses.Refuses()) // the writer refuses with its own message
        return true;
    return desktop.AcceptLosses(this, u'.' + format.Name(), losses.Lines(Table()));
}

void TfrmMain::mnuFileExitClick() {
    close();
}
