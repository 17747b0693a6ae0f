// State tables and the step helpers of the table-driven kinds.
#include "kinds_fixture.h"

namespace g4_test {
namespace {

class StatesTest : public KindsTest {
protected:
    static constexpr uint32_t kMotions = 0x80140000, kEntries = 0x80141000, kFrames = 0x80142000;
    static constexpr uint32_t kStartFake = 0x80402000, kStepFake = 0x80402100;

    void SetUp() override {
        KindsTest::SetUp();
        start.emplace(kStartFake, "entry start");
        step_fn.emplace(kStepFake, "entry step");
        o = object(0, 0x40700000);
    }
    // Entry e of sub-state s of a table: start routine and frame array.
    void entry(uint32_t table, uint32_t sub, uint32_t base, uint32_t e, uint32_t start_routine) {
        mem().write<uint32_t>(table + 4 * sub, base);
        mem().write<uint32_t>(base + 20 * e + K::state::kStart, start_routine);
        mem().write<uint32_t>(base + 20 * e + K::state::kFrames, kFrames);
    }
    std::optional<FakeFunction> start, step_fn;
    uint32_t o = 0;
};

TEST_F(StatesTest, SetStateReadsEachTableAtItsRowWidth) {
    for (uint16_t i = 0; i < 8; i++) mem().write<uint16_t>(kFrames + 2 * i, 0x100 + i);
    // Set A, state (1, 6), motion 0 whose word 0 selects entry 1.
    mem().write<uint32_t>(K::kRoutineTableA + 28 + 24, 0x80403000);
    mem().write<uint32_t>(K::kMotionTableA + 4 * 6, kMotions);
    mem().write<uint32_t>(kMotions, 1);
    entry(K::kEntryTableA, 6, kEntries, 1, kStartFake);
    start->does([](uint8_t* rdram, zadove_context* ctx) { wr<uint32_t>(rdram, U32(ctx->r4) + KO::kStepIndex, 3); });
    caller.call(func_8006F070, o, 0x101, 0x206, 0);
    EXPECT_EQ(mem().read<uint8_t>(o + KO::kMode), 1u);
    EXPECT_EQ(mem().read<uint8_t>(o + KO::kSubState), 6u);
    EXPECT_EQ(routine(o), 0x80403000u);
    EXPECT_EQ(mem().read<uint32_t>(o + KO::kStateEntry), kEntries + 20);
    EXPECT_EQ(start->last_call().arg(0), o);
    EXPECT_EQ(mem().read<uint16_t>(o + KO::kFrameId), 0x103u);  // read after the start routine

    // Set B, state (1, 3), motion 1: an entry without start routine leaves the frame id.
    mem().write<uint32_t>(K::kRoutineTableB + 16 + 12, 0x80403100);
    mem().write<uint32_t>(K::kMotionTableB + 4 * 3, kMotions + 0x100);
    mem().write<uint32_t>(kMotions + 0x100 + 44, 2);
    entry(K::kEntryTableB, 3, kEntries + 0x200, 2, 0);
    caller.call(func_8006F49C, o, 1, 3, 1);
    EXPECT_EQ(routine(o), 0x80403100u);
    EXPECT_EQ(mem().read<uint32_t>(o + KO::kMotionIndex), 1u);
    EXPECT_EQ(mem().read<uint32_t>(o + KO::kStateEntry), kEntries + 0x200 + 40);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(mem().read<uint16_t>(o + KO::kFrameId), 0x103u);
}

TEST_F(StatesTest, MotionDescriptorComesFromTheSubStatesArray) {
    // Set A, sub-state 3, index 2: 88 bytes after the word at 0x800A7F78.
    mem().write<uint32_t>(K::kMotionTableA + 12, kMotions);
    EXPECT_EQ(K::kMotionTableA + 12, 0x800A7F78u);
    std::vector<uint32_t> words(11);
    for (uint32_t i = 0; i < 11; i++) words[i] = 0x1000 + i;
    words[2] = 0x80000000;  // -0.0 in the speed target stays as given
    mem().write_words(kMotions + 88, words);
    mem().write<uint8_t>(o + KO::kSubState, 3);
    mem().write<uint32_t>(o + KO::kSpeedY, 0x80000000);  // -0.0 becomes +0.0
    caller.call(func_8006EABC, o, 2);
    EXPECT_EQ(mem().read<uint32_t>(o + KO::kMotionIndex), 2u);
    EXPECT_EQ(mem().read<uint32_t>(o + 0x134), 0x1000u);
    EXPECT_EQ(mem().read<uint32_t>(o + 0x138), 0x1001u);
    EXPECT_EQ(mem().read<uint32_t>(o + 0xDC), 0x80000000u);
    EXPECT_EQ(mem().read<uint32_t>(o + 0xFC), 0x100Au);
    EXPECT_EQ(mem().read<uint32_t>(o + KO::kSpeedY), 0u);
}

TEST_F(StatesTest, StateStepRunsTheStepRoutineThenShowsItsFrame) {
    MemoryWatch watch;
    caller.call(func_8006E7F0, o);
    EXPECT_TRUE(watch.unchanged_outside_allowed());

    mem().write<uint16_t>(kFrames + 2 * 5, 0x77);
    mem().write<uint32_t>(kEntries + K::state::kFrames, kFrames);
    mem().write<uint32_t>(o + KO::kStateEntry, kEntries);
    mem().write<uint32_t>(o + KO::kStepRoutine, kStepFake);
    step_fn->does([](uint8_t* rdram, zadove_context* ctx) { wr<uint32_t>(rdram, U32(ctx->r4) + KO::kStepIndex, 5); });
    caller.call(func_8006E7F0, o);
    EXPECT_EQ(step_fn->call_count(), 1u);
    EXPECT_EQ(mem().read<uint16_t>(o + KO::kFrameId), 0x77u);
}

class ProbeCheckTest : public StatesTest {
protected:
    void SetUp() override {
        StatesTest::SetUp();
        probe_step.emplace(K::neighbour::kProbeStep, "probe step", zadove::test::ReplacesTranslation);
        probe_test.emplace(K::neighbour::kProbeTest, "probe test", zadove::test::ReplacesTranslation);
        probe_push.emplace(K::neighbour::kProbePush, "probe push", zadove::test::ReplacesTranslation);
        mem().write<float>(K::kLandingSpeed, 1.0f);
    }
    std::optional<FakeFunction> probe_step, probe_test, probe_push;
};

TEST_F(ProbeCheckTest, LandsOnlyWhenFallingFasterThanTheLandingSpeed) {
    const uint32_t set = mem().read<uint32_t>(o + KO::kProbeSet);
    const uint32_t entry0 = set + 0x100;
    const struct {
        float speed_y;
        uint8_t push_valid;
        uint32_t carrier;
        uint32_t landed;
        bool floor_push;
    } cases[] = {{1.0f, 1, 1, 0, false}, {0.5f, 1, 0, 0, false}, {1.5f, 1, 0, 1, true},
                 {1.5f, 0, 0x80150000, 1, false}, {1.5f, 0, 0, 0, false}};
    for (const auto& c : cases) {
        mem().write<float>(o + KO::kSpeedY, c.speed_y);
        mem().write<uint8_t>(entry0 + K::probe::kPushOutValid, c.push_valid);
        mem().write<uint32_t>(set + K::probe::kCarrier, c.carrier);
        const size_t pushes = probe_push->call_count();
        EXPECT_EQ(run(func_8006E84C, o), c.landed) << c.speed_y << " " << int(c.push_valid);
        EXPECT_EQ(probe_push->call_count() - pushes, c.floor_push ? 2u : 1u);
        if (c.floor_push) {
            EXPECT_EQ(probe_push->last_call().arg(1), 0u);
            EXPECT_EQ(probe_push->last_call().arg(2), K::neighbour::kIdle);
        }
    }
    EXPECT_EQ(probe_step->last_call().arg(0), o);
    EXPECT_EQ(probe_step->last_call().arg(1), set);
    EXPECT_EQ(probe_test->last_call().arg(1), 0u);
    EXPECT_EQ(probe_test->last_call().arg(2), K::neighbour::kFloorCallback);
    EXPECT_EQ(probe_test->last_call().arg(3), fbits(1.0f));
}

TEST_F(ProbeCheckTest, SideProbeFollowsTheDirectionOfTravel) {
    const struct {
        float x, ref;
        uint32_t probe, test_cb, push_cb;
    } cases[] = {{5.0f, 4.0f, 3, K::neighbour::kSideCallbackRight, K::neighbour::kSidePushRight},
                 {4.0f, 4.0f, 2, K::neighbour::kSideCallbackLeft, K::neighbour::kSidePushLeft},
                 {-1.0f, 4.0f, 2, K::neighbour::kSideCallbackLeft, K::neighbour::kSidePushLeft}};
    for (const auto& c : cases) {
        mem().write<float>(o + KO::kWorldPos, c.x);
        mem().write<float>(o + KO::kSideRef, c.ref);
        const size_t tests = probe_test->call_count(), pushes = probe_push->call_count();
        caller.call(func_8006E84C, o);
        const auto& t = probe_test->calls()[tests];
        const auto& p = probe_push->calls()[pushes];
        EXPECT_EQ(t.arg(1), c.probe);
        EXPECT_EQ(t.arg(2), c.test_cb);
        EXPECT_EQ(t.arg(3), 0u);
        EXPECT_EQ(p.arg(1), c.probe);
        EXPECT_EQ(p.arg(2), c.push_cb);
    }
}

TEST_F(StatesTest, EffectRequestHandsTheStageItsBlock) {
    constexpr uint32_t kRegistry = 0x80150000, kSlots = 0x80150100, kService = 0x80404000;
    mem().write<uint32_t>(K::kServiceRegistryPtr, kRegistry);
    mem().write<uint32_t>(kRegistry + K::kListSlots, kSlots);
    mem().write<uint32_t>(kSlots + 16, kService);
    mem().write<float>(K::kEffectDepth, 0.5f);
    mem().write<float>(o + KO::kLocalPos, 1.0f);
    mem().write<float>(o + KO::kLocalPos + 4, 2.0f);
    mem().write<float>(o + KO::kLocalZ, 3.0f);
    std::vector<float> block;
    FakeFunction service(kService, "effect service");
    service.does([&](uint8_t* rdram, zadove_context* ctx) {
        for (uint32_t i = 0; i < 10; i++) block.push_back(rd<float>(rdram, U32(ctx->r4) + 4 * i));
    });
    caller.call(func_8006EB90, o);
    EXPECT_EQ(block, (std::vector<float>{0.0f, 1.0f, 2.0f, 2.5f, 3.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(StatesTest, DropLeavesOnlyACarrierOfKind4040) {
    int n = 1;
    for (uint32_t parent_kind : {0x4040u, 0x4041u}) {
        const uint32_t p = object(n, parent_kind << 16), child = object(n + 1, 0x40700001);
        n += 2;
        constexpr uint32_t kWork = 0x80160000;
        mem().write<uint32_t>(p + KO::kWork, kWork);
        mem().write<uint32_t>(kWork + K::kCarrierWorkSlot, child);
        caller.call(func_800440E4, p);
        caller.call(func_800440E4, child);
        caller.call(func_80048114, p, child);
        ASSERT_EQ(mem().read<uint32_t>(child + KO::kParent), p);
        mem().write<float>(p + KO::kWorldPos, 10.0f);
        mem().write<float>(child + KO::kLocalPos, 2.0f);
        mem().write<float>(child + KO::kWorldPos, 12.0f);
        const bool carrier = parent_kind == 0x4040;
        caller.call(func_8006E970, child);
        EXPECT_EQ(mem().read<uint32_t>(child + KO::kParent), carrier ? 0u : p);
        EXPECT_EQ(mem().read<uint32_t>(kWork + K::kCarrierWorkSlot), carrier ? 0u : child);
        EXPECT_EQ(mem().read<float>(child + KO::kLocalPos), carrier ? 12.0f : 2.0f);
        if (!carrier) continue;
        caller.call(func_8006E9D4, child);
        EXPECT_EQ(mem().read<uint32_t>(header_of(child) + K::probe::kContact), K::kContactRoutine);
    }
}

}  // namespace
}  // namespace g4_test
