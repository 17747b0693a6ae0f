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
    game::call<func_80069C10>(rdram, ctx);
    if (game::call<func_800697F0>(rdram, ctx) != 0) {
        game::call<func_80065728>(rdram, ctx, kArea, kAreaSize, 0u);
        game::call<func_80069900>(rdram, ctx);
    }
    game::call<func_800694BC>(rdram, ctx, static_cast<uint32_t>(rd<uint8_t>(rdram, kSoundOptionByte) >> 6));
}

GAME_FUNC(0x80069C10, 0x90) {
    game::call<StackCheck_Init>(rdram, ctx, kStackCheckEntry, kStackBottom, kStackTop, 0u, kStackMinFree, kName);
    game::call<eepmgr_Create>(rdram, ctx, kEepMgr, kPadMgr, kEepType, kStackTop, kThreadId, kThreadPriority,
                kStackTop);
}

// r2 = 0 loaded, 1 failed (the area is left zero-filled).
GAME_FUNC(0x800697F0, 0x9C) {
    game::call<func_80065728>(rdram, ctx, kArea, kAreaSize, 0u);
    ZadoveStackFrame frame(ctx, kCopySize);
    uint32_t buffer = frame.addr(0);
    if (game::call<func_80069B34>(rdram, ctx, buffer) != 0) return set_result(ctx, 1);
    move_pieces(rdram, ctx, buffer, false);
    set_result(ctx, 0);
}

// (destination): r2 = 0 with the first valid copy's payload there, else 1.
GAME_FUNC(0x80069B34, 0xDC) {
    uint32_t dest = static_cast<uint32_t>(ctx->r4);
    game::call<eepmgr_SendRead>(rdram, ctx, kEepMgr, kImage);
    if (game::call<func_8007D508>(rdram, ctx, kEepMgr) != 0) return set_result(ctx, 1);
    for (uint32_t copy : {kImage, kCopyB}) {
        if (copy_valid(rdram, ctx, copy)) {
            game::call<func_80065528>(rdram, ctx, dest, copy, kPayloadSize);
            return set_result(ctx, 0);
        }
    }
    set_result(ctx, 1);
}

// r2 = 0 written, 1 failed.
GAME_FUNC(0x8006988C, 0x74) {
    ZadoveStackFrame frame(ctx, kCopySize);
    uint32_t buffer = frame.addr(0);
    move_pieces(rdram, ctx, buffer, true);
    game::call<func_80069A80>(rdram, ctx, buffer);
}

// Writes the game's default payload; game state is left as it is.
GAME_FUNC(0x80069900, 0x64) {
    ZadoveStackFrame frame(ctx, kImageSize);
    uint32_t buffer = frame.addr(0);
    for (uint32_t i = 0; i < kImageSize; i += 4) wr<uint32_t>(rdram, buffer + i, u32_at(rdram, kDefaultImage + i));
    game::call<func_80069A80>(rdram, ctx, buffer);
}

// (source payload): both copies built and written; r2 = 0 or 1.
GAME_FUNC(0x80069A80, 0xB4) {
    uint32_t src = static_cast<uint32_t>(ctx->r4);
    game::call<func_80065528>(rdram, ctx, kImage, src, kPayloadSize);
    uint16_t sum = static_cast<uint16_t>(game::call<func_800699BC>(rdram, ctx, kImage));
    wr<uint16_t>(rdram, kImage + kChecksumOff, sum);
    wr<uint32_t>(rdram, kImage + kMagicOff, kMagic);
    for (uint32_t i = 0; i < kCopySize; i += 4) wr<uint32_t>(rdram, kCopyB + i, u32_at(rdram, kImage + i));
    game::call<eepmgr_SendWrite>(rdram, ctx, kEepMgr, kImage);
    set_result(ctx, game::call<func_8007D508>(rdram, ctx, kEepMgr) != 0 ? 1 : 0);
}

// (copy): r2 = 16-bit rotate-and-xor sum of the payload.
GAME_FUNC(0x800699BC, 0xC4) {
    uint32_t copy = static_cast<uint32_t>(ctx->r4);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kPayloadSize; i++) {
        uint32_t x = sum ^ rd<uint8_t>(rdram, copy + i);
        sum = ((x << 1) | (x >> 15)) & 0xFFFF;
    }
    game::ret(ctx, sum);
}

// (option 0-3): applies it through the sound layer and records it in the
// top two bits of the option byte.
GAME_FUNC(0x800694BC, 0x4C) {
    uint32_t k = static_cast<uint32_t>(ctx->r4);
    game::call<func_800679D0>(rdram, ctx, u32_at(rdram, kSoundOptionTable + 4 * k));
    uint8_t b = rd<uint8_t>(rdram, kSoundOptionByte);
    wr<uint8_t>(rdram, kSoundOptionByte, (b & 0x3F) | ((k << 6) & 0xFF));
}

GAME_FUNC(0x80069610, 0x34) {
    record_narrow(rdram, ctx, single_record(static_cast<uint32_t>(ctx->r4)), static_cast<uint32_t>(ctx->r5));
}
GAME_FUNC(0x80069644, 0x40) {
    record_widen(rdram, ctx, single_record(static_cast<uint32_t>(ctx->r4)), static_cast<uint32_t>(ctx->r5));
}
GAME_FUNC(0x80069684, 0x50) {
    uint32_t row = static_cast<uint32_t>(ctx->r4), col = static_cast<uint32_t>(ctx->r5);
    record_narrow(rdram, ctx, table_record(row, col), static_cast<uint32_t>(ctx->r6));
}
GAME_FUNC(0x800696D4, 0x54) {
    uint32_t row = static_cast<uint32_t>(ctx->r4), col = static_cast<uint32_t>(ctx->r5);
    record_widen(rdram, ctx, table_record(row, col), static_cast<uint32_t>(ctx->r6));
}

// (destination bytes, source halfwords, count).
GAME_FUNC(0x80069508, 0x84) {
    uint32_t dst = static_cast<uint32_t>(ctx->r4), src = static_cast<uint32_t>(ctx->r5);
    int32_t n = static_cast<int32_t>(ctx->r6);
    for (int32_t i = 0; i < n; i++) wr<uint8_t>(rdram, dst + i, rd<uint16_t>(rdram, src + 2 * i) & 0xFF);
}

// (destination halfwords, source bytes, count).
GAME_FUNC(0x8006958C, 0x84) {
    uint32_t dst = static_cast<uint32_t>(ctx->r4), src = static_cast<uint32_t>(ctx->r5);
    int32_t n = static_cast<int32_t>(ctx->r6);
    for (int32_t i = 0; i < n; i++) wr<uint16_t>(rdram, dst + 2 * i, rd<uint8_t>(rdram, src + i));
}

// (bit n): when bit n is set, clears the bit below it and bits 24-31.
GAME_FUNC(0x80069728, 0x44) {
    uint32_t n = static_cast<uint32_t>(ctx->r4);
    uint32_t flags = u32_at(rdram, kProgressFlags);
    if ((flags >> (n & 31)) & 1) wr<uint32_t>(rdram, kProgressFlags, flags & ((1u << ((n - 1) & 31)) ^ 0xFFFFFFu));
}

GAME_FUNC(0x8006976C, 0x84) {
    game::ret(ctx, (u32_at(rdram, kSecondFlags) & 0x1FFF0000u) != 0 ? 1 : 0);
}

