// The saving thread's queue, shared by the mod context's source files.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "zadove/mods.h"

namespace zadove::mods {

// Many posters, one taker. Timed waits run on the monotonic clock, so a wall
// clock that is set back never stretches the quiet period.
struct ModContext::SaveQueue {
    void enqueue(ModConfigQueueItem item) {
        {
            std::lock_guard guard(lock);
            items.push_back(std::move(item));
        }
        ready.notify_one();
    }

    void wait_dequeue(ModConfigQueueItem& out) {
        std::unique_lock guard(lock);
        ready.wait(guard, [this] { return !items.empty(); });
        take(out);
    }

    bool wait_dequeue_timed(ModConfigQueueItem& out, std::chrono::steady_clock::duration timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        std::unique_lock guard(lock);
        if (!ready.wait_until(guard, deadline, [this] { return !items.empty(); })) {
            return false;
        }
        take(out);
        return true;
    }

private:
    void take(ModConfigQueueItem& out) {
        out = std::move(items.front());
        items.pop_front();
    }

    std::mutex lock;
    std::condition_variable ready;
    std::deque<ModConfigQueueItem> items;
};

}  // namespace zadove::mods
