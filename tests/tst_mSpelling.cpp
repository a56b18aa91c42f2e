/*
 * Checks mSpelling's word splitting, the TSpeller dictionary wrapper and mChecks' spelling
 * problems, using a dictionary written to a temporary folder. WordsOf gives each word's offset,
 * length and text. The spelling checks pass the words of each table value to a speller and report
 * those it does not know.
 */
#include "mSpelling.h"

#include "Builders.h"
#include "Tables.h"
#include "mChecks.h"

#include <QtTest>

namespace {

// A small dictionary of its own, so the tests need none installed.
QString SmallDictionary(const QTemporaryDir& dir) {
    // The .aff file declares UTF-8 for the Cyrillic entry. The .dic file begins with its word
    // count, 5. The base path without an extension is what Open and DictionaryNamed take.
    WriteFixture(dir, "small.aff",
                 "SET UTF-8\nTRY esianrtolcdugmphbyfvkwzESIANRTOLCDUGMPHBYFVKWZ\n");
    WriteFixture(dir, "small.dic", "5\nload\ngame\nthe\nзагрузить\nigra\n");
    return dir.filePath("small");
}

// Joins offset, length and text into one string per word, so each row compares all three at once.
QStringList Words(const QString& text) {
    QStringList words;
    for (const TWord& word : mSpelling::WordsOf(text))
        words.append(QStringLiteral("%1+%2:%3").arg(word.at).arg(word.length).arg(word.text));
    return words;
}

} // namespace

class TestSpelling : public QObject {
    Q_OBJECT

private slots:
    void wordsOf_data();
    void wordsOf();
    void smallDictionary();
    void spellingProblems();
    void dictionaryByName();
};

void TestSpelling::wordsOf_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("plain") << "Load the game" << QStringList{"0+4:Load", "5+3:the", "9+4:game"};
    QTest::newRow("punctuation") << "Load, game!" << QStringList{"0+4:Load", "6+4:game"};
    QTest::newRow("placeholders") << "%s units, %d left" << QStringList{"3+5:units", "13+4:left"};
    // The placeholder is not part of any word, so the word starts at 2.
    QTest::newRow("placeholder glued to a word") << "%dx" << QStringList{"2+1:x"};
    QTest::newRow("hotkey marker before") << "&Load" << QStringList{"0+5:Load"};
    // Offset and length cover the marker (5 characters from 0), while the text drops it.
    QTest::newRow("hotkey marker inside") << "Lo&ad" << QStringList{"0+5:Load"};
    // A doubled ampersand is not a hotkey marker: "Jerry" starts at 7, after "Tom && ".
    QTest::newRow("ampersand") << "Tom && Jerry" << QStringList{"0+3:Tom", "7+5:Jerry"};
    QTest::newRow("apostrophe") << "don't 'quote'" << QStringList{"0+5:don't", "7+5:quote"};
    // The row expects words holding a colon, an underscore, a digit or an inner capital to be
    // skipped as label-like. "now" starts at 42, the length of everything before it.
    QTest::newRow("label-like") << "See GUI:Load, Object_Tank, T80, ChinaTank now"
                                << QStringList{"0+3:See", "42+3:now"};
    QTest::newRow("Cyrillic and Hangul")
        << QString::fromUtf8("Загрузить 전차")
        << QStringList{QString::fromUtf8("0+9:Загрузить"), QString::fromUtf8("10+2:전차")};
    QTest::newRow("nothing") << "100% - 25" << QStringList{};
}

void TestSpelling::wordsOf() {
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(Words(text), words);
}

void TestSpelling::smallDictionary() {
    const QTemporaryDir dir;
    TSpeller speller;
    // Open fails and returns false when no files exist at the base path.
    QVERIFY(!speller.Open(dir.filePath("none")));
    QVERIFY(speller.Open(SmallDictionary(dir)));
    QVERIFY(speller.Knows("load"));
    // A lower-case entry also accepts a capital first letter.
    QVERIFY(speller.Knows("Load")); // a capital at the start
    QVERIFY(speller.Knows(QString::fromUtf8("Загрузить")));
    QVERIFY(!speller.Knows("laod"));
    QVERIFY(speller.Suggestions("lod").contains("load"));
    // Add makes the open speller accept a word its files lack.
    speller.Add("Verbatel");
    QVERIFY(speller.Knows("Verbatel"));
}

void TestSpelling::spellingProblems() {
    const QTemporaryDir dir;
    TSpeller speller;
    QVERIFY(speller.Open(SmallDictionary(dir)));
    QCOMPARE(mChecks::SpellingOf(u"&Load the %s game", speller), std::nullopt);
    // GUI:B gives no problem because "Load" is known and "GUI:Nothing" is skipped as label-like.
    const TCSF table = TableOf(
        0, {{"GUI:A", "Lod the gme"}, {"GUI:B", "Load GUI:Nothing"}, {"GUI:C", "a b c d e f g"}});
    QStringList lines;
    for (const mChecks::TProblem& problem : mChecks::CheckSpelling(table, speller))
        lines.append(QStringLiteral("%1 %2 %3: %4")
                         .arg(QString::fromLatin1(problem.label))
                         .arg(problem.position)
                         .arg(mChecks::KindName(problem.kind), problem.detail));
    // A problem's position is the entry's index from 1 (GUI:A is 1, GUI:C is 3). At most five
    // unknown words are listed, followed by the total.
    QCOMPARE(lines, (QStringList{"GUI:A 1 spelling: not in the dictionary: Lod, gme",
                                 "GUI:C 3 spelling: not in the dictionary: a, b, c, d, e (7 "
                                 "words in all)"}));
    // Spelling is checked on the table's own values, not against a reference.
    QVERIFY(!mChecks::InfoOf(TProblemKind::Spelling).againstReference);
}

void TestSpelling::dictionaryByName() {
    const QTemporaryDir dir;
    const QString base = SmallDictionary(dir);
    // A base path whose files exist comes back unchanged, and a missing one gives an empty string.
    QCOMPARE(mSpelling::DictionaryNamed(base), base);
    QCOMPARE(mSpelling::DictionaryNamed(dir.filePath("none")), QString());
    // A bare name is looked up in the folder that DICPATH names. The variable is unset afterwards
    // so the later checks do not see it.
    qputenv("DICPATH", dir.path().toLocal8Bit());
    QCOMPARE(mSpelling::DictionaryNamed("small"), base);
    qunsetenv("DICPATH");
    // A language code maps to a dictionary name, and a code with no mapping gives an empty string.
    QCOMPARE(mSpelling::DictionaryForLanguage("de"), "de_DE");
    QCOMPARE(mSpelling::DictionaryForLanguage("ja"), QString());
}

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_mSpelling.moc"
