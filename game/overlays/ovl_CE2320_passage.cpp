// The opening and closing passage: the objects the stage sends through it
// wait in its queue until the player comes; then it opens (wide, then
// tall, fading in), hands them over one by one to another depth with the
// player's special motion, and closes again (short, then narrow, fading
// out) to wait for the next arrival.
#define GAME_SECTION_ROM 0xCE2320u
#define GAME_SECTION_RAM 0x805ABB90u

#include <algorithm>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "game/records/passage.h"
#include "game/records/spawn_points.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = PassageOverlay;

GAME_OVERLAY_SECTION(PassageOverlay::kCodeSize);

namespace {

uint32_t data(uint32_t offset) { return overlay_base() + offset; }
float data_f32(const Frame& f, uint32_t offset) { return f.rd<float>(data(offset)); }

void set_state(const Frame& f, uint32_t o, uint32_t sub) { f.call<passage_set_state>(o, 1u, sub); }

// A scale routine: axis, limit, direction and step as the table of the
// four gives them.
bool scale(const Frame& f, uint32_t next, uint32_t axis, float limit, float direction, uint32_t step, int32_t fade) {
    return f.call<passage_scale_step>(f.arg_u32(0), next, axis, zadove_float_to_bits(limit),
                                      zadove_float_to_bits(direction), zadove_float_to_bits(data_f32(f, step)),
                                      static_cast<uint32_t>(fade)) != 0;
}

}  // namespace

// Entry: the init, whatever kind it is asked for.
GAME_FUNC(0x805ABB90, 0x10, passage_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<passage_init>());
}

// passage_take_next(work): r2 = the first queued object, taken out of the queue;
// 0 when it is empty.
GAME_FUNC(0x805ABBA0, 0x48, passage_take_next) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    const int16_t n = f.get(w, PopList::count);
    for (uint32_t i = 0; n > 0 && i < D::kQueueSlots; i++) {
        const uint32_t slot = w + PopList::kSlots + 4 * i;
        const uint32_t o = f.rd<uint32_t>(slot);
        if (o == 0) continue;
        f.wr<uint32_t>(slot, 0u);
        f.set(w, PopList::count, static_cast<int16_t>(n - 1));
        return f.ret(o);
    }
    f.ret(0);
}

// passage_hand_over(passage, work, object): the object detached, placed at the
// passage at its new depth and given the special motion; the wait before the
// next starts.
GAME_FUNC(0x805ABBE8, 0xC4, passage_hand_over) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1), x = f.arg_u32(2);
    if (f.call<object_detached_add>(x) == 0) return;
    f.set(x, GameObject::local_pos[0], f.get(o, GameObject::world_pos[0]));
    f.set(x, GameObject::local_pos[1], f.get(o, GameObject::world_pos[1]));
    const bool near = data_f32(f, D::kDepthThreshold) > f.get(o, GameObject::world_pos[2]);
    f.set(x, GameObject::local_pos[2], data_f32(f, near ? D::kNearDepth : D::kFarDepth));
    f.call<player_linked_objects_restore>(x);
    f.set(x, GameObject::hidden, 0);
    f.call<object_world_position>(GameObject::world_pos.at(x), x);
    f.set(x, GameObject::motion_routine, address_of<motion_standard>());
    f.set(w, PopList::popped_player, 0u);
    f.set(w, PopList::wait_counter, D::kHandOverWait);
    f.call<sound_request_effect>(D::kHandOverSound, 0u);
}

// passage_state_wait(passage): waits for the player to come out of the queue.
GAME_FUNC(0x805ABCAC, 0x60, passage_state_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(w, PopList::popped_player) == 0) {
        f.call<pop_list_pop_if_allowed>(w, 1u);
        return;
    }
    set_state(f, o, 1);
    f.set(o, GameObject::hidden, 0);
    const float s = data_f32(f, D::kArrivalScale);
    f.set(o, GameObject::local_scale[0], s);
    f.set(o, GameObject::local_scale[1], s);
}

// passage_scale_step(passage, next sub-state, axis, limit, direction, step,
// colour change): one axis a step toward its limit, held there and the next
// sub-state set once passed (r2 = 1); the colour moved within 0-255.
GAME_FUNC(0x805ABD0C, 0xD8, passage_scale_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), next = f.arg_u32(1), axis = f.arg_u32(2) != 0 ? 1 : 0;
    const float limit = f.arg_word_f(3), direction = f.arg_word_f(4), step = f.arg_word_f(5);
    const int32_t fade = f.arg_s32(6);
    const float s = f.get(o, GameObject::local_scale[axis]) + step;
    const bool passed = (s - limit) * direction > 0.0f;
    if (passed) set_state(f, o, next);
    f.set(o, GameObject::local_scale[axis], passed ? limit : s);
    const uint32_t gfx = f.get(o, GameObject::gfx);
    const auto n = static_cast<uint8_t>(std::clamp(int32_t{f.get(gfx, ObjGfx::prim_colour[3])} + fade, 0, 255));
    for (uint32_t i = 0; i < 4; i++) f.set(gfx, ObjGfx::prim_colour[i], n);
    f.ret(passed ? 1 : 0);
}

GAME_FUNC(0x805ABDE4, 0x48, passage_state_open_x) {
    Frame f(rdram, ctx);
    scale(f, 2, 0, D::kOpen, 1.0f, D::kOpenStepX, D::kFadeStep);
}
GAME_FUNC(0x805ABE2C, 0x48, passage_state_open_y) {
    Frame f(rdram, ctx);
    scale(f, 3, 1, D::kOpen, 1.0f, D::kOpenStepY, D::kFadeStep);
}

// passage_state_pass(passage): hands the queued objects over, one each time the
// wait runs out; with the queue empty the wait runs down by halves and the
// passage closes.
GAME_FUNC(0x805ABE74, 0xA0, passage_state_pass) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    const uint32_t passing = f.get(w, PopList::popped_player), wait = f.get(w, PopList::wait_counter);
    if (passing != 0) {
        if (wait != 0) {
            f.set(w, PopList::wait_counter, wait - 1);
        } else {
            f.call<passage_hand_over>(o, w, passing);
        }
        return;
    }
    const uint32_t next = U32(f.call<passage_take_next>(w));
    if (next != 0) {
        f.set(w, PopList::popped_player, next);
        f.set(w, PopList::wait_counter, 0u);
    } else if (wait != 0) {
        f.set(w, PopList::wait_counter, wait >> 1);
    } else {
        set_state(f, o, 4);
    }
}

GAME_FUNC(0x805ABF14, 0x4C, passage_state_close_y) {
    Frame f(rdram, ctx);
    scale(f, 5, 1, D::kClosed, -1.0f, D::kCloseStepY, -D::kFadeStep);
}

// passage_state_close_x(passage): the last of the closing; hidden once closed.
GAME_FUNC(0x805ABF60, 0x60, passage_state_close_x) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (scale(f, 0, 0, D::kClosed, -1.0f, D::kCloseStepX, -D::kFadeStep)) f.set(o, GameObject::hidden, 1);
}

// passage_set_up(passage): the work record with the queue of the objects the
// stage links to the passage; r2 = 0 when there was no memory (the passage
// is destroyed).
GAME_FUNC(0x805ABFC0, 0x68, passage_set_up) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, D::kWorkSize));
    f.set(o, GameObject::work, w);
    if (w == 0) {
        f.call<object_destroy>(o);
        return f.ret(0);
    }
    f.call<memory_fill_halves>(w, D::kWorkSize, 0u);
    f.call<stage_room_collect_for_arrival>(o, w);
    f.ret(1);
}

// passage_init(passage): init.
GAME_FUNC(0x805AC028, 0x60, passage_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.call<passage_set_up>(o) == 0) return;
    f.set(f.get(o, GameObject::gfx), ObjGfx::frame_flags, data(D::kDrawFlags));
    set_state(f, o, 0);
    f.set(o, GameObject::state_routine, address_of<passage_state_wait>());
    f.set(ObjectRun::change_flag, 1);
}

// passage_set_state(passage, mode, sub-state).
GAME_FUNC(0x805AC088, 0x48, passage_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(data(D::kStateRoutines) + D::kStateRow * mode + 4u * sub));
}
