#include "mNameOrder.h"

#include "mCSF.h"
#include "mGlobal.h"
#include "mNameIndex.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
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

} // namespace

TNameOrder mNameOrder::Sort(const TCSF& table) {
    const int count = table.LabelCount();
    std::vector<Key> keys(static_cast<size_t>(count));
    // Each name after its first eight bytes, folded, and its end; eight
    // more zeros at the end, so that eight bytes can be read anywhere.
    std::vector<char> tails;
    tails.reserve(static_cast<size_t>(count) * 16 + 8);
    for (int p = 1; p <= count; ++p) {
        const QByteArrayView name = table.NameView(p);
        if (tails.size() > std::numeric_limits<quint32>::max())
            throw std::bad_alloc();
        keys[size_t(p - 1)] = {Chunk(name.data(), name.size()), quint32(tails.size()), p};
        const size_t at = tails.size();
        const size_t tail = size_t(qMax<qsizetype>(name.size() - 8, 0));
        tails.resize(at + tail + 1);
        for (size_t i = 0; i < tail; ++i)
            tails[at + i] = mGlobal::FoldedASCII(name[qsizetype(8 + i)]);
        tails[at + tail] = 0;
    }
    tails.resize(tails.size() + 8);
    TNameOrder order;
    struct Range {
        size_t begin, end;
        size_t level; // chunks looked at before this one
    };
    std::vector<Range> ranges{{0, keys.size(), 0}};
    while (!ranges.empty()) {
        const Range range = ranges.back();
        ranges.pop_back();
        const auto begin = keys.begin() + qsizetype(range.begin);
        std::sort(begin, keys.begin() + qsizetype(range.end),
                  [](const Key& a, const Key& b) { return a.chunk < b.chunk; });
        for (size_t i = range.begin, j; i < range.end; i = j) {
            for (j = i + 1; j < range.end && keys[j].chunk == keys[i].chunk; ++j) {
            }
            if (j - i == 1)
                continue;
            if ((keys[i].chunk & 0xFF) != 0) { // the names go on: the next eight bytes
                for (size_t k = i; k < j; ++k)
                    keys[k].chunk = ChunkUntilEnd(tails.data() + keys[k].at + 8 * range.level);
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
            order.shared.push_back(std::move(group));
        }
    }
    std::vector<char>().swap(tails);
    order.positions.resize(keys.size());
    for (size_t row = 0; row < keys.size(); ++row)
        order.positions[row] = keys[row].position;
    return order;
}
