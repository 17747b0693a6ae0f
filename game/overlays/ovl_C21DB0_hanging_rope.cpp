// The ropes the dropping block and the arc pendulum hang from: a textured
// strip of overlapping quads built into the rope's own work record, with two
// display lists used in turn so that the one drawn is never the one being
// written. The block's rope shortens as the block climbs, quivers after an
// impact, is built only near the view and stops the player walking through
// it; the pendulum's turns with the swing.
#define GAME_SECTION_ROM 0xC21DB0u
#define GAME_SECTION_RAM 0x804C2A80u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/hanging_hazards.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"
#include "overlays/kind_routines.h"

using game::address_of;
using game::BlockRopeWork;
using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::GfxBuffer;
using game::ObjGfx;
using game::ObjId;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ObjWork;
using game::PendulumRopeWork;
using game::ProbeHeader;
using game::gfx::DisplayList;
using Overlay = game::HangingRopeOverlay;

GAME_OVERLAY_SECTION(Overlay::kCodeSize);

namespace {

constexpr uint16_t kBlockRopeKind = 0x4121, kPendulumRopeKind = 0x4122;
constexpr uint8_t kMode = 1;
constexpr uint8_t kReset = 0, kActive = 1, kWaiting = 2;
constexpr uint32_t kEndList = 0xB8000000u, kCallList = 0x06000000u;
constexpr uint32_t kRowBytes = 4 * game::Vtx::kSize;
constexpr uint32_t kRowsPerLoad = 8;
constexpr int32_t kTopLimit = 156, kRowOverlap = 6;
constexpr float kViewMargin = 64.0f, kViewBelow = 360.0f;
constexpr uint32_t kSide1Bits = 0x000F0000u, kSide2Bits = 0x00F00000u;

struct Segment {
    int32_t w, h;
};
Segment segment_of(const game::Frame& f, uint32_t o) {
    return {static_cast<int32_t>(f.call<object_kind_value>(o, 0u)),
            static_cast<int32_t>(f.call<object_kind_value>(o, 1u))};
}

// Row of four vertices: left-top, left-bottom, right-top, right-bottom,
// moved `d` sideways and `y` down, the texture stretched over the quad.
void write_row(const game::Frame& f, uint32_t at, Segment seg, int32_t d, int32_t y) {
    const int32_t l = -(seg.w / 2) + d, r = seg.w / 2 + d, t = -(seg.h / 2) + y, b = seg.h / 2 + y;
    const auto s1 = static_cast<int16_t>((seg.w - 1) * 64), t1 = static_cast<int16_t>((seg.h - 1) * 64);
    const int32_t corners[4][4] = {{l, t, 0, 0}, {l, b, 0, t1}, {r, t, s1, 0}, {r, b, s1, t1}};
    for (uint32_t k = 0; k < 4; k++)
        game::gfx::put_vertex(f.rdram, at + game::Vtx::kSize * k, static_cast<int16_t>(corners[k][0]),
                              static_cast<int16_t>(corners[k][1]), 0, static_cast<int16_t>(corners[k][2]),
                              static_cast<int16_t>(corners[k][3]), 0xFFFFFFFFu);
}

// The texture of the rope's frame, loaded as one block for its segment.
void put_texture(const game::Frame& f, DisplayList& dl, uint32_t o, Segment seg) {
    dl.pipe_sync();
    game::gfx::load_block_texture(dl, game::gfx::gbi::kFmtCi, game::kinds::mesh_panel_texture(f, o), seg.w,
                                  seg.w * seg.h);
    dl.put(0xF2000000u, static_cast<uint32_t>(((4 * seg.w - 4) & 0xFFF) << 12 | ((4 * seg.h - 4) & 0xFFF)));
}

// One row's two triangles; `j` counts vertices from the last load.
void put_row(DisplayList& dl, uint32_t j) {
    dl.put(0xB1000000u | (2 * j) << 16 | (2 * j + 2) << 8 | (2 * j + 4),
           (2 * j + 2) << 16 | (2 * j + 6) << 8 | (2 * j + 4));
}

// The rows' vertex loads (at most eight rows each) and triangles.
void put_rows(DisplayList& dl, uint32_t vertices, uint32_t rows) {
    for (uint32_t i = 0; i < rows; i++) {
        if (i % kRowsPerLoad == 0) {
            const uint32_t count = std::min(kRowsPerLoad, rows - i) * 4;
            dl.put(0x04000000u | count << 10 | (count * game::Vtx::kSize - 1), vertices + kRowBytes * i);
        }
        put_row(dl, 4 * (i % kRowsPerLoad));
    }
}

// Builds into the list not drawn last, then makes it the one drawn.
template <class Body>
void build_list(const game::Frame& f, uint32_t w, uint32_t list_size, game::Field<int32_t> built, Body&& body) {
    const int32_t spare = 1 - f.get(w, built);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, w + list_size * static_cast<uint32_t>(spare));
    DisplayList dl(f.rdram, holder);
    body(dl, holder);
    dl.reload();
    dl.put(kEndList, 0u);
    f.set(w, built, spare);
}

// The draw hook: the render state, the kind's palette and the list built last.
void draw_rope(const game::Frame& f, uint32_t list_size, game::Field<int32_t> built) {
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    const uint32_t holder = GfxBuffer::cursor.at(context);
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data));
    DisplayList dl(f.rdram, holder);
    dl.put(kCallList, w + list_size * static_cast<uint32_t>(f.get(w, built)));
    dl.store();
}

void set_block_rope_variant(const game::Frame& f, uint32_t o, uint8_t variant) {
    f.call<hanging_rope_block_set_state>(o, kMode, variant);
}

void set_draw_hook(const game::Frame& f, uint32_t o, uint32_t hook) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, hook);
}

bool near_view(const game::Frame& f, uint32_t o) { return f.call<hanging_rope_block_near_view>(o) != 0; }

}  // namespace

// Entry: the init of the rope asked for.
GAME_FUNC(0x804C2A80, 0x40, hanging_rope_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == kBlockRopeKind) return f.ret(address_of<hanging_rope_block_init>());
    if (kind == kPendulumRopeKind) return f.ret(address_of<hanging_rope_pendulum_init>());
    f.ret(0);
}

// The block's rope: its rows reach up to a fixed top, so the higher the
// block has risen since the reset the more rows lie at the top; the quiver
// bends it most at the middle row.
GAME_FUNC(0x804C2AC0, 0x354, hanging_rope_block_build_rows) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const Segment seg = segment_of(f, o);
    const auto rise = static_cast<int32_t>(f.get(w, BlockRopeWork::reference_y) - f.get(o, GameObject::world_pos[1]));
    const int32_t top = kTopLimit - seg.h - rise;
    const float low = overlay_f32(f, Overlay::kDeadBandLow), high = overlay_f32(f, Overlay::kDeadBandHigh);
    const float q = f.get(w, BlockRopeWork::quiver);
    const bool straight = q >= low && q <= high;
    for (int32_t i = 0; i < static_cast<int32_t>(BlockRopeWork::kRows); i++) {
        int32_t y = i * (seg.h - kRowOverlap);
        if (top < y) y = top;
        int32_t d = 0;
        if (!straight) {
            const int32_t k = i < 8 ? i : 14 - i;
            const float v = q * static_cast<float>(k) / 7.5f;
            if (v >= low && v <= high)
                d = 0;
            else if (v > 0.0f)
                d = static_cast<int32_t>(std::sqrt(v));
            else
                d = -static_cast<int32_t>(std::sqrt(-v));
        }
        write_row(f, w + BlockRopeWork::kVertices + kRowBytes * static_cast<uint32_t>(i), seg, d, y);
    }
}

GAME_FUNC(0x804C2E14, 0x2E4, hanging_rope_block_build_list) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const Segment seg = segment_of(f, o);
    build_list(f, w, BlockRopeWork::kListSize, BlockRopeWork::built, [&](DisplayList& dl, uint32_t) {
        put_texture(f, dl, o, seg);
        put_rows(dl, w + BlockRopeWork::kVertices, BlockRopeWork::kRows);
        dl.store();
    });
}

GAME_FUNC(0x804C30F8, 0x98, hanging_rope_block_draw) {
    Frame f(rdram, ctx);
    draw_rope(f, BlockRopeWork::kListSize, BlockRopeWork::built);
}

// hanging_rope_block_draw_nothing: draws nothing while the rope is away from the view.
GAME_FUNC(0x804C3190, 0xC, hanging_rope_block_draw_nothing) {}

// The quiver: alternating in sign, dying out as the frames run down.
GAME_FUNC(0x804C319C, 0x60, hanging_rope_block_quiver) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float a = -f.get(w, BlockRopeWork::amplitude);
    f.set(w, BlockRopeWork::amplitude, a);
    const float n = f.get(w, BlockRopeWork::frames_left);
    f.set(w, BlockRopeWork::frames_left, n - 1.0f);
    f.set(w, BlockRopeWork::quiver, n * a / 90.0f);
    if (f.get(w, BlockRopeWork::frames_left) < 0.0f) f.set(w, BlockRopeWork::frames_left, 0.0f);
}

// hanging_rope_block_near_view: r2 = 1 while the rope is within a margin of the view (a long way below
// it, where the rope hangs down from the top).
GAME_FUNC(0x804C31FC, 0xAC, hanging_rope_block_near_view) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t c = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const float x = f.get(o, GameObject::world_pos[0]), y = f.get(o, GameObject::world_pos[1]);
    const bool near = f.get(c, CameraRecord::top_left[0]) - kViewMargin <= x &&
                      x <= f.get(c, CameraRecord::top_right[0]) + kViewMargin &&
                      f.get(c, CameraRecord::top_left[1]) - kViewMargin <= y &&
                      y <= f.get(c, CameraRecord::bottom_left[1]) + kViewBelow;
    f.ret(near ? 1 : 0);
}

// Active: quiver, build, and wait again once away from the view.
GAME_FUNC(0x804C32A8, 0x68, hanging_rope_block_state_active) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hanging_rope_block_quiver>(o);
    f.call<hanging_rope_block_build_rows>(o);
    f.call<hanging_rope_block_build_list>(o);
    if (near_view(f, o)) return;
    set_draw_hook(f, o, address_of<hanging_rope_block_draw_nothing>());
    set_block_rope_variant(f, o, kWaiting);
}

GAME_FUNC(0x804C3310, 0x20, hanging_rope_block_reset_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, BlockRopeWork::quiver, 0.0f);
    f.set(w, BlockRopeWork::amplitude, 0.0f);
    f.set(w, BlockRopeWork::frames_left, 0.0f);
    f.set(w, BlockRopeWork::reference_y, f.get(o, GameObject::world_pos[1]));
}

GAME_FUNC(0x804C3330, 0x44, hanging_rope_block_state_reset) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<hanging_rope_block_reset_work>(o);
    set_draw_hook(f, o, address_of<hanging_rope_block_draw_nothing>());
    set_block_rope_variant(f, o, kWaiting);
}

GAME_FUNC(0x804C3374, 0x48, hanging_rope_block_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!near_view(f, o)) return;
    set_draw_hook(f, o, address_of<hanging_rope_block_draw>());
    set_block_rope_variant(f, o, kActive);
}

// hanging_rope_block_contact: the player walking into the rope's side below its top is held back, and
// the side is reported in its contact word either way.
GAME_FUNC(0x804C33BC, 0x150, hanging_rope_block_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    if (f.get(player, GameObject::kind_code) != ObjId::kPlayerKind) return;
    const auto rise =
        static_cast<int32_t>(f.get(work_of(f, o), BlockRopeWork::reference_y) - f.get(o, GameObject::world_pos[1]));
    const float ox = f.rd<float>(offset), oy = f.rd<float>(offset + 4), hx = f.rd<float>(half),
                hy = f.rd<float>(half + 4);
    if (!(hy - oy > static_cast<float>(rise))) return;
    const uint32_t side = static_cast<uint32_t>(f.call<box_nearest_side>(offset, half));
    const float speed = f.get(player, GameObject::velocity[0]);
    const uint32_t pw = f.get(player, GameObject::work);
    if (side == 1) {
        if (speed > overlay_f32(f, Overlay::kPushSpeedRight))
            f.set(player, GameObject::local_pos[0], f.get(player, GameObject::local_pos[0]) - (hx - ox - 1.0f));
        f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | kSide1Bits);
    } else if (side == 2) {
        if (speed < overlay_f32(f, Overlay::kPushSpeedLeft))
            f.set(player, GameObject::local_pos[0], f.get(player, GameObject::local_pos[0]) + (ox + hx - 1.0f));
        f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | kSide2Bits);
    }
}

GAME_FUNC(0x804C350C, 0x24, hanging_rope_block_end_lists) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t list : {0u, BlockRopeWork::kListSize}) {
        f.wr<uint32_t>(w + list, kEndList);
        f.wr<uint32_t>(w + list + 4, 0u);
    }
    f.set(w, BlockRopeWork::built, 1);
}

GAME_FUNC(0x804C3530, 0x44, hanging_rope_block_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, BlockRopeWork::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w);
}

GAME_FUNC(0x804C3574, 0x18, hanging_rope_block_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<hanging_rope_block_contact>());
}

// hanging_rope_block_init: init of the block's rope; without work memory it goes with its subtree.
GAME_FUNC(0x804C358C, 0x8C, hanging_rope_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (U32(f.call<hanging_rope_block_work_alloc>(o)) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.call<hanging_rope_block_end_lists>(o);
    set_draw_hook(f, o, address_of<hanging_rope_block_draw>());
    f.call<hanging_rope_block_set_contact>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kBlockRopeGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    set_block_rope_variant(f, o, kReset);
    f.set(o, GameObject::frame_id, uint16_t{0});
}

GAME_FUNC(0x804C3618, 0x44, hanging_rope_block_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Overlay::kBlockRopeStates, Overlay::kBlockRopeStateRow);
}

// hanging_rope_pendulum_put_rows: (list holder, work): the pendulum rope's 24 rows, eight to a load.
GAME_FUNC(0x804C365C, 0x170, hanging_rope_pendulum_put_rows) {
    Frame f(rdram, ctx);
    DisplayList dl(f.rdram, f.arg_u32(0));
    put_rows(dl, f.arg_u32(1) + PendulumRopeWork::kVertices, PendulumRopeWork::kRows);
    dl.store();
}

GAME_FUNC(0x804C37CC, 0x274, hanging_rope_pendulum_build_list) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const Segment seg = segment_of(f, o);
    build_list(f, w, PendulumRopeWork::kListSize, PendulumRopeWork::built, [&](DisplayList& dl, uint32_t holder) {
        put_texture(f, dl, o, seg);
        dl.store();
        f.call<hanging_rope_pendulum_put_rows>(holder, w);
    });
}

GAME_FUNC(0x804C3A40, 0x98, hanging_rope_pendulum_draw) {
    Frame f(rdram, ctx);
    draw_rope(f, PendulumRopeWork::kListSize, PendulumRopeWork::built);
}

GAME_FUNC(0x804C3AD8, 0x28, hanging_rope_pendulum_state_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_rot[2], f.get(work_of(f, o), PendulumRopeWork::angle));
    f.call<hanging_rope_pendulum_build_list>(o);
}

GAME_FUNC(0x804C3B00, 0x5C, hanging_rope_pendulum_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Overlay::kPendulumRopeMotions);
}

// hanging_rope_pendulum_end_lists: (cell, cell): an end of list at the start of the two lists they name.
GAME_FUNC(0x804C3B5C, 0x20, hanging_rope_pendulum_end_lists) {
    Frame f(rdram, ctx);
    for (int i = 0; i < 2; i++) {
        const uint32_t list = f.rd<uint32_t>(f.arg_u32(i));
        f.wr<uint32_t>(list, kEndList);
        f.wr<uint32_t>(list + 4, 0u);
    }
}

// The pendulum's rope: a straight strip, built once.
GAME_FUNC(0x804C3B7C, 0x168, hanging_rope_pendulum_build_rows) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const Segment seg = segment_of(f, o);
    for (int32_t i = 0; i < static_cast<int32_t>(PendulumRopeWork::kRows); i++)
        write_row(f, w + PendulumRopeWork::kVertices + kRowBytes * static_cast<uint32_t>(i), seg, 0,
                  i * (seg.h - kRowOverlap));
}

GAME_FUNC(0x804C3CE4, 0x58, hanging_rope_pendulum_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    ZadoveStackFrame locals(f.ctx, 8);
    f.wr<uint32_t>(locals.addr(0), w);
    f.wr<uint32_t>(locals.addr(4), w + PendulumRopeWork::kListSize);
    f.call<hanging_rope_pendulum_end_lists>(locals.addr(0), locals.addr(4));
    f.call<hanging_rope_pendulum_build_rows>(o);
    f.set(w, PendulumRopeWork::built, 1);
    f.set(w, PendulumRopeWork::angle, 0.0f);
}

GAME_FUNC(0x804C3D3C, 0x44, hanging_rope_pendulum_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, PendulumRopeWork::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w);
}

// hanging_rope_pendulum_init: init of the pendulum's rope; without work memory it goes with its
// subtree.
GAME_FUNC(0x804C3D80, 0x8C, hanging_rope_pendulum_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (U32(f.call<hanging_rope_pendulum_work_alloc>(o)) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.call<hanging_rope_pendulum_work_init>(o);
    set_draw_hook(f, o, address_of<hanging_rope_pendulum_draw>());
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Overlay::kPendulumRopeGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<hanging_rope_pendulum_set_state>(o, kMode, 0u, 0u);
    f.set(o, GameObject::frame_id, uint16_t{0});
}

GAME_FUNC(0x804C3E0C, 0x64, hanging_rope_pendulum_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<hanging_rope_pendulum_set_motion>(
        f, overlay_base() + Overlay::kPendulumRopeStates, 4);
}
