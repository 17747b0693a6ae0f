// Fakes beside the game's translations, and the function map every test
// starts from.
#include <gtest/gtest-spi.h>

#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::FakeFunction;
using zadove::test::GameTest;
using zadove::test::ReplacesTranslation;

// No game code lives this high; the function map is all that matters.
constexpr uint32_t kFreeAddress = 0x807E0000;
constexpr uint32_t kBlock = 0x80300000;

class FakesTest : public GameTest {};

TEST_F(FakesTest, AFakeWhereTheGameHasNoFunctionIsTaken) {
    ASSERT_FALSE(zadove::test::game_translation_at(kFreeAddress).has_value());
    FakeFunction& stand_in = fake(kFreeAddress, "stand-in").returns(7);
    EXPECT_EQ(caller.call_addr(kFreeAddress, 1u, 2u), 7u);
    ASSERT_EQ(stand_in.call_count(), 1u);
    EXPECT_EQ(stand_in.last_call().arg(1), 2u);
}

TEST_F(FakesTest, AFakeAtATranslatedFunctionFailsNamingTheAddress) {
    struct Case {
        const char* what;
        uint32_t addr;
        const char* message;
    };
    const uint32_t idle = game::function_address<&Idle_ThreadEntry>;
    const uint32_t fsin_addr = game::function_address<&fsin>;
    for (const Case& c : {Case{"a numbered function", 0x80064E84, "0x80064E84 would stand in for the translated"},
                          Case{"a named function", fsin_addr, "main section + 0x822C0"},
                          Case{"a named entry", idle, "the named entry at 0x8E000010"}}) {
        SCOPED_TRACE(c.what);
        EXPECT_NONFATAL_FAILURE(fake(c.addr, "free"), c.message);
        EXPECT_NONFATAL_FAILURE(FakeFunction(c.addr), "ReplacesTranslation");
    }
}

TEST_F(FakesTest, AFakeSaidToReplaceATranslationStandsInForIt) {
    FakeFunction& free_block = replace(0x80064E84, "free");
    caller.call(layer_block_free, kBlock);  // frees its block through the heap's free
    ASSERT_EQ(free_block.call_count(), 1u);
    EXPECT_EQ(free_block.last_call().arg(0), kBlock);
    EXPECT_TRUE(free_block.replaces_translation());

    // The same by the function's name, and for a fake made by hand.
    FakeFunction& alloc = replace<heap_alloc_back>("alloc").returns(0);
    FakeFunction direct(0x80065728, "fill", ReplacesTranslation);
    EXPECT_EQ(alloc.addr(), 0x80064DD0u);
    EXPECT_EQ(direct.name(), "fill");
}

TEST_F(FakesTest, AnOverlayLoadedElsewhereIsGuardedWhereItIsNow) {
    // The main section's code at a second base stands for any overlay that
    // is loaded away from its link address.
    const uint32_t moved = zadove::test::kAlternateOverlayBase + game::main_offset(0x80064E84);
    ASSERT_FALSE(zadove::test::game_translation_at(moved).has_value());
    load_overlays(game::kMainRom, static_cast<int32_t>(zadove::test::kAlternateOverlayBase), game::kMainSize);
    const std::optional<std::string> found = zadove::test::game_translation_at(moved);
    ASSERT_TRUE(found.has_value());
    EXPECT_NE(found->find("loaded at 0x80234560"), std::string::npos) << *found;
    EXPECT_NONFATAL_FAILURE(fake(moved), "would stand in for");
    // Between two functions there is nothing to shadow.
    EXPECT_FALSE(zadove::test::game_translation_at(moved + 4).has_value());
}

TEST_F(FakesTest, WithoutTheGameLookupEveryAddressIsFree) {
    // What tests of the runtime see: they install no lookup.
    zadove::test::set_translation_lookup(nullptr);
    FakeFunction unguarded(0x80064E84);
    EXPECT_FALSE(unguarded.replaces_translation());
}

TEST_F(FakesTest, TheGameTablesAreAssembledOncePerProcess) {
    EXPECT_EQ(zadove::test::game_section_assemblies(), 1u);
    zadove::test::reset_game_function_map();
    EXPECT_EQ(zadove::test::game_section_assemblies(), 1u);
}

TEST_F(FakesTest, EveryTestStartsWithTheGameFunctionsAndNoFakes) {
    EXPECT_EQ(zadove::test::game_section_assemblies(), 1u);
    FakeFunction& free_block = replace(0x80064E84, "free");
    fake(kFreeAddress);
    // What the fixture does between tests.
    zadove::test::reset_game_function_map();

    caller.call(layer_block_free, kBlock);
    EXPECT_EQ(free_block.call_count(), 0u) << "the real free runs again";
    // Looked up inside the call, where the caller turns a miss into a failure.
    auto through_address = +[](uint8_t* rdram, zadove_context* ctx) { zadove_call_addr(rdram, ctx, kFreeAddress); };
    EXPECT_NONFATAL_FAILURE(caller.call(through_address), "Failed to find function at 0x807E0000");
}

// Members of a derived fixture are made after the fixture is ready, so
// they are neither wiped nor unguarded.
class MemberFakeTest : public GameTest {
protected:
    FakeFunction free_block_{0x80064E84, "free", ReplacesTranslation};
};

TEST_F(MemberFakeTest, AFakeHeldAsAMemberIsInPlace) {
    caller.call(layer_block_free, kBlock);
    EXPECT_EQ(free_block_.call_count(), 1u);
}

}  // namespace
