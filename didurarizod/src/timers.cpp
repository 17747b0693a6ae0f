#include "didurarizod/timers.h"

#include <time.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <set>
#include <thread>
#include <utility>
#include <variant>

#include "didurarizod/monotonic_sync.h"
#include "didurarizod/program_threads.h"
#include "kernel_records.h"
#include "didurarizod/external_messages.h"
#include "didurarizod/threads.h"

namespace didurarizod {
namespace {

// Constant-initialised reads of the console clock: safe at static
// initialisation.
const Clock::time_point start_time = Clock::now();
std::atomic<uint64_t> ostime_offset{0};

// A timer as armed. The Timer Thread keeps its own copy, so a game that
// re-arms a running timer never changes an entry while it is in the
// ordered set.
struct ArmedTimer {
    uint64_t fire_time;
    uint64_t interval;
    uint32_t queue;
    uint32_t message;
};
struct AddTimerAction {
    uint32_t timer;
    ArmedTimer armed;
};
struct RemoveTimerAction {
    uint32_t timer;
};
using TimerAction = std::variant<AddTimerAction, RemoveTimerAction>;

struct TimerContext {
    sync::BlockingQueue<TimerAction> actions{192};
    std::thread thread;
    std::atomic<bool> started{false};
};
TimerContext& timer_context() {
    static auto* context = new TimerContext();
    return *context;
}

// Active timers by fire time, ties by the lower console address.
class ActiveSet {
public:
    bool empty() const { return order_.empty(); }
    void add(uint32_t timer, const ArmedTimer& armed) {
        remove(timer);
        order_.insert({armed.fire_time, timer});
        timers_[timer] = armed;
    }
    void remove(uint32_t timer) {
        auto it = timers_.find(timer);
        if (it == timers_.end()) return;
        order_.erase({it->second.fire_time, timer});
        timers_.erase(it);
    }
    std::pair<uint32_t, ArmedTimer> take_first() {
        uint32_t timer = order_.begin()->second;
        ArmedTimer armed = timers_[timer];
        remove(timer);
        return {timer, armed};
    }

private:
    std::set<std::pair<uint64_t, uint32_t>> order_;
    std::map<uint32_t, ArmedTimer> timers_;
};

void apply_action(ActiveSet& set, const TimerAction& action) {
    if (auto* add = std::get_if<AddTimerAction>(&action)) {
        set.add(add->timer, add->armed);
    } else {
        set.remove(std::get<RemoveTimerAction>(action).timer);
    }
}

void timer_thread(uint8_t*) {
    set_native_thread_name("Timer Thread");
    set_native_thread_priority(ThreadPriority::VeryHigh);
    TimerContext& ctx = timer_context();
    ActiveSet set;
    TimerAction action;
    for (;;) {
        game_pause::wait_if_paused();
        while (ctx.actions.try_dequeue(action)) apply_action(set, action);
        while (set.empty()) {
            ctx.actions.wait_dequeue(action);
            apply_action(set, action);
        }

        auto [timer, armed] = set.take_first();
        uint64_t now = time_now();
        uint64_t remaining = armed.fire_time > now ? armed.fire_time - now : 0;
        bool got;
        if (remaining == 0) {
            got = ctx.actions.try_dequeue(action);
        } else {
            // Rounded up, so the wake-up is never a tick short of the fire
            // time (a stepped clock would not move on by itself).
            got = ctx.actions.wait_dequeue_until(action, Clock::now() + ticks_to_duration_ceil(remaining));
        }
        if (got) {
            // The earliest timer may have changed.
            set.add(timer, armed);
            apply_action(set, action);
            continue;
        }
        if (!game_pause::is_paused() && time_now() >= armed.fire_time) {
            // A timer armed without a queue only keeps time, as on the
            // console; delivering to queue 0 would write through address 0.
            if (armed.queue != 0) {
                enqueue_external_message_src(static_cast<int32_t>(armed.queue), static_cast<int32_t>(armed.message),
                                             false, EventMessageSource::Timer);
            }
            if (armed.interval == 0) continue;
            // Re-armed from the moment it fired: lateness is not caught up.
            armed.fire_time = armed.interval + time_now();
        }
        set.add(timer, armed);
    }
}

}  // namespace

uint64_t duration_to_ticks(std::chrono::nanoseconds d) {
    return static_cast<uint64_t>(d.count() / 1000) * 46875 / 1000;
}

std::chrono::microseconds ticks_to_duration(uint64_t ticks) { return std::chrono::microseconds(ticks * 1000 / 46875); }

std::chrono::microseconds ticks_to_duration_ceil(uint64_t ticks) {
    return std::chrono::microseconds((ticks * 1000 + 46874) / 46875);
}

Clock::time_point ticks_to_timepoint(uint64_t ticks) { return start_time + ticks_to_duration(ticks); }

uint64_t time_now() { return duration_to_ticks(game_pause::now() - start_time); }

uint32_t osGetCount() { return static_cast<uint32_t>(time_now()); }
void osSetCount(uint32_t) {}
uint64_t osGetTime() { return time_now() - ostime_offset.load(); }
void osSetTime(uint64_t t) { ostime_offset.store(time_now() - t); }

int32_t osSetTimer(uint8_t* rdram, uint32_t timer, uint64_t countdown, uint64_t interval, uint32_t queue,
                   uint32_t msg) {
    ArmedTimer armed{(countdown != 0 ? countdown : interval) + time_now(), interval, queue, msg};
    TimerView(rdram, timer).set(armed.interval, armed.fire_time, queue, msg);
    timer_context().actions.enqueue(TimerAction{AddTimerAction{timer, armed}});
    return 0;
}

int32_t osStopTimer(uint8_t*, uint32_t timer) {
    timer_context().actions.enqueue(TimerAction{RemoveTimerAction{timer}});
    return 0;
}

void init_timers(uint8_t* rdram) {
    TimerContext& ctx = timer_context();
    if (ctx.started.exchange(true)) return;
    ctx.thread = program_threads::start_thread("timer", timer_thread, rdram);
    ctx.thread.detach();
}

uint32_t get_speed_multiplier() { return 1; }
Clock::time_point get_start() { return start_time; }
std::chrono::nanoseconds time_since_start() { return Clock::now() - start_time; }

namespace {
void sleep_for_ns(int64_t ns) {
    timespec ts{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}
}  // namespace

void sleep_milliseconds(uint32_t ms) {
    if (ms == 0) return;
    sleep_for_ns(int64_t{ms} * 1000000);
}

void sleep_until(Clock::time_point tp) { console_clock::sleep_until(tp); }

}  // namespace didurarizod
