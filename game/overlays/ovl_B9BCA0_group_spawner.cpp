// The group spawner: an invisible object that, once set up, creates the
// group its kind's data lists around it and then only stays in the list.
#define GAME_SECTION_ROM 0xB9BCA0u
#define GAME_SECTION_RAM 0x8043BA40u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/group_spawner.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"

using game::GameObject;
using game::GroupSpawnEntry;
using game::GroupSpawnerOverlay;
using game::GroupSpawnList;
using game::ObjId;

GAME_OVERLAY_SECTION(GroupSpawnerOverlay::kCodeSize);

// Entry: the one init for every kind code; the game's data decides which
// kinds come here.
GAME_FUNC(0x8043BA40, 0x10, group_spawner_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<group_spawner_init>());
}

// Per-frame: the group is out, nothing is left to do.
GAME_FUNC(0x8043BA50, 0x8, group_spawner_state_idle) {}

// Spawn: each entry of the list at its offset from here and its angle, on
// the main list; an entry that cannot be created is passed over.
GAME_FUNC(0x8043BA58, 0x108, group_spawner_spawn_group) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = f.get(f.get(o, GameObject::kind_desc), game::ObjKindDesc::kind_params);
    const int32_t n = f.get(list, GroupSpawnList::count);
    for (int32_t i = 0; i < n; i++) {
        const uint32_t e = list + GroupSpawnList::kEntries + GroupSpawnList::kEntrySize * static_cast<uint32_t>(i);
        const uint16_t kind = f.get(e, GroupSpawnEntry::kind);
        const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(kind));
        const float x = f.get(o, GameObject::local_pos[0]) + static_cast<float>(f.get(e, GroupSpawnEntry::x));
        const float y = f.get(o, GameObject::local_pos[1]) + static_cast<float>(f.get(e, GroupSpawnEntry::y));
        const uint32_t c = U32(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | 0x800u,
                                                     zadove_float_to_bits(x), zadove_float_to_bits(y),
                                                     zadove_float_to_bits(f.get(o, GameObject::local_pos[2]))));
        if (c == 0) continue;
        f.set(c, GameObject::local_rot[2], static_cast<float>(f.get(e, GroupSpawnEntry::angle)));
        f.set(c, GameObject::id_low,
              static_cast<uint16_t>((f.get(c, GameObject::id_low) & ObjId::kClassMask) |
                                    (instance & ObjId::kInstanceMask)));
        f.call<object_pending_add>(c);
    }
}

// Init: state (1, 0), no motion, then the group.
GAME_FUNC(0x8043BB60, 0x4C, group_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<group_spawner_set_state>(o, 1, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.call<group_spawner_spawn_group>(o);
}

// group_spawner_set_state: Set-state (object, mode, sub-kind): the routine word at mode + sub-kind.
GAME_FUNC(0x8043BBAC, 0x44, group_spawner_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine,
          f.rd<uint32_t>(overlay_base() + GroupSpawnerOverlay::kStateRoutines + 4u * (mode + sub)));
}
