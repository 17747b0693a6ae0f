// The carrier pass: every carrier of category list 2 picks up the objects of
// list 3 that rest on its carrying surface and lets go of the riders that
// left it. A carrier's class chooses its attach and keep routines; they
// differ by the shape of the test and the frame the rider is tested in.
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "objects/interaction.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

// Bits of the probe set's contact word that forbid riding (standing on
// the ground).
constexpr uint32_t kNoRiding = ObjProbeSet::kFloorContact;
// Bits 0-2 of the player's work byte +0x36: it rests on a carrier that may
// not take it.
constexpr uint32_t kRestingUnridden = 0x0700;
// Leaving is harder than landing: the surface is this much wider (the
// sphere's squared radius this much larger) for a rider already on it.
constexpr float kKeepWidening = 4.0f, kKeepSphereWidening = 16.0f;
constexpr uint8_t kAttachFollowAngle = GameObject::kAttachRotate;

enum class Surface { World, Rotated, Sphere };

float a_speed(const Frame& f, uint32_t a, uint32_t i) { return f.get(a, GameObject::velocity[i]); }
float link_f(const Frame& f, uint32_t link, Field<float> field) { return f.get(link, field); }

// The carrier's carrying surface as B's box of the link.
void store_surface(const Frame& f, uint32_t link, Surface shape) {
    const uint32_t b = f.get(link, ObjLink::b), ps = f.get(link, ObjLink::b_probe_set);
    const uint32_t h = probe_header(f, ps);
    for (uint32_t i = 0; i < 3; i++) {
        f.set(link, ObjLink::b_half[i], f.get(h, ProbeHeader::surface_half[i]) * header_scale(f, h, i));
    }
    if (shape == Surface::Sphere) {
        const float r = f.get(link, ObjLink::b_half[0]);
        f.set(link, ObjLink::b_half[0], r * r);
    }
    f.set(link, ObjLink::b_centre[0],
          shape == Surface::Rotated ? f.call_f<probe_surface_offset_x>(b, ps)
                                    : f.call_f<probe_surface_centre_x_world>(b, ps));
    const float y = f.get(h, ProbeHeader::surface_centre[1]) * header_scale(f, h, 1);
    f.set(link, ObjLink::b_centre[1], shape == Surface::Rotated ? y : y + f.get(b, GameObject::world_pos[1]));
    f.set(link, ObjLink::b_centre[2],
          f.get(h, ProbeHeader::surface_centre[2]) * header_scale(f, h, 2) + f.get(b, GameObject::world_pos[2]));
}

bool set_margin(const Frame& f, uint32_t link, uint32_t i, float m) {
    f.set(link, ObjLink::margin[i], m);
    return m >= 0.0f;
}

// The margins of a box resting on the surface: centred within its half
// width, sunk less than the landing depth, overlapping in z.
bool resting_margins(const Frame& f, uint32_t link) {
    auto get = [&](ArrayField<float, 3> v, uint32_t i) { return f.get(link, v[i]); };
    if (!set_margin(f, link, 0,
                    get(ObjLink::b_half, 0) - std::fabs(get(ObjLink::b_centre, 0) - get(ObjLink::a_centre, 0)))) {
        return false;
    }
    const float y =
        (get(ObjLink::b_half, 1) + get(ObjLink::a_half, 1)) - (get(ObjLink::b_centre, 1) - get(ObjLink::a_centre, 1));
    if (!set_margin(f, link, 1, y) || !(y < InteractionData::kLandingDepth)) return false;
    return set_margin(f, link, 2,
                      (get(ObjLink::b_half, 2) + get(ObjLink::a_half, 2)) -
                          std::fabs(get(ObjLink::b_centre, 2) - get(ObjLink::a_centre, 2)));
}

// A's box from the position `pos` resting on B's surface.
template <auto CentreX>
bool box_test(const Frame& f, uint32_t link, ArrayField<float, 3> pos) {
    store_box<CentreX>(f, f.get(link, ObjLink::a), f.get(link, ObjLink::a_probe_set), pos, link, ObjLink::a_centre,
                       ObjLink::a_half);
    return resting_margins(f, link);
}

// A's offset from B turned into B's frame by the link's angle.
struct Turned {
    float x, y;
};
Turned turn(const Frame& f, uint32_t link, float dx, float dy) {
    const float s = link_f(f, link, ObjLink::sine), c = link_f(f, link, ObjLink::cosine);
    return {dx * c - dy * s, dx * s + dy * c};
}

// Rider speed against the carrier's ancestor, along the carrier's angle.
float speed_along(const Frame& f, uint32_t link, uint32_t a) {
    return (a_speed(f, a, 0) - f.get(link, ObjLink::ancestor_speed[0])) * link_f(f, link, ObjLink::sine) +
           (a_speed(f, a, 1) - f.get(link, ObjLink::ancestor_speed[1])) * link_f(f, link, ObjLink::cosine);
}
bool rising_slower(const Frame& f, uint32_t link, uint32_t a) {
    return a_speed(f, a, 1) >= f.get(link, ObjLink::ancestor_speed[1]);
}
bool falling_away(const Frame& f, uint32_t link, uint32_t a) {
    const float vy = a_speed(f, a, 1);
    return vy < 0.0f && vy < f.get(link, ObjLink::ancestor_speed[1]);
}

bool may_ride(const Frame& f, uint32_t ps) { return (f.get(ps, ObjProbeSet::contact) & kNoRiding) == 0; }

void take_candidate(const Frame& f, uint32_t link, uint32_t a, uint32_t ps) {
    f.set(link, ObjLink::a, a);
    f.set(link, ObjLink::a_probe_set, ps);
}

// The rider's offset from the carrier becomes its offset in the carrier's
// turned frame, and it follows the carrier's angle.
void follow_angle(const Frame& f, uint32_t link, uint32_t a) {
    const Turned t = turn(f, link, f.get(a, GameObject::local_pos[0]), f.get(a, GameObject::local_pos[1]));
    f.set(a, GameObject::local_pos[0], t.x);
    f.set(a, GameObject::local_pos[1], t.y);
    f.set(a, GameObject::attach_mode, kAttachFollowAngle);
}

void attach(const Frame& f, uint32_t link, uint32_t a) {
    f.call<rider_attach>(link);
    f.set(a, GameObject::ground_angle, 0.0f);
}

// The common end of the attach routines: a carrier with riders checks them.
void keep_riders(const Frame& f, uint32_t link, uint32_t riders, bool widen) {
    if (f.get(f.get(link, ObjLink::b), GameObject::child_count) == 0) return;
    if (widen) f.set(link, ObjLink::b_half[0], f.get(link, ObjLink::b_half[0]) + kKeepWidening);
    const uint32_t keep = f.get(link, ObjLink::keep_routine);
    // A carrier class without a keep routine keeps its riders as they are.
    if (keep != 0) f.call_addr(keep, link, riders);
}

// An attach routine over list 3: `speed` gates a candidate, `test` passes
// it, `after` runs on each one attached.
template <auto Test, class Speed, class After>
void attach_from_list(const Frame& f, uint32_t link, uint32_t riders, Surface shape, Speed&& speed, After&& after) {
    store_surface(f, link, shape);
    const uint32_t b = f.get(link, ObjLink::b);
    if (f.get(link, ObjLink::budget) != 0) {
        scan_list(f, link, riders, [&](uint32_t a) {
            if (a == b) return true;
            const uint32_t ps = f.get(a, GameObject::probe_set);
            if (ps == 0 || !speed(a) || !may_ride(f, ps) || held_by_freeze(f, a)) return true;
            take_candidate(f, link, a, ps);
            if (f.call<Test>(link) == 0) return true;
            attach(f, link, a);
            after(a);
            return true;
        });
    }
    keep_riders(f, link, riders, shape != Surface::Sphere);
}

// The player, when it may be a candidate of this carrier.
uint32_t player_candidate(const Frame& f, uint32_t link) {
    const uint32_t p = U32(f.call<player_find>());
    if (p == 0 || p == f.get(link, ObjLink::b)) return 0;
    const uint32_t ps = f.get(p, GameObject::probe_set);
    if (ps == 0 || f.get(probe_header(f, ps), ProbeHeader::in_list[3]) == 0) return 0;
    if (held_by_freeze(f, p)) return 0;
    take_candidate(f, link, p, ps);
    return p;
}

// An attach routine for the player alone: `gate` admits it (and may fill
// the link), `on_pass` runs when it passes `Test`.
template <auto Test, class Gate, class OnPass>
void attach_player(const Frame& f, uint32_t link, uint32_t riders, Surface shape, Gate&& gate, OnPass&& on_pass) {
    store_surface(f, link, shape);
    if (f.get(link, ObjLink::budget) != 0) {
        const uint32_t p = player_candidate(f, link);
        if (p != 0 && gate(p) && f.call<Test>(link) != 0) on_pass(p);
    }
    keep_riders(f, link, riders, true);
}

// A keep routine: each rider leaves when `leaves` holds, when it may not
// ride, or when `Test` fails; it is let go through `Detach`.
template <auto Test, auto Detach, class Leaves>
void keep_each(const Frame& f, uint32_t link, Leaves&& leaves) {
    each_rider(f, f.get(link, ObjLink::b), [&](uint32_t c, uint32_t ps) {
        take_candidate(f, link, c, ps);
        if (leaves(c) || !may_ride(f, ps) || f.call<Test>(link) == 0) f.call<Detach>(link);
    });
}

}  // namespace
}  // namespace game::objects

// carrier_world_box_test: world box test.
GAME_FUNC(0x80060274, 0x174, carrier_world_box_test) {
    Frame f(rdram, ctx);
    f.ret(box_test<probe_box_centre_x_world>(f, f.arg_u32(0), GameObject::world_pos) ? 1 : 0);
}

// Rotated box test: A's offset from B turned into B's frame.
GAME_FUNC(0x800603E8, 0x23C, carrier_rotated_box_test) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t a = f.get(link, ObjLink::a), b = f.get(link, ObjLink::b);
    const uint32_t h = probe_header(f, f.get(link, ObjLink::a_probe_set));
    const Turned t = turn(f, link, f.get(a, GameObject::world_pos[0]) - f.get(b, GameObject::world_pos[0]),
                          f.get(a, GameObject::world_pos[1]) - f.get(b, GameObject::world_pos[1]));
    const float ox = f.get(h, ProbeHeader::box_centre[0]) * header_scale(f, h, 0);
    f.set(link, ObjLink::a_centre[0], mirrored(f, a) ? t.x - ox : t.x + ox);
    f.set(link, ObjLink::a_centre[1], t.y + f.get(h, ProbeHeader::box_centre[1]) * header_scale(f, h, 1));
    f.set(link, ObjLink::a_centre[2],
          f.get(a, GameObject::world_pos[2]) + f.get(h, ProbeHeader::box_centre[2]) * header_scale(f, h, 2));
    for (uint32_t i = 0; i < 3; i++)
        f.set(link, ObjLink::a_half[i], f.get(h, ProbeHeader::box_half[i]) * header_scale(f, h, i));
    f.ret(resting_margins(f, link) ? 1 : 0);
}

// Local box test: the rider's position is already its offset from B.
GAME_FUNC(0x80060624, 0x174, carrier_local_box_test) {
    Frame f(rdram, ctx);
    f.ret(box_test<probe_box_centre_x_local>(f, f.arg_u32(0), GameObject::local_pos) ? 1 : 0);
}

// Rotated point test: A's centre within B's turned surface; the link's
// A half x is set by the caller.
GAME_FUNC(0x80060798, 0x13C, carrier_rotated_point_test) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t a = f.get(link, ObjLink::a), b = f.get(link, ObjLink::b), ps = f.get(link, ObjLink::a_probe_set);
    const uint32_t h = probe_header(f, ps);
    const float cx = f.call_f<probe_box_centre_x_world>(a, ps) - f.get(b, GameObject::world_pos[0]);
    const float cy = f.get(h, ProbeHeader::box_centre[1]) * header_scale(f, h, 1) + f.get(a, GameObject::world_pos[1]) -
                     f.get(b, GameObject::world_pos[1]);
    const Turned t = turn(f, link, cx - f.get(link, ObjLink::b_centre[0]), cy - f.get(link, ObjLink::b_centre[1]));
    f.set(link, ObjLink::difference[0], t.x);
    f.set(link, ObjLink::difference[1], t.y);
    const bool pass = set_margin(f, link, 0, f.get(link, ObjLink::a_half[0]) - std::fabs(t.x)) &&
                      set_margin(f, link, 1, f.get(link, ObjLink::b_half[1]) - std::fabs(t.y)) &&
                      set_margin(f, link, 2,
                                 f.get(link, ObjLink::b_half[2]) -
                                     std::fabs(f.get(a, GameObject::world_pos[2]) - f.get(link, ObjLink::b_centre[2])));
    f.ret(pass ? 1 : 0);
}

// carrier_local_point_test: local point test.
GAME_FUNC(0x800608D4, 0x8C, carrier_local_point_test) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t a = f.get(link, ObjLink::a);
    const bool pass =
        set_margin(f, link, 1, f.get(link, ObjLink::b_half[1]) - std::fabs(f.get(a, GameObject::local_pos[1]))) &&
        set_margin(f, link, 2, f.get(link, ObjLink::b_half[2]) - std::fabs(f.get(a, GameObject::local_pos[2])));
    f.ret(pass ? 1 : 0);
}

// Sphere test: the bottom centre of A's box within B's squared radius.
GAME_FUNC(0x80060960, 0x130, carrier_sphere_test) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    store_box<probe_box_centre_x_world>(f, f.get(link, ObjLink::a), f.get(link, ObjLink::a_probe_set),
                                        GameObject::world_pos, link, ObjLink::a_centre, ObjLink::a_half);
    const float dx = f.get(link, ObjLink::b_centre[0]) - f.get(link, ObjLink::a_centre[0]);
    const float dy =
        f.get(link, ObjLink::b_centre[1]) - (f.get(link, ObjLink::a_centre[1]) + f.get(link, ObjLink::a_half[1]));
    const float dz = f.get(link, ObjLink::b_centre[2]) - f.get(link, ObjLink::a_centre[2]);
    f.set(link, ObjLink::margin[0], dx * dx);
    f.set(link, ObjLink::margin[1], dy * dy);
    f.set(link, ObjLink::margin[2], dz * dz);
    f.ret(f.get(link, ObjLink::b_half[0]) >= dx * dx + dy * dy + dz * dz ? 1 : 0);
}

// carrier_keep_world_box: keep routines.
GAME_FUNC(0x800611C0, 0xF4, carrier_keep_world_box) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    keep_each<carrier_world_box_test, rider_detach>(f, link, [&](uint32_t c) { return falling_away(f, link, c); });
}

GAME_FUNC(0x800612B4, 0x100, carrier_keep_local_box) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    keep_each<carrier_local_box_test, rider_detach_keep_angle>(
        f, link, [&](uint32_t c) { return speed_along(f, link, c) < 0.0f; });
}

GAME_FUNC(0x800613B4, 0x118, carrier_keep_local_point) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const float low = f.get(InteractionData::held_speed_low), high = f.get(InteractionData::held_speed_high);
    keep_each<carrier_local_point_test, rider_let_go_cooldown>(f, link, [&](uint32_t c) {
        const float vx = a_speed(f, c, 0), vy = a_speed(f, c, 1);
        return vx > high || vx < low || vy > high || vy < low;
    });
}

GAME_FUNC(0x800614CC, 0x104, carrier_keep_sphere) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    f.set(link, ObjLink::b_half[0], f.get(link, ObjLink::b_half[0]) + kKeepSphereWidening);
    keep_each<carrier_sphere_test, rider_detach>(f, link, [&](uint32_t c) { return falling_away(f, link, c); });
}

// carrier_attach_world_box: attach routines.
GAME_FUNC(0x800615D0, 0x20C, carrier_attach_world_box) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    attach_from_list<carrier_world_box_test>(
        f, link, f.arg_u32(1), Surface::World, [&](uint32_t a) { return rising_slower(f, link, a); }, [](uint32_t) {});
}

// carrier_attach_player_world_box: the player only; a player that may not ride is marked as resting instead.
GAME_FUNC(0x800617DC, 0x1E0, carrier_attach_player_world_box) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    attach_player<carrier_world_box_test>(
        f, link, f.arg_u32(1), Surface::World,
        [&](uint32_t p) {
            if (!rising_slower(f, link, p)) return false;
            for (uint32_t i = 0; i < 2; i++) {
                f.set(link, ObjLink::relative_speed[i], a_speed(f, p, i) - f.get(link, ObjLink::ancestor_speed[i]));
            }
            return true;
        },
        [&](uint32_t p) {
            if (may_ride(f, f.get(p, GameObject::probe_set))) return attach(f, link, p);
            const uint32_t work = f.get(p, GameObject::work);
            f.set(work, ObjWork::contact_pending, f.get(work, ObjWork::contact_pending) | kRestingUnridden);
        });
}

GAME_FUNC(0x800619BC, 0x2BC, carrier_attach_rotated_box) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    attach_from_list<carrier_rotated_box_test>(
        f, link, f.arg_u32(1), Surface::Rotated, [&](uint32_t a) { return speed_along(f, link, a) > 0.0f; },
        [&](uint32_t a) { follow_angle(f, link, a); });
}

GAME_FUNC(0x80061C78, 0x284, carrier_attach_player_rotated_box) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    attach_player<carrier_rotated_box_test>(
        f, link, f.arg_u32(1), Surface::Rotated,
        [&](uint32_t p) { return speed_along(f, link, p) > 0.0f && may_ride(f, f.get(p, GameObject::probe_set)); },
        [&](uint32_t p) {
            attach(f, link, p);
            follow_angle(f, link, p);
        });
}

// carrier_attach_player_rotated_point: the player only, on the rotated point test, once its re-attach cooldown
// has run out.
GAME_FUNC(0x80061EFC, 0x2AC, carrier_attach_player_rotated_point) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    attach_player<carrier_rotated_point_test>(
        f, link, f.arg_u32(1), Surface::Rotated,
        [&](uint32_t p) {
            const uint32_t ps = f.get(p, GameObject::probe_set);
            if (speed_along(f, link, p) <= 0.0f || f.get(ps, ObjProbeSet::attach_cooldown) != 0 || !may_ride(f, ps)) {
                return false;
            }
            const uint32_t h = probe_header(f, ps);
            f.set(link, ObjLink::a_half[0], f.get(h, ProbeHeader::box_half[0]) * header_scale(f, h, 0));
            return true;
        },
        [&](uint32_t p) {
            attach(f, link, p);
            f.set(p, GameObject::velocity[2], 0.0f);
        });
}

GAME_FUNC(0x800621A8, 0x1D4, carrier_attach_sphere) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    attach_from_list<carrier_sphere_test>(
        f, link, f.arg_u32(1), Surface::Sphere, [&](uint32_t a) { return rising_slower(f, link, a); }, [](uint32_t) {});
}

// carrier_rider_cooldowns_tick: counts down the re-attach cooldowns of list 3.
GAME_FUNC(0x8006237C, 0x4C, carrier_rider_cooldowns_tick) {
    Frame f(rdram, ctx);
    const uint32_t list = f.arg_u32(0);
    each_listed(f, f.get(list, ObjList::slots), f.get(list, ObjList::count), [&](uint32_t o) {
        const uint32_t ps = f.get(o, GameObject::probe_set);
        if (ps == 0) return;
        const int32_t cooldown = f.get(ps, ObjProbeSet::attach_cooldown);
        if (cooldown != 0) f.set(ps, ObjProbeSet::attach_cooldown, cooldown - 1);
    });
}

// carrier_pass_run: the pass over list 2's slots.
GAME_FUNC(0x800623C8, 0x150, carrier_pass_run) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    const int16_t live = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t riders = f.get(ObjListSet::kAddress, ObjListSet::category_heads[3]);
    f.call<carrier_rider_cooldowns_tick>(riders);
    ZadoveStackFrame frame(ctx, ObjLink::kSize);
    const uint32_t link = frame.addr(0);
    each_listed(f, slots, live, [&](uint32_t b) {
        if (held_by_freeze(f, b)) return;
        const uint32_t ps = f.get(b, GameObject::probe_set);
        if (ps == 0) return;
        const uint32_t h = probe_header(f, ps);
        f.set(link, ObjLink::b, b);
        f.set(link, ObjLink::b_probe_set, ps);
        f.set(link, ObjLink::budget, ObjLink::kBudget - f.get(b, GameObject::child_count));
        f.set(link, ObjLink::attach_routine, f.get(h, ProbeHeader::attach_routine));
        f.set(link, ObjLink::keep_routine, f.get(h, ProbeHeader::keep_routine));
        const float angle = f.get(b, GameObject::local_rot[2]);
        f.set(link, ObjLink::sine, f.call_f<angle_sine>(angle));
        f.set(link, ObjLink::cosine, f.call_f<angle_cosine>(angle));
        uint32_t top = b;
        while (f.get(top, GameObject::parent) != 0) top = f.get(top, GameObject::parent);
        f.set(link, ObjLink::ancestor_speed[0], f.get(top, GameObject::velocity[0]));
        f.set(link, ObjLink::ancestor_speed[1], f.get(top, GameObject::velocity[1]));
        // A carrier whose class has no attach routine takes no riders.
        const uint32_t routine = f.get(link, ObjLink::attach_routine);
        if (routine != 0) f.call_addr(routine, link, riders);
    });
}

// probe_header_box_bind: binds the kind's box record to the probe header.
GAME_FUNC(0x80062518, 0x4C, probe_header_box_bind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = probe_header(f, f.arg_u32(1));
    const uint32_t record = U32(f.call<kind_box_records>(f.get(o, GameObject::kind_code)));
    f.set(h, ProbeHeader::box_record, record);
    for (uint32_t i = 0; i < 26; i++) {
        f.wr<uint8_t>(ProbeHeader::box_centre.at(h) + i, f.rd<uint8_t>(record + i));
    }
}

// probe_header_surface_bind: binds the kind's surface record and chooses the attach and keep routines
// by the object's class.
GAME_FUNC(0x80062564, 0x120, probe_header_surface_bind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = probe_header(f, f.arg_u32(1));
    const uint32_t record = U32(f.call<kind_surface_records>(f.get(o, GameObject::kind_code)));
    f.set(h, ProbeHeader::surface_record, record);
    for (uint32_t i = 0; i < 14; i++) {
        f.wr<uint8_t>(ProbeHeader::surface_centre.at(h) + i, f.rd<uint8_t>(record + i));
    }
    f.set(h, ProbeHeader::carrier_word, f.rd<uint32_t>(GameObject::world_rot.at(o, 2)));
    const uint16_t low = f.get(o, GameObject::id_low);
    const uint32_t cls = (low >> ObjId::kClassShift) & 0xF;
    f.set(h, ProbeHeader::keep_routine, InteractionData::keep_routines.get(rdram, cls));
    if ((low & InteractionData::kPlayerOnly) == 0) {
        f.set(h, ProbeHeader::attach_routine, InteractionData::attach_routines.get(rdram, cls));
        return;
    }
    switch (cls) {
        case 0:
        case 1:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
            f.set(h, ProbeHeader::attach_routine, function_address<carrier_attach_player_world_box>);
            break;
        case 2:
            f.set(h, ProbeHeader::attach_routine, function_address<carrier_attach_player_rotated_box>);
            break;
        case 3:
            f.set(h, ProbeHeader::attach_routine, function_address<carrier_attach_player_rotated_point>);
            break;
        default:
            break;
    }
}
