// The rising puff in a scene on the real object core, at its link address
// and elsewhere: a child of its carrier, put away at the carrier's origin;
// sent out, it leaves from where it is, rises, grows and fades through its
// animation and is put away again at its last pose, ready to go once more.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/rising_puff.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::StepChain;
using Puff = game::RisingPuffOverlay;

// Runs the puff's own init, waiting and flying routines under the object core and watches the
// object step by step. The fixture loads the overlay at the address given as the test parameter,
// fills the tables its routines read with small round values and registers a puff kind and a
// carrier kind. The test attaches a puff to a carrier, launches it twice by writing its sub-state,
// then destroys the carrier and compares records and heap with their counts at the start.
constexpr uint32_t kRom = 0xB92A00, kLink = 0x804327A0;
constexpr uint16_t kPuffKind = 0x40C8, kCarrierKind = 0x40C9;
constexpr float kCarrierX = 120.0f, kCarrierY = 100.0f;
constexpr int16_t kPoses = Puff::kLastPose + 1;

class RisingPuffScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RisingPuffScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // Row 1 of the routine table belongs to mode 1; the sub-state picks the column, 0 for
        // waiting and 1, four bytes on, for flying.
        mem().write<uint32_t>(base + Puff::kRoutines + Puff::kRoutineRow, game::address_of<rising_puff_state_wait>());
        mem().write<uint32_t>(base + Puff::kRoutines + Puff::kRoutineRow + 4,
                              game::address_of<rising_puff_state_fly>());
        // Waiting: still. Flying: rising by up to 3 in steps of 1.
        const uint32_t still = scene_memory(game::MotionDescriptor::kSize);
        const uint32_t flight = scene_memory(game::MotionDescriptor::kSize);
        mem().write<float>(flight + 4 * 3, 3.0f);
        mem().write<float>(flight + 4 * 6, 1.0f);
        mem().write<uint32_t>(base + Puff::kMotions, still);
        mem().write<uint32_t>(base + Puff::kMotions + 4, flight);
        // Its one entry plays the sixteen poses forward, one a frame.
        const uint32_t poses = scene_memory(2 * kPoses);
        for (int16_t i = 0; i < kPoses; i++) mem().write<int16_t>(poses + 2 * i, i);
        record<StepChain>(base + Puff::kEntries)
            .set(StepChain::step_count, static_cast<uint32_t>(kPoses))
            .set(StepChain::ticks_per_step, 1u)
            .set(StepChain::entry_routine, game::function_address<object_steps_start_forward>)
            .set(StepChain::pose_numbers, poses);
        // A speed factor of 1 takes nothing off the velocity, so the rise is set by the motion
        // alone. The scale grows by a quarter a step, from 0.5 to 0.625 to 0.78125.
        mem().write<float>(base + Puff::kSpeedFactor, 1.0f);
        mem().write<float>(base + Puff::kScaleFactor, 1.25f);
        mem().write<float>(base + Puff::kLaunchScale, 0.5f);
        add_overlay_kind(kPuffKind, kRom);
        add_kind_with_init(kCarrierKind, routine("carrier").addr());
    }
    uint8_t opacity(uint32_t puff) { return get(get(puff, GameObject::gfx), game::ObjGfx::env_colour[1]); }

    uint32_t base = 0;
};

TEST_P(RisingPuffScene, RisesFadesAndIsPutAwayAgainAtItsCarrier) {
    // Taken before either object exists, so the final comparison covers whatever the two of them
    // used.
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t carrier = place(kCarrierKind, kCarrierX, kCarrierY);
    const uint32_t puff = create(new_id(kPuffKind), 0.0f, 0.0f);
    ASSERT_NE(puff, 0u);
    caller.call(object_child_attach, carrier, puff);
    step();
    ASSERT_TRUE(live(puff));
    if (get(puff, GameObject::state_routine) != game::address_of<rising_puff_state_wait>()) {
        caller.call(rising_puff_init, puff);  // as a carrier's own init starts its parts
    }
    step(5);
    EXPECT_EQ(get(puff, GameObject::hidden), 1) << "put away";
    EXPECT_EQ(world_x(puff), kCarrierX);
    EXPECT_EQ(world_y(puff), kCarrierY);

    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        // Writing the sub-state is the whole launch request. The waiting routine acts on it in the
        // next step and does not yet grow the puff, so the scale is still exactly 0.5.
        put(puff, GameObject::sub_state, Puff::kFlying);
        step();
        EXPECT_EQ(get(puff, GameObject::hidden), 0);
        EXPECT_EQ(get(puff, GameObject::attach_mode), GameObject::kAttachFree);
        EXPECT_EQ(x(puff), kCarrierX) << "leaves from where it is";
        EXPECT_EQ(get(puff, GameObject::local_scale[0]), 0.5f);
        float last_y = y(puff), last_scale = 0.5f;
        int frames = 0;
        // Forty steps bound the loop if the puff stays out. The break comes before the count and
        // last_y are updated, so frames counts visible steps: the fifteenth step hides the puff
        // and leaves 14.
        for (; frames < 40 && get(puff, GameObject::hidden) == 0; frames++) {
            step();
            if (get(puff, GameObject::hidden) != 0) break;
            EXPECT_LT(y(puff), last_y) << frames;
            EXPECT_GT(get(puff, GameObject::local_scale[0]), last_scale) << frames;
            const int fade = Puff::kFadePerPose * static_cast<int16_t>(get(puff, GameObject::frame_id));
            EXPECT_EQ(opacity(puff), std::max(0, 255 - fade)) << frames;
            last_y = y(puff);
            last_scale = get(puff, GameObject::local_scale[0]);
        }
        EXPECT_EQ(frames, Puff::kLastPose - 1) << "put away on reaching the last pose";
        EXPECT_LT(last_y, kCarrierY - 20.0f) << "it rose";
        EXPECT_EQ(get(puff, GameObject::sub_state), Puff::kWaiting);
        EXPECT_EQ(opacity(puff), 255);
        // One more step lets the core place the puff from its carrier again before the world
        // position is compared.
        step();
        EXPECT_EQ(get(puff, GameObject::attach_mode), GameObject::kAttachOffset);
        EXPECT_EQ(world_x(puff), kCarrierX);
        EXPECT_EQ(world_y(puff), kCarrierY);
    }

    // Destroying the carrier has to take the puff with it, as its child.
    caller.call(object_destroy, carrier);
    step(3);
    EXPECT_FALSE(live(puff));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingPuffScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
