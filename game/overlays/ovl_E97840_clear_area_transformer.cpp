// Four kinds that wait until the current list holds nothing of the classes
// that matter, then hand themselves over to their partner kind at their own
// place, with an effect and a sound.
#define GAME_SECTION_ROM 0xE97840u
#define GAME_SECTION_RAM 0x807985F0u
#include "game/function.h"
#include "game/records/clear_area_transformer.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::ClearAreaTransformerOverlay;
using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjListSet;
using D = ClearAreaTransformerOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

// The partner of `kind`, 0 for a kind this overlay does not serve.
uint16_t partner_of(uint16_t kind) {
    for (uint32_t i = 0; i < 4; i++)
        if (D::kKinds[i] == kind) return D::kPartners[i];
    return 0;
}

}  // namespace

// Entry: the one init for the four kinds, 0 for any other.
GAME_FUNC(0x807985F0, 0x3C, clear_area_transformer_entry) {
    Frame f(rdram, ctx);
    f.ret(partner_of(f.rd<uint16_t>(f.arg_u32(0))) != 0 ? game::address_of<clear_area_transformer_init>() : 0u);
}

// (slots, count): 1 when no object of the slots blocks, else 0. The first
// object with children is looked into instead of the rest of the slots.
GAME_FUNC(0x8079862C, 0xD0, clear_area_transformer_area_clear) {
    Frame f(rdram, ctx);
    uint32_t slot = f.arg_u32(0);
    auto count = static_cast<int16_t>(f.arg_u32(1));
    // A child array has room for so many; a count its slots do not hold
    // ends with the array rather than past it.
    uint32_t room = UINT32_MAX;
    while (count != 0 && room != 0) {
        const uint32_t item = f.rd<uint32_t>(slot);
        slot += 4;
        room--;
        if (item == ObjList::kEmpty) continue;
        if (item != ObjList::kVacated) {
            const int16_t children = f.get(item, GameObject::child_count);
            if (children != 0) {
                count = children;
                slot = GameObject::children.at(item);
                room = GameObject::children.count;
                continue;
            }
            if (game::kinds::blocks_clear_area(f, item)) return f.ret(0);
        }
        count--;
    }
    f.ret(1);
}

// The effect of the change, at the object's place lifted by the overlay's
// amount.
GAME_FUNC(0x807986FC, 0x80, clear_area_transformer_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::request_clear_area_effect(f, GameObject::local_pos.at(o),
                                           f.rd<float>(overlay_base() + D::kEffectDepthLift));
}

// Per-frame: once the current list is clear, the partner takes over the
// holder's reference and this object goes. A spawn hook not installed, or a
// partner not made, leaves it waiting for the next frame.
GAME_FUNC(0x8079877C, 0xE8, clear_area_transformer_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    if (f.call<clear_area_transformer_area_clear>(f.get(list, ObjList::slots), f.get(list, ObjList::count)) == 0)
        return;
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::activator_spawn_hook);
    if (hook == 0) return;
    const uint16_t partner = partner_of(static_cast<uint16_t>(f.get(o, GameObject::id) >> 16));
    const auto made = static_cast<uint32_t>(f.call_addr(hook, GameObject::local_pos.at(o), uint32_t{partner}));
    if (made == 0) return;
    f.call<object_holder_set_value>(made, f.get(o, GameObject::holder), f.get(made, GameObject::id));
    f.call<clear_area_transformer_effect>(o);
    f.call<sound_request_effect>(D::kSound, static_cast<uint32_t>(f.call<sound_args_level_set>(D::kSoundLevel)));
    f.call<object_tree_release>(o);
}

// Init: parked, no motion, waiting in mode 1.
GAME_FUNC(0x80798864, 0x3C, clear_area_transformer_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<clear_area_transformer_set_state>(o, uint32_t{D::kMode}, 0u);
}

// (object, mode, sub-state): both kept as bytes, and their routine.
GAME_FUNC(0x807988A0, 0x40, clear_area_transformer_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + D::kStateTable + D::kStateModeStride * mode + 4u * sub));
}
