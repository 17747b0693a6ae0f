// A flying platform that the player can ride: it flies toward the player's
// side holding its hover height and flapping, and the top of its collision
// shape follows the flap. A spawner sends one in from beyond the camera's
// edge every 145 frames while there is a player.
#define GAME_SECTION_ROM 0xC265C0u
#define GAME_SECTION_RAM 0x804C9340u
#include <cmath>

#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/flying_platform.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::CameraRecord;
using game::FlyingPlatformOverlay;
using game::FlyingPlatformWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjectRun;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjStepBlock;
using game::ProbeHeader;

GAME_OVERLAY_SECTION(FlyingPlatformOverlay::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }
uint32_t header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}

// The probe header's box centre, kept in the work.
void keep_box(const game::Frame& f, uint32_t o) {
    const uint32_t w = f.get(o, GameObject::work), h = header(f, o);
    for (uint32_t i = 0; i < 3; i++) f.set(w, FlyingPlatformWork::box[i], f.get(h, ProbeHeader::box_centre[i]));
}

}  // namespace

// flying_platform_entry: entry (address of the kind code): the platform's init, or the spawner's
// after the platforms' pool is set up; 0 for another code.
GAME_FUNC(0x804C9340, 0x64, flying_platform_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    if (kind == FlyingPlatformOverlay::kPlatformKind) return f.ret(game::address_of<flying_platform_init>());
    if (kind != FlyingPlatformOverlay::kSpawnerKind) return f.ret(0);
    f.call<pool_init>(at(FlyingPlatformOverlay::kPool), at(FlyingPlatformOverlay::kPoolStorage),
                      FlyingPlatformOverlay::kPoolElements);
    f.ret(game::address_of<flying_platform_spawner_init>());
}

// flying_platform_carry_riders: carries what stands on it; out of category list 1 while the player
// stands on it.
GAME_FUNC(0x804C93A4, 0xAC, flying_platform_carry_riders) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_on_surface>(o, 2.0f);
    const uint32_t h = header(f, o);
    const bool in_list = f.get(h, ProbeHeader::in_list[1]) != 0;
    if (game::kinds::first_child_of_kind(f, o, game::ObjId::kPlayerKind) != 0) {
        if (!in_list) return;
        f.set(h, ProbeHeader::honour_lists, 0);
        f.call<object_leave_targets>(o);
    } else if (!in_list) {
        f.set(h, ProbeHeader::honour_lists, 1);
        f.call<object_join_targets>(o);
    }
}

// flying_platform_flap_top: the collision top one step toward the pose's height.
GAME_FUNC(0x804C9450, 0xA0, flying_platform_flap_top) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = header(f, o);
    keep_box(f, o);
    const int16_t target = f.rd<int16_t>(at(FlyingPlatformOverlay::kTopHeights) + 2u * f.get(o, GameObject::frame_id));
    int16_t top = f.get(h, ProbeHeader::box_centre[1]);
    if (top < target)
        top++;
    else if (top > target)
        top--;
    f.set(h, ProbeHeader::box_centre[1], top);
    f.set(h, ProbeHeader::surface_centre[1], top);
}

// Motion routine: the standard motion, then the riders.
GAME_FUNC(0x804C94F0, 0x28, flying_platform_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_motion_default>(o);
    f.call<flying_platform_carry_riders>(o);
}

// Start: toward the player's side from rest.
GAME_FUNC(0x804C9518, 0xB8, flying_platform_start_toward_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    const uint32_t dir =
        player != 0 && GameObject::world_pos.get(rdram, o, 0) < GameObject::world_pos.get(rdram, player, 0) ? 1u : 0u;
    const float step = overlay_f32(f, FlyingPlatformOverlay::kSpeedStep),
                start = overlay_f32(f, FlyingPlatformOverlay::kStartSpeed);
    GameObject::velocity_step.set(rdram, o, 0, step);
    GameObject::velocity_step.set(rdram, o, 1, step);
    GameObject::velocity.set(rdram, o, 0, 0.0f);
    GameObject::velocity.set(rdram, o, 1, 0.0f);
    GameObject::target_velocity.set(rdram, o, 1, start);
    GameObject::target_velocity.set(rdram, o, 0,
                                    overlay_f32(f, FlyingPlatformOverlay::kDirectionFactors + 4 * dir) * start);
    f.set(o, GameObject::motion_routine, game::address_of<flying_platform_motion>());
    const uint32_t word = f.rd<uint32_t>(at(FlyingPlatformOverlay::kDirectionWords) + 4 * dir);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(word));
    f.set(o, GameObject::entry_variant, static_cast<int32_t>(word));
    f.set(o, GameObject::pose, static_cast<int32_t>(word));
}

// Flap: 15 poses of 4 frames; the step count runs to 30 poses.
GAME_FUNC(0x804C95D0, 0x54, flying_platform_flap_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = GameObject::step_block.at(o);
    const uint32_t tick = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, tick);
    if (tick < FlyingPlatformOverlay::kFramesPerPose) return;
    f.set(block, ObjStepBlock::tick, 0u);
    uint16_t pose = f.get(o, GameObject::frame_id) + 1;
    const int32_t step = f.get(block, ObjStepBlock::step) + 1;
    f.set(block, ObjStepBlock::step, step);
    if (pose > FlyingPlatformOverlay::kLastPose) {
        pose = 0;
        if (step >= FlyingPlatformOverlay::kSoundSteps) f.set(block, ObjStepBlock::step, 0);
    }
    f.set(o, GameObject::frame_id, pose);
}

GAME_FUNC(0x804C9624, 0x34, flying_platform_ease_velocity) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1);
}

// Hover: near its base height it rests there; standing on something, that
// height becomes its base.
GAME_FUNC(0x804C9658, 0xC4, flying_platform_hover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.get(o, GameObject::work);
    if ((f.get(f.get(o, GameObject::probe_set), ObjProbeSet::contact) & FlyingPlatformOverlay::kStandingContact) != 0) {
        GameObject::velocity.set(rdram, o, 1, 0.0f);
        GameObject::velocity_step.set(rdram, o, 1, 0.0f);
        f.set(w, FlyingPlatformWork::base_height, GameObject::world_pos.get(rdram, o, 1));
        return;
    }
    const float base = f.get(w, FlyingPlatformWork::base_height);
    const float off = base - GameObject::local_pos.get(rdram, o, 1);
    if (std::fabs(off) <= overlay_f32(f, FlyingPlatformOverlay::kHoverTolerance)) {
        GameObject::local_pos.set(rdram, o, 1, base);
        GameObject::velocity.set(rdram, o, 1, 0.0f);
        GameObject::velocity_step.set(rdram, o, 1, 0.0f);
        return;
    }
    GameObject::target_velocity.set(
        rdram, o, 1,
        overlay_f32(f, off < 0.0f ? FlyingPlatformOverlay::kSinkSpeed : FlyingPlatformOverlay::kRiseSpeed));
}

// flying_platform_state_fly: the platform's one state.
GAME_FUNC(0x804C971C, 0x94, flying_platform_state_fly) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), block = GameObject::step_block.at(o);
    f.call<flying_platform_flap_step>(o);
    f.call<flying_platform_hover>(o);
    f.call<flying_platform_ease_velocity>(o);
    f.call<flying_platform_flap_top>(o);
    const auto facing = static_cast<uint32_t>(f.get(o, GameObject::pose));
    GameObject::target_velocity.set(rdram, o, 0,
                                    overlay_f32(f, FlyingPlatformOverlay::kTravelSpeed) *
                                        overlay_f32(f, FlyingPlatformOverlay::kDirectionFactors + 4 * facing));
    if (f.get(block, ObjStepBlock::tick) != 0 || f.get(block, ObjStepBlock::step) != 1) return;
    const auto args =
        static_cast<uint32_t>(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(FlyingPlatformOverlay::kFlapSound, args);
}

// The spawner: a platform on its first frame with a player, then every
// 145 frames.
GAME_FUNC(0x804C97B0, 0x58, flying_platform_spawner_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t timer = f.get(o, GameObject::kind_word);
    if (timer != 0) {
        f.set(o, GameObject::kind_word, timer - 1);
        return;
    }
    const auto player = static_cast<uint32_t>(f.call<player_find>());
    if (player == 0) return;
    f.call<flying_platform_spawn>(player);
    f.set(o, GameObject::kind_word, FlyingPlatformOverlay::kSpawnFrames);
}

// flying_platform_work_alloc: the platform's zeroed work with the box and its base height; r2 = 0 when
// none was had and the object is gone.
GAME_FUNC(0x804C9808, 0x90, flying_platform_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::work) == 0) {
        const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, FlyingPlatformOverlay::kWorkSize));
        f.set(o, GameObject::work, w);
        if (w == 0) {
            f.call<object_destroy>(o);
            return f.ret(0);
        }
    }
    const uint32_t w = f.get(o, GameObject::work);
    f.call<memory_fill_halves>(w, FlyingPlatformOverlay::kWorkSize, 0u);
    f.call<memory_copy_halves>(w, ProbeHeader::box_centre.at(header(f, o)), 6u);
    f.set(w, FlyingPlatformWork::base_height, GameObject::local_pos.get(rdram, o, 1));
    f.ret(1);
}

GAME_FUNC(0x804C9898, 0x18, flying_platform_set_contact) {
    Frame f(rdram, ctx);
    f.set(header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<removal_routine_empty>());
}

// flying_platform_init: the platform's init.
GAME_FUNC(0x804C98B0, 0x90, flying_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<flying_platform_work_alloc>(o) == 0) return;
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, at(FlyingPlatformOverlay::kGraphics));
    f.set(o, GameObject::mode, 1);
    f.set(o, GameObject::sub_state, 0);
    f.set(o, GameObject::state_routine, game::address_of<flying_platform_state_fly>());
    f.call<flying_platform_set_contact>(o);
    f.call<flying_platform_start_toward_player>(o);
    f.set(header(f, o), ProbeHeader::honour_lists, 1);
    f.set(f.get(o, GameObject::probe_set), ObjProbeSet::contact_cooldown, 0);
    f.set(ObjectRun::change_flag, 1);
}

GAME_FUNC(0x804C9940, 0x1C, flying_platform_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::mode, 1);
    f.set(o, GameObject::sub_state, 0);
    f.set(o, GameObject::state_routine, game::address_of<flying_platform_spawner_state>());
}

// flying_platform_spawn_position: spawn position (result, player): beyond a camera edge picked at random,
// at one of four heights by the player, raised to where the map has a
// tile. r2 = 0 when the search found none within its limit.
GAME_FUNC(0x804C995C, 0xF8, flying_platform_spawn_position) {
    Frame f(rdram, ctx);
    const uint32_t result = f.arg_u32(0), player = f.arg_u32(1);
    const uint32_t c = f.get(GameGlobals::kAddress, GameGlobals::camera);
    const auto r = static_cast<uint32_t>(f.call<random_next>());
    const float x = (r & FlyingPlatformOverlay::kSideBit) == 0
                        ? f.get(c, CameraRecord::top_right[0]) + FlyingPlatformOverlay::kEdgeMargin
                        : f.get(c, CameraRecord::top_left[0]) - FlyingPlatformOverlay::kEdgeMargin;
    float y = overlay_f32(f, FlyingPlatformOverlay::kSpawnHeights + 4 * (r & 3)) +
              GameObject::world_pos.get(rdram, player, 1);
    f.wr<float>(result, x);
    f.wr<float>(result + 8, overlay_f32(f, FlyingPlatformOverlay::kSpawnZ));
    const float column = f.get(c, CameraRecord::centre[0]);
    for (int32_t i = 0;; i++) {
        f.wr<float>(result + 4, y);
        if (static_cast<uint16_t>(f.call<tile_map_read_point>(column, y)) != FlyingPlatformOverlay::kNoTile)
            return f.ret(1);
        if (i == FlyingPlatformOverlay::kSearchLimit) return f.ret(0);
        y += overlay_f32(f, FlyingPlatformOverlay::kSearchStep);
    }
}

// flying_platform_spawn: spawns one platform (player) from the pool.
GAME_FUNC(0x804C9A54, 0x6C, flying_platform_spawn) {
    Frame f(rdram, ctx);
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t position = locals.addr(0);
    if (f.call<flying_platform_spawn_position>(position, f.arg_u32(0)) == 0) return;
    const auto o = static_cast<uint32_t>(f.call<pool_object_create>(
        at(FlyingPlatformOverlay::kPool), FlyingPlatformOverlay::kPlatformId, f.rd<uint32_t>(position),
        f.rd<uint32_t>(position + 4), f.rd<uint32_t>(position + 8)));
    if (o == 0) return;
    f.call<probe_header_rebind>(o);
    f.call<object_pending_add>(o);
}
