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

GAME_FUNC(0x80052840, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80064D1C>(ProbeHeader::kSize));
}

GAME_FUNC(0x800528A8, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80064D1C>(ObjProbeSet::kSize));
}

// Part 0: the contact and rider lists.
GAME_FUNC(0x80052950, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    if (f.call<func_8005BB78>(kind_of(f, o)) == 0) return;
    f.set(header_of_set(f, ps), ProbeHeader::honour_lists, 1);
    f.call<func_80062518>(o, ps);
}

// Part 1: a carrier.
GAME_FUNC(0x800529E4, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    if (f.call<func_8005BC68>(kind_of(f, o)) == 0) return;
    f.set(header_of_set(f, ps), ProbeHeader::want_list2, 1);
    f.call<func_80062564>(o, ps);
}

// Part 2: the collision probes (the last point is the reference).
GAME_FUNC(0x80052994, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    const uint32_t n = U32(f.call<func_8005BDA8>(kind_of(f, o)));
    if (n == 0) {
        f.set(header_of_set(f, ps), ProbeHeader::primary, 0u);
        return f.ret(1);
    }
    f.ret(f.call<func_8004A780>(o, ps, n - 1));
}

GAME_FUNC(0x80052A28, 0x7C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    const uint32_t h = U32(f.call<func_80052840>());
    f.set(ps, ObjProbeSet::header, h);
    if (h == 0) return f.ret(0);
    fill_words(rdram, h, 0, ProbeHeader::kSize / 4);
    f.set(h, ProbeHeader::scale, GameObject::local_scale.at(o));
    f.call<func_80052950>(o, ps);
    f.call<func_800529E4>(o, ps);
    f.ret(f.call<func_80052994>(o, ps));
}

GAME_FUNC(0x80052AA4, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = f.get(o, GameObject::probe_set);
    fill_words(rdram, ps, 0, ObjProbeSet::kSize / 4);
    f.ret(f.call<func_80052A28>(o, ps));
}

GAME_FUNC(0x80052AE4, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.call<func_80052A28>(o, f.get(o, GameObject::probe_set)));
}

GAME_FUNC(0x80052B04, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = U32(f.call<func_800528A8>());
    f.set(o, GameObject::probe_set, ps);
    if (ps == 0) return f.ret(0);
    if (f.call<func_80052AA4>(o) != 0) return f.ret(1);
    f.call<func_800528C8>(o);
    f.ret(0);
}

GAME_FUNC(0x80052B5C, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::probe_set) == 0) return f.ret(1);
    if (f.call<func_80052AE4>(o) != 0) return f.ret(1);
    f.call<func_800528C8>(o);
    f.ret(0);
}

GAME_FUNC(0x80052860, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t ps = f.arg_u32(0);
    f.call<func_8004A6AC>(ps);
    f.call<func_80064E84>(f.get(ps, ObjProbeSet::header));
    f.set(ps, ObjProbeSet::header, 0u);
}

GAME_FUNC(0x80052918, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = f.get(o, GameObject::probe_set);
    if (ps == 0 || f.get(ps, ObjProbeSet::header) == 0) return;
    f.call<func_8005FE48>(o);
    f.call<func_80052860>(ps);
}

GAME_FUNC(0x800528C8, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = f.get(o, GameObject::probe_set);
    if (ps == 0) return;
    f.call<func_80052918>(o);
    f.call<func_80064E84>(ps);
    f.set(o, GameObject::probe_set, 0u);
}

// The header bound to the kind's records again.
GAME_FUNC(0x80052BA4, 0xEC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t ps = f.get(o, GameObject::probe_set);
    if (ps == 0) return f.ret(0);
    const uint32_t h = f.get(ps, ObjProbeSet::header);
    const uint32_t kind = kind_of(f, o);
    if (const uint32_t part0 = U32(f.call<func_8005BB78>(kind)); part0 != 0) {
        f.set(h, ProbeHeader::want_list0, f.rd<int16_t>(part0 + kWishOffsets[0]));
        f.set(h, ProbeHeader::want_list1, f.rd<int16_t>(part0 + kWishOffsets[1]));
        f.set(h, ProbeHeader::want_list3, f.rd<int16_t>(part0 + kWishOffsets[2]));
        f.set(h, ProbeHeader::honour_lists, 1);
    }
    if (f.call<func_8005BC68>(kind) != 0) f.set(h, ProbeHeader::want_list2, 1);
    if (const uint32_t n = f.get(h, ProbeHeader::count); n != 0) {
        const uint32_t points = U32(f.call<func_8005BDF8>(kind));
        f.set(h, ProbeHeader::kind_data, points);
        f.set(h, ProbeHeader::kind_bits, f.rd<uint16_t>(points + 6 * n));
        f.call<func_8004A73C>(ps);
    }
    f.ret(0);
}
