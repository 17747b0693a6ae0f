// Monotonic waits for the runtime's threads. The blocking queues between
// the OS layer's host threads: moodycamel's
// lock-free queue with a counting semaphore in front whose timed waits run
// on CLOCK_MONOTONIC. moodycamel's own blocking queue times its waits on the
// wall clock, so setting the system time would stretch or cut them short.
#pragma once

#include <semaphore.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <concurrentqueue/concurrentqueue.h>
#include <cstdint>
#include <ctime>

#include "didurarizod/console_clock.h"

namespace didurarizod::sync {

using MonotonicClock = std::chrono::steady_clock;
static_assert(MonotonicClock::is_steady);

inline timespec to_timespec(MonotonicClock::time_point tp) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(tp.time_since_epoch()).count();
    if (ns < 0) ns = 0;
    return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

// An atomic count in front of a POSIX semaphore: signal and an available
// count never enter the kernel; a waiter spins briefly before it blocks.
class MonotonicSemaphore {
public:
    explicit MonotonicSemaphore(int spins = 10000) : spins_(spins) { sem_init(&sem_, 0, 0); }
    ~MonotonicSemaphore() { sem_destroy(&sem_); }
    MonotonicSemaphore(const MonotonicSemaphore&) = delete;
    MonotonicSemaphore& operator=(const MonotonicSemaphore&) = delete;

    void signal() {
        if (count_.fetch_add(1, std::memory_order_release) < 0) {
            sem_post(&sem_);
        }
    }
    // Takes every count available now; the number taken.
    int64_t try_wait_all() {
        int64_t old = count_.load(std::memory_order_relaxed);
        while (old > 0) {
            if (count_.compare_exchange_weak(old, 0, std::memory_order_acquire, std::memory_order_relaxed)) {
                return old;
            }
        }
        return 0;
    }
    bool try_wait() {
        int64_t old = count_.load(std::memory_order_relaxed);
        while (old > 0) {
            if (count_.compare_exchange_weak(old, old - 1, std::memory_order_acquire, std::memory_order_relaxed)) {
                return true;
            }
        }
        return false;
    }
    void wait() {
        if (try_wait() || spin()) return;
        if (count_.fetch_sub(1, std::memory_order_acquire) > 0) return;
        while (sem_wait(&sem_) != 0 && errno == EINTR) {
        }
    }
    // Waits until the monotonic deadline; false when it passed first.
    // Without `spin_first` it blocks at once: for a waiter whose signals come
    // far apart, where the spin would be all its work.
    bool wait_until(MonotonicClock::time_point deadline, bool spin_first = true) {
        if (try_wait()) return true;
        if (MonotonicClock::now() >= deadline) return false;
        if (spin_first && spin()) return true;
        if (count_.fetch_sub(1, std::memory_order_acquire) > 0) return true;
        timespec ts = to_timespec(deadline);
        for (;;) {
            if (sem_clockwait(&sem_, CLOCK_MONOTONIC, &ts) == 0) return true;
            if (errno != EINTR) break;
        }
        return reclaim();
    }
    // Waits until a deadline on the console clock; false when it passed
    // first. One waiter at a time: the wake-up of a stepped clock is a post
    // of this semaphore that only the one waiter can tell from a signal.
    bool wait_until(ConsoleClock::time_point deadline) {
        // Host waits in slices, so a clock stopped meanwhile is noticed.
        constexpr auto kHostSlice = std::chrono::milliseconds(50);
        for (;;) {
            if (try_wait()) return true;
            if (ConsoleClock::now() >= deadline) return false;
            if (!console_clock::stepped()) {
                auto host = console_clock::to_steady(deadline);
                if (wait_until(std::min(host, MonotonicClock::now() + kHostSlice))) return true;
                continue;
            }
            if (count_.fetch_sub(1, std::memory_order_acquire) > 0) return true;
            console_clock::Alarm alarm(
                deadline, [](void* self) { sem_post(&static_cast<MonotonicSemaphore*>(self)->sem_); }, this);
            while (sem_wait(&sem_) != 0 && errno == EINTR) {
            }
            // Not fired: the post was a signal's.
            if (!alarm.cancel()) return true;
            if (reclaim()) return true;
        }
    }

private:
    // After a wait that ended without a signal of its own: takes our
    // reservation back, unless a signal for it is already on its way into
    // the kernel semaphore.
    bool reclaim() {
        for (;;) {
            int64_t old = count_.load(std::memory_order_acquire);
            if (old >= 0 && sem_trywait(&sem_) == 0) return true;
            if (old < 0 &&
                count_.compare_exchange_strong(old, old + 1, std::memory_order_relaxed, std::memory_order_relaxed)) {
                return false;
            }
        }
    }

    bool spin() {
        for (int i = 0; i < spins_; i++) {
            if (try_wait()) return true;
            std::atomic_signal_fence(std::memory_order_acquire);
        }
        return false;
    }

    std::atomic<int64_t> count_{0};
    int spins_;
    sem_t sem_;
};

// Many producers, any consumers; posting is lock-free and reuses the
// queue's blocks once it has grown to its working size.
template <class T>
class BlockingQueue {
public:
    explicit BlockingQueue(size_t capacity, int spins = 10000) : queue_(capacity), items_(spins) {}

    void enqueue(const T& item) {
        if (queue_.enqueue(item)) items_.signal();
    }
    bool try_dequeue(T& item) {
        if (!items_.try_wait()) return false;
        take(item);
        return true;
    }
    void wait_dequeue(T& item) {
        items_.wait();
        take(item);
    }
    bool wait_dequeue_until(T& item, MonotonicClock::time_point deadline, bool spin_first = true) {
        if (!items_.wait_until(deadline, spin_first)) return false;
        take(item);
        return true;
    }
    bool wait_dequeue_until(T& item, ConsoleClock::time_point deadline) {
        if (!items_.wait_until(deadline)) return false;
        take(item);
        return true;
    }
    template <class Rep, class Period>
    bool wait_dequeue_for(T& item, std::chrono::duration<Rep, Period> timeout, bool spin_first = true) {
        return wait_dequeue_until(item, MonotonicClock::now() + timeout, spin_first);
    }

private:
    // The semaphore counts items already in the queue, so the dequeue
    // succeeds once the producer's enqueue is visible.
    void take(T& item) {
        while (!queue_.try_dequeue(item)) {
        }
    }

    moodycamel::ConcurrentQueue<T> queue_;
    MonotonicSemaphore items_;
};

}  // namespace didurarizod::sync
