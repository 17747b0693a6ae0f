// The fault manager: its thread waiting for CPU-break and fault events, the
// register dump on the debug print, the crash screen's own controller reads
// and the unlock sequence, and the fatal stop's endless screen.
#include "game/function.h"
#include <bit>

#include "boot/fault.h"
#include "boot/stack_check.h"
#include "game/sections.h"
#include "libc/libc.h"

using namespace fault;

namespace {

constexpr uint32_t kEventCpuBreak = 10;
constexpr uint32_t kEventFault = 12;
constexpr uint32_t kMsgCpuBreak = 1;
constexpr uint32_t kMsgFault = 2;
constexpr uint32_t kOsMesgBlock = 1;
constexpr uint32_t kStackMinFree = 256;

// Debug-print formats (game data).
constexpr uint32_t kFmtCpuBreak = 0x800B1924;
constexpr uint32_t kFmtFault = 0x800B195C;
constexpr uint32_t kFmtOtherMsg = 0x800B1990;
constexpr uint32_t kFmtFaultedThread = 0x800B19C4;
constexpr uint32_t kFmtFoundThread = 0x800B19E8;
constexpr uint32_t kFmtWaitThread = 0x800B1A04;
constexpr uint32_t kTextThreadFile = 0x800B1A18;
constexpr uint32_t kTextThreadWhat = 0x800B1A20;
constexpr int32_t kThreadLine = 1150;
constexpr uint32_t kFmtHungUp = 0x800B1A40;
constexpr uint32_t kFmtWaitHungUp = 0x800B1A50;
constexpr uint32_t kTextHungUpFile = 0x800B1A64;
constexpr uint32_t kTextHungUpWhat = 0x800B1A6C;
constexpr int32_t kHungUpLine = 1247;
constexpr uint32_t kFmtComboStart = 0x800B1720;
constexpr uint32_t kFmtReleased = 0x800B1798;
constexpr uint32_t kFmtResetHeld = 0x800B17A4;
constexpr uint32_t kFmtComboTime = 0x800B17B0;
constexpr uint32_t kFmtLogHead = 0x800B1570;
constexpr uint32_t kFmtLogThread = 0x800B1574;
constexpr uint32_t kFmtLogCause = 0x800B1584;
constexpr uint32_t kFmtLogPc = 0x800B1598;
constexpr uint32_t kFmtLogRegLine = 0x800B15B8;  // + 0x20 per line
constexpr uint32_t kFmtLogS8Ra = 0x800B16D8;
constexpr uint32_t kFmtLogBeforeFpcsr = 0x800B16F8;
constexpr uint32_t kFmtLogAfterFpcsr = 0x800B16FC;
constexpr uint32_t kFmtLogFLineEnd = 0x800B1700;  // + 4 per line
constexpr uint32_t kFmtLogFReg = 0x800B13B4;
constexpr uint32_t kFmtLogFRegOnly = 0x800B13C4;
constexpr uint32_t kFmtLogFpcsr = 0x800B13F4;
constexpr uint32_t kFmtLogFpcsrName = 0x800B1404;

constexpr uint16_t kInputKeys = 0xD00F;  // A, B, Start and the C buttons
constexpr double kComboTimeLimit = 50.0;

// The unlock sequence: a three-button hold with one fresh press, eight
// single buttons, a two-button chord (either order), a closing hold.
constexpr uint16_t kOpenHold = button::kZ | button::kL | button::kR;
constexpr uint16_t kSteps[8] = {button::kDUp, button::kDDown, button::kDLeft, button::kDRight,
                                button::kCUp, button::kCDown, button::kCLeft, button::kCRight};
constexpr uint16_t kChordFirst = button::kA, kChordSecond = button::kB;
constexpr uint16_t kCloseHold = button::kL | button::kR | button::kStart;
constexpr int32_t kStateChord = 9, kStateFirstOnly = 91, kStateSecondOnly = 92, kStateClose = 10;

template <class... Args>
void log(uint8_t* rdram, zadove_context* ctx, uint32_t fmt, Args... args) {
    game::call<osSyncPrintf>(rdram, ctx, fmt, args...);
}

uint32_t u32(uint8_t* rdram, uint32_t addr) { return rd<uint32_t>(rdram, addr); }

uint64_t clock_rate(uint8_t* rdram) { return rd<uint64_t>(rdram, kClockRateHi); }

uint64_t os_time(uint8_t* rdram, zadove_context* ctx) {
    game::call<osGetTime_zadove>(rdram, ctx);
    return (static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32) | static_cast<uint32_t>(ctx->r3);
}

void sleep_ms(uint8_t* rdram, zadove_context* ctx, int32_t ms) { game::call<Fault_Sleep>(rdram, ctx, ms); }

// The crash screen's own read of the controllers: mode 0 leaves the game's
// records alone.
void read_pads(uint8_t* rdram, zadove_context* ctx) {
    game::call<func_80074C88>(rdram, ctx, kPadMgr, kPads, 0u);
}

// A hold of exactly the three buttons with exactly one of them fresh.
bool hold_with_fresh_press(uint16_t hold, uint16_t pressed, uint16_t held) {
    return held == hold && std::popcount(pressed) == 1 && (pressed & ~hold) == 0;
}

void wait_until_enabled_then_unlock(uint8_t* rdram, zadove_context* ctx) {
    while (rd<int32_t>(rdram, kDisplayEnable) == 0) sleep_ms(rdram, ctx, 1000);
    sleep_ms(rdram, ctx, 500);
    game::call<Fault_WaitButtonCombo>(rdram, ctx);
}

// Time since the sequence began in microseconds, over the game's divisor.
float combo_quotient(uint8_t* rdram, zadove_context* ctx, uint64_t start) {
    uint64_t per_us = clock_rate(rdram) / 15625;
    uint64_t elapsed = per_us == 0 ? 0 : (os_time(rdram, ctx) - start) * 64 / per_us;
    return static_cast<float>(elapsed) / rd<float>(rdram, kFloatDivisor);
}

}  // namespace

namespace fault {

ComboPoll combo_step(uint8_t* rdram, zadove_context* ctx, ComboState& s, uint16_t pressed, uint16_t held) {
    if (held == 0) {
        if (s.release) {
            log(rdram, ctx, kFmtReleased, s.state, 0);
            s.release = false;
        }
        return ComboPoll::kNext;
    }
    if (pressed == 0) return ComboPoll::kNext;
    if (s.release) {
        s.state = 0;
        log(rdram, ctx, kFmtResetHeld, 0, 1);
    }
    int32_t st = s.state;
    if (st == 0) {
        if (hold_with_fresh_press(kOpenHold, pressed, held)) {
            s.state = 1;
            s.release = true;
        }
    } else if (st >= 1 && st <= 8) {
        if (pressed == kSteps[st - 1]) {
            s.state = st + 1;
            if (st % 2 == 0) s.release = true;
        } else {
            s.state = 0;
        }
    } else if (st == kStateChord) {
        if (pressed == (kChordFirst | kChordSecond)) s.state = kStateClose;
        else if (pressed == kChordFirst) s.state = kStateFirstOnly;
        else if (pressed == kChordSecond) s.state = kStateSecondOnly;
        else s.state = 0;
    } else if (st == kStateFirstOnly) {
        s.state = pressed == kChordSecond ? kStateClose : 0;
    } else if (st == kStateSecondOnly) {
        s.state = pressed == kChordFirst ? kStateClose : 0;
    } else if (st == kStateClose) {
        s.state = 0;
        if (hold_with_fresh_press(kCloseHold, pressed, held)) return ComboPoll::kTimeTest;
    } else {
        s.state = 0;
    }
    return ComboPoll::kNext;
}

void hungup_screen_forever(uint8_t* rdram, zadove_context* ctx, uint32_t file, int32_t line) {
    wr<int32_t>(rdram, kCrashKind, kFatalStop);
    log(rdram, ctx, kFmtHungUp, file, line);
    uint32_t id = static_cast<uint32_t>(game::call<osGetThreadId_zadove>(rdram, ctx, 0u));
    log(rdram, ctx, kFmtWaitHungUp, id, kTextHungUpFile, kHungUpLine, kTextHungUpWhat, rd<int32_t>(rdram, kDisplayEnable));
    wait_until_enabled_then_unlock(rdram, ctx);
    for (;;) {
        draw_hungup_screen(rdram, ctx, file, line);
        sleep_ms(rdram, ctx, 1000);
    }
}

}  // namespace fault

GAME_ROUTINE(Fault_Init) {
    Frame f(rdram, ctx);
    wr<int32_t>(rdram, kDisplayEnable, 1);
    uint32_t fb = (u32(rdram, kMemSize) | 0x80000000u) - kScreenBytes;
    f.call<Fault_SetFramebuffer>(fb, 320u, 16u);
    f.call<osCreateMesgQueue_zadove>(kQueue, kQueueSlot, 1u);
    f.call<StackCheck_Init>(kStackEntry, kStackBottom, kStackTop, 0u, kStackMinFree, kStackName);
    f.call<osCreateThread_zadove>(kThread, kThreadId, kThreadEntryAddr, 0u, kStackTop, kThreadPriority);
    f.call<osStartThread_zadove>(kThread);
}

GAME_NAMED_FUNC(Fault_ThreadEntry, 0x80070FB0, 0x3D0) {
    Frame f(rdram, ctx);
    for (;;) {
        f.call<osSetEventMesg_zadove>(kEventCpuBreak, kQueue, kMsgCpuBreak);
        f.call<osSetEventMesg_zadove>(kEventFault, kQueue, kMsgFault);
        uint32_t t = 0;
        while (t == 0) {
            PatternedStackFrame frame(rdram, ctx, 8);
            uint32_t msg = frame.addr(0);
            f.call<osRecvMesg_zadove>(kQueue, msg, kOsMesgBlock);
            uint32_t m = u32(rdram, msg);
            if (m == kMsgCpuBreak) {
                wr<int32_t>(rdram, kCrashKind, kCpuBreak);
                log(rdram, ctx, kFmtCpuBreak);
            } else if (m == kMsgFault) {
                wr<int32_t>(rdram, kCrashKind, kFault);
                log(rdram, ctx, kFmtFault);
            } else {
                wr<int32_t>(rdram, kCrashKind, kOther);
                log(rdram, ctx, kFmtOtherMsg);
            }
            t = static_cast<uint32_t>(f.call<__osGetCurrFaultedThread>());
            log(rdram, ctx, kFmtFaultedThread, t);
            if (t == 0) {
                t = static_cast<uint32_t>(f.call<FindFaultedThread>());
                log(rdram, ctx, kFmtFoundThread, t);
            }
        }
        f.call<Fault_LogThreadContext>(t);
        uint32_t id = static_cast<uint32_t>(f.call<osGetThreadId_zadove>(0u));
        log(rdram, ctx, kFmtWaitThread, id, kTextThreadFile, kThreadLine, kTextThreadWhat, rd<int32_t>(rdram, kDisplayEnable));
        wait_until_enabled_then_unlock(rdram, ctx);
        while (rd<int32_t>(rdram, kResume) == 0) {
            f.call<Fault_DisplayFramebuffer>();
            wr<int32_t>(rdram, kPageIndex, 0);
            do {
                f.call<func_80070988>(t);
                f.call<Fault_WaitInput>();
            } while (rd<int32_t>(rdram, kPageIndex) < rd<int32_t>(rdram, registry::kCount));
            f.call<Fault_PrintDebuggerInfo>();
            f.call<Fault_WaitInput>();
            f.call<Fault_PrintThreadContext>(t);
            f.call<Fault_WaitInput>();
            f.call<func_80070DA0>();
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
    uint64_t ticks = static_cast<uint64_t>(ms) * clock_rate(rdram) / 1000u;
    f.call<csleep>(zadove_u64{ticks});
}

GAME_ROUTINE(Fault_WaitInput) {
    Frame f(rdram, ctx);
    f.call<Fault_WaitInputImpl>(); }

GAME_ROUTINE(Fault_WaitInputImpl) {
    do {
        sleep_ms(rdram, ctx, 16);
        read_pads(rdram, ctx);
    } while ((rd<uint16_t>(rdram, kPads + pad::kPressed) & kInputKeys) == 0);
}

GAME_ROUTINE(Fault_WaitButtonCombo) {
    log(rdram, ctx, kFmtComboStart);
    ComboState s;
    uint64_t start = 0;
    for (;;) {
        sleep_ms(rdram, ctx, 16);
        read_pads(rdram, ctx);
        uint16_t pressed = rd<uint16_t>(rdram, kPads + pad::kPressed);
        uint16_t held = rd<uint16_t>(rdram, kPads + pad::kHeld);
        int32_t before = s.state;
        if (combo_step(rdram, ctx, s, pressed, held) == ComboPoll::kTimeTest) {
            float q = combo_quotient(rdram, ctx, start);
            log(rdram, ctx, kFmtComboTime, static_cast<double>(q));
            if (q <= kComboTimeLimit) return;
        } else if (before != 1 && s.state == 1) {
            start = os_time(rdram, ctx);
        }
    }
}

GAME_ROUTINE(FindFaultedThread) {
    Frame f(rdram, ctx);
    uint32_t t = static_cast<uint32_t>(f.call<__osGetActiveQueue>());
    uint32_t found = 0;
    while (rd<int32_t>(rdram, t + thread::kPriority) != -1) {
        int32_t pri = rd<int32_t>(rdram, t + thread::kPriority);
        if (pri >= 1 && pri <= 126 && (rd<uint16_t>(rdram, t + thread::kFlags) & 3) != 0) {
            found = t;
            break;
        }
        t = u32(rdram, t + thread::kNext);
    }
    f.ret(static_cast<int32_t>(found));
}

GAME_ROUTINE(Fault_ResumeThread) {
    Frame f(rdram, ctx);
    constexpr uint32_t kBreakInstruction = 0x0000000D;
    uint32_t t = f.arg_u32(0);
    wr<uint32_t>(rdram, t + thread::kCause, 0u);
    wr<uint32_t>(rdram, t + thread::kFpcsr, 0u);
    uint32_t pc = u32(rdram, t + thread::kPc) + 4;
    wr<uint32_t>(rdram, t + thread::kPc, pc);
    wr<uint32_t>(rdram, pc, kBreakInstruction);
    f.call<osWritebackDCache_zadove>(pc, 4u);
    f.call<osInvalICache_zadove>(pc, 4u);
    f.call<osStartThread_zadove>(t);
}

// --- The register dump on the debug print -----------------------------------

namespace {
bool freg_printable(uint32_t bits) {
    uint32_t e = (bits >> 23) & 0xFF;
    return (e == 0 && bits == 0) || (e >= 1 && e <= 254);
}
}  // namespace

GAME_ROUTINE(Fault_LogFReg) {
    Frame f(rdram, ctx);
    int32_t n = f.arg_s32(0);
    uint32_t bits = u32(rdram, f.arg_u32(1));
    if (freg_printable(bits)) {
        log(rdram, ctx, kFmtLogFReg, n, static_cast<double>(zadove_bits_to_float(bits)));
    } else {
        log(rdram, ctx, kFmtLogFRegOnly, n);
    }
}

GAME_ROUTINE(Fault_LogFPCSR) {
    Frame f(rdram, ctx);
    uint32_t v = f.arg_u32(0);
    log(rdram, ctx, kFmtLogFpcsr, v);
    for (uint32_t i = 0; i < 6; i++) {
        if (v & (1u << (17 - i))) {
            log(rdram, ctx, kFmtLogFpcsrName, u32(rdram, kFpeNames + 4 * i));
            break;
        }
    }
}

GAME_ROUTINE(Fault_LogThreadContext) {
    Frame f(rdram, ctx);
    uint32_t t = f.arg_u32(0);
    auto reg = [&](int n) { return u32(rdram, t + thread::reg(n)); };
    uint32_t cause = (u32(rdram, t + thread::kCause) >> 2) & 31;
    if (cause == 23) cause = 16;
    if (cause == 31) cause = 17;
    log(rdram, ctx, kFmtLogHead);
    log(rdram, ctx, kFmtLogThread, t);
    log(rdram, ctx, kFmtLogCause, u32(rdram, t + thread::kId), u32(rdram, kCauseNames + 4 * cause));
    log(rdram, ctx, kFmtLogPc, u32(rdram, t + thread::kPc), u32(rdram, t + thread::kStatus), u32(rdram, t + thread::kBadVaddr));
    for (int k = 0; k < 9; k++) {
        log(rdram, ctx, kFmtLogRegLine + 0x20 * static_cast<uint32_t>(k), reg(3 * k), reg(3 * k + 1), reg(3 * k + 2));
    }
    log(rdram, ctx, kFmtLogS8Ra, reg(27), reg(thread::kRa));
    log(rdram, ctx, kFmtLogBeforeFpcsr);
    f.call<Fault_LogFPCSR>(u32(rdram, t + thread::kFpcsr));
    log(rdram, ctx, kFmtLogAfterFpcsr);
    for (int j = 0; j < 8; j++) {
        f.call<Fault_LogFReg>(4 * j, t + thread::freg(4 * j));
        f.call<Fault_LogFReg>(4 * j + 2, t + thread::freg(4 * j + 2));
        log(rdram, ctx, kFmtLogFLineEnd + 4 * static_cast<uint32_t>(j));
    }
}

