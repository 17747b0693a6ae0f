// The carrier pass: after the contact pass every carrier (category list 2)
// picks up the possible riders (list 3) resting on its carrying surface and
// lets go of the riders that left it. A carrier's attach routine scans the
// riders, its keep routine checks the ones it holds; the routines differ by
// the shape of the test and the frame the rider is tested in.
#include <cmath>

#include "game/function.h"
#include "game/records/kind_resources.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "objects/object_boxes.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr uint32_t kMaxSlots = 150;
constexpr uint32_t kNoRiding = ObjProbeSet::kFloorContact;  // any of these bits in the contact word
constexpr uint8_t kPlayerCarriedBits = 0x7;

float link_get(const Frame& f, uint32_t link, Field<float> field) { return f.get(link, field); }
float speed(const Frame& f, uint32_t o, uint32_t axis) { return f.get(o, GameObject::velocity[axis]); }
float mirror_sign(const Frame& f, uint32_t o) { return f.call<func_80049018>(o) != 0 ? -1.0f : 1.0f; }

// The test margins, in order, stopping at the first that fails: x within
// the surface's half width; y sunk at least 0 and less than 16 units; z
// within the half-depth sum.
bool surface_margins(const Frame& f, uint32_t link) {
    const float mx = link_get(f, link, ObjLink::b_half[0]) -
                     std::fabs(link_get(f, link, ObjLink::b_centre[0]) - link_get(f, link, ObjLink::a_centre[0]));
    f.set(link, ObjLink::margins[0], mx);
    if (mx < 0.0f) return false;
    const float my = (link_get(f, link, ObjLink::b_half[1]) + link_get(f, link, ObjLink::a_half[1])) -
                     (link_get(f, link, ObjLink::b_centre[1]) - link_get(f, link, ObjLink::a_centre[1]));
    f.set(link, ObjLink::margins[1], my);
    if (my < 0.0f || my >= CarrierTables::kSinkLimit) return false;
    const float mz = (link_get(f, link, ObjLink::b_half[2]) + link_get(f, link, ObjLink::a_half[2])) -
                     std::fabs(link_get(f, link, ObjLink::b_centre[2]) - link_get(f, link, ObjLink::a_centre[2]));
    f.set(link, ObjLink::margins[2], mz);
    return mz >= 0.0f;
}

// A's offset from B in B's turned frame.
void turned_offset(const Frame& f, uint32_t link, float dx, float dy, float& x, float& y) {
    const float s = link_get(f, link, ObjLink::sin), c = link_get(f, link, ObjLink::cos);
    x = dx * c - dy * s;
    y = dx * s + dy * c;
}

enum class Surface { World, Rotated, Sphere };

// The carrying surface of B into the B fields.
void surface_box(const Frame& f, uint32_t link, Surface frame) {
    const uint32_t b = f.get(link, ObjLink::b), ps = f.get(link, ObjLink::b_probes);
    const uint32_t h = probe_header(f, ps);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(link, ObjLink::b_half[i], f.get(h, ProbeHeader::surface_half[i]) * header_scale(f, h, i));
    }
    if (frame == Surface::Sphere) {
        const float r = link_get(f, link, ObjLink::b_half[0]);
        f.set(link, ObjLink::b_half[0], r * r);
    }
    f.set(link, ObjLink::b_centre[0],
          frame == Surface::Rotated ? f.call_f<func_80060030>(b, ps) : f.call_f<func_8005FFB4>(b, ps));
    const float y = f.get(h, ProbeHeader::surface_centre[1]) * header_scale(f, h, 1);
    f.set(link, ObjLink::b_centre[1], frame == Surface::Rotated ? y : y + f.get(b, GameObject::world_pos[1]));
    f.set(link, ObjLink::b_centre[2],
          f.get(h, ProbeHeader::surface_centre[2]) * header_scale(f, h, 2) + f.get(b, GameObject::world_pos[2]));
}

// Speed conditions of the candidates.
bool not_rising_past(const Frame& f, uint32_t link, uint32_t a) {
    return speed(f, a, 1) >= link_get(f, link, ObjLink::base_speed[1]);
}
bool approaching(const Frame& f, uint32_t link, uint32_t a) {
    const float rx = speed(f, a, 0) - link_get(f, link, ObjLink::base_speed[0]);
    const float ry = speed(f, a, 1) - link_get(f, link, ObjLink::base_speed[1]);
    return rx * link_get(f, link, ObjLink::sin) + ry * link_get(f, link, ObjLink::cos) > 0.0f;
}

enum class Candidates { List3, Player };
enum class Extra { None, PlayerFloorBits, Turned, PointPlayer };

using Condition = bool (*)(const Frame&, uint32_t, uint32_t);

// What one attach routine is made of.
template <Candidates C, Condition Cond, auto Test, Surface S, Extra E>
struct AttachRoutine {
    static constexpr Candidates candidates = C;
    static constexpr Condition condition = Cond;
    static constexpr Surface surface = S;
    static constexpr Extra extra = E;
    static bool test(const Frame& f, uint32_t link) { return f.call<Test>(link) != 0; }
};

// A candidate that may be tested at all: a probe set, no forbidding contact
// (the player routine decides that itself), and the freeze gate.
bool may_ride(const Frame& f, uint32_t a, uint32_t ps, bool check_floor) {
    if (ps == 0 || probe_header(f, ps) == 0) return false;
    if (check_floor && (f.get(ps, ObjProbeSet::contact) & kNoRiding) != 0) return false;
    return takes_part(f, a);
}

template <class R>
void attach(const Frame& f, uint32_t link) {
    const uint32_t a = f.get(link, ObjLink::a), b = f.get(link, ObjLink::b);
    float tx = 0.0f, ty = 0.0f;
    if (R::extra == Extra::Turned) {
        turned_offset(f, link, f.get(a, GameObject::world_pos[0]) - f.get(b, GameObject::world_pos[0]),
                      f.get(a, GameObject::world_pos[1]) - f.get(b, GameObject::world_pos[1]), tx, ty);
    }
    f.call<func_80060ED0>(link);
    f.set(a, GameObject::ground_angle, 0.0f);
    if (R::extra == Extra::Turned) {
        f.set(a, GameObject::local_pos[0], tx);
        f.set(a, GameObject::local_pos[1], ty);
        f.set(a, GameObject::attach_mode, GameObject::kAttachRotate);
    }
    if (R::extra == Extra::PointPlayer) f.set(a, GameObject::velocity[2], 0.0f);
}

// One candidate: the conditions, the test, then the attach.
template <class R>
void try_candidate(const Frame& f, uint32_t link, uint32_t a) {
    const uint32_t ps = f.get(a, GameObject::probe_set);
    const bool player_decides_floor = R::extra == Extra::PlayerFloorBits;
    if (!may_ride(f, a, ps, !player_decides_floor) || !R::condition(f, link, a)) return;
    if (R::extra == Extra::PointPlayer && f.get(ps, ObjProbeSet::attach_cooldown) != 0) return;
    f.set(link, ObjLink::a, a);
    f.set(link, ObjLink::a_probes, ps);
    if (R::extra == Extra::PlayerFloorBits) {
        for (uint32_t i = 0; i < 2; i++) {
            f.set(link, ObjLink::relative_speed[i], speed(f, a, i) - link_get(f, link, ObjLink::base_speed[i]));
        }
    }
    if (!R::test(f, link)) return;
    if (player_decides_floor && (f.get(ps, ObjProbeSet::contact) & kNoRiding) != 0) {
        const uint32_t work = f.get(a, GameObject::work);
        f.set(work, ObjWork::contact_pending_floor, f.get(work, ObjWork::contact_pending_floor) | kPlayerCarriedBits);
        return;
    }
    attach<R>(f, link);
}

template <class R>
void attach_routine(const Frame& f) {
    const uint32_t link = f.arg_u32(0), riders = f.arg_u32(1);
    const uint32_t b = f.get(link, ObjLink::b);
    surface_box(f, link, R::surface);
    if (f.get(link, ObjLink::budget) != 0) {
        if (R::candidates == Candidates::Player) {
            const uint32_t player = U32(f.call<func_8004700C>());
            const uint32_t ps = player != 0 ? f.get(player, GameObject::probe_set) : 0;
            if (player != 0 && player != b && ps != 0 && probe_header(f, ps) != 0 &&
                f.get(probe_header(f, ps), ProbeHeader::in_list[3]) != 0) {
                try_candidate<R>(f, link, player);
            }
        } else {
            scan_list(f, link, riders, [&](uint32_t a) {
                if (a != b) try_candidate<R>(f, link, a);
                return true;
            });
        }
    }
    if (f.get(b, GameObject::child_count) != 0) {
        if (R::surface != Surface::Sphere) {
            f.set(link, ObjLink::b_half[0], link_get(f, link, ObjLink::b_half[0]) + CarrierTables::kKeepWidening);
        }
        const uint32_t keep = f.get(link, ObjLink::keep_routine);
        if (keep != 0) f.call_addr(keep, link, riders);
    }
}

// Keep routines: a riding child leaves on the routine's condition, on a
// forbidding contact, or when the routine's test fails.
template <auto Detach, Condition Leaves, auto Test>
void keep_routine(const Frame& f) {
    const uint32_t link = f.arg_u32(0);
    const uint32_t b = f.get(link, ObjLink::b);
    each_rider(f, b, [&](uint32_t c, uint32_t ps) {
        f.set(link, ObjLink::a, c);
        f.set(link, ObjLink::a_probes, ps);
        if (Leaves(f, link, c) || (f.get(ps, ObjProbeSet::contact) & kNoRiding) != 0 || f.call<Test>(link) == 0) {
            f.call<Detach>(link);
        }
    });
}

bool rising(const Frame& f, uint32_t link, uint32_t a) {
    const float vy = speed(f, a, 1);
    return vy < 0.0f && vy < link_get(f, link, ObjLink::base_speed[1]);
}
bool moving_away(const Frame& f, uint32_t link, uint32_t a) {
    const float rx = speed(f, a, 0) - link_get(f, link, ObjLink::base_speed[0]);
    const float ry = speed(f, a, 1) - link_get(f, link, ObjLink::base_speed[1]);
    return rx * link_get(f, link, ObjLink::sin) + ry * link_get(f, link, ObjLink::cos) < 0.0f;
}
bool too_fast(const Frame& f, uint32_t, uint32_t a) {
    const float lo = f.get(CarrierTables::speed_low), hi = f.get(CarrierTables::speed_high);
    for (uint32_t i = 0; i < 2; i++) {
        if (speed(f, a, i) > hi || speed(f, a, i) < lo) return true;
    }
    return false;
}

// A's box in its local frame (a rider's offset from its carrier).
void a_local_box(const Frame& f, uint32_t link) {
    const uint32_t a = f.get(link, ObjLink::a), ps = f.get(link, ObjLink::a_probes);
    const uint32_t h = probe_header(f, ps);
    f.set(link, ObjLink::a_centre[0], f.call_f<func_8005FF38>(a, ps));
    for (uint32_t i = 1; i < 3; i++) {
        f.set(link, ObjLink::a_centre[i],
              f.get(h, ProbeHeader::box_centre[i]) * header_scale(f, h, i) + f.get(a, GameObject::local_pos[i]));
    }
    for (uint32_t i = 0; i < 3; i++) f.set(link, ObjLink::a_half[i], f.get(h, ProbeHeader::box_half[i]) * header_scale(f, h, i));
}

bool within(const Frame& f, uint32_t link, uint32_t axis, float half, float offset) {
    const float m = half - std::fabs(offset);
    f.set(link, ObjLink::margins[axis], m);
    return m >= 0.0f;
}

uint32_t class_of(const Frame& f, uint32_t o) {
    return (f.get(o, GameObject::id_low) >> ObjId::kClassShift) & CarrierTables::kClassMask;
}

void copy_bytes(const Frame& f, uint32_t dst, uint32_t src, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) f.wr<uint8_t>(dst + i, f.rd<uint8_t>(src + i));
}

}  // namespace
}  // namespace game::objects

// Tests: 1 when A rests on B's surface; the margins are left in the link.
GAME_FUNC(0x80060274, 0x174) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    a_box(f, link);
    f.ret(surface_margins(f, link) ? 1 : 0);
}

GAME_FUNC(0x80060624, 0x174) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    a_local_box(f, link);
    f.ret(surface_margins(f, link) ? 1 : 0);
}

// A turned into B's frame, then the surface margins.
GAME_FUNC(0x800603E8, 0x23C) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t a = f.get(link, ObjLink::a), b = f.get(link, ObjLink::b);
    a_box(f, link);
    const uint32_t h = probe_header(f, f.get(link, ObjLink::a_probes));
    float x = 0.0f, y = 0.0f;
    turned_offset(f, link, f.get(a, GameObject::world_pos[0]) - f.get(b, GameObject::world_pos[0]),
                  f.get(a, GameObject::world_pos[1]) - f.get(b, GameObject::world_pos[1]), x, y);
    f.set(link, ObjLink::a_centre[0], x + mirror_sign(f, a) * (f.get(h, ProbeHeader::box_centre[0]) * header_scale(f, h, 0)));
    f.set(link, ObjLink::a_centre[1], y + f.get(h, ProbeHeader::box_centre[1]) * header_scale(f, h, 1));
    f.ret(surface_margins(f, link) ? 1 : 0);
}

// A's centre, relative to B and turned into its frame, within the surface.
GAME_FUNC(0x80060798, 0x13C) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t a = f.get(link, ObjLink::a), b = f.get(link, ObjLink::b);
    a_box(f, link);
    float x = 0.0f, y = 0.0f;
    turned_offset(f, link,
                  link_get(f, link, ObjLink::a_centre[0]) - f.get(b, GameObject::world_pos[0]) -
                      link_get(f, link, ObjLink::b_centre[0]),
                  link_get(f, link, ObjLink::a_centre[1]) - f.get(b, GameObject::world_pos[1]) -
                      link_get(f, link, ObjLink::b_centre[1]),
                  x, y);
    f.set(link, ObjLink::difference[0], x);
    f.set(link, ObjLink::difference[1], y);
    const bool ok = within(f, link, 0, link_get(f, link, ObjLink::a_half[0]), x) &&
                    within(f, link, 1, link_get(f, link, ObjLink::b_half[1]), y) &&
                    within(f, link, 2, link_get(f, link, ObjLink::b_half[2]),
                           f.get(a, GameObject::world_pos[2]) - link_get(f, link, ObjLink::b_centre[2]));
    f.ret(ok ? 1 : 0);
}

GAME_FUNC(0x800608D4, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t a = f.get(link, ObjLink::a);
    const bool ok = within(f, link, 1, link_get(f, link, ObjLink::b_half[1]), f.get(a, GameObject::local_pos[1])) &&
                    within(f, link, 2, link_get(f, link, ObjLink::b_half[2]), f.get(a, GameObject::local_pos[2]));
    f.ret(ok ? 1 : 0);
}

// A's bottom within the squared radius of B's centre.
GAME_FUNC(0x80060960, 0x130) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    a_box(f, link);
    const float dx = link_get(f, link, ObjLink::b_centre[0]) - link_get(f, link, ObjLink::a_centre[0]);
    const float dy = link_get(f, link, ObjLink::b_centre[1]) -
                     (link_get(f, link, ObjLink::a_centre[1]) + link_get(f, link, ObjLink::a_half[1]));
    const float dz = link_get(f, link, ObjLink::b_centre[2]) - link_get(f, link, ObjLink::a_centre[2]);
    f.set(link, ObjLink::margins[0], dx * dx);
    f.set(link, ObjLink::margins[1], dy * dy);
    f.set(link, ObjLink::margins[2], dz * dz);
    f.ret(link_get(f, link, ObjLink::b_half[0]) >= dx * dx + dy * dy + dz * dz ? 1 : 0);
}

// Keep routines.
GAME_FUNC(0x800611C0, 0xF4) { keep_routine<func_80060F6C, rising, func_80060274>(Frame(rdram, ctx)); }
GAME_FUNC(0x800612B4, 0x100) { keep_routine<func_8006106C, moving_away, func_80060624>(Frame(rdram, ctx)); }
GAME_FUNC(0x800613B4, 0x118) { keep_routine<func_8006112C, too_fast, func_800608D4>(Frame(rdram, ctx)); }
GAME_FUNC(0x800614CC, 0x104) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    f.set(link, ObjLink::b_half[0], link_get(f, link, ObjLink::b_half[0]) + CarrierTables::kKeepSphereWidening);
    keep_routine<func_80060F6C, rising, func_80060960>(f);
}

// Attach routines.
GAME_FUNC(0x800615D0, 0x20C) {
    attach_routine<AttachRoutine<Candidates::List3, not_rising_past, func_80060274, Surface::World, Extra::None>>(
        Frame(rdram, ctx));
}
GAME_FUNC(0x800617DC, 0x1E0) {
    attach_routine<AttachRoutine<Candidates::Player, not_rising_past, func_80060274, Surface::World, Extra::PlayerFloorBits>>(
        Frame(rdram, ctx));
}
GAME_FUNC(0x800619BC, 0x2BC) {
    attach_routine<AttachRoutine<Candidates::List3, approaching, func_800603E8, Surface::Rotated, Extra::Turned>>(
        Frame(rdram, ctx));
}
GAME_FUNC(0x80061C78, 0x284) {
    attach_routine<AttachRoutine<Candidates::Player, approaching, func_800603E8, Surface::Rotated, Extra::Turned>>(
        Frame(rdram, ctx));
}
GAME_FUNC(0x80061EFC, 0x2AC) {
    attach_routine<AttachRoutine<Candidates::Player, approaching, func_80060798, Surface::Rotated, Extra::PointPlayer>>(
        Frame(rdram, ctx));
}
GAME_FUNC(0x800621A8, 0x1D4) {
    attach_routine<AttachRoutine<Candidates::List3, not_rising_past, func_80060960, Surface::Sphere, Extra::None>>(
        Frame(rdram, ctx));
}

// Re-attach cooldowns of the possible riders.
GAME_FUNC(0x8006237C, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0);
    const uint32_t slots = f.get(list, ObjList::slots);
    int16_t live = f.get(list, ObjList::count);
    for (uint32_t i = 0; i < kMaxSlots && live > 0; i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4 * i);
        if (o <= ObjList::kVacated) continue;
        live--;
        const uint32_t ps = f.get(o, GameObject::probe_set);
        if (ps == 0) continue;
        if (const int32_t c = f.get(ps, ObjProbeSet::attach_cooldown); c != 0) f.set(ps, ObjProbeSet::attach_cooldown, c - 1);
    }
}

GAME_FUNC(0x800623C8, 0x150) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    int16_t live = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t riders = f.get(ObjListSet::kAddress, ObjListSet::category_heads[3]);
    f.call<func_8006237C>(riders);
    const ZadoveStackFrame local(ctx, ObjLink::kSize);
    const uint32_t link = local.addr();
    for (uint32_t i = 0; i < kMaxSlots && live > 0; i++) {
        const uint32_t b = f.rd<uint32_t>(slots + 4 * i);
        if (b <= ObjList::kVacated) continue;
        live--;
        if (!takes_part(f, b)) continue;
        const uint32_t ps = f.get(b, GameObject::probe_set);
        if (ps == 0 || probe_header(f, ps) == 0) continue;
        const uint32_t h = probe_header(f, ps);
        f.set(link, ObjLink::b, b);
        f.set(link, ObjLink::b_probes, ps);
        f.set(link, ObjLink::budget, ObjLink::kBudget - f.get(b, GameObject::child_count));
        f.set(link, ObjLink::attach_routine, f.get(h, ProbeHeader::attach_routine));
        f.set(link, ObjLink::keep_routine, f.get(h, ProbeHeader::keep_routine));
        const float angle = f.get(b, GameObject::local_rot[2]);
        f.set(link, ObjLink::sin, f.call_f<func_80066DE4>(angle));
        f.set(link, ObjLink::cos, f.call_f<func_80066E88>(angle));
        uint32_t top = b;
        while (f.get(top, GameObject::parent) != 0) top = f.get(top, GameObject::parent);
        f.set(link, ObjLink::base_speed[0], speed(f, top, 0));
        f.set(link, ObjLink::base_speed[1], speed(f, top, 1));
        const uint32_t routine = f.get(link, ObjLink::attach_routine);
        if (routine != 0) f.call_addr(routine, link, riders);
    }
}

// Binders of a probe set to its kind: the box record and the surface record
// with the carrier routines of the object's class.
GAME_FUNC(0x80062518, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = probe_header(f, f.arg_u32(1));
    const uint32_t box = U32(f.call<func_8005BB78>(static_cast<uint32_t>(f.get(o, GameObject::kind_code))));
    f.set(h, ProbeHeader::box_record, box);
    if (box != 0) copy_bytes(f, ProbeHeader::box_centre.at(h), box, KindResources::kElementSizes[0]);
}

GAME_FUNC(0x80062564, 0x120) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = probe_header(f, f.arg_u32(1));
    const uint32_t surface = U32(f.call<func_8005BCB8>(static_cast<uint32_t>(f.get(o, GameObject::kind_code))));
    f.set(h, ProbeHeader::surface_record, surface);
    if (surface != 0) copy_bytes(f, ProbeHeader::surface_centre.at(h), surface, KindResources::kElementSizes[1]);
    f.set(h, ProbeHeader::carrier_word, f.rd<uint32_t>(GameObject::world_rot.at(o, 2)));
    const uint32_t cls = class_of(f, o);
    f.set(h, ProbeHeader::keep_routine, f.get(CarrierTables::keep_routines[cls]));
    if ((f.get(o, GameObject::id_low) & CarrierTables::kPlayerOnlyBit) == 0) {
        f.set(h, ProbeHeader::attach_routine, f.get(CarrierTables::attach_routines[cls]));
        return;
    }
    switch (cls) {
        case 0: case 1: case 6: case 7: case 8: case 9: case 10:
            f.set(h, ProbeHeader::attach_routine, function_address<func_800617DC>);
            break;
        case 2: f.set(h, ProbeHeader::attach_routine, function_address<func_80061C78>); break;
        case 3: f.set(h, ProbeHeader::attach_routine, function_address<func_80061EFC>); break;
        default: break;  // the header keeps its attach routine
    }
}
