// The stick-steered train at its link address and elsewhere: the stick's
// dead zone and range, the leader's path ring and its wrap, the segments'
// replay of it with their delays and looks, the spring bob, the states'
// transitions, and the children and carried object it makes or does not.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_carrier.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/pad.h"
#include "game/records/probes.h"
#include "game/records/steered_train.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ItemCarrierRequest;
using game::MotionDescriptor;
using game::ObjList;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::PadState;
using game::ProbeHeader;
using game::TrainLeaderWork;
using game::TrainSegmentWork;
using zadove::test::FakeFunction;
using Data = game::SteeredTrainOverlay;

// Runs the train's routines on records laid out in emulated memory and checks what they write
// back. The tests share one leader and one segment whose parent is that leader; the two meet in
// the leader's work record, where steering writes a path that the segment later reads at a delay.
// Tuning values and state tables are written over the loaded overlay, so loading has to come
// first. Calls that reach other systems, such as sound, random numbers and object creation, go to
// fakes whose results the tests choose and whose arguments they inspect. The suite runs once per
// load address.
constexpr uint32_t kRom = 0xDC5F40, kLink = 0x806A97C0;
constexpr uint32_t kLeader = 0x80300000, kSegment = 0x80300400, kCarried = 0x80300800;
constexpr uint32_t kLeaderWork = 0x80301000, kSet = 0x80301400, kHeader = 0x80301500, kGfx = 0x80301600;
constexpr uint32_t kDescriptors = 0x80302000, kEntries = 0x80302100, kPad = 0x80302200, kKindDesc = 0x80302300;
constexpr uint32_t kPoses = 0x80302400;
constexpr uint32_t kRegistry = 0x80310000, kSlots = 0x80310100;
constexpr uint32_t kRoutines = 0x807E0000;  // stand-in state routine of sub-state s at +0x10 s

// The parameter is the address the overlay is loaded at. Expected addresses inside the overlay are
// formed from base rather than from kLink, so the same checks hold at both addresses, and a
// routine that kept using the link address would fail at the other one.
class SteeredTrainTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    FakeFunction* sound = nullptr;
    FakeFunction* random = nullptr;

    void SetUp() override {
        base = GetParam();
        // Loading precedes the writes below because they overwrite tables and constants inside the
        // overlay's own image; loaded afterwards, the image would replace them.
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Every sub-state: descriptors whose entry index and facing are the
        // side, entries without a start routine, a stand-in routine.
        for (uint32_t side = 0; side < 2; side++) {
            put(kDescriptors + MotionDescriptor::kSize * side, MotionDescriptor::entry_variant,
                static_cast<int32_t>(side));
            put(kDescriptors + MotionDescriptor::kSize * side, MotionDescriptor::pose, static_cast<int32_t>(side));
            make<ObjStateEntry>(kEntries + ObjStateEntry::kSize * side).set(ObjStateEntry::frame_ids, kPoses);
        }
        // The sub-states share one pair of descriptors and entries, but each gets its own routine
        // address, 0x10 apart. A state change can therefore be recognised by the routine it
        // installs: sub-state 3 gives kRoutines + 0x30.
        for (uint32_t s = 0; s < 10; s++) {
            wr<uint32_t>(rdram(), base + Data::kMotions + 4 * s, kDescriptors);
            wr<uint32_t>(rdram(), base + Data::kEntries + 4 * s, kEntries);
            wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * s,
                         kRoutines + 0x10 * s);
        }
        // These values are exact in binary, so results built from them can be compared with
        // EXPECT_EQ instead of a tolerance. The three bob values differ from one another, which
        // shows up a routine that reads the wrong one.
        wr<float>(rdram(), base + Data::kSpring, 0.5f);
        wr<float>(rdram(), base + Data::kLeaderBob, 0.25f);
        wr<float>(rdram(), base + Data::kSegmentBob, 0.5f);
        wr<float>(rdram(), base + Data::kSecondSegmentBob, 0.75f);
        wr<float>(rdram(), base + Data::kSegmentDepth, 5.0f);
        wr<float>(rdram(), base + Data::kCarriedScale, 1.5f);
        // Leader and segment share one graphics record, one probe set and one kind descriptor, so
        // a write through either object is visible through the other. Only their work records are
        // separate.
        for (const uint32_t o : {kLeader, kSegment}) {
            make<GameObject>(o)
                .set(GameObject::gfx, kGfx)
                .set(GameObject::probe_set, kSet)
                .set(GameObject::kind_desc, kKindDesc);
        }
        record<GameObject>(kLeader).set(GameObject::work, kLeaderWork);
        make<TrainLeaderWork>(kLeaderWork);
        // The segment reaches the path through its parent link, so a test that clears the parent
        // cuts it off from the ring. Its work lies inside the object itself, while the leader's is
        // a separate record at kLeaderWork.
        record<GameObject>(kSegment)
            .set(GameObject::parent, kLeader)
            .set(GameObject::work, GameObject::inline_work.at(kSegment));
        make<ObjProbeSet>(kSet).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        make<PadState>(kPad);
        put(GameGlobals::kAddress, GameGlobals::pad_state, kPad);
        // The registry starts with its 50 slots empty, so a request for a service finds nothing
        // until a test fills the slot, as the carried object test does with slot 21.
        make<ObjList>(kRegistry).set(ObjList::capacity, int16_t{50}).set(ObjList::slots, kSlots);
        for (uint32_t i = 0; i < 50; i++) wr<uint32_t>(rdram(), kSlots + 4 * i, 0u);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kKindDesc, game::ObjKindDesc::image_data, 0x80400000u);
        // The frame ids in this list start at 20, out of reach of the values 0 to 7 that a look
        // can hold, so a frame taken from the list cannot pass for one taken from a look.
        for (uint32_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), kPoses + 2 * i, static_cast<uint16_t>(20 + i));
        sound = &replace<sound_request_effect>("sound");
        // A constant 1 has nonzero low six bits, so by default the resting states do not start an
        // idle step. The idle test replaces this with a scripted sequence.
        random = &replace<random_next>("random").returns(1);
        replace<object_palette_select>("palette");
    }
    zadove::test::Record<GameObject> leader() { return record<GameObject>(kLeader); }
    zadove::test::Record<GameObject> segment() { return record<GameObject>(kSegment); }
    uint32_t segment_work() { return segment().get(GameObject::work); }
    // Both axes are set together, so a test that wants one axis still has to pass 0 for it. Values
    // of 20 or less either way count as still.
    void stick(int8_t x, int8_t y) { record<PadState>(kPad).set(PadState::stick_x, x).set(PadState::stick_y, y); }
    uint32_t routine_of(uint32_t sub) const { return kRoutines + 0x10 * sub; }
};

// The entry point takes the address of a kind code and returns the init routine for it. Only
// 0x4598 selects the segment's; the neighbouring code 0x4599 and even 0 fall through to the
// leader's.
TEST_P(SteeredTrainTest, EntryGivesTheSegmentsTheirInitAndEveryOtherCodeTheLeaders) {
    constexpr uint32_t kCode = 0x80303000;
    for (const uint16_t code : {uint16_t{0x4598}, uint16_t{0x4599}, uint16_t{0x0000}}) {
        wr<uint16_t>(rdram(), kCode, code);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kCode)),
                  code == 0x4598 ? game::address_of<train_segment_init>() : game::address_of<train_leader_init>());
    }
}

TEST_P(SteeredTrainTest, StickSpeedHasADeadZoneAndReachesTheTopSixtyFurtherOut) {
    struct Case {
        int32_t stick;
        float top, speed;
    };
    // The speed is (|stick| - 20) / 60 of the top, with the stick's sign, and is held at the top
    // beyond 80. Stick 50 with top 2 gives 30 / 60 * 2 = 1; stick 21 with top 3 gives 1 / 60 * 3 =
    // 0.05. The values 20 and 21 pin the edge of the dead zone, and -128 checks that the most
    // negative input is limited like the others.
    const Case cases[] = {{-128, 2.0f, -2.0f}, {-80, 2.0f, -2.0f}, {-50, 2.0f, -1.0f}, {-21, 3.0f, -0.05f},
                          {-20, 2.0f, 0.0f},   {0, 2.0f, 0.0f},    {20, 2.0f, 0.0f},   {21, 3.0f, 0.05f},
                          {50, 2.0f, 1.0f},    {80, 2.0f, 2.0f},   {127, 2.0f, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        EXPECT_FLOAT_EQ(caller.call_f(train_stick_speed, c.stick, std::bit_cast<uint32_t>(c.top)), c.speed);
    }
}

TEST_P(SteeredTrainTest, SteeringRecordsThePathAndTheRingWraps) {
    // The path is stored in quarter units with the bob taken out: x is 10.25 * 4 = 41 and y is (20
    // - 1.5) * 4 = 74. Leaving the bob in would make segments replay the leader's bounce on top of
    // their own. Starting at entry 70 lets two steps reach the end of the 72 entries.
    leader().set(GameObject::world_pos, {10.25f, 20.0f, 0.0f});
    put(kLeaderWork, TrainLeaderWork::bob_offset, 1.5f);
    put(kLeaderWork, TrainLeaderWork::write_index, int16_t{70});
    stick(50, -80);
    EXPECT_EQ(caller.call(train_leader_steer, kLeader), 1);
    EXPECT_EQ(leader().get(GameObject::velocity, 0), -1.0f) << "the stick's x the other way";
    EXPECT_EQ(leader().get(GameObject::velocity, 1), -2.0f);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::last_speed_y), -2.0f);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::path_x[70]), 41);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::path_y[70]), 74);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::newest), 70);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::write_index), 71);
    // Only x moves here, so the step is still recorded, in entry 71, and the write index goes back
    // to 0. The remembered y speed survives because one axis is still moving; it is cleared only
    // when both are still, as the next step shows.
    stick(-50, 0);
    EXPECT_EQ(caller.call(train_leader_steer, kLeader), 1);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::newest), 71);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::write_index), 0) << "wrapped after entry 71";
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::last_speed_y), -2.0f) << "kept while y is still";

    // Within the dead zone: still, nothing recorded.
    stick(20, -20);
    // A marker in the entry that would be written next. If a still leader kept recording, the ring
    // would fill with one spot and the segments would close up on it, so both the marker and the
    // write index must stay as they were.
    put(kLeaderWork, TrainLeaderWork::path_x[0], int16_t{-7});
    EXPECT_EQ(caller.call(train_leader_steer, kLeader), 0);
    EXPECT_EQ(leader().get_all(GameObject::velocity), (std::vector<float>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::last_speed_y), 0.0f);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::path_x[0]), -7);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::write_index), 0);
}

TEST_P(SteeredTrainTest, SegmentsReplayThePathEachFurtherBehind) {
    // Entry i is given x = 4i and y = -2i, which in quarter units read back as i and -0.5i. The
    // segment's x position therefore names the ring entry it was taken from.
    for (uint32_t i = 0; i < TrainLeaderWork::kPath; i++) {
        put(kLeaderWork, TrainLeaderWork::path_x[i], static_cast<int16_t>(4 * i));
        put(kLeaderWork, TrainLeaderWork::path_y[i], static_cast<int16_t>(-2 * static_cast<int32_t>(i)));
    }
    put(segment_work(), TrainSegmentWork::bob_offset, 0.25f);
    struct Case {
        int16_t write, index, entry;
    };
    // The delay behind the write index is 24 + 16 * index, modulo 72. Write 30 with segment 0
    // gives 30 - 24 = 6; write 10 with segment 2 gives 10 - 56 + 72 = 26. Segment 3 lags by the
    // full 72, so it reads the entry about to be overwritten, the oldest one. Write 23 and 24 sit
    // on either side of the wrap, giving 71 and 0.
    const Case cases[] = {{0, 0, 48}, {30, 0, 6},  {23, 0, 71}, {24, 0, 0}, {40, 1, 0},
                          {0, 3, 0},  {71, 3, 71}, {10, 2, 26}, {71, 0, 47}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "write " << c.write << " segment " << c.index);
        put(kLeaderWork, TrainLeaderWork::write_index, c.write);
        put(segment_work(), TrainSegmentWork::index, c.index);
        EXPECT_EQ(caller.call(train_segment_replay, kSegment), 0) << "the leader still";
        EXPECT_EQ(segment().get(GameObject::local_pos, 0), static_cast<float>(c.entry));
        // The segment's own bob offset is added after the path's y is read back, in the same way
        // that the leader's is removed before its y is stored.
        EXPECT_EQ(segment().get(GameObject::local_pos, 1), -0.5f * c.entry + 0.25f);
    }
}

TEST_P(SteeredTrainTest, AMovingLeadersLookGivesTheSegmentItsSideAndPose) {
    // With kMoving set, the replay returns 1 and also applies the recorded look; without it the
    // call returns 0. Write index 24 makes segment 0 read entry 0, the one whose look the loop
    // changes.
    put(kLeaderWork, TrainLeaderWork::flags, TrainLeaderWork::kMoving);
    put(kLeaderWork, TrainLeaderWork::write_index, int16_t{24});
    // A look packs side * 8 + frame. Look 5 is side 0 frame 5, look 11 is side 1 frame 3, and look
    // 8 is side 1 frame 0, the first value that changes side.
    for (const int16_t look : {int16_t{5}, int16_t{11}, int16_t{8}}) {
        SCOPED_TRACE(look);
        put(kLeaderWork, TrainLeaderWork::path_look[0], look);
        EXPECT_EQ(caller.call(train_segment_replay, kSegment), 1);
        EXPECT_EQ(segment().get(GameObject::motion_index), look >= 8 ? 1 : 0);
        EXPECT_EQ(segment().get(GameObject::pose), look >= 8 ? 1 : 0) << "the side's descriptor";
        EXPECT_EQ(segment().get(GameObject::frame_id), look % 8);
    }
    // Let go of by its leader: it stays where it is.
    segment().set(GameObject::parent, 0u).set(GameObject::local_pos, {3.0f, 4.0f, 0.0f});
    EXPECT_EQ(caller.call(train_segment_replay, kSegment), 0);
    EXPECT_EQ(segment().get(GameObject::local_pos, 0), 3.0f);
}

// The order of the three updates matters. The bob velocity 1 is added to the speed, 2 + 1 = 3, and
// to the offset, 0.5 + 1 = 1.5; only then does the spring pull, using the new offset: 1 - 1.5 *
// 0.5 = 0.25. Pulling from the old offset would give 0.75.
TEST_P(SteeredTrainTest, BobIsASpringOnTopOfTheSpeed) {
    put(segment_work(), TrainSegmentWork::bob_velocity, 1.0f);
    put(segment_work(), TrainSegmentWork::bob_offset, 0.5f);
    segment().set(GameObject::velocity, 1, 2.0f);
    caller.call(train_bob_step, kSegment);
    EXPECT_EQ(segment().get(GameObject::velocity, 1), 3.0f);
    EXPECT_EQ(get(segment_work(), TrainSegmentWork::bob_offset), 1.5f);
    EXPECT_EQ(get(segment_work(), TrainSegmentWork::bob_velocity), 1.0f - 1.5f * 0.5f);
}

TEST_P(SteeredTrainTest, TheStickMovesTheLeaderOffAndLettingGoBringsItToRest) {
    leader().set(GameObject::frame_id, uint16_t{3});
    caller.call(train_set_state, kLeader, 1u, 0u, 0u);
    // A centred stick is tried first to show that the rest body neither changes state nor plays
    // the sound by itself.
    stick(0, 0);
    caller.call(train_leader_rest_body, kLeader);
    EXPECT_EQ(leader().get(GameObject::sub_state), Data::kRest);
    EXPECT_EQ(sound->call_count(), 0u);
    stick(-60, 0);  // to the right: its side 0 turns
    caller.call(train_leader_rest_body, kLeader);
    EXPECT_EQ(leader().get(GameObject::sub_state), Data::kMove);
    EXPECT_EQ(leader().get(GameObject::state_routine), routine_of(Data::kMove));
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::flags), TrainLeaderWork::kMoving);
    // Leaving rest already records a path entry, and its look carries side 0 and the frame 3 set
    // above.
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::path_look[0]), 0 * 8 + 3);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 39u);

    // A move against the current side goes through the turn state, which is entered with the side
    // to be faced, here 1. Setting the move state with side 1 by hand then shows the same stick
    // causing no turn, and pushing the other way turns back to 0.
    caller.call(train_leader_state_move, kLeader);
    EXPECT_EQ(leader().get(GameObject::sub_state), Data::kTurn);
    EXPECT_EQ(leader().get(GameObject::motion_index), 1);
    caller.call(train_set_state, kLeader, 1u, 3u, 1u);
    caller.call(train_leader_state_move, kLeader);
    EXPECT_EQ(leader().get(GameObject::sub_state), Data::kMove) << "its side now";
    stick(60, 0);
    caller.call(train_leader_state_move, kLeader);
    EXPECT_EQ(leader().get(GameObject::sub_state), Data::kTurn);
    EXPECT_EQ(leader().get(GameObject::motion_index), 0);

    // Letting go returns the leader to rest without resetting its side, and clears kMoving, so
    // that replaying segments stop taking looks from the path.
    stick(0, 0);
    caller.call(train_set_state, kLeader, 1u, 3u, 1u);
    caller.call(train_leader_state_move, kLeader);
    EXPECT_EQ(leader().get(GameObject::sub_state), Data::kRest);
    EXPECT_EQ(leader().get(GameObject::motion_index), 1) << "resting on its side";
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::flags), 0);
}

TEST_P(SteeredTrainTest, IdleStepsComeOneTimeInSixtyFourAndEndBackAtRest) {
    std::vector<uint32_t> draws;
    // The fake hands out the scripted numbers in order and falls back to 1 when they run out, so
    // an extra draw cannot start a step by accident.
    random->does([&draws](uint8_t*, zadove_context* ctx) {
        const uint32_t r = draws.empty() ? 1 : draws.front();
        if (!draws.empty()) draws.erase(draws.begin());
        game::ret(ctx, r);
    });
    struct Case {
        zadove_func_ptr state;
        uint8_t from;
        std::vector<uint32_t> randoms;
        uint8_t to;
    };
    // The first draw starts a step only when its low six bits are zero: 0x41 leaves 1 and stays,
    // 0x80 leaves 0 and steps. The second draw picks the step by its low bit, odd for A and even
    // for B. 0x3F stays although its second number would have picked B.
    const Case cases[] = {
        {train_leader_state_rest, Data::kRest, {0x41, 1}, Data::kRest},
        {train_leader_state_rest, Data::kRest, {0x80, 1}, Data::kRestStepA},
        {train_leader_state_rest, Data::kRest, {0x00, 2}, Data::kRestStepB},
        {train_segment_state_wait, Data::kWait, {0x00, 1}, Data::kWaitStepA},
        {train_segment_state_wait, Data::kWait, {0x00, 0}, Data::kWaitStepB},
        {train_segment_state_wait, Data::kWait, {0x3F, 0}, Data::kWait},
    };
    for (const Case& c : cases) {
        const uint32_t o = c.state == train_leader_state_rest ? kLeader : kSegment;
        caller.call(train_set_state, o, 1u, uint32_t{c.from}, 0u);
        // The script is assigned anew for each case, after the state is set, because a case that
        // stays may leave its second number unread.
        draws = c.randoms;
        caller.call(c.state, o);
        EXPECT_EQ(record<GameObject>(o).get(GameObject::sub_state), c.to);
    }
    // A step that reports its end moves on; one still running stays.
    constexpr uint32_t kStep = 0x807E1000;
    int32_t result = 0;
    fake(kStep, "step").does([&result](uint8_t*, zadove_context* ctx) { game::ret(ctx, result); });
    // Only a result of exactly 1 ends the step. The result 2 is tried to show that a nonzero value
    // alone is not enough.
    for (const int32_t r : {0, 2, 1}) {
        caller.call(train_set_state, kLeader, 1u, uint32_t{Data::kRestStepB}, 0u);
        put(GameObject::step_block.at(kLeader), game::ObjStepBlock::routine, kStep);
        result = r;
        caller.call(train_leader_state_step_to_idle, kLeader);
        EXPECT_EQ(leader().get(GameObject::sub_state), r == 1 ? Data::kRestStepA : Data::kRestStepB);
    }
}

// Failure to get work must stop the init at once: the leader is destroyed, no child is asked for,
// and the state routine keeps its earlier value, which shows that no state was entered.
TEST_P(SteeredTrainTest, LeaderWithoutItsWorkIsDestroyedAndMakesNoSegments) {
    leader().set(GameObject::work, 0u).set(GameObject::state_routine, 0x80001000u);
    replace<object_work_alloc>("work").returns(0);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    FakeFunction& child = replace<train_child_create>("child");
    caller.call(train_leader_init, kLeader);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kLeader);
    EXPECT_EQ(child.call_count(), 0u);
    EXPECT_EQ(leader().get(GameObject::state_routine), 0x80001000u);
}

TEST_P(SteeredTrainTest, ASegmentWithoutWorkIsDestroyedAndEndsTheTrainThere) {
    FakeFunction& child = replace<train_child_create>("child").returns(kSegment);
    FakeFunction& destroy = replace<object_destroy>("destroy");
    replace<object_category_lists_register>("lists");
    segment().set(GameObject::work, 0u);
    // The leader's set-up is faked to succeed, so the failing allocation below is met by the
    // segment alone. The train stops at that first segment, yet the leader still goes to rest and
    // lives on.
    replace<train_leader_set_up>("leader set-up").returns(1);
    replace<object_work_alloc>("work").returns(0);
    caller.call(train_leader_init, kLeader);
    EXPECT_EQ(child.call_count(), 1u);
    ASSERT_EQ(destroy.call_count(), 1u);
    EXPECT_EQ(destroy.last_call().arg(0), kSegment);
    EXPECT_EQ(leader().get(GameObject::sub_state), Data::kRest);
}

TEST_P(SteeredTrainTest, LeaderSetUpFillsTheRingAtItsPlace) {
    leader().set(GameObject::work, 0u).set(GameObject::local_pos, {100.5f, -20.25f, 0.0f});
    // The fake also stores the work address in the object, since replacing the allocator removes
    // that effect, and set-up has to find its record there.
    replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
        GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kLeaderWork);
        game::ret(ctx, kLeaderWork);
    });
    // The flags start with every bit set, so the later check for 0 proves that set-up clears them
    // instead of relying on a fresh record.
    put(kLeaderWork, TrainLeaderWork::flags, uint16_t{0xFFFF});
    EXPECT_EQ(caller.call(train_leader_set_up, kLeader), 1);
    // The ring is filled with the leader's place in quarter units, 100.5 * 4 = 402 and -20.25 * 4
    // = -81, so that a segment reading up to 72 entries back finds a valid spot before the leader
    // has moved. The first, a middle and the last entry are sampled.
    for (const uint32_t i : {0u, 35u, 71u}) {
        EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::path_x[i]), 402);
        EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::path_y[i]), -81);
        EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::path_look[i]), 5);
    }
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::bob_velocity), 0.25f);
    EXPECT_EQ(get(kLeaderWork, TrainLeaderWork::flags), 0);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<train_contact>());
    EXPECT_EQ(leader().get(GameObject::motion_routine), game::address_of<object_motion_default>());
}

TEST_P(SteeredTrainTest, ChildIsMadeBehindItsParentOrNotAtAll) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x207);
    FakeFunction& create = replace<object_create>("create").returns(kSegment);
    FakeFunction& attach = replace<object_child_attach>("attach");
    leader().set(GameObject::local_pos, {1.0f, 2.0f, 3.0f});
    // The low ten bits of the id hold the instance number. From 0x23FF with instance 0x207 the id
    // becomes 0x2207: the old number is fully replaced and bit 0x2000 is kept.
    segment().set(GameObject::id_low, uint16_t{0x2000 | 0x3FF}).set(GameObject::attach_mode, uint8_t{0});
    EXPECT_EQ(static_cast<uint32_t>(caller.call(train_child_create, kLeader, 0x4598u)), kSegment);
    EXPECT_EQ(instance.last_call().arg(0), 0x4598u);
    EXPECT_EQ(create.last_call().arg(0), 0x45982000u);
    EXPECT_EQ(create.last_call().arg(1), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(2.0f));
    // The child stands kSegmentDepth behind its parent: 3 + 5 = 8.
    EXPECT_EQ(create.last_call().arg(3), std::bit_cast<uint32_t>(8.0f));
    EXPECT_EQ(segment().get(GameObject::id_low), 0x2207);
    EXPECT_EQ(attach.last_call().arg(0), kLeader);
    EXPECT_EQ(attach.last_call().arg(1), kSegment);
    EXPECT_EQ(segment().get(GameObject::attach_mode), 1);

    // Creation gave nothing: nothing written, nothing attached.
    create.returns(0);
    EXPECT_EQ(caller.call(train_child_create, kLeader, 0x4598u), 0);
    // Instance number 1023 means that none is free, so creation is not even tried: the create
    // count stays at two, from the success and the failed creation.
    instance.returns(1023);
    EXPECT_EQ(caller.call(train_child_create, kLeader, 0x4598u), 0);
    EXPECT_EQ(create.call_count(), 2u);
    EXPECT_EQ(attach.call_count(), 1u);
}

TEST_P(SteeredTrainTest, CarriedObjectIsAskedOfSlot21AndForgottenOnceItLeaves) {
    FakeFunction& lists = replace<object_category_lists_register>("lists");
    // With slot 21 empty the request returns without a carried object, so a segment can exist
    // before the service does.
    caller.call(train_request_carried, kSegment, 0x4034u);  // slot empty: skipped
    EXPECT_EQ(get(segment_work(), TrainSegmentWork::carried), 0u);

    std::vector<uint32_t> block;
    constexpr uint32_t kService = 0x807E2000;
    // The request block is copied out during the call, because it is passed by address and need
    // not outlive the call. Its eight words are compared below: the asking segment, the kind in
    // the upper half of the second word, and the scale 1.5 in the fifth.
    fake(kService, "object service").does([&block](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t at = game::arg_u32(rdram, ctx, 0);
        for (uint32_t i = 0; i < ItemCarrierRequest::kSize; i += 4) block.push_back(rd<uint32_t>(rdram, at + i));
        game::ret(ctx, kCarried);
    });
    wr<uint32_t>(rdram(), kSlots + 4 * 21, kService);
    make<GameObject>(kCarried).set(GameObject::attach_mode, uint8_t{1});
    caller.call(train_request_carried, kSegment, 0x4034u);
    EXPECT_EQ(block, (std::vector<uint32_t>{kSegment, 0x40340000u, 0u, 0u, std::bit_cast<uint32_t>(1.5f), 0u, 0u, 2u}));
    EXPECT_EQ(get(segment_work(), TrainSegmentWork::carried), kCarried);
    EXPECT_EQ(record<GameObject>(kCarried).get(GameObject::attach_mode), 0);
    EXPECT_EQ(lists.last_call().arg(0), kCarried);

    // Still among its children: kept; gone: forgotten, and the leader told.
    segment().set(GameObject::child_count, int16_t{1}).set(GameObject::children, 0, kCarried);
    leader().set(GameObject::holder, 0x1234u);
    caller.call(train_segment_body, kSegment);
    EXPECT_EQ(get(segment_work(), TrainSegmentWork::carried), kCarried);
    segment().set(GameObject::child_count, int16_t{0}).set(GameObject::children, 0, 0u);
    caller.call(train_segment_body, kSegment);
    EXPECT_EQ(get(segment_work(), TrainSegmentWork::carried), 0u);
    EXPECT_EQ(leader().get(GameObject::offscreen_routine), game::address_of<object_offscreen_release>());
    EXPECT_EQ(leader().get(GameObject::holder), 0u);
}

// A TEST_P suite runs nothing until it is instantiated; this gives each test the link address and
// one other.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SteeredTrainTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
