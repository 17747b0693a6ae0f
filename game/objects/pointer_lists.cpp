// ObjList: the game's one container, a 20-byte header over a caller's array
// of slots, used as a table of chosen slots, as a ring queue and as a plain
// array for walks. A removal during a walk leaves the vacated mark (1) so
// the walk keeps its count.
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_stops.h"
#include "game/records/screen_draw_state.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// Does no range check; the index must already be known to lie within the capacity.
uint32_t slot_address(const Frame& f, uint32_t l, int i) { return f.get(l, ObjList::slots) + 4u * i; }
uint32_t slot_at(const Frame& f, uint32_t l, int i) { return f.rd<uint32_t>(slot_address(f, l, i)); }
void set_slot(const Frame& f, uint32_t l, int i, uint32_t v) { f.wr<uint32_t>(slot_address(f, l, i), v); }
void add_count(const Frame& f, uint32_t l, int d) { f.set(l, ObjList::count, f.get(l, ObjList::count) + d); }
// One comparison rules out both the empty slot (0) and the vacated mark (1).
bool is_item(uint32_t v) { return v > ObjList::kVacated; }

// Accepts a list without an array. The capacity is tested before the cast, because a negative one
// would turn into a huge word count.
void clear_slots(const Frame& f, uint32_t slots, int capacity) {
    if (slots == 0) return;
    if (capacity > 0) fill_words(f.rdram, slots, 0, static_cast<uint32_t>(capacity));
}

// A list with no slot array or no capacity has nowhere to put an item.
bool has_slots(const Frame& f, uint32_t l) { return f.get(l, ObjList::slots) != 0 && f.get(l, ObjList::capacity) > 0; }

// The write cursor one back, never below 0.
int16_t step_back_write(const Frame& f, uint32_t l) {
    // Stores the new cursor as well as returning it: 3 becomes 2, and 0 stays 0.
    const int16_t w = f.get(l, ObjList::write);
    const int16_t back = w - 1 < 0 ? 0 : static_cast<int16_t>(w - 1);
    f.set(l, ObjList::write, back);
    return back;
}

}  // namespace
}  // namespace game::objects

// pointer_list_init: initialise over a new slot array.
GAME_FUNC(0x80058110, 0x50, pointer_list_init) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = f.arg_u32(1);
    const int16_t capacity = static_cast<int16_t>(f.arg_u32(2));
    // The reset reads the old capacity and array from the header and zeroes that array, so the
    // header must already hold zeros or a valid list.
    f.call<pointer_list_reset>(l);
    clear_slots(f, slots, capacity);
    // Set after the reset, which would otherwise keep the old values and clear the new array's
    // length at the old address.
    f.set(l, ObjList::capacity, capacity);
    f.set(l, ObjList::slots, slots);
}

// Reset: header cleared but for capacity and array; every slot 0.
GAME_FUNC(0x80058098, 0x78, pointer_list_reset) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    // Both fields are saved first because the fill wipes the whole header, and they are also
    // needed to clear the slots.
    const int16_t capacity = f.get(l, ObjList::capacity);
    const uint32_t slots = f.get(l, ObjList::slots);
    fill_words(f.rdram, l, 0, words_covering(ObjList::kSize));
    f.set(l, ObjList::capacity, capacity);
    f.set(l, ObjList::slots, slots);
    clear_slots(f, slots, capacity);
}

// The argument is the address of a pointer to the list, hence the extra read. Only the slots are
// cleared; count and cursors keep their values.
GAME_FUNC(0x800581AC, 0x44, pointer_list_slots_clear) {
    Frame f(rdram, ctx);
    const uint32_t l = f.rd<uint32_t>(f.arg_u32(0));
    clear_slots(f, f.get(l, ObjList::slots), f.get(l, ObjList::capacity));
}

// Leaves the slots untouched. An item still in slot 0 makes the next enqueue report a full ring,
// so emptying a queue also takes clearing its slots.
GAME_FUNC(0x80057B14, 0x14, pointer_list_cursors_reset) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    f.set(l, ObjList::read, 0);
    f.set(l, ObjList::write, 0);
    f.set(l, ObjList::count, 0);
}

// pointer_list_put: put into a chosen slot that is empty or vacated.
GAME_FUNC(0x80057B28, 0x84, pointer_list_put) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t index = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t item = f.arg_u32(2);
    // The index is cut to 16 signed bits and must lie in 0 to capacity - 1; a list without an
    // array refuses everything.
    if (index < 0 || index >= f.get(l, ObjList::capacity) || f.get(l, ObjList::slots) == 0) return f.ret(0);
    const uint32_t old = slot_at(f, l, index);
    // An occupied slot is never overwritten. An unclean item is refused with 0 here, whereas
    // pointer_list_enqueue stops on one.
    if (old > ObjList::kVacated || item == 0 || !is_segment_clean(item)) return f.ret(0);
    set_slot(f, l, index, item);
    // A vacated slot is still part of the count, so refilling it adds nothing: a list counting 3
    // with one mark still counts 3 afterwards.
    if (old == ObjList::kEmpty) add_count(f, l, 1);
    f.ret(1);
}

// pointer_list_take: take out of a slot; the count is the caller's business.
GAME_FUNC(0x80057BAC, 0x5C, pointer_list_take) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t index = static_cast<int16_t>(f.arg_u32(1));
    // Also refuses when the count is 0 or less, even if the slot holds something.
    if (index < 0 || index >= f.get(l, ObjList::capacity) || f.get(l, ObjList::count) <= 0) return f.ret(0);
    const uint32_t item = slot_at(f, l, index);
    if (!is_item(item)) return f.ret(0);
    // Leaves the slot empty, not marked as vacated. The callers in this file, pointer_list_dequeue
    // and pointer_list_take_last, lower the count themselves.
    set_slot(f, l, index, ObjList::kEmpty);
    f.ret(item);
}

// pointer_list_enqueue: enqueue at the write cursor; an occupied slot there means the ring is full.
GAME_FUNC(0x80057C08, 0x94, pointer_list_enqueue) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t item = f.arg_u32(1);
    const int16_t i = f.get(l, ObjList::write);
    const int16_t capacity = f.get(l, ObjList::capacity);
    // has_slots is tested before the slot is read, so a null array is not followed. A vacated mark
    // at the cursor also blocks the enqueue, since only an empty slot will do.
    if (!has_slots(f, l) || i < 0 || i >= capacity || slot_at(f, l, i) != ObjList::kEmpty) return f.ret(ObjList::kNone);
    if (!is_segment_clean(item)) stop(f, PointerListStops::kEnqueueUnclean);
    set_slot(f, l, i, item);
    add_count(f, l, 1);
    // Wraps after the last slot: with capacity 4, the cursor goes from 3 to 0.
    f.set(l, ObjList::write, i + 1 >= capacity ? 0 : i + 1);
    // The result is the slot index used, so 0 is a success and failure needs kNone.
    f.ret(i);
}

// Takes the item at the read cursor, which follows the write cursor round the ring, so items leave
// in the order they came.
GAME_FUNC(0x80057C9C, 0x80, pointer_list_dequeue) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    if (f.get(l, ObjList::count) == 0) return f.ret(0);
    const int16_t r = f.get(l, ObjList::read);
    const uint32_t item = U32(f.call<pointer_list_take>(l, r));
    // When the slot holds no item, the cursor and count stay as they were.
    if (item == 0) return f.ret(0);
    // Wraps in the same way as the write cursor in pointer_list_enqueue.
    f.set(l, ObjList::read, r + 1 >= f.get(l, ObjList::capacity) ? 0 : r + 1);
    add_count(f, l, -1);
    f.ret(item);
}

// pointer_list_take_last: take back the last enqueued item.
GAME_FUNC(0x80057D1C, 0x5C, pointer_list_take_last) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    if (f.get(l, ObjList::count) == 0) return f.ret(0);
    // The write cursor points past the last item, so it steps back before the take: with write at
    // 3, slot 2 is emptied and the next enqueue reuses it.
    const gpr item = f.call<pointer_list_take>(l, step_back_write(f, l));
    add_count(f, l, -1);
    f.ret(item);
}

// Uses the write cursor to browse the slots: returns the value under it, then steps forward. The
// value may be 0 or the vacated mark, as it is not checked.
GAME_FUNC(0x80057D78, 0x48, pointer_list_cursor_next) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t value = slot_at(f, l, f.get(l, ObjList::write));
    // The last argument makes the cursor hold at the end. With capacity 4 it stays at 3, and
    // further calls return slot 3 again.
    f.call<counter_step_up>(ObjList::write.at(l), f.get(l, ObjList::capacity), 1);
    f.ret(value);
}

// The mirror of pointer_list_cursor_next, but it steps before reading. At cursor 0 it returns slot
// 0 again.
GAME_FUNC(0x80057DC0, 0x44, pointer_list_cursor_back) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    f.ret(slot_at(f, l, step_back_write(f, l)));
}

// Returns the address of the first empty slot, or 0 when there is none. Vacated slots do not
// qualify, and neither the slot nor the count is changed.
GAME_FUNC(0x800579A0, 0x44, pointer_list_free_slot) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t capacity = f.get(l, ObjList::capacity);
    for (int i = 0; i < capacity; i++) {
        if (slot_at(f, l, i) == ObjList::kEmpty) return f.ret(slot_address(f, l, i));
    }
    f.ret(0);
}

// The same search as pointer_list_free_slot, but with an index as result; failure is kNone because
// 0 is a valid index.
GAME_FUNC(0x800579E4, 0x44, pointer_list_free_index) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const int16_t capacity = f.get(l, ObjList::capacity);
    for (int i = 0; i < capacity; i++) {
        if (slot_at(f, l, i) == ObjList::kEmpty) return f.ret(i);
    }
    f.ret(ObjList::kNone);
}

GAME_FUNC(0x80057AC0, 0x54, pointer_list_index_of) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t item = f.arg_u32(1);
    const int16_t capacity = f.get(l, ObjList::capacity);
    // A zero item would match the first empty slot, so it is never searched for. For an item
    // stored twice, the lower index is returned.
    if (item != 0) {
        for (int i = 0; i < capacity; i++) {
            if (slot_at(f, l, i) == item) return f.ret(i);
        }
    }
    f.ret(ObjList::kNone);
}

// pointer_list_find: first item that the predicate accepts.
GAME_FUNC(0x80057A28, 0x98, pointer_list_find) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t predicate = f.arg_u32(1);
    const uint32_t arg = f.arg_u32(2);
    const int16_t capacity = f.get(l, ObjList::capacity);
    for (int i = 0; i < capacity; i++) {
        const uint32_t item = slot_at(f, l, i);
        if (!is_item(item)) continue;
        // The predicate gets the item and the caller's argument; the first nonzero answer ends the
        // search, and later items are not tested.
        if (f.call_addr(predicate, item, arg) != 0) return f.ret(item);
    }
    f.ret(0);
}

// Compaction: vacated marks become empty slots.
GAME_FUNC(0x80057F24, 0x50, pointer_list_compact) {
    // Items keep their slots, so indexes held elsewhere remain valid. For slots A, 1, 0, B with
    // count 3, the result is A, 0, 0, B with count 2.
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    // A separate copy, since add_count lowers the list's own count during the loop. It covers
    // items and marks, and the scan ends once all of them have been seen.
    int n = f.get(l, ObjList::count);
    const int16_t capacity = f.get(l, ObjList::capacity);
    for (int i = 0; n > 0 && i < capacity; i++) {
        const uint32_t v = slot_at(f, l, i);
        if (v == ObjList::kEmpty) continue;
        n--;
        if (v == ObjList::kVacated) {
            set_slot(f, l, i, ObjList::kEmpty);
            add_count(f, l, -1);
        }
    }
}

// slot_array_walk: walker over a bare slot array: stops after n occupied slots.
GAME_FUNC(0x80057F74, 0x8C, slot_array_walk) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    int n = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t routine = f.arg_u32(2);
    const uint32_t arg = f.arg_u32(3);
    // Only n ends this loop, not a capacity, so at least n non-empty slots must follow the start
    // or the walk runs past the array.
    for (uint32_t p = slots; n > 0; p += 4) {
        const uint32_t v = f.rd<uint32_t>(p);
        if (v == ObjList::kEmpty) continue;
        // Marks are counted too. A routine that removes a later item must therefore leave the
        // mark, not 0, for n to run out in time.
        n--;
        if (v != ObjList::kVacated) f.call_addr(routine, v, arg);
    }
}

// pointer_list_ring_walk: ring walk in queue order.
GAME_FUNC(0x80058000, 0x98, pointer_list_ring_walk) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    const uint32_t arg = f.arg_u32(2);
    const int16_t count = f.get(l, ObjList::count);
    // Read and write cursors are equal both in an empty ring and in a full one; this test settles
    // the empty case.
    if (count == 0) return;
    const int16_t r = f.get(l, ObjList::read);
    const int16_t w = f.get(l, ObjList::write);
    const uint32_t slots = f.get(l, ObjList::slots);
    // The items lie in one run from read up to write.
    if (r < w) {
        f.call<slot_array_walk>(slots + 4u * r, count, routine, arg);
        return;
    }
    // The ring wraps or is full: first the slots from read to the end, then those before write.
    // With capacity 5, read 3 and write 2, the order is 3, 4, 0, 1.
    f.call<slot_array_walk>(slots + 4u * r, f.get(l, ObjList::capacity) - r, routine, arg);
    f.call<slot_array_walk>(slots, w, routine, arg);
}

// pointer_list_iterate_step: one step of the shared iterator: result 0 with an item in *out, 1 when done.
GAME_FUNC(0x80057E04, 0xAC, pointer_list_iterate_step) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    if (l == 0) {
        // A null list is the way to rewind the iterator.
        f.set(ObjListIterator::next, 0);
        return f.ret(1);
    }
    // There is one iterator for all lists. A call with another list starts at slot 0 and forgets
    // the position in the previous one.
    if (f.get(ObjListIterator::list) != l) {
        f.set(ObjListIterator::list, l);
        f.set(ObjListIterator::next, 0);
    }
    if (f.get(l, ObjList::count) == 0) return f.ret(1);
    const int16_t capacity = f.get(l, ObjList::capacity);
    for (int i = static_cast<int32_t>(f.get(ObjListIterator::next)); i < capacity; i++) {
        const uint32_t v = slot_at(f, l, i);
        // Written for empty and vacated slots too, so *out holds an item only when the result is
        // 0.
        f.wr<uint32_t>(out, v);
        if (is_item(v)) {
            // Saves the slot after this one, where the next call resumes; the caller may therefore
            // empty or mark the returned slot.
            f.set(ObjListIterator::next, static_cast<uint32_t>(i + 1));
            return f.ret(0);
        }
    }
    // Rewinds at the end, so another call with the same list begins a new pass.
    f.set(ObjListIterator::next, 0);
    f.ret(1);
}

GAME_FUNC(0x80057EB0, 0x74, pointer_list_each) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t routine = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, 8);
    const uint32_t out = frame.addr(0);
    // Rewinds first, because an earlier walk of this list that broke off would have left the
    // position in the middle.
    f.call<pointer_list_iterate_step>(out, 0);
    while (f.call<pointer_list_iterate_step>(out, l) == 0) {
        // The routine gets the item and the list. It must not step the shared iterator itself, or
        // this walk loses its place.
        f.call_addr(routine, f.rd<uint32_t>(out), l);
    }
}

// service_registry_setup: the play's table of 20-byte lists over one 50-slot array (the globals'
// service registry and its lists).
GAME_FUNC(0x80058160, 0x4C, service_registry_setup) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0);
    // Only the first list of the table is initialised here, over the whole slot array.
    f.call<pointer_list_init>(ServiceRegistry::lists.at(record), ServiceRegistry::slots.addr,
                              static_cast<int16_t>(ServiceRegistry::slots.count));
    const int32_t play = f.get(GameGlobals::kAddress, GameGlobals::play_index);
    // Points current at the list chosen by the play index; with index 2 that is 40 bytes past the
    // first list.
    f.set(record, ServiceRegistry::current, ServiceRegistry::lists.at(record, play));
}

// Counter step up: at the limit it holds at limit - 1 or wraps to 0, and
// reports 1.
GAME_FUNC(0x8006515C, 0x54, counter_step_up) {
    Frame f(rdram, ctx);
    const uint32_t counter = f.arg_u32(0);
    const int16_t limit = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t hold = f.arg_u32(2);
    const int16_t v = static_cast<int16_t>(f.rd<int16_t>(counter) + 1);
    if (v >= limit) {
        // With limit 4 and the counter at 3, the step gives 4, so 3 is stored when hold is set and
        // 0 otherwise.
        f.wr<int16_t>(counter, hold != 0 ? limit - 1 : 0);
        return f.ret(1);
    }
    f.wr<int16_t>(counter, v);
    f.ret(0);
}

// screen_draw_state_reset: the screen draw state's scale and offset handed to objects.
GAME_FUNC(0x800581F0, 0x58, screen_draw_state_reset) {
    Frame f(rdram, ctx);
    const uint32_t r = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    f.set(r, ScreenDrawState::reserved, 0);
    f.set(r, ScreenDrawState::list_hook, 0);
    // Offset 0 and scale 1 on all three axes are the neutral values that object_draw_offsets_take
    // then copies.
    for (uint32_t i = 0; i < 3; i++) {
        f.set(r, ScreenDrawState::offset[i], 0.0f);
        f.set(r, ScreenDrawState::scale[i], 1.0f);
    }
}

// Copies the screen's current offset into the object's displacement and its scale into the
// velocity factor. Later changes to the draw state reach the object only through another call.
GAME_FUNC(0x80058248, 0x48, object_draw_offsets_take) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t r = f.get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
    f.call<vector_copy_3>(GameObject::displacement.at(o), ScreenDrawState::offset.at(r));
    f.call<vector_copy_3>(GameObject::velocity_factor.at(o), ScreenDrawState::scale.at(r));
}

GAME_FUNC(0x80058290, 0x3C, object_list_draw_offsets_apply) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    // Each item is passed to object_tree_walk_pre with the address of object_draw_offsets_take as
    // its argument. The walk starts at slot 0, not at the read cursor, and relies on the list's
    // count matching its non-empty slots.
    f.call<slot_array_walk>(f.get(l, ObjList::slots), f.get(l, ObjList::count), function_address<object_tree_walk_pre>,
                            function_address<object_draw_offsets_take>);
}
