// The step-animated effect sprites at their link address and elsewhere:
// the pool sized by the kind loaded, the service, the step with its colour,
// the off-screen release of one kind and the facing of the other.
#include <bit>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/math_constants.h"
#include "game/records/object_list.h"
#include "game/records/step_block.h"
#include "game/records/step_effect.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::StepEffectOverlay;
using game::GameGlobals;
using game::ObjGfx;
using game::ObjList;
using game::ObjStepBlock;
constexpr uint32_t kRom = 0xC3DCA0, kLink = 0x804E7860;
constexpr uint32_t kRegistry = 0x80330000, kSlots = 0x80330100, kKindCode = 0x80333000;
constexpr uint32_t kPosition = 0x80333100, kScale = 0x80333200, kPoses = 0x80334000, kStep = 0x807E0100;

class StepEffectTest : public TableKindOverlayTest {
protected:
    FakeFunction* start = nullptr;
    FakeFunction* on_screen = nullptr;
    FakeFunction* release = nullptr;
    // The step fake reads this at each call, so a test sets it between frames: 0 lets the sequence
    // run on, 1 ends it and brings the release.
    int32_t step_answer = 0;
    // Both vectors are read by the replaced routines at call time, so a test can move the camera
    // between frames. With the replacement that takes one off each axis, the object sits at (3, 4,
    // 5) relative to the camera.
    float eye[3] = {10.0f, -20.0f, 300.0f};
    float world[3] = {4.0f, 5.0f, 6.0f};

    void SetUp() override {
        place(kRom, Data::kMotions, Data::kEntries, 2);
        // Each kind has its own state table. The word at offset 12 of each is the one its init
        // installs as state_routine, so an init that read the other kind's table would show up as
        // the wrong routine.
        mem().write<uint32_t>(base() + Data::kStateTableScreen + 8 + 4, game::address_of<step_effect_state_play>());
        mem().write<uint32_t>(base() + Data::kStateTableFacing + 8 + 4,
                              game::address_of<step_effect_facing_state_play>());
        motion(1, 3, 2, 3);  // the pose word names the descriptor
        put(entry(1, 2), ObjStateEntry::start_routine, kStartRoutine);
        put(entry(1, 2), ObjStateEntry::frame_ids, kPoses);
        // The frame ids count up from 60, so step n shows frame 60 + n. Twenty of them reach past
        // step 16, which the colour table does not cover.
        for (uint16_t i = 0; i < 20; i++) mem().write<uint16_t>(kPoses + 2u * i, static_cast<uint16_t>(60 + i));
        // Each byte holds its own offset, so a colour read back tells which entry it came from.
        // Entries are four bytes long: entry 1 starts with 4, and entry 15, the last, with 60.
        for (uint32_t i = 0; i < 64; i++) mem().write<uint8_t>(base() + Data::kColours + i, static_cast<uint8_t>(i));
        // The two scales differ, so a yaw scaled with the pitch's factor, or the reverse, gives a
        // wrong angle.
        mem().write<float>(base() + Data::kYawScale, 2.0f);
        mem().write<float>(base() + Data::kPitchScale, 3.0f);
        // The entry's start routine hands over to the step by storing its address in the object's
        // step block. Without this the state routines would have no step to run.
        start = &fake(kStartRoutine, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        // It advances the step count before answering, so the colour and frame id a test sees
        // after its first frame belong to step 1, not step 0.
        fake(kStep, "step").does([this](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t at = ObjStepBlock::step.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0)));
            wr<int32_t>(rdram, at, rd<int32_t>(rdram, at) + 1);
            game::ret(ctx, step_answer);
        });
        on_screen = &replace<object_on_screen_by_size>("on screen").returns(1);
        release = &replace<object_tree_release>("release");
        replace<view_look_get>("view").does([this](uint8_t* rdram, zadove_context* ctx) {
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, game::arg_u32(rdram, ctx, 0) + 4 * i, eye[i]);
        });
        replace<object_world_position>("world position").does([this](uint8_t* rdram, zadove_context* ctx) {
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, game::arg_u32(rdram, ctx, 0) + 4 * i, world[i]);
        });
        // Camera-relative: the world position less one, per axis.
        replace<camera_relative_centred>("camera relative").does([](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t out = game::arg_u32(rdram, ctx, 0), in = game::arg_u32(rdram, ctx, 1);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram, out + 4 * i, rd<float>(rdram, in + 4 * i) - 1.0f);
        });
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        // The entry looks in this list for a free place for its service. Slots are four bytes
        // each, so slot 6 lies at kSlots + 24.
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(kObject, GameObject::pose, 3);
        // The angle routine's constants, as the ROM gives them.
        constexpr float kPi = 3.14159265f;
        put(game::MathConstants::minus_half_pi_atan2, -kPi / 2);
        put(game::MathConstants::half_pi_atan2, kPi / 2);
        put(game::MathConstants::pi_atan2_neg_y, kPi);
        put(game::MathConstants::pi_atan2_pos_y, kPi);
        put(game::MathConstants::half_pi_fold, kPi / 2);
        put(game::MathConstants::minus_half_pi_fold, -kPi / 2);
    }
    // The entry takes the address of the kind code, not its value, and answers the init routine
    // for that kind.
    uint32_t enter(uint16_t kind) {
        mem().write<uint16_t>(kKindCode, kind);
        return call_u32(step_effect_entry, kKindCode);
    }
    // Runs whichever init the entry picks, so the kind is written both where the entry reads it
    // and into the object. The entry also sets up the pool, so tests replace pool_init before they
    // call this.
    void init(uint16_t kind) {
        put(kObject, GameObject::kind_code, kind);
        caller.call_addr(enter(kind), kObject);
    }
    // The routine is fetched anew for each frame, so an init must have filled state_routine first.
    void frame() { caller.call_addr(get(kObject, GameObject::state_routine), kObject); }
    std::vector<int> second_colour() {
        return {get(kGfx, ObjGfx::env_colour[0]), get(kGfx, ObjGfx::env_colour[1]), get(kGfx, ObjGfx::env_colour[2]),
                get(kGfx, ObjGfx::env_colour[3])};
    }
    int32_t step() { return get(GameObject::step_block.at(kObject), ObjStepBlock::step); }
};

TEST_P(StepEffectTest, EntrySizesThePoolByKindAndOffersTheServiceOnlyInAnEmptySlot) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    FakeFunction& put_slot = replace<pointer_list_put>("put in slot").returns(1);
    // A code that is neither kind, here 0x1234, is treated as the first kind: 10 elements and the
    // screen init.
    const std::tuple<uint16_t, uint32_t, uint32_t> cases[] = {
        {0x400E, 10, game::address_of<step_effect_screen_init>()},
        {0x40EC, 6, game::address_of<step_effect_facing_init>()},
        {0x1234, 10, game::address_of<step_effect_screen_init>()}};
    for (const auto& [kind, elements, init] : cases) {
        EXPECT_EQ(enter(kind), init) << kind;
        EXPECT_EQ(std::tuple(pool.last_call().arg(0), pool.last_call().arg(1), pool.last_call().arg(2)),
                  std::tuple(base() + 0x800, base() + 0x810, elements));
        // The replaced put stores nothing, so the test fills slot 6 itself once the service has
        // been offered. The second and third loads then find it taken and must not offer again.
        mem().write<uint32_t>(kSlots + 24, put_slot.call_count() == 0 ? 0u : 0x807F0000u);
    }
    ASSERT_EQ(put_slot.call_count(), 1u) << "later loads find the slot taken";
    EXPECT_EQ(std::tuple(put_slot.last_call().arg(0), put_slot.last_call().arg(1), put_slot.last_call().arg(2)),
              std::tuple(kRegistry, 6u, game::address_of<step_effect_service_make>()));
}

TEST_P(StepEffectTest, ServiceMakesItWithTheAskedOrTheSetUpsScale) {
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObject);
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x201);
    FakeFunction& listed = replace<object_pending_add>("listed");
    // A scale of 9 on the object that creation returns shows whether the service wrote over it.
    for (uint32_t i = 0; i < 3; i++) {
        mem().write<float>(kPosition + 4 * i, 1.0f + static_cast<float>(i));
        mem().write<float>(kScale + 4 * i, 0.5f + static_cast<float>(i));
        put(kObject, GameObject::local_scale[i], 9.0f);
    }
    // The upper half of the kind argument is set on purpose: the service must use the low 16 bits
    // alone. The null scale leaves the object's own scale of 9.
    EXPECT_EQ(call_u32(step_effect_service_make, kPosition, 0u, 0xFFFF40ECu), kObject);
    EXPECT_EQ(instance.last_call().arg(0), 0x40ECu);
    // The identity word is the kind in the upper half and the instance number in the lower: 0x40EC
    // and 0x201 give 0x40EC0201.
    EXPECT_EQ(create.last_call().arg(1), 0x40EC0201u);
    // Argument 4 is the position's z, 1 + 2 = 3, passed as the bits of a float.
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(3.0f));
    EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::local_scale), (std::vector<float>{9.0f, 9.0f, 9.0f}));
    EXPECT_EQ(call_u32(step_effect_service_make, kPosition, kScale, 0x400Eu), kObject);
    EXPECT_EQ(record<GameObject>(kObject).get_all(GameObject::local_scale), (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(listed.call_count(), 2u);
    // 1023 means that no instance number is free, and the service answers 0 without trying to
    // create anything.
    instance.returns(1023);
    EXPECT_EQ(call_u32(step_effect_service_make, kPosition, kScale, 0x400Eu), 0u);
    instance.returns(0x201);
    create.returns(0);
    EXPECT_EQ(call_u32(step_effect_service_make, kPosition, kScale, 0x400Eu), 0u);
    // Two successes and the one failed creation make three calls, so the request with no free
    // number stopped earlier. Neither failure puts an object on the pending list.
    EXPECT_EQ(create.call_count(), 3u);
    EXPECT_EQ(listed.call_count(), 2u);
}

TEST_P(StepEffectTest, InitsEnterModeOneWithTheDescriptorThePoseWordNames) {
    replace<pool_init>("pool set-up");
    dirty_init_fields();
    init(0x400E);
    expect_init(base() + Data::kGraphics, 1, 1, game::address_of<step_effect_state_play>(), 3, 2, 3, *start);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 60);
    put(kObject, GameObject::pose, 3);
    // A non-zero value is planted here so that the facing kind's init can be seen to clear it.
    put(kObject, GameObject::offscreen_routine, 0x80048E0Cu);
    init(0x40EC);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<step_effect_facing_state_play>());
    EXPECT_EQ(get(kGfx, ObjGfx::extra), 0x800A6418u);
    EXPECT_EQ(get(kObject, GameObject::offscreen_routine), 0u);
    // The eye less the relative position gives x = 10 - 3 = 7 and z = 300 - 5 = 295. The yaw is
    // then 2 x atan2(7, -295), about 6.236, not wrapped.
    EXPECT_NEAR(get(kObject, GameObject::local_rot[1]), 2.0f * std::atan2(7.0f, -295.0f), 1e-5) << "faced at init";
}

TEST_P(StepEffectTest, TheSecondColourFollowsTheStepAndIsWrittenInTheFrameItEnds) {
    replace<pool_init>("pool set-up");
    init(0x400E);
    put(kGfx, ObjGfx::env_colour[3], 0xEE);
    frame();
    EXPECT_EQ(second_colour(), (std::vector<int>{4, 5, 6, 0xEE})) << "entry 1's colour, its fourth byte unread";
    // The ending frame still moves to step 2 and writes entry 2's colour, bytes 8 to 10, as well
    // as calling the release.
    step_answer = 1;
    frame();
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(second_colour(), (std::vector<int>{8, 9, 10, 0xEE}));
    EXPECT_EQ(get(kObject, GameObject::frame_id), 62);
}

TEST_P(StepEffectTest, AStepPastTheColourTableKeepsTheLastColour) {
    replace<pool_init>("pool set-up");
    init(0x400E);
    // From step 14 the next frame reaches step 15, the last colour entry, whose first byte is 15 x
    // 4 = 60.
    put(GameObject::step_block.at(kObject), ObjStepBlock::step, 14);
    frame();
    EXPECT_EQ(second_colour()[0], 60);
    // Step 16 would read at offset 64, just past the table. The colour stays at 60 while the frame
    // id goes on to 76.
    frame();  // step 16
    EXPECT_EQ(second_colour()[0], 60);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 76);
}

TEST_P(StepEffectTest, OffScreenTheFirstKindGoesBeforeItsStep) {
    replace<pool_init>("pool set-up");
    init(0x400E);
    put(kGfx, ObjGfx::env_colour[0], 0xEE);
    on_screen->returns(0);
    frame();
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(step(), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::env_colour[0]), 0xEE) << "no colour for a released object";
}

TEST_P(StepEffectTest, TheFacingKindStaysOffScreenAndFollowsTheView) {
    replace<pool_init>("pool set-up");
    init(0x40EC);
    on_screen->returns(0);
    for (int i = 0; i < 3; i++) {
        eye[0] += 50.0f;
        eye[1] -= 10.0f;
        frame();
        // The 3, 4 and 5 are the world position less one. On the first pass the eye is at (60,
        // -30, 300), so the differences are 57, -34 and 295.
        const float dx = eye[0] - 3.0f, dy = eye[1] - 4.0f, dz = eye[2] - 5.0f;
        EXPECT_NEAR(get(kObject, GameObject::local_rot[1]), 2.0f * std::atan2(dx, -dz), 1e-5);
        EXPECT_NEAR(get(kObject, GameObject::local_rot[0]), 3.0f * std::atan2(-dy, -dz), 1e-5);
    }
    EXPECT_EQ(release->call_count(), 0u);
    // This kind does not even ask whether it is on screen, so its step runs on all three frames
    // and the colour reaches 3 x 4 = 12.
    EXPECT_EQ(on_screen->call_count(), 0u);
    EXPECT_EQ(step(), 3);
    EXPECT_EQ(second_colour()[0], 12);
}

// The second address differs from the link address, so an overlay address used without relocation
// fails there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, StepEffectTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
