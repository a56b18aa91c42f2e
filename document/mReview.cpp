#include "mReview.h"

#include "mCommands.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mMemory.h"
#include "mNameIndex.h"
#include "mSidecar.h"
#include "mSpelling.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <new>

namespace {

// Many entries changed at once are reviewed anew as a whole.
constexpr qsizetype ManyEntries = 4096;

// How long one idle slice of checks may keep the window from answering.
constexpr qint64 SliceNanoseconds = 8'000'000;

// True when key was not in keys yet, which now holds it.
bool Inserting(QSet<QByteArray>& keys, const QByteArray& key) {
    const qsizetype before = keys.size();
    keys.insert(key);
    return keys.size() > before;
}

QList<int> PositionsOf() {
    return {};
}
QList<int> PositionsOf(const QList<int>& positions) {
    return positions;
}
QList<int> PositionsOf(int position) {
    return {position};
}

bool HasCaseDuplicate(const QList<mChecks::TProblem>& problems) {
    for (const mChecks::TProblem& problem : problems)
        if (problem.kind == TProblemKind::CaseDuplicate)
            return true;
    return false;
}

// Problems that name other entries by position.
bool NamesOthers(const QList<mChecks::TProblem>& problems) {
    for (const mChecks::TProblem& problem : problems)
        if (problem.kind == TProblemKind::CaseDuplicate ||
            problem.kind == TProblemKind::Inconsistent)
            return true;
    return false;
}

// Information (spelling) is listed, never counted.
int Counted(const QList<mChecks::TProblem>& problems) {
    int count = 0;
    for (const mChecks::TProblem& problem : problems)
        count += mChecks::SeverityOf(problem.kind) != TSeverity::Info ? 1 : 0;
    return count;
}

quint32 FoldedKey(QByteArrayView name) {
    return quint32(mNameIndex::FoldedHash(name));
}

} // namespace

TReview::TReview(TCsfDocument& document, QObject* parent) : QObject(parent), document(document) {
    using TKind = TReviewChange::TKind;
    // Takes the change in, then tells it on, then what it restated.
    const auto follow = [this](auto take, TKind kind) {
        return [this, take, kind](auto... change) {
            following = true;
            wholeTable.reset();
            (this->*take)(change...);
            following = false;
            emit Changed({kind, PositionsOf(change...)});
            TellRestatedAndSummary();
        };
    };
    connect(&document, &TCsfDocument::TableReset, this,
            follow(&TReview::TableReset, TKind::TableReset));
    connect(&document, &TCsfDocument::EntriesInserted, this,
            follow(&TReview::Inserted, TKind::Inserted));
    connect(&document, &TCsfDocument::EntriesRemoved, this,
            follow(&TReview::Removed, TKind::Removed));
    connect(&document, &TCsfDocument::EntryChanged, this,
            follow(&TReview::ChangedEntry, TKind::EntryChanged));
    connect(&document, &TCsfDocument::EntriesChanged, this,
            follow(&TReview::ChangedEntries, TKind::EntriesChanged));
    // A change finds every entry checked; the slicer tells the summary after it.
    connect(&document, &TCsfDocument::AboutToEdit, this, &TReview::CheckAll);
    connect(&slicer, &QTimer::timeout, this, &TReview::CheckSome);
    TableReset();
}

void TReview::OpenReference(const QString& path, const TTableFormat& format, TReadReport* report) {
    TCSF loaded;
    format.Read(path, loaded, {}, report);
    UseReference(std::move(loaded), mGlobal::FileNamePart(path));
}

void TReview::OpenReferenceEntry(const QString& archive, const TBIG& index, int i,
                                 TReadReport* report) {
    TCSF loaded;
    mFormats::ReadArchiveTable(archive, index, i, loaded, report);
    UseReference(std::move(loaded),
                 mGlobal::FileNamePart(archive) + u':' + QString::fromLatin1(index.EntryName(i)));
}

void TReview::UseReferenceTable(const TCSF& table, const QString& name) {
    UseReference(TCSF(table), name);
}

void TReview::CloseReference() {
    reference = TCSF();
    hasReference = false;
    referenceName.clear();
    GroupSameTexts();
    Rebuild();
    emit Changed({TReviewChange::TKind::Reference, {}});
    TellRestatedAndSummary();
}

void TReview::UseReference(TCSF&& loaded, const QString& name) {
    if (loaded.LabelCount() > MaxReferenceEntries) // more than any memory holds
        throw std::bad_alloc();
    reference = std::move(loaded);
    hasReference = true;
    referenceName = name;
    GroupSameTexts();
    Rebuild();
    emit Changed({TReviewChange::TKind::Reference, {}});
    TellRestatedAndSummary();
}

bool TReview::IsMarked(int position) const {
    return marks.Contains(document.Table().NameView(position));
}

const QList<mChecks::TProblem>& TReview::WholeTableProblems() const {
    if (!wholeTable)
        wholeTable = mChecks::CheckWholeTable(document.Table());
    return *wholeTable;
}

QList<mChecks::TProblem> TReview::ProblemsOf(int position) const {
    if (position == 0)
        return WholeTableProblems();
    if (entries[size_t(position - 1)].pending)
        Recheck(position);
    const QList<mChecks::TProblem>* found = Stored(position);
    return found ? *found : QList<mChecks::TProblem>();
}

int TReview::ProblemCount() const {
    CheckAll();
    return problemCount + int(WholeTableProblems().size());
}

QList<mChecks::TProblem> TReview::AllProblems() const {
    CheckAll();
    QList<mChecks::TProblem> all;
    all = WholeTableProblems();
    for (const TEntryProblems& entry : problems)
        all.append(entry.problems);
    mChecks::SortProblems(all);
    return all;
}

QList<int> TReview::PositionsWithProblems() const {
    QList<int> positions;
    positions.reserve(qsizetype(problems.size()) + 1);
    if (!WholeTableProblems().isEmpty())
        positions.append(0);
    for (const TEntryProblems& entry : problems)
        positions.append(entry.position);
    return positions;
}

void TReview::CheckAll() const {
    std::vector<TFound> found;
    for (size_t i = pendingFrom; pendingCount > 0 && i < entries.size(); ++i)
        if (entries[i].pending)
            found.push_back({int(i) + 1, Rechecked(int(i) + 1)});
    StoreAll(found);
    pendingFrom = entries.size();
    ReleaseOrder();
}

void TReview::ReleaseOrder() const {
    order = TNameOrder();
    sharedGroupOf.clear();
    snapshot = false;
}

void TReview::FinishChecks() {
    if (pendingCount == 0)
        return;
    CheckAll();
    if (summaryOwed)
        Announce();
}

// As for a table just opened: the summary tells the views that the
// problems are gone, and the one after the last idle slice that they are
// all known again.
void TReview::SetSpeller(const TSpeller* to) {
    speller = to && to->IsOpen() ? to : nullptr;
    knownWords.clear();
    for (TEntryReview& entry : entries)
        entry.pending = 1;
    pendingCount = qsizetype(entries.size());
    pendingFrom = 0;
    problems.clear();
    problemCount = 0;
    summaryOwed = pendingCount > 0;
    if (summaryOwed)
        slicer.start(0);
    Announce();
}

// One idle slice: the next unchecked entries, as many as fit. The summary
// is told once none is left.
// Then the table's index by name, which the first edit would otherwise
// wait for.
void TReview::CheckSome() {
    QElapsedTimer timer;
    timer.start();
    while (pendingCount > 0 && pendingFrom < entries.size()) {
        const size_t end = qMin(entries.size(), pendingFrom + 256);
        std::vector<TFound> found;
        for (; pendingFrom < end; ++pendingFrom)
            if (entries[pendingFrom].pending)
                found.push_back({int(pendingFrom) + 1, Rechecked(int(pendingFrom) + 1)});
        StoreAll(found);
        if (timer.nsecsElapsed() > SliceNanoseconds)
            return;
    }
    ReleaseOrder();
    if (summaryOwed)
        Announce();
    while (!document.Table().IndexSome(4096))
        if (timer.nsecsElapsed() > SliceNanoseconds)
            return;
    slicer.stop();
}

// The problems found for the entry, if it has any.
const QList<mChecks::TProblem>* TReview::Stored(int position) const {
    const auto at = std::lower_bound(
        problems.cbegin(), problems.cend(), position,
        [](const TEntryProblems& entry, int wanted) { return entry.position < wanted; });
    return at != problems.cend() && at->position == position ? &at->problems : nullptr;
}

void TReview::Store(int position, QList<mChecks::TProblem>&& found) const {
    std::vector<TFound> one;
    one.push_back({position, std::move(found)});
    StoreAll(one);
}

// One pass over the stored problems between the first and the last entry
// found: a change of thousands of entries moves each stored one once.
void TReview::StoreAll(std::vector<TFound>& found) const {
    if (found.empty())
        return;
    std::stable_sort(found.begin(), found.end(),
                     [](const TFound& a, const TFound& b) { return a.position < b.position; });
    const auto before = [](const TEntryProblems& entry, int wanted) {
        return entry.position < wanted;
    };
    const auto first =
        std::lower_bound(problems.begin(), problems.end(), found.front().position, before);
    const auto last = std::lower_bound(first, problems.end(), found.back().position + 1, before);
    std::vector<TEntryProblems> merged;
    merged.reserve(size_t(last - first) + found.size());
    auto old = first;
    for (size_t i = 0; i < found.size(); ++i) {
        TFound& each = found[i];
        if (i + 1 < found.size() && found[i + 1].position == each.position)
            continue; // the last found counts
        for (; old != last && old->position < each.position; ++old)
            merged.push_back(std::move(*old));
        if (old != last && old->position == each.position)
            problemCount -= Counted((old++)->problems);
        problemCount += Counted(each.problems);
        if (!each.problems.isEmpty())
            merged.push_back({each.position, FoldedKey(document.Table().NameView(each.position)),
                              std::move(each.problems)});
    }
    for (; old != last; ++old)
        merged.push_back(std::move(*old));
    // As many entries as before (an entry's problems changed): nothing moves.
    if (merged.size() == size_t(last - first)) {
        std::move(merged.begin(), merged.end(), first);
        return;
    }
    const auto at = problems.erase(first, last);
    problems.insert(at, std::make_move_iterator(merged.begin()),
                    std::make_move_iterator(merged.end()));
}

// Of an entry with problems; 0 for the others.
quint32 TReview::FoldedKeyOf(int position) const {
    const auto at = std::lower_bound(
        problems.cbegin(), problems.cend(), position,
        [](const TEntryProblems& entry, int wanted) { return entry.position < wanted; });
    return at != problems.cend() && at->position == position ? at->foldedKey : 0;
}

bool TReview::HasCaseDuplicate(int position) const {
    const QList<mChecks::TProblem>* found = Stored(position);
    return found && ::HasCaseDuplicate(*found);
}

// Everything from scratch: the reference's labels, each entry's match and
// state; the problems wait for the idle slices, or for an entry asked for.
void TReview::Rebuild() {
    const TCSF& table = document.Table();
    matchedBy.assign(size_t(reference.LabelCount()) + 1, 0);
    // The old review and the sort's scratch memory are let go before the
    // new review is made: the two never take memory at once.
    TEntryReview unchecked;
    unchecked.pending = 1;
    entries = {};
    order = {};
    try {
        order = mNameOrder::Sort(table);
    } catch (...) { // memory ran out: every entry still has its review, unchecked
        entries.assign(size_t(table.LabelCount()), unchecked);
        throw;
    }
    entries.assign(size_t(table.LabelCount()), unchecked);
    problems.clear();
    variantsOfGroup.clear();
    regroupedTexts.clear();
    problemCount = 0;
    pendingCount = qsizetype(entries.size());
    pendingFrom = 0;
    snapshot = true;
    sharedGroupOf.clear();
    for (size_t g = 0; g < order.shared.size(); ++g)
        for (int p : order.shared[g])
            sharedGroupOf.insert(p, qsizetype(g));
    if (hasReference) {
        TPairing pairing;
        pairing.Pair(table, reference);
        for (int i = 1; i <= table.LabelCount(); ++i) {
            SetMatch(i, pairing.OtherOf(i));
            Restate(i);
        }
    }
    RefreshMissing();
    Recount();
    summaryOwed = pendingCount > 0;
    slicer.start(0);
}

QString TReview::MarksPath() const {
    if (!document.ArchivePath().isEmpty())
        return mSidecar::PathForArchiveEntry(document.ArchivePath(),
                                             QString::fromLatin1(document.ArchiveEntry()));
    return document.FileName().isEmpty() ? QString() : mSidecar::PathFor(document.FileName());
}

void TReview::LoadMarks() {
    marks.Clear();
    const QList<QByteArray> codes = document.Languages();
    languageMarks.assign(size_t(codes.size()), TMarks());
    marksOfFile = document.StrFile();
    marksLanguage = document.ShownLanguage();
    const TCsfDocument::TOrigin origin = document.Origin();
    if (origin != TCsfDocument::TOrigin::File && origin != TCsfDocument::TOrigin::ArchiveEntry)
        return;
    if (codes.isEmpty()) {
        marks = mSidecar::Load(MarksPath());
        return;
    }
    const TLanguageMarks read = mSidecar::LoadLanguages(MarksPath());
    for (qsizetype k = 0; k < codes.size(); ++k)
        languageMarks[size_t(k)] = read.Of(codes[k]);
    marks = languageMarks[size_t(marksLanguage)];
}

// The table shown is another language of the file whose marks are held.
bool TReview::SameFileShown() const {
    return document.StrFile() && document.StrFile() == marksOfFile &&
           languageMarks.size() == size_t(document.Languages().size()) &&
           size_t(document.ShownLanguage()) < languageMarks.size();
}

void TReview::SaveMarks(bool replaceUnread) {
    const QString path = MarksPath();
    if (path.isEmpty() || (path == unreadMarksPath && !replaceUnread))
        return;
    const QList<QByteArray> codes = document.Languages();
    if (codes.isEmpty() || languageMarks.size() != size_t(codes.size())) {
        mSidecar::Save(path, marks);
    } else {
        TLanguageMarks all;
        all.perLanguage = true;
        languageMarks[size_t(marksLanguage)] = marks;
        for (qsizetype k = 0; k < codes.size(); ++k)
            all.languages.insert(codes[k], languageMarks[size_t(k)]);
        mSidecar::Save(path, all);
    }
    if (path == unreadMarksPath)
        unreadMarksPath.clear();
}

bool TReview::KeepsUnreadMarksFile() const {
    return !unreadMarksPath.isEmpty() && unreadMarksPath == MarksPath();
}

QString TReview::TakeMarksError() {
    QString error;
    error.swap(marksError);
    return error;
}

void TReview::TableReset() {
    if (SameFileShown()) { // another language: its own marks, none read again
        languageMarks[size_t(marksLanguage)] = std::move(marks);
        marksLanguage = document.ShownLanguage();
        marks = languageMarks[size_t(marksLanguage)];
    } else {
        // A damaged marks file costs the marks, never the table, and is kept.
        unreadMarksPath.clear();
        try {
            LoadMarks();
        } catch (const EError& error) {
            marks.Clear();
            marksError = error.Message();
            unreadMarksPath = MarksPath();
        }
    }
    Rebuild();
    Announce();
}

// The entry's match, and that of every entry sharing its name: within such
// a group the first pairs with the reference's first, and so on.
void TReview::Match(int position) {
    const TCSF& table = document.Table();
    const QByteArrayView name = table.NameView(position);
    if (hasReference && table.CountLabel(name) > 1) {
        for (const auto& [p, r] : TPairing::PairGroup(table, reference, name))
            SetMatch(p, r);
        return;
    }
    SetMatch(position, hasReference ? reference.FindLabel(name) : 0);
}

// The matches of the entries at positions, each group of a shared name once.
void TReview::MatchAll(const QList<int>& positions) {
    QSet<QByteArray> groups; // folded names
    for (int p : positions) {
        const QByteArrayView name = document.Table().NameView(p);
        if (document.Table().CountLabel(name) > 1 &&
            !Inserting(groups, mGlobal::LowerCaseASCII(name.toByteArray())))
            continue;
        Match(p);
    }
}

// The entry's match, kept counted on the reference's side.
void TReview::SetMatch(int position, int referencePosition) {
    TEntryReview& entry = entries[size_t(position - 1)];
    if (int(entry.reference) != referencePosition) { // both reference texts' labels change
        for (const int r : {int(entry.reference), referencePosition})
            if (r > 0 && sameTextGroupOf[size_t(r)] > 0)
                regroupedTexts.insert(sameTextGroupOf[size_t(r)]);
    }
    if (entry.reference > 0)
        --matchedBy[size_t(entry.reference)];
    entry.reference = quint32(referencePosition);
    if (entry.reference > 0)
        ++matchedBy[size_t(entry.reference)];
}

void TReview::Restate(int position) {
    TEntryReview& entry = entries[size_t(position - 1)];
    if (entry.reference == 0) {
        entry.SetState(TState::OnlyHere);
        return;
    }
    const TCSF& table = document.Table();
    entry.SetState(mStates::StateOf(table.Value(position), reference.Value(int(entry.reference)),
                                    marks.Contains(table.NameView(position))));
}

// The problems found for an entry, which is no longer pending.
void TReview::Checked(int position, QList<mChecks::TProblem>&& found) const {
    MarkChecked(position);
    Store(position, std::move(found));
}

void TReview::MarkChecked(int position) const {
    TEntryReview& entry = entries[size_t(position - 1)];
    if (entry.pending) {
        entry.pending = 0;
        --pendingCount;
    }
}

// Checked again in idle moments, or when asked for.
void TReview::MarkPending(int position) const {
    TEntryReview& entry = entries[size_t(position - 1)];
    if (!entry.pending) {
        entry.pending = 1;
        ++pendingCount;
    }
    pendingFrom = qMin(pendingFrom, size_t(position - 1));
}

void TReview::Recheck(int position) const {
    Store(position, Rechecked(position));
}

QList<mChecks::TProblem> TReview::Rechecked(int position) const {
    const TCSF& table = document.Table();
    const TCSF* against = hasReference ? &reference : nullptr;
    const int r = ReferenceOf(position);
    QList<mChecks::TProblem> found;
    if (!snapshot) { // changed since: looked up by name
        found = mChecks::CheckEntry(table, position, against, r);
    } else {
        const auto group = sharedGroupOf.constFind(position);
        found = mChecks::CheckEntry(table, position, against, r,
                                    group == sharedGroupOf.cend() ? QList<int>()
                                                                  : order.shared[size_t(*group)]);
    }
    AddInconsistency(position, found);
    AddSpelling(position, found);
    MarkChecked(position);
    return found;
}

// A value's words are looked up once each: a table says the same words
// again and again.
void TReview::AddSpelling(int position, QList<mChecks::TProblem>& found) const {
    if (!speller)
        return;
    if (knownWords.size() > 1'000'000) // a bound for a long session
        knownWords.clear();
    std::optional<mChecks::TProblem> problem =
        mChecks::SpellingOf(document.Table().Value(position), [this](const QString& word) {
            const auto at = knownWords.constFind(word);
            return at != knownWords.cend() ? *at
                                           : knownWords.insert(word, speller->Knows(word)).value();
        });
    if (!problem)
        return;
    problem->position = position;
    problem->label = document.Table().GetName(position);
    found.append(std::move(*problem));
}

void TReview::GroupSameTexts() {
    sameTextGroupOf.assign(size_t(reference.LabelCount()) + 1, 0);
    sameTextGroups.clear();
    variantsOfGroup.clear();
    QHash<QString, int> firstOf; // text -> its first entry
    QString text;
    for (int r = 1; r <= reference.LabelCount(); ++r) {
        reference.ValueInto(r, text);
        if (text.isEmpty())
            continue;
        const auto first = firstOf.constFind(text);
        if (first == firstOf.cend()) {
            firstOf.insert(text, r);
            continue;
        }
        int& group = sameTextGroupOf[size_t(*first)];
        if (group == 0) {
            sameTextGroups.push_back({*first});
            group = int(sameTextGroups.size());
        }
        sameTextGroups[size_t(group - 1)].append(r);
        sameTextGroupOf[size_t(r)] = group;
    }
}

// The group of the entry's reference text (0: none).
int TReview::SameTextGroupOf(int position) const {
    const int r = ReferenceOf(position);
    return r > 0 ? sameTextGroupOf[size_t(r)] : 0;
}

// A translation of its reference text, as the table's check counts one: a
// mark does not make the reference's own text a translation of it.
bool TReview::IsTranslation(int position) const {
    const TEntryReview& entry = entries[size_t(position - 1)];
    return entry.State() == TState::Translated &&
           (!IsMarked(position) ||
            mStates::StateOf(document.Table().Value(position),
                             reference.Value(ReferenceOf(position)), false) == TState::Translated);
}

QList<int> TReview::SameTextTranslations(int position) const {
    const int group = SameTextGroupOf(position);
    return group > 0 ? TranslatedOfGroup(group) : QList<int>();
}

// The translated entries of the table whose reference entries are the group's, ascending.
QList<int> TReview::TranslatedOfGroup(int group) const {
    const TCSF& table = document.Table();
    QList<int> positions;
    for (const int r : sameTextGroups[size_t(group - 1)]) {
        if (matchedBy[size_t(r)] == 0)
            continue;
        for (const int p : table.FindLabels(reference.NameView(r))) {
            if (ReferenceOf(p) == r && IsTranslation(p))
                positions.append(p);
        }
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

void TReview::AddInconsistency(int position, QList<mChecks::TProblem>& found) const {
    const int group = SameTextGroupOf(position);
    if (group == 0 || !IsTranslation(position))
        return;
    auto variants = variantsOfGroup.find(group);
    if (variants == variantsOfGroup.end())
        variants = variantsOfGroup.insert(
            group, mChecks::VariantsOf(document.Table(), TranslatedOfGroup(group)));
    const TCSF& table = document.Table();
    std::optional<mChecks::TProblem> problem = mChecks::Inconsistency(
        table, table.Value(position), reference.Value(ReferenceOf(position)), *variants);
    if (!problem)
        return;
    problem->position = position;
    problem->label = table.GetName(position);
    found.append(std::move(*problem));
}

// The entries of the table whose reference texts are those of the groups.
QList<int> TReview::SharingReferenceText(const QSet<int>& groups) const {
    QList<int> positions;
    const TCSF& table = document.Table();
    for (const int group : groups) {
        for (const int r : sameTextGroups[size_t(group - 1)]) {
            if (matchedBy[size_t(r)] == 0)
                continue;
            for (const int p : table.FindLabels(reference.NameView(r)))
                if (ReferenceOf(p) == r)
                    positions.append(p);
        }
    }
    return positions;
}

// The entries whose folded name hashes to one of keys (and maybe a few
// more, which are only looked at again).
QList<int> TReview::SameFoldedNames(const QSet<size_t>& keys) const {
    QList<int> found;
    if (keys.isEmpty())
        return found;
    for (const TEntryProblems& entry : problems)
        if (keys.contains(entry.foldedKey))
            found.append(entry.position);
    return found;
}

// A reference entry is missing while no entry of the table pairs with it.
void TReview::RefreshMissing() {
    QList<int> now;
    if (hasReference && document.Origin() != TCsfDocument::TOrigin::None)
        for (int r = 1; r <= reference.LabelCount(); ++r)
            if (matchedBy[size_t(r)] == 0)
                now.append(r);
    if (now != missing) {
        missing.swap(now);
        ++missingGeneration;
    }
}

void TReview::Recount() {
    counts = TStateCounts();
    for (const TEntryReview& entry : entries) {
        if (!hasReference)
            break;
        switch (entry.State()) {
        case TState::Translated:
            ++counts.translated;
            break;
        case TState::Untranslated:
            ++counts.untranslated;
            break;
        case TState::Missing:
        case TState::OnlyHere:
            ++counts.onlyHere;
            break;
        }
    }
    counts.missing = int(missing.size());
}

// New entries bring their own problems, and may give the entries sharing
// their name a case-duplicate problem.
void TReview::Inserted(const QList<int>& positions) {
    if (positions.size() > ManyEntries) {
        Rebuild();
        Announce();
        return;
    }
    // One pass: the entries that stay move to their new places.
    std::vector<TEntryReview> moved(entries.size() + size_t(positions.size()));
    for (size_t i = 0, old = 0, next = 0; i < moved.size(); ++i) {
        if (next < size_t(positions.size()) && size_t(positions[qsizetype(next)]) == i + 1)
            ++next;
        else
            moved[i] = std::move(entries[old++]);
    }
    entries.swap(moved);
    ShiftInserted(positions);
    QList<int> restated = Renumber(positions.first());
    const TCSF& table = document.Table();
    QSet<int> texts; // the groups of reference texts the new entries join
    for (int p : positions) {
        Match(p);
        Restate(p);
        Recheck(p);
        const QByteArrayView name = table.NameView(p);
        if (table.CountLabel(name) > 1)
            restated.append(table.FindLabels(name));
        if (const int group = SameTextGroupOf(p))
            texts.insert(group);
    }
    Touch(restated + SharingReferenceText(texts));
}

void TReview::Removed(const QList<int>& positions) {
    if (positions.size() > ManyEntries) {
        Rebuild();
        Announce();
        return;
    }
    QSet<size_t> shared; // folded names whose other entries lose a duplicate
    QSet<int> texts;     // the groups of reference texts the entries leave
    for (int p : positions) {
        const TEntryReview& entry = entries[size_t(p - 1)];
        if (const int group = SameTextGroupOf(p))
            texts.insert(group);
        if (entry.reference > 0)
            --matchedBy[size_t(entry.reference)];
        if (HasCaseDuplicate(p))
            shared.insert(FoldedKeyOf(p));
    }
    size_t kept = 0; // one pass: the entries that stay move up
    for (size_t i = 0, next = 0; i < entries.size(); ++i) {
        if (next < size_t(positions.size()) && size_t(positions[qsizetype(next)]) == i + 1)
            ++next;
        else
            entries[kept++] = std::move(entries[i]);
    }
    entries.resize(kept);
    ShiftRemoved(positions);
    const QList<int> sharing = SameFoldedNames(shared);
    MatchAll(sharing);
    Touch(sharing + Renumber(positions.first()) + SharingReferenceText(texts));
}

// The problems of the entries from position on name where they stand now.
// A case duplicate or an inconsistent translation names other entries by
// position: those are returned, to be checked again.
QList<int> TReview::Renumber(int from) {
    QList<int> duplicates;
    for (TEntryProblems& entry : problems) {
        if (entry.position >= from)
            for (mChecks::TProblem& problem : entry.problems)
                problem.position = entry.position;
        if (NamesOthers(entry.problems))
            duplicates.append(entry.position);
    }
    return duplicates;
}

// The stored problems move with their entries: new entries stand at the
// positions (ascending, in the new numbering).
void TReview::ShiftInserted(const QList<int>& positions) {
    qsizetype before = 0; // new entries before the stored one
    for (TEntryProblems& entry : problems) {
        while (before < positions.size() && positions[before] - before <= entry.position)
            ++before;
        entry.position += int(before);
    }
}

// Entries that stood at the positions (ascending) are gone, with their problems.
void TReview::ShiftRemoved(const QList<int>& positions) {
    std::vector<TEntryProblems> kept;
    kept.reserve(problems.size());
    qsizetype before = 0; // removed entries before the stored one
    for (TEntryProblems& entry : problems) {
        while (before < positions.size() && positions[before] < entry.position)
            ++before;
        if (before < positions.size() && positions[before] == entry.position) {
            problemCount -= Counted(entry.problems);
            continue;
        }
        kept.push_back({entry.position - int(before), entry.foldedKey, std::move(entry.problems)});
    }
    problems.swap(kept);
}

// A value edit touches its entry alone; a rename also the entries sharing
// the old or the new name.
// The old name is not known: the entry's group before the change (when it
// had one) and its group now are looked at again.
void TReview::ChangedEntry(int position) {
    ChangedEntries({position});
}

// Entries changed together (a Replace All) are taken in at once and told
// and counted once: the groups of shared names they stood in before are
// looked at again in one pass, and the groups they stand in now.
void TReview::ChangedEntries(const QList<int>& positions) {
    QSet<size_t> left; // the folded names the entries shared before
    QSet<int> texts;   // the groups of reference texts they stood in, and stand in now
    for (int p : positions) {
        if (HasCaseDuplicate(p))
            left.insert(FoldedKeyOf(p));
        if (const int group = SameTextGroupOf(p))
            texts.insert(group);
    }
    // One lookup by name per entry serves its match, its checks and the
    // group it stands in now.
    const TCSF& table = document.Table();
    const TCSF* against = hasReference ? &reference : nullptr;
    // Many entries changed at once (a Replace All) are checked again in
    // idle moments: the window answers at once, their problems follow.
    const bool later = positions.size() > ManyEntries;
    std::vector<TFound> found;
    QList<int> now;
    for (int p : positions) {
        const QByteArrayView name = table.NameView(p);
        const QList<int> sharing =
            table.CountLabel(name) > 1 ? table.FindLabels(name) : QList<int>();
        if (hasReference && !sharing.isEmpty())
            for (const auto& [q, r] : TPairing::PairGroup(table, reference, name))
                SetMatch(q, r);
        else
            SetMatch(p, hasReference ? reference.FindLabel(name) : 0);
        Restate(p);
        if (later) {
            MarkPending(p);
            found.push_back({p, {}});
        } else {
            QList<mChecks::TProblem> problems =
                mChecks::CheckEntry(table, p, against, ReferenceOf(p), sharing);
            AddSpelling(p, problems);
            MarkChecked(p);
            found.push_back({p, std::move(problems)});
        }
        now.append(sharing);
        if (const int group = SameTextGroupOf(p))
            texts.insert(group);
    }
    StoreAll(found);
    if (later) {
        summaryOwed = true;
        slicer.start(0);
    }
    QList<int> restated = SameFoldedNames(left);
    MatchAll(restated); // the groups the entries left
    // The translations of the reference texts the entries stood in and
    // stand in now are looked at anew, theirs among them.
    Touch(restated + now + SharingReferenceText(texts));
}

// Restates and rechecks the entries, tells the views, and counts anew. The
// translations of a reference text are looked at anew once every state is
// known.
void TReview::Touch(QList<int> positions) {
    positions.append(SharingReferenceText(regroupedTexts));
    regroupedTexts.clear();
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (int p : positions)
        Restate(p);
    variantsOfGroup.clear();
    std::vector<TFound> found;
    for (int p : positions)
        found.push_back({p, Rechecked(p)});
    StoreAll(found);
    RefreshMissing();
    Recount();
    Announce(positions);
}

// The restated entries are told at once, or after the document's change
// the review is taking in.
void TReview::Announce(const QList<int>& restated) {
    restatedSoFar.append(restated);
    if (!following)
        TellRestatedAndSummary();
}

void TReview::TellRestatedAndSummary() {
    if (pendingCount == 0)
        summaryOwed = false;
    QList<int> restated;
    restated.swap(restatedSoFar);
    if (!restated.isEmpty())
        emit Changed({TReviewChange::TKind::Restated, restated});
    emit Changed({TReviewChange::TKind::Summary, {}});
}

void TReview::SetMarked(const QByteArray& label, bool marked) {
    if (marked ? !marks.Mark(label) : !marks.Unmark(label))
        return;
    const QList<int> positions = document.Table().FindLabels(label);
    QSet<int> texts;
    for (int p : positions) {
        Restate(p);
        if (const int group = SameTextGroupOf(p))
            texts.insert(group);
    }
    Touch(positions + SharingReferenceText(texts));
}

void TReview::MarkTranslated(int position, bool marked) {
    if (IsMarked(position) == marked)
        return;
    document.UndoStack()->push(
        new TMarkTranslated(*this, document.Table().GetName(position), marked));
}

bool TReview::IsFilled(int position) const {
    const TCSF& table = document.Table();
    return marks.IsFilled(table.NameView(position), table.Value(position));
}

void TReview::SetFilledText(const QByteArray& label, const QString& text) {
    marks.SetFilled(label, text);
    Touch(document.Table().FindLabels(label));
}

QHash<int, QString> TReview::KnownForMissing() const {
    QHash<int, QString> found;
    if (missing.isEmpty())
        return found;
    TReferenceMatch match;
    match.Match(document.Table(), reference);
    const QHash<QString, QString> known =
        mMemory::KnownTranslations(document.Table(), reference, match);
    for (const int r : missing) {
        const QString translated = known.value(reference.Value(r));
        if (!translated.isNull())
            found.insert(r, translated);
    }
    return found;
}

bool TReview::AddMissing(bool withReferenceTexts, bool withKnown) {
    if (missing.isEmpty())
        return false;
    const QHash<int, QString> known = withKnown ? KnownForMissing() : QHash<int, QString>();
    QList<TAddEntries::TNewEntry> added;
    QList<QPair<QByteArray, QString>> filled;
    added.reserve(missing.size());
    for (int r : missing) {
        const auto translated = known.constFind(r);
        if (translated != known.cend()) {
            added.append({reference.GetName(r), *translated});
            filled.append({reference.GetName(r), *translated});
            continue;
        }
        added.append({reference.GetName(r), withReferenceTexts ? reference.Value(r) : QString()});
    }
    const QString text = QCoreApplication::translate("TReview", "Add %n Missing Label(s)", nullptr,
                                                     int(added.size()));
    QUndoStack* stack = document.UndoStack();
    stack->beginMacro(text); // one step
    stack->push(new TAddEntries(document, added, text));
    if (!filled.isEmpty())
        stack->push(new TSetFilled(*this, filled));
    stack->endMacro();
    return true;
}

TSetFilled::TSetFilled(TReview& review, const QList<QPair<QByteArray, QString>>& filled)
    : TTableCommand(review.Document(),
                    QCoreApplication::translate("TSetFilled", "Fill Known Translations")),
      review(review), filled(filled) {
    for (const auto& [label, text] : filled)
        before.append(review.Marks().FilledText(label));
}

void TSetFilled::redo() {
    InItsLanguage();
    for (const auto& [label, text] : filled)
        review.SetFilledText(label, text);
}

void TSetFilled::undo() {
    InItsLanguage();
    for (qsizetype i = filled.size(); i-- > 0;)
        review.SetFilledText(filled[i].first, before[i]);
}

TMarkTranslated::TMarkTranslated(TReview& review, const QByteArray& label, bool marked)
    : TTableCommand(review.Document(),
                    marked ? QCoreApplication::translate("TMarkTranslated", "Mark as Translated")
                           : QCoreApplication::translate("TMarkTranslated", "Unmark")),
      review(review), label(label), marked(marked) {}

void TMarkTranslated::redo() {
    InItsLanguage();
    review.SetMarked(label, marked);
}

void TMarkTranslated::undo() {
    InItsLanguage();
    review.SetMarked(label, !marked);
}
