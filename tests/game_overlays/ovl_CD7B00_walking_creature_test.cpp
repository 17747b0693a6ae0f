// The four-variant walking creature at its link address and elsewhere:
// the variant from the start x, the kinds' first states (and nothing more
// without work memory), the probe routine (handlers for probes 0-3 only,
// the ledge turn and its rest), the contact by layer and side, the puff
// (skipped while slot 4 is empty) and the idles' shortened pauses.
#include <bit>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/walking_creature.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::WalkingCreatureOverlay;
using Work = game::WalkingCreatureWork;

// The link address also serves as the first load address of the suite, so one run has the overlay
// where its addresses already fit and the other has it moved.
constexpr uint32_t kRom = 0xCD7B00, kLink = 0x805A1370;
// The records lie at fixed addresses with gaps sized by hand. The probe entries, for one, have
// 0x200 bytes before the kind descriptor begins, so a longer tile list must not grow past that.
constexpr uint32_t kObject = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600,
                   kEntries = 0x80300700, kDesc = 0x80300900, kWork = 0x80301000, kYOffsets = 0x80300A00;
constexpr uint32_t kPlayer = 0x80302000, kPlayerProbes = 0x80302400, kTables = 0x80303000;
// The handler and puff addresses are call targets that get a fake. The state routine addresses
// from 0x807E0200 up are only stored and compared, since the tests call the state routines
// directly.
constexpr uint32_t kRegistry = 0x80304000, kSlots = 0x80304100, kPuff = 0x807E0000, kHandlers = 0x807E0100;

// Runs each routine by itself on hand-laid records, with the calls it makes into the rest of the
// game replaced per test. Overlay data is written and expected relative to base, so a pointer
// still holding its link address would miss these values when the overlay is loaded elsewhere.
class WalkingCreatureTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    // Kept in call order, because the order in which probes reach their handlers is itself
    // checked.
    std::vector<std::pair<uint32_t, uint32_t>> handled;  // (handler, probe)

    // Lays down what the routines read: overlay tables, the object with its probe set and header,
    // and the service registry. Values a test doesn't overwrite come from here, so changing one,
    // such as the height of 120, shifts the numbers expected further down.
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each sub-state gets its own routine address, so the object's state_routine tells which
        // sub-state was entered: sub-state 7 leaves 0x807E021C. All motions share one table and
        // entry index 0, so the descriptor loaded depends on the facing alone.
        for (uint32_t s = 0; s < 10; s++) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow + 4 * s, 0x807E0200u + 4 * s);
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, kTables);
            mem().write<int32_t>(base + Data::kEntryIndexes + 4 * s, 0);
        }
        // Each fake notes its own address beside its second argument, the probe number, so a
        // handler called for the wrong probe shows up as a wrong pair.
        for (uint32_t i = 0; i < 4; i++) {
            const uint32_t handler = kHandlers + 4 * i;
            mem().write<uint32_t>(base + Data::kProbeHandlers + 4 * i, handler);
            fake(handler, "probe handler").does([this, handler](uint8_t* rdram, zadove_context* ctx) {
                handled.emplace_back(handler, game::arg_u32(rdram, ctx, 1));
            });
        }
        mem().write<uint32_t>(base + Data::kProbeHandlers + 16, 0x807E0FF0u);  // past the table: never called
        mem().write<float>(base + Data::kNear, 40.0f);
        make<GameObject>(kObject)
            .set(GameObject::kind_code, Data::kKindWalk)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::kind_desc, kDesc)
            .set(GameObject::local_pos, {0.0f, 120.0f, 0.0f})
            .set(GameObject::world_pos, {0.0f, 120.0f, 0.0f});
        // The display selectors expected by the variant test count from this value, 512 for each
        // variant: variant 2 gives 0x1000 + 1024.
        put(kDesc, game::ObjKindDesc::image_data, 0x1000u);
        put(kProbes, ObjProbeSet::header, kHeader);
        put(kHeader, ProbeHeader::entries, kEntries);
        put(kHeader, ProbeHeader::y_offsets, kYOffsets);
        // Only the list's slot pointer and capacity are set here. Slot 4 stays empty until the
        // puff test fills it.
        make<ObjList>(kRegistry).set(ObjList::slots, kSlots).set(ObjList::capacity, 50);
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        replace<sound_args_pan>("pan").returns(0x800F95B0);
        // This answer stands for no free sound column, which the variant test expects to find in
        // the object as kNoColumn.
        replace<sound_request_table_start_free>("start").returns(10);
    }

    // Attaches a cleared work record, so a table row doesn't inherit timers, cooldowns or step
    // counts from the row before. Only the work pointer and sub-state of the object are written:
    // speeds, position, pose and state_routine carry over, and a test that depends on them must
    // set them again. Call it before setting work fields, as it wipes them.
    void with_work(uint8_t sub) {
        put(kObject, GameObject::work, kWork);
        for (uint32_t i = 0; i < Work::kSize; i += 4) wr<uint32_t>(rdram(), kWork + i, 0u);
        put(kObject, GameObject::sub_state, sub);
    }
    // The position in the list is the probe number. A shorter list leaves old codes behind in
    // later entries, but the count keeps them out of reach.
    void set_tiles(const std::vector<uint16_t>& tiles) {
        put(kHeader, ProbeHeader::count, static_cast<uint32_t>(tiles.size()));
        for (uint32_t i = 0; i < tiles.size(); i++) put(kEntries + ProbeEntry::kSize * i, ProbeEntry::code, tiles[i]);
    }
};

TEST_P(WalkingCreatureTest, TheStartXGivesTheVariant) {
    // The routine finds its work record through the object as well as through the return value, so
    // the fake has to supply both.
    replace<object_work_alloc>("work").does([](uint8_t* rdram, zadove_context* ctx) {
        GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
        game::ret(ctx, kWork);
    });
    FakeFunction& select = replace<object_palette_select>("selector");
    FakeFunction& leave = replace<object_leave_contact_lists>("leave lists");
    replace<object_motion_params_load>("motion");
    struct Case {
        float x;
        uint32_t selector;  // 0: unchanged
        uint16_t a, b;
        int32_t toggle;
    };
    // The variant is the whole part of x divided by 16, modulo 4. 15.9 gives 0 and 16.0 gives 1;
    // 47.5 gives 2; 112 gives 7, which wraps to 3. The toggle state is not the variant number:
    // variants 0 to 3 start at 1, 2, 0 and 3.
    const Case cases[] = {{15.9f, 0, 0x2422, 0x2444, 1},
                          {16.0f, 0x1000 + 512, 0x2242, 0x2244, 2},
                          {47.5f, 0x1000 + 1024, 0x4222, 0x2244, 0},
                          {112.0f, 0x1000 + 1536, 0x2224, 0x4244, 3}};
    for (const Case& c : cases) {
        // The fake counts across all rows, so the difference is taken. Variant 0 must make no
        // selector call at all, since it keeps the display data it has.
        const size_t selects = select.call_count();
        put(kObject, GameObject::local_pos[0], c.x);
        caller.call(walking_creature_init, kObject);
        EXPECT_EQ(select.call_count(), selects + (c.selector != 0 ? 1 : 0)) << c.x;
        if (c.selector != 0) {
            EXPECT_EQ(select.last_call().arg(1), c.selector) << c.x;
        }
        EXPECT_EQ(get(kHeader, ProbeHeader::edge_a), static_cast<int16_t>(c.a)) << c.x;
        EXPECT_EQ(get(kHeader, ProbeHeader::edge_b), static_cast<int16_t>(c.b)) << c.x;
        EXPECT_EQ(get(kObject, GameObject::variant), c.toggle) << c.x;
    }
    EXPECT_EQ(leave.call_count(), 4u);
    EXPECT_EQ(get(kHeader, ProbeHeader::want_list1), 0);
    // The start height is kept in the work record because the hop later lands relative to it, not
    // to wherever the object is by then.
    EXPECT_EQ(get(kWork, Work::ground_y), 120.0f);
    EXPECT_EQ(get(kObject, GameObject::removal_routine), game::address_of<walking_creature_remove>());
    EXPECT_EQ(get(kObject, GameObject::sound_column), Data::kNoColumn) << "no free column";
    EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<walking_creature_contact>());
    // The flags are read from the overlay's own data, so this pointer has to move with the load
    // address.
    EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kDrawFlags);
}

TEST_P(WalkingCreatureTest, EachKindStartsItsOwnWayAndNoneWithoutWork) {
    bool memory = true;
    replace<object_work_alloc>("work").does([&memory](uint8_t* rdram, zadove_context* ctx) {
        if (memory) GameObject::work.set(rdram, game::arg_u32(rdram, ctx, 0), kWork);
        game::ret(ctx, memory ? kWork : 0u);
    });
    replace<object_leave_contact_lists>("leave lists");
    FakeFunction& motion = replace<object_motion_params_load>("motion");
    struct Case {
        uint16_t kind;
        int32_t placed, facing;
        uint8_t sub;
    };
    // The turned kinds face 1 although placed with 0, while the plain ones keep the facing they
    // were placed with. The walking kinds begin in sub-state 1 and the idle kinds in 4.
    const Case cases[] = {{Data::kKindWalkTurned, 0, 1, 1},
                          {Data::kKindWalk, 0, 0, 1},
                          {Data::kKindWalk, 1, 1, 1},
                          {Data::kKindIdleTurned, 0, 1, 4},
                          {Data::kKindIdle, 0, 0, 4}};
    for (const Case& c : cases) {
        // The pose is both input and result, so it is written again for every row.
        record<GameObject>(kObject).set(GameObject::kind_code, c.kind).set(GameObject::pose, c.placed);
        caller.call(walking_creature_init, kObject);
        EXPECT_EQ(get(kObject, GameObject::pose), c.facing) << std::hex << c.kind;
        EXPECT_EQ(get(kObject, GameObject::sub_state), c.sub) << std::hex << c.kind;
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0x807E0200u + 4 * c.sub);
        // The facing must be settled before the state is set, because it picks the descriptor:
        // facing 1 takes the second one in the table.
        EXPECT_EQ(motion.last_call().arg(1), kTables + game::MotionDescriptor::kSize * static_cast<uint32_t>(c.facing));
    }
    memory = false;
    FakeFunction& destroy = replace<object_destroy>("destroy").returns(1);
    // A turned kind placed at 0 makes an early exit visible: had the routine gone on after the
    // failed allocation, the pose would have become 1.
    record<GameObject>(kObject).set(GameObject::kind_code, Data::kKindWalkTurned).set(GameObject::pose, 0);
    put(kObject, GameObject::sub_state, uint8_t{0});
    const size_t loads = motion.call_count();
    caller.call(walking_creature_init, kObject);
    EXPECT_EQ(destroy.call_count(), 1u);
    // The rows above left kWork in this field and the fake writes nothing on failure, so the zero
    // comes from the routine itself. A stale pointer here would pass for a valid work record.
    EXPECT_EQ(get(kObject, GameObject::work), 0u);
    EXPECT_EQ(motion.call_count(), loads) << "no state set";
    EXPECT_EQ(get(kObject, GameObject::pose), 0);
}

// Solid probes call their handlers from the last to the first; probe 4 is
// the ledge; a solid probe past it has no handler and is passed over.
TEST_P(WalkingCreatureTest, ProbesCallTheHandlersOfProbesZeroToThreeOnly) {
    // With the stepping replaced by nothing, the probe routine reads exactly the codes that
    // set_tiles wrote.
    replace<probe_set_step>("probe step");
    constexpr uint16_t kSolid = 0x0301, kSlope = 0x3801, kSlopeB = 0x4005;
    with_work(3);
    // All bits are set beforehand, so the zero at the end shows that the routine drops the last
    // frame's contacts before the handlers add new ones.
    put(kProbes, ObjProbeSet::contact, 0xFFFFu);
    // Probes 0, 3, 4 and 5 are solid, but only 3 and 0 are handed on, in that order. The slope
    // codes at 2 and 6 call nothing, even though probe 2 has a handler.
    set_tiles({kSolid, 0, kSlope, kSolid, kSolid, kSolid, kSlopeB});
    caller.call(walking_creature_probe, kObject);
    EXPECT_EQ(handled, (std::vector<std::pair<uint32_t, uint32_t>>{{kHandlers + 12, 3}, {kHandlers, 0}}));
    EXPECT_EQ(get(kProbes, ObjProbeSet::contact), 0u);
    EXPECT_EQ(get(kObject, GameObject::sub_state), 3) << "probe 4 solid: no ledge";
}

TEST_P(WalkingCreatureTest, TurnsAtALedgeOnlyWalkingOnTheGroundAfterItsRest) {
    replace<probe_set_step>("probe step");
    replace<object_motion_params_load>("motion");
    struct Case {
        uint8_t sub;
        int32_t cooldown, on_ground;
        bool turns;
    };
    // The cooldown is counted down before it is tested: 2 becomes 1 and still blocks the turn,
    // while 1 becomes 0 and lets it happen in the same call. The last two rows are in the air and
    // in a sub-state other than the walk, and neither turns.
    const Case cases[] = {{3, 0, 1, true}, {3, 2, 1, false}, {3, 1, 1, true}, {3, 0, 0, false}, {2, 0, 1, false}};
    for (const Case& c : cases) {
        with_work(c.sub);
        put(kWork, Work::turn_cooldown, c.cooldown);
        put(kWork, Work::on_ground, c.on_ground);
        // Five empty tiles leave probe 4 without ground, which makes the ledge, and give the wall
        // handlers nothing to do.
        set_tiles({0, 0, 0, 0, 0});
        // The previous position differs from the current one, so stepping back from the ledge can
        // be seen. Speed, target and pose are written again because a turn in an earlier row
        // changed them.
        record<GameObject>(kObject)
            .set(GameObject::pose, 0)
            .set(GameObject::velocity, {1.0f, 0.5f, 0.0f})
            .set(GameObject::target_velocity, {1.0f, 0.5f, 0.0f})
            .set(GameObject::prev_world_pos, {-1.0f, 119.0f, 0.0f});
        caller.call(walking_creature_probe, kObject);
        EXPECT_EQ(get(kObject, GameObject::pose), c.turns ? 1 : 0) << int{c.sub} << " " << c.cooldown;
        if (!c.turns) continue;
        EXPECT_EQ(get(kWork, Work::turn_cooldown), 100);
        EXPECT_EQ(get(kObject, GameObject::velocity[0]), -1.0f);
        // The target turns along with the speed; left at 1, it would draw the speed back towards
        // the ledge.
        EXPECT_EQ(get(kObject, GameObject::target_velocity[0]), -1.0f);
        EXPECT_EQ(get(kObject, GameObject::velocity[1]), 0.0f);
        EXPECT_EQ(get(kObject, GameObject::local_pos[0]), -1.0f);
        EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 119.0f);
        // The walk is entered again rather than merely continued, so the motion is loaded for the
        // new facing.
        EXPECT_EQ(get(kObject, GameObject::state_routine), 0x807E0200u + 4 * 3);
    }
}

// A wall ahead pushes it out on its facing's side, blocks that way and
// turns it, but only walking on the ground out of its turn's rest.
TEST_P(WalkingCreatureTest, AWallTurnsItWhenTurnsAreAllowed) {
    replace<object_motion_params_load>("motion");
    FakeFunction& compute = replace<probe_callback_always>("push-out");
    FakeFunction& apply = replace<probe_callback_push_always>("apply");
    struct Case {
        void (*handler)(uint8_t*, zadove_context*);
        int32_t facing, cooldown;
        uint32_t computed, applied, bits;
    };
    const uint32_t left = game::address_of<probe_entry_push_left_biased>(),
                   right = game::address_of<probe_entry_push_right_biased>();
    // Each handler appears with the facing that makes its wall lie ahead. The third row is still
    // resting after a turn, so it gets no push-out, no blocked side and no turn.
    const Case cases[] = {
        {walking_creature_wall, 1, 0, left, game::address_of<probe_cancel_right_push>(), 0x0F},
        {walking_creature_wall_other, 0, 0, right, game::address_of<probe_cancel_left_push>(), 0xF0},
        {walking_creature_wall, 0, 5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        with_work(3);
        put(kWork, Work::on_ground, 1);
        put(kWork, Work::turn_cooldown, c.cooldown);
        // A bit outside both side masks is set first, so the result shows that the handler adds
        // its bits to the contacts of other probes: 0x100 becomes 0x10F or 0x1F0.
        put(kProbes, ObjProbeSet::contact, 0x100u);
        put(kObject, GameObject::pose, c.facing);
        const size_t computed = compute.call_count();
        caller.call(c.handler, kObject, 2u);
        EXPECT_EQ(get(kProbes, ObjProbeSet::contact), 0x100u | c.bits) << c.facing << " " << c.cooldown;
        if (c.computed == 0) {
            EXPECT_EQ(compute.call_count(), computed);
            EXPECT_EQ(get(kObject, GameObject::pose), c.facing);
            continue;
        }
        EXPECT_EQ(compute.last_call().arg(1), 2u);
        EXPECT_EQ(compute.last_call().arg(2), c.computed);
        EXPECT_EQ(apply.last_call().arg(2), c.applied);
        EXPECT_EQ(get(kObject, GameObject::pose), 1 - c.facing) << "turned";
        EXPECT_EQ(get(kWork, Work::turn_cooldown), 100);
    }
}

// Hopping in place: a hop when its timer comes to 1, a landing below the
// ground height and 50 frames' rest; the player near sends it to 7.
TEST_P(WalkingCreatureTest, HopsInPlaceUntilThePlayerComesNear) {
    replace<object_motion_params_load>("motion");
    FakeFunction& find = replace<player_find>("player").returns(kPlayer);
    make<GameObject>(kPlayer).set(GameObject::world_pos, {300.0f, 0.0f, 0.0f});
    mem().write<float>(base + Data::kHopStep, 0.5f);
    mem().write<float>(base + Data::kLanding, 3.0f);
    with_work(7);
    put(kWork, Work::ground_y, 120.0f);
    // The timer drops from 2 to 1 within the call, and reaching 1 starts the hop. The later calls
    // with 0 or a long rest must not start another.
    put(kWork, Work::hop_timer, 2);
    put(kObject, GameObject::frame_id, uint16_t{4});
    caller.call(walking_creature_state_hop, kObject);
    // Height grows downwards, so -3 is a leap up. With a target of 3 and a step of 0.5, the speed
    // takes 12 steps to swing from rising to falling.
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), -3.0f) << "the hop";
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 3.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity_step[1]), 0.5f);
    EXPECT_EQ(get(kObject, GameObject::frame_id), 0);
    // Coming down past the ground height with the timer run out: landed.
    record<GameObject>(kObject).set(GameObject::velocity, {0.0f, 2.0f, 0.0f}).set(GameObject::local_pos, 1, 121.0f);
    put(kWork, Work::hop_timer, 0);
    caller.call(walking_creature_state_hop, kObject);
    // The object is set down at the ground height less the landing offset, 120 - 3, wherever it
    // had got to; here it had sunk to 121.
    EXPECT_EQ(get(kObject, GameObject::local_pos[1]), 117.0f);
    EXPECT_EQ(get(kObject, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(get(kObject, GameObject::target_velocity[1]), 0.0f);
    EXPECT_EQ(get(kWork, Work::hop_timer), 50);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0u) << "no sub-state change";
    // Resting, the player within 40 + 100 across: sub-state 7.
    put(kPlayer, GameObject::world_pos[0], 140.5f);
    caller.call(walking_creature_state_hop, kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0u) << "140.5 away";
    // Exactly 140 still counts as near. The player is also 120 away in height, which would put it
    // about 184 off in a straight line, so only the distance across matters.
    put(kPlayer, GameObject::world_pos[0], 140.0f);
    caller.call(walking_creature_state_hop, kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0x807E0200u + 4 * Data::kHopNear);
    find.returns(0);
    // The call before left a routine here and the player is still placed within reach, so the
    // field is cleared to show that a missing player changes nothing.
    put(kObject, GameObject::state_routine, 0u);
    caller.call(walking_creature_state_hop, kObject);
    EXPECT_EQ(get(kObject, GameObject::state_routine), 0u) << "no player: nothing";
}

TEST_P(WalkingCreatureTest, ContactByLayerAndSide) {
    constexpr uint32_t kOffset = 0x80305000, kHalf = 0x80305010;
    replace<probe_set_step>("probe step");
    FakeFunction& side = replace<box_nearest_side>("side");
    FakeFunction& tile = replace<tile_map_read_filtered>("tile");
    FakeFunction& bounce = replace<shared_state_request_knock_vertical>("bounce");
    FakeFunction& defeat = replace<defeat_squash>("defeat");
    FakeFunction& hit = replace<shared_state_request_contact>("hit");
    with_work(3);
    // The second offset belongs to probe 1. With the object at 120, it puts the tile lookup at
    // 114.
    wr<float>(rdram(), kYOffsets + 4, -6.0f);
    make<GameObject>(kPlayer)
        .set(GameObject::kind_code, game::ObjId::kPlayerKind)
        .set(GameObject::probe_set, kPlayerProbes);
    struct Case {
        uint8_t layer;
        uint16_t tile;
        int32_t side;
        uint8_t mode, sub;
        int bounces, defeats, hits;
    };
    // Layer 0 makes contact on tile 0x0301 but not on 0x2801, and layer 2 the other way round.
    // Once contact counts, side 3 defeats the creature and bounces the player, while sides 1 and 4
    // hit the player. The bounce is left out only for the pair of mode 1 and sub-state 15:
    // changing either value brings it back, and the defeat happens regardless.
    const Case cases[] = {
        {0, 0x0301, 3, 0, 0, 1, 1, 0},  {1, 0x0301, 1, 0, 0, 0, 0, 1},  {0, 0x2801, 3, 0, 0, 0, 0, 0},
        {2, 0x2801, 4, 0, 0, 0, 0, 1},  {2, 0x0301, 3, 0, 0, 0, 0, 0},  {3, 0x2801, 3, 0, 0, 0, 0, 0},
        {0, 0x0301, 3, 1, 15, 0, 1, 0}, {0, 0x0301, 3, 1, 14, 1, 1, 0}, {0, 0x0301, 3, 2, 15, 1, 1, 0},
    };
    for (const Case& c : cases) {
        put(kPlayerProbes, ObjProbeSet::layer, c.layer);
        record<GameObject>(kPlayer).set(GameObject::mode, c.mode).set(GameObject::sub_state, c.sub);
        tile.returns(c.tile);
        side.returns(c.side);
        const size_t b = bounce.call_count(), d = defeat.call_count(), h = hit.call_count();
        caller.call(walking_creature_contact, kObject, kPlayer, kOffset, kHalf);
        EXPECT_EQ(bounce.call_count() - b, static_cast<size_t>(c.bounces)) << int{c.layer} << std::hex << " " << c.tile;
        EXPECT_EQ(defeat.call_count() - d, static_cast<size_t>(c.defeats)) << int{c.layer} << std::hex << " " << c.tile;
        EXPECT_EQ(hit.call_count() - h, static_cast<size_t>(c.hits)) << int{c.layer} << std::hex << " " << c.tile;
    }
    EXPECT_EQ(tile.last_call().f14, 114.0f) << "at probe 1's height";
    // A float that follows an integer argument travels in an integer register, so the bounce speed
    // is compared by its bits.
    EXPECT_EQ(bounce.calls()[0].arg(1), std::bit_cast<uint32_t>(-5.0f));
    EXPECT_EQ(defeat.calls()[0].arg(1), kPlayer);
    EXPECT_EQ(hit.calls()[0].arg(2), kOffset);
}

TEST_P(WalkingCreatureTest, ThePuffGoesThroughSlotFourWhenThere) {
    with_work(3);
    std::vector<std::vector<float>> puffs;
    // The ten words are copied during the call, since the record passed need not outlast it.
    fake(kPuff, "puff").does([&puffs](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        std::vector<float> words;
        for (uint32_t i = 0; i < 10; i++) words.push_back(rd<float>(rdram, r + 4 * i));
        puffs.push_back(words);
    });
    // The x offsets are kept per facing, and this is the one for facing 1.
    mem().write<float>(base + Data::kPuffX + 4, -6.0f);
    mem().write<float>(base + Data::kPuffZ, 0.5f);
    record<GameObject>(kObject).set(GameObject::pose, 1).set(GameObject::local_pos, {30.0f, 40.0f, 2.0f});
    caller.call(walking_creature_puff, kObject);
    EXPECT_TRUE(puffs.empty()) << "slot 4 empty: skipped";
    wr<uint32_t>(rdram(), kSlots + 4 * Data::kPuffSlot, kPuff);
    caller.call(walking_creature_puff, kObject);
    ASSERT_EQ(puffs.size(), 1u);
    // For the object at 30, 40, 2 the place comes out as 30 - 6 = 24 across, 40 + 8 = 48 down and
    // 2 - 0.5 = 1.5 in depth.
    EXPECT_EQ(puffs[0], (std::vector<float>{0.0f, 24.0f, 48.0f, 1.5f, 1.5f, 1.5f, 0.0f, 0.0f, 0.0f, 0.0f}));
}

// At the end of the six-step idle an odd draw shortens the pause, to 10
// frames when nothing is left; the three-step idle keeps what is left.
TEST_P(WalkingCreatureTest, TheIdlesShortenTheirPauses) {
    replace<object_motion_params_load>("motion");
    replace<player_find>("player").returns(kPlayer);
    // Far beyond the near distance of 40, so the player's place doesn't end the idle and only the
    // step count decides.
    make<GameObject>(kPlayer).set(GameObject::world_pos, {500.0f, 0.0f, 0.0f});
    FakeFunction& random = replace<random_next>("random").returns(1);
    FakeFunction& share = replace<random_unit_next>("share").returns_f(0.5f);
    for (uint32_t i = 0; i < 6; i++) {
        mem().write<int32_t>(base + Data::kSixLengths + 4 * i, 3);
        mem().write<uint8_t>(base + Data::kSixCodes + i, static_cast<uint8_t>(20 + i));
    }
    for (uint32_t i = 0; i < 3; i++) {
        mem().write<int32_t>(base + Data::kThreeLengths + 4 * i, 1);
        mem().write<uint8_t>(base + Data::kThreeCodes + i, static_cast<uint8_t>(30 + i));
    }
    struct Case {
        void (*routine)(uint8_t*, zadove_context*);
        uint32_t steps;
        int32_t length;
        float share;
        uint32_t draw;
        int32_t left;
        uint8_t sub;
    };
    // An odd draw scales the six-step pause by the share: 8 at 0.5 leaves 4, and a length of 0 is
    // replaced by 10. An even draw keeps the 8 and enters sub-state 6. The three-step idle ignores
    // both draw and share, even keeping a 0, and enters sub-state 4 each time.
    const Case cases[] = {
        {walking_creature_state_idle_six, 6, 8, 0.5f, 1, 4, 6},
        {walking_creature_state_idle_six, 6, 0, 0.5f, 1, 10, 6},
        {walking_creature_state_idle_six, 6, 8, 0.5f, 2, 8, 6},
        {walking_creature_state_idle_three, 3, 1, 0.99f, 2, 1, 4},
        {walking_creature_state_idle_three, 3, 0, 0.5f, 1, 0, 4},
    };
    for (const Case& c : cases) {
        // The cleared step_left makes the next step due at once, so one call is enough to reach
        // the end of the sequence.
        with_work(6);
        const uint32_t lengths = c.steps == 6 ? Data::kSixLengths : Data::kThreeLengths;
        // step_index names the step about to start. Its length goes into step_left and the index
        // moves on, here from the last step round to 0. That is why the length is written to the
        // last entry, and why 8 is left rather than the 3 of the first step.
        mem().write<int32_t>(base + lengths + 4 * (c.steps - 1), c.length);
        put(kWork, Work::step_index, static_cast<int32_t>(c.steps - 1));
        put(kObject, GameObject::state_routine, 0u);
        random.returns(c.draw);
        share.returns_f(c.share);
        caller.call(c.routine, kObject);
        EXPECT_EQ(get(kWork, Work::step_index), 0);
        EXPECT_EQ(get(kWork, Work::step_left), c.left) << c.steps << " " << c.length << " " << c.share;
        const bool changes = c.steps == 3 || (c.draw & 1) == 0;
        EXPECT_EQ(get(kObject, GameObject::state_routine), changes ? 0x807E0200u + 4 * c.sub : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WalkingCreatureTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
