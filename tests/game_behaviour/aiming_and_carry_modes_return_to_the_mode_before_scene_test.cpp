// The actions the player plays on its second step block, in a scene on the
// game's object run, step chains, frames and mode restores: the aiming
// state plays its chain there while the player's own chain stays, and once
// that chain came round the player is back in the mode it came from, on
// its sub-state's chain again; the alternative frame returns the same way;
// entered from another action, the restore returns to that action.
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/state_handler_data.h"
#include "game/records/step_block.h"
#include "action_modes_scene.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::HandlerChains;
using game::ObjStepBlock;
using game::ObjWork;

constexpr uint32_t G = GameGlobals::kAddress;
constexpr uint8_t kAiming = 3, kAlternative = 4;
constexpr int32_t kQuietCue = 18, kLoudCue = 54;

using ActionModesScene = action_modes_scene::ActionModesScene;

TEST_F(ActionModesScene, TheAimingChainPlaysOnTheSecondBlockAndThePlayerReturnsToItsMode) {
    const uint32_t own = own_chain();
    caller.call(aiming_state_enter, player);
    EXPECT_EQ(mode(), kAiming);
    EXPECT_EQ(get(w, ObjWork::saved_mode), 1);
    EXPECT_EQ(second_chain(), HandlerChains::kAim);
    EXPECT_EQ(own_chain(), own) << "its own chain stays where it was";
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<aiming_frame>);
    const int frames = frames_in(kAiming);
    ASSERT_GT(frames, 0) << "the aiming state never ended";
    // Two steps of two frames, the run's end on the third, and the frame
    // that sees it done.
    EXPECT_EQ(frames, 7);
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<restored_mode_frame>);
    EXPECT_EQ(get(w, ObjWork::alternate_flag), 1) << "back holding what it aimed";
    EXPECT_EQ(own_chain(), chain) << "the sub-state's chain again";
    EXPECT_TRUE(one_shots().empty());
}

TEST_F(ActionModesScene, EnteredFromTheAlternativeFrameTheAimReturnsToIt) {
    put(G, GameGlobals::current_slot, 0);
    caller.call(aiming_alternative_enter, player);
    ASSERT_EQ(mode(), kAlternative);
    EXPECT_EQ(second_chain(), HandlerChains::kAimAlternative);
    step();
    caller.call(aiming_state_enter, player);
    EXPECT_EQ(get(w, ObjWork::saved_mode), kAlternative);
    ASSERT_GT(frames_in(kAiming), 0);
    EXPECT_EQ(mode(), kAlternative) << "the mode it was in, not mode 1";
}

TEST_F(ActionModesScene, TheAlternativeFrameEndsWhenItsChainCameRound) {
    caller.call(aiming_alternative_enter, player);
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<alternative_frame>);
    const int frames = frames_in(kAlternative);
    ASSERT_GT(frames, 0) << "the alternative frame never ended";
    EXPECT_EQ(frames, 6) << "the run's end and the restore in one frame";
    EXPECT_EQ(mode(), 1);
    EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<restored_mode_frame>);
}

TEST_F(ActionModesScene, TheAlternativeCueIsLoudOnlyInTheBoostedSlots) {
    struct Case {
        int32_t slot, boost, cue;
    };
    const Case cases[] = {{7, 30, kLoudCue}, {6, 1, kLoudCue}, {7, 0, kQuietCue}, {5, 30, kQuietCue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        put(G, GameGlobals::current_slot, c.slot);
        put(G, GameGlobals::boost_timer, c.boost);
        const size_t before = one_shots().size();
        caller.call(aiming_alternative_enter, player);
        ASSERT_EQ(one_shots().size(), before + 1);
        EXPECT_EQ(one_shots().back(), c.cue);
    }
}

TEST_F(ActionModesScene, TheCarryModeTakesItsChainAndTypeFromTheFlagsLowByte) {
    const std::pair<uint32_t, uint32_t> cases[] = {{1, HandlerChains::kCarryHoldTaken},
                                                   {0x100, HandlerChains::kCarryHold},
                                                   {0, HandlerChains::kCarryHold},
                                                   {0x101, HandlerChains::kCarryHoldTaken}};
    for (const auto& [flag, chain_played] : cases) {
        SCOPED_TRACE(flag);
        caller.call(mode_sub_state_set, player, 1u, 0u, 1u);
        caller.call(carry_mode_enter, player, flag);
        EXPECT_EQ(mode(), 2);
        EXPECT_EQ(second_chain(), chain_played);
        EXPECT_EQ(get(w, ObjWork::carry_type), flag & 0xFF);
        EXPECT_EQ(get(player, GameObject::state_routine), game::function_address<carrier_own_frame>);
    }
}

}  // namespace
