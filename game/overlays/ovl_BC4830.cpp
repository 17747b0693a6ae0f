// The gusting wind over the whole view: a source that runs the gust cycle
// and its looping sound, and a second, wider layer of drifting particles
// that takes its wind from the source.
#define GAME_SECTION_ROM 0xBC4830u
#define GAME_SECTION_RAM 0x804645D0u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/wind_particles.h"

using game::GameObject;
using game::WindOverlay;
using game::WindWork;

GAME_OVERLAY_SECTION(WindOverlay::kCodeSize);

// Entry: the wind source's init, the particle layer's, 0 for other codes.
GAME_FUNC(0x804645D0, 0x40) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    uint32_t init = 0;
    if (kind == WindOverlay::kWindKind) init = overlay_base() + WindOverlay::kWindInit;
    if (kind == WindOverlay::kDriftKind) init = overlay_base() + WindOverlay::kDriftInit;
    f.ret(init);
}

// Stops the wind sound; its column is free again.
GAME_FUNC(0x80464610, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80067878>(WindOverlay::kWindSound, static_cast<uint32_t>(f.get(o, GameObject::sound_column)));
    f.set(o, GameObject::sound_column, WindOverlay::kNoSound);
}

// The wind sound, loud as the wind is strong against its target; a target
// of 0 is a calm that stays silent rather than a division by zero.
GAME_FUNC(0x80464650, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float target = f.get(o, GameObject::target_velocity[0]);
    const int32_t volume =
        target == 0.0f ? 0 : static_cast<int32_t>(std::fabs(f.get(o, GameObject::velocity[0]) * 127.0f / target));
    const uint32_t args = U32(f.call<func_80067D5C>(volume, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == WindOverlay::kNoSound) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<func_80067F78>(WindOverlay::kWindSound, args)));
    } else {
        f.call<func_800678F0>(WindOverlay::kWindSound, static_cast<uint32_t>(column), args);
    }
}

// Gust cycle: rise toward the target, die away, calm, then start again,
// turned round on an odd random number; the sound follows.
GAME_FUNC(0x80464DAC, 0xF8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = f.get(o, GameObject::work);
    const int32_t t = f.get(w, WindWork::gust_timer) + 1;
    f.set(w, WindWork::gust_timer, t);
    const float speed = f.get(o, GameObject::velocity[0]);
    if (t < WindOverlay::kRiseEnd) {
        const float target = f.get(o, GameObject::target_velocity[0]);
        f.set(o, GameObject::velocity[0], speed + (target - speed) * f.rd<float>(overlay_base() + WindOverlay::kRiseFactor));
    } else if (t < WindOverlay::kFallEnd) {
        f.set(o, GameObject::velocity[0], speed + (0.0f - speed) * f.rd<float>(overlay_base() + WindOverlay::kFallFactor));
    } else if (t < WindOverlay::kCalmEnd) {
        f.set(o, GameObject::velocity[0], 0.0f);
    } else {
        f.set(w, WindWork::gust_timer, 0);
        if ((f.call<func_800653D8>() & 1) != 0) {
            f.set(o, GameObject::target_velocity[0], -f.get(o, GameObject::target_velocity[0]));
        }
    }
    f.call<func_80464650>(o);
}

// Removal: the sound stops before the standard release.
GAME_FUNC(0x804652A8, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80464610>(o);
    f.ret(f.call<func_80045BD8>(o));
}

// func_80466010(parent, x, y, z): the drift object at (x, y, z), attached
// to the parent and following it; none when no instance or record is free.
GAME_FUNC(0x80466010, 0x1E8) {
    Frame f(rdram, ctx);
    const uint32_t parent = f.arg_u32(0), x = f.arg_u32(1), y = f.arg_u32(2), z = f.arg_u32(3);
    const auto n = static_cast<uint32_t>(f.call<func_80047090>(game::WindOverlay::kDriftKind));
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = uint32_t{game::WindOverlay::kDriftKind} << 16 | game::WindOverlay::kDriftClass | n;
    const uint32_t c = U32(f.call<func_8004613C>(id, x, y, z));
    // A record that could not be made is not attached.
    if (c == 0) return f.ret(0);
    f.call<func_80047F9C>(parent, c);
    f.set(c, game::GameObject::attach_mode, uint8_t{1});
    f.ret(c);
}
