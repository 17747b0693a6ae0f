// The pop-in spawner. Every 30 frames it tries the next of its six slots:
// a slot whose child has left it is refilled through the stage's object
// service while its budget lasts, and every new child grows in on a damped
// spring on its scale.
#define GAME_SECTION_ROM 0xEAEC40u
#define GAME_SECTION_RAM 0x807B7C40u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/item_blocks.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/pop_in_spawner.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = PopInSpawnerOverlay;
using W = PopInSpawnerWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

// The slot's child, when it is still hung on the spawner.
uint32_t hung_child(const Frame& f, uint32_t o, uint32_t w, uint32_t i) {
    const uint32_t child = f.get(w, W::children[i]);
    if (child == 0 || f.call<object_has_child>(o, child) == 0) return 0;
    return child;
}

void set_size(const Frame& f, uint32_t child, float size) {
    f.set(child, GameObject::local_scale[0], size);
    f.set(child, GameObject::local_scale[1], size);
}

}  // namespace

// Entry: the one init (the kind code is tested, with the same answer either way).
GAME_FUNC(0x807B7C40, 0x28, pop_in_spawner_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<pop_in_spawner_init>());
}

// Spawn step: the cursor first, so slot 1 is tried first. A failed request
// still spends a child of the budget.
GAME_FUNC(0x807B7C68, 0x1B0, pop_in_spawner_spawn_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const uint32_t i = static_cast<uint32_t>(f.get(w, W::cursor) + 1) % D::kSlots;
    f.set(w, W::cursor, static_cast<int32_t>(i));
    if (hung_child(f, o, w, i) != 0) return;
    const int16_t budget = f.get(w, W::budgets[i]);
    if (budget <= 0) return;
    f.set(w, W::budgets[i], static_cast<int16_t>(budget - 1));
    ZadoveStackFrame locals(f.ctx, ItemRequest::kSize);
    const uint32_t r = locals.addr(0);
    f.set(r, ItemRequest::requester, o);
    f.set(r, ItemRequest::kind, f.rd<uint16_t>(overlay_base() + D::kChildCodes + 2 * i));
    f.set(r, ItemRequest::x, f.rd<float>(overlay_base() + D::kFactorsX + 4 * i) * f.get(o, GameObject::local_scale[0]));
    f.set(r, ItemRequest::y, f.rd<float>(overlay_base() + D::kFactorsY + 4 * i) * f.get(o, GameObject::local_scale[1]));
    f.set(r, ItemRequest::z, f.rd<float>(overlay_base() + D::kRequestZ));
    f.set(r, ItemRequest::speed_x, 0.0f);
    f.set(r, ItemRequest::speed_y, 0.0f);
    f.set(r, ItemRequest::count, D::kRequestCount);
    const uint32_t child = kinds::call_service(f, D::kObjectSlot, r);
    f.set(w, W::children[i], child);
    if (child == 0) return;
    f.set(child, GameObject::attach_mode, GameObject::kAttachOffset);
    f.call<object_category_lists_register>(child);
    set_size(f, child, f.rd<float>(overlay_base() + D::kStartScale));
    f.set(w, W::timers[i], D::kGrowFrames);
    f.set(w, W::scale_speeds[i], 0.0f);
}

// Grow step: each hung child springs toward the target scale and takes it
// exactly on its timer's last frame.
GAME_FUNC(0x807B7E18, 0x134, pop_in_spawner_grow_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float target = f.rd<float>(overlay_base() + D::kTargetScale);
    const float stiffness = f.rd<float>(overlay_base() + D::kStiffness);
    const float damping = f.rd<float>(overlay_base() + D::kDamping);
    for (uint32_t i = 0; i < D::kSlots; i++) {
        const uint32_t child = hung_child(f, o, w, i);
        if (child == 0) continue;
        const int16_t timer = f.get(w, W::timers[i]);
        if (timer >= 2) {
            const float size = f.get(child, GameObject::local_scale[0]);
            const float speed = (f.get(w, W::scale_speeds[i]) + (target - size) * stiffness) * damping;
            f.set(w, W::scale_speeds[i], speed);
            set_size(f, child, size + speed);
            f.set(w, W::timers[i], static_cast<int16_t>(timer - 1));
        } else if (timer == 1) {
            set_size(f, child, target);
            f.set(w, W::timers[i], int16_t{0});
        }
    }
}

// Every frame: a spawn step each 30th frame, the grow step always.
GAME_FUNC(0x807B7F4C, 0x44, pop_in_spawner_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t frames = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, frames);
    if (frames > D::kSpawnFrames - 1) {
        f.call<pop_in_spawner_spawn_step>(o);
        f.set(o, GameObject::kind_word, 0);
    }
    f.call<pop_in_spawner_grow_step>(o);
}

// pop_in_spawner_set_up(spawner): shown, still, its display data; the work with the
// budgets by the sub-area. r2 = 0 when there is no memory for the work (the
// console went on to fill the budgets through the null record).
GAME_FUNC(0x807B7F90, 0x144, pop_in_spawner_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0xFF);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + D::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::motion_index, 0);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    f.set(ObjectRun::change_flag, 1);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) return f.ret(0);
    f.set(w, W::spare, int16_t{0});
    const uint8_t sub_area = f.get(GameGlobals::kAddress, GameGlobals::stage_sub_slot);
    const int16_t budget = sub_area == 1 || sub_area == 2 ? 3 : (sub_area == 3 ? 1 : 5);
    for (uint32_t i = 0; i < D::kSlots; i++) {
        f.set(w, W::children[i], 0u);
        f.set(w, W::budgets[i], i < 2 ? D::kFirstBudget : budget);
        f.set(w, W::timers[i], int16_t{0});
    }
    f.set(w, W::cursor, 0);
    f.ret(1);
}

// Init: the set-up, then state (1, 0); without its work the spawner goes.
GAME_FUNC(0x807B80D4, 0x38, pop_in_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<pop_in_spawner_set_up>(o) == 0) return (void)f.call<object_destroy>(o);
    f.call<pop_in_spawner_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kSubState});
    f.set(o, GameObject::offscreen_routine, 0u);
}

// pop_in_spawner_set_state(spawner, mode, sub-state): the routine of the sub-state.
GAME_FUNC(0x807B810C, 0x34, pop_in_spawner_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + D::kStateTable + 4u * sub));
}
