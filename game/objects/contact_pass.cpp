// The contact pass: every frame each object of category list 0 is tested
// against the objects of list 1 with axis-aligned boxes, at most 20
// contacts per seeker, and both sides learn of a contact through the
// routines their probe headers name.
#include <cmath>

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/object_core_routines.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "objects/object_boxes.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::objects;

namespace game::objects {
namespace {

constexpr uint8_t kHolderMode = 104;
constexpr uint16_t kHolderFlags = 0xC000, kHolderTakes = 0x4000;
constexpr uint32_t kMaxSlots = 150;

float mirrored_sign(const Frame& f, uint32_t o) { return f.call<func_80049018>(o) != 0 ? -1.0f : 1.0f; }

void centre_x(const Frame& f, ArrayField<float, 3> position, ArrayField<int16_t, 3> offsets) {
    const uint32_t o = f.arg_u32(0), h = probe_header(f, f.arg_u32(1));
    const float offset = f.get(h, offsets[0]) * header_scale(f, h, 0);
    f.ret_f(f.get(o, position[0]) + mirrored_sign(f, o) * offset);
}

// Both sides are within their half-size sums on one axis (touching counts).
bool axis_overlaps(const Frame& f, uint32_t link, uint32_t i) {
    return std::fabs(f.get(link, ObjLink::b_centre[i]) - f.get(link, ObjLink::a_centre[i])) <=
           f.get(link, ObjLink::b_half[i]) + f.get(link, ObjLink::a_half[i]);
}

// Tells both sides of a contact; false when B is out of the pass after it.
bool tell_contact(const Frame& f, uint32_t link) {
    const uint32_t b = f.get(link, ObjLink::b), a = f.get(link, ObjLink::a);
    const uint32_t a_header = probe_header(f, f.get(link, ObjLink::a_probes));
    const uint32_t b_header = probe_header(f, f.get(link, ObjLink::b_probes));
    const uint16_t flags = f.get(a_header, ProbeHeader::contact_flags);
    if (f.get(b, GameObject::mode) == kHolderMode && (flags & kHolderFlags) != 0) {
        if ((flags & kHolderTakes) != 0) {
            f.call_addr(ObjectCoreRoutines::kHolderContact, a, b);
        } else if (const uint32_t routine = f.get(a_header, ProbeHeader::contact_routine); routine != 0) {
            const ZadoveStackFrame local(f.ctx, 12);
            for (uint32_t i = 0; i < 3; i++) f.wr<float>(local.addr(4 * i), -f.get(link, ObjLink::difference[i]));
            f.call_addr(routine, a, b, local.addr(), ObjLink::half_sums.at(link));
        }
    } else if (const uint32_t routine = f.get(b_header, ProbeHeader::contact_routine_a); routine != 0) {
        f.call_addr(routine, b, a, ObjLink::difference.at(link), ObjLink::half_sums.at(link));
    }
    const uint32_t ps = f.get(b, GameObject::probe_set);
    if (ps == 0 || f.get(ps, ObjProbeSet::contact_cooldown) != 0) return false;
    const uint32_t header = f.get(ps, ObjProbeSet::header);
    return header != 0 && f.get(header, ProbeHeader::in_list[0]) != 0;
}

void count_contact(const Frame& f, uint32_t probes) {
    const uint32_t h = probe_header(f, probes);
    f.set(h, ProbeHeader::contacts, f.get(h, ProbeHeader::contacts) + 1);
}

}  // namespace
}  // namespace game::objects

// Box centre x (and the carrying surface's): the position plus the scaled
// offset, mirrored with the object.
GAME_FUNC(0x8005FEBC, 0x7C) { centre_x(Frame(rdram, ctx), GameObject::world_pos, ProbeHeader::box_centre); }
GAME_FUNC(0x8005FF38, 0x7C) { centre_x(Frame(rdram, ctx), GameObject::local_pos, ProbeHeader::box_centre); }
GAME_FUNC(0x8005FFB4, 0x7C) { centre_x(Frame(rdram, ctx), GameObject::world_pos, ProbeHeader::surface_centre); }

GAME_FUNC(0x80060030, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), h = probe_header(f, f.arg_u32(1));
    f.ret_f(mirrored_sign(f, o) * (f.get(h, ProbeHeader::surface_centre[0]) * header_scale(f, h, 0)));
}

// Box overlap of A against B.
GAME_FUNC(0x8006009C, 0x1D8) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0);
    a_box(f, link);
    for (uint32_t i = 0; i < 3; i++) {
        if (!axis_overlaps(f, link, i)) return f.ret(0);
    }
    for (uint32_t i = 0; i < 3; i++) {
        f.set(link, ObjLink::difference[i], f.get(link, ObjLink::b_centre[i]) - f.get(link, ObjLink::a_centre[i]));
        f.set(link, ObjLink::half_sums[i], f.get(link, ObjLink::a_half[i]) + f.get(link, ObjLink::b_half[i]));
    }
    f.ret(1);
}

// B against list 1: 1 when the scan ran out, 0 when B dropped out.
GAME_FUNC(0x80060A90, 0x260) {
    Frame f(rdram, ctx);
    const uint32_t link = f.arg_u32(0), list = f.arg_u32(1);
    const uint32_t b = f.get(link, ObjLink::b);
    const bool ran_out = scan_list(f, link, list, [&](uint32_t a) {
        const uint32_t ps = f.get(a, GameObject::probe_set);
        if (ps == 0 || f.get(ps, ObjProbeSet::contact_cooldown) != 0) return true;
        f.set(link, ObjLink::a, a);
        f.set(link, ObjLink::a_probes, ps);
        if (a == b || f.get(a, GameObject::list_state) == GameObject::kListReleased || !takes_part(f, a) ||
            f.call<func_8006009C>(link) == 0) {
            return true;
        }
        count_contact(f, f.get(link, ObjLink::b_probes));
        count_contact(f, ps);
        f.set(link, ObjLink::budget, f.get(link, ObjLink::budget) - 1);
        return tell_contact(f, link);
    });
    f.ret(ran_out ? 1 : 0);
}

GAME_FUNC(0x80060CF0, 0x1E0) {
    Frame f(rdram, ctx);
    const uint32_t slots = f.arg_u32(0);
    int16_t live = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t targets = f.get(ObjListSet::kAddress, ObjListSet::category_heads[1]);
    const ZadoveStackFrame local(ctx, ObjLink::kSize);
    const uint32_t link = local.addr();
    for (uint32_t i = 0; i < kMaxSlots && live > 0; i++) {
        const uint32_t b = f.rd<uint32_t>(slots + 4 * i);
        if (b <= ObjList::kVacated) continue;
        live--;
        const uint32_t ps = f.get(b, GameObject::probe_set);
        // Only objects with a probe header join the list; one that lost it
        // since has no box.
        if (ps == 0 || probe_header(f, ps) == 0) continue;
        if (const int32_t cooldown = f.get(ps, ObjProbeSet::contact_cooldown); cooldown != 0) {
            f.set(ps, ObjProbeSet::contact_cooldown, cooldown - 1);
            continue;
        }
        if (!takes_part(f, b)) continue;
        f.set(link, ObjLink::b, b);
        f.set(link, ObjLink::b_probes, ps);
        f.set(link, ObjLink::budget, ObjLink::kBudget);
        // B's box in the B fields: A's box routine fills the A fields, so B
        // is measured as an A and moved over.
        f.set(link, ObjLink::a, b);
        f.set(link, ObjLink::a_probes, ps);
        a_box(f, link);
        for (uint32_t k = 0; k < 3; k++) {
            f.set(link, ObjLink::b_centre[k], f.get(link, ObjLink::a_centre[k]));
            f.set(link, ObjLink::b_half[k], f.get(link, ObjLink::a_half[k]));
        }
        if (f.call<func_80060A90>(link, targets) != 0) {
            f.set(probe_header(f, ps), ProbeHeader::contacts,
                  static_cast<uint32_t>(ObjLink::kBudget - f.get(link, ObjLink::budget)));
        }
    }
}
