// The shared-state slot of a work record: other objects leave a request
// (a handler and its arguments) through the setters below, each asking the
// priority rule first; the object's own frame runs the handler later.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/shared_states.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint8_t kModeClosed = 8;  // refuses every request
constexpr uint8_t kModeTakenOver = 10;
constexpr uint8_t kLastOpenMode = 4;  // the contact setter refuses modes above
constexpr int32_t kContactPriority = 2;
constexpr int32_t kReturnPriority = 5, kTopPriority = 6;
constexpr int32_t kClosedBlockFrames = 64;
constexpr uint8_t kSubPushed = 20;

bool accepted(const Frame& f, uint32_t o, int32_t priority) {
    return f.call<shared_state_priority_rule>(work_of(f, o), priority, o) != 0;
}

// A setter that stores only its handler.
template <int32_t Priority, uint32_t Handler>
void plain_setter(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool ok = accepted(f, o, Priority);
    if (ok) f.set(work_of(f, o), ObjWork::shared_state, Handler);
    f.ret(ok ? 1 : 0);
}

}  // namespace

// shared_state_priority_rule(work, priority, object): 1 and the priority stored when the
// request may displace what the object has. Pending or running priorities
// 1 and 2 give way only to a higher one; from 3 up an equal one wins.
GAME_FUNC(0x8002F678, 0x6C, shared_state_priority_rule) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.arg_u32(2);
    const int32_t n = f.arg_s32(1);
    if (f.get(o, GameObject::mode) == kModeClosed) return f.ret(0);
    const int32_t c = f.get(w, ObjWork::shared_state_priority);
    const bool ok = (c == 1 || c == 2) ? n > c : n >= c;
    if (ok) f.set(w, ObjWork::shared_state_priority, n);
    f.ret(ok ? 1 : 0);
}

// shared_state_request_contact(object, requester, vector, index): the contact request of
// another object; refused while blocked, outside modes 0-4 and from the
// object let go of last.
GAME_FUNC(0x8002F6E4, 0xC8, shared_state_request_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), requester = f.arg_u32(1), vector = f.arg_u32(2), index = f.arg_u32(3);
    const uint32_t w = work_of(f, o);
    if (f.get(w, ObjWork::block_timer) != 0 || f.get(o, GameObject::mode) > kLastOpenMode ||
        f.get(w, ObjWork::last_requester) == requester || !accepted(f, o, kContactPriority)) {
        return f.ret(0);
    }
    f.set(w, ObjWork::shared_state, f.get(SharedStateTables::contact_handlers[index]));
    f.set(w, ObjWork::trigger_side, f.rd<float>(vector) < 0.0f ? 0 : 1);
    f.set(w, ObjWork::shared_state_priority, kContactPriority);
    f.ret(1);
}

// shared_state_request_takeover(object, requester, f32, index): the table-driven takeover,
// at the priority of its index.
GAME_FUNC(0x8002F7AC, 0xC0, shared_state_request_takeover) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), requester = f.arg_u32(1), value = f.arg_u32(2);
    const int32_t index = f.arg_s32(3);
    const bool ok = accepted(f, o, f.get(SharedStateTables::takeover_priorities[static_cast<uint32_t>(index)]));
    if (ok) {
        const uint32_t w = work_of(f, o);
        f.set(w, ObjWork::shared_state, function_address<takeover_from_table>);
        f.set(w, ObjWork::shared_state_args[0], value);
        f.set(w, ObjWork::shared_state_args[1], zadove_float_to_bits(static_cast<float>(index)));
        f.set(w, ObjWork::shared_state_args[3], requester);
        f.call<object_category_lists_unregister>(o);
        const uint32_t header = probe_header_of(f, o);
        f.set(header, ProbeHeader::want_list0, 0);
        f.set(header, ProbeHeader::want_list1, 0);
        f.set(header, ProbeHeader::want_list3, 0);
    }
    f.ret(ok ? 1 : 0);
}

GAME_FUNC(0x8002F86C, 0x40, shared_state_request_launch_a) {
    plain_setter<4, function_address<shared_launch_enter_a>>(rdram, ctx);
}
GAME_FUNC(0x8002F8AC, 0x40, shared_state_request_launch_b) {
    plain_setter<4, function_address<shared_launch_enter_b>>(rdram, ctx);
}
GAME_FUNC(0x8002F8EC, 0x40, shared_state_request_release_rise) {
    plain_setter<4, function_address<shared_launch_release_rise>>(rdram, ctx);
}
GAME_FUNC(0x8002F92C, 0x40, shared_state_request_knock_up) { plain_setter<1, function_address<knock_up>>(rdram, ctx); }

// shared_state_request_knock_away(object, x, y, z): a knock with the speed it gives.
GAME_FUNC(0x8002F96C, 0x68, shared_state_request_knock_away) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t speed[3] = {f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)};
    const bool ok = accepted(f, o, 1);
    if (ok) {
        const uint32_t w = work_of(f, o);
        f.set(w, ObjWork::shared_state, function_address<knock_away>);
        for (uint32_t k = 0; k < 3; k++) f.set(w, ObjWork::shared_state_args[k], speed[k]);
    }
    f.ret(ok ? 1 : 0);
}

// shared_state_request_push(object): a push on the facing side. The touch is marked in
// any case; the push itself only when the object stands in mode 1, free of
// its actions.
GAME_FUNC(0x8002F9D4, 0xE8, shared_state_request_push) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t side = f.get(o, kFacing) != 0 ? ObjWork::kContactPlusX : ObjWork::kContactMinusX;
    f.set(w, ObjWork::contact_pending, f.get(w, ObjWork::contact_pending) | side | ObjWork::kContactFront);
    if (f.get(o, GameObject::mode) != 1 || f.get(o, GameObject::sub_state) == kSubPushed ||
        (f.get(w, ObjWork::contact_all) & ObjWork::kStanding) == 0 || f.get(w, ObjWork::action_flag) != 0 ||
        f.get(w, ObjWork::holding) != 0 || f.get(w, ObjWork::alternate_flag) != 0) {
        return;
    }
    if (accepted(f, o, 1)) {
        f.set(w, ObjWork::shared_state, function_address<knock_pushed>);
        f.set(w, ObjWork::shared_state_args[4], static_cast<uint32_t>(f.get(o, kFacing)));
    }
}

// shared_state_request_knock_vertical: shared_state_request_knock_vertical(object, speed y)
GAME_FUNC(0x8002FABC, 0x54, shared_state_request_knock_vertical) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float speed_y = f.arg_word_f(1);
    const bool ok = accepted(f, o, 1);
    if (ok) {
        f.set(o, GameObject::velocity[1], speed_y);
        f.set(work_of(f, o), ObjWork::shared_state, function_address<knock_vertical>);
    }
    f.ret(ok ? 1 : 0);
}

GAME_FUNC(0x8002FB10, 0x40, shared_state_request_support_sub_state) {
    plain_setter<1, function_address<sub_state_from_support>>(rdram, ctx);
}
GAME_FUNC(0x8002FB50, 0x40, shared_state_request_still) {
    plain_setter<1, function_address<sub_state_still>>(rdram, ctx);
}

// shared_state_request_closed_aim(object): the one request a closed object takes.
GAME_FUNC(0x8002FB90, 0x2C, shared_state_request_closed_aim) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::mode) != kModeClosed) return;
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::shared_state, function_address<takeover_aim_closed>);
    f.set(w, ObjWork::block_timer, kClosedBlockFrames);
}

GAME_FUNC(0x8002FBBC, 0x40, shared_state_request_stop_still) {
    plain_setter<3, function_address<takeover_stop_still>>(rdram, ctx);
}
GAME_FUNC(0x8002FBFC, 0x40, shared_state_request_squash) {
    plain_setter<3, function_address<takeover_squash>>(rdram, ctx);
}
GAME_FUNC(0x8002FC3C, 0x40, shared_state_request_fall) { plain_setter<3, function_address<takeover_fall>>(rdram, ctx); }
GAME_FUNC(0x8002FC7C, 0x40, shared_state_request_fly_off) {
    plain_setter<3, function_address<takeover_fly_off_request>>(rdram, ctx);
}
GAME_FUNC(0x8002FCBC, 0x40, shared_state_request_scene_change) {
    plain_setter<3, function_address<scene_change>>(rdram, ctx);
}

// shared_state_request_return(object, speed x, speed y): back to mode 1 at these speeds;
// only a running priority-6 state keeps it out.
GAME_FUNC(0x8002FCFC, 0x3C, shared_state_request_return) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::shared_state_priority) == kTopPriority) return;
    f.set(w, ObjWork::shared_state, function_address<shared_state_return_at_speeds>);
    f.set(w, ObjWork::shared_state_args[0], f.arg_u32(1));
    f.set(w, ObjWork::shared_state_args[1], f.arg_u32(2));
    f.set(w, ObjWork::shared_state_priority, kReturnPriority);
}

GAME_FUNC(0x8002FD38, 0x40, shared_state_request_hit_hard) {
    plain_setter<5, function_address<takeover_hit_hard>>(rdram, ctx);
}
GAME_FUNC(0x8002FD78, 0x40, shared_state_request_fixed_camera) {
    plain_setter<6, function_address<scene_fixed_camera>>(rdram, ctx);
}
GAME_FUNC(0x8002FDB8, 0x40, shared_state_request_scene_end) {
    plain_setter<6, function_address<scene_end>>(rdram, ctx);
}
GAME_FUNC(0x8002FDF8, 0x40, shared_state_request_mode_5) {
    plain_setter<4, function_address<held_mode_5_enter>>(rdram, ctx);
}
GAME_FUNC(0x8002FE38, 0x40, shared_state_request_scripted_end) {
    plain_setter<6, function_address<scripted_scene_end>>(rdram, ctx);
}
GAME_FUNC(0x8002FE78, 0x40, shared_state_request_mode_6_closing) {
    plain_setter<4, function_address<held_mode_6_closing>>(rdram, ctx);
}
GAME_FUNC(0x8002FEB8, 0x40, shared_state_request_release_stand) {
    plain_setter<4, function_address<held_release_stand>>(rdram, ctx);
}
GAME_FUNC(0x8002FEF8, 0x40, shared_state_request_mode_6) {
    plain_setter<4, function_address<held_mode_6_enter>>(rdram, ctx);
}

// shared_state_request_mode_7(object): nothing for an object already taken over.
GAME_FUNC(0x8002FF38, 0x50, shared_state_request_mode_7) {
    Frame f(rdram, ctx);
    if (f.get(f.arg_u32(0), GameObject::mode) == kModeTakenOver) return;
    plain_setter<4, function_address<held_mode_7_enter>>(rdram, ctx);
}

// shared_state_request_hold(object): the hold, which stops the object at once.
GAME_FUNC(0x8002FF88, 0x54, shared_state_request_hold) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool ok = accepted(f, o, 4);
    if (ok) {
        f.set(work_of(f, o), ObjWork::shared_state, function_address<takeover_hold>);
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity_step[0], 0.0f);
    }
    f.ret(ok ? 1 : 0);
}

GAME_FUNC(0x8002FFDC, 0x40, shared_state_request_off_stage) {
    plain_setter<6, function_address<takeover_off_stage>>(rdram, ctx);
}

// block_timer_countdown(object): one frame off the block countdown; the new value.
GAME_FUNC(0x80030104, 0x1C, block_timer_countdown) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    int32_t t = f.get(w, ObjWork::block_timer);
    if (t != 0) f.set(w, ObjWork::block_timer, --t);
    f.ret(t);
}

// hit_state_runner(object, work): the runner of the mode-9 frame. Requests of
// priority 2 or less are dropped unrun; a stronger one runs, and keeps
// running each frame until its handler clears the slot. 1 when none ran.
GAME_FUNC(0x80030194, 0x60, hit_state_runner) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t h = f.get(w, ObjWork::shared_state);
    if (h == 0) return f.ret(1);
    if (f.get(w, ObjWork::shared_state_priority) <= kContactPriority) {
        f.set(w, ObjWork::shared_state, 0u);
        return f.ret(1);
    }
    f.call<behaviour_step_shared>(o);
    f.call_addr(h, o);
    f.ret(0);
}
