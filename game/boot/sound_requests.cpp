// The game's doorway into the sound layer: forwarding wrappers, the column
// check of the sound table, and the builders of the one shared argument
// block with its stereo position pair.
#include "game/function.h"
#include "boot/system_io.h"

namespace {

using namespace game::sysio;
using namespace game::sysio::sound;

// The low 16 bits of a register, taken as signed, as the console code
// passes halfword arguments on.
int32_t s16_arg(gpr r) { return static_cast<int16_t>(static_cast<uint16_t>(r)); }

bool column_ok(gpr column) {
    int32_t c = s16_arg(column);
    return c >= 0 && c < kColumns;
}

void forward(uint8_t* rdram, zadove_context* ctx, uint32_t target) {
    game::ret(ctx, game::call_addr(rdram, ctx, target, U32(ctx->r4), U32(ctx->r5), U32(ctx->r6), U32(ctx->r7)));
}

// The table wrappers pass the row unchanged and the column as its signed
// halfword; a column outside 0-9 never reaches the sound layer.
void forward_column(uint8_t* rdram, zadove_context* ctx, uint32_t target) {
    if (!column_ok(ctx->r5)) {
        game::ret(ctx, 0);
        return;
    }
    game::ret(ctx, game::call_addr(rdram, ctx, target, U32(ctx->r4), s16_arg(ctx->r5), U32(ctx->r6)));
}

void set_word(uint8_t* rdram, uint32_t field, uint32_t value) { wr<uint32_t>(rdram, kArgs + field, value); }

void pan(uint8_t* rdram, zadove_context* ctx, uint32_t x, uint32_t y) {
    game::call<func_80067BBC>(rdram, ctx, x, y);
}

void done(zadove_context* ctx) { game::ret(ctx, static_cast<int32_t>(kArgs)); }

}  // namespace


GAME_FUNC(0x800677CC, 0x2C) { game::ret(ctx, column_ok(ctx->r4) ? 1 : 0); }

GAME_FUNC(0x800677F8, 0x20) { forward(rdram, ctx, kEvent); }
GAME_FUNC(0x80067818, 0x20) { forward(rdram, ctx, kEffect); }
GAME_FUNC(0x80067838, 0x40) { forward_column(rdram, ctx, kTableStart); }
GAME_FUNC(0x80067878, 0x38) { forward_column(rdram, ctx, kTableStop); }
GAME_FUNC(0x800678B0, 0x20) { forward(rdram, ctx, kStopAllButRow21); }
GAME_FUNC(0x800678D0, 0x20) { forward(rdram, ctx, kStopAll); }
GAME_FUNC(0x800678F0, 0x40) { forward_column(rdram, ctx, kTableUpdate); }
GAME_FUNC(0x80067930, 0x40) { forward_column(rdram, ctx, kTableQuery); }
GAME_FUNC(0x80067970, 0x20) { forward(rdram, ctx, kPause); }
GAME_FUNC(0x80067990, 0x20) { forward(rdram, ctx, kResume); }
GAME_FUNC(0x800679B0, 0x20) { forward(rdram, ctx, kScene); }
GAME_FUNC(0x800679D0, 0x20) { forward(rdram, ctx, kMusicMode); }
GAME_FUNC(0x800679F0, 0x20) { forward(rdram, ctx, kMusicStep); }
GAME_FUNC(0x80067A10, 0x20) { forward(rdram, ctx, kMusicPort); }
GAME_FUNC(0x80067A30, 0x20) { forward(rdram, ctx, kSetWord); }

GAME_FUNC(0x80067A50, 0x28) {
    game::ret(ctx, game::call<func_80018C98>(rdram, ctx, s16_arg(ctx->r4)));
}
GAME_FUNC(0x80067A78, 0x34) {
    game::ret(ctx, game::call<func_80018EBC>(rdram, ctx, s16_arg(ctx->r4), s16_arg(ctx->r5)));
}
GAME_FUNC(0x80067AAC, 0x20) { forward(rdram, ctx, kTick); }
GAME_FUNC(0x80067ACC, 0x28) {
    game::ret(ctx, game::call<func_80018CB0>(rdram, ctx, U32(ctx->r4), s16_arg(ctx->r5)));
}
GAME_FUNC(0x80067AF4, 0x28) {
    game::ret(ctx, game::call<func_80018C80>(rdram, ctx, s16_arg(ctx->r4)));
}

// First free column of a row: the first that the query calls free gets
// the sound; 10 when all ten play.
GAME_FUNC(0x80067F78, 0x7C) {
    uint32_t row = U32(ctx->r4), args = U32(ctx->r5);
    int32_t c = 0;
    for (; c < kColumns; c++) {
        if (static_cast<int32_t>(game::call<func_80067930>(rdram, ctx, row, c)) == 0) {
            game::call<func_80067838>(rdram, ctx, row, c, args);
            break;
        }
    }
    game::ret(ctx, c);
}

GAME_FUNC(0x80067B3C, 0x38) {
    int32_t n = rd<int32_t>(rdram, kCounter) + 1;
    if (n > 4) n = 1;
    wr<int32_t>(rdram, kCounter, n);
    game::ret(ctx, 1);
}

// Screen coordinate to stereo position: -320..640 scaled by 10/25 with
// truncation, clamped outside that span (640 itself still gives 256).
GAME_FUNC(0x80067B74, 0x48) {
    int32_t v = S32(ctx->r4);
    int32_t r;
    if (v < -320) {
        r = -128;
    } else if (v > 640) {
        r = 255;
    } else {
        r = static_cast<int16_t>(v * 10 / 25);
    }
    game::ret(ctx, static_cast<int64_t>(r));
}

GAME_FUNC(0x80067BBC, 0x3C) {
    uint32_t x = U32(ctx->r4), y = U32(ctx->r5);
    int16_t px = static_cast<int16_t>(game::call<func_80067B74>(rdram, ctx, x));
    int16_t py = static_cast<int16_t>(game::call<func_80067B74>(rdram, ctx, y));
    wr<int16_t>(rdram, kArgs + kPanX, px);
    wr<int16_t>(rdram, kArgs + kPanY, py);
    done(ctx);
}

GAME_FUNC(0x80067BF8, 0x38) {
    uint32_t a = U32(ctx->r4);
    pan(rdram, ctx, U32(ctx->r5), U32(ctx->r6));
    set_word(rdram, kWord1, a);
    done(ctx);
}
GAME_FUNC(0x80067C30, 0x38) {
    uint32_t a = U32(ctx->r4);
    pan(rdram, ctx, U32(ctx->r5), U32(ctx->r6));
    set_word(rdram, kWord2, a);
    done(ctx);
}
GAME_FUNC(0x80067C68, 0x44) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5);
    pan(rdram, ctx, U32(ctx->r6), U32(ctx->r7));
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord2, b);
    done(ctx);
}
GAME_FUNC(0x80067CAC, 0x38) {
    uint32_t a = U32(ctx->r4);
    pan(rdram, ctx, U32(ctx->r5), U32(ctx->r6));
    set_word(rdram, kWord3, a);
    done(ctx);
}
GAME_FUNC(0x80067CE4, 0x44) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5);
    pan(rdram, ctx, U32(ctx->r6), U32(ctx->r7));
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord3, b);
    done(ctx);
}
GAME_FUNC(0x80067D5C, 0x38) {
    uint32_t a = U32(ctx->r4);
    pan(rdram, ctx, U32(ctx->r5), U32(ctx->r6));
    set_word(rdram, kWord5, a);
    done(ctx);
}
GAME_FUNC(0x80067D94, 0x44) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5);
    pan(rdram, ctx, U32(ctx->r6), U32(ctx->r7));
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord5, b);
    done(ctx);
}
GAME_FUNC(0x80067DD8, 0x4C) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5), c = U32(ctx->r6);
    uint32_t x = U32(ctx->r7), y = zadove_arg(rdram, ctx, 4);
    pan(rdram, ctx, x, y);
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord5, b);
    set_word(rdram, kWord6, c);
    done(ctx);
}
GAME_FUNC(0x80067E24, 0x44) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5);
    pan(rdram, ctx, U32(ctx->r6), U32(ctx->r7));
    set_word(rdram, kWord1, b);
    set_word(rdram, kWord2, a);
    done(ctx);
}

GAME_FUNC(0x80067D28, 0x10) {
    set_word(rdram, kWord5, U32(ctx->r4));
    done(ctx);
}
GAME_FUNC(0x80067D38, 0x10) {
    set_word(rdram, kWord6, U32(ctx->r4));
    done(ctx);
}
GAME_FUNC(0x80067D48, 0x14) {
    set_word(rdram, kWord5, U32(ctx->r4));
    set_word(rdram, kWord6, U32(ctx->r5));
    done(ctx);
}
GAME_FUNC(0x80067E68, 0x10) {
    set_word(rdram, kWord4, U32(ctx->r4));
    done(ctx);
}

// One-coordinate forms: y fixed at 60.
GAME_FUNC(0x80067E78, 0x20) {
    game::ret(ctx, game::call<func_80067BBC>(rdram, ctx, U32(ctx->r4), kDefaultY));
}
GAME_FUNC(0x80067E98, 0x20) {
    game::ret(ctx, game::call<func_80067BF8>(rdram, ctx, U32(ctx->r4), U32(ctx->r5), kDefaultY));
}
GAME_FUNC(0x80067EB8, 0x20) {
    game::ret(ctx, game::call<func_80067C30>(rdram, ctx, U32(ctx->r4), U32(ctx->r5), kDefaultY));
}
GAME_FUNC(0x80067ED8, 0x20) {
    game::ret(ctx, game::call<func_80067C68>(rdram, ctx, U32(ctx->r4), U32(ctx->r5), U32(ctx->r6), kDefaultY));
}
GAME_FUNC(0x80067EF8, 0x20) {
    game::ret(ctx, game::call<func_80067CAC>(rdram, ctx, U32(ctx->r4), U32(ctx->r5), kDefaultY));
}
GAME_FUNC(0x80067F18, 0x20) {
    game::ret(ctx, game::call<func_80067CE4>(rdram, ctx, U32(ctx->r4), U32(ctx->r5), U32(ctx->r6), kDefaultY));
}
GAME_FUNC(0x80067F38, 0x20) {
    game::ret(ctx, game::call<func_80067D5C>(rdram, ctx, U32(ctx->r4), U32(ctx->r5), kDefaultY));
}
GAME_FUNC(0x80067F58, 0x20) {
    game::ret(ctx, game::call<func_80067E24>(rdram, ctx, U32(ctx->r4), U32(ctx->r5), U32(ctx->r6), kDefaultY));
}


