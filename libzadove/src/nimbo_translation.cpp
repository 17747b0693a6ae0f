/*
 * Connects translated console code to the didurarizod OS layer. The C entry points share one
 * shape: they read arguments from the register context, or from the console stack past the fourth
 * word, call the OS layer and leave the result in r2, in r2:r3 for 64 bits or in f0 for floats.
 * Calls with nothing behind them on the host do nothing or answer with a fixed value, and the
 * 64-bit arithmetic helpers are worked out right here. The RDP status word is the state this code
 * keeps between calls: osDpSetStatus changes it, osDpGetStatus and get_rdp_state report it.
 * run_thread_entry goes the other way and enters console code with a fresh context.
 */
#include "zadove/nimbo_translation.h"
#include "zadove/zadove.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <thread>

#include "didurarizod/audio_input.h"
#include "didurarizod/events.h"
#include "didurarizod/message_queues.h"
#include "didurarizod/renderer.h"
#include "didurarizod/threads.h"
#include "didurarizod/timers.h"
#include "didurarizod/vi.h"

namespace {

namespace os = didurarizod;

// Argument n as the console ABI placed it: r4-r7, then the stack words at
// sp + 16 onward.
uint32_t arg(const zadove_context* ctx, int n) { return static_cast<uint32_t>((&ctx->r0)[4 + n]); }
// The address is formed in 32 bits from the low half of r29. Offsets start at 16 because the MIPS
// o32 convention reserves the first 16 bytes for the four register arguments.
uint32_t stack_arg(uint8_t* rdram, const zadove_context* ctx, uint32_t offset) {
    return rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r29) + offset);
}
// A 64-bit argument in an even/odd register pair, high word first.
uint64_t pair(uint32_t hi, uint32_t lo) { return (static_cast<uint64_t>(hi) << 32) | lo; }

// Sign-extends to the full register, the form MIPS gives 32-bit values: -1 fills all 64 bits, so a
// 64-bit compare in translated code still sees -1.
void ret_s32(zadove_context* ctx, int32_t v) { ctx->r2 = static_cast<gpr>(static_cast<int64_t>(v)); }
// Zero-extends instead: 0x80000000 stays a positive 64-bit number here, where ret_s32 would fill
// the upper half with ones.
void ret_u32(zadove_context* ctx, uint32_t v) { ctx->r2 = static_cast<gpr>(v); }
// The high word goes to r2 and the low word to r3, each sign-extended by itself. For
// 0x0000000180000000, r2 is 1 and r3 is 0xFFFFFFFF80000000.
void ret_64(zadove_context* ctx, uint64_t v) {
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(v >> 32)));
    ctx->r3 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(v)));
}
// The first 64-bit argument fills r4:r5 and the second r6:r7, so a helper with two of them needs
// nothing from the stack.
uint64_t operand_a(const zadove_context* ctx) { return pair(arg(ctx, 0), arg(ctx, 1)); }
uint64_t operand_b(const zadove_context* ctx) { return pair(arg(ctx, 2), arg(ctx, 3)); }

// Writes through osDpSetStatus can reach bits 0 to 2 alone, so the 0x80 set here stays for the
// whole run.
uint32_t rdp_state = 0x80;

// Read-out record of one controller in console memory.
constexpr uint32_t kPadSize = 6;
// Field offsets inside one record: a 16-bit button word, two signed stick bytes and an error byte.
// Byte 5 pads the record to kPadSize and is not written.
constexpr uint32_t kPadButtons = 0;
constexpr uint32_t kPadStickX = 2;
constexpr uint32_t kPadStickY = 3;
constexpr uint32_t kPadError = 4;

// The shared answer of the osPfs calls below, so the game takes its path for a missing pak.
constexpr int32_t kPfsNoPak = 1;

// The zero test has to come before the division, because dividing integers by zero is undefined in
// C++ and stops the process on common hosts.
uint64_t udiv(uint64_t a, uint64_t b) { return b == 0 ? zadove::kDivideByZeroQuotient : a / b; }
// A zero divisor hands the dividend back unchanged: 7 rem 0 is 7.
uint64_t urem(uint64_t a, uint64_t b) { return b == 0 ? a : a % b; }
// Two cases are taken out before the host divides: a zero divisor, and INT64_MIN / -1, whose
// result of 2^63 does not fit and would overflow. The second returns INT64_MIN, the value that
// wrapping would give.
int64_t sdiv(int64_t a, int64_t b) {
    if (b == 0) return static_cast<int64_t>(zadove::kDivideByZeroQuotient);
    if (a == INT64_MIN && b == -1) return INT64_MIN;
    return a / b;
}

// From 2^63 up the value is halved, converted and doubled. Take 2^63 + 2^39 + 1, just above the
// midpoint between two floats: halving alone drops the 1 and leaves a tie that rounds down to
// 2^63, while the kept bit makes it round up to 2^63 + 2^40.
float u64_to_float(uint64_t v) {
    if (v >> 63) {
        // Halve with the lowest bit kept, so rounding sees it.
        return static_cast<float>((v >> 1) | (v & 1)) * 2.0f;
    }
    // Below 2^63 the signed reading is the same number, so one direct conversion rounds once and
    // correctly.
    return static_cast<float>(static_cast<int64_t>(v));
}
// Same method as u64_to_float. Doubles near 2^63 lie 2^11 apart, so the kept low bit matters for
// values just above a multiple of 2^10.
double u64_to_double(uint64_t v) {
    if (v >> 63) return static_cast<double>((v >> 1) | (v & 1)) * 2.0;
    return static_cast<double>(static_cast<int64_t>(v));
}

}  // namespace

namespace zadove {

// Enters console code on the calling host thread and returns when that code returns. The context
// starts from zadove_context_reset, so nothing of the creating thread's registers is carried over
// but the argument and the stack pointer passed in.
void run_thread_entry(uint8_t* rdram, uint32_t entry, uint32_t sp, uint32_t arg_value) {
    zadove_context ctx;
    zadove_context_reset(&ctx);
    // Addresses and arguments must be sign-extended like any 32-bit register value: a stack at
    // 0x80300000 becomes 0xFFFFFFFF80300000.
    ctx.r4 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(arg_value)));
    ctx.r29 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(sp)));
    // A console thread only runs for a selected game; with none this throws.
    const GameEntry* game = find_game(current_game_id());
    // The game's callback runs after r4 and r29 are set and before the entry function, so it sees
    // the finished context and its changes reach the thread.
    if (game != nullptr && game->thread_create_callback != nullptr) game->thread_create_callback(rdram, &ctx);
    get_function(static_cast<int32_t>(entry))(rdram, &ctx);
}

uint32_t get_rdp_state() { return rdp_state; }

// Waits for the VI count to change, not for a fixed time: a call just before a tick returns almost
// at once, one just after it takes nearly a whole interval. It yields in a loop, so it needs
// another thread to advance the count.
void wait_one_frame() {
    uint64_t start = os::get_total_vis();
    while (os::get_total_vis() == start) std::this_thread::yield();
}

}  // namespace zadove

extern "C" {

// ---------------------------------------------------------------------------
// Threads, queues, events
// ---------------------------------------------------------------------------

void osInitialize_zadove(uint8_t*, zadove_context*) { os::osInitialize(); }
void __osInitialize_common_zadove(uint8_t*, zadove_context*) { os::osInitialize(); }

void osCreateThread_zadove(uint8_t* rdram, zadove_context* ctx) {
    // Thread, id, entry and argument come in registers. The fifth and sixth values, stack pointer
    // and priority, lie at sp + 16 and sp + 20.
    os::osCreateThread(rdram, arg(ctx, 0), static_cast<int32_t>(arg(ctx, 1)), arg(ctx, 2), arg(ctx, 3),
                       stack_arg(rdram, ctx, 16), static_cast<int32_t>(stack_arg(rdram, ctx, 20)));
}
void osStartThread_zadove(uint8_t* rdram, zadove_context* ctx) { os::osStartThread(rdram, arg(ctx, 0)); }
void osStopThread_zadove(uint8_t* rdram, zadove_context* ctx) { os::osStopThread(rdram, arg(ctx, 0)); }
void osDestroyThread_zadove(uint8_t* rdram, zadove_context* ctx) { os::osDestroyThread(rdram, arg(ctx, 0)); }
// Yielding does not hand over here: equal-priority threads run until they
// block.
void osYieldThread_zadove(uint8_t*, zadove_context*) {}
void osSetThreadPri_zadove(uint8_t* rdram, zadove_context* ctx) {
    os::osSetThreadPri(rdram, arg(ctx, 0), static_cast<int32_t>(arg(ctx, 1)));
}
void osGetThreadPri_zadove(uint8_t* rdram, zadove_context* ctx) {
    ret_s32(ctx, os::osGetThreadPri(rdram, arg(ctx, 0)));
}
void osGetThreadId_zadove(uint8_t* rdram, zadove_context* ctx) { ret_s32(ctx, os::osGetThreadId(rdram, arg(ctx, 0))); }

void osCreateMesgQueue_zadove(uint8_t* rdram, zadove_context* ctx) {
    os::osCreateMesgQueue(rdram, arg(ctx, 0), arg(ctx, 1), static_cast<int32_t>(arg(ctx, 2)));
}
void osSendMesg_zadove(uint8_t* rdram, zadove_context* ctx) {
    ret_s32(ctx, os::osSendMesg(rdram, arg(ctx, 0), arg(ctx, 1), static_cast<int32_t>(arg(ctx, 2))));
}
void osJamMesg_zadove(uint8_t* rdram, zadove_context* ctx) {
    ret_s32(ctx, os::osJamMesg(rdram, arg(ctx, 0), arg(ctx, 1), static_cast<int32_t>(arg(ctx, 2))));
}
void osRecvMesg_zadove(uint8_t* rdram, zadove_context* ctx) {
    ret_s32(ctx, os::osRecvMesg(rdram, arg(ctx, 0), arg(ctx, 1), static_cast<int32_t>(arg(ctx, 2))));
}
void osSetEventMesg_zadove(uint8_t* rdram, zadove_context* ctx) {
    os::osSetEventMesg(rdram, arg(ctx, 0), arg(ctx, 1), arg(ctx, 2));
}

// ---------------------------------------------------------------------------
// Timers and time
// ---------------------------------------------------------------------------

void osGetCount_zadove(uint8_t*, zadove_context* ctx) { ret_u32(ctx, os::osGetCount()); }
void osSetCount_zadove(uint8_t*, zadove_context* ctx) { os::osSetCount(arg(ctx, 0)); }
void osGetTime_zadove(uint8_t*, zadove_context* ctx) { ret_64(ctx, os::osGetTime()); }
// The 64-bit time is the first argument, so it starts at the even register r4 and no register is
// skipped, unlike in osSetTimer.
void osSetTime_zadove(uint8_t*, zadove_context* ctx) { os::osSetTime(pair(arg(ctx, 0), arg(ctx, 1))); }
void osSetTimer_zadove(uint8_t* rdram, zadove_context* ctx) {
    // The 64-bit countdown takes the pair r6:r7 (r5 is skipped), the
    // interval the stack pair after it.
    uint64_t countdown = pair(arg(ctx, 2), arg(ctx, 3));
    // The console is big-endian, so the high word lies at the lower address: words 0 and 5 at sp +
    // 16 and sp + 20 make an interval of 5.
    uint64_t interval = pair(stack_arg(rdram, ctx, 16), stack_arg(rdram, ctx, 20));
    // The queue and the message follow the interval at sp + 24 and sp + 28.
    ret_s32(ctx, os::osSetTimer(rdram, arg(ctx, 0), countdown, interval, stack_arg(rdram, ctx, 24),
                                stack_arg(rdram, ctx, 28)));
}
void osStopTimer_zadove(uint8_t* rdram, zadove_context* ctx) { ret_s32(ctx, os::osStopTimer(rdram, arg(ctx, 0))); }

// ---------------------------------------------------------------------------
// Video interface
// ---------------------------------------------------------------------------

void osViSetEvent_zadove(uint8_t* rdram, zadove_context* ctx) {
    os::osViSetEvent(rdram, arg(ctx, 0), arg(ctx, 1), arg(ctx, 2));
}
void osViSwapBuffer_zadove(uint8_t* rdram, zadove_context* ctx) { os::osViSwapBuffer(rdram, arg(ctx, 0)); }
void osViSetMode_zadove(uint8_t* rdram, zadove_context* ctx) { os::osViSetMode(rdram, arg(ctx, 0)); }
// The console parameter is one byte wide, so the upper register bits are masked off: 0x100 counts
// as false and 0x101 as true.
void osViBlack_zadove(uint8_t*, zadove_context* ctx) { os::osViBlack((arg(ctx, 0) & 0xFF) != 0); }
void osViRepeatLine_zadove(uint8_t*, zadove_context* ctx) { os::osViRepeatLine((arg(ctx, 0) & 0xFF) != 0); }
void osViSetSpecialFeatures_zadove(uint8_t*, zadove_context* ctx) { os::osViSetSpecialFeatures(arg(ctx, 0)); }
// A float passed as first argument arrives in f12, not in r4.
void osViSetXScale_zadove(uint8_t*, zadove_context* ctx) { os::osViSetXScale(ctx->f12.fl); }
void osViSetYScale_zadove(uint8_t*, zadove_context* ctx) { os::osViSetYScale(ctx->f12.fl); }
// The address is returned sign-extended, so 0x80200000 compares equal to the same address held in
// another register of translated code.
void osViGetCurrentFramebuffer_zadove(uint8_t*, zadove_context* ctx) {
    ret_s32(ctx, static_cast<int32_t>(os::osViGetCurrentFramebuffer()));
}
void osViGetNextFramebuffer_zadove(uint8_t*, zadove_context* ctx) {
    ret_s32(ctx, static_cast<int32_t>(os::osViGetNextFramebuffer()));
}
void osCreateViManager_zadove(uint8_t*, zadove_context*) {}
void osVirtualToPhysical_zadove(uint8_t*, zadove_context* ctx) { ret_u32(ctx, os::osVirtualToPhysical(arg(ctx, 0))); }

// ---------------------------------------------------------------------------
// Audio and controllers
// ---------------------------------------------------------------------------

void osAiSetFrequency_zadove(uint8_t*, zadove_context* ctx) {
    os::set_audio_frequency(arg(ctx, 0));
    // Reports the requested rate as the achieved one: a game asking for 32000 gets 32000 back and
    // can compute its buffer sizes from it.
    ret_u32(ctx, arg(ctx, 0));
}
void osAiSetNextBuffer_zadove(uint8_t* rdram, zadove_context* ctx) {
    os::queue_audio_buffer(rdram, arg(ctx, 0), arg(ctx, 1));
    // Reports success whatever the queue does with the buffer. The game paces itself by
    // osAiGetLength, which asks the OS layer for the bytes still unplayed.
    ret_s32(ctx, 0);
}
void osAiGetLength_zadove(uint8_t*, zadove_context* ctx) { ret_u32(ctx, os::get_remaining_audio_bytes()); }
void osAiGetStatus_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, 0); }

void osContInit_zadove(uint8_t* rdram, zadove_context* ctx) {
    // The OS layer fills a host byte, which is then copied to the console address in r5. It starts
    // at 0, so the game reads no ports if the call leaves it alone, and it is copied before the
    // result is looked at.
    uint8_t bitpattern = 0;
    int32_t result = os::osContInit(rdram, arg(ctx, 0), &bitpattern, arg(ctx, 2));
    wr<uint8_t>(rdram, arg(ctx, 1), bitpattern);
    ret_s32(ctx, result);
}
void osContReset_zadove(uint8_t* rdram, zadove_context* ctx) { ret_s32(ctx, os::osContReset(rdram, arg(ctx, 0))); }
void osContStartReadData_zadove(uint8_t* rdram, zadove_context* ctx) {
    ret_s32(ctx, os::osContStartReadData(rdram, arg(ctx, 0)));
}
void osContGetReadData_zadove(uint8_t* rdram, zadove_context* ctx) {
    // Ports the OS layer does not fill stay "no response", so their console
    // records are left as the game had them.
    os::OSContPad pads[os::kMaxControllers];
    for (auto& pad : pads) pad = os::OSContPad{0, 0, 0, os::kContErrNoResponse};
    os::osContGetReadData(pads);
    uint32_t base = arg(ctx, 0);
    for (uint32_t i = 0; i < os::kMaxControllers; i++) {
        if (pads[i].err_no != 0) continue;
        // Records are packed 6 bytes apart. Port 2 starts at base + 12, with buttons at 12, stick
        // bytes at 14 and 15 and the error byte at 16.
        uint32_t rec = base + kPadSize * i;
        wr<uint16_t>(rdram, rec + kPadButtons, pads[i].button);
        wr<int8_t>(rdram, rec + kPadStickX, pads[i].stick_x);
        wr<int8_t>(rdram, rec + kPadStickY, pads[i].stick_y);
        // Only ports with err_no 0 get this far, so 0 is the right code to store. It also replaces
        // an error left in the record by an earlier read.
        wr<uint8_t>(rdram, rec + kPadError, 0);
    }
}
void osContStartQuery_zadove(uint8_t* rdram, zadove_context* ctx) {
    ret_s32(ctx, os::osContStartQuery(rdram, arg(ctx, 0)));
}
void osContGetQuery_zadove(uint8_t* rdram, zadove_context* ctx) { os::osContGetQuery(rdram, arg(ctx, 0)); }
void osContSetCh_zadove(uint8_t* rdram, zadove_context* ctx) {
    ret_s32(ctx, os::osContSetCh(rdram, arg(ctx, 0) & 0xFF));
}

void __osMotorAccess_zadove(uint8_t* rdram, zadove_context* ctx) {
    ret_s32(ctx, os::__osMotorAccess(rdram, arg(ctx, 0), static_cast<int32_t>(arg(ctx, 1))));
}
void osMotorInit_zadove(uint8_t* rdram, zadove_context* ctx) {
    ret_s32(ctx, os::osMotorInit(rdram, arg(ctx, 0), arg(ctx, 1), static_cast<int32_t>(arg(ctx, 2))));
}
void osMotorStart_zadove(uint8_t* rdram, zadove_context* ctx) { ret_s32(ctx, os::osMotorStart(rdram, arg(ctx, 0))); }
void osMotorStop_zadove(uint8_t* rdram, zadove_context* ctx) { ret_s32(ctx, os::osMotorStop(rdram, arg(ctx, 0))); }

void zadove_measure_latency(uint8_t*, zadove_context*) { os::measure_input_latency(); }
void zadove_set_current_frame_poll_id(uint8_t*, zadove_context*) {}

// ---------------------------------------------------------------------------
// RDP, caches, interrupts, float control, controller pak
// ---------------------------------------------------------------------------

void osDpSetNextBuffer_zadove(uint8_t*, zadove_context*) {}
// No RDP runs, so none of its cycle counters ever advance.
void osDpGetCounters_zadove(uint8_t*, zadove_context* ctx) { ctx->r2 = 0; }
void osDpGetStatus_zadove(uint8_t*, zadove_context* ctx) { ret_u32(ctx, rdp_state); }
// A pair with both bits set, or neither, leaves its status bit alone. Writing 0x24 to state 0x80
// sets the clear half of pair 1 and the set half of pair 2: bit 1 is already clear, bit 2 turns
// on, and the state becomes 0x84. Written bits from 6 up are ignored.
void osDpSetStatus_zadove(uint8_t*, zadove_context* ctx) {
    // Write bits come in (clear, set) pairs, one pair per status bit.
    uint32_t v = arg(ctx, 0);
    for (uint32_t bit = 0; bit < 3; bit++) {
        bool clear = (v >> (2 * bit)) & 1;
        bool set = (v >> (2 * bit + 1)) & 1;
        if (set && !clear) rdp_state |= 1u << bit;
        if (clear && !set) rdp_state &= ~(1u << bit);
    }
}
// The cache calls leave both memory and context untouched.
void osInvalDCache_zadove(uint8_t*, zadove_context*) {}
void osInvalICache_zadove(uint8_t*, zadove_context*) {}
void osWritebackDCache_zadove(uint8_t*, zadove_context*) {}
void osWritebackDCacheAll_zadove(uint8_t*, zadove_context*) {}
void osSetIntMask_zadove(uint8_t*, zadove_context*) {}
void __osDisableInt_zadove(uint8_t*, zadove_context*) {}
void __osRestoreInt_zadove(uint8_t*, zadove_context*) {}
// The requested control word is dropped, so the host's float rounding stays as it is, and 0 is
// returned as the previous value.
void __osSetFpcCsr_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, 0); }

void osPfsInitPak_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, kPfsNoPak); }
void osPfsFreeBlocks_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, kPfsNoPak); }
void osPfsAllocateFile_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, kPfsNoPak); }
void osPfsDeleteFile_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, kPfsNoPak); }
void osPfsFileState_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, kPfsNoPak); }
void osPfsFindFile_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, kPfsNoPak); }
void osPfsReadWriteFile_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, kPfsNoPak); }
void osPfsChecker_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, kPfsNoPak); }
void osPfsRepairId_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, kPfsNoPak); }
// Both output counters, at the addresses in r5 and r6, are zeroed before the error is returned, so
// a caller that ignores the error still reads defined numbers.
void osPfsNumFiles_zadove(uint8_t* rdram, zadove_context* ctx) {
    wr<int32_t>(rdram, arg(ctx, 1), 0);
    wr<int32_t>(rdram, arg(ctx, 2), 0);
    ret_s32(ctx, kPfsNoPak);
}
// The pak's raw bank and block access fails every time: there is no pak to
// answer.
void __osPfsSelectBank_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, -1); }
void __osContRamRead_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, -1); }
void __osContRamWrite_zadove(uint8_t*, zadove_context* ctx) { ret_s32(ctx, -1); }

// ---------------------------------------------------------------------------
// 64-bit arithmetic of the console compiler's run time
// ---------------------------------------------------------------------------

void __udivdi3_zadove(uint8_t*, zadove_context* ctx) { ret_64(ctx, udiv(operand_a(ctx), operand_b(ctx))); }
void __ull_div_zadove(uint8_t*, zadove_context* ctx) { ret_64(ctx, udiv(operand_a(ctx), operand_b(ctx))); }
// Signed operands need their own path: the quotient is cut toward zero, so -7 / 2 gives -3, while
// the unsigned routine would read -7 as a huge number.
void __divdi3_zadove(uint8_t*, zadove_context* ctx) {
    ret_64(ctx,
           static_cast<uint64_t>(sdiv(static_cast<int64_t>(operand_a(ctx)), static_cast<int64_t>(operand_b(ctx)))));
}
void __ll_div_zadove(uint8_t* rdram, zadove_context* ctx) { __divdi3_zadove(rdram, ctx); }
void __umoddi3_zadove(uint8_t*, zadove_context* ctx) { ret_64(ctx, urem(operand_a(ctx), operand_b(ctx))); }
void __ull_rem_zadove(uint8_t*, zadove_context* ctx) { ret_64(ctx, urem(operand_a(ctx), operand_b(ctx))); }
// One unsigned multiply serves signed callers too, since the low 64 bits are the same either way,
// and unsigned overflow wraps by definition.
void __ll_mul_zadove(uint8_t*, zadove_context* ctx) { ret_64(ctx, operand_a(ctx) * operand_b(ctx)); }
// The count is a 64-bit operand in r6:r7, taken modulo 64 because C++ leaves a shift by 64 or more
// undefined: 65 shifts by 1. Zeros come in from the top.
void __ull_rshift_zadove(uint8_t*, zadove_context* ctx) { ret_64(ctx, operand_a(ctx) >> (operand_b(ctx) % 64)); }
void __ll_lshift_zadove(uint8_t*, zadove_context* ctx) { ret_64(ctx, operand_a(ctx) << (operand_b(ctx) % 64)); }
void __ull_to_d_zadove(uint8_t*, zadove_context* ctx) { ctx->f0.d = u64_to_double(operand_a(ctx)); }
void __ull_to_f_zadove(uint8_t*, zadove_context* ctx) { ctx->f0.fl = u64_to_float(operand_a(ctx)); }
// Reads the operand as signed, so all ones gives -1.0 where __ull_to_f gives 2^64.
void __ll_to_f_zadove(uint8_t*, zadove_context* ctx) {
    ctx->f0.fl = static_cast<float>(static_cast<int64_t>(operand_a(ctx)));
}
void __f_to_ll_zadove(uint8_t*, zadove_context* ctx) {
    ret_64(ctx, static_cast<uint64_t>(static_cast<int64_t>(ctx->f12.fl)));
}
// Values from 2^63 up convert through the signed range with the top bit put
// back; NaN and everything outside [-2^63, 2^64) give 2^63. Unlike the other
// 64-bit results the halves are zero-extended.
void __d_to_ull_zadove(uint8_t*, zadove_context* ctx) {
    const double d = ctx->f12.d;
    constexpr double kTwo63 = 9223372036854775808.0;
    uint64_t v;
    // NaN needs its own test: it fails every comparison and would otherwise fall through to the
    // last cast, which is undefined for it.
    if (std::isnan(d) || d >= 2.0 * kTwo63 || d < -kTwo63) {
        v = 0x8000000000000000ULL;
    } else if (d >= kTwo63) {
        // For 2^63 + 2048 the subtraction leaves 2048, which fits the signed cast, and the OR
        // gives 0x8000000000000800.
        v = static_cast<uint64_t>(static_cast<int64_t>(d - kTwo63)) | 0x8000000000000000ULL;
    } else {
        // Negative values come through here as their two's complement: -1.0 gives all ones.
        // Fractions are cut, so 3.9 gives 3.
        v = static_cast<uint64_t>(static_cast<int64_t>(d));
    }
    ctx->r2 = static_cast<uint32_t>(v >> 32);
    ctx->r3 = static_cast<uint32_t>(v);
}

}  // extern "C"
