// Object kinds of the main section that only show display resources: each
// starts its display record and steps it with the camera every frame; the
// stamping kind also adds a table entry on every new press of its button.
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/pad.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr uint32_t kOne = 0x3F800000;  // 1.0f as an argument word
constexpr int16_t kStampParam = 2;

uint32_t camera(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }

// Steps the display with the camera's movement when the camera asks for
// every step, else with the given movement words.
void step_with(const Frame& f, uint32_t o, uint32_t move_a, uint32_t move_b) {
    f.set(o, GameObject::hidden, 0);
    if (f.get(camera(f), CameraRecord::mode) == 1) {
        f.call<display_step_camera>(o);
    } else {
        f.call<layer_frame_step>(f.get(o, GameObject::gfx), move_a, move_b);
    }
}

}  // namespace
}  // namespace game::objects

// display_follower_init(object): follower start with the velocity pair as its
// scale; both display fields 1.
GAME_FUNC(0x8006E3E0, 0x64, display_follower_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<display_start>(o, function_address<display_follower_step>, f.rd<uint32_t>(GameObject::velocity.at(o, 0)),
                          f.rd<uint32_t>(GameObject::velocity.at(o, 1)));
    set_gfx_fields(f, f.get(o, GameObject::gfx));
}

// display_step_camera_motion(object): display step with the camera's movement; both
// branches make the same step.
GAME_FUNC(0x8006E444, 0x58, display_step_camera_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), cam = camera(f);
    step_with(f, o, f.rd<uint32_t>(CameraRecord::speed.at(cam, 0)), f.rd<uint32_t>(CameraRecord::speed.at(cam, 1)));
}

GAME_FUNC(0x8006E49C, 0x10, display_depth_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<display_depth_kind_init>);
}

// display_depth_kind_init(object): start scaled by the world depth; display fields
// left as they are.
GAME_FUNC(0x8006E4AC, 0x68, display_depth_kind_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t s = zadove_float_to_bits(depth_scale(f, f.get(o, GameObject::world_pos[2])));
    f.call<display_start>(o, function_address<display_step_camera_motion>, s, s);
}

GAME_FUNC(0x8006E514, 0x10, display_sized_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<display_sized_kind_init>);
}
GAME_FUNC(0x8006E524, 0x24, display_sized_kind_init) {
    Frame f(rdram, ctx);
    f.call<display_start_sized>(f.arg_u32(0), function_address<display_step_camera_motion>);
}
GAME_FUNC(0x8006E548, 0x10, scenery_layer_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<scenery_layer_kind_init>);
}
GAME_FUNC_SAME(0x8006E558, 0x24, scenery_layer_kind_init, display_sized_kind_init);

// display_step_camera_mode(object): steps with the camera's movement only when the
// camera asks for every step; otherwise with no movement.
GAME_FUNC(0x8006E57C, 0x60, display_step_camera_mode) {
    Frame f(rdram, ctx);
    step_with(f, f.arg_u32(0), 0, 0);
}

GAME_FUNC(0x8006E5DC, 0x10, display_fixed_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<display_fixed_kind_init>);
}
GAME_FUNC(0x8006E5EC, 0x34, display_fixed_kind_init) {
    Frame f(rdram, ctx);
    f.call<display_start>(f.arg_u32(0), function_address<display_step_camera_mode>, kOne, kOne);
}
GAME_FUNC(0x8006E620, 0x10, display_fixed_sized_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<display_fixed_sized_kind_init>);
}
GAME_FUNC(0x8006E630, 0x24, display_fixed_sized_kind_init) {
    Frame f(rdram, ctx);
    f.call<display_start_sized>(f.arg_u32(0), function_address<display_step_camera_mode>);
}

// stamping_kind_stamp(object): one stamp at the cursors, which then move right,
// nine to a row.
GAME_FUNC(0x8006E654, 0xC4, stamping_kind_stamp) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t gfx_record = f.get(o, GameObject::gfx);
    f.set(o, GameObject::hidden, 0);
    f.call<display_step_camera>(o);
    f.call<layer_tile_run_queue>(gfx_record, f.get(StampingKind::column), f.get(StampingKind::row), kStampParam,
                                 kStampParam, StampingKind::kEntryData);
    const int16_t column = static_cast<int16_t>(f.get(StampingKind::column) + StampingKind::kStep);
    f.set(StampingKind::column, column);
    if (column / StampingKind::kStep == StampingKind::kColumnsPerRow) {
        f.set(StampingKind::row, static_cast<int16_t>(f.get(StampingKind::row) + StampingKind::kStep));
        f.set(StampingKind::column, StampingKind::kFirstColumn);
    }
    f.set(o, GameObject::state_routine, function_address<stamping_kind_wait>);
}

// stamping_kind_wait(object): waits for a new press of the stamp button.
GAME_FUNC(0x8006E718, 0x60, stamping_kind_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    f.call<display_step_camera>(o);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    if ((f.get(pad, PadState::pressed) & StampingKind::kButton) != 0 &&
        f.get(o, GameObject::kind_word) <= StampingKind::kLimit) {
        f.set(o, GameObject::state_routine, function_address<stamping_kind_stamp>);
    }
}

GAME_FUNC(0x8006E778, 0x10, stamping_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(function_address<stamping_kind_init>);
}

GAME_FUNC(0x8006E788, 0x40, stamping_kind_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<display_start>(o, function_address<stamping_kind_wait>, kOne, kOne);
    f.set(o, GameObject::kind_word, 0);
}
