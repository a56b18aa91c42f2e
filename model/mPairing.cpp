#include "mPairing.h"

#include "mGlobal.h"

#include <QHash>

QHash<QByteArray, QList<int>> TPairing::SharedNames(const TCSF& table) {
    QHash<QByteArray, QList<int>> groups;
    for (int i : table.SharedLabelPositions())
        groups[mGlobal::LowerCaseASCII(table.NameView(i).toByteArray())].append(i);
    return groups;
}

// The nth entry of the table named like other's entry r pairs with the nth of
// r's group: other's first entry of a name tells the name, so the table needs
// no index of its own. The first entries are looked up for all at once.
void TPairing::Pair(const TCSF& table, const TCSF& other) {
    Clear();
    otherOf = other.FindEachLabel(table);
    QHash<int, QList<int>> otherGroups; // by the group's first entry
    for (const QList<int>& group : SharedNames(other))
        otherGroups.insert(group.first(), group);
    std::vector<int> uses(size_t(other.LabelCount()) + 1); // table entries named like r so far
    std::vector<bool> paired(size_t(other.LabelCount()) + 1);
    for (int& r : otherOf) {
        if (r == 0)
            continue;
        const int nth = ++uses[size_t(r)];
        if (nth > 1) {
            const auto group = otherGroups.constFind(r);
            r = group != otherGroups.cend() && nth <= group->size() ? (*group)[nth - 1] : 0;
        }
        paired[size_t(r)] = true;
    }
    for (int r = 1; r <= other.LabelCount(); ++r)
        if (!paired[size_t(r)])
            unpaired.append(r);
}

void TPairing::Clear() {
    otherOf.clear();
    unpaired.clear();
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
