// A hazard that wakes when the player comes near and then spins ever
// faster, its looping sound as loud as it spins, hurting the player on
// contact. Two of its kinds rise and then swing forward and back on a fixed
// route from where they were made; the third spins in place.
#define GAME_SECTION_ROM 0xD902C0u
#define GAME_SECTION_RAM 0x80669D80u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/spinning_hazard.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ObjGfx;
using game::ObjProbeSet;
using game::ProbeHeader;
using game::SpinningHazardWork;
using game::work_of;
using Data = game::SpinningHazardOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

constexpr uint8_t kMode = 1;
constexpr int16_t kNoColumn = 10;

// Every transition keeps the descriptor index chosen at set-up.
void enter(const game::Frame& f, uint32_t o, uint32_t sub) {
    f.call<spinning_hazard_set_mode>(o, kMode, sub, static_cast<uint32_t>(f.get(o, GameObject::motion_index)));
}

void move(const game::Frame& f, uint32_t o) {
    f.call<spinning_hazard_sound_update>(o);
    f.call<spinning_hazard_spin>(o);
}

bool player_near(const game::Frame& f, uint32_t o) {
    const uint32_t player = game::player(f);
    if (player == 0) return false;
    return std::fabs(f.get(player, GameObject::world_pos[0]) - f.get(o, GameObject::world_pos[0])) <
           Data::kWakeDistance;
}

// Counts the pause down; true once it is over.
bool pause_over(const game::Frame& f, uint32_t o) {
    const int32_t n = f.get(o, GameObject::kind_word);
    if (n > 0) f.set(o, GameObject::kind_word, n - 1);
    return f.get(o, GameObject::kind_word) <= 0;
}

float from_start_x(const game::Frame& f, uint32_t o) {
    return f.get(o, GameObject::local_pos[0]) - f.get(work_of(f, o), SpinningHazardWork::start_x);
}

uint32_t volume_args(const game::Frame& f, uint32_t o, uint32_t volume) {
    return static_cast<uint32_t>(
        f.call<sound_args_pan_param>(volume, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}

}  // namespace

// Entry: the one set-up for the three kind codes, 0 for any other.
GAME_FUNC(0x80669D80, 0x54, spinning_hazard_entry) {
    Frame f(rdram, ctx);
    switch (f.rd<uint16_t>(f.arg_u32(0))) {
        case Data::kRisingKind:
        case Data::kStillKind:
        case Data::kShortKind:
            return f.ret(game::address_of<spinning_hazard_init>());
        default:
            return f.ret(0);
    }
}

// Sound: started again at volume 0 in its column once that has fallen
// silent (the waking states).
GAME_FUNC(0x80669DD4, 0x64, spinning_hazard_sound_restart) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == kNoColumn) return;
    if (static_cast<int32_t>(f.call<sound_request_table_busy>(Data::kSoundRow, static_cast<int32_t>(column))) == 1)
        return;
    f.call<sound_request_table_start>(Data::kSoundRow, static_cast<int32_t>(column), volume_args(f, o, 0));
}

// Sound: stopped while its column plays.
GAME_FUNC(0x80669E38, 0x48, spinning_hazard_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == kNoColumn) return;
    if (f.call<sound_request_table_busy>(Data::kSoundRow, static_cast<int32_t>(column)) == 0) return;
    f.call<sound_request_table_stop>(Data::kSoundRow, static_cast<int32_t>(column));
}

// Sound: as loud as it spins; a column lost to other sounds is taken
// again, and a start with every column busy is tried next frame.
GAME_FUNC(0x80669E80, 0x124, spinning_hazard_sound_update) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float level = std::fabs(f.get(work_of(f, o), SpinningHazardWork::spin) * 11.5f);
    uint32_t volume = 0;
    if (level > 126.0f)
        volume = 127;
    else if (level >= 1.0f)
        volume = static_cast<uint32_t>(level);
    const uint32_t args = volume_args(f, o, volume);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == kNoColumn) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, args)));
        return;
    }
    const auto playing =
        static_cast<int32_t>(f.call<sound_request_table_busy>(Data::kSoundRow, static_cast<int32_t>(column)));
    if (playing == 1)
        f.call<sound_request_table_update>(Data::kSoundRow, static_cast<int32_t>(column), args);
    else if (playing == 0)
        f.call<sound_request_table_start>(Data::kSoundRow, static_cast<int32_t>(column), args);
}

// Spin: faster each frame up to its most; the angle kept below 360.
GAME_FUNC(0x80669FA4, 0x68, spinning_hazard_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    float spin = f.get(w, SpinningHazardWork::spin) + overlay_f32(f, Data::kSpinStep);
    if (spin > overlay_f32(f, Data::kMaxSpin)) spin = overlay_f32(f, Data::kMaxSpin);
    f.set(w, SpinningHazardWork::spin, spin);
    float angle = f.get(o, GameObject::local_rot[2]) + spin;
    if (angle >= 360.0f) angle -= 360.0f;
    f.set(o, GameObject::local_rot[2], angle);
}

// Sub-state 0: asleep; near the player it spins in place.
GAME_FUNC(0x8066A00C, 0x68, spinning_hazard_state_asleep) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!player_near(f, o)) return;
    enter(f, o, 4);
    f.call<spinning_hazard_sound_restart>(o);
}

// Sub-state 1: asleep; near the player it starts to rise.
GAME_FUNC(0x8066A074, 0x78, spinning_hazard_state_asleep_rising) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!player_near(f, o)) return;
    f.set(o, GameObject::velocity[1], overlay_f32(f, Data::kRiseSpeed));
    enter(f, o, 2);
    f.call<spinning_hazard_sound_restart>(o);
}

// Sub-state 2: rising, until it is 32 from its start.
GAME_FUNC(0x8066A0EC, 0x6C, spinning_hazard_state_rise) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (f.get(o, GameObject::local_pos[1]) - f.get(work_of(f, o), SpinningHazardWork::start_y) > Data::kRiseHeight)
        enter(f, o, 3);
}

// Sub-state 3: the rise slowing, until its speed passes the end value.
GAME_FUNC(0x8066A158, 0x5C, spinning_hazard_state_rise_end) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (!(overlay_f32(f, Data::kRiseEnd) > f.get(o, GameObject::velocity[1]))) return;
    f.set(o, GameObject::kind_word, Data::kPause);
    enter(f, o, 4);
}

// Sub-state 4: spinning in place; the travelling kinds set off forward
// after their pause.
GAME_FUNC(0x8066A1B4, 0x7C, spinning_hazard_state_spin) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (f.get(o, GameObject::kind_code) == Data::kStillKind) return;
    if (!pause_over(f, o)) return;
    f.set(o, GameObject::velocity[0], -0.5f);
    enter(f, o, 5);
}

// Sub-state 5: forward, until the swing's length from the start.
GAME_FUNC(0x8066A230, 0xC8, spinning_hazard_state_forward) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    const uint16_t kind = f.get(o, GameObject::kind_code);
    const float swing = kind == Data::kRisingKind  ? Data::kLongSwing
                        : kind == Data::kShortKind ? Data::kShortSwing
                                                   : 0.0f;
    if (swing != 0.0f && from_start_x(f, o) >= swing) enter(f, o, 6);
}

// Sub-state 6: turning back, until it moves back fast enough.
GAME_FUNC(0x8066A2F8, 0x5C, spinning_hazard_state_turn_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (!(f.get(o, GameObject::velocity[0]) < -0.5f)) return;
    f.set(o, GameObject::kind_word, Data::kPause);
    enter(f, o, 7);
}

// Sub-state 7: a pause at the far end.
GAME_FUNC(0x8066A354, 0x5C, spinning_hazard_state_far_pause) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (!pause_over(f, o)) return;
    f.set(o, GameObject::velocity[0], 0.5f);
    enter(f, o, 8);
}

// Sub-state 8: back, until it passes its start.
GAME_FUNC(0x8066A3B0, 0x60, spinning_hazard_state_back) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (f.get(o, GameObject::local_pos[0]) < f.get(work_of(f, o), SpinningHazardWork::start_x)) enter(f, o, 9);
}

// Sub-state 9: turning forward again, then the pause at the start.
GAME_FUNC(0x8066A410, 0x5C, spinning_hazard_state_turn_forward) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    move(f, o);
    if (!(f.get(o, GameObject::velocity[0]) > 0.5f)) return;
    f.set(o, GameObject::kind_word, Data::kPause);
    enter(f, o, 4);
}

// Contact test (offset pair, contact record): r2 = 1 when the record's
// reach squared exceeds the offset's squared length and 9.
GAME_FUNC(0x8066A46C, 0x48, spinning_hazard_within_reach) {
    Frame f(rdram, ctx);
    const uint32_t pair = f.arg_u32(0), record = f.arg_u32(1);
    const float x = f.rd<float>(pair), y = f.rd<float>(pair + 4), reach = f.rd<float>(record + 4);
    f.ret(reach * reach > x * x + y * y + 9.0f ? 1 : 0);
}

// Contact (this, toucher, offset pair, contact record): the player within
// reach is hurt, away from the offset's side.
GAME_FUNC(0x8066A4B4, 0x58, spinning_hazard_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), pair = f.arg_u32(2), record = f.arg_u32(3);
    if (f.get(other, GameObject::kind_code) != game::ObjId::kPlayerKind) return;
    if (f.call<spinning_hazard_within_reach>(pair, record) != 1) return;
    f.call<shared_state_request_contact>(other, o, pair, 0u);
}

// Motion descriptor n of the sub-state's array.
GAME_FUNC(0x8066A50C, 0x5C, spinning_hazard_load_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t sub = f.get(o, GameObject::sub_state);
    const uint32_t d = f.rd<uint32_t>(overlay_base() + Data::kMotions + 4 * sub) + game::MotionDescriptor::kSize * n;
    f.call<object_motion_params_load>(o, d);
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
}

// Motion: x then y speed stepped toward its target and clamped there, then
// the position moved by it.
GAME_FUNC(0x8066A568, 0x8C, spinning_hazard_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    for (uint32_t i = 0; i < 2; i++) {
        const float target = f.get(o, GameObject::target_velocity[i]);
        float speed = f.get(o, GameObject::velocity[i]) + f.get(o, GameObject::velocity_step[i]);
        if ((target > 0.0f && speed > target) || (target <= 0.0f && speed < target)) speed = target;
        f.set(o, GameObject::velocity[i], speed);
        f.set(o, GameObject::local_pos[i], f.get(o, GameObject::local_pos[i]) + speed);
    }
}

// Work: the start of the route, no spin yet.
GAME_FUNC(0x8066A5F4, 0x20, spinning_hazard_record_start) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, SpinningHazardWork::start_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, SpinningHazardWork::start_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, SpinningHazardWork::spin, 0.0f);
}

// Work: 12 bytes with the start recorded; r2 = 1 had, 0 not.
GAME_FUNC(0x8066A614, 0x44, spinning_hazard_work_alloc) {
    Frame f(rdram, ctx);
    f.ret(game::kinds::make_work<spinning_hazard_record_start>(f, f.arg_u32(0), SpinningHazardWork::kSize) != 0 ? 1
                                                                                                                : 0);
}

// The contact routine in the probe header.
GAME_FUNC(0x8066A658, 0x18, spinning_hazard_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t header = f.get(f.get(f.arg_u32(0), GameObject::probe_set), ObjProbeSet::header);
    f.set(header, ProbeHeader::contact_routine, game::address_of<spinning_hazard_contact>());
}

// Release: its sound stopped first.
GAME_FUNC(0x8066A670, 0x28, spinning_hazard_release) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<spinning_hazard_sound_stop>(o);
    f.call<object_release_hook_default>(o);
}

// Set-up: the work record (or the object destroyed), the routines, and the
// start state of its kind.
GAME_FUNC(0x8066A698, 0xF8, spinning_hazard_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::pivot[0], 0.5f);
    f.set(o, GameObject::pivot[1], 0.5f);
    if (f.call<spinning_hazard_work_alloc>(o) == 0) {
        f.set(o, GameObject::work, 0u);
        f.call<object_destroy>(o);
        return;
    }
    f.set(o, GameObject::motion_routine, game::address_of<spinning_hazard_motion>());
    f.call<spinning_hazard_install_contact>(o);
    f.set(o, GameObject::removal_routine, game::address_of<spinning_hazard_release>());
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::sound_column, kNoColumn);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    switch (f.get(o, GameObject::kind_code)) {
        case Data::kRisingKind:
            f.call<spinning_hazard_set_mode>(o, 1u, 1u, 0u);
            break;
        case Data::kStillKind:
            f.call<spinning_hazard_set_mode>(o, 1u, 0u, 0u);
            break;
        case Data::kShortKind:
            f.call<spinning_hazard_set_mode>(o, 1u, 1u, 1u);
            break;
        default:
            break;
    }
}

// Set-mode (object, mode, sub-state, descriptor index): the state routine
// and the sub-state's descriptor.
GAME_FUNC(0x8066A790, 0x60, spinning_hazard_set_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    game::kinds::set_table_mode(f, overlay_base() + Data::kStates, Data::kStateRow);
    f.call<spinning_hazard_load_motion>(o, n);
}
