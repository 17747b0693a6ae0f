// The walkers at their link address and elsewhere: the entry and its pool,
// the orientations, the inits, the carrier, walking, turning, the toggle's
// hop, the drop and the service.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "game/records/walker.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ProbeEntry;
using game::ProbeHeader;
using game::WalkerWork;
using zadove::test::FakeFunction;
using Data = game::WalkerOverlay;

// The records sit at fixed spots between 0x80300000 and 0x80311100, below both addresses the
// overlay is loaded at, so a write to one does not land in the overlay's own tables.
constexpr uint32_t kRom = 0xC164F0, kLink = 0x804B62A0;
constexpr uint32_t kObj = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kEntries = 0x80300700, kDesc = 0x80300800, kPlayer = 0x80301000, kCarrier = 0x80301400;
constexpr uint32_t kCarrierProbes = 0x80301800, kCarrierHeader = 0x80301900, kMotions = 0x80302000;
constexpr uint32_t kSteps = 0x80303000, kPoses = 0x80303800, kCode = 0x80304000, kRegistry = 0x80311000;
constexpr uint32_t kSlots = 0x80311100, kStepRoutine = 0x80012340, kPosition = 0x80305000, kPooled = 0x80306000;

// Each sub-state gets 0x80 bytes, which leaves room for its pair of 44-byte descriptors (88
// bytes), one per facing. Sub-state 6 therefore starts at 0x80302300, still short of kSteps.
uint32_t motions(uint32_t sub) { return kMotions + 0x80 * sub; }

// Runs the walker's own routines against hand-built records, while the engine calls around them
// are replaced by recorded fakes. A test drives it with init(), then enter() or frame(), and reads
// results from kObj, the work record and the calls the fakes saw.
class CarriedWalkerTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CarriedWalkerTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The index is the sub-state number: 0 picks a facing, 1 walks, 2 and 3 share the carried
        // routine, 4 drops, 5 turns and 6 ends the turn. The tests compare sub_state with these
        // numbers, so the order must hold.
        const uint32_t routines[7] = {
            game::address_of<floor_walker_state_pick>(),     game::address_of<floor_walker_state_walking>(),
            game::address_of<floor_walker_state_carried>(),  game::address_of<floor_walker_state_carried>(),
            game::address_of<floor_walker_state_dropping>(), game::address_of<floor_walker_state_turning>(),
            game::address_of<floor_walker_state_turned>()};
        // These tables lie inside the loaded image, so they are filled after the load and relative
        // to base. Writing them earlier would let the load overwrite them.
        for (uint32_t s = 0; s < 7; s++) {
            mem().write<uint32_t>(base + Data::kStateTable + 4 * s, routines[s]);
            mem().write<uint32_t>(base + Data::kMotionPairs + 4 * s, motions(s));
            // Target x -1 (facing 0) or 1 (facing 1), steps of 0.25; y target 3, step 0.5.
            for (uint32_t k = 0; k < 2; k++) {
                // The second descriptor follows the first directly, so the facing works as an
                // index with a stride of 44 bytes.
                const uint32_t d = motions(s) + 44 * k;
                for (uint32_t i = 0; i < 44; i += 4) mem().write<uint32_t>(d + i, 0);
                mem().write<uint32_t>(d + 4, k);
                mem().write<float>(d + 8, k == 0 ? -1.0f : 1.0f);
                mem().write<float>(d + 12, 3.0f);
                // The step has the sign of its target, because the approach routine takes its
                // direction from it. Facing 0 thus goes 0, -0.25, -0.5 and on down to -1.
                mem().write<float>(d + 20, k == 0 ? -0.25f : 0.25f);
                mem().write<float>(d + 24, 0.5f);
            }
            const uint32_t entry = kSteps + 0x20 * s;
            mem().write<uint32_t>(base + Data::kStepEntries + 4 * s, entry);
            // With zero here the entry has no start routine; steps_with() fills this word in for
            // the tests that need to control stepping.
            mem().write<uint32_t>(entry + 8, 0);
            mem().write<uint32_t>(entry + 12, kPoses);
        }
        // Step i shows pose i, so a test can read the step number straight from frame_id.
        for (uint16_t i = 0; i < 8; i++) mem().write<uint16_t>(kPoses + 2 * i, i);
        mem().write<uint32_t>(base + Data::kTurnChecks, game::address_of<floor_walker_turn_check_left>());
        mem().write<uint32_t>(base + Data::kTurnChecks + 4, game::address_of<floor_walker_turn_check_right>());
        // The hop adds this to its y velocity each frame; starting from -3 it reaches -3 + 20 *
        // 0.2 = 1 after twenty frames.
        mem().write<float>(base + Data::kHopStep, 0.2f);
        make<GameObject>(kObj)
            .set(GameObject::magic, 0x12345678u)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        make<game::ObjProbeSet>(kProbes).set(game::ObjProbeSet::header, kHeader);
        // The primary handler starts non-zero so that a later 0 shows that the hop or the carrier
        // state took it away.
        make<ProbeHeader>(kHeader).set(ProbeHeader::entries, kEntries).set(ProbeHeader::primary, 0x80001234u);
        // Clears two probe entries of 24 bytes each, so a test starts with neither touching. Entry
        // 1 is the one that tells the walker it stands on the floor.
        for (uint32_t i = 0; i < 48; i += 4) mem().write<uint32_t>(kEntries + i, 0);
        put(kDesc, game::ObjKindDesc::image_data, 0x80400000u);
        make<GameObject>(kPlayer);
        // The low ten bits of id_low are left at zero for the instance number, so 0x2000 becomes
        // 0x2005 when the instance fake answers 5.
        make<GameObject>(kCarrier).set(GameObject::probe_set, kCarrierProbes).set(GameObject::id_low, uint16_t{0x2000});
        make<game::ObjProbeSet>(kCarrierProbes).set(game::ObjProbeSet::header, kCarrierHeader);
        make<ProbeHeader>(kCarrierHeader);
        GameGlobals::service_registry.set(rdram(), GameGlobals::kAddress, kRegistry);
        make<game::ObjList>(kRegistry).set(game::ObjList::slots, kSlots).set(game::ObjList::capacity, 50);
        player = &replace<player_find>("player").returns(kPlayer);
        // Zero means no toggle, so frames run the plain state; a test that wants the hop or the
        // carried walker's reaction returns 1 for a single frame.
        toggle = &replace<rotating_block_turn>("toggle").returns(0);
        out_of_lists = &replace<object_category_lists_unregister>("leave lists");
        into_lists = &replace<object_category_lists_register>("join lists");
        first_stand = &replace<object_join_contact_lists>("join lists on standing");
        kept_out = &replace<object_leave_contact_lists>("kept out of lists");
        child_above = &replace<above_child_create>("child above");
        probes_reset = &replace<probe_handlers_default_set>("probes reset");
        pan = &replace<sound_args_pan>("pan").returns(0x80307000);
        sound = &replace<sound_request_effect>("sound");
        selector = &replace<object_palette_select>("selector");
        instance = &replace<kind_free_instance_number>("instance").returns(5);
        create = &replace<object_create>("create").returns(kCarrier);
        start = &replace<object_pending_add>("start");
        detach = &replace<object_current_leave>("detach");
        adopt = &replace<object_child_attach>("adopt");
        pool_setup = &replace<pool_init>("pool set-up");
        offer = &replace<pointer_list_put>("offer");
        pooled = &replace<pool_object_create>("pooled").returns(kPooled);
        pooled_start = &replace<probe_header_rebind>("pooled start");
        // Stands at a bare address because the walker reaches it through the routine word in its
        // step block, not by name. An answer of 0 keeps a turn going and 1 ends it.
        step = &fake(kStepRoutine, "step routine").returns(0);
    }
    // Calls the overlay's first byte with a pointer to the kind code, and gets back the address of
    // the init routine for that kind. The call can also set up the pool, so it is more than a
    // lookup.
    uint32_t entry(uint16_t kind) {
        mem().write<uint16_t>(kCode, kind);
        return static_cast<uint32_t>(caller.call_addr(base, kCode));
    }
    // Clears the work pointer and velocities first, so that what a test reads afterwards comes
    // from this init and not from a previous one on the same object. Fields such as kind_timer and
    // attach_mode are left alone: a test that depends on them must set them before calling this.
    void init(uint16_t kind, float x = 0.0f) {
        put(kObj, GameObject::kind_code, kind);
        put(kObj, GameObject::work, 0u);
        GameObject::local_pos.set(rdram(), kObj, 0, x);
        GameObject::local_scale.set(rdram(), kObj, 0, 1.0f);
        for (uint32_t i = 0; i < 3; i++) GameObject::velocity.set(rdram(), kObj, i, 0.0f);
        caller.call_addr(entry(kind), kObj);
        work = get(kObj, GameObject::work);
    }
    // Reads the routine afresh for each frame, since a state may replace it, as the hop and the
    // carrier state do. Calling a remembered address would keep running the old state.
    void frame() { caller.call_addr(get(kObj, GameObject::state_routine), kObj); }
    void enter(uint32_t sub, uint32_t facing) { caller.call(floor_walker_set_state, kObj, 1u, sub, facing); }
    // The touch byte is at offset 20 of a 24-byte entry, so touch(1, true) writes kEntries + 44.
    void touch(uint32_t i, bool on) { mem().write<uint8_t>(kEntries + 24 * i + 20, on ? 1 : 0); }
    // The tests call this before enter(), so that the start routine is already in the entry when
    // the sub-state begins.
    void steps_with(uint32_t sub) {
        // The sub-state's entry starts a step routine that the test controls.
        fake(0x80012380, "entry start").does([](uint8_t* rdram, zadove_context* ctx) {
            // The first argument register, r4, carries the object, whose step block is then
            // pointed at kStepRoutine.
            const auto o = static_cast<uint32_t>(ctx->r4);
            wr<uint32_t>(rdram, GameObject::step_block.at(o) + game::ObjStepBlock::routine.offset, kStepRoutine);
        });
        mem().write<uint32_t>(kSteps + 0x20 * sub + 8, 0x80012380);
    }
    float vel(uint32_t i) { return GameObject::velocity.get(rdram(), kObj, i); }

    // Zero until init() has run, and replaced by each further init(), so an address kept from an
    // earlier one may be stale.
    uint32_t base = 0, work = 0;
    FakeFunction *player, *toggle, *out_of_lists, *into_lists, *first_stand, *kept_out, *child_above, *probes_reset,
        *pan, *sound, *selector, *instance, *create, *start, *detach, *adopt, *pool_setup, *offer, *pooled,
        *pooled_start, *step;
};

TEST_P(CarriedWalkerTest, TheEntryPicksTheInitAndSetsUpThePoolOnce) {
    struct Case {
        uint16_t kind;
        uint32_t init;
    };
    // The last two rows show the default: a kind without a case of its own, even the unrelated
    // 0x1234, gets the free walker's init, yet without the pool set-up that 0x403A brings.
    const Case cases[] = {{0x4043, game::address_of<floor_walker_kind_4043_init>()},
                          {0x4044, game::address_of<floor_walker_kind_4044_init>()},
                          {0x4045, game::address_of<floor_walker_kind_4045_init>()},
                          {0x46DB, game::address_of<floor_walker_carried_init>()},
                          {0x46E0, game::address_of<floor_walker_carried_init>()},
                          {0x46E1, game::address_of<floor_walker_init>()},
                          {0x1234, game::address_of<floor_walker_init>()}};
    for (const Case& c : cases) EXPECT_EQ(entry(c.kind), c.init) << c.kind;
    EXPECT_EQ(pool_setup->call_count(), 0u) << "only the free walker's code sets it up";
    // Asked for twice on purpose: both calls must give the same init, but the pool may be set up
    // and the service offered on the first one alone, or walkers already taken from the pool would
    // lose their records.
    EXPECT_EQ(entry(0x403A), game::address_of<floor_walker_init>());
    EXPECT_EQ(entry(0x403A), game::address_of<floor_walker_init>());
    ASSERT_EQ(pool_setup->call_count(), 1u);
    EXPECT_EQ(pool_setup->last_call().arg(0), base + Data::kPool);
    EXPECT_EQ(pool_setup->last_call().arg(1), base + Data::kPoolRecords);
    EXPECT_EQ(pool_setup->last_call().arg(2), 3u);
    ASSERT_EQ(offer->call_count(), 1u);
    // The service goes into the registry under index 22, which is where a caller that wants a
    // walker made has to look for it.
    EXPECT_EQ(offer->last_call().arg(0), kRegistry);
    EXPECT_EQ(offer->last_call().arg(1), 22u);
    EXPECT_EQ(offer->last_call().arg(2), game::address_of<floor_walker_service_make>());
    EXPECT_EQ(mem().read<uint32_t>(base + Data::kPoolReady), 1u);
}

// x is cut to a whole number and bits 4 and 5 pick one of four columns, so the pattern repeats
// every 64 pixels. For 47.5 the number is 47, the bits give 2, and the palette is at image_data +
// 2 * 0x200 = 0x80400400. Column 0 keeps its palette, so no call is expected for it.
TEST_P(CarriedWalkerTest, TheOrientationComesFromBitsFourAndFiveOfX) {
    struct Case {
        float x;
        int32_t state;
        uint32_t selector;  // 0: none set
        uint16_t a, b;
    };
    const Case cases[] = {{15.9f, 1, 0, 0x2422, 0x2444},
                          {16.0f, 2, 0x80400200, 0x2242, 0x2244},
                          {47.5f, 0, 0x80400400, 0x4222, 0x2244},
                          {48.0f, 3, 0x80400600, 0x2224, 0x4244},
                          {64.0f + 17.0f, 2, 0x80400200, 0x2242, 0x2244}};
    for (const Case& c : cases) {
        // The call count runs on over the cases, so each case is judged by its difference.
        const auto calls = selector->call_count();
        GameObject::local_pos.set(rdram(), kObj, 0, c.x);
        caller.call(floor_walker_set_orientation, kObj);
        EXPECT_EQ(get(kObj, GameObject::variant), c.state) << c.x;
        EXPECT_EQ(selector->call_count() - calls, c.selector != 0 ? 1u : 0u) << c.x;
        if (c.selector != 0) {
            EXPECT_EQ(selector->last_call().arg(1), c.selector) << c.x;
        }
        EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_a)), c.a) << c.x;
        EXPECT_EQ(static_cast<uint16_t>(get(kHeader, ProbeHeader::edge_b)), c.b) << c.x;
    }
}

TEST_P(CarriedWalkerTest, TheFreeWalkerStartsAwayFromThePlayer) {
    // Cleared so that the 1 read further down can only have been written by the init.
    put(game::ObjectRun::change_flag, 0);
    // Zero marks a freshly placed walker, which is kept out of the contact lists until it first
    // walks on the floor; the second half of the test sets 1 for one that joins at once.
    put(kObj, GameObject::kind_timer, 0);
    init(0x403A, 100.0f);
    ASSERT_NE(work, 0u);
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kMirrorTable);
    EXPECT_EQ(get(kObj, GameObject::fullness), 255);
    EXPECT_EQ(get(kObj, GameObject::sound_column), 10);
    EXPECT_EQ(get(kObj, GameObject::motion_routine), game::address_of<object_motion_default>());
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    EXPECT_EQ(get(kObj, GameObject::sub_state), 0);
    EXPECT_EQ(get(work, WalkerWork::flags) & WalkerWork::kOutOfLists, WalkerWork::kOutOfLists);
    EXPECT_EQ(kept_out->call_count(), 1u);
    EXPECT_EQ(child_above->last_call().arg(0), kObj);
    struct Case {
        float player_x;
        int32_t facing;
    };
    // The walker is at 100. With the player at 50 it faces 1, towards larger x; with the player at
    // 150 it faces 0. The tie at 100 also gives 0, so the test for facing 1 is strictly that the
    // player has the smaller x.
    for (const Case c : {Case{50.0f, 1}, Case{100.0f, 0}, Case{150.0f, 0}}) {
        // The frame below leaves sub-state 0 for walking, so each case has to go back to the pick
        // first.
        enter(0, 0);
        GameObject::world_pos.set(rdram(), kPlayer, 0, c.player_x);
        frame();
        EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
        EXPECT_EQ(get(kObj, GameObject::motion_index), c.facing) << c.player_x;
    }
    put(kObj, GameObject::kind_timer, 1);
    init(0x403A, 100.0f);
    // The count is still the 1 left by the first init, so the second made no such call.
    EXPECT_EQ(kept_out->call_count(), 1u) << "a kept walker joins at once";
    EXPECT_EQ(get(work, WalkerWork::flags) & WalkerWork::kOutOfLists, 0);
}

// Scale 2 doubles the x target and the x step together (1 to 2, 0.25 to 0.5), so a larger walker
// covers more ground but needs the same number of frames to reach full pace. Falling does not
// depend on size.
TEST_P(CarriedWalkerTest, TheMotionIsScaledWithTheWalker) {
    init(0x403A);
    GameObject::local_scale.set(rdram(), kObj, 0, 2.0f);
    enter(1, 1);
    EXPECT_FLOAT_EQ(GameObject::target_velocity.get(rdram(), kObj, 0), 2.0f);
    EXPECT_FLOAT_EQ(GameObject::velocity_step.get(rdram(), kObj, 0), 0.5f);
    EXPECT_FLOAT_EQ(GameObject::target_velocity.get(rdram(), kObj, 1), 3.0f) << "y unscaled";
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<floor_walker_state_walking>());
}

TEST_P(CarriedWalkerTest, TheVelocityApproachesItsTarget) {
    struct Case {
        float v, target, step, out;
    };
    // The step is added whole while the target lies ahead in the step's direction, with no clamp:
    // 0.9 becomes 1.15, past the target of 1. A value already beyond its target stays put, as 0.5
    // does with target 0 and step 0.25.
    const Case cases[] = {{0.0f, 1.0f, 0.25f, 0.25f},    {1.0f, 1.0f, 0.25f, 1.0f},     {0.9f, 1.0f, 0.25f, 1.15f},
                          {0.0f, -1.0f, -0.25f, -0.25f}, {-1.0f, -1.0f, -0.25f, -1.0f}, {0.5f, 0.0f, 0.25f, 0.5f}};
    for (const Case& c : cases) {
        for (uint32_t i = 0; i < 2; i++) {
            GameObject::velocity.set(rdram(), kObj, i, c.v);
            GameObject::target_velocity.set(rdram(), kObj, i, c.target);
            GameObject::velocity_step.set(rdram(), kObj, i, c.step);
            // Only the velocity's address and an axis are passed, so the routine finds target and
            // step at fixed distances from it. The layout of these three vectors in the object
            // must not change.
            caller.call(floor_walker_velocity_approach, GameObject::velocity.at(kObj), i);
            EXPECT_FLOAT_EQ(vel(i), c.out) << c.v << " " << c.target;
        }
    }
}

TEST_P(CarriedWalkerTest, EdgeMarkersAheadStopTheWalk) {
    struct Case {
        bool touch0, touch1;
        uint16_t tile;
        uint32_t facing, stops;
    };
    // Codes 0x54 and 0x55 stop a walker facing 1, 0x56 and 0x57 one facing 0, and both entries
    // must touch. The first row has 0x0154 to show that only the low byte counts; 0x58 is the
    // first code past the range.
    const Case cases[] = {{true, true, 0x0154, 1, 1}, {true, true, 0x55, 1, 1},  {true, true, 0x56, 1, 0},
                          {true, true, 0x56, 0, 1},   {true, true, 0x57, 0, 1},  {true, true, 0x54, 0, 0},
                          {false, true, 0x54, 1, 0},  {true, false, 0x54, 1, 0}, {true, true, 0x58, 1, 0}};
    init(0x403A);
    for (const Case& c : cases) {
        put(kObj, GameObject::motion_index, static_cast<int32_t>(c.facing));
        touch(0, c.touch0);
        touch(1, c.touch1);
        put(kEntries + 24, ProbeEntry::code, c.tile);
        // Set again for each case, because a stop leaves zero behind and would hide whether the
        // next case changed it.
        GameObject::velocity.set(rdram(), kObj, 0, 0.75f);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(floor_walker_stop_at_edge, kObj)), c.stops)
            << c.tile << " " << c.facing;
        EXPECT_FLOAT_EQ(vel(0), c.stops != 0 ? 0.0f : 0.75f);
    }
}

TEST_P(CarriedWalkerTest, WalkingJoinsTheListsOnceStepsWithSoundsAndTurnsWhenStopped) {
    init(0x403A);
    steps_with(1);
    enter(1, 1);
    touch(1, true);
    // With target 1 and step 0.25 the first frame makes this 0.75, while y goes from 0 to 0.5
    // towards its target of 3.
    GameObject::velocity.set(rdram(), kObj, 0, 0.5f);
    // The step routine moves the step on: from pose 0 to 1, sound 127.
    step->does([](uint8_t* rdram, zadove_context* ctx) {
        // The word at the start of the step block is the step number. Adding one to it stands for
        // a step that has run out, and the 0 put in r2, the result register, says that no lap has
        // ended.
        const uint32_t b = GameObject::step_block.at(static_cast<uint32_t>(ctx->r4));
        wr<int32_t>(rdram, b, rd<int32_t>(rdram, b) + 1);
        ctx->r2 = 0;
    });
    // Step and pose must agree before the first frame, since the sound depends on which pose is
    // being left: 127 on leaving 0 and 128 on leaving 4.
    put(GameObject::step_block.at(kObj), game::ObjStepBlock::step, 0);
    put(kObj, GameObject::frame_id, uint16_t{0});
    frame();
    EXPECT_EQ(first_stand->call_count(), 1u);
    EXPECT_EQ(get(work, WalkerWork::flags) & WalkerWork::kOutOfLists, 0);
    EXPECT_FLOAT_EQ(vel(0), 0.75f);
    EXPECT_FLOAT_EQ(vel(1), 0.5f);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 1);
    ASSERT_EQ(sound->call_count(), 1u);
    EXPECT_EQ(sound->last_call().arg(0), 127u);
    // Leaving poses 1, 2 and 3 is silent, so the sound count must not move here.
    for (int i = 0; i < 3; i++) frame();  // poses 2, 3, 4
    EXPECT_EQ(sound->call_count(), 1u);
    frame();  // from 4 to 5
    EXPECT_EQ(sound->last_call().arg(0), 128u);
    EXPECT_EQ(first_stand->call_count(), 1u);
    // Off the floor: no walk; stopped: the turn.
    touch(1, false);
    // Five frames have brought x to its target of 1. Losing the floor zeroes it, and the same
    // frame's approach then adds 0.25, so the walker is still in sub-state 1.
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
    EXPECT_FLOAT_EQ(vel(0), 0.25f) << "stopped, then one step";
    // The turn needs a frame that begins with no x speed, so the speed is taken away by hand. The
    // facing stays 1 here, as it is flipped at the end of the turn and not at its start.
    GameObject::velocity.set(rdram(), kObj, 0, 0.0f);
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 5);
    EXPECT_EQ(get(kObj, GameObject::motion_index), 1);
}

// A reversal runs through sub-states 5, 6 and 1. The facing flips once, on the way from 5 to 6,
// and the last change carries it over unchanged; flipping it twice would send the walker back
// towards the edge.
TEST_P(CarriedWalkerTest, TurningWaitsForItsStepRoutineToReportOne) {
    init(0x403A);
    steps_with(5);
    // Sub-state 6 has an entry of its own, so it needs the controlled step routine as well.
    steps_with(6);
    for (const uint32_t facing : {0u, 1u}) {
        enter(5, facing);
        // Given some speed so that the zero below shows the turn holding the walker in place.
        GameObject::velocity.set(rdram(), kObj, 0, 0.5f);
        step->returns(0);
        for (int i = 0; i < 5; i++) frame();
        EXPECT_EQ(get(kObj, GameObject::sub_state), 5) << "stays in the turn";
        EXPECT_FLOAT_EQ(vel(0), 0.0f);
        step->returns(1);
        frame();
        EXPECT_EQ(get(kObj, GameObject::sub_state), 6);
        EXPECT_EQ(get(kObj, GameObject::motion_index), static_cast<int32_t>(1 - facing));
        frame();
        EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
        EXPECT_EQ(get(kObj, GameObject::motion_index), static_cast<int32_t>(1 - facing));
    }
}

TEST_P(CarriedWalkerTest, TheToggleHopsForTwentyOneFramesAndReturnsToTheState) {
    init(0x403A);
    enter(1, 1);
    touch(1, true);
    // Neither value is at its target, so if the hop's first frame also ran an approach, or the hop
    // failed to save them, the exact 0.6 and 0.4 expected at the end would not come back.
    GameObject::velocity.set(rdram(), kObj, 0, 0.6f);
    GameObject::velocity.set(rdram(), kObj, 1, 0.4f);
    put(kObj, GameObject::frame_id, uint16_t{3});
    toggle->returns(1);
    frame();
    // Put back before the next frame, so that the toggle counts for a single frame.
    toggle->returns(0);
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<floor_walker_state_hop>());
    EXPECT_EQ(get(kHeader, ProbeHeader::primary), 0u);
    EXPECT_EQ(out_of_lists->call_count(), 1u);
    EXPECT_FLOAT_EQ(vel(0), 0.0f);
    // y grows downwards, so -3 lifts the walker. The probe handler and the list membership are
    // gone during the hop and have to be restored together when it ends.
    EXPECT_FLOAT_EQ(vel(1), -3.0f);
    EXPECT_FLOAT_EQ(GameObject::velocity_step.get(rdram(), kObj, 1), 0.2f);
    for (int i = 0; i < 20; i++) frame();
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<floor_walker_state_hop>());
    EXPECT_FLOAT_EQ(vel(1), -3.0f + 20 * 0.2f);
    // The 21st frame ends the hop: it gives back the state routine, both speeds, the probe
    // handlers and the lists, while pose and sub-state were never changed.
    frame();
    EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<floor_walker_state_walking>());
    EXPECT_EQ(probes_reset->last_call().arg(0), kProbes);
    EXPECT_EQ(into_lists->last_call().arg(0), kObj);
    EXPECT_FLOAT_EQ(vel(0), 0.6f);
    EXPECT_FLOAT_EQ(vel(1), 0.4f);
    EXPECT_EQ(get(kObj, GameObject::frame_id), 3) << "pose kept";
    EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
}

TEST_P(CarriedWalkerTest, ACarriedWalkerMakesItsCarrierAndDropsWhenLetGo) {
    struct Case {
        uint16_t kind, carrier;
        uint8_t sub;
    };
    const Case cases[] = {{0x4043, 0x45AA, 3}, {0x4044, 0x45AB, 3}, {0x4045, 0x45AC, 3}, {0x46DD, 0x4041, 2}};
    for (const Case& c : cases) {
        // Fills all ten low bits, so the new instance number has to replace them: 0x23FF must
        // become 0x2005, where merely setting bits would leave 0x23FF.
        put(kCarrier, GameObject::id_low, uint16_t{0x2000 | 0x3FF});
        put(kObj, GameObject::attach_mode, uint8_t{3});
        init(c.kind, 16.0f);
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub);
        // The init only prepares the carrier; it is made in the first frame, after which the
        // walker moves on to the carried routine.
        EXPECT_NE(get(kObj, GameObject::state_routine), game::address_of<floor_walker_state_carried>());
        frame();
        EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<floor_walker_state_carried>());
        EXPECT_EQ(get(kObj, GameObject::sub_state), c.sub);
        EXPECT_EQ(instance->last_call().arg(0), c.carrier);
        // The upper half of the argument is the carrier's kind and the lower half 0x2000, so the
        // first case asks for 0x45AA2000.
        EXPECT_EQ(create->last_call().arg(0), static_cast<uint32_t>(c.carrier) << 16 | 0x2000u);
        EXPECT_FLOAT_EQ(zadove_bits_to_float(create->last_call().arg(1)), 16.0f);
        EXPECT_EQ(get(kCarrier, GameObject::id_low), 0x2005);
        // The carrier's work field points back at the walker, and the walker becomes the carrier's
        // child, so the two are linked both ways.
        EXPECT_EQ(get(kCarrier, GameObject::work), kObj);
        EXPECT_EQ(adopt->last_call().arg(0), kCarrier);
        EXPECT_EQ(adopt->last_call().arg(1), kObj);
        EXPECT_EQ(get(kObj, GameObject::attach_mode), 0);
        EXPECT_EQ(get(kHeader, ProbeHeader::primary), 0u);
        // The walker's x of 16 lies in column 1, and the carrier gets the same edges and variant
        // from it as a walker there would.
        EXPECT_EQ(get(kCarrierHeader, ProbeHeader::edge_a), 0x2242);
        EXPECT_EQ(get(kCarrier, GameObject::variant), 2);
    }
    // Let go: drops, and lands on the floor.
    toggle->returns(1);
    // A carried walker does not hop on a toggle; it stores the answer in kind_word and remains
    // carried.
    frame();
    EXPECT_EQ(get(kObj, GameObject::kind_word), 1) << "the toggle's answer kept";
    toggle->returns(0);
    // Mode 2 is what lets the walker go. The next frame starts the drop, sets the mode to 1 and
    // restores the probe handlers, without which it could not find the floor to land on.
    put(kObj, GameObject::mode, uint8_t{2});
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 4);
    EXPECT_EQ(get(kObj, GameObject::mode), 1);
    EXPECT_EQ(probes_reset->last_call().arg(0), kProbes);
    touch(1, true);
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
}

// The drop is bounded: without a floor it gives up on frame 62 and walks anyway, back in the lists
// and with kind_word cleared. Its y speed gets from 0 to 3 in six steps of 0.5 and then holds.
TEST_P(CarriedWalkerTest, ADropWithoutFloorEndsOnTheSixtySecondFrame) {
    init(0x403A);
    enter(4, 0);
    for (int i = 0; i < 61; i++) frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 4);
    EXPECT_FLOAT_EQ(vel(1), 3.0f) << "fell at its y target";
    frame();
    EXPECT_EQ(get(kObj, GameObject::sub_state), 1);
    EXPECT_EQ(get(kObj, GameObject::kind_word), 0);
    EXPECT_EQ(into_lists->last_call().arg(0), kObj);
}

TEST_P(CarriedWalkerTest, WithNoInstanceOrCarrierItStaysInTheCarrierState) {
    for (int c = 0; c < 2; c++) {
        // 1023 is the largest ten-bit number and here means that no instance is free, so nothing
        // may be created. The second pass has a number, but the creation itself fails with 0.
        instance->returns(c == 0 ? 1023 : 5);
        create->returns(c == 0 ? kCarrier : 0);
        const auto adopts = adopt->call_count();
        init(0x4044);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(floor_walker_enter_carrier, kObj, 0x45ABu)), 0u);
        // The count adds up over both passes, so this check relies on the pass without an instance
        // coming first.
        EXPECT_EQ(create->call_count() > 0, c == 1);
        // Even without a carrier the walker goes on to the carried routine, and nothing is
        // attached.
        frame();
        EXPECT_EQ(adopt->call_count(), adopts);
        EXPECT_EQ(get(kObj, GameObject::sub_state), 3);
        EXPECT_EQ(get(kObj, GameObject::state_routine), game::address_of<floor_walker_state_carried>());
    }
}

TEST_P(CarriedWalkerTest, TheServiceMakesAWalkerFromThePool) {
    make<GameObject>(kPooled).set(GameObject::id_low, uint16_t{0x2800});
    // A pooled object may still hold speed from earlier use; this 9 must be cleared before the
    // walker starts.
    GameObject::velocity.set(rdram(), kPooled, 1, 9.0f);
    mem().write<float>(kPosition, 1.0f);
    mem().write<float>(kPosition + 4, 2.0f);
    mem().write<float>(kPosition + 8, 3.0f);
    instance->returns(7);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(floor_walker_service_make, kPosition, 1u)), kPooled);
    const auto& made = pooled->last_call();
    EXPECT_EQ(made.arg(0), base + Data::kPool);
    // Kind 0x403A is in the upper half and 0x2800 in the lower; the instance number 7 is put in
    // afterwards, giving an id_low of 0x2807.
    EXPECT_EQ(made.arg(1), 0x403A2800u);
    EXPECT_FLOAT_EQ(zadove_bits_to_float(made.arg(2)), 1.0f);
    EXPECT_FLOAT_EQ(zadove_bits_to_float(made.arg(4)), 3.0f);
    EXPECT_EQ(instance->last_call().arg(0), 0x403Au);
    EXPECT_EQ(get(kPooled, GameObject::id_low), 0x2807);
    // This 1 is the mark the free walker's init tests, so a walker made by the service joins the
    // contact lists at once.
    EXPECT_EQ(get(kPooled, GameObject::kind_timer), 1);
    EXPECT_FLOAT_EQ(GameObject::velocity.get(rdram(), kPooled, 1), 0.0f);
    EXPECT_EQ(start->last_call().arg(0), kPooled);
    EXPECT_EQ(pooled_start->last_call().arg(0), kPooled);
    // A full pool gives 0, which the service must hand back without starting anything.
    pooled->returns(0);
    const auto starts = start->call_count();
    EXPECT_EQ(static_cast<uint32_t>(caller.call(floor_walker_service_make, kPosition, 1u)), 0u) << "pool full";
    EXPECT_EQ(start->call_count(), starts);
}

// Running at a second address shows that the tables, the pool and its ready word are reached
// relative to where the overlay was loaded, not at fixed link addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CarriedWalkerTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
