// game/include/game/records/look_ahead.h
// The record a look-ahead search fills: the nearest object that matters to
// the searcher.
#pragma once

#include "game/record.h"

namespace game {

struct LookAheadRecord {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<float> best_distance{0x0C};  // 320.0 when nothing was found
};

}  // namespace game
