// The object lists around the current list (pending, detached, released,
// parked, draw) and the per-frame run that steps every object, brings new
// ones in, counts released ones down and rebuilds the sorted draw list.
#include "game/function.h"
#include <initializer_list>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/screen_draw_state.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// File-name strings of the object manager's checks, one per check.
constexpr Stop kBadMagic{0x800B0340, 274};
constexpr Stop kFixedSlotTaken{0x800B0350, 528};
constexpr Stop kFixedSlotRange{0x800B0360, 539};
constexpr Stop kPutListed{0x800B0370, 573};
constexpr Stop kPutRefused{0x800B0380, 585};
constexpr Stop kEndBadAddress{0x800B0390, 609};
constexpr Stop kEndUnlisted{0x800B03A0, 619};
constexpr Stop kRingFull{0x800B03B0, 683};
constexpr Stop kPreOrderAddress{0x800B03C0, 729};
constexpr Stop kPostOrderAddress{0x800B03D0, 758};
constexpr Stop kEmptyBadItem{0x800B03E0, 801};
constexpr Stop kEnterAddress{0x800B03F0, 912};
constexpr Stop kEnterMagic{0x800B0400, 922};
constexpr Stop kPendingListed{0x800B0410, 957};
constexpr Stop kPendingFull{0x800B0420, 969};
constexpr Stop kPendingEmpty{0x800B0430, 1009};
constexpr Stop kPendingLeft{0x800B0440, 1020};
constexpr Stop kDetachedListed{0x800B0450, 1104};
constexpr Stop kDetachedFull{0x800B0460, 1115};
constexpr Stop kDetachedEmpty{0x800B0470, 1151};
constexpr Stop kLeaveUnlisted{0x800B0480, 1186};
constexpr Stop kLeaveNotCurrent{0x800B0490, 1196};
constexpr Stop kLeaveHasParent{0x800B04A0, 1205};
constexpr Stop kCountdownAddress{0x800B0540, 1421};
constexpr Stop kReleasedEmpty{0x800B0550, 1433};
constexpr Stop kRunNoList{0x800B0560, 1565};
constexpr Stop kPhaseNoList{0x800B05D8, 1623};
constexpr Stop kParkNull{0x800B05E8, 1719};
constexpr Stop kParkVacated{0x800B05F8, 1726};

// Lists of the one object list set.
constexpr uint32_t kPendingList = ObjListSet::pending.at(ObjListSet::kAddress);
constexpr uint32_t kDetachedList = ObjListSet::detached.at(ObjListSet::kAddress);
constexpr uint32_t kReleasedList = ObjListSet::released.at(ObjListSet::kAddress);
constexpr uint32_t kParkedList = ObjListSet::parked.at(ObjListSet::kAddress);

uint32_t current_list(const Frame& f) { return f.get(ObjListSet::kAddress, ObjListSet::current); }
uint32_t slots_of(const Frame& f, uint32_t l) { return f.get(l, ObjList::slots); }
int16_t count_of(const Frame& f, uint32_t l) { return f.get(l, ObjList::count); }
void add_count(const Frame& f, uint32_t l, int d) { f.set(l, ObjList::count, count_of(f, l) + d); }
void set_changed(const Frame& f) { f.set(ObjectRun::change_flag, 1); }
int32_t play_index(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::play_index); }

// Walks every tree of a list with one of the two tree walks.
void each_tree(const Frame& f, uint32_t l, uint32_t walk, uint32_t routine) {
    f.call<func_80057F74>(slots_of(f, l), count_of(f, l), walk, routine);
}

// The tree walks visit the 20 child slots until the child count is seen.
template <class F>
void each_child(const Frame& f, uint32_t o, F&& visit) {
    int left = f.get(o, GameObject::child_count);
    for (int i = 0; i < GameObject::kMaxChildren && left > 0; i++) {
        const uint32_t c = f.get(o, GameObject::children[i]);
        if (c == 0) continue;
        left--;
        visit(c);
    }
}

// Stores at index = count over whatever the slot held before (the draw list
// is rebuilt over last frame's entries); a full list takes no more.
void append_tree(const Frame& f, uint32_t l, uint32_t o) {
    const int16_t n = count_of(f, l);
    if (n < f.get(l, ObjList::capacity)) {
        f.wr<uint32_t>(slots_of(f, l) + 4u * n, o);
        f.set(l, ObjList::count, n + 1);
    }
    each_child(f, o, [&](uint32_t c) { append_tree(f, l, c); });
}

}  // namespace
}  // namespace game::objects

GAME_FUNC(0x80043830, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) return f.ret(0);
    if (f.get(o, GameObject::magic) != GameObject::kMagic) stop(f, kBadMagic);
    f.ret(f.get(o, GameObject::list_state) == GameObject::kListNone ? 1 : 0);
}

// Slot of an object in the current list, chosen from its identifier.
GAME_FUNC(0x80043A88, 0x184) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = f.get(o, GameObject::id);
    const uint32_t slots = slots_of(f, current_list(f));
    auto slot = [&](int i) { return f.rd<uint32_t>(slots + 4u * i); };
    if ((id >> 16) == ObjId::kPlayerKind) {
        if (slot(ObjListSet::kPlayerSlot) == ObjList::kVacated) set_changed(f);
        return f.ret(ObjListSet::kPlayerSlot);
    }
    if ((id >> ObjId::kGroupShift) == ObjId::kGroupFixedSlot) {
        if (((id >> 8) & 0xFF) > 1) stop(f, kFixedSlotRange);
        const int s = static_cast<int>(id & 0xFF);
        if (slot(s) > ObjList::kVacated) stop(f, kFixedSlotTaken);
        return f.ret(s);
    }
    if (slot(ObjListSet::kFirstFreeSlot) == ObjList::kEmpty) return f.ret(ObjListSet::kFirstFreeSlot);
    if (slot(ObjListSet::kSecondFreeSlot) == ObjList::kEmpty) return f.ret(ObjListSet::kSecondFreeSlot);
    for (int i = ObjListSet::kFirstOrdinarySlot; i <= ObjListSet::kLastOrdinarySlot; i++) {
        if (slot(i) == ObjList::kEmpty) return f.ret(i);
    }
    f.ret(ObjList::kNone);
}

GAME_FUNC(0x80043C0C, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t s = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t o = f.arg_u32(2);
    if (f.call<func_80043830>(o) != 1) stop(f, kPutListed);
    if (f.call<func_80057B28>(l, s, o) == 0) stop(f, kPutRefused);
    f.set(o, GameObject::slot, s);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.ret(1);
}

GAME_FUNC(0x80043D34, 0xA0) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t o = f.arg_u32(1);
    if (!is_segment_clean(o) || l == current_list(f) || f.get(o, GameObject::slot) != ObjList::kNone) return f.ret(0);
    const int16_t s = static_cast<int16_t>(f.call<func_80057C08>(l, o));
    if (s == ObjList::kNone) stop(f, kRingFull);
    f.set(o, GameObject::slot, s);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.ret(1);
}

GAME_FUNC(0x80043C94, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) stop(f, kEndBadAddress);
    if (f.get(o, GameObject::slot) == ObjList::kNone) stop(f, kEndUnlisted);
    f.set(o, GameObject::slot, ObjList::kNone);
    f.set(o, GameObject::list_state, GameObject::kListNone);
    set_changed(f);
    f.ret(1);
}

GAME_FUNC(0x80043D0C, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t item = U32(f.call<func_80057BAC>(f.arg_u32(0), f.arg_u32(1)));
    // An empty slot has no listing to end.
    if (item != 0) f.call<func_80043C94>(item);
}

GAME_FUNC(0x80043DD4, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t item = U32(f.call<func_80057C9C>(f.arg_u32(0)));
    if (item != 0) f.call<func_80043C94>(item);
    f.ret(item);
}

GAME_FUNC(0x800440E4, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) stop(f, kEnterAddress);
    if (f.get(o, GameObject::magic) != GameObject::kMagic) stop(f, kEnterMagic);
    f.call<func_8005FDC4>(o);
    const int16_t s = static_cast<int16_t>(f.call<func_80043A88>(o));
    f.call<func_80043C0C>(current_list(f), s, o);
    f.set(o, GameObject::list_state, GameObject::kListCurrent);
}

GAME_FUNC(0x80044214, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_800440E4>(o);
    f.call<func_80043E10>(o, function_address<func_80048968>);
}

GAME_FUNC(0x80044194, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80043830>(o) != 1) stop(f, kPendingListed);
    if (f.call<func_80043D34>(kPendingList, o) == 0) stop(f, kPendingFull);
    f.set(o, GameObject::mode, 0);
    f.set(o, GameObject::list_state, GameObject::kListPending);
    f.ret(1);
}

GAME_FUNC(0x800443EC, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80043830>(o) != 1) stop(f, kDetachedListed);
    if (f.call<func_80043D34>(kDetachedList, o) == 0) stop(f, kDetachedFull);
    f.set(o, GameObject::list_state, GameObject::kListDetached);
    f.ret(1);
}

GAME_FUNC(0x800444D0, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t s = f.get(o, GameObject::slot);
    if (s == ObjList::kNone) stop(f, kLeaveUnlisted);
    if (f.get(o, GameObject::list_state) != GameObject::kListCurrent) stop(f, kLeaveNotCurrent);
    if (f.get(o, GameObject::parent) != 0) stop(f, kLeaveHasParent);
    f.wr<uint32_t>(slots_of(f, current_list(f)) + 4u * s, ObjList::kVacated);
    f.call<func_80043C94>(o);
}

GAME_FUNC(0x8004457C, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005FE48>(o);
    f.call<func_800444D0>(o);
}

// Phase 1: objects of kind group 1 leave the pending list.
GAME_FUNC(0x800442F0, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if ((f.get(o, GameObject::id) >> ObjId::kGroupShift) != ObjId::kGroupScreenCulled) return;
    f.call<func_80043D0C>(kPendingList, f.get(o, GameObject::slot));
    add_count(f, kPendingList, -1);
    f.call<func_80044214>(o);
}

GAME_FUNC(0x80044D2C, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) stop(f, kParkNull);
    if (o == ObjList::kVacated) stop(f, kParkVacated);
    f.call<func_8004627C>(o);
    if (f.get(o, GameObject::slot) != ObjList::kNone) f.call<func_8004457C>(o);
    f.call<func_80043D34>(kParkedList, o);
}

GAME_FUNC(0x80044DC0, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = U32(f.call<func_80057D1C>(kParkedList));
    if (o == 0) return f.ret(0);
    f.call<func_80043C94>(o);
    f.call<func_800462E0>(o);
    f.call<func_800440E4>(o);
    f.ret(o);
}

GAME_FUNC(0x80044E00, 0x38) {
    Frame f(rdram, ctx);
    while (f.call<func_80044DC0>() != 0) {
    }
}

// Pre-order walk: the object, then each child's subtree.
GAME_FUNC(0x80043E10, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    if (!is_segment_clean(o)) stop(f, kPreOrderAddress);
    f.call_addr(routine, o);
    each_child(f, o, [&](uint32_t c) { f.call<func_80043E10>(c, routine); });
}

// Post-order walk: children's subtrees, then the object.
GAME_FUNC(0x80043E88, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    if (!is_segment_clean(o)) stop(f, kPostOrderAddress);
    each_child(f, o, [&](uint32_t c) { f.call<func_80043E88>(c, routine); });
    f.call_addr(routine, o);
}

GAME_FUNC(0x80044CA0, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t groups = ObjListSet::category_lists.at(ObjListSet::kAddress) +
                            ObjListSet::kCategoryGroupSize * static_cast<uint32_t>(play_index(f));
    for (uint32_t k = 0; k < ObjListSet::kCategoryCount; k++) {
        f.set(ObjListSet::kAddress, ObjListSet::category_heads[k], groups + ObjList::kSize * k);
    }
}

GAME_FUNC(0x80044E38, 0x1AC) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t play = static_cast<uint32_t>(play_index(f));
    auto init = [&](uint32_t list, uint32_t slots, int16_t capacity) { f.call<func_80058110>(list, slots, capacity); };
    init(ObjListSet::free_records.at(s), ObjListSlots::free_records.addr, static_cast<int16_t>(ObjectRecords::kCount));
    f.set(ObjListSet::free_records.at(s), ObjList::counter, ObjectRecords::in_use.addr);
    init(ObjListSet::current_lists.at(s), ObjListSlots::current.addr, ObjListSlots::kCapacity);
    f.set(s, ObjListSet::current, ObjListSet::current_lists.at(s) + ObjList::kSize * play);
    f.set(s, ObjListSet::player, U32(f.call<func_80047058>()));
    for (uint32_t k = 0; k < ObjListSet::kCategoryCount; k++) {
        init(ObjListSet::category_lists.at(s, k), ObjListSlots::categories.at(ObjListSlots::kCapacity * k),
             ObjListSlots::kCapacity);
    }
    f.call<func_80044CA0>();
    init(ObjListSet::pending.at(s), ObjListSlots::pending.addr, ObjListSlots::kCapacity);
    init(ObjListSet::detached.at(s), ObjListSlots::detached.addr, ObjListSlots::kCapacity);
    init(ObjListSet::released.at(s), ObjListSlots::released.addr, ObjListSlots::kCapacity);
    init(ObjListSet::draw.at(s), ObjListSlots::draw.addr, ObjListSlots::kCapacity);
    init(ObjListSet::pool_registries.at(s), ObjListSlots::pool_registry.addr, ObjListSlots::kCapacity);
    f.set(s, ObjListSet::pools, ObjListSet::pool_registries.at(s) + ObjList::kSize * play);
    init(ObjListSet::parked.at(s), ObjListSlots::parked.addr, ObjListSlots::kParkedCapacity);
}

GAME_FUNC(0x80044C58, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (f.get(s, ObjListSet::player) == 0) {
        const uint32_t player = U32(f.call<func_8004700C>());
        if (player != 0) f.set(s, ObjListSet::player, player);
    }
    f.call<func_8004393C>(ObjListSet::free_records.at(s));
}

// Released-list countdown of one object; at the end of its three frames the
// head of the list goes and its subtree's release hooks run.
GAME_FUNC(0x80044800, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) stop(f, kCountdownAddress);
    const uint8_t frames = f.get(o, GameObject::release_frames);
    f.set(o, GameObject::release_frames, static_cast<uint8_t>(frames - 1));
    if (frames != 1) return;
    const uint32_t head = U32(f.call<func_80057C9C>(kReleasedList));
    if (head == 0) stop(f, kReleasedEmpty);
    f.set(head, GameObject::list_state, GameObject::kListNone);
    f.call<func_80048BA0>(head);
}

GAME_FUNC(0x8004488C, 0x30) {
    Frame f(rdram, ctx);
    f.call<func_80058000>(kReleasedList, function_address<func_80044800>, f.arg_u32(0));
}

GAME_FUNC(0x80044250, 0x90) {
    Frame f(rdram, ctx);
    while (count_of(f, kPendingList) != 0) {
        const uint32_t o = U32(f.call<func_80043DD4>(kPendingList));
        if (o == 0) stop(f, kPendingEmpty);
        f.call<func_80044214>(o);
    }
    if (count_of(f, kPendingList) != 0) stop(f, kPendingLeft);
}

GAME_FUNC(0x8004445C, 0x74) {
    Frame f(rdram, ctx);
    while (count_of(f, kDetachedList) != 0) {
        const uint32_t o = U32(f.call<func_80043DD4>(kDetachedList));
        if (o == 0) stop(f, kDetachedEmpty);
        f.call<func_800440E4>(o);
    }
}

GAME_FUNC(0x80044A54, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (f.get(s, ObjListSet::current) == 0) stop(f, kRunNoList);
    f.call_addr(f.get(s, ObjListSet::pass_routine), s);
    f.call<func_8004488C>(s);
    f.call<func_80044250>(s);
    f.call<func_8004445C>(s);
    f.call<func_800451F0>(s);
}

GAME_FUNC(0x8004434C, 0xA0) {
    Frame f(rdram, ctx);
    const int16_t capacity = f.get(kPendingList, ObjList::capacity);
    for (int i = 0; i < capacity; i++) {
        const uint32_t o = f.rd<uint32_t>(slots_of(f, kPendingList) + 4u * i);
        if (o <= ObjList::kVacated || (f.get(o, GameObject::id) >> ObjId::kGroupShift) != ObjId::kGroupFixedSlot) {
            continue;
        }
        f.call<func_80043D0C>(kPendingList, i);
        add_count(f, kPendingList, -1);
        f.call<func_80044214>(o);
        return f.ret(o);
    }
    f.ret(0);
}

GAME_FUNC(0x80044AC8, 0x24) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_8004434C>(f.arg_u32(0)) == 0 ? 1 : 0);
}

GAME_FUNC(0x80044AEC, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    for (auto hook : {GameGlobals::phase_hook, GameGlobals::creation_hook}) {
        const uint32_t routine = f.get(GameGlobals::kAddress, hook);
        if (routine != 0) f.call_addr(routine);
    }
    while (count_of(f, kPendingList) != 0) {
        const int16_t before = count_of(f, kPendingList);
        f.call<func_80057EB0>(kPendingList, function_address<func_800442F0>);
        // Objects this phase does not take would keep the loop going for ever.
        if (count_of(f, kPendingList) == before) break;
    }
    f.call<func_8004445C>(s);
    f.ret(1);
}

GAME_FUNC(0x800442E0, 0x10) {
    Frame f(rdram, ctx);
    f.set(kPendingList, ObjList::read, 0);
    f.set(kPendingList, ObjList::write, 0);
}

GAME_FUNC(0x80044B80, 0xD8) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (f.get(s, ObjListSet::current) == 0) stop(f, kPhaseNoList);
    f.call_addr(f.get(s, ObjListSet::pass_routine), s);
    const uint32_t phase = f.get(ObjectRun::phase);
    const uint32_t result = U32(f.call_addr(ObjectRun::phase_handlers.get(rdram, phase), s));
    f.set(ObjectRun::phase_result, result);
    f.call<func_800451F0>(s);
    if (result == 0) return f.ret(0);
    if (phase + 1 > 1) {
        f.set(ObjectRun::phase, 0);
        f.call<func_800442E0>(s);
        return f.ret(1);
    }
    f.set(ObjectRun::phase, phase + 1);
    f.ret(0);
}

// The object pass of one frame.
GAME_FUNC(0x800448BC, 0x198) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t pair = f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0 ? 1 : 0;
    const uint32_t r = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    const uint32_t cur = f.get(s, ObjListSet::current);
    const bool player = f.get(s, ObjListSet::player) != 0;
    auto hook = [&](Field<uint32_t> field, auto... args) {
        const uint32_t routine = f.get(r, field);
        if (routine != 0) f.call_addr(routine, args...);
    };
    constexpr uint32_t kPreOrder = function_address<func_80043E10>;
    constexpr uint32_t kPostOrder = function_address<func_80043E88>;

    f.call<func_80057F24>(cur);
    each_tree(f, cur, kPostOrder, function_address<func_80048EDC>);
    const uint32_t seekers = f.get(ObjListSet::kAddress, ObjListSet::category_heads[0]);
    f.call<func_80060CF0>(slots_of(f, seekers), count_of(f, seekers));
    const uint32_t carriers = f.get(ObjListSet::kAddress, ObjListSet::category_heads[2]);
    f.call<func_800623C8>(slots_of(f, carriers), count_of(f, carriers));
    if (player) {
        hook(ScreenDrawState::overlay_routine, 0);
        hook(ScreenDrawState::view_update);
        hook(ScreenDrawState::list_hook, cur);
    }
    each_tree(f, cur, kPreOrder, ObjectRun::parent_first_routines.get(rdram, pair));
    if (player) hook(ScreenDrawState::overlay_routine, 1);
    each_tree(f, cur, kPreOrder, function_address<func_80047C38>);
    each_tree(f, cur, kPreOrder, function_address<func_800474B0>);
    each_tree(f, cur, kPostOrder, ObjectRun::children_first_routines.get(rdram, pair));
}

// Appends the items of an array, each followed by its descendants.
GAME_FUNC(0x80045144, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = f.arg_u32(1);
    int n = static_cast<int16_t>(f.arg_u32(2));
    for (uint32_t p = slots; n > 0; p += 4) {
        const uint32_t v = f.rd<uint32_t>(p);
        if (v == ObjList::kEmpty) continue;
        n--;
        if (v != ObjList::kVacated) append_tree(f, l, v);
    }
}

// Shell sort of the draw list: the front group before the last-drawn group,
// deeper first, ties by record address.
GAME_FUNC(0x80044FE4, 0x160) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0);
    const int32_t n = f.arg_s32(1);
    auto at = [&](int i) { return f.rd<uint32_t>(a + 4u * i); };
    auto must_follow = [&](uint32_t x, uint32_t v) {
        const bool gx = f.get(x, GameObject::draw_group) == GameObject::kDrawLast;
        const bool gv = f.get(v, GameObject::draw_group) == GameObject::kDrawLast;
        if (gx != gv) return gx;
        const float dx = f.get(x, GameObject::world_pos[2]);
        const float dv = f.get(v, GameObject::world_pos[2]);
        if (dx != dv) return dx < dv;
        return x > v;
    };
    int g = 1;
    if (n > 17) {
        do {
            g = 3 * g + 1;
        } while (g < n / 9);
    }
    for (; g > 0; g /= 3) {
        for (int i = g; i < n; i++) {
            const uint32_t v = at(i);
            int j = i;
            while (j >= g && must_follow(at(j - g), v)) {
                f.wr<uint32_t>(a + 4u * j, at(j - g));
                j -= g;
            }
            f.wr<uint32_t>(a + 4u * j, v);
        }
    }
}

GAME_FUNC(0x800451F0, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t cur = f.get(s, ObjListSet::current);
    if (f.get(ObjectRun::change_flag) != 0) {
        const uint32_t draw = ObjListSet::draw.at(s);
        f.set(draw, ObjList::count, 0);
        f.call<func_80045144>(draw, slots_of(f, cur), count_of(f, cur));
        f.call<func_80044FE4>(slots_of(f, draw), count_of(f, draw));
        f.set(ObjectRun::change_flag, 0);
    }
    f.ret(cur);
}

// Empties a list: kept objects stay, the others leave and are released.
GAME_FUNC(0x80043F00, 0x114) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    int n = count_of(f, l);
    const int16_t capacity = f.get(l, ObjList::capacity);
    for (int i = 0; n > 0 && i < capacity; i++) {
        const uint32_t v = f.rd<uint32_t>(slots_of(f, l) + 4u * i);
        if (v == ObjList::kEmpty) continue;
        n--;
        if (v == ObjList::kVacated) continue;
        if (!is_segment_clean(v)) stop(f, kEmptyBadItem);
        if (mode == 1) f.call<func_800461F4>(v, 0);
        if (f.get(v, GameObject::kept) == 1) continue;
        f.call<func_80043D0C>(l, i);
        add_count(f, l, -1);
        if (f.get(v, GameObject::mode) != GameObject::kModeReleased) f.call<func_80048CF8>(v);
        f.call<func_80048BA0>(v);
    }
}

GAME_FUNC(0x80044014, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    f.call<func_80043F00>(l, f.arg_u32(1));
    if (count_of(f, l) == 0) f.call<func_80057B14>(l);
}

GAME_FUNC(0x8004404C, 0x98) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    f.call<func_80044014>(ObjListSet::pending.at(s), mode);
    f.call<func_80044014>(ObjListSet::detached.at(s), mode);
    f.call<func_80044014>(f.get(s, ObjListSet::current), mode);
    for (int i = 0; i < 3; i++) f.call<func_80044014>(ObjListSet::released.at(s), mode);
    f.set(GameGlobals::kAddress, GameGlobals::restore_position, 0);
    f.call<func_8004389C>(ObjListSet::free_records.at(s));
}
