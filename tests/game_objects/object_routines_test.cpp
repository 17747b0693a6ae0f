#include <unistd.h>

#include "projection_fixture.h"

namespace objutil_test {
namespace {

constexpr uint32_t kParentObj = 0x80301000;
constexpr uint32_t kStateFn = 0x80400000;
constexpr uint32_t kOverrideFn = 0x80400010;
constexpr uint32_t kMotionFn = 0x80400020;
constexpr uint32_t kRemovalFn = 0x80400030;
constexpr uint32_t kParentOverrideFn = 0x80400040;

class RoutineTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        probe = &replace(0x8004A028, "probe handler");
        state = &fake(kStateFn, "state").does([this](uint8_t*, zadove_context*) { order.push_back("state"); });
        override_fn = &fake(kOverrideFn, "override");
        motion = &fake(kMotionFn, "motion");
        removal = &fake(kRemovalFn, "removal").returns(77);
        probe->does([this](uint8_t*, zadove_context*) { order.push_back("probe"); });
        mem().write<uint32_t>(kObj + o::kState, kStateFn);
        mem().write<uint32_t>(kObj + o::kOverride, kOverrideFn);
        mem().write<uint32_t>(kObj + o::kMotion, kMotionFn);
        mem().write<uint32_t>(kObj + o::kRemoval, kRemovalFn);
        file_name(0x800B0830, "objUpdate.c");
        file_name(0x800B0840, "objUpdate2.c");
        file_name(0x800B0850, "objRemove.c");
    }
    void freeze(bool on) {
        mem().write<uint8_t>(kObj + o::kRunLevel, 2);
        mem().write<uint8_t>(game::objutil::kFreezeLevel, on ? 3 : 2);
    }
    FakeFunction *probe, *state, *override_fn, *motion, *removal;
    std::vector<std::string> order;
};

TEST_F(RoutineTest, FrozenObjectsKeepTheirStateRoutineButNotTheirMotion) {
    freeze(true);
    EXPECT_EQ(caller.call_addr(0x800489BC, kObj), 1u);
    caller.call_addr(0x80048A84, kObj);
    caller.call_addr(0x80048B24, kObj);
    EXPECT_EQ(state->call_count(), 1u);
    EXPECT_EQ(motion->call_count(), 0u);
    EXPECT_EQ(order, (std::vector<std::string>{"probe", "state"}));
    EXPECT_EQ(state->last_call().arg(0), kObj);
    freeze(false);
    EXPECT_EQ(caller.call_addr(0x800489BC, kObj), 0u);
    caller.call_addr(0x80048B24, kObj);
    ASSERT_EQ(motion->call_count(), 1u);
    EXPECT_EQ(motion->last_call().arg(0), kObj);
    // No motion routine: nothing to call.
    mem().write<uint32_t>(kObj + o::kMotion, 0);
    caller.call_addr(0x80048AE0, kObj);
    EXPECT_EQ(motion->call_count(), 1u);
}

TEST_F(RoutineTest, OverrideTakesTheFrame) {
    override_fn->returns(1);
    caller.call_addr(0x80048A84, kObj);
    caller.call_addr(0x80048B24, kObj);
    EXPECT_EQ(state->call_count(), 0u);
    EXPECT_EQ(motion->call_count(), 0u);
    EXPECT_EQ(override_fn->call_count(), 2u);
    EXPECT_EQ(override_fn->last_call().arg(0), kObj);
    override_fn->returns(0);
    caller.call_addr(0x80048A84, kObj);
    EXPECT_EQ(state->call_count(), 1u);
}

TEST_F(RoutineTest, UnsetOverrideLetsTheStepsRun) {
    mem().write<uint32_t>(kObj + o::kOverride, 0);
    caller.call_addr(0x80048A84, kObj);
    caller.call_addr(0x80048B24, kObj);
    EXPECT_EQ(state->call_count(), 1u);
    EXPECT_EQ(motion->call_count(), 1u);
    // A parent without an override does not take the child's frame.
    mem().write<uint32_t>(kObj + o::kParent, kParentObj);
    EXPECT_EQ(caller.call_addr(0x800489D0, kObj), 0u);
}

TEST_F(RoutineTest, ParentOverride) {
    FakeFunction& parent_override = fake(kParentOverrideFn, "parent override").returns(5);
    EXPECT_EQ(caller.call_addr(0x800489D0, kObj), 0u);  // no parent
    mem().write<uint32_t>(kObj + o::kParent, kParentObj);
    mem().write<uint32_t>(kParentObj + o::kOverride, kParentOverrideFn);
    EXPECT_EQ(caller.call_addr(0x800489D0, kObj), 5u);
    EXPECT_EQ(parent_override.last_call().arg(0), kParentObj);
    EXPECT_EQ(parent_override.last_call().arg(1), kObj);
    freeze(true);
    EXPECT_EQ(caller.call_addr(0x800489D0, kObj), 1u);
    EXPECT_EQ(parent_override.call_count(), 1u);
}

TEST_F(RoutineTest, MissingRoutinesStopTheGame) {
    struct Case {
        uint32_t fn;
        uint32_t field;
        const char* file;
        int line;
    };
    for (Case c : {Case{0x80048A30, o::kState, "objUpdate.c", 3066}, Case{0x80048A84, o::kState, "objUpdate2.c", 3096},
                   Case{0x80048B5C, o::kRemoval, "objRemove.c", 3141}}) {
        uint32_t saved = mem().read<uint32_t>(kObj + c.field);
        mem().write<uint32_t>(kObj + c.field, 0);
        zadove::test::Caller stopped;
        stopped.expect_hungup();
        stopped.call_addr(c.fn, kObj);
        ASSERT_NE(stopped.hungup(), nullptr);
        EXPECT_EQ(stopped.hungup()->file, c.file);
        EXPECT_EQ(stopped.hungup()->line, c.line);
        mem().write<uint32_t>(kObj + c.field, saved);
    }
    EXPECT_EQ(state->call_count(), 0u);
    EXPECT_EQ(override_fn->call_count(), 0u);
    EXPECT_EQ(removal->call_count(), 0u);
}

TEST_F(RoutineTest, RemovalRoutinesOfASubtreeChildrenFirst) {
    EXPECT_EQ(caller.call_addr(0x80048B5C, kObj), 77u);
    FakeFunction& walk = replace(0x80043E88, "post-order walk");
    caller.call_addr(0x80048BA0, kObj);
    ASSERT_EQ(walk.call_count(), 1u);
    EXPECT_EQ(walk.last_call().arg(0), kObj);
    EXPECT_EQ(walk.last_call().arg(1), 0x80048B5Cu);
    EXPECT_EQ(caller.call_addr(0x80065284, kObj), 0u);
}

TEST_F(RoutineTest, SubtreeRemovalRunsChildrenBeforeParents) {
    small_tree();
    std::vector<uint32_t> removed;
    removal->does([&](uint8_t*, zadove_context* ctx) { removed.push_back(static_cast<uint32_t>(ctx->r4)); });
    for (uint32_t c : {kChildA, kChildB, kGrandChild}) mem().write<uint32_t>(c + o::kRemoval, kRemovalFn);
    caller.call_addr(0x80048BA0, kObj);
    EXPECT_EQ(removed, (std::vector<uint32_t>{kGrandChild, kChildA, kChildB, kObj}));
    // A child without a removal routine stops the game.
    file_name(0x800B0850, "objRemove.c");
    mem().write<uint32_t>(kChildB + o::kRemoval, 0);
    caller.expect_hungup();
    caller.call_addr(0x80048BA0, kObj);
    expect_stop("objRemove.c", 3141);
}

class MotionTest : public ObjectTest {
protected:
    void velocity(float x, float y, float z) {
        setf(kObj + o::kVelocity, x);
        setf(kObj + o::kVelocity + 4, y);
        setf(kObj + o::kVelocity + 8, z);
    }
};

TEST_F(MotionTest, DefaultStepAppliesMultipliersAndBlocking) {
    constexpr uint32_t kProbe = 0x80340000;
    struct Case {
        float vx;
        uint32_t flags;
        bool blocked;
    };
    for (Case c : {Case{-2, 0x10, true}, Case{-2, 0x0F, false}, Case{2, 0x08, true}, Case{2, 0xF0, false},
                   Case{0, 0xFF, true}, Case{-0.5f, 0xFF, false}}) {  // the step includes the extra 1
        mem().write<uint32_t>(kObj + o::kProbeSet, kProbe);
        mem().write<uint32_t>(kProbe + 8, c.flags);
        setf(kObj + o::kLocalX, 10.0f);
        setf(kObj + o::kLocalY, 20.0f);
        setf(kObj + o::kLocalZ, 30.0f);
        velocity(c.vx, 3.0f, 4.0f);
        setf(kObj + o::kMultX, 2.0f);
        setf(kObj + o::kMultY, 0.5f);
        setf(kObj + o::kMultZ, 9.0f);
        setf(kObj + o::kExtraX, 1.0f);
        setf(kObj + o::kExtraY, -1.0f);
        caller.call_addr(0x800483B8, kObj);
        float step = c.blocked ? 0.0f : c.vx * 2.0f + 1.0f;
        EXPECT_EQ(f(kObj + o::kLocalX), 10.0f + step) << c.vx << " " << c.flags;
        EXPECT_EQ(f(kObj + o::kLastStepX), step);
        EXPECT_EQ(f(kObj + o::kLocalY), 20.0f + 1.5f - 1.0f);
        EXPECT_EQ(f(kObj + o::kLocalZ), 34.0f);  // z ignores its multiplier
        EXPECT_EQ(f(kObj + o::kMultX), 1.0f);
        EXPECT_EQ(f(kObj + o::kMultY), 1.0f);
        EXPECT_EQ(f(kObj + o::kMultZ), 1.0f);
        EXPECT_EQ(f(kObj + o::kExtraX), 0.0f);
        EXPECT_EQ(f(kObj + o::kExtraY), 0.0f);
    }
    // Without a probe set nothing blocks.
    mem().write<uint32_t>(kObj + o::kProbeSet, 0);
    setf(kObj + o::kLocalX, 0.0f);
    velocity(-1.0f, 0, 0);
    caller.call_addr(0x800483B8, kObj);
    EXPECT_EQ(f(kObj + o::kLocalX), -1.0f);
}

TEST_F(MotionTest, ComponentTowardTarget) {
    uint32_t base = kObj + o::kVelocity;
    setf(base + 4, 1.0f);
    setf(base + 0x18 + 4, 2.0f);
    setf(base + 0x24 + 4, 0.75f);
    std::vector<uint32_t> results;
    std::vector<float> values;
    for (int i = 0; i < 3; i++) {
        results.push_back(static_cast<uint32_t>(caller.call_addr(0x80048F84, base, 1)));
        values.push_back(f(base + 4));
    }
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(values, (std::vector<float>{1.75f, 2.0f, 2.0f}));
    // Downward, overshooting lands on the target.
    setf(base + 4, 3.0f);
    setf(base + 0x18 + 4, 1.0f);
    setf(base + 0x24 + 4, 5.0f);
    EXPECT_EQ(caller.call_addr(0x80048F84, base, 1), 1u);
    EXPECT_EQ(f(base + 4), 1.0f);
}

TEST_F(MotionTest, VelocityHelpers) {
    velocity(0, -0.0f, 0);
    EXPECT_EQ(caller.call_addr(0x80048548, kObj), 0u);
    caller.call_addr(0x80048378, kObj + o::kVelocity);
    EXPECT_EQ(mem().read<uint32_t>(kObj + o::kVelocity + 4), 0u);  // +0.0
    velocity(1, 2, 3);
    EXPECT_EQ(caller.call_addr(0x80048548, kObj), 1u);
    caller.call_addr(0x80048EDC, kObj);
    EXPECT_EQ(f(kObj + o::kSavedVelocity + 8), 3.0f);
    MemoryWatch watch;
    caller.call_addr(0x80048320, 0u);  // null: nothing
    EXPECT_TRUE(watch.allow(0x807F0000, 0xFFF0).unchanged_outside_allowed());
}

TEST_F(MotionTest, DescriptorAndRecordCopies) {
    uint32_t desc = 0x80350000;
    for (uint32_t i = 0; i < 11; i++) mem().write<uint32_t>(desc + 4 * i, 100 + i);
    caller.call_addr(0x80048490, kObj, desc);
    EXPECT_EQ(mem().read<uint32_t>(kObj + 0x134), 100u);
    EXPECT_EQ(mem().read<uint32_t>(kObj + 0x138), 101u);
    EXPECT_EQ(mem().read<uint32_t>(kObj + 0xDC), 102u);
    EXPECT_EQ(mem().read<uint32_t>(kObj + 0xE8), 105u);
    EXPECT_EQ(mem().read<uint32_t>(kObj + 0xEC), 106u);
    EXPECT_EQ(mem().read<uint32_t>(kObj + 0xFC), 110u);

    uint32_t src = 0x80351000, dst = 0x80352000;
    for (uint32_t i = 0; i < 28; i++) mem().write<uint32_t>(src + 4 * i, 0xA0000000u + i);
    mem().write<uint32_t>(dst + 112, 0x5A5A5A5A);
    caller.call_addr(0x800484EC, dst, src);
    EXPECT_EQ(mem().read_bytes(dst, 112), mem().read_bytes(src, 112));
    EXPECT_EQ(mem().read<uint32_t>(dst + 112), 0x5A5A5A5Au);
    caller.call_addr(0x80048348, dst);
    EXPECT_EQ(mem().read_bytes(dst, 112), std::vector<uint8_t>(112, 0));
    EXPECT_EQ(mem().read<uint32_t>(dst + 112), 0x5A5A5A5Au);

    file_name(0x800B0800, "motion.c");
    file_name(0x800B0810, "motion.c");
    for (auto [d, s, line] : {std::tuple{0u, src, 2761}, std::tuple{dst, 0u, 2768}}) {
        zadove::test::Caller stopped;
        stopped.expect_hungup();
        stopped.call_addr(0x800484EC, d, s);
        ASSERT_NE(stopped.hungup(), nullptr);
        EXPECT_EQ(stopped.hungup()->line, line);
    }
}

TEST_F(MotionTest, ScaledEdges) {
    uint32_t size = 0x80350000, scale = 0x80350010, pos = 0x80350020;
    mem().write<int16_t>(size, 7);
    mem().write<int16_t>(size + 2, -5);
    setf(scale, 2.0f);
    setf(scale + 4, 3.0f);
    EXPECT_EQ(caller.call_f(get_function(0x800490A8), size, scale), 3.0f);  // half 3: 6 - 3
    setf(pos, 10.0f);
    setf(pos + 4, 10.0f);
    caller.call_addr(0x800490D8, pos, size, scale);
    EXPECT_EQ(f(pos), 13.0f);
    caller.call_addr(0x80049110, pos, size, scale);
    EXPECT_EQ(f(pos), 10.0f);
    caller.call_addr(0x80049148, pos, size, scale);  // half -2: -6 + 2 = -4
    EXPECT_EQ(f(pos + 4), 6.0f);
    caller.call_addr(0x80049180, pos, size, scale);
    EXPECT_EQ(f(pos + 4), 10.0f);
}

TEST_F(MotionTest, KindValuesSizeAndDrawRecordWords) {
    constexpr uint32_t kKind = 0x80360000;
    mem().write<uint32_t>(kObj + o::kKindProfile, kKind);
    mem().write<uint8_t>(kObj + o::kDrawType, 3);
    FakeFunction& lookup = fake(0x8005B238, "kind value").does([](uint8_t*, zadove_context* ctx) {
        ctx->r2 = ctx->r6 == 0 ? 0xFFFF0040u : 24;  // key 0 is taken as s16
    });
    setf(kObj + o::kScaleX, 0.5f);
    setf(kObj + o::kScaleY, 1.5f);
    caller.call_addr(0x8004924C, kObj);
    EXPECT_EQ(mem().read<int16_t>(kObj + o::kWidth), 32);
    EXPECT_EQ(mem().read<int16_t>(kObj + o::kHeight), 36);
    ASSERT_EQ(lookup.call_count(), 2u);
    EXPECT_EQ(lookup.calls()[0].arg(0), kKind + 0x48);
    EXPECT_EQ(lookup.calls()[0].arg(1), 3u);
    EXPECT_EQ(lookup.calls()[1].arg(2), 1u);
    EXPECT_EQ(lookup.calls()[1].arg(3), kObj);

    mem().write<uint32_t>(kObj + o::kDrawRecord, kDraw);
    caller.call_addr(0x800491B8, kObj, 0xA, 0xB, 0xC);
    EXPECT_EQ(mem().read<uint32_t>(kDraw + 0x18), 0xBu);
    EXPECT_EQ(mem().read<uint32_t>(kDraw + 0x1C), 0xCu);
    EXPECT_EQ(mem().read<uint32_t>(kDraw + 0x20), 0xAu);
    file_name(0x800B0870, "objDraw.c");
    mem().write<uint8_t>(kObj + o::kDrawType, 2);
    caller.expect_hungup();
    caller.call_addr(0x800491B8, kObj, 1, 2, 3);
    expect_stop("objDraw.c", 3630);
}

TEST_F(MotionTest, MirrorByte) {
    uint32_t poses = 0x80370000;
    mem().write<uint32_t>(kObj + o::kDrawRecord, kDraw);
    mem().write<uint32_t>(kDraw, poses);
    mem().write_words(poses, {0, 3, 2});
    mem().write_bytes(0x800A05C0, {0x11, 0x22});
    for (auto [pose, byte] : {std::pair{0u, 0x11u}, std::pair{1u, 0x22u}, std::pair{2u, 0x11u}}) {
        mem().write<uint32_t>(kObj + o::kPose, pose);
        EXPECT_EQ(caller.call_addr(0x80049830, kObj), byte);
    }
}

class FrameSequenceTest : public ObjectTest {
protected:
    void table(uint32_t count, uint32_t ticks) {
        constexpr uint32_t kTable = 0x80380000, kValues = 0x80380100;
        mem().write<uint32_t>(kTable, count);
        mem().write<uint32_t>(kTable + 4, ticks);
        mem().write<uint32_t>(kTable + 0xC, kValues);
        for (uint32_t i = 0; i < count; i++) mem().write<int16_t>(kValues + 2 * i, static_cast<int16_t>(-10 * i - 1));
        mem().write<uint32_t>(kObj + o::kSeqTable, kTable);
    }
    // Runs the step routine the object has selected, as its owner would.
    uint32_t step() { return static_cast<uint32_t>(caller.call_addr(mem().read<uint32_t>(kObj + o::kSeqStep), kObj)); }
    int32_t index() { return mem().read<int32_t>(kObj + o::kSeqIndex); }
};

TEST_F(FrameSequenceTest, ForwardLapsEverySixStepsOnThreeEntriesOfTwoTicks) {
    table(3, 2);
    EXPECT_EQ(caller.call_addr(0x800486F4, kObj), 1u);
    std::vector<int32_t> shown;
    std::vector<uint32_t> results;
    for (int i = 0; i < 12; i++) {
        results.push_back(step());
        shown.push_back(index());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(static_cast<int16_t>(caller.call_addr(0x8004894C, kObj)), -1);
    // Stop, and continue from where it stood.
    mem().write<int32_t>(kObj + o::kSeqIndex, 2);
    caller.call_addr(0x8004870C, kObj);
    EXPECT_EQ(index(), 2);
    EXPECT_EQ(mem().read<uint32_t>(kObj + o::kSeqStep), 0x80048690u);
    EXPECT_EQ(static_cast<int16_t>(caller.call_addr(0x8004894C, kObj)), -21);
    EXPECT_EQ(caller.call_addr(0x80048680, kObj), 1u);
    EXPECT_EQ(index(), 0);
    EXPECT_EQ(mem().read<uint32_t>(kObj + o::kSeqStep), 0u);
}

TEST_F(FrameSequenceTest, BackwardWrapsToTheEnd) {
    table(3, 1);
    caller.call_addr(0x80048780, kObj);
    EXPECT_EQ(index(), 2);
    std::vector<int32_t> shown;
    std::vector<uint32_t> results;
    for (int i = 0; i < 4; i++) {
        results.push_back(step());
        shown.push_back(index());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{1, 0, 2, 1}));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 2, 0}));
}

TEST_F(FrameSequenceTest, PingPongDoesNotRepeatTheEnds) {
    table(4, 1);
    caller.call_addr(0x8004884C, kObj);
    EXPECT_EQ(mem().read<int32_t>(kObj + o::kSeqPrevIndex), -1);
    std::vector<int32_t> shown{index()};
    std::vector<uint32_t> results;
    for (int i = 0; i < 8; i++) {
        results.push_back(step());
        shown.push_back(index());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3, 2, 1, 0, 1, 2}));
    EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, 0, 2, 0, 0, 1, 0}));
    // Two ticks per entry hold each entry twice.
    table(3, 2);
    caller.call_addr(0x8004884C, kObj);
    shown = {index()};
    for (int i = 0; i < 8; i++) {
        step();
        shown.push_back(index());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 0, 1, 1, 2, 2, 1, 1, 0}));
    // An unknown direction stands still.
    mem().write<uint8_t>(kObj + o::kSeqDirection, 0);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(index(), 0);
}

TEST_F(FrameSequenceTest, ClockLockedObjectsShowTheSameFrame) {
    table(3, 2);
    constexpr uint32_t kOther = 0x80390000;
    mem().write<uint32_t>(kOther + o::kSeqTable, mem().read<uint32_t>(kObj + o::kSeqTable));
    mem().write<uint32_t>(game::objutil::kFrameClock, 5);
    caller.call_addr(0x800488F8, kObj);
    EXPECT_EQ(index(), 2);  // (5 / 2) mod 3
    mem().write<uint32_t>(game::objutil::kFrameClock, 11);
    caller.call_addr(0x800488F8, kOther);
    EXPECT_EQ(mem().read<int32_t>(kOther + o::kSeqIndex), 2);
    struct Case {
        uint32_t clock;
        uint32_t result;
        int32_t index;
    };
    for (Case c : {Case{6, 1, 0}, Case{7, 0, 0}, Case{8, 0, 1}, Case{10, 0, 2}, Case{12, 1, 0}}) {
        mem().write<uint32_t>(game::objutil::kFrameClock, c.clock);
        EXPECT_EQ(step(), c.result) << c.clock;
        EXPECT_EQ(index(), c.index);
        caller.call_addr(0x80048874, kOther);
        EXPECT_EQ(mem().read<int32_t>(kOther + o::kSeqIndex), c.index);
    }
}

}  // namespace
}  // namespace objutil_test

namespace objutil_test {
namespace {

// A table with no ticks is not allowed; the console code ends in its
// division break, not in a host arithmetic trap.
using FrameSequenceDeathTest = FrameSequenceTest;

TEST_F(FrameSequenceDeathTest, ClockLockedTableWithoutTicksBreaks) {
    table(3, 0);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            caller.call_addr(0x80048874, kObj);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x80048874");
    table(0, 2);
    EXPECT_EXIT(
        {
            dup2(2, 1);
            caller.call_addr(0x800488F8, kObj);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x800488F8");
}

}  // namespace
}  // namespace objutil_test
