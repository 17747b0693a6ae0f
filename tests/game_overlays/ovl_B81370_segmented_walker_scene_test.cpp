// The segmented walker in a scene on the real object core, at its link
// address and elsewhere: the head makes its four segments in a chain
// behind it through the game's creation, turns about and walks off with
// its walking sound, recording its path; each segment replays that path
// behind the link in front, never further from it than its reach.
// Removed, the sound stops and head and segments give back what they held.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/segmented_walker.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::StepChain;
using Data = game::SegmentedWalkerOverlay;
using Head = game::WalkerHeadWork;

constexpr uint32_t kRom = 0xB81370, kLink = 0x804210C0;
constexpr float kStart = 500.0f, kReach = 30.0f;
constexpr int32_t kWalkSoundRow = 23;

class SegmentedWalkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SegmentedWalkerScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // The head: (1, 1) walks and turns about once its speed is gone,
        // (1, 2) steps through a turn of four poses and walks again. The
        // segments follow in (1, 1).
        word(Data::kHeadRoutines + Data::kHeadRoutineRow + 4,
             game::address_of<segmented_walker_head_state_walk_turn>());
        word(Data::kHeadRoutines + Data::kHeadRoutineRow + 8, game::address_of<segmented_walker_head_state_walk>());
        word(Data::kSegmentRoutines + Data::kSegmentRoutineRow + 4,
             game::address_of<segmented_walker_segment_state_follow>());
        // Still motions by facing, each showing the facing it is for.
        const uint32_t still = scene_memory(2 * game::MotionDescriptor::kSize);
        mem().write<int32_t>(still + game::MotionDescriptor::kSize + 4, 1);
        const uint32_t poses = scene_memory(8);
        const uint32_t turn = scene_memory(game::ObjStateEntry::kSize),
                       shown = scene_memory(game::ObjStateEntry::kSize);
        record<StepChain>(turn)
            .set(StepChain::step_count, 4u)
            .set(StepChain::ticks_per_step, 1u)
            .set(StepChain::entry_routine, game::function_address<object_steps_start_forward>)
            .set(StepChain::pose_numbers, poses);
        record<StepChain>(shown)
            .set(StepChain::step_count, 1u)
            .set(StepChain::ticks_per_step, 1u)
            .set(StepChain::pose_numbers, poses);
        for (uint32_t sub = 0; sub < 4; sub++) {
            word(Data::kHeadMotions + 4 * sub, still);
            word(Data::kHeadEntries + 4 * sub, sub == 2 ? turn : shown);
        }
        for (uint32_t sub = 0; sub < 3; sub++) {
            word(Data::kSegmentMotions + 4 * sub, still);
            word(Data::kSegmentEntries + 4 * sub, shown);
        }
        mem().write<float>(base + Data::kSpeedFactors, 1.0f);
        mem().write<float>(base + Data::kSpeedFactors + 4, -1.0f);
        mem().write<float>(base + Data::kSegmentSpacing, 0.01f);
        mem().write<float>(base + Data::kRadiansToDegrees, 57.29578f);
        // The arc tangent's constants, from the game's data.
        place_math_constants();
        for (uint16_t kind : {Data::kHeadKind, Data::kSegmentKind}) {
            add_overlay_kind(kind, kRom);
            set_probe_points(kind, {{0, 10, 0}});
        }
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    bool walking_sound() {
        for (const auto& [row, column] : table_sounds_playing())
            if (row == kWalkSoundRow) return true;
        return false;
    }

    uint32_t base = 0;
};

TEST_P(SegmentedWalkerScene, TheSegmentsFollowTheHeadsPathInAChain) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t head = place(Data::kHeadKind, kStart, 100.0f);
    step();
    ASSERT_TRUE(live(head));
    const uint32_t w = get(head, GameObject::work);
    ASSERT_NE(w, 0u);
    std::vector<uint32_t> chain{head};
    for (uint32_t k = 0; k < Head::kSegments; k++) {
        const uint32_t s = get(w, Head::segments[k]);
        ASSERT_NE(s, 0u) << k;
        EXPECT_EQ(get(s, GameObject::kind_code), Data::kSegmentKind) << k;
        EXPECT_EQ(get(s, GameObject::parent), chain.back()) << k << ": a child of the link in front";
        chain.push_back(s);
    }
    EXPECT_TRUE(walking_sound());

    // It turns about, steps through its turn and walks off to the left.
    step(200);
    EXPECT_EQ(get(head, GameObject::pose), 1);
    EXPECT_LT(x(head), kStart - 150.0f);
    EXPECT_EQ(get(head, GameObject::velocity[0]), -1.0f);
    for (size_t k = 1; k < chain.size(); k++) {
        const float dx = world_x(chain[k]) - world_x(chain[k - 1]), dy = world_y(chain[k]) - world_y(chain[k - 1]);
        EXPECT_GT(dx, 0.0f) << k << ": behind the link in front";
        EXPECT_LE(std::sqrt(dx * dx + dy * dy), kReach + 0.01f) << k;
        EXPECT_EQ(get(chain[k], GameObject::pose), 1) << k << ": facing as the head did";
    }
    const float last = world_x(chain.back());
    step(10);
    EXPECT_FLOAT_EQ(world_x(chain.back()), last - 10.0f) << "the tail keeps pace";

    caller.call(object_destroy, head);
    step(3);
    EXPECT_FALSE(walking_sound());
    for (uint32_t o : chain) EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SegmentedWalkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
