#include "mReview.h"

#include "mCommands.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mNameIndex.h"
#include "mSidecar.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace {

// Many entries changed at once are reviewed anew as a whole.
constexpr qsizetype ManyEntries = 4096;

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

} // namespace

TReview::TReview(TCsfDocument& document, QObject* parent) : QObject(parent), document(document) {
    using TKind = TReviewChange::TKind;
    // Takes the change in, then tells it on, then what it restated.
    const auto follow = [this](auto take, TKind kind) {
        return [this, take, kind](auto... change) {
            following = true;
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

void TReview::CloseReference() {
    reference = TCSF();
    hasReference = false;
    referenceName.clear();
    Rebuild();
    emit Changed({TReviewChange::TKind::Reference, {}});
    TellRestatedAndSummary();
}

void TReview::UseReference(TCSF&& loaded, const QString& name) {
    reference = std::move(loaded);
    hasReference = true;
    referenceName = name;
    Rebuild();
    emit Changed({TReviewChange::TKind::Reference, {}});
    TellRestatedAndSummary();
}

bool TReview::IsMarked(int position) const {
    return marks.Contains(document.Table().NameView(position));
}

QList<mChecks::TProblem> TReview::AllProblems() const {
    QList<mChecks::TProblem> all;
    all.reserve(problemCount);
    for (const TEntryReview& entry : entries)
        all.append(entry.problems);
    mChecks::SortProblems(all);
    return all;
}

// Everything from scratch: the reference's labels, each entry's match,
// state and problems.
void TReview::Rebuild() {
    const TCSF& table = document.Table();
    matchedBy.assign(size_t(reference.LabelCount()) + 1, 0);
    entries.assign(size_t(table.LabelCount()), TEntryReview());
    TPairing pairing;
    if (hasReference)
        pairing.Pair(table, reference);
    for (int i = 1; i <= table.LabelCount(); ++i) {
        SetMatch(i, pairing.OtherOf(i));
        Restate(i);
        Recheck(i);
    }
    RefreshMissing();
    Recount();
}

QString TReview::MarksPath() const {
    if (!document.ArchivePath().isEmpty())
        return mSidecar::PathForArchiveEntry(document.ArchivePath(),
                                             QString::fromLatin1(document.ArchiveEntry()));
    return document.FileName().isEmpty() ? QString() : mSidecar::PathFor(document.FileName());
}

void TReview::LoadMarks() {
    marks.Clear();
    const TCsfDocument::TOrigin origin = document.Origin();
    if (origin == TCsfDocument::TOrigin::File || origin == TCsfDocument::TOrigin::ArchiveEntry)
        marks = mSidecar::Load(MarksPath());
}

void TReview::SaveMarks(bool replaceUnread) {
    const QString path = MarksPath();
    if (path.isEmpty() || (path == unreadMarksPath && !replaceUnread))
        return;
    mSidecar::Save(path, marks);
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
    // A damaged marks file costs the marks, never the table, and is kept.
    unreadMarksPath.clear();
    try {
        LoadMarks();
    } catch (const EError& error) {
        marks.Clear();
        marksError = error.Message();
        unreadMarksPath = MarksPath();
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
    if (entry.reference > 0)
        --matchedBy[size_t(entry.reference)];
    const QByteArrayView name = document.Table().NameView(position);
    entry.foldedKey = size_t(mNameIndex::FoldedHash(name));
    entry.nameKey = qHash(name);
    entry.reference = referencePosition;
    if (entry.reference > 0)
        ++matchedBy[size_t(entry.reference)];
}

void TReview::Restate(int position) {
    TEntryReview& entry = entries[size_t(position - 1)];
    if (entry.reference == 0) {
        entry.state = TState::OnlyHere;
        return;
    }
    const TCSF& table = document.Table();
    entry.state = mStates::StateOf(table.Value(position), reference.Value(entry.reference),
                                   marks.Contains(table.NameView(position)));
}

void TReview::Recheck(int position) {
    TEntryReview& entry = entries[size_t(position - 1)];
    entry.problems = mChecks::CheckEntry(document.Table(), position,
                                         hasReference ? &reference : nullptr, entry.reference);
}

// The entries whose folded name hashes to one of keys.
QList<int> TReview::SameFoldedNames(const QSet<size_t>& keys) const {
    QList<int> found;
    if (keys.isEmpty())
        return found;
    for (size_t i = 0; i < entries.size(); ++i)
        if (keys.contains(entries[i].foldedKey))
            found.append(int(i) + 1);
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
    problemCount = 0;
    for (const TEntryReview& entry : entries) {
        problemCount += int(entry.problems.size());
        if (!hasReference)
            continue;
        switch (entry.state) {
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
    QList<int> restated = Renumber(positions.first());
    const TCSF& table = document.Table();
    for (int p : positions) {
        Match(p);
        Restate(p);
        Recheck(p);
        const QByteArrayView name = table.NameView(p);
        if (table.CountLabel(name) > 1)
            restated.append(table.FindLabels(name));
    }
    Touch(restated);
}

void TReview::Removed(const QList<int>& positions) {
    if (positions.size() > ManyEntries) {
        Rebuild();
        Announce();
        return;
    }
    QSet<size_t> shared; // folded names whose other entries lose a duplicate
    for (int p : positions) {
        const TEntryReview& entry = entries[size_t(p - 1)];
        if (entry.reference > 0)
            --matchedBy[size_t(entry.reference)];
        if (HasCaseDuplicate(entry.problems))
            shared.insert(entry.foldedKey);
    }
    size_t kept = 0; // one pass: the entries that stay move up
    for (size_t i = 0, next = 0; i < entries.size(); ++i) {
        if (next < size_t(positions.size()) && size_t(positions[qsizetype(next)]) == i + 1)
            ++next;
        else
            entries[kept++] = std::move(entries[i]);
    }
    entries.resize(kept);
    const QList<int> sharing = SameFoldedNames(shared);
    MatchAll(sharing);
    Touch(sharing + Renumber(positions.first()));
}

// The problems of the entries from position on name where they stand now.
// A case duplicate names the other entries by position: those are returned,
// to be checked again.
QList<int> TReview::Renumber(int from) {
    QList<int> duplicates;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i + 1 >= size_t(from))
            for (mChecks::TProblem& problem : entries[i].problems)
                problem.position = int(i) + 1;
        if (HasCaseDuplicate(entries[i].problems))
            duplicates.append(int(i) + 1);
    }
    return duplicates;
}

// A value edit touches its entry alone; a rename also the entries sharing
// the old or the new name.
void TReview::ChangedEntry(int position) {
    Touch(TakeInChange(position));
}

// Entries changed together are told and counted once. New values keep
// every match: their entries are rechecked alone, however many. Renamed
// entries are taken in one by one, many of them reviewed anew as a whole.
void TReview::ChangedEntries(const QList<int>& positions) {
    const TCSF& table = document.Table();
    const auto renamed = [&](int p) {
        return qHash(table.NameView(p)) != entries[size_t(p - 1)].nameKey;
    };
    if (std::none_of(positions.cbegin(), positions.cend(), renamed)) {
        for (int p : positions) {
            Restate(p);
            Recheck(p);
        }
        Touch({});
        return;
    }
    if (positions.size() > ManyEntries) {
        Rebuild();
        Announce();
        return;
    }
    QList<int> restated;
    for (int p : positions)
        restated.append(TakeInChange(p));
    Touch(restated);
}

// The entries beside it that the change restated.
QList<int> TReview::TakeInChange(int position) {
    TEntryReview& entry = entries[size_t(position - 1)];
    const size_t oldName = entry.nameKey;
    const size_t oldFolded = entry.foldedKey;
    const bool hadDuplicate = HasCaseDuplicate(entry.problems);
    Match(position);
    Restate(position);
    Recheck(position);
    QList<int> restated;
    if (entry.nameKey != oldName) {
        if (hadDuplicate)
            restated = SameFoldedNames({oldFolded});
        MatchAll(restated); // the group the entry left
        const QByteArrayView name = document.Table().NameView(position);
        if (document.Table().CountLabel(name) > 1)
            restated.append(document.Table().FindLabels(name));
    }
    return restated;
}

// Rechecks the entries, tells the views, and counts anew.
void TReview::Touch(QList<int> positions) {
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (int p : positions) {
        Restate(p);
        Recheck(p);
    }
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
    for (int p : positions)
        Restate(p);
    Touch(positions);
}

void TReview::MarkTranslated(int position, bool marked) {
    if (IsMarked(position) == marked)
        return;
    document.UndoStack()->push(
        new TMarkTranslated(*this, document.Table().GetName(position), marked));
}

bool TReview::AddMissing(bool withReferenceTexts) {
    if (missing.isEmpty())
        return false;
    QList<TAddEntries::TNewEntry> added;
    added.reserve(missing.size());
    for (int r : missing) {
        added.append({reference.GetName(r), withReferenceTexts ? reference.Value(r) : QString()});
    }
    document.UndoStack()->push(
        new TAddEntries(document, added,
                        QCoreApplication::translate("TReview", "Add %n Missing Label(s)", nullptr,
                                                    int(added.size()))));
    return true;
}

TMarkTranslated::TMarkTranslated(TReview& review, const QByteArray& label, bool marked)
    : QUndoCommand(marked ? QCoreApplication::translate("TMarkTranslated", "Mark as Translated")
                          : QCoreApplication::translate("TMarkTranslated", "Unmark")),
      review(review), label(label), marked(marked) {}

void TMarkTranslated::redo() {
    review.SetMarked(label, marked);
}

void TMarkTranslated::undo() {
    review.SetMarked(label, !marked);
}
