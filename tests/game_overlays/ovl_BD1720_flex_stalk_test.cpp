// The flex stalk, its platform and its carrier at their link address and
// elsewhere: inits and failures, growth, the stick's goal, the tip's travel,
// the two sounds, the stalk's quads and the carrier's drift.
#include "game/records/flex_stalk.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

using game::CarrierWork;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::StalkWork;
using Data = game::FlexStalkOverlay;
using zadove::test::FakeFunction;
using List = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t kRom = 0xBD1720, kLink = 0x804714C0;
constexpr uint32_t kStalk = 0x80300000, kStalkGfx = 0x80300400, kPlatform = 0x80301000, kPlatformGfx = 0x80301400;
constexpr uint32_t kCarrier = 0x80302000, kCarrierGfx = 0x80302400, kHolder = 0x80303000, kPlayer = 0x80304000;
constexpr uint32_t kPlayerProbes = 0x80304400, kCarrierProbes = 0x80304500, kDesc = 0x80305000, kPad = 0x80305200;
constexpr uint32_t kWork = 0x80306000, kBuffer = 0x80310000, kTexture = 0x80400000, kPalette = 0x80410000;
constexpr uint32_t kSoundArgs = 0x800F95B0;
// Goal units for each unit of shaped stick: a full push of 60 moves the tip's goal by 30.
constexpr float kReach = 0.5f;

float degrees(float r) { return r * 180.0f / std::numbers::pi_v<float>; }
float radians(float d) { return d * std::numbers::pi_v<float> / 180.0f; }

// Runs the overlay's own code against fakes for the calls it makes into the game, so that a test
// can choose their results and read their arguments. Object creation hands out the platform at its
// fixed address, and work memory is the one block at kWork, unless a test overrides them. Nothing
// runs by itself: a test calls an object's state routine when it wants that object's frame.
class FlexStalkTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FlexStalkTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        const uint32_t stalk_states[] = {game::address_of<flex_stalk_state_grow>(),
                                         game::address_of<flex_stalk_state_steer>()};
        for (uint32_t i = 0; i < 2; i++)
            mem().write<uint32_t>(base + Data::kStalkStates + Data::kStalkStateRow + 4 + 4 * i, stalk_states[i]);
        mem().write<uint32_t>(base + Data::kPlatformStates + Data::kPlatformStateRow + 4,
                              game::address_of<flex_stalk_platform_frame>());
        mem().write<uint32_t>(base + Data::kCarrierStates + Data::kCarrierStateRow + 4,
                              game::address_of<flex_stalk_carrier_state_waiting>());
        mem().write<uint32_t>(base + Data::kCarrierStates + Data::kCarrierStateRow + 8,
                              game::address_of<flex_stalk_carrier_state_drifting>());
        const std::pair<uint32_t, float> floats[] = {{Data::kFallStep, 0.25f},
                                                     {Data::kCarriedZ, -2.0f},
                                                     {Data::kDriftStep, 0.125f},
                                                     {Data::kReach, kReach},
                                                     {Data::kGrowth, 0.25f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        // The platform's motion and step-entry lists for sub-state 1 (zeroed records).
        mem().write<uint32_t>(base + Data::kPlatformMotions + 4, 0x80307000);
        mem().write<uint32_t>(base + Data::kPlatformEntries + 4, 0x80307100);
        mem().write<uint32_t>(0x80307100 + 0xC, 0x80307200);
        make<GameObject>(kStalk).set(GameObject::kind_code, 0x4127).set(GameObject::gfx, kStalkGfx);
        make<GameObject>(kPlatform)
            .set(GameObject::kind_code, 0x4128)
            .set(GameObject::gfx, kPlatformGfx)
            .set(GameObject::id_low, 0xFC00);
        make<GameObject>(kCarrier)
            .set(GameObject::kind_code, 0x45EA)
            .set(GameObject::gfx, kCarrierGfx)
            .set(GameObject::probe_set, kCarrierProbes);
        make<GameObject>(kPlayer).set(GameObject::probe_set, kPlayerProbes);
        for (uint32_t i = 0; i < 2; i++) GameObject::local_scale.set(rdram(), kStalk, i, 1.0f);
        put(game::GameGlobals::kAddress, game::GameGlobals::pad_state, kPad);
        put(kStalkGfx, ObjGfx::palette, kPalette);
        put(kDesc, game::ObjKindDesc::images, kTexture);
        work = &replace<object_work_alloc>("work memory").returns(kWork);
        replace<resource_set_kind_desc>("kind resources").returns(kDesc);
        instance = &replace<kind_free_instance_number>("instance").returns(0x201);
        create = &replace<object_create>("create").returns(kPlatform);
        attach = &replace<object_child_attach>("attach");
        join = &replace<object_category_lists_register>("join lists");
        destroy = &replace<object_destroy>("destroy");
        the_player = &replace<player_find>("player").returns(kPlayer);
        args = &replace<sound_args_pan>("pan").returns(kSoundArgs);
        // The reply is the column the sound plays in. 4 differs from 10, the value that marks a
        // sound as not running, so the tests can tell the two apart.
        start = &replace<sound_request_table_start_free>("start").returns(4);
        update = &replace<sound_request_table_update>("update");
        stop = &replace<sound_request_table_stop>("stop");
        replace<carrier_riders_place_note_angle>("carry riders");
        // The call passes x in f12 and y in f14, hence the swapped order for atan2. The rest point
        // (0, 32) gives 90 degrees.
        replace<vector_angle_degrees>("direction").does([](uint8_t*, zadove_context* ctx) {
            ctx->f0.fl = degrees(std::atan2(ctx->f14.fl, ctx->f12.fl));
        });
        replace<angle_cosine>("cosine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::cos(radians(ctx->f12.fl)); });
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { ctx->f0.fl = std::sin(radians(ctx->f12.fl)); });
    }
    // A parent of 0 gives a stalk on its own, which grows and falls; any other value gives a held
    // one. The work pointer is cleared so that repeated inits in one test do not start with the
    // pointer left by the last.
    void init(uint32_t parent = 0) {
        put(kStalk, GameObject::parent, parent);
        put(kStalk, GameObject::work, 0u);
        caller.call_addr(base + 0x10, kStalk);
    }
    void frame() { caller.call_addr(get(kStalk, GameObject::state_routine), kStalk); }
    void stick(int8_t x, int8_t y) {
        put(kPad, game::PadState::stick_x, x);
        put(kPad, game::PadState::stick_y, y);
    }
    // Riding shows in two places: the flag in the stalk's work and the player's parent. The
    // platform's frame sets the flag from the parent, but the steering tests do not run that
    // frame, so both are set here to agree.
    void ride(bool on) {
        put(kWork, StalkWork::riding, on ? 1 : 0);
        put(kPlayer, GameObject::parent, on ? kPlatform : 0u);
    }
    float tip(uint32_t axis) const { return get(kWork, axis == 0 ? StalkWork::tip_x : StalkWork::tip_y); }

    uint32_t base = 0;
    FakeFunction *work, *instance, *create, *attach, *join, *destroy, *the_player, *args, *start, *update, *stop;
};

// One entry serves the overlay's kinds and branches on kind_code. The graphics flags are zeroed
// before the last call, so that a write made for the unhandled kind 0x4129 cannot hide behind the
// platform's earlier init.
TEST_P(FlexStalkTest, TheDispatcherInitsEachKind) {
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80200000u)), base + 0x10);
    put(kPlatform, GameObject::hidden, 1);
    caller.call_addr(base + 0x10, kPlatform);
    EXPECT_EQ(get(kPlatformGfx, ObjGfx::frame_flags), base + Data::kPlatformGfx);
    EXPECT_EQ(get(kPlatform, GameObject::state_routine), game::address_of<flex_stalk_platform_frame>());
    EXPECT_EQ(get(kPlatform, GameObject::hidden), 0);
    put(kPlatform, GameObject::kind_code, 0x4129);
    put(kPlatformGfx, ObjGfx::frame_flags, 0u);
    caller.call_addr(base + 0x10, kPlatform);
    EXPECT_EQ(get(kPlatformGfx, ObjGfx::frame_flags), 0u) << "another kind: nothing";
}

TEST_P(FlexStalkTest, AStalkOnItsOwnGrowsWithItsPlatformOnTop) {
    init();
    EXPECT_EQ(get(kStalk, GameObject::kind_desc), kDesc);
    EXPECT_EQ(work->last_call().arg(1), StalkWork::kSize);
    EXPECT_EQ(get(kStalk, GameObject::sound_column), 10);
    EXPECT_EQ(get(kWork, StalkWork::return_column), 10);
    EXPECT_EQ(tip(1), 32.0f);
    EXPECT_EQ(get(kWork, StalkWork::eased_a), 90.0f);
    EXPECT_EQ(get(kStalkGfx, ObjGfx::frame_flags), base + Data::kStalkGfx);
    EXPECT_EQ(get(kStalkGfx, ObjGfx::draw_b), base + 0xAF8);
    EXPECT_EQ(get(kStalk, GameObject::removal_routine), base + 0x1E4);
    EXPECT_EQ(get(kStalk, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kStalk, 1), 4.0f);
    EXPECT_EQ(GameObject::velocity_step.get(rdram(), kStalk, 1), 0.25f);
    EXPECT_EQ(get(kStalk, GameObject::state_routine), game::address_of<flex_stalk_state_grow>());
    EXPECT_EQ(create->last_call().arg(0), 0x41284A01u);
    EXPECT_EQ(create->last_call().arg(3), 0xBA83126Fu) << "-0.001";
    EXPECT_EQ(get(kPlatform, GameObject::id_low), 0xFE01) << "the instance in the low ten bits";
    EXPECT_EQ(attach->last_call().arg(0), kStalk);
    EXPECT_EQ(attach->last_call().arg(1), kPlatform);
    EXPECT_EQ(get(kWork, StalkWork::platform), kPlatform);
    EXPECT_EQ(join->last_call().arg(0), kPlatform);
    // Growth: the scale rises by the step; a sum of exactly 1.0 still grows.
    GameObject::local_scale.set(rdram(), kStalk, 0, 0.5f);
    put(kStalk, GameObject::screen_x, 12);
    frame();
    EXPECT_EQ(args->last_call().arg(0), 0u) << "panned at the platform";
    EXPECT_EQ(get(kStalk, GameObject::sound_column), 4);
    // Only the x scale was lowered to 0.5; y was still 1.0. Finding 0.75 in y shows that growth is
    // worked out from x and written to both axes.
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kStalk, 1), 0.75f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kPlatform, 0), 2.25f) << "three times the stalk";
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kPlatform, 1), -32.0f * 0.75f);
    // 0.75 and 0.25 make exactly 1.0, which does not end the growth. The frame after would reach
    // 1.25, so the scale is cut to 1.0, the sound stops, and its column goes back to 10.
    frame();
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kStalk, 0), 1.0f);
    EXPECT_EQ(get(kStalk, GameObject::sub_state), 1);
    EXPECT_EQ(update->last_call().arg(1), 4u);
    frame();
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kStalk, 0), 1.0f);
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kStalk, 1), 1.0f);
    EXPECT_EQ(get(kStalk, GameObject::sub_state), 2);
    EXPECT_EQ(stop->last_call().arg(0), 51u);
    EXPECT_EQ(get(kStalk, GameObject::sound_column), 10);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kPlatform, 1), -32.0f);
}

TEST_P(FlexStalkTest, AHeldStalkSteersAtOnceAndFailuresTakeTheRightObjectAway) {
    init(kHolder);
    EXPECT_EQ(get(kStalk, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kStalk, GameObject::state_routine), game::address_of<flex_stalk_state_steer>());
    EXPECT_EQ(destroy->call_count(), 0u);
    struct Case {
        uint32_t parent, work, instance, object, destroyed;
    };
    // Without work memory the stalk itself is destroyed, held or not. Once it has its work, a
    // missing instance number (1023) or a platform that cannot be created takes away the parent if
    // there is one, otherwise the stalk. The last row has a good number and fails at the creation
    // instead.
    const Case cases[] = {{0, 0, 0x201, kPlatform, kStalk},
                          {kHolder, 0, 0x201, kPlatform, kStalk},
                          {kHolder, kWork, 1023, kPlatform, kHolder},
                          {0, kWork, 1023, kPlatform, kStalk},
                          {kHolder, kWork, 0x202, 0, kHolder}};
    for (const Case& c : cases) {
        work->returns(c.work);
        instance->returns(c.instance);
        create->returns(c.object);
        const size_t before = destroy->call_count();
        init(c.parent);
        ASSERT_EQ(destroy->call_count(), before + 1);
        EXPECT_EQ(destroy->last_call().arg(0), c.destroyed) << c.parent << " " << c.work << " " << c.instance;
    }
}

TEST_P(FlexStalkTest, TheStickSetsTheTipGoal) {
    init(kHolder);
    ride(true);
    // The dead zone of 7 is taken off the size of the value before it is limited to 60: 8 gives 1,
    // -20 gives -13, and 100 gives 93, cut to 60. Taking it off avoids a jump at the edge of the
    // zone. The routine changes the word in place.
    const std::array<int32_t, 2> zones[] = {{5, 0}, {-7, 0}, {8, 1}, {-20, -13}, {100, 60}, {-128, -60}};
    for (const auto& [in, out] : zones) {
        mem().write<int32_t>(0x80308000, in);
        caller.call_addr(game::address_of<flex_stalk_shape_stick_axis>(), 0x80308000u, 7, 60);
        EXPECT_EQ(mem().read<int32_t>(0x80308000), out) << in;
    }
    struct Goal {
        int8_t x, y;
        float gx, gy;
    };
    // The shaped stick is scaled by the reach and added to the rest point (0, 32). x runs 60
    // either way, but y is allowed only 6 downwards: -128 shapes to -60 and is held at -6, so the
    // goal is 29. A push of 37 shapes to 30 and moves the goal by 15.
    const Goal goals[] = {
        {3, -6, 0.0f, 32.0f},         {0, 127, 0.0f, 32.0f + 60 * kReach}, {0, -128, 0.0f, 32.0f - 6 * kReach},
        {127, 0, 60 * kReach, 32.0f}, {-127, 0, -60 * kReach, 32.0f},      {37, 0, 30 * kReach, 32.0f}};
    for (const Goal& g : goals) {
        stick(g.x, g.y);
        EXPECT_EQ(caller.call_addr(game::address_of<flex_stalk_read_stick>(), kStalk, kWork), 0);
        EXPECT_NEAR(get(kWork, StalkWork::goal_x), g.gx, 1e-4) << int(g.x) << " " << int(g.y);
        EXPECT_NEAR(get(kWork, StalkWork::goal_y), g.gy, 1e-4) << int(g.x) << " " << int(g.y);
    }
}

TEST_P(FlexStalkTest, TheTipTravelsToTheGoalButNotIntoAWall) {
    init(kHolder);
    ride(true);
    stick(127, 0);  // goal (30, 32)
    frame();
    EXPECT_FLOAT_EQ(tip(0), 2.0f) << "a far goal: speed 2";
    EXPECT_EQ(get(kStalk, GameObject::kind_word), 240);
    EXPECT_EQ(start->last_call().arg(0), 51u) << "the stick pushed: the bending sound";
    EXPECT_FLOAT_EQ(GameObject::local_pos.get(rdram(), kPlatform, 0), 2.0f);
    // At 2 a frame the 30 units take 15 frames. Running 31 in all shows that the tip then stays on
    // the goal.
    for (int i = 0; i < 30; i++) frame();
    EXPECT_EQ(tip(0), 30.0f) << "never past the goal";
    EXPECT_EQ(tip(1), 32.0f);
    // A wall on the side of the move stops x only.
    stick(-127, 127);
    // The new goal is (-30, 62), so the move has an x and a y part, and the test can see one
    // stopped without the other.
    put(kPlayerProbes, game::ObjProbeSet::contact, 0xF0000000u);  // facing 0: the -x side
    frame();
    EXPECT_EQ(tip(0), 30.0f);
    EXPECT_GT(tip(1), 32.0f);
    put(kPlayer, GameObject::pose, 1);  // facing the other way, the same wall is on +x
    frame();
    EXPECT_LT(tip(0), 30.0f);
    // Released with the tip still travelling: the swing-back sound.
    stick(0, 0);
    frame();
    EXPECT_EQ(start->last_call().arg(0), 52u);
    EXPECT_EQ(stop->last_call().arg(0), 51u);
}

TEST_P(FlexStalkTest, LeftAloneTheTipWaitsThenSwingsBackToRest) {
    init(kHolder);
    put(kWork, StalkWork::tip_x, -3.0f);
    put(kWork, StalkWork::tip_y, 40.0f);
    put(kStalk, GameObject::kind_word, 2);
    frame();
    frame();
    EXPECT_EQ(tip(0), -3.0f);
    EXPECT_EQ(get(kStalk, GameObject::kind_word), 0);
    frame();
    // The rest point (0, 32) is 3 away in x and 8 in y, about 8.54 in all. A quarter of that is
    // 2.14, above the cap of 0.5 that holds when nobody rides, so the step is 0.5, split 3 to 8
    // between the axes.
    const float d = std::sqrt(9.0f + 64.0f), speed = 0.5f;  // 0.25 d capped
    EXPECT_NEAR(tip(0), -3.0f + speed * 3.0f / d, 1e-5);
    EXPECT_NEAR(tip(1), 40.0f - speed * 8.0f / d, 1e-5);
    for (int i = 0; i < 100; i++) frame();
    EXPECT_EQ(tip(0), 0.0f);
    EXPECT_EQ(tip(1), 32.0f);
    EXPECT_EQ(start->call_count(), 0u) << "no sound while nobody rides";
}

TEST_P(FlexStalkTest, ThePlatformTellsTheStalkWhoRidesAndChimesOnBoarding) {
    init(kHolder);
    // The platform reaches the stalk's work through its parent link, which the faked attach does
    // not set.
    put(kPlatform, GameObject::parent, kStalk);
    FakeFunction& chime = replace<sound_request_effect>("sound");
    // Three frames aboard but two boardings: the chime belongs to the change from off to on, so
    // the second true in a row is silent, and getting off arms it again.
    const bool on[] = {false, true, true, false, true};
    for (bool b : on) {
        put(kPlayer, GameObject::parent, b ? kPlatform : 0u);
        caller.call_addr(get(kPlatform, GameObject::state_routine), kPlatform);
        EXPECT_EQ(get(kWork, StalkWork::riding), b ? 1 : 0);
    }
    ASSERT_EQ(chime.call_count(), 2u) << "once per boarding";
    EXPECT_EQ(chime.last_call().arg(0), 125u);
    EXPECT_EQ(chime.last_call().arg(1), kSoundArgs);
}

TEST_P(FlexStalkTest, TheRemovalStopsOnlyRunningSounds) {
    init(kHolder);
    FakeFunction& release = replace<object_release_hook_default>("release");
    caller.call_addr(get(kStalk, GameObject::removal_routine), kStalk);
    EXPECT_EQ(stop->call_count(), 0u);
    // Different columns, 2 and 7, show that each sound is stopped in its own: 51 in the object's
    // sound_column and 52 in return_column. After init both were 10, so the first removal had
    // nothing to stop, though the release hook ran both times.
    put(kStalk, GameObject::sound_column, 2);
    put(kWork, StalkWork::return_column, 7);
    caller.call_addr(get(kStalk, GameObject::removal_routine), kStalk);
    ASSERT_EQ(stop->call_count(), 2u);
    EXPECT_EQ((std::array{stop->calls()[0].arg(0), stop->calls()[0].arg(1), stop->calls()[1].arg(0),
                          stop->calls()[1].arg(1)}),
              (std::array<uint32_t, 4>{51, 2, 52, 7}));
    EXPECT_EQ(release.call_count(), 2u);
}

TEST_P(FlexStalkTest, TheCarrierDriftsOnceBoardedUntilAWall) {
    constexpr uint32_t kCarrierWork = 0x80306800;
    // The carrier and the stalk are both set up in this test, so one shared block will not do: the
    // fake looks at the object in r4 and gives the carrier its own, or one record would overwrite
    // the other.
    work->does([](uint8_t*, zadove_context* ctx) {
        ctx->r2 = static_cast<uint32_t>(ctx->r4) == kCarrier ? kCarrierWork : kWork;
    });
    create->returns(kStalk);
    for (uint32_t i = 0; i < 3; i++) GameObject::local_scale.set(rdram(), kCarrier, i, 1.5f + i);
    GameObject::local_pos.set(rdram(), kCarrier, 1, 10.0f);
    caller.call_addr(base + 0x10, kCarrier);
    EXPECT_EQ(GameObject::local_pos.get(rdram(), kCarrier, 1), 18.0f);
    EXPECT_EQ(create->last_call().arg(0), 0x41272201u);
    EXPECT_EQ(create->last_call().arg(2), 0xC1800000u) << "-16.0";
    EXPECT_EQ(create->last_call().arg(3), 0xC0000000u) << "the data's z";
    EXPECT_EQ(GameObject::local_scale.get(rdram(), kStalk, 2), 3.5f);
    EXPECT_EQ(get(kCarrierWork, CarrierWork::stalk), kStalk);
    EXPECT_EQ(attach->last_call().arg(0), kCarrier);
    EXPECT_EQ(attach->last_call().arg(1), kStalk);
    // Poses 1, 2, 0 of four frames each, and the stalk held at -16.
    create->returns(kPlatform);
    init(kCarrier);                                          // the stalk's own init, as the object core runs it
    put(kCarrierProbes, game::ObjProbeSet::contact, 0x0Fu);  // touching a wall from the start
    std::vector<int> poses;
    for (int i = 0; i < 12; i++) {
        GameObject::local_pos.set(rdram(), kStalk, 1, 5.0f);
        caller.call_addr(get(kCarrier, GameObject::state_routine), kCarrier);
        poses.push_back(get(kCarrier, GameObject::frame_id));
        EXPECT_EQ(GameObject::local_pos.get(rdram(), kStalk, 1), -16.0f);
    }
    EXPECT_EQ(poses, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 2, 0, 0, 0, 0}));
    EXPECT_EQ(get(kCarrier, GameObject::sub_state), 1) << "nobody on the platform";
    put(kWork, StalkWork::riding, 1);
    // This frame only changes state and sets the target speed. The drifting routine first runs in
    // the next one, and that is where the wall, ignored through the waiting frames, takes effect.
    caller.call_addr(get(kCarrier, GameObject::state_routine), kCarrier);
    EXPECT_EQ(get(kCarrier, GameObject::sub_state), 2);
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kCarrier, 0), 0.5f);
    EXPECT_EQ(GameObject::velocity_step.get(rdram(), kCarrier, 0), 0.125f);
    caller.call_addr(get(kCarrier, GameObject::state_routine), kCarrier);
    EXPECT_EQ(GameObject::velocity.get(rdram(), kCarrier, 0), 0.0f) << "the wall stops it on its first drifting frame";
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kCarrier, 0), 0.0f);
    put(kCarrierProbes, game::ObjProbeSet::contact, 0u);
    // The wall zeroed the target as well, so clearing the contact alone would not restart the
    // drift. With the target put back, the speed rises from 0 by one step of 0.125.
    GameObject::target_velocity.set(rdram(), kCarrier, 0, 0.5f);
    caller.call_addr(get(kCarrier, GameObject::state_routine), kCarrier);
    EXPECT_EQ(GameObject::velocity.get(rdram(), kCarrier, 0), 0.125f);
    // No stalk: the carrier goes.
    instance->returns(1023);
    caller.call_addr(base + 0x10, kCarrier);
    EXPECT_EQ(destroy->last_call().arg(0), kCarrier);
}

// Draws the held stalk at full size into a buffer that fills from both ends: commands go up from
// the cursor, and vertices are taken down from the end. The faked kind value gives the texture's
// width for index 0 and its height otherwise, from members that a test may change between draws.
class FlexStalkDrawTest : public FlexStalkTest {
protected:
    FlexStalkDrawTest() {
        init(kHolder);
        put(game::FrameBuild::current_buffer, kBuffer);
        put(game::FrameBuild::cached_palette, kPalette);  // no palette commands
        replace<object_kind_value>("kind value").does([this](uint8_t*, zadove_context* ctx) {
            ctx->r2 = ctx->r5 == 0 ? texture_w : texture_h;
        });
    }
    List draw(uint32_t end = kBuffer + 0x2000) {
        put(kBuffer, GfxBuffer::cursor, kBuffer + 0x100);
        put(kBuffer, GfxBuffer::end, end);
        caller.call_addr(get(kStalkGfx, ObjGfx::draw_b), kBuffer, kStalk);
        return display_list(kBuffer + 0x100, get(kBuffer, GfxBuffer::cursor));
    }
    // Eight vertices of 16 bytes fill the 128 bytes below the end. Offsets 0 and 2 are x and y, 8
    // and 10 the texture coordinates. This fits only draws made with the default end.
    int16_t vertex(uint32_t i, uint32_t field) { return mem().read<int16_t>(kBuffer + 0x2000 - 128 + 16 * i + field); }

    int32_t texture_w = 64, texture_h = 64;
};

TEST_P(FlexStalkDrawTest, TwoQuadsWithATextureHalfEach) {
    const List list = draw();
    ASSERT_GE(list.size(), 17u);
    EXPECT_EQ(list[0].first, 0x06000000u) << "the render-state block";
    const uint32_t v = kBuffer + 0x2000 - 128;
    const List quads(list.end() - 17, list.end());
    // The vertex command packs the count 8 and the length 127, 128 bytes less one. Each half of
    // the 64 by 64 texture is 64 by 32 at a byte a texel, so the second starts 0x800 bytes on, and
    // the tile size 0x000FC07C ends at 63 and 31 in quarter texels.
    const List expected{{0x0400207F, v},
                        {0xFD700000, kTexture},
                        {0xF5700000, 0x07000000},
                        {0xE6000000, 0},
                        {0xF3000000, 0x073FF100},
                        {0xE7000000, 0},
                        {0xF5681000, 0},
                        {0xF2000000, 0x000FC07C},
                        {0x06000000, base + Data::kLowerQuad},
                        {0xFD700000, kTexture + 0x800},
                        {0xF5700000, 0x07000000},
                        {0xE6000000, 0},
                        {0xF3000000, 0x073FF100},
                        {0xE7000000, 0},
                        {0xF5681000, 0},
                        {0xF2000000, 0x000FC07C},
                        {0x06000000, base + Data::kUpperQuad}};
    EXPECT_EQ(quads, expected);
    // At rest: lower quad 0..16, upper 16..32, 128 wide.
    const int16_t rest[8][4] = {{-64, 0, 0, 0},  {64, 0, 4096, 0},  {-64, 16, 0, 2048}, {64, 16, 4096, 2048},
                                {-64, 16, 0, 0}, {64, 16, 4096, 0}, {-64, 32, 0, 2048}, {64, 32, 4096, 2048}};
    for (uint32_t i = 0; i < 8; i++)
        EXPECT_EQ((std::array{vertex(i, 0), vertex(i, 2), vertex(i, 8), vertex(i, 10)}),
                  (std::array{rest[i][0], rest[i][1], rest[i][2], rest[i][3]}))
            << i;
    // The tip is cut to -3 first. The joint, at half of it, uses a shift, which rounds down to -2
    // where a division would give -1; the top edge uses -3 itself.
    put(kWork, StalkWork::tip_x, -3.7f);
    draw();
    EXPECT_EQ(vertex(2, 0), -2 - 64) << "-3 >> 1";
    EXPECT_EQ(vertex(6, 0), -3 - 64);
}

TEST_P(FlexStalkDrawTest, LoadBlockValuesAndAFullVertexArea) {
    struct Case {
        int32_t w, h;
        uint32_t block;
    };
    // The value holds two numbers: half the texture's bytes in 16-bit units less one, and 2048
    // divided by the 8-byte words in a row, rounded up. For 63 by 130 that is 63 times 65, 4095
    // bytes or 2048 units, so 0x7FF; the 7 whole words in a row give 293, 0x125. A row of 4 bytes
    // holds no whole word and is counted as 1, giving 0x800.
    const Case cases[] = {{4, 8, 0x07007800}, {64, 64, 0x073FF100}, {63, 130, 0x077FF125}, {46, 178, 0x077FE19A}};
    for (const Case& c : cases) {
        texture_w = c.w;
        texture_h = c.h;
        const List list = draw();
        EXPECT_EQ(list[list.size() - 17 + 4].second, c.block) << c.w << "x" << c.h;
    }
    // 127 bytes are one short of the 128 that the vertices need. The end must stay put and the
    // vertex load must be missing, though other commands may already be in the list.
    const List skipped = draw(kBuffer + 0x100 + 127);
    EXPECT_EQ(get(kBuffer, GfxBuffer::end), kBuffer + 0x100 + 127u) << "nothing taken";
    for (const auto& c : skipped) EXPECT_NE(c.first, 0x0400207Fu);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlexStalkTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlexStalkDrawTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
