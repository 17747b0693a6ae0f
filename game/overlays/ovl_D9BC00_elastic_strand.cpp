// The elastic strand (kind 0x4561): 31 points hanging from its place that
// swing, stretch and shorten, drawn as a shaded ribbon and pushed aside by
// the player and by a partner in its push mode. The enemy on its free end
// (kind 0x4560) is its child: it reaches for the player by lengthening the
// strand and swinging its end, plays its picture sequences and hurts the
// player it touches; without it the strand goes.
#define GAME_SECTION_ROM 0xD9BC00u
#define GAME_SECTION_RAM 0x806756C0u

#include <algorithm>
#include <cmath>

#include "game/console_args.h"
#include "game/function.h"
#include "game/records/elastic_strand.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/stage.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = ElasticStrandOverlay;
using S = StrandWork;
using E = StrandEndWork;

GAME_OVERLAY_SECTION(ElasticStrandOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

float p_of(const Frame& f, uint32_t w, int32_t i) { return f.get(w, S::p[static_cast<uint32_t>(i)]); }
float v_of(const Frame& f, uint32_t w, int32_t i) { return f.get(w, S::v[static_cast<uint32_t>(i)]); }
void set_p(const Frame& f, uint32_t w, int32_t i, float x) { f.set(w, S::p[static_cast<uint32_t>(i)], x); }
void set_v(const Frame& f, uint32_t w, int32_t i, float x) { f.set(w, S::v[static_cast<uint32_t>(i)], x); }

// Pair i of the lateral (or along) buffer `b`: the address of its first s16.
uint32_t pair(uint32_t w, uint32_t table, int32_t b, int32_t i) {
    return w + table + D::kPointsSize * static_cast<uint32_t>(b) + 4u * static_cast<uint32_t>(i);
}

int16_t trunc16(float x) { return static_cast<int16_t>(console_args::to_s32(x)); }

// The vertex pairs of every point into buffer `b`.
void write_buffers(const Frame& f, uint32_t w, int32_t b) {
    const float e = f.get(w, S::half_width), a = f.get(w, S::segment);
    float y = -f.get(w, S::anchor) * D::kVertexScale;
    for (int32_t i = 0; i < D::kPoints; i++) {
        const float p = p_of(f, w, i);
        f.wr<int16_t>(pair(w, S::kLateral, b, i), trunc16(D::kVertexScale * (p + e)));
        f.wr<int16_t>(pair(w, S::kLateral, b, i) + 2, trunc16(D::kVertexScale * (p - e)));
        f.wr<int16_t>(pair(w, S::kAlong, b, i), trunc16(y));
        f.wr<int16_t>(pair(w, S::kAlong, b, i) + 2, trunc16(y));
        y -= a * D::kVertexScale;
    }
}

// The end enemy's parent strand's work record, 0 without a parent.
uint32_t strand_work_of(const Frame& f, uint32_t o) {
    const uint32_t parent = f.get(o, GameObject::parent);
    return parent != 0 ? work_of(f, parent) : 0;
}

uint16_t timer(const Frame& f, uint32_t o) { return f.get(work_of(f, o), E::timer); }
void set_timer(const Frame& f, uint32_t o, uint16_t t) { f.set(work_of(f, o), E::timer, t); }

void end_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<strand_end_set_mode>(o, uint32_t{D::kMode}, uint32_t{sub}, 0u);
}
void end_state_framed(const Frame& f, uint32_t o, uint8_t sub) {
    end_state(f, o, sub);
    f.call<strand_end_frame_update>(o);
}

// Timer running: one down; run out: `on_out`.
template <class Out>
void count_down(const Frame& f, uint32_t o, Out&& on_out) {
    const uint16_t t = timer(f, o);
    if (t != 0) {
        set_timer(f, o, static_cast<uint16_t>(t - 1));
    } else {
        on_out();
    }
}

// The strand's length target moved by one step toward a bound while the
// timer runs, with its frames; afterwards sub-state 7.
void creep_length(const Frame& f, uint32_t o, bool shorten) {
    const uint32_t sw = strand_work_of(f, o);
    if (sw == 0) {
        f.call<strand_end_hit_check>(o);
        return;
    }
    f.call<strand_end_frame_step>(o);
    const uint16_t t = timer(f, o);
    if (t != 0) {
        set_timer(f, o, static_cast<uint16_t>(t - 1));
        const float target = f.get(sw, S::target_length);
        if (shorten && target > 1.0f) f.set(sw, S::target_length, target - data_f32(f, D::kShorten));
        if (!shorten && target < D::kFullLength) f.set(sw, S::target_length, target + data_f32(f, D::kLengthen));
        f.call<strand_end_frame_step>(o);
    } else {
        set_timer(f, o, 100);
        end_state_framed(f, o, 7);
    }
    f.call<strand_end_hit_check>(o);
}

// The player's horizontal distance from the end enemy, when it has a
// parent strand and there is a player.
bool player_dx(const Frame& f, uint32_t o, float& dx) {
    if (f.get(o, GameObject::parent) == 0) return false;
    const uint32_t p = player(f);
    if (p == 0) return false;
    dx = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    return true;
}

void set_hit(const Frame& f, uint32_t o) {
    const uint32_t w = work_of(f, o);
    f.set(w, E::hit, static_cast<uint16_t>(f.get(w, E::hit) | 1));
}

}  // namespace

// Entry: the strand's set-up for its kind, the end enemy's for any other.
GAME_FUNC(0x806756C0, 0x44, elastic_strand_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    f.ret(kind == D::kStrandKind ? address_of<elastic_strand_init>() : address_of<strand_end_init>());
}

// strand_end_set_motion_value(object, value): facing 1, entry 0, the
// frame sequence from its start.
GAME_FUNC(0x80675704, 0x20, strand_end_set_motion_value) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::motion_index, f.arg_s32(1));
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, 1);
    f.set(w, E::frame_index, uint8_t{0});
    f.set(w, E::frame_ticks, uint8_t{0});
}

// strand_end_clear_pose(object).
GAME_FUNC(0x80675724, 0x14, strand_end_clear_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(w, E::frame_ticks, uint8_t{0});
    f.set(w, E::frame_index, uint8_t{0});
}

// strand_end_sound(object, id): an effect panned at the object.
GAME_FUNC(0x80675738, 0x38, strand_end_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, pan);
}

// elastic_strand_render_state(list holder): untextured, shaded, smooth.
GAME_FUNC(0x80675770, 0xFC, elastic_strand_render_state) {
    Frame f(rdram, ctx);
    game::kinds::put_shaded_strip_state(rdram, f.arg_u32(0));
}

// elastic_strand_ribbon(list holder, strand): the 62 vertices of the shown
// buffers in frame memory and the 30 quads between them; nothing when the
// frame has no room for them.
GAME_FUNC(0x8067586C, 0x2D0, elastic_strand_ribbon) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, o);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    for (uint32_t c = 0; c < 4; c++) {
        const uint8_t byte = f.get(gfx, ObjGfx::prim_colour[c]);
        f.set(data(D::kLeftVertex), Vtx::colour[c], byte);
        f.set(data(D::kRightVertex), Vtx::colour[c], byte);
    }
    const uint32_t vertices = gfx::take_scratch_checked(rdram, 2 * D::kPoints * Vtx::kSize);
    if (vertices == 0) return;
    const int32_t b = f.get(w, S::shown);
    for (int32_t i = 0; i < D::kPoints; i++) {
        for (uint32_t side = 0; side < 2; side++) {
            const uint32_t v = vertices + Vtx::kSize * (2 * static_cast<uint32_t>(i) + side);
            const uint32_t tmpl = data(side == 0 ? D::kLeftVertex : D::kRightVertex);
            for (uint32_t k = 0; k < Vtx::kSize; k += 4) f.wr<uint32_t>(v + k, f.rd<uint32_t>(tmpl + k));
            f.set(v, Vtx::x, f.rd<int16_t>(pair(w, S::kLateral, b, i) + 2 * side));
            f.set(v, Vtx::y, f.rd<int16_t>(pair(w, S::kAlong, b, i) + 2 * side));
        }
    }
    gfx::DisplayList l(rdram, holder);
    for (uint32_t q = 0; q < static_cast<uint32_t>(D::kLast); q++) {
        l.put(0x0400103Fu, vertices + 2 * Vtx::kSize * q);
        l.put(0xBF000000u, 0x00000206u);
        l.put(0xBF000000u, 0x00000604u);
    }
    l.store();
}

// elastic_strand_draw(draw context, strand).
GAME_FUNC(0x80675B3C, 0x60, elastic_strand_draw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<elastic_strand_render_state>(holder);
        f.call<elastic_strand_ribbon>(holder, o);
    });
}

// strand_end_frame_update(object): the picture size of the frame shown.
GAME_FUNC(0x80675B9C, 0x94, strand_end_frame_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t list = kinds::word_for_sub_state(f, data(D::kFrameLists), o);
    if (list == 0) return;
    const uint32_t frame = f.rd<uint8_t>(list + f.get(w, E::frame_index));
    const float scale = data_f32(f, D::kFrameScale);
    f.set(o, GameObject::local_scale[0],
          static_cast<float>(f.rd<int16_t>(data(D::kFrameSizeA) + 2 * frame)) * scale *
              f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::local_scale[1],
          static_cast<float>(f.rd<int16_t>(data(D::kFrameSizeB) + 2 * frame)) * scale *
              f.get(o, GameObject::base_scale[1]));
}

// strand_end_frame_step(object): r2 = 0 the frame holds, 1 the next one, 2
// the list began again; a frame lasts two calls.
GAME_FUNC(0x80675C30, 0xA0, strand_end_frame_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const auto ticks = static_cast<uint8_t>(f.get(w, E::frame_ticks) + 1);
    f.set(w, E::frame_ticks, ticks);
    if (ticks < 2) return f.ret(0);
    f.set(w, E::frame_ticks, uint8_t{0});
    const auto index = static_cast<uint8_t>(f.get(w, E::frame_index) + 1);
    if (index < f.rd<uint8_t>(data(D::kFrameCounts) + f.get(o, GameObject::sub_state))) {
        f.set(w, E::frame_index, index);
        if (index == 1) f.call<strand_end_sound>(o, D::kFrameSound);
        f.call<strand_end_frame_update>(o);
        return f.ret(1);
    }
    f.set(w, E::frame_index, uint8_t{0});
    f.call<strand_end_frame_update>(o);
    f.ret(2);
}

// strand_end_hit_check(object): a hit sends it into sub-state 1 for 100
// frames, stopped; r2 = 1 then.
GAME_FUNC(0x80675CD0, 0x78, strand_end_hit_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if ((f.get(w, E::hit) & 1) == 0) return f.ret(0);
    end_state(f, o, 1);
    f.set(w, E::hit, static_cast<uint16_t>(f.get(w, E::hit) & ~1u));
    f.set(o, GameObject::velocity[0], 0.0f);
    set_timer(f, o, 100);
    f.ret(1);
}

// strand_end_probe_check(object): probe 0 meeting a floor sends it into
// sub-state 3 for 100 frames.
GAME_FUNC(0x80675D48, 0x90, strand_end_probe_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    f.call<probe_solid_callback>(o, 0u, address_of<probe_entry_push_layered_biased>(), 0u);
    const uint32_t entry = f.get(f.get(set, ObjProbeSet::header), ProbeHeader::entries);
    if (f.get(entry, ProbeEntry::valid) == 0) return;
    end_state_framed(f, o, 3);
    set_timer(f, o, 100);
}

// strand_end_wide_check(object): a player within 240 across: the strand
// reaches full length and its end is pushed toward the player for as many
// frames as it lacks; r2 = 1 then.
GAME_FUNC(0x80675DD8, 0x118, strand_end_wide_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float dx = 0.0f;
    if (!player_dx(f, o, dx) || std::fabs(dx) >= D::kWideReach) return f.ret(0);
    const uint32_t sw = strand_work_of(f, o);
    const int32_t n = std::max(console_args::to_s32(6.0f * (D::kFullLength - f.get(sw, S::segment))), 0);
    f.set(sw, S::target_length, D::kFullLength);
    end_state(f, o, 2);
    set_timer(f, o, static_cast<uint16_t>(n));
    f.set(o, GameObject::velocity[0], dx > 0.0f ? 4.0f : -4.0f);
    f.ret(1);
}

// strand_end_near_check(object): a player within 50 across: full length,
// sub-state 2; r2 = 1 then.
GAME_FUNC(0x80675EF0, 0x94, strand_end_near_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float dx = 0.0f;
    if (!player_dx(f, o, dx) || !(std::fabs(dx) < D::kNearReach)) return f.ret(0);
    f.set(strand_work_of(f, o), S::target_length, D::kFullLength);
    end_state(f, o, 2);
    f.ret(1);
}

// The eight per-frame routines of the end enemy's states.
GAME_FUNC(0x80675F84, 0x68, strand_end_state_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<strand_end_frame_step>(o) == 2) {
        end_state_framed(f, o, 3);
        set_timer(f, o, 300);
    }
    f.call<strand_end_hit_check>(o);
}

GAME_FUNC(0x80675FEC, 0x7C, strand_end_state_swing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::velocity[0]) == 0.0f) {
        end_state_framed(f, o, 4);
        set_timer(f, o, 0);
    }
    if (f.call<strand_end_hit_check>(o) == 0) f.call<strand_end_probe_check>(o);
}

GAME_FUNC(0x80676068, 0xC4, strand_end_state_shorten) {
    Frame f(rdram, ctx);
    creep_length(f, f.arg_u32(0), true);
}

GAME_FUNC(0x8067612C, 0xC4, strand_end_state_lengthen) {
    Frame f(rdram, ctx);
    creep_length(f, f.arg_u32(0), false);
}

GAME_FUNC(0x806761F0, 0x60, strand_end_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    count_down(f, o, [&] {
        set_timer(f, o, 100);
        end_state_framed(f, o, 3);
    });
    f.call<strand_end_hit_check>(o);
}

GAME_FUNC(0x80676250, 0xC0, strand_end_state_watch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t t = timer(f, o);
    if (t != 0) {
        set_timer(f, o, static_cast<uint16_t>(t - 1));
        if (f.call<strand_end_near_check>(o) != 0) end_state_framed(f, o, 2);
    } else {
        set_timer(f, o, 100);
        end_state(f, o, (f.call<random_next>() & 1) != 0 ? 3 : 5);
    }
    if (f.call<strand_end_hit_check>(o) == 0) f.call<strand_end_probe_check>(o);
}

GAME_FUNC(0x80676310, 0x58, strand_end_state_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    count_down(f, o, [&] {
        set_timer(f, o, 100);
        end_state(f, o, 6);
    });
    f.call<strand_end_hit_check>(o);
}

GAME_FUNC(0x80676368, 0x8C, strand_end_state_lurk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t sw = strand_work_of(f, o);
    if (sw == 0) return;
    f.call<strand_end_wide_check>(o);
    if ((f.get(work_of(f, o), E::hit) & 1) == 0) return;
    f.set(sw, S::target_length, D::kFullLength);
    end_state(f, o, 7);
    set_timer(f, o, 100);
    f.set(o, GameObject::velocity[0], 0.0f);
}

// elastic_strand_rotate_buffers(strand): last frame's buffers are shown,
// the next ones written.
GAME_FUNC(0x806763F4, 0x28, elastic_strand_rotate_buffers) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t n = f.get(w, S::next);
    f.set(w, S::shown, n);
    f.set(w, S::next, n + 1 > 2 ? 0 : n + 1);
}

// elastic_strand_write_vertices(strand).
GAME_FUNC(0x8067641C, 0x224, elastic_strand_write_vertices) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    write_buffers(f, w, f.get(w, S::next));
}

// elastic_strand_step(strand): the swing of the points, the end enemy's
// push, the integration and the slant of the whole.
GAME_FUNC(0x80676640, 0x3C8, elastic_strand_step) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float k1 = data_f32(f, D::kCoupling), k2 = data_f32(f, D::kRestPull);
    for (int32_t i = 1; i <= D::kLast; i++) {
        set_v(f, w, i, v_of(f, w, i) + -k2 * p_of(f, w, i));
        set_v(f, w, i, v_of(f, w, i) + k1 * (p_of(f, w, i - 1) - p_of(f, w, i)));
    }
    for (int32_t i = 1; i < D::kLast; i++) set_v(f, w, i, v_of(f, w, i) + k1 * (p_of(f, w, i + 1) - p_of(f, w, i)));
    float curve[D::kPoints] = {};
    for (int32_t i = 1; i < D::kLast; i++)
        curve[i] = 0.5f * p_of(f, w, i - 1) + 0.5f * p_of(f, w, i + 1) - p_of(f, w, i);
    curve[D::kLast] = p_of(f, w, D::kLast - 1) - p_of(f, w, D::kLast);
    const float a = f.get(w, S::segment);
    const uint32_t child = f.get(w, S::child);
    if (child != 0 && f.get(child, GameObject::velocity[0]) != 0.0f) {
        const float s = f.get(child, GameObject::velocity[0]);
        for (int32_t k = 0; k <= 8; k++) {
            const int32_t j = D::kLast - k;
            const float push = f.call_f<angle_cosine>(10.0f * static_cast<float>(k)) * s * a;
            const float v = v_of(f, w, j) + push;
            set_v(f, w, j, push < 0.0f ? std::max(v, push) : std::min(v, push));
        }
        const uint32_t cw = work_of(f, child);
        const uint16_t t = f.get(cw, E::timer);
        if ((f.get(cw, E::hit) & 1) != 0 || t == 0) {
            f.set(child, GameObject::velocity[0], 0.0f);
        } else {
            f.set(cw, E::timer, static_cast<uint16_t>(t - 1));
        }
    }
    const float d0 = data_f32(f, D::kDamping), dd = data_f32(f, D::kDampingStep);
    const float cs = data_f32(f, D::kCurvatureShare);
    float d = d0, sum = 0.0f;
    for (int32_t i = 1; i <= D::kLast; i++, d += dd) {
        const float m = static_cast<float>(i) * k1 * a;
        float v = v_of(f, w, i) * d;
        const float p = p_of(f, w, i);
        if (v >= 0.0f && p > 0.0f && v > m) v = m;
        if (v < 0.0f && p < 0.0f && v < -m) v = -m;
        set_v(f, w, i, v);
        set_p(f, w, i, p + v + curve[i] * cs);
        sum += f.call_f<float_absolute>(p_of(f, w, i - 1) - p_of(f, w, i));
    }
    f.set(w, S::slant, f.call_f<angle_cosine>(f.call_f<vector_angle_degrees>(a * 30.0f, sum)));
}

// elastic_strand_place_end(strand): the end enemy turned along the last
// five points and placed at the free end, its distance from it along the
// turn.
GAME_FUNC(0x80676A08, 0x110, elastic_strand_place_end) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0)), child = f.get(w, S::child);
    if (child == 0) return;
    const int32_t b = f.get(w, S::shown);
    const auto second = [&](uint32_t table, int32_t i) { return f.rd<int16_t>(pair(w, table, b, i) + 2); };
    const float angle =
        f.call_f<vector_angle_degrees>(static_cast<float>(second(S::kAlong, 25) - second(S::kAlong, 30)),
                                       static_cast<float>(second(S::kLateral, 30) - second(S::kLateral, 25)));
    f.set(child, GameObject::local_rot[2], angle);
    const float reach = f.get(child, GameObject::base_scale[1]) * 8.0f;
    const int32_t across = f.rd<int16_t>(pair(w, S::kLateral, b, 30)) + second(S::kLateral, 30);
    f.set(child, GameObject::local_pos[0],
          reach * f.call_f<angle_sine>(angle) + static_cast<float>(across) * data_f32(f, D::kEndScaleX));
    f.set(child, GameObject::local_pos[1],
          reach * f.call_f<angle_cosine>(angle) +
              static_cast<float>(-second(S::kAlong, 30)) * data_f32(f, D::kEndScaleY));
}

// elastic_strand_length_spring(strand).
GAME_FUNC(0x80676B18, 0x5C, elastic_strand_length_spring) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float length = f.get(w, S::length) + f.get(w, S::length_speed);
    f.set(w, S::length, length);
    f.set(w, S::length_speed,
          (f.get(w, S::length_speed) + (f.get(w, S::target_length) - length) * data_f32(f, D::kSpringStiffness)) *
              data_f32(f, D::kSpringDamping));
    f.set(w, S::segment, length * f.get(w, S::slant));
}

// elastic_strand_child_missing(strand): r2 = 1 when its end enemy is in
// none of its child slots.
GAME_FUNC(0x80676B74, 0x8C, elastic_strand_child_missing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), child = f.get(work_of(f, o), S::child);
    if (child == 0) return f.ret(1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren); i++)
        if (f.get(o, GameObject::children[i]) == child) return f.ret(0);
    f.ret(1);
}

// elastic_strand_state_hang(strand): without its end enemy it goes.
GAME_FUNC(0x80676C00, 0x68, elastic_strand_state_hang) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<elastic_strand_child_missing>(o) != 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.call<elastic_strand_length_spring>(o);
    f.call<elastic_strand_rotate_buffers>(o);
    f.call<elastic_strand_step>(o);
    f.call<elastic_strand_place_end>(o);
    f.call<elastic_strand_write_vertices>(o);
}

// elastic_strand_push_player(player, push): at most 4 a frame, half of it
// also as the frame's extra displacement.
GAME_FUNC(0x80676C68, 0x64, elastic_strand_push_player) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const float push = std::clamp(f.arg_word_f(1), -D::kMaxPlayerPush, D::kMaxPlayerPush);
    f.set(p, GameObject::local_pos[0], f.get(p, GameObject::local_pos[0]) + push);
    f.set(p, GameObject::displacement[0], f.get(p, GameObject::displacement[0]) + push * 0.5f);
}

// elastic_strand_push_partner(object, push): slowed; nearly stopped, it is
// told it was let go.
GAME_FUNC(0x80676CCC, 0xC0, elastic_strand_push_partner) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float push = f.arg_word_f(1);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + push);
    if (push == 0.0f) return;
    const float vx = f.get(o, GameObject::velocity[0]) * data_f32(f, D::kPartnerSlowdown);
    const float vy = f.get(o, GameObject::velocity[1]) * 0.5f;
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[1], vy);
    if (vx * vx + vy * vy < 2.0f) {
        f.set(o, GameObject::sub_state, uint8_t{1});
        f.call_addr(f.get(o, GameObject::message_routine), o, 1u);
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
    }
}

// elastic_strand_split(amount, out, ratio): amount * ratio and the rest.
GAME_FUNC(0x80676D8C, 0x24, elastic_strand_split) {
    Frame f(rdram, ctx);
    const float amount = f.arg_f(0), ratio = f.arg_word_f(2);
    const uint32_t out = f.arg_u32(1);
    f.wr<float>(out, amount * ratio);
    f.wr<float>(out + 4, amount * (1.0f - ratio));
}

// elastic_strand_bend_ratio(j, P[j]): how much of a push the point passes
// back, the more the further it is bent.
GAME_FUNC(0x80676DB0, 0x70, elastic_strand_bend_ratio) {
    Frame f(rdram, ctx);
    const int32_t j = f.arg_s32(0);
    if (j == 0) return f.ret_f(1.0f);
    f.ret_f(std::min(1.0f, std::fabs(f.arg_word_f(1) / (static_cast<float>(j) * 4.0f))));
}

// elastic_strand_push_at(strand, other, along, lateral, callback, reach):
// the points about the touched column bent away from the toucher, and the
// most they push back handed to the callback.
GAME_FUNC(0x80676E20, 0x424, elastic_strand_push_at) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), w = work_of(f, o);
    const float along = f.arg_word_f(2), lateral = f.arg_word_f(3);
    const uint32_t callback = f.arg_u32(4);
    const float reach = f.arg_word_f(5);
    const float a = f.get(w, S::segment), e = f.get(w, S::half_width);
    const int32_t c = console_args::to_s32(-(f.get(w, S::anchor) + along) * (1.0f / a));
    if (c < 0 || c > D::kLast) return;
    const bool left = lateral <= p_of(f, w, c);
    const bool is_player = f.get(other, GameObject::kind_code) == ObjId::kPlayerKind;
    if (is_player) {
        const uint16_t side = f.get(w, S::contact_side);
        f.set(w, S::contact_side, static_cast<uint16_t>(left ? side & ~1u : side | 1u));
    }
    ZadoveStackFrame locals(ctx, 8);
    const uint32_t parts = locals.addr(0);
    float most = 0.0f;
    for (int32_t j = c - 4; j <= c + 5; j++) {
        if (j < 0 || j > D::kLast) continue;
        const uint32_t dclass = static_cast<uint32_t>(j > c ? j - c - 1 : c - j);
        const float weight = data_f32(f, D::kPushWeights + 4 * dclass);
        const float p = p_of(f, w, j);
        const float amount =
            left ? ((reach - 160.0f) - (p - e) + lateral) * weight : ((reach - 160.0f) + (p + e) - lateral) * weight;
        if (!(amount > 0.0f)) continue;
        const float ratio = f.call_f<elastic_strand_bend_ratio>(static_cast<uint32_t>(j), zadove_float_to_bits(p));
        f.call<elastic_strand_split>(amount, parts, zadove_float_to_bits(ratio));
        const float back = f.rd<float>(parts), bend = f.rd<float>(parts + 4);
        if (bend > 0.0f) {
            set_p(f, w, j, p_of(f, w, j) + (left ? bend : -bend));
            if (!is_player) {
                set_v(f, w, j,
                      v_of(f, w, j) + (left ? bend * data_f32(f, D::kLeftShare) : -bend * data_f32(f, D::kRightShare)));
            }
        }
        const float bound = static_cast<float>(j) * a * 0.5f;
        set_p(f, w, j, left ? std::min(p_of(f, w, j), bound) : std::max(p_of(f, w, j), -bound));
        most = std::max(most, back);
    }
    f.call_addr(callback, other, zadove_float_to_bits(left ? -most : most));
}

// elastic_strand_contact(strand, other, contact, reach): the player and a
// partner in its push mode bend it; others pass.
GAME_FUNC(0x80677244, 0xB4, elastic_strand_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), at = f.arg_u32(2), reach = f.arg_u32(3);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    uint32_t callback = 0;
    if (kind == ObjId::kPlayerKind) {
        callback = address_of<elastic_strand_push_player>();
    } else if (kind == ObjId::kPartnerKind && f.get(other, GameObject::mode) == D::kPartnerMode) {
        callback = address_of<elastic_strand_push_partner>();
    } else {
        return;
    }
    f.call<elastic_strand_push_at>(o, other, f.rd<uint32_t>(at + 4), zadove_float_to_bits(-f.rd<float>(at)), callback,
                                   f.rd<uint32_t>(reach));
}

// strand_end_contact(object, other, lateral, second): the player is hurt
// and knocks it aside; a partner in its push mode strikes it.
GAME_FUNC(0x806772F8, 0x29C, strand_end_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), at = f.arg_u32(2), second_at = f.arg_u32(3);
    const float lateral = f.rd<float>(at), second = f.rd<float>(second_at);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    const uint32_t parent = f.get(o, GameObject::parent);
    if (kind == ObjId::kPlayerKind) {
        if (f.get(work_of(f, other), ObjWork::block_timer) != 0) return;
        float direction = lateral <= 0.0f ? 4.0f : -4.0f;
        if (parent != 0 && second * data_f32(f, D::kEndContactFactor) > std::fabs(lateral))
            direction = (f.get(work_of(f, parent), S::contact_side) & 1) == 0 ? -4.0f : 4.0f;
        set_hit(f, o);
        f.call<strand_end_sound>(o, D::kHitSound);
        f.set(o, GameObject::velocity[0], -direction * 0.25f);
        f.call<shared_state_request_contact>(other, o, at, 0u);
        return;
    }
    if (kind != ObjId::kPartnerKind || f.get(other, GameObject::mode) != D::kPartnerMode) return;
    f.set(Rumble::strength[0], uint8_t{50});
    f.set(Rumble::hold[0], uint8_t{10});
    f.set(Rumble::decay[0], uint8_t{9});
    if (f.get(other, GameObject::velocity[0]) < 0.0f) {
        if (!(lateral <= second * 0.5f)) return;
        f.set(o, GameObject::velocity[0], -8.0f);
    } else {
        if (!(-second * 0.5f <= lateral)) return;
        f.set(o, GameObject::velocity[0], 8.0f);
    }
    set_hit(f, o);
    f.call<strand_end_sound>(o, D::kHitSound);
    const int32_t play = f.get(GameGlobals::kAddress, GameGlobals::play_index);
    const uint32_t descs = GameGlobals::stage_descs.at(GameGlobals::kAddress);
    if (f.get(descs, StageDescSet::codes[static_cast<uint32_t>(play)]) == D::kStageWithMusic) {
        // The music follows the strand it hangs from; one standing alone
        // counts as instance 0.
        const uint32_t instance = parent != 0 ? f.get(parent, GameObject::id_low) & ObjId::kInstanceMask : 0;
        f.call<music_choose_variant>(instance % 6 + 1);
    }
    f.set(other, GameObject::sub_state, uint8_t{1});
    f.call_addr(f.get(other, GameObject::message_routine), other, 1u);
    f.set(other, GameObject::velocity[0], 0.0f);
    f.set(other, GameObject::velocity[1], 0.0f);
}

// elastic_strand_install_contact(strand).
GAME_FUNC(0x80677594, 0x18, elastic_strand_install_contact) {
    Frame f(rdram, ctx);
    f.set(f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<elastic_strand_contact>());
}

// strand_end_install_contact(object).
GAME_FUNC(0x806775AC, 0x18, strand_end_install_contact) {
    Frame f(rdram, ctx);
    f.set(f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<strand_end_contact>());
}

// strand_end_set_up(object): full, shown, unmoved, its work record and
// touch handling. Without work memory it is destroyed.
GAME_FUNC(0x806775C4, 0x7C, strand_end_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = U32(f.call<object_work_alloc>(o, E::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, E::hit, uint16_t{0});
    f.set(w, E::timer, uint16_t{0});
    f.call<strand_end_install_contact>(o);
}

// strand_end_init(object).
GAME_FUNC(0x80677640, 0x34, strand_end_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<strand_end_set_up>(o);
    if (work_of(f, o) == 0) return;
    end_state(f, o, 0);
}

// elastic_strand_work_init(strand): hanging straight at full width and
// unit length, all three buffers written.
GAME_FUNC(0x80677674, 0x2E4, elastic_strand_work_init) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (int32_t i = 0; i < D::kPoints; i++) {
        set_p(f, w, i, 0.0f);
        set_v(f, w, i, 0.0f);
    }
    f.set(w, S::shown, 0);
    f.set(w, S::next, 0);
    f.set(w, S::length_speed, 0.0f);
    f.set(w, S::contact_side, uint16_t{0});
    f.set(w, S::half_width, 1.0f);
    f.set(w, S::segment, 1.0f);
    f.set(w, S::target_length, 1.0f);
    f.set(w, S::length, 1.0f);
    f.set(w, S::slant, 1.0f);
    f.set(w, S::anchor, -D::kRaise);
    for (int32_t b = 0; b < 3; b++) write_buffers(f, w, b);
}

// elastic_strand_init(strand): its work record, raised to hang from its
// place, and its end enemy as an attached child; without either it is
// destroyed.
GAME_FUNC(0x80677958, 0x130, elastic_strand_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDisplay));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
    f.call<elastic_strand_set_mode>(o, uint32_t{D::kMode}, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    const uint32_t w = U32(f.call<object_work_alloc>(o, S::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + D::kRaise);
    f.call<elastic_strand_work_init>(o);
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<elastic_strand_draw>());
    f.call<elastic_strand_install_contact>(o);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kEndKind}));
    // An instance number of 1023 (none free) would make a child that
    // collides with the last one's: no child, no strand.
    const uint32_t child = instance == ObjId::kNoInstance
                               ? 0
                               : U32(f.call<object_create>(uint32_t{D::kEndKind} << 16, zadove_float_to_bits(0.0f),
                                                           zadove_float_to_bits(0.0f), D::kChildZ));
    if (child == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(child, GameObject::id_low,
          static_cast<uint16_t>((f.get(child, GameObject::id_low) & ObjId::kClassMask) |
                                (instance & ObjId::kInstanceMask)));
    f.call<object_child_attach>(o, child);
    f.set(child, GameObject::attach_mode, GameObject::kAttachOffset);
    f.set(w, S::child, child);
    f.call<object_category_lists_register>(o);
}

// strand_end_set_mode(object, mode, sub-state, value).
GAME_FUNC(0x80677A88, 0x64, strand_end_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::set_table_mode(f, data(D::kEndStates), D::kEndStateRow);
    f.call<strand_end_set_motion_value>(o, f.arg_u32(3));
    f.call<strand_end_clear_pose>(o);
}

// elastic_strand_set_mode(strand, mode, sub-state).
GAME_FUNC(0x80677AEC, 0x44, elastic_strand_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, data(D::kStrandStates));
}
