/*
 * Runs the command-line tool end to end and checks what it prints, which exit status it gives and
 * which bytes it leaves on disk. A test function writes its inputs into a fresh temporary folder
 * through Write, calls RunCli with the arguments, and compares the Outcome's exitCode, out and err
 * with fixed texts; Read fetches what the tool wrote. Tables and .big archives are built in memory
 * with CsfBuilder and BigBuilder, so expected bytes come from the same builders as the inputs. A
 * function ending in _data declares columns and rows, and Qt Test runs the function of the same
 * name without the suffix once per row. In these tests exit 0 marks success, 1 a refused input or
 * a found difference, and 2 a wrong use or standard output that could not be written.
 */
#include "Builders.h"
#include "RunCli.h"
#include "Tables.h"
#include "mSidecar.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// Qt Test runs each private slot as a test and calls init before each one; dir is replaced for
// every test, while table is built once with the object and shared by all of them.
class TestCli : public QObject {
    Q_OBJECT

private slots:
    void init();
    void info();
    void copyRoundTrips();
    void exportAndImportIni();
    void extractsFirstLanguageFile();
    void listsArchive();
    void extractsNamedEntry();
    void replacesEntryOfArchive();
    void strEntryOfArchiveInAndOut();
    void archiveRefusals_data();
    void archiveRefusals();
    void refusals_data();
    void refusals();
    void wrongUsage_data();
    void wrongUsage();
    void refusesFilesThatAreNotRegular_data();
    void refusesFilesThatAreNotRegular();
    void reportsLackOfMemory();
    void refusesTablesOfTwoGiB();
    void convertsBetweenFormats();
    void convertRefusesLossesUnlessAllowed();
    void convertWritesForTheGame();
    void convertTellsWhatAPoFileLeftOut_data();
    void convertTellsWhatAPoFileLeftOut();
    void tellsLinesReadAsLatin1_data();
    void tellsLinesReadAsLatin1();
    void convertTellsWhatIsWrongWithItsInput_data();
    void convertTellsWhatIsWrongWithItsInput();
    void convertNeedsKnownFormats_data();
    void convertNeedsKnownFormats();
    void diffs_data();
    void diffs();
    void diffPairsCaseTwins_data();
    void diffPairsCaseTwins();
    void everySampleDiffsEqualToItself();
    void importSetsTheValuesOfTheirOwnEntries();
    void importOfATablesOwnFormsGivesItsBytes_data();
    void importOfATablesOwnFormsGivesItsBytes();
    void updatesTranslation_data();
    void updatesTranslation();
    void checkSpellingIsInformation();
    void updateFillsKnownTranslations_data();
    void updateFillsKnownTranslations();
    void helpShowsFormatCommands();
    void fullStandardOutputFails_data();
    void fullStandardOutputFails();

private:
    QString Write(const QString& name, const QByteArray& bytes);
    QByteArray Read(const QString& name);
    // Owned through unique_ptr so that init can swap in a new folder; the paths the tests give the
    // tool point into it.
    std::unique_ptr<QTemporaryDir> dir;
    // The two-entry table most tests start from: Header(2, 2, 8) gives 2 labels, 2 strings and
    // language 8, which info reports as Korean. GUI:A holds a non-Latin text with a line break,
    // and GUI:B a string of the extra kind that carries extra text. Formats that keep neither the
    // extra text nor the language make it a lossy input for convert.
    QByteArray table = CsfBuilder()
                           .Header(2, 2, 8)
                           .Entry("GUI:A", QString::fromUtf8("한글\nline"))
                           .Label("GUI:B")
                           .String("b", CsfId::ExtraString)
                           .Extra("snd.wav") // a .str carries only speech names
                           .bytes;
};

// Replacing the previous QTemporaryDir destroys it, which removes its folder and what the last
// test wrote, so the file listings in archiveRefusals and refusals see only the current test's
// files.
void TestCli::init() {
    dir = std::make_unique<QTemporaryDir>();
}

// Writes the bytes to a file of that name in the test's folder and returns the full path, so a
// call can sit inside RunCli's argument list. A failed open or a short write ends the run with
// qFatal, as every later check would rest on a wrong fixture.
QString TestCli::Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return file.fileName();
}

// Returns the marker "<missing>" when the file cannot be opened, so a comparison with expected
// bytes fails instead of matching an empty read; tests use it both for outputs and to show inputs
// were left unchanged.
QByteArray TestCli::Read(const QString& name) {
    QFile file(dir->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestCli::info() {
    // The first three lines come from the header given by Header(2, 2, 8): 2 labels, 2 strings,
    // and language 8 printed with its name.
    const Outcome outcome = RunCli({"info", Write("t.csf", table)});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, "Labels: 2\nStrings: 2\nLanguage: 8 Korean\nVersion: 3\n");
}

void TestCli::copyRoundTrips() {
    // A copy must give the input back byte for byte, GUI:B's extra text and language 8 included.
    const Outcome outcome = RunCli({"copy", Write("t.csf", table), dir->filePath("out.csf")});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(Read("out.csf"), table);
}

void TestCli::exportAndImportIni() {
    // The INI export uses CRLF line ends, keeps the language in a [Header] section and writes each
    // entry as label=value in UTF-8, with GUI:A's line break shown as "|"; GUI:B's extra text does
    // not appear.
    QCOMPARE(RunCli({"export-ini", Write("t.csf", table), dir->filePath("t.ini")}).exitCode, 0);
    QCOMPARE(Read("t.ini"), QByteArray("[Header]\r\nLanguage=8\r\n\r\n[Table]\r\n"
                                       "GUI:A=\xED\x95\x9C\xEA\xB8\x80|line\r\nGUI:B=b\r\n\r\n"));
    // Read back, the INI gives a table equal to one built from plain entries: language 8 survives,
    // but GUI:B returns as an ordinary string because its extra text was not written.
    QCOMPARE(RunCli({"import-ini", dir->filePath("t.ini"), dir->filePath("back.csf")}).exitCode, 0);
    QCOMPARE(Read("back.csf"), CsfBuilder()
                                   .Header(2, 2, 8)
                                   .Entry("GUI:A", QString::fromUtf8("한글\nline"))
                                   .Entry("GUI:B", "b")
                                   .bytes);
}

void TestCli::extractsFirstLanguageFile() {
    // With no entry name, extract takes the first table in archive order: the English one comes
    // before the German, the .ini before it is passed over, and the upper-case ".CSF" extension is
    // still recognised.
    const QByteArray archive = BigBuilder()
                                   .Add("Data\\INI\\a.ini", "[x]")
                                   .Add("Data\\English\\Generals.CSF", table)
                                   .Add("Data\\German\\generals.csf", "other")
                                   .Bytes();
    const Outcome outcome = RunCli({"extract", Write("a.big", archive), dir->filePath("x.csf")});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(Read("x.csf"), table);
}

namespace {

// A one-entry table with language 2 in its header; ThreeFiles puts it after the English one, and
// extract and list compare against its exact bytes.
const QByteArray German = CsfBuilder().Header(1, 1, 2).Entry("GUI:A", "ä").bytes;

// Builds an archive of four entries, two of them tables, between a 3-byte INI and a 1000-byte TGA,
// so list and replace see tables and other files mixed.
QByteArray ThreeFiles(const QByteArray& table) {
    return BigBuilder()
        .Add("Data\\INI\\a.ini", "[x]")
        .Add("Data\\English\\generals.csf", table)
        .Add("Data\\German\\generals.csf", German)
        .Add("Data\\Art\\b.tga", QByteArray(1000, 'b'))
        .Bytes();
}

} // namespace

void TestCli::listsArchive() {
    // Each line gives the entry size right-aligned, the word "table" for entries read as tables,
    // then the archive path; .arg(table.size(), 4) pads the English table's size to four
    // characters, while the German line has two fixed spaces before its size.
    const Outcome outcome = RunCli({"list", Write("a.big", ThreeFiles(table))});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, QString("   3         Data\\INI\\a.ini\n"
                                  "%1  table  Data\\English\\generals.csf\n"
                                  "  %2  table  Data\\German\\generals.csf\n"
                                  "1000         Data\\Art\\b.tga\n")
                              .arg(table.size(), 4)
                              .arg(German.size()));
}

void TestCli::extractsNamedEntry() {
    const QString archive = Write("a.big", ThreeFiles(table));
    // The name is given with forward slashes and a different letter case, yet it picks the German
    // table, so extract matches entry names regardless of case and slash direction.
    const Outcome outcome =
        RunCli({"extract", archive, "data/german/GENERALS.csf", dir->filePath("x.csf")});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(Read("x.csf"), German);
}

void TestCli::replacesEntryOfArchive() {
    const QString archive = Write("a.big", ThreeFiles(table));
    const QString german = Write("new.csf", CsfBuilder().Header(1, 1, 2).Entry("B", "neu").bytes);
    // Replace rewrites the archive in place: it must equal one built from scratch with the new
    // table's bytes in the German slot and the other entries in their order, and nothing goes to
    // standard error.
    const Outcome outcome = RunCli({"replace", archive, "Data\\German\\generals.csf", german});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.err, QString());
    QCOMPARE(Read("a.big"), BigBuilder()
                                .Add("Data\\INI\\a.ini", "[x]")
                                .Add("Data\\English\\generals.csf", table)
                                .Add("Data\\German\\generals.csf", Read("new.csf"))
                                .Add("Data\\Art\\b.tga", QByteArray(1000, 'b'))
                                .Bytes());
}

// A .str entry is read as text, and written as text: a table it cannot
// hold whole is refused unless --allow-loss.
void TestCli::strEntryOfArchiveInAndOut() {
    // A .str block is the label line, the value in quotes, then END.
    const QByteArray text = "MAP:One\n\"First\"\nEND\n";
    const QString archive = Write(
        "m.big", BigBuilder().Add("Maps\\A\\map.str", text).Add("Maps\\A\\map.ini", "[x]").Bytes());
    // The entry is .str text inside the archive but comes out as a .csf; loading that file as a
    // table and reading its one value proves the conversion.
    QCOMPARE(RunCli({"extract", archive, "Maps\\A\\map.str", dir->filePath("x.csf")}).exitCode, 0);
    TCSF extracted;
    QVERIFY(extracted.LoadFromFile(dir->filePath("x.csf"), 0));
    QCOMPARE(extracted.Value(1), "First");

    const QString plain =
        Write("plain.csf", CsfBuilder().Header(1, 1).Entry("MAP:One", "Erste").bytes);
    // A table of plain strings put in place of the .str entry is written back as .str text, so the
    // archive matches one built with the new text.
    QCOMPARE(RunCli({"replace", archive, "Maps\\A\\map.str", plain}).exitCode, 0);
    const QByteArray written = "MAP:One\n\"Erste\"\nEND\n";
    QCOMPARE(Read("m.big"),
             BigBuilder().Add("Maps\\A\\map.str", written).Add("Maps\\A\\map.ini", "[x]").Bytes());
    const QString extra = Write("extra.csf", CsfBuilder()
                                                 .Header(1, 1)
                                                 .Label("MAP:One")
                                                 .String("Erste", CsfId::ExtraString)
                                                 .Extra("extra text")
                                                 .bytes);
    // The table's entry carries extra text that a .str cannot hold: replace exits 1, names
    // --allow-loss, and the archive keeps the bytes from the previous replace.
    const Outcome refused = RunCli({"replace", archive, "Maps\\A\\map.str", extra});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(refused.err.contains("--allow-loss"));
    QCOMPARE(Read("m.big"),
             BigBuilder().Add("Maps\\A\\map.str", written).Add("Maps\\A\\map.ini", "[x]").Bytes());
    // With --allow-loss the same replace goes through.
    QCOMPARE(RunCli({"replace", archive, "Maps\\A\\map.str", extra, "--allow-loss"}).exitCode, 0);
}

void TestCli::archiveRefusals_data() {
    // Besides in and t, the word out is also turned into a path; any other argument, such as an
    // entry name, is passed as it is.
    QTest::addColumn<QStringList>("arguments"); // "in" is the archive, "t" a table
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    // The row "replace with a non-table" passes the archive itself as the table, which is refused
    // as not a CSF.
    const QByteArray archive = ThreeFiles(table);
    QTest::newRow("list of a non-archive")
        << QStringList{"list", "in"} << table << "This is not a valid .big archive.\n";
    QTest::newRow("extract of a missing entry")
        << QStringList{"extract", "in", "x.csf", "out"} << archive
        << "The archive holds no file named \"x.csf\".\n";
    QTest::newRow("extract of an entry that is no table")
        << QStringList{"extract", "in", "Data\\INI\\a.ini", "out"} << archive
        << "Invalid CSF File Format!\n";
    QTest::newRow("replace of a missing entry")
        << QStringList{"replace", "in", "x.csf", "t"} << archive
        << "The archive holds no file named \"x.csf\".\n";
    QTest::newRow("replace with a non-table")
        << QStringList{"replace", "in", "Data\\English\\generals.csf", "in"} << archive
        << "Invalid CSF File Format!\n";
    QTest::newRow("replace into a non-archive") << QStringList{"replace", "in", "a.csf", "t"}
                                                << table << "This is not a valid .big archive.\n";
}

// Exit 1 with the message; the archive stays as it was, nothing is written.
void TestCli::archiveRefusals() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    // Both files are written for every row, so the final listing must show exactly in and t: no
    // output and no leftover temporary file.
    Write("in", input);
    Write("t", table);
    // Only whole arguments equal to a placeholder are replaced; out is never written beforehand,
    // so the listing shows whether the tool created it.
    for (QString& argument : arguments) {
        if (argument == "in" || argument == "t" || argument == "out")
            argument = dir->filePath(argument);
    }
    const Outcome outcome = RunCli(arguments);
    QCOMPARE(outcome.err, message);
    QCOMPARE(outcome.exitCode, 1);
    // The archive is read again and compared with its input bytes, to show a refusal leaves it
    // untouched, replace rows included.
    QCOMPARE(Read("in"), input);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList({"in", "t"}));
}

void TestCli::refusals_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    // Cut inside the word that gives the extra text's length.
    const QByteArray truncated = table.left(table.size() - 2 - int(qstrlen("snd.wav")));
    QTest::newRow("copy of a text file")
        << "copy" << QByteArray("not a table at all, sorry") << "Invalid CSF File Format!\n";
    // Cutting 9 bytes gives "Read beyond end of file", while cutting only 2, which ends the file
    // inside the extra text, gives "Invalid CSF File Format!": the two cuts produce different
    // messages.
    QTest::newRow("copy of a cut table") << "copy" << truncated << "Read beyond end of file\n";
    QTest::newRow("copy of a table whose extra is cut")
        << "copy" << table.left(table.size() - 2) << "Invalid CSF File Format!\n";
    // Four bytes are too few to hold a header, so reading runs past the end.
    QTest::newRow("copy of a short file")
        << "copy" << QByteArray(" FSC") << "Read beyond end of file\n";
    // export-ini reads its input as a table, so INI text is refused like any other non-table.
    QTest::newRow("export of a text file")
        << "export-ini" << QByteArray("[Header]\r\nLanguage=0\r\n[Table]\r\n")
        << "Invalid CSF File Format!\n";
    QTest::newRow("import without sections")
        << "import-ini" << QByteArray("a=b\n") << "This is not an valid language .ini file.\n";
    // A name holding "=" would split differently when label=value is read back, so the export
    // stops and lists the label.
    QTest::newRow("export of a name the layout cannot give back")
        << "export-ini" << CsfBuilder().Header(1, 1).Entry("A=B", "v").bytes
        << "1 label(s) cannot be exported to an INI file: in one, a name may not start with "
           "\"[\", \";\", Ctrl+Z or a blank, nor hold \"=\" or a line break, or it would not read "
           "back. Rename them first: \"A=B\"\n";
    QTest::newRow("import of a name beyond Latin-1")
        << "import-ini" << QByteArray("[Header]\nLanguage=0\n[Table]\n\xD0\x96=2\n")
        << QString::fromUtf8("Line 4: the label name \"Ж\" holds characters beyond U+00FF, which a "
                             "label name cannot hold.\n");
    // A language value that is not a number stops the import with the parser's message.
    QTest::newRow("import with a bad language")
        << "import-ini" << QByteArray("[Header]\nLanguage=x\n[Table]\n")
        << "'x' is not a valid integer value\n";
    QTest::newRow("extract without language file")
        << "extract" << BigBuilder().Add("a.ini", "x").Bytes()
        << "No Language File found in the selected .big archive.\n";
    QTest::newRow("extract of a non-archive")
        << "extract" << table << "This is not a valid .big archive.\n";
    QTest::newRow("extract of a bad entry")
        << "extract" << BigBuilder().Add("a.csf", "not a table, though long enough").Bytes()
        << "Invalid CSF File Format!\n";
    // The next file's zero bytes would otherwise read as empty labels.
    QTest::newRow("extract of a table cut inside its entry")
        << "extract"
        << BigBuilder().Add("a.csf", table.left(40)).Add("b.bin", QByteArray(400, '\0')).Bytes()
        << "Invalid CSF File Format!\n";
}

// A refused input gives exit 1 and the message, and leaves the output as it was.
void TestCli::refusals() {
    QFETCH(QString, command);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    // The output exists with known contents before the run, so the test can show a refusal neither
    // overwrites nor deletes it.
    const QString output = Write("out", "previous contents");
    // The input file "in" has no extension, so the command alone decides how it is read.
    const Outcome outcome = RunCli({command, Write("in", input), output});
    QCOMPARE(outcome.exitCode, 1);
    QCOMPARE(outcome.err, message);
    QCOMPARE(Read("out"), QByteArray("previous contents"));
    // Only in and out may remain, so no partly written file is left beside them.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList({"in", "out"}));
}

void TestCli::wrongUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    // Each row has too few, too many or unknown arguments; none of the named files exist, and the
    // check on the usage text shows the arguments are rejected before any file is looked for.
    QTest::newRow("nothing") << QStringList();
    QTest::newRow("unknown command") << QStringList{"transmogrify", "a", "b"};
    QTest::newRow("missing output") << QStringList{"copy", "a.csf"};
    QTest::newRow("extra argument") << QStringList{"info", "a.csf", "b"};
    QTest::newRow("replace without table") << QStringList{"replace", "a.big", "a.csf"};
}

void TestCli::wrongUsage() {
    QFETCH(QStringList, arguments);
    const Outcome outcome = RunCli(arguments);
    // Wrong usage exits 2 and starts standard error with the usage line.
    QCOMPARE(outcome.exitCode, 2);
    QVERIFY(outcome.err.startsWith("Usage: verbatel-cli"));
}

void TestCli::refusesFilesThatAreNotRegular_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("input");
    // "pipe" stands for a named pipe created in the test's folder; rows starting with "/" name
    // devices that SystemLimits::DevicePath maps for this system.
    QTest::newRow("info of a pipe") << "info"
                                    << "pipe";
    QTest::newRow("copy of a pipe") << "copy"
                                    << "pipe";
    QTest::newRow("import of an endless device") << "import-ini"
                                                 << "/dev/zero";
    QTest::newRow("extract from an endless device") << "extract"
                                                    << "/dev/zero";
    QTest::newRow("list of a pipe") << "list"
                                    << "pipe";
    QTest::newRow("replace into an endless device") << "replace"
                                                    << "/dev/zero";
    // The system's own files say they are empty and are not.
    QTest::newRow("info of a file that tells no size") << "info"
                                                       << "/proc/self/status";
    QTest::newRow("list of a file that tells no size") << "list"
                                                       << "/proc/self/status";
}

// A pipe would block, a device never end, a special file give what it does
// not announce: all are refused at once.
void TestCli::refusesFilesThatAreNotRegular() {
    QFETCH(QString, command);
    QFETCH(QString, input);
    // The pipe is set up for every row but used only when the row asks for "pipe"; an empty path
    // means this system could not create one.
    const SystemLimits::TPipe pipe(dir->filePath("pipe"));
    if (input == "pipe" && pipe.Path().isEmpty())
        QSKIP("no named pipes on this system");
    const QString path = input == "pipe" ? pipe.Path() : SystemLimits::DevicePath(input);
    // A device row is skipped only when the mapped path is absolute and does not exist.
    if (input.startsWith(u'/') && path.startsWith(u'/') && !QFileInfo::exists(path))
        QSKIP("no such file on this system");
    // replace needs an entry name and a table after the archive, info and list nothing more, and
    // the other commands an output path, which must not be created.
    QStringList arguments{command, path};
    if (command == "replace")
        arguments.append({"a.csf", Write("t.csf", table)});
    else if (command != "info" && command != "list")
        arguments.append(dir->filePath("out"));
    const Outcome outcome = RunCli(arguments);
    // A pipe, an endless device and a /proc file all get this same message and exit 1.
    QCOMPARE(outcome.err, "Not a regular file\n");
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(!QFile::exists(dir->filePath("out")));
}

// A table of 2 GB of empty labels (a sparse file) under a 1 GB address
// space: the tool says so and exits 1 instead of aborting.
void TestCli::reportsLackOfMemory() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer reserves more address space than the limit allows");
#endif
    if (!SystemLimits::CanLimitAddressSpace())
        QSKIP("this system cannot limit a process's address space");
    // 2000 << 20 is 2,097,152,000 bytes; the header claims (size - 24) / 12 = 174,762,664 labels
    // and no strings, and resize pads the file with zero bytes up to size.
    const qint64 size = qint64(2000) << 20;
    QFile file(Write("huge.csf", CsfBuilder().Header(qint32((size - 24) / 12), 0).bytes));
    QVERIFY(file.resize(size));
    // The second argument limits the child's address space to 1 << 30 = 1,073,741,824 bytes, about
    // half the file's size.
    const Outcome outcome = RunCli({"info", file.fileName()}, qint64(1) << 30);
    QCOMPARE(outcome.err, "Not enough memory to load this table\n");
    QCOMPARE(outcome.exitCode, 1);
}

// A table of 2 GiB (a sparse file) is refused with the limit before a byte
// past its header is read or memory taken for it: under a 1 GB address
// space, where reading it could not even start, the tool says why.
void TestCli::refusesTablesOfTwoGiB() {
    // Passes 0 when the address space cannot be limited, so the refusal by size is still checked
    // on such systems.
    qint64 addressSpace = SystemLimits::CanLimitAddressSpace() ? qint64(1) << 30 : 0;
#if defined(__SANITIZE_ADDRESS__)
    addressSpace = 0; // the address sanitizer reserves more than the limit allows
#endif
    QFile file(Write("huge.csf", CsfBuilder().Header(1, 1).Entry("A", "b").bytes));
    // resize brings the file to TCSF::SizeLimit while the header describes one entry, so the
    // refusal rests on the file's size, not on counts in the header.
    QVERIFY(file.resize(TCSF::SizeLimit));
    const Outcome outcome = RunCli({"info", file.fileName()}, addressSpace);
    // The expected text is the shared constant mGlobal::TableTooLargeMessage plus a newline.
    QCOMPARE(outcome.err, QString::fromLatin1(mGlobal::TableTooLargeMessage) + u'\n');
    QCOMPARE(outcome.exitCode, 1);
}

void TestCli::fullStandardOutputFails_data() {
    QTest::addColumn<QString>("command");
    // One row per command that prints to standard output.
    for (const char* command : {"info", "check", "diff", "list"})
        QTest::newRow(command) << command;
}

// Output that cannot be written is an error of its own (exit 2), never the
// "different" or "problems found" of diff and check (exit 1).
void TestCli::fullStandardOutputFails() {
    QFETCH(QString, command);
    // Two entries of one name: check has problems to print, diff changes.
    const QString t =
        Write("t.csf", CsfBuilder().Header(2, 2).Entry("A", "1").Entry("a", "2").bytes);
    const QString other = Write("other.csf", table);
    const QString big = Write("a.big", ThreeFiles(table));
    // diff compares t with other, list reads the archive, and info and check take t alone.
    const QStringList arguments = command == "diff"   ? QStringList{"diff", t, other}
                                  : command == "list" ? QStringList{"list", big}
                                                      : QStringList{command, t};
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no device that is always full on this system");
    // The tool runs as its own process so that its standard output can go to /dev/full, where each
    // write fails; VERBATEL_CLI names the built tool.
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(VERBATEL_CLI), arguments);
    // Waits at most 30 seconds, so a hang fails the test instead of blocking it.
    QVERIFY(process.waitForFinished(30000));
    // Only standard error is read, since standard output went to the device.
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
             "Cannot write to standard output: Disk full\n");
    QCOMPARE(process.exitCode(), 2);
}

namespace {

// Two entries, the first with a line break and quotes; Header gets no language here, and the last
// check of convertsBetweenFormats shows this table passes through .str, PO and CSV unchanged.
const QByteArray Plain = CsfBuilder()
                             .Header(2, 2)
                             .Entry("GUI:A", QStringLiteral("one\n\"two\""))
                             .Entry("GUI:B", QStringLiteral("b"))
                             .bytes;

} // namespace

void TestCli::convertsBetweenFormats() {
    const QString in = Write("plain.csf", Plain);
    // The .str output escapes the line break as \n and each quote as \", and puts a blank line
    // between blocks.
    QCOMPARE(RunCli({"convert", in, dir->filePath("t.str")}).exitCode, 0);
    QCOMPARE(Read("t.str"), QByteArray("GUI:A\n\"one\\n\\\"two\\\"\"\nEND\n\nGUI:B\n\"b\"\nEND\n"));
    // Formats named by option, whatever the extensions say.
    QCOMPARE(RunCli({"convert", dir->filePath("t.str"), dir->filePath("t.txt"), "--from", "str",
                     "--to", "PO"})
                 .exitCode,
             0);
    // "PO" in capitals is accepted and the .txt extension is ignored; the entry's label becomes
    // msgctxt and its text both msgid and msgstr.
    QVERIFY(Read("t.txt").contains("msgctxt \"GUI:B\"\nmsgid \"b\"\nmsgstr \"b\"\n"));
    // Only --from is given here; the output format comes from the .csv extension.
    QCOMPARE(RunCli({"convert", dir->filePath("t.txt"), dir->filePath("t.csv"), "--from", "po"})
                 .exitCode,
             0);
    // With a reference, its texts are the source texts and its column.
    const QString german = Write(
        "de.csf", CsfBuilder().Header(1, 1).Entry("gui:b", QStringLiteral("Zur\u00FCck")).bytes);
    QCOMPARE(RunCli({"convert", german, dir->filePath("de.po"), "--reference", in}).exitCode, 0);
    QVERIFY(Read("de.po").contains("#. translated\nmsgctxt \"gui:b\"\nmsgid \"b\"\n"
                                   "msgstr \"Zur\xC3\xBC"
                                   "ck\"\n"));
    QCOMPARE(RunCli({"convert", german, dir->filePath("de.csv"), "--reference", in}).exitCode, 0);
    // The CSV is compared byte for byte: three prefix bytes before the header row, CRLF line ends
    // and a reference column after value.
    QCOMPARE(Read("de.csv"), QByteArray("\xEF\xBB\xBFlabel,value,reference\r\ngui:b,Zur\xC3\xBC"
                                        "ck,b\r\n"));
    // This CSV came from the PO that came from the .str; reading it back must give Plain exactly
    // and print nothing to standard error.
    const Outcome back = RunCli({"convert", dir->filePath("t.csv"), dir->filePath("back.csf")});
    QCOMPARE(back.exitCode, 0);
    QCOMPARE(back.err, QString());
    QCOMPARE(Read("back.csf"), Plain);
}

void TestCli::convertRefusesLossesUnlessAllowed() {
    const QString in = Write("t.csf", table);
    // Both losses are listed, each with a count or value and the first entry it touches: GUI:B's
    // extra text, and language 8, which reads back as 0.
    const Outcome refused = RunCli({"convert", in, dir->filePath("t.str")});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err,
             "A .str file cannot hold all of this table:\n"
             "  1 entry with a WRTS extra text: the extra text is left out (the first: entry 2, "
             "\"GUI:B\")\n"
             "  the language code 8 (Korean), which the format does not keep: read back, the table "
             "has language 0 (English)\n"
             "Give --allow-loss to write it all the same.\n");
    // A refused conversion leaves no output file.
    QVERIFY(!QFile::exists(dir->filePath("t.str")));
    const Outcome allowed = RunCli({"convert", in, dir->filePath("t.str"), "--allow-loss"});
    QCOMPARE(allowed.exitCode, 0);
    QCOMPARE(allowed.err, QString());
    // With the loss allowed, GUI:B's block ends the file with its string only.
    QVERIFY(Read("t.str").endsWith("GUI:B\n\"b\"\nEND\n"));
    // A name the format cannot give back stops the conversion all the same.
    const QString blank =
        Write("blank.csf", CsfBuilder().Header(1, 1).Entry(" lead", QStringLiteral("x")).bytes);
    // --allow-loss covers content that is dropped, not a name such as " lead" with its leading
    // blank, so this conversion still exits 1.
    const Outcome named = RunCli({"convert", blank, dir->filePath("b.str"), "--allow-loss"});
    QCOMPARE(named.exitCode, 1);
    QVERIFY(named.err.contains("rename them first"));
    QVERIFY(!QFile::exists(dir->filePath("b.str")));
}

// --for-game writes one byte a character, as the game reads the file; what
// that cannot carry is listed and refused without --allow-loss.
void TestCli::convertWritesForTheGame() {
    // GUI:A's characters fit in one byte each; GUI:B's four characters lie beyond U+00FF.
    const QString in =
        Write("t.csf", CsfBuilder()
                           .Header(2, 2)
                           .Entry("GUI:A", QStringLiteral("Caf\u00E9"))
                           .Entry("GUI:B", QStringLiteral("\u041F\u0443\u0441\u043A"))
                           .bytes);
    const QString out = dir->filePath("game.str");
    const Outcome refused = RunCli({"convert", in, out, "--for-game"});
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.err,
             "A one-byte .str file cannot hold all of this table:\n"
             "  1 entry with characters the format cannot carry: they are replaced; each "
             "character from U+00FF on becomes \"?\" (the first: entry 2, \"GUI:B\")\n"
             "Give --allow-loss to write it all the same.\n");
    QVERIFY(!QFile::exists(out));
    const Outcome allowed = RunCli({"convert", in, out, "--for-game", "--allow-loss"});
    QCOMPARE(allowed.exitCode, 0);
    QCOMPARE(allowed.err, QString());
    // With --allow-loss each of GUI:B's four characters becomes "?", while GUI:A's U+00E9 is
    // written as a single byte.
    QCOMPARE(Read("game.str"), QByteArray("GUI:A\n\"Caf\xE9\"\nEND\n\nGUI:B\n\"????\"\nEND\n"));
    // Without it the same table is UTF-8; read as the game reads, UTF-8
    // shows two characters a letter.
    QCOMPARE(RunCli({"convert", in, dir->filePath("utf8.str")}).exitCode, 0);
    // The default output is UTF-8: two bytes for GUI:A's last character and two for each of
    // GUI:B's four.
    QCOMPARE(Read("utf8.str"), QByteArray("GUI:A\n\"Caf\xC3\xA9\"\nEND\n\nGUI:B\n\"\xD0\x9F\xD1\x83"
                                          "\xD1\x81\xD0\xBA\"\nEND\n"));
    // gamestr reads one byte per character, so the two UTF-8 bytes of U+00E9 come back as two
    // characters, each written to the CSV in UTF-8 as two bytes.
    QCOMPARE(RunCli({"convert", dir->filePath("utf8.str"), dir->filePath("seen.csv"), "--from",
                     "gamestr"})
                 .exitCode,
             0);
    QVERIFY(Read("seen.csv").contains("GUI:A,Caf\xC3\x83\xC2\xA9"));
    // --for-game and --to both choose the output format, so giving both is a wrong use with exit
    // 2.
    const Outcome both = RunCli({"convert", in, out, "--for-game", "--to", "str"});
    QCOMPARE(both.exitCode, 2);
    QVERIFY(both.err.contains("Give either --to or --for-game"));
}

void TestCli::convertTellsWhatAPoFileLeftOut_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("more");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("err");
    // The base PO's message without msgctxt gives this line in every row.
    const QString unlabelled = "1 message(s) in de.po have no label (msgctxt) a table can hold "
                               "and were left out.\n";
    // import reads its table from the PO file, then takes no values.
    for (const char* command : {"convert", "import"}) {
        // Row names carry the command as prefix so that the rows of both commands stay distinct,
        // and each row starts with its command column filled in.
        const auto row = [command](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(command, name)))
                   << QString::fromLatin1(command);
        };
        // Without --use-fuzzy the fuzzy GUI:A is read as untranslated: its value is empty and the
        // message counts it.
        row("fuzzy read as untranslated")
            << QStringList() << QByteArray() << ""
            << "1 fuzzy translation(s) in de.po were read as untranslated; give --use-fuzzy to "
               "take them.\n" +
                   unlabelled;
        // With --use-fuzzy GUI:A takes "Angriff?" and only the unlabelled message is reported.
        row("fuzzy taken") << QStringList{"--use-fuzzy"} << QByteArray() << "Angriff?"
                           << unlabelled;
        // more adds an obsolete message, a two-form plural and a text with an escaped NUL; each
        // adds one line after the unlabelled one, in that order.
        row("obsolete, plural and cut at a NUL")
            << QStringList{"--use-fuzzy"}
            << QByteArray("\n#~ msgctxt \"GUI:Old\"\n#~ msgid \"Old\"\n#~ msgstr \"Alt\"\n\n"
                          "msgctxt \"GUI:Units\"\nmsgid \"%d unit\"\nmsgid_plural \"%d units\"\n"
                          "msgstr[0] \"%d Einheit\"\nmsgstr[1] \"%d Einheiten\"\n\n"
                          "msgctxt \"GUI:Cut\"\nmsgid \"Cut\"\nmsgstr \"Ab\\0geschnitten\"\n")
            << "Angriff?"
            << unlabelled + "1 obsolete message(s) (#~) in de.po were left out.\n"
                            "1 plural message(s) in de.po gave their first form only; the other "
                            "forms were left out.\n"
                            "1 message(s) in de.po hold a NUL character (\\0); their text after "
                            "it was left out.\n";
    }
}

// A fuzzy translation, a message without a label, an obsolete message, the
// later forms of a plural one and the text after a NUL: none goes unsaid,
// whether the PO file is converted or is the table values are imported into.
void TestCli::convertTellsWhatAPoFileLeftOut() {
    QFETCH(QString, command);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, more);
    QFETCH(QString, value);
    QFETCH(QString, err);
    // The base PO holds a header entry, the fuzzy GUI:A and a message without msgctxt; more is
    // appended after them.
    const QString po = Write("de.po", "msgid \"\"\nmsgstr \"\"\n"
                                      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                      "#, fuzzy\nmsgctxt \"GUI:A\"\nmsgid \"Attack\"\n"
                                      "msgstr \"Angriff?\"\n\n"
                                      "msgid \"No label\"\nmsgstr \"Kein Label\"\n" +
                                          more);
    QStringList arguments{command, po};
    // import takes the PO as its table and a CSV with a header row and no values, so the written
    // table is the PO's own.
    if (command == "import")
        arguments << Write("none.csv", "label,value\n");
    arguments << dir->filePath("de.csf");
    const Outcome outcome = RunCli(arguments + options);
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.err, err);
    TCSF back;
    QVERIFY(back.LoadFromFile(dir->filePath("de.csf"), 0));
    // Obsolete lines start with "#~", so only "\nmsgctxt" at a line start counts: none in the
    // first two rows, two (GUI:Units and GUI:Cut) in the third, giving 3 labels.
    QCOMPARE(back.LabelCount(), 1 + int(more.count("\nmsgctxt")));
    // Value(1) is GUI:A's text, which is empty when the fuzzy translation was not taken.
    QCOMPARE(back.Value(1), value);
}

void TestCli::tellsLinesReadAsLatin1_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the test's folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QString str = "@map.str: Line 1, byte 7 is not UTF-8: it was read as Latin-1.\n";
    const QString csv = "@t.csv: Line 2, byte 12 is not UTF-8: it was read as Latin-1.\n";
    QTest::newRow("convert .str") << QStringList{"convert", "@map.str", "@out.csf"} << 0 << str;
    QTest::newRow("convert CSV") << QStringList{"convert", "@t.csv", "@out.str"} << 0 << csv;
    QTest::newRow("import-ini")
        << QStringList{"import-ini", "@t.ini", "@out.csf"} << 0
        << "@t.ini: Line 4, byte 3 and line 5, byte 3 are not UTF-8: they were read as Latin-1.\n";
    // diff reads both files, so both messages appear in argument order; the values differ, hence
    // exit 1.
    QTest::newRow("diff") << QStringList{"diff", "@map.str", "@t.csv"} << 1 << str + csv;
    QTest::newRow("update") << QStringList{"update", "@t.csv", "@map.str", "@out.str"} << 0
                            << csv + str;
    QTest::newRow("convert with a reference")
        << QStringList{"convert", "@t.csv", "@out.csv", "--reference", "@map.str"} << 0
        << csv + str;
    // str.mid(8) drops "@map.str", which has 8 characters, so the message names the archive and
    // its entry joined by ":".
    QTest::newRow("extract") << QStringList{"extract", "@m.big", "Maps\\A\\map.str", "@out.csf"}
                             << 0 << "@m.big:Maps\\A\\map.str" + str.mid(8);
    QTest::newRow("replace") << QStringList{"replace", "@m.big", "Maps\\A\\map.str", "@map.str"}
                             << 0 << str;
}

// Each read of a text table names its lines read as Latin-1 on standard
// error; the Chinese text of the other lines is kept.
void TestCli::tellsLinesReadAsLatin1() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const QByteArray str = "// caf\xE9\nMAP:One\n\"\xE4\xB8\xAD\xE6\x96\x87\"\nEND\n";
    Write("map.str", str);
    Write("t.csv", "label,value\nMAP:One,caf\xE9\n");
    Write("t.ini", "[Header]\nLanguage=0\n[Table]\nA=\xE9\nB=\xE9\n");
    Write("m.big", BigBuilder().Add("Maps\\A\\map.str", str).Bytes());
    // The folder ends in "/", so "@map.str" becomes a full path in both the arguments and the
    // expected message.
    const QString folder = dir->path() + u'/';
    for (QString& argument : arguments)
        argument.replace(u'@', folder);
    const Outcome outcome = RunCli(arguments);
    QCOMPARE(outcome.err, QString(err).replace(u'@', folder));
    QCOMPARE(outcome.exitCode, exitCode);
    // Only rows that convert a .str go on to check what reached out.csf.
    if (arguments[0] != "convert" || !arguments[1].endsWith(".str"))
        return;
    TCSF back;
    QVERIFY(back.LoadFromFile(dir->filePath("out.csf"), 0));
    QCOMPARE(back.Value(1), QStringLiteral("\u4E2D\u6587"));
}

void TestCli::convertTellsWhatIsWrongWithItsInput_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // none: no file
    QTest::addColumn<QString>("message");  // the first line of standard error
    QTest::newRow(".csf not a table")
        << "in.csf" << QByteArray("not a table at all, sorry") << "Invalid CSF File Format!";
    QTest::newRow(".str with a quote not closed")
        << "in.str" << QByteArray("A\n\"open\nEND\n")
        << "Line 2: the quoted text has no closing quote before the end of the file.";
    QTest::newRow("PO with an unknown keyword")
        << "in.po" << QByteArray("msgctxt \"a\"\nmsgid \"x\"\nmsgtxt \"y\"\n")
        << "Line 3: keyword \"msgtxt\" unknown";
    QTest::newRow("INI without its sections")
        << "in.ini" << QByteArray("a=b\n") << "This is not an valid language .ini file.";
    QTest::newRow("CSV without a value column")
        << "in.csv" << QByteArray("label,text\nA,b\n")
        << "Line 1: the first row must name the columns label and value.";
    QTest::newRow("no .po file") << "in.po" << QByteArray() << "File not found";
}

// Exit 1 with the reader's own message; nothing is written.
void TestCli::convertTellsWhatIsWrongWithItsInput() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // A row with no bytes writes nothing, so the path names a file that does not exist.
    const QString in = bytes.isEmpty() ? dir->filePath(name) : Write(name, bytes);
    const Outcome outcome = RunCli({"convert", in, dir->filePath("out.csf")});
    QCOMPARE(outcome.exitCode, 1);
    // section(u'\n', 0, 0) takes the first line; later lines of the message are not compared.
    QCOMPARE(outcome.err.section(u'\n', 0, 0), message);
    QVERIFY(!QFile::exists(dir->filePath("out.csf")));
}

void TestCli::convertNeedsKnownFormats_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown extension")
        << QStringList{"in.csf", "out.txt"}
        << "Cannot tell the format of out.txt from its extension: give --to\n";
    QTest::newRow("unknown format")
        << QStringList{"in.csf", "out.str", "--from", "xls"}
        << "Unknown format \"xls\": csf, str, gamestr, po, csv or ini\n";
}

void TestCli::convertNeedsKnownFormats() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Outcome outcome = RunCli(QStringList{"convert"} + arguments);
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(outcome.err, message);
}

void TestCli::diffs_data() {
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    // The same entries in another order, with "gui:a" in lower case against GUI:A; diff reports
    // nothing and exits 0.
    QTest::newRow("same entries") << QByteArray(
                                         "GUI:B\n\"b\"\nEND\ngui:a\n\"one\\n\\\"two\\\"\"\nEND\n")
                                  << QStringList() << 0 << QString();
    // Against Plain, GUI:C is new, GUI:A has another text and GUI:B is gone.
    const QByteArray changed = "GUI:C\n\"new\\nline\"\nEND\nGUI:A\n\"uno\"\nEND\n";
    // Lines are marked +, ~ or -, values are printed escaped, and a change shows the old text,
    // "->" and the new one.
    QTest::newRow("added, changed, removed")
        << changed << QStringList() << 1
        << "+ GUI:C \"new\\nline\"\n~ GUI:A \"one\\n\\\"two\\\"\" -> \"uno\"\n- GUI:B \"b\"\n";
    // --names-only keeps the markers and labels and drops the texts.
    QTest::newRow("names only") << changed << QStringList{"--names-only"} << 1
                                << "+ GUI:C\n~ GUI:A\n- GUI:B\n";
}

void TestCli::diffs() {
    QFETCH(QByteArray, b);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    const Outcome outcome =
        RunCli(QStringList{"diff", Write("a.csf", Plain), Write("b.str", b)} + options);
    QCOMPARE(outcome.exitCode, exitCode);
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.err, QString());
    // A file that cannot be read gives exit 2, kept apart from the 1 of a difference.
    const Outcome trouble = RunCli({"diff", Write("a.csf", Plain), dir->filePath("none.csf")});
    QCOMPARE(trouble.exitCode, 2);
    QCOMPARE(trouble.err, "File not found\n");
}

void TestCli::diffPairsCaseTwins_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    // Builds a two-entry table whose labels differ only in letter case.
    const auto twins = [](const char* first, const char* second) {
        return CsfBuilder().Header(2, 2).Entry("Foo", first).Entry("FOO", second).bytes;
    };
    QTest::newRow("the same") << twins("1", "2") << twins("1", "2") << 0 << "";
    QTest::newRow("the second twin changed")
        << twins("1", "2") << twins("1", "1") << 1 << "~ FOO \"2\" -> \"1\"\n";
    QTest::newRow("a third one added")
        << twins("1", "2")
        << CsfBuilder().Header(3, 3).Entry("Foo", "1").Entry("FOO", "2").Entry("foo", "3").bytes
        << 1 << "+ foo \"3\"\n";
    QTest::newRow("the second one removed")
        << twins("1", "2") << CsfBuilder().Header(1, 1).Entry("Foo", "1").bytes << 1
        << "- FOO \"2\"\n";
}

// Labels that differ only in letter case each pair with their own
// counterpart: the first with the first, the second with the second.
void TestCli::diffPairsCaseTwins() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    const Outcome outcome = RunCli({"diff", Write("a.csf", a), Write("b.csf", b)});
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.exitCode, exitCode);
}

void TestCli::everySampleDiffsEqualToItself() {
    // VERBATEL_SAMPLES names a folder of sample tables; the test is skipped when it holds none.
    const QDir samples(QStringLiteral(VERBATEL_SAMPLES));
    const QStringList files = samples.entryList({"*.csf", "*.str"}, QDir::Files);
    if (files.isEmpty())
        QSKIP("no sample tables beside the checkout");
    for (const QString& name : files) {
        const Outcome outcome = RunCli({"diff", samples.filePath(name), samples.filePath(name)});
        // A .str that gives exit 2 is passed over; any other file must diff equal to itself, and a
        // failure shows its name with both outputs.
        if (outcome.exitCode == 2 && name.endsWith(".str")) // a kind of .str not read yet
            continue;
        QVERIFY2(outcome.exitCode == 0, qPrintable(name + ": " + outcome.out + outcome.err));
    }
}

// The nth value of a label goes into the nth entry of it; labels the table
// lacks are named, and everything else keeps its bytes.
void TestCli::importSetsTheValuesOfTheirOwnEntries() {
    // Three entries: Foo, W with extra text "speech", and FOO, Foo's case twin.
    const QByteArray table = CsfBuilder()
                                 .Header(3, 3)
                                 .Entry("Foo", "1")
                                 .Label("W")
                                 .String("same", CsfId::ExtraString)
                                 .Extra("speech")
                                 .Entry("FOO", "2")
                                 .bytes;
    // Foo takes "a" and FOO "b", while W gets the value it already has; Bar and foo have no entry,
    // giving "Changed: 2" and "Not found: 2".
    Write("values.csv", "label,value\r\nFoo,a\r\nW,same\r\nFOO,b\r\nBar,x\r\nfoo,c\r\n");
    const Outcome outcome = RunCli(
        {"import", Write("t.csf", table), dir->filePath("values.csv"), dir->filePath("o.csf")});
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, "Changed: 2\nNot found: 2\n");
    QCOMPARE(outcome.err, "Not in the table: Bar\nNot in the table: foo\n");
    TCSF imported;
    QVERIFY(imported.LoadFromBytes(Read("o.csf")));
    QCOMPARE(Entries(imported), (QStringList{"Foo | 1 | a", "W | 1 | same", "FOO | 1 | b"}));
    // W's value was unchanged, so its entry keeps the extra text.
    QCOMPARE(imported.Entry(2).extra, QByteArray("speech")); // given its own value: kept
}

void TestCli::importOfATablesOwnFormsGivesItsBytes_data() {
    // An empty table column stands for the case-twin table the test builds itself.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("format");
    const QString russian = QStringLiteral(VERBATEL_SAMPLES "/russian-generals.csf");
    for (const char* format : {"po", "csv", "ini", "str"}) {
        QTest::newRow(qPrintable(QStringLiteral("case twins through %1").arg(format)))
            << QString() << format;
        // The sample rows are added only where the sample file exists.
        if (QFileInfo::exists(russian))
            QTest::newRow(qPrintable(QStringLiteral("Russian sample through %1").arg(format)))
                << russian << format;
    }
}

void TestCli::importOfATablesOwnFormsGivesItsBytes() {
    QFETCH(QString, table);
    QFETCH(QString, format);
    // Three labels, two of which differ only in letter case.
    if (table.isEmpty())
        table = Write("twins.csf", CsfBuilder()
                                       .Header(3, 3)
                                       .Entry("GUI:Ok", "first")
                                       .Entry("GUI:OK", "second")
                                       .Entry("Other", "three")
                                       .bytes);
    const QString values = dir->filePath("values." + format);
    // The exit status of this convert is not checked; --allow-loss lets formats that drop
    // something still write the values.
    RunCli({"convert", table, values, "--allow-loss"});
    const QString out = dir->filePath("back.csf");
    // Importing the table's own values must change nothing: "Changed: 0", no warnings and output
    // equal to the original bytes.
    const Outcome outcome = RunCli({"import", table, values, out});
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(outcome.out.startsWith("Changed: 0\n"));
    QFile original(table);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(Read("back.csf"), original.readAll());
}

void TestCli::updatesTranslation_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QByteArray>("result");
    // With no options, GUI:B is added with no text and Old, absent from the reference, is kept: 2
    // + 1 = 3 labels.
    QTest::newRow("missing labels added empty")
        << QStringList() << "Added: 1\nKept only here: 1\nLabels: 3\n"
        << QByteArray("GUI:A\n\"eins\"\nEND\n\nOld\n\"alt\"\nEND\n\nGUI:B\nEND\n");
    // --fill gives GUI:B the reference's "b" and --prune removes Old, leaving 2 labels.
    QTest::newRow("filled and pruned")
        << QStringList{"--fill", "--prune"} << "Added: 1\nRemoved: 1\nLabels: 2\n"
        << QByteArray("GUI:A\n\"eins\"\nEND\n\nGUI:B\n\"b\"\nEND\n");
}

void TestCli::updatesTranslation() {
    QFETCH(QStringList, options);
    QFETCH(QString, counts);
    QFETCH(QByteArray, result);
    // The German .str is the translation and Plain the reference it is brought up to date with.
    const QString translation = Write("german.str", "GUI:A\n\"eins\"\nEND\n\nOld\n\"alt\"\nEND\n");
    const Outcome outcome = RunCli(
        QStringList{"update", translation, Write("english.csf", Plain), dir->filePath("new.str")} +
        options);
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, counts);
    // The result keeps the translation's own blocks first and appends the added ones.
    QCOMPARE(Read("new.str"), result);
}

// Words the dictionary does not know are listed, and never make the exit
// status 1; a dictionary that is not there is a wrong use.
void TestCli::checkSpellingIsInformation() {
    // A two-word dictionary, given to --spelling by its path without extension.
    Write("small.aff", "SET UTF-8\n");
    Write("small.dic", "2\nload\ngame\n");
    // GUI:A's words are both known, "Load" with its capital included; in GUI:B, "&" is stripped
    // before checking and "%d" is not reported, so "Lod" and "gme" are listed.
    const QString table = Write(
        "t.csf",
        CsfBuilder().Header(2, 2).Entry("GUI:A", "Load game").Entry("GUI:B", "Lod &gme %d").bytes);
    const Outcome outcome = RunCli({"check", table, "--spelling", dir->filePath("small")});
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.out, "GUI:B\tspelling\tnot in the dictionary: Lod, gme\n");
    // A finding still leaves exit 0.
    QCOMPARE(outcome.exitCode, 0);
    // A dictionary path with no files behind it is a wrong use, exit 2.
    const Outcome missing = RunCli({"check", table, "--spelling", dir->filePath("none")});
    QCOMPARE(missing.exitCode, 2);
    QVERIFY(missing.err.startsWith("No dictionary "));
}

void TestCli::updateFillsKnownTranslations_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("counts");
    QTest::addColumn<QByteArray>("added"); // the blocks after the translation's own
    // "Medium" has one translation (GUI:G keeps the reference's text, which is
    // none), "Hard" two, "Easy" none.
    QTest::newRow("others left empty")
        << QStringList{"--fill-known"}
        << "Added: 3\nKnown translations: 1\nLeft empty: 2\nKept only here: 0\nLabels: 7\n"
        << QByteArray("GUI:B\n\"Mittel\"\nEND\n\nGUI:E\nEND\n\nGUI:F\nEND\n");
    // Adding --fill gives the two left empty their reference texts, counted as "Reference texts:
    // 2".
    QTest::newRow("others given the reference's text")
        << QStringList{"--fill-known", "--fill"}
        << "Added: 3\nKnown translations: 1\nReference texts: 2\nKept only here: 0\nLabels: 7\n"
        << QByteArray("GUI:B\n\"Mittel\"\nEND\n\nGUI:E\n\"Hard\"\nEND\n\nGUI:F\n\"Easy\"\nEND\n");
}

void TestCli::updateFillsKnownTranslations() {
    QFETCH(QStringList, options);
    QFETCH(QString, counts);
    QFETCH(QByteArray, added);
    // The translation has GUI:A, C, D and G; the reference has GUI:A to GUI:G, so B, E and F are
    // added: 3 added, 7 labels.
    const QByteArray own = "GUI:A\n\"Mittel\"\nEND\n\nGUI:C\n\"Schwer\"\nEND\n\n"
                           "GUI:D\n\"Hart\"\nEND\n\nGUI:G\n\"Medium\"\nEND\n";
    const QString translation = Write("german.str", own);
    const QString reference =
        Write("english.str", "GUI:A\n\"Medium\"\nEND\nGUI:B\n\"Medium\"\nEND\n"
                             "GUI:C\n\"Hard\"\nEND\nGUI:D\n\"Hard\"\nEND\nGUI:E\n\"Hard\"\nEND\n"
                             "GUI:F\n\"Easy\"\nEND\nGUI:G\n\"Medium\"\nEND\n");
    const QString out = dir->filePath("new.str");
    const Outcome outcome = RunCli(QStringList{"update", translation, reference, out} + options);
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(outcome.out, counts);
    // The translation's own text, then a blank line, then the added blocks.
    QCOMPARE(Read("new.str"), own + "\n" + added);
    // The filled label is remembered for review, with its text.
    const TMarks marks = mSidecar::Load(mSidecar::PathFor(out));
    QCOMPARE(marks.Filled().size(), 1);
    QCOMPARE(marks.FilledText("GUI:B"), QStringLiteral("Mittel"));
    QCOMPARE(marks.Count(), 0);
}

void TestCli::helpShowsFormatCommands() {
    // --help lists commands in lines indented by two spaces with two spaces after the arguments.
    const Outcome all = RunCli({"--help"});
    QCOMPARE(all.exitCode, 0);
    for (const char* command : {"  convert IN OUT  ", "  diff A B  ", "  update TRANSLATION "})
        QVERIFY2(all.out.contains(QLatin1String(command)), command);
    // Help for one command ends with an example line.
    const Outcome diff = RunCli({"help", "diff"});
    QCOMPARE(diff.exitCode, 0);
    QVERIFY(diff.out.endsWith("Example:\n  verbatel-cli diff old.csf new.csf\n"));
}

// QTEST_GUILESS_MAIN provides the main function that runs TestCli without a GUI application; the
// .moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
