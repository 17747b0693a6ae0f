// The flock at its link address and elsewhere: its entry and pool, the
// controller's set-up by kind (and its refusals), the patterns, the lay-out
// and its tints and shared columns, the passes and the end of a one-pass
// kind, the members' sound columns, wander, extras, hits and messages.
#include <bit>
#include <vector>

#include "game/records/camera.h"
#include "game/records/flock.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::FlockOverlay;
using W = game::FlockWork;
using M = game::FlockMemberWork;

constexpr uint32_t kRom = 0xD08F80, kLink = 0x805DAD00;
// The records sit at hand-picked addresses far enough apart not to overlap, so a test can compare
// a stored pointer with a constant. The slot array, for example, has 0xF00 bytes before kKindId.
constexpr uint32_t kCtl = 0x80300000, kCtlGfx = 0x80300400, kCtlWork = 0x80300800, kPlayer = 0x80300C00;
// Twenty members at this stride fill 0xA000 bytes, 0x80340000 to 0x80349FFF. A field block that
// outgrows its offset would run into the next block of the same member, so the offsets and the
// stride must change together.
constexpr uint32_t kMembers = 0x80340000,
                   kStride = 0x800;  // record, gfx +0x400, set +0x480, header +0x500, work +0x600
constexpr uint32_t kExtra = 0x80330000, kExtraGfx = 0x80330400, kRecord = 0x80330800;
constexpr uint32_t kRegistry = 0x8030A000, kSlots = 0x8030A100, kKindId = 0x8030B000, kCamera = 0x8030B100;
constexpr uint32_t kDescriptors = 0x80320000, kEntries = 0x80321000, kPoses = 0x80322000, kExtraService = 0x80702000;

uint32_t member(uint32_t i) { return kMembers + kStride * i; }

// Runs the overlay's own routines against fakes of the object core, so a test sees what the flock
// itself writes and calls. Pool, work memory and random numbers are scripted through the fields at
// the end. Call counts add up over a whole test, which is why the looping tests take a count
// before and compare the difference.
class FlockTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    // The overlay has to be loaded first: the tables and floats below are written into its image
    // at base, and a later load would put its own data over them.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Every sub-state: zeroed descriptors and entries, a routine word by sub-state.
        for (uint32_t s = 0; s < 7; s++) {
            word(D::kMotions + 4 * s, kDescriptors);
            word(D::kEntries + 4 * s, kEntries);
            // Each sub-state gets its own routine address, so a test can tell which row was copied
            // into the object. These addresses must stay in step with routine() below; sub-state 3
            // gives 0x80701030.
            word(D::kStateTable + D::kStateRow + 4 * s, 0x80701000u + 0x10 * s);
        }
        // Two entries, 20 bytes apart, both get a pose pointer, so that motion index 0 and index 1
        // each find one.
        mem().write<uint32_t>(kEntries + game::ObjStateEntry::frame_ids.offset, kPoses);
        mem().write<uint32_t>(kEntries + 20 + game::ObjStateEntry::frame_ids.offset, kPoses);
        for (uint32_t i = 0; i < 5; i++) mem().write<uint16_t>(base + D::kExtraCodes + 2 * i, 0x4100 + i);
        for (uint32_t i = 0; i < 20; i++) {
            // Every index has its own x and y, so a member given another's place shows up: member
            // 2 is at 20, -2 before any mirroring.
            mem().write<int16_t>(base + D::kFormationX + 2 * i, static_cast<int16_t>(10 * i));
            mem().write<int16_t>(base + D::kFormationY + 2 * i, static_cast<int16_t>(-i));
        }
        // All of these are exact in binary, which lets the tests compare floats with EXPECT_EQ.
        // The values 3, 4 and 5 come back as the vertical spacing of kinds 0x4047, 0x4048 and
        // 0x4092 in SetUpByKind.
        const std::pair<uint32_t, float> values[] = {{0x2924, 3.0f},
                                                     {0x2928, 4.0f},
                                                     {0x292C, 5.0f},
                                                     {D::kSpeedUnitSmall, 0.25f},
                                                     {D::kSpeedUnitLarge, 0.5f},
                                                     {D::kStepOut, 0.125f},
                                                     {D::kStepBack, -0.125f},
                                                     {D::kExtraRequestValue, 7.0f},
                                                     {D::kPassADepth[0], 100.0f},
                                                     {D::kPassADepth[1], 200.0f},
                                                     {D::kPassAOffset[0], 10.0f},
                                                     {D::kPassAOffset[1], 20.0f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        make<GameObject>(kCtl).set(GameObject::id, 0x45330000u).set(GameObject::gfx, kCtlGfx);
        for (uint32_t i = 0; i < 20; i++) {
            const uint32_t m = member(i);
            // The y scale of 0.5 differs from the other two so that a result built on the wrong
            // axis is noticed; the extras test expects 24 * 0.5 = 12.
            make<GameObject>(m)
                .set(GameObject::id, 0x41942800u)
                .set(GameObject::gfx, m + 0x400)
                .set(GameObject::probe_set, m + 0x480)
                .set(GameObject::parent, kCtl)
                .set(GameObject::local_scale, {1.0f, 0.5f, 1.0f});
            // The header is reached through the probe set, so without this link the set-up would
            // have no header at +0x500 to write its contact routine and list flag into.
            put(m + 0x480, game::ObjProbeSet::header, m + 0x500);
        }
        make<GameObject>(kExtra).set(GameObject::gfx, kExtraGfx);
        put(game::GameGlobals::kAddress, game::GameGlobals::service_registry, kRegistry);
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        // Top 100 and bottom 340 put the middle of the view at (100 + 340) / 2 = 220, the height
        // the lay-out test expects of the controller.
        put(kCamera, game::CameraRecord::top_left[1], 100.0f);
        put(kCamera, game::CameraRecord::bottom_right[1], 340.0f);
        put(kRegistry, game::ObjList::slots, kSlots);
        put(kRegistry, game::ObjList::capacity, int16_t{50});
        work = &replace<object_work_alloc>("work memory");
        give_work(true);
        replace<kind_free_instance_number>("instance").returns(0x205);
        made = 0;
        for (uint32_t i = 0; i < 20; i++) draws.push_back(i);  // slot after slot
        // Hands out member(0), member(1) and so on, then null once `possible` have been given.
        // `made` counts the successful requests, and the tests read it as the number of members
        // created.
        pooled = &replace<pool_object_create>("pool create").does([this](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, made < possible ? member(made++) : 0u);
        });
        replace<object_child_attach>("attach");
        // By default every member still counts as attached. Tests that need one to have left, or
        // all of them, override this answer.
        has_child = &replace<object_has_child>("has child").returns(1);
        replace<probe_header_rebind>("rebind");
        registered = &replace<object_category_lists_register>("lists");
        unregistered = &replace<object_category_lists_unregister>("out of lists");
        destroy = &replace<object_destroy>("destroy");
        release = &replace<object_tree_release>("release");
        // Plays `draws` in order and starts again at its end, so a short list repeats. An empty
        // list answers 0, which also avoids a modulo by zero.
        random = &replace<random_next>("random").does([this](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, draws.empty() ? 0u : draws[draw++ % draws.size()]);
        });
        replace<object_motion_params_load>("descriptor");
        replace<vector_zero_sign_clear>("zero signs");
        replace<sound_request_table_busy>("busy");
        replace<sound_request_table_stop>("stop");
    }
    // Scripts the work allocation: on success the pointer is stored in the object as well as
    // returned, on failure the object is left alone and null comes back. The fake does not clear
    // the block, so values from an earlier init in the same test stay there until a routine writes
    // them. `given` is captured by value because the fake outlives this call.
    void give_work(bool given) {
        work->does([given](uint8_t* rdram, zadove_context* ctx) {
            const uint32_t o = game::arg_u32(rdram, ctx, 0);
            const uint32_t w = o == kCtl ? kCtlWork : o + 0x600;
            if (given) GameObject::work.set(rdram, o, w);
            game::ret(ctx, given ? w : 0u);
        });
    }
    // Takes an offset into the overlay, not an address, so the same table writes hold wherever the
    // overlay was loaded.
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    // Starts a controller of the given kind from a known state; it can be called repeatedly in one
    // test. The draws go back to 0 to 19 because the patterns draw again on a taken slot: a short
    // repeating list could run out of free slots and loop forever. A test that wants its own draws
    // must therefore set them after this call.
    void init(uint16_t kind) {
        draws.clear();
        for (uint32_t i = 0; i < 20; i++) draws.push_back(i);
        draw = 0;
        put(kCtl, GameObject::kind_code, kind);
        put(kCtl, GameObject::work, 0u);
        made = 0;
        caller.call(flock_controller_init, kCtl);
    }
    uint32_t routine(uint32_t sub) const { return 0x80701000u + 0x10 * sub; }

    uint32_t base = 0, made = 0, possible = 20, draw = 0;
    // The numbers random_next will give; `draw` is the position in them and has to be reset to 0
    // whenever the list is replaced.
    std::vector<uint32_t> draws;
    FakeFunction *work = nullptr, *pooled = nullptr, *has_child = nullptr, *registered = nullptr;
    FakeFunction *unregistered = nullptr, *destroy = nullptr, *release = nullptr, *random = nullptr;
};

TEST_P(FlockTest, EntrySetsUpThePoolOnceForTheMembersKinds) {
    FakeFunction& pool = replace<pool_init>("pool set-up");
    const std::pair<uint16_t, uint32_t> cases[] = {{0x4533, game::address_of<flock_controller_init>()},
                                                   {0x4194, game::address_of<flock_member_init>()},
                                                   {0x4195, game::address_of<flock_member_init>()},
                                                   {0x1234, game::address_of<flock_controller_init>()}};
    // Four entries in one loaded overlay must leave a single pool set-up, since a second one would
    // reset a pool already in use. The last kind, 0x1234, shows that a code that is not a member's
    // gets the controller's init.
    for (const auto& [kind, init] : cases) {
        mem().write<uint16_t>(kKindId, kind);
        EXPECT_EQ(call_u32(flock_entry, kKindId), init) << kind;
    }
    ASSERT_EQ(pool.call_count(), 1u);
    EXPECT_EQ(pool.last_call().arg(0), base + D::kPool);
    EXPECT_EQ(pool.last_call().arg(1), base + D::kPoolStorage);
    EXPECT_EQ(pool.last_call().arg(2), 20u);
}

TEST_P(FlockTest, ApproachStepsTowardTheTargetWithoutClamping) {
    struct Case {
        float current, target, step, after;
    };
    // The step is added whole while the target has not been reached: 0.75 is still short of 1.0,
    // so it becomes 1.5. At the target nothing is added, whatever the step, as the third, fifth
    // and sixth cases show.
    const Case cases[] = {{0.0f, 1.0f, 0.75f, 0.75f},  {0.75f, 1.0f, 0.75f, 1.5f},   {1.0f, 1.0f, 0.75f, 1.0f},
                          {0.0f, -1.0f, -0.5f, -0.5f}, {-1.0f, -1.0f, -0.5f, -1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        put(kCtl, GameObject::velocity[1], c.current);
        put(kCtl, GameObject::target_velocity[1], c.target);
        put(kCtl, GameObject::velocity_step[1], c.step);
        // Only the address of the velocity and an axis go in; the target and the step are found
        // from that address, so the routine depends on how the three vectors lie in the record.
        caller.call(flock_approach, GameObject::velocity.at(kCtl), 1u);
        EXPECT_EQ(get(kCtl, GameObject::velocity[1]), c.after) << c.current << " to " << c.target;
    }
}

TEST_P(FlockTest, SetUpByKind) {
    struct Case {
        uint16_t kind;
        uint32_t member_id, extras;
        float speed_factor, spacing_x, spacing_y;
        int16_t passes;
        bool holder_cleared;
    };
    // The first three kinds make members 0x4195 with half speed and wider spacing, the other two
    // make 0x4194 with factors of 1. A passes value of -1 stands for a flock that keeps returning,
    // 1 for one that goes after a single round.
    const Case cases[] = {{0x4047, 0x41950000, 10, 0.5f, 2.0f, 3.0f, -1, false},
                          {0x4048, 0x41950000, 7, 0.5f, 2.0f, 4.0f, -1, true},
                          {0x4092, 0x41950000, 2, 0.5f, 2.0f, 5.0f, 1, true},
                          {0x4535, 0x41942800, 10, 1.0f, 1.0f, 1.0f, -1, true},
                          {0x4546, 0x41942800, 2, 1.0f, 1.0f, 1.0f, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        draw = 0;
        // A non-zero holder is planted on each round, so that clearing it can be told from leaving
        // it: 0x4047 alone among these kinds keeps it.
        put(kCtl, GameObject::holder, 0x1234u);
        mem().write<uint32_t>(kSlots + 4 * D::kExtraSlot, 0u);  // no extras made: the slot is empty
        init(c.kind);
        EXPECT_EQ(destroy->call_count(), 0u);
        EXPECT_EQ(pooled->last_call().arg(1), c.member_id);
        EXPECT_EQ(made, 20u);
        EXPECT_EQ(get(kCtlWork, W::members[19]), member(19));
        EXPECT_EQ(get(kCtlWork, W::speed_factor), c.speed_factor);
        EXPECT_EQ(get(kCtlWork, W::spacing_x), c.spacing_x);
        EXPECT_EQ(get(kCtlWork, W::spacing_y), c.spacing_y);
        EXPECT_EQ(get(kCtlWork, W::passes_left), c.passes);
        EXPECT_EQ(get(kCtlWork, W::shared_columns), 4);
        EXPECT_EQ(get(kCtl, GameObject::holder), c.holder_cleared ? 0u : 0x1234u);
        EXPECT_EQ(get(kCtl, GameObject::sub_state), 0);
        EXPECT_EQ(get(kCtl, GameObject::state_routine), routine(0));
        EXPECT_EQ(get(kCtl, GameObject::hidden), 1);
        // Members start parked, hidden and without a motion routine; the lay-out later places
        // them, gives them a wander state and sets the motion routine.
        EXPECT_EQ(get(member(3), GameObject::sub_state), D::kParked);
        EXPECT_EQ(get(member(3), GameObject::hidden), 1);
        EXPECT_EQ(get(member(3), GameObject::motion_routine), 0u);
        EXPECT_EQ(get(member(3) + 0x500, game::ProbeHeader::want_list1), 1);
        EXPECT_EQ(get(member(3), GameObject::removal_routine), game::address_of<flock_member_remove>());
        EXPECT_EQ(get(member(3) + 0x500, game::ProbeHeader::contact_routine), game::address_of<flock_member_hit>());
    }
    // A code not of the twelve, or no work memory: destroyed, no member made.
    init(0x4536);
    // The count runs on through the test, so 1 here means none of the five accepted kinds was
    // destroyed, and the 2 below adds the failed allocation. `made` was zeroed by init, so 0 shows
    // the refusal comes before the first member is requested.
    EXPECT_EQ(destroy->call_count(), 1u);
    give_work(false);
    init(0x4533);
    EXPECT_EQ(destroy->call_count(), 2u);
    EXPECT_EQ(made, 0u);
}

TEST_P(FlockTest, PatternsPlaceTheirCodesInFreeSlotsOnly) {
    const uint32_t slots = 0x80323000;
    put(game::GameGlobals::kAddress, game::GameGlobals::drop_kind, 4);
    // Draws that hit taken slots are drawn again.
    draws = {3, 3, 23, 4, 24, 5, 6, 7, 8, 9, 10, 11, 12};
    draw = 0;
    // Draws are taken modulo 20 and a slot holding 0 is free. The first 3 takes slot 3; the second
    // 3 and 23 hit it again, 4 takes slot 4 and 24 hits that. The draws 5 to 12 then land at once,
    // so thirteen draws place ten codes.
    caller.call(flock_pattern_five, slots, 20u);
    std::vector<uint16_t> got;
    for (uint32_t i = 0; i < 20; i++) got.push_back(mem().read<uint16_t>(slots + 2 * i));
    EXPECT_EQ(got,
              (std::vector<uint16_t>{0,      0,      0,      0x4100, 0x4100, 0x4101, 0x4101, 0x4102, 0x4102, 0x4103,
                                     0x4103, 0x4104, 0x4104, 0,      0,      0,      0,      0,      0,      0}))
        << "two each of the first four codes and two of the one the play state picks";
    draws = {1, 21, 2};
    draw = 0;
    // The slots still hold the codes of the pattern before, and all but two are expected to be 0,
    // so the routine has to clear the array before placing. Draw 1 takes slot 1, 21 hits it again
    // and 2 takes slot 2.
    caller.call(flock_pattern_plain, slots, 20u, 2u);
    for (uint32_t i = 0; i < 20; i++)
        EXPECT_EQ(mem().read<uint16_t>(slots + 2 * i), i == 1 || i == 2 ? D::kPlainExtra : 0) << i;
}

TEST_P(FlockTest, LayOutTintsPassAAndSharesColumnsByTheLiveCount) {
    init(0x4533);
    // Member 7 has left the controller.
    has_child->does([](uint8_t* rdram, zadove_context* ctx) {
        game::ret(ctx, game::arg_u32(rdram, ctx, 1) == member(7) ? 0u : 1u);
    });
    // The extra is linked by hand, since the service slot is empty in this test and init made
    // none.
    put(member(2) + 0x600, M::extra, kExtra);
    put(member(2) + 0x400, ObjGfx::prim_colour[1], uint8_t{0x55});
    put(member(2) + 0x600, M::speed[0], 3.0f);
    put(member(2) + 0x600, M::speed[1], 2.0f);
    draws = {1, 0, 1};
    draw = 0;
    // Entering the pass sets the sub-state, depth and height of the controller; the members are
    // placed by the separate lay-out call, which reads what was set here.
    caller.call(flock_pass_a_minus, kCtl);
    EXPECT_EQ(get(kCtl, GameObject::sub_state), D::kPassA);
    EXPECT_EQ(get(kCtl, GameObject::local_pos[2]), 200.0f);
    EXPECT_EQ(get(kCtl, GameObject::local_pos[1]), 220.0f) << "the middle of the view";
    caller.call(flock_lay_out, kCtl);
    // The lay-out asks for each member whether it is still a child and drops the pointer if not,
    // so later steps do not touch a record that has left. One loss out of twenty already takes the
    // shared columns from 4 to 3.
    EXPECT_EQ(get(kCtlWork, W::members[7]), 0u);
    EXPECT_EQ(get(kCtlWork, W::shared_columns), 3) << "19 live members share 3 columns";
    EXPECT_EQ(get(member(2) + 0x400, ObjGfx::env_colour[0]), 96);
    EXPECT_EQ(get(member(2) + 0x400, ObjGfx::env_colour[2]), 96);
    EXPECT_EQ(get(kExtraGfx, ObjGfx::env_colour[1]), 96) << "the extra takes the member's colours";
    EXPECT_EQ(get(kExtraGfx, ObjGfx::prim_colour[1]), 0x55);
    // Member 2 has formation x 20 and y -2. Only x changes sign, so the flock faces the way it
    // flies without being turned upside down.
    EXPECT_EQ(get(member(2), GameObject::local_pos[0]), -20.0f) << "index 1 mirrors the formation";
    EXPECT_EQ(get(member(2), GameObject::local_pos[1]), -2.0f);
    // Home is the place in the formation as a 16-bit integer; flock_wander measures the range from
    // it, so it must be written along with the position.
    EXPECT_EQ(get(member(2) + 0x600, M::home[0]), -20);
    EXPECT_EQ(get(member(2), GameObject::sub_state), D::kWanderBack);
    EXPECT_EQ(get(member(2), GameObject::velocity[0]), -3.0f);
    EXPECT_EQ(get(member(2), GameObject::velocity[1]), 1.0f);
    EXPECT_EQ(get(member(2), GameObject::motion_routine), game::address_of<object_motion_default>());
    const uint32_t registered_before = registered->call_count();
    caller.call(flock_pass_b_plus, kCtl);
    caller.call(flock_lay_out, kCtl);
    EXPECT_EQ(get(member(2) + 0x400, ObjGfx::env_colour[0]), 0) << "pass B untinted";
    // 19 and not 20, because the dropped member 7 must not be registered.
    EXPECT_EQ(registered->call_count() - registered_before, 19u) << "pass B members in the lists";
    EXPECT_EQ(get(kCtl, GameObject::local_pos[2]), 500.0f);
    // None left: the controller goes.
    has_child->does([](uint8_t*, zadove_context* ctx) { game::ret(ctx, 0u); });
    // With no child left the lay-out releases the controller itself, as nothing would remain for
    // it to lead.
    caller.call(flock_lay_out, kCtl);
    EXPECT_EQ(release->call_count(), 1u);
    EXPECT_EQ(release->last_call().arg(0), kCtl);
}

TEST_P(FlockTest, APassEndsOffScreenAndAOnePassKindGoesAfterPassB) {
    struct Case {
        uint16_t kind;
        bool released;
    };
    for (const Case& c : {Case{0x4545, true}, Case{0x4533, false}}) {
        SCOPED_TRACE(c.kind);
        init(c.kind);
        const uint32_t released_before = release->call_count();
        // This pass starts on the +x side and moves toward -x, so its end is found at the left
        // margin.
        caller.call(flock_pass_a_plus, kCtl);
        // The comparison is strict: at -320 the pass goes on, at -321 it ends. On the right the
        // same margin is added to the 320 of the screen, so 641 is the first value past it.
        put(kCtl, GameObject::screen_x, -320);
        caller.call(flock_state_pass_a, kCtl);
        EXPECT_EQ(get(kCtl, GameObject::sub_state), D::kPassA) << "not yet past the margin";
        put(kCtl, GameObject::screen_x, -321);
        caller.call(flock_state_pass_a, kCtl);
        // Both kinds get here, so the end of pass A does not use up a round; passes_left matters
        // when pass B ends.
        EXPECT_EQ(get(kCtl, GameObject::sub_state), D::kPassB);
        EXPECT_EQ(get(kCtl, GameObject::motion_index), 1) << "back from the other side";
        put(kCtl, GameObject::screen_x, 320 + 320 + 1);
        caller.call(flock_state_pass_b, kCtl);
        EXPECT_EQ(release->call_count() - released_before, c.released ? 1u : 0u);
        if (!c.released) {
            EXPECT_EQ(get(kCtl, GameObject::sub_state), D::kPassA);
            // The round starts over from the side just reached, so the direction flips again from
            // 1 to 0.
            EXPECT_EQ(get(kCtl, GameObject::motion_index), 0);
        }
    }
}

TEST_P(FlockTest, MembersShareTheAllowedColumnsOrTakeAnyWithoutThem) {
    init(0x4533);
    // Replaces the plain fake from SetUp, so that the test can decide which columns are taken.
    FakeFunction& busy = replace<sound_request_table_busy>("busy").returns(1);
    FakeFunction& start = replace<sound_request_table_start>("start");
    FakeFunction& start_free = replace<sound_request_table_start_free>("start any").returns(6);
    replace<sound_request_table_update>("update");
    replace<sound_args_pan>("pan").returns(0x800F95B0u);
    // Movement and stepping are stubbed out so that flock_member_state_wander is left with its
    // sound request.
    replace<flock_wander>("wander");
    replace<flock_run_step>("step");
    const uint32_t m = member(0);
    // The member looks at its parent's sub-state to choose the sound row, so the controller must
    // be in a pass before the member's routine runs.
    put(kCtl, GameObject::sub_state, D::kPassB);
    put(kCtlWork, W::shared_columns, 4);
    caller.call(flock_member_state_wander, m);
    EXPECT_EQ(busy.call_count(), 4u) << "columns 0-3 asked";
    EXPECT_EQ(start.call_count(), 0u);
    EXPECT_EQ(get(m, GameObject::sound_column), D::kNoColumn) << "all four busy: silent";
    // Only column 2 is free now, so the search has to pass over 0 and 1 and start the sound there.
    // The member then remembers the column.
    busy.does([](uint8_t* rdram, zadove_context* ctx) { game::ret(ctx, game::arg_u32(rdram, ctx, 1) == 2 ? 0 : 1); });
    caller.call(flock_member_state_wander, m);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), 26u) << "the pass-B row of kind 0x4194";
    EXPECT_EQ(start.last_call().arg(1), 2u);
    EXPECT_EQ(get(m, GameObject::sound_column), 2);
    // The column is given up first, so the member has to ask again. With no shared columns it
    // takes the path that picks any free one, and it stores the column returned, 6.
    put(m, GameObject::sound_column, D::kNoColumn);
    put(kCtlWork, W::shared_columns, 0);
    caller.call(flock_member_state_wander, m);
    EXPECT_EQ(start_free.last_call().arg(0), 89u);
    EXPECT_EQ(get(m, GameObject::sound_column), 6);
}

TEST_P(FlockTest, ExtrasComeThroughSlot21AndHitsAndMessagesLetThemGo) {
    init(0x4533);
    const uint32_t m = member(0);
    FakeFunction& service = fake(kExtraService, "extra service").returns(kExtra);
    // The service exists but is not yet in the registry's slot; a null entry must be skipped, not
    // called.
    caller.call(flock_extra_make, m, 0x4034u);
    EXPECT_EQ(get(m + 0x600, M::extra), 0u) << "an empty slot is skipped";
    mem().write<uint32_t>(kSlots + 4 * D::kExtraSlot, kExtraService);
    std::vector<uint32_t> request;
    // The request is copied while the call is running, because the record behind the pointer need
    // not survive the return.
    service.does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        for (uint32_t i = 0; i < 8; i++) request.push_back(rd<uint32_t>(rdram, r + 4 * i));
        game::ret(ctx, kExtra);
    });
    caller.call(flock_extra_make, m, 0x4034u);
    ASSERT_EQ(request.size(), 8u);
    EXPECT_EQ(request[0], m);
    // The kind code sits in the upper half of the second word, hence the shift.
    EXPECT_EQ(request[1] >> 16, 0x4034u);
    EXPECT_EQ(request[3], std::bit_cast<uint32_t>(12.0f)) << "24 times its scale y";
    EXPECT_EQ(request[4], std::bit_cast<uint32_t>(7.0f));
    EXPECT_EQ(request[7], 2u);
    EXPECT_EQ(get(m + 0x600, M::extra), kExtra);
    // The new extra is hidden, like the member that carries it before the lay-out.
    EXPECT_EQ(get(kExtra, GameObject::hidden), 1);

    FakeFunction& detach = replace<object_detach>("detach");
    FakeFunction& knocked = replace<defeat_spin_fall>("knocked away");
    struct Case {
        uint8_t mode;
        bool child;
        uint32_t detached, knocked;
    };
    // Mode 1 has no effect. Mode 104 knocks the member away in both cases, but the extra is
    // detached only if it is still a child, so one that has already left is not detached twice.
    const Case cases[] = {{1, true, 0, 0}, {104, true, 1, 1}, {104, false, 0, 1}};
    for (const Case& c : cases) {
        const uint32_t d = detach.call_count(), k = knocked.call_count();
        has_child->returns(c.child ? 1 : 0);
        put(kRecord, GameObject::mode, c.mode);
        caller.call(flock_member_hit, m, kRecord);
        EXPECT_EQ(detach.call_count() - d, c.detached) << int{c.mode} << c.child;
        EXPECT_EQ(knocked.call_count() - k, c.knocked);
        EXPECT_EQ(get(m + 0x600, M::extra), kExtra) << "a hit keeps the pointer";
    }
    has_child->returns(1);
    caller.call(flock_member_message, m, 0x165u);
    EXPECT_EQ(get(m + 0x600, M::extra), kExtra) << "only message 100";
    // The low byte of the message decides: 0x164 ends in 0x64, which is 100, while 0x165 ends in
    // 101 and is ignored. Unlike a hit, this message clears the pointer.
    caller.call(flock_member_message, m, 0x164u);
    EXPECT_EQ(get(m + 0x600, M::extra), 0u);
    // One detach from the hit with mode 104 and an attached extra, one from message 0x164.
    EXPECT_EQ(detach.call_count(), 2u);
}

TEST_P(FlockTest, WanderTurnsBackPastItsRange) {
    init(0x4533);
    const uint32_t m = member(0), w = m + 0x600;
    // Home 10 and range 30 give the limits -20 and 40. A member turns when it is strictly past a
    // limit and still heading outward: -21 with target -1 turns, -20 does not, and -21 with target
    // 1 is already on its way back.
    put(w, M::home[0], int16_t{10});
    put(w, M::range[0], int16_t{30});
    put(w, M::speed[0], 2.0f);
    struct Case {
        float x, target;
        uint8_t index, sub;
        float new_target;
    };
    // A turn sets the target to the speed of 2.0 with the opposite sign. Out and back are relative
    // to the flock's direction: heading for -x is kWanderBack at motion index 1 but kWanderOut at
    // index 0.
    const Case cases[] = {{-21.0f, -1.0f, 1, D::kWanderOut, 2.0f},
                          {-20.0f, -1.0f, 1, D::kParked, -1.0f},
                          {-21.0f, 1.0f, 1, D::kParked, 1.0f},
                          {41.0f, 1.0f, 1, D::kWanderBack, -2.0f},
                          {41.0f, 1.0f, 0, D::kWanderOut, -2.0f}};
    for (const Case& c : cases) {
        // Parked serves as a marker: if it is still there after the call, the routine did not
        // change the sub-state.
        put(m, GameObject::sub_state, D::kParked);
        put(m, GameObject::motion_index, int32_t{c.index});
        put(m, GameObject::local_pos[0], c.x);
        put(m, GameObject::target_velocity[0], c.target);
        put(m, GameObject::velocity[0], 0.0f);
        caller.call(flock_wander, m, 0u);
        EXPECT_EQ(get(m, GameObject::sub_state), c.sub) << c.x << ", " << c.target;
        EXPECT_EQ(get(m, GameObject::target_velocity[0]), c.new_target);
    }
}

// Running everything at a second address catches code or tables that still point to the link
// address after the overlay has been moved.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlockTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
