// The look-ahead search of computer-driven objects and of the idle player:
// the nearest object along the row that matters to the next decision, the
// poses and sub-states chosen from it, from the level of the current slot
// and from random pose lists, and the guarded moves that fall back on it.
#include "behaviour/moves.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint8_t kPosePlain = 21, kPoseFar = 39, kPoseFarOther = 62, kPoseFidget = 42, kPoseCounted = 41;
constexpr uint8_t kPoseCheer = 36, kPoseCheerMany = 43, kPoseCheerNone = 44;
constexpr uint8_t kPoseWait = 48, kPoseWaitAgain = 50, kPoseWaitOther = 51, kPoseRest = 52, kPoseTop = 53,
                  kPoseStand = 54;
constexpr uint8_t kPoseNearA = 57, kPoseNearB = 71;
constexpr uint32_t kNearService = 16, kNearEffect = 12;
constexpr uint32_t kNearSound = 13, kSpotSound = 202;
constexpr uint32_t kMovingMode = 105;
constexpr int32_t kFidgetFrames = 360;

uint32_t current_list(const Frame& f) { return f.get(ObjListSet::kAddress, ObjListSet::current); }

// The walk over the current list with a matcher.
void search_current_list(const Frame& f, uint32_t record, uint32_t searcher, uint32_t w, uint32_t matcher) {
    const uint32_t list = current_list(f);
    f.call<look_ahead_walk_slots>(
        record, f.get(list, ObjList::slots), static_cast<int32_t>(f.get(list, ObjList::count)),
        f.get(w, ObjWork::facing_factor_other), f.get(searcher, GameObject::world_pos[0]), matcher);
}

bool in_window(const Frame& f, uint32_t record, uint32_t candidate) {
    const int32_t dy = f.get(candidate, GameObject::screen_y) - f.get(record, LookAheadRecord::searcher_y);
    return dy >= LookAheadData::kAbove && dy < LookAheadData::kBelow &&
           f.get(record, LookAheadRecord::distance) < f.get(record, LookAheadRecord::best_distance);
}

void take(const Frame& f, uint32_t record, uint32_t candidate, int32_t relation) {
    f.set(record, LookAheadRecord::relation, relation);
    f.set(record, LookAheadRecord::found, candidate);
    f.set(record, LookAheadRecord::best_distance, f.get(record, LookAheadRecord::distance));
}

// Three pose bytes at once: a higher slot of the level is the next pose.
void level_sub_state(const Frame& f, uint32_t w, uint32_t pose) {
    const uint8_t now = f.rd<uint8_t>(pose);
    if (now == kPoseFar || now == kPoseFidget || f.get(w, ObjWork::holding) != 0) return;
    const int32_t x = f.get(w, ObjWork::level);
    const uint32_t v = level_of(f);
    if (x >= f.get(LookAheadData::upper[v])) {
        f.wr<uint8_t>(pose, kPoseTop);
    } else if (x >= f.get(LookAheadData::lower[v])) {
        f.wr<uint8_t>(pose, kPoseWait);
        f.set(w, ObjWork::pause_timer, static_cast<int32_t>((random_u32(f) & 3) + 6));
    }
}

uint8_t listed_pose(const Frame& f, uint32_t record, GlobalArray<uint32_t, 4> lists) {
    const uint32_t list = f.get(lists[U32(f.get(record, LookAheadRecord::relation))]);
    const uint32_t mask = U32(f.get(record, LookAheadRecord::decision));
    return f.rd<uint8_t>(list + (random_u32(f) & mask));
}

}  // namespace
}  // namespace game::behaviour

// look_ahead_walk_slots(record, slots, count, look, origin x, matcher): the walk of
// a slot array, children before their parent. Empty slots are not counted,
// vacated ones are.
GAME_FUNC(0x80035540, 0x100, look_ahead_walk_slots) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), slots = f.arg_u32(1), matcher = f.arg_u32(5);
    const int32_t count = static_cast<int16_t>(f.arg_u32(2));
    const float look = f.arg_word_f(3), origin = f.arg_word_f(4);
    const uint32_t searcher = f.get(record, LookAheadRecord::searcher);
    int32_t seen = 0;
    for (uint32_t i = 0; seen < count; i++) {
        const uint32_t o = f.rd<uint32_t>(slots + 4 * i);
        if (o == 0) continue;
        seen++;
        if (o == 1 || o == searcher) continue;
        const int16_t children = f.get(o, GameObject::child_count);
        if (children != 0) {
            f.call<look_ahead_walk_slots>(record, GameObject::children.at(o), static_cast<int32_t>(children), look,
                                          origin, matcher);
        }
        const float dx = f.get(o, GameObject::world_pos[0]) - origin;
        f.set(record, LookAheadRecord::dx, dx);
        f.set(record, LookAheadRecord::distance, std::fabs(dx));
        f.call_addr(matcher, record, o, look);
    }
}

// look_ahead_search_class_six: look_ahead_search_class_six / look_ahead_search_moving (record, searcher, work): the
// class-6 and the moving-object searches of the current list.
GAME_FUNC(0x80035640, 0x54, look_ahead_search_class_six) {
    Frame f(rdram, ctx);
    search_current_list(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), function_address<look_ahead_match_class_six>);
}
GAME_FUNC(0x80035694, 0x54, look_ahead_search_moving) {
    Frame f(rdram, ctx);
    search_current_list(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), function_address<look_ahead_match_moving>);
}

// look_ahead_match_class_six(record, candidate): objects of class 6.
GAME_FUNC(0x800353E8, 0x68, look_ahead_match_class_six) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), c = f.arg_u32(1);
    if (in_window(f, record, c) && class_of(f, c) == 6) take(f, record, c, LookAheadRecord::kClassSix);
}

// look_ahead_match_moving(record, candidate, look): moving objects of classes 0 and
// 9-11; ahead when on the side the look direction points to.
GAME_FUNC(0x80035450, 0xF0, look_ahead_match_moving) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), c = f.arg_u32(1);
    const float look = f.arg_word_f(2);
    if (!in_window(f, record, c)) return;
    const uint32_t cls = class_of(f, c);
    if (cls != 0 && (cls < 9 || cls > 11)) return;
    if (f.get(c, GameObject::mode) == kMovingMode || f.get(c, GameObject::velocity[0]) == 0.0f) return;
    const bool ahead = f.get(record, LookAheadRecord::dx) * look > 0.0f;
    take(f, record, c, ahead ? LookAheadRecord::kAhead : LookAheadRecord::kBehind);
}

// look_ahead_search(record, searcher, work): the search and its outcome.
GAME_FUNC(0x800356E8, 0x14C, look_ahead_search) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0), o = f.arg_u32(1), w = f.arg_u32(2);
    f.set(record, LookAheadRecord::relation, LookAheadRecord::kNothing);
    f.set(record, LookAheadRecord::found, 0);
    f.set(record, LookAheadRecord::searcher, o);
    f.set(record, LookAheadRecord::best_distance, LookAheadData::kSearchRange);
    f.set(record, LookAheadRecord::class_six, stays(f, w) ? 0 : 1);
    f.set(record, LookAheadRecord::decision, LookAheadRecord::kNoDecision);
    f.set(record, LookAheadRecord::searcher_y, f.get(o, GameObject::screen_y));
    if (!stays(f, w)) {
        f.call<look_ahead_search_class_six>(record, o, w);
        if (f.get(record, LookAheadRecord::best_distance) >= LookAheadData::kFar) f.set(w, ObjWork::near_object, 1);
    } else {
        f.call<look_ahead_search_moving>(record, o, w);
    }
    const float best = f.get(record, LookAheadRecord::best_distance);
    f.set(w, ObjWork::best_distance, best);
    if (f.get(record, LookAheadRecord::found) == 0) return;
    const int32_t relation = f.get(record, LookAheadRecord::relation);
    if (relation == LookAheadRecord::kBehind || relation == LookAheadRecord::kAhead) {
        if (best < LookAheadData::kFoundRange) {
            f.set(record, LookAheadRecord::decision, relation);
        } else {
            f.set(record, LookAheadRecord::relation, LookAheadRecord::kNothing);
        }
    } else if (relation == LookAheadRecord::kClassSix) {
        f.set(record, LookAheadRecord::decision, 1);
    }
}

// look_ahead_distance_class(work, record): the distance class.
GAME_FUNC(0x80035834, 0x58, look_ahead_distance_class) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), record = f.arg_u32(1);
    const float best = f.get(record, LookAheadRecord::best_distance);
    const int32_t cls = best >= LookAheadData::kFar ? 5 : best >= LookAheadData::kMiddle ? 3 : 1;
    f.set(w, ObjWork::repeat_period, cls);
    f.set(w, ObjWork::distance_mark, 2);
    f.ret(cls);
}

// look_ahead_distance_class_clear(work, record): the distance class, near flags cleared.
GAME_FUNC(0x8003588C, 0x2C, look_ahead_distance_class_clear) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const gpr cls = f.call<look_ahead_distance_class>(w, f.arg_u32(1));
    f.set(w, ObjWork::trigger_mark, 0);
    f.set(w, ObjWork::near_object, 0);
    f.ret(cls);
}

// look_ahead_far_pose(pose, work, record, variant): the far pose.
GAME_FUNC(0x800358B8, 0x48, look_ahead_far_pose) {
    Frame f(rdram, ctx);
    const uint32_t pose = f.arg_u32(0), variant = f.arg_u32(3);
    f.call<look_ahead_distance_class_clear>(f.arg_u32(1), f.arg_u32(2));
    f.wr<uint8_t>(pose, f.get(LookAheadData::far_pose[variant]));
}

// look_ahead_near_reaction(pose, distance, object, work, variant): the reaction to an
// object within 32; a close one within 8 is met without a sound.
GAME_FUNC(0x80035900, 0xEC, look_ahead_near_reaction) {
    Frame f(rdram, ctx);
    const uint32_t pose = f.arg_u32(0), o = f.arg_u32(2), w = f.arg_u32(3), variant = f.arg_u32(4);
    const float d = f.arg_word_f(1);
    if (d <= LookAheadData::kClose) {
        f.wr<uint8_t>(pose, f.get(LookAheadData::close_pose[variant]));
        f.set(w, ObjWork::second_repeats_left, 2);
        return f.ret(1);
    }
    if (d > LookAheadData::kNear) return f.ret(0);
    f.wr<uint8_t>(pose, f.get(LookAheadData::near_pose[variant]));
    f.call<sound_request_effect>(
        kNearSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x), f.get(o, GameObject::screen_y))));
    // An empty service slot would end the program through the lookup of
    // address 0: the effect is left out instead.
    call_if_set(f, objects::service_routine(f, kNearService), o, kNearEffect, 0.0f,
                f.get(o, GameObject::local_scale[1]) * -34.0f, 0u, 0u);
    f.ret(1);
}

// look_ahead_pose_by_distance: look_ahead_pose_by_distance(pose, player, work, record, variant).
GAME_FUNC(0x800359EC, 0x84, look_ahead_pose_by_distance) {
    Frame f(rdram, ctx);
    const uint32_t pose = f.arg_u32(0), o = f.arg_u32(1), w = f.arg_u32(2), record = f.arg_u32(3),
                   variant = f.arg_u32(4);
    if (stays(f, w)) return f.ret(0);
    const float d = f.get(record, LookAheadRecord::best_distance);
    if (d <= LookAheadData::kNear) {
        f.call<look_ahead_near_reaction>(pose, d, o, w, variant);
    } else {
        f.call<look_ahead_far_pose>(pose, w, record, variant);
    }
    f.ret(1);
}

// look_ahead_near_in_sub_states(pose, object, work, variant, A, B): the near reaction of
// sub-states A and B, at the distance of the last search.
GAME_FUNC(0x80035A70, 0x78, look_ahead_near_in_sub_states) {
    Frame f(rdram, ctx);
    const uint32_t pose = f.arg_u32(0), o = f.arg_u32(1), w = f.arg_u32(2), variant = f.arg_u32(3);
    const uint8_t sub = f.get(o, GameObject::sub_state);
    if (stays(f, w) || (sub != (f.arg_u32(4) & 0xFF) && sub != (f.arg_u32(5) & 0xFF))) return f.ret(0);
    f.ret(f.call<look_ahead_near_reaction>(pose, f.get(w, ObjWork::best_distance), o, w, variant));
}

// look_ahead_random_pose(work, record): a random pose of the relation's list.
GAME_FUNC(0x80035AE8, 0xE0, look_ahead_random_pose) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), record = f.arg_u32(1);
    const uint8_t code = listed_pose(f, record, LookAheadData::poses_variant0);
    if (code == kPoseFar) {
        f.call<look_ahead_distance_class>(w, record);
        return f.ret(kPoseFar);
    }
    if (code == kPoseFidget) {
        f.set(w, ObjWork::second_repeats_left, 2);
        return f.ret(kPoseFidget);
    }
    if (U32(f.get(w, ObjWork::ground_hold)) >= U32(kFidgetFrames)) {
        f.set(w, ObjWork::ground_hold, 0);
        return f.ret(kPoseCounted);
    }
    if (code == kPoseCheer) {
        const int32_t c = f.get(GameGlobals::kAddress, slot_counter(f));
        return f.ret(c > 7 ? kPoseCheerMany : c == 0 ? kPoseCheerNone : kPoseCheer);
    }
    f.ret(code);
}

// look_ahead_pose_variant_1(object, work): the pose of variant 1.
GAME_FUNC(0x80035ED8, 0x114, look_ahead_pose_variant_1) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const DecisionScratch s(f);
    f.call<look_ahead_search>(s.record(), o, w);
    if (f.call<look_ahead_pose_by_distance>(s.pose(), o, w, s.record(), 1u) != 0 ||
        f.call<look_ahead_near_in_sub_states>(s.pose(), o, w, 1u, U32(kPoseNearA), U32(kPoseNearB)) != 0) {
        return f.ret(f.rd<uint8_t>(s.pose()));
    }
    const uint8_t code = listed_pose(f, s.record(), LookAheadData::poses_variant1);
    uint8_t pose = code;
    if (code == kPoseWait) {
        const int32_t left = f.get(w, ObjWork::pause_timer);
        if (left != 0) {
            pose = kPoseWaitAgain;
            f.set(w, ObjWork::pause_timer, left - 1);
        } else {
            f.set(w, ObjWork::pause_timer, static_cast<int32_t>((random_u32(f) & 3) + 6));
        }
    } else if (code == kPoseNearA || code == kPoseNearB) {
        f.call<look_ahead_distance_class>(w, s.record());
    }
    f.ret(pose);
}

// look_ahead_pose_variant_0_set(object, work): the pose of variant 0, set.
GAME_FUNC(0x80035C80, 0xAC, look_ahead_pose_variant_0_set) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const DecisionScratch s(f);
    f.call<look_ahead_search>(s.record(), o, w);
    if (f.call<look_ahead_pose_by_distance>(s.pose(), o, w, s.record(), 0u) == 0 &&
        f.call<look_ahead_near_in_sub_states>(s.pose(), o, w, 0u, U32(kPoseFar), U32(kPoseFarOther)) == 0) {
        f.wr<uint8_t>(s.pose(), static_cast<uint8_t>(f.call<look_ahead_random_pose>(w, s.record())));
    }
    f.call<idle_level_pose>(w, s.pose());
    repose(f, o, f.rd<uint8_t>(s.pose()));
}

// idle_next_pose_variant_1: idle_next_pose_variant_1 / idle_next_pose_variant_0 (object): once the pose has finished,
// the next pose of variant 1 (unturned) or of variant 0.
GAME_FUNC(0x800371FC, 0x48, idle_next_pose_variant_1) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w)) return f.ret(1);
    const uint32_t pose = U32(f.call<look_ahead_pose_variant_1>(o, w)) & 0xFF;
    f.call<sub_state_set_unturned>(o, pose);
    f.ret(0);
}
GAME_FUNC(0x80037244, 0x3C, idle_next_pose_variant_0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!may_move(f, w)) return f.ret(1);
    f.call<look_ahead_pose_variant_0_set>(o, w);
    f.ret(0);
}

// idle_level_pose(work, pose): the level decision in place.
GAME_FUNC(0x80035BC8, 0xB8, idle_level_pose) {
    Frame f(rdram, ctx);
    level_sub_state(f, f.arg_u32(0), f.arg_u32(1));
}

// idle_near_or_far_pose(object, work): the near reaction of sub-states 39 and 62,
// else the far pose.
GAME_FUNC(0x80035D2C, 0x7C, idle_near_or_far_pose) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const DecisionScratch s(f);
    f.call<look_ahead_search>(s.record(), o, w);
    if (f.call<look_ahead_near_in_sub_states>(s.pose(), o, w, 0u, U32(kPoseFar), U32(kPoseFarOther)) == 0) {
        f.call<look_ahead_far_pose>(s.pose(), w, s.record(), 0u);
    }
    repose(f, o, f.rd<uint8_t>(s.pose()));
}

// idle_far_pose_variant_1(object, work): the far pose of variant 1.
GAME_FUNC(0x800360A0, 0x54, idle_far_pose_variant_1) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const DecisionScratch s(f);
    f.call<look_ahead_search>(s.record(), o, w);
    f.call<look_ahead_far_pose>(s.pose(), w, s.record(), 1u);
    repose(f, o, f.rd<uint8_t>(s.pose()));
}

// idle_sub_state_by_level(object, work): the idle sub-state by the level.
GAME_FUNC(0x80035FEC, 0xB4, idle_sub_state_by_level) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const int32_t x = f.get(w, ObjWork::level);
    const uint32_t v = level_of(f);
    uint32_t sub;
    if (x < f.get(LookAheadData::lower[v]) || f.get(w, ObjWork::holding) != 0) {
        sub = f.get(o, GameObject::sub_state) == kPoseWait ? kPoseWaitOther : kPoseWait;
    } else if (x < f.get(LookAheadData::upper[v])) {
        sub = U32(f.call<look_ahead_pose_variant_1>(o, w)) & 0xFF;
    } else {
        sub = kPoseTop;
    }
    repose(f, o, sub);
}

// idle_check_after_ground(object): the idle check after the ground dispatcher.
GAME_FUNC(0x80035E28, 0xB0, idle_check_after_ground) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<ground_dispatch>(o, 0u) == 0) return f.ret(0);
    if (f.get(o, GameObject::mode) > 1 || f.get(w, ObjWork::alternate_flag) != 0 ||
        f.get(w, ObjWork::turn_in_place) != 0) {
        if (f.get(o, GameObject::sub_state) == 0) return f.ret(1);
        run_move_facing(f, o, 0);
        return f.ret(0);
    }
    if (!may_move(f, w)) return f.ret(1);
    f.ret(f.call<idle_sway_or_pose>(o, w));
}

// idle_rest_below_upper(object): below the upper threshold the object rests.
GAME_FUNC(0x800361A8, 0xB8, idle_rest_below_upper) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<ground_dispatch>(o, 0u) == 0) return f.ret(0);
    if (f.get(w, ObjWork::level) < f.get(LookAheadData::upper[level_of(f)]) || f.get(w, ObjWork::holding) != 0) {
        repose(f, o, kPoseRest);
        return f.ret(0);
    }
    if (stays(f, w)) return f.ret(1);
    f.call<idle_far_pose_variant_1>(o, w);
    f.ret(0);
}

// idle_wait_or_stand(object): step, checks, ground dispatcher, then a wait or a
// stand.
GAME_FUNC(0x80036838, 0xC8, idle_wait_or_stand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<behaviour_step_full>(o) == 0 || f.call<interrupt_check_list>(o) != 0 ||
        f.call<ground_dispatch>(o, 0u) == 0) {
        return f.ret(0);
    }
    if (!may_move(f, w)) return f.ret(1);
    if (f.get(o, GameObject::sub_state) == kPoseRest) {
        f.set(w, ObjWork::pause_timer, static_cast<int32_t>((random_u32(f) & 3) + 6));
        repose(f, o, kPoseWait);
    } else {
        repose(f, o, kPoseStand);
    }
    f.ret(0);
}

// grouped_move_guard(object, group): the guard of the grouped moves.
GAME_FUNC(0x800376A4, 0xC8, grouped_move_guard) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), group = f.arg_u32(1), w = work_of(f, o);
    if (!stays(f, w) && may_move(f, w) && !held_by_ground(f, w)) {
        repose(f, o, kPosePlain);
        return f.ret(0);
    }
    if (f.get(w, ObjWork::alternate_flag) != 0) {
        const float v = f.get(o, GameObject::velocity[0]);
        if (v < f.get(MoveThresholds::guard_low) || v > f.get(MoveThresholds::guard_high)) {
            f.set(stick_record(), StickInput::x, 0);
            f.set(stick_record(), StickInput::x_plain, 0);
        } else {
            return f.ret(f.call<grouped_move_look_ahead>(o, group));
        }
    }
    f.ret(f.call<grouped_move_free>(o, group, w));
}

// grouped_move_look_ahead(object, group): a sub-state from the look-ahead, or the
// move of the group at rest.
GAME_FUNC(0x80037380, 0x118, grouped_move_look_ahead) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), group = f.arg_u32(1), w = work_of(f, o);
    if (!stays(f, w) && !held_by_ground(f, w)) {
        const DecisionScratch s(f);
        f.call<look_ahead_search>(s.record(), o, w);
        const float best = f.get(s.record(), LookAheadRecord::best_distance);
        if (best < LookAheadData::kNear) {
            f.call<look_ahead_near_reaction>(s.pose(), best, o, w, 0u);
        } else {
            f.call<look_ahead_distance_class_clear>(w, s.record());
            f.wr<uint8_t>(s.pose(), kPoseFar);
        }
        repose(f, o, f.rd<uint8_t>(s.pose()));
        return f.ret(0);
    }
    const uint32_t i = modified_move(f, o, 0);
    if (!facing_stick(f, o) && f.get(w, ObjWork::turn_in_place) != 0) set_stick_side(f, facing_of(f, o));
    f.ret(group_move(f, o, i, group));
}

// free_move_announce_near(object): the free move, announcing a near object first.
GAME_FUNC(0x80037D88, 0x13C, free_move_announce_near) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (stays(f, w) && may_move(f, w)) return f.ret(f.call<grouped_move_free>(o, 2u, w));
    {
        const DecisionScratch s(f);
        f.call<look_ahead_search>(s.record(), o, w);
        if (f.get(w, ObjWork::near_object) != 0 &&
            f.get(s.record(), LookAheadRecord::best_distance) < LookAheadData::kFar) {
            object_sound(f, o, kSpotSound);
            f.call<sound_request_effect>(kNearSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x),
                                                                                f.get(o, GameObject::screen_y))));
            f.set(w, ObjWork::near_object, 0);
            // Skipped when the slot is empty (the lookup of 0 would end the program).
            call_if_set(f, objects::service_routine(f, kNearService), o, kNearEffect,
                        f.get(o, GameObject::local_scale[0]) * 6.0f, f.get(o, GameObject::local_scale[1]) * -25.0f,
                        -22.5f, 0.0f);
        }
    }
    f.ret(f.call<grouped_move_free>(o, 19u, w));
}
