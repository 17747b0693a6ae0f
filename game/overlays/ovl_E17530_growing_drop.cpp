// The growing drop and its spawner. The spawner stays where the stage put
// it and makes a drop on its first frame and then every 440 to 500 frames,
// from the overlay's pool of twelve. A drop sprouts tilted, grows about its
// stem's pivot, hangs, falls spinning until it meets water, splashes, sinks
// with bubbles and drifts on under water with a slowing spin.
#define GAME_SECTION_ROM 0xE17530u
#define GAME_SECTION_RAM 0x8070C690u

#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/growing_drop.h"
#include "game/records/obj_gfx.h"
#include "game/records/probes.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = GrowingDropOverlay;
using W = DropWork;

GAME_OVERLAY_SECTION(GrowingDropOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

void set_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<growing_drop_set_state>(o, uint32_t{D::kMode}, uint32_t{sub}, 0u);
}

float random_around(const Frame& f, float base, float spread) {
    return f.call_f<growing_drop_random_float>(base, spread);
}

// The spin rate and the angle it turns the drop by this frame.
void spin(const Frame& f, uint32_t o, float rate) {
    f.set(work_of(f, o), W::spin, rate);
    f.set(o, GameObject::local_rot[2], f.call_f<angle_wrap>(f.get(o, GameObject::local_rot[2]) + rate));
}

// A bubble through slot 28 about the drop: rising at a random y speed, one
// of `count` words at `words` as its variant.
void bubble(const Frame& f, uint32_t o, float reach, uint32_t depth, uint32_t spread, uint32_t words, uint32_t count) {
    if (kinds::service_slot_word(f, D::kBubbleSlot) <= ObjList::kVacated) return;
    const float x = f.get(o, GameObject::world_pos[0]) + random_around(f, 0.0f, reach);
    const float y = f.get(o, GameObject::world_pos[1]) + random_around(f, 0.0f, D::kBubbleRise);
    const float z = f.get(o, GameObject::world_pos[2]) - data_f32(f, depth);
    const float speed = random_around(f, D::kBubbleSpeed, data_f32(f, spread));
    const uint32_t pick = U32(f.call<growing_drop_random_int>(0u, count - 1));
    kinds::call_service(f, D::kBubbleSlot, x, y, zadove_float_to_bits(z), zadove_float_to_bits(speed),
                        f.rd<uint32_t>(data(words) + 4 * pick), o);
}

// The tile word under probe 0, 0xFFFF when the drop has none.
uint16_t probe0_tile(const Frame& f, uint32_t o) {
    const uint32_t set = f.get(o, GameObject::probe_set);
    const uint32_t header = set != 0 ? f.get(set, ObjProbeSet::header) : 0;
    if (header == 0 || f.get(header, ProbeHeader::count) == 0) return 0xFFFF;
    return f.get(f.get(header, ProbeHeader::entries), ProbeEntry::code);
}

void limit_by_target(const Frame& f, uint32_t o, float v) {
    const float target = f.get(o, GameObject::target_velocity[1]);
    f.set(o, GameObject::velocity[1], target > 0.0f ? std::min(v, target) : std::max(v, target));
}

}  // namespace

// Entry: the pool made on the first call after a load; r2 = the drop's or
// the spawner's init, 0 for any other kind.
GAME_FUNC(0x8070C690, 0x84, growing_drop_entry) {
    Frame f(rdram, ctx);
    const uint16_t kind = f.rd<uint16_t>(f.arg_u32(0));
    const uint32_t ready = data(D::kPoolReady);
    if (f.rd<uint32_t>(ready) == 0) {
        f.call<pool_init>(data(D::kPool), data(D::kPoolStorage), D::kPoolElements);
        f.wr<uint32_t>(ready, 1u);
    }
    if (kind == D::kDropKind) return f.ret(address_of<growing_drop_init>());
    if (kind == D::kSpawnerKind) return f.ret(address_of<growing_drop_spawner_init>());
    f.ret(0);
}

// growing_drop_random_int(low, high): r2 = a random integer of low..high;
// low when they are equal, 0 when high is below low.
GAME_FUNC(0x8070C714, 0x84, growing_drop_random_int) {
    Frame f(rdram, ctx);
    const auto low = static_cast<int32_t>(f.arg_u32(0)), high = static_cast<int32_t>(f.arg_u32(1));
    if (high < low) return f.ret(0);
    if (high == low) return f.ret(low);
    const auto r = static_cast<int32_t>(f.call<random_next>());
    f.ret(low + r % (high - low + 1));
}

// growing_drop_random_float(base, spread): f0 = base moved by up to the
// spread either way; the base itself without a spread.
GAME_FUNC(0x8070C798, 0x5C, growing_drop_random_float) {
    Frame f(rdram, ctx);
    const float base = f.arg_f(0), spread = f.arg_f(1);
    if (spread <= 0.0f) return f.ret_f(base);
    const auto r = static_cast<float>(f.call_d<random_unit_next>());
    f.ret_f(base + spread * (2.0f * r - 1.0f));
}

// growing_drop_spawner_spawn(spawner): a drop at its place, a little behind it,
// unless no instance number or pool record is free.
GAME_FUNC(0x8070C7F4, 0x7C, growing_drop_spawner_spawn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float x = f.get(o, GameObject::world_pos[0]), y = f.get(o, GameObject::world_pos[1]);
    const float z = f.get(o, GameObject::world_pos[2]) - data_f32(f, D::kSpawnDepth);
    const auto instance = static_cast<uint16_t>(f.call<kind_free_instance_number>(uint32_t{D::kDropKind}));
    if (instance == ObjId::kNoInstance) return;
    const uint32_t drop =
        U32(f.call<pool_object_create>(data(D::kPool), uint32_t{D::kDropKind} << 16 | instance, zadove_float_to_bits(x),
                                       zadove_float_to_bits(y), zadove_float_to_bits(z)));
    if (drop == 0) return;
    f.call<object_pending_add>(drop);
    f.call<probe_header_rebind>(drop);
}

// growing_drop_spawner_state_wait (1, 0): a drop whenever the wait has run out,
// then the next wait of 440-500 frames.
GAME_FUNC(0x8070C870, 0x50, growing_drop_spawner_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word);
    if (left > 0) {
        f.set(o, GameObject::kind_word, left - 1);
        return;
    }
    f.call<growing_drop_spawner_spawn>(o);
    const auto wait = static_cast<int32_t>(f.call<growing_drop_random_int>(D::kFirstWait, D::kLastWait));
    f.set(o, GameObject::kind_word, wait);
}

// growing_drop_spawner_init: unseen and still, with no wait before its first drop.
GAME_FUNC(0x8070C8C0, 0x3C, growing_drop_spawner_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.set(o, GameObject::motion_routine, 0u);
    f.set(o, GameObject::hidden, uint8_t{1});
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<growing_drop_spawner_set_state>(o, uint32_t{D::kMode}, 0u);
}

// growing_drop_spawner_set_state(object, mode, sub-state).
GAME_FUNC(0x8070C8FC, 0x38, growing_drop_spawner_set_state) {
    Frame f(rdram, ctx);
    kinds::set_table_state(f, data(D::kSpawnerStates));
}

// growing_drop_grow(drop): it grows at a rising rate, turned and placed so
// that its stem stays on the pivot.
GAME_FUNC(0x8070C934, 0x100, growing_drop_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    const float a = -f.get(o, GameObject::local_rot[2]);
    const float s = f.call_f<angle_sine>(a), c = f.call_f<angle_cosine>(a);
    const float rate = std::min(f.get(w, W::growth) + data_f32(f, D::kGrowthStep), data_f32(f, D::kMaxGrowth));
    f.set(w, W::growth, rate);
    const float sx = f.get(o, GameObject::local_scale[0]) + rate, sy = f.get(o, GameObject::local_scale[1]) + rate;
    f.set(o, GameObject::local_scale[0], sx);
    f.set(o, GameObject::local_scale[1], sy);
    const float fx = D::kPivotX * sx - D::kPivotX, jy = D::kPivotY * sy - D::kPivotY;
    f.set(o, GameObject::local_pos[0], f.get(w, W::pivot_x) + fx * c - jy * s);
    f.set(o, GameObject::local_pos[1], f.get(w, W::pivot_y) + fx * s + jy * c);
}

// growing_drop_state_sprout (1, 0): touchable once big enough.
GAME_FUNC(0x8070CA34, 0x5C, growing_drop_state_sprout) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<growing_drop_grow>(o);
    if (f.get(o, GameObject::local_scale[0]) < data_f32(f, D::kTouchableScale)) return;
    f.call<object_join_contact_lists>(o);
    set_state(f, o, D::kGrowing);
}

// growing_drop_state_grow (1, 1): to its full size.
GAME_FUNC(0x8070CA90, 0x54, growing_drop_state_grow) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<growing_drop_grow>(o);
    if (f.get(o, GameObject::local_scale[0]) < D::kFullScale) return;
    f.set(o, GameObject::kind_word, D::kHangFrames);
    set_state(f, o, D::kHanging);
}

// growing_drop_state_hang (1, 2): 24 frames, then it lets go with a sound.
GAME_FUNC(0x8070CAE4, 0x64, growing_drop_state_hang) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const int32_t left = f.get(o, GameObject::kind_word) - 1;
    f.set(o, GameObject::kind_word, left);
    if (left > 0) return;
    f.call<sound_request_effect>(
        D::kDropSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    set_state(f, o, D::kFalling);
}

// growing_drop_state_fall (1, 3): spinning up as it falls, until water
// under probe 0 splashes it and slows it.
GAME_FUNC(0x8070CB48, 0x120, growing_drop_state_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.set(o, GameObject::velocity[1],
          f.call_f<float_sum_capped>(f.get(o, GameObject::velocity[1]), f.get(o, GameObject::velocity_step[1]),
                                     zadove_float_to_bits(f.get(o, GameObject::target_velocity[1]))));
    spin(f, o, std::min(f.get(w, W::spin) + data_f32(f, D::kFallSpinStep), D::kMaxFallSpin));
    const uint32_t set = f.get(o, GameObject::probe_set);
    if (set == 0) return;
    f.call<probe_set_step>(o, set);
    if (((probe0_tile(f, o) >> 8) & D::kTileClassMask) != D::kWaterClass) return;
    kinds::call_service(f, D::kSplashSlot, GameObject::local_pos.at(o), data(D::kSplashScale), D::kSplashStyle);
    f.set(o, GameObject::velocity[1], f.get(o, GameObject::velocity[1]) * data_f32(f, D::kSplashSpeedFactor));
    f.call<sound_request_effect>(
        D::kSplashSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    set_state(f, o, D::kSinking);
}

// growing_drop_speed_step(drop): y speed on by its step, held at its target.
GAME_FUNC(0x8070CC68, 0x6C, growing_drop_speed_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    limit_by_target(f, o, f.get(o, GameObject::velocity[1]) + f.get(o, GameObject::velocity_step[1]));
}

// growing_drop_drag_step(drop): the same, less the water's drag.
GAME_FUNC(0x8070CCD4, 0xC4, growing_drop_drag_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float v = f.get(o, GameObject::velocity[1]) + f.get(o, GameObject::velocity_step[1]);
    const float k = data_f32(f, v > 0.0f ? D::kDragDown : D::kDragUp);
    limit_by_target(f, o, v > 0.0f ? v - k * v - k * v * v : v - k * v + k * v * v);
}

// growing_drop_state_sink (1, 4): spinning faster, bubbling every frame,
// until it has slowed enough.
GAME_FUNC(0x8070CD98, 0x170, growing_drop_state_sink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<growing_drop_speed_step>(o);
    spin(f, o, std::min(f.get(w, W::spin) + data_f32(f, D::kSinkSpinStep), D::kMaxSinkSpin));
    bubble(f, o, D::kSinkBubbleReach, D::kSinkBubbleDepth, D::kSinkBubbleSpread, D::kSinkingBubbles,
           D::kSinkingBubbleWords);
    if (data_f32(f, D::kSinkEndSpeed) > f.get(o, GameObject::velocity[1])) set_state(f, o, D::kDrifting);
}

// growing_drop_state_drift (1, 5): its spin settles to the drift's, a
// bubble now and then.
GAME_FUNC(0x8070CF08, 0x188, growing_drop_state_drift) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.call<growing_drop_drag_step>(o);
    const float aim = data_f32(f, D::kDriftSpin);
    float rate = f.get(w, W::spin);
    if (rate > aim)
        rate = std::max(rate - data_f32(f, D::kDriftSpinDown), aim);
    else if (rate < aim)
        rate = std::min(rate + data_f32(f, D::kDriftSpinUp), aim);
    spin(f, o, rate);
    if (f.get(GameGlobals::kAddress, GameGlobals::frame_counter) % D::kDriftBubblePeriod == 0)
        bubble(f, o, D::kDriftBubbleReach, D::kDriftBubbleDepth, D::kDriftBubbleSpread, D::kDriftingBubbles,
               D::kDriftingBubbleWords);
}

// growing_drop_motion_set(drop, variant): the sub-state's motion
// descriptor of that variant.
GAME_FUNC(0x8070D090, 0x4C, growing_drop_motion_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), v = f.arg_u32(1);
    f.set(o, GameObject::motion_index, static_cast<int32_t>(v));
    f.call<object_motion_params_load>(o,
                                      kinds::word_for_sub_state(f, data(D::kMotions), o) + MotionDescriptor::kSize * v);
}

// growing_drop_work_fill(drop): the stem's pivot where it was made, no
// growth or spin yet.
GAME_FUNC(0x8070D0DC, 0x24, growing_drop_work_fill) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = work_of(f, o);
    f.set(w, W::pivot_x, f.get(o, GameObject::local_pos[0]));
    f.set(w, W::pivot_y, f.get(o, GameObject::local_pos[1]));
    f.set(w, W::growth, 0.0f);
    f.set(w, W::spin, 0.0f);
}

// growing_drop_work_make(drop): r2 = 1 with its filled work record.
GAME_FUNC(0x8070D100, 0x58, growing_drop_work_make) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    f.set(o, GameObject::work, w);
    if (w == 0) return f.ret(0);
    f.call<growing_drop_work_fill>(o);
    f.ret(1);
}

// growing_drop_init: small and tilted on its stem, not touchable yet, with
// its sound; without work memory it stays as it is.
GAME_FUNC(0x8070D158, 0xB0, growing_drop_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<growing_drop_work_make>(o) == 0) return;
    const float scale = data_f32(f, D::kStartScale);
    f.set(o, GameObject::local_scale[0], scale);
    f.set(o, GameObject::local_scale[1], scale);
    f.set(o, GameObject::local_rot[2], D::kStartAngle);
    f.call<growing_drop_grow>(o);
    f.call<object_leave_contact_lists>(o);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::hidden, uint8_t{0});
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kGraphics));
    f.set(o, GameObject::kind_word, 0);
    f.set(o, GameObject::pose, 0);
    set_state(f, o, D::kSprouting);
    f.set(o, GameObject::frame_id, uint16_t{0});
    f.call<sound_request_effect>(
        D::kGrowSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
}

// growing_drop_set_state(drop, mode, sub-state, motion variant).
GAME_FUNC(0x8070D208, 0x68, growing_drop_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), variant = f.arg_u32(3);
    kinds::set_table_mode(f, data(D::kDropStates), D::kDropStateRow);
    f.call<growing_drop_motion_set>(o, variant);
}
