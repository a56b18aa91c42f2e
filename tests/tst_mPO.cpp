/*
 * Tests the PO (gettext) import and export: tables are saved with mPO::SaveTable, read back either
 * as raw messages with mPO::ReadFile or as a table with mPO::LoadTable, and the values, the
 * written text, the counts of what was left out, character-set handling, error messages and
 * full-disk behaviour are checked. Files are written into one temporary folder held by the test
 * object, which init checks before each slot. Faults arrive as EConvertError or EInOutError
 * exceptions, which the tests catch to compare their messages. Tests skip themselves when msgfmt
 * is missing, when Qt on Windows cannot decode a charset, or when a tmpfs cannot be mounted.
 */
#include "SystemLimits.h"
#include "Tables.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mPO.h"
#include "mStates.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

// QtTest makes one object and runs each slot on it in turn, so the dir member lives through every
// test and init runs before each one.
class TestPO : public QObject {
    Q_OBJECT

private slots:
    // Runs before every test slot, so a temporary folder that could not be made fails each test
    // here rather than at a later write.
    void init();
    void roundTripsEntryByEntry();
    void writesMessagesWithReference();
    void msgfmtAcceptsEveryExport_data();
    void msgfmtAcceptsEveryExport();
    void readsFuzzyPluralAndObsolete();
    void decodesEachStringAfresh_data();
    void decodesEachStringAfresh();
    void refusesCharsetsThatChangeAscii_data();
    void refusesCharsetsThatChangeAscii();
    void readsAByteOrderMark();
    void countsMessagesCutAtNul_data();
    void countsMessagesCutAtNul();
    void refusesInvalidFiles_data();
    void refusesInvalidFiles();
    void leavesOutLaterDuplicates();
    void refusesContextSeparatorInNames();
    void writesMoreMessagesThanABatch();
    void fullDiskLeavesTheOldFile_data();
    void fullDiskLeavesTheOldFile();
    void writesWhileTheTemporaryFolderIsFull();

private:
    // Shared by all slots: tests that use the same file name, such as in.po or out.po, write to
    // the same path and overwrite each other's file.
    QTemporaryDir dir;
    // Hands the bytes to WriteFixture for this folder and returns its result, which the callers
    // use as the path to read.
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteFixture(dir, name, bytes);
    }
    TPOFile ExportAndRead(const TCSF& table, const TCSF* reference, const TMarks* marks = nullptr,
                          QByteArray* text = nullptr);
};

void TestPO::init() {
    QVERIFY(dir.isValid());
}

// Saves to out.po, optionally against a reference and marks, copies the written bytes into text
// when asked, then parses that same file with ReadFile. The tests therefore check what a reader
// finds, not what SaveTable was given. A failed read stops the whole run with qFatal.
TPOFile TestPO::ExportAndRead(const TCSF& table, const TCSF* reference, const TMarks* marks,
                              QByteArray* text) {
    const QString path = dir.filePath(QStringLiteral("out.po"));
    mPO::SaveTable(table, path, reference, marks);
    if (text)
        *text = ReadAll(path);
    TPOFile file;
    if (!mPO::ReadFile(path, file))
        qFatal("the export is gone");
    return file;
}

void TestPO::roundTripsEntryByEntry() {
    TCSF table = TableFrom(TextTableBytes());
    table.language = 2;
    // Saving and loading are compared only for a table the format keeps whole; with any loss the
    // entry comparison below could not match.
    QVERIFY(mLosses::Of(table, *mFormats::ByName("po")).IsEmpty());
    const QString path = dir.filePath(QStringLiteral("t.po"));
    mPO::SaveTable(table, path);
    TCSF back;
    QVERIFY(mPO::LoadTable(path, back));
    QCOMPARE(Entries(back), Entries(table));
    QCOMPARE(back.Language(), 2);
    // Language 2 is expected to appear in the header as "de".
    QVERIFY(ReadAll(path).contains("\"Language: de\\n\""));
}

// Each kind of label against a reference: the value read back is the value
// written, whatever the PO form had to make of the source text.
void TestPO::writesMessagesWithReference() {
    // One label per case: Done is translated, Same equals its reference, Empty has no value,
    // NoSource has no reference text, Edges has a reference with line breaks at both ends, Marked
    // equals its reference but is marked, and Extra exists only in the table.
    const TCSF reference = TableOf(0, {{"Done", "Attack"},
                                       {"Same", "Attack!"},
                                       {"Empty", "Retreat"},
                                       {"NoSource", ""},
                                       {"Edges", "\nLine\n"},
                                       {"Marked", "OK"}});
    const TCSF table = TableOf(0, {{"Done", "Angriff"},
                                   {"Same", "Attack!"},
                                   {"Empty", ""},
                                   {"NoSource", "Etwas"},
                                   {"Edges", "Zeile"},
                                   {"Marked", "OK"},
                                   {"Extra", "Nur hier"}});
    TMarks marks;
    marks.Mark("Marked");
    QByteArray text;
    const TPOFile file = ExportAndRead(table, &reference, &marks, &text);
    QStringList read;
    for (const TPOMessage& message : file.messages)
        read.append(QStringLiteral("%1=%2 %3")
                        .arg(QString::fromLatin1(message.label), message.value)
                        .arg(message.translated));
    // Same and Empty read back as untranslated (0), and Same keeps the reference text as its
    // value. Marked equals its reference yet counts as translated (1) because of the mark.
    QCOMPARE(read, (QStringList{"Done=Angriff 1", "Same=Attack! 0", "Empty= 0", "NoSource=Etwas 1",
                                "Edges=Zeile 1", "Marked=OK 1", "Extra=Nur hier 1"}));
    QVERIFY(
        text.contains("#. translated\nmsgctxt \"Done\"\nmsgid \"Attack\"\nmsgstr \"Angriff\"\n"));
    QVERIFY(text.contains("#. untranslated\n#. keeps the reference text\nmsgctxt \"Same\"\n"
                          "msgid \"Attack!\"\nmsgstr \"\"\n"));
    QVERIFY(text.contains("#. untranslated\nmsgctxt \"Empty\"\nmsgid \"Retreat\"\nmsgstr \"\"\n"));
    // An empty reference text is written as the msgid "(empty)" with a comment, since the value
    // Etwas still needs a msgid.
    QVERIFY(text.contains("#. translated\n#. source text: empty\nmsgctxt \"NoSource\"\n"
                          "msgid \"(empty)\"\nmsgstr \"Etwas\"\n"));
    // The reference's leading and trailing line breaks are gone from the msgid "Line", while the
    // value read back stays Zeile.
    QVERIFY(text.contains("msgctxt \"Edges\"\nmsgid \"Line\"\nmsgstr \"Zeile\"\n"));
    QVERIFY(text.contains("#. only here\nmsgctxt \"Extra\"\n"));
}

void TestPO::msgfmtAcceptsEveryExport_data() {
    QTest::addColumn<bool>("withReference");
    QTest::newRow("without reference") << false;
    QTest::newRow("with reference") << true;
}

// Runs gettext's msgfmt --check on exports that hold awkward values: an empty value, a carriage
// return, values that start with or consist only of line breaks, a name with a line break, names
// that differ from the reference only in case, and the 0x04 byte that gettext uses to separate the
// context.
void TestPO::msgfmtAcceptsEveryExport() {
    QFETCH(bool, withReference);
    const QString msgfmt = QStandardPaths::findExecutable(QStringLiteral("msgfmt"));
    if (msgfmt.isEmpty())
        QSKIP("msgfmt (Debian gettext) is not installed: the exports are not checked with it");
    TCSF table = TableFrom(TextTableBytes());
    table.AddEntry("Empty", QString());
    table.AddEntry("CR", QStringLiteral("a\rb\n"));
    table.AddEntry("Starts", QStringLiteral("\nx"));
    table.AddEntry("Only\nbreak", QStringLiteral("\n\n"));
    table.AddEntry("gui:zebra", QStringLiteral("other case"));
    table.AddEntry("Separator", QStringLiteral("a\x04"
                                               "b")); // written as "a?b"
    const TCSF reference = TableOf(0, {{"GUI:Zebra", "\nwith breaks\n"},
                                       {"GUI:Abc", ""},
                                       {"Starts", "y\n"},
                                       {"Only\nbreak", "\n"},
                                       {"Empty", "Something"},
                                       {"CR", "a\rb\n"}});
    const QString path = dir.filePath(QStringLiteral("check.po"));
    mPO::SaveTable(table, path, withReference ? &reference : nullptr);
    QProcess check;
    check.start(msgfmt, {QStringLiteral("--check"), QStringLiteral("-o"),
                         QStringLiteral("/dev/null"), path});
    // Waits up to 30 seconds for msgfmt; on failure its stderr becomes the message of the check
    // below.
    QVERIFY(check.waitForFinished(30000));
    QVERIFY2(check.exitCode() == 0, check.readAllStandardError().constData());
    TPOFile file;
    QVERIFY(mPO::ReadFile(path, file));
    // Every label becomes exactly one message, in table order, so message i-1 pairs with entry i.
    QCOMPARE(file.messages.size(), table.LabelCount());
    // Exactly one character loss, the 0x04 in Separator. The loop checks that this byte reads back
    // as '?' and that every other value is unchanged.
    QCOMPARE(mLosses::Of(table, *mFormats::ByName("po")).Count(TLoss::Characters), 1);
    for (int i = 1; i <= table.LabelCount(); ++i)
        QCOMPARE(file.messages[i - 1].value, table.Value(i).replace(u'\x04', u'?'));
}

// A hand-written file with a header, a fuzzy message, a plural message, one without msgctxt, one
// whose context is non-ASCII bytes, and an obsolete one. Only Guess and Units become messages; the
// other two live messages make up withoutLabel 2.
void TestPO::readsFuzzyPluralAndObsolete() {
    const QString path = Write(QStringLiteral("in.po"),
                               "# a translator's file\n"
                               "msgid \"\"\nmsgstr \"\"\n"
                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                               "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
                               "\"X-Generals-Language: 8\\n\"\n\n"
                               "#, fuzzy\nmsgctxt \"Guess\"\nmsgid \"Tank\"\nmsgstr \"Panzer\"\n\n"
                               "msgctxt \"Units\"\nmsgid \"%d unit\"\nmsgid_plural \"%d units\"\n"
                               "msgstr[0] \"%d Einheit\"\nmsgstr[1] \"%d Einheiten\"\n\n"
                               "msgid \"no context\"\nmsgstr \"ohne\"\n\n"
                               "msgctxt \"\xE4\xB8\xAD\"\nmsgid \"x\"\nmsgstr \"y\"\n\n"
                               "#~ msgctxt \"Old\"\n#~ msgid \"a\"\n#~ msgstr \"b\"\n");
    TPOFile file;
    QVERIFY(mPO::ReadFile(path, file));
    QCOMPARE(file.messages.size(), 2);
    QCOMPARE(file.messages[0].label, QByteArray("Guess"));
    QVERIFY(file.messages[0].fuzzy);
    // Read without the third argument, a fuzzy message keeps its label but counts as untranslated
    // with an empty value; with true, its msgstr Panzer is taken.
    QVERIFY(!file.messages[0].translated);
    QCOMPARE(file.messages[0].value, QString());
    // Of the plural forms, only msgstr[0] is kept as the value.
    QCOMPARE(file.messages[1].value, QStringLiteral("%d Einheit"));
    QCOMPARE(file.withoutLabel, 2);
    // The language number is taken from the header field in the file, 8 here.
    QCOMPARE(file.language, 8);
    QVERIFY(mPO::ReadFile(path, file, true));
    QCOMPARE(file.messages[0].value, QStringLiteral("Panzer"));
    TCSF table;
    mPO::TLeftOut leftOut;
    QVERIFY(mPO::LoadTable(path, table, false, &leftOut));
    QCOMPARE(Entries(table), (QStringList{"Guess | 0 | ", "Units | 1 | %d Einheit"}));
    QCOMPARE(table.Language(), 8);
    // LoadTable reports what it left out: one fuzzy value, the two unlabeled messages, the
    // obsolete message and the plural forms of Units.
    QCOMPARE(leftOut.fuzzy, 1);
    QCOMPARE(leftOut.withoutLabel, 2);
    QCOMPARE(leftOut.obsolete, 1);
    QCOMPARE(leftOut.pluralForms, 1);
    QCOMPARE(leftOut.cutAtNul, 0);
    // With fuzzy values accepted, nothing is counted as left out for fuzziness.
    QVERIFY(mPO::LoadTable(path, table, true, &leftOut));
    QCOMPARE(leftOut.fuzzy, 0);
}

namespace {

// Builds a header entry that names the charset, plus the blank line after it; each test appends
// its messages to this.
QByteArray HeaderIn(const QByteArray& charset) {
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" + charset + "\\n\"\n\n";
}

// Qt for Windows is built without ICU: it decodes UTF-8, UTF-16, UTF-32 and
// Latin-1 by name, and a PO file in any other character set is refused as
// not supported there. Elsewhere Qt knows them all.
#ifdef Q_OS_WIN
bool RefusedAsUnsupported(const QByteArray& charset) {
    // Writes a one-message file in that charset into its own temporary folder. Returns true only
    // when LoadTable throws EConvertError with the "not supported" message; a successful load, any
    // other message or a failed write all give false.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.po"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(HeaderIn(charset) + "msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"y\"\n") < 0)
        return false;
    file.close();
    TCSF table;
    try {
        mPO::LoadTable(path, table);
    } catch (const EConvertError& error) {
        return error.Message() == QStringLiteral("The PO file's character set %1 is not supported.")
                                      .arg(QString::fromLatin1(charset));
    }
    return false;
}

// On Windows, when QStringDecoder has no decoder for the charset, the macro checks that the file
// is refused with the expected message and then skips the rest of the test. Elsewhere it expands
// to nothing.
#define SKIP_CHARSET_QT_LACKS(charset)                                                             \
    do {                                                                                           \
        if (!QStringDecoder((charset).constData()).isValid()) {                                    \
            QVERIFY(RefusedAsUnsupported(charset));                                                \
            QSKIP(("this Qt decodes no " + charset + ", and refuses such a file").constData());    \
        }                                                                                          \
    } while (false)
#else
#define SKIP_CHARSET_QT_LACKS(charset)
#endif

// One name=value string per entry, in table order, with the name taken as Latin-1, so tests can
// compare whole tables in one QCOMPARE.
QStringList Values(const TCSF& table) {
    QStringList values;
    for (int i = 1; i <= table.LabelCount(); ++i)
        values.append(QString::fromLatin1(table.GetName(i)) + u'=' + table.Value(i));
    return values;
}

} // namespace

void TestPO::decodesEachStringAfresh_data() {
    QTest::addColumn<QByteArray>("charset");
    // first holds the raw msgstr bytes of message a; values lists what both entries must read as.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QStringList>("values");
    // ESC $ B switches to JIS X 0208; the string ends before ESC ( B switches back.
    QTest::newRow("ISO-2022-JP escape left open")
        << QByteArray("ISO-2022-JP") << QByteArray("\x1b$B$\\\"")
        << QStringList{QStringLiteral("a=\u3042"), "b=plain"};
    // A name gettext does not know: the library takes the bytes as they are.
    QTest::newRow("UTF-8 sequence cut at the string's end")
        << QByteArray("utf8") << QByteArray("x\xC3")
        << QStringList{QStringLiteral("a=x\uFFFD"), "b=plain"};
}

// A decoder's state left by one string never changes the next.
void TestPO::decodesEachStringAfresh() {
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, first);
    QFETCH(QStringList, values);
    SKIP_CHARSET_QT_LACKS(charset);
    // Message a carries the troublesome bytes and message b plain ASCII right after it. Any shift
    // state or partial sequence carried over would show in b's value.
    const QString path = Write(QStringLiteral("in.po"),
                               HeaderIn(charset) + "msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"" + first +
                                   "\"\n\nmsgctxt \"b\"\nmsgid \"x\"\nmsgstr \"plain\"\n");
    TCSF table;
    QVERIFY(mPO::LoadTable(path, table));
    QCOMPARE(Values(table), values);
}

void TestPO::refusesCharsetsThatChangeAscii_data() {
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("value"); // empty when refused
    // These four are expected to be refused, with the message checked in the test.
    QTest::newRow("UTF-16") << QByteArray("UTF-16") << QString();
    QTest::newRow("UTF-16LE") << QByteArray("UTF-16LE") << QString();
    QTest::newRow("UTF-32") << QByteArray("UTF-32") << QString();
    QTest::newRow("UTF-7") << QByteArray("UTF-7") << QString();
    // A backslash that the set reads as a currency sign is no reason to refuse.
    QTest::newRow("CP949") << QByteArray("CP949") << QStringLiteral("a\u20A9b");
    // Latin-1 keeps the byte as a backslash: the escaped pair in the file reads as one backslash
    // between a and b.
    QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << QStringLiteral("a\\b");
}

// As gettext's tools refuse a character set that is "not a portable encoding
// name": the library reads the file's bytes as ASCII.
void TestPO::refusesCharsetsThatChangeAscii() {
    QFETCH(QByteArray, charset);
    QFETCH(QString, value);
    SKIP_CHARSET_QT_LACKS(charset);
    // The msgstr holds an escaped backslash, byte 0x5C, which CP949 decodes as the currency sign
    // U+20A9.
    const QString path =
        Write(QStringLiteral("in.po"),
              HeaderIn(charset) + "msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"a\\\\b\"\n");
    TCSF table;
    try {
        // An accepted file must belong to a row with an expected value; a refused one must belong
        // to a row without one, and its message must match exactly.
        QVERIFY(mPO::LoadTable(path, table));
        QVERIFY2(!value.isEmpty(), "the file was accepted");
        QCOMPARE(table.Value(1), value);
    } catch (const EConvertError& error) {
        QVERIFY2(value.isEmpty(), qPrintable(error.Message()));
        QCOMPARE(error.Message(),
                 QStringLiteral("The PO file's character set %1 cannot be read: a PO file must "
                                "be in a character set that writes ASCII characters as single "
                                "bytes, such as UTF-8.")
                     .arg(QString::fromLatin1(charset)));
    }
}

void TestPO::readsAByteOrderMark() {
    // A UTF-8 byte-order mark before the header is skipped, and the value decodes as UTF-8.
    const QString path = Write(QStringLiteral("in.po"), "\xEF\xBB\xBF" + HeaderIn("UTF-8") +
                                                            "msgctxt \"a\"\nmsgid \"x\"\n"
                                                            "msgstr \"\xC3\xA9t\xC3\xA9\"\n");
    TCSF table;
    QVERIFY(mPO::LoadTable(path, table));
    QCOMPARE(Values(table), QStringList{QStringLiteral("a=\u00E9t\u00E9")});
}

void TestPO::countsMessagesCutAtNul_data() {
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QByteArray>("messages");
    QTest::addColumn<int>("cut");
    QTest::addColumn<QStringList>("values");
    const QByteArray utf8("UTF-8");
    // Each file starts with the plain message p, which must always come through, so a cut in a
    // later message is shown not to stop the reading. cut is the expected count and values lists
    // the entries after p.
    const QByteArray plain("msgctxt \"p\"\nmsgid \"x\"\nmsgstr \"ok\"\n\n");
    auto row = [&](const char* name, const QByteArray& charset, const QByteArray& message, int cut,
                   const QStringList& values) {
        QTest::newRow(name) << charset << plain + message << cut
                            << QStringList{QStringLiteral("p=ok")} + values;
    };
    const QByteArray start("msgctxt \"a\"\nmsgid \"x\"\nmsgstr ");
    // A NUL in any escape form ends the string: "y\0z" reads as y. Octal \400 and hex \x100 count
    // as NUL too, since only their low byte is kept.
    row("escape \\0", utf8, start + "\"y\\0z\"\n", 1, {"a=y"});
    row("NUL byte", utf8, start + QByteArray("\"y\0z\"\n", 6), 1, {"a=y"});
    row("octal \\000", utf8, start + "\"y\\000z\"\n", 1, {"a=y"});
    row("octal \\400, whose low byte is 0", utf8, start + "\"y\\400z\"\n", 1, {"a=y"});
    row("hex \\x00", utf8, start + "\"y\\x00z\"\n", 1, {"a=y"});
    row("hex \\x100", utf8, start + "\"y\\x100z\"\n", 1, {"a=y"});
    row("after a line continuation", utf8, start + "\"y\\\n\\0z\"\n", 1, {"a=y"});
    row("in the context", utf8, "msgctxt \"a\\0b\"\nmsgid \"x\"\nmsgstr \"y\"\n", 1, {"a=y"});
    // Both strings of one message are cut at their NUL, yet they join as yz and the message counts
    // once.
    row("two strings of one message", utf8, start + "\"y\\0\"\n\"z\\0\"\n", 1, {"a=yz"});
    // No NUL here: an escaped backslash followed by 0, \1 as U+0001, and \x41 as A.
    row("no NUL: \\\\0, \\1, \\x41", utf8, start + "\"\\\\0\\1\\x41\"\n", 0,
        {QStringLiteral("a=\\0\u0001A")});
    // NULs in a previous-msgid comment, an obsolete message, a plain comment or a message without
    // a label are not counted, because none of these becomes an entry.
    row("in a previous msgid", utf8, "#| msgid \"w\\0v\"\n" + start + "\"y\"\n", 0, {"a=y"});
    row("in an obsolete message", utf8, "#~ msgctxt \"o\"\n#~ msgid \"x\"\n#~ msgstr \"\\0\"\n", 0,
        {});
    row("in a comment", utf8, QByteArray("# a\0b\n", 6) + start + "\"y\"\n", 0, {"a=y"});
    row("in a message without a label", utf8, "msgid \"x\"\nmsgstr \"\\0\"\n", 0, {});
    // The messages of a second domain are read as well: b comes through and the cut in a is still
    // counted.
    row("in another domain", utf8,
        "domain \"other\"\n" + HeaderIn(utf8) + "msgctxt \"b\"\nmsgid \"x\"\nmsgstr \"ok\"\n\n" +
            start + "\"y\\0z\"\n",
        1, {"b=ok", "a=y"});
    // Shift_JIS writes U+30BD as 83 5C, the second byte a backslash in ASCII:
    // the library reads it as one character under the name it knows, and
    // byte by byte, as an escape, under one it does not.
    row("Shift_JIS character ending in 5C", "SHIFT_JIS", start + "\"\x83\\0\"\n", 0,
        {QStringLiteral("a=\u30BD0")});
    // Under SJIS, byte 5C starts the escape \0, so message a is cut and its value comes out empty.
    row("the same bytes under the name SJIS", "SJIS", start + "\"\x83\\0\"\n", 1, {"a="});
}

// libgettextpo ends a string at a NUL and says nothing: the messages it did
// that to are counted.
void TestPO::countsMessagesCutAtNul() {
    QFETCH(QByteArray, charset);
    QFETCH(QByteArray, messages);
    QFETCH(int, cut);
    QFETCH(QStringList, values);
    SKIP_CHARSET_QT_LACKS(charset);
    const QString path = Write(QStringLiteral("in.po"), HeaderIn(charset) + messages);
    TCSF table;
    mPO::TLeftOut leftOut;
    // The third argument false keeps fuzzy values out, as in the earlier test; leftOut collects
    // the cut count.
    QVERIFY(mPO::LoadTable(path, table, false, &leftOut));
    QCOMPARE(leftOut.cutAtNul, cut);
    QCOMPARE(Values(table), values);
}

void TestPO::refusesInvalidFiles_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // Only the first line of the error is compared. The byte-order mark row shows that the mark
    // does not shift the line number.
    QTest::newRow("line break inside a string")
        << QByteArray("msgctxt \"a\"\nmsgid \"x\nmsgstr \"y\"\n")
        << "Line 3: end-of-line within string";
    QTest::newRow("unknown keyword") << QByteArray("msgctxt \"a\"\nmsgid \"x\"\nmsgtxt \"y\"\n")
                                     << "Line 3: keyword \"msgtxt\" unknown";
    QTest::newRow("byte-order mark, then the same fault")
        << QByteArray("\xEF\xBB\xBFmsgctxt \"a\"\nmsgid \"x\"\nmsgtxt \"y\"\n")
        << "Line 3: keyword \"msgtxt\" unknown";
}

void TestPO::refusesInvalidFiles() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    const QString path = Write(QStringLiteral("bad.po"), text);
    // The table already has content, so the check after the throw shows that a failed parse leaves
    // it exactly as it was.
    TCSF table = TableOf(2, {{"Kept", "as it was"}});
    try {
        mPO::LoadTable(path, table);
        QFAIL("the file was accepted");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message().section(u'\n', 0, 0), message);
    }
    QCOMPARE(Entries(table), QStringList{"Kept | 1 | as it was"});
    TPOFile file;
    // withoutLabel is set to 7 beforehand, which shows that ReadFile writes nothing into the
    // TPOFile when parsing throws.
    file.withoutLabel = 7;
    QVERIFY_THROWS_EXCEPTION(EConvertError, mPO::ReadFile(path, file));
    QCOMPARE(file.withoutLabel, 7);
    // A missing file gives a false return, not an exception, and leaves the table empty.
    QVERIFY(!mPO::LoadTable(dir.filePath(QStringLiteral("none.po")), table));
    QCOMPARE(table.LabelCount(), 0);
}

void TestPO::leavesOutLaterDuplicates() {
    // Names are compared with case: A and a are both written, and only the repeated A at entry 3
    // is counted as a duplicate and left out. The second message therefore carries a's value 2.
    const TCSF table = TableOf(0, {{"A", "1"}, {"a", "2"}, {"A", "3"}});
    const TLosses losses = mLosses::Of(table, *mFormats::ByName("po"));
    QCOMPARE(losses.Count(TLoss::Duplicates), 1);
    QCOMPARE(losses.First(TLoss::Duplicates), 3);
    const TPOFile file = ExportAndRead(table, nullptr);
    QCOMPARE(file.messages.size(), 2);
    QCOMPARE(file.messages[1].value, QStringLiteral("2"));
}

void TestPO::refusesContextSeparatorInNames() {
    const TCSF table = TableOf(0, {{"A\x04"
                                    "B",
                                    "1"}});
    // A name that holds the 0x04 context separator counts as a name loss, and SaveTable throws
    // before any file exists at the path.
    QCOMPARE(mLosses::Of(table, *mFormats::ByName("po")).Count(TLoss::Names), 1);
    const QString path = dir.filePath(QStringLiteral("no.po"));
    QVERIFY_THROWS_EXCEPTION(EConvertError, mPO::SaveTable(table, path));
    QVERIFY(!QFile::exists(path));
}

// The library is given the messages a batch at a time: the file holds one
// header and every message, as msgfmt wants it.
void TestPO::writesMoreMessagesThanABatch() {
    TCSF table;
    table.NewTable(2);
    // Enough entries for several batches, each value ending in a non-ASCII character. Without a
    // reference, the msgid repeats the value, as the final message shows.
    for (int i = 0; i < 25000; ++i)
        table.AddEntry("L" + QByteArray::number(i), QString::number(i) + u'\u00E9');
    const QString path = dir.filePath(QStringLiteral("large.po"));
    mPO::SaveTable(table, path);
    const QByteArray text = ReadAll(path);
    QCOMPARE(text.count("msgid \"\"\nmsgstr \"\"\n"), 1);
    QVERIFY(
        text.endsWith("msgctxt \"L24999\"\nmsgid \"24999\xC3\xA9\"\nmsgstr \"24999\xC3\xA9\"\n"));
    TCSF back;
    QVERIFY(mPO::LoadTable(path, back));
    QCOMPARE(Entries(back), Entries(table));
    QCOMPARE(back.Language(), 2);
}

namespace {

// Mounts a tmpfs of the given size on the folder: only root may.
bool MountTinyDisk(const QString& folder, const char* size) {
    // Prefixes the size with the mount option key, so "64k" becomes "size=64k", and returns
    // whether SystemLimits::MountSmallDisk succeeded.
    return SystemLimits::MountSmallDisk(folder, (QByteArray("size=") + size).constData());
}

using SystemLimits::Unmount;

// Entries named GUI:Label0 onward, each with a sentence of about forty bytes, so the counts below
// fill the small tmpfs.
TCSF ManyEntries(int count) {
    TCSF table;
    table.NewTable(0);
    for (int i = 0; i < count; ++i)
        table.AddEntry("GUI:Label" + QByteArray::number(i),
                       QStringLiteral("Some text to translate, number %1").arg(i));
    return table;
}

} // namespace

void TestPO::fullDiskLeavesTheOldFile_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<QByteArray>("size");
    // With 64k the disk fills during the first batch; with 3m and 30000 entries it fills only
    // after some batches have been written.
    QTest::newRow("the first batch does not fit") << 2000 << QByteArray("64k");
    QTest::newRow("a later batch does not fit") << 30000 << QByteArray("3m");
}

// A real file system that fills up: libgettextpo reports success for a file
// it could not write whole; the old file stays and the error says why.
void TestPO::fullDiskLeavesTheOldFile() {
    QFETCH(int, entries);
    QFETCH(QByteArray, size);
    const QTemporaryDir mountPoint;
    const QString folder = mountPoint.path();
    if (!MountTinyDisk(folder, size.constData()))
        QSKIP("a tmpfs cannot be mounted here (it takes the superuser)");
    // The guard unmounts on every way out, including the early return made by QFAIL or a failed
    // QCOMPARE.
    const auto unmount = qScopeGuard([&] { Unmount(folder); });
    // The old content that must survive the failed save byte for byte.
    const QString path = WriteFixture(mountPoint, QStringLiteral("T.po"), "old\n");
    try {
        mPO::SaveTable(ManyEntries(entries), path);
        QFAIL("the write reported success");
    } catch (const EInOutError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Disk full"));
    }
    QCOMPARE(ReadAll(path), QByteArray("old\n"));
    // Only T.po remains, hidden files included, so no partly written file is left beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"T.po"});
}

// Nothing of a PO file goes through the temporary folder.
void TestPO::writesWhileTheTemporaryFolderIsFull() {
    const QTemporaryDir mountPoint;
    const QString folder = mountPoint.path();
    if (!MountTinyDisk(folder, "64k"))
        QSKIP("a tmpfs cannot be mounted here (it takes the superuser)");
    const auto unmount = qScopeGuard([&] { Unmount(folder); });
    QFile filler(folder + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'x');
    // Writes 4096-byte blocks until a write or flush falls short, which leaves the tmpfs full.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // TMPDIR points into the full tmpfs while saving. It is put back before the QVERIFY below,
    // which could return early and leave it set.
    qputenv("TMPDIR", QFile::encodeName(folder));
    const TCSF table = ManyEntries(2000);
    const QString path = dir.filePath(QStringLiteral("t.po"));
    bool written = false;
    // Any EError is swallowed so the environment is restored first; a failed save then shows up as
    // read being false.
    try {
        mPO::SaveTable(table, path);
        written = true;
    } catch (const EError&) {
    }
    TCSF back;
    // LoadTable is tried only after a save that returned without throwing.
    const bool read = written && mPO::LoadTable(path, back);
    qputenv("TMPDIR", oldTemp);
    QVERIFY(read);
    QCOMPARE(Entries(back), Entries(table));
}

QTEST_GUILESS_MAIN(TestPO)
#include "tst_mPO.moc"
