// The pairing of the entries of two tables by name: names match with ASCII
// letters folded, and within a group of entries whose names fold alike the
// first of one table pairs with the first of the other, the second with the
// second, in table order. A table that holds "Foo" and "FOO" thus pairs each
// with its own counterpart, never both with the first.
#pragma once

#include "mCSF.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <vector>

class TPairing {
public:
    // Pairs every entry of table with its counterpart in other, in time
    // linear in the two tables' sizes.
    void Pair(const TCSF& table, const TCSF& other);
    void Clear();
    // The entry of other paired with the table's entry at position; 0 when
    // other has no counterpart. Positions are 1-based.
    int OtherOf(int position) const;
    // The entries of other no entry of the table pairs with, in other's order.
    const QList<int>& Unpaired() const { return unpaired; }

    // The counterparts, in other, of the entries of table named like name,
    // in table order: the pairs of one group, as Pair makes them. Positions
    // of the group without a counterpart are paired with 0.
    static std::vector<std::pair<int, int>> PairGroup(const TCSF& table, const TCSF& other,
                                                      QByteArrayView name);

    // The positions of each name that several entries of table carry, in
    // table order, by folded name, gathered in one walk; empty when no two
    // entries share a name.
    static QHash<QByteArray, QList<int>> SharedNames(const TCSF& table);

    // For each of names in turn (the labels of imported values), the entry
    // of table it stands for: the nth of a name among names is the table's
    // nth entry of that name; 0 when the table has none.
    static std::vector<int> EntriesNamed(const TCSF& table, const QList<QByteArray>& names);

private:
    std::vector<int> otherOf; // by table position - 1
    QList<int> unpaired;
};
