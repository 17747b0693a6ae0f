// The rideable serpent. Its body keeps a ring of the places it has been
// and draws itself as one textured strip through nineteen of them; its head
// is a child it places at the strip's front. It waits swaying its head,
// wakes when the player stands on it, and travels in a weaving line. What
// falls onto its upper edge rides on it, tilted to the slope under it.
#define GAME_SECTION_ROM 0xE0CAD0u
#define GAME_SECTION_RAM 0x806F9C30u

#include <algorithm>

#include "game/function.h"
#include "gfx/record_drawing.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/obj_link.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rideable_serpent.h"
#include "gfx/display_list.h"
#include "gfx/mesh_writing.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = RideableSerpentOverlay;
using W = SerpentWork;
namespace gbi = game::gfx::gbi;

GAME_OVERLAY_SECTION(RideableSerpentOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

float facing_sign(const Frame& f, uint32_t o) {
    return data_f32(f, D::kFacingSigns + 4 * static_cast<uint32_t>(f.get(o, GameObject::pose) & 1));
}
float no_surface(const Frame& f) { return data_f32(f, D::kNoSurface); }

uint32_t ring_entry(uint32_t w, uint32_t i) { return w + W::kRing + 8 * (i % D::kRingEntries); }
uint32_t trail_point(uint32_t w, uint32_t k) { return w + W::kTrail + 8 * k; }

uint32_t pan_of(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}
void sound(const Frame& f, uint32_t o, int32_t id) { f.call<sound_request_effect>(id, pan_of(f, o)); }

void set_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<serpent_set_state>(o, uint32_t{D::kMode}, uint32_t{sub});
}

void approach(const Frame& f, uint32_t at, float target, float step) {
    f.call<serpent_approach>(at, target, zadove_float_to_bits(step));
}

// A script entry taken: its duration and the head frame its frame names.
void take_entry(const Frame& f, uint32_t w, uint32_t entry) {
    f.set(w, W::frames_left, f.rd<int32_t>(entry + 4));
    f.set(w, W::head_frame, f.rd<int32_t>(data(D::kFrames) + 8 * f.rd<uint32_t>(entry)));
}

// One step of a script of entries 0..last: true once it has ended.
bool script_step(const Frame& f, uint32_t o, uint32_t script, int32_t last, bool sounds) {
    const uint32_t w = work_of(f, o);
    const int32_t left = f.get(w, W::frames_left);
    if (left != 0) {
        f.set(w, W::frames_left, left - 1);
        return false;
    }
    const int32_t index = f.get(w, W::script_index);
    if (index > last) return true;
    f.set(w, W::script_index, index + 1);
    take_entry(f, w, script + 8 * static_cast<uint32_t>(index + 1));
    if (sounds && index + 1 == 3) sound(f, o, D::kRoarSound);
    if (sounds && (index + 1 == 4 || index + 1 == 10)) sound(f, o, D::kSnapSound);
    return false;
}

// The second palette where the stage slot asks for it.
void stage_palette(const Frame& f, uint32_t o) {
    if (f.get(GameGlobals::kAddress, GameGlobals::stage_slot) != D::kSecondPaletteStage) return;
    f.call<object_palette_select>(
        o, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) + D::kSecondPaletteOffset);
}

// How far below an object's position its feet are.
float foot_offset(const Frame& f, uint32_t o) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    if (header == 0) return 0.0f;
    const float scale_y = f.rd<float>(f.get(header, ProbeHeader::scale) + 4);
    return static_cast<float>(f.get(header, ProbeHeader::box_centre[1]) + f.get(header, ProbeHeader::box_half[1])) *
           scale_y;
}

// The edge under the link's point: r2 of the query (the height or the
// marker) with the angle and height it left.
struct Edge {
    float found, angle, height;
};
Edge edge_at(const Frame& f, uint32_t link) {
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t out = locals.addr(0);
    f.wr<float>(out, 0.0f);
    const float found = f.call_f<serpent_edge_query>(link, out, out + 4);
    return {found, f.rd<float>(out), f.rd<float>(out + 4)};
}

void ride_at(const Frame& f, uint32_t rider, const Edge& e, float foot) {
    f.set(rider, GameObject::local_pos[1], e.height - foot + D::kRideLift);
    f.set(rider, GameObject::ground_angle, e.angle);
}

void texture_block(gfx::DisplayList& dl, uint32_t image, int32_t width, int32_t texels, gbi::TileAxis t,
                   gbi::TileAxis s) {
    dl.put(gbi::set_texture_image(gbi::kFmtCi, gbi::kSiz16b, 1, image));
    dl.put(gbi::set_tile(gbi::kFmtCi, gbi::kSiz16b, 0, 0, gbi::kTxLoadTile));
    dl.load_sync();
    dl.put(gbi::load_block(gbi::kTxLoadTile, 0, 0, gfx::block_last_word(texels), gfx::block_line_step(width)));
    dl.pipe_sync();
    dl.put(gbi::set_tile(gbi::kFmtCi, gbi::kSiz8b, static_cast<uint32_t>((width + 7) >> 3), 0, gbi::kTxRenderTile, 0, t,
                         s));
    const int32_t rows = width > 0 ? texels / width : 0;
    dl.put(gbi::set_tile_size(gbi::kTxRenderTile, 0, 0, static_cast<uint32_t>((width - 1) << 2),
                              static_cast<uint32_t>((rows - 1) << 2)));
}

// The render state and the 256-colour palette in use, as a draw starts.
void draw_set_up(const Frame& f, uint32_t holder, uint32_t o) {
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    f.call<palette_load_for_ci>(holder, 2u, 1u, f.get(f.get(o, GameObject::gfx), ObjGfx::palette));
}

}  // namespace

// Entry: the dispatching init, whatever the kind.
GAME_FUNC(0x806F9C30, 0x10, serpent_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<serpent_init_by_kind>());
}

// serpent_init_by_kind: the body's or the head's init; nothing for others.
GAME_FUNC(0x806F9C40, 0x50, serpent_init_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == D::kBodyKind)
        f.call<serpent_body_init>(o);
    else if (kind == D::kHeadKind)
        f.call<serpent_head_init>(o);
}

// serpent_sound_stop(body).
GAME_FUNC(0x806F9C90, 0x38, serpent_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(D::kSoundRow,
                                     static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::sound_column))));
    f.set(o, GameObject::sound_column, D::kNoColumn);
}

// serpent_sound_keep(body): its looping sound started in a free column, or
// panned after it while it plays.
GAME_FUNC(0x806F9CC8, 0x70, serpent_sound_keep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t pan = pan_of(f, o);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == D::kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kSoundRow, pan)));
        return;
    }
    f.call<sound_request_table_update>(D::kSoundRow, static_cast<uint32_t>(static_cast<int32_t>(column)), pan);
}

// serpent_remove(body): its sound stopped, then the default release.
GAME_FUNC(0x806F9D38, 0x28, serpent_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<serpent_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// serpent_body_init: coiled behind its place, waiting, with its head and
// its sound; without work memory or a head it is destroyed.
GAME_FUNC(0x806F9D60, 0x144, serpent_body_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stage_palette(f, o);
    if (f.call<serpent_work_make>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 1);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, data(D::kBodyGraphics));
    f.call<serpent_ring_fill>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    set_state(f, o, D::kWaiting);
    f.set(gfx, ObjGfx::draw_b, address_of<serpent_body_draw>());
    if (const uint32_t set = f.get(o, GameObject::probe_set); set != 0) {
        const uint32_t header = f.get(set, ObjProbeSet::header);
        f.set(header, ProbeHeader::attach_routine, address_of<serpent_pick_up>());
        f.set(header, ProbeHeader::keep_routine, address_of<serpent_keep_riders>());
    }
    const uint32_t w = work_of(f, o);
    const uint32_t head = U32(f.call<serpent_head_make>(o, data(D::kHeadAt), GameObject::local_scale.at(o)));
    f.set(w, W::head, head);
    if (head == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::removal_routine, address_of<serpent_remove>());
    f.set(o, GameObject::sound_column, D::kNoColumn);
    f.call<serpent_sound_keep>(o);
}

// serpent_head_init.
GAME_FUNC(0x806F9EA4, 0x8C, serpent_head_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stage_palette(f, o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, data(D::kHeadGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 1);
    f.call<serpent_head_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kWaiting});
    f.set(gfx, ObjGfx::draw_b, address_of<serpent_head_draw>());
}

// serpent_head_draw(draw record, head): the body's head frame as four
// texture blocks over its sixteen vertices.
GAME_FUNC(0x806F9F30, 0x6D0, serpent_head_draw) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t body = f.get(o, GameObject::parent);
    const uint32_t w = body != 0 ? work_of(f, body) : 0;
    if (w == 0) return;
    const auto width = static_cast<int32_t>(f.call<object_kind_value>(o, 0u));
    const uint32_t texture =
        f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) +
        f.rd<uint32_t>(data(D::kHeadTextures) + 4 * static_cast<uint32_t>(f.get(w, W::head_frame)));
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(record, GfxBuffer::cursor));
    draw_set_up(f, holder, o);
    gfx::DisplayList dl(f.rdram, holder);
    dl.put(gbi::vtx(16, 0, data(D::kHeadVertices)));
    for (uint32_t i = 0; i < 4; i++) {
        texture_block(dl, texture + D::kTextureBlock * i, width, static_cast<int32_t>(D::kTextureBlock), {}, {});
        dl.call(data(D::kHeadLists) + 0x18 * i);
    }
    f.set(record, GfxBuffer::cursor, dl.here());
}

// serpent_idle: a state that does nothing.
GAME_FUNC(0x806FA600, 0x8, serpent_idle) {}

// serpent_head_set_state(head, mode, sub-state).
GAME_FUNC(0x806FA608, 0x3C, serpent_head_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kHeadStates), D::kHeadStateRow);
}

// serpent_head_make(body, three creation words, scale): r2 = the head,
// attached and set up at once, or 0.
GAME_FUNC(0x806FA644, 0xAC, serpent_head_make) {
    Frame f(rdram, ctx);
    const uint32_t body = f.arg_u32(0), at = f.arg_u32(1), scale = f.arg_u32(2);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kHeadKind}));
    if (instance == ObjId::kNoInstance) return f.ret(0);
    const uint32_t head =
        U32(f.call<object_create>(uint32_t{D::kHeadKind} << 16 | D::kHeadIdLow | instance, f.rd<uint32_t>(at),
                                  f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (head == 0) return f.ret(0);
    for (uint32_t i = 0; i < 3; i++) f.set(head, GameObject::local_scale[i], f.rd<float>(scale + 4 * i));
    f.set(head, GameObject::pose, f.get(body, GameObject::pose));
    f.call<object_child_attach>(body, head);
    f.call<serpent_head_init>(head);
    f.ret(head);
}

// serpent_work_make(body): r2 = 1 once it has its work record.
GAME_FUNC(0x806FA6F0, 0x48, serpent_work_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (work_of(f, o) != 0) return f.ret(1);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

// serpent_trail_sample(body, work, x, y, facing sign): every 32nd place
// of the ring from the newest, from the body and turned by its facing.
GAME_FUNC(0x806FA738, 0x1C0, serpent_trail_sample) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(1);
    const float x = f.arg_word_f(2), y = f.arg_word_f(3), sign = f.arg_word_f(4);
    const auto index = static_cast<uint32_t>(f.get(w, W::ring_index));
    for (uint32_t k = 0; k < D::kTrailPoints; k++) {
        const uint32_t e = ring_entry(w, index + D::kTrailSpacing * k);
        f.wr<float>(trail_point(w, k), (f.rd<float>(e) - x) * sign);
        f.wr<float>(trail_point(w, k) + 4, f.rd<float>(e + 4) - y);
    }
}

// serpent_ring_fill(body): its work cleared, its idle pose, and the ring
// laid as a coil curling away behind it.
GAME_FUNC(0x806FA8F8, 0x15C, serpent_ring_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.set(w, W::angle, D::kStartAngle);
    f.set(w, W::turn_target, D::kSwaySpeed);
    take_entry(f, w, data(D::kIdleScript));
    const float sign = facing_sign(f, o);
    float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]), a = D::kStartAngle;
    for (uint32_t i = 0; i < D::kRingEntries; i++) {
        f.wr<float>(ring_entry(w, i), x);
        f.wr<float>(ring_entry(w, i) + 4, y);
        x -= f.call_f<angle_cosine>(a) * sign;
        y -= f.call_f<angle_sine>(a);
        if (a < D::kCoilEnd) a += 1.0f;
    }
    f.call<serpent_trail_sample>(o, w, f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
                                 zadove_float_to_bits(sign));
}

// serpent_edge_query(link, angle out, height out): f0 = the height of the
// upper edge above the link's point when the point lies in the band below
// it, else the marker; the first segment over the point decides.
GAME_FUNC(0x806FAA54, 0x228, serpent_edge_query) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0), angle_out = f.arg_u32(1), height_out = f.arg_u32(2);
    const uint32_t body = f.get(link, ObjLink::b);
    const uint32_t w = work_of(f, body);
    const float marker = no_surface(f);
    const float px = f.get(link, ObjLink::a_centre[0]), py = f.get(link, ObjLink::a_centre[1]);
    const float sign = facing_sign(f, body), depth = D::kEdgeDepth * f.get(body, GameObject::local_scale[1]);
    f.wr<float>(height_out, marker);
    float x0 = f.get(w, W::head_point[0]), y0 = f.get(w, W::head_point[1]);
    for (uint32_t k = 0; k < D::kEdgePoints; k++) {
        const float x1 = f.rd<float>(trail_point(w, k)) * sign, y1 = f.rd<float>(trail_point(w, k) + 4);
        if (px >= std::min(x0, x1) && px <= std::max(x0, x1)) {
            const float y = x1 == x0 ? y0 : y0 + (y1 - y0) * (px - x0) / (x1 - x0);
            float angle = f.call_f<vector_angle_degrees>(x1 - x0, y1 - y0) + 180.0f;
            if (angle > 180.0f) angle -= 360.0f;
            const float height = y - depth;
            f.wr<float>(angle_out, angle);
            f.wr<float>(height_out, height);
            return f.ret_f(height <= py && py < y ? height : marker);
        }
        x0 = x1;
        y0 = y1;
    }
    f.ret_f(marker);
}

// serpent_pick_up(link, candidates): what comes down onto its upper edge
// rides on it, while it has room.
GAME_FUNC(0x806FAC7C, 0x204, serpent_pick_up) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0), list = f.arg_u32(1);
    const uint32_t body = f.get(link, ObjLink::b);
    f.set(link, ObjLink::b_centre[0], f.get(body, GameObject::world_pos[0]));
    f.set(link, ObjLink::b_centre[1], f.get(body, GameObject::world_pos[1]));
    const float marker = no_surface(f);
    const int16_t count = f.get(list, ObjList::count);
    const uint32_t slots = f.get(list, ObjList::slots);
    for (int16_t i = 0; i < count && f.get(link, ObjLink::budget) != 0; i++) {
        const uint32_t c = f.rd<uint32_t>(slots + 4u * static_cast<uint32_t>(i));
        if (c <= ObjList::kVacated || c == body) continue;
        const uint32_t set = f.get(c, GameObject::probe_set);
        if (!(f.get(c, GameObject::velocity[1]) > 0.0f)) continue;
        if (set != 0 && (f.get(set, ObjProbeSet::contact) & D::kFloorContact) != 0) continue;
        f.call<object_world_position>(ObjLink::a_centre.at(link), c);
        const float foot = foot_offset(f, c);
        f.set(link, ObjLink::a_centre[0], f.get(link, ObjLink::a_centre[0]) - f.get(body, GameObject::world_pos[0]));
        f.set(link, ObjLink::a_centre[1],
              f.get(link, ObjLink::a_centre[1]) - f.get(body, GameObject::world_pos[1]) + foot);
        const Edge e = edge_at(f, link);
        if (e.found == marker) continue;
        f.set(link, ObjLink::a, c);
        f.set(link, ObjLink::a_probe_set, set);
        f.call<rider_attach>(link);
        ride_at(f, c, e, foot);
    }
    if (f.get(body, GameObject::child_count) > 0) {
        const uint32_t keep = f.get(link, ObjLink::keep_routine);
        if (keep != 0) f.call_addr(keep, link);
    }
}

// serpent_keep_riders(link): riders standing on the edge follow its slope;
// those off its end or moving up are let go.
GAME_FUNC(0x806FAE80, 0x1D0, serpent_keep_riders) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t body = f.get(link, ObjLink::b);
    const float marker = no_surface(f);
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren); i++) {
        const uint32_t c = f.get(body, GameObject::children[i]);
        if (c <= ObjList::kVacated || f.get(c, GameObject::kind_code) == D::kHeadKind) continue;
        const uint32_t set = f.get(c, GameObject::probe_set);
        if (set == 0 || f.get(set, ObjProbeSet::carrier) != body) continue;
        f.set(link, ObjLink::a, c);
        f.set(link, ObjLink::a_probe_set, set);
        if (f.get(c, GameObject::velocity[1]) >= 0.0f) {
            const float foot = foot_offset(f, c);
            f.set(link, ObjLink::a_centre[0], f.get(c, GameObject::local_pos[0]));
            f.set(link, ObjLink::a_centre[1], f.get(c, GameObject::local_pos[1]) + foot);
            const Edge e = edge_at(f, link);
            if (e.height != marker) {
                ride_at(f, c, e, foot);
                continue;
            }
        }
        f.call<rider_detach>(link);
    }
}

// serpent_strip_pair(vertices, point, angle, s, body): the strip's two
// vertices across the point at that angle, the first along the top.
GAME_FUNC(0x806FB050, 0x134, serpent_strip_pair) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0), point = f.arg_u32(1);
    const float b = f.arg_word_f(2);
    const auto s = static_cast<int16_t>(f.arg_u32(3));
    const uint32_t body = f.arg_u32(4);
    const float len = D::kSegmentLength * f.get(body, GameObject::local_scale[0]);
    const float half = D::kHalfWidth * f.get(body, GameObject::local_scale[1]);
    const float sn = f.call_f<angle_sine>(b), cs = f.call_f<angle_cosine>(b);
    const float x = f.rd<float>(point), y = -f.rd<float>(point + 4);
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t at = v + Vtx::kSize * i;
        const float side = i == 0 ? 1.0f : -1.0f;
        f.set(at, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(x + len * cs - side * half * sn)));
        f.set(at, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(y + len * sn + side * half * cs)));
        f.set(at, Vtx::z, int16_t{0});
        f.set(at, Vtx::flag, uint16_t{0});
        f.set(at, Vtx::s, s);
        f.set(at, Vtx::t, i == 0 ? D::kTopT : int16_t{0});
        f.set(at, Vtx::rgba, 0xFFFFFFFFu);
    }
}

// serpent_strip_write(body, vertices): 21 pairs along the trail, the
// texture running along the first sixteen and the tail's two pieces after.
GAME_FUNC(0x806FB184, 0x238, serpent_strip_write) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), v = f.arg_u32(1);
    const uint32_t w = work_of(f, o);
    static constexpr uint32_t kTailPoints[4] = {16, 17, 17, 18};
    static constexpr int16_t kTailS[4] = {0, 992, 0, 992};
    for (uint32_t pair = 0; pair < D::kStripPairs; pair++) {
        const uint32_t k = pair <= 16 ? pair : kTailPoints[pair - 17];
        float angle = f.get(w, W::angle);
        if (k > 0) {
            const uint32_t p = trail_point(w, k), q = trail_point(w, k - 1);
            angle = -f.call_f<vector_angle_degrees>(f.rd<float>(q) - f.rd<float>(p),
                                                    f.rd<float>(q + 4) - f.rd<float>(p + 4));
        }
        const int16_t s = pair <= 15   ? static_cast<int16_t>(1024 * pair)
                          : pair == 16 ? int16_t{16383}
                                       : kTailS[pair - 17];
        f.call<serpent_strip_pair>(v + 2 * Vtx::kSize * pair, trail_point(w, k), zadove_float_to_bits(angle),
                                   static_cast<uint32_t>(static_cast<int32_t>(s)), o);
    }
}

// serpent_body_draw(draw record, body): the strip in two vertex batches
// with the body's texture, then the tail's two pieces. With no room left in
// the frame's vertex area it is not drawn.
GAME_FUNC(0x806FB3BC, 0x5D8, serpent_body_draw) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), o = f.arg_u32(1);
    const auto width = static_cast<int32_t>(f.call<object_kind_value>(o, 0u));
    const auto height = static_cast<int32_t>(f.call<object_kind_value>(o, 1u));
    const uint32_t v = gfx::take_scratch_checked(f.rdram, Vtx::kSize * D::kStripVertices);
    if (v == 0) return;
    const uint32_t texture = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images);
    ZadoveStackFrame locals(f.ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(record, GfxBuffer::cursor));
    draw_set_up(f, holder, o);
    f.call<serpent_strip_write>(o, v);
    gfx::DisplayList dl(f.rdram, holder);
    dl.put(gbi::vtx(32, 0, v));
    texture_block(dl, texture, width, width * height, {0, 5, 15}, {});
    dl.call(data(D::kBodyFirstBatch));
    dl.put(gbi::vtx(12, 0, v + Vtx::kSize * 30));
    dl.call(data(D::kBodySecondBatch));
    for (uint32_t i = 0; i < 2; i++) {
        texture_block(dl, texture + D::kTextureBlock * (i + 1), width, width * height, {0, 5, 15},
                      {gbi::kTxClamp, 0, 0});
        dl.call(data(D::kTailPieces[i]));
    }
    f.set(record, GfxBuffer::cursor, dl.here());
}

// serpent_trail_step(body): its place the newest of the ring, and the
// trail sampled again.
GAME_FUNC(0x806FB994, 0x74, serpent_trail_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    int32_t index = f.get(w, W::ring_index) - 1;
    if (index < 0) index += static_cast<int32_t>(D::kRingEntries);
    f.set(w, W::ring_index, index);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    f.wr<float>(ring_entry(w, static_cast<uint32_t>(index)), x);
    f.wr<float>(ring_entry(w, static_cast<uint32_t>(index)) + 4, y);
    f.call<serpent_trail_sample>(o, w, x, y, zadove_float_to_bits(facing_sign(f, o)));
}

// serpent_head_place(body): the head on its neck at the head angle, and
// the edge's start at twice the reach.
GAME_FUNC(0x806FBA08, 0xE0, serpent_head_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float a = f.get(w, W::angle);
    const float s = f.get(o, GameObject::local_scale[0]) * facing_sign(f, o);
    const float c = f.call_f<angle_cosine>(a), sn = f.call_f<angle_sine>(a);
    f.set(w, W::head_point[0], c * D::kHeadReach * s);
    f.set(w, W::head_point[1], sn * D::kHeadReach * s);
    const uint32_t head = f.get(w, W::head);
    if (head == 0) return;
    f.set(head, GameObject::pose, f.get(o, GameObject::pose));
    f.set(head, GameObject::local_rot[2], a - D::kStartAngle);
    f.set(head, GameObject::local_pos[0], c * D::kNeckReach * s);
    f.set(head, GameObject::local_pos[1], sn * D::kNeckReach * s);
}

// serpent_approach(value address, target, step; f32 bits): toward the target
// without passing it.
GAME_FUNC(0x806FBAE8, 0x78, serpent_approach) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const float target = f.arg_word_f(1), step = f.arg_word_f(2);
    const float v = f.rd<float>(at);
    if (v < target)
        f.wr<float>(at, std::min(v + step, target));
    else if (v > target)
        f.wr<float>(at, std::max(v - step, target));
}

// serpent_sway(body): the head swings between 180 and 198 degrees.
GAME_FUNC(0x806FBB60, 0xB0, serpent_sway) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    approach(f, W::turn.at(w), f.get(w, W::turn_target), D::kSwayPull);
    const float a = f.get(w, W::angle) + f.get(w, W::turn);
    f.set(w, W::angle, a);
    if (f.get(w, W::falling) == 0 && a > D::kSwayTop) {
        f.set(w, W::falling, 1);
        f.set(w, W::turn_target, -D::kSwaySpeed);
    } else if (f.get(w, W::falling) != 0 && a < D::kStartAngle) {
        f.set(w, W::falling, 0);
        f.set(w, W::turn_target, D::kSwaySpeed);
    }
}

// serpent_state_wait (1, 1): swaying with its sound until the player
// stands on it.
GAME_FUNC(0x806FBC10, 0xCC, serpent_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<serpent_sway>(o);
    f.call<serpent_head_place>(o);
    const uint32_t p = player(f);
    if (p == 0 || f.get(p, GameObject::parent) != o) {
        f.call<serpent_sound_keep>(o);
        return;
    }
    const uint32_t w = work_of(f, o);
    f.set(w, W::script_index, 0);
    take_entry(f, w, data(D::kWakeScript));
    set_state(f, o, D::kWaking);
    f.call<serpent_sound_stop>(o);
    sound(f, o, D::kWakeSound);
}

// serpent_wake_step(body): r2 = 1 once the wake-up has ended.
GAME_FUNC(0x806FBCDC, 0xE4, serpent_wake_step) {
    Frame f(rdram, ctx);
    f.ret(script_step(f, f.arg_u32(0), data(D::kWakeScript), D::kLastWakeEntry, true) ? 1 : 0);
}

// serpent_state_wake (1, 3): its head straightened to 180, and off once
// the wake-up has ended.
GAME_FUNC(0x806FBDC0, 0x158, serpent_state_wake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    approach(f, W::angle.at(w), D::kStartAngle, 1.0f);
    const bool ended = f.call<serpent_wake_step>(o) != 0;
    if (ended && f.get(w, W::angle) == D::kStartAngle) {
        f.set(w, W::falling, 0);
        f.set(w, W::swings, D::kSwings);
        f.set(w, W::script_index, D::kTravelResume);
        take_entry(f, w, data(D::kTravelScript) + 8 * D::kTravelResume);
        const float speed = data_f32(f, D::kTravelSpeeds + 4 * static_cast<uint32_t>(f.get(o, GameObject::pose) & 1));
        f.set(w, W::speed, speed);
        f.set(w, W::speed_target, speed);
        f.set(w, W::turn_target, D::kTravelTurn);
        set_state(f, o, D::kTravelling);
    }
    f.call<serpent_head_place>(o);
}

// serpent_travel_step(body): r2 = 1 once the travel pose has ended.
GAME_FUNC(0x806FBF18, 0x74, serpent_travel_step) {
    Frame f(rdram, ctx);
    f.ret(script_step(f, f.arg_u32(0), data(D::kTravelScript), D::kLastTravelEntry, false) ? 1 : 0);
}

// serpent_state_travel (1, 2): along its head's heading, weaving through
// its swings, with a snap now and then.
GAME_FUNC(0x806FBF8C, 0x260, serpent_state_travel) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float angle = f.get(w, W::angle);
    const float d = f.get(o, GameObject::pose) == 1 ? -angle : angle;
    const float v = f.get(w, W::speed);
    if (v != 0.0f) f.call<serpent_trail_step>(o);
    approach(f, W::speed.at(w), f.get(w, W::speed_target), D::kSwayPull);
    const float before = f.get(o, GameObject::velocity[1]);
    f.set(o, GameObject::velocity[0], -f.call_f<angle_cosine>(d) * v);
    const float vy = f.call_f<angle_sine>(d) * v;
    f.set(o, GameObject::velocity[1], vy);
    if (vy < 0.0f && before >= 0.0f) sound(f, o, D::kDipSound);
    if (vy > 0.0f && before <= 0.0f) sound(f, o, D::kRiseSound);
    if (f.call<serpent_travel_step>(o) != 0 && (f.call<random_next>() & D::kRestartMask) == 0) {
        f.set(w, W::script_index, 0);
        take_entry(f, w, data(D::kTravelScript));
        sound(f, o, D::kSnapSound);
    }
    f.call<serpent_head_place>(o);
    approach(f, W::turn.at(w), f.get(w, W::turn_target), D::kSwayPull);
    const float a = f.get(w, W::angle) + f.get(w, W::turn);
    f.set(w, W::angle, a);
    if (f.get(w, W::falling) != 0 && a < D::kTravelLow) {
        f.set(w, W::falling, 0);
        f.set(w, W::swings, f.get(w, W::swings) - 1);
        f.set(w, W::turn_target, D::kTravelTurn);
    } else if (f.get(w, W::falling) == 0 && a > D::kTravelHigh) {
        if (f.get(w, W::swings) > 0) {
            f.set(w, W::falling, 1);
            f.set(w, W::turn_target, -D::kTravelTurn);
        } else {
            f.set(w, W::turn_target, 0.0f);
        }
    }
}

// serpent_set_state(body, mode, sub-state).
GAME_FUNC(0x806FC1EC, 0x44, serpent_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kBodyStates), D::kBodyStateRow);
}
