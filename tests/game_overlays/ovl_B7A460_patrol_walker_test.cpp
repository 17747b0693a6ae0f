// The patrolling walker (kind 0x4075) at its link address and elsewhere:
// its entry, init and state setter over the overlay's tables, the patrol
// limits, the jump at the player, the contact test and the handlers.
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/patrol_walker.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjStepBlock;
using game::PatrolWalkerWork;
using zadove::test::FakeFunction;
using D = game::PatrolWalkerOverlay;

// Drives the walker through one object record, one player record and overlay tables filled with
// known addresses, so the outcome of a call can be read back as plain numbers. All tests but the
// entry test first run the init, which stores the home position in a work record and enters the
// walking state. They then usually force a state through the state setter and call one routine
// directly. The player lookup, the destroy call and the contact request are fakes that record
// their calls. The records stay at fixed addresses, while the overlay's tables are reached from
// the load address under test.
constexpr uint32_t kRom = 0xB7A460, kLink = 0x8040E7A0;
constexpr uint32_t kObj = 0x80376000, kGfx = 0x80376400, kMotion = 0x80376500, kEntries = 0x80376600;
constexpr uint32_t kPoses = 0x80376700, kPlayer = 0x80377000, kSet = 0x80377400, kHeader = 0x80377500;
constexpr uint32_t kScale = 0x80377600, kKindId = 0x80377700;
constexpr uint32_t kRoutine = 0x80702000;  // per-frame routines: kRoutine + 0x10 * (5 mode + sub-state)
constexpr uint32_t kStep = 0x80702800, kHandler = 0x80702900;

// Each mode and sub-state from 0 to 4 has an address of its own, so the routine found in the
// object tells which table cell was read. Mode 1, sub-state 3 gives 0x80702000 + 0x10 * 8 =
// 0x80702080.
uint32_t state_routine(uint32_t mode, uint32_t sub) { return kRoutine + 0x10 * (5 * mode + sub); }

class PatrolWalkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay is loaded before its tables are filled, because loading writes the overlay's
    // image into the same memory and would undo the values put there.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        make<GameObject>(kObj);
        put(kObj, GameObject::gfx, kGfx);
        // All sub-states share one motion table and one entry list. What differs between two
        // states is then the per-frame routine alone, and the motion index by itself picks the
        // descriptor.
        for (uint32_t i = 0; i < D::kSubStates; i++) {
            mem().write<uint32_t>(base + D::kMotionTables + 4 * i, kMotion);
            mem().write<uint32_t>(base + D::kEntryTables + 4 * i, kEntries);
        }
        for (uint32_t mode = 0; mode < 2; mode++) {
            for (uint32_t sub = 0; sub < D::kSubStates; sub++) {
                mem().write<uint32_t>(base + D::kStateRoutines + D::kStateRow * mode + 4 * sub,
                                      state_routine(mode, sub));
            }
        }
        // Descriptor 0: entry 0, facing 0, top speed 2, step 0.5; descriptor
        // 1: entry 1, facing 1.
        mem().write<int32_t>(kMotion + 44, 1);
        mem().write<int32_t>(kMotion + 44 + 4, 1);
        for (uint32_t d = 0; d < 2; d++) {
            mem().write<float>(kMotion + 44 * d + 8, 2.0f);
            mem().write<float>(kMotion + 44 * d + 20, 0.5f);
        }
        // Entries are 20 bytes apart and hold the address of their pose list at offset 12; poses
        // are 16 bits wide. Entry 0 shows pose 3 at step 0 and pose 4 at step 1, and entry 1 shows
        // pose 9 at step 0.
        for (uint32_t e = 0; e < 2; e++) mem().write<uint32_t>(kEntries + 20 * e + 12, kPoses + 8 * e);
        mem().write<uint16_t>(kPoses, 3);
        mem().write<uint16_t>(kPoses + 2, 4);
        mem().write<uint16_t>(kPoses + 8, 9);
        // The fakes are kept by pointer so that a test can change an answer halfway, as when the
        // player lookup starts to return 0.
        player = &replace<player_find>("player").returns(kPlayer);
        destroy = &replace<object_destroy>("destroy");
        slot = &replace<shared_state_request_contact>("shared-state request").returns(0);
        make<GameObject>(kPlayer);
        put(kPlayer, GameObject::probe_set, kSet);
        put(kSet, game::ObjProbeSet::header, kHeader);
        put(kHeader, game::ProbeHeader::scale, kScale);
        put(kScale, game::ProbeScale::y, 1.0f);
        put(kHeader, game::ProbeHeader::box_half[1], int16_t{5});  // reach 5 + 55 = 60
        put(kHeader, game::ProbeHeader::surface_centre[1], int16_t{0});
    }
    // The position has to be in the object before the call, since the init copies it to the work
    // record as the home that the patrol limits are measured from. Home x is 500 throughout.
    void init() {
        put(kObj, GameObject::local_pos[0], 500.0f);
        put(kObj, GameObject::local_pos[1], 40.0f);
        put(kObj, GameObject::local_pos[2], -3.0f);
        caller.call(patrol_walker_init, kObj);
    }
    uint32_t work() const { return get(kObj, GameObject::work); }
    // Checks a state by its four traces: mode 1, the sub-state, the motion index and the routine
    // read from the state table.
    void expect_state(uint32_t sub, int32_t motion, uint32_t routine) {
        EXPECT_EQ(get(kObj, GameObject::mode), 1);
        EXPECT_EQ(get(kObj, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObj, GameObject::motion_index), motion);
        EXPECT_EQ(get(kObj, GameObject::state_routine), routine);
    }
    uint32_t base = 0;
    FakeFunction *player = nullptr, *destroy = nullptr, *slot = nullptr;
};

// The entry sits at the very start of the overlay and takes the address of a 16-bit kind number.
// It answers with the address of the init, which moves with the load address, or with 0 for
// another kind.
TEST_P(PatrolWalkerTest, EntryAnswersTheInitOnlyForItsKind) {
    EXPECT_EQ(game::address_of<patrol_walker_entry>(), base);
    mem().write<uint16_t>(kKindId, 0x4075);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kKindId)), base + 0x858);
    EXPECT_EQ(base + 0x858, game::address_of<patrol_walker_init>());
    mem().write<uint16_t>(kKindId, 0x4076);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kKindId)), 0u);
}

TEST_P(PatrolWalkerTest, InitRecordsHomeAndWalks) {
    // Both fields start at the opposite of what the init must leave, so the checks below can't
    // pass on untouched memory.
    put(kObj, GameObject::hidden, 1);
    put(game::ObjectRun::change_flag, 0);
    init();
    ASSERT_NE(work(), 0u);
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    EXPECT_EQ(get(kObj, GameObject::hidden), 0);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kModel);
    EXPECT_EQ(get(work(), PatrolWalkerWork::home[0]), 500.0f);
    EXPECT_EQ(get(work(), PatrolWalkerWork::home[1]), 40.0f);
    EXPECT_EQ(get(work(), PatrolWalkerWork::home[2]), -3.0f);
    expect_state(1, 0, state_routine(1, 1));
    EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), 2.0f);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), ObjStepBlock::chain), kEntries);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);

    make<GameObject>(kObj);
    // When no work memory is to be had, the init must destroy the object and stop there. Entering
    // a state would need the work record, whose restart count the state setter clears.
    replace<object_work_alloc>("work memory").returns(0);
    caller.call(patrol_walker_init, kObj);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::work), 0u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u);
}

TEST_P(PatrolWalkerTest, StateSetterTablesEntryRoutineAndDrawType) {
    init();
    FakeFunction& start = fake(kStep + 0x40, "entry routine");
    mem().write<uint32_t>(kEntries + 20 + 8, kStep + 0x40);
    // The entry routine is a fake that leaves the step alone, so step 1 is still set when the
    // frame is chosen. Motion 1 leads to entry 1, whose pose list starts at kPoses + 8, and step 1
    // reads kPoses + 10, which holds 11.
    put(GameObject::step_block.at(kObj), ObjStepBlock::step, 1);
    mem().write<uint16_t>(kPoses + 10, 11);
    put(work(), PatrolWalkerWork::restarts, 4);
    caller.call(patrol_walker_set_state, kObj, 1u, 3u, 1u);
    expect_state(3, 1, state_routine(1, 3));
    EXPECT_EQ(get(kObj, GameObject::pose), 1);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 11) << "the pose of the entry's step";
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(work(), PatrolWalkerWork::restarts), 0);
    // Another draw type keeps its per-frame routine.
    put(kObj, GameObject::draw_type, 2);
    // The sub-state changes to 4 while the routine stays that of sub-state 3, so with draw type 2
    // the two fields no longer agree.
    caller.call(patrol_walker_set_state, kObj, 1u, 4u, 0u);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 4);
    EXPECT_EQ(get(kObj, GameObject::state_routine), state_routine(1, 3));
}

// Entering sub-state 0 sets the velocity at once. Across the ground it is the distance to the
// player over 120: (620 - 500) / 120 = 1 along x and (57 + 3) / 120 = 0.5 along z. The upward part
// has two formulas, chosen by comparing B squared with G.
TEST_P(PatrolWalkerTest, TheJumpLandsOnThePlayer) {
    init();
    put(kPlayer, GameObject::local_pos[0], 620.0f);
    put(kPlayer, GameObject::local_pos[1], 80.0f);
    put(kPlayer, GameObject::local_pos[2], 57.0f);
    struct Case {
        float b, f, vy;
    };
    // A = 2160 - 2 (80 - 40) = 2080; G = -2 F A.
    const Case cases[] = {
        {3.0f, 0.25f, (std::sqrt(9.0f + 1040.0f) - 3.0f) / -2.0f},  // B^2 >= G
        {-2.0f, -1.0f, -(2080.0f * -1.0f) / -2.0f},                 // G = 4160 > B^2
    };
    for (const Case& c : cases) {
        // In the first case G is -2 * 0.25 * 2080 = -1040, so the root is that of 9 + 1040 and the
        // speed about -14.7. In the second, G is 4160 against a B squared of 4, no real root
        // exists, and the speed comes from the other formula as -1040.
        mem().write<float>(base + D::kJumpB, c.b);
        mem().write<float>(base + D::kJumpF, c.f);
        caller.call(patrol_walker_set_state, kObj, 1u, 0u, 0u);
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[0]), 1.0f);
        EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[2]), 0.5f);
        EXPECT_FLOAT_EQ(get(kObj, GameObject::velocity[1]), c.vy);
    }
    // Without a player there is nothing to aim at. The velocity left by the last case must be
    // cleared and the motion routine dropped, or the object would go on along the old jump.
    player->returns(0);
    caller.call(patrol_walker_set_state, kObj, 1u, 0u, 0u);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), 0u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(get(kObj, GameObject::velocity[i]), 0.0f);
}

// The limits lie 100 either side of home, at 400 and 600, and the comparison is strict: standing
// exactly on a limit still counts as inside. Past the minus limit the turn takes motion 1, past
// the plus limit motion 0.
TEST_P(PatrolWalkerTest, WalkingTurnsOnlyPastTheLimits) {
    init();
    struct Case {
        zadove_func_ptr walk;
        float x;
        bool turns;
        int32_t motion;
    };
    const Case cases[] = {
        {patrol_walker_state_walk_minus, 400.0f, false, 0},  // exactly 100 from home
        {patrol_walker_state_walk_minus, 399.5f, true, 1},
        {patrol_walker_state_walk_plus, 600.0f, false, 0},
        {patrol_walker_state_walk_plus, 600.5f, true, 0},
    };
    // The walk also tests for contact, which leads to sub-state 3 and would hide the turn. Contact
    // reads world positions and the patrol limits read local ones, so moving the player here
    // doesn't touch the limits.
    put(kPlayer, GameObject::world_pos[0], 10000.0f);  // out of reach
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        caller.call(patrol_walker_set_state, kObj, 1u, 1u, 0u);
        put(kObj, GameObject::local_pos[0], c.x);
        caller.call(c.walk, kObj);
        if (c.turns) {
            expect_state(2, c.motion, state_routine(1, 2));
        } else {
            expect_state(1, 0, state_routine(1, 1));
        }
    }
}

TEST_P(PatrolWalkerTest, SpeedStepsTowardTheMaximumUnclamped) {
    init();
    put(kObj, GameObject::local_pos[0], 500.0f);
    put(kPlayer, GameObject::world_pos[0], 10000.0f);
    put(kObj, GameObject::velocity[0], 1.75f);
    caller.call(patrol_walker_state_walk_plus, kObj);
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), 2.25f) << "one step past the maximum";
    caller.call(patrol_walker_state_walk_plus, kObj);
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), 2.25f);
    put(kObj, GameObject::velocity[0], -1.75f);
    caller.call(patrol_walker_state_walk_minus, kObj);
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), -2.25f);
    caller.call(patrol_walker_state_walk_minus, kObj);
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), -2.25f);
}

// Contact compares the squared distance in x and y with the squared reach, 60 * 60 = 3600, and
// leaves z out. 35 and 48 give 3529, a hit; 36 and 48 give exactly 3600, a miss.
TEST_P(PatrolWalkerTest, ContactIgnoresDepthAndHitsThePlayer) {
    init();
    put(kObj, GameObject::world_pos[0], 100.0f);
    put(kObj, GameObject::world_pos[1], 50.0f);
    put(kObj, GameObject::world_pos[2], 0.0f);
    struct Case {
        float px, py, pz;
        bool hit;
    };
    const Case cases[] = {
        {100.0f, 50.0f, 900.0f, true},  // straight behind along z
        {160.0f, 50.0f, 0.0f, false},   // exactly at the reach
        {135.0f, 98.0f, 0.0f, true},    // 35^2 + 48^2 < 60^2
        {136.0f, 98.0f, 0.0f, false},   // 36^2 + 48^2 = 60^2
        {135.0f, 2.0f, 0.0f, true},    {137.0f, 99.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        put(kPlayer, GameObject::world_pos[0], c.px);
        put(kPlayer, GameObject::world_pos[1], c.py);
        put(kPlayer, GameObject::world_pos[2], c.pz);
        const size_t before = slot->call_count();
        EXPECT_EQ(call_u32(patrol_walker_player_overlaps, kObj), c.hit ? 1u : 0u);
        EXPECT_EQ(call_u32(patrol_walker_hit_player, kObj), c.hit ? 1u : 0u);
        // One more request after both calls shows that the overlap test merely answers, and that
        // the contact request comes from the hit routine alone.
        ASSERT_EQ(slot->call_count(), before + (c.hit ? 1 : 0));
        if (!c.hit) continue;
        const auto& call = slot->last_call();
        EXPECT_EQ(call.arg(0), kPlayer);
        EXPECT_EQ(call.arg(1), kObj);
        EXPECT_EQ(call.arg(3), 0u);
    }
    // The box's y offset counts at the player's scale.
    put(kScale, game::ProbeScale::y, 2.0f);
    // At scale 2 the box centre lies 20 below the player's position and the reach is 5 * 2 + 55 =
    // 65. The player's y of 134 puts the centre at 114, which is 64 above the walker. With either
    // value unscaled this would be a miss.
    put(kHeader, game::ProbeHeader::surface_centre[1], int16_t{-10});
    put(kPlayer, GameObject::world_pos[0], 100.0f);
    put(kPlayer, GameObject::world_pos[1], 50.0f + 20.0f + 64.0f);  // dy 64 < 65
    EXPECT_EQ(call_u32(patrol_walker_player_overlaps, kObj), 1u);
    // Contact from the walk: the state after contact.
    caller.call(patrol_walker_set_state, kObj, 1u, 1u, 1u);
    caller.call(patrol_walker_state_walk_minus, kObj);
    // The motion index 1 given to the walking state is carried over to the state after contact.
    expect_state(3, 1, state_routine(1, 3));
}

TEST_P(PatrolWalkerTest, NoPlayerOrNoProbesIsNoContact) {
    init();
    put(kObj, GameObject::world_pos[0], 100.0f);
    put(kPlayer, GameObject::world_pos[0], 100.0f);
    // The links are cut from the far end inwards: first the probe header, then the probe set, then
    // the player. Each call thus gets one link less far, and a missing link must answer 0 without
    // a contact request.
    put(kSet, game::ObjProbeSet::header, 0u);
    EXPECT_EQ(call_u32(patrol_walker_hit_player, kObj), 0u);
    put(kPlayer, GameObject::probe_set, 0u);
    EXPECT_EQ(call_u32(patrol_walker_hit_player, kObj), 0u);
    player->returns(0);
    EXPECT_EQ(call_u32(patrol_walker_hit_player, kObj), 0u);
    EXPECT_EQ(slot->call_count(), 0u);
}

// The driver calls the step routine, hands its result to the handler found by state, and reads the
// pose last. The handler moves the step to 1, so the frame must be 13 from kPoses + 10 and not the
// 9 of step 0.
TEST_P(PatrolWalkerTest, StepDriverRunsTheResultHandlerOfTheState) {
    init();
    FakeFunction& step = fake(kStep, "step routine").returns(2);
    FakeFunction& handler = fake(kHandler, "result handler").does([](uint8_t* rdram, zadove_context*) {
        ObjStepBlock::step.set(rdram, GameObject::step_block.at(kObj), 1);
    });
    caller.call(patrol_walker_set_state, kObj, 1u, 2u, 1u);
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, kStep);
    // Row 2 is the sub-state set above, and the second word of the row belongs to index 1.
    mem().write<uint32_t>(base + D::kResultHandlers + D::kResultRow * 2 + 4, kHandler);
    put(kObj, GameObject::frame_id, 0);
    mem().write<uint16_t>(kPoses + 10, 13);
    EXPECT_EQ(call_u32(patrol_walker_run_step, kObj), 2u);
    EXPECT_EQ(step.call_count(), 1u);
    ASSERT_EQ(handler.call_count(), 1u);
    EXPECT_EQ(handler.last_call().arg(1), 2u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 13) << "pose of entry 1 at the handler's step";
    // No step routine: result 0, still handed to the handler.
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, 0u);
    EXPECT_EQ(call_u32(patrol_walker_run_step, kObj), 0u);
    EXPECT_EQ(step.call_count(), 1u);
    ASSERT_EQ(handler.call_count(), 2u);
    EXPECT_EQ(handler.last_call().arg(1), 0u);
}

TEST_P(PatrolWalkerTest, HandlersChangeStateWhenTheSequenceEnds) {
    init();
    struct Case {
        zadove_func_ptr handler;
        uint32_t sub;
        int32_t motion;
        bool ends_wait;
    };
    const Case cases[] = {
        {patrol_walker_jump_handler_0, 0, 0, false},
        {patrol_walker_jump_handler_1, 0, 1, false},
        {patrol_walker_walk_handler_0, 1, 0, true},
        {patrol_walker_walk_handler_1, 1, 1, true},
    };
    for (const Case& c : cases) {
        // Sub-state 4 is none of the expected targets, so a handler that acts too early or not at
        // all shows up in every case.
        caller.call(patrol_walker_set_state, kObj, 1u, 4u, 0u);
        // The count is set after the state change and must outlast the jump handlers, which change
        // state too. Clearing it is therefore the work of the walk handlers and not of the state
        // setter.
        put(work(), PatrolWalkerWork::wait_frames, 30.0f);
        caller.call(c.handler, kObj, 1u);
        EXPECT_EQ(get(kObj, GameObject::sub_state), 4) << "only result 2 changes state";
        caller.call(c.handler, kObj, 2u);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub);
        EXPECT_EQ(get(kObj, GameObject::motion_index), c.motion);
        EXPECT_EQ(get(work(), PatrolWalkerWork::wait_frames), c.ends_wait ? 0.0f : 30.0f);
    }
}

// A turn handler first sets the pose to its own facing, which is why the pose starts at the other
// one. It leaves for the walk when the sequence is back at step 0, tick 0, even though the result
// passed there is 0 and not 2.
TEST_P(PatrolWalkerTest, TurnHandlersLeaveAtTheFirstRestart) {
    init();
    const uint32_t block = GameObject::step_block.at(kObj);
    for (int32_t facing : {0, 1}) {
        SCOPED_TRACE(facing);
        const zadove_func_ptr turn = facing == 0 ? patrol_walker_turn_handler_0 : patrol_walker_turn_handler_1;
        caller.call(patrol_walker_set_state, kObj, 1u, 2u, 0u);
        put(kObj, GameObject::pose, 1 - facing);
        put(block, ObjStepBlock::step, 2);
        caller.call(turn, kObj, 2u);
        EXPECT_EQ(get(kObj, GameObject::pose), facing);
        EXPECT_EQ(get(work(), PatrolWalkerWork::restarts), 0);
        put(block, ObjStepBlock::step, 0);
        put(block, ObjStepBlock::tick, 0u);
        caller.call(turn, kObj, 0u);
        expect_state(1, facing, state_routine(1, 1));
        EXPECT_EQ(get(work(), PatrolWalkerWork::restarts), 0) << "cleared by the state change";
    }
}

// The first 59 calls run the step routine. The 60th reaches the limit, skips the step and enters
// the waiting state again. The count is still 60 afterwards, since entering the state doesn't
// clear it.
TEST_P(PatrolWalkerTest, WaitCountsSixtyFramesThenWaitsAgain) {
    init();
    caller.call(patrol_walker_set_state, kObj, 1u, 4u, 1u);
    FakeFunction& step = fake(kStep, "step routine").returns(0);
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, kStep);
    for (int i = 0; i < 59; i++) caller.call(patrol_walker_state_wait, kObj);
    EXPECT_EQ(step.call_count(), 59u);
    put(GameObject::step_block.at(kObj), ObjStepBlock::routine, kStep);
    // A different sub-state is written by hand so that the return to 4 can be seen; otherwise the
    // object would already look as expected.
    put(kObj, GameObject::sub_state, 2);
    caller.call(patrol_walker_state_wait, kObj);
    EXPECT_EQ(step.call_count(), 59u);
    expect_state(4, 1, state_routine(1, 4));
    EXPECT_EQ(get(work(), PatrolWalkerWork::wait_frames), 60.0f);
}

// A sound needs both the right pose and tick 0. A pose held for several ticks is therefore heard
// once: pose 7 asks for sound 648 at tick 0 and for nothing at tick 1.
TEST_P(PatrolWalkerTest, PoseSoundsOnTheFirstFrameOfTheirPose) {
    init();
    FakeFunction& request = replace<sound_request_effect>("sound request");
    put(kObj, GameObject::screen_x, 160);
    put(kObj, GameObject::screen_y, 120);
    struct Case {
        zadove_func_ptr routine;
        uint16_t pose;
        uint32_t tick;
        uint32_t sound;  // 0: none
    };
    const Case cases[] = {
        {patrol_walker_pose_7_sound, 7, 0, 648}, {patrol_walker_pose_7_sound, 7, 1, 0},
        {patrol_walker_pose_7_sound, 15, 0, 0},  {patrol_walker_pose_15_sound, 15, 0, 647},
        {patrol_walker_pose_15_sound, 7, 0, 0},
    };
    for (const Case& c : cases) {
        put(kObj, GameObject::frame_id, c.pose);
        put(GameObject::step_block.at(kObj), ObjStepBlock::tick, c.tick);
        const size_t before = request.call_count();
        caller.call(c.routine, kObj);
        ASSERT_EQ(request.call_count(), before + (c.sound != 0 ? 1 : 0));
        if (c.sound != 0) {
            EXPECT_EQ(request.last_call().arg(0), c.sound);
        }
    }
}

// The second address shows whether the overlay's code and tables still find each other away from
// the link address; a pointer left unadjusted would miss the tables written at the new base.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, PatrolWalkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
