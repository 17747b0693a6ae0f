// Effect bursts: dust puffs, skid and landing bursts, debris and the shot
// effect, placed and sized here and created by the effect services of the
// service registry; and the on-screen sweep of a heavy landing.
#include <cmath>

#include "behaviour/behaviour.h"
#include "game/records/camera.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_draw_state.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint32_t kSweepSound = 618;
// Both values are compared with the four-bit class field of an object's id in
// landing_sweep_object, the only place that tells the two apart.
constexpr uint16_t kClassDestroyed = 10, kClassDefeated = 11;

// effect_puff_behind_feet, effect_debris and effect_shot do not make this test themselves. The
// fall and run dust routines make it before they call for a puff, and a new caller has to decide
// it too.
bool in_medium(const Frame& f, uint32_t o) { return f.get(probes_of(f, o), ObjProbeSet::in_medium) != 0; }

// An empty service slot would end the program through the lookup of
// address 0: the effect is skipped.
void call_service(const Frame& f, uint32_t slot, uint32_t args) {
    call_if_set(f, objects::service_routine(f, slot), args);
}

// The call sites fill this by position, so the field order is part of the contract: place, the two
// scales, the two velocities, then the two parameters. Swapping two floats here would compile and
// silently change the effects.
struct Effect {
    float x, y, z, scale_x, scale_y, vel_x, vel_y, param1, param2;
};

// Copies the effect into an argument block on the emulated stack and hands its address to the
// service. The block belongs to the local frame object, so the service call has to stay inside
// this function.
void spawn(const Frame& f, uint32_t slot, const Effect& e) {
    ZadoveStackFrame frame(f.ctx, EffectArgs::kSize);
    const uint32_t args = frame.addr();
    f.set(args, EffectArgs::flags, 0u);
    f.set(args, EffectArgs::x, e.x);
    f.set(args, EffectArgs::y, e.y);
    f.set(args, EffectArgs::z, e.z);
    f.set(args, EffectArgs::scale_x, e.scale_x);
    f.set(args, EffectArgs::scale_y, e.scale_y);
    f.set(args, EffectArgs::vel_x, e.vel_x);
    f.set(args, EffectArgs::vel_y, e.vel_y);
    f.set(args, EffectArgs::param1, e.param1);
    f.set(args, EffectArgs::param2, e.param2);
    // The debris service takes its arguments from kDebrisOffset into the same block; the other
    // slots get the start of the block.
    call_service(f, slot, slot == EffectData::kDebrisSlot ? args + EffectArgs::kDebrisOffset : args);
}

struct Position {
    float x, y, z;
};
// The routine writes its result to emulated memory, so the three floats are copied into a host
// struct before the stack frame goes out of scope.
Position world(const Frame& f, uint32_t o) {
    ZadoveStackFrame frame(f.ctx, WorldPosition::kSize);
    const uint32_t pos = frame.addr();
    f.call<object_world_position>(pos, o);
    return {f.get(pos, WorldPosition::x), f.get(pos, WorldPosition::y), f.get(pos, WorldPosition::z)};
}

float foot_level(const Frame& f, uint32_t o) {
    // Entry 3 of the probe y offsets, 12 bytes into the array. It is relative to the object and
    // not scaled here, so callers add it to a world or local y themselves.
    return f.rd<float>(f.get(f.get(probes_of(f, o), ObjProbeSet::header), ProbeHeader::y_offsets) + 4 * 3);
}

uint32_t random(const Frame& f) { return U32(f.call<random_next>()); }
float random_fraction(const Frame& f) { return static_cast<float>(f.call_d<random_unit_next>()); }

// The table holds one array address per variant. For variant 2 and i = 3 the address is read at
// table + 8 and the float 12 bytes into that array. Nothing here checks the range: i has to stay
// below the variant's count.
float table_entry(const Frame& f, uint32_t table, uint32_t variant, uint32_t i) {
    return f.rd<float>(f.rd<uint32_t>(table + 4 * variant) + 4 * i);
}

}  // namespace

// effect_puff_behind_feet: effect_puff_behind_feet(object, velocity x) -> v0 = 1: a puff behind the feet.
GAME_FUNC(0x80021C88, 0x130, effect_puff_behind_feet) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float vx = f.arg_word_f(1);
    const Position p = world(f, o);
    const float s = f.get(o, GameObject::local_scale[0]);
    // The low random bit picks one of two sizes: half the object's scale or the full scale.
    const float size = static_cast<float>((random(f) & 1) + 1) * 0.5f * s;
    // facing_factor_other is the factor of the side the object does not face, so the 10 scaled
    // units lead away from its facing.
    spawn(f, EffectData::kEffectSlot,
          {p.x + 10.0f * s * f.get(w, ObjWork::facing_factor_other), p.y + foot_level(f, o),
           p.z - f.get(EffectData::puff_depth), size, size, vx, f.get(EffectData::puff_rise),
           f.get(EffectData::puff_param1), f.get(EffectData::puff_param2)});
    f.ret(1);
}

// effect_fall_puffs(object): bursts of one or two puffs after a fast fall.
GAME_FUNC(0x80021DB8, 0xD4, effect_fall_puffs) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    // Leaving before the counters are touched freezes a burst: it resumes with the same wait and
    // the same puffs left once the condition clears.
    if (f.get(w, ObjWork::fall_puffs_enabled) == 0 || in_medium(f, o)) return;
    const int32_t wait = f.get(w, ObjWork::fall_puff_wait);
    // A wait of 2 uses up two calls, and the third one acts.
    if (wait != 0) return f.set(w, ObjWork::fall_puff_wait, wait - 1);
    const int16_t left = f.get(w, ObjWork::fall_puffs_left);
    if (left != 0) {
        // The remaining puffs come whatever turn_offset is by now; that threshold only starts a
        // burst.
        f.call<effect_puff_behind_feet>(o, 0.0f);
        f.set(w, ObjWork::fall_puffs_left, static_cast<int16_t>(left - 1));
        // Gives 2 to 5 calls until the next puff. It is also set after the last puff, so a new
        // burst cannot start at once.
        f.set(w, ObjWork::fall_puff_wait, static_cast<int32_t>((random(f) & 3) + 2));
    } else if (f.get(w, ObjWork::turn_offset) < -10.0f) {
        // A burst has one or two puffs, and the first comes after a wait of 4 to 7 calls, since
        // OR-ing 4 onto 0..3 adds it.
        f.set(w, ObjWork::fall_puffs_left, static_cast<int16_t>((random(f) & 1) + 1));
        f.set(w, ObjWork::fall_puff_wait, static_cast<int32_t>((random(f) & 3) | 4));
    }
}

// effect_skid_burst(object): the skid burst when the run reverses.
GAME_FUNC(0x80021E8C, 0x7C, effect_skid_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float t = f.get(o, GameObject::target_velocity[0]);
    // A product of zero or less means the object still moves against the wanted direction or
    // stands still. With a target of 2, a velocity of -3 or 0 gives a burst and a velocity of 1
    // gives none.
    if (std::fabs(t) > 1.5f && !in_medium(f, o) && f.get(o, GameObject::velocity[0]) * t <= 0.0f) {
        f.call<effect_burst_from_table>(o, 2u);
    }
}

// effect_rotate_point(result, x, y, sine, cosine): the rotation of (x, y).
GAME_FUNC(0x80021F08, 0x4C, effect_rotate_point) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    const float x = f.arg_word_f(1), y = f.arg_word_f(2), s = f.arg_word_f(3), c = f.arg_word_f(4);
    // Writes two consecutive floats at the result address. The point (1, 0) with sine 1 and cosine
    // 0 becomes (0, 1).
    f.wr<float>(out, x * c - y * s);
    f.wr<float>(out + 4, x * s + y * c);
}

// effect_burst_from_table(object, variant): a burst from the tables of the variant,
// mirrored with the facing and turned with the slope.
GAME_FUNC(0x80021F54, 0x32C, effect_burst_from_table) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), v = f.arg_u32(1);
    if (in_medium(f, o)) return;
    // The count bounds the index into all five arrays of this variant; a count of 0 creates
    // nothing.
    const uint32_t n = f.rd<uint32_t>(EffectData::kBurstCounts + 4 * v);
    const bool mirrored = f.get(o, GameObject::pose) != 0;
    // Positions are mirrored and scaled through sx, while velocities are only mirrored, through g,
    // so a larger object does not throw its burst faster.
    const float sx = mirrored ? -f.get(o, GameObject::local_scale[0]) : f.get(o, GameObject::local_scale[0]);
    const float g = mirrored ? -1.0f : 1.0f;
    const float sy = f.get(o, GameObject::local_scale[1]);
    const float k = f.get(EffectData::burst_size) * f.get(o, GameObject::local_scale[0]);
    const float yo = foot_level(f, o);
    const float slope = f.get(o, GameObject::ground_angle);
    const float s = f.call_f<angle_sine>(slope), c = f.call_f<angle_cosine>(slope);
    const Position p = world(f, o);
    const float z = p.z - f.get(EffectData::burst_depth);
    // Room for two rotated points: the position in the first 8 bytes, the velocity in the last 8.
    ZadoveStackFrame frame(ctx, 16);
    const uint32_t turned = frame.addr();
    for (uint32_t i = 0; i < n; i++) {
        // The foot level is added before the rotation, so the burst's origin swings with the slope
        // around the object's position instead of staying straight below it.
        f.call<effect_rotate_point>(turned, table_entry(f, EffectData::kBurstX, v, i) * sx,
                                    table_entry(f, EffectData::kBurstY, v, i) * sy + yo, s, c);
        const float px = f.rd<float>(turned) + p.x, py = f.rd<float>(turned + 4) + p.y;
        f.call<effect_rotate_point>(turned + 8, table_entry(f, EffectData::kBurstVelX, v, i) * g,
                                    table_entry(f, EffectData::kBurstVelY, v, i), s, c);
        const float qx = f.rd<float>(turned + 8), qy = f.rd<float>(turned + 12);
        const float size = table_entry(f, EffectData::kBurstSizes, v, i) * k;
        // Variant 3, used by the heavy landing, goes to its own service at four times the table
        // size; both branches share the same two parameters.
        if (v == 3) {
            spawn(f, EffectData::kBigEffectSlot,
                  {px, py, z, 4.0f * size, 4.0f * size, qx, qy, f.get(EffectData::big_param1),
                   f.get(EffectData::big_param2)});
        } else {
            spawn(f, EffectData::kEffectSlot,
                  {px, py, z, size, size, qx, qy, f.get(EffectData::big_param1), f.get(EffectData::big_param2)});
        }
    }
}

// effect_run_dust(object): dust every eighth step of a hard run.
GAME_FUNC(0x80022280, 0xE0, effect_run_dust) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int16_t x = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::x);
    // The step must be a multiple of 8, so 16 passes and 17 does not. The negation is done in int,
    // so the lowest 16-bit value does not overflow.
    if ((x < 0 ? -x : x) < 45 || in_medium(f, o) || (f.get(step_block_of(o), ObjStepBlock::step) & 7) != 0) return;
    const float other = f.get(w, ObjWork::facing_factor_other);
    float vx;
    // With any of the top four contact bits set, the object's own velocity is left out of the
    // puff's.
    if ((f.get(w, ObjWork::contact_all) >> 28) != 0) {
        vx = other;
    } else {
        vx = f.get(o, GameObject::velocity[0]) + other;
        // Clamped to -1..1: a velocity of 3 with a factor of -1 gives 2, which becomes 1.
        vx = vx > 1.0f ? 1.0f : vx < -1.0f ? -1.0f : vx;
    }
    f.call<effect_puff_behind_feet>(o, vx);
}

// effect_landing_impact(object): the landing impact.
GAME_FUNC(0x80022594, 0x108, effect_landing_impact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // Written as a negated comparison, so a NaN speed also ends here; exactly 4.5 counts as a
    // landing.
    if (!(f.get(o, GameObject::saved_velocity[1]) >= 4.5f) || in_medium(f, o)) return;
    if (f.get(o, GameObject::sub_state) != 15) {
        f.call<effect_burst_from_table>(o, 1u);
        return impact_feedback(f, 30, 10, 9);
    }
    f.call<effect_burst_from_table>(o, 3u);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    // Keeps the low three bits and replaces the rest with 0x20, so 0x2D becomes 0x25. A repeated
    // landing restarts the value instead of adding to it.
    f.set(camera, CameraRecord::shake_left, (f.get(camera, CameraRecord::shake_left) & 7) | 0x20);
    f.set(camera, CameraRecord::landed_next, 1u);
    f.set(work_of(f, o), ObjWork::landing_timer, int16_t{32});
    f.set(camera, CameraRecord::shake_row, 0u);
    // The sweep runs only while boost_timer is nonzero; the burst and the shake do not depend on
    // it.
    if (f.get(GameGlobals::kAddress, GameGlobals::boost_timer) != 0) f.call<landing_sweep_all>();
    impact_feedback(f, 100, 30, 5);
}

// effect_debris(x, y, z, direction, count): debris flying the given way,
// growing particle by particle.
GAME_FUNC(0x8002269C, 0x128, effect_debris) {
    Frame f(rdram, ctx);
    // The first two floats arrive in float registers and the later ones as raw argument words, as
    // the MIPS calling convention has it, hence the two kinds of reader.
    const float x = f.arg_f(0), y = f.arg_f(1), z = f.arg_word_f(2), d = f.arg_word_f(3);
    const int32_t n = f.arg_s32(4);
    float size = f.get(EffectData::debris_size);
    for (int32_t i = 0; i < n; i++) {
        const float r1 = random_fraction(f), r2 = random_fraction(f);
        // The horizontal speed takes its sign from d, and the vertical one starts from -5. With
        // both fractions at 0.5 and d = -1 the velocity is (-1, -6.5).
        spawn(f, EffectData::kDebrisSlot, {x, y, z, size, size, 2.0f * r1 * d, -3.0f * r2 - 5.0f, 0.0f, 0.5f});
        size += f.get(EffectData::debris_growth);
    }
}

// effect_debris_from_hit(object, W): debris away from the side the object was hit.
GAME_FUNC(0x800227C4, 0xC8, effect_debris_from_hit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const Position p = world(f, o);
    const float sx = f.get(o, GameObject::local_scale[0]);
    // Three particles start 18 scaled units to one side of the object and fly toward the opposite
    // direction of x: from the positive side with -1, from the negative side with 1.
    if (f.get(w, ObjWork::trigger_side) != 0) {
        f.call<effect_debris>(p.x + 18.0f * sx, p.y, p.z - f.get(EffectData::debris_depth_right), -1.0f, 3u);
    } else {
        f.call<effect_debris>(p.x - 18.0f * sx, p.y, p.z - f.get(EffectData::debris_depth_left), 1.0f, 3u);
    }
}

// effect_shot(object, u, v): the shot effect from a point of the
// object's own frame; it inherits the horizontal motion only.
GAME_FUNC(0x8002288C, 0x1CC, effect_shot) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float u = f.arg_word_f(1), v = f.arg_word_f(2);
    const uint32_t draw = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    if (f.get(draw, ScreenDrawState::shot_block) != 0) return;
    const float wf = f.get(w, ObjWork::facing_factor);
    const float slope = f.get(o, GameObject::ground_angle);
    const float s = f.call_f<angle_sine>(slope), c = f.call_f<angle_cosine>(slope);
    const float p = f.get(o, GameObject::pivot[1]);
    const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
    const float k = f.get(EffectData::shot_speed);
    // The offset is turned by the slope around the pivot height p, which is then added back
    // scaled. On flat ground at scale 1 this leaves the object's position plus (u * wf, v). Of the
    // object's own velocity only the x part enters, while displacement and extra_velocity count on
    // both axes.
    const Effect e{
        (c * u * wf - (v - p) * s) * sx + f.get(o, GameObject::world_pos[0]),
        s * u * wf + (v - p) * c + f.get(o, GameObject::world_pos[1]) + p * sy,
        f.get(o, GameObject::world_pos[2]) + f.get(EffectData::shot_depth),
        f.get(EffectData::shot_scale_x),
        f.get(EffectData::shot_scale_y),
        (k * wf * c - 0.5f * s) * sx +
            (f.get(o, GameObject::velocity[0]) * f.get(o, GameObject::velocity_factor[0]) * c +
             f.get(o, GameObject::displacement[0])) +
            f.get(w, ObjWork::extra_velocity[0]),
        (k * wf * s + 0.5f * c) * sy + f.get(o, GameObject::displacement[1]) + f.get(w, ObjWork::extra_velocity[1]),
        f.get(EffectData::shot_param1),
        f.get(EffectData::shot_param2),
    };
    spawn(f, EffectData::kEffectSlot, e);
}

// ---------------------------------------------------------------------------
// The on-screen sweep
// ---------------------------------------------------------------------------

// landing_sweep_all(): every object of the current list and its subtree,
// children first.
GAME_FUNC(0x80022558, 0x3C, landing_sweep_all) {
    Frame f(rdram, ctx);
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    // The walker gets landing_sweep_object as its callback. That routine may release an object
    // with its tree, so the children have to be visited before their parent.
    f.call<slot_array_walk>(f.get(list, ObjList::slots), static_cast<int32_t>(f.get(list, ObjList::count)),
                            function_address<object_tree_walk_post>, function_address<landing_sweep_object>);
}

// landing_sweep_object(object): destroy what is of class 10 on screen, defeat what
// is of class 11.
GAME_FUNC(0x80022448, 0x110, landing_sweep_object) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if ((f.get(o, GameObject::id) >> ObjId::kGroupShift) != ObjId::kGroupScreenCulled) return;
    const uint16_t cls = (f.get(o, GameObject::id_low) >> ObjId::kClassShift) & 0xF;
    // Handled before the screen test below, so class 11 is defeated wherever it stands.
    if (cls == kClassDefeated) {
        f.call<defeat_plain>(o, 0u);
        return;
    }
    if (cls != kClassDestroyed) return;
    // Kept in locals because the sound's pan still needs them after the calls below.
    const int32_t sx = f.get(o, GameObject::screen_x), sy = f.get(o, GameObject::screen_y);
    // The limits are inclusive: an x of 367 is still swept, 368 is not.
    if (sx < -47 || sx > 367 || sy < -47 || sy > 287) return;
    // The object hears of its end, with 255 as the message, while it is still intact; an empty
    // routine is skipped.
    call_if_set(f, f.get(o, GameObject::message_routine), o, 255u);
    // Has to run before the release, since the drop takes its position from this object.
    f.call<landing_sweep_drop>(o);
    const uint32_t set = probes_of(f, o);
    // An object without a probe set is allowed here. One that has a support is detached, and its
    // carrier link cleared, before it is released.
    if (set != 0 && support_of(f, set) != 0) {
        f.call<object_unparent>(o);
        f.set(set, ObjProbeSet::carrier, 0u);
    }
    f.call<sound_request_effect>(kSweepSound, U32(f.call<sound_args_pan>(sx, sy)));
    f.call<object_tree_release>(o);
}

// landing_sweep_drop(object): the dropped object and its puff where the swept
// one stood.
GAME_FUNC(0x80022360, 0xE8, landing_sweep_drop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t index = f.get(GameGlobals::kAddress, GameGlobals::drop_kind);
    const uint16_t kind = f.rd<uint16_t>(EffectData::kDropKinds + 2 * static_cast<uint32_t>(index));
    const uint32_t instance = U32(f.call<kind_free_instance_number>(static_cast<uint32_t>(kind))) & 0xFFFF;
    const float x = f.get(o, GameObject::world_pos[0]), y = f.get(o, GameObject::world_pos[1]),
                z = f.get(o, GameObject::world_pos[2]);
    // The kind fills the upper half of the id, 0x1800 and the instance number the lower: kind 5
    // with instance 3 gives 0x00051803.
    const uint32_t id = (static_cast<uint32_t>(kind) << 16) | 0x1800 | instance;
    const uint32_t drop = U32(f.call<object_create>(id, x, y, z));
    // When no object could be created there is no puff either, but the caller still releases the
    // swept object.
    if (drop == 0) return;
    f.call<object_pending_add>(drop);
    f.set(drop, GameObject::kind_word, 2);
    spawn(f, EffectData::kEffectSlot, {x, y, z - f.get(EffectData::drop_depth), 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
}
