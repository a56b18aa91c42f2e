// The command line's .str commands: languages, split, merge and copy.
#include "RunCli.h"
#include "mCSF.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

// This .str has two labels in three languages, with UK only under GUI:Options. It also has a
// comment before a label and one after a value, which split and merge must keep byte for byte.
const QByteArray Multi = "// context: the title\n"
                         "GUI:Options\n"
                         "  US: \"Options\"\n"
                         "  DE: \"Optionen\"\n"
                         "  UK: \"\xD0\x9E\xD0\xBF\xD1\x86\xD1\x96\xD1\x97\"\n"
                         "END\n"
                         "\n"
                         "GUI:Quit\n"
                         "  US: \"Quit\" // speech follows none\n"
                         "  DE: \"Beenden\"\n"
                         "END\n";

} // namespace

class TestCliLanguages : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and each data row, so every row gets a fresh
    // folder and no out.csf or out.str is left over from another row.
    void init();
    void listsLanguages();
    void oneLanguageIsSaidClearly_data();
    void oneLanguageIsSaidClearly();
    void splitGivesOneLanguage();
    void splitThenMergeGivesTheSameBytes_data();
    void splitThenMergeGivesTheSameBytes();
    void mergeTakesTheTablesTexts();
    void everySampleStrCopiesExactly();

private:
    QString Write(const QString& name, const QByteArray& bytes);
    QByteArray Read(const QString& name);
    std::unique_ptr<QTemporaryDir> dir;
};

void TestCliLanguages::init() {
    dir = std::make_unique<QTemporaryDir>();
}

// The whole run stops if a fixture cannot be written in full, so no test goes on with a missing or
// partial input.
QString TestCliLanguages::Write(const QString& name, const QByteArray& bytes) {
    QFile file(dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture");
    return file.fileName();
}

// A missing file reads as "<missing>", so a comparison against it fails and shows plainly what was
// absent.
QByteArray TestCliLanguages::Read(const QString& name) {
    QFile file(dir->filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// US and DE each have two blocks and UK has one. They are listed in the order the languages first
// appear.
void TestCliLanguages::listsLanguages() {
    const Outcome outcome = RunCli({"languages", Write("multi.str", Multi)});
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.out, QStringLiteral("US\t2\nDE\t2\nUK\t1\n"));
    QCOMPARE(outcome.exitCode, 0);
}

// The data tag is also the command name. Arguments containing a dot are file names that become
// paths in the test folder.
void TestCliLanguages::oneLanguageIsSaidClearly_data() {
    QTest::addColumn<QStringList>("arguments"); // after the file
    QTest::newRow("languages") << QStringList{};
    QTest::newRow("split") << QStringList{"US", "out.csf"};
    QTest::newRow("merge") << QStringList{"US", "one.str", "out.str"};
}

// Each command refuses a .str without language lines, names the file in stderr and exits 1. The
// two checks after it show that it writes no output.
void TestCliLanguages::oneLanguageIsSaidClearly() {
    QFETCH(QStringList, arguments);
    const QString one = Write("one.str", "A\n\"one\"\nEND\n");
    for (QString& argument : arguments)
        if (argument.contains(u'.'))
            argument = dir->filePath(argument);
    const Outcome outcome =
        RunCli(QStringList{QString::fromLatin1(QTest::currentDataTag()), one} + arguments);
    QCOMPARE(outcome.err, QStringLiteral("one.str has one language: no line of its blocks starts "
                                         "with a language code such as `US:`.\n"));
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.exitCode, 1);
    QVERIFY(!QFile::exists(dir->filePath("out.csf")));
    QVERIFY(!QFile::exists(dir->filePath("out.str")));
}

// A .csf gets the game's id for the language: Ukrainian has none (9), and
// only the labels with a line in it.
void TestCliLanguages::splitGivesOneLanguage() {
    const QString multi = Write("multi.str", Multi);
    QCOMPARE(RunCli({"split", multi, "UK", dir->filePath("uk.csf")}).exitCode, 0);
    TCSF uk;
    QVERIFY(uk.LoadFromFile(dir->filePath("uk.csf"), 0));
    // The existing comment above explains why Ukrainian gets id 9. Only GUI:Options has a UK line,
    // so there is one label and Value(1) is it.
    QCOMPARE(uk.Language(), 9);
    QCOMPARE(uk.LabelCount(), 1);
    QCOMPARE(uk.Value(1), QString::fromUtf8("\xD0\x9E\xD0\xBF\xD1\x86\xD1\x96\xD1\x97"));
    QCOMPARE(RunCli({"split", multi, "DE", dir->filePath("de.csf")}).exitCode, 0);
    TCSF de;
    QVERIFY(de.LoadFromFile(dir->filePath("de.csf"), 0));
    // German gets id 2. GUI:Quit is the second label, so its value is Value(2).
    QCOMPARE(de.Language(), 2);
    QCOMPARE(de.Value(2), "Beenden");
    // An unknown code is refused with exit 1, and the message lists the languages in their order
    // in the file.
    const Outcome unknown = RunCli({"split", multi, "FR", dir->filePath("fr.csf")});
    QCOMPARE(unknown.err, QStringLiteral("The file has no language FR; it has US, DE, UK.\n"));
    QCOMPARE(unknown.exitCode, 1);
}

// There are 12 rows: each of the three languages in each of the four formats.
void TestCliLanguages::splitThenMergeGivesTheSameBytes_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("format");
    for (const char* language : {"US", "DE", "UK"})
        for (const char* format : {"csf", "str", "po", "csv"})
            QTest::addRow("%s %s", language, format) << language << format;
}

// Splitting one language out and merging it back must give Multi's exact bytes, so no format can
// lose a text or change the comments and layout of the .str.
void TestCliLanguages::splitThenMergeGivesTheSameBytes() {
    QFETCH(QString, language);
    QFETCH(QString, format);
    const QString multi = Write("multi.str", Multi);
    const QString part = dir->filePath("part." + format);
    const Outcome split = RunCli({"split", multi, language, part});
    QVERIFY2(split.exitCode == 0, qPrintable(split.err));
    const Outcome merge = RunCli({"merge", multi, language, part, dir->filePath("back.str")});
    QVERIFY2(merge.exitCode == 0, qPrintable(merge.err));
    QCOMPARE(Read("back.str"), Multi);
}

// Texts taken by label name, letter case folded; a label only the table has
// goes last; one only the file has keeps its text; the counts told.
void TestCliLanguages::mergeTakesTheTablesTexts() {
    const QString multi = Write("multi.str", Multi);
    // gui:quit matches GUI:Quit with case folded, which gives Changed 1. GUI:New is only in the
    // table, so Added 1. GUI:Options is only in the file and keeps Optionen, so Kept 1. That
    // leaves Unchanged 0.
    const QString values = Write("de.csv", "label,value\ngui:quit,Verlassen\nGUI:New,Neu\n");
    const Outcome outcome = RunCli({"merge", multi, "DE", values, dir->filePath("out.str")});
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.out, QStringLiteral("Changed: 1\nUnchanged: 0\nAdded: 1\nKept: 1\n"));
    QCOMPARE(outcome.exitCode, 0);
    // The added label is appended after a blank line, in the same two-space indented block form as
    // the file's own blocks.
    QCOMPARE(Read("out.str"),
             QByteArray(Multi).replace("Beenden", "Verlassen") + "\nGUI:New\n  DE: \"Neu\"\nEND\n");
}

void TestCliLanguages::everySampleStrCopiesExactly() {
    // VERBATEL_SAMPLES is a folder set at build time. The test skips rather than fails when it
    // holds no .str files.
    const QDir samples(QStringLiteral(VERBATEL_SAMPLES));
    const QStringList files = samples.entryList({"*.str"}, QDir::Files);
    if (files.isEmpty())
        QSKIP("no sample tables beside the checkout");
    for (const QString& name : files) {
        // Each sample is copied into the test folder and must come out byte for byte equal to the
        // sample.
        const Outcome outcome = RunCli({"copy", samples.filePath(name), dir->filePath(name)});
        QVERIFY2(outcome.exitCode == 0, qPrintable(name + ": " + outcome.err));
        QFile original(samples.filePath(name));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QVERIFY2(Read(name) == original.readAll(), qPrintable(name));
    }
}

QTEST_GUILESS_MAIN(TestCliLanguages)
#include "tst_cLanguages.moc"
