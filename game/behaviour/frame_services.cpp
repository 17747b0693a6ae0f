// The frame services of an object in its own behaviour: the work-record
// countdowns, the supply countdown with its sparkles, the ground-hold
// counter, the turn-in-place request, the tile under the feet, the level
// tracked by sub-state, the sway starts, the looping sounds of the poses,
// the drift of the foot offset, the R-trigger sounds, the aim stick and
// the event bubbles.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "behaviour/behaviour.h"
#include "game/records/frame_services.h"
#include "game/records/pad.h"
#include "objects/object_core.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

using S = FrameServiceData;

constexpr uint8_t kModeOwn = 1, kModeTakeover = 10, kModeHeldCarried = 104;
constexpr uint16_t kTriggerR = 0x0010;
constexpr float kDriftStep = 0.5f;

// Table sounds, always in column 0.
bool busy(const Frame& f, uint32_t row) { return f.call<sound_request_table_busy>(row, 0u) != 0; }
void stop(const Frame& f, uint32_t row) { f.call<sound_request_table_stop>(row, 0u); }
void stop_if_busy(const Frame& f, uint32_t row) {
    if (busy(f, row)) stop(f, row);
}
void start(const Frame& f, uint32_t row, uint32_t args) { f.call<sound_request_table_start>(row, 0u, args); }
void update(const Frame& f, uint32_t row, uint32_t args) { f.call<sound_request_table_update>(row, 0u, args); }
// A looping sound that plays on while its condition holds.
void keep_while(const Frame& f, uint32_t row, bool holds, uint32_t args) {
    if (!busy(f, row)) return;
    if (holds)
        update(f, row, args);
    else
        stop(f, row);
}
void start_or_update(const Frame& f, uint32_t row, uint32_t args) {
    if (busy(f, row))
        update(f, row, args);
    else
        start(f, row, args);
}

bool one_of(uint8_t v, std::initializer_list<uint8_t> values) {
    for (uint8_t x : values)
        if (v == x) return true;
    return false;
}

float toward(float value, float goal) {
    const float d = goal - value;
    if (std::fabs(d) < kDriftStep) return goal;
    return d > 0.0f ? value + kDriftStep : value - kDriftStep;
}

void start_sway(const Frame& f, uint32_t w, uint32_t routine, float offset, int32_t mode) {
    f.set(w, ObjWork::oscillation_routine, routine);
    f.set(w, ObjWork::oscillation_offset, offset);
    f.set(w, ObjWork::oscillation_mode, mode);
    f.set(w, ObjWork::oscillation_step, 5.0f);
}

// The slot the cycle comes to when it is free, else the next free one after
// it: a bubble that went out of turn leaves its slot free while the cycle
// moves on to one a live bubble holds, whose reference (and place) the new
// bubble would take.
uint32_t free_bubble_slot(const Frame& f, uint32_t w) {
    const uint32_t next = U32(f.get(w, ObjWork::bubble_next));
    for (uint32_t i = 0; i < S::kBubbleSlots; i++) {
        const uint32_t slot = (next + i) % S::kBubbleSlots;
        if (f.get(w, ObjWork::bubbles[slot]) == 0) return slot;
    }
    return next;
}

}  // namespace
}  // namespace game::behaviour

// ---------------------------------------------------------------------------
// The service lists
// ---------------------------------------------------------------------------

// frame_services_restored(object): the frame services of the restored mode.
GAME_FUNC(0x800433D0, 0x80, frame_services_restored) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<pose_loop_sounds>(o, w);
    f.call<frame_countdowns>(o, w);
    f.call<foot_offset_drift>(o, w);
    f.call<turn_in_place_request>(o, w);
    f.call<trigger_r_sounds>(w);
    f.call<ground_hold_count>(w);
    f.call<aim_stick_on_tile>(o, w);
    f.call<event_bubble_spawn>(o, w);
}

// frame_countdowns(object, work): the countdowns.
GAME_FUNC(0x80042578, 0x5C, frame_countdowns) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<requester_hold_countdown>(w);
    f.call<movement_countdown>(w);
    f.call<supply_countdown>(o);
    f.call<extension_hook_countdown>(w);
    f.call<form_time_limit_countdown>(o, w);
    f.call<pickup_hit_countdown>(w);
}

// frame_services_carrier(carrier): the service list of the carrier's own frame.
GAME_FUNC(0x80042060, 0x58, frame_services_carrier) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<block_timer_countdown>(o);
    f.call<follow_ring_frame>(o);
    f.call<held_object_place_by_pose>(o);
    f.call<level_track_sub_state>(o);
    f.call<effect_fall_puffs>(o);
    f.call<sway_step>(o);
    f.call<dust_puffs_emit>(o);
}

// ---------------------------------------------------------------------------
// Countdowns
// ---------------------------------------------------------------------------

// requester_hold_countdown: the last requester is forgotten when its hold runs out.
GAME_FUNC(0x80042290, 0x24, requester_hold_countdown) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t n = f.get(w, ObjWork::request_word);
    if (n == 0) return;
    f.set(w, ObjWork::request_word, n - 1);
    if (n == 1) f.set(w, ObjWork::last_requester, 0u);
}

GAME_FUNC(0x800422B4, 0x18, movement_countdown) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t n = f.get(w, ObjWork::movement_counter);
    if (n != 0) f.set(w, ObjWork::movement_counter, n - 1);
}

// extension_hook_countdown: A hooked extension comes back when its frames are used up.
GAME_FUNC(0x8004246C, 0x38, extension_hook_countdown) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    if (f.get(w, ObjWork::extension_state) != 3) return;
    const uint8_t n = f.get(w, ObjWork::extension_hooked_frames);
    if (n == 0) return;
    f.set(w, ObjWork::extension_hooked_frames, static_cast<uint8_t>(n - 1));
    if (n == 1) f.set(w, ObjWork::extension_state, 1);
}

// pickup_hit_countdown: A pending hit outlives the hit window by no frame.
GAME_FUNC(0x80042558, 0x20, pickup_hit_countdown) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const int32_t n = f.get(w, ObjWork::pickup_timer);
    if (n != 0)
        f.set(w, ObjWork::pickup_timer, n - 1);
    else
        f.set(w, ObjWork::last_gain, 0);
}

// slot_counter_set(value): the current slot's counter; a boosted counter ends
// the supply countdown.
GAME_FUNC(0x800422CC, 0x48, slot_counter_set) {
    Frame f(rdram, ctx);
    const auto counter = slot_counter(f);
    if (static_cast<uint32_t>(f.get(GameGlobals::kAddress, counter)) > 8)
        f.set(GameGlobals::kAddress, GameGlobals::boost_timer, 0);
    f.set(GameGlobals::kAddress, counter, f.arg_s32(0));
    f.call<gauge_music_mode>();
}

// supply_countdown(object): the supply countdown; the slot counter returns to
// 8 when it ends, and on every eighth value the stage's effect hook makes
// a sparkle around the object.
GAME_FUNC(0x80042314, 0x158, supply_countdown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    int32_t t = f.get(GameGlobals::kAddress, GameGlobals::boost_timer);
    if (t != 0) {
        const int32_t old = t--;
        if (old == 1) f.call<slot_counter_set>(8u);
        f.set(GameGlobals::kAddress, GameGlobals::boost_timer, t);
    }
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::effect_hook);
    if ((t & 7) == 0 && hook != 0) {
        const uint32_t r = U32(f.call<random_next>());
        const float radius = static_cast<float>(f.get(o, GameObject::width)) * f.get(S::sparkle_radius[r & 7]);
        const uint32_t r2 = U32(f.call<random_next>());
        const float angle = (t & 8) != 0 ? static_cast<float>(r2 & 0x7F) * f.get(S::sparkle_angle_even)
                                         : static_cast<float>((r2 >> 4) & 0x7F) * f.get(S::sparkle_angle_odd);
        const float x = f.call_f<angle_sine>(angle) * radius + f.get(o, GameObject::world_pos[0]);
        const float y = radius * f.call_f<angle_cosine>(angle) + f.get(o, GameObject::world_pos[1]);
        f.call_addr(hook, x, y, f.get(o, GameObject::world_pos[2]) - f.get(S::sparkle_depth));
    }
    f.call<gauge_music_mode>();
}

// form_time_limit_countdown(object, work): the time-limited variant ends with its
// countdown, back to variant 0 with its sound.
GAME_FUNC(0x800424A4, 0xB4, form_time_limit_countdown) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    int32_t n = f.get(w, ObjWork::return_timer);
    if (n != 0) f.set(w, ObjWork::return_timer, --n);
    if (n != 0 || f.get(GameGlobals::kAddress, GameGlobals::form_variant) != 1 ||
        f.get(o, GameObject::mode) != kModeOwn || f.get(o, GameObject::sub_state) == 0x21)
        return;
    f.call<player_form_apply>(o, w, 0u, 0u);
    f.call<carry_action_finish_put_down>(o, w);
    object_sound(f, o, 0x84);
    f.call<sound_request_extra_factor>(0u);
}

// ---------------------------------------------------------------------------
// Ground, tiles, level and sway
// ---------------------------------------------------------------------------

// turn_in_place_request(object, work): a turn-in-place request faces side 1.
GAME_FUNC(0x800433A4, 0x2C, turn_in_place_request) {
    Frame f(rdram, ctx);
    if (f.get(f.arg_u32(1), ObjWork::turn_in_place) != 0) f.call<facing_switch_turned>(f.arg_u32(0), 1u);
}

// ground_hold_count(work): frames standing with the stick inside the window.
GAME_FUNC(0x8004281C, 0x64, ground_hold_count) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float mag = f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::magnitude);
    const bool hold = work_standing(f, w) && f.get(FrameServiceData::hold_stick_low) <= mag &&
                      mag <= f.get(FrameServiceData::hold_stick_high);
    f.set(w, ObjWork::ground_hold, hold ? f.get(w, ObjWork::ground_hold) + 1 : 0);
}

// aim_stick_on_tile(object, work): the aim stick on a walkable tile under the
// feet, the tile flags reset elsewhere.
GAME_FUNC(0x80042F50, 0x15C, aim_stick_on_tile) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint8_t m = f.get(w, ObjWork::probe_shape);
    const uint16_t tile = static_cast<uint16_t>(
        f.call<tile_map_read_point>(f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]) - 8.0f));
    if ((m == 1 || m == 2) && footing_tile(f, o, tile)) {
        f.call<aim_stick_hold>(w, m == 1 ? 52u : 9u);
        return;
    }
    f.call<aim_stick_tile_flag_clear>(o, w);
}

// aim_stick_hold(work, limit): the stick held for aiming: horizontal within
// the limit, vertical at least 40 down.
GAME_FUNC(0x80042E2C, 0xE4, aim_stick_hold) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const int32_t limit = f.arg_s32(1);
    const uint32_t stick = GameGlobals::stick.at(GameGlobals::kAddress);
    int32_t x = f.get(stick, StickInput::x), y = f.get(stick, StickInput::y);
    x = std::clamp(x, -limit, limit);
    if (y >= -39) y = -40;
    f.set(stick, StickInput::x, static_cast<int16_t>(x));
    f.set(stick, StickInput::y, static_cast<int16_t>(y));
    const float fx = static_cast<float>(static_cast<int16_t>(x)), fy = static_cast<float>(static_cast<int16_t>(y));
    f.set(stick, StickInput::magnitude, f.call_f<sqrtf_zadove>(fx * fx + fy * fy));
    f.set(stick, StickInput::angle, f.call_f<fatan2>(fy, fx));
    f.set(w, ObjWork::follow_up_block, 1);
    f.set(w, ObjWork::tile_flags, static_cast<uint8_t>(f.get(w, ObjWork::tile_flags) | 2));
}

// aim_stick_tile_flag_clear(object, work): the aiming tile flag off; the follow-up
// block stays only in sub-state 20.
GAME_FUNC(0x80042F10, 0x40, aim_stick_tile_flag_clear) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.set(w, ObjWork::tile_flags, static_cast<uint8_t>(f.get(w, ObjWork::tile_flags) & 1));
    f.set(w, ObjWork::follow_up_block,
          f.get(o, GameObject::mode) == kModeOwn && f.get(o, GameObject::sub_state) == 0x14 ? 1 : 0);
}

// level_track_sub_state(carrier): the level steps toward the sub-state's target and
// never past it.
GAME_FUNC(0x80041FE8, 0x78, level_track_sub_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint8_t s = f.get(o, GameObject::sub_state);
    const int32_t target = f.get(S::level_target[s]), level = f.get(w, ObjWork::level);
    const int32_t d = target - level;
    if (d <= 0) {
        const int32_t step = f.get(S::level_fall[s]);
        f.set(w, ObjWork::level, step < d ? target : level + step);
    } else {
        const int32_t step = f.get(S::level_rise[s]);
        f.set(w, ObjWork::level, step < d ? level + step : target);
    }
}

// sway_start_from_rise(work): the sway of a fall by how far it rose: none below
// 24, the strongest above 180.
GAME_FUNC(0x80041338, 0x90, sway_start_from_rise) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float v = f.get(w, ObjWork::rise);
    if (v < 24.0f) return f.set(w, ObjWork::oscillation_routine, 0u);
    if (v > 180.0f) return start_sway(f, w, function_address<position_y_shift_plus>, -30.0f, 2);
    start_sway(f, w, function_address<position_y_shift_plus>, (v - 24.0f) * f.get(TurnData::sway_rise_factor) - 17.0f,
               1);
}

// sway_start_other(work, value): the other sway; a negative value ends it.
GAME_FUNC(0x800413C8, 0x88, sway_start_other) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float v = f.arg_word_f(1);
    if (v < 0.0f) return f.set(w, ObjWork::oscillation_routine, 0u);
    const float offset = v > 7.0f ? -30.0f : v * f.get(TurnData::sway_value_factor) - 17.0f;
    start_sway(f, w, function_address<position_y_shift_minus>, offset, 1);
}

// ---------------------------------------------------------------------------
// Sounds and drift
// ---------------------------------------------------------------------------

// pose_loop_sounds(object, work): each looping sound of a pose plays on only
// while its pose lasts; the surface movement switches between its two.
GAME_FUNC(0x80042880, 0x5AC, pose_loop_sounds) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint8_t mode = f.get(o, GameObject::mode), sub = f.get(o, GameObject::sub_state);
    const bool own = mode == kModeOwn;
    const uint32_t args = panned_sound_args(f, o);
    keep_while(f, 5, own && sub == 0x13, args);
    keep_while(f, 3, own && sub == 0x14, args);
    keep_while(f, 4, own && one_of(sub, {0x20, 0x23}), args);
    keep_while(f, 2, (own && one_of(sub, {0x2F, 0x3C, 0x45, 0x4C})) || (mode == kModeTakeover && sub == 0x1D), args);
    const uint32_t marker = f.get(w, ObjWork::aim_marker);
    if (busy(f, 1)) {
        if (marker != 0)
            update(f, 1,
                   U32(f.call<sound_args_pan_param>(f.get(marker, GameObject::screen_x), f.get(o, GameObject::screen_x),
                                                    f.get(o, GameObject::screen_y))));
        else
            stop(f, 1);
    }
    if (f.get(w, ObjWork::sub_state_flag) == 1) {
        const uint8_t kind = static_cast<uint8_t>(tile_of(f, probes_of(f, o), 1) >> 8);
        const bool water = kind >= 0x10 && kind <= 0x17;
        start_or_update(f, water ? 29 : 208, panned_sound_args(f, o));
        stop_if_busy(f, water ? 208 : 29);
    } else if (busy(f, 29)) {
        stop(f, 29);
    } else {
        stop_if_busy(f, 208);
    }
    const int32_t step = f.get(step_block_of(o), ObjStepBlock::step);
    keep_while(f, 54, own && sub == 14 && static_cast<uint32_t>(step) >= 12, panned_sound_args(f, o));
    if (own && sub == 26)
        start_or_update(f, 55, panned_sound_args(f, o));
    else
        stop_if_busy(f, 55);
    keep_while(f, 90, mode == kModeHeldCarried, panned_sound_args(f, o));
}

// foot_offset_drift(object, work): standing on firm ground the foot offset
// drifts to its kept value, otherwise back to 0, half a unit a frame.
GAME_FUNC(0x800425D4, 0x124, foot_offset_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const bool firm = standing(f.get(w, ObjWork::contact_all)) && !standing(f.get(w, ObjWork::contact_carried)) &&
                      f.get(probes_of(f, o), ObjProbeSet::in_medium) == 0;
    const float goal = firm ? f.get(w, ObjWork::foot_probe_offset) : 0.0f;
    f.set(o, GameObject::pivot[1], toward(f.get(o, GameObject::pivot[1]), goal));
}

// trigger_r_sounds(work): the R trigger switches between its two sounds on
// press and release. The trigger state shares its word with the depth
// setting.
GAME_FUNC(0x800426F8, 0x124, trigger_r_sounds) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t pad = f.get(GameGlobals::kAddress, GameGlobals::pad_state);
    const auto released = ObjWork::depth_setting;
    if ((f.get(pad, PadState::buttons) & kTriggerR) != 0) {
        if (f.get(w, released) == 1) {
            f.set(w, ObjWork::view_settled, 0);
            stop_if_busy(f, 61);
            start(f, 60, 0u);
        }
        f.set(w, released, 0);
        f.set(w, ObjWork::trigger_mark, 1);
        f.set(w, ObjWork::best_distance, 320.0f);
    } else {
        if (f.get(w, released) == 0) {
            f.set(w, ObjWork::view_settled, 0);
            stop_if_busy(f, 60);
            start(f, 61, 0u);
        }
        f.set(w, released, 1);
    }
    if (f.get(w, ObjWork::view_settled) != 0) {
        stop_if_busy(f, 61);
        stop_if_busy(f, 60);
    }
}

// ---------------------------------------------------------------------------
// Event bubbles
// ---------------------------------------------------------------------------

// event_bubble_spawn(object, work): the next logged event becomes a bubble from
// the stage's service, with its sound, while fewer than three live. An
// event of a type without a bubble (1, above 7) is consumed: left unread it
// would pass an unset code and value to the service and the sound.
GAME_FUNC(0x800431D8, 0x1CC, event_bubble_spawn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const int32_t live = f.get(w, ObjWork::bubble_count);
    if (live == 0) f.set(w, ObjWork::bubble_next, 0);
    if (live >= 3 || f.get(w, ObjWork::event_pending) == 0) return;
    const int32_t idx = f.get(w, ObjWork::event_read);
    const uint32_t entry = ObjWork::events.at(w, U32(idx));
    static constexpr struct {
        uint32_t code;
        int32_t value;
        bool bubble;
    } kTypes[] = {{0, -1, true}, {0, 0, false}, {2, 1, true},  {4, 2, true},
                  {6, 3, true},  {8, 0, true},  {10, 8, true}, {10, 9, true}};
    const uint8_t type = f.get(entry, PickupEvent::code);
    if (type >= 8 || !kTypes[type].bubble) {
        f.set(w, ObjWork::event_pending, f.get(w, ObjWork::event_pending) - 1);
        f.set(w, ObjWork::event_read, (idx + 1) % static_cast<int32_t>(PickupEvent::kCount));
        return;
    }
    const uint32_t service = objects::service_routine(f, S::kBubbleService);
    if (service == 0) return;
    const uint32_t slot = free_bubble_slot(f, w);
    const uint32_t obj = U32(f.call_addr(service, o, kTypes[type].code,
                                         f.get(o, GameObject::local_scale[0]) * f.get(S::bubble_scale_x[slot]),
                                         f.get(o, GameObject::local_scale[1]) * f.get(S::bubble_scale_y[slot]),
                                         -f.get(S::bubble_height[slot]), function_address<event_bubble_release>));
    if (obj == 0) return;
    f.call<event_bubble_take_slot>(w, slot, obj, idx);
    const uint32_t args = U32(f.call<sound_args_pan_class_param_index>(
        current_slot_sound(f), kTypes[type].value, f.get(entry, PickupEvent::word), f.get(o, GameObject::screen_x),
        f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(0x56u, args);
}

// event_bubble_take_slot(work, slot, bubble, event index): the bubble takes its
// slot and the event is read; older bubbles step back in depth.
GAME_FUNC(0x8004312C, 0xAC, event_bubble_take_slot) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), slot = f.arg_u32(1), obj = f.arg_u32(2);
    const int32_t idx = f.arg_s32(3);
    f.set(w, ObjWork::bubbles[slot], obj);
    f.set(w, ObjWork::bubble_next, static_cast<int32_t>((slot + 1) % S::kBubbleSlots));
    const int32_t live = f.get(w, ObjWork::bubble_count) + 1;
    f.set(w, ObjWork::bubble_count, live);
    f.set(w, ObjWork::event_pending, f.get(w, ObjWork::event_pending) - 1);
    f.set(w, ObjWork::event_read, (idx + 1) % static_cast<int32_t>(PickupEvent::kCount));
    int32_t seen = 0;
    for (uint32_t i = 0; i < S::kBubbleSlots && seen < live; i++) {
        const uint32_t b = f.get(w, ObjWork::bubbles[i]);
        if (b == 0) continue;
        seen++;
        f.set(b, GameObject::local_pos[2], f.get(b, GameObject::local_pos[2]) + f.get(S::bubble_depth_step));
    }
    f.call<event_bubble_value_hook>(w, idx, obj);
}

// event_bubble_value_hook(work, event index, bubble): an event worth more than 1 is
// handed to the stage's value hook, when it has one.
GAME_FUNC(0x800430E4, 0x48, event_bubble_value_hook) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), idx = f.arg_u32(1), obj = f.arg_u32(2);
    const int32_t value = f.get(ObjWork::events.at(w, idx), PickupEvent::word);
    if (value > 1) call_if_set(f, f.get(GameGlobals::kAddress, GameGlobals::value_hook), obj, value);
}

// event_bubble_release(bubble): the bubble's release gives its slot back.
// The slots are the player's, under which the bubble hangs; run as a release
// hook, after the release has taken the bubble off it, the bubble has no
// parent left, and the work of address 0 was read as the player's.
GAME_FUNC(0x800430AC, 0x38, event_bubble_release) {
    Frame f(rdram, ctx);
    const uint32_t b = f.arg_u32(0);
    uint32_t owner = f.get(b, GameObject::parent);
    if (owner == 0) owner = U32(f.call<player_find>());
    if (owner == 0) return;
    const uint32_t w = work_of(f, owner);
    f.set(w, ObjWork::bubble_count, f.get(w, ObjWork::bubble_count) - 1);
    for (uint32_t i = 0; i < S::kBubbleSlots; i++) {
        if (f.get(w, ObjWork::bubbles[i]) != b) continue;
        f.set(w, ObjWork::bubbles[i], 0u);
        break;
    }
}
