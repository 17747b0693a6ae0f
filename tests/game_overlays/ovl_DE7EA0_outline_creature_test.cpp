// The outline creature, its parts and its spawn block at their link address
// and elsewhere: the entry, the inits and what they do without work or
// parts, the table sounds, the curve blends, the outline and its buffers,
// the part placement, the flash, the drawn strip, the sub-states, the pull,
// the block's cells, spawn and end, and the contacts.
#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <tuple>
#include <vector>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/looping_flyer.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/outline_creature.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::OutlinePartPlacement;
using game::Rumble;
using zadove::test::FakeFunction;
using Data = game::OutlineCreatureOverlay;
using Work = game::OutlineCreatureWork;

// The overlay is loaded by its ROM address and run at two bases: kLink is one, and the other is
// given where the suite is instantiated at the end. Table addresses in the tests therefore go
// through data(), which adds the base in use, while the records below sit at fixed addresses.
constexpr uint32_t kRom = 0xDE7EA0, kLink = 0x806CB720;
// The object records are spaced 0x400 apart so that writes to one cannot reach the next. Five
// parts from 0x80301000 end at 0x80302400, which is still below the work record at 0x80304000.
constexpr uint32_t kCreature = 0x80300000, kBlock = 0x80300400, kPlayer = 0x80300800, kOther = 0x80300C00;
constexpr uint32_t kParts = 0x80301000;  // five records, 0x400 apart
// There is one graphics record, one probe set and one probe header for the creature, the block,
// the parts and kOther. A colour or contact routine written through any of these objects is read
// back at the same address, so tests that loop over cases clear it first.
constexpr uint32_t kWork = 0x80304000, kGfx = 0x80306000, kProbeSet = 0x80306100, kHeader = 0x80306200;
constexpr uint32_t kPlayerWork = 0x80307000, kCurves = 0x80308000;
constexpr uint32_t kRegistry = 0x80350000, kSlots = 0x80350100;
constexpr uint32_t kBuffer = 0x80360000, kListStart = 0x80361000;
constexpr uint32_t kService = 0x807E0000, kMessage = 0x807E0100;
// These addresses are compared, not called: the tests run each state routine directly and then
// look at which address was stored in the object.
constexpr uint32_t kStates = 0x80001000;  // fake state routines, 0x10 per sub-state

// Float arguments that follow an integer argument are passed to a routine as raw words, so callers
// wrap them with this, and expectations on such arguments compare the same bit patterns.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
uint32_t part(uint32_t k) { return kParts + 0x400 * k; }
// Sub-state 12, for example, gives 0x800010C0, so the stored routine alone tells which sub-state
// was entered.
uint32_t state(uint32_t sub) { return kStates + 0x10 * sub; }

class OutlineCreatureTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        // The base must be set before anything else here, because data() adds it and the table
        // writes below would otherwise land at the bare offsets.
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The player is left out of this loop: it gets a work record of its own instead, which the
        // pull test uses for the contact flag.
        for (const uint32_t o : {kCreature, kBlock, kOther, part(0), part(1), part(2), part(3), part(4)})
            make<GameObject>(o).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbeSet);
        make<GameObject>(kPlayer).set(GameObject::work, kPlayerWork);
        put(kCreature, GameObject::work, kWork);
        make<Work>(kWork);
        make<game::ObjProbeSet>(kProbeSet).set(game::ObjProbeSet::header, kHeader);
        // The effect services are reached in two steps, from the globals to the registry and from
        // there to an array of slots. Nothing is put in the slots here, so a test that wants a
        // service called must write its address to slot(n) itself.
        put(GameGlobals::kAddress, GameGlobals::service_registry, kRegistry);
        put(kRegistry, ObjList::slots, kSlots);
        // The entries written begin 52 bytes into the table, which is the size of 13 four-byte
        // entries. Sub-state 12 is thus at offset 52 + 48 = 100. A state routine taken from any
        // other row would not match state(sub).
        for (uint32_t sub = 0; sub < 13; sub++)
            wr<uint32_t>(rdram(), data(Data::kStateTable + 52 + 4 * sub), state(sub));
        // Each pose gets a curve of its own, 0x40 bytes long, which is enough for the signed byte
        // at each of the 59 outline points. The edge curves start 0x200 after the centre curves,
        // so eight poses fit before the two sets would overlap.
        for (uint32_t p = 0; p < Data::kPoses; p++) {
            wr<uint32_t>(rdram(), data(Data::kCentreCurves + 4 * p), centre_curve(p));
            wr<uint32_t>(rdram(), data(Data::kEdgeCurves + 4 * p), edge_curve(p));
        }
        // Weights run from 0 to 1000, so a scale of 0.001 brings a blended centre back to curve
        // units: 40 * 1000 * 0.001 = 40. The two edge scales are 0.002 and 0.004, so the drawn and
        // rest results differ by a factor of two and cannot be mistaken for each other.
        put_f(Data::kCentreScale, 0.001f);
        put_f(Data::kEdgeScaleDrawn, 0.002f);
        put_f(Data::kEdgeScaleRest, 0.004f);
        put_f(Data::kWeightScale, 0.001f);
        put_f(Data::kDrawScale, 0.5f);
        // These three are replaced for the whole suite because many routines ask for the player,
        // the mirroring or a random number. Tests change their answers through the pointers kept
        // in the fixture, and a test that leaves the mirror answer alone works with an unmirrored
        // creature.
        player = &replace<player_find>("player").returns(kPlayer);
        mirror = &replace<object_mirror_flag>("mirror");
        random = &replace<random_next>("random");
    }
    uint32_t data(uint32_t offset) const { return base + offset; }
    static uint32_t centre_curve(uint32_t p) { return kCurves + 0x40 * p; }
    static uint32_t edge_curve(uint32_t p) { return kCurves + 0x200 + 0x40 * p; }
    void put_f(uint32_t offset, float v) { wr<float>(rdram(), data(offset), v); }
    void put_curve(uint32_t curve, uint32_t i, int8_t v) { wr<int8_t>(rdram(), curve + i, v); }
    // Slots are four-byte routine addresses. A zero slot counts as empty, and the tests check that
    // the caller then goes on without the effect or reward.
    uint32_t slot(uint32_t n) const { return kSlots + 4 * n; }
    // The link is made in both directions because the code under test uses both: the creature
    // finds its parts through its work record, and a part that is hit finds its creature through
    // its parent.
    void attach_parts() {
        for (uint32_t k = 0; k < 5; k++) {
            put(kWork, Work::parts[k], part(k));
            put(part(k), GameObject::parent, kCreature);
        }
    }
    // Sine, cosine and the vector's direction (atan2 of y over x, 0 up to
    // 360) from the host's maths: the game's angle tables are not placed.
    void host_trig() {
        // The replaced routines take degrees while the host functions take radians, so sine and
        // cosine multiply by this factor and the direction divides by it.
        constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;
        replace<angle_sine>("sine").does(
            [=](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, std::sin(zadove_freg(ctx, 12).fl * kDegree)); });
        replace<angle_cosine>("cosine").does(
            [=](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, std::cos(zadove_freg(ctx, 12).fl * kDegree)); });
        replace<vector_angle_degrees>("direction").does([=](uint8_t*, zadove_context* ctx) {
            // The x component arrives in the first float register and y in the second, the reverse
            // of the host function's argument order. The host gives -180 to 180, so a negative
            // result is turned round: about -14 degrees becomes 346, which matters to the cone
            // check in the pull test.
            const float a = std::atan2(zadove_freg(ctx, 14).fl, zadove_freg(ctx, 12).fl) / kDegree;
            game::ret_f(ctx, a < 0.0f ? a + 360.0f : a);
        });
    }
    // random_next gives these in turn, then 0.
    void randoms(std::vector<uint32_t> values) {
        // The lambda holds its own copy of the list and its own position, so each call of randoms
        // starts a new sequence. Running off the end gives 0, which is also a meaningful draw in
        // the sub-state routines.
        random->does([values, i = size_t{0}](uint8_t*, zadove_context* ctx) mutable {
            game::ret(ctx, i < values.size() ? values[i++] : 0u);
        });
    }

    uint32_t base = 0;
    FakeFunction *player = nullptr, *mirror = nullptr, *random = nullptr;
};

// The entry returns the address of an init without running it, choosing by the 16-bit kind at the
// start of the record it is given. Kind 0x45A5 has no init of its own and shows the fallback to
// the creature's.
TEST_P(OutlineCreatureTest, TheEntryGivesEachKindItsInitAndTheCreatureOtherwise) {
    const uint32_t creature = game::address_of<outline_creature_init>();
    const std::pair<uint16_t, uint32_t> cases[] = {
        {0x45A0, creature},
        {0x45A1, creature},
        {0x45A2, game::address_of<outline_creature_part_init>()},
        {0x45A3, game::address_of<outline_creature_block_init>()},
        {0x45A4, game::address_of<outline_creature_weak_part_init>()},
        {0x45A5, creature},
    };
    for (const auto& [kind, init] : cases) {
        wr<uint16_t>(rdram(), 0x80310000, kind);
        EXPECT_EQ(call_u32(outline_creature_entry, 0x80310000u), init) << std::hex << kind;
    }
}

// The column kept: a free one taken (10 again when none is), a busy one
// updated or stopped, one whose sound has ended neither restarted nor
// cleared; the dying row's level falls with the timer, other rows have 0.
TEST_P(OutlineCreatureTest, TableSoundsKeepTheirColumn) {
    auto& busy = replace<sound_request_table_busy>("busy");
    auto& start = replace<sound_request_table_start_free>("start");
    auto& update = replace<sound_request_table_update>("update");
    auto& stop = replace<sound_request_table_stop>("stop");
    auto& args = replace<sound_args_pan_param>("args").returns(0x800F95B0);
    put_f(Data::kVolumeScale, 0.25f);
    // Column 10 stands for no column held, and it is also what the start routine gives when none
    // is free. The starts and updates fields are never both set, because a sound that holds a
    // column is updated there and not requested again.
    struct Case {
        uint32_t row;
        int16_t column;
        int32_t busy, timer;
        uint32_t free_column;
        int16_t kept;
        bool starts, updates;
        int32_t level;
    };
    const Case keep[] = {
        {48, 10, 0, 7, 3, 3, true, false, 0},   {48, 10, 0, 7, 10, 10, true, false, 0},
        {48, 4, 1, 7, 0, 4, false, true, 0},    {48, 4, 0, 7, 0, 4, false, false, 0},
        {74, 10, 0, 500, 2, 2, true, false, 0}, {74, 6, 1, 100, 0, 6, false, true, 100},
    };
    // The two row 74 cases fit a level of (500 - timer) * 0.25, with the scale set above: a timer
    // of 500 gives 0 and a timer of 100 gives 100. Row 48 has level 0 whatever its timer.
    for (const Case& c : keep) {
        SCOPED_TRACE(c.row * 100 + c.column);
        put(kCreature, GameObject::sound_column, c.column);
        put(kCreature, GameObject::kind_word, c.timer);
        busy.returns(c.busy);
        start.returns(c.free_column);
        // The fakes add up their calls over the whole test, so the counts are taken before each
        // case and only the difference is checked.
        const size_t started = start.call_count(), updated = update.call_count();
        caller.call(outline_creature_sound_keep, kCreature, c.row);
        EXPECT_EQ(get(kCreature, GameObject::sound_column), c.kept);
        EXPECT_EQ(start.call_count() - started, c.starts ? 1u : 0u);
        EXPECT_EQ(update.call_count() - updated, c.updates ? 1u : 0u);
        EXPECT_EQ(static_cast<int32_t>(args.last_call().arg(0)), c.level);
    }
    // The sound is stopped only when the table answers exactly 1 for the held column. With 0 or -1
    // the column stays at 5, and with no column held the busy answer of 1 changes nothing.
    for (const auto& [column, playing, after] :
         {std::tuple{int16_t{10}, 1, int16_t{10}}, std::tuple{int16_t{5}, 0, int16_t{5}},
          std::tuple{int16_t{5}, -1, int16_t{5}}, std::tuple{int16_t{5}, 1, int16_t{10}}}) {
        put(kCreature, GameObject::sound_column, column);
        busy.returns(playing);
        const size_t stopped = stop.call_count();
        caller.call(outline_creature_sound_stop, kCreature, 48u);
        EXPECT_EQ(get(kCreature, GameObject::sound_column), after);
        EXPECT_EQ(stop.call_count() - stopped, after != column ? 1u : 0u);
    }
    // The stop request carries column 5, so the column has to be passed on before the object's
    // field goes back to 10.
    EXPECT_EQ(stop.last_call().arg(0), 48u);
    EXPECT_EQ(stop.last_call().arg(1), 5u);
}

TEST_P(OutlineCreatureTest, TheCreatureIsSetUpHiddenWithItsBodyAndParts) {
    // The steps of the init are replaced so that it runs alone. The parts step must answer 1 here,
    // since any failure there takes the release path of the next test and leaves the fields below
    // unset.
    auto& work = replace<object_work_alloc>("work").returns(kWork);
    auto& set_up = replace<outline_creature_body_set_up>("set up");
    auto& parts = replace<outline_creature_parts_make>("parts").returns(1);
    auto& blend = replace<outline_creature_blend_start>("blend");
    auto& place = replace<outline_creature_parts_place>("place");
    // The work pointer is cleared and the motion routine filled with a stray address, so the
    // checks below show that the init stores the one and clears the other, not that the values
    // were already right.
    put(kCreature, GameObject::work, 0u);
    put(kCreature, GameObject::motion_routine, 0x80001234u);
    caller.call(outline_creature_init, kCreature);
    const auto o = record<GameObject>(kCreature);
    EXPECT_EQ(work.last_call().arg(1), Work::kSize);
    EXPECT_EQ(o.get(GameObject::work), kWork);
    EXPECT_EQ(o.get(GameObject::state_routine), state(0));
    EXPECT_EQ(o.get(GameObject::mode), 1u);
    EXPECT_EQ(o.get(GameObject::motion_routine), 0u);
    // The creature starts hidden and stays so until the emerge state shows it on its third frame.
    // Column 10 means that it holds no sound, so the first keep call will look for a free column.
    EXPECT_EQ(o.get(GameObject::hidden), 1u);
    EXPECT_EQ(o.get(GameObject::sound_column), 10);
    EXPECT_EQ(o.get(GameObject::removal_routine), game::address_of<outline_creature_remove>());
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), data(Data::kDisplay));
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<outline_creature_draw>());
    EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), game::address_of<outline_creature_contact>());
    // The init also raises a flag that belongs to the object run as a whole and not to this
    // creature.
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1u);
    for (const FakeFunction* step : {&set_up, &parts, &blend, &place})
        EXPECT_EQ(step->call_count(), 1u) << step->name();
}

// No work: the creature is destroyed and its block told; no parts: the
// block told, the creature off it and released. Either way nothing more is
// written to it; without a block only the creature goes.
TEST_P(OutlineCreatureTest, ACreatureWithoutWorkOrPartsGoesAndTellsItsBlock) {
    auto& work = replace<object_work_alloc>("work");
    replace<outline_creature_body_set_up>("set up");
    auto& parts = replace<outline_creature_parts_make>("parts");
    auto& blend = replace<outline_creature_blend_start>("blend");
    auto& destroy = replace<object_destroy>("destroy");
    auto& unparent = replace<object_unparent>("unparent");
    auto& release = replace<object_tree_release>("release");
    // The four cases cross the two failures with having and not having a block. Without work the
    // creature itself is destroyed, while a failed parts step releases the whole tree, because
    // some parts may already hang from the creature by then.
    for (const auto& [has_work, parent] :
         {std::pair{false, kBlock}, std::pair{true, kBlock}, std::pair{false, 0u}, std::pair{true, 0u}}) {
        SCOPED_TRACE(has_work);
        SCOPED_TRACE(parent);
        put(kCreature, GameObject::work, 0u);
        put(kCreature, GameObject::parent, parent);
        // The stray removal routine is a marker. It must survive both failures, since after
        // destroy or release the record is no longer the init's to write, and a late store could
        // land in an object that has since taken its place.
        put(kCreature, GameObject::removal_routine, 0x80001111u);
        put(kBlock, GameObject::kind_word, 0);
        work.returns(has_work ? kWork : 0u);
        const size_t destroyed = destroy.call_count(), released = release.call_count(), off = unparent.call_count();
        caller.call(outline_creature_init, kCreature);
        // The signal goes into the block's own timer word, which the block reads while it waits
        // for its creature to end. Without it a block whose creature failed to start would wait
        // forever.
        EXPECT_EQ(get(kBlock, GameObject::kind_word), parent != 0 ? Data::kBlockCreatureGone : 0);
        EXPECT_EQ(destroy.call_count() - destroyed, has_work ? 0u : 1u);
        EXPECT_EQ(release.call_count() - released, has_work ? 1u : 0u);
        // Leaving the block is a separate step that comes only with the release path, and only
        // when there is a block to leave.
        EXPECT_EQ(unparent.call_count() - off, has_work && parent != 0 ? 1u : 0u);
        EXPECT_EQ(get(kCreature, GameObject::removal_routine), 0x80001111u);
        EXPECT_EQ(get(kCreature, GameObject::sound_column), 0);
    }
    // Two of the four cases have work, hence two calls. The parts step stores into the work
    // record, so it must not be reached without one.
    EXPECT_EQ(parts.call_count(), 2u) << "parts only with work";
    EXPECT_EQ(blend.call_count(), 0u);
}

TEST_P(OutlineCreatureTest, PartsAndTheBlockShareTheirSetUp) {
    auto& lists = replace<object_category_lists_register>("lists");
    struct Case {
        zadove_func_ptr init;
        uint32_t sub, contact;
        bool listed;
    };
    // Both kinds of part end in sub-state 10 and the block in 11. The plain part takes no contact
    // routine, so touching it does nothing, while the weak part has one and is also entered in the
    // category lists.
    const Case cases[] = {
        {outline_creature_part_init, 10, 0u, false},
        {outline_creature_weak_part_init, 10, game::address_of<outline_creature_weak_part_contact>(), true},
        {outline_creature_block_init, 11, game::address_of<outline_creature_block_contact>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        // Each field starts with a value other than the expected one, so a field the init forgot
        // to clear would show. The shared header is reset for the same reason, as the previous
        // case has left its contact routine there.
        record<GameObject>(kOther)
            .set(GameObject::work, 0x80001000u)
            .set(GameObject::hidden, uint8_t{1})
            .set(GameObject::kind_word, 9)
            .set(GameObject::hit_points, 9)
            .set(GameObject::frame_id, uint16_t{4})
            .set(GameObject::motion_routine, 0x80002000u);
        put(kHeader, game::ProbeHeader::contact_routine, 0u);
        const size_t listed = lists.call_count();
        caller.call(c.init, kOther);
        const auto o = record<GameObject>(kOther);
        EXPECT_EQ(o.get(GameObject::work), 0u);
        EXPECT_EQ(o.get(GameObject::hidden), 0u);
        EXPECT_EQ(o.get(GameObject::motion_routine), 0u);
        EXPECT_EQ(o.get(GameObject::frame_id), 0u);
        EXPECT_EQ(o.get(GameObject::state_routine), state(c.sub));
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), data(Data::kDisplay));
        EXPECT_EQ(get(kHeader, game::ProbeHeader::contact_routine), c.contact);
        EXPECT_EQ(lists.call_count() - listed, c.listed ? 1u : 0u);
        // The two kinds clear different counters: the block its signal word, which must be 0 so
        // that it does not spawn before it is touched, and a part its hit count.
        EXPECT_EQ(c.sub == 11 ? o.get(GameObject::kind_word) : o.get(GameObject::hit_points), 0);
    }
}

// Weight 0 gives the from pose exactly, 1000 the to pose; the negate flags
// turn a pose's centre curve; the edge scale follows the selector.
TEST_P(OutlineCreatureTest, CurveBlendsMixTwoPoses) {
    // The routines read one signed byte per point, here point 7 of poses 1 and 4. The negate table
    // has one byte per pose, so the flag at offset 4 turns the -20 of pose 4 into 20.
    put_curve(centre_curve(1), 7, 40);
    put_curve(centre_curve(4), 7, -20);
    put_curve(edge_curve(1), 7, 10);
    put_curve(edge_curve(4), 7, 30);
    wr<uint8_t>(rdram(), data(Data::kCentreNegate + 4), 1);
    struct Case {
        int16_t weight;
        float centre, edge_drawn, edge_rest;
    };
    // At weight 500 the centre is (40 * 500 + 20 * 500) * 0.001 = 30. The edges give (10 * 500 +
    // 30 * 500) * 0.002 = 40 when drawn and 80 at rest. Without the negate flag the centre at
    // weight 1000 would be -20.
    const Case cases[] = {{0, 40.0f, 20.0f, 40.0f}, {1000, 20.0f, 60.0f, 120.0f}, {500, 30.0f, 40.0f, 80.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        EXPECT_FLOAT_EQ(caller.call_f(outline_creature_centre_blend, 1u, 4u, uint32_t(c.weight), 7u), c.centre);
        EXPECT_FLOAT_EQ(caller.call_f(outline_creature_edge_blend, 1u, 4u, uint32_t(c.weight), 7u, 1u), c.edge_drawn);
        EXPECT_FLOAT_EQ(caller.call_f(outline_creature_edge_blend, 1u, 4u, uint32_t(c.weight), 7u, 0u), c.edge_rest);
    }
}

// Pair 0 as computed; each later pair its own value softened by the one
// before; -1 builds the current buffer.
TEST_P(OutlineCreatureTest, TheOutlineFillsOneBufferOfVertexPairs) {
    // The two shares add up to 1, so a straight run of points keeps its place and only bends are
    // smoothed, apart from a lag along the body of a quarter of the spacing.
    put_f(Data::kOutlineOwn, 0.75f);
    put_f(Data::kOutlineNeighbour, 0.25f);
    for (uint32_t i = 0; i < Work::kPoints; i++) {
        put(kWork, Work::centre[i], 0.1f * static_cast<float>(i));
        put(kWork, Work::upper[i], 1.0f);
        put(kWork, Work::lower[i], 2.0f);
    }
    // Positions are stored as whole numbers at 50 times the body's units. A start of 1 and a step
    // of 2 put point 0 at 50 and point 10 at (1 + 2 * 10) * 50 = 1050.
    put(kWork, Work::along_step, 2.0f);
    put(kWork, Work::along_start, 1.0f);
    put(kWork, Work::current, 2);
    // The index -1 stands for the work record's current buffer, which was set to 2 above. The body
    // set-up passes real indices instead.
    caller.call(outline_creature_outline_build, kCreature, 0xFFFFFFFFu);
    const auto x = [&](uint32_t i, uint32_t v) { return rd<int16_t>(rdram(), Work::x_pair(kWork, 2, i) + 2 * v); };
    const auto y = [&](uint32_t i, uint32_t v) { return rd<int16_t>(rdram(), Work::y_pair(kWork, 2, i) + 2 * v); };
    // Vertex 0 of a pair is centre plus upper edge and vertex 1 is centre minus lower edge: (0 +
    // 1) * 50 = 50 and (0 - 2) * 50 = -100. Point 0 has no neighbour before it and is stored
    // unsoftened.
    EXPECT_EQ(x(0, 0), 50);
    EXPECT_EQ(x(0, 1), -100);
    EXPECT_EQ(y(0, 0), 50);
    EXPECT_EQ(y(0, 1), 50);
    // Point 10: centre 1.0, along 21; point 9: centre 0.9, along 19.
    EXPECT_EQ(x(10, 0), static_cast<int16_t>(static_cast<int32_t>(100.0f * 0.75f + 95.0f * 0.25f)));
    // The lower edge is -37.5 - 13.75 = -51.25, stored as -51 because the conversion cuts towards
    // zero.
    EXPECT_EQ(x(10, 1), static_cast<int16_t>(static_cast<int32_t>(-50.0f * 0.75f + -55.0f * 0.25f)));
    // The neighbour's share is its value before softening: 787.5 + 237.5 = 1025. If the already
    // softened neighbour were used, the lag would build up along the body and this point would
    // come out near 1016.
    EXPECT_EQ(y(10, 1), static_cast<int16_t>(static_cast<int32_t>(1050.0f * 0.75f + 950.0f * 0.25f)));
    EXPECT_EQ(rd<int16_t>(rdram(), Work::x_pair(kWork, 0, 10)), 0) << "other buffers untouched";
}

TEST_P(OutlineCreatureTest, TheBodyStartsFromPoseZeroWithAllBuffersBuilt) {
    auto& build = replace<outline_creature_outline_build>("build");
    // The curve values are stored at half size: -8 becomes a centre of -4 and 6 becomes an edge of
    // 3 on both sides.
    put_curve(centre_curve(0), 3, -8);
    put_curve(edge_curve(0), 3, 6);
    put(kWork, Work::current, 2);
    put(kWork, Work::previous, 1);
    caller.call(outline_creature_body_set_up, kCreature);
    EXPECT_EQ(get(kWork, Work::centre[3]), -4.0f);
    EXPECT_EQ(get(kWork, Work::upper[3]), 3.0f);
    EXPECT_EQ(get(kWork, Work::lower[3]), 3.0f);
    // Both indices go back to 0 from the 2 and 1 put in above, so a body set up again starts its
    // rotation from the beginning.
    EXPECT_EQ(get(kWork, Work::current), 0);
    EXPECT_EQ(get(kWork, Work::previous), 0);
    EXPECT_EQ(get(kWork, Work::blend_to), 3u);
    EXPECT_EQ(get(kWork, Work::along_step), 2.0f);
    EXPECT_EQ(get(kWork, Work::body_scale[1]), 1.0f);
    // Each buffer is built by its own index. The draw reads the previous buffer, not the current
    // one, so a buffer left unbuilt could be drawn before the rotation had filled it.
    ASSERT_EQ(build.call_count(), 3u);
    for (uint32_t n = 0; n < 3; n++) EXPECT_EQ(build.calls()[n].arg(1), n);
}

TEST_P(OutlineCreatureTest, BuffersRotateAndTheBlendRunsToItsPose) {
    std::vector<int32_t> seen;
    // The index counts 0, 1, 2 and wraps, and previous takes the old current each time. The buffer
    // being drawn is therefore not the one being written in the same frame.
    for (int i = 0; i < 5; i++) {
        caller.call(outline_creature_buffers_rotate, kCreature);
        seen.push_back(get(kWork, Work::current));
        EXPECT_EQ(get(kWork, Work::previous), i == 0 ? 0 : seen[i - 1]);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 0, 1, 2}));

    // Each sub-state has a target pose, one byte, and a step, two bytes, so sub-state 6 uses
    // offsets 6 and 12.
    wr<uint8_t>(rdram(), data(Data::kSubStatePoses + 6), 5);
    wr<int16_t>(rdram(), data(Data::kSubStateSteps + 12), 400);
    // The blend is interrupted at 700 of 1000. The start takes the old target as the new from pose
    // and drops the weight to 0, whatever share of that pose had been reached.
    put(kWork, Work::blend_to, uint8_t{2});
    put(kWork, Work::weight, int16_t{700});
    put(kCreature, GameObject::sub_state, uint8_t{6});
    caller.call(outline_creature_blend_start, kCreature);
    EXPECT_EQ(get(kWork, Work::blend_from), 2u);
    EXPECT_EQ(get(kWork, Work::blend_to), 5u);
    EXPECT_EQ(get(kWork, Work::weight), 0);
    std::vector<uint32_t> reached;
    // With a step of 400 the weight goes 400, 800, then 1200 cut to 1000, and stays there. The
    // routine answers 1 once 1000 is reached and keeps doing so, which the states use to tell that
    // a pose is complete.
    for (int i = 0; i < 4; i++) reached.push_back(call_u32(outline_creature_blend_advance, kCreature));
    EXPECT_EQ(reached, (std::vector<uint32_t>{0, 0, 1, 1}));
    EXPECT_EQ(get(kWork, Work::weight), 1000);
}

// 48 frames of flash alternate every four and end on the pink set; an
// ended timer leaves the colours.
TEST_P(OutlineCreatureTest, AHitFlashesTheEdgesFor48Frames) {
    // The colour is chosen from the timer before it counts down, by the bit worth 4. At 48 the bit
    // is clear and green is 80, from 47 to 44 it is set and green is 248, and from 43 to 40 it is
    // 80 again. The last three values, 3 to 1, have it clear, which is why the flash ends on 80.
    put(kWork, Work::flash, int16_t{48});
    std::vector<uint8_t> greens;
    for (int i = 0; i < 50; i++) {
        caller.call(outline_creature_flash, kCreature);
        greens.push_back(get(kGfx, ObjGfx::prim_colour[1]));
    }
    for (int i = 0; i < 48; i++) {
        const int timer = 48 - i;
        EXPECT_EQ(greens[i], (timer & 4) != 0 ? 248 : 80) << i;
    }
    EXPECT_EQ(greens[49], 80u);
    EXPECT_EQ(get(kWork, Work::flash), 0);
    EXPECT_EQ(get(kGfx, ObjGfx::prim_colour[2]), 200u);
    EXPECT_EQ(get(kGfx, ObjGfx::env_colour[0]), 124u);
    EXPECT_EQ(get(kGfx, ObjGfx::env_colour[2]), 100u);
    // A negative timer is brought to 0 and not counted further down, so it cannot block the hits
    // that wait for the flash to end.
    put(kWork, Work::flash, int16_t{-3});
    caller.call(outline_creature_flash, kCreature);
    EXPECT_EQ(get(kWork, Work::flash), 0);
}

// The body's scale blends with the size (twice in y); parts take their
// blended records mirrored with the body, the to pose's pose and facing,
// hidden in pose 5; nothing moves while the creature is hidden.
TEST_P(OutlineCreatureTest, PartsTakeTheirBlendedPlaces) {
    attach_parts();
    // An empty part entry must be passed over. A part that has been knocked off leaves such an
    // entry in the work record.
    put(kWork, Work::parts[4], 0u);
    const uint32_t from = 1, to = 2;
    put(kWork, Work::blend_from, uint8_t{from});
    put(kWork, Work::blend_to, uint8_t{to});
    put(kWork, Work::weight, int16_t{250});
    put(kWork, Work::size, 2.0f);
    put(kWork, Work::body_scale[0], 1.0f);
    put(kWork, Work::body_scale[1], 1.0f);
    put_f(Data::kScaleX + 4 * from, 1.0f);
    put_f(Data::kScaleX + 4 * to, 3.0f);
    put_f(Data::kScaleY + 4 * from, 1.0f);
    put_f(Data::kScaleY + 4 * to, 2.0f);
    const auto rec = [&](uint32_t pose, uint32_t k) {
        // A pose has five records of 20 bytes, one per part, which gives the stride of 100.
        return record<OutlinePartPlacement>(data(Data::kPartRecords + 100 * pose + 20 * k));
    };
    rec(from, 1).set(OutlinePartPlacement::x, int16_t{8}).set(OutlinePartPlacement::angle, int16_t{40});
    rec(to, 1)
        .set(OutlinePartPlacement::x, int16_t{16})
        .set(OutlinePartPlacement::y, int16_t{-4})
        .set(OutlinePartPlacement::scale, {2.0f, 1.0f})
        .set(OutlinePartPlacement::angle, int16_t{80})
        .set(OutlinePartPlacement::facing, uint8_t{1})
        .set(OutlinePartPlacement::pose, int16_t{3});
    rec(to, 3).set(OutlinePartPlacement::pose, int16_t{5});
    put(part(3), GameObject::hidden, uint8_t{0});
    // c = 0.25: scale x ((0.75 + 0.75) * 2 + 1) / 2 = 2, y ((0.25 * 2 * 2 + 0.75) * 2 + 1) / 2 = 2.25.
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        // The new scale is averaged with the old one, so it must be put back to 1 for the second
        // pass. Otherwise the mirrored run would start from 2 and 2.25 and give other results for
        // a reason that has nothing to do with mirroring.
        put(kWork, Work::body_scale[0], 1.0f);
        put(kWork, Work::body_scale[1], 1.0f);
        mirror->returns(mirrored ? 1 : 0);
        caller.call(outline_creature_parts_place, kCreature);
        const float s = mirrored ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(get(kWork, Work::body_scale[0]), 2.0f);
        EXPECT_FLOAT_EQ(get(kWork, Work::body_scale[1]), 2.25f);
        EXPECT_FLOAT_EQ(get(kCreature, GameObject::local_scale[0]), 1.0f);
        const auto p = record<GameObject>(part(1));
        // With a quarter of the to pose, x is 8 * 0.75 + 16 * 0.25 = 10 and y is -4 * 0.25 = -1,
        // each times the body's scale on that axis. The angle is 40 * 0.75 + 80 * 0.25 = 50.
        // Mirroring turns the sign of x and of the angle and leaves y alone.
        EXPECT_FLOAT_EQ(p.get(GameObject::local_pos, 0), 10.0f * 2.0f * s);
        EXPECT_FLOAT_EQ(p.get(GameObject::local_pos, 1), -1.0f * 2.25f);
        EXPECT_FLOAT_EQ(p.get(GameObject::local_scale, 0), 0.5f * 2.0f);
        EXPECT_FLOAT_EQ(p.get(GameObject::local_rot, 2), 50.0f * s);
        // Pose and facing cannot be mixed, so they come whole from the to record. Mirroring flips
        // the facing: part 1 has 1 and gets 0, and part 0 has 0 and gets 1.
        EXPECT_EQ(p.get(GameObject::frame_id), 3u);
        EXPECT_EQ(p.get(GameObject::pose), mirrored ? 0 : 1);
        EXPECT_EQ(get(part(0), GameObject::pose), mirrored ? 1 : 0);
        EXPECT_EQ(get(part(3), GameObject::hidden), 1u);
    }
    // The 99 is a marker that any placing would overwrite. It shows that a hidden creature leaves
    // its parts where they are.
    put(part(1), GameObject::local_pos[0], 99.0f);
    put(kCreature, GameObject::hidden, uint8_t{1});
    caller.call(outline_creature_parts_place, kCreature);
    EXPECT_EQ(get(part(1), GameObject::local_pos[0]), 99.0f);
}

// Five parts made, attached and posed; a missing instance number or record
// at any part stops there with the parts made so far kept.
TEST_P(OutlineCreatureTest, FivePartsOrAFailure) {
    auto& instance = replace<kind_free_instance_number>("instance");
    auto& create = replace<object_create>("create");
    auto& attach = replace<object_child_attach>("attach");
    for (uint32_t k = 0; k < 5; k++) {
        // The first part gets kind 0x45A4, the weak part, and the other four get 0x45A2. The
        // contact test depends on the same order, as it counts hits only on the part in slot 0.
        wr<uint16_t>(rdram(), data(Data::kPartKinds + 2 * k), static_cast<uint16_t>(0x45A2 + 2 * (k == 0)));
        wr<int16_t>(rdram(), data(Data::kPartStartPoses + 2 * k), static_cast<int16_t>(10 + k));
    }
    put_f(Data::kPartDepth, -0.5f);
    put_f(Data::kStartSize, 0.25f);
    struct Case {
        int fail_at;
        bool no_instance;
    };
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{3, true}, Case{2, false}}) {
        SCOPED_TRACE(c.fail_at);
        int made = 0;
        // The number 1023 means that no instance number is free. The counter is shared with the
        // create fake, so fail_at names the part at which either step refuses.
        instance.does([&](uint8_t*, zadove_context* ctx) {
            game::ret(ctx, c.no_instance && made == c.fail_at ? 1023u : 600u + made);
        });
        create.does([&](uint8_t* rdram, zadove_context* ctx) {
            // This is the other way to fail: a number was found but no record could be made.
            if (!c.no_instance && made == c.fail_at) return game::ret(ctx, 0u);
            const uint32_t p = part(made++);
            wr<uint16_t>(rdram, p + 0xE, 0x2000);
            game::ret(ctx, p);
        });
        for (uint32_t k = 0; k < 5; k++) put(kWork, Work::parts[k], 0u);
        // The size of 9 is a marker. The start size is written only after the fifth part, so a
        // failure at any earlier part leaves it standing.
        put(kWork, Work::size, 9.0f);
        const size_t attached = attach.call_count();
        EXPECT_EQ(call_u32(outline_creature_parts_make, kCreature), c.fail_at < 0 ? 1u : 0u);
        EXPECT_EQ(get(kWork, Work::size), c.fail_at < 0 ? 0.25f : 9.0f);
        // A failure at part 3 leaves three parts made and attached. They are not undone here; the
        // init's release of the whole tree takes them along.
        EXPECT_EQ(attach.call_count() - attached, static_cast<size_t>(c.fail_at < 0 ? 5 : c.fail_at));
        for (int k = 0; k < 5; k++) EXPECT_EQ(get(kWork, Work::parts[k]), k < made ? part(k) : 0u) << k;
    }
    // The first argument carries the kind in its upper half and 0x2000 in its lower half. The
    // instance number is then joined to the low half of the finished record, giving 0x2000 | 601
    // for the second part.
    EXPECT_EQ(create.calls().front().arg(0), 0x45A42000u);
    EXPECT_EQ(get(part(1), GameObject::id_low), 0x2000u | 601u);
    EXPECT_EQ(get(part(1), GameObject::frame_id), 11u);
    EXPECT_EQ(get(part(1), GameObject::local_pos[2]), -0.5f);
}

// The drawn strip: the render state, 58 quads over the previous buffer's
// pairs in the two edges' colours, a pipe sync. No room for the vertices
// draws no body.
TEST_P(OutlineCreatureTest, TheBodyIsDrawnAsAStripOfQuads) {
    put(game::FrameBuild::current_buffer, kBuffer);
    // Commands grow upwards from the cursor while vertices are taken downwards from the end, so
    // both move towards each other in one buffer.
    put(kBuffer, game::GfxBuffer::cursor, kListStart);
    put(kBuffer, game::GfxBuffer::end, kListStart + 0x8000);
    // The previous buffer is the one with the test's points. Drawing from the current one would
    // give other coordinates than those checked below.
    put(kWork, Work::previous, 1);
    put(kWork, Work::current, 2);
    for (uint32_t i = 0; i < Work::kPoints; i++) {
        wr<int16_t>(rdram(), Work::x_pair(kWork, 1, i), static_cast<int16_t>(i));
        wr<int16_t>(rdram(), Work::x_pair(kWork, 1, i) + 2, static_cast<int16_t>(-static_cast<int>(i)));
        wr<int16_t>(rdram(), Work::y_pair(kWork, 1, i), static_cast<int16_t>(100 * i));
        wr<int16_t>(rdram(), Work::y_pair(kWork, 1, i) + 2, static_cast<int16_t>(100 * i));
    }
    wr<int16_t>(rdram(), data(Data::kEdgeVertex[1]) + 4, 7);  // z of the second edge's template
    for (uint32_t c = 0; c < 4; c++) {
        put(kGfx, ObjGfx::prim_colour[c], static_cast<uint8_t>(10 + c));
        put(kGfx, ObjGfx::env_colour[c], static_cast<uint8_t>(20 + c));
    }
    caller.call(outline_creature_draw, kBuffer, kCreature);
    const uint32_t end = get(kBuffer, game::GfxBuffer::cursor);
    const auto list = display_list(kListStart, end);
    // The list has 8 words of state set-up, then a vertex load and two triangles for each of the
    // 58 quads, then the sync: 8 + 174 + 1 = 183.
    ASSERT_EQ(list.size(), 8u + 3 * 58 + 1);
    EXPECT_EQ(list[0], (std::pair{0xB6000000u, 0x001F3205u}));
    EXPECT_EQ(list[5], (std::pair{0xFCFFFFFFu, 0xFFFE793Cu}));
    EXPECT_EQ(list[7], (std::pair{0xBB000000u, 0x80008000u}));
    EXPECT_EQ(list.back(), (std::pair{0xE7000000u, 0u}));
    // The 59 points have two vertices each of 16 bytes, and 59 * 2 * 16 = 1888 = 0x760.
    const uint32_t vertices = kListStart + 0x8000 - 0x760;
    EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), vertices);
    for (uint32_t q = 0; q < 58; q++) {
        // Each quad loads four vertices starting at pair q, 32 bytes further on each time, so
        // neighbouring quads share a pair and the strip has no gaps. Vertex numbers are doubled in
        // the triangle words: 0x206 is 0, 1, 3 and 0x604 is 0, 3, 2.
        EXPECT_EQ(list[8 + 3 * q], (std::pair{0x0400103Fu, vertices + 32 * q}));
        EXPECT_EQ(list[9 + 3 * q], (std::pair{0xBF000000u, 0x206u}));
        EXPECT_EQ(list[10 + 3 * q], (std::pair{0xBF000000u, 0x604u}));
    }
    const uint32_t pair = vertices + 32 * 20;
    EXPECT_EQ(get(pair, game::Vtx::x), 20);
    EXPECT_EQ(get(pair, game::Vtx::y), 2000);
    EXPECT_EQ(get(pair + 16, game::Vtx::x), -20);
    EXPECT_EQ(get(pair + 16, game::Vtx::z), 7);
    // The first edge takes the prim colour 10, 11, 12, 13. The second takes red, green and blue
    // from the env colour, 20, 21, 22, but its alpha is again 13.
    EXPECT_EQ(get(pair, game::Vtx::rgba), 0x0A0B0C0Du);
    EXPECT_EQ(get(pair + 16, game::Vtx::rgba), 0x1415160Du) << "both edges take the first alpha";

    // There are 0x700 bytes between cursor and end, less than the 0x760 needed. The state words
    // and the sync are still written, 8 + 1 = 9, and the end pointer must stay where it was, since
    // no vertices were taken.
    put(kBuffer, game::GfxBuffer::cursor, kListStart);
    put(kBuffer, game::GfxBuffer::end, kListStart + 0x700);
    caller.call(outline_creature_draw, kBuffer, kCreature);
    EXPECT_EQ(display_list(kListStart, get(kBuffer, game::GfxBuffer::cursor)).size(), 9u);
    EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), kListStart + 0x700u);
}

TEST_P(OutlineCreatureTest, TheSizeSpringsSettleWobbleAndShrink) {
    // The sizes and factors used for the exact comparisons are sums of powers of two, so the
    // results can be compared without a tolerance.
    put_f(Data::kSettlePull, 0.5f);
    put_f(Data::kSettleDamping, 0.5f);
    put_f(Data::kWobblePull, 0.5f);
    put_f(Data::kWobbleBand, 0.1f);
    put_f(Data::kWobbleDamping, 0.25f);
    put_f(Data::kShrinkFactor, 0.5f);
    put_f(Data::kShrinkOffset, 0.125f);
    const auto run = [&](zadove_func_ptr fn, float g, float v) {
        put(kWork, Work::size, g);
        put(kWork, Work::size_velocity, v);
        caller.call(fn, kCreature);
        return std::pair{get(kWork, Work::size), get(kWork, Work::size_velocity)};
    };
    // The size moves first, 0.5 + 0.25 = 0.75, and the pull towards 1 uses the new size: (0.25 +
    // (1 - 0.75) * 0.5) * 0.5 = 0.1875. Taking the old size would give 0.25.
    EXPECT_EQ(run(outline_creature_size_settle, 0.5f, 0.25f), (std::pair{0.75f, 0.125f + 0.0625f}));
    EXPECT_EQ(run(outline_creature_size_wobble, 0.5f, 0.25f), (std::pair{0.75f, (0.125f + 0.25f) * 0.25f}));
    // The distance to 1 is 0.0625, less than the band of 0.1, so the velocity gains 0.0625 * 0.5 =
    // 0.03125 and is not damped. This keeps the size moving near 1, while outside the band, as in
    // the line above, damping applies.
    EXPECT_EQ(run(outline_creature_size_wobble, 0.9375f, 0.0f), (std::pair{0.9375f, 0.03125f})) << "inside the band";
    // Shrinking needs no velocity: 0.5 * 0.5 + 0.125 = 0.375. Repeated, it closes in on 0.25 with
    // these factors.
    EXPECT_EQ(run(outline_creature_size_shrink, 0.5f, 0.0f).first, 0.375f);
}

// Sub-state 0 shows the parts on the frame its timer becomes 3 and leaves
// on the frame it becomes 120.
TEST_P(OutlineCreatureTest, ItEmergesThenRests) {
    auto& body = replace<outline_creature_body_step>("body");
    auto& settle = replace<outline_creature_size_settle>("settle");
    auto& blend = replace<outline_creature_blend_start>("blend");
    put(kCreature, GameObject::hidden, uint8_t{1});
    // The timer counts up here, unlike the rest state's. It is tested after it has been raised, so
    // the change falls on the frames numbered 3 and 120 and not on the ones after them.
    for (int frame = 1; frame <= 120; frame++) {
        caller.call(outline_creature_state_emerge, kCreature);
        if (frame == 2) {
            EXPECT_EQ(get(kCreature, GameObject::hidden), 1u);
        }
        if (frame == 3) {
            EXPECT_EQ(get(kCreature, GameObject::hidden), 0u);
        }
        if (frame == 119) {
            EXPECT_EQ(get(kCreature, GameObject::sub_state), Data::kEmerge);
        }
    }
    EXPECT_EQ(get(kCreature, GameObject::sub_state), Data::kRest);
    EXPECT_EQ(get(kCreature, GameObject::state_routine), state(1));
    // The timer is the same word in every sub-state, so it must go back to 0 on leaving. Otherwise
    // the rest state would begin with 120 frames to count down.
    EXPECT_EQ(get(kCreature, GameObject::kind_word), 0);
    // The frame that changes the sub-state still steps the body and the size, so there is no still
    // frame between the two states.
    EXPECT_EQ(body.call_count(), 120u);
    EXPECT_EQ(settle.call_count(), 120u);
    EXPECT_EQ(blend.call_count(), 1u);
}

// Each sub-state's way on by the timer, the random numbers and the blend.
TEST_P(OutlineCreatureTest, SubStatesMoveOnByTimerChanceAndBlend) {
    // The routines that a state calls are replaced, so what is left to check is the choice of the
    // next sub-state, its timer and whether a blend, a placing or a sound goes with it.
    replace<outline_creature_body_step>("body");
    replace<outline_creature_size_wobble>("wobble");
    replace<outline_creature_size_shrink>("shrink");
    replace<outline_creature_pull>("pull");
    replace<outline_creature_sound_keep>("keep");
    replace<outline_creature_sound_stop>("stop");
    replace<outline_creature_parts_pulse>("pulse");
    auto& blend = replace<outline_creature_blend_start>("blend");
    auto& place = replace<outline_creature_parts_place>("place");
    auto& advance = replace<outline_creature_blend_advance>("advance");
    auto& sound = replace<outline_creature_sound_at>("sound");
    struct Case {
        zadove_func_ptr routine;
        uint8_t sub;
        int32_t timer;
        std::vector<uint32_t> randoms;
        uint32_t reached;
        uint8_t next;
        int32_t timer_after;
        bool blends, places, cries;
    };
    // Once it has reared, the creature goes through 5, 3, 6, 4, 7 and back to 1. Rest and twitch
    // are where chance comes in, and 8 leads to 9, the dying state.
    const Case cases[] = {
        {outline_creature_state_rest, 1, 2, {}, 0, 1, 1, false, false, false},
        {outline_creature_state_rest, 1, 1, {1}, 0, 1, 10, false, false, false},
        {outline_creature_state_rest, 1, 0, {0, 2, 1}, 0, 2, 16, false, false, false},
        {outline_creature_state_rest, 1, 0, {0, 1, 0}, 0, 2, 8, false, false, false},
        {outline_creature_state_rest, 1, 0, {0, 4}, 0, 5, 0, true, true, true},
        {outline_creature_state_twitch, 2, 2, {}, 0, 2, 1, false, false, false},
        {outline_creature_state_twitch, 2, 1, {3}, 0, 1, 10, false, false, false},
        {outline_creature_state_twitch, 2, 1, {4}, 0, 5, 10, true, true, false},
        {outline_creature_state_gather, 3, 1, {}, 0, 6, 0, true, true, false},
        {outline_creature_state_pull_out, 4, 0, {}, 0, 4, 0, false, false, false},
        {outline_creature_state_pull_out, 4, 0, {}, 1, 7, 0, true, true, false},
        {outline_creature_state_rear, 5, 1, {}, 1, 5, 0, false, false, false},
        {outline_creature_state_rear, 5, 0, {}, 0, 5, 0, false, false, false},
        {outline_creature_state_rear, 5, 0, {}, 1, 3, 30, true, false, false},
        {outline_creature_state_pull_in, 6, 0, {}, 1, 4, 0, true, false, false},
        {outline_creature_state_recover, 7, 0, {}, 1, 1, 20, true, false, false},
        {outline_creature_state_hurt, 8, 5, {}, 1, 9, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sub) * 1000 + c.timer * 10 + static_cast<int>(c.randoms.size()));
        put(kCreature, GameObject::sub_state, c.sub);
        put(kCreature, GameObject::kind_word, c.timer);
        // In the rest state a first draw other than 0 waits another 10 frames. With 0, a second
        // draw of 1 or 2 leads to a twitch and 4 leads to rearing, and the third sets the length
        // of the twitch: 1 gives 16 and 0 gives 8.
        randoms(c.randoms);
        advance.returns(c.reached);
        const size_t blends = blend.call_count(), places = place.call_count(), cries = sound.call_count();
        const size_t advanced = advance.call_count();
        caller.call(c.routine, kCreature);
        EXPECT_EQ(get(kCreature, GameObject::sub_state), c.next);
        EXPECT_EQ(get(kCreature, GameObject::kind_word), c.timer_after);
        EXPECT_EQ(blend.call_count() - blends, c.blends ? 1u : 0u);
        EXPECT_EQ(place.call_count() - places, c.places ? 1u : 0u);
        EXPECT_EQ(sound.call_count() - cries, c.cries ? 1u : 0u);
        // The rear state holds its pose change until its timer has run out. With one frame left it
        // only counts down, even though the blend would answer that it is complete.
        if (c.routine == outline_creature_state_rear && c.timer > 0) {
            EXPECT_EQ(advance.call_count(), advanced) << "no blend while the timer runs";
        }
    }
    EXPECT_EQ(sound.calls().front().arg(1), Data::kRearSound);
}

// At its end the dying creature tells its block before it goes, and the
// burst is sent to slot 6 (skipped while the slot is empty).
TEST_P(OutlineCreatureTest, TheDyingCreatureTellsItsBlockGoesAndBursts) {
    replace<outline_creature_body_step>("body");
    replace<outline_creature_size_shrink>("shrink");
    replace<outline_creature_sound_keep>("keep");
    auto& stop = replace<outline_creature_sound_stop>("stop");
    auto& pull = replace<outline_creature_pull>("pull");
    auto& advance = replace<outline_creature_blend_advance>("advance");
    auto& unparent = replace<object_unparent>("unparent");
    std::vector<std::string> order;
    // The release fake looks at the block's word when it is called, so the check fails if the
    // block is told afterwards, when the creature's parent link may no longer be usable.
    auto& release = replace<object_tree_release>("release").does([&](uint8_t*, zadove_context*) {
        EXPECT_EQ(get(kBlock, GameObject::kind_word), Data::kBlockCreatureGone);
        order.push_back("release");
    });
    // The burst gets the address of the position inside the creature's own record, not a copy,
    // together with a pointer to three scales of 4. It comes after the release, so it relies on
    // the record still being readable in that frame.
    auto& burst = fake(kService, "burst").does([&](uint8_t* rdram, zadove_context* ctx) {
        order.push_back("burst");
        EXPECT_EQ(game::arg_u32(rdram, ctx, 0), GameObject::world_pos.at(kCreature));
        const uint32_t scale = game::arg_u32(rdram, ctx, 1);
        for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(rd<float>(rdram, scale + 4 * i), 4.0f);
        EXPECT_EQ(game::arg_u32(rdram, ctx, 2), 0x400Eu);
    });
    put_f(Data::kDyingPull, 0.5f);
    put_f(Data::kDyingPullScale, 0.25f);
    put(kCreature, GameObject::parent, kBlock);
    put(kCreature, GameObject::kind_word, 99);
    // The first call has a blend that is not complete, so the creature only counts up and pulls.
    // At 100 frames the strength is (500 - 100) * 0.5 * 0.25 = 50, so it falls as the timer rises.
    caller.call(outline_creature_state_dying, kCreature);
    EXPECT_EQ(get(kCreature, GameObject::kind_word), 100);
    const auto& p = pull.last_call();
    EXPECT_EQ(p.arg(1), bits(-0.005f));
    EXPECT_EQ(p.arg(2), 1u);
    EXPECT_EQ(p.arg(3), bits(400.0f * 0.5f * 0.25f));
    EXPECT_EQ(p.arg(4), bits(-10.0f));
    EXPECT_EQ(p.arg(5), bits(5.0f));
    EXPECT_EQ(release.call_count(), 0u);

    advance.returns(1);
    // Now the blend is complete and the end follows in one call: the dying sound stopped, the
    // block told and left, and the tree released.
    caller.call(outline_creature_state_dying, kCreature);
    EXPECT_EQ(stop.last_call().arg(1), Data::kDyingRow);
    EXPECT_EQ(unparent.call_count(), 1u);
    EXPECT_EQ(burst.call_count(), 0u) << "an empty slot is skipped";
    EXPECT_EQ(release.call_count(), 1u);

    // With the slot filled and no parent, the same ending runs again. The order list holds one
    // release from the call before and then the release and burst of this one.
    wr<uint32_t>(rdram(), slot(Data::kEffectSlot), kService);
    put(kCreature, GameObject::parent, 0u);
    caller.call(outline_creature_state_dying, kCreature);
    EXPECT_EQ(unparent.call_count(), 1u) << "no block to leave";
    EXPECT_EQ(order, (std::vector<std::string>{"release", "release", "burst"}));
}

// The pull's gates (in front, within reach: 320 passes, in the cone) and
// its strength; the player moved within its limits and rumbled when the
// pull is strong. Mirrored, the aim and the push turn.
TEST_P(OutlineCreatureTest, ThePullDrawsAPlayerInFrontWithinReach) {
    attach_parts();
    // Effects are sent on frames divisible by four, so a counter of 1 keeps them out of this test.
    put(GameGlobals::kAddress, GameGlobals::frame_counter, 1);
    // The third part (number 2) at the origin with an angle of -122: not mirrored, r = 0 aims at 0 degrees.
    put(part(2), GameObject::local_rot[2], -122.0f);
    struct Case {
        float dx, dy;
        uint32_t held;
        float displacement_before;
        bool pulls;
        float displacement_after;
    };
    // The aim is 0: rotated (dx, dy) is (dx, dy); in front means dy < 0 and
    // the angle of (-dy, dx) within 30 degrees.
    const Case cases[] = {
        {0.0f, -100.0f, 0, 0.0f, true, -7.0f},          // level: px = 12, limited to -7
        {0.0f, -320.0f, 0, 0.0f, true, -7.0f},          // exactly 320 away
        {0.0f, -320.5f, 0, 0.0f, false, 0.0f},          // beyond
        {0.0f, 100.0f, 0, 0.0f, false, 0.0f},           // behind
        {-100.0f, -100.0f, 0, 0.0f, false, 0.0f},       // 45 degrees off
        {-40.0f, -160.0f, 0, 0.0f, false, 0.0f},        // off to the other side (346 degrees)
        {40.0f, -160.0f, 0, 5.0f, true, 5.0f - 10.5f},  // px = 280 * 12 / 320
        {40.0f, -160.0f, 0x100, 0.0f, true, 0.0f},      // held: (12 - 164.9) * k
    };
    host_trig();
    player->returns(kPlayer);
    // At (40, -160) the pull is 12 * (320 - 40) / 320 = 10.5, taken from the displacement of 5 to
    // give -5.5. The limit of 7 applies to the sum and not to the pull, or the result would be 5 -
    // 7 = -2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        SCOPED_TRACE(c.dy);
        record<GameObject>(kPlayer)
            .set(GameObject::world_pos, {c.dx, c.dy, 0.0f})
            .set(GameObject::displacement, {c.displacement_before, 9.0f});
        put(kPlayerWork, game::ObjWork::contact_pending, c.held);
        put(Rumble::strength[0], uint8_t{0});
        caller.call(outline_creature_pull, kCreature, bits(0.001f), 2u, bits(12.0f), 0u, 0u);
        const float px = get(kPlayer, GameObject::displacement[0]);
        // When the player's contact flag is set, the strength is set against the distance: 40 and
        // 160 give about 164.9, and -(12 - 164.9) * 12 / 320 is about 5.7. The sign is the reverse
        // of the free case, and the value is still below the limit of 7.
        if (c.held != 0) {
            const float k = 12.0f / 320.0f;
            const float expected = std::fmin(7.0f, -(12.0f - std::sqrt(40.0f * 40.0f + 160.0f * 160.0f)) * k);
            EXPECT_FLOAT_EQ(px, expected);
        } else {
            EXPECT_FLOAT_EQ(px, c.displacement_after);
        }
        // A pull also brings the vertical displacement from 9 down to 3.5. When a gate refuses, it
        // keeps its 9, so this line shows that nothing at all was written.
        EXPECT_EQ(get(kPlayer, GameObject::displacement[1]), c.pulls ? 3.5f : 9.0f);
        EXPECT_EQ(get(Rumble::strength[0]), c.pulls ? 50u : 0u);
        if (c.pulls) {
            EXPECT_EQ(get(Rumble::hold[0]), 30u);
            EXPECT_EQ(get(Rumble::decay[0]), 5u);
        }
    }
    // Mirrored, r = 0 and a part angle of 100 aim at 30 degrees; a player
    // in front along that aim is pushed the other way.
    mirror->returns(1);
    put_f(Data::kMirroredAimStep, 3.0f);
    put(part(2), GameObject::local_rot[2], 100.0f);
    // The player is put at (10, -100) turned by 30 degrees, so undoing the aim gives back a point
    // about 5.7 degrees off the axis and 100.5 away. A strength of 1 stays far below the limit, so
    // the sign of the push can be seen.
    const float a = 30.0f * std::numbers::pi_v<float> / 180.0f;
    record<GameObject>(kPlayer)
        .set(GameObject::world_pos,
             {10.0f * std::cos(a) - 100.0f * std::sin(a), -10.0f * std::sin(a) - 100.0f * std::cos(a), 0.0f})
        .set(GameObject::displacement, {0.0f, 0.0f});
    put(kPlayerWork, game::ObjWork::contact_pending, 0u);
    caller.call(outline_creature_pull, kCreature, bits(0.001f), 2u, bits(1.0f), 0u, 0u);
    EXPECT_GT(get(kPlayer, GameObject::displacement[0]), 0.5f);

    player->returns(0u);
    put(kPlayer, GameObject::displacement[0], 0.0f);
    caller.call(outline_creature_pull, kCreature, bits(0.001f), 2u, bits(12.0f), 0u, 0u);
    EXPECT_EQ(get(kPlayer, GameObject::displacement[0]), 0.0f) << "no player, no pull";
}

// Every fourth frame an effect through slot 27 (skipped while empty) at
// the part, its depth and offsets set; a refused effect is skipped.
TEST_P(OutlineCreatureTest, ThePullSendsEffectsEveryFourthFrame) {
    attach_parts();
    player->returns(0u);
    mirror->returns(1);
    // Four command words are stored in turn so that the one chosen can be told by its last digit.
    // The second random number picks it: 2 gives 0xE0000002.
    for (uint32_t i = 0; i < 4; i++) wr<uint32_t>(rdram(), data(Data::kPullEffectWords + 4 * i), 0xE0000000u + i);
    put(kCreature, GameObject::world_pos[2], 2.0f);
    record<GameObject>(kOther).set(GameObject::local_pos, {10.0f, 20.0f, 0.0f});
    auto& effect = fake(kService, "effect").returns(kOther);
    randoms({0, 2});
    caller.call(outline_creature_pull, kCreature, bits(0.5f), 1u, bits(12.0f), bits(3.0f), bits(4.0f));
    EXPECT_EQ(effect.call_count(), 0u) << "an empty slot is skipped";
    wr<uint32_t>(rdram(), slot(Data::kPullEffectSlot), kService);
    // Five frames give two effects, at 0 and 4. The random list is set again on each pass, because
    // a frame without an effect may leave it unused.
    for (const int32_t frame : {0, 1, 2, 3, 4}) {
        put(GameGlobals::kAddress, GameGlobals::frame_counter, frame);
        randoms({0, 2});
        caller.call(outline_creature_pull, kCreature, bits(0.5f), 1u, bits(12.0f), bits(3.0f), bits(4.0f));
    }
    ASSERT_EQ(effect.call_count(), 2u);
    EXPECT_EQ(effect.last_call().arg(0), part(1));
    EXPECT_EQ(effect.last_call().arg(2), 0xE0000002u);
    // The depth is set to the creature's 2 plus 0.5, whereas the offsets are added to what the
    // effect already has. The fake returns the same record both times, so x moves by -3 twice and
    // y by 4 twice: 10 - 6 and 20 + 8.
    EXPECT_EQ(get(kOther, GameObject::local_pos[2]), 2.5f);
    EXPECT_EQ(get(kOther, GameObject::local_pos[0]), 10.0f - 6.0f) << "x offset turned with the facing";
    EXPECT_EQ(get(kOther, GameObject::local_pos[1]), 28.0f);
    // The service is called and answers 0. The count rises to 3, and the offsets must then not be
    // written, as there is no record to take them.
    effect.returns(0u);
    put(GameGlobals::kAddress, GameGlobals::frame_counter, 8);
    caller.call(outline_creature_pull, kCreature, bits(0.5f), 1u, bits(12.0f), bits(3.0f), bits(4.0f));
    EXPECT_EQ(effect.call_count(), 3u);
}

// The block's 2 x 2 cells: those with a tile claimed (class kept), a 0xFFFF
// cell left as it is; then it moves and waits.
TEST_P(OutlineCreatureTest, TheBlockClaimsItsCellsThatHoldATile) {
    auto& read = replace<stage_tiles_read_rect>("read").does([](uint8_t* rdram, zadove_context* ctx) {
        // The tiles are written through the pointer the caller passes, row by row: the first two
        // belong to the upper row and the last two to the lower.
        const uint32_t dst = game::arg_u32(rdram, ctx, 0);
        const uint16_t tiles[4] = {0x1234, 0xFFFF, 0x8001, 0x0000};
        for (uint32_t i = 0; i < 4; i++) wr<uint16_t>(rdram, dst + 2 * i, tiles[i]);
    });
    auto& write = replace<stage_tile_write>("write");
    record<GameObject>(kBlock)
        .set(GameObject::world_pos, {100.0f, 200.0f, 0.0f})
        .set(GameObject::local_pos, {100.0f, 200.0f, 0.0f});
    caller.call(outline_creature_block_claim, kBlock);
    const auto& r = read.last_call();
    // The numbers fit cells of 16 units with the rectangle starting one cell above the position:
    // 100 / 16 gives column 6 and (200 - 16) / 16 gives row 11.
    EXPECT_EQ(r.arg(1), 6u);
    EXPECT_EQ(r.arg(2), 11u);
    EXPECT_EQ(r.arg(3), 2u);
    EXPECT_EQ(r.arg(4), 2u);
    ASSERT_EQ(write.call_count(), 3u);
    // The top four bits of a tile are kept and the lower twelve become 0x701, so 0x1234 turns into
    // 0x1701. A tile of 0 is still a tile and is claimed, while 0xFFFF at (7, 11) gets no write.
    const std::vector<std::array<uint32_t, 3>> expected = {{6, 11, 0x1701}, {6, 12, 0x8701}, {7, 12, 0x0701}};
    for (size_t i = 0; i < 3; i++) {
        const auto& w = write.calls()[i];
        EXPECT_EQ((std::array<uint32_t, 3>{w.arg(0), w.arg(1), w.arg(2)}), expected[i]) << i;
    }
    // The block moves by 8 and -8 only after the cells have been worked out from the old position.
    // Whatever gives the cells back later has to undo this move first.
    EXPECT_EQ(get(kBlock, GameObject::local_pos[0]), 108.0f);
    EXPECT_EQ(get(kBlock, GameObject::local_pos[1]), 192.0f);
    EXPECT_EQ(get(kBlock, GameObject::state_routine), state(12));
}

// Touched, the block sounds and spawns every frame until an instance
// number is free; a failed creation waits for the next touch; a made
// creature is attached and listed, set up at once and facing the player
// when there is one.
TEST_P(OutlineCreatureTest, ATouchedBlockSpawnsTheCreature) {
    auto& instance = replace<kind_free_instance_number>("instance");
    auto& create = replace<object_create>("create");
    auto& attach = replace<object_child_attach>("attach");
    auto& lists = replace<object_category_lists_register>("lists");
    auto& init = replace<outline_creature_init>("init");
    auto& sound = replace<sound_request_effect>("sound");
    auto& level = replace<sound_args_level_set>("level");
    replace<sound_args_pan>("pan").returns(0x800F95B0);
    put_f(Data::kSpawnDepth, 10.0f);
    record<GameObject>(kBlock).set(GameObject::world_pos, {100.0f, 50.0f, 4.0f});
    put(kBlock, GameObject::state_routine, state(12));
    struct Case {
        int32_t signal;
        uint32_t instance, created;
        bool with_player;
        float player_x;
        int32_t signal_after;
        bool spawns, inits;
        int32_t facing;
    };
    // Without a free number the signal stays 1, so the block tries again, sound included, on the
    // next frame. A failed creation clears it to 0. The last two cases set the player just right
    // of the block and level with it, and being level counts as facing 0.
    const Case cases[] = {
        {0, 700, kCreature, true, 0.0f, 0, false, false, 0}, {1, 1023, kCreature, true, 0.0f, 1, false, false, 0},
        {1, 700, 0u, true, 0.0f, 0, false, false, 0},        {1, 700, kCreature, false, 0.0f, 1, true, false, 0},
        {1, 700, kCreature, true, 100.5f, 1, true, true, 1}, {1, 700, kCreature, true, 100.0f, 1, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        put(kBlock, GameObject::kind_word, c.signal);
        put(kBlock, GameObject::state_routine, state(12));
        put(kCreature, GameObject::id_low, uint16_t{0x2000});
        put(kCreature, GameObject::pose, 5);
        instance.returns(c.instance);
        create.returns(c.created);
        player->returns(c.with_player ? kPlayer : 0u);
        // Without a player the creature is still attached and listed, but its init is not run here
        // and its facing keeps the marker value of 5.
        put(kPlayer, GameObject::world_pos[0], c.player_x);
        const size_t sounds = sound.call_count(), attached = attach.call_count(), inits = init.call_count();
        caller.call(outline_creature_block_wait_touch, kBlock);
        EXPECT_EQ(get(kBlock, GameObject::kind_word), c.signal_after);
        EXPECT_EQ(sound.call_count() - sounds, c.signal == 1 ? 1u : 0u);
        EXPECT_EQ(attach.call_count() - attached, c.spawns ? 1u : 0u);
        EXPECT_EQ(init.call_count() - inits, c.inits ? 1u : 0u);
        // The next state is stored as the routine's own address and not taken from the state
        // table, so it does not match any of the fake state addresses.
        EXPECT_EQ(get(kBlock, GameObject::state_routine),
                  c.spawns ? game::address_of<outline_creature_block_wait_death>() : state(12));
        if (c.spawns) {
            EXPECT_EQ(get(kCreature, GameObject::id_low), 0x2000u | 700u);
            EXPECT_EQ(get(kCreature, GameObject::pose), c.inits ? c.facing : 5);
            EXPECT_EQ(lists.last_call().arg(0), kCreature);
        }
    }
    EXPECT_EQ(sound.last_call().arg(0), Data::kBlockSound);
    EXPECT_EQ(level.last_call().arg(0), Data::kBlockSpawnLevel);
    const auto& made = create.last_call();
    // Position is given relative to the block, which becomes the parent: the offsets -4 and -12 do
    // not depend on its place at (100, 50). The depth of 6 is the table's 10 less the block's own
    // 4.
    EXPECT_EQ(made.arg(0), 0x45A12000u);
    EXPECT_EQ(made.arg(1), bits(-4.0f));
    EXPECT_EQ(made.arg(2), bits(-12.0f));
    EXPECT_EQ(made.arg(3), bits(6.0f));

    // An init that released the creature leaves its record alone.
    init.does([&](uint8_t*, zadove_context*) { put(kCreature, GameObject::mode, GameObject::kModeReleased); });
    // The player is far to the right, so writing the facing would turn the 5 into 1. The mode has
    // to be looked at after the init returns, because the init may have given the record up.
    put(kBlock, GameObject::kind_word, 1);
    put(kCreature, GameObject::pose, 5);
    player->returns(kPlayer);
    put(kPlayer, GameObject::world_pos[0], 500.0f);
    caller.call(outline_creature_block_wait_touch, kBlock);
    EXPECT_EQ(get(kCreature, GameObject::pose), 5);
}

// Once its creature is gone: the reward through slot 21 (skipped while
// empty) with the block's back-reference, the very cells it claimed given
// back (a block whose move crossed a cell row too), then it goes.
TEST_P(OutlineCreatureTest, TheBlockGivesItsCellsBackWhenTheCreatureIsGone) {
    // The fake returns the cells as the claim left them, with the skipped 0xFFFF still in place,
    // so the same three cells must be written.
    auto& read = replace<stage_tiles_read_rect>("read").does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t dst = game::arg_u32(rdram, ctx, 0);
        const uint16_t tiles[4] = {0x1701, 0xFFFF, 0x8701, 0x0701};
        for (uint32_t i = 0; i < 4; i++) wr<uint16_t>(rdram, dst + 2 * i, tiles[i]);
    });
    auto& write = replace<stage_tile_write>("write");
    auto& release = replace<object_tree_release>("release");
    auto& holder = replace<object_holder_set_value>("holder");
    auto& sound = replace<sound_request_effect>("sound");
    auto& level = replace<sound_args_level_set>("level");
    replace<sound_args_pan>("pan").returns(0x800F95B0);
    // The reward is described by a record that the block fills in and passes by address, so its
    // fields are checked inside the fake, while the call is running. The position is the block's
    // present one, after its move.
    auto& reward = fake(kService, "reward").does([&](uint8_t* rdram, zadove_context* ctx) {
        using R = game::FlyerSquadReward;
        const uint32_t r = game::arg_u32(rdram, ctx, 0);
        EXPECT_EQ(R::squad.get(rdram, r), kBlock);
        EXPECT_EQ(R::kind.get(rdram, r), 0x4034u);
        EXPECT_EQ(R::x.get(rdram, r), 108.0f);
        EXPECT_EQ(R::y.get(rdram, r), 188.0f);
        EXPECT_EQ(R::z.get(rdram, r), 3.0f);
        EXPECT_EQ(R::extra_b.get(rdram, r), -3.0f);
        EXPECT_EQ(R::count.get(rdram, r), 1u);
        game::ret(ctx, kOther);
    });
    record<GameObject>(kBlock)
        .set(GameObject::world_pos, {108.0f, 188.0f, 3.0f})
        .set(GameObject::holder, 0x80310000u)
        .set(GameObject::holder_value, 77u);
    // A signal of 1 is what the spawn leaves behind and means that the creature is alive. The
    // value 2 is the end signal that a dying or failed creature writes.
    put(kBlock, GameObject::kind_word, 1);
    caller.call(outline_creature_block_wait_death, kBlock);
    EXPECT_EQ(release.call_count(), 0u) << "waits while the creature lives";

    put(kBlock, GameObject::kind_word, 2);
    caller.call(outline_creature_block_wait_death, kBlock);
    EXPECT_EQ(reward.call_count(), 0u) << "an empty slot is skipped";
    EXPECT_EQ(holder.call_count(), 0u);
    // Placed at (100, 196) it claimed from cell (6, 11); taken from 188
    // without undoing its move, the row would be 10.
    EXPECT_EQ(read.last_call().arg(1), 6u);
    EXPECT_EQ(read.last_call().arg(2), 11u);
    ASSERT_EQ(write.call_count(), 3u);
    // Giving back clears the lower twelve bits and keeps the class: 0x1701 becomes 0x1000 and
    // 0x0701 becomes 0. What the cells held before the claim is not restored.
    EXPECT_EQ(write.calls()[0].arg(2), 0x1000u);
    EXPECT_EQ(write.calls()[2].arg(0), 7u);
    EXPECT_EQ(write.calls()[2].arg(2), 0u);
    EXPECT_EQ(release.call_count(), 1u);
    EXPECT_EQ(level.last_call().arg(0), Data::kBlockGoneLevel);
    EXPECT_EQ(sound.last_call().arg(0), Data::kBlockSound);

    wr<uint32_t>(rdram(), slot(Data::kRewardSlot), kService);
    // With the service in place, the object it returns receives the block's holder and value, so
    // whoever placed the block can be answered through the reward. With the slot empty there is no
    // such object, and the call is left out.
    caller.call(outline_creature_block_wait_death, kBlock);
    EXPECT_EQ(reward.call_count(), 1u);
    EXPECT_EQ(holder.last_call().arg(0), kOther);
    EXPECT_EQ(holder.last_call().arg(1), 0x80310000u);
    EXPECT_EQ(holder.last_call().arg(2), 77u);
}

// A thrown object bounces back from what it hits, with its message routine
// told (skipped while it has none); the block wakes only to thrown objects,
// the partner only when it takes the hit.
TEST_P(OutlineCreatureTest, ThrownObjectsHitBackAndWakeTheBlock) {
    auto& answer = fake(kMessage, "message").returns(1);
    record<GameObject>(kBlock).set(GameObject::world_pos, {100.0f, 0.0f, 0.0f});
    struct Case {
        uint16_t kind;
        uint8_t mode;
        uint32_t routine, answer;
        int32_t signal;
        int32_t signal_after;
        bool hit;
    };
    // Kind 0x4002 in mode 104 is hit back, and the block wakes only if its message routine answers
    // 1; with no routine there is no answer and no waking. Kind 0x4123 wakes the block without
    // being hit. Once the signal is 1, later contacts change nothing, so a second touch cannot
    // restart the spawn.
    const Case cases[] = {
        {0x4002, 104, kMessage, 1, 0, 1, true},  {0x4002, 104, kMessage, 0, 0, 0, true},
        {0x4002, 104, 0u, 0, 0, 0, true},        {0x4002, 3, kMessage, 1, 0, 0, false},
        {0x4123, 104, kMessage, 1, 0, 1, false}, {0x4123, 2, kMessage, 1, 0, 0, false},
        {0x4002, 104, kMessage, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        record<GameObject>(kOther)
            .set(GameObject::kind_code, c.kind)
            .set(GameObject::mode, c.mode)
            .set(GameObject::sub_state, uint8_t{0})
            .set(GameObject::message_routine, c.routine)
            .set(GameObject::world_pos, {99.0f, 0.0f, 0.0f})
            .set(GameObject::velocity, {0.0f, 0.0f, 0.0f});
        answer.returns(c.answer);
        put(kBlock, GameObject::kind_word, c.signal);
        const size_t told = answer.call_count();
        caller.call(outline_creature_block_contact, kBlock, kOther);
        EXPECT_EQ(get(kBlock, GameObject::kind_word), c.signal_after);
        EXPECT_EQ(get(kOther, GameObject::sub_state), c.hit ? 1u : 0u);
        // The object is 1 unit left of the block, so it is sent away to the left and upwards. Its
        // position relative to the block decides the direction, as its own velocity is 0 here.
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), c.hit ? -1.0f : 0.0f);
        EXPECT_EQ(get(kOther, GameObject::velocity[1]), c.hit ? -1.0f : 0.0f);
        EXPECT_EQ(answer.call_count() - told, c.hit && c.routine != 0 ? 1u : 0u);
    }
    EXPECT_EQ(answer.last_call().arg(0), kOther);
    EXPECT_EQ(answer.last_call().arg(1), 1u);
}

// Hits count only on the weak part in slot 0 outside the flash (each
// still stops the pull sound), and only once the creature has emerged; the
// first flashes it for 48 frames, the second knocks the part off and
// defeats it.
TEST_P(OutlineCreatureTest, TwoCountedHitsOnTheWeakPartDefeatTheCreature) {
    attach_parts();
    auto& stop = replace<outline_creature_sound_stop>("stop");
    auto& sound = replace<outline_creature_sound_at>("sound");
    auto& unparent = replace<object_unparent>("unparent");
    auto& enter = replace<object_current_enter>("enter");
    auto& away = replace<defeat_hit_away_sound>("away");
    auto& blend = replace<outline_creature_blend_start>("blend");
    put_f(Data::kFallDepth, 1.5f);
    record<GameObject>(kCreature).set(GameObject::world_pos, {0.0f, 0.0f, 4.0f});
    record<GameObject>(kOther).set(GameObject::kind_code, uint16_t{0x4123}).set(GameObject::mode, uint8_t{104});
    struct Case {
        uint32_t part;
        uint8_t sub;
        int16_t flash;
        bool stops, counts;
    };
    // The cases run through the gates in order: not yet emerged, where not even the sound is
    // stopped; the wrong part; still flashing; and then a hit that counts. The flash serves as the
    // time in which further hits are ignored.
    const Case cases[] = {
        {part(0), 0, 0, false, false},
        {part(3), 2, 0, true, false},
        {part(0), 2, 5, true, false},
        {part(0), 2, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        put(kCreature, GameObject::sub_state, c.sub);
        put(kWork, Work::flash, c.flash);
        const size_t stops = stop.call_count();
        caller.call(outline_creature_weak_part_contact, c.part, kOther);
        EXPECT_EQ(stop.call_count() - stops, c.stops ? 1u : 0u);
        EXPECT_EQ(get(c.part, GameObject::hit_points), c.counts ? 1 : 0);
    }
    EXPECT_EQ(get(kWork, Work::flash), 48);
    EXPECT_EQ(sound.last_call().arg(1), Data::kHitSound);
    EXPECT_EQ(unparent.call_count(), 0u);

    put(kOther, GameObject::mode, uint8_t{3});
    // The flash is cleared so that it cannot be the reason for refusing. What refuses the hit is
    // the mode in the first call and the missing parent in the second.
    put(kWork, Work::flash, int16_t{0});
    caller.call(outline_creature_weak_part_contact, part(0), kOther);
    EXPECT_EQ(get(part(0), GameObject::hit_points), 1) << "not thrown";
    put(part(0), GameObject::parent, 0u);
    put(kOther, GameObject::mode, uint8_t{104});
    caller.call(outline_creature_weak_part_contact, part(0), kOther);
    EXPECT_EQ(get(part(0), GameObject::hit_points), 1) << "knocked off already";

    // The parent is put back for the hit that decides. The count goes to 2, the entry in the work
    // record is emptied so that placing skips the part, and the creature enters the hurt state
    // with a new blend.
    put(part(0), GameObject::parent, kCreature);
    mirror->returns(1);
    caller.call(outline_creature_weak_part_contact, part(0), kOther);
    EXPECT_EQ(get(part(0), GameObject::hit_points), 2);
    EXPECT_EQ(get(kWork, Work::parts[0]), 0u);
    EXPECT_EQ(unparent.last_call().arg(0), part(0));
    EXPECT_EQ(enter.last_call().arg(0), part(0));
    EXPECT_EQ(away.last_call().arg(1), kOther);
    EXPECT_EQ(get(kCreature, GameObject::sub_state), Data::kHurt);
    EXPECT_EQ(get(kCreature, GameObject::state_routine), state(8));
    EXPECT_EQ(blend.call_count(), 1u);
    // The part is thrown off to the left for a mirrored creature and upwards. Once it has no
    // parent its depth must stand alone, so it takes the creature's 4 less the fall depth of 1.5.
    EXPECT_EQ(get(part(0), GameObject::velocity[0]), -1.0f);
    EXPECT_EQ(get(part(0), GameObject::velocity[1]), -2.0f);
    EXPECT_EQ(get(part(0), GameObject::local_pos[2]), 2.5f);
}

// The body's contact: the player pushed out through the edge on its side
// (range 32), the thrown partner too (range 16), others left; nothing off
// either end of the body.
TEST_P(OutlineCreatureTest, TheBodyPushesThePlayerAndThePartnerOut) {
    auto& push_player = replace<outline_creature_push_player>("player push");
    auto& push_partner = replace<outline_creature_push_partner>("partner push");
    put_f(Data::kPushScale, 1.0f);
    put_f(Data::kPushRise, 1.0f);
    put_f(Data::kKnockThreshold, 0.75f);
    // A straight body: centre 0, edges 1 (x 50 x 0.1 = 5 units) along 59
    // points 100 units apart (scale y 1).
    record<GameObject>(kCreature).set(GameObject::local_scale, {0.1f, 1.0f, 1.0f});
    // With a step of 2 the points lie 2 * 50 = 100 units apart, so the body runs from 0 to 5800.
    // The contact at 5860 is beyond its end and the one at -60 before its start.
    put(kWork, Work::along_step, 2.0f);
    for (uint32_t i = 0; i < Work::kPoints; i++) {
        put(kWork, Work::upper[i], 1.0f);
        put(kWork, Work::lower[i], 1.0f);
    }
    const uint32_t v = 0x80310000;
    struct Case {
        uint16_t kind;
        uint8_t mode;
        float cx, cy;
        bool mirrored;
        int pushed;  // 0 none, 1 player, 2 partner
        float push;
    };
    // A push is the edge plus the range less the distance from the centre. At 10 it is 5 + 32 - 10
    // = 27, and at 40 the player is beyond 37 and is left alone. For the partner at 0 it is 5 + 16
    // = 21, which is more than the range and is cut to 16.
    const Case cases[] = {
        {0x4001, 0, 10.0f, 500.0f, false, 1, 27.0f},  // 5 + 32 - 10
        {0x4001, 0, -10.0f, 500.0f, false, 1, -27.0f},
        {0x4001, 0, 10.0f, 500.0f, true, 1, 27.0f},    // mirrored: the other edge, the same way out
        {0x4001, 0, 40.0f, 500.0f, false, 0, 0.0f},    // clear of the edge
        {0x4001, 0, 10.0f, -60.0f, false, 0, 0.0f},    // before the first point
        {0x4001, 0, 10.0f, 5860.0f, false, 0, 0.0f},   // past the last
        {0x4002, 104, 0.0f, 500.0f, false, 2, 16.0f},  // 21 cut to the range
        {0x4002, 3, 10.0f, 500.0f, false, 0, 0.0f},
        {0x4123, 104, 10.0f, 500.0f, false, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        record<GameObject>(kOther).set(GameObject::kind_code, c.kind).set(GameObject::mode, c.mode);
        wr<float>(rdram(), v, c.cx);
        wr<float>(rdram(), v + 4, c.cy);
        mirror->returns(c.mirrored ? 1 : 0);
        const size_t players = push_player.call_count(), partners = push_partner.call_count();
        caller.call(outline_creature_contact, kCreature, kOther, v, 0x80310020u);
        EXPECT_EQ(push_player.call_count() - players, c.pushed == 1 ? 1u : 0u);
        EXPECT_EQ(push_partner.call_count() - partners, c.pushed == 2 ? 1u : 0u);
        // The reference is chosen for each case but read only when a push was expected, so it does
        // not matter that it names the partner's fake when there was none.
        const FakeFunction& pushed = c.pushed == 1 ? push_player : push_partner;
        if (c.pushed != 0) {
            EXPECT_EQ(pushed.last_call().arg(0), kOther);
            EXPECT_FLOAT_EQ(pushed.last_call().f12, c.push);
        }
    }
    // The uncut push goes along with the cut one, so the routine that moves the partner can tell
    // that it was cut, which is its condition for a knock.
    EXPECT_FLOAT_EQ(push_partner.last_call().f14, 21.0f) << "the push before the cut";
    EXPECT_EQ(push_partner.last_call().arg(2), bits(0.75f));
}

// The player's push moves it and keeps it up through its displacement; the
// partner's knocks it back only when the push had to be cut, and away when
// it still moves fast enough.
TEST_P(OutlineCreatureTest, PushesMoveAndKnockBack) {
    record<GameObject>(kPlayer)
        .set(GameObject::local_pos, {10.0f, 0.0f, 0.0f})
        .set(GameObject::displacement, {1.0f, 0.0f});
    // The push is added to the position at once, 10 + 2 = 12, and the displacement is raised as
    // well, so the movement does not end with this one step.
    caller.call(outline_creature_push_player, kPlayer, bits(2.0f));
    EXPECT_EQ(get(kPlayer, GameObject::local_pos[0]), 12.0f);
    EXPECT_EQ(get(kPlayer, GameObject::displacement[0]), 11.0f);

    auto& answer = fake(kMessage, "message");
    put_f(Data::kKnockSpeedFactor, -0.5f);
    put_f(Data::kKnockRise, -1.0f);
    struct Case {
        float push, full, vx, threshold;
        float vx_after, vy_after;
        bool knocked, away;
    };
    // In the first case push and full push are equal, so the partner is moved and keeps its speed.
    // In the second, 1 * -0.5 = -0.5 is below the threshold of 1, so it is only knocked. In the
    // last two the size is 2, above the threshold, and the result is 3 in the direction of the
    // push.
    const Case cases[] = {
        {3.0f, 3.0f, 4.0f, 1.0f, 4.0f, 0.0f, false, false},
        {3.0f, 5.0f, 1.0f, 1.0f, -0.5f, -1.0f, true, false},
        {-3.0f, -5.0f, 4.0f, 1.0f, -3.0f, -2.0f, true, true},
        {3.0f, 5.0f, 4.0f, 1.0f, 3.0f, -2.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        put(Rumble::strength[0], uint8_t{0});
        record<GameObject>(kOther)
            .set(GameObject::local_pos, {0.0f, 0.0f, 0.0f})
            .set(GameObject::velocity, {c.vx, 0.0f, 0.0f})
            .set(GameObject::sub_state, uint8_t{0})
            .set(GameObject::message_routine, kMessage);
        const size_t told = answer.call_count();
        // The routine takes its object in an integer register but the two pushes in float
        // registers, so these are loaded by hand before the call.
        zadove_freg(caller.ctx(), 12).fl = c.push;
        zadove_freg(caller.ctx(), 14).fl = c.full;
        caller.call(outline_creature_push_partner, kOther, bits(c.push), bits(c.threshold));
        // The position moves by the cut push in each case, whether or not a knock follows.
        EXPECT_EQ(get(kOther, GameObject::local_pos[0]), c.push);
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), c.vx_after);
        EXPECT_EQ(get(kOther, GameObject::velocity[1]), c.vy_after);
        EXPECT_EQ(get(Rumble::strength[0]), c.knocked ? 50u : 0u);
        EXPECT_EQ(get(kOther, GameObject::sub_state), c.away ? 1u : 0u);
        EXPECT_EQ(answer.call_count() - told, c.away ? 1u : 0u);
    }
    EXPECT_EQ(get(Rumble::hold[0]), 10u);
    EXPECT_EQ(get(Rumble::decay[0]), 9u);
}

TEST_P(OutlineCreatureTest, RemovalStopsBothSoundsFirst) {
    auto& stop = replace<outline_creature_sound_stop>("stop");
    // The count is checked inside the teardown, so stopping a sound after it would fail. The stop
    // routine reads the column from the object's record, which must therefore still be intact.
    auto& teardown = replace<object_release_hook_default>("teardown").does([&](uint8_t*, zadove_context*) {
        EXPECT_EQ(stop.call_count(), 2u);
    });
    caller.call(outline_creature_remove, kCreature);
    ASSERT_EQ(stop.call_count(), 2u);
    EXPECT_EQ(stop.calls()[0].arg(1), Data::kPullRow);
    EXPECT_EQ(stop.calls()[1].arg(1), Data::kDyingRow);
    EXPECT_EQ(teardown.last_call().arg(0), kCreature);
}

// Every test runs at the link address and at one other, so an address inside the overlay that does
// not follow the load base shows up as a failure in the second run.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, OutlineCreatureTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
