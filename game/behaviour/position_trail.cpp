// The player's trail of recorded positions, along which its followers walk
// at a delay, and the small bob value the followers share.
#include <cmath>

#include "behaviour/behaviour.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr float kTrailLift = 19.0f;

uint32_t trail_entry(uint32_t w, uint32_t i) { return ObjWork::trail.at(w, i & 0xFF); }

uint32_t follower_slot(uint32_t w, uint32_t s) { return ObjWork::followers.at(w, s & 7); }

bool ground_now_or_pending(const Frame& f, uint32_t w) {
    return standing(f.get(w, ObjWork::contact_probe)) || standing(f.get(w, ObjWork::contact_pending));
}

void record(const Frame& f, uint32_t o, uint32_t w, uint32_t pos) { f.call<trail_record_point>(o, w, pos); }

void bob(const Frame& f, uint32_t w, float step, float limit) { f.call<follower_bob_swing>(w, step, limit); }

// Each of the `count` follower slots from `first` on, wrapping after 7.
template <class F>
void each_follower(uint32_t w, uint32_t count, uint32_t first, F&& visit) {
    for (uint32_t k = 0; k < count; k++) visit(follower_slot(w, first + k));
}

}  // namespace

// trail_history_phase(object): the history phase.
GAME_FUNC(0x8001EA24, 0x118, trail_history_phase) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, ObjWork::trail_recorded, 0u);
    f.set(w, ObjWork::trail_moved, 0u);
    ZadoveStackFrame frame(ctx, WorldPosition::kSize);
    const uint32_t pos = frame.addr();
    f.call<object_world_position>(pos, o);
    const uint8_t mode = f.get(o, GameObject::mode);
    if (mode == 10) return record(f, o, w, pos);
    if (mode == 8 || mode == 0x68) return static_cast<void>(f.call<trail_moving_branch>(o, w, pos));
    const float dx = f.get(o, GameObject::world_pos[0]) - f.get(o, GameObject::prev_world_pos[0]);
    const float dy = f.get(o, GameObject::world_pos[1]) - f.get(o, GameObject::prev_world_pos[1]);
    const float hi = f.get(TrailData::still_high), lo = f.get(TrailData::still_low);
    if (dx > hi || dx < lo || dy > hi || dy < lo)
        f.call<trail_moving_branch>(o, w, pos);
    else
        f.call<trail_still_branch>(o, w, pos);
}

// trail_still_branch(object, W, position): the branch of an object that did not
// move; a speed level left from a run keeps recording so the followers
// close up.
GAME_FUNC(0x8001E788, 0xAC, trail_still_branch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), pos = f.arg_u32(2);
    const uint8_t level = f.get(w, ObjWork::speed_level);
    if (support_of(f, probes_of(f, o)) != 0) {
        record(f, o, w, pos);
    } else if (level != 0) {
        record(f, o, w, pos);
        f.set(w, ObjWork::speed_level, level - 1);
    } else if (f.call<trail_follower_on_air_point>(w) != 0) {
        record(f, o, w, pos);
    }
    bob(f, w, 0.1f, -1.5f);
}

// trail_moving_branch(object, W, position): the branch of a moving object.
GAME_FUNC(0x8001E834, 0x1F0, trail_moving_branch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), pos = f.arg_u32(2);
    const uint32_t set = probes_of(f, o);
    const bool in_medium = f.get(set, ObjProbeSet::in_medium) != 0;
    if (!(ground_now_or_pending(f, w) || in_medium)) {
        record(f, o, w, pos);
        f.set(w, ObjWork::speed_level, 0u);
    } else {
        f.call<trail_speed_level_step>(o, w);
        const float v = f.get(o, GameObject::target_velocity[0]);
        if (v > f.get(TrailData::standing_high) || v < f.get(TrailData::standing_low)) {
            if (std::fabs(f.get(w, ObjWork::last_trail_x) - f.get(pos, WorldPosition::x)) >= 1.0f ||
                std::fabs(f.get(w, ObjWork::last_trail_y) - f.get(pos, WorldPosition::y)) >=
                    f.get(TrailData::record_rise) ||
                f.call<trail_follower_on_air_point>(w) != 0) {
                record(f, o, w, pos);
            }
        } else if (!(f.get(o, GameObject::sub_state) == 2 && f.get(o, GameObject::mode) != 0x68)) {
            record(f, o, w, pos);
        }
    }
    f.set(w, ObjWork::trail_moved, 1u);
    if (!in_medium) {
        const float step = 0.375f * std::fabs(f.get(o, GameObject::velocity[0]));
        const float least = f.get(TrailData::bob_min_step);
        bob(f, w, step > least ? step : least, -3.0f);
    }
}

// trail_record_point(object, W, position): record one trail point and let the
// delay routine of the situation move the followers.
GAME_FUNC(0x8001E324, 0x154, trail_record_point) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), pos = f.arg_u32(2);
    const uint32_t set = probes_of(f, o);
    const uint32_t count = f.get(w, ObjWork::follower_count), first = f.get(w, ObjWork::first_follower);
    const float x = f.get(pos, WorldPosition::x), y = f.get(pos, WorldPosition::y);
    f.set(w, ObjWork::last_trail_x, x);
    f.set(w, ObjWork::last_trail_y, y);
    const uint32_t i = (f.get(w, ObjWork::trail_newest) - 1u) & 0xFF;
    const uint32_t e = trail_entry(w, i);
    f.set(e, TrailEntry::x, x);
    f.set(e, TrailEntry::y, y + kTrailLift * f.get(w, ObjWork::scale_copy[1]));
    f.set(e, TrailEntry::z, f.get(pos, WorldPosition::z));
    f.set(e, TrailEntry::surface, f.get(w, ObjWork::surface_class));
    const uint32_t kinds = contact_kind(f.get(w, ObjWork::contact_probe) | f.get(w, ObjWork::contact_carried)) |
                           f.get(set, ObjProbeSet::in_medium);
    f.set(e, TrailEntry::marks, (kinds << 4) & 0xFF);
    const float angle = f.get(o, GameObject::local_rot[2]) * f.get(w, ObjWork::facing_factor_other);
    f.set(e, TrailEntry::angle, static_cast<int16_t>(static_cast<int32_t>(angle)));
    f.set(w, ObjWork::trail_newest, i);
    const uint32_t offset = (f.get(o, GameObject::mode) == 10 ? 16 : 0) +
                            (f.get(o, GameObject::sub_state) == 0 ? 8 : 0) + (support_of(f, set) != 0 ? 4 : 0);
    const uint32_t routine = f.rd<uint32_t>(TrailData::kDelayRoutines + offset);
    zadove_freg(ctx, 12).fl = angle;  // the delay routines take the angle in f12 after four words
    call_if_set(f, routine, w, count, first, i);
    f.set(w, ObjWork::trail_recorded, 1u);
}

// trail_speed_level_step(object, W): the speed level, one step toward what the x
// speed asks.
GAME_FUNC(0x8001E478, 0x1FC, trail_speed_level_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float e = std::fabs(f.get(o, GameObject::velocity[0]));
    const uint8_t level = f.get(w, ObjWork::speed_level);
    uint8_t target;
    if (e > 1.5f) {
        target = static_cast<uint8_t>(static_cast<int32_t>(e * 3.75f));
    } else if (e > f.get(TrailData::level_low)) {
        target = static_cast<uint8_t>(static_cast<int32_t>(e * f.get(TrailData::level_factor)));
    } else {
        if (level != 0) f.set(w, ObjWork::speed_level, level - 1);
        return;
    }
    if (level < target)
        f.set(w, ObjWork::speed_level, level + 1);
    else if (level > target)
        f.set(w, ObjWork::speed_level, level - 1);
}

// trail_follower_on_air_point: trail_follower_on_air_point(W) -> v0: 1 when a follower stands on a point recorded in
// the air while the object is now on the ground.
GAME_FUNC(0x8001E674, 0x98, trail_follower_on_air_point) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    if (!ground_now_or_pending(f, w)) return f.ret(0);
    const uint32_t newest = f.get(w, ObjWork::trail_newest);
    bool found = false;
    each_follower(w, f.get(w, ObjWork::follower_count), f.get(w, ObjWork::first_follower), [&](uint32_t slot) {
        const uint32_t d = f.get(slot, FollowerSlot::delay);
        if (!found && (f.get(trail_entry(w, newest + d), TrailEntry::marks) >> 4) == 0) found = true;
    });
    f.ret(found ? 1 : 0);
}

// follower_bob_swing(W, step, limit): the bob value swings between limit and 0.
GAME_FUNC(0x8001E70C, 0x7C, follower_bob_swing) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const float step = f.arg_word_f(1), limit = f.arg_word_f(2);
    float value = f.get(w, ObjWork::follower_bob);
    if (f.get(w, ObjWork::bob_down) == 1) {
        value -= step;
        if (limit > value) {
            value = limit;
            f.set(w, ObjWork::bob_down, 0u);
        }
    } else {
        value += step;
        if (value > 0.0f) {
            value = 0.0f;
            f.set(w, ObjWork::bob_down, 1u);
        }
    }
    f.set(w, ObjWork::follower_bob, value);
}

// trail_followers_fall_behind(W, count, first, index): every follower one step further
// behind.
GAME_FUNC(0x8001E2D4, 0x50, trail_followers_fall_behind) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    each_follower(w, f.arg_u32(1), f.arg_u32(2), [&](uint32_t slot) {
        f.set(slot, FollowerSlot::delay, static_cast<uint16_t>(f.get(slot, FollowerSlot::delay) + 1));
    });
}

// trail_followers_close_up(W, count, first, index): every follower one step closer; the
// new point's contact kinds are cleared.
GAME_FUNC(0x8001E264, 0x70, trail_followers_close_up) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const uint32_t e = trail_entry(w, f.arg_u32(3));
    f.set(e, TrailEntry::marks, f.get(e, TrailEntry::marks) & 0x0F);
    each_follower(w, f.arg_u32(1), f.arg_u32(2), [&](uint32_t slot) {
        const uint16_t d = f.get(slot, FollowerSlot::delay);
        if (d != 0) f.set(slot, FollowerSlot::delay, static_cast<uint16_t>(d - 1));
    });
}
