// The four-variant activator (kinds 0x4507-0x450A): idle it hums and turns
// through its frames; touched or landed on by the player it is marked, its
// variant's word set, and it wobbles to rest. The marked variant with the
// highest number is where the player comes back. A marked one lets the
// player arriving through it drop into play, and a player landing on it
// while another variant is marked is lifted away to that one.
#define GAME_SECTION_ROM 0xCDBA50u
#define GAME_SECTION_RAM 0x805A52C0u

#include "game/function.h"
#include "game/records/activator.h"
#include "game/records/back_references.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using namespace game;
using A = ActivatorOverlay;
using W = ActivatorWork;

GAME_OVERLAY_SECTION(ActivatorOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint32_t block(uint32_t o) { return GameObject::step_block.at(o); }

bool floor_contact(const Frame& f, uint32_t o) {
    return (f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact) & A::kFloorContacts) != 0;
}

void play_sound(const Frame& f, uint32_t o, uint32_t sound) {
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, pan);
}

int32_t variant_word(const Frame& f, uint32_t v) {
    return GameGlobals::stage_words.get(f.rdram, GameGlobals::kAddress, 1 + v);
}

void rumble(const Frame& f) {
    f.set(Rumble::strength[0], A::kRumbleStrength);
    f.set(Rumble::hold[0], A::kRumbleHold);
    f.set(Rumble::decay[0], A::kRumbleDecay);
}

// The push a rider gets: its distance from the centre over the span,
// no more than 1 either way.
float push_of(const Frame& f, uint32_t o, uint32_t rider) {
    const float h = (f.get(rider, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) / A::kPushSpan;
    return h < -1.0f ? -1.0f : (h > 1.0f ? 1.0f : h);
}

void bounce(const Frame& f, uint32_t player, float h, uint32_t sound, uint32_t o) {
    if (f.get(player, GameObject::mode) == A::kPlayerStandMode)
        f.call<shared_state_request_knock_away>(player, zadove_float_to_bits(h), zadove_float_to_bits(A::kBounceSpeed),
                                                0u);
    play_sound(f, o, sound);
    rumble(f);
}

}  // namespace

// Entry: the creation service into its hook; r2 = the init for any kind.
GAME_FUNC(0x805A52C0, 0x20, activator_entry) {
    Frame f(rdram, ctx);
    f.set(GameGlobals::kAddress, GameGlobals::activator_spawn_hook, address_of<activator_spawn>());
    f.ret(address_of<activator_init>());
}

// activator_spawn: (position words, kind): an activator of that variant, or
// of the first one for a kind that is none of them, on the object list;
// r2 = it or 0.
GAME_FUNC(0x805A52E0, 0x88, activator_spawn) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const uint32_t kind = f.arg_u32(1);
    const uint32_t k = kind >= A::kFirstKind && kind < A::kFirstKind + A::kVariants ? kind : A::kFirstKind;
    const uint32_t o = U32(
        f.call<object_create>(k << 16 | A::kIdLow, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o != 0) f.call<object_pending_add>(o);
    f.ret(o);
}

// activator_keep_hum: the idle hum: started in the first free column, its
// pan followed while it plays; no free column is tried again next frame.
GAME_FUNC(0x805A5368, 0xD8, activator_keep_hum) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto pan = [&] {
        return U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    };
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == A::kNoColumn) {
        const auto c = static_cast<int16_t>(f.call<sound_request_table_start_free>(A::kHumRow, pan()));
        if (c == A::kNoColumn) return;
        f.set(o, GameObject::sound_column, c);
        f.call<sound_request_table_start>(A::kHumRow, static_cast<int32_t>(c), pan());
        return;
    }
    if (f.call<sound_request_table_busy>(A::kHumRow, static_cast<int32_t>(column)) == 0) return;
    f.call<sound_request_table_update>(A::kHumRow, static_cast<int32_t>(column), pan());
}

// activator_stop_hum: the hum stopped and its column given up.
GAME_FUNC(0x805A5440, 0x40, activator_stop_hum) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == A::kNoColumn) return;
    f.call<sound_request_table_stop>(A::kHumRow, static_cast<int32_t>(column));
    f.set(o, GameObject::sound_column, A::kNoColumn);
}

// activator_refresh_mesh: the grid mesh's frame (nothing without one).
GAME_FUNC(0x805A5480, 0x2C, activator_refresh_mesh) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_update>(f.get(work_of(f, f.arg_u32(0)), W::mesh));
}

// activator_idle_animation: the four idle frames, each for its duration.
GAME_FUNC(0x805A54AC, 0x5C, activator_idle_animation) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), b = block(o);
    auto index = static_cast<uint32_t>(f.get(b, ObjStepBlock::step));
    const uint32_t tick = f.get(b, ObjStepBlock::tick) + 1;
    f.set(b, ObjStepBlock::tick, tick);
    if (tick == f.rd<uint32_t>(data(A::kIdleDurations) + 4 * index)) {
        f.set(b, ObjStepBlock::tick, 0u);
        index = index + 1 >= A::kIdleFrameCount ? 0 : index + 1;
        f.set(b, ObjStepBlock::step, static_cast<int32_t>(index));
    }
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(data(A::kIdleFrames) + 2 * index));
}

// activator_shake: while something stands on it it shakes through its two
// frames, then hops every frame with its sound; left alone it is still.
GAME_FUNC(0x805A5508, 0x120, activator_shake) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), b = block(o);
    if (!floor_contact(f, o)) {
        f.set(b, ObjStepBlock::step, 0);
        f.set(b, ObjStepBlock::tick, 0u);
        f.set(b, ObjStepBlock::counter, uint8_t{0});
        f.set(o, GameObject::frame_id, uint16_t{0});
        return;
    }
    auto index = static_cast<uint32_t>(f.get(b, ObjStepBlock::step));
    if (index < 2) {
        const uint32_t tick = f.get(b, ObjStepBlock::tick) + 1;
        f.set(b, ObjStepBlock::tick, tick);
        if (tick > f.rd<uint32_t>(data(A::kShakeDurations) + 4 * index)) {
            f.set(b, ObjStepBlock::tick, 0u);
            f.set(b, ObjStepBlock::step, static_cast<int32_t>(++index));
        }
    }
    if (index >= 2) {
        f.set(o, GameObject::velocity[1], A::kShakeLeap);
        play_sound(f, o, A::kShakeSound);
    }
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(data(A::kShakeFrames) + 2 * index));
}

// Activation: the wobble starts, the variant is marked and counted, the
// stage's one-shot event fires. When it is the highest marked variant its
// record becomes the stage's entry and the player comes back to its
// holder; that hand-over needs a player and a holder, so it is skipped
// without either.
GAME_FUNC(0x805A5628, 0x130, activator_activate) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<activator_set_state>(o, uint32_t{A::kWobble});
    f.set(w, W::wobble_step, A::kWobbleStart);
    f.set(w, W::half_swings, 0);
    const auto v = static_cast<uint32_t>(f.get(w, W::variant));
    GameGlobals::stage_words.set(rdram, GameGlobals::kAddress, 1 + v, 1);
    f.set(w, W::landed, 0);
    GameGlobals::stage_words.set(rdram, GameGlobals::kAddress, 0,
                                 GameGlobals::stage_words.get(rdram, GameGlobals::kAddress, 0) + 1);
    f.call<stage_one_shot_trigger_121>();
    int32_t highest = -1;
    for (int32_t k = A::kVariants - 1; k >= 0 && highest < 0; k--)
        if (variant_word(f, static_cast<uint32_t>(k)) != 0) highest = k;
    if (static_cast<int32_t>(v) < highest) return;
    f.set(GameGlobals::kAddress, GameGlobals::pending_entry,
          GameGlobals::per_stage_records.at(GameGlobals::kAddress, v));
    const uint32_t p = U32(f.call<player_find>());
    const uint32_t holder = f.get(o, GameObject::holder);
    if (p == 0 || holder == 0) return;
    const float y = f.rd<float>(holder + BackReferences::kHolderY) +
                    f.rd<float>(f.get(header(f, o), ProbeHeader::y_offsets)) -
                    static_cast<float>(f.get(header(f, p), ProbeHeader::edge_b));
    f.call<object_holder_note_with_words>(p, f.get(BackReferences::player_spawn_record),
                                          f.rd<uint32_t>(holder + BackReferences::kHolderX), zadove_float_to_bits(y));
}

// activator_contact: (activator, other): an idle one is marked by the
// player's attack or a thrown object; a released one notes the player's
// touch in its work.
GAME_FUNC(0x805A5758, 0x104, activator_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), t = f.arg_u32(1);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    const uint8_t mode = f.get(t, GameObject::mode);
    if (f.get(t, GameObject::kind_code) == ObjId::kPlayerKind) {
        if (sub == A::kReleased) {
            const uint32_t pw = work_of(f, t);
            if (f.get(pw, ObjWork::activator_touched) == 0) f.set(pw, ObjWork::activator_touched, 1u);
        } else if (sub == A::kIdle && (mode == A::kPlayerAttackModeA || mode == A::kPlayerAttackModeB)) {
            f.call<speed_deflect_off>(t, o);
            f.call<activator_activate>(o);
            play_sound(f, o, A::kTouchSound);
        }
        return;
    }
    if (sub != A::kIdle || (mode != A::kThrownModeA && mode != A::kThrownModeB)) return;
    f.call<activator_activate>(o);
    f.call<defeat_hit_away_sound>(t, 0u);
    play_sound(f, o, A::kTouchSound);
}

// activator_next_marked: r2 = the next marked variant after this one, round
// the four (itself when it is the only one), -1 when none is.
GAME_FUNC(0x805A585C, 0x50, activator_next_marked) {
    Frame f(rdram, ctx);
    const auto v = static_cast<uint32_t>(f.get(work_of(f, f.arg_u32(0)), W::variant));
    for (uint32_t i = 1; i <= A::kVariants; i++) {
        const uint32_t k = (v + i) % A::kVariants;
        if (variant_word(f, k) != 0) return f.ret(k);
    }
    f.ret(-1);
}

// activator_landing_tests: the riders placed on top; a player among the
// children marks an idle one, bounces off a wobbling one, and on a waiting
// one is held and lifted away when another variant is marked (else
// bounced). r2 = 0 once the lift has begun, else 1.
GAME_FUNC(0x805A58AC, 0x390, activator_landing_tests) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<carrier_riders_place_on_surface>(o, zadove_float_to_bits(A::kRiderOffset));
    const int32_t count = f.get(o, GameObject::child_count);
    int32_t seen = 0;
    for (uint32_t i = 0; i < static_cast<uint32_t>(GameObject::kMaxChildren) && seen < count; i++) {
        const uint32_t child = f.get(o, GameObject::children[i]);
        if (child == ObjList::kEmpty) continue;
        seen++;
        if (child == ObjList::kVacated || f.get(child, GameObject::kind_code) != ObjId::kPlayerKind) continue;
        const float h = push_of(f, o, child);
        const uint8_t sub = f.get(o, GameObject::sub_state);
        if (sub == A::kIdle) {
            f.call<activator_activate>(o);
            bounce(f, child, h, A::kLandSound, o);
        } else if (sub == A::kWobble) {
            bounce(f, child, h, A::kWobbleLandSound, o);
        } else if (sub == A::kWaiting) {
            const auto v = f.get(w, W::variant);
            const auto next = static_cast<int32_t>(f.call<activator_next_marked>(o));
            if (next < 0 || next == v || f.get(w, W::landed) != 0) {
                bounce(f, child, h, A::kLandSound, o);
                continue;
            }
            f.set(w, W::handed_value, static_cast<uint32_t>(next));
            if (f.call<shared_state_request_hold>(child) == 0) continue;
            f.set(w, W::landed, 1);
            f.call<activator_set_state>(o, uint32_t{A::kLanded});
            f.set(w, W::lift_phase, 0.0f);
            return f.ret(0);
        }
    }
    f.ret(1);
}

// activator_release_held: the object that arrived through this one drops
// into play from the top of the view at its place; r2 = 1 when one did.
GAME_FUNC(0x805A5C3C, 0x11C, activator_release_held) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t held = f.get(w, W::held);
    if (held == 0) return f.ret(0);
    f.call<object_detached_add>(held);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(held, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]));
    f.set(held, GameObject::local_pos[1],
          f.get(camera, CameraRecord::top_left[1]) - static_cast<float>(f.get(held, GameObject::height) / 2));
    const uint32_t deeper = f.rd<float>(data(A::kDepthThreshold)) > f.get(o, GameObject::world_pos[2]) ? 1 : 0;
    f.set(held, GameObject::local_pos[2], f.rd<float>(data(A::kReleaseDepths) + 4 * deeper));
    f.set(held, GameObject::velocity[1], A::kReleaseSpeed);
    f.set(held, GameObject::hidden, uint8_t{0});
    f.call<object_world_position>(GameObject::world_pos.at(held), held);
    f.call<sound_request_effect>(A::kReleaseSound, 0u);
    f.set(w, W::held, 0u);
    f.ret(1);
}

// activator_call_hook: the stage hook, every 32 frames while it is set, with
// a place beside the activator.
GAME_FUNC(0x805A5D58, 0x98, activator_call_hook) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::position_hook);
    const int32_t timer = f.get(o, GameObject::kind_word);
    if (hook == 0 || timer != 0) {
        if (timer != 0) f.set(o, GameObject::kind_word, timer - 1);
        return;
    }
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t at = locals.addr(0);
    f.wr<float>(at, f.get(o, GameObject::world_pos[0]) + A::kHookOffsetX);
    f.wr<float>(at + 4, f.get(o, GameObject::world_pos[1]) + A::kHookOffsetY);
    f.wr<float>(at + 8, f.get(o, GameObject::world_pos[2]) + f.rd<float>(data(A::kHookDepth)));
    f.call_addr(hook, at);
    f.set(o, GameObject::kind_word, A::kHookInterval);
}

// activator_common_step: the hum idle only, the mesh, the fall, then the
// landing tests, whose r2 it gives.
GAME_FUNC(0x805A5DF0, 0x78, activator_common_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::sub_state) == A::kIdle)
        f.call<activator_keep_hum>(o);
    else
        f.call<activator_stop_hum>(o);
    f.call<activator_refresh_mesh>(o);
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     zadove_float_to_bits(f.get(o, GameObject::target_velocity[1]))));
    f.ret(f.call<activator_landing_tests>(o));
}

// activator_state_idle: per frame idle; once it stands on the floor it takes
// part in the contact lists.
GAME_FUNC(0x805A5E68, 0x74, activator_state_idle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<activator_common_step>(o);
    f.call<activator_idle_animation>(o);
    f.call<activator_call_hook>(o);
    const uint32_t h = header(f, o);
    if (floor_contact(f, o) && f.get(h, ProbeHeader::honour_lists) == 0) {
        f.set(h, ProbeHeader::honour_lists, uint8_t{1});
        f.call<object_join_contact_lists>(o);
    }
}

// activator_state_wobble: the eight half-swings, each eased to its target
// step; it settles upright after the eighth.
GAME_FUNC(0x805A5EDC, 0x118, activator_state_wobble) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<activator_common_step>(o);
    const auto n = static_cast<uint32_t>(f.get(w, W::half_swings));
    const float side = f.rd<float>(data(A::kWobbleSides) + 4 * (n & 1));
    const float target = f.rd<float>(data(A::kWobbleTargets) + 4 * n);
    float s = f.get(w, W::wobble_step) + f.rd<float>(data(A::kWobbleChanges) + 4 * (n & 1));
    if ((target - s) * side <= 0.0f) s = target;
    f.set(w, W::wobble_step, s);
    const float angle = f.get(o, GameObject::local_rot[2]) + s;
    f.set(o, GameObject::local_rot[2], angle);
    if (side * angle <= 0.0f) return;
    if (n + 1 < A::kHalfSwings) {
        f.set(w, W::half_swings, static_cast<int32_t>(n + 1));
        return;
    }
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.call<activator_set_state>(o, uint32_t{A::kWaiting});
    play_sound(f, o, A::kSettleSound);
}

// activator_state_waiting: per frame marked, unless the lift began: while
// the stage is not locked it shakes under a rider, lets the object that
// arrived through it into play, or takes the next arrival off its list.
GAME_FUNC(0x805A5FF4, 0xA4, activator_state_waiting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<activator_common_step>(o) == 0) return;
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0) return;
    f.call<activator_shake>(o);
    if (f.get(w, W::held) == 0) {
        f.call<pop_list_pop_if_allowed>(w, 1u);
        return;
    }
    if (f.call<activator_release_held>(o) == 0) return;
    f.call<activator_set_state>(o, uint32_t{A::kReleased});
    f.call<object_leave_carriers>(o);
    f.set(header(f, o), ProbeHeader::want_list2, uint8_t{0});
}

// activator_lift_offset: (activator, phase as f32 bits, base y scale as f32
// bits): the squash of the lift, by the sine of the phase.
GAME_FUNC(0x805A6098, 0x88, activator_lift_offset) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float phase = f.arg_word_f(1), base = f.arg_word_f(2);
    const float s = f.call_f<angle_sine>(phase);
    const uint32_t k = phase >= 180.0f ? 1 : 0;
    f.set(o, GameObject::local_scale[0], f.rd<float>(data(A::kLiftScalesX) + 4 * k) * s + 1.0f);
    f.set(o, GameObject::local_scale[1], f.rd<float>(data(A::kLiftScalesY) + 4 * k) * s + base);
}

// activator_lift_advance: the lift phase on by its speed, round the circle.
GAME_FUNC(0x805A6120, 0x8C, activator_lift_advance) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float phase = f.get(w, W::lift_phase);
    phase += f.rd<float>(data(A::kLiftSpeeds) + 4 * (phase >= 180.0f ? 1u : 0u));
    while (phase >= 360.0f) phase -= 360.0f;
    while (phase < 0.0f) phase += 360.0f;
    f.set(w, W::lift_phase, phase);
    f.call<activator_lift_offset>(o, zadove_float_to_bits(phase), zadove_float_to_bits(1.0f));
}

// activator_lift_from_speed: the squash of the fall from its speed; once it
// stands again the squash is gone and r2 = 0, else 1.
GAME_FUNC(0x805A61AC, 0xE0, activator_lift_from_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy >= 0.0f && floor_contact(f, o)) {
        f.set(w, W::lift_phase, 0.0f);
        f.call<activator_lift_offset>(o, zadove_float_to_bits(0.0f), zadove_float_to_bits(1.0f));
        return f.ret(0);
    }
    float phase = vy < 0.0f ? 270.0f - vy / A::kDropSpeed * 80.0f : vy / A::kFallLimit * 90.0f + 270.0f;
    if (phase >= 360.0f) phase = 359.0f;
    f.set(w, W::lift_phase, phase);
    f.call<activator_lift_offset>(o, zadove_float_to_bits(phase), zadove_float_to_bits(1.0f));
    f.ret(1);
}

// activator_state_landed: per frame with the player held on it, until it
// stands on the floor.
GAME_FUNC(0x805A628C, 0x40, activator_state_landed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<activator_common_step>(o);
    if (floor_contact(f, o)) f.call<activator_set_state>(o, uint32_t{A::kLifting});
}

// activator_state_lifting: the squash; past its point the player is handed
// to the lift and the activator leaves every contact list.
GAME_FUNC(0x805A62CC, 0xB0, activator_state_lifting) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<activator_common_step>(o);
    f.call<activator_lift_advance>(o);
    if (f.get(w, W::lift_phase) <= A::kLiftTakeoverPhase) return;
    const uint32_t p = U32(f.call<player_find>());
    if (p != 0) f.call<shared_state_request_takeover>(p, o, f.get(w, W::handed_value), A::kTakeoverIndex);
    f.call<object_category_lists_unregister>(o);
    const uint32_t h = header(f, o);
    f.set(h, ProbeHeader::honour_lists, uint8_t{0});
    f.set(h, ProbeHeader::want_list2, uint8_t{0});
    f.call<activator_set_state>(o, uint32_t{A::kRising});
    play_sound(f, o, A::kLiftSound);
}

// activator_state_rising: the squash on, then a hop.
GAME_FUNC(0x805A637C, 0x6C, activator_state_rising) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<activator_common_step>(o);
    f.call<activator_lift_advance>(o);
    if (f.get(w, W::lift_phase) <= A::kLiftDropPhase) return;
    f.call<activator_set_state>(o, uint32_t{A::kDropping});
    f.set(o, GameObject::velocity[1], A::kDropSpeed);
}

// activator_state_dropping: the hop's squash, back to waiting once down.
GAME_FUNC(0x805A63E8, 0x38, activator_state_dropping) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<activator_common_step>(o);
    if (f.call<activator_lift_from_speed>(o) == 0) f.call<activator_set_state>(o, uint32_t{A::kWaiting});
}

// activator_state_released: waiting for the stage's lock to clear, then a
// carrier again.
GAME_FUNC(0x805A6420, 0x5C, activator_state_released) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<activator_common_step>(o);
    if (f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0) return;
    f.call<activator_set_state>(o, uint32_t{A::kWaiting});
    f.set(header(f, o), ProbeHeader::want_list2, uint8_t{1});
    f.call<object_join_carriers>(o);
}

// activator_work_release: (work): the grid mesh freed.
GAME_FUNC(0x805A647C, 0x2C, activator_work_release) {
    Frame f(rdram, ctx);
    f.call<grid_mesh_free_if_set>(f.get(f.arg_u32(0), W::mesh));
}

// activator_work_alloc: the work record, zeroed, with the arrivals the stage
// lists for it and, where the screen and stage want one, a grid mesh drawn
// in the fade colour. Without work the activator is destroyed: r2 = 0.
GAME_FUNC(0x805A64A8, 0x118, activator_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.set(o, GameObject::work_release, address_of<activator_work_release>());
    f.call<memory_fill_halves>(w, W::kSize, 0u);
    f.call<stage_room_collect_for_arrival>(o, w);
    f.set(w, W::mesh, 0u);
    f.set(w, W::variant, static_cast<int32_t>(f.get(o, GameObject::kind_code) - A::kFirstKind));
    if (kinds::meshes_enabled(f)) {
        const uint32_t mesh = U32(f.call<grid_mesh_alloc>());
        if (mesh != 0) {
            f.set(w, W::mesh, mesh);
            for (uint32_t i = 0; i < 4; i++) f.set(f.get(o, GameObject::gfx), ObjGfx::prim_colour[i], uint8_t{255});
            f.call<object_draw_type_change>(o, 2u);
            f.call<grid_mesh_setup>(mesh, 2, 2, 48, 41, 1);
            f.set(f.get(o, GameObject::gfx), ObjGfx::draw_b, address_of<grid_mesh_draw_alt_hook>());
        }
    }
    f.ret(1);
}

// activator_set_contact: the contact routine into the probe header.
GAME_FUNC(0x805A65C0, 0x18, activator_set_contact) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, address_of<activator_contact>());
}

// Removal: the hum stopped, then the usual removal.
GAME_FUNC(0x805A65D8, 0x28, activator_removal) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<activator_stop_hum>(o);
    f.call<object_release_hook_default>(o);
}

// Init: the work, the display, the start sub-state by whether the variant is
// marked (an unmarked one keeps out of the contact lists until it stands),
// the fall and the variant's display selector.
GAME_FUNC(0x805A6600, 0x130, activator_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<activator_work_alloc>(o) == 0) return;
    const auto v = static_cast<uint32_t>(f.get(o, GameObject::kind_code) - A::kFirstKind);
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(A::kGfx));
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::mode, uint8_t{1});
    f.set(o, GameObject::removal_routine, address_of<activator_removal>());
    f.set(o, GameObject::sound_column, A::kNoColumn);
    const bool marked = variant_word(f, v) != 0;
    f.call<activator_set_state>(o, uint32_t{f.rd<uint8_t>(data(A::kStartSubStates) + (marked ? 1 : 0))});
    if (!marked) {
        f.call<object_leave_contact_lists>(o);
        f.set(header(f, o), ProbeHeader::honour_lists, uint8_t{0});
    }
    f.call<activator_set_contact>(o);
    f.set(o, GameObject::velocity_step[1], f.rd<float>(data(A::kFallStep)));
    f.set(o, GameObject::target_velocity[1], A::kFallLimit);
    f.set(o, GameObject::pivot[1], A::kPivotY);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.call<object_palette_select>(
        o, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) + A::kSelectorStride * v);
    f.set(block(o), ObjStepBlock::step, static_cast<int32_t>(v));
    f.set(ObjectRun::change_flag, 1);
}

// activator_set_state: (activator, sub-state): its routine and frame, the
// animation from its start.
GAME_FUNC(0x805A6730, 0x50, activator_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto sub = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(A::kStateRoutines) + 4u * sub));
    f.set(block(o), ObjStepBlock::step, 0);
    f.set(block(o), ObjStepBlock::tick, 0u);
    f.set(block(o), ObjStepBlock::counter, uint8_t{0});
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(data(A::kSubStateFrames) + 2u * sub));
}
