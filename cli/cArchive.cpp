// The commands on .big archives: the list of their files, a table out of
// one and a table into one.
#include "cCommon.h"

#include "mBIG.h"
#include "mDocument.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mReadReport.h"
#include "mTableFiles.h"

#include <algorithm>

namespace {

// Reads the archive's index through mTableFiles::IndexArchive; every command here reads or writes
// entries through the numbers it gives.
void LoadArchive(TBIG& archive, const QString& path) {
    mTableFiles::IndexArchive(path, archive);
}

// Names are shown and typed as Latin-1, as the window shows them.
int FindNamedEntry(const TBIG& archive, const QString& name) {
    // Entry numbers start at 1, so 0 means no such name; Refuse throws, so the caller only ever
    // gets a real entry.
    const int entry = archive.FindEntry(name.toLatin1());
    if (entry == 0)
        Refuse(mBIG::NoSuchEntryMessage(name.toLatin1()));
    return entry;
}

int List(const TArguments& args) {
    TBIG archive;
    LoadArchive(archive, args.Positional()[0]);
    // A first pass finds the widest size in decimal digits so the sizes line up on the right:
    // sizes 7 and 12345 give width 5 and "    7". The width starts at 1 for an empty archive.
    int width = 1;
    for (int i = 1; i <= archive.FileCount(); ++i)
        width = std::max(width, int(QString::number(archive.EntrySize(i)).size()));
    QString text;
    int broken = 0;
    for (int i = 1; i <= archive.FileCount(); ++i) {
        const bool bad = archive.IsBroken(i);
        broken += bad ? 1 : 0;
        // Each line holds the size, "table" or five spaces of the same width, the Latin-1 name,
        // and the broken mark.
        text += QStringLiteral("%1  %2  %3%4\n")
                    .arg(archive.EntrySize(i), width)
                    .arg(archive.IsTable(i) ? QStringLiteral("table") : QStringLiteral("     "))
                    .arg(QString::fromLatin1(archive.EntryName(i)),
                         bad ? QStringLiteral("  [broken]") : QString());
    }
    WriteOut(text);
    // The listing goes to standard output first; the broken count goes to standard error, and the
    // exit code stays Success.
    if (broken > 0)
        WriteError(
            QStringLiteral("%1 file(s) marked [broken] lie beyond the archive's end or inside "
                           "its index: their bytes cannot be read.")
                .arg(broken));
    return Success;
}

int Extract(const TArguments& args) {
    const QStringList& positional = args.Positional();
    TBIG archive;
    LoadArchive(archive, positional[0]);
    int entry = 0;
    // With three positional arguments the middle one names the entry; with two, the first language
    // file is taken, or the command is refused when there is none. The last argument is the output
    // either way.
    if (positional.size() == 3) {
        entry = FindNamedEntry(archive, positional[1]);
    } else {
        entry = archive.FirstLanguageFile();
        if (entry == 0)
            Refuse(mGlobal::NoLanguageFileMessage);
    }
    TCsfDocument document;
    TReadReport report;
    document.LoadArchiveEntry(positional[0], archive, entry, &report);
    // Notes are prefixed "ARCHIVE:ENTRY" so they name the file inside the archive.
    TellNotes(positional[0] + u':' + QString::fromLatin1(archive.EntryName(entry)), report);
    // The output is always written as .csf, whatever format the entry had inside the archive.
    document.SaveAs(positional.last(), mFormats::Csf());
    return Success;
}

int Replace(const TArguments& args) {
    const QStringList& positional = args.Positional();
    // The table file and the entry each in the format its name opens in.
    TCsfDocument document;
    // The table file is read before the archive is indexed, so a file that is not a table raises
    // its error before the archive is opened.
    LoadDocumentIn(document, positional[2], mFormats::DocumentFormatOf(positional[2]));
    TBIG archive;
    LoadArchive(archive, positional[0]);
    const int entry = FindNamedEntry(archive, positional[1]);
    // Losses are checked against the format of the archive entry, not against the format of the
    // table file that was read.
    CheckLosses(args, document.Table(), document.FormatForEntry(archive, entry));
    document.SaveIntoArchive(positional[0], archive, entry);
    return Success;
}

} // namespace

// Each command gives its name, synopsis, summary, example, the minimum and maximum counts of
// positional arguments, its flags, its valued options and its run function; extract accepts two or
// three positional arguments.
void AddArchiveCommands(std::vector<TCommand>& commands) {
    commands.push_back({QStringLiteral("list"),
                        QStringLiteral("list ARCHIVE.big"),
                        QStringLiteral("the archive's files with their sizes, tables marked"),
                        QStringLiteral("verbatel-cli list English.big"),
                        1,
                        1,
                        {},
                        {},
                        List});
    commands.push_back(
        {QStringLiteral("extract"),
         QStringLiteral("extract ARCHIVE.big [ENTRY] OUT.csf"),
         QStringLiteral("a table of the archive, by default its first language file"),
         QStringLiteral("verbatel-cli extract English.big 'Data\\English\\generals.csf' "
                        "generals.csf"),
         2,
         3,
         {},
         {},
         Extract});
    commands.push_back(
        {QStringLiteral("replace"),
         QStringLiteral("replace ARCHIVE.big ENTRY TABLE [--allow-loss]"),
         QStringLiteral("write the table (.csf or .str) into the archive's entry, in the "
                        "entry's format, every other file kept"),
         QStringLiteral("verbatel-cli replace English.big 'Data\\English\\generals.csf' "
                        "generals.csf"),
         3,
         3,
         {AllowLoss},
         {},
         Replace});
}
