/*
 * Runs the mSTR text-table reader and writer through Qt Test. Data-driven slots feed byte strings
 * to mSTR::TableFromText and compare the table, through Entries, with expected lines of label,
 * string count and value, along with the notes a TReadReport gathers. Writer slots build tables
 * with CsfBuilder or AddEntry and render them with mSTR::ToText under TWriteOptions. They then
 * check the exact bytes, the losses mLosses::Of reports for the "str" and "gamestr" formats, and
 * that reading the output back gives the same entries. Refusals must throw EConvertError with an
 * exact message and leave the target table without labels, and file slots go through SaveTable and
 * LoadTable in a temporary directory.
 */
#include "Tables.h"
#include "mGlobal.h"
#include "mLosses.h"
#include "mReadReport.h"
#include "mSTR.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads into a fresh table without a report, for slots that compare only entries.
TCSF FromText(const QByteArray& text) {
    TCSF table;
    mSTR::TableFromText(text, table);
    return table;
}

QString WithLoneSurrogatesReplaced(QString value) {
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i].isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate())
            ++i;
        else if (value[i].isSurrogate())
            value[i] = QChar(0xFFFD);
    }
    return value;
}

} // namespace

// Each slot that has a _data twin runs once per row the twin adds, and QFETCH pulls that row's
// columns by name and type.
class TestSTR : public QObject {
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void readsAsTheGame_data();
    void readsAsTheGame();
    void writesExactLayout();
    void roundTripsEveryValue();
    void roundTripsRandomValues();
    void writesEachForm_data();
    void writesEachForm();
    void findsTheFileForm_data();
    void findsTheFileForm();
    void writesOneByteAsTheGameReads();
    void roundTripsRandomOneByteValues();
    void emptyStringAndNoString();
    void roundTripsSpeechNames();
    void refuses_data();
    void refuses();
    void refusesNamesItCannotWrite_data();
    void refusesNamesItCannotWrite();
    void savesAndLoadsFiles();
};

// Rows cover line ends, byte order marks, comments, the case of END, escapes, and the per-line
// choice between UTF-8 and Latin-1. Lines and bytes in notes count from 1, and only the first
// failing byte of each line is named.
void TestSTR::reads_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("note"); // what the report says; empty: nothing
    // Each expected entry reads label, then 1 when the block has a quoted text or 0 when it has
    // none, then the value.
    QTest::newRow("plain blocks") << QByteArray("A\n\"one\"\nEND\n\nB\n\"two\"\nEND\n")
                                  << QStringList{"A | 1 | one", "B | 1 | two"} << "";
    // The leading EF BB BF is dropped before the first label, and the CR of CR LF belongs to no
    // line.
    QTest::newRow("CR LF and a byte order mark") << QByteArray("\xEF\xBB\xBF"
                                                               "A\r\n\"one\"\r\nEND\r\n")
                                                 << QStringList{"A | 1 | one"} << "";
    // Whole-line comments, blank lines and a // comment after the closing quote are all passed
    // over inside a block.
    QTest::newRow("comments and blank lines inside a block")
        << QByteArray("// a mod's table\nA\n\n  // the text\n\"one\" // note\n\n\nEND\n")
        << QStringList{"A | 1 | one"} << "";
    // Label and END lines are trimmed of spaces and tabs, and END matches in any case, as "eNd"
    // shows.
    QTest::newRow("blanks around label and END in any case")
        << QByteArray("  \tGUI:Name  \n\"x\"\n  eNd \t\n") << QStringList{"GUI:Name | 1 | x"} << "";
    // GameText.cpp, translateCopy: the escapes the game knows.
    QTest::newRow("escapes") << QByteArray("A\n\"a\\nb\\tc\\\"d\\\\e\\'f\\?\"\nEND\n")
                             << QStringList{QStringLiteral("A | 1 | a\nb\tc\"d\\e'f?")} << "";
    // Blanks inside the quotes are kept, unlike the blanks around a label or END.
    QTest::newRow("blanks inside the quotes stay")
        << QByteArray("A\n\"  x  \"\nEND\n") << QStringList{"A | 1 |   x  "} << "";
    QTest::newRow("Latin-1 when not UTF-8")
        << QByteArray("Caf\xE9\n\"d\xE9j\xE0\"\nEND\n")
        << QStringList{QStringLiteral("Caf\u00E9 | 1 | d\u00E9j\u00E0")}
        << "Line 1, byte 4 and line 2, byte 3 are not UTF-8: they were read as Latin-1.";
    // C3 A9 is a valid UTF-8 pair, so it reads as U+00E9 and not as two Latin-1 characters, and no
    // note is made.
    QTest::newRow("UTF-8 name within Latin-1")
        << QByteArray("Caf\xC3\xA9\n\"\xE4\xB8\xAD\"\nEND\n")
        << QStringList{QStringLiteral("Caf\u00E9 | 1 | \u4E2D")} << "";
    // A block with no quoted line gives count 0. A quoted "" gives count 1 with an empty value.
    // The last END may lack a line end.
    QTest::newRow("no quoted text: no string")
        << QByteArray("A\nEND\nB\n\"\"\nEND") << QStringList{"A | 0 | ", "B | 1 | "} << "";
    // A mark that begins a line outside quotes is dropped, as when files are joined, so B's label
    // and the comment lose theirs. Inside quotes U+FEFF stays a character.
    QTest::newRow("byte order marks in a text and starting a later file")
        << QByteArray("\xEF\xBB\xBF"
                      "A\n\"\\n\xEF\xBB\xBFx\xEF\xBB\xBF\"\nEND\n\xEF\xBB\xBF// b.str\n\xEF\xBB\xBF"
                      "B\n\"y\"\nEND\n")
        << QStringList{QStringLiteral("A | 1 | \n\uFEFFx\uFEFF"), "B | 1 | y"} << "";
    QTest::newRow("UTF-8 kept when a later comment is not UTF-8")
        << QByteArray("A\n\"\xC3\xA9\"\nEND\n// caf\xE9\n")
        << QStringList{QStringLiteral("A | 1 | \u00E9")}
        << "Line 4, byte 7 is not UTF-8: it was read as Latin-1.";
    // Empty input gives an empty table and no note.
    QTest::newRow("empty file") << QByteArray() << QStringList{} << "";
    // Neither repeated labels nor labels that differ only in case are merged: all three come back
    // in file order.
    QTest::newRow("duplicates kept in order")
        << QByteArray("b\n\"1\"\nEND\nB\n\"2\"\nEND\nb\n\"3\"\nEND\n")
        << QStringList{"b | 1 | 1", "B | 1 | 2", "b | 1 | 3"} << "";
    // Chinese text stays Chinese beside a line that is not UTF-8.
    const QString chinese = QStringLiteral("A | 1 | \u4E2D\u6587");
    // The Latin-1 comment is reported, but the UTF-8 value below it is still read as UTF-8.
    QTest::newRow("Chinese, a comment not UTF-8")
        << QByteArray("// \xC9t\xE9\nA\n\"\xE4\xB8\xAD\xE6\x96\x87\"\nEND\n")
        << QStringList{chinese} << "Line 1, byte 4 is not UTF-8: it was read as Latin-1.";
    // A bad byte in a trailing comment counts too: "\"x\" // " fills bytes 1 to 7, so \xE9 is byte
    // 8.
    QTest::newRow("Chinese, a comment after the quote not UTF-8")
        << QByteArray("A\n\"\xE4\xB8\xAD\xE6\x96\x87\"\nEND\nB\n\"x\" // \xE9\nEND\n")
        << QStringList{chinese, "B | 1 | x"}
        << "Line 5, byte 8 is not UTF-8: it was read as Latin-1.";
    // Two bad lines in one block are named in one note, in line order, while the earlier block
    // stays UTF-8.
    QTest::newRow("Chinese, another block Latin-1")
        << QByteArray(
               "A\n\"\xE4\xB8\xAD\xE6\x96\x87\"\nEND\nCaf\xE9\n\"d\xE9j\xE0 \\n\xE9\"\nEND\n")
        << QStringList{chinese, QStringLiteral("Caf\u00E9 | 1 | d\u00E9j\u00E0 \n\u00E9")}
        << "Line 4, byte 4 and line 5, byte 3 are not UTF-8: they were read as Latin-1.";
    // Bytes are counted after the mark is removed, so \xFF after "// " is byte 4.
    QTest::newRow("byte order mark, then a line not UTF-8")
        << QByteArray("\xEF\xBB\xBF// \xFF\nA\n\"\xE4\xB8\xAD\xE6\x96\x87\"\nEND\n")
        << QStringList{chinese} << "Line 1, byte 4 is not UTF-8: it was read as Latin-1.";
    // Each kind of sequence that is not UTF-8, in the value of B.
    const QByteArray before = "A\n\"\xE4\xB8\xAD\xE6\x96\x87\"\nEND\nB\n\"";
    // A two-byte overlong form fails strict UTF-8, so both bytes become Latin-1 characters.
    QTest::newRow("overlong form") << before + "\xC0\xAF\"\nEND\n"
                                   << QStringList{chinese, QStringLiteral("B | 1 | \u00C0\u00AF")}
                                   << "Line 5, byte 2 is not UTF-8: it was read as Latin-1.";
    // The "x" takes byte 2, so the overlong three-byte form fails at byte 3.
    QTest::newRow("overlong form of three bytes")
        << before + "x\xE0\x80\xAF\"\nEND\n"
        << QStringList{chinese, QStringLiteral("B | 1 | x\u00E0\u0080\u00AF")}
        << "Line 5, byte 3 is not UTF-8: it was read as Latin-1.";
    // A three-byte form of a UTF-16 surrogate is not valid UTF-8 and is read as three Latin-1
    // characters.
    QTest::newRow("surrogate") << before + "\xED\xA0\x80\"\nEND\n"
                               << QStringList{chinese, QStringLiteral("B | 1 | \u00ED\u00A0\u0080")}
                               << "Line 5, byte 2 is not UTF-8: it was read as Latin-1.";
    // A four-byte form past the last code point fails at its lead byte.
    QTest::newRow("beyond U+10FFFF")
        << before + "\xF4\x90\x80\x80\"\nEND\n"
        << QStringList{chinese, QStringLiteral("B | 1 | \u00F4\u0090\u0080\u0080")}
        << "Line 5, byte 2 is not UTF-8: it was read as Latin-1.";
    // A continuation byte with no lead byte fails on its own: "a" and "b" take bytes 2 and 3, so
    // it is byte 4.
    QTest::newRow("stray continuation byte")
        << before + "ab\xA9\"\nEND\n"
        << QStringList{chinese, QStringLiteral("B | 1 | ab\u00A9")}
        << "Line 5, byte 4 is not UTF-8: it was read as Latin-1.";
    // A lead byte whose sequence is cut by the closing quote fails at the lead byte, byte 2, not
    // at the quote.
    QTest::newRow("truncated before the quote")
        << before + "\xE4\xB8\"\nEND\n"
        << QStringList{chinese, QStringLiteral("B | 1 | \u00E4\u00B8")}
        << "Line 5, byte 2 is not UTF-8: it was read as Latin-1.";
    // A sequence cut by the line end fails at its lead byte, byte 4 after "// ", and CR LF does
    // not shift the count.
    QTest::newRow("truncated at the end of a line")
        << QByteArray("// \xE4\xB8\r\nA\r\n\"\xE4\xB8\xAD\xE6\x96\x87\"\r\nEND\r\n")
        << QStringList{chinese} << "Line 1, byte 4 is not UTF-8: it was read as Latin-1.";
    // The last line has no line end and is still decoded and checked.
    QTest::newRow("truncated at the end of the file")
        << QByteArray("A\n\"\xE4\xB8\xAD\xE6\x96\x87\"\nEND\n// \xE4\xB8") << QStringList{chinese}
        << "Line 4, byte 4 is not UTF-8: it was read as Latin-1.";
    QTest::newRow("past the first three lines, counted")
        << QByteArray(
               "// \xE9\n// \xE9\n\n// \xE9\n// \xE9\n// \xE9\nA\n\"\xE4\xB8\xAD\xE6\x96\x87\"\n"
               "END\n")
        << QStringList{chinese}
        << "Line 1, byte 4; line 2, byte 4; line 4, byte 4 and 2 more lines are not UTF-8: they "
           "were read as Latin-1.";
}

// An empty note column means no notes at all, not one empty note.
void TestSTR::reads() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entries);
    QFETCH(QString, note);
    TCSF table;
    TReadReport report;
    mSTR::TableFromText(text, table, &report);
    QCOMPARE(Entries(table), entries);
    QCOMPARE(report.Notes(), note.isEmpty() ? QStringList() : QStringList{note});
}

// What the game reads differently from what a file seems to say; each
// rule as GameText.cpp's parseStringFile and its helpers read the file.
void TestSTR::readsAsTheGame_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArrayList>("speech"); // of each entry
    // Unlike reads_data, several notes may be expected, in the order the reader gives them.
    QTest::addColumn<QStringList>("notes");
    // readToEndOfQuote: a text goes on over lines, each break a space; the
    // first line is trimmed, the others are taken as they are.
    QTest::newRow("a text over several lines")
        << QByteArray("A\n\"first   \n  second\r\nthird\"\nEND\n")
        << QStringList{"A | 1 | first   second third"} << QByteArrayList{""} << QStringList();
    // A backslash right before the break does not keep the break: it gives the same single space,
    // and no backslash is kept.
    QTest::newRow("a backslash that ends a line of the text")
        << QByteArray("A\n\"a\\\nb\"\nEND\n") << QStringList{"A | 1 | a b"} << QByteArrayList{""}
        << QStringList();
    QTest::newRow("a Latin-1 line in a UTF-8 text over lines")
        << QByteArray("A\n\"\xE4\xB8\xAD\ncaf\xE9\"\nEND\n")
        << QStringList{QStringLiteral("A | 1 | \u4E2D caf\u00E9")} << QByteArrayList{""}
        << QStringList{"Line 3, byte 4 is not UTF-8: it was read as Latin-1."};
    QTest::newRow("a tab inside the quotes is a space")
        << QByteArray("A\n\"a\tb\"\nEND\nB\n\"c\td\"\nEND\n")
        << QStringList{"A | 1 | a b", "B | 1 | c d"} << QByteArrayList{"", ""}
        << QStringList{"Line 2: a tab or other blank inside the quotes; the game shows a space "
                       "(write \\t for a tab). (1 more like it)"};
    // The speech name after the quote, an "e" added to one ending in a digit.
    QTest::newRow("a speech name")
        << QByteArray("A\n\"Hi\" = Gen_Speech\nEND\n") << QStringList{"A | 1 | Hi"}
        << QByteArrayList{"Gen_Speech"} << QStringList();
    // The stored speech bytes are the game's reading, "Speech01e", not the text in the file.
    QTest::newRow("a speech name ending in a digit")
        << QByteArray("A\n\"Hi\" Speech01\nEND\n") << QStringList{"A | 1 | Hi"}
        << QByteArrayList{"Speech01e"}
        << QStringList{"Line 2: the speech name \"Speech01\" ends in a digit; the game reads it "
                       "as \"Speech01e\"."};
    QTest::newRow("a comment after the quote")
        << QByteArray("A\n\"Hi\" // note\nEND\n") << QStringList{"A | 1 | Hi"} << QByteArrayList{""}
        << QStringList();
    // The speech name stops at "-" and keeps "Bad". Whatever follows, even a second quoted text,
    // is noted as ignored, and B gets no speech name.
    QTest::newRow("the rest of the line after a speech name")
        << QByteArray("A\n\"a\" Bad-Name\nEND\nB\n\"b\" \"c\"\nEND\n")
        << QStringList{"A | 1 | a", "B | 1 | b"} << QByteArrayList{"Bad", ""}
        << QStringList{"Line 2: the game ignores `-Name` after the text. (1 more like it)"};
    // translateCopy: of an escape it does not know, what follows the backslash.
    QTest::newRow("escapes the game does not know")
        << QByteArray("A\n\"50\\% \\q \\u12 \\r\"\nEND\n") << QStringList{"A | 1 | 50% q u12 r"}
        << QByteArrayList{""}
        << QStringList{"Line 2: `\\%` is not an escape the game knows; the game shows `%`. (3 "
                       "more like it)"};
    // The unknown-escape rule works on characters, not bytes: the backslash drops and the two-byte
    // Cyrillic letter stays whole.
    QTest::newRow("a backslash before a Cyrillic letter")
        << QByteArray("A\n\"\\\xD0\xBE\"\nEND\n") << QStringList{QStringLiteral("A | 1 | \u043E")}
        << QByteArrayList{""}
        << QStringList{QStringLiteral(
               "Line 2: `\\\u043E` is not an escape the game knows; the game shows `\u043E`.")};
    // The lines of a block that are neither its text nor END are skipped.
    QTest::newRow("lines of other languages")
        << QByteArray("A\nUS: \"x\"\nDE: \"y\"\n\"z\"\nEND // end\nEND\n")
        << QStringList{"A | 1 | z"} << QByteArrayList{""}
        << QStringList{"Line 2: the game skips this line of the block of \"A\". (2 more like it)"};
    // A second text, even one over lines with a speech name after it, is read past and noted once
    // at its first line. A keeps its first text and an empty speech name.
    QTest::newRow("a second text, over lines")
        << QByteArray("A\n\"a\"\n\"b\nc\" Name\nEND\n") << QStringList{"A | 1 | a"}
        << QByteArrayList{""}
        << QStringList{"Line 3: a second text in the block of \"A\"; the game takes only the "
                       "first."};
    QTest::newRow("a second text with a Latin-1 comment after it")
        << QByteArray("A\n\"a\"\n\"b\" // caf\xE9\nEND\n") << QStringList{"A | 1 | a"}
        << QByteArrayList{""}
        << QStringList{"Line 3, byte 11 is not UTF-8: it was read as Latin-1.",
                       "Line 3: a second text in the block of \"A\"; the game takes only the "
                       "first."};
    // Without END, label line B is only a skipped line of A's block and "two" is A's second text.
    // The final END closes A, so B never becomes an entry.
    QTest::newRow("a block without END before the next label")
        << QByteArray("A\n\"one\"\n\nB\n\"two\"\nEND\n") << QStringList{"A | 1 | one"}
        << QByteArrayList{""}
        << QStringList{"Line 4: the game skips this line of the block of \"A\".",
                       "Line 5: a second text in the block of \"A\"; the game takes only the "
                       "first."};
    // Unlike a line inside a block, a label line keeps a trailing // comment as part of the label.
    QTest::newRow("a label line is taken whole")
        << QByteArray("A // c\n\"x\"\nEND\n") << QStringList{"A // c | 1 | x"} << QByteArrayList{""}
        << QStringList();
}

// Speech names are gathered by table index, from 1 to LabelCount, in the same order as the
// entries.
void TestSTR::readsAsTheGame() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entries);
    QFETCH(QByteArrayList, speech);
    QFETCH(QStringList, notes);
    TCSF table;
    TReadReport report;
    mSTR::TableFromText(text, table, &report);
    QCOMPARE(Entries(table), entries);
    QByteArrayList read;
    for (int i = 1; i <= table.LabelCount(); ++i)
        read.append(table.ExtraView(i).toByteArray());
    QCOMPARE(read, speech);
    QCOMPARE(report.Notes(), notes);
}

void TestSTR::writesExactLayout() {
    CsfBuilder built;
    built.Header(6, 6)
        .Entry("A", QStringLiteral("one\ntwo"))
        .Label("B", 0)
        .Entry("C", QStringLiteral("\"q\" \\ \t\r\u0001\u00E9\U0001F600"));
    built.Label("D").Units({quint16(~0xD800)}); // a lone surrogate
    // E's string is of the ExtraString kind with speech name Gen_Speech, which the writer puts
    // after the quote.
    built.Label("E").String("said", CsfId::ExtraString).Extra("Gen_Speech");
    // Speech1 ends in a digit, so the game would read another name. It is left out of the text,
    // and that makes the single ExtraText loss.
    built.Label("F").String("cut", CsfId::ExtraString).Extra("Speech1");
    const TCSF table = TableFrom(built);
    // Only the escapes the game knows; CR as the space the game would show,
    // a lone surrogate as U+FFFD, a speech name the game would read
    // otherwise left out: the losses name them.
    QCOMPARE(mSTR::ToText(table),
             QByteArray("A\n\"one\\ntwo\"\nEND\n\nB\nEND\n\nC\n\"\\\"q\\\" \\\\ \\t \x01"
                        "\xC3\xA9\xF0\x9F\x98\x80\"\nEND\n\nD\n\"\xEF\xBF\xBD\"\nEND\n\n"
                        "E\n\"said\" Gen_Speech\nEND\n\nF\n\"cut\"\nEND\n"));
    // Two entries lose characters, C for its CR and D for its unit. The \x01, U+00E9 and the emoji
    // in C are written as raw UTF-8 without loss.
    const TLosses losses = mLosses::Of(table, *mFormats::ByName("str"));
    QCOMPARE(losses.Count(TLoss::Characters), 2);
    QCOMPARE(losses.Count(TLoss::ExtraText), 1);
}

// The table must first show no losses for str; only then must writing and reading back give every
// entry unchanged.
void TestSTR::roundTripsEveryValue() {
    const TCSF table = TableFrom(TextTableBytes());
    QVERIFY(mLosses::Of(table, *mFormats::ByName("str")).IsEmpty());
    QCOMPARE(Entries(FromText(mSTR::ToText(table))), Entries(table));
}

// Values drawn from characters the reader treats apart (quotes,
// backslashes, escapes' letters, line breaks, byte order marks, several
// scripts, pairs and lone surrogates) in runs that cross its sixteen-byte
// steps at every offset.
void TestSTR::roundTripsRandomValues() {
    // Each chosen piece is cut to its first 1 to 39 units, so only the two long digit-and-letter
    // pieces vary much in length. Cutting the emoji piece to one unit leaves a lone high
    // surrogate.
    const QList<QString> pieces = {QStringLiteral("\""),
                                   QStringLiteral("\\"),
                                   QStringLiteral("\\u0041"),
                                   QStringLiteral("n"),
                                   QStringLiteral("\n"),
                                   QStringLiteral("'"),
                                   QStringLiteral("\t"),
                                   QStringLiteral("\uFEFF"),
                                   QStringLiteral("é"),
                                   QStringLiteral("Привет"),
                                   QStringLiteral("보병"),
                                   QStringLiteral("中文"),
                                   QStringLiteral("\U0001F600"),
                                   QStringLiteral("?\\?"),
                                   QStringLiteral("0123456789abcdefghij").left(7),
                                   QStringLiteral("0123456789abcdefghijklmnopqrstuv")};
    // A fixed seed gives the same 3000 values on every run, so a failure can be repeated.
    QRandomGenerator random(20261216);
    TCSF table;
    table.NewTable(0);
    for (int i = 0; i < 3000; ++i) {
        QString value;
        const int count = random.bounded(10);
        for (int k = 0; k < count; ++k)
            value += pieces[random.bounded(int(pieces.size()))].left(random.bounded(1, 40));
        // Labels "L0" to "L2999" are all distinct.
        table.AddEntry("L" + QByteArray::number(i), value);
    }
    // A piece cut inside a pair leaves a lone surrogate, which UTF-8 cannot
    // carry: it reads back as U+FFFD.
    TCSF expected;
    expected.NewTable(0);
    // The expected table is built from what the table holds after AddEntry, not from the drawn
    // strings.
    for (int i = 1; i <= table.LabelCount(); ++i)
        expected.AddEntry(table.GetName(i), WithLoneSurrogatesReplaced(table.Value(i)));
    QCOMPARE(Entries(FromText(mSTR::ToText(table))), Entries(expected));
}

// Rows cross UTF-8 and one byte with LF and CR LF, and a byte order mark is asked for only with
// UTF-8. Entries are parted by a blank line, and a label without a string gets no quoted line.
void TestSTR::writesEachForm_data() {
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<bool>("crLf");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("UTF-8, LF") << false << false << false
                               << QByteArray("Caf\xC3\xA9\n\"\xC3\xA9t\xC3\xA9\"\nEND\n\nB\nEND\n");
    QTest::newRow("UTF-8, CR LF, byte order mark")
        << false << true << true
        << QByteArray("\xEF\xBB\xBF"
                      "Caf\xC3\xA9\r\n\"\xC3\xA9t\xC3\xA9\"\r\nEND\r\n\r\nB\r\nEND\r\n");
    QTest::newRow("one byte, LF") << true << false << false
                                  << QByteArray("Caf\xE9\n\"\xE9t\xE9\"\nEND\n\nB\nEND\n");
    QTest::newRow("one byte, CR LF")
        << true << true << false
        << QByteArray("Caf\xE9\r\n\"\xE9t\xE9\"\r\nEND\r\n\r\nB\r\nEND\r\n");
}

// Each encoding and line end is written as asked, and a read finds it again
// and gives the same entries.
void TestSTR::writesEachForm() {
    QFETCH(bool, oneByte);
    QFETCH(bool, crLf);
    QFETCH(bool, byteOrderMark);
    QFETCH(QByteArray, text);
    CsfBuilder built;
    // The label byte \xE9 is written as C3 A9 in UTF-8 and as E9 one byte a character, like the
    // value.
    built.Header(2, 1).Entry("Caf\xE9", QStringLiteral("\u00E9t\u00E9")).Label("B", 0);
    const TCSF table = TableFrom(built);
    mSTR::TWriteOptions options;
    options.encoding = oneByte ? mSTR::TEncoding::OneByte : mSTR::TEncoding::Utf8;
    options.crLf = crLf;
    options.byteOrderMark = byteOrderMark;
    QCOMPARE(mSTR::ToText(table, options), text);
    TCSF back;
    TReadReport report;
    // Reading back with a report lets the detected encoding, line end and mark be compared with
    // the options used to write.
    mSTR::TableFromText(text, back, &report);
    QCOMPARE(Entries(back), Entries(table));
    QCOMPARE(report.Form().encoding, options.encoding);
    QCOMPARE(report.Form().crLf, crLf);
    QCOMPARE(report.Form().byteOrderMark, byteOrderMark);
}

void TestSTR::findsTheFileForm_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("oneByte");
    QTest::addColumn<bool>("crLf");
    QTest::addColumn<bool>("byteOrderMark");
    // Pure ASCII fits both encodings, and UTF-8 is reported.
    QTest::newRow("ASCII only: UTF-8") << QByteArray("A\n\"a\"\nEND\n") << false << false << false;
    // With no line end at all, LF is reported.
    QTest::newRow("no line end at all") << QByteArray("// x") << false << false << false;
    // With one bad line and no multi-byte UTF-8 line, one byte a character is reported.
    QTest::newRow("a comment not UTF-8: one byte")
        << QByteArray("// caf\xE9\nA\n\"a\"\nEND\n") << true << false << false;
    QTest::newRow("a line not UTF-8 beside one that is: UTF-8")
        << QByteArray("A\n\"caf\xE9\"\nEND\nB\n\"caf\xC3\xA9\"\nEND\n") << false << false << false;
    // Two of three line ends are CR LF, so CR LF is reported.
    QTest::newRow("most lines CR LF")
        << QByteArray("A\r\n\"a\"\r\nEND\n") << false << true << false;
    // Two of four is no majority, so LF is reported.
    QTest::newRow("half the lines CR LF: LF")
        << QByteArray("A\r\n\"a\"\nEND\r\n\n") << false << false << false;
    // The mark, CR LF and one byte a character are all found in the same file.
    QTest::newRow("byte order mark, CR LF, a line not UTF-8")
        << QByteArray("\xEF\xBB\xBF"
                      "A\r\n\"\xE9\"\r\nEND\r\n")
        << true << true << true;
}

// A read tells how its file was written, which a write back keeps.
void TestSTR::findsTheFileForm() {
    QFETCH(QByteArray, text);
    QFETCH(bool, oneByte);
    QFETCH(bool, crLf);
    QFETCH(bool, byteOrderMark);
    TCSF table;
    TReadReport report;
    mSTR::TableFromText(text, table, &report);
    // The encoding is compared through the enum, so only OneByte counts as true.
    QCOMPARE(report.Form().encoding == mSTR::TEncoding::OneByte, oneByte);
    QCOMPARE(report.Form().crLf, crLf);
    QCOMPARE(report.Form().byteOrderMark, byteOrderMark);
}

// One byte a character, as the game reads the file (GameText.cpp,
// readToEndOfQuote: each byte one character): UTF-8 read so is two
// characters a letter, and the writer puts "?" for what it cannot carry,
// which the losses name.
void TestSTR::writesOneByteAsTheGameReads() {
    TCSF read;
    TReadReport report;
    // Forcing TEncoding::OneByte reads C3 A9 as U+00C3 U+00A9, both in the label and in the value.
    // The unknown \q still gets its note.
    mSTR::TableFromText("Caf\xC3\xA9\n\"\xC3\xA9\\q\"\nEND\n", read, &report,
                        mSTR::TEncoding::OneByte);
    QCOMPARE(Entries(read), QStringList{QStringLiteral("Caf\u00C3\u00A9 | 1 | \u00C3\u00A9q")});
    QCOMPARE(report.Notes(), QStringList{"Line 2: `\\q` is not an escape the game knows; the game "
                                         "shows `q`."});
    // A holds U+041F, U+00FF and an emoji, each written as "?", then U+00FE and U+0080 as single
    // bytes, and CR as a space. B's tab is written as the \t escape.
    const TCSF table = TableOf(0, {{"A", QStringLiteral("\u041F\u00FF\U0001F600\u00FE\u0080\r")},
                                   {"B", QStringLiteral("caf\u00E9\t")}});
    mSTR::TWriteOptions options;
    options.encoding = mSTR::TEncoding::OneByte;
    QCOMPARE(mSTR::ToText(table, options),
             QByteArray("A\n\"???\xFE\x80 \"\nEND\n\nB\n\"caf\xE9\\t\"\nEND\n"));
    // Under gamestr only entry A counts, and the line gives the rule with U+00FF as the first
    // character replaced.
    const TLosses losses = mLosses::Of(table, *mFormats::ByName("gamestr"));
    QCOMPARE(losses.Count(TLoss::Characters), 1);
    QCOMPARE(losses.Lines(table),
             QStringList{"1 entry with characters the format cannot carry: they are replaced; "
                         "each character from U+00FF on becomes \"?\" (the first: entry 1, "
                         "\"A\")"});
    // The str format holds U+041F and the emoji, but A still counts once, for its CR.
    QVERIFY(mLosses::Of(table, *mFormats::ByName("str")).Count(TLoss::Characters) == 1);
    // A UTF-8 byte order mark is the first label's first bytes for the game,
    // and comes back so from a file written one byte a character.
    TCSF marked;
    mSTR::TableFromText("\xEF\xBB\xBF"
                        "A\n\"\"\nEND\n",
                        marked, nullptr, mSTR::TEncoding::OneByte);
    QCOMPARE(marked.GetName(1), QByteArray("\xEF\xBB\xBF"
                                           "A"));
    // Writing one byte a character gives those three bytes back unchanged, so a second read finds
    // the same name.
    TCSF again;
    mSTR::TableFromText(mSTR::ToText(marked, options), again, nullptr, mSTR::TEncoding::OneByte);
    QCOMPARE(again.GetName(1), marked.GetName(1));
}

// Random values of every character one byte a character holds, and some it
// does not, against a plain reference of what the game reads back.
void TestSTR::roundTripsRandomOneByteValues() {
    // Four characters at or past U+00FF. Taking one unit with mid means index 3 yields only the
    // emoji's high surrogate, which is swapped for the whole emoji below.
    const QString beyond = QStringLiteral("\u00FF\u0100\u041F\U0001F600");
    QRandomGenerator random(20261217);
    TCSF table;
    table.NewTable(0);
    TCSF expected;
    expected.NewTable(0);
    for (int i = 0; i < 2000; ++i) {
        QString value;
        QString back;
        const int count = random.bounded(12);
        for (int k = 0; k < count; ++k) {
            // One draw in eight takes a character from beyond, which is expected back as a single
            // "?".
            if (random.bounded(8) == 0) {
                const QString c = beyond.mid(random.bounded(4), 1);
                value += c == u'\xD83D' ? QStringLiteral("\U0001F600") : c;
                back += u'?';
                continue;
            }
            // bounded(0xFF) yields 0 to 0xFE, so every drawn code is below U+00FF.
            const QChar c(char16_t(random.bounded(0xFF)));
            value += c;
            // CR, VT and FF are expected back as spaces and U+0000 as nothing; every other drawn
            // character is expected back as it was written.
            if (c == u'\r' || c == u'\v' || c == u'\f')
                back += u' ';
            else if (!c.isNull())
                back += c;
        }
        table.AddEntry("L" + QByteArray::number(i), value);
        expected.AddEntry("L" + QByteArray::number(i), back);
    }
    mSTR::TWriteOptions options;
    options.encoding = mSTR::TEncoding::OneByte;
    // CR LF line ends are used so that file line ends differ from the LF that values may hold.
    options.crLf = true;
    TCSF read;
    mSTR::TableFromText(mSTR::ToText(table, options), read, nullptr, mSTR::TEncoding::OneByte);
    QCOMPARE(Entries(read), Entries(expected));
}

void TestSTR::emptyStringAndNoString() {
    CsfBuilder built;
    // Units({}) gives a string with no units, so count 1 and empty, while Label("None", 0) has no
    // string. Both must survive a write and a read.
    built.Header(2, 1).Label("Empty").Units({}).Label("None", 0);
    const TCSF table = TableFrom(built);
    const TCSF back = FromText(mSTR::ToText(table));
    QCOMPARE(Entries(back), (QStringList{"Empty | 1 | ", "None | 0 | "}));
}

// A "WRTS" string's speech name goes after the quote and comes back as the
// same bytes of the table.
void TestSTR::roundTripsSpeechNames() {
    CsfBuilder built;
    built.Header(2, 2).Entry("GUI:A", QStringLiteral("plain"));
    built.Label("GUI:Said").String(QStringLiteral("Hello"), CsfId::ExtraString).Extra("Gen_Hello");
    const TCSF table = TableFrom(built);
    const QByteArray text = mSTR::ToText(table);
    // The speech name follows the closing quote after one space.
    QVERIFY(text.endsWith("GUI:Said\n\"Hello\" Gen_Hello\nEND\n"));
    // Comparing ToBytes with the builder's bytes checks string kinds and speech bytes too, not
    // only what Entries shows.
    QCOMPARE(FromText(text).ToBytes(), built.bytes);
}

void TestSTR::refuses_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // The game would wait for the closing quote for ever.
    const QString notClosed = "the quoted text has no closing quote before the end of the file.";
    // The reported line is the one that opens the quote.
    QTest::newRow("unterminated quote") << QByteArray("A\n\"one\nEND\n") << "Line 2: " + notClosed;
    QTest::newRow("quote escaped at the end")
        << QByteArray("\r\nA\r\n\"one\\\"\r\nEND\r\n") << "Line 3: " + notClosed;
    // The reported line is where label B starts, not the last line.
    QTest::newRow("block without END at the end")
        << QByteArray("A\n\"a\"\nEND\n\nB\n\"two\"\n")
        << "Line 5: the block of \"B\" ends with the file, without END.";
    // A 5 MB label is quoted in the message only by its first 80 characters followed by "...".
    QTest::newRow("a label of 5 MB is quoted shortly")
        << QByteArray(5 << 20, 'L') + "\n\"a\"\n"
        << "Line 1: the block of \"" + QString(80, u'L') + "...\" ends with the file, without END.";
    // The second END has no open block.
    QTest::newRow("END without a label")
        << QByteArray("A\nEND\nEND\n") << "Line 3: END without a label before it.";
    // A label must fit one byte a character. This UTF-8 label decodes to U+4E2D, so it is refused.
    QTest::newRow("label beyond U+00FF")
        << QByteArray("// x\nGUI:\xE4\xB8\xAD\n\"a\"\nEND\n")
        << QStringLiteral("Line 2: the label \"GUI:\u4E2D\" holds characters beyond U+00FF, "
                          "which a label name cannot hold.");
    QTest::newRow("a UTF-8 label beyond U+00FF, other lines Latin-1")
        << QByteArray("\xD0\x9F\n\"\xFF\"\nEND\n")
        << QStringLiteral("Line 1: the label \"\u041F\" holds characters beyond U+00FF, which a "
                          "label name cannot hold.");
    // Error line numbers hold when earlier lines were read as Latin-1.
    QTest::newRow("a Latin-1 text without its closing quote, after a Latin-1 comment")
        << QByteArray("// caf\xE9\nA\n\"caf\xE9\nEND\n") << "Line 3: " + notClosed;
    // A label in a message is decoded like its line, so Caf\xE9 shows with U+00E9.
    QTest::newRow("a Latin-1 label in a message")
        << QByteArray("Caf\xE9\n\"a\"\n")
        << QStringLiteral("Line 1: the block of \"Caf\u00E9\" ends with the file, without END.");
}

void TestSTR::refuses() {
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    TCSF table;
    table.NewTable(0);
    // The table starts with one entry, so the checks at the end show that a failed read leaves no
    // labels, not merely that it added none.
    table.AddEntry("before", QStringLiteral("x"));
    TReadReport report;
    try {
        mSTR::TableFromText(text, table, &report);
        QFAIL("the text was accepted");
    } catch (const EConvertError& error) {
        QCOMPARE(error.Message(), message);
    }
    QCOMPARE(table.LabelCount(), 0);
    // No note is kept after a refusal, even where a Latin-1 line came before the error.
    QCOMPARE(report.Notes(), QStringList());
}

// Each name could not be written and read back as the same label. The empty name has nothing to
// write, END in any case closes a block, blanks at either end are trimmed, a break splits the
// line, and "//" starts a comment. A leading quote opens a text.
void TestSTR::refusesNamesItCannotWrite_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("END") << QByteArray("End");
    QTest::newRow("leading blank") << QByteArray(" A");
    QTest::newRow("trailing tab") << QByteArray("A\t");
    QTest::newRow("line break") << QByteArray("A\nB");
    QTest::newRow("comment") << QByteArray("//A");
    QTest::newRow("quote") << QByteArray("\"A");
}

void TestSTR::refusesNamesItCannotWrite() {
    QFETCH(QByteArray, name);
    TCSF table;
    table.NewTable(0);
    table.AddEntry("Fine", QStringLiteral("x"));
    // The bad name is added beside a good one, so the loss count of 1 names only the bad one.
    table.AddEntry(name, QStringLiteral("y"));
    QCOMPARE(mLosses::Of(table, *mFormats::ByName("str")).Count(TLoss::Names), 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.str"));
    // SaveTable throws and leaves no file behind, not even one with the good entry.
    QVERIFY_THROWS_EXCEPTION(EConvertError, mSTR::SaveTable(table, path));
    QVERIFY(!QFile::exists(path));
    // A blank inside a name is accepted.
    QVERIFY(mSTR::CanName("A B"));
}

void TestSTR::savesAndLoadsFiles() {
    QTemporaryDir dir;
    const TCSF table = TableFrom(TextTableBytes());
    const QString path = dir.filePath(QStringLiteral("t.str"));
    mSTR::SaveTable(table, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved file holds exactly what ToText gives with default options.
    QCOMPARE(file.readAll(), mSTR::ToText(table));
    TCSF back;
    QVERIFY(mSTR::LoadTable(path, back));
    QCOMPARE(Entries(back), Entries(table));
    // A missing file makes LoadTable return false rather than throw.
    QVERIFY(!mSTR::LoadTable(dir.filePath(QStringLiteral("none.str")), back));
    // Saving onto the path of a directory throws EInOutError.
    QVERIFY_THROWS_EXCEPTION(EInOutError, mSTR::SaveTable(table, dir.path()));
}

QTEST_GUILESS_MAIN(TestSTR)
#include "tst_mSTR.moc"
