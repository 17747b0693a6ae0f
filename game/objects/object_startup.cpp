// Object start-up: display resources set up for the stage's start position
// and the object's depth, the switch to running mode, and the per-frame
// step of a display resource that follows the camera.
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

// ignore_word_callback_5(a): nothing.
GAME_FUNC(0x8006E130, 0x8, ignore_word_callback_5) {}

// object_running_set(object, routine): running mode with that per-frame routine.
GAME_FUNC(0x8006E138, 0x1C, object_running_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::mode, BuiltInKindData::kModeRunning);
    f.set(o, GameObject::state_routine, f.arg_u32(1));
    f.set(ObjectRun::change_flag, 1);
}

// display_start(object, routine, scale x, scale y): display update at the
// stage's start position and the object's depth, then running mode.
GAME_FUNC(0x8006E154, 0x5C, display_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), routine = f.arg_u32(1);
    const uint32_t sx = f.arg_u32(2), sy = f.arg_u32(3);
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    f.call<layer_recentre_repaint>(f.get(o, GameObject::gfx), f.rd<uint32_t>(StageDesc::start.at(stage, 0)),
                                   f.rd<uint32_t>(StageDesc::start.at(stage, 1)),
                                   f.rd<uint32_t>(GameObject::world_pos.at(o, 2)), sx, sy);
    f.call<object_running_set>(o, routine);
}

// display_start_depth_scaled(object, routine): start scaled by the world depth.
GAME_FUNC(0x8006E1B0, 0x98, display_start_depth_scaled) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), routine = f.arg_u32(1);
    const uint32_t s = zadove_float_to_bits(depth_scale(f, f.get(o, GameObject::world_pos[2])));
    f.call<display_start>(o, routine, s, s);
    set_gfx_fields(f, f.get(o, GameObject::gfx));
}

// display_start_sized(object, routine): scaled start; the scale pair becomes the
// x scale over the scale of the local depth.
GAME_FUNC(0x8006E248, 0x68, display_start_sized) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), routine = f.arg_u32(1);
    f.call<display_start_depth_scaled>(o, routine);
    const float s = depth_scale(f, f.get(o, GameObject::local_pos[2]));
    const float size = f.get(o, GameObject::local_scale[0]) / s;
    f.set(o, GameObject::local_scale[0], size);
    f.set(o, GameObject::local_scale[1], size);
}

// display_step_camera(object): display step with the camera's movement.
GAME_FUNC(0x8006E2B0, 0x30, display_step_camera) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.call<layer_frame_step>(f.get(o, GameObject::gfx), f.rd<uint32_t>(CameraRecord::speed.at(cam, 0)),
                             f.rd<uint32_t>(CameraRecord::speed.at(cam, 1)));
}

GAME_FUNC(0x8006E2E0, 0x20, display_plain_kind_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    f.call<display_step_camera>(o);
}

GAME_FUNC(0x8006E300, 0x10, display_plain_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<display_plain_kind_init>);
}

GAME_FUNC(0x8006E310, 0x34, display_plain_kind_init) {
    Frame f(rdram, ctx);
    const uint32_t one = zadove_float_to_bits(1.0f);
    f.call<display_start>(f.arg_u32(0), function_address<display_plain_kind_step>, one, one);
}

// display_follower_step(object): follower; steps only while the camera moved, unless
// the camera asks for every step.
GAME_FUNC(0x8006E344, 0x8C, display_follower_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t cam = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(o, GameObject::hidden, 0);
    if (f.get(cam, CameraRecord::mode) == 1 ||
        f.get(cam, CameraRecord::speed[0]) + f.get(cam, CameraRecord::speed[1]) != 0.0f) {
        f.call<display_step_camera>(o);
    }
}

GAME_FUNC(0x8006E3D0, 0x10, display_follower_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<display_follower_init>);
}
