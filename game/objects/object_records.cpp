// Object records: the 100 main records behind the free-record list, object
// pools of 640-byte elements, creation for a kind, work memory, the default
// release hook and destruction into the released list.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_pool.h"
#include "game/records/object_stops.h"
#include "game/records/os.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

uint32_t main_record(int i) { return ObjectRecords::kAddress + GameObject::kSize * static_cast<uint32_t>(i); }
uint32_t free_list() { return ObjListSet::free_records.at(ObjListSet::kAddress); }
uint32_t pool_registry(const Frame& f) { return f.get(ObjListSet::kAddress, ObjListSet::pools); }
uint32_t element(uint32_t storage, int i) { return storage + ObjPoolElement::kSize * static_cast<uint32_t>(i); }

void add_s16(const Frame& f, uint32_t a, int d) { f.wr<int16_t>(a, f.rd<int16_t>(a) + d); }
void add_count(const Frame& f, uint32_t l, int d) { f.set(l, ObjList::count, f.get(l, ObjList::count) + d); }
uint32_t in_use_counter(const Frame& f) { return f.get(free_list(), ObjList::counter); }
void zero(const Frame& f, uint32_t a, uint32_t bytes) { fill_words(f.rdram, a, 0, words_covering(bytes)); }

void set_subtree_state(const Frame& f, uint32_t o, uint8_t value) {
    f.set(o, GameObject::kept, value);
    int left = f.get(o, GameObject::child_count);
    for (int i = 0; i < GameObject::kMaxChildren && left > 0; i++) {
        const uint32_t c = f.get(o, GameObject::children[i]);
        if (c == 0) continue;
        left--;
        set_subtree_state(f, c, value);
    }
}

void check_usable(const Frame& f, uint32_t o, Stop null, Stop address, Stop magic) {
    if (o == 0) stop(f, null);
    if (!is_segment_clean(o)) stop(f, address);
    if (f.get(o, GameObject::magic) != GameObject::kMagic) stop(f, magic);
}

template <class F>
void each_live_element(const Frame& f, uint32_t p, F&& visit) {
    const int32_t count = f.get(p, ObjPool::count);
    const uint32_t storage = f.get(p, ObjPool::storage);
    for (int i = 0; i < count; i++) {
        const uint32_t o = ObjPoolElement::object.at(element(storage, i));
        if (f.get(o, GameObject::owner) != GameObject::kOwnerFreeElement) visit(o);
    }
}

}  // namespace
}  // namespace game::objects

// ---------------------------------------------------------------------------
// Main records
// ---------------------------------------------------------------------------

GAME_FUNC(0x8004393C, 0xB8, free_records_refill) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = f.get(l, ObjList::slots);
    for (int i = 0; i < static_cast<int>(ObjectRecords::kCount); i++) {
        if (f.rd<uint32_t>(slots + 4u * i) != ObjList::kEmpty) continue;
        f.call<pointer_list_put>(l, i, main_record(i));
        f.set(main_record(i), GameObject::record_state, GameObject::kRecordFree);
    }
}

GAME_FUNC(0x8004389C, 0xA0, free_records_teardown) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    const uint32_t slots = f.get(l, ObjList::slots);
    for (int i = 0; i < static_cast<int>(ObjectRecords::kCount); i++) {
        const uint32_t r = f.rd<uint32_t>(slots + 4u * i);
        if (r <= ObjList::kVacated || f.get(r, GameObject::record_state) != GameObject::kRecordFree) continue;
        f.call<pointer_list_take>(l, i);
        add_count(f, l, -1);
        if (f.get(l, ObjList::count) == 0) {
            const uint32_t counter = f.get(l, ObjList::counter);
            if (counter != 0) f.wr<int16_t>(counter, 0);
        }
    }
}

GAME_FUNC(0x80043A14, 0x10, record_is_free) {
    Frame f(rdram, ctx);
    f.ret(f.get(f.arg_u32(0), GameObject::record_state) == GameObject::kRecordFree ? 1 : 0);
}

GAME_FUNC(0x80043A24, 0x64, main_record_take) {
    Frame f(rdram, ctx);
    const uint32_t r = U32(f.call<pointer_list_find>(free_list(), function_address<record_is_free>, 0));
    if (r == 0) return f.ret(0);
    f.call<object_record_blank>(r);
    f.set(r, GameObject::record_state, GameObject::kRecordMainInUse);
    add_s16(f, in_use_counter(f), 1);
    f.ret(r);
}

GAME_FUNC(0x800439F4, 0x20, main_record_give_back) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::record_state, GameObject::kRecordFree);
    add_s16(f, in_use_counter(f), -1);
}

// ---------------------------------------------------------------------------
// Destruction
// ---------------------------------------------------------------------------

// object_destroy(object): the subtree goes through the released list, whose
// entry first takes it off its parent or its list: a removal at once would
// leave the parent's child slot or the list's slot pointing at a freed
// record. Kept objects stay, as in every release.
GAME_FUNC(0x800445A4, 0xB4, object_destroy) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    check_usable(f, o, ObjRecordStops::kDestroyNull, ObjRecordStops::kDestroyAddress, ObjRecordStops::kDestroyMagic);
    f.call<object_tree_holders_restore>(o);
    f.call<object_tree_release>(o);
    f.ret(1);
}

GAME_FUNC(0x800447C8, 0x38, object_tree_release) {
    Frame f(rdram, ctx);
    f.call<object_tree_walk_post>(f.arg_u32(0), function_address<object_release>);
}

GAME_FUNC(0x80044658, 0x170, object_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    check_usable(f, o, ObjRecordStops::kReleaseNull, ObjRecordStops::kReleaseAddress, ObjRecordStops::kReleaseMagic);
    const uint8_t state = f.get(o, GameObject::list_state);
    if (state == GameObject::kListPending) stop(f, ObjRecordStops::kReleasePending);
    if (state == GameObject::kListReleased) stop(f, ObjRecordStops::kReleaseTwice);
    if (f.get(o, GameObject::kept) == 1) return f.ret(0);
    if (f.get(o, GameObject::parent) != 0) {
        f.call<object_unparent>(o);
    } else if (f.get(o, GameObject::slot) != ObjList::kNone) {
        f.call<object_current_remove>(o);
    }
    f.call<object_category_lists_unregister>(o);
    if (f.call<object_list_enqueue>(ObjListSet::released.at(ObjListSet::kAddress), o) == 0)
        stop(f, ObjRecordStops::kReleasedFull);
    f.set(o, GameObject::mode, GameObject::kModeReleased);
    f.set(o, GameObject::release_frames, 3);
    f.set(o, GameObject::list_state, GameObject::kListReleased);
    f.ret(1);
}

// ---------------------------------------------------------------------------
// Work memory
// ---------------------------------------------------------------------------

// Work memory: the inline area for up to 48 bytes, else a back-end heap
// block. Both are zeroed and stored as the object's work (callers that store
// the result themselves store the same value).
GAME_FUNC(0x80045A34, 0x1A4, object_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t size = f.arg_u32(1);
    if ((o & 0xFF000000u) != ConsoleMemory::kCached) stop(f, ObjRecordStops::kWorkAddress);
    if (f.get(o, GameObject::work) != 0) stop(f, ObjRecordStops::kWorkTaken);
    uint32_t work;
    if (size <= GameObject::kInlineWorkSize) {
        work = GameObject::inline_work.at(o);
        zero(f, work, GameObject::kInlineWorkSize);
        f.set(o, GameObject::work_is_inline, 1);
    } else {
        f.set(o, GameObject::work_is_inline, 0);
        work = U32(f.call<heap_alloc_back>(size));
        if (work == 0) return f.ret(0);
        fill_byte_run(f.rdram, work, 0, size);
    }
    f.set(o, GameObject::work, work);
    f.ret(work);
}

// Work-memory release: the owner's release routine sees the record first.
GAME_FUNC(0x8004597C, 0xB8, object_work_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t work = f.get(o, GameObject::work);
    if (work == 0) stop(f, ObjRecordStops::kWorkReleaseNone);
    const uint32_t release = f.get(o, GameObject::work_release);
    if (release != 0) f.call_addr(release, work);
    if (f.get(o, GameObject::work_is_inline) == 0) f.call<heap_release>(work);
    f.set(o, GameObject::work, 0);
    f.set(o, GameObject::work_is_inline, 0);
}

// ---------------------------------------------------------------------------
// Creation and release
// ---------------------------------------------------------------------------

// A blank record: zero, the magic, no hierarchy, unit scale.
GAME_FUNC(0x80045C44, 0x68, object_record_blank) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t owner = f.get(o, GameObject::owner);
    zero(f, o, GameObject::kSize);
    f.set(o, GameObject::owner, owner);
    f.set(o, GameObject::magic, GameObject::kMagic);
    f.call<object_hierarchy_init>(o);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(o, GameObject::local_scale[i], 1.0f);
        f.set(o, GameObject::world_scale[i], 1.0f);
    }
}

// object_record_prepare: prepares a blank record for its kind: identifier, kind record, position,
// first routine (the kind's entry), release hook, display record and probe
// set. Result 1, or 0 when the kind is not loaded or a part could not be
// made (the caller gives the record back through object_record_free).
GAME_FUNC(0x80045CAC, 0x368, object_record_prepare) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    const uint32_t pos[3] = {f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)};
    const uint16_t kind = static_cast<uint16_t>(id >> 16);
    if (kind == ObjKindDesc::kNoKind) return f.ret(0);
    const uint32_t slot = U32(f.call<resource_set_find_slot>(kind));
    if (slot == 0) return f.ret(0);
    const uint32_t desc = f.rd<uint32_t>(slot);
    if (desc == 0) return f.ret(0);

    f.set(o, GameObject::id, id);
    f.set(o, GameObject::kind_desc, desc);
    // Position words are copied as they are, not as numbers.
    for (uint32_t i = 0; i < 3; i++) {
        f.wr<uint32_t>(GameObject::local_pos.at(o, i), pos[i]);
        f.wr<uint32_t>(GameObject::world_pos.at(o, i), pos[i]);
        f.wr<uint32_t>(GameObject::prev_world_pos.at(o, i), pos[i]);
    }
    f.set(o, GameObject::state_routine, f.get(desc, ObjKindDesc::entry));
    f.set(o, GameObject::removal_routine,
          f.get(ObjectRecords::default_release_hook) != 0 ? function_address<object_release_hook_default>
                                                          : function_address<removal_routine_empty>);
    f.set(o, GameObject::draw_type, f.get(desc, ObjKindDesc::draw_type));
    if (f.call<object_display_create>(o) == 0) return f.ret(0);
    if (f.call<object_probe_set_create>(o) == 0) return f.ret(0);
    f.ret(1);
}

// object_record_free: frees what a record holds (display record, probe set, work memory, the
// player registration) and gives the record back to the free list or to its
// pool.
GAME_FUNC(0x80046014, 0x128, object_record_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::gfx) != 0) f.call<object_display_teardown>(o);
    if (f.get(o, GameObject::probe_set) != 0) f.call<object_probe_set_free>(o);
    if (f.get(o, GameObject::work) != 0) f.call<object_work_free>(o);
    if (f.get(o, GameObject::kind_code) == ObjId::kPlayerKind && f.get(ObjListSet::kAddress, ObjListSet::player) == o) {
        f.set(ObjListSet::kAddress, ObjListSet::player, 0);
    }
    const uint8_t owner = f.get(o, GameObject::owner);
    if (owner == GameObject::kOwnerMain) {
        f.call<main_record_give_back>(o);
    } else if (owner != GameObject::kOwnerFreeElement) {
        const uint32_t p = f.get(o - ObjPoolElement::object.offset, ObjPoolElement::pool);
        f.set(o, GameObject::owner, GameObject::kOwnerFreeElement);
        f.set(o, GameObject::record_state, GameObject::kRecordFree);
        f.set(p, ObjPool::in_use, f.get(p, ObjPool::in_use) - 1);
    }
}

// object_release_hook_default: the default release hook (the object's removal routine).
GAME_FUNC(0x80045BD8, 0x6C, object_release_hook_default) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::kept) != 1) {
        f.call<object_record_free>(o);
        f.set(ObjectRun::change_flag, 1);
    }
    f.ret(0);
}

// object_create: creates an object in a main record; a1-a3 and the stack word go to the
// kind's set-up (the position is the first three).
GAME_FUNC(0x8004613C, 0xB8, object_create) {
    Frame f(rdram, ctx);
    const uint32_t id = f.arg_u32(0);
    const uint32_t x = f.arg_u32(1), y = f.arg_u32(2), z = f.arg_u32(3);
    if ((id >> 16) == ObjKindDesc::kNoKind) return f.ret(0);
    const uint32_t o = U32(f.call<main_record_take>());
    if (o == 0) return f.ret(0);
    if (f.call<object_record_prepare>(o, id, x, y, z) == 0) {
        f.call<object_record_free>(o);
        return f.ret(0);
    }
    f.ret(o);
}

GAME_FUNC(0x800461F4, 0x88, object_kept_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t value = static_cast<uint8_t>(f.arg_u32(1));
    if (f.get(o, GameObject::record_state) == GameObject::kRecordFree) stop(f, ObjRecordStops::kStateOfFreeRecord);
    f.set(o, GameObject::kept, value);
    const uint32_t desc = f.get(o, GameObject::kind_desc);
    if (desc != 0) f.set(desc, ObjKindDesc::kept, value);
}

GAME_FUNC(0x8004627C, 0x64, object_tree_keep) {
    Frame f(rdram, ctx);
    set_subtree_state(f, f.arg_u32(0), 1);
}

GAME_FUNC(0x800462E0, 0x280, object_tree_unkeep) {
    Frame f(rdram, ctx);
    set_subtree_state(f, f.arg_u32(0), 0);
}

// ---------------------------------------------------------------------------
// Object pools
// ---------------------------------------------------------------------------

// pools_unused_drop: drops pools that no longer hold an object in use from the registry.
GAME_FUNC(0x80046560, 0x11C, pools_unused_drop) {
    Frame f(rdram, ctx);
    const uint32_t reg = pool_registry(f);
    const int16_t capacity = f.get(reg, ObjList::capacity);
    const uint32_t slots = f.get(reg, ObjList::slots);
    for (int i = 0; i < capacity; i++) {
        const uint32_t p = f.rd<uint32_t>(slots + 4u * i);
        if (p <= ObjList::kVacated || f.get(p, ObjPool::in_use) != 0) continue;
        f.call<pointer_list_take>(reg, i);
        add_count(f, reg, -1);
        f.set(p, ObjPool::number, 0);
    }
}

// pool_init: sets up a pool once: header and storage cleared, every element free and
// tagged with its pool, the pool registered (its registry slot + 1 is the
// owner number its objects carry).
GAME_FUNC(0x8004667C, 0xB4, pool_init) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t storage = f.arg_u32(1);
    const int32_t count = f.arg_s32(2);
    const uint32_t reg = pool_registry(f);
    if (static_cast<int16_t>(f.call<pointer_list_index_of>(reg, p)) != ObjList::kNone) return;
    const int16_t slot = static_cast<int16_t>(f.call<pointer_list_free_index>(reg));
    zero(f, p, ObjPool::kSize);
    zero(f, storage, ObjPoolElement::kSize * static_cast<uint32_t>(count));
    f.set(p, ObjPool::count, count);
    f.set(p, ObjPool::storage, storage);
    for (int i = 0; i < count; i++) {
        const uint32_t e = element(storage, i);
        f.set(e, ObjPoolElement::pool, p);
        f.set(ObjPoolElement::object.at(e), GameObject::owner, GameObject::kOwnerFreeElement);
        f.set(ObjPoolElement::object.at(e), GameObject::record_state, GameObject::kRecordFree);
    }
    if (slot != ObjList::kNone && f.call<pointer_list_put>(reg, slot, p) != 0) f.set(p, ObjPool::number, slot + 1);
}

// pool_keep_all: keeps every object of the pool through the emptying of the lists.
GAME_FUNC(0x80046730, 0x60, pool_keep_all) {
    Frame f(rdram, ctx);
    each_live_element(f, f.arg_u32(0), [&](uint32_t o) { set_subtree_state(f, o, 1); });
}

// pool_destroy_all: destroys every live top-level object of the pool that is not already on
// its way out.
GAME_FUNC(0x80046790, 0x74, pool_destroy_all) {
    Frame f(rdram, ctx);
    each_live_element(f, f.arg_u32(0), [&](uint32_t o) {
        if (f.get(o, GameObject::parent) != 0 || f.get(o, GameObject::list_state) == GameObject::kListReleased) return;
        f.call<object_destroy>(o);
    });
}

// pool_object_create: creates an object in a free element of a pool; the position comes in a2,
// a3 and the stack word.
GAME_FUNC(0x80046804, 0x454, pool_object_create) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    const uint32_t x = f.arg_u32(2), y = f.arg_u32(3), z = f.arg_u32(4);
    if ((id >> 16) == ObjKindDesc::kNoKind) return f.ret(0);
    uint32_t o = 0;
    const int32_t count = f.get(p, ObjPool::count);
    const uint32_t storage = f.get(p, ObjPool::storage);
    for (int i = 0; i < count && o == 0; i++) {
        const uint32_t e = ObjPoolElement::object.at(element(storage, i));
        if (f.get(e, GameObject::owner) == GameObject::kOwnerFreeElement) o = e;
    }
    if (o == 0) return f.ret(0);
    const int16_t number = f.get(p, ObjPool::number);
    f.set(o - ObjPoolElement::object.offset, ObjPoolElement::pool, p);
    f.set(o, GameObject::owner, static_cast<uint8_t>(number > 0 && number < 255 ? number : 254));
    f.call<object_record_blank>(o);
    f.set(o, GameObject::record_state, GameObject::kRecordPoolInUse);
    f.set(p, ObjPool::in_use, f.get(p, ObjPool::in_use) + 1);
    if (f.call<object_record_prepare>(o, id, x, y, z) == 0) {
        f.call<object_record_free>(o);
        return f.ret(0);
    }
    f.set(ObjectRun::change_flag, 1);
    f.ret(o);
}
