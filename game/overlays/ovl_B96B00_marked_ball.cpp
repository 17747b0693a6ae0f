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
void set_contact(const Frame& f, uint32_t o, int32_t state) { f.set(work_of(f, o), MarkedBallWork::contact, state); }
void add_spin(const Frame& f, game::Field<float> amount, float sign) {
    const uint32_t w = work_of(f, f.arg_u32(0));
    f.set(w, MarkedBallWork::spin, f.get(w, MarkedBallWork::spin) + sign * f.get(w, amount));
}
uint32_t header_of(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::header);
}
// The player's half-height: its box's centre and half-extent in y, scaled.
float half_height(const Frame& f, uint32_t player) {
    const uint32_t header = header_of(f, player);
    const float extent =
        static_cast<float>(f.get(header, ProbeHeader::box_half[1]) + f.get(header, ProbeHeader::box_centre[1]));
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
uint32_t contact_of(const Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), game::ObjProbeSet::contact);
}
bool probe_pushed(const Frame& f, uint32_t o, uint32_t probe) {
    return f.get(game::collision::entry_of(f.rdram, o, probe), game::ProbeEntry::valid) != 0;
}
// The slope under the ball in degrees: its ground probe's tile, row 0.
float slope_of(const Frame& f, uint32_t o) {
    return f.call_f<tile_angle_by_code>(
        f.get(game::collision::entry_of(f.rdram, o, Data::kGroundProbe), game::ProbeEntry::code), 0u);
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

// marked_ball_entry: entry (offset 0): the init of the part, the ball or the marker; 0 for any
// other code.
GAME_FUNC(0x804368A0, 0x54, marked_ball_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kPartKind:
            return f.ret(game::address_of<marked_ball_part_init>());
        case Data::kBallKind:
            return f.ret(game::address_of<marked_ball_init>());
        case Data::kMarkerKind:
            return f.ret(game::address_of<marked_ball_marker_init>());
        default:
            return f.ret(0);
    }
}

// marked_ball_part_set_motion: the part's descriptor of its sub-state.
GAME_FUNC(0x804368F4, 0x5C, marked_ball_part_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kPartMotions);
}

// marked_ball_part_start_entry: the part's state entry.
GAME_FUNC(0x80436950, 0x78, marked_ball_part_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kPartEntries);
}

// marked_ball_state_idle: routines that do nothing: a state routine and the part's own init (the
// ball sets the part up).
GAME_FUNC(0x804369C8, 0x8, marked_ball_state_idle) {}
GAME_FUNC(0x804369D0, 0x8, marked_ball_part_init) {}

// marked_ball_make_part(ball): the attached part, made and set up beside the ball;
// r2 = it, or 0 with no instance number or no record free.
GAME_FUNC(0x804369D8, 0xFC, marked_ball_make_part) {
    Frame f(rdram, ctx);
    const uint32_t ball = f.arg_u32(0);
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(Data::kPartKind));
    if (n == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t part = U32(
        f.call<object_create>(static_cast<uint32_t>(Data::kPartKind) << 16 | n, std::bit_cast<uint32_t>(Data::kPartX),
                              std::bit_cast<uint32_t>(Data::kPartY), std::bit_cast<uint32_t>(Data::kPartZ)));
    if (part == 0) return f.ret(0);
    f.set(part, GameObject::id_low,
          static_cast<uint16_t>((f.get(part, GameObject::id_low) & game::ObjId::kClassMask) |
                                (n & game::ObjId::kInstanceMask)));
    f.set(part, GameObject::fullness, 255);
    f.set(part, GameObject::hidden, uint8_t{0});
    f.set(f.get(part, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kPartGfx);
    f.call<marked_ball_part_set_state>(part, Data::kMode, 0, 0);
    f.set(part, GameObject::motion_routine, 0);
    f.call<object_child_attach>(ball, part);
    for (uint32_t i = 0; i < 3; i++) f.set(part, GameObject::local_scale[i], f.get(ball, GameObject::local_scale[i]));
    f.set(game::ObjectRun::change_flag, 1);
    f.ret(part);
}

// marked_ball_part_set_state: the part's state setter.
GAME_FUNC(0x80436AD4, 0x68, marked_ball_part_set_state) {
    Frame f(rdram, ctx);
    set_state<marked_ball_part_set_motion, marked_ball_part_start_entry>(f, overlay_base() + Data::kPartRoutines);
}

// marked_ball_player_touch_side_b: marked_ball_player_touch_side_b(ball) and marked_ball_player_touch_side_a(ball): r2
// = 1 when the player touching the ball has contact bits on the one side or the other.
GAME_FUNC(0x80436B3C, 0x40, marked_ball_player_touch_side_b) {
    Frame f(rdram, ctx);
    const uint32_t player = U32(f.call<player_find>());
    f.ret(player != 0 && (contact_of(f, player) & game::ObjProbeSet::kSideBContact) != 0 ? 1 : 0);
}
GAME_FUNC(0x80436B7C, 0x40, marked_ball_player_touch_side_a) {
    Frame f(rdram, ctx);
    const uint32_t player = U32(f.call<player_find>());
    f.ret(player != 0 && (contact_of(f, player) & game::ObjProbeSet::kSideAContact) != 0 ? 1 : 0);
}

// marked_ball_player_in_contact(ball): r2 = 1 while the player rides or pushes it.
GAME_FUNC(0x80436BBC, 0x24, marked_ball_player_in_contact) {
    Frame f(rdram, ctx);
    f.ret(f.get(work_of(f, f.arg_u32(0)), MarkedBallWork::contact) != MarkedBallWork::kNoContact ? 1 : 0);
}

// marked_ball_held_side_b: marked_ball_held_side_b(ball) and marked_ball_held_side_a(ball): the player in touch with
// its bits on the side the ball rolls to, which holds the roll.
GAME_FUNC(0x80436BE0, 0x38, marked_ball_held_side_b) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.call<marked_ball_player_in_contact>(o) != 0 && f.call<marked_ball_player_touch_side_b>(o) != 0 ? 1 : 0);
}
GAME_FUNC(0x80436C18, 0x38, marked_ball_held_side_a) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.ret(f.call<marked_ball_player_in_contact>(o) != 0 && f.call<marked_ball_player_touch_side_a>(o) != 0 ? 1 : 0);
}

// marked_ball_set_motion: the ball's descriptor of its sub-state.
GAME_FUNC(0x80436C50, 0x5C, marked_ball_set_motion) {
    Frame f(rdram, ctx);
    game::kinds::set_table_motion(f, overlay_base() + Data::kBallMotions);
}

// marked_ball_start_entry: the ball's state entry.
GAME_FUNC(0x80436CAC, 0x78, marked_ball_start_entry) {
    Frame f(rdram, ctx);
    game::kinds::start_table_entry(f, overlay_base() + Data::kBallEntries);
}

// marked_ball_pass_touch(ball, other, vector): the touch passed to the other's
// contacted handler, seen from its side.
GAME_FUNC(0x80436D24, 0x68, marked_ball_pass_touch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), v = f.arg_u32(2);
    const uint32_t handler = f.get(header_of(f, other), ProbeHeader::contact_routine);
    if (handler == 0) return;
    ZadoveStackFrame locals(f.ctx, 16);
    const uint32_t back = locals.addr(0);
    for (uint32_t i = 0; i < 3; i++) f.wr<float>(back + 4 * i, -f.rd<float>(v + 4 * i));
    f.call_addr(handler, other, o, back);
}

// marked_ball_probe_tiles(ball): the probe step, then the push-outs of the ground
// and the two sides.
GAME_FUNC(0x80436D8C, 0xB0, marked_ball_probe_tiles) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    f.call<probe_solid_callback>(o, Data::kGroundProbe, game::address_of<probe_entry_push_layered_biased>(),
                                 std::bit_cast<uint32_t>(2.0f));
    f.call<probe_solid_callback>(o, Data::kSideProbeA, game::address_of<probe_entry_push_right_biased>(),
                                 std::bit_cast<uint32_t>(-1.0f));
    f.call<probe_solid_callback>(o, Data::kSideProbeB, game::address_of<probe_entry_push_left_biased>(),
                                 std::bit_cast<uint32_t>(1.0f));
    f.call<probe_solid_callback_push>(o, Data::kGroundProbe, game::address_of<removal_routine_empty>());
    f.call<probe_solid_callback_push>(o, Data::kSideProbeA, game::address_of<probe_cancel_side_a_valid>());
    f.call<probe_solid_callback_push>(o, Data::kSideProbeB, game::address_of<probe_cancel_side_b_valid>());
}

// marked_ball_response_at(u): the response table read at u degrees, one entry per
// 5 degrees, led in from the entry below; 0 below the first step.
GAME_FUNC(0x80436E3C, 0x70, marked_ball_response_at) {
    Frame f(rdram, ctx);
    const float u = f.arg_f(0);
    const float steps = u / Data::kResponseStep;
    if (!(steps >= 1.0f)) return f.ret_f(0.0f);
    const auto i = static_cast<int32_t>(steps);
    const uint32_t table = overlay_base() + Data::kResponseTable;
    const float t = f.rd<float>(table + 4u * static_cast<uint32_t>(i)),
                below = f.rd<float>(table + 4u * static_cast<uint32_t>(i - 1));
    f.ret_f(t + (t - below) * (u - Data::kResponseStep * static_cast<float>(i)) / Data::kResponseStep);
}

// marked_ball_rider_leverage(a): how strongly a rider a degrees round the ball turns it:
// the cosine on the flanks, the table near the top.
GAME_FUNC(0x80436EAC, 0x90, marked_ball_rider_leverage) {
    Frame f(rdram, ctx);
    const float a = f.arg_f(0);
    if (a < Data::kSteepBelow || a > Data::kSteepAbove) return f.ret_f(f.call_f<angle_cosine>(a));
    if (a <= 90.0f) return f.ret_f(f.call_f<marked_ball_response_at>(90.0f - a));
    f.ret_f(-f.call_f<marked_ball_response_at>(a - 90.0f));
}

// marked_ball_rider_turn(ball, player, p): the rider at offset p turns the ball by
// where it stands and how it runs, and is carried round with it.
GAME_FUNC(0x80436F3C, 0x10C, marked_ball_rider_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2), w = work_of(f, o);
    const float radius = f.get(w, MarkedBallWork::radius), x = f.rd<float>(p);
    const float c = x / radius;
    if (c < -1.0f || c > 1.0f) return;
    const float a = f.call_f<Math_FAcosF>(c) * image_f(f, Data::kAngleFactor);
    const float spin = f.get(w, MarkedBallWork::spin);
    const float shift =
        spin * f.call_f<float_absolute>(f.call_f<angle_sine>(a)) * radius * image_f(f, Data::kShiftFactor);
    const float k = f.call_f<marked_ball_rider_leverage>(a);
    f.set(w, MarkedBallWork::spin,
          spin - (f.get(w, MarkedBallWork::contact_factor) * k -
                  f.get(player, GameObject::velocity[0]) * image_f(f, Data::kRiderSpeedFactor)));
    f.wr<float>(p, x - shift);
}

// marked_ball_rider_place(ball, player, p): the rider set on the ball's top at p.x
// (at p.y beyond its rim), its feet there.
GAME_FUNC(0x80437048, 0xD0, marked_ball_rider_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    const float radius = f.get(work_of(f, o), MarkedBallWork::radius), x = f.rd<float>(p);
    const float q = radius * radius - x * x;
    const float y = q >= 0.0f ? -std::sqrt(q) : f.rd<float>(p + 4);
    f.set(player, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]) + x);
    f.set(player, GameObject::local_pos[1], f.get(o, GameObject::world_pos[1]) + y - half_height(f, player));
    f.set(player, GameObject::local_pos[2], f.get(o, GameObject::world_pos[2]) + f.rd<float>(p + 8));
}

// marked_ball_spin_minus_decrement: push adjusters of the spin.
GAME_FUNC(0x80437118, 0x18, marked_ball_spin_minus_decrement) {
    Frame f(rdram, ctx);
    add_spin(f, MarkedBallWork::push_decrement, -1.0f);
}
GAME_FUNC(0x80437130, 0x18, marked_ball_spin_plus_decrement) {
    Frame f(rdram, ctx);
    add_spin(f, MarkedBallWork::push_decrement, 1.0f);
}
GAME_FUNC(0x80437148, 0x18, marked_ball_spin_plus_increment) {
    Frame f(rdram, ctx);
    add_spin(f, MarkedBallWork::push_increment, 1.0f);
}
GAME_FUNC(0x80437160, 0x18, marked_ball_spin_minus_increment) {
    Frame f(rdram, ctx);
    add_spin(f, MarkedBallWork::push_increment, -1.0f);
}

// marked_ball_player_take_push(ball, player): a player that can react, and whose feet are
// on something, takes the push.
GAME_FUNC(0x80437178, 0x44, marked_ball_player_take_push) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(1);
    if (f.rd<uint8_t>(work_of(f, player) + Data::kPlayerHeld) != 0) return;
    if ((f.get(f.get(player, GameObject::probe_set), game::ObjProbeSet::contact) & game::ObjProbeSet::kFloorContact) ==
        0)
        return;
    f.call<shared_state_request_push>(player);
}

// marked_ball_hold_pusher_right(ball, player, p) and marked_ball_hold_pusher_left(ball, player, p): a
// pusher on the right (left) held at the contact distance from the ball's
// centre, at its height p.y; where that height is past the distance, at p.x.
void hold_pusher(const Frame& f, float sign) {
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    const float reach = f.call_f<marked_ball_contact_distance>(o, player);
    const float x = f.rd<float>(p), y = f.rd<float>(p + 4);
    const float q = reach * reach - y * y;
    f.set(player, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]) + (q < 0.0f ? x : sign * std::sqrt(q)));
}
GAME_FUNC(0x804371BC, 0xAC, marked_ball_hold_pusher_right) {
    Frame f(rdram, ctx);
    hold_pusher(f, 1.0f);
}
GAME_FUNC(0x80437268, 0xAC, marked_ball_hold_pusher_left) {
    Frame f(rdram, ctx);
    hold_pusher(f, -1.0f);
}

// marked_ball_push_turn(ball, player, p): the push turns the ball by how the
// player runs (a) against how the ball moves (b).
GAME_FUNC(0x80437314, 0xDC, marked_ball_push_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1);
    const float x = f.rd<float>(f.arg_u32(2));
    const float a = f.get(player, GameObject::velocity[0]), b = f.get(o, GameObject::velocity[0]);
    if (x > 0.0f) {
        if (a < 0.0f && (b >= 0.0f || a < b)) {
            f.call<marked_ball_spin_plus_increment>(o);
            f.call<marked_ball_player_take_push>(o, player);
        } else if (a >= 0.0f && b >= 0.0f && a < b) {
            f.call<marked_ball_spin_minus_decrement>(o);
        }
    } else if (x < 0.0f && a > 0.0f && (b <= 0.0f || a > b)) {
        f.call<marked_ball_spin_minus_increment>(o);
        f.call<marked_ball_player_take_push>(o, player);
    }
}

// marked_ball_pair_length(pair): f0 = its length.
GAME_FUNC(0x804373F0, 0x20, marked_ball_pair_length) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0);
    const float x = f.rd<float>(v), y = f.rd<float>(v + 4);
    f.ret_f(std::sqrt(x * x + y * y));
}

// marked_ball_release_player(ball, player): the player back in category list 3, no contact.
GAME_FUNC(0x80437410, 0x30, marked_ball_release_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_join_riders>(f.arg_u32(1));
    set_contact(f, o, MarkedBallWork::kNoContact);
}

// marked_ball_player_may_ride(ball, player, p): r2 = 1 while the player may ride: free
// to, not standing on something else and within the ball's width.
GAME_FUNC(0x80437440, 0x68, marked_ball_player_may_ride) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    if (f.rd<uint8_t>(work_of(f, player) + Data::kPlayerHeld) != 0) return f.ret(0);
    if ((f.get(f.get(player, GameObject::probe_set), game::ObjProbeSet::contact) & game::ObjProbeSet::kFloorContact) !=
        0) {
        return f.ret(0);
    }
    f.ret(std::fabs(f.rd<float>(p)) <= f.get(work_of(f, o), MarkedBallWork::radius) ? 1 : 0);
}

// marked_ball_contact_distance(ball, player): f0 = how near the player's side may come,
// the radius and the player's half-width.
GAME_FUNC(0x804374A8, 0x40, marked_ball_contact_distance) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(1), header = header_of(f, player);
    const float half_width =
        static_cast<float>(f.get(header, ProbeHeader::box_half[0])) * f.rd<float>(f.get(header, ProbeHeader::scale));
    f.ret_f(f.get(work_of(f, f.arg_u32(0)), MarkedBallWork::radius) + image_f(f, Data::kReachFactor) * half_width);
}

// marked_ball_start_riding(ball, player): riding; the player out of category list 3.
GAME_FUNC(0x804374E8, 0x34, marked_ball_start_riding) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_leave_riders>(f.arg_u32(1));
    set_contact(f, o, MarkedBallWork::kRiding);
}

GAME_FUNC(0x8043751C, 0x10, marked_ball_clear_contact) {
    Frame f(rdram, ctx);
    set_contact(f, f.arg_u32(0), MarkedBallWork::kNoContact);
}
GAME_FUNC(0x8043752C, 0x14, marked_ball_start_pushing) {
    Frame f(rdram, ctx);
    set_contact(f, f.arg_u32(0), MarkedBallWork::kPushing);
}

// marked_ball_carry_rider(ball, player, p): the rider at offset p turns the ball and
// is carried on its top; one that can no longer ride is let off where it
// is going.
GAME_FUNC(0x80437540, 0x110, marked_ball_carry_rider) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    const float hh = half_height(f, player);
    f.wr<float>(p + 4, f.rd<float>(p + 4) + hh);
    if (f.call<marked_ball_player_may_ride>(o, player, p) != 0) {
        f.call<marked_ball_rider_turn>(o, player, p);
        f.call<marked_ball_rider_place>(o, player, p);
        f.set(player, GameObject::velocity[1], 0.0f);
        return;
    }
    // Back to where the player's own motion takes it: p is its feet's.
    const Vec at = read_vec(f, p), ball = world_of(f, o);
    f.set(player, GameObject::local_pos[0], ball.x + at.x);
    f.set(player, GameObject::local_pos[1], ball.y + at.y - hh);
    f.set(player, GameObject::local_pos[2], ball.z + at.z);
    f.call<marked_ball_release_player>(o, player);
}

// marked_ball_keep_pusher(ball, player, p): the pusher at offset p kept at the ball's
// side while it is within the contact distance, else it lets go.
GAME_FUNC(0x80437650, 0xEC, marked_ball_keep_pusher) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), p = f.arg_u32(2);
    if (f.rd<float>(p + 4) + half_height(f, player) < 0.0f) return (void)f.call<marked_ball_clear_contact>(o);
    const float length = f.call_f<marked_ball_pair_length>(p),
                reach = f.call_f<marked_ball_contact_distance>(o, player);
    if (reach < length) return (void)f.call<marked_ball_clear_contact>(o);
    const float x = f.rd<float>(p);
    if (x > 0.0f)
        f.call<marked_ball_hold_pusher_right>(o, player, p);
    else if (x < 0.0f)
        f.call<marked_ball_hold_pusher_left>(o, player, p);
    else
        f.set(player, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]));
    f.call<marked_ball_push_turn>(o, player, p);
}

// marked_ball_try_push(ball, player, d): a player at d beside the ball, within
// the contact distance, starts pushing it.
GAME_FUNC(0x8043773C, 0xD8, marked_ball_try_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), d = f.arg_u32(2);
    if (f.rd<float>(d + 4) + half_height(f, player) < 0.0f) return;
    if (f.call_f<marked_ball_contact_distance>(o, player) >= f.call_f<marked_ball_pair_length>(d))
        f.call<marked_ball_start_pushing>(o);
}

// marked_ball_try_land(ball, player, d): a player at d above the ball and within
// its radius lands on it.
GAME_FUNC(0x80437814, 0xF0, marked_ball_try_land) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), player = f.arg_u32(1), d = f.arg_u32(2);
    if (f.rd<float>(d + 4) + half_height(f, player) >= 0.0f) return;
    if (f.call_f<marked_ball_pair_length>(d) <= f.get(work_of(f, o), MarkedBallWork::radius))
        f.call<marked_ball_start_riding>(o, player);
}

// marked_ball_in_object_list(object): r2 = 1 while it holds a slot of the current object
// list.
GAME_FUNC(0x80437904, 0x5C, marked_ball_in_object_list) {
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

// marked_ball_in_reach(ball, d): r2 = 1 when d lies inside the ball's reach box.
GAME_FUNC(0x80437960, 0xBC, marked_ball_in_reach) {
    Frame f(rdram, ctx);
    const float reach = f.get(work_of(f, f.arg_u32(0)), MarkedBallWork::reach);
    const uint32_t d = f.arg_u32(1);
    f.ret(std::fabs(f.rd<float>(d)) < reach && std::fabs(f.rd<float>(d + 4)) < reach ? 1 : 0);
}

// marked_ball_player_step(ball): the player near the ball rides it, pushes it, or
// lands on it or starts pushing.
GAME_FUNC(0x80437A1C, 0x158, marked_ball_player_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t player = U32(f.call<player_find>());
    if (player == 0) return;
    const Vec before = world_of(f, player), ball_before = world_of(f, o);
    f.set(w, MarkedBallWork::to_player[0], before.x - ball_before.x);
    f.set(w, MarkedBallWork::to_player[1], before.y - ball_before.y);
    f.set(w, MarkedBallWork::to_player[2], before.z - ball_before.z);
    ZadoveStackFrame locals(f.ctx, 48);
    const uint32_t player_at = locals.addr(0), ball_at = locals.addr(12), d = locals.addr(24), p = locals.addr(36);
    f.call<object_world_position>(player_at, player);
    f.call<object_world_position>(ball_at, o);
    const Vec pa = read_vec(f, player_at), ba = read_vec(f, ball_at);
    write_vec(f, d, {pa.x - ba.x, pa.y - ba.y, pa.z - ba.z});
    if (f.call<marked_ball_in_reach>(o, d) == 0) return;
    const int32_t contact = f.get(w, MarkedBallWork::contact);
    if (contact != MarkedBallWork::kNoContact) {
        Vec off{f.get(w, MarkedBallWork::to_player[0]) + f.get(player, GameObject::velocity[0]),
                f.get(w, MarkedBallWork::to_player[1]) + f.get(player, GameObject::velocity[1]),
                f.get(w, MarkedBallWork::to_player[2]) + f.get(player, GameObject::velocity[2])};
        if (contact == MarkedBallWork::kRiding) {
            off.x -= f.get(player, GameObject::velocity[0]) * f.get(w, MarkedBallWork::rider_factor);
            write_vec(f, p, off);
            f.call<marked_ball_carry_rider>(o, player, p);
        } else if (contact == MarkedBallWork::kPushing) {
            off.x -= f.get(o, GameObject::velocity[0]);
            off.y -= f.get(o, GameObject::velocity[1]);
            off.z -= f.get(o, GameObject::velocity[2]);
            write_vec(f, p, off);
            f.call<marked_ball_keep_pusher>(o, player, p);
        }
    } else if (f.get(player, GameObject::parent) == 0 && f.call<marked_ball_in_object_list>(player) != 0) {
        f.call<marked_ball_try_land>(o, player, d);
        f.call<marked_ball_try_push>(o, player, d);
    }
    if (f.get(w, MarkedBallWork::contact) == MarkedBallWork::kRiding) {
        const uint32_t flags = work_of(f, player) + Data::kPlayerRiding;
        f.wr<uint32_t>(flags, f.rd<uint32_t>(flags) | Data::kRidingBits);
    }
}

// The roll, one step a routine (spin in degrees a frame, s the slope).

// marked_ball_slope_pull(ball): the slope pulls the spin.
GAME_FUNC(0x80437B74, 0x90, marked_ball_slope_pull) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float s = slope_of(f, o);
    const float pull = f.get(w, MarkedBallWork::slope_gain) * f.call_f<angle_sine>(s) /
                       f.get(w, MarkedBallWork::radius) * 0.5f * image_f(f, Data::kSlopeFactor);
    set_spin(f, o, spin_of(f, o) + pull);
}

// marked_ball_roll_speed(ball): speed x follows the roll along the slope.
GAME_FUNC(0x80437C04, 0xB8, marked_ball_roll_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float s = slope_of(f, o);
    const float roll = -(f.get(w, MarkedBallWork::radius) * spin_of(f, o) * image_f(f, Data::kSpinToSpeed) *
                         image_f(f, Data::kSpinToSpeed2)) *
                       f.call_f<angle_cosine>(s);
    const float vx = f.get(o, GameObject::velocity[0]);
    f.set(o, GameObject::velocity[0], vx + (roll - vx) * image_f(f, Data::kSpeedApproach));
}

// marked_ball_gravity(ball): gravity up to the limit of speed y.
GAME_FUNC(0x80437CBC, 0x34, marked_ball_gravity) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (vy < f.get(o, GameObject::target_velocity[1]))
        f.set(o, GameObject::velocity[1], vy + f.get(o, GameObject::velocity_step[1]));
}

// marked_ball_spin_block(ball): the spin stops against a wall, a marker's side, the
// stage's edge or a player holding the ball on that side.
GAME_FUNC(0x80437CF0, 0x12C, marked_ball_spin_block) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float spin = spin_of(f, o);
    if (spin == 0.0f) return;
    const uint32_t stage =
        f.get(f.get(game::GameGlobals::kAddress, game::GameGlobals::camera), game::CameraRecord::stage_desc);
    const float x = f.get(o, GameObject::local_pos[0]), half = static_cast<float>(f.get(o, GameObject::width)) / 2.0f;
    const int32_t marker = f.get(w, MarkedBallWork::marker);
    bool rolls;
    if (spin > 0.0f) {
        const float left = f.get(stage, game::StageDesc::x_min) + Data::kLeftEdgeMargin;
        rolls = !probe_pushed(f, o, Data::kSideProbeA) && marker >= 0 && x > left + half &&
                f.call<marked_ball_held_side_b>(o) == 0;
    } else {
        const float right = f.get(stage, game::StageDesc::x_max);
        rolls = !probe_pushed(f, o, Data::kSideProbeB) && marker <= 0 && x < right - half &&
                f.call<marked_ball_held_side_a>(o) == 0;
    }
    if (!rolls) set_spin(f, o, 0.0f);
}

// marked_ball_air_block(ball): in the air, speed x stops against a wall or a
// marker's side.
GAME_FUNC(0x80437E1C, 0x88, marked_ball_air_block) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]);
    const int32_t marker = f.get(work_of(f, o), MarkedBallWork::marker);
    if ((vx < 0.0f && (probe_pushed(f, o, Data::kSideProbeA) || marker < 0)) ||
        (vx > 0.0f && (probe_pushed(f, o, Data::kSideProbeB) || marker > 0))) {
        f.set(o, GameObject::velocity[0], 0.0f);
    }
}

// marked_ball_roll_friction(ball): rolling friction, less on a slope, never past 0.
GAME_FUNC(0x80437EA4, 0xE8, marked_ball_roll_friction) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float spin = spin_of(f, o);
    if (spin == 0.0f) return;
    const float loss = f.get(work_of(f, o), MarkedBallWork::friction) * f.call_f<angle_cosine>(slope_of(f, o));
    set_spin(f, o, spin > 0.0f ? std::fmax(0.0f, spin - loss) : std::fmin(0.0f, spin + loss));
}

// marked_ball_air_drag(ball): air drag takes speed x towards 0, not past it.
GAME_FUNC(0x80437F8C, 0x68, marked_ball_air_drag) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]), drag = f.get(work_of(f, o), MarkedBallWork::air_drag);
    f.set(o, GameObject::velocity[0], vx > 0.0f ? std::fmax(0.0f, vx - drag) : std::fmin(0.0f, vx + drag));
}

// marked_ball_spin_stop(ball): a spin below the threshold (less on a slope) stops.
GAME_FUNC(0x80437FF4, 0x80, marked_ball_spin_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float t = f.get(work_of(f, o), MarkedBallWork::stop_threshold) * f.call_f<angle_cosine>(slope_of(f, o));
    const float spin = spin_of(f, o);
    if (-t < spin && spin < t) set_spin(f, o, 0.0f);
}

// marked_ball_spin_limit(ball): the spin within its maximum either way.
GAME_FUNC(0x80438074, 0x44, marked_ball_spin_limit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float most = f.get(work_of(f, o), MarkedBallWork::max_spin);
    set_spin(f, o, std::fmin(most, std::fmax(-most, spin_of(f, o))));
}

// marked_ball_landing_loss(ball): falling onto the ground loses speed y.
GAME_FUNC(0x804380B8, 0x84, marked_ball_landing_loss) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vy = f.get(o, GameObject::velocity[1]);
    if (!(vy > 0.0f)) return;
    const float keep = f.get(work_of(f, o), MarkedBallWork::landing_damping) * f.call_f<angle_cosine>(slope_of(f, o));
    f.set(o, GameObject::velocity[1], vy * keep);
}

// marked_ball_snap_speed(ball): a speed y below the snap threshold either way is 0.
GAME_FUNC(0x8043813C, 0x44, marked_ball_snap_speed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float snap = f.get(work_of(f, o), MarkedBallWork::snap_threshold), vy = f.get(o, GameObject::velocity[1]);
    if (-snap < vy && vy < snap) f.set(o, GameObject::velocity[1], 0.0f);
}

// marked_ball_turn_roll_angle(ball): the roll angle turns by the spin, kept in [0, 360).
GAME_FUNC(0x80438180, 0x74, marked_ball_turn_roll_angle) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    float angle = f.get(o, GameObject::local_rot[2]) + spin_of(f, o);
    if (angle >= 360.0f)
        angle -= 360.0f;
    else if (angle < 0.0f)
        angle += 360.0f;
    f.set(o, GameObject::local_rot[2], angle);
}

// marked_ball_sound_stop(ball): its rolling sound stopped, if it plays.
GAME_FUNC(0x804381F4, 0x40, marked_ball_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == 10) return;
    f.call<sound_request_table_stop>(Data::kSoundRow, column);
    f.set(o, GameObject::sound_column, int16_t{10});
}

// marked_ball_sound_follow(ball): the rolling sound, silent in the slow band of speed x.
GAME_FUNC(0x80438234, 0xCC, marked_ball_sound_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float vx = f.get(o, GameObject::velocity[0]);
    if (image_f(f, Data::kSilentLow) < vx && vx < image_f(f, Data::kSilentHigh)) {
        f.call<marked_ball_sound_stop>(o);
        return;
    }
    const uint32_t args = U32(f.call<sound_args_pan_param>(Data::kSoundValue, f.get(o, GameObject::screen_x),
                                                           f.get(o, GameObject::screen_y)));
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == 10)
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, args)));
    else
        f.call<sound_request_table_update>(Data::kSoundRow, column, args);
}

// marked_ball_state_roll(ball): its frame: the velocity's outcode, the tile probes,
// the player, the roll on the ground or the fall in the air, then speed y
// snapped, the roll angle, and the rolling sound.
GAME_FUNC(0x80438300, 0xDC, marked_ball_state_roll) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::outcode, static_cast<int32_t>(f.call<object_velocity_classify>(o)));
    f.call<marked_ball_probe_tiles>(o);
    f.call<marked_ball_player_step>(o);
    if (probe_pushed(f, o, Data::kGroundProbe)) {
        f.call<marked_ball_slope_pull>(o);
        f.call<marked_ball_spin_block>(o);
        f.call<marked_ball_roll_friction>(o);
        f.call<marked_ball_landing_loss>(o);
        f.call<marked_ball_spin_stop>(o);
        f.call<marked_ball_spin_limit>(o);
        f.call<marked_ball_roll_speed>(o);
    } else {
        f.call<marked_ball_spin_block>(o);
        f.call<marked_ball_air_block>(o);
        f.call<marked_ball_air_drag>(o);
        f.call<marked_ball_gravity>(o);
    }
    f.call<marked_ball_snap_speed>(o);
    f.call<marked_ball_turn_roll_angle>(o);
    f.set(work_of(f, o), MarkedBallWork::marker, 0);
    f.call<marked_ball_sound_follow>(o);
}

// marked_ball_work_init(ball): its work record, filled; r2 = it or 0.
GAME_FUNC(0x804383DC, 0x144, marked_ball_work_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, MarkedBallWork::kSize));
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
    const uint32_t player = U32(f.call<player_find>());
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

// marked_ball_set_contact(ball): its contact handler.
GAME_FUNC(0x80438520, 0x18, marked_ball_set_contact) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine_a, game::address_of<marked_ball_pass_touch>());
}

// marked_ball_remove(ball): the removal, its rolling sound stopped first.
GAME_FUNC(0x80438538, 0x28, marked_ball_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<marked_ball_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// marked_ball_init(ball): init; a ball without its work or its part is
// destroyed.
GAME_FUNC(0x80438560, 0xC8, marked_ball_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    if (f.call<marked_ball_work_init>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kBallGfx);
    f.set(o, GameObject::pivot[0], 0.0f);
    f.set(o, GameObject::pivot[1], 0.0f);
    f.call<marked_ball_set_contact>(o);
    f.call<marked_ball_set_state>(o, Data::kMode, 0, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, 1);
    if (f.call<marked_ball_make_part>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::sound_column, int16_t{10});
    f.set(o, GameObject::removal_routine, game::address_of<marked_ball_remove>());
}

// marked_ball_set_state: the ball's state setter.
GAME_FUNC(0x80438628, 0x68, marked_ball_set_state) {
    Frame f(rdram, ctx);
    set_state<marked_ball_set_motion, marked_ball_start_entry>(f, overlay_base() + Data::kBallRoutines);
}

// marked_ball_marker_contact(marker, other, vector): a touching ball may roll only
// away from the marker's side.
GAME_FUNC(0x80438690, 0x4C, marked_ball_marker_contact) {
    Frame f(rdram, ctx);
    const uint32_t other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != Data::kBallKind) return;
    f.set(f.get(other, GameObject::work), MarkedBallWork::marker, f.rd<float>(f.arg_u32(2)) >= 0.0f ? 1 : -1);
}

// marked_ball_marker_set_contact(marker): its contacted handler.
GAME_FUNC(0x804386DC, 0x18, marked_ball_marker_set_contact) {
    Frame f(rdram, ctx);
    f.set(header_of(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<marked_ball_marker_contact>());
}

// marked_ball_marker_state_idle: A state routine that does nothing: the marker's.
GAME_FUNC(0x804386F4, 0x8, marked_ball_marker_state_idle) {}

// marked_ball_marker_init(marker): init; it only waits to be touched.
GAME_FUNC(0x804386FC, 0x60, marked_ball_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<marked_ball_marker_set_contact>(o);
    f.set(o, GameObject::state_routine, game::address_of<marked_ball_marker_state_idle>());
}
