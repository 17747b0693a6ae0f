// State tables and the step helpers of the table-driven kinds.
#include "kinds_fixture.h"

namespace kinds_test {
namespace {

// Exercises the kinds whose behaviour comes from tables. Setting a state picks a routine by state
// and sub-state, then a motion descriptor, whose first word picks an entry holding a start routine
// and an array of frame ids. The step block on the object carries the chosen entry and the current
// step number from there into later state steps, which look up the frame to show. Further tests
// cover landing and side probes, the effect request sent through the service registry, and
// dropping from a carrier.
class StatesTest : public KindsTest {
protected:
    static constexpr uint32_t kMotions = 0x80140000, kEntries = 0x80141000, kFrames = 0x80142000;
    static constexpr uint32_t kStartFake = 0x80402000, kStepFake = 0x80402100;

    void SetUp() override {
        start = &fake(kStartFake, "entry start");
        step_fn = &fake(kStepFake, "entry step");
        o = object(0, 0x40700000);
    }
    // Entry e of sub-state s of a table: start routine and frame array.
    void entry(uint32_t table, uint32_t sub, uint32_t base, uint32_t e, uint32_t start_routine) {
        // The table holds one pointer per sub-state, each to an array of fixed-size entries, so
        // the slot and the entry are addressed separately.
        mem().write<uint32_t>(table + 4 * sub, base);
        put(base + ObjStateEntry::kSize * e, ObjStateEntry::start_routine, start_routine);
        put(base + ObjStateEntry::kSize * e, ObjStateEntry::frame_ids, kFrames);
    }
    FakeFunction *start = nullptr, *step_fn = nullptr;
    uint32_t o = 0;
};

TEST_F(StatesTest, SetStateReadsEachTableAtItsRowWidth) {
    // Frame i has id 0x100 + i, so a stored id reveals which step number was used to read it.
    for (uint16_t i = 0; i < 8; i++) mem().write<uint16_t>(kFrames + 2 * i, 0x100 + i);
    // Set A, state (1, 6), motion 0 whose word 0 selects entry 1.
    mem().write<uint32_t>(StateTables::kRoutinesA + StateTables::kRoutineRowA + 24, 0x80403000);
    put(StateTables::motions_a[6], kMotions);
    mem().write<uint32_t>(kMotions, 1);
    entry(StateTables::entries_a.addr, 6, kEntries, 1, kStartFake);
    start->does([](uint8_t* rdram, zadove_context* ctx) {
        // Changes the step number while the state is being set, which makes the order of the start
        // routine and the frame lookup visible.
        wr<uint32_t>(rdram, ObjStepBlock::step.at(steps(U32(ctx->r4))), 3);
    });
    // State and sub-state are cut to their low bytes, so 0x101 and 0x206 act as 1 and 6.
    caller.call(table_kind_state_set_a, o, 0x101, 0x206, 0);
    EXPECT_EQ(get(o, GameObject::mode), 1u);
    EXPECT_EQ(get(o, GameObject::sub_state), 6u);
    EXPECT_EQ(routine(o), 0x80403000u);
    // Entries are 20 bytes long, so entry 1 starts 20 bytes after the base.
    EXPECT_EQ(get(steps(o), ObjStepBlock::chain), kEntries + 20);
    EXPECT_EQ(start->last_call().arg(0), o);
    EXPECT_EQ(get(o, GameObject::frame_id), 0x103u);  // read after the start routine

    // Set B, state (1, 3), motion 1: an entry without start routine leaves the frame id.
    mem().write<uint32_t>(StateTables::kRoutinesB + StateTables::kRoutineRowB + 12, 0x80403100);
    put(StateTables::motions_b[3], kMotions + 0x100);
    // Motion 1 lies 44 bytes into the array, the size of one descriptor. Its word 2 selects the
    // entry at 2 * 20 = 40 bytes.
    mem().write<uint32_t>(kMotions + 0x100 + 44, 2);
    entry(StateTables::entries_b.addr, 3, kEntries + 0x200, 2, 0);
    caller.call(table_kind_state_set_b, o, 1, 3, 1);
    EXPECT_EQ(routine(o), 0x80403100u);
    EXPECT_EQ(mem().read<uint32_t>(GameObject::motion_index.at(o)), 1u);
    EXPECT_EQ(get(steps(o), ObjStepBlock::chain), kEntries + 0x200 + 40);
    EXPECT_EQ(start->call_count(), 1u);
    // Still the id from set A: without a start routine no frame is looked up.
    EXPECT_EQ(get(o, GameObject::frame_id), 0x103u);
}

TEST_F(StatesTest, MotionDescriptorComesFromTheSubStatesArray) {
    // Set A, sub-state 3, index 2: 88 bytes after the word at 0x800A7F78.
    put(StateTables::motions_a[3], kMotions);
    EXPECT_EQ(StateTables::motions_a.at(3), 0x800A7F78u);
    std::vector<uint32_t> words(11);
    // Eleven words fill one 44-byte descriptor, and index 2 begins at 2 * 44 = 88. Distinct values
    // show which word lands in which field.
    for (uint32_t i = 0; i < 11; i++) words[i] = 0x1000 + i;
    words[2] = 0x80000000;  // -0.0 in the speed target stays as given
    mem().write_words(kMotions + 88, words);
    put(o, GameObject::sub_state, 3);
    mem().write<uint32_t>(GameObject::velocity[1].at(o), 0x80000000);  // -0.0 becomes +0.0
    caller.call(table_kind_motion_set_a, o, 2);
    EXPECT_EQ(mem().read<uint32_t>(GameObject::motion_index.at(o)), 2u);
    EXPECT_EQ(get(o, GameObject::entry_variant), 0x1000);
    EXPECT_EQ(get(o, GameObject::pose), 0x1001);
    // Compared as raw bits, because a float comparison treats -0.0 and +0.0 as equal and could not
    // tell a copied value from a normalised one.
    EXPECT_EQ(mem().read<uint32_t>(GameObject::target_velocity.at(o)), 0x80000000u);
    // The last of the eleven words, so the whole descriptor is copied.
    EXPECT_EQ(get(o, GameObject::motion_params[2]), 0x100Au);
    EXPECT_EQ(mem().read<uint32_t>(GameObject::velocity[1].at(o)), 0u);
}

TEST_F(StatesTest, StateStepRunsTheStepRoutineThenShowsItsFrame) {
    MemoryWatch watch;
    // Before the step block is given an entry and a routine, the step changes nothing.
    caller.call(table_kind_state_step, o);
    EXPECT_TRUE(watch.unchanged_outside_allowed());

    mem().write<uint16_t>(kFrames + 2 * 5, 0x77);
    put(kEntries, ObjStateEntry::frame_ids, kFrames);
    put(steps(o), ObjStepBlock::chain, kEntries);
    put(steps(o), ObjStepBlock::routine, kStepFake);
    step_fn->does([](uint8_t* rdram, zadove_context* ctx) {
        // The routine moves to step 5 itself. Finding the id 0x77 afterwards shows that the frame
        // is read after the routine has run.
        wr<uint32_t>(rdram, ObjStepBlock::step.at(steps(U32(ctx->r4))), 5);
    });
    caller.call(table_kind_state_step, o);
    EXPECT_EQ(step_fn->call_count(), 1u);
    EXPECT_EQ(get(o, GameObject::frame_id), 0x77u);
}

class ProbeCheckTest : public StatesTest {
protected:
    void SetUp() override {
        // The base set-up creates the object whose probe set these tests use, so it has to run in
        // this override.
        StatesTest::SetUp();
        probe_step = &replace<probe_set_step>("probe step");
        probe_test = &replace<probe_solid_callback>("probe test");
        probe_push = &replace<probe_solid_callback_push>("probe push");
        put(BuiltInKindData::landing_speed, 1.0f);
    }
    FakeFunction *probe_step = nullptr, *probe_test = nullptr, *probe_push = nullptr;
};

TEST_F(ProbeCheckTest, LandsOnlyWhenFallingFasterThanTheLandingSpeed) {
    const uint32_t set = get(o, GameObject::probe_set);
    const uint32_t entry0 = set + 0x100;
    // Landing needs a downward speed above 1, with exactly 1 refused, and also either a valid
    // floor push or a carrier. The first case has both supports and still fails on speed alone;
    // the last is fast enough but has neither.
    const struct {
        float speed_y;
        uint8_t push_valid;
        uint32_t carrier;
        uint32_t landed;
        bool floor_push;
    } cases[] = {{1.0f, 1, 1, 0, false},
                 {0.5f, 1, 0, 0, false},
                 {1.5f, 1, 0, 1, true},
                 {1.5f, 0, 0x80150000, 1, false},
                 {1.5f, 0, 0, 0, false}};
    for (const auto& c : cases) {
        put(o, GameObject::velocity[1], c.speed_y);
        put(entry0, ProbeEntry::valid, c.push_valid);
        put(set, ObjProbeSet::carrier, c.carrier);
        const size_t pushes = probe_push->call_count();
        EXPECT_EQ(run(table_kind_probe_landing, o), c.landed) << c.speed_y << " " << int(c.push_valid);
        // One push belongs to the side probe and happens in each case. The second is the floor
        // push, made only when landing on a valid entry and not when a carrier alone provides the
        // support.
        EXPECT_EQ(probe_push->call_count() - pushes, c.floor_push ? 2u : 1u);
        if (c.floor_push) {
            EXPECT_EQ(probe_push->last_call().arg(1), 0u);
            EXPECT_EQ(probe_push->last_call().arg(2), game::function_address<removal_routine_empty>);
        }
    }
    EXPECT_EQ(probe_step->last_call().arg(0), o);
    EXPECT_EQ(probe_step->last_call().arg(1), set);
    // The last test call is for probe 0, the floor, so the side probe is tested before it.
    EXPECT_EQ(probe_test->last_call().arg(1), 0u);
    EXPECT_EQ(probe_test->last_call().arg(2), game::function_address<probe_entry_push_layered_biased>);
    EXPECT_EQ(probe_test->last_call().arg(3), fbits(1.0f));
}

TEST_F(ProbeCheckTest, SideProbeFollowsTheDirectionOfTravel) {
    // A position greater than the previous one selects probe 3; otherwise probe 2 is used, and
    // standing still at 4 and 4 falls into that second group. The test and push callbacks must
    // change together with the probe.
    const struct {
        float x, ref;
        uint32_t probe, test_cb, push_cb;
    } cases[] = {{5.0f, 4.0f, 3, game::function_address<probe_entry_push_left_biased>,
                  game::function_address<probe_cancel_side_b_valid>},
                 {4.0f, 4.0f, 2, game::function_address<probe_entry_push_right_biased>,
                  game::function_address<probe_cancel_side_a_valid>},
                 {-1.0f, 4.0f, 2, game::function_address<probe_entry_push_right_biased>,
                  game::function_address<probe_cancel_side_a_valid>}};
    for (const auto& c : cases) {
        put(o, GameObject::world_pos[0], c.x);
        put(o, GameObject::prev_world_pos[0], c.ref);
        const size_t tests = probe_test->call_count(), pushes = probe_push->call_count();
        caller.call(table_kind_probe_landing, o);
        // The counts taken before the call index its first new entries, which are the side
        // probe's; the floor probe's calls follow.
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
    put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
    put(kRegistry, ObjList::slots, kSlots);
    // The service is found in two steps, from the registry to its slot array and from there to the
    // routine's address.
    mem().write<uint32_t>(kSlots + 4 * ServiceRegistry::kEffectSlot, kService);
    put(BuiltInKindData::effect_depth, 0.5f);
    put(o, GameObject::local_pos[0], 1.0f);
    put(o, GameObject::local_pos[1], 2.0f);
    put(o, GameObject::local_pos[2], 3.0f);
    std::vector<float> block;
    FakeFunction& service = fake(kService, "effect service");
    service.does([&](uint8_t* rdram, zadove_context* ctx) {
        // Copying inside the fake captures the block as it is during the call, without relying on
        // its contents afterwards.
        for (uint32_t i = 0; i < 10; i++) block.push_back(rd<float>(rdram, U32(ctx->r4) + 4 * i));
    });
    caller.call(table_kind_effect_request, o);
    // The fourth value is the object's depth less the effect depth, 3 - 0.5 = 2.5; x and y are
    // passed unchanged.
    EXPECT_EQ(block, (std::vector<float>{0.0f, 1.0f, 2.0f, 2.5f, 3.0f, 3.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(StatesTest, DropLeavesOnlyACarrierOfKind4040) {
    int n = 1;
    // The kind sits in the upper half of the id. The neighbouring value 0x4041 shows that the
    // match is exact.
    for (uint32_t parent_kind : {0x4040u, 0x4041u}) {
        const uint32_t p = object(n, parent_kind << 16), child = object(n + 1, 0x40700001);
        // Each round uses a fresh pair of objects, so links left by the first cannot affect the
        // second.
        n += 2;
        constexpr uint32_t kWork = 0x80160000;
        put(p, GameObject::work, kWork);
        put(kWork, ObjWork::carried, child);
        caller.call(object_current_enter, p);
        caller.call(object_current_enter, child);
        caller.call(object_child_adopt, p, child);
        ASSERT_EQ(get(child, GameObject::parent), p);
        put(p, GameObject::world_pos[0], 10.0f);
        put(child, GameObject::local_pos[0], 2.0f);
        put(child, GameObject::world_pos[0], 12.0f);
        const bool carrier = parent_kind == 0x4040;
        caller.call(table_kind_carrier_drop, child);
        EXPECT_EQ(get(child, GameObject::parent), carrier ? 0u : p);
        EXPECT_EQ(get(kWork, ObjWork::carried), carrier ? 0u : child);
        // After leaving the carrier the child has no parent to be relative to, so its local x
        // becomes its world x, 10 + 2 = 12, and it stays in place. Otherwise the relative 2 is
        // kept.
        EXPECT_EQ(get(child, GameObject::local_pos[0]), carrier ? 12.0f : 2.0f);
        if (!carrier) continue;
        caller.call(table_kind_contact_install, child);
        EXPECT_EQ(get(header_of(child), ProbeHeader::contact_routine), game::function_address<table_kinds_contact>);
    }
}

}  // namespace
}  // namespace kinds_test
