// The game's save data: a 1024-byte area of the global block, kept in the
// EEPROM as two identical copies, each with a checksum and a magic word, so
// that a damaged copy falls back to the other.
#include "game/function.h"
#include <initializer_list>

#include "game/records/eeprom_manager.h"
#include "game/records/pad.h"
#include "game/records/save_data.h"

namespace {

using game::SaveArea;
using game::SaveCopy;
using game::SaveImage;
using game::SavePieceEntry;
using game::SaveTables;

constexpr uint32_t kStackMinFree = 256;
constexpr int32_t kThreadId = 20;
constexpr int32_t kThreadPriority = 16;
constexpr uint32_t kImage = SaveImage::kAddress;
constexpr uint32_t kCopyB = SaveImage::copy_b.offset + SaveImage::kAddress;
constexpr uint32_t kEepMgr = game::GameEeprom::kGameRecord;

bool copy_valid(const Frame& f, uint32_t copy) {
    const auto sum = static_cast<uint16_t>(f.call<save_data_checksum>(copy));
    return f.get(copy, SaveCopy::checksum) == sum && f.get(copy, SaveCopy::magic) == SaveCopy::kMagic;
}

// Walks the piece table: gathering copies game state into the buffer,
// scattering copies the buffer back, both packed from offset 0.
void move_pieces(const Frame& f, uint32_t buffer, bool gather) {
    uint32_t offset = 0;
    for (uint32_t e = SaveTables::kPieceTable; e < SaveTables::kPieceTableEnd; e += SavePieceEntry::kSize) {
        const uint32_t addr = f.get(e, SavePieceEntry::address), size = f.get(e, SavePieceEntry::size);
        if (gather) {
            f.call<memory_copy_bytes>(buffer + offset, addr, size);
        } else {
            f.call<memory_copy_bytes>(addr, buffer + offset, size);
        }
        offset += size;
    }
}

void record_narrow(const Frame& f, uint32_t record, uint32_t halves) {
    f.call<halves_narrow_copy>(record, halves, SaveArea::kPackedElements);
}
void record_widen(const Frame& f, uint32_t record, uint32_t halves) {
    f.call<bytes_widen_copy>(halves, record, SaveArea::kPackedElements);
}
uint32_t single_record(uint32_t i) { return SaveArea::single_table.at(SaveArea::kAddress, i); }
uint32_t table_record(uint32_t row, uint32_t col) { return SaveArea::kAddress + SaveArea::two_level_slot(row, col); }

}  // namespace

// Start-up: the manager, then the save or the defaults, then the stored
// sound option.
GAME_FUNC(0x80069964, 0x58, save_data_startup) {
    Frame f(rdram, ctx);
    f.call<eeprom_manager_start>();
    if (f.call<save_data_load>() != 0) {
        f.call<memory_fill_halves>(SaveArea::kAddress, SaveArea::kSize, 0u);
        f.call<save_data_write_defaults>();
    }
    f.call<sound_option_apply>(static_cast<uint32_t>(SaveArea::sound_option.get(rdram, SaveArea::kAddress) >> 6));
}

GAME_FUNC(0x80069C10, 0x90, eeprom_manager_start) {
    Frame f(rdram, ctx);
    using game::GameEeprom;
    f.call<StackCheck_Init>(GameEeprom::kStackCheck, GameEeprom::kStackBottom, GameEeprom::kStackTop, 0u, kStackMinFree,
                            GameEeprom::kStackName);
    // The shadow is the 2048 bytes just above the stack.
    f.call<eepmgr_Create>(kEepMgr, game::PadMgr::kAddress, game::EepMgr::kType16k, GameEeprom::kShadow, kThreadId,
                          kThreadPriority, GameEeprom::kStackTop);
}

// save_data_load: r2 = 0 loaded, 1 failed (the area is left zero-filled).
GAME_FUNC(0x800697F0, 0x9C, save_data_load) {
    Frame f(rdram, ctx);
    f.call<memory_fill_halves>(SaveArea::kAddress, SaveArea::kSize, 0u);
    ZadoveStackFrame frame(ctx, SaveCopy::kSize);
    uint32_t buffer = frame.addr(0);
    if (f.call<save_data_read_copy>(buffer) != 0) return f.ret(1);
    move_pieces(f, buffer, false);
    f.ret(0);
}

// save_data_read_copy: (destination): r2 = 0 with the first valid copy's payload there, else 1.
GAME_FUNC(0x80069B34, 0xDC, save_data_read_copy) {
    Frame f(rdram, ctx);
    uint32_t dest = f.arg_u32(0);
    f.call<eepmgr_SendRead>(kEepMgr, kImage);
    if (f.call<eeprom_reply_wait>(kEepMgr) != 0) return f.ret(1);
    for (uint32_t copy : {kImage, kCopyB}) {
        if (copy_valid(f, copy)) {
            f.call<memory_copy_halves>(dest, copy, SaveCopy::kPayloadSize);
            return f.ret(0);
        }
    }
    f.ret(1);
}

// save_data_write: r2 = 0 written, 1 failed.
GAME_FUNC(0x8006988C, 0x74, save_data_write) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, SaveCopy::kSize);
    uint32_t buffer = frame.addr(0);
    move_pieces(f, buffer, true);
    f.call<save_data_copies_write>(buffer);
}

// save_data_write_defaults: writes the game's default payload; game state is left as it is.
GAME_FUNC(0x80069900, 0x64, save_data_write_defaults) {
    Frame f(rdram, ctx);
    ZadoveStackFrame frame(ctx, SaveImage::kSize);
    uint32_t buffer = frame.addr(0);
    copy_words(rdram, buffer, SaveTables::kDefaultImage, words_covering(SaveImage::kSize));
    f.call<save_data_copies_write>(buffer);
}

// save_data_copies_write: (source payload): both copies built and written; r2 = 0 or 1.
GAME_FUNC(0x80069A80, 0xB4, save_data_copies_write) {
    Frame f(rdram, ctx);
    uint32_t src = f.arg_u32(0);
    f.call<memory_copy_halves>(kImage, src, SaveCopy::kPayloadSize);
    uint16_t sum = static_cast<uint16_t>(f.call<save_data_checksum>(kImage));
    f.set(kImage, SaveCopy::checksum, sum);
    f.set(kImage, SaveCopy::magic, SaveCopy::kMagic);
    copy_words(rdram, kCopyB, kImage, words_covering(SaveCopy::kSize));
    f.call<eepmgr_SendWrite>(kEepMgr, kImage);
    f.ret(f.call<eeprom_reply_wait>(kEepMgr) != 0 ? 1 : 0);
}

// save_data_checksum: (copy): r2 = 16-bit rotate-and-xor sum of the payload.
GAME_FUNC(0x800699BC, 0xC4, save_data_checksum) {
    Frame f(rdram, ctx);
    uint32_t copy = f.arg_u32(0);
    uint32_t sum = 0;
    for (uint32_t i = 0; i < SaveCopy::kPayloadSize; i++) {
        uint32_t x = sum ^ rd<uint8_t>(rdram, copy + i);
        sum = ((x << 1) | (x >> 15)) & 0xFFFF;
    }
    f.ret(sum);
}

// sound_option_apply: (option 0-3): applies it through the sound layer and records it in the
// top two bits of the option byte.
GAME_FUNC(0x800694BC, 0x4C, sound_option_apply) {
    Frame f(rdram, ctx);
    uint32_t k = f.arg_u32(0);
    f.call<sound_request_music_mode>(SaveTables::sound_options.get(rdram, k));
    const uint8_t b = f.get(SaveArea::kAddress, SaveArea::sound_option);
    f.set(SaveArea::kAddress, SaveArea::sound_option, (b & 0x3F) | ((k << 6) & 0xFF));
}

GAME_FUNC(0x80069610, 0x34, ranking_name_store) {
    Frame f(rdram, ctx);
    record_narrow(f, single_record(f.arg_u32(0)), f.arg_u32(1));
}
GAME_FUNC(0x80069644, 0x40, ranking_name_load) {
    Frame f(rdram, ctx);
    record_widen(f, single_record(f.arg_u32(0)), f.arg_u32(1));
}
GAME_FUNC(0x80069684, 0x50, save_table_name_store) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), col = f.arg_u32(1);
    record_narrow(f, table_record(row, col), f.arg_u32(2));
}
GAME_FUNC(0x800696D4, 0x54, save_table_name_load) {
    Frame f(rdram, ctx);
    uint32_t row = f.arg_u32(0), col = f.arg_u32(1);
    record_widen(f, table_record(row, col), f.arg_u32(2));
}

// halves_narrow_copy: (destination bytes, source halfwords, count).
GAME_FUNC(0x80069508, 0x84, halves_narrow_copy) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    int32_t n = f.arg_s32(2);
    for (int32_t i = 0; i < n; i++) wr<uint8_t>(rdram, dst + i, rd<uint16_t>(rdram, src + 2 * i) & 0xFF);
}

// bytes_widen_copy: (destination halfwords, source bytes, count).
GAME_FUNC(0x8006958C, 0x84, bytes_widen_copy) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0), src = f.arg_u32(1);
    int32_t n = f.arg_s32(2);
    for (int32_t i = 0; i < n; i++) wr<uint16_t>(rdram, dst + 2 * i, rd<uint8_t>(rdram, src + i));
}

// progress_flag_update: (bit n): when bit n is set, clears the bit below it and bits 24-31.
GAME_FUNC(0x80069728, 0x44, progress_flag_update) {
    Frame f(rdram, ctx);
    uint32_t n = f.arg_u32(0);
    const uint32_t flags = f.get(SaveArea::kAddress, SaveArea::progress_flags);
    if ((flags >> (n & 31)) & 1) {
        f.set(SaveArea::kAddress, SaveArea::progress_flags, flags & ((1u << ((n - 1) & 31)) ^ 0xFFFFFFu));
    }
}

GAME_FUNC(0x8006976C, 0x84, save_second_flags_any) {
    Frame f(rdram, ctx);
    f.ret((f.get(SaveArea::kAddress, SaveArea::second_flags) & 0x1FFF0000u) != 0 ? 1 : 0);
}
