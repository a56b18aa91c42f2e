/*
 * Checks mStates and TReferenceMatch. Each table entry is paired with a reference entry by name,
 * ignoring case, and then gets a state: translated, untranslated, missing or only here. The tests
 * also cover how TMarks changes that state and how counts become a progress line. TableOf and
 * NaivePartner build tables and a plain pairing to compare against. matchAgreesWithNaivePairing
 * checks the match against that plain walk over many seeded random tables and edits.
 */
#include "mStates.h"

#include "mPlaceholders.h"

#include <QtTest>
#include <random>

namespace {

struct TEntry {
    QByteArray name;
    QString value;
};

// NewTable(0) starts a fresh table, and the entries are then numbered from 1 in the order given.
TCSF TableOf(const QList<TEntry>& entries) {
    TCSF table;
    table.NewTable(0);
    for (const TEntry& entry : entries)
        table.AddEntry(entry.name, entry.value);
    return table;
}

// The first reference entry with the name ignoring ASCII case, by a plain walk.
// The entry of other that pairs with entry i of table: the nth entry of
// other named like it, where i is the nth of its name in table.
int NaivePartner(const TCSF& table, int i, const TCSF& other) {
    // nth counts the entries 1..i of table with the same folded name, i included, so it is at
    // least 1. The second loop returns the index in other where that count runs out. Example:
    // table "a","A" with i = 2 gives nth 2; in other "x","a","A" the walk passes index 2 and
    // returns 3.
    int nth = 0;
    for (int j = 1; j <= i; ++j)
        nth += mNameIndex::SameFolded(table.NameView(j), table.NameView(i)) ? 1 : 0;
    for (int r = 1; r <= other.LabelCount(); ++r)
        if (mNameIndex::SameFolded(other.NameView(r), table.NameView(i)) && --nth == 0)
            return r;
    return 0;
}

} // namespace

class TestStates : public QObject {
    Q_OBJECT

private slots:
    void stateOf_data();
    void stateOf();
    void stateAt_data();
    void stateAt();
    void missingInReferenceOrder();
    void countsEveryState();
    void marksFoldCase();
    void progressText_data();
    void progressText();
    void matchAgreesWithNaivePairing();
};

void TestStates::stateOf_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<TState>("state");
    // An empty value is untranslated whatever the reference or the marks.
    QTest::newRow("empty") << ""
                           << "Hello" << false << TState::Untranslated;
    QTest::newRow("empty, marked") << ""
                                   << "Hello" << true << TState::Untranslated;
    QTest::newRow("empty against empty") << ""
                                         << "" << false << TState::Untranslated;
    QTest::newRow("identical with letters") << "Hello"
                                            << "Hello" << false << TState::Untranslated;
    QTest::newRow("identical Cyrillic")
        << QString::fromUtf8("Да") << QString::fromUtf8("Да") << false << TState::Untranslated;
    // An unchanged value that has letters is untranslated unless it is marked.
    QTest::newRow("identical, marked") << "OK"
                                       << "OK" << true << TState::Translated;
    // A value equal to a reference with no letters outside placeholders ("%d", digits,
    // punctuation) needs no translation and counts as translated.
    QTest::newRow("identical placeholder only") << "%d"
                                                << "%d" << false << TState::Translated;
    QTest::newRow("identical digits") << "123"
                                      << "123" << false << TState::Translated;
    QTest::newRow("identical punctuation") << "- / -"
                                           << "- / -" << false << TState::Translated;
    QTest::newRow("differs") << "Hallo"
                             << "Hello" << false << TState::Translated;
    // Any difference counts as translated, even one in case alone.
    QTest::newRow("differs in case only") << "hello"
                                          << "Hello" << false << TState::Translated;
    QTest::newRow("text where the reference is empty") << "x"
                                                       << "" << false << TState::Translated;
}

void TestStates::stateOf() {
    QFETCH(QString, value);
    QFETCH(QString, reference);
    QFETCH(bool, marked);
    QFETCH(TState, state);
    QCOMPARE(mStates::StateOf(value, reference, marked), state);
}

void TestStates::stateAt_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("marked");
    QTest::addColumn<TState>("state");
    // The reference for every row.
    QTest::newRow("translated") << QByteArray("GUI:Yes") << "Ja" << QStringList()
                                << TState::Translated;
    QTest::newRow("untranslated") << QByteArray("GUI:Yes") << "Yes" << QStringList()
                                  << TState::Untranslated;
    QTest::newRow("name in other case")
        << QByteArray("gui:YES") << "Yes" << QStringList() << TState::Untranslated;
    QTest::newRow("marked") << QByteArray("GUI:OK") << "OK" << QStringList{"GUI:OK"}
                            << TState::Translated;
    QTest::newRow("marked in other case")
        << QByteArray("GUI:OK") << "OK" << QStringList{"gui:ok"} << TState::Translated;
    QTest::newRow("mark of another label")
        << QByteArray("GUI:OK") << "OK" << QStringList{"GUI:Yes"} << TState::Untranslated;
    // A name absent from the reference is only here, even when its value is empty.
    QTest::newRow("only here") << QByteArray("GUI:New") << "Neu" << QStringList()
                               << TState::OnlyHere;
    QTest::newRow("empty only here")
        << QByteArray("GUI:New") << "" << QStringList() << TState::OnlyHere;
    // The reference holds GUI:Twice twice: the first one counts.
    QTest::newRow("duplicate in the reference, first text")
        << QByteArray("GUI:Twice") << "First" << QStringList() << TState::Untranslated;
    // The table's single GUI:Twice pairs with the reference's first such entry, "First", so
    // "Second" differs from it.
    QTest::newRow("duplicate in the reference, second text")
        << QByteArray("GUI:Twice") << "Second" << QStringList() << TState::Translated;
}

void TestStates::stateAt() {
    QFETCH(QByteArray, name);
    QFETCH(QString, value);
    QFETCH(QStringList, marked);
    QFETCH(TState, state);
    const TCSF reference = TableOf(
        {{"GUI:Yes", "Yes"}, {"GUI:OK", "OK"}, {"GUI:Twice", "First"}, {"gui:twice", "Second"}});
    // GUI:Other, which the reference lacks, comes first, so the entry under test sits at index 2
    // while its partner sits at another index in the reference.
    const TCSF table = TableOf({{"GUI:Other", "x"}, {name, value}});
    TMarks marks;
    // Marks hold labels as Latin-1 bytes.
    for (const QString& label : marked)
        marks.Mark(label.toLatin1());
    TReferenceMatch match;
    match.Match(table, reference);
    QCOMPARE(mStates::StateAt(table, 2, reference, match, marks), state);
}

void TestStates::missingInReferenceOrder() {
    const TCSF reference =
        TableOf({{"Z:Last", "z"}, {"A:Kept", "a"}, {"M:Gone", "m"}, {"m:gone", "m2"}});
    const TCSF table = TableOf({{"a:kept", "b"}});
    TReferenceMatch match;
    match.Match(table, reference);
    // Missing lists unpaired reference entries in reference order. Both "M:Gone" and "m:gone"
    // appear because the table has neither.
    QCOMPARE(match.Missing(), (QList<int>{1, 3, 4}));
    QCOMPARE(match.ReferenceOf(1), 2);
    // ReferenceOf gives 0 for an index outside the table, here 0 and 2, just as for an unpaired
    // entry.
    QCOMPARE(match.ReferenceOf(0), 0);
    QCOMPARE(match.ReferenceOf(2), 0);
}

void TestStates::countsEveryState() {
    const TCSF reference = TableOf(
        {{"A", "Apple"}, {"B", "Bear"}, {"C", "Cat"}, {"D", "100"}, {"E", "Eel"}, {"F", "Fig"}});
    const TCSF table = TableOf({{"A", "Apfel"},
                                {"B", "Bear"},
                                {"C", ""},
                                {"D", "100"},
                                {"E", "Eel"},
                                {"X", "only"},
                                {"Y", ""}});
    TMarks marks;
    // The lower-case mark "e" covers the label "E".
    marks.Mark("e");
    TReferenceMatch match;
    match.Match(table, reference);
    const TStateCounts counts = mStates::CountStates(table, reference, match, marks);
    QCOMPARE(counts.translated, 3);   // A, D (no letters), E (marked)
    QCOMPARE(counts.untranslated, 2); // B, C
    QCOMPARE(counts.missing, 1);      // F
    QCOMPARE(counts.onlyHere, 2);     // X, Y
}

void TestStates::marksFoldCase() {
    TMarks marks;
    QVERIFY(marks.Mark("GUI:OK"));
    // Mark returns false for a label already held in any case, and Labels keeps the first
    // spelling.
    QVERIFY(!marks.Mark("gui:ok"));
    QVERIFY(marks.Contains("Gui:Ok"));
    QCOMPARE(marks.Labels(), QList<QByteArray>{"GUI:OK"});
    QVERIFY(!marks.Unmark("GUI:Yes"));
    QVERIFY(marks.Unmark("gui:OK"));
    QVERIFY(marks.IsEmpty());
}

void TestStates::progressText_data() {
    QTest::addColumn<int>("translated");
    QTest::addColumn<int>("untranslated");
    QTest::addColumn<int>("missing");
    QTest::addColumn<int>("onlyHere");
    QTest::addColumn<QString>("text");
    // The total is translated + untranslated + missing: 5421 + 900 + 101 = 6422, with only-here
    // labels left out. 5421/6422 is about 84.4%, shown as 84, and thousands take commas.
    QTest::newRow("thousands") << 5421 << 900 << 101 << 7 << "5,421 of 6,422 translated (84%)";
    // Percentages round down, so 999 of 1,000 shows 99% rather than 100%.
    QTest::newRow("rounded down, never 100% early")
        << 999 << 1 << 0 << 0 << "999 of 1,000 translated (99%)";
    QTest::newRow("done") << 3 << 0 << 0 << 5 << "3 of 3 translated (100%)";
    QTest::newRow("missing labels count as left") << 3 << 0 << 1 << 0 << "3 of 4 translated (75%)";
    // With nothing to translate the line shows 100%, with no division by zero.
    QTest::newRow("nothing to translate") << 0 << 0 << 0 << 4 << "0 of 0 translated (100%)";
    QTest::newRow("a million") << 1000000 << 0 << 0 << 0
                               << "1,000,000 of 1,000,000 translated (100%)";
}

void TestStates::progressText() {
    QFETCH(int, translated);
    QFETCH(int, untranslated);
    QFETCH(int, missing);
    QFETCH(int, onlyHere);
    QFETCH(QString, text);
    QCOMPARE(mStates::ProgressText({translated, untranslated, missing, onlyHere}), text);
}

// Random tables over a few names in mixed case, edited at random: after
// each edit the match equals a plain walk that pairs the nth entry of a
// folded name with the reference's nth, and so do the counts.
void TestStates::matchAgreesWithNaivePairing() {
    // A fixed seed makes every run draw the same tables and edits.
    std::mt19937 random(10);
    // Names repeat in mixed case ("a"/"A", "Ab"/"aB", "d:x"/"D:X"), so folded duplicates and
    // several entries per folded name are common.
    const QList<QByteArray> names = {"a", "A", "b", "B", "c", "Ab", "aB", "d:x", "D:X", "e"};
    const QStringList values = {"", "one", "One", "%d", "two"};
    const auto anyName = [&] { return names[qsizetype(random() % names.size())]; };
    const auto anyValue = [&] { return values[qsizetype(random() % values.size())]; };
    for (int round = 0; round < 200; ++round) {
        TCSF reference;
        reference.NewTable(0);
        // Each table gets 0 to 7 entries, so an empty table or reference is among the cases.
        for (int n = int(random() % 8); n > 0; --n)
            reference.AddEntry(anyName(), anyValue());
        TCSF table;
        table.NewTable(0);
        for (int n = int(random() % 8); n > 0; --n)
            table.AddEntry(anyName(), anyValue());
        TMarks marks;
        for (int n = int(random() % 3); n > 0; --n)
            marks.Mark(anyName());
        for (int edit = 0; edit < 10; ++edit) {
            // The match is rebuilt after each edit and compared entry by entry with the naive
            // pairing.
            TReferenceMatch match;
            match.Match(table, reference);
            TStateCounts expected;
            for (int i = 1; i <= table.LabelCount(); ++i) {
                const int r = NaivePartner(table, i, reference);
                QCOMPARE(match.ReferenceOf(i), r);
                if (r == 0) {
                    ++expected.onlyHere;
                    continue;
                }
                const QString value = table.Value(i), text = reference.Value(r);
                // Mirrors the rule fixed in stateOf: a paired value is untranslated when it is
                // empty, or when it equals the reference text, has letters outside placeholders
                // and is not marked. Every other paired value counts as translated.
                const bool untranslated =
                    value.isEmpty() ||
                    (value == text &&
                     mStates::HasLetters(mPlaceholders::WithoutPlaceholders(text)) &&
                     !marks.Contains(table.NameView(i)));
                ++(untranslated ? expected.untranslated : expected.translated);
            }
            QList<int> missing;
            // Missing is found by pairing the other way: a reference entry is missing when its
            // naive partner in the table is 0.
            for (int r = 1; r <= reference.LabelCount(); ++r)
                if (NaivePartner(reference, r, table) == 0)
                    missing.append(r);
            expected.missing = int(missing.size());
            QCOMPARE(match.Missing(), missing);
            const TStateCounts counts = mStates::CountStates(table, reference, match, marks);
            QCOMPARE(counts.translated, expected.translated);
            QCOMPARE(counts.untranslated, expected.untranslated);
            QCOMPARE(counts.missing, expected.missing);
            QCOMPARE(counts.onlyHere, expected.onlyHere);
            const int count = table.LabelCount();
            switch (random() % 4) {
            case 0:
                table.AddEntry(anyName(), anyValue());
                break;
            case 1:
                // Delete, rename and set-value pick an index from 1 to count, so they need count >
                // 0; the modulo would otherwise divide by zero.
                if (count > 0)
                    table.DeleteEntry(int(random() % count) + 1);
                break;
            case 2:
                if (count > 0)
                    table.SetName(int(random() % count) + 1, anyName());
                break;
            default:
                if (count > 0)
                    table.SetValue(int(random() % count) + 1, anyValue());
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestStates)
#include "tst_mStates.moc"
