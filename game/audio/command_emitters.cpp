// Leaf routines that each fill one 8-byte audio command slot (a0); the
// caller advances its own write pointer.
#include "game/function.h"
#include "game/records/audio_microcode.h"

namespace game::audio {
namespace {

uint32_t u8(uint32_t x) { return x & 0xFFu; }
uint32_t u16(uint32_t x) { return x & 0xFFFFu; }

void put(uint8_t* rdram, zadove_context* ctx, uint32_t w0, uint32_t w1) {
    AudioCommand::put(rdram, game::arg_u32(rdram, ctx, 0), w0, w1);
}

uint32_t a(uint8_t* rdram, zadove_context* ctx, int n) { return game::arg_u32(rdram, ctx, n); }

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// 0x02 clear.
GAME_FUNC(0x80000FA0, 0x20) {
    put(rdram, ctx, 0x02000000u | (a(rdram, ctx, 1) & 0xFFFFFFu), a(rdram, ctx, 2));
}
// 0x03.
GAME_FUNC(0x800011EC, 0x24) {
    put(rdram, ctx, 0x03000000u | u16(a(rdram, ctx, 3)), a(rdram, ctx, 1) << 16 | u16(a(rdram, ctx, 2)));
}
// 0x07 with a flags byte.
GAME_FUNC(0x80001228, 0x24) {
    put(rdram, ctx, 0x07000000u | u8(a(rdram, ctx, 1)) << 16 | u16(a(rdram, ctx, 2)), a(rdram, ctx, 3));
}
// 0x07 with the flags byte fixed at 2.
GAME_FUNC(0x8000124C, 0x18) {
    put(rdram, ctx, 0x07020000u | u16(a(rdram, ctx, 1)), a(rdram, ctx, 2));
}
// 0x08 set buffers.
GAME_FUNC(0x80000FF8, 0x34) {
    put(rdram, ctx, 0x08000000u | u8(a(rdram, ctx, 1)) << 16 | u16(a(rdram, ctx, 2)),
        a(rdram, ctx, 3) << 16 | u16(a(rdram, ctx, 4)));
}
// 0x0E.
GAME_FUNC(0x80001164, 0x34) {
    put(rdram, ctx, 0x0E000000u | u8(a(rdram, ctx, 1)) << 16 | u16(a(rdram, ctx, 4)),
        a(rdram, ctx, 2) << 16 | u16(a(rdram, ctx, 3)));
}
// 0x11.
GAME_FUNC(0x80001064, 0x24) {
    put(rdram, ctx, 0x11000000u | u16(a(rdram, ctx, 3)), a(rdram, ctx, 1) << 16 | u16(a(rdram, ctx, 2)));
}
// 0x12.
GAME_FUNC(0x80001088, 0x34) {
    put(rdram, ctx, 0x12000000u | u8(a(rdram, ctx, 1)) << 16 | u16(a(rdram, ctx, 2)),
        a(rdram, ctx, 3) << 16 | u16(a(rdram, ctx, 4)));
}
// 0x14 load into DMEM: a1 DMEM address, a2 bytes (in 16-byte units), a3 physical source.
GAME_FUNC(0x800010C4, 0x28) {
    put(rdram, ctx, 0x14000000u | u8(a(rdram, ctx, 2) >> 4) << 16 | u16(a(rdram, ctx, 1)), a(rdram, ctx, 3));
}
// 0x15 store from DMEM.
GAME_FUNC(0x800010EC, 0x28) {
    put(rdram, ctx, 0x15000000u | u8(a(rdram, ctx, 2) >> 4) << 16 | u16(a(rdram, ctx, 1)), a(rdram, ctx, 3));
}
// 0x16.
GAME_FUNC(0x80001114, 0x1C) {
    put(rdram, ctx, 0x16000000u, a(rdram, ctx, 1) << 16 | u16(a(rdram, ctx, 2)));
}
// 0x17.
GAME_FUNC(0x80001148, 0x1C) {
    put(rdram, ctx, 0x17000000u | u8(a(rdram, ctx, 1)) << 16, a(rdram, ctx, 2));
}
// 0x19.
GAME_FUNC(0x80001198, 0x34) {
    put(rdram, ctx, 0x19000000u | u8(a(rdram, ctx, 4)) << 16 | u16(a(rdram, ctx, 3)),
        a(rdram, ctx, 1) << 16 | u16(a(rdram, ctx, 2)));
}

// Entry points left among the emitters that do nothing.
GAME_FUNC(0x80000FC0, 0x38) {}
GAME_FUNC(0x8000102C, 0x38) {}
GAME_FUNC(0x800010BC, 0x8) {}
GAME_FUNC(0x80001130, 0x18) {}
GAME_FUNC(0x800011CC, 0x20) {}
GAME_FUNC(0x80001210, 0x18) {}

