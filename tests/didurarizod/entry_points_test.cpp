// The console library entry points: where each takes its arguments from
// (register pairs, the stack) and where it leaves its result.
#include <cmath>
#include <limits>

#include "zadove_test/console_threads.h"
#include "didurarizod/audio_input.h"
#include "didurarizod/console_clock.h"
#include "didurarizod/timers.h"
#include "zadove/nimbo_translation.h"

namespace didurarizod::test {
namespace {

using zadove::test::Caller;

// Calls the console library's entry points the way translated code does and checks the registers
// and memory they leave behind. Caller lays the arguments out in registers and on the stack, a
// zadove_u64 taking a pair, and the tests then read r2 and r3 from its context or the records in
// console memory. The fixture makes the test's own thread the entry-point thread before a test
// body runs. Clock, audio, input and RDP status belong to the runtime rather than to a test, so
// tests stop, replace or restore them where their checks depend on it.
class EntryPointTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        set_entrypoint_thread();
    }
};

struct Arith {
    const char* name;
    zadove_func_ptr fn;
    uint64_t a, b, result;
};

TEST_F(EntryPointTest, SixtyFourBitHelpersTakeThePairsR4R5AndR6R7AndAnswerInR2R3) {
    constexpr uint64_t kAll = ~uint64_t{0};
    constexpr uint64_t kMin = uint64_t{1} << 63;
    // Signed division truncates towards zero, so -7 / 2 is -3. Products keep their low 64 bits:
    // 0x100000001 squared is 2^64 + 2^33 + 1, which leaves 0x200000001. Shift counts are taken
    // modulo 64: 65 shifts by 1 and 104 by 40.
    const Arith cases[] = {
        {"udiv", __udivdi3_zadove, 0x123456789ABCDEF0, 0x10, 0x0123456789ABCDEF},
        {"ull_div", __ull_div_zadove, kAll, 3, 0x5555555555555555},
        {"divdi3", __divdi3_zadove, static_cast<uint64_t>(-7), 2, static_cast<uint64_t>(-3)},
        {"ll_div", __ll_div_zadove, 0x100000000, static_cast<uint64_t>(-2), static_cast<uint64_t>(-0x80000000LL)},
        {"umoddi3", __umoddi3_zadove, 0x100000005, 0x100000000, 5},
        {"ull_rem", __ull_rem_zadove, 17, 5, 2},
        {"ll_mul", __ll_mul_zadove, 0x100000001, 0x100000001, 0x200000001},
        {"ull_rshift", __ull_rshift_zadove, kMin, 65, uint64_t{1} << 62},
        {"ll_lshift", __ll_lshift_zadove, 1, 64 + 40, uint64_t{1} << 40},
        // A zero divisor gives the documented fixed result, not a trap.
        {"udiv by 0", __udivdi3_zadove, 12345, 0, zadove::kDivideByZeroQuotient},
        {"ull_div by 0", __ull_div_zadove, 12345, 0, zadove::kDivideByZeroQuotient},
        {"divdi3 by 0", __divdi3_zadove, static_cast<uint64_t>(-5), 0, zadove::kDivideByZeroQuotient},
        {"ll_div by 0", __ll_div_zadove, 5, 0, zadove::kDivideByZeroQuotient},
        {"umoddi3 by 0", __umoddi3_zadove, 0xDEADBEEF00000001, 0, 0xDEADBEEF00000001},
        {"ull_rem by 0", __ull_rem_zadove, 77, 0, 77},
        // The one signed overflow wraps instead of trapping.
        {"divdi3 min by -1", __divdi3_zadove, kMin, kAll, kMin},
    };
    for (const Arith& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh caller for each case, so no register left by the previous one can pass for a
        // result.
        Caller call;
        call.call(c.fn, zadove_u64{c.a}, zadove_u64{c.b});
        EXPECT_EQ(call.result64(), c.result);
        // Each half sign-extended into its register.
        EXPECT_EQ(call.ctx()->r2, static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(c.result >> 32))));
        // For the quotient 0x0123456789ABCDEF the low half has its top bit set, so r3 must hold
        // 0xFFFFFFFF89ABCDEF while r2 holds 0x01234567.
        EXPECT_EQ(call.ctx()->r3, static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(c.result))));
    }
}

TEST_F(EntryPointTest, ConversionHelpers) {
    EXPECT_EQ(caller.call_d(__ull_to_d_zadove, zadove_u64{~uint64_t{0}}), 18446744073709551616.0);
    EXPECT_EQ(caller.call_f(__ull_to_f_zadove, zadove_u64{(uint64_t{1} << 63) | 1}), 9223372036854775808.0f);
    EXPECT_EQ(caller.call_f(__ll_to_f_zadove, zadove_u64{static_cast<uint64_t>(-3)}), -3.0f);
    caller.call(__f_to_ll_zadove, -1.5f);
    // -1.5 truncates to -1, whose halves are both all ones. Rounding down to -2 would leave r3
    // ending in E.
    EXPECT_EQ(caller.ctx()->r2, ~gpr{0});
    EXPECT_EQ(caller.ctx()->r3, ~gpr{0});
}

TEST_F(EntryPointTest, DoubleToUnsignedLongGivesZeroExtendedHalves) {
    const struct {
        double in;
        uint64_t out;
    } cases[] = {
        {3.9, 3},
        {9223372036854775808.0, 0x8000000000000000ULL},
        {9223372036854777856.0, 0x8000000000000800ULL},
        {18446744073709551616.0, 0x8000000000000000ULL},
        {std::nan(""), 0x8000000000000000ULL},
    };
    zadove_context ctx;
    zadove_context_reset(&ctx);
    // From 2^63 up the value no longer fits a signed 64-bit integer; 2^63 + 2048 is the next
    // double above it and must keep its low bits. 2^64 and NaN are out of range and both give
    // 0x8000000000000000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        ctx.f12.d = c.in;
        __d_to_ull_zadove(rdram(), &ctx);
        EXPECT_EQ((ctx.r2 << 32) | ctx.r3, c.out);
        // The shift above discards the upper half of r2, so it is checked on its own. With a high
        // half of 0x80000000, sign extension would show here.
        EXPECT_EQ(ctx.r2 >> 32, 0u);
    }
}

// No controller pak answers: its raw accesses fail, and the RDP counters
// never move.
TEST_F(EntryPointTest, PakAccessFailsAndRdpCountersStayZero) {
    const struct {
        const char* name;
        zadove_func_ptr fn;
        gpr result;
    } cases[] = {
        {"select bank", __osPfsSelectBank_zadove, ~gpr{0}},
        {"ram read", __osContRamRead_zadove, ~gpr{0}},
        {"ram write", __osContRamWrite_zadove, ~gpr{0}},
        {"dp counters", osDpGetCounters_zadove, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Matches none of the expected results, so an entry point that left r2 alone would fail.
        caller.ctx()->r2 = 0x12345678;
        caller.call(c.fn, 0x80300000u, 0u, 0u, 0x80300100u);
        EXPECT_EQ(caller.ctx()->r2, c.result);
    }
}

TEST_F(EntryPointTest, TimeAndTimerTakeTheirSixtyFourBitValuesFromRegisterAndStackPairs) {
    // Console time stands still, so every value is exact.
    console_clock::SteppedScope stepped;
    caller.call(osSetTime_zadove, zadove_u64{(uint64_t{1} << 32) + 5});
    caller.call(osGetTime_zadove);
    // 2^32 + 5 splits into 1 in the high register and 5 in the low one.
    EXPECT_EQ(caller.ctx()->r2, 1u);
    EXPECT_EQ(caller.ctx()->r3, 5u);

    // r5 is skipped: the countdown is r6:r7, the interval the stack pair at
    // sp+16, then the queue and the message.
    constexpr uint32_t kTimer = 0x80280000;
    // The four words of the two values are all different, so swapped halves or a pair read from
    // the wrong place cannot go unnoticed.
    uint64_t countdown = 0x0000000100000002;
    uint64_t interval = 0x0000000300000004;
    uint64_t before = time_now();
    EXPECT_EQ(caller.call(osSetTimer_zadove, kTimer, zadove_u64{countdown}, zadove_u64{interval}, 0x80200000u, 0x1234u),
              0u);
    // Stopping takes the timer out of service before the clock runs again, yet leaves the record's
    // fields in place for the checks below.
    osStopTimer(rdram(), kTimer);
    uint64_t stored_interval;
    uint64_t stored_fire;
    // Both times are stored as 64-bit values in host order, so a plain 8-byte copy gives the
    // number back.
    std::memcpy(&stored_interval, zadove_mem::host(rdram(), kTimer + timer::kInterval), 8);
    std::memcpy(&stored_fire, zadove_mem::host(rdram(), kTimer + timer::kFireTime), 8);
    EXPECT_EQ(stored_interval, interval);
    // Exact only because the clock is stopped: no time passes between time_now() and the call.
    EXPECT_EQ(stored_fire, before + countdown);
    EXPECT_EQ(mem().read<uint32_t>(kTimer + timer::kQueue), 0x80200000u);
    EXPECT_EQ(mem().read<uint32_t>(kTimer + timer::kMessage), 0x1234u);
}

TEST_F(EntryPointTest, CreateThreadTakesStackTopAndPriorityFromTheStack) {
    init_thread_cleanup();
    constexpr uint32_t kThread = 0x80100000;
    // The first four arguments fill r4 to r7: record, id, entry and argument. Stack top and
    // priority are therefore the fifth and sixth, at sp+16 and sp+20.
    caller.call(osCreateThread_zadove, kThread, 7u, 0x80010000u, 0u, 0x80401000u, 33u);
    caller.call(osGetThreadPri_zadove, kThread);
    EXPECT_EQ(caller.ctx()->r2, 33u);
    caller.call(osGetThreadId_zadove, kThread);
    EXPECT_EQ(caller.ctx()->r2, 7u);
    // The saved stack pointer starts 16 bytes below the given top, here at 0x80400FF0.
    EXPECT_EQ(mem().read<uint32_t>(kThread + 0x28), 0x80401000u - 16);
    // Never started: destroying it only reclaims its host thread.
    caller.call(osDestroyThread_zadove, kThread);
}

TEST_F(EntryPointTest, SmallResultsAndByteArguments) {
    // osVirtualToPhysical zero-extends; the frame buffer getters sign-extend.
    caller.call(osVirtualToPhysical_zadove, 0x80123456u);
    EXPECT_EQ(caller.ctx()->r2, 0x00123456u);
    caller.call(osVirtualToPhysical_zadove, 0xC0000000u);
    // This address passes through unchanged, and its top bit makes a sign-extended result visible.
    EXPECT_EQ(caller.ctx()->r2, 0xC0000000u);
    caller.call(osAiSetFrequency_zadove, 0x80000000u);
    EXPECT_EQ(caller.ctx()->r2, 0x80000000u);
    // The rate outlasts the call, so an ordinary one replaces 0x80000000 before anything else uses
    // it.
    set_audio_frequency(48000);
    caller.call(osViSwapBuffer_zadove, 0x80300000u);
    caller.call(osViGetNextFramebuffer_zadove);
    EXPECT_EQ(caller.ctx()->r2, 0xFFFFFFFF80300000u);

    // The controller bit pattern goes to the byte at r5.
    mem().write<uint8_t>(0x80300010, 0xFF);
    // No input callback is registered here, so no port has a controller and the 0xFF written
    // beforehand must become 0.
    EXPECT_EQ(caller.call(osContInit_zadove, 0x80200000u, 0x80300010u, 0x80300020u), 0u);
    EXPECT_EQ(mem().read<uint8_t>(0x80300010), 0u);
    // osContSetCh keeps the low byte: 0x102 is 2 ports.
    caller.call(osContSetCh_zadove, 0x102u);
    zadove::test::MemoryWatch watch;
    // Two records of 6 bytes. Taken whole, 0x102 would count as more than 4 and poll all four
    // ports, and writes would land beyond these 12 bytes.
    watch.allow(0x80300040, 12);
    caller.call(osContGetReadData_zadove, 0x80300040u);
    EXPECT_TRUE(watch.unchanged_outside_allowed());

    caller.call(osPfsNumFiles_zadove, 0u, 0x80300080u, 0x80300084u);
    EXPECT_EQ(caller.ctx()->r2, 1u);
}

TEST_F(EntryPointTest, ReadDataLeavesTheRecordOfAPortInErrorAsTheGameHadIt) {
    input::set_callbacks({nullptr,
                          [](int port, uint16_t* buttons, float* x, float* y) {
                              if (port == 1) return false;
                              *buttons = static_cast<uint16_t>(0xA000 + port);
                              *x = 0.0f;
                              *y = -1.0f;
                              return true;
                          },
                          nullptr, nullptr});
    osContSetCh(rdram(), 4);
    constexpr uint32_t kPads = 0x80300040;
    // Fills all four 6-byte records with a value the bridge does not produce, and does so before
    // the watch is made, so the fill itself is not seen as a change.
    for (uint32_t i = 0; i < 24; i++) mem().write<uint8_t>(kPads + i, 0xEE);
    zadove::test::MemoryWatch watch;
    // Allows the first five bytes of ports 0, 2 and 3. Port 1, at bytes 6 to 11, is left out
    // whole, its error byte included, although osContGetReadData on host pads does set err_no for
    // a failed port.
    watch.allow(kPads, 5).allow(kPads + 12, 5).allow(kPads + 18, 5);
    caller.call(osContGetReadData_zadove, kPads);
    input::set_callbacks({});
    EXPECT_TRUE(watch.unchanged_outside_allowed());
    for (uint32_t port : {0u, 2u, 3u}) {
        SCOPED_TRACE(port);
        uint32_t rec = kPads + 6 * port;
        EXPECT_EQ(mem().read<uint16_t>(rec), 0xA000 + port);
        EXPECT_EQ(mem().read<int8_t>(rec + 2), 0);
        // Full deflection down is -82, read as a signed byte.
        EXPECT_EQ(mem().read<int8_t>(rec + 3), -82);
        EXPECT_EQ(mem().read<uint8_t>(rec + 4), 0);
        EXPECT_EQ(mem().read<uint8_t>(rec + 5), 0xEE) << "padding byte";
    }
}

TEST_F(EntryPointTest, DpStatusFollowsTheClearSetPairs) {
    caller.call(osDpGetStatus_zadove);
    EXPECT_EQ(caller.ctx()->r2, 0x80u);
    struct Case {
        uint32_t write;
        uint32_t status;
    };
    // Bit 2n of a write clears status bit n and bit 2n+1 sets it: 2 sets bit 0, 0x2A sets bits 0
    // to 2 and 0x15 clears them, while 0x80 stays throughout. The status carries over from case to
    // case, so their order matters: 3, with both bits of a pair, finds 0x81 and leaves it. The
    // last cases end at 0x80, the value the test started from.
    for (Case c : {Case{2, 0x81}, Case{3, 0x81}, Case{1, 0x80}, Case{0x2A, 0x87}, Case{0x15, 0x80}, Case{0, 0x80}}) {
        SCOPED_TRACE(c.write);
        caller.call(osDpSetStatus_zadove, c.write);
        caller.call(osDpGetStatus_zadove);
        EXPECT_EQ(caller.ctx()->r2, c.status);
    }
}

}  // namespace
}  // namespace didurarizod::test
