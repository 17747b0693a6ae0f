// Object identifiers and the searches of the object trees: pre-order over
// the current list, then the detached list; the first match wins.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"

using namespace game;

namespace game::objects {
namespace {

// Both the list searches and the descent into children go through this helper, so each level of
// the tree is one more object_trees_search call with its own slot array and count.
uint32_t search(const Frame& f, uint32_t slots, int16_t count, uint32_t matcher, uint32_t arg) {
    return U32(f.call<object_trees_search>(slots, count, matcher, arg));
}

// The matchers take their key by address: a key word in the caller's frame.
template <class T, auto Matcher>
uint32_t search_all_for(const Frame& f, T key) {
    // The frame has to stay in scope until the search returns, because the matcher reads the key
    // through this address again for each object visited.
    ZadoveStackFrame frame(f.ctx, 8);
    // T must be the width the matcher reads back: 16 bits for object_match_kind and
    // object_match_class, 32 bits for the two matchers that compare ids.
    f.wr<T>(frame.addr(0), key);
    return U32(f.call<object_search_all>(function_address<Matcher>, frame.addr(0)));
}

// Same key handling as search_all_for, but limited to the descendants of o; o itself is not
// tested.
template <class T, auto Matcher>
uint32_t search_below_for(const Frame& f, uint32_t o, T key) {
    ZadoveStackFrame frame(f.ctx, 8);
    f.wr<T>(frame.addr(0), key);
    return U32(f.call<object_search_below>(o, function_address<Matcher>, frame.addr(0)));
}

}  // namespace
}  // namespace game::objects

using namespace game::objects;

// object_trees_search: tree search over one slot array: vacated slots count toward the live
// count, empty ones do not; children are searched depth first.
GAME_FUNC(0x80046C58, 0xD4, object_trees_search) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    int n = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t matcher = f.arg_u32(2);
    const uint32_t arg = f.arg_u32(3);
    // The pointer advances on every pass, but n drops only for slots that are not empty. With a
    // count of 2 and slots empty, A, empty, B, the loop reads four slots and stops after B. The
    // count must therefore agree with the array's contents, or the walk runs past its end. A count
    // of zero or less reads nothing and yields 0.
    for (uint32_t p = slots; n > 0; p += 4) {
        const uint32_t v = f.rd<uint32_t>(p);
        if (v == ObjList::kEmpty) continue;
        n--;
        if (v == ObjList::kVacated) continue;
        // The object is tested before its children, so a parent wins over a matching descendant.
        // Whatever nonzero value the matcher gives is passed up unchanged and ends the search.
        const uint32_t hit = U32(f.call_addr(matcher, v, arg));
        if (hit != 0) return f.ret(hit);
        const int16_t children = f.get(v, GameObject::child_count);
        if (children != 0) {
            // The child slots lie inside the object, so their address is passed; a list instead
            // holds a pointer to its slots.
            const uint32_t below = search(f, GameObject::children.at(v), children, matcher, arg);
            if (below != 0) return f.ret(below);
        }
    }
    f.ret(0);
}

GAME_FUNC(0x80046D2C, 0x64, object_search_all) {
    Frame f(rdram, ctx);
    const uint32_t matcher = f.arg_u32(0);
    const uint32_t arg = f.arg_u32(1);
    const uint32_t cur = f.get(ObjListSet::kAddress, ObjListSet::current);
    uint32_t hit = search(f, f.get(cur, ObjList::slots), f.get(cur, ObjList::count), matcher, arg);
    if (hit == 0) {
        // The current list is reached through a pointer, while the detached list is embedded in
        // the set and needs only its address.
        const uint32_t detached = ObjListSet::detached.at(ObjListSet::kAddress);
        hit = search(f, f.get(detached, ObjList::slots), f.get(detached, ObjList::count), matcher, arg);
    }
    f.ret(hit);
}

GAME_FUNC(0x80046D90, 0x38, object_search_below) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(search(f, GameObject::children.at(o), f.get(o, GameObject::child_count), f.arg_u32(1), f.arg_u32(2)));
}

// Matchers: (object, key address) -> the object or 0.
GAME_FUNC(0x80046DC8, 0x24, object_match_id) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.get(o, GameObject::id) == f.rd<uint32_t>(f.arg_u32(1)) ? o : 0);
}

GAME_FUNC(0x80046E64, 0x24, object_match_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.get(o, GameObject::kind_code) == f.rd<uint16_t>(f.arg_u32(1)) ? o : 0);
}

// The key is the class number already shifted down, not an id with its class bits in place.
GAME_FUNC(0x80046EF0, 0x28, object_match_class) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret((f.get(o, GameObject::id_low) >> ObjId::kClassShift) == f.rd<uint16_t>(f.arg_u32(1)) ? o : 0);
}

GAME_FUNC(0x80046F80, 0x3C, object_match_kind_instance) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = f.get(o, GameObject::id);
    const uint32_t key = f.rd<uint32_t>(f.arg_u32(1));
    // The upper halves must be equal, but in the lower halves only the kInstanceMask bits count,
    // so ids that differ in other low bits still match.
    const bool same = (id >> 16) == (key >> 16) && (id & ObjId::kInstanceMask) == (key & ObjId::kInstanceMask);
    f.ret(same ? o : 0);
}

GAME_FUNC(0x80046DEC, 0x3C, object_find_by_id) {
    Frame f(rdram, ctx);
    const uint32_t id = f.arg_u32(0);
    // Without this test, kNone would be searched for like a real id.
    if (id == ObjId::kNone) return f.ret(0);
    f.ret(search_all_for<uint32_t, object_match_id>(f, id));
}

GAME_FUNC(0x80046E28, 0x3C, object_find_below_by_id) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t id = f.arg_u32(1);
    if (id == ObjId::kNone) return f.ret(0);
    f.ret(search_below_for<uint32_t, object_match_id>(f, o, id));
}

GAME_FUNC(0x80046E88, 0x2C, object_find_by_kind) {
    Frame f(rdram, ctx);
    f.ret(search_all_for<uint16_t, object_match_kind>(f, static_cast<uint16_t>(f.arg_u32(0))));
}

GAME_FUNC(0x80046EB4, 0x3C, object_find_below_by_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t word = f.arg_u32(1);
    // The whole word is compared with kNone before the cast cuts it to 16 bits.
    if (word == ObjId::kNone) return f.ret(0);
    f.ret(search_below_for<uint16_t, object_match_kind>(f, o, static_cast<uint16_t>(word)));
}

GAME_FUNC(0x80046F18, 0x2C, object_find_by_class) {
    Frame f(rdram, ctx);
    f.ret(search_all_for<uint16_t, object_match_class>(f, static_cast<uint16_t>(f.arg_u32(0))));
}

GAME_FUNC(0x80046F44, 0x3C, object_find_below_by_class) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t word = f.arg_u32(1);
    if (word == ObjId::kNone) return f.ret(0);
    f.ret(search_below_for<uint16_t, object_match_class>(f, o, static_cast<uint16_t>(word)));
}

GAME_FUNC(0x80046FBC, 0x50, object_find_by_kind_instance) {
    Frame f(rdram, ctx);
    // Kind 0x12 and instance 3 give the key 0x00120003. Masking the instance keeps its upper bits
    // from altering the kind.
    const uint32_t key = (f.arg_u32(0) & 0xFFFF) << 16 | (f.arg_u32(1) & 0xFFFF);
    f.ret(search_all_for<uint32_t, object_match_kind_instance>(f, key));
}

// kind_free_instance_number: first free instance number of a kind, lowest first.
GAME_FUNC(0x80047090, 0x64, kind_free_instance_number) {
    Frame f(rdram, ctx);
    const uint16_t kind = static_cast<uint16_t>(f.arg_u32(0));
    // Both ends of the range are tried, each with a full search, so objects in the detached list
    // keep their numbers occupied too. Nothing is reserved: a second call returns the same number
    // until an object carries it.
    for (uint32_t n = ObjId::kFirstInstance; n <= ObjId::kLastInstance; n++) {
        if (f.call<object_find_by_kind_instance>(kind, n) == 0) return f.ret(n);
    }
    f.ret(ObjId::kNoInstance);
}

GAME_FUNC(0x8004700C, 0x4C, player_find) {
    Frame f(rdram, ctx);
    const uint32_t cur = f.get(ObjListSet::kAddress, ObjListSet::current);
    const uint32_t v = f.rd<uint32_t>(f.get(cur, ObjList::slots) + 4u * ObjListSet::kPlayerSlot);
    // One comparison rejects kVacated and everything below it. Only then does the slower search by
    // kind run, which also reaches child objects and the detached list.
    if (v > ObjList::kVacated) return f.ret(v);
    f.ret(f.call<object_find_by_kind>(ObjId::kPlayerKind));
}

GAME_FUNC(0x80047058, 0x38, player_get) {
    Frame f(rdram, ctx);
    const uint32_t p = f.get(ObjListSet::kAddress, ObjListSet::player);
    if (p != 0) return f.ret(p);
    // The result is not stored here, so each call searches again while the player field is 0.
    f.ret(f.call<player_find>());
}
