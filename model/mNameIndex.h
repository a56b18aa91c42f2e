// The index from label names, ASCII letters folded, to the first entry that
// carries each name. Names are hashed with a key drawn at random once per
// process, so no file can choose names that all land in one place.
#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <vector>

namespace mNameIndex {

// mGlobal::FoldedASCII on eight bytes at once: a byte below 0x80 in
// 'A'..'Z' gains 0x20; no sum carries into the next byte.
constexpr quint64 FoldWord(quint64 bytes) {
    constexpr quint64 ones = 0x0101010101010101ull;
    const quint64 low = bytes & (0x7F * ones);
    const quint64 atLeastA = low + (0x80 - 'A') * ones;
    const quint64 beyondZ = low + (0x80 - 'Z' - 1) * ones;
    const quint64 capitals = atLeastA & ~beyondZ & ~bytes & (0x80 * ones);
    return bytes | (capitals >> 2);
}

// The name's hash with the ASCII capitals folded to lower case: names that
// differ only in those letters hash alike. SipHash-1-3 under the process key.
quint64 FoldedHash(QByteArrayView name);
// True when the names are equal once ASCII capitals are folded.
bool SameFolded(QByteArrayView a, QByteArrayView b);

} // namespace mNameIndex

// An open-addressing table of cells, one per distinct folded name: the serial
// of the first entry (in table order) that carries the name, and how many do.
// The names themselves stay with the entries; lookups are given a function
// that returns the name of the entry with a serial.
class TNameIndex {
public:
    struct Slot {
        quint64 hash = 0;
        quint32 firstSerial = 0;
        quint32 count = 0; // 0: the slot is free
    };

    void Clear();
    void Reserve(qsizetype names);
    bool IsEmpty() const { return used == 0; }
    // The number of distinct folded names held.
    qsizetype Size() const { return qsizetype(used); }

    // The slot of name, or nullptr.
    template <class NameOfSerial>
    Slot* Find(QByteArrayView name, quint64 hash, const NameOfSerial& nameOf) {
        if (cells.empty())
            return nullptr;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = cells[at];
            if (slot.count == 0)
                return nullptr;
            if (slot.hash == hash && mNameIndex::SameFolded(nameOf(slot.firstSerial), name))
                return &slot;
        }
    }

    // The slot of name, made free for the caller to fill when it is new
    // (count 0).
    template <class NameOfSerial>
    Slot& FindOrAdd(QByteArrayView name, quint64 hash, const NameOfSerial& nameOf) {
        if (Slot* found = Find(name, hash, nameOf))
            return *found;
        if (2 * (used + 1) > cells.size())
            Grow();
        size_t at = hash & mask;
        while (cells[at].count != 0)
            at = (at + 1) & mask;
        ++used;
        cells[at].hash = hash;
        return cells[at];
    }

    // Frees a slot whose count has dropped to 0.
    void Erase(Slot& slot);

    // For walks that look up many names: asks for the memory of the cell a
    // lookup of hash looks at first, and tells the serial that cell holds
    // when it holds hash (most lookups end there), or 0.
    void Prefetch(quint64 hash) const {
#if defined(__GNUC__)
        if (!cells.empty())
            __builtin_prefetch(&cells[hash & mask]);
#else
        Q_UNUSED(hash);
#endif
    }
    quint32 LikelySerial(quint64 hash) const {
        if (cells.empty())
            return 0;
        const Slot& slot = cells[hash & mask];
        return slot.count != 0 && slot.hash == hash ? slot.firstSerial : 0;
    }
    // The hashes of the names several entries carry, ascending.
    std::vector<quint64> SharedHashes() const;

private:
    std::vector<Slot> cells;
    size_t mask = 0;
    size_t used = 0;

    void Grow();
    void Place(const Slot& slot);
};
