// The quotient-remainder records of the console library's ldiv and lldiv.
#pragma once

#include "game/record.h"

namespace game {

struct LdivResult {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> quot{0x0}, rem{0x4};
};

struct LldivResult {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<int64_t> quot{0x0}, rem{0x8};
};

}  // namespace game
