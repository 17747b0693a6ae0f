// The object step: the collision-and-contact pass a behaviour object runs
// once a frame. It rebuilds the contact words of the work record and the
// blocking mask of the probe set; the phases it calls do everything else.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

struct Step {
    uint32_t o, set, w;
};

Step open_step(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const Step s{o, probes_of(f, o), work_of(f, o)};
    f.set(s.w, ObjWork::contact_all_prev, f.get(s.w, ObjWork::contact_all));
    f.set(s.w, ObjWork::contact_probe_prev, f.get(s.w, ObjWork::contact_probe));
    f.set(s.w, ObjWork::contact_probe, 0u);
    f.call<surface_probe_zero>(s.o, s.set);
    f.call<probe_phase_vertical>(s.o, s.set, s.w);
    f.call<probe_phase_ground>(s.o, s.set, s.w);
    return s;
}

// What the object stood on is a contact too: it reaches the contact words
// one step later, through the pending word.
void hand_over(const Frame& f, const Step& s) {
    if (support_of(f, s.set) != 0) {
        f.set(s.w, ObjWork::contact_pending, f.get(s.w, ObjWork::contact_pending) | ObjWork::kStanding);
    }
    f.set(s.w, ObjWork::contact_carried_prev, f.get(s.w, ObjWork::contact_carried));
    f.set(s.w, ObjWork::contact_carried, f.get(s.w, ObjWork::contact_pending));
    f.set(s.w, ObjWork::contact_pending, 0u);
}

// Leaves v0 as the last phase left it.
void close_step(const Frame& f, const Step& s) {
    f.set(s.w, ObjWork::contact_all, f.get(s.w, ObjWork::contact_probe) | f.get(s.w, ObjWork::contact_carried));
}

void block_mask(const Frame& f, const Step& s) { f.call<behaviour_block_mask>(s.set, s.w, s.o); }

}  // namespace

// behaviour_step_full: behaviour_step_full(object) -> v0: the full step, ending with the ground
// decisions (0 when one of them acted).
GAME_FUNC(0x80021958, 0xEC, behaviour_step_full) {
    Frame f(rdram, ctx);
    const Step s = open_step(f);
    f.call<probe_phase_sides>(s.o);
    hand_over(f, s);
    f.call<trail_history_phase>(s.o);
    f.call<surface_phase_plain>(s.o, s.set, s.w);
    block_mask(f, s);
    f.call<ground_decisions>(s.o, s.set);
    close_step(f, s);
}

// behaviour_step_shared(object): the step of the shared states: no ground
// decisions, and no side probes for a standing object in mode 10.
GAME_FUNC(0x80021A44, 0x100, behaviour_step_shared) {
    Frame f(rdram, ctx);
    const Step s = open_step(f);
    if (!(f.get(s.o, GameObject::mode) == 10 && standing(f.get(s.w, ObjWork::contact_probe)))) {
        f.call<probe_phase_sides>(s.o);
    }
    f.call<surface_phase_plain>(s.o, s.set, s.w);
    block_mask(f, s);
    hand_over(f, s);
    f.call<trail_history_phase>(s.o);
    close_step(f, s);
}

// behaviour_step_held: behaviour_step_held(object) -> v0: the step of the held states, ending with a
// bounce phase.
GAME_FUNC(0x80021B44, 0x144, behaviour_step_held) {
    Frame f(rdram, ctx);
    const Step s = open_step(f);
    f.call<probe_phase_sides>(s.o);
    block_mask(f, s);
    hand_over(f, s);
    f.call<trail_history_phase>(s.o);
    if (f.get(s.o, GameObject::sub_state) == 3) {
        f.call<surface_phase_held>(s.o, s.set, s.w);
        block_mask(f, s);
        f.call<bounce_phase_reflect_hits>(s.o, s.set);
    } else {
        f.call<surface_phase_plain>(s.o, s.set, s.w);
        block_mask(f, s);
        f.call<bounce_phase_reflect>(s.o, s.set);
    }
    close_step(f, s);
}

// behaviour_block_mask(probe set, W, object): the blocking mask the default motion
// routine reads; bits 28-31 always describe the side the object faces.
GAME_FUNC(0x80021884, 0xD4, behaviour_block_mask) {
    Frame f(rdram, ctx);
    const uint32_t set = f.arg_u32(0), w = f.arg_u32(1), o = f.arg_u32(2);
    const uint32_t c = f.get(w, ObjWork::contact_probe);
    uint32_t mask = 0;
    if (c & ObjWork::kVerticalProbes) mask = 0x0000F000;
    if (c & ObjWork::kStanding) {
        f.set(set, ObjProbeSet::chain_counter, 0u);
        mask |= 0x00000F00;
    }
    if (c & ObjWork::kContactMinusX) mask |= 0x000000F0;
    if (c & ObjWork::kContactPlusX) mask |= 0x0000000F;
    if (f.get(o, GameObject::pose) != 0) {
        mask |= (mask & 0xF) << 28;
        mask |= ((mask >> 4) & 0xF) << 24;
    } else {
        mask |= ((mask >> 4) & 0xF) << 28;
        mask |= (mask & 0xF) << 24;
    }
    f.set(set, ObjProbeSet::contact, mask);
}
