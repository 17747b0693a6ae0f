// The walking creature in a scene on the real object creation, work
// memory, display selectors, contact lists, the stage's four-state toggle,
// speed stepping and sound requests, at its link address and elsewhere:
// placed beside the player it turns to face it, keeps its footsteps going,
// hops aside when the toggle turns it and comes back to what it did, and
// its removal stops the footsteps.
#include <bit>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/walking_creature.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using Data = game::WalkingCreatureOverlay;
using Work = game::WalkingCreatureWork;

constexpr uint32_t kRom = 0xCD7B00, kLink = 0x805A1370;

class WalkingCreatureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WalkingCreatureScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Sub-state 4 the three-step idle, 9 the toggle hop, the others the
        // silent walk.
        for (uint32_t s = 0; s < 10; s++) {
            uint32_t routine = game::address_of<walking_creature_state_walk>();
            if (s == 4) routine = game::address_of<walking_creature_state_idle_three>();
            if (s == 9) routine = game::address_of<walking_creature_state_toggle_hop>();
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, routine);
            mem().write<int32_t>(base + Data::kEntryIndexes + 4 * s, 0);
        }
        // Every sub-state's motion: standing; the toggle hop's speed swings
        // to 2 by a quarter a frame.
        const uint32_t still = scene_memory(2 * MotionDescriptor::kSize),
                       hop = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t n = 0; n < 2; n++) {
            // Descriptor n keeps facing n.
            put(still + MotionDescriptor::kSize * n, MotionDescriptor::pose, static_cast<int32_t>(n));
            put(hop + MotionDescriptor::kSize * n, MotionDescriptor::pose, static_cast<int32_t>(n));
            put(hop + MotionDescriptor::kSize * n, MotionDescriptor::params[1], std::bit_cast<uint32_t>(2.0f));
            put(hop + MotionDescriptor::kSize * n, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.25f));
        }
        for (uint32_t s = 0; s < 10; s++) mem().write<uint32_t>(base + Data::kMotions + 4 * s, s == 9 ? hop : still);
        for (uint32_t i = 0; i < 3; i++) mem().write<int32_t>(base + Data::kThreeLengths + 4 * i, 5);
        mem().write<float>(base + Data::kNear, 40.0f);
        kind = add_overlay_kind(Data::kKindIdle, kRom);
    }
    bool footsteps() const {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == Data::kSoundRow) return true;
        return false;
    }
    uint32_t base = 0, kind = 0;
};

TEST_P(WalkingCreatureScene, FacesThePlayerAndHopsAsideWhenTheToggleTurnsIt) {
    // x 80: bits 4-5 give variant 1.
    const uint32_t o = place(Data::kKindIdle, 80.0f, 144.0f);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(o, GameObject::variant), 2) << "variant 1's toggle state";
    EXPECT_TRUE(footsteps());
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), 5) << "the player near: turned to it";
    EXPECT_EQ(get(o, GameObject::pose), 1) << "the player lies to its left";
    EXPECT_EQ(get(w, Work::kept_facing), 0);

    // The stage's toggle turns it: a hop, then back to sub-state 5.
    put(camera(), game::CameraRecord::landed, uint8_t{1});
    step();
    put(camera(), game::CameraRecord::landed, uint8_t{0});
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kToggleHop);
    EXPECT_EQ(get(w, Work::return_sub_state), 5);
    EXPECT_NE(get(o, GameObject::variant), 2) << "the toggle stepped its state";
    const float before = y(o);
    step(4);
    EXPECT_LT(y(o), before) << "hopping up";
    int frames = 0;
    while (get(o, GameObject::sub_state) == Data::kToggleHop && frames < 60) {
        step();
        frames++;
    }
    EXPECT_EQ(get(o, GameObject::sub_state), 5) << "back to what it did";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(footsteps()) << "the removal stopped them";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WalkingCreatureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
