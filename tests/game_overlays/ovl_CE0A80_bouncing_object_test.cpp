// The bouncing object at its link address and elsewhere: the entry's
// service, the spawn service by mode and its refusals, the inits, the state
// setter's tables, the touch, the flying frame (riding, bouncing off an
// object, landing), the bounce, the bounced-away frame and the contact
// switches.
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/bouncing_object.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjProbeSet;
using game::ObjStateEntry;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using D = game::BouncingObjectOverlay;
using W = game::BouncingObjectWork;

constexpr uint32_t kRom = 0xCE0A80, kLink = 0x805AA2F0;
// These are fixed places for hand-built records. They must stay clear of one another and of the
// overlay at both load addresses, since nothing here allocates them.
constexpr uint32_t kObj = 0x80300000, kWork = 0x80310000, kGfx = 0x80302000, kSet = 0x80302200;
constexpr uint32_t kHeader = 0x80302300, kEntries = 0x80302400, kOther = 0x80304000, kParent = 0x80305000;
constexpr uint32_t kRegistry = 0x8030A000, kServiceSlots = 0x8030A100, kPosition = 0x8030B000;
constexpr uint32_t kScale = 0x8030B010, kDescriptors = 0x80320000, kStateEntries = 0x80321000;
constexpr uint32_t kPoses = 0x80322000, kRoutine = 0x80702000;
// These values are exact in binary floating point, so sums such as 1.0 + 0.25 can be compared for
// equality.
constexpr float kThreshold = 0.5f, kGrowth = 0.25f, kBounceX[2] = {1.5f, -1.5f};

// The overlay's own routines run for real on one hand-built object, while the core routines they
// call are fakes that record their arguments. A test sets the fields, calls a routine directly and
// reads back the fields and the call counts. Since the motion and probe fakes move nothing,
// velocities and positions change only where the overlay itself writes them.
class BouncingObjectTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Mode 1's row: sub-states 1-4 each their own stand-in routine.
        for (uint32_t s = 0; s < 5; s++) word(D::kStateRoutines + D::kStateRow * D::kMode + 4 * s, kRoutine + 0x10 * s);
        // Per sub-state two descriptors (facing 0 and 1) choosing entry 1
        // of its list, whose start routine is set; the poses 7 and 9.
        for (uint32_t s = 0; s < 5; s++) {
            // Each sub-state gets its own 0x100 bytes in both tables, so a lookup with the wrong
            // sub-state lands on different values instead of passing by luck.
            word(D::kMotions + 4 * s, kDescriptors + 0x100 * s);
            word(D::kEntries + 4 * s, kStateEntries + 0x100 * s);
            for (uint32_t d = 0; d < 2; d++) {
                const uint32_t m = kDescriptors + 0x100 * s + MotionDescriptor::kSize * d;
                // Index 1 rather than 0 makes the choice visible: entry 0 of each list is left
                // unfilled, so a setter that ignored the index would find no start routine set by
                // this fixture.
                mem().write<int32_t>(m, 1);
                mem().write<int32_t>(m + 4, static_cast<int32_t>(d));
                // The number encodes its source, ten times the sub-state plus the facing.
                // Sub-state 3 with facing 1 gives 31, which expect_state uses to tell which
                // descriptor was taken.
                mem().write<float>(m + 8, 10.0f * static_cast<float>(s) + static_cast<float>(d));
            }
            const uint32_t e = kStateEntries + 0x100 * s + ObjStateEntry::kSize;
            put(e, ObjStateEntry::start_routine, kRoutine + 0x100);
            put(e, ObjStateEntry::frame_ids, kPoses);
        }
        mem().write<uint16_t>(kPoses, 7);
        mem().write<uint16_t>(kPoses + 2, 9);
        mem().write<float>(base + D::kBounceSpeeds, kBounceX[0]);
        mem().write<float>(base + D::kBounceSpeeds + 4, kBounceX[1]);
        mem().write<float>(base + D::kLandingThreshold, kThreshold);
        mem().write<float>(base + D::kGrowth, kGrowth);
        // The kind sits in the upper half of the id. The work pointer is already set, so tests
        // that call a state routine directly need no init first.
        make<GameObject>(kObj)
            .set(GameObject::id, uint32_t{D::kKind} << 16)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kSet)
            .set(GameObject::work, kWork)
            .set(GameObject::width, int16_t{12})
            .set(GameObject::screen_x, 30)
            .set(GameObject::screen_y, 40)
            .set(GameObject::local_pos, {100.0f, 50.0f, 7.0f})
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        // The contact code reaches the header through the object's probe set and the probes
        // through the header, so this chain has to be complete before a routine that touches
        // contacts is called.
        put(kSet, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        put(kRegistry, game::ObjList::slots, kServiceSlots);
        put(kRegistry, game::ObjList::capacity, int16_t{32});
        start = &fake(kRoutine + 0x100, "entry start");
        // By default memory is granted, the object is on screen and the random number is 0, so
        // inits succeed, nothing is released and the first bounce speed is picked. Tests for the
        // other outcomes change the return value.
        work = &replace<object_work_alloc>("work memory").returns(kWork);
        destroy = &replace<object_destroy>("destroy");
        // The value is a mere marker: the bounce test looks for it in the second argument of the
        // sound request, which shows the pan result was passed on.
        pan = &replace<sound_args_pan>("pan").returns(0x1234);
        effect = &replace<sound_request_effect>("sound");
        leave = &replace<object_category_lists_unregister>("leave lists");
        join = &replace<object_category_lists_register>("join lists");
        release = &replace<object_tree_release>("release");
        visible = &replace<screen_rect_visible>("on screen").returns(1);
        random = &replace<random_next>("random").returns(0);
        motion = &replace<object_motion_default>("motion step");
        probes = &replace<probe_set_step>("probe step");
        floor = &replace<probe_solid_callback>("floor");
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    float fget(uint32_t record, game::Field<float> field) const { return get(record, field); }
    // The effects asked for since call `from`.
    std::vector<uint32_t> sound_ids(size_t from = 0) const {
        // Fakes keep their calls for the whole test, so a loop notes the count before a case and
        // passes it as the start to see that case's sounds alone.
        std::vector<uint32_t> ids;
        for (size_t i = from; i < effect->call_count(); i++) ids.push_back(effect->calls()[i].arg(0));
        return ids;
    }
    // A state change has to take the routine and the descriptor from the same sub-state. For
    // sub-state 2 with facing 1 the routine is kRoutine + 0x20 and the x target is 21, so a mix of
    // two sub-states fails.
    void expect_state(uint8_t sub, int facing) {
        EXPECT_EQ(get(kObj, GameObject::mode), D::kMode);
        EXPECT_EQ(get(kObj, GameObject::sub_state), sub);
        EXPECT_EQ(get(kObj, GameObject::state_routine), kRoutine + 0x10u * sub);
        EXPECT_EQ(get(kObj, GameObject::motion_index), facing);
        EXPECT_EQ(get(kObj, GameObject::target_velocity[0]), 10.0f * sub + static_cast<float>(facing));
    }
    uint32_t base = 0;
    FakeFunction *start = nullptr, *work = nullptr, *destroy = nullptr, *pan = nullptr, *effect = nullptr;
    FakeFunction *leave = nullptr, *join = nullptr, *release = nullptr, *visible = nullptr, *random = nullptr;
    FakeFunction *motion = nullptr, *probes = nullptr, *floor = nullptr;
};

TEST_P(BouncingObjectTest, EntryOffersTheSpawnOnlyIntoAnEmptySlot) {
    const uint32_t slot = kServiceSlots + 4 * D::kServiceSlot;
    // Neither a vacated slot nor one held by another address may be overwritten; both have to read
    // back unchanged. The entry returns the init routine in the three cases alike.
    for (const uint32_t held : {game::ObjList::kEmpty, game::ObjList::kVacated, 0x80123450u}) {
        mem().write<uint32_t>(slot, held);
        EXPECT_EQ(call_u32(bouncing_object_entry, 0u), game::address_of<bouncing_object_init>());
        EXPECT_EQ(mem().read<uint32_t>(slot),
                  held == game::ObjList::kEmpty ? game::address_of<bouncing_object_spawn>() : held);
    }
}

TEST_P(BouncingObjectTest, SpawnByModeAndItsRefusals) {
    FakeFunction& instance = replace<kind_free_instance_number>("instance").returns(0x210);
    FakeFunction& create = replace<object_create>("create").returns(kObj);
    FakeFunction& listed = replace<object_pending_add>("list");
    const uint32_t position[3] = {0x11, 0x22, 0x33};
    // The position is written as plain integers because spawn passes the words on as raw bits.
    // 0x11 and 0x33 must arrive unchanged as the second and fourth arguments of the create call.
    for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(kPosition + 4 * i, position[i]);
    mem().write<float>(kScale, 0.5f);
    mem().write<float>(kScale + 4, 0.75f);
    struct Case {
        uint16_t instance;
        uint32_t created, mode, work;
        uint32_t result, listed, destroyed;
    };
    // The last three columns are the result and the calls expected to the pending list and to
    // destroy. A free object is put on the pending list; a child is not, as its caller attaches it
    // to a parent. The child row without memory ends in a destroy and a null result, because mode
    // 0 runs its init at once, while mode 1 leaves the init to the first frame.
    const Case cases[] = {
        {1023, kObj, 1, kWork, 0, 0, 0},  // no instance: nothing made
        {0x210, 0, 1, kWork, 0, 0, 0},    // no record
        {0x210, kObj, 1, kWork, kObj, 1, 0}, {0x210, kObj, 0, kWork, kObj, 0, 0},
        {0x210, kObj, 0, 0, 0, 0, 1},      // the child's init found no memory: it is gone
        {0x210, kObj, 2, kWork, 0, 0, 1},  // no one takes it
    };
    for (const Case& c : cases) {
        instance.returns(c.instance);
        create.returns(c.created);
        work->returns(c.work);
        // The fakes count across the cases, so each case is judged by the difference from these
        // values.
        const size_t creates = create.call_count(), lists = listed.call_count(), destroys = destroy->call_count();
        // One object serves the whole table. Clearing the routine keeps a value left by an earlier
        // case from satisfying the mode 1 check.
        put(kObj, GameObject::state_routine, 0u);
        put(kObj, GameObject::local_scale[0], 1.0f);
        EXPECT_EQ(call_u32(bouncing_object_spawn, kPosition, kScale, c.mode), c.result) << c.mode;
        EXPECT_EQ(listed.call_count() - lists, c.listed) << c.mode;
        EXPECT_EQ(destroy->call_count() - destroys, c.destroyed) << c.mode;
        if (c.instance == 1023) {
            EXPECT_EQ(create.call_count(), creates);
        }
        // Without a created object the create arguments say nothing about this case, and in the
        // first one create has not been called at all.
        if (c.created == 0 || c.instance == 1023) continue;
        // The id is the kind 0x40B4 in the upper half and the free instance number 0x210 in the
        // lower.
        EXPECT_EQ(create.last_call().arg(0), 0x40B40210u);
        EXPECT_EQ(create.last_call().arg(1), 0x11u);
        EXPECT_EQ(create.last_call().arg(3), 0x33u);
        // This holds for the refused mode 2 as well: the scale is written even to a record that is
        // then destroyed.
        EXPECT_EQ(fget(kObj, GameObject::local_scale[0]), 0.5f);
        EXPECT_EQ(fget(kObj, GameObject::local_scale[1]), 0.75f);
        if (c.mode == 1) {
            EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<bouncing_object_init_on_first_frame>());
        }
        if (c.mode == 0 && c.work != 0) {
            // The child starts with facing 1, unlike the free object, whose init uses facing 0.
            expect_state(D::kChildStart, 1);
            EXPECT_EQ(get(kWork, W::early_release), 1u);
        }
    }
}

TEST_P(BouncingObjectTest, InitStartsFlyingWithItsHandlersOrDestroysWithoutWork) {
    // The work memory is filled with ones first, so the three zeros checked below must have been
    // written by init and cannot be left over from clean memory.
    for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(kWork + 4 * i, 0xFFFFFFFFu);
    put(kObj, GameObject::pose, 0);
    caller.call(bouncing_object_init, kObj);
    expect_state(D::kFlying, 0);
    EXPECT_EQ(get(kWork, W::spin), 0.0f);
    EXPECT_EQ(get(kWork, W::early_release), 0u);
    EXPECT_EQ(get(kWork, W::riding), 0u);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + D::kDisplay);
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<bouncing_object_contact>());
    EXPECT_EQ(destroy->call_count(), 0u);

    // The second half repeats the init without memory, through the first-frame routine. The two
    // handlers are cleared beforehand because the successful run has just set them, and they have
    // to stay 0. The null work pointer is stored in the object, and destroy is called once.
    work->returns(0);
    put(kObj, GameObject::state_routine, 0u);
    put(kHeader, ProbeHeader::contact_routine, 0u);
    caller.call(bouncing_object_init_on_first_frame, kObj);
    EXPECT_EQ(destroy->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::work), 0u);
    EXPECT_EQ(get(kObj, GameObject::state_routine), 0u) << "nothing else";
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), 0u);
}

TEST_P(BouncingObjectTest, StateSetterTakesTheTablesOfTheSubStateAndShowsThePoseOnlyAfterAStart) {
    // Step and facing are both 1, and the expected pose is the second one, 9. The old frame id of
    // 3 matches neither pose, so it shows whether the setter wrote one.
    put(GameObject::step_block.at(kObj), game::ObjStepBlock::step, 1);
    put(kObj, GameObject::frame_id, uint16_t{3});
    // Only the low byte of the mode and of the sub-state counts: 0x101 is taken as 1 and 0x202 as
    // 2.
    caller.call(bouncing_object_set_state, kObj, 0x101u, 0x202u, 1u);
    expect_state(2, 1);
    // The variant is the first word of the chosen descriptor, and the chain must point at that
    // same entry in the list of sub-state 2.
    EXPECT_EQ(get(kObj, GameObject::entry_variant), 1);
    EXPECT_EQ(get(GameObject::step_block.at(kObj), game::ObjStepBlock::chain),
              kStateEntries + 0x200 + ObjStateEntry::kSize);
    EXPECT_EQ(start->call_count(), 1u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 9);

    // Sub-state 3 loses its start routine here, so the setter has nothing to start and must leave
    // the frame id as it was.
    put(kStateEntries + 0x300 + ObjStateEntry::kSize, ObjStateEntry::start_routine, 0u);
    put(kObj, GameObject::frame_id, uint16_t{3});
    caller.call(bouncing_object_set_state, kObj, 1u, 3u, 0u);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 3) << "no start routine, no pose";
}

TEST_P(BouncingObjectTest, OnlyThePlayerIsHandedTheHitState) {
    // The two fakes return different numbers, so the result tells whose answer was handed back: 1
    // from the hit request, 2 from the side test.
    FakeFunction& side = replace<box_nearest_side>("side").returns(2);
    FakeFunction& hit = replace<shared_state_request_contact>("hit state").returns(1);
    // 0x407D is a kind the object can ride, and 0x4002 is neither that nor the player. Both must
    // get the plain side answer.
    for (const uint16_t kind : {game::ObjId::kPlayerKind, uint16_t{0x407D}, uint16_t{0x4002}}) {
        make<GameObject>(kOther).set(GameObject::kind_code, kind);
        const size_t hits = hit.call_count();
        const bool is_player = kind == game::ObjId::kPlayerKind;
        EXPECT_EQ(call_u32(bouncing_object_contact, kObj, kOther, kPosition, kScale), is_player ? 1u : 2u);
        // The player is the first kind tried, so a call has to exist already on that pass: the
        // side is worked out for the player too, even though the hit request supplies the result.
        EXPECT_EQ(side.last_call().arg(0), kPosition);
        EXPECT_EQ(hit.call_count() - hits, is_player ? 1u : 0u);
    }
    // The object that was touched comes first and the bouncing one second, the reverse of the
    // contact routine's own arguments.
    EXPECT_EQ(hit.last_call().arg(0), kOther);
    EXPECT_EQ(hit.last_call().arg(1), kObj);
    EXPECT_EQ(hit.last_call().arg(2), kPosition);
    EXPECT_EQ(hit.last_call().arg(3), 0u);
}

TEST_P(BouncingObjectTest, BounceHalvesAndReversesTheFallButNeverSlowerThanFour) {
    struct Case {
        float speed_y, rebound;
        uint32_t random;
    };
    // The rebound is minus half the fall, but at least 4 upward. 20 gives -10, 8 gives exactly -4,
    // and 2 would give -1 and is raised to -4. An object already rising at -6 would come out at
    // +3, downward, and gets -4 as well. The low bit of the random number picks the x speed, so 3
    // takes the second entry and 2 the first.
    for (const Case& c : {Case{2.0f, -4.0f, 0}, Case{20.0f, -10.0f, 1}, Case{8.0f, -4.0f, 3}, Case{-6.0f, -4.0f, 2}}) {
        put(kObj, GameObject::velocity[1], c.speed_y);
        // The depth drops by 10 with each bounce, so it is set back to 7 to give -3 in each case.
        // The two want flags are raised again for the same reason, as the bounce clears them.
        put(kObj, GameObject::local_pos[2], 7.0f);
        put(kHeader, ProbeHeader::want_list1, int16_t{1});
        put(kHeader, ProbeHeader::want_list3, int16_t{1});
        random->returns(c.random);
        const size_t sounds = effect->call_count();
        caller.call(bouncing_object_bounce, kObj);
        EXPECT_EQ(fget(kObj, GameObject::velocity[1]), c.rebound) << c.speed_y;
        EXPECT_EQ(fget(kObj, GameObject::velocity[0]), kBounceX[c.random & 1]) << c.speed_y;
        EXPECT_EQ(fget(kObj, GameObject::local_pos[2]), -3.0f);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list3), 0);
        EXPECT_EQ(sound_ids(sounds), std::vector<uint32_t>{D::kBounceSound});
        EXPECT_EQ(effect->last_call().arg(1), 0x1234u);
        expect_state(D::kBounced, 0);
    }
    // One call for each of the four cases: the bounce takes the object out of the lists itself,
    // besides clearing the want flags.
    EXPECT_EQ(leave->call_count(), 4u);
    EXPECT_EQ(pan->last_call().arg(0), 30u);
    EXPECT_EQ(pan->last_call().arg(1), 40u);
}

TEST_P(BouncingObjectTest, RidingSoundsOnArrivalOnlyAndLeavingStepsOnce) {
    make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x407E}).set(GameObject::world_rot[2], 30.0f);
    put(kObj, GameObject::velocity_step[1], 100.0f);
    put(kObj, GameObject::velocity_step[0], 100.0f);
    put(kSet, ObjProbeSet::carrier, kOther);
    for (int frame = 0; frame < 2; frame++) {
        // Both velocities are put back before each frame, so the second frame starts like the
        // first and the remembered carrier is the one difference between them.
        record<GameObject>(kObj).set(GameObject::velocity, {1.0f, 2.0f, 0.0f});
        record<GameObject>(kObj).set(GameObject::target_velocity, {1.0f, 2.0f, 0.0f});
        caller.call(bouncing_object_state_flying, kObj);
        EXPECT_EQ(get(kWork, W::riding), kOther);
        EXPECT_EQ(fget(kObj, GameObject::target_velocity[1]), 3.0f);
        // The carrier's tilt of 30 degrees is used negated: 2 × cos(-30°) × sin(-30°) is about
        // -0.866, a slide along the slope. The tolerance covers the steps of the table.
        const float a = -30.0f * 3.14159265f / 180.0f;
        EXPECT_NEAR(fget(kObj, GameObject::target_velocity[0]), 2.0f * std::cos(a) * std::sin(a), 5e-3f)
            << "the game's sine table";
        EXPECT_EQ(get(kWork, W::spin), -2.0f);
    }
    // The first frame stores the carrier in the work memory. The second finds the same one there
    // and stays silent.
    EXPECT_EQ(sound_ids(), std::vector<uint32_t>{D::kRideSound}) << "the first frame only";
    // A ridden object stands in for the ground, so the floor check is not reached in these frames.
    EXPECT_EQ(floor->call_count(), 0u);

    put(kSet, ObjProbeSet::carrier, 0u);
    // The first of the two frames finds a remembered carrier but none under the object, takes the
    // extra motion step and clears the memory. The second finds nothing remembered, so the count
    // stays at 1. The fall target is 4 again after the 3 held while riding.
    for (int frame = 0; frame < 2; frame++) caller.call(bouncing_object_state_flying, kObj);
    EXPECT_EQ(motion->call_count(), 1u) << "one extra step on leaving";
    EXPECT_EQ(get(kWork, W::riding), 0u);
    EXPECT_EQ(fget(kObj, GameObject::target_velocity[1]), 4.0f);
}

TEST_P(BouncingObjectTest, FlyingTurnsAndBouncesOffAnyOtherObjectOrALanding) {
    // The spin is added to the angle once a frame, 20 + 350 = 370. The bounced frame wraps its
    // angle, the flying one does not.
    put(kWork, W::spin, 350.0f);
    put(kObj, GameObject::local_rot[2], 20.0f);
    // 0x4080 is the first kind past the range that can be ridden, so it counts as an obstacle to
    // bounce off.
    make<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4080});
    put(kSet, ObjProbeSet::carrier, kOther);
    put(kObj, GameObject::velocity[1], 1.0f);
    caller.call(bouncing_object_state_flying, kObj);
    EXPECT_EQ(fget(kObj, GameObject::local_rot[2]), 370.0f) << "the flight does not wrap";
    EXPECT_EQ(get(kObj, GameObject::sub_state), D::kBounced) << "no floor needed";
    EXPECT_EQ(floor->call_count(), 0u);

    // No object under it: the floor check decides, by probe 0 and the fall.
    put(kSet, ObjProbeSet::carrier, 0u);
    struct Case {
        float speed_y;
        uint8_t valid;
        bool bounced;
    };
    // A landing needs a valid probe 0 and a fall above the threshold. A fall of exactly 0.5 does
    // not bounce, and neither does a fall of 1 with the probe invalid.
    for (const Case& c : {Case{1.0f, 1, true}, Case{kThreshold, 1, false}, Case{1.0f, 0, false}}) {
        put(kObj, GameObject::sub_state, D::kFlying);
        record<GameObject>(kObj).set(GameObject::velocity, {0.0f, c.speed_y, 0.0f});
        // With the target equal to the velocity and no step between them, the fall speed of the
        // case is the one compared with the threshold.
        record<GameObject>(kObj).set(GameObject::target_velocity, {0.0f, c.speed_y, 0.0f});
        record<GameObject>(kObj).set(GameObject::velocity_step, {0.0f, 0.0f, 0.0f});
        put(kEntries, ProbeEntry::valid, c.valid);
        caller.call(bouncing_object_state_flying, kObj);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.bounced ? D::kBounced : D::kFlying) << c.speed_y;
    }
    EXPECT_EQ(probes->last_call().arg(1), kSet);
    EXPECT_EQ(floor->last_call().arg(1), 0u);
    EXPECT_EQ(floor->last_call().arg(2), game::address_of<probe_entry_push_layered_biased>());
    // The fall speed travels as a float in an argument register, so its bits are compared rather
    // than a converted integer.
    EXPECT_EQ(floor->last_call().arg(3), std::bit_cast<uint32_t>(1.0f));
}

TEST_P(BouncingObjectTest, EarlyReleaseWhileFlyingOnlyForTheChild) {
    put(kSet, ObjProbeSet::carrier, 0u);
    visible->returns(0);
    // The flag value doubles as the expected number of releases: off screen, a free object with 0
    // flies on and a child with 1 is released.
    for (const uint32_t early : {0u, 1u}) {
        put(kWork, W::early_release, early);
        const size_t before = release->call_count();
        caller.call(bouncing_object_state_flying, kObj);
        EXPECT_EQ(release->call_count() - before, early);
    }
    // The rectangle test is fed from the object's screen position and its width of 12.
    EXPECT_EQ(visible->last_call().arg(0), 30u);
    EXPECT_EQ(visible->last_call().arg(1), 40u);
    EXPECT_EQ(visible->last_call().arg(2), 12u);
    EXPECT_EQ(visible->last_call().arg(3), 100u);
}

TEST_P(BouncingObjectTest, BouncedAwayTurnsWithinAFullCircleAndGrowsToOneAndAHalf) {
    struct Case {
        float angle, speed_x, turned, scale_x, scale_y, grown_x, grown_y;
    };
    // An x speed of 1 turns the angle by -5 and a speed of -1 by +5, wrapped into 0 to 360: 2 - 5
    // gives 357, and 355 + 5 gives 0, not 360. Each scale factor grows by 0.25 until x reaches
    // 1.5, and then both are set to 1.5, even a y of 0.2 or 2.0. In the last row x is still at
    // 0.45, so y may pass the limit and end at 1.65.
    const Case cases[] = {
        {10.0f, 1.0f, 5.0f, 1.0f, 0.5f, 1.25f, 0.75f}, {2.0f, 1.0f, 357.0f, 1.25f, 2.0f, 1.5f, 1.5f},
        {358.0f, -1.0f, 3.0f, 1.3f, 0.2f, 1.5f, 1.5f}, {355.0f, -1.0f, 0.0f, 1.5f, 1.0f, 1.5f, 1.5f},
        {0.0f, 0.0f, 0.0f, 0.2f, 1.4f, 0.45f, 1.65f},  // judged by the x factor
    };
    visible->returns(1);
    for (const Case& c : cases) {
        put(kObj, GameObject::local_rot[2], c.angle);
        put(kObj, GameObject::velocity[0], c.speed_x);
        put(kObj, GameObject::local_scale[0], c.scale_x);
        put(kObj, GameObject::local_scale[1], c.scale_y);
        caller.call(bouncing_object_state_bounced, kObj);
        EXPECT_EQ(fget(kObj, GameObject::local_rot[2]), c.turned) << c.angle;
        EXPECT_FLOAT_EQ(fget(kObj, GameObject::local_scale[0]), c.grown_x) << c.scale_x;
        EXPECT_FLOAT_EQ(fget(kObj, GameObject::local_scale[1]), c.grown_y) << c.scale_x;
        EXPECT_EQ(fget(kObj, GameObject::velocity[0]), c.speed_x) << "x speed kept";
    }
    EXPECT_EQ(release->call_count(), 0u);
    visible->returns(0);
    // Here being off screen is enough for the release. This test does not set early_release, which
    // the flying frame requires.
    caller.call(bouncing_object_state_bounced, kObj);
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kObj);
}

TEST_P(BouncingObjectTest, ContactsSwitchOffAndOnUnlessAHoldingParentHasIt) {
    caller.call(bouncing_object_state_contacts_off, kObj);
    EXPECT_EQ(leave->call_count(), 1u);
    expect_state(D::kContactsOff, 0);
    // The first three kinds hold their child. 0x4001 is an ordinary parent, and 0 stands for no
    // parent, turned into a null pointer below.
    for (const uint16_t kind : {uint16_t{0x40B0}, uint16_t{0x45F0}, uint16_t{0x4638}, uint16_t{0x4001}, uint16_t{0}}) {
        make<GameObject>(kParent).set(GameObject::kind_code, kind);
        put(kObj, GameObject::parent, kind == 0 ? 0u : kParent);
        // The previous case may have moved the object on to flying and raised its want flags, so
        // these are put back before each call.
        put(kObj, GameObject::sub_state, D::kContactsOff);
        put(kHeader, ProbeHeader::want_list1, int16_t{0});
        put(kHeader, ProbeHeader::want_list3, int16_t{0});
        const size_t joins = join->call_count();
        caller.call(bouncing_object_state_contacts_on, kObj);
        const bool held = kind == 0x40B0 || kind == 0x45F0 || kind == 0x4638;
        EXPECT_EQ(join->call_count() - joins, held ? 0u : 1u) << kind;
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), held ? 0 : 1) << kind;
        EXPECT_EQ(get(kHeader, ProbeHeader::want_list3), held ? 0 : 1) << kind;
        // A held object keeps its sub-state, so the same routine will run and ask again. Joining
        // the lists, raising both want flags and starting to fly happen together or not at all.
        EXPECT_EQ(get(kObj, GameObject::sub_state), held ? D::kContactsOff : D::kFlying) << kind;
    }
}

TEST_P(BouncingObjectTest, RidingKindsAreTheThree) {
    // The range runs one kind past each end of 0x407D to 0x407F. The extra bit 16 must be ignored,
    // so the routine has to compare the low 16 bits alone.
    for (uint32_t kind = 0x407C; kind <= 0x4080; kind++)
        EXPECT_EQ(call_u32(bouncing_object_is_riding_kind, kind | 0x10000u), kind >= 0x407D && kind <= 0x407F ? 1u : 0u)
            << kind;
}

// At the second address the expected pointers move with base, as the display address in the init
// test does, so a routine that kept a link-time address fails there.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BouncingObjectTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
