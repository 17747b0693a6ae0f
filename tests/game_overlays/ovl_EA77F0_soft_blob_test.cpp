// The soft blob at its link address and elsewhere: the init's shared
// weights (made once, freed with the last blob), a set-up without memory,
// the morph and its blend's turns, the point stages, the press of the rim
// (sides, the smaller root on a tie) and its spread round the ends, the
// vertex buffers' cycle, the contact test, the wall bounces and the state
// table.
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/object_kind_desc.h"
#include "game/records/math_constants.h"
#include "game/records/mesh_panel.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/soft_blob.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using zadove::test::FakeFunction;
using D = game::SoftBlobOverlay;
using W = game::SoftBlobWork;
using Mesh = game::MeshPanelBlock;

constexpr uint32_t kRom = 0xEA77F0, kLink = 0x807AFB50;
constexpr uint32_t kBlob = 0x80300000, kOther = 0x80300400, kPlayer = 0x80300800, kGfx = 0x80301000;
constexpr uint32_t kWork = 0x80302000, kMesh = 0x80302400, kPoints = 0x80302500, kBuffers = 0x80303000;
constexpr uint32_t kHeap = 0x80310000;

// Most tests call one routine on a work block and mesh laid out by hand, so they don't depend on
// the init. The heap is replaced by a simple counter that can be told to fail.
class SoftBlobTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        zadove::test::place_sine_table(mem());
        zadove::test::place_degree_factors(mem());
        zadove::test::place_trig_constants(mem());
        // Each point takes 6 bytes, three halfwords, of which x and y are written. The outlines
        // differ at every point and axis except where both x values are 0: point 3 is (30, 31) in
        // A and (-21, -24) in B. The unsigned product for B wraps, and the narrowing to int16_t
        // brings back the negative number.
        for (uint32_t i = 0; i < 16; i++) {
            for (uint32_t c = 0; c < 2; c++) {
                wr<int16_t>(rdram(), base + D::kShapeA + 6 * i + 2 * c, int16_t(10 * i + c));
                wr<int16_t>(rdram(), base + D::kShapeB + 6 * i + 2 * c, int16_t(-7 * i - 3 * c));
            }
        }
        put_f(D::kBlendDown, 0.25f);
        put_f(D::kBlendUp, 0.25f);
        put_f(D::kRimEase, 0.5f);
        put_f(D::kCentreEase, 0.5f);
        put_f(D::kRadius, 20.0f);
        // The phase is the index: 0 blends down toward outline A, 1 blends up toward outline B.
        put_word(D::kPhaseRoutines, game::address_of<soft_blob_blend_down>());
        put_word(D::kPhaseRoutines + 4, game::address_of<soft_blob_blend_up>());
        make<GameObject>(kBlob)
            .set(GameObject::gfx, kGfx)
            .set(GameObject::work, kWork)
            .set(GameObject::kind_code, uint16_t{0x4700});
        make<GameObject>(kPlayer);
        // Links work, mesh and points by hand, the part of the set-up that the single routines
        // need.
        put(kWork, W::mesh, kMesh);
        put(kMesh, Mesh::positions, kPoints);
        heap_next = kHeap;
        // The lambda captures this, so a test can set heap_fails after SetUp and the next
        // allocation sees it.
        alloc = &replace<heap_alloc>("heap").does([this](uint8_t*, zadove_context* ctx) {
            const auto size = static_cast<uint32_t>(ctx->r4);
            if (heap_fails) {
                ctx->r2 = 0;
                return;
            }
            ctx->r2 = static_cast<gpr>(static_cast<int32_t>(heap_next));
            // Rounds the size up to a multiple of 16, so 64 stays 64 and 65 becomes 80. Blocks
            // don't overlap and no address is handed out twice, which lets a freed block be
            // identified by its address.
            heap_next += (size + 15) & ~15u;
        });
        // Releases are recorded, and the memory keeps its contents, so fields can still be read
        // after a free.
        freed = &replace<heap_release>("heap release");
    }
    void put_word(uint32_t offset, uint32_t v) { wr<uint32_t>(rdram(), base + offset, v); }
    void put_f(uint32_t offset, float v) { wr<float>(rdram(), base + offset, v); }
    uint32_t base = 0, heap_next = 0;
    bool heap_fails = false;
    FakeFunction *alloc = nullptr, *freed = nullptr;
};

TEST_P(SoftBlobTest, TheBlobsShareOneWeightsTableFreedWithTheLast) {
    replace<resource_set_kind_desc>("kind resource").returns(0x80500000);
    FakeFunction& work = replace<object_work_alloc>("work");
    const uint32_t works[2] = {0x80304000, 0x80305000};
    uint32_t next = 0;
    // The work blocks are given out in call order, the first to kBlob and the second to kOther.
    work.does([&](uint8_t*, zadove_context* ctx) { ctx->r2 = static_cast<gpr>(static_cast<int32_t>(works[next++])); });
    FakeFunction& weights = replace<spline_weights_table>("weights");
    // Word 3 * 1 + 1 = 4 of the state table, 16 bytes in: three words a mode, with 1 as the
    // variant.
    wr<uint32_t>(rdram(), base + 0x390C + 12 + 4, 0x807E0000u);  // mode 1, free
    wr<uint32_t>(rdram(), base + D::kMotions + 4, 0x80306000u);
    wr<uint32_t>(rdram(), base + D::kEntries + 4, 0x80306100u);
    // The starting frame is found through the entry: its word at 0xC points to the frames, and the
    // first halfword there becomes frame_id.
    wr<uint32_t>(rdram(), 0x80306100u + 0xC, 0x80306200u);  // the entry's frames
    wr<uint16_t>(rdram(), 0x80306200u, 0x0123);
    for (const uint32_t o : {kBlob, kOther}) {
        make<GameObject>(o).set(GameObject::gfx, kGfx).set(GameObject::kind_code, uint16_t{0x4700});
        caller.call(soft_blob_init, o);
    }
    // Two inits but a single table: the second blob finds the slot filled and uses what is there.
    // The check must stop the test, since the table's address is read from the recorded call.
    ASSERT_EQ(weights.call_count(), 1u);
    const uint32_t table = weights.last_call().arg(0);
    EXPECT_EQ(weights.last_call().arg(1), 4u);
    // 4 * 4 floats of 4 bytes make 64. It is the first allocation, so the weights come before any
    // of the mesh.
    EXPECT_EQ(alloc->calls()[0].arg(0), 64u) << "four steps of four weights";
    EXPECT_EQ(rd<uint32_t>(rdram(), base + D::kWeightsSlot), table);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + D::kUsers), 2u);
    EXPECT_EQ(get(kBlob, GameObject::kind_desc), 0x80500000u);
    EXPECT_EQ(get(kBlob, GameObject::work_release), game::address_of<soft_blob_release>());
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<soft_blob_draw>());
    // The display data is addressed from the load address, so it moves with the overlay.
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + D::kGraphics);
    EXPECT_EQ(get(kBlob, GameObject::state_routine), 0x807E0000u);
    EXPECT_EQ(get(kBlob, GameObject::frame_id), 0x0123);
    // A new blob starts at the top of the blend, phase 1 with blend 1, which is outline B in full.
    EXPECT_EQ(get(works[0], W::phase), 1u);
    EXPECT_FLOAT_EQ(get(works[0], W::blend), 1.0f);
    // The live rim starts on the rest shape, outline B.
    EXPECT_FLOAT_EQ(rd<float>(rdram(), W::rim(works[0], 3)), -21.0f);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), W::rim(works[0], 3) + 4), -24.0f);
    const uint32_t mesh = get(works[0], W::mesh);
    EXPECT_EQ(get(mesh, Mesh::position_count), 67);
    // Two vertices come before the 66 curve points, which makes 68.
    EXPECT_EQ(get(mesh, Mesh::vertex_count), 68);

    // The difference from this count leaves out anything released earlier.
    const size_t before = freed->call_count();
    caller.call(soft_blob_release, works[0]);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + D::kUsers), 1u);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + D::kWeightsSlot), table) << "kept for the other blob";
    EXPECT_EQ(freed->call_count() - before, 5u) << "points, three buffers, the mesh";
    // The second release brings the count to 0. The shared table then goes after the blob's own
    // blocks, and the slot is cleared so that it doesn't keep pointing at freed memory.
    caller.call(soft_blob_release, works[1]);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + D::kUsers), 0u);
    EXPECT_EQ(freed->last_call().arg(0), table);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + D::kWeightsSlot), 0u);
}

TEST_P(SoftBlobTest, AReleaseBeforeTheInitCountedTheBlobLeavesTheSharedTableAlone) {
    put(kWork, W::mesh, 0u);
    // A zero here marks a blob that has not yet been added to the shared count. Releasing it must
    // not lower the count, or the table would be freed while the one counted blob still uses it.
    put(kWork, W::users, 0u);
    put_word(D::kUsers, 1u);
    put_word(D::kWeightsSlot, 0x80307000u);
    caller.call(soft_blob_release, kWork);
    EXPECT_EQ(freed->call_count(), 0u);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + D::kUsers), 1u);
    EXPECT_EQ(rd<uint32_t>(rdram(), base + D::kWeightsSlot), 0x80307000u);
}

TEST_P(SoftBlobTest, WithoutMemoryForItsWorkOrMeshTheBlobGoes) {
    FakeFunction& work = replace<object_work_alloc>("work");
    FakeFunction& destroy = replace<object_destroy>("destroy");
    struct Case {
        uint32_t work;
        bool heap_fails;
    };
    // In the first case the heap works and the work block is missing; in the second the block
    // exists and the mesh can't be allocated. Each failure is met on its own.
    for (const Case c : {Case{0, false}, Case{kWork, true}}) {
        SCOPED_TRACE(c.work);
        work.returns(c.work);
        heap_fails = c.heap_fails;
        // The fake is shared by both cases, so each one looks at the increase rather than the
        // total.
        const size_t destroyed = destroy.call_count();
        EXPECT_EQ(static_cast<uint32_t>(caller.call(soft_blob_work_set_up, kBlob, 67u, 68u)), 0u);
        EXPECT_EQ(destroy.call_count() - destroyed, 1u);
        // No draw routine is installed on failure, so nothing is left that would draw a mesh that
        // was not made.
        EXPECT_EQ(get(kGfx, ObjGfx::draw_b), 0u);
    }
    // SetUp had put kMesh here, so the zero was written by the failed set-up. A later release then
    // finds no mesh to free.
    EXPECT_EQ(get(kWork, W::mesh), 0u);
}

TEST_P(SoftBlobTest, TheMorphBlendsTheOutlinesAndTheBlendTurnsAtItsEnds) {
    struct Case {
        float t;
        int16_t x3, y3;
    };
    // Point 3: A (30, 31), B (-21, -24); the difference's product truncated.
    for (const Case c : {Case{1.0f, -21, -24}, Case{0.0f, 30, 31}, Case{0.5f, 5, 4}, Case{0.25f, 18, 18}}) {
        put(kWork, W::blend, c.t);
        caller.call(soft_blob_morph, kWork);
        EXPECT_EQ(rd<int16_t>(rdram(), W::rest(kWork, 3)), c.x3) << c.t;
        EXPECT_EQ(rd<int16_t>(rdram(), W::rest(kWork, 3) + 2), c.y3) << c.t;
        EXPECT_EQ(rd<int16_t>(rdram(), W::rest(kWork, 3) + 4), 0);
    }
    struct Step {
        float from;
        uint32_t phase;
        float to;
        uint32_t next;
    };
    // The phase turns when the blend passes an end, not when it lands on it. 0.75 + 0.25 is
    // exactly 1 and stays in phase 1, while 0.875 + 0.25 = 1.125 is clamped to 1 and turns. Going
    // down, 0.25 reaches 0 and stays; 0.125 would give -0.125, is clamped to 0 and turns.
    for (const Step s :
         {Step{0.75f, 1, 1.0f, 1}, Step{0.875f, 1, 1.0f, 0}, Step{0.25f, 0, 0.0f, 0}, Step{0.125f, 0, 0.0f, 1}}) {
        SCOPED_TRACE(s.from);
        put(kWork, W::blend, s.from);
        put(kWork, W::phase, s.phase);
        caller.call(soft_blob_run_phase, kBlob);
        EXPECT_FLOAT_EQ(get(kWork, W::blend), s.to);
        EXPECT_EQ(get(kWork, W::phase), s.next);
    }
}

TEST_P(SoftBlobTest, ThePointStagesRiseAndFallByTwoAndCycleThroughSix) {
    const uint32_t value = 0x80306000, stage = 0x80306010;
    struct Case {
        uint32_t routine;
        int16_t from;
        uint8_t stage;
        int16_t to;
        uint8_t next;
    };
    const uint32_t rise = game::address_of<soft_blob_point_rise>(), fall = game::address_of<soft_blob_point_fall>();
    // Unlike the blend, a point moves on as soon as it reaches its end: 253 + 2 = 255 already
    // advances the stage. 254 + 2 is clamped to 255, and 1 - 2 to 0. The stage after 5 is 0.
    for (const Case c : {Case{rise, 100, 0, 102, 0}, Case{rise, 253, 0, 255, 1}, Case{rise, 254, 5, 255, 0},
                         Case{fall, 100, 1, 98, 1}, Case{fall, 2, 3, 0, 4}, Case{fall, 1, 5, 0, 0}}) {
        wr<int16_t>(rdram(), value, c.from);
        wr<uint8_t>(rdram(), stage, c.stage);
        caller.call_addr(c.routine, value, stage);
        EXPECT_EQ(rd<int16_t>(rdram(), value), c.to) << c.from;
        EXPECT_EQ(rd<uint8_t>(rdram(), stage), c.next) << c.from;
    }
    // The step: each record's stage routine on the halfword its stage names.
    for (uint32_t s = 0; s < 6; s++) {
        // Even stages rise and odd ones fall. The offset counts halfwords within the 8-byte
        // record, so stage 5 works on halfword 5 % 4 = 1.
        put_word(D::kPointRoutines + 4 * s, s % 2 == 0 ? rise : fall);
        put_word(D::kPointOffsets + 4 * s, s % 4);
    }
    for (uint32_t n = 0; n < 66; n++) {
        // Stages run from 0 to 6 across the 66 records; 6 is one past the last routine and must be
        // skipped, not looked up.
        wr<uint8_t>(rdram(), kWork + W::kStageBytes + n, uint8_t(n % 7));
        for (uint32_t h = 0; h < 4; h++) wr<int16_t>(rdram(), kWork + W::kPointRecords + 8 * n + 2 * h, 100);
    }
    caller.call(soft_blob_step_points, kWork);
    for (const uint32_t n : {0u, 1u, 5u, 6u}) {
        const uint32_t rec = kWork + W::kPointRecords + 8 * n;
        if (n == 6) {
            EXPECT_EQ(rd<uint8_t>(rdram(), kWork + W::kStageBytes + n), 6) << "a stage past the six is left";
            continue;
        }
        // Every halfword started at 100, so 102 or 98 in the named one shows both which routine
        // ran and where it wrote.
        EXPECT_EQ(rd<int16_t>(rdram(), rec + 2 * (n % 4)), n % 2 == 0 ? 102 : 98) << n;
    }
}

TEST_P(SoftBlobTest, APressSpreadsToTheNeighboursRoundTheEnds) {
    put(kWork, W::centre[0], 0.0f);
    put(kWork, W::centre[1], 0.0f);
    const uint32_t rest = 0x80306000, xs = 0x80306100, ys = 0x80306200, flags = 0x80306300;
    for (uint32_t i = 0; i < 16; i++) {
        // All points rest at the same (40, 0), so whatever differs afterwards comes from a point's
        // index and not from its place.
        wr<int16_t>(rdram(), rest + 6 * i, int16_t(40));
        wr<int16_t>(rdram(), rest + 6 * i + 2, int16_t(0));
        wr<uint32_t>(rdram(), flags + 4 * i, i == 0 ? 1u : 0u);
        // 99 marks a coordinate the routine has not written.
        wr<float>(rdram(), xs + 4 * i, 99.0f);
        wr<float>(rdram(), ys + 4 * i, 99.0f);
    }
    wr<float>(rdram(), xs, 20.0f);  // point 0 pressed to half its radius
    wr<float>(rdram(), ys, 0.0f);
    caller.call(soft_blob_spread_press, kWork, rest, xs, ys, flags);
    // Ratio 0.5: the neighbours at 0.75 of their rest.
    for (const uint32_t j : {1u, 15u}) {
        // The pressed point 0 has 15 and 1 as neighbours, so the index has to wrap. Its ratio is
        // 20 / 40 = 0.5, the neighbours get the mean of that and 1, which is 0.75, and 40 * 0.75 =
        // 30.
        EXPECT_EQ(rd<uint32_t>(rdram(), flags + 4 * j), 1u) << j;
        EXPECT_FLOAT_EQ(rd<float>(rdram(), xs + 4 * j), 30.0f) << j;
    }
    // Point 1 is flagged by now, yet its own neighbour stays untouched: the spread starts from the
    // points pressed at the outset and goes one step.
    EXPECT_EQ(rd<uint32_t>(rdram(), flags + 4 * 2), 0u);
    EXPECT_FLOAT_EQ(rd<float>(rdram(), xs + 4 * 2), 99.0f);
}

TEST_P(SoftBlobTest, OnlyPointsOnThePlayersSideArePressedOntoHisCircle) {
    // With the spread replaced, the flags seen below are those of direct presses alone.
    FakeFunction& spread = replace<soft_blob_spread_press>("spread");
    std::vector<uint32_t> flags;
    std::vector<float> ys;
    replace<soft_blob_write_rim>("write").does([&](uint8_t* rdram, zadove_context* ctx) {
        // The pressed coordinates and flags are handed on to the rim writer, so they are caught
        // there. Its fifth and sixth arguments don't fit the four argument registers and are read
        // from the stack.
        const uint32_t y = game::arg_u32(rdram, ctx, 4), fl = game::arg_u32(rdram, ctx, 5);
        // Cleared first, so the vectors describe the latest call and hold sixteen entries.
        flags.clear();
        ys.clear();
        for (uint32_t i = 0; i < 16; i++) {
            flags.push_back(rd<uint32_t>(rdram, fl + 4 * i));
            ys.push_back(rd<float>(rdram, y + 4 * i));
        }
    });
    // Thresholds: upright band |dx| <= 0.5, one root within 0.001 of 0.
    for (const auto& [offset, v] : std::vector<std::pair<uint32_t, float>>{{0x3948, 0.5f},
                                                                           {0x394C, -0.5f},
                                                                           {0x3950, 0.0f},
                                                                           {0x3954, 0.001f},
                                                                           {0x3958, -0.001f},
                                                                           {0x395C, 0.0f},
                                                                           {0x3960, 0.001f},
                                                                           {0x3964, -0.001f},
                                                                           {D::kClampScale, 0.0f},
                                                                           {0x3944, 57.29578f}}) {
        put_f(offset, v);
    }
    put(kWork, W::centre[0], 0.0f);
    put(kWork, W::centre[1], 0.0f);
    // Point 0 straight above the centre at y 30, point 4 below at -30, the
    // others to the side; the player's circle of radius 10 round (0, 35).
    for (uint32_t i = 0; i < 16; i++) {
        // Points 0 and 4 share the upright line through the centre, which crosses the circle, so
        // the side of the centre is what separates them. The other points all lie at (-20, 30).
        const float x = i == 0 || i == 4 ? 0.0f : -20.0f, y = i == 4 ? -30.0f : 30.0f;
        wr<float>(rdram(), W::rim(kWork, i), x);
        wr<float>(rdram(), W::rim(kWork, i) + 4, y);
        wr<int16_t>(rdram(), W::rest(kWork, i), int16_t(x));
        wr<int16_t>(rdram(), W::rest(kWork, i) + 2, int16_t(y));
    }
    // The press is the vector from the blob's centre to the player, here (0, 35), and press_length
    // has to match its length.
    put(kWork, W::press[0], 0.0f);
    put(kWork, W::press[1], 35.0f);
    put(kWork, W::press_length, 35.0f);
    put(kWork, W::player_radius, 10.0f);
    caller.call(soft_blob_press_free, kBlob);
    ASSERT_EQ(spread.call_count(), 1u);
    ASSERT_EQ(flags.size(), 16u);
    EXPECT_EQ(flags[0], 1u);
    // The nearer meeting of the upright line with the circle: 35 - 10.
    EXPECT_FLOAT_EQ(ys[0], 25.0f);
    EXPECT_EQ(flags[4], 0u) << "below the centre, the player above";
    // The line through (0, 0) and (-20, 30) passes about 19.4 from (0, 35), more than the radius
    // of 10.
    EXPECT_EQ(flags[1], 0u) << "its line from the centre misses the circle";
}

TEST_P(SoftBlobTest, TheVertexBuffersCycleAndTheBuildDrawsNothingWithoutMemory) {
    FakeFunction& sum = replace<weighted_sum_s16_triples>("curve point");
    // The work holds the address of the slot rather than of the table, so the build sees at once
    // when the shared table is gone.
    put(kWork, W::weights_slot, base + D::kWeightsSlot);
    put_word(D::kWeightsSlot, 0x80307000u);
    // 68 vertices of 16 bytes take 0x440, which fits the 0x500 between buffers.
    for (uint32_t b = 0; b < 3; b++) put(kMesh, Mesh::buffers[b], kBuffers + 0x500 * b);
    // The index wraps from 2 to 0. last_filled names the buffer just written, which is the one the
    // draw reads.
    for (const uint32_t expect : {0u, 1u, 2u, 0u}) {
        EXPECT_EQ(get(kMesh, Mesh::next_buffer), expect);
        caller.call(soft_blob_build_vertices, kBlob);
        EXPECT_EQ(get(kMesh, Mesh::last_filled), kBuffers + 0x500 * expect);
    }
    EXPECT_EQ(sum.call_count(), 4u * 66u);
    // Rim vertex 2 (the first curve point): rim points 15, 0, 1, 2 with the first weights.
    const auto& first = sum.calls()[0];
    EXPECT_EQ(first.arg(0), 0x80307000u);
    // Points are 6 bytes apart. The first curve point begins with rim point 15, so the four
    // control points wrap round the end of the outline.
    EXPECT_EQ(first.arg(1), kPoints + 6 * 15);
    EXPECT_EQ(first.arg(4), kPoints + 6 * 2);
    // Vertices are 16 bytes apart, so vertex 2 starts at 32.
    EXPECT_EQ(first.arg(5), kBuffers + 2 * 16);
    // Without weights the build stops before it touches anything: no further sums, and next_buffer
    // stays at the 1 that four builds left.
    put_word(D::kWeightsSlot, 0u);
    caller.call(soft_blob_build_vertices, kBlob);
    EXPECT_EQ(sum.call_count(), 4u * 66u);
    EXPECT_EQ(get(kMesh, Mesh::next_buffer), 1);
}

TEST_P(SoftBlobTest, TheContactTestMeasuresThePlayersCircleAgainstTheBlobs) {
    const uint32_t probes = 0x80307000, header = 0x80307040, scale = 0x80307200;
    put(kPlayer, GameObject::probe_set, probes);
    put(probes, game::ObjProbeSet::header, header);
    // The player's radius is his box's half height times the y of the scale vector the header
    // points to: 8 * 1.5 = 12.
    put(header, game::ProbeHeader::box_half[1], int16_t{8});
    put(header, game::ProbeHeader::scale, scale);
    wr<float>(rdram(), scale + 4, 1.5f);
    // The work keeps the address of the radius in the overlay, not its value.
    put(kWork, W::radius, base + D::kRadius);
    record<GameObject>(kBlob)
        .set(GameObject::world_pos, {100.0f, 100.0f, 0.0f})
        .set(GameObject::local_scale, {1.0f, 1.0f, 1.0f});
    put(kWork, W::centre[0], 4.0f);
    put(kWork, W::centre[1], -2.0f);
    replace<player_find>("player").returns(kPlayer);
    FakeFunction& where = replace<object_world_position>("where");
    struct Case {
        float px, py;
        uint32_t contact;
    };
    // Reach 12 + 20 = 32 from the centre at (104, 98).
    for (const Case c : {Case{136.0f, 98.0f, 1}, Case{136.1f, 98.0f, 0}, Case{104.0f, 66.0f, 1}}) {
        where.does([&](uint8_t* rdram, zadove_context* ctx) {
            // The position is returned through the pointer in the first argument, so the fake
            // writes x and y there.
            wr<float>(rdram, static_cast<uint32_t>(ctx->r4), c.px);
            wr<float>(rdram, static_cast<uint32_t>(ctx->r4) + 4, c.py);
        });
        // The 7 is no normal contact value; finding it in was_contact shows that the old value is
        // saved before the new one is written.
        put(kWork, W::contact, 7u);
        caller.call(soft_blob_contact_test, kBlob);
        EXPECT_EQ(get(kWork, W::was_contact), 7u);
        EXPECT_FLOAT_EQ(get(kWork, W::player_radius), 12.0f);
        EXPECT_FLOAT_EQ(get(kWork, W::reach), 32.0f);
        EXPECT_FLOAT_EQ(get(kWork, W::to_player[0]), c.px - 104.0f);
        EXPECT_EQ(get(kWork, W::contact), c.contact) << c.px;
    }
}

TEST_P(SoftBlobTest, EachWallGroupActsOnlyWhileMovingTowardItAndTurnsThatSpeed) {
    const uint32_t probes = 0x80307000, header = 0x80307040, entries = 0x80307400;
    put(kBlob, GameObject::probe_set, probes);
    put(probes, game::ObjProbeSet::header, header);
    put(header, game::ProbeHeader::entries, entries);
    // A group is tried when the speed toward its wall is beyond 0.5, so drifting at 0.4 tests no
    // probe at all.
    put_f(D::kBounceHigh, 0.5f);
    put_f(D::kBounceLow, -0.5f);
    // Replaced so that the probes' results come from the fake solid test below.
    replace<probe_set_step>("probe step");
    std::vector<uint32_t> tested;
    replace<probe_solid_callback>("solid").does([&](uint8_t* rdram, zadove_context* ctx) {
        const auto i = static_cast<uint32_t>(ctx->r5);
        tested.push_back(i);
        // Probes 2 and 13 find a wall.
        put(entries + game::ProbeEntry::kSize * i, game::ProbeEntry::valid, uint8_t{i == 2 || i == 13});
        (void)rdram;
    });
    FakeFunction& push = replace<probe_solid_callback_push>("push");
    struct Case {
        float vx, vy;
        std::vector<uint32_t> tested;
        float to_vx, to_vy;
    };
    // In the first case the group ends at probe 2, the first to find a wall, and vy turns from 1
    // to -1. In the second, probes 4 to 7 find nothing and vx is kept. In the third, two groups
    // run in turn: 8 to 11 find nothing, then 13 turns vy alone.
    for (const Case& c :
         {Case{0.0f, 1.0f, {0, 1, 2}, 0.0f, -1.0f}, Case{1.0f, 0.0f, {4, 5, 6, 7}, 1.0f, 0.0f},
          Case{-1.0f, -1.0f, {8, 9, 10, 11, 12, 13}, -1.0f, 1.0f}, Case{0.4f, -0.4f, {}, 0.4f, -0.4f}}) {
        SCOPED_TRACE(testing::Message() << c.vx << ", " << c.vy);
        tested.clear();
        put(kBlob, GameObject::velocity[0], c.vx);
        put(kBlob, GameObject::velocity[1], c.vy);
        caller.call(soft_blob_wall_bounces, kBlob);
        EXPECT_EQ(tested, c.tested);
        EXPECT_FLOAT_EQ(get(kBlob, GameObject::velocity[0]), c.to_vx);
        EXPECT_FLOAT_EQ(get(kBlob, GameObject::velocity[1]), c.to_vy);
    }
    // One push for each wall found, in case order. The routine passed along depends on the group:
    // an empty one for probe 2, one that cancels the y push for probe 13.
    EXPECT_EQ(push.calls()[0].arg(1), 2u);
    EXPECT_EQ(push.calls()[0].arg(2), game::address_of<removal_routine_empty>());
    EXPECT_EQ(push.calls()[1].arg(1), 13u);
    EXPECT_EQ(push.calls()[1].arg(2), game::address_of<probe_cancel_push_y_valid>());
}

TEST_P(SoftBlobTest, TheStateTableHasThreeWordsAMode) {
    // The motion and entry steps are replaced because their tables are not filled here; what they
    // receive can still be checked.
    FakeFunction& motion = replace<soft_blob_set_motion>("motion");
    FakeFunction& entry = replace<soft_blob_start_entry>("entry");
    for (uint32_t i = 0; i < 6; i++) put_word(D::kStateTable + 4 * i, 0x807E0000u + 0x10 * i);
    struct Case {
        uint32_t mode, variant, routine;
    };
    // The word is 3 * mode + variant, so (1, 2) gives 5, at 0x50. The last case keeps the low
    // bytes of its arguments, 1 and 2, before the lookup; the full values would index far outside
    // the table.
    for (const Case c :
         {Case{1, 1, 0x807E0040u}, Case{1, 2, 0x807E0050u}, Case{0, 0, 0x807E0000u}, Case{0x101, 0x202, 0x807E0050u}}) {
        caller.call(soft_blob_set_state, kBlob, c.mode, c.variant, 3u);
        EXPECT_EQ(get(kBlob, GameObject::state_routine), c.routine);
        EXPECT_EQ(get(kBlob, GameObject::mode), static_cast<uint8_t>(c.mode));
        EXPECT_EQ(get(kBlob, GameObject::sub_state), static_cast<uint8_t>(c.variant));
        EXPECT_EQ(motion.last_call().arg(1), 3u);
    }
    EXPECT_EQ(entry.call_count(), 4u);
}

TEST_P(SoftBlobTest, TheDrawLoadsBothTextureHalvesAndDrawsTheLastBuiltVertices) {
    FakeFunction& value = replace<object_kind_value>("kind value");
    // The second argument selects which value is asked for. Both carry a bit above the low byte,
    // so a draw that used the full values would compute another texture address.
    value.does([](uint8_t*, zadove_context* ctx) { ctx->r2 = ctx->r5 == 0 ? 0x120 : 0x110; });  // low bytes 32, 16
    const uint32_t desc = 0x80307000, dc = 0x80307100, list = 0x80307200, v = 0x80308000;
    put(kBlob, GameObject::kind_desc, desc);
    put(desc, game::ObjKindDesc::images, 0x80500000u);
    put(kBlob, GameObject::texture_frame, uint8_t{2});
    // The draw takes its vertices from last_filled, so a build must have run before it in the
    // normal course.
    put(kMesh, Mesh::last_filled, v);
    for (uint32_t i = 0; i < 4; i++) {
        put(kGfx, ObjGfx::prim_colour[i], uint8_t(0x10 + i));
        put(kGfx, ObjGfx::env_colour[i], uint8_t(0x20 + i));
    }
    put(dc, game::GfxBuffer::cursor, list);
    caller.call(soft_blob_draw, dc, kBlob);
    const auto cmds = display_list(list, get(dc, game::GfxBuffer::cursor));
    const auto has = [&](uint32_t w0, uint32_t w1) {
        // Searches the whole list, so the colour and texture commands may come in any order.
        return std::find(cmds.begin(), cmds.end(), std::make_pair(w0, w1)) != cmds.end();
    };
    EXPECT_TRUE(has(0xFA000000u, 0x10111213u)) << "the primitive colour";
    EXPECT_TRUE(has(0xFB000000u, 0x20212223u)) << "the environment colour";
    // Frame 2 starts 2 * 32 * 16 = 1024 bytes into the images. The second half is loaded from 2048
    // bytes after the first.
    const uint32_t texture = 0x80500000u + 2 * 32 * 16;
    EXPECT_TRUE(has(0xFD100000u, texture));
    EXPECT_TRUE(has(0xFD100000u, texture + 2048));
    std::vector<std::pair<uint32_t, uint32_t>> drawn;
    // Keeps the vertex loads and the sub-list calls, whose order matters: each call draws from the
    // vertices loaded just before it.
    for (const auto& c : cmds)
        if ((c.first >> 24) == 0x04 || (c.first >> 24) == 0x06) drawn.push_back(c);
    const uint32_t a = base + D::kSubLists[0], b = base + D::kSubLists[1];
    // At 16 bytes a vertex the first half's loads start at vertices 2, 16 and 30 and use sub-list
    // a. The second half loads vertex 1, then starts at 35, 49 and 63 and uses sub-list b.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0x04023CEF, v + 0x20},  {0x06000000, a},         {0x04023CEF, v + 0x100}, {0x06000000, a},
        {0x0402144F, v + 0x1E0}, {0x06000000, a},         {0x0400040F, v + 0x10},  {0x04023CEF, v + 0x230},
        {0x06000000, b},         {0x04023CEF, v + 0x310}, {0x06000000, b},         {0x0402144F, v + 0x3F0},
        {0x06000000, b}};
    EXPECT_EQ(drawn, expected);
}

TEST_P(SoftBlobTest, ARiderFromJustAboveIsTakenOnAndOthersArePushedOff) {
    // The state change is replaced, so the blob's own state doesn't move and each reaction below
    // is called directly.
    FakeFunction& set_state = replace<soft_blob_set_state>("set state");
    FakeFunction& adopt = replace<object_child_adopt>("adopt");
    FakeFunction& support = replace<shared_state_request_support_sub_state>("support");
    FakeFunction& knock = replace<shared_state_request_knock_vertical>("knock");
    FakeFunction& detach = replace<child_slots_detach_by_id>("detach");
    // The arc tangent's constants (game data).
    put(game::MathConstants::half_pi_atan2, 1.5707964f);
    put(game::MathConstants::minus_half_pi_atan2, -1.5707964f);
    const uint32_t player_work = 0x80307000;
    put(kPlayer, GameObject::work, player_work);
    put(kWork, W::radius, base + D::kRadius);
    put(kBlob, GameObject::local_scale[0], 1.0f);
    put_f(D::kPushBelowFactor, 57.29578f);
    put_f(D::kPushAboveFactor, 57.29578f);
    put_f(D::kPushStrengthX, 4.0f);
    put_f(D::kPushStrengthY, 4.0f);
    // The band for being near is measured from the reach: distance less reach has to lie between
    // these two.
    put_f(D::kNearLow, 0.0f);
    put_f(D::kNearHigh, 5.0f);
    record<GameObject>(kBlob).set(GameObject::local_pos, {100.0f, 50.0f, 0.0f});
    record<GameObject>(kPlayer).set(GameObject::local_pos, {110.0f, 40.0f, 0.0f});
    put(kWork, W::contact, 1u);
    put(kWork, W::to_player[0], 0.0f);
    put(kWork, W::to_player[1], -10.0f);
    // The player is taken on when three things hold: contact, sub-state 15 and a small enough
    // offset. The cases further down break one of the last two at a time.
    put(kPlayer, GameObject::sub_state, uint8_t{15});
    caller.call(soft_blob_free_reaction, kBlob, kPlayer);
    ASSERT_EQ(set_state.call_count(), 1u);
    EXPECT_EQ(set_state.last_call().arg(2), D::kCarrying);
    EXPECT_EQ(adopt.last_call().arg(0), kBlob);
    EXPECT_EQ(adopt.last_call().arg(1), kPlayer);
    // On adoption his position is rewritten in the blob's space: 110 - 100 = 10 and 40 - 50 = -10.
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[0]), 10.0f) << "relative to the blob";
    EXPECT_FLOAT_EQ(get(kPlayer, GameObject::local_pos[1]), -10.0f);
    EXPECT_EQ(support.last_call().arg(0), kPlayer);
    // Below but too far, or in another state: pushed, his contact bits set when not rising.
    for (const auto& [sub, dy] : std::vector<std::pair<uint8_t, float>>{{15, -25.0f}, {3, -10.0f}}) {
        put(kPlayer, GameObject::sub_state, sub);
        put(kWork, W::to_player[1], dy);
        // Cleared for each case, so the push has to set the bits anew.
        put(player_work, game::ObjWork::contact_pending, 0u);
        const size_t knocks = knock.call_count();
        caller.call(soft_blob_free_reaction, kBlob, kPlayer);
        EXPECT_EQ(knock.call_count() - knocks, 1u) << int(sub);
        EXPECT_EQ(get(player_work, game::ObjWork::contact_pending), D::kPlayerPushBits);
        EXPECT_NEAR(get(kPlayer, GameObject::velocity[1]), 2.0f, 0.01f) << "half the push, back up at him";
    }
    // Still the single call from the first reaction: neither of the pushed players was taken on.
    EXPECT_EQ(set_state.call_count(), 1u);
    // Out of contact: 1 only just outside the reach.
    put(kWork, W::contact, 0u);
    put(kWork, W::reach, 30.0f);
    // With a reach of 30 the gaps are 2, 6 and -1. Inside the band of 0 to 5 lies just the first;
    // a negative gap without contact also answers 0.
    for (const auto& [distance, near] : std::vector<std::pair<float, uint32_t>>{{32.0f, 1}, {36.0f, 0}, {29.0f, 0}}) {
        put(kWork, W::distance, distance);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(soft_blob_free_reaction, kBlob, kPlayer)), near) << distance;
    }
    // Carrying: a rider in his riding state again is let go.
    put(kPlayer, GameObject::id, 0x40012005u);
    put(kPlayer, GameObject::sub_state, uint8_t{15});
    put(kPlayer, GameObject::local_pos[1], 500.0f);
    caller.call(soft_blob_carry_reaction, kBlob, kPlayer);
    EXPECT_EQ(detach.last_call().arg(0), kBlob);
    // The rider is detached by his id, not by his address, so the id has to be set before the
    // call.
    EXPECT_EQ(detach.last_call().arg(1), 0x40012005u);
    EXPECT_EQ(set_state.last_call().arg(2), D::kFree);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SoftBlobTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
