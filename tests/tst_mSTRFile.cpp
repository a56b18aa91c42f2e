/*
 * Tests the reader and writer for string files, where each block holds a label, one text per
 * language code and its own comments. TEditedFile holds a read file and its tables and applies
 * edits to every language at once. Its Text and Edited hand the tables and the entry-to-block map
 * to mSTRFile. Each data-driven slot fetches its rows from the matching _data slot. The tests
 * check that unedited files are written back byte for byte, that edits change only their own
 * lines, that reading one language matches reading them all, and that random edit sequences match
 * a plain model.
 */
#include "Tables.h"
#include "mGlobal.h"
#include "mReadReport.h"
#include "mSTR.h"
#include "mSTRFile.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// A file's tables as the document edits them: every language with the same
// labels, and the block each entry was read from.
struct TEditedFile {
    // The file as read, with its bytes, blocks and language codes; the edits never change it, and
    // Text uses it as the source of the unedited bytes.
    TStrFile file;
    // One table per language, copied from the file, so edits change these and leave file.tables as
    // read; every table keeps the same labels in the same order.
    std::vector<TCSF> tables;
    // For each entry, in table order, the index of the block it was read from, or -1 for an entry
    // added after reading.
    std::vector<int> blockOf;

    // Right after reading, entry b comes from block b, so the map starts as 0, 1, 2 and so on.
    explicit TEditedFile(const QByteArray& text) {
        mSTRFile::Read(text, file);
        tables = file.tables;
        for (int b = 0; b < int(file.blocks.size()); ++b)
            blockOf.push_back(b);
    }
    // Builds the view mSTRFile writes from: pointers into this object's tables and map, so the
    // result must not outlive it or be kept across changes to them.
    mSTRFile::TEdited Edited() const {
        mSTRFile::TEdited edited;
        for (const TCSF& table : tables)
            edited.tables.push_back(&table);
        edited.blockOf = &blockOf;
        return edited;
    }
    // With no edits this gives the input bytes back, which keepsTheBytes checks.
    QByteArray Text() const { return mSTRFile::Text(file, Edited()); }
    // A label is renamed in every language, because all tables must keep the same labels.
    void Rename(int i, const QByteArray& name) {
        for (TCSF& table : tables)
            table.SetName(i, name);
    }
    // Entries are numbered from 1, so deleting entry 2 drops every table's second entry and erases
    // blockOf[1].
    void Delete(int i) {
        for (TCSF& table : tables)
            table.DeleteEntry(i);
        // The map is kept in step with the tables, so entries after the deleted one keep their own
        // blocks.
        blockOf.erase(blockOf.begin() + (i - 1));
    }
    // The new label has a text in language k only.
    void Add(const QByteArray& name, int k, const QString& value) {
        for (int l = 0; l < int(tables.size()); ++l)
            tables[size_t(l)].AddEntry(name, l == k ? value : QString());
        // -1 says the entry has no source block, so the writer must make one; the tests expect it
        // after the last block.
        blockOf.push_back(-1);
    }
};

// Each entry as "name | string count | value | extra".
QStringList EntriesWithExtra(const TCSF& table) {
    // Labels are numbered from 1 to LabelCount; any string count of 1 or more is shown as 1, so an
    // entry with several texts compares like one with a single text.
    QStringList entries;
    for (int i = 1; i <= table.LabelCount(); ++i)
        entries.append(QStringLiteral("%1 | %2 | %3 | %4")
                           .arg(QString::fromLatin1(table.NameView(i)))
                           .arg(table.StringCountOf(i) >= 1 ? 1 : 0)
                           .arg(table.Value(i), QString::fromLatin1(table.ExtraView(i))));
    return entries;
}

// Shared input: a file heading, a context comment, a trailing comment on a text line, a label
// missing DE and FR on Options, and an unknown code XX on Quit.
const QByteArray Multi = "// header\n"
                         "\n"
                         "// context: the title of the options screen\n"
                         "GUI:Options\n"
                         "  US: \"Options\"\n"
                         "  DE: \"Optionen\"\n"
                         "  FR: \"Options\" // same word\n"
                         "END\n"
                         "\n"
                         "GUI:Quit\n"
                         "  US: \"Quit\"\n"
                         "  XX: \"unknown\"\n"
                         "  FR: \"Quitter\"\n"
                         "END\n";

} // namespace

class TestSTRFile : public QObject {
    Q_OBJECT

private slots:
    void keepsTheBytes_data();
    void keepsTheBytes();
    void editsOnlyTheirLines_data();
    void editsOnlyTheirLines();
    void readsEveryLanguage();
    void readsOneLanguageAsEveryLanguage_data();
    void readsOneLanguageAsEveryLanguage();
    void editsOneLanguage();
    void refusesNamesItCannotWrite();
    void contextComments();
    void randomEditsKeepUntouchedBlocks();

private:
    // Holds the file that randomEditsKeepUntouchedBlocks saves, and removes it when the test
    // object is destroyed.
    QTemporaryDir dir;
};

void TestSTRFile::keepsTheBytes_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QByteArray("A\n\"one\"\nEND\n\nB\n\"two\"\nEND\n");
    QTest::newRow("comments inside and between blocks")
        << QByteArray("// top\n\n// about A\nA\n// inside\n\"one\" // after\nEND\n// between\n"
                      "B\n  \"two\"\n\n  END  \n// at the end\n");
    // The text holds an escaped quote, so the round trip must keep the escape as written.
    QTest::newRow("CR LF, a byte order mark")
        << QByteArray("\xEF\xBB\xBF// c\r\nA\r\n\"one\"\r\nEND\r\n\r\nB\r\n\"t\\\"wo\"\r\nEND\r\n");
    QTest::newRow("Latin-1") << QByteArray("A\n\"caf\xE9\"\nEND\nB\n\"\xBB x\"\nEND\n");
    QTest::newRow("a text over several lines, speech names")
        << QByteArray("A\n\"one\n  two\"   Speech_a\nEND\nB\n\"x\" = Speech01\nEND");
    // Leading and trailing tabs, a lower-case end and no final line end must all come back
    // unchanged.
    QTest::newRow("no final line end, tabs, lower-case end")
        << QByteArray("\tA\t\n\t\"one\"\t\nend");
    QTest::newRow("several languages, missing ones, an unknown code")
        << (Multi + "\nGUI:Only\n  DE: \"nur\"\nEND\n");
    // An empty file must write back as empty bytes.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("only comments") << QByteArray("// a\n\n// b");
}

// Unchanged, the file is written back byte for byte, and a one-language
// file reads as the game reads it.
void TestSTRFile::keepsTheBytes() {
    QFETCH(QByteArray, text);
    TEditedFile edited(text);
    // The written bytes must equal the input exactly, including the byte order mark, CR LF line
    // ends and blank lines.
    QCOMPARE(edited.Text(), text);
    // Only a one-language file is compared with mSTR::TableFromText; here a multi-language file is
    // not compared with that reader.
    if (!edited.file.IsMultiLanguage()) {
        TCSF game;
        mSTR::TableFromText(text, game);
        QCOMPARE(EntriesWithExtra(edited.file.tables[0]), EntriesWithExtra(game));
    }
}

void TestSTRFile::editsOnlyTheirLines_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QByteArray>("expected");
    // Block A has a speech name and a trailing comment, B has a padded label and a two-line text,
    // and C has no text at all; "// section" sits between blocks and is owned by neither.
    const QByteArray text = "// top\n"
                            "\n"
                            "// about A\n"
                            "A\n"
                            "  \"one\" Speech_a // note\n"
                            "END\n"
                            "\n"
                            "// section\n"
                            "\n"
                            "// about B\n"
                            "  B  \n"
                            "\"two\n"
                            "lines\"\n"
                            "END\n"
                            "\n"
                            "C\n"
                            "END\n"
                            "// tail\n";
    QTest::newRow("a value") << text << "value 1 uno"
                             << QByteArray(text).replace("  \"one\" Speech_a // note\n",
                                                         "  \"uno\" Speech_a // note\n");
    // The written value escapes its line break, so the two source lines become one line holding
    // \n.
    QTest::newRow("a value over several lines")
        << text << "value 2 dos\ntres"
        << QByteArray(text).replace("\"two\nlines\"\n", "\"dos\\ntres\"\n");
    // Block C had no text line, so a new one is inserted before END with the two-space indent the
    // expected bytes show.
    QTest::newRow("a value given to a block without one")
        << text << "value 3 x\"y" << QByteArray(text).replace("C\nEND\n", "C\n  \"x\\\"y\"\nEND\n");
    // Only the label changes; the spaces around it stay.
    QTest::newRow("a rename") << text << "rename 2 Bee"
                              << QByteArray(text).replace("  B  \n", "  Bee  \n");
    // Deleting B also removes its "// about B" comment and the blank line after END, but "//
    // section" and the blank line before it stay.
    QTest::newRow("a delete takes the comments that belong to the block")
        << text << "delete 2"
        << QByteArray(text).replace("// about B\n  B  \n\"two\nlines\"\nEND\n\n", "");
    // Deleting A removes the blank line and "// about A" before it, while "// top" stays as the
    // file's heading.
    QTest::newRow("a delete of the first block keeps the file's heading")
        << text << "delete 1"
        << QByteArray(text).replace("\n// about A\nA\n  \"one\" Speech_a // note\nEND\n", "");
    // The new block goes after C's END with a blank line before it, so "// tail" stays at the end
    // of the file.
    QTest::newRow("an added label goes after the last block")
        << text << "add D new"
        << QByteArray(text).replace("C\nEND\n", "C\nEND\n\nD\n  \"new\"\nEND\n");
    const QByteArray crlf = "A\r\n\t\"one\"\r\nEND\r\n\r\nB\r\n\t\"two\"\r\nEND\r\n";
    // The new block copies the tab indent and CR LF line ends used in this file.
    QTest::newRow("CR LF: a new label takes the file's line ends and indent")
        << crlf << "add C three" << crlf + "\r\nC\r\n\t\"three\"\r\nEND\r\n";
    QTest::newRow("CR LF: a value")
        << crlf << "value 2 zwei" << QByteArray(crlf).replace("\"two\"", "\"zwei\"");
    const QByteArray latin1 = "A\n\"caf\xE9\"\nEND\n";
    // Both letters fit in Latin-1, so they are written as the bytes E9 and E0, like the existing
    // text.
    QTest::newRow("Latin-1: a new text stays Latin-1")
        << latin1 << "value 1 d\u00e9j\u00e0" << QByteArray("A\n\"d\xE9j\xE0\"\nEND\n");
    // The Cyrillic letter has no Latin-1 byte, so its UTF-8 bytes D0 96 are written.
    QTest::newRow("Latin-1: a text beyond Latin-1 is UTF-8")
        << latin1 << "value 1 \u0416" << QByteArray("A\n\"\xD0\x96\"\nEND\n");
}

void TestSTRFile::editsOnlyTheirLines() {
    QFETCH(QByteArray, text);
    QFETCH(QString, edit);
    QFETCH(QByteArray, expected);
    TEditedFile edited(text);
    // An edit reads as kind, then index or name, then the rest: "value 2 dos\ntres" gives value, 2
    // and "dos\ntres", and "add D new" adds D with text "new" in language 0.
    const QString kind = edit.section(u' ', 0, 0);
    const QString argument = edit.section(u' ', 2);
    // A value edit changes table 0 only, which in these one-language files is the only table.
    if (kind == QLatin1String("value"))
        edited.tables[0].SetValue(edit.section(u' ', 1, 1).toInt(), argument);
    else if (kind == QLatin1String("rename"))
        edited.Rename(edit.section(u' ', 1, 1).toInt(), argument.toLatin1());
    else if (kind == QLatin1String("delete"))
        edited.Delete(edit.section(u' ', 1, 1).toInt());
    else
        edited.Add(edit.section(u' ', 1, 1).toLatin1(), 0, argument);
    QCOMPARE(edited.Text(), expected);
}

void TestSTRFile::readsEveryLanguage() {
    TReadReport report;
    TStrFile file;
    mSTRFile::Read(Multi, file, &report);
    // Codes come in order of first appearance: US, DE and FR from Options, then XX from Quit, even
    // though XX comes before FR inside Quit.
    QCOMPARE(file.codes, (QList<QByteArray>{"US", "DE", "FR", "XX"}));
    QCOMPARE(Entries(file.tables[0]),
             (QStringList{"GUI:Options | 1 | Options", "GUI:Quit | 1 | Quit"}));
    // DE has no line in Quit, so that entry has no string and an empty value.
    QCOMPARE(Entries(file.tables[1]),
             (QStringList{"GUI:Options | 1 | Optionen", "GUI:Quit | 0 | "}));
    QCOMPARE(Entries(file.tables[3]),
             (QStringList{"GUI:Options | 0 | ", "GUI:Quit | 1 | unknown"}));
    // The expected count for DE is 1; DE has one line in Multi.
    QCOMPARE(file.LinesIn(1), 1);
    QCOMPARE(mSTRFile::LanguageIdOf(file.codes[1]), 2);
    // The unknown XX and the code UK both map to 9 here.
    QCOMPARE(mSTRFile::LanguageIdOf(file.codes[3]), 9);
    QCOMPARE(report.LeftOut().skippedLines, 0);
    // The report must be empty; if it is not, its notes become the failure message.
    QVERIFY2(report.IsEmpty(), qPrintable(report.Notes().join(u'\n')));
    QCOMPARE(mSTRFile::LanguageIdOf("UK"), 9);
    QCOMPARE(mSTRFile::LanguageName("UK"), QStringLiteral("Ukrainian (UK)"));
}

void TestSTRFile::readsOneLanguageAsEveryLanguage_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("missing languages, an unknown code") << Multi;
    // Escapes the game does not know, such as \x and \q, and a tab inside quotes must read the
    // same through both paths.
    QTest::newRow("escapes the game does not know, blanks in quotes")
        << QByteArray("A\n  US: \"a\\x\\\\b\\\"c\\\"\"\n  DE: \"\\q\tt\\\"\"\n"
                      "  FR: \"\\\\\\\"\\z\\\"\\\\\\\\\"\nEND\n");
    QTest::newRow("texts over several lines, speech names, a backslash at a line's end")
        << QByteArray("A\n  US: \"one\n two\\\n three\" Speech_a\n  DE: \"x\n\"y\" = Sp1\n"
                      "  FR: \"\\\"\n\"\nEND\n");
    // US has two texts in A, and DE and FR first appear in later blocks, so the one-language read
    // must still find every code.
    QTest::newRow("a second text of a language, a language that starts late")
        << QByteArray("A\n  US: \"a\"\n  US: \"again\\q\"\nEND\nB\n  DE: \"b\"\n  FR: \"c\"\nEND\n"
                      "C\n  FR: \"d\"\nEND\n");
    QTest::newRow("Latin-1 and UTF-8 lines, CR LF, comments")
        << QByteArray("// c\r\nA\r\n  US: \"caf\xE9\"\r\n  RU: \"\xD0\x96\"\r\n  // inside\r\n"
                      "  PL: \"\xBB\tx\" // after\r\nEND\r\n");
}

// Read for one language alone, a file gives that language's table and the
// notes as a read of every language does; the others' tables are left empty.
void TestSTRFile::readsOneLanguageAsEveryLanguage() {
    QFETCH(QByteArray, text);
    TStrFile every;
    TReadReport everyReport;
    mSTRFile::Read(text, every, &everyReport);
    // The rows are all multi-language, so the loop below covers every code.
    QVERIFY(every.IsMultiLanguage());
    for (int k = 0; k < every.LanguageCount(); ++k) {
        TStrFile one;
        TReadReport oneReport;
        // The last argument limits the read to one code, but codes are still collected for every
        // language, in the same order.
        mSTRFile::Read(text, one, &oneReport, every.codes[k]);
        QCOMPARE(one.codes, every.codes);
        QCOMPARE(EntriesWithExtra(one.tables[size_t(k)]),
                 EntriesWithExtra(every.tables[size_t(k)]));
        for (int l = 0; l < one.LanguageCount(); ++l)
            if (l != k)
                QCOMPARE(one.tables[size_t(l)].LabelCount(), 0);
        QCOMPARE(oneReport.Notes(), everyReport.Notes());
    }
}

void TestSTRFile::editsOneLanguage() {
    TEditedFile edited(Multi);
    edited.tables[1].SetValue(1, QStringLiteral("Einstellungen"));
    edited.tables[1].SetValue(2, QStringLiteral("Beenden"));
    // An emptied value removes its line, together with that line's trailing comment.
    edited.tables[2].SetValue(1, QString()); // emptied: its line goes
    QByteArray expected = QByteArray(Multi)
                              .replace("\"Optionen\"", "\"Einstellungen\"")
                              .replace("  FR: \"Options\" // same word\n", "")
                              .replace("  US: \"Quit\"\n", "  US: \"Quit\"\n  DE: \"Beenden\"\n");
    QCOMPARE(edited.Text(), expected);
    // Only DE gets a text, so the new block has a DE line and no line for the other languages.
    edited.Add("GUI:New", 1, QStringLiteral("Neu"));
    expected += "\nGUI:New\n  DE: \"Neu\"\nEND\n";
    QCOMPARE(edited.Text(), expected);
}

void TestSTRFile::refusesNamesItCannotWrite() {
    TEditedFile edited(QByteArray("A\n\"one\"\nEND\n"));
    edited.Rename(1, "END");
    // A label named END would read back as a block's end, so writing it must throw EConvertError.
    QVERIFY_THROWS_EXCEPTION(EConvertError, edited.Text());
}

void TestSTRFile::contextComments() {
    TStrFile file;
    mSTRFile::Read(Multi, file);
    // The "context: " prefix is stripped from the comment above the block.
    QCOMPARE(file.ContextOf(0), QStringLiteral("the title of the options screen"));
    // Quit has no comment above it, so its context is empty.
    QCOMPARE(file.ContextOf(1), QString());
}

// Random files with every construct, random edits against a plain list of
// labels and texts: the written file reads back as the list, and each block
// no edit touched is in it with its own bytes.
void TestSTRFile::randomEditsKeepUntouchedBlocks() {
    // A fixed seed makes every run produce the same 200 files and edits.
    QRandomGenerator random(22);
    const QList<QByteArray> codes{"US", "DE", "UK"};
    // The words include a space, Latin-1 and Cyrillic letters, a line break, a quote, a backslash
    // and a tab, so every escape is written.
    const QStringList words{"a", "b c", "\u00e9t\u00e9", "\u0416", "x\ny", "q\"t", "t\\b", "\t"};
    for (int round = 0; round < 200; ++round) {
        const bool multi = random.bounded(2) == 1;
        const QByteArray end = random.bounded(2) ? "\r\n" : "\n";
        QByteArray text = random.bounded(3) == 0 ? "\xEF\xBB\xBF" : "";
        const int count = random.bounded(1, 8);
        for (int i = 0; i < count; ++i) {
            const QByteArray name = "L" + QByteArray::number(i);
            QByteArray block;
            if (random.bounded(2))
                block += "// context: about " + name + end;
            block += name + end;
            if (random.bounded(3) == 0)
                block += end + "// inside" + end;
            for (int k = 0; k < (multi ? codes.size() : 1); ++k) {
                // A language is left out of a block one time in four, so some entries have no text
                // in some languages.
                if (random.bounded(4) == 0)
                    continue;
                const QString value = words[random.bounded(words.size())];
                QString escaped = value;
                // Backslashes are escaped first; escaping them later would double the backslashes
                // just added for quotes, line breaks and tabs.
                escaped.replace(u'\\', QStringLiteral("\\\\"))
                    .replace(u'"', QStringLiteral("\\\""))
                    .replace(u'\n', QStringLiteral("\\n"))
                    .replace(u'\t', QStringLiteral("\\t"));
                block += "  " + (multi ? codes[k] + ": " : QByteArray()) + '"' + escaped.toUtf8() +
                         '"' + end;
            }
            block += "END" + end;
            // Blocks are separated by one blank line, and the first block follows the optional
            // byte order mark directly.
            text += (i > 0 ? end : QByteArray()) + block;
        }
        TEditedFile edited(text);
        QCOMPARE(edited.Text(), text);
        QList<bool> touched(count, false);
        QByteArrayList blocks;
        for (const TStrBlock& block : edited.file.blocks)
            blocks.append(edited.file.bytes.mid(block.ownStart, block.end - block.ownStart));
        QList<QByteArray> names;
        QList<QStringList> texts;
        // The model keeps each entry's source block, or -1 when the edit steps added it.
        QList<int> origin;
        for (int i = 1; i <= edited.tables[0].LabelCount(); ++i) {
            names.append(edited.tables[0].GetName(i));
            QStringList each;
            for (const TCSF& table : edited.tables)
                each.append(table.StringCountOf(i) >= 1 ? table.Value(i) : QString());
            texts.append(each);
            origin.append(i - 1);
        }
        const int languages = int(edited.tables.size());
        for (int step = 0; step < 6; ++step) {
            const int what = random.bounded(5);
            const int n = int(names.size());
            // Setting a text to its current value must leave the block untouched, so this edit
            // neither updates the model nor marks the block.
            if (what == 4 && n > 0) { // its own text again: the block stays as it was
                const int i = random.bounded(n);
                const int k = random.bounded(languages);
                if (edited.tables[size_t(k)].StringCountOf(i + 1) >= 1)
                    edited.tables[size_t(k)].SetValue(i + 1, edited.tables[size_t(k)].Value(i + 1));
            } else if (what == 0 && n > 0) {
                const int i = random.bounded(n);
                const int k = random.bounded(languages);
                // The step number is appended, so the new value differs from any earlier one.
                const QString value = words[random.bounded(words.size())] + QString::number(step);
                edited.tables[size_t(k)].SetValue(i + 1, value);
                texts[i][k] = value;
                if (origin[i] >= 0)
                    touched[origin[i]] = true;
            } else if (what == 1 && n > 0) {
                const int i = random.bounded(n);
                names[i] = "R" + QByteArray::number(step) + names[i];
                edited.Rename(i + 1, names[i]);
                if (origin[i] >= 0)
                    touched[origin[i]] = true;
            } else if (what == 2 && n > 0) {
                const int i = random.bounded(n);
                edited.Delete(i + 1);
                names.removeAt(i);
                texts.removeAt(i);
                origin.removeAt(i);
            } else {
                const int k = random.bounded(languages);
                const QByteArray name = "N" + QByteArray::number(step);
                const QString value = words[random.bounded(words.size())];
                edited.Add(name, k, value);
                names.append(name);
                QStringList each;
                for (int l = 0; l < languages; ++l)
                    each.append(l == k ? value : QString());
                texts.append(each);
                origin.append(-1);
            }
        }
        const QByteArray written = edited.Text();
        const QString path = dir.filePath(QStringLiteral("random.str"));
        // Save must write the same bytes that Text returns.
        mSTRFile::Save(edited.file, edited.Edited(), path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), written);
        TStrFile back;
        mSTRFile::Read(written, back);
        // A language that has no line left is no longer in the file.
        for (int k = 0; k < languages; ++k) {
            // A one-language file has a single table at index 0; otherwise each code is looked up
            // in the file read back.
            const int l = edited.file.IsMultiLanguage() ? back.LanguageOf(edited.file.codes[k]) : 0;
            const TCSF* table =
                l >= 0 && l < back.LanguageCount() ? &back.tables[size_t(l)] : nullptr;
            // With no table, the language has no line left in the written file, so every model
            // text for it must be empty.
            if (table)
                QCOMPARE(table->LabelCount(), int(names.size()));
            for (int i = 0; i < names.size(); ++i) {
                if (table)
                    QCOMPARE(table->GetName(i + 1), names[i]);
                const QString read =
                    table && table->StringCountOf(i + 1) >= 1 ? table->Value(i + 1) : QString();
                QCOMPARE(read, texts[i][k]);
            }
        }
        // Untouched blocks are searched from the end of the previous match, so they must appear
        // whole and in their original order.
        qsizetype from = 0;
        for (int i = 0; i < origin.size(); ++i) {
            if (origin[i] < 0 || touched[origin[i]])
                continue;
            const qsizetype at = written.indexOf(blocks[origin[i]], from);
            // On failure, the written file is printed.
            QVERIFY2(at >= 0, written.constData());
            from = at + blocks[origin[i]].size();
        }
    }
}

QTEST_GUILESS_MAIN(TestSTRFile)
#include "tst_mSTRFile.moc"
