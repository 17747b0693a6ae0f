// An invisible emitter that keeps to the camera's x and, one frame in 16,
// drops a particle from its pool in one of 32 columns around it: never the
// same column twice in a row, shifted with the camera's speed. A particle
// plays its eight poses once and goes.
#define GAME_SECTION_ROM 0xC67EA0u
#define GAME_SECTION_RAM 0x8051B330u
#include <cmath>

#include "game/function.h"
#include "game/records/ambient_emitter.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/step_block.h"

using game::AmbientEmitterOverlay;
using game::AmbientEmitterWork;
using game::CameraRecord;
using game::GameObject;
using game::ObjGfx;
using game::ObjStepBlock;

GAME_OVERLAY_SECTION(AmbientEmitterOverlay::kCodeSize);

namespace {

uint32_t random_number(const game::Frame& f) { return static_cast<uint32_t>(f.call<random_next>()); }

}  // namespace

// Entry: the particle pool, then the emitter's init.
GAME_FUNC(0x8051B330, 0x38, ambient_emitter_entry) {
    Frame f(rdram, ctx);
    f.call<pool_init>(overlay_base() + AmbientEmitterOverlay::kPool,
                      overlay_base() + AmbientEmitterOverlay::kPoolStorage, AmbientEmitterOverlay::kPoolElements);
    f.ret(game::address_of<ambient_emitter_init>());
}

// ambient_emitter_make_particle: A particle in the pool at (f12, f14, r6); r2 = it, or 0.
GAME_FUNC(0x8051B368, 0x54, ambient_emitter_make_particle) {
    Frame f(rdram, ctx);
    f.ret(f.call<pool_object_create>(overlay_base() + AmbientEmitterOverlay::kPool, AmbientEmitterOverlay::kParticleId,
                                     f.arg_f(0), f.arg_f(1), f.arg_u32(2)));
}

// Particle step: four frames a pose; r2 = 0 once the last pose has had its
// frames (the timer then stays where it is).
GAME_FUNC(0x8051B3BC, 0x48, ambient_emitter_particle_step) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t block = GameObject::step_block.at(p);
    const uint32_t shown = f.get(block, ObjStepBlock::tick) + 1;
    f.set(block, ObjStepBlock::tick, shown);
    if (shown < AmbientEmitterOverlay::kPoseFrames) return f.ret(1);
    const auto pose = static_cast<int16_t>(f.get(p, GameObject::frame_id) + 1);
    f.set(p, GameObject::frame_id, static_cast<uint16_t>(pose));
    if (pose > AmbientEmitterOverlay::kLastPose) return f.ret(0);
    f.set(block, ObjStepBlock::tick, 0u);
    f.ret(1);
}

// Particle step reset: pose 0, the step routine; r2 = 1.
GAME_FUNC(0x8051B404, 0x1C, ambient_emitter_particle_step_reset) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    f.set(p, GameObject::frame_id, uint16_t{0});
    f.set(GameObject::step_block.at(p), ObjStepBlock::tick, 0u);
    f.set(GameObject::step_block.at(p), ObjStepBlock::routine, game::address_of<ambient_emitter_particle_step>());
    f.ret(1);
}

// ambient_emitter_state_emit: emitter (mode 1): the camera's x; after the wait a particle of a random
// size in a new random column, tried again next frame while the pool is
// full.
GAME_FUNC(0x8051B420, 0x1D4, ambient_emitter_state_emit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t camera = f.get(game::GameGlobals::kAddress, game::GameGlobals::camera);
    GameObject::local_pos.set(rdram, o, 0, CameraRecord::centre.get(rdram, camera, 0));
    const uint32_t w = f.get(o, GameObject::work);
    const int32_t wait = f.get(w, AmbientEmitterWork::wait);
    if (wait != 0) {
        f.set(w, AmbientEmitterWork::wait, wait - 1);
        return;
    }
    const float size = f.rd<float>(overlay_base() + AmbientEmitterOverlay::kSizes + 4 * (random_number(f) & 1));
    auto column = static_cast<int32_t>(random_number(f) & AmbientEmitterOverlay::kColumnMask);
    const float speed = CameraRecord::speed.get(rdram, camera, 0);
    const float a = std::fabs(speed);
    const uint32_t speed_class = a > AmbientEmitterOverlay::kFast ? 2 : a > AmbientEmitterOverlay::kMedium ? 1 : 0;
    while (column == f.get(w, AmbientEmitterWork::column))
        column = static_cast<int32_t>(random_number(f) & AmbientEmitterOverlay::kColumnMask);
    const uint32_t shifts =
        overlay_base() + (speed < 0.0f ? AmbientEmitterOverlay::kShiftsBackward : AmbientEmitterOverlay::kShifts);
    const int32_t shift = f.rd<int32_t>(shifts + 4 * speed_class);
    const float x =
        GameObject::local_pos.get(rdram, o, 0) +
        static_cast<float>(column - AmbientEmitterOverlay::kCentreColumn + shift) * AmbientEmitterOverlay::kColumnWidth;
    const float y = GameObject::local_pos.get(rdram, o, 1) - AmbientEmitterOverlay::kRiseBySize * size;
    const auto p = static_cast<uint32_t>(
        f.call<ambient_emitter_make_particle>(x, y, f.rd<uint32_t>(GameObject::local_pos.at(o, 2))));
    if (p == 0) return;
    for (uint32_t i = 0; i < 3; i++) GameObject::local_scale.set(rdram, p, 2 - i, size);
    f.set(f.get(p, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + AmbientEmitterOverlay::kParticleGraphics);
    f.set(p, GameObject::state_routine, game::address_of<ambient_emitter_particle_first_frame>());
    f.call<object_pending_add>(p);
    f.set(w, AmbientEmitterWork::column, column);
    f.set(w, AmbientEmitterWork::wait, AmbientEmitterOverlay::kWait);
}

// ambient_emitter_particle_state: particle (mode 1): the step; gone after its last pose.
GAME_FUNC(0x8051B5F4, 0x3C, ambient_emitter_particle_state) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    if (f.call<ambient_emitter_particle_step>(p) != 0) return;
    f.call<object_release>(p);
    f.set(game::ObjectRun::change_flag, 1);
}

// ambient_emitter_work_alloc: the emitter's work record, zeroed; without one the emitter is destroyed.
// r2 = 1 when it has one.
GAME_FUNC(0x8051B630, 0x58, ambient_emitter_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, AmbientEmitterWork::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<memory_fill_halves>(w, AmbientEmitterWork::kSize, 0u);
    f.ret(1);
}

// Emitter init: the work record, then mode 1, sub-mode 0.
GAME_FUNC(0x8051B688, 0x40, ambient_emitter_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<ambient_emitter_work_alloc>(o) != 1) return;
    f.set(o, GameObject::mode, uint8_t{1});
    f.set(o, GameObject::sub_state, uint8_t{0});
    f.set(o, GameObject::state_routine, game::address_of<ambient_emitter_state_emit>());
}

// Particle first frame: shown, its display data, mode 1 and sub-mode 1,
// released early once it has left the screen, the step from pose 0.
GAME_FUNC(0x8051B6C8, 0x68, ambient_emitter_particle_first_frame) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    f.set(p, GameObject::fullness, 255);
    f.set(f.get(p, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + AmbientEmitterOverlay::kParticleGraphics);
    f.set(p, GameObject::hidden, uint8_t{0});
    f.set(p, GameObject::kind_word, 0);
    f.set(p, GameObject::mode, uint8_t{1});
    f.set(p, GameObject::sub_state, uint8_t{1});
    f.set(p, GameObject::state_routine, game::address_of<ambient_emitter_particle_state>());
    f.set(p, GameObject::offscreen_routine, game::address_of<object_offscreen_restore_release>());
    f.call<ambient_emitter_particle_step_reset>(p);
    f.set(game::ObjectRun::change_flag, 1);
}
