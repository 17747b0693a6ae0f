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
float data_f(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }
uint32_t work_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::work); }
uint32_t facing(const Frame& f, uint32_t o) { return static_cast<uint32_t>(f.get(o, GameObject::pose)); }
uint32_t body_of(const Frame& f, uint32_t wheel) { return f.get(wheel, GameObject::parent); }

void set_state(const Frame& f, uint32_t o, uint32_t state, uint32_t sub, uint32_t motion) {
    f.call<func_8040BA40>(o, state, sub, motion);
}

// The routine of the body's motion set.
void run_motion_routine(const Frame& f, uint32_t o) {
    const uint32_t set = static_cast<uint32_t>(f.get(o, GameObject::motion_index));
    f.call_addr(f.rd<uint32_t>(data(D::kMotionRoutines) + 4 * set), o);
}

float turned(const Frame& f, uint32_t o) {
    return f.get(o, GameObject::local_rot[2]) + f.call_f<func_8040B6F0>(o);
}

// The probe handlers for moving right or down (Sign 1) and left or up
// (Sign -1): the tile test and the push-out of that probe.
template <uint32_t Axis, int Sign>
bool moving(const Frame& f, uint32_t o) {
    const float v = f.get(o, GameObject::velocity[Axis]);
    return Sign > 0 ? v > 0.0f : v < 0.0f;
}
void probe_reaction(const Frame& f, uint32_t o, uint32_t probe, uint32_t test, uint32_t push) {
    f.call<func_8004D1F0>(o, probe, test, 0u);
    f.call<func_8004D698>(o, probe, push);
}

// A hop step of the wheel through a sequence: its dx and dy from the row
// of the step counter, at the wheel number's column.
uint32_t hop(const Frame& f, uint32_t wheel, uint32_t table, int32_t steps) {
    const uint32_t w = work_of(f, wheel);
    const uint32_t row = data(table) + D::kHopRow * static_cast<uint32_t>(f.get(w, W::hop_step)) +
                         4 * f.get(w, W::number);
    return static_cast<uint32_t>(
        f.call<func_8040B0CC>(wheel, f.rd<uint32_t>(row), f.rd<uint32_t>(row + 4), static_cast<uint32_t>(steps)));
}

bool follows_body(const Frame& f, uint32_t wheel) {
    const uint8_t body_sub = f.get(body_of(f, wheel), GameObject::sub_state);
    if (f.get(wheel, GameObject::sub_state) == body_sub) return true;
    f.call<func_8040B2F0>(wheel, static_cast<uint32_t>(body_sub));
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
    f.call<func_80048F84>(v, 0u);
    f.call<func_80048F84>(v, 1u);
    if (f.call<EdgeTest>(o, v, Limit) == 0) return;
    f.call<func_8040B478>(o, Turn);
    f.call<func_8040B590>(o, facing(f, o));
}

// The per-frame step of the walking states: probes, then the motion set's
// routine.
void common_step(const Frame& f, uint32_t o) {
    f.call<func_8040AE28>(o);
    run_motion_routine(f, o);
}

}  // namespace

// Entry (offset 0): the init, whatever the kind.
GAME_FUNC(0x8040AB60, 0x10) {
    Frame f(rdram, ctx);
    f.ret(address_of<func_8040AB88>());
}

// func_8040AB70(body): its contact routine in its probe header.
GAME_FUNC(0x8040AB70, 0x18) {
    Frame f(rdram, ctx);
    const uint32_t set = f.get(f.arg_u32(0), GameObject::probe_set);
    if (set == 0) return;  // a body without probes has no contacts
    f.set(f.get(set, ObjProbeSet::header), ProbeHeader::contact_routine, address_of<func_8040B020>());
}

// func_8040AB88(body): init.
GAME_FUNC(0x8040AB88, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8040BA98>(o);
    f.set(o, GameObject::kind_word, kStartCountdown);
    f.set(o, GameObject::pivot[1], f.get(o, GameObject::local_scale[1]) * kPivotFactor);
    f.call<func_80045A34>(o, B::kSize);
    set_state(f, o, 0, 0, 1);
    f.set(o, GameObject::motion_routine, address_of<func_800483B8>());
    f.call<func_8040AB70>(o);
    const float z[2] = {-kWheelZ, kWheelZ};
    for (uint32_t n = 1; n <= 2; n++) {
        const uint32_t wheel = static_cast<uint32_t>(
            f.call<func_8040B314>(o, data(D::kModel), zadove_float_to_bits(z[n - 1]), 0u, n));
        // A wheel that could not be made is left out.
        if (wheel != 0) f.call<func_8040BA98>(wheel);
    }
    f.set(ObjectRun::change_flag, 1);
}

GAME_FUNC(0x8040AC54, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (moving<0, -1>(f, o)) {
        probe_reaction(f, o, f.arg_u32(1), address_of<func_8004CF88>(), address_of<func_8004D51C>());
    }
}
GAME_FUNC(0x8040ACB0, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (moving<0, 1>(f, o)) {
        probe_reaction(f, o, f.arg_u32(1), address_of<func_8004D06C>(), address_of<func_8004D5C8>());
    }
}
GAME_FUNC(0x8040AD0C, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (moving<1, -1>(f, o)) {
        probe_reaction(f, o, f.arg_u32(1), address_of<func_8004CE68>(), address_of<func_8004D470>());
    }
}
// func_8040AD68(body, probe): falling, or anyhow in sub-state 2: the floor,
// and the landing flag.
GAME_FUNC(0x8040AD68, 0xC0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!moving<1, 1>(f, o) && f.get(o, GameObject::sub_state) != 2) return;
    probe_reaction(f, o, f.arg_u32(1), address_of<func_8004CEF8>(), address_of<func_80065284>());
    const uint32_t w = work_of(f, o);
    f.set(w, B::ground, static_cast<uint16_t>(f.get(w, B::ground) | B::kLanded));
}

// func_8040AE28(body): the probe pass; the handler of each probe on a tile
// that is neither empty nor a slope, last probe first.
GAME_FUNC(0x8040AE28, 0xF8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), B::ground, 0);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<func_80049D74>(o, set);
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

// func_8040AF20(object): four debris pieces through the effect service.
GAME_FUNC(0x8040AF20, 0x100) {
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
        f.set(r, R::piece_scale[0], sx * data_f(f, D::kDebrisScaleX + 4 * i));
        f.set(r, R::piece_scale[1], sy * data_f(f, D::kDebrisScaleY + 4 * i));
        f.set(r, R::a, data_f(f, D::kDebrisA));
        f.set(r, R::b, data_f(f, D::kDebrisB));
        f.call_addr(service, r);
    }
}

// func_8040B020(body, other): contact.
GAME_FUNC(0x8040B020, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    const uint16_t kind = f.get(other, GameObject::kind_code);
    if (kind == D::kStrikerKind) {
        const uint32_t w = work_of(f, o);
        f.set(w, B::struck_from, 1);
        if (f.get(other, GameObject::local_pos[0]) > f.get(o, GameObject::local_pos[0])) f.set(w, B::struck_from, 0);
        f.call<func_8040B8E4>(o);
        f.set(other, GameObject::sub_state, 1);
        const uint32_t message = f.get(other, GameObject::message_routine);
        if (message != 0) f.call_addr(message, other, 1u);
        f.call<func_8040AF20>(other);
    } else if (kind == D::kToucherKind) {
        f.call<func_8040B9B8>(o);
    }
}

// func_8040B0CC(wheel, dx, dy as f32 bits, steps): one hop step every
// second frame; 1 when the sequence ends.
GAME_FUNC(0x8040B0CC, 0x9C) {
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

GAME_FUNC(0x8040B168, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0);
    hop(f, wheel, D::kHopA, D::kHopASteps);
    follows_body(f, wheel);
}
GAME_FUNC(0x8040B1D8, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0);
    if (hop(f, wheel, D::kHopB, D::kHopBSteps) != 0) f.set(wheel, GameObject::state_routine, address_of<func_8040B168>());
}
// func_8040B23C(wheel): back on its base with its hop sequence from the
// start, then the routine of the body's sub-state.
GAME_FUNC(0x8040B23C, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0), w = work_of(f, wheel);
    f.set(wheel, GameObject::local_pos[0], f.get(w, W::base[0]));
    f.set(wheel, GameObject::local_pos[1], f.get(w, W::base[1]));
    f.set(wheel, GameObject::kind_word, kHopWait);
    f.set(w, W::hop_step, 0);
    f.call<func_8040B2F0>(wheel, static_cast<uint32_t>(f.get(body_of(f, wheel), GameObject::sub_state)));
}
GAME_FUNC(0x8040B280, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0);
    place_at_base(f, wheel, f.get(work_of(f, wheel), W::number) != 0 ? kWheelShift : -kWheelShift);
    if (!follows_body(f, wheel)) f.set(wheel, GameObject::state_routine, address_of<func_8040B168>());
}

// func_8040B2F0(wheel, sub-state): the wheel's routine of that sub-state.
GAME_FUNC(0x8040B2F0, 0x24) {
    Frame f(rdram, ctx);
    const uint32_t wheel = f.arg_u32(0), sub = f.arg_u32(1) & 0xFF;
    f.set(wheel, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(wheel, GameObject::state_routine, f.rd<uint32_t>(data(D::kWheelRoutines) + 4 * sub));
}

// func_8040B314(body, display data, z as f32 bits, 0, wheel number): a
// wheel hung below the body; 0 when none could be made.
GAME_FUNC(0x8040B314, 0x164) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), display = f.arg_u32(1);
    const float z = f.arg_word_f(2);
    const uint32_t number = f.arg_u32(4);
    const uint32_t wheel = static_cast<uint32_t>(f.call<func_8004613C>(D::kWheelId, 0u, 0u, 0u));
    if (wheel == 0) return f.ret(0);
    const uint32_t n = static_cast<uint32_t>(f.call<func_80047090>(static_cast<uint32_t>(D::kWheelKind)));
    f.set(wheel, GameObject::id_low,
          static_cast<uint16_t>((f.get(wheel, GameObject::id_low) & ObjId::kClassMask) | (n & ObjId::kInstanceMask)));
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(wheel, GameObject::gfx), ObjGfx::frame_flags, display);
    f.set(wheel, GameObject::pose, f.get(o, GameObject::pose));
    const uint32_t w = static_cast<uint32_t>(f.call<func_80045A34>(wheel, W::kSize));
    // The console writes the wheel's work through a failed allocation.
    if (w == 0) {
        f.call<func_800445A4>(wheel);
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
    f.call<func_80047F9C>(o, wheel);
    f.set(wheel, GameObject::attach_mode, 2);
    f.call<func_8040B2F0>(wheel, static_cast<uint32_t>(f.get(o, GameObject::sub_state)));
    f.ret(wheel);
}

// func_8040B478(body, facing): the body and its wheels turn; the wheels'
// base x goes to the other side.
GAME_FUNC(0x8040B478, 0x40) {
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

GAME_FUNC(0x8040B4B8, 0x6C) {
    Frame f(rdram, ctx);
    edge_turn<func_800474D8, 0, 0>(f, f.arg_u32(0));
}
GAME_FUNC(0x8040B524, 0x6C) {
    Frame f(rdram, ctx);
    edge_turn<func_80047534, kFarEdge, 1>(f, f.arg_u32(0));
}

// func_8040B590(object, motion set): the descriptor of the sub-state.
GAME_FUNC(0x8040B590, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t table = f.rd<uint32_t>(data(D::kMotionTables) + 4 * f.get(o, GameObject::sub_state));
    f.call<func_80048490>(o, table + MotionDescriptor::kSize * n);
    f.call<func_80048378>(GameObject::velocity.at(o));
}

// func_8040B5EC(object): the kind's pose entry and its routine.
GAME_FUNC(0x8040B5EC, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), entry = data(D::kPoseEntry);
    f.set(GameObject::step_block.at(o), ObjStepBlock::chain, entry);
    const uint32_t routine = f.get(entry, ObjStateEntry::start_routine);
    if (routine != 0) f.call_addr(routine, o);
}

// func_8040B640(body): waits out the countdown, then rolls.
GAME_FUNC(0x8040B640, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80048F84>(GameObject::velocity.at(o), 0u);
    f.call<func_80048F84>(GameObject::velocity.at(o), 1u);
    f.call<func_8040AE28>(o);
    int32_t n = f.get(o, GameObject::kind_word);
    if (n != 0) f.set(o, GameObject::kind_word, --n);
    if (n == 0) set_state(f, o, 0, 1, facing(f, o));
}

GAME_FUNC(0x8040B6B0, 0x40) {
    Frame f(rdram, ctx);
    common_step(f, f.arg_u32(0));
}

// func_8040B6F0(body): the angle turned this frame.
GAME_FUNC(0x8040B6F0, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]);
    f.ret_f(facing(f, o) == 1 ? vx * -kRollFactor : vx * kRollFactor);
}

// func_8040B734(body): rolls on the ground, the angle held within a turn;
// stops when the speed is gone.
GAME_FUNC(0x8040B734, 0xEC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8040AE28>(o);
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

// func_8040B820(body): rolls in the air, the angle wrapped; rolls on the
// ground once landed.
GAME_FUNC(0x8040B820, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8040AE28>(o);
    float a = turned(f, o);
    if (a > kFullTurn) a -= kFullTurn;
    if (a < -kFullTurn) a += kFullTurn;
    f.set(o, GameObject::local_rot[2], a);
    if (f.get(work_of(f, o), B::ground) != 0) {
        f.set(o, GameObject::state_routine, address_of<func_8040B734>());
        f.set(o, GameObject::velocity_step[0], data_f(f, D::kLandingStepX));
    }
    run_motion_routine(f, o);
}

// func_8040B8E4(body): knocked up and away from the striker.
GAME_FUNC(0x8040B8E4, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    set_state(f, o, 0, 2, facing(f, o));
    f.set(o, GameObject::velocity[0], f.get(work_of(f, o), B::struck_from) != 0 ? -kKnockSpeed : kKnockSpeed);
    f.set(o, GameObject::velocity[1], kKnockSpeed);
}

// func_8040B950(body): the common step, then the countdown; at 0 it ends
// (-1) and the body walks again.
GAME_FUNC(0x8040B950, 0x68) {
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

// func_8040B9B8(body): touched, it moves away from the player for 30 frames.
GAME_FUNC(0x8040B9B8, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t p = static_cast<uint32_t>(f.call<func_8004700C>());
    if (p == 0) return;
    set_state(f, o, 0, 3, facing(f, o));
    f.set(o, GameObject::kind_word, kStartCountdown);
    const bool left = f.get(o, GameObject::local_pos[0]) < f.get(p, GameObject::local_pos[0]);
    f.set(o, GameObject::velocity[0], left ? -1.0f : 1.0f);
}

// func_8040BA40(object, state, sub-state, motion set).
GAME_FUNC(0x8040BA40, 0x58) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), state = f.arg_u32(1) & 0xFF, sub = f.arg_u32(2) & 0xFF;
    f.set(o, GameObject::mode, static_cast<uint8_t>(state));
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kBodyRoutines) + D::kBodyRow * state + 4 * sub));
    f.call<func_8040B590>(o, f.arg_u32(3));
}

// func_8040BA98(object): the display set-up of body and wheels.
GAME_FUNC(0x8040BA98, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, 0);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kModel));
    f.call<func_8040B5EC>(o);
}
