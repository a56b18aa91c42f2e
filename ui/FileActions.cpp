/*
 * The File menu's commands: starting, opening, closing and saving tables, and moving their texts
 * to and from INI, PO and CSV files and .BIG archives. Every command built by MakeAction, and
 * every recent-file item, runs inside guard, so the EError each step throws ends the command
 * there. A command that replaces the shown table first passes MaySetTableAside, then loads through
 * LoadTable, which resets and presents the view, and then records the table in the recent-files
 * menu. The BIG member holds the index of the archive last read, and LoadTable takes archive
 * entries from it. acceptedLosses remembers the losses the user has accepted until the document's
 * TableReset empties it.
 */
#include "FileActions.h"

#include "Desktop.h"
#include "EntryActions.h"
#include "EntryEditor.h"
#include "RecentFiles.h"
#include "Widgets.h"
#include "fNew.h"
#include "mConvert.h"
#include "mDocument.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mReadReport.h"
#include "mReview.h"
#include "mTableFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QWidget>

namespace {

// The callers here pass short literal names, such as "ini", "po" and "csv", and the result is used
// as a reference.
const TTableFormat& Format(const char* name) {
    return *mFormats::ByName(QString::fromLatin1(name));
}

// The formats a table opens as a document in; the chosen filter decides the format.
QString TableFilter() {
    return mFormats::DialogFilter(mFormats::DocumentFormats());
}

// Open lists every table at first; a type chosen opens the file as that type.
QString OpenFilter() {
    // The "any table" entry comes first so the dialog opens on it; '|' joins it to the per-format
    // entries, as it joins descriptions and patterns in BigFilter.
    return mFormats::AnyOfFilter(QStringLiteral("Generals Tables"), mFormats::DocumentFormats()) +
           u'|' + TableFilter();
}

const QString BigFilter = QStringLiteral("Generals .BIG Files (*.big)|*.big|All Files (*.*)|*.*");

// The exchange formats' own filters: INI files only, PO and CSV files or any file.
QString IniFilter() {
    return mFormats::DialogFilter({&Format("ini")}, mFormats::TAllFiles::Left);
}

QString FilterOf(const TTableFormat& format) {
    return mFormats::DialogFilter({&format});
}

// "bad.str: Line 2: the quoted text has no closing quote."
[[noreturn]] void RaiseNamed(const QString& name, const EError& error) {
    // Only the message carries over: what is thrown is a plain EError, whatever type of error was
    // caught.
    throw EError(QStringLiteral("%1: %2").arg(name, error.Message()));
}

// A dropped file is judged by its name alone, case-blind, so "English.BIG" counts as an archive.
bool IsArchiveName(const QString& path) {
    return path.endsWith(QStringLiteral(".big"), Qt::CaseInsensitive);
}

} // namespace

// A lone table is taken without asking. Otherwise the user picks from name and size; a cancel
// (chosen < 0) gives 0, which OpenArchive reads as "no entry". For tables [3, 7] and the second
// item picked, chosen is 1 and the result is entry 7.
int ChooseArchiveTable(IDesktop& desktop, QWidget* owner, const TBIG& archive,
                       const QString& path) {
    const QList<int> tables = archive.Tables();
    if (tables.size() == 1)
        return tables.first();
    QList<IDesktop::TArchiveEntry> offered;
    for (int i : tables)
        offered.append({QString::fromLatin1(archive.EntryName(i)), archive.EntrySize(i)});
    const int chosen = desktop.ChooseArchiveEntry(owner, mGlobal::FileNamePart(path), offered);
    return chosen < 0 ? 0 : tables[chosen];
}

// All of the report's lines go into one message box, and nothing is shown when the report is
// empty.
void ShowReadNotes(IDesktop& desktop, QWidget* owner, const QString& file,
                   const TReadReport& report) {
    if (!report.IsEmpty())
        desktop.ShowInformation(owner, report.Lines(file).join(u'\n'));
}

// The window is this object's Qt parent, so the actions and menus made here live as long as the
// window does.
TFileActions::TFileActions(TCsfDocument& document, TReview& review, IDesktop& desktop,
                           QWidget& window, IFileView& view, TEntryActions& actions,
                           TEntryEditor& editor,
                           std::function<void(const std::function<void()>&)> guard)
    : QObject(&window), document(document), review(review), desktop(desktop), window(window),
      view(view), actions(actions), editor(editor), guard(std::move(guard)) {
    CreateActions();
    // A new table, or another one read, is asked about its losses anew.
    connect(&document, &TCsfDocument::TableReset, this, [this] { acceptedLosses.clear(); });
}

// The member function is called inside guard, which gets it wrapped in a closure, so an exception
// from any command is thrown into guard rather than into Qt's signal code.
QAction* TFileActions::MakeAction(const char* name, const QString& text, const QString& hint,
                                  void (TFileActions::*command)()) {
    return MakeCommandAction(window, this, name, text, hint,
                             [this, command] { guard([=] { (this->*command)(); }); });
}

void TFileActions::CreateActions() {
    TCommands& c = commands;
    c.mnuFileNew = MakeAction("mnuFileNew", "&New", "Create a new language file",
                              &TFileActions::mnuFileNewClick);
    c.mnuFileOpen = MakeAction("mnuFileOpen", "&Open", "Open an existing language file",
                               &TFileActions::mnuFileOpenClick);
    c.mnuFileClose = MakeAction("mnuFileClose", "&Close",
                                "Close the currently opened language file and its reference",
                                &TFileActions::mnuFileCloseClick);
    c.mnuFileSave = MakeAction("mnuFileSave", "&Save", "Save the changes to the language file",
                               &TFileActions::mnuFileSaveClick);
    c.mnuFileSaveAs =
        MakeAction("mnuFileSaveAs", "Save &As", "Save the changes to a new language file",
                   &TFileActions::mnuFileSaveAsClick);
    // New, Open and Save take the platform's standard keys.
    c.mnuFileNew->setShortcut(QKeySequence::New);
    c.mnuFileOpen->setShortcut(QKeySequence::Open);
    c.mnuFileSave->setShortcut(QKeySequence::Save);
    // Named, not the platform's: some platforms give Save As and Quit no keys.
    c.mnuFileSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    c.mnuFileClose->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    c.mnuFileImportFromBIG = MakeAction("mnuFileImportFromBIG", "From .&BIG Archive", "",
                                        &TFileActions::mnuFileImportClick);
    c.mnuFileImportFromINI = MakeAction("mnuFileImportFromINI", "From .&INI File", "",
                                        &TFileActions::mnuFileImportFromINIClick);
    c.mnuFileExportToINI = MakeAction("mnuFileExportToINI", "To .&INI File", "",
                                      &TFileActions::mnuFileExportToINIClick);
    c.mnuFileImportFromPO = MakeAction("mnuFileImportFromPO", "From gettext .&PO File", "",
                                       &TFileActions::mnuFileImportFromPOClick);
    c.mnuFileImportFromCSV = MakeAction("mnuFileImportFromCSV", "From .&CSV File", "",
                                        &TFileActions::mnuFileImportFromCSVClick);
    c.mnuFileExportToPO = MakeAction("mnuFileExportToPO", "To gettext .&PO File", "",
                                     &TFileActions::mnuFileExportToPOClick);
    c.mnuFileExportToCSV = MakeAction("mnuFileExportToCSV", "To .&CSV File", "",
                                      &TFileActions::mnuFileExportToCSVClick);
    c.mnuFileExit = MakeAction("mnuFileExit", "E&xit", "Exit this application",
                               &TFileActions::mnuFileExitClick);
    c.mnuFileExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The recent menu is rebuilt by UpdateRecentMenu; only the Clear action below outlives each
    // rebuild.
    mnuFileOpenRecent = new QMenu(QStringLiteral("Open &Recent"), &window);
    mnuFileOpenRecent->setObjectName(QStringLiteral("mnuFileOpenRecent"));
    // Clear empties the stored list and rebuilds at once, so the menu shows only Clear, disabled.
    mnuFileOpenRecentClear = MakeCommandAction(window, this, "mnuFileOpenRecentClear", "&Clear",
                                               "Empty the list of recent files", [this] {
                                                   RecentFiles::Clear();
                                                   UpdateRecentMenu();
                                               });
    UpdateRecentMenu();
}

// One item a table, "&1 generals.csf", its full path as the hint; Clear last.
void TFileActions::UpdateRecentMenu() {
    // An item may be the one triggered just now: it goes once its signal is
    // over, and no longer answers to its name meanwhile.
    for (QAction* item : mnuFileOpenRecent->actions()) {
        mnuFileOpenRecent->removeAction(item);
        // Clear is reused, so it is only detached and added back at the end.
        if (item != mnuFileOpenRecentClear) {
            item->setObjectName(QString());
            item->deleteLater();
        }
    }
    // All captions are gathered first so that captions shared by several files can be counted
    // below.
    const QList<TRecentFile> files = RecentFiles::List();
    QStringList captions;
    for (const TRecentFile& recent : files)
        captions.append(recent.Caption());
    for (int i = 0; i < files.size(); ++i) {
        const TRecentFile recent = files[i];
        // The first nine items take &1 to &9 as their keys; i = 9 gives "1&0", whose key is 0.
        const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QStringLiteral("1&0");
        QString caption = captions[i];
        // Two "generals.csf" in different folders both get their folder in brackets, such as
        // "generals.csf (C:\Game\Data)"; a caption used once stays bare.
        if (captions.count(caption) > 1) // tables of one name in several folders
            caption += QStringLiteral(" (%1)").arg(
                QDir::toNativeSeparators(QFileInfo(recent.path).absolutePath()));
        QAction* item = mnuFileOpenRecent->addAction(
            QStringLiteral("%1 %2").arg(number, caption.replace(u'&', QStringLiteral("&&"))));
        item->setObjectName(QStringLiteral("mnuFileOpenRecent%1").arg(i + 1));
        const QString where =
            recent.entry.isEmpty() ? recent.path : recent.path + u':' + recent.entry;
        item->setStatusTip(QDir::toNativeSeparators(where));
        connect(item, &QAction::triggered, this,
                [this, recent] { guard([&] { OpenRecent(recent); }); });
    }
    // The separator and an enabled Clear appear only when the list has files.
    if (!files.isEmpty())
        mnuFileOpenRecent->addSeparator()->setObjectName(QStringLiteral("mnuFileOpenRecentBar0"));
    mnuFileOpenRecent->addAction(mnuFileOpenRecentClear);
    mnuFileOpenRecentClear->setEnabled(!files.isEmpty());
}

// A table that is gone says so and leaves the list; the table shown stays.
void TFileActions::OpenRecent(const TRecentFile& recent) {
    // Existence is checked before unsaved changes are asked about, so the user is not asked to
    // save for a file that cannot open.
    if (!QFileInfo(recent.path).isFile()) {
        RecentFiles::Remove(recent);
        UpdateRecentMenu();
        desktop.ShowError(&window,
                          QStringLiteral("%1 no longer exists. It was taken off the recent files.")
                              .arg(QDir::toNativeSeparators(recent.path)));
        return;
    }
    if (!MaySetTableAside())
        return;
    if (recent.entry.isEmpty()) {
        // Archive entries and older records may carry no format or one that cannot open a
        // document; then the path's own format is used.
        const TTableFormat* format = mFormats::ByName(recent.format);
        OpenFile(recent.path, format && format->OpensAsDocument()
                                  ? *format
                                  : mFormats::DocumentFormatOf(recent.path));
        return;
    }
    try {
        // The archive is indexed again from disk, since it may have changed since it was added to
        // the list.
        mTableFiles::IndexArchive(recent.path, BIG);
    } catch (const EError& error) {
        RaiseNamed(mGlobal::FileNamePart(recent.path), error);
    }
    const int entry = BIG.FindEntry(recent.entry.toLatin1());
    // An entry number of 0 is read as "not there", as in OpenArchive; an entry that is no longer a
    // table also drops the record.
    if (entry == 0 || !BIG.IsTable(entry)) {
        RecentFiles::Remove(recent);
        UpdateRecentMenu();
        desktop.ShowError(&window, QStringLiteral("%1 no longer holds %2. It was taken off the "
                                                  "recent files.")
                                       .arg(mGlobal::FileNamePart(recent.path), recent.entry));
        return;
    }
    OpenArchiveEntry(recent.path, entry);
}

// New, Open, Exit and the BIG and INI imports stay enabled, since they bring in a table of their
// own; the PO and CSV imports need a table to fill.
void TFileActions::SetEnabled(bool tableOpen) {
    const TCommands& c = commands;
    for (QAction* action :
         {c.mnuFileClose, c.mnuFileSave, c.mnuFileSaveAs, c.mnuFileExportToINI, c.mnuFileExportToPO,
          c.mnuFileExportToCSV, c.mnuFileImportFromPO, c.mnuFileImportFromCSV})
        action->setEnabled(tableOpen);
}

const TCSF& TFileActions::Table() const {
    return document.Table();
}

bool TFileActions::HasUnsavedChanges() const {
    // Text typed in the editor's boxes counts as unsaved even before it is committed to the
    // document.
    return document.IsModified() || editor.HasTypedChanges();
}

void TFileActions::OpenStartupFile(const QString& path) {
    // The startup file is opened without asking about unsaved changes.
    guard([&] { OpenFile(path, mFormats::DocumentFormatOf(path)); });
}

// A dropped archive goes through the table choice; any other file opens in the format its path
// names.
void TFileActions::OpenDropped(const QString& path) {
    if (!MaySetTableAside())
        return;
    if (IsArchiveName(path))
        OpenArchive(path);
    else
        OpenFile(path, mFormats::DocumentFormatOf(path));
}

void TFileActions::Reset() {
    document.Close();
    view.ResetView();
}

// Entry 0 means a plain file; otherwise the entry comes from BIG, which must already index the
// archive at path.
void TFileActions::LoadTable(const QString& path, int entry, const TTableFormat& format,
                             TReadReport& report) {
    try {
        if (entry == 0)
            document.LoadFile(path, format, &report);
        else
            document.LoadArchiveEntry(path, BIG, entry, &report);
    } catch (const EError& error) {
        // The error names "file" or "file:entry", such as "English.big:data\generals.csf: ...".
        // Because this throws, the view is not reset when loading fails.
        RaiseNamed(entry == 0 ? mGlobal::FileNamePart(path)
                              : mGlobal::FileNamePart(path) + u':' +
                                    QString::fromLatin1(BIG.EntryName(entry)),
                   error);
    }
    view.ResetView();
    view.PresentTable();
    // The marks error comes after presenting, so the table is already on screen behind the
    // message.
    ShowMarksError();
}

// Opens the .csf or .str file at path in the reset window, which then saves
// to it in that format.
void TFileActions::OpenLoadedTable(const QString& path, const TTableFormat& format) {
    TReadReport report;
    LoadTable(path, 0, format, report);
    view.SetTitle(mGlobal::FileNamePart(path));
    ShowReadNotes(desktop, &window, mGlobal::FileNamePart(path), report);
}

void TFileActions::OpenFile(const QString& path, const TTableFormat& format) {
    // The format the file's extension names, tried when the chosen format cannot read the file.
    const TTableFormat* named = mFormats::ByPath(path);
    try {
        OpenLoadedTable(path, format);
    } catch (const EError&) {
        // No retry when the extension names no document format, the same format, or a path that is
        // not a file; the first error then goes on.
        if (!named || !named->OpensAsDocument() || named == &format || !QFileInfo(path).isFile())
            throw;
        // Example: "names.csf" opened under the .str filter fails as .str text and is read again
        // as CSF.
        OpenLoadedTable(path, *named); // its own format's error, if it fails too
    }
    // The format that actually read the table is recorded, so the recent item reopens it the same
    // way.
    RecentFiles::Add({path, QString(), document.Format().Name()});
    UpdateRecentMenu();
    desktop.StartDialogsNear(path);
}

// True lets the caller go on: nothing is unsaved, the changes were saved, or the user dropped
// them.
bool TFileActions::MaySetTableAside() {
    if (!HasUnsavedChanges())
        return true;
    switch (desktop.AskToSaveChanges(&window)) {
    case IDesktop::Answer::Save:
        // Save goes on only if saving really left nothing unsaved.
        return SaveTableFirst();
    case IDesktop::Answer::Discard:
        return true;
    case IDesktop::Answer::Cancel:
        break;
    }
    return false;
}

// Save can end quietly (losses refused, writing stopped), so unsaved changes are checked
// afterwards. An EInOutError is shown here so that false is returned and the table stays; any
// other error goes on to guard.
bool TFileActions::SaveTableFirst() {
    try {
        if (document.SavePath().isEmpty())
            return SaveAsTable() && !HasUnsavedChanges();
        mnuFileSaveClick();
        return !HasUnsavedChanges();
    } catch (const EInOutError& error) {
        desktop.ShowError(&window, error.Message());
        return false;
    }
}

void TFileActions::mnuFileNewClick() {
    if (!MaySetTableAside())
        return;
    // A negative choice means the dialog was cancelled; the shown table then stays.
    const int choice = frmNew->Execute();
    if (choice < 0)
        return;
    document.NewTable(TfrmNew::LanguageCode(choice));
    view.ResetView();
    view.SetTitle(QStringLiteral("Untitled"));
    view.PresentTable();
    view.UpdateStatusPanels();
}

QString TFileActions::ChooseFileToLoad(const QString& filter) {
    if (!MaySetTableAside())
        return QString();
    return desktop.OpenFileName(&window, filter);
}

void TFileActions::mnuFileOpenClick() {
    // Empty when the user kept the shown table or cancelled the dialog.
    const QString path = ChooseFileToLoad(OpenFilter());
    if (!path.isEmpty())
        OpenFile(path, ChosenTableFormat(path));
}

// The window as at its start: no table, and no reference beside it.
void TFileActions::mnuFileCloseClick() {
    if (!MaySetTableAside())
        return;
    // Closing also drops the reference table, so no reference outlives its table.
    review.CloseReference();
    Reset();
}

void TFileActions::mnuFileSaveClick() {
    // A table that has no save path yet, such as a new one, goes through Save As.
    if (document.SavePath().isEmpty()) {
        SaveAsTable();
        return;
    }
    actions.CommitBoxes(); // a refused rename stays in the boxes; the rest is saved
    // The losses are judged on the table after the boxes were committed.
    if (!MayWriteAs(document.Format()) || !MayLeaveOutSkippedLines())
        return;
    const bool inArchive = !document.ArchivePath().isEmpty();
    const QString question =
        inArchive ? QStringLiteral("The archive has been changed by another program since the "
                                   "table was read from it. Write the table into it all the same?")
                  : QStringLiteral("The file has been changed by another program since it was "
                                   "opened. Overwrite it?");
    // The question is asked only when the file on disk changed since it was read.
    if (document.FileChangedOnDisk() && !desktop.AskYesNo(&window, question))
        return;
    // Writing an archive anew can take a while: the user sees it and may stop it.
    const auto progress =
        desktop.StartProgress(&window, QStringLiteral("Writing the table into %1...")
                                           .arg(mGlobal::FileNamePart(document.SavePath())));
    // Save reports through Advance; when Save returns false the command ends there, marks and
    // title untouched.
    if (!document.Save([&](qint64 done, qint64 total) { return progress->Advance(done, total); }))
        return;
    SaveMarks();
    view.UpdateTitle();
    // An archive entry is named as the recent menu names it; a plain file by its file name.
    const QString where = inArchive
                              ? TRecentFile{document.ArchivePath(),
                                            QString::fromLatin1(document.ArchiveEntry()), QString()}
                                    .Caption()
                              : mGlobal::FileNamePart(document.SavePath());
    view.ShowMessage(QStringLiteral("Saved %1 to %2").arg(LabelsText(), where));
}

QString TFileActions::LabelsText() const {
    const int count = Table().LabelCount();
    // English digit grouping is used whatever the system locale: 1234 gives "1,234 labels", 1
    // gives "1 label", 0 gives "0 labels".
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::English).toString(count),
                                       count == 1 ? QStringLiteral("label")
                                                  : QStringLiteral("labels"));
}

void TFileActions::mnuFileSaveAsClick() {
    SaveAsTable();
}

bool TFileActions::SaveAsTable() {
    // The dialog proposes the table's current file name.
    QString path = desktop.SaveFileName(&window, document.FileName(), TableFilter());
    if (path.isEmpty())
        return false;
    const TTableFormat* chosen = mFormats::ByFilter(desktop.ChosenFilter());
    // The extension is added only when the chosen filter names a document format; an empty result
    // means the user refused to replace an existing file.
    if (chosen && chosen->OpensAsDocument())
        path = WithExtension(path, *chosen);
    if (path.isEmpty())
        return false;
    // The format comes from the filter if it names a document format, else from the final path.
    const TTableFormat& format = ChosenTableFormat(path);
    actions.CommitBoxes();
    if (!MayWriteAs(format))
        return false;
    // An error from SaveAs passes on before the title, recent list or message change.
    SaveTableAs(path, format);
    view.SetTitle(mGlobal::FileNamePart(path));
    RecentFiles::Add({path, QString(), format.Name()});
    UpdateRecentMenu();
    view.ShowMessage(
        QStringLiteral("Saved %1 to %2").arg(LabelsText(), mGlobal::FileNamePart(path)));
    return true;
}

// Example: "names" under the PO format gives "names.po"; "names.PO" comes back as it is, since the
// check is case-blind. The format's first extension is the one added.
QString TFileActions::WithExtension(const QString& path, const TTableFormat& format) {
    const QString suffix = QFileInfo(path).suffix();
    for (const QString& extension : format.Extensions())
        if (suffix.compare(extension, Qt::CaseInsensitive) == 0)
            return path;
    // The appended name was never shown to the dialog, so it is checked here.
    const QString named = path + u'.' + format.Extensions().first();
    // The dialog asked about the name typed, not about this one.
    if (QFileInfo::exists(named) &&
        !desktop.AskYesNo(&window, QStringLiteral("%1 already exists. Do you want to replace it?")
                                       .arg(mGlobal::FileNamePart(named))))
        return QString();
    return named;
}

void TFileActions::SaveTableAs(const QString& path, const TTableFormat& format) {
    document.SaveAs(path, format);
    SaveMarks();
}

// A marks file that could not be read is replaced only with the user's yes.
void TFileActions::SaveMarks() {
    // The user is asked only when review kept a marks file it could not read; otherwise replace is
    // false.
    const bool replace =
        review.KeepsUnreadMarksFile() &&
        desktop.AskYesNo(&window,
                         QStringLiteral("The marks file %1 could not be read when the table "
                                        "was opened and was kept as it is. Replace it with "
                                        "the marks the table has now?")
                             .arg(review.MarksPath()));
    review.SaveMarks(replace);
}

void TFileActions::ShowMarksError() {
    // A load that had trouble with its marks file says so once, after the table is shown.
    const QString error = review.TakeMarksError();
    if (!error.isEmpty())
        desktop.ShowError(&window, error + QStringLiteral("\n\nThe table was opened without its "
                                                          "marks. The marks file is kept as it "
                                                          "is; Save asks before it replaces it."));
}

const TTableFormat& TFileActions::ChosenTableFormat(const QString& path) const {
    const TTableFormat* chosen = mFormats::ByFilter(desktop.ChosenFilter());
    // The filter wins only when it names a format that opens as a document; "all tables" or "all
    // files" fall back to the path.
    return chosen && chosen->OpensAsDocument() ? *chosen : mFormats::DocumentFormatOf(path);
}

// A .str file whose blocks hold lines the table does not (such as the
// lines of other languages) is written without them only with the user's yes.
bool TFileActions::MayLeaveOutSkippedLines() {
    // Zero lines left out saves without asking.
    const int lines = document.LinesLeftOut();
    return lines == 0 ||
           desktop.AskYesNo(&window,
                            QStringLiteral("The .str text this table was read from holds %1 "
                                           "line(s) in its blocks that the game skips, such as "
                                           "the lines of other languages. The table does not "
                                           "hold them: saving writes the text without them. "
                                           "Save all the same?")
                                .arg(lines));
}

bool TFileActions::MayWriteAs(const TTableFormat& format) {
    // A format that keeps everything is written without asking.
    const TLosses losses = mLosses::Of(Table(), format);
    if (losses.IsEmpty())
        return true;
    // True hands the refusal to the writer, which throws with its own message.
    if (losses.Refuses()) // the writer refuses with its own message
        return true;
    const QStringList lines = losses.Lines(Table());
    const QString asked = format.Name() + u'\n' + lines.join(u'\n');
    // The key is the format's name and the lines of loss, each entry bracketed by \x1f so one
    // entry cannot match inside another; the same losses for the same format are asked about once
    // per table.
    if (acceptedLosses.contains(u'\x1f' + asked + u'\x1f'))
        return true; // the same losses as the user accepted before
    if (!desktop.AcceptLosses(&window, format.Kind(), lines))
        return false;
    acceptedLosses += u'\x1f' + asked + u'\x1f';
    return true;
}

void TFileActions::mnuFileExitClick() {
    window.close();
}

void TFileActions::mnuFileImportClick() {
    // Chosen only after the unsaved changes are settled.
    const QString path = ChooseFileToLoad(BigFilter);
    if (!path.isEmpty())
        OpenArchive(path);
}

void TFileActions::OpenArchive(const QString& path) {
    const QString file = mGlobal::FileNamePart(path);
    QList<int> tables;
    try {
        // BIG now indexes this archive, which OpenArchiveEntry and later saves of the entry use.
        tables = mTableFiles::IndexArchive(path, BIG);
    } catch (const EError& error) {
        RaiseNamed(file, error);
    }
    // An archive with no table is an error, named after the archive.
    if (tables.isEmpty())
        throw EError(QStringLiteral("%1: %2").arg(
            file, QString::fromLatin1(mGlobal::NoLanguageFileMessage)));
    const int entry = ChooseArchiveTable(desktop, &window, BIG, path);
    if (entry > 0) // else the user keeps the table shown
        OpenArchiveEntry(path, entry);
}

// Archive entries are always read as CSF; the recent record keeps the entry name and no format, so
// OpenRecent takes the archive path for it.
void TFileActions::OpenArchiveEntry(const QString& path, int entry) {
    TReadReport report;
    const QString name =
        mGlobal::FileNamePart(path) + u':' + QString::fromLatin1(BIG.EntryName(entry));
    LoadTable(path, entry, mFormats::Csf(), report);
    view.SetTitle(name);
    RecentFiles::Add({path, QString::fromLatin1(BIG.EntryName(entry)), QString()});
    UpdateRecentMenu();
    ShowReadNotes(desktop, &window, name, report);
}

void TFileActions::mnuFileExportToINIClick() {
    // The file holds what the user sees, edits in the boxes included; a
    // table the layout cannot give back is refused before a name is asked.
    if (actions.CurrentLine() >= 0 && !actions.CommitBoxes())
        return;
    // A table whose labels the INI layout cannot name throws here, before any dialog.
    mConvert::CheckINICanName(Table());
    const TTableFormat& ini = Format("ini");
    // The dialog proposes no name.
    QString path = desktop.SaveFileName(&window, QString(), IniFilter());
    if (!path.isEmpty())
        path = WithExtension(path, ini);
    if (path.isEmpty() || !MayWriteAs(ini))
        return;
    // A write error passes to guard, and then no message is shown.
    ini.Write(Table(), path);
    view.ShowMessage(
        QStringLiteral("Exported %1 to %2").arg(LabelsText(), mGlobal::FileNamePart(path)));
}

void TFileActions::mnuFileImportFromINIClick() {
    const QString path = ChooseFileToLoad(IniFilter());
    if (path.isEmpty())
        return;
    TReadReport report;
    try {
        // The INI file replaces the shown table; on error nothing below runs and the view is
        // unchanged.
        document.ImportINI(path, &report);
    } catch (const EError& error) {
        RaiseNamed(mGlobal::FileNamePart(path), error); // the table shown stays
    }
    view.ResetView();
    view.SetTitle(mGlobal::FileNamePart(path));
    view.PresentTable();
    view.ShowMessage(
        QStringLiteral("Imported %1 from %2").arg(LabelsText(), mGlobal::FileNamePart(path)));
    ShowReadNotes(desktop, &window, mGlobal::FileNamePart(path), report);
}

// PO and CSV files hold what the user sees, edits in the boxes included.
void TFileActions::ExportAs(const TTableFormat& format) {
    if (actions.CurrentLine() >= 0 && !actions.CommitBoxes())
        return;
    QString path = desktop.SaveFileName(&window, QString(), FilterOf(format));
    if (!path.isEmpty())
        path = WithExtension(path, format);
    if (path.isEmpty() || !MayWriteAs(format))
        return;
    // The reference table and its marks go along when a reference is open; both are null
    // otherwise.
    format.Write(Table(), path, {ReferenceTable(), ReferenceMarks(), {}});
    view.ShowMessage(
        QStringLiteral("Exported %1 to %2").arg(LabelsText(), mGlobal::FileNamePart(path)));
}

void TFileActions::mnuFileExportToPOClick() {
    ExportAs(Format("po"));
}

void TFileActions::mnuFileExportToCSVClick() {
    ExportAs(Format("csv"));
}

void TFileActions::ImportValues(const QString& path, const mTableFiles::TValues& values) {
    // The boxes are committed first, so the import overwrites the committed text and not text
    // still in the boxes.
    if (actions.CurrentLine() >= 0)
        actions.CommitBoxes();
    int changed = 0;
    // Labels the table lacks come back by name; changed counts entries whose text the import
    // altered.
    const QList<QByteArray> notFound = document.ImportValues(values.entries, &changed);
    if (actions.CurrentLine() >= 0)
        actions.lstItemsClick(); // the boxes show the imported text
    const QLocale english(QLocale::English);
    // Example: 120 values of which 3 altered read "Imported 120 value(s) from names.po, 3
    // changed".
    view.ShowMessage(QStringLiteral("Imported %1 value(s) from %2, %3 changed")
                         .arg(english.toString(values.entries.size()), mGlobal::FileNamePart(path),
                              english.toString(changed)));
    // Lines the reader left out, its notes and the missing labels are shown together, separated by
    // blank lines, in one box.
    QStringList told = values.leftOut + values.notes.Lines(mGlobal::FileNamePart(path));
    if (!notFound.isEmpty())
        told.append(mTableFiles::NotFoundText(path, notFound));
    if (!told.isEmpty())
        desktop.ShowInformation(&window, told.join(QStringLiteral("\n\n")));
}

// The values the file gives; an error names the file.
static mTableFiles::TValues ReadNamed(const QString& path, const TTableFormat& format,
                                      bool useFuzzy) {
    // RaiseNamed never returns, so the catch needs no return of its own.
    try {
        return mTableFiles::ReadValues(path, format, useFuzzy);
    } catch (const EError& error) {
        RaiseNamed(mGlobal::FileNamePart(path), error);
    }
}

// The translated messages of a PO file go into the entries of their labels;
// an untranslated message leaves its entry as it is. Fuzzy translations are
// taken only when the user says so.
void TFileActions::mnuFileImportFromPOClick() {
    const TTableFormat& po = Format("po");
    const QString path = desktop.OpenFileName(&window, FilterOf(po));
    if (path.isEmpty())
        return;
    // The first read leaves fuzzy translations out and counts them; only a yes reads the file
    // again with them taken.
    mTableFiles::TValues values = ReadNamed(path, po, false);
    if (values.fuzzyLeft > 0 &&
        desktop.AskYesNo(&window, QStringLiteral("%1 translation(s) in the file are marked "
                                                 "fuzzy. Import them as translated?")
                                      .arg(values.fuzzyLeft)))
        values = ReadNamed(path, po, true);
    ImportValues(path, values);
}

// Every row of a CSV file gives the entry of its label its value.
void TFileActions::mnuFileImportFromCSVClick() {
    const TTableFormat& csv = Format("csv");
    const QString path = desktop.OpenFileName(&window, FilterOf(csv));
    if (path.isEmpty())
        return;
    // The CSV file is read once, without fuzzy values.
    ImportValues(path, ReadNamed(path, csv, false));
}

const TCSF* TFileActions::ReferenceTable() const {
    // Null without a reference, as ExportAs passes it to the writer.
    return review.HasReference() ? &review.Reference() : nullptr;
}

// Null without a reference, like ReferenceTable.
const TMarks* TFileActions::ReferenceMarks() const {
    return review.HasReference() ? &review.Marks() : nullptr;
}
