#include "mNameOrder.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mNameIndex.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace {

// Twelve bytes an entry while the sort runs: the names' bytes past the
// first eight are read from the table when a tie needs them, not copied.
struct Key {
    quint32 high, low; // eight folded bytes of the name, from the level looked at
    qint32 position;

    quint64 Chunk() const { return quint64(high) << 32 | low; }
    void SetChunk(quint64 chunk) {
        high = quint32(chunk >> 32);
        low = quint32(chunk);
    }
};
static_assert(sizeof(Key) == 12);

// The name's eight folded bytes from byte from on as one number that orders
// as they do; a name that ends sooner is padded with zero bytes, which no
// name holds.
quint64 ChunkAt(QByteArrayView name, qsizetype from) {
    const qsizetype n = name.size() - from;
    quint64 word = 0;
    if (n >= 8)
        std::memcpy(&word, name.data() + from, 8);
    else if (n > 0)
        std::memcpy(&word, name.data() + from, size_t(n));
    return qFromBigEndian(mNameIndex::FoldWord(word));
}

// Sorts keys[begin, end), names alike in their first chunk's first byte,
// adding the groups of shared names found to shared.
void SortRange(const TCSF& table, std::vector<Key>& keys, size_t from, size_t to,
               std::vector<QList<int>>& shared) {
    struct Range {
        size_t begin, end;
        size_t level; // chunks looked at before this one
    };
    // How far ahead the next chunks' records and names are asked for.
    constexpr size_t RecordsAhead = 16, NamesAhead = 8;
    std::vector<Range> ranges{{from, to, 0}};
    while (!ranges.empty()) {
        const Range range = ranges.back();
        ranges.pop_back();
        std::sort(keys.begin() + qsizetype(range.begin), keys.begin() + qsizetype(range.end),
                  [](const Key& a, const Key& b) { return a.Chunk() < b.Chunk(); });
        for (size_t i = range.begin, j; i < range.end; i = j) {
            const quint64 chunk = keys[i].Chunk();
            for (j = i + 1; j < range.end && keys[j].Chunk() == chunk; ++j) {
            }
            if (j - i == 1)
                continue;
            if ((chunk & 0xFF) != 0) { // the names go on: the next eight bytes
                const qsizetype next = qsizetype(8 * (range.level + 1));
                for (size_t k = i; k < j; ++k) {
                    if (k + RecordsAhead < j)
                        table.PrefetchRecord(keys[k + RecordsAhead].position);
                    if (k + NamesAhead < j)
                        table.Prefetch(keys[k + NamesAhead].position);
                    keys[k].SetChunk(ChunkAt(table.NameView(keys[k].position), next));
                }
                ranges.push_back({i, j, range.level + 1});
                continue;
            }
            // Equal once folded: byte for byte, then in table order.
            std::sort(keys.begin() + qsizetype(i), keys.begin() + qsizetype(j),
                      [&table](const Key& a, const Key& b) {
                          const int exact =
                              table.NameView(a.position).compare(table.NameView(b.position));
                          return exact != 0 ? exact < 0 : a.position < b.position;
                      });
            QList<int> group;
            group.reserve(qsizetype(j - i));
            for (size_t k = i; k < j; ++k)
                group.append(keys[k].position);
            std::sort(group.begin(), group.end());
            shared.push_back(std::move(group));
        }
    }
}

// Puts the keys in order of their first byte, in place; the ranges of each
// first byte, largest first.
std::vector<std::pair<size_t, size_t>> SplitByFirstByte(std::vector<Key>& keys) {
    std::array<size_t, 257> start{};
    for (const Key& key : keys)
        ++start[size_t(key.high >> 24) + 1];
    for (size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    std::array<size_t, 256> next;
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (size_t b = 0; b < 256; ++b) {
        while (next[b] < start[b + 1]) {
            Key& key = keys[next[b]];
            const size_t home = size_t(key.high >> 24);
            if (home == b)
                ++next[b];
            else
                std::swap(key, keys[next[home]++]);
        }
    }
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t b = 0; b < 256; ++b)
        if (start[b + 1] - start[b] > 1)
            ranges.emplace_back(start[b], start[b + 1]);
    std::sort(ranges.begin(), ranges.end(),
              [](const auto& a, const auto& b) { return a.second - a.first > b.second - b.first; });
    return ranges;
}

} // namespace

TNameOrder mNameOrder::Sort(const TCSF& table) {
    const int count = table.LabelCount();
    const unsigned threads = mGlobal::ThreadsFor(count, 100000, 4);
    std::vector<Key> keys(static_cast<size_t>(count));
    const size_t slice = (size_t(count) + threads - 1) / threads;
    mGlobal::RunOnThreads(threads, [&](unsigned worker) {
        const size_t end = qMin(size_t(count), slice * (worker + 1));
        for (size_t k = slice * worker; k < end; ++k) {
            keys[k].SetChunk(ChunkAt(table.NameView(int(k) + 1), 0));
            keys[k].position = int(k) + 1;
        }
    });
    // The ranges of one first byte are sorted apart; the table is only read
    // meanwhile.
    const auto ranges = SplitByFirstByte(keys);
    std::vector<std::vector<QList<int>>> shared(threads);
    std::atomic<size_t> taken{0};
    mGlobal::RunOnThreads(threads, [&](unsigned worker) {
        try {
            for (size_t r = taken++; r < ranges.size(); r = taken++)
                SortRange(table, keys, ranges[r].first, ranges[r].second, shared[worker]);
        } catch (...) {
            taken = ranges.size(); // the others stop too
            throw;
        }
    });
    TNameOrder order;
    for (std::vector<QList<int>>& found : shared)
        for (QList<int>& group : found)
            order.shared.push_back(std::move(group));
    order.positions.resize(keys.size());
    for (size_t row = 0; row < keys.size(); ++row)
        order.positions[row] = keys[row].position;
    return order;
}
