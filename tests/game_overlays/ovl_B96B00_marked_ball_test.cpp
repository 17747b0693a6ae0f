// The rolling ball with its part and marker at the link address and
// elsewhere: the entry, the ball's init with its work and part, the ways
// the init fails, the contact handlers, the ball's frame with its roll and
// its player, and the removal.
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/marked_ball.h"
#include "game/records/math_constants.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/stage.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::MarkedBallWork;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::MarkedBallOverlay;
using zadove::test::FakeFunction;

// Checks the ball's routines one by one on hand-made records in game memory, with the object,
// sound and player calls around them replaced by fakes that log their arguments. Three fixtures
// build on each other: the first loads the overlay, plants its data tables and makes the objects,
// the second gives the ball its work and the player a box, the third adds stage edges, probe
// entries and an object list. Tests write the inputs into those records, call a routine through
// the caller and read the result back. The state that links the routines is the ball's work: its
// spin, its contact (0 none, 1 riding, 2 pushing) and its marker.
constexpr uint32_t kRom = 0xB96B00, kLink = 0x804368A0;
constexpr uint32_t kBall = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kPart = 0x80301000, kPartGfx = 0x80301400, kPlayer = 0x80302000, kWork = 0x80303000;
constexpr uint32_t kOther = 0x80304000, kOtherProbes = 0x80304400, kOtherHeader = 0x80304500, kOtherWork = 0x80304800;
constexpr uint32_t kDescriptors = 0x80305000, kEntries = 0x80305100, kEntryStart = 0x807E0000, kRoutine = 0x807E0100;
constexpr uint32_t kHandler = 0x807E0200, kVec = 0x80306000;

// The set-up is done in the constructor, so it is complete before the SetUp of a derived fixture
// runs and adds to these records.
class MarkedBallTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MarkedBallTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The ball and its part have separate tables, but both sets point to the same routine,
        // descriptor and entry. A check on those addresses holds for either object, and the
        // entry's start routine counts calls from both.
        for (const auto& [routines, motions, entries] :
             {std::tuple{Data::kBallRoutines, Data::kBallMotions, Data::kBallEntries},
              std::tuple{Data::kPartRoutines, Data::kPartMotions, Data::kPartEntries}}) {
            mem().write<uint32_t>(base + routines + 4, kRoutine);  // mode 1, sub-state 0
            mem().write<uint32_t>(base + motions, kDescriptors);
            mem().write<uint32_t>(base + entries, kEntries);
        }
        // This value has to turn up in the ball's target velocity after the init, which shows that
        // the motion descriptor was followed and applied.
        mem().write<float>(kDescriptors + 8, 2.5f);  // target speed x
        mem().write<uint32_t>(kEntries + game::ObjStateEntry::start_routine.offset, kEntryStart);
        // The values differ from one another, so a work field filled from the wrong data offset
        // gives a wrong number instead of passing by chance.
        const std::pair<uint32_t, float> floats[] = {{Data::kSnapThreshold, 0.5f}, {Data::kStopThreshold, 0.25f},
                                                     {Data::kAirDrag, 0.125f},     {Data::kSpare, 9.0f},
                                                     {Data::kSlopeGain, 3.0f},     {Data::kLandingDamping, 0.75f},
                                                     {Data::kMaxSpin, 12.0f},      {Data::kRiderFactor, 0.625f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        // The pivot starts at 7, 8 so that its reset to zero can be seen, and the uneven scale of
        // 2, 3, 1 shows whether the part gets the three factors in the right order.
        make<GameObject>(kBall)
            .set(GameObject::magic, GameObject::kMagic)
            .set(GameObject::kind_code, Data::kBallKind)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_scale, {2.0f, 3.0f, 1.0f})
            .set(GameObject::local_pos, {100.0f, 50.0f, 5.0f})
            .set(GameObject::pivot, {7.0f, 8.0f});
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // The low ten bits of the id start all set and 0x0C00 lies above them, so the test can see
        // that the init replaces the number and keeps the upper bits. The motion routine starts
        // nonzero because the init has to clear it.
        make<GameObject>(kPart)
            .set(GameObject::gfx, kPartGfx)
            .set(GameObject::id_low, uint16_t{0x0C00 | 0x3FF})
            .set(GameObject::motion_routine, 0x80012345u);
        // Against the ball at 100, 50, 5 this gives a different offset on x and y and none on z.
        make<GameObject>(kPlayer).set(GameObject::local_pos, {90.0f, 60.0f, 5.0f});
        // This object plays two roles: the one being touched in the pass-on test, and both marker
        // and touching ball in the marker test. It therefore has a probe set, a work and the
        // ball's kind code.
        make<GameObject>(kOther)
            .set(GameObject::probe_set, kOtherProbes)
            .set(GameObject::work, kOtherWork)
            .set(GameObject::kind_code, Data::kBallKind);
        make<ObjProbeSet>(kOtherProbes).set(ObjProbeSet::header, kOtherHeader);
        make<ProbeHeader>(kOtherHeader);
        // The fake stores the work's address in the object as well as returning it. It reads
        // work_result at the time of the call, so a test can set it to 0 later to make the
        // allocation fail.
        work_memory = &replace<object_work_alloc>("work memory").does([this](uint8_t*, zadove_context* ctx) {
            put(static_cast<uint32_t>(ctx->r4), GameObject::work, work_result);
            ctx->r2 = work_result;
        });
        destroy = &replace<object_destroy>("destroy");
        player = &replace<player_find>("player").returns(kPlayer);
        // The number 0x205 fits in the ten bits an id has for it; 1023, with all ten bits set, is
        // the answer that makes the init give up.
        instance = &replace<kind_free_instance_number>("instance").returns(0x205);
        create = &replace<object_create>("create").returns(kPart);
        attach = &replace<object_child_attach>("attach");
        stop = &replace<sound_request_table_stop>("stop sound");
        removal = &replace<object_release_hook_default>("default removal");
        // Counting the calls to this routine shows how often a state was entered, once for the
        // ball and once for the part in a full init.
        entry_start = &fake(kEntryStart, "entry start");
        fake(kRoutine, "state routine");
    }
    // Goes the way a new object goes: the entry at the overlay's start gets a pointer to the kind
    // code and answers the init's address, which is then called with the ball. The kind code must
    // be in kVec beforehand.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kVec)), kBall); }

    // The fakes below are kept as pointers so that tests can change what they return and read
    // their calls; work_result is what the work allocation hands out, with 0 standing for a
    // failure.
    uint32_t base = 0, work_result = kWork;
    FakeFunction *work_memory, *destroy, *player, *instance, *create, *attach, *stop, *removal, *entry_start;
};

// The inits are expected as offsets from the load address, so the entry must answer relocated
// addresses. A kind code the overlay does not have, here 0x407C, gets 0.
TEST_P(MarkedBallTest, EntryGivesEachKindItsInit) {
    const std::pair<uint16_t, uint32_t> cases[] = {
        {0x407A, base + 0x130}, {0x407B, base + 0x1CC0}, {0x40F9, base + 0x1E5C}, {0x407C, 0u}};
    for (const auto& [code, init] : cases) {
        mem().write<uint16_t>(kVec, code);
        EXPECT_EQ(call_u32(marked_ball_entry, kVec), init) << std::hex << code;
    }
}

// Follows one successful init from the entry on: first the ball's own fields, then its work, then
// the part it creates and attaches. The final check that nothing was destroyed rules out the
// failure path.
TEST_P(MarkedBallTest, BallInitFillsItsWorkAndSetsUpItsPart) {
    mem().write<uint16_t>(kVec, Data::kBallKind);
    init();
    EXPECT_EQ(get(kBall, GameObject::fullness), 255);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kBallGfx);
    EXPECT_EQ(record<GameObject>(kBall).get_all(GameObject::pivot), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<marked_ball_pass_touch>());
    EXPECT_EQ(get(kBall, GameObject::state_routine), kRoutine);
    // The 2.5 comes from the motion descriptor planted by the fixture, reached through the motion
    // table of the ball.
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kBall, 0), 2.5f);
    EXPECT_EQ(get(kBall, GameObject::motion_routine), game::address_of<object_motion_default>());
    // A sound column of 10 means that no table sound belongs to the ball. The sound and removal
    // routines go by this value, so a new ball must start with it.
    EXPECT_EQ(get(kBall, GameObject::sound_column), 10);
    EXPECT_EQ(get(kBall, GameObject::removal_routine), game::address_of<marked_ball_remove>());
    EXPECT_EQ(work_memory->last_call().arg(1), MarkedBallWork::kSize);
    EXPECT_EQ(get(kWork, MarkedBallWork::radius), 74.0f);
    // The first four are values planted in the overlay's data: friction equals the 0.25 at
    // kStopThreshold and push_decrement the 0.125 at kAirDrag. The reach of 100 and the -0.5 are
    // not among the planted values.
    EXPECT_EQ(std::tuple(get(kWork, MarkedBallWork::spare), get(kWork, MarkedBallWork::snap_threshold),
                         get(kWork, MarkedBallWork::friction), get(kWork, MarkedBallWork::push_decrement),
                         get(kWork, MarkedBallWork::reach), get(kWork, MarkedBallWork::spare_pair[1])),
              std::tuple(9.0f, 0.5f, 0.25f, 0.125f, 100.0f, -0.5f));
    // Ball minus player: 100 - 90 = 10, 50 - 60 = -10 and 5 - 5 = 0.
    EXPECT_EQ(record<MarkedBallWork>(kWork).get_all(MarkedBallWork::to_player),
              (std::vector<float>{10.0f, -10.0f, 0.0f}));
    // The part: its id, display item, state and the ball's scale.
    EXPECT_EQ(create->last_call().arg(0), 0x407A0205u);
    // The first argument is an integer, so by the MIPS calling convention the floats after it
    // travel in general registers; that is why they are compared as bit patterns.
    EXPECT_EQ(create->last_call().arg(1), std::bit_cast<uint32_t>(0.6f));
    EXPECT_EQ(create->last_call().arg(3), std::bit_cast<uint32_t>(-0.001f));
    // Only the low ten bits change, from 0x3FF to the instance number 0x205; the 0x0C00 above them
    // stays.
    EXPECT_EQ(get(kPart, GameObject::id_low), 0x0C00 | 0x205);
    EXPECT_EQ(get(kPartGfx, game::ObjGfx::frame_flags), base + Data::kPartGfx);
    EXPECT_EQ(get(kPart, GameObject::state_routine), kRoutine);
    // The part has no motion of its own: the routine it was created with is cleared, while the
    // ball gets the default motion.
    EXPECT_EQ(get(kPart, GameObject::motion_routine), 0u);
    EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(kBall, kPart));
    EXPECT_EQ(record<GameObject>(kPart).get_all(GameObject::local_scale), (std::vector<float>{2.0f, 3.0f, 1.0f}));
    // One call is for the ball's first state and one for the part's.
    EXPECT_EQ(entry_start->call_count(), 2u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(destroy->call_count(), 0u);
}

// When the player lookup answers 0 there is no position to measure from, and the init writes the
// radius of 74 into x, y and z instead.
TEST_P(MarkedBallTest, WithoutAPlayerTheOffsetIsTheRadius) {
    player->returns(0);
    caller.call(marked_ball_init, kBall);
    EXPECT_EQ(record<MarkedBallWork>(kWork).get_all(MarkedBallWork::to_player),
              (std::vector<float>{74.0f, 74.0f, 74.0f}));
}

// The three cases fail one step later each time: no work memory, then no free instance number,
// then no part object. In each the ball must be destroyed exactly once.
TEST_P(MarkedBallTest, BallWithoutWorkOrPartDestroysItself) {
    const std::tuple<uint32_t, uint32_t, uint32_t> cases[] = {
        {0, 0x205, kPart}, {kWork, 1023, kPart}, {kWork, 0x205, 0}};
    size_t destroyed = 0;
    // The destroy is a fake, so the ball's record survives and serves the next case; this is why
    // the call count goes up by one per case.
    for (const auto& [w, n, part] : cases) {
        work_result = w;
        instance->returns(n);
        create->returns(part);
        // Cleared before each case so the check at the end shows that a failed init leaves the
        // ball without its own removal routine.
        put(kBall, GameObject::removal_routine, 0u);
        caller.call(marked_ball_init, kBall);
        EXPECT_EQ(destroy->call_count(), ++destroyed);
        EXPECT_EQ(destroy->last_call().arg(0), kBall);
        EXPECT_EQ(get(kBall, GameObject::removal_routine), 0u);
    }
    EXPECT_EQ(create->call_count(), 1u);  // no instance number: nothing made
}

// The marker's init installs a contact routine in its probe header. That routine writes 1 or -1
// into the work of the ball that touches it, from the sign of the contact vector's x; the ball's
// wall checks read the value later in the frame.
TEST_P(MarkedBallTest, MarkerTellsATouchingBallItsRollDirection) {
    caller.call_addr(base + 0x1E5C, kOther);
    EXPECT_EQ(get(kOtherHeader, ProbeHeader::contact_routine), game::address_of<marked_ball_marker_contact>());
    EXPECT_EQ(get(kOther, GameObject::state_routine), game::address_of<marked_ball_marker_state_idle>());
    // Zero counts as positive, and so does -0.0, because a float comparison treats the two as
    // equal. Looking at the sign bit alone would get the second row wrong.
    const std::pair<float, int32_t> cases[] = {{0.0f, 1}, {-0.0f, 1}, {3.0f, 1}, {-0.5f, -1}};
    for (const auto& [x, marker] : cases) {
        mem().write<float>(kVec, x);
        caller.call(marked_ball_marker_contact, kBall, kOther, kVec);
        EXPECT_EQ(get(kOtherWork, MarkedBallWork::marker), marker) << x;
    }
    // With another kind code the touch must be ignored. An x of 1 would write 1, so the -1 left by
    // the last case shows that nothing was written.
    put(kOther, GameObject::kind_code, uint16_t{0x4001});
    mem().write<float>(kVec, 1.0f);
    caller.call(marked_ball_marker_contact, kBall, kOther, kVec);
    EXPECT_EQ(get(kOtherWork, MarkedBallWork::marker), -1);
}

// The pass-on swaps the roles: the touched object's handler is called with itself first and the
// ball second, and with the vector reversed, since the contact seen from the other side points the
// other way. Without a handler in the header no call may be made.
TEST_P(MarkedBallTest, ContactIsPassedOnNegatedOnlyToAnObjectWithAHandler) {
    std::vector<float> seen;
    // The vector is read while the handler runs, so the check does not depend on the negated copy
    // still being there after the routine returns.
    FakeFunction& handler = fake(kHandler, "contacted").does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 3; i++) seen.push_back(rd<float>(rdram, static_cast<uint32_t>(ctx->r6) + 4 * i));
    });
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(kVec + 4 * i, 1.0f + static_cast<float>(i));
    // The other object's header has no contact routine yet, so this call must come back without
    // reaching the handler.
    caller.call(marked_ball_pass_touch, kBall, kOther, kVec);
    EXPECT_EQ(handler.call_count(), 0u);
    put(kOtherHeader, ProbeHeader::contact_routine, kHandler);
    caller.call(marked_ball_pass_touch, kBall, kOther, kVec);
    ASSERT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(std::tuple(handler.last_call().arg(0), handler.last_call().arg(1)), std::tuple(kOther, kBall));
    EXPECT_EQ(seen, (std::vector<float>{-1.0f, -2.0f, -3.0f}));
}

// Removal stops the sound in column 3, sets the column back to 10 and then hands the ball to the
// default release.
TEST_P(MarkedBallTest, RemovalStopsAPlayingSoundThenReleases) {
    put(kBall, GameObject::sound_column, int16_t{3});
    caller.call(marked_ball_remove, kBall);
    EXPECT_EQ(std::tuple(stop->last_call().arg(0), stop->last_call().arg(1)), std::tuple(15u, 3u));
    EXPECT_EQ(get(kBall, GameObject::sound_column), 10);
    EXPECT_EQ(removal->last_call().arg(0), kBall);
    // The second removal finds column 10, so it must not stop a sound again, while the default
    // release still runs.
    caller.call(marked_ball_remove, kBall);
    EXPECT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(removal->call_count(), 2u);
}

// These small routines are the ones that change spin and contact for the player's step. They all
// find the work through the ball, so the ball must point to it first.
TEST_P(MarkedBallTest, PushAdjustersAndContactStatesChangeTheWork) {
    put(kBall, GameObject::work, kWork);
    put(kWork, MarkedBallWork::push_increment, 2.0f);
    put(kWork, MarkedBallWork::push_decrement, 0.5f);
    // Spin carries over from row to row, so the order matters: 0 - 0.5 = -0.5, + 0.5 = 0, + 2 = 2,
    // - 2 = 0.
    const std::pair<zadove_func_ptr, float> spins[] = {{marked_ball_spin_minus_decrement, -0.5f},
                                                       {marked_ball_spin_plus_decrement, 0.0f},
                                                       {marked_ball_spin_plus_increment, 2.0f},
                                                       {marked_ball_spin_minus_increment, 0.0f}};
    for (const auto& [fn, spin] : spins) {
        caller.call(fn, kBall);
        EXPECT_EQ(get(kWork, MarkedBallWork::spin), spin);
    }
    // The two calls belong together: starting a ride calls object_leave_riders with the player,
    // and releasing the player calls object_join_riders. A ride that ends without the second call
    // would leave the player's list membership changed.
    FakeFunction& out = replace<object_leave_riders>("out of list 3");
    FakeFunction& in = replace<object_join_riders>("into list 3");
    caller.call(marked_ball_start_riding, kBall, kPlayer);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 1);
    EXPECT_EQ(out.last_call().arg(0), kPlayer);
    caller.call(marked_ball_start_pushing, kBall);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 2);
    caller.call(marked_ball_clear_contact, kBall);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 0);
    put(kWork, MarkedBallWork::contact, 1);
    caller.call(marked_ball_release_player, kBall, kPlayer);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 0);
    EXPECT_EQ(in.last_call().arg(0), kPlayer);
}

// The length of (3, -4) is 5, returned in f0. The contact distance adds the half-width of the
// player's box, times its x scale and the reach factor, to the ball's radius.
TEST_P(MarkedBallTest, LengthAndContactDistance) {
    mem().write<float>(kVec, 3.0f);
    mem().write<float>(kVec + 4, -4.0f);
    caller.call(marked_ball_pair_length, kVec);
    EXPECT_EQ(caller.ctx()->f0.fl, 5.0f);
    put(kBall, GameObject::work, kWork);
    put(kWork, MarkedBallWork::radius, 40.0f);
    mem().write<float>(base + Data::kReachFactor, 0.5f);
    // The player has no probe set in this fixture, so it borrows the one of the other object,
    // whose header then gets the box and the scale.
    put(kPlayer, GameObject::probe_set, kOtherProbes);
    game::ProbeHeader::box_half.set(rdram(), kOtherHeader, 0, int16_t{12});
    put(kOtherHeader, ProbeHeader::scale, kVec + 8);
    mem().write<float>(kVec + 8, 1.5f);
    caller.call(marked_ball_contact_distance, kBall, kPlayer);
    EXPECT_EQ(caller.ctx()->f0.fl, 49.0f);  // 40 + 0.5 x 12 x 1.5
}

// The sound column carries the state through three calls: from 10 a sound starts and its column 4
// is stored, from 4 the same sound is updated, and once the ball is slow it is stopped and the
// column goes back to 10.
TEST_P(MarkedBallTest, RollingSoundIsSilentInTheSlowBandAndStartsOrUpdatesOtherwise) {
    FakeFunction& args = replace<sound_args_pan_param>("sound args").returns(0x800F95B0u);
    FakeFunction& start = replace<sound_request_table_start_free>("start sound").returns(4);
    FakeFunction& update = replace<sound_request_table_update>("update sound");
    mem().write<float>(base + Data::kSilentLow, -0.5f);
    mem().write<float>(base + Data::kSilentHigh, 0.5f);
    put(kBall, GameObject::sound_column, int16_t{10});
    put(kBall, GameObject::screen_x, 30);
    put(kBall, GameObject::screen_y, 40);
    // A speed of exactly 0.5 lies on the edge of the band and must already be heard.
    GameObject::velocity.set(rdram(), kBall, 0, 0.5f);  // the band is open
    caller.call(marked_ball_sound_follow, kBall);
    EXPECT_EQ(std::tuple(args.last_call().arg(0), args.last_call().arg(1), args.last_call().arg(2)),
              std::tuple(127u, 30u, 40u));
    EXPECT_EQ(std::tuple(start.last_call().arg(0), start.last_call().arg(1)), std::tuple(15u, 0x800F95B0u));
    EXPECT_EQ(get(kBall, GameObject::sound_column), 4);
    // Column 4 now belongs to the ball, so this call has to update that sound; starting another
    // would lose track of the first.
    caller.call(marked_ball_sound_follow, kBall);
    EXPECT_EQ(std::tuple(update.last_call().arg(0), update.last_call().arg(1)), std::tuple(15u, 4u));
    EXPECT_EQ(start.call_count(), 1u);
    // 0.25 lies between -0.5 and 0.5, so the sound is stopped using the column stored by the first
    // call.
    GameObject::velocity.set(rdram(), kBall, 0, 0.25f);
    caller.call(marked_ball_sound_follow, kBall);
    EXPECT_EQ(stop->last_call().arg(1), 4u);
    EXPECT_EQ(get(kBall, GameObject::sound_column), 10);
    EXPECT_EQ(update.call_count(), 1u);
}

// The second address differs from the link address, so code or data references that were not
// relocated would fail there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MarkedBallTest, ::testing::Values(kLink, 0x80600000u));

// A player with a box and scale, and a work of its own.
class MarkedBallRiderTest : public MarkedBallTest {
protected:
    // kP holds the player's offset from the ball, the vector the rider and pusher routines read
    // and in part change.
    static constexpr uint32_t kPlayerProbes = 0x80307000, kPlayerHeader = 0x80307100, kPlayerScale = 0x80307200;
    static constexpr uint32_t kPlayerWork = 0x80307400, kP = 0x80308000;
    void SetUp() override {
        make<MarkedBallWork>(kWork);
        put(kBall, GameObject::work, kWork);
        put(kPlayer, GameObject::probe_set, kPlayerProbes);
        put(kPlayer, GameObject::work, kPlayerWork);
        make<ObjProbeSet>(kPlayerProbes).set(ObjProbeSet::header, kPlayerHeader);
        make<ProbeHeader>(kPlayerHeader).set(ProbeHeader::scale, kPlayerScale);
        mem().write<float>(kPlayerScale, 1.0f);
        mem().write<float>(kPlayerScale + 4, 0.5f);
        // Six entries for inputs of 0, 5, 10, 15, 20 and 25. The steps between them are uneven, so
        // it shows which pair of entries a value was worked out from.
        const float table[] = {0.0f, 0.1f, 0.3f, 0.6f, 0.8f, 1.0f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kResponseTable + 4 * i, table[i]);
    }
    void offset(float x, float y, float z) {
        mem().write<float>(kP, x);
        mem().write<float>(kP + 4, y);
        mem().write<float>(kP + 8, z);
    }
};

// The leverage says how strongly a rider at a given angle turns the ball. From 65 to 115 degrees
// it comes from the table, by the distance from 90 and with the sign reversed past 90; outside
// that it is the cosine.
TEST_P(MarkedBallRiderTest, ResponseFollowsTheCosineOnTheFlanksAndTheTableNearTheTop) {
    // Below 5 the response is 0. Above, the entry reached is raised by the share of 5 left over
    // times the rise from the entry before it: 7.5 gives 0.1 + 0.5 x 0.1 = 0.15, and 12 gives 0.3
    // + 0.4 x 0.2 = 0.38.
    const std::pair<float, float> table_rows[] = {{0.0f, 0.0f},  {3.0f, 0.0f},   {-2.0f, 0.0f}, {5.0f, 0.1f},
                                                  {7.5f, 0.15f}, {12.0f, 0.38f}, {25.0f, 1.0f}};
    for (auto [u, want] : table_rows) EXPECT_FLOAT_EQ(caller.call_f(marked_ball_response_at, u), want) << u;
    FakeFunction& cosine = replace<angle_cosine>("cosine").returns_f(0.5f);
    // At 80 degrees the distance from 90 is 10, which is table entry 2, so 0.3; at 100 it is -0.3.
    // Both limits, 65 and 115, still use the table: the distance 25 gives 1 and -1.
    const std::pair<float, float> rows[] = {{60.0f, 0.5f}, {120.0f, 0.5f},  {65.0f, 1.0f},  {80.0f, 0.3f},
                                            {90.0f, 0.0f}, {100.0f, -0.3f}, {115.0f, -1.0f}};
    for (auto [a, want] : rows) EXPECT_FLOAT_EQ(caller.call_f(marked_ball_rider_leverage, a), want) << a;
    EXPECT_EQ(cosine.call_count(), 2u) << "only outside 65..115 degrees";
}

// One call does two things: it moves the rider's x by the ball's turning, and it changes the spin
// by the rider's weight and run.
TEST_P(MarkedBallRiderTest, RiderTurnsTheBallAndIsCarriedWhileOverIt) {
    // The arc cosine is not faked here, so the constants it works with have to be in memory before
    // the call.
    zadove::test::place_trig_constants(mem());
    constexpr float kPi = static_cast<float>(M_PI);
    put(game::MathConstants::half_pi_fold, kPi / 2);
    put(game::MathConstants::minus_half_pi_fold, -kPi / 2);
    put(game::MathConstants::half_pi_acos, kPi / 2);
    mem().write<float>(base + Data::kAngleFactor, 180.0f / kPi);
    mem().write<float>(base + Data::kShiftFactor, 0.5f);
    mem().write<float>(base + Data::kRiderSpeedFactor, 0.5f);
    FakeFunction& sine = replace<angle_sine>("sine").returns_f(-0.5f);
    replace<angle_cosine>("cosine").returns_f(0.25f);
    put(kWork, MarkedBallWork::radius, 40.0f);
    put(kWork, MarkedBallWork::contact_factor, 3.0f);
    put(kWork, MarkedBallWork::spin, 2.0f);
    put(kPlayer, GameObject::velocity[0], 4.0f);
    offset(20.0f, 1.0f, 2.0f);
    caller.call(marked_ball_rider_turn, kBall, kPlayer, kP);
    // The angle comes from the arc cosine of x over the radius, 20 / 40, which is 60 degrees. It
    // must reach the sine in degrees, hence the factor of 180 / pi above.
    EXPECT_NEAR(sine.last_call().f12, 60.0f, 1e-3f);
    // Shift 2 x 0.5 x 40 x 0.5 = 20; spin 2 - (3 x 0.25 - 4 x 0.5).
    EXPECT_FLOAT_EQ(mem().read<float>(kP), 0.0f);
    // 3 x 0.25 = 0.75 for the weight and 4 x 0.5 = 2 for the run give 2 - (0.75 - 2) = 3.25. The
    // shift of 20 was worked out with the old spin of 2; with the new one it would be 32.5.
    EXPECT_FLOAT_EQ(get(kWork, MarkedBallWork::spin), 3.25f);
    EXPECT_EQ(mem().read<float>(kP + 4), 1.0f);
    // Beyond the rim: neither turned nor carried.
    offset(-41.0f, 1.0f, 2.0f);
    // 41 is more than the radius of 40, and 41 / 40 has no arc cosine, so the routine must leave
    // before any angle is taken.
    caller.call(marked_ball_rider_turn, kBall, kPlayer, kP);
    EXPECT_EQ(mem().read<float>(kP), -41.0f);
    EXPECT_EQ(get(kWork, MarkedBallWork::spin), 3.25f);
    EXPECT_EQ(sine.call_count(), 1u);
}

// Y grows downwards. Within the radius the rider's feet are set on the circle, sqrt(radius^2 -
// x^2) above the centre, whatever y the offset has; past it the offset's own y is used. Half the
// player's height is then taken off, as its position is above its feet.
TEST_P(MarkedBallRiderTest, RiderStandsOnTheTopOrWhereItWasBeyondTheRim) {
    put(kWork, MarkedBallWork::radius, 5.0f);
    put(kBall, GameObject::world_pos[0], 100.0f);
    put(kBall, GameObject::world_pos[1], 50.0f);
    put(kBall, GameObject::world_pos[2], 5.0f);
    put(kPlayerHeader, ProbeHeader::box_half[1], int16_t{4});
    put(kPlayerHeader, ProbeHeader::box_centre[1], int16_t{2});  // half-height (4 + 2) x 0.5
    struct Row {
        float x, y, want_y;
    };
    // With a radius of 5, x = 3 puts the top at sqrt(25 - 9) = 4. x = -5 is still on the circle,
    // at height 0, while x = 6 lies beyond it and keeps the offset's 7.
    const Row rows[] = {
        {3.0f, 7.0f, 50.0f - 4.0f - 3.0f}, {-5.0f, 7.0f, 50.0f - 0.0f - 3.0f}, {6.0f, 7.0f, 50.0f + 7.0f - 3.0f}};
    for (const Row& row : rows) {
        offset(row.x, row.y, 1.0f);
        caller.call(marked_ball_rider_place, kBall, kPlayer, kP);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 100.0f + row.x);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), row.want_y) << row.x;
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[2]), 6.0f);
    }
}

// Riding needs three things: the held byte is 0, the contact bits of 0x100 and up are clear, and x
// is no further from the centre than the radius. The push reaction needs the held byte at 0 too,
// but wants such a contact bit set.
TEST_P(MarkedBallRiderTest, RidingAndThePushReactionNeedAFreePlayer) {
    FakeFunction& react = replace<shared_state_request_push>("push reaction");
    put(kWork, MarkedBallWork::radius, 10.0f);
    struct Row {
        uint8_t held;
        uint32_t contact;
        float x;
        uint32_t may_ride;
        bool reacts;
    };
    // 10 is still within the radius of 10 and 10.5 is not. Contact bits 0x0F0 neither prevent
    // riding nor cause a reaction, 0x100 does both, and a held player gets neither even with
    // 0x0F00.
    const Row rows[] = {{0, 0, 10.0f, 1, false},    {0, 0, -10.0f, 1, false},  {0, 0, 10.5f, 0, false},
                        {0, 0x0F0, 0.0f, 1, false}, {0, 0x100, 0.0f, 0, true}, {1, 0, 0.0f, 0, false},
                        {1, 0x0F00, 0.0f, 0, false}};
    for (const Row& row : rows) {
        mem().write<uint8_t>(kPlayerWork + Data::kPlayerHeld, row.held);
        put(kPlayerProbes, ObjProbeSet::contact, row.contact);
        offset(row.x, 0.0f, 0.0f);
        EXPECT_EQ(call_u32(marked_ball_player_may_ride, kBall, kPlayer, kP), row.may_ride)
            << row.x << " " << row.contact;
        // The fake counts over the whole test, so the row is judged by the difference.
        const size_t before = react.call_count();
        caller.call(marked_ball_player_take_push, kBall, kPlayer);
        EXPECT_EQ(react.call_count(), before + (row.reacts ? 1 : 0)) << row.contact;
        if (row.reacts) {
            EXPECT_EQ(react.last_call().arg(0), kPlayer);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MarkedBallRiderTest, ::testing::Values(kLink, 0x80600000u));

// The ball with its probes and the stage's edges, the player with a box
// (half-height 20, half-width 10) in the current object list.
class MarkedBallFrameTest : public MarkedBallRiderTest {
protected:
    static constexpr uint32_t kBallEntries = 0x80309000, kCamera = 0x80309200, kStage = 0x80309400;
    static constexpr uint32_t kList = 0x80309800, kSlots = 0x80309900;
    void SetUp() override {
        // Must come first: it makes the player's probe records and a y scale of 0.5, which the
        // lines below fill in and raise to 1.
        MarkedBallRiderTest::SetUp();
        put(kHeader, ProbeHeader::entries, kBallEntries);
        // The edges are reached from the globals through the camera to the stage record, so all
        // three links have to be in place for the wall check.
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        put(kCamera, game::CameraRecord::stage_desc, kStage);
        put(kStage, game::StageDesc::x_min, 0.0f);
        put(kStage, game::StageDesc::x_max, 1000.0f);
        // Half of this width, 10, is what the ball keeps between its centre and a stage edge.
        put(kBall, GameObject::width, int16_t{20});
        mem().write<float>(kPlayerScale + 4, 1.0f);
        put(kPlayerHeader, ProbeHeader::box_centre[1], int16_t{5});
        put(kPlayerHeader, ProbeHeader::box_half[1], int16_t{15});
        put(kPlayerHeader, ProbeHeader::box_half[0], int16_t{10});
        // With this factor, a scale of 1 and a half-width of 10 the contact distance is 74 + 10 =
        // 84, the number that the pushing rows are built around.
        mem().write<float>(base + Data::kReachFactor, 1.0f);
        put(kWork, MarkedBallWork::radius, 74.0f);
        put(kWork, MarkedBallWork::reach, 100.0f);
        put(game::ObjListSet::kAddress, game::ObjListSet::current, kList);
        put(kList, game::ObjList::slots, kSlots);
        put(kList, game::ObjList::capacity, int16_t{4});
        put(kList, game::ObjList::count, int16_t{2});
        // The player is in the third slot, behind a vacated one and beyond the count of 2. A
        // search that ended at the vacated slot or after two slots would not find it.
        mem().write<uint32_t>(kSlots, game::ObjList::kVacated);
        mem().write<uint32_t>(kSlots + 8, kPlayer);
        // World positions as the transform would give them for objects
        // without a parent.
        replace<object_world_position>("world position").does([](uint8_t* rdram, zadove_context* ctx) {
            // The output vector comes in r4 and the object in r5; the world position is copied as
            // it stands.
            for (uint32_t i = 0; i < 3; i++) {
                wr<float>(rdram, static_cast<uint32_t>(ctx->r4) + 4 * i,
                          GameObject::world_pos.get(rdram, static_cast<uint32_t>(ctx->r5), i));
            }
        });
        place(kBall, 100.0f, 50.0f);
    }
    // Sets the world position alone. Tests of routines that read or write the local position have
    // to set that themselves. Z is the same 5 for everyone, so offsets have a z of 0.
    void place(uint32_t o, float x, float y) {
        put(o, GameObject::world_pos[0], x);
        put(o, GameObject::world_pos[1], y);
        put(o, GameObject::world_pos[2], 5.0f);
    }
    // Marks a probe of the ball as touching: 0 is the ground, 2 the side towards negative x and 3
    // the side towards positive x.
    void pushed(uint32_t probe, bool on) {
        put(kBallEntries + game::ProbeEntry::kSize * probe, game::ProbeEntry::valid, static_cast<uint8_t>(on ? 1 : 0));
    }
    float spin() const { return get(kWork, MarkedBallWork::spin); }
};

// The steps are replaced by loggers, so this checks which of them a frame runs and in what order,
// not what they do. The ground probe decides between the two ways, and the wall check, snap, angle
// and sound are common to both.
TEST_P(MarkedBallFrameTest, FrameRollsOnTheGroundOrFallsInTheAir) {
    std::vector<std::string> order;
    // The name is captured by value because each logger outlives the call that made it; the list
    // is shared by reference.
    const auto log = [&](const char* name) {
        return [&order, name](uint8_t*, zadove_context*) { order.push_back(name); };
    };
    replace<object_velocity_classify>("outcode").returns(6);
    replace<marked_ball_probe_tiles>("probes").does(log("probes"));
    replace<marked_ball_player_step>("player").does(log("player"));
    replace<marked_ball_slope_pull>("slope").does(log("slope"));
    replace<marked_ball_spin_block>("wall").does(log("wall"));
    replace<marked_ball_roll_friction>("friction").does(log("friction"));
    replace<marked_ball_landing_loss>("landing").does(log("landing"));
    replace<marked_ball_spin_stop>("stop").does(log("stop"));
    replace<marked_ball_spin_limit>("clamp").does(log("clamp"));
    replace<marked_ball_roll_speed>("ground speed").does(log("ground speed"));
    replace<marked_ball_air_block>("air wall").does(log("air wall"));
    replace<marked_ball_air_drag>("air drag").does(log("air drag"));
    replace<marked_ball_gravity>("gravity").does(log("gravity"));
    replace<marked_ball_snap_speed>("snap").does(log("snap"));
    replace<marked_ball_turn_roll_angle>("angle").does(log("angle"));
    replace<marked_ball_sound_follow>("sound").does(log("sound"));
    using Steps = std::vector<std::string>;
    // The probes come first since their result chooses the way. On the ground the spin is settled,
    // from slope to clamp, before the speed is derived from it; in the air drag and gravity act on
    // the speed directly.
    const std::pair<bool, Steps> cases[] = {
        {true,
         {"probes", "player", "slope", "wall", "friction", "landing", "stop", "clamp", "ground speed", "snap", "angle",
          "sound"}},
        {false, {"probes", "player", "wall", "air wall", "air drag", "gravity", "snap", "angle", "sound"}}};
    for (const auto& [ground, steps] : cases) {
        order.clear();
        pushed(0, ground);
        // The frame has to set the marker back to 0, so a marker holds the ball only as long as
        // its contact handler writes the value anew.
        put(kWork, MarkedBallWork::marker, -1);
        caller.call(marked_ball_state_roll, kBall);
        EXPECT_EQ(order, steps) << ground;
        EXPECT_EQ(get(kBall, GameObject::outcode), 6);
        EXPECT_EQ(get(kWork, MarkedBallWork::marker), 0);
    }
}

// Probes 0, 2 and 3 are handled, each with its own push routine and bias; the head probe, 1, is
// left out. The two side probes get mirrored routines and biases of opposite sign.
TEST_P(MarkedBallFrameTest, ProbesPushTheBallOutOfTheGroundAndTheSides) {
    auto& step = replace<probe_set_step>("probe step");
    auto& touch = replace<probe_solid_callback>("on touch");
    auto& push = replace<probe_solid_callback_push>("push out");
    caller.call(marked_ball_probe_tiles, kBall);
    EXPECT_EQ(std::tuple(step.last_call().arg(0), step.last_call().arg(1)), std::tuple(kBall, kProbes));
    using Row = std::tuple<uint32_t, uint32_t, uint32_t>;
    // The two kinds of call are gathered in separate lists, so the order is checked within each
    // list but not between them. The third value of a push is a fixed 0 that does not come from
    // the call.
    std::vector<Row> touches, pushes;
    for (const auto& c : touch.calls()) touches.emplace_back(c.arg(1), c.arg(2), c.arg(3));
    for (const auto& c : push.calls()) pushes.emplace_back(c.arg(1), c.arg(2), 0u);
    EXPECT_EQ(touches,
              (std::vector<Row>{{0, game::address_of<probe_entry_push_layered_biased>(), std::bit_cast<uint32_t>(2.0f)},
                                {2, game::address_of<probe_entry_push_right_biased>(), std::bit_cast<uint32_t>(-1.0f)},
                                {3, game::address_of<probe_entry_push_left_biased>(), std::bit_cast<uint32_t>(1.0f)}}));
    EXPECT_EQ(pushes, (std::vector<Row>{{0, game::address_of<removal_routine_empty>(), 0},
                                        {2, game::address_of<probe_cancel_side_a_valid>(), 0},
                                        {3, game::address_of<probe_cancel_side_b_valid>(), 0}}));
}

// Sine and cosine give 0.5 whatever the angle, which keeps the expected spins exact. Each row sets
// the spin afresh, so the rows do not depend on one another.
TEST_P(MarkedBallFrameTest, GroundStepsOfTheSpin) {
    replace<tile_angle_by_code>("slope").returns_f(30.0f);
    replace<angle_sine>("sine").returns_f(0.5f);
    replace<angle_cosine>("cosine").returns_f(0.5f);
    mem().write<float>(base + Data::kSlopeFactor, 3.0f);
    put(kWork, MarkedBallWork::radius, 2.0f);
    put(kWork, MarkedBallWork::slope_gain, 4.0f);
    put(kWork, MarkedBallWork::friction, 1.0f);
    put(kWork, MarkedBallWork::stop_threshold, 1.0f);
    put(kWork, MarkedBallWork::max_spin, 12.0f);
    struct Row {
        const char* step;
        void (*routine)(uint8_t*, zadove_context*);
        float before, after;
    };
    // The slope adds 1.5 to 1. Friction takes 1 x 0.5 off towards zero and stops there, so 0.25
    // ends at 0 and not at -0.25. The stop clears a spin below 0.5 either way but leaves 0.5
    // itself, and the clamp holds it within 12 both ways.
    const Row rows[] = {
        {"slope", marked_ball_slope_pull, 1.0f, 2.5f},  // 4 x 0.5 / 2 x 0.5 x 3
        {"friction", marked_ball_roll_friction, 2.0f, 1.5f},   {"friction", marked_ball_roll_friction, 0.25f, 0.0f},
        {"friction", marked_ball_roll_friction, -2.0f, -1.5f}, {"friction", marked_ball_roll_friction, -0.25f, 0.0f},
        {"friction", marked_ball_roll_friction, 0.0f, 0.0f},   {"stop", marked_ball_spin_stop, 0.4f, 0.0f},
        {"stop", marked_ball_spin_stop, -0.4f, 0.0f},          {"stop", marked_ball_spin_stop, 0.5f, 0.5f},
        {"stop", marked_ball_spin_stop, -0.6f, -0.6f},         {"clamp", marked_ball_spin_limit, 13.0f, 12.0f},
        {"clamp", marked_ball_spin_limit, -13.0f, -12.0f},     {"clamp", marked_ball_spin_limit, 5.0f, 5.0f},
    };
    for (const Row& row : rows) {
        put(kWork, MarkedBallWork::spin, row.before);
        caller.call(row.routine, kBall);
        EXPECT_EQ(spin(), row.after) << row.step << " from " << row.before;
    }
}

// Axis 0 is x and axis 1 is y, where positive means falling. Radius, spin and factors are the same
// for all rows; the row sets the one speed its step works on.
TEST_P(MarkedBallFrameTest, SpeedStepsOnTheGroundAndInTheAir) {
    replace<tile_angle_by_code>("slope").returns_f(60.0f);
    replace<angle_cosine>("cosine").returns_f(0.5f);
    const std::pair<uint32_t, float> factors[] = {
        {Data::kSpinToSpeed, 0.5f}, {Data::kSpinToSpeed2, 2.0f}, {Data::kSpeedApproach, 0.25f}};
    for (const auto& [offset, value] : factors) mem().write<float>(base + offset, value);
    put(kWork, MarkedBallWork::radius, 2.0f);
    put(kWork, MarkedBallWork::spin, 3.0f);
    put(kWork, MarkedBallWork::landing_damping, 0.5f);
    put(kWork, MarkedBallWork::air_drag, 0.125f);
    put(kWork, MarkedBallWork::snap_threshold, 0.5f);
    put(kBall, GameObject::target_velocity[1], 8.0f);
    put(kBall, GameObject::velocity_step[1], 0.5f);
    struct Row {
        const char* step;
        void (*routine)(uint8_t*, zadove_context*);
        uint32_t axis;
        float before, after;
    };
    // The ground speed aims at -3, so from 1 it goes a quarter of -4 and ends at 0. Landing cuts a
    // fall of 4 to 1 but leaves a rise alone. Drag ends at 0 without turning the ball round, and
    // gravity does not slow a ball already falling faster than its target of 8.
    const Row rows[] = {
        {"ground speed", marked_ball_roll_speed, 0, 1.0f, 0.0f},  // towards -(2 x 3 x 0.5 x 2) x 0.5 by a quarter
        {"landing", marked_ball_landing_loss, 1, 4.0f, 1.0f},    {"landing", marked_ball_landing_loss, 1, -4.0f, -4.0f},
        {"air drag", marked_ball_air_drag, 0, 1.0f, 0.875f},     {"air drag", marked_ball_air_drag, 0, 0.1f, 0.0f},
        {"air drag", marked_ball_air_drag, 0, -1.0f, -0.875f},   {"air drag", marked_ball_air_drag, 0, -0.1f, 0.0f},
        {"gravity", marked_ball_gravity, 1, 2.0f, 2.5f},         {"gravity", marked_ball_gravity, 1, 8.0f, 8.0f},
        {"gravity", marked_ball_gravity, 1, 9.0f, 9.0f},         {"snap", marked_ball_snap_speed, 1, 0.4f, 0.0f},
        {"snap", marked_ball_snap_speed, 1, -0.4f, 0.0f},        {"snap", marked_ball_snap_speed, 1, 0.5f, 0.5f},
    };
    for (const Row& row : rows) {
        put(kBall, GameObject::velocity[row.axis], row.before);
        caller.call(row.routine, kBall);
        EXPECT_EQ(get(kBall, GameObject::velocity[row.axis]), row.after) << row.step << " from " << row.before;
    }
}

// The angle is kept from 0 up to but not including 360 after the spin is added.
TEST_P(MarkedBallFrameTest, RollAngleStaysWithinAFullTurn) {
    // 350 + 10 = 360 wraps to 0, and 5 - 10 = -5 becomes 355.
    const std::tuple<float, float, float> rows[] = {
        {350.0f, 10.0f, 0.0f}, {5.0f, -10.0f, 355.0f}, {100.0f, 5.0f, 105.0f}, {0.0f, 0.0f, 0.0f}};
    for (const auto& [angle, spin_now, after] : rows) {
        put(kBall, GameObject::local_rot[2], angle);
        put(kWork, MarkedBallWork::spin, spin_now);
        caller.call(marked_ball_turn_roll_angle, kBall);
        EXPECT_EQ(get(kBall, GameObject::local_rot[2]), after) << angle << " + " << spin_now;
    }
}

// In the air the speed itself is stopped, not the spin. What blocks the ball depends on its
// direction: probe 2 or a marker of -1 when it moves to the left, probe 3 or a marker of 1 when it
// moves to the right.
TEST_P(MarkedBallFrameTest, AirWallStopsSpeedAgainstAWallOrAMarker) {
    struct Row {
        float vx;
        bool a, b;
        int32_t marker;
        float after;
    };
    // The rows with both a direction and an obstacle on the other side, such as -2 with probe 3
    // and marker 1, show that the ball may move away from what it touches.
    const Row rows[] = {{-2, false, false, 0, -2}, {-2, true, false, 0, 0}, {-2, false, false, -1, 0},
                        {-2, false, true, 1, -2},  {2, false, false, 0, 2}, {2, false, true, 0, 0},
                        {2, false, false, 1, 0},   {2, true, false, -1, 2}};
    for (const Row& row : rows) {
        pushed(2, row.a);
        pushed(3, row.b);
        put(kWork, MarkedBallWork::marker, row.marker);
        put(kBall, GameObject::velocity[0], row.vx);
        caller.call(marked_ball_air_block, kBall);
        EXPECT_EQ(get(kBall, GameObject::velocity[0]), row.after)
            << row.vx << " " << row.a << row.b << " " << row.marker;
    }
}

// On the ground the spin is cleared when something is in the way of the roll: a wall probe, a
// marker, a stage edge, or a player in contact with the ball who is itself blocked on that side.
TEST_P(MarkedBallFrameTest, WallStopHaltsTheSpinAgainstWhatBlocksItsWay) {
    put(kPlayer, GameObject::probe_set, kPlayerProbes);
    struct Row {
        const char* what;
        float spin, x;
        bool a, b;
        int32_t marker, contact;
        uint32_t player_bits;
        float after;
    };
    // Positive spin rolls towards the stage's left edge (0, kept 4 in, the
    // ball's half-width 10 from it), negative towards its right (1000).
    const Row rows[] = {
        {"free to the left", 2, 500, false, false, 0, 0, 0, 2},
        {"wall on the left", 2, 500, true, false, 0, 0, 0, 0},
        {"marker holds the left", 2, 500, false, false, -1, 0, 0, 0},
        {"at the left edge", 2, 14, false, false, 0, 0, 0, 0},
        {"just off the left edge", 2, 14.5f, false, false, 0, 0, 0, 2},
        {"rider braced on the left", 2, 500, false, false, 0, 1, 0xF, 0},
        {"rider braced the other way", 2, 500, false, false, 0, 1, 0xF0, 2},
        {"braced but not in touch", 2, 500, false, false, 0, 0, 0xF, 2},
        {"free to the right", -2, 500, false, false, 0, 0, 0, -2},
        {"wall on the right", -2, 500, false, true, 0, 0, 0, 0},
        {"marker holds the right", -2, 500, false, false, 1, 0, 0, 0},
        {"at the right edge", -2, 990, false, false, 0, 0, 0, 0},
        {"short of the right edge", -2, 989, false, false, 0, 0, 0, -2},
        {"pusher braced on the right", -2, 500, false, false, 0, 2, 0xF0, 0},
        {"still", 0, 14, true, true, 1, 1, 0xFF, 0},
    };
    // The left edge stops the ball at 0 + 4 + 10 = 14 and the right one at 1000 - 10 = 990, both
    // included. The player's bits 0xF block the left and 0xF0 the right, and they count only while
    // contact is not 0.
    for (const Row& row : rows) {
        put(kWork, MarkedBallWork::spin, row.spin);
        put(kBall, GameObject::local_pos[0], row.x);
        pushed(2, row.a);
        pushed(3, row.b);
        put(kWork, MarkedBallWork::marker, row.marker);
        put(kWork, MarkedBallWork::contact, row.contact);
        put(kPlayerProbes, ObjProbeSet::contact, row.player_bits);
        caller.call(marked_ball_spin_block, kBall);
        EXPECT_EQ(spin(), row.after) << row.what;
    }
}

// Starting from no contact, a player near the ball begins to ride when it is above and within the
// radius of 74, or to push when it is beside the ball and within 84. It must be in the current
// list and have no parent.
TEST_P(MarkedBallFrameTest, PlayerLandsOnTopOrStartsPushingFromTheSide) {
    auto& out = replace<object_leave_riders>("out of list 3");
    struct Row {
        const char* what;
        float dx, dy;
        uint32_t parent;
        bool listed;
        int32_t contact;
    };
    // At 50, -60 the distance is about 78.1: too far to ride, and although under 84 it starts no
    // push at that height. A push still starts at exactly 84, while a height difference of 100 is
    // already outside the reach of 100.
    const Row rows[] = {
        {"above within the radius", 0, -60, 0, true, 1},  {"above past the radius", 50, -60, 0, true, 0},
        {"beside within reach", 80, 0, 0, true, 2},  // the contact distance is 74 + 10
        {"beside at the distance", -84, 0, 0, true, 2},   {"beside past it", 85, 0, 0, true, 0},
        {"out of the reach box", 0, -100, 0, true, 0},    {"carried by something", 0, -60, kOther, true, 0},
        {"not in the current list", 0, -60, 0, false, 0},
    };
    for (const Row& row : rows) {
        put(kWork, MarkedBallWork::contact, 0);
        // One bit is set beforehand to show that riding adds 0x700 to this word and leaves the
        // rest as it was.
        put(kPlayerWork + Data::kPlayerRiding, game::Field<uint32_t>{0}, 0x1u);
        place(kPlayer, 100.0f + row.dx, 50.0f + row.dy);
        put(kPlayer, GameObject::parent, row.parent);
        // A 0 in the slot takes the player out of the list while its record stays valid, so the
        // list alone decides that row.
        mem().write<uint32_t>(kSlots + 8, row.listed ? kPlayer : 0u);
        const size_t outs = out.call_count();
        caller.call(marked_ball_player_step, kBall);
        EXPECT_EQ(get(kWork, MarkedBallWork::contact), row.contact) << row.what;
        EXPECT_EQ(out.call_count() - outs, row.contact == 1 ? 1u : 0u) << row.what;
        EXPECT_EQ(mem().read<uint32_t>(kPlayerWork + Data::kPlayerRiding), row.contact == 1 ? 0x701u : 0x1u)
            << row.what;
        // The offset, player minus ball, is written in every row, also where no contact comes
        // about.
        EXPECT_EQ(record<MarkedBallWork>(kWork).get_all(MarkedBallWork::to_player),
                  (std::vector<float>{row.dx, row.dy, 0.0f}))
            << row.what;
    }
}

// Goes through both outcomes of a ride with one ball: the player is first kept on top, then let go
// once its x is more than the radius away.
TEST_P(MarkedBallFrameTest, RiderIsCarriedOnTheTopUntilItGoesPastTheRim) {
    replace<angle_sine>("sine").returns_f(1.0f);
    mem().write<float>(base + Data::kAngleFactor, 180.0f / 3.14159265f);
    auto& in = replace<object_join_riders>("into list 3");
    put(kWork, MarkedBallWork::rider_factor, 0.5f);
    // On the top: the player runs 4 a frame, less half of that for riding.
    put(kWork, MarkedBallWork::contact, 1);
    // 94 above the centre is the radius of 74 plus half the player's height of 20, so its feet are
    // just on the top.
    place(kPlayer, 98.0f, 50.0f - 94.0f);
    put(kPlayer, GameObject::velocity[0], 4.0f);
    put(kPlayer, GameObject::velocity[1], 3.0f);
    caller.call(marked_ball_player_step, kBall);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 1);
    EXPECT_EQ(get(kPlayer, GameObject::velocity[1]), 0.0f);
    // The offset starts at -2, gains the speed of 4 and loses 4 x 0.5 = 2, which puts the player
    // right above the centre. The spin is still 0, so the ball's turning adds no shift.
    EXPECT_NEAR(get(kPlayer, GameObject::local_pos[0]), 100.0f, 1e-3);  // -2 + 4 - 2
    EXPECT_NEAR(get(kPlayer, GameObject::local_pos[1]), 50.0f - 74.0f - 20.0f, 1e-3);
    EXPECT_EQ(in.call_count(), 0u);
    // Past the rim: let go where its own motion takes it.
    place(kPlayer, 100.0f + 76.0f, 50.0f - 60.0f);
    put(kPlayer, GameObject::velocity[0], 0.0f);
    put(kPlayer, GameObject::velocity[1], 3.0f);
    caller.call(marked_ball_player_step, kBall);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 0);
    EXPECT_EQ(in.call_count(), 1u);
    // X stays at 176, and y moves from 60 above the centre to 57 above by the fall speed of 3. No
    // circle height or half-height is applied once the player is let go.
    EXPECT_EQ(std::tuple(get(kPlayer, GameObject::local_pos[0]), get(kPlayer, GameObject::local_pos[1])),
              std::tuple(176.0f, 50.0f - 57.0f));
}

// The pusher's offset is moved on by the player's speed and back by the ball's before it is
// judged, so both objects' motion in this frame counts.
TEST_P(MarkedBallFrameTest, PushingOffsetIsTheLastOneMovedByBothSpeeds) {
    // The offset is passed by address, so it is checked inside the call: 82 and -8.5. The call
    // count at the end makes sure that these checks ran at all.
    auto& push = replace<marked_ball_keep_pusher>("push").does([this](uint8_t*, zadove_context* ctx) {
        EXPECT_EQ(static_cast<uint32_t>(ctx->r5), kPlayer);
        EXPECT_EQ(std::tuple(mem().read<float>(static_cast<uint32_t>(ctx->r6)),
                             mem().read<float>(static_cast<uint32_t>(ctx->r6) + 4)),
                  std::tuple(80.0f + 3.0f - 1.0f, -10.0f + 2.0f - 0.5f));
    });
    put(kWork, MarkedBallWork::contact, 2);
    place(kPlayer, 180.0f, 40.0f);
    put(kPlayer, GameObject::velocity[0], 3.0f);
    put(kPlayer, GameObject::velocity[1], 2.0f);
    put(kBall, GameObject::velocity[0], 1.0f);
    put(kBall, GameObject::velocity[1], 0.5f);
    caller.call(marked_ball_player_step, kBall);
    EXPECT_EQ(push.call_count(), 1u);
}

// The pusher is set where its box just meets the ball at its height, and the spin changes by how
// its speed compares with the ball's. If it is too far away or too high, the contact is cleared
// and its position is left alone.
TEST_P(MarkedBallFrameTest, PusherIsHeldAtTheSideAndTurnsTheBallByHowItRuns) {
    auto& reaction = replace<shared_state_request_push>("push reaction");
    put(kWork, MarkedBallWork::push_increment, 0.5f);
    put(kWork, MarkedBallWork::push_decrement, 0.25f);
    // The push reaction depends on this contact as well as on the player being free, so without it
    // the rows could not expect a reaction.
    put(kPlayerProbes, ObjProbeSet::contact, game::ObjProbeSet::kFloorContact);
    struct Row {
        const char* what;
        float dx, dy, player_vx, ball_vx;
        int32_t contact;
        float x, spin;
        size_t reactions;
    };
    // The contact distance is 84: on the right at height 0 the pusher is
    // held at x + 84; at height -18 at x + sqrt(84^2 - 18^2).
    const Row rows[] = {
        {"right, running into it", 80, 0, -1, 0, 2, 100 + 84, 0.5f, 1},
        {"right, slower than it rolls away", 80, 0, 1, 2, 2, 100 + 84, -0.25f, 0},
        {"right, high up", 70, -18, 0, 0, 2, 100 + std::sqrt(84.0f * 84.0f - 18.0f * 18.0f), 0, 0},
        {"left, running into it", -80, 0, 1, 0, 2, 100 - 84, -0.5f, 1},
        {"straight above the centre", 0, 0, 0, 0, 2, 100, 0, 0},
        {"gone past the distance", 90, 0, -1, 0, 0, 190, 0, 0},
        {"below the ball's feet", 10, -30, -1, 0, 0, 110, 0, 0},
    };
    // Running into the ball adds the increment of 0.5, positive from the right and negative from
    // the left, since positive spin rolls to the left. With the ball at 2 and the player at 1 the
    // smaller decrement of 0.25 applies and no reaction follows. At -18 the hold is at about
    // 182.05, and an x offset of 0 leaves the player at 100.
    for (const Row& row : rows) {
        put(kWork, MarkedBallWork::contact, 2);
        put(kWork, MarkedBallWork::spin, 0.0f);
        put(kPlayer, GameObject::local_pos[0], 100.0f + row.dx);
        put(kPlayer, GameObject::velocity[0], row.player_vx);
        put(kBall, GameObject::velocity[0], row.ball_vx);
        // The routine judges the distance by this vector and not by the player's position, so both
        // are set to the same x.
        offset(row.dx, row.dy, 0.0f);
        const size_t before = reaction.call_count();
        caller.call(marked_ball_keep_pusher, kBall, kPlayer, kP);
        EXPECT_EQ(get(kWork, MarkedBallWork::contact), row.contact) << row.what;
        EXPECT_NEAR(get(kPlayer, GameObject::local_pos[0]), row.x, 1e-3) << row.what;
        EXPECT_EQ(spin(), row.spin) << row.what;
        EXPECT_EQ(reaction.call_count() - before, row.reactions) << row.what;
    }
}

// Tests belong to the fixture they name, so a derived fixture does not run those of its base and
// needs its own list of addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MarkedBallFrameTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
