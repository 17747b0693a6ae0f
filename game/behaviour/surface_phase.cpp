// The surface phase of the object step: probe 0 under the object, landing
// effects on kind-0x10 tiles, and the surface routine that five conditions
// choose from a table.
#include "behaviour/behaviour.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint32_t kLandingEffectSlot = 39;
constexpr uint16_t kNoLandingKind = 0x45BE;  // standing on it, a landing makes no effect
constexpr uint32_t kLandingSound = 2, kLandingAirSound = 44;

void surface_phase(const Frame& f, uint32_t table) {
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    f.call<surface_medium_landing>(o, set, w);
    const uint32_t index = 64 * (f.get(set, ObjProbeSet::in_medium) != 0 ? 1 : 0) +
                           32 * static_cast<uint32_t>(f.get(w, ObjWork::sub_state_flag)) +
                           16 * (standing(f.get(w, ObjWork::contact_probe)) ? 1 : 0) +
                           8 * (standing(f.get(w, ObjWork::contact_carried)) ? 1 : 0) +
                           4 * (support_of(f, set) != 0 ? 1 : 0);
    call_if_set(f, f.rd<uint32_t>(table + index), o, set, w);
}

}  // namespace

// surface_probe_zero(object, probe set): probe 0 at the world position.
GAME_FUNC(0x80020820, 0x24, surface_probe_zero) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_lookup>(o, f.arg_u32(1), 0u, GameObject::world_pos.at(o));
}

// surface_phase_plain: surface_phase_plain / surface_phase_held(object, probe set, W): the surface phase
// with the plain table and with the table of sub-state 3.
GAME_FUNC(0x8001F904, 0x98, surface_phase_plain) { surface_phase(Frame(rdram, ctx), ObjectStepData::kSurfaceRoutines); }
GAME_FUNC(0x8001F99C, 0x98, surface_phase_held) {
    surface_phase(Frame(rdram, ctx), ObjectStepData::kSurfaceRoutinesHeld);
}

// surface_medium_landing(object, probe set, W): landing effects on a kind-0x10 tile
// and the hold that keeps an object on one it slipped off.
GAME_FUNC(0x8001F560, 0x248, surface_medium_landing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    const uint8_t mode = f.get(o, GameObject::mode), sub = f.get(o, GameObject::sub_state);
    if (mode == 10 && (sub == 17 || sub == 11)) return;
    f.call<surface_medium_track>(set, o, static_cast<uint32_t>(tile_of(f, set, 0)));
    const bool now = f.get(set, ObjProbeSet::in_medium) != 0, before = f.get(set, ObjProbeSet::in_medium_before) != 0;
    const uint32_t support = support_of(f, set);
    if (now && !before) {
        if (support != 0 && f.get(support, GameObject::kind_code) == kNoLandingKind) return;
        const uint32_t spawn = objects::service_routine(f, kLandingEffectSlot);
        if (spawn != 0) {
            ZadoveStackFrame frame(ctx, 24);
            const uint32_t point = frame.addr(0), size = frame.addr(12);
            f.wr<float>(point, f.get(o, GameObject::world_pos[0]));
            f.wr<float>(point + 4, f.get(o, GameObject::world_pos[1]) - 4.0f);
            f.wr<float>(point + 8, f.get(o, GameObject::world_pos[2]));
            f.wr<float>(size, f.get(o, GameObject::local_scale[0]) * 2.25f);
            f.wr<float>(size + 4, f.get(o, GameObject::local_scale[1]) * 1.5f);
            f.wr<float>(size + 8, f.get(o, GameObject::local_scale[2]));
            const uint32_t effect = U32(f.call_addr(spawn, point, size, 2u));
            if (effect != 0) {
                // Its lower edge at the feet.
                const float half = 0.5f * static_cast<float>(f.get(effect, GameObject::height)) *
                                   f.get(effect, GameObject::local_scale[1]);
                f.set(effect, GameObject::local_pos[1], f.get(o, GameObject::world_pos[1]) - half);
            }
        }
        const int32_t sx = f.get(o, GameObject::screen_x), sy = f.get(o, GameObject::screen_y);
        if (standing(f.get(w, ObjWork::contact_all))) {
            f.call<sound_request_effect>(kLandingSound,
                                         U32(f.call<sound_args_pan_class_variant>(current_slot_sound(f), 4u, sx, sy)));
        } else {
            f.call<sound_request_effect>(kLandingAirSound,
                                         U32(f.call<sound_args_pan_class>(current_slot_sound(f), sx, sy)));
        }
        return;
    }
    if (!now && before && !standing(f.get(w, ObjWork::contact_probe)) && support == 0 &&
        f.get(w, ObjWork::movement_counter) == 0) {
        const float d = f.get(o, GameObject::world_pos[1]) - f.get(o, GameObject::prev_world_pos[1]);
        f.set(o, GameObject::world_pos[1], f.get(o, GameObject::prev_world_pos[1]));
        f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) - d);
        if (f.get(o, GameObject::velocity[1]) < 0.0f)
            f.set(o, GameObject::velocity[1], f.get(ObjectStepData::held_fall_speed));
        f.set(set, ObjProbeSet::in_medium, 1u);
    }
}
