/*
 * Checks conversion between string tables and INI text, both ways. Export goes through TableToINI
 * into a TINI document, or is written straight to a file by mConvert::SaveTableAsINI. Import goes
 * through TableFromINI on a loaded document, or through the streaming mConvert::TableFromINIText
 * on raw bytes. Several tests run two of these paths on the same input and require equal bytes,
 * the same table, or the same refusal message. Refusals throw EConvertError, and the tests check
 * that the target table is then left with no labels. ThroughINI gives the value tests a full
 * export and re-import.
 */
#include "IniDocument.h"
#include "Tables.h"
#include "mCSF.h"
#include "mConvert.h"
#include "mGlobal.h"
#include "mReadReport.h"

#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// Exports the table to INI text and imports that text again.
TCSF ThroughINI(const TCSF& table) {
    // The exported document is turned into bytes and parsed again, so the round trip passes
    // through the real text form rather than the in-memory document. A refused import aborts the
    // whole run through qFatal, since no later check would mean anything.
    TINI exported;
    TableToINI(table, exported);
    TINI imported;
    imported.LoadText(exported.ToBytes());
    TCSF result;
    if (!TableFromINI(imported, result))
        qFatal("the exported text was not accepted");
    return result;
}

} // namespace

class TestConvert : public QObject {
    Q_OBJECT

private slots:
    void exportsLayout();
    void savedExportEqualsDocument();
    void exportRefusesNamesItCannotGiveBack_data();
    void exportRefusesNamesItCannotGiveBack();
    void importRefusesNamesBeyondLatin1();
    void importReadsUtf16WithByteOrderMark();
    void textImportEqualsDocumentImport_data();
    void textImportEqualsDocumentImport();
    void textImportTellsLinesReadAsLatin1OfTables_data();
    void textImportTellsLinesReadAsLatin1OfTables();
    void valuesComeBackUnchanged_data();
    void valuesComeBackUnchanged();
    void pipeBecomesLineBreak();
    void importsLanguageAndDuplicates();
    void refusesDocumentsWithoutSections_data();
    void refusesDocumentsWithoutSections();
    void reportsBadLanguage_data();
    void reportsBadLanguage();
};

void TestConvert::exportsLayout() {
    TINI document;
    // Expected layout: a Header section with the language, a blank line, then the Table section,
    // each line ending in CR LF. A line break in a value is written as '|', and an empty value as
    // a bare "B=".
    TableToINI(TableOf(2, {{"A", "a\nb"}, {"B", ""}}), document);
    QCOMPARE(document.ToBytes(), QByteArray("[Header]\r\nLanguage=2\r\n\r\n"
                                            "[Table]\r\nA=a|b\r\nB=\r\n\r\n"));
}

// The export written piece by piece holds exactly the document's bytes,
// also for texts longer than its pieces and pairs of surrogates cut by them.
void TestConvert::savedExportEqualsDocument() {
    // Each of the 30000 passes appends a surrogate pair when i is a multiple of 7, a line break
    // when i is only a multiple of 5, and three characters otherwise. The value is therefore far
    // longer than one written piece, and the pairs land at shifting offsets.
    QString longValue;
    for (int i = 0; i < 30000; ++i)
        longValue += QString::fromUtf8(i % 7 == 0 ? "😀" : i % 5 == 0 ? "\n" : "Дa한");
    const TCSF table = TableOf(8, {{"\xC9t\xE9", "caf\xE9"},
                                   {"LONG", longValue},
                                   {"EMPTY", ""},
                                   {"LONE", QString(QChar(0xD800)) + "x"},
                                   {"PIPES", "a|b\nc"}});
    TINI document;
    TableToINI(table, document);
    QTemporaryDir dir;
    mConvert::SaveTableAsINI(table, dir.filePath("t.ini"));
    QFile file(dir.filePath("t.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file written in pieces must match the document's bytes exactly.
    QCOMPARE(file.readAll(), document.ToBytes());
    // A directory that does not exist makes the save throw EInOutError instead of returning.
    QVERIFY_THROWS_EXCEPTION(EInOutError,
                             mConvert::SaveTableAsINI(table, dir.filePath("no/such/t.ini")));
}

void TestConvert::exportRefusesNamesItCannotGiveBack_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("refused");
    // Rows marked true start with a section bracket, a comment sign, the end-of-text byte or white
    // space, or hold '=' or a line break. Rows marked false hold the same kinds of characters only
    // at later positions, or are empty, and must survive a save and load.
    QTest::newRow("bracket first") << QByteArray("[A") << true;
    QTest::newRow("semicolon first") << QByteArray(";A") << true;
    QTest::newRow("Ctrl+Z first") << QByteArray("\x1A"
                                                "A")
                                  << true;
    QTest::newRow("space first") << QByteArray(" A") << true;
    QTest::newRow("tab first") << QByteArray("\tA") << true;
    QTest::newRow("equals") << QByteArray("A=B") << true;
    QTest::newRow("CR") << QByteArray("A\rB") << true;
    QTest::newRow("LF") << QByteArray("A\nB") << true;
    QTest::newRow("space last") << QByteArray("A ") << false;
    QTest::newRow("bracket and semicolon later") << QByteArray("A[;]") << false;
    QTest::newRow("pipe") << QByteArray("A|B") << false;
    QTest::newRow("Latin-1") << QByteArray("caf\xE9") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

// Re-importing an export must give every name back; an export that could
// not is refused and writes nothing.
void TestConvert::exportRefusesNamesItCannotGiveBack() {
    QFETCH(QByteArray, name);
    QFETCH(bool, refused);
    // The table holds one acceptable label and the tested name, so a refusal must count exactly
    // one bad label.
    const TCSF table = TableOf(0, {{"OK", "1"}, {name, "v"}});
    QTemporaryDir dir;
    const QString path = dir.filePath("t.ini");
    if (refused) {
        try {
            mConvert::SaveTableAsINI(table, path);
            QFAIL("the export was written");
        } catch (const EConvertError& error) {
            QVERIFY(error.Message().startsWith("1 label(s) cannot be exported to an INI file"));
        }
        // A refused export leaves no file behind at the path.
        QVERIFY(!QFile::exists(path));
        return;
    }
    mConvert::SaveTableAsINI(table, path);
    TCSF back;
    QVERIFY(mConvert::LoadTableFromINI(path, back));
    QCOMPARE(back.ToBytes(), table.ToBytes());
}

void TestConvert::importRefusesNamesBeyondLatin1() {
    TCSF table;
    table.AddEntry("OLD", "old");
    try {
        mConvert::TableFromINIText("[Header]\nLanguage=0\n[Table]\nA=1\n\xD0\x96=2\n", table);
        QFAIL("the import was accepted");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(),
                 QString::fromUtf8("Line 5: the label name \"Ж\" holds characters "
                                   "beyond U+00FF, which a label name cannot hold."));
    }
    // The table held OLD before the call; after the refusal it holds zero labels, so the import
    // clears the table before it fails.
    QCOMPARE(table.LabelCount(), 0);
}

// What Windows Notepad saves as "Unicode" reads as the same text in UTF-8.
void TestConvert::importReadsUtf16WithByteOrderMark() {
    // The text holds Korean, an emoji stored as a surrogate pair, and a '|' that must come back as
    // a line break in label 1's value.
    const QString text = QString::fromUtf8("[Header]\r\nLanguage=8\r\n[Table]\r\nK=한국 😀|x\r\n");
    TCSF fromUtf8;
    QVERIFY(mConvert::TableFromINIText(text.toUtf8(), fromUtf8));
    QCOMPARE(fromUtf8.Value(1), QString::fromUtf8("한국 😀\nx"));
    for (QStringConverter::Encoding encoding :
         {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        // With a byte order mark the importer can tell UTF-16 and its byte order from the bytes.
        // Both orders must give the same table bytes as the UTF-8 text.
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = encoder.encode(text);
        TCSF fromUtf16;
        QVERIFY(mConvert::TableFromINIText(bytes, fromUtf16));
        QCOMPARE(fromUtf16.ToBytes(), fromUtf8.ToBytes());
    }
}

void TestConvert::textImportEqualsDocumentImport_data() {
    QTest::addColumn<QByteArray>("text");
    // The rows cover section names in any case and order, repeated keys and sections, keys before
    // any section, and missing sections or keys. They also cover comments, indentation, the
    // end-of-text byte, a UTF-8 byte order mark, bytes that are not UTF-8, and a key on a
    // section's own line.
    QTest::newRow("plain") << QByteArray("[Header]\r\nLanguage=2\r\n[Table]\r\nA=a|b\r\nB=\r\n");
    QTest::newRow("table first, lower case")
        << QByteArray("[table]\nX= kept  \n[header]\nlanguage=8\n");
    QTest::newRow("second sections ignored")
        << QByteArray("[Header]\nLanguage=1\nLanguage=5\n[Table]\nA=1\n[HEADER]\nLanguage=7\n"
                      "[Table]\nB=2\n");
    QTest::newRow("keys before any section") << QByteArray("A=1\n[Header]\nLanguage=0\n[Table]\n");
    QTest::newRow("no table") << QByteArray("[Header]\nLanguage=0\n");
    QTest::newRow("no language") << QByteArray("[Header]\n[Table]\nA=b\n");
    QTest::newRow("bad language") << QByteArray("[Header]\nLanguage=x\n[Table]\nA=b\n");
    QTest::newRow("comments, blanks, end of text")
        << QByteArray("; c\n  [Header] \n Language = 3\n[Table]\n ;x=1\n  k=v \n\x1A"
                      "after=1\n");
    QTest::newRow("names beyond Latin-1")
        << QByteArray("\xEF\xBB\xBF[Header]\nLanguage=0\n[Table]\n\xD0\x96=\xD0\x96\n");
    QTest::newRow("Latin-1 text") << QByteArray("[Header]\nLanguage=0\n[Table]\ncaf\xE9=\xE9"
                                                "t\xE9\n");
    QTest::newRow("section with a key on its line")
        << QByteArray("[Header]Language=4\n[Table]x=y\n");
}

// The streaming import and the document's import give the same table, or
// the same refusal.
void TestConvert::textImportEqualsDocumentImport() {
    QFETCH(QByteArray, text);
    // Each import starts from a table with language 0 and an OLD entry, so the result also shows
    // whether a failing import cleared the table. A false return is prefixed "refused" and a
    // thrown error is prefixed with its message, so success, false and throw can never compare
    // equal.
    const auto outcome = [](const std::function<bool(TCSF&)>& import) {
        TCSF table;
        table.NewTable(0);
        table.AddEntry("OLD", "old");
        try {
            return import(table) ? table.ToBytes() : QByteArray("refused") + table.ToBytes();
        } catch (const EConvertError& error) {
            return error.Message().toUtf8() + table.ToBytes();
        }
    };
    const QByteArray viaDocument = outcome([&](TCSF& table) {
        TINI document;
        document.LoadText(text);
        return TableFromINI(document, table);
    });
    QCOMPARE(outcome([&](TCSF& table) { return mConvert::TableFromINIText(text, table); }),
             viaDocument);
}

void TestConvert::textImportTellsLinesReadAsLatin1OfTables_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QStringList>("notes");
    QTest::newRow("a table") << QByteArray("; caf\xE9\n[Header]\nLanguage=0\n[Table]\nA=\xE9\n")
                             << "table"
                             << QStringList{"Line 1, byte 6 and line 5, byte 3 are not UTF-8: they "
                                            "were read as Latin-1."};
    QTest::newRow("not a table") << QByteArray("; caf\xE9\n[Header]\nLanguage=0\n") << "not a table"
                                 << QStringList();
    QTest::newRow("refused") << QByteArray("; caf\xE9\n[Header]\nLanguage=0\n[Table]\n\xD0\x96=1\n")
                             << "refused" << QStringList();
}

// Notes come with a table only: a text that is none, or is refused, adds none.
void TestConvert::textImportTellsLinesReadAsLatin1OfTables() {
    QFETCH(QByteArray, text);
    QFETCH(QString, outcome);
    QFETCH(QStringList, notes);
    TCSF table;
    TReadReport report;
    // The value starts as "refused", so a thrown EConvertError leaves exactly that value to
    // compare.
    QString got = "refused";
    try {
        got = mConvert::TableFromINIText(text, table, &report) ? "table" : "not a table";
    } catch (const EConvertError&) {
    }
    QCOMPARE(got, outcome);
    // Notes are compared in every row, which shows that a refusal or a non-table adds none.
    QCOMPARE(report.Notes(), notes);
}

void TestConvert::valuesComeBackUnchanged_data() {
    QTest::addColumn<QString>("value");
    // Semicolons, '=', outer spaces, a leading '[' and an empty value must pass through export and
    // import unchanged. Neither side may trim a value or read it as a comment or a section.
    QTest::newRow("semicolons") << "one; two ;";
    QTest::newRow("equals") << "a = b=c";
    QTest::newRow("outer spaces") << "  padded  ";
    QTest::newRow("line breaks") << "line 1\nline 2\n";
    QTest::newRow("Korean") << QString::fromUtf8("안녕하세요\n세계");
    QTest::newRow("emoji") << QString::fromUtf8("😀 ok");
    QTest::newRow("bracket first") << "[not a section]";
    QTest::newRow("empty") << "";
}

void TestConvert::valuesComeBackUnchanged() {
    QFETCH(QString, value);
    // The second label's name holds a Latin-1 byte. Language 8, the label order and both names
    // must come back as they were.
    const TCSF back = ThroughINI(TableOf(8, {{"GUI:Name", value}, {"Caf\xE9", "x"}}));
    QCOMPARE(back.Language(), 8);
    QCOMPARE(back.LabelCount(), 2);
    QCOMPARE(back.GetName(1), QByteArray("GUI:Name"));
    QCOMPARE(back.Entry(1).value, value);
    QCOMPARE(back.GetName(2), QByteArray("Caf\xE9"));
}

void TestConvert::pipeBecomesLineBreak() {
    // The export leaves a literal '|' as it is, and the import reads every '|' as a line break, so
    // "x|y" returns as two lines.
    const TCSF back = ThroughINI(TableOf(0, {{"A", "x|y"}}));
    QCOMPARE(back.Entry(1).value, QStringLiteral("x\ny"));
}

void TestConvert::importsLanguageAndDuplicates() {
    TINI document;
    // Upper-case section names are accepted, and "name" and "NAME" stay two labels.
    document.LoadText("[HEADER]\r\nLanguage=8\r\n[TABLE]\r\nname=1\r\nNAME=2\r\n");
    TCSF table;
    QVERIFY(TableFromINI(document, table));
    QCOMPARE(table.Language(), 8);
    QCOMPARE(table.LabelCount(), 2);
    // FindLabel("NAME") finds label 1, which is "name", so the lookup ignores letter case and
    // returns the first match.
    QCOMPARE(table.FindLabel("NAME"), 1);
    // The imported table carries the CSF magic value, as a table read from a CSF file would.
    QCOMPARE(table.magic, CsfId::Magic);
}

void TestConvert::refusesDocumentsWithoutSections_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("no header") << QByteArray("[Table]\nA=b\n");
    QTest::newRow("no table") << QByteArray("[Header]\nLanguage=0\n");
    // Binary bytes with no section at all must be refused like a file that lacks one section.
    QTest::newRow("not an INI file") << QByteArray("\x01\x02 FSC");
}

void TestConvert::refusesDocumentsWithoutSections() {
    QFETCH(QByteArray, text);
    TINI document;
    document.LoadText(text);
    TCSF table = TableOf(0, {{"OLD", "x"}});
    // A missing section gives a false return, not an exception, and the old OLD entry is still
    // removed.
    QVERIFY(!TableFromINI(document, table));
    QCOMPARE(table.LabelCount(), 0);
}

void TestConvert::reportsBadLanguage_data() {
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << QByteArray("Language=two")
                                  << "'two' is not a valid integer value";
    const QString noKey = QStringLiteral("The [Header] section has no Language key: the table's "
                                         "language code, such as Language=0.");
    QTest::newRow("spaces around equals: another key") << QByteArray("Language = 2") << noKey;
    QTest::newRow("no entries") << QByteArray() << noKey;
}

void TestConvert::reportsBadLanguage() {
    QFETCH(QByteArray, header);
    QFETCH(QString, message);
    TINI document;
    // The header bytes under test sit between the [Header] line and a valid Table section.
    document.LoadText("[Header]\n" + header + "\n[Table]\nA=b\n");
    TCSF table;
    try {
        TableFromINI(document, table);
        QFAIL("imported");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), message);
    }
    // A thrown error also leaves the table with zero labels.
    QCOMPARE(table.LabelCount(), 0);
}

QTEST_GUILESS_MAIN(TestConvert)
#include "tst_mConvert.moc"
