#include "EntryModel.h"

#include "StateIcons.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mReview.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cstring>

namespace {

// A name's byte folded as names compare, as an unsigned number for ordering.
inline uchar Folded(char c) {
    return uchar(mGlobal::FoldedASCII(c));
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

TEntryModel::TEntryModel(const TReview& review, QObject* parent)
    : QAbstractListModel(parent), document(review.Document()), review(review) {
    connect(&review, &TReview::Changed, this, &TEntryModel::Follow);
    Rebuild();
}

void TEntryModel::Follow(const TReviewChange& change) {
    using TKind = TReviewChange::TKind;
    switch (change.kind) {
    case TKind::TableReset:
    case TKind::Reference:
        beginResetModel();
        Rebuild();
        endResetModel();
        break;
    case TKind::Inserted:
        Inserted(change.positions);
        break;
    case TKind::Removed:
        Removed(change.positions);
        break;
    case TKind::EntryChanged:
        Changed(change.positions.first());
        break;
    case TKind::Restated:
        Restated(change.positions);
        break;
    case TKind::EntriesChanged:
        Restated(change.positions);
        SyncMissing();
        break;
    case TKind::Summary:
        break;
    }
}

int TEntryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(positions.size());
}

QVariant TEntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= positions.size())
        return QVariant();
    const int line = positions[size_t(index.row())];
    if (line == 0) // on its way out
        return QVariant();
    if (role == Qt::DisplayRole) {
        const QByteArrayView name = NameOfLine(line);
        return QString::fromLatin1(name.data(), name.size());
    }
    const bool withState = review.HasReference();
    const TState state = line < 0 ? TState::Missing : review.StateOf(line);
    const QList<mChecks::TProblem> none;
    const QList<mChecks::TProblem>& problems = line < 0 ? none : review.ProblemsOf(line);
    switch (role) {
    case Qt::DecorationRole:
        return withState || !problems.isEmpty()
                   ? StateIcons::LineIcon(state, !problems.isEmpty(), withState)
                   : QVariant();
    case Qt::ForegroundRole:
        return line < 0
                   ? QVariant(QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text))
                   : QVariant();
    case Qt::FontRole:
        if (line < 0) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return QVariant();
    case Qt::ToolTipRole:
    case Qt::StatusTipRole:
        return StateIcons::LineHint(state, problems, withState);
    case StateRole:
        return withState ? QVariant(int(state)) : QVariant();
    default:
        return QVariant();
    }
}

QByteArrayView TEntryModel::NameOfLine(int line) const {
    return line > 0 ? document.Table().NameView(line) : review.Reference().NameView(-line);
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

int TEntryModel::RowOfMissing(int referencePosition) const {
    const auto at = std::find(positions.cbegin(), positions.cend(), -referencePosition);
    return referencePosition > 0 && at != positions.cend() ? int(at - positions.cbegin()) : -1;
}

// The table's lines first, then the missing labels' lines, each sorted by name.
bool TEntryModel::Before(int line, int other) const {
    if ((line < 0) != (other < 0))
        return other < 0;
    const int order = CompareNames(NameOfLine(line), NameOfLine(other));
    return order != 0 ? order < 0 : qAbs(line) < qAbs(other);
}

// The reference's missing labels' lines in their order.
void TEntryModel::SortLines(std::vector<int>& lines) const {
    std::sort(lines.begin(), lines.end(), [this](int a, int b) { return Before(a, b); });
}

void TEntryModel::PutMissingLines() {
    missingGeneration = review.MissingGeneration();
    std::vector<int> missing;
    missing.reserve(size_t(review.Missing().size()));
    for (int r : review.Missing())
        missing.push_back(-r);
    SortLines(missing);
    positions.insert(positions.end(), missing.begin(), missing.end());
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
    PutMissingLines();
    rowsStale = true;
}

// The line a new line goes to: after every line that sorts before it or
// with it, as the list stood.
int TEntryModel::SortedRow(int line) const {
    const auto at = std::upper_bound(positions.cbegin(), positions.cend(), line,
                                     [this](int wanted, int each) { return Before(wanted, each); });
    return int(at - positions.cbegin());
}

// Puts each line at its sorted place among the lines as they stand.
void TEntryModel::MergeLines(const std::vector<int>& lines) {
    std::vector<std::pair<int, int>> placed; // line before which it goes, the line
    placed.reserve(lines.size());
    for (int line : lines)
        placed.emplace_back(SortedRow(line), line);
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
    positions.swap(merged);
    rowsStale = true;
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
        if (position > 0)
            position = moved[size_t(position)];
    rowsStale = true;
    if (inserted.size() > ManyLines) {
        std::vector<int> added(inserted.cbegin(), inserted.cend());
        beginResetModel();
        MergeLines(added);
        ResetMissing();
        endResetModel();
        return;
    }
    for (int p : inserted) {
        if (ConvertMissingLine(p))
            continue;
        const int row = SortedRow(p);
        beginInsertRows(QModelIndex(), row, row);
        positions.insert(positions.begin() + row, p);
        endInsertRows();
    }
    SyncMissing();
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
        if (position > 0)
            position = moved[size_t(position)];
    rowsStale = true;
    if (removed.size() > ManyLines) {
        beginResetModel();
        positions.erase(std::remove(positions.begin(), positions.end(), 0), positions.end());
        ResetMissing();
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
    SyncMissing();
}

void TEntryModel::Changed(int position) {
    const int row = RowOf(position);
    if (row >= 0)
        emit dataChanged(index(row), index(row));
    SyncMissing();
}

void TEntryModel::Restated(const QList<int>& changed) {
    if (changed.size() > ManyLines) {
        if (!positions.empty())
            emit dataChanged(index(0), index(int(positions.size()) - 1));
        return;
    }
    for (int p : changed) {
        const int row = RowOf(p);
        if (row >= 0)
            emit dataChanged(index(row), index(row));
    }
}

// The table gained a label its reference has: that label's missing line, if
// shown, now shows the new entry where it stands.
bool TEntryModel::ConvertMissingLine(int position) {
    if (!review.HasReference())
        return false;
    const int row = RowOfMissing(review.ReferenceOf(position));
    if (row < 0)
        return false;
    positions[size_t(row)] = position;
    rowsStale = true;
    emit dataChanged(index(row), index(row));
    return true;
}

// The lines of labels no longer missing go; those of labels missing now come
// to their sorted places. Many changes at once are told as a reset.
void TEntryModel::SyncMissing() {
    if (review.MissingGeneration() == missingGeneration)
        return;
    const std::vector<int> added = MissingChanges();
    qsizetype gone = 0;
    for (int line : positions)
        gone += line < 0 && !wanted[size_t(-line)] ? 1 : 0;
    if (gone + qsizetype(added.size()) > ManyLines) {
        beginResetModel();
        ResetMissing();
        endResetModel();
        return;
    }
    for (int row = int(positions.size()) - 1; row >= 0; --row) {
        const int line = positions[size_t(row)];
        if (line >= 0 || wanted[size_t(-line)])
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        positions.erase(positions.begin() + row);
        endRemoveRows();
    }
    for (int line : added) {
        const int row = SortedRow(line);
        beginInsertRows(QModelIndex(), row, row);
        positions.insert(positions.begin() + row, line);
        endInsertRows();
    }
    rowsStale = true;
}

// Notes which reference entries are missing now, in wanted; the lines to add.
std::vector<int> TEntryModel::MissingChanges() {
    missingGeneration = review.MissingGeneration();
    wanted.assign(size_t(review.Reference().LabelCount()) + 1, false);
    for (int r : review.Missing())
        wanted[size_t(r)] = true;
    std::vector<bool> shown(wanted.size(), false);
    for (int line : positions)
        if (line < 0)
            shown[size_t(-line)] = true;
    std::vector<int> added;
    for (int r : review.Missing())
        if (!shown[size_t(r)])
            added.push_back(-r);
    SortLines(added);
    return added;
}

// Within a reset: the missing lines as the review has them, a table line
// that took a missing line's place staying there.
void TEntryModel::ResetMissing() {
    if (review.MissingGeneration() == missingGeneration)
        return;
    const std::vector<int> added = MissingChanges();
    positions.erase(std::remove_if(positions.begin(), positions.end(),
                                   [this](int line) { return line < 0 && !wanted[size_t(-line)]; }),
                    positions.end());
    MergeLines(added);
    rowsStale = true;
}
