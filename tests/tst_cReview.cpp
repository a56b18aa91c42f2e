/*
 * Tests for the check and stats commands of verbatel-cli; each test writes fixture tables into one
 * temporary folder and runs the command line through RunCli, which returns stdout, stderr and the
 * exit code. A five-entry reference and a six-entry translation are shared: the translation
 * differs from the reference in label case, a placeholder, a hotkey, an empty value, a case
 * duplicate and a control character. Exit codes are checked throughout: 0 for a clean table, 1 for
 * problems found, and 2 for any input that could not be read or any bad argument.
 */
#include "Builders.h"
#include "RunCli.h"

#include <QTemporaryDir>
#include <QtTest>

class TestReview : public QObject {
    Q_OBJECT

private slots:
    void checkAgainstReference();
    void checkWithoutReference();
    void checkOfACleanTable();
    void checkErrorsOnly_data();
    void checkErrorsOnly();
    void helpTellsErrorsOnly();
    void unreadableInputs_data();
    void unreadableInputs();
    void stats();
    void statsCountsTheMarksBesideTheTable();
    void statsRefusesADamagedMarksFile();

private:
    // One folder serves all tests and rows, so Write replaces files of the same name, such as
    // de.csf or en.csf, from earlier tests.
    QTemporaryDir dir;
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteFixture(dir, name, bytes);
    }
    // The reference has five entries: two placeholders, a hotkey marked with &, a two-line text,
    // and GUI:New, which the translation lacks.
    QByteArray reference = CsfBuilder()
                               .Header(5, 5)
                               .Entry("GUI:Score", "Score: %d of %d")
                               .Entry("GUI:OK", "OK")
                               .Entry("CONTROLBAR:Build", "&Build")
                               .Entry("GUI:Two", "one\ntwo")
                               .Entry("GUI:New", "New")
                               .bytes;
    // gui:score matches GUI:Score only with case folded, and has %s where the reference has %d.
    // Bauen drops Build's hotkey, and GUI:Two is empty. Gui:Ok duplicates GUI:OK apart from case
    // and ends in U+0001. MAP:Only has no reference entry.
    QByteArray translation = CsfBuilder()
                                 .Header(6, 6)
                                 .Entry("gui:score", "Punkte: %s von %d")
                                 .Entry("GUI:OK", "OK")
                                 .Entry("CONTROLBAR:Build", QString::fromUtf8("Bauen"))
                                 .Entry("GUI:Two", "")
                                 .Entry("Gui:Ok", QStringLiteral("Gut\x01"))
                                 .Entry("MAP:Only", "Hier")
                                 .bytes;
};

void TestReview::checkAgainstReference() {
    const Outcome outcome =
        RunCli({"check", Write("de.csf", translation), "--reference", Write("en.csf", reference)});
    QCOMPARE(outcome.err, QString());
    // Lines are in byte order of label, so uppercase comes before lowercase: CONTROLBAR, GUI:OK,
    // GUI:Two, Gui:Ok, gui:score. Entry numbers count from 1, and "Gut" plus U+0001 puts the
    // control character at character 4. The missing GUI:New is not reported by check.
    QCOMPARE(outcome.out, "CONTROLBAR:Build\thotkey\t&B in the reference binds the B key, none "
                          "here\n"
                          "GUI:OK\tcase-duplicate\talso Gui:Ok (entry 5)\n"
                          "GUI:Two\tempty\tthe reference has text\n"
                          "Gui:Ok\tcase-duplicate\talso GUI:OK (entry 2)\n"
                          "Gui:Ok\tcontrol-character\tU+0001 at character 4\n"
                          "gui:score\tplaceholder\t%d expected, %s found\n");
    QCOMPARE(outcome.exitCode, 1);
}

// Control bytes in a label, and in a detail that names one, are escaped,
// so that each line keeps its three fields.
void TestReview::checkWithoutReference() {
    // B is one label with two strings, which gives string-count. The tab in two label names is
    // written as \x09 so that each output line keeps three tab-separated fields. Without a
    // reference, C's placeholder is not checked.
    const QByteArray table = CsfBuilder()
                                 .Header(4, 4)
                                 .Entry("Tab\tName", QStringLiteral("a\x1b"))
                                 .Label("B", 2)
                                 .String("x")
                                 .String("y")
                                 .Entry("C", "%d without a reference")
                                 .Entry("TAB\tNAME", "x")
                                 .bytes;
    const Outcome outcome = RunCli({"check", Write("t.csf", table)});
    QCOMPARE(outcome.out, "B\tstring-count\t2 strings, one expected\n"
                          "TAB\\x09NAME\tcase-duplicate\talso Tab\\x09Name (entry 1)\n"
                          "Tab\\x09Name\tcase-duplicate\talso TAB\\x09NAME (entry 4)\n"
                          "Tab\\x09Name\tcontrol-character\tU+001B at character 2\n");
    QCOMPARE(outcome.exitCode, 1);
}

// "a" matches the reference's A with case folded, and %d agrees. B is empty in both. C is only in
// the reference. None of these is a problem for check.
void TestReview::checkOfACleanTable() {
    const QByteArray table = CsfBuilder().Header(2, 2).Entry("A", "%d Punkte").Entry("B", "").bytes;
    const QByteArray english =
        CsfBuilder().Header(3, 3).Entry("a", "%d points").Entry("B", "").Entry("C", "x").bytes;
    const Outcome outcome =
        RunCli({"check", Write("t.csf", table), "--reference", Write("en.csf", english)});
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0);
}

// --errors lists the errors alone, in the same lines, and exits 1 only for them.
void TestReview::checkErrorsOnly_data() {
    // The first row takes the shared translation: the hotkey and empty lines drop out as warnings,
    // and the errors keep exit 1. The second row has only warnings, including a trailing no-break
    // space, so it prints nothing and exits 0. In the third row Ä is 0xC4 in Latin-1, which the
    // check reports as an unusable key.
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("errors and warnings") << translation
                                         << "GUI:OK\tcase-duplicate\talso Gui:Ok (entry 5)\n"
                                            "Gui:Ok\tcase-duplicate\talso GUI:OK (entry 2)\n"
                                            "Gui:Ok\tcontrol-character\tU+0001 at character 4\n"
                                            "gui:score\tplaceholder\t%d expected, %s found\n"
                                         << 1;
    QTest::newRow("warnings only") << CsfBuilder()
                                          .Header(3, 3)
                                          .Entry("CONTROLBAR:Build", "Bauen")
                                          .Entry("GUI:Two", "")
                                          .Entry("GUI:OK", QString::fromUtf8("OK\u00A0"))
                                          .bytes
                                   << "" << 0;
    QTest::newRow("a key the game cannot use")
        << CsfBuilder().Header(1, 1).Entry("CONTROLBAR:Build", QString::fromUtf8("&Äbauen")).bytes
        << QString::fromUtf8("CONTROLBAR:Build\tunusable-key\tthe game cannot use this key: 0xC4 "
                             "(&Ä)\n")
        << 1;
}

void TestReview::checkErrorsOnly() {
    QFETCH(QByteArray, table);
    QFETCH(QString, out);
    QFETCH(int, exitCode);
    const Outcome outcome = RunCli(
        {"check", Write("de.csf", table), "--reference", Write("en.csf", reference), "--errors"});
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.out, out);
    QCOMPARE(outcome.exitCode, exitCode);
}

void TestReview::helpTellsErrorsOnly() {
    const Outcome help = RunCli({"help", "check"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.startsWith("Usage: verbatel-cli check TABLE.csf [--reference REF.csf] "
                                "[--errors]\n"));
    QVERIFY(help.out.contains("--errors: errors only, warnings left out"));
}

// An empty file column means the message is not prefixed with a path.
void TestReview::unreadableInputs_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file"); // the file the message names, if any
    QTest::addColumn<QString>("reason");
    // Names with a dot are files in the test's folder.
    QTest::newRow("table not a table") << QStringList{"check", "text.txt"} << "text.txt"
                                       << "Invalid CSF File Format!";
    QTest::newRow("no table there") << QStringList{"check", "none.csf"} << "none.csf"
                                    << "File not found";
    QTest::newRow("table cut inside its header") << QStringList{"check", "cut.csf"} << "cut.csf"
                                                 << "Read beyond end of file";
    // "pipe." has a dot so that the argument loop turns it into a path in the folder, like the
    // other file names.
    QTest::newRow("table a pipe") << QStringList{"check", "pipe."} << "pipe."
                                  << "Not a regular file";
    QTest::newRow("reference not a table")
        << QStringList{"check", "en.csf", "--reference", "text.txt"} << "text.txt"
        << "Invalid CSF File Format!";
    QTest::newRow("stats of a reference that is not a table")
        << QStringList{"stats", "en.csf", "--reference", "text.txt"} << "text.txt"
        << "Invalid CSF File Format!";
    QTest::newRow("stats without a reference") << QStringList{"stats", "en.csf"} << ""
                                               << "stats needs --reference REF";
    QTest::newRow("reference without its name")
        << QStringList{"check", "en.csf", "--reference"} << ""
        << "--reference needs a value";
    QTest::newRow("check without a table") << QStringList{"check"} << ""
                                           << "Usage: verbatel-cli";
    QTest::newRow("unknown option") << QStringList{"check", "en.csf", "--strict"} << ""
                                    << "Unknown option --strict";
}

// Exit 2 for anything but a table that was read: a build tells a broken
// input from a table with problems.
void TestReview::unreadableInputs() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // The text is long enough for a header, so the error is about the format and not a short read.
    Write("text.txt", "This is a text file, long enough for a header, but no table.");
    Write("en.csf", reference);
    // The first 20 bytes of the reference end inside the CSF header, giving "cut inside its
    // header".
    Write("cut.csf", reference.left(20));
    // A pipe left by an earlier row is removed first so that MakePipe can create it again.
    QFile::remove(dir.filePath("pipe."));
    if (arguments.contains("pipe.") && !SystemLimits::MakePipe(dir.filePath("pipe.")))
        QSKIP("no named pipes in a folder on this system");
    QStringList inFolder;
    for (const QString& argument : arguments)
        inFolder.append(argument.contains(u'.') ? dir.filePath(argument) : argument);
    const Outcome outcome = RunCli(inFolder);
    QCOMPARE(outcome.exitCode, 2);
    QCOMPARE(outcome.out, QString());
    // When the data names a file, stderr must start with that file's full path, then ": " and the
    // reason.
    const QString message = file.isEmpty() ? reason : dir.filePath(file) + ": " + reason;
    QVERIFY2(outcome.err.startsWith(message), qPrintable(outcome.err));
}

void TestReview::stats() {
    const Outcome outcome =
        RunCli({"stats", Write("de.csf", translation), "--reference", Write("en.csf", reference)});
    // gui:score and CONTROLBAR:Build translated; GUI:OK equal, GUI:Two empty;
    // GUI:New missing; MAP:Only here. Gui:Ok shares GUI:OK's reference entry.
    // "Gui:Ok", the second entry of its name, has no counterpart in the reference.
    QCOMPARE(outcome.out, "Translated: 2\nUntranslated: 2\nMissing: 1\nOnly here: 2\n"
                          "2 of 5 translated (40%)\n");
    QCOMPARE(outcome.exitCode, 0);
}

void TestReview::statsCountsTheMarksBesideTheTable() {
    const QString table = Write("de.csf", translation);
    // The marks file is the table's name plus .verbatel.json. Its "gui:ok" marks GUI:OK, whose
    // text equals the reference, as translated. That moves it from Untranslated to Translated: 3
    // of 5 gives 60%.
    Write("de.csf.verbatel.json",
          R"({"format": "verbatel-marks", "version": 1, "translated": ["gui:ok"]})");
    const Outcome outcome = RunCli({"stats", table, "--reference", Write("en.csf", reference)});
    QCOMPARE(outcome.out, "Translated: 3\nUntranslated: 1\nMissing: 1\nOnly here: 2\n"
                          "3 of 5 translated (60%)\n");
    QCOMPARE(outcome.exitCode, 0);
}

void TestReview::statsRefusesADamagedMarksFile() {
    const QString table = Write("de.csf", translation);
    // A lone "{" is not a marks file. stats exits 2 and names the marks file's path, not the
    // table's.
    const QString marks = Write("de.csf.verbatel.json", "{");
    const Outcome outcome = RunCli({"stats", table, "--reference", Write("en.csf", reference)});
    QVERIFY2(outcome.err.startsWith(marks + ": Not a marks file"), qPrintable(outcome.err));
    QCOMPARE(outcome.exitCode, 2);
}

QTEST_GUILESS_MAIN(TestReview)
#include "tst_cReview.moc"
