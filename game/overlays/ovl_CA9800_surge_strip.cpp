// The surge strip: a translucent band of 31 nodes between two of six anchor
// points. It lies idle a while, then with a sound grows along its length,
// holds, and shrinks away from its start; the next cycle takes a new pair of
// anchors. Its nodes wobble about a wave-shaped base line, and what touches
// it bends its edges and is pushed out.
#define GAME_SECTION_ROM 0xCA9800u
#define GAME_SECTION_RAM 0x80563860u
#include <algorithm>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/surge_strip.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"

using namespace game;
using Data = SurgeStripOverlay;
using Work = SurgeStripWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint32_t kLast = Data::kNodes - 1;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset, uint32_t i = 0) { return f.rd<float>(data(offset) + 4 * i); }
float e1(const Frame& f, uint32_t w, uint32_t n) { return f.rd<float>(Work::edge(w, n, 0)); }
float e2(const Frame& f, uint32_t w, uint32_t n) { return f.rd<float>(Work::edge(w, n, 1)); }
void set_e1(const Frame& f, uint32_t w, uint32_t n, float v) { f.wr<float>(Work::edge(w, n, 0), v); }
void set_e2(const Frame& f, uint32_t w, uint32_t n, float v) { f.wr<float>(Work::edge(w, n, 1), v); }
float centre(const Frame& f, uint32_t w, uint32_t n) { return f.get(w, Work::centres[n]); }
uint8_t flags(const Frame& f, uint32_t w, uint32_t n) { return f.get(w, Work::flags[n]); }
uint32_t row(const Frame& f, uint32_t w) { return static_cast<uint32_t>(f.get(w, Work::written_row)); }
uint8_t collapsed_bit(uint32_t r) { return static_cast<uint8_t>(0x10u << r); }
int16_t trunc16(float v) { return static_cast<int16_t>(gfx::trunc_s32(v)); }

void put_entry(const Frame& f, uint32_t at, int16_t a, int16_t b) {
    f.wr<int16_t>(at, a);
    f.wr<int16_t>(at + 2, b);
}

// (direction d, start s): every row's along-strip coordinates in
// `along_column`, the other column 0, the centres on the base line, the
// edges closed; the start kept signed by `start_sign`.
void lay_out(const Frame& f, uint32_t along_column, uint32_t across_column, float start_sign) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    const float d = f.arg_word_f(1), s = f.arg_word_f(2);
    const float step = f.get(w, Work::step);
    for (uint32_t r = 0; r < Data::kRows; r++) {
        for (uint32_t n = 0; n < Data::kNodes; n++) {
            const int16_t v = trunc16(50.0f * s + static_cast<float>(n) * 50.0f * step * d);
            put_entry(f, Work::entry(w, across_column, r, n), 0, 0);
            put_entry(f, Work::entry(w, along_column, r, n), v, v);
            f.set(w, Work::centres[n], f.call_f<surge_strip_base_line>(w, n));
            set_e1(f, w, n, 0.0f);
            set_e2(f, w, n, 0.0f);
        }
    }
    f.set(w, Work::start, start_sign * s);
}

// The edges and centres of the written row into `column`: a node is drawn
// unless it and both neighbours are collapsed onto the same coordinates.
void convert_vertices(const Frame& f, uint32_t column) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    const uint32_t r = row(f, w);
    for (uint32_t n = 0; n < Data::kNodes; n++) {
        const float c = centre(f, w, n);
        put_entry(f, Work::entry(w, column, r, n), trunc16(50.0f * (c + e1(f, w, n))),
                  trunc16(50.0f * (c + e2(f, w, n))));
    }
    const auto drawn = static_cast<uint8_t>(1u << r);
    for (uint32_t n = 0; n < Data::kNodes; n++) f.set(w, Work::flags[n], static_cast<uint8_t>(flags(f, w, n) | drawn));
    const auto same = [&](uint32_t a, uint32_t b, uint32_t half) {
        return f.rd<int16_t>(Work::entry(w, column, r, a) + half) == f.rd<int16_t>(Work::entry(w, column, r, b) + half);
    };
    for (uint32_t n = 1; n < kLast; n++) {
        const uint8_t bit = collapsed_bit(r);
        if ((flags(f, w, n - 1) & flags(f, w, n) & flags(f, w, n + 1) & bit) == 0) continue;
        if (!same(n - 1, n, 0) || !same(n, n + 1, 0) || !same(n - 1, n, 2) || !same(n, n + 1, 2)) continue;
        f.set(w, Work::flags[n], static_cast<uint8_t>(flags(f, w, n) & ~drawn));
    }
}

void convert_for_orientation(const Frame& f, uint32_t o) {
    if ((f.get(work_of(f, o), Work::orientation) & Work::kAlongX) != 0)
        f.call<surge_strip_vertices_b>(o);
    else
        f.call<surge_strip_vertices_a>(o);
}

// A relaxing edge value: pulled in by its factor (the lip's outward halves
// by a half), and 0 inside the dead band.
float relax(float x, bool lip_outward, float factor, float limit) {
    x = lip_outward ? x - 0.5f * x : x - factor * x;
    if (limit < x && x < factor) x = 0.0f;
    return x;
}

// (object, push): the push moving the object along `Axis` (0: x added, 1: y
// taken), damped by the factor at `damping`; a slow object is stopped and
// told so.
template <uint32_t Axis>
void push_attacker(const Frame& f, uint32_t damping) {
    const uint32_t o = f.arg_u32(0);
    const float p = f.arg_word_f(1);
    const float at = f.get(o, GameObject::local_pos[Axis]);
    f.set(o, GameObject::local_pos[Axis], Axis == 0 ? at + p : at - p);
    if (p == 0.0f) return;
    const float k = data_f32(f, damping);
    const float vx = f.get(o, GameObject::velocity[0]) * k, vy = f.get(o, GameObject::velocity[1]) * k;
    f.set(o, GameObject::velocity[0], vx);
    f.set(o, GameObject::velocity[1], vy);
    if (vx * vx + vy * vy >= 2.0f) return;
    f.set(o, GameObject::sub_state, uint8_t{1});
    // An object without a message routine has nobody to tell.
    const uint32_t told = f.get(o, GameObject::message_routine);
    if (told != 0) f.call_addr(told, o, 1u);
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], 0.0f);
}

}  // namespace

// surge_strip_entry: the one init, whatever the kind.
GAME_FUNC(0x80563860, 0x30, surge_strip_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<surge_strip_init>());
}

// surge_strip_draw_render_state: (list holder): textured and translucent, no
// depth, shaded.
GAME_FUNC(0x80563890, 0x100, surge_strip_draw_render_state) {
    Frame f(rdram, ctx);
    game::kinds::put_shaded_strip_state(rdram, f.arg_u32(0), {.combine_low = 0xFFFE7339u, .texture_on = 1});
}

// surge_strip_draw_band: (list holder, object): the drawn row's nodes as
// vertex pairs in the frame's vertex area, the texture, and a quad from each
// drawn node to the next. Without room for the vertices nothing is drawn.
GAME_FUNC(0x80563990, 0x374, surge_strip_draw_band) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = work_of(f, o), g = f.get(o, GameObject::gfx);
    for (uint32_t t = 0; t < 2; t++)
        for (uint32_t i = 0; i < 4; i++)
            f.set(data(Data::kVertexTemplates[t]), Vtx::colour[i], f.get(g, ObjGfx::prim_colour[i]));
    const uint32_t v = gfx::take_scratch_checked(rdram, Data::kVertexArea);
    if (v == 0) return;
    const auto r = static_cast<uint32_t>(f.get(w, Work::drawn_row));
    for (uint32_t n = 0; n < Data::kNodes; n++) {
        for (uint32_t k = 0; k < 2; k++) {
            const uint32_t vertex = v + Data::kVertexBytes * (2 * n + k);
            for (uint32_t i = 0; i < Data::kVertexBytes; i += 4)
                f.wr<uint32_t>(vertex + i, f.rd<uint32_t>(data(Data::kVertexTemplates[k]) + i));
            f.wr<int16_t>(vertex, f.rd<int16_t>(Work::entry(w, Work::kColumnA, r, n) + 2 * k));
            f.wr<int16_t>(vertex + 2, f.rd<int16_t>(Work::entry(w, Work::kColumnB, r, n) + 2 * k));
        }
    }
    gfx::DisplayList l(rdram, holder);
    l.load_sync();
    l.put(0xFD900000u, data(Data::kTexture));
    l.put(0xF5900000u, 0x07000150u);
    l.load_sync();
    l.put(0xF3000000u, 0x0700F200u);
    l.pipe_sync();
    l.put(0xF5880800u, 0x00000150u);
    l.put(0xF2000000u, 0x0007C000u);
    // A quad joins each drawn node to the next drawn one; one whose two ends
    // are both collapsed has no width to show.
    const auto drawn = static_cast<uint8_t>(1u << r), collapsed = collapsed_bit(r);
    int32_t from = -1;
    for (uint32_t n = 0; n < Data::kNodes; n++) {
        const uint8_t fl = flags(f, w, n);
        if ((fl & drawn) == 0) continue;
        if (from >= 0) {
            const auto i = static_cast<uint32_t>(from);
            if ((flags(f, w, i) & fl & collapsed) == 0) {
                l.put(0x0400081Fu, v + 2 * Data::kVertexBytes * i);
                l.put(0x0404081Fu, v + 2 * Data::kVertexBytes * n);
                l.put(0xBF000000u, 0x00000206u);
                l.put(0xBF000000u, 0x00000604u);
            }
        }
        from = static_cast<int32_t>(n);
    }
    l.store();
}

// surge_strip_draw: the render state and the band, then a pipe sync.
GAME_FUNC(0x80563D04, 0x60, surge_strip_draw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<surge_strip_draw_render_state>(holder);
        f.call<surge_strip_draw_band>(holder, o);
    });
}

// surge_strip_lay_out_pattern: the current pattern's anchors, orientation,
// wave and step, and the strip laid out along it.
GAME_FUNC(0x80563D64, 0x354, surge_strip_lay_out_pattern) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const auto p = static_cast<uint32_t>(f.get(w, Work::pattern));
    const uint8_t type = f.rd<uint8_t>(f.get(w, Work::types) + p);
    if (type >= Data::kPatternTypes) return;
    const uint32_t anchors = f.get(w, Work::anchors), pairs = f.get(w, Work::pairs);
    const uint32_t s = anchors + 4u * f.rd<uint8_t>(pairs + 2 * p), e = anchors + 4u * f.rd<uint8_t>(pairs + 2 * p + 1);
    const auto sx = static_cast<float>(f.rd<int16_t>(s)), sy = static_cast<float>(f.rd<int16_t>(s + 2));
    const auto ex = static_cast<float>(f.rd<int16_t>(e)), ey = static_cast<float>(f.rd<int16_t>(e + 2));
    const float k = data_f32(f, Data::kTypeScales, type);
    const bool along_x = type >= 2, reversed = type == 1 || type == 3;
    f.set(w, Work::orientation,
          static_cast<uint16_t>((along_x ? Work::kAlongX : 0) | (reversed ? Work::kReversed : 0)));
    f.set(w, Work::amplitude, along_x ? 24.0f : 16.0f);
    f.set(w, Work::phase_step, -12);
    const float d = reversed ? -1.0f : 1.0f;
    if (!along_x) {
        f.set(w, Work::step, (reversed ? ey - sy : sy - ey) * k);
        f.set(w, Work::offset, -sx);
        f.set(w, Work::slope, (ex - sx) * k);
        f.call<surge_strip_lay_out_along_y>(o, d, -sy);
    } else {
        f.set(w, Work::step, (reversed ? sx - ex : ex - sx) * k);
        f.set(w, Work::offset, sy);
        f.set(w, Work::slope, (sy - ey) * k);
        f.call<surge_strip_lay_out_along_x>(o, d, sx);
    }
}

// surge_strip_next_row: the row written last becomes the one drawn; the next
// of the three is written.
GAME_FUNC(0x805640B8, 0x28, surge_strip_next_row) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t r = f.get(w, Work::written_row);
    f.set(w, Work::drawn_row, r);
    f.set(w, Work::written_row, r + 1 > 2 ? 0 : r + 1);
}

// surge_strip_base_line: (work, node): f0 = the wave-shaped line the centres
// are drawn to.
GAME_FUNC(0x805640E0, 0x60, surge_strip_base_line) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const int32_t n = f.arg_s32(1);
    const float wave = f.call_f<angle_sine>(static_cast<float>(n * f.get(w, Work::phase_step)));
    f.ret_f(static_cast<float>(n) * f.get(w, Work::slope) + f.get(w, Work::amplitude) * wave - f.get(w, Work::offset));
}

// surge_strip_advance: the front runs on to its end, then the rear follows.
GAME_FUNC(0x80564140, 0x3C, surge_strip_advance) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int16_t front = f.get(w, Work::front);
    if (front < Data::kFrontEnd) {
        f.set(w, Work::front, static_cast<int16_t>(front + 1));
        if (front + 1 < Data::kFrontEnd) return;
    }
    f.set(w, Work::rear, static_cast<int16_t>(f.get(w, Work::rear) + 1));
}

// surge_strip_node_step: the cycle's end once the rear is past the last
// node; the half-widths from front and rear, widened on slopes and tapered
// at the ends; the edges relaxed toward them and the centres toward the
// base line.
GAME_FUNC(0x8056417C, 0x5C8, surge_strip_node_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t r = row(f, w);
    if (f.get(w, Work::rear) > static_cast<int16_t>(Data::kNodes)) {
        f.set(o, GameObject::kind_word, static_cast<int32_t>(U32(f.call<random_next>()) % 60 + 30));
        f.call<surge_strip_set_state>(o, static_cast<uint32_t>(Data::kMode), static_cast<uint32_t>(Data::kWaiting));
        f.set(w, Work::rear, Data::kIdle);
        f.set(w, Work::front, Data::kIdle);
    }
    const int32_t front = f.get(w, Work::front), rear = f.get(w, Work::rear);
    for (uint32_t n = 0; n < Data::kNodes; n++) {
        const auto i = static_cast<int32_t>(n);
        float half = 0.0f;
        bool lip = false;
        if (i < rear) {
        } else if (i <= rear + 7) {
            half = static_cast<float>(i - rear + 1) * 0.125f * 8.0f;
        } else if (i < front - 6) {
            half = 8.0f;
        } else if (i < front) {
            half = data_f32(f, Data::kLipFactors, static_cast<uint32_t>(i - front + 6)) * 8.0f;
            lip = true;
        }
        f.set(w, Work::half_widths[n], half);
        const uint8_t fl = flags(f, w, n);
        f.set(w, Work::flags[n], static_cast<uint8_t>(lip ? fl | Work::kLip : fl & ~Work::kLip));
    }
    const float step = f.get(w, Work::step);
    float slopes[Data::kNodes - 1];
    for (uint32_t j = 0; j < kLast; j++)
        slopes[j] = f.call_f<vector_angle_degrees>(centre(f, w, j) - centre(f, w, j + 1), 2.0f * step);
    for (uint32_t n = 1; n < kLast; n++) {
        const float widen = 3.0f - 2.0f * f.call_f<angle_sine>(0.5f * (slopes[n - 1] + slopes[n]));
        f.set(w, Work::half_widths[n], f.get(w, Work::half_widths[n]) * widen);
    }
    for (uint32_t k = 0; k < 5; k++) {
        const auto kf = static_cast<float>(k);
        f.set(w, Work::half_widths[k],
              f.get(w, Work::half_widths[k]) *
                  (kf * data_f32(f, Data::kTaperStartSlope) + data_f32(f, Data::kTaperStart)));
        f.set(w, Work::half_widths[kLast - k],
              f.get(w, Work::half_widths[kLast - k]) *
                  (kf * data_f32(f, Data::kTaperEndSlope) + data_f32(f, Data::kTaperEnd)));
    }
    float bend[Data::kNodes] = {};
    for (uint32_t n = 1; n < kLast; n++) bend[n] = 0.5f * (centre(f, w, n - 1) + centre(f, w, n + 1)) - centre(f, w, n);
    const float pull = data_f32(f, Data::kCentrePull);
    for (uint32_t n = 0; n < Data::kNodes; n++) {
        const float factor = data_f32(f, n == 0 ? Data::kFirstEdgeFactor : Data::kEdgeFactor);
        const float limit = data_f32(f, n == 0 ? Data::kFirstEdgeLimit : Data::kEdgeLimit);
        const float half = f.get(w, Work::half_widths[n]);
        const bool lip = (flags(f, w, n) & Work::kLip) != 0;
        const float x1 = e1(f, w, n) - half;
        set_e1(f, w, n, half + relax(x1, lip && x1 < 0.0f, factor, limit));
        const float x2 = e2(f, w, n) + half;
        set_e2(f, w, n, relax(x2, lip && x2 > 0.0f, factor, limit) - half);
        const bool collapsed = gfx::trunc_s32(e1(f, w, n)) == gfx::trunc_s32(e2(f, w, n));
        const uint8_t fl = flags(f, w, n);
        f.set(w, Work::flags[n], static_cast<uint8_t>(collapsed ? fl | collapsed_bit(r) : fl & ~collapsed_bit(r)));
        float c = centre(f, w, n) + bend[n];
        c = c + (f.call_f<surge_strip_base_line>(w, n) - c) * pull;
        f.set(w, Work::centres[n], c);
    }
}

// surge_strip_vertices_b: the written row's coordinates of a strip along x.
GAME_FUNC(0x80564744, 0x174, surge_strip_vertices_b) {
    Frame f(rdram, ctx);
    convert_vertices(f, Work::kColumnB);
}

// surge_strip_vertices_a: the written row's coordinates of a strip along y.
GAME_FUNC(0x805648B8, 0x170, surge_strip_vertices_a) {
    Frame f(rdram, ctx);
    convert_vertices(f, Work::kColumnA);
}

// surge_strip_state_grow: the front and rear move on, the nodes follow.
GAME_FUNC(0x80564A28, 0x64, surge_strip_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<surge_strip_next_row>(o);
    f.call<surge_strip_advance>(o);
    f.call<surge_strip_node_step>(o);
    convert_for_orientation(f, o);
}

// surge_strip_state_wait: the nodes settle while the wait runs down; then
// the next pattern, from the other half of the table, and the surge.
GAME_FUNC(0x80564A8C, 0x1AC, surge_strip_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<surge_strip_next_row>(o);
    f.call<surge_strip_node_step>(o);
    convert_for_orientation(f, o);
    const int32_t wait = f.get(o, GameObject::kind_word);
    if (wait > 0) {
        f.set(o, GameObject::kind_word, wait - 1);
        return;
    }
    const uint32_t w = work_of(f, o);
    const int32_t e = f.get(w, Work::pattern);
    const int32_t next_row = e < 9 ? e % 3 + 3 : e % 3;
    f.set(w, Work::pattern, static_cast<int32_t>(U32(f.call<random_next>()) % 3) + next_row * 3);
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kSurgeSound, pan);
    f.call<surge_strip_lay_out_pattern>(o);
    f.call<surge_strip_set_state>(o, static_cast<uint32_t>(Data::kMode), static_cast<uint32_t>(Data::kGrowing));
    f.set(o, GameObject::hidden, uint8_t{0});
}

// surge_strip_push_player_across: (player, push): moved along x, its next
// step too, by at most 4.
GAME_FUNC(0x80564C38, 0x64, surge_strip_push_player_across) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float p = std::clamp(f.arg_word_f(1), -4.0f, 4.0f);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + p);
    f.set(o, GameObject::displacement[0], f.get(o, GameObject::displacement[0]) + 0.5f * p);
}

// surge_strip_push_player_along: (player, push): moved up or down by at most
// 4, unless it stands or hangs against a tile that way; its vertical speed
// follows the push, and pushed up while falling it lands on the strip.
GAME_FUNC(0x80564C9C, 0x178, surge_strip_push_player_along) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float p = f.arg_word_f(1);
    if (p == 0.0f) return;
    p = std::clamp(p, -4.0f, 4.0f);
    const uint32_t work = f.get(o, GameObject::work);
    const uint32_t contact = f.get(work, ObjWork::contact_probe);
    if (p < 0.0f && (contact & 0x700u) != 0) p = 0.0f;
    if (p > 0.0f && (contact & 0x3000u) != 0) p = 0.0f;
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - p);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (p < 0.0f) {
        if (vy < 0.0f) f.set(o, GameObject::velocity[1], vy - data_f32(f, Data::kPushFall) * p);
        return;
    }
    if (vy > 1.0f) f.set(o, GameObject::velocity[1], std::max(vy - data_f32(f, Data::kPushRise) * p, 1.0f));
    if (f.get(o, GameObject::velocity[1]) > 0.0f) {
        f.set(work, ObjWork::contact_pending, f.get(work, ObjWork::contact_pending) | 0x700u);
        f.set(o, GameObject::velocity[0], f.get(o, GameObject::velocity[0]) * data_f32(f, Data::kPushBrake));
    }
}

// surge_strip_push_attacker_across: (attacker, push): moved along x, slowed.
GAME_FUNC(0x80564E14, 0xB8, surge_strip_push_attacker_across) {
    Frame f(rdram, ctx);
    push_attacker<0>(f, Data::kDampAcross);
}

// surge_strip_push_attacker_along: (attacker, push): moved along y, slowed.
GAME_FUNC(0x80564ECC, 0xBC, surge_strip_push_attacker_along) {
    Frame f(rdram, ctx);
    push_attacker<1>(f, Data::kDampAlong);
}

// surge_strip_inner_response: (work, node, edge value, response): how much
// of a bent inner node pushes, goes to its centre and back to its edge.
GAME_FUNC(0x80564F88, 0xEC, surge_strip_inner_response) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), n = f.arg_u32(1), res = f.arg_u32(3);
    const float v = f.arg_word_f(2), h = f.get(w, Work::half_widths[n]);
    const auto q = [&](uint32_t i) { return data_f32(f, Data::kInnerResponse, i); };
    float push, share;
    if (v < 0.0f) {
        push = h * q(0) - 0.5f * v;
        share = h * q(1) - 0.5f * v;
    } else if (v < 0.5f * h) {
        push = h * q(2) - v * q(3);
        share = 2.0f * push;
    } else {
        push = (h - v) * q(4);
        share = 2.0f * push;
    }
    f.wr<float>(res, push);
    f.wr<float>(res + 4, share);
    f.wr<float>(res + 8, push + share);
}

// surge_strip_end_response: (work, node, edge value, response): the same for
// the nodes near the ends, whose centres stay.
GAME_FUNC(0x80565074, 0xB8, surge_strip_end_response) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), n = f.arg_u32(1), res = f.arg_u32(3);
    const float v = f.arg_word_f(2), h = f.get(w, Work::half_widths[n]);
    const auto q = [&](uint32_t i) { return data_f32(f, Data::kEndResponse, i); };
    float push;
    if (v < 0.0f)
        push = h * q(0) - v;
    else if (v < 0.5f * h)
        push = h * q(1) - v * q(2);
    else
        push = (h - v) * q(3);
    f.wr<float>(res, push);
    f.wr<float>(res + 4, 0.0f);
    f.wr<float>(res + 8, push);
}

// surge_strip_bend: (strip, object, along, across; extent, push routine,
// direction): the ten nodes about the one under the object bent away from
// it, and the object pushed out by the largest push among them. A point off
// the strip's ends does nothing.
GAME_FUNC(0x8056512C, 0x3EC, surge_strip_bend) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const float along = f.arg_word_f(2), across = f.arg_word_f(3), extent = f.arg_word_f(4);
    const uint32_t push = f.arg_u32(5), forward = f.arg_u32(6);
    const uint32_t w = work_of(f, o);
    const float at = (f.get(w, Work::start) + along) / f.get(w, Work::step);
    const int32_t b0 = gfx::trunc_s32(forward == 0 ? -at : at);
    if (b0 < 0 || b0 > static_cast<int32_t>(kLast)) return;
    const uint8_t collapsed = collapsed_bit(row(f, w));
    const bool first_side = across > centre(f, w, static_cast<uint32_t>(b0));
    const float reach = extent - 160.0f;
    float most = 0.0f;
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t res = locals.addr(0);
    for (int32_t j = std::max(b0 - 4, 0); j <= std::min(b0 + 5, static_cast<int32_t>(kLast)); j++) {
        const auto n = static_cast<uint32_t>(j);
        if ((flags(f, w, n) & collapsed) != 0) continue;
        const auto k = static_cast<uint32_t>(j <= b0 ? b0 - j : j - b0 - 1);
        const float weight = data_f32(f, Data::kContactWeights, k);
        const float c = centre(f, w, n);
        const float t = first_side ? c + e1(f, w, n) + reach - across : reach - (c + e2(f, w, n)) + across;
        if (!(t > 0.0f)) continue;
        const bool inner = n >= 3 && n <= 27;
        const float edge = first_side ? e1(f, w, n) - t * weight : e2(f, w, n) + t * weight;
        const float value = first_side ? edge : -edge;
        if (inner)
            f.call<surge_strip_inner_response>(w, n, value, res);
        else
            f.call<surge_strip_end_response>(w, n, value, res);
        const float r0 = f.rd<float>(res), r1 = f.rd<float>(res + 4), r2 = f.rd<float>(res + 8);
        f.set(w, Work::centres[n], first_side ? c - r1 : c + r1);
        if (first_side)
            set_e1(f, w, n, edge + r2);
        else
            set_e2(f, w, n, edge - r2);
        most = std::max(most, r0);
    }
    f.call_addr(push, other, first_side ? most : -most);
}

// surge_strip_contact: (strip, other, contact point, extent): the player and
// attackers are pushed out of the band, along or across it by its
// orientation.
GAME_FUNC(0x80565518, 0x158, surge_strip_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), point = f.arg_u32(2), extent = f.arg_u32(3);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    const bool is_player = kind == ObjId::kPlayerKind;
    if (!is_player && !(kind == ObjId::kPartnerKind && f.get(other, GameObject::mode) == Data::kAttackerMode)) return;
    const uint16_t orientation = f.get(work_of(f, o), Work::orientation);
    const float px = f.rd<float>(point), py = f.rd<float>(point + 4);
    if ((orientation & Work::kAlongX) != 0) {
        const uint32_t push =
            is_player ? address_of<surge_strip_push_player_along>() : address_of<surge_strip_push_attacker_along>();
        f.call<surge_strip_bend>(o, other, px, py, f.rd<float>(extent + 4), push,
                                 (orientation & Work::kReversed) != 0 ? 1u : 0u);
    } else {
        const uint32_t push =
            is_player ? address_of<surge_strip_push_player_across>() : address_of<surge_strip_push_attacker_across>();
        f.call<surge_strip_bend>(o, other, py, -px, f.rd<float>(extent), push,
                                 (orientation & Work::kReversed) == 0 ? 1u : 0u);
    }
}

// surge_strip_lay_out_along_x: (strip, direction, start): a strip along x.
GAME_FUNC(0x80565670, 0x140, surge_strip_lay_out_along_x) {
    Frame f(rdram, ctx);
    lay_out(f, Work::kColumnA, Work::kColumnB, 1.0f);
}

// surge_strip_lay_out_along_y: (strip, direction, start): a strip along y.
GAME_FUNC(0x805657B0, 0x160, surge_strip_lay_out_along_y) {
    Frame f(rdram, ctx);
    lay_out(f, Work::kColumnB, Work::kColumnA, -1.0f);
}

// surge_strip_clear_work: every node closed and undrawn, front and rear
// idle, the start step from the image.
GAME_FUNC(0x80565910, 0x164, surge_strip_clear_work) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    for (uint32_t r = 0; r < Data::kRows; r++)
        for (uint32_t n = 0; n < Data::kNodes; n++) {
            put_entry(f, Work::entry(w, Work::kColumnA, r, n), 0, 0);
            put_entry(f, Work::entry(w, Work::kColumnB, r, n), 0, 0);
        }
    for (uint32_t n = 0; n < Data::kNodes; n++) {
        set_e1(f, w, n, 0.0f);
        set_e2(f, w, n, 0.0f);
        f.set(w, Work::centres[n], 0.0f);
        f.set(w, Work::half_widths[n], 0.0f);
        f.set(w, Work::flags[n], uint8_t{0});
    }
    f.set(w, Work::drawn_row, 0);
    f.set(w, Work::written_row, 0);
    f.set(w, Work::front, Data::kIdle);
    f.set(w, Work::rear, Data::kIdle);
    f.set(w, Work::orientation, uint16_t{0});
    f.set(w, Work::step, data_f32(f, Data::kStartStep));
}

// surge_strip_install_contact: the strip's contact routine in its probe
// header.
GAME_FUNC(0x80565A74, 0x18, surge_strip_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<surge_strip_contact>());
}

// surge_strip_init: hidden and waiting, its draw and contact routines, its
// work and the first pattern of its kind's tables, moved to its kind's
// place. Without work memory, or as a kind with no tables, it is destroyed.
GAME_FUNC(0x80565A8C, 0x19C, surge_strip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    f.set(g, ObjGfx::frame_flags, data(Data::kGraphics));
    f.set(o, GameObject::kind_word, Data::kFirstWait);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, 1);
    f.call<surge_strip_set_state>(o, static_cast<uint32_t>(Data::kMode), static_cast<uint32_t>(Data::kWaiting));
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(g, ObjGfx::draw_b, address_of<surge_strip_draw>());
    f.call<surge_strip_install_contact>(o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<surge_strip_clear_work>(o);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const uint32_t k = kind == Data::kKinds[0] ? 0 : kind == Data::kKinds[1] ? 1 : 2;
    // Another kind has no tables to lay a pattern out from.
    if (k == 2) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + Data::kOffsetX[k]);
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + Data::kOffsetY[k]);
    f.set(w, Work::pattern, static_cast<int32_t>(U32(f.call<random_next>()) % Data::kPatterns));
    f.set(w, Work::anchors, data(Data::kAnchors[k]));
    f.set(w, Work::types, data(Data::kTypes[k]));
    f.set(w, Work::pairs, data(Data::kPairs[k]));
    f.call<surge_strip_lay_out_pattern>(o);
}

// surge_strip_set_state: (strip, mode, sub-state): the state table's routine;
// the speed's negative zeros made positive.
GAME_FUNC(0x80565C28, 0x58, surge_strip_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(Data::kStateTable) + Data::kStateRow * mode + 4u * sub));
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}
