// The wheeled body: rolls on the tile map turning its angle with its speed,
// with two wheel children hung below it that follow its sub-state and hop
// through short position sequences; knocked by a striker, it sheds debris.
#define GAME_SECTION_ROM 0xB76820u
#define GAME_SECTION_RAM 0x8040AB60u
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/tile_grid.h"
#include "game/records/wheeled_body.h"
#include "objects/object_core.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = WheeledBodyOverlay;
using B = WheeledBodyWork;
using W = WheelWork;

GAME_OVERLAY_SECTION(WheeledBodyOverlay::kCodeSize);

namespace {

constexpr int32_t kStartCountdown = 30;
constexpr float kPivotFactor = 8.0f;
constexpr float kWheelX = -6.0f, kWheelY = 18.0f, kWheelZ = 0.01f;
constexpr float kWheelShift = 6.0f;
// Frames a wheel waits before its next hop step; a wheel set back on its
// base waits the same before it hops again.
constexpr int32_t kHopWait = 1;
constexpr float kKnockSpeed = -2.0f;
constexpr float kRollFactor = 10.0f;
constexpr float kFullTurn = 360.0f;
constexpr int32_t kFarEdge = 320;

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
uint32_t facing(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::pose)); }
uint32_t body_of(const Frame& f, uint32_t wheel) { return f.get(wheel, GameObject::parent); }

void set_state(const Frame& f, uint32_t o, uint32_t state, uint32_t sub, uint32_t motion) {
    f.call<wheeled_body_set_state>(o, state, sub, motion);
}

// The routine of the body's motion set.
void run_motion_routine(const Frame& f, uint32_t o) {
    const uint32_t set = static_cast<uint32_t>(f.get(o, GameObject::motion_index));
    f.call_addr(f.rd<uint32_t>(data(D::kMotionRoutines) + 4 * set), o);
}

float turned(const Frame& f, uint32_t o) {
    return f.get(o, GameObject::local_rot[2]) + f.call_f<wheeled_body_roll_amount>(o);
}

// The probe handlers for moving right or down (Sign 1) and left or up
// (Sign -1): the tile test and the push-out of that probe.
template <uint32_t Axis, int Sign>
bool moving(const Frame& f, uint32_t o) {
    const float v = f.get(o, GameObject::velocity[Axis]);
    return Sign > 0 ? v > 0.0f : v < 0.0f;
}
void probe_reaction(const Frame& f, uint32_t o, uint32_t probe, uint32_t test, uint32_t push) {
    f.call<probe_callback_always>(o, probe, test, 0u);
    f.call<probe_callback_push_always>(o, probe, push);
}

// A hop step of the wheel through a sequence: its dx and dy from the row
// of the step counter, at the wheel number's column.
uint32_t hop(const Frame& f, uint32_t wheel, uint32_t table, int32_t steps) {
    const uint32_t w = work_of(f, wheel);
    const uint32_t row =
        data(table) + D::kHopRow * static_cast<uint32_t>(f.get(w, W::hop_step)) + 4 * f.get(w, W::number);
    return static_cast<uint32_t>(f.call<wheeled_body_wheel_hop_step>(
        wheel, f.rd<uint32_t>(row), f.rd<uint32_t>(row + 4), static_cast<uint32_t>(steps)));
}

bool follows_body(const Frame& f, uint32_t wheel) {
    const uint8_t body_sub = f.get(body_of(f, wheel), GameObject::sub_state);
    if (f.get(wheel, GameObject::sub_state) == body_sub) return true;
    f.call<wheeled_body_wheel_set_state>(wheel, static_cast<uint32_t>(body_sub));
    return false;
}

void place_at_base(const Frame& f, uint32_t wheel, float dx) {
    const uint32_t w = work_of(f, wheel);
    f.set(wheel, GameObject::local_pos[0], f.get(w, W::base[0]) + dx);
    f.set(wheel, GameObject::local_pos[1], f.get(w, W::base[1]));
    f.set(w, W::hop_step, 0);
}

// The edge turns: step the speeds, and at the screen edge turn and take the
// facing's motion again.
template <auto EdgeTest, int32_t Limit, uint32_t Turn>
void edge_turn(const Frame& f, uint32_t o) {
    const uint32_t v = GameObject::velocity.at(o);
    f.call<velocity_component_approach>(v, 0u);
    f.call<velocity_component_approach>(v, 1u);
    if (f.call<EdgeTest>(o, v, Limit) == 0) return;
    f.call<wheeled_body_set_facing>(o, Turn);
    f.call<wheeled_body_set_motion>(o, facing(f, o));
}

// The per-frame step of the walking states: probes, then the motion set's
// routine.
void common_step(const Frame& f, uint32_t o) {
    f.call<wheeled_body_probe_pass>(o);
    run_motion_routine(f, o);
}

}  // namespace

// wheeled_body_entry: entry (offset 0): the init, whatever the kind.
GAME_FUNC(0x8040AB60, 0x10, wheeled_body_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<wheeled_body_init>());
}

// wheeled_body_set_contact(body): its contact routine in its probe header.
GAME_FUNC(0x8040AB70, 0x18, wheeled_body_set_contact) {
    Frame f(rdram, ctx);
    const uint32_t set = f.get(f.arg_u32(0), GameObject::probe_set);
    if (set == 0) return;  // a body without probes has no contacts
    f.set(f.get(set, ObjProbeSet::header), ProbeHeader::contact_routine, address_of<wheeled_body_contact>());
}

// wheeled_body_init(body): init.
GAME_FUNC(0x8040AB88, 0xCC, wheeled_body_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<wheeled_body_display_set_up>(o);
    f.set(o, GameObject::kind_word, kStartCountdown);
    f.set(o, GameObject::pivot[1], f.get(o, GameObject::local_scale[1]) * kPivotFactor);
    f.call<object_work_alloc>(o, B::kSize);
    set_state(f, o, 0, 0, 1);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.call<wheeled_body_set_contact>(o);
    const float z[2] = {-kWheelZ, kWheelZ};
    for (uint32_t n = 1; n <= 2; n++) {
        const uint32_t wheel = static_cast<uint32_t>(
            f.call<wheeled_body_make_wheel>(o, data(D::kModel), zadove_float_to_bits(z[n - 1]), 0u, n));
        // A wheel that could not be made is left out.
        if (wheel != 0) f.call<wheeled_body_display_set_up>(wheel);
    }
    f.set(ObjectRun::change_flag, 1);
}

GAME_FUNC(0x8040AC54, 0x5C, wheeled_body_probe_left_wall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (moving<0, -1>(f, o)) {
        probe_reaction(f, o, f.arg_u32(1), address_of<probe_entry_push_right_biased>(),
                       address_of<probe_cancel_left_push>());
    }
}
GAME_FUNC(0x8040ACB0, 0x5C, wheeled_body_probe_right_wall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (moving<0, 1>(f, o)) {
        probe_reaction(f, o, f.arg_u32(1), address_of<probe_entry_push_left_biased>(),
                       address_of<probe_cancel_right_push>());
    }
}
GAME_FUNC(0x8040AD0C, 0x5C, wheeled_body_probe_ceiling) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (moving<1, -1>(f, o)) {
        probe_reaction(f, o, f.arg_u32(1), address_of<probe_entry_push_up_biased>(), address_of<probe_cancel_push_y>());
    }
}
// wheeled_body_probe_floor(body, probe): falling, or anyhow in sub-state 2: the floor,
// and the landing flag.
GAME_FUNC(0x8040AD68, 0xC0, wheeled_body_probe_floor) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!moving<1, 1>(f, o) && f.get(o, GameObject::sub_state) != 2) return;
    probe_reaction(f, o, f.arg_u32(1), address_of<probe_entry_push_layered_biased>(),
                   address_of<removal_routine_empty>());
    const uint32_t w = work_of(f, o);
    f.set(w, B::ground, static_cast<uint16_t>(f.get(w, B::ground) | B::kLanded));
}

// wheeled_body_probe_pass(body): the probe pass; the handler of each probe on a tile
// that is neither empty nor a slope, last probe first.
GAME_FUNC(0x8040AE28, 0xF8, wheeled_body_probe_pass) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), B::ground, 0);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    const uint32_t header = f.get(set, ObjProbeSet::header);
    const uint32_t entries = f.get(header, ProbeHeader::entries);
    for (int32_t i = static_cast<int32_t>(f.get(header, ProbeHeader::count)) - 1; i >= 0; i--) {
        const uint16_t code = f.get(entries + ProbeEntry::kSize * static_cast<uint32_t>(i), ProbeEntry::code);
        if (code == TileCode::kEmpty || code == TileCode::kNone) continue;
        const uint8_t cls = static_cast<uint8_t>(code >> 8) & TileCode::kClassMask;
        if (cls == TileCode::kSlopeClassA || cls == TileCode::kSlopeClassB) continue;
        // Four handlers: a probe past them has none.
        if (i >= 4) continue;
        f.call_addr(f.rd<uint32_t>(data(D::kProbeHandlers) + 4 * static_cast<uint32_t>(i)), o,
                    static_cast<uint32_t>(i));
    }
}

// wheeled_body_shed_debris(object): four debris pieces through the effect service.
GAME_FUNC(0x8040AF20, 0x100, wheeled_body_shed_debris) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    using R = WheelDebrisRequest;
    ZadoveStackFrame frame(ctx, R::kSize);
    const uint32_t r = frame.addr(0);
    for (uint32_t i = 0; i < D::kDebrisPieces; i++) {
        const uint32_t service = objects::service_routine(f, ServiceRegistry::kDebrisSlot);
        if (service == 0) return;  // no stage service to ask
        for (uint32_t a = 0; a < 3; a++) f.set(r, R::pos[a], f.get(o, GameObject::local_pos[a]));
        const float sx = f.get(o, GameObject::local_scale[0]), sy = f.get(o, GameObject::local_scale[1]);
        f.set(r, R::scale[0], sx);
        f.set(r, R::scale[1], sy);
        f.set(r, R::piece_scale[0], sx * overlay_f32(f, D::kDebrisScaleX + 4 * i));
        f.set(r, R::piece_scale[1], sy * overlay_f32(f, D::kDebrisScaleY + 4 * i));
        f.set(r, R::a, overlay_f32(f, D::kDebrisA));
        f.set(r, R::b, overlay_f32(f, D::kDebrisB));
        f.call_addr(service, r);
    }
}

// wheeled_body_contact(body, other): contact.
GAME_FUNC(0x8040B020, 0xAC, wheeled_body_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == D::kStrikerKind) {
        const uint32_t w = work_of(f, o);
        f.set(w, B::struck_from, 1);
        if (f.get(other, GameObject::local_pos[0]) > f.get(o, GameObject::local_pos[0])) f.set(w, B::struck_from, 0);
        f.call<wheeled_body_knock>(o);
        f.set(other, GameObject::sub_state, 1);
        const uint32_t message = f.get(other, GameObject::message_routine);
        if (message != 0) f.call_addr(message, other, 1u);
        f.call<wheeled_body_shed_debris>(other);
    } else if (kind == D::kToucherKind) {
        f.call<wheeled_body_flee_player>(o);
    }
}

// wheeled_body_wheel_hop_step(wheel, dx, dy as f32 bits, steps): one hop step every
// second frame; 1 when the sequence ends.
GAME_FUNC(0x8040B0CC, 0x9C, wheeled_body_wheel_hop_step) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0);
    float dx = f.arg_word_f(1);
    const float dy = f.arg_word_f(2);
    const int32_t steps = f.arg_s32(3);
    const int32_t wait = f.get(wheel, GameObject::kind_word);
    if (wait != 0) {
        f.set(wheel, GameObject::kind_word, wait - 1);
        return f.ret(0);
    }
    f.set(wheel, GameObject::kind_word, kHopWait);
    if (facing(f, body_of(f, wheel)) == 0) dx = -dx;
    const uint32_t w = work_of(f, wheel);
    f.set(wheel, GameObject::local_pos[0], f.get(w, W::base[0]) + dx);
    f.set(wheel, GameObject::local_pos[1], f.get(w, W::base[1]) + dy);
    const int32_t n = f.get(w, W::hop_step) + 1;
    f.set(w, W::hop_step, n == steps ? 0 : n);
    f.ret(n == steps ? 1 : 0);
}

GAME_FUNC(0x8040B168, 0x70, wheeled_body_wheel_state_hop) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0);
    hop(f, wheel, D::kHopA, D::kHopASteps);
    follows_body(f, wheel);
}
GAME_FUNC(0x8040B1D8, 0x64, wheeled_body_wheel_state_short_hop) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0);
    if (hop(f, wheel, D::kHopB, D::kHopBSteps) != 0)
        f.set(wheel, GameObject::state_routine, address_of<wheeled_body_wheel_state_hop>());
}
// wheeled_body_wheel_state_reset(wheel): back on its base with its hop sequence from the
// start, then the routine of the body's sub-state.
GAME_FUNC(0x8040B23C, 0x44, wheeled_body_wheel_state_reset) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0), w = work_of(f, wheel);
    f.set(wheel, GameObject::local_pos[0], f.get(w, W::base[0]));
    f.set(wheel, GameObject::local_pos[1], f.get(w, W::base[1]));
    f.set(wheel, GameObject::kind_word, kHopWait);
    f.set(w, W::hop_step, 0);
    f.call<wheeled_body_wheel_set_state>(wheel, static_cast<uint32_t>(f.get(body_of(f, wheel), GameObject::sub_state)));
}
GAME_FUNC(0x8040B280, 0x70, wheeled_body_wheel_state_shifted) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0);
    place_at_base(f, wheel, f.get(work_of(f, wheel), W::number) != 0 ? kWheelShift : -kWheelShift);
    if (!follows_body(f, wheel)) f.set(wheel, GameObject::state_routine, address_of<wheeled_body_wheel_state_hop>());
}

// wheeled_body_wheel_set_state(wheel, sub-state): the wheel's routine of that sub-state.
GAME_FUNC(0x8040B2F0, 0x24, wheeled_body_wheel_set_state) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0), sub = f.arg_u32(1) & 0xFF;
    f.set(wheel, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(wheel, GameObject::state_routine, f.rd<uint32_t>(data(D::kWheelRoutines) + 4 * sub));
}

// wheeled_body_make_wheel(body, display data, z as f32 bits, 0, wheel number): a
// wheel hung below the body; 0 when none could be made.
GAME_FUNC(0x8040B314, 0x164, wheeled_body_make_wheel) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), display = f.arg_u32(1);
    const float z = f.arg_word_f(2);
    const uint32_t number = f.arg_u32(4);
    const uint32_t wheel = static_cast<uint32_t>(f.call<object_create>(D::kWheelId, 0u, 0u, 0u));
    if (wheel == 0) return f.ret(0);
    const uint32_t n = static_cast<uint32_t>(f.call<kind_free_instance_number>(static_cast<uint32_t>(D::kWheelKind)));
    f.set(wheel, GameObject::id_low,
          static_cast<uint16_t>((f.get(wheel, GameObject::id_low) & ObjId::kClassMask) | (n & ObjId::kInstanceMask)));
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(wheel, GameObject::gfx), ObjGfx::frame_flags, display);
    f.set(wheel, GameObject::pose, f.get(o, GameObject::pose));
    const uint32_t w = static_cast<uint32_t>(f.call<object_work_alloc>(wheel, W::kSize));
    // The console writes the wheel's work through a failed allocation.
    if (w == 0) {
        f.call<object_destroy>(wheel);
        return f.ret(0);
    }
    const float bx = f.get(o, GameObject::local_scale[0]), by = f.get(o, GameObject::local_scale[1]);
    f.set(wheel, GameObject::local_scale[0], bx * f.get(wheel, GameObject::local_scale[0]));
    f.set(wheel, GameObject::local_scale[1], by * f.get(wheel, GameObject::local_scale[1]));
    const float x = bx * kWheelX;
    f.set(wheel, GameObject::local_pos[0], facing(f, o) == 0 ? -x : x);
    f.set(wheel, GameObject::local_pos[1], by * kWheelY);
    f.set(wheel, GameObject::local_pos[2], z);
    f.set(w, W::base[0], f.get(wheel, GameObject::local_pos[0]));
    f.set(w, W::base[1], f.get(wheel, GameObject::local_pos[1]));
    f.set(w, W::number, number);
    f.call<object_child_attach>(o, wheel);
    f.set(wheel, GameObject::attach_mode, 2);
    f.call<wheeled_body_wheel_set_state>(wheel, static_cast<uint32_t>(f.get(o, GameObject::sub_state)));
    f.ret(wheel);
}

// wheeled_body_set_facing(body, facing): the body and its wheels turn; the wheels'
// base x goes to the other side.
GAME_FUNC(0x8040B478, 0x40, wheeled_body_set_facing) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t face = f.arg_s32(1);
    f.set(o, GameObject::pose, face);
    for (uint32_t slot = 0; slot < 2; slot++) {
        const uint32_t wheel = f.get(o, GameObject::children[slot]);
        if (wheel == 0) continue;
        f.set(wheel, GameObject::pose, face);
        const uint32_t w = work_of(f, wheel);
        f.set(w, W::base[0], -f.get(w, W::base[0]));
    }
}

GAME_FUNC(0x8040B4B8, 0x6C, wheeled_body_turn_at_left_edge) {
    Frame f(rdram, ctx);
    edge_turn<object_left_edge_test, 0, 0>(f, f.arg_u32(0));
}
GAME_FUNC(0x8040B524, 0x6C, wheeled_body_turn_at_right_edge) {
    Frame f(rdram, ctx);
    edge_turn<object_right_edge_test, kFarEdge, 1>(f, f.arg_u32(0));
}

// wheeled_body_set_motion(object, motion set): the descriptor of the sub-state.
GAME_FUNC(0x8040B590, 0x5C, wheeled_body_set_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t table = f.rd<uint32_t>(data(D::kMotionTables) + 4 * f.get(o, GameObject::sub_state));
    f.call<object_motion_params_load>(o, table + MotionDescriptor::kSize * n);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// wheeled_body_start_pose_entry(object): the kind's pose entry and its routine.
GAME_FUNC(0x8040B5EC, 0x54, wheeled_body_start_pose_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), entry = data(D::kPoseEntry);
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t routine = f.get(entry, ObjStateEntry::start_routine);
    if (routine != 0) f.call_addr(routine, o);
}

// wheeled_body_state_wait(body): waits out the countdown, then rolls.
GAME_FUNC(0x8040B640, 0x70, wheeled_body_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 0u);
    f.call<velocity_component_approach>(GameObject::velocity.at(o), 1u);
    f.call<wheeled_body_probe_pass>(o);
    int32_t n = f.get(o, GameObject::kind_word);
    if (n != 0) f.set(o, GameObject::kind_word, --n);
    if (n == 0) set_state(f, o, 0, 1, facing(f, o));
}

GAME_FUNC(0x8040B6B0, 0x40, wheeled_body_state_walk) {
    Frame f(rdram, ctx);
    common_step(f, f.arg_u32(0));
}

// wheeled_body_roll_amount(body): the angle turned this frame.
GAME_FUNC(0x8040B6F0, 0x44, wheeled_body_roll_amount) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]);
    f.ret_f(facing(f, o) == 1 ? vx * -kRollFactor : vx * kRollFactor);
}

// wheeled_body_state_roll(body): rolls on the ground, the angle held within a turn;
// stops when the speed is gone.
GAME_FUNC(0x8040B734, 0xEC, wheeled_body_state_roll) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<wheeled_body_probe_pass>(o);
    float a = turned(f, o);
    if (a > kFullTurn) a = kFullTurn;
    if (a < -kFullTurn) a = -kFullTurn;
    f.set(o, GameObject::local_rot[2], a);
    run_motion_routine(f, o);
    if (f.get(o, GameObject::velocity[0]) == 0.0f) {
        set_state(f, o, 0, 0, facing(f, o));
        f.set(o, GameObject::kind_word, kStartCountdown);
    }
}

// wheeled_body_state_roll_air(body): rolls in the air, the angle wrapped; rolls on the
// ground once landed.
GAME_FUNC(0x8040B820, 0xC4, wheeled_body_state_roll_air) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<wheeled_body_probe_pass>(o);
    float a = turned(f, o);
    if (a > kFullTurn) a -= kFullTurn;
    if (a < -kFullTurn) a += kFullTurn;
    f.set(o, GameObject::local_rot[2], a);
    if (f.get(work_of(f, o), B::ground) != 0) {
        f.set(o, GameObject::state_routine, address_of<wheeled_body_state_roll>());
        f.set(o, GameObject::velocity_step[0], overlay_f32(f, D::kLandingStepX));
    }
    run_motion_routine(f, o);
}

// wheeled_body_knock(body): knocked up and away from the striker.
GAME_FUNC(0x8040B8E4, 0x6C, wheeled_body_knock) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, 0, 2, facing(f, o));
    f.set(o, GameObject::velocity[0], f.get(work_of(f, o), B::struck_from) != 0 ? -kKnockSpeed : kKnockSpeed);
    f.set(o, GameObject::velocity[1], kKnockSpeed);
}

// wheeled_body_state_timed_walk(body): the common step, then the countdown; at 0 it ends
// (-1) and the body walks again.
GAME_FUNC(0x8040B950, 0x68, wheeled_body_state_timed_walk) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    common_step(f, o);
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n != 0) {
        f.set(o, GameObject::kind_word, n - 1);
        return;
    }
    f.set(o, GameObject::kind_word, -1);
    set_state(f, o, 0, 1, facing(f, o));
}

// wheeled_body_flee_player(body): touched, it moves away from the player for 30 frames.
GAME_FUNC(0x8040B9B8, 0x88, wheeled_body_flee_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = static_cast<uint32_t>(f.call<player_find>());
    if (p == 0) return;
    set_state(f, o, 0, 3, facing(f, o));
    f.set(o, GameObject::kind_word, kStartCountdown);
    const bool left = f.get(o, GameObject::local_pos[0]) < f.get(p, GameObject::local_pos[0]);
    f.set(o, GameObject::velocity[0], left ? -1.0f : 1.0f);
}

// wheeled_body_set_state: wheeled_body_set_state(object, state, sub-state, motion set).
GAME_FUNC(0x8040BA40, 0x58, wheeled_body_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1) & 0xFF, sub = f.arg_u32(2) & 0xFF;
    f.set(o, GameObject::mode, static_cast<uint8_t>(state));
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kBodyRoutines) + D::kBodyRow * state + 4 * sub));
    f.call<wheeled_body_set_motion>(o, f.arg_u32(3));
}

// wheeled_body_display_set_up(object): the display set-up of body and wheels.
GAME_FUNC(0x8040BA98, 0x38, wheeled_body_display_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kModel));
    f.call<wheeled_body_start_pose_entry>(o);
}
