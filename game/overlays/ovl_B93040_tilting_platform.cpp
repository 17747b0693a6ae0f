// The tilting platform and kind 0x4111. The platform turns under the
// objects standing on it (their weight and their distance from its centre),
// damped, bounced at its limits, pushes its riders to slide down, and plays
// a looping sound as strong as it tilts. Kind 0x4111 only carries its
// children.
#define GAME_SECTION_ROM 0xB93040u
#define GAME_SECTION_RAM 0x80432DE0u
#include <cmath>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "game/records/tilting_platform.h"
#include "overlays/kind_routines.h"

using namespace game;
using namespace game::kinds;
using Tilt = TiltingPlatformOverlay;
using Work = TiltingPlatformWork;

GAME_OVERLAY_SECTION(Tilt::kCodeSize);

namespace {

constexpr auto kAngle = GameObject::local_rot[2];
constexpr auto kLastAngle = GameObject::world_rot[2];  // last frame's, kept by the object system
constexpr auto kSlidePush = GameObject::displacement[0];
constexpr float kHighSine = 0.5f;
constexpr float kNewRiderImpulse = 5.0f, kHeavyImpulse = 10.0f, kLandingImpulse = 20.0f;

void carry_children(const Frame& f, uint32_t o) {
    f.call<carrier_riders_place_note_angle>(o, zadove_float_to_bits(Tilt::kChildrenPlacement));
}

bool is_child(const Frame& f, uint32_t o, uint32_t c) {
    for (int i = 0; i < GameObject::kMaxChildren; i++) {
        if (f.get(o, GameObject::children[i]) == c) return true;
    }
    return false;
}

// A child that stands on the platform: it has a probe header that takes
// part in category list 3.
bool stands(const Frame& f, uint32_t c) {
    const uint32_t set = f.get(c, GameObject::probe_set);
    if (set == 0) return false;
    const uint32_t h = f.get(set, ObjProbeSet::header);
    return h != 0 && h != Tilt::kNoProbeHeader && f.get(h, ProbeHeader::want_list3) != 0;
}

// One rider's turn of the platform, and its slide push.
void ride(const Frame& f, uint32_t o, uint32_t w, uint32_t r) {
    float m = static_cast<float>(f.get(r, GameObject::height) * f.get(r, GameObject::width)) *
              overlay_f32(f, Tilt::kWeightFactor);
    if (f.call<tilting_platform_list_rider>(w, r) == 0) {
        m *= kNewRiderImpulse;
        const uint16_t kind = f.get(r, GameObject::kind_code);
        if (kind == Tilt::kHeavyKind) {
            m *= kHeavyImpulse;
        } else if (kind == ObjId::kPlayerKind && f.get(r, GameObject::sub_state) == Tilt::kPlayerLanding) {
            m *= kLandingImpulse;
        }
    }
    f.set(w, Work::speed, f.get(w, Work::speed) + f.get(w, Work::torque_gain) * f.get(r, GameObject::local_pos[0]) * m);
    const float s = f.call_f<angle_sine>(f.get(o, kAngle));
    const float c = overlay_f32(f, Tilt::kSlideBase);
    float push = 0.0f;
    if (s > kHighSine) {
        push = 2.0f * (c - s);
    } else if (s < overlay_f32(f, Tilt::kLowSine)) {
        push = -2.0f * (s + c);
    }
    f.set(r, kSlidePush, push);
}

// What both inits begin with.
void init_common(const Frame& f, uint32_t o) {
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Tilt::kGfxRecord);
    f.set(o, GameObject::fullness, 0);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::kind_word, 0);
    f.call<tilting_platform_set_state>(o, 1, 0);
    f.set(o, GameObject::motion_routine, 0);
    f.set(ObjectRun::change_flag, 1);
}

}  // namespace

// tilting_platform_entry: entry (offset 0): kind 0x4111's init, the platform's for any other kind.
GAME_FUNC(0x80432DE0, 0x28, tilting_platform_entry) {
    Frame f(rdram, ctx);
    const bool carrier = f.rd<uint16_t>(f.arg_u32(0)) == Tilt::kCarrierKind;
    f.ret(carrier ? address_of<tilting_platform_carrier_init>() : address_of<tilting_platform_init>());
}

// tilting_platform_state_carry: tilting_platform_state_carry(object), tilting_platform_state_carry_2(object): the
// children moved with it.
GAME_FUNC(0x80432E08, 0x20, tilting_platform_state_carry) {
    Frame f(rdram, ctx);
    carry_children(f, f.arg_u32(0));
}
GAME_FUNC_SAME(0x80432E28, 0x20, tilting_platform_state_carry_2, tilting_platform_state_carry);

// tilting_platform_sound_stop(object): stops the tilt sound.
GAME_FUNC(0x80432E48, 0x58, tilting_platform_sound_stop) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Tilt::kNoSound) return;
    const auto col = static_cast<uint32_t>(column);
    if (f.call<sound_request_table_busy>(Tilt::kTiltSound, col) != 0)
        f.call<sound_request_table_stop>(Tilt::kTiltSound, col);
    f.set(o, GameObject::sound_column, Tilt::kNoSound);
}

// tilting_platform_sound_follow(platform): the looping sound, loud as the platform turns
// and high as it leans; stopped while it is still.
GAME_FUNC(0x80432EA0, 0x120, tilting_platform_sound_follow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float rate = std::fmin(std::fabs((f.get(o, kLastAngle) - f.get(o, kAngle)) * 5.0f), 2.0f);
    const auto loudness = static_cast<int32_t>(rate * 63.5f);
    const auto height = static_cast<int32_t>(127.0f * std::fabs(f.get(o, kAngle)) / Tilt::kUpperLimit);
    const uint32_t args =
        U32(f.call<sound_args_pan_param>(loudness, f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_args_index_set>(height);
    if (loudness == 0) {
        f.call<tilting_platform_sound_stop>(o);
        return;
    }
    const int16_t column = f.get(o, GameObject::sound_column);
    if (column == Tilt::kNoSound) {
        f.set(o, GameObject::sound_column,
              static_cast<int16_t>(f.call<sound_request_table_start_free>(Tilt::kTiltSound, args)));
    } else {
        f.call<sound_request_table_update>(Tilt::kTiltSound, static_cast<uint32_t>(column), args);
    }
}

// tilting_platform_list_rider(work, object): 1 when it is listed already; else listed
// while there is room, and 0.
GAME_FUNC(0x80432FC0, 0x64, tilting_platform_list_rider) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), r = f.arg_u32(1);
    const uint16_t n = f.get(w, Work::rider_count);
    for (uint32_t i = 0; i < n && i < Work::kMaxRiders; i++) {
        if (f.get(w, Work::riders[i]) == r) return f.ret(1);
    }
    if (n < Work::kMaxRiders) {
        f.set(w, Work::riders[n], r);
        f.set(w, Work::rider_count, static_cast<uint16_t>(n + 1));
    }
    f.ret(0);
}

// tilting_platform_drop_riders(platform): riders no longer among its children leave the list.
GAME_FUNC(0x80433024, 0xD0, tilting_platform_drop_riders) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    uint32_t i = 0;
    while (i < f.get(w, Work::rider_count) && i < Work::kMaxRiders) {
        if (is_child(f, o, f.get(w, Work::riders[i]))) {
            i++;
            continue;
        }
        const uint32_t n = f.get(w, Work::rider_count);
        for (uint32_t k = i; k + 1 < n; k++) f.set(w, Work::riders[k], f.get(w, Work::riders[k + 1]));
        f.set(w, Work::riders[n - 1], 0);
        f.set(w, Work::rider_count, static_cast<uint16_t>(n - 1));
    }
}

// tilting_platform_idle: the rider count's helper; nothing comes of it.
GAME_FUNC(0x804330F4, 0x28, tilting_platform_idle) {}

// tilting_platform_state_tilt(platform): per frame.
GAME_FUNC(0x8043311C, 0x2F4, tilting_platform_state_tilt) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t player = U32(f.call<player_find>());
    carry_children(f, o);
    if (player == 0 || f.get(player, GameObject::mode) == Tilt::kPlayerStillMode) return;
    f.set(o, kAngle, f.get(o, kAngle) + f.get(w, Work::speed));
    const int16_t children = f.get(o, GameObject::child_count);
    int16_t seen = 0;
    for (int i = 0; i < GameObject::kMaxChildren && seen < children; i++) {
        const uint32_t r = f.get(o, GameObject::children[i]);
        if (r == 0) continue;
        seen++;
        if (stands(f, r)) ride(f, o, w, r);
    }
    f.call<tilting_platform_drop_riders>(o);
    const float speed = f.get(w, Work::speed);
    f.set(w, Work::prev_speed, speed);
    f.set(w, Work::speed, (f.get(o, kAngle) * f.get(w, Work::return_gain) + speed) * f.get(w, Work::damping));
    if (f.get(o, kAngle) > f.get(w, Work::upper)) {
        f.set(o, kAngle, f.get(w, Work::upper));
        if (f.get(w, Work::speed) > 0.0f)
            f.set(w, Work::speed, f.get(w, Work::speed) * overlay_f32(f, Tilt::kUpperBounce));
    } else if (f.get(o, kAngle) < f.get(w, Work::lower)) {
        f.set(o, kAngle, f.get(w, Work::lower));
        if (f.get(w, Work::speed) < 0.0f)
            f.set(w, Work::speed, f.get(w, Work::speed) * overlay_f32(f, Tilt::kLowerBounce));
    }
    f.call<tilting_platform_sound_follow>(o);
}

// tilting_platform_carrier_state(object): kind 0x4111's frame.
GAME_FUNC_SAME(0x80433410, 0x20, tilting_platform_carrier_state, tilting_platform_state_carry);

// tilting_platform_attach_companion(platform): its companion of kind 0x40C1, attached.
GAME_FUNC(0x80433430, 0x80, tilting_platform_attach_companion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t n = U32(f.call<kind_free_instance_number>(Tilt::kCompanionKind));
    const uint32_t id = static_cast<uint32_t>(Tilt::kCompanionKind) << 16 | n;
    const uint32_t c = U32(f.call<object_create>(id, 0, 0, zadove_float_to_bits(Tilt::kCompanionZ)));
    if (c == 0) return;
    f.call<object_child_attach>(o, c);
    f.set(c, GameObject::attach_mode, GameObject::kAttachOffset);
}

// tilting_platform_remove(platform): removal; the sound stops first.
GAME_FUNC(0x804334B0, 0x28, tilting_platform_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<tilting_platform_sound_stop>(o);
    f.ret(f.call<object_release_hook_default>(o));
}

// tilting_platform_init(platform): init. Without work memory it cannot turn, so it
// is destroyed.
GAME_FUNC(0x804334D8, 0xF8, tilting_platform_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o);
    const uint32_t w = U32(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    const float gain = overlay_f32(f, Tilt::kReturnFactor) /
                       (f.get(o, GameObject::local_scale[0]) * f.get(o, GameObject::local_scale[1]));
    f.set(w, Work::speed, 0.0f);
    f.set(w, Work::upper, Tilt::kUpperLimit);
    f.set(w, Work::lower, Tilt::kLowerLimit);
    f.set(w, Work::return_gain, gain);
    f.set(w, Work::damping, overlay_f32(f, Tilt::kDamping));
    f.set(w, Work::torque_gain, gain);
    f.set(w, Work::rider_count, uint16_t{0});
    f.call<tilting_platform_attach_companion>(o);
    f.set(o, GameObject::removal_routine, address_of<tilting_platform_remove>());
    f.set(o, GameObject::sound_column, Tilt::kNoSound);
}

// tilting_platform_carrier_init(object): kind 0x4111's init.
GAME_FUNC(0x804335D0, 0x64, tilting_platform_carrier_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    init_common(f, o);
    f.set(o, GameObject::state_routine, address_of<tilting_platform_carrier_state>());
}

// tilting_platform_set_state: tilting_platform_set_state(object, mode, sub-state).
GAME_FUNC(0x80433634, 0x50, tilting_platform_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint8_t mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Tilt::kRoutines + 4u * (mode + sub)));
    f.call<tilting_platform_start_entry>(o);
}

// tilting_platform_start_entry(object): enters the state entry; a start routine shows
// the pose of the current step.
GAME_FUNC(0x80433684, 0x7C, tilting_platform_start_entry) {
    Frame f(rdram, ctx);
    if (start_table_entry(f, overlay_base() + Tilt::kEntries)) show_step_pose(f, f.arg_u32(0));
}
