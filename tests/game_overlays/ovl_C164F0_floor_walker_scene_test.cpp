// The free walker in a scene on the real object core, step chains and probe
// collision, at its link address and elsewhere: dropped above the floor, it
// lands and stands on it and walks along it with its step sounds; removed,
// it gives back what it held.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/walker.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using Data = game::WalkerOverlay;

constexpr uint32_t kRom = 0xC164F0, kLink = 0x804B62A0;
constexpr uint16_t kAboveKind = 0x4007;  // the child every walker makes above itself
constexpr int kFloorRow = 10;            // y 160..175
constexpr float kFloorTop = 160.0f, kReach = 12.0f, kFall = 3.0f, kPace = 1.0f;  // the probes reach 12 up and down
constexpr uint8_t kWalking = 1, kTurning = 5, kTurned = 6;

class FloorWalkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FloorWalkerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 64.0f;
        setup.floor_row = kFloorRow;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t states[7] = {
            game::address_of<floor_walker_state_pick>(),     game::address_of<floor_walker_state_walking>(),
            game::address_of<floor_walker_state_carried>(),  game::address_of<floor_walker_state_carried>(),
            game::address_of<floor_walker_state_dropping>(), game::address_of<floor_walker_state_turning>(),
            game::address_of<floor_walker_state_turned>()};
        // Every sub-state: the pace along its facing in one step (it loses
        // and finds the floor on alternate frames, as the push-out rests it
        // a pixel above), falling at up to 3 in steps of a half.
        const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t face = 0; face < 2; face++) {
            const uint32_t d = motions + MotionDescriptor::kSize * face;
            put(d, MotionDescriptor::pose, static_cast<int32_t>(face));
            mem().write<float>(d + 8, face == 0 ? -kPace : kPace);
            mem().write<float>(d + 12, kFall);
            mem().write<float>(d + 20, face == 0 ? -kPace : kPace);
            mem().write<float>(d + 24, 0.5f);
        }
        // Walking shows poses 0-5, two frames each (a step sound leaving 0
        // and 4); a turn is a lap of two poses.
        const uint32_t walk = forward_entry({0, 1, 2, 3, 4, 5}, 2), turn = forward_entry({6, 7}, 2);
        for (uint32_t sub = 0; sub < 7; sub++) {
            image_word(Data::kStateTable + 4 * sub, states[sub]);
            image_word(Data::kMotionPairs + 4 * sub, motions);
            image_word(Data::kStepEntries + 4 * sub, sub == kTurning || sub == kTurned ? turn : walk);
        }
        image_word(Data::kTurnChecks, game::address_of<floor_walker_turn_check_left>());
        image_word(Data::kTurnChecks + 4, game::address_of<floor_walker_turn_check_right>());
        mem().write<float>(base + Data::kHopStep, 0.2f);
        add_overlay_kind(Data::kWalkerKind, kRom);
        add_kind_with_init(kAboveKind, routine("the child above").addr());
        // Probe 0 above, 1 below, then the two sides; it stops on landing
        // and at walls. Its kind bits pick the handler the game's handler
        // table holds for it: the standard probe-and-step, placed here as
        // that table is game data.
        set_probe_points(Data::kWalkerKind, {{0, -12, 0}, {0, 12, 0}, {-10, 0, 0}, {10, 0, 0}},
                         game::ProbeHeader::kFloorStop | game::ProbeHeader::kWallStop);
        place_standard_probe_handler();
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // Its bottom on the floor's top (the push-out rests it a pixel above), or
    // into it by at most a frame's fall.
    bool on_floor(uint32_t o) const { return y(o) + kReach >= kFloorTop - 1.5f && y(o) + kReach <= kFloorTop + kFall; }
    uint32_t base = 0;
};

TEST_P(FloorWalkerScene, LandsAndWalksAlongTheFloor) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t walker = place(Data::kWalkerKind, 200.0f, 120.0f);
    step();
    ASSERT_TRUE(live(walker));
    ASSERT_NE(get(walker, GameObject::work), 0u);
    EXPECT_EQ(objects_of_kind(kAboveKind).size(), 1u) << "its child above";

    int frames = 0;
    for (; frames < 60 && !on_floor(walker); frames++) step();
    ASSERT_TRUE(on_floor(walker)) << "fell to y " << y(walker);
    step(10);
    EXPECT_TRUE(on_floor(walker)) << y(walker);

    // It walks the floor the way it faces, never off it, with its step
    // sounds.
    const uint32_t facing = get(walker, GameObject::motion_index);
    const float start = x(walker);
    for (frames = 0; frames < 60; frames++) {
        step();
        EXPECT_TRUE(on_floor(walker)) << frames << ": " << y(walker);
        EXPECT_EQ(get(walker, GameObject::sub_state), kWalking) << frames;
    }
    const float walked = (x(walker) - start) * (facing == 0 ? -1.0f : 1.0f);
    EXPECT_GE(walked, 60 * kPace / 2) << "at least half its pace";
    EXPECT_LE(walked, 60 * kPace);
    const std::vector<int32_t> shots = one_shots();
    EXPECT_NE(std::find(shots.begin(), shots.end(), 127), shots.end());
    EXPECT_NE(std::find(shots.begin(), shots.end(), 128), shots.end());

    caller.call(object_destroy, walker);
    step(3);
    EXPECT_FALSE(live(walker));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FloorWalkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
