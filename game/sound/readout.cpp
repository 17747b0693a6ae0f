// A two-digit number and a line of large characters on an object's display
// record; each large character is a 2 x 2 block of tiles.
#include "game/function.h"
#include "game/sections.h"
#include "sound/sound_layer.h"

namespace {

using namespace game::sound::readout;

void big(uint8_t* rdram, zadove_context* ctx, uint32_t record, uint32_t x, uint32_t y, uint32_t code) {
    game::call<func_8001BE40>(rdram, ctx, record, x, y, code);
}

void draw_row(uint8_t* rdram, zadove_context* ctx, uint32_t record, uint32_t row_addr, uint32_t width) {
    for (uint32_t i = 0; i < width; i++) big(rdram, ctx, record, 1 + i, 6, rd<uint8_t>(rdram, row_addr + i));
}

}  // namespace

GAME_FUNC(0x8001BE40, 0xB0) {
    Frame f(rdram, ctx);
    uint32_t record = f.arg_u32(0);
    int32_t x = f.arg_s32(1), y = f.arg_s32(2);
    uint32_t tile = 4 * f.arg_u32(3);
    // Top-left, top-right, bottom-left, bottom-right.
    for (int32_t k = 0; k < 4; k++) {
        f.call<func_80050404>(record, 2 * x + (k & 1), 2 * y + (k >> 1), (tile + k) & 0xFFFF);
    }
}

GAME_FUNC(0x8001BEF0, 0x90) {
    Frame f(rdram, ctx);
    uint32_t record = f.arg_u32(0);
    uint32_t row = f.arg_u32(1) & 0xFF;
    if (row < kLabelsARows) draw_row(rdram, ctx, record, kLabelsA + kLabelsAWidth * row, kLabelsAWidth);
}

GAME_FUNC(0x8001BF80, 0x9C) {
    Frame f(rdram, ctx);
    uint32_t object = f.arg_u32(0);
    uint32_t n = (f.arg_u32(1) - 10) & 0xFF;
    uint32_t record = rd<uint32_t>(rdram, object + kObjGfx);
    f.call<func_8001BEF0>(record, n);
    uint32_t tens = 0;
    while (n >= 10) {
        n -= 10;
        tens++;
    }
    big(rdram, ctx, record, 1, 5, tens == 0 ? kBlankTens : tens);
    big(rdram, ctx, record, 2, 5, n);
}

GAME_FUNC(0x8001C01C, 0x90) {
    Frame f(rdram, ctx);
    uint32_t object = f.arg_u32(0);
    uint32_t row = f.arg_u32(1);
    if (row >= kLabelsBRows) return;
    draw_row(rdram, ctx, rd<uint32_t>(rdram, object + kObjGfx), kLabelsB + kLabelsBWidth * row, kLabelsBWidth);
}

GAME_FUNC(0x8001BE30, 0x10) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(0x8001C0B4u));
}

GAME_FUNC(0x8001C0AC, 0x8) { (void)rdram, (void)ctx; }

GAME_FUNC(0x8001C0B4, 0x4C) {
    Frame f(rdram, ctx);
    constexpr uint32_t kPerFrame = 0x8001C0AC;
    uint32_t object = f.arg_u32(0);
    uint32_t source = rd<uint32_t>(rdram, kGlobalsRecord);
    wr<uint32_t>(rdram, object + kObjWordA, rd<uint32_t>(rdram, source + kRecordWordA));
    wr<uint32_t>(rdram, object + kObjWordB, rd<uint32_t>(rdram, source + kRecordWordB));
    f.call<func_8006E154>(object, kPerFrame, zadove_float_to_bits(1.0f), zadove_float_to_bits(1.0f));
}

