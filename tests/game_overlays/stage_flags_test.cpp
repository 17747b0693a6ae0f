// StageFlags derived from the option word and the stage parameters, its
// clears, and the controller's sound and rumble wrappers, at two load
// addresses.
#include "game/overlay_functions/ovl_BA4640.h"
#include "game/records/game_globals.h"
#include "game/records/rumble.h"
#include "game/records/save_data.h"
#include "stage_controller_fixture.h"

namespace stage_test {
namespace {

// Seeds the save area with an option word and stage parameters, runs the controller's derivation,
// then reads flags, counts and score back from the globals. The cases cover both paths: packed
// parameters of zero, where the counts are left out, and nonzero ones, where they are summed and
// the ready flag is set. The clears and the small wrappers are checked through the same globals,
// the rumble channel and replaced sound functions.
class StageFlagsTest : public StageControllerTest {
protected:
    static constexpr uint32_t G = GameGlobals::kAddress;
    uint32_t flags() { return get(G, GameGlobals::stage_flags); }
};

TEST_P(StageFlagsTest, StageFlagsComeFromTheOptionWordAndTheParameters) {
    // With packed at 0 the score is 0 and drop_kind keeps its -1, although options holds 0xFFFF.
    // In the last case the top three bits of 0xA0010000 are 5, the value expected from flag bit 14
    // up, and 0x00C0 >> 6 is the expected drop kind 3.
    struct Case {
        uint32_t option_word, packed;
        uint16_t options;
        uint32_t flags, total;
        int32_t two_bits;
        uint32_t ready;
    };
    for (const Case c :
         {Case{0x30000000, 0, 0xFFFF, 0x30FF, 0, -1, 0}, Case{0x00000000, 0, 0xFFFF, 0x3F, 0, -1, 0},
          Case{0x30000000, 0x00010000, 0, 0x3000, 70000 + 1 + 2 + 3 + 4, 0, 1},
          Case{0x10000000, 0xA0010000, 0x0400 | 0x8000 | 0x00C0, 0x2000 | 0x1 | 0x80 | (5u << 14), 70010, 3, 1}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.option_word << " " << c.packed << " " << c.options);
        put(SaveArea::kAddress, SaveArea::option_word, c.option_word);
        put(SaveArea::kAddress, SaveArea::second_flags, c.packed);
        put(SaveArea::kAddress, SaveArea::stage_param_options, c.options);
        // 60000 + 10001 is more than a halfword holds, so the expected 70010 also shows that the
        // sum is kept in a wider type.
        const uint16_t counts[5] = {60000, 10001, 2, 3, 4};
        for (uint32_t i = 0; i < 5; i++) put(SaveArea::kAddress, SaveArea::stage_param_counts[i], counts[i]);
        put(G, GameGlobals::drop_kind, -1);
        put(G, GameGlobals::stage_flags_ready, 0u);
        // The counts start at 9, so the 0 expected for packed 0 has to be written by the call.
        for (uint32_t i = 0; i < 5; i++) put(G, GameGlobals::stage_counts[i], 9u);
        caller.call(stage_controller_derive_stage_flags);
        EXPECT_EQ(flags(), c.flags);
        EXPECT_EQ(get(G, GameGlobals::score), c.total);
        EXPECT_EQ(get(G, GameGlobals::stage_counts[0]), c.packed ? 60000u : 0u);
        EXPECT_EQ(get(G, GameGlobals::drop_kind), c.two_bits);
        EXPECT_EQ(get(G, GameGlobals::stage_flags_ready), c.ready);
    }
    put(G, GameGlobals::stage_flags, 0xFFFFFFFFu);
    caller.call(stage_controller_clear_option_flags);
    // 0xFFFE0F3F lacks bits 6, 7 and 12 to 16. The three-bit field from bit 14 up goes with them,
    // while the low six bits survive.
    EXPECT_EQ(flags(), 0xFFFE0F3Fu);
    put(G, GameGlobals::one_shot_flags[1], 1);
    caller.call(stage_controller_clear_stage_flags);
    EXPECT_EQ(flags(), 0u);
    EXPECT_EQ(get(G, GameGlobals::one_shot_flags[1]), 0);
}

TEST_P(StageFlagsTest, WrappersMakeTheirOneRequest) {
    auto& effect = replace<sound_request_effect>("sound effect");
    auto& layer = replace<sound_request_halfword>("sound layer");
    caller.call(stage_controller_sound_menu_move);
    EXPECT_EQ(effect.last_call().arg(0), 516u);
    // The argument is cut to its low halfword, 0x8000, which sign-extends to -32768.
    caller.call(stage_controller_set_sound_layer, 0x18000u);
    EXPECT_EQ(static_cast<int32_t>(layer.last_call().arg(0)), -32768);
    caller.call(stage_controller_rumble_menu_choose);
    EXPECT_EQ(get(Rumble::strength[0]), 50);
    EXPECT_EQ(get(Rumble::hold[0]), 10);
    EXPECT_EQ(get(Rumble::decay[0]), 9);
    caller.call(stage_controller_rumble_timeline);
    // The menu request left a hold of 10, so the 30 has to come from this second wrapper.
    EXPECT_EQ(get(Rumble::hold[0]), 30);
    caller.call(stage_controller_block_quit_on_exit);
    EXPECT_EQ(get(G, GameGlobals::quit_block), 1);
    caller.call(stage_controller_allow_quit);
    EXPECT_EQ(get(G, GameGlobals::quit_block), 0);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageFlagsTest, kLoadAddresses);

}  // namespace
}  // namespace stage_test
