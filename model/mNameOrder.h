// The order the entry list shows a table in: names with ASCII letters
// folded, then byte for byte, then table order; and, found on the way, the
// groups of entries whose names are equal once folded.
#pragma once

#include <QList>
#include <vector>

class TCSF;

struct TNameOrder {
    std::vector<int> positions; // 1-based, in list order
    // Each group of two or more entries sharing a folded name, ascending.
    std::vector<QList<int>> shared;
};

namespace mNameOrder {

// Sorted by eight folded bytes at a time: most names are told apart by
// integer comparisons, and only the entries still tied look further.
TNameOrder Sort(const TCSF& table);

} // namespace mNameOrder
