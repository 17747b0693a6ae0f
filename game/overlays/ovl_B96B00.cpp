// The rolling ball with its attached part and the roll-direction marker:
// the entry, the inits and state setters of the ball and its part, the
// contact handlers that pass a touch on and set the ball's roll direction,
// the ball's frame (tile probes, the player riding or pushing it, the roll
// under slope, friction and gravity) and its removal with its rolling sound.
#define GAME_SECTION_ROM 0xB96B00u
#define GAME_SECTION_RAM 0x804368A0u
#include <bit>
#include <cmath>

#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/object_list.h"
#include "game/records/stage.h"
#include "game/records/game_object.h"
#include "game/records/marked_ball.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::MarkedBallWork;
using game::ProbeHeader;
using Data = game::MarkedBallOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

float image_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
uint32_t work_of(const Frame& f, uint32_t o) { return f.get(o, GameObject::work); }
void set_contact(const Frame& f, uint32_t o, int32_t state) { f.set(work_of(f, o), MarkedBallWork::contact, state); }
void add_spin(const Frame& f, game::Field<float> amount, float sign) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, MarkedBallWork::spin, f.get(w, MarkedBallWork::spin) + sign * f.get(w, amount));
}
uint32_t header_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header); }
// The player's half-height: its box's centre and half-extent in y, scaled.
float half_height(const Frame& f, uint32_t player) {
    const uint32_t header = header_of(f, player);
    const float extent = static_cast<float>(f.get(header, ProbeHeader::box_half[1]) + f.get(header, ProbeHeader::box_centre[1]));
    return extent * f.rd<float>(f.get(header, ProbeHeader::scale) + 4);
}

// The ball's three-float vectors in a caller's frame.
struct Vec {
    float x, y, z;
};
Vec read_vec(const Frame& f, uint32_t at) { return {f.rd<float>(at), f.rd<float>(at + 4), f.rd<float>(at + 8)}; }
void write_vec(const Frame& f, uint32_t at, Vec v) {
    f.wr<float>(at, v.x);
    f.wr<float>(at + 4, v.y);
    f.wr<float>(at + 8, v.z);
}
Vec world_of(const Frame& f, uint32_t o) {
    return {f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]), f.get(o, GameObject::world_pos[2])};
}
uint32_t contact_of(const Frame& f, uint32_t o) { return f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::contact); }
bool probe_pushed(const Frame& f, uint32_t o, uint32_t probe) {
    return f.get(game::collision::entry_of(f.rdram, o, probe), game::ProbeEntry::valid) != 0;
}
// The slope under the ball in degrees: its ground probe's tile, row 0.
float slope_of(const Frame& f, uint32_t o) {
    return f.call_f<func_8004A97C>(f.get(game::collision::entry_of(f.rdram, o, Data::kGroundProbe), game::ProbeEntry::code), 0u);
}
float spin_of(const Frame& f, uint32_t o) { return f.get(work_of(f, o), MarkedBallWork::spin); }
void set_spin(const Frame& f, uint32_t o, float spin) { f.set(work_of(f, o), MarkedBallWork::spin, spin); }

// (object, mode, sub-state, descriptor): the routine of the table (word
// mode + sub-state), then the descriptor and the state entry.
template <auto Motion, auto Entry>
void set_state(const Frame& f, uint32_t routines) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t index = f.arg_u32(3);
    const auto sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::kind_word, 0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(routines + 4u * (mode + sub)));
    f.call<Motion>(o, index);
    f.call<Entry>(o);
}

}  // namespace

// Entry (offset 0): the init of the part, the ball or the marker; 0 for any
// other code.
GAME_FUNC(0x804368A0, 0x54) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kPartKind: return f.ret(game::address_of<func_804369D0>());
        case Data::kBallKind: return f.ret(game::address_of<func_80438560>());
        case Data::kMarkerKind: return f.ret(game::address_of<func_804386FC>());
        default: return f.ret(0);
    }
}

// The part's descriptor of its sub-state.
GAME_FUNC(0x804368F4, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kPartMotions);
}

// The part's state entry.
GAME_FUNC(0x80436950, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kPartEntries);
}

// Routines that do nothing: a state routine and the part's own init (the
// ball sets the part up).
GAME_FUNC(0x804369C8, 0x8) {}
GAME_FUNC(0x804369D0, 0x8) {}

// func_804369D8(ball): the attached part, made and set up beside the ball;
// r2 = it, or 0 with no instance number or no record free.
GAME_FUNC(0x804369D8, 0xFC) {
    Frame f(rdram, ctx);
    const uint32_t ball = f.arg_u32(0);
    const auto n = static_cast<uint16_t>(f.call<func_80047090>(Data::kPartKind));
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t part = U32(f.call<func_8004613C>(static_cast<uint32_t>(Data::kPartKind) << 16 | n,
                                                     std::bit_cast<uint32_t>(Data::kPartX), std::bit_cast<uint32_t>(Data::kPartY),
                                                     std::bit_cast<uint32_t>(Data::kPartZ)));
    if (part == 0) return f.ret(0);
    f.set(part, GameObject::id_low,
          static_cast<uint16_t>((f.get(part, GameObject::id_low) & game::ObjId::kClassMask) | (n & game::ObjId::kInstanceMask)));
    f.set(part, GameObject::fullness, 255);
    f.set(part, GameObject::hidden, uint8_t{0});
    f.set(f.get(part, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kPartGfx);
    f.call<func_80436AD4>(part, Data::kMode, 0, 0);
    f.set(part, GameObject::motion_routine, 0);
    f.call<func_80047F9C>(ball, part);
    for (uint32_t i = 0; i < 3; i++) f.set(part, GameObject::local_scale[i], f.get(ball, GameObject::local_scale[i]));
    f.set(game::ObjectRun::change_flag, 1);
    f.ret(part);
}

// The part's state setter.
GAME_FUNC(0x80436AD4, 0x68) {
    Frame f(rdram, ctx);
    set_state<func_804368F4, func_80436950>(f, overlay_base() + Data::kPartRoutines);
}

// func_80436B3C(ball) and func_80436B7C(ball): r2 = 1 when the player
// touching the ball has contact bits on the one side or the other.
GAME_FUNC(0x80436B3C, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t player = U32(f.call<func_8004700C>());
    f.ret(player != 0 && (contact_of(f, player) & game::ObjProbeSet::kSideBContact) != 0 ? 1 : 0);
}
GAME_FUNC(0x80436B7C, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t player = U32(f.call<func_8004700C>());
    f.ret(player != 0 && (contact_of(f, player) & game::ObjProbeSet::kSideAContact) != 0 ? 1 : 0);
}

// func_80436BBC(ball): r2 = 1 while the player rides or pushes it.
GAME_FUNC(0x80436BBC, 0x24) {
    Frame f(rdram, ctx);
    f.ret(f.get(work_of(f, f.arg_u32(0)), MarkedBallWork::contact) != MarkedBallWork::kNoContact ? 1 : 0);
}

// func_80436BE0(ball) and func_80436C18(ball): the player in touch with
// its bits on the side the ball rolls to, which holds the roll.
GAME_FUNC(0x80436BE0, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.call<func_80436BBC>(o) != 0 && f.call<func_80436B3C>(o) != 0 ? 1 : 0);
}
GAME_FUNC(0x80436C18, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.call<func_80436BBC>(o) != 0 && f.call<func_80436B7C>(o) != 0 ? 1 : 0);
}

// The ball's descriptor of its sub-state.
GAME_FUNC(0x80436C50, 0x5C) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kBallMotions);
}

// The ball's state entry.
GAME_FUNC(0x80436CAC, 0x78) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kBallEntries);
}

// func_80436D24(ball, other, vector): the touch passed to the other's
// contacted handler, seen from its side.
GAME_FUNC(0x80436D24, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), v = f.arg_u32(2);
    const uint32_t handler = f.get(header_of(f, other), ProbeHeader::contact_routine);
    if (handler == 0) return;
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t back = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(back + 4 * i, -f.rd<float>(v + 4 * i));
    f.call_addr(handler, other, o, back);
}

// func_80436D8C(ball): the probe step, then the push-outs of the ground
// and the two sides.
GAME_FUNC(0x80436D8C, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_80049D74>(o, f.get(o, GameObject::probe_set));
    f.call<func_8004D150>(o, Data::kGroundProbe, game::address_of<func_8004CEF8>(), std::bit_cast<uint32_t>(2.0f));
    f.call<func_8004D150>(o, Data::kSideProbeA, game::address_of<func_8004CF88>(), std::bit_cast<uint32_t>(-1.0f));
    f.call<func_8004D150>(o, Data::kSideProbeB, game::address_of<func_8004D06C>(), std::bit_cast<uint32_t>(1.0f));
    f.call<func_8004D618>(o, Data::kGroundProbe, game::address_of<func_80065284>());
    f.call<func_8004D618>(o, Data::kSideProbeA, game::address_of<func_8004D4C0>());
    f.call<func_8004D618>(o, Data::kSideProbeB, game::address_of<func_8004D56C>());
}

// func_80436E3C(u): the response table read at u degrees, one entry per
// 5 degrees, led in from the entry below; 0 below the first step.
GAME_FUNC(0x80436E3C, 0x70) {
    Frame f(rdram, ctx);
    const float u = f.arg_f(0);
    const float steps = u / Data::kResponseStep;
    if (!(steps >= 1.0f)) return f.ret_f(0.0f);
    const auto i = static_cast<int32_t>(steps);
    const uint32_t table = overlay_base() + Data::kResponseTable;
    const float t = f.rd<float>(table + 4u * static_cast<uint32_t>(i)), below = f.rd<float>(table + 4u * static_cast<uint32_t>(i - 1));
    f.ret_f(t + (t - below) * (u - Data::kResponseStep * static_cast<float>(i)) / Data::kResponseStep);
}

// func_80436EAC(a): how strongly a rider a degrees round the ball turns it:
// the cosine on the flanks, the table near the top.
GAME_FUNC(0x80436EAC, 0x90) {
    Frame f(rdram, ctx);
    const float a = f.arg_f(0);
    if (a < Data::kSteepBelow || a > Data::kSteepAbove) return f.ret_f(f.call_f<func_80066E88>(a));
    if (a <= 90.0f) return f.ret_f(f.call_f<func_80436E3C>(90.0f - a));
    f.ret_f(-f.call_f<func_80436E3C>(a - 90.0f));
}

// func_80436F3C(ball, player, p): the rider at offset p turns the ball by
// where it stands and how it runs, and is carried round with it.
GAME_FUNC(0x80436F3C, 0x10C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2), w = work_of(f, o);
    const float radius = f.get(w, MarkedBallWork::radius), x = f.rd<float>(p);
    const float c = x / radius;
    if (c < -1.0f || c > 1.0f) return;
    const float a = f.call_f<Math_FAcosF>(c) * image_f(f, Data::kAngleFactor);
    const float spin = f.get(w, MarkedBallWork::spin);
    const float shift = spin * f.call_f<func_80065954>(f.call_f<func_80066DE4>(a)) * radius * image_f(f, Data::kShiftFactor);
    const float k = f.call_f<func_80436EAC>(a);
    f.set(w, MarkedBallWork::spin,
          spin - (f.get(w, MarkedBallWork::contact_factor) * k -
                  f.get(player, GameObject::velocity[0]) * image_f(f, Data::kRiderSpeedFactor)));
    f.wr<float>(p, x - shift);
}

// func_80437048(ball, player, p): the rider set on the ball's top at p.x
// (at p.y beyond its rim), its feet there.
GAME_FUNC(0x80437048, 0xD0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    const float radius = f.get(work_of(f, o), MarkedBallWork::radius), x = f.rd<float>(p);
    const float q = radius * radius - x * x;
    const float y = q >= 0.0f ? -std::sqrt(q) : f.rd<float>(p + 4);
    f.set(player, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]) + x);
    f.set(player, GameObject::local_pos[1], f.get(o, GameObject::world_pos[1]) + y - half_height(f, player));
    f.set(player, GameObject::local_pos[2], f.get(o, GameObject::world_pos[2]) + f.rd<float>(p + 8));
}

// Push adjusters of the spin.
GAME_FUNC(0x80437118, 0x18) { Frame f(rdram, ctx); add_spin(f, MarkedBallWork::push_decrement, -1.0f); }
GAME_FUNC(0x80437130, 0x18) { Frame f(rdram, ctx); add_spin(f, MarkedBallWork::push_decrement, 1.0f); }
GAME_FUNC(0x80437148, 0x18) { Frame f(rdram, ctx); add_spin(f, MarkedBallWork::push_increment, 1.0f); }
GAME_FUNC(0x80437160, 0x18) { Frame f(rdram, ctx); add_spin(f, MarkedBallWork::push_increment, -1.0f); }

// func_80437178(ball, player): a player that can react, and whose feet are
// on something, takes the push.
GAME_FUNC(0x80437178, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(1);
    if (f.rd<uint8_t>(work_of(f, player) + Data::kPlayerHeld) != 0) return;
    if ((f.get(f.get(player, GameObject::probe_set), game::ObjProbeSet::contact) & game::ObjProbeSet::kFloorContact) == 0) return;
    f.call<func_8002F9D4>(player);
}

// func_804371BC(ball, player, p) and func_80437268(ball, player, p): a
// pusher on the right (left) held at the contact distance from the ball's
// centre, at its height p.y; where that height is past the distance, at p.x.
void hold_pusher(const Frame& f, float sign) {
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    const float reach = f.call_f<func_804374A8>(o, player);
    const float x = f.rd<float>(p), y = f.rd<float>(p + 4);
    const float q = reach * reach - y * y;
    f.set(player, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]) + (q < 0.0f ? x : sign * std::sqrt(q)));
}
GAME_FUNC(0x804371BC, 0xAC) { Frame f(rdram, ctx); hold_pusher(f, 1.0f); }
GAME_FUNC(0x80437268, 0xAC) { Frame f(rdram, ctx); hold_pusher(f, -1.0f); }

// func_80437314(ball, player, p): the push turns the ball by how the
// player runs (a) against how the ball moves (b).
GAME_FUNC(0x80437314, 0xDC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1);
    const float x = f.rd<float>(f.arg_u32(2));
    const float a = f.get(player, GameObject::velocity[0]), b = f.get(o, GameObject::velocity[0]);
    if (x > 0.0f) {
        if (a < 0.0f && (b >= 0.0f || a < b)) {
            f.call<func_80437148>(o);
            f.call<func_80437178>(o, player);
        } else if (a >= 0.0f && b >= 0.0f && a < b) {
            f.call<func_80437118>(o);
        }
    } else if (x < 0.0f && a > 0.0f && (b <= 0.0f || a > b)) {
        f.call<func_80437160>(o);
        f.call<func_80437178>(o, player);
    }
}

// func_804373F0(pair): f0 = its length.
GAME_FUNC(0x804373F0, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0);
    const float x = f.rd<float>(v), y = f.rd<float>(v + 4);
    f.ret_f(std::sqrt(x * x + y * y));
}

// func_80437410(ball, player): the player back in category list 3, no contact.
GAME_FUNC(0x80437410, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005FB74>(f.arg_u32(1));
    set_contact(f, o, MarkedBallWork::kNoContact);
}

// func_80437440(ball, player, p): r2 = 1 while the player may ride: free
// to, not standing on something else and within the ball's width.
GAME_FUNC(0x80437440, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    if (f.rd<uint8_t>(work_of(f, player) + Data::kPlayerHeld) != 0) return f.ret(0);
    if ((f.get(f.get(player, GameObject::probe_set), game::ObjProbeSet::contact) & game::ObjProbeSet::kFloorContact) != 0) {
        return f.ret(0);
    }
    f.ret(std::fabs(f.rd<float>(p)) <= f.get(work_of(f, o), MarkedBallWork::radius) ? 1 : 0);
}

// func_804374A8(ball, player): f0 = how near the player's side may come,
// the radius and the player's half-width.
GAME_FUNC(0x804374A8, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(1), header = header_of(f, player);
    const float half_width =
        static_cast<float>(f.get(header, ProbeHeader::box_half[0])) * f.rd<float>(f.get(header, ProbeHeader::scale));
    f.ret_f(f.get(work_of(f, f.arg_u32(0)), MarkedBallWork::radius) + image_f(f, Data::kReachFactor) * half_width);
}

// func_804374E8(ball, player): riding; the player out of category list 3.
GAME_FUNC(0x804374E8, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_8005FBC0>(f.arg_u32(1));
    set_contact(f, o, MarkedBallWork::kRiding);
}

GAME_FUNC(0x8043751C, 0x10) { Frame f(rdram, ctx); set_contact(f, f.arg_u32(0), MarkedBallWork::kNoContact); }
GAME_FUNC(0x8043752C, 0x14) { Frame f(rdram, ctx); set_contact(f, f.arg_u32(0), MarkedBallWork::kPushing); }

// func_80437540(ball, player, p): the rider at offset p turns the ball and
// is carried on its top; one that can no longer ride is let off where it
// is going.
GAME_FUNC(0x80437540, 0x110) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    const float hh = half_height(f, player);
    f.wr<float>(p + 4, f.rd<float>(p + 4) + hh);
    if (f.call<func_80437440>(o, player, p) != 0) {
        f.call<func_80436F3C>(o, player, p);
        f.call<func_80437048>(o, player, p);
        f.set(player, GameObject::velocity[1], 0.0f);
        return;
    }
    // Back to where the player's own motion takes it: p is its feet's.
    const Vec at = read_vec(f, p), ball = world_of(f, o);
    f.set(player, GameObject::local_pos[0], ball.x + at.x);
    f.set(player, GameObject::local_pos[1], ball.y + at.y - hh);
    f.set(player, GameObject::local_pos[2], ball.z + at.z);
    f.call<func_80437410>(o, player);
}

// func_80437650(ball, player, p): the pusher at offset p kept at the ball's
// side while it is within the contact distance, else it lets go.
GAME_FUNC(0x80437650, 0xEC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    if (f.rd<float>(p + 4) + half_height(f, player) < 0.0f) return (void)f.call<func_8043751C>(o);
    const float length = f.call_f<func_804373F0>(p), reach = f.call_f<func_804374A8>(o, player);
    if (reach < length) return (void)f.call<func_8043751C>(o);
    const float x = f.rd<float>(p);
    if (x > 0.0f) f.call<func_804371BC>(o, player, p);
    else if (x < 0.0f) f.call<func_80437268>(o, player, p);
    else f.set(player, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]));
    f.call<func_80437314>(o, player, p);
}

// func_8043773C(ball, player, d): a player at d beside the ball, within
// the contact distance, starts pushing it.
GAME_FUNC(0x8043773C, 0xD8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), d = f.arg_u32(2);
    if (f.rd<float>(d + 4) + half_height(f, player) < 0.0f) return;
    if (f.call_f<func_804374A8>(o, player) >= f.call_f<func_804373F0>(d)) f.call<func_8043752C>(o);
}

// func_80437814(ball, player, d): a player at d above the ball and within
// its radius lands on it.
GAME_FUNC(0x80437814, 0xF0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), d = f.arg_u32(2);
    if (f.rd<float>(d + 4) + half_height(f, player) >= 0.0f) return;
    if (f.call_f<func_804373F0>(d) <= f.get(work_of(f, o), MarkedBallWork::radius)) f.call<func_804374E8>(o, player);
}

// func_80437904(object): r2 = 1 while it holds a slot of the current object
// list.
GAME_FUNC(0x80437904, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = f.get(game::ObjListSet::kAddress, game::ObjListSet::current);
    const uint32_t slots = f.get(list, game::ObjList::slots);
    const int16_t count = f.get(list, game::ObjList::count), capacity = f.get(list, game::ObjList::capacity);
    // Vacated slots count toward the count, empty ones do not.
    int32_t left = count;
    for (int32_t i = 0; i < capacity && left > 0; i++) {
        const uint32_t v = f.rd<uint32_t>(slots + 4u * static_cast<uint32_t>(i));
        if (v == game::ObjList::kEmpty) continue;
        left--;
        if (v == o) return f.ret(1);
    }
    f.ret(0);
}

// func_80437960(ball, d): r2 = 1 when d lies inside the ball's reach box.
GAME_FUNC(0x80437960, 0xBC) {
    Frame f(rdram, ctx);
    const float reach = f.get(work_of(f, f.arg_u32(0)), MarkedBallWork::reach);
    const uint32_t d = f.arg_u32(1);
    f.ret(std::fabs(f.rd<float>(d)) < reach && std::fabs(f.rd<float>(d + 4)) < reach ? 1 : 0);
}

// func_80437A1C(ball): the player near the ball rides it, pushes it, or
// lands on it or starts pushing.
GAME_FUNC(0x80437A1C, 0x158) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t player = U32(f.call<func_8004700C>());
    if (player == 0) return;
    const Vec before = world_of(f, player), ball_before = world_of(f, o);
    f.set(w, MarkedBallWork::to_player[0], before.x - ball_before.x);
    f.set(w, MarkedBallWork::to_player[1], before.y - ball_before.y);
    f.set(w, MarkedBallWork::to_player[2], before.z - ball_before.z);
    ZadoveStackFrame locals(f.ctx, 48);
    const uint32_t player_at = locals.addr(0), ball_at = locals.addr(12), d = locals.addr(24), p = locals.addr(36);
    f.call<func_80047AB8>(player_at, player);
    f.call<func_80047AB8>(ball_at, o);
    const Vec pa = read_vec(f, player_at), ba = read_vec(f, ball_at);
    write_vec(f, d, {pa.x - ba.x, pa.y - ba.y, pa.z - ba.z});
    if (f.call<func_80437960>(o, d) == 0) return;
    const int32_t contact = f.get(w, MarkedBallWork::contact);
    if (contact != MarkedBallWork::kNoContact) {
        Vec off{f.get(w, MarkedBallWork::to_player[0]) + f.get(player, GameObject::velocity[0]),
                f.get(w, MarkedBallWork::to_player[1]) + f.get(player, GameObject::velocity[1]),
                f.get(w, MarkedBallWork::to_player[2]) + f.get(player, GameObject::velocity[2])};
        if (contact == MarkedBallWork::kRiding) {
            off.x -= f.get(player, GameObject::velocity[0]) * f.get(w, MarkedBallWork::rider_factor);
            write_vec(f, p, off);
            f.call<func_80437540>(o, player, p);
        } else if (contact == MarkedBallWork::kPushing) {
            off.x -= f.get(o, GameObject::velocity[0]);
            off.y -= f.get(o, GameObject::velocity[1]);
            off.z -= f.get(o, GameObject::velocity[2]);
            write_vec(f, p, off);
            f.call<func_80437650>(o, player, p);
        }
    } else if (f.get(player, GameObject::parent) == 0 && f.call<func_80437904>(player) != 0) {
        f.call<func_80437814>(o, player, d);
        f.call<func_8043773C>(o, player, d);
    }
    if (f.get(w, MarkedBallWork::contact) == MarkedBallWork::kRiding) {
        const uint32_t flags = work_of(f, player) + Data::kPlayerRiding;
        f.wr<uint32_t>(flags, f.rd<uint32_t>(flags) | Data::kRidingBits);
    }
}

// The roll, one step a routine (spin in degrees a frame, s the slope).

// func_80437B74(ball): the slope pulls the spin.
GAME_FUNC(0x80437B74, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float s = slope_of(f, o);
    const float pull = f.get(w, MarkedBallWork::slope_gain) * f.call_f<func_80066DE4>(s) / f.get(w, MarkedBallWork::radius) *
                       0.5f * image_f(f, Data::kSlopeFactor);
    set_spin(f, o, spin_of(f, o) + pull);
}

// func_80437C04(ball): speed x follows the roll along the slope.
GAME_FUNC(0x80437C04, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float s = slope_of(f, o);
    const float roll = -(f.get(w, MarkedBallWork::radius) * spin_of(f, o) * image_f(f, Data::kSpinToSpeed) *
                         image_f(f, Data::kSpinToSpeed2)) *
                       f.call_f<func_80066E88>(s);
    const float vx = f.get(o, GameObject::velocity[0]);
    f.set(o, GameObject::velocity[0], vx + (roll - vx) * image_f(f, Data::kSpeedApproach));
}

// func_80437CBC(ball): gravity up to the limit of speed y.
GAME_FUNC(0x80437CBC, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy < f.get(o, GameObject::target_velocity[1])) f.set(o, GameObject::velocity[1], vy + f.get(o, GameObject::velocity_step[1]));
}

// func_80437CF0(ball): the spin stops against a wall, a marker's side, the
// stage's edge or a player holding the ball on that side.
GAME_FUNC(0x80437CF0, 0x12C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float spin = spin_of(f, o);
    if (spin == 0.0f) return;
    const uint32_t stage = f.get(f.get(game::GameGlobals::kAddress, game::GameGlobals::camera), game::CameraRecord::stage_desc);
    const float x = f.get(o, GameObject::local_pos[0]), half = static_cast<float>(f.get(o, GameObject::width)) / 2.0f;
    const int32_t marker = f.get(w, MarkedBallWork::marker);
    bool rolls;
    if (spin > 0.0f) {
        const float left = f.get(stage, game::StageDesc::x_min) + Data::kLeftEdgeMargin;
        rolls = !probe_pushed(f, o, Data::kSideProbeA) && marker >= 0 && x > left + half && f.call<func_80436BE0>(o) == 0;
    } else {
        const float right = f.get(stage, game::StageDesc::x_max);
        rolls = !probe_pushed(f, o, Data::kSideProbeB) && marker <= 0 && x < right - half && f.call<func_80436C18>(o) == 0;
    }
    if (!rolls) set_spin(f, o, 0.0f);
}

// func_80437E1C(ball): in the air, speed x stops against a wall or a
// marker's side.
GAME_FUNC(0x80437E1C, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]);
    const int32_t marker = f.get(work_of(f, o), MarkedBallWork::marker);
    if ((vx < 0.0f && (probe_pushed(f, o, Data::kSideProbeA) || marker < 0)) ||
        (vx > 0.0f && (probe_pushed(f, o, Data::kSideProbeB) || marker > 0))) {
        f.set(o, GameObject::velocity[0], 0.0f);
    }
}

// func_80437EA4(ball): rolling friction, less on a slope, never past 0.
GAME_FUNC(0x80437EA4, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float spin = spin_of(f, o);
    if (spin == 0.0f) return;
    const float loss = f.get(work_of(f, o), MarkedBallWork::friction) * f.call_f<func_80066E88>(slope_of(f, o));
    set_spin(f, o, spin > 0.0f ? std::fmax(0.0f, spin - loss) : std::fmin(0.0f, spin + loss));
}

// func_80437F8C(ball): air drag takes speed x towards 0, not past it.
GAME_FUNC(0x80437F8C, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]), drag = f.get(work_of(f, o), MarkedBallWork::air_drag);
    f.set(o, GameObject::velocity[0], vx > 0.0f ? std::fmax(0.0f, vx - drag) : std::fmin(0.0f, vx + drag));
}

// func_80437FF4(ball): a spin below the threshold (less on a slope) stops.
GAME_FUNC(0x80437FF4, 0x80) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float t = f.get(work_of(f, o), MarkedBallWork::stop_threshold) * f.call_f<func_80066E88>(slope_of(f, o));
    const float spin = spin_of(f, o);
    if (-t < spin && spin < t) set_spin(f, o, 0.0f);
}

// func_80438074(ball): the spin within its maximum either way.
GAME_FUNC(0x80438074, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float most = f.get(work_of(f, o), MarkedBallWork::max_spin);
    set_spin(f, o, std::fmin(most, std::fmax(-most, spin_of(f, o))));
}

// func_804380B8(ball): falling onto the ground loses speed y.
GAME_FUNC(0x804380B8, 0x84) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (!(vy > 0.0f)) return;
    const float keep = f.get(work_of(f, o), MarkedBallWork::landing_damping) * f.call_f<func_80066E88>(slope_of(f, o));
    f.set(o, GameObject::velocity[1], vy * keep);
}

// func_8043813C(ball): a speed y below the snap threshold either way is 0.
GAME_FUNC(0x8043813C, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float snap = f.get(work_of(f, o), MarkedBallWork::snap_threshold), vy = f.get(o, GameObject::velocity[1]);
    if (-snap < vy && vy < snap) f.set(o, GameObject::velocity[1], 0.0f);
}

// func_80438180(ball): the roll angle turns by the spin, kept in [0, 360).
GAME_FUNC(0x80438180, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float angle = f.get(o, GameObject::local_rot[2]) + spin_of(f, o);
    if (angle >= 360.0f) angle -= 360.0f;
    else if (angle < 0.0f) angle += 360.0f;
    f.set(o, GameObject::local_rot[2], angle);
}

// func_804381F4(ball): its rolling sound stopped, if it plays.
GAME_FUNC(0x804381F4, 0x40) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == 10) return;
    f.call<func_80067878>(Data::kSoundRow, column);
    f.set(o, GameObject::sound_column, int16_t{10});
}

// func_80438234(ball): the rolling sound, silent in the slow band of speed x.
GAME_FUNC(0x80438234, 0xCC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]);
    if (image_f(f, Data::kSilentLow) < vx && vx < image_f(f, Data::kSilentHigh)) {
        f.call<func_804381F4>(o);
        return;
    }
    const uint32_t args = U32(f.call<func_80067D5C>(Data::kSoundValue, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == 10) f.set(o, GameObject::sound_column, static_cast<int16_t>(f.call<func_80067F78>(Data::kSoundRow, args)));
    else f.call<func_800678F0>(Data::kSoundRow, column, args);
}

// func_80438300(ball): its frame: the velocity's outcode, the tile probes,
// the player, the roll on the ground or the fall in the air, then speed y
// snapped, the roll angle, and the rolling sound.
GAME_FUNC(0x80438300, 0xDC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::outcode, static_cast<int32_t>(f.call<func_80048214>(o)));
    f.call<func_80436D8C>(o);
    f.call<func_80437A1C>(o);
    if (probe_pushed(f, o, Data::kGroundProbe)) {
        f.call<func_80437B74>(o);
        f.call<func_80437CF0>(o);
        f.call<func_80437EA4>(o);
        f.call<func_804380B8>(o);
        f.call<func_80437FF4>(o);
        f.call<func_80438074>(o);
        f.call<func_80437C04>(o);
    } else {
        f.call<func_80437CF0>(o);
        f.call<func_80437E1C>(o);
        f.call<func_80437F8C>(o);
        f.call<func_80437CBC>(o);
    }
    f.call<func_8043813C>(o);
    f.call<func_80438180>(o);
    f.set(work_of(f, o), MarkedBallWork::marker, 0);
    f.call<func_80438234>(o);
}

// func_804383DC(ball): its work record, filled; r2 = it or 0.
GAME_FUNC(0x804383DC, 0x144) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<func_80045A34>(o, MarkedBallWork::kSize));
    if (w == 0) return f.ret(0);
    const float radius = Data::kRadius * f.get(o, GameObject::local_scale[0]);
    f.set(w, MarkedBallWork::spin, 0.0f);
    f.set(w, MarkedBallWork::radius, radius);
    f.set(w, MarkedBallWork::spare, image_f(f, Data::kSpare));
    f.set(w, MarkedBallWork::snap_threshold, image_f(f, Data::kSnapThreshold));
    f.set(w, MarkedBallWork::slope_gain, image_f(f, Data::kSlopeGain));
    f.set(w, MarkedBallWork::landing_damping, image_f(f, Data::kLandingDamping));
    f.set(w, MarkedBallWork::spare_pair[0], Data::kSpareHalf);
    f.set(w, MarkedBallWork::spare_pair[1], Data::kSpareHalf);
    f.set(w, MarkedBallWork::stop_threshold, image_f(f, Data::kStopThreshold));
    f.set(w, MarkedBallWork::max_spin, image_f(f, Data::kMaxSpin));
    f.set(w, MarkedBallWork::friction, image_f(f, Data::kStopThreshold));
    f.set(w, MarkedBallWork::air_drag, image_f(f, Data::kAirDrag));
    f.set(w, MarkedBallWork::reach, Data::kReach);
    f.set(w, MarkedBallWork::contact, MarkedBallWork::kNoContact);
    const uint32_t player = U32(f.call<func_8004700C>());
    for (uint32_t i = 0; i < 3; i++)
        f.set(w, MarkedBallWork::to_player[i],
              player != 0 ? f.get(o, GameObject::local_pos[i]) - f.get(player, GameObject::local_pos[i]) : radius);
    f.set(w, MarkedBallWork::rider_factor, image_f(f, Data::kRiderFactor));
    f.set(w, MarkedBallWork::contact_factor, image_f(f, Data::kSnapThreshold));
    f.set(w, MarkedBallWork::push_increment, image_f(f, Data::kSnapThreshold));
    f.set(w, MarkedBallWork::push_decrement, image_f(f, Data::kAirDrag));
    f.set(w, MarkedBallWork::marker, 0);
    f.ret(w);
}

// func_80438520(ball): its contact handler.
GAME_FUNC(0x80438520, 0x18) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, game::address_of<func_80436D24>());
}

// func_80438538(ball): the removal, its rolling sound stopped first.
GAME_FUNC(0x80438538, 0x28) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804381F4>(o);
    f.call<func_80045BD8>(o);
}

// func_80438560(ball): init; a ball without its work or its part is
// destroyed.
GAME_FUNC(0x80438560, 0xC8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    if (f.call<func_804383DC>(o) == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kBallGfx);
    f.set(o, GameObject::pivot[0], 0.0f);
    f.set(o, GameObject::pivot[1], 0.0f);
    f.call<func_80438520>(o);
    f.call<func_80438628>(o, Data::kMode, 0, 0);
    f.set(o, GameObject::motion_routine, game::address_of<func_800483B8>());
    f.set(game::ObjectRun::change_flag, 1);
    if (f.call<func_804369D8>(o) == 0) {
        f.call<func_800445A4>(o);
        return;
    }
    f.set(o, GameObject::sound_column, int16_t{10});
    f.set(o, GameObject::removal_routine, game::address_of<func_80438538>());
}

// The ball's state setter.
GAME_FUNC(0x80438628, 0x68) {
    Frame f(rdram, ctx);
    set_state<func_80436C50, func_80436CAC>(f, overlay_base() + Data::kBallRoutines);
}

// func_80438690(marker, other, vector): a touching ball may roll only
// away from the marker's side.
GAME_FUNC(0x80438690, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != Data::kBallKind) return;
    f.set(f.get(other, GameObject::work), MarkedBallWork::marker, f.rd<float>(f.arg_u32(2)) >= 0.0f ? 1 : -1);
}

// func_804386DC(marker): its contacted handler.
GAME_FUNC(0x804386DC, 0x18) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<func_80438690>());
}

// A state routine that does nothing: the marker's.
GAME_FUNC(0x804386F4, 0x8) {}

// func_804386FC(marker): init; it only waits to be touched.
GAME_FUNC(0x804386FC, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_804386DC>(o);
    f.set(o, GameObject::state_routine, game::address_of<func_804386F4>());
}
