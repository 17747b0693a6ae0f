// The bending strips at the link address and elsewhere: set-up of the
// variants, bending, phase, vertices, drawing, and the player's landing,
// riding and release.
#include <bit>
#include <tuple>
#include <vector>

#include "game/records/riding_strip.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::BendColumn;
using game::BendStripWork;
using game::BendVertex;
using game::GameObject;
using game::ProbeHeader;
using zadove::test::FakeFunction;
using Data = game::BendStripOverlay;

// Link address of the overlay. The suite also loads it at a second address, so the tests add the
// data offsets to base and not to this constant.
constexpr uint32_t kRom = 0xBBBAF0, kLink = 0x8045B890;
constexpr uint32_t kStrip = 0x80300000, kGfx = 0x80300400, kProbes = 0x80300500, kHeader = 0x80300600;
// The gaps leave room for the longest variant. Its 68 vertices of 16 bytes take 1088 of the 2048
// bytes before the columns, 34 columns of 28 bytes take 952 of the next 2048, and 34 angles take
// 136 of the 512 before kDesc.
constexpr uint32_t kWork = 0x80300800, kVertices = 0x80301000, kColumns = 0x80301800, kAngles = 0x80302000;
constexpr uint32_t kDesc = 0x80302200, kPlayer = 0x80303000, kPlayerWork = 0x80303400, kPlayerProbes = 0x80303800;
constexpr uint32_t kPlayerHeader = 0x80303900, kPlayerScale = 0x80303A00, kDc = 0x80304000, kList = 0x80305000;
constexpr uint32_t kPos = 0x80306000, kRoutine = 0x807E0000;

// Shared ground for the strip tests: the overlay at the parameter's address, a strip and a player
// as bare records, and fakes for the player lookup and the sounds. The work block is not linked
// here, because the init tests need the strip without one.
class BendStripTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BendStripTest() {
        base = GetParam();
        EXPECT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // The sine and degree tables must be in memory before a strip bends, since the columns are
        // placed with sines and cosines of angles in degrees.
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        // Only the second word of the row is filled, so the init test finds kRoutine in the strip
        // only if the init picks exactly that entry.
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 4, kRoutine);
        // Twelve distinct values, 0.01 to 0.12, read as four rows of three. A wrong row or a wrong
        // place in the row therefore shows up as a different number: row 2 holds 0.07, 0.08 and
        // 0.09.
        for (uint32_t i = 0; i < 12; i++)
            mem().write<float>(base + Data::kTuning + 4 * i, 0.01f * static_cast<float>(i + 1));
        mem().write<float>(base + Data::kFacingScale, 1.0f);
        mem().write<float>(base + Data::kFacingScale + 4, -1.0f);
        // Landing on column 3 of 18 must give a phase speed of 3 / 18 * -0.5, about -0.083.
        mem().write<float>(base + Data::kLandingPhaseScale, -0.5f);
        mem().write<float>(base + Data::kBestHeight, 100.0f);
        // Multiplies the launch factor of a column: the factor -3 used in the jump test becomes
        // -6.
        mem().write<float>(base + Data::kLaunchScale, 2.0f);
        make<GameObject>(kStrip)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::probe_set, kProbes)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
        put(kProbes, game::ObjProbeSet::header, kHeader);
        make<GameObject>(kPlayer)
            .set(GameObject::kind_code, game::ObjId::kPlayerKind)
            .set(GameObject::work, kPlayerWork)
            .set(GameObject::probe_set, kPlayerProbes)
            .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f})
            .set(GameObject::mode, uint8_t{1});
        // Starts at zero so that the 0x700 found after a landing or a carry can only have been
        // written by the routine under test.
        put(kPlayerWork, game::ObjWork::contact_pending, 0u);
        put(kPlayerWork, game::ObjWork::camera_flag, uint8_t{0});
        put(kPlayerProbes, game::ObjProbeSet::header, kPlayerHeader);
        put(kPlayerProbes, game::ObjProbeSet::contact, 0u);
        put(kPlayerHeader, ProbeHeader::scale, kPlayerScale);
        // Box centre 4 and half-height 8 decide how far above a column the player is set: 8 + 8 -
        // 2 for the two half-heights, and 4 more for the centre, 18 in all.
        put(kPlayerHeader, ProbeHeader::box_centre[1], int16_t{4});
        put(kPlayerHeader, ProbeHeader::box_half[1], int16_t{8});
        put(kPlayerHeader, ProbeHeader::box_half[2], int16_t{10});
        for (uint32_t k = 0; k < 3; k++) mem().write<float>(kPlayerScale + 4 * k, 1.0f);
        player = &replace<player_find>("player");
        player->returns(kPlayer);
        sound_args = &replace<sound_args_pan_param>("sound args");
        sound = &replace<sound_request_effect>("sound");
    }
    // A strip of variant 0x4108 with its blocks as its set-up leaves it.
    void set_up_short_strip(uint16_t kind = 0x4108) {
        put(kStrip, GameObject::kind_code, kind);
        // A fresh record for each call. The tests that set no phase or bend of their own rely on
        // nothing being left from an earlier strip.
        make<BendStripWork>(kWork);
        put(kStrip, GameObject::work, kWork);
        // The three block addresses have to be in the work before the call below, because that
        // call fills the columns through them.
        put(kWork, BendStripWork::vertices, kVertices);
        put(kWork, BendStripWork::columns, kColumns);
        put(kWork, BendStripWork::angles, kAngles);
        // 36 vertices make 18 columns, two vertices to a column. The call also has to leave the
        // half-height of 8 that the vertex and landing tests count on.
        caller.call(riding_strip_columns_a, kStrip, 36);
    }
    // Reads the block at kColumns directly and not through the pointer in the work, so it is right
    // only while the strip's columns were placed there. The init test arranges that through the
    // order of its faked allocations.
    float column(int i, int axis) {
        return get(kColumns + BendColumn::kSize * static_cast<uint32_t>(i),
                   BendColumn::pos[static_cast<uint32_t>(axis)]);
    }
    uint32_t base = 0;
    FakeFunction *player, *sound_args, *sound;
};

TEST_P(BendStripTest, EntryGivesTheOneInitForAnyCode) {
    // 0x1234 is none of the codes the init test sets up, which shows that the entry does not
    // choose by code.
    for (uint16_t kind : {0x4108, 0x469F, 0x1234}) {
        mem().write<uint16_t>(kPos, kind);
        EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base, kPos)), game::address_of<riding_strip_init>());
    }
}

TEST_P(BendStripTest, InitSetsUpEachVariantAndFacing) {
    // kind, vertices, first x, half-height, steps, tuning row, facing
    const std::tuple<uint16_t, int32_t, float, float, int32_t, uint32_t, int32_t> cases[] = {
        {0x4108, 36, -64.0f, 8.0f, 4, 0, 0},
        {0x469D, 68, -128.0f, 32.0f, 8, 1, 1},
        {0x410A, 36, -64.0f, 16.0f, 4, 2, 0},
        {0x469F, 68, -128.0f, 16.0f, 8, 3, 1}};
    replace<resource_set_kind_desc>("resource").returns(kDesc);
    replace<object_work_alloc>("work").returns(kWork);
    FakeFunction& fill = replace<memory_fill_halves>("fill");
    // In the order in which the init asks for them. If that order changed, column() would read the
    // wrong block and the size checks below would fail as well.
    const uint32_t blocks[] = {kVertices, kColumns, kAngles};
    size_t next = 0;
    FakeFunction& alloc = replace<heap_alloc>("heap");
    // r2 carries the return value. The index wraps after three, so each of the four variants gets
    // the same three blocks again.
    alloc.does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<int32_t>(blocks[next++ % 3]); });
    size_t calls = 0;
    for (const auto& [kind, n, x0, k, steps, row, facing] : cases) {
        put(kStrip, GameObject::kind_code, kind);
        // 7 is neither of the two facings, so a pose of 0 or 1 afterwards proves that the init
        // wrote it.
        put(kStrip, GameObject::pose, 7);
        // The fill is a fake and clears nothing, so the work is made anew here for each variant.
        // The check on its size argument stands in for the clearing.
        make<BendStripWork>(kWork);
        caller.call_addr(game::address_of<riding_strip_init>(), kStrip);
        EXPECT_EQ(fill.last_call().arg(1), BendStripWork::kSize);
        // An assertion that stops the test, since the next lines index the recorded calls and
        // would run past their end if an allocation were missing.
        ASSERT_EQ(alloc.call_count(), calls + 3);
        // For the 36 vertex variants the three sizes are 576, 504 and 72 bytes: 36 vertices of 16,
        // then 18 columns of 28 and 18 angles of 4.
        EXPECT_EQ(alloc.calls()[calls].arg(0), static_cast<uint32_t>(n) * 16);
        EXPECT_EQ(alloc.calls()[calls + 1].arg(0), static_cast<uint32_t>(n / 2) * 28);
        EXPECT_EQ(alloc.calls()[calls + 2].arg(0), static_cast<uint32_t>(n / 2) * 4);
        calls += 3;
        EXPECT_EQ(get(kStrip, GameObject::work_release), game::address_of<riding_strip_work_release>());
        EXPECT_EQ(get(kStrip, GameObject::kind_desc), kDesc);
        EXPECT_EQ(get(kWork, BendStripWork::vertex_count), n);
        EXPECT_EQ(get(kWork, BendStripWork::column_count), n / 2);
        EXPECT_EQ(column(0, 0), x0);
        // Columns lie 8 apart, so the last of 18 is at -64 + 8 * 17 = 72 and the last of 34 at
        // -128 + 8 * 33 = 136.
        EXPECT_EQ(column(n / 2 - 1, 0), x0 + 8.0f * static_cast<float>(n / 2 - 1));
        EXPECT_EQ(get(kWork, BendStripWork::half_height), k);
        EXPECT_EQ(get(kWork, BendStripWork::step_count), steps);
        // The three values of a row go to target speed, phase step and bend in that order. Row 1
        // gives 0.04, 0.05 and 0.06.
        EXPECT_FLOAT_EQ(get(kWork, BendStripWork::target_speed), 0.01f * static_cast<float>(3 * row + 1));
        EXPECT_FLOAT_EQ(get(kWork, BendStripWork::phase_step), 0.01f * static_cast<float>(3 * row + 2));
        EXPECT_FLOAT_EQ(get(kWork, BendStripWork::bend), 0.01f * static_cast<float>(3 * row + 3));
        EXPECT_EQ(get(kStrip, GameObject::state_routine), kRoutine);
        EXPECT_EQ(get(kStrip, GameObject::pose), facing);
        EXPECT_EQ(get(kGfx, game::ObjGfx::frame_flags), base + Data::kGfxRecord);
        EXPECT_EQ(get(kGfx, game::ObjGfx::draw_b), game::address_of<riding_strip_draw>());
        EXPECT_EQ(get(kHeader, ProbeHeader::contact_routine), game::address_of<riding_strip_contact>());
    }
}

// Four runs: the first fails the work block itself, the next three fail the first, second and
// third heap block in turn.
TEST_P(BendStripTest, OutOfMemoryAtAnyStepDestroysTheStripWithoutItsHook) {
    replace<resource_set_kind_desc>("resource").returns(kDesc);
    FakeFunction& work = replace<object_work_alloc>("work");
    replace<memory_fill_halves>("fill");
    int n = 0, fail = 0;
    // n counts the heap calls of one run and the call whose number equals fail returns null. With
    // fail at 0 no call matches, as n is already 1 at the first comparison; that run fails through
    // the work allocation instead.
    replace<heap_alloc>("heap").does(
        [&](uint8_t*, zadove_context* ctx) { ctx->r2 = ++n == fail ? 0 : static_cast<int32_t>(kVertices); });
    FakeFunction& destroy = replace<object_destroy>("destroy");
    for (fail = 0; fail < 4; fail++) {
        n = 0;
        put(kStrip, GameObject::kind_code, uint16_t{0x4109});
        // Cleared before each run, so a hook written before the failure was noticed would be seen
        // below.
        put(kStrip, GameObject::work_release, 0u);
        make<BendStripWork>(kWork);
        work.returns(fail == 0 ? 0u : kWork);
        caller.call_addr(game::address_of<riding_strip_init>(), kStrip);
        // The count adds up over the runs, so fail + 1 means exactly one destroy per failed init,
        // not one for each missing block.
        EXPECT_EQ(destroy.call_count(), static_cast<size_t>(fail + 1)) << fail;
        EXPECT_EQ(get(kStrip, GameObject::work_release), 0u) << fail;
    }
}

TEST_P(BendStripTest, PhaseZeroLaysTheColumnsFlat) {
    set_up_short_strip();
    // Column 0 is the fixed end from which the others are chained. Left at 5 it would shift the
    // whole strip, so the bend has to restore its x to -64.
    put(kColumns, BendColumn::pos[0], 5.0f);  // the anchor is put back
    caller.call(riding_strip_bend_columns, kStrip, kWork);
    for (int i = 0; i < 18; i++) {
        EXPECT_FLOAT_EQ(column(i, 0), -64.0f + 8.0f * static_cast<float>(i)) << i;
        EXPECT_FLOAT_EQ(column(i, 1), 0.0f) << i;
    }
}

TEST_P(BendStripTest, EachColumnLeansOneBendStepMore) {
    set_up_short_strip();
    // Phase times bend is the angle added per column, here 1.0 * 90 degrees. Quarter turns keep
    // the expected points on whole multiples of the 8 unit spacing.
    put(kWork, BendStripWork::phase, 1.0f);
    put(kWork, BendStripWork::bend, 90.0f);
    // Each column is placed 8 units from the one before it, in the direction of its own angle.
    // Column 2, for instance, goes from (-64, 8) along 180 degrees to (-72, 8).
    caller.call(riding_strip_bend_columns, kStrip, kWork);
    // angles 90, 180, 270, 360: up, back, down, forward
    const std::pair<float, float> expected[] = {
        {-64.0f, 0.0f}, {-64.0f, 8.0f}, {-72.0f, 8.0f}, {-72.0f, 0.0f}, {-64.0f, 0.0f}};
    for (int i = 0; i < 5; i++) {
        // The tolerance is wider than a float comparison because each position is built on the one
        // before, so small sine errors add up along the strip.
        EXPECT_NEAR(column(i, 0), expected[i].first, 1e-3) << i;
        EXPECT_NEAR(column(i, 1), expected[i].second, 1e-3) << i;
    }
    // Slot i holds the full angle of column i, not the step: 3 * 90 = 270. The vertices are later
    // turned by these values.
    EXPECT_FLOAT_EQ(mem().read<float>(kAngles + 4 * 3), 270.0f);
}

// The phase moves by the old speed first and the speed is steered afterwards. The first case shows
// it: 0.5 + 0.25 = 0.75, and only then 0.25 + 0.5 = 0.75 for the speed.
TEST_P(BendStripTest, PhaseStaysWithinItsBoundsAndSpeedSteersToTarget) {
    set_up_short_strip();
    // phase, speed, lowest, target, step -> phase, speed
    const std::tuple<float, float, float, float, float, float, float> cases[] = {
        {0.5f, 0.25f, 0.0f, 1.0f, 0.5f, 0.75f, 0.75f},    {0.5f, 0.25f, 0.0f, 0.3f, 0.5f, 0.75f, 0.3f},
        {0.9f, 0.25f, 0.0f, 1.0f, 0.5f, 1.0f, 0.5f},      {0.1f, -0.25f, 0.0f, -1.0f, 0.5f, 0.0f, -0.5f},
        {0.5f, -0.25f, 0.375f, 0.0f, 0.5f, 0.375f, 0.0f}, {0.5f, 0.75f, 0.0f, -0.25f, 0.125f, 1.0f, -0.125f}};
    for (const auto& [phase, speed, low, target, step, ep, es] : cases) {
        put(kWork, BendStripWork::phase, phase);
        put(kWork, BendStripWork::phase_speed, speed);
        put(kWork, BendStripWork::lowest_phase, low);
        put(kWork, BendStripWork::target_speed, target);
        put(kWork, BendStripWork::phase_step, step);
        caller.call(riding_strip_step_phase, kWork);
        // The phase before the step is kept even when the new one is held at a bound.
        EXPECT_FLOAT_EQ(get(kWork, BendStripWork::previous_phase), phase);
        EXPECT_FLOAT_EQ(get(kWork, BendStripWork::phase), ep) << phase << " " << speed;
        EXPECT_FLOAT_EQ(get(kWork, BendStripWork::phase_speed), es) << phase << " " << speed;
    }
}

TEST_P(BendStripTest, VerticesSpanTheHeightAcrossEachColumn) {
    set_up_short_strip();
    // Only column 1 is turned; column 0 keeps angle 0 and serves as the upright case.
    mem().write<float>(kAngles + 4, 90.0f);
    caller.call(riding_strip_build_vertices, kWork, kStrip);
    // Each column owns two neighbouring vertices of 16 bytes, one for either edge: v0 and v1
    // belong to column 0, v2 and v3 to column 1.
    const uint32_t v0 = kVertices, v1 = kVertices + 16, v2 = kVertices + 32, v3 = kVertices + 48;
    EXPECT_EQ(std::tuple(get(v0, BendVertex::pos[0]), get(v0, BendVertex::pos[1]), get(v0, BendVertex::st[0]),
                         get(v0, BendVertex::st[1])),
              std::tuple(int16_t{-64}, int16_t{-8}, int16_t{0}, int16_t{0}));
    EXPECT_EQ(std::tuple(get(v1, BendVertex::pos[1]), get(v1, BendVertex::st[1])),
              std::tuple(int16_t{8}, int16_t{2048}));
    // column 1 at -56 turned 90 degrees: its segment lies along x
    EXPECT_EQ(std::tuple(get(v2, BendVertex::pos[0]), get(v2, BendVertex::pos[1]), get(v2, BendVertex::st[0])),
              std::tuple(int16_t{-48}, int16_t{0}, int16_t{512}));
    // The other edge of the turned column: -56 - 8 = -64, opposite the -56 + 8 = -48 of v2.
    EXPECT_EQ(get(v3, BendVertex::pos[0]), int16_t{-64});
    EXPECT_EQ(get(v3, BendVertex::colour[3]), 255);
}

// The words the draw writes after the render state and palette.
std::vector<uint32_t> texture_half(uint32_t t) {
    // Seven commands of two words. Only the image address t differs between the two halves, and
    // the draw test passes t and then t + 0x800.
    return {0xFD500000u, t,           0xF5500000u, 0x0700006Fu, 0xE6000000u, 0u,          0xF3000000u,
            0x073FF100u, 0xE7000000u, 0u,          0xF5481000u, 0x0000006Fu, 0xF2000000u, 0x000FC07Cu};
}

TEST_P(BendStripTest, DrawLoadsTheFrameInTwoHalvesAroundItsLists) {
    // The fake answers by its second argument, r5. 0x140 has bits above the low byte on purpose: a
    // draw that used the whole value would take the width as 320 and compute another image
    // address.
    replace<object_kind_value>("image size").does([](uint8_t*, zadove_context* ctx) {
        ctx->r2 = ctx->r5 == 0 ? 0x140 : 32;  // width 64 in the low byte
    });
    FakeFunction& state = replace<render_state_entry_second_half>("render state");
    FakeFunction& palette = replace<palette_load_for_ci>("palette");
    put(kStrip, GameObject::kind_desc, kDesc);
    put(kDesc, game::ObjKindDesc::images, 0x80200000u);
    put(kDesc, game::ObjKindDesc::image_data, 0x80280000u);
    // The frame index is the low byte, 2. The high byte is set so that using the full 0x0102 would
    // give a wrong address.
    put(kStrip, GameObject::frame_id, uint16_t{0x0102});
    // Frame 2 starts 2 * 64 * 32 = 4096 bytes into the images, at 0x80201000.
    const uint32_t t = 0x80200000u + 2 * 64 * 32;
    for (uint16_t kind : {0x469C, 0x410B, 0x4200}) {
        if (kind == 0x4200) {
            put(kStrip, GameObject::kind_code, kind);
            // With a null work the draw must not follow it for this code. It still sets the render
            // state, loads the palette and writes the first texture half, then stops after those
            // 14 words.
            put(kStrip, GameObject::work, 0u);  // no variant: no work
        } else {
            set_up_short_strip(kind);
        }
        // The cursor goes back to the start for each kind, because the expected words are compared
        // from kList on.
        put(kDc, game::GfxBuffer::cursor, kList);
        caller.call(riding_strip_draw, kDc, kStrip);
        EXPECT_EQ(state.last_call().arg(1), 0x8000u);
        EXPECT_EQ(palette.last_call().arg(3), 0x80280000u);
        std::vector<uint32_t> expected = texture_half(t);
        const auto append = [&](std::vector<uint32_t> w) { expected.insert(expected.end(), w.begin(), w.end()); };
        if (kind == 0x469C) {
            // The vertices of the second half start at 0x180 / 16 = 24 here and at 0x380 / 16 = 56
            // in the long strip, twelve before the end of 36 and 68. The long strip draws its
            // first half in two loads, the second from vertex 0x1E0 / 16 = 30.
            append({0x0400699Fu, kVertices, 0x06000000u, base + Data::kShortFirstList});
            append(texture_half(t + 0x800));
            append({0x0400289Fu, kVertices + 0x180, 0x06000000u, base + Data::kSecondHalfList});
        } else if (kind == 0x410B) {
            append({0x040081FFu, kVertices, 0x06000000u, base + Data::kLongFirstList, 0x040071BFu, kVertices + 0x1E0,
                    0x06000000u, base + Data::kLongSecondList});
            append(texture_half(t + 0x800));
            append({0x0400289Fu, kVertices + 0x380, 0x06000000u, base + Data::kSecondHalfList});
        }
        // Checks the exact length before the words, so that an extra command fails and the loop
        // does not read past what was written.
        ASSERT_EQ(get(kDc, game::GfxBuffer::cursor), kList + 4 * static_cast<uint32_t>(expected.size())) << kind;
        for (size_t i = 0; i < expected.size(); i++)
            EXPECT_EQ(mem().read<uint32_t>(kList + 4 * static_cast<uint32_t>(i)), expected[i]) << kind << " " << i;
    }
}

TEST_P(BendStripTest, BoxTestReportsTheSideOrAMiss) {
    const uint32_t a = 0x80307000, ha = 0x80307010, b = 0x80307020, hb = 0x80307030, off = 0x80307040,
                   reach = 0x80307050;
    for (uint32_t k = 0; k < 3; k++) {
        // Half-extents 4 and 2 give a reach of 6 on each axis.
        mem().write<int32_t>(ha + 4 * k, 4);
        mem().write<int32_t>(hb + 4 * k, 2);
        mem().write<float>(a + 4 * k, 0.0f);
    }
    // B - A (x, y, z) -> bits
    const std::tuple<float, float, float, uint32_t> cases[] = {
        {3.0f, -2.0f, 0.0f, 1 | 8}, {-3.0f, 2.0f, 0.0f, 2 | 4}, {0.0f, 0.0f, 0.0f, 1 | 4}, {6.9f, 0.0f, 0.0f, 1 | 4},
        {7.0f, 0.0f, 0.0f, 0},      {0.0f, -6.5f, 0.0f, 1 | 8}, {0.0f, 0.0f, 7.0f, 0},     {-0.5f, 0.0f, 0.0f, 1 | 4}};
    // The distance is cut to a whole number before it is compared, and the reach itself still
    // counts as a hit: 6.9 becomes 6 and hits, 7.0 misses. In the same way -0.5 becomes 0 and is
    // reported on the side of zero and above. A miss on one axis, z included, clears the bits of
    // the others.
    for (const auto& [x, y, z, bits] : cases) {
        mem().write<float>(b, x);
        mem().write<float>(b + 4, y);
        mem().write<float>(b + 8, z);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(riding_strip_box_sides, a, ha, b, hb, off, reach)), bits)
            << x << " " << y << " " << z;
        EXPECT_EQ(mem().read<int32_t>(reach), 6);
    }
    // The limit is inclusive: a difference equal to the range still counts. The third float goes
    // in as its bits because the calling convention passes it in an integer register.
    EXPECT_EQ(caller.call(riding_strip_in_range, 1.0f, 1.0f, std::bit_cast<uint32_t>(2.0f)), 1);
    EXPECT_EQ(caller.call(riding_strip_in_range, 2.5f, 1.0f, std::bit_cast<uint32_t>(2.0f)), 0);
}

TEST_P(BendStripTest, PlayerLandsOnTheInnerColumnNearestBelowHim) {
    set_up_short_strip();
    for (uint32_t k = 0; k < 3; k++) mem().write<float>(kPos + 4 * k, 0.0f);
    FakeFunction& adopt = replace<object_child_adopt>("adopt");
    replace<object_leave_riders>("leave list 3");
    // Within reach of column 0 only (x -64): no landing.
    record<GameObject>(kPlayer).set(GameObject::world_pos, {-78.0f, -4.0f, 0.0f});
    caller.call(riding_strip_land_rider, kStrip, kPlayer, kPos);
    // The end column takes no rider, so being near it alone must leave the player free.
    EXPECT_EQ(adopt.call_count(), 0u);
    // Between columns 3 (x -40) and 4 (x -32), equally high above both: the
    // one with the smaller offset.
    record<GameObject>(kPlayer).set(GameObject::world_pos, {-37.0f, -4.0f, 0.0f});
    // At x -37 he is 3 from column 3 and 5 from column 4, so column 3 wins the tie in height.
    caller.call(riding_strip_land_rider, kStrip, kPlayer, kPos);
    ASSERT_EQ(adopt.call_count(), 1u);
    EXPECT_EQ(get(kWork, BendStripWork::rider_index), 3);
    // The work keeps the rider's column both as an index and as an address, and the two must
    // agree. The carry test fills both by hand for that reason.
    EXPECT_EQ(get(kWork, BendStripWork::rider_column), kColumns + 3 * BendColumn::kSize);
    EXPECT_EQ(get(kWork, BendStripWork::riding), 1);
    EXPECT_FLOAT_EQ(get(kWork, BendStripWork::phase_speed), 3.0f / 18.0f * -0.5f);
    EXPECT_EQ(get(kPlayerWork, game::ObjWork::contact_pending), 0x700u);
    // He keeps his distance of 3 from the column and is not snapped to its middle.
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[0]), -40.0f + 3.0f);
    // on top: minus (8 + 8 - 2) and the box centre 4
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[1]), -18.0f);
}

TEST_P(BendStripTest, ReleaseSoundsOnlyWithThePlayerInModeOne) {
    set_up_short_strip();
    FakeFunction& detach = replace<object_detach>("detach");
    replace<object_category_lists_unregister>("leave lists");
    for (uint32_t k = 0; k < 3; k++) mem().write<float>(kPos + 4 * k, 10.0f * static_cast<float>(k + 1));
    // column index -> volume
    const std::pair<int32_t, int32_t> cases[] = {{3, 12}, {40, 127}, {-2, 0}};
    for (auto [i, volume] : cases) {
        put(kWork, BendStripWork::rider_index, i);
        put(kWork, BendStripWork::riding, 1);
        caller.call(riding_strip_release_rider, kWork, kPlayer, kPos);
        EXPECT_EQ(static_cast<int32_t>(sound_args->last_call().arg(0)), volume);
        EXPECT_EQ(sound->last_call().arg(0), Data::kReleaseSound);
        EXPECT_EQ(get(kWork, BendStripWork::riding), 0);
    }
    // The released player is put at the position passed in, whose third component is 30.
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[2]), 30.0f);
    put(kPlayer, GameObject::mode, uint8_t{5});
    caller.call(riding_strip_release_rider, kWork, kPlayer, kPos);
    // In another mode the detaching goes on as before, the fourth time, while the sound count
    // stays at the three of the loop.
    EXPECT_EQ(sound->call_count(), 3u);
    EXPECT_EQ(detach.call_count(), 4u);
}

TEST_P(BendStripTest, JumpLaunchesTheRiderHarderFromASpringingColumn) {
    set_up_short_strip();
    replace<object_detach>("detach");
    replace<object_category_lists_unregister>("leave lists");
    replace<sound_args_pan>("pan");
    FakeFunction& launch = replace<shared_state_request_knock_vertical>("launch");
    // Factor of column 5 only. Column 6 is used below as one without a factor from this test.
    mem().write<float>(base + Data::kLaunchFactors + 4 * 5, -3.0f);
    // With this byte set the carry takes the jump path and does not let the rider follow his
    // column.
    mem().write<uint8_t>(0x800F8996, 1);
    // phase speed, column -> launch speed
    const std::tuple<float, int32_t, float> cases[] = {{-0.1f, 5, -6.0f}, {0.1f, 5, -7.0f}, {-0.1f, 6, -7.0f}};
    for (const auto& [speed, i, expected] : cases) {
        put(kWork, BendStripWork::phase_speed, speed);
        put(kWork, BendStripWork::rider_index, i);
        caller.call(riding_strip_carry_rider, kStrip, kPlayer, kPos);
        EXPECT_EQ(launch.last_call().arg(1), std::bit_cast<uint32_t>(expected)) << speed << " " << i;
        // A jump is a release first and a launch after it, so the release sound comes just before
        // the jump sound.
        EXPECT_EQ(sound->calls()[sound->call_count() - 2].arg(0), Data::kReleaseSound);
        EXPECT_EQ(sound->last_call().arg(0), Data::kJumpSound);
    }
    EXPECT_EQ(get(game::Rumble::strength[0]), 50);
    EXPECT_EQ(get(game::Rumble::hold[0]), 10);
    EXPECT_EQ(get(game::Rumble::decay[0]), 5);
    // Put back to zero so that the jump request does not outlast this test.
    mem().write<uint8_t>(0x800F8996, 0);
}

TEST_P(BendStripTest, ContactActsOnlyForThePlayerAndAHitReleasesOnlyItsRider) {
    set_up_short_strip();
    replace<object_world_position>("world position");
    FakeFunction& detach = replace<object_detach>("detach");
    replace<object_category_lists_unregister>("leave lists");
    FakeFunction& adopt = replace<object_child_adopt>("adopt");
    // The object already stands where a landing would follow, as the last step shows. Only the
    // foreign kind code keeps it off the strip.
    put(kPlayer, GameObject::kind_code, uint16_t{0x4002});
    put(kPlayer, GameObject::velocity[1], 1.0f);
    record<GameObject>(kPlayer).set(GameObject::world_pos, {-37.0f, -4.0f, 0.0f});
    caller.call(riding_strip_contact, kStrip, kPlayer, kPos, 0);
    EXPECT_EQ(adopt.call_count(), 0u);
    put(kPlayer, GameObject::kind_code, game::ObjId::kPlayerKind);
    put(kPlayerProbes, game::ObjProbeSet::contact, 0x0100u);
    caller.call(riding_strip_contact, kStrip, kPlayer, kPos, 0);  // hit while not riding: nothing
    EXPECT_EQ(detach.call_count(), 0u);
    // The parent field is what marks him as this strip's rider. With it set, the same hit that did
    // nothing before now detaches him.
    put(kPlayer, GameObject::parent, kStrip);
    caller.call(riding_strip_contact, kStrip, kPlayer, kPos, 0);
    EXPECT_EQ(detach.call_count(), 1u);
    // falling onto it from above without a parent: the landing
    put(kPlayer, GameObject::parent, 0u);
    put(kPlayerProbes, game::ObjProbeSet::contact, 0u);
    caller.call(riding_strip_contact, kStrip, kPlayer, kPos, 0);
    EXPECT_EQ(adopt.call_count(), 1u);
}

TEST_P(BendStripTest, RiderFollowsHisColumnUntilHeSlidesOff) {
    set_up_short_strip();
    for (uint32_t k = 0; k < 3; k++) mem().write<float>(kPos + 4 * k, 0.0f);
    FakeFunction& detach = replace<object_detach>("detach");
    replace<object_category_lists_unregister>("leave lists");
    FakeFunction& launch = replace<shared_state_request_knock_vertical>("launch");
    // Stands in for a landing on column 3, which lies at x -40.
    put(kWork, BendStripWork::rider_index, 3);
    put(kWork, BendStripWork::rider_column, kColumns + 3 * BendColumn::kSize);
    put(kStrip, GameObject::local_scale[1], 1.0f);
    // The column is moved by 2 so that following it can be told from staying put: the rider's y
    // becomes 2 - 14 - 4 = -16.
    put(kColumns + 3 * BendColumn::kSize, BendColumn::pos[1], 2.0f);
    record<GameObject>(kPlayer)
        .set(GameObject::world_pos, {-39.0f, -2.0f, 0.0f})
        .set(GameObject::velocity, {0.0f, -1.0f, 0.0f});
    caller.call(riding_strip_carry_rider, kStrip, kPlayer, kPos);
    EXPECT_EQ(detach.call_count(), 0u);
    EXPECT_EQ(get(kWork, BendStripWork::riding), 1);
    EXPECT_EQ(get(kPlayerWork, game::ObjWork::contact_pending), 0x700u);
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[0]), -39.0f);
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[1]), 2.0f - 14.0f - 4.0f);
    // 30 units from column 3 he is out of its reach, so the same call now lets him go.
    record<GameObject>(kPlayer).set(GameObject::world_pos, {-10.0f, -2.0f, 0.0f});
    caller.call(riding_strip_carry_rider, kStrip, kPlayer, kPos);
    EXPECT_EQ(detach.call_count(), 1u);
    EXPECT_EQ(get(kWork, BendStripWork::riding), 0);
    // One launch over both calls, so none came while he was still riding. It passes on his own
    // speed of -1.0, not the jump's.
    ASSERT_EQ(launch.call_count(), 1u);
    EXPECT_EQ(launch.last_call().arg(1), std::bit_cast<uint32_t>(-1.0f));
}

// Runs each test at the link address and at 0x80600000. An address that was not relocated would
// only show at the second.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, BendStripTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
