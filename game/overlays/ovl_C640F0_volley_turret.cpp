// The background turret: while on screen it fires a volley of three walking
// bombs from its muzzles every 512 frames, each aimed at where the player
// will be when it reaches the player's depth, and warns before the next.
#define GAME_SECTION_ROM 0xC640F0u
#define GAME_SECTION_RAM 0x80517580u

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/step_block.h"
#include "game/records/volley_turret.h"
#include "overlays/kind_routines.h"

using namespace game;
using T = VolleyTurretOverlay;

GAME_OVERLAY_SECTION(VolleyTurretOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }

// Muzzle i of the turret: where it is in the world, the bomb it made (0 when
// the spawner gave none or there is none yet).
struct Shot {
    float x, y, z;
    uint32_t bomb;
};

Shot fire_muzzle(const Frame& f, uint32_t o, uint32_t muzzle) {
    const float a = f.get(o, GameObject::world_rot[2]);
    const float s = f.call_f<angle_sine>(a), k = f.call_f<angle_cosine>(a);
    const uint32_t mirrored = f.call<object_mirror_flag>(o) != 0 ? 1 : 0;
    const float dx =
        f.rd<float>(data(T::kMuzzleX) + T::kRowSize * mirrored + 4 * muzzle) * f.get(o, GameObject::local_scale[0]);
    const float dy = T::kMuzzleHeight * f.get(o, GameObject::local_scale[1]);
    Shot shot;
    shot.x = f.get(o, GameObject::world_pos[0]) + k * dx + s * dy;
    shot.y = f.get(o, GameObject::world_pos[1]) - s * dx + k * dy;
    shot.z = f.get(o, GameObject::world_pos[2]) + overlay_f32(f, T::kMuzzleDepth);
    // The spawner is the walking bomb's, offered once its overlay is in;
    // before that there is nothing to fire.
    shot.bomb = kinds::call_service(f, T::kBombService, shot.x, shot.y, shot.z, o, 0u);
    return shot;
}

// The sideways speed that brings the bomb to the player's aimed x by the
// time it reaches the player's depth, within the limit either way. At the
// player's own depth there is no time to get there: the limit toward the
// aim, or none when it is straight ahead (instead of a division by 0).
float side_speed(float aim_x, float x, float frames) {
    const float dx = aim_x - x;
    if (frames == 0.0f) return dx > 0.0f ? T::kMaxSideSpeed : (dx < 0.0f ? -T::kMaxSideSpeed : 0.0f);
    const float v = dx / frames;
    if (v > T::kMaxSideSpeed) return T::kMaxSideSpeed;
    if (v < -T::kMaxSideSpeed) return -T::kMaxSideSpeed;
    return v;
}

}  // namespace

// Entry: the one init, whatever kind it is asked for.
GAME_FUNC(0x80517580, 0x10, volley_turret_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<volley_turret_init>());
}

// volley_turret_run_step: the animation's step routine, then the pose it reached.
GAME_FUNC(0x80517590, 0x54, volley_turret_run_step) {
    Frame f(rdram, ctx);
    kinds::run_table_step(f);
}

// The volley: muzzles 0, 1 and 2 at counts 0, 16 and 32 of the cycle, the
// warning at 470; nothing, not even the count, while off screen or while
// there is no player.
GAME_FUNC(0x805175E4, 0x270, volley_turret_fire_volley) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t screen_x = f.get(o, GameObject::screen_x);
    if (screen_x < T::kScreenLeft || screen_x > T::kScreenRight) return;
    const int32_t count = f.get(o, GameObject::kind_word);
    for (uint32_t muzzle = 0; muzzle < T::kMuzzles; muzzle++) {
        if (count != T::kShotSpacing * static_cast<int32_t>(muzzle)) continue;
        const Shot shot = fire_muzzle(f, o, muzzle);
        if (shot.bomb == 0) continue;
        const uint32_t player = U32(f.call<player_find>());
        if (player == 0) return;
        const float frames = (f.get(player, GameObject::world_pos[2]) - shot.z) / T::kBombDepthSpeed;
        const auto facing = static_cast<uint32_t>(f.get(player, GameObject::pose));
        const float aim_x = f.get(player, GameObject::world_pos[0]) +
                            f.rd<float>(data(T::kAimX) + T::kRowSize * facing + 4 * muzzle) +
                            f.get(player, GameObject::velocity[0]) * frames;
        f.set(shot.bomb, GameObject::velocity[0], side_speed(aim_x, shot.x, frames));
        f.set(shot.bomb, GameObject::velocity[2], T::kBombDepthSpeed);
        f.set(shot.bomb, GameObject::velocity[1], T::kBombFallSpeed);
    }
    const int32_t next = (count + 1) & T::kCycleMask;
    f.set(o, GameObject::kind_word, next);
    if (next != T::kWarningCount) return;
    const uint32_t pan = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(T::kWarningSound, pan);
}

// volley_turret_state_firing: per frame of the firing modes: the volley, then the animation.
GAME_FUNC(0x80517854, 0x28, volley_turret_state_firing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<volley_turret_fire_volley>(o);
    f.call<volley_turret_run_step>(o);
}

// volley_turret_state_quiet: per frame of the quiet modes: the animation only.
GAME_FUNC(0x8051787C, 0x20, volley_turret_state_quiet) {
    Frame f(rdram, ctx);
    f.call<volley_turret_run_step>(f.arg_u32(0));
}

// Init: drawn, the cycle from its start, the mode it was made in; it never
// moves.
GAME_FUNC(0x8051789C, 0x4C, volley_turret_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(T::kGfx));
    f.set(o, GameObject::kind_word, 0);
    f.call<volley_turret_set_mode>(o, static_cast<uint32_t>(f.get(o, GameObject::mode)));
    f.set(o, GameObject::fullness, T::kFullness);
    f.set(o, GameObject::motion_routine, 0u);
}

// volley_turret_set_motion: (turret, n): motion n of the mode's list.
GAME_FUNC(0x805178E8, 0x5C, volley_turret_set_motion) {
    Frame f(rdram, ctx);
    kinds::set_mode_motion(f, data(T::kMotions));
}

// volley_turret_start_entry: the animation entry of the motion; its start routine and then its pose.
GAME_FUNC(0x80517944, 0x6C, volley_turret_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    kinds::start_entry_and_pose(
        f, o, data(T::kEntries) + ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// volley_turret_set_mode: (turret, mode): the mode's routine, motion 1 and its animation.
GAME_FUNC(0x805179B0, 0x50, volley_turret_set_mode) {
    Frame f(rdram, ctx);
    kinds::set_mode_state<volley_turret_set_motion, volley_turret_start_entry>(f, data(T::kRoutines), T::kMotionIndex);
}
