// The rolling ball with its part and marker at the link address and
// elsewhere: the entry, the ball's init with its work and part, the ways
// the init fails, the contact handlers and the removal.
#include <bit>
#include <cmath>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/marked_ball.h"
#include "game/records/math_constants.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::MarkedBallWork;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::MarkedBallOverlay;
using zadove::test::FakeFunction;

// The second value is the address the suites use as their first load base. Expected overlay data
// addresses are written as base plus an offset, so they move with the parameter.
constexpr uint32_t kRom = 0xB96B00, kLink = 0x804368A0;
constexpr uint32_t kBall = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kPart = 0x80301000, kPartGfx = 0x80301400, kPlayer = 0x80302000, kWork = 0x80303000;
constexpr uint32_t kOther = 0x80304000, kOtherProbes = 0x80304400, kOtherHeader = 0x80304500, kOtherWork = 0x80304800;
constexpr uint32_t kDescriptors = 0x80305000, kEntries = 0x80305100, kEntryStart = 0x807E0000, kRoutine = 0x807E0100;
constexpr uint32_t kHandler = 0x807E0200, kVec = 0x80306000;

// Fixture for both suites. The constructor loads the overlay at the parameter address, fills in
// the tables its code reads, builds the records and replaces the game functions it calls by fakes.
// A test then changes just the inputs it is about, and reads results from the records or from the
// fakes' recorded calls.
class MarkedBallTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MarkedBallTest() {
        base = GetParam();
        // Loading comes first because the table and constant writes below go into the loaded
        // overlay. The check is an EXPECT since the ASSERT macros return from their function,
        // which a constructor does not allow.
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Ball and part get the same routine, descriptor and entry addresses through their
        // separate tables. The shared start routine is therefore counted once for each of the two
        // when the ball's init succeeds.
        for (const auto& [routines, motions, entries] : {std::tuple{Data::kBallRoutines, Data::kBallMotions, Data::kBallEntries},
                                                         std::tuple{Data::kPartRoutines, Data::kPartMotions, Data::kPartEntries}}) {
            mem().write<uint32_t>(base + routines + 4, kRoutine);  // mode 1, sub-state 0
            mem().write<uint32_t>(base + motions, kDescriptors);
            mem().write<uint32_t>(base + entries, kEntries);
        }
        // Read back as the ball's target velocity x after its init, which shows that the
        // descriptor was reached through the motion table.
        mem().write<float>(kDescriptors + 8, 2.5f);  // target speed x
        mem().write<uint32_t>(kEntries + game::ObjStateEntry::start_routine.offset, kEntryStart);
        // The values differ from one another, so a constant that ends up in the wrong work field
        // is noticed. They are also exact in binary, which lets the tests compare with EXPECT_EQ.
        const std::pair<uint32_t, float> floats[] = {{Data::kSnapThreshold, 0.5f}, {Data::kStopThreshold, 0.25f},
                                                     {Data::kAirDrag, 0.125f},     {Data::kSpare, 9.0f},
                                                     {Data::kSlopeGain, 3.0f},      {Data::kLandingDamping, 0.75f},
                                                     {Data::kMaxSpin, 12.0f},       {Data::kRiderFactor, 0.625f}};
        for (const auto& [offset, value] : floats) mem().write<float>(base + offset, value);
        // The pivot is non-zero so that clearing it shows, and the scale is uneven so that copying
        // it to the part shows. The position is paired with the player's below: the init's offset
        // is ball minus player.
        make<GameObject>(kBall).set(GameObject::magic, GameObject::kMagic).set(GameObject::kind_code, Data::kBallKind)
            .set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbes).set(GameObject::local_scale, {2.0f, 3.0f, 1.0f})
            .set(GameObject::local_pos, {100.0f, 50.0f, 5.0f}).set(GameObject::pivot, {7.0f, 8.0f});
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        // The ten low id bits start all set and the motion routine holds a stale address. The init
        // has to replace the former, keep the 0x0C00 above them, and clear the latter.
        make<GameObject>(kPart).set(GameObject::gfx, kPartGfx).set(GameObject::id_low, uint16_t{0x0C00 | 0x3FF})
            .set(GameObject::motion_routine, 0x80012345u);
        make<GameObject>(kPlayer).set(GameObject::local_pos, {90.0f, 60.0f, 5.0f});
        // A second object of the ball's kind with its own probe header and work, used as the other
        // side in the contact tests.
        make<GameObject>(kOther).set(GameObject::probe_set, kOtherProbes).set(GameObject::work, kOtherWork)
            .set(GameObject::kind_code, Data::kBallKind);
        make<ObjProbeSet>(kOtherProbes).set(ObjProbeSet::header, kOtherHeader);
        make<ProbeHeader>(kOtherHeader);
        // Stores the work address in the object passed in r4 and also returns it in r2, so code
        // may take it from either place. It reads work_result at call time: a test can set that to
        // 0 later to make the allocation fail.
        work_memory = &replace<func_80045A34>("work memory").does([this](uint8_t*, zadove_context* ctx) {
            put(static_cast<uint32_t>(ctx->r4), GameObject::work, work_result);
            ctx->r2 = work_result;
        });
        destroy = &replace<func_800445A4>("destroy");
        player = &replace<func_8004700C>("player").returns(kPlayer);
        // A usable instance number; 1023 is the value that the init treats as having none.
        instance = &replace<func_80047090>("instance").returns(0x205);
        create = &replace<func_8004613C>("create").returns(kPart);
        attach = &replace<func_80047F9C>("attach");
        stop = &replace<func_80067878>("stop sound");
        removal = &replace<func_80045BD8>("default removal");
        entry_start = &fake(kEntryStart, "entry start");
        fake(kRoutine, "state routine");
    }
    // The inner call runs the overlay's entry on the kind code at kVec and yields an init address,
    // which the outer call runs on the ball. The caller must first write a known kind code to
    // kVec, since an unknown one yields 0.
    void init() { caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kVec)), kBall); }

    uint32_t base = 0, work_result = kWork;
    FakeFunction *work_memory, *destroy, *player, *instance, *create, *attach, *stop, *removal, *entry_start;
};

TEST_P(MarkedBallTest, EntryGivesEachKindItsInit) {
    // The expected results are base-relative. For 0x407B at the link address, 0x804368A0 + 0x1CC0
    // = 0x80438560, which is the ball init that later tests call directly. A code without an init
    // gives 0.
    const std::pair<uint16_t, uint32_t> cases[] = {{0x407A, base + 0x130}, {0x407B, base + 0x1CC0}, {0x40F9, base + 0x1E5C},
                                                   {0x407C, 0u}};
    for (const auto& [code, init] : cases) {
        mem().write<uint16_t>(kVec, code);
        EXPECT_EQ(call_u32(func_804368A0, kVec), init) << std::hex << code;
    }
}

TEST_P(MarkedBallTest, BallInitFillsItsWorkAndSetsUpItsPart) {
    mem().write<uint16_t>(kVec, Data::kBallKind);
    init();
    EXPECT_EQ(get(kBall, GameObject::fullness), 255);
    // The display item lies inside the overlay, so its address has to follow the load base, unlike
    // the routine addresses compared through address_of.
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kBallGfx);
    EXPECT_EQ(record<GameObject>(kBall).get_all(GameObject::pivot), (std::vector<float>{0.0f, 0.0f}));
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<func_80436D24>());
    EXPECT_EQ(get(kBall, GameObject::state_routine), kRoutine);
    EXPECT_EQ(GameObject::target_velocity.get(rdram(), kBall, 0), 2.5f);
    EXPECT_EQ(get(kBall, GameObject::motion_routine), game::address_of<func_800483B8>());
    // 10 stands for no sound playing: the removal skips its stop call on this value, and the
    // rolling sound starts a new sound from it.
    EXPECT_EQ(get(kBall, GameObject::sound_column), 10);
    EXPECT_EQ(get(kBall, GameObject::removal_routine), game::address_of<func_80438538>());
    EXPECT_EQ(work_memory->last_call().arg(1), MarkedBallWork::kSize);
    EXPECT_EQ(get(kWork, MarkedBallWork::radius), 74.0f);
    // The field names differ from those of the constants they are filled from: the stop threshold
    // 0.25 arrives in friction and the air drag 0.125 in push_decrement. Reach 100 and the spare
    // -0.5 are not among the constants the fixture writes.
    EXPECT_EQ(std::tuple(get(kWork, MarkedBallWork::spare), get(kWork, MarkedBallWork::snap_threshold),
                         get(kWork, MarkedBallWork::friction), get(kWork, MarkedBallWork::push_decrement),
                         get(kWork, MarkedBallWork::reach), get(kWork, MarkedBallWork::spare_pair[1])),
              std::tuple(9.0f, 0.5f, 0.25f, 0.125f, 100.0f, -0.5f));
    // Ball minus player: 100 - 90, 50 - 60 and 5 - 5.
    EXPECT_EQ(record<MarkedBallWork>(kWork).get_all(MarkedBallWork::to_player), (std::vector<float>{10.0f, -10.0f, 0.0f}));
    // The part: its id, display item, state and the ball's scale.
    EXPECT_EQ(create->last_call().arg(0), 0x407A0205u);
    // Float arguments that follow an integer one travel in integer registers, so the recorded
    // words are compared with the bit patterns of the floats.
    EXPECT_EQ(create->last_call().arg(1), std::bit_cast<uint32_t>(0.6f));
    EXPECT_EQ(create->last_call().arg(3), std::bit_cast<uint32_t>(-0.001f));
    // Only the ten low bits take the instance number: 0x0FFF becomes 0x0E05.
    EXPECT_EQ(get(kPart, GameObject::id_low), 0x0C00 | 0x205);
    EXPECT_EQ(get(kPartGfx, game::ObjGfx::frame_flags), base + Data::kPartGfx);
    EXPECT_EQ(get(kPart, GameObject::state_routine), kRoutine);
    EXPECT_EQ(get(kPart, GameObject::motion_routine), 0u);
    EXPECT_EQ(std::tuple(attach->last_call().arg(0), attach->last_call().arg(1)), std::tuple(kBall, kPart));
    EXPECT_EQ(record<GameObject>(kPart).get_all(GameObject::local_scale), (std::vector<float>{2.0f, 3.0f, 1.0f}));
    // One start for the ball's state and one for the part's.
    EXPECT_EQ(entry_start->call_count(), 2u);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(destroy->call_count(), 0u);
}

TEST_P(MarkedBallTest, WithoutAPlayerTheOffsetIsTheRadius) {
    // With no player there is no position to subtract, so the three components fall back to the
    // radius, 74.
    player->returns(0);
    caller.call(func_80438560, kBall);
    EXPECT_EQ(record<MarkedBallWork>(kWork).get_all(MarkedBallWork::to_player), (std::vector<float>{74.0f, 74.0f, 74.0f}));
}

TEST_P(MarkedBallTest, BallWithoutWorkOrPartDestroysItself) {
    // Each row breaks one step and leaves the other two good: no work memory, no instance number,
    // no part object.
    const std::tuple<uint32_t, uint32_t, uint32_t> cases[] = {{0, 0x205, kPart}, {kWork, 1023, kPart}, {kWork, 0x205, 0}};
    size_t destroyed = 0;
    for (const auto& [w, n, part] : cases) {
        work_result = w;
        instance->returns(n);
        create->returns(part);
        // Cleared before each row so that the check at the end of the loop shows that a failed
        // init installs no removal routine. Destroy is a fake, so the same ball record can serve
        // again for the next row.
        put(kBall, GameObject::removal_routine, 0u);
        caller.call(func_80438560, kBall);
        EXPECT_EQ(destroy->call_count(), ++destroyed);
        EXPECT_EQ(destroy->last_call().arg(0), kBall);
        EXPECT_EQ(get(kBall, GameObject::removal_routine), 0u);
    }
    // The single call belongs to the third row; the first row gives up even earlier, when it gets
    // no work.
    EXPECT_EQ(create->call_count(), 1u);  // no instance number: nothing made
}

TEST_P(MarkedBallTest, MarkerTellsATouchingBallItsRollDirection) {
    // The marker's init is run on kOther just to check the two routines it installs. In the
    // handler calls below kBall takes the marker's place and kOther is the ball touching it.
    caller.call_addr(base + 0x1E5C, kOther);
    EXPECT_EQ(get(kOtherHeader, ProbeHeader::contact_routine), game::address_of<func_80438690>());
    EXPECT_EQ(get(kOther, GameObject::state_routine), game::address_of<func_804386F4>());
    // The direction comes from comparing x with zero, not from its sign bit, so -0.0 counts as 1.
    // The negative row stands last because the check after the loop relies on the -1 it leaves.
    const std::pair<float, int32_t> cases[] = {{0.0f, 1}, {-0.0f, 1}, {3.0f, 1}, {-0.5f, -1}};
    for (const auto& [x, marker] : cases) {
        mem().write<float>(kVec, x);
        caller.call(func_80438690, kBall, kOther, kVec);
        EXPECT_EQ(get(kOtherWork, MarkedBallWork::marker), marker) << x;
    }
    // For a kind other than the ball's the handler must write nothing. An x of 1.0 would have
    // given 1, so the -1 still there proves that the work was left alone.
    put(kOther, GameObject::kind_code, uint16_t{0x4001});
    mem().write<float>(kVec, 1.0f);
    caller.call(func_80438690, kBall, kOther, kVec);
    EXPECT_EQ(get(kOtherWork, MarkedBallWork::marker), -1);
}

TEST_P(MarkedBallTest, ContactIsPassedOnNegatedOnlyToAnObjectWithAHandler) {
    std::vector<float> seen;
    // The vector is copied while the handler runs, because the recorded call keeps the pointer in
    // r6 but not the floats behind it.
    FakeFunction& handler = fake(kHandler, "contacted").does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 3; i++) seen.push_back(rd<float>(rdram, static_cast<uint32_t>(ctx->r6) + 4 * i));
    });
    for (uint32_t i = 0; i < 3; i++) mem().write<float>(kVec + 4 * i, 1.0f + static_cast<float>(i));
    // The other object's header has no contact routine yet, so this call must return without
    // passing anything on.
    caller.call(func_80436D24, kBall, kOther, kVec);
    EXPECT_EQ(handler.call_count(), 0u);
    put(kOtherHeader, ProbeHeader::contact_routine, kHandler);
    caller.call(func_80436D24, kBall, kOther, kVec);
    ASSERT_EQ(handler.call_count(), 1u);
    // The two objects change places, so the receiver sees itself first and the ball second, in
    // line with the negated direction.
    EXPECT_EQ(std::tuple(handler.last_call().arg(0), handler.last_call().arg(1)), std::tuple(kOther, kBall));
    EXPECT_EQ(seen, (std::vector<float>{-1.0f, -2.0f, -3.0f}));
}

TEST_P(MarkedBallTest, RemovalStopsAPlayingSoundThenReleases) {
    put(kBall, GameObject::sound_column, int16_t{3});
    caller.call(func_80438538, kBall);
    EXPECT_EQ(std::tuple(stop->last_call().arg(0), stop->last_call().arg(1)), std::tuple(15u, 3u));
    EXPECT_EQ(get(kBall, GameObject::sound_column), 10);
    EXPECT_EQ(removal->last_call().arg(0), kBall);
    // The first removal reset the column to 10, so the second one has no sound to stop but still
    // runs the default removal.
    caller.call(func_80438538, kBall);
    EXPECT_EQ(stop->call_count(), 1u);
    EXPECT_EQ(removal->call_count(), 2u);
}

TEST_P(MarkedBallTest, PushAdjustersAndContactStatesChangeTheWork) {
    put(kBall, GameObject::work, kWork);
    put(kWork, MarkedBallWork::push_increment, 2.0f);
    put(kWork, MarkedBallWork::push_decrement, 0.5f);
    // The spin is a running total from 0, so the order of the rows matters: minus 0.5, plus 0.5,
    // plus 2, minus 2. The first pair uses push_decrement and the second push_increment.
    const std::pair<zadove_func_ptr, float> spins[] = {
        {func_80437118, -0.5f}, {func_80437130, 0.0f}, {func_80437148, 2.0f}, {func_80437160, 0.0f}};
    for (const auto& [fn, spin] : spins) {
        caller.call(fn, kBall);
        EXPECT_EQ(get(kWork, MarkedBallWork::spin), spin);
    }
    FakeFunction& out = replace<func_8005FBC0>("out of list 3");
    FakeFunction& in = replace<func_8005FB74>("into list 3");
    caller.call(func_804374E8, kBall, kPlayer);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 1);
    EXPECT_EQ(out.last_call().arg(0), kPlayer);
    caller.call(func_8043752C, kBall);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 2);
    caller.call(func_8043751C, kBall);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 0);
    // Set back to 1 because the call before left 0, and the return to 0 could not be seen
    // otherwise.
    put(kWork, MarkedBallWork::contact, 1);
    caller.call(func_80437410, kBall, kPlayer);
    EXPECT_EQ(get(kWork, MarkedBallWork::contact), 0);
    EXPECT_EQ(in.last_call().arg(0), kPlayer);
}

TEST_P(MarkedBallTest, LengthAndContactDistance) {
    // 3 and -4 give the square root of 9 + 16, which is 5; the result comes back in f0.
    mem().write<float>(kVec, 3.0f);
    mem().write<float>(kVec + 4, -4.0f);
    caller.call(func_804373F0, kVec);
    EXPECT_EQ(caller.ctx()->f0.fl, 5.0f);
    // Set by hand, since the ball gets its work pointer from its init and this test never runs
    // that.
    put(kBall, GameObject::work, kWork);
    put(kWork, MarkedBallWork::radius, 40.0f);
    mem().write<float>(base + Data::kReachFactor, 0.5f);
    put(kPlayer, GameObject::probe_set, kOtherProbes);
    game::ProbeHeader::box_half.set(rdram(), kOtherHeader, 0, int16_t{12});
    // The scale field holds an address, not a float; the value itself is written just after the
    // two floats used above.
    put(kOtherHeader, ProbeHeader::scale, kVec + 8);
    mem().write<float>(kVec + 8, 1.5f);
    caller.call(func_804374A8, kBall, kPlayer);
    EXPECT_EQ(caller.ctx()->f0.fl, 49.0f);  // 40 + 0.5 x 12 x 1.5
}

TEST_P(MarkedBallTest, RollingSoundIsSilentInTheSlowBandAndStartsOrUpdatesOtherwise) {
    FakeFunction& args = replace<func_80067D5C>("sound args").returns(0x800F95B0u);
    // The returned number becomes the ball's sound column, which the later update and stop calls
    // must then pass on.
    FakeFunction& start = replace<func_80067F78>("start sound").returns(4);
    FakeFunction& update = replace<func_800678F0>("update sound");
    mem().write<float>(base + Data::kSilentLow, -0.5f);
    mem().write<float>(base + Data::kSilentHigh, 0.5f);
    put(kBall, GameObject::sound_column, int16_t{10});
    put(kBall, GameObject::screen_x, 30);
    put(kBall, GameObject::screen_y, 40);
    // A speed exactly on the limit of 0.5 still sounds; silence needs a value strictly inside the
    // band.
    GameObject::velocity.set(rdram(), kBall, 0, 0.5f);  // the band is open
    caller.call(func_80438234, kBall);
    EXPECT_EQ(std::tuple(args.last_call().arg(0), args.last_call().arg(1), args.last_call().arg(2)), std::tuple(127u, 30u, 40u));
    EXPECT_EQ(std::tuple(start.last_call().arg(0), start.last_call().arg(1)), std::tuple(15u, 0x800F95B0u));
    EXPECT_EQ(get(kBall, GameObject::sound_column), 4);
    // The column now holds 4, so the running sound is updated and no second one is started.
    caller.call(func_80438234, kBall);
    EXPECT_EQ(std::tuple(update.last_call().arg(0), update.last_call().arg(1)), std::tuple(15u, 4u));
    EXPECT_EQ(start.call_count(), 1u);
    // Inside the band, the sound is stopped by its column and the column goes back to 10. The
    // update count stays at 1, so the silent path does not touch the sound first.
    GameObject::velocity.set(rdram(), kBall, 0, 0.25f);
    caller.call(func_80438234, kBall);
    EXPECT_EQ(stop->last_call().arg(1), 4u);
    EXPECT_EQ(get(kBall, GameObject::sound_column), 10);
    EXPECT_EQ(update.call_count(), 1u);
}

// Running at a second address catches overlay pointers that are right at the link address but do
// not move with the load.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MarkedBallTest, ::testing::Values(kLink, 0x80600000u));

// A player with a box and scale, and a work of its own.
class MarkedBallRiderTest : public MarkedBallTest {
protected:
    static constexpr uint32_t kPlayerProbes = 0x80307000, kPlayerHeader = 0x80307100, kPlayerScale = 0x80307200;
    static constexpr uint32_t kPlayerWork = 0x80307400, kP = 0x80308000;
    // Runs after the base constructor, so the overlay and the ball and player records already
    // exist. It replaces the need for an init by giving the ball a fresh work directly.
    void SetUp() override {
        make<MarkedBallWork>(kWork);
        put(kBall, GameObject::work, kWork);
        put(kPlayer, GameObject::probe_set, kPlayerProbes);
        put(kPlayer, GameObject::work, kPlayerWork);
        make<ObjProbeSet>(kPlayerProbes).set(ObjProbeSet::header, kPlayerHeader);
        make<ProbeHeader>(kPlayerHeader).set(ProbeHeader::scale, kPlayerScale);
        mem().write<float>(kPlayerScale, 1.0f);
        mem().write<float>(kPlayerScale + 4, 0.5f);
        // The steps are uneven, so the results show which entries an interpolation used.
        const float table[] = {0.0f, 0.1f, 0.3f, 0.6f, 0.8f, 1.0f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(base + Data::kResponseTable + 4 * i, table[i]);
    }
    // Writes the player's offset from the ball, which the riding routines take as their third
    // argument and may change in place.
    void offset(float x, float y, float z) {
        mem().write<float>(kP, x);
        mem().write<float>(kP + 4, y);
        mem().write<float>(kP + 8, z);
    }
};

TEST_P(MarkedBallRiderTest, ResponseFollowsTheCosineOnTheFlanksAndTheTableNearTheTop) {
    // The table has one entry per 5 units, and inputs below 5 give 0. Between entries the expected
    // values continue the slope of the step before: 12 is 2.4 steps, so 0.3 + 0.4 x (0.3 - 0.1) =
    // 0.38.
    const std::pair<float, float> table_rows[] = {{0.0f, 0.0f},  {3.0f, 0.0f},  {-2.0f, 0.0f}, {5.0f, 0.1f},
                                                  {7.5f, 0.15f}, {12.0f, 0.38f}, {25.0f, 1.0f}};
    for (auto [u, want] : table_rows) EXPECT_FLOAT_EQ(caller.call_f(func_80436E3C, u), want) << u;
    FakeFunction& cosine = replace<func_80066E88>("cosine").returns_f(0.5f);
    // From 65 to 115, both included, the table is read at the distance from 90 and the sign is
    // negative above 90: 80 and 100 give 0.3 and -0.3. Outside that range the cosine's result is
    // returned, here the fake's 0.5 for 60 and 120 alike.
    const std::pair<float, float> rows[] = {{60.0f, 0.5f}, {120.0f, 0.5f}, {65.0f, 1.0f}, {80.0f, 0.3f},
                                            {90.0f, 0.0f}, {100.0f, -0.3f}, {115.0f, -1.0f}};
    for (auto [a, want] : rows) EXPECT_FLOAT_EQ(caller.call_f(func_80436EAC, a), want) << a;
    EXPECT_EQ(cosine.call_count(), 2u) << "only outside 65..115 degrees";
}

TEST_P(MarkedBallRiderTest, RiderTurnsTheBallAndIsCarriedWhileOverIt) {
    zadove::test::place_trig_constants(mem());
    constexpr float kPi = static_cast<float>(M_PI);
    put(game::MathConstants::half_pi_fold, kPi / 2);
    put(game::MathConstants::minus_half_pi_fold, -kPi / 2);
    put(game::MathConstants::half_pi_acos, kPi / 2);
    mem().write<float>(base + Data::kAngleFactor, 180.0f / kPi);
    mem().write<float>(base + Data::kShiftFactor, 0.5f);
    mem().write<float>(base + Data::kRiderSpeedFactor, 0.5f);
    // The faked sine and cosine are not the true values for 60 degrees; they are simple numbers
    // that keep the sums short, and the negative sine makes the direction of the shift visible.
    FakeFunction& sine = replace<func_80066DE4>("sine").returns_f(-0.5f);
    replace<func_80066E88>("cosine").returns_f(0.25f);
    put(kWork, MarkedBallWork::radius, 40.0f);
    put(kWork, MarkedBallWork::contact_factor, 3.0f);
    put(kWork, MarkedBallWork::spin, 2.0f);
    put(kPlayer, GameObject::velocity[0], 4.0f);
    // 20 over a radius of 40 is a cosine of 0.5, hence the 60 degrees expected below. That lies
    // outside 65 to 115, so the response is the faked cosine, 0.25.
    offset(20.0f, 1.0f, 2.0f);
    caller.call(func_80436F3C, kBall, kPlayer, kP);
    // Compared with a tolerance because the angle comes from an arc cosine and a conversion to
    // degrees in floats.
    EXPECT_NEAR(sine.last_call().f12, 60.0f, 1e-3f);
    // Shift 2 x 0.5 x 40 x 0.5 = 20; spin 2 - (3 x 0.25 - 4 x 0.5).
    EXPECT_FLOAT_EQ(mem().read<float>(kP), 0.0f);
    EXPECT_FLOAT_EQ(get(kWork, MarkedBallWork::spin), 3.25f);
    EXPECT_EQ(mem().read<float>(kP + 4), 1.0f);
    // Beyond the rim: neither turned nor carried.
    offset(-41.0f, 1.0f, 2.0f);
    // 41 exceeds the radius of 40, so the routine must leave before it asks for the sine; the
    // count stays at 1.
    caller.call(func_80436F3C, kBall, kPlayer, kP);
    EXPECT_EQ(mem().read<float>(kP), -41.0f);
    EXPECT_EQ(get(kWork, MarkedBallWork::spin), 3.25f);
    EXPECT_EQ(sine.call_count(), 1u);
}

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
    // Smaller y is higher. Within the rim the player's own y is ignored: x = 3 on radius 5 gives a
    // height of 4, so 50 - 4 - 3 = 43. At exactly -5 the height is 0, giving 47. At 6 the offset's
    // y is kept: 50 + 7 - 3 = 54.
    const Row rows[] = {{3.0f, 7.0f, 50.0f - 4.0f - 3.0f}, {-5.0f, 7.0f, 50.0f - 0.0f - 3.0f}, {6.0f, 7.0f, 50.0f + 7.0f - 3.0f}};
    for (const Row& row : rows) {
        offset(row.x, row.y, 1.0f);
        caller.call(func_80437048, kBall, kPlayer, kP);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 100.0f + row.x);
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[1]), row.want_y) << row.x;
        EXPECT_EQ(get(kPlayer, GameObject::local_pos[2]), 6.0f);
    }
}

TEST_P(MarkedBallRiderTest, RidingAndThePushReactionNeedAFreePlayer) {
    FakeFunction& react = replace<func_8002F9D4>("push reaction");
    put(kWork, MarkedBallWork::radius, 10.0f);
    struct Row {
        uint8_t held;
        uint32_t contact;
        float x;
        uint32_t may_ride;
        bool reacts;
    };
    // Riding needs a player who is not held, no 0x100 contact bit, and x within the radius, both
    // ends included. The reaction needs that contact bit and a player not held, so the last row
    // has neither. Bits 0x0F0 change nothing.
    const Row rows[] = {{0, 0, 10.0f, 1, false},      {0, 0, -10.0f, 1, false},    {0, 0, 10.5f, 0, false},
                        {0, 0x0F0, 0.0f, 1, false},    {0, 0x100, 0.0f, 0, true},   {1, 0, 0.0f, 0, false},
                        {1, 0x0F00, 0.0f, 0, false}};
    for (const Row& row : rows) {
        mem().write<uint8_t>(kPlayerWork + Data::kPlayerHeld, row.held);
        put(kPlayerProbes, ObjProbeSet::contact, row.contact);
        offset(row.x, 0.0f, 0.0f);
        EXPECT_EQ(call_u32(func_80437440, kBall, kPlayer, kP), row.may_ride) << row.x << " " << row.contact;
        // The call count runs on over the rows, so each row compares it with its value just before
        // the call.
        const size_t before = react.call_count();
        caller.call(func_80437178, kBall, kPlayer);
        EXPECT_EQ(react.call_count(), before + (row.reacts ? 1 : 0)) << row.contact;
        if (row.reacts) {
            EXPECT_EQ(react.last_call().arg(0), kPlayer);
        }
    }
}

// A derived parameterized suite does not inherit the values given to its base, so it needs its own
// instantiation to run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, MarkedBallRiderTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
