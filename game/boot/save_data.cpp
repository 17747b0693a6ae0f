// The game's save data: a 1024-byte area of the global block, kept in the
// EEPROM as two identical copies, each with a checksum and a magic word, so
// that a damaged copy falls back to the other.
#include "game/function.h"
#include <initializer_list>

#include "boot/system_services.h"
#include "boot/stack_check.h"
#include "objects/object_utils.h"

namespace {

using namespace game::boot;
using namespace game::boot::save;

uint32_t u32_at(uint8_t* rdram, uint32_t a) { return rd<uint32_t>(rdram, a); }
void set_result(zadove_context* ctx, int32_t v) { game::ret(ctx, v); }

// SavePieceEntry
constexpr uint32_t kPieceAddr = 0;
constexpr uint32_t kPieceSize = 8;

bool copy_valid(uint8_t* rdram, zadove_context* ctx, uint32_t copy) {
    uint16_t sum = static_cast<uint16_t>(game::call<func_800699BC>(rdram, ctx, copy));
    return rd<uint16_t>(rdram, copy + kChecksumOff) == sum && u32_at(rdram, copy + kMagicOff) == kMagic;
}

// Walks the piece table: gathering copies game state into the buffer,
// scattering copies the buffer back, both packed from offset 0.
void move_pieces(uint8_t* rdram, zadove_context* ctx, uint32_t buffer, bool gather) {
    uint32_t offset = 0;
    for (uint32_t e = kPieceTable; e < kPieceTableEnd; e += kPieceEntrySize) {
        uint32_t addr = u32_at(rdram, e + kPieceAddr), size = u32_at(rdram, e + kPieceSize);
        if (gather) {
            game::call<func_800655F4>(rdram, ctx, buffer + offset, addr, size);
        } else {
            game::call<func_800655F4>(rdram, ctx, addr, buffer + offset, size);
        }
        offset += size;
    }
}

void record_narrow(uint8_t* rdram, zadove_context* ctx, uint32_t record, uint32_t halves) {
    game::call<func_80069508>(rdram, ctx, record, halves, kRecordElements);
}
void record_widen(uint8_t* rdram, zadove_context* ctx, uint32_t record, uint32_t halves) {
    game::call<func_8006958C>(rdram, ctx, halves, record, kRecordElements);
}
uint32_t single_record(uint32_t i) { return kSingleTable + kRecordStride * i; }
uint32_t table_record(uint32_t row, uint32_t col) { return kTwoLevelTable + kRowStride * row + kRecordStride * col; }

}  // namespace

// Start-up: the manager, then the save or the defaults, then the stored
// sound option.
GAME_FUNC(0x80069964, 0x58) {
    Frame f(rdram, ctx);
    f.call<func_80069C10>();
    if (f.call<func_800697F0>() != 0) {
        f.call<func_80065728>(kArea, kAreaSize, 0u);
        f.call<func_80069900>();
    }
    f.call<func_800694BC>(static_cast<uint32_t>(rd<uint8_t>(rdram, kSoundOptionByte) >> 6));
}

GAME_FUNC(0x80069C10, 0x90) {
    Frame f(rdram, ctx);
    f.call<StackCheck_Init>(kStackCheckEntry, kStackBottom, kStackTop, 0u, kStackMinFree, kName);
    f.call<eepmgr_Create>(kEepMgr, kPadMgr, kEepType, kStackTop, kThreadId, kThreadPriority,
                kStackTop);
}

// r2 = 0 loaded, 1 failed (the area is left zero-filled).
GAME_FUNC(0x800697F0, 0x9C) {
    Frame f(rdram, ctx);
    f.call<func_80065728>(kArea, kAreaSize, 0u);
    ZadoveStackFrame frame(ctx, kCopySize);
    uint32_t buffer = frame.addr(0);
    if (f.call<func_80069B34>(buffer) != 0) return set_result(ctx, 1);
    move_pieces(rdram, ctx, buffer, false);
    set_result(ctx, 0);
}

// (destination): r2 = 0 with the first valid copy's payload there, else 1.
GAME_FUNC(0x80069B34, 0xDC) {
    Frame f(rdram, ctx);
    uint32_t dest = f.arg_u32(0);
    f.call<eepmgr_SendRead>(kEepMgr, kImage);
    if (f.call<func_8007D508>(kEepMgr) != 0) return set_result(ctx, 1);
    for (uint32_t copy : {kImage, kCopyB}) {
        if (copy_valid(rdram, ctx, copy)) {
            f.call<func_80065528>(dest, copy, kPayloadSize);
            return set_result(ctx, 0);
        }
    }
    set_result(ctx, 1);
}

// r2 = 0 written, 1 failed.
GAME_FUNC(0x8006988C, 0x74) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, kCopySize);
    uint32_t buffer = frame.addr(0);
    move_pieces(rdram, ctx, buffer, true);
    f.call<func_80069A80>(buffer);
}

// Writes the game's default payload; game state is left as it is.
GAME_FUNC(0x80069900, 0x64) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, kImageSize);
    uint32_t buffer = frame.addr(0);
    for (uint32_t i = 0; i < kImageSize; i += 4) wr<uint32_t>(rdram, buffer + i, u32_at(rdram, kDefaultImage + i));
    f.call<func_80069A80>(buffer);
}

// (source payload): both copies built and written; r2 = 0 or 1.
GAME_FUNC(0x80069A80, 0xB4) {
    Frame f(rdram, ctx);
    uint32_t src = f.arg_u32(0);
    f.call<func_80065528>(kImage, src, kPayloadSize);
    uint16_t sum = static_cast<uint16_t>(f.call<func_800699BC>(kImage));
    wr<uint16_t>(rdram, kImage + kChecksumOff, sum);
    wr<uint32_t>(rdram, kImage + kMagicOff, kMagic);
    for (uint32_t i = 0; i < kCopySize; i += 4) wr<uint32_t>(rdram, kCopyB + i, u32_at(rdram, kImage + i));
    f.call<eepmgr_SendWrite>(kEepMgr, kImage);
    set_result(ctx, f.call<func_8007D508>(kEepMgr) != 0 ? 1 : 0);
}

// (copy): r2 = 16-bit rotate-and-xor sum of the payload.
GAME_FUNC(0x800699BC, 0xC4) {
    Frame f(rdram, ctx);
    uint32_t copy = f.arg_u32(0);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kPayloadSize; i++) {
        uint32_t x = sum ^ rd<uint8_t>(rdram, copy + i);
        sum = ((x << 1) | (x >> 15)) & 0xFFFF;
    }
    f.ret(sum);
}

// (option 0-3): applies it through the sound layer and records it in the
// top two bits of the option byte.
GAME_FUNC(0x800694BC, 0x4C) {
    Frame f(rdram, ctx);
    uint32_t k = f.arg_u32(0);
    f.call<func_800679D0>(u32_at(rdram, kSoundOptionTable + 4 * k));
    uint8_t b = rd<uint8_t>(rdram, kSoundOptionByte);
    wr<uint8_t>(rdram, kSoundOptionByte, (b & 0x3F) | ((k << 6) & 0xFF));
}

GAME_FUNC(0x80069610, 0x34) {
    Frame f(rdram, ctx);
    record_narrow(rdram, ctx, single_record(f.arg_u32(0)), f.arg_u32(1));
}
GAME_FUNC(0x80069644, 0x40) {
    Frame f(rdram, ctx);
    record_widen(rdram, ctx, single_record(f.arg_u32(0)), f.arg_u32(1));
}
GAME_FUNC(0x80069684, 0x50) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), col = f.arg_u32(1);
    record_narrow(rdram, ctx, table_record(row, col), f.arg_u32(2));
}
GAME_FUNC(0x800696D4, 0x54) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), col = f.arg_u32(1);
    record_widen(rdram, ctx, table_record(row, col), f.arg_u32(2));
}

// (destination bytes, source halfwords, count).
GAME_FUNC(0x80069508, 0x84) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    int32_t n = f.arg_s32(2);
    for (int32_t i = 0; i < n; i++) wr<uint8_t>(rdram, dst + i, rd<uint16_t>(rdram, src + 2 * i) & 0xFF);
}

// (destination halfwords, source bytes, count).
GAME_FUNC(0x8006958C, 0x84) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    int32_t n = f.arg_s32(2);
    for (int32_t i = 0; i < n; i++) wr<uint16_t>(rdram, dst + 2 * i, rd<uint8_t>(rdram, src + i));
}

// (bit n): when bit n is set, clears the bit below it and bits 24-31.
GAME_FUNC(0x80069728, 0x44) {
    Frame f(rdram, ctx);
    uint32_t n = f.arg_u32(0);
    uint32_t flags = u32_at(rdram, kProgressFlags);
    if ((flags >> (n & 31)) & 1) wr<uint32_t>(rdram, kProgressFlags, flags & ((1u << ((n - 1) & 31)) ^ 0xFFFFFFu));
}

GAME_FUNC(0x8006976C, 0x84) {
    Frame f(rdram, ctx);
    f.ret((u32_at(rdram, kSecondFlags) & 0x1FFF0000u) != 0 ? 1 : 0);
}

