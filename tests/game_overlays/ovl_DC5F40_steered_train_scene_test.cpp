// The stick-steered train in a scene on the real object core, creation,
// hierarchy, default motion and step routines, at the overlay's link
// address and elsewhere: the leader makes its four segments as children
// (the second hidden, with no object service to give it a load), the stick
// moves the leader and the segments follow along its path each further
// behind, and once the stick is let go nobody moves.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/pad.h"
#include "game/records/steered_train.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjStateEntry;
using game::PadState;
using game::TrainSegmentWork;
using Data = game::SteeredTrainOverlay;

constexpr uint32_t kRom = 0xDC5F40, kLink = 0x806A97C0;
constexpr uint16_t kLeaderKind = 0x4597;

class SteeredTrainScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SteeredTrainScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // Every sub-state: a still descriptor and a two-pose entry for each
        // side, the side as the descriptor's facing.
        const uint32_t descriptors = scene_memory(2 * MotionDescriptor::kSize);
        const uint32_t entries = scene_memory(2 * ObjStateEntry::kSize);
        for (uint32_t side = 0; side < 2; side++) {
            put(descriptors + MotionDescriptor::kSize * side, MotionDescriptor::entry_variant,
                static_cast<int32_t>(side));
            put(descriptors + MotionDescriptor::kSize * side, MotionDescriptor::pose, static_cast<int32_t>(side));
            const uint32_t played =
                forward_entry({static_cast<uint16_t>(2 * side), static_cast<uint16_t>(2 * side + 1)}, 4);
            for (uint32_t i = 0; i < ObjStateEntry::kSize; i += 4)
                mem().write<uint32_t>(entries + ObjStateEntry::kSize * side + i, mem().read<uint32_t>(played + i));
        }
        const uint32_t routines[10] = {
            game::address_of<train_leader_state_rest>(),          game::address_of<train_leader_state_step_to_rest>(),
            game::address_of<train_leader_state_step_to_idle>(),  game::address_of<train_leader_state_move>(),
            game::address_of<train_leader_state_move>(),          game::address_of<train_leader_state_turn_to_move>(),
            game::address_of<train_segment_state_wait>(),         game::address_of<train_segment_state_follow>(),
            game::address_of<train_segment_state_step_to_wait>(), game::address_of<train_segment_state_step_to_idle>()};
        for (uint32_t s = 0; s < 10; s++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, descriptors);
            mem().write<uint32_t>(base + Data::kEntries + 4 * s, entries);
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * s, routines[s]);
        }
        mem().write<float>(base + Data::kSpring, 0.1f);
        mem().write<float>(base + Data::kSegmentDepth, 1.0f);
        add_overlay_kind(kLeaderKind, kRom);
        add_overlay_kind(Data::kSegmentKind, kRom);
    }
    void stick(int8_t x) { put(pad(), PadState::stick_x, x); }
    uint32_t base = 0;
};

TEST_P(SteeredTrainScene, SegmentsFollowTheLeadersPathAndStayWhenItStops) {
    const uint32_t leader = place(kLeaderKind, 600.0f, 100.0f);
    step();
    ASSERT_TRUE(live(leader));
    const std::vector<uint32_t> segments = children(leader);
    ASSERT_EQ(segments.size(), 4u);
    for (uint32_t k = 0; k < 4; k++) {
        EXPECT_EQ(get(segments[k], GameObject::kind_code), Data::kSegmentKind);
        EXPECT_EQ(get(get(segments[k], GameObject::work), TrainSegmentWork::index), static_cast<int16_t>(k));
        EXPECT_EQ(get(segments[k], GameObject::hidden), k == 1 ? 1 : 0);
        EXPECT_NE(get(segments[k], GameObject::sub_state), Data::kFollow) << "waiting or idling";
    }
    EXPECT_EQ(get(get(segments[1], GameObject::work), TrainSegmentWork::carried), 0u) << "nothing to carry";

    stick(80);  // full to the right: x speed -2
    step(120);
    EXPECT_EQ(get(leader, GameObject::sub_state), Data::kMove);
    EXPECT_LT(x(leader), 600.0f - 2.0f * 100);
    std::vector<float> xs = {world_x(leader)};
    for (const uint32_t s : segments) {
        EXPECT_EQ(get(s, GameObject::sub_state), Data::kFollow);
        xs.push_back(world_x(s));
    }
    // Each further back along the path: 24 records behind the leader, then
    // 16 more each, two units a record.
    for (uint32_t k = 0; k < 4; k++) EXPECT_NEAR(xs[k + 1] - xs[0], 2.0f * (24 + 16 * k), 4.0f) << "segment " << k;

    stick(0);
    step(2);
    std::vector<float> stopped;
    for (const uint32_t s : segments) stopped.push_back(world_x(s));
    const float leader_x = x(leader);
    step(40);
    EXPECT_LE(get(leader, GameObject::sub_state), Data::kRestStepB) << "at rest";
    EXPECT_EQ(x(leader), leader_x);
    for (uint32_t k = 0; k < 4; k++) {
        EXPECT_EQ(world_x(segments[k]), stopped[k]) << "segment " << k << " keeps its place";
        EXPECT_NE(get(segments[k], GameObject::sub_state), Data::kFollow);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SteeredTrainScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
