#include "EntryModel.h"

#include "mDocument.h"

#include <algorithm>
#include <cstring>

namespace {

inline uchar Folded(char c) {
    return uchar((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c);
}

// ASCII letters folded, then byte for byte; 0 when the names are equal.
int CompareNames(QByteArrayView a, QByteArrayView b) {
    const qsizetype common = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (Folded(a[i]) != Folded(b[i]))
            return Folded(a[i]) < Folded(b[i]) ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// The first eight folded bytes, so that most comparisons of a sort end at
// one integer comparison. Names hold no zero bytes.
quint64 SortPrefix(QByteArrayView name) {
    quint64 prefix = 0;
    for (qsizetype i = 0; i < 8; ++i)
        prefix = (prefix << 8) | (i < name.size() ? Folded(name[i]) : 0);
    return prefix;
}

} // namespace

TEntryModel::TEntryModel(TCsfDocument& document, QObject* parent)
    : QAbstractListModel(parent), document(document) {
    connect(&document, &TCsfDocument::TableReset, this, [this] {
        beginResetModel();
        Rebuild();
        endResetModel();
    });
    connect(&document, &TCsfDocument::EntriesInserted, this, &TEntryModel::Inserted);
    connect(&document, &TCsfDocument::EntriesRemoved, this, &TEntryModel::Removed);
    connect(&document, &TCsfDocument::EntryChanged, this, &TEntryModel::Changed);
    Rebuild();
}

int TEntryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(positions.size());
}

QVariant TEntryModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= positions.size())
        return QVariant();
    const int position = positions[size_t(index.row())];
    if (position < 1) // on its way out
        return QVariant();
    const QByteArrayView name = document.Table().NameView(position);
    return QString::fromLatin1(name.data(), name.size());
}

int TEntryModel::RowOf(int position) const {
    if (rowsStale) {
        rowOfEntry.assign(size_t(document.Table().LabelCount()), -1);
        for (size_t row = 0; row < positions.size(); ++row) {
            if (positions[row] >= 1)
                rowOfEntry[size_t(positions[row] - 1)] = int(row);
        }
        rowsStale = false;
    }
    return position >= 1 && size_t(position) <= rowOfEntry.size() ? rowOfEntry[size_t(position - 1)]
                                                                  : -1;
}

bool TEntryModel::Before(int position, int other) const {
    const int order =
        CompareNames(document.Table().NameView(position), document.Table().NameView(other));
    return order != 0 ? order < 0 : position < other;
}

// Sorted once, each name's key computed once: all names folded into one
// buffer, compared with memcmp; only names equal when folded are compared
// again as they are.
void TEntryModel::Rebuild() {
    const TCSF& table = document.Table();
    struct Key {
        quint64 prefix;
        quint32 at; // where the folded name starts in foldedNames
        quint32 size;
        int position;
    };
    std::vector<Key> keys(size_t(table.LabelCount()));
    qsizetype total = 0;
    for (int p = 1; p <= table.LabelCount(); ++p)
        total += table.NameView(p).size();
    std::vector<char> foldedNames(static_cast<size_t>(total));
    size_t at = 0;
    for (int p = 1; p <= table.LabelCount(); ++p) {
        const QByteArrayView name = table.NameView(p);
        for (char c : name)
            foldedNames[at++] = char(Folded(c));
        keys[size_t(p - 1)] =
            Key{SortPrefix(name), quint32(at - size_t(name.size())), quint32(name.size()), p};
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const int order =
            memcmp(foldedNames.data() + a.at, foldedNames.data() + b.at, qMin(a.size, b.size));
        if (order != 0)
            return order < 0;
        if (a.size != b.size)
            return a.size < b.size;
        const int exact = table.NameView(a.position).compare(table.NameView(b.position));
        return exact != 0 ? exact < 0 : a.position < b.position;
    });
    positions.resize(keys.size());
    for (size_t row = 0; row < keys.size(); ++row)
        positions[row] = keys[row].position;
    rowsStale = true;
}

// The line a new entry goes to: after every line that sorts before it or
// with it, as the list stood.
int TEntryModel::SortedRow(int position) const {
    const auto at = std::upper_bound(positions.cbegin(), positions.cend(), position,
                                     [this](int wanted, int line) { return Before(wanted, line); });
    return int(at - positions.cbegin());
}

// Many lines at once are told as a reset: line by line, each would move
// all the lines after it.
constexpr qsizetype ManyLines = 64;

// The table already holds the new entries: the lines move to the entries'
// new positions first, so that every line shows its entry while new lines
// come in.
void TEntryModel::Inserted(const QList<int>& inserted) {
    const size_t count = size_t(document.Table().LabelCount());
    std::vector<bool> isNew(count + 1, false);
    for (int p : inserted)
        isNew[size_t(p)] = true;
    std::vector<int> moved(count - size_t(inserted.size()) + 1, 0); // old position -> new
    for (size_t p = 1, old = 1; p <= count; ++p) {
        if (!isNew[p])
            moved[old++] = int(p);
    }
    for (int& position : positions)
        position = moved[size_t(position)];
    rowsStale = true;
    if (inserted.size() > ManyLines) {
        // Each new line at its sorted place among the lines as they stand.
        std::vector<std::pair<int, int>> placed; // line before which it goes, entry
        for (int p : inserted)
            placed.emplace_back(SortedRow(p), p);
        std::stable_sort(placed.begin(), placed.end(), [this](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : Before(a.second, b.second);
        });
        std::vector<int> merged;
        merged.reserve(positions.size() + placed.size());
        size_t next = 0;
        for (size_t row = 0; row <= positions.size(); ++row) {
            for (; next < placed.size() && size_t(placed[next].first) == row; ++next)
                merged.push_back(placed[next].second);
            if (row < positions.size())
                merged.push_back(positions[row]);
        }
        beginResetModel();
        positions.swap(merged);
        endResetModel();
        return;
    }
    for (int p : inserted) {
        const int row = SortedRow(p);
        beginInsertRows(QModelIndex(), row, row);
        positions.insert(positions.begin() + row, p);
        endInsertRows();
    }
}

// The table no longer holds the entries: their lines are marked, the others
// move to their entries' new positions, then the marked lines go.
void TEntryModel::Removed(const QList<int>& removed) {
    std::vector<int> moved(size_t(document.Table().LabelCount() + removed.size()) + 1, 0);
    for (int p : removed)
        moved[size_t(p)] = -1;
    for (size_t p = 1, now = 1; p < moved.size(); ++p)
        moved[p] = moved[p] < 0 ? 0 : int(now++);
    for (int& position : positions)
        position = moved[size_t(position)];
    rowsStale = true;
    if (removed.size() > ManyLines) {
        beginResetModel();
        positions.erase(std::remove(positions.begin(), positions.end(), 0), positions.end());
        endResetModel();
        return;
    }
    for (int row = int(positions.size()) - 1; row >= 0; --row) {
        if (positions[size_t(row)] != 0)
            continue;
        int first = row;
        while (first > 0 && positions[size_t(first - 1)] == 0)
            --first;
        beginRemoveRows(QModelIndex(), first, row);
        positions.erase(positions.begin() + first, positions.begin() + row + 1);
        endRemoveRows();
        row = first;
    }
}

void TEntryModel::Changed(int position) {
    const int row = RowOf(position);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {Qt::DisplayRole});
}
