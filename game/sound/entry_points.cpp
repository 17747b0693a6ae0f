// The sound layer's face towards the game: start-up, the per-frame tick,
// pause and output mode, the scene change that picks each scene's music, the
// game's sound events, the held-sound table and a few setters and queries.
#include "game/function.h"
#include <initializer_list>

#include "game/sections.h"
#include "sound/sound_layer.h"

namespace {

using namespace game::sound;
namespace ms = game::sound::music_slot;

template <class... Args>
gpr call(uint8_t* rdram, zadove_context* ctx, uint32_t address, Args... args) {
    return game::call_addr(rdram, ctx, address, args...);
}

uint32_t handle(uint8_t* rdram, uint32_t slot_word) { return rd<uint32_t>(rdram, slot_word); }

void set_start_mode(uint8_t* rdram, int32_t mode) {
    uint32_t main = handle(rdram, kMainMusic);
    if (main != 0) wr<int32_t>(rdram, main + ms::kStartMode, mode);
}

void play(uint8_t* rdram, zadove_context* ctx, int32_t piece, int32_t fade = 0) {
    game::call<func_80011600>(rdram, ctx, piece, fade);
}

void game_sound(uint8_t* rdram, zadove_context* ctx, int32_t sound) { call(rdram, ctx, addr::kGameSound, sound, 0); }

void event(uint8_t* rdram, zadove_context* ctx, int32_t number) { game::call<func_80010A74>(rdram, ctx, number); }

void stop_held(uint8_t* rdram, zadove_context* ctx) { game::call<func_80011C64>(rdram, ctx); }

bool busy(uint8_t* rdram, zadove_context* ctx, int32_t row) {
    return static_cast<int32_t>(game::call<func_80011928>(rdram, ctx, row, 0)) == 1;
}

void start_row(uint8_t* rdram, zadove_context* ctx, int32_t row) { call(rdram, ctx, addr::kTableSoundStart, row, 0, 0); }
void stop_row(uint8_t* rdram, zadove_context* ctx, int32_t row) { game::call<func_80011990>(rdram, ctx, row, 0); }

// A short cut-away: loops are silenced, the held sounds go after five frames.
void cut(uint8_t* rdram, zadove_context* ctx, int32_t piece) {
    wr<uint8_t>(rdram, kLoopsSuppressed, 1);
    wr<int16_t>(rdram, kHeldCountdown, 5);
    play(rdram, ctx, piece);
    game::call<func_80011C3C>(rdram, ctx);
}

// End of a stage; `dim_first` picks the order of the dim-release and the
// loop suppression, which differs between the event groups.
void finale(uint8_t* rdram, zadove_context* ctx, int32_t piece, int32_t sound, bool dim_first) {
    if (dim_first) {
        if (rd<uint8_t>(rdram, kDimmed) != 0) event(rdram, ctx, 21);
        wr<uint8_t>(rdram, kLoopsSuppressed, 1);
        wr<int16_t>(rdram, kEventWord, 0);
    } else {
        wr<uint8_t>(rdram, kLoopsSuppressed, 1);
        if (rd<uint8_t>(rdram, kDimmed) != 0) event(rdram, ctx, 21);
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
    uint32_t main = handle(rdram, kMainMusic);
    if (main != 0) call(rdram, ctx, addr::kMusicStop, main, 0);
    game::call<func_80011400>(rdram, ctx, 60);
    wr<uint32_t>(rdram, kMainMusic, static_cast<uint32_t>(call(rdram, ctx, addr::kMusicStartQueued, piece, 0, 0)));
}

void stop_main_then_jingle(uint8_t* rdram, zadove_context* ctx, int32_t piece) {
    set_start_mode(rdram, 1);
    game::call<func_8001137C>(rdram, ctx, 180);
    game::call<func_80011434>(rdram, ctx, piece, 0);
}

bool main_piece_is(uint8_t* rdram, std::initializer_list<int16_t> pieces) {
    uint32_t main = handle(rdram, kMainMusic);
    if (main == 0) return false;
    int16_t piece = rd<int16_t>(rdram, main + ms::kPiece);
    for (int16_t p : pieces) {
        if (p == piece) return true;
    }
    return false;
}

void cue(uint8_t* rdram, zadove_context* ctx, int32_t effect) {
    call(rdram, ctx, addr::kEffectCue, effect, 0, 2, 63, 1.0f);
}

// Scene code -> music piece, for codes 1..68.
constexpr int8_t kScenePieces[68] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 17, 2,  8,  35, 36, 45, 20, 31, 32, 33, 34, 11, 16,
    18, 22, 25, 23, 19, 24, 26, 27, 28, 29, 15, 42, 12, 21, 13, 46, 38, 30, 39, 43, 14, 44, 52,
    37, 53, 40, 41, 47, 48, 49, 50, 51, 56, 54, 55, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66,
};

constexpr int32_t kEventCount = 50;
constexpr uint32_t kEventJump = 0x80010A9C;
constexpr uint32_t kEventJumpTable = 0x800A1E10;

}  // namespace

// ---------------------------------------------------------------------------
// Start-up and tick
// ---------------------------------------------------------------------------

GAME_FUNC(0x80010520, 0x38) {
    Frame f(rdram, ctx);
    call(rdram, ctx, addr::kDriverStartUp);
    call(rdram, ctx, addr::kMusicStartUp);
    f.call<func_80011360>();
    f.call<func_80011A1C>();
}

// Engines first, then the processor turns their records into driver
// commands; nothing is flushed while a driver reset is in progress.
GAME_FUNC(0x80018FF8, 0x48) {
    call(rdram, ctx, addr::kMusicStep);
    call(rdram, ctx, addr::kEffectStep);
    call(rdram, ctx, addr::kProcessor);
    if (rd<uint8_t>(rdram, kResetPending) == 0) call(rdram, ctx, addr::kRingFlush);
}

GAME_FUNC(0x80010558, 0xE8) {
    Frame f(rdram, ctx);
    f.call<func_80018FF8>();

    int16_t countdown = rd<int16_t>(rdram, kHeldCountdown);
    if (countdown >= 0) {
        if (countdown == 0) stop_held(rdram, ctx);
        wr<int16_t>(rdram, kHeldCountdown, countdown - 1);
    }

    constexpr int32_t kRow = 118;
    int16_t pending = rd<int16_t>(rdram, kRow118Pending);
    bool row_busy = busy(rdram, ctx, kRow);
    if (pending == kNoPending) {
        if (row_busy) call(rdram, ctx, addr::kEffectVolume, rd<uint32_t>(rdram, sfx_entry(kRow, 0)), 0.0f, 60);
        return;
    }
    ZadoveStackFrame frame(ctx, 8);
    wr<int16_t>(rdram, frame.addr(0), pending);
    call(rdram, ctx, row_busy ? addr::kTableSoundUpdate : addr::kTableSoundStart, kRow, 0, frame.addr(0));
    wr<int16_t>(rdram, kRow118Pending, kNoPending);
}

// ---------------------------------------------------------------------------
// Pause, resume, output mode
// ---------------------------------------------------------------------------

GAME_FUNC(0x80010640, 0x48) {
    Frame f(rdram, ctx);
    if (rd<uint8_t>(rdram, kPaused) != 0) return;
    wr<uint8_t>(rdram, kPaused, 1);
    call(rdram, ctx, addr::kEffectPause, 1);
    f.call<func_80011A74>();
    f.call<func_80011540>();
}

GAME_FUNC(0x80010688, 0x44) {
    Frame f(rdram, ctx);
    if (rd<uint8_t>(rdram, kPaused) == 0) return;
    wr<uint8_t>(rdram, kPaused, 0);
    call(rdram, ctx, addr::kEffectPause, 0);
    f.call<func_80011AAC>();
    f.call<func_80011540>();
}

GAME_FUNC(0x80011A74, 0x38) { cue(rdram, ctx, 84); }
GAME_FUNC(0x80011AAC, 0x38) { cue(rdram, ctx, 96); }

GAME_FUNC(0x80011540, 0xC0) {
    float volume = 1.0f;
    if (rd<uint8_t>(rdram, kPaused) != 0) {
        volume = 0.5f;
    } else if (rd<uint8_t>(rdram, kDimmed) != 0) {
        volume = 0.6f;
    }
    for (uint32_t word : {kMainMusic, kSecondMusic}) {
        uint32_t slot = handle(rdram, word);
        if (slot != 0) call(rdram, ctx, addr::kMusicVolume, slot, volume, 0);
    }
}

GAME_FUNC(0x800106CC, 0x64) {
    Frame f(rdram, ctx);
    static constexpr int32_t kModes[3] = {0, 3, 1};
    uint32_t option = f.arg_u32(0);
    if (option < 3) call(rdram, ctx, addr::kOutputModeRecord, kModes[option]);
}

// ---------------------------------------------------------------------------
// Music helpers
// ---------------------------------------------------------------------------

GAME_FUNC(0x80011360, 0x1C) {
    wr<uint32_t>(rdram, kMainMusic, 0);
    wr<uint32_t>(rdram, kSecondMusic, 0);
    wr<uint32_t>(rdram, kThirdMusic, 0);
}

GAME_FUNC(0x80011600, 0x8C) {
    Frame f(rdram, ctx);
    int32_t piece = static_cast<int16_t>(f.arg_u32(0));
    int32_t fade = static_cast<int16_t>(f.arg_u32(1));
    if (piece < 0) return;
    f.call<func_8001137C>(fade);
    uint32_t main = static_cast<uint32_t>(call(rdram, ctx, addr::kMusicStartQueued, piece, 0, 0));
    wr<uint32_t>(rdram, kMainMusic, main);
    f.call<func_80011540>();
    call(rdram, ctx, addr::kMusicEnableMask, main, 0);
    call(rdram, ctx, addr::kMusicMode, rd<int32_t>(rdram, kLastMusicMode));
    call(rdram, ctx, addr::kVariantChoice, 2);
}

namespace {
void stop_music(uint8_t* rdram, zadove_context* ctx, uint32_t word, int32_t fade) {
    uint32_t slot = handle(rdram, word);
    if (slot != 0) call(rdram, ctx, addr::kMusicStop, slot, fade);
    wr<uint32_t>(rdram, word, 0);
}
void start_now(uint8_t* rdram, zadove_context* ctx, uint32_t word, int32_t piece, int32_t arg) {
    uint32_t slot = static_cast<uint32_t>(call(rdram, ctx, addr::kMusicStartNow, piece, arg, 1));
    wr<uint32_t>(rdram, word, slot);
    call(rdram, ctx, addr::kMusicEnableMask, slot, 0);
}
}  // namespace

GAME_FUNC(0x8001137C, 0x34) {
    Frame f(rdram, ctx);
    stop_music(rdram, ctx, kMainMusic, static_cast<int16_t>(f.arg_u32(0)));
}
GAME_FUNC(0x80011400, 0x34) {
    Frame f(rdram, ctx);
    stop_music(rdram, ctx, kSecondMusic, static_cast<int16_t>(f.arg_u32(0)));
}
GAME_FUNC(0x800113B0, 0x50) {
    Frame f(rdram, ctx);
    start_now(rdram, ctx, kSecondMusic, static_cast<int16_t>(f.arg_u32(0)), static_cast<int16_t>(f.arg_u32(1)));
}
GAME_FUNC(0x80011434, 0x50) {
    Frame f(rdram, ctx);
    start_now(rdram, ctx, kThirdMusic, static_cast<int16_t>(f.arg_u32(0)), static_cast<int16_t>(f.arg_u32(1)));
}

GAME_FUNC(0x8001168C, 0x38) {
    Frame f(rdram, ctx);
    f.call<func_8001137C>(0);
    f.call<func_80011400>(0);
    uint32_t third = handle(rdram, kThirdMusic);
    if (third != 0) call(rdram, ctx, addr::kMusicStop, third, 0);
}

GAME_FUNC(0x800109DC, 0x54) {
    Frame f(rdram, ctx);
    f.ret(main_piece_is(rdram, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 17, 20, 35, 36, 37, 45, 50, 53}) ? 1 : 0);
}

GAME_FUNC(0x80011484, 0x64) {
    Frame f(rdram, ctx);
    if (f.call<func_800109DC>() != 1) return;
    if (rd<uint8_t>(rdram, kInterrupting) == 0) {
        wr<int16_t>(rdram, kSavedPiece, rd<int16_t>(rdram, handle(rdram, kMainMusic) + ms::kPiece));
    }
    wr<uint8_t>(rdram, kInterrupting, 1);
    play(rdram, ctx, 20);
}

GAME_FUNC(0x800114E8, 0x58) {
    if (rd<uint8_t>(rdram, kInterrupting) == 0) return;
    wr<uint8_t>(rdram, kInterrupting, 0);
    if (main_piece_is(rdram, {20})) play(rdram, ctx, rd<int16_t>(rdram, kSavedPiece));
}

GAME_FUNC(0x800116C4, 0x25C) {
    Frame f(rdram, ctx);
    int16_t code = rd<int16_t>(rdram, kSceneCode);
    f.ret((code <= 0 || code > 68) ? static_cast<gpr>(-1) : static_cast<gpr>(kScenePieces[code - 1]));
}

GAME_FUNC(0x80010A30, 0x44) {
    for (int i = 0; i < 10; i++) game_sound(rdram, ctx, 215);
}

// ---------------------------------------------------------------------------
// Held-sound table
// ---------------------------------------------------------------------------

GAME_FUNC(0x80011928, 0x68) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), column = f.arg_u32(1);
    if (row >= kSfxRows || column >= kSfxColumns) {
        f.ret(-1);
        return;
    }
    f.ret(rd<uint32_t>(rdram, sfx_entry(row, column)) != 0 ? 1 : 0);
}

namespace {
void stop_entry(uint8_t* rdram, zadove_context* ctx, uint32_t row, uint32_t column) {
    uint32_t entry = sfx_entry(row, column);
    uint32_t slot = rd<uint32_t>(rdram, entry);
    if (slot != 0) call(rdram, ctx, addr::kEffectStop, slot);
    wr<uint32_t>(rdram, entry, 0);
}
}  // namespace

// The column is bounded as well as the row: past column 9 of row 118 the
// write would land beyond the table.
GAME_FUNC(0x80011990, 0x8C) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), column = f.arg_u32(1);
    if (row >= kSfxRows || column >= kSfxColumns) return;
    stop_entry(rdram, ctx, row, column);
    // Row 50's sound comes with a companion in row 28.
    if (row == 50) stop_entry(rdram, ctx, 28, 0);
}

GAME_FUNC(0x80011A1C, 0x58) {
    for (uint32_t i = 0; i < kSfxRows * kSfxColumns; i++) wr<uint32_t>(rdram, kSfxTable + 4 * i, 0);
}

GAME_FUNC(0x80011C3C, 0x28) {
    Frame f(rdram, ctx);
    call(rdram, ctx, addr::kEffectStopAll);
    f.call<func_80011A1C>();
}

// Row 21 is spared: it keeps playing across scene changes.
GAME_FUNC(0x80011C64, 0x8C) {
    Frame f(rdram, ctx);
    for (uint32_t row = 0; row < kSfxRows; row++) {
        if (row == 21) continue;
        for (uint32_t column = 0; column < kSfxColumns; column++) f.call<func_80011990>(row, column);
    }
}

// ---------------------------------------------------------------------------
// Level-driven looping sounds
// ---------------------------------------------------------------------------

GAME_FUNC(0x80018CB0, 0x1B8) {
    Frame f(rdram, ctx);
    uint32_t mode = f.arg_u32(0);
    int16_t level = static_cast<int16_t>(f.arg_u32(1));
    if (rd<uint8_t>(rdram, kLoopsSuppressed) != 0) {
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
    wr<int16_t>(rdram, kScene50Select, f.arg_u32(0)); }
GAME_FUNC(0x80018C98, 0x18) {
    Frame f(rdram, ctx);
    wr<uint8_t>(rdram, kCatalogueFlag, f.arg_u32(0)); }
GAME_FUNC(0x80018EBC, 0x2C) {
    Frame f(rdram, ctx);
    wr<int16_t>(rdram, kStoredA, f.arg_u32(0));
    wr<int16_t>(rdram, kStoredB, f.arg_u32(1));
}
GAME_FUNC(0x80018EE8, 0xC) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kChannelFlags, f.arg_u32(0)); }

GAME_FUNC(0x80018EF4, 0x9C) {
    Frame f(rdram, ctx);
    // Mask bit i is set when flag bit kFlagBit[i] is clear.
    static constexpr int kFlagBit[8] = {1, 7, 0, 3, 2, 4, 6, 5};
    uint8_t flags = rd<uint32_t>(rdram, kChannelFlags) & 0xFF;
    uint32_t mask = 0;
    for (int i = 0; i < 8; i++) {
        if ((flags & (1u << kFlagBit[i])) == 0) mask |= 1u << i;
    }
    f.ret(mask);
}

GAME_FUNC(0x80018E68, 0x54) {
    Frame f(rdram, ctx);
    uint32_t main = handle(rdram, kMainMusic);
    if (main == 0) {
        f.ret(-1);
        return;
    }
    int32_t player = rd<int16_t>(rdram, main + ms::kPlayer);
    int8_t port = static_cast<int8_t>(call(rdram, ctx, addr::kChannelPort, player, 15, 0));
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
    wr<uint8_t>(rdram, kEventFlag, 0);
    wr<uint8_t>(rdram, kCatalogueFlag, 0);
    wr<uint8_t>(rdram, kLoopsSuppressed, 0);
    wr<int16_t>(rdram, kEventWord, 0);

    if (rd<uint8_t>(rdram, kPaused) != 0) f.call<func_80010688>();
    if (rd<uint8_t>(rdram, kInterrupting) != 0) f.call<func_800114E8>();
    if (rd<uint8_t>(rdram, kDimmed) != 0) event(rdram, ctx, 21);
    if (rd<int32_t>(rdram, kLastMusicMode) == 3) call(rdram, ctx, addr::kMusicMode, 1);

    if (code == 0) {
        stop_held(rdram, ctx);
        return;
    }
    if (code == 69) {
        call(rdram, ctx, addr::kMusicStartUp);
        f.call<func_80011360>();
        f.call<func_80011A1C>();
        return;
    }

    int16_t config = (code == 37 || code == 39) ? 2 : code == 49 ? 4 : 0;
    wr<int16_t>(rdram, kSceneConfig, config);
    f.call<func_80011C3C>();
    wr<int16_t>(rdram, kSceneCode, code);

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
        call(rdram, ctx, addr::kConfigSwitch, config);
        f.call<func_80011A1C>();
        f.call<func_80011360>();
    }
    f.call<func_80011400>(0);
    play(rdram, ctx, piece, 120);

    uint32_t main = handle(rdram, kMainMusic);
    if (main == 0) return;
    wr<int16_t>(rdram, main + ms::kStartDelay, 20);
    if (code == 36) {
        call(rdram, ctx, addr::kMusicEnableMask, main, static_cast<uint32_t>(f.call<func_80018EF4>()));
    } else if (code == 50) {
        int16_t select = rd<int16_t>(rdram, kScene50Select);
        if (select != 1) {
            uint32_t mask = select == 2 ? 0x0008 : select == 3 ? 0x000C : 0x000E;
            call(rdram, ctx, addr::kMusicEnableMask, main, mask);
        }
    }
}

GAME_FUNC(0x80010A74, 0x8EC) {
    Frame f(rdram, ctx);
    uint32_t number = f.arg_u32(0);
    if (number >= static_cast<uint32_t>(kEventCount)) switch_error(__func__, kEventJump, kEventJumpTable);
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
            call(rdram, ctx, addr::kMusicEnableMask, handle(rdram, kSecondMusic), mask);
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
        case 15: wr<uint8_t>(rdram, kEventFlag, 1); break;
        case 16: wr<uint8_t>(rdram, kEventFlag, 0); break;
        case 17: finale(rdram, ctx, 48, 203, false); break;
        case 18:
            f.call<func_800114E8>();
            game_sound(rdram, ctx, 135);
            break;
        case 19: return_jingle(rdram, ctx, 32); break;
        case 20:
            wr<uint8_t>(rdram, kDimmed, 1);
            f.call<func_80011540>();
            break;
        case 21:
            wr<uint8_t>(rdram, kDimmed, 0);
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
            uint32_t main = handle(rdram, kMainMusic);
            if (main != 0) call(rdram, ctx, addr::kMusicVolume, main, 0.7f, 0);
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
            call(rdram, ctx, addr::kEffectVolume, rd<uint32_t>(rdram, sfx_entry(109, 0)), 1.0f, 120);
            break;
        case 40:
            if (busy(rdram, ctx, 109)) {
                call(rdram, ctx, addr::kEffectVolume, rd<uint32_t>(rdram, sfx_entry(109, 0)), 0.0f, 120);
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

