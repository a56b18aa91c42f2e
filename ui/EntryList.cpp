/*
 * Keeps entry names sorted in an order that folds ASCII letter case, and shows them as a
 * one-column list model of Latin-1 text. Fill stably sorts a whole batch and resets the model. Add
 * inserts one name at its sorted row, Replace changes a name where it stands, and Remove drops
 * rows with one signal or one reset.
 */
#include "EntryList.h"

#include <algorithm>

static inline uchar Folded(char c) {
    return uchar((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c);
}

// Folded bytes decide first; on a folded tie the shorter name wins ("ab" before "ABC"); only names
// folding equal compare raw bytes, so "Abc" sorts before "abc".
bool TEntryList::LessThan(const QByteArray& a, const QByteArray& b) {
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (Folded(a[i]) != Folded(b[i]))
            return Folded(a[i]) < Folded(b[i]);
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

int TEntryList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

QVariant TEntryList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= Count())
        return QVariant();
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(lines[index.row()]);
    return QVariant();
}

int TEntryList::IndexOf(const QByteArray& name) const {
    return int(lines.indexOf(name));
}

void TEntryList::Fill(QList<QByteArray> names) {
    std::stable_sort(names.begin(), names.end(), LessThan);
    beginResetModel();
    lines = std::move(names);
    endResetModel();
}

int TEntryList::Add(const QByteArray& name) {
    // upper_bound puts a new name after any byte-equal duplicate already listed.
    const int row =
        int(std::upper_bound(lines.cbegin(), lines.cend(), name, LessThan) - lines.cbegin());
    beginInsertRows(QModelIndex(), row, row);
    lines.insert(row, name);
    endInsertRows();
    return row;
}

void TEntryList::Replace(int row, const QByteArray& name) {
    lines[row] = name;
    emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}

void TEntryList::Remove(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    // Duplicates are dropped so the reserve below and the single cursor count each row once.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.size() == 1) {
        beginRemoveRows(QModelIndex(), rows[0], rows[0]);
        lines.removeAt(rows[0]);
        endRemoveRows();
        return;
    }
    // Many rows at once: one pass and one reset rather than a signal per row.
    QList<QByteArray> kept;
    kept.reserve(lines.size() - rows.size());
    qsizetype next = 0;
    // The rows are sorted, so next advances in step with row. An empty list still resets the
    // model, with the lines unchanged.
    for (int row = 0; row < Count(); ++row) {
        if (next < rows.size() && rows[next] == row)
            ++next;
        else
            kept.append(lines[row]);
    }
    beginResetModel();
    lines = std::move(kept);
    endResetModel();
}

void TEntryList::Clear() {
    beginResetModel();
    lines.clear();
    endResetModel();
}
