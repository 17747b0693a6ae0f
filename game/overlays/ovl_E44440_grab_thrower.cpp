// A stage object drawn as two textured quads, the upper one a head that
// turns to face the player and squashes and stretches. A player who
// touches it while it idles is held at its place through three bounces and
// thrown out the way the head faces; a breaker (a mode-104 object or the
// breaker kind) makes it spin, shrink and vanish.
#define GAME_SECTION_ROM 0xE44440u
#define GAME_SECTION_RAM 0x8073D1D0u
#include <algorithm>
#include <bit>
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/grab_thrower.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "gfx/display_list.h"
#include "gfx/record_drawing.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = GrabThrowerOverlay;
using W = GrabThrowerWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

// One axis of the head's squash: the scale moves by its rate, the rate
// toward its target; each crossing of 1.0 sets the next target. True when
// the scale crossed below 1.0.
bool squash_axis(const Frame& f, uint32_t w, uint32_t i, float above, float below, float step) {
    const float scale = W::scale.get(f.rdram, w, i) + W::rate.get(f.rdram, w, i);
    W::scale.set(f.rdram, w, i, scale);
    f.call<grab_thrower_approach>(W::rate.at(w, i), std::bit_cast<uint32_t>(W::target_rate.get(f.rdram, w, i)),
                                  std::bit_cast<uint32_t>(step));
    if (W::below.get(f.rdram, w, i) != 0 && scale > 1.0f) {
        W::below.set(f.rdram, w, i, 0u);
        W::target_rate.set(f.rdram, w, i, above);
    }
    if (W::below.get(f.rdram, w, i) == 0 && scale < 1.0f) {
        W::below.set(f.rdram, w, i, 1u);
        W::target_rate.set(f.rdram, w, i, below);
        return true;
    }
    return false;
}

void place_player(const Frame& f, uint32_t o, uint32_t p, uint32_t lift) {
    f.set(p, GameObject::local_pos[0], f.get(o, GameObject::local_pos[0]));
    f.set(p, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]));
    f.set(p, GameObject::local_pos[2], f.get(o, GameObject::local_pos[2]) + overlay_f32(f, lift));
}

// The held player let go where he is.
void let_go(const Frame& f, uint32_t w) {
    const uint32_t p = player(f);
    if (f.get(w, W::holding) == 0 || p == 0) return;
    f.set(w, W::holding, 0u);
    f.call<shared_state_request_return>(p, std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(0.0f));
}

// The vanish effect of the breaker kind at (x, y) and the data's depth.
void vanish_effect(const Frame& f, float x, float y, uint32_t z) {
    ZadoveStackFrame locals(f.ctx, 12);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, x);
    f.wr<float>(at + 4, y);
    f.wr<float>(at + 8, overlay_f32(f, z));
    kinds::call_service(f, D::kVanishSlot, at, 0u, uint32_t{D::kVanishKind});
}

// A texture of `width` x `height` 8-bit texels loaded as one block and
// described as the render tile.
void load_texture(gfx::DisplayList& l, uint32_t texture, uint32_t width, uint32_t height) {
    const uint32_t w8 = std::max((width + 7) / 8, 1u);
    const uint32_t lrs = std::min((width * height + 1) / 2 - 1, 2047u);
    l.put(0xFD500000u, texture);
    l.put(0xF5500000u, 0x07000000u);
    l.load_sync();
    l.put(0xF3000000u, 0x07000000u | lrs << 12 | ((2047 + w8) / w8 & 0xFFF));
    l.pipe_sync();
    l.put(0xF5480000u | w8 << 9, 0u);
    l.put(0xF2000000u, ((width - 1) << 2) << 12 | (height - 1) << 2);
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8073D1D0, 0x10, grab_thrower_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<grab_thrower_init>());
}

// The touch routine into the probe header.
GAME_FUNC(0x8073D1E0, 0x18, grab_thrower_set_touch) {
    Frame f(rdram, ctx);
    const uint32_t h = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(h, ProbeHeader::contact_routine, address_of<grab_thrower_touch>());
}

// Init: its work, display data and fall, idle; without work it does not stay.
GAME_FUNC(0x8073D1F8, 0xB0, grab_thrower_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<grab_thrower_make_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    kinds::init_table_kind(f, o, overlay_base() + D::kGraphics);
    f.set(o, GameObject::pose, 0);
    f.call<grab_thrower_clear_work>(o);
    f.set(o, GameObject::target_velocity[1], D::kFallLimit);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, D::kFallStep));
    f.call<grab_thrower_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kIdle}, U32(f.get(o, GameObject::pose)));
    f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<grab_thrower_draw>());
    f.call<grab_thrower_set_touch>(o);
}

// The work record, unless it has one; r2 = 0 when there was no memory.
GAME_FUNC(0x8073D2A8, 0x48, grab_thrower_make_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (work_of(f, o) != 0) return f.ret(1);
    f.ret(kinds::make_work(f, o, W::kSize) != 0 ? 1 : 0);
}

// The work cleared: the head at rest, showing the cycle's first image.
GAME_FUNC(0x8073D2F0, 0x4C, grab_thrower_clear_work) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    W::scale.set(f.rdram, w, 0, 1.0f);
    W::scale.set(f.rdram, w, 1, 1.0f);
    f.set(w, W::image, f.get(overlay_base() + D::kImages, GrabThrowerImage::image));
}

// (buffer, work): the eight vertices, the head's four scaled and turned,
// the base's four scaled.
GAME_FUNC(0x8073D33C, 0x2C4, grab_thrower_vertices) {
    Frame f(rdram, ctx);
    const uint32_t buffer = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t t = overlay_base() + D::kVertexTemplate;
    for (uint32_t i = 0; i < D::kVertices * D::kVertexSize; i += 4) f.wr<uint32_t>(buffer + i, f.rd<uint32_t>(t + i));
    const float sx = overlay_f32(f, D::kHeadScaleX) * W::scale.get(f.rdram, w, 0);
    const float sy = overlay_f32(f, D::kHeadScaleY) * W::scale.get(f.rdram, w, 1);
    const float a = f.get(w, W::head_angle);
    const float c = f.call_f<angle_cosine>(a), s = f.call_f<angle_sine>(a);
    const float lx = overlay_f32(f, D::kLowerScaleX), ly = overlay_f32(f, D::kLowerScaleY);
    for (uint32_t i = 0; i < D::kVertices; i++) {
        const uint32_t v = buffer + D::kVertexSize * i;
        const float x = f.rd<int16_t>(v), y = f.rd<int16_t>(v + 2);
        float nx, ny;
        if (i < 4) {
            const float hx = x * sx, hy = y * sy;
            nx = hx * c - hy * s;
            ny = hy * c + hx * s + 7.0f;
        } else {
            nx = x * lx;
            ny = y * ly - 8.0f;
        }
        f.wr<int16_t>(v, static_cast<int16_t>(static_cast<int32_t>(nx)));
        f.wr<int16_t>(v + 2, static_cast<int16_t>(static_cast<int32_t>(ny)));
    }
}

// Draw (context, object): the eight vertices, then the kind's image for
// the head's list and again for the base's. Nothing is drawn without room
// for the vertices.
GAME_FUNC(0x8073D600, 0x424, grab_thrower_draw) {
    Frame f(rdram, ctx);
    const uint32_t dc = f.arg_u32(0), o = f.arg_u32(1);
    const uint32_t width = U32(f.call<object_kind_value>(o, 0u)) & 0xFFFF;
    const uint32_t height = U32(f.call<object_kind_value>(o, 1u)) & 0xFFFF;
    const uint32_t buffer = gfx::take_scratch_checked(rdram, D::kVertices * D::kVertexSize);
    if (buffer == 0) return;
    const uint32_t w = work_of(f, o);
    const uint32_t texture = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::images) +
                             f.rd<uint32_t>(overlay_base() + D::kTextureOffsets + 4 * f.get(w, W::image));
    const uint32_t palette = f.get(f.get(o, GameObject::gfx), ObjGfx::palette);
    const uint32_t holder = GfxBuffer::cursor.at(dc);
    f.call<render_state_entry_second_half>(holder, 0x8000u, 0u);
    f.call<palette_load_for_ci>(holder, uint32_t{gfx::gbi::kFmtCi}, 1u, palette);
    f.call<grab_thrower_vertices>(buffer, w);
    gfx::DisplayList l(rdram, holder);
    l.put(0x0400207Fu, buffer);
    load_texture(l, texture, width, height);
    l.call(overlay_base() + D::kUpperList);
    load_texture(l, texture, width, height);
    l.call(overlay_base() + D::kLowerList);
    l.store();
}

// Touch (object, other): a breaker makes it vanish (a mode-104 one is
// itself broken, with its effect and sound); the player is grabbed while
// it idles and its lock-out has run out.
GAME_FUNC(0x8073DA24, 0x26C, grab_thrower_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint32_t p = player(f);
    const uint32_t w = work_of(f, o);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (f.get(other, GameObject::mode) == D::kBreakerMode) {
        vanish_effect(f, f.get(other, GameObject::local_pos[0]), f.get(other, GameObject::local_pos[1]),
                      D::kHitEffectZ);
        f.call<object_tree_release>(other);
        kinds::panned_sound(f, other, D::kHitSound);
    } else if (kind == D::kPlayerKind) {
        if (f.get(other, GameObject::mode) > D::kMaxGrabMode || f.get(o, GameObject::sub_state) != D::kIdle ||
            f.get(w, W::lockout) != 0)
            return;
        f.call<shared_state_request_hit_hard>(other, o);
        f.set(Rumble::strength[0], D::kRumbleStrength);
        f.set(Rumble::hold[0], D::kRumbleHold);
        f.set(Rumble::decay[0], D::kRumbleDecay);
        W::below.set(f.rdram, w, 0, 0u);
        W::below.set(f.rdram, w, 1, 1u);
        f.set(w, W::lockout, D::kLockout);
        f.set(w, W::grab_mark, D::kGrabMark);
        f.set(w, W::bounces, D::kBounces);
        f.set(w, W::holding, 1u);
        W::target_rate.set(f.rdram, w, 0, overlay_f32(f, D::kGrabRateX));
        W::rate.set(f.rdram, w, 1, overlay_f32(f, D::kGrabRateX));
        W::target_rate.set(f.rdram, w, 1, overlay_f32(f, D::kGrabRateY));
        W::rate.set(f.rdram, w, 0, overlay_f32(f, D::kGrabRateY));
        f.call<grab_thrower_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kHolding});
        return;
    } else if (kind != D::kBreakerKind) {
        return;
    }
    f.call<object_leave_contact_lists>(o);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list1, int16_t{0});
    f.set(o, GameObject::velocity[0], 0.0f);
    f.set(o, GameObject::velocity[1], D::kHitFall);
    f.call<grab_thrower_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kVanishing});
    if (f.get(w, W::holding) != 0 && p != 0) {
        f.set(w, W::holding, 0u);
        f.call<shared_state_request_return>(p, std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(0.0f));
    }
}

// (record): the image cycle, one frame on.
GAME_FUNC(0x8073DC90, 0x58, grab_thrower_image_step) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const int32_t left = f.get(r, W::image_frames);
    if (left != 0) {
        f.set(r, W::image_frames, left - 1);
        return;
    }
    int32_t step = f.get(r, W::image_step) + 1;
    if (step > static_cast<int32_t>(D::kImageSteps) - 1) step = 0;
    f.set(r, W::image_step, step);
    const uint32_t e = overlay_base() + D::kImages + GrabThrowerImage::kSize * U32(step);
    f.set(r, W::image, f.get(e, GrabThrowerImage::image));
    f.set(r, W::image_frames, f.get(e, GrabThrowerImage::frames));
}

// (value, target, step): the value moved toward the target, never past it.
GAME_FUNC(0x8073DCE8, 0x78, grab_thrower_approach) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const float target = f.arg_word_f(1), step = f.arg_word_f(2);
    const float v = f.rd<float>(at);
    if (target > v) f.wr<float>(at, std::min(v + step, target));
    if (target < v) f.wr<float>(at, std::max(v - step, target));
}

// Idle (sub-state 1): the head eases back to rest and turns toward the
// player, cycling its images while he is near.
GAME_FUNC(0x8073DD60, 0x1F0, grab_thrower_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float ax = f.get(o, GameObject::local_pos[0]);
    const float ay = f.get(o, GameObject::local_pos[1]) - D::kAimDrop * f.get(o, GameObject::local_scale[1]);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    const float step = overlay_f32(f, D::kRestStep);
    for (uint32_t i = 0; i < 2; i++) {
        float s = W::scale.get(f.rdram, w, i);
        if (s < 1.0f) {
            s += step;
            if (s > 0.0f) s = 1.0f;
        } else if (s > 1.0f) {
            s -= step;
            if (s < 0.0f) s = 1.0f;
        }
        W::scale.set(f.rdram, w, i, s);
    }
    const uint32_t lockout = f.get(w, W::lockout);
    if (lockout != 0) {
        f.set(w, W::lockout, lockout - 1);
        return;
    }
    const uint32_t p = player(f);
    float tx = ax, ty = ay;
    if (p != 0) {
        ZadoveStackFrame locals(f.ctx, 12);
        f.call<object_world_position>(locals.addr(0), p);
        tx = f.rd<float>(locals.addr(0));
        ty = f.rd<float>(locals.addr(4));
    }
    const float dx = ax - tx, dy = ay - ty;
    f.set(w, W::head_angle, -f.call_f<vector_angle_degrees>(dx, dy));
    if (p == 0) return;
    if ((std::fabs(dx) < D::kNear && std::fabs(dy) < D::kNear) || f.get(w, W::image_step) != 0)
        f.call<grab_thrower_image_step>(w);
}

// Holding (sub-state 2): the player kept on it through its bounces, then
// the throw begins.
GAME_FUNC(0x8073DF50, 0x1D4, grab_thrower_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float above = overlay_f32(f, D::kBounceAbove), below = overlay_f32(f, D::kBounceBelow);
    const float step = overlay_f32(f, D::kBounceStep);
    if (squash_axis(f, w, 0, above, below, step) && f.get(w, W::bounces) != 0)
        f.set(w, W::bounces, f.get(w, W::bounces) - 1);
    squash_axis(f, w, 1, above, below, step);
    const uint32_t p = player(f);
    if (p != 0) {
        if (f.get(w, W::image_step) != 0) f.call<grab_thrower_image_step>(w);
        place_player(f, o, p, D::kHoldZ);
    }
    if (f.get(w, W::bounces) != 0) return;
    W::below.set(f.rdram, w, 0, 0u);
    W::target_rate.set(f.rdram, w, 0, above);
    W::below.set(f.rdram, w, 1, 1u);
    W::target_rate.set(f.rdram, w, 1, below);
    W::rate.set(f.rdram, w, 0, overlay_f32(f, D::kThrowRateX));
    W::rate.set(f.rdram, w, 1, overlay_f32(f, D::kThrowRateY));
    f.call<grab_thrower_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kThrowing});
}

// Throwing (sub-state 3): the player thrown out the way the head faces on
// the frame the cycle reaches its fourth image; idle again.
GAME_FUNC(0x8073E124, 0x220, grab_thrower_throw) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float above = overlay_f32(f, D::kThrowAbove), below = overlay_f32(f, D::kThrowBelow);
    const float step = overlay_f32(f, D::kThrowStep);
    for (uint32_t i = 0; i < 2; i++) squash_axis(f, w, i, above, below, step);
    const uint32_t p = player(f);
    if (p != 0) place_player(f, o, p, D::kThrowZ);
    f.call<grab_thrower_image_step>(w);
    if (f.get(w, W::image_step) != D::kThrowStepIndex) return;
    const float a = f.get(w, W::head_angle);
    const float c = f.call_f<angle_cosine>(a), s = f.call_f<angle_sine>(a);
    if (p != 0) {
        f.set(p, GameObject::local_pos[0],
              f.get(o, GameObject::local_pos[0]) - D::kThrowReach * c * f.get(o, GameObject::local_scale[0]));
        f.set(p, GameObject::local_pos[1],
              f.get(o, GameObject::local_pos[1]) + D::kThrowReach * s * f.get(o, GameObject::local_scale[1]));
    }
    f.set(w, W::holding, 0u);
    if (p != 0)
        f.call<shared_state_request_return>(p, std::bit_cast<uint32_t>(-D::kThrowSpeed * c),
                                            std::bit_cast<uint32_t>(D::kThrowSpeed * s));
    f.call<grab_thrower_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kIdle});
}

// Vanishing (sub-state 4): it spins and shrinks; below the data's size it
// goes in a burst with its sound, letting the player go.
GAME_FUNC(0x8073E344, 0x154, grab_thrower_vanish) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.set(w, W::head_angle, f.get(w, W::head_angle) - D::kSpin);
    const float s = f.get(o, GameObject::local_scale[0]) - overlay_f32(f, D::kShrinkStep);
    if (s < overlay_f32(f, D::kVanishScale)) {
        vanish_effect(f, f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]), D::kVanishEffectZ);
        f.call<object_tree_release>(o);
        let_go(f, w);
        kinds::panned_sound(f, o, D::kVanishSound);
    }
    f.set(o, GameObject::local_scale[0], s);
    f.set(o, GameObject::local_scale[1], s);
}

// (object, mode, sub-state): a row of five routine words a mode.
GAME_FUNC(0x8073E498, 0x48, grab_thrower_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_mode(f, overlay_base() + D::kStateTable, D::kStateRow);
}
