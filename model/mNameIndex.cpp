/*
 * Hashes and compares byte names eight bytes at a time after FoldWord, and keeps their hashes in
 * an open-addressing table of cells. FoldedHash feeds each little-endian word, then the
 * zero-padded tail tagged with the length, through the SipHash13 mix, keyed once per process, so
 * hashes differ between runs. SameFolded compares the same words, so names it calls equal also
 * hash alike. TNameIndex probes linearly from hash & mask, sizes its cells through Reserve and
 * removes entries by shifting cells back.
 */
#include "mNameIndex.h"

#include "mGlobal.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

inline quint64 LoadWord(const char* bytes) {
    // Little-endian loads give the same words, and so the same hashes, on every host.
    return qFromLittleEndian<quint64>(bytes);
}

// The last bytes of a name (fewer than eight), zero-padded.
inline quint64 LoadTail(const char* bytes, size_t count) {
    // Zero padding makes the tail word depend only on the bytes present; with count 0 it is all
    // zeros.
    char padded[8] = {};
    memcpy(padded, bytes, count);
    return LoadWord(padded);
}

struct ProcessKey {
    quint64 k0;
    quint64 k1;
};

const ProcessKey& Key() {
    // Drawn once, on first use, from the system generator, and kept for the rest of the process.
    static const ProcessKey key{QRandomGenerator::system()->generate64(),
                                QRandomGenerator::system()->generate64()};
    return key;
}

inline quint64 Rotate(quint64 x, int bits) {
    return (x << bits) | (x >> (64 - bits));
}

struct SipHash13 {
    quint64 v0, v1, v2, v3;

    explicit SipHash13(const ProcessKey& key)
        : v0(key.k0 ^ 0x736f6d6570736575ull), v1(key.k1 ^ 0x646f72616e646f6dull),
          v2(key.k0 ^ 0x6c7967656e657261ull), v3(key.k1 ^ 0x7465646279746573ull) {}

    void Round() {
        v0 += v1;
        v1 = Rotate(v1, 13) ^ v0;
        v0 = Rotate(v0, 32);
        v2 += v3;
        v3 = Rotate(v3, 16) ^ v2;
        v0 += v3;
        v3 = Rotate(v3, 21) ^ v0;
        v2 += v1;
        v1 = Rotate(v1, 17) ^ v2;
        v2 = Rotate(v2, 32);
    }
    void Absorb(quint64 word) {
        v3 ^= word;
        Round();
        v0 ^= word;
    }
    // Three finishing rounds follow the single round each absorbed word gets.
    quint64 Finish() {
        v2 ^= 0xFF;
        Round();
        Round();
        Round();
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

} // namespace

namespace mNameIndex {

quint64 FoldedHash(QByteArrayView name) {
    SipHash13 hash(Key());
    const char* bytes = name.data();
    const size_t size = size_t(name.size());
    size_t at = 0;
    for (; at + 8 <= size; at += 8)
        hash.Absorb(mNameIndex::FoldWord(LoadWord(bytes + at)));
    // Only the low eight bits of the length survive the shift into the top byte. Example: an
    // 11-byte name absorbs one full word, then its last 3 bytes with 11 in the top byte.
    hash.Absorb(mNameIndex::FoldWord(LoadTail(bytes + at, size - at)) | (quint64(size) << 56));
    return hash.Finish();
}

bool SameFolded(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    const size_t size = size_t(a.size());
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        if (mNameIndex::FoldWord(LoadWord(a.data() + at)) !=
            mNameIndex::FoldWord(LoadWord(b.data() + at)))
            return false;
    }
    // Equal sizes mean both tails are padded alike; a size that is a multiple of eight has no
    // tail.
    return at == size || mNameIndex::FoldWord(LoadTail(a.data() + at, size - at)) ==
                             mNameIndex::FoldWord(LoadTail(b.data() + at, size - at));
}

} // namespace mNameIndex

void TNameIndex::Clear() {
    cells.clear();
    mask = 0;
    used = 0;
}

void TNameIndex::Reserve(qsizetype names) {
    // The capacity is a power of two, at least 16 and at least twice the names, so mask works as a
    // modulus: 20 names give 64 cells. A request that fits the current cells does nothing.
    size_t capacity = 16;
    while (capacity < 2 * size_t(names))
        capacity *= 2;
    if (capacity <= cells.size())
        return;
    // Lookups land anywhere in the cells: in large pages, far fewer of them
    // wait for the page tables as well.
    std::vector<Slot> old;
    // The new buffer is reserved and advised before resize touches it, then swapped in; old ends
    // up holding the previous cells, which are placed again under the new mask.
    old.reserve(capacity);
    mGlobal::AdviseLargePages(old.data(), qsizetype(capacity * sizeof(Slot)));
    old.resize(capacity);
    old.swap(cells);
    mask = capacity - 1;
    for (const Slot& slot : old) {
        if (slot.count != 0)
            Place(slot);
    }
}

std::vector<quint64> TNameIndex::SharedHashes() const {
    std::vector<quint64> shared;
    for (const Slot& slot : cells)
        if (slot.count > 1)
            shared.push_back(slot.hash);
    std::sort(shared.begin(), shared.end());
    return shared;
}

void TNameIndex::Grow() {
    // Asking for as many names as there are cells at least doubles them, and an empty index gets
    // 16.
    Reserve(qsizetype(cells.empty() ? 8 : cells.size()));
}

void TNameIndex::Place(const Slot& slot) {
    size_t at = slot.hash & mask;
    // Needs a free cell, which the sizing in Reserve leaves.
    while (cells[at].count != 0)
        at = (at + 1) & mask;
    cells[at] = slot;
}

// Linear probing without tombstones: the cells after the freed one that
// would no longer be found move back into the hole.
void TNameIndex::Erase(Slot& slot) {
    // slot must refer into cells, since its index comes from the pointer difference.
    size_t hole = size_t(&slot - cells.data());
    for (size_t at = (hole + 1) & mask; cells[at].count != 0; at = (at + 1) & mask) {
        const size_t home = cells[at].hash & mask;
        // A cell moves into the hole when the hole lies on its probe path from home. With mask 15
        // and hole 3, a cell at 5 with home 2 moves (3 >= 2); with home 4 it stays (1 < 2).
        if (((at - home) & mask) >= ((at - hole) & mask)) {
            cells[hole] = cells[at];
            hole = at;
        }
    }
    // The scan stops at the first free cell; the last hole is then freed and used drops.
    cells[hole] = Slot{};
    --used;
}
