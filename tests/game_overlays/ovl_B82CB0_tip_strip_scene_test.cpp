// The turning mount of the bending strips' overlay in a scene on the real
// object core, at its link address and elsewhere: placed, it makes its tip
// as its child through the game's creation; it turns a step every four
// frames toward the player's side, all the way round, and back when the
// player crosses; its tip sits where the turn step puts it and sounds on
// its pose. Removed, both give back what they held.
#include <algorithm>

#include "game/records/bending_strip.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::StepChain;
using Data = game::BendingStripOverlay;

constexpr uint32_t kRom = 0xB82CB0, kLink = 0x80422A00;
constexpr float kMountX = 300.0f, kTipZ = -0.5f;

class TurningMountScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TurningMountScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        word(Data::kMount.routines + Data::kMount.row + 4, game::address_of<tip_strip_mount_state_turn>());
        word(Data::kTip.routines + Data::kTip.row + 4, game::address_of<tip_strip_tip_state_sound>());
        const uint32_t still = scene_memory(game::MotionDescriptor::kSize);
        // The tip shows poses 0 and 1 in turn, ten frames each.
        const uint32_t poses = scene_memory(4);
        mem().write<int16_t>(poses + 2, 1);
        const uint32_t tip = scene_memory(game::ObjStateEntry::kSize), shown = scene_memory(game::ObjStateEntry::kSize);
        record<StepChain>(tip)
            .set(StepChain::step_count, 2u)
            .set(StepChain::ticks_per_step, 10u)
            .set(StepChain::entry_routine, game::function_address<object_steps_start_forward>)
            .set(StepChain::pose_numbers, poses);
        put(shown, StepChain::pose_numbers, poses);
        for (uint32_t sub = 0; sub < 2; sub++) {
            word(Data::kMount.motions + 4 * sub, still);
            word(Data::kMount.entries + 4 * sub, shown);
            word(Data::kTip.motions + 4 * sub, still);
            word(Data::kTip.entries + 4 * sub, tip);
        }
        // Turn step s: the tip at (s, 10 + s), at 5 s degrees.
        for (int32_t s = 0; s < Data::kTurnSteps; s++) {
            mem().write<float>(base + Data::kTurnX + 4 * s, static_cast<float>(s));
            mem().write<float>(base + Data::kTurnY + 4 * s, static_cast<float>(10 + s));
            mem().write<float>(base + Data::kTurnAngle + 4 * s, static_cast<float>(5 * s));
        }
        mem().write<float>(base + Data::kMountChildZ, kTipZ);
        for (uint16_t kind : {Data::kMountKind, Data::kHungTipKind}) add_overlay_kind(kind, kRom);
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    int16_t turn(uint32_t mount) { return static_cast<int16_t>(get(mount, GameObject::frame_id)); }
    void expect_tip_at(uint32_t tip, int16_t s) {
        EXPECT_EQ(x(tip), static_cast<float>(s));
        EXPECT_EQ(y(tip), static_cast<float>(10 + s));
        EXPECT_EQ(get(tip, GameObject::local_pos[2]), kTipZ);
        EXPECT_EQ(get(tip, GameObject::local_rot[2]), -5.0f * s);
    }

    uint32_t base = 0;
};

TEST_P(TurningMountScene, TurnsItsTipTowardThePlayersSide) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t mount = place(Data::kMountKind, kMountX, 80.0f);
    step();
    ASSERT_TRUE(live(mount));
    const std::vector<uint32_t> kids = children(mount);
    ASSERT_EQ(kids.size(), 1u);
    const uint32_t tip = kids[0];
    EXPECT_EQ(get(tip, GameObject::kind_code), Data::kHungTipKind);

    // The player is to the left: a step up every four frames, to the last.
    std::vector<int16_t> seen;
    int steps_at = -1, last_step = -1;
    for (int frame = 0; frame < 80; frame++) {
        step();
        if (!seen.empty() && seen.back() != turn(mount)) {
            if (last_step >= 0) steps_at = frame - last_step;
            last_step = frame;
        }
        if (seen.empty() || seen.back() != turn(mount)) seen.push_back(turn(mount));
    }
    EXPECT_EQ(turn(mount), Data::kTurnSteps - 1);
    EXPECT_EQ(steps_at, 4) << "four frames apart";
    for (size_t i = 1; i < seen.size(); i++) EXPECT_EQ(seen[i], seen[i - 1] + 1) << "one step at a time";
    step();
    expect_tip_at(tip, Data::kTurnSteps - 1);

    // Crossing to the right, it turns all the way back.
    put(player, GameObject::local_pos[0], kMountX + 100.0f);
    step(4 * Data::kTurnSteps + 4);
    EXPECT_EQ(turn(mount), 0);
    step();
    expect_tip_at(tip, 0);

    // The tip sounded each time it showed pose 1.
    EXPECT_FALSE(one_shots().empty());
    for (int32_t id : one_shots()) EXPECT_EQ(id, Data::kTipSound);

    caller.call(object_destroy, mount);
    step(3);
    EXPECT_FALSE(live(mount));
    EXPECT_FALSE(live(tip));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TurningMountScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
