// Sprite meshes: interpolated positions, vertex fill, batching of triangles
// and band texture loads.
#include "drawing_fixture.h"
#include "game/records/meshes.h"

namespace drawing_test {
namespace {

using game::MeshBand;
using game::MeshKey;
using game::MeshSource;
using game::SpriteMesh;
using game::Vtx;
constexpr uint32_t kRenderState2D = game::function_address<render_state_entry_second_half>;
constexpr uint32_t kPaletteLoad = game::function_address<palette_load_for_ci>;

// Lays out one mesh with its keys, source arrays and band at fixed addresses; the tests run a
// build or draw routine on it and read back positions, vertices or commands.
class SpriteMeshTest : public ViewTest {
protected:
    static constexpr uint32_t kMesh = 0x80220000, kKeys = 0x80221000, kSrc = 0x80222000;
    static constexpr uint32_t kVtx = 0x80230000, kWork = 0x80238000, kBands = 0x80239000, kOffsets = 0x80239100;
    static constexpr uint32_t kList = 0x80240000, kListPtr = 0x8023F000, kImage = 0x80250000;
    static constexpr uint32_t kSrcStride = 0x1000;  // one source array per key

    // A mesh of n triangles with four keys; key j's element i is
    // (x0 + 100 j, y0 - 10 j, s = i, t = 2 i).
    void mesh(int32_t n, int32_t segments, int32_t segment, float t, int32_t w = 16, int32_t h = 8) {
        for (uint32_t j = 0; j < 4; j++) {
            record<MeshKey>(kKeys + MeshKey::kSize * j)
                .set(MeshKey::source, kSrc + kSrcStride * j)
                .set(MeshKey::bands, kBands)
                .set(MeshKey::band_count, 1);
            for (uint32_t i = 0; i < static_cast<uint32_t>(3 * n); i++) {
                record<MeshSource>(kSrc + kSrcStride * j + MeshSource::kSize * i)
                    .set(MeshSource::x, static_cast<int16_t>(i + 100 * j))
                    .set(MeshSource::y, static_cast<int16_t>(i - 10 * j))
                    .set(MeshSource::s, static_cast<int16_t>(i))
                    .set(MeshSource::t, static_cast<int16_t>(2 * i));
            }
        }
        record<MeshBand>(kBands).set(MeshBand::offset_index, 0).set(MeshBand::triangles, static_cast<int16_t>(n));
        // An offset with its top bit set must be read as unsigned; sign extension would land 32768
        // bytes before the image instead of after it.
        mem().write<uint16_t>(kOffsets, 0x8000);
        // Clearing the 13 words first keeps fields of an earlier mesh out of this one, since a
        // test may call this in a loop.
        mem().write_words(kMesh, std::vector<uint32_t>(13, 0));
        record<SpriteMesh>(kMesh)
            .set(SpriteMesh::key, kKeys + MeshKey::kSize)
            .set(SpriteMesh::vertices, kVtx)
            .set(SpriteMesh::triangles, n)
            .set(SpriteMesh::segment, segment)
            .set(SpriteMesh::segments, segments)
            .set(SpriteMesh::band_w, w)
            .set(SpriteMesh::band_h, h)
            .set(SpriteMesh::band_offsets, kOffsets)
            .set(SpriteMesh::work, kWork)
            .set(SpriteMesh::factor_a, 1.0f)
            .set(SpriteMesh::factor_b, t);
        mem().write<uint32_t>(kListPtr, kList);
    }
    int16_t work_x(uint32_t i) { return mem().read<int16_t>(kWork + 4 * i); }
    int16_t work_y(uint32_t i) { return mem().read<int16_t>(kWork + 4 * i + 2); }
    uint32_t cmd(uint32_t i, int w) { return word(kList + 8 * i + 4 * w); }
    uint32_t commands() { return (word(kListPtr) - kList) / 8; }
    // Two neighbours each write one marker command.
    void fake_neighbours() {
        for (uint32_t a : {kRenderState2D, kPaletteLoad}) {
            replace(a, "2d").does([a](uint8_t* rdram, zadove_context* ctx) {
                uint32_t p = rd<uint32_t>(rdram, U32(ctx->r4));
                wr<uint32_t>(rdram, p, a);
                wr<uint32_t>(rdram, p + 4, U32(ctx->r6));
                wr<uint32_t>(rdram, U32(ctx->r4), p + 8);
            });
        }
    }
};

TEST_F(SpriteMeshTest, LinearInterpolationTruncatesTowardZeroAndExtrapolates) {
    mesh(1, 1, 0, 0.25f);
    // Key 1 (current) element 0: (100, -10); key 2: (200, -20).
    mem().write<int16_t>(kSrc + kSrcStride * 1, 10);
    mem().write<int16_t>(kSrc + kSrcStride * 2, 0);
    run(sprite_mesh_vertices_build, kMesh);
    // The step (0 - 10) * 0.25 = -2.5 is cut to -2 before it is added. Truncating the sum 7.5
    // would give 7, and so would rounding the step down.
    EXPECT_EQ(work_x(0), 8) << "10 + trunc(-2.5)";
    EXPECT_EQ(work_y(0), -12);  // -10 + trunc(-2.5)
    // A factor above 1 is not clamped: element 1 moves from x = 101 by 1.5 * 100 to 251, and
    // element 2's y goes from -8 by -15 to -23.
    put(kMesh, SpriteMesh::factor_b, 1.5f);
    run(sprite_mesh_vertices_build, kMesh);
    EXPECT_EQ(work_x(1), 101 + 150);
    EXPECT_EQ(work_y(2), static_cast<int16_t>(2 - 10 - 15));
    // Vertices: positions from the work buffer, s and t of the current key.
    const uint32_t v2 = kVtx + Vtx::kSize * 2;
    EXPECT_EQ(get(v2, Vtx::x), 102 + 150);
    EXPECT_EQ(get(v2, Vtx::z), 0);
    EXPECT_EQ(get(v2, Vtx::s), 2);
    EXPECT_EQ(get(v2, Vtx::t), 4);
    EXPECT_EQ(get(v2, Vtx::rgba), 0xFFFFFFFFu);
}

TEST_F(SpriteMeshTest, CubicMirrorsTheMissingKeysAtBothEnds) {
    const uint32_t weights = 0x80260000;
    // The weights come from the program's own routine, so this test checks which control points
    // are used and how the sum is cut, not the weights themselves.
    caller.call(spline_weights_at, 0.4f, weights);
    float w[4];
    for (uint32_t i = 0; i < 4; i++) w[i] = getf(weights + 4 * i);
    auto expect_x = [&](float q0, float q1, float q2, float q3) {
        // Unlike in the linear case, the weighted sum is truncated as a whole.
        return static_cast<int16_t>(static_cast<int32_t>(w[0] * q0 + w[1] * q1 + w[2] * q2 + w[3] * q3));
    };
    struct Case {
        int32_t segments, segment;
        float q[4];  // element 0's x of the four control points (current key = key 1: 100)
    };
    // Segment 0 of 3 has no key in front, segment 2 of 3 none behind, and segment 1 of 3 has both.
    // Segment 1 of 2 shows that the end depends on the segment count.
    for (Case c : {Case{3, 0, {0, 100, 200, 300}}, Case{3, 2, {0, 100, 200, 300}}, Case{3, 1, {0, 100, 200, 300}},
                   Case{2, 1, {0, 100, 200, 300}}}) {
        // Filling the arrays again also wipes the poison left by the case before.
        mesh(1, c.segments, c.segment, 0.4f);
        // Poison the keys that must not be read.
        if (c.segment == 0) mem().write<int16_t>(kSrc, 5000);
        if (c.segment + 1 == c.segments) mem().write<int16_t>(kSrc + 3 * kSrcStride, 5000);
        // A missing end is the neighbour mirrored: 2 * 100 - 200 = 0 in front and 2 * 200 - 100 =
        // 300 behind. These equal the values mesh() wrote, so it is the poison of 5000 that
        // exposes a read of the absent key.
        float q0 = c.segment == 0 ? 2 * c.q[1] - c.q[2] : c.q[0];
        float q3 = c.segment + 1 == c.segments ? 2 * c.q[2] - c.q[1] : c.q[3];
        run(sprite_mesh_vertices_build, kMesh);
        EXPECT_EQ(work_x(0), expect_x(q0, c.q[1], c.q[2], q3)) << c.segments << "/" << c.segment;
    }
}

TEST_F(SpriteMeshTest, TwentyFiveTrianglesLoadThirtyThirtyAndFifteen) {
    mesh(25, 1, 0, 0.0f);
    fake_neighbours();
    const uint32_t palette = 0x80270000;
    run(sprite_mesh_draw_ci8, kListPtr, kImage, palette, kMesh);
    EXPECT_EQ(cmd(0, 0), kRenderState2D);
    EXPECT_EQ(cmd(1, 0), kPaletteLoad);
    EXPECT_EQ(cmd(1, 1), 1u);
    // 30 vertices of 16 bytes: (30 << 10) | (480 - 1) = 0x79DF.
    EXPECT_EQ(cmd(2, 0), 0x040079DFu);
    EXPECT_EQ(cmd(2, 1), kVtx);
    // Band: CI words, the offset 0x8000 lies 32768 bytes past the image.
    const uint32_t band[7][2] = {{0xFD500000, kImage + 0x8000},
                                 {0xF5500000, 0x07000000},
                                 {0xE6000000, 0},
                                 {0xF3000000, 0x07000000 | (63u << 12) | ((0x7FF + 2) / 2)},
                                 {0xE7000000, 0},
                                 {0xF5480000 | (2u << 9), 0},
                                 {0xF2000000, (60u << 12) | 28u}};
    // The 16 x 8 band is 128 bytes, or 64 texels of 16 bits, so the load ends at 63. A line is 16
    // / 8 = 2 words of 64 bits, which gives the step (0x7FF + 2) / 2 = 1024 and the 2 in the tile
    // word. The tile size is in quarter texels: 15 * 4 = 60 and 7 * 4 = 28.
    for (uint32_t i = 0; i < 7; i++) {
        EXPECT_EQ(cmd(3 + i, 0), band[i][0]) << i;
        EXPECT_EQ(cmd(3 + i, 1), band[i][1]) << i;
    }
    // Two markers, one vertex load and seven band commands come first, so the triangles start at
    // 10.
    uint32_t at = 10;
    for (uint32_t tri = 0; tri < 25; tri++) {
        // Indices restart with each batch and are stored doubled: triangle 12 is the third of its
        // batch, vertices 6, 7 and 8, written as 12, 14 and 16.
        uint32_t a = 2 * (3 * (tri % 10));
        EXPECT_EQ(cmd(at, 0), 0xBF000000u) << tri;
        EXPECT_EQ(cmd(at, 1), (a << 16) | ((a + 2) << 8) | (a + 4)) << tri;
        at++;
        if (tri == 9) {
            EXPECT_EQ(cmd(at, 0), 0x040079DFu);
            EXPECT_EQ(cmd(at, 1), kVtx + 480);
            at++;
        } else if (tri == 19) {
            EXPECT_EQ(cmd(at, 0), 0x04000000u | (15u << 10) | 239u);
            EXPECT_EQ(cmd(at, 1), kVtx + 960);
            at++;
        }
    }
    EXPECT_EQ(commands(), at);
    // The key's own positions, not the work buffer.
    EXPECT_EQ(get(kVtx + Vtx::kSize * 74, Vtx::x), 74 + 100);
}

TEST_F(SpriteMeshTest, TenTrianglesLoadOnceAndWidthFourUsesTheWholeLine) {
    mesh(10, 1, 0, 0.0f, 4, 2048);  // w * h = 8192: the load is capped
    fake_neighbours();
    run(sprite_mesh_draw_ci8_interpolated, kListPtr, kImage, 0, kMesh);
    EXPECT_EQ(cmd(2, 0), 0x040079DFu);
    // 8192 bytes would be 4096 texels, past the limit of 0x7FF for the last one. Four pixels are
    // less than one 64-bit word, so a line counts as one word and the step is (0x7FF + 1) / 1 =
    // 0x800.
    EXPECT_EQ(cmd(6, 1), 0x07000000u | (0x7FFu << 12) | 0x800u);
    EXPECT_EQ(commands(), 2u + 1 + 7 + 10) << "no load after the only batch";
}

TEST_F(SpriteMeshTest, AMeshWithoutTrianglesDrawsNothing) {
    mesh(0, 1, 0, 0.0f);
    fake_neighbours();
    run(sprite_mesh_draw_ci8, kListPtr, kImage, 0, kMesh);
    EXPECT_EQ(commands(), 2u) << "only the neighbours' render state";
}

TEST_F(SpriteMeshTest, TintedMeshWritesItsOwnRenderState) {
    mesh(1, 1, 0, 0.0f);
    const uint32_t colours = 0x80270000;
    mem().write_bytes(colours, {1, 2, 3, 4, 5, 6, 7, 8});
    // No neighbours are replaced here, as this routine writes its state itself. The eight colour
    // bytes become two words, 01020304 for the 0xFA command and 05060708 for the 0xFB command.
    run(sprite_mesh_draw_i8_tinted, kListPtr, kImage, colours, kMesh);
    const uint32_t expect[8][2] = {{0xE7000000, 0},          {0xBA000018, 0x00082C80}, {0xB9000003, 0x00504340},
                                   {0xB900031D, 0x00504340}, {0xFA000000, 0x01020304}, {0xFB000000, 0x05060708},
                                   {0xFC30FE61, 0x55FEF379}, {0xBB000001, 0x80008000}};
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(cmd(i, 0), expect[i][0]) << i;
        EXPECT_EQ(cmd(i, 1), expect[i][1]) << i;
    }
    EXPECT_EQ(cmd(8, 0), 0x04000000u | (3u << 10) | 47u);
    EXPECT_EQ(cmd(9, 0), 0xFD900000u);
    EXPECT_EQ(cmd(14, 0), 0xF5880000u | (2u << 9));
    EXPECT_EQ(commands(), 8u + 1 + 7 + 1);
}

}  // namespace
}  // namespace drawing_test
