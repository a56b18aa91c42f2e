/*
 * Checks TCSF, the model of a CSF string table: loading from memory, files, memory-mapped files
 * and archive entries; byte-for-byte saving; edits; undo by taking entries out and putting them
 * back; and its lookup index by ASCII-folded name. Much of it compares the table with plain
 * references. ScanForLabel and its kin scan in table order, Serialize writes a list of whole
 * entries field by field, and SetReferenceValue applies SetValue's rules to one entry. Load
 * answers 1, 0 or -1, so a refusal and an input/output error can be told apart. Random tests use
 * fixed seeds, so failures repeat.
 */
#include "Builders.h"
#include "SystemLimits.h"
#include "mCSF.h"
#include "mGlobal.h"
#include "mLanguages.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <functional>

// Lets QList<quint16> serve as a QTest data column, as decodesValueUnits_data uses it.
Q_DECLARE_METATYPE(QList<quint16>)

namespace {

// Loads the bytes from memory; -1 when the reader raised an input/output error.
int Load(TCSF& table, const QByteArray& bytes, qint64 offset = 0) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        // The offset says where in the buffer the table starts; true means it loaded, false that
        // it was refused.
        return table.LoadFromDevice(buffer, offset) ? 1 : 0;
    } catch (const EInOutError&) {
        return -1;
    }
}

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write would leave the test comparing against the wrong bytes, so it stops the run.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, which differs from any non-empty expectation.
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// FindLabel as a plain scan, the meaning the index must keep.
int ScanForLabel(const TCSF& table, const QByteArray& name) {
    for (int i = 1; i <= table.LabelCount(); ++i) {
        // Both sides fold only ASCII letters with LowerCaseASCII, so the first entry in table
        // order with the same folded name is returned, and 0 when there is none.
        if (mGlobal::LowerCaseASCII(table.GetName(i)) == mGlobal::LowerCaseASCII(name))
            return i;
    }
    return 0;
}

// For each entry of names, the first entry of table that carries its name.
std::vector<int> ScanForEach(const TCSF& table, const TCSF& names) {
    std::vector<int> found;
    // found follows the order of names: found[k] answers entry k + 1 of names.
    for (int i = 1; i <= names.LabelCount(); ++i)
        found.push_back(ScanForLabel(table, names.GetName(i)));
    return found;
}

// The entries whose name another entry carries too.
std::vector<int> ScanForShared(const TCSF& table) {
    // Every ordered pair is compared, n² comparisons in all; the break lists each position once,
    // in ascending order.
    std::vector<int> shared;
    for (int i = 1; i <= table.LabelCount(); ++i)
        for (int j = 1; j <= table.LabelCount(); ++j)
            if (j != i && mGlobal::LowerCaseASCII(table.GetName(i)) ==
                              mGlobal::LowerCaseASCII(table.GetName(j))) {
                shared.push_back(i);
                break;
            }
    return shared;
}

// The bytes a table of these whole entries is written as, field by field.
QByteArray Serialize(const TCSF& header, const QList<t_csf_stringheader>& entries) {
    CsfBuilder out;
    // Six header words, 24 bytes. The label count is the list's size, but the string count,
    // reserved word and language are the table's own, since edits move the string count apart from
    // the entries.
    out.Word(header.magic).Word(header.version).Word(quint32(entries.size()));
    out.Word(quint32(header.stringCount)).Word(header.reserved).Word(quint32(header.language));
    for (const t_csf_stringheader& entry : entries) {
        out.Word(entry.labelId).Word(quint32(entry.stringCount));
        // The name is written with any bytes kept after it; an entry whose string count is below 1
        // ends with its name.
        out.Word(entry.NameLength()).Raw(entry.name + entry.nameTail);
        if (entry.stringCount < 1)
            continue;
        out.Word(entry.stringId).Word(entry.ValueLength());
        // The value is encoded as TCSF encodes values and followed by the units kept after its
        // end.
        out.Raw(TCSF::EncodeValue(entry.value) + entry.valueTail);
        // Only the ExtraString id carries an extra field; any further string records of the entry
        // follow as raw bytes.
        if (entry.stringId == CsfId::ExtraString)
            out.Word(entry.ExtraLength()).Raw(entry.extra);
        out.Raw(entry.moreStrings);
    }
    return out.bytes;
}

int ScanEntries(const QList<t_csf_stringheader>& entries, const QByteArray& name) {
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // The same rule as ScanForLabel, over the reference list instead of a table.
        if (mGlobal::LowerCaseASCII(entries[i].name) == mGlobal::LowerCaseASCII(name))
            return int(i) + 1;
    }
    return 0;
}

// What SetValue does to a whole entry: the text is kept as given.
void SetReferenceValue(t_csf_stringheader& entry, const QString& text) {
    entry.value = text;
    // An edit drops any units kept after the value's end.
    entry.valueTail.clear();
    // Emptying a value removes the string record only when it was the entry's only one; an entry
    // with two keeps its count.
    if (entry.value.isEmpty() && entry.stringCount == 1) {
        entry.stringCount = 0;
    } else if (!entry.value.isEmpty() && entry.stringCount == 0) {
        // A value given to an entry without a string record gains one; an entry already marked
        // ExtraString keeps that id, and any other becomes String.
        entry.stringCount = 1;
        if (entry.stringId != CsfId::ExtraString)
            entry.stringId = CsfId::String;
    }
}

// A table with every kind of entry a file may hold.
QByteArray OddTable() {
    // The header's nine labels are exactly the entries built: strings with extras, no string, two
    // strings, a zero byte inside a name, units after a terminator, names equal but for case, and
    // an empty name. The string count of 11 is written as given.
    return CsfBuilder()
        .Header(9, 11, 8)
        .Entry("Plain", QString::fromUtf8("한국어\nДа"))
        .Label("Wrts")
        .String("with extra", CsfId::ExtraString)
        .Extra("sound")
        .Label("None", 0)
        .Label("Two", 2)
        .String("first")
        .String("second", CsfId::ExtraString)
        .Extra("x")
        .Entry(QByteArray("Tail\0ed", 7), "v")
        .Label("ValueTail")
        .Units({0xFFBE, 0xFFFF, 0x1234})
        .Entry("Dup", "upper")
        .Entry("DUP", "second of the name")
        .Entry("", "no name")
        .bytes;
}

// A file of size bytes that starts with the bytes, the rest a hole the system
// gives as zeros without storing it: no time is spent writing it.
QString WriteSparse(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes,
                    qint64 size) {
    // QFile::resize extends the file past the written bytes.
    const QString path = WriteFile(dir, name, bytes);
    if (!QFile::resize(path, size))
        qFatal("cannot make the sparse fixture %s", qPrintable(path));
    return path;
}

} // namespace

class TestCSF : public QObject {
    Q_OBJECT

private slots:
    void indexBuiltInSlicesStaysRightThroughEdits();
    void decodesValueUnits_data();
    void decodesValueUnits();
    void roundTripsByteForByte_data();
    void roundTripsByteForByte();
    void keepsFieldsAsRead();
    void keepsBytesBeyondTheHeaderCount_data();
    void keepsBytesBeyondTheHeaderCount();
    void readsAtOffset();
    void refusesMalformedTables_data();
    void refusesMalformedTables();
    void truncatedTableNeverLoads();
    void loadsFilesFromDisk();
    void sizeLimitIsTwoGiB_data();
    void sizeLimitIsTwoGiB();
    void refusesTablesOfTwoGiB_data();
    void refusesTablesOfTwoGiB();
    void readsEntriesUpToTheSizeLimit();
    void findLabelFoldsOnlyASCII();
    void findLabelKeepsTableOrderThroughEdits();
    void editsMatchWholeEntryReference();
    void longRunsOfReadEntriesSaveWhole();
    void namesHashAlikeOnlyWhenFoldedAlike();
    void fileReadInPartsLoadsAsBytes();
    void takenEntriesGoBackExactly();
    void tableInArchiveEntryMustFit_data();
    void tableInArchiveEntryMustFit();
    void convertsLineBreaks();
    void languagesHaveOneTable();
    void valueEditsDecideTheStringRecord_data();
    void valueEditsDecideTheStringRecord();
    void addAndDeleteKeepOrderAndCounts();
    void newTableSavesExpectedSize();
    void failedSaveLeavesOldFile();
    void saveIntoMissingFolderReportsPath();
    void builderDecodesUtf8AsQtDoes();
};

void TestCSF::decodesValueUnits_data() {
    QTest::addColumn<QList<quint16>>("units");
    QTest::addColumn<QString>("value");
    // Each stored unit is the bitwise complement of a UTF-16 code unit: 'A' is 0x0041, stored as
    // 0xFFBE.
    QTest::newRow("capital A") << QList<quint16>{0xFFBE} << QStringLiteral("A");
    // 0x00BE complements to 0xFF41, so both bytes of a unit are complemented, not only the low
    // one.
    QTest::newRow("whole unit counts") << QList<quint16>{0x00BE} << QString(QChar(0xFF41));
    QTest::newRow("Korean") << QList<quint16>{quint16(~0xD55C), quint16(~0xAE00)}
                            << QString::fromUtf8("한글");
    QTest::newRow("Cyrillic") << QList<quint16>{quint16(~0x0414), quint16(~0x0430)}
                              << QString::fromUtf8("Да");
    // A surrogate pair is stored as two units and comes back as one character.
    QTest::newRow("surrogate pair")
        << QList<quint16>{quint16(~0xD83D), quint16(~0xDE00)} << QString::fromUtf8("😀");
    // 0xFFFF complements to 0, which ends the value; the 0xFFBD after it is not part of it.
    QTest::newRow("ends at character 0")
        << QList<quint16>{0xFFBE, 0xFFFF, 0xFFBD} << QStringLiteral("A");
}

void TestCSF::decodesValueUnits() {
    QFETCH(QList<quint16>, units);
    QFETCH(QString, value);
    TCSF table;
    QCOMPARE(Load(table, CsfBuilder().Header(1, 1).Label("L").Units(units).bytes), 1);
    QCOMPARE(table.Value(1), value);
    // Encoding goes the other way: 'A' becomes 0xFFBE, stored little-endian as BE then FF.
    QCOMPARE(TCSF::EncodeValue(QStringLiteral("A")), QByteArray("\xBE\xFF", 2));
}

void TestCSF::roundTripsByteForByte_data() {
    // Each row holds something a rewriter could easily normalize: an empty value with its string
    // record, extra fields, string counts of 0 and 2, names differing only in case, units after a
    // terminator, a zero byte or a byte above ASCII in a name, and an odd label id and header
    // counts.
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
    // The label id word is 0x12345678 and the header claims 77 strings for one label; both must be
    // written back as read.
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
    // Nothing may be normalized: the written bytes must equal the read ones exactly.
    QCOMPARE(table.ToBytes(), bytes);
}

void TestCSF::keepsBytesBeyondTheHeaderCount_data() {
    QTest::addColumn<QByteArray>("bytes");
    // trailingSize is the number of bytes after the last label the header counts; trailingLabels
    // is how many whole labels lie within them.
    QTest::addColumn<int>("trailingSize");
    QTest::addColumn<int>("trailingLabels");
    const QByteArray second = CsfBuilder().Entry("B", "second").bytes;
    QTest::newRow("bytes after the last label")
        << CsfBuilder().Header(1, 1).Entry("A", "a").Raw("junk").bytes << 4 << 0;
    QTest::newRow("a label the header does not count")
        << CsfBuilder().Header(1, 2).Entry("A", "a").Entry("B", "second").bytes
        << int(second.size()) << 1;
    // The header counts none, so both entries and the lone label id after them trail; that id
    // begins a record that never finishes, so only the two whole labels count.
    QTest::newRow("labels and then a cut one")
        << CsfBuilder().Header(0, 0).Entry("A", "a").Entry("B", "second").Word(CsfId::Label).bytes
        << int(CsfBuilder().Entry("A", "a").Entry("B", "second").Word(CsfId::Label).bytes.size())
        << 2;
}

// The game reads only the labels the header announces; whatever follows
// them is kept through load, edits and save, and said.
void TestCSF::keepsBytesBeyondTheHeaderCount() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, trailingSize);
    QFETCH(int, trailingLabels);
    TCSF table;
    QCOMPARE(Load(table, bytes), 1);
    QCOMPARE(table.TrailingBytes().size(), trailingSize);
    QCOMPARE(table.TrailingLabelCount(), trailingLabels);
    QCOMPARE(table.ToBytes(), bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.csf");
    table.SaveToFile(path);
    QCOMPARE(ReadAll(path), bytes);
    // The trailing bytes are the file's last bytes, and they must remain so after any addition.
    const QByteArray trailing = bytes.right(trailingSize);
    // An added entry goes before the trailing bytes, which must still end the output.
    table.AddEntry("NEW", "new");
    QVERIFY(table.ToBytes().endsWith(trailing));
    TCSF again;
    QCOMPARE(Load(again, table.ToBytes()), 1);
    QCOMPARE(again.TrailingBytes(), trailing);
    // Reloaded, the new entry is the last label the header counts, so the addition raised that
    // count rather than landing among the trailing bytes.
    QCOMPARE(again.FindLabel("NEW"), again.LabelCount());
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
    // An entry with no string record reads as an empty value.
    QCOMPARE(table.Value(1), QString());
    // An entry with two strings gives its first as its value and keeps its count of 2.
    QCOMPARE(table.Value(2), QStringLiteral("first"));
    QCOMPARE(table.Entry(2).stringCount, 2);
    QCOMPARE(table.Entry(3).extra, QByteArray("extra"));
    // The value stops at the zero unit, yet ValueLength still counts all three stored units.
    QCOMPARE(table.Value(4), QStringLiteral("A"));
    QCOMPARE(table.Entry(4).ValueLength(), 3u);
}

void TestCSF::readsAtOffset() {
    const QByteArray table = CsfBuilder().Header(2, 2, 2).Entry("A", "one").Entry("B", "two").bytes;
    TCSF alone;
    TCSF inside;
    QCOMPARE(Load(alone, table), 1);
    // The same table after 1000 bytes of padding, read at offset 1000, writes the same bytes as
    // when read alone.
    QCOMPARE(Load(inside, QByteArray(1000, 'x') + table, 1000), 1);
    QCOMPARE(inside.ToBytes(), alone.ToBytes());
    // An offset past the end raises an input/output error rather than a refusal.
    QCOMPARE(Load(inside, table, table.size() + 1), -1);
}

void TestCSF::refusesMalformedTables_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A result of 0 is a refusal and -1 an input/output error. Counts and lengths larger than the
    // bytes left are refused, while bytes that run out in the middle of a field raise.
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
    // A name length of 13 with only 12 bytes left.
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
    // The second record stops two bytes into its four-byte name-length word, so it runs out
    // mid-field and raises.
    QTest::newRow("ends inside a record")
        << CsfBuilder().Header(2, 2).Entry("A", "b").Word(CsfId::Label).Word(1).Raw("\1\0").bytes
        << -1;
}

void TestCSF::refusesMalformedTables() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    TCSF table;
    // The table holds an entry before the failed load and must be empty after it, with the old
    // entry gone.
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
    // Every prefix, from empty to one byte short, must be refused or raise, never load, and must
    // leave the table empty.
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
    // Neither a missing file nor a folder loads, and neither raises.
    QVERIFY(!table.LoadFromFile(dir.filePath("missing.csf"), 0));
    QVERIFY(!table.LoadFromFile(dir.path(), 0));
    const QByteArray bytes = CsfBuilder().Header(1, 1).Entry("A", "b").bytes;
    const QString path = WriteFile(dir, "a.csf", QByteArray(7, '\0') + bytes);
    // The offset skips the seven zero bytes written before the table.
    QVERIFY(table.LoadFromFile(path, 7));
    QCOMPARE(table.Value(1), QStringLiteral("b"));
    const QString empty = WriteFile(dir, "empty.csf", QByteArray());
    // An empty file raises instead of being refused, as a header cut short does in memory.
    QVERIFY_THROWS_EXCEPTION(EInOutError, table.LoadFromFile(empty, 0));
}

void TestCSF::sizeLimitIsTwoGiB_data() {
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("fits");
    QTest::newRow("nothing") << qint64(0) << true;
    QTest::newRow("a header") << qint64(24) << true;
    // SizeLimit is the first size that does not fit: one byte under it fits, the limit itself does
    // not.
    QTest::newRow("a byte under 2 GiB") << TCSF::SizeLimit - 1 << true;
    QTest::newRow("2 GiB") << TCSF::SizeLimit << false;
    QTest::newRow("a byte over 2 GiB") << TCSF::SizeLimit + 1 << false;
    QTest::newRow("4 GiB, a .big archive's limit") << (qint64(1) << 32) << false;
    QTest::newRow("far beyond") << (qint64(1) << 40) << false;
}

// Every way a table comes in asks the same question.
void TestCSF::sizeLimitIsTwoGiB() {
    QFETCH(qint64, size);
    QFETCH(bool, fits);
    QCOMPARE(TCSF::SizeFits(size), fits);
    bool refused = false;
    try {
        // RefuseUnlessFits raises exactly when SizeFits says no, and then with the table-too-large
        // message.
        TCSF::RefuseUnlessFits(size);
    } catch (const EInOutError& error) {
        refused = true;
        QCOMPARE(error.Message(), QString::fromLatin1(mGlobal::TableTooLargeMessage));
    }
    QCOMPARE(refused, !fits);
}

void TestCSF::refusesTablesOfTwoGiB_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<qint64>("size");
    // Each way of reading is tried at exactly the limit, and the plain file also at one byte over.
    for (const char* way : {"file", "mapped", "archive entry", "device"})
        QTest::newRow(way) << QString::fromLatin1(way) << TCSF::SizeLimit;
    QTest::newRow("file a byte over") << QStringLiteral("file") << TCSF::SizeLimit + 1;
}

// A table of 2 GiB with a valid header (a sparse file) is refused with the
// message before its bytes are read, whichever way it is opened; the table
// holds nothing afterwards.
void TestCSF::refusesTablesOfTwoGiB() {
    QFETCH(QString, way);
    QFETCH(qint64, size);
    QTemporaryDir dir;
    const bool inArchive = way == "archive entry";
    // For the archive entry the table starts after 16 bytes and the file is 16 bytes longer, so
    // the entry reaches the file's end.
    const QByteArray prefix = inArchive ? QByteArray(16, 'h') : QByteArray();
    const QByteArray header = CsfBuilder().Header(1, 1).Entry("A", "b").bytes;
    const QString path = WriteSparse(dir, "huge.csf", prefix + header, prefix.size() + size);
    TCSF table;
    // The table holds an entry first, so the refusal must also clear it.
    table.AddEntry("OLD", "old");
    QString message;
    try {
        // The three-argument LoadFromFile reads a table of the given size at the given offset, as
        // it would lie inside an archive.
        if (way == "file")
            table.LoadFromFile(path, 0);
        else if (way == "mapped")
            table.MapFromFile(path);
        else if (inArchive)
            table.LoadFromFile(path, prefix.size(), size);
        else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            table.LoadFromDevice(file, 0);
        }
    } catch (const EInOutError& error) {
        message = error.Message();
    }
    // The same message is required whichever of the four ways was used.
    QCOMPARE(message, QString::fromLatin1(mGlobal::TableTooLargeMessage));
    QCOMPARE(table.LabelCount(), 0);
    QCOMPARE(table.FindLabel("OLD"), 0);
}

// A table a byte under the limit, mapped (its hole never filled): the last
// entry's record points at its bytes right before the end.
void TestCSF::readsEntriesUpToTheSizeLimit() {
    QTemporaryDir dir;
    // SizeLimit - 1 is the largest size that fits.
    const qint64 size = TCSF::SizeLimit - 1;
    const QByteArray last = CsfBuilder().Label("Z", 0).bytes;
    // The first label's name runs up to the last label: all zeros, so empty.
    const quint32 nameLength = quint32(size - 24 - 12 - last.size());
    const QByteArray head =
        CsfBuilder().Header(2, 0).Word(CsfId::Label).Word(0).Word(nameLength).bytes;
    // The sparse part ends where the last label starts; appending that label makes the file
    // exactly size bytes.
    const QString path = WriteSparse(dir, "limit.csf", head, size - last.size());
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write(last), last.size());
    }
    // The file must now be exactly one byte under the limit.
    QCOMPARE(QFileInfo(path).size(), size);
    // Written moments ago, a file is compared once more after it is read.
    QThread::msleep(50);
    TCSF table;
    // MapFromFile must accept the table at this size and find both labels.
    QVERIFY(table.MapFromFile(path));
    QCOMPARE(table.LabelCount(), 2);
    // The first name spans the whole zeroed hole yet reads as empty.
    QCOMPARE(table.NameView(1), QByteArrayView());
    QCOMPARE(table.NameView(2), QByteArrayView("Z"));
    QCOMPARE(table.StringCountOf(2), 0);
    // The last label is found by its folded name, though it sits just before the limit.
    QCOMPARE(table.FindLabel("z"), 2);
    QVERIFY(table.TrailingBytes().isEmpty());
}

void TestCSF::findLabelFoldsOnlyASCII() {
    TCSF table;
    table.NewTable(0);
    table.AddEntry("NEW:ITEM", "x");
    // A name with bytes above ASCII, for the check that only ASCII letters fold.
    table.AddEntry("\xC9T\xC9", "y");
    table.AddEntry("new:item", "second of the same name");
    // "NEW:ITEM" and "new:item" fold alike; the first in table order, entry 1, is returned.
    QCOMPARE(table.FindLabel("new:item"), 1);
    QCOMPARE(table.FindLabel("New:Item"), 1);
    QCOMPARE(table.FindLabel("\xC9t\xC9"), 2);
    // Bytes above ASCII are not folded, so a name differing there matches nothing.
    QCOMPARE(table.FindLabel("\xE9t\xE9"), 0);
    // Only whole names match, so a prefix finds nothing.
    QCOMPARE(table.FindLabel("NEW:ITE"), 0);
    // After ResetTable the table holds no entries, so no earlier name is found.
    table.ResetTable();
    QCOMPARE(table.FindLabel("new:item"), 0);
}

// The index must answer like a scan in table order after any mix of edits:
// the first entry of a name, all of them, and how many names there are.
void TestCSF::findLabelKeepsTableOrderThroughEdits() {
    // Few names, several equal but for case and one empty, so duplicates arise at almost every
    // step.
    const QList<QByteArray> names = {"a", "A", "b", "B", "c", "ab", "Ab", ""};
    QRandomGenerator random(20261215);
    TCSF table;
    table.NewTable(0);
    for (int step = 0; step < 3000; ++step) {
        const QByteArray name = names[random.bounded(int(names.size()))];
        // Actions: 0 adds, 1 deletes one entry, 2 renames, 3 deletes by names; an empty table
        // always adds.
        const int action = random.bounded(4);
        if (action == 0 || table.LabelCount() == 0) {
            table.AddEntry(name, QString::number(step));
        } else if (action == 1) {
            table.DeleteEntry(1 + random.bounded(table.LabelCount()));
        } else if (action == 2) {
            table.SetName(1 + random.bounded(table.LabelCount()), name);
        } else {
            const QList<QByteArray> doomed = {name, names[random.bounded(int(names.size()))]};
            // DeleteLabels must act like deleting, name by name, the first entry of each in the
            // table as it then stands; when both names fold alike, two entries go.
            TCSF oneByOne = table;
            for (const QByteArray& each : doomed) {
                if (const int k = ScanForLabel(oneByOne, each))
                    oneByOne.DeleteEntry(k);
            }
            table.DeleteLabels(doomed);
            // Compared as bytes, so order, names, values and counts all agree.
            QCOMPARE(table.ToBytes(), oneByOne.ToBytes());
        }
        // The pool's names are all ASCII, so toLower folds them as the table does.
        QSet<QByteArray> distinct;
        for (int i = 1; i <= table.LabelCount(); ++i)
            distinct.insert(table.GetName(i).toLower());
        QCOMPARE(table.DistinctLabelCount(), int(distinct.size()));
        QCOMPARE(table.SharedLabelPositions(), ScanForShared(table));
        for (const QByteArray& probe : names) {
            QCOMPARE(table.FindLabel(probe), ScanForLabel(table, probe));
            QList<int> all;
            for (int i = 1; i <= table.LabelCount(); ++i)
                if (table.NameView(i).compare(probe, Qt::CaseInsensitive) == 0)
                    all.append(i);
            // FindLabels must give every position of the name in ascending order, and CountLabel
            // their number.
            QCOMPARE(table.FindLabels(probe), all);
            QCOMPARE(table.CountLabel(probe), int(all.size()));
        }
    }
}

// Thousands of random edits against a plain list of whole entries: the
// table must answer lookups and write its bytes as the list says.
void TestCSF::editsMatchWholeEntryReference() {
    QList<QByteArray> pool = {"Dup", "dup", "DUP", "", "None", "Plain", "a", "A"};
    // 7919 and 1000 share no factor, so i * 7919 % 1000 gives 150 distinct numbers; i = 1 gives
    // OBJECT:Name919.
    for (int i = 0; i < 150; ++i)
        pool.append("OBJECT:Name" + QByteArray::number(i * 7919 % 1000));
    // Values include empty, LF, a lone CR and CRLF, all to be kept as given.
    const QList<QString> values = {QString(),  "x",       "line\nbreak", QString::fromUtf8("値 😀"),
                                   "lone\rcr", "cr\r\nlf"};
    QRandomGenerator random(20261216);
    const auto any = [&](const auto& list) { return list[random.bounded(int(list.size()))]; };
    TCSF table;
    const QByteArray original = OddTable();
    QCOMPARE(Load(table, original), 1);
    // OddTable must round-trip unchanged before any edit, so a later mismatch comes from the
    // edits.
    QCOMPARE(table.ToBytes(), original);
    QList<t_csf_stringheader> reference;
    qint32 strings = table.StringCount(); // each entry added or deleted counts one
    for (int i = 1; i <= table.LabelCount(); ++i)
        reference.append(table.Entry(i));
    for (int step = 0; step < 4000; ++step) {
        const int size = int(reference.size());
        // Additions outweigh deletions, so that the table grows to hundreds.
        const int roll = size == 0 ? 0 : random.bounded(12);
        // Rolls 0 to 4 add, 5 and 6 rename, 7 and 8 set a value, 9 deletes by positions, 10
        // deletes by names and 11 only looks up; roll 10 gives action 4.
        const int action = roll < 5 ? 0 : roll < 7 ? 1 : roll < 9 ? 2 : roll - 6;
        // i is a 1-based position; an empty table only adds, so the 0 is never used.
        const int i = size == 0 ? 0 : 1 + random.bounded(size);
        if (action == 0) {
            const QByteArray name = any(pool);
            const QString value = any(values);
            table.AddEntry(name, value);
            // The reference entry is what AddEntry must create: Label and String ids, and a string
            // record only when the value is not empty.
            t_csf_stringheader entry;
            entry.labelId = CsfId::Label;
            entry.name = name;
            entry.stringId = CsfId::String;
            entry.value = value;
            entry.stringCount = value.isEmpty() ? 0 : 1;
            reference.append(entry);
            ++strings;
        } else if (action == 1) {
            const QByteArray name = any(pool);
            table.SetName(i, name);
            reference[i - 1].name = name;
            // A rename drops any bytes kept after the old name.
            reference[i - 1].nameTail.clear();
        } else if (action == 2) {
            const QString value = any(values);
            table.SetValue(i, value);
            SetReferenceValue(reference[i - 1], value);
        } else if (action == 3) {
            QList<int> doomed;
            // Positions may repeat; DeleteEntries removes each position once.
            for (int n = random.bounded(1, 4); n > 0; --n)
                doomed.append(1 + random.bounded(size));
            table.DeleteEntries(doomed);
            // Removed from the highest down so earlier positions stay valid; the string count
            // falls by the number of distinct positions.
            std::sort(doomed.begin(), doomed.end(), std::greater<int>());
            doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
            for (int k : doomed)
                reference.removeAt(k - 1);
            strings -= qint32(doomed.size());
        } else if (action == 4) {
            const QList<QByteArray> names = {any(pool), any(pool)};
            table.DeleteLabels(names);
            // The first entry of each name goes in turn, as DeleteLabels must do it.
            for (const QByteArray& name : names) {
                if (const int k = ScanEntries(reference, name)) {
                    reference.removeAt(k - 1);
                    --strings;
                }
            }
        } else {
            // Action 5 only checks the lookup of an existing entry's name.
            QCOMPARE(table.FindLabel(reference[i - 1].name),
                     ScanEntries(reference, reference[i - 1].name));
        }
        QCOMPARE(table.LabelCount(), int(reference.size()));
        // The string count moves only with additions and deletions, one each, whatever the entries
        // hold.
        QCOMPARE(table.StringCount(), strings);
        const QByteArray probe = any(pool);
        QCOMPARE(table.FindLabel(probe), ScanEntries(reference, probe));
        if (step % 50 == 0) {
            // Every 50 steps the bytes are compared and reloaded, so later edits work on freshly
            // read entries as well as on added ones.
            QCOMPARE(table.ToBytes(), Serialize(table, reference));
            QCOMPARE(Load(table, table.ToBytes()), 1); // and on from freshly read bytes
        }
    }
    QCOMPARE(table.ToBytes(), Serialize(table, reference));
}

// A save writes runs of entries as read straight from the bytes read, a
// piece at a time: runs of several megabytes, cut by deleted and edited
// entries, come out whole.
void TestCSF::longRunsOfReadEntriesSaveWhole() {
    TCSF built;
    built.NewTable(0);
    // 9000 entries with values of 300 to 396 characters, over 5 MiB in all.
    for (int i = 0; i < 9000; ++i)
        built.AddEntry("OBJECT:Unit" + QByteArray::number(i),
                       QString(300 + i % 97, QChar(u'a' + i % 26)));
    TCSF table;
    QCOMPARE(Load(table, built.ToBytes()), 1);
    QVERIFY(table.ToBytes().size() > 5 << 20);
    QCOMPARE(table.ToBytes(), built.ToBytes());
    QList<t_csf_stringheader> reference;
    for (int i = 1; i <= table.LabelCount(); ++i)
        reference.append(table.Entry(i));
    // Deleting the first, a middle and the last entry, and editing one more, cuts the read entries
    // into runs between them.
    table.DeleteEntries({4000, 1, 9000});
    // Removed from the highest down, so the other positions stay valid.
    for (int k : {9000, 4000, 1})
        reference.removeAt(k - 1);
    table.SetValue(6000, QStringLiteral("short"));
    // After the three deletions, table entry 6000 is reference index 5999.
    SetReferenceValue(reference[5999], QStringLiteral("short"));
    QCOMPARE(table.ToBytes(), Serialize(table, reference));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.csf"));
    table.SaveToFile(path);
    // The saved file must hold the same bytes that ToBytes gives.
    QCOMPARE(ReadFile(path), Serialize(table, reference));
}

// Lookups fold ASCII letters only; the hash must agree with that rule.
void TestCSF::namesHashAlikeOnlyWhenFoldedAlike() {
    using mNameIndex::FoldedHash;
    const QByteArray longName = "CONTROLBAR:ToolTipBuildSupplyCenterWithLongName";
    QCOMPARE(FoldedHash(longName), FoldedHash(longName.toUpper()));
    QCOMPARE(FoldedHash("gui:ok"), FoldedHash("GUI:OK"));
    QVERIFY(FoldedHash("\xC9t\xC9") != FoldedHash("\xE9t\xE9"));
    // A trailing zero byte makes another name, so it must change the hash.
    QVERIFY(FoldedHash("ab") != FoldedHash(QByteArray("ab\0", 3)));
    QVERIFY(FoldedHash("abcdefgh") != FoldedHash("abcdefgi"));
    // '@' and '`', like '[' and '{', differ by 0x20, as capitals and small letters do, but they
    // are not letters, so swapping them must not hash alike.
    QVERIFY(FoldedHash("@[`{") != FoldedHash("`{@["));
}

// A file is read in parts and its records taken in as they arrive: records
// that straddle the parts, and files cut anywhere, must load as the same
// bytes loaded at once do.
void TestCSF::fileReadInPartsLoadsAsBytes() {
    TCSF made;
    made.NewTable(0);
    // 12000 entries with values of 0 to 299 characters, over 1.5 MiB.
    for (int i = 0; i < 12000; ++i)
        made.AddEntry("NAME:" + QByteArray::number(i), QString(i % 300, QChar(u'a' + i % 26)));
    const QByteArray whole = made.ToBytes();
    QVERIFY(whole.size() > 3 * (1 << 19));
    QTemporaryDir dir;
    // The whole file, one byte short, just past 512 KiB, and 30 bytes, which ends in the first
    // record after the 24-byte header.
    for (qsizetype size : {whole.size(), whole.size() - 1, qsizetype(1 << 19) + 5, qsizetype(30)}) {
        const QString path = WriteFile(dir, "t.csf", whole.left(size));
        TCSF atOnce;
        const int expected = Load(atOnce, whole.left(size));
        TCSF inParts;
        int outcome = -1;
        try {
            // outcome stays -1 when LoadFromFile raises, matching Load's answer for an
            // input/output error.
            outcome = inParts.LoadFromFile(path, 0) ? 1 : 0;
        } catch (const EInOutError&) {
        }
        QCOMPARE(outcome, expected);
        // Even when both refuse, their tables must agree, both empty.
        QCOMPARE(inParts.ToBytes(), atOnce.ToBytes());
    }
}

// Random edits, each taken back as an undo would take it: entries taken out
// whole and put back, renames and value edits replaced by the whole entry
// they changed. Undoing them all gives the bytes read; lookups stay right.
void TestCSF::takenEntriesGoBackExactly() {
    const QList<QByteArray> pool = {"Dup", "dup", "DUP", "", "None", "Plain", "a", "A", "b"};
    QRandomGenerator random(20261217);
    TCSF table;
    const QByteArray original = OddTable();
    QCOMPARE(Load(table, original), 1);
    table.FindLabel("x"); // the index is built and must follow every step
    QList<std::function<void()>> undo;
    QList<QByteArray> states = {original};
    for (int step = 0; step < 600; ++step) {
        const int size = table.LabelCount();
        // Actions: 0 adds, 1 renames, 2 sets a value, 3 takes entries out; an empty table always
        // adds.
        const int action = size == 0 ? 0 : random.bounded(4);
        const int i = size == 0 ? 0 : 1 + random.bounded(size);
        if (action == 0) {
            table.AddEntry(pool[random.bounded(int(pool.size()))], QString::number(step));
            // AddEntry appends, so undoing an addition takes the last entry.
            undo.append([&table] { table.TakeEntries({table.LabelCount()}); });
        } else if (action == 1) {
            const t_csf_stringheader before = table.Entry(i);
            table.SetName(i, pool[random.bounded(int(pool.size()))]);
            // SetEntry puts back the whole entry as copied, tails and ids included, so the bytes
            // return exactly.
            undo.append([&table, i, before] { table.SetEntry(i, before); });
        } else if (action == 2) {
            const t_csf_stringheader before = table.Entry(i);
            // A third of the value edits empty the value, which can drop its string record.
            table.SetValue(i, step % 3 ? QString::number(step) : QString());
            undo.append([&table, i, before] { table.SetEntry(i, before); });
        } else {
            QList<int> doomed;
            for (int n = random.bounded(1, 4); n > 0; --n)
                doomed.append(1 + random.bounded(size));
            const QList<TCSF::TTakenEntry> taken = table.TakeEntries(doomed);
            // The taken entries carry what PutBackEntries needs to restore them in their places.
            undo.append([&table, taken] { table.PutBackEntries(taken); });
        }
        // The bytes after each step, so each undo can be checked against the state before its
        // step.
        states.append(table.ToBytes());
    }
    while (!undo.isEmpty()) {
        undo.takeLast()();
        states.removeLast();
        // Each undo must restore exactly the bytes from before its step, and lookups must follow
        // it.
        QCOMPARE(table.ToBytes(), states.last());
        for (const QByteArray& probe : pool)
            QCOMPARE(table.FindLabel(probe), ScanForLabel(table, probe));
    }
    // Undoing every step gives back the bytes first read.
    QCOMPARE(table.ToBytes(), original);
}

void TestCSF::tableInArchiveEntryMustFit_data() {
    const QByteArray table = CsfBuilder().Header(2, 2).Entry("A", "one").Entry("B", "two").bytes;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("result");
    // The archive entry starts after 16 bytes and holds exactly the table.
    QTest::newRow("exact fit") << QByteArray(16, 'h') + table << qint64(table.size()) << 1;
    QTest::newRow("entry larger than the table")
        << QByteArray(16, 'h') + table + "more" << qint64(table.size() + 4) << 1;
    // The next file's zero bytes would read as empty labels.
    QTest::newRow("cut table before zeros")
        << QByteArray(16, 'h') + table.left(40) + QByteArray(200, '\0') << qint64(40) << 0;
    // An entry too short for the header is refused rather than raising.
    QTest::newRow("cut inside the header")
        << QByteArray(16, 'h') + table.left(10) + QByteArray(200, '\0') << qint64(10) << 0;
    // An entry one byte longer than the rest of the file raises.
    QTest::newRow("entry beyond the archive")
        << QByteArray(16, 'h') + table << qint64(table.size() + 1) << -1;
}

void TestCSF::tableInArchiveEntryMustFit() {
    QFETCH(QByteArray, file);
    QFETCH(qint64, size);
    QFETCH(int, result);
    QTemporaryDir dir;
    const QString path = WriteFile(dir, "a.big", file);
    TCSF table;
    int outcome = -1;
    try {
        outcome = table.LoadFromFile(path, 16, size) ? 1 : 0;
    } catch (const EInOutError&) {
    }
    QCOMPARE(outcome, result);
    // A loaded table has both labels; a failed load leaves none.
    QCOMPARE(table.LabelCount(), result == 1 ? 2 : 0);
}

// The model gives and takes values with LF line breaks and keeps every other
// character, a CR included, as it is: converting is the editor's work.
void TestCSF::convertsLineBreaks() {
    TCSF table;
    table.NewTable(0);
    table.AddEntry("A", "a\nb");
    QCOMPARE(table.Value(1), QStringLiteral("a\nb"));
    // A line break is one unit: "a\nb" is stored as three units, with no CR added.
    QCOMPARE(table.Entry(1).ValueLength(), 3u);
    table.SetValue(1, QStringLiteral("c\nd\n"));
    QCOMPARE(table.Value(1), QStringLiteral("c\nd\n"));
    QCOMPARE(table.Entry(1).ValueLength(), 4u);
    table.SetValue(1, QStringLiteral("a\rb"));
    // A lone CR is kept as given.
    QCOMPARE(table.Entry(1).value, QStringLiteral("a\rb"));
    table.SetValue(1, QStringLiteral("a\r\nb"));
    QCOMPARE(table.Value(1), QStringLiteral("a\r\nb"));
}

// Every language has one id, a name and a tag; an id outside the table has
// neither.
void TestCSF::languagesHaveOneTable() {
    QSet<qint32> codes;
    for (const TLanguage& language : mLanguages::Languages) {
        // Each code appears once, and Find returns that very element of the list.
        QVERIFY(!codes.contains(language.code));
        codes.insert(language.code);
        QCOMPARE(mLanguages::Find(language.code), &language);
        QCOMPARE(TCSF::LanguageName(language.code), QLatin1String(language.name));
        QCOMPARE(mLanguages::TagOf(language.code), QLatin1String(language.tag));
    }
    QCOMPARE(TCSF::LanguageName(2), QStringLiteral("German"));
    QCOMPARE(mLanguages::TagOf(8), QStringLiteral("ko"));
    // Codes 10 and -1 are in no entry: Find gives null, and LanguageName and TagOf give empty
    // strings.
    QCOMPARE(mLanguages::Find(10), nullptr);
    QVERIFY(TCSF::LanguageName(-1).isEmpty());
    QVERIFY(mLanguages::TagOf(10).isEmpty());
}

void TestCSF::valueEditsDecideTheStringRecord_data() {
    QTest::addColumn<QByteArray>("loaded");
    QTest::addColumn<QString>("newValue");
    QTest::addColumn<QByteArray>("saved");
    // Emptying the only value removes its string record; the header's string count stays as read.
    QTest::newRow("emptied value drops the record")
        << CsfBuilder().Header(1, 1).Entry("A", "x").bytes << QString()
        << CsfBuilder().Header(1, 1).Label("A", 0).bytes;
    // The reverse: a value on a label without a string record gains one, and the header count of 0
    // stays.
    QTest::newRow("value on a label without string")
        << CsfBuilder().Header(1, 0).Label("A", 0).bytes << QStringLiteral("new")
        << CsfBuilder().Header(1, 0).Entry("A", "new").bytes;
    QTest::newRow("WRTS keeps its extra")
        << CsfBuilder().Header(1, 1).Label("A").String("x", CsfId::ExtraString).Extra("e").bytes
        << QStringLiteral("y")
        << CsfBuilder().Header(1, 1).Label("A").String("y", CsfId::ExtraString).Extra("e").bytes;
    // An edit drops the units after the terminator.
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
    // StringCount moves by one with each addition and deletion.
    QCOMPARE(table.StringCount(), 4);
    QCOMPARE(table.GetName(4), QByteArray("4"));
    QCOMPARE(table.Entry(4).value, QStringLiteral("d\ne"));
    table.DeleteEntry(1);
    QCOMPARE(table.LabelCount(), 3);
    QCOMPARE(table.StringCount(), 3);
    QCOMPARE(table.GetName(1), QByteArray("2"));
    QCOMPARE(table.GetName(2), QByteArray("3"));
    // After entry 1 is deleted, lookups give the new positions.
    QCOMPARE(table.FindLabel("4"), 3);
    QCOMPARE(table.FindLabel("1"), 0);
}

void TestCSF::newTableSavesExpectedSize() {
    TCSF table;
    table.NewTable(2);
    QCOMPARE(table.StringCount(), 0);
    table.AddEntry("NAME", "value");
    QCOMPARE(table.ToBytes(), CsfBuilder().Header(1, 1, 2).Entry("NAME", "value").bytes);
    // 24-byte header, three label words and a four-byte name, two string words and five two-byte
    // units: 24 + 12 + 4 + 8 + 10 = 58 bytes.
    QCOMPARE(table.ToBytes().size(), 24 + 4 + 4 + 4 + 4 + 4 + 4 + 2 * 5);
    table.SetValue(1, QString());
    // Emptied, the string record goes and 40 bytes remain.
    QCOMPARE(table.ToBytes().size(), 24 + 4 + 4 + 4 + 4);
}

// A write that fails halfway (here: the file size limit) must leave the
// old file as it was and report the failure.
void TestCSF::failedSaveLeavesOldFile() {
    if (!SystemLimits::TFileSizeLimit::Available())
        QSKIP("this system cannot limit the size of a process's files");
    QTemporaryDir dir;
    const QByteArray old = CsfBuilder().Header(1, 1).Entry("OLD", "old").bytes;
    const QString path = WriteFile(dir, "table.csf", old);
    TCSF table;
    table.NewTable(0);
    // 5000 units make 10000 bytes of value, past the 4096-byte limit.
    table.AddEntry("BIG", QString(5000, QChar(u'x')));

    bool raised = false;
    try {
        // The limit lasts only for the save, so the checks after it run without it.
        const SystemLimits::TFileSizeLimit limit(4096);
        table.SaveToFile(path);
    } catch (const EInOutError& error) {
        // The raised error must also carry a message.
        raised = !error.Message().isEmpty();
    }

    QCOMPARE(ReadFile(path), old);
    QVERIFY(raised);
    // No temporary file may remain next to the table.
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
        // A folder that does not exist gives this message.
        QCOMPARE(error.Message(), QStringLiteral("Path not found"));
    }
}

namespace {

// Pieces of UTF-8, good and bad, for random byte strings. U+FFFF is left
// out: its complement is the unit 0 that ends a value.
const char* const Utf8Pieces[] = {"a",
                                  "0123456789abcdef",
                                  "\"",
                                  "\\",
                                  "\n",
                                  "\xC3\xA9",
                                  "\xD0\x9F",
                                  "\xEA\xB0\x80",
                                  "\xE4\xB8\xAD",
                                  "\xF0\x9F\x98\x80",
                                  "\xEF\xBB\xBF",
                                  "\xEF\xBF\xBE",
                                  "\xC3",
                                  "\xE4\xB8",
                                  "\x80",
                                  "\xFF",
                                  "\xC0\xAF",
                                  "\xE0\x80\xAF",
                                  "\xED\xA0\x80",
                                  "\xF4\x90\x80\x80",
                                  "\xF8\x88\x80\x80\x80"};

QByteArray RandomUtf8Soup(QRandomGenerator& random) {
    QByteArray bytes;
    // 0 to 11 pieces, so the empty string also occurs.
    const int pieces = random.bounded(12);
    for (int i = 0; i < pieces; ++i)
        bytes += Utf8Pieces[random.bounded(int(std::size(Utf8Pieces)))];
    return bytes;
}

// The value the builder writes for bytes taken up to a stop.
QString BuiltValue(const QByteArray& bytes, qsizetype& taken) {
    TCsfBuilder builder;
    builder.StartLabel("A");
    // taken is the number of bytes used before the first '"' or '\\', or -1 when those bytes are
    // not valid UTF-8.
    taken = builder.AppendUtf8Until(bytes, '"', '\\');
    builder.FinishLabel(true);
    TCSF table;
    // MakeTable turns the finished label into a table of language 0, whose first value is
    // returned.
    builder.MakeTable(0, table);
    return table.Value(1);
}

} // namespace

// Random strings of good and bad UTF-8: the builder takes what Qt takes,
// as Qt decodes it, byte order marks kept, up to the first stop.
void TestCSF::builderDecodesUtf8AsQtDoes() {
    QRandomGenerator random(20261216);
    for (int round = 0; round < 20000; ++round) {
        const QByteArray bytes = RandomUtf8Soup(random);
        // stop is the position of the first '"' or '\\', or the end when neither appears.
        qsizetype stop = bytes.size();
        for (char c : {'"', '\\'})
            stop = std::min(stop, bytes.contains(c) ? bytes.indexOf(c) : bytes.size());
        const QByteArrayView piece = QByteArrayView(bytes).first(stop);
        qsizetype taken = 0;
        const QString value = BuiltValue(bytes, taken);
        // Invalid UTF-8 before the stop must leave nothing taken and an empty value.
        if (!piece.isValidUtf8()) {
            QCOMPARE(taken, qsizetype(-1));
            QVERIFY(value.isEmpty());
            continue;
        }
        // ConvertInitialBom makes Qt keep a leading byte order mark as a character instead of
        // dropping it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QCOMPARE(taken, stop);
        // Valid input must be taken up to the stop and decoded exactly as Qt decodes it.
        QCOMPARE(value, QString(decoder.decode(piece)));
    }
}

// The index by name built a slice at a time, with edits and lookups coming
// between the slices, answers as one built whole at once.
void TestCSF::indexBuiltInSlicesStaysRightThroughEdits() {
    QRandomGenerator random(20261217);
    const auto name = [&random] {
        // Forty base names, a third in capitals, so names often repeat folded alike.
        const QByteArray base = "GUI:Name" + QByteArray::number(random.bounded(40));
        return random.bounded(3) == 0 ? base.toUpper() : base;
    };
    for (int round = 0; round < 30; ++round) {
        TCSF table;
        table.NewTable(0);
        for (int i = 0; i < 60; ++i)
            table.AddEntry(name(), QString());
        TCSF loaded;
        QVERIFY(loaded.LoadFromBytes(table.ToBytes())); // not indexed yet
        for (int step = 0; step < 12; ++step) {
            const int action = random.bounded(5);
            // i is a 1-based position in the table as it stands.
            const int i = 1 + random.bounded(loaded.LabelCount());
            // IndexSome gets a random amount from 1 to 19, so the index may be only part built
            // when an edit comes.
            if (action == 0)
                loaded.IndexSome(random.bounded(1, 20));
            else if (action == 1)
                loaded.SetName(i, name());
            else if (action == 2)
                loaded.AddEntry(name(), QString());
            else if (action == 3)
                loaded.DeleteEntries({i});
            else if (random.bounded(4) == 0)
                QVERIFY(loaded.FindLabel(name()) >= 0); // a lookup completes it
        }
        TCSF fresh;
        // A table loaded fresh from the edited bytes gives the answers; the edited table must
        // agree with it.
        QVERIFY(fresh.LoadFromBytes(loaded.ToBytes()));
        for (int k = 0; k < 40; ++k) {
            const QByteArray wanted = "gui:name" + QByteArray::number(k);
            // Names are asked in small letters, so both lookups must fold.
            QCOMPARE(loaded.FindLabel(wanted), fresh.FindLabel(wanted));
            QCOMPARE(loaded.CountLabel(wanted), fresh.CountLabel(wanted));
        }
        QCOMPARE(loaded.DistinctLabelCount(), fresh.DistinctLabelCount());
        // Lookups of many names at once, from an edited table and from a fresh one.
        QCOMPARE(loaded.FindEachLabel(fresh), ScanForEach(loaded, fresh));
        QCOMPARE(fresh.FindEachLabel(loaded), ScanForEach(fresh, loaded));
        QCOMPARE(loaded.SharedLabelPositions(), ScanForShared(loaded));
        QCOMPARE(fresh.SharedLabelPositions(), ScanForShared(fresh)); // as its index was built
    }
}

QTEST_GUILESS_MAIN(TestCSF)
#include "tst_mCSF.moc"
