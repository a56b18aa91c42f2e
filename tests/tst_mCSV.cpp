#include "Tables.h"
#include "mCSV.h"
#include "mGlobal.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

TCSF FromText(const QByteArray& text) {
    TCSF table;
    mCSV::TableFromText(text, table);
    return table;
}

} // namespace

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
    QCOMPARE(mCSV::ToText(table, &reference),
             QByteArray("\xEF\xBB\xBFlabel,value,reference\r\nA,Angriff,\"Attack, now\"\r\n"
                        "Only,hier,\r\n"));
}

void TestCSV::reads_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("LF rows, no byte order mark")
        << QByteArray("label,value\nA,1\nB,2") << QStringList{"A | 1 | 1", "B | 1 | 2"};
    QTest::newRow("columns in another order and case, more columns")
        << QByteArray("Reference,VALUE,Label,notes\r\nx,1,A,n\r\n") << QStringList{"A | 1 | 1"};
    QTest::newRow("quoted line breaks, CR LF inside kept")
        << QByteArray("label,value\r\n\"A\",\"a\r\nb\nc\"\r\n") << QStringList{"A | 1 | a\r\nb\nc"};
    QTest::newRow("doubled quotes and commas")
        << QByteArray("label,value\n\"x,y\",\"\"\"q\"\", r\"\n")
        << QStringList{"x,y | 1 | \"q\", r"};
    QTest::newRow("empty rows and missing fields")
        << QByteArray("label,value\r\n\r\nA\r\n\r\nB,\r\n") << QStringList{"A | 0 | ", "B | 0 | "};
    QTest::newRow("Latin-1 when not UTF-8")
        << QByteArray("label,value\nCaf\xE9,d\xE9j\xE0\n")
        << QStringList{QStringLiteral("Caf\u00E9 | 1 | d\u00E9j\u00E0")};
    QTest::newRow("blanks kept") << QByteArray("label,value\n A , b \n")
                                 << QStringList{" A  | 1 |  b "};
}

void TestCSV::reads() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entries);
    QCOMPARE(Entries(FromText(text)), entries);
}

void TestCSV::roundTripsEntryByEntry() {
    const TCSF table = TableFrom(TextTableBytes());
    QCOMPARE(Entries(FromText(mCSV::ToText(table))), Entries(table));
}

void TestCSV::refuses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("no header") << QByteArray("A,1\n")
                               << "Line 1: the first row must name the columns label and value.";
    QTest::newRow("empty") << QByteArray("")
                           << "Line 1: the first row must name the columns label and value.";
    QTest::newRow("quote not closed") << QByteArray("label,value\nA,1\nB,\"two\nlines\n")
                                      << "Line 3: the quoted field has no closing quote.";
    QTest::newRow("text after a quote") << QByteArray("label,value\nA,\"x\ny\"z\n")
                                        << "Line 3: text after the closing quote of a field.";
    QTest::newRow("label beyond U+00FF")
        << QByteArray("label,value\n\"a\nb\",1\n\xE4\xB8\xAD,2\n")
        << QStringLiteral("Line 4: the label \"\u4E2D\" holds characters beyond U+00FF, which a "
                          "label name cannot hold.");
}

void TestCSV::refuses() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    TCSF table;
    try {
        mCSV::TableFromText(text, table);
        QFAIL("the text was accepted");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), message);
    }
    QCOMPARE(table.LabelCount(), 0);
}

void TestCSV::savesAndLoadsFiles() {
    QTemporaryDir dir;
    const TCSF table = TableFrom(TextTableBytes());
    const QString path = dir.filePath(QStringLiteral("t.csv"));
    mCSV::SaveTable(table, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), mCSV::ToText(table));
    TCSF back;
    QVERIFY(mCSV::LoadTable(path, back));
    QCOMPARE(Entries(back), Entries(table));
    QVERIFY(!mCSV::LoadTable(dir.filePath(QStringLiteral("none.csv")), back));
}

QTEST_GUILESS_MAIN(TestCSV)
#include "tst_mCSV.moc"
