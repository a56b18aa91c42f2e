// The commands on single tables: information, copies and the INI layout.
#include "cCommon.h"

#include "mConvert.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mReadReport.h"

namespace {

int Info(const TArguments& args) {
    TCSF table;
    // The language line shows the numeric code followed by its name.
    LoadTable(table, args.Positional()[0]);
    const QString text = QStringLiteral("Labels: %1\nStrings: %2\nLanguage: %3 %4\nVersion: %5\n")
                             .arg(table.LabelCount())
                             .arg(table.StringCount())
                             .arg(table.Language())
                             .arg(TCSF::LanguageName(table.Language()))
                             .arg(table.version);
    WriteOut(text);
    return Success;
}

int Copy(const TArguments& args) {
    // A .str input goes through its document so its bytes are kept; any other input is loaded as a
    // table and saved again.
    if (&mFormats::DocumentFormatOf(args.Positional()[0]) ==
        mFormats::ByName(QStringLiteral("str")))
        return CopyStr(args.Positional()[0], args.Positional()[1]);
    TCSF table;
    LoadTable(table, args.Positional()[0]);
    table.SaveToFile(args.Positional()[1]);
    return Success;
}

int ExportIni(const TArguments& args) {
    TCSF table;
    LoadTable(table, args.Positional()[0]);
    mConvert::SaveTableAsINI(table, args.Positional()[1]);
    return Success;
}

int ImportIni(const TArguments& args) {
    TCSF table;
    TReadReport report;
    // Read with no options and a report, whose notes are shown before the CSF table is written.
    mFormats::ByName(QStringLiteral("ini"))->Read(args.Positional()[0], table, {}, &report);
    TellNotes(args.Positional()[0], report);
    table.SaveToFile(args.Positional()[1]);
    return Success;
}

} // namespace

void AddTableCommands(std::vector<TCommand>& commands) {
    // Each command takes a fixed number of positional arguments and neither flags nor options.
    commands.push_back({QStringLiteral("info"),
                        QStringLiteral("info TABLE.csf"),
                        QStringLiteral("labels, strings, language code and name, version"),
                        QStringLiteral("verbatel-cli info generals.csf"),
                        1,
                        1,
                        {},
                        {},
                        Info});
    commands.push_back({QStringLiteral("copy"),
                        QStringLiteral("copy IN.csf OUT.csf"),
                        QStringLiteral("load the table and save it again (a .str file to a "
                                       ".str file, byte for byte)"),
                        QStringLiteral("verbatel-cli copy generals.csf copy.csf"),
                        2,
                        2,
                        {},
                        {},
                        Copy});
    commands.push_back({QStringLiteral("export-ini"),
                        QStringLiteral("export-ini IN.csf OUT.ini"),
                        QStringLiteral("write the table in the editor's INI layout"),
                        QStringLiteral("verbatel-cli export-ini generals.csf generals.ini"),
                        2,
                        2,
                        {},
                        {},
                        ExportIni});
    commands.push_back({QStringLiteral("import-ini"),
                        QStringLiteral("import-ini IN.ini OUT.csf"),
                        QStringLiteral("read a table from the editor's INI layout"),
                        QStringLiteral("verbatel-cli import-ini generals.ini generals.csf"),
                        2,
                        2,
                        {},
                        {},
                        ImportIni});
}
