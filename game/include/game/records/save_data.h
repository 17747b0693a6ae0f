// The save: the area of the game's globals that is saved, the 2048-byte
// EEPROM image of two checked copies, and the tables in game data that
// say what goes into it.
#pragma once

#include "game/record.h"

namespace game {

// The saved area (1024 bytes of GameGlobals at kAddress).
struct SaveArea {
    static constexpr uint32_t kAddress = 0x800F8E58;
    static constexpr uint32_t kSize = 1024;
    static constexpr uint32_t kPackedSlot = 8;  // a packed record: six bytes in an eight-byte slot
    static constexpr uint32_t kPackedElements = 6;
    static constexpr uint32_t kTwoLevelRowStride = 40;  // five slots a row
    // The first word as a whole (its top byte is `sound_option`).
    static constexpr Field<uint32_t> option_word{0x000};
    static constexpr Field<uint8_t> sound_option{0x000};  // bits 6-7: the sound output option
    static constexpr Field<uint32_t> progress_flags{0x004};
    // Non-zero once the screen particle layers are to fall into view.
    static constexpr Field<uint32_t> particles_start{0x0EC};
    static constexpr ArrayField<uint8_t, 5, kPackedSlot> single_table{0x00A};
    static constexpr uint32_t kTwoLevelTable = 0x032;
    static constexpr uint32_t two_level_slot(uint32_t row, uint32_t column) {
        return kTwoLevelTable + kTwoLevelRowStride * row + kPackedSlot * column;
    }
    // The stage parameters: five counts, option bits, then the packed word.
    static constexpr ArrayField<uint16_t, 5> stage_param_counts{0x3F0};
    static constexpr Field<uint16_t> stage_param_options{0x3FA};
    static constexpr Field<uint32_t> first_flags{0x3F8};        // bits 4-5: the highest open menu entry
    static constexpr Field<uint32_t> second_flags{0x3FC};       // bits 16-28 tested
    static constexpr Field<uint16_t> second_flags_high{0x3FC};  // bits 16-18: the stage a saved game continues at

    // The ranking: five scores, each before its packed name in `single_table`.
    static constexpr ArrayField<uint16_t, 5, kPackedSlot> ranking_scores{0x008};
    // Bits 26-27 of the option word: the screen layout, 0 wide.
    static constexpr uint32_t kLayoutShift = 26, kLayoutMask = 3;
    // The best scores of each stage (row 4 x world + stage): five u16, best
    // first, each before its packed name in the two-level table.
    static constexpr uint32_t kStageBestScores = 0x030;
    static constexpr uint32_t stage_best_score(uint32_t row, uint32_t rank) {
        return kStageBestScores + kTwoLevelRowStride * row + kPackedSlot * rank;
    }
    // The progress record's packed bytes behind stage_param_counts (the
    // bytes of stage_param_options and the first two of second_flags): the
    // flag bits, the 2-bit values, the round marks, and the round to go on
    // at in bits 0-2 of the last. The round marks' third field spans bytes
    // 2 and 3 (bits 7-8 of second_flags_high).
    static constexpr ArrayField<uint8_t, 4> progress_bytes{0x3FA};
};

// One copy of the save as it lies in the EEPROM image.
struct SaveCopy {
    static constexpr uint32_t kSize = 1024;
    static constexpr uint32_t kPayloadSize = 1018;
    static constexpr uint32_t kMagic = 0x81317531;
    static constexpr uint32_t kPayload = 0x000;
    static constexpr Field<uint16_t> checksum{0x3FA};
    static constexpr Field<uint32_t> magic{0x3FC};
};

// The buffer of every EEPROM transfer: two identical copies.
struct SaveImage {
    static constexpr uint32_t kAddress = 0x800F97F8;
    static constexpr uint32_t kSize = 2048;
    static constexpr Embedded<SaveCopy> copy_a{0x000}, copy_b{0x400};
};

// A piece of game state that goes into the payload.
struct SavePieceEntry {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint32_t> address{0x0}, size{0x8};
};

// Tables of the game's data behind the save.
struct SaveTables {
    static constexpr uint32_t kPieceTable = 0x800A6F1C, kPieceTableEnd = 0x800A6F58;  // SavePieceEntry
    static constexpr uint32_t kDefaultImage = 0x800A6F58;                             // 2048 bytes
    static constexpr GlobalArray<uint32_t, 3> sound_options{0x800A6F10};              // by option
};

}  // namespace game
