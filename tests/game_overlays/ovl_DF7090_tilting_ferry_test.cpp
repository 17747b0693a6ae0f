// The tilting ferry platform at its link address and elsewhere: the entry
// by kind code, the init and its failure, the ride countdown, the tilt's
// bounds, the depth's bound, the looping sound's level and columns, and the
// contact that holds a rider within its edges and pushes others out.
#include <bit>
#include <tuple>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/tilting_ferry.h"
#include "table_kind_overlay_fixture.h"

namespace table_kind_test {
namespace {

using Data = game::TiltingFerryOverlay;
using Work = game::TiltingFerryWork;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
// The image address and the link address; the suite's second load address is given at the end.
constexpr uint32_t kRom = 0xDF7090, kLink = 0x806DF430;
// kKindCode holds the halfword that the entry reads. The player has its own work memory, because
// the contact writes its touch bits there.
constexpr uint32_t kKindCode = 0x80333000, kPlayer = 0x80340000, kPlayerWork = 0x80342000;
// kOffset and kHalf each hold an x float followed by a y float at + 4, in the form the contact and
// push-out functions take them.
constexpr uint32_t kProbeSet = 0x80335000, kHeader = 0x80335100, kOffset = 0x80336000, kHalf = 0x80336100;

// Runs the ferry's functions one at a time on a hand-made object and player, with the player
// search and the placing of riders replaced. What a test leaves out, such as motion after a state
// routine, does not happen.
class TiltingFerryTest : public TableKindOverlayTest {
protected:
    // Answers the player's address unless a test makes it return 0, which is how the cases without
    // a player are made.
    FakeFunction* player_of = nullptr;
    FakeFunction* riders = nullptr;

    void SetUp() override {
        place(kRom, Data::kMotions, Data::kCodeSize, 5);  // it has no entry lists: those go past its image
        const uint32_t routines[] = {
            game::address_of<tilting_ferry_state_wait>(), game::address_of<tilting_ferry_state_start>(),
            game::address_of<tilting_ferry_state_travel>(), game::address_of<tilting_ferry_state_slow>(),
            game::address_of<tilting_ferry_state_stopped>()};
        // The 20 bytes skip one row of five words. The init enters mode 1 with sub-state 0, so the
        // routines in use are those of the table's second row.
        for (uint32_t s = 0; s < 5; s++) mem().write<uint32_t>(base() + Data::kStateTable + 20 + 4 * s, routines[s]);
        // These values are sums of powers of two, so adding them up in floats is exact and the
        // tests can compare with EXPECT_EQ.
        const std::pair<uint32_t, float> tuning[] = {
            {Data::kTiltDrive, 2.0f},      {Data::kLeastSpeedX, 0.5f},    {Data::kDipRise, 0.25f},
            {Data::kDipFall, 0.125f},      {Data::kBobDown, -2.0f},       {Data::kBobUp, 2.0f},
            {Data::kRestoreCap, 1.0f},     {Data::kRestoreRise, 0.25f},   {Data::kRestoreFloor, -1.0f},
            {Data::kRestoreFall, 0.25f},   {Data::kRiderTorque, 0.5f},    {Data::kKickRiding, 0.25f},
            {Data::kKickRidingEnd, 0.25f}, {Data::kKickLeft, 0.25f},      {Data::kKickLeftEnd, 0.25f},
            {Data::kBoardSpeedX, 0.5f},    {Data::kTravelSpeedX, 1.0f},   {Data::kStopSpeedX, 0.25f},
            {Data::kPushSpeedRight, 0.5f}, {Data::kPushSpeedLeft, -0.5f}, {Data::kLandSpeedY, 1.0f},
            {Data::kLandDamping, 0.5f}};
        for (const auto& [at, value] : tuning) mem().write<float>(base() + at, value);
        put(kObject, GameObject::probe_set, kProbeSet);
        put(kProbeSet, ObjProbeSet::header, kHeader);
        // The x becomes the journey's start, and the y of 61 becomes a base height of 50 once the
        // init has taken 11 off.
        put(kObject, GameObject::local_pos[0], 100.0f);
        put(kObject, GameObject::local_pos[1], 61.0f);
        put(kPlayer, GameObject::kind_code, game::KindCode::kPlayer);
        put(kPlayer, GameObject::work, kPlayerWork);
        player_of = &replace<player_find>("player").returns(kPlayer);
        riders = &replace<carrier_riders_place_note_angle>("riders");
    }
    // Goes through the entry as a loader would: the kind code is written to memory, the entry
    // answers with the init's address, and that is called on the object.
    void init() {
        mem().write<uint16_t>(kKindCode, Data::kKind);
        caller.call_addr(call_u32(tilting_ferry_entry, kKindCode), kObject);
    }
    uint32_t work() { return get(kObject, GameObject::work); }
    // Whether the player rides is decided by its parent alone, so changing this pointer is the
    // whole of boarding or leaving.
    void ride(bool on) { put(kPlayer, GameObject::parent, on ? kObject : 0u); }
    // The touch bits that the contact leaves in the player's work memory.
    uint32_t touched() { return get(kPlayerWork, ObjWork::contact_pending); }
};

TEST_P(TiltingFerryTest, TheEntryAnswersOnlyThePlatformsKindCode) {
    // The code next to the platform's own and a zero code must both get a null answer, so the
    // match is exact.
    for (const auto& [code, init] :
         {std::pair<uint16_t, uint32_t>{0x45BE, game::address_of<tilting_ferry_init>()}, {0x45BF, 0u}, {0x0000, 0u}}) {
        mem().write<uint16_t>(kKindCode, code);
        EXPECT_EQ(call_u32(tilting_ferry_entry, kKindCode), init) << code;
    }
}

TEST_P(TiltingFerryTest, InitLowersItAndWaitsOnBobDescriptorZero) {
    motion(0, 0, 0, 0);
    init();
    // 61 - 11 = 50, and the work memory keeps the lowered height as the base while start_x keeps
    // the untouched x.
    EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 50.0f);
    EXPECT_EQ(get(kObject, GameObject::local_rot[2]), 8.5f);
    ASSERT_NE(work(), 0u);
    EXPECT_EQ(std::tuple(get(work(), Work::start_x), get(work(), Work::base_y)), std::tuple(100.0f, 50.0f));
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<tilting_ferry_contact>());
    // Columns run from 0 to 9, so 10 means that no column is held yet.
    EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
    EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<tilting_ferry_remove>());
    EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<tilting_ferry_motion>());
    // The graphics address must follow the load address, which the second run of the suite shows.
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kGraphics);
    EXPECT_EQ(std::tuple(get(kObject, GameObject::mode), get(kObject, GameObject::sub_state)), std::tuple(1, 0));
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<tilting_ferry_state_wait>());
    EXPECT_EQ(get(kObject, GameObject::motion_index), 0);
}

TEST_P(TiltingFerryTest, WithoutWorkMemoryTheInitDestroysIt) {
    // A failed allocation has to end the init at once: the object is destroyed and no state
    // routine is stored, so no later frame can use the missing work memory.
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    init();
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0u) << "no state entered";
}

TEST_P(TiltingFerryTest, TheRideCountdownRestartsAtBoardingAndAtLeavingAndRunsDownToZero) {
    init();
    // (rides this frame, countdown after it)
    const std::pair<bool, int32_t> frames[] = {{false, 0},  {true, 20},  {true, 19},
                                               {false, 20}, {false, 19}, {true, 20}};
    for (const auto& [on, countdown] : frames) {
        ride(on);
        caller.call(tilting_ferry_watch_rider, kObject);
        EXPECT_EQ(get(kObject, GameObject::kind_word), countdown) << on;
        // The ridden flag remembers this frame's answer, and a difference from it in the next
        // frame is what restarts the countdown.
        EXPECT_EQ(get(work(), Work::ridden), on ? 1u : 0u);
    }
    // The countdown stands at 20 and thirty more calls follow, so it must stop at zero rather than
    // go negative.
    for (int i = 0; i < 30; i++) caller.call(tilting_ferry_watch_rider, kObject);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 0);
    // With no player the function leaves before touching the countdown, so the 5 stays.
    player_of->returns(0);
    put(kObject, GameObject::kind_word, 5);
    caller.call(tilting_ferry_watch_rider, kObject);
    EXPECT_EQ(get(kObject, GameObject::kind_word), 5) << "nothing without a player";
}

TEST_P(TiltingFerryTest, TheTiltStaysWithinSeventeenDegrees) {
    init();
    ride(true);
    // The tilt has the opposite sign to the rider's x. The second pass starts from the +17 left by
    // the first, so its forty calls have to swing the platform all the way across to -17.
    for (const float x : {-200.0f, 200.0f}) {
        put(kPlayer, GameObject::local_pos[0], x);
        for (int i = 0; i < 40; i++) caller.call(tilting_ferry_tilt, kObject);
        EXPECT_EQ(get(kObject, GameObject::local_rot[2]), x < 0 ? 17.0f : -17.0f) << "leans toward the rider";
    }
}

TEST_P(TiltingFerryTest, ItSinksNoDeeperThanTenBelowItsBase) {
    init();
    // The vertical speed and the dip speed add up to 3 + 2 = 5 a frame. From the base of 50 that
    // gives 55 and 60, and the third frame is held at the base plus ten.
    put(kObject, GameObject::velocity[1], 3.0f);
    put(work(), Work::dip_speed, 2.0f);
    std::vector<float> ys;
    for (int i = 0; i < 3; i++) {
        caller.call(tilting_ferry_motion, kObject);
        ys.push_back(get(kObject, GameObject::local_pos[1]));
    }
    EXPECT_EQ(ys, (std::vector<float>{55.0f, 60.0f, 60.0f}));
}

TEST_P(TiltingFerryTest, TheSoundsLevelFollowsTheSpeedAndItsColumnIsKept) {
    // The whole sound table is replaced, so the answers of busy and start_free choose which branch
    // the function takes.
    FakeFunction& args = replace<sound_args_pan_param>("args").returns(0x80339000);
    FakeFunction& start_free = replace<sound_request_table_start_free>("start free").returns(3);
    FakeFunction& busy = replace<sound_request_table_busy>("busy").returns(1);
    FakeFunction& update = replace<sound_request_table_update>("update");
    FakeFunction& start = replace<sound_request_table_start>("start");
    init();
    struct Case {
        float speed;
        uint32_t level;
    };
    // The level is the speed's size times 254, cut to a whole number and held at 127. So 0.6 gives
    // 152.4 and is held, 126 / 254 gives 126, -0.1 gives 25.4 and so 25, and 0.003 gives 0.762 and
    // so 0.
    for (const Case& c : {Case{0.6f, 127}, Case{126.0f / 254.0f, 126}, Case{-0.1f, 25}, Case{0.003f, 0}}) {
        put(kObject, GameObject::velocity[0], c.speed);
        caller.call(tilting_ferry_sound_follow, kObject);
        EXPECT_EQ(args.last_call().arg(0), c.level) << c.speed;
    }
    // Four calls made one start and three updates: once start_free has answered 3, that column is
    // kept and later calls only adjust the level.
    EXPECT_EQ(start_free.call_count(), 1u);
    EXPECT_EQ(start_free.last_call().arg(0), 85u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 3);
    EXPECT_EQ(update.call_count(), 3u);
    EXPECT_EQ(std::tuple(update.last_call().arg(0), update.last_call().arg(1)), std::tuple(85u, 3u));
    // A busy answer of 0 means the sound has ended. It is started again in the kept column,
    // without asking for a free one.
    busy.returns(0);
    caller.call(tilting_ferry_sound_follow, kObject);
    EXPECT_EQ(start.call_count(), 1u) << "an ended sound starts again in its column";
    // The answer -1 is neither busy nor ended, so nothing is sent: the three updates and one start
    // from before still add up to 4.
    busy.returns(static_cast<uint32_t>(-1));
    caller.call(tilting_ferry_sound_follow, kObject);
    EXPECT_EQ(update.call_count() + start.call_count(), 4u) << "nothing for an answer out of range";
    // All ten columns busy: no column kept, tried again next frame.
    put(kObject, GameObject::sound_column, int16_t{10});
    start_free.returns(10);
    caller.call(tilting_ferry_sound_follow, kObject);
    caller.call(tilting_ferry_sound_follow, kObject);
    // One start from the first part and one attempt from each of the last two calls make three. An
    // answer of 10 must not be taken for a column to keep.
    EXPECT_EQ(start_free.call_count(), 3u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
}

TEST_P(TiltingFerryTest, TheContactHoldsARiderAtItsEdgesAndStopsOthersInItsSideBands) {
    replace<box_nearest_side>("nearest side").returns(3);  // a side that pushes nothing
    // For a rider x is relative to the platform; for others it is a world x, with the platform at
    // 100. Thus 130 lies 30 to its right and 70 lies 30 to its left.
    struct Case {
        bool rides;
        float x, speed;
        float offset_y, half_y;
        float x_after, speed_after;
        uint32_t bits;
    };
    // A rider is held at 26 either side and loses its speed, unless it is already moving back
    // inward. Others keep their place and lose only an outward speed. The two rows at 130 with
    // speed 1 differ just in the half height, 10 against 20, so the side band depends on the
    // vertical measures too.
    const Case cases[] = {
        {true, 30.0f, 1.0f, 0, 0, 26.0f, 0.0f, Data::kTouchRight},
        {true, 30.0f, -1.0f, 0, 0, 30.0f, -1.0f, 0},
        {true, -30.0f, 0.0f, 0, 0, -26.0f, 0.0f, Data::kTouchLeft},
        {true, 10.0f, 2.0f, 0, 0, 10.0f, 2.0f, 0},
        {false, 130.0f, 1.0f, 0.0f, 10.0f, 130.0f, 0.0f, Data::kTouchRight},
        {false, 130.0f, -1.0f, 0.0f, 10.0f, 130.0f, -1.0f, 0},
        {false, 130.0f, 1.0f, 0.0f, 20.0f, 130.0f, 1.0f, 0},
        {false, 70.0f, -1.0f, 0.0f, 10.0f, 70.0f, 0.0f, Data::kTouchLeft},
    };
    put(kObject, GameObject::world_pos[0], 100.0f);
    for (const Case& c : cases) {
        ride(c.rides);
        put(kPlayer, GameObject::local_pos[0], c.x);
        // Local and world x get the same number, as a rider is judged by the first and others by
        // the second.
        put(kPlayer, GameObject::world_pos[0], c.x);
        put(kPlayer, GameObject::velocity[0], c.speed);
        // Cleared for each row, so bits set by an earlier one cannot satisfy a later check.
        put(kPlayerWork, ObjWork::contact_pending, 0u);
        mem().write<float>(kOffset + 4, c.offset_y);
        mem().write<float>(kHalf + 4, c.half_y);
        caller.call(tilting_ferry_contact, kObject, kPlayer, kOffset, kHalf);
        EXPECT_EQ(std::tuple(get(kPlayer, GameObject::local_pos[0]), get(kPlayer, GameObject::velocity[0]), touched()),
                  std::tuple(c.x_after, c.speed_after, c.bits))
            << c.rides << " " << c.x << " " << c.speed;
    }
}

TEST_P(TiltingFerryTest, ARiderWithoutWorkMemoryIsHeldWithNoContactBitsWritten) {
    put(kPlayer, GameObject::work, 0u);
    // A write through a null work pointer would land at this address. The marker put there must
    // survive, while the rider is still held at 26.
    mem().write<uint32_t>(0x80000000u + ObjWork::contact_pending.offset, 0x12345678u);
    ride(true);
    put(kPlayer, GameObject::local_pos[0], 30.0f);
    put(kPlayer, GameObject::velocity[0], 1.0f);
    caller.call(tilting_ferry_contact, kObject, kPlayer, kOffset, kHalf);
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 26.0f);
    EXPECT_EQ(mem().read<uint32_t>(0x80000000u + ObjWork::contact_pending.offset), 0x12345678u);
}

TEST_P(TiltingFerryTest, APlayerPushedOutOfItsSidesOrLandingOnItsTop) {
    FakeFunction& side = replace<box_nearest_side>("nearest side");
    // Side 1 at speed 1 moves x from 10 to 9, and side 2 at -1 moves it to 11. At speed 0 the
    // player stays put but the touch bit is still set. On side 4 y goes from 20 to 21; a vertical
    // speed of 0.5, below the landing speed of 1, is damped by half to 0.25, while 3 is kept. Side
    // 3 changes nothing and sets no bit.
    struct Case {
        int32_t side;
        float speed_x, speed_y;
        float x_after, y_after, speed_y_after;
        uint32_t bits;
    };
    // Offset (5, -4) within half sizes (8, 6).
    const Case cases[] = {
        {1, 1.0f, 0.0f, 9.0f, 20.0f, 0.0f, Data::kTouchRight},  {1, 0.0f, 0.0f, 10.0f, 20.0f, 0.0f, Data::kTouchRight},
        {2, -1.0f, 0.0f, 11.0f, 20.0f, 0.0f, Data::kTouchLeft}, {4, 0.0f, 0.5f, 10.0f, 21.0f, 0.25f, Data::kTouchTop},
        {4, 0.0f, 3.0f, 10.0f, 21.0f, 3.0f, Data::kTouchTop},   {3, 1.0f, 0.5f, 10.0f, 20.0f, 0.5f, 0},
    };
    mem().write<float>(kOffset, 5.0f);
    mem().write<float>(kOffset + 4, -4.0f);
    mem().write<float>(kHalf, 8.0f);
    mem().write<float>(kHalf + 4, 6.0f);
    ride(false);
    for (const Case& c : cases) {
        side.returns(static_cast<uint32_t>(c.side));
        // Local and world x differ on purpose, 10 against 100, so the check shows that the push is
        // applied to the local position.
        put(kPlayer, GameObject::local_pos[0], 10.0f);
        put(kPlayer, GameObject::world_pos[0], 100.0f);
        put(kPlayer, GameObject::local_pos[1], 20.0f);
        put(kPlayer, GameObject::velocity[0], c.speed_x);
        put(kPlayer, GameObject::velocity[1], c.speed_y);
        put(kPlayerWork, ObjWork::contact_pending, 0u);
        caller.call(tilting_ferry_push_out, kObject, kPlayer, kOffset, kHalf);
        EXPECT_EQ(std::tuple(get(kPlayer, GameObject::local_pos[0]), get(kPlayer, GameObject::local_pos[1]),
                             get(kPlayer, GameObject::velocity[1]), touched()),
                  std::tuple(c.x_after, c.y_after, c.speed_y_after, c.bits))
            << "side " << c.side << " " << c.speed_y;
    }
}

TEST_P(TiltingFerryTest, WithoutAPlayerWaitingDoesNothing) {
    init();
    player_of->returns(0);
    // A step and a target that would speed the platform up if the state did its work. The speed
    // staying 0 shows that the state returns before using them.
    put(kObject, GameObject::velocity_step[0], 1.0f);
    put(kObject, GameObject::target_velocity[0], 5.0f);
    caller.call_addr(get(kObject, GameObject::state_routine), kObject);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(riders->call_count(), 0u);
}

TEST_P(TiltingFerryTest, BoardedItStartsTravelsAFixedWaySlowsAndStops) {
    replace<sound_args_pan_param>("args");
    replace<sound_request_table_start_free>("start free").returns(2);
    FakeFunction& busy = replace<sound_request_table_busy>("busy").returns(1);
    replace<sound_request_table_update>("update");
    FakeFunction& restart = replace<sound_request_table_start>("start");
    FakeFunction& stop = replace<sound_request_table_stop>("stop");
    // Per sub-state: the x speed's limit and step of both its bob descriptors.
    const std::pair<float, float> drive[] = {{0.0f, 0.0f}, {2.0f, 0.25f}, {2.0f, 0.0f}, {0.0f, -0.25f}, {0.0f, 0.0f}};
    // Both descriptors of a sub-state get the same x values, so the journey comes out the same
    // whichever of them the bob has selected.
    for (uint32_t sub = 0; sub < 5; sub++) {
        for (uint32_t n = 0; n < 2; n++) {
            const uint32_t d = motion_list(sub) + MotionDescriptor::kSize * n;
            put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(drive[sub].first));
            put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(drive[sub].second));
        }
    }
    init();
    // The state routine runs before the motion, so a speed or motion set by the state already
    // moves the platform within the same frame.
    const auto frame = [&] {
        caller.call_addr(get(kObject, GameObject::state_routine), kObject);
        caller.call(tilting_ferry_motion, kObject);
    };
    frame();
    EXPECT_EQ(get(kObject, GameObject::sub_state), Data::kWaiting);
    // The riders' angle argument is a float passed as its bits, hence the cast in the comparison.
    EXPECT_EQ(riders->last_call().arg(1), std::bit_cast<uint32_t>(1.0f));
    ride(true);
    // A column is held but its sound is reported as ended, which leads to the restart in that
    // column. The 4 also differs from the 2 that start_free would give, so the later stop shows
    // which column was used.
    put(kObject, GameObject::sound_column, int16_t{4});
    busy.returns(0);
    frame();
    EXPECT_EQ(get(kObject, GameObject::sub_state), Data::kStarting);
    // This equals the boarding speed in the tuning table, twice the single x step of 0.25.
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.5f);
    EXPECT_EQ(restart.call_count(), 1u) << "its ended sound started again, silent";
    busy.returns(1);
    // From 0.5 the speed needs two steps of 0.25 to reach the travelling speed of 1, so four
    // frames are ample.
    for (int i = 0; i < 4 && get(kObject, GameObject::sub_state) == Data::kStarting; i++) frame();
    EXPECT_EQ(get(kObject, GameObject::sub_state), Data::kTravelling);
    int frames = 0;
    // The x step is 0 while travelling, so the speed reached at the start is kept. At around 1 a
    // frame the way of 1000 takes about 1000 frames, well under the limit.
    for (; frames < 2000 && get(kObject, GameObject::sub_state) == Data::kTravelling; frames++) frame();
    EXPECT_EQ(get(kObject, GameObject::sub_state), Data::kSlowing);
    EXPECT_GT(get(kObject, GameObject::local_pos[0]), 1100.0f);
    EXPECT_LT(get(kObject, GameObject::local_pos[0]), 1104.0f) << "within a frame of travel at 2";
    // Each frame takes 0.25 off the speed until it is down to the stopping speed, which needs far
    // fewer than twenty frames.
    for (frames = 0; frames < 20 && get(kObject, GameObject::sub_state) == Data::kSlowing; frames++) frame();
    EXPECT_EQ(get(kObject, GameObject::sub_state), Data::kStopped);
    EXPECT_EQ(stop.call_count(), 1u);
    // The stop names sound 85 and the held column 4. A stop with any other column would leave the
    // platform's own sound running.
    EXPECT_EQ(std::tuple(stop.last_call().arg(0), stop.last_call().arg(1)), std::tuple(85u, 4u));
    const float stopped_at = get(kObject, GameObject::local_pos[0]);
    for (int i = 0; i < 10; i++) frame();
    EXPECT_EQ(get(kObject, GameObject::local_pos[0]), stopped_at) << "it stays";
}

// Repeats every test at a second address, where a table or pointer that did not follow the load
// address would fail.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TiltingFerryTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
}  // namespace table_kind_test
