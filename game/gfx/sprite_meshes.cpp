// Sprite meshes: the vertex generator interpolating between keys, and the
// CI8 and I8 drawing routines that load every band of the image as its own
// texture block and draw its triangles in batches of 30 vertices.
#include "game/function.h"
#include <initializer_list>
#include "game/records/meshes.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"

using namespace game;
using namespace game::gfx;

namespace game::gfx {
namespace {

// Loads of 30 vertices, then the rest; the triangle cursor wraps with each
// full batch.
class Batcher {
public:
    Batcher(DisplayList& list, uint32_t vertices, int32_t n) : list_(list), vertices_(vertices) {
        full_ = n / 10;
        rest_ = (3 * n) % SpriteMesh::kBatchVertices;
        list_.put(gbi::vtx(static_cast<uint32_t>(full_ == 0 ? rest_ : SpriteMesh::kBatchVertices), 0, vertices_));
    }
    void triangle() {
        const uint32_t a = static_cast<uint32_t>(a_);
        list_.put(gbi::tri1(a, a + 1, a + 2));
        a_ += 3;
        if (a_ != SpriteMesh::kBatchVertices) return;
        a_ = 0;
        const uint32_t at =
            vertices_ + static_cast<uint32_t>(SpriteMesh::kBatchVertices) * Vtx::kSize * static_cast<uint32_t>(m_);
        if (m_ < full_) {
            list_.put(gbi::vtx(SpriteMesh::kBatchVertices, 0, at));
        } else if (rest_ >= 1) {
            list_.put(gbi::vtx(static_cast<uint32_t>(rest_), 0, at));
        }
        m_++;
    }

private:
    DisplayList& list_;
    uint32_t vertices_;
    int32_t full_, rest_, a_ = 0, m_ = 1;
};

void draw_bands(uint8_t* rdram, DisplayList& list, uint32_t image, uint32_t mesh, uint32_t fmt) {
    // No triangles: a vertex load of zero vertices would carry a count field
    // of 0xFFFF, so nothing is drawn.
    if (SpriteMesh::triangles.get(rdram, mesh) <= 0) return;
    const uint32_t key = SpriteMesh::key.get(rdram, mesh);
    const int32_t w = SpriteMesh::band_w.get(rdram, mesh), h = SpriteMesh::band_h.get(rdram, mesh);
    const uint32_t offsets = SpriteMesh::band_offsets.get(rdram, mesh);
    Batcher batch(list, SpriteMesh::vertices.get(rdram, mesh), SpriteMesh::triangles.get(rdram, mesh));
    uint32_t band = MeshKey::bands.get(rdram, key);
    const int16_t bands = MeshKey::band_count.get(rdram, key);
    for (int32_t b = 0; b < bands; b++, band += MeshBand::kSize) {
        const int32_t index = MeshBand::offset_index.get(rdram, band);
        const uint32_t texture = image + rd<uint16_t>(rdram, offsets + 2 * static_cast<uint32_t>(index));
        load_block_texture(list, fmt, texture, w, w * h);
        list.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, static_cast<uint32_t>(w - 1) << 2,
                                    static_cast<uint32_t>(h - 1) << 2));
        for (int16_t t = 0, n = MeshBand::triangles.get(rdram, band); t < n; t++) batch.triangle();
    }
}

// Vertex i from the position (x, y) and the current key's s and t.
void fill_vertices(uint8_t* rdram, uint32_t mesh, bool from_work) {
    const uint32_t src = MeshKey::source.get(rdram, SpriteMesh::key.get(rdram, mesh));
    const uint32_t out = SpriteMesh::vertices.get(rdram, mesh), work = SpriteMesh::work.get(rdram, mesh);
    const uint32_t v = 3 * static_cast<uint32_t>(SpriteMesh::triangles.get(rdram, mesh));
    for (uint32_t i = 0; i < v; i++) {
        const uint32_t e = src + MeshSource::kSize * i;
        // The work buffer holds (x, y) pairs in the source's layout.
        const uint32_t pos = from_work ? work + 4 * i : e;
        put_vertex(rdram, out + Vtx::kSize * i, MeshSource::x.get(rdram, pos), MeshSource::y.get(rdram, pos), 0,
                   MeshSource::s.get(rdram, e), MeshSource::t.get(rdram, e), 0xFFFFFFFF);
    }
}

// (list pointer address, CI8 image, palette, mesh).
void draw_ci(uint8_t* rdram, zadove_context* ctx, bool interpolate) {
    const uint32_t ptr = game::arg_u32(rdram, ctx, 0), image = game::arg_u32(rdram, ctx, 1);
    const uint32_t palette = game::arg_u32(rdram, ctx, 2), mesh = game::arg_u32(rdram, ctx, 3);
    game::call<render_state_entry_second_half>(rdram, ctx, ptr, 0x8000, 0);
    game::call<palette_load_for_ci>(rdram, ctx, ptr, 2, 1, palette);
    if (interpolate) {
        game::call<sprite_mesh_vertices_build>(rdram, ctx, mesh);
    } else {
        fill_vertices(rdram, mesh, false);
    }
    DisplayList list(rdram, ptr);  // after the neighbours advanced it
    draw_bands(rdram, list, image, mesh, gbi::kFmtCi);
    list.store();
}

}  // namespace
}  // namespace game::gfx

// sprite_mesh_vertices_build(mesh): positions of the current segment into the work
// buffer, then the vertices.
GAME_FUNC(0x80063414, 0xAF4, sprite_mesh_vertices_build) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0);
    const float t = f.get(mesh, SpriteMesh::factor_b) * f.get(mesh, SpriteMesh::factor_a);
    const uint32_t key = f.get(mesh, SpriteMesh::key);
    const uint32_t work = f.get(mesh, SpriteMesh::work);
    const uint32_t v = 3 * static_cast<uint32_t>(f.get(mesh, SpriteMesh::triangles));
    const int32_t segments = f.get(mesh, SpriteMesh::segments), k = f.get(mesh, SpriteMesh::segment);
    auto source = [&](int32_t rel) {
        return f.get(key + static_cast<uint32_t>(rel * static_cast<int32_t>(MeshKey::kSize)), MeshKey::source);
    };
    const uint32_t a = source(0);
    if (segments <= 1) {
        const uint32_t b = source(1);
        for (uint32_t i = 0; i < v; i++) {
            for (Field<int16_t> c : {MeshSource::x, MeshSource::y}) {
                const int32_t av = f.get(a + MeshSource::kSize * i, c), bv = f.get(b + MeshSource::kSize * i, c);
                const int32_t d = static_cast<int32_t>(static_cast<float>(bv - av) * t);
                c.set(rdram, work + 4 * i, static_cast<int16_t>(av + d));
            }
        }
    } else {
        // weights, four control points and the result on the console stack
        ZadoveStackFrame frame(ctx, 16 + 4 * 8 + 8);
        const uint32_t weights = frame.addr(0), points = frame.addr(16), result = frame.addr(48);
        f.call<spline_weights_at>(t, weights);
        const bool first = k == 0, last = k + 1 == segments;
        const uint32_t kp = first ? 0 : source(-1), k0 = a, k1 = source(1), k2 = last ? 0 : source(2);
        for (uint32_t i = 0; i < v; i++) {
            for (uint32_t c = 0; c < 2; c++) {
                const Field<int16_t> axis = c == 0 ? MeshSource::x : MeshSource::y;
                auto at = [&](uint32_t arr) { return static_cast<float>(f.get(arr + MeshSource::kSize * i, axis)); };
                const float q1 = at(k0), q2 = at(k1);
                const float q0 = first ? 2.0f * q1 - q2 : at(kp);
                const float q3 = last ? 2.0f * q2 - q1 : at(k2);
                const float q[4] = {q0, q1, q2, q3};
                for (uint32_t j = 0; j < 4; j++) f.wr<float>(points + 8 * j + 4 * c, q[j]);
            }
            f.call<points_weighted_sum>(weights, points, points + 8, points + 16, points + 24, result);
            MeshSource::x.set(rdram, work + 4 * i, static_cast<int16_t>(static_cast<int32_t>(f.rd<float>(result))));
            MeshSource::y.set(rdram, work + 4 * i, static_cast<int16_t>(static_cast<int32_t>(f.rd<float>(result + 4))));
        }
    }
    fill_vertices(rdram, mesh, true);
}

// sprite_mesh_draw_ci8(list pointer address, CI8 image, palette, mesh): the key's
// own positions.
GAME_FUNC(0x80062E30, 0x5E4, sprite_mesh_draw_ci8) { draw_ci(rdram, ctx, false); }

// sprite_mesh_draw_ci8_interpolated: the same with interpolated positions.
GAME_FUNC(0x80063F08, 0x44C, sprite_mesh_draw_ci8_interpolated) { draw_ci(rdram, ctx, true); }

// sprite_mesh_draw_i8_tinted(list pointer address, I8 image, colours, mesh): tinted
// between the primitive and environment colours.
GAME_FUNC(0x80064354, 0x4DC, sprite_mesh_draw_i8_tinted) {
    Frame f(rdram, ctx);
    const uint32_t ptr = f.arg_u32(0), image = f.arg_u32(1), colours = f.arg_u32(2), mesh = f.arg_u32(3);
    DisplayList list(rdram, ptr);
    list.pipe_sync();
    list.put(gbi::other_mode_h(gbi::kOtherModeHAll, 0x00082C80));  // one cycle, bilinear, dither
    list.other_mode_l(0x00504340);                                 // forced blend by input alpha
    list.put(gbi::set_prim_color(rgba_at(rdram, colours)));
    list.put(gbi::set_env_color(rgba_at(rdram, colours + 4)));
    list.put(gbi::set_combine(0x30FE61, 0x55FEF379));
    list.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    f.call<sprite_mesh_vertices_build>(mesh);
    draw_bands(rdram, list, image, mesh, gbi::kFmtI);
    list.store();
}
