/*
 * Tests how mTableFiles reads tables: ReadValues on fixtures written to a temporary folder,
 * IndexArchive on archives built in memory, and the message NotFoundText writes for labels it did
 * not find. Each fixture goes through WriteFixture, and mFormats::ByPath picks its format from the
 * file name, so the extension decides which reader runs. The data rows of
 * readsTheValuesAFileGives_data feed readsTheValuesAFileGives. The other two tests build their own
 * input.
 */
#include "Builders.h"
#include "mBIG.h"
#include "mFormats.h"
#include "mGlobal.h"
#include "mTableFiles.h"

#include <QTemporaryDir>
#include <QtTest>

class TestTableFiles : public QObject {
    Q_OBJECT

private slots:
    void readsTheValuesAFileGives_data();
    void readsTheValuesAFileGives();
    void indexesAnArchiveForItsTables();
    void namesTheFirstTenLabelsNotFound();
};

namespace {

// One header entry with an empty msgid, one translated message, one marked fuzzy, one with an
// empty msgstr and one obsolete (#~) message. The rows below expect GUI:C in neither read, GUI:B
// only when fuzzy ones are taken, and the obsolete message reported both times.
const QByteArray PoFile =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
    "msgctxt \"GUI:A\"\nmsgid \"Attack\"\nmsgstr \"Angriff\"\n\n"
    "#, fuzzy\nmsgctxt \"GUI:B\"\nmsgid \"Back\"\nmsgstr \"Zurueck\"\n\n"
    "msgctxt \"GUI:C\"\nmsgid \"Cancel\"\nmsgstr \"\"\n\n"
    "#~ msgctxt \"GUI:Old\"\n#~ msgid \"Old\"\n#~ msgstr \"Alt\"\n";

} // namespace

// Every entry of a table; a PO file's translated messages only, its fuzzy
// ones when asked, with what it left out; the notes of the read.
void TestTableFiles::readsTheValuesAFileGives_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("useFuzzy");
    QTest::addColumn<QStringList>("entries"); // "label=value"
    QTest::addColumn<int>("fuzzyLeft");
    QTest::addColumn<QStringList>("told"); // left out, then the notes
    QTest::newRow("csv") << "t.csv" << QByteArray("label,value\r\nB,2\r\nA,\xE9\r\nB,3\r\n")
                         << false << QStringList{"B=2", QString::fromLatin1("A=\xE9"), "B=3"} << 0
                         << QStringList{"t.csv: Line 3, byte 3 is not UTF-8: it was read as "
                                        "Latin-1."};
    // Each entry is a label line, a quoted value and END. The empty quotes of Y give an empty
    // value and no note.
    QTest::newRow("str") << "t.str" << QByteArray("X\n\"x\"\nEND\nY\n\"\"\nEND\n") << false
                         << QStringList{"X=x", "Y="} << 0 << QStringList{};
    const QString obsolete = "1 obsolete message(s) (#~) in de.po were left out.";
    QTest::newRow("po") << "de.po" << PoFile << false << QStringList{"GUI:A=Angriff"} << 1
                        << QStringList{obsolete};
    QTest::newRow("po with fuzzy")
        << "de.po" << PoFile << true << QStringList{"GUI:A=Angriff", "GUI:B=Zurueck"} << 0
        << QStringList{obsolete};
}

void TestTableFiles::readsTheValuesAFileGives() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, useFuzzy);
    QFETCH(QStringList, entries);
    QFETCH(int, fuzzyLeft);
    QFETCH(QStringList, told);
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, name, bytes);
    const mTableFiles::TValues values =
        mTableFiles::ReadValues(path, *mFormats::ByPath(path), useFuzzy);
    QStringList got;
    for (const TCsfDocument::TImported& entry : values.entries)
        got.append(QString::fromLatin1(entry.label) + u'=' + entry.value);
    QCOMPARE(got, entries);
    QCOMPARE(values.fuzzyLeft, fuzzyLeft);
    QCOMPARE(values.leftOut + values.notes.Lines(name), told);
}

void TestTableFiles::indexesAnArchiveForItsTables() {
    QTemporaryDir dir;
    TBIG index;
    const QString notArchive = WriteFixture(dir, "x.big", "not an archive");
    // Bytes that are not an archive raise ENotTableError. The second call catches it so that its
    // message can be compared with mGlobal::InvalidBigMessage.
    QVERIFY_THROWS_EXCEPTION(ENotTableError, mTableFiles::IndexArchive(notArchive, index));
    try {
        mTableFiles::IndexArchive(notArchive, index);
    } catch (const ENotTableError& error) {
        QCOMPARE(error.Message(), QString::fromLatin1(mGlobal::InvalidBigMessage));
    }
    const QString noTable =
        WriteFixture(dir, "ini.big", BigBuilder().Add("Data\\INI\\a.ini", "[x]").Bytes());
    // An archive whose entries hold no table gives an empty list, not an error.
    QCOMPARE(mTableFiles::IndexArchive(noTable, index), QList<int>());
    const QString tables = WriteFixture(dir, "t.big",
                                        BigBuilder()
                                            .Add("Data\\English\\generals.csf", "csf")
                                            .Add("Data\\INI\\a.ini", "[x]")
                                            .Add("Maps\\A\\map.str", "str")
                                            .Bytes());
    // The csf entry comes first and the str entry third, and the ini between them is skipped, so
    // the list is {1, 3}.
    QCOMPARE(mTableFiles::IndexArchive(tables, index), QList<int>({1, 3}));
}

void TestTableFiles::namesTheFirstTenLabelsNotFound() {
    QList<QByteArray> notFound;
    for (int i = 1; i <= 12; ++i)
        notFound.append("L" + QByteArray::number(i));
    // With 12 labels, the first line counts all 12 and names the file without its folder. The next
    // ten lines list L1 to L10, and "..." stands for the other two.
    const QStringList lines = mTableFiles::NotFoundText("dir/de.po", notFound).split(u'\n');
    QCOMPARE(lines.first(), "12 label(s) of de.po are not in the table and were not imported:");
    QCOMPARE(lines.mid(1),
             QStringList({"L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "..."}));
}

QTEST_GUILESS_MAIN(TestTableFiles)
#include "tst_mTableFiles.moc"
