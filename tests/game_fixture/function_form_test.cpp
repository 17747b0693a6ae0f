// The one form of a game function: where GAME_FUNC puts a function, how a
// named call reaches it, and what a result looks like in r2.
#include <cstdint>
#include <initializer_list>

#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::GameTest;

class FunctionFormTest : public GameTest {};

static_assert(game::function_address<heap_block_split> == 0x80064C14u, "the generated address of a numbered function");
static_assert(game::function_address<&Fault_HungUp> == 0, "a routine without a console address is called directly");

TEST_F(FunctionFormTest, EachFunctionStandsAtItsAddress) {
    struct Case {
        zadove_func_ptr fn;
        uint32_t addr;
    };
    for (const Case& c :
         {Case{heap_block_split, 0x80064C14}, Case{heap_init, 0x80064BAC}, Case{fsin, game::function_address<&fsin>},
          Case{Idle_ThreadEntry, game::function_address<&Idle_ThreadEntry>}}) {
        EXPECT_EQ(get_function(static_cast<int32_t>(c.addr)), c.fn) << std::hex << c.addr;
    }
    // Named entries have a range of their own, below the manual patch symbols.
    const uint32_t idle = game::function_address<&Idle_ThreadEntry>;
    EXPECT_GE(idle, kNamedEntryBase);
    EXPECT_LT(idle, kNamedEntryEnd);
}

// A named call goes through the callee's console address, so whatever
// stands there now (a test's stand-in, a mod's patch) is what runs.
TEST_F(FunctionFormTest, ANamedCallReachesWhateverStandsAtTheAddress) {
    auto& report = replace<heap_report_failure>("heap report").returns(0);
    EXPECT_EQ(caller.call(heap_block_split, 0u, 0x40u), 0u);  // no block: report and give nothing
    ASSERT_EQ(report.call_count(), 1u);
    EXPECT_EQ(report.last_call().arg(0), 0u);
    EXPECT_EQ(report.last_call().arg(1), 0x40u);
}

// A 32-bit result is sign-extended into r2 whatever its C++ type: the
// memory forms place a zero-extended KSEG0 address outside the console.
TEST(FunctionResultTest, ResultsAreTheirLowWordSignExtended) {
    zadove_context ctx;
    zadove_context_reset(&ctx);
    struct Case {
        uint64_t r2;
        uint64_t want;
    };
    auto with = [&](auto value) {
        game::ret(&ctx, value);
        return static_cast<uint64_t>(ctx.r2);
    };
    for (const Case& c :
         {Case{with(0x80001234u), 0xFFFFFFFF80001234ull}, Case{with(int32_t{-2}), ~1ull},
          Case{with(uint16_t{0xFFFF}), 0xFFFFull}, Case{with(int16_t{-1}), ~0ull}, Case{with(uint8_t{0x80}), 0x80ull},
          Case{with(true), 1ull}, Case{with(uint64_t{0x180000000ull}), 0xFFFFFFFF80000000ull},
          Case{with(0x7FFFFFFFu), 0x7FFFFFFFull}}) {
        EXPECT_EQ(c.r2, c.want);
    }
    game::ret_u64(&ctx, 0x0123456789ABCDEFull);
    EXPECT_EQ(static_cast<uint64_t>(ctx.r2), 0x01234567ull);
    EXPECT_EQ(static_cast<uint64_t>(ctx.r3), 0xFFFFFFFF89ABCDEFull);
}

// A function that hands back a console address read from memory: it once
// left the address zero-extended in r2.
TEST_F(FunctionFormTest, AnAddressReadFromMemoryComesBackSignExtended) {
    const uint32_t head_word = 0x800BFFE0, record = 0x800BB828;
    mem().write<uint32_t>(head_word, record);
    caller.call(sound_commands_head);
    EXPECT_EQ(static_cast<uint64_t>(caller.ctx()->r2), 0xFFFFFFFF00000000ull | record);
}

}  // namespace
