// Probe records: an object that takes part in collisions gets a probe set
// and its probe header from its kind's resource records. Part 0 of the kind
// puts it in the contact and rider lists, part 1 makes it a carrier, part 2
// gives its collision probes.
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// Offsets in a kind's part 0 element of the three list wishes.
constexpr uint32_t kWishOffsets[3] = {12, 14, 16};

uint32_t kind_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::kind_code); }
uint32_t header_of_set(const Frame& f, uint32_t ps) { return f.get(ps, ObjProbeSet::header); }

}  // namespace
}  // namespace game::objects

// Hands back the heap's answer untested; probe_header_build checks it for 0 and clears the block
// before use.
GAME_FUNC(0x80052840, 0x20, probe_header_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<heap_alloc>(ProbeHeader::kSize));
}

GAME_FUNC(0x800528A8, 0x20, probe_set_alloc) {
    Frame f(rdram, ctx);
    f.ret(f.call<heap_alloc>(ObjProbeSet::kSize));
}

// Part 0: the contact and rider lists.
GAME_FUNC(0x80052950, 0x44, probe_header_bind_lists) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    // A kind without part 0 leaves honour_lists as it was, which is 0 during a build because the
    // header has just been cleared.
    if (f.call<kind_box_records>(kind_of(f, o)) == 0) return;
    f.set(header_of_set(f, ps), ProbeHeader::honour_lists, 1);
    f.call<probe_header_box_bind>(o, ps);
}

// Part 1: a carrier.
GAME_FUNC(0x800529E4, 0x44, probe_header_bind_carrier) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    if (f.call<kind_surface_count>(kind_of(f, o)) == 0) return;
    f.set(header_of_set(f, ps), ProbeHeader::want_list2, 1);
    f.call<probe_header_surface_bind>(o, ps);
}

// Part 2: the collision probes (the last point is the reference).
GAME_FUNC(0x80052994, 0x50, probe_header_bind_probes) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    const uint32_t n = U32(f.call<kind_probe_count>(kind_of(f, o)));
    // No probe points counts as success: primary is zeroed and 1 returned, so the callers do not
    // tear the set down.
    if (n == 0) {
        f.set(header_of_set(f, ps), ProbeHeader::primary, 0u);
        return f.ret(1);
    }
    // The reference point is left out of the count: a kind with 5 points builds tables for 4
    // probes.
    f.ret(f.call<probe_header_tables_build>(o, ps, n - 1));
}

// Returns 0 on failure. Only the allocation and part 2 decide the result; parts 0 and 1 report
// nothing.
GAME_FUNC(0x80052A28, 0x7C, probe_header_build) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    const uint32_t h = U32(f.call<probe_header_alloc>());
    // Stored before the test, so that after a failed allocation the field reads 0 and
    // object_probe_header_free has nothing to undo.
    f.set(ps, ObjProbeSet::header, h);
    if (h == 0) return f.ret(0);
    // The three binders write only what the kind has, so every other field relies on this clearing
    // and it must come before them.
    fill_words(rdram, h, 0, ProbeHeader::kSize / 4);
    f.set(h, ProbeHeader::scale, GameObject::local_scale.at(o));
    f.call<probe_header_bind_lists>(o, ps);
    f.call<probe_header_bind_carrier>(o, ps);
    f.ret(f.call<probe_header_bind_probes>(o, ps));
}

// Clears the whole set, its header pointer included, so it suits a set that owns no header yet.
GAME_FUNC(0x80052AA4, 0x40, probe_set_build) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = f.get(o, GameObject::probe_set);
    fill_words(rdram, ps, 0, ObjProbeSet::kSize / 4);
    f.ret(f.call<probe_header_build>(o, ps));
}

// Unlike probe_set_build, keeps the set's other words. The header pointer is overwritten without a
// release, so an earlier header has to be given up first, as object_probe_header_free does.
GAME_FUNC(0x80052AE4, 0x20, probe_set_rebuild) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.call<probe_header_build>(o, f.get(o, GameObject::probe_set)));
}

// Returns 1 with a complete set, or 0 with the object's probe_set field back at 0; a half-built
// set never stays attached.
GAME_FUNC(0x80052B04, 0x58, object_probe_set_create) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = U32(f.call<probe_set_alloc>());
    f.set(o, GameObject::probe_set, ps);
    if (ps == 0) return f.ret(0);
    if (f.call<probe_set_build>(o) != 0) return f.ret(1);
    // Copes with both failures: without a header only the set is released, while a header whose
    // tables failed is unregistered and released first.
    f.call<object_probe_set_free>(o);
    f.ret(0);
}

GAME_FUNC(0x80052B5C, 0x48, object_probe_set_refresh) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    // An object without a set has nothing to refresh, which counts as success.
    if (f.get(o, GameObject::probe_set) == 0) return f.ret(1);
    if (f.call<probe_set_rebuild>(o) != 0) return f.ret(1);
    f.call<object_probe_set_free>(o);
    f.ret(0);
}

GAME_FUNC(0x80052860, 0x48, probe_set_header_free) {
    Frame f(rdram, ctx);
    const uint32_t ps = f.arg_u32(0);
    // The tables are reached through the set, so they go before the header is released and its
    // pointer zeroed.
    f.call<probe_header_tables_free>(ps);
    f.call<heap_release>(f.get(ps, ObjProbeSet::header));
    f.set(ps, ObjProbeSet::header, 0u);
}

GAME_FUNC(0x80052918, 0x38, object_probe_header_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = f.get(o, GameObject::probe_set);
    // Makes a second call harmless, since probe_set_header_free leaves the field at 0.
    if (ps == 0 || f.get(ps, ObjProbeSet::header) == 0) return;
    // The object leaves the lists while its header still exists.
    f.call<object_category_lists_unregister>(o);
    f.call<probe_set_header_free>(ps);
}

GAME_FUNC(0x800528C8, 0x50, object_probe_set_free) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = f.get(o, GameObject::probe_set);
    if (ps == 0) return;
    // The header goes first, because its pointer lives in the set released next.
    f.call<object_probe_header_free>(o);
    f.call<heap_release>(ps);
    f.set(o, GameObject::probe_set, 0u);
}

// probe_header_rebind: the header bound to the kind's records again.
GAME_FUNC(0x80052BA4, 0xEC, probe_header_rebind) {
    // Refreshes the existing header in place, allocating nothing. Flags are only raised here: a
    // kind lacking part 0 or 1 leaves the matching fields at their old values. The result is 0 on
    // every path.
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = f.get(o, GameObject::probe_set);
    if (ps == 0) return f.ret(0);
    const uint32_t h = f.get(ps, ObjProbeSet::header);
    const uint32_t kind = kind_of(f, o);
    if (const uint32_t part0 = U32(f.call<kind_box_records>(kind)); part0 != 0) {
        f.set(h, ProbeHeader::want_list0, f.rd<int16_t>(part0 + kWishOffsets[0]));
        f.set(h, ProbeHeader::want_list1, f.rd<int16_t>(part0 + kWishOffsets[1]));
        f.set(h, ProbeHeader::want_list3, f.rd<int16_t>(part0 + kWishOffsets[2]));
        f.set(h, ProbeHeader::honour_lists, 1);
    }
    if (f.call<kind_surface_count>(kind) != 0) f.set(h, ProbeHeader::want_list2, 1);
    // The count comes from the header, not from the kind again, so the tables keep their size.
    if (const uint32_t n = f.get(h, ProbeHeader::count); n != 0) {
        const uint32_t points = U32(f.call<kind_probe_records>(kind));
        f.set(h, ProbeHeader::kind_data, points);
        // The halfword lies behind count steps of 6 bytes: with a count of 4 it is read at byte 24
        // of the points.
        f.set(h, ProbeHeader::kind_bits, f.rd<uint16_t>(points + 6 * n));
        f.call<probe_handlers_default_set>(ps);
    }
    f.ret(0);
}
