/*
 * Narrows the entry list to the lines in the wanted state whose name, value or reference text
 * holds the wanted text. SetFilter works out match flags for every table and reference entry once,
 * in tableHolds and referenceHolds, and filterAcceptsRow reads them. Any row or data change in the
 * source model drops the flags, and lines are then checked one by one. A search that grows the old
 * text rechecks only the entries that matched before. Value search first looks for UTF-16 units
 * that case-fold like the text's first two characters, and only then calls mSearch::IndexOf.
 */
#include "EntryFilter.h"

#include "EntryModel.h"
#include "mDocument.h"
#include "mGlobal.h"
#include "mReview.h"
#include "mSearch.h"

TEntryFilter::TEntryFilter(TEntryModel& lines, const TCsfDocument& document, const TReview& review,
                           QObject* parent)
    : QSortFilterProxyModel(parent), lines(lines), document(document), review(review) {
    setDynamicSortFilter(false); // an edited line stays until the filter is applied again
    setSourceModel(&lines);
    // Flags are indexed by position, which inserts and removals shift, and an edited value may
    // match differently, so every source change drops them.
    const auto drop = [this] { holdsValid = false; };
    connect(&lines, &QAbstractItemModel::rowsInserted, this, drop);
    connect(&lines, &QAbstractItemModel::rowsRemoved, this, drop);
    connect(&lines, &QAbstractItemModel::modelReset, this, drop);
    connect(&lines, &QAbstractItemModel::dataChanged, this, drop);
}

void TEntryFilter::SetFilter(TShow wanted, const QString& wantedText) {
    // When the new text contains the old one, as "ab" becoming "abc", only lines that held the old
    // text can hold the new one, so NoteHolders keeps the old flags. This needs flags that are
    // still valid.
    const bool narrowing = holdsValid && !text.isEmpty() && !wantedText.isEmpty() &&
                           mSearch::IndexOf(wantedText, text, 0, false) >= 0;
    show = wanted;
    text = wantedText;
    nameCanMatch = true;
    foldedName.clear();
    for (QChar c : text) {
        // Names are Latin-1 bytes, so a character above 0xFF rules out every name match.
        if (c.unicode() > 0xFF)
            nameCanMatch = false;
        foldedName.append(mGlobal::FoldedASCII(char(c.unicode())));
    }
    NoteStarts();
    NoteHolders(narrowing);
    // One layout change: row by row, a filter that keeps one line in ten
    // would tell thousands of changes.
    invalidate();
}

void TEntryFilter::NoteHolders(bool narrowing) {
    holdsValid = false;
    if (text.isEmpty())
        return;
    const TCSF& table = document.Table();
    const TCSF& reference = review.Reference();
    if (!narrowing) {
        // Fresh flags start true so every entry is checked; the extra slot exists because
        // positions are 1-based. When narrowing, false entries are skipped, since they cannot hold
        // the longer text.
        tableHolds.assign(size_t(table.LabelCount()) + 1, true);
        referenceHolds.assign(size_t(reference.LabelCount()) + 1, true);
    }
    for (int p = 1; p <= table.LabelCount(); ++p) {
        if (!tableHolds[size_t(p)])
            continue;
        // The value is read into the buffer only when the name does not match.
        bool holds = NameHolds(table.NameView(p));
        if (!holds) {
            table.ValueInto(p, buffer);
            holds = TextHolds(buffer);
        }
        tableHolds[size_t(p)] = holds;
    }
    for (int r = 1; r <= reference.LabelCount(); ++r) {
        if (!referenceHolds[size_t(r)])
            continue;
        bool holds = NameHolds(reference.NameView(r));
        if (!holds) {
            reference.ValueInto(r, buffer);
            holds = TextHolds(buffer);
        }
        referenceHolds[size_t(r)] = holds;
    }
    holdsValid = true;
}

int TEntryFilter::PositionOf(int row) const {
    return lines.PositionOf(mapToSource(index(row)).row());
}

int TEntryFilter::MissingOf(int row) const {
    return lines.MissingOf(mapToSource(index(row)).row());
}

int TEntryFilter::RowOf(int position) const {
    const int line = lines.RowOf(position);
    return line < 0 ? -1 : mapFromSource(lines.index(line)).row();
}

int TEntryFilter::RowOfMissing(int referencePosition) const {
    const int line = lines.RowOfMissing(referencePosition);
    return line < 0 ? -1 : mapFromSource(lines.index(line)).row();
}

void TEntryFilter::sort(int column, Qt::SortOrder order) {
    // Sorting is forwarded to the source model; the proxy itself does not sort.
    lines.sort(column, order);
}

bool TEntryFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // With no filter at all, every line passes without a lookup.
    if (show == TShow::All && text.isEmpty())
        return true;
    const int position = lines.PositionOf(sourceRow);
    const int missing = lines.MissingOf(sourceRow);
    return (position > 0 || missing > 0) && ShowsState(position, missing) &&
           (text.isEmpty() || HoldsText(position, missing));
}

bool TEntryFilter::ShowsState(int position, int missing) const {
    switch (show) {
    case TShow::All:
        return true;
    case TShow::Untranslated:
        // Without a reference, the Untranslated and OnlyHere filters show no lines.
        return position > 0 && review.HasReference() &&
               review.StateOf(position) == TState::Untranslated;
    case TShow::Missing:
        return missing > 0;
    case TShow::OnlyHere:
        return position > 0 && review.HasReference() &&
               review.StateOf(position) == TState::OnlyHere;
    case TShow::Problems:
        return position > 0 && mChecks::AnyFault(review.ProblemsOf(position));
    case TShow::Filled:
        return position > 0 && review.IsFilled(position);
    }
    return true;
}

void TEntryFilter::NoteStarts() {
    firstUnits.clear();
    secondUnits.clear();
    const auto surrogate = [this](qsizetype i) { return text[i].isSurrogate(); };
    // When a surrogate is among the first two characters, both tables stay empty and TextHolds
    // falls back to plain IndexOf.
    if (text.isEmpty() || surrogate(0) || (text.size() > 1 && surrogate(1)))
        return;
    const auto note = [](QChar wanted, std::vector<bool>& units) {
        // Each table has one slot per UTF-16 unit; for the text "Ab", firstUnits marks every unit
        // folding as 'a' and secondUnits every unit folding as 'b'.
        units.assign(0x10000, false);
        const char32_t folded = QChar::toCaseFolded(wanted.unicode());
        for (char32_t c = 0; c < 0x10000; ++c)
            if (QChar::toCaseFolded(c) == folded)
                units[c] = true;
    };
    note(text[0], firstUnits);
    if (text.size() > 1)
        note(text[1], secondUnits);
}

bool TEntryFilter::TextHolds(const QString& value) const {
    if (firstUnits.empty())
        return mSearch::IndexOf(value, text, 0, false) >= 0;
    const auto* units = reinterpret_cast<const char16_t*>(value.constData());
    // A value shorter than the units noted gives a negative last, so the loop does not run and the
    // result is false.
    const qsizetype last = value.size() - (secondUnits.empty() ? 1 : 2);
    for (qsizetype at = 0; at <= last; ++at)
        if (firstUnits[units[at]] && (secondUnits.empty() || secondUnits[units[at + 1]]))
            return mSearch::IndexOf(value, text, at, false) >= 0;
    return false;
}

bool TEntryFilter::NameHolds(QByteArrayView name) const {
    // A plain substring scan with ASCII folding on both sides; "name" matches "UnitName" at offset
    // 4.
    if (!nameCanMatch || name.size() < foldedName.size())
        return false;
    const qsizetype last = name.size() - foldedName.size();
    for (qsizetype at = 0; at <= last; ++at) {
        qsizetype k = 0;
        while (k < foldedName.size() && mGlobal::FoldedASCII(name[at + k]) == foldedName[k])
            ++k;
        if (k == foldedName.size())
            return true;
    }
    return false;
}

// As noted for the filter; a line that came since is looked at itself.
bool TEntryFilter::HoldsText(int position, int missing) const {
    if (!holdsValid)
        return HoldsTextNow(position, missing);
    // A table entry is also matched through its reference entry, and a missing label through its
    // own reference position.
    const int r = position > 0 ? review.ReferenceOf(position) : missing;
    return (position > 0 && tableHolds[size_t(position)]) || (r > 0 && referenceHolds[size_t(r)]);
}

// The name, the value, or the reference's text of the line.
bool TEntryFilter::HoldsTextNow(int position, int missing) const {
    const TCSF& table = document.Table();
    const TCSF& reference = review.Reference();
    if (NameHolds(position > 0 ? table.NameView(position) : reference.NameView(missing)))
        return true;
    if (position > 0) {
        table.ValueInto(position, buffer);
        if (TextHolds(buffer))
            return true;
    }
    const int r = position > 0 ? review.ReferenceOf(position) : missing;
    if (r == 0)
        return false;
    reference.ValueInto(r, buffer);
    return TextHolds(buffer);
}
