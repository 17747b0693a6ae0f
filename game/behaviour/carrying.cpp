// Carrying objects: taking the object the carrier is linked to in hand,
// carrying it for a limited time, using it or putting it down, by the flag
// bits of its probe header; with the routines that end the carry action
// and the ground follow-up tests that decide which state comes next.
#include "behaviour/behaviour.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

// Flags of the carried object's probe header.
constexpr uint16_t kUseSpawnsCopy = 0x1, kUseMessage = 0x2, kStaysInHand = 0x4, kCarriedWhenTaken = 0x8,
                   kTakeMessage = 0x10, kPutDownSpat = 0x100, kPutDownMessage = 0x200;
// Messages to the carried object.
constexpr uint32_t kMessageTaken = 101, kMessageUsed = 102, kMessagePutDown = 103;
constexpr uint8_t kModePutDown = 103;
constexpr uint16_t kUsedAtOnceKind = 0x41DA;
constexpr int32_t kCarryTime = 1500;
constexpr uint8_t kModeCarry = 2;
constexpr uint8_t kSubStateHanging = 34, kSubStateRising = 14;
constexpr uint16_t kStandOnKindFirst = 0x4507, kStandOnKindLast = 0x450A;

uint16_t flags_of(const Frame& f, uint32_t o) { return f.get(probe_header_of(f, o), ProbeHeader::flags); }

uint32_t carried(const Frame& f, uint32_t w) { return f.get(w, ObjWork::touched_item); }
bool holding(const Frame& f, uint32_t w) { return f.get(w, ObjWork::holding) != 0; }

// Sends a message to an object; one without a message routine has none to
// hear.
void message(const Frame& f, uint32_t o, uint32_t code) {
    const uint32_t routine = f.get(o, GameObject::message_routine);
    if (routine != 0) f.call_addr(routine, o, code);
}

void use_and_put_down_rumble(const Frame& f) { impact_feedback(f, 20, 10, 9); }

void end_action(const Frame& f, uint32_t w) {
    f.set(w, ObjWork::action_step, 0);
    f.set(w, ObjWork::action_flag, 0);
}

}  // namespace
}  // namespace game::behaviour

// carry_take_try(carrier, work): the take attempt; v0 = 1 when there is
// nothing to take.
GAME_FUNC(0x800322BC, 0xE8, carry_take_try) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t l = carried(f, w);
    if (l == 0 || holding(f, w)) return f.ret(1);
    if (f.get(l, GameObject::kind_code) == kUsedAtOnceKind) {
        f.call<carry_use_at_once>(l, c, w);
        f.call<takeover_carried_off>(c);
        return f.ret(0);
    }
    const uint16_t flags = flags_of(f, l);
    if ((flags & kCarriedWhenTaken) != 0) {
        f.call<carry_put_in_hand>(l, c, w);
        object_sound(f, c, 22);
    } else if ((flags & kTakeMessage) != 0) {
        message(f, l, kMessageTaken);
    } else {
        f.call<carry_take_into_carry_mode>(l, c, w);
    }
    f.ret(0);
}

// carry_take_and_use(carrier, work): take and use at once.
GAME_FUNC(0x800323A4, 0x78, carry_take_and_use) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t l = carried(f, w);
    if (l == 0 || holding(f, w)) return f.ret(1);
    f.call<carry_use_at_once>(l, c, w);
    if (f.get(l, GameObject::kind_code) == kUsedAtOnceKind) f.call<takeover_carried_off>(c);
    f.ret(0);
}

// carry_put_in_hand(object, carrier, work): in hand: attached to the carrier
// at its origin, hidden, still.
GAME_FUNC(0x800321DC, 0x7C, carry_put_in_hand) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    f.set(o, GameObject::state_routine, function_address<removal_routine_empty>);
    f.call<object_unparent>(o);
    f.call<object_child_attach>(c, o);
    f.set(o, GameObject::local_pos[0], 0.0f);
    f.set(o, GameObject::local_pos[1], 0.0f);
    f.set(o, GameObject::local_pos[2], 0.0f);
    f.call<hidden_flag_set_subtree>(o, 1u);
    f.set(w, ObjWork::carry_time, kCarryTime);
    f.set(w, ObjWork::holding, 1);
    f.set(o, GameObject::motion_routine, 0);
}

// carry_take_into_carry_mode(object, carrier, work): in hand, and the carrying mode.
GAME_FUNC(0x80032258, 0x2C, carry_take_into_carry_mode) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    f.call<carry_put_in_hand>(o, c, w);
    f.call<carry_mode_enter>(c, 1u);
}

// carry_use_at_once(object, carrier, work): used at once.
GAME_FUNC(0x80032284, 0x38, carry_use_at_once) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(1), w = f.arg_u32(2);
    f.call<carry_use_held>(c, w);
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::action_flag, 0);
}

// carry_use_held(carrier, work): the held object used and let go.
GAME_FUNC(0x80032A8C, 0xC4, carry_use_held) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t o = carried(f, w);
    const uint16_t flags = flags_of(f, o);
    if ((flags & kUseSpawnsCopy) != 0) {
        f.call<carry_spawn_scaled_copy>(c, o);
    } else if ((flags & kUseMessage) != 0) {
        message(f, o, kMessageUsed);
    }
    f.call<pickup_collect>(c, w);
    f.call<carry_let_go>(w);
    object_sound(f, c, 21);
    use_and_put_down_rumble(f);
}

// carry_spawn_scaled_copy(carrier, object): a scaled copy in front of the carrier.
GAME_FUNC(0x800329B8, 0xD4, carry_spawn_scaled_copy) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, c);
    const float x = f.get(c, GameObject::world_pos[0]) +
                    16.0f * f.get(c, GameObject::local_scale[0]) * f.get(w, ObjWork::facing_factor_other);
    const float y = f.get(c, GameObject::world_pos[1]) + 6.0f * f.get(c, GameObject::local_scale[1]);
    const float z = f.get(c, GameObject::world_pos[2]) + f.get(CarryData::copy_depth);
    const uint32_t v = U32(f.call<carried_free_copy_sound>(x, y, z, c, f.get(o, GameObject::variant)));
    if (v == 0) return;
    const float k = f.get(CarryData::copy_scale);
    for (uint32_t i = 0; i < 3; i++) {
        const float s = f.get(c, GameObject::local_scale[i]) * k;
        f.set(v, GameObject::local_scale[i], s);
        f.set(v, GameObject::base_scale[i], s);
    }
    f.call<object_pending_add>(v);
}

// carry_let_go(work): lets go of the held object, which is released with
// its children.
GAME_FUNC(0x80032984, 0x34, carry_let_go) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.call<object_tree_release>(carried(f, w), w);
    f.set(w, ObjWork::touched_item, 0);
    f.set(w, ObjWork::holding, 0);
}

// carry_use_at_pose_frame(carrier): the held object is used at its carry type's
// frame of the pose.
GAME_FUNC(0x80032B50, 0x50, carry_use_at_pose_frame) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    if (!holding(f, w)) return;
    const int16_t frame = static_cast<int16_t>(f.get(c, GameObject::frame_id));
    if (frame == CarryData::use_frames.get(rdram, f.get(w, ObjWork::carry_type))) f.call<carry_use_held>(c, w);
}

GAME_FUNC(0x80032DA4, 0x48, carry_use_at_frame_and_turn) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    f.call<carry_use_at_pose_frame>(c);
    facing_turn(f, c);
}

// carry_put_down(carrier, work, object): put down in front of the carrier.
GAME_FUNC(0x800324C8, 0x9C, carry_put_down) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1), o = f.arg_u32(2);
    f.call<object_detach>(o);
    f.call<carry_put_down_place>(o, c, w);
    f.set(w, ObjWork::request_word, 10);
    f.set(w, ObjWork::touched_item, 0);
    f.set(w, ObjWork::holding, 0);
    f.set(w, ObjWork::last_requester, o);
    object_sound(f, c, 23);
    use_and_put_down_rumble(f);
}

// carry_put_down_place(object, carrier, work): where a put-down object goes, by
// the carrier's action and hold angle.
GAME_FUNC(0x8003241C, 0xAC, carry_put_down_place) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t variant =
        f.get(w, ObjWork::sub_state_flag) != 0 ? 30u : (f.get(w, ObjWork::camera_flag) != 0 ? 10u : 0u);
    ZadoveStackFrame frame(ctx, 8);
    f.call<reach_end_offsets>(frame.addr(0), frame.addr(4), variant, f.get(w, ObjWork::hold_angle));
    const float ox = f.rd<float>(frame.addr(0)), oy = f.rd<float>(frame.addr(4));
    f.set(o, GameObject::local_pos[0], ox * f.get(w, ObjWork::facing_factor) + f.get(c, GameObject::world_pos[0]));
    f.set(o, GameObject::local_pos[1], oy + f.get(c, GameObject::world_pos[1]));
    f.set(o, GameObject::local_pos[2], f.get(c, GameObject::world_pos[2]) + f.get(CarryData::placement_depth));
}

// carry_put_down_reacting(carrier, work): put down, and the object reacts by its
// flags.
GAME_FUNC(0x80032564, 0x94, carry_put_down_reacting) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t o = carried(f, w);
    f.call<carry_put_down>(c, w, o);
    const uint16_t flags = flags_of(f, o);
    if ((flags & kPutDownMessage) != 0) {
        if (f.get(o, GameObject::message_routine) != 0) {
            message(f, o, kMessagePutDown);
        } else {
            f.set(o, GameObject::mode, kModePutDown);
        }
    } else if ((flags & kPutDownSpat) != 0) {
        f.call<spit_launch>(o);
    } else {
        f.call<shrink_put_down>(o);
    }
}

// carry_put_down_plain(carrier, work): put down without a reaction of its own.
GAME_FUNC(0x800325F8, 0x34, carry_put_down_plain) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t o = carried(f, w);
    if (o == 0) return;
    f.call<carry_put_down>(c, w, o);
    f.call<shrink_put_down>(o);
}

// carry_release_test(carrier): the release test: a stick pulled down hard, or
// the carry time run out, puts the object away; v0 = 1 when it did.
GAME_FUNC(0x8003200C, 0xB8, carry_release_test) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    const uint8_t mode = f.get(c, GameObject::mode);
    if (mode == kModeCarry || !holding(f, w) || f.get(w, ObjWork::sub_state_byte) != 0 ||
        (flags_of(f, carried(f, w)) & kStaysInHand) != 0 || mode != 1)
        return f.ret(0);
    if (f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y) < -50) {
        f.call<carry_mode_enter>(c, 0u);
        return f.ret(1);
    }
    const int32_t t = f.get(w, ObjWork::carry_time);
    if (t == 0) return f.ret(0);
    f.set(w, ObjWork::carry_time, t - 1);
    if (t - 1 != 0) return f.ret(0);
    f.call<carry_mode_enter>(c, 0u);
    f.ret(1);
}

// carry_follow_up_on_press(carrier): the follow-up on a fresh press; v0 = 1 when one
// started.
GAME_FUNC(0x800320C4, 0x118, carry_follow_up_on_press) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    const uint8_t mode = f.get(c, GameObject::mode);
    if (f.get(GameGlobals::kAddress, GameGlobals::button_flags[3]) == 0 || f.get(w, ObjWork::alternate_flag) != 0 ||
        f.get(w, ObjWork::follow_up_block) != 0 || f.get(w, ObjWork::turn_in_place) != 0 ||
        (mode != 1 && mode != kModeCarry))
        return f.ret(0);
    if (f.get(w, ObjWork::sub_state_flag) != 0) {
        if (mode == kModeCarry) f.call<carry_action_end>(c, w);
        f.call<reach_action_from_sub_61>(c);
        return f.ret(1);
    }
    const uint32_t pose = work_standing(f, w) ? 22u : (f.get(c, GameObject::velocity[1]) < 0.0f ? 24u : 23u);
    if (mode == kModeCarry) f.call<carry_action_end>(c, w);
    f.set(w, ObjWork::follow_up_started, 0);
    f.call<reach_action_from_sub_state>(c, pose);
    f.ret(1);
}

// carry_action_end(carrier, work): the carry action ends; a held object is
// used.
GAME_FUNC(0x80032C5C, 0x44, carry_action_end) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    f.set(c, GameObject::state_routine, function_address<restored_mode_frame>);
    f.set(c, GameObject::mode, f.get(w, ObjWork::saved_mode));
    f.set(w, ObjWork::action_flag, 0);
    if (holding(f, w)) f.call<carry_use_held>(c, w);
}

// carry_action_end_replay_rise(carrier, work): ended, and a rising carrier's step played
// back once more.
GAME_FUNC(0x80032CA0, 0x7C, carry_action_end_replay_rise) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    f.call<carry_action_end>(c, w);
    if (f.get(c, GameObject::mode) != 1 || f.get(c, GameObject::sub_state) != kSubStateRising ||
        !(f.get(c, GameObject::velocity[1]) > 0.0f))
        return;
    const uint32_t steps = GameObject::step_block.at(c);
    f.set(steps, ObjStepBlock::tick, 0);
    f.set(steps, ObjStepBlock::counter, ObjStepBlock::kBackward);
    f.set(steps, ObjStepBlock::step, f.get(steps, ObjStepBlock::step) - 1);
    f.set(steps, ObjStepBlock::routine, function_address<step_counted_run>);
}

// carry_action_continue_check(carrier): v0 = 0 when a follow-up started or the action
// ended.
GAME_FUNC(0x80032D1C, 0x5C, carry_action_continue_check) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    if (f.call<carry_follow_up_check>(c, w) != 0) return f.ret(0);
    if (f.get(w, ObjWork::second_step_result) != 0) {
        f.call<carry_action_end_replay_rise>(c, w);
        return f.ret(0);
    }
    f.ret(1);
}

// carry_second_step_result(carrier): the secondary step block's result of the frame.
GAME_FUNC(0x80032D78, 0x2C, carry_second_step_result) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    f.set(work_of(f, c), ObjWork::second_step_result, U32(f.call<step_second_block_rerun>(c)));
}

namespace game::behaviour {
namespace {

// The ends both finishers share; true when they are done.
bool finish_common(const Frame& f, uint32_t c, uint32_t w) {
    if (f.get(w, ObjWork::action_flag) == 0) {
        if (holding(f, w)) f.call<carry_action_end>(c, w);
        return true;
    }
    if (holding(f, w)) {
        f.call<carry_put_down_reacting>(c, w);
        f.set(w, ObjWork::action_flag, 0);
        return true;
    }
    if (f.get(c, GameObject::mode) == 1 && f.get(c, GameObject::sub_state) == kSubStateHanging) {
        f.call<reach_rest>(c, w);
        end_action(f, w);
        return true;
    }
    return false;
}

}  // namespace
}  // namespace game::behaviour

// carry_action_finish_put_down(carrier, work): the action finished: what is linked is
// put down, the sub-state by the ground.
GAME_FUNC(0x8003262C, 0xF0, carry_action_finish_put_down) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (finish_common(f, c, w)) return;
    f.call<carry_put_down_plain>(c, w);
    f.set(w, ObjWork::push_block_action, 0);
    const uint8_t sub = work_standing(f, w) ? (f.get(w, ObjWork::sub_state_class) == 1 ? 1 : 0) : kSubStateRising;
    f.set(c, GameObject::sub_state, sub);
    f.call<reach_rest>(c, w);
    end_action(f, w);
}

// carry_action_finish_take_use(carrier, work): the action finished: what is linked is
// taken and used.
GAME_FUNC(0x8003271C, 0xB4, carry_action_finish_take_use) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (finish_common(f, c, w)) return;
    f.call<carry_take_and_use>(c, w);
    f.call<reach_rest>(c, w);
    end_action(f, w);
}

// ---------------------------------------------------------------------------
// Ground follow-up tests
// ---------------------------------------------------------------------------

// carry_action_ground_test(object): step routine of the action on the ground.
GAME_FUNC(0x80032BA0, 0x74, carry_action_ground_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<behaviour_step_full>(o) == 0) return f.ret(0);
    if (f.get(w, ObjWork::camera_flag) == 0 && f.call<ground_drop_through_test>(o) == 1) return f.ret(1);
    f.ret(f.call<carry_action_step>(o) != 0 ? 1 : 0);
}

// carry_hang_extension_test(object): step routine of the hang from the extension.
GAME_FUNC(0x80032DEC, 0x4C, carry_hang_extension_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<behaviour_step_full>(o) == 0) return f.ret(0);
    f.ret(f.call<carry_extension_off_at_rest>(o) != 0 ? 1 : 0);
}

GAME_FUNC(0x80032C14, 0x48, carry_relaunch_watch_turn) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<jump_relaunch_watch>(o);
    facing_turn(f, o);
}

// carry_extension_off_at_rest(object): off the extension once it rests.
GAME_FUNC(0x80032948, 0x3C, carry_extension_off_at_rest) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), ObjWork::extension_state) != 0) return f.ret(1);
    f.call<sub_state_off_extension>(o);
    f.ret(0);
}

// carry_action_step(object): the action step.
GAME_FUNC(0x800328C0, 0x88, carry_action_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::action_step) == 0) {
        f.call<carry_action_ending_choice>(o);
        return f.ret(0);
    }
    if (f.get(w, ObjWork::extension_state) == 0 && f.call<carry_extension_catch_take>(o) == 0) return f.ret(0);
    if (f.get(GameGlobals::kAddress, GameGlobals::button_flags[2]) == 0 && f.get(w, ObjWork::extension_state) > 1)
        f.set(w, ObjWork::extension_state, 1);
    f.ret(1);
}

// carry_extension_catch_take(object): the extension's catch taken; v0 = 1 when there
// was nothing to take.
GAME_FUNC(0x80032878, 0x48, carry_extension_catch_take) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<reach_end_check>(o, w);
    end_action(f, w);
    f.ret(f.call<carry_take_try>(o, w) != 0 ? 1 : 0);
}

// carry_action_ending_choice(object): the ending choice of the action.
GAME_FUNC(0x800327D0, 0xA8, carry_action_ending_choice) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, ObjWork::action_flag, 0);
    if (f.get(w, ObjWork::sub_state_flag) == 0) {
        if (work_standing(f, w)) {
            f.call<sub_state_from_support>(o);
        } else {
            f.call<knock_stand_delayed>(o);
        }
        return;
    }
    const float vx = f.get(o, GameObject::velocity[0]);
    if (vx > f.get(CarryData::ending_speed_high) || vx < f.get(CarryData::ending_speed_low)) {
        f.call<reach_action_release>(o);
    } else {
        f.call<sub_state_set_unturned>(o, 78u);
    }
}

// ground_drop_through_test(object): the floor test: a fresh press moves the object
// off a floor it may leave; v0 = 1 when the move started.
GAME_FUNC(0x80033FB0, 0x12C, ground_drop_through_test) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t tile = U32(f.call<tile_map_read_point>(f.get(o, GameObject::world_pos[0]),
                                                          f.get(o, GameObject::world_pos[1]) - 8.0f)) &
                          0xFFFF;
    if (f.get(GameGlobals::kAddress, GameGlobals::button_flags[1]) == 0) return f.ret(0);
    const uint32_t set = f.get(o, GameObject::probe_set);
    if ((f.get(set, ObjProbeSet::contact) & 0xF000) != 0) return f.ret(0);
    if (tile != 0 && tile != 0xFFFF) {
        const uint32_t kind = tile >> 8, tile_class = kind & 0xF8;
        if (tile_class != 0x38 && tile_class != 0x40) {
            const uint8_t layer = f.get(set, ObjProbeSet::layer);
            const bool other_layer = layer != 0 && (tile_class == 0x28 ? 1 : 0) != layer - 1;
            if (!other_layer && (kind & 1) != 0) return f.ret(0);
        }
    }
    const uint32_t s = f.get(set, ObjProbeSet::carrier);
    if (s != 0 && s == f.get(o, GameObject::parent)) {
        const uint16_t kind = f.get(s, GameObject::kind_code);
        if (kind >= kStandOnKindFirst && kind <= kStandOnKindLast &&
            f.get(GameGlobals::kAddress, GameGlobals::stage_words[0]) > 1)
            return f.ret(0);
    }
    f.call<sub_state_jump_off_floor>(o);
    f.set(w, ObjWork::rides_parent, 0);
    f.ret(1);
}
