// The review of a translation against its reference table: the read-only
// reference, which of its entries each label matches, the state and the
// problems of every entry, the labels only the reference has, and the
// labels marked as rightly equal to the reference. It follows the
// document's signals and tells each change on to the views once it has
// taken it in, so views follow the review alone.
//
// States are known at once; the checks of a table just opened (or
// reviewed anew) are done in idle slices after the window shows it, an
// entry asked for first. Before the document changes, whatever is still
// unchecked is checked, so every change finds the review whole.
#pragma once

#include "mChecks.h"
#include "mCommands.h"
#include "mFormats.h"
#include "mNameOrder.h"
#include "mStates.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QUndoCommand>
#include <optional>
#include <vector>

class TCsfDocument;
class TSpeller;
class TStrFile;

// One change, as the review tells its views after taking it in.
struct TReviewChange {
    enum class TKind {
        TableReset,     // the whole table was replaced
        Inserted,       // entries now stand at the positions (ascending)
        Removed,        // entries that stood at the positions (ascending) are gone
        EntryChanged,   // the name or value of the entry at the one position
        EntriesChanged, // the names or values of the entries at the positions (ascending)
        Restated,       // the states or problems of these entries changed beyond the above
        Reference,      // a reference was opened or closed: every state may have changed
        Summary,        // counts, problems or the missing labels may have changed
    };
    TKind kind = TKind::Summary;
    QList<int> positions;
};

class TReview : public QObject {
    Q_OBJECT

public:
    // Follows the document from now on.
    explicit TReview(TCsfDocument& document, QObject* parent = nullptr);

    TCsfDocument& Document() const { return document; }

    // The reference. The readers' errors (ENotTableError for a file that is
    // not a table) are raised, with the review as it was. The notes of the
    // read go into the report, when given.
    void OpenReference(const QString& path, const TTableFormat& format = mFormats::Csf(),
                       TReadReport* report = nullptr);
    // Entry i of the archive at path, whose index is given.
    void OpenReferenceEntry(const QString& archive, const TBIG& index, int i,
                            TReadReport* report = nullptr);
    void CloseReference();
    // A table of the document's own file as the reference (a language of a
    // .str file of several), named so.
    void UseReferenceTable(const TCSF& table, const QString& name);
    bool HasReference() const { return hasReference; }
    const TCSF& Reference() const { return reference; }
    // "korean.csf", or "patch.big:data\english\generals.csf" for an archive's table.
    QString ReferenceName() const { return referenceName; }

    // Per entry of the table, positions 1-based. The reference entry the
    // label matches (0: none); the state (only here without a reference).
    int ReferenceOf(int position) const { return int(entries[size_t(position - 1)].reference); }
    TState StateOf(int position) const { return entries[size_t(position - 1)].State(); }
    // Checked first if it was not yet. Position 0 is the table as a whole.
    QList<mChecks::TProblem> ProblemsOf(int position) const;
    bool IsMarked(int position) const;
    // The table's entries in the entry list's order (mNameOrder), as the
    // table was when last reviewed anew, for the list to take: empty once
    // taken, or once the table changed or was checked whole.
    std::vector<int> TakeNameOrder() const { return std::move(order.positions); }
    // The reference's entries whose label the table lacks, in reference
    // order; none while the window has no table. The number rises whenever
    // the list changes.
    const QList<int>& Missing() const { return missing; }
    quint64 MissingGeneration() const { return missingGeneration; }
    TStateCounts Counts() const { return counts; }
    // Both check whatever is unchecked first. The count leaves information
    // (spelling) out.
    int ProblemCount() const;
    // Every problem, sorted as mChecks::CheckTable sorts them.
    QList<mChecks::TProblem> AllProblems() const;
    // The translated entries whose reference text is the entry's and is
    // shared with other reference labels (the entry itself among them,
    // ascending): the group an inconsistent problem speaks of. Nothing when
    // the entry's reference text stands in no other label.
    QList<int> SameTextTranslations(int position) const;
    // True while some entries wait to be checked; a summary is told once
    // the last one is.
    bool ChecksPending() const { return pendingCount > 0; }
    // True until the idle slices are done: the checks, then the table's
    // index by name.
    bool IdleWorkLeft() const { return slicer.isActive(); }
    // The entries with problems among those checked so far, ascending; 0
    // first when the table as a whole has some.
    QList<int> PositionsWithProblems() const;
    // Checks whatever is unchecked now, and tells the summary if it did.
    void FinishChecks();
    // The words of a value the speller does not know are a spelling problem
    // (information) of its entry; null: none. Every entry is checked again,
    // in idle slices; called again once the speller's dictionary or words
    // changed.
    void SetSpeller(const TSpeller* speller);

    // Labels whose text rightly equals the reference's; kept in the sidecar
    // file beside the table. Those of the language shown: each language of
    // a .str file of several has its own, kept while another is shown.
    const TMarks& Marks() const { return marks; }
    // As the undo commands apply it.
    void SetMarked(const QByteArray& label, bool marked);
    // Writes the marks beside the table where it was just saved (a loose
    // file, or an archive); a table without marks gets no sidecar file, and an
    // existing one is removed. A marks file that could not be read when the
    // table was opened is left as it is unless replaceUnread.
    void SaveMarks(bool replaceUnread = false);
    // True while the marks file the table will be saved beside is the one
    // that could not be read, and no save has replaced it.
    bool KeepsUnreadMarksFile() const;
    // The sidecar file of the table's marks; empty for a table never saved.
    QString MarksPath() const;
    // Why the marks of the table just read could not be loaded (it then has
    // none); empty when they were. Taking it clears it.
    QString TakeMarksError();

    // The entry was given a known translation when it was added, and still
    // holds it.
    bool IsFilled(int position) const;
    // As the undo commands apply it: the text a label was filled with (an
    // empty text: not filled).
    void SetFilledText(const QByteArray& label, const QString& text);
    // The missing labels whose reference texts the table's labels already
    // translate, all alike: reference position -> that translation.
    QHash<int, QString> KnownForMissing() const;

    // Undoable, each one step on the document's stack.
    void MarkTranslated(int position, bool marked);
    // Adds every missing label, with the reference's texts or empty values;
    // with withKnown, those KnownForMissing gives get that translation and
    // are remembered as filled. False when none is missing.
    bool AddMissing(bool withReferenceTexts, bool withKnown = false);

signals:
    // Each change of the document, then the entries it restated, then the
    // summary; a reference opened or closed, then the summary.
    void Changed(const TReviewChange& change);

private:
    // Four bytes, as a table may hold millions of entries; most have no problem.
    struct TEntryReview {
        quint32 reference : 29; // a reference holds at most MaxReferenceEntries
        quint32 state : 2;      // a TState
        quint32 pending : 1;    // not checked yet
        TEntryReview() : reference(0), state(quint32(TState::OnlyHere)), pending(0) {}
        TState State() const { return TState(state); }
        void SetState(TState to) { state = quint32(to); }
    };
    static constexpr int MaxReferenceEntries = (1 << 29) - 1;
    // The problems of one entry that has some.
    struct TEntryProblems {
        int position;
        // The name's hash, ASCII letters folded: the entries of a shared
        // name all have problems, so they are found among these.
        quint32 foldedKey;
        QList<mChecks::TProblem> problems;
    };

    TCsfDocument& document;
    TCSF reference;
    bool hasReference = false;
    QString referenceName;
    std::vector<int> matchedBy; // reference entry -> table entries it is the match of
    // The check results are filled in as entries are asked for.
    mutable std::vector<TEntryReview> entries;
    mutable std::vector<TEntryProblems> problems; // by position
    mutable int problemCount = 0;
    // The table's problems as a whole, found again after each change.
    mutable std::optional<QList<mChecks::TProblem>> wholeTable;
    const QList<mChecks::TProblem>& WholeTableProblems() const;
    mutable qsizetype pendingCount = 0;
    mutable size_t pendingFrom = 0; // no entry before it is pending
    QTimer slicer;
    bool summaryOwed = false; // checks done since the last summary told
    // While entries are pending the table is as it was reviewed anew: the
    // groups of shared names come from its order, with no lookups by name.
    mutable TNameOrder order;
    mutable QHash<int, qsizetype> sharedGroupOf; // position -> order.shared
    mutable bool snapshot = false;               // the table is as the order has it
    // The reference's entries whose text (not empty) other entries of it
    // share: by reference position the group's number + 1 (0: none), and
    // each group's entries. Their labels' translations must agree.
    std::vector<int> sameTextGroupOf;
    std::vector<QList<int>> sameTextGroups;
    // The translations of a group as last looked at; forgotten at each change.
    mutable QHash<int, QList<mChecks::TVariant>> variantsOfGroup;
    QSet<int> regroupedTexts; // groups an entry joined or left since the last Touch
    const TSpeller* speller = nullptr;
    mutable QHash<QString, bool> knownWords; // what the speller said of each word so far
    QList<int> missing;
    quint64 missingGeneration = 0;
    TStateCounts counts;
    TMarks marks;
    // Of a .str file of several languages: every language's marks (the
    // shown one's in marks), the file they are of and the language in marks.
    std::vector<TMarks> languageMarks;
    const TStrFile* marksOfFile = nullptr;
    int marksLanguage = 0;
    QString marksError;
    QString unreadMarksPath;  // a marks file that could not be read, kept
    bool following = false;   // taking in a change the document announced
    QList<int> restatedSoFar; // told once the document's change has been told

    void Rebuild();
    void SetMatch(int position, int referencePosition);
    void MatchAll(const QList<int>& positions);
    void LoadMarks();
    bool SameFileShown() const;
    void UseReference(TCSF&& loaded, const QString& name);
    void TableReset();
    void Inserted(const QList<int>& positions);
    void Removed(const QList<int>& positions);
    void ChangedEntry(int position);
    void ChangedEntries(const QList<int>& positions);
    void Match(int position);
    void Restate(int position);
    void Recheck(int position) const;
    QList<mChecks::TProblem> Rechecked(int position) const;
    void Checked(int position, QList<mChecks::TProblem>&& found) const;
    void MarkChecked(int position) const;
    void MarkPending(int position) const;
    void GroupSameTexts();
    int SameTextGroupOf(int position) const;
    bool IsTranslation(int position) const;
    QList<int> TranslatedOfGroup(int group) const;
    void AddInconsistency(int position, QList<mChecks::TProblem>& found) const;
    void AddSpelling(int position, QList<mChecks::TProblem>& found) const;
    QList<int> SharingReferenceText(const QSet<int>& groups) const;
    void CheckAll() const;
    void ReleaseOrder() const;
    void CheckSome();
    const QList<mChecks::TProblem>* Stored(int position) const;
    void Store(int position, QList<mChecks::TProblem>&& found) const;
    // The problems found for many entries, stored in one pass.
    struct TFound {
        int position;
        QList<mChecks::TProblem> problems;
    };
    void StoreAll(std::vector<TFound>& found) const;
    quint32 FoldedKeyOf(int position) const;
    bool HasCaseDuplicate(int position) const;
    void ShiftInserted(const QList<int>& positions);
    void ShiftRemoved(const QList<int>& positions);
    QList<int> SameFoldedNames(const QSet<size_t>& keys) const;
    void Touch(QList<int> positions);
    void Announce(const QList<int>& restated = {});
    void TellRestatedAndSummary();
    QList<int> Renumber(int from);
    void RefreshMissing();
    void Recount();
};

// Remembers labels as filled with known translations, or forgets it. Each
// of these two is undone and redone in the language it was made in.
class TSetFilled : public TTableCommand {
public:
    TSetFilled(TReview& review, const QList<QPair<QByteArray, QString>>& filled);
    void redo() override;
    void undo() override;

private:
    TReview& review;
    QList<QPair<QByteArray, QString>> filled;
    QList<QString> before; // the texts the labels had been filled with
};

// Marks or unmarks one label as rightly equal to the reference.
class TMarkTranslated : public TTableCommand {
public:
    TMarkTranslated(TReview& review, const QByteArray& label, bool marked);
    void redo() override;
    void undo() override;

private:
    TReview& review;
    QByteArray label;
    bool marked;
};
