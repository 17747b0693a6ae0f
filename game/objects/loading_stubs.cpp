// Small routines of the loading code that data and callers reach by
// address: empty callbacks, a main-segment kind entry and two resets of
// the play's globals at scene set-up.
#include "game/function.h"
#include "game/records/game_globals.h"

using game::GameGlobals;

GAME_FUNC(0x80052CA0, 0x8, stage_reset_hook_empty) {}

// play_state_teardown: callbacks that ignore their word.
GAME_FUNC(0x80052290, 0x8, play_state_teardown) {}
GAME_FUNC(0x80052C90, 0x8, ignore_word_callback_1) {}
GAME_FUNC(0x80052C98, 0x8, ignore_word_callback_2) {}
GAME_FUNC(0x80052CA8, 0x8, ignore_word_callback_3) {}
GAME_FUNC(0x80052CB0, 0x8, ignore_word_callback_4) {}

GAME_FUNC(0x80052CB8, 0x18, zero_result_callback) {
    Frame f(rdram, ctx);
    f.ret(0);
}

// main_kind_entry: A kind whose code is in the main segment: one entry routine for any id.
GAME_FUNC(0x8005BE50, 0x10, main_kind_entry) {
    Frame f(rdram, ctx);
    f.ret(game::function_address<text_window_state_start>);
}

GAME_FUNC(0x80052298, 0x20, scene_globals_reset) {
    Frame f(rdram, ctx);
    constexpr uint32_t G = GameGlobals::kAddress;
    f.set(G, GameGlobals::creation_hook, 0u);
    f.set(G, GameGlobals::content_flags[0], 0u);
    f.set(G, GameGlobals::content_flags[1], 0u);
    f.set(G, GameGlobals::content_flags[2], 0u);
}

// play_state_reset: the per-play record from scratch.
GAME_FUNC(0x800522B8, 0x48, play_state_reset) {
    Frame f(rdram, ctx);
    constexpr uint32_t G = GameGlobals::kAddress;
    fill_words(rdram, f.arg_u32(0), 0, GameGlobals::kPlayStateSize / 4);
    f.set(G, GameGlobals::last_pickup_category, 5);
    f.set(G, GameGlobals::history_hidden, 0);
    f.set(G, GameGlobals::play_scale, 1.0f);
}
