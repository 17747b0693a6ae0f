// The camera-riding marker. It slides up into its place below the camera's
// centre, waits there, then drifts and blinks with a sound, pausing while
// the player is held in certain sub-states, and when the stage's count
// says so it shrinks away and leaves a vanish effect.
#define GAME_SECTION_ROM 0xEBCB60u
#define GAME_SECTION_RAM 0x807C5DF0u
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/camera_marker.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "overlays/kind_routines.h"
#include "overlays/object_helpers.h"

using namespace game;
using D = CameraMarkerOverlay;
using W = CameraMarkerWork;

GAME_OVERLAY_SECTION(D::kCodeSize);

namespace {

void set_state(const Frame& f, uint32_t o, uint8_t sub) {
    f.call<camera_marker_set_state>(o, uint32_t{D::kMode}, uint32_t{sub});
}

// The count has ended: the exit, and nothing more this frame. Without a
// count record (no kind of the stage publishes one) there is no end to wait
// for; the console read through the null word.
bool leaves(const Frame& f, uint32_t o) {
    const uint32_t record = f.get(GameGlobals::kAddress, GameGlobals::count_record);
    if (record == 0 || f.get(record, CountRecord::state) != D::kLeaveState) return false;
    set_state(f, o, D::kExitSubState);
    return true;
}

// A player of the watched mode in a holding sub-state (or once seen so)
// ends the frame.
bool held_by_player(const Frame& f, uint32_t w) {
    const uint32_t p = player(f);
    if (p == 0 || f.get(p, GameObject::mode) != D::kPlayerWatchedMode) return false;
    bool held = f.get(w, W::held) != 0;
    const uint8_t sub = f.get(p, GameObject::sub_state);
    for (uint8_t s : D::kHoldingSubStates) held = held || sub == s;
    if (held) f.set(w, W::held, 1);
    return held;
}

uint32_t camera(const Frame& f) { return f.get(GameGlobals::kAddress, GameGlobals::camera); }

void place(const Frame& f, uint32_t o, float offset_y) {
    const uint32_t w = work_of(f, o), c = camera(f);
    f.set(o, GameObject::local_pos[0], f.get(c, CameraRecord::centre[0]) + f.get(w, W::offset_x));
    f.set(o, GameObject::local_pos[1], f.get(c, CameraRecord::centre[1]) + offset_y);
}

void set_size(const Frame& f, uint32_t o, float size) {
    f.set(o, GameObject::local_scale[0], size);
    f.set(o, GameObject::local_scale[1], size);
}

// Counts a timer down; true when it is 0 now.
bool count_down(const Frame& f, uint32_t w, Field<int32_t> timer) {
    int32_t t = f.get(w, timer);
    if (t != 0) f.set(w, timer, --t);
    return t == 0;
}

}  // namespace

// Entry: the one init.
GAME_FUNC(0x807C5DF0, 0x10, camera_marker_entry) {
    Frame f(rdram, ctx);
    f.ret(address_of<camera_marker_init>());
}

// Slide-in: up 2 a frame, shrinking to size 1, until its place is reached.
GAME_FUNC(0x807C5E00, 0x380, camera_marker_slide_in) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (leaves(f, o)) return;
    const uint32_t w = work_of(f, o);
    count_down(f, w, W::interval_timer);
    const float offset_y = f.get(w, W::offset_y) + D::kSlideSpeed;
    f.set(w, W::offset_y, offset_y);
    const float size = f.get(o, GameObject::local_scale[0]);
    set_size(f, o, size > 1.0f ? size - f.rd<float>(overlay_base() + D::kSlideShrink) : 1.0f);
    place(f, o, offset_y);
    if (offset_y > D::kBelowCentre) {
        set_size(f, o, 1.0f);
        f.set(w, W::offset_y, D::kBelowCentre);
        set_state(f, o, D::kWaitSubState);
    }
}

// Waiting at its place; when the interval is over, the drifting blink.
GAME_FUNC(0x807C6180, 0x1B4, camera_marker_wait) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (leaves(f, o)) return;
    const uint32_t w = work_of(f, o);
    if (held_by_player(f, w)) return;
    place(f, o, D::kBelowCentre);
    if (count_down(f, w, W::interval_timer)) {
        f.set(w, W::interval_timer, D::kInterval);
        f.set(w, W::drift, f.rd<float>(overlay_base() + D::kDriftA));
        set_state(f, o, D::kBlinkSubState);
    }
}

// Drifting and blinking: every second flip of the frame sounds.
GAME_FUNC(0x807C6334, 0x214, camera_marker_blink) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    if (leaves(f, o)) return;
    const uint32_t w = work_of(f, o);
    if (held_by_player(f, w)) return;
    const bool interval_over = count_down(f, w, W::interval_timer);
    if (count_down(f, w, W::blink_timer)) {
        f.set(w, W::blink_timer, D::kBlinkFrames);
        const auto frame = static_cast<uint16_t>(f.get(o, GameObject::frame_id) ^ 1);
        f.set(o, GameObject::frame_id, frame);
        if (frame == 0) {
            f.call<sound_request_effect>(D::kBlinkSound, U32(f.call<sound_args_pan>(f.get(o, GameObject::screen_x),
                                                                                    f.get(o, GameObject::screen_y))));
        }
    }
    if (interval_over) {
        f.set(w, W::interval_timer, D::kInterval);
        f.set(w, W::drift, f.rd<float>(overlay_base() + D::kDriftB));
    }
    f.set(w, W::offset_x, f.get(w, W::offset_x) + f.get(w, W::drift));
    place(f, o, D::kBelowCentre);
}

// Exit: shrinks to its smallest size, then goes with a vanish effect.
GAME_FUNC(0x807C6548, 0x90, camera_marker_exit) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const float size = f.get(o, GameObject::local_scale[0]);
    if (size <= f.rd<float>(overlay_base() + D::kSmallestScale)) {
        f.call<object_tree_release>(o);
        kinds::call_service(f, D::kVanishSlot, GameObject::local_pos.at(o), overlay_base() + D::kEffectArgs,
                            uint32_t{D::kVanishKind});
        return;
    }
    set_size(f, o, size - f.rd<float>(overlay_base() + D::kExitShrink));
}

// Init: its work (the interval long at first), the default motion, full,
// and the slide-in from below its place at its own offset from the
// camera's centre. Without work the marker goes.
GAME_FUNC(0x807C65D8, 0xF4, camera_marker_init) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const uint32_t w = U32(f.call<object_work_alloc>(o, W::kSize));
    if (w == 0) {
        f.call<object_destroy>(o);
        return;
    }
    f.set(w, W::first, 0);
    f.set(w, W::blink_timer, 0);
    f.set(w, W::held, 0);
    f.set(w, W::interval_timer, D::kFirstInterval);
    f.set(o, GameObject::motion_routine, address_of<object_motion_default>());
    f.set(o, GameObject::fullness, 0xFF);
    f.set(w, W::offset_x, f.get(o, GameObject::local_pos[0]) - f.get(camera(f), CameraRecord::centre[0]));
    f.set(w, W::offset_y, D::kSlideStart);
    place(f, o, D::kSlideStart);
    set_state(f, o, D::kSlideSubState);
}

// camera_marker_set_state(marker, mode, sub-state): the routine of the pair from the table.
GAME_FUNC(0x807C66CC, 0x4C, camera_marker_set_state) {
    Frame f(rdram, ctx);
    const uint32_t o = f.arg_u32(0);
    const auto mode = static_cast<uint8_t>(f.arg_u32(1)), sub = static_cast<uint8_t>(f.arg_u32(2));
    f.set(o, GameObject::mode, mode);
    f.set(o, GameObject::sub_state, sub);
    f.set(o, GameObject::state_routine, f.rd<uint32_t>(overlay_base() + D::kStateTable + 20u * mode + 4u * sub));
}
