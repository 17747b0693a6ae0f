// The hovering drifter in a scene on the real object core, the default
// motion and the game's speed easing, at its link address and elsewhere: it
// eases up to its drift speed and bobs between its two vertical speeds,
// playing its poses, and after 200 frames turns round, easing through a
// stop to the same speed the other way.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/hovering_drifter.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjStateEntry;
using Data = game::HoveringDrifterOverlay;

constexpr uint32_t kRom = 0xC69E90, kLink = 0x80521E40;
constexpr uint16_t kKind = 0x41E4;

class HoveringDrifterScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HoveringDrifterScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + Data::kStateTable + 4 * Data::kMode,
                              game::address_of<hovering_drifter_state_drift>());
        // Drift at 2 a frame, reached in steps of a half; bob between +1 and
        // -1, a quarter a frame; entry 0 plays poses 5 and 6.
        const uint32_t d = base + Data::kMotion;
        put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(2.0f));
        put(d, MotionDescriptor::params[1], std::bit_cast<uint32_t>(1.0f));
        put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(0.5f));
        put(d, MotionDescriptor::params[4], std::bit_cast<uint32_t>(0.25f));
        mem().write<float>(base + Data::kStartSpeedY, -1.0f);
        const uint32_t played = forward_entry({5, 6}, 1);
        for (uint32_t i = 0; i < ObjStateEntry::kSize; i += 4)
            mem().write<uint32_t>(base + Data::kEntries + i, mem().read<uint32_t>(played + i));
        add_overlay_kind(kKind, kRom);
    }
    float vx(uint32_t o) const { return get(o, GameObject::velocity[0]); }
    float vy(uint32_t o) const { return get(o, GameObject::velocity[1]); }
    uint32_t base = 0;
};

TEST_P(HoveringDrifterScene, DriftsBobbingAndTurnsRoundAfterItsTime) {
    const uint32_t o = place(kKind, 300.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::frame_id), 5);
    step(4);
    EXPECT_EQ(vx(o), 2.0f) << "eased up to its drift";
    float lowest = vy(o), highest = vy(o);
    for (int i = 0; i < 40; i++) {
        step();
        lowest = std::min(lowest, vy(o));
        highest = std::max(highest, vy(o));
    }
    EXPECT_EQ(lowest, -1.0f);
    EXPECT_EQ(highest, 1.0f) << "bobbing between its two speeds";
    EXPECT_GT(x(o), 300.0f + 2.0f * 40);
    EXPECT_NEAR(y(o), 100.0f, 8.0f) << "about its height";

    // Turned round at its 200th frame: eased through a stop to -2.
    while (get(o, GameObject::kind_word) < Data::kReverseFrames - 1) step();
    const float before = x(o);
    step(10);
    EXPECT_EQ(vx(o), -2.0f);
    EXPECT_EQ(get(o, GameObject::target_velocity[0]), -2.0f);
    EXPECT_LT(x(o), before + 2.0f * 5);
    step(20);
    EXPECT_LT(x(o), before) << "drifting back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HoveringDrifterScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
