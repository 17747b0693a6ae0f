// The surge strip at its link address and elsewhere: its init per kind (and
// its end without work or tables), the pattern layouts, the cycle of front,
// rear and wait, the node step's half-widths and relaxing edges, the vertex
// rows, the drawing (and no drawing without vertex room), and how touching
// objects bend it and are pushed out.
#include <bit>
#include <tuple>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/surge_strip.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::SurgeStripOverlay;
using Work = game::SurgeStripWork;

// Both bases are run through the whole suite. Expected table addresses are taken relative to the
// loaded base, so the second run checks that the strip's pointers follow the overlay.
constexpr uint32_t kRom = 0xCA9800, kLink = 0x80563860;
constexpr uint32_t kStrip = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
constexpr uint32_t kWork = 0x80301000, kOther = 0x80310000, kOtherWork = 0x80310400;
constexpr uint32_t kBuffer = 0x80320000, kList = 0x80330000, kScratchTop = 0x80340000;
// The state table is filled with addresses from kRoutines on, which are only compared. kPush is
// given a fake wherever a routine is expected to call it.
constexpr uint32_t kRoutines = 0x807E0000, kPush = 0x807E1000;

// Fakes record arguments as 32-bit words, so an expected float is compared by its bit pattern,
// which also makes the comparison exact.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// The strip is a chain of 31 nodes. Each has a centre line, a half-width and two edges, and its
// vertex pairs are kept in three rows of 16-bit coordinates. The tests write this work memory
// directly and call one routine at a time, so each stage, from layout through node step and
// vertices to drawing, is checked without the ones before it.
class SurgeStripTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;

    uint32_t at(uint32_t offset) const { return base + offset; }
    void f32(uint32_t offset, float v) { mem().write<float>(at(offset), v); }
    // Which is 0 for the first edge, on the positive side of the centre, and 1 for the second, on
    // the negative side. Both are offsets from the node's centre and not places of their own.
    float e(uint32_t n, uint32_t which) const { return rd<float>(rdram(), Work::edge(kWork, n, which)); }
    // Half 0 and 1 are the two vertices of a node. Columns A and B hold the two coordinates
    // separately, so one of them can be rewritten while the other keeps what the layout gave it.
    int16_t entry(uint32_t column, uint32_t row, uint32_t n, uint32_t half) const {
        return rd<int16_t>(rdram(), Work::entry(kWork, column, row, n) + 2 * half);
    }

    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The entry at byte offset b holds kRoutines + b, so the routine expected for a state is
        // written with the same offset that finds it in the table.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(at(Data::kStateTable) + 4 * i, kRoutines + 4 * i);
        make<GameObject>(kStrip)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::work, kWork);
        // Graphics record and work are zeroed by hand for every test, so a field that a routine
        // leaves alone reads as 0 and not as something left in memory.
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        make<ObjProbeSet>(kProbes).set(ObjProbeSet::header, kHeader);
        make<ProbeHeader>(kHeader);
        for (uint32_t i = 0; i < Work::kSize; i += 4) mem().write<uint32_t>(kWork + i, 0);
        f32(Data::kStartStep, 0.75f);
        // The scale is 1/16, a power of two, so the steps and slopes derived from whole anchor
        // distances are exact in a float and can be compared for equality.
        for (uint32_t t = 0; t < 4; t++) f32(Data::kTypeScales + 4 * t, 0.0625f);
        // The kinds' anchors: 0 at (10, 20), 1 at (40, 80), the rest apart.
        for (uint32_t k = 0; k < 2; k++)
            for (uint32_t a = 0; a < 6; a++) {
                // Anchor 0 to anchor 1 goes 30 in x and 60 in y. The unequal distances make it
                // visible when the two axes are exchanged.
                const int16_t xy[6][2] = {{10, 20}, {40, 80}, {0, 0}, {5, 5}, {7, 7}, {9, 9}};
                mem().write<int16_t>(at(Data::kAnchors[k]) + 4 * a, xy[a][0]);
                mem().write<int16_t>(at(Data::kAnchors[k]) + 4 * a + 2, xy[a][1]);
            }
        make<GameObject>(kOther).set(GameObject::work, kOtherWork);
        for (uint32_t i = 0; i < 0x40; i += 4) mem().write<uint32_t>(kOtherWork + i, 0);
    }
    // The work's tables at the first kind's and pattern p of type `type`,
    // from anchor 0 to anchor 1.
    void pattern(uint32_t p, uint8_t type) {
        // A pattern number finds one type byte and two anchor indexes. The anchor indexes take two
        // bytes a pattern, hence the doubled offset, while the types take one.
        put(kWork, Work::anchors, at(Data::kAnchors[0]));
        put(kWork, Work::types, at(Data::kTypes[0]));
        put(kWork, Work::pairs, at(Data::kPairs[0]));
        put(kWork, Work::pattern, static_cast<int32_t>(p));
        mem().write<uint8_t>(at(Data::kTypes[0]) + p, type);
        mem().write<uint8_t>(at(Data::kPairs[0]) + 2 * p, 0);
        mem().write<uint8_t>(at(Data::kPairs[0]) + 2 * p + 1, 1);
    }
    // The sine stands in for the game's table: sin(a) = a / 90 keeps the
    // numbers plain.
    void plain_sine() {
        replace<angle_sine>("sine").does(
            [](uint8_t*, zadove_context* ctx) { game::ret_f(ctx, game::arg_f(ctx, 0) / 90.0f); });
    }
};

// The initialization is reached as the game does it: the routine at the overlay's first address
// returns the address of the init for this object, which is then called.
TEST_P(SurgeStripTest, InitPlacesEachKindWithItsTablesAndFirstPattern) {
    replace<object_work_alloc>("work").returns(kWork);
    replace<random_next>("random").returns(40);
    FakeFunction& layout = replace<surge_strip_lay_out_pattern>("layout");
    for (uint32_t k = 0; k < 2; k++) {
        // The object is made anew for each kind, since the kind's offset is added to the position
        // it already has. On a used object the second kind would start from the place of the
        // first.
        make<GameObject>(kStrip).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbes);
        put(kStrip, GameObject::kind_code, Data::kKinds[k]);
        put(kStrip, GameObject::local_pos[0], 1.0f);
        put(kStrip, GameObject::motion_routine, 5u);
        // A front of 3 is a leftover from an earlier use of the memory. The init has to set it to
        // idle, or the first surge would start part of the way along.
        put(kWork, Work::front, int16_t{3});
        put(game::ObjectRun::change_flag, 0);
        caller.call_addr(static_cast<uint32_t>(caller.call_addr(base, kStrip)), kStrip);
        EXPECT_EQ(get(kStrip, GameObject::local_pos[0]), 1.0f + Data::kOffsetX[k]);
        EXPECT_EQ(get(kStrip, GameObject::local_pos[1]), Data::kOffsetY[k]);
        EXPECT_EQ(get(kWork, Work::anchors), at(Data::kAnchors[k]));
        EXPECT_EQ(get(kWork, Work::types), at(Data::kTypes[k]));
        EXPECT_EQ(get(kWork, Work::pairs), at(Data::kPairs[k]));
        // The random number is reduced to one of 18 patterns: 40 % 18 = 4.
        EXPECT_EQ(get(kWork, Work::pattern), 40 % 18);
        EXPECT_EQ(get(kWork, Work::front), Data::kIdle) << "cleared";
        EXPECT_EQ(get(kWork, Work::step), 0.75f);
        EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), at(Data::kGraphics));
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<surge_strip_draw>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<surge_strip_contact>());
        EXPECT_EQ(get(kStrip, GameObject::state_routine), kRoutines + Data::kStateRow + 4 * Data::kWaiting);
        EXPECT_EQ(get(kStrip, GameObject::kind_word), Data::kFirstWait);
        EXPECT_EQ(get(kStrip, GameObject::hidden), 1);
        EXPECT_EQ(get(kStrip, GameObject::motion_routine), 0u);
        // The flag was cleared before the call and must be raised by the init, along with the
        // motion routine being set to none, because the strip does not move as an object.
        EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
    }
    EXPECT_EQ(layout.call_count(), 2u);
}

// Two conditions end the strip: no work memory for a proper kind, and work memory for a kind
// without tables. In both the anchors in the work stay 0 and no pattern is laid out, so nothing
// reads through a null table pointer.
TEST_P(SurgeStripTest, InitWithoutWorkOrAsAnotherKindDestroysTheStrip) {
    FakeFunction& layout = replace<surge_strip_lay_out_pattern>("layout");
    for (const auto& [work, kind] : {std::pair{0u, uint16_t{0x413D}}, std::pair{kWork, uint16_t{0x4140}}}) {
        replace<object_work_alloc>("work").returns(work);
        FakeFunction& destroy = replace<object_destroy>("destroy");
        make<GameObject>(kStrip).set(GameObject::gfx, kGfx).set(GameObject::probe_set, kProbes);
        put(kStrip, GameObject::kind_code, kind);
        caller.call(surge_strip_init, kStrip);
        ASSERT_EQ(destroy.call_count(), 1u) << std::hex << kind;
        EXPECT_EQ(destroy.last_call().arg(0), kStrip);
        EXPECT_EQ(get(kWork, Work::anchors), 0u);
    }
    EXPECT_EQ(layout.call_count(), 0u);
}

// Types 0 and 1 run along y and spread in x; types 2 and 3 exchange the axes. The step comes from
// the distance along the run and the slope from the distance across it: for type 0 they are -60 /
// 16 = -3.75 and 30 / 16 = 1.875.
TEST_P(SurgeStripTest, EachPatternTypeLaysTheStripOutBetweenItsAnchors) {
    plain_sine();
    struct Row {
        uint8_t type;
        uint16_t orientation;
        float amplitude, step, offset, slope, start;
        uint32_t along_column;
        float direction, s;
    };
    // S = (10, 20), E = (40, 80), scale 1/16.
    const Row rows[] = {
        {0, 0, 16.0f, -3.75f, -10.0f, 1.875f, 20.0f, Work::kColumnB, 1.0f, -20.0f},
        {1, 2, 16.0f, 3.75f, -10.0f, 1.875f, 20.0f, Work::kColumnB, -1.0f, -20.0f},
        {2, 1, 24.0f, 1.875f, 20.0f, -3.75f, 10.0f, Work::kColumnA, 1.0f, 10.0f},
        {3, 3, 24.0f, -1.875f, 20.0f, -3.75f, 10.0f, Work::kColumnA, -1.0f, 10.0f},
    };
    // One work memory serves all four types, so each layout has to replace the whole result of the
    // one before it, including the across column, which must read 0 again.
    for (const Row& row : rows) {
        pattern(5, row.type);
        caller.call(surge_strip_lay_out_pattern, kStrip);
        EXPECT_EQ(get(kWork, Work::orientation), row.orientation) << int(row.type);
        EXPECT_EQ(get(kWork, Work::amplitude), row.amplitude);
        EXPECT_EQ(get(kWork, Work::phase_step), -12);
        EXPECT_EQ(get(kWork, Work::step), row.step) << int(row.type);
        EXPECT_EQ(get(kWork, Work::offset), row.offset);
        EXPECT_EQ(get(kWork, Work::slope), row.slope);
        EXPECT_EQ(get(kWork, Work::start), row.start) << int(row.type);
        const uint32_t across = row.along_column == Work::kColumnA ? Work::kColumnB : Work::kColumnA;
        // The coordinate along the run is fixed for the life of a pattern, so the layout writes it
        // into all three rows at once. Nodes 0, 7 and 30 stand for the first, an inner and the
        // last one.
        for (uint32_t r = 0; r < 3; r++)
            for (uint32_t n : {0u, 7u, 30u}) {
                // Vertices hold 50 units to one unit of the game. For type 0, node 7 is at 50 *
                // -20 - 7 * 187.5 = -2312.5, and the conversion drops the fraction to give -2312.
                const auto v =
                    static_cast<int16_t>(50.0f * row.s + static_cast<float>(n) * 50.0f * row.step * row.direction);
                EXPECT_EQ(entry(row.along_column, r, n, 0), v) << int(row.type) << " " << n;
                EXPECT_EQ(entry(row.along_column, r, n, 1), v);
                EXPECT_EQ(entry(across, r, n, 0), 0);
            }
        // The base line: n slope + amplitude sin(-12 n) - offset.
        EXPECT_FLOAT_EQ(get(kWork, Work::centres[5]), 5 * row.slope + row.amplitude * (-60.0f / 90.0f) - row.offset);
        EXPECT_EQ(e(5, 0), 0.0f);
    }
    // The step is set to a value that no layout in this test gives, so finding it unchanged shows
    // that the routine left before writing.
    put(kWork, Work::step, 2.5f);
    pattern(6, 4);
    caller.call(surge_strip_lay_out_pattern, kStrip);
    EXPECT_EQ(get(kWork, Work::step), 2.5f) << "a type above 3 lays out nothing";
}

// Idle is -10, and each call moves an end by 1. The front passes node 31 after 41 calls but goes
// on to 155, and that overrun is the time the strip stays at full length before the rear starts.
TEST_P(SurgeStripTest, TheFrontRunsToItsEndBeforeTheRearFollows) {
    put(kWork, Work::front, Data::kIdle);
    put(kWork, Work::rear, Data::kIdle);
    int full_at = 0, end_at = 0, rear_moves_at = 0;
    for (int i = 1; i <= 200; i++) {
        caller.call(surge_strip_advance, kStrip);
        const int16_t front = get(kWork, Work::front), rear = get(kWork, Work::rear);
        if (front == 31 && full_at == 0) full_at = i;
        if (front == 155 && end_at == 0) end_at = i;
        if (rear != Data::kIdle && rear_moves_at == 0) rear_moves_at = i;
    }
    EXPECT_EQ(full_at, 41);
    EXPECT_EQ(end_at, 165);
    EXPECT_EQ(rear_moves_at, 165) << "with the front's last step";
    EXPECT_EQ(get(kWork, Work::front), 155);
    // The rear moves with calls 165 to 200, which is 36 steps from -10, so it stands at 26 and
    // some of the strip is still out.
    EXPECT_EQ(get(kWork, Work::rear), -10 + 36);
}

// The 18 patterns are two halves of nine, and the next one is drawn from the half not just used.
// The rows fit groups of three within a half: the group is kept and 7 % 3 = 1 picks the member, so
// 4 leads to 9 + 3 + 1 = 13.
TEST_P(SurgeStripTest, AfterItsWaitTheNextPatternComesFromTheOtherHalfWithTheSurge) {
    replace<surge_strip_node_step>("node step");
    replace<surge_strip_vertices_a>("vertices");
    replace<random_next>("random").returns(7);
    replace<sound_args_pan>("pan").returns(0x800F95B0);
    FakeFunction& sound = replace<sound_request_effect>("sound");
    FakeFunction& layout = replace<surge_strip_lay_out_pattern>("layout");
    struct Row {
        int32_t old_pattern, new_pattern;
    };
    for (const Row& row : {Row{0, 10}, Row{4, 13}, Row{8, 16}, Row{9, 1}, Row{13, 4}, Row{17, 7}}) {
        caller.call(surge_strip_set_state, kStrip, 1u, 0u);
        // A wait of 2 lasts two calls, and the surge comes with the third. The wait routine thus
        // runs once more than the number in kind_word.
        put(kStrip, GameObject::kind_word, 2);
        put(kStrip, GameObject::hidden, 1);
        put(kWork, Work::pattern, row.old_pattern);
        // The fake's count runs on through all the rows, so the sounds of one surge are found as a
        // difference.
        const size_t sounds = sound.call_count();
        for (int i = 0; i < 2; i++) caller.call(surge_strip_state_wait, kStrip);
        EXPECT_EQ(get(kWork, Work::pattern), row.old_pattern) << "still waiting";
        caller.call(surge_strip_state_wait, kStrip);
        EXPECT_EQ(get(kWork, Work::pattern), row.new_pattern) << row.old_pattern;
        ASSERT_EQ(sound.call_count() - sounds, 1u);
        EXPECT_EQ(sound.last_call().arg(0), 39u);
        EXPECT_EQ(get(kStrip, GameObject::state_routine), kRoutines + Data::kStateRow + 4 * Data::kGrowing);
        EXPECT_EQ(get(kStrip, GameObject::hidden), 0);
    }
    EXPECT_EQ(layout.call_count(), 6u);
}

// The profile has three parts behind a front at 20: full width 8 up to node 13, the six lip nodes
// 14 to 19 scaled by the lip factors, and nothing from 20 on. Node 14 becomes 0.25 * 8 * 3 = 6
// wide and node 19 becomes 1.5 * 8 * 3 = 36.
TEST_P(SurgeStripTest, TheNodeStepShapesTheHalfWidthsAndRelaxesTheEdges) {
    plain_sine();
    replace<vector_angle_degrees>("angle").returns_f(0.0f);
    for (uint32_t i = 0; i < 6; i++) f32(Data::kLipFactors + 4 * i, 0.25f * static_cast<float>(i + 1));
    f32(Data::kTaperEnd, 1.0f);
    f32(Data::kTaperStart, 1.0f);
    f32(Data::kFirstEdgeFactor, 0.25f);
    f32(Data::kEdgeFactor, 0.25f);
    f32(Data::kFirstEdgeLimit, -0.01f);
    f32(Data::kEdgeLimit, -0.01f);
    f32(Data::kCentrePull, 0.5f);
    // Amplitude and slope are both 0, so the wave drops out and the base line is the same for all
    // nodes, minus the offset. The centres start at 0 and cover half of the distance in one step.
    put(kWork, Work::amplitude, 0.0f);
    put(kWork, Work::offset, -2.0f);  // the base line at 2
    put(kWork, Work::written_row, 1);
    put(kWork, Work::front, int16_t{20});
    put(kWork, Work::rear, Data::kIdle);
    caller.call(surge_strip_node_step, kStrip);
    // Flat: the slopes widen every inner node by 3; the ends do not widen.
    for (uint32_t n = 0; n < 31; n++) {
        const float profile = n < 14 ? 8.0f : n < 20 ? 0.25f * static_cast<float>(n - 14 + 1) * 8.0f : 0.0f;
        const float widen = n == 0 || n == 30 ? 1.0f : 3.0f;
        EXPECT_EQ(get(kWork, Work::half_widths[n]), profile * widen) << n;
        // The lip flag marks the nodes just behind the front. It decides how fast the edges follow
        // the half-width: node 14 reaches 6 * 0.5 = 3 in this step, while node 5, 24 wide, reaches
        // 24 * 0.25 = 6.
        const bool lip = n >= 14 && n < 20;
        EXPECT_EQ((get(kWork, Work::flags[n]) & Work::kLip) != 0, lip) << n;
        // From closed: the lip's edges half-way out, the others a quarter.
        const float h = profile * widen, out = lip ? 0.5f : 0.25f;
        EXPECT_FLOAT_EQ(e(n, 0), h * out) << n;
        EXPECT_FLOAT_EQ(e(n, 1), -h * out) << n;
        // The collapsed flags take one bit a row, 0x10 shifted by the row number, so 0x20 belongs
        // to row 1, the row being written. The row on screen keeps its own flag.
        EXPECT_EQ((get(kWork, Work::flags[n]) & 0x20) != 0, h == 0.0f) << "collapsed in row 1";
        EXPECT_FLOAT_EQ(get(kWork, Work::centres[n]), 1.0f) << "half-way to the base line";
    }
    // Retreating: the rear's ramp, then full width.
    put(kWork, Work::front, int16_t{155});
    put(kWork, Work::rear, int16_t{5});
    caller.call(surge_strip_node_step, kStrip);
    // The nodes are chosen on both sides of each border. The ramp starts at the rear itself and
    // grows by 1 a node, so node 5 has a profile of 1 and node 12 has 8, the same as the full
    // width after it.
    for (uint32_t n : {0u, 4u, 5u, 12u, 13u, 29u}) {
        const float profile = n < 5 ? 0.0f : n <= 12 ? static_cast<float>(n - 5 + 1) : 8.0f;
        EXPECT_EQ(get(kWork, Work::half_widths[n]), profile * (n == 0 ? 1.0f : 3.0f)) << n;
    }
}

// The end is tested as greater than 31, one past the number of nodes: a rear of 31 has already
// closed all of them, but the state changes only at 32. Front and rear return to idle together,
// ready for the next surge.
TEST_P(SurgeStripTest, TheNodeStepEndsTheCycleOnceTheRearIsPastTheEnd) {
    plain_sine();
    replace<vector_angle_degrees>("angle").returns_f(0.0f);
    replace<random_next>("random").returns(100);
    caller.call(surge_strip_set_state, kStrip, 1u, 1u);
    for (int16_t rear : {int16_t{31}, int16_t{32}}) {
        put(kWork, Work::front, int16_t{155});
        put(kWork, Work::rear, rear);
        caller.call(surge_strip_node_step, kStrip);
        const bool ended = rear > 31;
        EXPECT_EQ(get(kWork, Work::rear), ended ? Data::kIdle : rear);
        EXPECT_EQ(get(kWork, Work::front), ended ? Data::kIdle : 155);
        EXPECT_EQ(get(kStrip, GameObject::sub_state), ended ? Data::kWaiting : Data::kGrowing);
    }
    // The new wait is the random number modulo 60 plus 30, so it lies between 30 and 89; 100 gives
    // 70.
    EXPECT_EQ(get(kStrip, GameObject::kind_word), 100 % 60 + 30);
    for (uint32_t n = 0; n < 31; n++) EXPECT_EQ(get(kWork, Work::half_widths[n]), 0.0f) << n;
}

// A vertex is the centre plus its edge, times 50: (1 + 0.5) * 50 = 75 and (1 - 0.5) * 50 = 25. A
// closed node has both at 50, the centre line itself.
TEST_P(SurgeStripTest, VerticesGoToTheColumnOfTheOrientationAndCollapsedRunsAreNotDrawn) {
    put(kWork, Work::written_row, 2);
    for (uint32_t n = 0; n < 31; n++) {
        put(kWork, Work::centres[n], 1.0f);
        const bool open = n >= 10 && n < 20;
        mem().write<float>(Work::edge(kWork, n, 0), open ? 0.5f : 0.0f);
        mem().write<float>(Work::edge(kWork, n, 1), open ? -0.5f : 0.0f);
        put(kWork, Work::flags[n], static_cast<uint8_t>(open ? 0 : 0x40));
    }
    // Both routines do the same work and differ only in the column they write, which has to be the
    // one across the run. The other column holds the layout's values.
    for (const auto& [routine, column] :
         {std::pair{surge_strip_vertices_a, Work::kColumnA}, std::pair{surge_strip_vertices_b, Work::kColumnB}}) {
        caller.call(routine, kStrip);
        EXPECT_EQ(entry(column, 2, 12, 0), 75);
        EXPECT_EQ(entry(column, 2, 12, 1), 25);
        EXPECT_EQ(entry(column, 2, 3, 0), 50);
        std::vector<uint32_t> drawn;
        // The drawn bit for row 2 is 0x04, 1 shifted by the row number. Besides the open nodes,
        // their closed neighbours 9 and 20 are kept so that the band tapers to a point, and the
        // end nodes 0 and 30 are always kept.
        for (uint32_t n = 0; n < 31; n++)
            if ((get(kWork, Work::flags[n]) & 0x04) != 0) drawn.push_back(n);
        EXPECT_EQ(drawn, (std::vector<uint32_t>{0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 30}));
    }
}

// The buffer is used from both ends: commands go up from the cursor, and the vertices take a block
// of kVertexArea below the end, which is moved down to reserve it.
TEST_P(SurgeStripTest, DrawsTheDrawnRowAsQuadsOrNothingWithoutVertexRoom) {
    record<game::GfxBuffer>(kBuffer).set(game::GfxBuffer::cursor, kList).set(game::GfxBuffer::end, kScratchTop);
    put(game::FrameBuild::current_buffer, kBuffer);
    for (uint32_t k = 0; k < 2; k++)
        for (uint32_t i = 0; i < 16; i += 4)
            mem().write<uint32_t>(at(Data::kVertexTemplates[k]) + i, 0x11111111u * (k + 1));
    for (uint32_t i = 0; i < 4; i++) put(kGfx, ObjGfx::prim_colour[i], static_cast<uint8_t>(0xA0 + i));
    put(kWork, Work::drawn_row, 1);
    // Row 1: nodes 0, 1, 3 and 30 drawn; 3 and 30 both collapsed.
    for (uint32_t n = 0; n < 31; n++) {
        const bool drawn = n == 0 || n == 1 || n == 3 || n == 30;
        put(kWork, Work::flags[n], static_cast<uint8_t>((drawn ? 0x02 : 0) | (n == 3 || n == 30 ? 0x20 : 0)));
        mem().write<int16_t>(Work::entry(kWork, Work::kColumnA, 1, n), static_cast<int16_t>(n));
        mem().write<int16_t>(Work::entry(kWork, Work::kColumnA, 1, n) + 2, static_cast<int16_t>(-n));
        mem().write<int16_t>(Work::entry(kWork, Work::kColumnB, 1, n), static_cast<int16_t>(100 + n));
        mem().write<int16_t>(Work::entry(kWork, Work::kColumnB, 1, n) + 2, static_cast<int16_t>(200 + n));
    }
    caller.call(surge_strip_draw, kBuffer, kStrip);
    const uint32_t v = kScratchTop - Data::kVertexArea;
    EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), v);
    const uint32_t tex = at(Data::kTexture);
    // Each quad loads two pairs of vertices, 32 bytes a node, followed by two triangles. The first
    // joins nodes 0 and 1, the second joins node 1 to node 3 at v + 96; between 3 and 30 nothing
    // is drawn.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x00002C80}, {0xB9000003, 0x005041C8},
        {0xB900031D, 0x005041C8}, {0xFCFFFFFF, 0xFFFE7339}, {0xB7000000, 0x00000204}, {0xBB000001, 0x80008000},
        {0xE6000000, 0},          {0xFD900000, tex},        {0xF5900000, 0x07000150}, {0xE6000000, 0},
        {0xF3000000, 0x0700F200}, {0xE7000000, 0},          {0xF5880800, 0x00000150}, {0xF2000000, 0x0007C000},
        {0x0400081F, v},          {0x0404081F, v + 32},     {0xBF000000, 0x206},      {0xBF000000, 0x604},
        {0x0400081F, v + 32},     {0x0404081F, v + 96},     {0xBF000000, 0x206},      {0xBF000000, 0x604},
        {0xE7000000, 0}};
    EXPECT_EQ(display_list(kList, get(kBuffer, game::GfxBuffer::cursor)), expected);
    // Node 3's pair: the templates with the colour, then the columns' values.
    EXPECT_EQ(rd<int16_t>(rdram(), v + 6 * 16), 3);
    EXPECT_EQ(rd<int16_t>(rdram(), v + 6 * 16 + 2), 103);
    EXPECT_EQ(rd<int16_t>(rdram(), v + 7 * 16), -3);
    EXPECT_EQ(rd<int16_t>(rdram(), v + 7 * 16 + 2), 203);
    EXPECT_EQ(rd<uint32_t>(rdram(), v + 7 * 16 + 4), 0x22222222u);
    EXPECT_EQ(rd<uint32_t>(rdram(), v + 7 * 16 + 12), 0xA0A1A2A3u);

    // No room below the top for the vertices: the band is left out.
    put(kBuffer, game::GfxBuffer::cursor, kList);
    // The room is 8 bytes short of the vertex block. The draw has to notice this before it moves
    // the end, since the vertices would otherwise be written over the commands.
    put(kBuffer, game::GfxBuffer::end, kList + Data::kVertexArea - 8);
    caller.call(surge_strip_draw, kBuffer, kStrip);
    const auto drawn = display_list(kList, get(kBuffer, game::GfxBuffer::cursor));
    ASSERT_EQ(drawn.size(), 9u) << "the render state and the pipe sync only";
    EXPECT_EQ(get(kBuffer, game::GfxBuffer::end), kList + Data::kVertexArea - 8);
}

// The strip's own directions replace x and y here. Orientations 0 and 2 take y as the place along,
// minus x as the place across and the width of the extent; 1 and 3 take x, y and the height. The
// push routine follows the same choice.
TEST_P(SurgeStripTest, ContactsOfThePlayerAndAttackersBendTheStripByItsOrientation) {
    std::vector<std::vector<uint32_t>> bends;
    replace<surge_strip_bend>("bend").does([&](uint8_t* rdram, zadove_context* ctx) {
        std::vector<uint32_t> a;
        // Seven arguments go beyond what the registers carry, so they are fetched through the
        // helper, which needs the memory as well as the context.
        for (int i = 0; i < 7; i++) a.push_back(game::arg_u32(rdram, ctx, i));
        bends.push_back(a);
    });
    constexpr uint32_t kPoint = 0x80340000, kExtent = 0x80340010;
    mem().write<float>(kPoint, 3.0f);
    mem().write<float>(kPoint + 4, 5.0f);
    mem().write<float>(kExtent, 7.0f);
    mem().write<float>(kExtent + 4, 9.0f);
    struct Row {
        uint16_t kind;
        uint8_t mode;
        uint16_t orientation;
        bool bends;
        float along, across, extent;
        uint32_t push, forward;
    };
    const uint32_t pa = game::address_of<surge_strip_push_player_across>(),
                   pl = game::address_of<surge_strip_push_player_along>(),
                   aa = game::address_of<surge_strip_push_attacker_across>(),
                   al = game::address_of<surge_strip_push_attacker_along>();
    // The player bends the strip whatever its mode. An object of kind 0x4002 does so in mode 104
    // but not in 103, and kind 0x4018 does not even in mode 104. Orientations 0 and 3 pass 1 as
    // the forward flag, 1 and 2 pass 0.
    const Row rows[] = {
        {0x4001, 0, 0, true, 5.0f, -3.0f, 7.0f, pa, 1},   {0x4001, 0, 2, true, 5.0f, -3.0f, 7.0f, pa, 0},
        {0x4001, 0, 1, true, 3.0f, 5.0f, 9.0f, pl, 0},    {0x4001, 0, 3, true, 3.0f, 5.0f, 9.0f, pl, 1},
        {0x4002, 104, 0, true, 5.0f, -3.0f, 7.0f, aa, 1}, {0x4002, 104, 3, true, 3.0f, 5.0f, 9.0f, al, 1},
        {0x4002, 103, 0, false, 0, 0, 0, 0, 0},           {0x4018, 104, 0, false, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        put(kOther, GameObject::kind_code, row.kind);
        put(kOther, GameObject::mode, row.mode);
        put(kWork, Work::orientation, row.orientation);
        bends.clear();
        caller.call(surge_strip_contact, kStrip, kOther, kPoint, kExtent);
        ASSERT_EQ(bends.size(), row.bends ? 1u : 0u) << std::hex << row.kind << " " << int(row.mode);
        if (!row.bends) continue;
        EXPECT_EQ(bends[0], (std::vector<uint32_t>{kStrip, kOther, bits(row.along), bits(row.across), bits(row.extent),
                                                   row.push, row.forward}))
            << row.orientation;
    }
}

// The bend finds the node under the object, presses the edges it overlaps, and moves the object
// once by the largest response. The fakes return the node number as the response, so the push
// tells directly which node won.
TEST_P(SurgeStripTest, TheBendPushesOutByTheLargestResponseOfTheNodesItReaches) {
    std::vector<float> pushes;
    fake(kPush, "push").does([&](uint8_t* rdram, zadove_context* ctx) {
        EXPECT_EQ(game::arg_u32(rdram, ctx, 0), kOther);
        pushes.push_back(game::arg_word_f(rdram, ctx, 1));
    });
    std::vector<uint32_t> inner, ends;
    // A response is three floats: the push on the object, the share that moves the centre and the
    // part by which the edge springs back. Here they are n, 0.25 and 0.5.
    replace<surge_strip_inner_response>("inner").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t n = game::arg_u32(rdram, ctx, 1), res = game::arg_u32(rdram, ctx, 3);
        inner.push_back(n);
        wr<float>(rdram, res, static_cast<float>(n));
        wr<float>(rdram, res + 4, 0.25f);
        wr<float>(rdram, res + 8, 0.5f);
    });
    replace<surge_strip_end_response>("end").does([&](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t n = game::arg_u32(rdram, ctx, 1), res = game::arg_u32(rdram, ctx, 3);
        ends.push_back(n);
        // The extra 100 sets these apart from the inner responses: a push of 102 can only be node
        // 2, treated as an end node.
        wr<float>(rdram, res, 100.0f + static_cast<float>(n));
        wr<float>(rdram, res + 4, 0.0f);
        wr<float>(rdram, res + 8, 0.5f);
    });
    for (uint32_t k = 0; k < 5; k++) f32(Data::kContactWeights + 4 * k, 1.0f);
    put(kWork, Work::step, 10.0f);
    put(kWork, Work::start, 5.0f);
    put(kWork, Work::written_row, 0);
    // The records are emptied before each call, but the work memory is not: edges and centres
    // moved by one bend are still there for the next.
    const auto bend = [&](float along, float across, uint32_t forward) {
        inner.clear();
        ends.clear();
        pushes.clear();
        caller.call(surge_strip_bend, kStrip, kOther, along, across, 170.0f, kPush, forward);
    };
    // Node 12 (along 120): nodes 8-17 reached, node 10 collapsed and left.
    put(kWork, Work::flags[10], uint8_t{0x10});
    bend(120.0f, 5.0f, 1);  // beyond the centres: the first edges, t = 10 - 5
    // The node comes from (120 + 5) / 10 = 12.5, cut to 12, and the search covers four nodes
    // before it and five after it.
    EXPECT_EQ(inner, (std::vector<uint32_t>{8, 9, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(pushes, std::vector<float>{17.0f});
    // The edge is pressed in by the overlap of 5 and then gives back 0.5. The centre goes the same
    // way as the edge, by the share of 0.25.
    EXPECT_EQ(e(12, 0), -5.0f + 0.5f);
    EXPECT_EQ(get(kWork, Work::centres[12]), -0.25f);
    put(kWork, Work::flags[10], uint8_t{0});
    bend(120.0f, -5.0f, 1);  // the second edges, pushed the other way
    EXPECT_EQ(pushes, std::vector<float>{-17.0f});
    // Node 10 was passed over by the first bend, so its edge and centre were still 0 and show the
    // second bend alone, with all signs turned round.
    EXPECT_EQ(e(10, 1), 5.0f - 0.5f);
    EXPECT_EQ(get(kWork, Work::centres[10]), 0.25f);
    // At the start: nodes 0-5, the first three by the end response.
    bend(-4.0f, 5.0f, 1);
    // The search is cut off at node 0, so only the six nodes 0 to 5 remain. The strip's first
    // three nodes use the end response, which has no share for the centre in the end routine
    // itself.
    EXPECT_EQ(ends, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(inner, (std::vector<uint32_t>{3, 4, 5}));
    EXPECT_EQ(pushes, std::vector<float>{102.0f});
    // Reversed: node 12 from along -125.
    bend(-125.0f, 5.0f, 0);
    EXPECT_EQ(inner.front(), 8u);
    // Off the strip either way: nothing at all.
    for (float along : {-20.0f, 320.0f}) {
        bend(along, 5.0f, 1);
        EXPECT_TRUE(pushes.empty()) << along;
        EXPECT_TRUE(inner.empty() && ends.empty());
    }
    // Nothing reached (the object well clear): the push still comes, 0.
    bend(120.0f, 500.0f, 1);
    EXPECT_EQ(pushes, std::vector<float>{0.0f});
    EXPECT_TRUE(inner.empty());
}

// Both routines choose a formula by the edge value: below 0, where the edge is pressed past the
// centre, small, and further out. The half-width of 4 is written to node 4 only, so the node
// argument has to be used.
TEST_P(SurgeStripTest, ResponsesByEdgeValue) {
    for (uint32_t i = 0; i < 5; i++) f32(Data::kInnerResponse + 4 * i, static_cast<float>(i + 1));
    for (uint32_t i = 0; i < 4; i++) f32(Data::kEndResponse + 4 * i, static_cast<float>(10 * (i + 1)));
    put(kWork, Work::half_widths[4], 4.0f);
    constexpr uint32_t kRes = 0x80340000;
    struct Row {
        zadove_func_ptr fn;
        float v, push, share, back;
    };
    // The third result is the sum of the first two in each row: for -2 the inner routine gives 5 +
    // 9 = 14. The end routine's share is 0, so its push and its spring back are equal.
    const Row rows[] = {
        {surge_strip_inner_response, -2.0f, 4.0f + 1.0f, 8.0f + 1.0f, 14.0f},
        {surge_strip_inner_response, 1.0f, 12.0f - 4.0f, 16.0f, 24.0f},
        {surge_strip_inner_response, 2.0f, 2.0f * 5.0f, 20.0f, 30.0f},
        {surge_strip_end_response, -2.0f, 40.0f + 2.0f, 0.0f, 42.0f},
        {surge_strip_end_response, 1.0f, 80.0f - 30.0f, 0.0f, 50.0f},
        {surge_strip_end_response, 3.0f, 40.0f, 0.0f, 40.0f},
    };
    for (const Row& row : rows) {
        caller.call(row.fn, kWork, 4u, row.v, kRes);
        EXPECT_EQ(rd<float>(rdram(), kRes), row.push) << row.v;
        EXPECT_EQ(rd<float>(rdram(), kRes + 4), row.share) << row.v;
        EXPECT_EQ(rd<float>(rdram(), kRes + 8), row.back) << row.v;
    }
}

// The four push routines differ by axis and by target. A positive push goes toward +x across the
// strip, but toward -y, upward, along the other axis.
TEST_P(SurgeStripTest, PushRoutinesMoveAndSlowWhatTheyPush) {
    f32(Data::kPushFall, 0.5f);
    f32(Data::kPushRise, 0.25f);
    f32(Data::kPushBrake, 0.5f);
    f32(Data::kDampAcross, 0.5f);
    f32(Data::kDampAlong, 0.25f);
    // The player across: at most 4, half of it on its next step.
    make<GameObject>(kOther).set(GameObject::work, kOtherWork);
    // The push of 6 is cut to 4, so a deep overlap does not throw the player through something in
    // one frame. The half stored in the displacement is 2.
    caller.call(surge_strip_push_player_across, kOther, 6.0f);
    EXPECT_EQ(get(kOther, GameObject::local_pos[0]), 4.0f);
    EXPECT_EQ(get(kOther, GameObject::displacement[0]), 2.0f);

    struct Row {
        float p, vy;
        uint32_t contact;
        float y, vy_after;
        bool lands;
    };
    // An upward push under a falling player counts as a landing: the fall is slowed, but 1.1 only
    // goes down to 1. A rising player is moved without landing. Contact 0x1000 blocks the move up
    // and still lands; contact 0x100 blocks the move down and leaves everything alone.
    const Row rows[] = {
        {0.0f, 3.0f, 0, 0.0f, 3.0f, false},     {6.0f, 3.0f, 0, -4.0f, 2.0f, true},
        {1.0f, 1.1f, 0, -1.0f, 1.0f, true},     {1.0f, -2.0f, 0, -1.0f, -2.0f, false},
        {2.0f, 3.0f, 0x1000, 0.0f, 3.0f, true}, {-2.0f, -1.0f, 0, 2.0f, 0.0f, false},
        {-2.0f, 1.0f, 0, 2.0f, 1.0f, false},    {-2.0f, -1.0f, 0x100, 0.0f, -1.0f, false},
    };
    for (const Row& row : rows) {
        make<GameObject>(kOther).set(GameObject::work, kOtherWork).set(GameObject::velocity, {2.0f, row.vy});
        put(kOtherWork, game::ObjWork::contact_probe, row.contact);
        put(kOtherWork, game::ObjWork::contact_pending, 0u);
        caller.call(surge_strip_push_player_along, kOther, row.p);
        EXPECT_EQ(get(kOther, GameObject::local_pos[1]), row.y) << row.p << " " << row.vy;
        EXPECT_EQ(get(kOther, GameObject::velocity[1]), row.vy_after) << row.p << " " << row.vy;
        EXPECT_EQ(get(kOtherWork, game::ObjWork::contact_pending), row.lands ? 0x700u : 0u) << row.p;
        // A landing also brakes the player sideways by kPushBrake, 2 * 0.5 = 1. Without a landing
        // the sideways speed is kept.
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), row.lands ? 1.0f : 2.0f) << row.p;
    }

    // Attackers: slowed by the push; slow enough, they are stopped and told.
    FakeFunction& told = fake(kPush, "message");
    // The three cases lie on both sides of the limit, a squared speed of 2: 4 * 0.5 = 2 gives 4
    // and goes on, while 4 * 0.25 and 2 * 0.5 both give 1 and are stopped.
    for (const auto& [fn, axis, speed] :
         {std::tuple{surge_strip_push_attacker_across, 0u, 4.0f}, std::tuple{surge_strip_push_attacker_along, 1u, 4.0f},
          std::tuple{surge_strip_push_attacker_across, 0u, 2.0f}}) {
        make<GameObject>(kOther).set(GameObject::velocity, {speed, 0.0f}).set(GameObject::message_routine, kPush);
        caller.call(fn, kOther, 1.5f);
        EXPECT_EQ(get(kOther, GameObject::local_pos[axis]), axis == 0 ? 1.5f : -1.5f);
        const float damped = speed * (axis == 0 ? 0.5f : 0.25f);
        const bool stops = damped * damped < 2.0f;
        EXPECT_EQ(get(kOther, GameObject::velocity[0]), stops ? 0.0f : damped) << axis << " " << speed;
        EXPECT_EQ(get(kOther, GameObject::sub_state), stops ? 1 : 0);
    }
    // The count runs over all three cases, and only the two that were stopped send the message.
    ASSERT_EQ(told.call_count(), 2u);
    EXPECT_EQ(told.last_call().arg(1), 1u);
    // Without a message routine it is still stopped.
    make<GameObject>(kOther).set(GameObject::velocity, {1.0f, 0.0f});
    // The record is new, so its message routine is 0. The routine has to check for that before
    // calling, yet still set the state.
    caller.call(surge_strip_push_attacker_across, kOther, 1.0f);
    EXPECT_EQ(get(kOther, GameObject::sub_state), 1);
    // No push: only the place, unchanged.
    make<GameObject>(kOther).set(GameObject::velocity, {1.0f, 0.0f});
    // A speed of 1 is below the limit for stopping, so the unchanged velocity shows that a push of
    // 0 skips both the damping and the stop.
    caller.call(surge_strip_push_attacker_along, kOther, 0.0f);
    EXPECT_EQ(get(kOther, GameObject::velocity[0]), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SurgeStripTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
