// The review of a translation against its reference table: the read-only
// reference, which of its entries each label matches, the state and the
// problems of every entry, the labels only the reference has, and the
// labels marked as rightly equal to the reference. It follows the
// document's signals and tells each change on to the views once it has
// taken it in, so views follow the review alone.
#pragma once

#include "mChecks.h"
#include "mFormats.h"
#include "mStates.h"

#include <QObject>
#include <QUndoCommand>
#include <vector>

class TCsfDocument;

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
    bool HasReference() const { return hasReference; }
    const TCSF& Reference() const { return reference; }
    // "korean.csf", or "patch.big:data\english\generals.csf" for an archive's table.
    QString ReferenceName() const { return referenceName; }

    // Per entry of the table, positions 1-based. The reference entry the
    // label matches (0: none); the state (only here without a reference).
    int ReferenceOf(int position) const { return entries[size_t(position - 1)].reference; }
    TState StateOf(int position) const { return entries[size_t(position - 1)].state; }
    const QList<mChecks::TProblem>& ProblemsOf(int position) const {
        return entries[size_t(position - 1)].problems;
    }
    bool IsMarked(int position) const;
    // The reference's entries whose label the table lacks, in reference
    // order; none while the window has no table. The number rises whenever
    // the list changes.
    const QList<int>& Missing() const { return missing; }
    quint64 MissingGeneration() const { return missingGeneration; }
    TStateCounts Counts() const { return counts; }
    int ProblemCount() const { return problemCount; }
    // Every problem, sorted as mChecks::CheckTable sorts them.
    QList<mChecks::TProblem> AllProblems() const;

    // Labels whose text rightly equals the reference's; kept in the sidecar
    // file beside the table.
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

    // Undoable, each one step on the document's stack.
    void MarkTranslated(int position, bool marked);
    // Adds every missing label, with the reference's texts or empty values.
    // False when none is missing.
    bool AddMissing(bool withReferenceTexts);

signals:
    // Each change of the document, then the entries it restated, then the
    // summary; a reference opened or closed, then the summary.
    void Changed(const TReviewChange& change);

private:
    struct TEntryReview {
        int reference = 0;
        TState state = TState::OnlyHere;
        size_t foldedKey = 0; // the name's hash, ASCII letters folded
        size_t nameKey = 0;   // the name's hash as stored
        QList<mChecks::TProblem> problems;
    };

    TCsfDocument& document;
    TCSF reference;
    bool hasReference = false;
    QString referenceName;
    std::vector<int> matchedBy; // reference entry -> table entries it is the match of
    std::vector<TEntryReview> entries;
    QList<int> missing;
    quint64 missingGeneration = 0;
    TStateCounts counts;
    int problemCount = 0;
    TMarks marks;
    QString marksError;
    QString unreadMarksPath;  // a marks file that could not be read, kept
    bool following = false;   // taking in a change the document announced
    QList<int> restatedSoFar; // told once the document's change has been told

    void Rebuild();
    void SetMatch(int position, int referencePosition);
    void MatchAll(const QList<int>& positions);
    void LoadMarks();
    void UseReference(TCSF&& loaded, const QString& name);
    void TableReset();
    void Inserted(const QList<int>& positions);
    void Removed(const QList<int>& positions);
    void ChangedEntry(int position);
    void ChangedEntries(const QList<int>& positions);
    QList<int> TakeInChange(int position);
    void Match(int position);
    void Restate(int position);
    void Recheck(int position);
    QList<int> SameFoldedNames(const QSet<size_t>& keys) const;
    void Touch(QList<int> positions);
    void Announce(const QList<int>& restated = {});
    void TellRestatedAndSummary();
    QList<int> Renumber(int from);
    void RefreshMissing();
    void Recount();
};

// Marks or unmarks one label as rightly equal to the reference.
class TMarkTranslated : public QUndoCommand {
public:
    TMarkTranslated(TReview& review, const QByteArray& label, bool marked);
    void redo() override;
    void undo() override;

private:
    TReview& review;
    QByteArray label;
    bool marked;
};
