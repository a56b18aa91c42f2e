#include "mPairing.h"

#include "mGlobal.h"

#include <QHash>

QHash<QByteArray, QList<int>> TPairing::SharedNames(const TCSF& table) {
    return GroupsOf(table, table.SharedLabelPositions());
}

QHash<QByteArray, QList<int>> TPairing::GroupsOf(const TCSF& table,
                                                 const std::vector<int>& positions) {
    QHash<QByteArray, QList<int>> groups;
    for (int i : positions)
        groups[mGlobal::LowerCaseASCII(table.NameView(i).toByteArray())].append(i);
    return groups;
}

// Each entry's counterpart is the first of its name in other, looked up for
// all at once; only the later entries of a shared name look further.
void TPairing::Pair(const TCSF& table, const TCSF& other) {
    Clear();
    otherOf = other.FindEachLabel(table);
    sharedInTable = table.SharedLabelPositions();
    const QHash<QByteArray, QList<int>> otherGroups =
        sharedInTable.empty() ? QHash<QByteArray, QList<int>>() : SharedNames(other);
    QHash<QByteArray, int> seen; // shared names of the table: entries met so far
    for (int i : sharedInTable) {
        const QByteArray folded = mGlobal::LowerCaseASCII(table.NameView(i).toByteArray());
        const int nth = ++seen[folded];
        if (nth == 1)
            continue;
        const auto group = otherGroups.constFind(folded);
        otherOf[size_t(i - 1)] =
            group != otherGroups.cend() && nth <= group->size() ? (*group)[nth - 1] : 0;
    }
    std::vector<bool> paired(size_t(other.LabelCount()) + 1);
    for (const int r : otherOf)
        paired[size_t(r)] = true;
    for (int r = 1; r <= other.LabelCount(); ++r)
        if (!paired[size_t(r)])
            unpaired.append(r);
}

void TPairing::Clear() {
    otherOf.clear();
    unpaired.clear();
    sharedInTable.clear();
}

int TPairing::OtherOf(int position) const {
    if (position < 1 || size_t(position) > otherOf.size())
        return 0;
    return otherOf[size_t(position - 1)];
}

std::vector<int> TPairing::EntriesNamed(const TCSF& table, const QList<QByteArray>& names) {
    std::vector<int> entries;
    entries.reserve(size_t(names.size()));
    QHash<QByteArray, int> seen;          // names met before, by folded name
    QHash<QByteArray, QList<int>> groups; // the table's entries of those, when several
    for (const QByteArray& name : names) {
        if (table.CountLabel(name) == 0) {
            entries.push_back(0);
            continue;
        }
        const QByteArray folded = mGlobal::LowerCaseASCII(name);
        const int nth = ++seen[folded];
        if (nth == 1) {
            entries.push_back(table.FindLabel(name));
            continue;
        }
        auto group = groups.find(folded);
        if (group == groups.end())
            group = groups.insert(folded, table.FindLabels(name));
        entries.push_back(nth <= group->size() ? (*group)[nth - 1] : 0);
    }
    return entries;
}

std::vector<std::pair<int, int>> TPairing::PairGroup(const TCSF& table, const TCSF& other,
                                                     QByteArrayView name) {
    const QList<int> here = table.FindLabels(name);
    const QList<int> there = other.FindLabels(name, int(here.size()));
    std::vector<std::pair<int, int>> pairs;
    pairs.reserve(size_t(here.size()));
    for (qsizetype k = 0; k < here.size(); ++k)
        pairs.emplace_back(here[k], k < there.size() ? there[k] : 0);
    return pairs;
}
