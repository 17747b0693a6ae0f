// Two kinds that stand still and ask a service slot for another object on
// a fixed period, the first time on their first frame; the long-period one
// warns with an effect and a sound 61 frames before each later request.
#define GAME_SECTION_ROM 0xD00C70u
#define GAME_SECTION_RAM 0x805CA4E0u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/timed_spawner.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::TimedSpawnerOverlay;
using game::TimedSpawnerWork;

GAME_OVERLAY_SECTION(TimedSpawnerOverlay::kCodeSize);

// Entry: the one set-up, whatever the kind code.
GAME_FUNC(0x805CA4E0, 0x10, timed_spawner_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<timed_spawner_init>());
}

// Init: the work record with the code its kind asks for, the default
// motion and its one state; without work memory the object is destroyed.
GAME_FUNC(0x805CA4F0, 0xAC, timed_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<timed_spawner_take_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<timed_spawner_clear_work>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<timed_spawner_set_mode>(o, TimedSpawnerOverlay::kMode, TimedSpawnerOverlay::kSubState);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == TimedSpawnerOverlay::kShortKind) {
        f.set(work_of(f, o), TimedSpawnerWork::code, TimedSpawnerOverlay::kShortCode);
    } else if (kind == TimedSpawnerOverlay::kLongKind) {
        f.set(work_of(f, o), TimedSpawnerWork::code, TimedSpawnerOverlay::kLongCode);
    }
}

// Take work: r2 = 1 when the 8-byte record was had.
GAME_FUNC(0x805CA59C, 0x38, timed_spawner_take_work) {
    Frame f(rdram, ctx);
    f.ret(f.call<object_work_alloc>(f.arg_u32(0), TimedSpawnerWork::kSize) != 0 ? 1 : 0);
}

GAME_FUNC(0x805CA5D4, 0x28, timed_spawner_clear_work) {
    Frame f(rdram, ctx);
    f.call<memory_fill_halves>(work_of(f, f.arg_u32(0)), TimedSpawnerWork::kSize, 0u);
}

// Per frame: the countdown; at 0 the request through the spawn slot 8 to
// the right and 8 below, at the spawner's scale, and the countdown again.
GAME_FUNC(0x805CA5FC, 0x19C, timed_spawner_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const bool long_kind = f.get(o, GameObject::kind_code) == TimedSpawnerOverlay::kLongKind;
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]);
    const float z = f.get(o, GameObject::local_pos[2]);
    const int32_t countdown = f.get(w, TimedSpawnerWork::countdown);
    if (countdown != 0) {
        f.set(w, TimedSpawnerWork::countdown, countdown - 1);
        if (long_kind && countdown - 1 == TimedSpawnerOverlay::kWarningAt) {
            game::kinds::send_timed_effect(f, o, TimedSpawnerOverlay::kEffectSlot, x + 8.0f, y - 16.0f,
                                           z - overlay_f32(f, TimedSpawnerOverlay::kWarningDepth),
                                           overlay_f32(f, TimedSpawnerOverlay::kWarningLast),
                                           TimedSpawnerOverlay::kWarningSound);
        }
        return;
    }
    const bool short_kind = f.get(o, GameObject::kind_code) == TimedSpawnerOverlay::kShortKind;
    f.set(w, TimedSpawnerWork::countdown,
          short_kind ? TimedSpawnerOverlay::kShortPeriod : TimedSpawnerOverlay::kLongPeriod);
    ZadoveStackFrame locals(f.ctx, 24);
    const uint32_t position = locals.addr(0), scale = locals.addr(12);
    f.wr<float>(position, x + 8.0f);
    f.wr<float>(position + 4, y - 8.0f);
    f.wr<float>(position + 8, z);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(scale + 4 * i, f.get(o, GameObject::local_scale[i]));
    game::kinds::call_service(f, TimedSpawnerOverlay::kSpawnSlot, position, scale,
                              uint32_t{f.get(w, TimedSpawnerWork::code)});
}

// Set mode: r5 = mode, r6 = sub-state.
GAME_FUNC(0x805CA798, 0x48, timed_spawner_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + TimedSpawnerOverlay::kStateTable + TimedSpawnerOverlay::kStateRow * mode +
                         4u * sub));
}
