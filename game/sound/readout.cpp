// A two-digit number and a line of large characters on an object's display
// record; each large character is a 2 x 2 block of tiles.
#include "game/function.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/readout_labels.h"

namespace game::sound {
namespace {

constexpr uint8_t kBlankTens = 45;  // the large character drawn for a tens digit of 0

void big(uint8_t* rdram, zadove_context* ctx, uint32_t record, uint32_t x, uint32_t y, uint32_t code) {
    call<func_8001BE40>(rdram, ctx, record, x, y, code);
}

// One row of a label table, from column 1 of line 6.
template <class Table>
void draw_row(uint8_t* rdram, zadove_context* ctx, uint32_t record, Table table, uint32_t row, uint32_t width) {
    for (uint32_t i = 0; i < width; i++) big(rdram, ctx, record, 1 + i, 6, table.get(rdram, width * row + i));
}

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

GAME_FUNC(0x8001BE40, 0xB0) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0);
    const int32_t x = f.arg_s32(1), y = f.arg_s32(2);
    const uint32_t tile = 4 * f.arg_u32(3);
    // Top-left, top-right, bottom-left, bottom-right.
    for (int32_t k = 0; k < 4; k++) {
        f.call<func_80050404>(record, 2 * x + (k & 1), 2 * y + (k >> 1), (tile + k) & 0xFFFF);
    }
}

GAME_FUNC(0x8001BEF0, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0);
    const uint32_t row = f.arg_u32(1) & 0xFF;
    if (row < ReadoutLabels::kRowsA) draw_row(rdram, ctx, record, ReadoutLabels::table_a, row, ReadoutLabels::kWidthA);
}

GAME_FUNC(0x8001BF80, 0x9C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    uint32_t n = (f.arg_u32(1) - 10) & 0xFF;
    const uint32_t record = f.get(object, GameObject::gfx);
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
    const uint32_t object = f.arg_u32(0);
    const uint32_t row = f.arg_u32(1);
    if (row >= ReadoutLabels::kRowsB) return;
    draw_row(rdram, ctx, f.get(object, GameObject::gfx), ReadoutLabels::table_b, row, ReadoutLabels::kWidthB);
}

GAME_FUNC(0x8001BE30, 0x10) {
    Frame f(rdram, ctx);
    f.ret(function_address<func_8001C0B4>);
}

GAME_FUNC(0x8001C0AC, 0x8) { (void)rdram, (void)ctx; }

// The read-out starts where the camera's centre is.
GAME_FUNC(0x8001C0B4, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(object, GameObject::local_pos[0], f.get(camera, CameraRecord::centre[0]));
    f.set(object, GameObject::local_pos[1], f.get(camera, CameraRecord::centre[1]));
    f.call<func_8006E154>(object, function_address<func_8001C0AC>, zadove_float_to_bits(1.0f),
                          zadove_float_to_bits(1.0f));
}
