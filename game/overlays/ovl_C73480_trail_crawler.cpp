// The trail crawler: a head (kind 0x414C) that crawls at a fixed speed,
// turning toward the player, and records where it has been; a body (0x414D)
// drawn as one textured strip through 25 points of that trail, which presses
// a player it touches; and a tail (0x414E) at the last point.
#define GAME_SECTION_ROM 0xC73480u
#define GAME_SECTION_RAM 0x8052C5D0u

#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/trail_crawler.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = TrailCrawlerOverlay;
using W = TrailCrawlerWork;
using B = TrailCrawlerBodyWork;

GAME_OVERLAY_SECTION(TrailCrawlerOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

int32_t wrap(int32_t i) { return i > D::kRing - 1 ? i - D::kRing : i; }
uint32_t ring_entry(uint32_t w, int32_t i) { return w + W::kRingTable + 8u * static_cast<uint32_t>(i); }
uint32_t point(uint32_t bw, uint32_t k) { return bw + B::kPointTable + 8u * k; }
uint32_t vertex(uint32_t bw, uint32_t i) { return bw + B::kVertexTable + Vtx::kSize * i; }

uint32_t pan_of(const Frame& f, uint32_t o) {
    return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

// The child of the kind, made and attached; 0 when no instance number is
// free or the creation fails.
uint32_t make_child(const Frame& f, uint32_t head, uint16_t kind, float z) {
    const auto n = static_cast<uint32_t>(f.call<kind_free_instance_number>(uint32_t{kind}) & 0xFFFF);
    if (n == ObjId::kNoInstance) return 0;
    const uint32_t child =
        U32(f.call<object_create>(uint32_t{kind} << 16 | 0x2400u | n, 0u, 0u, zadove_float_to_bits(z)));
    if (child != 0) f.call<object_child_attach>(head, child);
    return child;
}

// The head's step toward the target: the short way round, and down when
// the target lies exactly half a turn away above it.
float turn_step(float h, float t) {
    if (h > t) return t - h > -180.0f ? -D::kTurnStep : D::kTurnStep;
    return t - h < 180.0f ? D::kTurnStep : -D::kTurnStep;
}

}  // namespace

// Entry: the init, whatever kind it is asked for.
GAME_FUNC(0x8052C5D0, 0x10, trail_crawler_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<trail_crawler_init>());
}

// trail_crawler_init(object): the init of its kind; another kind is left as it is.
GAME_FUNC(0x8052C5E0, 0x68, trail_crawler_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == D::kHeadKind) {
        f.call<trail_crawler_init_head>(o);
    } else if (kind == D::kBodyKind) {
        f.call<trail_crawler_init_body>(o);
    } else if (kind == D::kTailKind) {
        f.call<trail_crawler_init_tail>(o);
    }
}

// trail_crawler_keep_sound(head, work): the looping sound started again when
// it has no column (all were busy), else its pan followed.
GAME_FUNC(0x8052C648, 0x74, trail_crawler_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const int16_t column = f.get(w, W::sound_column);
    const uint32_t pan = pan_of(f, o);
    if (column == D::kNoColumn) {
        f.set(w, W::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kSoundRow, pan)));
    } else {
        f.call<sound_request_table_update>(D::kSoundRow, static_cast<uint32_t>(int32_t{column}), pan);
    }
}

// trail_crawler_remove(head): the sound stopped, then the default release.
GAME_FUNC(0x8052C6BC, 0x34, trail_crawler_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(D::kSoundRow,
                                     static_cast<uint32_t>(int32_t{f.get(work_of(f, o), W::sound_column)}));
    f.call<object_release_hook_default>(o);
}

// trail_crawler_init_head(head): the trail laid, body and tail made on it
// and the sound started; without work, a child or the body's work it goes.
GAME_FUNC(0x8052C6F0, 0x238, trail_crawler_init_head) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::pivot[0], D::kTrailOffset);
    if (f.call<trail_crawler_head_work_alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<trail_crawler_set_up>(o);
    const uint32_t w = work_of(f, o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kHeadDisplay));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<trail_crawler_set_head_state>(o, 1u, 1u);
    const uint32_t body = make_child(f, o, D::kBodyKind, D::kBodyZ);
    if (body == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, W::body, body);
    if (f.call<trail_crawler_init_body>(body) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t tail = make_child(f, o, D::kTailKind, D::kTailZ);
    if (tail == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, W::tail, tail);
    f.call<trail_crawler_init_tail>(tail);
    {
        ZadoveStackFrame locals(ctx, 8);
        f.wr<float>(locals.addr(0), f.get(o, GameObject::local_pos[0]) - D::kTrailOffset);
        f.wr<float>(locals.addr(4), f.get(o, GameObject::local_pos[1]));
        f.call<trail_crawler_place_segments>(o, locals.addr(0), w);
    }
    const float vx = f.get(w, W::speed) * f.call_f<angle_cosine>(f.get(o, GameObject::local_rot[2]));
    f.set(o, GameObject::velocity[0], vx);
    f.set(w, W::previous_vx, vx);
    f.set(o, GameObject::removal_routine, address_of<trail_crawler_remove>());
    f.set(w, W::sound_column, static_cast<int16_t>(f.call<sound_request_table_start_free>(D::kSoundRow, pan_of(f, o))));
}

// trail_crawler_init_body(body): r2 = 1 when its work was had.
GAME_FUNC(0x8052C928, 0x94, trail_crawler_init_body) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<trail_crawler_body_work_alloc>(o) == 0) return f.ret(0);
    f.set(o, GameObject::kind_desc, U32(f.call<resource_set_kind_desc>(uint32_t{f.get(o, GameObject::kind_code)})));
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t gfx = f.get(o, GameObject::gfx);
    f.set(gfx, ObjGfx::frame_flags, data(D::kBodyDisplay));
    f.call<trail_crawler_set_body_state>(o, 1u, 1u);
    f.set(gfx, ObjGfx::draw_b, address_of<trail_crawler_draw_body>());
    f.ret(1);
}

// trail_crawler_body_work_alloc(body): r2 = 1 when the work record was had.
GAME_FUNC(0x8052C9BC, 0x38, trail_crawler_body_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), B::kSize) != 0 ? 1 : 0);
}

GAME_FUNC(0x8052C9F4, 0x8, trail_crawler_nothing) {}

// trail_crawler_build_strip(body): two vertices across each point, 16 to
// either side (by the body's scale) of the way its segment runs; s spans the
// texture's width across, t runs along the strip.
GAME_FUNC(0x8052C9FC, 0x1FC, trail_crawler_build_strip) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), bw = work_of(f, o);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const auto tw = static_cast<int32_t>(f.call<object_kind_value>(o, 0u));
    const auto th = static_cast<int32_t>(f.call<object_kind_value>(o, 1u));
    for (uint32_t k = 0; k < static_cast<uint32_t>(D::kPoints); k++) {
        const uint32_t from = k + 1 < static_cast<uint32_t>(D::kPoints) ? k : k - 1;
        const float x = f.rd<float>(point(bw, k)), y = f.rd<float>(point(bw, k) + 4);
        const float dx = f.rd<float>(point(bw, from + 1)) - f.rd<float>(point(bw, from));
        const float dy = f.rd<float>(point(bw, from + 1) + 4) - f.rd<float>(point(bw, from) + 4);
        const float a = f.call_f<vector_angle_degrees>(dx, dy);
        const float c = f.call_f<angle_cosine>(a), s = f.call_f<angle_sine>(a);
        const float ax = -s * D::kHalfWidth * sx, ay = c * D::kHalfWidth * sy;
        const auto t = static_cast<int16_t>(th * 32 * static_cast<int32_t>(k) / (D::kPoints - 1));
        const uint32_t v0 = vertex(bw, 2 * k), v1 = vertex(bw, 2 * k + 1);
        f.set(v0, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(x + ax)));
        f.set(v0, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(-(y + ay))));
        f.set(v1, Vtx::x, static_cast<int16_t>(static_cast<int32_t>(x - ax)));
        f.set(v1, Vtx::y, static_cast<int16_t>(static_cast<int32_t>(-(y - ay))));
        f.set(v0, Vtx::s, int16_t{0});
        f.set(v1, Vtx::s, static_cast<int16_t>(tw * 32));
        for (const uint32_t v : {v0, v1}) {
            f.set(v, Vtx::z, int16_t{0});
            f.set(v, Vtx::flag, uint16_t{0});
            f.set(v, Vtx::t, t);
            f.set(v, Vtx::rgba, 0xFFFFFFFFu);
        }
    }
}

// trail_crawler_draw_body(draw context, body): the texture of its frame, then
// the strip in loads of 32 vertices, each load starting at the last pair of
// the one before. A texture too narrow for one row word loads as one row.
GAME_FUNC(0x8052CBF8, 0x880, trail_crawler_draw_body) {
    Frame f(rdram, ctx);
    namespace gbi = gfx::gbi;
    const uint32_t context = f.arg_u32(0), o = f.arg_u32(1), bw = work_of(f, o);
    const uint32_t tw = U32(f.call<object_kind_value>(o, 0u)), th = U32(f.call<object_kind_value>(o, 1u));
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t texture = f.get(desc, ObjKindDesc::images) + f.get(o, GameObject::texture_frame) * tw * th;
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t holder = locals.addr(0);
    f.wr<uint32_t>(holder, f.get(context, GfxBuffer::cursor));
    f.call<render_state_entry_second_half>(holder, gbi::kTlutRgba16, 0u);
    f.call<palette_load_for_ci>(holder, gbi::kFmtCi, 1u, f.get(desc, ObjKindDesc::image_data));
    f.call<trail_crawler_build_strip>(o);
    gfx::DisplayList l(rdram, holder);
    l.put(gbi::kSetTImg | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), texture);
    l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz16b), 0x07000000u);
    l.load_sync();
    l.put(gbi::kLoadBlock, kinds::ribbon_load_block_word(tw, th));
    l.pipe_sync();
    l.put(gbi::kSetTile | gbi::image_bits(gbi::kFmtCi, gbi::kSiz8b) | (((tw + 7) >> 3) & 0x1FF) << 9, 0u);
    l.put(gbi::kSetTileSize, (((tw - 1) * 4) & 0xFFF) << 12 | (((th - 1) * 4) & 0xFFF));
    const uint32_t vertices = 2 * static_cast<uint32_t>(D::kPoints);
    for (uint32_t first = 0; first + 2 < vertices; first += D::kBatch - 2) {
        const uint32_t n = std::min(D::kBatch, vertices - first);
        l.put(gbi::vtx(n, 0, vertex(bw, first)));
        for (uint32_t j = 0; j + 2 < n; j += 2) {
            l.put(gbi::tri1(j, j + 1, j + 2));
            l.put(gbi::tri1(j + 1, j + 3, j + 2));
        }
    }
    f.set(context, GfxBuffer::cursor, l.here());
}

// trail_crawler_body_contact(body): the first point the player's box reaches
// presses it; the reach narrows by a quarter a point toward the tail.
GAME_FUNC(0x8052D478, 0x184, trail_crawler_body_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), bw = work_of(f, o);
    const uint32_t p = player(f);
    if (p == 0) return;
    const uint32_t set = f.get(p, GameObject::probe_set);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    if (header == 0) return;  // a player without a box touches nothing
    const uint32_t scale = f.get(header, ProbeHeader::scale);
    float hx = static_cast<float>(f.get(header, ProbeHeader::box_half[0])) * f.get(scale, ProbeScale::x);
    float hy = static_cast<float>(f.get(header, ProbeHeader::box_half[1])) * f.get(scale, ProbeScale::y);
    ZadoveStackFrame locals(ctx, 16);
    f.call<object_world_position>(locals.addr(0), p);
    const float qx = f.rd<float>(locals.addr(0)), qy = f.rd<float>(locals.addr(4));
    const uint32_t head = f.get(o, GameObject::parent);
    const float ox = f.get(head, GameObject::local_pos[0]), oy = f.get(head, GameObject::local_pos[1]);
    const float rx = f.get(o, GameObject::local_scale[0]) * D::kContactReach;
    const float ry = f.get(o, GameObject::local_scale[1]) * D::kContactReach;
    for (uint32_t k = 0; k < static_cast<uint32_t>(D::kPoints); k++) {
        const float dx = f.rd<float>(point(bw, k)) + ox - qx, dy = f.rd<float>(point(bw, k) + 4) + oy - qy;
        if (std::fabs(dx) < rx + hx && std::fabs(dy) < ry + hy) {
            f.wr<float>(locals.addr(0), dx);
            f.wr<float>(locals.addr(4), dy);
            f.call<shared_state_request_contact>(p, o, locals.addr(0), 0u);
            return;
        }
        hx -= D::kContactShrink;
        hy -= D::kContactShrink;
    }
}

// trail_crawler_state_body(body): the contact test, each frame.
GAME_FUNC(0x8052D5FC, 0x20, trail_crawler_state_body) {
    Frame f(rdram, ctx);
    f.call<trail_crawler_body_contact>(f.arg_u32(0));
}

// trail_crawler_set_body_state(body, mode, sub-state).
GAME_FUNC(0x8052D61C, 0x3C, trail_crawler_set_body_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kBodyStates), D::kStateRow);
}

// trail_crawler_init_tail(tail): still, placed by the head each frame.
GAME_FUNC(0x8052D658, 0x48, trail_crawler_init_tail) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kTailDisplay));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<trail_crawler_set_tail_state>(o, 1u, 1u);
}

GAME_FUNC_SAME(0x8052D6A0, 0x8, trail_crawler_state_tail, trail_crawler_nothing);

// trail_crawler_set_tail_state(tail, mode, sub-state).
GAME_FUNC(0x8052D6A8, 0x3C, trail_crawler_set_tail_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kTailStates), D::kStateRow);
}

// trail_crawler_head_work_alloc(head): r2 = 1 when the work record was had.
GAME_FUNC(0x8052D6E4, 0x38, trail_crawler_head_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), W::kSize) != 0 ? 1 : 0);
}

// trail_crawler_set_up(head): the whole trail on the point behind the head.
GAME_FUNC(0x8052D71C, 0xAC, trail_crawler_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    const float x = f.get(o, GameObject::local_pos[0]) - f.get(o, GameObject::pivot[0]);
    const float y = f.get(o, GameObject::local_pos[1]);
    for (int32_t i = 0; i < D::kRing; i++) {
        f.wr<float>(ring_entry(w, i), x);
        f.wr<float>(ring_entry(w, i) + 4, y);
    }
    f.set(w, W::newest, D::kStartIndex);
    f.set(w, W::hold, 0);
    f.set(w, W::cycle_mode, 0);
    f.set(w, W::speed, D::kSpeed);
}

// trail_crawler_place_segments(head, position pair, work): the body's points,
// every 16th entry of the trail behind the newest, from the pair; the tail on
// the last, turned along the last segment.
GAME_FUNC(0x8052D7C8, 0xE0, trail_crawler_place_segments) {
    Frame f(rdram, ctx);
    const uint32_t pair = f.arg_u32(1), w = f.arg_u32(2);
    const float px = f.rd<float>(pair), py = f.rd<float>(pair + 4);
    const uint32_t bw = work_of(f, f.get(w, W::body)), tail = f.get(w, W::tail);
    int32_t i = wrap(f.get(w, W::newest) + D::kSpacing);
    for (uint32_t k = 0; k < static_cast<uint32_t>(D::kPoints); k++) {
        f.wr<float>(point(bw, k), f.rd<float>(ring_entry(w, i)) - px);
        f.wr<float>(point(bw, k) + 4, f.rd<float>(ring_entry(w, i) + 4) - py);
        i = wrap(i + D::kSpacing);
    }
    const uint32_t last = point(bw, D::kPoints - 1), before = point(bw, D::kPoints - 2);
    const float x = f.rd<float>(last), y = f.rd<float>(last + 4);
    f.set(tail, GameObject::local_pos[0], x);
    f.set(tail, GameObject::local_pos[1], y);
    f.set(tail, GameObject::local_rot[2],
          f.call_f<vector_angle_degrees>(x - f.rd<float>(before), y - f.rd<float>(before + 4)));
}

// trail_crawler_cycle_walk(head, work): the walk frames while the way it
// moves holds; a turn starts the turnabout.
GAME_FUNC(0x8052D8A8, 0xB4, trail_crawler_cycle_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    if ((f.get(o, GameObject::velocity[0]) < 0.0f) != (f.get(w, W::previous_vx) < 0.0f)) {
        f.set(w, W::cycle_step, 0);
        f.set(o, GameObject::frame_id, uint16_t{0});
        f.set(w, W::cycle_mode, 1);
        return;
    }
    const int32_t hold = f.get(w, W::hold);
    if (hold > 0) {
        f.set(w, W::hold, hold - 1);
        return;
    }
    const int32_t step = f.get(w, W::cycle_step) > D::kLastWalkStep ? 0 : f.get(w, W::cycle_step) + 1;
    f.set(w, W::cycle_step, step);
    f.set(o, GameObject::frame_id,
          static_cast<uint16_t>(f.rd<int16_t>(data(D::kWalkFrames) + 2u * static_cast<uint32_t>(step))));
    f.set(w, W::hold, D::kHold);
}

// trail_crawler_cycle_turnabout(head, work): the turnabout frames, the facing
// changed halfway, then the walk again.
GAME_FUNC(0x8052D95C, 0x98, trail_crawler_cycle_turnabout) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const int32_t hold = f.get(w, W::hold);
    if (hold > 0) {
        f.set(w, W::hold, hold - 1);
        return;
    }
    f.set(w, W::hold, D::kHold);
    if (f.get(w, W::cycle_step) > D::kLastTurnaboutStep) {
        f.set(w, W::cycle_step, 0);
        f.set(w, W::cycle_mode, 0);
        return;
    }
    const int32_t step = f.get(w, W::cycle_step) + 1;
    f.set(w, W::cycle_step, step);
    f.set(o, GameObject::frame_id,
          static_cast<uint16_t>(f.rd<int16_t>(data(D::kTurnaboutFrames) + 2u * static_cast<uint32_t>(step))));
    if (step == D::kFacingStep) f.set(o, GameObject::pose, f.get(o, GameObject::velocity[0]) < 0.0f ? 0 : 1);
}

// trail_crawler_state_head(head): sound, trail and body, the speed along the
// heading, the turn toward the player (its frame's origin without one) and
// the frames.
GAME_FUNC(0x8052D9F4, 0x24C, trail_crawler_state_head) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t p = player(f);
    f.call<trail_crawler_keep_sound>(o, w);
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    const uint32_t newest = ring_entry(w, f.get(w, W::newest));
    f.wr<float>(newest, x);
    f.wr<float>(newest + 4, y);
    f.call<trail_crawler_place_segments>(o, newest, w);
    float h = f.get(o, GameObject::local_rot[2]);
    const float speed = f.get(w, W::speed);
    f.set(w, W::previous_vx, f.get(o, GameObject::velocity[0]));
    const float vx = speed * f.call_f<angle_cosine>(h), vy = -f.call_f<angle_sine>(h) * speed;
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[1], vy);
    // A still head keeps its trail, so its body stays where it lies.
    if (vx != 0.0f || vy != 0.0f) {
        const int32_t i = f.get(w, W::newest);
        f.set(w, W::newest, i == 0 ? D::kRing - 1 : i - 1);
    }
    float qx = 0.0f, qy = 0.0f;
    if (p != 0) {
        ZadoveStackFrame locals(ctx, 16);
        f.call<object_world_position>(locals.addr(0), p);
        qx = f.rd<float>(locals.addr(0));
        qy = f.rd<float>(locals.addr(4));
    }
    const float t = 180.0f - f.call_f<vector_angle_degrees>(qx - x, qy - y);
    f.set(w, W::target_heading, t);
    const float step = turn_step(h, t);
    f.set(w, W::turn_step, step);
    h += step;
    if (h >= 360.0f) h -= 360.0f;
    if (h < 0.0f) h += 360.0f;
    f.set(o, GameObject::local_rot[2], h);
    const auto mode = static_cast<uint32_t>(f.get(w, W::cycle_mode));
    f.call_addr(f.rd<uint32_t>(data(D::kCycles) + 4u * mode), o, w);
}

// trail_crawler_set_head_state(head, mode, sub-state).
GAME_FUNC(0x8052DC40, 0x40, trail_crawler_set_head_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, data(D::kHeadStates), D::kStateRow);
}
