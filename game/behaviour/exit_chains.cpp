// The stage-exit request with a 24-byte destination record, the timed
// chains of per-frame routines that lead to it (wait, screen effect, wait,
// request), and the two routines that wait for the view to settle before
// the scene handlers take over. Each chain routine installs its successor
// and primes the object's counter itself.
#include <cstdio>

#include "behaviour/behaviour.h"
#include "game/records/stage_rooms.h"
#include "game/records/state_handler_data.h"
#include "game/records/view.h"

using namespace game;
using namespace game::behaviour;

namespace game::behaviour {
namespace {

constexpr uint32_t kExitCountdown = 2;

// The chains' countdown: a primed counter counts one down per call and
// the routine acts on the call that finds it at 0.
bool counted_down(const Frame& f, uint32_t o) {
    const int32_t c = f.get(o, GameObject::kind_word);
    if (c == 0) return true;
    f.set(o, GameObject::kind_word, c - 1);
    return false;
}

void next(const Frame& f, uint32_t o, uint32_t routine, int32_t frames) {
    f.set(o, GameObject::state_routine, routine);
    f.set(o, GameObject::kind_word, frames);
}

bool effect_started(const Frame& f, uint32_t n) { return f.call<view_routine_dispatch>(n) != 0; }

bool view_changed(const Frame& f) {
    const uint32_t view = f.get(GameGlobals::kAddress, GameGlobals::view);
    return (f.get(view, ViewRecord::flags) & ViewRecord::kZooming) != 0;
}

// The record of the exit selector's value (9-12, 21-24), or -1.
int32_t exit_record_index(int32_t selector) {
    if (selector >= 9 && selector <= 12) return selector - 9;
    if (selector >= 21 && selector <= 24) return 4;
    return -1;
}

}  // namespace
}  // namespace game::behaviour

// exit_request(object, record): the stage-exit request.
GAME_FUNC(0x80030B7C, 0x2C, exit_request) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), record = f.arg_u32(1);
    f.call<indexed_state_start>(o, f.get(record, RoomDestination::entry_state));
    f.call<room_destination_apply>(record);
}

// exit_through_linked(object, work): the exit through the exit object the work
// record links.
GAME_FUNC(0x80030BA8, 0x34, exit_through_linked) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = f.arg_u32(1);
    const uint32_t exit = f.get(w, ObjWork::linked_object);
    f.call<exit_request>(o, f.get(work_of(f, exit), ObjWork::exit_destination));
    f.set(w, ObjWork::exit_pending, 0);
}

// exit_fixed_wait(object): a fixed exit, counted only while the view is
// still.
GAME_FUNC(0x80031850, 0x70, exit_fixed_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (view_changed(f) || !counted_down(f, o)) return;
    if (effect_started(f, 1)) next(f, o, function_address<exit_fixed_request>, kExitCountdown);
}

GAME_FUNC(0x800318C0, 0x48, exit_fixed_request) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!counted_down(f, o)) return;
    f.set(GameGlobals::kAddress, GameGlobals::reaction_pending, 1);
    f.call<exit_request>(o, ExitDestinations::kFixedA);
}

// exit_scene_end_wait(object): the scene end: counted, then the step chain's end.
GAME_FUNC(0x80031A04, 0x50, exit_scene_end_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!counted_down(f, o)) return;
    if (f.call<step_chain_rerun>(o) != 0) next(f, o, function_address<exit_scene_end_effect>, 96);
}

GAME_FUNC(0x80031A54, 0x58, exit_scene_end_effect) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!counted_down(f, o)) return;
    if (effect_started(f, 4)) next(f, o, function_address<exit_scene_end_tally>, kExitCountdown);
}

GAME_FUNC(0x80031AAC, 0x38, exit_scene_end_tally) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!counted_down(f, o)) return;
    f.call<stage_end_tally>(o);
}

// exit_object_wait(object): waits at an exit object until it is pending.
GAME_FUNC(0x80031C3C, 0x78, exit_object_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    f.call<shared_frame_pre_step>(o, w);
    if (f.get(w, ObjWork::exit_pending) != 0 && effect_started(f, 3)) {
        next(f, o, function_address<exit_by_selector>, kExitCountdown);
        return;
    }
    f.call<shared_frame_post_step>(o, w);
}

// exit_by_selector(object): the exit of the five-record table by the exit
// selector. A selector the table has no record for leaves the stage as it
// is and the object waiting at its exit again.
GAME_FUNC(0x80031CB4, 0xD4, exit_by_selector) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0), w = work_of(f, o);
    if (!counted_down(f, o)) return;
    const int32_t selector = f.get(GameGlobals::kAddress, GameGlobals::exit_selector);
    const int32_t index = exit_record_index(selector);
    if (index < 0) {
        std::fprintf(stderr, "[game] no stage exit for selector %d\n", selector);
        f.set(w, ObjWork::exit_pending, 0);
        f.set(o, GameObject::state_routine, function_address<exit_object_wait>);
        return;
    }
    f.call<exit_request>(o, ExitDestinations::kByExit + RoomDestination::kSize * U32(index));
    f.set(w, ObjWork::exit_pending, 0);
    f.call<facing_switch_turned>(o, 1u);
}

// exit_second_fixed_wait(object): the second fixed exit, once pending.
GAME_FUNC(0x80031EAC, 0x54, exit_second_fixed_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (f.get(work_of(f, o), ObjWork::exit_pending) == 0) return;
    if (effect_started(f, 1)) next(f, o, function_address<exit_second_fixed_request>, kExitCountdown);
}

GAME_FUNC(0x80031F00, 0x3C, exit_second_fixed_request) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!counted_down(f, o)) return;
    f.call<exit_request>(o, ExitDestinations::kFixedB);
}

// scene_start_when_unblocked(object): the delayed scene start.
GAME_FUNC(0x80031F3C, 0x30, scene_start_when_unblocked) {
    Frame f(rdram, ctx);
    if (f.get(GameGlobals::kAddress, GameGlobals::pop_blocked) == 0) f.call<scene_fixed_camera_then_end>(f.arg_u32(0));
}

// scene_end_await_view(object): hands over to the scene end as soon as the view
// is still; a view that does not settle in time sounds its cue once.
GAME_FUNC(0x80031F6C, 0x6C, scene_end_await_view) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (!view_changed(f)) f.call<scene_end>(o);
    if (!counted_down(f, o)) return;
    f.call<sound_request_event>(43u);
    f.set(o, GameObject::kind_word, 0x7FFF);
}
