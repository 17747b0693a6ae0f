// The rolling ball with its attached part and the roll-direction marker:
// the entry, the inits and state setters of the ball and its part, the
// contact handlers that pass a touch on and set the ball's roll direction,
// and the ball's removal with its rolling sound.
#define GAME_SECTION_ROM 0xB96B00u
#define GAME_SECTION_RAM 0x804368A0u
#include <bit>
#include <cmath>

#include "game/function.h"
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
