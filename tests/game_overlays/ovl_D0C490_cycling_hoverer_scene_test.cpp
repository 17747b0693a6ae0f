// The cycling hoverers in a scene on the real object core and sound
// requests, at their link address and elsewhere: four bobbers share the
// hum's three columns and each sounds its cycle, a removed one gives its
// column up; a patroller moved by the game's motion crosses its start
// point, turns on its entry's end and patrols back.
#include "game/records/cycling_hoverer.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

#include <algorithm>

namespace {

using game::GameObject;
using Data = game::CyclingHovererOverlay;

constexpr uint32_t kRom = 0xD0C490, kLink = 0x805E4140;

// Loads the overlay at the address given as parameter and fills the tables its states read:
// routines, motions, entries and bobbing limits. The tests then only place objects, step the scene
// and look at sub-states, positions and sounds.
class CyclingHovererScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CyclingHovererScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The position in this array is the sub-state number: 0 and 1 bob, 3 and 4 turn, 7 and 8
        // patrol left and right. The motion table below and the expected patrol order use the same
        // numbers.
        const uint32_t routines[9] = {game::address_of<cycling_hoverer_state_bob_rising>(),
                                      game::address_of<cycling_hoverer_state_bob_sinking>(),
                                      game::address_of<cycling_hoverer_state_drift>(),
                                      game::address_of<cycling_hoverer_state_turn>(),
                                      game::address_of<cycling_hoverer_state_turn_back>(),
                                      game::address_of<cycling_hoverer_state_swing_to_above>(),
                                      game::address_of<cycling_hoverer_state_swing_to_below>(),
                                      game::address_of<cycling_hoverer_state_patrol_left>(),
                                      game::address_of<cycling_hoverer_state_patrol_right>()};
        // Target speed x and its step per sub-state and index: patrols at 1
        // a frame, turns that slow to a stop.
        const float motion[9][2][2] = {
            {{0, 0}, {0, 0}},
            {{0, 0}, {0, 0}},
            {{0, 0}, {0, 0}},
            {{-1e-6f, -0.25f}, {0, 0.25f}},
            {{-1e-6f, -0.25f}, {0, 0.25f}},
            {{0, 0}, {0, 0}},
            {{0, 0}, {0, 0}},
            {{-1, -0.25f}, {-1, -0.25f}},
            {{1, 0.25f}, {1, 0.25f}},
        };
        // All nine sub-states share this one entry, so what differs between them here comes from
        // their routines and motions.
        const uint32_t entry = forward_entry({0, 1}, 4);
        for (uint32_t s = 0; s < 9; s++) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, routines[s]);
            const uint32_t motions = scene_memory(2 * game::MotionDescriptor::kSize);
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, motions);
            // Each sub-state has two descriptors side by side. The target speed x goes at byte 8
            // and its step at byte 20, so patrolling right gets 1 and 0.25 in both.
            for (uint32_t n = 0; n < 2; n++) {
                mem().write<float>(motions + game::MotionDescriptor::kSize * n + 8, motion[s][n][0]);
                mem().write<float>(motions + game::MotionDescriptor::kSize * n + 20, motion[s][n][1]);
            }
            mem().write<uint32_t>(base + Data::kEntries + 4 * s, entry);
        }
        // Rising and sinking have limits of equal size on either side of zero. Steps of 0.125 are
        // exact in binary, and eight of them make up 1.0.
        mem().write<float>(base + Data::kRiseLimit, 1.0f);
        mem().write<float>(base + Data::kRiseStep, 0.125f);
        mem().write<float>(base + Data::kSinkLimit, -1.0f);
        mem().write<float>(base + Data::kSinkStep, 0.125f);
        for (uint16_t kind : {Data::kBobberKind, Data::kPatrolKind}) add_overlay_kind(kind, kRom);
    }
    // Counts playing sounds by their row alone, so each column of the hum that is in use adds one.
    size_t hums() const {
        const auto playing = table_sounds_playing();
        return static_cast<size_t>(
            std::count_if(playing.begin(), playing.end(), [](const auto& s) { return s.first == Data::kHumRow; }));
    }
    uint32_t base = 0;
};

TEST_P(CyclingHovererScene, FourBobbersShareThreeHumsAndEachSoundsItsCycle) {
    std::vector<uint32_t> bobbers;
    for (int i = 0; i < 4; i++) bobbers.push_back(place(Data::kBobberKind, 60.0f + 50.0f * i, 80.0f));
    step(2);
    EXPECT_EQ(hums(), 3u) << "the fourth is stopped as soon as it starts";
    // With the two steps before, this makes 252 frames: enough for each bobber to pass frame 248
    // once, and too few for the falling sound.
    step(250);
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), Data::kCycleRise), 4) << "each at its frame 248";
    EXPECT_EQ(std::count(shots.begin(), shots.end(), Data::kCycleFall), 0);
    EXPECT_EQ(hums(), 3u);
    for (uint32_t b : bobbers) EXPECT_LE(get(b, GameObject::sub_state), Data::kBobSinking);

    // One that goes gives its column to the fourth.
    const auto column = [&](uint32_t b) { return get(get(b, GameObject::work), game::CyclingHovererWork::column); };
    EXPECT_EQ(column(bobbers[3]), Data::kNoColumn);
    // Read before the destroy, while the bobber still has its work record.
    const int16_t freed = column(bobbers[0]);
    caller.call(object_destroy, bobbers[0]);
    // The removal and the handover are not checked at once: these frames let the object go and the
    // waiting bobber take the free column.
    step(4);
    EXPECT_FALSE(live(bobbers[0]));
    EXPECT_EQ(column(bobbers[3]), freed);
    EXPECT_EQ(hums(), 3u);
    // Starts at 1 because the first bobber is already gone.
    for (size_t i = 1; i < bobbers.size(); i++) caller.call(object_destroy, bobbers[i]);
    step(4);
    EXPECT_EQ(hums(), 0u);
}

TEST_P(CyclingHovererScene, APatrollerCrossesItsStartTurnsAndPatrolsBack) {
    const uint32_t p = place(Data::kPatrolKind, 200.0f, 80.0f);
    // The first frame has to run before the sub-state is read, so that the list starts from a
    // patroller that is already set up.
    step();
    ASSERT_TRUE(live(p));
    std::vector<int> visited{get(p, GameObject::sub_state)};
    float lowest = 200.0f, highest = 200.0f;
    for (int i = 0; i < 200; i++) {
        step();
        const int sub = get(p, GameObject::sub_state);
        // Only changes are recorded, so 7, 7, 7, 3, 3, 4 becomes 7, 3, 4 and the check does not
        // depend on how long each sub-state lasts.
        if (sub != visited.back()) visited.push_back(sub);
        lowest = std::min(lowest, x(p));
        highest = std::max(highest, x(p));
    }
    // Patrol left, turn, patrol right, turn, and left again. The search accepts this run anywhere
    // in the list, so it does not matter where in the round the patroller begins.
    const std::vector<int> round{7, 3, 4, 8, 3, 4, 7};
    EXPECT_NE(std::search(visited.begin(), visited.end(), round.begin(), round.end()), visited.end())
        << ::testing::PrintToString(visited);
    EXPECT_GT(lowest, 200.0f - 30.0f);
    EXPECT_LT(highest, 200.0f + 30.0f);
    // Both extremes begin at the start point, so these strict comparisons hold only if the
    // patroller has been on each side of it.
    EXPECT_LT(lowest, 200.0f);
    EXPECT_GT(highest, 200.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CyclingHovererScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
