// A hazard that hides a fixed distance beyond its placed spot: when the
// player comes level with it, it springs out once and falls back, then
// comes out again armed (hurting the player through a shaped hit test),
// pauses and withdraws. Four kinds move on one axis (down, up, right,
// left); three hide below and rise, then travel sideways, one of them
// shuttling right and left for as long as it lives. The seven kinds are
// copies of one design with other directions and constants: each role has
// one body here, run with the constants of its kind.
#define GAME_SECTION_ROM 0xD72420u
#define GAME_SECTION_RAM 0x8064A0D0u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/lurking_hazard.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::address_of;
using game::GameObject;
using game::ObjGfx;
using game::ObjId;
using game::ObjKindDesc;
using game::ObjProbeSet;
using game::ProbeHeader;
using Data = game::LurkingHazardOverlay;
using Work = game::LurkingHazardWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kMode = Data::kMode;
constexpr float kLevelDistance = 120.0f;  // the player nearer than this across the axis sets it off
constexpr float kBackWithin = 32.0f;      // the first launch ends this near its hiding place
constexpr float kStraightOut = 100.0f, kRisingTop = 74.0f, kRisingFallBack = 78.0f;
constexpr float kTripLength = 200.0f, kTurned = 1.5f, kDropSpeed = -2.0f;
constexpr int32_t kFirstPause = 36, kOutPause = 60, kRestFrames = 100, kTurnPause = 12;
constexpr uint32_t kLookStep = 0x200;  // the rising kinds' colours follow the straight kinds'

// The constants of one kind's block of routines.
struct Lurker {
    Data::KindData data;
    uint32_t axis;        // the axis it comes out on: 0 x, 1 y
    float out;            // the way it comes out on it, +1 or -1
    float hide;           // how far beyond its spot it hides
    float launch;         // speed of the first launch
    uint32_t hit_code;    // the shape of its hit test
    bool rising = false;  // hides below, rises and travels sideways
    float kick = 0.0f;    // speed given as it starts to withdraw (one axis)
    bool turned = false;  // stands turned by `angle` (the kinds of the x axis)
    float angle = 0.0f;
    float trip = 0.0f;  // the way a rising kind travels first, +1 right or -1 left
    zadove_func_ptr set_mode = nullptr, apply_pose = nullptr, motion = nullptr, store = nullptr, alloc = nullptr,
                    contact = nullptr;
};

constexpr Lurker kDown{.data = Data::kDown,
                       .axis = 1,
                       .out = 1.0f,
                       .hide = 174.0f,
                       .launch = 7.0f,
                       .hit_code = 1,
                       .kick = 1.5f,
                       .set_mode = lurking_hazard_down_set_mode,
                       .apply_pose = lurking_hazard_down_apply_pose,
                       .motion = lurking_hazard_down_motion,
                       .store = lurking_hazard_down_store_home,
                       .alloc = lurking_hazard_down_make_work,
                       .contact = lurking_hazard_down_contact};
constexpr Lurker kUp{.data = Data::kUp,
                     .axis = 1,
                     .out = -1.0f,
                     .hide = 174.0f,
                     .launch = -7.0f,
                     .hit_code = 0,
                     .kick = -2.0f,
                     .set_mode = lurking_hazard_up_set_mode,
                     .apply_pose = lurking_hazard_up_apply_pose,
                     .motion = lurking_hazard_up_motion,
                     .store = lurking_hazard_up_store_home,
                     .alloc = lurking_hazard_up_make_work,
                     .contact = lurking_hazard_up_contact};
constexpr Lurker kRight{.data = Data::kRight,
                        .axis = 0,
                        .out = 1.0f,
                        .hide = 174.0f,
                        .launch = 7.0f,
                        .hit_code = 3,
                        .kick = 2.0f,
                        .turned = true,
                        .angle = 90.0f,
                        .set_mode = lurking_hazard_right_set_mode,
                        .apply_pose = lurking_hazard_right_apply_pose,
                        .motion = lurking_hazard_right_motion,
                        .store = lurking_hazard_right_store_home,
                        .alloc = lurking_hazard_right_make_work,
                        .contact = lurking_hazard_right_contact};
constexpr Lurker kLeft{.data = Data::kLeft,
                       .axis = 0,
                       .out = -1.0f,
                       .hide = 174.0f,
                       .launch = -7.0f,
                       .hit_code = 2,
                       .kick = -2.0f,
                       .turned = true,
                       .angle = -90.0f,
                       .set_mode = lurking_hazard_left_set_mode,
                       .apply_pose = lurking_hazard_left_apply_pose,
                       .motion = lurking_hazard_left_motion,
                       .store = lurking_hazard_left_store_home,
                       .alloc = lurking_hazard_left_make_work,
                       .contact = lurking_hazard_left_contact};
// The rising kinds come out upward, as the kind that springs up does.
constexpr Lurker kRisingRight{.data = Data::kRisingRight,
                              .axis = 1,
                              .out = -1.0f,
                              .hide = 182.0f,
                              .launch = -7.0f,
                              .hit_code = 0,
                              .rising = true,
                              .trip = 1.0f,
                              .set_mode = lurking_hazard_rising_right_set_mode,
                              .apply_pose = lurking_hazard_rising_right_apply_pose,
                              .motion = lurking_hazard_rising_right_motion,
                              .store = lurking_hazard_rising_right_store_home,
                              .alloc = lurking_hazard_rising_right_make_work,
                              .contact = lurking_hazard_rising_right_contact};
constexpr Lurker kRisingLeft{.data = Data::kRisingLeft,
                             .axis = 1,
                             .out = -1.0f,
                             .hide = 182.0f,
                             .launch = -7.0f,
                             .hit_code = 0,
                             .rising = true,
                             .trip = -1.0f,
                             .set_mode = lurking_hazard_rising_left_set_mode,
                             .apply_pose = lurking_hazard_rising_left_apply_pose,
                             .motion = lurking_hazard_rising_left_motion,
                             .store = lurking_hazard_rising_left_store_home,
                             .alloc = lurking_hazard_rising_left_make_work,
                             .contact = lurking_hazard_rising_left_contact};
constexpr Lurker kShuttle{.data = Data::kShuttle,
                          .axis = 1,
                          .out = -1.0f,
                          .hide = 182.0f,
                          .launch = -7.0f,
                          .hit_code = 0,
                          .rising = true,
                          .trip = 1.0f,
                          .set_mode = lurking_hazard_shuttle_set_mode,
                          .apply_pose = lurking_hazard_shuttle_apply_pose,
                          .motion = lurking_hazard_shuttle_motion,
                          .store = lurking_hazard_shuttle_store_home,
                          .alloc = lurking_hazard_shuttle_make_work,
                          .contact = lurking_hazard_shuttle_contact};

uint32_t facing(const Frame& f, uint32_t o) { return U32(f.get(o, GameObject::pose)); }

template <const Lurker& V>
void go_to(const Frame& f, uint32_t o, uint32_t sub, uint32_t pose) {
    f.call<V.set_mode>(o, uint32_t{kMode}, sub, pose);
}

// The hiding place on the axis it comes out on.
template <const Lurker& V>
float home_on_axis(const Frame& f, uint32_t o) {
    return f.get(work_of(f, o), Work::home[V.rising ? 1u : 0u]);
}

// How far out of its hiding place it stands, counted the way it comes out.
template <const Lurker& V>
float out_by(const Frame& f, uint32_t o) {
    return V.out * (f.get(o, GameObject::world_pos[V.axis]) - home_on_axis<V>(f, o));
}

// A countdown of the frame counter: true once it has run out.
bool count_down(const Frame& f, uint32_t o) {
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left > 0) {
        f.set(o, GameObject::kind_word, left - 1);
        return false;
    }
    return true;
}

void out_sound(const Frame& f, uint32_t o) {
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(Data::kOutSound, args);
}

// Sub-state 0: hidden until the player comes level across its axis.
template <const Lurker& V>
void hidden(const Frame& f) {
    const uint32_t o = f.arg_u32(0), p = game::player(f);
    if (p == 0 || !count_down(f, o)) return;
    const uint32_t across = 1 - V.axis;
    const float distance = f.get(p, GameObject::world_pos[across]) - f.get(o, GameObject::world_pos[across]);
    if (!(std::fabs(distance) < kLevelDistance)) return;
    f.set(o, GameObject::velocity[V.axis], V.launch);
    go_to<V>(f, o, 1, V.rising ? 0u : facing(f, o));
}

// Sub-state 1: the first launch, until it is coming back and near home.
template <const Lurker& V>
void first_launch(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (!(f.get(o, GameObject::velocity[V.axis]) * V.out < 0.0f && out_by<V>(f, o) < kBackWithin)) return;
    f.set(o, GameObject::kind_word, kFirstPause);
    go_to<V>(f, o, 2, facing(f, o));
}

// Sub-state 2: a pause, then out again, armed.
template <const Lurker& V>
void pause_then_arm(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (!count_down(f, o)) return;
    go_to<V>(f, o, 3, facing(f, o));
    out_sound(f, o);
    f.call<lurking_hazard_arm>(o);
}

// The straight kinds' sub-state 3: out until it is far enough.
template <const Lurker& V>
void straight_out(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (!(out_by<V>(f, o) > kStraightOut)) return;
    f.set(o, GameObject::kind_word, kOutPause);
    go_to<V>(f, o, 4, facing(f, o));
}

// Sub-state 4: a pause out there, then the kick that starts the withdrawal.
template <const Lurker& V>
void pause_then_kick(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (!count_down(f, o)) return;
    f.set(o, GameObject::velocity[V.axis], V.kick);
    go_to<V>(f, o, 5, facing(f, o));
}

// Sub-state 5: back into hiding, disarmed, resting before it can launch again.
template <const Lurker& V>
void withdraw(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (!(out_by<V>(f, o) <= 0.0f)) return;
    f.set(o, GameObject::kind_word, kRestFrames);
    f.set(o, GameObject::local_pos[V.axis], home_on_axis<V>(f, o));
    go_to<V>(f, o, 0, facing(f, o));
    f.call<lurking_hazard_disarm>(o);
}

// The rising kinds' rise: high enough above home.
template <const Lurker& V>
bool risen(const Frame& f, uint32_t o) {
    return out_by<V>(f, o) > kRisingTop;
}

template <const Lurker& V>
void rise(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (risen<V>(f, o)) go_to<V>(f, o, 4, facing(f, o));
}

// The top of a rise: falling back near home, it sets off sideways.
template <const Lurker& V>
void top_of_rise(const Frame& f, float speed_x, float speed_y, uint32_t next) {
    const uint32_t o = f.arg_u32(0);
    if (!(f.get(o, GameObject::velocity[1]) > 0.0f && out_by<V>(f, o) < kRisingFallBack)) return;
    f.set(o, GameObject::velocity[0], speed_x);
    f.set(o, GameObject::velocity[1], speed_y);
    go_to<V>(f, o, next, facing(f, o));
}

// The trip out: far enough from home the way it travels first.
template <const Lurker& V>
void trip_out(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const float from_home = f.get(o, GameObject::world_pos[0]) - f.get(work_of(f, o), Work::home[0]);
    if (V.trip * from_home > kTripLength) go_to<V>(f, o, 6, facing(f, o));
}

// Turning at the end of the trip: once its speed runs back the other way.
template <const Lurker& V>
void turning(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (!(V.trip * f.get(o, GameObject::velocity[0]) < -kTurned)) return;
    // The shuttle rests disarmed out there; the others pause briefly before
    // they drop home.
    constexpr bool shuttle = &V == &kShuttle;
    f.set(o, GameObject::kind_word, shuttle ? kRestFrames : kTurnPause);
    go_to<V>(f, o, 7, facing(f, o));
    if (shuttle) f.call<lurking_hazard_disarm>(o);
}

// A pause, then the drop back home.
template <const Lurker& V>
void pause_then_drop(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (!count_down(f, o)) return;
    f.set(o, GameObject::velocity[1], kDropSpeed);
    go_to<V>(f, o, 8, facing(f, o));
}

// Back home: snapped to it, disarmed, resting.
template <const Lurker& V>
void back_home(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (!(f.get(o, GameObject::world_pos[1]) >= f.get(w, Work::home[1]))) return;
    f.set(o, GameObject::kind_word, kRestFrames);
    f.set(o, GameObject::local_pos[0], f.get(w, Work::home[0]));
    f.set(o, GameObject::local_pos[1], f.get(w, Work::home[1]));
    go_to<V>(f, o, 0, facing(f, o));
    f.call<lurking_hazard_disarm>(o);
}

// Only the player is hurt, and only where the hit test's shape meets it.
template <const Lurker& V>
void contact(const Frame& f) {
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), p = f.arg_u32(2), q = f.arg_u32(3);
    if (f.get(other, GameObject::kind_code) != ObjId::kPlayerKind) return;
    if (f.call<lurking_hazard_hit_test>(p, q, V.hit_code) != 1) return;
    f.call<shared_state_request_contact>(other, o, p, 0u);
}

template <const Lurker& V>
void apply_pose(const Frame& f) {
    game::kinds::set_table_motion(f, overlay_base() + V.data.motions);
}

template <const Lurker& V>
void set_mode(const Frame& f) {
    game::kinds::set_mode_variant_and_motion<V.apply_pose>(f, overlay_base() + V.data.states, V.data.row);
}

// The motion: speed stepped toward its target (capped above a positive
// target, floored at any other), then the position moved by it; the
// straight kinds move on their axis alone, the rising kinds on both, x
// first.
void step_axis(const Frame& f, uint32_t o, uint32_t axis) {
    const float target = f.get(o, GameObject::target_velocity[axis]);
    float v = f.get(o, GameObject::velocity[axis]) + f.get(o, GameObject::velocity_step[axis]);
    if (target > 0.0f) {
        if (v > target) v = target;
    } else if (v < target) {
        v = target;
    }
    f.set(o, GameObject::velocity[axis], v);
    f.set(o, GameObject::local_pos[axis], f.get(o, GameObject::local_pos[axis]) + v);
}

template <const Lurker& V>
void motion(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    if (V.rising) {
        step_axis(f, o, 0);
        step_axis(f, o, 1);
    } else {
        step_axis(f, o, V.axis);
    }
}

template <const Lurker& V>
void store_home(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    if (V.rising) {
        for (uint32_t i = 0; i < 2; i++) f.set(w, Work::home[i], f.get(o, GameObject::world_pos[i]));
    } else {
        f.set(w, Work::home[0], f.get(o, GameObject::world_pos[V.axis]));
    }
}

// r2 = 1 with the work record made and home kept in it, 0 without memory.
template <const Lurker& V>
void make_work(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t size = V.rising ? Work::kRisingSize : Work::kStraightSize;
    f.ret(game::kinds::make_work<V.store>(f, o, size) != 0 ? 1 : 0);
}

template <const Lurker& V>
void install_contact(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::contact_routine,
          address_of<V.contact>());
}

// Set-up: moved to its hiding place (its on-screen box grown to match),
// the work record, its routines and look, then hidden and disarmed in
// sub-state 0.
template <const Lurker& V, auto InstallContact>
void set_up(const Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const auto view = V.axis == 1 ? GameObject::view_half_h : GameObject::view_half_w;
    f.set(o, view, static_cast<int16_t>(static_cast<int32_t>(static_cast<float>(f.get(o, view)) + V.hide)));
    const float shift = -V.out * V.hide;
    f.set(o, GameObject::local_pos[V.axis], f.get(o, GameObject::local_pos[V.axis]) + shift);
    f.set(o, GameObject::world_pos[V.axis], f.get(o, GameObject::world_pos[V.axis]) + shift);
    if (f.call<V.alloc>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, address_of<V.motion>());
    f.call<lurking_hazard_select_look>(o);
    f.call<InstallContact>(o);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + V.data.graphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    if (V.turned) f.set(o, GameObject::local_rot[2], V.angle);
    go_to<V>(f, o, 0, 0);
    f.call<lurking_hazard_start_steps>(o);
    f.call<lurking_hazard_disarm>(o);
}

}  // namespace

// Entry: the set-up of the kind asked for; 0 for a kind it does not serve.
GAME_FUNC(0x8064A0D0, 0x88, lurking_hazard_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kDownKind:
            return f.ret(address_of<lurking_hazard_down_set_up>());
        case Data::kUpKind:
            return f.ret(address_of<lurking_hazard_up_set_up>());
        case Data::kRightKind:
            return f.ret(address_of<lurking_hazard_right_set_up>());
        case Data::kLeftKind:
            return f.ret(address_of<lurking_hazard_left_set_up>());
        case Data::kRisingRightKind:
            return f.ret(address_of<lurking_hazard_rising_right_set_up>());
        case Data::kRisingLeftKind:
            return f.ret(address_of<lurking_hazard_rising_left_set_up>());
        case Data::kShuttleKind:
            return f.ret(address_of<lurking_hazard_shuttle_set_up>());
        default:
            return f.ret(0);
    }
}

// lurking_hazard_start_steps: the step entry of the descriptor's word 0; with
// a start routine, the step index takes the pose number and the pose that
// step's.
GAME_FUNC(0x8064A158, 0x70, lurking_hazard_start_steps) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kSteps);
}

// lurking_hazard_hit_test: (P, Q, shape code) r2 = 1 for a hit. Codes 0 and 1 measure
// along y, 2 and 3 along x, the odd ones the other way round; the deeper
// the other object reaches along that axis, the narrower the band across
// it that still hits, so the hazard's tip hurts only head-on.
GAME_FUNC(0x8064A1C8, 0x244, lurking_hazard_hit_test) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0), q = f.arg_u32(1), code = f.arg_u32(2);
    const uint32_t axis = code < 2 ? 1 : 0, across = 1 - axis;
    const float sign = (code & 1) != 0 ? 1.0f : -1.0f;
    const float d = sign * f.rd<float>(p + 4 * axis) + f.rd<float>(q + 4 * axis);
    const float u = f.rd<float>(p + 4 * across), w = f.rd<float>(q + 4 * across);
    struct Band {
        float reach, margin;
    };
    static constexpr Band kBands[] = {{17.0f, 48.0f}, {41.5f, 35.0f}, {68.0f, 28.0f}, {86.0f, 16.0f}};
    for (const Band& b : kBands) {
        if (d <= b.reach) return f.ret(0);
        if (u + w > b.margin && w - u > b.margin) return f.ret(1);
    }
    f.ret(0);
}

// lurking_hazard_disarm: out of the contact lists, and out of the targets until armed.
GAME_FUNC(0x8064A40C, 0x30, lurking_hazard_disarm) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<object_leave_contact_lists>(o);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list1, int16_t{0});
}

// lurking_hazard_arm: a contact target again.
GAME_FUNC(0x8064A43C, 0x2C, lurking_hazard_arm) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header), ProbeHeader::want_list1, int16_t{1});
    f.call<object_join_contact_lists>(o);
}

// lurking_hazard_select_look: the rising kinds take the colours a step past
// the kind's own.
GAME_FUNC(0x8064A468, 0x48, lurking_hazard_select_look) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind < Data::kRisingRightKind || kind > Data::kShuttleKind) return;
    f.call<object_palette_select>(o, f.get(f.get(o, GameObject::kind_desc), ObjKindDesc::image_data) + kLookStep);
}

// The kind that springs down from above its spot.
GAME_FUNC(0x8064A4B0, 0x80, lurking_hazard_down_hidden) { hidden<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A530, 0x70, lurking_hazard_down_first_launch) { first_launch<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A5A0, 0x6C, lurking_hazard_down_pause_then_arm) { pause_then_arm<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A60C, 0x58, lurking_hazard_down_out) { straight_out<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A664, 0x48, lurking_hazard_down_pause_then_kick) { pause_then_kick<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A6AC, 0x60, lurking_hazard_down_withdraw) { withdraw<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A70C, 0x58, lurking_hazard_down_contact) { contact<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A764, 0x5C, lurking_hazard_down_apply_pose) { apply_pose<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A7C0, 0x78, lurking_hazard_down_motion) { motion<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A838, 0x10, lurking_hazard_down_store_home) { store_home<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A848, 0x44, lurking_hazard_down_make_work) { make_work<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A88C, 0x18, lurking_hazard_down_install_contact) { install_contact<kDown>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064A8A4, 0xD8, lurking_hazard_down_set_up) {
    set_up<kDown, lurking_hazard_down_install_contact>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064A97C, 0x60, lurking_hazard_down_set_mode) { set_mode<kDown>(Frame(rdram, ctx)); }

// The kind that springs up from below its spot.
GAME_FUNC(0x8064A9DC, 0x80, lurking_hazard_up_hidden) { hidden<kUp>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064AA5C, 0x70, lurking_hazard_up_first_launch) { first_launch<kUp>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064AACC, 0x6C, lurking_hazard_up_pause_then_arm) { pause_then_arm<kUp>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064AB38, 0x58, lurking_hazard_up_out) { straight_out<kUp>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064AB90, 0x48, lurking_hazard_up_pause_then_kick) { pause_then_kick<kUp>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064ABD8, 0x60, lurking_hazard_up_withdraw) { withdraw<kUp>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064AC38, 0x58, lurking_hazard_up_contact) { contact<kUp>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064AC90, 0x5C, lurking_hazard_up_apply_pose) { apply_pose<kUp>(Frame(rdram, ctx)); }
GAME_FUNC_SAME(0x8064ACEC, 0x78, lurking_hazard_up_motion, lurking_hazard_down_motion);
GAME_FUNC_SAME(0x8064AD64, 0x10, lurking_hazard_up_store_home, lurking_hazard_down_store_home);
GAME_FUNC(0x8064AD74, 0x44, lurking_hazard_up_make_work) { make_work<kUp>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064ADB8, 0x18, lurking_hazard_up_install_contact) { install_contact<kUp>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064ADD0, 0xD8, lurking_hazard_up_set_up) {
    set_up<kUp, lurking_hazard_up_install_contact>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064AEA8, 0x60, lurking_hazard_up_set_mode) { set_mode<kUp>(Frame(rdram, ctx)); }

// The kind that springs right from the left of its spot.
GAME_FUNC(0x8064AF08, 0x80, lurking_hazard_right_hidden) { hidden<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064AF88, 0x70, lurking_hazard_right_first_launch) { first_launch<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064AFF8, 0x6C, lurking_hazard_right_pause_then_arm) { pause_then_arm<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B064, 0x58, lurking_hazard_right_out) { straight_out<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B0BC, 0x48, lurking_hazard_right_pause_then_kick) { pause_then_kick<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B104, 0x60, lurking_hazard_right_withdraw) { withdraw<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B164, 0x58, lurking_hazard_right_contact) { contact<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B1BC, 0x5C, lurking_hazard_right_apply_pose) { apply_pose<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B218, 0x78, lurking_hazard_right_motion) { motion<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B290, 0x10, lurking_hazard_right_store_home) { store_home<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B2A0, 0x44, lurking_hazard_right_make_work) { make_work<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B2E4, 0x18, lurking_hazard_right_install_contact) { install_contact<kRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B2FC, 0xE4, lurking_hazard_right_set_up) {
    set_up<kRight, lurking_hazard_right_install_contact>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064B3E0, 0x60, lurking_hazard_right_set_mode) { set_mode<kRight>(Frame(rdram, ctx)); }

// The kind that springs left from the right of its spot.
GAME_FUNC(0x8064B440, 0x80, lurking_hazard_left_hidden) { hidden<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B4C0, 0x70, lurking_hazard_left_first_launch) { first_launch<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B530, 0x6C, lurking_hazard_left_pause_then_arm) { pause_then_arm<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B59C, 0x58, lurking_hazard_left_out) { straight_out<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B5F4, 0x48, lurking_hazard_left_pause_then_kick) { pause_then_kick<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B63C, 0x60, lurking_hazard_left_withdraw) { withdraw<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B69C, 0x58, lurking_hazard_left_contact) { contact<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B6F4, 0x5C, lurking_hazard_left_apply_pose) { apply_pose<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC_SAME(0x8064B750, 0x78, lurking_hazard_left_motion, lurking_hazard_right_motion);
GAME_FUNC_SAME(0x8064B7C8, 0x10, lurking_hazard_left_store_home, lurking_hazard_right_store_home);
GAME_FUNC(0x8064B7D8, 0x44, lurking_hazard_left_make_work) { make_work<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B81C, 0x18, lurking_hazard_left_install_contact) { install_contact<kLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B834, 0xE4, lurking_hazard_left_set_up) {
    set_up<kLeft, lurking_hazard_left_install_contact>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064B918, 0x60, lurking_hazard_left_set_mode) { set_mode<kLeft>(Frame(rdram, ctx)); }

// The kind that rises from below its spot, travels 200 right and back, and
// drops home.
GAME_FUNC(0x8064B978, 0x80, lurking_hazard_rising_right_hidden) { hidden<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064B9F8, 0x70, lurking_hazard_rising_right_first_launch) { first_launch<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064BA68, 0x6C, lurking_hazard_rising_right_pause_then_arm) {
    pause_then_arm<kRisingRight>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064BAD4, 0x50, lurking_hazard_rising_right_rise) { rise<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064BB24, 0x78, lurking_hazard_rising_right_top) {
    Frame f(rdram, ctx);
    const float speed = overlay_f32(f, Data::kRisingRightTripSpeed);
    top_of_rise<kRisingRight>(f, speed, speed, 5);
}
GAME_FUNC(0x8064BB9C, 0x50, lurking_hazard_rising_right_trip) { trip_out<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064BBEC, 0x48, lurking_hazard_rising_right_turning) { turning<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064BC34, 0x48, lurking_hazard_rising_right_pause_then_drop) {
    pause_then_drop<kRisingRight>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064BC7C, 0x68, lurking_hazard_rising_right_back_home) { back_home<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC_SAME(0x8064BCE4, 0x58, lurking_hazard_rising_right_contact, lurking_hazard_up_contact);
GAME_FUNC(0x8064BD3C, 0x5C, lurking_hazard_rising_right_apply_pose) { apply_pose<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064BD98, 0x8C, lurking_hazard_rising_right_motion) { motion<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064BE24, 0x18, lurking_hazard_rising_right_store_home) { store_home<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064BE3C, 0x44, lurking_hazard_rising_right_make_work) { make_work<kRisingRight>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064BE80, 0x18, lurking_hazard_rising_right_install_contact) {
    install_contact<kRisingRight>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064BE98, 0xDC, lurking_hazard_rising_right_set_up) {
    set_up<kRisingRight, lurking_hazard_rising_right_install_contact>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064BF74, 0x60, lurking_hazard_rising_right_set_mode) { set_mode<kRisingRight>(Frame(rdram, ctx)); }

// The kind that rises from below its spot, travels 200 left and back, and
// drops home.
GAME_FUNC(0x8064BFD4, 0x80, lurking_hazard_rising_left_hidden) { hidden<kRisingLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C054, 0x70, lurking_hazard_rising_left_first_launch) { first_launch<kRisingLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C0C4, 0x6C, lurking_hazard_rising_left_pause_then_arm) {
    pause_then_arm<kRisingLeft>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064C130, 0x50, lurking_hazard_rising_left_rise) { rise<kRisingLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C180, 0x80, lurking_hazard_rising_left_top) {
    Frame f(rdram, ctx);
    top_of_rise<kRisingLeft>(f, overlay_f32(f, Data::kRisingLeftTripSpeedX),
                             overlay_f32(f, Data::kRisingLeftTripSpeedY), 5);
}
GAME_FUNC(0x8064C200, 0x50, lurking_hazard_rising_left_trip) { trip_out<kRisingLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C250, 0x48, lurking_hazard_rising_left_turning) { turning<kRisingLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C298, 0x48, lurking_hazard_rising_left_pause_then_drop) {
    pause_then_drop<kRisingLeft>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064C2E0, 0x68, lurking_hazard_rising_left_back_home) { back_home<kRisingLeft>(Frame(rdram, ctx)); }
GAME_FUNC_SAME(0x8064C348, 0x58, lurking_hazard_rising_left_contact, lurking_hazard_up_contact);
GAME_FUNC(0x8064C3A0, 0x5C, lurking_hazard_rising_left_apply_pose) { apply_pose<kRisingLeft>(Frame(rdram, ctx)); }
GAME_FUNC_SAME(0x8064C3FC, 0x8C, lurking_hazard_rising_left_motion, lurking_hazard_rising_right_motion);
GAME_FUNC_SAME(0x8064C488, 0x18, lurking_hazard_rising_left_store_home, lurking_hazard_rising_right_store_home);
GAME_FUNC(0x8064C4A0, 0x44, lurking_hazard_rising_left_make_work) { make_work<kRisingLeft>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C4E4, 0x18, lurking_hazard_rising_left_install_contact) {
    install_contact<kRisingLeft>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064C4FC, 0xDC, lurking_hazard_rising_left_set_up) {
    set_up<kRisingLeft, lurking_hazard_rising_left_install_contact>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064C5D8, 0x60, lurking_hazard_rising_left_set_mode) { set_mode<kRisingLeft>(Frame(rdram, ctx)); }

// The kind that rises, travels 200 right, pauses disarmed, rises again and
// travels back left, pausing disarmed again: it never goes home.
GAME_FUNC(0x8064C638, 0x6C, lurking_hazard_shuttle_hidden) { hidden<kShuttle>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C6A4, 0x70, lurking_hazard_shuttle_first_launch) { first_launch<kShuttle>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C714, 0x6C, lurking_hazard_shuttle_pause_then_arm) { pause_then_arm<kShuttle>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C780, 0x50, lurking_hazard_shuttle_rise) { rise<kShuttle>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C7D0, 0x80, lurking_hazard_shuttle_top) {
    Frame f(rdram, ctx);
    top_of_rise<kShuttle>(f, overlay_f32(f, Data::kShuttleOutSpeedX), kDropSpeed, 5);
}
GAME_FUNC(0x8064C850, 0x50, lurking_hazard_shuttle_trip) { trip_out<kShuttle>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064C8A0, 0x54, lurking_hazard_shuttle_turning) { turning<kShuttle>(Frame(rdram, ctx)); }
// lurking_hazard_shuttle_pause: resting out there, then the second rise.
GAME_FUNC(0x8064C8F4, 0x3C, lurking_hazard_shuttle_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (count_down(f, o)) go_to<kShuttle>(f, o, 8, facing(f, o));
}
// lurking_hazard_shuttle_second_rise: high enough, armed again for the trip back.
GAME_FUNC(0x8064C930, 0x7C, lurking_hazard_shuttle_second_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!risen<kShuttle>(f, o)) return;
    go_to<kShuttle>(f, o, 9, facing(f, o));
    out_sound(f, o);
    f.call<lurking_hazard_arm>(o);
}
GAME_FUNC(0x8064C9AC, 0x80, lurking_hazard_shuttle_second_top) {
    Frame f(rdram, ctx);
    top_of_rise<kShuttle>(f, overlay_f32(f, Data::kShuttleBackSpeedX), kDropSpeed, 10);
}
// lurking_hazard_shuttle_trip_back: back past home the other way.
GAME_FUNC(0x8064CA2C, 0x44, lurking_hazard_shuttle_trip_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::world_pos[0]) < f.get(work_of(f, o), Work::home[0]))
        go_to<kShuttle>(f, o, 11, facing(f, o));
}
// lurking_hazard_shuttle_turning_back: turned round, it rests disarmed, then
// rises again from the pause of its first launch.
GAME_FUNC(0x8064CA70, 0x54, lurking_hazard_shuttle_turning_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!(f.get(o, GameObject::velocity[0]) > kTurned)) return;
    f.set(o, GameObject::kind_word, kRestFrames);
    go_to<kShuttle>(f, o, 2, facing(f, o));
    f.call<lurking_hazard_disarm>(o);
}
GAME_FUNC_SAME(0x8064CAC4, 0x58, lurking_hazard_shuttle_contact, lurking_hazard_up_contact);
GAME_FUNC(0x8064CB1C, 0x5C, lurking_hazard_shuttle_apply_pose) { apply_pose<kShuttle>(Frame(rdram, ctx)); }
GAME_FUNC_SAME(0x8064CB78, 0x8C, lurking_hazard_shuttle_motion, lurking_hazard_rising_right_motion);
GAME_FUNC_SAME(0x8064CC04, 0x18, lurking_hazard_shuttle_store_home, lurking_hazard_rising_right_store_home);
GAME_FUNC(0x8064CC1C, 0x44, lurking_hazard_shuttle_make_work) { make_work<kShuttle>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064CC60, 0x18, lurking_hazard_shuttle_install_contact) { install_contact<kShuttle>(Frame(rdram, ctx)); }
GAME_FUNC(0x8064CC78, 0xD8, lurking_hazard_shuttle_set_up) {
    set_up<kShuttle, lurking_hazard_shuttle_install_contact>(Frame(rdram, ctx));
}
GAME_FUNC(0x8064CD50, 0x60, lurking_hazard_shuttle_set_mode) { set_mode<kShuttle>(Frame(rdram, ctx)); }
