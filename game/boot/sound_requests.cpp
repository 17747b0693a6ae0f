// The game's doorway into the sound layer: forwarding wrappers, the column
// check of the sound table, and the builders of the one shared argument
// block with its stereo position pair.
#include "boot/g2.h"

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
    ctx->r2 = zadove_call_addr(rdram, ctx, target, U32(ctx->r4), U32(ctx->r5), U32(ctx->r6), U32(ctx->r7));
}

// The table wrappers pass the row unchanged and the column as its signed
// halfword; a column outside 0-9 never reaches the sound layer.
void forward_column(uint8_t* rdram, zadove_context* ctx, uint32_t target) {
    if (!column_ok(ctx->r5)) {
        ctx->r2 = 0;
        return;
    }
    ctx->r2 = zadove_call_addr(rdram, ctx, target, U32(ctx->r4), s16_arg(ctx->r5), U32(ctx->r6));
}

void set_word(uint8_t* rdram, uint32_t field, uint32_t value) { wr<uint32_t>(rdram, kArgs + field, value); }

void pan(uint8_t* rdram, zadove_context* ctx, uint32_t x, uint32_t y) {
    zadove_call(rdram, ctx, func_80067BBC, x, y);
}

void done(zadove_context* ctx) { ctx->r2 = static_cast<gpr>(static_cast<int32_t>(kArgs)); }

}  // namespace

extern "C" {

void func_800677CC(uint8_t*, zadove_context* ctx) { ctx->r2 = column_ok(ctx->r4) ? 1 : 0; }

void func_800677F8(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kEvent); }
void func_80067818(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kEffect); }
void func_80067838(uint8_t* rdram, zadove_context* ctx) { forward_column(rdram, ctx, kTableStart); }
void func_80067878(uint8_t* rdram, zadove_context* ctx) { forward_column(rdram, ctx, kTableStop); }
void func_800678B0(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kStopAllButRow21); }
void func_800678D0(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kStopAll); }
void func_800678F0(uint8_t* rdram, zadove_context* ctx) { forward_column(rdram, ctx, kTableUpdate); }
void func_80067930(uint8_t* rdram, zadove_context* ctx) { forward_column(rdram, ctx, kTableQuery); }
void func_80067970(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kPause); }
void func_80067990(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kResume); }
void func_800679B0(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kScene); }
void func_800679D0(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kMusicMode); }
void func_800679F0(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kMusicStep); }
void func_80067A10(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kMusicPort); }
void func_80067A30(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kSetWord); }

void func_80067A50(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call_addr(rdram, ctx, kSetFactor, s16_arg(ctx->r4));
}
void func_80067A78(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call_addr(rdram, ctx, kSetHalfPair, s16_arg(ctx->r4), s16_arg(ctx->r5));
}
void func_80067AAC(uint8_t* rdram, zadove_context* ctx) { forward(rdram, ctx, kTick); }
void func_80067ACC(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call_addr(rdram, ctx, kLevelLoop, U32(ctx->r4), s16_arg(ctx->r5));
}
void func_80067AF4(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call_addr(rdram, ctx, kSetHalf, s16_arg(ctx->r4));
}

// First free column of a row: the first that the query calls free gets
// the sound; 10 when all ten play.
void func_80067F78(uint8_t* rdram, zadove_context* ctx) {
    uint32_t row = U32(ctx->r4), args = U32(ctx->r5);
    int32_t c = 0;
    for (; c < kColumns; c++) {
        if (static_cast<int32_t>(zadove_call(rdram, ctx, func_80067930, row, c)) == 0) {
            zadove_call(rdram, ctx, func_80067838, row, c, args);
            break;
        }
    }
    ctx->r2 = static_cast<gpr>(c);
}

void func_80067B3C(uint8_t* rdram, zadove_context* ctx) {
    int32_t n = rd<int32_t>(rdram, kCounter) + 1;
    if (n > 4) n = 1;
    wr<int32_t>(rdram, kCounter, n);
    ctx->r2 = 1;
}

// Screen coordinate to stereo position: -320..640 scaled by 10/25 with
// truncation, clamped outside that span (640 itself still gives 256).
void func_80067B74(uint8_t*, zadove_context* ctx) {
    int32_t v = S32(ctx->r4);
    int32_t r;
    if (v < -320) {
        r = -128;
    } else if (v > 640) {
        r = 255;
    } else {
        r = static_cast<int16_t>(v * 10 / 25);
    }
    ctx->r2 = static_cast<gpr>(static_cast<int64_t>(r));
}

void func_80067BBC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t x = U32(ctx->r4), y = U32(ctx->r5);
    int16_t px = static_cast<int16_t>(zadove_call(rdram, ctx, func_80067B74, x));
    int16_t py = static_cast<int16_t>(zadove_call(rdram, ctx, func_80067B74, y));
    wr<int16_t>(rdram, kArgs + kPanX, px);
    wr<int16_t>(rdram, kArgs + kPanY, py);
    done(ctx);
}

void func_80067BF8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4);
    pan(rdram, ctx, U32(ctx->r5), U32(ctx->r6));
    set_word(rdram, kWord1, a);
    done(ctx);
}
void func_80067C30(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4);
    pan(rdram, ctx, U32(ctx->r5), U32(ctx->r6));
    set_word(rdram, kWord2, a);
    done(ctx);
}
void func_80067C68(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5);
    pan(rdram, ctx, U32(ctx->r6), U32(ctx->r7));
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord2, b);
    done(ctx);
}
void func_80067CAC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4);
    pan(rdram, ctx, U32(ctx->r5), U32(ctx->r6));
    set_word(rdram, kWord3, a);
    done(ctx);
}
void func_80067CE4(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5);
    pan(rdram, ctx, U32(ctx->r6), U32(ctx->r7));
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord3, b);
    done(ctx);
}
void func_80067D5C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4);
    pan(rdram, ctx, U32(ctx->r5), U32(ctx->r6));
    set_word(rdram, kWord5, a);
    done(ctx);
}
void func_80067D94(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5);
    pan(rdram, ctx, U32(ctx->r6), U32(ctx->r7));
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord5, b);
    done(ctx);
}
void func_80067DD8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5), c = U32(ctx->r6);
    uint32_t x = U32(ctx->r7), y = zadove_arg(rdram, ctx, 4);
    pan(rdram, ctx, x, y);
    set_word(rdram, kWord1, a);
    set_word(rdram, kWord5, b);
    set_word(rdram, kWord6, c);
    done(ctx);
}
void func_80067E24(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5);
    pan(rdram, ctx, U32(ctx->r6), U32(ctx->r7));
    set_word(rdram, kWord1, b);
    set_word(rdram, kWord2, a);
    done(ctx);
}

void func_80067D28(uint8_t* rdram, zadove_context* ctx) {
    set_word(rdram, kWord5, U32(ctx->r4));
    done(ctx);
}
void func_80067D38(uint8_t* rdram, zadove_context* ctx) {
    set_word(rdram, kWord6, U32(ctx->r4));
    done(ctx);
}
void func_80067D48(uint8_t* rdram, zadove_context* ctx) {
    set_word(rdram, kWord5, U32(ctx->r4));
    set_word(rdram, kWord6, U32(ctx->r5));
    done(ctx);
}
void func_80067E68(uint8_t* rdram, zadove_context* ctx) {
    set_word(rdram, kWord4, U32(ctx->r4));
    done(ctx);
}

// One-coordinate forms: y fixed at 60.
void func_80067E78(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call(rdram, ctx, func_80067BBC, U32(ctx->r4), kDefaultY);
}
void func_80067E98(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call(rdram, ctx, func_80067BF8, U32(ctx->r4), U32(ctx->r5), kDefaultY);
}
void func_80067EB8(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call(rdram, ctx, func_80067C30, U32(ctx->r4), U32(ctx->r5), kDefaultY);
}
void func_80067ED8(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call(rdram, ctx, func_80067C68, U32(ctx->r4), U32(ctx->r5), U32(ctx->r6), kDefaultY);
}
void func_80067EF8(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call(rdram, ctx, func_80067CAC, U32(ctx->r4), U32(ctx->r5), kDefaultY);
}
void func_80067F18(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call(rdram, ctx, func_80067CE4, U32(ctx->r4), U32(ctx->r5), U32(ctx->r6), kDefaultY);
}
void func_80067F38(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call(rdram, ctx, func_80067D5C, U32(ctx->r4), U32(ctx->r5), kDefaultY);
}
void func_80067F58(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = zadove_call(rdram, ctx, func_80067E24, U32(ctx->r4), U32(ctx->r5), U32(ctx->r6), kDefaultY);
}

}  // extern "C"

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_800677CC, game::sysio::main_offset(0x800677CC), 0x2C},
    {func_800677F8, game::sysio::main_offset(0x800677F8), 0x20},
    {func_80067818, game::sysio::main_offset(0x80067818), 0x20},
    {func_80067838, game::sysio::main_offset(0x80067838), 0x40},
    {func_80067878, game::sysio::main_offset(0x80067878), 0x38},
    {func_800678B0, game::sysio::main_offset(0x800678B0), 0x20},
    {func_800678D0, game::sysio::main_offset(0x800678D0), 0x20},
    {func_800678F0, game::sysio::main_offset(0x800678F0), 0x40},
    {func_80067930, game::sysio::main_offset(0x80067930), 0x40},
    {func_80067970, game::sysio::main_offset(0x80067970), 0x20},
    {func_80067990, game::sysio::main_offset(0x80067990), 0x20},
    {func_800679B0, game::sysio::main_offset(0x800679B0), 0x20},
    {func_800679D0, game::sysio::main_offset(0x800679D0), 0x20},
    {func_800679F0, game::sysio::main_offset(0x800679F0), 0x20},
    {func_80067A10, game::sysio::main_offset(0x80067A10), 0x20},
    {func_80067A30, game::sysio::main_offset(0x80067A30), 0x20},
    {func_80067A50, game::sysio::main_offset(0x80067A50), 0x28},
    {func_80067A78, game::sysio::main_offset(0x80067A78), 0x34},
    {func_80067AAC, game::sysio::main_offset(0x80067AAC), 0x20},
    {func_80067ACC, game::sysio::main_offset(0x80067ACC), 0x28},
    {func_80067AF4, game::sysio::main_offset(0x80067AF4), 0x28},
    {func_80067B3C, game::sysio::main_offset(0x80067B3C), 0x38},
    {func_80067B74, game::sysio::main_offset(0x80067B74), 0x48},
    {func_80067BBC, game::sysio::main_offset(0x80067BBC), 0x3C},
    {func_80067BF8, game::sysio::main_offset(0x80067BF8), 0x38},
    {func_80067C30, game::sysio::main_offset(0x80067C30), 0x38},
    {func_80067C68, game::sysio::main_offset(0x80067C68), 0x44},
    {func_80067CAC, game::sysio::main_offset(0x80067CAC), 0x38},
    {func_80067CE4, game::sysio::main_offset(0x80067CE4), 0x44},
    {func_80067D28, game::sysio::main_offset(0x80067D28), 0x10},
    {func_80067D38, game::sysio::main_offset(0x80067D38), 0x10},
    {func_80067D48, game::sysio::main_offset(0x80067D48), 0x14},
    {func_80067D5C, game::sysio::main_offset(0x80067D5C), 0x38},
    {func_80067D94, game::sysio::main_offset(0x80067D94), 0x44},
    {func_80067DD8, game::sysio::main_offset(0x80067DD8), 0x4C},
    {func_80067E24, game::sysio::main_offset(0x80067E24), 0x44},
    {func_80067E68, game::sysio::main_offset(0x80067E68), 0x10},
    {func_80067E78, game::sysio::main_offset(0x80067E78), 0x20},
    {func_80067E98, game::sysio::main_offset(0x80067E98), 0x20},
    {func_80067EB8, game::sysio::main_offset(0x80067EB8), 0x20},
    {func_80067ED8, game::sysio::main_offset(0x80067ED8), 0x20},
    {func_80067EF8, game::sysio::main_offset(0x80067EF8), 0x20},
    {func_80067F18, game::sysio::main_offset(0x80067F18), 0x20},
    {func_80067F38, game::sysio::main_offset(0x80067F38), 0x20},
    {func_80067F58, game::sysio::main_offset(0x80067F58), 0x20},
    {func_80067F78, game::sysio::main_offset(0x80067F78), 0x7C},
});
