// A spinner that travels diagonally and bounces off the tile map on all
// four sides at the same speed; each bounce plays a sound, gives it a spin
// impulse and sets its size wobbling on a damped spring.
#define GAME_SECTION_ROM 0xE09540u
#define GAME_SECTION_RAM 0x806F66A0u
#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/bouncing_spinner.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list_set.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"

using game::BouncingSpinnerWork;
using game::GameObject;
using game::MotionDescriptor;
using game::ObjGfx;
using game::ObjStateEntry;
using game::ProbeEntry;
using Data = game::BouncingSpinnerOverlay;

GAME_OVERLAY_SECTION(Data::kCodeSize);

// Entry: the one initialiser, whatever the kind code.
GAME_FUNC(0x806F66A0, 0x28, bouncing_spinner_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<bouncing_spinner_init>());
}

// (object, n): motion descriptor n of the sub-state's list.
GAME_FUNC(0x806F66C8, 0x4C, bouncing_spinner_load_motion) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(n));
    const uint32_t list = game::kinds::word_for_sub_state(f, overlay_base() + Data::kMotions, o);
    f.call<object_motion_params_load>(o, list + MotionDescriptor::kSize * n);
}

// The sub-state's step entry chosen by the descriptor's word 0.
GAME_FUNC(0x806F6714, 0x78, bouncing_spinner_start_entry) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t list = game::kinds::word_for_sub_state(f, overlay_base() + Data::kEntries, o);
    game::kinds::start_entry_from_pose(
        f, o, list + ObjStateEntry::kSize * static_cast<uint32_t>(f.get(o, GameObject::entry_variant)));
}

// (object, sound id): panned at the spinner.
GAME_FUNC(0x806F678C, 0x38, bouncing_spinner_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), id = f.arg_u32(1);
    const uint32_t args = U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
    f.call<sound_request_effect>(id, args);
}

// A bounce: the size starts wobbling from rest, with the sound.
GAME_FUNC(0x806F67C4, 0x3C, bouncing_spinner_bounce) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.set(w, BouncingSpinnerWork::size, 1.0f);
    f.set(w, BouncingSpinnerWork::size_rate, overlay_f32(f, Data::kBounceRate));
    f.call<bouncing_spinner_sound>(o, Data::kBounceSound);
}

namespace {

// The probe's push-out was found: a wall (or floor, or ceiling) there.
bool hit(const Frame& f, uint32_t o, uint32_t probe) {
    return f.get(game::collision::entry_of(f.rdram, o, probe), ProbeEntry::valid) != 0;
}

}  // namespace

// Every frame: spin and its damping, the size on its spring, the probes,
// then a bounce off a side and one off the floor or ceiling, each flipping
// one speed and turning the spin by the frame's impulse.
GAME_FUNC(0x806F6800, 0x304, bouncing_spinner_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const float spin = f.get(w, BouncingSpinnerWork::spin);
    f.set(o, GameObject::local_rot[2], f.get(o, GameObject::local_rot[2]) + spin);
    f.set(w, BouncingSpinnerWork::spin, spin * overlay_f32(f, Data::kSpinDamping));
    const float k = overlay_f32(f, Data::kSpring);
    const float impulse = static_cast<float>(U32(f.call<random_next>()) & Data::kImpulseMask) * k + Data::kImpulseBase;

    const float size = f.get(w, BouncingSpinnerWork::size);
    f.set(o, GameObject::local_scale[0], f.get(o, GameObject::base_scale[0]) * size);
    f.set(o, GameObject::local_scale[1], f.get(o, GameObject::base_scale[1]) * size);
    const float grown = size + f.get(w, BouncingSpinnerWork::size_rate);
    f.set(w, BouncingSpinnerWork::size, grown);
    f.set(w, BouncingSpinnerWork::size_rate,
          (f.get(w, BouncingSpinnerWork::size_rate) - (grown - 1.0f) * k) * overlay_f32(f, Data::kRateDamping));

    f.call<probe_set_step>(o, f.get(o, GameObject::probe_set));
    const auto turn = [&](bool plus) {
        f.set(w, BouncingSpinnerWork::spin, f.get(w, BouncingSpinnerWork::spin) + (plus ? impulse : -impulse));
    };
    const bool back = f.get(o, GameObject::velocity[0]) < 0.0f;
    const uint32_t side = back ? Data::kMinusXProbe : Data::kPlusXProbe;
    f.call<probe_solid_callback>(
        o, side,
        back ? game::address_of<probe_entry_push_right_biased>() : game::address_of<probe_entry_push_left_biased>(),
        0u);
    if (hit(f, o, side)) {
        f.set(o, GameObject::velocity[0], -f.get(o, GameObject::velocity[0]));
        f.call<bouncing_spinner_bounce>(o);
        const float vy = f.get(o, GameObject::velocity[1]);
        turn(back ? vy < 0.0f : vy > 0.0f);
    }
    const bool down = f.get(o, GameObject::velocity[1]) > 0.0f;
    const uint32_t end = down ? Data::kFeetProbe : Data::kHeadProbe;
    f.call<probe_solid_callback>(
        o, end,
        down ? game::address_of<probe_entry_push_layered_biased>() : game::address_of<probe_entry_push_up_biased>(),
        0u);
    if (hit(f, o, end)) {
        f.set(o, GameObject::velocity[1], -f.get(o, GameObject::velocity[1]));
        f.call<bouncing_spinner_bounce>(o);
        const float vx = f.get(o, GameObject::velocity[0]);
        turn(down ? vx < 0.0f : vx > 0.0f);
    }
}

// The fields, the display data, the default motion and the work record
// (inline, so always had).
GAME_FUNC(0x806F6B04, 0x78, bouncing_spinner_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::fullness, 255);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::motion_routine, game::address_of<object_motion_default>());
    f.set(game::ObjectRun::change_flag, uint8_t{1});
    f.call<vector_zero_sign_clear>(GameObject::velocity.at(o));
    const uint32_t w = U32(f.call<object_work_alloc>(o, BouncingSpinnerWork::kSize));
    f.set(o, GameObject::work, w);
    f.set(w, BouncingSpinnerWork::spare, uint16_t{0});
}

// Init: off down and to the -x side at 1 a frame, not spinning, at rest.
GAME_FUNC(0x806F6B7C, 0x68, bouncing_spinner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<bouncing_spinner_set_up>(o);
    f.call<bouncing_spinner_set_state>(o, uint32_t{Data::kMode}, 0u, 0u);
    f.set(o, GameObject::velocity[0], Data::kStartSpeedX);
    f.set(o, GameObject::velocity[1], Data::kStartSpeedY);
    const uint32_t w = game::work_of(f, o);
    f.set(w, BouncingSpinnerWork::spin, 0.0f);
    f.set(w, BouncingSpinnerWork::size, 1.0f);
    f.set(w, BouncingSpinnerWork::size_rate, 0.0f);
}

// (object, mode, sub-state, n): the routine of mode + sub-state, motion
// descriptor n and the step entry.
GAME_FUNC(0x806F6BE4, 0x6C, bouncing_spinner_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), n = f.arg_u32(3);
    game::kinds::set_table_state(f, overlay_base() + Data::kStateTable);
    f.call<bouncing_spinner_load_motion>(o, n);
    f.call<bouncing_spinner_start_entry>(o);
}
