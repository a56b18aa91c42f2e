/*
 * Tests TReview, which follows a TCsfDocument and keeps, for each entry, its reference label, its
 * state and its problems, and tells views about changes through its Changed signal. Most tests
 * drive the document with seeded random edits, replaces, undo and redo, reference opens and closes
 * and event-loop passes. After each step, CompareWithFresh checks the review against the same
 * facts rebuilt with TReferenceMatch, mStates and mChecks. Other tests fix the order of Changed
 * notices, check that adding missing labels is one undo step, and check that translated marks are
 * kept in a sidecar file per table, per archive entry and per language.
 */
#include "Builders.h"
#include "mDocument.h"
#include "mReplace.h"
#include "mReview.h"
#include "mSidecar.h"
#include "mSpelling.h"
#include "mTableMemory.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// A reference and its translation that share most labels, with names that
// differ only in letter case on both sides.
QByteArray Reference() {
    // GUI:Twice and gui:twice differ only in letter case. The translation below has gui:build
    // where this table has GUI:Build, so matching has to fold case.
    CsfBuilder table;
    table.Header(8, 8);
    table.Entry("GUI:OK", "OK")
        .Entry("GUI:Build", "Build %d units")
        .Entry("GUI:Name", "Name")
        .Entry("GUI:Lines", "one\ntwo")
        .Entry("GUI:New", "New &Game")
        .Entry("GUI:Twice", "first")
        .Entry("gui:twice", "second")
        .Entry("GUI:Number", "42");
    return table.bytes;
}

// Labels that share their texts, in groups of one name and of several.
QByteArray ReferenceSharingTexts() {
    // "OK" is shared by three labels, two of them case twins; "New &Game" by two; "one\ntwo" by
    // GUI:Lines and MOD:Extra; and gui:ok has an empty value.
    CsfBuilder table;
    table.Header(8, 8);
    table.Entry("GUI:OK", "OK")
        .Entry("GUI:Twice", "OK")
        .Entry("gui:twice", "OK")
        .Entry("GUI:New", "New &Game")
        .Entry("GUI:Number", "New &Game")
        .Entry("GUI:Lines", "one\ntwo")
        .Entry("MOD:Extra", "one\ntwo")
        .Entry("gui:ok", "");
    return table.bytes;
}

// GUI:OK keeps the English text, gui:build is translated, GUI:Name is empty, GUI:Lines has lost
// its line break and MOD:Extra is a label the reference lacks. statesAndCountsAgainstTheReference
// relies on each of these.
QByteArray Translation() {
    CsfBuilder table;
    table.Header(5, 5);
    table.Entry("GUI:OK", "OK")
        .Entry("gui:build", QString::fromUtf8("Постройте %d"))
        .Entry("GUI:Name", "")
        .Entry("GUI:Lines", "one")
        .Entry("MOD:Extra", "here only");
    return table.bytes;
}

// What the review must hold, computed from scratch; with a speller, the
// spelling problems of every entry among them.
// A table of generated entries whose names are drawn from names of them,
// one in every upperEvery in capitals.
QByteArray GeneratedTable(int size, int names, int upperEvery, const QList<QString>& values,
                          QRandomGenerator& random) {
    // Names are drawn with repeats, so when names is below size several entries share a name. With
    // upperEvery 5, about one in five names is written in capitals, which makes case twins such as
    // GUI:NAME3 and GUI:Name3.
    CsfBuilder builder;
    builder.Header(size, size);
    for (int i = 0; i < size; ++i) {
        const QByteArray name = "GUI:Name" + QByteArray::number(random.bounded(names));
        builder.Entry(random.bounded(upperEvery) == 0 ? name.toUpper() : name,
                      values[random.bounded(int(values.size()))]);
    }
    return builder.bytes;
}

// Random replacements over a table of count entries: each entry is taken
// when random.bounded(outOf) < taken, renamed (to nameOf()) one time in
// renameOneIn, its value changed otherwise or one rename in two.
QList<mReplace::TEntryReplace> RandomReplacements(int count, int taken, int outOf, int renameOneIn,
                                                  const std::function<QByteArray()>& nameOf,
                                                  const QList<QString>& values,
                                                  QRandomGenerator& random) {
    QList<mReplace::TEntryReplace> changes;
    for (int p = 1; p <= count; ++p) {
        if (random.bounded(outOf) >= taken)
            continue;
        mReplace::TEntryReplace change;
        change.position = p;
        change.renames = random.bounded(renameOneIn) == 0;
        change.name = nameOf();
        // A rename keeps its value one time in two, and a change that does not rename always
        // changes the value, so each change does at least one of the two.
        change.changesValue = !change.renames || random.bounded(2) == 0;
        change.value = values[random.bounded(int(values.size()))];
        change.occurrences = 1;
        changes.append(change);
    }
    return changes;
}

// The problems of entry i as a check of it alone finds them.
qsizetype FreshProblemCount(const TReview& review, const TCsfDocument& document, int i) {
    // The entry is checked against the reference only when one is open, using the reference
    // position the review itself found. The count therefore tests the entry's problems alone, not
    // the matching.
    return mChecks::CheckEntry(document.Table(), i,
                               review.HasReference() ? &review.Reference() : nullptr,
                               review.ReferenceOf(i))
        .size();
}

// Every fact is rebuilt from nothing, and the review must agree on each. Problem lists must agree
// in order as well as in content.
void CompareWithFresh(const TReview& review, const TCsfDocument& document,
                      const TSpeller* speller = nullptr) {
    const TCSF& table = document.Table();
    const TCSF* reference = review.HasReference() ? &review.Reference() : nullptr;
    TReferenceMatch match;
    if (reference)
        match.Match(table, *reference);
    for (int i = 1; i <= table.LabelCount(); ++i) {
        QCOMPARE(review.ReferenceOf(i), match.ReferenceOf(i));
        if (reference)
            QCOMPARE(review.StateOf(i),
                     mStates::StateAt(table, i, *reference, match, review.Marks()));
    }
    QList<mChecks::TProblem> fresh =
        mChecks::CheckTable(table, reference, reference ? &match : nullptr);
    // Spelling problems come from their own check, so they are appended and the list is sorted
    // again into the order the review holds.
    if (speller) {
        fresh.append(mChecks::CheckSpelling(table, *speller));
        mChecks::SortProblems(fresh);
    }
    const QList<mChecks::TProblem> held = review.AllProblems();
    QCOMPARE(held.size(), fresh.size());
    for (qsizetype k = 0; k < fresh.size(); ++k) {
        QCOMPARE(held[k].position, fresh[k].position);
        QCOMPARE(held[k].label, fresh[k].label);
        QVERIFY(held[k].kind == fresh[k].kind);
        QCOMPARE(held[k].detail, fresh[k].detail);
    }
    // Info problems are not counted, so ProblemCount can be lower than the number of problems
    // held.
    const auto counted = std::count_if(fresh.cbegin(), fresh.cend(), [](const auto& problem) {
        return mChecks::SeverityOf(problem.kind) != TSeverity::Info;
    });
    QCOMPARE(review.ProblemCount(), int(counted));
    // Without a reference there are no missing labels and no state counts to compare.
    if (!reference)
        return;
    QCOMPARE(review.Missing(), match.Missing());
    const TStateCounts counts = mStates::CountStates(table, *reference, match, review.Marks());
    QCOMPARE(review.Counts().translated, counts.translated);
    QCOMPARE(review.Counts().untranslated, counts.untranslated);
    QCOMPARE(review.Counts().missing, counts.missing);
    QCOMPARE(review.Counts().onlyHere, counts.onlyHere);
}

} // namespace

class TestReview : public QObject {
    Q_OBJECT

private slots:
    void statesAndCountsAgainstTheReference();
    void randomEditsKeepTheReviewAsAFreshOne_data();
    void randomEditsKeepTheReviewAsAFreshOne();
    void randomReplacesKeepTheReviewAsAFreshOne();
    void checksLeftForLaterComeOutAsWhole();
    void thousandsReplacedAreCheckedInIdleMoments();
    void tellsEachChangeThenWhatItRestated_data();
    void tellsEachChangeThenWhatItRestated();
    void addMissingIsOneStepThatUndoesExactly();
    void marksSurviveSaveAndReload();
    void damagedMarksFileCostsOnlyTheMarks();
    void marksOfAnArchiveTableLiveBesideTheArchive();
    void marksAreEachLanguagesOwn();
};

void TestReview::statesAndCountsAgainstTheReference() {
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(WriteFixture(dir, "t.csf", Translation()));
    QVERIFY(!review.HasReference());
    QCOMPARE(review.StateOf(1), TState::OnlyHere);
    QVERIFY(review.Missing().isEmpty());
    QList<TReviewChange::TKind> told;
    connect(&review, &TReview::Changed, this,
            [&told](const TReviewChange& change) { told.append(change.kind); });
    review.OpenReference(WriteFixture(dir, "ref.csf", Reference()));
    // Opening a reference sends two notices, the reference notice first and then the summary.
    QCOMPARE(told, QList<TReviewChange::TKind>(
                       {TReviewChange::TKind::Reference, TReviewChange::TKind::Summary}));
    QCOMPARE(review.ReferenceName(), QStringLiteral("ref.csf"));
    QCOMPARE(review.StateOf(1), TState::Untranslated); // "OK" as the reference has it
    QCOMPARE(review.StateOf(2), TState::Translated);   // matched with letters folded
    QCOMPARE(review.StateOf(3), TState::Untranslated); // empty
    QCOMPARE(review.StateOf(5), TState::OnlyHere);
    // Reference positions 5 to 8, GUI:New, GUI:Twice, gui:twice and GUI:Number, have no label in
    // the translation, while gui:build finds GUI:Build.
    QCOMPARE(review.Missing(), (QList<int>{5, 6, 7, 8}));
    QCOMPARE(review.Counts().translated, 2); // "one" differs from its reference
    QCOMPARE(review.Counts().untranslated, 2);
    QCOMPARE(review.Counts().missing, 4);
    QVERIFY(!review.ProblemsOf(4).isEmpty()); // a line break lost
    CompareWithFresh(review, document);
    // A file that is not a string table must throw ENotTableError when opened as the reference.
    QVERIFY_THROWS_EXCEPTION(ENotTableError,
                             review.OpenReference(WriteFixture(
                                 dir, "no.csf", "this is a text file and not a string table")));
    QVERIFY(review.HasReference()); // the one open stays
    // With the reference closed there is nothing missing, and the review must still agree with a
    // fresh one that has no reference.
    review.CloseReference();
    QVERIFY(review.Missing().isEmpty());
    CompareWithFresh(review, document);
}

// The rows use a reference matched by name with case twins, one whose labels share values, and the
// first again with spelling checked.
void TestReview::randomEditsKeepTheReviewAsAFreshOne_data() {
    QTest::addColumn<QByteArray>("reference");
    QTest::addColumn<bool>("spelling");
    QTest::newRow("names shared") << Reference() << false;
    QTest::newRow("texts shared") << ReferenceSharingTexts() << false;
    QTest::newRow("names shared, spelled") << Reference() << true;
}

// Random edits with a reference open, undone and redone, each followed by
// a comparison with a review made from scratch.
void TestReview::randomEditsKeepTheReviewAsAFreshOne() {
    QFETCH(QByteArray, reference);
    QFETCH(bool, spelling);
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(WriteFixture(dir, "t.csf", Translation()));
    review.OpenReference(WriteFixture(dir, "ref.csf", reference));
    // A small dictionary of Latin letters: "padded", "New" and "Game" are
    // unknown, the Russian words not its to judge.
    TSpeller speller;
    // The .aff file sets the encoding and the letters to try; the .dic file starts with its word
    // count, 4, then gives one word per line. Open takes the base path the two files share.
    WriteFixture(dir, "small.aff", "SET UTF-8\nTRY onetwkad\n");
    WriteFixture(dir, "small.dic", "4\nok\none\ntwo\nhere\n");
    QVERIFY(speller.Open(dir.filePath("small")));
    const TSpeller* spelled = spelling ? &speller : nullptr;
    // With no speller, spelling problems are left out of both the review and the fresh list.
    review.SetSpeller(spelled);
    const QList<QByteArray> names = {"GUI:OK",    "gui:ok",    "GUI:Twice", "GUI:New",
                                     "GUI:Lines", "MOD:Extra", "mod:EXTRA", "GUI:Number"};
    const QList<QString> values = {QString(),   "OK", "one\ntwo", "%d %s",
                                   "New &Game", "42", " padded ", QString::fromUtf8("Новая &игра")};
    // A view hears of each change only once the review has taken it in.
    connect(&review, &TReview::Changed, this,
            [&](const TReviewChange&) { CompareWithFresh(review, document, spelled); });
    // The table's memory, kept up to date, holds the pairs one gathered
    // afresh holds.
    TTableMemory memory(review, "this table");
    const auto sameMemory = [&] {
        TTranslationMemory fresh;
        // The memory is rebuilt from the same table and reference, and both lists are sorted
        // first, so only their contents are compared.
        fresh.AddTable(document.Table(), review.Reference(), fresh.AddOrigin("fresh"));
        auto held = memory.Memory().Pairs(), expected = fresh.Pairs();
        std::sort(held.begin(), held.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(held, expected);
    };
    QRandomGenerator random(20261216);
    for (int step = 0; step < 1500; ++step) {
        const int size = document.Table().LabelCount();
        // On an empty table i is 0 and the action is always an insert, since every other action
        // needs an entry.
        const int i = size == 0 ? 0 : 1 + random.bounded(size);
        const int action = size == 0 ? 2 : random.bounded(8);
        QUndoStack* stack = document.UndoStack();
        if (action == 0) {
            document.Rename(i, names[random.bounded(int(names.size()))]);
        } else if (action == 1) {
            document.ChangeValue(i, values[random.bounded(int(values.size()))]);
        } else if (action == 2) {
            document.Insert(names[random.bounded(int(names.size()))],
                            values[random.bounded(int(values.size()))]);
        } else if (action == 3) {
            QList<int> doomed;
            // One to three positions are deleted in one call, and the same position may be drawn
            // twice.
            for (int n = random.bounded(1, 4); n > 0; --n)
                doomed.append(1 + random.bounded(size));
            document.Delete(doomed);
        } else if (action == 4 && stack->canUndo()) {
            stack->undo();
        } else if (action == 5 && stack->canRedo()) {
            stack->redo();
        } else if (action == 6) {
            review.AddMissing(random.bounded(2) == 0, random.bounded(2) == 0);
        } else {
            review.MarkTranslated(i, !review.IsMarked(i));
        }
        CompareWithFresh(review, document, spelled);
        if (step % 3 == 0) // and sometimes not asked for between steps
            sameMemory();
        // A failed QCOMPARE inside a helper or the Changed handler returns only from that
        // function, so this check stops the loop and reports the step and action.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after step %1, action %2").arg(step).arg(action)));
    }
}

// Entries changed together (as Replace All changes them: names, values or
// both, shared names among them) are taken in at once; after each step,
// and its Undo and Redo, the review is what one made afresh would be.
void TestReview::randomReplacesKeepTheReviewAsAFreshOne() {
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(WriteFixture(dir, "t.csf", Translation()));
    const QList<QByteArray> names = {"GUI:OK",    "gui:ok",    "GUI:Twice", "GUI:New",
                                     "GUI:Lines", "MOD:Extra", "mod:EXTRA"};
    const QList<QString> values = {QString(), "OK", "one\ntwo", "%d %s", "New &Game", " padded "};
    QRandomGenerator random(20261217);
    for (int step = 0; step < 600; ++step) {
        // The first 200 steps run with no reference and the rest with one open, so replaces are
        // checked both ways.
        if (step == 200)
            review.OpenReference(WriteFixture(dir, "ref.csf", Reference()));
        const int size = document.Table().LabelCount();
        const int action = random.bounded(5);
        QUndoStack* stack = document.UndoStack();
        if (action == 0 && stack->canUndo()) {
            stack->undo();
        } else if (action == 1 && stack->canRedo()) {
            stack->redo();
        } else if (action == 2) {
            document.Insert(names[random.bounded(int(names.size()))],
                            values[random.bounded(int(values.size()))]);
        } else {
            const auto nameOf = [&] { return names[random.bounded(int(names.size()))]; };
            // About one entry in three is taken and half of those are renamed. When the table is
            // empty, the list of changes is empty.
            document.ReplaceTexts(RandomReplacements(size, 1, 3, 2, nameOf, values, random),
                                  QStringLiteral("Replace"));
        }
        CompareWithFresh(review, document);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after step %1, action %2").arg(step).arg(action)));
    }
}

// A change of thousands of entries at once (a Replace All, its Undo and
// Redo) leaves their checks for idle moments; entries asked for, later
// edits and the slices themselves come in random order, and the review
// always comes out as a fresh one.
void TestReview::thousandsReplacedAreCheckedInIdleMoments() {
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    // 5000 entries, with names drawn from 5000 numbers and one in five written in capitals.
    const int size = 5000;
    QRandomGenerator random(20261218);
    const QList<QString> values = {QString(), "OK", "one\ntwo", "%d %s", "New &Game", " padded "};
    document.LoadFile(WriteFixture(dir, "t.csf", GeneratedTable(size, size, 5, values, random)));
    const QString referencePath = WriteFixture(dir, "ref.csf", Reference());
    for (int step = 0; step < 16; ++step) {
        // The reference is opened halfway through, at step 8.
        if (step == 8)
            review.OpenReference(referencePath);
        const int count = document.Table().LabelCount();
        const int action = random.bounded(5);
        QUndoStack* stack = document.UndoStack();
        if (action == 0 && stack->canUndo()) {
            stack->undo();
        } else if (action == 1 && stack->canRedo()) {
            stack->redo();
        } else if (action == 2) {
            document.ChangeValue(1 + random.bounded(count), values[random.bounded(6)]);
        } else {
            const auto nameOf = [&] {
                return "GUI:Name" + QByteArray::number(random.bounded(size));
            };
            // 15 entries in 16 are taken, a quarter of them renamed to names from the same 5000
            // numbers, so renames both make and break case twins. Each such replace must leave
            // checks pending.
            document.ReplaceTexts(RandomReplacements(count, 15, 16, 4, nameOf, values, random),
                                  QStringLiteral("Replace"));
            QVERIFY(review.ChecksPending());
        }
        // Zero to three event-loop passes let some idle slices run, so the entry asked about next
        // may or may not have been checked yet.
        for (int slices = random.bounded(4); slices > 0; --slices)
            QCoreApplication::processEvents();
        const int i = 1 + random.bounded(document.Table().LabelCount());
        // ProblemsOf must answer correctly even for an entry whose check is still pending.
        QCOMPARE(review.ProblemsOf(i).size(), FreshProblemCount(review, document, i));
        if (step % 4 == 3)
            CompareWithFresh(review, document);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("after step %1, action %2").arg(step).arg(action)));
    }
    // Once the idle work is drained, no checks may be pending and the whole review must match a
    // fresh one.
    while (review.IdleWorkLeft())
        QCoreApplication::processEvents();
    QVERIFY(!review.ChecksPending());
    CompareWithFresh(review, document);
}

// The checks of a table just read wait for idle slices or for an entry
// asked for; edits, reopened tables and references, on-demand entries and
// slices come in random order, and whenever the review says it is whole
// (or is asked for every problem) it holds what checks from scratch give.
void TestReview::checksLeftForLaterComeOutAsWhole() {
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    // Enough entries that one slice need not check them all.
    const int size = 1200;
    QRandomGenerator random(20261217);
    const QList<QString> values = {
        QString(),   "OK",       "one\ntwo",  "%d %s",
        "New &Game", " padded ", "tab\there", QString::fromUtf8("Новая &игра")};
    const QString tablePath =
        WriteFixture(dir, "t.csf", GeneratedTable(size, size / 3, 4, values, random));
    const QString referencePath = WriteFixture(dir, "ref.csf", Reference());
    bool whole = false;
    // Every notice sets whole afresh. It is true only after a Summary sent while no checks are
    // pending, and any later notice resets it.
    connect(&review, &TReview::Changed, this, [&](const TReviewChange& change) {
        whole = change.kind == TReviewChange::TKind::Summary && !review.ChecksPending();
    });
    for (int round = 0; round < 24; ++round) {
        // Rounds cycle through reloading the table, opening the reference, closing it, and doing
        // nothing. Each of the first three must leave checks pending. None may be pending in the
        // fourth, which follows a round that ended with a full comparison.
        if (round % 4 == 0)
            document.LoadFile(tablePath);
        else if (round % 4 == 1)
            review.OpenReference(referencePath);
        else if (round % 4 == 2)
            review.CloseReference();
        QVERIFY(review.ChecksPending() == (round % 4 != 3));
        for (int step = 0; step < 20; ++step) {
            const int count = document.Table().LabelCount();
            const int i = 1 + random.bounded(count);
            const int action = random.bounded(6);
            // Edits start only after step 10, and deletes and undo only after step 15, so the
            // early steps see the checks of the freshly opened table untouched.
            if (action == 0) {
                QCOMPARE(review.ProblemsOf(i).size(), FreshProblemCount(review, document, i));
            } else if (action == 1) {
                QCoreApplication::processEvents(); // one slice, or the last
            } else if (action == 2 && step > 10) {
                document.Rename(i, "GUI:Name" + QByteArray::number(random.bounded(size / 3)));
            } else if (action == 3 && step > 10) {
                document.ChangeValue(i, values[random.bounded(int(values.size()))]);
            } else if (action == 4 && step > 15) {
                document.Delete({i});
            } else if (action == 5 && step > 15 && document.UndoStack()->canUndo()) {
                document.UndoStack()->undo();
            }
            if (whole)
                CompareWithFresh(review, document);
        }
        // The round ends after a random number of slices, possibly none, so the final comparison
        // sometimes meets checks still pending.
        while (review.ChecksPending() && random.bounded(2) == 0)
            QCoreApplication::processEvents();
        CompareWithFresh(review, document);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("in round %1").arg(round)));
    }
}

using TKind = TReviewChange::TKind;
// A QTest data column needs a registered type, so the list of kinds is declared as one.
Q_DECLARE_METATYPE(QList<TKind>)

void TestReview::tellsEachChangeThenWhatItRestated_data() {
    QTest::addColumn<int>("edit");
    QTest::addColumn<QList<TKind>>("kinds");
    QTest::addColumn<QList<int>>("restated"); // beyond the entries the change names
    QTest::newRow("value") << 0 << QList<TKind>{TKind::EntryChanged, TKind::Summary}
                           << QList<int>{};
    // Renaming entry 5 to gui:OK makes it a case twin of entry 1, GUI:OK, and the Restated notice
    // lists both.
    QTest::newRow("rename to a case twin")
        << 1 << QList<TKind>{TKind::EntryChanged, TKind::Restated, TKind::Summary}
        << QList<int>{1, 5};
    // The inserted gui:ok lands at position 6 as a case twin of entry 1, so entries 1 and 6 are
    // restated.
    QTest::newRow("insert a case twin")
        << 2 << QList<TKind>{TKind::Inserted, TKind::Restated, TKind::Summary} << QList<int>{1, 6};
    QTest::newRow("delete") << 3 << QList<TKind>{TKind::Removed, TKind::Summary} << QList<int>{};
    QTest::newRow("reload") << 4 << QList<TKind>{TKind::TableReset, TKind::Summary} << QList<int>{};
    // A mark sends no entry notice of its own: entry 3 comes only in a Restated notice.
    QTest::newRow("mark") << 5 << QList<TKind>{TKind::Restated, TKind::Summary} << QList<int>{3};
}

// A view hears the document's change first, then the entries whose state or
// problems changed with it, then that the counts may have changed.
void TestReview::tellsEachChangeThenWhatItRestated() {
    QFETCH(int, edit);
    QFETCH(QList<TKind>, kinds);
    QFETCH(QList<int>, restated);
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    const QString path = WriteFixture(dir, "t.csf", Translation());
    document.LoadFile(path);
    review.OpenReference(WriteFixture(dir, "ref.csf", Reference()));
    QList<TKind> told;
    QList<int> toldRestated;
    connect(&review, &TReview::Changed, this, [&](const TReviewChange& change) {
        told.append(change.kind);
        if (change.kind == TKind::Restated)
            toldRestated = change.positions;
    });
    switch (edit) {
    case 0:
        document.ChangeValue(2, "new");
        break;
    case 1:
        document.Rename(5, "gui:OK");
        break;
    case 2:
        document.Insert("gui:ok", "OK");
        break;
    case 3:
        document.Delete({2});
        break;
    case 4:
        document.LoadFile(path);
        break;
    default:
        review.MarkTranslated(3, true);
    }
    QCOMPARE(told, kinds);
    QCOMPARE(toldRestated, restated);
}

void TestReview::addMissingIsOneStepThatUndoesExactly() {
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(WriteFixture(dir, "t.csf", Translation()));
    review.OpenReference(WriteFixture(dir, "ref.csf", Reference()));
    const QByteArray before = document.Table().ToBytes();
    // Every missing label must arrive in one insertion notice and one undo step.
    QSignalSpy inserted(&document, &TCsfDocument::EntriesInserted);
    QVERIFY(review.AddMissing(true));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(document.UndoStack()->count(), 1);
    // "gui:twice", the reference's second entry of that name, gets one of its own.
    QCOMPARE(document.Table().LabelCount(), 9);
    QCOMPARE(document.Table().FindLabels("GUI:Twice").size(), 2);
    // An entry the table already had keeps its own value. Added entries copy the reference value
    // when AddMissing is given true, and are left empty when given false, as the end of this test
    // shows.
    QCOMPARE(document.Table().Value(document.Table().FindLabel("GUI:Lines")), "one");
    QCOMPARE(document.Table().Value(document.Table().FindLabel("GUI:New")), "New &Game");
    QVERIFY(review.Missing().isEmpty());
    // With nothing missing, AddMissing returns false.
    QVERIFY(!review.AddMissing(false));
    document.UndoStack()->undo();
    QCOMPARE(document.Table().ToBytes(), before);
    // Undo brings back the exact bytes read, and with them the four missing labels.
    QCOMPARE(review.Missing().size(), 4);
    document.UndoStack()->redo();
    QCOMPARE(document.Table().LabelCount(), 9);
    document.UndoStack()->undo();
    QVERIFY(review.AddMissing(false));
    QCOMPARE(document.Table().Value(document.Table().FindLabel("GUI:New")), QString());
    CompareWithFresh(review, document);
}

void TestReview::marksSurviveSaveAndReload() {
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    const QString path = WriteFixture(dir, "t.csf", Translation());
    document.LoadFile(path);
    review.OpenReference(WriteFixture(dir, "ref.csf", Reference()));
    // A mark turns an untranslated entry into a translated one and is an undo step of its own, so
    // undo takes it back.
    review.MarkTranslated(1, true);
    QCOMPARE(review.StateOf(1), TState::Translated);
    QVERIFY(document.IsModified()); // the mark is saved with the table
    document.UndoStack()->undo();
    QCOMPARE(review.StateOf(1), TState::Untranslated);
    document.UndoStack()->redo();
    document.SaveAs(path);
    review.SaveMarks();
    // SaveMarks writes a sidecar file at a path mSidecar derives from the table's path. Once the
    // last mark is taken off, saving removes that file.
    QVERIFY(QFile::exists(mSidecar::PathFor(path)));
    document.Close();
    // Closing the document empties the marks, and reading the table again loads them back by label
    // name.
    QVERIFY(review.Marks().IsEmpty());
    document.LoadFile(path);
    QCOMPARE(review.Marks().Labels(), QList<QByteArray>{"GUI:OK"});
    QCOMPARE(review.StateOf(1), TState::Translated);
    review.MarkTranslated(1, false);
    document.SaveAs(path);
    review.SaveMarks();
    QVERIFY(!QFile::exists(mSidecar::PathFor(path)));
}

void TestReview::damagedMarksFileCostsOnlyTheMarks() {
    QTemporaryDir dir;
    TCsfDocument document;
    TReview review(document);
    const QString path = WriteFixture(dir, "t.csf", Translation());
    // The sidecar beside t.csf holds text that is not valid JSON; the table must still load in
    // full.
    WriteFixture(dir, "t.csf.verbatel.json", "{ damaged");
    document.LoadFile(path);
    QCOMPARE(document.Table().LabelCount(), 5);
    QVERIFY(review.Marks().IsEmpty());
    // TakeMarksError hands the error over once and then returns empty.
    QVERIFY(!review.TakeMarksError().isEmpty());
    QVERIFY(review.TakeMarksError().isEmpty());
    // Kept through saves until a save is told to replace it.
    QVERIFY(review.KeepsUnreadMarksFile());
    QVERIFY(document.Save(nullptr));
    review.SaveMarks();
    // Saving leaves an unread marks file exactly as it was, so the marks it may hold are not
    // overwritten.
    QCOMPARE(ReadAll(dir.filePath("t.csf.verbatel.json")), QByteArray("{ damaged"));
    const QString elsewhere = dir.filePath("copy.csf");
    document.SaveAs(elsewhere);
    QVERIFY(!review.KeepsUnreadMarksFile()); // another table's marks file
    document.LoadFile(path);
    review.TakeMarksError();
    // SaveMarks(true) replaces the kept file; with no marks, that means removing it.
    review.SaveMarks(true);
    QVERIFY(!review.KeepsUnreadMarksFile());
    QVERIFY(!QFile::exists(dir.filePath("t.csf.verbatel.json")));
}

// A table saved back into its archive keeps its marks beside the archive,
// named after the entry, and finds them when it is read from there again.
void TestReview::marksOfAnArchiveTableLiveBesideTheArchive() {
    QTemporaryDir dir;
    const QString path = WriteFixture(dir, "lang.big",
                                      BigBuilder()
                                          .Add("Data\\English\\generals.csf", Reference())
                                          .Add("Data\\German\\generals.csf", Translation())
                                          .Bytes());
    TBIG index;
    QVERIFY(index.LoadIndex(path));
    TCsfDocument document;
    TReview review(document);
    // Index 2 is the German table, the second entry added to the archive.
    document.LoadArchiveEntry(path, index, 2);
    review.OpenReference(WriteFixture(dir, "ref.csf", Reference()));
    review.MarkTranslated(1, true);
    QVERIFY(document.Save(nullptr));
    review.SaveMarks();
    const QString sidecar = mSidecar::PathForArchiveEntry(path, "Data\\German\\generals.csf");
    QCOMPARE(review.MarksPath(), sidecar);
    QVERIFY(QFile::exists(sidecar));
    // The marks are stored under the entry's name beside the archive, not at the sidecar path of
    // the archive file itself.
    QVERIFY(!QFile::exists(mSidecar::PathFor(path)));

    document.Close();
    QVERIFY(review.Marks().IsEmpty());
    QVERIFY(index.LoadIndex(path));
    document.LoadArchiveEntry(path, index, 2);
    QCOMPARE(review.Marks().Labels(), QList<QByteArray>{"GUI:OK"});
    QCOMPARE(review.StateOf(1), TState::Translated);
}

// A .str file of several languages against a plain record of each
// language's marks, in random steps: marks made and taken back, undo and
// redo (each in its own language), languages switched, saves and reads
// again. The file starts with marks written before languages had their
// own, which every language gets.
void TestReview::marksAreEachLanguagesOwn() {
    QTemporaryDir dir;
    const QList<QByteArray> codes{"US", "DE", "FR"};
    const QList<QByteArray> labels{"L0", "L1", "L2", "L3"};
    QByteArray text;
    // Each label block gives one quoted text per code, then END and a blank line.
    for (const QByteArray& label : labels) {
        text += label + "\n";
        for (const QByteArray& code : codes)
            text += "  " + code + ": \"" + code + " " + label + "\"\n";
        text += "END\n\n";
    }
    const QString path = WriteFixture(dir, "multi.str", text);
    TMarks older;
    older.Mark("L1");
    mSidecar::Save(mSidecar::PathFor(path), older);
    const TTableFormat& str = *mFormats::ByName(QStringLiteral("str"));
    TCsfDocument document;
    TReview review(document);
    document.LoadFile(path, str);
    // Every language starts with L1 marked, from the marks file written before languages had their
    // own.
    std::vector<QSet<QByteArray>> expected(size_t(codes.size()), QSet<QByteArray>{"L1"});
    struct TStep {
        int language;
        QByteArray label;
        bool marked;
    };
    QList<TStep> done; // the stack's steps; those before its index are applied
    const auto apply = [&](const TStep& each, bool marked) {
        if (marked)
            expected[size_t(each.language)].insert(each.label);
        else
            expected[size_t(each.language)].remove(each.label);
    };
    QRandomGenerator random(3);
    for (int step = 0; step < 400; ++step) {
        QUndoStack* stack = document.UndoStack();
        const int what = random.bounded(10);
        if (what < 4) {
            const int i = random.bounded(int(labels.size()));
            const TStep made{document.ShownLanguage(), labels[i], random.bounded(2) == 1};
            // A mark that changes nothing is expected to push no undo step, so only real changes
            // are recorded. Recording one first drops the recorded steps above the stack's index,
            // as a new push drops the redo steps.
            if (review.IsMarked(i + 1) != made.marked) {
                done.resize(stack->index());
                done.append(made);
                apply(made, made.marked);
            }
            review.MarkTranslated(i + 1, made.marked);
        } else if (what < 6) {
            document.ShowLanguage(random.bounded(int(codes.size())));
        } else if (what == 6 && stack->canUndo()) {
            // Undo must switch to the language the step was made in and reverse it there, whatever
            // language is shown.
            const TStep undone = done[stack->index() - 1];
            stack->undo();
            apply(undone, !undone.marked);
            QCOMPARE(document.ShownLanguage(), undone.language);
        } else if (what == 7 && stack->canRedo()) {
            const TStep redone = done[stack->index()];
            stack->redo();
            apply(redone, redone.marked);
            QCOMPARE(document.ShownLanguage(), redone.language);
        } else if (what == 8) {
            document.SaveAs(path);
            review.SaveMarks();
            document.LoadFile(path, str);
            // A fresh read starts with no undo history, so the record of steps is dropped as well.
            done.clear();
        }
        const QSet<QByteArray>& shown = expected[size_t(document.ShownLanguage())];
        for (int i = 0; i < labels.size(); ++i)
            QVERIFY2(review.IsMarked(i + 1) == shown.contains(labels[i]),
                     qPrintable(QStringLiteral("step %1, %2 in %3")
                                    .arg(step)
                                    .arg(QString::fromLatin1(labels[i]),
                                         QString::fromLatin1(codes[document.ShownLanguage()]))));
    }
    // The saved file must hold marks by language unless it holds no marks at all.
    const TLanguageMarks saved = mSidecar::LoadLanguages(mSidecar::PathFor(path));
    QVERIFY(saved.perLanguage || saved.IsEmpty());
}

QTEST_GUILESS_MAIN(TestReview)
#include "tst_mReview.moc"
