// The spinning hazard in a scene on the real object core and sounds, at
// its link address and elsewhere: woken by the player nearby, the rising
// kind rises, pauses, swings forward and back along its route and loops;
// the still kind only spins where it stands; its looping sound plays
// while it lives and stops with its release.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/spinning_hazard.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::SpinningHazardWork;
using Data = game::SpinningHazardOverlay;

// GetParam supplies either kLink or the second address, and each table address is formed as base
// plus an offset, so the same writes land correctly at both.
constexpr uint32_t kRom = 0xD902C0, kLink = 0x80669D80;

// The constructor builds a scene, loads the overlay and fills its state, motion and spin tables.
// Each test then places one hazard, steps whole frames and compares the sub-states it passed
// through, so the routines are exercised through the object core and not called one by one.
class SpinningHazardScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpinningHazardScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (const uint16_t kind : {Data::kRisingKind, Data::kStillKind, Data::kShortKind})
            add_overlay_kind(kind, kRom);
        // The position in this array is the sub-state number, since entry s goes to the state row
        // at 4 * s. Entry 5 is the forward state, for example. Reordering the entries changes the
        // sequence the tests expect.
        const uint32_t states[10] = {game::address_of<spinning_hazard_state_asleep>(),
                                     game::address_of<spinning_hazard_state_asleep_rising>(),
                                     game::address_of<spinning_hazard_state_rise>(),
                                     game::address_of<spinning_hazard_state_rise_end>(),
                                     game::address_of<spinning_hazard_state_spin>(),
                                     game::address_of<spinning_hazard_state_forward>(),
                                     game::address_of<spinning_hazard_state_turn_back>(),
                                     game::address_of<spinning_hazard_state_far_pause>(),
                                     game::address_of<spinning_hazard_state_back>(),
                                     game::address_of<spinning_hazard_state_turn_forward>()};
        // A route's speeds by sub-state: (x target, x step, y target, y
        // step); descriptor 1 the same.
        const float route[10][4] = {{0, 0, 0, 0},          {0, 0, 0, 0},    {0, 0, 2, 0},      {0, 0, -1, -0.25f},
                                    {0, -0.5f, 0, -0.25f}, {4, 0.5f, 0, 0}, {-4, -0.5f, 0, 0}, {0, 0.5f, 0, 0},
                                    {-4, -0.5f, 0, 0},     {4, 0.5f, 0, 0}};
        const uint32_t motions = scene_memory(10 * 2 * game::MotionDescriptor::kSize);
        for (uint32_t s = 0; s < 10; s++) {
            mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4 * s, states[s]);
            // Each sub-state owns two consecutive descriptors, so the list of sub-state s starts 2
            // * s descriptors into the block.
            const uint32_t list = motions + 2 * game::MotionDescriptor::kSize * s;
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, list);
            for (uint32_t n = 0; n < 2; n++) {
                const uint32_t d = list + game::MotionDescriptor::kSize * n;
                // The route columns alternate target and step, while the descriptor holds both
                // targets before both steps, hence the column order 0, 2, 1, 3.
                mem().write<float>(d + 8, route[s][0]);
                mem().write<float>(d + 12, route[s][2]);
                mem().write<float>(d + 20, route[s][1]);
                mem().write<float>(d + 24, route[s][3]);
            }
        }
        // From rest the spin needs 48 steps of 0.25 to reach 12, far fewer than the 700 frames the
        // route test runs.
        mem().write<float>(base + Data::kMaxSpin, 12.0f);
        mem().write<float>(base + Data::kSpinStep, 0.25f);
        mem().write<float>(base + Data::kRiseSpeed, 2.0f);
        mem().write<float>(base + Data::kRiseEnd, 0.5f);
    }

    // The sub-states the hazard passes through in `frames` frames.
    std::vector<int> route(uint32_t o, int frames) {
        // The list is seeded before the first step, so the starting sub-state is recorded even if
        // that step leaves it.
        std::vector<int> seen{get(o, GameObject::sub_state)};
        for (int i = 0; i < frames; i++) {
            step();
            const int sub = get(o, GameObject::sub_state);
            // Only changes are stored, so a sub-state lasting many frames appears once. One that
            // is entered and left within a single frame does not appear.
            if (sub != seen.back()) seen.push_back(sub);
            EXPECT_LT(get(o, GameObject::local_rot[2]), 360.0f);
            EXPECT_GE(get(o, GameObject::local_rot[2]), 0.0f);
        }
        return seen;
    }

    uint32_t base = 0;
};

TEST_P(SpinningHazardScene, TheRisingKindRunsItsRouteRoundAndRound) {
    const uint32_t o = place(Data::kRisingKind, 100.0f, 60.0f);
    step();
    ASSERT_TRUE(live(o));
    // The first step has set the object up but not yet woken it, so the recorded route begins with
    // sub-state 1.
    EXPECT_EQ(get(o, GameObject::sub_state), 1);
    const std::vector<int> seen = route(o, 700);
    // This has to stop the test on failure, because the next check reads eleven elements from the
    // vector.
    ASSERT_GE(seen.size(), 11u);
    // After sub-state 9 the loop goes back to 4 and not to 2, so the rise happens once and only
    // the swing repeats.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 11), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 5}));
    const uint32_t w = get(o, GameObject::work);
    EXPECT_EQ(get(w, SpinningHazardWork::spin), 12.0f) << "spinning at its most";
    EXPECT_FALSE(table_sounds_playing().empty());

    caller.call(object_tree_release, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_TRUE(table_sounds_playing().empty()) << "its release stopped the sound";
}

TEST_P(SpinningHazardScene, TheStillKindSpinsWhereItStands) {
    const uint32_t o = place(Data::kStillKind, 120.0f, 60.0f);
    step();
    const std::vector<int> seen = route(o, 300);
    // Waking takes this kind from 0 straight to 4, past the rise states, and the 300 frames bring
    // no further change.
    EXPECT_EQ(seen, (std::vector<int>{0, 4}));
    EXPECT_EQ(x(o), 120.0f);
    EXPECT_EQ(y(o), 60.0f);
    EXPECT_GT(get(get(o, GameObject::work), SpinningHazardWork::spin), 0.0f);
}

// Far from the player nothing moves or sounds.
TEST_P(SpinningHazardScene, FarFromThePlayerItSleeps) {
    const uint32_t o = place(Data::kShortKind, 400.0f, 60.0f);
    step();
    // A single entry means the sub-state was 1 in all of the 100 frames. The short kind starts in
    // the same sleeping state as the rising kind.
    EXPECT_EQ(route(o, 100), (std::vector<int>{1}));
    EXPECT_EQ(y(o), 60.0f);
    EXPECT_TRUE(table_sounds_playing().empty());
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningHazardScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
