// The transfer points at the overlay's link address and elsewhere, on a
// synthetic data block: the entry's code ranges, the shared set-up and its
// missing work, the inits, the touch and the entering test with each of
// its conditions, the handler's timing, the hand-over by kind and depth,
// and the waiting and countdown states.
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/transfer_points.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ObjWork;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::TransferPointOverlay;
using W = game::TransferPointWork;

constexpr uint32_t kRom = 0xE7EE60, kLink = 0x8077F910;
constexpr uint32_t kPoint = 0x80300000, kWork = 0x80301000, kDesc = 0x80301400, kTrigger = 0x80301500;
constexpr uint32_t kProbeSet = 0x80301600, kHeader = 0x80301700, kPlayer = 0x80302000, kPlayerWork = 0x80303000;
constexpr uint32_t kPlayerProbes = 0x80305000, kPlayerHeader = 0x80305100, kFeet = 0x80305200;
// Base of the marker values for the state tables. No code is placed here: a marker is only
// compared, so a test names the state function it wants to run instead of calling through
// state_routine.
constexpr uint32_t kRoutine = 0x807E0000;

// The parameter is the load address. Expected routine addresses therefore have to be looked up at
// run time with address_of, while data is reached as base plus an offset.
class TransferPointsTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each table slot gets its own marker, so the address found in state_routine tells both
        // the table and the sub-state: kRoutine + 1 is the touch table's second entry, kRoutine +
        // 0x11 the enter table's second.
        for (uint32_t i = 0; i < 2; i++) data_w(D::kTouchStates + 4 * i, kRoutine + i);
        for (uint32_t i = 0; i < 3; i++) data_w(D::kEnterStates + 4 * i, kRoutine + 0x10 + i);
        // Opposite signs make the two sides mirror images: side 0 accepts a player at 90 pressing
        // right against a point at 100, side 1 one at 110 pressing left.
        data_f(D::kSideFactors, 1.0f);
        data_f(D::kSideFactors + 4, -1.0f);
        make<GameObject>(kPoint)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::probe_set, kProbeSet)
            .set(GameObject::work, kWork)
            .set(GameObject::id, 0x44502345u)
            .set(GameObject::local_pos, {100.0f, 80.0f, 0.0f})
            .set(GameObject::world_pos, {100.0f, 80.0f, 0.0f});
        // The trigger is reached through the kind descriptor, so the inits can be checked for
        // copying this address into the work.
        put(kDesc, ObjKindDesc::kind_params, kTrigger);
        make<ObjProbeSet>(kProbeSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader).set(ProbeHeader::honour_lists, uint8_t{1});
        // The defaults describe a player whom a side 0 entry point takes: mode 1, left of the
        // point at 100, and with the 0x100 contact bit set below. Only the stick is still missing.
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, D::kPlayerKind)
            .set(GameObject::mode, 1)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::world_pos, {90.0f, 80.0f, 0.0f});
        // The cleared span reaches past the word at +0x12EC, the farthest field the entering test
        // looks at. A leftover byte at one of those offsets would make the player count as busy.
        for (uint32_t i = 0; i < 0x1300; i += 4) mem().write<uint32_t>(kPlayerWork + i, 0);
        make<ObjProbeSet>(kPlayerProbes).set(ObjProbeSet::header, kPlayerHeader).set(ObjProbeSet::contact, 0x100u);
        make<ProbeHeader>(kPlayerHeader).set(ProbeHeader::y_offsets, kFeet);
        mem().write<float>(kFeet + 0x10, 12.0f);
        for (uint32_t i = 0; i < W::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        // These four are replaced for every test. The player look-up succeeds by default; a test
        // that needs him absent makes it return 0 and must set it back if it goes on.
        player = &replace<player_find>("player").returns(kPlayer);
        takeover = &replace<shared_state_request_takeover>("takeover");
        unlist = &replace<object_category_lists_unregister>("unregister");
        dispatch = &replace<view_routine_dispatch>("dispatch");
    }
    void data_f(uint32_t offset, float v) { mem().write<float>(base + offset, v); }
    void data_w(uint32_t offset, uint32_t v) { mem().write<uint32_t>(base + offset, v); }
    // The entry is the overlay's first function, so it is called at base itself. It takes the
    // address of a 16-bit kind code, not the code, and its result is the init routine, or 0 for a
    // kind it does not serve.
    uint32_t run_entry(uint16_t kind) {
        mem().write<uint16_t>(0x80320000, kind);
        return static_cast<uint32_t>(caller.call_addr(base, 0x80320000u));
    }
    void set_stick(int16_t x) { put(GameGlobals::stick.at(GameGlobals::kAddress), game::StickInput::x, x); }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *takeover = nullptr, *unlist = nullptr, *dispatch = nullptr;
};

// The cases sit on the edges of the ranges: 0x4410 is refused and 0x4411 accepted, 0x444D is the
// last touch kind and 0x444E the first entering one. The arrival kinds are not one run of codes,
// since 0x46FD is served and 0x46FE is not.
TEST_P(TransferPointsTest, EntryServesItsThreeRangesAndNothingElse) {
    const uint32_t touch = game::address_of<transfer_points_touch_init>();
    const uint32_t enter = game::address_of<transfer_points_enter_init>();
    const uint32_t arrival = game::address_of<transfer_points_arrival_init>();
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    for (const Case c :
         {Case{0x4410, 0}, Case{0x4411, touch}, Case{0x444D, touch}, Case{0x444E, enter}, Case{0x44C9, enter},
          Case{0x44CA, 0}, Case{0x46FD, arrival}, Case{0x4734, arrival}, Case{0x46FE, 0}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(run_entry(c.kind), c.init);
    }
    // The offset from base must come out the same at both load addresses.
    EXPECT_EQ(touch - base, 0x5FCu);
}

// The inits install the waiting routine by its own address, not through the state tables, which is
// why real function addresses are expected here and markers elsewhere.
TEST_P(TransferPointsTest, InitsSetUpTheirWorkAndStatesOrStopWithoutWork) {
    FakeFunction& alloc = replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& collect = replace<stage_room_collect_for_arrival>("collect");
    data_f(D::kSideOffsets, -5.0f);
    data_f(D::kSideOffsets + 4, 5.0f);
    struct Case {
        uint16_t kind;
        uint32_t routine;
        float x, y;
        int32_t side;
        uint32_t contact;
    };
    const uint32_t wait = game::address_of<transfer_points_wait>();
    // The touch kind is raised by 64, from y 80 to 16. The entering kinds are raised by 8 and
    // moved by their side's offset, x 100 to 95 or 105, and the side changes between 0x448B and
    // 0x448C. The arrival kind stays where it is and gets no contact routine.
    for (const Case c : {Case{0x4411, wait, 100.0f, 16.0f, 0, game::address_of<transfer_points_touch>()},
                         Case{0x448B, wait, 95.0f, 72.0f, 0, game::address_of<transfer_points_enter_touch>()},
                         Case{0x448C, wait, 105.0f, 72.0f, 1, game::address_of<transfer_points_enter_touch>()},
                         Case{0x4734, game::address_of<transfer_points_arrival_wait>(), 100.0f, 80.0f, 0, 0}}) {
        SCOPED_TRACE(c.kind);
        put(kPoint, GameObject::kind_code, c.kind);
        // The inits move the point from where it stands, so without this reset the second case
        // would start at y 16 instead of 80.
        record<GameObject>(kPoint).set(GameObject::local_pos, {100.0f, 80.0f}).set(GameObject::entry_variant, 0);
        put(kHeader, ProbeHeader::contact_routine_a, 0u);
        // A pattern inside the work, so that the zero expected after the init can come only from
        // the init's own clearing.
        mem().write<uint32_t>(kWork + 0x100, 0xFFFFFFFF);
        put(game::ObjectRun::change_flag, uint8_t{0});
        caller.call_addr(run_entry(c.kind), kPoint);
        EXPECT_EQ(alloc.last_call().arg(1), W::kSize);
        EXPECT_EQ(rd<uint32_t>(rdram(), kWork + 0x100), 0u) << "filled with zero halfwords";
        EXPECT_EQ(collect.last_call().arg(0), kPoint);
        EXPECT_EQ(collect.last_call().arg(1), kWork);
        EXPECT_EQ(get(kWork, W::trigger), kTrigger);
        // Only the low part of the id is kept: 0x44502345 gives 0x345.
        EXPECT_EQ(get(kWork, W::instance), 0x345);
        EXPECT_EQ(get(kPoint, GameObject::fullness), 255);
        EXPECT_EQ(get(kPoint, GameObject::mode), 1);
        EXPECT_EQ(get(kPoint, GameObject::sub_state), 0);
        EXPECT_EQ(get(kPoint, GameObject::state_routine), c.routine);
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), c.contact);
        EXPECT_FLOAT_EQ(get(kPoint, GameObject::local_pos[0]), c.x);
        EXPECT_FLOAT_EQ(get(kPoint, GameObject::local_pos[1]), c.y);
        EXPECT_EQ(get(kPoint, GameObject::entry_variant), c.side);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    // With no work to be had the init must destroy the object and stop. The odd routine address
    // set next shows that it did not go on to install a state.
    alloc.returns(0);
    put(kPoint, GameObject::state_routine, 0x80001234u);
    caller.call_addr(run_entry(0x4411), kPoint);
    EXPECT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(get(kPoint, GameObject::work), 0u);
    EXPECT_EQ(get(kPoint, GameObject::state_routine), 0x80001234u);
}

TEST_P(TransferPointsTest, ThePlayersTouchPassesHimOnAndTheHandlerRunsFromTheThirdFrame) {
    put(kTrigger, game::TransferTrigger::handler, uint8_t{3});
    put(kWork, W::trigger, kTrigger);
    put(kPlayer, GameObject::kind_code, uint16_t{0x4555});
    caller.call(transfer_points_touch, kPoint, kPlayer);
    EXPECT_EQ(takeover->call_count(), 0u) << "only the player";
    put(kPlayer, GameObject::kind_code, D::kPlayerKind);
    caller.call(transfer_points_touch, kPoint, kPlayer);
    ASSERT_EQ(takeover->call_count(), 1u);
    EXPECT_EQ(takeover->last_call().arg(0), kPlayer);
    EXPECT_EQ(takeover->last_call().arg(1), kPoint);
    EXPECT_EQ(takeover->last_call().arg(2), 0u);
    // The fourth argument is 7 for a touch point; the entering points pass 8 or 9 by their side.
    EXPECT_EQ(takeover->last_call().arg(3), 7u);
    EXPECT_EQ(get(kPoint, GameObject::sub_state), 1);
    EXPECT_EQ(get(kPoint, GameObject::state_routine), kRoutine + 1);
    EXPECT_EQ(unlist->last_call().arg(0), kPoint);
    // The fixture had set this to 1. Together with the unregistering it shows the point withdrawn
    // from contact once it has triggered.
    EXPECT_EQ(get(kHeader, ProbeHeader::honour_lists), 0);
    std::vector<int> runs;
    // Comparing the count before and after each call records which frames ran the handler, so a
    // late start and a skipped frame would both show.
    for (int frame = 1; frame <= 5; frame++) {
        const size_t before = dispatch->call_count();
        caller.call(transfer_points_triggered, kPoint);
        if (dispatch->call_count() > before) runs.push_back(frame);
    }
    EXPECT_EQ(runs, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(dispatch->last_call().arg(0), 3u);
    EXPECT_EQ(get(kPlayerWork, ObjWork::exit_pending), 1);
    player->returns(0);
    caller.call(transfer_points_entered, kPoint);
    EXPECT_EQ(dispatch->call_count(), 3u) << "no player, no handler";
}

// The first two cases are the accepted ones, one for each side. Every later case is the first with
// a single value changed, so a refusal can be put down to that one condition.
TEST_P(TransferPointsTest, AnEntryPointTakesOnlyAFreePlayerWalkingInFromItsSide) {
    struct Case {
        const char* what;
        int32_t side;
        float player_x;
        int16_t stick;
        uint8_t mode;
        uint32_t contact, busy_offset;
        bool taken;
    };
    for (const Case c : {Case{"side 0 from the left", 0, 90.0f, 10, 1, 0x100, 0, true},
                         Case{"side 1 from the right", 1, 110.0f, -10, 1, 0x800, 0, true},
                         Case{"from the wrong side", 0, 110.0f, 10, 1, 0x100, 0, false},
                         Case{"level with it", 0, 100.0f, 10, 1, 0x100, 0, false},
                         Case{"pressing away", 0, 90.0f, -10, 1, 0x100, 0, false},
                         Case{"not pressing", 0, 90.0f, 0, 1, 0x100, 0, false},
                         Case{"not in mode 1", 0, 90.0f, 10, 2, 0x100, 0, false},
                         Case{"no side contact", 0, 90.0f, 10, 1, 0x1000, 0, false},
                         Case{"carrying", 0, 90.0f, 10, 1, 0x100, 0x12EC, false},
                         Case{"camera flag", 0, 90.0f, 10, 1, 0x100, 0xF4, false},
                         Case{"busy action", 0, 90.0f, 10, 1, 0x100, 0x154, false},
                         Case{"holding", 0, 90.0f, 10, 1, 0x100, 0x155, false},
                         Case{"second chain", 0, 90.0f, 10, 1, 0x100, 0x1F8, false}}) {
        SCOPED_TRACE(c.what);
        put(kPoint, GameObject::entry_variant, c.side);
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        put(kPlayer, GameObject::mode, c.mode);
        put(kPlayerProbes, ObjProbeSet::contact, c.contact);
        set_stick(c.stick);
        // Offset 0 stands for no busy field. Otherwise one byte is set for the call and cleared
        // straight after it, ahead of the checks, because the continue below would skip a later
        // clean-up.
        if (c.busy_offset != 0) mem().write<uint8_t>(kPlayerWork + c.busy_offset, 1);
        put(kPoint, GameObject::state_routine, 0u);
        put(kPoint, GameObject::kind_word, 0);
        const size_t before = takeover->call_count();
        caller.call(transfer_points_enter_touch, kPoint, kPlayer);
        if (c.busy_offset != 0) mem().write<uint8_t>(kPlayerWork + c.busy_offset, 0);
        EXPECT_EQ(takeover->call_count() - before, c.taken ? 1u : 0u);
        if (!c.taken) {
            EXPECT_EQ(get(kPoint, GameObject::state_routine), 0u);
            continue;
        }
        // The side is carried in the request: 8 for side 0 and 9 for side 1.
        EXPECT_EQ(takeover->last_call().arg(3), 8u + static_cast<uint32_t>(c.side));
        EXPECT_EQ(get(kPoint, GameObject::state_routine), kRoutine + 0x11);
        EXPECT_EQ(get(kPoint, GameObject::kind_word), 64);
        EXPECT_EQ(get(kHeader, ProbeHeader::honour_lists), 0);
    }
    // The word at +0x12EC is tested whole.
    set_stick(10);
    put(kPoint, GameObject::entry_variant, 0);
    put(kPlayer, GameObject::world_pos[0], 90.0f);
    put(kPlayer, GameObject::mode, 1);
    put(kPlayerProbes, ObjProbeSet::contact, 0x100u);
    // The bit lies in neither the first nor the last byte of the word. The loop's "carrying" case
    // set the byte at +0x12EC itself, so a test of that byte alone would pass the loop and fail
    // here.
    mem().write<uint32_t>(kPlayerWork + 0x12EC, 0x00000100);
    const size_t before = takeover->call_count();
    caller.call(transfer_points_enter_touch, kPoint, kPlayer);
    EXPECT_EQ(takeover->call_count(), before);
}

// The kind decides the place and the draw group, the point's depth decides the player's. A depth
// of 0.5 is under the limit of 1.0 and gives 0.25; a depth of exactly 1.0 already counts as far
// and gives 0.75.
TEST_P(TransferPointsTest, HandOverPutsThePlayerDownByKindAndDepthOrWaitsForTheDetach) {
    FakeFunction& detach = replace<object_detached_add>("detach").returns(1);
    FakeFunction& world = replace<object_world_position>("world");
    data_f(D::kDepthLimit, 1.0f);
    data_f(D::kNearDepth, 0.25f);
    data_f(D::kFarDepth, 0.75f);
    record<GameObject>(kPlayer).set(GameObject::screen_x, 33).set(GameObject::screen_y, 44);
    struct Case {
        uint16_t kind;
        float depth, x, y, z;
        uint8_t group;
    };
    // 0x46FD puts him at his own screen position, 33 and 44, and 0x4734 at the centre, 160 and
    // 120. The touch kind uses the point's x of 100 and alone leaves the draw group at 0.
    for (const Case c : {Case{0x46FD, 0.5f, 33.0f, 44.0f, 0.25f, 1}, Case{0x4734, 1.0f, 160.0f, 120.0f, 0.75f, 1},
                         Case{0x4420, 0.5f, 100.0f, 86.0f, 0.25f, 0}}) {
        SCOPED_TRACE(c.kind);
        put(kPoint, GameObject::kind_code, c.kind);
        put(kPoint, GameObject::world_pos[2], c.depth);
        record<GameObject>(kPlayer).set(GameObject::hidden, uint8_t{1}).set(GameObject::draw_group, uint8_t{0});
        // A successful hand-over clears this field, so each case has to name the player again.
        put(kWork, W::player, kPlayer);
        EXPECT_EQ(call_s32(transfer_points_hand_over, kPoint, kWork), 1);
        EXPECT_EQ(detach.last_call().arg(0), kPlayer);
        EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[0]), c.x);
        EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[1]), c.y);
        EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[2]), c.z);
        EXPECT_EQ(get(kPlayer, GameObject::draw_group), c.group);
        EXPECT_EQ(get(kPlayer, GameObject::hidden), 0);
        EXPECT_EQ(world.last_call().arg(0), GameObject::world_pos.at(kPlayer));
        EXPECT_EQ(get(kWork, W::player), 0u);
    }
    // A refused detach must return 0 and keep the player in the work, since the waiting states
    // look there to decide whether to try again.
    detach.returns(0);
    put(kWork, W::player, kPlayer);
    EXPECT_EQ(call_s32(transfer_points_hand_over, kPoint, kWork), 0);
    EXPECT_EQ(get(kWork, W::player), kPlayer) << "tried again next frame";
}

// The hand-over is replaced here, so W::player is not cleared by it and the test sets that field
// by hand wherever a state branches on it.
TEST_P(TransferPointsTest, WaitingPointsLookForThePlayerThenHandHimOverAndCountDown) {
    FakeFunction& hand_over = replace<transfer_points_hand_over>("hand over").returns(1);
    FakeFunction& gated = replace<pop_list_pop_if_allowed>("look up gated");
    FakeFunction& plain = replace<pop_list_pop_object>("look up");
    FakeFunction& release = replace<object_release>("release");
    FakeFunction& rise = replace<shared_state_request_release_rise>("rise");
    // The work starts without a player, so the first call can only look for one; the second, with
    // him set, must hand him over and not look again.
    caller.call(transfer_points_wait, kPoint);
    EXPECT_EQ(gated.last_call().arg(0), kWork);
    EXPECT_EQ(gated.last_call().arg(1), 1u);
    EXPECT_EQ(hand_over.call_count(), 0u);
    put(kWork, W::player, kPlayer);
    caller.call(transfer_points_wait, kPoint);
    EXPECT_EQ(hand_over.last_call().arg(1), kWork);
    EXPECT_EQ(get(kPoint, GameObject::state_routine), kRoutine + 0x12);
    EXPECT_EQ(get(kPoint, GameObject::kind_word), 64);
    EXPECT_EQ(gated.call_count(), 1u);
    // Arrived: the player let go once the countdown runs out, and waiting again.
    put(kPoint, GameObject::kind_word, 1);
    // The countdown has one frame left, but with no player to release the state must stay as it
    // is, not move on without him.
    player->returns(0);
    caller.call(transfer_points_arrived, kPoint);
    caller.call(transfer_points_arrived, kPoint);
    EXPECT_EQ(rise.call_count(), 0u) << "no player: the test repeats";
    player->returns(kPlayer);
    caller.call(transfer_points_arrived, kPoint);
    EXPECT_EQ(rise.last_call().arg(0), kPlayer);
    EXPECT_EQ(get(kPoint, GameObject::state_routine), kRoutine + 0x10);
    // The arrival kinds look without the gate and go after their one hand-over.
    put(kWork, W::player, 0u);
    caller.call(transfer_points_arrival_wait, kPoint);
    EXPECT_EQ(plain.last_call().arg(0), kWork);
    EXPECT_EQ(release.call_count(), 0u);
    put(kWork, W::player, kPlayer);
    // A hand-over that reports 0 must keep the point alive: released now, it would take the only
    // reference to the waiting player with it.
    hand_over.returns(0);
    caller.call(transfer_points_arrival_wait, kPoint);
    EXPECT_EQ(release.call_count(), 0u);
    hand_over.returns(1);
    put(game::ObjectRun::change_flag, uint8_t{0});
    caller.call(transfer_points_arrival_wait, kPoint);
    EXPECT_EQ(release.last_call().arg(0), kPoint);
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

// The link address shows the code as built and the second address shows it relocated.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TransferPointsTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
