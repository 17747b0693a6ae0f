#include "didurarizod/vi.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "console_memory.h"
#include "didurarizod/audio_input.h"
#include "didurarizod/external_messages.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/program_threads.h"
#include "didurarizod/threads.h"
#include "didurarizod/timers.h"
#include "events_context.h"

namespace didurarizod {
namespace {

// Video mode record offsets (console words).
constexpr uint32_t kModeControl = 0x04;
constexpr uint32_t kModeWidth = 0x08;
constexpr uint32_t kModeBurst = 0x0C;
constexpr uint32_t kModeVSync = 0x10;
constexpr uint32_t kModeHSync = 0x14;
constexpr uint32_t kModeLeap = 0x18;
constexpr uint32_t kModeHStart = 0x1C;
constexpr uint32_t kModeXScale = 0x20;
constexpr uint32_t kModeField0 = 0x28;
constexpr uint32_t kFieldOrigin = 0x00;
constexpr uint32_t kFieldYScale = 0x04;
constexpr uint32_t kFieldVStart = 0x08;
constexpr uint32_t kFieldVBurst = 0x0C;
constexpr uint32_t kFieldVIntr = 0x10;

constexpr uint32_t kDummyControl = 0x311E;

// The mode shown while no game runs, laid out as a console mode record.
struct DummyMode {
    uint32_t words[20];
};
const DummyMode& dummy_mode() {
    static const DummyMode mode = [] {
        DummyMode m{};
        m.words[0] = uint32_t{2} << 24;  // type byte: console offset 0 is the high byte of the word
        m.words[1] = kDummyControl;
        m.words[2] = 0x140;
        m.words[3] = 0x03E52239;
        m.words[4] = 0x20D;
        m.words[5] = 0xC15;
        m.words[6] = 0x0C150C15;
        m.words[7] = 0x006C02EC;
        m.words[8] = 0x200;
        m.words[9] = 0;
        for (int field = 0; field < 2; field++) {
            uint32_t* f = &m.words[10 + 5 * field];
            f[0] = 0x280;
            f[1] = 0x400;
            f[2] = 0x002501FF;
            f[3] = 0x000E0204;
            f[4] = 2;
        }
        return m;
    }();
    return mode;
}

uint32_t mode_word(const uint8_t* mode, uint32_t offset) {
    uint32_t v;
    std::memcpy(&v, mode + offset, 4);
    return v;
}

std::atomic<uint64_t> total_vis{0};
bool odd = false;

ViSlot& pending(EventsContext& ev) { return ev.vi_slots[ev.vi_current ^ 1]; }
ViSlot& current(EventsContext& ev) { return ev.vi_slots[ev.vi_current]; }

void make_dummy(ViSlot& slot, bool is_odd) {
    slot.control = kDummyControl;
    slot.mode = reinterpret_cast<const uint8_t*>(dummy_mode().words);
    slot.framebuffer = is_odd ? kDummyFramebuffer1 : kDummyFramebuffer0;
}

ViRegs stage_registers(const ViSlot& p) {
    const uint8_t* m = p.mode;
    const uint8_t* f = m + kModeField0;
    bool repeat = (p.flags & kViFlagRepeatLine) != 0;
    uint32_t physical = osVirtualToPhysical(p.framebuffer);
    ViRegs r{};
    r[VI_CONTROL] = p.control;
    r[VI_ORIGIN] = repeat ? physical : physical + mode_word(f, kFieldOrigin);
    r[VI_WIDTH] = mode_word(m, kModeWidth);
    r[VI_V_INTR] = mode_word(f, kFieldVIntr);
    r[VI_V_CURRENT] = 0;
    r[VI_BURST] = mode_word(m, kModeBurst);
    r[VI_V_SYNC] = mode_word(m, kModeVSync);
    r[VI_H_SYNC] = mode_word(m, kModeHSync);
    r[VI_LEAP] = mode_word(m, kModeLeap);
    r[VI_H_START] = (p.flags & kViFlagBlack) != 0 ? 0 : mode_word(m, kModeHStart);
    r[VI_V_START] = mode_word(f, kFieldVStart);
    r[VI_V_BURST] = mode_word(f, kFieldVBurst);
    r[VI_X_SCALE] = mode_word(m, kModeXScale);
    r[VI_Y_SCALE] = repeat ? 0 : mode_word(f, kFieldYScale);
    return r;
}

// Ticks wanted while the game is held, and the VI Thread's wait for them.
struct Held {
    std::mutex mutex;
    std::condition_variable changed;
    int ticks_wanted = 0;
};
// Never destroyed: a program that ends through exit() runs static
// destructors while the VI Thread still waits here, and destroying a
// condition variable with a waiter blocks until the waiter leaves.
Held& held() {
    static auto* h = new Held();
    return *h;
}

// While held, waits until a tick is wanted, the game resumes or the program
// ends; true when a tick is to be made now. The long backstop only bounds a
// wake that was missed.
bool wait_while_held() {
    Held& h = held();
    std::unique_lock lock(h.mutex);
    h.changed.wait_for(lock, std::chrono::seconds(1),
                       [&h] { return h.ticks_wanted > 0 || !game_pause::is_paused() || exited.load(); });
    if (!game_pause::is_paused() || exited.load()) return true;
    if (h.ticks_wanted == 0) return false;
    h.ticks_wanted--;
    return true;
}

void vi_thread_func() {
    set_native_thread_name("VI Thread");
    set_native_thread_priority(ThreadPriority::Critical);
    EventsContext& ev = events_context();
    int32_t retrace_countdown = 1;

    while (!exited.load()) {
        // VI ticks follow the plain console clock, but once the game runs a
        // pause stops them: only the screens asked for are made.
        if (is_game_started() && game_pause::is_paused() && !wait_while_held()) continue;
        auto now = Clock::now();
        auto target = vi_tick_due(get_start(), total_vis.load());
        if (target - now >= std::chrono::seconds(2) || now - target >= std::chrono::seconds(2)) target = now;
        sleep_until(target);
        // Ticks missed because this thread ran late are skipped; a tick is
        // never repeated at the same time.
        total_vis.store(std::max(vi_ticks_due_by(get_start(), Clock::now()), total_vis.load() + 1));

        ScreenUpdateAction screen;
        {
            std::lock_guard lock(ev.mutex);
            if (!is_game_started()) {
                make_dummy(pending(ev), odd);
                uint32_t fb = pending(ev).framebuffer;
                odd = !odd;
                ev.action_queue.enqueue(GraphicsAction{DummyWorkloadAction{fb}});
            }
            // The update carries the registers staged at the tick before.
            screen.regs = ev.staged_regs;
        }
        ev.action_queue.enqueue(GraphicsAction{screen});

        bool paused = game_pause::is_paused();
        {
            std::lock_guard lock(ev.mutex);
            if (!paused && pending(ev).mode != nullptr) {
                ev.staged_regs = stage_registers(pending(ev));
                ev.vi_current ^= 1;
                pending(ev) = current(ev);
            }
        }
        if (is_game_started() && !paused) {
            std::lock_guard lock(ev.mutex);
            if (--retrace_countdown == 0) {
                const ViSlot& cur = current(ev);
                if (cur.queue != 0) {
                    enqueue_external_message_src(static_cast<int32_t>(cur.queue), static_cast<int32_t>(cur.message),
                                                 false, EventMessageSource::Vi);
                    retrace_countdown = cur.retrace_count;
                } else {
                    // No event registered yet (the game's start-up can be
                    // slower than a tick): look again at the next tick, or a
                    // count of 0 from the empty slot would end VI messages
                    // before the game ever asked for them.
                    retrace_countdown = 1;
                }
            }
            if (ev.ai.queue != 0) {
                enqueue_external_message_src(static_cast<int32_t>(ev.ai.queue), static_cast<int32_t>(ev.ai.message),
                                             false, EventMessageSource::Ai);
            }
        }
        events::call_vi_callback();
    }
}

}  // namespace

void want_vi_ticks_while_paused(int count) {
    Held& h = held();
    {
        std::lock_guard lock(h.mutex);
        h.ticks_wanted = std::max(h.ticks_wanted, count);
    }
    h.changed.notify_all();
}

void wake_held_vi_thread() {
    Held& h = held();
    // Under the mutex, so the waiter cannot miss it between its look and its
    // sleep.
    { std::lock_guard lock(h.mutex); }
    h.changed.notify_all();
}

void start_vi_thread() { events_context().vi_thread = program_threads::start_thread("video", vi_thread_func); }

Clock::time_point vi_tick_due(Clock::time_point start, uint64_t n) {
    uint64_t rate = uint64_t{60} * get_speed_multiplier();
    return start + std::chrono::microseconds(n * 1000000 / rate);
}

uint64_t vi_ticks_due_by(Clock::time_point start, Clock::time_point now) {
    if (now < start) return 0;
    // Tick n is due once floor(n x 1e6 / rate) <= t, that is for every n
    // below (t + 1) x rate / 1e6, rounded up.
    uint64_t rate = uint64_t{60} * get_speed_multiplier();
    auto t = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - start).count());
    return ((t + 1) * rate + 999999) / 1000000;
}

uint64_t get_total_vis() { return total_vis.load(); }

void osViSetEvent(uint8_t*, uint32_t queue, uint32_t msg, uint32_t retrace_count) {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    ViSlot& p = pending(ev);
    p.queue = queue;
    p.message = msg;
    p.retrace_count = static_cast<int32_t>(retrace_count);
}

void osViSwapBuffer(uint8_t*, uint32_t framebuffer) {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    pending(ev).framebuffer = framebuffer;
}

void osViSetMode(uint8_t* rdram, uint32_t mode) {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    ViSlot& p = pending(ev);
    p.mode = mem::host(rdram, mode);
    p.control = mem::r32(rdram, mode + kModeControl);
}

void osViSetSpecialFeatures(uint32_t features) {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    ViSlot& p = pending(ev);
    uint32_t c = p.control;
    if (features & 0x01) c |= 0x08;
    if (features & 0x02) c &= ~0x08u;
    if (features & 0x04) c |= 0x04;
    if (features & 0x08) c &= ~0x04u;
    if (features & 0x10) c |= 0x10;
    if (features & 0x20) c &= ~0x10u;
    if (features & 0x40) c = (c & ~0x300u) | 0x10000;
    if (features & 0x80) {
        uint32_t mode_control = p.mode != nullptr ? mode_word(p.mode, kModeControl) : 0;
        c = (c & ~0x10000u) | (mode_control & 0x300);
    }
    p.control = c;
}

namespace {
void set_flag(uint32_t flag, bool on) {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    ViSlot& p = pending(ev);
    p.flags = on ? (p.flags | flag) : (p.flags & ~flag);
}
}  // namespace

void osViBlack(bool black) { set_flag(kViFlagBlack, black); }
void osViRepeatLine(bool repeat) { set_flag(kViFlagRepeatLine, repeat); }
void osViSetXScale(float) {}
void osViSetYScale(float) {}

uint32_t osViGetNextFramebuffer() {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    return pending(ev).framebuffer;
}

uint32_t osViGetCurrentFramebuffer() {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    return current(ev).framebuffer;
}

void set_dummy_vi(bool is_odd) {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    make_dummy(pending(ev), is_odd);
}

ViRegs get_staged_vi_regs() {
    EventsContext& ev = events_context();
    std::lock_guard lock(ev.mutex);
    return ev.staged_regs;
}

namespace renderer {
const ViRegs& get_vi_regs() { return events_context().renderer_regs; }
}  // namespace renderer

}  // namespace didurarizod
