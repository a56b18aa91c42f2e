#include "EntryFilter.h"

#include "EntryModel.h"
#include "mDocument.h"
#include "mReview.h"
#include "mSearch.h"

namespace {

inline char Folded(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

} // namespace

TEntryFilter::TEntryFilter(TEntryModel& lines, const TCsfDocument& document, const TReview& review,
                           QObject* parent)
    : QSortFilterProxyModel(parent), lines(lines), document(document), review(review) {
    setDynamicSortFilter(false); // an edited line stays until the filter is applied again
    setSourceModel(&lines);
}

void TEntryFilter::SetFilter(TShow wanted, const QString& wantedText) {
    show = wanted;
    text = wantedText;
    nameCanMatch = true;
    foldedName.clear();
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            nameCanMatch = false;
        foldedName.append(Folded(char(c.unicode())));
    }
    invalidateFilter();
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

bool TEntryFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    if (show == TShow::All && text.isEmpty())
        return true;
    const int position = lines.PositionOf(sourceRow);
    const int missing = lines.MissingOf(sourceRow);
    if (position == 0 && missing == 0) // on its way out
        return false;
    return ShowsState(position, missing) && (text.isEmpty() || HoldsText(position, missing));
}

bool TEntryFilter::ShowsState(int position, int missing) const {
    switch (show) {
    case TShow::All:
        return true;
    case TShow::Untranslated:
        return position > 0 && review.HasReference() &&
               review.StateOf(position) == TState::Untranslated;
    case TShow::Missing:
        return missing > 0;
    case TShow::OnlyHere:
        return position > 0 && review.HasReference() &&
               review.StateOf(position) == TState::OnlyHere;
    case TShow::Problems:
        return position > 0 && !review.ProblemsOf(position).isEmpty();
    }
    return true;
}

bool TEntryFilter::NameHolds(QByteArrayView name) const {
    if (!nameCanMatch || name.size() < foldedName.size())
        return false;
    const qsizetype last = name.size() - foldedName.size();
    for (qsizetype at = 0; at <= last; ++at) {
        qsizetype k = 0;
        while (k < foldedName.size() && Folded(name[at + k]) == foldedName[k])
            ++k;
        if (k == foldedName.size())
            return true;
    }
    return false;
}

// The name, the value, or the reference's text of the line.
bool TEntryFilter::HoldsText(int position, int missing) const {
    const TCSF& table = document.Table();
    const TCSF& reference = review.Reference();
    if (NameHolds(position > 0 ? table.NameView(position) : reference.NameView(missing)))
        return true;
    if (position > 0) {
        table.ValueInto(position, buffer);
        if (mSearch::IndexOf(buffer, text, 0, false) >= 0)
            return true;
    }
    const int r = position > 0 ? review.ReferenceOf(position) : missing;
    if (r == 0)
        return false;
    reference.ValueInto(r, buffer);
    return mSearch::IndexOf(buffer, text, 0, false) >= 0;
}
