#include "Builders.h"
#include "mCSF.h"
#include "mGlobal.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

Q_DECLARE_METATYPE(QList<quint16>)

namespace {

// Loads the bytes from memory; -1 when the reader raised an input/output error.
int Load(TCSF& table, const QByteArray& bytes, qint64 offset = 0) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        return table.LoadFromDevice(buffer, offset) ? 1 : 0;
    } catch (const EInOutError&) {
        return -1;
    }
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// FindLabel as a plain scan, the meaning the index must keep.
int ScanForLabel(const TCSF& table, const QByteArray& name) {
    for (int i = 1; i <= table.LabelCount(); ++i) {
        if (mGlobal::LowerCaseASCII(table.GetName(i)) == mGlobal::LowerCaseASCII(name))
            return i;
    }
    return 0;
}

} // namespace

class TestCSF : public QObject {
    Q_OBJECT

private slots:
    void decodesValueUnits_data();
    void decodesValueUnits();
    void roundTripsByteForByte_data();
    void roundTripsByteForByte();
    void keepsFieldsAsRead();
    void readsAtOffset();
    void refusesMalformedTables_data();
    void refusesMalformedTables();
    void truncatedTableNeverLoads();
    void loadsFilesFromDisk();
    void findLabelFoldsOnlyASCII();
    void findLabelKeepsTableOrderThroughEdits();
    void convertsLineBreaks();
    void valueEditsDecideTheStringRecord_data();
    void valueEditsDecideTheStringRecord();
    void addAndDeleteKeepOrderAndCounts();
    void newTableSavesExpectedSize();
    void failedSaveLeavesOldFile();
    void saveIntoMissingFolderReportsPath();
};

void TestCSF::decodesValueUnits_data() {
    QTest::addColumn<QList<quint16>>("units");
    QTest::addColumn<QString>("value");
    QTest::newRow("capital A") << QList<quint16>{0xFFBE} << QStringLiteral("A");
    QTest::newRow("whole unit counts") << QList<quint16>{0x00BE} << QString(QChar(0xFF41));
    QTest::newRow("Korean") << QList<quint16>{quint16(~0xD55C), quint16(~0xAE00)}
                            << QString::fromUtf8("한글");
    QTest::newRow("Cyrillic") << QList<quint16>{quint16(~0x0414), quint16(~0x0430)}
                              << QString::fromUtf8("Да");
    QTest::newRow("surrogate pair")
        << QList<quint16>{quint16(~0xD83D), quint16(~0xDE00)} << QString::fromUtf8("😀");
    QTest::newRow("ends at character 0")
        << QList<quint16>{0xFFBE, 0xFFFF, 0xFFBD} << QStringLiteral("A");
}

void TestCSF::decodesValueUnits() {
    QFETCH(QList<quint16>, units);
    QFETCH(QString, value);
    TCSF table;
    QCOMPARE(Load(table, CsfBuilder().Header(1, 1).Label("L").Units(units).bytes), 1);
    QCOMPARE(table.GetValue(1), value);
    QCOMPARE(TCSF::EncodeValue(QStringLiteral("A")), QByteArray("\xBE\xFF", 2));
}

void TestCSF::roundTripsByteForByte_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QString korean = QString::fromUtf8("안녕하세요\n세계");
    QTest::newRow("empty table") << CsfBuilder().Header(0, 0).bytes;
    QTest::newRow("Korean, Cyrillic, emoji") << CsfBuilder()
                                                    .Header(3, 3, 8)
                                                    .Entry("KO", korean)
                                                    .Entry("RU", QString::fromUtf8("Привет"))
                                                    .Entry("EMOJI", QString::fromUtf8("a😀b"))
                                                    .bytes;
    QTest::newRow("empty string with count 1") << CsfBuilder().Header(1, 1).Entry("E", "").bytes;
    QTest::newRow("WRTS extra") << CsfBuilder()
                                       .Header(1, 1)
                                       .Label("W")
                                       .String("value", CsfId::ExtraString)
                                       .Extra("speech\x01")
                                       .bytes;
    QTest::newRow("empty WRTS keeps its extra")
        << CsfBuilder().Header(1, 1).Label("W").String("", CsfId::ExtraString).Extra("sound").bytes;
    QTest::newRow("count 0 then count 2") << CsfBuilder()
                                                 .Header(3, 3)
                                                 .Label("NONE", 0)
                                                 .Label("TWO", 2)
                                                 .String("first")
                                                 .String("second", CsfId::ExtraString)
                                                 .Extra("x")
                                                 .Entry("AFTER", "after")
                                                 .bytes;
    QTest::newRow("names differing in case")
        << CsfBuilder().Header(2, 2).Entry("Abc", "1").Entry("aBC", "2").bytes;
    QTest::newRow("stuff after a terminating unit")
        << CsfBuilder().Header(1, 1).Label("T").Units({0xFFBE, 0xFFFF, 0x1234}).bytes;
    QTest::newRow("name with a zero byte")
        << CsfBuilder().Header(1, 1).Entry(QByteArray("AB\0CD", 5), "v").bytes;
    QTest::newRow("odd label id and header counts") << CsfBuilder()
                                                           .Header(1, 77, 3)
                                                           .Word(0x12345678)
                                                           .Word(1)
                                                           .Word(1)
                                                           .Raw("N")
                                                           .String("v")
                                                           .bytes;
    QTest::newRow("Latin-1 name") << CsfBuilder().Header(1, 1).Entry("caf\xE9", "v").bytes;
}

void TestCSF::roundTripsByteForByte() {
    QFETCH(QByteArray, bytes);
    TCSF table;
    QCOMPARE(Load(table, bytes), 1);
    QCOMPARE(table.ToBytes(), bytes);
}

void TestCSF::keepsFieldsAsRead() {
    TCSF table;
    const QByteArray bytes = CsfBuilder()
                                 .Header(4, 9, 2)
                                 .Label("NONE", 0)
                                 .Label("TWO", 2)
                                 .String("first")
                                 .String("second")
                                 .Label("W")
                                 .String("v", CsfId::ExtraString)
                                 .Extra("extra")
                                 .Label("T")
                                 .Units({0xFFBE, 0xFFFF, 0xFFBD})
                                 .bytes;
    QCOMPARE(Load(table, bytes), 1);
    QCOMPARE(table.LabelCount(), 4);
    QCOMPARE(table.StringCount(), 9);
    QCOMPARE(table.Language(), 2);
    QCOMPARE(table.GetValue(1), QString());
    QCOMPARE(table.GetValue(2), QStringLiteral("first"));
    QCOMPARE(table.Entry(2).stringCount, 2);
    QCOMPARE(table.Entry(3).extra, QByteArray("extra"));
    QCOMPARE(table.GetValue(4), QStringLiteral("A"));
    QCOMPARE(table.Entry(4).ValueLength(), 3u);
}

void TestCSF::readsAtOffset() {
    const QByteArray table = CsfBuilder().Header(2, 2, 2).Entry("A", "one").Entry("B", "two").bytes;
    TCSF alone;
    TCSF inside;
    QCOMPARE(Load(alone, table), 1);
    QCOMPARE(Load(inside, QByteArray(1000, 'x') + table, 1000), 1);
    QCOMPARE(inside.ToBytes(), alone.ToBytes());
    QCOMPARE(Load(inside, table, table.size() + 1), -1);
}

void TestCSF::refusesMalformedTables_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    QTest::newRow("wrong magic") << CsfBuilder().Header(0, 0, 0, 0x43534621).bytes << 0;
    QTest::newRow("text file") << QByteArray("This is just a text file, no table.") << 0;
    QTest::newRow("short header") << QByteArray(" FSC\3\0\0\0") << -1;
    QTest::newRow("negative label count") << CsfBuilder().Header(-1, 0).bytes << 0;
    QTest::newRow("huge label count")
        << CsfBuilder().Header(0x7FFFFFFF, 0).Entry("A", "b").bytes << 0;
    QTest::newRow("negative string count") << CsfBuilder().Header(1, 1).Label("A", -1).bytes << 0;
    QTest::newRow("huge string count")
        << CsfBuilder().Header(1, 1).Label("A", 0x7FFFFFFF).String("b").bytes << 0;
    QTest::newRow("huge name length")
        << CsfBuilder().Header(1, 1).Word(CsfId::Label).Word(0).Word(0xFFFFFFF0).Raw("abc").bytes
        << 0;
    QTest::newRow("name longer than the rest")
        << CsfBuilder().Header(1, 1).Word(CsfId::Label).Word(0).Word(13).Raw("abcdefghijkl").bytes
        << 0;
    QTest::newRow("huge value length")
        << CsfBuilder().Header(1, 1).Label("A").Word(CsfId::String).Word(0x80000000).bytes << 0;
    QTest::newRow("huge extra length") << CsfBuilder()
                                              .Header(1, 1)
                                              .Label("A")
                                              .String("b", CsfId::ExtraString)
                                              .Word(0xFFFFFFFF)
                                              .bytes
                                       << 0;
    QTest::newRow("ends inside a record")
        << CsfBuilder().Header(2, 2).Entry("A", "b").Word(CsfId::Label).Word(1).Raw("\1\0").bytes
        << -1;
}

void TestCSF::refusesMalformedTables() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    TCSF table;
    table.AddEntry("OLD", "old");
    QCOMPARE(Load(table, bytes), result);
    QCOMPARE(table.LabelCount(), 0);
    QCOMPARE(table.FindLabel("OLD"), 0);
}

void TestCSF::truncatedTableNeverLoads() {
    const QByteArray bytes = CsfBuilder()
                                 .Header(3, 3, 8)
                                 .Entry("A", QString::fromUtf8("한"))
                                 .Label("W")
                                 .String("w", CsfId::ExtraString)
                                 .Extra("ex")
                                 .Label("Z", 0)
                                 .bytes;
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        TCSF table;
        const int result = Load(table, bytes.left(size));
        QVERIFY2(result != 1, qPrintable(QStringLiteral("loaded at %1 bytes").arg(size)));
        QCOMPARE(table.LabelCount(), 0);
    }
}

void TestCSF::loadsFilesFromDisk() {
    QTemporaryDir dir;
    TCSF table;
    QVERIFY(!table.LoadFromFile(dir.filePath("missing.csf"), 0));
    QVERIFY(!table.LoadFromFile(dir.path(), 0));
    const QByteArray bytes = CsfBuilder().Header(1, 1).Entry("A", "b").bytes;
    const QString path = WriteFile(dir, "a.csf", QByteArray(7, '\0') + bytes);
    QVERIFY(table.LoadFromFile(path, 7));
    QCOMPARE(table.GetValue(1), QStringLiteral("b"));
    const QString empty = WriteFile(dir, "empty.csf", QByteArray());
    QVERIFY_THROWS_EXCEPTION(EInOutError, table.LoadFromFile(empty, 0));
}

void TestCSF::findLabelFoldsOnlyASCII() {
    TCSF table;
    table.NewTable(0);
    table.AddEntry("NEW:ITEM", "x");
    table.AddEntry("\xC9T\xC9", "y");
    table.AddEntry("new:item", "second of the same name");
    QCOMPARE(table.FindLabel("new:item"), 1);
    QCOMPARE(table.FindLabel("New:Item"), 1);
    QCOMPARE(table.FindLabel("\xC9t\xC9"), 2);
    QCOMPARE(table.FindLabel("\xE9t\xE9"), 0);
    QCOMPARE(table.FindLabel("NEW:ITE"), 0);
    table.ResetTable();
    QCOMPARE(table.FindLabel("new:item"), 0);
}

// The index must answer like a scan in table order after any mix of edits.
void TestCSF::findLabelKeepsTableOrderThroughEdits() {
    const QList<QByteArray> names = {"a", "A", "b", "B", "c", "ab", "Ab", ""};
    QRandomGenerator random(20261215);
    TCSF table;
    table.NewTable(0);
    for (int step = 0; step < 3000; ++step) {
        const QByteArray name = names[random.bounded(int(names.size()))];
        const int action = random.bounded(4);
        if (action == 0 || table.LabelCount() == 0) {
            table.AddEntry(name, QString::number(step));
        } else if (action == 1) {
            table.DeleteEntry(1 + random.bounded(table.LabelCount()));
        } else if (action == 2) {
            table.SetName(1 + random.bounded(table.LabelCount()), name);
        } else {
            const QList<QByteArray> doomed = {name, names[random.bounded(int(names.size()))]};
            TCSF oneByOne = table;
            for (const QByteArray& each : doomed) {
                if (const int k = ScanForLabel(oneByOne, each))
                    oneByOne.DeleteEntry(k);
            }
            table.DeleteLabels(doomed);
            QCOMPARE(table.ToBytes(), oneByOne.ToBytes());
        }
        for (const QByteArray& probe : names)
            QCOMPARE(table.FindLabel(probe), ScanForLabel(table, probe));
    }
}

void TestCSF::convertsLineBreaks() {
    TCSF table;
    table.NewTable(0);
    table.AddEntry("A", "a\nb");
    QCOMPARE(table.GetValue(1), QStringLiteral("a\r\nb"));
    table.SetValue(1, QStringLiteral("a\r\nb"));
    QCOMPARE(table.Entry(1).value, QStringLiteral("a\nb"));
    QCOMPARE(table.Entry(1).ValueLength(), 3u);
    table.SetValue(1, QStringLiteral("a\rb"));
    QCOMPARE(table.Entry(1).value, QStringLiteral("a\rb"));
}

void TestCSF::valueEditsDecideTheStringRecord_data() {
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("emptied value drops the record")
        << CsfBuilder().Header(1, 1).Entry("A", "x").bytes << QString()
        << CsfBuilder().Header(1, 1).Label("A", 0).bytes;
    QTest::newRow("value on a label without string")
        << CsfBuilder().Header(1, 0).Label("A", 0).bytes << QStringLiteral("new")
        << CsfBuilder().Header(1, 0).Entry("A", "new").bytes;
    QTest::newRow("WRTS keeps its extra")
        << CsfBuilder().Header(1, 1).Label("A").String("x", CsfId::ExtraString).Extra("e").bytes
        << QStringLiteral("y")
        << CsfBuilder().Header(1, 1).Label("A").String("y", CsfId::ExtraString).Extra("e").bytes;
    QTest::newRow("edit drops stuff after terminator")
        << CsfBuilder().Header(1, 1).Label("A").Units({0xFFBE, 0xFFFF, 0xFFBE}).bytes
        << QStringLiteral("B") << CsfBuilder().Header(1, 1).Entry("A", "B").bytes;
}

void TestCSF::valueEditsDecideTheStringRecord() {
    QFETCH(QByteArray, loaded);
    QFETCH(QString, newValue);
    QFETCH(QByteArray, saved);
    TCSF table;
    QCOMPARE(Load(table, loaded), 1);
    table.SetValue(1, newValue);
    QCOMPARE(table.ToBytes(), saved);
}

void TestCSF::addAndDeleteKeepOrderAndCounts() {
    TCSF table;
    QCOMPARE(Load(table,
                  CsfBuilder().Header(3, 3).Entry("1", "a").Entry("2", "b").Entry("3", "c").bytes),
             1);
    table.AddEntry("4", "d\ne");
    QCOMPARE(table.LabelCount(), 4);
    QCOMPARE(table.StringCount(), 4);
    QCOMPARE(table.GetName(4), QByteArray("4"));
    QCOMPARE(table.Entry(4).value, QStringLiteral("d\ne"));
    table.DeleteEntry(1);
    QCOMPARE(table.LabelCount(), 3);
    QCOMPARE(table.StringCount(), 3);
    QCOMPARE(table.GetName(1), QByteArray("2"));
    QCOMPARE(table.GetName(2), QByteArray("3"));
    QCOMPARE(table.FindLabel("4"), 3);
    QCOMPARE(table.FindLabel("1"), 0);
}

void TestCSF::newTableSavesExpectedSize() {
    TCSF table;
    table.NewTable(2);
    QCOMPARE(table.StringCount(), 0);
    table.AddEntry("NAME", "value");
    QCOMPARE(table.ToBytes(), CsfBuilder().Header(1, 1, 2).Entry("NAME", "value").bytes);
    QCOMPARE(table.ToBytes().size(), 24 + 4 + 4 + 4 + 4 + 4 + 4 + 2 * 5);
    table.SetValue(1, QString());
    QCOMPARE(table.ToBytes().size(), 24 + 4 + 4 + 4 + 4);
}

// A write that fails halfway (here: the file size limit) must leave the
// old file as it was and report the failure.
void TestCSF::failedSaveLeavesOldFile() {
    QTemporaryDir dir;
    const QByteArray old = CsfBuilder().Header(1, 1).Entry("OLD", "old").bytes;
    const QString path = WriteFile(dir, "table.csf", old);
    TCSF table;
    table.NewTable(0);
    table.AddEntry("BIG", QString(5000, QChar(u'x')));

    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    bool raised = false;
    try {
        table.SaveToFile(path);
    } catch (const EInOutError& error) {
        raised = !error.Message().isEmpty();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(ReadFile(path), old);
    QVERIFY(raised);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"table.csf"});
}

void TestCSF::saveIntoMissingFolderReportsPath() {
    QTemporaryDir dir;
    TCSF table;
    table.NewTable(0);
    try {
        table.SaveToFile(dir.filePath("no/such/folder/t.csf"));
        QFAIL("the save did not fail");
    } catch (const EInOutError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Path not found"));
    }
}

QTEST_GUILESS_MAIN(TestCSF)
#include "tst_mCSF.moc"
