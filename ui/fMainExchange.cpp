// Import from a .big archive, INI, PO and CSV export and import, and the
// Help commands.
#include "Desktop.h"
#include "EntryActions.h"
#include "fMain.h"
#include "mConvert.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mReadReport.h"
#include "mTableFiles.h"

#include <QCoreApplication>

namespace {

const QString BigFilter = QStringLiteral("Generals .BIG Files (*.big)|*.big|All Files (*.*)|*.*");

const TTableFormat& Format(const char* name) {
    return *mFormats::ByName(QString::fromLatin1(name));
}

// The exchange formats' own filters: INI files only, PO and CSV files or any file.
QString IniFilter() {
    return mFormats::DialogFilter({&Format("ini")}, mFormats::TAllFiles::Left);
}
QString FilterOf(const TTableFormat& format) {
    return mFormats::DialogFilter({&format});
}
const QString ContactAddress = QStringLiteral("verbatel@example.org");
const QString AboutText = QStringLiteral("Verbatel 1.00 Beta\n"
                                         "by the Verbatel developers\n"
                                         "\n"
                                         "Contact Info:\n"
                                         "   E-Mail: verbatel@example.org\n"
                                         "   Help: Help > Read Me\n"
                                         "   Files: Generals .csf string tables");

} // namespace

void TfrmMain::mnuFileImportClick() {
    const QString path = ChooseFileToLoad(BigFilter);
    if (path.isEmpty())
        return;
    QList<int> tables;
    try {
        tables = mTableFiles::IndexArchive(path, BIG);
    } catch (const ENotTableError&) {
        Reset();
        throw;
    }
    if (tables.isEmpty()) {
        Reset();
        desktop.ShowInformation(this, QString::fromLatin1(mGlobal::NoLanguageFileMessage));
        return;
    }
    const int entry = ChooseArchiveTable(BIG, path);
    if (entry == 0)
        return; // the user keeps the table shown
    TReadReport report;
    const QString name =
        mGlobal::FileNamePart(path) + u':' + QString::fromLatin1(BIG.EntryName(entry));
    try {
        LoadTable(path, entry, mFormats::Csf(), report);
    } catch (const ENotTableError&) {
        SetTitle(name); // the entry that is not a table is named
        throw;
    }
    SetTitle(name);
    ShowReadNotes(name, report);
}

// The only table of the archive just indexed, or the one the user picks
// among several; 0 when the user cancels.
int TfrmMain::ChooseArchiveTable(const TBIG& archive, const QString& path) {
    const QList<int> tables = archive.Tables();
    if (tables.size() == 1)
        return tables.first();
    QList<IDesktop::TArchiveEntry> offered;
    for (int i : tables)
        offered.append({QString::fromLatin1(archive.EntryName(i)), archive.EntrySize(i)});
    const int chosen = desktop.ChooseArchiveEntry(this, mGlobal::FileNamePart(path), offered);
    return chosen < 0 ? 0 : tables[chosen];
}

void TfrmMain::mnuFileExportToINIClick() {
    // The file holds what the user sees, edits in the boxes included; a
    // table the layout cannot give back is refused before a name is asked.
    if (actions->CurrentLine() >= 0 && !actions->CommitBoxes())
        return;
    mConvert::CheckINICanName(Table());
    const QString path = desktop.SaveFileName(this, QString(), IniFilter());
    if (path.isEmpty())
        return;
    Format("ini").Write(Table(), path);
}

void TfrmMain::mnuFileImportFromINIClick() {
    const QString path = ChooseFileToLoad(IniFilter());
    if (path.isEmpty())
        return;
    TReadReport report;
    try {
        document->ImportINI(path, &report);
    } catch (const ENotTableError&) {
        Reset();
        throw;
    } catch (const EConvertError&) {
        Reset(); // a document that is not a table either
        throw;
    }
    ResetView();
    SetTitle(mGlobal::FileNamePart(path));
    PresentTable();
    ShowReadNotes(mGlobal::FileNamePart(path), report);
}

// PO and CSV files hold what the user sees, edits in the boxes included.
void TfrmMain::ExportAs(const TTableFormat& format) {
    if (actions->CurrentLine() >= 0 && !actions->CommitBoxes())
        return;
    const QString path = desktop.SaveFileName(this, QString(), FilterOf(format));
    if (path.isEmpty() || !MayWriteAs(format))
        return;
    format.Write(Table(), path, {ReferenceTable(), ReferenceMarks()});
}

void TfrmMain::mnuFileExportToPOClick() {
    ExportAs(Format("po"));
}

void TfrmMain::mnuFileExportToCSVClick() {
    ExportAs(Format("csv"));
}

// The values go into the entries of their labels as one step; the user is
// told what the read left out and which labels the table lacks.
void TfrmMain::ImportValues(const QString& path, const mTableFiles::TValues& values) {
    if (actions->CurrentLine() >= 0)
        actions->CommitBoxes();
    const QList<QByteArray> notFound = document->ImportValues(values.entries);
    if (actions->CurrentLine() >= 0)
        actions->lstItemsClick(); // the boxes show the imported text
    QStringList told = values.leftOut + values.notes.Lines(mGlobal::FileNamePart(path));
    if (!notFound.isEmpty())
        told.append(mTableFiles::NotFoundText(path, notFound));
    if (!told.isEmpty())
        desktop.ShowInformation(this, told.join(QStringLiteral("\n\n")));
}

// The translated messages of a PO file go into the entries of their labels;
// an untranslated message leaves its entry as it is. Fuzzy translations are
// taken only when the user says so.
void TfrmMain::mnuFileImportFromPOClick() {
    const TTableFormat& po = Format("po");
    const QString path = desktop.OpenFileName(this, FilterOf(po));
    if (path.isEmpty())
        return;
    mTableFiles::TValues values = mTableFiles::ReadValues(path, po, false);
    if (values.fuzzyLeft > 0 &&
        desktop.AskYesNo(this, QStringLiteral("%1 translation(s) in the file are marked fuzzy. "
                                              "Import them as translated?")
                                   .arg(values.fuzzyLeft)))
        values = mTableFiles::ReadValues(path, po, true);
    ImportValues(path, values);
}

// Every row of a CSV file gives the entry of its label its value.
void TfrmMain::mnuFileImportFromCSVClick() {
    const TTableFormat& csv = Format("csv");
    const QString path = desktop.OpenFileName(this, FilterOf(csv));
    if (path.isEmpty())
        return;
    ImportValues(path, mTableFiles::ReadValues(path, csv, false));
}

void TfrmMain::mnuHelpAboutClick() {
    desktop.ShowInformation(this, AboutText);
}

void TfrmMain::mnuHelpContactMeClick() {
    const QString subject = AboutText.section(u'\n', 0, 0);
    desktop.OpenWithShell(QStringLiteral("mailto:%1?subject=\"%2\"").arg(ContactAddress, subject));
}

void TfrmMain::mnuHelpReadMeClick() {
    desktop.OpenWithShell(mGlobal::DirectoryPart(QCoreApplication::applicationFilePath()) +
                          QStringLiteral("readme.txt"));
}
