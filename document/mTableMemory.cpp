#include "mTableMemory.h"

#include "mDocument.h"
#include "mReview.h"

namespace {

// More entries changed at once are gathered again at the next lookup.
constexpr qsizetype ManyEntries = 4096;

} // namespace

TTableMemory::TTableMemory(const TReview& review, const QString& origin, QObject* parent)
    : QObject(parent), review(review), origin(origin) {
    connect(&review, &TReview::Changed, this, &TTableMemory::Follow);
}

const TTranslationMemory& TTableMemory::Memory() {
    if (stale) {
        memory.Clear();
        memory.AddOrigin(origin);
        const int count = review.HasReference() ? review.Document().Table().LabelCount() : 0;
        pairOf.assign(size_t(count), -1);
        for (int p = 1; p <= count; ++p)
            Renew(p);
        stale = false;
    }
    return memory;
}

// Positions as the review tells them: inserted ones in the new numbering,
// removed ones in the old, both ascending.
void TTableMemory::Follow(const TReviewChange& change) {
    using TKind = TReviewChange::TKind;
    if (stale || change.kind == TKind::Summary)
        return;
    if (change.kind == TKind::TableReset || change.kind == TKind::Reference ||
        change.positions.size() > ManyEntries) {
        stale = true;
        return;
    }
    switch (change.kind) {
    case TKind::Inserted:
        for (const int p : change.positions)
            pairOf.insert(pairOf.begin() + (p - 1), -1);
        for (const int p : change.positions)
            Renew(p);
        return;
    case TKind::Removed:
        for (qsizetype i = change.positions.size(); i-- > 0;) {
            const int p = change.positions[i];
            memory.Remove(pairOf[size_t(p - 1)]);
            pairOf.erase(pairOf.begin() + (p - 1));
        }
        return;
    default: // a value, a name, a match or a state changed
        for (const int p : change.positions)
            Renew(p);
        return;
    }
}

void TTableMemory::Renew(int position) {
    int& pair = pairOf[size_t(position - 1)];
    memory.Remove(pair);
    pair = -1;
    const int r = review.ReferenceOf(position);
    if (r == 0)
        return;
    pair = memory.AddTranslated(review.Reference().Value(r),
                                review.Document().Table().Value(position), 0);
}
