// The scrolling mover in a scene on the real object core, work memory,
// creation, attachment, sound requests and releases, with its two pose
// cyclers of their own overlay and the step clock's selector, at its link
// address and elsewhere: it moves to home plus the selector's offset while
// its cyclers animate, rests there with them, plays the selector sound
// when the clock moves on to an even step, and its removal stops its
// looping sound.
#include <utility>
#include <vector>

#include "game/overlay_functions/ovl_E66DF0.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/scrolling_mover.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::ScrollingMoverOverlay;
using Work = game::ScrollingMoverWork;
using Cycler = game::PoseCyclerOverlay;

constexpr uint32_t kRom = 0xE65FC0, kLink = 0x8075ED50, kCyclerRom = 0xE66DF0, kCyclerAt = 0x80640000;

class ScrollingMoverScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScrollingMoverScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 12, game::address_of<scrolling_mover_state_move>());
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + Data::kTextureScales + 4 * i, 1.0f);
        // Selector 0, row 1: 10 to the right in steps of 2; selector 2: back home at once.
        mem().write<float>(base + Data::kOffsets + 2 * 4, 10.0f);
        mem().write<float>(base + Data::kOffsets + 2 * 4 + 4, 2.0f);
        mem().write<uint32_t>(base + Data::kSoundParams + 2 * 4, 5);
        cycler = load_overlay(kCyclerRom, kCyclerAt);
        mem().write<uint32_t>(cycler + Cycler::kStateTable + 12, game::address_of<pose_cycler_step_with_carrier>());
        for (uint32_t s = 0; s < 16; s++) mem().write<uint32_t>(cycler + Cycler::kPoses + 4 * s, 40 + s);
        add_overlay_kind(Data::kOwnKind, kRom);
        add_overlay_kind(Data::kChildKind, kCyclerRom);
        clock = scene_memory(4);
        put(GameGlobals::kAddress, GameGlobals::step_clock, clock);
    }
    uint32_t base = 0, cycler = 0, clock = 0;
};

TEST_P(ScrollingMoverScene, ItMovesWithItsCyclersAnimatingAndRestsWithThem) {
    const uint32_t mover = place(Data::kOwnKind, 50.0f, 100.0f);
    step();
    ASSERT_TRUE(live(mover));
    const std::vector<uint32_t> kids = children(mover);
    ASSERT_EQ(kids.size(), 2u);
    const uint32_t w = get(mover, GameObject::work);
    EXPECT_EQ(Work::children.get(rdram(), w, 0), kids[0]);
    EXPECT_EQ(Work::children.get(rdram(), w, 1), kids[1]);
    EXPECT_FLOAT_EQ(world_y(kids[0]), 128.0f);
    EXPECT_FLOAT_EQ(world_y(kids[1]), 49.0f);
    ASSERT_EQ(table_sounds_playing().size(), 1u);
    EXPECT_EQ(table_sounds_playing()[0].first, 117);

    step(5);
    EXPECT_FLOAT_EQ(x(mover), 60.0f);
    const uint16_t moving_pose = get(kids[0], GameObject::frame_id);
    EXPECT_GT(moving_pose, 40) << "the cyclers animate while it moves";
    step();
    EXPECT_EQ(get(w, Work::at_rest), 1u);
    step(6);
    EXPECT_FLOAT_EQ(x(mover), 60.0f);
    const uint16_t resting_pose = get(kids[0], GameObject::frame_id);
    step(6);
    EXPECT_EQ(get(kids[0], GameObject::frame_id), resting_pose) << "and stand while it rests";

    mem().write<uint32_t>(clock, 2);
    step();
    EXPECT_FLOAT_EQ(x(mover), 50.0f) << "selector 2: home at once";
    const std::vector<int32_t> shots = one_shots();
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(shots.back(), static_cast<int32_t>(Data::kSelectorSound));
    EXPECT_EQ(table_sounds_playing().size(), 1u) << "one looping sound, not one per frame";

    caller.call(object_tree_release, mover);
    step(4);  // the released list's three frames, then the removal routines
    EXPECT_FALSE(live(mover));
    EXPECT_TRUE(table_sounds_playing().empty()) << "its removal stops the looping sound";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScrollingMoverScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
