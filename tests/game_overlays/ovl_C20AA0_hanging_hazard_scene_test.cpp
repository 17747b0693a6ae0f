// The dropping block in a scene on the real object core and camera, at its
// link address and elsewhere, with the ropes' overlay loaded beside it: the
// block makes its rope as a child through the game's own creation, climbs,
// waits, falls onto its rest height with its impact sound, sets its rope
// quivering and rebounds; the rope builds its strip while near the view.
// Destroyed, block and rope give everything back.
#include "game/overlay_functions/ovl_C21DB0.h"
#include "game/records/game_object.h"
#include "game/records/hanging_hazards.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::BlockRopeWork;
using game::DroppingBlockWork;
using game::GameObject;
using game::HazardPoseStep;
using game::MotionDescriptor;
using game::ObjStateEntry;
using D = game::HangingHazardOverlay;
using R = game::HangingRopeOverlay;

// The rope overlay has a fixed place away from both addresses where the block's overlay is loaded,
// so the two can be in memory together in each run.
constexpr uint32_t kRom = 0xC20AA0, kLink = 0x804C1770;
constexpr uint32_t kRopeRom = 0xC21DB0, kRopeAt = 0x80670000;
constexpr uint32_t kImpactSound = 0x6C;

// The constructor fills in the tables of both overlays and registers both kinds. That has to be
// done before a block is placed, since the block makes its rope as soon as it starts.
class HangingHazardScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    HangingHazardScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Mode 1's variants: wait then fall, wait then climb, fall, climb, rebound.
        const uint32_t states[] = {game::address_of<hanging_hazard_block_wait_then_fall>(),
                                   game::address_of<hanging_hazard_block_wait_then_climb>(),
                                   game::address_of<hanging_hazard_block_state_fall>(),
                                   game::address_of<hanging_hazard_block_state_climb>(),
                                   game::address_of<hanging_hazard_block_state_rebound>()};
        // The index v is the block's sub_state, and it selects both the state routine and the
        // motion table. The order of the list above therefore fixes the numbers the test waits
        // for: 0, 2 and 4.
        for (uint32_t v = 0; v < 5; v++) {
            // Skips one whole row to reach the routines of mode 1.
            mem().write<uint32_t>(base + D::kBlockStates + D::kBlockStateRow + 4 * v, states[v]);
            // Both facings of each variant; the waits stop at once, the
            // falls speed up by 0.5 to 6.
            const uint32_t motions = scene_memory(2 * MotionDescriptor::kSize);
            for (uint32_t n = 0; n < 2; n++) {
                // Word 1 of a descriptor is its facing; words 3 and 6 are the vertical target and
                // step.
                wr<int32_t>(rdram(), motions + MotionDescriptor::kSize * n + 4, static_cast<int32_t>(n));
                // The waits get a step but no target speed, so the block brakes to a standstill.
                if (v <= 1) wr<float>(rdram(), motions + MotionDescriptor::kSize * n + 4 * 6, 1.0f);
                if (v == 2 || v == 4) {
                    wr<float>(rdram(), motions + MotionDescriptor::kSize * n + 4 * 3, 6.0f);
                    wr<float>(rdram(), motions + MotionDescriptor::kSize * n + 4 * 6, 0.5f);
                }
            }
            mem().write<uint32_t>(base + D::kBlockMotions + 4 * v, motions);
        }
        // The bound is inclusive, since kLast is itself a valid index. The steps alternate between
        // 0 and 1 and last four frames each.
        for (uint32_t i = 0; i <= HazardPoseStep::kLast; i++) {
            put(base + D::kBlockSteps + HazardPoseStep::kSize * i, HazardPoseStep::step, static_cast<int32_t>(i % 2));
            put(base + D::kBlockSteps + HazardPoseStep::kSize * i, HazardPoseStep::frames, 4u);
        }
        const uint32_t poses = scene_memory(4);
        wr<uint16_t>(rdram(), poses, 0);
        wr<uint16_t>(rdram(), poses + 2, 1);
        put(base + D::kBlockEntries, ObjStateEntry::start_routine, game::address_of<hanging_hazard_block_pose_start>());
        put(base + D::kBlockEntries, ObjStateEntry::frame_ids, poses);
        // Far beyond any distance in this scene, so hearing range does not decide whether the
        // impact sound plays.
        mem().write<float>(base + D::kHearing, 1.0e9f);
        mem().write<float>(base + D::kImpactFactor, -0.5f);
        mem().write<float>(base + D::kReboundFactor, -0.5f);
        add_overlay_kind(D::kBlockKind, kRom);

        rope_base = load_overlay(kRopeRom, kRopeAt);
        const uint32_t rope_states[] = {game::address_of<hanging_rope_block_state_reset>(),
                                        game::address_of<hanging_rope_block_state_active>(),
                                        game::address_of<hanging_rope_block_state_waiting>()};
        // Sub-states 0, 1 and 2 are reset, active and waiting; the test ends by expecting 1.
        for (uint32_t v = 0; v < 3; v++)
            mem().write<uint32_t>(rope_base + R::kBlockRopeStates + R::kBlockRopeStateRow + 4 * v, rope_states[v]);
        mem().write<float>(rope_base + R::kDeadBandLow, -0.5f);
        mem().write<float>(rope_base + R::kDeadBandHigh, 0.5f);
        add_overlay_kind(D::kBlockRopeKind, kRopeRom);
    }
    uint32_t base = 0, rope_base = 0;
};

TEST_P(HangingHazardScene, ClimbsWaitsFallsWithItsImpactAndShakesItsRope) {
    // Both readings are taken before the block exists, so the last two checks can show that
    // everything came back.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const float rest = 150.0f;
    const uint32_t block = place(D::kBlockKind, 160.0f, rest);
    step();
    ASSERT_TRUE(live(block));
    const std::vector<uint32_t> held = children(block);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t rope = held[0];
    EXPECT_EQ(get(rope, GameObject::kind_code), D::kBlockRopeKind);
    // This is relative to the parent: the block rests at 150, and -24 puts the rope above it.
    EXPECT_EQ(y(rope), -24.0f) << "hung above the block";
    EXPECT_EQ(get(get(block, GameObject::work), DroppingBlockWork::rest_y), rest);

    // The climb: half a unit a frame, until 112 above its rest; then the wait.
    int frames = 0;
    // The cap keeps a block that never changes state from hanging the test; the assertion after
    // the loop then reports it.
    while (get(block, GameObject::sub_state) != 0 && frames < 600) {
        step();
        frames++;
    }
    ASSERT_EQ(get(block, GameObject::sub_state), 0) << "waiting after its climb";
    EXPECT_NEAR(y(block), rest - 112.0f, 1.0f);
    // Climbing 112 at 0.5 a frame takes 224 frames. The expected 226 with a tolerance of 2 leaves
    // room for the frames around the change of state.
    EXPECT_NEAR(frames, 113 * 2, 2) << "at half a unit a frame";
    // The frame count is not reset, so the limit of 600 covers climb and wait together.
    while (get(block, GameObject::sub_state) != 2 && frames < 600) {
        step();
        frames++;
    }
    ASSERT_EQ(get(block, GameObject::sub_state), 2) << "falling after its wait";
    // No sound may play before the landing.
    EXPECT_TRUE(one_shots().empty());
    while (get(block, GameObject::sub_state) == 2 && frames < 1000) {
        step();
        frames++;
    }
    EXPECT_EQ(get(block, GameObject::sub_state), 4) << "rebounding";
    // Comparing the whole list proves that the impact sounded once and that nothing else did.
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(kImpactSound)});
    // Falling is positive, so a negative speed means the block is on its way up.
    EXPECT_LT(get(block, GameObject::velocity[1]), 0.0f) << "bounced up";
    const uint32_t rope_work = get(rope, GameObject::work);
    ASSERT_NE(rope_work, 0u);
    EXPECT_NE(get(rope_work, BlockRopeWork::frames_left), 0.0f) << "the rope quivers";
    // The landing only starts the rope's countdown; the quiver itself is checked after one more
    // frame.
    step();
    EXPECT_NE(get(rope_work, BlockRopeWork::quiver), 0.0f);
    EXPECT_EQ(get(rope, GameObject::sub_state), 1) << "the rope active, near the view";

    // Only the block is destroyed by hand. The rope has to go with it as its child, and a few
    // frames are run before both are checked.
    caller.call(object_destroy, block);
    step(3);
    EXPECT_FALSE(live(block));
    EXPECT_FALSE(live(rope));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, HangingHazardScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
