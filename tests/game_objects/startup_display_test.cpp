// Object start-up helpers and the built-in display kinds.
#include "kinds_fixture.h"

namespace kinds_test {
namespace {

using StartupTest = KindsTest;

// Checks how display objects start and how they step afterwards. An entry routine returns the
// address of an init routine; the init updates the graphics record with a position and scale and
// installs the step routine that later frames run. Fakes record the graphics updates and steps, so
// the tests compare the arguments handed over, floats by their bits. The stamping kind at the end
// adds a cycle of two routines, one waiting for a press and one stamping, which share a column and
// row kept in global data.
TEST_F(StartupTest, EntryRoutinesReturnTheirRegisteredInits) {
    const struct {
        zadove_func_ptr entry;
        uint32_t init;
        zadove_func_ptr init_fn;
    } cases[] = {
        {display_plain_kind_entry, 0x8006E310, display_plain_kind_init},
        {display_follower_entry, 0x8006E3E0, display_follower_init},
        {display_depth_kind_entry, 0x8006E4AC, display_depth_kind_init},
        {display_sized_kind_entry, 0x8006E524, display_sized_kind_init},
        {scenery_layer_kind_entry, 0x8006E558, scenery_layer_kind_init},
        {display_fixed_kind_entry, 0x8006E5EC, display_fixed_kind_init},
        {display_fixed_sized_kind_entry, 0x8006E630, display_fixed_sized_kind_init},
        {stamping_kind_entry, 0x8006E788, stamping_kind_init},
    };
    for (const auto& c : cases) {
        // The returned address must match, and the function table must resolve that same address
        // to the right init, since the game calls it by address.
        EXPECT_EQ(run(c.entry, 0x40001234u), c.init);
        EXPECT_EQ(get_function(static_cast<int32_t>(c.init)), c.init_fn);
    }
    // The callback takes a word and must leave memory untouched.
    MemoryWatch watch;
    caller.call(ignore_word_callback_5, 7);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(StartupTest, ScaledStartUsesTheStagePositionAndTheDepthScale) {
    put(kStage, StageDesc::start[0], 12.5f);
    put(kStage, StageDesc::start[1], -4.0f);
    const uint32_t o = object(0, 0x40000000);
    put(gfx_of(o), ObjGfx::field_pair, 0xA7);
    // Starting from 1 makes the cleared value below visible.
    put(o, GameObject::hidden, 1);
    // tan 0.5 gives a back-step of 240; floor(20.7) - 10 + 240 = 250.
    set_view(0.5f, 10.0f);
    put(o, GameObject::world_pos[2], 20.7f);
    caller.call(display_start_depth_scaled, o, 0x80401000u);
    const auto& c = gfx_update->last_call();
    EXPECT_EQ(c.arg(0), gfx_of(o));
    EXPECT_EQ(c.arg(1), fbits(12.5f));
    EXPECT_EQ(c.arg(2), fbits(-4.0f));
    EXPECT_EQ(c.arg(3), fbits(20.7f));
    // Both axes get the same scale. The comparison is on exact bits, so using the unfloored 20.7
    // would fail.
    EXPECT_EQ(c.arg(4), fbits(240.0f / 250.0f));
    EXPECT_EQ(c.arg(5), fbits(240.0f / 250.0f));
    // Both four-bit halves become 1, whatever they held before.
    EXPECT_EQ(get(gfx_of(o), ObjGfx::field_pair), 0x11u);
    EXPECT_EQ(get(o, GameObject::mode), 1u);
    EXPECT_EQ(get(o, GameObject::hidden), 0u);
    EXPECT_EQ(routine(o), 0x80401000u);
    EXPECT_EQ(get(ObjectRun::change_flag), 1u);

    // A floored depth at the eye gives scale 1, whatever the field of view.
    set_view(0.3f, 5.0f);
    // Floored to 5, the depth equals the eye's, so the back-step is divided by itself and cancels
    // out.
    put(o, GameObject::world_pos[2], 5.9f);
    caller.call(display_start_depth_scaled, o, 0x80401000u);
    EXPECT_EQ(gfx_update->last_call().arg(4), fbits(1.0f));
}

TEST_F(StartupTest, SizedStartDividesTheSizeByTheLocalDepthScale) {
    const uint32_t o = object(0, 0x40000000);
    put(o, GameObject::world_pos[2], 10.0f);
    put(o, GameObject::local_pos[2], 130.0f);  // scale 120 / 240 = 0.5
    put(o, GameObject::local_scale[0], 3.0f);
    // The y size is a decoy: both axes are derived from the x size, 3 / 0.5 = 6, and 99 is
    // overwritten.
    put(o, GameObject::local_scale[1], 99.0f);
    caller.call(display_start_sized, o, 0x80401000u);
    EXPECT_EQ(get(o, GameObject::local_scale[0]), 6.0f);
    EXPECT_EQ(get(o, GameObject::local_scale[1]), 6.0f);
    // The local depth scale goes into the object's size only; the graphics record still receives
    // 1.
    EXPECT_EQ(gfx_update->last_call().arg(4), fbits(1.0f));
}

TEST_F(StartupTest, FollowerStepsOnlyWhileTheCameraMovesUnlessAskedAlways) {
    const uint32_t o = object(0, 0x40000000);
    // Without the always flag the sum of the two motion values decides: 2 and -2 add up to 0 and
    // take no step, while 0 and 1.5 do. A flag of 1 steps even at zero motion.
    const struct {
        uint8_t always;
        float a, b;
        bool steps;
    } cases[] = {{0, 0.0f, 0.0f, false},
                 {0, 2.0f, -2.0f, false},
                 {0, 0.0f, 1.5f, true},
                 {1, 0.0f, 0.0f, true},
                 {2, 1.0f, 0.0f, true}};
    for (const auto& c : cases) {
        set_camera(c.always, c.a, c.b);
        const size_t before = gfx_step->call_count();
        // Set again each round, because the object must be shown whether or not the graphics step
        // runs.
        put(o, GameObject::hidden, 1);
        caller.call(display_follower_step, o);
        EXPECT_EQ(gfx_step->call_count() - before, c.steps ? 1u : 0u) << int(c.always) << " " << c.a << " " << c.b;
        EXPECT_EQ(get(o, GameObject::hidden), 0u);
        if (c.steps) {
            EXPECT_EQ(gfx_step->last_call().arg(0), gfx_of(o));
            EXPECT_EQ(gfx_step->last_call().arg(1), fbits(c.a));
            EXPECT_EQ(gfx_step->last_call().arg(2), fbits(c.b));
        }
    }
}

TEST_F(StartupTest, InitStartsWithUnitScaleAndTheFullStep) {
    const uint32_t o = object(0, 0x40000000);
    caller.call(display_plain_kind_init, o);
    EXPECT_EQ(gfx_update->last_call().arg(4), fbits(1.0f));
    EXPECT_EQ(routine(o), game::function_address<display_plain_kind_step>);
    // Neither camera motion nor the always flag is set, yet the plain kind steps, unlike the
    // follower.
    set_camera(0, 0.0f, 0.0f);
    frame(o);
    EXPECT_EQ(gfx_step->call_count(), 1u);
}

using DisplayKindsTest = KindsTest;

TEST_F(DisplayKindsTest, FollowerInitScalesBySpeedPairAndSetsBothFields) {
    const uint32_t o = object(0, 0x40000000);
    // The follower's init reads the velocity pair as its x and y scale, so the two differ on
    // purpose.
    put(o, GameObject::velocity[0], 0.25f);
    put(o, GameObject::velocity[1], 4.0f);
    put(gfx_of(o), ObjGfx::field_pair, 0xF0);
    caller.call(display_follower_init, o);
    EXPECT_EQ(gfx_update->last_call().arg(4), fbits(0.25f));
    EXPECT_EQ(gfx_update->last_call().arg(5), fbits(4.0f));
    EXPECT_EQ(routine(o), game::function_address<display_follower_step>);
    EXPECT_EQ(get(gfx_of(o), ObjGfx::field_pair), 0x11u);

    // The depth kind's init leaves this pair alone, where the follower's init sets both halves to
    // 1.
    put(gfx_of(o), ObjGfx::field_pair, 0x5C);
    put(o, GameObject::world_pos[2], 10.0f);
    caller.call(display_depth_kind_init, o);
    EXPECT_EQ(gfx_update->last_call().arg(4), fbits(1.0f));
    EXPECT_EQ(routine(o), game::function_address<display_step_camera_motion>);
    EXPECT_EQ(get(gfx_of(o), ObjGfx::field_pair), 0x5Cu);
}

TEST_F(DisplayKindsTest, StillKindStepsAlikeEitherWayAndCameraKindStillWhenNotAsked) {
    const uint32_t o = object(0, 0x40000000);
    // The motion step passes the camera values on for either flag. The mode step passes them only
    // when the flag is 1 and otherwise passes two zeros, but still calls the graphics step.
    for (uint8_t always : {0, 1}) {
        set_camera(always, 3.0f, -1.0f);
        caller.call(display_step_camera_motion, o);
        EXPECT_EQ(gfx_step->last_call().arg(1), fbits(3.0f));
        EXPECT_EQ(gfx_step->last_call().arg(2), fbits(-1.0f));
        caller.call(display_step_camera_mode, o);
        EXPECT_EQ(gfx_step->last_call().arg(1), always == 1 ? fbits(3.0f) : 0u);
        EXPECT_EQ(gfx_step->last_call().arg(2), always == 1 ? fbits(-1.0f) : 0u);
    }
    // Two rounds of two routines: the call is made even when there is no motion to pass.
    EXPECT_EQ(gfx_step->call_count(), 4u);
    caller.call(display_fixed_kind_init, o);
    EXPECT_EQ(routine(o), game::function_address<display_step_camera_mode>);
    caller.call(display_fixed_sized_kind_init, o);
    EXPECT_EQ(routine(o), game::function_address<display_step_camera_mode>);
    caller.call(display_sized_kind_init, o);
    EXPECT_EQ(routine(o), game::function_address<display_step_camera_motion>);
}

class StampTest : public KindsTest {
protected:
    static constexpr uint32_t kPad = 0x8010DEE0;
    void SetUp() override {
        add_entry = &replace<layer_tile_run_queue>("add entry");
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
        o = object(0, 0x40000000);
        caller.call(stamping_kind_init, o);
    }
    // Only the 0x8000 bit differs between the two states. The 0x0010 bit stays set in both, so it
    // must not count as a press.
    void press(bool on) { put(kPad, PadState::pressed, on ? 0x8010 : 0x0010); }
    FakeFunction* add_entry = nullptr;
    uint32_t o = 0;
};

TEST_F(StampTest, EachNewPressStampsOnceOnTheFollowingFrame) {
    EXPECT_EQ(routine(o), game::function_address<stamping_kind_wait>);
    EXPECT_EQ(get(o, GameObject::kind_word), 0);
    put(StampingKind::column, 16);
    put(StampingKind::row, 40);
    // Each entry covers two frames. A press seen in the first installs the stamping routine; the
    // second stamps, though the press is already released, and goes back to waiting. Three presses
    // give three stamps.
    const bool pressed[] = {true, false, false, true, true};
    for (bool p : pressed) {
        press(p);
        frame(o);  // waiting: sees the press
        press(false);
        frame(o);  // stamping, or still waiting
    }
    ASSERT_EQ(add_entry->call_count(), 3u);
    const auto& c = add_entry->calls()[0];
    EXPECT_EQ(c.arg(0), gfx_of(o));
    EXPECT_EQ(c.arg(1), 16u);
    EXPECT_EQ(c.arg(2), 40u);
    EXPECT_EQ(c.arg(3), 2u);
    EXPECT_EQ(c.arg(4), 2u);
    EXPECT_EQ(c.arg(5), StampingKind::kEntryData);
    // The column moves by 32 after each stamp: 16, 48, then 80 for the third.
    EXPECT_EQ(add_entry->calls()[2].arg(1), 80u);
    EXPECT_EQ(routine(o), game::function_address<stamping_kind_wait>);
    // Ten frames, ten steps: the graphics step runs in the waiting and in the stamping routine
    // alike.
    EXPECT_EQ(gfx_step->call_count(), 10u);
}

TEST_F(StampTest, RowWrapsAfterNineColumns) {
    // Nine columns run from 16 to 272 in steps of 32. After 272 the column returns to 16 and the
    // row grows by 32, so 48 becomes 80.
    const struct {
        int16_t column, row;
        int16_t next_column, next_row;
    } cases[] = {{272, 48, 16, 80}, {240, 48, 272, 48}, {16, -16, 48, -16}};
    for (const auto& c : cases) {
        put(StampingKind::column, c.column);
        put(StampingKind::row, c.row);
        caller.call(stamping_kind_stamp, o);
        EXPECT_EQ(add_entry->last_call().arg(1), static_cast<uint32_t>(int32_t{c.column}));
        // Row and column are signed 16-bit values and are sign-extended when passed, so a row of
        // -16 arrives as 0xFFFFFFF0.
        EXPECT_EQ(add_entry->last_call().arg(2), static_cast<uint32_t>(int32_t{c.row}));
        EXPECT_EQ(get(StampingKind::column), c.next_column);
        EXPECT_EQ(get(StampingKind::row), c.next_row);
    }
}

TEST_F(StampTest, CounterAbove255KeepsWaiting) {
    // At 256 a press is ignored. The comparison is signed, so -5 lies below the limit and the same
    // press, still held, is accepted.
    put(o, GameObject::kind_word, 256);
    press(true);
    frame(o);
    EXPECT_EQ(routine(o), game::function_address<stamping_kind_wait>);
    put(o, GameObject::kind_word, -5);
    frame(o);
    EXPECT_EQ(routine(o), game::function_address<stamping_kind_stamp>);
}

}  // namespace
}  // namespace kinds_test
