// The sound layer's face towards the game: start-up, the per-frame tick,
// pause and output mode, the scene change that picks each scene's music, the
// game's sound events, the held-sound table and a few setters and queries.
#include "game/function.h"
#include <initializer_list>

#include "game/records/music_slot.h"
#include "game/records/sfx_table.h"
#include "game/records/sound_args.h"
#include "game/records/sound_commands.h"
#include "game/records/sound_globals.h"

namespace game::sound {
namespace {

// A music handle: the MusicSlot it names, 0 none.
uint32_t handle(uint8_t* rdram, Global<uint32_t> music) { return music.get(rdram); }

void set_start_mode(uint8_t* rdram, int32_t mode) {
    uint32_t main = handle(rdram, SoundLayer::main_music);
    if (main != 0) MusicSlot::start_mode.set(rdram, main, mode);
}

void play(uint8_t* rdram, zadove_context* ctx, int32_t piece, int32_t fade = 0) {
    game::call<func_80011600>(rdram, ctx, piece, fade);
}

void game_sound(uint8_t* rdram, zadove_context* ctx, int32_t sound) { call<func_80011D1C>(rdram, ctx, sound, 0); }

void event(uint8_t* rdram, zadove_context* ctx, int32_t number) { game::call<func_80010A74>(rdram, ctx, number); }

void stop_held(uint8_t* rdram, zadove_context* ctx) { game::call<func_80011C64>(rdram, ctx); }

bool busy(uint8_t* rdram, zadove_context* ctx, int32_t row) {
    return static_cast<int32_t>(game::call<func_80011928>(rdram, ctx, row, 0)) == 1;
}

void start_row(uint8_t* rdram, zadove_context* ctx, int32_t row) { call<func_80015E74>(rdram, ctx, row, 0, 0); }
void stop_row(uint8_t* rdram, zadove_context* ctx, int32_t row) { game::call<func_80011990>(rdram, ctx, row, 0); }

// A short cut-away: loops are silenced, the held sounds go after five frames.
void cut(uint8_t* rdram, zadove_context* ctx, int32_t piece) {
    SoundLayer::loops_suppressed.set(rdram, 1);
    SoundLayer::held_countdown.set(rdram, 5);
    play(rdram, ctx, piece);
    game::call<func_80011C3C>(rdram, ctx);
}

// End of a stage; `dim_first` picks the order of the dim-release and the
// loop suppression, which differs between the event groups.
void finale(uint8_t* rdram, zadove_context* ctx, int32_t piece, int32_t sound, bool dim_first) {
    if (dim_first) {
        if (SoundLayer::dimmed.get(rdram) != 0) event(rdram, ctx, 21);
        SoundLayer::loops_suppressed.set(rdram, 1);
        SoundLayer::mode_word.set(rdram, 0);
    } else {
        SoundLayer::loops_suppressed.set(rdram, 1);
        if (SoundLayer::dimmed.get(rdram) != 0) event(rdram, ctx, 21);
    }
    game::call<func_8001168C>(rdram, ctx);
    play(rdram, ctx, piece);
    stop_held(rdram, ctx);
    game::call<func_80010A30>(rdram, ctx);
    game_sound(rdram, ctx, sound);
}

void jingle(uint8_t* rdram, zadove_context* ctx, int32_t piece) {
    set_start_mode(rdram, 1);
    game::call<func_80011434>(rdram, ctx, piece, 0);
}

void return_jingle(uint8_t* rdram, zadove_context* ctx, int32_t piece) {
    game::call<func_800114E8>(rdram, ctx);
    set_start_mode(rdram, 0);
    game::call<func_80011434>(rdram, ctx, piece, 0);
}

void second(uint8_t* rdram, zadove_context* ctx, int32_t piece) {
    set_start_mode(rdram, 1);
    game::call<func_800113B0>(rdram, ctx, piece, 0);
}

void switch_to(uint8_t* rdram, zadove_context* ctx, int32_t piece) {
    uint32_t main = handle(rdram, SoundLayer::main_music);
    if (main != 0) call<func_8001A900>(rdram, ctx, main, 0);
    game::call<func_80011400>(rdram, ctx, 60);
    SoundLayer::main_music.set(rdram, static_cast<uint32_t>(call<func_8001A850>(rdram, ctx, piece, 0, 0)));
}

void stop_main_then_jingle(uint8_t* rdram, zadove_context* ctx, int32_t piece) {
    set_start_mode(rdram, 1);
    game::call<func_8001137C>(rdram, ctx, 180);
    game::call<func_80011434>(rdram, ctx, piece, 0);
}

bool main_piece_is(uint8_t* rdram, std::initializer_list<int16_t> pieces) {
    uint32_t main = handle(rdram, SoundLayer::main_music);
    if (main == 0) return false;
    int16_t piece = MusicSlot::sequence.get(rdram, main);
    for (int16_t p : pieces) {
        if (p == piece) return true;
    }
    return false;
}

void cue(uint8_t* rdram, zadove_context* ctx, int32_t effect) {
    call<func_8001B7B0>(rdram, ctx, effect, 0, 2, 63, 1.0f);
}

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

GAME_FUNC(0x80010520, 0x38) {
    Frame f(rdram, ctx);
    f.call<func_80007B8C>();
    f.call<func_80018F90>();
    f.call<func_80011360>();
    f.call<func_80011A1C>();
}

// Engines first, then the processor turns their records into driver
// commands; nothing is flushed while a driver reset is in progress.
GAME_FUNC(0x80018FF8, 0x48) {
    Frame f(rdram, ctx);
    f.call<func_8001A028>();
    f.call<func_8001B004>();
    f.call<func_80019184>();
    if (SoundCommands::reset_pending.get(rdram) == 0) f.call<func_8000A3E8>();
}

GAME_FUNC(0x80010558, 0xE8) {
    Frame f(rdram, ctx);
    f.call<func_80018FF8>();

    int16_t countdown = SoundLayer::held_countdown.get(rdram);
    if (countdown >= 0) {
        if (countdown == 0) stop_held(rdram, ctx);
        SoundLayer::held_countdown.set(rdram, countdown - 1);
    }

    constexpr int32_t kRow = 118;
    int16_t pending = SoundLayer::row118_pending.get(rdram);
    bool row_busy = busy(rdram, ctx, kRow);
    if (pending == SoundLayer::kNoPending) {
        if (row_busy) f.call<func_8001BC68>(SfxTable::entry(kRow, 0).get(rdram), 0.0f, 60);
        return;
    }
    // The pending value goes as the x of a request record on the stack.
    ZadoveStackFrame frame(ctx, 8);
    SoundPanPair::x.set(rdram, SoundArgs::pan_pair.at(frame.addr(0)), pending);
    if (row_busy) {
        f.call<func_8001759C>(kRow, 0, frame.addr(0));
    } else {
        f.call<func_80015E74>(kRow, 0, frame.addr(0));
    }
    SoundLayer::row118_pending.set(rdram, SoundLayer::kNoPending);
}

// ---------------------------------------------------------------------------
// Pause, resume, output mode
// ---------------------------------------------------------------------------

GAME_FUNC(0x80010640, 0x48) {
    Frame f(rdram, ctx);
    if (SoundLayer::paused.get(rdram) != 0) return;
    SoundLayer::paused.set(rdram, 1);
    f.call<func_8001B960>(1);
    f.call<func_80011A74>();
    f.call<func_80011540>();
}

GAME_FUNC(0x80010688, 0x44) {
    Frame f(rdram, ctx);
    if (SoundLayer::paused.get(rdram) == 0) return;
    SoundLayer::paused.set(rdram, 0);
    f.call<func_8001B960>(0);
    f.call<func_80011AAC>();
    f.call<func_80011540>();
}

GAME_FUNC(0x80011A74, 0x38) {
    Frame f(rdram, ctx);
    cue(rdram, ctx, 84);
}
GAME_FUNC(0x80011AAC, 0x38) {
    Frame f(rdram, ctx);
    cue(rdram, ctx, 96);
}

GAME_FUNC(0x80011540, 0xC0) {
    Frame f(rdram, ctx);
    float volume = 1.0f;
    if (SoundLayer::paused.get(rdram) != 0) {
        volume = 0.5f;
    } else if (SoundLayer::dimmed.get(rdram) != 0) {
        volume = 0.6f;
    }
    for (Global<uint32_t> word : {SoundLayer::main_music, SoundLayer::second_music}) {
        uint32_t slot = handle(rdram, word);
        if (slot != 0) f.call<func_8001ADC4>(slot, volume, 0);
    }
}

GAME_FUNC(0x800106CC, 0x64) {
    Frame f(rdram, ctx);
    static constexpr int32_t kModes[3] = {0, 3, 1};
    uint32_t option = f.arg_u32(0);
    if (option < 3) f.call<func_80019128>(kModes[option]);
}

// ---------------------------------------------------------------------------
// Music helpers
// ---------------------------------------------------------------------------

GAME_FUNC(0x80011360, 0x1C) {
    Frame f(rdram, ctx);
    SoundLayer::main_music.set(rdram, 0);
    SoundLayer::second_music.set(rdram, 0);
    SoundLayer::third_music.set(rdram, 0);
}

GAME_FUNC(0x80011600, 0x8C) {
    Frame f(rdram, ctx);
    int32_t piece = static_cast<int16_t>(f.arg_u32(0));
    int32_t fade = static_cast<int16_t>(f.arg_u32(1));
    if (piece < 0) return;
    f.call<func_8001137C>(fade);
    uint32_t main = static_cast<uint32_t>(f.call<func_8001A850>(piece, 0, 0));
    SoundLayer::main_music.set(rdram, main);
    f.call<func_80011540>();
    f.call<func_8001AE64>(main, 0);
    f.call<func_800186E0>(SoundLayer::last_music_mode.get(rdram));
    f.call<func_80018B78>(2);
}

namespace game::sound {
namespace {
void stop_music(uint8_t* rdram, zadove_context* ctx, Global<uint32_t> word, int32_t fade) {
    uint32_t slot = handle(rdram, word);
    if (slot != 0) call<func_8001A900>(rdram, ctx, slot, fade);
    word.set(rdram, 0);
}
void start_now(uint8_t* rdram, zadove_context* ctx, Global<uint32_t> word, int32_t piece, int32_t arg) {
    uint32_t slot = static_cast<uint32_t>(call<func_8001A7A0>(rdram, ctx, piece, arg, 1));
    word.set(rdram, slot);
    call<func_8001AE64>(rdram, ctx, slot, 0);
}
}  // namespace
}  // namespace game::sound

GAME_FUNC(0x8001137C, 0x34) {
    Frame f(rdram, ctx);
    stop_music(rdram, ctx, SoundLayer::main_music, static_cast<int16_t>(f.arg_u32(0)));
}
GAME_FUNC(0x80011400, 0x34) {
    Frame f(rdram, ctx);
    stop_music(rdram, ctx, SoundLayer::second_music, static_cast<int16_t>(f.arg_u32(0)));
}
GAME_FUNC(0x800113B0, 0x50) {
    Frame f(rdram, ctx);
    start_now(rdram, ctx, SoundLayer::second_music, static_cast<int16_t>(f.arg_u32(0)), static_cast<int16_t>(f.arg_u32(1)));
}
GAME_FUNC(0x80011434, 0x50) {
    Frame f(rdram, ctx);
    start_now(rdram, ctx, SoundLayer::third_music, static_cast<int16_t>(f.arg_u32(0)), static_cast<int16_t>(f.arg_u32(1)));
}

GAME_FUNC(0x8001168C, 0x38) {
    Frame f(rdram, ctx);
    f.call<func_8001137C>(0);
    f.call<func_80011400>(0);
    uint32_t third = handle(rdram, SoundLayer::third_music);
    if (third != 0) f.call<func_8001A900>(third, 0);
}

GAME_FUNC(0x800109DC, 0x54) {
    Frame f(rdram, ctx);
    f.ret(main_piece_is(rdram, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 17, 20, 35, 36, 37, 45, 50, 53}) ? 1 : 0);
}

GAME_FUNC(0x80011484, 0x64) {
    Frame f(rdram, ctx);
    if (f.call<func_800109DC>() != 1) return;
    if (SoundLayer::interrupting.get(rdram) == 0) {
        SoundLayer::saved_piece.set(rdram, MusicSlot::sequence.get(rdram, handle(rdram, SoundLayer::main_music)));
    }
    SoundLayer::interrupting.set(rdram, 1);
    play(rdram, ctx, 20);
}

GAME_FUNC(0x800114E8, 0x58) {
    Frame f(rdram, ctx);
    if (SoundLayer::interrupting.get(rdram) == 0) return;
    SoundLayer::interrupting.set(rdram, 0);
    if (main_piece_is(rdram, {20})) play(rdram, ctx, SoundLayer::saved_piece.get(rdram));
}

GAME_FUNC(0x800116C4, 0x25C) {
    Frame f(rdram, ctx);
    int16_t code = SoundLayer::scene_code.get(rdram);
    f.ret((code <= 0 || code > 68) ? static_cast<gpr>(-1) : static_cast<gpr>(kScenePieces[code - 1]));
}

GAME_FUNC(0x80010A30, 0x44) {
    Frame f(rdram, ctx);
    for (int i = 0; i < 10; i++) game_sound(rdram, ctx, 215);
}

// ---------------------------------------------------------------------------
// Held-sound table
// ---------------------------------------------------------------------------

GAME_FUNC(0x80011928, 0x68) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), column = f.arg_u32(1);
    if (row >= SfxTable::kRows || column >= SfxTable::kColumns) {
        f.ret(-1);
        return;
    }
    f.ret(SfxTable::entry(row, column).get(rdram) != 0 ? 1 : 0);
}

namespace game::sound {
namespace {
void stop_entry(uint8_t* rdram, zadove_context* ctx, uint32_t row, uint32_t column) {
    const Global<uint32_t> entry = SfxTable::entry(row, column);
    const uint32_t slot = entry.get(rdram);
    if (slot != 0) call<func_8001B8FC>(rdram, ctx, slot);
    entry.set(rdram, 0);
}
}  // namespace
}  // namespace game::sound

// The column is bounded as well as the row: past column 9 of row 118 the
// write would land beyond the table.
GAME_FUNC(0x80011990, 0x8C) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), column = f.arg_u32(1);
    if (row >= SfxTable::kRows || column >= SfxTable::kColumns) return;
    stop_entry(rdram, ctx, row, column);
    // Row 50's sound comes with a companion in row 28.
    if (row == 50) stop_entry(rdram, ctx, 28, 0);
}

GAME_FUNC(0x80011A1C, 0x58) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < SfxTable::entries.count; i++) SfxTable::entries.set(rdram, i, 0);
}

GAME_FUNC(0x80011C3C, 0x28) {
    Frame f(rdram, ctx);
    f.call<func_8001AF80>();
    f.call<func_80011A1C>();
}

// Row 21 is spared: it keeps playing across scene changes.
GAME_FUNC(0x80011C64, 0x8C) {
    Frame f(rdram, ctx);
    for (uint32_t row = 0; row < SfxTable::kRows; row++) {
        if (row == 21) continue;
        for (uint32_t column = 0; column < SfxTable::kColumns; column++) f.call<func_80011990>(row, column);
    }
}

// ---------------------------------------------------------------------------
// Level-driven looping sounds
// ---------------------------------------------------------------------------

GAME_FUNC(0x80018CB0, 0x1B8) {
    Frame f(rdram, ctx);
    uint32_t mode = f.arg_u32(0);
    int16_t level = static_cast<int16_t>(f.arg_u32(1));
    if (SoundLayer::loops_suppressed.get(rdram) != 0) {
        for (int32_t row = 111; row <= 114; row++) stop_row(rdram, ctx, row);
        return;
    }
    if (mode > 1) return;
    int32_t high = mode == 0 ? 111 : 113;
    int32_t low = high + 1;
    int16_t threshold = mode == 0 ? 210 : 206;
    constexpr int16_t kQuiet = 30;
    if (level > threshold) {
        stop_row(rdram, ctx, low);
        if (!busy(rdram, ctx, high)) start_row(rdram, ctx, high);
    } else if (level >= kQuiet) {
        stop_row(rdram, ctx, high);
        if (!busy(rdram, ctx, low)) start_row(rdram, ctx, low);
    } else {
        stop_row(rdram, ctx, high);
        stop_row(rdram, ctx, low);
    }
}

// ---------------------------------------------------------------------------
// Setters and queries
// ---------------------------------------------------------------------------

GAME_FUNC(0x80018C80, 0x18) {
    Frame f(rdram, ctx);
    SoundLayer::scene50_select.set(rdram, f.arg_u32(0)); }
GAME_FUNC(0x80018C98, 0x18) {
    Frame f(rdram, ctx);
    SoundLayer::pitch_shift.set(rdram, f.arg_u32(0)); }
GAME_FUNC(0x80018EBC, 0x2C) {
    Frame f(rdram, ctx);
    SoundLayer::stored_a.set(rdram, f.arg_u32(0));
    SoundLayer::stored_b.set(rdram, f.arg_u32(1));
}
GAME_FUNC(0x80018EE8, 0xC) {
    Frame f(rdram, ctx);
    SoundLayer::channel_flags.set(rdram, f.arg_u32(0)); }

GAME_FUNC(0x80018EF4, 0x9C) {
    Frame f(rdram, ctx);
    // Mask bit i is set when flag bit kFlagBit[i] is clear.
    static constexpr int kFlagBit[8] = {1, 7, 0, 3, 2, 4, 6, 5};
    uint8_t flags = SoundLayer::channel_flags.get(rdram) & 0xFF;
    uint32_t mask = 0;
    for (int i = 0; i < 8; i++) {
        if ((flags & (1u << kFlagBit[i])) == 0) mask |= 1u << i;
    }
    f.ret(mask);
}

GAME_FUNC(0x80018E68, 0x54) {
    Frame f(rdram, ctx);
    uint32_t main = handle(rdram, SoundLayer::main_music);
    if (main == 0) {
        f.ret(-1);
        return;
    }
    int32_t player = MusicSlot::player.get(rdram, main);
    int8_t port = static_cast<int8_t>(f.call<func_8000A9CC>(player, 15, 0));
    f.ret(static_cast<int64_t>(port == -1 ? 1 : port));
}

GAME_FUNC(0x80011920, 0x8) { (void)rdram, (void)ctx; }
GAME_FUNC(0x8001AF00, 0x14) { (void)rdram, (void)ctx; }
GAME_FUNC(0x8001AF14, 0x6C) { (void)rdram, (void)ctx; }

// ---------------------------------------------------------------------------
// Scene change and sound events
// ---------------------------------------------------------------------------

GAME_FUNC(0x80010730, 0x2AC) {
    Frame f(rdram, ctx);
    int16_t code = static_cast<int16_t>(f.arg_u32(0));
    SoundLayer::reverb_zone.set(rdram, 0);
    SoundLayer::pitch_shift.set(rdram, 0);
    SoundLayer::loops_suppressed.set(rdram, 0);
    SoundLayer::mode_word.set(rdram, 0);

    if (SoundLayer::paused.get(rdram) != 0) f.call<func_80010688>();
    if (SoundLayer::interrupting.get(rdram) != 0) f.call<func_800114E8>();
    if (SoundLayer::dimmed.get(rdram) != 0) event(rdram, ctx, 21);
    if (SoundLayer::last_music_mode.get(rdram) == 3) f.call<func_800186E0>(1);

    if (code == 0) {
        stop_held(rdram, ctx);
        return;
    }
    if (code == 69) {
        f.call<func_80018F90>();
        f.call<func_80011360>();
        f.call<func_80011A1C>();
        return;
    }

    int16_t config = (code == 37 || code == 39) ? 2 : code == 49 ? 4 : 0;
    SoundLayer::scene_config.set(rdram, config);
    f.call<func_80011C3C>();
    SoundLayer::scene_code.set(rdram, code);

    int32_t piece;
    if (code == 36) {
        // Inside the rooms of these pieces the scene keeps its music.
        if (main_piece_is(rdram, {16, 18, 19, 22, 23, 25, 46})) {
            event(rdram, ctx, 11);
            return;
        }
        piece = 12;
    } else {
        piece = static_cast<int32_t>(f.call<func_800116C4>());
        if (piece < 0) return;
    }

    if (config != 0) {
        f.call<func_80019040>(config);
        f.call<func_80011A1C>();
        f.call<func_80011360>();
    }
    f.call<func_80011400>(0);
    play(rdram, ctx, piece, 120);

    uint32_t main = handle(rdram, SoundLayer::main_music);
    if (main == 0) return;
    MusicSlot::start_delay.set(rdram, main, 20);
    if (code == 36) {
        f.call<func_8001AE64>(main, static_cast<uint32_t>(f.call<func_80018EF4>()));
    } else if (code == 50) {
        int16_t select = SoundLayer::scene50_select.get(rdram);
        if (select != 1) {
            uint32_t mask = select == 2 ? 0x0008 : select == 3 ? 0x000C : 0x000E;
            f.call<func_8001AE64>(main, mask);
        }
    }
}

GAME_FUNC(0x80010A74, 0x8EC) {
    Frame f(rdram, ctx);
    uint32_t number = f.arg_u32(0);
    // Past the last event the game's dispatch (at 0x80010A9C, table 0x800A1E10) jumps nowhere.
    if (number >= static_cast<uint32_t>(kEventCount)) switch_error(__func__, 0x80010A9C, 0x800A1E10);
    switch (number) {
        case 1:
            cut(rdram, ctx, 26);
            game_sound(rdram, ctx, 660);
            game_sound(rdram, ctx, 134);
            break;
        case 2: cut(rdram, ctx, 27); break;
        case 3: switch_to(rdram, ctx, 16); break;
        case 4: switch_to(rdram, ctx, 18); break;
        case 5: switch_to(rdram, ctx, 22); break;
        case 6: switch_to(rdram, ctx, 25); break;
        case 7: switch_to(rdram, ctx, 23); break;
        case 8: switch_to(rdram, ctx, 19); break;
        case 9: f.call<func_80011484>(); break;
        case 10: return_jingle(rdram, ctx, 31); break;
        case 11: {
            second(rdram, ctx, 12);
            uint32_t mask = static_cast<uint32_t>(f.call<func_80018EF4>()) | 0x0100;
            f.call<func_8001AE64>(handle(rdram, SoundLayer::second_music), mask);
            break;
        }
        case 12: second(rdram, ctx, 57); break;
        case 13:
            cut(rdram, ctx, 27);
            game_sound(rdram, ctx, 134);
            break;
        case 14:
            cut(rdram, ctx, 27);
            game_sound(rdram, ctx, 83);
            break;
        case 15: SoundLayer::reverb_zone.set(rdram, 1); break;
        case 16: SoundLayer::reverb_zone.set(rdram, 0); break;
        case 17: finale(rdram, ctx, 48, 203, false); break;
        case 18:
            f.call<func_800114E8>();
            game_sound(rdram, ctx, 135);
            break;
        case 19: return_jingle(rdram, ctx, 32); break;
        case 20:
            SoundLayer::dimmed.set(rdram, 1);
            f.call<func_80011540>();
            break;
        case 21:
            SoundLayer::dimmed.set(rdram, 0);
            f.call<func_80011540>();
            f.call<func_80018CB0>(0, 0);
            break;
        case 22: jingle(rdram, ctx, 33); break;
        case 23: jingle(rdram, ctx, 34); break;
        case 24: game_sound(rdram, ctx, 143); break;
        case 25: cut(rdram, ctx, 26); break;
        case 26: finale(rdram, ctx, 58, 203, true); break;
        case 27: play(rdram, ctx, 43); break;
        case 28: play(rdram, ctx, 14, 120); break;
        case 29:
            play(rdram, ctx, 60);
            stop_held(rdram, ctx);
            break;
        case 30: play(rdram, ctx, 44); break;
        case 31: play(rdram, ctx, 37, 120); break;
        case 32: {
            uint32_t main = handle(rdram, SoundLayer::main_music);
            if (main != 0) f.call<func_8001ADC4>(main, 0.7f, 0);
            stop_held(rdram, ctx);
            break;
        }
        case 33: play(rdram, ctx, 53, 120); break;
        case 34:
            play(rdram, ctx, 54);
            stop_held(rdram, ctx);
            break;
        case 36:
            play(rdram, ctx, 55, 120);
            stop_held(rdram, ctx);
            break;
        case 37: stop_main_then_jingle(rdram, ctx, 49); break;
        case 39:
            if (!busy(rdram, ctx, 109)) start_row(rdram, ctx, 109);
            f.call<func_8001BC68>(SfxTable::entry(109, 0).get(rdram), 1.0f, 120);
            break;
        case 40:
            if (busy(rdram, ctx, 109)) {
                f.call<func_8001BC68>(SfxTable::entry(109, 0).get(rdram), 0.0f, 120);
            }
            break;
        case 41: second(rdram, ctx, 15); break;
        case 42: stop_main_then_jingle(rdram, ctx, 59); break;
        case 43: stop_main_then_jingle(rdram, ctx, 61); break;
        case 44: finale(rdram, ctx, 48, 216, false); break;
        case 45: finale(rdram, ctx, 58, 216, true); break;
        case 46: return_jingle(rdram, ctx, 62); break;
        case 47: return_jingle(rdram, ctx, 63); break;
        case 48: finale(rdram, ctx, 48, 218, false); break;
        case 49: finale(rdram, ctx, 58, 218, true); break;
        default: break;  // 0, 35, 38: nothing
    }
}

