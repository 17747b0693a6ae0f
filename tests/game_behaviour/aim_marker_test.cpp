// The aim marker and the linked children, the dust emitters and the stick
// steering of an aimed object.
#include "move_fixture.h"

#include "game/records/camera.h"
#include "game/records/carried_kinds.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/view.h"

namespace behaviour_test {
namespace {

using game::AimMarkerData;
using game::AimMarkerWork;
using game::DustData;
using game::SteeringData;

// Fixed places in the emulated memory for the marker and the records it points to, kept apart so
// that a write to one cannot show up in another.
constexpr uint32_t kMarker = 0x80376000, kMarkerWork = 0x80376400, kMarkerGfx = 0x80376500;
constexpr uint32_t kDesc = 0x80376600, kView = 0x80376800, kCamera = 0x80376900;
constexpr uint32_t kValue = 0x80376A00;
constexpr uint32_t kServices = 0x80391000, kServiceSlots = 0x80391100, kSpawn = 0x80484000;

// Fixture with a marker already hung on the player. Finding the player always gives kObj, and the
// screen position comes from two members instead of a projection, so a test moves the marker on
// screen by setting screen_x and screen_y before a call.
class AimMarkerTest : public MoveFixture {
protected:
    AimMarkerTest() {
        player = &replace<player_find>("player").returns(kObj);
        make<GameObject>(kMarker);
        put(kMarker, GameObject::work, kMarkerWork);
        put(kMarker, GameObject::gfx, kMarkerGfx);
        put(kMarker, GameObject::kind_desc, kDesc);
        put(kMarker, GameObject::parent, kObj);
        put(kDesc, game::ObjKindDesc::image_data, 0x80500000u);
        put(GameGlobals::kAddress, GameGlobals::view, kView);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        put(kView, game::ViewRecord::tan_half_fov, 1.0f);
        // A distance inside this band ends the pull-in even off screen. It holds 0 and little
        // else, so the larger distances used in the tests are judged by the screen position alone.
        put(AimMarkerData::band_low, -1.0f);
        put(AimMarkerData::band_high, 1.0f);
        replace<object_world_position>("world position");
        // The screen position of the marker: its local x and y from the middle.
        screen = &replace<object_screen_position_int>("screen position").does([this](uint8_t*, zadove_context* ctx) {
            // The first two arguments are the addresses the routine writes x and y to.
            mem().write<int32_t>(static_cast<uint32_t>(ctx->r4), screen_x);
            mem().write<int32_t>(static_cast<uint32_t>(ctx->r5), screen_y);
        });
    }
    FakeFunction *player, *screen;
    // The middle of the accepted window, which runs from 38 to 282 across and from 28 to 212 down.
    int32_t screen_x = 160, screen_y = 120;
};

// Follows creation through its two failures, a full pool and missing work memory, before the case
// that succeeds. Both failures answer 0, so callers have a single value to test.
TEST_F(AimMarkerTest, CreationAndItsWorkRecord) {
    FakeFunction& create = replace<pool_object_create>("pool creation").returns(0);
    FakeFunction& alloc = replace<object_work_alloc>("work memory").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    replace<kind_free_instance_number>("instance").returns(0x205);
    mem().write<uint32_t>(game::CarriedKinds::kMarkerPool.word, 0x80377000u);
    EXPECT_EQ(call_u32(aim_marker_create, 0.0f, 0.0f, float_word(4.0f)), 0u) << "the pool is full";
    EXPECT_EQ(create.last_call().arg(0), 0x80377000u);
    // The low digits 205 are the free instance number, joined to the marker's kind.
    EXPECT_EQ(create.last_call().arg(1), 0x40032205u);
    // The third coordinate travels as the bits of a float, unlike the first two, and must reach
    // the pool routine unchanged.
    EXPECT_EQ(create.last_call().arg(4), float_word(4.0f));
    create.returns(kMarker);
    put(kMarker, GameObject::work, 0);
    EXPECT_EQ(call_u32(aim_marker_create, 0.0f, 0.0f, 0u), 0u) << "no work memory";
    // The object was already taken from the pool when its work memory failed, so it has to be
    // destroyed or its place would stay in use.
    EXPECT_EQ(destroy.last_call().arg(0), kMarker);
    alloc.returns(kMarkerWork);
    // The record is filled with ones at this word to show that creation clears it; memory that
    // happened to be 0 would prove nothing.
    mem().write<uint32_t>(kMarkerWork + 8, 0xFFFFFFFF);
    EXPECT_EQ(call_u32(aim_marker_create, 0.0f, 0.0f, 0u), kMarker);
    EXPECT_EQ(get(kMarker, GameObject::work), kMarkerWork);
    EXPECT_EQ(mem().read<uint32_t>(kMarkerWork + 8), 0u);
    EXPECT_EQ(get(kMarker, GameObject::fullness), 255);
    EXPECT_EQ(mem().read<uint32_t>(kMarkerGfx), AimMarkerData::kGfx);
    // A failed creation leaves the owner's link as it was.
    create.returns(0);
    // A made-up link that is not 0, so that clearing it on failure would be noticed as well as
    // overwriting it.
    put(kBehaviourWork, ObjWork::aim_marker, 0x12345678u);
    EXPECT_EQ(call_u32(aim_marker_attach_scaled, kBehaviourWork, kObj, 0u, 0u, 0u, 0x80377100u), 0u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::aim_marker), 0x12345678u);
}

TEST_F(AimMarkerTest, FiveFramesAndTheCountdown) {
    FakeFunction& select = replace<object_palette_select>("image");
    std::vector<int32_t> frames;
    for (int i = 0; i < 6; i++) {
        caller.call(aim_marker_animate, kMarker);
        frames.push_back(mem().read<int32_t>(kMarker + 0x14C));
    }
    // The frame number runs from 0 to 4 and wraps, so the fifth call is back at 0 and the sixth at
    // 1.
    EXPECT_EQ(frames, (std::vector<int32_t>{1, 2, 3, 4, 0, 1}));
    // The image data starts at 0x80500000, and after the sixth call the selected palette lies 0x20
    // bytes into it.
    EXPECT_EQ(select.last_call().arg(1), 0x80500020u);
    FakeFunction& release = replace<object_tree_release>("release");
    // The kind word serves as the countdown. From 2 the first call goes to 1 and still animates;
    // the second reaches 0, releases the marker and skips the animation, so the palette count
    // stays at 7.
    put(kMarker, GameObject::kind_word, 2);
    caller.call(aim_marker_state_aimed, kMarker);
    EXPECT_EQ(release.call_count(), 0u);
    EXPECT_EQ(select.call_count(), 7u);
    put(game::ObjectRun::change_flag, 0);
    caller.call(aim_marker_state_aimed, kMarker);
    EXPECT_EQ(release.call_count(), 1u);
    EXPECT_EQ(select.call_count(), 7u);
    EXPECT_EQ(get(kMarker, GameObject::kind_word), 0);
    // The release also sets the flag cleared above, so the object run learns that its objects
    // changed.
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_F(AimMarkerTest, ReleaseOfTheHeldMarker) {
    FakeFunction& detach = replace<object_detach>("detach");
    FakeFunction& unlist = replace<object_category_lists_unregister>("leave the lists");
    player->returns(0);
    caller.call(aim_marker_release_later);
    put(kBehaviourWork, ObjWork::aim_marker, 0u);
    player->returns(kObj);
    caller.call(aim_marker_release_later);
    EXPECT_EQ(detach.call_count(), 0u) << "no player, then nothing held";
    put(kBehaviourWork, ObjWork::aim_marker, kMarker);
    caller.call(aim_marker_release_later);
    EXPECT_EQ(detach.last_call().arg(0), kMarker);
    EXPECT_EQ(unlist.last_call().arg(0), kMarker);
    // The count of 30 is what the aimed state then takes down by one a frame. Together with the
    // detach it lets the marker end by itself, no longer tied to the player.
    EXPECT_EQ(get(kMarker, GameObject::kind_word), 30);
    // The player's link is cleared at once, because the marker lives on for some frames and then
    // goes back to its pool, where a kept link would point at a reused object.
    EXPECT_EQ(get(kBehaviourWork, ObjWork::aim_marker), 0u);
}

TEST_F(AimMarkerTest, StartModeFollowsThePlayersMode) {
    constexpr uint32_t kRoutines = 0x80486000;
    // The two bytes are the possible start modes, and each is also the index of its routine in the
    // mode table. Player modes 8 and 104 take the first byte; mode 1 stands for the rest and takes
    // the second.
    mem().write_bytes(AimMarkerData::start_modes.addr, {1, 2});
    mem().write<uint32_t>(AimMarkerData::mode_routines.at(1), kRoutines);
    mem().write<uint32_t>(AimMarkerData::mode_routines.at(2), kRoutines + 4);
    FakeFunction& sound = replace<sound_request_table_start>("table sound");
    for (auto [mode, want] : {std::pair{8, 1}, {104, 1}, {1, 2}}) {
        put(kObj, GameObject::mode, static_cast<uint8_t>(mode));
        // A leftover count of 9 must be cleared, or the aimed state would take it as a running
        // countdown and release the new marker.
        put(kMarker, GameObject::kind_word, 9);
        put(kMarker, GameObject::hidden, 1);
        caller.call(aim_marker_start, kMarker);
        EXPECT_EQ(get(kMarker, GameObject::mode), want) << mode;
        EXPECT_EQ(get(kMarker, GameObject::state_routine), kRoutines + (want == 2 ? 4u : 0u));
        EXPECT_EQ(get(kMarker, GameObject::kind_word), 0);
        EXPECT_EQ(get(kMarker, GameObject::hidden), 0);
    }
    EXPECT_EQ(sound.last_call().arg(0), 1u);
}

// The heading and its rate are passed by address and changed in place. The marker's work record
// remembers the facing they were made for, and a difference from the player's facing triggers the
// mirroring.
TEST_F(AimMarkerTest, AimMirrorsWhenThePlayerTurns) {
    replace<angle_wrap>("wrap").does([](uint8_t*, zadove_context* ctx) {
        float a = ctx->f12.fl;
        while (a >= 180.0f) a -= 360.0f;
        while (a < -180.0f) a += 360.0f;
        ctx->f0.fl = a;
    });
    constexpr uint32_t kHeading = 0x80376B00, kRate = 0x80376B04;
    facing(1);
    put(kMarkerWork, AimMarkerWork::facing, 1);
    mem().write<float>(kHeading, 30.0f);
    mem().write<float>(kRate, 2.0f);
    caller.call(steer_mirror_on_turn, kHeading, kRate, kMarkerWork);
    EXPECT_EQ(mem().read<float>(kHeading), 30.0f) << "same facing: unchanged";
    facing(0);
    caller.call(steer_mirror_on_turn, kHeading, kRate, kMarkerWork);
    // Mirrored left to right: 180 - 30 = 150. The rate changes sign with it, so the turn goes on
    // toward the same side of the vertical.
    EXPECT_EQ(mem().read<float>(kHeading), 150.0f);
    EXPECT_EQ(mem().read<float>(kRate), -2.0f);
    // The new facing is stored, so the next call finds no difference and does not mirror back.
    EXPECT_EQ(get(kMarkerWork, AimMarkerWork::facing), 0);
}

TEST_F(AimMarkerTest, OnScreenWindow) {
    struct Case {
        int32_t x, y;
        // The pairs sit on either side of each edge: 282 and 38 across, 28 and 212 down are still
        // on screen, one further out is not.
        uint32_t on;
    } cases[] = {{282, 100, 1}, {283, 100, 0}, {38, 28, 1}, {37, 100, 0}, {100, 27, 0}, {100, 212, 1}, {100, 213, 0}};
    for (const Case& c : cases) {
        screen_x = c.x;
        screen_y = c.y;
        mem().write<float>(kValue, 40.0f);
        EXPECT_EQ(call_u32(aim_marker_pull_in_check, kMarker, kValue), c.on) << c.x << ", " << c.y;
        // A refused test shortens the distance by 16, here from 40 to 24, ready for the caller's
        // next try.
        EXPECT_EQ(mem().read<float>(kValue), c.on ? 40.0f : 24.0f);
    }
    // 10 - 16 would be negative and put the marker behind the player, so it stops at 0. That call
    // still answers 0; only the next one accepts the distance.
    mem().write<float>(kValue, 10.0f);
    screen_x = 0;
    EXPECT_EQ(call_u32(aim_marker_pull_in_check, kMarker, kValue), 0u);
    EXPECT_EQ(mem().read<float>(kValue), 0.0f) << "never below 0";
    EXPECT_EQ(call_u32(aim_marker_pull_in_check, kMarker, kValue), 1u) << "0 lies inside the band";
}

TEST_F(AimMarkerTest, PlacementEndsAtDistanceZeroWhenThePlayerIsOffScreen) {
    // A band that does not hold 0: the on-screen test alone could end the
    // pull-in, and the marker never comes on screen.
    put(AimMarkerData::band_low, 200.0f);
    put(AimMarkerData::band_high, 300.0f);
    put(AimMarkerData::magnitude_low, -1.0f);
    put(AimMarkerData::magnitude_high, 1.0f);
    // The facing factor of -1 places the marker to the left, so the distances appear as negative
    // local positions.
    put(kBehaviourWork, ObjWork::facing_factor, -1.0f);
    screen_x = 400;
    caller.call(aim_marker_place_along_aim, kMarker, kObj, kBehaviourWork);
    // Eight tests: 108 less 16 a time gives seven distances down to 12, and the last step is cut
    // to 0. Distance 0 has to end the loop by itself, as nothing else can here.
    EXPECT_EQ(screen->call_count(), 8u) << "108, 92, ..., 12, 0";
    EXPECT_EQ(get(kMarker, GameObject::local_pos[0]), -0.0f);
    // On screen at once: one test.
    screen_x = 160;
    caller.call(aim_marker_place_along_aim, kMarker, kObj, kBehaviourWork);
    EXPECT_EQ(screen->call_count(), 9u);
    EXPECT_EQ(get(kMarker, GameObject::local_pos[0]), -108.0f);
}

// The two rows differ by one pixel: at screen x 31 the stick's move stands, at 30 the marker is
// put back to the edge.
TEST_F(AimMarkerTest, FreeAimIsHeldInsideTheScreen) {
    put(kCamera, game::CameraRecord::centre[0], 500.0f);
    put(kObj, GameObject::world_pos[0], 450.0f);
    put(kBehaviourWork, ObjWork::unit_factor, 1.0f);
    for (auto [sx, pulled] : {std::pair{31, false}, {30, true}}) {
        put(kMarker, GameObject::local_pos[0], 10.0f);
        put(kMarker, GameObject::screen_x, sx);
        put(kMarker, GameObject::screen_y, 120);
        stick(-9, 0);  // one unit to the left
        caller.call(aim_marker_move_by_stick, kMarker, kBehaviourWork);
        // The edge is 130 left of the camera's centre, at world x 500 - 130 = 370. Less the
        // player's 450 this is a local x of -80, since the marker's position is relative to its
        // parent.
        EXPECT_FLOAT_EQ(get(kMarker, GameObject::local_pos[0]), pulled ? -130.0f + 500.0f - 450.0f : 9.0f) << sx;
        // The position before the move is kept, whether or not the marker was pulled back
        // afterwards.
        EXPECT_EQ(get(kMarkerWork, AimMarkerWork::placed_x), 10.0f);
    }
}

TEST_F(AimMarkerTest, DustPuffsOnEvenFramesOnTheGround) {
    put(GameGlobals::kAddress, GameGlobals::service_registry, kServices);
    put(kServices, game::ObjList::slots, kServiceSlots);
    setw(kServiceSlots + 4 * DustData::kSpawnSlot, kSpawn);
    FakeFunction& spawn = fake(kSpawn, "spawn");
    // Each emitter has eight offsets and the random number is cut to its low three bits, so 0x17
    // picks the last of them.
    replace<random_next>("random").returns(0x17);  // index 7
    replace<angle_sine>("sin").returns_f(0.0f);
    for (uint32_t e = 0; e < 3; e++) {
        mem().write<float>(DustData::kOffsetsA + 4 * (8 * e + 7), 2.0f + e);
        mem().write<float>(DustData::kOffsetsB + 4 * (8 * e + 7), 10.0f);
        mem().write<uint32_t>(DustData::routines.at(e), 0x80485000 + e);
    }
    put(kBehaviourWork, ObjWork::facing_factor_other, -1.0f);
    put(kObj, GameObject::world_pos[0], 100.0f);
    put(kObj, GameObject::world_pos[1], 50.0f);
    // Asks for 2 puffs from emitter 0. A request counts only when it is above what is still
    // waiting, so repeating it cannot pile up puffs.
    EXPECT_EQ(call_u32(dust_puffs_raise, kBehaviourWork, 2u, 0u), 1u);
    EXPECT_EQ(call_u32(dust_puffs_raise, kBehaviourWork, 2u, 0u), 0u) << "not above the count";
    put(kBehaviourWork, ObjWork::dust_idle, 5);
    // Off the ground nothing may happen; the next call has ground but an odd frame. Both must
    // leave the idle countdown alone too, not just the spawn.
    put(kSet, ObjProbeSet::in_medium, 0);
    caller.call(dust_puffs_emit, kObj);
    put(kSet, ObjProbeSet::in_medium, 1);
    put(GameGlobals::kAddress, GameGlobals::frame_counter, 1);
    caller.call(dust_puffs_emit, kObj);
    EXPECT_EQ(spawn.call_count(), 0u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::dust_idle), 5) << "nothing in the air or on odd frames";
    // The counter stays at 2 from here on, so each later call counts as an even frame.
    put(GameGlobals::kAddress, GameGlobals::frame_counter, 2);
    caller.call(dust_puffs_emit, kObj);
    ASSERT_EQ(spawn.call_count(), 1u);
    // 2 x -1 + 100 = 98: the facing factor is applied to the offset before the world position is
    // added.
    EXPECT_EQ(spawn.last_call().f12, -2.0f + 100.0f) << "the lateral offset mirrored";
    EXPECT_EQ(spawn.last_call().f14, 10.0f + 50.0f) << "the other term is not";
    EXPECT_EQ(spawn.last_call().arg(4), 0x80485000u);
    EXPECT_EQ(spawn.last_call().arg(5), kObj);
    // One puff was spent, 2 to 1, and the idle countdown took its step in the same call.
    EXPECT_EQ(get(kBehaviourWork, ObjWork::dust_counts[0]), 1);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::dust_idle), 4);
    // Once the idle countdown runs out, emitter 2 gets a burst of three.
    put(kBehaviourWork, ObjWork::dust_idle, 0);
    caller.call(dust_puffs_emit, kObj);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::dust_counts[2]), 3);
    caller.call(dust_puffs_emit, kObj);
    EXPECT_EQ(spawn.last_call().arg(4), 0x80485002u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::dust_idle), 64);
}

// Shows the rate rule by itself first, then the heading step that uses it. The later steps work on
// the same heading and rate words, so they build on each other.
TEST_F(AimMarkerTest, RateApproachAndSteering) {
    struct Case {
        float now, wanted, want;
    } cases[] = {{0.0f, 4.0f, 0.25f}, {6.0f, 4.0f, 4.0f}, {4.0f, 4.0f, 4.0f}, {-2.0f, 4.0f, -1.75f}};
    for (const Case& c : cases) {
        mem().write<float>(kValue, c.now);
        // The wanted rate is placed in f12 by hand, beside the address passed as the ordinary
        // argument.
        caller.ctx()->f12.fl = c.wanted;
        caller.call(steer_rate_approach, kValue);
        EXPECT_EQ(mem().read<float>(kValue), c.want) << c.now;
    }
    // Steering: with no input the rate is cleared; a rate that would step
    // past the target lands on it and stops.
    constexpr uint32_t kHeading = 0x80376B00, kRate = 0x80376B04;
    put(SteeringData::half_turn, static_cast<float>(M_PI));
    put(SteeringData::least_rate, 1.0f);
    put(SteeringData::low_rate, 1.0f);
    replace<angle_sine>("sin").returns_f(1.0f);  // rate magnitude 8
    mem().write<float>(kHeading, 10.0f);
    mem().write<float>(kRate, 3.0f);
    stick(0, 0);
    caller.call(steer_heading_step, kHeading, kRate, 0u);
    EXPECT_EQ(mem().read<float>(kRate), 0.0f);
    EXPECT_EQ(mem().read<float>(kHeading), 10.0f);
    // Input in the previous frame is enough to steer, though the stick itself is at 0 now.
    put(kPrevStick, StickInput::y, 1);
    mem().write<float>(kHeading, -4.0f);
    // A full step would take the heading from -4 to 4, past the target of 0.
    mem().write<float>(kRate, 8.0f);
    caller.call(steer_heading_step, kHeading, kRate, 5u);  // toward 0 degrees
    EXPECT_EQ(mem().read<float>(kHeading), 0.0f);
    EXPECT_EQ(mem().read<float>(kRate), 0.0f);
    // The rate is still 0 from the landing, so this step starts from rest: 8 / 16 = 0.5, and the
    // heading moves by that same 0.5.
    mem().write<float>(kHeading, -40.0f);
    caller.call(steer_heading_step, kHeading, kRate, 5u);
    EXPECT_EQ(mem().read<float>(kRate), 0.5f) << "a sixteenth of the wanted rate";
    EXPECT_EQ(mem().read<float>(kHeading), -39.5f);
}

}  // namespace
}  // namespace behaviour_test
