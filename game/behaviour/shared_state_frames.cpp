// The per-frame routines that the handlers of the shared states install,
// with the pieces they are built from. A routine runs the pre-step, asks
// its end test whether the state goes on and, when it does, finishes the
// frame; a test that ends the state has already handed the object on.
#include "behaviour/behaviour.h"
#include "game/records/state_handler_data.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint8_t kModeHoldA = 6, kModeHoldB = 7;

void pre_step(const Frame& f, uint32_t o, uint32_t w) { f.call<shared_frame_pre_step>(o, w); }
void post_step(const Frame& f, uint32_t o, uint32_t w) { f.call<shared_frame_post_step>(o, w); }
void object_step(const Frame& f, uint32_t o) { f.call<behaviour_step_shared>(o); }
uint32_t step_refresh(const Frame& f, uint32_t o) { return U32(f.call<step_chain_rerun>(o)); }
void keep_step_result(const Frame& f, uint32_t o, uint32_t w) { f.set(w, ObjWork::step_result, step_refresh(f, o)); }
bool hit_runner(const Frame& f, uint32_t o, uint32_t w) { return f.call<own_behaviour_may_run>(o, w) != 0; }
bool runner(const Frame& f, uint32_t o, uint32_t w) { return f.call<shared_state_run_pending>(o, w) != 0; }

// The scale ease toward the base scale, as the routines of the end tests
// that wait for it use it.
void ease_to_base(const Frame& f, uint32_t o, float step) {
    f.call<shared_frame_scale_ease>(o, step, f.get(o, GameObject::base_scale[0]), 1.0f);
}

// The end test takes (object) or (object, work); 1 lets the frame finish.
template <auto Test>
bool goes_on(const Frame& f, uint32_t o, uint32_t w) {
    return f.call<Test>(o, w) != 0;
}

// Pre-step; when the test lets the state go on, the post-step.
template <auto Test>
void pre_test_post(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    if (goes_on<Test>(f, o, w)) post_step(f, o, w);
}

// Pre-step; when the test lets the state go on, the post-step and the ease
// back to the base scale.
template <auto Test>
void pre_test_post_ease(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    if (!goes_on<Test>(f, o, w)) return;
    post_step(f, o, w);
    ease_to_base(f, o, 0.05f);
}

// Pre-step; when the test lets the state go on, the step refresh and the
// facing turn (no speed approach).
template <auto Test>
void pre_test_refresh(const Frame& f) {
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    if (!goes_on<Test>(f, o, w)) return;
    keep_step_result(f, o, w);
    facing_turn(f, o);
}

}  // namespace
}  // namespace game::behaviour

// ---------------------------------------------------------------------------
// Pieces
// ---------------------------------------------------------------------------

// shared_frame_pre_step(object, work): the pre-step.
GAME_FUNC(0x800310A0, 0x30, shared_frame_pre_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<pose_loop_sounds>(o, w);
    f.call<follow_ring_frame>(o);
    f.call<trail_history_phase>(o);
}

// shared_frame_post_step(object, work): the post-step.
GAME_FUNC(0x800310D0, 0x5C, shared_frame_post_step) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    keep_step_result(f, o, w);
    facing_turn(f, o);
    f.call<speed_approach>(o);
}

// shared_frame_scale_ease(object, step, limit, direction): the scale ease. Past the
// limit in the direction it snaps to the base scale, not to the limit.
GAME_FUNC(0x80031170, 0x60, shared_frame_scale_ease) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float step = f.arg_word_f(1), limit = f.arg_word_f(2), direction = f.arg_word_f(3);
    const float x = f.get(o, GameObject::local_scale[0]) + step;
    f.set(o, GameObject::local_scale[0], x);
    if ((x - limit) * direction > 0.0f) {
        const float base = f.get(o, GameObject::base_scale[0]);
        f.set(o, GameObject::local_scale[0], base);
        f.set(o, GameObject::local_scale[1], base);
        f.set(o, GameObject::local_scale[2], base);
        return;
    }
    f.set(o, GameObject::local_scale[1], x);
    f.set(o, GameObject::local_scale[2], x);
}

// shared_frame_align_x(object, work): the x-alignment step toward the linked
// object.
GAME_FUNC(0x8003150C, 0x90, shared_frame_align_x) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const float target = f.get(f.get(w, ObjWork::linked_object), GameObject::local_pos[0]);
    const float x = f.get(o, GameObject::local_pos[0]);
    const float d = target - x;
    if (f.call_f<float_absolute>(d) < 0.25f) {
        f.set(o, GameObject::local_pos[0], target);
    } else {
        f.set(o, GameObject::local_pos[0], x + (d < 0.0f ? -0.25f : 0.25f));
    }
}

// shared_frame_align_shrink(object, work): aligned with the linked object, shrinking
// toward a share of the base scale.
GAME_FUNC(0x8003159C, 0x5C, shared_frame_align_shrink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    f.call<shared_frame_align_x>(o, w);
    post_step(f, o, w);
    f.call<shared_frame_scale_ease>(o, -0.005f,
                                    f.get(o, GameObject::base_scale[0]) * f.get(StateFrameData::aligned_scale), -1.0f);
}

// ---------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------

GAME_FUNC(0x8003112C, 0x44, shared_frame_level) {
    Frame f(rdram, ctx);
    pre_test_post<end_test_level>(f);
}
GAME_FUNC(0x800311D0, 0x60, shared_frame_rising) {
    Frame f(rdram, ctx);
    pre_test_post_ease<end_test_rising>(f);
}
GAME_FUNC(0x80031230, 0x60, shared_frame_scale_then_release) {
    Frame f(rdram, ctx);
    pre_test_post_ease<end_test_scale_then_release>(f);
}
GAME_FUNC(0x80031290, 0x60, shared_frame_scale_then_landing) {
    Frame f(rdram, ctx);
    pre_test_post_ease<end_test_scale_then_landing>(f);
}
GAME_FUNC(0x800312F0, 0x78, shared_frame_chain_to_aim) {
    Frame f(rdram, ctx);
    pre_test_refresh<end_test_chain_to_aim>(f);
}
GAME_FUNC(0x80031368, 0x78, shared_frame_chain_restore_full) {
    Frame f(rdram, ctx);
    pre_test_refresh<end_test_chain_restore_full>(f);
}
GAME_FUNC(0x800313E0, 0x44, shared_frame_exit_pending) {
    Frame f(rdram, ctx);
    pre_test_post<end_test_exit_pending>(f);
}
GAME_FUNC_SAME(0x800316F0, 0x44, shared_frame_exit_pending_2, shared_frame_exit_pending);
GAME_FUNC(0x800316BC, 0x34, shared_frame_exit_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    f.call<end_test_exit_pending>(o, w);
}
GAME_FUNC(0x800315F8, 0x44, shared_frame_exit_align) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    if (f.call<end_test_exit_pending>(o, w) != 0) f.call<shared_frame_align_shrink>(o, w);
}
GAME_FUNC(0x8003163C, 0x80, shared_frame_scale_exact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    if (f.call<end_test_scale_exact>(o) == 0) return;
    step_refresh(f, o);
    facing_turn(f, o);
    ease_to_base(f, o, 0.001f);
}
GAME_FUNC(0x800317AC, 0x44, shared_frame_left_top) {
    Frame f(rdram, ctx);
    pre_test_post<end_test_left_top>(f);
}
GAME_FUNC(0x800317F0, 0x60, shared_frame_ground_contact) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    if (f.get(w, ObjWork::rest_start_frame) != 0) object_step(f, o);
    if (f.call<end_test_ground_contact>(o) != 0) post_step(f, o, w);
}
GAME_FUNC(0x80031734, 0x44, shared_frame_own_gated) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    if (hit_runner(f, o, w)) post_step(f, o, w);
}
GAME_FUNC(0x80031778, 0x34, shared_frame_own_check) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    hit_runner(f, o, w);
}
GAME_FUNC(0x800319E4, 0x20, shared_frame_own_only) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    hit_runner(f, o, work_of(f, o));
}
GAME_FUNC(0x80031FD8, 0x34, shared_frame_plain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    post_step(f, o, w);
}

// shared_frame_chain_gated(object): a request gets in only once the step chain is
// done; until then the object steps only to run a pending handler.
GAME_FUNC(0x80031424, 0x90, shared_frame_chain_gated) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<follow_ring_frame>(o);
    if (f.get(w, ObjWork::step_result) != 0) {
        if (!hit_runner(f, o, w)) return;
        f.call<trail_history_phase>(o);
    } else if (f.get(w, ObjWork::shared_state) != 0) {
        object_step(f, o);
    } else {
        f.call<trail_history_phase>(o);
    }
    keep_step_result(f, o, w);
}

GAME_FUNC(0x800314B4, 0x58, shared_frame_launch) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.call<end_test_chain_restore>(o, w) == 0) return;
    f.call<follow_ring_frame>(o);
    object_step(f, o);
    keep_step_result(f, o, w);
}

GAME_FUNC(0x80031AE4, 0x54, shared_frame_mode_5) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!runner(f, o, w)) return;
    pre_step(f, o, w);
    object_step(f, o);
    post_step(f, o, w);
}

// shared_frame_hold_timer(object): the hold of modes 6 and 7: no request gets in
// while its timer runs; then the release of the mode.
GAME_FUNC(0x80031B38, 0x90, shared_frame_hold_timer) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.set(w, ObjWork::shared_state, 0);
    pre_step(f, o, w);
    object_step(f, o);
    const int32_t t = f.get(w, ObjWork::mode_frames);
    if (t != 0) {
        f.set(w, ObjWork::mode_frames, t - 1);
        post_step(f, o, w);
        return;
    }
    const uint8_t mode = f.get(o, GameObject::mode);
    if (mode == kModeHoldA) f.call<held_mode_6_closing>(o);
    if (mode == kModeHoldB) f.call<held_mode_7_closing>(o);
}

GAME_FUNC(0x80031BC8, 0x74, shared_frame_closing_chain) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!runner(f, o, w)) return;
    pre_step(f, o, w);
    object_step(f, o);
    if (f.get(w, ObjWork::step_result) != 0) {
        f.call<held_release_stand>(o);
    } else {
        post_step(f, o, w);
    }
}

// shared_frame_landing_fall(object): falls until it stands, then the second step of
// the landing.
GAME_FUNC(0x80031D88, 0x60, shared_frame_landing_fall) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    object_step(f, o);
    if (work_standing(f, w)) {
        f.call<scene_landing_second>(o);
    } else {
        post_step(f, o, w);
    }
}

// shared_frame_landing_second(object): the second step of the landing: once its chain is
// done it runs a pending handler itself.
GAME_FUNC(0x80031DE8, 0xC4, shared_frame_landing_second) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    pre_step(f, o, w);
    object_step(f, o);
    if (f.get(w, ObjWork::step_result) != 0) {
        const uint32_t handler = f.get(w, ObjWork::shared_state);
        if (handler != 0) {
            f.call_addr(handler, o);
            f.set(w, ObjWork::shared_state, 0);
        } else {
            post_step(f, o, w);
        }
    } else {
        const int32_t c = f.get(o, GameObject::kind_word);
        if (c != 0) {
            f.set(o, GameObject::kind_word, c - 1);
        } else {
            keep_step_result(f, o, w);
        }
    }
    facing_turn(f, o);
    f.call<speed_approach>(o);
}

// shared_frame_return_to_point(object): back to a fixed point on screen, two units a
// frame, while the scene start is not held.
GAME_FUNC(0x80031908, 0xDC, shared_frame_return_to_point) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (f.get(GameGlobals::kAddress, GameGlobals::pop_blocked) != 0) return;
    if (!hit_runner(f, o, w)) return;
    const Field<int32_t> screen[2] = {GameObject::screen_x, GameObject::screen_y};
    for (uint32_t i = 0; i < 2; i++) {
        const int32_t point = StateFrameData::return_point.get(rdram, i);
        const int32_t d = point - f.get(o, screen[i]);
        const auto pos = GameObject::local_pos[i];
        if (d > 1 || d < -1) {
            f.set(o, pos, f.get(o, pos) + (d <= 0 ? -2.0f : 2.0f));
        } else {
            f.set(o, pos, static_cast<float>(point));
        }
    }
}
