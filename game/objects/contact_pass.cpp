// The contact pass: every object of category list 0 meets the objects of
// list 1 whose boxes overlap its own, and both sides are told through the
// routines of their probe headers. Each list-0 object makes at most 20
// contacts a frame.
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_link.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "objects/interaction.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr uint8_t kModeLayered = GameObject::kModeLayered;
constexpr uint16_t kLayeredContactBits = 0xC000, kLayeredBehaviour = 0x4000;

// x plus the header's offset `offset` times scale x; minus when mirrored.
float offset_x(const Frame& f, uint32_t o, uint32_t ps, float x, ArrayField<int16_t, 3> offset) {
    const uint32_t h = probe_header(f, ps);
    const float d = f.get(h, offset[0]) * header_scale(f, h, 0);
    return mirrored(f, o) ? x - d : x + d;
}

// Whether A and B are apart on axis i; A's centre and half size go into
// the link on the way.
bool apart(const Frame& f, uint32_t link, uint32_t i) {
    const float d = std::fabs(f.get(link, ObjLink::b_centre[i]) - f.get(link, ObjLink::a_centre[i]));
    return d > f.get(link, ObjLink::b_half[i]) + f.get(link, ObjLink::a_half[i]);
}

bool b_dropped_out(const Frame& f, uint32_t b) {
    const uint32_t ps = f.get(b, GameObject::probe_set);
    if (ps == 0 || f.get(ps, ObjProbeSet::contact_cooldown) != 0) return true;
    return f.get(probe_header(f, ps), ProbeHeader::in_list[0]) == 0;
}

void count_contact(const Frame& f, uint32_t ps) {
    const uint32_t h = probe_header(f, ps);
    f.set(h, ProbeHeader::contacts, f.get(h, ProbeHeader::contacts) + 1);
}

// Tells the pair of a contact: B's routine, or for a B of the layered mode
// and an A that asks for it, A's alternate routine or the behaviour call.
void tell_contact(const Frame& f, uint32_t link) {
    const uint32_t b = f.get(link, ObjLink::b), a = f.get(link, ObjLink::a);
    const uint32_t ha = probe_header(f, f.get(link, ObjLink::a_probe_set));
    const uint16_t flags = f.get(ha, ProbeHeader::contact_flags);
    if (f.get(b, GameObject::mode) == kModeLayered && (flags & kLayeredContactBits) != 0) {
        if ((flags & kLayeredBehaviour) != 0) {
            f.call<defeat_spin_fall>(a, b);
            return;
        }
        const uint32_t routine = f.get(ha, ProbeHeader::contact_routine);
        if (routine == 0) return;
        ZadoveStackFrame frame(f.ctx, 12);
        const uint32_t negated = frame.addr(0);
        for (uint32_t i = 0; i < 3; i++) f.wr<float>(negated + 4 * i, -f.get(link, ObjLink::difference[i]));
        f.call_addr(routine, a, b, negated, ObjLink::half_sums.at(link));
        return;
    }
    const uint32_t routine = f.get(probe_header(f, f.get(link, ObjLink::b_probe_set)), ProbeHeader::contact_routine_a);
    if (routine != 0) f.call_addr(routine, b, a, ObjLink::difference.at(link), ObjLink::half_sums.at(link));
}

}  // namespace
}  // namespace game::objects

// probe_box_centre_x_world: box centre x from the world position.
GAME_FUNC(0x8005FEBC, 0x7C, probe_box_centre_x_world) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    f.ret_f(offset_x(f, o, ps, f.get(o, GameObject::world_pos[0]), ProbeHeader::box_centre));
}

// probe_box_centre_x_local: box centre x from the local position.
GAME_FUNC(0x8005FF38, 0x7C, probe_box_centre_x_local) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    f.ret_f(offset_x(f, o, ps, f.get(o, GameObject::local_pos[0]), ProbeHeader::box_centre));
}

// probe_surface_centre_x_world: carrying surface's centre x in the world.
GAME_FUNC(0x8005FFB4, 0x7C, probe_surface_centre_x_world) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    f.ret_f(offset_x(f, o, ps, f.get(o, GameObject::world_pos[0]), ProbeHeader::surface_centre));
}

// probe_surface_offset_x: carrying surface's centre x relative to the object.
GAME_FUNC(0x80060030, 0x6C, probe_surface_offset_x) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), ps = f.arg_u32(1);
    f.ret_f(offset_x(f, o, ps, 0.0f, ProbeHeader::surface_centre));
}

// contact_box_overlap: box overlap of A against B; faces that touch overlap.
GAME_FUNC(0x8006009C, 0x1D8, contact_box_overlap) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    const uint32_t a = f.get(link, ObjLink::a), ps = f.get(link, ObjLink::a_probe_set);
    const uint32_t h = probe_header(f, ps);
    f.set(link, ObjLink::a_centre[0], f.call_f<probe_box_centre_x_world>(a, ps));
    f.set(link, ObjLink::a_half[0], f.get(h, ProbeHeader::box_half[0]) * header_scale(f, h, 0));
    if (apart(f, link, 0)) return f.ret(0);
    for (uint32_t i = 1; i < 3; i++) {
        const float s = header_scale(f, h, i);
        f.set(link, ObjLink::a_centre[i],
              f.get(h, ProbeHeader::box_centre[i]) * s + f.get(a, GameObject::world_pos[i]));
        f.set(link, ObjLink::a_half[i], f.get(h, ProbeHeader::box_half[i]) * s);
        if (apart(f, link, i)) return f.ret(0);
    }
    for (uint32_t i = 0; i < 3; i++) {
        f.set(link, ObjLink::difference[i], f.get(link, ObjLink::b_centre[i]) - f.get(link, ObjLink::a_centre[i]));
        f.set(link, ObjLink::half_sums[i], f.get(link, ObjLink::b_half[i]) + f.get(link, ObjLink::a_half[i]));
    }
    f.ret(1);
}

// contact_targets_scan: scans list 1 for B's contacts; 0 when B dropped out of the pass on the way.
GAME_FUNC(0x80060A90, 0x260, contact_targets_scan) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0), list = f.arg_u32(1);
    const uint32_t b = f.get(link, ObjLink::b);
    const bool done = scan_list(f, link, list, [&](uint32_t a) {
        const uint32_t ps = f.get(a, GameObject::probe_set);
        if (ps == 0 || f.get(ps, ObjProbeSet::contact_cooldown) != 0) return true;
        f.set(link, ObjLink::a, a);
        f.set(link, ObjLink::a_probe_set, ps);
        if (a == b || f.get(a, GameObject::list_state) == GameObject::kListReleased || held_by_freeze(f, a))
            return true;
        if (f.call<contact_box_overlap>(link) == 0) return true;
        count_contact(f, f.get(link, ObjLink::b_probe_set));
        count_contact(f, ps);
        f.set(link, ObjLink::budget, f.get(link, ObjLink::budget) - 1);
        tell_contact(f, link);
        return !b_dropped_out(f, b);
    });
    f.ret(done ? 1 : 0);
}

// contact_pass_run: the pass over list 0's slots.
GAME_FUNC(0x80060CF0, 0x1E0, contact_pass_run) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    const int16_t live = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t targets = f.get(ObjListSet::kAddress, ObjListSet::category_heads[1]);
    ZadoveStackFrame frame(ctx, ObjLink::kSize);
    const uint32_t link = frame.addr(0);
    each_listed(f, slots, live, [&](uint32_t b) {
        const uint32_t ps = f.get(b, GameObject::probe_set);
        // A contact routine may have taken the probe set away.
        if (ps == 0) return;
        const int32_t cooldown = f.get(ps, ObjProbeSet::contact_cooldown);
        if (cooldown != 0) {
            f.set(ps, ObjProbeSet::contact_cooldown, cooldown - 1);
            return;
        }
        if (held_by_freeze(f, b)) return;
        f.set(link, ObjLink::b, b);
        f.set(link, ObjLink::b_probe_set, ps);
        f.set(link, ObjLink::budget, ObjLink::kBudget);
        store_box<probe_box_centre_x_world>(f, b, ps, GameObject::world_pos, link, ObjLink::b_centre, ObjLink::b_half);
        if (f.call<contact_targets_scan>(link, targets) == 1) {
            f.set(probe_header(f, ps), ProbeHeader::contacts, ObjLink::kBudget - f.get(link, ObjLink::budget));
        }
    });
}
