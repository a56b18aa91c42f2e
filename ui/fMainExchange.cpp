// Import from a .big archive, INI, PO and CSV export and import, and the
// Help commands.
#include "Desktop.h"
#include "EntryActions.h"
#include "fMain.h"
#include "mConvert.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mPO.h"
#include "mReadReport.h"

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
    if (!BIG.LoadIndex(path)) {
        Reset();
        desktop.ShowError(this, mGlobal::NotReadMessage(path, mGlobal::InvalidBigMessage));
        return;
    }
    if (BIG.Tables().isEmpty()) {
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

namespace {

// The labels an import found no entry for, the first ten of them named.
QString NotFoundText(const QString& path, const QList<QByteArray>& notFound) {
    QStringList shown;
    for (qsizetype i = 0; i < qMin<qsizetype>(notFound.size(), 10); ++i)
        shown.append(QString::fromLatin1(notFound[i]));
    if (notFound.size() > shown.size())
        shown.append(QStringLiteral("..."));
    return QStringLiteral("%1 label(s) of %2 are not in the table and were not imported:\n%3")
        .arg(notFound.size())
        .arg(mGlobal::FileNamePart(path), shown.join(u'\n'));
}

} // namespace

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

void TfrmMain::ImportValues(const QString& path, const QList<QByteArray>& labels,
                            const QList<QString>& values, const QStringList& toldBefore) {
    if (actions->CurrentLine() >= 0)
        actions->CommitBoxes();
    QList<TCsfDocument::TImported> imported;
    imported.reserve(labels.size());
    for (qsizetype i = 0; i < labels.size(); ++i)
        imported.append({labels[i], values[i]});
    const QList<QByteArray> notFound = document->ImportValues(imported);
    if (actions->CurrentLine() >= 0)
        actions->lstItemsClick(); // the boxes show the imported text
    QStringList told = toldBefore;
    if (!notFound.isEmpty())
        told.append(NotFoundText(path, notFound));
    if (!told.isEmpty())
        desktop.ShowInformation(this, told.join(QStringLiteral("\n\n")));
}

namespace {

// What a PO file held that an import does not take, one line a kind.
QStringList LeftOutText(const QString& path, const mPO::TLeftOut& leftOut) {
    const QString file = mGlobal::FileNamePart(path);
    QStringList told;
    if (leftOut.withoutLabel > 0)
        told.append(QStringLiteral("%1 message(s) of %2 have no label (msgctxt) a table can "
                                   "hold and were not imported.")
                        .arg(leftOut.withoutLabel)
                        .arg(file));
    if (leftOut.obsolete > 0)
        told.append(QStringLiteral("%1 obsolete message(s) (#~) of %2 were not imported.")
                        .arg(leftOut.obsolete)
                        .arg(file));
    if (leftOut.pluralForms > 0)
        told.append(QStringLiteral("%1 plural message(s) of %2 were imported with their first "
                                   "form only.")
                        .arg(leftOut.pluralForms)
                        .arg(file));
    if (leftOut.cutAtNul > 0)
        told.append(QStringLiteral("%1 message(s) of %2 hold a NUL character (\\0) and were "
                                   "imported up to it only.")
                        .arg(leftOut.cutAtNul)
                        .arg(file));
    return told;
}

} // namespace

// The translated messages of a PO file go into the entries of their labels;
// an untranslated message leaves its entry as it is. Fuzzy translations are
// taken only when the user says so.
void TfrmMain::mnuFileImportFromPOClick() {
    const QString path = desktop.OpenFileName(this, FilterOf(Format("po")));
    if (path.isEmpty())
        return;
    TPOFile file;
    if (!mPO::ReadFile(path, file))
        throw ENotTableError(mGlobal::NotReadMessage(path, mGlobal::NotRegularFileMessage));
    const int fuzzy = mPO::LeftOutOf(file).fuzzy; // read without them: all of them
    if (fuzzy > 0 && desktop.AskYesNo(this, QStringLiteral("%1 translation(s) in the file are "
                                                           "marked fuzzy. Import them as "
                                                           "translated?")
                                                .arg(fuzzy)))
        mPO::ReadFile(path, file, true);
    QList<QByteArray> labels;
    QList<QString> values;
    for (const TPOMessage& message : file.messages) {
        if (!message.translated)
            continue;
        labels.append(message.label);
        values.append(message.value);
    }
    ImportValues(path, labels, values, LeftOutText(path, mPO::LeftOutOf(file)));
}

// Every row of a CSV file gives the entry of its label its value.
void TfrmMain::mnuFileImportFromCSVClick() {
    const QString path = desktop.OpenFileName(this, FilterOf(Format("csv")));
    if (path.isEmpty())
        return;
    TCSF rows;
    TReadReport report;
    Format("csv").Read(path, rows, {}, &report);
    QList<QByteArray> labels;
    QList<QString> values;
    for (int i = 1; i <= rows.LabelCount(); ++i) {
        labels.append(rows.GetName(i));
        values.append(rows.Value(i));
    }
    ImportValues(path, labels, values, report.Lines(mGlobal::FileNamePart(path)));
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
