// An object that waits until its launch flag is raised, is launched
// sideways and rolls and spins along the floor for a limited time: downhill
// on sloped tiles, steered by contact with three neighbouring kinds, its
// rolling sound following its speed; at the end it releases itself with a
// sound and an effect.
#define GAME_SECTION_ROM 0xD967C0u
#define GAME_SECTION_RAM 0x80670280u
#include <cmath>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/timed_roller.h"
#include "overlays/kind_routines.h"

using game::EffectArgs;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeEntry;
using game::ProbeHeader;
using game::TimedRollerWork;
using game::work_of;
using Data = game::TimedRollerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr int16_t kNoColumn = 10;
constexpr uint32_t kFloorBits = 0xF00;

uint32_t header_of(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

uint32_t pan(const game::Frame& f, uint32_t o) {
    return static_cast<uint32_t>(
        f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

}  // namespace

// Entry: the one set-up.
GAME_FUNC(0x80670280, 0x10, timed_roller_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<timed_roller_init>());
}

// The end's effect where it stands, through the effect service; skipped
// when no effect service is loaded.
GAME_FUNC(0x80670290, 0x80, timed_roller_end_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(ctx, EffectArgs::kSize);
    const uint32_t e = locals.addr(0);
    f.set(e, EffectArgs::flags, 0u);
    f.set(e, EffectArgs::x, f.get(o, GameObject::local_pos[0]));
    f.set(e, EffectArgs::y, f.get(o, GameObject::local_pos[1]));
    f.set(e, EffectArgs::z, f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kEffectDepth));
    f.set(e, EffectArgs::scale_x, 2.0f);
    f.set(e, EffectArgs::scale_y, 2.0f);
    f.set(e, EffectArgs::vel_x, 0.0f);
    f.set(e, EffectArgs::vel_y, 0.0f);
    f.set(e, EffectArgs::param1, 0.0f);
    f.set(e, EffectArgs::param2, 0.0f);
    game::kinds::call_service(f, game::ServiceRegistry::kEffectSlot, e);
}

// Kind test: r2 = 1 for the kinds that steer it.
GAME_FUNC(0x80670310, 0x34, timed_roller_steers) {
    Frame f(rdram, ctx);
    const auto kind = static_cast<uint16_t>(f.arg_u32(0));
    for (const uint16_t k : Data::kSteeringKinds)
        if (kind == k) return f.ret(1);
    f.ret(0);
}

// Rolling sound: its parameter the speed.
GAME_FUNC(0x80670344, 0xA0, timed_roller_sound_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float level = std::fabs(f.get(o, GameObject::velocity[0])) * 127.0f * 0.5f;
    const auto value = static_cast<uint32_t>(static_cast<int32_t>(std::fabs(level)));
    const auto args = static_cast<uint32_t>(
        f.call<sound_args_pan_param>(value, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, args)));
        return;
    }
    f.call<sound_request_table_update>(Data::kSoundRow, static_cast<int32_t>(column), args);
}

// Removal: the rolling sound stopped first.
GAME_FUNC(0x806703E4, 0x34, timed_roller_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<int32_t>(f.get(o, GameObject::sound_column)));
    f.call<object_release_hook_default>(o);
}

// Waiting: launched sideways (and up, at full size) once its flag is
// raised; touchable once its delay has run down.
GAME_FUNC(0x80670418, 0xD0, timed_roller_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, TimedRollerWork::launch) != 0) {
        if (f.get(o, GameObject::local_scale[0]) == 1.0f) f.set(o, GameObject::velocity[1], -1.5f);
        f.set(o, GameObject::velocity[0], f.get(o, GameObject::pose) != 0 ? 2.0f : -2.0f);
        f.call<timed_roller_set_mode>(o, 1u, 1u);
    }
    const int32_t delay = f.get(w, TimedRollerWork::touch_delay);
    if (delay == 0) return;
    f.set(w, TimedRollerWork::touch_delay, delay - 1);
    if (delay - 1 != 1) return;
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
}

// Rolling: its life counted down; spinning with its speed, downhill on a
// slope, steered by the steering kinds it stands on, its sound on the floor
// and a sound when it leaves it.
GAME_FUNC(0x806704E8, 0x260, timed_roller_state_roll) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t set = f.get(o, GameObject::probe_set);
    const uint32_t contact = f.get(set, ObjProbeSet::carrier);
    const int32_t life = f.get(w, TimedRollerWork::life);
    f.set(w, TimedRollerWork::life, life - 1);
    if (life <= 1) {
        f.call<object_release>(o);
        f.call<timed_roller_end_effect>(o);
        f.call<sound_request_effect>(Data::kEndSound, pan(f, o));
        return;
    }
    float angle = f.get(o, GameObject::local_rot[2]) - 5.0f * f.get(o, GameObject::velocity[0]);
    if (angle >= 360.0f) angle -= 360.0f;
    if (angle < 0.0f) angle += 360.0f;
    f.set(o, GameObject::local_rot[2], angle);
    // A kind whose probe header has no slope probe has no slope to follow.
    const uint32_t header = header_of(f, o);
    const uint32_t slope = f.get(header, ProbeHeader::entries) + ProbeEntry::kSize * Data::kSlopeProbe;
    if (f.get(header, ProbeHeader::count) > Data::kSlopeProbe && f.get(slope, ProbeEntry::valid) != 0) {
        const float r = f.call_f<tile_angle_by_code>(static_cast<uint32_t>(f.get(slope, ProbeEntry::code)), 0u);
        if (r > 0.0f)
            f.set(o, GameObject::target_velocity[0], -2.0f);
        else if (r < 0.0f)
            f.set(o, GameObject::target_velocity[0], 2.0f);
    } else if (contact != 0 &&
               f.call<timed_roller_steers>(static_cast<uint32_t>(f.get(contact, GameObject::kind_code))) != 0) {
        const float a = -f.get(contact, GameObject::world_rot[2]);
        const float c = f.call_f<angle_cosine>(a), s = f.call_f<angle_sine>(a);
        f.set(o, GameObject::target_velocity[0], f.get(o, GameObject::velocity[1]) * c * s < 0.0f ? -2.0f : 2.0f);
    }
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    if ((f.get(set, ObjProbeSet::contact) & kFloorBits) != 0) {
        f.set(w, TimedRollerWork::airborne, 0);
        f.call<timed_roller_sound_update>(o);
    } else if (f.get(w, TimedRollerWork::airborne) == 0) {
        f.set(w, TimedRollerWork::airborne, 1);
        f.call<sound_request_effect>(Data::kAirborneSound, pan(f, o));
    }
}

// Motion descriptor for facing n of the sub-state's array.
GAME_FUNC(0x80670748, 0x5C, timed_roller_load_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t sub = f.get(o, GameObject::sub_state);
    f.call<object_motion_params_load>(
        o, f.rd<uint32_t>(overlay_base() + Data::kMotions + 4 * sub) + game::MotionDescriptor::kSize * n);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// Set-up: its work (or it goes), its rolling sound started, out of the
// contact lists until its delay has run down, waiting.
GAME_FUNC(0x806707A4, 0xD8, timed_roller_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, TimedRollerWork::kSize));
    if (w == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::work, w);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::removal_routine, game::address_of<timed_roller_release>());
    f.set(o, GameObject::sound_column,
          static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan(f, o))));
    f.set(w, TimedRollerWork::life, Data::kLife);
    f.set(w, TimedRollerWork::touch_delay, Data::kTouchDelay);
    f.set(w, TimedRollerWork::airborne, 0);
    f.set(w, TimedRollerWork::launch, 0);
    f.call<object_leave_contact_lists>(o);
    f.set(header_of(f, o), ProbeHeader::want_list1, int16_t{0});
    f.call<timed_roller_set_mode>(o, 1u, 0u);
}

// Set-mode (object, mode, sub-state): the state routine and the
// sub-state's descriptor for its facing.
GAME_FUNC(0x8067087C, 0x64, timed_roller_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStates, Data::kStateRow);
    f.call<timed_roller_load_motion>(o, static_cast<uint32_t>(f.get(o, GameObject::pose)));
}
