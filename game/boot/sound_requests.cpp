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


GAME_FUNC(0x800677CC, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(column_ok(f.arg_u32(0)) ? 1 : 0); }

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
    Frame f(rdram, ctx);
    f.ret(f.call<func_80018C98>(s16_arg(f.arg_u32(0))));
}
GAME_FUNC(0x80067A78, 0x34) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80018EBC>(s16_arg(f.arg_u32(0)), s16_arg(f.arg_u32(1))));
}
GAME_FUNC(0x80067AAC, 0x20) { forward(rdram, ctx, kTick); }
GAME_FUNC(0x80067ACC, 0x28) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80018CB0>(f.arg_u32(0), s16_arg(f.arg_u32(1))));
}
GAME_FUNC(0x80067AF4, 0x28) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80018C80>(s16_arg(f.arg_u32(0))));
}

// First free column of a row: the first that the query calls free gets
// the sound; 10 when all ten play.
GAME_FUNC(0x80067F78, 0x7C) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), args = f.arg_u32(1);
    int32_t c = 0;
    for (; c < kColumns; c++) {
        if (static_cast<int32_t>(f.call<func_80067930>(row, c)) == 0) {
            f.call<func_80067838>(row, c, args);
            break;
        }
    }
    f.ret(c);
}

GAME_FUNC(0x80067B3C, 0x38) {
    Frame f(rdram, ctx);
    int32_t n = rd<int32_t>(rdram, kCounter) + 1;
    if (n > 4) n = 1;
    wr<int32_t>(rdram, kCounter, n);
    f.ret(1);
}

// Screen coordinate to stereo position: -320..640 scaled by 10/25 with
// truncation, clamped outside that span (640 itself still gives 256).
GAME_FUNC(0x80067B74, 0x48) {
    Frame f(rdram, ctx);
    int32_t v = f.arg_s32(0);
    int32_t r;
    if (v < -320) {
        r = -128;
    } else if (v > 640) {
        r = 255;
    } else {
        r = static_cast<int16_t>(v * 10 / 25);
    }
    f.ret(static_cast<int64_t>(r));
}

GAME_FUNC(0x80067BBC, 0x3C) {
    Frame f(rdram, ctx);
    uint32_t x = f.arg_u32(0), y = f.arg_u32(1);
    int16_t px = static_cast<int16_t>(f.call<func_80067B74>(x));
    int16_t py = static_cast<int16_t>(f.call<func_80067B74>(y));
    wr<int16_t>(rdram, kArgs + kPanX, px);
    wr<int16_t>(rdram, kArgs + kPanY, py);
    done(ctx);
}

GAME_FUNC(0x80067BF8, 0x38) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0);
    pan(rdram, ctx, f.arg_u32(1), f.arg_u32(2));
    set_word(rdram, kWord1, a);
    done(ctx);
}
GAME_FUNC(0x80067C30, 0x38) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0);
    pan(rdram, ctx, f.arg_u32(1), f.arg_u32(2));
    set_word(rdram, kWord2, a);
    done(ctx);
}
GAME_FUNC(0x80067C68, 0x44) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1);
    pan(rdram, ctx, f.arg_u32(2), f.arg_u32(3));
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord2, b);
    done(ctx);
}
GAME_FUNC(0x80067CAC, 0x38) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0);
    pan(rdram, ctx, f.arg_u32(1), f.arg_u32(2));
    set_word(rdram, kWord3, a);
    done(ctx);
}
GAME_FUNC(0x80067CE4, 0x44) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1);
    pan(rdram, ctx, f.arg_u32(2), f.arg_u32(3));
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord3, b);
    done(ctx);
}
GAME_FUNC(0x80067D5C, 0x38) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0);
    pan(rdram, ctx, f.arg_u32(1), f.arg_u32(2));
    set_word(rdram, kWord5, a);
    done(ctx);
}
GAME_FUNC(0x80067D94, 0x44) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1);
    pan(rdram, ctx, f.arg_u32(2), f.arg_u32(3));
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord5, b);
    done(ctx);
}
GAME_FUNC(0x80067DD8, 0x4C) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1), c = f.arg_u32(2);
    uint32_t x = f.arg_u32(3), y = f.arg_u32(4);
    pan(rdram, ctx, x, y);
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord5, b);
    set_word(rdram, kWord6, c);
    done(ctx);
}
GAME_FUNC(0x80067E24, 0x44) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1);
    pan(rdram, ctx, f.arg_u32(2), f.arg_u32(3));
    set_word(rdram, kWord1, b);
    set_word(rdram, kWord2, a);
    done(ctx);
}

GAME_FUNC(0x80067D28, 0x10) {
    Frame f(rdram, ctx);
    set_word(rdram, kWord5, f.arg_u32(0));
    done(ctx);
}
GAME_FUNC(0x80067D38, 0x10) {
    Frame f(rdram, ctx);
    set_word(rdram, kWord6, f.arg_u32(0));
    done(ctx);
}
GAME_FUNC(0x80067D48, 0x14) {
    Frame f(rdram, ctx);
    set_word(rdram, kWord5, f.arg_u32(0));
    set_word(rdram, kWord6, f.arg_u32(1));
    done(ctx);
}
GAME_FUNC(0x80067E68, 0x10) {
    Frame f(rdram, ctx);
    set_word(rdram, kWord4, f.arg_u32(0));
    done(ctx);
}

// One-coordinate forms: y fixed at 60.
GAME_FUNC(0x80067E78, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80067BBC>(f.arg_u32(0), kDefaultY));
}
GAME_FUNC(0x80067E98, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80067BF8>(f.arg_u32(0), f.arg_u32(1), kDefaultY));
}
GAME_FUNC(0x80067EB8, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80067C30>(f.arg_u32(0), f.arg_u32(1), kDefaultY));
}
GAME_FUNC(0x80067ED8, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80067C68>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), kDefaultY));
}
GAME_FUNC(0x80067EF8, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80067CAC>(f.arg_u32(0), f.arg_u32(1), kDefaultY));
}
GAME_FUNC(0x80067F18, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80067CE4>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), kDefaultY));
}
GAME_FUNC(0x80067F38, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80067D5C>(f.arg_u32(0), f.arg_u32(1), kDefaultY));
}
GAME_FUNC(0x80067F58, 0x20) {
    Frame f(rdram, ctx);
    f.ret(f.call<func_80067E24>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), kDefaultY));
}


