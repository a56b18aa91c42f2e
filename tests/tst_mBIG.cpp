/*
 * Checks the .big archive reader and its in-place entry replacement against archives built in
 * memory, either by BigBuilder or laid out at random. Load feeds bytes through a read-only QBuffer
 * to LoadIndexFromDevice. Three helpers then re-read an archive's raw bytes as a model: Contents
 * slices each entry's bytes by its indexed offset and size, IndexProblem checks the header and
 * records against the file, and Leftovers gathers the bytes no entry holds. Replacement tests
 * write a.big into a temporary folder and call ReplaceEntry on it. They then compare the file with
 * the model and require that no other file remains in the folder.
 */
#include "Builders.h"
#include "SystemLimits.h"
#include "mBIG.h"
#include "mGlobal.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <numeric>
#include <random>

namespace {

// Wraps the bytes in a read-only QBuffer so the index is read from memory, with no file; the
// result is whether LoadIndexFromDevice accepted it.
bool Load(TBIG& archive, const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return archive.LoadIndexFromDevice(buffer);
}

// Overwrites the four bytes at offset 8, the big-endian file count, while the records stay as
// built, so the count can claim more or fewer entries than there are; the array is taken by value,
// so the caller's copy is untouched.
QByteArray WithFileCount(QByteArray archive, quint32 count) {
    QByteArray word;
    BigBuilder::BigWord(word, count);
    return archive.replace(8, 4, word);
}

// Each entry's name and bytes, as the reader finds them.
struct TContents {
    // Parallel lists: index i - 1 holds entry i's name and bytes, so two models compare equal only
    // with the same entries in the same index order.
    QList<QByteArray> names;
    QList<QByteArray> data;
    bool operator==(const TContents& other) const {
        return names == other.names && data == other.data;
    }
};

// A model that cannot be read would make every later comparison meaningless, so an unreadable
// archive stops the run; each entry's bytes come from the raw file at its indexed offset and size,
// so the model shows what is stored rather than what was asked for.
TContents Contents(const QByteArray& bytes) {
    TBIG archive;
    if (!Load(archive, bytes))
        qFatal("the archive does not read back");
    TContents contents;
    for (int i = 1; i <= archive.FileCount(); ++i) {
        contents.names.append(archive.EntryName(i));
        contents.data.append(bytes.mid(archive.EntryOffset(i), archive.EntrySize(i)));
    }
    return contents;
}

// Why the index does not agree with the bytes; empty when it does: the
// header's size is the file's, the fourth word where the data begins, each
// entry lies behind the index and inside the file, and no two share bytes.
QString IndexProblem(const QByteArray& bytes) {
    TBIG archive;
    if (!Load(archive, bytes))
        return "not read";
    // The second header word is the file size in little-endian order, unlike the big-endian words
    // that follow it.
    if (qFromLittleEndian<quint32>(bytes.constData() + 4) != quint32(bytes.size()))
        return "the header's size is not the file's";
    QList<QPair<qint64, qint64>> ranges;
    qint64 first = bytes.size();
    for (int i = 1; i <= archive.FileCount(); ++i) {
        const qint64 offset = archive.EntryOffset(i);
        const qint64 end = offset + archive.EntrySize(i);
        // An entry starting before IndexEnd would overlap the header or records; one ending past
        // the file's last byte cannot be read whole.
        if (offset < archive.IndexEnd() || end > bytes.size())
            return QString("entry %1 lies outside the data").arg(i);
        // An empty entry holds no bytes, so it cannot overlap another and stays out of the overlap
        // check; its offset still counts toward the smallest one below.
        if (end > offset)
            ranges.append({offset, end});
        first = std::min(first, offset);
    }
    // With no entries there is no data start to compare, so the fourth word is checked only when
    // FileCount is above zero; for entries at offsets 40 and 30 it must read 30.
    if (archive.FileCount() > 0 && qFromBigEndian<quint32>(bytes.constData() + 12) != first)
        return "the fourth word is not where the data begins";
    // Sorted by start, two ranges overlap exactly when one starts before the previous ends: (30,
    // 40) then (38, 50) fails because 38 < 40, while (30, 40) then (40, 50) passes.
    std::sort(ranges.begin(), ranges.end());
    for (qsizetype i = 1; i < ranges.size(); ++i) {
        if (ranges[i].first < ranges[i - 1].second)
            return "two entries share bytes";
    }
    return QString();
}

// The bytes behind the index that no entry holds, in file order.
QByteArray Leftovers(const QByteArray& bytes) {
    TBIG archive;
    if (!Load(archive, bytes))
        qFatal("the archive does not read back");
    // One flag per file byte; the header and records, then every entry's range, are marked held,
    // and whatever stays unmarked is appended in file order, so gaps may move or merge across a
    // rewrite yet must keep their bytes and their order.
    QList<bool> held(bytes.size(), false);
    for (qint64 at = 0; at < archive.IndexEnd(); ++at)
        held[at] = true;
    for (int i = 1; i <= archive.FileCount(); ++i) {
        for (qint64 at = archive.EntryOffset(i); at < archive.EntryOffset(i) + archive.EntrySize(i);
             ++at)
            held[at] = true;
    }
    QByteArray left;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        if (!held[at])
            left.append(bytes[at]);
    }
    return left;
}

// Deterministic bytes from a seed and a position, so equal arguments give equal content: seed 1
// starts 31, 38, 45. C++ % keeps the dividend's sign, so the negative seeds RandomArchive uses
// give other, still repeatable, bytes.
QByteArray Filler(int seed, qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((seed * 31 + i * 7) % 251);
    return bytes;
}

// A string table with as many labels as strings, each named GUI:Label plus its number, so its size
// grows with values and a replacement can be made larger or smaller than the table it replaces.
QByteArray Table(int values) {
    CsfBuilder table;
    table.Header(values, values);
    for (int i = 0; i < values; ++i)
        table.Entry("GUI:Label" + QByteArray::number(i), "value " + QString::number(i));
    return table.bytes;
}

// Writes a big-endian word over the four bytes at a given position, corrupting one record field
// while the rest stays as built.
QByteArray PatchedBigWord(QByteArray bytes, qsizetype at, quint32 value) {
    QByteArray word;
    BigBuilder::BigWord(word, value);
    return bytes.replace(at, 4, word);
}

// Hidden files are listed too, so a temporary or backup file left beside a.big after a replace,
// failed or not, makes the list non-empty.
QStringList OtherFiles(const QTemporaryDir& dir) {
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    files.removeAll("a.big");
    return files;
}

} // namespace

// QtTest runs each private slot as a test; a slot ending in _data supplies the rows that the slot
// of the same name without it reads with QFETCH.
class TestBIG : public QObject {
    Q_OBJECT

private slots:
    void readsIndex();
    void trimsPaths_data();
    void trimsPaths();
    void emptyArchives_data();
    void emptyArchives();
    void refusesNonArchives_data();
    void refusesNonArchives();
    void truncatedIndexIsRefused();
    void findsFirstLanguageFile_data();
    void findsFirstLanguageFile();
    void loadsFromDisk();
    void findsEntriesAndTables();
    void replacesSecondOfSameName();
    void replacesEntry_data();
    void replacesEntry();
    void randomReplacementsKeepEveryOtherByte();
    void refusesReplacement_data();
    void refusesReplacement();
    void stopsWhenAsked_data();
    void stopsWhenAsked();
    void failedWriteKeepsArchive_data();
    void failedWriteKeepsArchive();
    void keepsArchiveMode();
};

void TestBIG::readsIndex() {
    TBIG archive;
    const QByteArray bytes =
        BigBuilder().Add("Data\\INI\\a.ini", "12345").Add("Data\\English\\game.csf", "xy").Bytes();
    QVERIFY(Load(archive, bytes));
    QCOMPARE(archive.FileCount(), 2);
    QCOMPARE(archive.EntryName(2), QByteArray("Data\\English\\game.csf"));
    const quint32 second = archive.EntryOffset(2);
    QCOMPARE(bytes.mid(second, 2), QByteArray("xy"));
    // BigBuilder lays the data back to back in index order, so the second entry starts right after
    // the first's five bytes.
    QCOMPARE(second, archive.EntryOffset(1) + 5);
}

// Stored names lose leading and trailing spaces and control characters but keep those inside, and
// a name of twenty characters is kept whole.
void TestBIG::trimsPaths_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("twenty characters")
        << QByteArray("abcdefghijklmnopqrst") << QByteArray("abcdefghijklmnopqrst");
    QTest::newRow("outer spaces") << QByteArray(" a b ") << QByteArray("a b");
    QTest::newRow("control characters") << QByteArray("\t\x01name\x1F") << QByteArray("name");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestBIG::trimsPaths() {
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, name);
    TBIG archive;
    // Each row builds an archive of one entry with that stored name and no data.
    QVERIFY(Load(archive, BigBuilder().Add(stored).Bytes()));
    QCOMPARE(archive.EntryName(1), name);
}

void TestBIG::emptyArchives_data() {
    QTest::addColumn<quint32>("count");
    QTest::newRow("0 files") << 0u;
}

void TestBIG::emptyArchives() {
    QFETCH(quint32, count);
    TBIG archive;
    // An archive of only a header, with a count of zero, loads as empty rather than being refused.
    QVERIFY(Load(archive, WithFileCount(BigBuilder().Bytes(), count)));
    QCOMPARE(archive.FileCount(), 0);
    // With no entries, FirstLanguageFile answers 0, the same as for an archive without any .csf
    // entry.
    QCOMPARE(archive.FirstLanguageFile(), 0);
}

void TestBIG::refusesNonArchives_data() {
    QTest::addColumn<QByteArray>("bytes");
    BigBuilder other;
    // A signature other than BIGF is refused here; BIG4 archives are accepted in the replacement
    // tests.
    other.signature = "BIGX";
    QTest::newRow("other signature") << other.Add("a.csf").Bytes();
    QTest::newRow("text file") << QByteArray("[Header]\r\nLanguage=0\r\n");
    QTest::newRow("short header") << QByteArray("BIGF\0\0");
    // Counts far beyond the records that follow, whether read as unsigned or as signed, and
    // 0xFFFFFFFF on an empty archive, must all be refused.
    QTest::newRow("huge count") << WithFileCount(BigBuilder().Add("a.csf").Bytes(), 0x7FFFFFFF);
    QTest::newRow("negative count") << WithFileCount(BigBuilder().Add("a.csf").Bytes(), 0x80000000);
    QTest::newRow("-1 files") << WithFileCount(BigBuilder().Bytes(), 0xFFFFFFFF);
    // Dropping the final byte removes the zero that ends the only path.
    QTest::newRow("path without end") << BigBuilder().Add("a.csf").Bytes().chopped(1);
    BigBuilder big4;
    big4.signature = "BIG4";
    // A count of 2 with a single record behind it leaves the second record to be read from bytes
    // beyond the index.
    QTest::newRow("count beyond records") << WithFileCount(big4.Add("a.csf").Bytes(), 2);
}

void TestBIG::refusesNonArchives() {
    QFETCH(QByteArray, bytes);
    TBIG archive;
    // An archive is loaded first, so the refused load must also drop the earlier index rather than
    // keep it.
    QVERIFY(Load(archive, BigBuilder().Add("old.csf").Bytes()));
    QVERIFY(!Load(archive, bytes));
    QCOMPARE(archive.FileCount(), 0);
}

void TestBIG::truncatedIndexIsRefused() {
    const QByteArray bytes = BigBuilder().Add("a.ini").Add("b\\c.csf").Bytes();
    // Every prefix, from empty up to one byte short of the whole, must be refused, whichever field
    // it cuts.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        TBIG archive;
        QVERIFY2(!Load(archive, bytes.left(size)), qPrintable(QString::number(size)));
    }
}

void TestBIG::findsFirstLanguageFile_data() {
    // found is the 1-based position of the first entry whose path ends in .csf, compared without
    // case; 0 means none.
    QTest::addColumn<QList<QByteArray>>("paths");
    QTest::addColumn<int>("found");
    QTest::newRow("third, in capitals")
        << QList<QByteArray>{"a.ini", "csf", "Data\\GAME.CSF", "b.csf"} << 3;
    QTest::newRow("none") << QList<QByteArray>{"a.ini", "b.w3d", ".cs"} << 0;
    // A path that is nothing but the ending still counts; one where .csf is followed by more, as
    // in the next row, does not.
    QTest::newRow("name is only the ending") << QList<QByteArray>{"x", ".csf"} << 2;
    QTest::newRow("ending inside the name") << QList<QByteArray>{"a.csf.bak"} << 0;
}

void TestBIG::findsFirstLanguageFile() {
    QFETCH(QList<QByteArray>, paths);
    QFETCH(int, found);
    BigBuilder builder;
    for (const QByteArray& path : paths)
        builder.Add(path);
    TBIG archive;
    QVERIFY(Load(archive, builder.Bytes()));
    QCOMPARE(archive.FirstLanguageFile(), found);
}

void TestBIG::loadsFromDisk() {
    QTemporaryDir dir;
    TBIG archive;
    // A file that does not exist makes LoadIndex return false rather than raise.
    QVERIFY(!archive.LoadIndex(dir.filePath("missing.big")));
    const QString path = dir.filePath("a.big");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(BigBuilder().Add("x.csf", "data").Bytes());
    file.close();
    QVERIFY(archive.LoadIndex(path));
    QCOMPARE(archive.EntryName(1), QByteArray("x.csf"));
}

void TestBIG::findsEntriesAndTables() {
    TBIG archive;
    QVERIFY(Load(archive, BigBuilder()
                              .Add("Data\\INI\\a.ini")
                              .Add("Data\\English\\Generals.CSF")
                              .Add("Data\\German\\generals.csf")
                              .Add("x.csf.bak")
                              .Bytes()));
    // Tables lists every entry ending in .csf regardless of case, in index order, and skips
    // x.csf.bak.
    QCOMPARE(archive.Tables(), QList<int>({2, 3}));
    // FindEntry compares whole paths without case and takes / as \; a bare file name matching only
    // the tail of a path is not found.
    QCOMPARE(archive.FindEntry("data/english/generals.csf"), 2);
    QCOMPARE(archive.FindEntry("Data\\German\\generals.csf"), 3);
    QCOMPARE(archive.FindEntry("generals.csf"), 0);
    // Occurrence numbers the entries that share a folded name; the German table's path is unique,
    // so it is its name's first occurrence.
    QCOMPARE(archive.Occurrence(3), 1);
}

// Of two entries with one name, the second can be replaced alone.
void TestBIG::replacesSecondOfSameName() {
    const QByteArray before =
        BigBuilder().Add("a.csf", Table(1)).Add("b.ini", "[x]").Add("A.CSF", Table(2)).Bytes();
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, "a.big", before);
    TBIG archive;
    QVERIFY(Load(archive, before));
    // "a.csf" and "A.CSF" fold to one name, so the third entry is its second occurrence.
    QCOMPARE(archive.Occurrence(3), 2);
    // The second argument picks which occurrence to find; there is no third, so the answer is 0.
    QCOMPARE(archive.FindEntry("a.csf", 2), 3);
    QCOMPARE(archive.FindEntry("a.csf", 3), 0);
    // No progress callback is given; the last argument selects the second "a.csf", so the first
    // must stay as it was.
    QVERIFY(archive.ReplaceEntry(path, "a.csf", Table(5), nullptr, 2));
    TContents expected = Contents(before);
    // data[2] is the third entry, the one replaced; every other name and byte must match the
    // original.
    expected.data[2] = Table(5);
    QVERIFY(Contents(ReadAll(path)) == expected);
}

void TestBIG::replacesEntry_data() {
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("values"); // of the new table; the old has 12
    // Rows cover both signatures; one, three and fifty entries; the table first, in the middle and
    // last; and a new table larger or smaller than the old. The middle of 3 is position 2, of 50
    // position 26.
    for (const char* signature : {"BIGF", "BIG4"}) {
        for (int count : {1, 3, 50}) {
            const QList<QPair<const char*, int>> positions =
                count == 1 ? QList<QPair<const char*, int>>{{"only", 1}}
                           : QList<QPair<const char*, int>>{
                                 {"first", 1}, {"middle", count / 2 + 1}, {"last", count}};
            for (const auto& [where, position] : positions) {
                for (const auto& [change, values] :
                     {std::pair{"larger", 300}, std::pair{"smaller", 2}}) {
                    QTest::addRow("%s, %d entries, %s, %s", signature, count, where, change)
                        << QByteArray(signature) << count << position << values;
                }
            }
        }
    }
}

void TestBIG::replacesEntry() {
    QFETCH(QByteArray, signature);
    QFETCH(int, count);
    QFETCH(int, position);
    QFETCH(int, values);
    BigBuilder builder;
    builder.signature = signature;
    // Every other entry gets filler of 50 + 13 * i bytes, so no two entries share a size or
    // content.
    for (int i = 1; i <= count; ++i) {
        if (i == position)
            builder.Add("Data\\English\\generals.csf", Table(12));
        else
            builder.Add("Data\\Art\\file" + QByteArray::number(i) + ".tga", Filler(i, 50 + i * 13));
    }
    const QByteArray before = builder.Bytes();
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, "a.big", before);
    const QByteArray table = Table(values);
    QList<qint64> done;
    qint64 total = 0;
    TBIG archive;
    // The callback records each progress report and the total it was given, and answers true so
    // the write runs to the end.
    QVERIFY(archive.ReplaceEntry(path, "Data\\English\\generals.csf", table,
                                 [&](qint64 now, qint64 all) {
                                     done.append(now);
                                     total = all;
                                     return true;
                                 }));
    const QByteArray after = ReadAll(path);
    QCOMPARE(IndexProblem(after), QString());
    QCOMPARE(after.left(4), signature);
    TContents expected = Contents(before);
    expected.data[position - 1] = table;
    QVERIFY(Contents(after) == expected);
    // The total reported must be the new file's size, the last report must reach it, and reports
    // may never go back.
    QCOMPARE(total, after.size());
    QCOMPARE(done.last(), total);
    QVERIFY(std::is_sorted(done.begin(), done.end()));
    // The index held is the new archive's.
    TBIG reread;
    // A fresh read of the file must agree, entry by entry and in its second header word, with the
    // index ReplaceEntry left in archive.
    QVERIFY(reread.LoadIndex(path));
    for (int i = 1; i <= count; ++i) {
        QCOMPARE(archive.EntryOffset(i), reread.EntryOffset(i));
        QCOMPARE(archive.EntrySize(i), reread.EntrySize(i));
    }
    QCOMPARE(archive.secondWord, reread.secondWord);
    // No temporary file may remain beside the archive.
    QCOMPARE(OtherFiles(dir), QStringList());
}

namespace {

// An archive laid out as a tool might leave it: a gap behind the index,
// the files' data in any order with bytes between them, and more at the end.
QByteArray RandomArchive(QRandomGenerator& random, QList<QByteArray>& names,
                         QList<QByteArray>& data) {
    // 1 to 11 entries. indexEnd starts after the 16-byte header and grows by each record's two
    // words, name and terminating zero; a one-entry index with a 16-character name ends at 16 + 8
    // + 17 = 41.
    const int count = random.bounded(1, 12);
    names.clear();
    data.clear();
    qint64 indexEnd = 16;
    for (int i = 0; i < count; ++i) {
        names.append("Data\\Dir" + QByteArray::number(random.bounded(3)) + "\\f" +
                     QByteArray::number(i) + (random.bounded(2) ? ".csf" : ".bin"));
        // About a quarter of the entries are empty: they have offsets but no bytes.
        const int size = random.bounded(4) == 0 ? 0 : random.bounded(1, 3000);
        data.append(Filler(random.bounded(1000), size));
        indexEnd += 8 + names[i].size() + 1;
    }
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    // Data order is shuffled apart from index order, with a std::mt19937 seeded from the
    // generator, so each round stays repeatable from the one seed.
    std::shuffle(order.begin(), order.end(), std::mt19937(random.generate()));
    // 0 to 8 bytes sit between the index and the first data.
    QByteArray body = Filler(-1, random.bounded(9)); // behind the index
    QList<quint32> offsets(count);
    for (int i : order) {
        // The offset is taken before the entry's bytes are appended, so it points at their first
        // byte.
        offsets[i] = quint32(indexEnd + body.size());
        body.append(data[i]);
        // About a third of the entries are followed by a gap of 1 to 5 bytes.
        body.append(Filler(-2 - i, random.bounded(3) == 0 ? random.bounded(1, 6) : 0));
    }
    // 0 to 19 bytes end the file, with no entry holding them.
    body.append(Filler(-99, random.bounded(20)));
    QByteArray bytes = random.bounded(2) ? "BIGF" : "BIG4";
    char size[4];
    // The size word is little-endian, as IndexProblem reads it; the count, data start and record
    // words go through BigWord.
    qToLittleEndian(quint32(indexEnd + body.size()), size);
    bytes.append(size, 4);
    BigBuilder::BigWord(bytes, quint32(count));
    // The fourth word is the smallest offset, empty entries included, which is what IndexProblem
    // asks of it.
    BigBuilder::BigWord(bytes, *std::min_element(offsets.begin(), offsets.end()));
    for (int i = 0; i < count; ++i) {
        BigBuilder::BigWord(bytes, offsets[i]);
        BigBuilder::BigWord(bytes, quint32(data[i].size()));
        bytes.append(names[i]).append('\0');
    }
    return bytes + body;
}

} // namespace

// Random archives, each given random replacements in turn, against a model
// of their files: what no file holds, in the gaps, stays too.
void TestBIG::randomReplacementsKeepEveryOtherByte() {
    // A fixed seed makes every round repeatable, so a failing round and step can be rerun as
    // reported.
    QRandomGenerator random(20261216);
    QTemporaryDir dir;
    for (int round = 0; round < 80; ++round) {
        QList<QByteArray> names;
        QList<QByteArray> data;
        const QByteArray first = RandomArchive(random, names, data);
        QCOMPARE(IndexProblem(first), QString());
        // WriteFixture overwrites a.big with each round's archive.
        const QString path = WriteFixture(dir, "a.big", first);
        // The gap bytes of the first archive must survive every step of its round unchanged,
        // though each replacement may move them.
        const QByteArray leftovers = Leftovers(first);
        for (int step = 0; step < 5; ++step) {
            const int i = random.bounded(int(names.size()));
            // A third of the replacements are empty.
            const int size = random.bounded(3) == 0 ? 0 : random.bounded(1, 4000);
            data[i] = Filler(random.bounded(1000), size);
            QByteArray asked = names[i];
            // Half the lookups use capitals and / separators, so ReplaceEntry must find the entry
            // the way FindEntry does.
            if (random.bounded(2))
                asked = asked.toUpper().replace('\\', '/');
            // A fresh TBIG each step, so ReplaceEntry works from the file on disk rather than from
            // an index kept from the previous step.
            TBIG archive;
            QVERIFY(archive.ReplaceEntry(path, asked, data[i]));
            const QByteArray now = ReadAll(path);
            const QString where = QString("round %1, step %2").arg(round).arg(step);
            QVERIFY2(IndexProblem(now).isEmpty(), qPrintable(where + ": " + IndexProblem(now)));
            // data[i] already holds the new bytes, so names and data are the model as updated.
            QVERIFY2(Contents(now) == (TContents{names, data}), qPrintable(where));
            QVERIFY2(Leftovers(now) == leftovers, qPrintable(where));
            QCOMPARE(now.left(4), first.left(4));
        }
    }
}

void TestBIG::refusesReplacement_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("message");
    const QByteArray archive = BigBuilder().Add("a.ini", "[x]").Add("b.csf", Table(2)).Bytes();
    // The header is 16 bytes and the first record is two words plus "a.ini" and its zero, 8 + 6
    // bytes, so second is the second record's offset word and second + 4 is its size word.
    const qsizetype second = 16 + 8 + 6; // the second record
    QTest::newRow("no such entry")
        << archive << QByteArray("c.csf") << "The archive holds no file named \"c.csf\".";
    QTest::newRow("not an archive")
        << Table(2) << QByteArray("b.csf") << QString::fromLatin1(mGlobal::InvalidBigMessage);
    // A size of 100000 puts the end of b.csf past the file.
    QTest::newRow("entry beyond the end")
        << PatchedBigWord(archive, second + 4, 100000) << QByteArray("b.csf")
        << QString::fromLatin1(mGlobal::InvalidBigMessage);
    // An offset of 20 places b.csf inside the header and records.
    QTest::newRow("entry inside the index")
        << PatchedBigWord(archive, second, 20) << QByteArray("b.csf")
        << QString::fromLatin1(mGlobal::InvalidBigMessage);
    // The first record, a.ini's, is broken while b.csf is asked for: one bad record makes the
    // whole archive refused.
    QTest::newRow("other entry inside the header")
        << PatchedBigWord(archive, 16, 4) << QByteArray("b.csf")
        << QString::fromLatin1(mGlobal::InvalidBigMessage);
    const quint32 firstOffset = qFromBigEndian<quint32>(archive.constData() + 16);
    // b.csf now starts one byte into a.ini's three bytes, so replacing a.ini alone would also
    // change b.csf.
    QTest::newRow("entry sharing bytes")
        << PatchedBigWord(archive, second, firstOffset + 1) << QByteArray("a.ini")
        << "\"a.ini\" shares its bytes with another file of the archive, so it cannot be replaced "
           "alone.";
}

void TestBIG::refusesReplacement() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, "a.big", bytes);
    // Each refusal must raise EError with the row's message rather than return false.
    try {
        TBIG().ReplaceEntry(path, name, "new bytes");
        QFAIL("the archive was written");
    } catch (const EError& error) {
        QCOMPARE(error.Message(), message);
    }
    // After a refusal the file must be byte for byte as written, and no other file may appear.
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(OtherFiles(dir), QStringList());
}

void TestBIG::stopsWhenAsked_data() {
    QTest::addColumn<int>("stopAt"); // the report that answers false; 0: the last
    QTest::newRow("at the first piece") << 1;
    QTest::newRow("midway") << 3;
    // With 0 the callback answers true until done reaches total and false only then, so the stop
    // comes after every byte is written.
    QTest::newRow("at the last piece") << 0;
}

// Pieces are a mebibyte: these archives take several.
void TestBIG::stopsWhenAsked() {
    QFETCH(int, stopAt);
    const QByteArray bytes = BigBuilder()
                                 .Add("a.bin", Filler(1, 3 << 20))
                                 .Add("b.csf", Table(3))
                                 .Add("c.bin", Filler(2, 2 << 20))
                                 .Bytes();
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, "a.big", bytes);
    int reports = 0;
    TBIG archive;
    // ReplaceEntry must return false when the callback answers false.
    QVERIFY(!archive.ReplaceEntry(path, "b.csf", Table(40), [&](qint64 done, qint64 total) {
        ++reports;
        return stopAt == 0 ? done < total : reports < stopAt;
    }));
    // The archive holds over 5 MiB of filler, so a run to the end gives more than five reports; a
    // stop at report n means exactly n reports.
    QVERIFY(stopAt == 0 ? reports > 5 : reports == stopAt);
    // Stopped at any point, even after the last piece, the old archive must remain as it was, with
    // no partial file left.
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(OtherFiles(dir), QStringList());
}

void TestBIG::failedWriteKeepsArchive_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("file size limit") << "limit";
    QTest::newRow("folder not writable") << "folder";
    QTest::newRow("full disk") << "tmpfs";
}

// The size limit stops the write midway for any user; permissions do not
// stop the superuser, and a small tmpfs can be mounted only by one.
void TestBIG::failedWriteKeepsArchive() {
    QFETCH(QString, how);
    // TFileSizeLimit is not available on every system, so the limit row is skipped where it is
    // not.
    if (how == "limit" && !SystemLimits::TFileSizeLimit::Available())
        QSKIP("this system cannot limit the size of a process's files");
#ifndef Q_OS_UNIX
    if (how == "folder")
        QSKIP("a folder's permissions do not stop writes on this system");
#endif
    QTemporaryDir dir;
    QString folder = dir.path();
    // The tmpfs row mounts a small disk on the folder; mounting needs the superuser, so elsewhere
    // that row is skipped.
    const bool mounted = how == "tmpfs" && SystemLimits::MountSmallDisk(folder, "size=256k");
    if (how == "tmpfs" && !mounted)
        QSKIP("a tmpfs cannot be mounted here (it takes the superuser)");
    // The guard unmounts whichever way the test leaves, QSKIP and failed checks included.
    const auto unmount = qScopeGuard([&] {
        if (mounted)
            SystemLimits::Unmount(folder);
    });
    const QByteArray bytes =
        BigBuilder().Add("a.bin", Filler(1, 150000)).Add("b.csf", Table(3)).Bytes();
    const QString path = WriteFixture(dir, "a.big", bytes);
    if (how == "folder") {
        if (SystemLimits::IsSuperuser())
            QSKIP("running as the superuser, whom a read-only folder does not stop");
        // With only read and execute left for the owner, a.big stays readable but no file can be
        // created in the folder.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    // Declared after the unmount guard, this one runs first, giving write permission back before
    // the unmount and before the temporary folder is removed.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    // The archive is about 150000 bytes of filler plus a small table; a table of 3000 labels must
    // take it past both the 200000-byte limit and the 256k disk.
    const QByteArray table = Table(3000); // takes the archive past the limits
    try {
        if (how == "limit") {
            // The limit object lives only for the call, so the checks after it run without it.
            SystemLimits::TFileSizeLimit limit(200000);
            TBIG().ReplaceEntry(path, "b.csf", table);
        } else {
            TBIG().ReplaceEntry(path, "b.csf", table);
        }
        QFAIL("the write did not fail");
    } catch (const EInOutError& error) {
        if (how == "tmpfs")
            QCOMPARE(error.Message(), "Disk full");
        if (how == "folder")
            QCOMPARE(error.Message(), "File access denied");
    }
    // Whichever way the write failed, the archive and the folder must be as before.
    QCOMPARE(ReadAll(path), bytes);
    QCOMPARE(OtherFiles(dir), QStringList());
}

void TestBIG::keepsArchiveMode() {
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, "a.big", BigBuilder().Add("b.csf", Table(1)).Bytes());
    // Read and write for the owner, read for group and others.
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, mode));
    // Windows keeps of a mode only whether the file is read-only.
    const auto kept = QFile::permissions(path);
#ifdef Q_OS_UNIX
    // The User flags depend on who runs the test, so they are masked off before the mode is
    // compared on Unix.
    QCOMPARE(kept & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), mode);
#endif
    QVERIFY(TBIG().ReplaceEntry(path, "b.csf", Table(2)));
    // The permissions read back after the replacement must equal those read before it.
    QCOMPARE(QFile::permissions(path), kept);
}

QTEST_GUILESS_MAIN(TestBIG)
#include "tst_mBIG.moc"
