// The entry list as a view of a document: one line per entry, in the order
// that ignores ASCII letter case (then byte for byte, then table order). It
// holds each line's entry position, never a copy of the names. Lines added
// go to their sorted place; a renamed line stays where it is until the
// table is replaced, as users expect of a list they are working down.
//
// Each line shows its entry's state, and the labels only the reference has
// follow the table's lines, greyed, in the same order. A
// missing label the table gains becomes a table line where it stands.
//
// The columns: the label, the value, the reference's text and the state;
// for a .str file of several languages, then one column per language with
// its texts (read only), in the file's order.
// The lines can be sorted by any of them (sort()); the table's lines stay
// before the missing labels' lines in every order, and lines whose keys are
// equal keep the order they stood in. Each sort computes every line's key
// once. Lines added later go to their place in the chosen order.
#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "mStates.h"

class TCsfDocument;
class TReview;
struct TReviewChange;

class TEntryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The lines of the review's document, which they follow through the review.
    explicit TEntryModel(const TReview& review, QObject* parent = nullptr);

    // The line's state (a TState) while a reference is open.
    static constexpr int StateRole = Qt::UserRole + 1;

    enum TColumn { LabelColumn, ValueColumn, ReferenceColumn, StateColumn, ColumnCount };
    // Language k of the document's file stands in column FirstLanguageColumn + k.
    static constexpr int FirstLanguageColumn = ColumnCount;
    int LanguageColumns() const { return languageColumns; }
    // The mark a line break of a value shows as on its line.
    static constexpr QChar LineBreakMark = QChar(0x21B5);

    using QAbstractTableModel::index;
    QModelIndex index(int row) const { return index(row, 0); }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Sorts the lines by the column; the current line and the highlight stay
    // on their entries. The label column ascending is the list's first order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int SortColumn() const { return sortColumn; }
    Qt::SortOrder SortOrder() const { return sortOrder; }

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
    int languageColumns = 0;  // the file's languages, as the columns stand
    int sortColumn = LabelColumn;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    void Follow(const TReviewChange& change);
    void FollowLanguages();
    int LanguageOfColumn(int column) const;
    void Rebuild();
    void Inserted(const QList<int>& inserted);
    void Removed(const QList<int>& removed);
    void Changed(int position);
    void Restated(const QList<int>& changed);
    int SortedRow(int line) const;
    bool Before(int line, int other) const;
    QByteArrayView NameOfLine(int line) const;
    void SortLines(std::vector<int>& lines) const;
    std::pair<int, Qt::SortOrder> EffectiveSort() const;
    void SortByName(std::vector<int>& lines, bool ascending) const;
    void SortByText(std::vector<int>& lines, int column, bool ascending) const;
    void SortByState(std::vector<int>& lines, bool ascending) const;
    QString TextOfLine(int line, int column) const;
    TState StateOfLine(int line) const;
    QString ToolTip(int line) const;
    void EmitLineChanged(int row);
    bool ConvertMissingLine(int position);
    void SyncMissing();
    void PutMissingLines();
    std::vector<int> MissingChanges();
    void ResetMissing();
    void MergeLines(const std::vector<int>& lines);
};
