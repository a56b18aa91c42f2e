/*
 * Tests the CSV text form of a string table: writing with mCSV::ToText, reading with
 * mCSV::TableFromText and its report of lines read as Latin-1, refusals through EConvertError, and
 * the file calls SaveTable and LoadTable. Each data slot feeds named rows to the test slot of the
 * same stem, which reads the text into a fresh table and compares the entries in the printed form
 * Entries gives. A refused text must leave the table without labels and the report without notes.
 */
#include "Tables.h"
#include "mCSV.h"
#include "mGlobal.h"
#include "mReadReport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads without a report, for the round trip, where notes about Latin-1 lines are not looked at.
TCSF FromText(const QByteArray& text) {
    TCSF table;
    mCSV::TableFromText(text, table);
    return table;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the named rows that
// QFETCH reads in the slot of the same stem.
class TestCSV : public QObject {
    Q_OBJECT

private slots:
    void writesQuotedFields();
    void writesReferenceColumn();
    void reads_data();
    void reads();
    void roundTripsEntryByEntry();
    void refuses_data();
    void refuses();
    void savesAndLoadsFiles();
};

void TestCSV::writesQuotedFields() {
    TCSF table;
    table.NewTable(0);
    table.AddEntry("A", QStringLiteral("plain"));
    table.AddEntry("B,c", QStringLiteral("say \"hi\"\nthen go"));
    table.AddEntry("Empty", QString());
    // The expected bytes start with the UTF-8 byte order mark and end each row with CR LF; a field
    // holding a comma, a quote or a line break is quoted with its quotes doubled, the line break
    // inside kept as a bare LF, and an empty value is written as nothing after the comma.
    QCOMPARE(mCSV::ToText(table), QByteArray("\xEF\xBB\xBFlabel,value\r\nA,plain\r\n\"B,c\","
                                             "\"say \"\"hi\"\"\nthen go\"\r\nEmpty,\r\n"));
}

void TestCSV::writesReferenceColumn() {
    TCSF table;
    table.NewTable(2);
    table.AddEntry("A", QStringLiteral("Angriff"));
    table.AddEntry("Only", QStringLiteral("hier"));
    TCSF reference;
    reference.NewTable(0);
    reference.AddEntry("a", QStringLiteral("Attack, now"));
    // With a reference a third column is written: the reference's entry a fills the row of A,
    // quoted for its comma, and Only, which has no counterpart, gets an empty field.
    QCOMPARE(mCSV::ToText(table, &reference),
             QByteArray("\xEF\xBB\xBFlabel,value,reference\r\nA,Angriff,\"Attack, now\"\r\n"
                        "Only,hier,\r\n"));
}

void TestCSV::reads_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("note"); // what the report says; empty: nothing
    // Rows ending in LF alone, a text without a byte order mark and a last row without any line
    // end are all read.
    QTest::newRow("LF rows, no byte order mark")
        << QByteArray("label,value\nA,1\nB,2") << QStringList{"A | 1 | 1", "B | 1 | 2"} << "";
    // Columns are found by name in any letter case and order; the reference column and unknown
    // ones such as notes do not reach the entry.
    QTest::newRow("columns in another order and case, more columns")
        << QByteArray("Reference,VALUE,Label,notes\r\nx,1,A,n\r\n") << QStringList{"A | 1 | 1"}
        << "";
    // A CR LF inside quotes is kept as it stands, while the CR LF that ends the row is not part of
    // the value.
    QTest::newRow("quoted line breaks, CR LF inside kept")
        << QByteArray("label,value\r\n\"A\",\"a\r\nb\nc\"\r\n") << QStringList{"A | 1 | a\r\nb\nc"}
        << "";
    // Inside quotes a doubled quote gives one quote and a comma is plain text.
    QTest::newRow("doubled quotes and commas")
        << QByteArray("label,value\n\"x,y\",\"\"\"q\"\", r\"\n")
        << QStringList{"x,y | 1 | \"q\", r"} << "";
    // Blank rows are skipped, and a row with no value field reads like one with an empty field:
    // both show 0 in the middle of the expected line, where rows with a value show 1.
    QTest::newRow("empty rows and missing fields")
        << QByteArray("label,value\r\n\r\nA\r\n\r\nB,\r\n") << QStringList{"A | 0 | ", "B | 0 | "}
        << "";
    QTest::newRow("Latin-1 when not UTF-8")
        << QByteArray("label,value\nCaf\xE9,d\xE9j\xE0\n")
        << QStringList{QStringLiteral("Caf\u00E9 | 1 | d\u00E9j\u00E0")}
        << "Line 2, byte 4 is not UTF-8: it was read as Latin-1.";
    // Blanks around labels and values are kept, not trimmed.
    QTest::newRow("blanks kept") << QByteArray("label,value\n A , b \n")
                                 << QStringList{" A  | 1 |  b "} << "";
    // Chinese text stays Chinese beside a line that is not UTF-8.
    const QString chinese = QStringLiteral("A | 1 | \u4E2D\u6587");
    // Shared start of the rows below: a byte order mark, the header and a row A whose value is
    // valid UTF-8.
    const QByteArray header = "\xEF\xBB\xBFlabel,value\r\nA,\xE4\xB8\xAD\xE6\x96\x87\r\n";
    QTest::newRow("Chinese, another row Latin-1")
        << header + "B,caf\xE9\r\n"
        << QStringList{chinese, QStringLiteral("B | 1 | caf\u00E9")}
        << "Line 3, byte 6 is not UTF-8: it was read as Latin-1.";
    // Bytes are counted after the byte order mark: label,value,caf fills 15 bytes, so the bad byte
    // is the 16th.
    QTest::newRow("Chinese, the header row Latin-1 after a byte order mark")
        << QByteArray("\xEF\xBB\xBFlabel,value,caf\xE9\r\nA,\xE4\xB8\xAD\xE6\x96\x87\r\n")
        << QStringList{chinese} << "Line 1, byte 16 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("a quoted field over a UTF-8 and a Latin-1 line")
        << header + "B,\"\xE4\xB8\xAD\n\xE9t\xE9\",\r\nC,\"x\nd\xE9j\xE0\"\r\n"
        << QStringList{chinese, QStringLiteral("B | 1 | \u4E2D\n\u00E9t\u00E9"),
                       QStringLiteral("C | 1 | x\nd\u00E9j\u00E0")}
        << "Line 4, byte 1 and line 6, byte 2 are not UTF-8: they were read as Latin-1.";
    // Each kind of sequence that is not UTF-8, in the value of B.
    QTest::newRow("overlong form") << header + "B,\xC0\xAF\r\n"
                                   << QStringList{chinese, QStringLiteral("B | 1 | \u00C0\u00AF")}
                                   << "Line 3, byte 3 is not UTF-8: it was read as Latin-1.";
    // In each of these rows the whole line of B is read as Latin-1; the opening quote is counted,
    // so the four-byte form inside quotes is named at byte 4, where unquoted forms after B and a
    // comma start at byte 3.
    QTest::newRow("overlong form of four bytes")
        << header + "B,\"\xF0\x8F\xBF\xBF\"\r\n"
        << QStringList{chinese, QStringLiteral("B | 1 | \u00F0\u008F\u00BF\u00BF")}
        << "Line 3, byte 4 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("surrogate") << header + "B,\xED\xB0\x80\r\n"
                               << QStringList{chinese, QStringLiteral("B | 1 | \u00ED\u00B0\u0080")}
                               << "Line 3, byte 3 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("stray continuation byte")
        << header + "B,\x80\r\n"
        << QStringList{chinese, QStringLiteral("B | 1 | \u0080")}
        << "Line 3, byte 3 is not UTF-8: it was read as Latin-1.";
    // A sequence cut short by the line end is named by its first byte, the fourth after B, a comma
    // and x.
    QTest::newRow("truncated at the end of a line")
        << header + "B,x\xE4\xB8\r\n"
        << QStringList{chinese, QStringLiteral("B | 1 | x\u00E4\u00B8")}
        << "Line 3, byte 4 is not UTF-8: it was read as Latin-1.";
    // A file that ends inside a sequence, with no final line end, is treated the same way.
    QTest::newRow("truncated at the end of the file")
        << header + "B,\xE4\xB8" << QStringList{chinese, QStringLiteral("B | 1 | \u00E4\u00B8")}
        << "Line 3, byte 3 is not UTF-8: it was read as Latin-1.";
}

void TestCSV::reads() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entries);
    QFETCH(QString, note);
    TCSF table;
    TReadReport report;
    mCSV::TableFromText(text, table, &report);
    QCOMPARE(Entries(table), entries);
    // Each row expects either no note or exactly one sentence covering every Latin-1 line.
    QCOMPARE(report.Notes(), note.isEmpty() ? QStringList() : QStringList{note});
}

void TestCSV::roundTripsEntryByEntry() {
    const TCSF table = TableFrom(TextTableBytes());
    // Text written by ToText must read back to the same entries, compared in their printed form.
    QCOMPARE(Entries(FromText(mCSV::ToText(table))), Entries(table));
}

void TestCSV::refuses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no header") << QByteArray("A,1\n")
                               << "Line 1: the first row must name the columns label and value.";
    QTest::newRow("empty") << QByteArray("")
                           << "Line 1: the first row must name the columns label and value.";
    // The error names the line where the unclosed quoted field begins, 3 here, not the last line
    // of the text.
    QTest::newRow("quote not closed") << QByteArray("label,value\nA,1\nB,\"two\nlines\n")
                                      << "Line 3: the quoted field has no closing quote.";
    // The line named is the one holding the closing quote that text follows.
    QTest::newRow("text after a quote") << QByteArray("label,value\nA,\"x\ny\"z\n")
                                        << "Line 3: text after the closing quote of a field.";
    QTest::newRow("label beyond U+00FF")
        << QByteArray("label,value\n\"a\nb\",1\n\xE4\xB8\xAD,2\n")
        << QStringLiteral("Line 4: the label \"\u4E2D\" holds characters beyond U+00FF, which a "
                          "label name cannot hold.");
    QTest::newRow("quote not closed, after a Latin-1 line")
        << QByteArray("label,value\nA,caf\xE9\nB,\"two\n")
        << "Line 3: the quoted field has no closing quote.";
}

void TestCSV::refuses() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    TCSF table;
    table.NewTable(0);
    // The table holds an entry before each refusal, so the checks below show that a refused text
    // empties it instead of leaving it as it was.
    table.AddEntry("before", QStringLiteral("x"));
    TReadReport report;
    try {
        mCSV::TableFromText(text, table, &report);
        // Reaching this line means TableFromText returned without throwing EConvertError.
        QFAIL("the text was accepted");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), message);
    }
    QCOMPARE(table.LabelCount(), 0);
    // After a refusal the report holds no notes, even in the last row, whose second line would
    // otherwise draw a Latin-1 note.
    QCOMPARE(report.Notes(), QStringList());
}

void TestCSV::savesAndLoadsFiles() {
    QTemporaryDir dir;
    const TCSF table = TableFrom(TextTableBytes());
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    mCSV::SaveTable(table, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes ToText gives for the same table.
    QCOMPARE(file.readAll(), mCSV::ToText(table));
    TCSF back;
    QVERIFY(mCSV::LoadTable(path, back));
    QCOMPARE(Entries(back), Entries(table));
    // LoadTable gives false for a file that does not exist.
    QVERIFY(!mCSV::LoadTable(dir.filePath(QStringLiteral("none.csv")), back));
}

QTEST_GUILESS_MAIN(TestCSV)
#include "tst_mCSV.moc"
