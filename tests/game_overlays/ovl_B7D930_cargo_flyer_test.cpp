// The flyer overlay at its link address and elsewhere: the entry and the
// init dispatch, the flyers' shared routines and states, the cargo block
// and the timed ride platform.
#include <bit>
#include <cmath>

#include "game/records/camera.h"
#include "game/records/flyer.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/pad.h"
#include "game/records/particle_request.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/view.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::CameraRecord;
using game::ColourParticleRequest;
using game::FlyerHook;
using game::FlyerPose;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjProbeSet;
using game::ParticleRequest;
using game::ProbeHeader;
using game::RideWork;
using zadove::test::FakeFunction;
using D = game::FlyerOverlay;
using W = game::FlyerWork;

// The overlay is loaded at kLink and at a second address by the instantiations at the end.
// Expected addresses inside it are therefore built from base(), and a pointer that was not
// relocated fails in the second run.
constexpr uint32_t kRom = 0xB7D930, kLink = 0x8041D660;
// The records sit at fixed RAM addresses below both load addresses. The gaps between them bound
// how large each record may grow: from kFlyer to kGfx there are 0x400 bytes, from kWork to kProbes
// 0x100.
constexpr uint32_t kFlyer = 0x80300000, kGfx = 0x80300400, kWork = 0x80300500, kProbes = 0x80300600,
                   kHeader = 0x80300700;
constexpr uint32_t kPart0 = 0x80301000, kPart1 = 0x80301400, kPayload = 0x80301800, kPlayer = 0x80302000,
                   kPlayerProbes = 0x80302400, kOther = 0x80302800, kParent = 0x80303000;
// The slot array gets 40 words, 0xA0 bytes from kSlots, which ends well before kPad. kKindCode
// holds one halfword for the entry, and kRecord three words for the spawn hook.
constexpr uint32_t kCamera = 0x80304000, kView = 0x80304200, kRegistry = 0x80304400, kSlots = 0x80304500,
                   kPad = 0x80304700, kKindCode = 0x80304800, kRecord = 0x80304810;
// These addresses stand for routines reached through pointers in game memory. A test must install
// a fake at one before the code under test can call it, either with fake() directly or through
// service().
constexpr uint32_t kEffect = 0x807E0000, kPayloadService = 0x807E0010, kDropService = 0x807E0020,
                   kOffscreen = 0x807E0030, kPoseRoutine = 0x807E0040;
// The faked pan routine answers this value, so a test can recognise it when it arrives as an
// argument of the sound start and update calls.
constexpr uint32_t kPan = 0x800F95B0;

// Fixture for the flyers and the cargo block. It loads the real overlay, wires one flyer with work
// memory, two parts, probes, a player, a camera and a view, and replaces the core routines that
// would reach beyond these records. Tests call a routine directly, then compare records and
// recorded calls.
class FlyerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay has to be loaded first, because the next writes change tables inside it. Records
    // come after that, and the fakes last.
    void SetUp() override {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // with an overlay that was not loaded.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        // Each state entry gets its own recognisable value in place of the real routine: sub-state
        // 14 reads 0x8040500E. A setter that picks a neighbouring word or row is caught by
        // expect_sub().
        for (uint32_t sub = 0; sub < 19; sub++) mem().write<uint32_t>(flyer_routine(sub), 0x80405000 + sub);
        // The block's routine table has rows of three words, so the 12 skips row 0. Sub-state 1
        // then reads 0x80406001 and sub-state 2 reads 0x80406002, which the block tests compare
        // with.
        for (uint32_t sub = 0; sub < 3; sub++)
            mem().write<uint32_t>(base() + D::kCargoRoutines + 12 + 4 * sub, 0x80406000 + sub);
        make<GameObject>(kFlyer);
        make<W>(kWork);
        put(kFlyer, GameObject::work, kWork);
        put(kFlyer, GameObject::gfx, kGfx);
        put(kFlyer, GameObject::probe_set, kProbes);
        put(kProbes, ObjProbeSet::header, kHeader);
        // A default kind only; tests whose result depends on the kind write their own before the
        // call.
        put(kFlyer, GameObject::kind_code, D::kCrossA);
        put(kFlyer, GameObject::screen_x, 100);
        put(kFlyer, GameObject::screen_y, 50);
        // Column 3 means a looping sound is playing. Column 10 is the value for none, as the
        // removal and sound tests use it.
        put(kFlyer, GameObject::sound_column, int16_t{3});
        // Scale 1 leaves distances and speeds unscaled, so tests that set no scale can compare
        // with the plain table values.
        for (uint32_t i = 0; i < 2; i++) put(kFlyer, GameObject::local_scale[i], 1.0f);
        make<GameObject>(kPart0);
        make<GameObject>(kPart1);
        // The link between flyer and part runs both ways: the parts name the flyer as parent, and
        // the work names the parts. The parent check compares the two, so both have to be set for
        // a healthy flyer.
        put(kPart0, GameObject::parent, kFlyer);
        put(kPart1, GameObject::parent, kFlyer);
        put(kWork, W::parts[0], kPart0);
        put(kWork, W::parts[1], kPart1);
        make<GameObject>(kPlayer);
        put(kPlayer, GameObject::kind_code, game::ObjId::kPlayerKind);
        put(kPlayer, GameObject::probe_set, kPlayerProbes);
        make<ObjProbeSet>(kPlayerProbes);
        make<GameObject>(kOther);
        make<CameraRecord>(kCamera);
        put(GameGlobals::kAddress, GameGlobals::camera, kCamera);
        make<game::ViewRecord>(kView);
        put(GameGlobals::kAddress, GameGlobals::view, kView);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // Clears the slots so that a service can be found only where a test has installed one
        // through service().
        for (uint32_t i = 0; i < 40; i++) mem().write<uint32_t>(kSlots + 4 * i, 0);
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
        // From here on core routines are replaced by recording fakes. Their call counts run on
        // through a whole test, so later checks in a test compare totals or the difference from an
        // earlier count.
        pan = &replace<sound_args_pan>("pan");
        pan->returns(kPan);
        start_sound = &replace<sound_request_table_start_free>("start sound");
        // The start call answers the column it took. 4 differs from the 3 already in the flyer, so
        // a test can see that the answer was stored.
        start_sound->returns(4);
        update_sound = &replace<sound_request_table_update>("update sound");
        stop_sound = &replace<sound_request_table_stop>("stop sound");
        sound = &replace<sound_request_effect>("sound");
        release = &replace<object_tree_release>("release");
        detach = &replace<object_detach>("detach");
        attach = &replace<object_child_attach>("attach");
        player = &replace<player_find>("player");
        // There is a player by default; tests for the case without one make this return 0.
        player->returns(kPlayer);
    }
    uint32_t base() const { return GetParam(); }
    // Address of a state word in the mode 1 row: kRoutineRow skips the row before it, and each
    // sub-state takes four bytes. SetUp fills the same words that expect_sub() later checks.
    uint32_t flyer_routine(uint32_t sub) const { return base() + D::kRoutines + D::kRoutineRow + 4 * sub; }
    void data_f(uint32_t offset, float v) { mem().write<float>(base() + offset, v); }
    // Checks mode, sub-state and routine together, since a state change has to keep the three in
    // step. The motion routine is not covered, so tests that care about it check it themselves.
    void expect_sub(uint32_t sub) {
        EXPECT_EQ(get(kFlyer, GameObject::mode), 1u);
        EXPECT_EQ(get(kFlyer, GameObject::sub_state), sub);
        EXPECT_EQ(get(kFlyer, GameObject::state_routine), 0x80405000 + sub);
    }
    // The service of a registry slot.
    FakeFunction& service(uint32_t slot, uint32_t addr, const char* name) {
        // The registry slot holds the routine's address, so the same address goes into the slot
        // and to the fake. Without the slot entry the fake would exist but the overlay could not
        // find it.
        mem().write<uint32_t>(kSlots + 4 * slot, addr);
        return fake(addr, name);
    }
    FakeFunction *pan = nullptr, *start_sound = nullptr, *update_sound = nullptr, *stop_sound = nullptr,
                 *sound = nullptr, *release = nullptr, *detach = nullptr, *attach = nullptr, *player = nullptr;
};

// The entry reads the kind code through the pointer it is given. Its answer is the init dispatcher
// whatever the kind; the kind decides only which shared data it sets up on the way.
TEST_P(FlyerTest, EntryAnswersTheDispatcherAndSetsUpTheHookAndTheCrossingCountOnce) {
    // One kind from the flyers' range of codes and one arbitrary code get the same answer.
    for (uint16_t code : {uint16_t{0x40AF}, uint16_t{0x1234}}) {
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(cargo_flyer_entry, kKindCode), base() + D::kInitDispatch);
    }
    EXPECT_EQ(game::address_of<cargo_flyer_init_by_kind>(), base() + D::kInitDispatch);

    // Cleared first, so the block address found afterwards can only have been stored by the homing
    // kind's entry.
    put(GameGlobals::kAddress, GameGlobals::flyer_hook_block, 0u);
    mem().write<uint16_t>(kKindCode, D::kHoming);
    caller.call(cargo_flyer_entry, kKindCode);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::flyer_hook_block), base() + D::kHookBlock);
    EXPECT_EQ(get(base() + D::kHookBlock, FlyerHook::routine), game::address_of<cargo_flyer_spawn_homing>());

    // With the flag at 0 the next entry of a bobbing kind fills the count with 5.
    mem().write<int32_t>(base() + D::kCrossCountSet, 0);
    mem().write<uint16_t>(kKindCode, D::kBobLeft);
    caller.call(cargo_flyer_entry, kKindCode);
    EXPECT_EQ(mem().read<int32_t>(base() + D::kCrossCount), 5);
    // The count is changed to 2 between the two entries. A second fill would bring back 5, and the
    // other bobbing kind is used to show that both kinds share one flag and one count.
    mem().write<int32_t>(base() + D::kCrossCount, 2);
    mem().write<uint16_t>(kKindCode, D::kBobRight);
    caller.call(cargo_flyer_entry, kKindCode);
    EXPECT_EQ(mem().read<int32_t>(base() + D::kCrossCount), 2) << "a second entry keeps the count";
}

TEST_P(FlyerTest, DispatcherGivesEveryObjectItsRemovalAndSoundAndLeavesADestroyedFlyerAlone) {
    // A kind without an init of its own still goes through the common end of the dispatcher, which
    // sets the removal routine and starts the looping sound.
    put(kFlyer, GameObject::kind_code, uint16_t{0x1234});
    caller.call(cargo_flyer_init_by_kind, kFlyer);
    EXPECT_EQ(get(kFlyer, GameObject::removal_routine), game::address_of<cargo_flyer_remove>());
    EXPECT_EQ(get(kFlyer, GameObject::sound_column), 4);
    EXPECT_EQ(start_sound->last_call().arg(0), D::kSoundRow);
    EXPECT_EQ(start_sound->last_call().arg(1), kPan);

    // No work memory: the init destroys the flyer and the dispatcher stops.
    put(kFlyer, GameObject::kind_code, D::kCrossB);
    put(kFlyer, GameObject::work, 0u);
    // A marker value. If the dispatcher went on after the flyer was destroyed, it would overwrite
    // this with the removal routine and start a second sound.
    put(kFlyer, GameObject::removal_routine, 0x80401111);
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    caller.call(cargo_flyer_init_by_kind, kFlyer);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kFlyer);
    EXPECT_EQ(get(kFlyer, GameObject::removal_routine), 0x80401111u);
    // Still the one start from the first half of the test.
    EXPECT_EQ(start_sound->call_count(), 1u);
}

// Two removal routines are covered, the general one and the flyers' own. The first call runs with
// column 3 and must stop it; the second runs with column 10, where there is nothing to stop. Both
// end in the default release.
TEST_P(FlyerTest, RemovalStopsAPlayingSoundOnlyThenReleases) {
    FakeFunction& default_release = replace<object_release_hook_default>("default release");
    caller.call(cargo_flyer_remove, kFlyer);
    ASSERT_EQ(stop_sound->call_count(), 1u);
    EXPECT_EQ(stop_sound->last_call().arg(0), D::kSoundRow);
    EXPECT_EQ(stop_sound->last_call().arg(1), 3u);
    put(kFlyer, GameObject::sound_column, int16_t{10});
    caller.call(cargo_flyer_flyer_remove, kFlyer);
    EXPECT_EQ(stop_sound->call_count(), 1u);
    EXPECT_EQ(default_release.call_count(), 2u);
}

// With a column in hand the routine passes row, column and pan to the update. With column 10 it
// tries to start the sound and stores whatever column comes back, so a failed start leaves 10 and
// the next frame tries again.
TEST_P(FlyerTest, SoundUpdateStartsInAFreeColumnOrFollowsThePan) {
    caller.call(cargo_flyer_sound_follow, kFlyer);
    ASSERT_EQ(update_sound->call_count(), 1u);
    EXPECT_EQ(update_sound->last_call().arg(1), 3u);
    EXPECT_EQ(update_sound->last_call().arg(2), kPan);
    put(kFlyer, GameObject::sound_column, int16_t{10});
    start_sound->returns(10);  // all columns busy: tried again next frame
    caller.call(cargo_flyer_sound_follow, kFlyer);
    EXPECT_EQ(get(kFlyer, GameObject::sound_column), 10);
    start_sound->returns(6);
    caller.call(cargo_flyer_sound_follow, kFlyer);
    EXPECT_EQ(get(kFlyer, GameObject::sound_column), 6);
}

TEST_P(FlyerTest, AnimationShowsPosesZeroToFiveFiveFramesEach) {
    std::vector<uint16_t> poses;
    // A full cycle is 6 poses of 5 frames, 30 calls. The two extra calls show the wrap from pose 5
    // through 0 back to 1.
    for (int i = 0; i < 32; i++) {
        caller.call(cargo_flyer_cycle_poses, kFlyer);
        poses.push_back(get(kFlyer, GameObject::frame_id));
    }
    // Pose 0 shows for one frame before the first countdown of 4.
    const std::vector<uint16_t> want = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4,
                                        4, 4, 4, 4, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 1, 1};
    EXPECT_EQ(poses, want);
}

// Each part's place comes from one entry of the chosen pose set, scaled by the flyer. Facing
// mirrors the x offset and the angle but leaves y and depth alone.
TEST_P(FlyerTest, PartsArePosedByThePoseSetMirroredByTheFacing) {
    // Set 1 is used instead of set 0, so an index that is ignored reads the wrong entries. The
    // depths follow the same layout, two floats per set, hence the 8 below.
    const uint32_t set1 = base() + D::kPoses + D::kPoseSetSize;
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t e = set1 + FlyerPose::kSize * i;
        put(e, FlyerPose::x, static_cast<int32_t>(10 + i));
        put(e, FlyerPose::y, static_cast<int32_t>(-4));
        put(e, FlyerPose::scale[0], 0.5f);
        put(e, FlyerPose::scale[1], 2.0f);
        put(e, FlyerPose::angle, 30.0f);
        put(e, FlyerPose::facing_mask, i);
        data_f(D::kPartDepths + 8 + 4 * i, 5.0f + static_cast<float>(i));
    }
    put(kWork, W::pose_set, int16_t{1});
    // Different scales for x and y expose a mix-up of the axes. Part 0 at facing 1 comes to x 10 *
    // 2 = 20, y -4 * 3 = -12, scale 0.5 * 2 = 1 by 2 * 3 = 6.
    put(kFlyer, GameObject::local_scale[0], 2.0f);
    put(kFlyer, GameObject::local_scale[1], 3.0f);
    put(kFlyer, GameObject::frame_id, uint16_t{3});
    for (int32_t facing : {1, 0}) {
        put(kFlyer, GameObject::pose, facing);
        caller.call(cargo_flyer_pose_parts, kFlyer, kWork);
        // Facing 0 turns the signs: part 0 goes from x 20 to -20 and its angle from 30 to -30.
        const float sign = facing != 0 ? 1.0f : -1.0f;
        for (uint32_t i = 0; i < 2; i++) {
            const uint32_t part = i == 0 ? kPart0 : kPart1;
            EXPECT_EQ(get(part, GameObject::local_pos[0]), sign * static_cast<float>(10 + i) * 2.0f);
            EXPECT_EQ(get(part, GameObject::local_rot[2]), sign * 30.0f);
            EXPECT_EQ(get(part, GameObject::local_pos[1]), -12.0f);
            EXPECT_EQ(get(part, GameObject::local_pos[2]), 5.0f + static_cast<float>(i));
            EXPECT_EQ(get(part, GameObject::local_scale[0]), 1.0f);
            EXPECT_EQ(get(part, GameObject::local_scale[1]), 6.0f);
            // The mask is 0 for part 0 and 1 for part 1, and it is combined with the facing by
            // exclusive or. Part 1 therefore faces opposite to the flyer, in both directions.
            EXPECT_EQ(get(part, GameObject::pose), facing ^ static_cast<int32_t>(i));
        }
    }
    EXPECT_EQ(get(kPart0, GameObject::frame_id), 3u);
    EXPECT_EQ(get(kPart1, GameObject::frame_id), 0u) << "only part 0 shows the flyer's pose";

    // A part that could not be made is passed over; the other is posed.
    put(kWork, W::parts[0], 0u);
    // Reset so that the -12 below has to come from this call and not from the loop above.
    put(kPart1, GameObject::local_pos[1], 0.0f);
    caller.call(cargo_flyer_pose_parts, kFlyer, kWork);
    EXPECT_EQ(get(kPart1, GameObject::local_pos[1]), -12.0f);
}

// The answer tells the caller whether the flyer may go on. On 0 the flyer has already been
// released, with part 1 detached from it first if there is one.
TEST_P(FlyerTest, ParentCheckReleasesAFlyerWhosePartZeroWasTakenOrNeverMade) {
    EXPECT_EQ(call_u32(cargo_flyer_keep_parent, kFlyer, kWork), 1u);
    EXPECT_EQ(release->call_count(), 0u);

    // Part 0 still exists and is still named in the work, but another object is its parent now.
    // That alone ends the flyer.
    put(kPart0, GameObject::parent, kOther);
    EXPECT_EQ(call_u32(cargo_flyer_keep_parent, kFlyer, kWork), 0u);
    ASSERT_EQ(detach->call_count(), 1u);
    EXPECT_EQ(detach->last_call().arg(0), kPart1);
    ASSERT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kFlyer);

    // Neither part made: nothing to detach.
    put(kWork, W::parts[0], 0u);
    put(kWork, W::parts[1], 0u);
    EXPECT_EQ(call_u32(cargo_flyer_keep_parent, kFlyer, kWork), 0u);
    EXPECT_EQ(detach->call_count(), 1u);
    EXPECT_EQ(release->call_count(), 2u);
}

// What happens depends on who touches the block, how that object moves and from which side. The
// block breaks for an object in mode 0x68 or for a player coming down on its top; any other touch
// by the player hurts the player, and other objects have no effect.
TEST_P(FlyerTest, CargoBlockBreaksOnAStrikeOrALandingAndHurtsOnOtherTouches) {
    // speed_y is the other object's vertical velocity, with y growing downward, and vx, vy are the
    // contact vector handed to the routine.
    struct Case {
        const char* what;
        uint16_t kind;
        uint8_t mode;
        float speed_y, vx, vy;
        bool breaks, bounces, hurts;
    };
    // A landing needs a positive speed_y and a positive vy that is at least as large as vx without
    // its sign. So (-3, 3) with speed 2 still lands, while (4, 3) counts as the side and hurts.
    const Case cases[] = {
        {"struck by a thrown object", 0x4100, 0x68, 0.0f, 0.0f, 0.0f, true, false, false},
        {"player lands", 0x4001, 0, 2.0f, 1.0f, 3.0f, true, true, false},
        {"player lands, components equal", 0x4001, 0, 2.0f, -3.0f, 3.0f, true, true, false},
        {"player from the side", 0x4001, 0, 2.0f, 4.0f, 3.0f, false, false, true},
        {"player rising into it", 0x4001, 0, -1.0f, 0.0f, 3.0f, false, false, true},
        {"player below", 0x4001, 0, 2.0f, 0.0f, -3.0f, false, false, true},
        {"another object", 0x4100, 0, 2.0f, 0.0f, 3.0f, false, false, false},
    };
    FakeFunction& bounce = replace<shared_state_request_knock_up>("bounce");
    FakeFunction& hurt = replace<shared_state_request_contact>("hurt");
    replace<object_leave_contact_lists>("leave lists");
    FakeFunction& effect = service(D::kEffectSlot, kEffect, "effect");
    const uint32_t vector = 0x80305000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A breaking case leaves sub-state 2, so each case starts again from 1. This lets the last
        // check of the loop tell a broken block from an untouched one.
        put(kFlyer, GameObject::sub_state, 1);
        put(kOther, GameObject::kind_code, c.kind);
        put(kOther, GameObject::mode, c.mode);
        put(kOther, GameObject::velocity[1], c.speed_y);
        mem().write<float>(vector, c.vx);
        mem().write<float>(vector + 4, c.vy);
        // The fakes keep counting across the cases, so each case is judged by what it adds.
        const size_t effects = effect.call_count(), bounces = bounce.call_count(), hurts = hurt.call_count();
        caller.call(cargo_flyer_block_contact, kFlyer, kOther, vector, 0u);
        EXPECT_EQ(effect.call_count(), effects + (c.breaks ? 1 : 0));
        EXPECT_EQ(bounce.call_count(), bounces + (c.bounces ? 1 : 0));
        EXPECT_EQ(hurt.call_count(), hurts + (c.hurts ? 1 : 0));
        EXPECT_EQ(get(kFlyer, GameObject::sub_state), c.breaks ? 2u : 1u);
    }
    // The last case that hurt is the player touching from below; the block and the unchanged
    // vector address were passed on.
    EXPECT_EQ(hurt.last_call().arg(1), kFlyer);
    EXPECT_EQ(hurt.last_call().arg(2), vector);
}

// A break detaches the block from its carrier, takes it out of the contact lists, gives it the
// default motion and the state for falling, and asks the effect service for one effect.
TEST_P(FlyerTest, BreakLetsTheBlockFallFreeWithTheBreakEffect) {
    put(kFlyer, GameObject::parent, kParent);
    // Set beforehand so that the break visibly clears it; otherwise the 0 below would prove
    // nothing.
    put(kHeader, ProbeHeader::want_list1, int16_t{1});
    put(kFlyer, GameObject::world_pos[0], 30.0f);
    put(kFlyer, GameObject::world_pos[1], 40.0f);
    data_f(D::kBreakDepth, 7.0f);
    FakeFunction& leave = replace<object_leave_contact_lists>("leave lists");
    FakeFunction& effect = service(D::kEffectSlot, kEffect, "effect");
    caller.call(cargo_flyer_block_break, kFlyer);
    ASSERT_EQ(effect.call_count(), 1u);
    // The service gets the address of a request record. Word 0 is an integer index, and words 1 to
    // 9 are read as floats, so the two are copied out separately before the checks.
    const uint32_t r = effect.last_call().arg(0);
    const int32_t type = get(r, ColourParticleRequest::colour_index);
    std::vector<float> request;
    for (uint32_t i = 1; i < 10; i++) request.push_back(mem().read<float>(r + 4 * i));
    EXPECT_EQ(detach->call_count(), 1u);
    EXPECT_EQ(leave.call_count(), 1u);
    EXPECT_EQ(get(kFlyer, GameObject::frame_id), 6u);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
    EXPECT_EQ(get(kFlyer, GameObject::motion_routine), game::address_of<object_motion_default>());
    // The block starts upward at 2 a frame, since y grows downward. Its init has already set a
    // downward target velocity of 4 for the fall that follows.
    EXPECT_EQ(get(kFlyer, GameObject::velocity[1]), -2.0f);
    EXPECT_EQ(get(kFlyer, GameObject::state_routine), 0x80406002u);
    EXPECT_EQ(type, 0);
    // In order: the block's world x and y, the depth with the table's 7, a scale of 4 by 4, and
    // four zeros.
    EXPECT_EQ(request, (std::vector<float>{30.0f, 40.0f, 7.0f, 4.0f, 4.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

// The contact routine is set in both cases, but the wish for list 1 and the membership depend on
// the parent's kind. Under the homing flyer the block leaves the lists and the wish is 0; under
// another kind it joins and the wish is 1.
TEST_P(FlyerTest, CargoBlockJoinsTheListsUnlessTheHomingFlyerCarriesIt) {
    FakeFunction& join = replace<object_join_contact_lists>("join lists");
    FakeFunction& leave = replace<object_leave_contact_lists>("leave lists");
    make<GameObject>(kParent);
    for (uint16_t kind : {D::kHoming, uint16_t{0x40AF}}) {
        put(kParent, GameObject::kind_code, kind);
        put(kFlyer, GameObject::parent, kParent);
        caller.call(cargo_flyer_block_set_contact, kFlyer);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<cargo_flyer_block_contact>());
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), kind == D::kHoming ? 0 : 1);
    }
    EXPECT_EQ(leave.call_count(), 1u);
    EXPECT_EQ(join.call_count(), 1u);
}

// The hook needs a free instance number and then a created object. If either fails it returns 0
// without touching the hook block; on success it copies the record and the caller's value there
// and lists the new object.
TEST_P(FlyerTest, SpawnHookMakesTheHomingFlyerAndKeepsItsRecord) {
    const uint32_t hook = base() + D::kHookBlock;
    put(GameGlobals::kAddress, GameGlobals::flyer_hook_block, hook);
    // Marker words, so that an early write to the hook block on a failing path is noticed.
    for (uint32_t i = 0; i < 5; i++) mem().write<uint32_t>(hook + 4 * i, 0xAAAA0000 + i);
    for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(kRecord + 4 * i, 0x11110000 + i);
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& list = replace<object_pending_add>("list");

    instance.returns(game::ObjId::kNoInstance);
    EXPECT_EQ(call_u32(cargo_flyer_spawn_homing, kRecord, 0x77u), 0u);
    create.returns(0);
    instance.returns(0x25);
    EXPECT_EQ(call_u32(cargo_flyer_spawn_homing, kRecord, 0x77u), 0u);
    EXPECT_EQ(mem().read<uint32_t>(hook), 0xAAAA0000u) << "hook block unchanged";

    create.returns(kOther);
    EXPECT_EQ(call_u32(cargo_flyer_spawn_homing, kRecord, 0x77u), kOther);
    // The instance number 0x25 ends up in the low byte of the id given to create.
    EXPECT_EQ(create.last_call().arg(0), 0x45CB2025u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(create.last_call().arg(1 + i), 0x11110000u + i);
        EXPECT_EQ(get(hook, FlyerHook::record[i]), 0x11110000u + i);
    }
    EXPECT_EQ(get(hook, FlyerHook::caller), 0x77u);
    // One listing after three calls: neither failed attempt put anything on the pending list.
    ASSERT_EQ(list.call_count(), 1u);
    EXPECT_EQ(list.last_call().arg(0), kOther);
}

// The init takes its work memory, makes two parts from the kinds in the overlay's table and begins
// in sub-state 1. The patrol bounds are laid around the place where the flyer was set.
TEST_P(FlyerTest, CrossingInitMakesTheTwoPartsAndStartsThePatrol) {
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& child = replace<cargo_flyer_make_child>("child");
    uint32_t made = 0;
    // The fake has to give a different part on each call, so it writes the return register itself.
    // The cast through int32_t sign-extends the address, as a MIPS register holds a 32-bit value.
    child.does([&](uint8_t*, zadove_context* ctx) {
        ctx->r2 = static_cast<gpr>(static_cast<int32_t>(made++ == 0 ? kPart0 : kPart1));
    });
    mem().write<uint16_t>(base() + D::kCrossParts, 0x4111);
    mem().write<uint16_t>(base() + D::kCrossParts + 2, 0x4112);
    data_f(D::kPartDepths, 1.5f);
    data_f(D::kCrossStepX, 0.25f);
    data_f(D::kCrossStepY, 0.125f);
    put(kFlyer, GameObject::local_pos[0], 500.0f);
    put(kFlyer, GameObject::local_scale[0], 1.5f);
    put(kFlyer, GameObject::local_scale[1], 0.5f);
    caller.call(cargo_flyer_crosser_init, kFlyer);
    // 960 to either side of the starting x: 500 - 960 = -460 and 500 + 960 = 1460.
    EXPECT_EQ(get(kWork, W::bounds[0]), -460.0f);
    EXPECT_EQ(get(kWork, W::bounds[1]), 1460.0f);
    EXPECT_EQ(get(kWork, W::countdown), 300);
    EXPECT_EQ(get(kWork, W::parts[0]), kPart0);
    EXPECT_EQ(get(kWork, W::parts[1]), kPart1);
    ASSERT_EQ(child.call_count(), 2u);
    EXPECT_EQ(child.calls()[1].arg(1), 0x4112u);
    // The depth travels as a float in an argument that is recorded as an integer, so the bit
    // patterns are compared.
    EXPECT_EQ(child.calls()[0].arg(2), std::bit_cast<uint32_t>(1.5f));
    EXPECT_EQ(get(kFlyer, GameObject::width), 96);
    EXPECT_EQ(get(kFlyer, GameObject::height), 24);
    EXPECT_EQ(get(kFlyer, GameObject::target_velocity[0]), -2.0f);
    EXPECT_EQ(get(kFlyer, GameObject::target_velocity[1]), -1.5f);
    EXPECT_EQ(get(kFlyer, GameObject::velocity_step[0]), 0.25f);
    EXPECT_EQ(get(kFlyer, GameObject::hidden), 1u);
    EXPECT_EQ(get(kFlyer, GameObject::removal_routine), game::address_of<cargo_flyer_flyer_remove>());
    expect_sub(1);
}

// The place the flyer was set at becomes its home, and the flyer itself is moved outside the view
// to fly there. Home has to be saved before the position is overwritten.
TEST_P(FlyerTest, HomingFlyerStartsPastTheLowerRightOfTheView) {
    put(kFlyer, GameObject::local_pos[0], 100.0f);
    put(kFlyer, GameObject::local_pos[1], 50.0f);
    // The fraction is cut off before use. With 10.5 kept, h would be 123.25 instead of 123, and
    // both coordinates would miss.
    put(kFlyer, GameObject::local_pos[2], 10.5f);
    put(kView, game::ViewRecord::tan_half_fov, 0.5f);
    put(kView, game::ViewRecord::eye[2], 4.0f);
    put(kCamera, CameraRecord::centre[0], 1000.0f);
    put(kCamera, CameraRecord::centre[1], 300.0f);
    data_f(D::kHomingViewFactor, 1.25f);
    caller.call(cargo_flyer_homing_work_init, kFlyer, kWork);
    // h = (120 / 0.5 + (10 - 4)) * 0.5 = 123.
    EXPECT_EQ(get(kFlyer, GameObject::local_pos[0]), 123.0f * 1.25f + 1000.0f + 64.0f);
    EXPECT_EQ(get(kFlyer, GameObject::local_pos[1]), 300.0f - 123.0f - 48.0f);
    EXPECT_EQ(get(kWork, W::bounds[0]), 100.0f);
    EXPECT_EQ(get(kWork, W::bounds[1]), 50.0f);
    // The box around home reaches 16 to each side: 100 - 16 = 84 in x and 50 + 16 = 66 in y. Going
    // home ends inside this box.
    EXPECT_EQ(get(kWork, W::band_x[0]), 84.0f);
    EXPECT_EQ(get(kWork, W::band_y[1]), 66.0f);
    EXPECT_EQ(get(kWork, W::drops), 10);
    // SetUp had put part 0 here, so a work block that was not cleared would still show it.
    EXPECT_EQ(get(kWork, W::parts[0]), 0u) << "the work is cleared";
}

// Bounds come first: past one of them the flyer goes to sub-state 7 and the countdown is left
// alone. Otherwise the countdown runs, and when it ends the kind chooses the next state.
TEST_P(FlyerTest, PatrolFliesOffPastABoundBeforeItsCountdownActs) {
    replace<view_inside_horizontally>("inside").returns(1);
    replace<view_left_edge_past>("left past");
    replace<view_right_edge_past>("right past");
    put(kFlyer, GameObject::width, int16_t{40});
    struct Case {
        const char* what;
        uint16_t kind;
        float x;
        int16_t countdown;
        uint32_t sub;
        float target_x;
    };
    // A countdown of 1 ends in the call itself, one of 50 does not. At its end kCrossA starts a
    // drop run in 6, kCrossB waits in 3 and kCrossC takes a payload in 2. The first case has both
    // events at once to prove the order.
    const Case cases[] = {
        {"past the left bound as the countdown ends", D::kCrossA, -10.0f, 1, 7, -8.0f},
        {"past the right bound", D::kCrossB, 1010.0f, 50, 7, 8.0f},
        {"counting", D::kCrossA, 500.0f, 50, 1, 0.0f},
        {"drop run", D::kCrossA, 500.0f, 1, 6, 0.0f},
        {"drop wait", D::kCrossB, 500.0f, 1, 3, 0.0f},
        {"take", D::kCrossC, 500.0f, 1, 2, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(kFlyer, GameObject::kind_code, c.kind);
        put(kFlyer, GameObject::local_pos[0], c.x);
        put(kFlyer, GameObject::world_pos[0], c.x);
        // The patrol changes state, motion and work, so all of them are written again for each
        // case.
        put(kFlyer, GameObject::mode, 1);
        put(kFlyer, GameObject::sub_state, 1);
        put(kFlyer, GameObject::state_routine, 0x80405001);
        // A marker that is not 0, so the cleared motion routine in the working states can be seen.
        put(kFlyer, GameObject::motion_routine, 0x80401234);
        put(kFlyer, GameObject::target_velocity[0], 0.0f);
        put(kWork, W::edge, int16_t{0});
        put(kWork, W::bounds[0], 0.0f);
        put(kWork, W::bounds[1], 1000.0f);
        put(kWork, W::countdown, c.countdown);
        caller.call(cargo_flyer_state_patrol, kFlyer);
        expect_sub(c.sub);
        if (c.sub == 7) {
            EXPECT_EQ(get(kFlyer, GameObject::target_velocity[0]), c.target_x);
            EXPECT_EQ(get(kFlyer, GameObject::target_velocity[1]), -8.0f);
            // In the first case the value stays at 1; had the countdown run, it would be 0.
            EXPECT_EQ(get(kWork, W::countdown), c.countdown) << "the countdown is not run";
        }
        if (c.sub == 6) {
            EXPECT_EQ(get(kWork, W::countdown), 100);
            EXPECT_EQ(get(kWork, W::drops), 8);
        }
        if (c.sub == 2) {
            EXPECT_EQ(get(kFlyer, GameObject::frame_id), 4u);
        }
        if (c.sub != 1 && c.sub != 7) {
            // The flyer stands still while it works. The states that lead back to the patrol have
            // to give it the default motion again, as the drop run does.
            EXPECT_EQ(get(kFlyer, GameObject::motion_routine), 0u);
        }
    }
}

// The x band is the view's centre plus and minus half the flyer's width: 300 - 20 and 300 + 20.
// The y band lies 112 to 80 above the player, so 200 gives 88 and 120.
TEST_P(FlyerTest, BandsFollowThePlayerOrTheTopOfTheView) {
    put(kFlyer, GameObject::width, int16_t{40});
    put(kCamera, CameraRecord::centre[0], 300.0f);
    put(kCamera, CameraRecord::top_left[1], 10.0f);
    put(kPlayer, GameObject::world_pos[1], 200.0f);
    caller.call(cargo_flyer_set_bands, kFlyer);
    EXPECT_EQ(get(kWork, W::band_y[0]), 88.0f);
    EXPECT_EQ(get(kWork, W::band_y[1]), 120.0f);
    EXPECT_EQ(get(kWork, W::band_x[0]), 280.0f);
    EXPECT_EQ(get(kWork, W::band_x[1]), 320.0f);
    // Without a player the top of the view takes the place of the player's y: 10 - 80 = -70.
    player->returns(0);
    caller.call(cargo_flyer_set_bands, kFlyer);
    EXPECT_EQ(get(kWork, W::band_y[1]), -70.0f);
}

// Each call moves the payload down and then sizes it. It grows until it is past the threshold,
// shrinks from there, and is let go once the scale has come down to 2.
TEST_P(FlyerTest, LoweringGrowsThePayloadThenShrinksItAndLetsGoAtItsDepth) {
    data_f(D::kLower, 2.0f);       // descent
    data_f(D::kLower + 4, 1.0f);   // margin
    data_f(D::kLower + 8, 0.25f);  // shrink
    data_f(D::kLower + 12, 0.5f);  // growth
    make<GameObject>(kPayload);
    put(kWork, W::payload, kPayload);
    put(kPayload, GameObject::local_scale[0], 1.0f);
    put(kPayload, GameObject::local_scale[1], 1.0f);
    // Threshold 8: grows while y - 1 <= 8.
    caller.call(cargo_flyer_state_lower_payload, kFlyer);
    // The scale is 1, so one step is 2 and the payload is at 2. 2 - 1 is not past 8, so the scale
    // grows from 1 to 1.5.
    EXPECT_EQ(get(kPayload, GameObject::local_pos[1]), 2.0f);
    EXPECT_EQ(get(kPayload, GameObject::local_scale[0]), 1.5f);
    // Next step: 8 + 2 = 10, and 10 - 1 = 9 is past 8. The scale drops by 0.25 from 3 to 2.75,
    // which is still above 2, so the flyer keeps hold of it.
    put(kPayload, GameObject::local_pos[1], 8.0f);
    put(kPayload, GameObject::local_scale[0], 3.0f);
    put(kPayload, GameObject::local_scale[1], 3.0f);
    caller.call(cargo_flyer_state_lower_payload, kFlyer);
    EXPECT_EQ(get(kPayload, GameObject::local_scale[0]), 2.75f) << "shrinks below the depth";
    EXPECT_EQ(get(kWork, W::payload), kPayload);
    // 1.2 - 0.25 = 0.95 is below 2. Both scales are then set to exactly 2 and the payload is
    // detached, whatever the second scale had reached.
    put(kPayload, GameObject::local_scale[0], 1.2f);
    caller.call(cargo_flyer_state_lower_payload, kFlyer);
    EXPECT_EQ(get(kPayload, GameObject::local_scale[0]), 2.0f);
    EXPECT_EQ(get(kPayload, GameObject::local_scale[1]), 2.0f);
    // The work must forget the payload when it is let go, since the flyer no longer owns it. The
    // next part of the test starts from this 0.
    EXPECT_EQ(get(kWork, W::payload), 0u);
    ASSERT_EQ(detach->call_count(), 1u);
    EXPECT_EQ(detach->last_call().arg(0), kPayload);
    EXPECT_EQ(sound->last_call().arg(0), D::kLetGoSound);
    EXPECT_EQ(get(kWork, W::countdown), 100);
    expect_sub(5);

    // A payload the service never made: nothing lowered, the flyer waits.
    put(kFlyer, GameObject::sub_state, 4);
    put(kWork, W::countdown, int16_t{0});
    caller.call(cargo_flyer_state_lower_payload, kFlyer);
    EXPECT_EQ(detach->call_count(), 1u);
    EXPECT_EQ(get(kWork, W::countdown), 100);
    expect_sub(5);
}

// The service gets two addresses, one of a position and one of a scale. The payload it returns is
// kept in the work and attached to the flyer, which then lowers it in sub-state 4.
TEST_P(FlyerTest, TakingAPayloadAttachesWhatTheServiceMade) {
    data_f(D::kPayloadDepth, 3.0f);
    data_f(D::kPayloadScale, 0.5f);
    put(kFlyer, GameObject::local_scale[1], 4.0f);
    FakeFunction& make_payload = service(D::kPayloadSlot, kPayloadService, "payload");
    make_payload.returns(kPayload);
    caller.call(cargo_flyer_state_take_payload, kFlyer);
    std::vector<float> got;
    for (uint32_t i = 0; i < 3; i++) got.push_back(mem().read<float>(make_payload.last_call().arg(0) + 4 * i));
    for (uint32_t i = 0; i < 2; i++) got.push_back(mem().read<float>(make_payload.last_call().arg(1) + 4 * i));
    // Position 0, 0 with the table's depth 3, then the table's 0.5 times the flyer's scale: 0.5 *
    // 1 = 0.5 and 0.5 * 4 = 2.
    EXPECT_EQ(got, (std::vector<float>{0.0f, 0.0f, 3.0f, 0.5f, 2.0f}));
    EXPECT_EQ(get(kWork, W::payload), kPayload);
    ASSERT_EQ(attach->call_count(), 1u);
    EXPECT_EQ(attach->last_call().arg(1), kPayload);
    expect_sub(4);

    // The 0 is stored over the old payload. The lowering state relies on it to tell that there is
    // nothing to move.
    make_payload.returns(0);
    caller.call(cargo_flyer_state_take_payload, kFlyer);
    EXPECT_EQ(get(kWork, W::payload), 0u);
    EXPECT_EQ(attach->call_count(), 1u) << "nothing attached";
}

// Two counters limit the run: the drops run out first here, and the flyer then stays until the
// countdown ends. Each drop has its sound.
TEST_P(FlyerTest, DropRunMakesAtMostItsDropsThenWaitsOutTheRun) {
    FakeFunction& drop = service(D::kDropSlot, kDropService, "drop");
    put(kWork, W::countdown, int16_t{100});
    put(kWork, W::drops, int16_t{3});
    put(kFlyer, GameObject::sub_state, 6);
    int frames = 0;
    // The limit of 200 ends the loop if the state is never left.
    while (get(kFlyer, GameObject::sub_state) == 6 && frames < 200) {
        caller.call(cargo_flyer_state_drop_run, kFlyer);
        frames++;
    }
    // The countdown takes 100 calls to reach 0, and the call that finds it at 0 leaves the state.
    EXPECT_EQ(frames, 101);
    EXPECT_EQ(drop.call_count(), 3u);
    EXPECT_EQ(get(kWork, W::drops), 0);
    EXPECT_EQ(sound->call_count(), 3u);
    EXPECT_EQ(sound->last_call().arg(0), D::kDropSound);
    expect_sub(1);
    EXPECT_EQ(get(kFlyer, GameObject::motion_routine), game::address_of<object_motion_default>());
    // The real random routine runs here, so the test checks the range: even values from 60 to 186,
    // that is 60 plus twice a number from 0 to 63.
    const int16_t rearmed = get(kWork, W::countdown);
    EXPECT_GE(rearmed, 60);
    EXPECT_LE(rearmed, 186);
    EXPECT_EQ(rearmed % 2, 0);
}

// The flyer is left alone while it is on the screen. Once off it, its own offscreen routine is
// called with the flyer, and a routine address of 0 is passed over, since calling it would jump to
// address 0.
TEST_P(FlyerTest, FlyingOffCallsTheOffscreenRoutineOnlyWhenThereIsOne) {
    FakeFunction& on_screen = replace<object_on_screen_by_size>("on screen");
    FakeFunction& gone = fake(kOffscreen, "offscreen");
    on_screen.returns(1);
    put(kFlyer, GameObject::offscreen_routine, kOffscreen);
    caller.call(cargo_flyer_state_fly_away, kFlyer);
    EXPECT_EQ(gone.call_count(), 0u);
    on_screen.returns(0);
    caller.call(cargo_flyer_state_fly_away, kFlyer);
    ASSERT_EQ(gone.call_count(), 1u);
    EXPECT_EQ(gone.last_call().arg(0), kFlyer);
    put(kFlyer, GameObject::offscreen_routine, 0u);
    caller.call(cargo_flyer_state_fly_away, kFlyer);
    EXPECT_EQ(gone.call_count(), 1u);
}

// Far from home the velocity has length 4. Nearer than 4 it is four times the difference, which
// also avoids a division by a distance of 0 at home itself.
TEST_P(FlyerTest, GoingHomeMovesFourAFrameOrFourTimesTheRestAndSettlesInTheBox) {
    struct Case {
        float x, y, vx, vy;
        bool settles;
    };
    // Home (100, 50), box 84..116 x 34..66.
    const Case cases[] = {{100.0f, 80.0f, 0.0f, -4.0f, false},  // d = 30
                          {97.0f, 46.0f, 2.4f, 3.2f, true},     // d = 5: 4 along the way
                          {99.0f, 50.0f, 4.0f, 0.0f, true},     // d = 1 < 4: 4 times the difference
                          {100.0f, 50.0f, 0.0f, 0.0f, true},    // at home
                          {84.0f, 50.0f, 4.0f, 0.0f, false}};   // on the box's edge
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        put(kWork, W::bounds[0], 100.0f);
        put(kWork, W::bounds[1], 50.0f);
        put(kWork, W::band_x[0], 84.0f);
        put(kWork, W::band_x[1], 116.0f);
        put(kWork, W::band_y[0], 34.0f);
        put(kWork, W::band_y[1], 66.0f);
        put(kFlyer, GameObject::local_pos[0], c.x);
        put(kFlyer, GameObject::local_pos[1], c.y);
        // Sub-state 8 is put back each time because a settling case has moved on to 9.
        put(kFlyer, GameObject::sub_state, 8);
        caller.call(cargo_flyer_state_go_home, kFlyer);
        EXPECT_FLOAT_EQ(get(kFlyer, GameObject::velocity[0]), c.vx);
        EXPECT_FLOAT_EQ(get(kFlyer, GameObject::velocity[1]), c.vy);
        EXPECT_EQ(get(kFlyer, GameObject::sub_state), c.settles ? 9u : 8u);
    }
}

// The first call steps the velocity from 0.75 to 0.25, which is not yet the target. The second
// stops at exactly 0 instead of overshooting to -0.25, and only then does the state change.
TEST_P(FlyerTest, SettlingWaitsForExactStops) {
    put(kFlyer, GameObject::sub_state, 9);
    put(kFlyer, GameObject::velocity[0], 0.75f);
    put(kFlyer, GameObject::velocity_step[0], 0.5f);
    put(kFlyer, GameObject::target_velocity[0], 0.0f);
    caller.call(cargo_flyer_state_settle, kFlyer);
    EXPECT_EQ(get(kFlyer, GameObject::sub_state), 9u);
    caller.call(cargo_flyer_state_settle, kFlyer);
    expect_sub(10);
    EXPECT_EQ(get(kFlyer, GameObject::motion_routine), game::address_of<object_motion_default>());
}

// The bob is an offset from the flyer's centre line. Once it passes the centre, the target
// velocity is turned to pull back, so the motion swings without an end position.
TEST_P(FlyerTest, BobSwingsAboutItsCentreAndHeightKeepingCorrectsThreeAFrame) {
    put(kFlyer, GameObject::velocity[1], 1.0f);
    put(kFlyer, GameObject::target_velocity[1], 2.0f);
    put(kFlyer, GameObject::velocity_step[1], 0.5f);
    put(kWork, W::bob, 0.0f);
    caller.call(cargo_flyer_bob, kFlyer);
    // The offset grows by the velocity from before this call's step: 0 + 1 = 1.
    EXPECT_EQ(get(kWork, W::bob), 1.0f);
    EXPECT_EQ(get(kFlyer, GameObject::target_velocity[1]), -2.0f);
    // The target is turned before the velocity steps, so it goes from 1 toward -2 and reaches 0.5.
    // Stepping first would give 1.5.
    EXPECT_EQ(get(kFlyer, GameObject::velocity[1]), 0.5f);

    struct Case {
        float world_y, want_634, want_770;
    };
    // View middle 100: keeps within 30 of it, or 60 to 120 above it.
    const Case cases[] = {
        {140.0f, -3.0f, -3.0f}, {120.0f, 0.0f, -3.0f}, {60.0f, 3.0f, -3.0f}, {30.0f, 3.0f, 0.0f}, {-30.0f, 3.0f, 3.0f}};
    put(kCamera, CameraRecord::top_left[1], 0.0f);
    put(kCamera, CameraRecord::bottom_right[1], 200.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world_y);
        // The height is judged by the world position but corrected in the local one, so the local
        // y is reset before each routine to show the correction alone.
        put(kFlyer, GameObject::world_pos[1], c.world_y);
        put(kFlyer, GameObject::local_pos[1], 0.0f);
        caller.call(cargo_flyer_keep_mid_height, kFlyer);
        EXPECT_EQ(get(kFlyer, GameObject::local_pos[1]), c.want_634);
        put(kFlyer, GameObject::local_pos[1], 0.0f);
        caller.call(cargo_flyer_keep_above_middle, kFlyer);
        EXPECT_EQ(get(kFlyer, GameObject::local_pos[1]), c.want_770);
    }
}

// The interval counts the frames the payload is still held: with 2 the first call keeps it and the
// second lets go. It is then entered in the category lists on its own, and the flyer waits 30
// frames for its next load.
TEST_P(FlyerTest, LettingGoHoldsThePayloadItsFramesThenListsIt) {
    FakeFunction& lists = replace<object_category_lists_register>("lists");
    make<GameObject>(kPayload);
    put(kWork, W::payload, kPayload);
    put(kWork, W::interval, int16_t{2});
    caller.call(cargo_flyer_state_let_go, kFlyer);
    EXPECT_EQ(get(kWork, W::payload), kPayload);
    caller.call(cargo_flyer_state_let_go, kFlyer);
    EXPECT_EQ(get(kWork, W::payload), 0u);
    EXPECT_EQ(detach->call_count(), 1u);
    ASSERT_EQ(lists.call_count(), 1u);
    EXPECT_EQ(lists.last_call().arg(0), kPayload);
    EXPECT_EQ(get(kWork, W::countdown), 30);
    expect_sub(12);
}

// Each direction watches only the edge it flies toward. A flyer comes in from outside the opposite
// edge, so looking at both would end its crossing at the start: kBobRight at -200 has to go on.
TEST_P(FlyerTest, CrossingFlyerLeavesPastItsScreenEdge) {
    FakeFunction& leave = replace<cargo_flyer_bobber_come_round>("leave");
    struct Case {
        uint16_t kind;
        int32_t screen_x;
        bool leaves;
    };
    // The right limit itself is not past: 400 stays, 401 leaves.
    const Case cases[] = {{D::kBobRight, 401, true},
                          {D::kBobRight, 400, false},
                          {D::kBobLeft, -81, true},
                          {D::kBobLeft, 401, false},
                          {D::kBobRight, -200, false}};
    for (const Case& c : cases) {
        put(kFlyer, GameObject::kind_code, c.kind);
        put(kFlyer, GameObject::screen_x, c.screen_x);
        const size_t before = leave.call_count();
        caller.call(cargo_flyer_state_cross, kFlyer);
        EXPECT_EQ(leave.call_count(), before + (c.leaves ? 1 : 0)) << c.screen_x;
    }
}

TEST_P(FlyerTest, StateSetterTakesTheRowOfNineteenWords) {
    // Mode and sub-state are cut to their low bytes: 0x101 becomes 1 and 0x20E becomes 0x0E, which
    // is 14. With the bytes uncut the table lookup would run far outside the row.
    caller.call(cargo_flyer_set_state, kFlyer, 0x101, 0x20E, 1u);
    expect_sub(14);
}

// Unlike the crossing init, this one begins in sub-state 8, the flight home, with a positive
// vertical target velocity and the default motion already set.
TEST_P(FlyerTest, HomingInitStartsTheFlightHome) {
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& child = replace<cargo_flyer_make_child>("child");
    child.returns(kPart0);
    mem().write<uint16_t>(base() + D::kHomingParts, 0x4121);
    mem().write<uint16_t>(base() + D::kHomingParts + 2, 0x4122);
    data_f(D::kHomingStepX, 0.75f);
    data_f(D::kHomingStepY, 0.5f);
    put(kFlyer, GameObject::kind_code, D::kHoming);
    put(kView, game::ViewRecord::tan_half_fov, 1.0f);
    caller.call(cargo_flyer_homing_init, kFlyer);
    ASSERT_EQ(child.call_count(), 2u);
    EXPECT_EQ(child.calls()[0].arg(1), 0x4121u);
    EXPECT_EQ(child.calls()[1].arg(1), 0x4122u);
    EXPECT_EQ(get(kWork, W::drops), 10);
    EXPECT_EQ(get(kFlyer, GameObject::target_velocity[0]), -2.0f);
    EXPECT_EQ(get(kFlyer, GameObject::target_velocity[1]), 1.5f);
    EXPECT_EQ(get(kFlyer, GameObject::velocity_step[0]), 0.75f);
    EXPECT_EQ(get(kFlyer, GameObject::velocity_step[1]), 0.5f);
    EXPECT_EQ(get(kFlyer, GameObject::motion_routine), game::address_of<object_motion_default>());
    expect_sub(8);
}

// The flyer enters from the side opposite to its direction, at a height taken from the middle of
// the view plus the table's rise: 120 - 20 = 100.
TEST_P(FlyerTest, BobbingFlyerEntersOffItsSideAndCountsACrossing) {
    replace<object_work_alloc>("work").returns(kWork);
    replace<cargo_flyer_make_child>("child").returns(kPart1);
    data_f(D::kBobSpeedY, 2.0f);
    data_f(D::kBobTargetY, -1.0f);
    data_f(D::kBobStepFactor, 0.125f);
    data_f(D::kEnterRise, -20.0f);
    data_f(D::kEnterStepX, 0.25f);
    put(kCamera, CameraRecord::top_left[0], 100.0f);
    put(kCamera, CameraRecord::top_right[0], 420.0f);
    put(kCamera, CameraRecord::top_left[1], 0.0f);
    put(kCamera, CameraRecord::bottom_right[1], 240.0f);
    // Two inits follow. The first takes the count from 1 to 0, and the second finds 0 and leaves
    // it there.
    mem().write<int32_t>(base() + D::kCrossCount, 1);
    for (uint16_t kind : {D::kBobRight, D::kBobLeft}) {
        SCOPED_TRACE(kind);
        put(kFlyer, GameObject::kind_code, kind);
        caller.call(cargo_flyer_bobber_init, kFlyer);
        const float dir = kind == D::kBobRight ? 1.0f : -1.0f;
        // 260 is the middle between the view's edges 100 and 420. kBobRight starts at 29, left of
        // the view, and kBobLeft at 491, right of it.
        EXPECT_EQ(get(kFlyer, GameObject::local_pos[0]), 260.0f - dir * 231.0f);
        EXPECT_EQ(get(kFlyer, GameObject::local_pos[1]), 100.0f);
        EXPECT_EQ(get(kFlyer, GameObject::velocity[0]), dir * 1.5f);
        EXPECT_EQ(get(kFlyer, GameObject::target_velocity[0]), dir * 1.5f);
        EXPECT_EQ(get(kFlyer, GameObject::velocity_step[0]), 0.25f);
        EXPECT_EQ(get(kFlyer, GameObject::velocity[1]), 2.0f);
        EXPECT_EQ(get(kFlyer, GameObject::velocity_step[1]), 0.5f);
        EXPECT_EQ(get(kFlyer, GameObject::target_velocity[1]), -1.0f);
        EXPECT_EQ(get(kWork, W::drops), 5);
        // SetUp had part 0 here; the fake child routine answers kPart1, so this shows that the
        // init stored the new part.
        EXPECT_EQ(get(kWork, W::parts[0]), kPart1);
        expect_sub(11);
    }
    EXPECT_EQ(mem().read<int32_t>(base() + D::kCrossCount), 0) << "counted down, not below 0";
}

// After a crossing the same flyer is used again: it is put back outside its starting side, flies
// in as before and waits 60 frames in sub-state 12. At 470 it is 50 beyond the right edge of 420.
TEST_P(FlyerTest, BobbingFlyerComesRoundAgainAndWaitsForItsLoad) {
    put(kCamera, CameraRecord::top_left[0], 100.0f);
    put(kCamera, CameraRecord::top_right[0], 420.0f);
    put(kCamera, CameraRecord::bottom_right[1], 240.0f);
    data_f(D::kEnterRise, -20.0f);
    put(kFlyer, GameObject::kind_code, D::kBobLeft);
    caller.call(cargo_flyer_bobber_come_round, kFlyer);
    EXPECT_EQ(get(kFlyer, GameObject::local_pos[0]), 470.0f);
    EXPECT_EQ(get(kFlyer, GameObject::local_pos[1]), 100.0f);
    EXPECT_EQ(get(kFlyer, GameObject::velocity[0]), -1.5f);
    EXPECT_EQ(get(kWork, W::countdown), 60);
    expect_sub(12);
}

// When the countdown ends, the random number picks the load: 1 leads to sub-state 13, the carried
// object, and 0 to 16.
TEST_P(FlyerTest, WaitingBobberTakesItsNextLoadOneWayOrTheOther) {
    FakeFunction& random = replace<random_next>("random");
    for (uint32_t r : {0u, 1u}) {
        put(kFlyer, GameObject::sub_state, 12);
        put(kFlyer, GameObject::mode, 1);
        // The first call must change nothing, yet expect_sub(12) also compares the routine, so the
        // entry for sub-state 12 has to be in place before it.
        put(kFlyer, GameObject::state_routine, 0x8040500C);
        put(kWork, W::countdown, int16_t{2});
        random.returns(r);
        caller.call(cargo_flyer_state_next_load, kFlyer);
        expect_sub(12);
        caller.call(cargo_flyer_state_next_load, kFlyer);
        expect_sub(r != 0 ? 13 : 16);
    }
}

// The test follows one load through two states, then the same two states when the object cannot be
// made.
TEST_P(FlyerTest, CarriedObjectIsMadeBelowTheFlyerAndLowered) {
    FakeFunction& child = replace<cargo_flyer_make_child>("child");
    make<GameObject>(kPayload);
    child.returns(kPayload);
    // Written as the bits of 1.0f, because the depth is handed on as a raw word and compared that
    // way below.
    mem().write<uint32_t>(base() + D::kCarriedDepth, 0x3F800000);
    put(kFlyer, GameObject::local_scale[1], 2.0f);
    caller.call(cargo_flyer_state_make_carried, kFlyer);
    EXPECT_EQ(child.last_call().arg(1), uint32_t{D::kDropKind});
    EXPECT_EQ(child.last_call().arg(2), 0x3F800000u);
    EXPECT_EQ(get(kWork, W::payload), kPayload);
    EXPECT_EQ(get(kPayload, GameObject::local_pos[1]), 16.0f);
    expect_sub(14);

    // Threshold 32 at scale 2, margin 1, descent 4 x 2 a frame.
    data_f(D::kLowerThird, 4.0f);
    data_f(D::kLowerThird + 4, 1.0f);
    // The steps are 8 each: 16 to 24, then 32, then 40. Only 40 - 1 = 39 is past the threshold of
    // 32, so the third call ends the lowering.
    caller.call(cargo_flyer_state_lower_carried, kFlyer);
    EXPECT_EQ(get(kPayload, GameObject::local_pos[1]), 24.0f);
    caller.call(cargo_flyer_state_lower_carried, kFlyer);
    expect_sub(14);  // 32 - 1 is not past 32
    caller.call(cargo_flyer_state_lower_carried, kFlyer);
    EXPECT_EQ(get(kWork, W::interval), 10);
    expect_sub(15);

    // With no object the lowering goes straight to the 30-frame wait in sub-state 12, where a
    // normal letting go also ends.
    child.returns(0);
    caller.call(cargo_flyer_state_make_carried, kFlyer);
    EXPECT_EQ(get(kWork, W::payload), 0u);
    caller.call(cargo_flyer_state_lower_carried, kFlyer);
    EXPECT_EQ(get(kWork, W::countdown), 30);
    expect_sub(12);
}

// This lowering shares the sizing of the first one, but at the end it keeps the payload attached
// and silent, and holds it for 5 frames in sub-state 18.
TEST_P(FlyerTest, SecondLoweringHoldsThePayloadAttachedAtItsDepth) {
    data_f(D::kLowerSecond, 2.0f);
    data_f(D::kLowerSecond + 4, 1.0f);
    data_f(D::kLowerSecond + 8, 3.0f);
    data_f(D::kLowerSecond + 12, 0.5f);
    make<GameObject>(kPayload);
    put(kWork, W::payload, kPayload);
    // 20 + 2 = 22, and 22 - 1 is past 8, so the first call already shrinks: 1 - 3 = -2 is below 2
    // and becomes 2.
    put(kPayload, GameObject::local_pos[1], 20.0f);
    put(kPayload, GameObject::local_scale[0], 1.0f);
    caller.call(cargo_flyer_state_lower_second, kFlyer);
    EXPECT_EQ(get(kPayload, GameObject::local_scale[0]), 2.0f);
    EXPECT_EQ(get(kWork, W::interval), 5);
    EXPECT_EQ(get(kWork, W::payload), kPayload);
    EXPECT_EQ(detach->call_count(), 0u);
    EXPECT_EQ(sound->call_count(), 0u);
    expect_sub(18);

    // A payload the service never made: the flyer waits for its next load.
    put(kWork, W::payload, 0u);
    put(kFlyer, GameObject::sub_state, 17);
    caller.call(cargo_flyer_state_lower_second, kFlyer);
    EXPECT_EQ(get(kWork, W::countdown), 30);
    expect_sub(12);
}

// The pause ends in the patrol with a new random countdown, then calls a routine chosen by the
// pose set from a table of words. Pose set 2 takes the word at offset 8, and a word of 0 is passed
// over.
TEST_P(FlyerTest, PauseRearmsThePatrolAndRunsThePoseSetsRoutine) {
    FakeFunction& routine = fake(kPoseRoutine, "pose set routine");
    put(kWork, W::pose_set, int16_t{2});
    mem().write<uint32_t>(base() + D::kDispatch + 8, kPoseRoutine);
    caller.call(cargo_flyer_state_pause, kFlyer);
    ASSERT_EQ(routine.call_count(), 1u);
    EXPECT_EQ(routine.last_call().arg(0), kFlyer);
    EXPECT_EQ(sound->last_call().arg(0), D::kLetGoSound);
    EXPECT_GE(get(kWork, W::countdown), 60);
    expect_sub(1);
    // An empty entry is passed over.
    put(kWork, W::pose_set, int16_t{1});
    mem().write<uint32_t>(base() + D::kDispatch + 4, 0u);
    caller.call(cargo_flyer_state_pause, kFlyer);
    EXPECT_EQ(routine.call_count(), 1u);
}

// At home the flyer asks for the player to be let go, throws one object along its own rotation and
// flies off. The first two steps may each fail without holding up the last.
TEST_P(FlyerTest, HomingFlyerAtHomeLetsThePlayerGoThrowsAndFliesOff) {
    FakeFunction& let_go = replace<shared_state_request_mode_6_closing>("let go");
    FakeFunction& instance = replace<kind_free_instance_number>("instance");
    FakeFunction& create = replace<object_create>("create");
    FakeFunction& list = replace<object_pending_add>("list");
    // The throw's velocity is worked out from the angle with the game's own sine table and degree
    // factors, so both have to be in memory.
    zadove::test::place_sine_table(mem());
    zadove::test::place_degree_factors(mem());
    instance.returns(0x31);
    create.returns(kOther);
    put(kFlyer, GameObject::world_pos[0], 12.0f);
    put(kFlyer, GameObject::local_rot[2], 90.0f);
    caller.call(cargo_flyer_state_at_home, kFlyer);
    ASSERT_EQ(let_go.call_count(), 1u);
    EXPECT_EQ(let_go.last_call().arg(0), kPlayer);
    EXPECT_EQ(create.last_call().arg(0), 0x40340031u);
    EXPECT_EQ(create.last_call().arg(1), std::bit_cast<uint32_t>(12.0f));
    // A rotation of 90 degrees gives a velocity of 6 along x and 0 along y. The tolerance allows
    // for the rounding of the table.
    EXPECT_NEAR(get(kOther, GameObject::velocity[0]), 6.0f, 1e-3);
    EXPECT_NEAR(get(kOther, GameObject::velocity[1]), 0.0f, 1e-3);
    EXPECT_EQ(list.call_count(), 1u);
    EXPECT_EQ(get(kFlyer, GameObject::target_velocity[0]), 8.0f);
    expect_sub(7);

    // No player, no instance: it still flies off.
    player->returns(0);
    instance.returns(game::ObjId::kNoInstance);
    put(kFlyer, GameObject::sub_state, 10);
    caller.call(cargo_flyer_state_at_home, kFlyer);
    // Both counts are unchanged from the first half, so nothing was asked for a missing player and
    // no object was created without an instance number.
    EXPECT_EQ(let_go.call_count(), 1u);
    EXPECT_EQ(create.call_count(), 1u);
    expect_sub(7);
}

// Outside a band the target velocity is set toward it, 2 in x and 1.5 in y. Inside, the old target
// stays, which is why the last case keeps 0.5.
TEST_P(FlyerTest, SteeringTurnsTowardTheBands) {
    struct Case {
        float x, y, want_x, want_y;
    };
    // Bands x 10..20, y 100..132; targets start at 0.5.
    const Case cases[] = {{5.0f, 90.0f, 2.0f, 1.5f}, {25.0f, 140.0f, -2.0f, -1.5f}, {15.0f, 110.0f, 0.5f, 0.5f}};
    put(kWork, W::band_x[0], 10.0f);
    put(kWork, W::band_x[1], 20.0f);
    put(kWork, W::band_y[0], 100.0f);
    put(kWork, W::band_y[1], 132.0f);
    for (const Case& c : cases) {
        put(kFlyer, GameObject::world_pos[0], c.x);
        put(kFlyer, GameObject::world_pos[1], c.y);
        put(kFlyer, GameObject::target_velocity[0], 0.5f);
        put(kFlyer, GameObject::target_velocity[1], 0.5f);
        caller.call(cargo_flyer_steer_into_bands, kFlyer, kWork);
        EXPECT_EQ(get(kFlyer, GameObject::target_velocity[0]), c.want_x) << c.x;
        EXPECT_EQ(get(kFlyer, GameObject::target_velocity[1]), c.want_y) << c.y;
    }
}

// The edge value remembers progress: 0 until the flyer has been in the view, 1 after that, 2 past
// the lower bound and 3 past the upper one.
TEST_P(FlyerTest, EdgeWatchNotesTheViewAndTheBoundPassed) {
    FakeFunction& inside = replace<view_inside_horizontally>("inside");
    FakeFunction& left_past = replace<view_left_edge_past>("left past");
    FakeFunction& right_past = replace<view_right_edge_past>("right past");
    struct Case {
        int16_t edge;
        float x;
        bool inside, left, right;
        int16_t want;
        float want_x;
    };
    // With 2 or 3 the flyer is also nudged outward by 0.5 a call when the opposite edge of the
    // view is past: -5 becomes -5.5 and 105 becomes 105.5. The last case shows that 2 is kept even
    // back inside the bounds.
    const Case cases[] = {
        {0, 50.0f, false, false, false, 0, 50.0f}, {0, 50.0f, true, false, false, 1, 50.0f},
        {1, -5.0f, false, false, false, 2, -5.0f}, {1, 105.0f, false, false, false, 3, 105.0f},
        {2, -5.0f, false, false, true, 2, -5.5f},  {3, 105.0f, false, true, false, 3, 105.5f},
        {2, 50.0f, false, true, false, 2, 50.0f},
    };
    put(kWork, W::bounds[0], 0.0f);
    put(kWork, W::bounds[1], 100.0f);
    for (const Case& c : cases) {
        put(kWork, W::edge, c.edge);
        put(kFlyer, GameObject::local_pos[0], c.x);
        inside.returns(c.inside ? 1 : 0);
        left_past.returns(c.left ? 1 : 0);
        right_past.returns(c.right ? 1 : 0);
        caller.call(cargo_flyer_edge_check, kFlyer, kWork);
        EXPECT_EQ(get(kWork, W::edge), c.want) << c.edge << " " << c.x;
        EXPECT_EQ(get(kFlyer, GameObject::local_pos[0]), c.want_x) << c.edge << " " << c.x;
    }
}

// The block gets its falling speed at once, target 4 with steps of 0.5, but no motion routine. It
// stays put until the break installs one.
TEST_P(FlyerTest, CargoInitFallsNowhereUntilItBreaks) {
    replace<object_join_contact_lists>("join lists");
    caller.call(cargo_flyer_block_init, kFlyer);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + D::kCargoGfx);
    EXPECT_EQ(get(kFlyer, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kFlyer, GameObject::state_routine), 0x80406001u);
    EXPECT_EQ(get(kFlyer, GameObject::target_velocity[1]), 4.0f);
    EXPECT_EQ(get(kFlyer, GameObject::velocity_step[1]), 0.5f);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<cargo_flyer_block_contact>());
}

// The ride platform.
class RideTest : public FlyerTest {
protected:
    // The platform takes over the flyer's record, so the probes, graphics record and work pointer
    // from the base SetUp already belong to it.
    static constexpr uint32_t kRide = kFlyer;
    void SetUp() override {
        // Has to come first: it loads the overlay and wires the records that the lines below
        // change.
        FlyerTest::SetUp();
        put(kRide, GameObject::kind_code, D::kRide);
        // The same memory as the flyer's work, now laid out as the ride's. The flyer's part
        // pointers are meaningless here.
        make<RideWork>(kWork);
        // Tests call the ride state without its init, so they need the full time set here.
        put(kRide, GameObject::kind_timer, RideWork::kBurstFrames);
        put(kGfx, ObjGfx::prim_colour[3], uint8_t{255});
        // Gives the animation chain one entry whose frame list starts with frame 0, so the ride
        // state has something valid to read.
        put(GameObject::step_block.at(kRide), game::ObjStepBlock::chain, 0x80305200u);
        put(0x80305200u, game::ObjStateEntry::frame_ids, 0x80305300u);
        mem().write<uint16_t>(0x80305300u, 0);
        replace<carrier_riders_place_on_surface>("rider heights");
        replace<carrier_riders_detach>("riders off");
        above = &replace<view_wholly_above>("above");
        below = &replace<view_wholly_below>("below");
        effect = &service(D::kEffectSlot, kEffect, "effect");
    }
    // Being aboard means being a child of the platform: the count and the first child have to be
    // set together.
    void board() {
        put(kRide, GameObject::child_count, int16_t{1});
        put(kRide, GameObject::children[0], kPlayer);
    }
    // A burst ends in the release of the platform. The count never goes back, so after a first
    // burst a test has to compare the count itself.
    bool burst() const { return release->call_count() > 0; }
    FakeFunction *above = nullptr, *below = nullptr, *effect = nullptr;
};

// The loop records the frames in which a beep was requested. The burst makes a sound as well, so
// the sound's number is compared before a frame is noted.
TEST_P(RideTest, BurstsAfterTwelveHundredFramesBeepingFasterAtTheEnd) {
    std::vector<int> beeps;
    size_t sounds = 0;
    int frame = 0;
    while (!burst() && frame < 1300) {
        caller.call(cargo_flyer_ride_state_ride, kRide);
        if (sound->call_count() > sounds) {
            sounds = sound->call_count();
            if (sound->last_call().arg(0) == D::kBeepSound) beeps.push_back(frame);
        }
        frame++;
    }
    // 1200 calls bring the timer to 0 and the next one finds it there.
    EXPECT_EQ(frame, 1201) << "bursts in the frame that finds the timer at 0";
    ASSERT_FALSE(beeps.empty());
    // Frame numbers start at 0, so after the call numbered 1020 the timer has run 1021 times and
    // stands at 179.
    EXPECT_EQ(beeps.front(), 1200 - 180) << "the first beep with 179 frames left";
    EXPECT_EQ(beeps[1] - beeps[0], 12) << "a flash frame, then 11 frames to the beep";
    EXPECT_EQ(beeps[beeps.size() - 1] - beeps[beeps.size() - 2], 2) << "every other frame at the end";
    EXPECT_EQ(sound->last_call().arg(0), D::kBurstSound);
    EXPECT_EQ(effect->call_count(), 1u);
}

// With a parent the timer does not run and a time already at 0 does not burst the platform, so
// something carried does not go off before it is let go.
TEST_P(RideTest, ParentedPlatformNeverBurstsOnTime) {
    put(kRide, GameObject::parent, kParent);
    put(kRide, GameObject::kind_timer, 0);
    caller.call(cargo_flyer_ride_state_ride, kRide);
    EXPECT_FALSE(burst());
    EXPECT_EQ(get(kRide, GameObject::kind_timer), 0);
}

// The platform remembers the rider's place when boarded. Later sideways movement of the rider is
// handed to the platform, and the rider is put back.
TEST_P(RideTest, RiderSteersWithTheStickAndCarriesThePlatformSideways) {
    struct Case {
        int8_t stick;
        float target;
    };
    // The target is the stick divided by 40 with its sign turned, held between -1 and 1: 20 gives
    // -0.5, and -100 would give 2.5 but gives 1.
    const Case cases[] = {{-40, 1.0f}, {-100, 1.0f}, {0, 0.0f}, {20, -0.5f}, {127, -1.0f}};
    board();
    put(kPlayer, GameObject::local_pos[0], 5.0f);
    put(kPlayer, GameObject::local_pos[1], -10.0f);
    put(kPlayer, GameObject::pose, 1);
    // This call is the boarding itself: it stores the rider's place, takes over the facing and
    // plays the boarding sound.
    caller.call(cargo_flyer_ride_state_ride, kRide);
    EXPECT_EQ(get(kWork, RideWork::held), 1u);
    EXPECT_EQ(get(kWork, RideWork::rider_pos[1]), -10.0f);
    EXPECT_EQ(get(kRide, GameObject::pose), 1);
    EXPECT_EQ(sound->last_call().arg(0), D::kBoardSound);
    for (const Case& c : cases) {
        put(kPad, game::PadState::stick_y, c.stick);
        // The rider walked from 5 to 7. The difference of 2 moves the platform from 100 to 102,
        // and the rider returns to the remembered 5.
        put(kPlayer, GameObject::local_pos[0], 7.0f);
        put(kRide, GameObject::local_pos[0], 100.0f);
        caller.call(cargo_flyer_ride_state_ride, kRide);
        EXPECT_EQ(get(kRide, GameObject::target_velocity[1]), c.target) << int(c.stick);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 5.0f);
        EXPECT_EQ(get(kRide, GameObject::local_pos[0]), 102.0f);
    }
    EXPECT_EQ(sound->call_count(), 1u) << "the boarding sound once";
    EXPECT_FALSE(burst());
}

// Two separate reasons for a burst with a rider aboard: the platform is wholly outside the view
// above or below, or the rider's own probes report contact.
TEST_P(RideTest, BurstsPushedOutOfTheViewOrWithTheRiderOnSomethingElse) {
    board();
    below->returns(1);
    caller.call(cargo_flyer_ride_state_ride, kRide);
    EXPECT_TRUE(burst());
    // The view test is given the addresses of the position and size fields inside the record, not
    // copies.
    EXPECT_EQ(above->last_call().arg(0), GameObject::local_pos.at(kRide));
    EXPECT_EQ(above->last_call().arg(1), GameObject::width.at(kRide));

    below->returns(0);
    put(kPlayerProbes, ObjProbeSet::contact, 0x0F00u);
    caller.call(cargo_flyer_ride_state_ride, kRide);
    // The platform record is still there after the first burst, so the second one is seen as a
    // second release.
    EXPECT_EQ(release->call_count(), 2u);
}

// A rider who leaves is still followed for a moment. In the air he is just forgotten and the
// vertical movement stops; if he already has contact elsewhere, the platform bursts.
TEST_P(RideTest, ARiderWhoJumpedOffBurstsItWhenLandingElsewhere) {
    board();
    caller.call(cargo_flyer_ride_state_ride, kRide);
    // The player's probes still hold no contact at this point, which is what makes this a jump and
    // not a landing.
    put(kRide, GameObject::child_count, int16_t{0});
    put(kRide, GameObject::children[0], 0u);
    put(kRide, GameObject::velocity[1], 2.0f);
    // In the air: the ride stops and forgets its rider.
    caller.call(cargo_flyer_ride_state_ride, kRide);
    EXPECT_FALSE(burst());
    EXPECT_EQ(get(kRide, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(get(kWork, RideWork::held), 0u);
    // Boarded again, then off and standing elsewhere.
    board();
    caller.call(cargo_flyer_ride_state_ride, kRide);
    put(kRide, GameObject::child_count, int16_t{0});
    put(kPlayerProbes, ObjProbeSet::contact, 0x0F00u);
    caller.call(cargo_flyer_ride_state_ride, kRide);
    EXPECT_TRUE(burst());
}

// A child counts as rider by its kind. kOther is not the player's kind, so the platform neither
// starts a ride nor bursts.
TEST_P(RideTest, OtherChildrenThanThePlayerLeaveTheRideAsItIs) {
    put(kRide, GameObject::child_count, int16_t{1});
    put(kRide, GameObject::children[0], kOther);
    caller.call(cargo_flyer_ride_state_ride, kRide);
    EXPECT_FALSE(burst());
    EXPECT_EQ(get(kWork, RideWork::ridden), 0u);
}

// The effect uses the world position, moved forward by the table's depth: 10 - 3 = 7.
TEST_P(RideTest, BurstRequestsItsEffectAtTheWorldPlaceInFront) {
    put(kRide, GameObject::world_pos[0], 1.0f);
    put(kRide, GameObject::world_pos[1], 2.0f);
    put(kRide, GameObject::world_pos[2], 10.0f);
    put(kRide, GameObject::local_scale[0], 0.5f);
    put(kRide, GameObject::local_scale[1], 2.0f);
    data_f(D::kBurstDepth, 3.0f);
    caller.call(cargo_flyer_ride_burst, kRide);
    ASSERT_EQ(effect->call_count(), 1u);
    const uint32_t r = effect->last_call().arg(0);
    EXPECT_EQ(get(r, ColourParticleRequest::colour_index), 2);
    std::vector<float> request;
    for (uint32_t i = 1; i < 10; i++) request.push_back(mem().read<float>(r + 4 * i));
    // Scale is four times the platform's: 4 * 0.5 = 2 and 4 * 2 = 8. The last four values are
    // zeros.
    EXPECT_EQ(request, (std::vector<float>{1.0f, 2.0f, 7.0f, 2.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(sound->last_call().arg(0), D::kBurstSound);
    EXPECT_EQ(release->last_call().arg(0), kRide);
}

// The setter follows two tables for the sub-state. The motion descriptor's first word names an
// entry, and that entry becomes the animation chain and has its start routine called.
TEST_P(RideTest, StateSetterTakesTheMotionAndTheEntryOfTheSubState) {
    const uint32_t motions = 0x80305400, entries = 0x80305600, start = 0x807E0050;
    FakeFunction& started = fake(start, "entry start");
    // Rows here have two words: 8 skips row 0 and 4 skips sub-state 0.
    mem().write<uint32_t>(base() + D::kRideRoutines + 8 + 4, 0x80407001);
    mem().write<uint32_t>(base() + D::kRideMotions + 4, motions);
    mem().write<uint32_t>(base() + D::kRideEntries + 4, entries);
    // Descriptor 1: entry 2.
    mem().write<int32_t>(motions + game::MotionDescriptor::kSize, 2);
    // The start routine's address lies 8 bytes into the entry.
    mem().write<uint32_t>(entries + 2 * game::ObjStateEntry::kSize + 8, start);
    caller.call(cargo_flyer_ride_set_state, kRide, 1u, 1u, 1u);
    EXPECT_EQ(get(kRide, GameObject::state_routine), 0x80407001u);
    EXPECT_EQ(get(kRide, GameObject::motion_index), 1);
    EXPECT_EQ(get(kRide, GameObject::entry_variant), 2);
    EXPECT_EQ(get(GameObject::step_block.at(kRide), game::ObjStepBlock::chain),
              entries + 2 * game::ObjStateEntry::kSize);
    EXPECT_EQ(started.call_count(), 1u);
}

// Without work memory a carried platform takes its parent down: destroy gets the parent, not the
// platform. The timer and graphics are set even so.
TEST_P(RideTest, InitWithoutWorkDestroysWhatCarriesThePlatform) {
    replace<cargo_flyer_ride_set_state>("state");
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    put(kRide, GameObject::parent, kParent);
    caller.call(cargo_flyer_ride_init, kRide);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kParent);
    EXPECT_EQ(get(kRide, GameObject::kind_timer), 1200);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base() + D::kRideGfx);
}

// A TEST_P suite runs only for the values given here. RideTest needs its own line, since the
// values of its base fixture are not inherited.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlyerTest, ::testing::Values(kLink, 0x80600000u));
INSTANTIATE_TEST_SUITE_P(LoadAddresses, RideTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
