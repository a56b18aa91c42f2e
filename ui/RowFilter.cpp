/*
 * A flat proxy that shows the source's top-level rows that Accepts passes, in source order. When
 * AcceptsEvery holds it keeps no map and passes rows straight through. Otherwise rows holds the
 * ascending source rows shown, so proxy row i is rows[i] and source-to-proxy is a binary search.
 * Insertions and removals shift the map and report only the rows shown. Layout changes and
 * Refilter retest every row and move the persistent indexes by their source rows, and column
 * changes become resets.
 */
#include "RowFilter.h"

#include <algorithm>

TRowFilter::TRowFilter(QObject* parent) : QAbstractProxyModel(parent) {}

void TRowFilter::setSourceModel(QAbstractItemModel* source) {
    // The whole switch sits in one reset, so views never see the old map with the new source.
    beginResetModel();
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // Before the base class's own: it tells of header changes when the
    // source loses its last row, and the rows shown must be known by then.
    if (source) {
        using M = QAbstractItemModel;
        connect(source, &M::dataChanged, this, &TRowFilter::SourceDataChanged);
        connect(source, &M::headerDataChanged, this, &TRowFilter::SourceHeaderDataChanged);
        connect(source, &M::rowsAboutToBeInserted, this, &TRowFilter::SourceRowsAboutToBeInserted);
        connect(source, &M::rowsInserted, this, &TRowFilter::SourceRowsInserted);
        connect(source, &M::rowsAboutToBeRemoved, this, &TRowFilter::SourceRowsAboutToBeRemoved);
        connect(source, &M::rowsRemoved, this, &TRowFilter::SourceRowsRemoved);
        connect(source, &M::layoutAboutToBeChanged, this,
                &TRowFilter::SourceLayoutAboutToBeChanged);
        connect(source, &M::layoutChanged, this, &TRowFilter::SourceLayoutChanged);
        connect(source, &M::rowsAboutToBeMoved, this, &TRowFilter::SourceLayoutAboutToBeChanged);
        connect(source, &M::rowsMoved, this, &TRowFilter::SourceLayoutChanged);
        connect(source, &M::modelAboutToBeReset, this, &TRowFilter::SourceAboutToBeReset);
        connect(source, &M::modelReset, this, &TRowFilter::SourceReset);
        // Columns come and go only with a reset of this model.
        for (auto before : {&M::columnsAboutToBeInserted, &M::columnsAboutToBeRemoved})
            connect(source, before, this, &TRowFilter::SourceAboutToBeReset);
        for (auto after : {&M::columnsInserted, &M::columnsRemoved})
            connect(source, after, this, &TRowFilter::SourceReset);
        connect(source, &M::columnsAboutToBeMoved, this, &TRowFilter::SourceAboutToBeReset);
        connect(source, &M::columnsMoved, this, &TRowFilter::SourceReset);
    }
    QAbstractProxyModel::setSourceModel(source);
    // Retest runs after the base class stores the source, so sourceModel() is the new one.
    Retest();
    endResetModel();
}

QModelIndex TRowFilter::index(int row, int column, const QModelIndex& parent) const {
    // Rows are flat, so no internal pointer is needed.
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex TRowFilter::parent(const QModelIndex&) const {
    return QModelIndex();
}

QModelIndex TRowFilter::sibling(int row, int column, const QModelIndex&) const {
    return index(row, column);
}

int TRowFilter::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !sourceModel())
        return 0;
    // Unmapped, the rows are the source's own.
    return mapped ? int(rows.size()) : sourceModel()->rowCount();
}

int TRowFilter::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool TRowFilter::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && rowCount() > 0 && columnCount() > 0;
}

QModelIndex TRowFilter::mapToSource(const QModelIndex& proxy) const {
    if (!proxy.isValid() || proxy.model() != this)
        return QModelIndex();
    return sourceModel()->index(SourceRow(proxy.row()), proxy.column());
}

QModelIndex TRowFilter::mapFromSource(const QModelIndex& source) const {
    if (!source.isValid() || source.parent().isValid())
        return QModelIndex();
    const int row = RowOfSource(source.row());
    return row < 0 ? QModelIndex() : createIndex(row, source.column());
}

int TRowFilter::RowOfSource(int sourceRow) const {
    if (!mapped)
        return sourceRow >= 0 && sourceModel() && sourceRow < sourceModel()->rowCount() ? sourceRow
                                                                                        : -1;
    // For example, with rows {2,5,9}, source row 5 gives 1 and source row 6 gives -1 (hidden).
    const auto at = std::lower_bound(rows.cbegin(), rows.cend(), sourceRow);
    return at != rows.cend() && *at == sourceRow ? int(at - rows.cbegin()) : -1;
}

// Every source row tested: the map, or none when every row passes.
void TRowFilter::Retest() {
    // Swapping with an empty vector frees the memory, which clear would keep.
    std::vector<int>().swap(rows);
    mapped = sourceModel() && !AcceptsEvery();
    if (!mapped)
        return;
    const int count = sourceModel()->rowCount();
    for (int r = 0; r < count; ++r)
        if (Accepts(r))
            rows.push_back(r);
    rows.shrink_to_fit();
}

// Retests every row as a layout change, so views keep their selection and current row for rows
// that still pass.
void TRowFilter::Refilter() {
    SourceLayoutAboutToBeChanged();
    SourceLayoutChanged();
}

// The rows shown, from up to before to, of the source rows first to last.
void TRowFilter::RangeShown(int first, int last, int& from, int& to) const {
    if (!mapped) {
        from = first;
        to = last + 1;
        return;
    }
    // For example, with rows {2,5,9}, first 3 and last 9 give from 1 and to 3, which are shown
    // rows 1 and 2.
    from = int(std::lower_bound(rows.cbegin(), rows.cend(), first) - rows.cbegin());
    to = int(std::upper_bound(rows.cbegin(), rows.cend(), last) - rows.cbegin());
}

void TRowFilter::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                   const QList<int>& roles) {
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    int from, to;
    RangeShown(topLeft.row(), bottomRight.row(), from, to);
    if (from < to)
        emit dataChanged(index(from, topLeft.column()), index(to - 1, bottomRight.column()), roles);
}

void TRowFilter::SourceHeaderDataChanged(Qt::Orientation orientation, int first, int last) {
    if (orientation == Qt::Horizontal) {
        // Columns are never filtered, so horizontal sections map one to one.
        emit headerDataChanged(orientation, first, last);
        return;
    }
    int from, to;
    RangeShown(first, last, from, to);
    if (from < to)
        emit headerDataChanged(orientation, from, to - 1);
}

void TRowFilter::SourceRowsAboutToBeInserted(const QModelIndex& parent, int first, int last) {
    // Mapped, where the new rows go is known only after they exist and are tested, so
    // beginInsertRows waits for SourceRowsInserted.
    if (!parent.isValid() && !mapped)
        beginInsertRows(QModelIndex(), first, last);
}

// Unmapped, every new row is shown; mapped, those that pass, which stand
// together among the rows shown.
void TRowFilter::SourceRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    if (!mapped) {
        endInsertRows();
        return;
    }
    const int count = last - first + 1;
    // For example, with rows {2,5,9}, two rows inserted at 5 shift the map to {2,7,11}. If only
    // the new row 6 passes, it goes in at index 1, giving {2,6,7,11}. The new rows always fall
    // between the shown rows before first and those after.
    const auto at = std::lower_bound(rows.begin(), rows.end(), first);
    for (auto later = at; later != rows.end(); ++later)
        *later += count;
    std::vector<int> passing;
    for (int r = first; r <= last; ++r)
        if (Accepts(r))
            passing.push_back(r);
    // If none of the new rows passes, views see no change; only the numbers in the map shift.
    if (passing.empty())
        return;
    const int row = int(at - rows.begin());
    beginInsertRows(QModelIndex(), row, row + int(passing.size()) - 1);
    rows.insert(rows.begin() + row, passing.cbegin(), passing.cend());
    endInsertRows();
}

void TRowFilter::SourceRowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    int from, to;
    RangeShown(first, last, from, to);
    // The span is kept for SourceRowsRemoved, which erases exactly the span whose removal was
    // begun.
    removedFrom = from;
    removedTo = to;
    if (from < to)
        beginRemoveRows(QModelIndex(), from, to - 1);
}

void TRowFilter::SourceRowsRemoved(const QModelIndex& parent, int first, int last) {
    if (parent.isValid())
        return;
    if (mapped) {
        // For example, with rows {2,5,9}, removing source rows 4 to 6 erases 5 and then shifts 9
        // down by 3, giving {2,6}.
        rows.erase(rows.begin() + removedFrom, rows.begin() + removedTo);
        const int count = last - first + 1;
        for (auto later = rows.begin() + removedFrom; later != rows.end(); ++later)
            *later -= count;
    }
    const bool began = removedFrom < removedTo;
    // -1 marks that no removal is under way.
    removedFrom = removedTo = -1;
    if (began)
        endRemoveRows();
}

// The persistent indexes follow their source rows; those whose rows no
// longer pass become invalid.
void TRowFilter::SourceLayoutAboutToBeChanged() {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is remembered by its source place, held as a persistent source index,
    // so the source's own reordering carries it along.
    persistentBefore = persistentIndexList();
    sourceOfPersistent.clear();
    sourceOfPersistent.reserve(persistentBefore.size());
    for (const QModelIndex& each : persistentBefore)
        sourceOfPersistent.append(QPersistentModelIndex(mapToSource(each)));
}

void TRowFilter::SourceLayoutChanged() {
    // The map is rebuilt before mapping back, so a row that no longer passes maps to an invalid
    // index.
    Retest();
    QModelIndexList after;
    after.reserve(persistentBefore.size());
    for (const QPersistentModelIndex& source : sourceOfPersistent)
        after.append(mapFromSource(source));
    changePersistentIndexList(persistentBefore, after);
    persistentBefore.clear();
    sourceOfPersistent.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TRowFilter::SourceAboutToBeReset() {
    // Any source reset, column change included, resets this model, and the map is rebuilt once the
    // source is done.
    beginResetModel();
}

void TRowFilter::SourceReset() {
    Retest();
    endResetModel();
}
