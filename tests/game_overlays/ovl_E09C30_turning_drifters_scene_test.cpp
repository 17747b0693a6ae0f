// The turning drifters in a scene on the real object core, the default
// motion and the game's own pose steps, at their link address and
// elsewhere: a drifter whose drift goes against its direction stops, plays
// its turn to the end of a lap and drifts on the other way, bobbing about
// its home height; the second kind faces the player.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/turning_drifters.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjStateEntry;
using Data = game::TurningDriftersOverlay;

constexpr uint32_t kRom = 0xE09C30, kLink = 0x806F6D90;
constexpr uint16_t kFirst = 0x45EC, kSecond = 0x45ED;

class TurningDriftersScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TurningDriftersScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t routines[6] = {
            game::address_of<turning_drifter_state_turning>(), game::address_of<turning_drifter_state_drift>(),
            game::address_of<turning_drifter_state_drift>(),   game::address_of<turning_drifter_state_watch>(),
            game::address_of<turning_drifter_state_watch>(),   game::address_of<turning_drifter_state_face_player>(),
        };
        for (uint32_t set = 0; set < 6; set++) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * set, routines[set]);
            // Index 0 drifts left, index 1 right, at 2 a frame in steps of a
            // half; the start set's index 0 pulls the wrong way, so that it
            // must turn.
            const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
            const float left = set == Data::kFirstStart ? 2.0f : -2.0f;
            const float targets[2] = {left, 2.0f}, steps[2] = {left / 4, 0.5f};
            for (uint32_t i = 0; i < 2; i++) {
                const uint32_t d = motions + MotionDescriptor::kSize * i;
                put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(targets[i]));
                put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(steps[i]));
            }
            mem().write<uint32_t>(base + Data::kMotionSets + 4 * set, motions);
            // Each set's pose: two frames of three ticks, numbered by set.
            const uint32_t entry =
                forward_entry({static_cast<uint16_t>(10 * set), static_cast<uint16_t>(10 * set + 1)}, 3);
            mem().write<uint32_t>(base + Data::kPoseSets + 4 * set, entry);
        }
        mem().write<float>(base + Data::kBobRiseLimit, 1.0f);
        mem().write<float>(base + Data::kBobRise, 0.125f);
        mem().write<float>(base + Data::kBobFallLimit, -1.0f);
        mem().write<float>(base + Data::kBobFall, 0.125f);
        add_overlay_kind(kFirst, kRom);
        add_overlay_kind(kSecond, kRom);
    }
    uint8_t set_of(uint32_t o) const { return get(o, GameObject::sub_state); }
    float vx(uint32_t o) const { return get(o, GameObject::velocity[0]); }
    uint32_t base = 0;
};

TEST_P(TurningDriftersScene, TurnsWhenItsDriftGoesAgainstItAndDriftsOnBobbing) {
    const uint32_t o = place(kFirst, 300.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(set_of(o), Data::kFirstStart);
    EXPECT_EQ(get(o, GameObject::frame_id), 30);
    std::vector<uint8_t> sets{set_of(o)};
    float low = y(o), high = y(o);
    for (int i = 0; i < 120; i++) {
        step();
        if (set_of(o) != sets.back()) sets.push_back(set_of(o));
        low = std::min(low, y(o));
        high = std::max(high, y(o));
    }
    EXPECT_EQ(sets, (std::vector<uint8_t>{Data::kFirstStart, Data::kTurn, Data::kResume}));
    EXPECT_EQ(get(o, GameObject::motion_index), 1);
    EXPECT_EQ(vx(o), 2.0f) << "drifting right at its speed";
    EXPECT_GT(x(o), 300.0f + 100.0f);
    EXPECT_LT(low, 100.0f);
    EXPECT_GT(high, 100.0f);
    EXPECT_NEAR(y(o), 100.0f, 20.0f) << "bobbing about its home height";
}

TEST_P(TurningDriftersScene, SecondKindFacesThePlayer) {
    const uint32_t right_of_player = place(kSecond, 300.0f, 100.0f), left_of_player = place(kSecond, 20.0f, 100.0f);
    step();
    EXPECT_EQ(vx(right_of_player), -1.0f) << "born drifting left";
    step();
    for (const uint32_t o : {right_of_player, left_of_player}) {
        ASSERT_TRUE(live(o));
        EXPECT_EQ(set_of(o), Data::kFacing);
    }
    EXPECT_EQ(get(right_of_player, GameObject::motion_index), 0) << "the player is to its left";
    EXPECT_EQ(get(left_of_player, GameObject::motion_index), 1);
    step(10);
    EXPECT_EQ(vx(right_of_player), -2.0f);
    EXPECT_EQ(vx(left_of_player), 2.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TurningDriftersScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
