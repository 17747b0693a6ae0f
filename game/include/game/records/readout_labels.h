// The two tables of large-character codes the number and label read-out
// draws, right after the sound layer's variables.
#pragma once

#include "game/record.h"

namespace game {

struct ReadoutLabels {
    static constexpr uint32_t kRowsA = 81, kWidthA = 9;
    static constexpr uint32_t kRowsB = 7, kWidthB = 8;
    static constexpr GlobalArray<uint8_t, kRowsA * kWidthA> table_a{0x80099320};  // row-major
    static constexpr GlobalArray<uint8_t, kRowsB * kWidthB> table_b{0x800995FC};
};

}  // namespace game
