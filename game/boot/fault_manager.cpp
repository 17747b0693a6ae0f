// The fault manager: its thread waiting for CPU-break and fault events, the
// register dump on the debug print, the crash screen's own controller reads
// and the unlock sequence, and the fatal stop's endless screen.
#include "game/function.h"
#include <bit>

#include "boot/console_time.h"
#include "boot/fault.h"
#include "game/os.h"
#include "game/records/fault.h"
#include "game/records/os.h"
#include "game/records/overlay_registry.h"
#include "game/records/pad.h"

using namespace game::boot;
using game::CrashScreen;
using game::FaultMgrState;
using game::FaultTexts;
using game::OSThread;
using game::PadButton;
using game::PadState;

namespace {

constexpr uint32_t kEventCpuBreak = 10;
constexpr uint32_t kEventFault = 12;
constexpr uint32_t kMsgCpuBreak = 1;
constexpr uint32_t kMsgFault = 2;
constexpr uint32_t kStackMinFree = 256;
constexpr uint32_t kThreadId = 2;
constexpr uint32_t kThreadPriority = 127;
constexpr int32_t kThreadLine = 1150;
constexpr int32_t kHungUpLine = 1247;

constexpr uint32_t kMgr = FaultMgrState::kAddress;
constexpr uint32_t kQueue = FaultMgrState::queue.offset + kMgr;
constexpr uint32_t kThread = FaultMgrState::thread.offset + kMgr;
// The stack-check record sits directly above the stack in the manager's record, so its address
// doubles as the stack's upper end; the stack grows down from here.
constexpr uint32_t kStackTop = FaultMgrState::stack_check.offset + kMgr;

constexpr uint16_t kInputKeys = 0xD00F;  // A, B, Start and the C buttons
// Compared with the quotient from combo_quotient, so the unit is microseconds over the game's
// divisor, not seconds or ticks.
constexpr double kComboTimeLimit = 50.0;

// The unlock sequence: a three-button hold with one fresh press, eight
// single buttons, a two-button chord (either order), a closing hold.
constexpr uint16_t kOpenHold = PadButton::kZ | PadButton::kL | PadButton::kR;
constexpr uint16_t kSteps[8] = {PadButton::kDUp, PadButton::kDDown, PadButton::kDLeft, PadButton::kDRight,
                                PadButton::kCUp, PadButton::kCDown, PadButton::kCLeft, PadButton::kCRight};
constexpr uint16_t kChordFirst = PadButton::kA, kChordSecond = PadButton::kB;
constexpr uint16_t kCloseHold = PadButton::kL | PadButton::kR | PadButton::kStart;
// States 1 to 8 index kSteps (state n expects kSteps[n - 1]). The two states 91 and 92 remember
// which half of the chord came first, so that only the other half can finish it.
constexpr int32_t kStateChord = 9, kStateFirstOnly = 91, kStateSecondOnly = 92, kStateClose = 10;

template <class... Args>
void log(uint8_t* rdram, zadove_context* ctx, uint32_t fmt, Args... args) {
    game::call<osSyncPrintf>(rdram, ctx, fmt, args...);
}

uint64_t clock_rate(uint8_t* rdram) { return game::OsGlobals::clock_rate.get(rdram); }

void sleep_ms(uint8_t* rdram, zadove_context* ctx, int32_t ms) { game::call<Fault_Sleep>(rdram, ctx, ms); }

// The crash screen's own read of the controllers: mode 0 leaves the game's
// records alone.
void read_pads(uint8_t* rdram, zadove_context* ctx) {
    game::call<pad_records_copy_out>(rdram, ctx, game::PadMgr::kAddress, CrashScreen::pads.addr, 0u);
}

// A hold of exactly the three buttons with exactly one of them fresh.
bool hold_with_fresh_press(uint16_t hold, uint16_t pressed, uint16_t held) {
    // With Z, L and R held, a poll where only R is fresh passes. Two buttons going down in the
    // same poll fail, and so does any extra button held.
    return held == hold && std::popcount(pressed) == 1 && (pressed & ~hold) == 0;
}

// Looks at the display flag once a second. While it is zero the calling thread stays here and
// nothing is drawn; after that it still has to get the unlock sequence before it goes on.
void wait_until_enabled_then_unlock(uint8_t* rdram, zadove_context* ctx) {
    while (CrashScreen::display_enable.get(rdram) == 0) sleep_ms(rdram, ctx, 1000);
    sleep_ms(rdram, ctx, 500);
    game::call<Fault_WaitButtonCombo>(rdram, ctx);
}

// Time since the sequence began in microseconds, over the game's divisor.
float combo_quotient(uint8_t* rdram, zadove_context* ctx, uint64_t start) {
    // Holds 64 times the ticks per microsecond, because 15625 is 1000000 / 64; the factor 64 below
    // cancels it. At 46875000 ticks a second this is 3000, and one second gives 46875000 * 64 /
    // 3000 = 1000000. A clock rate below 15625 would make it zero, hence the test before the
    // division.
    uint64_t per_us = clock_rate(rdram) / 15625;
    const uint64_t elapsed = per_us == 0 ? 0 : (console_time(Frame(rdram, ctx)) - start) * 64 / per_us;
    return static_cast<float>(elapsed) / CrashScreen::time_divisor.get(rdram);
}

}  // namespace

namespace game::boot {

// Only polls with a fresh press can move the state forward. When `release` is set, every button
// must come up before the next press; a press made too early throws the sequence back to state 0.
// The function keeps no time itself: it returns kTimeTest at the closing hold and leaves the
// verdict to Fault_WaitButtonCombo.
ComboPoll combo_step(uint8_t* rdram, zadove_context* ctx, ComboState& s, uint16_t pressed, uint16_t held) {
    if (held == 0) {
        if (s.release) {
            log(rdram, ctx, FaultTexts::kReleased, s.state, 0);
            s.release = false;
        }
        return ComboPoll::kNext;
    }
    if (pressed == 0) return ComboPoll::kNext;
    if (s.release) {
        s.state = 0;
        log(rdram, ctx, FaultTexts::kResetHeld, 0, 1);
    }
    // Read after the reset above, so a press that came too early can still count as the opening
    // hold in the same poll.
    int32_t st = s.state;
    if (st == 0) {
        if (hold_with_fresh_press(kOpenHold, pressed, held)) {
            s.state = 1;
            s.release = true;
        }
    } else if (st >= 1 && st <= 8) {
        // Equality, not a bit test: a second button going down in the same poll breaks the
        // sequence. Buttons merely held are not looked at here.
        if (pressed == kSteps[st - 1]) {
            s.state = st + 1;
            // The single buttons go in pairs. After the first of a pair the next may be pressed
            // with the old one still down; after the second, all must be let go. In state 2, D-pad
            // down leads to state 3 and sets `release`.
            if (st % 2 == 0) s.release = true;
        } else {
            s.state = 0;
        }
    } else if (st == kStateChord) {
        // Both buttons fresh in one poll skip the intermediate states; otherwise the first one
        // picks the state that waits for its partner.
        if (pressed == (kChordFirst | kChordSecond))
            s.state = kStateClose;
        else if (pressed == kChordFirst)
            s.state = kStateFirstOnly;
        else if (pressed == kChordSecond)
            s.state = kStateSecondOnly;
        else
            s.state = 0;
    } else if (st == kStateFirstOnly) {
        s.state = pressed == kChordSecond ? kStateClose : 0;
    } else if (st == kStateSecondOnly) {
        s.state = pressed == kChordFirst ? kStateClose : 0;
    } else if (st == kStateClose) {
        // Cleared before the hold is judged, so a sequence that turns out too slow must begin
        // again from the opening hold.
        s.state = 0;
        if (hold_with_fresh_press(kCloseHold, pressed, held)) return ComboPoll::kTimeTest;
    } else {
        s.state = 0;
    }
    return ComboPoll::kNext;
}

// The crash kind is set and the file and line are logged before the wait, so both are on record
// even if nobody enters the unlock sequence. The screen is redrawn every second, which covers
// again anything that has since drawn over it.
void hungup_screen_forever(uint8_t* rdram, zadove_context* ctx, uint32_t file, int32_t line) {
    CrashScreen::crash_kind.set(rdram, CrashScreen::kFatalStop);
    log(rdram, ctx, FaultTexts::kHungUp, file, line);
    const auto id = static_cast<uint32_t>(game::call<osGetThreadId_zadove>(rdram, ctx, 0u));
    log(rdram, ctx, FaultTexts::kWaitHungUp, id, FaultTexts::kHungUpFile, kHungUpLine, FaultTexts::kHungUpWhat,
        CrashScreen::display_enable.get(rdram));
    wait_until_enabled_then_unlock(rdram, ctx);
    for (;;) {
        draw_hungup_screen(rdram, ctx, file, line);
        sleep_ms(rdram, ctx, 1000);
    }
}

}  // namespace game::boot

// The queue must exist before the thread starts, because the thread's first act is to tie the two
// events to it.
GAME_ROUTINE(Fault_Init) {
    Frame f(rdram, ctx);
    f.set(CrashScreen::display_enable, 1);
    // Places the framebuffer in the last 153600 bytes of memory. The OR acts as an addition since
    // the size shares no bits with the cached base: 8 MB on base 0x80000000 gives 0x80800000 -
    // 0x25800 = 0x807DA800.
    const uint32_t fb = (f.get(game::OsGlobals::mem_size) | game::ConsoleMemory::kCached) - kScreenBytes;
    f.call<Fault_SetFramebuffer>(fb, 320u, 16u);
    f.call<osCreateMesgQueue_zadove>(kQueue, FaultMgrState::queue_slot.at(kMgr), 1u);
    f.call<StackCheck_Init>(kStackTop, kMgr + FaultMgrState::kStack, kStackTop, 0u, kStackMinFree,
                            FaultMgrState::kStackName);
    f.call<osCreateThread_zadove>(kThread, kThreadId, game::function_address<&Fault_ThreadEntry>, 0u, kStackTop,
                                  kThreadPriority);
    f.call<osStartThread_zadove>(kThread);
}

// Each round waits for an event, finds the thread that stopped, dumps its registers to the debug
// print, waits for the unlock sequence, then cycles the crash pages until `resume` is set. It then
// lets the thread go and registers the events afresh.
GAME_NAMED_FUNC(Fault_ThreadEntry, 0x80070FB0, 0x3D0) {
    Frame f(rdram, ctx);
    for (;;) {
        f.call<osSetEventMesg_zadove>(kEventCpuBreak, kQueue, kMsgCpuBreak);
        f.call<osSetEventMesg_zadove>(kEventFault, kQueue, kMsgFault);
        uint32_t t = 0;
        // An event for which neither lookup finds a thread is only logged, and the wait starts
        // over; past this loop `t` is never zero.
        while (t == 0) {
            // Opened inside the loop so that each pass gives its stack space back; `t` is kept
            // outside because it must outlive the frame.
            PatternedStackFrame frame(rdram, ctx, 8);
            uint32_t msg = frame.addr(0);
            f.call<osRecvMesg_zadove>(kQueue, msg, static_cast<uint32_t>(game::OSMesgQueue::kBlock));
            const uint32_t m = f.rd<uint32_t>(msg);
            if (m == kMsgCpuBreak) {
                f.set(CrashScreen::crash_kind, CrashScreen::kCpuBreak);
                log(rdram, ctx, FaultTexts::kCpuBreak);
            } else if (m == kMsgFault) {
                f.set(CrashScreen::crash_kind, CrashScreen::kFault);
                log(rdram, ctx, FaultTexts::kFault);
            } else {
                f.set(CrashScreen::crash_kind, CrashScreen::kOther);
                log(rdram, ctx, FaultTexts::kOtherMsg);
            }
            t = static_cast<uint32_t>(f.call<__osGetCurrFaultedThread>());
            log(rdram, ctx, FaultTexts::kFaultedThread, t);
            // The library's answer comes first; walking the active threads is the fallback for
            // when it reports none.
            if (t == 0) {
                t = static_cast<uint32_t>(f.call<FindFaultedThread>());
                log(rdram, ctx, FaultTexts::kFoundThread, t);
            }
        }
        // Dumped before the unlock wait, so the registers reach the debug print without any input
        // on the controller.
        f.call<Fault_LogThreadContext>(t);
        uint32_t id = static_cast<uint32_t>(f.call<osGetThreadId_zadove>(0u));
        log(rdram, ctx, FaultTexts::kWaitThread, id, FaultTexts::kThreadFile, kThreadLine, FaultTexts::kThreadWhat,
            f.get(CrashScreen::display_enable));
        wait_until_enabled_then_unlock(rdram, ctx);
        // Looked at only between full rounds of pages: setting the flag halfway still shows the
        // remaining pages, each waiting for a button.
        while (f.get(CrashScreen::resume) == 0) {
            f.call<Fault_DisplayFramebuffer>();
            f.set(CrashScreen::page_index, 0);
            // Draws one page even when the registry count is zero. Nothing in this loop advances
            // page_index, so its end depends on the index being moved on elsewhere, such as by the
            // calls inside it.
            do {
                f.call<crash_overlay_page_draw>(t);
                f.call<Fault_WaitInput>();
            } while (f.get(CrashScreen::page_index) < f.get(game::OvlRegistry::count));
            f.call<Fault_PrintDebuggerInfo>();
            f.call<Fault_WaitInput>();
            f.call<Fault_PrintThreadContext>(t);
            f.call<Fault_WaitInput>();
            f.call<crash_word_table_page_draw>();
            f.call<Fault_WaitInput>();
            f.call<Fault_PrintStackTrace>(t);
            f.call<Fault_WaitInput>();
        }
        f.call<Fault_ResumeThread>(t);
    }
}

GAME_ROUTINE(Fault_Sleep) {
    Frame f(rdram, ctx);
    int64_t ms = f.arg_s32(0);
    // Multiplied before the division, in 64 bits, to keep precision: at 46875000 ticks a second,
    // 16 ms gives 750000 ticks, while the product for 1000 ms would already overflow 32 bits. The
    // count must not be negative, as it is converted to unsigned.
    uint64_t ticks = static_cast<uint64_t>(ms) * clock_rate(rdram) / 1000u;
    f.call<csleep>(zadove_u64{ticks});
}

GAME_ROUTINE(Fault_WaitInput) {
    Frame f(rdram, ctx);
    f.call<Fault_WaitInputImpl>();
}

// Polls controller 1 about every 16 ms until one of the input keys is freshly pressed. The D-pad,
// Z, L and R do not turn the page.
GAME_ROUTINE(Fault_WaitInputImpl) {
    do {
        sleep_ms(rdram, ctx, 16);
        read_pads(rdram, ctx);
    } while ((PadState::pressed.get(rdram, CrashScreen::pads.at(0)) & kInputKeys) == 0);
}

// Returns only when the whole sequence was entered within the limit; a slow one is logged with its
// time and the polling carries on from state 0.
GAME_ROUTINE(Fault_WaitButtonCombo) {
    log(rdram, ctx, FaultTexts::kComboStart);
    ComboState s;
    uint64_t start = 0;
    for (;;) {
        sleep_ms(rdram, ctx, 16);
        read_pads(rdram, ctx);
        const uint16_t pressed = PadState::pressed.get(rdram, CrashScreen::pads.at(0));
        const uint16_t held = PadState::buttons.get(rdram, CrashScreen::pads.at(0));
        // Taken before combo_step changes the state, so that the clock starts at the poll that
        // completes the opening hold; time spent waiting before it does not count.
        int32_t before = s.state;
        if (combo_step(rdram, ctx, s, pressed, held) == ComboPoll::kTimeTest) {
            float q = combo_quotient(rdram, ctx, start);
            log(rdram, ctx, FaultTexts::kComboTime, static_cast<double>(q));
            if (q <= kComboTimeLimit) return;
        } else if (before != 1 && s.state == 1) {
            start = console_time(Frame(rdram, ctx));
        }
    }
}

// Returns the first match in list order, or zero when there is none. The walk has no null test and
// relies on the sentinel to stop it.
GAME_ROUTINE(FindFaultedThread) {
    Frame f(rdram, ctx);
    uint32_t t = static_cast<uint32_t>(f.call<__osGetActiveQueue>());
    uint32_t found = 0;
    // The active-thread list ends at the idle sentinel of priority -1.
    while (f.get(t, OSThread::priority) != -1) {
        const int32_t pri = f.get(t, OSThread::priority);
        // The range leaves out the fault manager's own thread, which runs at 127, and threads at
        // priority 0.
        if (pri >= 1 && pri <= 126 &&
            (f.get(t, OSThread::flags) & (OSThread::kFlagCpuBreak | OSThread::kFlagFault)) != 0) {
            found = t;
            break;
        }
        t = f.get(t, OSThread::active_next);
    }
    f.ret(found);
}

// Steps the thread past the instruction it stopped on and puts a break instruction at the new
// address, so once restarted it stops again there and raises another CPU-break event.
GAME_ROUTINE(Fault_ResumeThread) {
    Frame f(rdram, ctx);
    constexpr uint32_t kBreakInstruction = 0x0000000D;
    uint32_t t = f.arg_u32(0);
    f.set(t, OSThread::cause, 0u);
    // A floating-point cause bit left set together with its enable bit would trap again as soon as
    // the register is loaded.
    f.set(t, OSThread::fpcsr, 0u);
    const uint32_t pc = f.get(t, OSThread::pc) + 4;
    f.set(t, OSThread::pc, pc);
    f.wr<uint32_t>(pc, kBreakInstruction);
    // The order matters: the new instruction must reach memory before the instruction cache drops
    // its line, or a refetch could bring back the old one.
    f.call<osWritebackDCache_zadove>(pc, 4u);
    f.call<osInvalICache_zadove>(pc, 4u);
    f.call<osStartThread_zadove>(t);
}

// --- The register dump on the debug print -----------------------------------

namespace {
// A saved general register's low word.
uint32_t treg(const Frame& f, uint32_t t, int n) { return OSThread::gpr_low.get(f.rdram, t, static_cast<uint32_t>(n)); }
// Where the single-precision value of f(n), n even, lies.
uint32_t freg_at(uint32_t t, int n) { return OSThread::fpr_even.at(t, static_cast<uint32_t>(n / 2)); }
}  // namespace

// Takes the register number and the address of its value. Denormals, negative zero, infinities and
// NaNs are logged by number only: 0x3F800000 prints as 1.0, while 0x7F800000 prints no value.
GAME_ROUTINE(Fault_LogFReg) {
    Frame f(rdram, ctx);
    int32_t n = f.arg_s32(0);
    const uint32_t bits = f.rd<uint32_t>(f.arg_u32(1));
    if (freg_printable(bits)) {
        log(rdram, ctx, FaultTexts::kLogFReg, n, static_cast<double>(zadove_bits_to_float(bits)));
    } else {
        log(rdram, ctx, FaultTexts::kLogFRegOnly, n);
    }
}

GAME_ROUTINE(Fault_LogFPCSR) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    log(rdram, ctx, FaultTexts::kLogFpcsr, v);
    // At most one name is printed, that of the highest set bit: 0x00018000 has bits 16 and 15 set
    // and gives entry 1.
    const int i = fpcsr_index(v);
    if (i >= 0) log(rdram, ctx, FaultTexts::kLogFpcsrName, CrashScreen::fpe_names.get(rdram, static_cast<uint32_t>(i)));
}

GAME_ROUTINE(Fault_LogThreadContext) {
    Frame f(rdram, ctx);
    uint32_t t = f.arg_u32(0);
    auto reg = [&](int n) { return treg(f, t, n); };
    const uint32_t cause = cause_index(f.get(t, OSThread::cause));
    log(rdram, ctx, FaultTexts::kLogHead);
    log(rdram, ctx, FaultTexts::kLogThread, t);
    log(rdram, ctx, FaultTexts::kLogCause, f.get(t, OSThread::id), CrashScreen::cause_names.get(rdram, cause));
    log(rdram, ctx, FaultTexts::kLogPc, f.get(t, OSThread::pc), f.get(t, OSThread::status),
        f.get(t, OSThread::bad_vaddr));
    for (int k = 0; k < 9; k++) {
        // Each row has its own format string, spaced 0x20 bytes apart: row 2 uses the one at +0x40
        // with saved registers 6, 7 and 8. The nine rows cover indices 0 to 26, and the line after
        // them adds 27 and the return address.
        log(rdram, ctx, FaultTexts::kLogRegLine + 0x20 * static_cast<uint32_t>(k), reg(3 * k), reg(3 * k + 1),
            reg(3 * k + 2));
    }
    log(rdram, ctx, FaultTexts::kLogS8Ra, reg(27), reg(OSThread::kRegRa));
    log(rdram, ctx, FaultTexts::kLogBeforeFpcsr);
    f.call<Fault_LogFPCSR>(f.get(t, OSThread::fpcsr));
    log(rdram, ctx, FaultTexts::kLogAfterFpcsr);
    // Prints the even registers only, two to a line: j = 7 gives f28 and f30. The line-end strings
    // lie 4 bytes apart.
    for (int j = 0; j < 8; j++) {
        f.call<Fault_LogFReg>(4 * j, freg_at(t, 4 * j));
        f.call<Fault_LogFReg>(4 * j + 2, freg_at(t, 4 * j + 2));
        log(rdram, ctx, FaultTexts::kLogFLineEnd + 4 * static_cast<uint32_t>(j));
    }
}
