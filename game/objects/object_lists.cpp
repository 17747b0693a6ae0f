// The object lists around the current list (pending, detached, released,
// parked, draw) and the per-frame run that steps every object, brings new
// ones in, counts released ones down and rebuilds the sorted draw list.
#include "game/function.h"
#include <initializer_list>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_stops.h"
#include "game/records/screen_draw_state.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// Lists of the one object list set.
constexpr uint32_t kPendingList = ObjListSet::pending.at(ObjListSet::kAddress);
constexpr uint32_t kDetachedList = ObjListSet::detached.at(ObjListSet::kAddress);
constexpr uint32_t kReleasedList = ObjListSet::released.at(ObjListSet::kAddress);
constexpr uint32_t kParkedList = ObjListSet::parked.at(ObjListSet::kAddress);

uint32_t current_list(const Frame& f) { return f.get(ObjListSet::kAddress, ObjListSet::current); }
uint32_t slots_of(const Frame& f, uint32_t l) { return f.get(l, ObjList::slots); }
int16_t count_of(const Frame& f, uint32_t l) { return f.get(l, ObjList::count); }
void add_count(const Frame& f, uint32_t l, int d) { f.set(l, ObjList::count, count_of(f, l) + d); }
// draw_list_rebuild does nothing until this flag is raised, and clears it when done.
void set_changed(const Frame& f) { f.set(ObjectRun::change_flag, 1); }
// A child hangs in its parent's slots, its slot word the number of its child
// slot, and runs in its parent's tree: one attached while it still waited in
// a list keeps that word when the list lets go of it, and enters no list.
bool is_child(const Frame& f, uint32_t o) { return f.get(o, GameObject::parent) != 0; }
int32_t play_index(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::play_index); }

// Walks every tree of a list with one of the two tree walks.
void each_tree(const Frame& f, uint32_t l, uint32_t walk, uint32_t routine) {
    f.call<slot_array_walk>(slots_of(f, l), count_of(f, l), walk, routine);
}

// The tree walks visit the 20 child slots until the child count is seen.
template <class F>
void each_child(const Frame& f, uint32_t o, F&& visit) {
    // The count is read once, before the first visit, and each pointer before its visit, so a
    // visit may take its own child off the parent. With two children in slots 0 and 5 the loop
    // ends after slot 5.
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

// The magic word is checked before the list state is believed, and a record without it is a fatal
// stop. A pointer with any of bits 24-27 set, such as 0x81123400, is answered with 0 and not
// followed.
GAME_FUNC(0x80043830, 0x6C, object_is_unlisted) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) return f.ret(0);
    if (f.get(o, GameObject::magic) != GameObject::kMagic) stop(f, ObjListStops::kBadMagic);
    f.ret(f.get(o, GameObject::list_state) == GameObject::kListNone ? 1 : 0);
}

// object_current_slot_choose: slot of an object in the current list, chosen from its identifier.
GAME_FUNC(0x80043A88, 0x184, object_current_slot_choose) {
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
        if (((id >> 8) & 0xFF) > 1) stop(f, ObjListStops::kFixedSlotRange);
        const int s = static_cast<int>(id & 0xFF);
        // Empty and vacated words are not above kVacated, so a fixed slot can be taken again once
        // vacated, while a live object in it is a fatal stop.
        if (slot(s) > ObjList::kVacated) stop(f, ObjListStops::kFixedSlotTaken);
        return f.ret(s);
    }
    // Other objects take only an empty slot: the two free ones first, then the lowest in the
    // ordinary range. A vacated slot is passed over, and kNone is the answer when nothing is
    // empty.
    if (slot(ObjListSet::kFirstFreeSlot) == ObjList::kEmpty) return f.ret(ObjListSet::kFirstFreeSlot);
    if (slot(ObjListSet::kSecondFreeSlot) == ObjList::kEmpty) return f.ret(ObjListSet::kSecondFreeSlot);
    for (int i = ObjListSet::kFirstOrdinarySlot; i <= ObjListSet::kLastOrdinarySlot; i++) {
        if (slot(i) == ObjList::kEmpty) return f.ret(i);
    }
    f.ret(ObjList::kNone);
}

// Leaves list_state alone: the object must still count as unlisted when it comes in, and the
// caller sets the state afterwards.
GAME_FUNC(0x80043C0C, 0x88, object_list_put_slot) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t s = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t o = f.arg_u32(2);
    if (f.call<object_is_unlisted>(o) != 1) stop(f, ObjListStops::kPutListed);
    if (f.call<pointer_list_put>(l, s, o) == 0) stop(f, ObjListStops::kPutRefused);
    f.set(o, GameObject::slot, s);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.ret(1);
}

// A refusal returns 0, while a full ring is fatal. Refused are the current list, whose slots are
// chosen by identifier, and an object whose slot word is in use. That includes an attached child,
// whose slot word holds a child slot number. list_state is left to the caller.
GAME_FUNC(0x80043D34, 0xA0, object_list_enqueue) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t o = f.arg_u32(1);
    if (!is_segment_clean(o) || l == current_list(f) || f.get(o, GameObject::slot) != ObjList::kNone) return f.ret(0);
    const int16_t s = static_cast<int16_t>(f.call<pointer_list_enqueue>(l, o));
    if (s == ObjList::kNone) stop(f, ObjListStops::kRingFull);
    f.set(o, GameObject::slot, s);
    f.set(o, GameObject::attach_mode, GameObject::kAttachFree);
    f.ret(1);
}

// Clears the object's side of a listing; taking the pointer out of the list's slots is the
// caller's part. This also raises the change flag for objects moving from a waiting list to the
// current one, as object_current_enter does so only for a vacated player slot.
GAME_FUNC(0x80043C94, 0x78, object_listing_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) stop(f, ObjListStops::kEndBadAddress);
    if (f.get(o, GameObject::slot) == ObjList::kNone) stop(f, ObjListStops::kEndUnlisted);
    if (!is_child(f, o)) f.set(o, GameObject::slot, ObjList::kNone);
    f.set(o, GameObject::list_state, GameObject::kListNone);
    set_changed(f);
    f.ret(1);
}

GAME_FUNC(0x80043D0C, 0x28, object_list_slot_end) {
    Frame f(rdram, ctx);
    const uint32_t item = U32(f.call<pointer_list_take>(f.arg_u32(0), f.arg_u32(1)));
    // An empty slot has no listing to end.
    if (item != 0) f.call<object_listing_end>(item);
}

GAME_FUNC(0x80043DD4, 0x3C, object_list_dequeue) {
    Frame f(rdram, ctx);
    const uint32_t item = U32(f.call<pointer_list_dequeue>(f.arg_u32(0)));
    if (item != 0) f.call<object_listing_end>(item);
    f.ret(item);
}

GAME_FUNC(0x800440E4, 0xB0, object_current_enter) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) stop(f, ObjListStops::kEnterAddress);
    if (f.get(o, GameObject::magic) != GameObject::kMagic) stop(f, ObjListStops::kEnterMagic);
    if (is_child(f, o)) return;
    f.call<object_category_lists_register>(o);
    const int16_t s = static_cast<int16_t>(f.call<object_current_slot_choose>(o));
    f.call<object_list_put_slot>(current_list(f), s, o);
    // Set last, because object_list_put_slot stops on an object whose list_state already names a
    // list.
    f.set(o, GameObject::list_state, GameObject::kListCurrent);
}

// Besides entering the object, runs one frame for its whole tree, parents first, so its positions
// are set before the next object pass. The child test is repeated here because
// object_current_enter would simply return, and the walk would then run the child outside its
// parent's tree.
GAME_FUNC(0x80044214, 0x3C, object_current_enter_run) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (is_child(f, o)) return;
    f.call<object_current_enter>(o);
    f.call<object_tree_walk_pre>(o, function_address<object_run_frame>);
}

GAME_FUNC(0x80044194, 0x80, object_pending_add) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<object_is_unlisted>(o) != 1) stop(f, ObjListStops::kPendingListed);
    // Also reached by an object whose slot word is in use, such as an attached child, since the
    // enqueue refuses it with 0. A ring with no room stops inside the enqueue.
    if (f.call<object_list_enqueue>(kPendingList, o) == 0) stop(f, ObjListStops::kPendingFull);
    f.set(o, GameObject::mode, 0);
    f.set(o, GameObject::list_state, GameObject::kListPending);
    f.ret(1);
}

// Unlike object_pending_add it leaves mode as it is, and detached_list_drain later enters the
// object without running a frame.
GAME_FUNC(0x800443EC, 0x70, object_detached_add) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<object_is_unlisted>(o) != 1) stop(f, ObjListStops::kDetachedListed);
    if (f.call<object_list_enqueue>(kDetachedList, o) == 0) stop(f, ObjListStops::kDetachedFull);
    f.set(o, GameObject::list_state, GameObject::kListDetached);
    f.ret(1);
}

GAME_FUNC(0x800444D0, 0xAC, object_current_leave) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t s = f.get(o, GameObject::slot);
    if (s == ObjList::kNone) stop(f, ObjListStops::kLeaveUnlisted);
    if (f.get(o, GameObject::list_state) != GameObject::kListCurrent) stop(f, ObjListStops::kLeaveNotCurrent);
    if (f.get(o, GameObject::parent) != 0) stop(f, ObjListStops::kLeaveHasParent);
    // The slot is marked and the list's count stays, because walks count a vacated slot like a
    // filled one. With A, vacated, B the count has to be 3; at 2 a walk would end before B. A
    // child must not get here: its slot word is a child slot number and would mark some other
    // object's place.
    f.wr<uint32_t>(slots_of(f, current_list(f)) + 4u * s, ObjList::kVacated);
    f.call<object_listing_end>(o);
}

// The full removal. Attaching and adopting use object_current_leave alone, so an object that
// becomes a child stays registered in its category lists.
GAME_FUNC(0x8004457C, 0x28, object_current_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_category_lists_unregister>(o);
    f.call<object_current_leave>(o);
}

// Phase 1: objects of kind group 1 leave the pending list.
GAME_FUNC(0x800442F0, 0x5C, object_pending_take_culled) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if ((f.get(o, GameObject::id) >> ObjId::kGroupShift) != ObjId::kGroupScreenCulled) return;
    f.call<object_list_slot_end>(kPendingList, f.get(o, GameObject::slot));
    add_count(f, kPendingList, -1);
    f.call<object_current_enter_run>(o);
}

GAME_FUNC(0x80044D2C, 0x94, object_park) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (o == 0) stop(f, ObjListStops::kParkNull);
    if (o == ObjList::kVacated) stop(f, ObjListStops::kParkVacated);
    f.call<object_tree_keep>(o);
    // The enqueue below refuses an object that still has a slot, so it leaves the current list
    // first. An object in another list, or an attached child, stops in object_current_leave.
    // Parking sets no list_state; the slot word is what marks a parked object as listed.
    if (f.get(o, GameObject::slot) != ObjList::kNone) f.call<object_current_remove>(o);
    f.call<object_list_enqueue>(kParkedList, o);
}

// Ending the parked listing also raises the change flag, so the draw list takes the object in
// again. No frame is run for it here. The 0 for an empty list is what ends the loop of
// object_unpark_all.
GAME_FUNC(0x80044DC0, 0x40, object_unpark_last) {
    Frame f(rdram, ctx);
    const uint32_t o = U32(f.call<pointer_list_take_last>(kParkedList));
    if (o == 0) return f.ret(0);
    f.call<object_listing_end>(o);
    f.call<object_tree_unkeep>(o);
    f.call<object_current_enter>(o);
    f.ret(o);
}

GAME_FUNC(0x80044E00, 0x38, object_unpark_all) {
    Frame f(rdram, ctx);
    while (f.call<object_unpark_last>() != 0) {
    }
}

// Pre-order walk: the object, then each child's subtree.
GAME_FUNC(0x80043E10, 0x78, object_tree_walk_pre) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    if (!is_segment_clean(o)) stop(f, ObjListStops::kPreOrderAddress);
    // The children are read after the routine has run on their parent, so a child it attaches is
    // visited in the same walk, and the parent's record must still be readable.
    f.call_addr(routine, o);
    each_child(f, o, [&](uint32_t c) { f.call<object_tree_walk_pre>(c, routine); });
}

// Post-order walk: children's subtrees, then the object.
GAME_FUNC(0x80043E88, 0x78, object_tree_walk_post) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    if (!is_segment_clean(o)) stop(f, ObjListStops::kPostOrderAddress);
    each_child(f, o, [&](uint32_t c) { f.call<object_tree_walk_post>(c, routine); });
    // Nothing of the object is read after this call, so the routine may let go of it.
    f.call_addr(routine, o);
}

// Each head becomes the address of list k in the group of the current play index: for play index 1
// and k = 2, the base plus one kCategoryGroupSize plus two kSize. The heads hold plain addresses,
// so this has to run again when the index changes.
GAME_FUNC(0x80044CA0, 0x8C, category_heads_select) {
    Frame f(rdram, ctx);
    const uint32_t groups = ObjListSet::category_lists.at(ObjListSet::kAddress) +
                            ObjListSet::kCategoryGroupSize * static_cast<uint32_t>(play_index(f));
    for (uint32_t k = 0; k < ObjListSet::kCategoryCount; k++) {
        f.set(ObjListSet::kAddress, ObjListSet::category_heads[k], groups + ObjList::kSize * k);
    }
}

GAME_FUNC(0x80044E38, 0x1AC, object_lists_setup) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t play = static_cast<uint32_t>(play_index(f));
    auto init = [&](uint32_t list, uint32_t slots, int16_t capacity) {
        f.call<pointer_list_init>(list, slots, capacity);
    };
    init(ObjListSet::free_records.at(s), ObjListSlots::free_records.addr, static_cast<int16_t>(ObjectRecords::kCount));
    f.set(ObjListSet::free_records.at(s), ObjList::counter, ObjectRecords::in_use.addr);
    init(ObjListSet::current_lists.at(s), ObjListSlots::current.addr, ObjListSlots::kCapacity);
    f.set(s, ObjListSet::current, ObjListSet::current_lists.at(s) + ObjList::kSize * play);
    f.set(s, ObjListSet::player, U32(f.call<player_get>()));
    for (uint32_t k = 0; k < ObjListSet::kCategoryCount; k++) {
        // The category lists share one slot array, kCapacity entries each: list 2 starts at entry
        // 2 * kCapacity.
        init(ObjListSet::category_lists.at(s, k), ObjListSlots::categories.at(ObjListSlots::kCapacity * k),
             ObjListSlots::kCapacity);
    }
    // Works on the set at kAddress and not on s, so s has to be that same set.
    f.call<category_heads_select>();
    init(ObjListSet::pending.at(s), ObjListSlots::pending.addr, ObjListSlots::kCapacity);
    init(ObjListSet::detached.at(s), ObjListSlots::detached.addr, ObjListSlots::kCapacity);
    init(ObjListSet::released.at(s), ObjListSlots::released.addr, ObjListSlots::kCapacity);
    init(ObjListSet::draw.at(s), ObjListSlots::draw.addr, ObjListSlots::kCapacity);
    init(ObjListSet::pool_registries.at(s), ObjListSlots::pool_registry.addr, ObjListSlots::kCapacity);
    f.set(s, ObjListSet::pools, ObjListSet::pool_registries.at(s) + ObjList::kSize * play);
    init(ObjListSet::parked.at(s), ObjListSlots::parked.addr, ObjListSlots::kParkedCapacity);
}

GAME_FUNC(0x80044C58, 0x48, object_lists_refresh) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    // The search is made only while no player is known, and a failed one leaves the 0 for the next
    // call to try again. Until then object_pass_run skips its draw-state hooks.
    if (f.get(s, ObjListSet::player) == 0) {
        const uint32_t player = U32(f.call<player_find>());
        if (player != 0) f.set(s, ObjListSet::player, player);
    }
    f.call<free_records_refill>(ObjListSet::free_records.at(s));
}

// released_object_countdown: Released-list countdown of one object; at the end of its three frames the
// head of the list goes and its subtree's release hooks run.
GAME_FUNC(0x80044800, 0x8C, released_object_countdown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!is_segment_clean(o)) stop(f, ObjListStops::kCountdownAddress);
    const uint8_t frames = f.get(o, GameObject::release_frames);
    // The test below uses the value from before the decrement: 3 becomes 2, 2 becomes 1, and at 1
    // the time is up. A count of 0 would wrap to 255, so the frames must be set before the object
    // is released.
    f.set(o, GameObject::release_frames, static_cast<uint8_t>(frames - 1));
    if (frames != 1) return;
    // The head is taken, not o itself, which relies on objects being queued in order with equal
    // counts, so that the oldest runs out first. object_listing_end is not called, hence
    // list_state is set by hand below.
    const uint32_t head = U32(f.call<pointer_list_dequeue>(kReleasedList));
    if (head == 0) stop(f, ObjListStops::kReleasedEmpty);
    f.set(head, GameObject::list_state, GameObject::kListNone);
    f.call<object_tree_removal_call>(head);
}

GAME_FUNC(0x8004488C, 0x30, released_list_countdown) {
    Frame f(rdram, ctx);
    f.call<pointer_list_ring_walk>(kReleasedList, function_address<released_object_countdown>, f.arg_u32(0));
}

GAME_FUNC(0x80044250, 0x90, pending_list_drain) {
    Frame f(rdram, ctx);
    // The count is read again on each turn because an entering object runs its first frame, and
    // whatever that adds to the pending list enters in the same drain.
    while (count_of(f, kPendingList) != 0) {
        const uint32_t o = U32(f.call<object_list_dequeue>(kPendingList));
        if (o == 0) stop(f, ObjListStops::kPendingEmpty);
        f.call<object_current_enter_run>(o);
    }
    if (count_of(f, kPendingList) != 0) stop(f, ObjListStops::kPendingLeft);
}

GAME_FUNC(0x8004445C, 0x74, detached_list_drain) {
    Frame f(rdram, ctx);
    while (count_of(f, kDetachedList) != 0) {
        const uint32_t o = U32(f.call<object_list_dequeue>(kDetachedList));
        if (o == 0) stop(f, ObjListStops::kDetachedEmpty);
        // No first frame here, unlike the pending drain. An object attached to a parent while it
        // waited is only dequeued, as object_current_enter returns at once for a child.
        f.call<object_current_enter>(o);
    }
}

GAME_FUNC(0x80044A54, 0x74, object_lists_frame_run) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (f.get(s, ObjListSet::current) == 0) stop(f, ObjListStops::kRunNoList);
    // The pass comes before the pending drain, so that an object which has just run its first
    // frame is not stepped again in the same frame. The draw list comes last, to take in all the
    // changes.
    f.call_addr(f.get(s, ObjListSet::pass_routine), s);
    f.call<released_list_countdown>(s);
    f.call<pending_list_drain>(s);
    f.call<detached_list_drain>(s);
    f.call<draw_list_rebuild>(s);
}

// Takes at most one object a call, the first in slot order, and returns it, or 0 when none waits.
// It is off the pending list before it enters, as object_list_put_slot stops on a listed object.
GAME_FUNC(0x8004434C, 0xA0, pending_take_fixed_slot) {
    Frame f(rdram, ctx);
    const int16_t capacity = f.get(kPendingList, ObjList::capacity);
    for (int i = 0; i < capacity; i++) {
        const uint32_t o = f.rd<uint32_t>(slots_of(f, kPendingList) + 4u * i);
        if (o <= ObjList::kVacated || (f.get(o, GameObject::id) >> ObjId::kGroupShift) != ObjId::kGroupFixedSlot) {
            continue;
        }
        f.call<object_list_slot_end>(kPendingList, i);
        add_count(f, kPendingList, -1);
        f.call<object_current_enter_run>(o);
        return f.ret(o);
    }
    f.ret(0);
}

GAME_FUNC(0x80044AC8, 0x24, object_phase_0) {
    Frame f(rdram, ctx);
    // 0 keeps the phase for another call while fixed-slot objects are still coming in; 1, once
    // none was found, lets the next phase begin.
    f.ret(f.call<pending_take_fixed_slot>(f.arg_u32(0)) == 0 ? 1 : 0);
}

GAME_FUNC(0x80044AEC, 0x94, object_phase_1) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    for (auto hook : {GameGlobals::phase_hook, GameGlobals::creation_hook}) {
        const uint32_t routine = f.get(GameGlobals::kAddress, hook);
        if (routine != 0) f.call_addr(routine);
    }
    // Repeated because an entering object runs at once and may queue others that this phase takes
    // too.
    while (count_of(f, kPendingList) != 0) {
        const int16_t before = count_of(f, kPendingList);
        f.call<pointer_list_each>(kPendingList, function_address<object_pending_take_culled>);
        // Objects this phase does not take would keep the loop going for ever.
        if (count_of(f, kPendingList) == before) break;
    }
    f.call<detached_list_drain>(s);
    f.ret(1);
}

GAME_FUNC(0x800442E0, 0x10, pending_cursors_reset) {
    Frame f(rdram, ctx);
    f.set(kPendingList, ObjList::read, 0);
    f.set(kPendingList, ObjList::write, 0);
}

GAME_FUNC(0x80044B80, 0xD8, object_phase_run) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (f.get(s, ObjListSet::current) == 0) stop(f, ObjListStops::kPhaseNoList);
    f.call_addr(f.get(s, ObjListSet::pass_routine), s);
    // One handler runs a call. With object_phase_0 and object_phase_1 as the handlers and two
    // fixed-slot objects waiting that queue no more, the first two calls take one each and return
    // 0. The third finds none, moves on to phase 1 and returns 0, and the fourth goes back to
    // phase 0 and returns 1.
    const uint32_t phase = f.get(ObjectRun::phase);
    const uint32_t result = U32(f.call_addr(ObjectRun::phase_handlers.get(rdram, phase), s));
    f.set(ObjectRun::phase_result, result);
    f.call<draw_list_rebuild>(s);
    if (result == 0) return f.ret(0);
    if (phase + 1 > 1) {
        f.set(ObjectRun::phase, 0);
        f.call<pending_cursors_reset>(s);
        return f.ret(1);
    }
    f.set(ObjectRun::phase, phase + 1);
    f.ret(0);
}

// object_pass_run: the object pass of one frame.
GAME_FUNC(0x800448BC, 0x198, object_pass_run) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    // A nonzero freeze level switches both routine tables to their second entry; the walks stay
    // the same.
    const uint32_t pair = f.get(GameGlobals::kAddress, GameGlobals::freeze_level) != 0 ? 1 : 0;
    const uint32_t r = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    const uint32_t cur = f.get(s, ObjListSet::current);
    const bool player = f.get(s, ObjListSet::player) != 0;
    auto hook = [&](Field<uint32_t> field, auto... args) {
        const uint32_t routine = f.get(r, field);
        if (routine != 0) f.call_addr(routine, args...);
    };
    constexpr uint32_t kPreOrder = function_address<object_tree_walk_pre>;
    constexpr uint32_t kPostOrder = function_address<object_tree_walk_post>;

    f.call<pointer_list_compact>(cur);
    // Saved ahead of the contact and carrier passes and of the parent-first routines.
    each_tree(f, cur, kPostOrder, function_address<object_velocity_save>);
    const uint32_t seekers = f.get(ObjListSet::kAddress, ObjListSet::category_heads[0]);
    f.call<contact_pass_run>(slots_of(f, seekers), count_of(f, seekers));
    const uint32_t carriers = f.get(ObjListSet::kAddress, ObjListSet::category_heads[2]);
    f.call<carrier_pass_run>(slots_of(f, carriers), count_of(f, carriers));
    if (player) {
        hook(ScreenDrawState::overlay_routine, 0);
        hook(ScreenDrawState::view_update);
        hook(ScreenDrawState::list_hook, cur);
    }
    each_tree(f, cur, kPreOrder, ObjectRun::parent_first_routines.get(rdram, pair));
    if (player) hook(ScreenDrawState::overlay_routine, 1);
    // Transforms come after the parent-first routines, so that what those move counts in this
    // frame, and go parents first, because the update reads the parent's stored position and
    // angle. Screen positions get a walk of their own once all the transforms are done.
    each_tree(f, cur, kPreOrder, function_address<object_world_transform_update>);
    each_tree(f, cur, kPreOrder, function_address<object_screen_position_store>);
    each_tree(f, cur, kPostOrder, ObjectRun::children_first_routines.get(rdram, pair));
}

// draw_list_append_trees: appends the items of an array, each followed by its descendants.
GAME_FUNC(0x80045144, 0xAC, draw_list_append_trees) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = f.arg_u32(1);
    int n = static_cast<int16_t>(f.arg_u32(2));
    // The count is the only end of the scan, so it must not exceed the slots in use. Vacated slots
    // use it up and empty ones do not: A, empty, vacated, B needs a count of 3.
    for (uint32_t p = slots; n > 0; p += 4) {
        const uint32_t v = f.rd<uint32_t>(p);
        if (v == ObjList::kEmpty) continue;
        n--;
        if (v != ObjList::kVacated) append_tree(f, l, v);
    }
}

// draw_list_sort: shell sort of the draw list: the front group before the last-drawn group,
// deeper first, ties by record address.
GAME_FUNC(0x80044FE4, 0x160, draw_list_sort) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0);
    const int32_t n = f.arg_s32(1);
    auto at = [&](int i) { return f.rd<uint32_t>(a + 4u * i); };
    // True when x belongs after v: the last-drawn group after the others, then the smaller world z
    // after the larger. Different records have different addresses, so the final order does not
    // depend on the order in which the trees were appended.
    auto must_follow = [&](uint32_t x, uint32_t v) {
        const bool gx = f.get(x, GameObject::draw_group) == GameObject::kDrawLast;
        const bool gv = f.get(v, GameObject::draw_group) == GameObject::kDrawLast;
        if (gx != gv) return gx;
        const float dx = f.get(x, GameObject::world_pos[2]);
        const float dv = f.get(v, GameObject::world_pos[2]);
        if (dx != dv) return dx < dv;
        return x > v;
    };
    // Up to 17 entries are sorted with gap 1 alone, a plain insertion sort. For 100 entries n / 9
    // is 11, so the gap grows from 1 to 4 to 13 and the passes use 13, 4 and 1. Whole division by
    // 3 retraces the same steps and ends at 0.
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

GAME_FUNC(0x800451F0, 0x60, draw_list_rebuild) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t cur = f.get(s, ObjListSet::current);
    // A change of depth or draw group does not raise the flag by itself: code that makes one has
    // to raise it if the order is to follow. The current list is returned either way.
    if (f.get(ObjectRun::change_flag) != 0) {
        const uint32_t draw = ObjListSet::draw.at(s);
        f.set(draw, ObjList::count, 0);
        f.call<draw_list_append_trees>(draw, slots_of(f, cur), count_of(f, cur));
        f.call<draw_list_sort>(slots_of(f, draw), count_of(f, draw));
        f.set(ObjectRun::change_flag, 0);
    }
    f.ret(cur);
}

// category_lists_reset: the four category lists empty again, as the set-up
// leaves them; the tile map is looked up afresh, as its object may be gone.
GAME_FUNC(0x80045250, 0x1C4, category_lists_reset) {
    Frame f(rdram, ctx);
    for (uint32_t k = 0; k < ObjListSet::kCategoryCount; k++) {
        f.call<pointer_list_init>(ObjListSet::category_lists.at(ObjListSet::kAddress, k),
                                  ObjListSlots::categories.at(ObjListSlots::kCapacity * k), ObjListSlots::kCapacity);
    }
    f.call<category_heads_select>();
    f.call<tile_map_cache_clear>();
}

// Empties a list: kept objects stay, the others leave and are released.
GAME_FUNC(0x80043F00, 0x114, object_list_empty) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    // Counts the slots still to see, apart from the list's own count, which drops as items go.
    // Vacated slots use this up but stay in the list and in its count.
    int n = count_of(f, l);
    const int16_t capacity = f.get(l, ObjList::capacity);
    for (int i = 0; n > 0 && i < capacity; i++) {
        const uint32_t v = f.rd<uint32_t>(slots_of(f, l) + 4u * i);
        if (v == ObjList::kEmpty) continue;
        n--;
        if (v == ObjList::kVacated) continue;
        if (!is_segment_clean(v)) stop(f, ObjListStops::kEmptyBadItem);
        // Mode 1 first takes the kept mark away, so that the test below spares nothing; in other
        // modes kept objects remain listed and counted.
        if (mode == 1) f.call<object_kept_set>(v, 0);
        if (f.get(v, GameObject::kept) == 1) continue;
        f.call<object_list_slot_end>(l, i);
        add_count(f, l, -1);
        // The listing has ended by now, so the removal call finds the object in no list. For an
        // object already in released mode the restore is left out.
        if (f.get(v, GameObject::mode) != GameObject::kModeReleased) f.call<object_tree_holders_restore_positions>(v);
        f.call<object_tree_removal_call>(v);
    }
}

GAME_FUNC(0x80044014, 0x38, object_list_clear) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    f.call<object_list_empty>(l, f.arg_u32(1));
    // Kept objects still stand in their slots, so the cursors are reset only when nothing is left.
    if (count_of(f, l) == 0) f.call<pointer_list_cursors_reset>(l);
}

// The waiting lists are cleared before the current one, and the free records are torn down last,
// after the lists have let go of their objects. With mode 1 kept objects go as well. The parked
// list is not cleared here.
GAME_FUNC(0x8004404C, 0x98, object_lists_teardown) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    const uint32_t mode = f.arg_u32(1);
    f.call<object_list_clear>(ObjListSet::pending.at(s), mode);
    f.call<object_list_clear>(ObjListSet::detached.at(s), mode);
    f.call<object_list_clear>(f.get(s, ObjListSet::current), mode);
    for (int i = 0; i < 3; i++) f.call<object_list_clear>(ObjListSet::released.at(s), mode);
    f.set(GameGlobals::kAddress, GameGlobals::restore_position, 0);
    f.call<free_records_teardown>(ObjListSet::free_records.at(s));
}
