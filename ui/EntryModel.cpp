#include "EntryModel.h"

#include "KeySort.h"
#include "StateIcons.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mReview.h"
#include "mSTRFile.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cstring>
#include <memory>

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

// Each UTF-16 unit folded as Unicode's simple case folding does (a surrogate
// as it is), looked up in one table made once.
const std::vector<char16_t>& FoldedUnits() {
    static const std::vector<char16_t> units = [] {
        std::vector<char16_t> made(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            const char32_t folded = QChar::toCaseFolded(c);
            made[c] = QChar::isSurrogate(c) || folded > 0xFFFF ? char16_t(c) : char16_t(folded);
        }
        return made;
    }();
    return units;
}

// A text's UTF-16 units with letter case folded, as values sort.
void AppendFolded(const QString& text, std::vector<char16_t>& into) {
    const char16_t* fold = FoldedUnits().data();
    const size_t at = into.size();
    into.resize(at + size_t(text.size()));
    const auto* units = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < text.size(); ++i)
        into[at + size_t(i)] = fold[units[i]];
}

// Folded texts one after the other in blocks that never move, so that a
// text can be pointed at as soon as it is in; the blocks are left unset
// until written.
class TFoldedTexts {
public:
    const char16_t* Add(const QString& text) {
        const size_t n = size_t(text.size());
        if (n == 0)
            return nullptr; // never read
        if (used + n > size) {
            size = qMax(BlockUnits, n);
            blocks.emplace_back(new char16_t[size]); // not zeroed: written before read
            used = 0;
        }
        char16_t* into = blocks.back().get() + used;
        const char16_t* fold = FoldedUnits().data();
        const auto* units = reinterpret_cast<const char16_t*>(text.constData());
        for (size_t i = 0; i < n; ++i)
            into[i] = fold[units[i]];
        used += n;
        return into;
    }

private:
    static constexpr size_t BlockUnits = size_t(1) << 20;
    std::vector<std::unique_ptr<char16_t[]>> blocks;
    size_t used = 0, size = 0;
};

// Folded texts compared unit by unit; -1, 0 or 1.
int CompareFolded(const char16_t* a, size_t aSize, const char16_t* b, size_t bSize) {
    const size_t common = qMin(aSize, bSize);
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return aSize == bSize ? 0 : (aSize < bSize ? -1 : 1);
}

// Values and reference texts are shown on one line, each line break as a
// mark; a line never shows more than a window's width of it.
constexpr qsizetype ShownCharacters = 1000;

QString OneLine(QString text) {
    if (text.size() > ShownCharacters)
        text.truncate(ShownCharacters);
    text.replace(u'\n', TEntryModel::LineBreakMark);
    return text;
}

// A text of the tooltip: escaped, its line breaks and blanks kept.
QString TipText(const QString& text) {
    QString escaped = text.toHtmlEscaped();
    escaped.replace(u'\n', QStringLiteral("<br>"));
    return QStringLiteral("<span style=\"white-space:pre-wrap\">%1</span>").arg(escaped);
}

} // namespace

TEntryModel::TEntryModel(const TReview& review, QObject* parent)
    : QAbstractTableModel(parent), document(review.Document()), review(review) {
    connect(&review, &TReview::Changed, this, &TEntryModel::Follow);
    // A table written in another format lets its file's languages go.
    connect(&document, &TCsfDocument::LanguageShown, this, &TEntryModel::FollowLanguages);
    Rebuild();
}

void TEntryModel::FollowLanguages() {
    if (int(document.Languages().size()) == languageColumns)
        return;
    beginResetModel();
    Rebuild();
    endResetModel();
}

// The language a column shows, or -1 for the other columns.
int TEntryModel::LanguageOfColumn(int column) const {
    const int k = column - FirstLanguageColumn;
    return k >= 0 && k < languageColumns && k < int(document.Languages().size()) ? k : -1;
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

int TEntryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount + languageColumns;
}

QVariant TEntryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::InitialSortOrderRole)
        return int(Qt::AscendingOrder); // a column clicked first sorts from A
    const int k = LanguageOfColumn(section);
    if (orientation == Qt::Horizontal && k >= 0 && role == Qt::ToolTipRole)
        return mSTRFile::LanguageName(document.Languages()[k]);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (k >= 0)
        return QString::fromLatin1(document.Languages()[k]);
    switch (section) {
    case LabelColumn:
        return QStringLiteral("Label");
    case ValueColumn:
        return QStringLiteral("Value");
    case ReferenceColumn:
        return QStringLiteral("Reference");
    case StateColumn:
        return QStringLiteral("State");
    default:
        return QVariant();
    }
}

// The line's texts for a column: its value, or the text of its reference
// entry (a missing label's own text).
QString TEntryModel::TextOfLine(int line, int column) const {
    if (column == ValueColumn)
        return line > 0 ? document.Table().Value(line) : QString();
    if (const int k = LanguageOfColumn(column); k >= 0)
        return line > 0 ? document.LanguageTable(k).Value(line) : QString();
    if (column >= FirstLanguageColumn)
        return QString();
    const int r = line > 0 ? (review.HasReference() ? review.ReferenceOf(line) : 0) : -line;
    return r > 0 ? review.Reference().Value(r) : QString();
}

TState TEntryModel::StateOfLine(int line) const {
    return line < 0 ? TState::Missing : review.StateOf(line);
}

// The state and problems, then the line's whole texts.
QString TEntryModel::ToolTip(int line) const {
    const QList<mChecks::TProblem> none;
    const QString hint = StateIcons::LineHint(
        StateOfLine(line), line < 0 ? none : review.ProblemsOf(line), review.HasReference());
    QStringList parts;
    if (!hint.isEmpty())
        parts.append(hint.toHtmlEscaped());
    const QByteArrayView name = NameOfLine(line);
    parts.append(QStringLiteral("<b>Label:</b> ") +
                 TipText(QString::fromLatin1(name.data(), name.size())));
    if (line > 0)
        parts.append(QStringLiteral("<b>Value:</b> ") + TipText(TextOfLine(line, ValueColumn)));
    if (review.HasReference() && (line < 0 || review.ReferenceOf(line) > 0))
        parts.append(QStringLiteral("<b>Reference:</b> ") +
                     TipText(TextOfLine(line, ReferenceColumn)));
    return parts.join(QStringLiteral("<br>"));
}

QVariant TEntryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= positions.size())
        return QVariant();
    const int line = positions[size_t(index.row())];
    if (line == 0) // on its way out
        return QVariant();
    const int column = index.column();
    const bool withState = review.HasReference();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case LabelColumn: {
            const QByteArrayView name = NameOfLine(line);
            return QString::fromLatin1(name.data(), name.size());
        }
        case StateColumn:
            return withState ? mStates::StateName(StateOfLine(line)) : QString();
        default:
            return OneLine(TextOfLine(line, column));
        }
    }
    const TState state = line < 0 ? TState::Missing : review.StateOf(line);
    const QList<mChecks::TProblem> none;
    const QList<mChecks::TProblem>& problems = line < 0 ? none : review.ProblemsOf(line);
    switch (role) {
    case Qt::DecorationRole: {
        const bool faulty = column == LabelColumn && mChecks::AnyFault(problems);
        return column == LabelColumn && (withState || faulty)
                   ? StateIcons::LineIcon(state, faulty, withState)
                   : QVariant();
    }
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
        return ToolTip(line);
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

// The table's lines first, then the missing labels' lines, each in the
// chosen order; false for lines whose keys are equal.
bool TEntryModel::Before(int line, int other) const {
    if ((line < 0) != (other < 0))
        return other < 0;
    const auto [column, sorting] = EffectiveSort();
    const bool ascending = sorting == Qt::AscendingOrder;
    int order = 0;
    if (column == LabelColumn) {
        order = CompareNames(NameOfLine(line), NameOfLine(other));
        if (order == 0)
            order = qAbs(line) < qAbs(other) ? -1 : (qAbs(line) > qAbs(other) ? 1 : 0);
    } else if (column == StateColumn) {
        order = int(StateOfLine(line)) - int(StateOfLine(other));
    } else {
        std::vector<char16_t> a, b;
        AppendFolded(TextOfLine(line, column), a);
        AppendFolded(TextOfLine(other, column), b);
        order = CompareFolded(a.data(), a.size(), b.data(), b.size());
    }
    return ascending ? order < 0 : order > 0;
}

// The reference's text and the state need a reference: without one, the
// lines stand in the first order, the choice kept for the next reference.
std::pair<int, Qt::SortOrder> TEntryModel::EffectiveSort() const {
    if ((sortColumn == ReferenceColumn || sortColumn == StateColumn) && !review.HasReference())
        return {LabelColumn, Qt::AscendingOrder};
    if (sortColumn >= FirstLanguageColumn && LanguageOfColumn(sortColumn) < 0)
        return {LabelColumn, Qt::AscendingOrder};
    return {sortColumn, sortOrder};
}

// Sorts the lines in the chosen order: the table's lines first, each
// group by its keys, equal keys in the order the lines stood.
void TEntryModel::SortLines(std::vector<int>& lines) const {
    const auto [column, order] = EffectiveSort();
    const bool ascending = order == Qt::AscendingOrder;
    const auto missing =
        std::stable_partition(lines.begin(), lines.end(), [](int line) { return line > 0; });
    for (auto [first, last] :
         {std::pair(lines.begin(), missing), std::pair(missing, lines.end())}) {
        std::vector<int> group(first, last);
        if (column == LabelColumn)
            SortByName(group, ascending);
        else if (column == StateColumn)
            SortByState(group, ascending);
        else
            SortByText(group, column, ascending);
        std::copy(group.begin(), group.end(), first);
    }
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

// Each name's key computed once, on several threads: the names folded
// into buffers, sorted by their folded bytes (KeySort); only names equal
// when folded are compared again as they are. The lines are all of the
// table or all missing labels.
void TEntryModel::SortByName(std::vector<int>& lines, bool ascending) const {
    using TSorter = KeySort::TSorter<uchar, 2>;
    std::vector<TSorter::Item> items(lines.size());
    const unsigned slices = KeySort::ThreadsFor(lines.size());
    std::vector<std::vector<uchar>> folded(slices);
    KeySort::RunSlices(slices, [&](unsigned s) {
        const size_t from = lines.size() * s / slices, to = lines.size() * (s + 1) / slices;
        size_t total = 0;
        for (size_t i = from; i < to; ++i)
            total += size_t(NameOfLine(lines[i]).size());
        std::vector<uchar>& buffer = folded[s];
        buffer.resize(total);
        size_t at = 0;
        for (size_t i = from; i < to; ++i) {
            const QByteArrayView name = NameOfLine(lines[i]);
            TSorter::Item& item = items[i];
            item.units = buffer.data() + at;
            item.size = quint32(name.size());
            item.rank = quint32(i);
            for (char c : name)
                buffer[at++] = Folded(c);
            TSorter::Load(item, 0);
        }
    });
    TSorter::Sort(items, true, [&](TSorter::Item* first, TSorter::Item* last) {
        std::sort(first, last, [&](const TSorter::Item& a, const TSorter::Item& b) {
            const int x = lines[a.rank], y = lines[b.rank];
            const int exact = NameOfLine(x).compare(NameOfLine(y));
            return exact != 0 ? exact < 0 : qAbs(x) < qAbs(y);
        });
    });
    // Every key differs, so the other way round is the reverse.
    if (!ascending)
        std::reverse(items.begin(), items.end());
    const std::vector<int> stood = lines;
    for (size_t i = 0; i < items.size(); ++i)
        lines[i] = stood[items[i].rank];
}

// By value or reference text, letter case folded (Unicode's simple
// folding), unit by unit: every text folded once, on several threads, then
// sorted sixteen units at a step (KeySort); equal texts keep the order they
// stood in.
void TEntryModel::SortByText(std::vector<int>& lines, int column, bool ascending) const {
    using TSorter = KeySort::TSorter<char16_t, 4>;
    const TCSF& table = document.Table();
    const TCSF& reference = review.Reference();
    // The table whose texts the column shows; none: the reference's.
    const int k = LanguageOfColumn(column);
    const TCSF* texts = k >= 0                  ? &document.LanguageTable(k)
                        : column == ValueColumn ? &table
                                                : nullptr;
    std::vector<TSorter::Item> items(lines.size());
    // In table order, where the texts lie one after the other in memory.
    int highest = 0;
    for (int line : lines)
        highest = qMax(highest, qAbs(line));
    std::vector<int> slotOf(size_t(highest) + 1, -1);
    for (size_t i = 0; i < lines.size(); ++i)
        slotOf[size_t(qAbs(lines[i]))] = int(i);
    std::vector<size_t> order;
    order.reserve(lines.size());
    for (int slot : slotOf)
        if (slot >= 0)
            order.push_back(size_t(slot));
    const unsigned slices = KeySort::ThreadsFor(lines.size());
    std::vector<TFoldedTexts> folded(slices);
    KeySort::RunSlices(slices, [&](unsigned s) {
        const size_t from = order.size() * s / slices, to = order.size() * (s + 1) / slices;
        QString text; // one buffer for every text looked at
        for (size_t n = from; n < to; ++n) {
            const size_t i = order[n];
            const int line = lines[i];
            text.clear();
            if (texts) {
                if (line > 0)
                    texts->ValueInto(line, text);
            } else {
                const int r =
                    line > 0 ? (review.HasReference() ? review.ReferenceOf(line) : 0) : -line;
                if (r > 0)
                    reference.ValueInto(r, text);
            }
            TSorter::Item& item = items[i];
            item.units = folded[s].Add(text);
            item.size = quint32(text.size());
            item.rank = quint32(i);
            TSorter::Load(item, 0);
        }
    });
    TSorter::Sort(items, ascending, [](TSorter::Item* first, TSorter::Item* last) {
        std::sort(first, last, [](const auto& x, const auto& y) { return x.rank < y.rank; });
    });
    const std::vector<int> stood = lines;
    for (size_t i = 0; i < items.size(); ++i)
        lines[i] = stood[items[i].rank];
}

// By state in the order of TState, equal states in the order they stood.
void TEntryModel::SortByState(std::vector<int>& lines, bool ascending) const {
    std::vector<std::pair<int, int>> keys(lines.size()); // state, line
    for (size_t i = 0; i < lines.size(); ++i)
        keys[i] = {int(StateOfLine(lines[i])), lines[i]};
    std::stable_sort(keys.begin(), keys.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a.first < b.first : a.first > b.first;
    });
    for (size_t i = 0; i < keys.size(); ++i)
        lines[i] = keys[i].second;
}

// Sorted once, in the chosen order (at first by name).
void TEntryModel::Rebuild() {
    languageColumns = int(document.Languages().size());
    const int count = document.Table().LabelCount();
    // By name, the order the review sorted the table in when it reviewed it anew.
    std::vector<int> byName = review.TakeNameOrder();
    if (EffectiveSort() == std::pair(int(LabelColumn), Qt::AscendingOrder) &&
        byName.size() == size_t(count)) {
        positions = std::move(byName);
    } else {
        positions.resize(size_t(count));
        for (int p = 1; p <= count; ++p)
            positions[size_t(p - 1)] = p;
        SortLines(positions);
    }
    PutMissingLines();
    rowsStale = true;
}

void TEntryModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columnCount())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> linesBefore;
    linesBefore.reserve(size_t(before.size()));
    for (const QModelIndex& each : before)
        linesBefore.push_back(positions[size_t(each.row())]);
    sortColumn = column;
    sortOrder = order;
    SortLines(positions);
    rowsStale = true;
    std::vector<int> rowOfMissing(size_t(review.Reference().LabelCount()) + 1, -1);
    for (size_t row = 0; row < positions.size(); ++row)
        if (positions[row] < 0)
            rowOfMissing[size_t(-positions[row])] = int(row);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int line = linesBefore[size_t(i)];
        after.append(
            index(line > 0 ? RowOf(line) : rowOfMissing[size_t(-line)], before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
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
        EmitLineChanged(row);
    SyncMissing();
}

void TEntryModel::Restated(const QList<int>& changed) {
    if (changed.size() > ManyLines) {
        if (!positions.empty())
            emit dataChanged(index(0, 0), index(int(positions.size()) - 1, columnCount() - 1));
        return;
    }
    for (int p : changed) {
        const int row = RowOf(p);
        if (row >= 0)
            EmitLineChanged(row);
    }
}

void TEntryModel::EmitLineChanged(int row) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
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
    EmitLineChanged(row);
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
