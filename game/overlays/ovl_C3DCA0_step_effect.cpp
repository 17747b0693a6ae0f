// Two pooled kinds of step-animated effect sprites made through a service
// slot: each plays its step entry, its second colour following the step,
// and goes when the entry ends; one also goes off screen, the other stays
// and turns to face the view.
#define GAME_SECTION_ROM 0xC3DCA0u
#define GAME_SECTION_RAM 0x804E7860u
#include <array>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/step_block.h"
#include "game/records/step_effect.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;
using game::StepEffectOverlay;

GAME_OVERLAY_SECTION(StepEffectOverlay::kCodeSize);

namespace {}  // namespace

// Entry: r4 = address of the kind code; the pool sized for that kind, the
// service unless the slot is taken, the kind's init.
GAME_FUNC(0x804E7860, 0xC0, step_effect_entry) {
    Frame f(rdram, ctx);
    const bool facing = f.rd<uint16_t>(f.arg_u32(0)) == StepEffectOverlay::kKindFacing;
    f.call<pool_init>(overlay_base() + StepEffectOverlay::kPool, overlay_base() + StepEffectOverlay::kPoolStorage,
                      facing ? StepEffectOverlay::kPoolElementsFacing : StepEffectOverlay::kPoolElementsScreen);
    game::kinds::offer_service(f, StepEffectOverlay::kServiceSlot, game::address_of<step_effect_service_make>());
    f.ret(facing ? game::address_of<step_effect_facing_init>() : game::address_of<step_effect_screen_init>());
}

// step_effect_face_view: turns the object to face the view position.
GAME_FUNC(0x804E7920, 0xBC, step_effect_face_view) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    ZadoveStackFrame locals(f.ctx, 0x50);
    const uint32_t eye = locals.addr(0x18), target = locals.addr(0x24), derived = locals.addr(0x30),
                   word = locals.addr(0x34);
    const uint32_t world = locals.addr(0x38), rel = locals.addr(0x44);
    f.call<view_look_get>(eye, target, derived, word);
    f.call<object_world_position>(world, o);
    f.call<camera_relative_centred>(rel, world);
    float d[3];
    for (uint32_t i = 0; i < 3; i++) d[i] = f.rd<float>(eye + 4 * i) - f.rd<float>(rel + 4 * i);
    f.set(o, GameObject::local_rot[1], overlay_f32(f, StepEffectOverlay::kYawScale) * f.call_f<fatan2>(d[0], -d[2]));
    f.set(o, GameObject::local_rot[0], overlay_f32(f, StepEffectOverlay::kPitchScale) * f.call_f<fatan2>(-d[1], -d[2]));
}

// step_effect_screen_init: init of the kind that goes off screen.
GAME_FUNC(0x804E79DC, 0x4C, step_effect_screen_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::init_table_kind(f, o, overlay_base() + StepEffectOverlay::kGraphics);
    f.call<step_effect_screen_set_state>(o, StepEffectOverlay::kModeRunning, StepEffectOverlay::kSubKind,
                                         f.get(o, GameObject::pose));
}

// step_effect_facing_init: init of the facing kind: facing the view from its first frame.
GAME_FUNC(0x804E7A28, 0x6C, step_effect_facing_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::init_table_kind(f, o, overlay_base() + StepEffectOverlay::kGraphics);
    f.call<step_effect_facing_set_state>(o, StepEffectOverlay::kModeRunning, StepEffectOverlay::kSubKind,
                                         f.get(o, GameObject::pose));
    f.set(f.get(o, GameObject::gfx), ObjGfx::extra, StepEffectOverlay::kFacingImageWord);
    f.set(o, GameObject::offscreen_routine, 0u);
    f.call<step_effect_face_view>(o);
}

// Step runner: r2 = the step routine's answer, 0 without one.
GAME_FUNC(0x804E7A94, 0x5C, step_effect_run_step) {
    Frame f(rdram, ctx);
    game::kinds::run_table_step(f);
}

// step_effect_set_motion: (object, n): motion descriptor n of the sub-kind.
GAME_FUNC(0x804E7AF0, 0x5C, step_effect_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + StepEffectOverlay::kMotions);
}

// step_effect_start_entry: the step entry the descriptor names.
GAME_FUNC(0x804E7B4C, 0x78, step_effect_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry_and_pose(f, overlay_base() + StepEffectOverlay::kEntries);
}

// step_effect_keep: r2 = 1 to keep the object: the facing kind always, the other while on
// screen (off screen it is released).
GAME_FUNC(0x804E7BC4, 0x4C, step_effect_keep) {
    Frame f(rdram, ctx);
    if (f.get(f.arg_u32(0), GameObject::kind_code) == StepEffectOverlay::kKindFacing) return f.ret(1);
    game::kinds::keep_on_screen(f);
}

// step_effect_state_play: Per-frame (kind 0x400E; the facing kind after its turn): the step, the
// release at its end, and the step's colour as the second colour.
GAME_FUNC(0x804E7C10, 0xC0, step_effect_state_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    std::array<uint8_t, StepEffectOverlay::kColourCount * StepEffectOverlay::kColourSize> colours;
    for (uint32_t i = 0; i < colours.size(); i++)
        colours[i] = f.rd<uint8_t>(overlay_base() + StepEffectOverlay::kColours + i);
    if (f.call<step_effect_keep>(o) != 1) return;
    if (static_cast<int32_t>(f.call<step_effect_run_step>(o)) == StepEffectOverlay::kEnded)
        f.call<object_tree_release>(o);
    // A step past the table has no colour of its own: the last one stays.
    const auto step = static_cast<uint32_t>(f.get(GameObject::step_block.at(o), ObjStepBlock::step));
    if (step >= StepEffectOverlay::kColourCount) return;
    const uint32_t gfx = f.get(o, GameObject::gfx);
    for (uint32_t i = 0; i < 3; i++)
        f.set(gfx, ObjGfx::env_colour[i], colours[StepEffectOverlay::kColourSize * step + i]);
}

// step_effect_facing_state_play: Per-frame of the facing kind.
GAME_FUNC(0x804E7CD0, 0x28, step_effect_facing_state_play) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<step_effect_face_view>(o);
    f.call<step_effect_state_play>(o);
}

// step_effect_screen_set_state: set mode (kind 0x400E's table): r5 = mode, r6 = sub-kind, r7 = motion descriptor.
GAME_FUNC(0x804E7CF8, 0x64, step_effect_screen_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<step_effect_set_motion, step_effect_start_entry>(
        f, overlay_base() + StepEffectOverlay::kStateTableScreen, StepEffectOverlay::kStateRow);
}

// step_effect_facing_set_state: set mode (the facing kind's table).
GAME_FUNC(0x804E7D5C, 0x64, step_effect_facing_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state<step_effect_set_motion, step_effect_start_entry>(
        f, overlay_base() + StepEffectOverlay::kStateTableFacing, StepEffectOverlay::kStateRow);
}

// step_effect_service_make: service (slot 6): r4 = position (3 x f32), r5 = scale (3 x f32) or 0 for
// the set-up's, r6 = kind code; r2 = the new object, or 0.
GAME_FUNC(0x804E7DC0, 0xB0, step_effect_service_make) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1);
    const auto kind = static_cast<uint16_t>(f.arg_u32(2));
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + StepEffectOverlay::kPool, kind, 0, position);
    if (o == 0) return f.ret(0);
    if (scale != 0) {
        for (uint32_t i = 0; i < 3; i++)
            f.wr<uint32_t>(GameObject::local_scale.at(o, i), f.rd<uint32_t>(scale + 4 * i));
    }
    f.call<object_pending_add>(o);
    f.ret(o);
}
