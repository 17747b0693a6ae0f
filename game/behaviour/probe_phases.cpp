// The probe phases of the object step: the vertical probes 1 and 2, the
// ground probes 3 to 5 with the surface class, and the front (6-8) and back
// (9-11) side groups. The collision code computes the push-outs; these
// phases choose the probes, apply one push and record the contacts.
#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

// Mode 1 in sub-state 34 hangs on something: its reference position
// decides which way it may be pushed.
bool hanging(const Frame& f, uint32_t o) {
    return f.get(o, GameObject::mode) == 1 && f.get(o, GameObject::sub_state) == 34;
}

void or_contacts(const Frame& f, uint32_t w, uint32_t bits) {
    f.set(w, ObjWork::contact_probe, f.get(w, ObjWork::contact_probe) | bits);
}

// Tile lookups of consecutive probes at the given world position.
void look_up(const Frame& f, uint32_t o, uint32_t set, uint32_t pos, uint32_t first, uint32_t count) {
    for (uint32_t k = first; k < first + count; k++) f.call<probe_lookup>(o, set, k, pos);
}

// The surface class of a ground tile's kind group.
constexpr uint8_t kSurfaceClass[16] = {1, 2, 0, 255, 255, 255, 255, 255, 255, 6, 7, 8, 255, 12, 10, 11};

}  // namespace

// probe_phase_vertical(object, probe set, W): the vertical phase.
GAME_FUNC(0x80020ADC, 0x9C, probe_phase_vertical) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    if (hanging(f, o) && f.get(o, GameObject::world_pos[1]) > f.get(o, GameObject::prev_world_pos[1])) return;
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t pos = frame.addr();
    f.call<object_world_position>(pos, o);
    f.call<probe_phase_vertical_lookup>(o, set, pos);
    f.call<probe_phase_vertical_push>(o, set, w);
    const uint32_t header = f.get(set, ObjProbeSet::header);
    f.set(w, ObjWork::prev_probe1_y, f.rd<float>(f.get(header, ProbeHeader::y_offsets) + 4 * 1));
}

// probe_phase_vertical_lookup(object, probe set, position): lookups of probes 1 and 2.
GAME_FUNC(0x80020844, 0x44, probe_phase_vertical_lookup) {
    Frame f(rdram, ctx);
    look_up(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), 1, 2);
}

// probe_phase_vertical_push(object, probe set, W): the vertical push. Only the larger
// upward push moves the object; slopes are left to the slope code.
GAME_FUNC(0x80020888, 0x254, probe_phase_vertical_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    struct Band {
        Global<float> high, low;
        uint32_t bit;
    };
    const Band bands[2] = {{ObjectStepData::probe1_high, ObjectStepData::probe1_low, 0x2000},
                           {ObjectStepData::probe2_high, ObjectStepData::probe2_low, 0x1000}};
    float best = 0.0f;
    uint32_t chosen = 0;
    for (uint32_t k = 1; k <= 2; k++) {
        const uint16_t tile = tile_of(f, set, k);
        if (!collision::solid(tile)) continue;
        f.call<probe_callback_always>(o, k, function_address<probe_entry_push_up_biased>, 0.0f);
        f.call<probe_cancel_push_y_valid>(o, k);
        const float py = f.get(entry_of(f, set, k), ProbeEntry::push_y);
        const Band& b = bands[k - 1];
        if (py > f.get(b.high) || py < f.get(b.low)) {
            or_contacts(f, w, b.bit);
            if (py > best) {
                best = py;
                chosen = k;
            }
        }
    }
    if (chosen == 0) return;
    // The ground phase comes later in the step, so contact_probe has no
    // standing bits yet: K is 0 exactly when the object stood last step.
    float k_offset = 0.0f;
    if (standing(f.get(w, ObjWork::contact_probe)) || !standing(f.get(w, ObjWork::contact_probe_prev))) {
        const uint32_t header = f.get(set, ObjProbeSet::header);
        k_offset = f.rd<float>(f.get(header, ProbeHeader::y_offsets) + 4 * chosen) - f.get(w, ObjWork::prev_probe1_y);
    }
    f.set(o, GameObject::local_pos[1], f.get(o, GameObject::local_pos[1]) + (best - k_offset));
}

// probe_phase_ground(object, probe set, W): the ground phase.
GAME_FUNC(0x80020DBC, 0x90, probe_phase_ground) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    if (hanging(f, o) && f.get(o, GameObject::prev_world_pos[1]) > f.get(o, GameObject::world_pos[1])) return;
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t pos = frame.addr();
    f.call<object_world_position>(pos, o);
    f.call<probe_phase_ground_lookup>(o, set, pos);
    f.call<probe_phase_ground_push>(o, set, w);
    f.call<probe_phase_surface_class>(w, set);
}

// probe_phase_ground_lookup(object, probe set, position): lookups of probes 3, 4, 5.
GAME_FUNC(0x80020B78, 0x58, probe_phase_ground_lookup) {
    Frame f(rdram, ctx);
    look_up(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), 3, 3);
}

// probe_phase_ground_push(object, probe set, W): the ground push and standing bits.
GAME_FUNC(0x80020BD0, 0x114, probe_phase_ground_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    f.call<probe_triple_ground_resolve>(o, 3u, 4u, 5u, 2.0f);
    if (!probe_valid(f, set, 3) && !probe_valid(f, set, 4) && !probe_valid(f, set, 5)) return;
    if (support_of(f, set) != 0) {
        // The support may move when it reacts; the object follows at once.
        f.call<rider_release_by_parent_class>(o);
        call_if_set(f, f.get(o, GameObject::motion_routine), o);
    }
    uint32_t bits = 0;
    if (probe_valid(f, set, 3)) bits |= 0x400;
    if (probe_valid(f, set, 4)) bits |= 0x200;
    if (probe_valid(f, set, 5)) bits |= 0x100;
    or_contacts(f, w, bits);
}

// probe_phase_surface_class(W, probe set): the surface class of the ground; an
// override lasts one step.
GAME_FUNC(0x80020CE4, 0xD8, probe_phase_surface_class) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), set = f.arg_u32(1);
    const uint8_t override_class = f.get(w, ObjWork::surface_override);
    if (override_class != ObjWork::kNoSurfaceOverride) {
        f.set(w, ObjWork::surface_class, override_class);
        f.set(w, ObjWork::surface_override, ObjWork::kNoSurfaceOverride);
        return;
    }
    if (!standing(f.get(w, ObjWork::contact_probe))) {
        f.set(w, ObjWork::surface_class, 255u);
        return;
    }
    const uint8_t kind = collision::kind_byte(tile_of(f, set, f.get(w, ObjWork::ground_probe)));
    f.set(w, ObjWork::surface_class, kind >= 0x80 ? 255u : kSurfaceClass[kind >> 3]);
}

// ---------------------------------------------------------------------------
// Front and back groups
// ---------------------------------------------------------------------------

namespace {

enum class Side { Minus, Plus };

constexpr uint32_t kFrontFirst = 6, kBackFirst = 9;

// Bits of the first, second and third probe of a group on each side.
constexpr uint32_t kSideBits[2][3] = {{0x00800000, 0x00200000, 0x00100000}, {0x00080000, 0x00020000, 0x00010000}};

// The push-out request of one group toward one side: the direction value
// only while the object moves that way (or, hanging, lies that way).
template <Side S, uint32_t First>
void request_side(const Frame& f, uint32_t o) {
    bool toward;
    if (hanging(f, o)) {
        const float x = f.get(o, GameObject::world_pos[0]), ref = f.get(o, GameObject::prev_world_pos[0]);
        toward = S == Side::Minus ? ref >= x : x >= ref;
    } else {
        const float v = f.get(o, GameObject::velocity[0]) * f.get(o, GameObject::velocity_factor[0]) *
                            f.call_f<angle_cosine>(f.get(o, GameObject::ground_angle)) +
                        f.get(o, GameObject::displacement[0]);
        toward = S == Side::Minus ? v <= 0.0f : v >= 0.0f;
    }
    const float value = toward ? (S == Side::Minus ? -1.0f : 1.0f) : 0.0f;
    const uint32_t callback =
        S == Side::Minus ? function_address<probe_entry_edge_right> : function_address<probe_entry_edge_left>;
    for (uint32_t k = First; k < First + 3; k++) f.call<probe_solid_callback_main>(o, k, callback, value);
}

template <Side S>
void side_bits(const Frame& f, uint32_t w, uint32_t entries) {
    uint32_t bits = 0;
    for (uint32_t i = 0; i < 3; i++) {
        if (f.get(f.rd<uint32_t>(entries + 4 * i), ProbeEntry::valid) != 0) bits |= kSideBits[S == Side::Plus][i];
    }
    or_contacts(f, w, bits);
}

// One probe of the group pushes: the touching one that comes last.
template <Side S>
void side_push(const Frame& f, uint32_t w, uint32_t o, uint32_t entries, uint32_t probe_table) {
    uint32_t i = 0;
    for (uint32_t j = 3; j-- > 0;) {
        if (f.get(f.rd<uint32_t>(entries + 4 * j), ProbeEntry::valid) != 0) {
            i = j;
            break;
        }
    }
    const uint32_t callback =
        S == Side::Minus ? function_address<probe_cancel_left_push> : function_address<probe_cancel_right_push>;
    f.call<probe_callback_push_always>(o, f.rd<uint32_t>(probe_table + 4 * i), callback);
    side_bits<S>(f, w, entries);
}

// The group's entry addresses in a 3-word array on the console stack, as
// the push routines take them.
struct GroupEntries {
    ZadoveStackFrame frame;
    uint32_t addr;
    GroupEntries(const Frame& f, uint32_t set, uint32_t first) : frame(f.ctx, 12), addr(frame.addr()) {
        for (uint32_t i = 0; i < 3; i++) f.wr<uint32_t>(addr + 4 * i, entry_of(f, set, first + i));
    }
};

}  // namespace

// probe_phase_sides(object): both side groups at the world position.
GAME_FUNC(0x8002181C, 0x68, probe_phase_sides) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t set = probes_of(f, o), w = work_of(f, o);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t pos = frame.addr();
    f.call<object_world_position>(pos, o);
    f.call<probe_phase_front>(o, set, w, pos);
    f.call<probe_phase_back>(o, set, w, pos);
}

// probe_phase_front(object, probe set, W, position): the front group.
GAME_FUNC(0x800213B0, 0x3C, probe_phase_front) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2), pos = f.arg_u32(3);
    f.call<probe_phase_front_lookup>(o, set, pos);
    f.call<probe_phase_front_push>(o, set, w);
}

// probe_phase_back(object, probe set, W, position): the back group.
GAME_FUNC(0x800217E0, 0x3C, probe_phase_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2), pos = f.arg_u32(3);
    f.call<probe_phase_back_lookup>(o, set, pos);
    f.call<probe_phase_back_push>(o, set, w);
}

// probe_phase_front_lookup: probe_phase_front_lookup / probe_phase_back_lookup(object, probe set, position): lookups of
// the front and the back probes.
GAME_FUNC(0x80020FFC, 0x58, probe_phase_front_lookup) {
    Frame f(rdram, ctx);
    look_up(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), kFrontFirst, 3);
}
GAME_FUNC(0x800213EC, 0x58, probe_phase_back_lookup) {
    Frame f(rdram, ctx);
    look_up(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), kBackFirst, 3);
}

// probe_phase_front_push(object, probe set, W): the front group pushes toward the
// facing side; its nibble becomes the front one.
GAME_FUNC(0x800212D4, 0xDC, probe_phase_front_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    GroupEntries e(f, set, kFrontFirst);
    if (f.get(o, GameObject::pose) != 0) {
        f.call<probe_phase_request_front_plus_x>(o);
        f.call<probe_phase_side_push_plus_x>(w, o, e.addr, ObjectStepData::front_probes.addr);
        or_contacts(f, w, (f.get(w, ObjWork::contact_probe) & ObjWork::kContactPlusX) << 12);
    } else {
        f.call<probe_phase_request_front_minus_x>(o);
        f.call<probe_phase_side_push_minus_x>(w, o, e.addr, ObjectStepData::front_probes.addr);
        or_contacts(f, w, (f.get(w, ObjWork::contact_probe) & ObjWork::kContactMinusX) << 8);
    }
}

// probe_phase_back_push(object, probe set, W): the back group; it pushes only when
// nothing touches in front, so a wall ahead is not fought from behind.
GAME_FUNC(0x800216C4, 0x11C, probe_phase_back_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), set = f.arg_u32(1), w = f.arg_u32(2);
    GroupEntries e(f, set, kBackFirst);
    const bool front_free = (f.get(w, ObjWork::contact_probe) >> 28) == 0;
    if (f.get(o, GameObject::pose) != 0) {
        f.call<probe_phase_request_back_minus_x>(o);
        if (front_free)
            f.call<probe_phase_side_push_minus_x>(w, o, e.addr, ObjectStepData::back_probes.addr);
        else
            f.call<probe_phase_side_bits_minus_x>(w, e.addr);
        or_contacts(f, w, (f.get(w, ObjWork::contact_probe) & ObjWork::kContactMinusX) << 4);
    } else {
        f.call<probe_phase_request_back_plus_x>(o);
        if (front_free)
            f.call<probe_phase_side_push_plus_x>(w, o, e.addr, ObjectStepData::back_probes.addr);
        else
            f.call<probe_phase_side_bits_plus_x>(w, e.addr);
        or_contacts(f, w, (f.get(w, ObjWork::contact_probe) & ObjWork::kContactPlusX) << 8);
    }
}

// probe_phase_request_front_minus_x: side push-out requests (object): front toward -x and +x, back toward -x
// and +x.
GAME_FUNC(0x80021054, 0x140, probe_phase_request_front_minus_x) {
    Frame f(rdram, ctx);
    request_side<Side::Minus, kFrontFirst>(f, f.arg_u32(0));
}
GAME_FUNC(0x80021194, 0x140, probe_phase_request_front_plus_x) {
    Frame f(rdram, ctx);
    request_side<Side::Plus, kFrontFirst>(f, f.arg_u32(0));
}
GAME_FUNC(0x80021444, 0x140, probe_phase_request_back_minus_x) {
    Frame f(rdram, ctx);
    request_side<Side::Minus, kBackFirst>(f, f.arg_u32(0));
}
GAME_FUNC(0x80021584, 0x140, probe_phase_request_back_plus_x) {
    Frame f(rdram, ctx);
    request_side<Side::Plus, kBackFirst>(f, f.arg_u32(0));
}

// probe_phase_side_push_minus_x: side pushes (W, object, entry array, probe table) toward -x and +x.
GAME_FUNC(0x80020EB4, 0x70, probe_phase_side_push_minus_x) {
    Frame f(rdram, ctx);
    side_push<Side::Minus>(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}
GAME_FUNC(0x80020F8C, 0x70, probe_phase_side_push_plus_x) {
    Frame f(rdram, ctx);
    side_push<Side::Plus>(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

// probe_phase_side_bits_minus_x: side bits only (W, entry array) of -x and +x.
GAME_FUNC(0x80020E4C, 0x68, probe_phase_side_bits_minus_x) {
    Frame f(rdram, ctx);
    side_bits<Side::Minus>(f, f.arg_u32(0), f.arg_u32(1));
}
GAME_FUNC(0x80020F24, 0x68, probe_phase_side_bits_plus_x) {
    Frame f(rdram, ctx);
    side_bits<Side::Plus>(f, f.arg_u32(0), f.arg_u32(1));
}
