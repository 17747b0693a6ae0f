// The hand-over item: shown until no object and no pending placement of
// the two kinds it waits on remains; then, with a sound and an effect, it
// leaves a successor at its place, hands its holder over to it and goes.
#define GAME_SECTION_ROM 0xEB9C70u
#define GAME_SECTION_RAM 0x807C2F00u
#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/hand_over_item.h"
#include "game/records/item_blocks.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/stage.h"
#include "overlays/kind_routines.h"

using namespace game;
using D = HandOverItemOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

bool awaited(uint16_t kind) { return kind == D::kAwaitedKinds[0] || kind == D::kAwaitedKinds[1]; }

// An object of the awaited kinds among the list's live slots. Vacated slots
// count toward the live count without being objects; the walk also ends at
// the capacity, so a count above it cannot run past the slots.
bool list_holds_awaited(const Frame& f, uint32_t list) {
    const int16_t live = f.get(list, ObjList::count), capacity = f.get(list, ObjList::capacity);
    const uint32_t slots = f.get(list, ObjList::slots);
    int16_t seen = 0;
    for (int16_t i = 0; seen < live && i < capacity; i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4u * static_cast<uint32_t>(i));
        if (o == ObjList::kEmpty) continue;
        seen++;
        if (o != ObjList::kVacated && awaited(f.get(o, GameObject::kind_code))) return true;
    }
    return false;
}

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x807C2F00, 0x10, hand_over_item_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<hand_over_item_init>());
}

// Init: shown, standing still, waiting (mode 1, sub-state 1).
GAME_FUNC(0x807C2F10, 0x38, hand_over_item_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<hand_over_item_set_state>(o, uint32_t{D::kMode}, uint32_t{D::kSubState});
}

// r2 = 1 while a placement not yet made or a listed object (current,
// detached or pending) is of the awaited kinds.
GAME_FUNC(0x807C2F48, 0x24C, hand_over_item_awaited_present) {
    Frame f(rdram, ctx);
    const uint32_t stage = f.get(GameGlobals::stage_descs.at(GameGlobals::kAddress), StageDescSet::current);
    const uint32_t header = f.rd<uint32_t>(f.get(stage, StageDesc::lists));
    const int16_t n = f.get(header, StagePlacementList::count);
    const uint32_t placements = f.get(header, StagePlacementList::placements);
    for (int32_t i = 0; i < n; i++) {
        const uint32_t p = placements + StagePlacement::kSize * static_cast<uint32_t>(i);
        if (f.get(p, StagePlacement::id) != 0xFFFFFFFFu && awaited(f.get(p, StagePlacement::kind))) return f.ret(1);
    }
    const uint32_t lists[3] = {f.get(ObjListSet::kAddress, ObjListSet::current),
                               ObjListSet::detached.at(ObjListSet::kAddress),
                               ObjListSet::pending.at(ObjListSet::kAddress)};
    for (uint32_t list : lists)
        if (list_holds_awaited(f, list)) return f.ret(1);
    f.ret(0);
}

// Every frame: once nothing awaited is left, the sound, the effect in front
// of it and the successor, which takes the holder (or, when none is made,
// the holders are written back now); then it goes.
GAME_FUNC(0x807C3194, 0x12C, hand_over_item_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<hand_over_item_awaited_present>() != 0) return;
    f.call<sound_request_effect>(D::kSound, U32(f.call<sound_args_level_set>(0u)));
    const float x = f.get(o, GameObject::local_pos[0]), y = f.get(o, GameObject::local_pos[1]),
                z = f.get(o, GameObject::local_pos[2]);
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize + ItemRequest::kSize);
    const uint32_t effect = locals.addr(0), request = locals.addr(EffectArgs::kSize);
    f.set(effect, EffectArgs::flags, 0u);
    f.set(effect, EffectArgs::x, x);
    f.set(effect, EffectArgs::y, y);
    f.set(effect, EffectArgs::z, z - f.rd<float>(overlay_base() + D::kEffectDepth));
    f.set(effect, EffectArgs::scale_x, D::kEffectSize);
    f.set(effect, EffectArgs::scale_y, D::kEffectSize);
    f.set(effect, EffectArgs::vel_x, 0.0f);
    f.set(effect, EffectArgs::vel_y, 0.0f);
    f.set(effect, EffectArgs::param1, 0.0f);
    f.set(effect, EffectArgs::param2, 0.0f);
    kinds::call_service(f, D::kEffectSlot, effect);
    f.set(request, ItemRequest::requester, o);
    f.set(request, ItemRequest::kind, D::kSuccessorKind);
    f.set(request, ItemRequest::x, x);
    f.set(request, ItemRequest::y, y);
    f.set(request, ItemRequest::z, z);
    f.set(request, ItemRequest::speed_x, 0.0f);
    f.set(request, ItemRequest::speed_y, 0.0f);
    f.set(request, ItemRequest::count, 1u);
    const uint32_t successor = kinds::call_service(f, D::kObjectSlot, request);
    if (successor != 0) {
        f.call<object_holder_set_value>(successor, f.get(o, GameObject::holder), f.get(o, GameObject::holder_value));
    } else {
        f.call<object_tree_holders_restore>(o);
    }
    f.call<object_tree_release>(o);
}

// hand_over_item_set_state(item, mode, sub-state): the routine of the pair from the table.
GAME_FUNC(0x807C32C0, 0x40, hand_over_item_set_state) {
    Frame f(rdram, ctx);
    kinds::set_paired_table_state(f, overlay_base() + D::kStateTable);
}
