// The paths of scratch files that a signal handler removes, shared by the
// platform unit's implementations. The handler may only read them: a slot
// is claimed, filled, then marked ready, and freed before it is reused.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>

template <class Char, std::size_t PathSize> class TScratchSlots {
public:
    static constexpr int Count = 32;

    // A slot holding the path of length characters (a terminating zero
    // follows them), or -1 when the path is too long or all are taken.
    int Claim(const Char* path, std::size_t length) {
        if (length >= PathSize)
            return -1;
        for (int i = 0; i < Count; ++i) {
            int expected = Free;
            TSlot& slot = held[std::size_t(i)];
            if (!slot.state.compare_exchange_strong(expected, Claimed))
                continue;
            std::memcpy(slot.path, path, (length + 1) * sizeof(Char));
            slot.state.store(Ready, std::memory_order_release);
            return i;
        }
        return -1;
    }

    void Release(int slot) {
        if (slot >= 0 && slot < Count)
            held[std::size_t(slot)].state.store(Free, std::memory_order_release);
    }

    // Calls remove with each ready path; safe in a signal handler.
    template <class Remove> void RemoveAll(Remove remove) {
        for (TSlot& slot : held)
            if (slot.state.load(std::memory_order_acquire) == Ready)
                remove(slot.path);
    }

private:
    enum { Free, Claimed, Ready };
    struct TSlot {
        std::atomic<int> state{Free};
        Char path[PathSize];
    };
    std::array<TSlot, Count> held;
};
