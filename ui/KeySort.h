// Sorting many lines by a text key each, on several threads: the keys are
// made on several threads (each into its own buffer), then sorted by a
// three-way radix quicksort that compares the keys a step of units at a time,
// packed into integers held beside each item. A range is split around a
// pivot's units into less, equal and greater; the equal part goes on with
// the next step. Keys that share long beginnings are so compared as numbers
// in one array, never from their start again, and the texts themselves are
// read once per step. Large ranges are shared among the threads.
#pragma once

#include "mGlobal.h"

#include <QtGlobal>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace KeySort {

// Below this many lines a sort runs on the calling thread alone.
constexpr size_t ParallelFrom = 16384;

// How many threads a sort of that many lines uses.
inline unsigned ThreadsFor(size_t lines) {
    return mGlobal::ThreadsFor(qsizetype(lines), qsizetype(ParallelFrom));
}

// Runs work(slice) for slices 0..count-1 on that many threads (the calling
// thread takes the first).
inline void RunSlices(unsigned count, const std::function<void(unsigned)>& work) {
    mGlobal::RunOnThreads(count, work);
}

// One line's key: the units at the depth the sort has come to, the key's
// units (in a buffer that outlives the sort) and where the line stood.
template <typename Unit, size_t Chunks> struct TItem {
    quint64 chunks[Chunks];
    const Unit* units;
    quint32 size;
    quint32 rank;
};

template <typename Unit, size_t Chunks> class TSorter {
public:
    using Item = TItem<Unit, Chunks>;
    static constexpr size_t PerChunk = 8 / sizeof(Unit);
    static constexpr size_t Step = Chunks * PerChunk;
    // Sorts a run of items whose keys are equal, by what else tells them apart.
    using TieSort = std::function<void(Item* first, Item* last)>;

    // Loads the units of the item's key at depth into its chunks.
    static void Load(Item& item, size_t depth) {
        const size_t end = qMin<size_t>(item.size, depth + Step);
        for (size_t c = 0; c < Chunks; ++c) {
            quint64 packed = 0;
            for (size_t k = 0; k < PerChunk; ++k) {
                const size_t at = depth + PerChunk * c + k;
                packed = (packed << (8 * sizeof(Unit))) | (at < end ? quint64(item.units[at]) : 0);
            }
            item.chunks[c] = packed;
        }
    }

    // Sorts the items, whose chunks hold their first units, in the way asked
    // for; ties go to tieSort.
    static void Sort(std::vector<Item>& items, bool ascending, const TieSort& tieSort) {
        TSorter sorter(items, ascending, tieSort);
        const unsigned threads = ThreadsFor(items.size());
        sorter.shared.push_back({0, items.size(), 0, true});
        if (threads == 1)
            sorter.Work();
        else
            RunSlices(threads, [&](unsigned) { sorter.Work(); });
    }

private:
    struct Range {
        size_t first, last, depth;
        bool loaded; // the items hold the units at depth
    };
    // Ranges at least this long are handed to any thread that is free.
    static constexpr size_t ShareFrom = 4096;

    Item* items;
    const bool ascending;
    const TieSort& tieSort;
    std::mutex lock;
    std::condition_variable wake;
    std::vector<Range> shared;
    unsigned busy = 0;

    TSorter(std::vector<Item>& items, bool ascending, const TieSort& tieSort)
        : items(items.data()), ascending(ascending), tieSort(tieSort) {}

    static size_t Left(const Item& item, size_t depth) {
        return depth < item.size ? qMin<size_t>(item.size - depth, Step) : 0;
    }

    // -1, 0 or 1 in the order asked for, by the units at depth (loaded); a
    // key that ends sooner goes first.
    int Compare(const Item& a, const Item& b, size_t depth) const {
        int order = 0;
        for (size_t c = 0; c < Chunks && order == 0; ++c)
            if (a.chunks[c] != b.chunks[c])
                order = a.chunks[c] < b.chunks[c] ? -1 : 1;
        if (order == 0) {
            const size_t la = Left(a, depth), lb = Left(b, depth);
            order = la != lb ? (la < lb ? -1 : 1) : 0;
        }
        return ascending ? order : -order;
    }

    // Takes shared ranges until none is left and no thread could make more.
    void Work() {
        std::vector<Range> local;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock);
                wake.wait(hold, [&] { return !shared.empty() || busy == 0; });
                if (shared.empty())
                    return;
                local.push_back(shared.back());
                shared.pop_back();
                ++busy;
            }
            while (!local.empty()) {
                const Range range = local.back();
                local.pop_back();
                Split(range, local);
            }
            std::lock_guard<std::mutex> hold(lock);
            if (--busy == 0)
                wake.notify_all();
        }
    }

    void Push(const Range& range, std::vector<Range>& local) {
        if (range.last - range.first < ShareFrom) {
            local.push_back(range);
            return;
        }
        {
            std::lock_guard<std::mutex> hold(lock);
            shared.push_back(range);
        }
        wake.notify_one();
    }

    void Split(const Range& range, std::vector<Range>& local) {
        const size_t n = range.last - range.first;
        if (n < 2)
            return;
        Item* first = items + range.first;
        if (!range.loaded)
            for (size_t i = 0; i < n; ++i) {
                // The keys lie all over memory: ask for those a little
                // ahead while this one is read.
                constexpr size_t Ahead = 16;
                if (i + Ahead < n && range.depth < first[i + Ahead].size)
                    Prefetch(first[i + Ahead].units + range.depth);
                Load(first[i], range.depth);
            }
        // The pivot: the middle of three, none at the ends (a split leaves
        // the greater part rotated by one, a sorted part with its greatest
        // first).
        const Item *a = &first[n / 4], *b = &first[n / 2], *c = &first[n - 1 - n / 4];
        if (Compare(*a, *b, range.depth) > 0)
            std::swap(a, b);
        if (Compare(*b, *c, range.depth) > 0)
            b = Compare(*a, *c, range.depth) > 0 ? a : c;
        const Item pivot = *b;
        // Less, equal and greater.
        size_t lt = 0, i = 0, gt = n;
        while (i < gt) {
            const int order = Compare(first[i], pivot, range.depth);
            if (order < 0)
                std::swap(first[lt++], first[i++]);
            else if (order > 0)
                std::swap(first[i], first[--gt]);
            else
                ++i;
        }
        Push({range.first, range.first + lt, range.depth, true}, local);
        Push({range.first + gt, range.last, range.depth, true}, local);
        if (Left(pivot, range.depth) == Step)
            Push({range.first + lt, range.first + gt, range.depth + Step, false}, local);
        else if (gt - lt > 1)
            tieSort(first + lt, first + gt);
    }

    static void Prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
        __builtin_prefetch(at);
#else
        Q_UNUSED(at);
#endif
    }
};

} // namespace KeySort
