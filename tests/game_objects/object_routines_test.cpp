// Per-frame object routines, motion steps and frame sequences.
#include <unistd.h>

#include "projection_fixture.h"

#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"

namespace object_utilities_test {
namespace {

// Names of the source files the routines' fatal stops give.
constexpr uint32_t kNoStateFile = 0x800B0830, kNoStateOverrideFile = 0x800B0840, kNoRemovalFile = 0x800B0850;
constexpr uint32_t kParentObj = 0x80301000;
constexpr uint32_t kStateFn = 0x80400000;
constexpr uint32_t kOverrideFn = 0x80400010;
constexpr uint32_t kMotionFn = 0x80400020;
constexpr uint32_t kRemovalFn = 0x80400030;
constexpr uint32_t kParentOverrideFn = 0x807F4000;  // where no section is loaded

// The constructor hangs a recording fake on every routine field of kObj that these tests use and
// replaces the probe handler, so a test sees which routines a step reached. State and probe also
// write their names into order, since call counts alone cannot show which of the two came first.
class RoutineTest : public ObjectTest {
protected:
    RoutineTest() {
        probe = &replace<probe_primary_handler_call>("probe handler");
        state = &fake(kStateFn, "state").does([this](uint8_t*, zadove_context*) { order.push_back("state"); });
        override_fn = &fake(kOverrideFn, "override");
        motion = &fake(kMotionFn, "motion");
        // The 77 is an arbitrary mark: a test that gets it back from object_removal_call knows
        // that the routine's own result was passed on.
        removal = &fake(kRemovalFn, "removal").returns(77);
        probe->does([this](uint8_t*, zadove_context*) { order.push_back("probe"); });
        put(kObj, GameObject::state_routine, kStateFn);
        put(kObj, GameObject::override_routine, kOverrideFn);
        put(kObj, GameObject::motion_routine, kMotionFn);
        put(kObj, GameObject::removal_routine, kRemovalFn);
    }
    // The object's run level stays at 2 and the global level moves around it: 2 against 3 counts
    // as frozen, while 2 against 2 does not, so equal levels let the object run.
    void freeze(bool on) {
        put(kObj, GameObject::run_level, 2);
        put(GameGlobals::kAddress, GameGlobals::freeze_level, on ? 3 : 2);
    }
    FakeFunction *probe, *state, *override_fn, *motion, *removal;
    std::vector<std::string> order;
};

TEST_F(RoutineTest, FrozenObjectsKeepTheirStateRoutineButNotTheirMotion) {
    freeze(true);
    EXPECT_EQ(caller.call(object_is_frozen, kObj), 1u);
    caller.call(object_state_step_guarded, kObj);
    caller.call(object_motion_step_guarded, kObj);
    EXPECT_EQ(state->call_count(), 1u);
    EXPECT_EQ(motion->call_count(), 0u);
    // One probe entry for two guarded steps: it comes before the state routine, and the motion
    // step refused by the freeze adds none.
    EXPECT_EQ(order, (std::vector<std::string>{"probe", "state"}));
    EXPECT_EQ(state->last_call().arg(0), kObj);
    freeze(false);
    EXPECT_EQ(caller.call(object_is_frozen, kObj), 0u);
    caller.call(object_motion_step_guarded, kObj);
    ASSERT_EQ(motion->call_count(), 1u);
    EXPECT_EQ(motion->last_call().arg(0), kObj);
    // No motion routine: nothing to call.
    put(kObj, GameObject::motion_routine, 0);
    // This is the unguarded step, so neither freeze nor override can explain the unchanged count;
    // the zero routine field alone does.
    caller.call(object_motion_step, kObj);
    EXPECT_EQ(motion->call_count(), 1u);
}

// A non-zero result from the override makes a guarded step skip its own routine, and 0 lets it go
// on. The state and motion steps ask separately, which is why two steps give two override calls.
TEST_F(RoutineTest, OverrideTakesTheFrame) {
    override_fn->returns(1);
    caller.call(object_state_step_guarded, kObj);
    caller.call(object_motion_step_guarded, kObj);
    EXPECT_EQ(state->call_count(), 0u);
    EXPECT_EQ(motion->call_count(), 0u);
    EXPECT_EQ(override_fn->call_count(), 2u);
    EXPECT_EQ(override_fn->last_call().arg(0), kObj);
    override_fn->returns(0);
    caller.call(object_state_step_guarded, kObj);
    EXPECT_EQ(state->call_count(), 1u);
}

TEST_F(RoutineTest, UnsetOverrideLetsTheStepsRun) {
    put(kObj, GameObject::override_routine, 0);
    caller.call(object_state_step_guarded, kObj);
    caller.call(object_motion_step_guarded, kObj);
    EXPECT_EQ(state->call_count(), 1u);
    EXPECT_EQ(motion->call_count(), 1u);
    // A parent without an override does not take the child's frame.
    put(kObj, GameObject::parent, kParentObj);
    EXPECT_EQ(caller.call(object_parent_override_call, kObj), 0u);
}

// The parent's override gets the parent first and the child second, and its result is handed back
// unchanged, here 5. With no parent the answer is 0.
TEST_F(RoutineTest, ParentOverride) {
    FakeFunction& parent_override = fake(kParentOverrideFn, "parent override").returns(5);
    EXPECT_EQ(caller.call(object_parent_override_call, kObj), 0u);  // no parent
    put(kObj, GameObject::parent, kParentObj);
    put(kParentObj, GameObject::override_routine, kParentOverrideFn);
    EXPECT_EQ(caller.call(object_parent_override_call, kObj), 5u);
    EXPECT_EQ(parent_override.last_call().arg(0), kParentObj);
    EXPECT_EQ(parent_override.last_call().arg(1), kObj);
    // A frozen child is answered with 1 before its parent is asked: the result is not the fake's
    // 5, and the parent's call count stays at 1 from the earlier call.
    freeze(true);
    EXPECT_EQ(caller.call(object_parent_override_call, kObj), 1u);
    EXPECT_EQ(parent_override.call_count(), 1u);
}

// Each case clears one routine field, calls the function that needs it and expects the fatal stop
// with that function's own file name and line number. Two of the cases clear the same state field,
// but reach different stops through different functions.
TEST_F(RoutineTest, MissingRoutinesStopTheGame) {
    struct Case {
        uint32_t fn;
        game::Field<uint32_t> field;
        uint32_t file;
        int line;
    };
    for (Case c : {Case{0x80048A30, GameObject::state_routine, kNoStateFile, 3066},
                   Case{0x80048A84, GameObject::state_routine, kNoStateOverrideFile, 3096},
                   Case{0x80048B5C, GameObject::removal_routine, kNoRemovalFile, 3141}}) {
        const uint32_t saved = get(kObj, c.field);
        put(kObj, c.field, 0);
        // The stopped call runs on a Caller of its own, so the fixture's caller takes no part in a
        // call that never returns normally.
        zadove::test::Caller stopped;
        EXPECT_HUNG_UP(stopped.call_addr(c.fn, kObj), c.file, c.line);
        // The field is put back before the next round, so that every case starts with just one
        // routine missing.
        put(kObj, c.field, saved);
    }
    // Zero counts after all three stops show that the missing routine is noticed before anything
    // is called. In particular the override is not asked first, though it could have taken the
    // frame.
    EXPECT_EQ(state->call_count(), 0u);
    EXPECT_EQ(override_fn->call_count(), 0u);
    EXPECT_EQ(removal->call_count(), 0u);
}

TEST_F(RoutineTest, RemovalRoutinesOfASubtreeChildrenFirst) {
    EXPECT_EQ(caller.call(object_removal_call, kObj), 77u);
    // The walk is replaced only after the direct removal call above. What is tested from here on
    // is the hand-over: the subtree's root as first argument and the address of
    // object_removal_call as the routine to run on each object.
    FakeFunction& walk = replace<object_tree_walk_post>("post-order walk");
    caller.call(object_tree_removal_call, kObj);
    ASSERT_EQ(walk.call_count(), 1u);
    EXPECT_EQ(walk.last_call().arg(0), kObj);
    EXPECT_EQ(walk.last_call().arg(1), game::function_address<object_removal_call>);
    EXPECT_EQ(caller.call(removal_routine_empty, kObj), 0u);
}

TEST_F(RoutineTest, SubtreeRemovalRunsChildrenBeforeParents) {
    small_tree();
    std::vector<uint32_t> removed;
    // r4 carries the first argument, the object being removed, so the list records the visiting
    // order. All four objects share this one fake; kObj already has it from the constructor.
    removal->does([&](uint8_t*, zadove_context* ctx) { removed.push_back(static_cast<uint32_t>(ctx->r4)); });
    for (uint32_t c : {kChildA, kChildB, kGrandChild}) put(c, GameObject::removal_routine, kRemovalFn);
    caller.call(object_tree_removal_call, kObj);
    // Here the real walk runs. An object comes after those below it, with kObj last, so a removal
    // routine can still rely on its parent not having been through removal yet.
    EXPECT_EQ(removed, (std::vector<uint32_t>{kGrandChild, kChildA, kChildB, kObj}));
    // A child without a removal routine stops the game.
    put(kChildB, GameObject::removal_routine, 0);
    EXPECT_HUNG_UP(caller.call(object_tree_removal_call, kObj), kNoRemovalFile, 3141);
}

class MotionTest : public ObjectTest {
protected:
    void velocity(float x, float y, float z) {
        put(kObj, GameObject::velocity[0], x);
        put(kObj, GameObject::velocity[1], y);
        put(kObj, GameObject::velocity[2], z);
    }
};

// The default step computes velocity times factor plus displacement for x and y, and plain
// velocity for z. Contact flags can cancel the x part. Afterwards the factors return to 1 and the
// displacements to 0, so both last for one step and must be set again for the next.
TEST_F(MotionTest, DefaultStepAppliesMultipliersAndBlocking) {
    constexpr uint32_t kProbe = 0x80340000;
    struct Case {
        float vx;
        uint32_t flags;
        bool blocked;
    };
    // The sign of the whole step picks the flags that matter: the high four bits stop a negative
    // step, the low four a positive one. Velocity -2 gives -2 * 2 + 1 = -3, stopped by 0x10 but
    // not by 0x0F. Velocity 0 still gives +1 and is blocked, while -0.5 gives exactly 0, which
    // nothing blocks.
    for (Case c : {Case{-2, 0x10, true}, Case{-2, 0x0F, false}, Case{2, 0x08, true}, Case{2, 0xF0, false},
                   Case{0, 0xFF, true}, Case{-0.5f, 0xFF, false}}) {  // the step includes the extra 1
        // Everything the step reads is written anew in each round, because the previous call moved
        // the position and reset the factors and displacements.
        put(kObj, GameObject::probe_set, kProbe);
        put(kProbe, game::ObjProbeSet::contact, c.flags);
        put(kObj, GameObject::local_pos[0], 10.0f);
        put(kObj, GameObject::local_pos[1], 20.0f);
        put(kObj, GameObject::local_pos[2], 30.0f);
        velocity(c.vx, 3.0f, 4.0f);
        put(kObj, GameObject::velocity_factor[0], 2.0f);
        put(kObj, GameObject::velocity_factor[1], 0.5f);
        put(kObj, GameObject::velocity_factor[2], 9.0f);
        put(kObj, GameObject::displacement[0], 1.0f);
        put(kObj, GameObject::displacement[1], -1.0f);
        caller.call(object_motion_default, kObj);
        float step = c.blocked ? 0.0f : c.vx * 2.0f + 1.0f;
        EXPECT_EQ(get(kObj, GameObject::local_pos[0]), 10.0f + step) << c.vx << " " << c.flags;
        // last_step_x holds the step really taken, so a blocked object records 0 and not the
        // distance it wanted to move.
        EXPECT_EQ(get(kObj, GameObject::last_step_x), step);
        // The y part is 3 * 0.5 - 1 = 0.5, giving 20.5. It is the same in every case, so the
        // contact flags that block x leave y alone.
        EXPECT_EQ(get(kObj, GameObject::local_pos[1]), 20.0f + 1.5f - 1.0f);
        EXPECT_EQ(get(kObj, GameObject::local_pos[2]), 34.0f);  // z ignores its multiplier
        EXPECT_EQ(get(kObj, GameObject::velocity_factor[0]), 1.0f);
        EXPECT_EQ(get(kObj, GameObject::velocity_factor[1]), 1.0f);
        EXPECT_EQ(get(kObj, GameObject::velocity_factor[2]), 1.0f);
        EXPECT_EQ(get(kObj, GameObject::displacement[0]), 0.0f);
        EXPECT_EQ(get(kObj, GameObject::displacement[1]), 0.0f);
    }
    // Without a probe set nothing blocks.
    put(kObj, GameObject::probe_set, 0);
    put(kObj, GameObject::local_pos[0], 0.0f);
    // Factors of 1 and displacements of 0 are left over from the last round of the loop, so the
    // velocity of -1 is the entire step.
    velocity(-1.0f, 0, 0);
    caller.call(object_motion_default, kObj);
    EXPECT_EQ(get(kObj, GameObject::local_pos[0]), -1.0f);
}

// The helper gets the address of the velocity vector and a component index, and finds target and
// step at their places relative to that address. It therefore needs a vector inside an object
// record; a loose vector has no target behind it.
TEST_F(MotionTest, ComponentTowardTarget) {
    // The y components of velocity, target and step of the object.
    const uint32_t base = GameObject::velocity.at(kObj);
    put(kObj, GameObject::velocity[1], 1.0f);
    put(kObj, GameObject::target_velocity[1], 2.0f);
    put(kObj, GameObject::velocity_step[1], 0.75f);
    std::vector<uint32_t> results;
    std::vector<float> values;
    for (int i = 0; i < 3; i++) {
        results.push_back(static_cast<uint32_t>(caller.call(velocity_component_approach, base, 1)));
        values.push_back(get(kObj, GameObject::velocity[1]));
    }
    // The speed goes 1.0, 1.75, then 2.5 cut back to the target 2.0. The result is 1 on the call
    // that arrives and 0 again once the speed already stands at the target, so a caller sees the
    // arrival just once.
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(values, (std::vector<float>{1.75f, 2.0f, 2.0f}));
    // Downward, overshooting lands on the target.
    put(kObj, GameObject::velocity[1], 3.0f);
    put(kObj, GameObject::target_velocity[1], 1.0f);
    put(kObj, GameObject::velocity_step[1], 5.0f);
    // The step is a positive size in both directions: going down, 3 - 5 = -2 has passed the target
    // 1, so the speed is set to 1 and the arrival reported.
    EXPECT_EQ(caller.call(velocity_component_approach, base, 1), 1u);
    EXPECT_EQ(get(kObj, GameObject::velocity[1]), 1.0f);
}

TEST_F(MotionTest, VelocityHelpers) {
    // The y speed is negative zero, which has its sign bit set but must still count as standing
    // still.
    velocity(0, -0.0f, 0);
    EXPECT_EQ(caller.call(object_is_moving, kObj), 0u);
    caller.call(vector_zero_sign_clear, GameObject::velocity.at(kObj));
    // The raw bits are compared because -0.0 equals 0.0 as a float; a float comparison would pass
    // even if the sign bit had stayed.
    EXPECT_EQ(mem().read<uint32_t>(GameObject::velocity.at(kObj, 1)), 0u);  // +0.0
    velocity(1, 2, 3);
    EXPECT_EQ(caller.call(object_is_moving, kObj), 1u);
    caller.call(object_velocity_save, kObj);
    EXPECT_EQ(get(kObj, GameObject::saved_velocity[2]), 3.0f);
    MemoryWatch watch;
    caller.call(vector_save_copy, 0u);  // null: nothing
    EXPECT_TRUE(watch.allow(0x807F0000, 0xFFF0).unchanged_outside_allowed());
}

// The sign clean-up looks at the speeds alone: a moving component whose
// target is 0.0 keeps its speed (the approach brakes it later), and a zero
// speed with a non-zero target becomes +0.0.
TEST_F(MotionTest, ZeroSignClearIgnoresTheTargets) {
    velocity(3.0f, -0.0f, -2.0f);
    // Only y gets a target, and y is the one component whose speed is zero. One call thus covers
    // both mismatches: speed without target, and target without speed.
    for (int i = 0; i < 3; i++) put(kObj, GameObject::target_velocity[i], i == 1 ? 5.0f : 0.0f);
    caller.call(vector_zero_sign_clear, GameObject::velocity.at(kObj));
    EXPECT_EQ(get(kObj, GameObject::velocity[0]), 3.0f);
    EXPECT_EQ(mem().read<uint32_t>(GameObject::velocity.at(kObj, 1)), 0u);  // +0.0
    EXPECT_EQ(get(kObj, GameObject::velocity[2]), -2.0f);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 5.0f);
}

TEST_F(MotionTest, DescriptorAndRecordCopies) {
    uint32_t desc = 0x80350000;
    // Every word holds 100 plus its index, so a value found in the object names the descriptor
    // word it came from. Words 2 to 4 go to the target velocity, 5 to 7 to the velocity step, and
    // the last, word 10, ends in motion_params[2].
    for (uint32_t i = 0; i < 11; i++) mem().write<uint32_t>(desc + 4 * i, 100 + i);
    caller.call(object_motion_params_load, kObj, desc);
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 100);
    EXPECT_EQ(get(kObj, GameObject::pose), 101);
    // The float fields are read as raw words, since the loader copies bit patterns without
    // converting them; 102 as a bit pattern would be useless as a float value.
    EXPECT_EQ(mem().read<uint32_t>(GameObject::target_velocity.at(kObj)), 102u);
    EXPECT_EQ(mem().read<uint32_t>(GameObject::velocity_step.at(kObj)), 105u);
    EXPECT_EQ(mem().read<uint32_t>(GameObject::velocity_step.at(kObj, 1)), 106u);
    EXPECT_EQ(get(kObj, GameObject::motion_params[2]), 110u);

    uint32_t src = 0x80351000, dst = 0x80352000;
    for (uint32_t i = 0; i < 28; i++) mem().write<uint32_t>(src + 4 * i, 0xA0000000u + i);
    // A motion record is 28 words, or 112 bytes. This marker in the word right behind the
    // destination shows that neither the copy nor the clear runs past the end.
    mem().write<uint32_t>(dst + 112, 0x5A5A5A5A);
    caller.call(motion_record_copy, dst, src);
    EXPECT_EQ(mem().read_bytes(dst, 112), mem().read_bytes(src, 112));
    EXPECT_EQ(mem().read<uint32_t>(dst + 112), 0x5A5A5A5Au);
    caller.call(motion_record_clear, dst);
    EXPECT_EQ(mem().read_bytes(dst, 112), std::vector<uint8_t>(112, 0));
    EXPECT_EQ(mem().read<uint32_t>(dst + 112), 0x5A5A5A5Au);

    // A null destination and a null source each stop the game, at separate places with their own
    // file name and line, so the pair tells which pointer was missing.
    for (auto [d, s, file, line] : {std::tuple{0u, src, 0x800B0800u, 2761}, std::tuple{dst, 0u, 0x800B0810u, 2768}}) {
        zadove::test::Caller stopped;
        EXPECT_HUNG_UP(stopped.call(motion_record_copy, d, s), file, line);
    }
}

// The edge shift is half the size times the scale, minus half the size: how far an edge moves when
// the picture is scaled about its centre. The size is a pair of signed halfwords, and the halving
// rounds toward zero, so 7 gives 3 and -5 gives -2.
TEST_F(MotionTest, ScaledEdges) {
    uint32_t size = 0x80350000, scale = 0x80350010, pos = 0x80350020;
    mem().write<int16_t>(size, 7);
    mem().write<int16_t>(size + 2, -5);
    setf(scale, 2.0f);
    setf(scale + 4, 3.0f);
    EXPECT_EQ(caller.call_f(size_scaled_edge, size, scale), 3.0f);  // half 3: 6 - 3
    setf(pos, 10.0f);
    setf(pos + 4, 10.0f);
    caller.call(position_x_shift_plus, pos, size, scale);
    EXPECT_EQ(f(pos), 13.0f);
    caller.call(position_x_shift_minus, pos, size, scale);
    EXPECT_EQ(f(pos), 10.0f);
    // Rounding matters here: with -2 the shift is -4 and y becomes 6, while halving -5 down to -3
    // would give -9 + 3 = -6 and y would become 4.
    caller.call(position_y_shift_plus, pos, size, scale);  // half -2: -6 + 2 = -4
    EXPECT_EQ(f(pos + 4), 6.0f);
    caller.call(position_y_shift_minus, pos, size, scale);
    EXPECT_EQ(f(pos + 4), 10.0f);
}

TEST_F(MotionTest, KindValuesSizeAndDrawRecordWords) {
    constexpr uint32_t kKind = 0x80360000;
    put(kObj, GameObject::kind_desc, kKind);
    put(kObj, GameObject::draw_type, 3);
    // The fake picks its answer by the third argument, the key in r6: 0 asks for the width, 1 for
    // the height. The upper half of 0xFFFF0040 must be dropped, leaving 64; scaled by 0.5 that is
    // 32, and 24 * 1.5 gives the height 36.
    FakeFunction& lookup = replace<image_value_handler_call>("kind value").does([](uint8_t*, zadove_context* ctx) {
        ctx->r2 = ctx->r6 == 0 ? 0xFFFF0040u : 24;  // key 0 is taken as s16
    });
    put(kObj, GameObject::local_scale[0], 0.5f);
    put(kObj, GameObject::local_scale[1], 1.5f);
    caller.call(object_size_from_image, kObj);
    EXPECT_EQ(get(kObj, GameObject::width), 32);
    EXPECT_EQ(get(kObj, GameObject::height), 36);
    ASSERT_EQ(lookup.call_count(), 2u);
    EXPECT_EQ(lookup.calls()[0].arg(0), game::ObjKindDesc::type_record.at(kKind));
    EXPECT_EQ(lookup.calls()[0].arg(1), 3u);
    EXPECT_EQ(lookup.calls()[1].arg(2), 1u);
    EXPECT_EQ(lookup.calls()[1].arg(3), kObj);

    put(kObj, GameObject::gfx, kDraw);
    // The first value goes to adjust and the other two to the factors, stored as the bits passed
    // in. This needs draw type 3 here; with type 2 the same call stops the game.
    caller.call(object_draw_adjust_set, kObj, 0xA, 0xB, 0xC);
    EXPECT_EQ(mem().read<uint32_t>(game::ObjGfx::adjust_factors.at(kDraw, 0)), 0xBu);
    EXPECT_EQ(mem().read<uint32_t>(game::ObjGfx::adjust_factors.at(kDraw, 1)), 0xCu);
    EXPECT_EQ(get(kDraw, game::ObjGfx::adjust), 0xAu);
    put(kObj, GameObject::draw_type, 2);
    EXPECT_HUNG_UP(caller.call(object_draw_adjust_set, kObj, 1, 2, 3), 0x800B0870u, 3630);
}

TEST_F(MotionTest, MirrorByte) {
    uint32_t poses = 0x80370000;
    put(kObj, GameObject::gfx, kDraw);
    put(kDraw, game::ObjGfx::frame_flags, poses);
    // The pose indexes this table and bit 0 of the word found chooses the mirror byte. Pose 1
    // finds 3, which is odd, and gets 0x22; pose 2 finds 2, whose set bit is a different one, and
    // gets 0x11 like pose 0.
    mem().write_words(poses, {0, 3, 2});
    put(ObjectScreenData::mirror_bytes[0], 0x11);
    put(ObjectScreenData::mirror_bytes[1], 0x22);
    for (auto [pose, byte] : {std::pair{0u, 0x11u}, std::pair{1u, 0x22u}, std::pair{2u, 0x11u}}) {
        mem().write<uint32_t>(GameObject::pose.at(kObj), pose);
        EXPECT_EQ(caller.call(object_mirror_byte, kObj), byte);
    }
}

// These tests drive an object's step block through a table of pose numbers. A start call chooses
// the step routine and the first entry, after which step() must be called once per frame. The step
// result reports laps and turns; the entry shown is read from the block.
class FrameSequenceTest : public ObjectTest {
protected:
    void table(uint32_t count, uint32_t ticks) {
        constexpr uint32_t kTable = 0x80380000, kValues = 0x80380100;
        record<StepChain>(kTable)
            .set(StepChain::step_count, count)
            .set(StepChain::ticks_per_step, ticks)
            .set(StepChain::pose_numbers, kValues);
        // Entry i holds -10 * i - 1, so the values are -1, -11, -21 and so on: negative to test
        // sign handling, and distinct so that a value identifies its entry.
        for (uint32_t i = 0; i < count; i++) mem().write<int16_t>(kValues + 2 * i, static_cast<int16_t>(-10 * i - 1));
        put(steps(kObj), ObjStepBlock::chain, kTable);
    }
    // Runs the step routine the object has selected, as its owner would.
    uint32_t step() { return static_cast<uint32_t>(caller.call_addr(get(steps(kObj), ObjStepBlock::routine), kObj)); }
    int32_t index() { return get(steps(kObj), ObjStepBlock::step); }
};

TEST_F(FrameSequenceTest, ForwardLapsEverySixStepsOnThreeEntriesOfTwoTicks) {
    table(3, 2);
    EXPECT_EQ(caller.call(object_steps_start_forward, kObj), 1u);
    std::vector<int32_t> shown;
    std::vector<uint32_t> results;
    for (int i = 0; i < 12; i++) {
        results.push_back(step());
        shown.push_back(index());
    }
    // Entry 0 appears once at the beginning, not twice, because the start call already counts as
    // its first tick. A lap is 3 entries * 2 ticks = 6 steps, and the result is 1 on the step that
    // returns to entry 0.
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(static_cast<int16_t>(caller.call(object_steps_frame_value, kObj)), -1);
    // Stop, and continue from where it stood.
    put(steps(kObj), ObjStepBlock::step, 2);
    // Continuing selects the forward routine but keeps the entry, where a fresh start would go
    // back to entry 0. Entry 2 then yields -10 * 2 - 1 = -21.
    caller.call(object_steps_continue_forward, kObj);
    EXPECT_EQ(index(), 2);
    EXPECT_EQ(get(steps(kObj), ObjStepBlock::routine), game::function_address<object_steps_forward>);
    EXPECT_EQ(static_cast<int16_t>(caller.call(object_steps_frame_value, kObj)), -21);
    EXPECT_EQ(caller.call(object_steps_stop, kObj), 1u);
    EXPECT_EQ(index(), 0);
    // Stopping clears the routine too, so step() has nothing to call until another start or
    // continue.
    EXPECT_EQ(get(steps(kObj), ObjStepBlock::routine), 0u);
}

TEST_F(FrameSequenceTest, BackwardWrapsToTheEnd) {
    table(3, 1);
    caller.call(object_steps_start_backward, kObj);
    EXPECT_EQ(index(), 2);
    std::vector<int32_t> shown;
    std::vector<uint32_t> results;
    for (int i = 0; i < 4; i++) {
        results.push_back(step());
        shown.push_back(index());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 0, 2, 1}));
    // Wrapping from entry 0 back to the last entry is reported as 2, unlike the 1 of a forward
    // lap, so the result also tells the direction.
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 2, 0}));
}

TEST_F(FrameSequenceTest, PingPongDoesNotRepeatTheEnds) {
    table(4, 1);
    caller.call(object_steps_start_ping_pong, kObj);
    EXPECT_EQ(get(steps(kObj), ObjStepBlock::prev_step), -1);
    // The entry at the start is recorded before any step, so shown is one longer than results:
    // results[i] belongs to the move from shown[i] to shown[i + 1].
    std::vector<int32_t> shown{index()};
    std::vector<uint32_t> results;
    for (int i = 0; i < 8; i++) {
        results.push_back(step());
        shown.push_back(index());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3, 2, 1, 0, 1, 2}));
    // The turn is reported on the step that leaves an end, not on the one that reaches it: 2 for
    // the move from 3 to 2, and 1 for the move from 0 to 1. The very first move away from 0 gives
    // 0, because no turn came before it.
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 2, 0, 0, 1, 0}));
    // Two ticks per entry hold each entry twice.
    table(3, 2);
    caller.call(object_steps_start_ping_pong, kObj);
    shown = {index()};
    for (int i = 0; i < 8; i++) {
        step();
        shown.push_back(index());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 0, 1, 1, 2, 2, 1, 1, 0}));
    // An unknown direction stands still.
    put(steps(kObj), ObjStepBlock::counter, 0);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(index(), 0);
}

// Clock-driven objects take their entry from the global frame counter, not from a count of their
// own: counter / ticks, modulo the number of entries. Objects sharing a table thus agree even when
// started at different times, here at 5 and at 11, where 11 / 2 = 5 and 5 mod 3 = 2.
TEST_F(FrameSequenceTest, ClockLockedObjectsShowTheSameFrame) {
    table(3, 2);
    constexpr uint32_t kOther = 0x80390000;
    put(steps(kOther), ObjStepBlock::chain, get(steps(kObj), ObjStepBlock::chain));
    put(GameGlobals::kAddress, GameGlobals::frame_counter, 5);
    caller.call(object_steps_start_clock, kObj);
    EXPECT_EQ(index(), 2);  // (5 / 2) mod 3
    put(GameGlobals::kAddress, GameGlobals::frame_counter, 11);
    caller.call(object_steps_start_clock, kOther);
    EXPECT_EQ(get(steps(kOther), ObjStepBlock::step), 2);
    struct Case {
        uint32_t clock;
        uint32_t result;
        int32_t index;
    };
    // A lap lasts 6 counts, and the result is 1 just on its first count, at 6 and 12. Count 7
    // still shows entry 0 but gives 0. The jump from 8 to 10 does no harm, since nothing is
    // accumulated between calls.
    for (Case c : {Case{6, 1, 0}, Case{7, 0, 0}, Case{8, 0, 1}, Case{10, 0, 2}, Case{12, 1, 0}}) {
        put(GameGlobals::kAddress, GameGlobals::frame_counter, c.clock);
        EXPECT_EQ(step(), c.result) << c.clock;
        EXPECT_EQ(index(), c.index);
        caller.call(object_steps_clock, kOther);
        EXPECT_EQ(get(steps(kOther), ObjStepBlock::step), c.index);
    }
}

}  // namespace
}  // namespace object_utilities_test

namespace object_utilities_test {
namespace {

// A table with no ticks is not allowed; the console code ends in its
// division break, not in a host arithmetic trap.
using FrameSequenceDeathTest = FrameSequenceTest;

TEST_F(FrameSequenceDeathTest, ClockLockedTableWithoutTicksBreaks) {
    table(3, 0);
    // The break ends the process, so it runs in a child process. EXPECT_EXIT matches its pattern
    // against standard error, and dup2 sends standard output there so that the message is found
    // whichever stream carries it.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            caller.call(object_steps_clock, kObj);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x80048874");
    // Now the ticks are valid and the table is empty, so the first division succeeds and taking
    // the remainder by 0 entries breaks instead, in the start routine this time.
    table(0, 2);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            caller.call(object_steps_start_clock, kObj);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x800488F8");
}

}  // namespace
}  // namespace object_utilities_test
