// A path mover in a scene on the real object core, creation, attach,
// category lists, trigonometry, step entries, shared state and sound
// requests, at its link address and elsewhere: it makes its body, holders
// and segments, follows its path with its sound while the segments come
// out one by one on the body's trail, a player on another layer passes a
// segment that a player on its layer cannot, and destroyed, the mover takes
// all its parts with it, stops the sound and gives back its memory.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/trail_mover.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::TrailMoverOverlay;
using W = game::TrailMoverWork;
using P = game::TrailWaypoint;

constexpr uint32_t kRom = 0xE1BA90, kLink = 0x80714820;
constexpr uint8_t kPathLayer = 1;

class TrailMoverScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TrailMoverScene() {
        start_scene();
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        base = load_overlay(kRom, GetParam());
        // The state table and pose lists as the loader relocates them.
        const uint32_t states[] = {
            game::address_of<trail_mover_state_assemble>(),     game::address_of<trail_mover_state_face>(),
            game::address_of<trail_mover_state_walk_left>(),    game::address_of<trail_mover_state_walk_right>(),
            game::address_of<trail_mover_state_right_pose_1>(), game::address_of<trail_mover_state_left_pose_2>(),
            game::address_of<trail_mover_state_left_pose_1>(),  game::address_of<trail_mover_state_right_pose_2>(),
            game::address_of<trail_mover_state_path>(),         game::address_of<trail_mover_state_path>(),
        };
        for (uint32_t s = 0; s < 10; s++) {
            word(D::kStates + 4 * s, states[s]);
            word(D::kPoseLists + 4 * s, forward_entry({1, 2, 3}, 4));
        }
        f32(D::kDepthFlagged, 0.01f);
        f32(D::kDepthPlain, 0.02f);
        f32(D::kSegmentDepth, 0.5f);
        f32(D::kStepPlus, 0.25f);
        f32(D::kStepMinus, -0.25f);
        f32(D::kAirFactor, 0.5f);
        // Path A: out along +x and back, 10 frames a leg, all on one layer.
        const float xs[] = {0, 20, 40, 60, 80, 100, 80, 60, 40, 20};
        for (uint32_t i = 0; i < 10; i++) {
            const uint32_t p = base + D::kPathTableA + P::kSize * i;
            put(p, P::x, xs[i]);
            put(p, P::y, 0.0f);
            put(p, P::leg_frames, int16_t{15});
            put(p, P::frame, uint16_t{2});
            put(p, P::layer, kPathLayer);
        }
        for (const uint16_t kind : {D::kPathA, D::kSegmentKind, D::kHolderKind, D::kBodyKind}) {
            add_overlay_kind(kind, kRom);
            set_box(kind, 8, 8);
        }
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    void f32(uint32_t offset, float value) { mem().write<float>(base + offset, value); }
    bool sound_playing() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& p) { return p.first == static_cast<int32_t>(D::kSoundRow); });
    }
    uint32_t base = 0;
};

TEST_P(TrailMoverScene, FollowsItsPathWithItsSegmentsOnTheBodysTrail) {
    const uint32_t heap_before = heap_free();
    const uint32_t mover = place(D::kPathA, 200.0f, 100.0f);
    step();  // its init: the body
    ASSERT_TRUE(live(mover));
    const uint32_t w = get(mover, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t body = get(w, W::body);
    ASSERT_TRUE(live(body));
    EXPECT_EQ(get(body, GameObject::parent), mover);
    step(3);  // assembly
    ASSERT_EQ(objects_of_kind(D::kHolderKind).size(), 3u);
    ASSERT_EQ(objects_of_kind(D::kSegmentKind).size(), 15u);
    EXPECT_EQ(get(mover, GameObject::sub_state), D::kPathFirst);
    const uint32_t last = get(w, W::segments[14]), first = get(w, W::segments[0]);
    EXPECT_EQ(get(last, GameObject::hidden), 1);

    std::vector<float> trail;
    for (int i = 0; i < 21; i++) {
        step();
        trail.push_back(world_x(body));
    }
    EXPECT_TRUE(sound_playing());
    EXPECT_FLOAT_EQ(x(mover), 240.0f) << "two legs on: at the third waypoint";
    EXPECT_EQ(get(last, GameObject::hidden), 0) << "shown from ring index 20";
    EXPECT_EQ(get(first, GameObject::hidden), 1) << "not until the ring has gone round";
    // The last segment sits where the body was ten frames before.
    const float lx = x(last);
    EXPECT_LT(lx, world_x(body));
    EXPECT_NE(std::find(trail.end() - 13, trail.end() - 8, lx), trail.end() - 8) << lx;

    // A player on another layer passes; on the segment's, it is pressed.
    ASSERT_NE(player, 0u);
    const uint32_t pw = get(player, GameObject::work);
    const uint32_t header = get(get(last, GameObject::probe_set), game::ObjProbeSet::header);
    ASSERT_NE(header, 0u);
    const uint32_t routine = get(header, game::ProbeHeader::contact_routine);
    const uint32_t offset = scene_memory(12);
    put(get(player, GameObject::probe_set), game::ObjProbeSet::layer, uint8_t{2});
    caller.call_addr(routine, last, player, offset);
    EXPECT_NE(get(pw, game::ObjWork::shared_state_priority), 2);
    put(get(player, GameObject::probe_set), game::ObjProbeSet::layer, kPathLayer);
    caller.call_addr(routine, last, player, offset);
    EXPECT_EQ(get(pw, game::ObjWork::shared_state_priority), 2);

    caller.call(object_destroy, mover);
    step(3);
    EXPECT_FALSE(live(mover));
    EXPECT_FALSE(live(body));
    EXPECT_FALSE(live(last));
    EXPECT_TRUE(objects_of_kind(D::kSegmentKind).empty());
    EXPECT_FALSE(sound_playing()) << "stopped by the body's removal";
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(TrailMoverScene, AWalkerStridesAwayFromThePlayerThroughItsRightHandSets) {
    constexpr uint16_t kWalker = 0x4625;
    add_overlay_kind(kWalker, kRom);
    set_box(kWalker, 8, 8);
    // Probe 1 at its feet stops it on the floor.
    set_probe_points(kWalker, {{0, -8, 0}, {0, 8, 0}, {-8, 0, 0}, {8, 0, 0}},
                     game::ProbeHeader::kFloorStop | game::ProbeHeader::kWallStop);
    place_standard_probe_handler();
    const uint32_t mover = place(kWalker, 300.0f, 100.0f);
    step(4);  // init and assembly
    ASSERT_TRUE(live(mover));
    EXPECT_EQ(get(mover, GameObject::sub_state), D::kFace);
    std::vector<int> sets;
    for (int i = 0; i < 120; i++) {
        step();
        const int set = get(mover, GameObject::sub_state);
        if (sets.empty() || sets.back() != set) sets.push_back(set);
    }
    // The player is to its left: it turns right and goes round the walk
    // and the two poses that end each stride, the poses played by the
    // game's own step routine.
    ASSERT_GE(sets.size(), 6u);
    for (size_t i = 0; i < sets.size(); i++) {
        const int expected[] = {D::kWalkRight, D::kRightPose1, D::kRightPose2};
        EXPECT_EQ(sets[i], expected[i % 3]) << i;
    }
    EXPECT_GT(x(mover), 310.0f) << "away from the player";
    EXPECT_NEAR(y(mover) + 8.0f, 160.0f, 1.0f) << "its feet on the floor";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailMoverScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
