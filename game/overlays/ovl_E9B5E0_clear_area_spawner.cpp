// A kind that waits until nothing of the classes that matter is listed, at
// any depth of attached objects, then has the stage's hook make a new object
// at its place, hands that its holder's reference, and goes.
#define GAME_SECTION_ROM 0xE9B5E0u
#define GAME_SECTION_RAM 0x8079D7A0u
#include "game/function.h"
#include "game/records/clear_area_spawner.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "overlays/kind_routines.h"

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjListSet;
using D = game::ClearAreaSpawnerOverlay;

GAME_OVERLAY_SECTION(D::kCodeSize);

// Entry: the init of kind 0x46B9, 0 for any other.
GAME_FUNC(0x8079D7A0, 0x28, clear_area_spawner_entry) {
    Frame f(rdram, ctx);
    f.ret(f.rd<uint16_t>(f.arg_u32(0)) == D::kKind ? game::address_of<clear_area_spawner_init>() : 0u);
}

// (slots, count): the first blocking object, children searched before
// their parent; 0 when there is none.
GAME_FUNC(0x8079D7C8, 0x124, clear_area_spawner_find_blocker) {
    Frame f(rdram, ctx);
    uint32_t slot = f.arg_u32(0);
    auto count = static_cast<int16_t>(f.arg_u32(1));
    while (count != 0) {
        const uint32_t item = f.rd<uint32_t>(slot);
        slot += 4;
        if (item == ObjList::kEmpty) continue;
        if (item != ObjList::kVacated) {
            const int16_t children = f.get(item, GameObject::child_count);
            if (children != 0) {
                const auto below = static_cast<uint32_t>(f.call<clear_area_spawner_find_blocker>(
                    GameObject::children.at(item), static_cast<int32_t>(children)));
                if (below != 0) return f.ret(below);
            }
            if (game::kinds::blocks_clear_area(f, item)) return f.ret(item);
        }
        count--;
    }
    f.ret(0u);
}

// The effect of the hand-over, at the world position lifted by the
// overlay's amount.
GAME_FUNC(0x8079D8EC, 0x80, clear_area_spawner_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    game::kinds::request_clear_area_effect(f, GameObject::world_pos.at(o),
                                           f.rd<float>(overlay_base() + D::kEffectDepthLift));
}

// Per-frame: once nothing blocks, the hook's new object takes over and this
// one goes. A hook not installed, or no object made, leaves it waiting for
// the next frame.
GAME_FUNC(0x8079D96C, 0x94, clear_area_spawner_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    if (f.call<clear_area_spawner_find_blocker>(f.get(list, ObjList::slots), f.get(list, ObjList::count)) != 0) return;
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::key_spawn_hook);
    if (hook == 0) return;
    const auto made = static_cast<uint32_t>(f.call_addr(hook, GameObject::world_pos.at(o)));
    if (made == 0) return;
    f.call<clear_area_spawner_effect>(o);
    f.call<object_holder_set_value>(made, f.get(o, GameObject::holder), f.get(made, GameObject::id));
    f.call<object_pending_add>(made);
    f.call<object_tree_release>(o);
    f.call<sound_request_effect>(D::kSound, static_cast<uint32_t>(f.call<sound_args_level_set>(D::kSoundLevel)));
}

// Init: parked, no motion, waiting in mode 1.
GAME_FUNC(0x8079DA00, 0x3C, clear_area_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<clear_area_spawner_set_state>(o, uint32_t{D::kMode}, 0u);
}

// (object, mode, sub-state): both kept as bytes, and their routine.
GAME_FUNC(0x8079DA3C, 0x44, clear_area_spawner_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_state(f, overlay_base() + D::kStateTable);
}
