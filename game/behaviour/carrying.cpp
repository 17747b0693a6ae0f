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

// func_800322BC(carrier, work): the take attempt; v0 = 1 when there is
// nothing to take.
GAME_FUNC(0x800322BC, 0xE8) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t l = carried(f, w);
    if (l == 0 || holding(f, w)) return f.ret(1);
    if (f.get(l, GameObject::kind_code) == kUsedAtOnceKind) {
        f.call<func_80032284>(l, c, w);
        f.call<func_8002D5EC>(c);
        return f.ret(0);
    }
    const uint16_t flags = flags_of(f, l);
    if ((flags & kCarriedWhenTaken) != 0) {
        f.call<func_800321DC>(l, c, w);
        object_sound(f, c, 22);
    } else if ((flags & kTakeMessage) != 0) {
        message(f, l, kMessageTaken);
    } else {
        f.call<func_80032258>(l, c, w);
    }
    f.ret(0);
}

// func_800323A4(carrier, work): take and use at once.
GAME_FUNC(0x800323A4, 0x78) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t l = carried(f, w);
    if (l == 0 || holding(f, w)) return f.ret(1);
    f.call<func_80032284>(l, c, w);
    if (f.get(l, GameObject::kind_code) == kUsedAtOnceKind) f.call<func_8002D5EC>(c);
    f.ret(0);
}

// func_800321DC(object, carrier, work): in hand: attached to the carrier
// at its origin, hidden, still.
GAME_FUNC(0x800321DC, 0x7C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    f.set(o, GameObject::state_routine, function_address<func_80065284>);
    f.call<func_80048060>(o);
    f.call<func_80047F9C>(c, o);
    f.set(o, GameObject::local_pos[0], 0.0f);
    f.set(o, GameObject::local_pos[1], 0.0f);
    f.set(o, GameObject::local_pos[2], 0.0f);
    f.call<func_8003D894>(o, 1u);
    f.set(w, ObjWork::carry_time, kCarryTime);
    f.set(w, ObjWork::holding, 1);
    f.set(o, GameObject::motion_routine, 0);
}

// func_80032258(object, carrier, work): in hand, and the carrying mode.
GAME_FUNC(0x80032258, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    f.call<func_800321DC>(o, c, w);
    f.call<func_8002EED8>(c, 1u);
}

// func_80032284(object, carrier, work): used at once.
GAME_FUNC(0x80032284, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(1), w = f.arg_u32(2);
    f.call<func_80032A8C>(c, w);
    f.set(w, ObjWork::push_block_action, 0);
    f.set(w, ObjWork::action_flag, 0);
}

// func_80032A8C(carrier, work): the held object used and let go.
GAME_FUNC(0x80032A8C, 0xC4) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t o = carried(f, w);
    const uint16_t flags = flags_of(f, o);
    if ((flags & kUseSpawnsCopy) != 0) {
        f.call<func_800329B8>(c, o);
    } else if ((flags & kUseMessage) != 0) {
        message(f, o, kMessageUsed);
    }
    f.call<func_8002B470>(c, w);
    f.call<func_80032984>(w);
    object_sound(f, c, 21);
    use_and_put_down_rumble(f);
}

// func_800329B8(carrier, object): a scaled copy in front of the carrier.
GAME_FUNC(0x800329B8, 0xD4) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), o = f.arg_u32(1), w = work_of(f, c);
    const float x = f.get(c, GameObject::world_pos[0]) +
                    16.0f * f.get(c, GameObject::local_scale[0]) * f.get(w, ObjWork::facing_factor_other);
    const float y = f.get(c, GameObject::world_pos[1]) + 6.0f * f.get(c, GameObject::local_scale[1]);
    const float z = f.get(c, GameObject::world_pos[2]) + f.get(CarryData::copy_depth);
    const uint32_t v = U32(f.call<func_8003B9D8>(x, y, z, c, f.get(o, GameObject::variant)));
    if (v == 0) return;
    const float k = f.get(CarryData::copy_scale);
    for (uint32_t i = 0; i < 3; i++) {
        const float s = f.get(c, GameObject::local_scale[i]) * k;
        f.set(v, GameObject::local_scale[i], s);
        f.set(v, GameObject::base_scale[i], s);
    }
    f.call<func_80044194>(v);
}

// func_80032984(work): lets go of the held object, which is released with
// its children.
GAME_FUNC(0x80032984, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    f.call<func_800447C8>(carried(f, w), w);
    f.set(w, ObjWork::touched_item, 0);
    f.set(w, ObjWork::holding, 0);
}

// func_80032B50(carrier): the held object is used at its carry type's
// frame of the pose.
GAME_FUNC(0x80032B50, 0x50) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    if (!holding(f, w)) return;
    const int16_t frame = static_cast<int16_t>(f.get(c, GameObject::frame_id));
    if (frame == CarryData::use_frames.get(rdram, f.get(w, ObjWork::carry_type))) f.call<func_80032A8C>(c, w);
}

GAME_FUNC(0x80032DA4, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    f.call<func_80032B50>(c);
    facing_turn(f, c);
}

// func_800324C8(carrier, work, object): put down in front of the carrier.
GAME_FUNC(0x800324C8, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1), o = f.arg_u32(2);
    f.call<func_8004816C>(o);
    f.call<func_8003241C>(o, c, w);
    f.set(w, ObjWork::request_word, 10);
    f.set(w, ObjWork::touched_item, 0);
    f.set(w, ObjWork::holding, 0);
    f.set(w, ObjWork::last_requester, o);
    object_sound(f, c, 23);
    use_and_put_down_rumble(f);
}

// func_8003241C(object, carrier, work): where a put-down object goes, by
// the carrier's action and hold angle.
GAME_FUNC(0x8003241C, 0xAC) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), c = f.arg_u32(1), w = f.arg_u32(2);
    const uint32_t variant =
        f.get(w, ObjWork::sub_state_flag) != 0 ? 30u : (f.get(w, ObjWork::camera_flag) != 0 ? 10u : 0u);
    ZadoveStackFrame frame(ctx, 8);
    f.call<func_8003CC14>(frame.addr(0), frame.addr(4), variant, f.get(w, ObjWork::hold_angle));
    const float ox = f.rd<float>(frame.addr(0)), oy = f.rd<float>(frame.addr(4));
    f.set(o, GameObject::local_pos[0], ox * f.get(w, ObjWork::facing_factor) + f.get(c, GameObject::world_pos[0]));
    f.set(o, GameObject::local_pos[1], oy + f.get(c, GameObject::world_pos[1]));
    f.set(o, GameObject::local_pos[2], f.get(c, GameObject::world_pos[2]) + f.get(CarryData::placement_depth));
}

// func_80032564(carrier, work): put down, and the object reacts by its
// flags.
GAME_FUNC(0x80032564, 0x94) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t o = carried(f, w);
    f.call<func_800324C8>(c, w, o);
    const uint16_t flags = flags_of(f, o);
    if ((flags & kPutDownMessage) != 0) {
        if (f.get(o, GameObject::message_routine) != 0) {
            message(f, o, kMessagePutDown);
        } else {
            f.set(o, GameObject::mode, kModePutDown);
        }
    } else if ((flags & kPutDownSpat) != 0) {
        f.call<func_8003E304>(o);
    } else {
        f.call<func_8003E240>(o);
    }
}

// func_800325F8(carrier, work): put down without a reaction of its own.
GAME_FUNC(0x800325F8, 0x34) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t o = carried(f, w);
    if (o == 0) return;
    f.call<func_800324C8>(c, w, o);
    f.call<func_8003E240>(o);
}

// func_8003200C(carrier): the release test: a stick pulled down hard, or
// the carry time run out, puts the object away; v0 = 1 when it did.
GAME_FUNC(0x8003200C, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    const uint8_t mode = f.get(c, GameObject::mode);
    if (mode == kModeCarry || !holding(f, w) || f.get(w, ObjWork::sub_state_byte) != 0 ||
        (flags_of(f, carried(f, w)) & kStaysInHand) != 0 || mode != 1)
        return f.ret(0);
    if (f.get(GameGlobals::stick.at(GameGlobals::kAddress), StickInput::y) < -50) {
        f.call<func_8002EED8>(c, 0u);
        return f.ret(1);
    }
    const int32_t t = f.get(w, ObjWork::carry_time);
    if (t == 0) return f.ret(0);
    f.set(w, ObjWork::carry_time, t - 1);
    if (t - 1 != 0) return f.ret(0);
    f.call<func_8002EED8>(c, 0u);
    f.ret(1);
}

// func_800320C4(carrier): the follow-up on a fresh press; v0 = 1 when one
// started.
GAME_FUNC(0x800320C4, 0x118) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    const uint8_t mode = f.get(c, GameObject::mode);
    if (f.get(GameGlobals::kAddress, GameGlobals::button_flags[3]) == 0 || f.get(w, ObjWork::alternate_flag) != 0 ||
        f.get(w, ObjWork::follow_up_block) != 0 || f.get(w, ObjWork::turn_in_place) != 0 ||
        (mode != 1 && mode != kModeCarry))
        return f.ret(0);
    if (f.get(w, ObjWork::sub_state_flag) != 0) {
        if (mode == kModeCarry) f.call<func_80032C5C>(c, w);
        f.call<func_8002F19C>(c);
        return f.ret(1);
    }
    const uint32_t pose = work_standing(f, w) ? 22u : (f.get(c, GameObject::velocity[1]) < 0.0f ? 24u : 23u);
    if (mode == kModeCarry) f.call<func_80032C5C>(c, w);
    f.set(w, ObjWork::follow_up_started, 0);
    f.call<func_8002EE54>(c, pose);
    f.ret(1);
}

// func_80032C5C(carrier, work): the carry action ends; a held object is
// used.
GAME_FUNC(0x80032C5C, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    f.set(c, GameObject::state_routine, function_address<func_80043450>);
    f.set(c, GameObject::mode, f.get(w, ObjWork::saved_mode));
    f.set(w, ObjWork::action_flag, 0);
    if (holding(f, w)) f.call<func_80032A8C>(c, w);
}

// func_80032CA0(carrier, work): ended, and a rising carrier's step played
// back once more.
GAME_FUNC(0x80032CA0, 0x7C) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    f.call<func_80032C5C>(c, w);
    if (f.get(c, GameObject::mode) != 1 || f.get(c, GameObject::sub_state) != kSubStateRising ||
        !(f.get(c, GameObject::velocity[1]) > 0.0f))
        return;
    const uint32_t steps = GameObject::step_block.at(c);
    f.set(steps, ObjStepBlock::tick, 0);
    f.set(steps, ObjStepBlock::counter, ObjStepBlock::kBackward);
    f.set(steps, ObjStepBlock::step, f.get(steps, ObjStepBlock::step) - 1);
    f.set(steps, ObjStepBlock::routine, function_address<func_80024748>);
}

// func_80032D1C(carrier): v0 = 0 when a follow-up started or the action
// ended.
GAME_FUNC(0x80032D1C, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = work_of(f, c);
    if (f.call<func_800415D0>(c, w) != 0) return f.ret(0);
    if (f.get(w, ObjWork::second_step_result) != 0) {
        f.call<func_80032CA0>(c, w);
        return f.ret(0);
    }
    f.ret(1);
}

// func_80032D78(carrier): the secondary step block's result of the frame.
GAME_FUNC(0x80032D78, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    f.set(work_of(f, c), ObjWork::second_step_result, U32(f.call<func_80028320>(c)));
}

namespace game::behaviour {
namespace {

// The ends both finishers share; true when they are done.
bool finish_common(const Frame& f, uint32_t c, uint32_t w) {
    if (f.get(w, ObjWork::action_flag) == 0) {
        if (holding(f, w)) f.call<func_80032C5C>(c, w);
        return true;
    }
    if (holding(f, w)) {
        f.call<func_80032564>(c, w);
        f.set(w, ObjWork::action_flag, 0);
        return true;
    }
    if (f.get(c, GameObject::mode) == 1 && f.get(c, GameObject::sub_state) == kSubStateHanging) {
        f.call<func_8003D76C>(c, w);
        end_action(f, w);
        return true;
    }
    return false;
}

}  // namespace
}  // namespace game::behaviour

// func_8003262C(carrier, work): the action finished: what is linked is
// put down, the sub-state by the ground.
GAME_FUNC(0x8003262C, 0xF0) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (finish_common(f, c, w)) return;
    f.call<func_800325F8>(c, w);
    f.set(w, ObjWork::push_block_action, 0);
    const uint8_t sub = work_standing(f, w) ? (f.get(w, ObjWork::sub_state_class) == 1 ? 1 : 0) : kSubStateRising;
    f.set(c, GameObject::sub_state, sub);
    f.call<func_8003D76C>(c, w);
    end_action(f, w);
}

// func_8003271C(carrier, work): the action finished: what is linked is
// taken and used.
GAME_FUNC(0x8003271C, 0xB4) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0), w = f.arg_u32(1);
    if (finish_common(f, c, w)) return;
    f.call<func_800323A4>(c, w);
    f.call<func_8003D76C>(c, w);
    end_action(f, w);
}

// ---------------------------------------------------------------------------
// Ground follow-up tests
// ---------------------------------------------------------------------------

// func_80032BA0(object): step routine of the action on the ground.
GAME_FUNC(0x80032BA0, 0x74) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<func_80021958>(o) == 0) return f.ret(0);
    if (f.get(w, ObjWork::camera_flag) == 0 && f.call<func_80033FB0>(o) == 1) return f.ret(1);
    f.ret(f.call<func_800328C0>(o) != 0 ? 1 : 0);
}

// func_80032DEC(object): step routine of the hang from the extension.
GAME_FUNC(0x80032DEC, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<func_80021958>(o) == 0) return f.ret(0);
    f.ret(f.call<func_80032948>(o) != 0 ? 1 : 0);
}

GAME_FUNC(0x80032C14, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    f.call<func_800348A4>(o);
    facing_turn(f, o);
}

// func_80032948(object): off the extension once it rests.
GAME_FUNC(0x80032948, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), ObjWork::extension_state) != 0) return f.ret(1);
    f.call<func_8002DFF8>(o);
    f.ret(0);
}

// func_800328C0(object): the action step.
GAME_FUNC(0x800328C0, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::action_step) == 0) {
        f.call<func_800327D0>(o);
        return f.ret(0);
    }
    if (f.get(w, ObjWork::extension_state) == 0 && f.call<func_80032878>(o) == 0) return f.ret(0);
    if (f.get(GameGlobals::kAddress, GameGlobals::button_flags[2]) == 0 && f.get(w, ObjWork::extension_state) > 1)
        f.set(w, ObjWork::extension_state, 1);
    f.ret(1);
}

// func_80032878(object): the extension's catch taken; v0 = 1 when there
// was nothing to take.
GAME_FUNC(0x80032878, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<func_8003D840>(o, w);
    end_action(f, w);
    f.ret(f.call<func_800322BC>(o, w) != 0 ? 1 : 0);
}

// func_800327D0(object): the ending choice of the action.
GAME_FUNC(0x800327D0, 0xA8) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, ObjWork::action_flag, 0);
    if (f.get(w, ObjWork::sub_state_flag) == 0) {
        if (work_standing(f, w)) {
            f.call<func_8002E110>(o);
        } else {
            f.call<func_8002DBA8>(o);
        }
        return;
    }
    const float vx = f.get(o, GameObject::velocity[0]);
    if (vx > f.get(CarryData::ending_speed_high) || vx < f.get(CarryData::ending_speed_low)) {
        f.call<func_8002F1D4>(o);
    } else {
        f.call<func_8002F15C>(o, 78u);
    }
}

// func_80033FB0(object): the floor test: a fresh press moves the object
// off a floor it may leave; v0 = 1 when the move started.
GAME_FUNC(0x80033FB0, 0x12C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t tile = U32(f.call<func_80053924>(f.get(o, GameObject::world_pos[0]), f.get(o, GameObject::world_pos[1]) - 8.0f)) & 0xFFFF;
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
    f.call<func_8002DD44>(o);
    f.set(w, ObjWork::rides_parent, 0);
    f.ret(1);
}
