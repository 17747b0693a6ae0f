// The shared-state slot of a work record: other objects leave a request
// (a handler and its arguments) through the setters below, each asking the
// priority rule first; the object's own frame runs the handler later.
#include "behaviour/behaviour.h"
#include "game/function.h"
#include "game/records/shared_states.h"

using namespace game;
using namespace game::behaviour;

namespace {

constexpr uint8_t kModeClosed = 8;   // refuses every request
constexpr uint8_t kModeTakenOver = 10;
constexpr uint8_t kLastOpenMode = 4;  // the contact setter refuses modes above
constexpr int32_t kContactPriority = 2;
constexpr int32_t kReturnPriority = 5, kTopPriority = 6;
constexpr int32_t kClosedBlockFrames = 64;
constexpr uint8_t kSubPushed = 20;

bool accepted(const Frame& f, uint32_t o, int32_t priority) {
    return f.call<func_8002F678>(work_of(f, o), priority, o) != 0;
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

// func_8002F678(work, priority, object): 1 and the priority stored when the
// request may displace what the object has. Pending or running priorities
// 1 and 2 give way only to a higher one; from 3 up an equal one wins.
GAME_FUNC(0x8002F678, 0x6C) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0), o = f.arg_u32(2);
    const int32_t n = f.arg_s32(1);
    if (f.get(o, GameObject::mode) == kModeClosed) return f.ret(0);
    const int32_t c = f.get(w, ObjWork::shared_state_priority);
    const bool ok = (c == 1 || c == 2) ? n > c : n >= c;
    if (ok) f.set(w, ObjWork::shared_state_priority, n);
    f.ret(ok ? 1 : 0);
}

// func_8002F6E4(object, requester, vector, index): the contact request of
// another object; refused while blocked, outside modes 0-4 and from the
// object let go of last.
GAME_FUNC(0x8002F6E4, 0xC8) {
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

// func_8002F7AC(object, requester, f32, index): the table-driven takeover,
// at the priority of its index.
GAME_FUNC(0x8002F7AC, 0xC0) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), requester = f.arg_u32(1), value = f.arg_u32(2);
    const int32_t index = f.arg_s32(3);
    const bool ok = accepted(f, o, f.get(SharedStateTables::takeover_priorities[static_cast<uint32_t>(index)]));
    if (ok) {
        const uint32_t w = work_of(f, o);
        f.set(w, ObjWork::shared_state, function_address<func_8002C3B4>);
        f.set(w, ObjWork::shared_state_args[0], value);
        f.set(w, ObjWork::shared_state_args[1], zadove_float_to_bits(static_cast<float>(index)));
        f.set(w, ObjWork::shared_state_args[3], requester);
        f.call<func_8005FE48>(o);
        const uint32_t header = probe_header_of(f, o);
        f.set(header, ProbeHeader::want_list0, 0);
        f.set(header, ProbeHeader::want_list1, 0);
        f.set(header, ProbeHeader::want_list3, 0);
    }
    f.ret(ok ? 1 : 0);
}

GAME_FUNC(0x8002F86C, 0x40) { plain_setter<4, function_address<func_8002CB1C>>(rdram, ctx); }
GAME_FUNC(0x8002F8AC, 0x40) { plain_setter<4, function_address<func_8002CB50>>(rdram, ctx); }
GAME_FUNC(0x8002F8EC, 0x40) { plain_setter<4, function_address<func_8002CBF0>>(rdram, ctx); }
GAME_FUNC(0x8002F92C, 0x40) { plain_setter<1, function_address<func_8002ECA8>>(rdram, ctx); }

// func_8002F96C(object, x, y, z): a knock with the speed it gives.
GAME_FUNC(0x8002F96C, 0x68) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t speed[3] = {f.arg_u32(1), f.arg_u32(2), f.arg_u32(3)};
    const bool ok = accepted(f, o, 1);
    if (ok) {
        const uint32_t w = work_of(f, o);
        f.set(w, ObjWork::shared_state, function_address<func_8002ECF0>);
        for (uint32_t k = 0; k < 3; k++) f.set(w, ObjWork::shared_state_args[k], speed[k]);
    }
    f.ret(ok ? 1 : 0);
}

// func_8002F9D4(object): a push on the facing side. The touch is marked in
// any case; the push itself only when the object stands in mode 1, free of
// its actions.
GAME_FUNC(0x8002F9D4, 0xE8) {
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
        f.set(w, ObjWork::shared_state, function_address<func_8002ED3C>);
        f.set(w, ObjWork::shared_state_args[4], static_cast<uint32_t>(f.get(o, kFacing)));
    }
}

// func_8002FABC(object, speed y)
GAME_FUNC(0x8002FABC, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float speed_y = f.arg_word_f(1);
    const bool ok = accepted(f, o, 1);
    if (ok) {
        f.set(o, GameObject::velocity[1], speed_y);
        f.set(work_of(f, o), ObjWork::shared_state, function_address<func_8002DB78>);
    }
    f.ret(ok ? 1 : 0);
}

GAME_FUNC(0x8002FB10, 0x40) { plain_setter<1, function_address<func_8002E110>>(rdram, ctx); }
GAME_FUNC(0x8002FB50, 0x40) { plain_setter<1, function_address<func_8002EE98>>(rdram, ctx); }

// func_8002FB90(object): the one request a closed object takes.
GAME_FUNC(0x8002FB90, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(o, GameObject::mode) != kModeClosed) return;
    const uint32_t w = work_of(f, o);
    f.set(w, ObjWork::shared_state, function_address<func_8002D76C>);
    f.set(w, ObjWork::block_timer, kClosedBlockFrames);
}

GAME_FUNC(0x8002FBBC, 0x40) { plain_setter<3, function_address<func_8002D3FC>>(rdram, ctx); }
GAME_FUNC(0x8002FBFC, 0x40) { plain_setter<3, function_address<func_8002D49C>>(rdram, ctx); }
GAME_FUNC(0x8002FC3C, 0x40) { plain_setter<3, function_address<func_8002D208>>(rdram, ctx); }
GAME_FUNC(0x8002FC7C, 0x40) { plain_setter<3, function_address<func_8002E8C4>>(rdram, ctx); }
GAME_FUNC(0x8002FCBC, 0x40) { plain_setter<3, function_address<func_8002F5F4>>(rdram, ctx); }

// func_8002FCFC(object, speed x, speed y): back to mode 1 at these speeds;
// only a running priority-6 state keeps it out.
GAME_FUNC(0x8002FCFC, 0x3C) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, ObjWork::shared_state_priority) == kTopPriority) return;
    f.set(w, ObjWork::shared_state, function_address<func_8002EB04>);
    f.set(w, ObjWork::shared_state_args[0], f.arg_u32(1));
    f.set(w, ObjWork::shared_state_args[1], f.arg_u32(2));
    f.set(w, ObjWork::shared_state_priority, kReturnPriority);
}

GAME_FUNC(0x8002FD38, 0x40) { plain_setter<5, function_address<func_8002D53C>>(rdram, ctx); }
GAME_FUNC(0x8002FD78, 0x40) { plain_setter<6, function_address<func_8002CCC4>>(rdram, ctx); }
GAME_FUNC(0x8002FDB8, 0x40) { plain_setter<6, function_address<func_8002CCF4>>(rdram, ctx); }
GAME_FUNC(0x8002FDF8, 0x40) { plain_setter<4, function_address<func_8002BC6C>>(rdram, ctx); }
GAME_FUNC(0x8002FE38, 0x40) { plain_setter<6, function_address<func_8002CF40>>(rdram, ctx); }
GAME_FUNC(0x8002FE78, 0x40) { plain_setter<4, function_address<func_8002BCA4>>(rdram, ctx); }
GAME_FUNC(0x8002FEB8, 0x40) { plain_setter<4, function_address<func_8002BCE8>>(rdram, ctx); }
GAME_FUNC(0x8002FEF8, 0x40) { plain_setter<4, function_address<func_8002BD4C>>(rdram, ctx); }

// func_8002FF38(object): nothing for an object already taken over.
GAME_FUNC(0x8002FF38, 0x50) {
    Frame f(rdram, ctx);
    if (f.get(f.arg_u32(0), GameObject::mode) == kModeTakenOver) return;
    plain_setter<4, function_address<func_8002BDCC>>(rdram, ctx);
}

// func_8002FF88(object): the hold, which stops the object at once.
GAME_FUNC(0x8002FF88, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const bool ok = accepted(f, o, 4);
    if (ok) {
        f.set(work_of(f, o), ObjWork::shared_state, function_address<func_8002CC3C>);
        f.set(o, GameObject::velocity[0], 0.0f);
        f.set(o, GameObject::velocity_step[0], 0.0f);
    }
    f.ret(ok ? 1 : 0);
}

GAME_FUNC(0x8002FFDC, 0x40) { plain_setter<6, function_address<func_8002CD7C>>(rdram, ctx); }

// func_80030104(object): one frame off the block countdown; the new value.
GAME_FUNC(0x80030104, 0x1C) {
    Frame f(rdram, ctx);
    const uint32_t w = work_of(f, f.arg_u32(0));
    int32_t t = f.get(w, ObjWork::block_timer);
    if (t != 0) f.set(w, ObjWork::block_timer, --t);
    f.ret(t);
}

// func_80030194(object, work): the runner of the mode-9 frame. Requests of
// priority 2 or less are dropped unrun; a stronger one runs, and keeps
// running each frame until its handler clears the slot. 1 when none ran.
GAME_FUNC(0x80030194, 0x60) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t h = f.get(w, ObjWork::shared_state);
    if (h == 0) return f.ret(1);
    if (f.get(w, ObjWork::shared_state_priority) <= kContactPriority) {
        f.set(w, ObjWork::shared_state, 0u);
        return f.ret(1);
    }
    f.call<func_80021A44>(o);
    f.call_addr(h, o);
    f.ret(0);
}
