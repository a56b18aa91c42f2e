// The rows of a flat source model that a test accepts, in the source's
// order, for a view to show. While every row is shown it keeps no map at
// all, so a list of a million lines costs nothing more; a filter keeps the
// source rows it shows (four bytes a row shown), looked up by halving.
//
// The rows shown change as a QSortFilterProxyModel's without dynamic
// filtering do: a changed row keeps its place even when it no longer passes
// the test; rows the source adds are tested; a sort or a reset of the source
// and Refilter() test every row again.
#pragma once

#include <QAbstractProxyModel>
#include <vector>

class TRowFilter : public QAbstractProxyModel {
    Q_OBJECT

public:
    explicit TRowFilter(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;
    QModelIndex index(int row, int column,
                      const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& at) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxy) const override;
    QModelIndex mapFromSource(const QModelIndex& source) const override;

    // The source row a row shows, and the row that shows a source row (-1: hidden).
    int SourceRow(int row) const { return mapped ? rows[size_t(row)] : row; }
    int RowOfSource(int sourceRow) const;

protected:
    // True when every row passes, untested: no map is kept.
    virtual bool AcceptsEvery() const = 0;
    virtual bool Accepts(int sourceRow) const = 0;
    // Tests every row again, as one layout change.
    void Refilter();

private:
    bool mapped = false;
    std::vector<int> rows; // shown -> source row, ascending; while mapped
    int removedFrom = -1;  // the rows shown that the source is removing
    int removedTo = -1;
    QList<QPersistentModelIndex> sourceOfPersistent; // across a layout change
    QModelIndexList persistentBefore;

    void Retest();
    void RangeShown(int first, int last, int& from, int& to) const;
    void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void SourceHeaderDataChanged(Qt::Orientation orientation, int first, int last);
    void SourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void SourceRowsInserted(const QModelIndex& parent, int first, int last);
    void SourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void SourceRowsRemoved(const QModelIndex& parent, int first, int last);
    void SourceLayoutAboutToBeChanged();
    void SourceLayoutChanged();
    void SourceAboutToBeReset();
    void SourceReset();
};
