// Per-frame, motion and contact routines of the pooled kinds: the colour
// follow of the screen fade, the pulsing size, the falling family with its
// gravity up to a terminal speed, the plain motion, the trail of effect
// objects and the contact routine through which the player collects or is
// knocked back by a pooled object.
#include <initializer_list>

#include "behaviour/behaviour.h"
#include "game/records/carried_kinds.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_draw_state.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

using K = CarriedKinds;
using D = CarriedData;

constexpr uint8_t kDeadlyTileClass = 0x60;
constexpr uint32_t kStandingContacts = 0xF00;
constexpr uint8_t kPlayerModeLimit = 7;
constexpr float kKnockBackSpeed = 4.0f, kKnockBackRise = -3.99f;

struct Fade {
    bool on;
    uint8_t level;
};
Fade screen_fade(const Frame& f) {
    const uint32_t s = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    const bool on = static_cast<uint8_t>(f.call<screen_overlay_query>()) != 0;
    return {on, f.get(s, ScreenDrawState::overlay_level)};
}

void set_colour(const Frame& f, uint32_t g, ArrayField<uint8_t, 4> c, uint8_t r, uint8_t gr, uint8_t b) {
    f.set(g, c[0], r);
    f.set(g, c[1], gr);
    f.set(g, c[2], b);
}

// Vertical speed toward the terminal speed by the vertical step.
void gravity(const Frame& f, uint32_t o) {
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.get(o, GameObject::target_velocity[1])));
}

}  // namespace
}  // namespace game::behaviour

// carried_fade_colours(object): while the screen fades, colour B takes the fade
// level and colour A follows the fade one frame behind; once the fade
// stands still colour A takes the reference colour while a player exists.
GAME_FUNC(0x8003A620, 0xD0, carried_fade_colours) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const Fade fade = screen_fade(f);
    if (!fade.on) return;
    const uint32_t g = f.get(o, GameObject::gfx);
    const uint8_t b[3] = {f.get(g, ObjGfx::env_colour[0]), f.get(g, ObjGfx::env_colour[1]),
                          f.get(g, ObjGfx::env_colour[2])};
    const bool settled = b[0] == fade.level && b[1] == fade.level && b[2] == fade.level;
    if (settled && f.call<player_find>() != 0) {
        const uint32_t ref = U32(f.call<screen_spare_colour_address>());
        set_colour(f, g, ObjGfx::prim_colour, f.rd<uint8_t>(ref), f.rd<uint8_t>(ref + 1), f.rd<uint8_t>(ref + 2));
    } else {
        set_colour(f, g, ObjGfx::prim_colour, b[0], b[1], b[2]);
    }
    set_colour(f, g, ObjGfx::env_colour, fade.level, fade.level, fade.level);
}

// carried_colours_initial(object): the colours of a new object: both the fade level
// while the screen fades, else colour A white.
GAME_FUNC(0x8003AF90, 0x74, carried_colours_initial) {
    Frame f(rdram, ctx);
    const uint32_t g = f.get(f.arg_u32(0), GameObject::gfx);
    const Fade fade = screen_fade(f);
    if (!fade.on) return set_colour(f, g, ObjGfx::prim_colour, 255, 255, 255);
    set_colour(f, g, ObjGfx::prim_colour, fade.level, fade.level, fade.level);
    set_colour(f, g, ObjGfx::env_colour, fade.level, fade.level, fade.level);
}

// carried_pulse(object): the pulse. The frame moves every second call
// within 1..3, turning back at the ends; the scale follows on every call.
GAME_FUNC(0x80039DF0, 0xBC, carried_pulse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = step_block_of(o);
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, tick);
    if (tick != 0 && tick != 1) {
        const uint8_t d = f.get(block, ObjStepBlock::counter);
        const int32_t next = f.get(block, ObjStepBlock::step) + f.get(D::pulse_step[d]);
        if (next >= 1 && next <= 3) {
            f.set(block, ObjStepBlock::step, next);
        } else {
            f.set(block, ObjStepBlock::step, f.get(D::pulse_restart[d]));
            f.set(block, ObjStepBlock::counter, static_cast<uint8_t>(d ^ 1));
        }
        f.set(block, ObjStepBlock::tick, 0u);
    }
    const uint32_t pair = D::kPulseScales + 8 * U32(f.get(block, ObjStepBlock::step));
    f.set(o, GameObject::local_scale[0], f.rd<float>(pair) * f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::local_scale[1], f.rd<float>(pair + 4) * f.get(o, GameObject::base_scale[1]));
    if (probes_of(f, o) != 0) f.call<object_probe_tables_refill>(o);
}

// carried_state_fall_pulse(object): falls and pulses; stops sliding on the ground and
// goes over a deadly tile.
GAME_FUNC(0x8003A854, 0xA0, carried_state_fall_pulse) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_fade_colours>(o);
    const uint32_t set = probes_of(f, o);
    if ((f.get(set, ObjProbeSet::contact) & kStandingContacts) != 0) f.set(o, GameObject::velocity[0], 0.0f);
    const uint8_t tile_kind = f.rd<uint8_t>(f.get(f.get(set, ObjProbeSet::header), ProbeHeader::entries));
    if ((tile_kind & 0xF8) == kDeadlyTileClass) {
        f.call<object_tree_release>(o);
        f.set(ObjectRun::change_flag, 1);
        return;
    }
    f.call<carried_bounce_check>(o);
    gravity(f, o);
    f.call<carried_pulse>(o);
}

// carried_state_fall_bounce(object): falls and bounces; back in state 0 once it moves
// down.
GAME_FUNC(0x8003A8F4, 0x64, carried_state_fall_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_fade_colours>(o);
    f.call<carried_bounce_check>(o);
    gravity(f, o);
    if (f.get(o, GameObject::velocity[1]) > 0.0f) f.call<carried_set_active_state>(o, 0u);
}

GAME_FUNC(0x8003A958, 0x3C, carried_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_fade_colours>(o);
    gravity(f, o);
}

// carried_state_fall_face_away(object): falls facing away from its parent.
GAME_FUNC(0x8003AA10, 0x88, carried_state_fall_face_away) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float d = f.get(o, GameObject::world_pos[0]) - f.get(f.get(o, GameObject::parent), GameObject::world_pos[0]);
    f.call<carried_fade_colours>(o);
    if (d > 0.0f) f.set(o, kFacing, 0);
    if (d < 0.0f) f.set(o, kFacing, 1);
    gravity(f, o);
}

GAME_FUNC(0x8003AA98, 0x20, carried_state_fade_only) {
    Frame f(rdram, ctx);
    f.call<carried_fade_colours>(f.arg_u32(0));
}

// carried_motion_plain(object): the plain motion: the speed added to the local
// position.
GAME_FUNC(0x8003A5EC, 0x34, carried_motion_plain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t i = 0; i < 3; i++)
        f.set(o, GameObject::local_pos[i], f.get(o, GameObject::local_pos[i]) + f.get(o, GameObject::velocity[i]));
}

// trail_effect_emit(object): a trail object from the stage's effect service on
// every fourth call, at the trail point, four times the object's size. A
// stage without an effect service gets none: the call through the empty
// slot would end the program.
GAME_FUNC(0x8003A6F0, 0xC0, trail_effect_emit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n <= 3) return;
    ZadoveStackFrame frame(ctx, EffectArgs::kSize);
    const uint32_t args = frame.addr();
    f.set(args, EffectArgs::flags, 0u);
    f.set(args, EffectArgs::x, f.get(o, GameObject::local_pos[0]) + f.get(o, GameObject::pivot[0]));
    f.set(args, EffectArgs::y, f.get(o, GameObject::local_pos[1]) + f.get(o, GameObject::pivot[1]));
    f.set(args, EffectArgs::z, f.get(o, GameObject::local_pos[2]) + f.get(o, GameObject::pivot_z));
    f.set(args, EffectArgs::scale_x, 4.0f * f.get(o, GameObject::local_scale[0]));
    f.set(args, EffectArgs::scale_y, 4.0f * f.get(o, GameObject::local_scale[1]));
    for (const auto field : {EffectArgs::vel_x, EffectArgs::vel_y, EffectArgs::param1, EffectArgs::param2})
        f.set(args, field, 0.0f);
    call_if_set(f, objects::service_routine(f, ServiceRegistry::kEffectSlot), args);
    f.set(o, GameObject::kind_word, 0);
}

// carried_contact(pooled object, touching object): the player collects it,
// or is knocked away from it when its knock-back is on; an object of kind
// 0x400C takes it out of the contact lists.
GAME_FUNC(0x80039F48, 0x118, carried_contact) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), t = f.arg_u32(1);
    const uint16_t kind = f.get(t, GameObject::kind_code);
    if (kind == K::kPoolTouch) {
        f.call<carried_touched>(p, t);
        f.call<object_category_lists_unregister>(t);
        return;
    }
    if (kind != ObjId::kPlayerKind) return;
    const uint32_t w = work_of(f, p);
    if (f.get(w, CarriedWork::contact_state) != 0 || f.get(t, GameObject::mode) > kPlayerModeLimit ||
        f.get(GameGlobals::kAddress, GameGlobals::form_variant) != 0)
        return;
    if (f.get(w, CarriedWork::knock_back) != 0) {
        const float speed = f.get(t, GameObject::world_pos[0]) > f.get(p, GameObject::world_pos[0]) ? kKnockBackSpeed
                                                                                                    : -kKnockBackSpeed;
        // The touch routine is entered with the touching object still in a1.
        f.call<carried_touched>(p, t);
        f.call<shared_state_request_knock_away>(t, speed, kKnockBackRise, 0.0f);
        f.set(w, CarriedWork::contact_state, CarriedWork::kKnockedBack);
    } else if (f.get(p, GameObject::mode) != K::kModeFlight) {
        f.call<collect_touched_by_kind>(p, t);
    }
}
