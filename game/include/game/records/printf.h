// The state of one printf conversion and the game-data tables the
// formatter reads.
#pragma once

#include "game/record.h"

namespace game {

// One conversion, in the formatter's frame.
struct PrintField {
    static constexpr uint32_t kSize = 0x38;
    static constexpr int32_t kFlagSpace = 0x01, kFlagPlus = 0x02, kFlagMinus = 0x04, kFlagAlternate = 0x08,
                             kFlagZero = 0x10;    // `flags`
    static constexpr Field<int64_t> value{0x00};  // or a double over the same eight bytes
    static constexpr Field<double> value_double{0x00};
    static constexpr Field<uint32_t> s{0x08};
    static constexpr Field<int32_t> prefix_len{0x0C}, prefix_zeros{0x10}, first_len{0x14}, first_zeros{0x18},
        second_len{0x1C}, second_zeros{0x20}, prec{0x24}, width{0x28}, nchar{0x2C}, flags{0x30};
    static constexpr Field<uint8_t> qual{0x34};
};

// Tables in game data.
struct PrintfTables {
    static constexpr uint32_t kQualifierChars = 0x800B32F0, kFlagChars = 0x800B32F4;
    static constexpr uint32_t kFlagBits = 0x800B32FC;  // one word per flag character
    static constexpr uint32_t kSpaces = 0x800AB9D0, kZeros = 0x800AB9F4, kFillRun = 32;
    static constexpr uint32_t kLowerDigits = 0x800ABB90, kUpperDigits = 0x800ABBA4;
    static constexpr uint32_t kPowersOfTen = 0x800B3450;  // doubles, entry i = 10^(2^i)
    static constexpr uint32_t kNaNText = 0x800B3498, kInfText = 0x800B349C, kZeroText = 0x800B34A0;
    static constexpr Global<double> one_e8{0x800B34A8};
};

}  // namespace game
