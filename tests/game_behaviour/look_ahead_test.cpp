// The look-ahead search over the current list and the poses and
// sub-states chosen from it, from the level and from random pose lists.
#include "move_fixture.h"

namespace behaviour_test {
namespace {

using game::LookAheadData;
using game::LookAheadRecord;
using tile_map_test::kList;
using tile_map_test::kSlots;

constexpr uint32_t kRecord = 0x80390000, kPose = 0x80390040;
constexpr uint32_t kCandidates = 0x80360000;  // 0x280 apart
constexpr uint32_t kServices = 0x80391000, kServiceSlots = 0x80391100, kNearService = 0x80482000;
constexpr uint32_t kPoseLists = 0x80392000;
// Addresses candidate records by index: `candidate(5)` is 0x80360000 + 5 * 0x280 = 0x80360C80.
// `add` and the hand-made child share this range, so a test must give the child an index that
// `add` does not use.
uint32_t candidate(int i) { return kCandidates + 0x280 * static_cast<uint32_t>(i); }

// Runs the look-ahead functions on records written straight into memory, with `kObj` as the
// searcher and `kBehaviourWork` as its work record. Sounds, the sub-state switch and the random
// number are replaced by fakes, so the tests judge by the arguments those fakes received and by
// the record fields, not by the object's own sub-state.
class LookAheadTest : public MoveFixture {
protected:
    LookAheadTest() {
        // The searcher's row is 100, so that the `dy` given to `add` is the row difference the
        // search sees.
        put(kObj, GameObject::screen_y, 100);
        // With a factor of 1, a positive `dx` counts as ahead (relation 1) and a negative one as
        // behind (relation 0).
        put(kBehaviourWork, ObjWork::facing_factor_other, 1.0f);
        // Slot 1 (the map object's) stands vacated: counted, not tested.
        setw(kSlots + 4, 1);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kServices);
        put(kServices, game::ObjList::slots, kServiceSlots);
        sounds = &replace<sound_request_effect>("sound");
        repose = &replace<sub_state_switch_reset>("re-pose");
        // A fixed 5 makes the random picks predictable: the list index is 5 under the decision's
        // mask.
        random = &replace<random_next>("random").returns(5);
    }
    // Candidates in slots 0, 2, 3, ...: moving, of class 0, at the
    // searcher's height.
    uint32_t add(int i, float dx, int32_t dy = 0, uint16_t cls = 0) {
        // The same index gives the same record and slot, so calling `add(0, ...)` in a loop
        // replaces the one candidate instead of piling up several.
        const uint32_t c = candidate(i);
        make<GameObject>(c);
        put(c, GameObject::world_pos[0], dx);
        put(c, GameObject::screen_y, 100 + dy);
        // The class sits above the low ten bits of the id: class 6 is stored as 0x1800.
        put(c, GameObject::id_low, static_cast<uint16_t>(cls << 10));
        put(c, GameObject::velocity[0], 1.0f);
        // Indices from 1 up are shifted by one to leave the vacated mark in slot 1 alone: index 0
        // goes to slot 0, index 2 to slot 3.
        setw(kSlots + 4 * static_cast<uint32_t>(i == 0 ? 0 : i + 1), c);
        // The live count: the slots holding an object or the vacated mark.
        int16_t n = 0;
        // Recounting the slots, instead of adding one, keeps the count right when a slot is
        // reused. After a lone `add(0, ...)` it is 2: the candidate and the vacated mark.
        for (uint32_t k = 0; k < 16; k++) n += mem().read<uint32_t>(kSlots + 4 * k) != 0 ? 1 : 0;
        put(kList, game::ObjList::count, n);
        return c;
    }
    // The depth setting is what selects the search: nonzero for the one after movers, zero for the
    // idle one after class 6. It stays in the work record for whatever the test calls next.
    void search(bool moving) {
        put(kBehaviourWork, ObjWork::depth_setting, moving ? 1 : 0);
        caller.call(look_ahead_search, kRecord, kObj, kBehaviourWork);
    }
    uint32_t found() { return get(kRecord, LookAheadRecord::found); }
    int32_t relation() { return get(kRecord, LookAheadRecord::relation); }
    int32_t decision() { return get(kRecord, LookAheadRecord::decision); }
    uint8_t pose() { return mem().read<uint8_t>(kPose); }
    // Argument 1 of the switch is the new sub-state. This reads the latest call, so a step that
    // makes no switch still shows the value of the one before.
    uint32_t reposed() { return repose->last_call().arg(1); }
    // Installs the effect in service slot 16, where it stays for the rest of the test; cases that
    // need the slot empty have to run before this.
    FakeFunction& near_service() {
        setw(kServiceSlots + 4 * 16, kNearService);
        return fake(kNearService, "near effect");
    }
    FakeFunction *sounds, *repose, *random;
};

// Both ends of the window are inclusive: rows from 120 above the searcher to 47 below it. The
// rejected cases follow accepted ones, so they also show that a new search clears the object found
// by the last.
TEST_F(LookAheadTest, VerticalWindowOfTheMovingSearch) {
    for (auto [dy, taken] : {std::pair{-120, true}, {-121, false}, {47, true}, {48, false}}) {
        const uint32_t c = add(0, 50.0f, dy);
        search(true);
        EXPECT_EQ(found(), taken ? c : 0u) << dy;
    }
}

TEST_F(LookAheadTest, NothingNearLeavesTheInitialOutcome) {
    // 400 lies beyond the 320 that the best distance starts from, so the candidate never replaces
    // it.
    add(0, 400.0f);
    for (bool moving : {true, false}) {
        // Cleared before each search, so that a 1 afterwards can only come from the idle search;
        // the moving one leaves the flag alone.
        put(kBehaviourWork, ObjWork::near_object, 0);
        search(moving);
        EXPECT_EQ(relation(), LookAheadRecord::kNothing);
        EXPECT_EQ(decision(), LookAheadRecord::kNoDecision);
        EXPECT_EQ(found(), 0u);
        EXPECT_EQ(get(kBehaviourWork, ObjWork::best_distance), 320.0f);
        EXPECT_EQ(get(kBehaviourWork, ObjWork::near_object), moving ? 0 : 1) << moving;
    }
}

TEST_F(LookAheadTest, StandingObjectsAndModeOneHundredFiveAreNotMoving) {
    const uint32_t c = add(0, 20.0f);
    put(c, GameObject::velocity[0], 0.0f);
    search(true);
    EXPECT_EQ(found(), 0u);
    put(c, GameObject::velocity[0], -1.0f);
    // The velocity is already nonzero here, so mode 105 alone keeps the object out. Back in mode 1
    // with the same -1.0 it is found, so leftward motion counts as moving.
    put(c, GameObject::mode, 105);
    search(true);
    EXPECT_EQ(found(), 0u);
    put(c, GameObject::mode, 1);
    search(true);
    EXPECT_EQ(found(), c);
}

// A mover counts only below 100 units: 99 gives a side, 100 gives relation 3 with decision 7. The
// idle search still takes its class-6 object at 150, while the moving search ignores that class
// even at 20.
TEST_F(LookAheadTest, RelationAndDecisionByTheDistance) {
    struct Case {
        float dx;
        uint16_t cls;
        bool moving;
        int32_t relation, decision;
    } cases[] = {{99.0f, 0, true, 1, 1},   {-99.0f, 10, true, 0, 0}, {100.0f, 0, true, 3, 7},
                 {-100.0f, 9, true, 3, 7}, {150.0f, 6, false, 2, 1}, {20.0f, 6, true, 3, 7}};
    for (const Case& c : cases) {
        add(0, c.dx, 0, c.cls);
        search(c.moving);
        EXPECT_EQ(relation(), c.relation) << c.dx;
        EXPECT_EQ(decision(), c.decision) << c.dx;
    }
}

TEST_F(LookAheadTest, ChildrenAreTestedBeforeTheirParentAndTheNearestWins) {
    const uint32_t parent = add(0, 60.0f), far = add(2, 90.0f);
    const uint32_t child = candidate(5);
    make<GameObject>(child);
    put(child, GameObject::world_pos[0], 60.0f);
    put(child, GameObject::screen_y, 100);
    put(child, GameObject::velocity[0], 1.0f);
    put(parent, GameObject::child_count, 1);
    // The child is in slot 3 although the count is 1, so the count cannot serve as an upper bound
    // on the slot index. The child is in no list slot either and is reached only through its
    // parent.
    put(parent, GameObject::children[3], child);
    search(true);
    EXPECT_EQ(found(), child) << "the same distance: the first tested stays";
    // Moves the other candidate from 90 to 59, just nearer than the tied pair at 60, so that it
    // wins although it is tested later.
    put(far, GameObject::world_pos[0], 59.0f);
    search(true);
    EXPECT_EQ(found(), far);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::best_distance), 59.0f);
}

// The limits belong to the upper class: 129 and more give 5, from 65 up to 129 give 3, less gives
// 1.
TEST_F(LookAheadTest, DistanceClass) {
    for (auto [d, cls] : {std::pair{129.0f, 5}, {128.9f, 3}, {65.0f, 3}, {64.9f, 1}}) {
        put(kRecord, LookAheadRecord::best_distance, d);
        // Both flags are raised first so that their clearing can be seen.
        put(kBehaviourWork, ObjWork::near_object, 1);
        put(kBehaviourWork, ObjWork::trigger_mark, 1);
        EXPECT_EQ(call_s32(look_ahead_distance_class_clear, kBehaviourWork, kRecord), cls) << d;
        EXPECT_EQ(get(kBehaviourWork, ObjWork::repeat_period), cls);
        EXPECT_EQ(get(kBehaviourWork, ObjWork::distance_mark), 2);
        EXPECT_EQ(get(kBehaviourWork, ObjWork::near_object), 0);
        EXPECT_EQ(get(kBehaviourWork, ObjWork::trigger_mark), 0);
    }
}

TEST_F(LookAheadTest, NearReactionWithItsEffectOnlyWhereAServiceIsInstalled) {
    // Two entries per list, to show that the last argument picks the entry: 1 at distance 8 reads
    // 71, 0 at distance 32 reads 80.
    mem().write_bytes(LookAheadData::close_pose.addr, {70, 71});
    mem().write_bytes(LookAheadData::near_pose.addr, {80, 81});
    put(kObj, GameObject::local_scale[1], 0.5f);
    // Within 8: the close pose, no sound.
    EXPECT_EQ(call_u32(look_ahead_near_reaction, kPose, float_word(8.0f), kObj, kBehaviourWork, 1u), 1u);
    EXPECT_EQ(pose(), 71);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::second_repeats_left), 2);
    EXPECT_EQ(sounds->call_count(), 0u);
    // Within 32 with no service in slot 16: the pose and the sound, and no
    // call through an empty slot.
    EXPECT_EQ(call_u32(look_ahead_near_reaction, kPose, float_word(32.0f), kObj, kBehaviourWork, 0u), 1u);
    EXPECT_EQ(pose(), 80);
    EXPECT_EQ(sounds->last_call().arg(0), 13u);
    FakeFunction& effect = near_service();
    // 9 is past the close limit of 8 and within 32, so the near branch runs and now reaches the
    // installed service.
    EXPECT_EQ(call_u32(look_ahead_near_reaction, kPose, float_word(9.0f), kObj, kBehaviourWork, 0u), 1u);
    ASSERT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(effect.last_call().arg(0), kObj);
    EXPECT_EQ(effect.last_call().arg(1), 12u);
    EXPECT_EQ(effect.last_call().arg(2), float_word(0.0f));
    EXPECT_EQ(effect.last_call().arg(3), float_word(-17.0f));
    EXPECT_EQ(effect.last_call().arg(4), 0u);
    // Beyond 32 there is no reaction: the result is 0 and the effect count stays at 1.
    EXPECT_EQ(call_u32(look_ahead_near_reaction, kPose, float_word(32.5f), kObj, kBehaviourWork, 0u), 0u);
    EXPECT_EQ(effect.call_count(), 1u);
}

TEST_F(LookAheadTest, NearObjectAnnouncedOncePerFlag) {
    add(0, 100.0f, 0, 6);
    put(kBehaviourWork, ObjWork::facing_factor, 1.0f);
    facing(1);
    stick(0);
    speed(0.0f);
    group->returns(1);
    put(kBehaviourWork, ObjWork::near_object, 1);
    // No effect service: the sounds are still made, and the move follows.
    caller.call(free_move_announce_near, kObj);
    std::vector<uint32_t> ids;
    for (const auto& c : sounds->calls()) ids.push_back(c.arg(0));
    EXPECT_EQ(ids, (std::vector<uint32_t>{202, 13}));
    EXPECT_EQ(get(kBehaviourWork, ObjWork::near_object), 0);
    FakeFunction& effect = near_service();
    // The object has not moved, but the first call lowered the flag, so neither a sound nor the
    // effect follows.
    caller.call(free_move_announce_near, kObj);
    EXPECT_EQ(sounds->call_count(), 2u);
    EXPECT_EQ(effect.call_count(), 0u);
    // The flag is raised by hand to get a second announcement, this time with the service in
    // place.
    put(kBehaviourWork, ObjWork::near_object, 1);
    put(kObj, GameObject::local_scale[0], 2.0f);
    put(kObj, GameObject::local_scale[1], 1.0f);
    caller.call(free_move_announce_near, kObj);
    ASSERT_EQ(effect.call_count(), 1u);
    EXPECT_EQ(effect.last_call().arg(2), float_word(12.0f));
    EXPECT_EQ(effect.last_call().arg(3), float_word(-25.0f));
    EXPECT_EQ(effect.last_call().arg(4), float_word(-22.5f));
}

TEST_F(LookAheadTest, GuardedMoves) {
    facing(1);
    side(1);
    stick(30);
    // Without move permission the object is never reset: the free move runs.
    work(ObjWork::step_result, 0u);
    EXPECT_EQ(call_u32(grouped_move_guard, kObj, 3u), 1u);
    EXPECT_EQ(repose->call_count(), 0u);
    // With it, an object that does not keep moving is reset to sub-state 21.
    work(ObjWork::step_result, 1u);
    EXPECT_EQ(call_u32(grouped_move_guard, kObj, 3u), 0u);
    EXPECT_EQ(reposed(), 21u);
    // A ground class with a vertical-probe contact moves on.
    work(ObjWork::probe_shape, 1);
    // The step result is still 1, as in the reset case above; the probe shape and this contact
    // make the difference.
    work(ObjWork::contact_all, 0x1000u);
    // A distinct 5 shows that the guard hands back the group move's own result.
    group->returns(5);
    EXPECT_EQ(call_u32(grouped_move_guard, kObj, 3u), 5u);
    EXPECT_EQ(group_moves().back(), (std::pair<uint32_t, uint32_t>{3, 3}));
}

TEST_F(LookAheadTest, LookAheadSubStateAtExactlyThirtyTwoIsTheFarOne) {
    mem().write_bytes(LookAheadData::near_pose.addr, {80, 81});
    mem().write_bytes(LookAheadData::close_pose.addr, {70, 71});
    // `look_ahead_near_reaction` accepts 32.0 as near, but this move sends exactly 32.0 to
    // sub-state 39, so its own limit is exclusive.
    for (auto [dx, sub] : {std::pair{32.0f, 39u}, {31.5f, 80u}, {6.0f, 70u}}) {
        add(0, dx, 0, 6);
        caller.call(grouped_move_look_ahead, kObj, 2u);
        EXPECT_EQ(reposed(), sub) << dx;
    }
    EXPECT_EQ(get(kBehaviourWork, ObjWork::distance_mark), 2);
    // All three distances are settled by a sub-state switch alone, with no group move.
    EXPECT_TRUE(group_moves().empty());
}

// Sets up the two-step lookup of the thresholds: current slot 2 holds counter 3, and entry 3 of
// the tables gives a lower mark of 10 and an upper mark of 20.
class LevelTest : public LookAheadTest {
protected:
    LevelTest() {
        put(GameGlobals::kAddress, GameGlobals::current_slot, 2);
        put(GameGlobals::kAddress, GameGlobals::slot_counters[2], 3);
        mem().write<int32_t>(LookAheadData::lower.at(3), 10);
        mem().write<int32_t>(LookAheadData::upper.at(3), 20);
    }
    void progress(int32_t x) { put(kBehaviourWork, ObjWork::level, x); }
};

// From pose 0, a level of 20 or more gives 53, 10 to 19 gives 48 with a pause of 7, and less
// changes nothing. Poses 39 and 42 are kept whatever the level here, and so is the pose while
// holding.
TEST_F(LevelTest, LevelDecisionInPlace) {
    struct Case {
        uint8_t before;
        int32_t x;
        uint8_t holding, after;
        int32_t timer;
    } cases[] = {{0, 20, 0, 53, 0},  {0, 19, 0, 48, 7},  {0, 10, 0, 48, 7}, {0, 9, 0, 0, 0},
                 {39, 25, 0, 39, 0}, {42, 15, 0, 42, 0}, {0, 25, 1, 0, 0}};
    for (const Case& c : cases) {
        mem().write<uint8_t>(kPose, c.before);
        progress(c.x);
        put(kBehaviourWork, ObjWork::holding, c.holding);
        // Zeroed for each case, so that a 7 can only come from this call.
        put(kBehaviourWork, ObjWork::pause_timer, 0);
        caller.call(idle_level_pose, kBehaviourWork, kPose);
        EXPECT_EQ(pose(), c.after) << int(c.before) << " at " << c.x;
        EXPECT_EQ(get(kBehaviourWork, ObjWork::pause_timer), c.timer);
    }
}

TEST_F(LevelTest, IdleSubStatesAlternateBelowTheLowerThreshold) {
    progress(5);
    put(kObj, GameObject::sub_state, 48);
    caller.call(idle_sub_state_by_level, kObj, kBehaviourWork);
    EXPECT_EQ(reposed(), 51u);
    // The replaced switch does not store the sub-state, so the test writes the result of the first
    // call itself to get the alternation back to 48.
    put(kObj, GameObject::sub_state, 51);
    caller.call(idle_sub_state_by_level, kObj, kBehaviourWork);
    EXPECT_EQ(reposed(), 48u);
    progress(20);
    caller.call(idle_sub_state_by_level, kObj, kBehaviourWork);
    EXPECT_EQ(reposed(), 53u);
    // Exactly at the upper threshold the rest sub-state 52 is avoided.
    put(kBehaviourWork, ObjWork::depth_setting, 1);
    replace<ground_dispatch>("ground dispatcher").returns(1);
    EXPECT_EQ(call_u32(idle_rest_below_upper, kObj), 1u);
    progress(19);
    EXPECT_EQ(call_u32(idle_rest_below_upper, kObj), 0u);
    EXPECT_EQ(reposed(), 52u);
}

TEST_F(LevelTest, RandomPosesOfTheLists) {
    // List of relation 3: the mask 7 and random 5 pick entry 5.
    mem().write<uint32_t>(LookAheadData::poses_variant0.at(3), kPoseLists);
    // Random 5 under mask 7 reads entry 5 (36), under mask 1 entry 1 (42), and under mask 0 entry
    // 0 (39).
    mem().write_bytes(kPoseLists, {39, 42, 36, 36, 36, 36, 9, 9});
    auto pick = [&](int32_t relation, int32_t mask) {
        put(kRecord, LookAheadRecord::relation, relation);
        put(kRecord, LookAheadRecord::decision, mask);
        return call_u32(look_ahead_random_pose, kBehaviourWork, kRecord);
    };
    mem().write<uint32_t>(LookAheadData::poses_variant0.at(0), kPoseLists);
    EXPECT_EQ(pick(0, 0), 39u) << "a mask of 0 picks the first entry";
    EXPECT_EQ(get(kBehaviourWork, ObjWork::distance_mark), 2);
    EXPECT_EQ(pick(0, 1), 42u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::second_repeats_left), 2);
    // The listed 36 comes through only with the counter at 7; at 8 the result is 43 and at 0 it is
    // 44.
    for (auto [counter, want] : {std::pair{8, 43u}, {7, 36u}, {0, 44u}}) {
        put(GameGlobals::kAddress, GameGlobals::slot_counters[2], counter);
        EXPECT_EQ(pick(3, 7), want) << counter;
    }
    // The counter is still 0 from the loop, which alone would give 44, so a hold of 360 takes
    // precedence. It is used up by the pick.
    put(kBehaviourWork, ObjWork::ground_hold, 360);
    EXPECT_EQ(pick(3, 7), 41u);
    EXPECT_EQ(get(kBehaviourWork, ObjWork::ground_hold), 0);
}

TEST_F(LevelTest, WaitPoseOfVariantOneRepeatsAsAnotherPose) {
    mem().write<uint32_t>(LookAheadData::poses_variant1.at(3), kPoseLists);
    // Every entry is 48, so the outcome does not depend on the random number.
    mem().write_bytes(kPoseLists, {48, 48, 48, 48, 48, 48, 48, 48});
    put(kBehaviourWork, ObjWork::depth_setting, 1);  // the moving search: nothing found
    std::vector<uint32_t> got;
    // Nine calls cover a whole round: 48 once, 50 seven times, then 48 again.
    for (int i = 0; i < 9; i++) got.push_back(call_u32(look_ahead_pose_variant_1, kObj, kBehaviourWork) & 0xFF);
    EXPECT_EQ(got, (std::vector<uint32_t>{48, 50, 50, 50, 50, 50, 50, 50, 48}));
}

}  // namespace
}  // namespace behaviour_test
