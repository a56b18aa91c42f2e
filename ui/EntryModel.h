// The entry list as a view of a document: one line per entry, in the order
// that ignores ASCII letter case (then byte for byte, then table order). It
// holds each line's entry position, never a copy of the names. Lines added
// go to their sorted place; a renamed line stays where it is until the
// table is replaced, as users expect of a list they are working down.
//
// Each line shows its entry's state, and the labels only the reference has
// follow the table's lines, greyed, in the same order. A
// missing label the table gains becomes a table line where it stands.
#pragma once

#include <QAbstractListModel>
#include <vector>

class TCsfDocument;
class TReview;
struct TReviewChange;

class TEntryModel : public QAbstractListModel {
    Q_OBJECT

public:
    // The lines of the review's document, which they follow through the review.
    explicit TEntryModel(const TReview& review, QObject* parent = nullptr);

    // The line's state (a TState) while a reference is open.
    static constexpr int StateRole = Qt::UserRole + 1;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The entry a line shows (1-based; 0 for a missing label's line), and the
    // line of an entry; -1 if none.
    int PositionOf(int row) const { return qMax(positions[size_t(row)], 0); }
    int RowOf(int position) const;
    // The reference entry a missing label's line shows; 0 for the table's lines.
    int MissingOf(int row) const { return qMax(-positions[size_t(row)], 0); }
    int RowOfMissing(int referencePosition) const;

private:
    TCsfDocument& document;
    const TReview& review;
    // line -> entry position; a missing label's line holds minus its reference position
    std::vector<int> positions;
    quint64 missingGeneration = 0;       // of the review's missing labels the lines show
    mutable std::vector<int> rowOfEntry; // entry position - 1 -> line, rebuilt when stale
    mutable bool rowsStale = true;
    std::vector<bool> wanted; // reference entry -> missing, as last looked at

    void Follow(const TReviewChange& change);
    void Rebuild();
    void Inserted(const QList<int>& inserted);
    void Removed(const QList<int>& removed);
    void Changed(int position);
    void Restated(const QList<int>& changed);
    int SortedRow(int line) const;
    bool Before(int line, int other) const;
    QByteArrayView NameOfLine(int line) const;
    void SortLines(std::vector<int>& lines) const;
    bool ConvertMissingLine(int position);
    void SyncMissing();
    void PutMissingLines();
    std::vector<int> MissingChanges();
    void ResetMissing();
    void MergeLines(const std::vector<int>& lines);
};
