// The four category lists of the interaction passes: 0 contact seekers,
// 1 contact targets, 2 carriers, 3 possible riders. An object asks for them
// through flags in its probe header; one in-list byte per list guards
// against double entries.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"

using namespace game;

namespace game::objects {
namespace {

// The header is reached afresh through the probe set each time: the lists
// never hold the header itself.
uint32_t header(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header); }
uint32_t head(const Frame& f, uint32_t k) { return f.get(ObjListSet::kAddress, ObjListSet::category_heads[k]); }
void add_count(const Frame& f, uint32_t l, int d) { f.set(l, ObjList::count, f.get(l, ObjList::count) + d); }

template <uint32_t K>
void add_to(const Frame& f, uint32_t o) {
    if (f.get(header(f, o), ProbeHeader::in_list[K]) != 0) return;
    // A full list refuses the object and the flag stays clear.
    if (f.call<category_list_add>(K, o) == 0) return;
    f.set(header(f, o), ProbeHeader::in_list[K], 1);
}

template <uint32_t K>
void remove_from(const Frame& f, uint32_t o) {
    if (f.get(header(f, o), ProbeHeader::in_list[K]) == 0) return;
    f.call<category_list_remove>(K, o);
    f.set(header(f, o), ProbeHeader::in_list[K], 0);
}

}  // namespace
}  // namespace game::objects

using namespace game::objects;

// category_list_add: stores the object in the first free slot; result 1, or 0 when the list has
// no free slot.
GAME_FUNC(0x8005F9A8, 0x4C, category_list_add) {
    Frame f(rdram, ctx);
    const uint32_t k = f.arg_u32(0);
    const uint32_t o = f.arg_u32(1);
    const uint32_t l = head(f, k);
    const uint32_t slot = U32(f.call<pointer_list_free_slot>(l));
    if (slot == 0) return f.ret(0);
    f.wr<uint32_t>(slot, o);
    add_count(f, l, 1);
    f.ret(1);
}

GAME_FUNC(0x8005F9F4, 0x54, category_list_remove) {
    Frame f(rdram, ctx);
    const uint32_t l = head(f, f.arg_u32(0));
    const uint32_t o = f.arg_u32(1);
    const uint32_t slots = f.get(l, ObjList::slots);
    // The scan covers a whole list's slots whatever the list's capacity.
    for (int i = 0; i < ObjListSlots::kCapacity; i++) {
        if (f.rd<uint32_t>(slots + 4u * i) != o) continue;
        f.wr<uint32_t>(slots + 4u * i, ObjList::kEmpty);
        add_count(f, l, -1);
        return;
    }
}

GAME_FUNC(0x8005FA48, 0x4C, object_join_seekers) {
    Frame f(rdram, ctx);
    add_to<0>(f, f.arg_u32(0));
}
GAME_FUNC(0x8005FA94, 0x4C, object_leave_seekers) {
    Frame f(rdram, ctx);
    remove_from<0>(f, f.arg_u32(0));
}
GAME_FUNC(0x8005FAE0, 0x4C, object_join_targets) {
    Frame f(rdram, ctx);
    add_to<1>(f, f.arg_u32(0));
}
GAME_FUNC(0x8005FB2C, 0x48, object_leave_targets) {
    Frame f(rdram, ctx);
    remove_from<1>(f, f.arg_u32(0));
}
GAME_FUNC(0x8005FC0C, 0x50, object_join_carriers) {
    Frame f(rdram, ctx);
    add_to<2>(f, f.arg_u32(0));
}
GAME_FUNC(0x8005FC5C, 0x4C, object_leave_carriers) {
    Frame f(rdram, ctx);
    remove_from<2>(f, f.arg_u32(0));
}
GAME_FUNC(0x8005FB74, 0x4C, object_join_riders) {
    Frame f(rdram, ctx);
    add_to<3>(f, f.arg_u32(0));
}
GAME_FUNC(0x8005FBC0, 0x4C, object_leave_riders) {
    Frame f(rdram, ctx);
    remove_from<3>(f, f.arg_u32(0));
}

GAME_FUNC(0x8005FCA8, 0x74, object_join_contact_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(header(f, o), ProbeHeader::want_list0) != 0) f.call<object_join_seekers>(o);
    if (f.get(header(f, o), ProbeHeader::want_list1) != 0) f.call<object_join_targets>(o);
    if (f.get(header(f, o), ProbeHeader::want_list3) != 0) f.call<object_join_riders>(o);
}

GAME_FUNC(0x8005FD1C, 0xA8, object_leave_contact_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_leave_seekers>(o);
    f.call<object_leave_targets>(o);
    f.call<object_leave_riders>(o);
}

GAME_FUNC(0x8005FDC4, 0x84, object_category_lists_register) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::probe_set) == 0) return;
    if (f.get(header(f, o), ProbeHeader::honour_lists) != 0) f.call<object_join_contact_lists>(o);
    if (f.get(header(f, o), ProbeHeader::want_list2) != 0) f.call<object_join_carriers>(o);
}

GAME_FUNC(0x8005FE48, 0x74, object_category_lists_unregister) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::probe_set) == 0) return;
    if (f.get(header(f, o), ProbeHeader::honour_lists) != 0) f.call<object_leave_contact_lists>(o);
    f.call<object_leave_carriers>(o);
}
