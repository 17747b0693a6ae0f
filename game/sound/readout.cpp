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

void big(const Frame& f, uint32_t record, uint32_t x, uint32_t y, uint32_t code) {
    f.call<readout_draw_big_char>(record, x, y, code);
}

// One row of a label table, from column 1 of line 6.
template <class Table>
void draw_row(const Frame& f, uint32_t record, Table table, uint32_t row, uint32_t width) {
    for (uint32_t i = 0; i < width; i++) big(f, record, 1 + i, 6, f.get(table[width * row + i]));
}

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

// Large character: a0 = display record, a1 = x, a2 = y, a3 = code; its four
// tiles at the 2 x 2 cells of position (x, y).
GAME_FUNC(0x8001BE40, 0xB0, readout_draw_big_char) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0);
    const int32_t x = f.arg_s32(1), y = f.arg_s32(2);
    const uint32_t tile = 4 * f.arg_u32(3);
    // Top-left, top-right, bottom-left, bottom-right.
    for (int32_t k = 0; k < 4; k++) {
        f.call<layer_tile_code_store>(record, 2 * x + (k & 1), 2 * y + (k >> 1), (tile + k) & 0xFFFF);
    }
}

// readout_draw_label_a: label of table A: a0 = display record, a1 = row; its characters on line 6.
GAME_FUNC(0x8001BEF0, 0x90, readout_draw_label_a) {
    Frame f(rdram, ctx);
    const uint32_t record = f.arg_u32(0);
    const uint32_t row = f.arg_u32(1) & 0xFF;
    if (row < ReadoutLabels::kRowsA) draw_row(f, record, ReadoutLabels::table_a, row, ReadoutLabels::kWidthA);
}

// Number read-out: a0 = object, a1 = value; the label of value - 10, then its
// two digits on line 5. A tens digit of 0 is drawn blank.
GAME_FUNC(0x8001BF80, 0x9C, readout_draw_number) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    uint32_t n = (f.arg_u32(1) - 10) & 0xFF;
    const uint32_t record = f.get(object, GameObject::gfx);
    f.call<readout_draw_label_a>(record, n);
    uint32_t tens = 0;
    while (n >= 10) {
        n -= 10;
        tens++;
    }
    big(f, record, 1, 5, tens == 0 ? kBlankTens : tens);
    big(f, record, 2, 5, n);
}

// readout_draw_label_b: label of table B: a0 = object, a1 = row; its characters on line 6.
GAME_FUNC(0x8001C01C, 0x90, readout_draw_label_b) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t row = f.arg_u32(1);
    if (row >= ReadoutLabels::kRowsB) return;
    draw_row(f, f.get(object, GameObject::gfx), ReadoutLabels::table_b, row, ReadoutLabels::kWidthB);
}

// Set-up routine: the address of the read-out object's set-up.
GAME_FUNC(0x8001BE30, 0x10, readout_setup_address) {
    Frame f(rdram, ctx);
    f.ret(function_address<readout_setup>);
}

// Per-frame routine: the read-out object's; it does nothing.
GAME_FUNC(0x8001C0AC, 0x8, readout_frame_hook) {}

// Set-up: a0 = object; the read-out starts where the camera's centre is.
GAME_FUNC(0x8001C0B4, 0x4C, readout_setup) {
    Frame f(rdram, ctx);
    const uint32_t object = f.arg_u32(0);
    const uint32_t camera = f.get(GameGlobals::kAddress, GameGlobals::camera);
    f.set(object, GameObject::local_pos[0], f.get(camera, CameraRecord::centre[0]));
    f.set(object, GameObject::local_pos[1], f.get(camera, CameraRecord::centre[1]));
    f.call<display_start>(object, function_address<readout_frame_hook>, zadove_float_to_bits(1.0f),
                          zadove_float_to_bits(1.0f));
}
