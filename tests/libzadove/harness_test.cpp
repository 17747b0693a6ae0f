// The harness on two small translated functions of the usual shapes: one
// in generated style over the memory forms, one hand-written that calls
// through console addresses with stack arguments and a stack local.
#include <gtest/gtest-spi.h>

#include "zadove_test/harness.h"

namespace {

using zadove::test::Caller;
using zadove::test::FakeFunction;
using zadove::test::MemoryWatch;
using zadove::test::SectionTable;
using zadove::test::TranslatedTest;

// Sum of a1 words from a0, as generated code writes it.
extern "C" void example_sum_words(uint8_t* rdram, zadove_context* ctx) {
    gpr sum = 0;
    for (gpr i = 0; i < ctx->r5; i++) {
        sum = ADD32(sum, MEM_W(4 * i, ctx->r4));
    }
    ctx->r2 = sum;
}

// Calls the routine at table[a1] (a0 = table) with five arguments, the last
// being the address of a console-stack word it filled; returns the
// routine's result plus the word as the routine left it.
extern "C" void example_dispatch(uint8_t* rdram, zadove_context* ctx) {
    const uint32_t table = static_cast<uint32_t>(ctx->r4);
    const uint32_t index = static_cast<uint32_t>(ctx->r5);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t local = frame.addr(0);
    wr<uint32_t>(rdram, local, 0x55);
    const uint32_t routine = rd<uint32_t>(rdram, table + 4 * index);
    gpr r = zadove_call_addr(rdram, ctx, routine, 1, 2, 3, 4, local);
    ctx->r2 = ADD32(r, rd<uint32_t>(rdram, local));
}

// A callee that forgets to restore s0.
extern "C" void example_clobbers_s0(uint8_t*, zadove_context* ctx) { ctx->r16 = 0; }

class HarnessTest : public TranslatedTest {};

TEST_F(HarnessTest, GeneratedStyleFunctionOnAFixture) {
    mem().write_words(0x80100000, {1, 2, 3, 0xFFFFFFFF});
    MemoryWatch watch;
    EXPECT_EQ(static_cast<int32_t>(caller.call(example_sum_words, 0x80100000u, 4)), 5);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(HarnessTest, FakesRecordRegisterAndStackArguments) {
    FakeFunction routine(0x80200000, "routine");
    routine.returns(10).does([](uint8_t* rdram, zadove_context* ctx) {
        // The fifth argument is a pointer to the caller's local.
        wr<uint32_t>(rdram, rd<uint32_t>(rdram, static_cast<uint32_t>(ctx->r29) + 16), 7);
    });
    mem().write_words(0x80100000, {0, 0x80200000});

    MemoryWatch watch;
    EXPECT_EQ(caller.call(example_dispatch, 0x80100000u, 1), 17u);
    ASSERT_EQ(routine.call_count(), 1u);
    const FakeFunction::Call& c = routine.last_call();
    EXPECT_EQ(c.arg(0), 1u);
    EXPECT_EQ(c.arg(3), 4u);
    // Below the caller's sp: the 16-byte area of the test's own call, the
    // 8-byte local, then a 24-byte outgoing area for five arguments.
    EXPECT_EQ(c.arg(4), static_cast<uint32_t>(c.sp) + 24);
    EXPECT_EQ(static_cast<uint32_t>(c.sp), zadove::test::kDefaultStackTop - 48);
    // Only the console stack below the caller's sp changed.
    watch.allow(0x807F0000, 0xFFF0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(HarnessTest, MemoryWatchNamesChangedBytes) {
    MemoryWatch watch;
    mem().write<uint8_t>(0x80001001, 0xAB);
    std::vector<uint32_t> changed = watch.changed_bytes();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], 0x80001001u);
    ::testing::AssertionResult r = watch.unchanged_outside_allowed();
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("0x80001001: 0x00 -> 0xAB"), std::string::npos) << r.message();
    watch.allow(0x80001000, 4);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(HarnessTest, MissingFunctionBecomesAFailureNamingTheAddress) {
    mem().write_words(0x80100000, {0x80ABCDE0});
    EXPECT_NONFATAL_FAILURE(caller.call(example_dispatch, 0x80100000u, 0), "Failed to find function at 0x80ABCDE0");
}

TEST_F(HarnessTest, CalleeSavedRegistersAreChecked) {
    EXPECT_NONFATAL_FAILURE(caller.call(example_clobbers_s0), "callee-saved register r16 was not preserved");
}

TEST_F(HarnessTest, FloatArgumentsFollowTheConsoleConvention) {
    FakeFunction f(0x80200010);
    f.returns_f(2.5f);
    EXPECT_EQ(caller.call_f(f.fn(), 1.5f, 3.0f), 2.5f);
    EXPECT_EQ(f.last_call().f12, 1.5f);
    EXPECT_EQ(f.last_call().f14, 3.0f);
    // After an integer, floats travel in the integer registers.
    caller.call(f.fn(), 7, 1.0f);
    EXPECT_EQ(f.last_call().arg(1), 0x3F800000u);
    // A 64-bit argument takes an aligned register pair, high word first.
    caller.call(f.fn(), 1, zadove_u64{0x0000000200000003ULL});
    EXPECT_EQ(f.last_call().arg(2), 2u);
    EXPECT_EQ(f.last_call().arg(3), 3u);
    caller.call(f.fn(), 2.0);
    EXPECT_EQ(f.last_call().d12, 2.0);
}

// An overlay's functions run wherever the game placed it: the same test at
// its link address and at a second base.
extern "C" void example_overlay_entry(uint8_t* rdram, zadove_context* ctx) {
    // Overlay data: the word at offset 0x40 of section number 8.
    ctx->r2 = rd<uint32_t>(rdram, section_addr(8, 0x40));
}

class OverlayBaseTest : public TranslatedTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        table.add({0x200000, kLink, 0x80, 8, {{example_overlay_entry, 0x0, 0x20}}, {}});
        table.install(16);
    }
    static constexpr uint32_t kLink = 0x80400040;
    SectionTable table;
};

TEST_P(OverlayBaseTest, ReadsItsOwnDataAtTheLoadAddress) {
    const uint32_t base = GetParam();
    load_overlays(0x200000, static_cast<int32_t>(base), 0x80);
    mem().write<uint32_t>(base + 0x40, 0x1234);
    EXPECT_EQ(caller.call_addr(base), 0x1234u);
}

INSTANTIATE_TEST_SUITE_P(TwoBases, OverlayBaseTest,
                         ::testing::Values(0x80400040u, zadove::test::kAlternateOverlayBase));

}  // namespace
