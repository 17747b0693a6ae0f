// The segmented crawler at its link address and elsewhere: the entry, the
// head and its chain of segments, the state set-ups, the pose steps, the
// trail pace, formation keeping, the chase and the segment's contacts.
#include <cmath>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/segmented_crawler.h"
#include "game/records/step_block.h"
#include "zadove_test/game_fixture.h"

namespace {

using Data = game::SegmentedCrawlerOverlay;
using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ObjStepBlock;
using game::ProbeHeader;
using game::SegmentWork;
using zadove::test::FakeFunction;

// kLink is the first of the two addresses the suites at the end of the file run at. kRom only
// picks the overlay to load, so it is the same for both.
constexpr uint32_t kRom = 0xB9D2A0, kLink = 0x8043D040;

// Works on one hand-built object instead of a running scene. The object's graphics, probe set,
// header and work record sit at fixed addresses. The routine under test is real, while its
// neighbours are mostly replaced, so a test can count their calls and read their arguments.
class SegmentedCrawlerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    static constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
    static constexpr uint32_t kWork = 0x80300700, kEntry = 0x80300800, kParent = 0x80301000, kPlayer = 0x80302000;
    static constexpr uint32_t kPlayerWork = 0x80310000;

    // Runs before each test at each load address. The tables are written after the overlay is
    // loaded, because they lie inside its image and loading would overwrite them.
    void SetUp() override {
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base()));
        make<GameObject>(kObject);
        put(kObject, GameObject::gfx, kGfx);
        put(kObject, GameObject::probe_set, kProbes);
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kObject, GameObject::work, kWork);
        // The object is a segment unless a test says otherwise. Tests of routines that look at the
        // kind depend on this default.
        put(kObject, GameObject::kind_code, Data::kSegment);
        // The pose steps reach their step length through this pointer, so a test that sets
        // step_length in kEntry changes the pace without installing a state first.
        put(step(), ObjStepBlock::chain, kEntry);
        // Column 10 means that no sound column is held. A segment with this value is silent and
        // has nothing to stop.
        put(kObject, GameObject::sound_column, int16_t{10});
        // These tables are indexed by facing: entry 0 is left, with sign -1 and speed -0.5, and
        // entry 1 is right, with sign 1 and speed 0.5.
        words(Data::kFacings, {0, 1});
        floats(Data::kFacingSigns, {-1.0f, 1.0f});
        floats(Data::kWalkSpeeds, {-0.5f, 0.5f});
        // The chase tables are indexed by axis, not by facing: x gains 0.1 a frame up to 2.0, y
        // gains 0.05 up to 1.0.
        floats(Data::kChaseAccel, {0.1f, 0.05f});
        floats(Data::kChaseLimit, {2.0f, 1.0f});
    }
    uint32_t base() const { return GetParam(); }
    uint32_t step() const { return GameObject::step_block.at(kObject); }
    // Writes consecutive words at an offset from the load address, so the same call serves both
    // addresses. Entries past the end of the list keep what was there before.
    void words(uint32_t off, std::initializer_list<uint32_t> v) {
        uint32_t i = 0;
        for (uint32_t x : v) mem().write<uint32_t>(base() + off + 4 * i++, x);
    }
    void floats(uint32_t off, std::initializer_list<float> v) {
        uint32_t i = 0;
        for (float x : v) mem().write<float>(base() + off + 4 * i++, x);
    }
    // Puts a player at x and makes player_find answer it. The kind 0x4001 is the one the contact
    // test accepts; a test that needs another kind or mode sets it after this call, since the
    // record is made anew here.
    void with_player(float x) {
        make<GameObject>(kPlayer);
        put(kPlayer, GameObject::kind_code, uint16_t{0x4001});
        put(kPlayer, GameObject::world_pos[0], x);
        put(kPlayer, GameObject::work, kPlayerWork);
        replace<player_find>("player").returns(kPlayer);
    }
    void no_player() { replace<player_find>("player").returns(0); }
    // Reads frame_id, the animation pose. The field called GameObject::pose is something else: in
    // these tests it holds the facing, 0 for left and 1 for right. Mixing up the two is the
    // easiest mistake to make here.
    int16_t pose() { return static_cast<int16_t>(get(kObject, GameObject::frame_id)); }
    void set_pose(int32_t p) { put(kObject, GameObject::frame_id, static_cast<uint16_t>(p)); }
    // The accumulator of the pose steps: each frame adds to it, and whole step lengths are taken
    // off again as the pose moves.
    uint32_t tick() { return get(step(), ObjStepBlock::tick); }
};

// The entry is handed the address of a kind code, not the code itself, and answers the address of
// that kind's init routine. An unknown kind gets 0.
TEST_P(SegmentedCrawlerTest, EntryAnswersTheInitOfItsTwoKindsAndNoneForOthers) {
    const struct {
        uint16_t kind;
        uint32_t want;
    } rows[] = {{Data::kHead, game::address_of<segmented_crawler_head_init>()},
                {Data::kSegment, game::address_of<segmented_crawler_body_init>()},
                {0x406D, 0},
                {0, 0}};
    for (const auto& row : rows) {
        mem().write<uint16_t>(0x80170000, row.kind);
        EXPECT_EQ(call_u32(segmented_crawler_entry, 0x80170000), row.want) << row.kind;
    }
    // Pins the head's init routine to a fixed offset from the load address, which shows that the
    // address follows the overlay when it is loaded elsewhere.
    EXPECT_EQ(game::address_of<segmented_crawler_head_init>(), base() + 0x1000);
}

// The init routine turns the player's side into one facing and stores it in three fields: pose,
// motion_index and entry_variant. With the object at x 0, a player at 100 gives 1 and one at -100
// gives 0; without a player the facing is 0.
TEST_P(SegmentedCrawlerTest, HeadInitFacesThePlayerAndMakesItsChain) {
    // Only entry 0 of each table is filled, because the init routine enters state 0 and reads no
    // further entry for it.
    words(Data::kHeadRoutines, {0x80405001});
    words(Data::kHeadEntries, {kEntry});
    auto& chain = replace<segmented_crawler_make_segment>("segment");
    // Each made segment gets the same address. That is enough to tell the head from a segment when
    // the creators are checked below.
    chain.returns(0x80400000);
    const struct {
        bool player;
        float px;
        uint32_t facing;
    } rows[] = {{true, 100.0f, 1}, {true, -100.0f, 0}, {false, 0.0f, 0}};
    for (const auto& row : rows) {
        put(kObject, GameObject::world_pos[0], 0.0f);
        if (row.player)
            with_player(row.px);
        else
            no_player();
        caller.call(segmented_crawler_head_init, kObject);
        EXPECT_EQ(get(kObject, GameObject::pose), static_cast<int32_t>(row.facing)) << row.px;
        EXPECT_EQ(get(kObject, GameObject::motion_index), static_cast<int32_t>(row.facing));
        EXPECT_EQ(get(kObject, GameObject::entry_variant), static_cast<int32_t>(row.facing));
        EXPECT_EQ(get(kObject, GameObject::mode), 1u);
        EXPECT_EQ(get(kObject, GameObject::sub_state), 0u);
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405001u);
        EXPECT_EQ(get(kObject, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base() + Data::kGfxRecord);
        EXPECT_EQ(get(kObject, GameObject::fullness), 255);
    }
    // The count runs over the whole loop: three rows of four segments make 12. Calls 0 and 1
    // belong to the first row, where the head makes the first segment and that segment makes the
    // second.
    EXPECT_EQ(chain.call_count(), 12u) << "four segments, each made by the one before";
    EXPECT_EQ(chain.calls()[0].arg(0), kObject);
    EXPECT_EQ(chain.calls()[1].arg(0), 0x80400000u);
}

TEST_P(SegmentedCrawlerTest, TheChainEndsAtTheFirstSegmentThatCannotBeMade) {
    // The fake answers by creator. The head gets a segment at 0x80410000; asked again with that
    // segment as creator, it answers 0. The chain must stop there, after two calls, and must not
    // pass 0 on as the next creator.
    auto& chain = replace<segmented_crawler_make_segment>("segment").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t creator = game::arg_u32(rdram, ctx, 0);
        ctx->r2 = creator == 0x80410000u ? 0 : 0x80410000u;
    });
    caller.call(segmented_crawler_make_chain, kObject);
    EXPECT_EQ(chain.call_count(), 2u);
}

// Entering a state can run two start routines: one named by the state entry, which sets up the
// pose stepping, and one from the kHeadStarts table, which sets the motion. Both are faked so
// their calls can be counted separately.
TEST_P(SegmentedCrawlerTest, HeadSetStateStartsTheStateAndSkipsEmptyWords) {
    words(Data::kHeadRoutines, {0, 0, 0x80405003});
    words(Data::kHeadEntries, {0, 0, kEntry});
    auto& start = fake(0x80406001, "entry start");
    auto& state_start = fake(0x80406002, "state start");
    words(Data::kHeadStarts, {0, 0, 0x80406002});
    put(kEntry, ObjStateEntry::start_routine, 0x80406001u);
    // Only the low byte of the state number counts: 0x102 becomes 2, which is both the stored
    // sub_state and the index into the three tables.
    caller.call(segmented_crawler_head_set_state, kObject, 0x102);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 2u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405003u);
    EXPECT_EQ(get(step(), ObjStepBlock::chain), kEntry);
    EXPECT_EQ(start.call_count(), 1u);
    ASSERT_EQ(state_start.call_count(), 1u);
    EXPECT_EQ(state_start.last_call().arg(0), kObject);
    // An entry and a start word of 0 are passed over rather than called.
    put(kEntry, ObjStateEntry::start_routine, 0u);
    words(Data::kHeadStarts, {0, 0, 0});
    caller.call(segmented_crawler_head_set_state, kObject, 2);
    EXPECT_EQ(start.call_count(), 1u);
    EXPECT_EQ(state_start.call_count(), 1u);
}

// The new segment takes its place and facing from its creator, is attached as a child, registered
// in the category lists and then linked from the creator's work record.
TEST_P(SegmentedCrawlerTest, OneSegmentIsAttachedBehindItsCreatorAndLinked) {
    const uint32_t made = 0x80320000, work = 0x80320400;
    make<GameObject>(made);
    make<GameObject>(kParent);
    // The creator is itself a segment with a work record, because the link checked at the end,
    // SegmentWork::next, lies in that record.
    put(kParent, GameObject::kind_code, Data::kSegment);
    put(kParent, GameObject::work, kWork);
    put(kParent, GameObject::local_pos[0], 5.0f);
    put(kParent, GameObject::local_pos[1], 6.0f);
    put(kParent, GameObject::local_pos[2], 7.0f);
    put(kParent, GameObject::pose, 1);
    // The depth offset is added to the creator's z, so 7.0 becomes 7.5, while x and y are copied
    // unchanged.
    floats(Data::kSegmentDepth, {0.5f});
    replace<kind_free_instance_number>("instance").returns(3);
    auto& create = replace<object_create>("create").returns(made);
    replace<object_work_alloc>("work").returns(work);
    replace<memory_fill_halves>("fill");
    auto& attach = replace<object_child_attach>("attach");
    auto& lists = replace<object_category_lists_register>("lists");
    EXPECT_EQ(call_u32(segmented_crawler_make_segment, kParent), made);
    // The free instance number, 3 here, ends up in the low bits of the creation word; the upper
    // half carries the kind.
    EXPECT_EQ(create.last_call().arg(0), 0x406C1803u);
    EXPECT_EQ(attach.last_call().arg(0), kParent);
    EXPECT_EQ(attach.last_call().arg(1), made);
    EXPECT_EQ(get(made, GameObject::attach_mode), 1u);
    EXPECT_EQ(get(made, GameObject::local_pos[2]), 7.5f);
    EXPECT_EQ(get(made, GameObject::local_pos[0]), 5.0f);
    EXPECT_EQ(get(made, GameObject::pose), 1);
    EXPECT_EQ(get(made, GameObject::work), work);
    EXPECT_EQ(lists.last_call().arg(0), made);
    EXPECT_EQ(get(kWork, SegmentWork::next), made);
}

// Work memory is asked for before the segment is attached. When there is none, the fresh object
// only has to be released: no child link and no next pointer has to be undone, and the caller gets
// 0, which ends the chain.
TEST_P(SegmentedCrawlerTest, ASegmentWithoutWorkMemoryIsReleasedAndNoneIsLinked) {
    const uint32_t made = 0x80320000;
    make<GameObject>(made);
    make<GameObject>(kParent);
    put(kParent, GameObject::kind_code, Data::kSegment);
    put(kParent, GameObject::work, kWork);
    replace<kind_free_instance_number>("instance").returns(3);
    replace<object_create>("create").returns(made);
    replace<object_work_alloc>("work").returns(0);
    auto& release = replace<object_tree_release>("release");
    auto& attach = replace<object_child_attach>("attach");
    EXPECT_EQ(call_u32(segmented_crawler_make_segment, kParent), 0u);
    EXPECT_EQ(release.last_call().arg(0), made);
    EXPECT_EQ(attach.call_count(), 0u);
    EXPECT_EQ(get(kWork, SegmentWork::next), 0u);
    // The other way to fail: no object could be created at all. The answer is again 0, so the
    // chain maker needs just one test for both cases.
    replace<object_create>("create").returns(0);
    EXPECT_EQ(call_u32(segmented_crawler_make_segment, kParent), 0u);
}

// Init leaves a segment ready to run: removal and message routines, the contact routines in its
// probe header, and state 0 with its table entries.
TEST_P(SegmentedCrawlerTest, SegmentInitSetsItsRoutinesAndEntersStateZero) {
    words(Data::kSegmentRoutines, {0x80405101});
    words(Data::kSegmentEntries, {kEntry});
    // The word 0x3F000000 is the bit pattern of the float 0.5, which is expected in
    // velocity_step[1] below.
    words(Data::kSegmentStepY, {0x3F000000});
    put(kObject, GameObject::pose, 1);
    caller.call(segmented_crawler_body_init, kObject);
    EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<segmented_crawler_remove>());
    EXPECT_EQ(get(kObject, GameObject::message_routine), game::address_of<segmented_crawler_body_message>());
    EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405101u);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.5f);
    // The header has two contact routines, one for the player and one for the object that strikes
    // the segment. They are kept apart, so neither may be stored in the other's field.
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine_a), game::address_of<segmented_crawler_body_player_contact>());
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<segmented_crawler_body_hitter_contact>());
    EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), 2u);
    EXPECT_EQ(get(kHeader, ProbeHeader::primary), game::address_of<probe_and_standard_step>());
}

// This variant of the state change puts the object in mode 105 and takes its routine, entry, probe
// code and response from tables of its own. All are indexed by the state number, which is 1 here.
TEST_P(SegmentedCrawlerTest, AlternativeSetStateTakesItsContactCodeAndResponse) {
    words(Data::kSegmentAltRoutines, {0, 0x80405201});
    words(Data::kSegmentChaseEntries, {0, kEntry});
    // The code table holds halfwords, so entry 1 lies 2 bytes in, while the word tables around it
    // step by 4.
    mem().write<uint16_t>(base() + Data::kSegmentAltCodes + 2, 0x1234);
    words(Data::kSegmentAltResponses, {0, 0x80405301});
    // Old contact bits are planted to show that they are cleared. Otherwise the new state would
    // react to a contact made under the old one.
    put(kProbes, ObjProbeSet::contact, 0xFFu);
    // The segment holds sound column 4, so the state change must stop sound 81 in that column and
    // then set the column back to 10.
    put(kObject, GameObject::sound_column, int16_t{4});
    auto& stop = replace<sound_request_table_stop>("stop");
    caller.call(segmented_crawler_body_set_chase_state, kObject, 1, 0);
    EXPECT_EQ(get(kObject, GameObject::mode), 105u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405201u);
    EXPECT_EQ(get(step(), ObjStepBlock::chain), kEntry);
    EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), 0x1234u);
    EXPECT_EQ(get(kHeader, ProbeHeader::primary), 0x80405301u);
    EXPECT_EQ(get(kProbes, ObjProbeSet::contact), 0u);
    EXPECT_EQ(stop.last_call().arg(0), 81u);
    EXPECT_EQ(stop.last_call().arg(1), 4u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
}

// The walk adds 256 accumulator units per unit of speed, whatever its sign, so the pose cycle
// keeps pace with the ground covered. The steady variant runs the same cycle as if the speed were
// 0.5.
TEST_P(SegmentedCrawlerTest, WalkingCycleFollowsTheSpeedAndTheFixedVariantAnimatesAtRest) {
    put(kEntry, ObjStateEntry::step_length, 100u);
    auto& sound = replace<sound_request_effect>("sound");
    replace<sound_args_pan>("args").returns(0x80170100);
    put(kObject, GameObject::velocity[0], 0.0f);
    caller.call(segmented_crawler_install_walk_cycle, kObject);
    EXPECT_EQ(get(step(), ObjStepBlock::routine), game::address_of<segmented_crawler_step_walk_cycle>());
    for (int i = 0; i < 5; i++) caller.call(segmented_crawler_step_walk_cycle, kObject);
    EXPECT_EQ(pose(), 0) << "at rest the pose keeps";
    // 0.5 gives 128 units. One length of 100 is taken off, which leaves 28 and moves the pose from
    // 0 to 1.
    caller.call(segmented_crawler_step_steady_cycle, kObject);  // as at 0.5: 128
    EXPECT_EQ(pose(), 1);
    EXPECT_EQ(tick(), 28u);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f) << "the kept speed is put back";

    // From an empty accumulator, 256 units hold two lengths of 100 and leave 56. The pose still
    // moves by only one, from 4 to 5: several lengths in one frame never skip a pose.
    put(kObject, GameObject::velocity[0], -1.0f);  // 256 a frame
    set_pose(4);
    put(step(), ObjStepBlock::tick, 0u);
    EXPECT_EQ(call_s32(segmented_crawler_step_walk_cycle, kObject), 0);
    EXPECT_EQ(tick(), 56u);
    EXPECT_EQ(pose(), 5);
    EXPECT_EQ(sound.last_call().arg(0), Data::kSegmentStepSound);
    // Pose 11 is the last of the cycle. The next step goes back to 0 and answers 1, which tells
    // the caller that a cycle has ended; an ordinary step answers 0.
    set_pose(11);
    EXPECT_EQ(call_s32(segmented_crawler_step_walk_cycle, kObject), 1);
    EXPECT_EQ(pose(), 0);
}

// The pace is worked off by taking the length away again and again, which would never end with a
// length of 0. In that case the accumulator is emptied and the pose moves once, in both the
// walking and the distance cycle.
TEST_P(SegmentedCrawlerTest, AStepLengthOfZeroEndsThePaceInsteadOfLoopingForever) {
    put(kEntry, ObjStateEntry::step_length, 0u);
    put(kObject, GameObject::velocity[0], 1.0f);
    // As a head, the object takes the walk step through the head's side of the kind check, where
    // the test before this one used a segment.
    put(kObject, GameObject::kind_code, Data::kHead);
    replace<sound_request_effect>("sound");
    replace<sound_args_pan>("args");
    caller.call(segmented_crawler_step_walk_cycle, kObject);
    EXPECT_EQ(tick(), 0u);
    EXPECT_EQ(pose(), 1);
    caller.call(segmented_crawler_distance_cycle, kObject, 5);
    EXPECT_EQ(tick(), 0u);
    EXPECT_EQ(pose(), 2);
}

// The turn plays poses 12 down to 9 and back up to 12, and the facing changes once on the way. The
// answer is 0 while it runs and 3 when it is done.
TEST_P(SegmentedCrawlerTest, TurnMovesEveryFifthFrameAndFlipsTheFacingOnce) {
    // The two steps are -1 and 1: three moves of -1 lead from 12 to 9, and three moves of 1 lead
    // back.
    mem().write<int32_t>(base() + Data::kTurnSteps, -1);
    mem().write<int32_t>(base() + Data::kTurnSteps + 4, 1);
    put(kObject, GameObject::pose, 0);
    caller.call(segmented_crawler_install_turn, kObject);
    EXPECT_EQ(pose(), 12);
    std::vector<int16_t> poses;
    int flips = 0, frames = 0;
    uint32_t facing = 0;
    int32_t r = 0;
    // Only calls that answer 0 are counted. Moves come on calls 5, 10, 15, 20, 25 and 30, and call
    // 35 answers 3, which leaves 34 counted frames. The limit of 100 ends the test if the turn
    // never reports.
    while (frames < 100 && (r = call_s32(segmented_crawler_step_turn, kObject)) == 0) {
        frames++;
        if (static_cast<uint32_t>(get(kObject, GameObject::pose)) != facing) {
            flips++;
            facing ^= 1;
        }
        // Records a pose only when it differs from the last one, so the list shows the order of
        // the poses and not how long each was held.
        if (poses.empty() || poses.back() != pose()) poses.push_back(pose());
    }
    EXPECT_EQ(r, 3);
    EXPECT_EQ(frames, 34) << "six moves on every fifth frame, the report on the next fifth";
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(poses, (std::vector<int16_t>{12, 11, 10, 9, 10, 11, 12}));
    // At the end motion_index has to agree with the new facing, since other routines hand it on
    // when they set a state.
    EXPECT_EQ(get(kObject, GameObject::motion_index), 1);
}

// This step ignores speed and step length: twelve calls go through poses 0 to 11 and back to 0,
// and only the last of them answers 1.
TEST_P(SegmentedCrawlerTest, OnePoseAFrameWrapsAfterEleven) {
    caller.call(segmented_crawler_install_pose_per_frame, kObject);
    int wraps = 0;
    for (int i = 0; i < 12; i++) wraps += call_s32(segmented_crawler_step_pose_per_frame, kObject);
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(pose(), 0);
    // Adding one to 0xFFFFFFFF gives 0 in 32 bits. The step then finds nothing accumulated, so it
    // leaves the pose alone and reports no wrap.
    put(step(), ObjStepBlock::tick, 0xFFFFFFFFu);
    EXPECT_EQ(call_s32(segmented_crawler_step_pose_per_frame, kObject), 0);
    EXPECT_EQ(pose(), 0) << "an accumulator of -1 only rolls over";
}

// The distance comes from the caller instead of from the speed. The accumulator must exceed the
// length, not just reach it, before the pose moves.
TEST_P(SegmentedCrawlerTest, DistanceCycleAdvancesOnlyPastTheLength) {
    put(kEntry, ObjStateEntry::step_length, 100u);
    set_pose(11);
    caller.call(segmented_crawler_distance_cycle, kObject, 100);
    EXPECT_EQ(pose(), 11) << "equal to the length does not advance";
    // The 100 units of the first call are still there, so 150 more make 250. Two lengths are taken
    // off and 50 remain, but the pose moves once, from 11 around to 0.
    caller.call(segmented_crawler_distance_cycle, kObject, 150);  // 250
    EXPECT_EQ(pose(), 0);
    EXPECT_EQ(tick(), 50u);
}

// Adds a player with a trail: a ring of past positions, and follower slots that say how a segment
// moves along it. The distance cycle and the effect are replaced, so the tests see which pace was
// asked for and not what it does to the pose.
class SegmentedCrawlerTrailTest : public SegmentedCrawlerTest {
protected:
    void SetUp() override {
        SegmentedCrawlerTest::SetUp();
        with_player(0.0f);
        // The segment follows slot 2 of the player's work record; slot() below uses the same index
        // and has to change with it.
        put(kWork, SegmentWork::trail_slot, uint16_t{2});
        put(kEntry, ObjStateEntry::step_length, 1000000u);
        pace = &replace<segmented_crawler_distance_cycle>("pace");
        effect = &replace<segmented_crawler_request_effect>("effect");
    }
    uint32_t slot() { return game::ObjWork::followers.at(kPlayerWork, 2); }
    uint32_t ring(uint32_t i) { return game::ObjWork::trail.at(kPlayerWork, i); }
    FakeFunction *pace = nullptr, *effect = nullptr;
};

// Goes through the choices the follow routine makes from the slot's state, the ring entry's marks
// and the player's flags. Each step changes a little of what the one before it left, so their
// order matters.
TEST_P(SegmentedCrawlerTrailTest, PaceFollowsTheSlotAndTheRingEntry) {
    put(kPlayerWork, game::ObjWork::trail_newest, uint16_t{250});
    // The newest index plus the delay is 260, and the ring has 256 entries, so the index wraps to
    // 4. The entries set below are placed there.
    put(slot(), game::FollowerSlot::delay, uint16_t{10});  // ring index 4
    // In state 1 the pace is a fixed 280 and does not depend on the ring.
    put(slot(), game::FollowerSlot::state, uint8_t{1});
    caller.call(segmented_crawler_step_trail_follow, kObject);
    ASSERT_EQ(pace->call_count(), 1u);
    EXPECT_EQ(pace->last_call().arg(1), 280u);

    // In state 2 the marks of the ring entry decide. With 0x10 and a player who has not moved, no
    // pace is requested and the pose is put straight to 4.
    put(slot(), game::FollowerSlot::state, uint8_t{2});
    put(ring(4), game::TrailEntry::marks, uint8_t{0x10});
    set_pose(7);
    caller.call(segmented_crawler_step_trail_follow, kObject);
    EXPECT_EQ(pose(), 4) << "the player stands still on the trail";

    // Once the player has moved, the pace comes from the trail: entries 4 and 3 are 2.5 apart in
    // x, which gives 250 at 100 units each. The effect is requested along with it.
    put(kPlayerWork, game::ObjWork::trail_moved, uint8_t{1});
    put(ring(4), game::TrailEntry::x, 10.0f);
    put(ring(3), game::TrailEntry::x, 12.5f);
    caller.call(segmented_crawler_step_trail_follow, kObject);
    EXPECT_EQ(pace->last_call().arg(1), 250u);
    EXPECT_EQ(effect->call_count(), 1u);

    // With marks 0x0F the player's phase_flag decides, even though trail_moved is still set: 0
    // puts the pose to 0, and 1 gives the fixed pace of 280.
    put(ring(4), game::TrailEntry::marks, uint8_t{0x0F});
    put(kPlayerWork, game::ObjWork::phase_flag, uint8_t{0});
    // Moves the pose away from the expected value first, so that the 0 read below must have been
    // written by the routine.
    set_pose(7);
    caller.call(segmented_crawler_step_trail_follow, kObject);
    EXPECT_EQ(pose(), 0);
    put(kPlayerWork, game::ObjWork::phase_flag, uint8_t{1});
    caller.call(segmented_crawler_step_trail_follow, kObject);
    EXPECT_EQ(pace->last_call().arg(1), 280u);
}

// The pace is the distance between a ring entry and the one before it. For index 0 that is entry
// 255, since the ring is closed.
TEST_P(SegmentedCrawlerTrailTest, RingIndexZeroTakesTheLastEntryAndThePaceIsAtLeastEighty) {
    put(ring(0), game::TrailEntry::x, 3.0f);
    put(ring(255), game::TrailEntry::x, 3.5f);
    // A decoy on the other side: had the routine taken entry 1 instead, the distance would be 103
    // and the pace far above 80.
    put(ring(1), game::TrailEntry::x, -100.0f);
    caller.call(segmented_crawler_trail_pace, kObject, 0, kPlayerWork);
    // The distance of 0.5 would give 50, which is raised to the minimum of 80.
    EXPECT_EQ(pace->last_call().arg(1), 80u);
    // The distance is now 1.015625, which gives 101.5625; the fraction is cut off and 101 is
    // passed on.
    put(ring(255), game::TrailEntry::x, 4.015625f);
    caller.call(segmented_crawler_trail_pace, kObject, 0, kPlayerWork);
    EXPECT_EQ(pace->last_call().arg(1), 101u);
}

// The effect is made through a hook in the game's globals, which may be 0. The hook gets the
// address of a position and the object that asks.
TEST_P(SegmentedCrawlerTest, EffectHookOnlyEveryEighthFrameAndWhenSet) {
    auto& hook = fake(0x80406101, "hook");
    // The random number, sine and cosine are fixed because the position is built from them;
    // otherwise the values checked at the end would change from run to run.
    replace<random_next>("random").returns(1);
    replace<angle_sine>("sine").returns_f(0.0f);
    replace<angle_cosine>("cosine").returns_f(1.0f);
    floats(Data::kEffectZ, {-2.0f});
    const struct {
        int32_t frame;
        uint32_t hook;
        size_t calls;
    } rows[] = {{8, 0, 0}, {9, 0x80406101, 0}, {15, 0x80406101, 0}, {16, 0x80406101, 1}};
    put(kObject, GameObject::pose, 1);
    for (const auto& row : rows) {
        put(GameGlobals::kAddress, GameGlobals::frame_counter, row.frame);
        put(GameGlobals::kAddress, GameGlobals::trail_effect_hook, row.hook);
        const size_t before = hook.call_count();
        caller.call(segmented_crawler_request_effect, kObject);
        EXPECT_EQ(hook.call_count() - before, row.calls) << row.frame;
    }
    const uint32_t v = hook.last_call().arg(0);
    EXPECT_EQ(hook.last_call().arg(1), kObject);
    // The segment faces right, so an x of -12 puts the effect behind it. The z is the value
    // written to kEffectZ above.
    EXPECT_FLOAT_EQ(mem().read<float>(v), -12.0f);
    EXPECT_FLOAT_EQ(mem().read<float>(v + 4), -10.5f);
    EXPECT_FLOAT_EQ(mem().read<float>(v + 8), -2.0f);
}

// A segment's spot lies behind its parent, on the side away from the facing. With the parent at
// 100 facing right, the spot is 72 behind a head and 76 behind a segment. From 70 the gaps are 2
// and 6, and these become the speed.
TEST_P(SegmentedCrawlerTest, FormationKeepsTwentyEightBehindTheHeadAndTwentyFourBehindASegment) {
    make<GameObject>(kParent);
    put(kObject, GameObject::parent, kParent);
    put(kParent, GameObject::pose, 1);
    put(kObject, GameObject::pose, 1);
    put(kParent, GameObject::world_pos[0], 100.0f);
    // The speed of 1.0 set below lies outside the band from -0.1 to 0.1, while the 0 in the next
    // test lies inside it.
    floats(Data::kMovingAbove, {0.1f});
    floats(Data::kMovingBelow, {-0.1f});
    floats(Data::kCatchUpDistance, {50.0f});
    floats(Data::kFineFactor, {0.25f});
    // Replaced so that the speed read back is the one the formation routine wrote, not yet moved
    // toward the target.
    replace<velocity_component_approach>("toward");
    const struct {
        uint16_t kind;
        float want;
    } rows[] = {{Data::kHead, 2.0f}, {Data::kSegment, 6.0f}};
    for (const auto& row : rows) {
        put(kParent, GameObject::kind_code, row.kind);
        // Position and speed are set again for each row, because the routine overwrites the speed.
        put(kObject, GameObject::world_pos[0], 70.0f);
        put(kObject, GameObject::velocity[0], 1.0f);
        caller.call(segmented_crawler_keep_formation, kObject);
        EXPECT_FLOAT_EQ(get(kObject, GameObject::velocity[0]), row.want) << row.kind;
        EXPECT_FLOAT_EQ(get(kObject, GameObject::target_velocity[0]), 0.25f);
    }
}

// At 90 the segment is 18 past its spot at 72, and it stands still. It then goes to state 1, the
// turn, and does not slide backward into place.
TEST_P(SegmentedCrawlerTest, ASegmentAheadOfItsSpotStopsToTurn) {
    make<GameObject>(kParent);
    put(kObject, GameObject::parent, kParent);
    put(kParent, GameObject::kind_code, Data::kHead);
    put(kParent, GameObject::pose, 1);
    put(kObject, GameObject::pose, 1);
    put(kParent, GameObject::world_pos[0], 100.0f);
    put(kObject, GameObject::world_pos[0], 90.0f);  // spot at 72
    put(kObject, GameObject::velocity[0], 0.0f);
    floats(Data::kMovingAbove, {0.1f});
    floats(Data::kMovingBelow, {-0.1f});
    // Entry 1 of both tables is filled, since this is the state the segment must enter.
    words(Data::kSegmentRoutines, {0, 0x80405102});
    words(Data::kSegmentEntries, {0, kEntry});
    caller.call(segmented_crawler_keep_formation, kObject);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 1u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405102u);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
}

// A chase runs in three stages on one countdown from 30: ten frames without steering, twenty
// frames steering on the chosen axis, and then steering on both axes.
TEST_P(SegmentedCrawlerTest, ChaseHoldsOffThenSteersOnItsAxisThenOnBoth) {
    with_player(200.0f);
    // The segment moves only on y when the chase starts, and axis 1 is the one chosen.
    put(kObject, GameObject::velocity[0], 0.0f);
    put(kObject, GameObject::velocity[1], 1.0f);
    put(kObject, GameObject::motion_index, 1);
    caller.call(segmented_crawler_body_start_chase, kObject);
    EXPECT_EQ(get(kObject, GameObject::mode), 104u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), game::address_of<segmented_crawler_body_state_chase>());
    // Contact with the player has no effect while this counter is above 0, so a segment that has
    // just started its chase cannot hurt the player for 20 frames.
    EXPECT_EQ(get(kWork, SegmentWork::contact_block), 20u);
    EXPECT_EQ(get(kWork, SegmentWork::chase_countdown), 30u);
    EXPECT_EQ(get(kWork, SegmentWork::chase_axis), 1u);
    replace<trail_effect_emit>("behaviour");
    replace<segmented_crawler_sound_follow>("sound");
    auto& toward = replace<segmented_crawler_accelerate_toward>("toward");
    auto& away = replace<segmented_crawler_accelerate_away>("away");
    auto& both = replace<segmented_crawler_toward_player>("both");
    // After ten frames the countdown has gone from 30 to 20 and the contact block from 20 to 10,
    // and nothing has been steered yet.
    for (int i = 0; i < 10; i++) caller.call(segmented_crawler_body_state_chase, kObject);
    EXPECT_EQ(toward.call_count(), 0u);
    EXPECT_EQ(get(kWork, SegmentWork::chase_countdown), 20u);
    EXPECT_EQ(get(kWork, SegmentWork::contact_block), 10u);
    // Twenty more frames use up the countdown, each steering toward the player on axis 1 and away
    // on axis 0. The contact block reaches 0 halfway and stays there; as a byte it would otherwise
    // wrap to 255.
    for (int i = 0; i < 20; i++) caller.call(segmented_crawler_body_state_chase, kObject);
    EXPECT_EQ(toward.call_count(), 20u);
    EXPECT_EQ(toward.last_call().arg(3), 1u);
    EXPECT_EQ(away.last_call().arg(3), 0u);
    EXPECT_EQ(get(kWork, SegmentWork::contact_block), 0u);
    EXPECT_EQ(both.call_count(), 0u);
    // Frame 31 finds the countdown at 0 and is the first to steer on both axes.
    caller.call(segmented_crawler_body_state_chase, kObject);
    EXPECT_EQ(both.call_count(), 1u);

    no_player();
    // 20 lies in the steering stage, where a frame with a player would count down.
    put(kWork, SegmentWork::chase_countdown, uint8_t{20});
    caller.call(segmented_crawler_body_state_chase, kObject);
    EXPECT_EQ(get(kWork, SegmentWork::chase_countdown), 20u) << "without a player the countdown waits";
}

// Each row holds the axis, the positions of mover and target on it, the speed before and the speed
// wanted after one call.
TEST_P(SegmentedCrawlerTest, AccelerationDoublesWhenCloseAndKeepsTheLimits) {
    make<GameObject>(kPlayer);
    // The routine takes the address of a single speed component, so a scratch word will do in
    // place of the object's velocity.
    const uint32_t speed = 0x80170200;
    const struct {
        uint32_t axis;
        // At a distance of 100 the x speed gains 0.1, at 20 twice that. Near the limit, 1.95 plus
        // 0.1 is held at 2.0. On y, -0.98 less 0.05 is held at -1.0, and at a distance of 10 the
        // gain of 0.05 doubles to 0.1.
        float mover, target, v, want;
    } rows[] = {{0, 0.0f, 100.0f, 0.0f, 0.1f},  {0, 0.0f, 20.0f, 0.0f, 0.2f},      {0, 0.0f, -20.0f, 0.0f, -0.2f},
                {0, 0.0f, 100.0f, 1.95f, 2.0f}, {1, 0.0f, -100.0f, -0.98f, -1.0f}, {1, 0.0f, 10.0f, 0.0f, 0.1f}};
    for (const auto& row : rows) {
        GameObject::world_pos.set(rdram(), kObject, row.axis, row.mover);
        GameObject::world_pos.set(rdram(), kPlayer, row.axis, row.target);
        mem().write<float>(speed, row.v);
        caller.call(segmented_crawler_accelerate_toward, speed, kObject, kPlayer, row.axis);
        EXPECT_FLOAT_EQ(mem().read<float>(speed), row.want) << row.axis << " " << row.target;
    }
    // The mover is now to the right of its target, so away means a rising x speed: 1.95 plus 0.1
    // is again held at 2.0.
    GameObject::world_pos.set(rdram(), kObject, 0, 10.0f);
    GameObject::world_pos.set(rdram(), kPlayer, 0, 0.0f);
    mem().write<float>(speed, 1.95f);
    caller.call(segmented_crawler_accelerate_away, speed, kObject, kPlayer, 0);
    EXPECT_FLOAT_EQ(mem().read<float>(speed), 2.0f) << "away, held at the limit, not doubled";
}

// The routine runs every frame of a chase. Without a column it looks for a free one; with a column
// it only updates the sound there while that is still playing.
TEST_P(SegmentedCrawlerTest, LoopingSoundStartsInAFreeColumnOrWaits) {
    replace<sound_args_pan>("args").returns(0x80170300);
    // The answer 10 means that no column was free. The object stays silent, and the next call
    // tries again.
    auto& first_free = replace<sound_request_table_start_free>("first free").returns(10);
    auto& again = replace<sound_request_table_start>("start in column");
    caller.call(segmented_crawler_sound_follow, kObject);
    EXPECT_EQ(first_free.last_call().arg(0), 81u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
    EXPECT_EQ(again.call_count(), 0u);
    // Column 3 is free now. The object keeps that number, and the sound is started in that very
    // column.
    first_free.returns(3);
    caller.call(segmented_crawler_sound_follow, kObject);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 3);
    EXPECT_EQ(again.last_call().arg(1), 3u);
    // The sound in column 3 is no longer playing, so there is nothing to update. The object keeps
    // the column all the same, as the later update of column 3 shows.
    auto& busy = replace<sound_request_table_busy>("busy").returns(0);
    auto& update = replace<sound_request_table_update>("update");
    caller.call(segmented_crawler_sound_follow, kObject);
    EXPECT_EQ(update.call_count(), 0u);
    busy.returns(1);
    caller.call(segmented_crawler_sound_follow, kObject);
    EXPECT_EQ(update.last_call().arg(1), 3u);
    // Only the two calls made without a column searched for one; later calls do not take a second
    // column.
    EXPECT_EQ(first_free.call_count(), 2u);
}

// The head turns when it would leave the screen on the side it faces, or when its probes no longer
// report plain ground contact.
TEST_P(SegmentedCrawlerTest, HeadTurnsAtTheEdgeItFacesOrOffTheGround) {
    auto& set_state = replace<segmented_crawler_head_set_state>("set-state");
    // Half the width of 20 is the margin at the edge: facing left, a screen x of 10 is still
    // inside and 9 is not.
    put(kObject, GameObject::width, int16_t{20});
    const struct {
        uint32_t contact, facing;
        int32_t x;
        size_t calls;
    } rows[] = {{0x100, 1, 300, 0}, {0x100, 1, 311, 1}, {0x100, 0, 10, 0},      {0x100, 0, 9, 1},
                {0x100, 0, 311, 0}, {0x0, 1, 100, 1},   {0x10000100, 1, 100, 1}};
    for (const auto& row : rows) {
        put(kProbes, ObjProbeSet::contact, row.contact);
        put(kObject, GameObject::pose, static_cast<int32_t>(row.facing));
        put(kObject, GameObject::screen_x, row.x);
        const size_t before = set_state.call_count();
        caller.call(segmented_crawler_head_edge_turn, kObject);
        EXPECT_EQ(set_state.call_count() - before, row.calls) << row.contact << " " << row.facing << " " << row.x;
    }
    // State 2 is the turn in the head's routine table.
    EXPECT_EQ(set_state.last_call().arg(1), 2u);
}

// A message is a number whose low byte picks the action, so 0x101 counts as 1. Messages 1 and 105
// set a state, 104 starts the chase and 107 stops the sound; 3 is ignored.
TEST_P(SegmentedCrawlerTest, MessagesSetTheStateChaseOrStopTheSound) {
    auto& mode1 = replace<segmented_crawler_body_set_state>("mode 1");
    auto& chase = replace<segmented_crawler_body_start_chase>("chase");
    auto& mode105 = replace<segmented_crawler_body_set_chase_state>("mode 105");
    auto& stop = replace<segmented_crawler_sound_stop>("stop");
    // The message carries neither state nor facing. Both are taken from the object, so the values
    // 2 and 1 must turn up in the calls below.
    put(kObject, GameObject::sub_state, uint8_t{2});
    put(kObject, GameObject::motion_index, 1);
    for (uint32_t m : {0x101u, 104u, 105u, 107u, 3u}) caller.call(segmented_crawler_body_message, kObject, m);
    ASSERT_EQ(mode1.call_count(), 1u);
    EXPECT_EQ(mode1.last_call().arg(1), 2u);
    EXPECT_EQ(mode1.last_call().arg(2), 1u);
    EXPECT_EQ(chase.call_count(), 1u);
    EXPECT_EQ(mode105.last_call().arg(1), 2u);
    EXPECT_EQ(stop.call_count(), 1u);
}

// Contact counts only for kind 0x4001, with the contact block at 0, the player's mode at 7 but not
// 8, and record_mode at 0. The first row meets all of this, and the next four break one condition
// each.
TEST_P(SegmentedCrawlerTest, PlayerContactActsOnlyWhenNothingBlocksIt) {
    with_player(0.0f);
    auto& hurt = replace<collect_touched_by_kind>("hurt");
    auto& trigger = replace<stage_one_shot_trigger_159>("trigger");
    const struct {
        uint16_t kind;
        uint8_t block, mode;
        uint32_t global;
        size_t calls;
    } rows[] = {
        {0x4001, 0, 7, 0, 1}, {0x4001, 1, 7, 0, 0}, {0x4001, 0, 8, 0, 0}, {0x4001, 0, 0, 1, 0}, {0x4002, 0, 0, 0, 0}};
    for (const auto& row : rows) {
        put(kPlayer, GameObject::kind_code, row.kind);
        put(kPlayer, GameObject::mode, row.mode);
        put(kWork, SegmentWork::contact_block, row.block);
        put(GameGlobals::kAddress, GameGlobals::record_mode, row.global);
        const size_t before = hurt.call_count();
        caller.call(segmented_crawler_body_player_contact, kObject, kPlayer);
        EXPECT_EQ(hurt.call_count() - before, row.calls) << row.kind << " " << int(row.block) << " " << int(row.mode);
    }
    EXPECT_EQ(hurt.calls()[0].arg(1), kPlayer);
    // The trigger belongs to the contact that counted: it is called once over all five rows.
    EXPECT_EQ(trigger.call_count(), 1u);
}

// A hit ends the chase: the segment leaves mode 104 for mode 1, enters state 3 and is thrown.
TEST_P(SegmentedCrawlerTest, AHitByTheStrikingKindSendsTheSegmentToStateThree) {
    const uint32_t hitter = 0x80330000;
    make<GameObject>(hitter);
    put(hitter, GameObject::kind_code, Data::kHitter);
    // Entry 3 is the only one filled, so a change to another state would show up as a routine of
    // 0.
    words(Data::kSegmentRoutines, {0, 0, 0, 0x80405104});
    words(Data::kSegmentEntries, {0, 0, 0, kEntry});
    put(kObject, GameObject::mode, uint8_t{104});
    put(kObject, GameObject::motion_index, 1);
    auto& behaviour = replace<carried_throw_toward_player>("behaviour");
    auto& leave = replace<object_category_lists_unregister>("leave lists");
    replace<stage_one_shot_trigger_159>("trigger");
    caller.call(segmented_crawler_body_hitter_contact, kObject, hitter);
    EXPECT_EQ(get(kObject, GameObject::mode), 1u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 3u);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x80405104u);
    EXPECT_EQ(behaviour.last_call().arg(0), kObject);
    // It is the striking object that leaves the category lists, not the segment that was hit.
    EXPECT_EQ(leave.last_call().arg(0), hitter);
    // The probe code changes from the 2 set by init to 0x0C12, which still contains that bit. The
    // cooldown of 1 is set along with it.
    EXPECT_EQ(get(kHeader, ProbeHeader::kind_bits), 0x0C12u);
    EXPECT_EQ(get(kProbes, ObjProbeSet::contact_cooldown), 1);
}

// The looping sound is tied to the object only by its column number. It has to be stopped as part
// of the removal, as no routine of the segment runs afterwards to do it.
TEST_P(SegmentedCrawlerTest, RemovalStopsTheSoundBeforeTheRelease) {
    put(kObject, GameObject::sound_column, int16_t{6});
    auto& stop = replace<sound_request_table_stop>("stop");
    auto& release = replace<object_release_hook_default>("release");
    caller.call(segmented_crawler_remove, kObject);
    EXPECT_EQ(stop.last_call().arg(1), 6u);
    EXPECT_EQ(release.last_call().arg(0), kObject);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
}

// Facing 1 takes the second walk speed, 0.5, as a target only; the step sizes say how fast the
// real speed approaches it. The vertical target of 5.0 is the cap on falling.
TEST_P(SegmentedCrawlerTest, WalkingTargetsByFacing) {
    floats(Data::kWalkStepX, {0.3f});
    floats(Data::kWalkStepY, {0.4f});
    put(kObject, GameObject::pose, 1);
    caller.call(segmented_crawler_walking_targets, kObject);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[0]), 0.5f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[0]), 0.3f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.4f);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 5.0f);
}

// The per-frame routines of both kinds: the step result or the ground
// contact that changes the state, and the motion each applies.
TEST_P(SegmentedCrawlerTest, PerFrameRoutinesChangeStateOnTheirConditionAndMove) {
    // One row is one call of a per-frame routine: what the pose step answers, which contact bits
    // are set, which state change must follow, and how often each motion helper must be called.
    struct Row {
        zadove_func_ptr routine;
        const char* name;
        int32_t step_result;
        uint32_t contact;
        int head_state, segment_state;  // -1: none
        size_t toward_x, toward_y, gravity, steps;
    };
    // Each condition is shown both met and not met. The head lands on contact 0x100 and its pose
    // cycle ends on answer 1, but its turn ends only on 3. The segment's step also needs 3 and is
    // not ended by 1. The rows for gravity only and segment falling answer 3 without effect, since
    // those routines do not use the step's result to change state.
    const Row rows[] = {
        {segmented_crawler_head_state_fall, "falling", 0, 0x000, -1, -1, 1, 0, 1, 0},
        {segmented_crawler_head_state_fall, "falling lands", 0, 0x100, 1, -1, 1, 0, 1, 0},
        {segmented_crawler_head_state_pose_cycle, "cycle", 0, 0x100, -1, -1, 1, 0, 1, 1},
        {segmented_crawler_head_state_pose_cycle, "cycle ends", 1, 0x100, 3, -1, 1, 0, 1, 1},
        {segmented_crawler_head_state_turn, "turn", 0, 0x100, -1, -1, 1, 1, 0, 1},
        {segmented_crawler_head_state_turn, "turn ends", 3, 0x100, 1, -1, 1, 1, 0, 1},
        {segmented_crawler_body_state_fall, "gravity only", 3, 0x100, -1, -1, 0, 0, 1, 0},
        {segmented_crawler_body_state_step_end, "segment step", 1, 0x100, -1, -1, 1, 0, 1, 1},
        {segmented_crawler_body_state_step_end, "segment step ends", 3, 0x000, -1, 0, 1, 0, 1, 1},
        {segmented_crawler_body_state_land, "segment falling", 3, 0x000, -1, -1, 0, 0, 1, 1},
        {segmented_crawler_body_state_land, "segment lands", 0, 0x200, -1, 0, 0, 0, 1, 1},
    };
    // This fake is shared by all rows, so its calls are counted as a difference. The helpers
    // inside the loop are replaced again for each row and start from zero.
    auto& step_routine = fake(0x80406201, "step");
    for (const auto& row : rows) {
        auto& toward = replace<velocity_component_approach>("toward");
        auto& gravity = replace<float_sum_capped>("gravity").returns_f(3.0f);
        auto& head_state = replace<segmented_crawler_head_set_state>("head set-state");
        auto& segment_state = replace<segmented_crawler_body_set_state>("segment set-state");
        step_routine.returns(row.step_result);
        const size_t steps = step_routine.call_count();
        put(step(), ObjStepBlock::routine, 0x80406201u);
        put(kProbes, ObjProbeSet::contact, row.contact);
        // The facing has to reach the segment's state change as its last argument, which is
        // checked at the end of the loop.
        put(kObject, GameObject::pose, 1);
        put(kObject, GameObject::velocity[1], 0.0f);
        caller.call(row.routine, kObject);
        size_t x = 0, y = 0;
        // The second argument of the approach helper is the axis, so its calls are split into
        // those for x and those for y.
        for (const auto& c : toward.calls()) (c.arg(1) == 0 ? x : y)++;
        EXPECT_EQ(x, row.toward_x) << row.name;
        EXPECT_EQ(y, row.toward_y) << row.name;
        EXPECT_EQ(gravity.call_count(), row.gravity) << row.name;
        // The helper only returns the capped sum; the routine has to store it. The start value of
        // 0 and the faked answer of 3.0 show that it does.
        if (row.gravity != 0) {
            EXPECT_EQ(get(kObject, GameObject::velocity[1]), 3.0f) << row.name;
        }
        EXPECT_EQ(step_routine.call_count() - steps, row.steps) << row.name;
        EXPECT_EQ(head_state.call_count(), row.head_state < 0 ? 0u : 1u) << row.name;
        if (row.head_state >= 0 && head_state.call_count() == 1) {
            EXPECT_EQ(head_state.last_call().arg(1), static_cast<uint32_t>(row.head_state)) << row.name;
        }
        EXPECT_EQ(segment_state.call_count(), row.segment_state < 0 ? 0u : 1u) << row.name;
        if (row.segment_state >= 0 && segment_state.call_count() == 1) {
            EXPECT_EQ(segment_state.last_call().arg(1), static_cast<uint32_t>(row.segment_state)) << row.name;
            EXPECT_EQ(segment_state.last_call().arg(2), 1u) << row.name;
        }
    }
}

// A state entry without a start routine leaves no step installed, so a routine word of 0 must be
// passed over. Otherwise the step's answer goes back to the caller unchanged, as 7 does here.
TEST_P(SegmentedCrawlerTest, StepRunnerAnswersZeroWithoutARoutine) {
    put(step(), ObjStepBlock::routine, 0u);
    EXPECT_EQ(call_s32(segmented_crawler_run_step, kObject), 0);
    fake(0x80406301, "step").returns(7);
    put(step(), ObjStepBlock::routine, 0x80406301u);
    EXPECT_EQ(call_s32(segmented_crawler_run_step, kObject), 7);
}

// Two ways to choose a facing: by the side the player is on, or by copying the player's own
// facing.
TEST_P(SegmentedCrawlerTest, FacingRoutinesFollowThePlayer) {
    with_player(50.0f);
    replace<float_sum_capped>("gravity").returns_f(0.0f);
    const struct {
        float own;
        // With the player at 50, a segment at 0 faces right and one at 60 faces left. At exactly
        // 50 the comparison is not met, and the segment faces left.
        uint32_t want;
    } rows[] = {{0.0f, 1}, {60.0f, 0}, {50.0f, 0}};
    for (const auto& row : rows) {
        put(kObject, GameObject::world_pos[0], row.own);
        caller.call(segmented_crawler_body_state_fall_facing, kObject);
        EXPECT_EQ(get(kObject, GameObject::pose), static_cast<int32_t>(row.want)) << row.own;
    }
    // The segment still stands at the player's x, where the routine above would always give 0, so
    // the 1 can only come from the player's facing.
    for (int32_t player_facing : {0, 1}) {
        put(kPlayer, GameObject::pose, player_facing);
        caller.call(segmented_crawler_body_face_as_player, kObject);
        EXPECT_EQ(get(kObject, GameObject::pose), player_facing);
    }
}

// The parent pointer decides: 0 means a plain approach to the target speed, anything else means
// keeping formation. The formation routine does its own approach, so the count of direct calls
// stays at 1.
TEST_P(SegmentedCrawlerTest, SegmentWithoutAParentOnlyApproachesItsTarget) {
    auto& formation = replace<segmented_crawler_keep_formation>("formation");
    auto& toward = replace<velocity_component_approach>("toward");
    replace<float_sum_capped>("gravity").returns_f(0.0f);
    caller.call(segmented_crawler_body_state_follow, kObject);
    EXPECT_EQ(formation.call_count(), 0u);
    EXPECT_EQ(toward.call_count(), 1u);
    put(kObject, GameObject::parent, kParent);
    caller.call(segmented_crawler_body_state_follow, kObject);
    EXPECT_EQ(formation.call_count(), 1u);
    EXPECT_EQ(toward.call_count(), 1u);
}

// The allocator's answer is stored in the object and also decides the result, 1 or 0.
TEST_P(SegmentedCrawlerTest, WorkRecordIsClearedOrTheSegmentHasNone) {
    auto& work = replace<object_work_alloc>("work").returns(kWork);
    // The replaced fill writes nothing, so the two counters read as 0 below were cleared by the
    // routine itself, not by the fill.
    auto& fill = replace<memory_fill_halves>("fill");
    put(kWork, SegmentWork::contact_block, uint8_t{9});
    put(kWork, SegmentWork::chase_countdown, uint8_t{9});
    EXPECT_EQ(call_s32(segmented_crawler_body_work_alloc, kObject), 1);
    EXPECT_EQ(work.last_call().arg(1), SegmentWork::kSize);
    EXPECT_EQ(fill.last_call().arg(0), kWork);
    EXPECT_EQ(fill.last_call().arg(1), SegmentWork::kSize);
    EXPECT_EQ(get(kWork, SegmentWork::contact_block), 0u);
    EXPECT_EQ(get(kWork, SegmentWork::chase_countdown), 0u);
    // On failure the object's work pointer becomes 0 and does not keep the old address, so no
    // later code can take it for a valid record.
    work.returns(0);
    EXPECT_EQ(call_s32(segmented_crawler_body_work_alloc, kObject), 0);
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
}

// Standing clears the x speed at once and also its step, so nothing moves it again. The vertical
// step and the cap of 5.0 are still set, because a standing head has to be able to fall.
TEST_P(SegmentedCrawlerTest, StandingTargetsStopTheWalk) {
    floats(Data::kStandStepY, {0.7f});
    put(kObject, GameObject::velocity[0], 1.5f);
    put(kObject, GameObject::velocity_step[0], 0.3f);
    caller.call(segmented_crawler_standing_targets, kObject);
    EXPECT_EQ(get(kObject, GameObject::velocity[0]), 0.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[0]), 0.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.7f);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 5.0f);
}

// The player is looked up on each call. Without one the speed stays as it is; with one, x and then
// y are steered.
TEST_P(SegmentedCrawlerTest, BothAxesSteerTowardThePlayerOnlyWhenThereIsOne) {
    auto& toward = replace<segmented_crawler_accelerate_toward>("toward");
    no_player();
    caller.call(segmented_crawler_toward_player, kObject);
    EXPECT_EQ(toward.call_count(), 0u);
    with_player(0.0f);
    caller.call(segmented_crawler_toward_player, kObject);
    ASSERT_EQ(toward.call_count(), 2u);
    // The address of the component inside the object is passed, so the helper changes the object's
    // speed directly.
    EXPECT_EQ(toward.calls()[0].arg(0), GameObject::velocity.at(kObject, 0));
    EXPECT_EQ(toward.calls()[0].arg(3), 0u);
    EXPECT_EQ(toward.calls()[1].arg(0), GameObject::velocity.at(kObject, 1));
    EXPECT_EQ(toward.calls()[1].arg(2), kPlayer);
    EXPECT_EQ(toward.calls()[1].arg(3), 1u);
}

// With column 10 no stop request may go out, because 10 is not a real column.
TEST_P(SegmentedCrawlerTest, StoppingASilentSegmentDoesNothing) {
    auto& stop = replace<sound_request_table_stop>("stop");
    caller.call(segmented_crawler_sound_stop, kObject);
    EXPECT_EQ(stop.call_count(), 0u);
    EXPECT_EQ(get(kObject, GameObject::sound_column), 10);
}

// Each test runs at the link address and at a second one, so a routine or table address that did
// not move with the overlay would show up in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SegmentedCrawlerTest, ::testing::Values(kLink, 0x80600000u));
// The derived fixture needs a line of its own: its tests form a separate suite, and the tests of
// the base fixture are not repeated for it.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SegmentedCrawlerTrailTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
