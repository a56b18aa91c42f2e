// The reader of a mod's command buttons and sets, and the hotkeys a table
// gives them.
#include "Builders.h"
#include "Tables.h"
#include "mCSF.h"
#include "mCommandSets.h"
#include "mHotkeys.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <random>

namespace {

// "BUTTON=LABEL" of each button, joined by " ".
QString Buttons(const TModData& mod, const QList<THotkeyButton>& buttons) {
    // Each entry's button field is an index into mod.buttons, so the name comes from the mod while
    // the label is the one the hotkey entry itself carries.
    QStringList shown;
    for (const THotkeyButton& button : buttons)
        shown.append(QString::fromLatin1(mod.buttons[button.button].name + '=' + button.label));
    return shown.join(QLatin1Char(' '));
}

// "SET KEY BUTTON=LABEL..." of every conflict, one a line.
QStringList Conflicts(const TModData& mod, const TCSF& table) {
    QStringList lines;
    // OfMod yields one entry per set, and set.set indexes mod.sets, so the lines come grouped by
    // set in the order OfMod returns them; within a set they keep the order of its conflicts.
    for (const TSetHotkeys& set : mHotkeys::OfMod(mod, table)) {
        for (const THotkeyConflict& conflict : set.conflicts)
            lines.append(QStringLiteral("%1 %2 %3")
                             .arg(QString::fromLatin1(mod.sets[set.set].name))
                             .arg(QChar(conflict.key))
                             .arg(Buttons(mod, conflict.buttons)));
    }
    return lines;
}

// Buttons are read before sets so the set lines find the button names they refer to; the file
// names given here only label the error messages.
TModData Read(const QByteArray& buttons, const QByteArray& sets) {
    TModData mod;
    mCommandSets::ReadText(buttons, QStringLiteral("CommandButton.ini"), mod);
    mCommandSets::ReadText(sets, QStringLiteral("CommandSet.ini"), mod);
    return mod;
}

QByteArray Button(const QByteArray& name, const QByteArray& label,
                  const QByteArray& more = QByteArray()) {
    return "CommandButton " + name + "\n  Command = STOP\n  TextLabel = " + label + "\n" + more +
           "End\n";
}

} // namespace

// Each slot reads a small text or folder built on the spot and checks either what the reader keeps
// or the message of the EModDataError it raises.
class TestCommandSets : public QObject {
    Q_OBJECT

private slots:
    void readsBlocksAsTheGameDoes();
    void refusesWhatTheGameRefuses_data();
    void refusesWhatTheGameRefuses();
    void hostileTextsFailCleanly_data();
    void hostileTextsFailCleanly();
    void conflicts_data();
    void conflicts();
    void missingLabelAndUnusableKeyAreTold();
    void globalCommandsTakeAKeyOnlyOnItsRelease_data();
    void globalCommandsTakeAKeyOnlyOnItsRelease();
    void suggestsFreeLetters();
    void defaultsFileIsMergedFieldByField();
    void looseFileBeatsArchive();
    void readsFromArchiveAlone();
    void findsTheIniFolderBelowTheModFolder();
    void refusesMissingModData();
    void setsByLabelNameEveryUser();
    void randomSetsAgainstASimpleReference();
};

// The texts mix a comment line, a trailing comment, CRLF, a tab, a field without "=", lower and
// upper case "End" and two options split by spaces; all of these are accepted.
void TestCommandSets::readsBlocksAsTheGameDoes() {
    const TModData mod =
        Read("; buttons\n"
             "CommandButton Command_A ; a comment\r\n"
             "\tCommand=STOP\n"
             "  TextLabel   CONTROLBAR:A\n"
             "  Options = script_only  OK_FOR_MULTI_SELECT\n"
             "end\n"
             "CommandButton Command_B\n TextLabel = CONTROLBAR:B\nEND\n",
             "CommandSet Set1\n  1 = Command_A\n  3 Command_B\n  1 = Command_B\nEnd\n");
    QCOMPARE(mod.buttons.size(), 2);
    QCOMPARE(mod.buttons[0].textLabel, QByteArray("CONTROLBAR:A"));
    QVERIFY(mod.buttons[0].IsScriptOnly());
    // The line is the block header's own, counted from 1, so the leading comment line makes it 2.
    QCOMPARE(mod.buttons[0].line, 2);
    QCOMPARE(mod.sets.size(), 1);
    // The same slot given twice: the later line wins.
    QCOMPARE(mod.sets[0].buttonAt[0], 1);
    QCOMPARE(mod.sets[0].buttonAt[2], 1);
    // A slot no line names holds -1.
    QCOMPARE(mod.sets[0].buttonAt[1], -1);
}

void TestCommandSets::refusesWhatTheGameRefuses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    const QByteArray ok = Button("Command_A", "CONTROLBAR:A");
    QTest::newRow("block name in lower case")
        << QByteArray("\n\ncommandset X\nEnd\n") << QStringLiteral("t.ini:3: unknown block");
    QTest::newRow("slash comment")
        << QByteArray("// buttons\n") << QStringLiteral("t.ini:1: unknown block \"//\"");
    QTest::newRow("field name in lower case")
        << QByteArray("CommandButton A\n textlabel = X\nEnd\n")
        << QStringLiteral("t.ini:2: unknown field \"textlabel\"");
    QTest::newRow("no End") << ok + "CommandButton B\n TextLabel = X\n"
                            << QStringLiteral("t.ini:5: CommandButton has no \"End\"");
    QTest::newRow("no name") << QByteArray("CommandSet\nEnd\n")
                             << QStringLiteral("t.ini:1: CommandSet without a name");
    QTest::newRow("no value") << QByteArray("CommandButton A\n TextLabel =\nEnd\n")
                              << QStringLiteral("t.ini:2: \"TextLabel\" without a value");
    QTest::newRow("unknown button") << ok + "CommandSet S\n 1 = Command_A\n 2 = Command_Z\nEnd\n"
                                    << QStringLiteral("t.ini:7: slot 2 names the button");
    // Slot names are matched as exact text for 1 to 18, so both 19 and the zero-padded 01 fall
    // through to "unknown field".
    QTest::newRow("slot 19") << ok + "CommandSet S\n 19 = Command_A\nEnd\n"
                             << QStringLiteral("t.ini:6: unknown field \"19\"");
    QTest::newRow("slot 01") << ok + "CommandSet S\n 01 = Command_A\nEnd\n"
                             << QStringLiteral("t.ini:6: unknown field \"01\"");
    // One Options line may not combine plain values with "+" ones.
    QTest::newRow("options mixed")
        << QByteArray("CommandButton A\n Options = SCRIPT_ONLY +STOP\nEnd\n")
        << QStringLiteral("t.ini:2: \"Options\" mixes");
    QTest::newRow("CommandMap field in lower case")
        << QByteArray("CommandMap STOP\n key = KEY_S\nEnd\n")
        << QStringLiteral("t.ini:2: unknown field \"key\" of a CommandMap");
    QTest::newRow("line too long")
        << QByteArray("CommandButton A\n TextLabel = ") + QByteArray(1020, 'x') + "\nEnd\n"
        << QStringLiteral("t.ini:2: the line is longer than the game reads (1027");
}

// Only the start of the message is compared, so the rows can leave off the quoted detail; QVERIFY2
// prints the real message when the start differs.
void TestCommandSets::refusesWhatTheGameRefuses() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    TModData mod;
    try {
        mCommandSets::ReadText(text, QStringLiteral("t.ini"), mod);
        QFAIL("read without error");
    } catch (const EModDataError& error) {
        QVERIFY2(error.Message().startsWith(message), qPrintable(error.Message()));
    }
}

// None of these rows has an expected message: the test only asks that the reader either finishes
// or throws its own error.
void TestCommandSets::hostileTextsFailCleanly_data() {
    QTest::addColumn<QByteArray>("text");
    // The explicit length keeps the embedded NUL bytes, which the plain char-pointer constructor
    // would stop at; the same holds for the next row's 22 bytes.
    QTest::newRow("bytes") << QByteArray("\xff\xfe\x00\x01=;=\n\r\r\x1a", 11);
    QTest::newRow("nul in a name") << QByteArray("CommandButton A\0B\nEnd\n", 22);
    QTest::newRow("only End") << QByteArray("End\n");
    QTest::newRow("long comment is fine")
        << QByteArray("CommandButton A ;") + QByteArray(5000, ';') + "\nEnd\n";
    // Ten thousand blocks all named A, so the reader also meets one name given many times.
    QTest::newRow("many blocks") << QByteArray("CommandButton A\nEnd\n").repeated(10000);
    // A block name with neither a line end nor an "End".
    QTest::newRow("no line end") << QByteArray("CommandSet");
}

// Any text reads or raises the reader's own error, nothing else.
void TestCommandSets::hostileTextsFailCleanly() {
    QFETCH(QByteArray, text);
    TModData mod;
    try {
        // Any other exception escapes the test function, and QtTest reports it as a failure.
        mCommandSets::ReadText(text, QStringLiteral("t.ini"), mod);
    } catch (const EModDataError& error) {
        // The prefix is the file name passed to ReadText followed by the line separator.
        QVERIFY(error.Message().startsWith(QLatin1String("t.ini:")));
    }
}

void TestCommandSets::conflicts_data() {
    QTest::addColumn<QByteArray>("buttons");
    QTest::addColumn<QByteArray>("set");
    QTest::addColumn<QStringList>("expected");
    // "two" holds three buttons, B1 to B3, with the labels L:1 to L:3.
    const QByteArray two = Button("B1", "L:1") + Button("B2", "L:2") + Button("B3", "L:3");
    // B2 is named on the earlier text line but sits in slot 3, and the expected line lists B1
    // (slot 1) first, so the order follows the slot.
    QTest::newRow("later slot loses") << two << QByteArray("CommandSet S\n 3 = B2\n 1 = B1\nEnd\n")
                                      << QStringList{QStringLiteral("S a B1=L:1 B2=L:2")};
    // With B1 script-only, B2 is the only button left on "a", so no conflict is listed.
    QTest::newRow("script-only takes no key")
        << Button("B1", "L:1", " Options = SCRIPT_ONLY\n") + Button("B2", "L:2")
        << QByteArray("CommandSet S\n 1 = B1\n 3 = B2\nEnd\n") << QStringList();
    QTest::newRow("hidden for a science still takes its key")
        << Button("B1", "L:1", " Options = NEED_SPECIAL_POWER_SCIENCE\n") + Button("B2", "L:2")
        << QByteArray("CommandSet S\n 1 = B1\n 3 = B2\nEnd\n")
        << QStringList{QStringLiteral("S a B1=L:1 B2=L:2")};
    // Exit sits in slot 9 and Evac in slot 2, yet Exit comes first because its command is
    // EXIT_CONTAINER.
    QTest::newRow("transport exit first")
        << Button("Evac", "L:Evacuate") +
               "CommandButton Exit\n Command = EXIT_CONTAINER\n TextLabel = L:Exit\nEnd\n"
        << QByteArray("CommandSet T\n 2 = Evac\n 9 = Exit\nEnd\n")
        << QStringList{QStringLiteral("T e Exit=L:Exit Evac=L:Evacuate")};
    // Going by the row name, the Cyrillic letter after "&" in L:Cyr is taken as the key "a", the
    // same as "&Attack".
    QTest::newRow("cyrillic es binds A") << Button("B1", "L:1") + Button("B4", "L:Cyr")
                                         << QByteArray("CommandSet S\n 1 = B1\n 2 = B4\nEnd\n")
                                         << QStringList{QStringLiteral("S a B1=L:1 B4=L:Cyr")};
    // Keys: B1 a, B6 d, B2 a, B7 d, B5 a; "&arm" and "&Attack" meet because keys ignore case,
    // giving one "a" line of three buttons and one "d" line of two.
    QTest::newRow("three on one key, two keys")
        << two + Button("B5", "L:Arm") + Button("B6", "L:Def") + Button("B7", "L:Def2")
        << QByteArray("CommandSet S\n 1 = B1\n 2 = B6\n 3 = B2\n 4 = B7\n 5 = B5\nEnd\n")
        << QStringList{QStringLiteral("S a B1=L:1 B2=L:2 B5=L:Arm"),
                       QStringLiteral("S d B6=L:Def B7=L:Def2")};
    // The "&" needs not start the text: a label ending in "(&T)" still gives the key "t".
    QTest::newRow("(&T) form") << Button("K1", "L:Kor1") + Button("K2", "L:Kor2")
                               << QByteArray("CommandSet S\n 1 = K1\n 2 = K2\nEnd\n")
                               << QStringList{QStringLiteral("S t K1=L:Kor1 K2=L:Kor2")};
    // B1 and B2 share "a" but lie in different sets, so nothing is listed.
    QTest::newRow("sets are apart")
        << two << QByteArray("CommandSet S\n 1 = B1\nEnd\nCommandSet U\n 1 = B2\nEnd\n")
        << QStringList();
}

void TestCommandSets::conflicts() {
    QFETCH(QByteArray, buttons);
    QFETCH(QByteArray, set);
    QFETCH(QStringList, expected);
    // L:2's text has spaces around it, yet its key is still "a", the letter after "&".
    const TCSF table = TableOf(0, {{"L:1", QStringLiteral("&Attack")},
                                   {"L:2", QStringLiteral("  &Armor ")},
                                   {"L:3", QStringLiteral("&Build")},
                                   {"L:Arm", QStringLiteral("&arm")},
                                   {"L:Def", QStringLiteral("&Defend")},
                                   {"L:Def2", QStringLiteral("&defuse")},
                                   {"L:Evacuate", QStringLiteral("&Evacuate")},
                                   {"L:Exit", QStringLiteral("&Exit")},
                                   {"L:Cyr", QStringLiteral("&\u0441\u0442\u043e\u043f")},
                                   {"L:Kor1", QStringLiteral("\uac74\uc124(&T)")},
                                   {"L:Kor2", QStringLiteral("\uacf5\uaca9(&T)")}});
    const TModData mod = Read(buttons, set);
    QCOMPARE(Conflicts(mod, table), expected);
}

// B1's label is not in the table, B3's label is not in the table but contains "&", B2's key is a
// letter outside plain ASCII, and B4 is an ordinary label.
void TestCommandSets::missingLabelAndUnusableKeyAreTold() {
    const TModData mod = Read(Button("B1", "L:Gone") + Button("B2", "L:Umlaut") +
                                  Button("B3", "CONTROLBAR:A&B") + Button("B4", "L:Bau"),
                              "CommandSet S\n 1 = B1\n 2 = B2\n 3 = B3\n 4 = B4\nEnd\n");
    const TCSF table = TableOf(
        0, {{"L:Umlaut", QStringLiteral("&\u00c4rger")}, {"L:Bau", QStringLiteral("&Bauen")}});
    const TSetHotkeys keys = mHotkeys::OfSet(mod, 0, table);
    QCOMPARE(Buttons(mod, keys.missing), QStringLiteral("B1=L:Gone B3=CONTROLBAR:A&B"));
    // "L:Gone" has no "&", so the missing button has no key.
    QVERIFY(!keys.missing[0].key);
    QCOMPARE(keys.missing[1].text, QStringLiteral("MISSING: 'CONTROLBAR:A&B'"));
    QCOMPARE(Buttons(mod, keys.unusable), QStringLiteral("B2=L:Umlaut"));
    // The key is kept as one byte, here 0xC4 for the "Ä" of "&Ärger", and reported as unusable
    // rather than used.
    QCOMPARE(*keys.unusable[0].key, uchar(0xC4));
    // The missing label's name gives its key: it takes "b" before "&Bauen".
    QCOMPARE(keys.conflicts.size(), 1);
    // B3's label name gives "b" from "A&B", which meets "b" from "&Bauen".
    QCOMPARE(Buttons(mod, keys.conflicts[0].buttons), QStringLiteral("B3=CONTROLBAR:A&B B4=L:Bau"));
}

void TestCommandSets::globalCommandsTakeAKeyOnlyOnItsRelease_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("takenFrom");
    // Every row shares this start: the command SELECT_ALL bound to KEY_A; the rows differ in when
    // and where it fires.
    const QByteArray head = "CommandMap SELECT_ALL\n  Key = KEY_A\n";
    // The expected "free: TCK" comes from "&Attack": a is taken, the doubled t counts once, and t,
    // c, k remain, in upper case.
    QTest::newRow("release, no modifier, in the game")
        << head + "  Transition = UP\n  Modifiers = NONE\n  UseableIn = GAME SHELL\nEnd\n"
        << QStringLiteral("SELECT_ALL B1=L:1 free: TCK");
    // Modifiers is left out here and the row still clashes, as it does with NONE.
    QTest::newRow("values in any letter case")
        << head + "  Transition = up\n  UseableIn = game\nEnd\n"
        << QStringLiteral("SELECT_ALL B1=L:1 free: TCK");
    QTest::newRow("on the press: both happen")
        << head + "  Transition = DOWN\n  UseableIn = GAME\nEnd\n"
        << QString();
    QTest::newRow("with Ctrl") << head + "  Transition = UP\n  Modifiers = CTRL\n  UseableIn = "
                                         "GAME\nEnd\n"
                               << QString();
    QTest::newRow("shell only") << head + "  Transition = UP\n  UseableIn = SHELL\nEnd\n"
                                << QString();
    QTest::newRow("another key") << QByteArray("CommandMap STOP\n  Key = KEY_S\n  Transition = "
                                               "UP\n  UseableIn = GAME\nEnd\n")
                                 << QString();
    // A later block of the same command changes the earlier one.
    QTest::newRow("redefined") << head + "  Transition = UP\n  UseableIn = GAME\nEnd\n"
                                         "CommandMap select_all\n  Key = KEY_NONE\nEnd\n"
                               << QString();
}

void TestCommandSets::globalCommandsTakeAKeyOnlyOnItsRelease() {
    QFETCH(QByteArray, command);
    QFETCH(QString, takenFrom);
    TModData mod =
        Read(Button("B1", "L:1") + Button("B2", "L:2"), "CommandSet S\n 1 = B1\n 2 = B2\nEnd\n");
    // The CommandMap text is read into the same mod after the buttons and sets, adding to what
    // they left.
    mCommandSets::ReadText(command, QStringLiteral("CommandMap.ini"), mod);
    const TCSF table =
        TableOf(0, {{"L:1", QStringLiteral("&Attack")}, {"L:2", QStringLiteral("&Build")}});
    const TSetHotkeys keys = mHotkeys::OfSet(mod, 0, table);
    QStringList taken;
    // globalKey indexes mod.globalKeys and each clash holds one button with the letters still free
    // for it.
    for (const TGlobalClash& clash : keys.globals)
        taken.append(QString::fromLatin1(mod.globalKeys[clash.globalKey].name) + ' ' +
                     Buttons(mod, {clash.button}) + " free: " + clash.free);
    QCOMPARE(taken.join('\n'), takenFrom);
}

// B3 is in slot 2 and B2 in slot 3, so B2's label is the later one.
void TestCommandSets::suggestsFreeLetters() {
    const TModData mod = Read(Button("B1", "L:1") + Button("B2", "L:2") + Button("B3", "L:3"),
                              "CommandSet S\n 1 = B1\n 2 = B3\n 3 = B2\nEnd\n");
    const TCSF table = TableOf(0, {{"L:1", QStringLiteral("&Attack")},
                                   {"L:2", QStringLiteral("&R\u00fcst 2a")},
                                   {"L:3", QStringLiteral("&Stop")}});
    const TSetHotkeys keys = mHotkeys::OfSet(mod, 0, table);
    QCOMPARE(keys.conflicts.size(), 0);
    // Only L:2 changes: "&Abrüsten 2" now starts with "a" like "&Attack".
    const TCSF clash = TableOf(0, {{"L:1", QStringLiteral("&Attack")},
                                   {"L:2", QStringLiteral("&Abr\u00fcsten 2")},
                                   {"L:3", QStringLiteral("&Stop")}});
    const TSetHotkeys clashing = mHotkeys::OfSet(mod, 0, clash);
    // The free letters are taken from the later button's text in its own order, in upper case,
    // skipping the space; "Attack" adds no C or K, so only that text is used.
    QCOMPARE(clashing.conflicts.size(), 1);
    // A and S are taken, ü is no key: B R T E N 2 are free.
    QCOMPARE(clashing.conflicts[0].free, QStringLiteral("BRTEN2"));
}

// The default file gives B1 a label and SCRIPT_ONLY; the mod file redefines B1 with Options alone.
void TestCommandSets::defaultsFileIsMergedFieldByField() {
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Data/INI/Default"));
    WriteFixture(dir, QStringLiteral("Data/INI/Default/CommandButton.ini"),
                 Button("B1", "L:1", " Options = SCRIPT_ONLY\n") + Button("B2", "L:2"));
    WriteFixture(dir, QStringLiteral("Data/INI/CommandButton.ini"),
                 "CommandButton B1\n Options = NONE\nEnd\n");
    WriteFixture(dir, QStringLiteral("Data/INI/CommandSet.ini"),
                 "CommandSet S\n 1 = B1\n 2 = B2\nEnd\n");
    const TModData mod = mCommandSets::Load(dir.path());
    // The label survives from the default file while Options is replaced, which is what merging
    // field by field means here.
    QCOMPARE(mod.buttons[0].textLabel, QByteArray("L:1"));
    QVERIFY(!mod.buttons[0].IsScriptOnly());
    const TCSF table =
        TableOf(0, {{"L:1", QStringLiteral("&Attack")}, {"L:2", QStringLiteral("&Armor")}});
    // With SCRIPT_ONLY gone, B1 takes "a" again and meets "&Armor".
    QCOMPARE(Conflicts(mod, table), QStringList{QStringLiteral("S a B1=L:1 B2=L:2")});
}

void TestCommandSets::looseFileBeatsArchive() {
    QTemporaryDir dir;
    const QByteArray buttons = Button("B1", "L:1") + Button("B2", "L:2");
    // A.big's button entry is stored upper case with backslashes; B.big's set entry uses forward
    // slashes.
    WriteFixture(dir, QStringLiteral("A.big"),
                 BigBuilder()
                     .Add("DATA\\INI\\COMMANDBUTTON.INI", buttons)
                     .Add("Data\\INI\\CommandSet.ini", "CommandSet FromA\n 1 = B1\nEnd\n")
                     .Bytes());
    WriteFixture(
        dir, QStringLiteral("B.big"),
        BigBuilder().Add("Data/INI/CommandSet.ini", "CommandSet FromB\n 1 = B1\nEnd\n").Bytes());
    // The first archive keeps the entry.
    QCOMPARE(mCommandSets::Load(dir.path()).sets[0].name, QByteArray("FromA"));
    // The loose file uses lower-case folder and file names and still replaces the archive entry.
    QDir(dir.path()).mkpath(QStringLiteral("data/ini"));
    WriteFixture(dir, QStringLiteral("data/ini/commandset.ini"),
                 "CommandSet Loose\n 1 = B2\nEnd\n");
    const TModData mod = mCommandSets::Load(dir.path());
    // Only one set is left: the loose file stands for the whole CommandSet.ini, not as an
    // addition.
    QCOMPARE(mod.sets.size(), 1);
    QCOMPARE(mod.sets[0].name, QByteArray("Loose"));
    QCOMPARE(mod.buttons.size(), 2); // the buttons still come from the archive
    QVERIFY(mod.sets[0].file.endsWith(QLatin1String("commandset.ini")));
    // An entry read from an archive is named as the archive path, a colon, then the entry name as
    // stored.
    QVERIFY(mod.buttons[0].file.endsWith(QLatin1String("A.big:DATA\\INI\\COMMANDBUTTON.INI")));
}

// Load is given the archive file itself rather than a folder.
void TestCommandSets::readsFromArchiveAlone() {
    QTemporaryDir dir;
    const QString big =
        WriteFixture(dir, QStringLiteral("mod.big"),
                     BigBuilder()
                         .Add("Data\\INI\\CommandButton.ini", Button("B1", "L:1"))
                         .Add("Data\\INI\\CommandSet.ini", "CommandSet S\n 1 = B1\n 2 = B9\nEnd\n")
                         .Bytes());
    try {
        mCommandSets::Load(big);
        QFAIL("read without error");
    } catch (const EModDataError& error) {
        QCOMPARE(error.Message().section(QLatin1Char(':'), -3, -2),
                 QStringLiteral("Data\\INI\\CommandSet.ini:3"));
    }
}

void TestCommandSets::findsTheIniFolderBelowTheModFolder() {
    // The same two files are put at the top, under INI/ and under Data/INI/, and each layout must
    // load.
    for (const QString& below : {QString(), QStringLiteral("INI/"), QStringLiteral("Data/INI/")}) {
        QTemporaryDir dir;
        // mkpath(".") makes the empty case succeed without a subfolder.
        QDir(dir.path()).mkpath(below.isEmpty() ? QStringLiteral(".") : below);
        WriteFixture(dir, below + QStringLiteral("CommandButton.ini"), Button("B1", "L:1"));
        const QString sets = WriteFixture(dir, below + QStringLiteral("CommandSet.ini"),
                                          "CommandSet S\n 1 = B1\nEnd\n");
        QCOMPARE(mCommandSets::Load(dir.path()).sets.size(), 1);
        QCOMPARE(mCommandSets::Load(sets).sets.size(), 1); // a file stands for its folder
    }
}

void TestCommandSets::refusesMissingModData() {
    QTemporaryDir dir;
    // A path that does not exist, an empty folder and a .big holding plain text must each throw.
    for (const QString& path : {dir.filePath(QStringLiteral("none")), dir.path(),
                                WriteFixture(dir, QStringLiteral("x.big"), "not an archive")}) {
        QVERIFY_THROWS_EXCEPTION(EModDataError, mCommandSets::Load(path));
    }
}

// "L:One" and "l:one" are one label here, and the script-only B3 is left out.
void TestCommandSets::setsByLabelNameEveryUser() {
    const TModData mod = Read(Button("B1", "L:One") + Button("B2", "l:one") +
                                  Button("B3", "L:3", " Options = SCRIPT_ONLY\n"),
                              "CommandSet S\n 1 = B1\n 2 = B2\n 3 = B3\nEnd\n"
                              "CommandSet U\n 1 = B2\nEnd\n");
    const QHash<QByteArray, QList<int>> users = mHotkeys::SetsByLabel(mod);
    // S holds B1 and B2 and U holds B2, so the label is used by sets 0 and 1, with S listed once.
    QCOMPARE(users.value("l:one"), (QList<int>{0, 1}));
    QVERIFY(!users.contains("l:3"));
}

// Random sets against the rule said plainly: the first button with a key
// keeps it, every later one with the same key is in its conflict.
void TestCommandSets::randomSetsAgainstASimpleReference() {
    // The fixed seed makes every run draw the same sets.
    std::mt19937 random(7);
    QByteArray buttons;
    QList<QPair<QByteArray, QString>> entries;
    const QString letters = QStringLiteral("abcAB&");
    // B4 and B9 are script-only, and B6 gets no table entry, so its label is missing and it takes
    // no key.
    for (int b = 0; b < 12; ++b) {
        const QByteArray label = "L:" + QByteArray::number(b);
        buttons += Button("B" + QByteArray::number(b), label,
                          b % 5 == 4 ? " Options = SCRIPT_ONLY\n" : "");
        // Each text is "x&" plus one of a, b, c, A, B or "&"; upper and lower case fall on one
        // key, and "&" itself is a key too.
        if (b % 7 != 6)
            entries.append({label, QStringLiteral("x&") + letters[int(random() % 6)]});
    }
    const TCSF table = TableOf(0, entries);
    for (int round = 0; round < 200; ++round) {
        QByteArray set = "CommandSet S\n";
        for (int slot = 1; slot <= 18; ++slot) {
            // About two slots in three get a button, and a button may fill several slots.
            if (random() % 3)
                set += ' ' + QByteArray::number(slot) + " = B" + QByteArray::number(random() % 12) +
                       '\n';
        }
        const TModData mod = Read(buttons, set + "End\n");
        QHash<uchar, QStringList> byKey;
        QList<uchar> order;
        for (int slot = 1; slot <= 18; ++slot) {
            // The reference reads the slots back in slot order, where -1 marks an empty slot.
            const int b = mod.sets[0].buttonAt[size_t(slot - 1)];
            // The same buttons the reader must skip: empty slots, script-only ones and the one
            // without a table entry.
            if (b < 0 || b % 5 == 4 || b % 7 == 6)
                continue;
            // Index 2 is the letter after "x&", lower-cased as the reader does.
            const uchar key = uchar(
                table.Value(table.FindLabel(mod.buttons[b].textLabel))[2].toLower().unicode());
            // order keeps each key where it first appears, so the expected lines follow the first
            // button of each key.
            if (!byKey.contains(key))
                order.append(key);
            byKey[key].append(
                QString::fromLatin1(mod.buttons[b].name + '=' + mod.buttons[b].textLabel));
        }
        QStringList expected;
        for (const uchar key : order) {
            // A key held by one button alone is no conflict.
            if (byKey[key].size() > 1)
                expected.append(
                    QStringLiteral("S %1 %2").arg(QChar(key)).arg(byKey[key].join(' ')));
        }
        QStringList got = Conflicts(mod, table);
        // Conflicts come in the order their second button registers.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
    }
}

// The tests need no application object, so the appless main runs them.
QTEST_APPLESS_MAIN(TestCommandSets)
#include "tst_mCommandSets.moc"
