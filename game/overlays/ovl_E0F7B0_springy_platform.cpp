// The springy platform: a solid block that rides a looping keyframe path
// about its home, carrying what stands on it and pushing the player out at
// its sides. When the player lands on it, it squashes and stretches, then
// asks the stage's spawn service for something above it.
#define GAME_SECTION_ROM 0xE0F7B0u
#define GAME_SECTION_RAM 0x806FC910u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/springy_platform.h"
#include "game/records/step_block.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjStepBlock;
using game::PathKeyframe;
using game::PathStep;
using Data = game::SpringyPlatformOverlay;
using Work = game::SpringyPlatformWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }
float pos(const Frame& f, uint32_t o, uint32_t i) { return f.get(o, GameObject::local_pos[i]); }
float base_scale(const Frame& f, uint32_t o, uint32_t i) { return f.get(o, GameObject::base_scale[i]); }

uint32_t path_step(uint32_t o) { return GameObject::step_block.at(o); }

void set_scales(const Frame& f, uint32_t o, float x, float y) {
    f.set(o, GameObject::local_scale[0], x);
    f.set(o, GameObject::local_scale[1], y);
}

void play_at(const Frame& f, uint32_t o, int32_t sound) {
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
}

bool spawn_refused(uint8_t player_mode) {
    for (uint8_t mode : Data::kNoSpawnModes)
        if (player_mode == mode) return true;
    return false;
}

}  // namespace

// Entry: one init for whatever code it is given.
GAME_FUNC(0x806FC910, 0x10, springy_platform_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<springy_platform_init>());
}

GAME_FUNC(0x806FC920, 0x18, springy_platform_install_contact) {
    Frame f(rdram, ctx);
    f.set(f.get(f.get(f.arg_u32(0), GameObject::probe_set), game::ObjProbeSet::header),
          game::ProbeHeader::contact_routine, game::address_of<springy_platform_contact>());
}

// Init: shown, the default motion, the work with its home where the block
// was placed, its contact, then riding.
GAME_FUNC(0x806FC938, 0x84, springy_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, at(Data::kGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    if (w == 0) {
        // No work, nowhere to keep the home: the block goes.
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, Work::landed, 0);
    f.set(w, Work::home[0], pos(f, o, 0));
    f.set(w, Work::home[1], pos(f, o, 1));
    f.call<springy_platform_install_contact>(o);
    f.call<springy_platform_enter_mode>(o, uint32_t{Data::kRiding});
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// (object): the path on by a frame; the block placed, scaled and turned by
// the step's keyframe about its home. r2 = 1 at the path's first step.
GAME_FUNC(0x806FC9BC, 0x17C, springy_platform_path_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o), block = path_step(o);
    const auto path = static_cast<uint32_t>(f.get(o, GameObject::entry_variant));
    const uint32_t steps = f.rd<uint32_t>(at(Data::kPaths) + 4 * path);
    const uint32_t count = f.rd<uint32_t>(at(Data::kStepCounts) + 4 * path);
    auto step = static_cast<uint32_t>(f.get(block, ObjStepBlock::step));
    const uint32_t frames = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, frames);
    if (frames == f.rd<uint32_t>(steps + PathStep::kSize * step + PathStep::duration.offset)) {
        f.set(block, ObjStepBlock::tick, 0u);
        if (++step >= count) {
            step = 0;
            play_at(f, o, Data::kWrapSound);
        }
        f.set(block, ObjStepBlock::step, static_cast<int32_t>(step));
    }
    const uint32_t number = f.rd<uint32_t>(steps + PathStep::kSize * step + PathStep::keyframe.offset);
    const uint32_t key = at(Data::kKeyframes) + PathKeyframe::kSize * number;
    f.set(o, GameObject::local_pos[0],
          f.get(w, Work::home[0]) + static_cast<float>(f.get(key, PathKeyframe::dx)) * base_scale(f, o, 0));
    f.set(o, GameObject::local_pos[1],
          f.get(w, Work::home[1]) + static_cast<float>(f.get(key, PathKeyframe::dy)) * base_scale(f, o, 1));
    set_scales(f, o, f.get(key, PathKeyframe::scale_x) * base_scale(f, o, 0),
               f.get(key, PathKeyframe::scale_y) * base_scale(f, o, 1));
    f.set(o, GameObject::local_rot[2], f.get(key, PathKeyframe::angle));
    f.set(o, GameObject::frame_id, static_cast<uint16_t>(f.get(key, PathKeyframe::frame)));
    f.ret(step == 0 ? 1 : 0);
}

// (block, other, offset, half-size): the player is pushed out of the sides
// while running into them, and landing on the top (not moving up, once per
// landing) is noted for the squash.
GAME_FUNC(0x806FCB38, 0x1A4, springy_platform_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    if (f.get(player, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    const uint32_t side = game::kinds::push_out_sides(f, player, offset, half, overlay_f32(f, Data::kSide1Speed),
                                                      overlay_f32(f, Data::kSide2Speed));
    if (side != game::kinds::kTopSide) return;
    const uint32_t w = game::work_of(f, o);
    const float speed_y = f.get(player, GameObject::velocity[1]);
    if (f.get(w, Work::landed) != 0 || speed_y > 0.0f) return;
    f.set(w, Work::landed, 1);
    if (overlay_f32(f, Data::kLandingSpeed) > speed_y) {
        f.set(player, GameObject::local_pos[1], pos(f, player, 1) + (f.rd<float>(offset + 4) + f.rd<float>(half + 4)));
    }
    const uint32_t pw = game::work_of(f, player);
    f.set(pw, game::ObjWork::contact_pending, f.get(pw, game::ObjWork::contact_pending) | game::kinds::kTopContactMark);
}

// Riding: what stands on it carried, the path stepped; a landing starts the
// squash from the path's start, the block thrown down.
GAME_FUNC(0x806FCCDC, 0x7C, springy_platform_state_riding) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carrier_riders_place_on_surface>(o, Data::kRiderLift);
    f.call<springy_platform_path_step>(o);
    if (f.get(game::work_of(f, o), Work::landed) == 0) return;
    f.call<springy_platform_enter_mode>(o, uint32_t{Data::kSquashing});
    const uint32_t block = path_step(o);
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::local_rot[2], 0.0f);
    f.set(o, GameObject::velocity[1], Data::kLandingSpeedY);
}

// Squashing, thirty frames: down and squashed, back home and stretched,
// then the spawn above it (unless the player is in a mode that takes none)
// and riding again. Without a player it waits.
GAME_FUNC(0x806FCD58, 0x1EC, springy_platform_state_squashing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const int32_t t = f.get(o, GameObject::kind_word);
    if (t < Data::kStretchStart) {
        f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
        if (t < Data::kSquashFrames) {
            const float s = f.call_f<angle_sine>(18.0f * static_cast<float>(t));
            set_scales(f, o, 1.0f - Data::kBounce * s, 1.0f + Data::kBounce * s);
        } else {
            set_scales(f, o, 1.0f, 1.0f);
        }
    } else if (t < Data::kSquashEnd) {
        if (t == Data::kStretchStart) {
            f.set(o, GameObject::local_pos[1], f.get(w, Work::home[1]));
            f.set(o, GameObject::velocity[1], 0.0f);
        }
        const float s = f.call_f<angle_sine>(18.0f * static_cast<float>(t - Data::kStretchStart));
        set_scales(f, o, 1.0f + Data::kBounce * s, 1.0f - Data::kBounce * s);
    } else if (const uint32_t player = game::player(f); player != 0) {
        if (!spawn_refused(f.get(player, GameObject::mode))) {
            ZadoveStackFrame locals(f.ctx, 16);
            const uint32_t request = locals.addr(0);
            const uint32_t camera = f.get(game::GameGlobals::kAddress, game::GameGlobals::camera);
            f.wr<float>(request, pos(f, o, 0));
            f.wr<float>(request + 4, pos(f, o, 1) - Data::kSpawnAbove);
            f.wr<float>(request + 8, f.get(camera, game::CameraRecord::centre[2]) - Data::kSpawnNearer);
            f.wr<uint32_t>(request + 12, f.get(o, GameObject::id) & game::ObjId::kInstanceMask);
            game::kinds::call_service(f, Data::kSpawnSlot, request);
        }
        f.set(w, Work::landed, 0);
        f.call<springy_platform_enter_mode>(o, uint32_t{Data::kRiding});
        set_scales(f, o, 1.0f, 1.0f);
        return;
    }
    f.set(o, GameObject::kind_word, t + 1);
}

GAME_FUNC(0x806FCF44, 0x28, springy_platform_state_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(game::work_of(f, o), Work::landed, 0);
    f.call<springy_platform_enter_mode>(o, uint32_t{Data::kRiding});
}

// (object): the mode's path and the motion block's targets and steps anew.
GAME_FUNC(0x806FCF6C, 0x74, springy_platform_reset_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = f.get(o, GameObject::mode);
    f.set(o, GameObject::entry_variant, f.rd<int32_t>(at(Data::kModePaths) + 4 * mode));
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[1], Data::kTargetSpeedY);
    f.set(o, GameObject::target_velocity[2], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::motion_index, 0);
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kVelocityStep));
    f.set(o, GameObject::velocity_step[2], 0.0f);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::motion_params[i], 0u);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// (object, mode): the mode's routine from the state table, its count from 0.
GAME_FUNC(0x806FCFE0, 0x40, springy_platform_enter_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), mode = f.arg_u32(1);
    f.set(o, GameObject::mode, static_cast<uint8_t>(mode));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(at(Data::kStateTable) + 4 * (mode & 0xFF)));
    f.call<springy_platform_reset_motion>(o);
}
