// The states of the carried-object kinds: the mode setters of the active
// and held families with their shared reset, the flight toward the aim
// marker that ends in the arrival hook, the fall presets, the initialisers
// their kind entries return, the probe shapes the states load, and the
// event routines through which other code asks for a state.
#include <algorithm>

#include "behaviour/behaviour.h"
#include "game/records/carried_kinds.h"
#include "game/records/game_globals.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

using K = CarriedKinds;
using D = CarriedData;

constexpr uint8_t kEventActive = 1, kEventFlight = 104, kEventHeld = 105;
constexpr uint8_t kFlagStateLow = 4, kFlagStateHigh = 5;
constexpr uint16_t kTouchKindBits = 0x112, kLooseKindBits = 0x102;
constexpr uint32_t kArrivalSound = 92;
constexpr uint32_t kSlidingClass = 2;

// Current scale x and y back to the base scale.
void rescale_xy(const Frame& f, uint32_t o) {
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::base_scale[0]));
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::base_scale[1]));
}

void objects_changed(const Frame& f) { f.set(ObjectRun::change_flag, 1); }

void set_kind_flag(const Frame& f, uint8_t bit, bool on) {
    const uint8_t flags = f.get(GameGlobals::kAddress, GameGlobals::kind_flags);
    f.set(GameGlobals::kAddress, GameGlobals::kind_flags, static_cast<uint8_t>(on ? flags | bit : flags & ~bit));
}

void release(const Frame& f, uint32_t o) {
    f.call<object_tree_release>(o);
    objects_changed(f);
}

}  // namespace
}  // namespace game::behaviour

// carried_set_active_state(object, state): an active state of the object's kind, its
// per-frame and entry routines from the state tables.
GAME_FUNC(0x8003B540, 0x154, carried_set_active_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t v = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, K::kModeActive);
    f.set(o, GameObject::sub_state, v);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(D::kStateRoutines + 4 * U32(v)));
    call_if_set(f, f.rd<uint32_t>(D::kStateEntries + 4 * U32(v)), o);
    f.call<carried_state_reset>(o);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const bool flagged = v == kFlagStateLow || v == kFlagStateHigh;
    if (kind == K::kFlagA) set_kind_flag(f, K::kFlagABit, flagged);
    if (kind == K::kFlagB) set_kind_flag(f, K::kFlagBBit, flagged);
    f.call<carried_probe_shape_load>(o, 0u);
}

// carried_set_held_state(object, state): a state of the held family.
GAME_FUNC(0x8003B694, 0x64, carried_set_held_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t v = static_cast<uint8_t>(f.arg_u32(1));
    f.set(o, GameObject::mode, K::kModeHeld);
    f.set(o, GameObject::sub_state, v);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(D::kHeldRoutines + 4 * U32(v)));
    rescale_xy(f, o);
    f.call<carried_state_reset>(o);
    f.call<carried_probe_shape_load>(o, 0u);
}

// carried_flight_start(object): the flight, registered for contacts again.
GAME_FUNC(0x8003B6F8, 0x6C, carried_flight_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::mode, K::kModeFlight);
    f.set(o, GameObject::sub_state, 0);
    f.set(o, GameObject::state_routine, function_address<carried_state_flight>);
    f.set(work_of(f, o), CarriedWork::rest_frame, f.get(GameGlobals::kAddress, GameGlobals::frame_counter));
    rescale_xy(f, o);
    f.call<probe_header_rebind>(o);
    f.call<object_category_lists_register>(o);
    f.call<carried_probe_shape_load>(o, 1u);
}

// carried_event(object, event): the event routine of the pooled kinds;
// events other than the three states are ignored.
GAME_FUNC(0x8003ACEC, 0x6C, carried_event) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    switch (static_cast<uint8_t>(f.arg_u32(1))) {
        case kEventActive:
            f.call<carried_set_active_state>(o, U32(f.get(o, GameObject::sub_state)));
            break;
        case kEventFlight:
            f.call<carried_flight_start>(o);
            break;
        case kEventHeld:
            f.call<carried_set_held_state>(o, U32(f.get(o, GameObject::sub_state)));
            break;
        default:
            break;
    }
}

// carried_probe_shape_load(object, shape): the probe offsets of the shape, scaled by
// the header's scale. The shape word changes even with no probes.
GAME_FUNC(0x8003A060, 0x39C, carried_probe_shape_load) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), shape = f.arg_u32(1);
    const uint32_t set = probes_of(f, o);
    if (set == 0) return;
    const uint32_t header = f.get(set, ObjProbeSet::header);
    const uint32_t src = f.rd<uint32_t>(D::kProbeShapes + 4 * shape);
    f.set(header, ProbeHeader::kind_data, src);
    const uint32_t n = f.get(header, ProbeHeader::count);
    const uint32_t scale = f.get(header, ProbeHeader::scale);
    const uint32_t out[3] = {f.get(header, ProbeHeader::x_offsets), f.get(header, ProbeHeader::y_offsets),
                             f.get(header, ProbeHeader::thirds)};
    for (uint32_t i = 0; i < n; i++) {
        for (uint32_t axis = 0; axis < 3; axis++) {
            const float v = static_cast<float>(f.rd<int16_t>(src + 6 * i + 2 * axis));
            f.wr<float>(out[axis] + 4 * i, v * f.rd<float>(scale + 4 * axis));
        }
    }
}

// carried_make_inert(object): inert, out of every list and handler.
GAME_FUNC(0x8003B078, 0x58, carried_make_inert) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::state_routine, function_address<removal_routine_empty>);
    f.call<object_category_lists_unregister>(o);
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::honour_lists, 0);
    f.set(header, ProbeHeader::want_list2, 0);
    f.set(header, ProbeHeader::primary, 0u);
    f.set(header, ProbeHeader::kind_bits, 0);
}

// carried_knock_loose(object): knocked loose: falls out of the contact lists.
GAME_FUNC(0x8003B3B0, 0x6C, carried_knock_loose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(probe_header_of(f, o), ProbeHeader::primary, 0u);
    f.set(o, GameObject::velocity[1], -2.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::velocity_step[1], f.get(D::loose_fall_step));
    f.set(o, GameObject::target_velocity[1], D::kTerminalSpeed);
    f.call<object_category_lists_unregister>(o);
    rescale_xy(f, o);
}

// carried_fall_targets(object): the fall targets of an active object.
GAME_FUNC(0x8003A5BC, 0x30, carried_fall_targets) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity_step[2], 0.0f);
    f.set(o, GameObject::velocity_step[0], 0.0f);
    f.set(o, GameObject::target_velocity[2], 0.0f);
    f.set(o, GameObject::target_velocity[0], 0.0f);
    f.set(o, GameObject::target_velocity[1], D::kTerminalSpeed);
    f.set(o, GameObject::velocity_step[1], f.get(D::active_fall_step));
}

// carried_init_common(object): the start the kind initialisers share.
GAME_FUNC(0x8003B26C, 0x44, carried_init_common) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
    f.call<carried_work_clear>(o);
    objects_changed(f);
    f.call<object_probe_tables_scale>(o);
    f.call<carried_colours_initial>(o);
}

// carried_ring_held_init: initialisers of the ring and held kinds.
GAME_FUNC(0x8003B2B0, 0x2C, carried_ring_held_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_init_common>(o);
    f.call<carried_set_held_state>(o, 0u);
}
GAME_FUNC(0x8003B2DC, 0x20, carried_ring_held_init_2) {
    Frame f(rdram, ctx);
    f.call<carried_ring_held_init>(f.arg_u32(0));
}

// carried_flag_init: initialiser of the two flag kinds.
GAME_FUNC(0x8003B328, 0x54, carried_flag_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_init_common>(o);
    f.call<carried_set_active_state>(o, 0u);
    f.set(o, GameObject::fullness, K::kFull);
    f.set(o, GameObject::motion_routine, function_address<carried_motion_plain>);
    f.set(o, GameObject::message_routine, function_address<carried_flag_event>);
    f.call<carried_contact_handlers_set>(o);
}

// carried_puff_init: initialiser and per-frame routine of the trail puff.
GAME_FUNC(0x8003B218, 0x54, carried_puff_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::fullness, K::kFull);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, K::kDisplayTable);
    f.call<carried_set_active_state>(o, 3u);
    objects_changed(f);
    f.call<carried_colours_initial>(o);
}

GAME_FUNC(0x8003B1F0, 0x28, carried_thrown_first_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_free_configure>(o);
    f.call<carried_flight_start>(o);
}

// carried_state_reset(object): the step block and the scale from the start of a
// state, the probes rescaled.
GAME_FUNC(0x80039EAC, 0x54, carried_state_reset) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t block = step_block_of(o);
    f.set(block, ObjStepBlock::step, 0);
    f.set(block, ObjStepBlock::tick, 0u);
    f.set(block, ObjStepBlock::counter, 0);
    f.call<vector_copy_3>(GameObject::local_scale.at(o), GameObject::base_scale.at(o));
    if (probes_of(f, o) != 0) f.call<object_probe_tables_refill>(o);
}

// carried_work_clear(object): a cleared 20-byte work record, made when missing.
GAME_FUNC(0x8003AE00, 0x4C, carried_work_clear) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::work) == 0) f.set(o, GameObject::work, U32(f.call<object_work_alloc>(o, K::kWorkSize)));
    f.call<memory_fill_bytes>(f.get(o, GameObject::work), K::kWorkSize, 0u);
}

// carried_contact_handlers_set: contact handlers of the probe header: untouchable as the touching
// object, the contact routine as the touched one.
GAME_FUNC(0x8003AF20, 0x2C, carried_contact_handlers_set) {
    Frame f(rdram, ctx);
    const uint32_t header = probe_header_of(f, f.arg_u32(0));
    f.set(header, ProbeHeader::contact_routine_a, function_address<removal_routine_empty>);
    f.set(header, ProbeHeader::contact_routine, function_address<carried_contact>);
}
GAME_FUNC(0x8003AF4C, 0x44, carried_touch_handlers_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_contact_handlers_set>(o);
    const uint32_t header = probe_header_of(f, o);
    f.set(header, ProbeHeader::kind_bits, kTouchKindBits);
    f.set(header, ProbeHeader::primary, function_address<probe_and_standard_step>);
}

// carried_touched(object, value): touched: state 2 with the touch handlers.
GAME_FUNC(0x80039F00, 0x48, carried_touched) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t value = static_cast<uint8_t>(f.arg_u32(1));
    f.set(work_of(f, o), CarriedWork::touch_value, value);
    f.call<carried_set_active_state>(o, 2u);
    f.call<carried_touch_handlers_set>(o);
    f.set(work_of(f, o), CarriedWork::knock_back, 0);
}

// carried_free_configure(object): a free object's configuration: shown, full, the
// default display, the plain motion and the pooled event routine.
GAME_FUNC(0x8003B004, 0x74, carried_free_configure) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::hidden, 0);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::fullness, K::kFull);
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, K::kDisplayTable);
    f.call<carried_contact_handlers_set>(o);
    f.set(o, GameObject::motion_routine, function_address<carried_motion_plain>);
    f.set(o, GameObject::message_routine, function_address<carried_event>);
    objects_changed(f);
    f.call<object_probe_tables_scale>(o);
    f.call<carried_colours_initial>(o);
}

// carried_replacement_first_frame: Per-frame routine of a replacement object: configured on its first
// frame, then active.
GAME_FUNC(0x8003B1BC, 0x34, carried_replacement_first_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_free_configure>(o);
    f.call<carried_work_clear>(o);
    f.call<carried_set_active_state>(o, 1u);
}

// carried_held_made_first_frame: Per-frame routine of a held object made in hand: started on its first
// frame.
GAME_FUNC(0x8003B2FC, 0x2C, carried_held_made_first_frame) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_init_common>(o);
    f.call<carried_set_held_state>(o, 1u);
}

GAME_FUNC(0x8003B37C, 0x34, carried_entry_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_fall_targets>(o);
    rescale_xy(f, o);
}
GAME_FUNC(0x8003B504, 0x3C, carried_entry_thrown_to_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_fall_targets>(o);
    f.call<carried_throw_toward_player>(o);
    rescale_xy(f, o);
}

// carried_bounce(object): the bounce off what the probes touched: in
// flight, reflected across a sliding object's angle or turned back
// vertically; otherwise a small upward push.
GAME_FUNC(0x8003A3FC, 0xF0, carried_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t t = object_support(f, o);
    if (t == 0) return;
    if (f.get(o, GameObject::mode) != K::kModeFlight) {
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity[1], 1.0f);
        return;
    }
    const float vx = f.get(o, GameObject::velocity[0]), vy = f.get(o, GameObject::velocity[1]);
    if (class_of(f, t) != kSlidingClass) {
        f.set(o, GameObject::velocity[1], -vy);
        return;
    }
    const float a = f.get(t, kTurnAngle);
    const float s = f.call_f<angle_sine>(a), c = f.call_f<angle_cosine>(a);
    const float l = c * vx - s * vy, m = s * vx + c * vy;
    f.set(o, GameObject::velocity[0], c * l - s * m);
    f.set(o, GameObject::velocity[1], -s * l - c * m);
}

// carried_bounce_check(object): the bounce check, which counts the flight's
// countdown.
GAME_FUNC(0x8003A4EC, 0x38, carried_bounce_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_bounce>(o);
    const uint32_t w = work_of(f, o);
    const uint8_t n = f.get(w, CarriedWork::countdown);
    if (n != 0) f.set(w, CarriedWork::countdown, static_cast<uint8_t>(n - 1));
}

// carried_landing_slide(object): on landing the object stops falling and keeps
// sliding at half a unit at least.
GAME_FUNC(0x8003A524, 0x98, carried_landing_slide) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(probes_of(f, o), ObjProbeSet::in_medium) != 0) {
        const float vx = f.get(o, GameObject::velocity[0]);
        if (f.call_f<float_absolute>(vx) < 0.5f) f.set(o, GameObject::velocity[0], vx < 0.0f ? -0.5f : 0.5f);
        f.set(o, GameObject::velocity_step[1], 0.0f);
        f.set(o, GameObject::velocity[1], 0.0f);
    }
    f.call<carried_bounce_check>(o);
}

// carried_flight_toward_marker(object, source): the flight toward the source's aim marker,
// its result from the current slot and its counter.
GAME_FUNC(0x8003AE4C, 0xD4, carried_flight_toward_marker) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), source = f.arg_u32(1);
    const int32_t c = f.get(GameGlobals::kAddress, slot_counter(f));
    const int32_t slot = f.get(GameGlobals::kAddress, GameGlobals::current_slot);
    const uint32_t m = f.get(work_of(f, source), ObjWork::aim_marker);
    f.call<carried_work_clear>(o);
    const uint32_t w = work_of(f, o);
    f.set(w, CarriedWork::countdown, 20);
    f.set(w, CarriedWork::target_x, m != 0 ? f.get(m, GameObject::world_pos[0]) : 0.0f);
    f.set(w, CarriedWork::target_y, m != 0 ? f.get(m, GameObject::world_pos[1]) : 0.0f);
    const bool full = c > 7;
    f.set(w, CarriedWork::result, slot == 6 || slot == 7 ? (full ? 2 : 1) : (full ? 1 : 0));
}

// carried_state_flight(object): the flight. It arrives when it touched something
// that was not there the frame before, or within a frame's travel of its
// target; then the arrival hook hears of it with a sound, and it goes.
GAME_FUNC(0x8003AAB8, 0x234, carried_state_flight) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<carried_fade_colours>(o);
    f.call<carried_landing_slide>(o);
    const uint32_t set = probes_of(f, o), w = work_of(f, o);
    const bool hit = f.get(set, ObjProbeSet::contact) != 0 && f.get(set, ObjProbeSet::prev_contact) == 0;
    if (!hit) {
        f.call<carried_flight_puff>(o);
        const float ax = f.call_f<float_absolute>(f.get(o, GameObject::world_pos[0]) - f.get(w, CarriedWork::target_x));
        const float ay = f.call_f<float_absolute>(f.get(o, GameObject::world_pos[1]) - f.get(w, CarriedWork::target_y));
        const float lx = std::max(f.call_f<float_absolute>(f.get(o, GameObject::velocity[0])), 1.0f);
        const float ly = std::max(f.call_f<float_absolute>(f.get(o, GameObject::velocity[1])), 1.0f);
        if (ax > lx || ay > ly) return;
    }
    const uint32_t hook = f.get(GameGlobals::kAddress, GameGlobals::arrival_hook);
    if (hook != 0) {
        const int32_t result = f.get(w, CarriedWork::result);
        f.call_addr(hook, o, result);
        const int32_t x = f.get(o, GameObject::screen_x), y = f.get(o, GameObject::screen_y);
        const uint32_t args = f.call<player_find>() == 0
                                  ? U32(f.call<sound_args_pan_param>(result + 1, x, y))
                                  : U32(f.call<sound_args_pan_class_param>(current_slot_sound(f), result + 1, x, y));
        f.call<sound_request_effect>(kArrivalSound, args);
    }
    release(f, o);
}

// carried_flight_puff(object): a puff on every fourth frame; with the puff pool
// full the count keeps growing and every later frame tries again.
GAME_FUNC(0x8003A7B0, 0xA4, carried_flight_puff) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t n = f.get(o, GameObject::kind_word) + 1;
    f.set(o, GameObject::kind_word, n);
    if (n <= 3) return;
    const uint32_t puff =
        U32(f.call<carried_puff_spawn>(f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]),
                                       f.get(o, GameObject::world_pos[2]), U32(f.get(o, GameObject::variant))));
    if (puff == 0) return;
    f.call<vector_copy_3>(GameObject::local_scale.at(puff), GameObject::base_scale.at(o));
    f.call<vector_copy_3>(GameObject::base_scale.at(puff), GameObject::base_scale.at(o));
    f.set(puff, GameObject::state_routine, function_address<carried_puff_init>);
    f.call<object_pending_add>(puff);
    f.set(o, GameObject::kind_word, 0);
    f.set(f.get(puff, GameObject::gfx), ObjGfx::prim_colour[3], 255);
}

// carried_puff_fade(puff): fades by 16 a frame and goes the frame after it
// reached 0.
GAME_FUNC(0x8003A994, 0x7C, carried_puff_fade) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t g = f.get(o, GameObject::gfx);
    const uint8_t a = f.get(g, ObjGfx::prim_colour[3]);
    f.call<carried_fade_colours>(o);
    if (a == 0) return release(f, o);
    f.set(g, ObjGfx::prim_colour[3], static_cast<uint8_t>(a > 16 ? a - 16 : 0));
}

// carried_throw_toward_player(object): thrown up toward the player, faster the farther
// it is, up to 5.0 beyond 48 units.
GAME_FUNC(0x8003B41C, 0xE8, carried_throw_toward_player) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::velocity[1], -3.0f);
    const uint32_t p = U32(f.call<player_find>());
    float vx = 0.0f;
    if (p != 0) {
        const float d = f.get(p, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0]);
        if (d < 0.0f)
            vx = d < -48.0f ? -5.0f : 3.0f * d / 48.0f - 2.0f;
        else
            vx = d > 48.0f ? 5.0f : 2.0f + 3.0f * d / 48.0f;
    }
    f.set(o, GameObject::velocity[0], vx);
}

// carried_flag_event(object, event): the event routine of the two flag kinds.
GAME_FUNC(0x8003AD58, 0xA8, carried_flag_event) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t code = static_cast<uint8_t>(f.arg_u32(1));
    if (code == kEventActive) {
        f.set(o, GameObject::mode, K::kModeActive);
        if (f.get(o, GameObject::sub_state) == 5) return void(f.call<carried_set_active_state>(o, 5u));
        f.call<carried_set_active_state>(o, 0u);
        f.call<carried_contact_handlers_set>(o);
        const uint32_t header = probe_header_of(f, o);
        f.set(header, ProbeHeader::kind_bits, kLooseKindBits);
        f.set(header, ProbeHeader::primary, function_address<probe_and_standard_step>);
        f.set(probes_of(f, o), ObjProbeSet::landings, 0);
    } else if (code == kEventHeld) {
        f.call<carried_set_active_state>(o, 4u);
    }
}
