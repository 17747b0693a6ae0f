// The sound layer's face towards the game: start-up, the per-frame tick,
// pause and output mode, the scene change that picks each scene's music, the
// game's sound events, the held-sound table and a few setters and queries.
#include "game/function.h"
#include <cmath>
#include <initializer_list>

#include "game/records/music_slot.h"
#include "game/records/sfx_table.h"
#include "game/records/sound_args.h"
#include "game/records/sound_commands.h"
#include "game/records/sound_globals.h"

namespace game::sound {
namespace {

// A music handle: the MusicSlot it names, 0 none.
uint32_t handle(const Frame& f, Global<uint32_t> music) { return f.get(music); }

void set_start_mode(const Frame& f, int32_t mode) {
    uint32_t main = handle(f, SoundLayer::main_music);
    if (main != 0) f.set(main, MusicSlot::start_mode, mode);
}

void play(const Frame& f, int32_t piece, int32_t fade = 0) { f.call<sound_play_main_music>(piece, fade); }

void game_sound(const Frame& f, int32_t sound) { f.call<sfx_play>(sound, 0); }

void event(const Frame& f, int32_t number) { f.call<sound_event_raise>(number); }

void stop_held(const Frame& f) { f.call<held_sounds_stop_all>(); }

bool busy(const Frame& f, int32_t row) { return static_cast<int32_t>(f.call<held_sound_in_use>(row, 0)) == 1; }

void start_row(const Frame& f, int32_t row) { f.call<table_sound_start>(row, 0, 0); }
void stop_row(const Frame& f, int32_t row) { f.call<held_sound_stop>(row, 0); }

// A short cut-away: loops are silenced, the held sounds go after five frames.
void cut(const Frame& f, int32_t piece) {
    f.set(SoundLayer::loops_suppressed, 1);
    f.set(SoundLayer::held_countdown, 5);
    play(f, piece);
    f.call<held_sounds_drop_all>();
}

// End of a stage; `dim_first` picks the order of the dim-release and the
// loop suppression, which differs between the event groups.
void finale(const Frame& f, int32_t piece, int32_t sound, bool dim_first) {
    if (dim_first) {
        if (f.get(SoundLayer::dimmed) != 0) event(f, 21);
        f.set(SoundLayer::loops_suppressed, 1);
        f.set(SoundLayer::mode_word, 0);
    } else {
        f.set(SoundLayer::loops_suppressed, 1);
        if (f.get(SoundLayer::dimmed) != 0) event(f, 21);
    }
    f.call<sound_stop_all_music>();
    play(f, piece);
    stop_held(f);
    f.call<sound_play_215_repeated>();
    game_sound(f, sound);
}

void jingle(const Frame& f, int32_t piece) {
    set_start_mode(f, 1);
    f.call<sound_play_third_music>(piece, 0);
}

void return_jingle(const Frame& f, int32_t piece) {
    f.call<sound_end_interrupt>();
    set_start_mode(f, 0);
    f.call<sound_play_third_music>(piece, 0);
}

void second(const Frame& f, int32_t piece) {
    set_start_mode(f, 1);
    f.call<sound_play_second_music>(piece, 0);
}

void switch_to(const Frame& f, int32_t piece) {
    uint32_t main = handle(f, SoundLayer::main_music);
    if (main != 0) f.call<music_slot_stop>(main, 0);
    f.call<sound_stop_second_music>(60);
    f.set(SoundLayer::main_music, static_cast<uint32_t>(f.call<music_play_queued>(piece, 0, 0)));
}

void stop_main_then_jingle(const Frame& f, int32_t piece) {
    set_start_mode(f, 1);
    f.call<sound_stop_main_music>(180);
    f.call<sound_play_third_music>(piece, 0);
}

bool main_piece_is(const Frame& f, std::initializer_list<int16_t> pieces) {
    uint32_t main = handle(f, SoundLayer::main_music);
    if (main == 0) return false;
    int16_t piece = f.get(main, MusicSlot::sequence);
    for (int16_t p : pieces) {
        if (p == piece) return true;
    }
    return false;
}

void cue(const Frame& f, int32_t effect) { f.call<effect_start>(effect, 0, 2, 63, 1.0f); }

// Scene code -> music piece, for codes 1..68.
constexpr int8_t kScenePieces[68] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 17, 2,  8,  35, 36, 45, 20, 31, 32, 33, 34, 11, 16,
    18, 22, 25, 23, 19, 24, 26, 27, 28, 29, 15, 42, 12, 21, 13, 46, 38, 30, 39, 43, 14, 44, 52,
    37, 53, 40, 41, 47, 48, 49, 50, 51, 56, 54, 55, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
};

constexpr int32_t kEventCount = 50;

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

// ---------------------------------------------------------------------------
// Start-up and tick
// ---------------------------------------------------------------------------

// Sound start-up: the driver, the music, no music handles and an empty
// held-sound table. Once, at boot.
GAME_FUNC(0x80010520, 0x38, sound_init) {
    Frame f(rdram, ctx);
    f.call<audio_driver_start>();
    f.call<music_init>();
    f.call<sound_clear_music_handles>();
    f.call<held_sounds_clear>();
}

// Engines step: the engines first, then the processor turns their records into
// driver commands; nothing is flushed while a driver reset is in progress.
GAME_FUNC(0x80018FF8, 0x48, sound_engines_step) {
    Frame f(rdram, ctx);
    f.call<music_update>();
    f.call<effects_update>();
    f.call<sound_commands_process>();
    if (f.get(SoundCommands::reset_pending) == 0) f.call<audio_commands_flush>();
}

// Tick: once per pass of the main loop; the engines, the held-sound countdown
// and the pending value of held row 118.
GAME_FUNC(0x80010558, 0xE8, sound_tick) {
    Frame f(rdram, ctx);
    f.call<sound_engines_step>();

    int16_t countdown = f.get(SoundLayer::held_countdown);
    if (countdown >= 0) {
        if (countdown == 0) stop_held(f);
        f.set(SoundLayer::held_countdown, countdown - 1);
    }

    constexpr int32_t kRow = 118;
    int16_t pending = f.get(SoundLayer::row118_pending);
    bool row_busy = busy(f, kRow);
    if (pending == SoundLayer::kNoPending) {
        if (row_busy) f.call<effect_set_volume>(f.get(SfxTable::entry(kRow, 0)), 0.0f, 60);
        return;
    }
    // The pending value goes as the x of a request record on the stack.
    ZadoveStackFrame frame(ctx, 8);
    f.set(SoundArgs::pan_pair.at(frame.addr(0)), SoundPanPair::x, pending);
    if (row_busy) {
        f.call<table_sound_update>(kRow, 0, frame.addr(0));
    } else {
        f.call<table_sound_start>(kRow, 0, frame.addr(0));
    }
    f.set(SoundLayer::row118_pending, SoundLayer::kNoPending);
}

// ---------------------------------------------------------------------------
// Pause, resume, output mode
// ---------------------------------------------------------------------------

// Pause: the effects pause, the pause cue plays and the music is turned down.
GAME_FUNC(0x80010640, 0x48, sound_pause) {
    Frame f(rdram, ctx);
    if (f.get(SoundLayer::paused) != 0) return;
    f.set(SoundLayer::paused, 1);
    f.call<effects_pause>(1);
    f.call<sound_pause_cue>();
    f.call<sound_apply_music_volume>();
}

// Resume: the effects resume, the resume cue plays and the music volume comes
// back.
GAME_FUNC(0x80010688, 0x44, sound_resume) {
    Frame f(rdram, ctx);
    if (f.get(SoundLayer::paused) == 0) return;
    f.set(SoundLayer::paused, 0);
    f.call<effects_pause>(0);
    f.call<sound_resume_cue>();
    f.call<sound_apply_music_volume>();
}

// Pause cue: the effect played on pausing.
GAME_FUNC(0x80011A74, 0x38, sound_pause_cue) {
    Frame f(rdram, ctx);
    cue(f, 84);
}

// Resume cue: the effect played on resuming.
GAME_FUNC(0x80011AAC, 0x38, sound_resume_cue) {
    Frame f(rdram, ctx);
    cue(f, 96);
}

// Music volume: the main and second music's volume, lower while paused or
// dimmed.
GAME_FUNC(0x80011540, 0xC0, sound_apply_music_volume) {
    Frame f(rdram, ctx);
    float volume = 1.0f;
    if (f.get(SoundLayer::paused) != 0) {
        volume = 0.5f;
    } else if (f.get(SoundLayer::dimmed) != 0) {
        volume = 0.6f;
    }
    for (Global<uint32_t> word : {SoundLayer::main_music, SoundLayer::second_music}) {
        uint32_t slot = handle(f, word);
        if (slot != 0) f.call<music_slot_set_volume>(slot, volume, 0);
    }
}

// Output mode: a0 = the game's sound option (0-2); other values do nothing.
GAME_FUNC(0x800106CC, 0x64, sound_set_output_option) {
    Frame f(rdram, ctx);
    static constexpr int32_t kModes[3] = {0, 3, 1};
    uint32_t option = f.arg_u32(0);
    if (option < 3) f.call<sound_command_output_mode>(kModes[option]);
}

// ---------------------------------------------------------------------------
// Music helpers
// ---------------------------------------------------------------------------

// Clear music handles: no main, second or third music.
GAME_FUNC(0x80011360, 0x1C, sound_clear_music_handles) {
    Frame f(rdram, ctx);
    f.set(SoundLayer::main_music, 0);
    f.set(SoundLayer::second_music, 0);
    f.set(SoundLayer::third_music, 0);
}

// Main music: a0 = piece, a1 = fade frames; the main music fades out and the
// piece follows it queued, with the last mode and variant applied. A negative
// piece does nothing.
GAME_FUNC(0x80011600, 0x8C, sound_play_main_music) {
    Frame f(rdram, ctx);
    int32_t piece = static_cast<int16_t>(f.arg_u32(0));
    int32_t fade = static_cast<int16_t>(f.arg_u32(1));
    if (piece < 0) return;
    f.call<sound_stop_main_music>(fade);
    uint32_t main = static_cast<uint32_t>(f.call<music_play_queued>(piece, 0, 0));
    f.set(SoundLayer::main_music, main);
    f.call<sound_apply_music_volume>();
    f.call<music_slot_set_enable_mask>(main, 0);
    f.call<music_mode_step>(f.get(SoundLayer::last_music_mode));
    f.call<music_choose_variant>(2);
}

namespace game::sound {
namespace {
void stop_music(const Frame& f, Global<uint32_t> word, int32_t fade) {
    uint32_t slot = handle(f, word);
    if (slot != 0) f.call<music_slot_stop>(slot, fade);
    f.set(word, 0);
}
void start_now(const Frame& f, Global<uint32_t> word, int32_t piece, int32_t arg) {
    uint32_t slot = static_cast<uint32_t>(f.call<music_play>(piece, arg, 1));
    f.set(word, slot);
    f.call<music_slot_set_enable_mask>(slot, 0);
}
}  // namespace
}  // namespace game::sound

// Stop main music: a0 = fade frames; its handle cleared.
GAME_FUNC(0x8001137C, 0x34, sound_stop_main_music) {
    Frame f(rdram, ctx);
    stop_music(f, SoundLayer::main_music, static_cast<int16_t>(f.arg_u32(0)));
}

// Stop second music: a0 = fade frames; its handle cleared.
GAME_FUNC(0x80011400, 0x34, sound_stop_second_music) {
    Frame f(rdram, ctx);
    stop_music(f, SoundLayer::second_music, static_cast<int16_t>(f.arg_u32(0)));
}

// Second music: a0 = piece, a1 = argument; started at once.
GAME_FUNC(0x800113B0, 0x50, sound_play_second_music) {
    Frame f(rdram, ctx);
    start_now(f, SoundLayer::second_music, static_cast<int16_t>(f.arg_u32(0)), static_cast<int16_t>(f.arg_u32(1)));
}

// Third music: a0 = piece, a1 = argument; started at once.
GAME_FUNC(0x80011434, 0x50, sound_play_third_music) {
    Frame f(rdram, ctx);
    start_now(f, SoundLayer::third_music, static_cast<int16_t>(f.arg_u32(0)), static_cast<int16_t>(f.arg_u32(1)));
}

// Stop all music: the main and second music with their handles cleared, the
// third music with its handle kept.
GAME_FUNC(0x8001168C, 0x38, sound_stop_all_music) {
    Frame f(rdram, ctx);
    f.call<sound_stop_main_music>(0);
    f.call<sound_stop_second_music>(0);
    uint32_t third = handle(f, SoundLayer::third_music);
    if (third != 0) f.call<music_slot_stop>(third, 0);
}

// Alternative arrangement: 1 when the main music is one of the pieces with an
// alternative arrangement.
GAME_FUNC(0x800109DC, 0x54, sound_main_is_arranged) {
    Frame f(rdram, ctx);
    f.ret(main_piece_is(f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 17, 20, 35, 36, 37, 45, 50, 53}) ? 1 : 0);
}

// Interrupt: an arranged main music gives way to piece 20, its own piece
// remembered.
GAME_FUNC(0x80011484, 0x64, sound_interrupt_music) {
    Frame f(rdram, ctx);
    if (f.call<sound_main_is_arranged>() != 1) return;
    if (f.get(SoundLayer::interrupting) == 0) {
        f.set(SoundLayer::saved_piece, f.get(handle(f, SoundLayer::main_music), MusicSlot::sequence));
    }
    f.set(SoundLayer::interrupting, 1);
    play(f, 20);
}

// End interrupt: the remembered piece plays again if piece 20 still does.
GAME_FUNC(0x800114E8, 0x58, sound_end_interrupt) {
    Frame f(rdram, ctx);
    if (f.get(SoundLayer::interrupting) == 0) return;
    f.set(SoundLayer::interrupting, 0);
    if (main_piece_is(f, {20})) play(f, f.get(SoundLayer::saved_piece));
}

// Scene piece: the music piece of the current scene code, -1 for codes outside
// 1-68.
GAME_FUNC(0x800116C4, 0x25C, sound_scene_piece) {
    Frame f(rdram, ctx);
    int16_t code = f.get(SoundLayer::scene_code);
    f.ret((code <= 0 || code > 68) ? static_cast<gpr>(-1) : static_cast<gpr>(kScenePieces[code - 1]));
}

// Sound 215 repeated: requested ten times over.
GAME_FUNC(0x80010A30, 0x44, sound_play_215_repeated) {
    Frame f(rdram, ctx);
    for (int i = 0; i < 10; i++) game_sound(f, 215);
}

// ---------------------------------------------------------------------------
// Held-sound table
// ---------------------------------------------------------------------------

// Held entry: a0 = row, a1 = column; 1 when it holds an effect, 0 when empty,
// -1 outside the table.
GAME_FUNC(0x80011928, 0x68, held_sound_in_use) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), column = f.arg_u32(1);
    if (row >= SfxTable::kRows || column >= SfxTable::kColumns) {
        f.ret(-1);
        return;
    }
    f.ret(f.get(SfxTable::entry(row, column)) != 0 ? 1 : 0);
}

namespace game::sound {
namespace {
void stop_entry(const Frame& f, uint32_t row, uint32_t column) {
    const Global<uint32_t> entry = SfxTable::entry(row, column);
    const uint32_t slot = f.get(entry);
    if (slot != 0) f.call<effect_stop_held>(slot);
    f.set(entry, 0);
}
}  // namespace
}  // namespace game::sound

// Stop held sound: a0 = row, a1 = column; row 50 takes its companion in row 28
// with it. The column is bounded as well as the row: past column 9 of row 118
// the write would land beyond the table.
GAME_FUNC(0x80011990, 0x8C, held_sound_stop) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), column = f.arg_u32(1);
    if (row >= SfxTable::kRows || column >= SfxTable::kColumns) return;
    stop_entry(f, row, column);
    // Row 50's sound comes with a companion in row 28.
    if (row == 50) stop_entry(f, 28, 0);
}

// Clear held sounds: every entry empty.
GAME_FUNC(0x80011A1C, 0x58, held_sounds_clear) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < SfxTable::entries.count; i++) f.set(SfxTable::entries[i], 0);
}

// Drop held sounds: every effect stopped and every entry emptied.
GAME_FUNC(0x80011C3C, 0x28, held_sounds_drop_all) {
    Frame f(rdram, ctx);
    f.call<effects_stop_all>();
    f.call<held_sounds_clear>();
}

// Stop held sounds: every entry but row 21's, which keeps playing across scene
// changes.
GAME_FUNC(0x80011C64, 0x8C, held_sounds_stop_all) {
    Frame f(rdram, ctx);
    for (uint32_t row = 0; row < SfxTable::kRows; row++) {
        if (row == 21) continue;
        for (uint32_t column = 0; column < SfxTable::kColumns; column++) f.call<held_sound_stop>(row, column);
    }
}

// sound_float_abs: f12 = x; f0 = |x|.
GAME_FUNC(0x80011CF0, 0x2C, sound_float_abs) {
    Frame f(rdram, ctx);
    f.ret_f(std::fabs(f.arg_f(0)));
}

// ---------------------------------------------------------------------------
// Level-driven looping sounds
// ---------------------------------------------------------------------------

// Level loops: a0 = mode (0 or 1), a1 = level; the high or the low looping
// sound of the mode for the level, or none below the quiet level.
GAME_FUNC(0x80018CB0, 0x1B8, sound_level_loops) {
    Frame f(rdram, ctx);
    uint32_t mode = f.arg_u32(0);
    int16_t level = static_cast<int16_t>(f.arg_u32(1));
    if (f.get(SoundLayer::loops_suppressed) != 0) {
        for (int32_t row = 111; row <= 114; row++) stop_row(f, row);
        return;
    }
    if (mode > 1) return;
    int32_t high = mode == 0 ? 111 : 113;
    int32_t low = high + 1;
    int16_t threshold = mode == 0 ? 210 : 206;
    constexpr int16_t kQuiet = 30;
    if (level > threshold) {
        stop_row(f, low);
        if (!busy(f, high)) start_row(f, high);
    } else if (level >= kQuiet) {
        stop_row(f, high);
        if (!busy(f, low)) start_row(f, low);
    } else {
        stop_row(f, high);
        stop_row(f, low);
    }
}

// ---------------------------------------------------------------------------
// Setters and queries
// ---------------------------------------------------------------------------

// Scene 50 select: a0 = value.
GAME_FUNC(0x80018C80, 0x18, sound_set_scene50_select) {
    Frame f(rdram, ctx);
    f.set(SoundLayer::scene50_select, f.arg_u32(0));
}

// Pitch shift: a0 = on.
GAME_FUNC(0x80018C98, 0x18, sound_set_pitch_shift) {
    Frame f(rdram, ctx);
    f.set(SoundLayer::pitch_shift, f.arg_u32(0));
}

// Stored pair: a0, a1 kept for the game.
GAME_FUNC(0x80018EBC, 0x2C, sound_store_pair) {
    Frame f(rdram, ctx);
    f.set(SoundLayer::stored_a, f.arg_u32(0));
    f.set(SoundLayer::stored_b, f.arg_u32(1));
}

// Channel flags: a0 = flags.
GAME_FUNC(0x80018EE8, 0xC, sound_set_channel_flags) {
    Frame f(rdram, ctx);
    f.set(SoundLayer::channel_flags, f.arg_u32(0));
}

// Channel mask: a channel bit for each clear flag bit, in the flags' own
// order.
GAME_FUNC(0x80018EF4, 0x9C, sound_channel_flag_mask) {
    Frame f(rdram, ctx);
    // Mask bit i is set when flag bit kFlagBit[i] is clear.
    static constexpr int kFlagBit[8] = {1, 7, 0, 3, 2, 4, 6, 5};
    uint8_t flags = f.get(SoundLayer::channel_flags) & 0xFF;
    uint32_t mask = 0;
    for (int i = 0; i < 8; i++) {
        if ((flags & (1u << kFlagBit[i])) == 0) mask |= 1u << i;
    }
    f.ret(mask);
}

// Music port: port 0 of channel 15 of the main music's player; -1 without main
// music, 1 while the port is empty.
GAME_FUNC(0x80018E68, 0x54, sound_music_port) {
    Frame f(rdram, ctx);
    uint32_t main = handle(f, SoundLayer::main_music);
    if (main == 0) {
        f.ret(-1);
        return;
    }
    int32_t player = f.get(main, MusicSlot::player);
    int8_t port = static_cast<int8_t>(f.call<audio_channel_port>(player, 15, 0));
    f.ret(static_cast<int64_t>(port == -1 ? 1 : port));
}

// Empty routine: does nothing.
GAME_FUNC(0x80011920, 0x8, sound_empty_1) {}

// Empty routine: does nothing.
GAME_FUNC(0x8001AF00, 0x14, sound_empty_2) {}

// Empty routine: does nothing.
GAME_FUNC(0x8001AF14, 0x6C, sound_empty_3) {}

// ---------------------------------------------------------------------------
// Scene change and sound events
// ---------------------------------------------------------------------------

// Scene change: a0 = scene code; the reverb zone and loops reset, and the
// scene's music and driver configuration chosen.
GAME_FUNC(0x80010730, 0x2AC, sound_scene_change) {
    Frame f(rdram, ctx);
    int16_t code = static_cast<int16_t>(f.arg_u32(0));
    f.set(SoundLayer::reverb_zone, 0);
    f.set(SoundLayer::pitch_shift, 0);
    f.set(SoundLayer::loops_suppressed, 0);
    f.set(SoundLayer::mode_word, 0);

    if (f.get(SoundLayer::paused) != 0) f.call<sound_resume>();
    if (f.get(SoundLayer::interrupting) != 0) f.call<sound_end_interrupt>();
    if (f.get(SoundLayer::dimmed) != 0) event(f, 21);
    if (f.get(SoundLayer::last_music_mode) == 3) f.call<music_mode_step>(1);

    if (code == 0) {
        stop_held(f);
        return;
    }
    if (code == 69) {
        f.call<music_init>();
        f.call<sound_clear_music_handles>();
        f.call<held_sounds_clear>();
        return;
    }

    int16_t config = (code == 37 || code == 39) ? 2 : code == 49 ? 4 : 0;
    f.set(SoundLayer::scene_config, config);
    f.call<held_sounds_drop_all>();
    f.set(SoundLayer::scene_code, code);

    int32_t piece;
    if (code == 36) {
        // Inside the rooms of these pieces the scene keeps its music.
        if (main_piece_is(f, {16, 18, 19, 22, 23, 25, 46})) {
            event(f, 11);
            return;
        }
        piece = 12;
    } else {
        piece = static_cast<int32_t>(f.call<sound_scene_piece>());
        if (piece < 0) return;
    }

    if (config != 0) {
        f.call<sound_config_switch>(config);
        f.call<held_sounds_clear>();
        f.call<sound_clear_music_handles>();
    }
    f.call<sound_stop_second_music>(0);
    play(f, piece, 120);

    uint32_t main = handle(f, SoundLayer::main_music);
    if (main == 0) return;
    f.set(main, MusicSlot::start_delay, 20);
    if (code == 36) {
        f.call<music_slot_set_enable_mask>(main, static_cast<uint32_t>(f.call<sound_channel_flag_mask>()));
    } else if (code == 50) {
        int16_t select = f.get(SoundLayer::scene50_select);
        if (select != 1) {
            uint32_t mask = select == 2 ? 0x0008 : select == 3 ? 0x000C : 0x000E;
            f.call<music_slot_set_enable_mask>(main, mask);
        }
    }
}

// Sound event: a0 = event number; the music, cuts and sounds of each of the
// game's sound events.
GAME_FUNC(0x80010A74, 0x8EC, sound_event_raise) {
    Frame f(rdram, ctx);
    uint32_t number = f.arg_u32(0);
    // Past the last event the game's dispatch jumps nowhere.
    if (number >= static_cast<uint32_t>(kEventCount)) {
        switch_error(__func__, SoundLayer::kEventJump, SoundLayer::kEventJumpTable);
    }
    switch (number) {
        case 1:
            cut(f, 26);
            game_sound(f, 660);
            game_sound(f, 134);
            break;
        case 2:
            cut(f, 27);
            break;
        case 3:
            switch_to(f, 16);
            break;
        case 4:
            switch_to(f, 18);
            break;
        case 5:
            switch_to(f, 22);
            break;
        case 6:
            switch_to(f, 25);
            break;
        case 7:
            switch_to(f, 23);
            break;
        case 8:
            switch_to(f, 19);
            break;
        case 9:
            f.call<sound_interrupt_music>();
            break;
        case 10:
            return_jingle(f, 31);
            break;
        case 11: {
            second(f, 12);
            uint32_t mask = static_cast<uint32_t>(f.call<sound_channel_flag_mask>()) | 0x0100;
            f.call<music_slot_set_enable_mask>(handle(f, SoundLayer::second_music), mask);
            break;
        }
        case 12:
            second(f, 57);
            break;
        case 13:
            cut(f, 27);
            game_sound(f, 134);
            break;
        case 14:
            cut(f, 27);
            game_sound(f, 83);
            break;
        case 15:
            f.set(SoundLayer::reverb_zone, 1);
            break;
        case 16:
            f.set(SoundLayer::reverb_zone, 0);
            break;
        case 17:
            finale(f, 48, 203, false);
            break;
        case 18:
            f.call<sound_end_interrupt>();
            game_sound(f, 135);
            break;
        case 19:
            return_jingle(f, 32);
            break;
        case 20:
            f.set(SoundLayer::dimmed, 1);
            f.call<sound_apply_music_volume>();
            break;
        case 21:
            f.set(SoundLayer::dimmed, 0);
            f.call<sound_apply_music_volume>();
            f.call<sound_level_loops>(0, 0);
            break;
        case 22:
            jingle(f, 33);
            break;
        case 23:
            jingle(f, 34);
            break;
        case 24:
            game_sound(f, 143);
            break;
        case 25:
            cut(f, 26);
            break;
        case 26:
            finale(f, 58, 203, true);
            break;
        case 27:
            play(f, 43);
            break;
        case 28:
            play(f, 14, 120);
            break;
        case 29:
            play(f, 60);
            stop_held(f);
            break;
        case 30:
            play(f, 44);
            break;
        case 31:
            play(f, 37, 120);
            break;
        case 32: {
            uint32_t main = handle(f, SoundLayer::main_music);
            if (main != 0) f.call<music_slot_set_volume>(main, 0.7f, 0);
            stop_held(f);
            break;
        }
        case 33:
            play(f, 53, 120);
            break;
        case 34:
            play(f, 54);
            stop_held(f);
            break;
        case 36:
            play(f, 55, 120);
            stop_held(f);
            break;
        case 37:
            stop_main_then_jingle(f, 49);
            break;
        case 39:
            if (!busy(f, 109)) start_row(f, 109);
            f.call<effect_set_volume>(f.get(SfxTable::entry(109, 0)), 1.0f, 120);
            break;
        case 40:
            if (busy(f, 109)) {
                f.call<effect_set_volume>(f.get(SfxTable::entry(109, 0)), 0.0f, 120);
            }
            break;
        case 41:
            second(f, 15);
            break;
        case 42:
            stop_main_then_jingle(f, 59);
            break;
        case 43:
            stop_main_then_jingle(f, 61);
            break;
        case 44:
            finale(f, 48, 216, false);
            break;
        case 45:
            finale(f, 58, 216, true);
            break;
        case 46:
            return_jingle(f, 62);
            break;
        case 47:
            return_jingle(f, 63);
            break;
        case 48:
            finale(f, 48, 218, false);
            break;
        case 49:
            finale(f, 58, 218, true);
            break;
        default:
            break;  // 0, 35, 38: nothing
    }
}
