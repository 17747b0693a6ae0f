// The descending carrier at its link address and elsewhere: the entry's
// pools and service record, the maker and its refusals, the set-up with its
// companion and load, the two step sequences, the placement, the water and
// contact ends, and the descending, swinging and settling frames.
#include <cmath>
#include <vector>

#include "game/records/behaviour_data.h"
#include "game/records/descending_carrier.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/pickup_kinds.h"
#include "game/records/probes.h"
#include "game/records/shared_states.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BonusSpawnRecord;
using game::GameGlobals;
using game::GameObject;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::DescendingCarrierOverlay;
using W = game::DescendingCarrierWork;

constexpr uint32_t kRom = 0xE15EB0, kLink = 0x807091E0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300300, kSet = 0x80300380, kHeader = 0x80300400;
constexpr uint32_t kEntries = 0x80300480, kWork = 0x80300500, kCarried = 0x80300800, kCompanion = 0x80300C00;
constexpr uint32_t kCarriedSet = 0x80301000, kCarriedHeader = 0x80301040;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kCode = 0x8030B000, kScale = 0x8030B100;
constexpr uint32_t kSplash = 0x80703000, kPickups = 0x80703100, kBombs = 0x80703200;
// These words are only compared, never run. The set number is added so that a stored state names
// its set: kDescend + 1 descends, + 2 swings and + 3 settles.
constexpr uint32_t kDescend = 0x80704000;  // state words of the table: kDescend + set

// The fixture builds one carrier with its load, companion, probe set and work memory at fixed
// guest addresses. Destroying and releasing are recorded by fakes instead of carried out, so the
// same records can be used again after a call that would have ended the carrier.
class DescendingCarrierTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        for (uint32_t set = 1; set <= 3; set++)
            mem().write<uint32_t>(base + D::kCarrierStates + D::kCarrierStateRow + 4 * set, kDescend + set);
        // Every step of sequence A gets its own number as its placement, and sequence B below gets
        // 100 more, so the placement written to the work memory tells both the sequence and the
        // step: 4 is A's step 4, 104 is B's. A hold of 0 lets each call move on by one step.
        for (uint32_t i = 0; i <= 20; i++) {
            mem().write<int32_t>(base + D::kSequenceA + 8 * i, static_cast<int32_t>(i));
            mem().write<int32_t>(base + D::kSequenceA + 8 * i + 4, 0);
        }
        for (uint32_t i = 0; i <= 34; i++) {
            mem().write<int32_t>(base + D::kSequenceB + 8 * i, static_cast<int32_t>(100 + i));
            mem().write<int32_t>(base + D::kSequenceB + 8 * i + 4, 0);
        }
        mem().write<float>(base + D::kFallTarget, 2.0f);
        mem().write<float>(base + D::kSplashDepth, 5.0f);
        make<GameObject>(kObj).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kSet);
        for (uint32_t i = 0; i < 3; i++) put(kObj, GameObject::local_scale[i], 1.0f);
        // The load and companion name the carrier as their parent. The states look at the load's
        // parent to tell whether the carrier still has it, so without this link each state would
        // let go at once.
        make<GameObject>(kCarried).set(GameObject::parent, kObj).set(GameObject::probe_set, kCarriedSet);
        make<GameObject>(kCompanion).set(GameObject::parent, kObj);
        // The tile code is reached through the probe set, its header and the header's entries. A
        // count of 2 is the smallest that includes probe 1, the one whose tile is read.
        put(kSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::count, 2u);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kCarriedSet, ObjProbeSet::header, kCarriedHeader);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kSlots);
        // The answer is decided when the call comes, so a test can turn work memory off halfway
        // through by clearing work_given.
        work_alloc = &replace<object_work_alloc>("work memory").does([this](uint8_t* rdram, zadove_context* ctx) {
            game::ret(ctx, work_given ? kWork : 0u);
            (void)rdram;
        });
        destroy = &replace<object_destroy>("destroy");
        tree_release = &replace<object_tree_release>("tree release");
        // The argument is in degrees, as the rotation fields are, and is turned into radians for
        // the host's sine.
        replace<angle_sine>("sine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::sin(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
        replace<angle_cosine>("cosine").does([](uint8_t*, zadove_context* ctx) {
            game::ret_f(ctx, static_cast<float>(std::cos(game::arg_f(ctx, 0) * M_PI / 180.0)));
        });
    }
    uint32_t record() const { return base + D::kServiceRecord; }
    void set_slot(uint32_t n, uint32_t routine) { mem().write<uint32_t>(kSlots + 4 * n, routine); }
    // Clears all of the work memory before linking the load and companion, so step, hold, swing
    // values and flags start from 0 and nothing is left over from the overlay's init.
    void give_work() {
        put(kObj, GameObject::work, kWork);
        for (uint32_t i = 0; i < W::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0u);
        put(kWork, W::carried, kCarried);
        put(kWork, W::companion, kCompanion);
    }
    uint32_t state() const { return get(kObj, GameObject::state_routine); }
    // Writes the tile code of probe 1, which lies one entry size past the start of the entries.
    void tile(uint16_t code) { put(kEntries + ProbeEntry::kSize, ProbeEntry::code, code); }
    // Placement `index`: carried at (x, 0), companion at (0, y), their own
    // scales, angle offsets and poses.
    void placement(uint32_t index, float x, float y) {
        // A placement is two parts of 24 bytes, the load's first and the companion's second. Each
        // holds x, y, x scale, y scale and angle as floats, then the pose as an integer at offset
        // 20; the poses 7 and 8 tell the parts apart.
        const uint32_t e = base + D::kPlacements + D::kPlacementSize * index;
        const float values[2][5] = {{x, 0.0f, 2.0f, 3.0f, 10.0f}, {0.0f, y, 0.5f, 0.25f, -10.0f}};
        for (uint32_t p = 0; p < 2; p++) {
            for (uint32_t i = 0; i < 5; i++) mem().write<float>(e + 24 * p + 4 * i, values[p][i]);
            mem().write<int32_t>(e + 24 * p + 20, static_cast<int32_t>(7 + p));
        }
    }

    uint32_t base = 0;
    bool work_given = true;
    FakeFunction *work_alloc = nullptr, *destroy = nullptr, *tree_release = nullptr;
};

TEST_P(DescendingCarrierTest, EntryMakesThePoolsOnceAndOffersTheServiceForTheCarrier) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    put(GameGlobals::kAddress, GameGlobals::bonus_spawn, 0x1234u);
    // The companion's kind comes first so that the marker 0x1234 can show that its entry leaves
    // the bonus spawn pointer alone. The carrier's kind comes twice to show that a repeated entry
    // does not set up the pools again.
    for (const uint16_t kind : {D::kCompanionKind, D::kCarrierKind, D::kCarrierKind}) {
        mem().write<uint16_t>(kCode, kind);
        EXPECT_EQ(call_u32(descending_carrier_entry, kCode), game::address_of<descending_carrier_init_by_kind>());
        if (kind == D::kCompanionKind) {
            EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::bonus_spawn), 0x1234u);
        }
    }
    ASSERT_EQ(pool.call_count(), 2u) << "both pools, on the first call only";
    EXPECT_EQ(pool.calls()[0].arg(0), base + D::kCarrierPool);
    EXPECT_EQ(pool.calls()[0].arg(1), base + D::kCarrierStorage);
    EXPECT_EQ(pool.calls()[1].arg(0), base + D::kCompanionPool);
    EXPECT_EQ(pool.calls()[1].arg(1), base + D::kCompanionStorage);
    EXPECT_EQ(pool.calls()[1].arg(2), 6u);
    EXPECT_EQ(get(GameGlobals::kAddress, GameGlobals::bonus_spawn), record());
    EXPECT_EQ(get(record(), BonusSpawnRecord::routine), game::address_of<descending_carrier_make>());
}

TEST_P(DescendingCarrierTest, InitByKindRunsTheInitOfTheObjectsKindOnly) {
    FakeFunction& carrier = replace<descending_carrier_init>("carrier init");
    FakeFunction& companion = replace<descending_carrier_companion_init>("companion init");
    // The third kind, 0x4018, belongs to neither init, so one call of each over the three rounds
    // also shows that an unknown kind runs nothing.
    for (const uint16_t kind : {D::kCarrierKind, D::kCompanionKind, uint16_t{0x4018}}) {
        put(kObj, GameObject::kind_code, kind);
        caller.call(descending_carrier_init_by_kind, kObj);
    }
    EXPECT_EQ(carrier.call_count(), 1u);
    EXPECT_EQ(companion.call_count(), 1u);
}

// Follows the maker through its steps: a free instance number, a record from the pool, position
// and scale, the set-up, and only then the listing. Each later part makes one of these steps fail
// and expects 0.
TEST_P(DescendingCarrierTest, MakerSetsUpAndListsItsCarrierOrRefuses) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x205);
    FakeFunction& create = replace<pool_object_create>("pool create").returns(kObj);
    FakeFunction& init = replace<descending_carrier_init>("init").returns(1);
    FakeFunction& listed = replace<object_pending_add>("listed");
    const uint32_t at = 0x8030B200;
    for (uint32_t i = 0; i < 3; i++) {
        mem().write<float>(at + 4 * i, 10.0f * (i + 1));
        mem().write<float>(kScale + 4 * i, 1.5f + i);
    }
    EXPECT_EQ(call_u32(descending_carrier_make, at, kScale), kObj);
    EXPECT_EQ(create.last_call().arg(0), base + D::kCarrierPool);
    EXPECT_EQ(create.last_call().arg(1), 0x40192205u);
    // The low bits of the id carry the instance number: 0x205 from the fake shows up in 0x2205,
    // under the kind in the upper half.
    EXPECT_EQ(create.last_call().arg(2), std::bit_cast<uint32_t>(10.0f));
    EXPECT_EQ(create.last_call().arg(4), std::bit_cast<uint32_t>(30.0f));
    EXPECT_EQ(get(kObj, GameObject::local_scale[2]), 3.5f);
    EXPECT_EQ(init.last_call().arg(0), kObj) << "set up at once";
    EXPECT_EQ(listed.call_count(), 1u);

    // The marker 9 would be overwritten by any default scale, so finding it again shows that a
    // null scale pointer leaves the field untouched.
    put(kObj, GameObject::local_scale[0], 9.0f);
    EXPECT_EQ(call_u32(descending_carrier_make, at, 0u), kObj);
    EXPECT_EQ(get(kObj, GameObject::local_scale[0]), 9.0f) << "no scale given: its own kept";

    // A carrier its set-up destroyed is not listed: its record is back in the pool.
    init.returns(0);
    EXPECT_EQ(call_u32(descending_carrier_make, at, 0u), 0u);
    create.returns(0);
    EXPECT_EQ(call_u32(descending_carrier_make, at, 0u), 0u);
    instance.returns(1023);
    EXPECT_EQ(call_u32(descending_carrier_make, at, 0u), 0u);
    // Four creates are the two carriers made, the one whose set-up failed and the one the pool
    // refused. With 1023 the maker gives up before it asks the pool, so no fifth is counted.
    EXPECT_EQ(create.call_count(), 4u) << "1023 is no instance number";
    EXPECT_EQ(listed.call_count(), 2u);
}

// One run of the carrier's init: the kind it is asked to bring, which of its needs are met, and
// whether it must destroy itself.
struct InitCase {
    const char* name;
    uint16_t kind;
    bool companion, slot_filled, carried;
    bool destroyed;
};

TEST_P(DescendingCarrierTest, InitFailsWithoutItsCompanionOrLoad) {
    FakeFunction& attach = replace<object_child_attach>("attach");
    FakeFunction& rebind = replace<probe_header_rebind>("rebind");
    uint32_t carried_answer = kCarried;
    std::vector<uint32_t> request;
    // The request is copied while the service runs, since the record is only known to hold these
    // values during the call.
    FakeFunction& pickups = fake(kPickups, "pick-up service").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        request = {game::PickupSpawnRequest::parent.get(rdram, r), game::PickupSpawnRequest::kind.get(rdram, r),
                   static_cast<uint32_t>(game::PickupSpawnRequest::placement.get(rdram, r))};
        game::ret(ctx, carried_answer);
    });
    // Both services answer with the same carried_answer, so one flag in the case table covers the
    // load whichever way it is asked for.
    FakeFunction& bombs =
        fake(kBombs, "bomb spawner").does([&](uint8_t*, zadove_context* ctx) { game::ret(ctx, carried_answer); });
    uint32_t companion_answer = kCompanion;
    replace<descending_carrier_companion_make>("companion").does([&](uint8_t*, zadove_context* ctx) {
        game::ret(ctx, companion_answer);
    });
    const InitCase cases[] = {
        {"pick-up", 0x4030, true, true, true, false},    {"bonus", D::kBonusKind, true, true, true, false},
        {"bomb", D::kBombKind, true, true, true, false}, {"no companion", 0x4030, false, true, true, true},
        {"no service", 0x4030, true, false, true, true}, {"nothing made", 0x4030, true, true, false, true},
    };
    for (const InitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fakes count over all cases, so each case compares against the counts taken before
        // its own call.
        const size_t destroyed = destroy->call_count(), rebound = rebind.call_count();
        set_slot(D::kPickupSlot, c.slot_filled ? kPickups : 0u);
        set_slot(D::kBombSlot, c.slot_filled ? kBombs : 0u);
        companion_answer = c.companion ? kCompanion : 0u;
        carried_answer = c.carried ? kCarried : 0u;
        // The init takes its order from the overlay's service record: the kind to bring, and
        // offsets that become the carrier's starting velocity. They are written afresh for each
        // case.
        put(record(), BonusSpawnRecord::kind, c.kind);
        put(record(), BonusSpawnRecord::offset_x, 1.5f);
        put(record(), BonusSpawnRecord::offset_y, -4.0f);
        // A marker in the load's probe header: the bonus kind must have it cleared and no rebind,
        // while the other kinds must keep it and have the header rebound once.
        put(kCarriedHeader, ProbeHeader::primary, 0x5555u);
        // The cases share one object, so its work pointer is dropped to make each init ask for
        // work memory again.
        put(kObj, GameObject::work, 0u);
        tile(0x6000);
        // The answer is 1 while the carrier lives and 0 once it has destroyed itself; the maker
        // relies on this to keep a destroyed carrier off the list.
        EXPECT_EQ(call_u32(descending_carrier_init, kObj), c.destroyed ? 0u : 1u);
        EXPECT_EQ(destroy->call_count(), destroyed + (c.destroyed ? 1 : 0));
        if (c.destroyed) continue;
        EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
        EXPECT_EQ(get(kObj, GameObject::velocity[0]), 1.5f);
        EXPECT_EQ(get(kObj, GameObject::velocity[1]), -4.0f);
        EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 2.0f);
        EXPECT_EQ(state(), kDescend + 1);
        EXPECT_EQ(get(kEntries + ProbeEntry::kSize, ProbeEntry::code), 0u) << "probe 1's tile cleared";
        EXPECT_EQ(get(kWork, W::companion), kCompanion);
        EXPECT_EQ(get(kWork, W::carried), kCarried);
        EXPECT_EQ(attach.last_call().arg(0), kObj);
        EXPECT_EQ(attach.last_call().arg(1), kCompanion);
        const bool bonus = c.kind == D::kBonusKind;
        EXPECT_EQ(get(kCarriedHeader, ProbeHeader::primary), bonus ? 0u : 0x5555u);
        EXPECT_EQ(rebind.call_count(), rebound + (bonus ? 0 : 1));
        if (c.kind == D::kBombKind) {
            EXPECT_EQ(bombs.last_call().arg(3), kObj) << "the carrier as its creator";
        } else {
            EXPECT_EQ(request, (std::vector<uint32_t>{kObj, c.kind, 3u}));
        }
    }
    // The four calls are the pick-up, the bonus, the bomb and the case in which nothing was made.
    // Without a companion or with an empty slot, neither service is reached.
    EXPECT_EQ(pickups.call_count() + bombs.call_count(), 4u) << "asked only with a companion and a filled slot";

    // Without work memory nothing further is done: it tries again next frame.
    work_given = false;
    put(kObj, GameObject::work, 0u);
    const size_t destroyed = destroy->call_count();
    // The marker state shows that the init stops before choosing a state. It still answers 1,
    // because a carrier waiting for memory has not been destroyed.
    put(kObj, GameObject::state_routine, 0x1234u);
    EXPECT_EQ(call_u32(descending_carrier_init, kObj), 1u);
    EXPECT_EQ(state(), 0x1234u);
    EXPECT_EQ(destroy->call_count(), destroyed);
}

TEST_P(DescendingCarrierTest, ClearLeavesAProbeSetWithoutProbeOneAlone) {
    give_work();
    // A step other than 0 shows that the work memory is reset even when the probe part is skipped.
    put(kWork, W::step, 5);
    tile(0x6000);
    put(kHeader, ProbeHeader::count, 1u);
    caller.call(descending_carrier_clear, kObj);
    EXPECT_EQ(get(kEntries + ProbeEntry::kSize, ProbeEntry::code), 0x6000u) << "past the probe set's entries";
    EXPECT_EQ(get(kWork, W::step), 0);
    put(kHeader, ProbeHeader::count, 2u);
    caller.call(descending_carrier_clear, kObj);
    EXPECT_EQ(get(kEntries + ProbeEntry::kSize, ProbeEntry::code), 0u);
}

// One call of a step routine: the step and remaining hold before it, then what each sequence must
// leave behind and answer. A's columns mean nothing for steps past 20, which are run for B only.
struct StepCase {
    int32_t step, hold;
    int32_t next_a, next_b, next_hold;
    uint32_t a, b;  // r2 of each sequence's step
};

TEST_P(DescendingCarrierTest, SequencesCountTheHoldAndStopAtTheirLastStep) {
    // Step 4 alone gets a hold of 2, so moving on from step 3 shows that the new hold is read from
    // the step arrived at, not from the one just left.
    mem().write<int32_t>(base + D::kSequenceA + 8 * 4 + 4, 2);
    mem().write<int32_t>(base + D::kSequenceB + 8 * 4 + 4, 2);
    // With step 3 and hold 0, both sequences go to step 4 and load its hold of 2; A answers 1 and
    // B 0. A answers 1 at each expiry, B only when its hold expires at the last step, 34.
    const StepCase cases[] = {
        {3, 1, 3, 3, 0, 0, 0},     // held
        {3, 0, 4, 4, 2, 1, 0},     // on to the next, with its hold
        {19, 0, 20, 20, 0, 1, 0},  // to A's last
        {20, 0, 20, 21, 0, 1, 0},  // A held at its last, still 1; B goes on from there
        {33, 0, 0, 34, 0, 0, 0},   // B advances to its last: 0
        {34, 0, 0, 34, 0, 0, 1},   // B run out, and again at every expiry
    };
    give_work();
    for (const bool second : {false, true}) {
        for (const StepCase& c : cases) {
            if (!second && c.step > 20) continue;
            SCOPED_TRACE(testing::Message() << (second ? "B " : "A ") << c.step << "/" << c.hold);
            put(kWork, W::step, c.step);
            put(kWork, W::hold, c.hold);
            // No step uses -1 as its placement, so finding it afterwards means the placement was
            // not written, as is expected while a hold is still counting down.
            put(kWork, W::placement, -1);
            const uint32_t r = call_u32(second ? descending_carrier_step_b : descending_carrier_step_a, kWork);
            EXPECT_EQ(r, second ? c.b : c.a);
            const int32_t next = second ? c.next_b : c.next_a;
            EXPECT_EQ(get(kWork, W::step), next);
            EXPECT_EQ(get(kWork, W::hold), c.next_hold);
            EXPECT_EQ(get(kWork, W::placement), c.hold != 0 ? -1 : (second ? 100 : 0) + next);
        }
    }
}

TEST_P(DescendingCarrierTest, ApproachNeverPassesItsTarget) {
    struct Case {
        float from, target, step, to;
    };
    const uint32_t at = 0x8030B300;
    // The step is given as a positive size and the routine finds the direction: from 1 towards -3
    // by 0.5 gives 0.5. From 0.9 a step of 0.25 would reach 1.15, so the value is set to the
    // target 1 instead.
    for (const Case c : {Case{0.0f, 1.0f, 0.25f, 0.25f}, Case{0.9f, 1.0f, 0.25f, 1.0f}, Case{1.0f, 1.0f, 0.25f, 1.0f},
                         Case{1.0f, -3.0f, 0.5f, 0.5f}, Case{-2.9f, -3.0f, 0.5f, -3.0f}}) {
        mem().write<float>(at, c.from);
        // The two floats are passed as their bit patterns, because the call takes them as integer
        // arguments.
        caller.call(descending_carrier_approach, at, std::bit_cast<uint32_t>(c.target),
                    std::bit_cast<uint32_t>(c.step));
        EXPECT_FLOAT_EQ(mem().read<float>(at), c.to) << c.from << " to " << c.target;
    }
}

TEST_P(DescendingCarrierTest, PlacementTurnsAndScalesTheLoadAndCompanion) {
    give_work();
    put(kWork, W::placement, 2);
    // The carrier's scale is applied before the turn. The load at (4, 0) scaled by (2, 0.5) is (8,
    // 0) and turns to (0, -8); turned first, it would end at (0, -2). The companion at (0, 6)
    // becomes (0, 3) and turns to (3, 0).
    placement(2, 4.0f, 6.0f);
    put(kObj, GameObject::local_rot[2], 90.0f);
    put(kObj, GameObject::local_scale[0], 2.0f);
    put(kObj, GameObject::local_scale[1], 0.5f);
    caller.call(descending_carrier_place, kObj, kWork);
    // sine of -90 is -1, cosine of 90 is 0: (X, Y) becomes (Y, -X).
    EXPECT_NEAR(get(kCarried, GameObject::local_pos[0]), 0.0f, 1e-5f);
    EXPECT_NEAR(get(kCarried, GameObject::local_pos[1]), -8.0f, 1e-5f);
    EXPECT_NEAR(get(kCompanion, GameObject::local_pos[0]), 3.0f, 1e-5f);
    EXPECT_NEAR(get(kCompanion, GameObject::local_pos[1]), 0.0f, 1e-5f);
    // Each part's own scale is multiplied by the carrier's, 2 * 2 and 3 * 0.5 for the load, and
    // its angle is added to the carrier's 90, giving 100 and 80.
    EXPECT_EQ(get(kCarried, GameObject::local_scale[0]), 4.0f);
    EXPECT_EQ(get(kCarried, GameObject::local_scale[1]), 1.5f);
    EXPECT_EQ(get(kCompanion, GameObject::local_scale[1]), 0.125f);
    EXPECT_EQ(get(kCarried, GameObject::local_rot[2]), 100.0f);
    EXPECT_EQ(get(kCompanion, GameObject::local_rot[2]), 80.0f);
    EXPECT_EQ(get(kCarried, GameObject::pose), 7);
    EXPECT_EQ(get(kCompanion, GameObject::pose), 8);
}

TEST_P(DescendingCarrierTest, WaterEndsItBeforeAnyContactAndAnEmptySlotIsSkipped) {
    std::vector<float> splash;
    uint32_t style = 0;
    fake(kSplash, "splash").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        style = game::EffectArgs::flags.get(rdram, r);
        splash = {game::EffectArgs::x.get(rdram, r), game::EffectArgs::y.get(rdram, r),
                  game::EffectArgs::z.get(rdram, r), game::EffectArgs::scale_x.get(rdram, r),
                  game::EffectArgs::vel_y.get(rdram, r)};
    });
    for (uint32_t i = 0; i < 3; i++) put(kObj, GameObject::world_pos[i], 10.0f * (i + 1));
    put(kObj, GameObject::velocity[1], 1.0f);
    // With this contact and a downward speed the carrier would settle, so a release with the state
    // still 0 shows that the water is looked at first.
    put(kSet, ObjProbeSet::contact, 0x100u);
    // A slot holding 1 is treated like an empty one: no splash is called, yet the carrier is
    // released all the same.
    for (const uint32_t slot : {kSplash, 0u, 1u}) {
        set_slot(D::kSplashSlot, slot);
        // The kind is the upper byte, here 0x67, the highest that counts as water; the lower byte
        // plays no part. The contact test takes the neighbours on both sides, 0x5F and 0x68, as
        // dry.
        tile(0x6712);
        const size_t released = tree_release->call_count();
        EXPECT_EQ(call_u32(descending_carrier_land_test, kObj), 1u);
        EXPECT_EQ(tree_release->call_count(), released + 1) << slot;
    }
    EXPECT_EQ(style, 2u);
    // The z of 25 is the carrier's 30 less the 5 that SetUp stores as the splash depth. Only the
    // first round calls the fake, so these values come from it.
    EXPECT_EQ(splash, (std::vector<float>{10.0f, 20.0f, 25.0f, 4.0f, 0.0f}));
    EXPECT_EQ(state(), 0u) << "released, not settling";
}

TEST_P(DescendingCarrierTest, ContactWhileComingDownStartsTheSettling) {
    struct Case {
        uint16_t tile;
        float vy;
        uint32_t contact;
        bool settles;
    };
    // Settling needs both a downward speed and a contact bit within 0xF00. The first two rows use
    // the lowest and highest of those bits; the third has them all but no speed, and the fourth
    // has only bits below them.
    for (const Case c : {Case{0x6800, 1.0f, 0x100, true}, Case{0x5F00, 1.0f, 0x800, true},
                         Case{0x0000, 0.0f, 0xF00, false}, Case{0x0000, 1.0f, 0x0F0, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.tile << " " << c.vy << " " << c.contact);
        put(kObj, GameObject::state_routine, 0u);
        tile(c.tile);
        put(kObj, GameObject::velocity[1], c.vy);
        put(kSet, ObjProbeSet::contact, c.contact);
        EXPECT_EQ(call_u32(descending_carrier_land_test, kObj), c.settles ? 1u : 0u);
        EXPECT_EQ(state(), c.settles ? kDescend + 3 : 0u);
    }
    EXPECT_EQ(tree_release->call_count(), 0u);
    // Without probe 1 there is no tile to read: nothing is in water.
    put(kHeader, ProbeHeader::count, 1u);
    tile(0x6000);
    // With no contact either, a tile wrongly read past the probe count would be the only way to
    // get an answer of 1.
    put(kSet, ObjProbeSet::contact, 0u);
    EXPECT_EQ(call_u32(descending_carrier_land_test, kObj), 0u);
}

// The work memory still points at the load; what shows the loss is that the load's parent is no
// longer the carrier. The states must notice this before placing anything, or they would go on
// moving an object that is now on its own.
TEST_P(DescendingCarrierTest, EveryStateLetsGoOfACarrierThatLostItsLoad) {
    FakeFunction& place = replace<descending_carrier_place>("place");
    give_work();
    put(kCarried, GameObject::parent, 0u);
    for (const auto routine :
         {descending_carrier_state_descend, descending_carrier_state_swing, descending_carrier_state_settle}) {
        const size_t released = tree_release->call_count();
        caller.call(routine, kObj);
        EXPECT_EQ(tree_release->call_count(), released + 1);
    }
    EXPECT_EQ(place.call_count(), 0u);
}

TEST_P(DescendingCarrierTest, DescendingSlowsAndSwingsAtStepTenAndAtTheLast) {
    // The speed step is replaced so that velocity[1] stays as each part sets it, since the sign of
    // that speed decides whether the sequence runs.
    replace<velocity_component_approach>("speed step");
    replace<descending_carrier_land_test>("land test");
    give_work();
    put(kObj, GameObject::velocity[1], 1.0f);
    // The hold is 0, so this one call moves from step 9 to step 10, where the fall is slowed and
    // the swing gets its first speed and target.
    put(kWork, W::step, 9);
    put(kWork, W::swing_speed, 1.0f);
    caller.call(descending_carrier_state_descend, kObj);
    EXPECT_EQ(state(), kDescend + 2);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 0.25f);
    EXPECT_EQ(get(kObj, GameObject::velocity_step[1]), 0.5f);
    EXPECT_EQ(get(kWork, W::swing_speed), -3.0f);
    EXPECT_EQ(get(kWork, W::swing_target), 3.0f);

    put(kObj, GameObject::state_routine, 0u);
    // These markers tell the two ways into the swing apart. At step 20 sequence A answers 1
    // without moving, so the state changes and swing_back is cleared, but the speeds set at step
    // ten are not set again.
    put(kObj, GameObject::target_velocity[1], 7.0f);
    put(kWork, W::swing_speed, 1.0f);
    put(kWork, W::swing_back, 1u);
    put(kWork, W::step, 20);
    caller.call(descending_carrier_state_descend, kObj);
    EXPECT_EQ(state(), kDescend + 2) << "held at the last step";
    EXPECT_EQ(get(kWork, W::swing_speed), 1.0f) << "the speed kept";
    EXPECT_EQ(get(kWork, W::swing_back), 0u);
    EXPECT_EQ(get(kObj, GameObject::target_velocity[1]), 7.0f);

    // Rising, the sequence does not step.
    put(kObj, GameObject::state_routine, 0u);
    put(kObj, GameObject::velocity[1], -1.0f);
    // With the hold at 0 a running sequence would reach step 10 at once, so the unchanged 9 shows
    // that it was not run at all.
    put(kWork, W::step, 9);
    caller.call(descending_carrier_state_descend, kObj);
    EXPECT_EQ(get(kWork, W::step), 9);
    EXPECT_EQ(state(), 0u);
}

TEST_P(DescendingCarrierTest, SwingingTurnsBackEachTimeItPassesUpright) {
    replace<velocity_component_approach>("speed step");
    replace<descending_carrier_land_test>("land test");
    give_work();
    // The same speed and target that descending sets at step ten, so the swing starts here as it
    // does in play.
    put(kWork, W::swing_speed, -3.0f);
    put(kWork, W::swing_target, 3.0f);
    std::vector<float> angles;
    std::vector<uint32_t> back;
    for (int i = 0; i < 400; i++) {
        caller.call(descending_carrier_state_swing, kObj);
        angles.push_back(get(kObj, GameObject::local_rot[2]));
        back.push_back(get(kWork, W::swing_back));
    }
    // The first frame turns the carrier by the full starting speed, from 0 to -3.
    EXPECT_EQ(angles[0], -3.0f);
    // The target's sign goes with swing_back: -3 while it is set and 3 while it is clear, so the
    // speed is always being drawn back towards the other side.
    EXPECT_FLOAT_EQ(get(kWork, W::swing_target), back.back() ? -3.0f : 3.0f);
    int turns = 0;
    for (size_t i = 1; i < back.size(); i++) turns += back[i] != back[i - 1];
    EXPECT_GE(turns, 3) << "it swings to and fro";
    for (size_t i = 1; i < back.size(); i++)
        if (back[i] != back[i - 1]) {
            // The flag may change only on the frame that crosses upright: it is set when the angle
            // has become positive and cleared when it has come back to 0 or below.
            EXPECT_EQ(back[i] == 1, angles[i] > 0.0f) << i;
        }
}

TEST_P(DescendingCarrierTest, SettlingLevelsThenLetsTheLoadGoWhenSequenceBRunsOut) {
    FakeFunction& detach = replace<object_detach>("detach");
    give_work();
    put(kObj, GameObject::local_rot[2], -5.0f);
    put(kWork, W::swing_speed, 2.0f);
    put(kWork, W::swing_target, 2.0f);
    // Step 33 with hold 0 leads to the last step on the first call. That step's hold of 1 takes up
    // the second call, and the third finds it expired, which is when sequence B answers 1 and the
    // load is let go.
    put(kWork, W::step, 33);
    mem().write<int32_t>(base + D::kSequenceB + 8 * 34 + 4, 1);
    put(kCarried, GameObject::velocity[1], 3.0f);
    caller.call(descending_carrier_state_settle, kObj);
    // Levelling turns by 3 a frame, not by the swing speed of 2: -5 becomes -2, and the next turn
    // would reach 1 but stops at 0. Only on reaching upright are the swing speed and target
    // cleared.
    EXPECT_EQ(get(kObj, GameObject::local_rot[2]), -2.0f);
    EXPECT_EQ(get(kWork, W::swing_speed), 2.0f);
    caller.call(descending_carrier_state_settle, kObj);
    EXPECT_EQ(get(kObj, GameObject::local_rot[2]), 0.0f) << "not past upright";
    EXPECT_EQ(get(kWork, W::swing_speed), 0.0f);
    EXPECT_EQ(get(kWork, W::swing_target), 0.0f);
    EXPECT_EQ(get(kWork, W::step), 34);
    EXPECT_EQ(detach.call_count(), 0u) << "sequence B not run out yet";
    caller.call(descending_carrier_state_settle, kObj);
    ASSERT_EQ(detach.call_count(), 1u);
    // The load is detached and its fall stopped, while the release goes to the carrier. A load
    // still attached would be released along with the carrier's tree.
    EXPECT_EQ(detach.last_call().arg(0), kCarried);
    EXPECT_EQ(get(kCarried, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(tree_release->last_call().arg(0), kObj);
}

// The second address shows that the pools, tables and service record are found relative to where
// the overlay was loaded, not at its link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, DescendingCarrierTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
