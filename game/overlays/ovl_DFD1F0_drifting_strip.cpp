// The drifting wave strip (kind 0x44E1): a band of 46 columns drawn as a
// translucent shaded ribbon of 45 quads. A wave travels along its surface,
// the player landing on it presses it down (the dent springs back), and it
// drifts sideways a unit a frame, bobbing with its middle. Its rider (kind
// 0x45D0) sits on the surface near the fifth column and tilts with the
// slope there. Other code makes strips through the service its entry
// offers, from the overlay's pool of five.
#define GAME_SECTION_ROM 0xDFD1F0u
#define GAME_SECTION_RAM 0x806E82B0u

#include <algorithm>

#include "game/console_args.h"
#include "game/function.h"
#include "game/records/drifting_strip.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/meshes.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = DriftingStripOverlay;
using W = DriftingStripWork;

GAME_OVERLAY_SECTION(DriftingStripOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }
int32_t trunc(float v) { return console_args::to_s32(v); }
float bits_float(uint32_t bits) { return zadove_bits_to_float(bits); }

float rest_of(const Frame& f, uint32_t column) { return f.call_f<drifting_strip_rest_value>(column); }
bool mirrored(const Frame& f, uint32_t o) { return f.call<object_mirror_flag>(o) != 0; }
uint32_t wrap_column(int32_t c) { return static_cast<uint32_t>(c % static_cast<int32_t>(W::kColumns)); }

int16_t upper(const Frame& f, uint32_t pair) { return f.rd<int16_t>(pair); }
int16_t lower(const Frame& f, uint32_t pair) { return f.rd<int16_t>(pair + 2); }

// A routine of this overlay that takes its floats in f12 and f14 after an
// address in a0.
template <auto Fn>
void call_with_floats(const Frame& f, uint32_t a0, float x, float y) {
    zadove_freg(f.ctx, 12).fl = x;
    zadove_freg(f.ctx, 14).fl = y;
    f.call<Fn>(a0);
}

int16_t clamp_s16(float v) {
    return static_cast<int16_t>(std::clamp(trunc(v), int32_t{INT16_MIN}, int32_t{INT16_MAX}));
}

}  // namespace

// Entry: the pool and the service once for the strip's code; r2 = the
// rider's init for its code, the strip's for every other.
GAME_FUNC(0x806E82B0, 0x9C, drifting_strip_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == D::kRiderKind) return f.ret(address_of<drifting_strip_rider_init>());
    if (kind == D::kKind && f.rd<uint32_t>(data(D::kPoolReady)) == 0) {
        f.call<pool_init>(data(D::kPool), data(D::kPoolStorage), D::kPoolElements);
        f.call<pointer_list_put>(f.get(GameGlobals::kAddress, GameGlobals::service_registry), D::kServiceSlot,
                                 address_of<drifting_strip_make>());
        f.wr<uint32_t>(data(D::kPoolReady), 1u);
    }
    f.ret(address_of<drifting_strip_init>());
}

// drifting_strip_make (slot 37): r4 = position (three f32), r5 = facing;
// r2 = the strip, set up at once, or 0. One that had no memory for its work
// is released by its set-up: it is not handed out as made.
GAME_FUNC(0x806E834C, 0x94, drifting_strip_make) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0), facing = f.arg_u32(1);
    const uint32_t o =
        U32(f.call<pool_object_create>(data(D::kPool), uint32_t{D::kKind} << 16 | D::kClass, f.rd<uint32_t>(at),
                                       f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return f.ret(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kKind}));
    f.set(
        o, GameObject::id_low,
        static_cast<uint16_t>((f.get(o, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    f.call<object_pending_add>(o);
    f.call<drifting_strip_init>(o);
    f.set(o, GameObject::pose, static_cast<int32_t>(facing));
    f.ret(work_of(f, o) != 0 ? o : 0u);
}

// drifting_strip_rest_value(column): f0 = the column's rest height.
GAME_FUNC(0x806E83E0, 0x2C, drifting_strip_rest_value) {
    Frame f(rdram, ctx);
    const uint32_t column = f.arg_u32(0);
    f.ret_f(static_cast<float>(f.rd<uint8_t>(data(D::kRestShape) + column)) * data_f32(f, D::kRestScale));
}

// drifting_strip_render_state(list holder): shaded, untextured,
// translucent.
GAME_FUNC(0x806E840C, 0xFC, drifting_strip_render_state) {
    Frame f(rdram, ctx);
    game::kinds::put_shaded_strip_state(rdram, f.arg_u32(0));
}

// drifting_strip_draw_band(list holder, strip): the columns of the buffer
// in use as vertex pairs in the frame's vertex area, a quad between
// neighbours. Without room for the vertices nothing is drawn.
GAME_FUNC(0x806E8508, 0x2B0, drifting_strip_draw_band) {
    Frame f(rdram, ctx);
    const uint32_t holder = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t w = work_of(f, o), g = f.get(o, GameObject::gfx);
    const uint32_t top = data(D::kUpperVertex), bottom = data(D::kLowerVertex);
    for (uint32_t i = 0; i < 4; i++) {
        f.set(top, Vtx::colour[i], f.get(g, ObjGfx::prim_colour[i]));
        f.set(bottom, Vtx::colour[i], f.get(g, ObjGfx::env_colour[i]));
    }
    const uint32_t v = gfx::take_scratch_checked(rdram, D::kVertexBytes);
    if (v == 0) return;
    const auto b = static_cast<uint32_t>(f.get(w, W::in_use));
    for (uint32_t c = 0; c < W::kColumns; c++) {
        const uint32_t up = v + 2 * Vtx::kSize * c, down = up + Vtx::kSize;
        for (uint32_t i = 0; i < Vtx::kSize; i += 4) {
            f.wr<uint32_t>(up + i, f.rd<uint32_t>(top + i));
            f.wr<uint32_t>(down + i, f.rd<uint32_t>(bottom + i));
        }
        f.set(up, Vtx::x, upper(f, W::x_pair(w, b, c)));
        f.set(up, Vtx::y, upper(f, W::y_pair(w, b, c)));
        f.set(down, Vtx::x, lower(f, W::x_pair(w, b, c)));
        f.set(down, Vtx::y, lower(f, W::y_pair(w, b, c)));
    }
    gfx::DisplayList l(rdram, holder);
    for (uint32_t q = 0; q + 1 < W::kColumns; q++) {
        l.put(0x0400103Fu, v + 2 * Vtx::kSize * q);
        l.put(0xBF000000u, 0x00000206u);
        l.put(0xBF000000u, 0x00000604u);
    }
    l.store();
}

// drifting_strip_draw(draw context, strip): the render state and the band,
// then a pipe sync.
GAME_FUNC(0x806E87B8, 0x60, drifting_strip_draw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(1);
    kinds::draw_with_pipe_sync(f, [&](uint32_t holder) {
        f.call<drifting_strip_render_state>(holder);
        f.call<drifting_strip_draw_band>(holder, o);
    });
}

// drifting_strip_buffer_next(strip): the buffers in turn, 0, 1, 2.
GAME_FUNC(0x806E8818, 0x28, drifting_strip_buffer_next) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t n = f.get(w, W::counter);
    f.set(w, W::in_use, n);
    f.set(w, W::counter, n + 1 > 2 ? 0 : n + 1);
}

// drifting_strip_wave_step(strip): the wave starts a column further on,
// flat there, and all of it takes the sine of the phase; the surface
// relaxes toward its rest shape.
GAME_FUNC(0x806E8840, 0x150, drifting_strip_wave_step) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int16_t t0 = f.get(w, W::timer);
    const int16_t t = t0 <= 0 ? int16_t{45} : static_cast<int16_t>(t0 - 1);
    f.set(w, W::timer, t);
    float phase = f.get(w, W::phase) + 5.0f;
    if (phase >= 360.0f) phase -= 360.0f;
    f.set(w, W::phase, phase);
    f.set(w, W::heights[static_cast<uint32_t>(t)], 0.0f);
    const float rise = 0.5f * f.call_f<angle_sine>(phase);
    for (uint32_t n = 0; n < W::kColumns; n++) {
        const uint32_t c = wrap_column(t + static_cast<int32_t>(n));
        f.set(w, W::heights[c], f.get(w, W::heights[c]) + rise);
    }
    const float keep_rest = data_f32(f, D::kRelaxRest), keep_current = data_f32(f, D::kRelaxCurrent);
    for (uint32_t i = 0; i < W::kColumns; i++)
        f.set(w, W::offsets[i], rest_of(f, i) * keep_rest + f.get(w, W::offsets[i]) * keep_current);
}

// drifting_strip_buffer_build(strip, buffer): the columns' x and y pairs,
// buffer -1 the one in use; then the inner columns, four at a time, are
// smoothed: each y weighted and its neighbours' scaled values added.
GAME_FUNC(0x806E8990, 0x4D8, drifting_strip_buffer_build) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t which = f.arg_s32(1);
    const auto b = static_cast<uint32_t>(which == -1 ? f.get(w, W::in_use) : which);
    const int32_t t = f.get(w, W::timer);
    int32_t x = trunc(f.get(w, W::first_x) * D::kUnits);
    const int32_t step = trunc(f.get(w, W::spacing) * D::kUnits);
    const float scale = data_f32(f, D::kSmoothScale), weight = data_f32(f, D::kSmoothWeight);
    float ys[W::kColumns][2], scaled[W::kColumns][2];
    for (uint32_t i = 0; i < W::kColumns; i++) {
        const float h = f.get(w, W::heights[wrap_column(t + static_cast<int32_t>(i))]);
        f.wr<int16_t>(W::x_pair(w, b, i), static_cast<int16_t>(x));
        f.wr<int16_t>(W::x_pair(w, b, i) + 2, static_cast<int16_t>(x));
        x += step;
        const int32_t up = trunc((f.get(w, W::offsets[i]) + h) * D::kUnits);
        const int32_t down = trunc((h - rest_of(f, i)) * D::kUnits);
        f.wr<int16_t>(W::y_pair(w, b, i), static_cast<int16_t>(up));
        f.wr<int16_t>(W::y_pair(w, b, i) + 2, static_cast<int16_t>(down));
        ys[i][0] = static_cast<float>(up);
        ys[i][1] = static_cast<float>(down);
        scaled[i][0] = static_cast<float>(up) * scale;
        scaled[i][1] = static_cast<float>(down) * scale;
    }
    for (uint32_t group = 1; group + 4 <= W::kColumns - 1; group += 4) {
        for (uint32_t i = group; i < group + 4; i++) {
            for (uint32_t k = 0; k < 2; k++)
                f.wr<int16_t>(W::y_pair(w, b, i) + 2 * k,
                              clamp_s16(weight * ys[i][k] + scaled[i - 1][k] + scaled[i + 1][k]));
        }
    }
}

// drifting_strip_drift(strip): a unit a frame the way it faces, and up or
// down with the wave at its middle.
GAME_FUNC(0x806E8E68, 0xDC, drifting_strip_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t t = f.get(w, W::timer);
    const uint32_t a = wrap_column(t + 23), b = wrap_column(t + 24);
    const float dx = 0.5f * f.get(w, W::spacing);
    f.set(o, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]) + (mirrored(f, o) ? dx : -dx));
    f.set(o, GameObject::local_pos[1],
          f.get(o, GameObject::local_pos[1]) +
              (f.get(w, W::heights[b]) + f.get(w, W::heights[a])) * data_f32(f, D::kBobFactor));
}

// drifting_strip_state (1, 0): a frame of the strip.
GAME_FUNC(0x806E8F44, 0x58, drifting_strip_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t pause = f.get(o, GameObject::kind_word);
    if (pause > 0) f.set(o, GameObject::kind_word, pause - 1);
    f.call<drifting_strip_buffer_next>(o);
    f.call<drifting_strip_wave_step>(o);
    f.call<drifting_strip_buffer_build>(o, static_cast<uint32_t>(-1));
    f.call<drifting_strip_drift>(o);
}

// drifting_strip_rider_state: on the surface by the fifth column, turned
// with its slope, facing as the strip does; without its strip it idles.
GAME_FUNC(0x806E8F9C, 0x1A8, drifting_strip_rider_state) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t strip = f.get(r, GameObject::parent);
    if (strip == 0) return;
    f.set(r, GameObject::pose, f.get(strip, GameObject::pose));
    const uint32_t w = work_of(f, strip);
    const auto b = static_cast<uint32_t>(f.get(w, W::in_use));
    const float x5 = upper(f, W::x_pair(w, b, 5)), x6 = upper(f, W::x_pair(w, b, 6));
    const uint32_t y4 = W::y_pair(w, b, 4), y5 = W::y_pair(w, b, 5);
    const float across = -(x5 - x6);
    const float up = 0.5f * static_cast<float>(upper(f, y4) + lower(f, y4) - lower(f, y5) - upper(f, y5));
    const float a = f.call_f<vector_angle_degrees>(across, up);
    const float rotation = f.get(r, GameObject::local_rot[2]);
    float s = 0.0f;
    if (mirrored(f, r)) {
        s = data_f32(f, D::kRiderMirrored);
        f.set(r, GameObject::local_pos[0], -x6 * s);
        f.set(r, GameObject::local_rot[2],
              data_f32(f, D::kRiderMirrored + 4) * rotation + data_f32(f, D::kRiderMirrored + 8) * a);
    } else {
        s = data_f32(f, D::kRiderPlain);
        f.set(r, GameObject::local_pos[0], x6 * s);
        f.set(r, GameObject::local_rot[2],
              data_f32(f, D::kRiderPlain + 4) * rotation - data_f32(f, D::kRiderPlain + 8) * a);
    }
    f.set(r, GameObject::local_pos[1],
          -(static_cast<float>(lower(f, y5)) * data_f32(f, D::kRiderLowerHeight) +
            static_cast<float>(upper(f, y5)) * data_f32(f, D::kRiderUpperHeight)) *
              s);
}

// drifting_strip_surface_reset(strip): a still wave on the rest shape, all
// three buffers built from it, and its rider made (a strip without one
// lives on).
GAME_FUNC(0x806E9144, 0x14C, drifting_strip_surface_reset) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, W::counter, 0);
    f.set(w, W::in_use, 0);
    for (uint32_t i = 0; i < W::kColumns; i++) f.set(w, W::heights[i], 0.0f);
    f.set(w, W::timer, int16_t{0});
    f.set(w, W::phase, 0.0f);
    for (uint32_t i = 0; i < W::kColumns; i++) f.set(w, W::offsets[i], rest_of(f, i));
    f.set(w, W::spacing, 2.0f);
    f.set(w, W::first_x, -46.0f);
    for (uint32_t b = 0; b < W::kBuffers; b++) f.call<drifting_strip_buffer_build>(o, b);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kRiderKind}));
    if (instance == ObjId::kNoInstance) return;
    const uint32_t r =
        U32(f.call<object_create>(uint32_t{D::kRiderKind} << 16 | D::kClass, 0u, 0u, D::kRiderDepthBits));
    if (r == 0) return;
    f.set(
        r, GameObject::id_low,
        static_cast<uint16_t>((f.get(r, GameObject::id_low) & ObjId::kClassMask) | (instance & ObjId::kInstanceMask)));
    f.call<object_child_attach>(o, r);
    f.set(r, GameObject::attach_mode, GameObject::kAttachOffset);
    f.call<drifting_strip_rider_init>(r);
    f.set(r, GameObject::entry_variant, 0);
    f.set(r, GameObject::frame_id, uint16_t{0});
}

// drifting_strip_contact_response(strip, player; f12 = depth): the player
// is lifted out of the dent and stands on the strip, its fall slowed
// (never below 1); a player breaking through pauses the strip's contacts
// for ten frames instead.
GAME_FUNC(0x806E9290, 0xC0, drifting_strip_contact_response) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = f.arg_u32(1);
    const float depth = f.arg_f(0);
    const uint32_t pw = work_of(f, p);
    if (((f.get(pw, ObjWork::contact_probe) | f.get(pw, ObjWork::contact_all_prev)) & ObjWork::kVerticalProbes) != 0) {
        f.set(o, GameObject::kind_word, D::kContactPause);
        return;
    }
    f.set(p, GameObject::local_pos[1], f.get(p, GameObject::local_pos[1]) - depth);
    const float fall = f.get(p, GameObject::velocity[1]);
    if (!(depth > 0.0f && fall > 0.0f)) return;
    f.set(pw, ObjWork::contact_pending, f.get(pw, ObjWork::contact_pending) | ObjWork::kStanding);
    if (fall > 1.0f) f.set(p, GameObject::velocity[1], std::max(1.0f, fall - data_f32(f, D::kFallDamping) * depth));
}

// drifting_strip_dent_split(results; f12 = offset, f14 = push): the share
// of a push the surface takes (growing with its offset, up to a limit),
// nothing, and the share left to push the player back.
GAME_FUNC(0x806E9350, 0x94, drifting_strip_dent_split) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    const float offset = f.arg_f(0), push = f.arg_f(1);
    const float share = std::min(offset * data_f32(f, D::kDentSharePerUnit), data_f32(f, D::kDentShareLimit));
    f.wr<float>(out, share * push);
    f.wr<float>(out + 4, 0.0f);
    f.wr<float>(out + 8, (1.0f - share) * push);
}

// drifting_strip_press(strip, other, y, x, reference y, response): the
// columns about the contact pressed down, less the farther off; the
// response gets the deepest push left for the other.
GAME_FUNC(0x806E93E4, 0x2E4, drifting_strip_press) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const float y = bits_float(f.arg_u32(2)), x = bits_float(f.arg_u32(3)), reference = bits_float(f.arg_u32(4));
    const uint32_t response = f.arg_u32(5);
    const uint32_t w = work_of(f, o);
    int32_t c = trunc((x - f.get(w, W::first_x)) * 0.5f);
    if (mirrored(f, o)) c = static_cast<int32_t>(W::kColumns) - c;
    if (c < -3 || c > 48) return;
    const auto tested = static_cast<uint32_t>(std::clamp(c, 0, static_cast<int32_t>(W::kColumns) - 1));
    if (!(y > f.get(w, W::heights[tested]))) return;
    float deepest = 0.0f;
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t split = locals.addr(0);
    for (int32_t k = 0; k < 3; k++) {
        const float falloff = f.call_f<angle_cosine>(22.5f * static_cast<float>(k));
        for (const int32_t j : {c - k, c + 1 + k}) {
            if (j < 0 || j >= static_cast<int32_t>(W::kColumns)) continue;
            const auto col = static_cast<uint32_t>(j);
            const float offset = f.get(w, W::offsets[col]);
            const float push = (offset + f.get(w, W::heights[col]) + reference - 100.0f - y) * falloff;
            if (!(push > 0.0f)) continue;
            call_with_floats<drifting_strip_dent_split>(f, split, offset, push);
            f.set(w, W::offsets[col], f.get(w, W::offsets[col]) - f.rd<float>(split));
            deepest = std::max(deepest, f.rd<float>(split + 8));
        }
    }
    zadove_freg(f.ctx, 12).fl = deepest;
    f.call_addr(response, o, other);
}

// drifting_strip_contact(strip, other, offset pair, contact pair): only
// the player coming down presses it, and not during a pause.
GAME_FUNC(0x806E96C8, 0x80, drifting_strip_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), p = f.arg_u32(2), q = f.arg_u32(3);
    if (f.get(o, GameObject::kind_word) >= 1) return;
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    if (!(f.get(other, GameObject::velocity[1]) > 0.0f)) return;
    f.call<drifting_strip_press>(o, other, f.rd<uint32_t>(p + 4), zadove_float_to_bits(-f.rd<float>(p)),
                                 f.rd<uint32_t>(q + 4), address_of<drifting_strip_contact_response>());
}

// drifting_strip_contact_install(strip).
GAME_FUNC(0x806E9748, 0x18, drifting_strip_contact_install) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<drifting_strip_contact>());
}

// drifting_strip_set_up(strip): shown, moved by nothing but itself, its
// work record (kept over a second set-up) and its surface; without memory
// for the work it is released.
GAME_FUNC(0x806E9760, 0xA0, drifting_strip_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGraphics));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    if (work_of(f, o) == 0) {
        f.set(o, GameObject::work, U32(f.call<object_work_alloc>(o, W::kSize)));
        if (work_of(f, o) == 0) {
            f.call<object_tree_release>(o);
            return;
        }
    }
    f.set(work_of(f, o), W::spare, int16_t{0});
    f.set(o, GameObject::entry_variant, 0);
    f.set(o, GameObject::pose, 1);
    f.call<drifting_strip_surface_reset>(o);
}

// drifting_strip_init: the set-up, then its state, draw and contact.
GAME_FUNC(0x806E9800, 0x58, drifting_strip_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<drifting_strip_set_up>(o);
    if (work_of(f, o) == 0) return;
    f.call<drifting_strip_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kState});
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<drifting_strip_draw>());
    f.call<drifting_strip_contact_install>(o);
}

// drifting_strip_rider_init: shown, moved by its strip.
GAME_FUNC(0x806E9858, 0x60, drifting_strip_rider_init) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    f.set(f.get(r, GameObject::gfx), ObjGfx::frame_flags, data(D::kGraphics));
    f.set(r, GameObject::hidden, uint8_t{0});
    f.set(r, GameObject::kind_word, 0);
    f.set(r, GameObject::motion_routine, 0u);
    f.set(ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(r));
    f.set(r, GameObject::state_routine, address_of<drifting_strip_rider_state>());
}

// drifting_strip_set_state(object, mode, state): the table's routine.
GAME_FUNC(0x806E98B8, 0x38, drifting_strip_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, data(D::kStateTable));
}
