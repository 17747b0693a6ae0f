// The carried-object kinds and the aim marker's kind: the kind entries that
// set up their fixed pools, the spawners that take objects from the pools,
// the cap on carried objects, and the routines that keep or remove pooled
// objects when the object lists change.
#include <initializer_list>

#include "behaviour/behaviour.h"
#include "game/records/carried_kinds.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list_set.h"
#include "game/records/object_pool.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

using K = CarriedKinds;

uint32_t pool_of(const Frame& f, uint32_t word) { return f.rd<uint32_t>(word); }

const CarriedPool& pool_for(uint16_t kind) {
    for (const CarriedPool& p : K::kPools)
        if (p.kind == kind) return p;
    return K::kPools[0];
}

// Points the pool word at its header and sets the pool up; the carried
// kinds then give every element its work record.
void set_up_pool(const Frame& f, const CarriedPool& p, bool with_work) {
    f.wr<uint32_t>(p.word, p.header);
    f.call<pool_init>(p.header, p.storage, p.elements);
    if (with_work) f.call<carried_pool_work_alloc>(p.storage, p.elements);
}

void set_up(const Frame& f, uint16_t kind) { set_up_pool(f, pool_for(kind), true); }

uint32_t carried_id(const Frame& f, uint16_t kind) {
    return (U32(kind) << 16) | K::kIdClassBits | U32(f.call<kind_free_instance_number>(kind));
}

}  // namespace
}  // namespace game::behaviour

// aim_marker_kind_entry(address of the kind id): the aim marker's kind entry.
GAME_FUNC(0x80038998, 0x24, aim_marker_kind_entry) {
    Frame f(rdram, ctx);
    f.call<aim_marker_pool_set_up>();
    f.ret(CarriedData::kMarkerInit);
}

// aim_marker_pool_set_up: the aim marker's pool; its objects get their work from their initialiser.
GAME_FUNC(0x800389BC, 0x38, aim_marker_pool_set_up) {
    Frame f(rdram, ctx);
    set_up_pool(f, K::kMarkerPool, false);
}

// carried_kind_entry(address of the kind id): the carried kinds' entry: their
// pool, and the initialiser the kind's objects run; 0 for other kinds.
GAME_FUNC(0x80039A00, 0xBC, carried_kind_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case K::kFree:
            f.call<carried_pool_free_set_up>();
            return f.ret(function_address<carried_free_init>);
        case K::kRing:
            f.call<carried_pool_ring_set_up>();
            return f.ret(function_address<carried_ring_held_init>);
        case K::kHeld:
            f.call<carried_pool_held_set_up>();
            return f.ret(function_address<carried_ring_held_init>);
        case K::kFlagA:
            f.call<carried_pool_flag_a_set_up>();
            return f.ret(function_address<carried_flag_init>);
        case K::kFlagB:
            f.call<carried_pool_flag_b_set_up>();
            return f.ret(function_address<carried_flag_init>);
        case K::kPuff:
            f.call<carried_pool_puff_set_up>();
            return f.ret(function_address<carried_puff_init>);
        default:
            return f.ret(0);
    }
}

// carried_pool_work_alloc(first element, count): a 20-byte work record for every
// element's object that has none yet.
GAME_FUNC(0x80039ABC, 0x64, carried_pool_work_alloc) {
    Frame f(rdram, ctx);
    const uint32_t storage = f.arg_u32(0);
    const int32_t count = f.arg_s32(1);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t o = ObjPoolElement::object.at(storage + K::kElementSize * U32(i));
        if (f.get(o, GameObject::work) != 0) continue;
        f.set(o, GameObject::work, U32(f.call<object_work_alloc>(o, K::kWorkSize)));
    }
}

GAME_FUNC(0x80039B20, 0x48, carried_pool_free_set_up) { set_up(Frame(rdram, ctx), K::kFree); }
GAME_FUNC(0x80039B68, 0x48, carried_pool_ring_set_up) { set_up(Frame(rdram, ctx), K::kRing); }
GAME_FUNC(0x80039BB0, 0x48, carried_pool_held_set_up) { set_up(Frame(rdram, ctx), K::kHeld); }
GAME_FUNC(0x80039BF8, 0x48, carried_pool_flag_a_set_up) { set_up(Frame(rdram, ctx), K::kFlagA); }
GAME_FUNC(0x80039C40, 0x48, carried_pool_flag_b_set_up) { set_up(Frame(rdram, ctx), K::kFlagB); }
GAME_FUNC(0x80039C88, 0x48, carried_pool_puff_set_up) { set_up(Frame(rdram, ctx), K::kPuff); }

// carried_pools_keep_children: keeps the pools of the kinds the player carries as children through the
// emptying of the object lists.
GAME_FUNC(0x80039CD0, 0xE4, carried_pools_keep_children) {
    Frame f(rdram, ctx);
    const uint32_t p = player(f);
    if (p == 0) return;
    bool ring = false, flag_a = false, flag_b = false;
    each_child(f, p, [&](uint32_t child) {
        const uint16_t kind = f.get(child, GameObject::kind_code);
        ring |= kind == K::kRing;
        flag_a |= kind == K::kFlagA;
        flag_b |= kind == K::kFlagB;
    });
    if (ring) f.call<pool_keep_all>(pool_of(f, K::kRingPoolWord));
    if (flag_a) f.call<pool_keep_all>(pool_of(f, K::kFlagAPoolWord));
    if (flag_b) f.call<pool_keep_all>(pool_of(f, K::kFlagBPoolWord));
}

// carried_pools_remove_live: removes the live objects of the ring and the two flag kinds' pools.
// A pool word stays 0 until its kind's entry has run: a stage without
// the kind has no pool to empty.
GAME_FUNC(0x80039DB4, 0x3C, carried_pools_remove_live) {
    Frame f(rdram, ctx);
    for (const uint32_t word : {K::kRingPoolWord, K::kFlagAPoolWord, K::kFlagBPoolWord}) {
        const uint32_t pool = pool_of(f, word);
        if (pool != 0) f.call<pool_destroy_all>(pool);
    }
}

// carried_free_init(object): the free kind's initialiser. A pooled object is
// configured itself; one placed on the main list stands in for a pooled
// one made at its place, or becomes inert when none can be made.
GAME_FUNC(0x8003B0D0, 0xEC, carried_free_init) {
    Frame f(rdram, ctx);
    const uint32_t placed = f.arg_u32(0);
    uint32_t o = placed;
    if (f.get(placed, GameObject::owner) != GameObject::kOwnerMain) {
        f.call<probe_header_rebind>(o);
        f.call<object_category_lists_register>(o);
    } else {
        o = U32(f.call<carried_free_spawn_capped>(f.get(placed, GameObject::local_pos[0]),
                                                  f.get(placed, GameObject::local_pos[1]),
                                                  f.get(placed, GameObject::local_pos[2])));
        if (o == 0) {
            f.call<carried_make_inert>(placed);
            return;
        }
        f.call<vector_copy_3>(GameObject::local_scale.at(o), GameObject::local_scale.at(placed));
        f.call<vector_copy_3>(GameObject::base_scale.at(o), GameObject::base_scale.at(placed));
        f.set(placed, GameObject::offscreen_routine, function_address<object_outside_area_remove>);
        f.call<carried_make_inert>(placed);
        f.call<probe_header_rebind>(o);
        f.call<object_pending_add>(o);
    }
    f.call<carried_free_configure>(o);
    f.call<carried_work_clear>(o);
    f.call<carried_set_active_state>(o, 0u);
    f.set(o, GameObject::offscreen_routine, function_address<object_outside_area_remove>);
}

// carried_free_pooled_count: the number of listed free objects that came from the pool.
GAME_FUNC(0x8003B764, 0x70, carried_free_pooled_count) {
    Frame f(rdram, ctx);
    const uint32_t list = f.get(ObjListSet::kAddress, ObjListSet::current);
    const uint32_t slots = f.get(list, ObjList::slots);
    const int32_t count = f.get(list, ObjList::count), capacity = f.get(list, ObjList::capacity);
    int32_t seen = 0;
    uint32_t n = 0;
    for (int32_t i = 0; seen < count && i < capacity; i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4 * U32(i));
        if (o == ObjList::kEmpty) continue;
        seen++;
        if (o == ObjList::kVacated) continue;
        if (f.get(o, GameObject::kind_code) == K::kFree && f.get(o, GameObject::owner) != GameObject::kOwnerMain) n++;
    }
    f.ret(n & 0xFF);
}

// The carried objects: listed free ones, the held one while the hold flag
// is set, and the ring kind among the player's followers.
GAME_FUNC(0x8003B7D4, 0xBC, carried_count) {
    Frame f(rdram, ctx);
    uint32_t n = U32(f.call<carried_free_pooled_count>());
    const uint32_t p = player(f);
    if (p != 0) {
        const uint32_t w = work_of(f, p);
        const uint32_t held = f.get(w, ObjWork::held_object);
        if (f.get(w, ObjWork::alternate_flag) != 0 && held != 0 && f.get(held, GameObject::kind_code) == K::kHeld) n++;
        uint32_t slot = f.get(w, ObjWork::first_follower);
        for (uint32_t i = 0; i < f.get(w, ObjWork::follower_count); i++, slot = (slot + 1) % FollowerSlot::kCount) {
            const uint32_t o = f.get(ObjWork::followers.at(w, slot), FollowerSlot::object);
            if (o != 0 && f.get(o, GameObject::kind_code) == K::kRing) n++;
        }
    }
    f.ret(n & 0xFF);
}

// carried_free_spawn_capped(x, y, z): a free object unless six are carried already,
// of the current slot's variant while a player exists.
GAME_FUNC(0x8003BA24, 0x6C, carried_free_spawn_capped) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1), z = f.arg_word_f(2);
    if (static_cast<int32_t>(f.call<carried_count>()) >= K::kCarryCap) return f.ret(0);
    const uint32_t variant = player(f) != 0 ? U32(f.get(GameGlobals::kAddress, GameGlobals::current_slot)) : 0u;
    f.ret(U32(f.call<carried_free_spawn>(x, y, z, variant)));
}

// carried_free_spawn(x, y, z, variant): a free object from its pool, at rest,
// released once it has been on screen and left it.
GAME_FUNC(0x8003B8F0, 0xE8, carried_free_spawn) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1), z = f.arg_word_f(2);
    const uint32_t variant = f.arg_u32(3);
    const uint32_t o = U32(f.call<pool_object_create>(pool_of(f, K::kFreePoolWord), carried_id(f, K::kFree), x, y, z));
    if (o == 0) return f.ret(0);
    f.set(o, GameObject::offscreen_routine, function_address<object_offscreen_release>);
    f.call<carried_variant_display>(o, variant);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity_step[i], 0.0f);
    for (uint32_t i = 0; i < 3; i++) f.set(o, GameObject::velocity[i], 0.0f);
    const uint32_t set = probes_of(f, o);
    if (set != 0) {
        const uint32_t header = f.get(set, ObjProbeSet::header);
        f.set(header, ProbeHeader::want_list0, 1);
        f.set(header, ProbeHeader::want_list1, 1);
        f.set(header, ProbeHeader::want_list3, 0);
        f.set(header, ProbeHeader::kind_bits, 0x112);
        f.call<probe_handlers_default_set>(set);
        f.call<memory_fill_bytes>(set + ObjProbeSet::carrier.offset, 28u, 0u);
    }
    f.ret(o);
}

// carried_kind_spawn(x, y, z, pool, kind, variant): an object of the kind from
// the pool (its header, as the callers read it from the pool word), drawn
// from the default display unless its initialiser chose one, in the
// variant's display block.
GAME_FUNC(0x8003BA90, 0x90, carried_kind_spawn) {
    Frame f(rdram, ctx);
    // x and y arrive in f12 and f14 (the leading floats); the pool creation
    // takes them as words after its two integers.
    const uint32_t x = zadove_float_to_bits(f.arg_f(0)), y = zadove_float_to_bits(f.arg_f(1));
    const uint32_t z = f.arg_u32(2), pool = f.arg_u32(3);
    const uint16_t kind = static_cast<uint16_t>(f.arg_u32(4));
    const uint32_t variant = f.arg_u32(5);
    const uint32_t o = U32(f.call<pool_object_create>(pool, carried_id(f, kind), x, y, z));
    if (o == 0) return f.ret(0);
    if (f.get(f.get(o, GameObject::gfx), ObjGfx::frame_flags) == 0) f.call<carried_default_display>(o);
    f.call<carried_variant_display>(o, variant);
    f.ret(o);
}

// carried_ring_spawn: spawners of the ring kind at a place and the held kind at the origin.
GAME_FUNC(0x8003BB20, 0x38, carried_ring_spawn) {
    Frame f(rdram, ctx);
    f.ret(U32(f.call<carried_kind_spawn>(f.arg_f(0), f.arg_f(1), f.arg_u32(2), pool_of(f, K::kRingPoolWord),
                                         U32(K::kRing), f.arg_u32(3))));
}
GAME_FUNC(0x8003BB58, 0x3C, carried_held_spawn) {
    Frame f(rdram, ctx);
    f.ret(U32(f.call<carried_kind_spawn>(0.0f, 0.0f, 0u, pool_of(f, K::kHeldPoolWord), U32(K::kHeld), f.arg_u32(0))));
}

// carried_companion_spawn(x, y, z, pool, kind, variant): a companion of unit
// scale.
GAME_FUNC(0x8003BB94, 0x60, carried_companion_spawn) {
    Frame f(rdram, ctx);
    const uint32_t o =
        U32(f.call<carried_kind_spawn>(f.arg_f(0), f.arg_f(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4), f.arg_u32(5)));
    if (o != 0) {
        for (uint32_t i = 0; i < 3; i++) {
            f.set(o, GameObject::local_scale[i], 1.0f);
            f.set(o, GameObject::base_scale[i], 1.0f);
        }
    }
    f.ret(o);
}

// carried_puff_spawn(x, y, z, variant): a trail puff; it keeps the display its
// initialiser set.
GAME_FUNC(0x8003BC64, 0x78, carried_puff_spawn) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t z = f.arg_u32(2), variant = f.arg_u32(3);
    const uint32_t o = U32(f.call<pool_object_create>(pool_of(f, K::kPuffPoolWord), carried_id(f, K::kPuff), x, y, z));
    if (o != 0) f.call<carried_variant_display>(o, variant);
    f.ret(o);
}

// carried_free_copy_sound(x, y, z, source, variant): the copy sound panned by the
// source, then a free object; the sound plays whether or not one is made.
GAME_FUNC(0x8003B9D8, 0x4C, carried_free_copy_sound) {
    Frame f(rdram, ctx);
    const float x = f.arg_f(0), y = f.arg_f(1);
    const uint32_t z = f.arg_u32(2), source = f.arg_u32(3), variant = f.arg_u32(4);
    const uint32_t args = U32(f.call<sound_args_pan_x>(f.get(source, GameObject::screen_x)));
    f.call<sound_request_effect>(17u, args);
    f.ret(U32(f.call<carried_free_spawn>(x, y, z, variant)));
}

// The default display: full, the shared display table, no off-screen
// routine.
GAME_FUNC(0x8003B890, 0x20, carried_default_display) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, K::kFull);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, K::kDisplayTable);
    f.set(o, GameObject::offscreen_routine, 0u);
}

// carried_variant_display(object, variant): the variant's block of the kind's
// display selectors.
GAME_FUNC(0x8003B8B0, 0x40, carried_variant_display) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t variant = f.arg_s32(1);
    const uint32_t base = f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data);
    f.call<object_palette_select>(o, base + (U32(variant) << K::kVariantShift));
    f.set(o, GameObject::variant, variant);
}
