/*
 * Qt Test cases for the INI document type. Each case reads or builds a document, then checks one
 * of four things: a one-line dump, the exact bytes written, lookup results, or a read report. The
 * data-driven reading case feeds raw bytes to LoadText with a report and checks both the parsed
 * sections and the single note the report may hold. The other cases cover the CRLF layout written
 * and its round trip, case-insensitive lookup by 1-based index, and loading and saving through
 * real files.
 */
#include "IniDocument.h"
#include "mGlobal.h"
#include "mReadReport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The document in one line: "[section]" then "<key>=<value>" for each entry.
QString Dump(const TINI& document) {
    QString out;
    // Sections and entries are numbered from 1, so both loops run up to and including their
    // counts.
    for (int s = 1; s <= document.SectionCount(); ++s) {
        // The brackets and angle brackets make leading and trailing spaces of names, keys and
        // values visible in the expected strings, as in "< value>".
        out += u'[' + document.SectionName(s) + u']';
        for (int i = 1; i <= document.EntryCount(s); ++i)
            out +=
                u'<' + document.KeyAt(s, i) + QStringLiteral(">=<") + document.ValueAt(s, i) + u'>';
    }
    return out;
}

} // namespace

class TestINI : public QObject {
    Q_OBJECT

private slots:
    void readsLines_data();
    void readsLines();
    void writesExactLayout();
    void findsSectionsAndKeys();
    void loadsAndSavesFiles();
};

void TestINI::readsLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("dump");
    QTest::addColumn<QString>("note"); // what the report says; empty: nothing
    // Leading spaces of the line go, but spaces around '=' stay in the key and value; the value's
    // trailing space goes in this section, unlike in the TABLE row below.
    QTest::newRow("inner spaces stay")
        << QByteArray("[s]\r\n  key = value \r\n") << "[s]<key >=< value>"
        << "";
    // A line is a comment when its first non-space character is ';'; a ';' later in a value is
    // kept, as the next row shows.
    QTest::newRow("comment lines")
        << QByteArray("; note\r\n[s]\r\n   ;k=v\r\nk=v\r\n") << "[s]<k>=<v>"
        << "";
    QTest::newRow("semicolon inside a value")
        << QByteArray("[Table]\r\nA=one; two;\r\n") << "[Table]<A>=<one; two;>"
        << "";
    // The section name is matched without regard to case, so TABLE keeps trailing spaces just as
    // Table does.
    QTest::newRow("table keeps trailing spaces")
        << QByteArray("[TABLE]\r\nA= x  \r\n") << "[TABLE]<A>=< x  >"
        << "";
    QTest::newRow("header is trimmed")
        << QByteArray("[Header]\r\nLanguage=2  \t\r\n") << "[Header]<Language>=<2>"
        << "";
    // A header holding '=' both opens section "a=b" and adds an entry to it, split at the '=' into
    // key "[a" and value "b]".
    QTest::newRow("section header with equals") << QByteArray("[a=b]\r\n") << "[a=b]<[a>=<b]>"
                                                << "";
    // Without ']' the line still opens a section, with an empty name, and the following entries go
    // into it.
    QTest::newRow("no closing bracket") << QByteArray("[abc\r\nk=v\r\n") << "[]<k>=<v>"
                                        << "";
    // Entries before the first section header are dropped.
    QTest::newRow("key before any section") << QByteArray("k=v\r\n[s]\r\n") << "[s]"
                                            << "";
    // Only the first '=' splits key from value.
    QTest::newRow("further equals") << QByteArray("[s]\nk=a=b==\n") << "[s]<k>=<a=b==>"
                                    << "";
    // A lone LF ends a line, a lone CR is dropped from the text, and a last line without a
    // terminator is still read.
    QTest::newRow("LF and lone CR") << QByteArray("[s]\nk=a\rb\nj=c") << "[s]<k>=<ab><j>=<c>"
                                    << "";
    // The 0x1F byte does not reach the key, while a 0x1A at the start of a line ends reading, so x
    // and z are never stored.
    QTest::newRow("Ctrl+Z ends reading")
        << QByteArray("[s]\r\nk=v\r\n\x1Fj=w\r\n\x1Ax=y\r\nz=1") << "[s]<k>=<v><j>=<w>"
        << "";
    // A 0x1A inside a line does not end reading and stays in the value.
    QTest::newRow("Ctrl+Z inside a line") << QByteArray("[Table]\r\nk=a\x1A"
                                                        "b\r\n")
                                          << "[Table]<k>=<a\x1A"
                                             "b>"
                                          << "";
    // Duplicate keys and sections differing only in case are kept as separate entries, in file
    // order.
    QTest::newRow("duplicates kept")
        << QByteArray("[s]\nk=1\nK=2\n[S]\nk=3\n") << "[s]<k>=<1><K>=<2>[S]<k>=<3>"
        << "";
    QTest::newRow("long line") << QByteArray("[s]\nk=") + QByteArray(100000, 'x')
                               << "[s]<k>=<" + QString(100000, u'x') + ">"
                               << "";
    QTest::newRow("empty") << QByteArray() << ""
                           << "";
    QTest::newRow("UTF-8") << QByteArray("[s]\nk=\xED\x95\x9C\xEA\xB8\x80\n")
                           << QString::fromUtf8("[s]<k>=<한글>") << "";
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBF[s]\nk=\xD0\x94\n") << QString::fromUtf8("[s]<k>=<Д>") << "";
    // The first bad byte is counted from 1 within its line: "k=caf" takes bytes 1 to 5, so the bad
    // byte is 6.
    QTest::newRow("Latin-1 export")
        << QByteArray("[s]\nk=caf\xE9\n") << QString::fromUtf8("[s]<k>=<café>")
        << "Line 2, byte 6 is not UTF-8: it was read as Latin-1.";
    // Chinese text stays Chinese beside a line that is not UTF-8.
    const QString chinese = QStringLiteral("[Table]<A>=<\u4E2D\u6587>");
    QTest::newRow("Chinese, a comment not UTF-8")
        << QByteArray("; caf\xE9\r\n[Table]\r\nA=\xE4\xB8\xAD\xE6\x96\x87\r\n") << chinese
        << "Line 1, byte 6 is not UTF-8: it was read as Latin-1.";
    // The byte order mark is not counted: "[" and "T" are bytes 1 and 2, so the bad byte is 3.
    QTest::newRow("Chinese, a section line Latin-1 after a byte order mark")
        << QByteArray("\xEF\xBB\xBF[T\xE4"
                      "ble]\r\nk=\xE4\xB8\xAD\r\n")
        << QStringLiteral("[T\u00E4ble]<k>=<\u4E2D>")
        << "Line 1, byte 3 is not UTF-8: it was read as Latin-1.";
    const QByteArray table = "[Table]\nA=\xE4\xB8\xAD\xE6\x96\x87\nB=";
    QTest::newRow("overlong form") << table + "\xC1\xBF\n"
                                   << chinese + QStringLiteral("<B>=<\u00C1\u00BF>")
                                   << "Line 3, byte 3 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("surrogate") << table + "\xED\xBF\xBF\n"
                               << chinese + QStringLiteral("<B>=<\u00ED\u00BF\u00BF>")
                               << "Line 3, byte 3 is not UTF-8: it was read as Latin-1.";
    // Here 'a' is byte 3, so the stray byte is 4.
    QTest::newRow("stray continuation byte")
        << table + "a\xBF\n"
        << chinese + QStringLiteral("<B>=<a\u00BF>")
        << "Line 3, byte 4 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("truncated at the end of a line")
        << table + "\xE4\xB8\r\nC=\xE4\xB8\xAD\r\n"
        << chinese + QStringLiteral("<B>=<\u00E4\u00B8><C>=<\u4E2D>")
        << "Line 3, byte 3 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("truncated at the end of the file")
        << table + "\xF0\x9F\x98" << chinese + QStringLiteral("<B>=<\u00F0\u009F\u0098>")
        << "Line 3, byte 3 is not UTF-8: it was read as Latin-1.";
    // The CR is dropped, but the bytes around it are not joined into one sequence, and the line is
    // read as Latin-1.
    QTest::newRow("a CR inside a sequence")
        << table + "\xC3\r\xA9\n"
        << chinese + QStringLiteral("<B>=<\u00C3\u00A9>")
        << "Line 3, byte 3 is not UTF-8: it was read as Latin-1.";
    // Bytes after the 0x1A line are never read, so their bad byte gives no note.
    QTest::newRow("lines after Ctrl+Z are not read") << table + "x\n\x1A\ncaf\xE9=1\n"
                                                     << chinese + "<B>=<x>"
                                                     << "";
}

void TestINI::readsLines() {
    QFETCH(QByteArray, text);
    QFETCH(QString, dump);
    QFETCH(QString, note);
    TINI document;
    TReadReport report;
    document.LoadText(text, &report);
    QCOMPARE(Dump(document), dump);
    // An empty note column means the report must hold no notes at all.
    QCOMPARE(report.Notes(), note.isEmpty() ? QStringList() : QStringList{note});
}

void TestINI::writesExactLayout() {
    TINI document;
    document.AddSection("Header");
    document.AddKey(1, "Language", "2");
    document.AddSection("Table");
    document.AddKey(2, "A", QString::fromUtf8("x;y = z "));
    document.AddKey(2, "B", QString::fromUtf8("Д"));
    // Each header and entry line ends in CRLF, and an empty line follows each section; values are
    // written as they are, with ';', '=' and trailing spaces.
    QCOMPARE(document.ToBytes(), QByteArray("[Header]\r\nLanguage=2\r\n\r\n"
                                            "[Table]\r\nA=x;y = z \r\nB=\xD0\x94\r\n\r\n"));
    TINI again;
    // A's trailing space survives the reload because its section is Table, which keeps trailing
    // spaces.
    again.LoadText(document.ToBytes());
    QCOMPARE(Dump(again), Dump(document));
}

void TestINI::findsSectionsAndKeys() {
    TINI document;
    document.LoadText("[Table]\nb=1\n[TABLE]\nB=2\n[Empty]\n");
    // Lookup ignores case and returns the first matching section, so "TABLE" finds section 1, not
    // 2; 0 means not found.
    QCOMPARE(document.FindSection("table"), 1);
    QCOMPARE(document.FindSection("TABLE"), 1);
    QCOMPARE(document.FindSection("none"), 0);
    QCOMPARE(document.FindKey(2, "b"), 1);
    QCOMPARE(document.FindKey(3, "b"), 0);
    // Index 0 is out of range and yields an empty string, not an error.
    QCOMPARE(document.ValueAt(3, 0), QString());
    QCOMPARE(document.KeyAt(1, 0), QString());
}

void TestINI::loadsAndSavesFiles() {
    QTemporaryDir dir;
    TINI document;
    // LoadDocument returns false for a missing file rather than throwing.
    QVERIFY(!document.LoadDocument(dir.filePath("missing.ini")));
    document.AddSection("s");
    document.AddKey(1, "k", "v");
    const QString path = dir.filePath("out.ini");
    document.SaveDocument(path);
    // SaveDocument stores the path it wrote to in fileName.
    QCOMPARE(document.fileName, path);
    TINI read;
    QVERIFY(read.LoadDocument(path));
    QCOMPARE(Dump(read), QStringLiteral("[s]<k>=<v>"));
    // Saving into a directory that does not exist throws EInOutError.
    QVERIFY_THROWS_EXCEPTION(EInOutError, document.SaveDocument(dir.filePath("no/such/out.ini")));
}

QTEST_GUILESS_MAIN(TestINI)
#include "tst_mINI.moc"
