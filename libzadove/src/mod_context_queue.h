// The saving thread's queue, shared by the mod context's source files.
#pragma once

#include <chrono>
#include <deque>
#include <mutex>

#include "didurarizod/console_clock.h"
#include "didurarizod/monotonic_sync.h"
#include "zadove/mods.h"

namespace zadove::mods {

// Many posters, one taker. The quiet period is console time, so a test
// steps it; its waits are monotonic, so a wall clock that is set back never
// stretches it.
struct ModContext::SaveQueue {
    void enqueue(ModConfigQueueItem item) {
        {
            std::lock_guard guard(lock);
            items.push_back(std::move(item));
        }
        ready.signal();
    }

    void wait_dequeue(ModConfigQueueItem& out) {
        ready.wait();
        take(out);
    }

    bool wait_dequeue_timed(ModConfigQueueItem& out, didurarizod::ConsoleClock::duration timeout) {
        if (!ready.wait_until(didurarizod::ConsoleClock::now() + timeout)) return false;
        take(out);
        return true;
    }

    // An item at once, if one is queued and the deque is free: for the
    // taker's own thread at the end, which may have been stopped while it
    // held the deque.
    bool try_dequeue(ModConfigQueueItem& out) {
        if (!ready.try_wait()) return false;
        std::unique_lock guard(lock, std::try_to_lock);
        if (!guard.owns_lock()) {
            ready.signal();
            return false;
        }
        out = std::move(items.front());
        items.pop_front();
        return true;
    }

    // Signalled once the taker has written its last, at the end item.
    didurarizod::sync::MonotonicSemaphore ended;

private:
    // The semaphore counts items already in the deque.
    void take(ModConfigQueueItem& out) {
        std::lock_guard guard(lock);
        out = std::move(items.front());
        items.pop_front();
    }

    std::mutex lock;
    didurarizod::sync::MonotonicSemaphore ready;
    std::deque<ModConfigQueueItem> items;
};

}  // namespace zadove::mods
