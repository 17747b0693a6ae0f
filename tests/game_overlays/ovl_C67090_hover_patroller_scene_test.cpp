// The hovering patroller in a scene on the real object core, step routines,
// default motion and sound requests, at its link address and elsewhere: it
// drifts right with its hum playing as a table sound, bobbing; from its
// eighth cycle it stops once to fire with the shot's sound; at its tenth it
// turns and drifts back. Destroyed, its hum stops and its work is given
// back.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/hovering_patroller.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjStateEntry;
using Data = game::HoveringPatrollerOverlay;

constexpr uint32_t kRom = 0xC67090, kLink = 0x8051A520;
constexpr uint16_t kKind = 0x41EA;

class HoverPatrollerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HoverPatrollerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {
            game::address_of<hover_patroller_state_patrol>(), game::address_of<hover_patroller_state_turn>(),
            game::address_of<hover_patroller_state_turn>(), game::address_of<hover_patroller_state_stopped>()};
        for (uint32_t sub = 0; sub < 4; sub++) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kModePlay + 4 * sub, states[sub]);
            mem().write<int32_t>(base + Data::kSubModeSequence + 4 * sub, static_cast<int32_t>(sub));
            // Patrolling 2 a frame either way, eased by a half; still otherwise.
            const uint32_t motions = scene_memory(2 * Data::kMotionSize);
            for (uint32_t facing = 0; facing < 2; facing++) {
                const uint32_t m = motions + Data::kMotionSize * facing;
                mem().write<float>(m, sub == Data::kPatrol ? (facing == 0 ? -2.0f : 2.0f) : 0.0f);
                mem().write<float>(m + 4, 0.5f);
                mem().write<float>(m + 8, 0.5f);
            }
            mem().write<uint32_t>(base + Data::kMotionTables + 4 * sub, motions);
            // Cycles of two poses of two frames; the stop's runs past the
            // step it fires on.
            const std::vector<uint16_t> poses(sub == Data::kFire ? Data::kFireStep + 2 : 2, uint16_t(sub + 1));
            const uint32_t played = forward_entry(poses, sub == Data::kFire ? 1 : 2);
            for (uint32_t i = 0; i < ObjStateEntry::kSize; i += 4)
                mem().write<uint32_t>(base + Data::kSequences + ObjStateEntry::kSize * sub + i,
                                      mem().read<uint32_t>(played + i));
            const uint32_t steps = scene_memory(Data::kStepSize * static_cast<uint32_t>(poses.size()));
            for (uint32_t s = 0; s < poses.size(); s++) {
                mem().write<float>(steps + Data::kStepSize * s, 1.0f);
                mem().write<float>(steps + Data::kStepSize * s + 4, 1.0f);
            }
            mem().write<uint32_t>(base + Data::kStepTables + 4 * sub, steps);
        }
        add_overlay_kind(kKind, kRom);
    }
    bool humming() const {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == static_cast<int32_t>(Data::kTableSound)) return true;
        return false;
    }
    // Steps until the patroller is in sub-mode `sub`; false when not within `most`.
    bool until(uint32_t o, uint8_t sub, int most) {
        for (int i = 0; i < most && get(o, GameObject::sub_state) != sub; i++) step();
        return get(o, GameObject::sub_state) == sub;
    }
    uint32_t base = 0;
};

TEST_P(HoverPatrollerScene, DriftsHummingStopsOnceToFireAndTurnsAtItsTenthCycle) {
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(kKind, 100.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(o));
    EXPECT_TRUE(humming()) << "its hum as a table sound";
    step(10);
    EXPECT_EQ(get(o, GameObject::velocity[0]), 2.0f) << "drifting right";
    EXPECT_GT(x(o), 110.0f);
    EXPECT_NE(get(o, GameObject::velocity[1]), 0.0f) << "bobbing";

    ASSERT_TRUE(until(o, Data::kFire, 40)) << "it stops to fire";
    const float stopped_at = x(o);
    step(10);
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kFire);
    EXPECT_EQ(x(o), stopped_at) << "still while it fires";
    ASSERT_TRUE(until(o, Data::kPatrol, 40));
    const std::vector<int32_t> sounds = one_shots();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), static_cast<int32_t>(Data::kShotSound)), 1);

    ASSERT_TRUE(until(o, Data::kTurnFirst, 20)) << "its tenth cycle";
    ASSERT_TRUE(until(o, Data::kPatrol, 20));
    step(8);
    EXPECT_EQ(get(o, GameObject::velocity[0]), -2.0f) << "drifting back";
    EXPECT_EQ(get(o, GameObject::pose), 0);
    EXPECT_TRUE(humming());

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(humming()) << "its hum stopped";
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HoverPatrollerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
