// game/include/game/records/look_ahead.h
// The record a look-ahead search fills: the nearest object that matters to
// the searcher.
#pragma once

#include "game/record.h"

namespace game {

struct LookAheadRecord {
    static constexpr uint32_t kSize = 40;
    // relation: what was found and where.
    static constexpr int32_t kBehind = 0, kAhead = 1, kClassSix = 2, kNothing = 3;
    static constexpr int32_t kNoDecision = 7;
    static constexpr Field<int32_t> relation{0x00};
    static constexpr Field<int32_t> decision{0x04};  // also the random mask of the pose lists
    static constexpr Field<uint32_t> found{0x08};
    static constexpr Field<float> best_distance{0x0C};  // 320.0 when nothing was found
    static constexpr Field<float> distance{0x10};       // |dx| of the candidate being tested
    static constexpr Field<float> dx{0x14};             // candidate world x - searcher world x
    static constexpr Field<uint32_t> searcher{0x1C};
    static constexpr Field<int32_t> class_six{0x20};  // 1 when the class-6 search ran
    static constexpr Field<int32_t> searcher_y{0x24};
};

}  // namespace game
