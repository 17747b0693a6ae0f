// The soft blob: a round body drawn as a textured disc through 16 rim
// points. Its rest shape morphs back and forth between two outlines; the
// player's circle presses the rim in where it reaches, the press spreads to
// the neighbours, and the rim springs back once he leaves. The free blob
// drifts, bounces off walls and pushes the player; a player landing on it
// in his riding state is carried until he leaves it the same way. The 66
// rim vertices' colours cycle through six stages.
#define GAME_SECTION_ROM 0xEA77F0u
#define GAME_SECTION_RAM 0x807AFB50u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/mesh_panel.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/soft_blob.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = SoftBlobOverlay;
using W = SoftBlobWork;
using Mesh = MeshPanelBlock;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

float data_f(const Frame& f, uint32_t offset) { return overlay_f32(f, offset); }

void set_blob_state(const Frame& f, uint32_t o, uint8_t variant, uint32_t motion) {
    f.call<soft_blob_set_state>(o, uint32_t{D::kState}, uint32_t{variant}, motion);
}

// The rim pressed onto the player's circle: each point on his side is
// moved to where the line from the centre through it meets the circle, held
// between its rest radius and that meeting; the press then spreads and the
// rim is written.
void press_rim(const Frame& f, uint32_t o, const D::PressLimits& limits) {
    const uint32_t w = work_of(f, o);
    const float r = f.get(w, W::player_radius), r2 = r * r;
    const float length = f.get(w, W::press_length);
    const float s = length * length - r2;
    const float ax = f.get(w, W::centre[0]), ay = f.get(w, W::centre[1]);
    const float vx = f.get(w, W::press[0]), vy = f.get(w, W::press[1]);
    const uint32_t mesh_points = f.get(f.get(w, W::mesh), Mesh::positions);
    ZadoveStackFrame locals(f.ctx, 3 * 4 * D::kRimPoints);
    const uint32_t xs = locals.addr(0), ys = xs + 4 * D::kRimPoints, flags = ys + 4 * D::kRimPoints;
    for (uint32_t i = 0; i < D::kRimPoints; i++) {
        const uint32_t rim = W::rim(w, i);
        const float px = f.rd<float>(rim), py = f.rd<float>(rim + 4);
        const float sx = f.rd<int16_t>(W::rest(w, i)), sy = f.rd<int16_t>(W::rest(w, i) + 2);
        f.wr<uint32_t>(flags + 4 * i, 0u);
        if (vx * px < 0.0f || vy * py < 0.0f) continue;
        const float dist = std::sqrt((sx - ax) * (sx - ax) + (sy - ay) * (sy - ay)) * data_f(f, D::kClampScale);
        const float a = f.call_f<fatan2>(py - ay, px - ax) * data_f(f, D::kRimAngleFactor);
        const float cx = ax + dist * f.call_f<angle_cosine>(a), cy = ay + dist * f.call_f<angle_sine>(a);
        const float dx = px - ax, dy = py - ay;
        float x = ax, y = ay;
        if (dx > data_f(f, limits.band_high) || dx < data_f(f, limits.band_low)) {
            const float m = dy / dx, p = vx + m * vy, u = m * m + 1.0f;
            const float disc = p * p - s * u;
            if (disc < data_f(f, limits.general_least)) continue;
            float along = p / u;
            if (disc > data_f(f, limits.general_one_high) || disc < data_f(f, limits.general_one_low)) {
                const float x1 = (p + std::sqrt(disc)) / u, x2 = (p - std::sqrt(disc)) / u;
                along = x1 * x1 + (m * x1) * (m * x1) < x2 * x2 + (m * x2) * (m * x2) ? x1 : x2;
            }
            x = ax + along;
            y = ay + m * along;
            x = i == 0 || i >= 9 ? std::fmin(x, cx) : std::fmax(x, cx);
        } else {
            const float rest = r2 - vx * vx;
            if (rest < data_f(f, limits.upright_least)) continue;
            float offset = vy;
            if (rest > data_f(f, limits.upright_one_high) || rest < data_f(f, limits.upright_one_low)) {
                const float q = std::sqrt(rest);
                offset = (vy - q) * (vy - q) > (vy + q) * (vy + q) ? vy + q : vy - q;
            }
            f.wr<float>(rim, ax);
            f.wr<int16_t>(mesh_points + 6 * i, static_cast<int16_t>(static_cast<int32_t>(ax)));
            y = ay + offset;
        }
        y = i >= 5 && i <= 12 ? std::fmin(y, cy) : std::fmax(y, cy);
        f.wr<float>(xs + 4 * i, x);
        f.wr<float>(ys + 4 * i, y);
        f.wr<uint32_t>(flags + 4 * i, 1u);
    }
    f.call<soft_blob_spread_press>(w, w + W::kRest, xs, ys, flags);
    f.call<soft_blob_write_rim>(w + W::kRim, mesh_points, w + W::kRest, xs, ys, flags);
}

// Every rim point eases back toward its rest place.
void ease_rim_back(const Frame& f, uint32_t w) {
    const uint32_t mesh_points = f.get(f.get(w, W::mesh), Mesh::positions);
    for (uint32_t i = 0; i < D::kRimPoints; i++)
        f.call<soft_blob_ease_point>(W::rim(w, i), mesh_points + 6 * i, W::rest(w, i));
}

// What both per-frame routines begin with: the morph, the speed, the walls
// and the contact test.
void frame_start(const Frame& f, uint32_t o) {
    f.call<soft_blob_run_phase>(o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<soft_blob_wall_bounces>(o);
    f.call<soft_blob_contact_test>(o);
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x807AFB50, 0x10, soft_blob_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<soft_blob_init>());
}

// Init: the kind's resource, the shared curve weights (made by the first
// blob of the load), the work with its mesh, the live rim from the rest
// shape, the point records, the first vertices; then mode 1, free. A blob
// without memory for its work or mesh goes.
GAME_FUNC(0x807AFB60, 0x334, soft_blob_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(uint32_t{f.get(o, GameObject::kind_code)})));
    const uint32_t slot = overlay_base() + D::kWeightsSlot;
    if (f.rd<uint32_t>(slot) == 0) {
        // Four steps of four f32 weights.
        const uint32_t weights = U32(f.call<heap_alloc>(D::kWeightsSize));
        if (weights != 0) f.call<spline_weights_table>(weights, D::kWeightSteps);
        f.wr<uint32_t>(slot, weights);
    }
    if (f.call<soft_blob_work_set_up>(o, D::kSegments, D::kVertices) == 0) return;
    const uint32_t w = work_of(f, o);
    const uint32_t mesh_points = f.get(f.get(w, W::mesh), Mesh::positions);
    for (uint32_t i = 0; i < D::kRimPoints; i++)
        for (uint32_t c = 0; c < 3; c++)
            f.wr<float>(W::rim(w, i) + 4 * c, static_cast<float>(f.rd<int16_t>(mesh_points + 6 * i + 2 * c)));
    f.set(w, W::radius, overlay_base() + D::kRadius);
    f.set(w, W::weights_slot, slot);
    f.set(w, W::users, overlay_base() + D::kUsers);
    f.wr<uint32_t>(overlay_base() + D::kUsers, f.rd<uint32_t>(overlay_base() + D::kUsers) + 1);
    f.set(w, W::contact, 0u);
    f.set(w, W::was_contact, 0u);
    f.call<soft_blob_fill_points>(w + W::kPointRecords, w + W::kStageBytes);
    f.call<soft_blob_build_vertices>(o);
    f.set(o, GameObject::work_release, address_of<soft_blob_release>());
    kinds::init_table_kind(f, o, overlay_base() + D::kGraphics);
    f.set(o, GameObject::pose, 0);
    set_blob_state(f, o, D::kFree, 0);
}

// (mesh): its point array and vertex buffers freed.
GAME_FUNC(0x807AFE94, 0x58, soft_blob_mesh_free) {
    Frame f(rdram, ctx);
    kinds::mesh_panel_free_contents(f, f.arg_u32(0));
}

// (work): the rest shape, outline A moved toward outline B by the blend.
GAME_FUNC(0x807AFEEC, 0x1C4, soft_blob_morph) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float t = f.get(w, W::blend);
    for (uint32_t i = 0; i < D::kRimPoints; i++) {
        const uint32_t a = overlay_base() + D::kShapeA + 6 * i, b = overlay_base() + D::kShapeB + 6 * i;
        for (uint32_t c = 0; c < 2; c++) {
            const int32_t from = f.rd<int16_t>(a + 2 * c), to = f.rd<int16_t>(b + 2 * c);
            const auto moved = static_cast<int32_t>(static_cast<float>(to - from) * t);
            f.wr<int16_t>(W::rest(w, i) + 2 * c, static_cast<int16_t>(from + moved));
        }
        f.wr<int16_t>(W::rest(w, i) + 4, int16_t{0});
    }
}

// (to, count, work): `count` s16 triples from the work's rest shape on.
GAME_FUNC(0x807B00B0, 0xC0, soft_blob_copy_points) {
    Frame f(rdram, ctx);
    const uint32_t to = f.arg_u32(0), count = f.arg_u32(1), w = f.arg_u32(2);
    for (uint32_t i = 0; i < 3 * count; i++) f.wr<int16_t>(to + 2 * i, f.rd<int16_t>(W::rest(w, 0) + 2 * i));
}

// (mesh, work): the points from the rest shape and three cleared vertex
// buffers; a block that could not be had is left 0.
GAME_FUNC(0x807B0170, 0xF4, soft_blob_mesh_set_up) {
    Frame f(rdram, ctx);
    const uint32_t mesh = f.arg_u32(0), w = f.arg_u32(1);
    const auto n = static_cast<uint32_t>(f.get(mesh, Mesh::vertex_count));
    const uint32_t points = U32(f.call<heap_alloc>(6 * n));
    if (points != 0) f.call<soft_blob_copy_points>(points, n, w);
    f.set(mesh, Mesh::positions, points);
    for (uint32_t b = 0; b < Mesh::kBuffers; b++) {
        const uint32_t buffer = U32(f.call<heap_alloc>(Vtx::kSize * n));
        for (uint32_t i = 0; buffer != 0 && i < Vtx::kSize * n; i += 4) f.wr<uint32_t>(buffer + i, 0u);
        f.set(mesh, Mesh::buffers[b], buffer);
    }
    f.set(mesh, Mesh::next_buffer, uint16_t{0});
}

// (blob, n): motion descriptor n of the variant's list.
GAME_FUNC(0x807B0264, 0x5C, soft_blob_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_table_motion(f, overlay_base() + D::kMotions);
}

// (blob): the variant's state entry, its start routine and its pose.
GAME_FUNC(0x807B02C0, 0x78, soft_blob_start_entry) {
    Frame f(rdram, ctx);
    kinds::start_and_show_table_entry(f, overlay_base() + D::kEntries);
}

// Work release (work): the mesh and its blocks freed; the last blob of the
// load frees the shared weights.
GAME_FUNC(0x807B0338, 0x6C, soft_blob_release) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t mesh = f.get(w, W::mesh);
    if (mesh != 0) {
        f.call<soft_blob_mesh_free>(mesh);
        f.call<heap_release>(mesh);
    }
    const uint32_t users = f.get(w, W::users);
    if (users == 0) return;  // its init did not get as far
    const uint32_t count = f.rd<uint32_t>(users);
    if (count != 0) f.wr<uint32_t>(users, count - 1);
    if (count <= 1) {
        const uint32_t slot = f.get(w, W::weights_slot);
        f.call<heap_release>(f.rd<uint32_t>(slot));
        f.wr<uint32_t>(slot, 0u);
    }
}

// (list holder, vertices, colours, texture): the blob's commands: its two
// colours, its texture in two halves, and each half's vertices drawn by
// the overlay's lists.
GAME_FUNC(0x807B03A4, 0x360, soft_blob_list) {
    Frame f(rdram, ctx);
    namespace gbi = gfx::gbi;
    const uint32_t holder = f.arg_u32(0), v = f.arg_u32(1), colours = f.arg_u32(2), texture = f.arg_u32(3);
    const auto colour = [&](uint32_t at) {
        return gbi::rgba(f.rd<uint8_t>(at), f.rd<uint8_t>(at + 1), f.rd<uint8_t>(at + 2), f.rd<uint8_t>(at + 3));
    };
    gfx::DisplayList l(f.rdram, holder);
    l.pipe_sync();
    l.put(0xBA001402u, 0x00000000u);  // one cycle
    l.put(0xB900031Du, 0x005049D8u);  // translucent surface
    l.put(gbi::clear_geometry_mode(gbi::kGeometryModeAll));
    l.put(gbi::set_geometry_mode(gbi::kShadeSmooth));
    l.put(gbi::set_combine(0x127E24, 0xFFFFF3F9u));
    l.put(gbi::set_prim_color(colour(colours)));
    l.put(gbi::set_env_color(colour(colours + 4)));
    l.put(gbi::texture(0x8000, 0x8000, 0, 0, 1));
    struct Load {
        uint32_t offset, count;
    };
    static constexpr Load kHalves[2][4] = {{{0x20, 15}, {0x100, 15}, {0x1E0, 5}, {0, 0}},
                                           {{0x10, 1}, {0x230, 15}, {0x310, 15}, {0x3F0, 5}}};
    for (uint32_t half = 0; half < 2; half++) {
        l.load_sync();
        l.put(gbi::set_texture_image(gbi::kFmtRgba, gbi::kSiz16b, 1, texture + 2048 * half));
        l.put(gbi::set_tile(gbi::kFmtRgba, gbi::kSiz16b, 0, 0, gbi::kTxLoadTile));
        l.load_sync();
        l.put(gbi::kLoadBlock, 0x073FF100u);  // 32 x 32 texels of 16 bits
        l.pipe_sync();
        l.put(gbi::set_tile(gbi::kFmtRgba, gbi::kSiz16b, 8, 0, gbi::kTxRenderTile));
        l.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, 31 << 2, 31 << 2));
        for (const Load& load : kHalves[half]) {
            if (load.count == 0) continue;
            l.put(gbi::vtx(load.count, load.count == 1 ? 0 : 1, v + load.offset));
            if (load.count != 1) l.put(gbi::display_list(overlay_base() + D::kSubLists[half]));
        }
    }
    l.put(gbi::texture(0, 0, 0, 0, 0));
    l.store();
}

// Draw (context, blob): the texture frame of its pose, and the vertices
// built last.
GAME_FUNC(0x807B0704, 0xAC, soft_blob_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = U32(f.call<object_kind_value>(o, 0u)) & 0xFF, h = U32(f.call<object_kind_value>(o, 1u)) & 0xFF;
    const uint32_t texture = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) +
                             static_cast<uint32_t>(f.get(o, GameObject::texture_frame)) * w * h;
    const uint32_t mesh = f.get(work_of(f, o), W::mesh);
    f.call<soft_blob_list>(GfxBuffer::cursor.at(dc), f.get(mesh, Mesh::last_filled),
                           ObjGfx::prim_colour.at(f.get(o, GameObject::gfx)), texture);
}

// (blob): this frame's 68 vertices in the next buffer: two at the centre,
// then two passes of 33 round the rim, each segment's four steps on the
// curve through four rim points; the colours from the point records.
GAME_FUNC(0x807B07B0, 0x564, soft_blob_build_vertices) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t mesh = f.get(w, W::mesh);
    const uint16_t index = f.get(mesh, Mesh::next_buffer);
    const uint32_t buffer = f.get(mesh, Mesh::buffers[index]);
    const uint32_t weights = f.rd<uint32_t>(f.get(w, W::weights_slot));
    const uint32_t points = f.get(mesh, Mesh::positions);
    if (buffer == 0 || weights == 0 || points == 0) return;  // a mesh short of memory draws nothing new
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t v = buffer + Vtx::kSize * i,
                       tex = overlay_base() + D::kCentreTexture + D::kCentreTextureStride * i;
        f.set(v, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(f.get(w, W::centre[0]))));
        f.set(v, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(f.get(w, W::centre[1]))));
        f.set(v, Vtx::z, int16_t{0});
        f.set(v, Vtx::flag, uint16_t{0});
        f.set(v, Vtx::s, f.rd<int16_t>(tex));
        f.set(v, Vtx::t, f.rd<int16_t>(tex + 2));
        f.set(v, Vtx::rgba, 0xFFFFFFFFu);
    }
    uint32_t n = 2;
    for (uint32_t pass = 0; pass < 2; pass++) {
        for (uint32_t j = 0; j <= 4 * 8; j++, n++) {
            const uint32_t segment = 8 * pass + j / 4, step = j % 4;
            const uint32_t v = buffer + Vtx::kSize * n;
            f.call<weighted_sum_s16_triples>(weights + 16 * step, points + 6 * ((segment + 15) % 16),
                                             points + 6 * (segment % 16), points + 6 * ((segment + 1) % 16),
                                             points + 6 * ((segment + 2) % 16), v);
            f.set(v, Vtx::z, int16_t{0});
            f.set(v, Vtx::flag, uint16_t{0});
            const uint32_t tex = overlay_base() + D::kRimTexture[pass] + D::kRimTextureStride * j;
            f.set(v, Vtx::s, f.rd<int16_t>(tex));
            f.set(v, Vtx::t, f.rd<int16_t>(tex + 2));
            const uint32_t record = w + W::kPointRecords + W::kPointSize * (n - 2);
            for (uint32_t c = 0; c < 4; c++)
                f.set(v, Vtx::colour[c], static_cast<uint8_t>(f.rd<int16_t>(record + 2 * c)));
        }
    }
    f.set(mesh, Mesh::last_filled, buffer);
    kinds::mesh_panel_advance(f, mesh);
}

// (blob, segments, vertices): r2 = 1 with its work and a complete mesh:
// blended to outline B, rising, the mesh from that shape, the draw routine.
// Without memory the blob is destroyed and r2 = 0.
GAME_FUNC(0x807B0D14, 0x9C, soft_blob_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), segments = f.arg_u32(1), vertices = f.arg_u32(2);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    const uint32_t mesh = w == 0 ? 0 : U32(f.call<heap_alloc>(Mesh::kSize));
    if (mesh == 0) {
        if (w != 0) f.set(w, W::mesh, 0u);
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(w, W::mesh, mesh);
    f.set(w, W::phase, 1u);
    f.set(w, W::blend, 1.0f);
    f.call<soft_blob_morph>(w);
    f.set(mesh, Mesh::position_count, static_cast<int32_t>(segments));
    f.set(mesh, Mesh::vertex_count, static_cast<int32_t>(vertices));
    f.call<soft_blob_mesh_set_up>(mesh, w);
    if (!kinds::mesh_panel_complete(f, mesh)) {
        f.call<soft_blob_mesh_free>(mesh);
        f.call<heap_release>(mesh);
        f.set(w, W::mesh, 0u);
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<soft_blob_draw>());
    f.ret(1);
}

// (work): the blend falls toward outline A; there it turns to rise.
GAME_FUNC(0x807B0DB0, 0x40, soft_blob_blend_down) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float t = f.get(w, W::blend) - data_f(f, D::kBlendDown);
    f.set(w, W::blend, t < 0.0f ? 0.0f : t);
    if (t < 0.0f) f.set(w, W::phase, 1u);
}

// (work): the blend rises toward outline B; past it, it turns to fall.
GAME_FUNC(0x807B0DF0, 0x40, soft_blob_blend_up) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float t = f.get(w, W::blend) + data_f(f, D::kBlendUp);
    f.set(w, W::blend, t > 1.0f ? 1.0f : t);
    if (t > 1.0f) f.set(w, W::phase, 0u);
}

// (blob): the phase's blend step, then the rest shape from the blend.
GAME_FUNC(0x807B0E30, 0x5C, soft_blob_run_phase) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.call_addr(f.rd<uint32_t>(overlay_base() + D::kPhaseRoutines + 4 * f.get(w, W::phase)), w);
    f.call<soft_blob_morph>(w);
}

// (value, stage): a rising stage: 2 a frame up to 255, then the next stage.
GAME_FUNC(0x807B0E8C, 0x48, soft_blob_point_rise) {
    Frame f(rdram, ctx);
    const uint32_t value = f.arg_u32(0), stage = f.arg_u32(1);
    const int32_t v = f.rd<int16_t>(value) + 2;
    if (v < 255) return f.wr<int16_t>(value, static_cast<int16_t>(v));
    f.wr<int16_t>(value, int16_t{255});
    const uint8_t s = f.rd<uint8_t>(stage);
    f.wr<uint8_t>(stage, static_cast<uint8_t>(s >= D::kStages - 1 ? 0 : s + 1));
}

// (value, stage): a falling stage: 2 a frame down to 0, then the next stage.
GAME_FUNC(0x807B0ED4, 0x40, soft_blob_point_fall) {
    Frame f(rdram, ctx);
    const uint32_t value = f.arg_u32(0), stage = f.arg_u32(1);
    const int32_t v = f.rd<int16_t>(value) - 2;
    if (v > 0) return f.wr<int16_t>(value, static_cast<int16_t>(v));
    f.wr<int16_t>(value, int16_t{0});
    const uint8_t s = f.rd<uint8_t>(stage);
    f.wr<uint8_t>(stage, static_cast<uint8_t>(s >= D::kStages - 1 ? 0 : s + 1));
}

// (work): each point record's stage routine on the halfword its stage
// steps; a stage outside the six is left as it is.
GAME_FUNC(0x807B0F14, 0x108, soft_blob_step_points) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    for (uint32_t n = 0; n < D::kPoints; n++) {
        const uint32_t stage = w + W::kStageBytes + n;
        const uint8_t s = f.rd<uint8_t>(stage);
        if (s >= D::kStages) continue;
        const uint32_t routine = f.rd<uint32_t>(overlay_base() + D::kPointRoutines + 4u * s);
        const uint32_t half = f.rd<uint32_t>(overlay_base() + D::kPointOffsets + 4u * s);
        f.call_addr(routine, w + W::kPointRecords + W::kPointSize * n + 2 * half, stage);
    }
}

// (blob): the vertices and the point records' step.
GAME_FUNC(0x807B101C, 0x2C, soft_blob_rebuild) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<soft_blob_build_vertices>(o);
    f.call<soft_blob_step_points>(work_of(f, o));
}

// (rim point, mesh point, rest point): the point eases toward its rest.
GAME_FUNC(0x807B1048, 0x70, soft_blob_ease_point) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), m = f.arg_u32(1), rest = f.arg_u32(2);
    const float k = data_f(f, D::kRimEase);
    for (uint32_t c = 0; c < 2; c++) {
        const float v = f.rd<float>(p + 4 * c);
        const float moved = v + (static_cast<float>(f.rd<int16_t>(rest + 2 * c)) - v) * k;
        f.wr<float>(p + 4 * c, moved);
        f.wr<int16_t>(m + 2 * c, static_cast<int16_t>(static_cast<int32_t>(moved)));
    }
}

// (centre): the centre eases toward its home.
GAME_FUNC(0x807B10B8, 0x48, soft_blob_ease_centre) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const float k = data_f(f, D::kCentreEase);
    for (uint32_t c = 0; c < 2; c++) {
        const float v = f.rd<float>(p + 4 * c);
        f.wr<float>(p + 4 * c, v + (data_f(f, D::kHome + 4 * c) - v) * k);
    }
}

// (rim, mesh points, rest, xs, ys, flags): a flagged point takes its pressed
// place, the others ease back.
GAME_FUNC(0x807B1100, 0xE8, soft_blob_write_rim) {
    Frame f(rdram, ctx);
    const uint32_t rim = f.arg_u32(0), points = f.arg_u32(1), rest = f.arg_u32(2), xs = f.arg_u32(3);
    const uint32_t ys = f.arg_u32(4), flags = f.arg_u32(5);
    for (uint32_t i = 0; i < D::kRimPoints; i++) {
        const uint32_t p = rim + W::kRimStride * i, m = points + 6 * i;
        if (f.rd<uint32_t>(flags + 4 * i) == 0) {
            f.call<soft_blob_ease_point>(p, m, rest + 6 * i);
            continue;
        }
        const float x = f.rd<float>(xs + 4 * i), y = f.rd<float>(ys + 4 * i);
        f.wr<float>(p, x);
        f.wr<float>(p + 4, y);
        f.wr<int16_t>(m, static_cast<int16_t>(static_cast<int32_t>(x)));
        f.wr<int16_t>(m + 2, static_cast<int16_t>(static_cast<int32_t>(y)));
    }
}

// (work, rest, xs, ys, flags): each pressed point draws its unpressed
// neighbours (0 and 15 are neighbours) halfway along with it: scaled from
// the centre by the mean of its own press ratio and 1.
GAME_FUNC(0x807B11E8, 0x320, soft_blob_spread_press) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), rest = f.arg_u32(1), xs = f.arg_u32(2), ys = f.arg_u32(3);
    const uint32_t flags = f.arg_u32(4);
    const float cx = f.get(w, W::centre[0]), cy = f.get(w, W::centre[1]);
    bool pressed[D::kRimPoints];
    for (uint32_t i = 0; i < D::kRimPoints; i++) pressed[i] = f.rd<uint32_t>(flags + 4 * i) != 0;
    const auto rest_at = [&](uint32_t i, uint32_t c) {
        return static_cast<float>(f.rd<int16_t>(rest + 6 * i + 2 * c));
    };
    for (uint32_t i = 0; i < D::kRimPoints; i++) {
        if (!pressed[i]) continue;
        const float px = f.rd<float>(xs + 4 * i) - cx, py = f.rd<float>(ys + 4 * i) - cy;
        const float rx = rest_at(i, 0) - cx, ry = rest_at(i, 1) - cy;
        const float rest2 = rx * rx + ry * ry;
        if (rest2 == 0.0f) continue;  // a point at the centre has no ratio
        const float ratio = std::sqrt((px * px + py * py) / rest2);
        const float k = ratio + (1.0f - ratio) * 0.5f;
        for (const uint32_t j : {(i + 15) % 16, (i + 1) % 16}) {
            if (pressed[j]) continue;
            f.wr<float>(xs + 4 * j, cx + (rest_at(j, 0) - cx) * k);
            f.wr<float>(ys + 4 * j, cy + (rest_at(j, 1) - cy) * k);
            f.wr<uint32_t>(flags + 4 * j, 1u);
        }
    }
}

// (blob): the free blob's rim pressed onto the player's circle.
GAME_FUNC(0x807B1508, 0x548, soft_blob_press_free) {
    Frame f(rdram, ctx);
    press_rim(f, f.arg_u32(0), D::kFreePress);
}

// (blob): the carrying blob's rim pressed onto the player's circle.
GAME_FUNC(0x807B1A50, 0x538, soft_blob_press_carrying) {
    Frame f(rdram, ctx);
    press_rim(f, f.arg_u32(0), D::kCarryPress);
}

// (blob): while the player touches, the centre gives way from him by his
// share of the distance and the rim is pressed; else both ease back.
GAME_FUNC(0x807B1F88, 0x150, soft_blob_follow_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (f.get(w, W::contact) == 0) {
        f.call<soft_blob_ease_centre>(W::centre.at(w));
        ease_rim_back(f, w);
        return;
    }
    const float dx = f.get(w, W::to_player[0]), dy = f.get(w, W::to_player[1]);
    const float distance = f.get(w, W::distance);
    const float angle = f.call_f<fatan2>(dy, dx) * data_f(f, D::kContactAngleFactor);
    const float d = distance == 0.0f ? 0.0f : f.get(w, W::player_radius) / distance * D::kPressReach;
    const float c = f.call_f<angle_cosine>(angle), s = f.call_f<angle_sine>(angle);
    f.set(w, W::centre[0], data_f(f, D::kHome) - d * c);
    f.set(w, W::centre[1], data_f(f, D::kHome + 4) - d * s);
    const float vx = dx + d * c, vy = dy + d * s;
    f.set(w, W::press[0], vx);
    f.set(w, W::press[1], vy);
    f.set(w, W::press_length, std::sqrt(vx * vx + vy * vy));
    f.call<soft_blob_press_free>(o);
}

// (blob): whether the player's circle reaches the blob's: his radius from
// his box, the reach of both, his offset from the blob's centre.
GAME_FUNC(0x807B20D8, 0x100, soft_blob_contact_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.set(w, W::was_contact, f.get(w, W::contact));
    const uint32_t p = player(f);
    if (p == 0) return;
    const uint32_t header = f.get(f.get(p, GameObject::probe_set), ObjProbeSet::header);
    const float r = static_cast<float>(f.get(header, ProbeHeader::box_half[1])) *
                    f.rd<float>(f.get(header, ProbeHeader::scale) + 4);
    f.set(w, W::player_radius, r);
    f.set(w, W::reach, r + f.get(o, GameObject::local_scale[1]) * f.rd<float>(f.get(w, W::radius)));
    ZadoveStackFrame locals(f.ctx, 16);
    f.call<object_world_position>(locals.addr(0), p);
    for (uint32_t c = 0; c < 2; c++)
        f.set(w, W::world_centre[c], f.get(o, GameObject::world_pos[c]) + f.get(w, W::centre[c]));
    const float dx = f.rd<float>(locals.addr(0)) - f.get(w, W::world_centre[0]);
    const float dy = f.rd<float>(locals.addr(4)) - f.get(w, W::world_centre[1]);
    f.set(w, W::to_player[0], dx);
    f.set(w, W::to_player[1], dy);
    const float distance = std::sqrt(dx * dx + dy * dy);
    f.set(w, W::distance, distance);
    f.set(w, W::contact, distance <= f.get(w, W::reach) ? 1u : 0u);
}

// (blob, player): the free blob's answer to the player's touch: one riding
// down onto it from just above is taken on and carried; others are pushed
// off, down and away or up and away by the side. r2 = 1 when he is just
// outside its reach.
GAME_FUNC(0x807B21D8, 0x298, soft_blob_free_reaction) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    if (f.get(w, W::contact) == 0) {
        const float gap = f.get(w, W::distance) - f.get(w, W::reach);
        return f.ret(gap > data_f(f, D::kNearLow) && gap < data_f(f, D::kNearHigh) ? 1 : 0);
    }
    const float dx = f.get(w, W::to_player[0]), dy = f.get(w, W::to_player[1]);
    const uint32_t pw = work_of(f, p);
    if (dy < 0.0f) {
        const float reach = f.get(o, GameObject::local_scale[0]) * f.rd<float>(f.get(w, W::radius));
        if (f.get(p, GameObject::sub_state) == D::kPlayerRidingSubState && dy > -reach) {
            set_blob_state(f, o, D::kCarrying, U32(f.get(o, GameObject::pose)));
            f.call<object_child_adopt>(o, p);
            for (uint32_t c = 0; c < 2; c++)
                f.set(p, GameObject::local_pos[c],
                      f.get(p, GameObject::local_pos[c]) - f.get(o, GameObject::local_pos[c]));
            f.call<shared_state_request_support_sub_state>(p);
            return f.ret(0);
        }
        if (f.get(p, GameObject::velocity[1]) >= 0.0f)
            f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | D::kPlayerPushBits);
        const float angle = f.call_f<fatan2>(dy, dx) * data_f(f, D::kPushBelowFactor);
        const float x = f.call_f<angle_cosine>(angle) * data_f(f, D::kPushStrengthX);
        const float y = f.call_f<angle_sine>(angle) * data_f(f, D::kPushStrengthY);
        f.call<shared_state_request_knock_vertical>(p, zadove_float_to_bits(x));
        f.set(p, GameObject::velocity[0], -0.5f * x);
        f.set(p, GameObject::velocity[1], -0.5f * y);
        return f.ret(0);
    }
    const float angle = f.call_f<fatan2>(dy, dx) * data_f(f, D::kPushAboveFactor);
    const float x = f.call_f<angle_cosine>(angle) * data_f(f, D::kPushStrengthX) * 0.5f;
    const float y = f.call_f<angle_sine>(angle) * data_f(f, D::kPushStrengthY) * 0.5f;
    f.set(p, GameObject::velocity[0], -x);
    f.set(p, GameObject::velocity[1], -y);
    f.ret(0);
}

// (blob, player): the carrying blob follows the rider's height while he
// stays within its limits; leaving in his riding state lets him go and
// frees the blob; otherwise he is held on, swinging with the press.
GAME_FUNC(0x807B2470, 0x248, soft_blob_carry_reaction) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    const float height = f.get(p, GameObject::local_pos[1]);
    if (height > data_f(f, D::kCarryLow) && height < data_f(f, D::kCarryHigh))
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + height);
    if (f.get(p, GameObject::sub_state) == D::kPlayerRidingSubState) {
        f.call<child_slots_detach_by_id>(o, f.get(p, GameObject::id));
        set_blob_state(f, o, D::kFree, U32(f.get(o, GameObject::pose)));
        return;
    }
    const uint32_t pw = work_of(f, p);
    f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | D::kPlayerPushBits);
    if (f.get(w, W::contact) != 0) {
        f.set(p, GameObject::target_velocity[1], data_f(f, D::kCarriedLift));
        const float angle = f.call_f<fatan2>(f.get(w, W::to_player[1]), f.get(w, W::to_player[0]));
        f.set(p, GameObject::target_velocity[0],
              0.5f * f.call_f<angle_cosine>(angle * data_f(f, D::kCarriedSwingFactor)));
        return;
    }
    f.set(p, GameObject::target_velocity[0], 0.0f);
    f.set(p, GameObject::target_velocity[1], data_f(f, D::kDroppedLift));
    // A falling rider is held at the top of the circle.
    if (f.get(p, GameObject::velocity[1]) > 0.0f)
        f.set(p, GameObject::local_pos[1], f.get(w, W::centre[1]) - f.get(w, W::reach));
}

// (blob): its probes by side, each group only while moving toward that
// side: the first that finds a wall pushes it out and turns that speed.
GAME_FUNC(0x807B26B8, 0x2F0, soft_blob_wall_bounces) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t probes = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, probes);
    const uint32_t entries = f.get(f.get(probes, ObjProbeSet::header), ProbeHeader::entries);
    const float high = data_f(f, D::kBounceHigh), low = data_f(f, D::kBounceLow);
    struct Group {
        uint32_t axis;
        bool above;  // moving faster than `high`, else slower than `low`
        uint32_t test, push;
    };
    const Group groups[D::kProbeGroups] = {
        {1, true, address_of<probe_entry_push_layered_biased>(), address_of<removal_routine_empty>()},
        {0, true, address_of<probe_entry_push_left_biased>(), address_of<probe_cancel_side_b_valid>()},
        {0, false, address_of<probe_entry_push_right_biased>(), address_of<probe_cancel_side_a_valid>()},
        {1, false, address_of<probe_entry_push_up_biased>(), address_of<probe_cancel_push_y_valid>()}};
    // Each side by the motion the blob came in with: a bounce off one side
    // does not send it into the opposite side's test in the same frame.
    const float speeds[2] = {f.get(o, GameObject::velocity[0]), f.get(o, GameObject::velocity[1])};
    for (uint32_t g = 0; g < D::kProbeGroups; g++) {
        const Group& group = groups[g];
        const float speed = speeds[group.axis];
        if (group.above ? !(speed > high) : !(speed < low)) continue;
        for (uint32_t k = 0; k < D::kProbesPerGroup; k++) {
            const uint32_t i = D::kProbesPerGroup * g + k;
            f.call<probe_solid_callback>(o, i, group.test, 0u);
            if (f.get(entries + ProbeEntry::kSize * i, ProbeEntry::valid) == 0) continue;
            f.call<probe_solid_callback_push>(o, i, group.push);
            f.set(o, GameObject::velocity[group.axis], -f.get(o, GameObject::velocity[group.axis]));
            break;
        }
    }
}

// The free blob's frame.
GAME_FUNC(0x807B29A8, 0x7C, soft_blob_free_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    frame_start(f, o);
    const uint32_t p = player(f);
    if (p != 0) f.call<soft_blob_free_reaction>(o, p);
    f.call<soft_blob_follow_contact>(o);
    f.call<soft_blob_rebuild>(o);
}

// The carrying blob's frame: its centre home, the rim pressed by the rider
// or easing back.
GAME_FUNC(0x807B2A24, 0x128, soft_blob_carry_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    frame_start(f, o);
    const uint32_t p = player(f);
    if (p != 0) f.call<soft_blob_carry_reaction>(o, p);
    f.call<soft_blob_ease_centre>(W::centre.at(w));
    if (f.get(w, W::contact) != 0) {
        const float dx = f.get(w, W::to_player[0]), dy = f.get(w, W::to_player[1]);
        f.set(w, W::press[0], dx);
        f.set(w, W::press[1], dy);
        f.set(w, W::press_length, std::sqrt(dx * dx + dy * dy));
        f.call<soft_blob_press_carrying>(o);
    } else {
        ease_rim_back(f, w);
    }
    f.call<soft_blob_rebuild>(o);
}

// (point records, stage bytes): both from their templates.
GAME_FUNC(0x807B2B4C, 0x1B8, soft_blob_fill_points) {
    Frame f(rdram, ctx);
    const uint32_t records = f.arg_u32(0), stages = f.arg_u32(1);
    for (uint32_t i = 0; i < W::kPointSize * D::kPoints; i += 4)
        f.wr<uint32_t>(records + i, f.rd<uint32_t>(overlay_base() + D::kPointTemplate + i));
    for (uint32_t i = 0; i < D::kPoints; i++)
        f.wr<uint8_t>(stages + i, f.rd<uint8_t>(overlay_base() + D::kStageTemplate + i));
}

// (blob, mode, variant, motion): three table words per mode, then the
// motion and the state entry.
GAME_FUNC(0x807B2D04, 0x6C, soft_blob_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), motion = f.arg_u32(3);
    kinds::set_table_mode(f, overlay_base() + D::kStateTable, 12);
    f.call<soft_blob_set_motion>(o, motion);
    f.call<soft_blob_start_entry>(o);
}
