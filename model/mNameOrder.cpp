#include "mNameOrder.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mNameIndex.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <new>

namespace {

struct Key {
    quint64 chunk; // eight folded bytes of the name, from the level looked at
    quint32 at;    // where the folded name's bytes after the first eight start
    qint32 position;
};

// Up to eight folded bytes as one number that orders as they do; a name
// that ends sooner is padded with zero bytes, which no name holds.
quint64 Chunk(const char* bytes, qsizetype n) {
    if (n >= 8) {
        quint64 word;
        std::memcpy(&word, bytes, 8);
        return qFromBigEndian(mNameIndex::FoldWord(qToLittleEndian(word)));
    }
    quint64 chunk = 0;
    for (qsizetype i = 0; i < 8; ++i)
        chunk = (chunk << 8) | (i < n ? uchar(mGlobal::FoldedASCII(bytes[i])) : 0);
    return chunk;
}

// Eight folded bytes up to the first zero (a name's end), zeros from there
// on; bytes holds at least eight.
quint64 ChunkUntilEnd(const char* bytes) {
    quint64 word;
    std::memcpy(&word, bytes, 8);
    word = qFromLittleEndian(word); // the first byte lowest
    constexpr quint64 ones = 0x0101010101010101ull;
    const quint64 zeros = (word - ones) & ~word & (0x80 * ones); // the lowest is exact
    if (zeros != 0) {
        const int end = qCountTrailingZeroBits(zeros) / 8;
        word &= end == 0 ? 0 : ~0ull >> (64 - 8 * end);
    }
    return qToBigEndian(word);
}

// Sorts keys[begin, end), names alike in their first chunk's first byte,
// adding the groups of shared names found to shared.
template <class TailOf>
void SortRange(const TCSF& table, std::vector<Key>& keys, const TailOf& tailOf, size_t from,
               size_t to, std::vector<QList<int>>& shared) {
    struct Range {
        size_t begin, end;
        size_t level; // chunks looked at before this one
    };
    std::vector<Range> ranges{{from, to, 0}};
    while (!ranges.empty()) {
        const Range range = ranges.back();
        ranges.pop_back();
        std::sort(keys.begin() + qsizetype(range.begin), keys.begin() + qsizetype(range.end),
                  [](const Key& a, const Key& b) { return a.chunk < b.chunk; });
        for (size_t i = range.begin, j; i < range.end; i = j) {
            for (j = i + 1; j < range.end && keys[j].chunk == keys[i].chunk; ++j) {
            }
            if (j - i == 1)
                continue;
            if ((keys[i].chunk & 0xFF) != 0) { // the names go on: the next eight bytes
                for (size_t k = i; k < j; ++k)
                    keys[k].chunk = ChunkUntilEnd(tailOf(keys[k]) + 8 * range.level);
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
        ++start[size_t(key.chunk >> 56) + 1];
    for (size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    std::array<size_t, 256> next;
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (size_t b = 0; b < 256; ++b) {
        while (next[b] < start[b + 1]) {
            Key& key = keys[next[b]];
            const size_t home = size_t(key.chunk >> 56);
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
    // Each worker's slice of the entries keeps, for each name, its bytes
    // after the first eight, folded, and its end; eight more zeros at the
    // end, so that eight bytes can be read anywhere.
    const size_t slice = (size_t(count) + threads - 1) / threads;
    std::vector<std::vector<char>> tails(threads);
    mGlobal::RunOnThreads(threads, [&](unsigned worker) {
        std::vector<char>& mine = tails[worker];
        const size_t end = qMin(size_t(count), slice * (worker + 1));
        mine.reserve((end - qMin(end, slice * worker)) * 16 + 8);
        for (size_t k = slice * worker; k < end; ++k) {
            const QByteArrayView name = table.NameView(int(k) + 1);
            if (mine.size() > std::numeric_limits<quint32>::max())
                throw std::bad_alloc();
            const size_t at = mine.size();
            keys[k] = {Chunk(name.data(), name.size()), quint32(at), int(k) + 1};
            const size_t tail = size_t(qMax<qsizetype>(name.size() - 8, 0));
            mine.resize(at + tail + 1);
            for (size_t i = 0; i < tail; ++i)
                mine[at + i] = mGlobal::FoldedASCII(name[qsizetype(8 + i)]);
            mine[at + tail] = 0;
        }
        mine.resize(mine.size() + 8);
    });
    const auto tailOf = [&](const Key& key) {
        return tails[size_t(key.position - 1) / slice].data() + key.at;
    };
    // The ranges of one first byte are sorted apart; the table is only read
    // meanwhile.
    const auto ranges = SplitByFirstByte(keys);
    std::vector<std::vector<QList<int>>> shared(threads);
    std::atomic<size_t> taken{0};
    mGlobal::RunOnThreads(threads, [&](unsigned worker) {
        try {
            for (size_t r = taken++; r < ranges.size(); r = taken++)
                SortRange(table, keys, tailOf, ranges[r].first, ranges[r].second, shared[worker]);
        } catch (...) {
            taken = ranges.size(); // the others stop too
            throw;
        }
    });
    tails.clear();
    TNameOrder order;
    for (std::vector<QList<int>>& found : shared)
        for (QList<int>& group : found)
            order.shared.push_back(std::move(group));
    order.positions.resize(keys.size());
    for (size_t row = 0; row < keys.size(); ++row)
        order.positions[row] = keys[row].position;
    return order;
}
