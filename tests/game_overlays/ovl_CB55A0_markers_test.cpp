// The marker and the decorations at the link address and elsewhere: their
// inits (the plain decoration without the second display word), the state
// entry's start and pose, the step runner, the marker turning toward the
// view's eye, and the blink.
#include <cmath>
#include <tuple>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/math_constants.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_panels.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using zadove::test::FakeFunction;
using Data = game::ScreenPanelsOverlay;

constexpr uint32_t kRom = 0xCB55A0, kLink = 0x8057EE10;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kMotions = 0x80301000, kEntries = 0x80301100,
                   kPoses = 0x80301200;
// kRoutine is compared as a pointer value and not run here, while kStart and kStep get fakes
// behind them. kOldExtra is a marker that stays in the display record when an init leaves that
// word alone.
constexpr uint32_t kRoutine = 0x807E0000, kStart = 0x807E0100, kStep = 0x807E0200, kOldExtra = 0x80001234;

class MarkersTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The marker, the decorations and the blinker have separate tables, but all are pointed at the
    // same motion descriptor and the same entries. One set of expected values then serves for each
    // kind.
    MarkersTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kObject).set(GameObject::gfx, kGfx).set(GameObject::offscreen_routine, 0x80005678u);
        for (uint32_t i = 0; i < 0x80; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        put(kGfx, ObjGfx::extra, kOldExtra);
        for (uint32_t t : {Data::kMarkerRoutines, Data::kDecorationRoutines, Data::kBlinkerRoutines})
            mem().write<uint32_t>(base + t + 4 * Data::kMode, kRoutine);
        for (uint32_t t : {Data::kMarkerMotions, Data::kDecorationMotions, Data::kBlinkerMotions})
            mem().write<uint32_t>(base + t, kMotions);
        for (uint32_t t : {Data::kMarkerEntries, Data::kDecorationEntries, Data::kBlinkerEntries})
            mem().write<uint32_t>(base + t, kEntries);
        for (uint32_t i = 0; i < 0x100; i += 4) mem().write<uint32_t>(kMotions + i, 0);
        mem().write<int32_t>(kMotions, 1);  // descriptor 0 names entry 1
        // Entry 1 lies one kSize past kEntries. Its pose list holds 40, 41, 42 and 43, so the pose
        // shown is 40 plus the step.
        mem().write<uint32_t>(kEntries + game::ObjStateEntry::kSize + game::ObjStateEntry::frame_ids.offset, kPoses);
        for (uint16_t i = 0; i < 4; i++) mem().write<uint16_t>(kPoses + 2 * i, static_cast<uint16_t>(40 + i));
        start = &fake(kStart, "entry start");
    }
    // Switches entry 1 between having the fake start routine and having none. It changes the
    // shared entry, so each test sets it before calling code that depends on it.
    void with_start(bool on) {
        mem().write<uint32_t>(kEntries + game::ObjStateEntry::kSize + game::ObjStateEntry::start_routine.offset,
                              on ? kStart : 0u);
    }
    uint32_t base = 0;
    FakeFunction* start;
};

TEST_P(MarkersTest, InitsSetUpEachKind) {
    // Without a start routine the inits run no entry code, and what is checked below comes from
    // the init itself.
    with_start(false);
    // kind, init, display record, second display word, angle +0x50, off-screen routine cleared
    const std::tuple<uint16_t, zadove_func_ptr, uint32_t, bool, float, bool> cases[] = {
        {Data::kMarkerKind, box_marker_init, Data::kMarkerGfxRecord, true, 0.0f, false},
        {Data::kDecorationKind, panel_decoration_init, Data::kDecorationGfxRecord, true, 90.0f, false},
        {Data::kPlainDecorationKind, panel_decoration_init, Data::kDecorationGfxRecord, false, 90.0f, false},
        {Data::kBlinkerKind, blinking_decoration_init, Data::kBlinkerGfxRecord, false, 0.0f, true}};
    for (const auto& [kind, init, gfx_record, extra, turn, offscreen_cleared] : cases) {
        // The object is made anew for each case, with hidden and kind_word set to values the init
        // has to clear. Left as they were, the zeros from the case before would let a missing
        // write pass.
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::kind_code, kind)
            .set(GameObject::offscreen_routine, 0x80005678u)
            .set(GameObject::hidden, uint8_t{1})
            .set(GameObject::kind_word, 5);
        put(kGfx, ObjGfx::extra, kOldExtra);
        // The flag is put back to 0 each time, so the 1 read below was set by this init.
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call(init, kObject);
        EXPECT_EQ(get(kObject, GameObject::fullness), 255) << kind;
        EXPECT_EQ(get(kObject, GameObject::hidden), 0);
        EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + gfx_record);
        // The two kinds without the second display word must keep the marker value, which shows
        // that the init skipped the write rather than storing a zero.
        EXPECT_EQ(get(kGfx, ObjGfx::extra), extra ? base + Data::kMarkerExtra : kOldExtra) << kind;
        EXPECT_NE(get(kObject, GameObject::work), 0u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), kRoutine);
        EXPECT_EQ(get(kObject, GameObject::entry_variant), 1);
        // Descriptor 0 holds 1, so the variant is 1 and the chain points at kEntries plus one
        // entry, not at kEntries itself.
        EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain), kEntries + game::ObjStateEntry::kSize);
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), turn);
        EXPECT_EQ(get(kObject, GameObject::offscreen_routine), offscreen_cleared ? 0u : 0x80005678u);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
}

TEST_P(MarkersTest, EntryStartSetsThePoseOnlyWithAStartRoutine) {
    for (auto fn : {box_marker_start_entry, panel_decoration_start_entry, blinking_decoration_start_entry}) {
        put(kObject, GameObject::entry_variant, 1);
        // Step 2 picks the third pose, 40 + 2 = 42.
        put(GameObject::step_block.at(kObject), ObjStepBlock::step, 2);
        // Pose 7 is not in the list, so it shows whether the pose was written at all.
        put(kObject, GameObject::frame_id, uint16_t{7});
        with_start(false);
        caller.call(fn, kObject);
        EXPECT_EQ(get(kObject, GameObject::frame_id), 7);
        with_start(true);
        // The fake's count keeps growing over the three functions, so the call is checked against
        // the count just before it.
        const size_t started = start->call_count();
        caller.call(fn, kObject);
        EXPECT_EQ(start->call_count(), started + 1);
        EXPECT_EQ(start->last_call().arg(0), kObject);
        EXPECT_EQ(get(kObject, GameObject::frame_id), 42);
    }
}

TEST_P(MarkersTest, StepRunnerShowsThePoseTheStepReached) {
    FakeFunction& step = fake(kStep, "step routine");
    step.does([](uint8_t* rdram, zadove_context* ctx) {
        // The fake moves the object from its current step to step 3, whose pose is 43. The runner
        // has to read the step after this call, as a pose chosen before it would be a different
        // one.
        ObjStepBlock::step.set(rdram, GameObject::step_block.at(static_cast<uint32_t>(ctx->r4)), 3);
    });
    for (auto fn : {box_marker_run_step, panel_decoration_run_step}) {
        put(GameObject::step_block.at(kObject), ObjStepBlock::chain, kEntries + game::ObjStateEntry::kSize);
        // With no step routine the runner returns 0 and leaves the pose alone, so the 7 stays.
        put(GameObject::step_block.at(kObject), ObjStepBlock::routine, 0u);
        put(kObject, GameObject::frame_id, uint16_t{7});
        EXPECT_EQ(call_s32(fn, kObject), 0);
        EXPECT_EQ(get(kObject, GameObject::frame_id), 7);
        put(GameObject::step_block.at(kObject), ObjStepBlock::routine, kStep);
        caller.call(fn, kObject);
        EXPECT_EQ(get(kObject, GameObject::frame_id), 43);
    }
}

TEST_P(MarkersTest, MarkerTurnsTowardTheViewsEye) {
    // The angle in radians is multiplied by this scale. A factor of 2 makes a missing
    // multiplication visible.
    mem().write<float>(base + Data::kFacingScale, 2.0f);
    replace<view_look_get>("look").does([](uint8_t* rdram, zadove_context* ctx) {
        const auto eye = static_cast<uint32_t>(ctx->r4);
        // The eye is at (30, 99, 500). The height of 99 does not enter the expected angle, which
        // uses x and z alone.
        wr<float>(rdram, eye, 30.0f);
        wr<float>(rdram, eye + 4, 99.0f);
        wr<float>(rdram, eye + 8, 500.0f);
    });
    // The fake takes 10 from each component, so the object at (15, 0, 110) becomes (5, -10, 100).
    // An eye measured against the plain position would give 15 and 390 instead of 25 and 400.
    replace<camera_relative_centred>("relative").does([](uint8_t* rdram, zadove_context* ctx) {
        const auto out = static_cast<uint32_t>(ctx->r4), in = static_cast<uint32_t>(ctx->r5);
        for (uint32_t c = 0; c < 3; c++) wr<float>(rdram, out + 4 * c, rd<float>(rdram, in + 4 * c) - 10.0f);
    });
    put(game::MathConstants::pi_atan2_pos_y, 3.14159265f);  // the arc tangent's, for x < 0
    record<GameObject>(kObject).set(GameObject::local_pos, {15.0f, 0.0f, 110.0f});
    // The z difference goes in negated, so atan2(25, -400) is about 3.0792 and the stored angle
    // about 6.1583.
    caller.call(box_marker_face_viewer, kObject);
    // eye - relative = (30 - 5, 500 - 100): atan2(25, -400)
    EXPECT_NEAR(get(kObject, GameObject::local_rot[1]), 2.0f * std::atan2(25.0f, -400.0f), 1e-5f);
}

TEST_P(MarkersTest, BlinkerFlipsEveryTwentyFrames) {
    with_start(false);
    put(kObject, GameObject::kind_code, Data::kBlinkerKind);
    caller.call(blinking_decoration_init, kObject);
    // The depth is set after the init so that the blink starts from a known 4.
    put(kObject, GameObject::local_pos[2], 4.0f);
    std::vector<int> flips;
    for (int frame = 1; frame <= 60; frame++) {
        // A flip is found by comparing the byte before and after the call, so the list holds the
        // numbers of the frames that changed it, counted from 1.
        const uint8_t before = get(kObject, GameObject::hidden);
        caller.call(blinking_decoration_state, kObject);
        if (get(kObject, GameObject::hidden) != before) flips.push_back(frame);
        // Hiding adds 1 to the depth and showing takes it back. Checking each frame proves that
        // the offset does not pile up over the three flips.
        EXPECT_EQ(get(kObject, GameObject::local_pos[2]), get(kObject, GameObject::hidden) ? 5.0f : 4.0f) << frame;
    }
    EXPECT_EQ(flips, (std::vector<int>{20, 40, 60}));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MarkersTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
