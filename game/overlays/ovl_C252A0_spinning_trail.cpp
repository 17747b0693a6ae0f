// A pooled spinning object made through a service slot: it turns, moves
// with its speed, drops a trail particle through the particle service every
// few frames and goes once it leaves the screen.
#define GAME_SECTION_ROM 0xC252A0u
#define GAME_SECTION_RAM 0x804C5F80u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/spinning_trail.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::SpinningTrailOverlay;
using game::SpinningTrailWork;

GAME_OVERLAY_SECTION(SpinningTrailOverlay::kCodeSize);

namespace {}  // namespace

// Entry: the pool, the service unless the slot is taken, the one kind's init.
GAME_FUNC(0x804C5F80, 0x60, spinning_trail_entry) {
    Frame f(rdram, ctx);
    game::kinds::set_up_pooled_service(
        f, overlay_base() + SpinningTrailOverlay::kPool, overlay_base() + SpinningTrailOverlay::kPoolStorage,
        SpinningTrailOverlay::kPoolElements, SpinningTrailOverlay::kServiceSlot,
        game::address_of<spinning_trail_service_make>(), game::address_of<spinning_trail_init>());
}

// Init: the work record (or release at once without one), then mode 1.
GAME_FUNC(0x804C5FE0, 0x7C, spinning_trail_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<spinning_trail_work_alloc>(o) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.call<spinning_trail_reset_timer>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + SpinningTrailOverlay::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<spinning_trail_set_mode>(o, 1, 1, 0);
}

// spinning_trail_work_alloc: the work record unless the object has one; r2 = 1 when it has one now.
GAME_FUNC(0x804C605C, 0x48, spinning_trail_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::work) == 0) f.call<object_work_alloc>(o, SpinningTrailWork::kSize);
    f.ret(f.get(o, GameObject::work) != 0 ? 1 : 0);
}

// spinning_trail_reset_timer: the trail timer back to 0.
GAME_FUNC(0x804C60A4, 0x10, spinning_trail_reset_timer) {
    Frame f(rdram, ctx);
    f.set(f.get(f.arg_u32(0), GameObject::work), SpinningTrailWork::timer, 0.0f);
}

// spinning_trail_start_entry: the pose entry of the variant's table, its start routine and its pose.
GAME_FUNC(0x804C60B4, 0x78, spinning_trail_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_and_show_table_entry(f, overlay_base() + SpinningTrailOverlay::kPoseTables);
}

// spinning_trail_state_spin: Per-frame (mode 1): spin, leave off screen, drop a particle in the window.
GAME_FUNC(0x804C612C, 0x128, spinning_trail_state_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    GameObject::local_rot.set(rdram, o, 2, GameObject::local_rot.get(rdram, o, 2) + SpinningTrailOverlay::kSpin);
    if (f.call<object_on_screen_by_size>(o) == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    const uint32_t w = f.get(o, GameObject::work);
    const float t = f.get(w, SpinningTrailWork::timer);
    if (overlay_f32(f, SpinningTrailOverlay::kTrailLower) <= t &&
        t <= overlay_f32(f, SpinningTrailOverlay::kTrailUpper)) {
        ZadoveStackFrame locals(f.ctx, 24);
        const uint32_t position = locals.addr(0), scale = locals.addr(12);
        f.call<object_world_position>(position, o);
        f.wr<float>(position + 8, f.rd<float>(position + 8) + overlay_f32(f, SpinningTrailOverlay::kTrailDepth));
        const float factor = overlay_f32(f, SpinningTrailOverlay::kTrailScale);
        f.wr<float>(scale, GameObject::local_scale.get(rdram, o, 0) * factor);
        f.wr<float>(scale + 4, GameObject::local_scale.get(rdram, o, 1) * factor);
        f.wr<float>(scale + 8, 1.0f);
        game::kinds::call_service(f, SpinningTrailOverlay::kParticleSlot, position, scale);
        f.set(w, SpinningTrailWork::timer, SpinningTrailOverlay::kTrailPause);
    } else {
        f.set(w, SpinningTrailWork::timer, t - 1.0f);
    }
}

// Set mode: r5 = mode, r6 = variant.
GAME_FUNC(0x804C6254, 0x54, spinning_trail_set_mode) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state_and_entry<spinning_trail_start_entry>(
        f, overlay_base() + SpinningTrailOverlay::kStateTable, SpinningTrailOverlay::kStateRow);
}

// spinning_trail_service_make: service (slot 0): r4 = position, r5 = scale (3 x f32), r6 = speed x, y;
// r2 = the new object, or 0.
GAME_FUNC(0x804C62A8, 0xD8, spinning_trail_service_make) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1), speed = f.arg_u32(2);
    const uint32_t o = game::kinds::make_pooled(f, overlay_base() + SpinningTrailOverlay::kPool,
                                                SpinningTrailOverlay::kKind, 0, position);
    if (o == 0) return f.ret(0);
    for (uint32_t i = 0; i < 3; i++) GameObject::local_scale.set(rdram, o, i, f.rd<float>(scale + 4 * i));
    for (uint32_t i = 0; i < 2; i++) {
        const float v = f.rd<float>(speed + 4 * i);
        GameObject::velocity.set(rdram, o, i, v);
        GameObject::target_velocity.set(rdram, o, i, v);
    }
    GameObject::velocity.set(rdram, o, 2, 0.0f);
    GameObject::target_velocity.set(rdram, o, 2, 0.0f);
    for (uint32_t i = 0; i < 3; i++) {
        GameObject::velocity_step.set(rdram, o, i, 0.0f);
        GameObject::motion_params.set(rdram, o, i, 0u);  // 0.0
    }
    f.call<object_pending_add>(o);
    f.ret(o);
}
