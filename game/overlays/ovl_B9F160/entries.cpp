// The swarm's own routines beside its states: the frame gate, its sound,
// the point it heads for, its speed steps, the position tests, the cursor
// over its entries and their placement, its work and display set-up, and
// the drawing of its entries.
#define GAME_SECTION_ROM 0xB9F160u
#define GAME_SECTION_RAM 0x8043EF00u
#include "game/function.h"

#include <algorithm>
#include <cmath>

#include "game/records/game_object.h"
#include "game/records/swarm.h"

GAME_OVERLAY_ADDRESSES();

using game::GameObject;
using game::SwarmEntry;
using Data = game::SwarmOverlay;
using Work = game::SwarmWork;

namespace {

uint32_t work_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::work); }

}  // namespace

// func_8043EF80(swarm, volume, volume): its humming, started in a free
// column when it has none, else kept up; the two volumes are averaged.
GAME_FUNC(0x8043EF80, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto volume = static_cast<int32_t>((f.arg_word_f(1) + f.arg_word_f(2)) * 0.5f);
    const uint32_t args = U32(f.call<func_80067D5C>(volume, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Data::kNoColumn) {
        f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<func_80067F78>(Data::kSwarmSound, args)));
    } else {
        f.call<func_800678F0>(Data::kSwarmSound, static_cast<uint32_t>(column), args);
    }
}

// func_8043EFF8(swarm, volume): the humming at one volume.
GAME_FUNC(0x8043EFF8, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t volume = f.arg_u32(1);
    f.call<func_8043EF80>(f.arg_u32(0), volume, volume);
}

// func_8043F150(swarm): r2 = 1 on every second frame it is asked: the
// entries step at half the frame rate.
GAME_FUNC(0x8043F150, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t open = f.get(w, Work::gate) == 1 ? 1 : 0;
    f.set(w, Work::gate, 1 - open);
    f.ret(open);
}

// func_8043F360(swarm): its point follows it, never farther than the reach
// from it on either axis.
GAME_FUNC(0x8043F360, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    for (uint32_t axis = 0; axis < 2; axis++) {
        const float at = f.get(o, GameObject::local_pos[axis]);
        const float d = std::clamp(f.get(w, Work::point[axis]) - at, -Data::kPointReach, Data::kPointReach);
        f.set(w, Work::point[axis], at + d);
    }
}

// func_8043F33C(swarm): one more entry let out a frame at the start, up to
// the first few.
GAME_FUNC(0x8043F33C, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    const int32_t out = f.get(w, Work::out_count);
    if (out < Data::kFirstOut) f.set(w, Work::out_count, out + 1);
}

// func_8043FB94(swarm): its vertical speed grows by its step.
GAME_FUNC(0x8043FB94, 0x14) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) + f.get(o, GameObject::velocity_step[1]));
}

// func_8043FBA8(swarm): its vertical speed moves by its step toward the
// target, stopping there from either side.
GAME_FUNC(0x8043FBA8, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = f.get(o, GameObject::velocity[1]), target = f.get(o, GameObject::target_velocity[1]);
    const float step = std::fabs(f.get(o, GameObject::velocity_step[1]));
    f.set(o, GameObject::velocity[1], v < target ? std::min(v + step, target) : std::max(v - step, target));
}

namespace {

// Within `window` of the other object's world position on both axes.
bool within(const Frame& f, uint32_t o, uint32_t other, float window) {
    const float dx = f.get(other, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(other, GameObject::world_pos[1]) - f.get(o, GameObject::world_pos[1]);
    return std::fabs(dx) < window && std::fabs(dy) < window;
}

uint32_t player(const Frame& f) { return U32(f.call<func_8004700C>()); }

}  // namespace

// func_804406D0(swarm): r2 = 1 when the player is within the far window,
// unless the test is held off.
GAME_FUNC(0x804406D0, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), Work::hold_off) != 0) return f.ret(0);
    const uint32_t p = player(f);
    f.ret(p != 0 && within(f, o, p, Data::kFarWindow) ? 1 : 0);
}

// func_80440950(swarm): r2 = 1 once it has arrived at its point.
GAME_FUNC(0x80440950, 0xA8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float dx = f.get(w, Work::point[0]) - f.get(o, GameObject::world_pos[0]);
    const float dy = f.get(w, Work::point[1]) - f.get(o, GameObject::world_pos[1]);
    f.ret(std::fabs(dx) < Data::kArrived && std::fabs(dy) < Data::kArrived ? 1 : 0);
}

// func_80440E3C(swarm): r2 = 1 when the player is within the middle window.
GAME_FUNC(0x80440E3C, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    f.ret(p != 0 && within(f, o, p, Data::kMidWindow) ? 1 : 0);
}

// func_804410DC(swarm): r2 = 1 once it is back at its holder; never for a
// swarm without one.
GAME_FUNC(0x804410DC, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    f.ret(parent != 0 && within(f, o, parent, Data::kArrived) ? 1 : 0);
}

// func_80441330(swarm): r2 = 1 when the player is out of the far window, or
// there is no player.
GAME_FUNC(0x80441330, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), p = player(f);
    f.ret(p == 0 || !within(f, o, p, Data::kFarWindow) ? 1 : 0);
}

// func_804413E0(swarm): r2 = 1 when it has strayed out of the middle window
// about its holder; never for a swarm without one.
GAME_FUNC(0x804413E0, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), parent = f.get(o, GameObject::parent);
    f.ret(parent != 0 && !within(f, o, parent, Data::kMidWindow) ? 1 : 0);
}
