// The flexible strips and their companion. A strip is a band of 181
// segments laid along a straight line between two route points, bent by one
// sine period, run over by three bumps that travel along it and start over,
// and pushed aside by the player and the objects that touch it. Two strips
// (slots 0 and 1) may stand at once; they share a record through which other
// kinds ask where a bump is and carry an object on one. Slot 0 fades both in
// and out. The companion is a plain object that does nothing.
#define GAME_SECTION_ROM 0xE85F90u
#define GAME_SECTION_RAM 0x80786A40u
#include <algorithm>
#include <cmath>

#include "game/function.h"
#include "game/records/flexible_strip.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "gfx/display_list.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = FlexibleStripOverlay;
using W = FlexibleStripWork;
using S = FlexibleStripShared;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

uint32_t shared() { return overlay_base() + D::kShared; }
int32_t bump_spacing(const Frame& f) { return f.rd<int32_t>(overlay_base() + D::kBumpSpacing); }

// Vertex v (0-361) of buffer b.
uint32_t vertex(uint32_t w, uint32_t b, uint32_t v) { return w + W::kBufferSize * b + Vtx::kSize * v; }

// The strip of a slot, 0 for a slot outside 0-1 or one no strip holds.
uint32_t slot_strip(const Frame& f, int32_t slot) {
    if (slot < 0 || slot >= static_cast<int32_t>(S::kSlots)) return 0;
    return f.get(shared(), S::strips[static_cast<uint32_t>(slot)]);
}

bool in_strip(int32_t k) { return k >= 0 && k < static_cast<int32_t>(W::kSegments); }

uint8_t flags_of(const Frame& f, uint32_t w, uint32_t k) { return f.get(w, W::segment_flags[k]); }
void set_flags(const Frame& f, uint32_t w, uint32_t k, uint8_t v) { f.set(w, W::segment_flags[k], v); }

// The strip's alpha, byte 3 of its display record's first colour.
uint8_t alpha(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3]); }
void set_alpha(const Frame& f, uint32_t o, uint8_t a) { f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[3], a); }

// The vertex write of either axis: the across coordinate (x of a strip along
// y, y of one along x) of both edges of every segment in the buffer drawn,
// which every segment then marks as written.
void write_across(const Frame& f, Field<int16_t> across) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t b = f.get(w, W::drawn_buffer);
    for (uint32_t k = 0; k < W::kSegments; k++) {
        const float c = f.get(w, W::centre[k]);
        const auto first = static_cast<int32_t>(D::kStripScale * (c + f.get(w, W::edges[2 * k])));
        const auto second = static_cast<int32_t>(D::kStripScale * (c + f.get(w, W::edges[2 * k + 1])));
        f.set(vertex(w, b, 2 * k), across, static_cast<int16_t>(first));
        f.set(vertex(w, b, 2 * k + 1), across, static_cast<int16_t>(second));
    }
    for (uint32_t k = 0; k < W::kSegments; k++)
        set_flags(f, w, k, static_cast<uint8_t>(flags_of(f, w, k) | W::kWrittenBit << b));
}

// The layout of either axis: both vertices of segment k at the start plus k
// spacings along (the other coordinate 0) in all three buffers; the profile as
// both the centre line and its rest, the edges on it; the start kept.
void lay_out(const Frame& f, Field<int16_t> along, Field<int16_t> across) {
    const uint32_t o = f.arg_u32(0);
    const float g = f.arg_word_f(1), start = f.arg_word_f(2);
    const uint32_t w = work_of(f, o);
    const float spacing = f.get(w, W::spacing);
    for (uint32_t b = 0; b < W::kBuffers; b++) {
        for (uint32_t k = 0; k < W::kSegments; k++) {
            const auto at = static_cast<int32_t>(static_cast<float>(D::kStripScale) *
                                                 (start + static_cast<float>(k) * spacing * g));
            for (uint32_t v = 2 * k; v < 2 * k + 2; v++) {
                f.set(vertex(w, b, v), along, static_cast<int16_t>(at));
                f.set(vertex(w, b, v), across, int16_t{0});
            }
        }
    }
    for (uint32_t k = 0; k < W::kSegments; k++) {
        const float p = f.call_f<flexible_strip_profile>(w, k);
        f.set(w, W::centre[k], p);
        f.set(w, W::rest[k], p);
        f.set(w, W::edges[2 * k], 0.0f);
        f.set(w, W::edges[2 * k + 1], 0.0f);
    }
    f.set(w, W::start, start);
}

// Push p on the other object, the routines' own clamp.
float clamp_push(float p) { return std::clamp(p, -D::kMaxPush, D::kMaxPush); }

// The pushes of the kinds that are slowed to a stop by the strip: the push
// along `axis` (x added, y taken off), both speeds cut by the factor at
// `slowdown`; once the speed is spent the object is told (message 1) in the
// sub-state its kind takes for it.
void push_to_stop(const Frame& f, uint32_t axis, float sign, uint32_t slowdown) {
    const uint32_t o = f.arg_u32(0);
    const float p = f.arg_f(0);
    f.set(o, GameObject::local_pos[axis], f.get(o, GameObject::local_pos[axis]) + sign * p);
    if (p == 0.0f) return;
    const float k = overlay_f32(f, slowdown);
    const float vx = f.get(o, GameObject::velocity[0]) * k, vy = f.get(o, GameObject::velocity[1]) * k;
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[1], vy);
    if (vx * vx + vy * vy >= 2.0f) return;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == D::kRiderKind) f.set(o, GameObject::sub_state, uint8_t{1});
    if (kind == D::kLayeredKind) f.set(o, GameObject::sub_state, uint8_t{4});
    if (kind == D::kRiderKind || kind == D::kLayeredKind) {
        // A kind without a message routine has nothing to be told.
        const uint32_t message = f.get(o, GameObject::message_routine);
        if (message != 0) f.call_addr(message, o, 1u);
    }
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
}

}  // namespace

// Entry: the companion's init for its kind; the strip's for any other code,
// the shared record set up by the first strip request after a load.
GAME_FUNC(0x80786A40, 0x120, flexible_strip_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == D::kCompanionKind) return f.ret(address_of<strip_companion_init>());
    const uint32_t ready = overlay_base() + D::kSharedReady;
    if (kind == D::kStripKind && f.rd<uint32_t>(ready) == 0) {
        const uint32_t s = shared();
        f.set(GameGlobals::kAddress, GameGlobals::strip_record, s);
        f.set(s, S::x_query, address_of<flexible_strip_x_query>());
        f.set(s, S::surface_query, address_of<flexible_strip_surface_query>());
        for (uint32_t i = 0; i < S::kSlots; i++) {
            f.set(s, S::reversed[i], uint8_t{0});
            f.set(s, S::strips[i], 0u);
        }
        for (uint32_t i = 0; i < S::kSlots * S::kBumps; i++) f.set(s, S::bumps[i], S::kUnsetBump);
        f.set(s, S::rider, 0u);
        f.set(s, S::fade_in, uint8_t{0});
        f.set(s, S::fade_out, uint8_t{0});
        f.set(s, S::fading, uint8_t{0});
        f.wr<uint32_t>(ready, 1u);
    }
    f.ret(address_of<flexible_strip_init>());
}

// flexible_strip_render_state(list holder, strip): the combiner and blender
// of a solid strip, or of one fading, and the fade's alpha.
GAME_FUNC(0x80786B60, 0x1A8, flexible_strip_render_state) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    gfx::DisplayList l(f.rdram, holder);
    l.put(0xB6000000u, 0x001F3205u);
    l.pipe_sync();
    l.put(0xBA000018u, 0x0000AC80u);
    if (f.get(shared(), S::fading) == 0) {
        l.put(0xB9000003u, 0x0F0A7008u);
        l.put(0xB900031Du, 0x0F0A7008u);
        l.put(0xFCFFFFFFu, 0xFFFCF279u);
    } else {
        l.put(0xB9000003u, 0x00504240u);
        l.put(0xB900031Du, 0x00504240u);
        l.put(0xFCFFB3FFu, 0xFF64FE7Fu);
    }
    l.put(0xFA000000u, 0xFFFFFF00u | alpha(f, o));
    l.put(gfx::gbi::texture(0x8000, 0x8000, 0, 0, 1));
    l.store();
}

// flexible_strip_mesh(list holder, strip): the frame's texture and palette,
// then the quads of the buffer drawn. A segment resting in that buffer is
// left out; a drawn one runs on over the segments not yet written and closes
// its quad at the segment where the run ends.
GAME_FUNC(0x80786D08, 0x2FC, flexible_strip_mesh) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    const uint32_t w = U32(f.call<object_kind_value>(o, 0u)), h = U32(f.call<object_kind_value>(o, 1u));
    const uint32_t texture = f.get(desc, ObjKindDesc::images) + f.get(o, GameObject::frame_id) * w * h;
    f.call<palette_load_for_ci>(holder, gfx::gbi::kFmtCi, 1u, f.get(desc, ObjKindDesc::image_data));
    const uint32_t work = work_of(f, o);
    const uint32_t b = f.get(work, W::drawn_buffer);
    gfx::DisplayList l(f.rdram, holder);
    l.load_sync();
    l.put(0xFD500000u, texture);
    l.put(0xF5500000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, 0x073EF156u);
    l.pipe_sync();
    l.put(0xF5480C00u, 0u);
    l.put(0xF2000000u, 0x000BC0A4u);
    const uint32_t last = W::kSegments - 1;
    for (uint32_t k = 0; k < last;) {
        if ((flags_of(f, work, k) & W::kRestingBit << b) != 0) {
            k++;
            continue;
        }
        l.put(0x0400081Fu, vertex(work, b, 2 * k));
        uint32_t end = k + 1;
        while (end < last && (flags_of(f, work, end) & W::kWrittenBit << b) == 0) end++;
        l.put(0x0404081Fu, vertex(work, b, 2 * end));
        l.put(0xBF000000u, 0x00000206u);
        l.put(0xBF000000u, 0x00000604u);
        k = end;
    }
    l.store();
}

// Draw routine (draw context, strip): render state and mesh.
GAME_FUNC(0x80787004, 0x60, flexible_strip_draw) {
    Frame f(rdram, ctx);
    kinds::draw_set_up_and_body<flexible_strip_render_state, flexible_strip_mesh>(f);
}

// flexible_strip_sound(strip, sound id): panned to the strip's far side.
GAME_FUNC(0x80787064, 0x5C, flexible_strip_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    const uint16_t flags = f.get(work_of(f, o), W::flags);
    const float side = (flags & W::kReversed) != 0 ? D::kSoundSide : -D::kSoundSide;
    const auto x = static_cast<int32_t>(static_cast<float>(f.get(o, GameObject::screen_x)) + side);
    const uint32_t pan = U32(f.call<sound_args_pan>(x, f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, pan);
}

// flexible_strip_apply_variant(strip): the route and layout of the variant.
// The type says the axis and the direction: 0 along y, 1 along y reversed, 2
// along x, 3 along x reversed; another type changes nothing but the sine.
GAME_FUNC(0x807870C0, 0x354, flexible_strip_apply_variant) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t variant = f.get(w, W::variant);
    const uint32_t ends = f.get(w, W::variant_ends) + 2 * variant;
    const uint32_t points = f.get(w, W::points);
    const uint32_t p = points + 4u * f.rd<uint8_t>(ends), q = points + 4u * f.rd<uint8_t>(ends + 1);
    const float px = f.rd<int16_t>(p), py = f.rd<int16_t>(p + 2);
    const float qx = f.rd<int16_t>(q), qy = f.rd<int16_t>(q + 2);
    const uint32_t type = f.rd<uint8_t>(f.get(w, W::variant_types) + variant);
    const uint32_t constants = overlay_base() + D::kTypeConstants + 8 * type;
    const float s = f.rd<float>(constants), a = f.rd<float>(constants + 4);
    f.set(w, W::sine_step, -2);
    f.set(w, W::amplitude, a);
    const uint16_t flags = f.get(w, W::flags);
    switch (type) {
        case 0:
        case 1:
            f.set(w, W::flags,
                  static_cast<uint16_t>(type == 1 ? (flags & ~W::kAxisX) | W::kReversed
                                                  : flags & ~(W::kAxisX | W::kReversed)));
            f.set(w, W::spacing, type == 1 ? (qy - py) * s : (py - qy) * s);
            f.set(w, W::across_start, -px);
            f.set(w, W::slope, (qx - px) * s);
            f.call<flexible_strip_lay_out_y>(o, type == 1 ? -1.0f : 1.0f, -py);
            break;
        case 2:
        case 3:
            f.set(w, W::flags,
                  static_cast<uint16_t>(type == 3 ? flags | W::kAxisX | W::kReversed
                                                  : (flags & ~W::kReversed) | W::kAxisX));
            f.set(w, W::spacing, type == 3 ? (px - qx) * s : (qx - px) * s);
            f.set(w, W::across_start, py);
            f.set(w, W::slope, (py - qy) * s);
            f.call<flexible_strip_lay_out_x>(o, type == 3 ? -1.0f : 1.0f, px);
            break;
        default:
            break;
    }
}

// flexible_strip_rotate_buffers(strip): the buffer written last is drawn,
// the next one written.
GAME_FUNC(0x80787414, 0x28, flexible_strip_rotate_buffers) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t b = f.get(w, W::written_buffer);
    f.set(w, W::drawn_buffer, b);
    f.set(w, W::written_buffer, b >= W::kBuffers - 1 ? 0u : b + 1);
}

// flexible_strip_profile(work, n): f0 = the rest line at segment n, the slope
// plus the sine, measured from the strip's start across.
GAME_FUNC(0x8078743C, 0x60, flexible_strip_profile) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const auto n = static_cast<float>(f.arg_s32(1));
    const float sine = f.call_f<angle_sine>(n * static_cast<float>(f.get(w, W::sine_step)));
    f.ret_f(n * f.get(w, W::slope) + f.get(w, W::amplitude) * sine - f.get(w, W::across_start));
}

// flexible_strip_advance_bumps(strip): the leading bump one on, the three
// bump positions of the strip's slot published; a bump that comes on the
// strip sounds while the strip is in play.
GAME_FUNC(0x8078749C, 0xFC, flexible_strip_advance_bumps) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const auto lead = static_cast<int16_t>(f.get(w, W::lead) + 1);
    f.set(w, W::lead, lead);
    const auto slot = static_cast<uint32_t>(f.get(w, W::slot));
    const int32_t spacing = bump_spacing(f);
    for (uint32_t k = 0; k < S::kBumps; k++)
        f.set(shared(), S::bumps[slot * S::kBumps + k], lead - static_cast<int32_t>(k) * spacing);
    for (uint32_t k = 0; k < S::kBumps; k++)
        if (f.get(shared(), S::bumps[slot * S::kBumps + k]) == 1 && f.get(o, GameObject::hidden) == 0)
            f.call<flexible_strip_sound>(o, uint32_t{D::kBumpSound});
}

// flexible_strip_deform(strip): the bumps' humps (and their texture run)
// over the segments they cover, the centre line and edges sprung toward
// rest plus hump, the bump heads' edges set; a segment that moved is no
// longer resting in the buffer written.
GAME_FUNC(0x80787598, 0x804, flexible_strip_deform) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const int32_t spacing = bump_spacing(f);
    if (f.get(w, W::lead) >= D::kLeadRestart) {
        const int16_t b = f.get(w, W::lead_bump);
        f.set(w, W::lead_bump, static_cast<int16_t>(b >= 2 ? 0 : b + 1));
        f.set(w, W::lead, static_cast<int16_t>(f.get(w, W::lead) - spacing));
    }
    const int32_t lead = f.get(w, W::lead);
    const uint32_t drawn = f.get(w, W::drawn_buffer), written = f.get(w, W::written_buffer);
    bool covered[W::kSegments] = {};
    constexpr float kFullRun = 47.0f;
    const float height = overlay_f32(f, D::kBumpHeight);
    const float du = kFullRun / (4.0f * f.get(w, W::spacing) * overlay_f32(f, D::kBumpStride));
    auto set_s = [&](uint32_t k, float u) {
        const auto s = static_cast<int16_t>(static_cast<int32_t>(u * 128.0f));
        f.set(vertex(w, drawn, 2 * k), Vtx::s, s);
        f.set(vertex(w, drawn, 2 * k + 1), Vtx::s, s);
    };
    for (int32_t i = 0; i < static_cast<int32_t>(S::kBumps); i++) {
        const int32_t end = lead - i * spacing, begin = end - D::kBumpLength;
        const float step = 180.0f / static_cast<float>(end - begin + 2);
        float u = 0.0f;
        for (int32_t j = begin, n = 1; j <= end; j++, n++) {
            if (in_strip(j)) {
                const auto k = static_cast<uint32_t>(j);
                const float c = f.call_f<angle_cosine>(static_cast<float>(n) * step);
                f.set(w, W::bump[k], (1.0f - c) * height);
                set_flags(f, w, k, static_cast<uint8_t>(flags_of(f, w, k) & ~W::kPushedBit));
                set_s(k, u);
                covered[k] = true;
            }
            u = std::min(u + du, kFullRun);
        }
    }
    for (uint32_t k = 0; k < W::kSegments; k++) {
        if (covered[k]) continue;
        f.set(w, W::bump[k], 0.0f);
        set_s(k, kFullRun);
    }
    const float centre_k = overlay_f32(f, D::kCentreSpring), pushed_k = overlay_f32(f, D::kPushedSpring);
    const float first_k = overlay_f32(f, D::kFirstEdgeSpring), second_k = overlay_f32(f, D::kSecondEdgeSpring);
    const float first_rest = overlay_f32(f, D::kRestFirstEdge), second_rest = overlay_f32(f, D::kRestSecondEdge);
    for (uint32_t k = 0; k < W::kSegments; k++) {
        const uint8_t flags = flags_of(f, w, k);
        const float target = f.get(w, W::rest[k]) + f.get(w, W::bump[k]);
        const float c = f.get(w, W::centre[k]), e1 = f.get(w, W::edges[2 * k]), e2 = f.get(w, W::edges[2 * k + 1]);
        const float c2 = c + (target - c) * ((flags & W::kPushedBit) != 0 ? pushed_k : centre_k);
        const float e1b = e1 + (first_rest - e1) * first_k, e2b = e2 + (second_rest - e2) * second_k;
        f.set(w, W::centre[k], c2);
        f.set(w, W::edges[2 * k], e1b);
        f.set(w, W::edges[2 * k + 1], e2b);
        const bool moved = c2 != c || e1b != e1 || e2b != e2;
        const auto bit = static_cast<uint8_t>(W::kRestingBit << written);
        set_flags(f, w, k, static_cast<uint8_t>(moved ? flags & ~bit : flags | bit));
    }
    for (int32_t i = 0; i < static_cast<int32_t>(S::kBumps); i++) {
        const int32_t head = lead - i * spacing;
        if (!in_strip(head)) continue;
        const auto k = static_cast<uint32_t>(head);
        f.set(w, W::edges[2 * k], overlay_f32(f, D::kHeadFirstEdge));
        f.set(w, W::edges[2 * k + 1], overlay_f32(f, D::kHeadSecondEdge));
        set_flags(f, w, k, static_cast<uint8_t>(flags_of(f, w, k) & ~(W::kWrittenBit << written)));
    }
}

// flexible_strip_write_x_axis(strip): the vertex write of a strip laid
// along x (the edges across it in y).
GAME_FUNC(0x80787D9C, 0x108, flexible_strip_write_x_axis) {
    Frame f(rdram, ctx);
    write_across(f, Vtx::y);
}

// flexible_strip_write_y_axis(strip): the same for a strip along y.
GAME_FUNC(0x80787EA4, 0x108, flexible_strip_write_y_axis) {
    Frame f(rdram, ctx);
    write_across(f, Vtx::x);
}

// flexible_strip_carry(strip): the object carried on this strip at its bump
// plus its offsets, the height offset eased toward its rest; the slot's
// direction byte published.
GAME_FUNC(0x80787FAC, 0x144, flexible_strip_carry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o), s = shared();
    const int32_t slot = f.get(w, W::slot);
    const uint32_t rider = f.get(s, S::rider);
    if (rider != 0 && slot == f.get(s, S::rider_slot)) {
        const auto bump = static_cast<uint32_t>(f.get(s, S::rider_bump));
        const float x = f.call_f<flexible_strip_x_query>(slot, bump, 0u);
        f.set(rider, GameObject::local_pos[0], f.get(s, S::rider_x) + x);
        const float y = f.call_f<flexible_strip_surface_query>(slot, bump, 0u);
        f.set(rider, GameObject::local_pos[1], f.get(s, S::rider_y) + y);
        const float offset = f.get(s, S::rider_y);
        float next = D::kRiderRest;
        if (std::fabs(offset) > 1.0f) next = offset < D::kRiderRest ? offset + 1.0f : offset - 1.0f;
        f.set(s, S::rider_y, next);
    }
    f.set(s, S::reversed[static_cast<uint32_t>(slot)],
          uint8_t{(f.get(w, W::flags) & W::kReversed) != 0 ? uint8_t{1} : uint8_t{0}});
}

// flexible_strip_x_query(slot, bump, offset): f0 = where along the strip
// the bump lies, moved on by `offset`; 0.0 for a slot no strip holds.
GAME_FUNC(0x807880F0, 0xBC, flexible_strip_x_query) {
    Frame f(rdram, ctx);
    const int32_t slot = f.arg_s32(0), offset = f.arg_s32(2);
    const uint32_t bump = f.arg_u32(1);
    const uint32_t o = slot_strip(f, slot);
    if (o == 0 || bump >= S::kBumps) return f.ret_f(0.0f);
    const uint32_t w = work_of(f, o);
    float t = static_cast<float>(f.get(shared(), S::bumps[static_cast<uint32_t>(slot) * S::kBumps + bump]) + offset);
    if ((f.get(w, W::flags) & W::kReversed) != 0) t = -t;
    f.ret_f(f.get(o, GameObject::world_pos[0]) + t * f.get(w, W::spacing) + f.get(w, W::start));
}

// flexible_strip_surface_query(slot, bump, offset): f0 = how far below the
// strip's base the rest line lies at the bump moved on by `offset`; 0.0 for
// a slot no strip holds.
GAME_FUNC(0x807881AC, 0x8C, flexible_strip_surface_query) {
    Frame f(rdram, ctx);
    const int32_t slot = f.arg_s32(0), offset = f.arg_s32(2);
    const uint32_t bump = f.arg_u32(1);
    const uint32_t o = slot_strip(f, slot);
    if (o == 0 || bump >= S::kBumps) return f.ret_f(0.0f);
    const int32_t n = offset + f.get(shared(), S::bumps[static_cast<uint32_t>(slot) * S::kBumps + bump]);
    const float p = f.call_f<flexible_strip_profile>(work_of(f, o), n);
    f.ret_f(f.get(o, GameObject::world_pos[1]) - p);
}

// flexible_strip_fade_in(strip): slot 0, on request, brings both strips
// into play and up to full alpha. A slot with no strip is passed over.
GAME_FUNC(0x80788238, 0x94, flexible_strip_fade_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = shared();
    if (f.get(work_of(f, o), W::slot) != 0 || f.get(s, S::fade_in) == 0) return;
    f.set(s, S::fading, uint8_t{1});
    for (uint32_t i = 0; i < S::kSlots; i++) {
        const uint32_t strip = f.get(s, S::strips[i]);
        if (strip == 0) continue;
        f.set(strip, GameObject::hidden, uint8_t{0});
        const int32_t a = alpha(f, strip) + 4;
        if (a > 251) {
            set_alpha(f, strip, 255);
            f.set(s, S::fading, uint8_t{0});
            f.set(s, S::fade_in, uint8_t{0});
        } else {
            set_alpha(f, strip, static_cast<uint8_t>(a));
        }
    }
}

// flexible_strip_fade_out(strip): slot 0, on request, fades both strips
// out; once faded they go with their subtrees, their slots freed and the
// request done. r2 = 1 when they went. A slot with no strip is passed over.
GAME_FUNC(0x807882CC, 0xD4, flexible_strip_fade_out) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), s = shared();
    if (f.get(work_of(f, o), W::slot) != 0 || f.get(s, S::fade_out) == 0) return f.ret(0);
    f.set(s, S::fading, uint8_t{1});
    bool released = false;
    for (uint32_t i = 0; i < S::kSlots; i++) {
        const uint32_t strip = f.get(s, S::strips[i]);
        if (strip == 0) continue;
        const uint8_t a = alpha(f, strip);
        if (a > 3) {
            set_alpha(f, strip, static_cast<uint8_t>(a - 4));
            continue;
        }
        set_alpha(f, strip, 0);
        f.set(s, S::fading, uint8_t{0});
        // The slot is freed with its strip, so that no query reads it once
        // gone and a later strip can take it.
        f.set(s, S::strips[i], 0u);
        f.call<object_tree_restore_and_release>(strip);
        released = true;
    }
    if (released) f.set(s, S::fade_out, uint8_t{0});
    f.ret(released ? 1 : 0);
}

// State routine of a running strip: the fades, the carried object, the
// buffers, the bumps, the deformation and the vertex write.
GAME_FUNC(0x807883A0, 0x84, flexible_strip_state_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<flexible_strip_fade_in>(o);
    if (f.call<flexible_strip_fade_out>(o) == 1) return;
    f.call<flexible_strip_carry>(o);
    f.call<flexible_strip_rotate_buffers>(o);
    f.call<flexible_strip_advance_bumps>(o);
    f.call<flexible_strip_deform>(o);
    if ((f.get(work_of(f, o), W::flags) & W::kAxisX) != 0)
        f.call<flexible_strip_write_x_axis>(o);
    else
        f.call<flexible_strip_write_y_axis>(o);
}

// State routine of the countdown: the strip keeps settling; once the
// countdown has run out it takes another variant of its slot's set and runs.
GAME_FUNC(0x80788424, 0x1A4, flexible_strip_state_countdown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<flexible_strip_rotate_buffers>(o);
    f.call<flexible_strip_deform>(o);
    if ((f.get(w, W::flags) & W::kAxisX) != 0)
        f.call<flexible_strip_write_x_axis>(o);
    else
        f.call<flexible_strip_write_y_axis>(o);
    const int32_t count = f.get(o, GameObject::kind_word);
    if (count > 0) {
        f.set(o, GameObject::kind_word, count - 1);
        return;
    }
    const uint32_t variant = f.get(w, W::variant);
    const uint32_t group = variant % 3 + (variant >= D::kVariantsPerSlot ? 3 : 0);
    f.set(w, W::variant, U32(f.call<random_next>()) % 3 + group * 3);
    f.set(w, W::lead, static_cast<int16_t>(f.get(w, W::slot) == 1 ? D::kSecondSlotLead : 0));
    f.call<flexible_strip_apply_variant>(o);
    f.call<flexible_strip_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kNextVariant});
}

// The companion's per-frame routine: nothing.
GAME_FUNC(0x807885C8, 0x8, strip_companion_idle) {}

// Push of the player on a strip along y: sideways, at most 4, half of it
// kept as displacement.
GAME_FUNC(0x807885D0, 0x64, flexible_strip_push_player_side) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float p = clamp_push(f.arg_f(0));
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + p);
    f.set(o, GameObject::displacement[0], f.get(o, GameObject::displacement[0]) + p / 2.0f);
}

// Push of the player on a strip along x: up or down, at most 4, not into a
// side he already meets; his rise or fall slowed, the side marked.
GAME_FUNC(0x80788634, 0x194, flexible_strip_push_player_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float p = clamp_push(f.arg_f(0));
    if (p == 0.0f) return;
    const uint32_t pw = work_of(f, o);
    const uint32_t probe = f.get(pw, ObjWork::contact_probe);
    constexpr uint32_t kBelow = 0x700, kAbove = 0x3000;
    if (p < 0.0f && (probe & kBelow) != 0) return;
    if (p > 0.0f && (probe & kAbove) != 0) return;
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - p);
    const float k = overlay_f32(f, p > 0.0f ? D::kRiseFactor : D::kFallFactor);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) - p * k);
    f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | (p < 0.0f ? kBelow : kAbove));
}

// Push of a thrown object on a strip along y: sideways, slowed to a stop.
GAME_FUNC(0x807887C8, 0xFC, flexible_strip_push_thrown_side) {
    Frame f(rdram, ctx);
    push_to_stop(f, 0, 1.0f, D::kSideSlowdown);
}

// The same on a strip along x: up or down.
GAME_FUNC(0x807888C4, 0x100, flexible_strip_push_thrown_stand) {
    Frame f(rdram, ctx);
    push_to_stop(f, 1, -1.0f, D::kStandSlowdown);
}

// flexible_strip_push_response(strip, segment, push, out): how segment
// yields to `push`: out[0] its edge's give, out[1] its centre line's,
// out[2] the centre line's new offset (from the one the caller has in f2).
// A push from behind gives half; one inside the bump's first half gives
// from the near constants, one past it by what is left of the bump.
GAME_FUNC(0x807889C4, 0xEC, flexible_strip_push_response) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), k = f.arg_u32(1);
    const float p = f.arg_word_f(2);
    const uint32_t out = f.arg_u32(3);
    const float before = f.ctx->f2.fl;
    const float s = f.get(work_of(f, o), W::bump[std::min(k, W::kSegments - 1)]);
    float edge, centre;
    if (p < 0.0f) {
        edge = overlay_f32(f, D::kBehindPush) * 0.5f * p;
        centre = overlay_f32(f, D::kBehindCentre) * 0.5f * p;
    } else if (p < 0.5f * s) {
        edge = overlay_f32(f, D::kNearPush) * p + overlay_f32(f, D::kNearCentre);
        centre = 2.0f * edge;
    } else {
        edge = overlay_f32(f, D::kFarPush) * (s - p);
        centre = 2.0f * edge;
    }
    f.wr<float>(out, edge);
    f.wr<float>(out + 4, centre);
    f.wr<float>(out + 8, centre + before);
}

// flexible_strip_push(strip, other, along, across, reach, push routine,
// side): the segments about the point the other object touches give where
// it reaches past their edge, less the farther they lie (0-60 degrees of a
// cosine over four segments each way); a segment already resting in the
// buffer written is not pushed again. The largest overshoot pushes the
// other object back through its routine.
GAME_FUNC(0x80788AB0, 0x4D4, flexible_strip_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const float along = f.arg_word_f(2), across = f.arg_word_f(3), reach = f.arg_word_f(4);
    const uint32_t routine = f.arg_u32(5), side = f.arg_u32(6);
    const uint32_t w = work_of(f, o);
    const float spacing = f.get(w, W::spacing);
    const float position = side == 0 ? -along : along;
    if (spacing == 0.0f) return;
    const float at = (position + f.get(w, W::start)) / spacing;
    if (!(at >= 0.0f && at <= static_cast<float>(W::kSegments - 1))) return;
    const auto centre_k = static_cast<int32_t>(at);
    const uint32_t written = f.get(w, W::written_buffer);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t out = locals.addr(0);
    float most = 0.0f;
    bool second_edge = false;
    for (int32_t c = 0; c < 5; c++) {
        for (int32_t dir = -1; dir <= 1; dir += 2) {
            if (c == 0 && dir == 1) continue;
            const int32_t j = centre_k + dir * c;
            if (!in_strip(j)) continue;
            const auto k = static_cast<uint32_t>(j);
            const uint8_t flags = flags_of(f, w, k);
            if ((flags & W::kRestingBit << written) != 0) continue;
            const float line = f.get(w, W::centre[k]);
            const bool on_first = across >= line;
            const float edge = f.get(w, W::edges[on_first ? 2 * k : 2 * k + 1]);
            const float overshoot = on_first ? (line + edge) - (across - reach) : (across + reach) - (line + edge);
            if (overshoot <= 0.0f) continue;
            const float p = overshoot * f.call_f<angle_cosine>(15.0f * static_cast<float>(c));
            f.ctx->f2.fl = line;
            f.call<flexible_strip_push_response>(o, k, p, out);
            const float give = f.rd<float>(out), moved = f.rd<float>(out + 4);
            const uint32_t e = on_first ? 2 * k : 2 * k + 1;
            f.set(w, W::edges[e], f.get(w, W::edges[e]) + (on_first ? -give : give));
            f.set(w, W::centre[k], on_first ? line - moved : line + moved);
            set_flags(f, w, k, static_cast<uint8_t>(flags | W::kPushedBit));
            if (overshoot > most) {
                most = overshoot;
                second_edge = !on_first;
            }
        }
    }
    if (most == 0.0f || routine == 0) return;
    f.ctx->f12.fl = second_edge ? -most : most;
    f.call_addr(routine, other);
}

// Contact routine (strip, other, contact point, probe values): the player
// and thrown objects push the strip and are pushed back, by the axis the
// strip lies along; anything else passes. Nothing while it is out of play.
GAME_FUNC(0x80788F84, 0x20C, flexible_strip_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), point = f.arg_u32(2), probe = f.arg_u32(3);
    if (f.get(o, GameObject::hidden) == 1) return;
    const uint16_t flags = f.get(work_of(f, o), W::flags);
    const bool axis_x = (flags & W::kAxisX) != 0, reversed = (flags & W::kReversed) != 0;
    const uint16_t kind = f.get(other, GameObject::kind_code);
    const uint8_t mode = f.get(other, GameObject::mode);
    uint32_t routine = 0;
    if (kind == ObjId::kPlayerKind) {
        routine =
            axis_x ? address_of<flexible_strip_push_player_stand>() : address_of<flexible_strip_push_player_side>();
    } else if ((kind == D::kRiderKind && mode == GameObject::kModeLayered) ||
               (kind == D::kLayeredKind && mode == GameObject::kModeLayered &&
                f.get(other, GameObject::sub_state) == 0)) {
        routine =
            axis_x ? address_of<flexible_strip_push_thrown_stand>() : address_of<flexible_strip_push_thrown_side>();
    } else {
        return;
    }
    const float cx = f.rd<float>(point), cy = f.rd<float>(point + 4);
    if (axis_x)
        f.call<flexible_strip_push>(o, other, cx, cy, f.rd<float>(probe + 4), routine, reversed ? 1u : 0u);
    else
        f.call<flexible_strip_push>(o, other, cy, -cx, f.rd<float>(probe), routine, reversed ? 0u : 1u);
}

// flexible_strip_lay_out_x(strip, direction, start x).
GAME_FUNC(0x80789190, 0x144, flexible_strip_lay_out_x) {
    Frame f(rdram, ctx);
    lay_out(f, Vtx::x, Vtx::y);
}

// flexible_strip_lay_out_y(strip, direction, start y).
GAME_FUNC(0x807892D4, 0x148, flexible_strip_lay_out_y) {
    Frame f(rdram, ctx);
    lay_out(f, Vtx::y, Vtx::x);
}

// flexible_strip_work_set_up(strip): the vertex templates in every buffer,
// every segment at rest and unmarked, the bumps not yet on.
GAME_FUNC(0x8078941C, 0x164, flexible_strip_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t b = 0; b < W::kBuffers; b++)
        for (uint32_t v = 0; v < W::kVertices; v++)
            for (uint32_t i = 0; i < Vtx::kSize; i += 4)
                f.wr<uint32_t>(vertex(w, b, v) + i,
                               f.rd<uint32_t>(overlay_base() + ((v & 1) == 0 ? D::kEvenVertex : D::kOddVertex) + i));
    const float first = overlay_f32(f, D::kRestFirstEdge), second = overlay_f32(f, D::kRestSecondEdge);
    for (uint32_t k = 0; k < W::kSegments; k++) {
        f.set(w, W::edges[2 * k], first);
        f.set(w, W::edges[2 * k + 1], second);
        f.set(w, W::centre[k], 0.0f);
        f.set(w, W::bump[k], first);
        f.set(w, W::rest[k], 0.0f);
        set_flags(f, w, k, 0);
    }
    f.set(w, W::drawn_buffer, 0u);
    f.set(w, W::written_buffer, 0u);
    f.set(w, W::lead, int16_t{-100});
    f.set(w, W::flags, uint16_t{0});
    f.set(w, W::spacing, overlay_f32(f, D::kInitialSpacing));
}

// flexible_strip_install_contact(strip): its contact routine in its probe
// header.
GAME_FUNC(0x80789580, 0x18, flexible_strip_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<flexible_strip_contact>());
}

// Init: out of play and unseen until slot 0 fades it in. A strip takes the
// first free slot and a variant of that slot's nine; with no slot free, or
// no memory for its work, it does not stay.
GAME_FUNC(0x80789598, 0x224, flexible_strip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t stage = f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot);
    f.wr<int32_t>(overlay_base() + D::kBumpSpacing, stage == 2 || stage == 3 ? D::kNarrowBumps : D::kWideBumps);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.call<flexible_strip_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kFirstVariant});
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<flexible_strip_draw>());
    f.call<flexible_strip_install_contact>(o);
    const uint32_t w = kinds::make_work(f, o, W::kSize);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<flexible_strip_work_set_up>(o);
    if (f.get(o, GameObject::kind_code) == D::kStripKind) {
        f.set(w, W::points, overlay_base() + D::kPoints);
        f.set(w, W::variant_types, overlay_base() + D::kVariantTypes);
        f.set(w, W::variant_ends, overlay_base() + D::kVariantEnds);
        const uint32_t s = shared();
        uint32_t slot = 0;
        while (slot < S::kSlots && f.get(s, S::strips[slot]) != 0) slot++;
        if (slot == S::kSlots) {
            f.call<object_tree_release>(o);
            return;
        }
        f.set(w, W::slot, static_cast<int16_t>(slot));
        f.set(w, W::variant, slot * D::kVariantsPerSlot + U32(f.call<random_next>()) % D::kVariantsPerSlot);
        f.set(w, W::lead, static_cast<int16_t>(slot == 1 ? D::kSecondSlotLead : 0));
        f.set(w, W::lead_bump, int16_t{0});
        f.call<flexible_strip_advance_bumps>(o);
        f.set(s, S::strips[slot], o);
        f.call<flexible_strip_apply_variant>(o);
    }
    set_alpha(f, o, 0);
}

// Init of the companion: shown, still, at rest in its one idle state.
GAME_FUNC(0x807897BC, 0x50, strip_companion_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::init_still_part(f, o, overlay_base() + D::kGraphics, 0);
    f.set(o, GameObject::motion_index, 0);
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.set(o, GameObject::mode, D::kMode);
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, address_of<strip_companion_idle>());
}

// flexible_strip_set_state(strip, mode, sub-state): two table words a mode;
// the speed's sign cleared.
GAME_FUNC(0x8078980C, 0x54, flexible_strip_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::set_paired_table_state(f, overlay_base() + D::kStateTable);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}
