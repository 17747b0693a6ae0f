// The turning drifters at their link address and elsewhere: the entry's
// inits, the state entry through the overlay's tables, the pull toward the
// target speed, the bob about home height, the turn when the drift goes
// against its direction and the facing of the player.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"
#include "game/records/turning_drifters.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjStateEntry;
using game::ObjStepBlock;
using zadove::test::FakeFunction;
using Data = game::TurningDriftersOverlay;
using Work = game::TurningDrifterWork;

constexpr uint32_t kRom = 0xE09C30, kLink = 0x806F6D90;
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kPlayer = 0x80300800;
constexpr uint32_t kMotions = 0x80302000, kPoses = 0x80303000, kFrames = 0x80304000;
// kEntryStart and kStep get fakes, while the words from kRoutines on are only markers: the tests
// compare them in the object and call the state functions by name.
constexpr uint32_t kEntryStart = 0x807E0000, kStep = 0x807E0100, kRoutines = 0x807E1000;
constexpr uint32_t kSets = 6;

// The routine word the test's state table holds for (mode 1, set).
constexpr uint32_t routine_of(uint32_t set) { return kRoutines + 0x10 * set; }
// Descriptor [set][index]: pose index = index, target x and step x told
// apart by set and index.
constexpr float target_of(uint32_t set, uint32_t index) { return index != 0 ? 1.0f + set : -1.0f - set; }
// The step carries the sign of its target, since the pull reads its direction from that sign.
constexpr float step_of(uint32_t index) { return index != 0 ? 0.25f : -0.25f; }

// Fills the overlay's state, motion and pose tables for mode 1 with values that differ by set and
// index, so that the object's fields show which row the code picked. The state functions are then
// called one at a time, with the pose's end and the player's presence under the test's control.
class TurningDriftersTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // What the fake pose step returns: 0 while the pose is still playing, 1 once it has run out.
    int32_t pose_result = 0;
    FakeFunction* player = nullptr;

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t set = 0; set < kSets; set++) {
            // The row offset skips to mode 1, and within the row there is one word per set.
            wr<uint32_t>(rdram(), base + Data::kStateTable + Data::kStateRow + 4 * set, routine_of(set));
            const uint32_t motions = kMotions + 0x100 * set, poses = kPoses + 0x100 * set;
            wr<uint32_t>(rdram(), base + Data::kMotionSets + 4 * set, motions);
            wr<uint32_t>(rdram(), base + Data::kPoseSets + 4 * set, poses);
            for (uint32_t index = 0; index < 2; index++) {
                const uint32_t d = motions + MotionDescriptor::kSize * index;
                // The variant picks the pose entry within the set's list, so a descriptor and its
                // pose always share an index here.
                put(d, MotionDescriptor::entry_variant, static_cast<int32_t>(index));
                put(d, MotionDescriptor::params[0], std::bit_cast<uint32_t>(target_of(set, index)));
                put(d, MotionDescriptor::params[3], std::bit_cast<uint32_t>(step_of(index)));
                const uint32_t entry = poses + ObjStateEntry::kSize * index;
                put(entry, ObjStateEntry::start_routine, kEntryStart);
                put(entry, ObjStateEntry::frame_ids, kFrames + 0x10 * set + 4 * index);
                // For example, set 2 with index 1 shows frame 21, a number no other pair has.
                wr<uint16_t>(rdram(), kFrames + 0x10 * set + 4 * index, static_cast<uint16_t>(10 * set + index));
            }
        }
        // Rise and fall use different steps, 0.5 and 0.25, so taking the wrong one would show in
        // the speed.
        wr<float>(rdram(), base + Data::kBobRiseLimit, 2.0f);
        wr<float>(rdram(), base + Data::kBobRise, 0.5f);
        wr<float>(rdram(), base + Data::kBobFallLimit, -2.0f);
        wr<float>(rdram(), base + Data::kBobFall, 0.25f);
        make<GameObject>(kObject)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::hidden, 1)
            .set(GameObject::kind_word, 7)
            .set(GameObject::local_pos, {100.0f, 50.0f, 0.0f})
            .set(GameObject::world_pos, {100.0f, 50.0f, 0.0f});
        // Written as raw bits, and checked as raw bits after init, because a float comparison
        // treats -0.0 and 0.0 as equal.
        wr<uint32_t>(rdram(), GameObject::velocity[1].at(kObject), 0x80000000u);  // -0.0
        // Entering a pose runs this start routine, which stores kStep in the object's step block.
        // From then on a state that steps its pose reaches the fake below.
        fake(kEntryStart, "pose start").does([](uint8_t* rdram, zadove_context* ctx) {
            wr<uint32_t>(rdram, ObjStepBlock::routine.at(GameObject::step_block.at(game::arg_u32(rdram, ctx, 0))),
                         kStep);
        });
        // Reads pose_result at the time of each call, so a test can end the pose between two
        // frames.
        fake(kStep, "pose step").does([this](uint8_t*, zadove_context* ctx) { game::ret(ctx, pose_result); });
        player = &replace<player_find>("player").returns(0);
        make<GameObject>(kPlayer);
    }

    // The entry reads the kind code through the pointer it is given and returns the matching init,
    // which is then run on the object.
    void init(uint16_t kind) {
        wr<uint16_t>(rdram(), 0x80301000, kind);
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)), kObject);
    }
    zadove::test::Record<GameObject> object() { return record<GameObject>(kObject); }
    uint32_t work() { return object().get(GameObject::work); }
    // Checks that one state entry was carried through whole: mode, set, routine, motion index,
    // pose variant, target speed and frame must all come from the same set and index.
    void expect_state(uint8_t set, int32_t index) {
        EXPECT_EQ(object().get(GameObject::mode), Data::kModeLive);
        EXPECT_EQ(object().get(GameObject::sub_state), set);
        EXPECT_EQ(object().get(GameObject::state_routine), routine_of(set));
        EXPECT_EQ(object().get(GameObject::motion_index), index);
        EXPECT_EQ(object().get(GameObject::entry_variant), index);
        EXPECT_EQ(object().get(GameObject::target_velocity, 0), target_of(set, static_cast<uint32_t>(index)));
        EXPECT_EQ(object().get(GameObject::frame_id), 10 * set + index);
    }
};

// Only 0x45ED selects the second init. Any other code, even 0, falls through to the first.
TEST_P(TurningDriftersTest, EntryGivesTheSecondKindItsInitAndEveryOtherCodeTheFirst) {
    const struct {
        uint16_t kind;
        bool second;
    } rows[] = {{0x45EC, false}, {0x45ED, true}, {0x45EE, false}, {0x0000, false}};
    for (const auto& row : rows) {
        wr<uint16_t>(rdram(), 0x80301000, row.kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, 0x80301000u)),
                  row.second ? game::address_of<turning_drifter_init_second>()
                             : game::address_of<turning_drifter_init_first>())
            << std::hex << row.kind;
    }
}

TEST_P(TurningDriftersTest, InitsEnterTheirStartSetAtHome) {
    const struct {
        uint16_t kind;
        uint8_t set;
        float vx;
    } rows[] = {{0x45EC, Data::kFirstStart, 0.0f}, {0x45ED, Data::kSecondStart, -1.0f}};
    // Work pointer, x speed and change flag are cleared before each row, so the values checked
    // afterwards come from this init and not from the one before.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        object().set(GameObject::work, 0u).set(GameObject::velocity[0], 0.0f);
        put(game::ObjectRun::change_flag, 0);
        init(row.kind);
        expect_state(row.set, 0);
        EXPECT_EQ(object().get(GameObject::velocity, 0), row.vx);
        EXPECT_EQ(rd<uint32_t>(rdram(), GameObject::velocity[1].at(kObject)), 0u) << "negative zero made positive";
        EXPECT_EQ(object().get(GameObject::fullness), 255);
        EXPECT_EQ(object().get(GameObject::hidden), 0);
        EXPECT_EQ(object().get(GameObject::kind_word), 0);
        EXPECT_EQ(object().get(GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kGraphics);
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
        EXPECT_EQ(work(), GameObject::inline_work.at(kObject));
        EXPECT_EQ(get(work(), Work::home_x), 100.0f);
        EXPECT_EQ(get(work(), Work::home_y), 50.0f);
    }
}

// The sign of the step decides the test: a positive step is added while the speed is below the
// target, a negative one while it is above. The last step may overshoot, as 0.9 + 0.25 = 1.15 does
// for a target of 1, and a speed already past the target is left there, as with -1.2 for -1.
TEST_P(TurningDriftersTest, PullStepsTowardTheTargetWithoutClamping) {
    const struct {
        float current, target, step, expected;
    } rows[] = {
        {0.0f, 1.0f, 0.25f, 0.25f},  {1.0f, 1.0f, 0.25f, 1.0f},    {0.9f, 1.0f, 0.25f, 1.15f},
        {0.0f, -1.0f, -0.5f, -0.5f}, {-1.0f, -1.0f, -0.5f, -1.0f}, {-1.2f, -1.0f, -0.5f, -1.2f},
        {-0.5f, 0.0f, 0.5f, 0.0f},   {0.0f, 0.0f, 0.5f, 0.0f},     {0.0f, 1.0f, 0.0f, 0.0f},
        {0.0f, -1.0f, 0.0f, 0.0f},
    };
    for (const auto& row : rows) {
        object()
            .set(GameObject::velocity[0], row.current)
            .set(GameObject::target_velocity[0], row.target)
            .set(GameObject::velocity_step[0], row.step);
        // The pull gets the address of the velocity array and not the object, so it has to find
        // the target and step from that address. The 0 makes it work on x.
        caller.call(turning_drifter_pull_velocity, GameObject::velocity.at(kObject), 0u);
        EXPECT_FLOAT_EQ(object().get(GameObject::velocity, 0), row.expected)
            << row.current << " toward " << row.target << " by " << row.step;
    }
}

// Below and above are by the value of y, with home at 50 from init. The limit is checked before
// the step is added, so 1.9 still becomes 2.4, while 2.0 stays. Exactly at home counts as above,
// which gives -0.25 from rest.
TEST_P(TurningDriftersTest, BobRisesBelowHomeAndFallsAtOrAbove) {
    init(0x45EC);
    const struct {
        float y, vy, expected;
    } rows[] = {{40.0f, 0.0f, 0.5f},   {40.0f, 1.9f, 2.4f},   {40.0f, 2.0f, 2.0f},   {50.0f, 0.0f, -0.25f},
                {60.0f, 0.0f, -0.25f}, {60.0f, -2.0f, -2.0f}, {60.0f, -1.9f, -2.15f}};
    for (const auto& row : rows) {
        object().set(GameObject::world_pos[1], row.y).set(GameObject::velocity[1], row.vy);
        caller.call(turning_drifter_bob, kObject);
        EXPECT_FLOAT_EQ(object().get(GameObject::velocity, 1), row.expected) << "at " << row.y << " from " << row.vy;
    }
}

TEST_P(TurningDriftersTest, PoseWithoutStartRoutineKeepsTheFrame) {
    init(0x45EC);
    // Clears the start routine of set 2, index 1. Entering it must still point the step block at
    // the entry and set the state routine, but must not load frame 21 over the 77.
    put(kPoses + 0x100 * 2 + ObjStateEntry::kSize, ObjStateEntry::start_routine, 0u);
    object().set(GameObject::frame_id, uint16_t{77});
    caller.call(turning_drifter_enter, kObject, 1u, 2u, 1u);
    EXPECT_EQ(get(GameObject::step_block.at(kObject), ObjStepBlock::chain), kPoses + 0x100 * 2 + ObjStateEntry::kSize);
    EXPECT_EQ(object().get(GameObject::frame_id), 77);
    EXPECT_EQ(object().get(GameObject::state_routine), routine_of(2));
}

// Index 1 goes toward +x and index 0 toward -x. A turn needs a speed of the opposite sign, and a
// speed of zero does not count.
TEST_P(TurningDriftersTest, DriftAgainstItsDirectionTurnsThroughSetZeroAndResumesInSetFour) {
    const struct {
        int32_t index;
        float vx;
        bool turns;
    } rows[] = {{1, -0.5f, true}, {1, 0.5f, false},  {1, 0.0f, false},
                {0, 0.5f, true},  {0, -0.5f, false}, {0, 0.0f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        SCOPED_TRACE(row.vx);
        object().set(GameObject::work, 0u);
        init(0x45EC);
        // Init enters with index 0, so the row's own direction has to be set by a second entry
        // into set 3.
        caller.call(turning_drifter_enter, kObject, 1u, 3u, static_cast<uint32_t>(row.index));
        object().set(GameObject::velocity[0], row.vx);
        caller.call(turning_drifter_state_watch, kObject);
        if (!row.turns) {
            EXPECT_EQ(object().get(GameObject::sub_state), 3);
            continue;
        }
        const int32_t other = row.index ^ 1;
        expect_state(Data::kTurn, other);
        // The set to go on with is kept in the work record when the turn begins, because the
        // turn's own set says nothing of what comes after it.
        EXPECT_EQ(get(work(), Work::resume_set), Data::kResume);
        // The old speed is dropped first. Turning to index 1 from -0.5 leaves 0 + 0.25 = 0.25, not
        // -0.25.
        EXPECT_EQ(object().get(GameObject::velocity, 0), step_of(static_cast<uint32_t>(other)))
            << "stopped, then one pull";
        // The turn plays until its pose runs out, then resumes the other way.
        pose_result = 0;
        // While the pose is playing, the set must not change. Only the call after pose_result
        // becomes 1 moves on to the resume set, with the turned index kept.
        caller.call(turning_drifter_state_turning, kObject);
        EXPECT_EQ(object().get(GameObject::sub_state), Data::kTurn);
        pose_result = 1;
        caller.call(turning_drifter_state_turning, kObject);
        expect_state(Data::kResume, other);
        pose_result = 0;
    }
}

// This state leaves for kAfterTurn when the pose ends and keeps its index, with no resume set
// written by the test beforehand.
TEST_P(TurningDriftersTest, TurnStartGoesOnWhenItsPoseRunsOut) {
    init(0x45EC);
    caller.call(turning_drifter_enter, kObject, 1u, 0u, 1u);
    caller.call(turning_drifter_state_turn_start, kObject);
    EXPECT_EQ(object().get(GameObject::sub_state), Data::kTurn);
    pose_result = 1;
    caller.call(turning_drifter_state_turn_start, kObject);
    expect_state(Data::kAfterTurn, 1);
}

// Home x is 100 and the comparison is strict: index 1 restarts at 101 and index 0 at 99, while
// standing exactly at home restarts neither. The direction is kept over the restart.
TEST_P(TurningDriftersTest, PassingHomeTheWayItGoesRestartsTheDrift) {
    const struct {
        int32_t index;
        float x;
        bool restarts;
    } rows[] = {{1, 101.0f, true}, {1, 100.0f, false}, {1, 99.0f, false},
                {0, 99.0f, true},  {0, 100.0f, false}, {0, 101.0f, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        SCOPED_TRACE(row.x);
        object().set(GameObject::work, 0u);
        // Home has to come out as 100 again although the row before moved world_pos x. The fourth
        // row relies on it: with a home of 99, left over from the third, an x of 99 would not
        // count as past it.
        init(0x45EC);
        caller.call(turning_drifter_enter, kObject, 1u, 4u, static_cast<uint32_t>(row.index));
        object().set(GameObject::world_pos[0], row.x);
        caller.call(turning_drifter_state_about_home, kObject);
        EXPECT_EQ(object().get(GameObject::sub_state), row.restarts ? Data::kSecondStart : 4);
        EXPECT_EQ(object().get(GameObject::motion_index), row.index);
    }
}

// The rows run on one object without a new init, so the row with no player must come first, while
// the start set is still in place. The object stands at x 100: a player at 99 gives index 0, and
// one at exactly 100 gives index 1.
TEST_P(TurningDriftersTest, FacesThePlayerEveryFrameAndWaitsWithoutOne) {
    init(0x45EC);
    const struct {
        bool present;
        float player_x;
        uint8_t set;
        int32_t index;
    } rows[] = {{false, 0.0f, Data::kFirstStart, 0},
                {true, 99.0f, Data::kFacing, 0},
                {true, 100.0f, Data::kFacing, 1},
                {true, 300.0f, Data::kFacing, 1},
                {true, 20.0f, Data::kFacing, 0}};
    // Going from 300 to 20 checks that an object already in the facing set changes its index when
    // the player crosses over.
    for (const auto& row : rows) {
        player->returns(row.present ? kPlayer : 0u);
        put(kPlayer, GameObject::world_pos[0], row.player_x);
        caller.call(turning_drifter_state_face_player, kObject);
        SCOPED_TRACE(row.player_x);
        expect_state(row.set, row.index);
    }
}

// At the second address, a table word fetched from the link address instead of from base would
// miss the rows that SetUp wrote.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, TurningDriftersTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
