// Surface effects of the ground tile: movement factors by kind class, and
// entering or leaving a medium tile (kind class 0x10) with splash and sound.
#include "game/function.h"
#include <cmath>

#include "collision/probe_access.h"
#include "game/records/object_list.h"
#include "game/records/object_work.h"
#include "game/records/screen_draw_state.h"
#include "game/records/surface_strip.h"

using namespace game;
using namespace game::collision;

namespace game::collision {
namespace {

constexpr float kSplashHeight = 2.0f;
constexpr float kSplashPerSpeed = 2.5f, kSplashMin = 5.0f, kSplashMax = 20.0f;
constexpr int16_t kTallFrom = 48;  // taller objects use the deeper sounds
constexpr uint32_t kSoundEnterSmall = 45, kSoundLeaveSmall = 46, kSoundEnterTall = 47, kSoundLeaveTall = 48;
constexpr uint8_t kEffectFrames = 5;

// Entry [row][class] of a surface table of f32.
float surface_value(uint8_t* rdram, uint32_t table, uint32_t row, uint32_t c) {
    return rd<float>(rdram, table + 4 * (row * ProbeData::kClasses + c));
}

void scale(uint8_t* rdram, uint32_t o, Field<float> factor, float by) {
    factor.set(rdram, o, factor.get(rdram, o) * by);
}

// The service slot's routine of the current registry list, 0 when none.
uint32_t service(uint8_t* rdram, uint32_t slot) {
    const uint32_t list = GameGlobals::service_registry.get(rdram, GameGlobals::kAddress);
    const uint32_t slots = list != 0 ? ObjList::slots.get(rdram, list) : 0;
    return slots != 0 ? rd<uint32_t>(rdram, slots + 4 * slot) : 0;
}

}  // namespace
}  // namespace game::collision

// surface_factors_apply(object, probe set, code, mode 0/1): multiplies the movement
// factors and adds the slope drift of the tile's class.
GAME_FUNC(0x8004A9C4, 0x19C, surface_factors_apply) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1), code = f.arg_u32(2) & 0xFFFF, mode = f.arg_u32(3);
    if (no_tile(code) || is_slope(code)) return;
    const uint32_t c = kind_byte(code) >> 3;
    const uint32_t medium = f.get(ps, ObjProbeSet::in_medium) != 0 ? 1 : 0;
    const float g = f.get(o, GameObject::ground_angle);
    float s = 1.0f;
    uint32_t row = 1;
    if (g > f.get(ProbeData::flat_high) || g < f.get(ProbeData::flat_low)) {
        s = f.call_f<angle_sine>(g);
        row = 0;
    }
    const uint32_t by_medium = mode * 2 + medium;
    const float move = surface_value(rdram, ProbeData::kMovements, by_medium, c);
    scale(rdram, o, GameObject::velocity_factor[0], surface_value(rdram, ProbeData::kSpeeds, by_medium, c));
    scale(rdram, o, GameObject::velocity_factor[1], move);
    scale(rdram, o, GameObject::velocity_factor[2], move);
    const float drift = surface_value(rdram, ProbeData::kDrifts, row, c);
    f.set(o, GameObject::displacement[0], f.get(o, GameObject::displacement[0]) + drift * s);
}

// surface_medium_track(probe set, object, code): tracks the medium byte; on a
// change, the splash, then (not for the player) the enter or leave sound.
GAME_FUNC(0x8004AB60, 0x23C, surface_medium_track) {
    Frame f(rdram, ctx);
    const uint32_t ps = f.arg_u32(0), o = f.arg_u32(1), code = f.arg_u32(2) & 0xFFFF;
    const uint8_t on = kind_class(code) == TileCode::kMediumClass ? 1 : 0;
    const uint8_t old = f.get(ps, ObjProbeSet::in_medium);
    f.set(ps, ObjProbeSet::in_medium_before, old);
    f.set(ps, ObjProbeSet::in_medium, on);
    if (on == old || (f.get(ps, ObjProbeSet::contact) & ObjProbeSet::kFloorContact)) return;

    // The surface publishes its service block, whose first word is the
    // surface object itself.
    const uint32_t draw_state = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    const uint32_t block = draw_state != 0 ? f.get(draw_state, ScreenDrawState::surface_service) : 0;
    const uint32_t splasher = block != 0 ? f.get(block, SurfaceService::surface) : 0;
    const uint32_t work = splasher != 0 ? f.get(splasher, GameObject::work) : 0;
    if (work != 0) {
        float size = kSplashPerSpeed * std::fabs(f.get(o, GameObject::velocity[1]));
        size = size < kSplashMin ? kSplashMin : (size > kSplashMax ? kSplashMax : size);
        f.call_addr(f.get(work, ObjWork::splash_routine), f.get(work, ObjWork::splash_argument),
                    f.rd<uint32_t>(GameObject::world_pos.at(o)), zadove_float_to_bits(kSplashHeight),
                    zadove_float_to_bits(size));
    }
    if (f.get(o, GameObject::kind_code) == ObjId::kPlayerKind) return;

    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const bool tall = f.get(o, GameObject::width) >= kTallFrom;
    if (on) {
        f.call<sfx_play>(tall ? kSoundEnterTall : kSoundEnterSmall, pan);
        f.set(ps, ObjProbeSet::effect_counter, kEffectFrames);
        const uint32_t hook = service(rdram, ServiceRegistry::kSplashSlot);
        if (hook != 0) f.call_addr(hook, GameObject::world_pos.at(o), GameObject::local_scale.at(o), 2);
    } else {
        f.call<sfx_play>(tall ? kSoundLeaveTall : kSoundLeaveSmall, pan);
    }
}
