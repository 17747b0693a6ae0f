// Switch blocks and the shared switch timer. A block is either absent
// (hidden, not solid) or present (shown, solid). The stood-on family fires
// when the player presses it down; the hit family when the partner knocks
// it up. A firing switch sets the timer, and the blocks of the timed kinds
// show themselves while it runs. The swinging group hangs a switch from a
// pendulum arm beside a passive piece; hit, the switch falls loose and
// starts the timer.
#define GAME_SECTION_ROM 0xE05830u
#define GAME_SECTION_RAM 0x806F1580u
#include <cmath>

#include "game/function.h"
#include "game/records/behaviour_data.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "game/records/timer_switches.h"
#include "overlays/kind_routines.h"

using game::ArmPlacement;
using game::EffectArgs;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ObjWork;
using game::PressStep;
using game::ProbeEntry;
using game::ProbeHeader;
using game::SwingingGroupWork;
using game::SwitchBlockWork;
using game::work_of;
using Data = game::TimerSwitchOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

uint32_t motion_of(const game::Frame& f, uint32_t o) {
    return static_cast<uint32_t>(f.get(o, GameObject::motion_index));
}
bool timer_running(const game::Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::timed_countdown) != 0; }
// Written whatever it holds: a second switch starts the time again.
void start_timer(const game::Frame& f) {
    f.set(GameGlobals::kAddress, GameGlobals::timed_countdown, Data::kSwitchFrames);
}
uint32_t probe_header(const game::Frame& f, uint32_t o) {
    return f.get(f.get(o, GameObject::probe_set), ObjProbeSet::header);
}
void set_class_bits(const game::Frame& f, uint32_t o, uint8_t bits) {
    f.set(o, GameObject::id_class_byte,
          static_cast<uint8_t>((f.get(o, GameObject::id_class_byte) & Data::kInstanceBitsOfClassByte) | bits));
}
float home_of(const game::Frame& f, uint32_t o) { return f.get(work_of(f, o), SwitchBlockWork::home_y); }
void play_panned(const game::Frame& f, uint32_t o, uint32_t sound) {
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(sound, args);
}
bool player_on(const game::Frame& f, uint32_t player, uint32_t o) {
    return player != 0 && f.get(player, GameObject::parent) == o;
}
void speed_y_to_limit(const game::Frame& f, uint32_t o) {
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     f.rd<uint32_t>(GameObject::target_velocity.at(o, 1))));
}

// The effect request: a puff at (x, y, z) of the given sizes, still.
void send_effect(const game::Frame& f, float x, float y, float z, float w, float h) {
    ZadoveStackFrame locals(f.ctx, EffectArgs::kSize);
    const uint32_t request = locals.addr(0);
    f.set(request, EffectArgs::flags, 0u);
    f.set(request, EffectArgs::x, x);
    f.set(request, EffectArgs::y, y);
    f.set(request, EffectArgs::z, z);
    f.set(request, EffectArgs::scale_x, w);
    f.set(request, EffectArgs::scale_y, h);
    f.set(request, EffectArgs::vel_x, 0.0f);
    f.set(request, EffectArgs::vel_y, 0.0f);
    f.set(request, EffectArgs::param1, 0.0f);
    f.set(request, EffectArgs::param2, 0.0f);
    game::kinds::call_service(f, Data::kEffectSlot, request);
}

// Present again: shown, solid, with its puff and sound.
template <auto Effect>
void show(const game::Frame& f, uint32_t o) {
    f.set(o, GameObject::hidden, uint8_t{0});
    f.call<object_category_lists_register>(o);
    f.call<Effect>(o);
    f.call<sound_request_effect>(Data::kShowSound, U32(f.call<sound_args_level_set>(Data::kShowLevel)));
}

// Absent: hidden and no longer solid.
template <auto Effect>
void hide(const game::Frame& f, uint32_t o) {
    f.set(o, GameObject::velocity[1], 0.0f);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.call<object_category_lists_unregister>(o);
    f.call<Effect>(o);
}

// The player in its reveal state below the block, within reach across.
bool revealed_by_player(const game::Frame& f, uint32_t o, uint32_t reach) {
    const uint32_t p = game::player(f);
    if (p == 0) return false;
    if (f.get(p, GameObject::mode) != Data::kRevealMode || f.get(p, GameObject::sub_state) != Data::kRevealSubState)
        return false;
    if (!(std::fabs(f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) < overlay_f32(f, reach)))
        return false;
    const uint32_t set = f.get(p, GameObject::probe_set);
    return set != 0 && (f.get(set, ObjProbeSet::contact) & Data::kRevealContact) != 0;
}

// A work record of `size` given its values; r2 = 1, or 0 with the
// object's word cleared.
template <auto Values>
void make_work(const game::Frame& f, uint32_t size) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, size));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<Values>(o);
    f.ret(1);
}

// (object, n): motion descriptor n of the sub-state's list.
void load_motion(const game::Frame& f, uint32_t motions) {
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    f.call<object_motion_params_load>(
        o, game::kinds::word_for_sub_state(f, overlay_base() + motions, o) + game::MotionDescriptor::kSize * n);
}

// The step block: the entry's step routine when it has one, then the pose
// of the step reached.
void run_step(const game::Frame& f) {
    const uint32_t o = f.arg_u32(0);
    const uint32_t step = f.get(GameObject::step_block.at(o), game::ObjStepBlock::routine);
    if (step != 0) f.call_addr(step, o);
    game::kinds::show_step_pose(f, o);
}

void stood_enter(const game::Frame& f, uint32_t o, uint32_t sub) {
    f.call<switch_block_stood_set_state>(o, uint32_t{Data::kMode}, sub, motion_of(f, o));
}
void hit_enter(const game::Frame& f, uint32_t o, uint32_t sub) {
    f.call<switch_block_hit_set_state>(o, uint32_t{Data::kMode}, sub, motion_of(f, o));
}

// A stood-on block the player landed on: pressed a little lower than it
// stands, the animation from its first step.
void stood_press(const game::Frame& f, uint32_t o) {
    f.set(o, GameObject::kind_word, 0);
    f.set(work_of(f, o), SwitchBlockWork::home_y, f.get(o, GameObject::local_pos[1]) + Data::kPressDepth);
    stood_enter(f, o, 4);
    f.set(o, GameObject::velocity[1], 0.0f);
    play_panned(f, o, Data::kPressSound);
}

void stood_ride(const game::Frame& f, uint32_t o) {
    f.call<carrier_riders_place_on_surface>(o, zadove_float_to_bits(Data::kRiderOffset));
    f.call<switch_block_stood_physics_step>(o);
}

// Gone from under the player: its riders let go, no longer solid.
void stood_vanish(const game::Frame& f, uint32_t o) {
    f.call<switch_block_stood_effect>(o);
    if (player_on(f, game::player(f), o)) f.call<carrier_riders_detach>(o);
    f.call<object_category_lists_unregister>(o);
}

// A child of the carrier at the arm's origin, its instance number put in
// again over what creation left (its class bits kept), attached; 0 when
// none could be made.
uint32_t make_child(const game::Frame& f, uint32_t carrier, uint16_t kind, uint16_t id_low) {
    const auto n = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{kind}));
    if (n == game::ObjId::kNoInstance) return 0;
    const uint32_t c = U32(f.call<object_create>(static_cast<uint32_t>(kind) << 16 | id_low | n, 0u, 0u, 0u));
    if (c == 0) return 0;
    f.set(c, GameObject::id_low,
          static_cast<uint16_t>((f.get(c, GameObject::id_low) & game::ObjId::kClassMask) |
                                (n & game::ObjId::kInstanceMask)));
    f.call<object_child_attach>(carrier, c);
    return c;
}

}  // namespace

// Entry: the inits by kind code, none for any other; the first stood-on
// switch kind also offers its spawn hook.
GAME_FUNC(0x806F1580, 0xC4, timer_switches_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    switch (kind) {
        case Data::kStoodSwitchKind:
            f.set(GameGlobals::kAddress, GameGlobals::content_spawn_hook_c,
                  game::address_of<switch_block_stood_spawn>());
            return f.ret(game::address_of<switch_block_stood_init>());
        case Data::kStoodTimedKind:
        case Data::kStoodHiddenKind:
            return f.ret(game::address_of<switch_block_stood_init>());
        case Data::kHitSwitchKind:
        case Data::kHitTimedKind:
        case Data::kHitHiddenKind:
            return f.ret(game::address_of<switch_block_hit_init>());
        case Data::kCarrierKind:
            return f.ret(game::address_of<swinging_switch_carrier_init>());
        case Data::kPieceKind:
            return f.ret(game::address_of<swinging_switch_piece_init>());
        case Data::kHangingSwitchKind:
            return f.ret(game::address_of<swinging_switch_init>());
        default:
            return f.ret(0);
    }
}

// The stood-on block's puff at its place, a little in front.
GAME_FUNC(0x806F1644, 0x88, switch_block_stood_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    send_effect(f, f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
                f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kStoodEffectDepth), Data::kStoodEffectWidth,
                Data::kStoodEffectHeight);
}

// Falls to its speed limit and rests on the tiles below it.
GAME_FUNC(0x806F16CC, 0x88, switch_block_stood_physics_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    speed_y_to_limit(f, o);
    const uint32_t set = f.get(o, GameObject::probe_set);
    f.call<probe_set_step>(o, set);
    f.call<probe_solid_callback>(o, 0u, game::address_of<probe_entry_push_layered_biased>(),
                                 zadove_float_to_bits(1.0f));
    const uint32_t header = f.get(set, ObjProbeSet::header);
    // A probe set without probes has no push-out to apply.
    if (f.get(header, ProbeHeader::count) == 0) return;
    if (f.get(f.get(header, ProbeHeader::entries), ProbeEntry::valid) == 0) return;
    f.call<probe_solid_callback_push>(o, 0u, game::address_of<removal_routine_empty>());
}

// Sub-state 0: absent until the timer runs.
GAME_FUNC(0x806F1754, 0x60, switch_block_stood_state_absent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!timer_running(f)) return;
    stood_enter(f, o, 3);
    show<switch_block_stood_effect>(f, o);
}

// Sub-state 1: hidden until the player reveals it from below; then a
// switch, knocked up a little.
GAME_FUNC(0x806F17B4, 0xE4, switch_block_stood_state_hidden) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!revealed_by_player(f, o, Data::kStoodReach)) return;
    stood_enter(f, o, 2);
    show<switch_block_stood_effect>(f, o);
    set_class_bits(f, o, Data::kStoodClassBits);
    f.set(o, GameObject::velocity[1], Data::kRevealSpeedY);
}

// Sub-state 2: a switch, waiting to be stood on.
GAME_FUNC(0x806F1898, 0xA4, switch_block_stood_state_switch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stood_ride(f, o);
    const uint32_t p = game::player(f);
    if (player_on(f, p, o)) stood_press(f, o);
}

// Sub-state 3: shown while the timer runs, a switch too; absent again when
// it has run out.
GAME_FUNC(0x806F193C, 0xF0, switch_block_stood_state_timed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stood_ride(f, o);
    const uint32_t p = game::player(f);
    if (p == 0) return;
    if (player_on(f, p, o)) return stood_press(f, o);
    if (timer_running(f)) return;
    stood_enter(f, o, 0);
    hide<switch_block_stood_effect>(f, o);
}

// Sub-state 4: pressed down through the animation's steps.
GAME_FUNC(0x806F1A2C, 0x9C, switch_block_stood_state_press) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stood_ride(f, o);
    f.set(o, GameObject::velocity[1], 0.0f);
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n < static_cast<int32_t>(Data::kPressStepCount)) {
        const uint32_t step = overlay_base() + Data::kPressSteps + PressStep::kSize * static_cast<uint32_t>(n);
        f.set(o, GameObject::local_pos[1], home_of(f, o) + f.get(step, PressStep::height));
        f.wr<uint32_t>(GameObject::local_scale.at(o, 1), f.get(step, PressStep::scale_y));
        f.set(o, GameObject::kind_word, n + 1);
        return;
    }
    f.set(o, GameObject::kind_word, Data::kPressedWait);
    stood_enter(f, o, 5);
}

// Sub-state 5: held down a while, then the switch fires and goes.
GAME_FUNC(0x806F1AC8, 0xA4, switch_block_stood_state_pressed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stood_ride(f, o);
    f.set(o, GameObject::velocity[1], 0.0f);
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n > 0) {
        f.set(o, GameObject::kind_word, n - 1);
        return;
    }
    stood_vanish(f, o);
    start_timer(f);
    stood_enter(f, o, 7);
}

// Sub-state 6: goes without firing.
GAME_FUNC(0x806F1B6C, 0x68, switch_block_stood_state_vanish) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    stood_vanish(f, o);
    stood_enter(f, o, 7);
}

// Sub-state 7: its end.
GAME_FUNC(0x806F1BD4, 0x20, switch_block_stood_state_end) {
    Frame f(rdram, ctx);
    f.call<object_tree_release>(f.arg_u32(0));
}

// Contact (block, other, offset, half-size): the player pushed against a
// side is held off it, a step out when it still overlaps, and told it met
// a wall there.
GAME_FUNC(0x806F1BF4, 0x130, switch_block_stood_contact) {
    Frame f(rdram, ctx);
    const uint32_t other = f.arg_u32(1), offset = f.arg_u32(2), half = f.arg_u32(3);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    const auto side = static_cast<int32_t>(f.call<box_nearest_side>(offset, half));
    const float ox = f.rd<float>(offset), hx = f.rd<float>(half);
    const float vx = f.get(other, GameObject::velocity[0]);
    const uint32_t w = work_of(f, other);
    uint32_t bits = 0;
    if (side == 1) {
        if (overlay_f32(f, Data::kPushSpeedMinusX) < vx && hx - ox > 1.0f)
            f.set(other, GameObject::local_pos[0], f.get(other, GameObject::local_pos[0]) - 1.0f);
        bits = ObjWork::kContactPlusX;
    } else if (side == 2) {
        if (overlay_f32(f, Data::kPushSpeedPlusX) > vx && ox + hx > 1.0f)
            f.set(other, GameObject::local_pos[0], f.get(other, GameObject::local_pos[0]) + 1.0f);
        bits = ObjWork::kContactMinusX;
    }
    if (bits != 0 && w != 0) f.set(w, ObjWork::contact_pending, f.get(w, ObjWork::contact_pending) | bits);
}

// (object, n): motion descriptor n of the sub-state's list.
GAME_FUNC(0x806F1D24, 0x4C, switch_block_stood_set_motion) {
    Frame f(rdram, ctx);
    load_motion(f, Data::kStoodMotions);
}

// The work values: the height it was placed at is its home.
GAME_FUNC(0x806F1D70, 0x10, switch_block_work_values) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(work_of(f, o), SwitchBlockWork::home_y, f.get(o, GameObject::local_pos[1]));
}

// The stood-on block's work record; r2 = 1, or 0 when none could be had.
GAME_FUNC(0x806F1D80, 0x44, switch_block_stood_make_work) {
    Frame f(rdram, ctx);
    make_work<switch_block_work_values>(f, SwitchBlockWork::kSize);
}

GAME_FUNC(0x806F1DC4, 0x18, switch_block_stood_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<switch_block_stood_contact>());
}

// Stood-on set-up: at its first press step; a switch present, a timed
// block absent, a hidden one absent until revealed. Without work it is
// destroyed.
GAME_FUNC(0x806F1DDC, 0x138, switch_block_stood_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<switch_block_stood_make_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const uint32_t first = overlay_base() + Data::kPressSteps;
    f.set(o, GameObject::local_pos[1], home_of(f, o) + f.get(first, PressStep::height));
    f.wr<uint32_t>(GameObject::local_scale.at(o, 1), f.get(first, PressStep::scale_y));
    f.call<switch_block_stood_install_contact>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kStoodGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    uint32_t sub = 2;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kStoodTimedKind || kind == Data::kStoodHiddenKind) {
        f.set(o, GameObject::hidden, uint8_t{1});
        f.call<object_category_lists_unregister>(o);
        sub = 0;
        if (kind == Data::kStoodHiddenKind) {
            sub = 1;
            set_class_bits(f, o, Data::kHiddenClassBits);
        }
    } else {
        f.set(o, GameObject::hidden, uint8_t{0});
    }
    f.call<switch_block_stood_set_state>(o, uint32_t{Data::kMode}, sub, 0u);
}

// (object, mode, sub-state, n): the routine of the stood-on table and
// motion descriptor n.
GAME_FUNC(0x806F1F14, 0x58, switch_block_stood_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<switch_block_stood_set_motion>(f, overlay_base() + Data::kStoodStates,
                                                                            Data::kStoodStateRow);
}

// The step block run.
GAME_FUNC(0x806F1F6C, 0x5C, switch_block_hit_run_step) {
    Frame f(rdram, ctx);
    run_step(f);
}

// The hit block's puff at its place, a little in front.
GAME_FUNC(0x806F1FC8, 0x80, switch_block_hit_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    send_effect(f, f.get(o, GameObject::local_pos[0]), f.get(o, GameObject::local_pos[1]),
                f.get(o, GameObject::local_pos[2]) - overlay_f32(f, Data::kHitEffectDepth), Data::kHitEffectSize,
                Data::kHitEffectSize);
}

// Sub-state 0: absent until the timer runs.
GAME_FUNC(0x806F2048, 0x60, switch_block_hit_state_absent) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!timer_running(f)) return;
    hit_enter(f, o, 3);
    show<switch_block_hit_effect>(f, o);
}

// Sub-state 1: hidden until the player reveals it from below; then a
// switch.
GAME_FUNC(0x806F20A8, 0xD8, switch_block_hit_state_hidden) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!revealed_by_player(f, o, Data::kHitReach)) return;
    set_class_bits(f, o, Data::kHitClassBits);
    hit_enter(f, o, 2);
    show<switch_block_hit_effect>(f, o);
}

// Sub-state 2: a switch; its contact routine moves it on.
GAME_FUNC(0x806F2180, 0x8, switch_block_hit_state_switch) {}

// Sub-state 3: shown while the timer runs; absent again when it has run
// out.
GAME_FUNC(0x806F2188, 0x60, switch_block_hit_state_timed) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (timer_running(f)) return;
    f.set(o, GameObject::velocity[1], 0.0f);
    hit_enter(f, o, 0);
    hide<switch_block_hit_effect>(f, o);
}

// Sub-state 4: knocked up, it falls back; past its home the switch fires
// and goes.
GAME_FUNC(0x806F21E8, 0x9C, switch_block_hit_state_flight) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    speed_y_to_limit(f, o);
    f.call<switch_block_hit_run_step>(o);
    if (!(f.get(o, GameObject::local_pos[1]) > home_of(f, o))) return;
    hit_enter(f, o, 5);
    f.set(o, GameObject::velocity[1], 0.0f);
    f.call<switch_block_hit_effect>(o);
    f.call<object_tree_release>(o);
    start_timer(f);
}

// Sub-state 5: still.
GAME_FUNC(0x806F2284, 0xC, switch_block_hit_state_done) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), GameObject::velocity[1], 0.0f);
}

// Contact (block, other): the partner knocks it up; it is no longer solid.
GAME_FUNC(0x806F2290, 0x88, switch_block_hit_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPartnerKind) return;
    f.call<object_category_lists_unregister>(o);
    f.set(probe_header(f, o), ProbeHeader::want_list1, int16_t{0});
    hit_enter(f, o, 4);
    f.set(o, GameObject::velocity[1], Data::kFlightSpeedY);
    play_panned(f, o, Data::kHitSound);
}

// (object, n): motion descriptor n of the sub-state's list.
GAME_FUNC(0x806F2318, 0x4C, switch_block_hit_set_motion) {
    Frame f(rdram, ctx);
    load_motion(f, Data::kHitMotions);
}

// The hit block's step entry by +0x134, its start routine and pose.
GAME_FUNC(0x806F2364, 0x70, switch_block_hit_start_step) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kHitEntries);
}

GAME_FUNC_SAME(0x806F23D4, 0x10, switch_block_hit_work_values, switch_block_work_values);

// The hit block's work record; r2 = 1, or 0 when none could be had.
GAME_FUNC(0x806F23E4, 0x44, switch_block_hit_make_work) {
    Frame f(rdram, ctx);
    make_work<switch_block_hit_work_values>(f, SwitchBlockWork::kSize);
}

GAME_FUNC(0x806F2428, 0x18, switch_block_hit_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<switch_block_hit_contact>());
}

// Hit set-up: a switch present, a timed block absent, a hidden one absent
// until revealed. Without work it is destroyed.
GAME_FUNC(0x806F2440, 0x114, switch_block_hit_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<switch_block_hit_make_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.call<switch_block_hit_install_contact>(o);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kHitGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<switch_block_hit_start_step>(o);
    uint32_t sub = 2;
    const uint16_t kind = f.get(o, GameObject::kind_code);
    if (kind == Data::kHitTimedKind || kind == Data::kHitHiddenKind) {
        f.set(o, GameObject::hidden, uint8_t{1});
        f.call<object_category_lists_unregister>(o);
        sub = 0;
        if (kind == Data::kHitHiddenKind) {
            sub = 1;
            set_class_bits(f, o, Data::kHiddenClassBits);
        }
    } else {
        f.set(o, GameObject::hidden, uint8_t{0});
    }
    f.call<switch_block_hit_set_state>(o, uint32_t{Data::kMode}, sub, 0u);
}

// (object, mode, sub-state, n): the routine of the hit table and motion
// descriptor n.
GAME_FUNC(0x806F2554, 0x60, switch_block_hit_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<switch_block_hit_set_motion>(f, overlay_base() + Data::kHitStates,
                                                                          Data::kHitStateRow);
}

// The swinging group: a carrier at the camera's height swinging like a
// pendulum, carrying its two children on its arm.

// Both children on the arm, turned by the carrier's angle.
GAME_FUNC(0x806F25B4, 0xCC, swinging_switch_place_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const float angle = f.get(o, GameObject::local_rot[2]);
    const float s = f.call_f<angle_sine>(-angle);
    const float c = f.call_f<angle_cosine>(angle);
    const uint32_t kids[2] = {f.get(w, SwingingGroupWork::hanging_switch), f.get(w, SwingingGroupWork::piece)};
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t child = kids[i];
        if (child == 0) continue;
        const uint32_t at = overlay_base() + Data::kPlacements + ArmPlacement::kSize * i;
        const float x = f.get(at, ArmPlacement::pos[0]), y = f.get(at, ArmPlacement::pos[1]);
        f.set(child, GameObject::local_pos[0], x * c - y * s);
        f.set(child, GameObject::local_pos[1], y * c + x * s);
        f.set(child, GameObject::local_pos[2], f.get(at, ArmPlacement::pos[2]));
        f.set(child, GameObject::local_scale[0], 1.0f);
        f.set(child, GameObject::local_scale[1], 1.0f);
        f.set(child, GameObject::pose, 0);
        f.set(child, GameObject::local_rot[2], angle);
    }
}

// (carrier): the passive piece made and attached; r2 = it, or 0.
GAME_FUNC(0x806F2680, 0x80, swinging_switch_make_piece) {
    Frame f(rdram, ctx);
    f.ret(make_child(f, f.arg_u32(0), Data::kPieceKind, 0));
}

// (carrier): the switch made, attached and solid; r2 = it, or 0.
GAME_FUNC(0x806F2700, 0x88, swinging_switch_make_switch) {
    Frame f(rdram, ctx);
    const uint32_t c = make_child(f, f.arg_u32(0), Data::kHangingSwitchKind, Data::kSwitchIdLow);
    if (c != 0) f.call<object_category_lists_register>(c);
    f.ret(c);
}

// (carrier): both children into its work record, the piece first; r2 = 1,
// or 0 when one could not be made.
GAME_FUNC(0x806F2788, 0x5C, swinging_switch_make_children) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t piece = U32(f.call<swinging_switch_make_piece>(o));
    f.set(work_of(f, o), SwingingGroupWork::piece, piece);
    if (piece == 0) return f.ret(0);
    const uint32_t hanging = U32(f.call<swinging_switch_make_switch>(o));
    f.set(work_of(f, o), SwingingGroupWork::hanging_switch, hanging);
    f.ret(hanging != 0 ? 1 : 0);
}

// Both speeds a step toward their targets.
GAME_FUNC(0x806F27E4, 0x34, swinging_switch_step_speeds) {
    Frame f(rdram, ctx);
    const uint32_t v = GameObject::velocity.at(f.arg_u32(0));
    f.call<velocity_component_approach>(v, 0u);
    f.call<velocity_component_approach>(v, 1u);
}

// The pendulum: pulled back toward the middle, the speed bounded only on
// the side it is pushed toward.
GAME_FUNC(0x806F2818, 0xA0, swinging_switch_swing_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float speed = f.get(w, SwingingGroupWork::angular_speed);
    const float angle = f.get(o, GameObject::local_rot[2]) + speed;
    f.set(o, GameObject::local_rot[2], angle);
    if (angle > 0.0f) {
        speed -= overlay_f32(f, Data::kSwingDeceleration);
        if (speed < -Data::kSwingLimit) speed = -Data::kSwingLimit;
    } else {
        speed += overlay_f32(f, Data::kSwingAcceleration);
        if (speed > Data::kSwingLimit) speed = Data::kSwingLimit;
    }
    f.set(w, SwingingGroupWork::angular_speed, speed);
}

// The carrier's one state: drift, swing, carry its children.
GAME_FUNC(0x806F28B8, 0x30, swinging_switch_carrier_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swinging_switch_step_speeds>(o);
    f.call<swinging_switch_swing_step>(o);
    f.call<swinging_switch_place_children>(o);
}

// (carrier, n): motion descriptor n of the sub-state's list.
GAME_FUNC(0x806F28E8, 0x4C, swinging_switch_carrier_set_motion) {
    Frame f(rdram, ctx);
    load_motion(f, Data::kCarrierMotions);
}

// The carrier's work values: no children yet, at rest.
GAME_FUNC(0x806F2934, 0x28, swinging_switch_carrier_work_values) {
    Frame f(rdram, ctx);
    f.call<memory_fill_halves>(work_of(f, f.arg_u32(0)), SwingingGroupWork::kSize, 0u);
}

// The carrier's work record; r2 = 1, or 0 when none could be had.
GAME_FUNC(0x806F295C, 0x44, swinging_switch_carrier_make_work) {
    Frame f(rdram, ctx);
    make_work<swinging_switch_carrier_work_values>(f, SwingingGroupWork::kSize);
}

// Carrier set-up: below the camera's top, tilted to start its swing, its
// children made; without work or either child it destroys itself.
GAME_FUNC(0x806F29A0, 0xA8, swinging_switch_carrier_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::local_rot[2], Data::kStartAngle);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(o, GameObject::local_pos[1], f.get(camera, game::CameraRecord::top_left[1]) - Data::kBelowCamera);
    if (f.call<swinging_switch_carrier_make_work>(o) == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<swinging_switch_carrier_set_state>(o, uint32_t{Data::kMode}, 0u, 0u);
    if (f.call<swinging_switch_make_children>(o) == 0) f.call<object_destroy>(o);
}

// (carrier, mode, sub-state, n): the routine of its table and motion
// descriptor n.
GAME_FUNC(0x806F2A48, 0x58, swinging_switch_carrier_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_mode_variant_and_motion<swinging_switch_carrier_set_motion>(
        f, overlay_base() + Data::kCarrierStates, Data::kCarrierStateRow);
}

GAME_FUNC_SAME(0x806F2AA0, 0x8, swinging_switch_state_idle, switch_block_hit_state_switch);

// Passive piece set-up: shown, moved only by its carrier.
GAME_FUNC(0x806F2AA8, 0x4C, swinging_switch_piece_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kPieceGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<swinging_switch_piece_set_state>(o, uint32_t{Data::kMode}, 0u);
}

// (piece, mode, sub-state): the routine of its table.
GAME_FUNC(0x806F2AF4, 0x3C, swinging_switch_piece_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kPieceStates, Data::kPieceStateRow);
}

GAME_FUNC_SAME(0x806F2B30, 0x5C, swinging_switch_run_step, switch_block_hit_run_step);

// The switch's puff where it is in the world, a little in front.
GAME_FUNC(0x806F2B8C, 0x80, swinging_switch_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    send_effect(f, f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
                f.get(o, GameObject::world_pos[2]) - overlay_f32(f, Data::kSwitchEffectDepth), Data::kHitEffectSize,
                Data::kHitEffectSize);
}

GAME_FUNC_SAME(0x806F2C0C, 0x8, swinging_switch_state_idle_again, switch_block_hit_state_switch);

// Sub-state 1: loose, falling for its countdown; found at 0 it fires and
// goes.
GAME_FUNC(0x806F2C14, 0x6C, swinging_switch_state_loose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n > 0) {
        f.set(o, GameObject::kind_word, n - 1);
        speed_y_to_limit(f, o);
        f.call<swinging_switch_run_step>(o);
        return;
    }
    f.call<swinging_switch_effect>(o);
    f.call<object_tree_release>(o);
    start_timer(f);
}

// Contact (switch, other): the partner knocks it off the arm; the carrier
// and the piece go, the switch falls.
GAME_FUNC(0x806F2C80, 0xD4, swinging_switch_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPartnerKind) return;
    const uint32_t carrier = f.get(o, GameObject::parent);
    f.call<object_detach>(o);
    if (carrier != 0) f.call<object_tree_release>(carrier);
    f.call<object_category_lists_unregister>(o);
    f.set(probe_header(f, o), ProbeHeader::want_list1, int16_t{0});
    f.set(o, GameObject::kind_word, Data::kLooseFrames);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(o, GameObject::velocity_step[1], overlay_f32(f, Data::kSwitchFall));
    f.set(o, GameObject::velocity[1], Data::kLooseSpeedY);
    f.set(o, GameObject::target_velocity[1], Data::kLooseLimit);
    f.call<swinging_switch_set_state>(o, uint32_t{Data::kMode}, 1u);
    play_panned(f, o, Data::kHitSound);
}

GAME_FUNC(0x806F2D54, 0x18, swinging_switch_install_contact) {
    Frame f(rdram, ctx);
    f.set(probe_header(f, f.arg_u32(0)), ProbeHeader::contact_routine, game::address_of<swinging_switch_contact>());
}

// The switch's step entry by +0x134, its start routine and pose.
GAME_FUNC(0x806F2D6C, 0x70, swinging_switch_start_step) {
    Frame f(rdram, ctx);
    game::kinds::start_listed_entry(f, overlay_base() + Data::kSwitchEntries);
}

// Switch set-up: shown on the arm, moved by its carrier until hit.
GAME_FUNC(0x806F2DDC, 0x5C, swinging_switch_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<swinging_switch_install_contact>(o);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kSwitchGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.call<swinging_switch_set_state>(o, uint32_t{Data::kMode}, 0u);
    f.call<swinging_switch_start_step>(o);
}

// (switch, mode, sub-state): the routine of its table.
GAME_FUNC(0x806F2E38, 0x3C, swinging_switch_set_state) {
    Frame f(rdram, ctx);
    game::kinds::set_table_mode(f, overlay_base() + Data::kSwitchStates, Data::kSwitchStateRow);
}

// Spawn hook (position words): a stood-on switch at the position, listed
// and set up at once; r2 = it, or 0 when none could be made or set up.
GAME_FUNC(0x806F2E74, 0x7C, switch_block_stood_spawn) {
    Frame f(rdram, ctx);
    const uint32_t at = f.arg_u32(0);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{Data::kStoodSwitchKind}));
    if (instance == game::ObjId::kNoInstance) return f.ret(0);
    const uint32_t id = static_cast<uint32_t>(Data::kStoodSwitchKind) << 16 | Data::kSpawnIdLow | instance;
    const uint32_t o =
        U32(f.call<object_create>(id, f.rd<uint32_t>(at), f.rd<uint32_t>(at + 4), f.rd<uint32_t>(at + 8)));
    if (o == 0) return f.ret(0);
    f.call<object_pending_add>(o);
    f.call<switch_block_stood_init>(o);
    // Without its work record the set-up destroyed it: nothing was made.
    f.ret(work_of(f, o) != 0 ? o : 0u);
}
