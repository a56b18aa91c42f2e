// verbatel-cli hotkeys: the conflicts of a table on a mod's control bar.
#include "Builders.h"
#include "RunCli.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// The tests share one temporary folder and the German table for the whole run. initTestCase builds
// a mod in that folder once, and each test runs verbatel-cli hotkeys on it.
class TestHotkeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void listsConflictsSortedBySet();
    void suggestsFreeLetters();
    void cleanTableExitsZero();
    void anyTableFormatServes();
    void globalCommandComesFirst();
    void unreadableInputs_data();
    void unreadableInputs();
    void helpNamesTheCommand();

private:
    // The folder lives as long as the test object, so the mod built in initTestCase stays for
    // every test; Write overwrites a file of the same name, such as de.csf, in each test that
    // writes it.
    QTemporaryDir dir;
    QString mod;
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteFixture(dir, name, bytes);
    }
    // In the German table Attack (&Angriff) and Guard (&Aufpassen) both mark A, Stop marks S and
    // Sell marks V. It has no CONTROLBAR:Upgrade, which is the label reported as missing.
    QByteArray german = CsfBuilder()
                            .Header(4, 4)
                            .Entry("CONTROLBAR:Attack", "&Angriff")
                            .Entry("CONTROLBAR:Guard", QString::fromUtf8("&Aufpassen"))
                            .Entry("CONTROLBAR:Stop", "&Stopp")
                            .Entry("CONTROLBAR:Sell", "&Verkaufen")
                            .bytes;
};

// ZTank and ABarracks both hold Attack and Guard, so each has an A conflict. MPlant holds Sell and
// Stop (V and S), so it has none. ABarracks lists its slots out of order.
void TestHotkeys::initTestCase() {
    QDir(dir.path()).mkpath(QStringLiteral("Mod/Data/INI"));
    Write(QStringLiteral("Mod/Data/INI/CommandButton.ini"),
          "CommandButton Command_Attack\n TextLabel = CONTROLBAR:Attack\nEnd\n"
          "CommandButton Command_Guard\n TextLabel = CONTROLBAR:Guard\nEnd\n"
          "CommandButton Command_Stop\n TextLabel = CONTROLBAR:Stop\nEnd\n"
          "CommandButton Command_Sell\n TextLabel = CONTROLBAR:Sell\nEnd\n"
          "CommandButton Command_Upgrade\n TextLabel = CONTROLBAR:Upgrade\nEnd\n");
    Write(QStringLiteral("Mod/Data/INI/CommandSet.ini"),
          "CommandSet ZTank\n 1 = Command_Attack\n 2 = Command_Guard\nEnd\n"
          "CommandSet ABarracks\n 1 = Command_Sell\n 4 = Command_Guard\n 2 = Command_Attack\n"
          " 3 = Command_Stop\n 5 = Command_Upgrade\nEnd\n"
          "CommandSet MPlant\n 1 = Command_Sell\n 2 = Command_Stop\nEnd\n");
    mod = dir.filePath(QStringLiteral("Mod"));
}

// ABarracks comes before ZTank although ZTank is first in the INI. Each line is the set, the key,
// then tab-separated command=label pairs. The missing label goes to stderr, and the conflicts give
// exit 1.
void TestHotkeys::listsConflictsSortedBySet() {
    const Outcome outcome = RunCli({"hotkeys", mod, Write("de.csf", german)});
    QCOMPARE(outcome.out, "ABarracks\tA\tCommand_Attack=CONTROLBAR:Attack\t"
                          "Command_Guard=CONTROLBAR:Guard\n"
                          "ZTank\tA\tCommand_Attack=CONTROLBAR:Attack\t"
                          "Command_Guard=CONTROLBAR:Guard\n");
    QCOMPARE(outcome.err, "ABarracks: Command_Upgrade=CONTROLBAR:Upgrade: the table has no such "
                          "label\n");
    QCOMPARE(outcome.exitCode, 1);
}

void TestHotkeys::suggestsFreeLetters() {
    const Outcome outcome = RunCli({"hotkeys", mod, Write("de.csf", german), "--suggest"});
    QCOMPARE(outcome.out.split('\n').mid(0, 2),
             (QStringList{"ABarracks\tA\tCommand_Attack=CONTROLBAR:Attack\t"
                          "Command_Guard=CONTROLBAR:Guard",
                          "ABarracks\tA\tfree: UFPEN"}));
    QCOMPARE(outcome.out.split('\n').value(3), QStringLiteral("ZTank\tA\tfree: UFPSEN"));
    QCOMPARE(outcome.exitCode, 1);
}

// Every label is present, and each set's keys differ: ABarracks gets A, G, S, E and U, since Sell
// marks E. Nothing is printed and the exit code is 0.
void TestHotkeys::cleanTableExitsZero() {
    const QByteArray english = CsfBuilder()
                                   .Header(5, 5)
                                   .Entry("CONTROLBAR:Attack", "&Attack")
                                   .Entry("CONTROLBAR:Guard", "&Guard")
                                   .Entry("CONTROLBAR:Stop", "&Stop")
                                   .Entry("CONTROLBAR:Sell", "S&ell")
                                   .Entry("CONTROLBAR:Upgrade", "&Upgrade")
                                   .bytes;
    const Outcome outcome = RunCli({"hotkeys", mod, Write("en.csf", english)});
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.err, QString());
    QCOMPARE(outcome.exitCode, 0);
}

// Only Attack and Guard are in this .str. Each of ZTank and ABarracks prints one A conflict line,
// and the conflicts alone decide exit 1.
void TestHotkeys::anyTableFormatServes() {
    const QString str = Write("de.str", "CONTROLBAR:Attack\n\"&Angriff\"\nEND\n"
                                        "CONTROLBAR:Guard\n\"&Aufpassen\"\nEND\n");
    const Outcome outcome = RunCli({"hotkeys", mod, str});
    QCOMPARE(outcome.out.count('\n'), 2);
    QCOMPARE(outcome.exitCode, 1);
}

// A global command that takes the key on its release is listed as holding
// it before the set's buttons.
void TestHotkeys::globalCommandComesFirst() {
    // The INI folder sits directly under Global rather than under Data. CommandMap STOP takes S on
    // key release, and the set Plant's Stop (&Stopp) also marks S. Its free letters are those of
    // Stopp after S with the repeated P dropped: TOP.
    QDir(dir.path()).mkpath(QStringLiteral("Global/INI"));
    Write(QStringLiteral("Global/INI/CommandButton.ini"),
          "CommandButton Command_Sell\n TextLabel = CONTROLBAR:Sell\nEnd\n"
          "CommandButton Command_Stop\n TextLabel = CONTROLBAR:Stop\nEnd\n");
    Write(QStringLiteral("Global/INI/CommandSet.ini"),
          "CommandSet Plant\n 1 = Command_Sell\n 2 = Command_Stop\nEnd\n");
    Write(QStringLiteral("Global/INI/CommandMap.ini"),
          "CommandMap STOP\n  Key = KEY_S\n  Transition = UP\n  Modifiers = NONE\n"
          "  UseableIn = GAME\nEnd\n");
    const Outcome outcome = RunCli(
        {"hotkeys", dir.filePath(QStringLiteral("Global")), Write("de.csf", german), "--suggest"});
    QCOMPARE(outcome.out, "Plant\tS\tCommandMap=STOP\tCommand_Stop=CONTROLBAR:Stop\n"
                          "Plant\tS\tfree: TOP\n");
    QCOMPARE(outcome.exitCode, 1);
}

void TestHotkeys::unreadableInputs_data() {
    QTest::addColumn<QString>("modName");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("error");
    QTest::newRow("no mod") << "Nothing"
                            << "de.csf"
                            << "no such folder or archive";
    QTest::newRow("no command sets") << "Empty"
                                     << "de.csf"
                                     << "no CommandSet.ini";
    QTest::newRow("refused INI") << "Broken"
                                 << "de.csf"
                                 << "CommandSet.ini:2: unknown field";
    QTest::newRow("no table") << "Mod"
                              << "none.csf"
                              << "none.csf";
}

// The folders and files are made again in each row, since all rows share one folder. An unreadable
// input gives exit 2 and an empty stdout, which sets it apart from exit 1 for conflicts.
void TestHotkeys::unreadableInputs() {
    QFETCH(QString, modName);
    QFETCH(QString, table);
    QFETCH(QString, error);
    QDir(dir.path()).mkpath(QStringLiteral("Empty"));
    QDir(dir.path()).mkpath(QStringLiteral("Broken"));
    Write(QStringLiteral("Broken/CommandSet.ini"), "CommandSet S\n button = X\nEnd\n");
    Write(QStringLiteral("de.csf"), german);
    const Outcome outcome = RunCli({"hotkeys", dir.filePath(modName), dir.filePath(table)});
    QVERIFY2(outcome.err.contains(error), qPrintable(outcome.err));
    QCOMPARE(outcome.out, QString());
    QCOMPARE(outcome.exitCode, 2);
}

// Both the command's own help and the general help must name the command's arguments.
void TestHotkeys::helpNamesTheCommand() {
    const Outcome outcome = RunCli({"help", "hotkeys"});
    QVERIFY(outcome.out.startsWith("Usage: verbatel-cli hotkeys MOD TABLE [--suggest]\n"));
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY(RunCli({"help"}).out.contains("hotkeys MOD TABLE [--suggest]"));
}

QTEST_GUILESS_MAIN(TestHotkeys)
#include "tst_cHotkeys.moc"
