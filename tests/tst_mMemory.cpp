/*
 * Qt Test cases for the translation memory: trigram similarity scores, the order and
 * de-duplication of suggestions, and filling a memory from a string table or a PO file.
 * PlainSimilarity and PlainSuggest restate the expected results by brute force over every pair. A
 * randomised test drives memories through mixed additions, removals and lookups, and compares each
 * Suggest result with that scan through the text form Described builds. The remaining cases check
 * fixed examples, including the origin reported with a suggestion and a table file that AddFile
 * refuses.
 */
#include "mMemory.h"

#include "Builders.h"
#include "Tables.h"
#include "mPO.h"

#include <QtTest>
#include <random>

namespace {

// Similarity by a plain walk over the texts' trigrams as strings.
int PlainSimilarity(const QString& a, const QString& b) {
    // Trigrams are taken from the folded text three characters at a time into a set, so a repeated
    // trigram counts once.
    const auto gramsOf = [](const QString& text) {
        const QString folded = TTranslationMemory::Folded(text);
        QSet<QString> grams;
        // Folded text shorter than three characters yields no trigrams at all.
        for (qsizetype i = 0; i + 3 <= folded.size(); ++i)
            grams.insert(folded.mid(i, 3));
        return grams;
    };
    const QSet<QString> x = gramsOf(a), y = gramsOf(b);
    // With no trigrams on either side the score is 0, which also avoids dividing by zero.
    if (x.isEmpty() || y.isEmpty())
        return 0;
    // Twice the shared count over the sum of both counts, times 100, truncated: 4 shared of 9 and
    // 4 gives 800 / 13 = 61.
    return int(200 * QSet<QString>(x).intersect(y).size() / (x.size() + y.size()));
}

struct TPlainPair {
    QString source;
    QString target;
};

// What Suggest promises, by a scan of every pair.
QList<TSuggestion> PlainSuggest(const QList<TPlainPair>& pairs, const QString& source, int limit,
                                int minimumScore) {
    // Exact matches come first, in the order the pairs were added, with score 100.
    QList<TSuggestion> all;
    for (const TPlainPair& pair : pairs) {
        if (pair.source == source)
            all.append({pair.source, pair.target, QStringLiteral("memory"), 100, true});
    }
    QList<TSuggestion> similar;
    for (const TPlainPair& pair : pairs) {
        const int score = PlainSimilarity(source, pair.source);
        // Pairs with the exact source are left out here; the minimum score counts as a pass.
        if (pair.source != source && score >= minimumScore)
            similar.append({pair.source, pair.target, QStringLiteral("memory"), score, false});
    }
    // The stable sort keeps pairs with equal scores in the order they were added.
    std::stable_sort(similar.begin(), similar.end(),
                     [](const TSuggestion& a, const TSuggestion& b) { return a.score > b.score; });
    all.append(similar);
    QList<TSuggestion> suggestions;
    QSet<QString> targets;
    for (const TSuggestion& one : all) {
        // A target already taken, even by an exact match, is skipped and uses no slot of the
        // limit.
        if (suggestions.size() < limit && !targets.contains(one.target)) {
            targets.insert(one.target);
            suggestions.append(one);
        }
    }
    return suggestions;
}

// One line per suggestion: "=" marks an exact match and "~" a similar one, followed by the score,
// the source in brackets and the target. Comparing these texts checks order, scores and flags, but
// not origins.
QString Described(const QList<TSuggestion>& suggestions) {
    QStringList lines;
    for (const TSuggestion& one : suggestions)
        lines.append(QStringLiteral("%1 %2 [%3] -> %4")
                         .arg(one.exact ? QStringLiteral("=") : QStringLiteral("~"))
                         .arg(one.score)
                         .arg(one.source, one.target));
    return lines.join(u'\n');
}

// Words from a small vocabulary, so that texts share many trigrams.
QString RandomText(std::mt19937& random) {
    static const QStringList words{
        QStringLiteral("load"),    QStringLiteral("Game"),  QStringLiteral("SAVE"),
        QStringLiteral("medium"),  QStringLiteral("tank"),  QStringLiteral("timer:"),
        QStringLiteral("%d"),      QStringLiteral("Сила"),  QStringLiteral("전차"),
        QStringLiteral("&Cancel"), QStringLiteral("loads"), QStringLiteral("a"),
    };
    // From 0 to 4 words, so the text may be empty.
    const int count = int(random() % 5);
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(words[int(random() % words.size())]);
    // One join in four uses a comma and two spaces, so folding of punctuation and runs of spaces
    // is exercised.
    return picked.join(random() % 4 == 0 ? QStringLiteral(",  ") : QStringLiteral(" "));
}

} // namespace

class TestMemory : public QObject {
    Q_OBJECT

private slots:
    void similarity_data();
    void similarity();
    void exactFirstThenByScore();
    void suggestsATranslationOnce();
    void lookupsAgreeWithAPlainScan_data();
    void lookupsAgreeWithAPlainScan();
    void tableGivesItsTranslatedLabels();
    void poFileGivesItsTranslatedMessages();
    void tableWithoutReferenceIsRefused();
};

void TestMemory::similarity_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("score");
    QTest::newRow("same") << "Load Game"
                          << "Load Game" << 100;
    // Case and a trailing colon fold away, so the trigram sets are equal.
    QTest::newRow("case and punctuation fold") << "Load Game"
                                               << "LOAD GAME:" << 100;
    QTest::newRow("nothing shared") << "Tank"
                                    << "Medium" << 0;
    // " load game " has 9 trigrams, " load " 4, all of them shared.
    QTest::newRow("a word of two") << "Load Game"
                                   << "Load" << 200 * 4 / 13;
    QTest::newRow("empty") << ""
                           << "Load" << 0;
    // Punctuation alone folds to text with no trigrams, so the score is 0.
    QTest::newRow("punctuation only") << "..."
                                      << "!!" << 0;
    // Hangul letters form trigrams like Latin ones, and the '!' folds away.
    QTest::newRow("Hangul") << "전차 공격"
                            << "전차 공격!" << 100;
}

void TestMemory::similarity() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, score);
    // Both argument orders must give the same score.
    QCOMPARE(TTranslationMemory::Similarity(a, b), score);
    QCOMPARE(TTranslationMemory::Similarity(b, a), score);
    QCOMPARE(PlainSimilarity(a, b), score);
}

void TestMemory::exactFirstThenByScore() {
    TTranslationMemory memory;
    const int here = memory.AddOrigin(QStringLiteral("german.csf"));
    const int file = memory.AddOrigin(QStringLiteral("old.po"));
    memory.Add(QStringLiteral("Load Game"), QStringLiteral("Spiel laden"), here);
    // Its target matches that of the later "Load Game" pair, so that exact match takes it, and
    // this pair, at score 61, is skipped as a repeat target.
    memory.Add(QStringLiteral("Load"), QStringLiteral("Laden"), file); // suggested as exact
    memory.Add(QStringLiteral("Load a Game"), QStringLiteral("Ein Spiel laden"), file);
    memory.Add(QStringLiteral("Save Game"), QStringLiteral("Spiel speichern"), here);
    // A second exact pair for the same source; exact matches are listed in the order they were
    // added.
    memory.Add(QStringLiteral("Load Game"), QStringLiteral("Laden"), file);
    // Limit 5 and minimum 30: "Save Game" scores 44 and passes.
    const QList<TSuggestion> found = memory.Suggest(QStringLiteral("Load Game"), 5, 30);
    QCOMPARE(Described(found), QStringLiteral("= 100 [Load Game] -> Spiel laden\n"
                                              "= 100 [Load Game] -> Laden\n"
                                              "~ 80 [Load a Game] -> Ein Spiel laden\n"
                                              "~ 44 [Save Game] -> Spiel speichern"));
    QCOMPARE(found[0].origin, QStringLiteral("german.csf"));
    QCOMPARE(found[1].origin, QStringLiteral("old.po"));
    // A limit of 1 keeps only the first exact match.
    QCOMPARE(memory.Suggest(QStringLiteral("Load Game"), 1).size(), 1);
    // With the default limit and minimum, no held pair is suggested for "Medium".
    QVERIFY(memory.Suggest(QStringLiteral("Medium")).isEmpty());
}

void TestMemory::suggestsATranslationOnce() {
    TTranslationMemory memory;
    const int origin = memory.AddOrigin(QStringLiteral("a.csf"));
    memory.Add(QStringLiteral("Tank"), QStringLiteral("Panzer"), origin);
    // "Tank:" folds to the same trigrams but is not the exact source; since its target is already
    // taken, it is skipped, like "Tanks".
    memory.Add(QStringLiteral("Tank:"), QStringLiteral("Panzer"), origin);
    memory.Add(QStringLiteral("Tanks"), QStringLiteral("Panzer"), origin);
    QCOMPARE(Described(memory.Suggest(QStringLiteral("Tank"))),
             QStringLiteral("= 100 [Tank] -> Panzer"));
}

void TestMemory::lookupsAgreeWithAPlainScan_data() {
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("initial"); // pairs added before the steps, at most
    // Forty rounds, each starting from an empty memory.
    QTest::newRow("small memories") << 40 << 0;
    // Enough pairs that the index is built, then pairs added and removed
    // after it, looked at one by one, until it is built again.
    QTest::newRow("indexed, then edited") << 6 << 3000;
}

// Random memories built in random steps (lookups between additions and
// removals, as edits of a table make them), each lookup compared with a
// scan of every pair held.
void TestMemory::lookupsAgreeWithAPlainScan() {
    QFETCH(int, rounds);
    QFETCH(int, initial);
    // A fixed seed makes any failure repeat on each run.
    std::mt19937 random(23);
    for (int round = 0; round < rounds; ++round) {
        TTranslationMemory memory;
        const int origin = memory.AddOrigin(QStringLiteral("memory"));
        QList<TPlainPair> pairs; // those held, in the order added
        QList<int> numbers;      // the memory's number of each
        const auto add = [&] {
            const QString source = RandomText(random);
            const QString target = QStringLiteral("t%1").arg(random() % 30);
            const int number = memory.Add(source, target, origin);
            // Add returns a negative number exactly when the source is empty, and nothing is held
            // then.
            QCOMPARE(number < 0, source.isEmpty());
            if (number >= 0) {
                pairs.append({source, target});
                numbers.append(number);
            }
        };
        // Between initial / 3 and initial / 3 + initial - 1 pairs: for 3000, from 1000 to 3999.
        for (int i = initial > 0 ? initial / 3 + int(random() % uint(initial)) : 0; i > 0; --i)
            add();
        const int steps = 1 + int(random() % 120);
        for (int step = 0; step < steps; ++step) {
            // Actions 0 to 3 add (half the steps), 4 and 5 remove, 6 and 7 look up.
            const int action = int(random() % 8);
            if (action < 4) {
                add();
                continue;
            }
            if (action < 6) {
                if (pairs.isEmpty())
                    continue;
                // A pair is removed by the number Add gave it, kept at the same index in numbers.
                const qsizetype k = qsizetype(random() % uint(pairs.size()));
                memory.Remove(numbers[k]);
                memory.Remove(numbers[k]); // a second time: nothing
                pairs.removeAt(k);
                numbers.removeAt(k);
                continue;
            }
            const QString query = RandomText(random);
            const int limit = 1 + int(random() % 6);
            // Limits run from 1 to 6 and minimum scores from 1 to 100.
            const int minimum = 1 + int(random() % 100);
            const QList<TSuggestion> expected = PlainSuggest(pairs, query, limit, minimum);
            const QList<TSuggestion> found = memory.Suggest(query, limit, minimum);
            QVERIFY2(Described(found) == Described(expected),
                     qPrintable(QStringLiteral("round %1, \"%2\" limit %3 minimum %4:\n%5\n"
                                               "expected:\n%6")
                                    .arg(round)
                                    .arg(query)
                                    .arg(limit)
                                    .arg(minimum)
                                    .arg(Described(found), Described(expected))));
        }
        // After all the removals, including the repeated ones, the memory holds exactly the pairs
        // left in the plain list.
        QCOMPARE(memory.Size(), int(pairs.size()));
    }
}

// Untranslated labels (empty, or the reference's text) and labels the
// reference lacks give no pair.
void TestMemory::tableGivesItsTranslatedLabels() {
    const TCSF reference = TableOf(0, {{"GUI:Load", QStringLiteral("Load Game")},
                                       {"GUI:Save", QStringLiteral("Save Game")},
                                       {"GUI:OK", QStringLiteral("OK")},
                                       {"GUI:Empty", QStringLiteral("Empty")}});
    // "gui:load" is matched to the reference's "GUI:Load" without regard to case, giving the only
    // pair.
    const TCSF table = TableOf(0, {{"gui:load", QStringLiteral("Spiel laden")},
                                   {"GUI:Save", QStringLiteral("Save Game")},
                                   {"GUI:OK", QStringLiteral("OK")},
                                   {"GUI:Empty", QString()},
                                   {"GUI:Extra", QStringLiteral("Extra")}});
    TTranslationMemory memory;
    memory.AddTable(table, reference, memory.AddOrigin(QStringLiteral("german.csf")));
    // Only the Load pair is added.
    QCOMPARE(memory.Size(), 1);
    QCOMPARE(Described(memory.Suggest(QStringLiteral("Load Game"))),
             QStringLiteral("= 100 [Load Game] -> Spiel laden"));
}

void TestMemory::poFileGivesItsTranslatedMessages() {
    const QTemporaryDir dir;
    // The header entry (empty msgid), the fuzzy message and the message with an empty msgstr each
    // give no pair.
    const QString path = WriteFixture(dir, QStringLiteral("old.po"),
                                      "msgid \"\"\n"
                                      "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                      "msgctxt \"GUI:Load\"\nmsgid \"Load Game\"\n"
                                      "msgstr \"Spiel laden\"\n\n"
                                      "#, fuzzy\nmsgctxt \"GUI:Save\"\nmsgid \"Save Game\"\n"
                                      "msgstr \"Spiel sichern\"\n\n"
                                      "msgctxt \"GUI:Quit\"\nmsgid \"Quit\"\nmsgstr \"\"\n");
    TTranslationMemory memory;
    mMemory::AddFile(memory, path);
    QCOMPARE(memory.Size(), 1);
    const QList<TSuggestion> found = memory.Suggest(QStringLiteral("Load Game"));
    QCOMPARE(Described(found), QStringLiteral("= 100 [Load Game] -> Spiel laden"));
    // The origin is the file's name, not its full path.
    QCOMPARE(found[0].origin, QStringLiteral("old.po"));
}

void TestMemory::tableWithoutReferenceIsRefused() {
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("german.csf"));
    TableOf(0, {{"GUI:Load", QStringLiteral("Spiel laden")}}).SaveToFile(path);
    TTranslationMemory memory;
    // AddFile throws EError for this table file and leaves the memory empty.
    QVERIFY_THROWS_EXCEPTION(EError, mMemory::AddFile(memory, path));
    QCOMPARE(memory.Size(), 0);
}

QTEST_GUILESS_MAIN(TestMemory)
#include "tst_mMemory.moc"
