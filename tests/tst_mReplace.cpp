/*
 * Tests mReplace, which replaces matches of an mSearch::TMatcher in one text or across a whole
 * table. Fixed rows cover plain, case-folded, whole-word and regular-expression replacement,
 * backslash escapes and groups in the replacement, and the refusals that stop a replace of names.
 * A seeded random run checks every planned entry against a simple reference and then carries the
 * plan out on a document, with undo and redo. A last test replaces names and values while a
 * TReview follows the document, and compares it with a review built afresh.
 */
#include "Builders.h"
#include "mDocument.h"
#include "mReplace.h"
#include "mReview.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using mSearch::TMatcher;
using mSearch::TSearchOptions;

namespace {

// Turns a flag string into search options: c makes letter case count, w asks for whole words, r
// makes the text an expression and n sets inNames. "rn" is therefore an expression that also
// reaches label names; any other letter is ignored.
TSearchOptions Options(const QString& text, const QString& flags) {
    TSearchOptions options;
    options.text = text;
    options.caseSensitive = flags.contains(u'c');
    options.wholeWords = flags.contains(u'w');
    options.regularExpression = flags.contains(u'r');
    options.inNames = flags.contains(u'n');
    return options;
}

// A plain reference for texts of the basic plane: each unit folded on its
// own, matches taken left to right; a whole word has no word character
// right outside a word character at its edges.
QString ReferenceReplace(const QString& text, const QString& pattern, const QString& replacement,
                         bool matchCase, bool wholeWords, int& count) {
    // Folding works on a copy, one QChar at a time, so the folded text keeps the length and
    // indexes of the original. That lets unmatched characters below be copied from the original at
    // the same index, keeping their letter case.
    const auto fold = [matchCase](const QString& s) {
        QString folded = s;
        if (!matchCase)
            for (QChar& c : folded)
                c = c.toCaseFolded();
        return folded;
    };
    // Underscore, letters, digits and combining marks are word characters; that is why "cat" in
    // "cat_x" is not a whole word.
    const auto word = [](QChar c) { return c == u'_' || c.isLetterOrNumber() || c.isMark(); };
    const QString t = fold(text);
    const QString p = fold(pattern);
    QString result;
    count = 0;
    qsizetype i = 0;
    while (i < t.size()) {
        // The pattern is never empty here (the random patterns are 1 to 3 characters long), so
        // each pass advances i by at least one.
        bool match = i + p.size() <= t.size() && QStringView(t).mid(i, p.size()) == p;
        if (match && wholeWords) {
            const qsizetype end = i + p.size();
            // An edge fails only when the characters on both sides of it are word characters. An
            // edge of the pattern that is no word character, such as the "+" of "+25%", always
            // passes, as in the "x+25%y" row.
            if (i > 0 && word(t[i]) && word(t[i - 1]))
                match = false;
            if (end < t.size() && word(t[end - 1]) && word(t[end]))
                match = false;
        }
        if (match) {
            // A match is consumed whole before the search goes on, so matches never overlap: "aa"
            // in "aaaa" is found twice, at 0 and 2, not three times.
            result += replacement;
            i += p.size();
            ++count;
        } else {
            result += text[i++];
        }
    }
    return result;
}

// The length is drawn evenly from shortest to longest, inclusive. alphabet must not be empty, and
// longest must not be below shortest, or bounded gets a range of zero or less.
QString Random(QRandomGenerator& random, const QString& alphabet, int shortest, int longest) {
    QString text;
    const int length = shortest + int(random.bounded(longest - shortest + 1));
    for (int i = 0; i < length; ++i)
        text += alphabet[qsizetype(random.bounded(int(alphabet.size())))];
    return text;
}

} // namespace

class TestReplace : public QObject {
    Q_OBJECT

private slots:
    void replaceAllIn_data();
    void replaceAllIn();
    void replacementError_data();
    void replacementError();
    void namesRefused_data();
    void namesRefused();
    void randomTablesAgainstReference();
    void reviewFollowsAReplace_data();
    void reviewFollowsAReplace();
};

// Each row holds a text, what to find, flags, a replacement, the expected result and the expected
// number of replacements.
void TestReplace::replaceAllIn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("flags"); // c match case, w whole words, r expression
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    QTest::newRow("every one") << "a-a-a"
                               << "a"
                               << ""
                               << "bb"
                               << "bb-bb-bb" << 3;
    QTest::newRow("letter case aside") << "Tank tank TANK"
                                       << "tank"
                                       << ""
                                       << "unit"
                                       << "unit unit unit" << 3;
    QTest::newRow("in this letter case") << "Tank tank"
                                         << "tank"
                                         << "c"
                                         << "unit"
                                         << "Tank unit" << 1;
    QTest::newRow("Cyrillic folds")
        << QString::fromUtf8("Танк танк") << QString::fromUtf8("ТАНК") << ""
        << "X"
        << "X X" << 2;
    QTest::newRow("matches do not overlap") << "aaaa"
                                            << "aa"
                                            << ""
                                            << "b"
                                            << "bb" << 2;
    QTest::newRow("whole words") << "cat concat cat_x (cat) cats"
                                 << "cat"
                                 << "w"
                                 << "dog"
                                 << "dog concat cat_x (dog) cats" << 2;
    QTest::newRow("a whole word's edge that is no letter") << "x+25%y"
                                                           << "+25%"
                                                           << "w"
                                                           << "!"
                                                           << "x!y" << 1;
    // In an expression, \1 and \2 in the replacement stand for captured groups, so "Score: 10"
    // becomes "10 Score".
    QTest::newRow("groups") << "Score: 10, Lives: 3"
                            << "(\\w+): (\\d+)"
                            << "r"
                            << "\\2 \\1"
                            << "10 Score, 3 Lives" << 2;
    QTest::newRow("line break, tab, backslash, the whole match") << "a b"
                                                                 << " "
                                                                 << "r"
                                                                 << "\\n\\t\\\\[\\0]"
                                                                 << "a\n\t\\[ ]b" << 1;
    QTest::newRow("plain text keeps backslashes") << "a b"
                                                  << " "
                                                  << ""
                                                  << "\\n"
                                                  << "a\\nb" << 1;
    QTest::newRow("^ at each line") << "one\ntwo"
                                    << "^"
                                    << "r"
                                    << "> "
                                    << "> one\n> two" << 2;
    // An empty match is found at every place, the two ends included, so "ab" gets three dashes.
    // The next row shows that no place is counted between the two halves of a character outside
    // the basic plane.
    QTest::newRow("empty matches between characters") << "ab"
                                                      << "x*"
                                                      << "r"
                                                      << "-"
                                                      << "-a-b-" << 3;
    QTest::newRow("empty matches do not split a surrogate pair")
        << QString::fromUtf8("😀") << ""
        << "r"
        << "-" << QString::fromUtf8("-😀-") << 2;
    QTest::newRow("expression letter case aside") << "Ab aB"
                                                  << "ab"
                                                  << "r"
                                                  << "x"
                                                  << "x x" << 2;
    // With whole words on, an expression match must also begin and end at word edges: "in\w*"
    // takes all of "inside", but the "in" at the end of "pin" is skipped.
    QTest::newRow("expression, whole words") << "in inside in"
                                             << "in\\w*"
                                             << "rw"
                                             << "X"
                                             << "X X X" << 3;
    QTest::newRow("expression, whole words only") << "pin in"
                                                  << "in"
                                                  << "rw"
                                                  << "X"
                                                  << "pin X" << 1;
    QTest::newRow("no match") << "abc"
                              << "z"
                              << ""
                              << "y"
                              << "abc" << 0;
}

void TestReplace::replaceAllIn() {
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, flags);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, count);
    TSearchOptions options = Options(find, flags);
    if (find.isEmpty())
        options.text = QStringLiteral("(?:)"); // an expression that matches nothing but places
    const TMatcher matcher(options);
    QVERIFY2(matcher.IsValid(), qPrintable(matcher.Error()));
    // found starts at -1, so the comparison shows that ReplaceAllIn sets the count even when it is
    // zero.
    int found = -1;
    QCOMPARE(mReplace::ReplaceAllIn(text, matcher, replacement, found), expected);
    QCOMPARE(found, count);
}

// An empty error means the replacement can be used. Otherwise the error names the group the
// expression lacks and how many groups it has. "\\\\1" is a literal backslash followed by 1, and
// plain-text searches never read groups.
void TestReplace::replacementError_data() {
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("error");
    QTest::newRow("group it has") << "(a)(b)"
                                  << "r"
                                  << "\\2\\1"
                                  << "";
    QTest::newRow("group it lacks")
        << "(a)(b)"
        << "r"
        << "\\3"
        << "The replacement uses group \\3, but the regular expression has 2 groups.";
    QTest::newRow("no groups") << "ab"
                               << "r"
                               << "x\\1"
                               << "The replacement uses group \\1, but the regular expression "
                                  "has no groups.";
    QTest::newRow("a doubled backslash is no group") << "ab"
                                                     << "r"
                                                     << "\\\\1"
                                                     << "";
    QTest::newRow("plain text has no groups") << "ab"
                                              << ""
                                              << "\\1"
                                              << "";
}

void TestReplace::replacementError() {
    QFETCH(QString, find);
    QFETCH(QString, flags);
    QFETCH(QString, replacement);
    QFETCH(QString, error);
    QCOMPARE(mReplace::ReplacementError(TMatcher(Options(find, flags)), replacement), error);
}

// With names searched, the plan is refused as a whole, with its reason in refusal, if any new name
// would be empty, would equal a name another label keeps, or would give labels of different names
// one name. These comparisons ignore letter case. The plan is also refused if a name would hold a
// character no name can hold. Labels that already shared a name, such as SHARED:2 and shared:2,
// may go on sharing one.
void TestReplace::namesRefused_data() {
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("refusal");
    // The table: GUI:Attack, GUI:Defend, OBJ:attack, Shared, SHARED:2, shared:2.
    QTest::newRow("fine") << "GUI:"
                          << "MENU:"
                          << "";
    QTest::newRow("a name left empty")
        << "^Shared$"
        << ""
        << "Replacing would leave the label \"Shared\" without a name. Nothing was replaced.";
    QTest::newRow("a name another label has")
        << "OBJ:"
        << "GUI:"
        << "Replacing would rename \"OBJ:attack\" to \"GUI:attack\", a name the label "
           "\"GUI:Attack\" already has (letter case aside). Nothing was replaced.";
    QTest::newRow("two labels given one name")
        << "Attack|Defend"
        << "Move"
        << "Replacing would give the labels \"GUI:Attack\" and \"GUI:Defend\" one name, "
           "\"GUI:Move\" (letter case aside). Nothing was replaced.";
    QTest::newRow("labels that shared a name before may share the new one") << ":2"
                                                                            << ":3"
                                                                            << "";
    QTest::newRow("a character no name can hold")
        << "Defend" << QString::fromUtf8("Защита")
        << QString::fromUtf8("The label \"GUI:Defend\" would hold \"З\" (U+0417), a character a "
                             "label name cannot hold. Nothing was replaced.");
}

void TestReplace::namesRefused() {
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, refusal);
    TCSF table;
    QVERIFY(table.LoadFromBytes(CsfBuilder()
                                    .Header(6, 6)
                                    .Entry("GUI:Attack", "a")
                                    .Entry("GUI:Defend", "d")
                                    .Entry("OBJ:attack", "o")
                                    .Entry("Shared", "s")
                                    .Entry("SHARED:2", "s2")
                                    .Entry("shared:2", "s2")
                                    .bytes));
    const mReplace::TReplacePlan plan =
        mReplace::PlanReplaceAll(table, TMatcher(Options(find, "rn")), replacement);
    QCOMPARE(plan.refusal, refusal);
}

// Random tables and texts to find, with and without letter case and whole
// words, as plain text and as the same text escaped into an expression:
// every value and every count as the plain reference has them. Carried out
// on a document, Undo gives back the bytes read and Redo the replaced values.
void TestReplace::randomTablesAgainstReference() {
    // A fixed seed makes every round repeatable, so a round named in a failure message can be run
    // again.
    QRandomGenerator random(20261217);
    // The alphabet mixes case pairs, a Greek letter with two lower-case forms, word and non-word
    // characters and a line break, so letter case and word edges are both exercised.
    const QString alphabet = QString::fromUtf8("aAbB _.-éÉσΣς\n1");
    QTemporaryDir dir;
    for (int round = 0; round < 200; ++round) {
        // Each round has at least one entry; values are 0 to 24 characters long, patterns 1 to 3
        // and replacements 0 to 3.
        const int entries = 1 + int(random.bounded(40));
        CsfBuilder bytes;
        bytes.Header(entries, entries);
        for (int i = 0; i < entries; ++i)
            bytes.Entry("L" + QByteArray::number(i), Random(random, alphabet, 0, 24));
        const QString pattern = Random(random, alphabet, 1, 3);
        const QString replacement = Random(random, alphabet, 0, 3);
        TSearchOptions options;
        options.text = pattern;
        options.caseSensitive = random.bounded(2) == 1;
        options.wholeWords = random.bounded(2) == 1;
        options.regularExpression = random.bounded(2) == 1;
        if (options.regularExpression)
            options.text = QRegularExpression::escape(pattern);
        const QString said = QStringLiteral("round %1: \"%2\" -> \"%3\" case %4 words %5 re %6")
                                 .arg(round)
                                 .arg(pattern, replacement)
                                 .arg(options.caseSensitive)
                                 .arg(options.wholeWords)
                                 .arg(options.regularExpression);
        TCsfDocument document;
        document.LoadFile(WriteFixture(dir, "t.csf", bytes.bytes));
        const QByteArray original = document.Table().ToBytes();
        const TMatcher matcher(options);
        // The expression's replacement must not take a backslash as a group.
        const QString with = options.regularExpression
                                 ? QString(replacement).replace(u'\\', QStringLiteral("\\\\"))
                                 : replacement;
        const mReplace::TReplacePlan plan =
            mReplace::PlanReplaceAll(document.Table(), matcher, with);
        // Only values are searched here (there is no inNames), so no plan may be refused.
        QVERIFY2(plan.refusal.isEmpty(), qPrintable(said));
        QStringList expected;
        qint64 total = 0;
        int changedEntries = 0;
        // next walks plan.entries alongside the positions, since the plan lists only entries with
        // at least one match, in table order.
        qsizetype next = 0;
        for (int p = 1; p <= entries; ++p) {
            const QString value = document.Table().Value(p);
            int count = 0;
            expected.append(ReferenceReplace(value, pattern, replacement, options.caseSensitive,
                                             options.wholeWords, count));
            total += count;
            if (count == 0)
                continue;
            ++changedEntries;
            QVERIFY2(next < plan.entries.size(), qPrintable(said));
            const mReplace::TEntryReplace& entry = plan.entries[next++];
            QCOMPARE(entry.position, p);
            QCOMPARE(entry.occurrences, count);
            // When changesValue is false, the value is left as it was, so the old value must
            // already equal the reference result.
            QCOMPARE(entry.changesValue ? entry.value : value, expected.last());
            // Names are not searched here, so no entry may rename.
            QVERIFY(!entry.renames);
        }
        QCOMPARE(plan.entries.size(), qsizetype(changedEntries));
        QCOMPARE(plan.occurrences, total);
        document.ReplaceTexts(plan.entries, QStringLiteral("Replace"));
        const auto values = [&document] {
            QStringList all;
            for (int p = 1; p <= document.Table().LabelCount(); ++p)
                all.append(document.Table().Value(p));
            return all;
        };
        QCOMPARE(values(), expected);
        // One undo must bring back the exact bytes first read, which also shows that ReplaceTexts
        // made a single undo step.
        document.UndoStack()->undo();
        QCOMPARE(document.Table().ToBytes(), original);
        document.UndoStack()->redo();
        QCOMPARE(values(), expected);
    }
}

void TestReplace::reviewFollowsAReplace_data() {
    QTest::addColumn<int>("entries");
    // The same comparison runs on a small table and on a large one, each on the path the row name
    // gives.
    QTest::newRow("a few entries, each taken in") << 60;
    QTest::newRow("many entries, reviewed anew") << 6000;
}

// Names and values replaced at once against a reference: the review holds
// what a review made afresh finds, states, problems and missing labels.
void TestReplace::reviewFollowsAReplace() {
    QFETCH(int, entries);
    QTemporaryDir dir;
    CsfBuilder table;
    CsfBuilder reference;
    table.Header(entries, entries);
    reference.Header(entries, entries);
    for (int i = 0; i < entries; ++i) {
        // Every third entry is OLD: and the rest GUI:. Below 40 the number is i % 20, so some
        // names repeat: entries 2 and 22 are both GUI:2.
        const QByteArray name =
            (i % 3 == 0 ? "OLD:" : "GUI:") + QByteArray::number(i < 40 ? i % 20 : i);
        // Every fourth value holds a %d, and the reference holds "%d units" for every entry, so
        // placeholder problems differ from entry to entry.
        table.Entry(name,
                    i % 4 == 0 ? QStringLiteral("%d old units") : QStringLiteral("Old units"));
        // The reference puts OLD: on every fifth entry rather than every third, so only some table
        // names find a reference label.
        reference.Entry((i % 5 == 0 ? "OLD:" : "GUI:") + QByteArray::number(i),
                        QStringLiteral("%d units"));
    }
    TCsfDocument document;
    document.LoadFile(WriteFixture(dir, "t.csf", table.bytes));
    TReview review(document);
    review.OpenReference(WriteFixture(dir, "ref.csf", reference.bytes));
    // The fresh review reads the reference file again, so any difference comes from how the kept
    // review followed the replace.
    const auto same = [&] {
        TReview fresh(document);
        fresh.OpenReference(dir.filePath("ref.csf"));
        QCOMPARE(review.Missing(), fresh.Missing());
        QCOMPARE(review.ProblemCount(), fresh.ProblemCount());
        for (int p = 1; p <= document.Table().LabelCount(); ++p) {
            QCOMPARE(review.StateOf(p), fresh.StateOf(p));
            QCOMPARE(review.ReferenceOf(p), fresh.ReferenceOf(p));
            QCOMPARE(review.ProblemsOf(p).size(), fresh.ProblemsOf(p).size());
        }
    };
    const auto replace = [&](const QString& find, const QString& with) {
        const mReplace::TReplacePlan plan =
            mReplace::PlanReplaceAll(document.Table(), TMatcher(Options(find, "rn")), with);
        QVERIFY2(plan.refusal.isEmpty(), qPrintable(plan.refusal));
        document.ReplaceTexts(plan.entries, QStringLiteral("Replace"));
    };
    // Every OLD: name is renamed, so OLD:3 becomes GUI:X3, a name no reference label has.
    replace("^OLD:", "GUI:X");
    same();
    // The match is case-insensitive, so "%d old units" becomes "old units" and loses the %d the
    // reference holds.
    replace("%d old", "old");
    same();
    replace("old", "%s new"); // values alone, in every entry
    same();
    // Each replace made one undo step, so three undos return to the table as read, with a
    // comparison after each.
    for (int i = 0; i < 3; ++i) {
        document.UndoStack()->undo();
        same();
    }
}

QTEST_MAIN(TestReplace)
#include "tst_mReplace.moc"
