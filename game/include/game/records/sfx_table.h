// The table of held sounds: an effect-slot handle for each kind (row) and
// instance (column) of a lasting sound, 0 when empty.
#pragma once

#include "game/record.h"

namespace game {

struct SfxTable {
    static constexpr uint32_t kAddress = 0x800BA530;
    static constexpr uint32_t kRows = 119, kColumns = 10;
    static constexpr uint32_t kRowSize = 4 * kColumns;
    static constexpr GlobalArray<uint32_t, kRows * kColumns> entries{kAddress};  // row-major

    static constexpr Global<uint32_t> entry(uint32_t row, uint32_t column) {
        return Global<uint32_t>{kAddress + kRowSize * row + 4 * column};
    }
};

}  // namespace game
