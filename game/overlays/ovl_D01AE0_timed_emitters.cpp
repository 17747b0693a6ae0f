// Two pooled kinds that live the number of frames their maker gives them:
// an emitter that asks for a rising effect every 17th frame, and a burst
// that sets off an effect with a sound at its end. Both are made through
// a service slot from the overlay's pool of sixteen.
#define GAME_SECTION_ROM 0xD01AE0u
#define GAME_SECTION_RAM 0x805CC260u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/timed_emitters.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::TimedEmittersOverlay;
using game::TimedEmitterWork;

GAME_OVERLAY_SECTION(TimedEmittersOverlay::kCodeSize);

namespace {

uint32_t at(uint32_t offset) { return overlay_base() + offset; }

}  // namespace

// Entry: the pool once a load, the spawn service unless the slot is taken.
GAME_FUNC(0x805CC260, 0x78, timed_emitters_entry) {
    Frame f(rdram, ctx);
    const uint32_t ready = at(TimedEmittersOverlay::kPoolReady);
    if (f.rd<uint32_t>(ready) == 0) {
        f.call<pool_init>(at(TimedEmittersOverlay::kPool), at(TimedEmittersOverlay::kPoolStorage),
                          TimedEmittersOverlay::kPoolElements);
        f.wr<uint32_t>(ready, 1u);
    }
    game::kinds::offer_service(f, TimedEmittersOverlay::kServiceSlot, game::address_of<timed_emitters_spawn>());
    f.ret(game::address_of<timed_emitters_init>());
}

// Init: the work record, no motion, and the state of its kind; without
// work memory the object is destroyed.
GAME_FUNC(0x805CC2D8, 0x98, timed_emitters_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<timed_emitters_take_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<timed_emitters_reset_work>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == TimedEmittersOverlay::kEmitterKind) {
        f.call<timed_emitters_set_mode>(o, TimedEmittersOverlay::kMode, TimedEmittersOverlay::kEmitterSubState);
    } else if (kind == TimedEmittersOverlay::kBurstKind) {
        f.call<timed_emitters_set_mode>(o, TimedEmittersOverlay::kMode, TimedEmittersOverlay::kBurstSubState);
    }
}

// Take work: the 4-byte record unless it has one; r2 = 1 when it has one.
GAME_FUNC(0x805CC370, 0x48, timed_emitters_take_work) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (work_of(f, o) != 0) return f.ret(1);
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(o, TimedEmitterWork::kSize));
    f.set(o, GameObject::work, w);
    f.ret(w != 0 ? 1 : 0);
}

GAME_FUNC(0x805CC3B8, 0x10, timed_emitters_reset_work) {
    Frame f(rdram, ctx);
    f.set(work_of(f, f.arg_u32(0)), TimedEmitterWork::countdown, TimedEmittersOverlay::kFirstEmission);
}

// Emitter, per frame: a rising effect at its place every 17th frame while
// its lifetime runs; released once it is spent.
GAME_FUNC(0x805CC3C8, 0xA8, timed_emitters_state_emit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const int32_t life = f.get(o, GameObject::kind_timer);
    if (life == 0) {
        f.call<object_tree_release>(o);
        return;
    }
    f.set(o, GameObject::kind_timer, life - 1);
    const int32_t countdown = f.get(w, TimedEmitterWork::countdown);
    if (countdown != 0) {
        f.set(w, TimedEmitterWork::countdown, countdown - 1);
        return;
    }
    f.set(w, TimedEmitterWork::countdown, TimedEmittersOverlay::kEmissionPeriod);
    game::kinds::call_service(f, TimedEmittersOverlay::kRisingEffectSlot, GameObject::local_pos.at(o), 0u,
                              TimedEmittersOverlay::kEmittedVariant, o);
}

// Burst, per frame: once its lifetime is spent, its effect and sound at
// its place, and released.
GAME_FUNC(0x805CC470, 0xE4, timed_emitters_state_burst) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t life = f.get(o, GameObject::kind_timer);
    if (life != 0) {
        f.set(o, GameObject::kind_timer, life - 1);
        return;
    }
    game::kinds::send_timed_effect(
        f, o, TimedEmittersOverlay::kEffectSlot, f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
        f.get(o, GameObject::local_pos[2]) - overlay_f32(f, TimedEmittersOverlay::kBurstDepth),
        overlay_f32(f, TimedEmittersOverlay::kBurstLast), TimedEmittersOverlay::kBurstSound);
    f.call<object_tree_release>(o);
}

// Set mode: r5 = mode, r6 = sub-state.
GAME_FUNC(0x805CC554, 0x44, timed_emitters_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(at(TimedEmittersOverlay::kStateTable) + TimedEmittersOverlay::kStateRow * mode + 4u * sub));
}

// Spawn (slot 17): (position, scale, lifetime, kind code) an object of the
// kind from the pool, listed; r2 = it, or 0 when no instance number or
// element is free.
GAME_FUNC(0x805CC598, 0xA8, timed_emitters_spawn) {
    Frame f(rdram, ctx);
    const uint32_t position = f.arg_u32(0), scale = f.arg_u32(1);
    const int32_t lifetime = f.arg_s32(2);
    const auto kind = static_cast<uint16_t>(f.arg_u32(3));
    const uint32_t o = game::kinds::make_pooled(f, at(TimedEmittersOverlay::kPool), kind, 0, position);
    if (o == 0) return f.ret(0);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::local_scale[i], f.rd<float>(scale + 4 * i));
    f.set(o, GameObject::kind_timer, lifetime);
    f.call<object_pending_add>(o);
    f.ret(o);
}
