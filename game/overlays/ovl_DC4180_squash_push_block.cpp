// The squash-and-push block: grows to full size, then squashes along two
// axes while pushing what touches it away along one, sending off drifting
// puffs, with a looping sound; then it grows again or vanishes for 64
// frames and comes back at a random place along its track.
#define GAME_SECTION_ROM 0xDC4180u
#define GAME_SECTION_RAM 0x8069E3D0u
#include "collision/probe_access.h"
#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "game/records/rumble.h"
#include "game/records/squash_push_block.h"
#include "overlays/kind_routines.h"

using game::GameObject;
using game::ProbeHeader;
using Data = game::SquashPushBlockOverlay;
using Work = game::SquashPushBlockWork;

GAME_OVERLAY_SECTION(Data::kCodeSize);

namespace {

float image_f(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
uint32_t image_u32(const Frame& f, uint32_t offset) { return f.rd<uint32_t>(overlay_base() + offset); }
uint32_t header_of(const Frame& f, uint32_t o) {
    return game::collision::header_of(f.rdram, f.get(o, GameObject::probe_set));
}
// The axes of the block's variant: component j of its vectors.
uint32_t axis_a(const Frame& f, uint32_t w) {
    return image_u32(f, Data::kAxisA + 4 * static_cast<uint32_t>(f.get(w, Work::variant)));
}
uint32_t axis_b(const Frame& f, uint32_t w) {
    return image_u32(f, Data::kAxisB + 4 * static_cast<uint32_t>(f.get(w, Work::variant)));
}
float scale(const Frame& f, uint32_t o, uint32_t j) { return f.get(o, GameObject::local_scale[j]); }
void set_scale(const Frame& f, uint32_t o, uint32_t j, float v) { f.set(o, GameObject::local_scale[j], v); }
uint32_t pan_of(const Frame& f, uint32_t o) {
    return static_cast<uint32_t>(
        f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y)));
}
uint32_t column_of(const Frame& f, uint32_t o) {
    return static_cast<uint32_t>(static_cast<int32_t>(f.get(o, GameObject::sound_column)));
}
// The rate falls by `step` a frame once the B scale passes its mark, down to
// the slowest.
float slowed(float rate, float step, float slowest) { return rate - step < slowest ? slowest : rate - step; }

}  // namespace

// Entry: the one init, whatever the kind code.
GAME_FUNC(0x8069E3D0, 0x10, squash_push_block_entry) {
    Frame f(rdram, ctx);
    f.ret(game::address_of<squash_push_block_init>());
}

// (object, kind index): its pose and its side.
GAME_FUNC(0x8069E3E0, 0x30, squash_push_block_set_kind) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    f.set(o, GameObject::frame_id, f.rd<uint16_t>(overlay_base() + Data::kPoses + 2 * i));
    const int32_t side = f.rd<int32_t>(overlay_base() + Data::kSides + 4 * i);
    f.set(o, GameObject::entry_variant, side);
    f.set(o, GameObject::pose, side);
}

// The looping sound: a free column taken and started, the held one's pan
// kept while it plays; all columns busy, the next frame tries again.
GAME_FUNC(0x8069E410, 0xD8, squash_push_block_keep_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::sound_column) == Data::kNoColumn) {
        const auto column = static_cast<int32_t>(f.call<sound_request_table_start_free>(Data::kSoundRow, pan_of(f, o)));
        if (column == Data::kNoColumn) return;
        f.set(o, GameObject::sound_column, static_cast<int16_t>(column));
        f.call<sound_request_table_start>(Data::kSoundRow, static_cast<uint32_t>(column), pan_of(f, o));
        return;
    }
    if (static_cast<int32_t>(f.call<sound_request_table_busy>(Data::kSoundRow, column_of(f, o))) == 1)
        f.call<sound_request_table_update>(Data::kSoundRow, column_of(f, o), pan_of(f, o));
}

GAME_FUNC(0x8069E4E8, 0x40, squash_push_block_stop_sound) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::sound_column) == Data::kNoColumn) return;
    f.call<sound_request_table_stop>(Data::kSoundRow, column_of(f, o));
    f.set(o, GameObject::sound_column, Data::kNoColumn);
}

// (block, other, P, Q): while it squashes, the other is pushed along axis B,
// strongest at the centre, weakening outward and reversed beyond the edge,
// the force wobbling with the phase.
GAME_FUNC(0x8069E528, 0x12C, squash_push_block_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), other = f.arg_u32(1), p = f.arg_u32(2), q = f.arg_u32(3);
    if (f.get(o, GameObject::sub_state) != Data::kSquashing) return;
    const uint32_t w = game::work_of(f, o), b = axis_b(f, w);
    const float t = f.rd<float>(p + 4 * b) / f.rd<float>(q + 4 * b);
    const float wobble =
        image_f(f, Data::kWobble) * f.call_f<angle_sine>(f.get(w, Work::phase)) + image_f(f, Data::kWobble + 4);
    const float push =
        wobble * image_f(f, Data::kStrengths + 4 * static_cast<uint32_t>(f.get(w, Work::variant))) * (1.0f - t * t);
    f.set(other, GameObject::displacement[b], push);
    if (f.get(w, Work::variant) == 0) f.set(other, GameObject::velocity_factor[0], image_f(f, Data::kPushedFactor));
    if (f.get(other, GameObject::kind_code) == game::ObjId::kPlayerKind) {
        f.set(game::Rumble::strength[0], Data::kRumbleStrength);
        f.set(game::Rumble::hold[0], Data::kRumbleHold);
        f.set(game::Rumble::decay[0], Data::kRumbleDecay);
    }
}

// (work): the wobble phase on by 9 degrees, 360 off once past it.
GAME_FUNC(0x8069E654, 0x38, squash_push_block_wobble) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    float phase = f.get(w, Work::phase) + Data::kWobbleStep;
    if (phase > 360.0f) phase -= 360.0f;
    f.set(w, Work::phase, phase);
}

// Growing: both axes up to full size, slowing near it; then it squashes.
GAME_FUNC(0x8069E68C, 0x13C, squash_push_block_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const uint32_t a = axis_a(f, w), b = axis_b(f, w);
    float rate = f.get(w, Work::rate);
    float sa = scale(f, o, a) + rate * image_f(f, Data::kGrowA + 4 * a);
    const bool full_a = sa > 1.0f;
    if (full_a) sa = 1.0f;
    set_scale(f, o, a, sa);
    float sb = scale(f, o, b) + rate * image_f(f, Data::kGrowB + 4 * b);
    const bool full_b = sb > 1.0f;
    if (full_b) sb = 1.0f;
    set_scale(f, o, b, sb);
    if (sb > image_f(f, Data::kGrowSlowing)) {
        rate = slowed(rate, image_f(f, Data::kGrowSlowing + 8), image_f(f, Data::kGrowSlowing + 4));
        f.set(w, Work::rate, rate);
    }
    if (full_a && full_b) {
        f.call<squash_push_block_set_state>(o, uint32_t{Data::kSquashing});
        f.set(w, Work::puff_countdown, Data::kPuffEvery);
        f.set(w, Work::rate, 1.0f);
    }
    f.call<squash_push_block_wobble>(w);
}

// Squashing: the sound, a puff every eighth frame, both axes down to their
// smallest; then it grows again (mode 0, slowing near the smallest) or
// vanishes.
GAME_FUNC(0x8069E7C8, 0x258, squash_push_block_state_squash) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    f.call<squash_push_block_keep_sound>(o);
    const int32_t countdown = f.get(w, Work::puff_countdown);
    if (countdown == 1) {
        f.set(w, Work::puff_countdown, 0);
        const auto n = static_cast<uint32_t>(f.call<random_next>());
        const uint32_t heading = image_u32(f, Data::kHeadings + 4 * static_cast<uint32_t>(f.get(w, Work::variant)));
        game::kinds::call_service(f, Data::kPuffSlot, o, heading, image_u32(f, Data::kSpeeds + 4 * (n & 3)));
        f.set(w, Work::puff_countdown, Data::kPuffEvery);
    } else {
        f.set(w, Work::puff_countdown, countdown - 1);
    }
    const uint32_t a = axis_a(f, w), b = axis_b(f, w);
    const auto mode = static_cast<uint32_t>(f.get(w, Work::mode)), m = mode;
    const float rate = f.get(w, Work::rate);
    float sa = scale(f, o, a) - rate * image_f(f, Data::kSquashA + 4 * m);
    const bool least_a = sa < image_f(f, Data::kSmallestA + 4 * m);
    if (least_a) sa = image_f(f, Data::kSmallestA + 4 * m);
    set_scale(f, o, a, sa);
    float sb = scale(f, o, b) - rate * image_f(f, Data::kSquashB + 4 * m);
    const bool least_b = sb < image_f(f, Data::kSmallestB + 4 * m);
    if (least_b) sb = image_f(f, Data::kSmallestB + 4 * m);
    set_scale(f, o, b, sb);
    if (mode == 0) {
        if (sb < image_f(f, Data::kSquashSlowing))
            f.set(w, Work::rate,
                  slowed(rate, image_f(f, Data::kSquashSlowing + 8), image_f(f, Data::kSquashSlowing + 4)));
        if (least_a && least_b) {
            f.call<squash_push_block_set_state>(o, uint32_t{Data::kGrowing});
            f.set(w, Work::rate, 1.0f);
            f.call<squash_push_block_stop_sound>(o);
        }
    } else if (least_a && least_b) {
        f.call<squash_push_block_set_state>(o, uint32_t{Data::kGone});
        f.set(o, GameObject::kind_word, Data::kGoneFrames);
        f.set(o, GameObject::hidden, uint8_t{1});
        f.call<sound_request_effect>(Data::kVanishSound, pan_of(f, o));
        f.call<squash_push_block_stop_sound>(o);
    }
    f.call<squash_push_block_wobble>(w);
}

// Gone: 64 frames, then back small at a random place along its track.
GAME_FUNC(0x8069EA20, 0xC4, squash_push_block_state_gone) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = game::work_of(f, o);
    const int32_t countdown = f.get(o, GameObject::kind_word);
    if (countdown != 1) {
        f.set(o, GameObject::kind_word, countdown - 1);
        return;
    }
    f.set(o, GameObject::kind_word, 0);
    set_scale(f, o, 1, image_f(f, Data::kReappearScale));
    set_scale(f, o, 0, image_f(f, Data::kReappearScale));
    f.call<squash_push_block_set_state>(o, uint32_t{Data::kGrowing});
    const auto n = static_cast<uint32_t>(f.call<random_next>());
    f.set(o, GameObject::local_pos[axis_a(f, w)], f.get(w, Work::home) + image_f(f, Data::kReappear + 4 * (n & 3)));
    f.set(w, Work::rate, 1.0f);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.call<sound_request_effect>(Data::kReturnSound, pan_of(f, o));
}

// (object, kind index): r2 = 1 with the work filled, 0 after destroying the
// object when there is none.
GAME_FUNC(0x8069EAE4, 0xCC, squash_push_block_work_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), i = f.arg_u32(1);
    const auto w = static_cast<uint32_t>(f.call<object_work_alloc>(o, Work::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0u);
    }
    f.call<memory_fill_halves>(w, Work::kSize, 0u);
    f.set(w, Work::mode, f.rd<int32_t>(overlay_base() + Data::kModes + 4 * i));
    f.set(w, Work::variant, f.rd<int32_t>(overlay_base() + Data::kVariants + 4 * i));
    f.set(w, Work::home, f.get(o, GameObject::local_pos[axis_a(f, w)]));
    f.call<vector_copy_3>(Work::full_scale.at(w), GameObject::local_scale.at(o));
    f.set(w, Work::phase, 0.0f);
    // The first growth at the rate every state change starts with: a rate
    // of 0 would leave the block at its first size for ever.
    f.set(w, Work::rate, 1.0f);
    f.ret(1u);
}

GAME_FUNC(0x8069EBB0, 0x2C, squash_push_block_install_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), header = header_of(f, o);
    f.set(header, ProbeHeader::scale, Work::full_scale.at(game::work_of(f, o)));
    f.set(header, ProbeHeader::contact_routine_a, game::address_of<squash_push_block_contact>());
}

GAME_FUNC(0x8069EBDC, 0x28, squash_push_block_remove) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<squash_push_block_stop_sound>(o);
    f.call<object_release_hook_default>(o);
}

// Init: growing, its kind's pose, side, mode and variant. Without work the
// object is destroyed and its set-up stops there.
GAME_FUNC(0x8069EC04, 0x98, squash_push_block_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t i = static_cast<uint32_t>(f.get(o, GameObject::kind_code) - Data::kFirstKind) & 0xFFFF;
    f.set(o, GameObject::fullness, 255);
    f.set(f.get(o, GameObject::gfx), game::ObjGfx::frame_flags, overlay_base() + Data::kGraphics);
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(o, GameObject::removal_routine, game::address_of<squash_push_block_remove>());
    f.set(o, GameObject::sound_column, Data::kNoColumn);
    f.set(o, GameObject::mode, Data::kMode);
    f.call<squash_push_block_set_state>(o, uint32_t{Data::kGrowing});
    f.call<squash_push_block_set_kind>(o, i);
    if (f.call<squash_push_block_work_set_up>(o, i) == 0) return;
    f.call<squash_push_block_install_contact>(o);
    f.set(game::ObjectRun::change_flag, uint8_t{1});
}

// (object, sub-state): the state table's routine.
GAME_FUNC(0x8069EC9C, 0x24, squash_push_block_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), sub = f.arg_u32(1) & 0xFF;
    f.set(o, GameObject::sub_state, static_cast<uint8_t>(sub));
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + Data::kStateTable + 4 * sub));
}
