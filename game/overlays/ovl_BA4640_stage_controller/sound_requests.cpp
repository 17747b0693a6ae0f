// The stage controller's one-request wrappers: sound effects, sound
// events, sound-scene changes, the sound-layer variable and rumble.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/rumble.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

// The second argument is the sound's argument record; 0 goes out here for sounds that carry none,
// while sounds 554 and 590 bypass this helper because they pass a value of their own.
void effect(const Frame& f, uint32_t sound) { f.call<sound_request_effect>(sound, 0u); }
void event(const Frame& f, uint32_t code) { f.call<sound_request_event>(code); }
void scene(const Frame& f, uint32_t code) { f.call<sound_request_scene>(code); }

// The three rumble request bytes, always written together in this order.
void rumble(const Frame& f, uint8_t strength, uint8_t hold, uint8_t decay) {
    f.set(Rumble::strength[0], strength);
    f.set(Rumble::hold[0], hold);
    f.set(Rumble::decay[0], decay);
}

}  // namespace

GAME_FUNC(0x80445954, 0x24, stage_controller_sound_zone_cue) { effect(Frame(rdram, ctx), 551); }
// The caller's first argument goes through sound_args_param_set first, and what that returns
// becomes the second argument of the request, so the two calls cannot be swapped.
GAME_FUNC(0x80445978, 0x2C, stage_controller_sound_554) {
    Frame f(rdram, ctx);
    const uint32_t args = static_cast<uint32_t>(f.call<sound_args_param_set>(f.arg_u32(0)));
    f.call<sound_request_effect>(554u, args);
}
GAME_FUNC(0x804459A4, 0x24, stage_controller_sound_menu_choose) { effect(Frame(rdram, ctx), 515); }
GAME_FUNC(0x804459C8, 0x24, stage_controller_sound_menu_move) { effect(Frame(rdram, ctx), 516); }
GAME_FUNC(0x804459EC, 0x24, stage_controller_sound_page_choose) { effect(Frame(rdram, ctx), 514); }
// stage_controller_sound_title_confirm: the title's confirm sound takes its argument record from the caller's a1.
GAME_FUNC(0x80445A10, 0x24, stage_controller_sound_title_confirm) {
    // Argument index 1 is a1, so whatever the caller leaves in a0 plays no part in the request.
    Frame f(rdram, ctx);
    f.call<sound_request_effect>(590u, f.arg_u32(1));
}
GAME_FUNC(0x80445A34, 0x20, stage_controller_sound_event_22) { event(Frame(rdram, ctx), 22); }
GAME_FUNC(0x80445A54, 0x20, stage_controller_sound_event_3) { event(Frame(rdram, ctx), 3); }
GAME_FUNC(0x80445A94, 0x20, stage_controller_sound_event_5) { event(Frame(rdram, ctx), 5); }
GAME_FUNC(0x80445AB4, 0x20, stage_controller_sound_event_6) { event(Frame(rdram, ctx), 6); }
GAME_FUNC(0x80445AD4, 0x20, stage_controller_sound_event_7) { event(Frame(rdram, ctx), 7); }
GAME_FUNC(0x80445AF4, 0x20, stage_controller_sound_event_8) { event(Frame(rdram, ctx), 8); }
// The scene number is fixed and no argument is read, so callers that pass the controller object,
// as make_current does, have it ignored.
GAME_FUNC(0x80445B14, 0x20, stage_controller_sound_scene_41) { scene(Frame(rdram, ctx), 41); }
GAME_FUNC(0x80445B34, 0x20, stage_controller_sound_scene_49) { scene(Frame(rdram, ctx), 49); }
GAME_FUNC(0x80445B54, 0x20, stage_controller_sound_scene_50) { scene(Frame(rdram, ctx), 50); }
// The sound-layer variable: only the low 16 bits count, signed.
GAME_FUNC(0x80445B74, 0x28, stage_controller_set_sound_layer) {
    // The casts drop the upper half and then sign-extend: 0x0001FFFF becomes 0xFFFF, then -1, and
    // is passed as 0xFFFFFFFF, while 0x00010004 is passed as 4.
    Frame f(rdram, ctx);
    f.call<sound_request_halfword>(static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(f.arg_u32(0)))));
}
GAME_FUNC(0x80445B9C, 0x20, stage_controller_sound_event_23) { event(Frame(rdram, ctx), 23); }
GAME_FUNC(0x80445BBC, 0x20, stage_controller_sound_scene_22) { scene(Frame(rdram, ctx), 22); }
GAME_FUNC(0x80445BDC, 0x28, stage_controller_rumble_title_confirm) { rumble(Frame(rdram, ctx), 50, 10, 9); }
// The menu choice has no values of its own: it runs the title confirm's rumble (50, 10, 9), so a
// change to that one alters both.
GAME_FUNC(0x80445C04, 0x20, stage_controller_rumble_menu_choose) {
    Frame f(rdram, ctx);
    f.call<stage_controller_rumble_title_confirm>();
}
GAME_FUNC(0x80445C24, 0x28, stage_controller_rumble_page_choose) { rumble(Frame(rdram, ctx), 40, 10, 5); }
// stage_controller_page_cursor_moved: the menu's cursor-move routine does nothing.
GAME_FUNC(0x80445C4C, 0x8, stage_controller_page_cursor_moved) {}
// This ends in a routine with an empty body, so moving the menu's cursor gives neither sound nor
// rumble from here.
GAME_FUNC(0x80445C54, 0x20, stage_controller_menu_cursor_moved) {
    Frame f(rdram, ctx);
    f.call<stage_controller_page_cursor_moved>();
}
GAME_FUNC(0x80445C74, 0x28, stage_controller_rumble_leave_lane) { rumble(Frame(rdram, ctx), 50, 30, 5); }
// The timeline's rumble is the lane-leaving one (50, 30, 5) under a second address, so the two
// stay equal as long as this call remains.
GAME_FUNC(0x80445C9C, 0x20, stage_controller_rumble_timeline) {
    Frame f(rdram, ctx);
    f.call<stage_controller_rumble_leave_lane>();
}
