// game/include/game/records/wind_particles.h
// The gusting wind and its drifting particles: the data of their overlay
// (offsets in its image) and the wind source's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WindOverlay {
    static constexpr uint32_t kCodeSize = 0x1C28;
    static constexpr uint32_t kWindInit = 0xD00, kDriftInit = 0x1928;  // the two kinds' init routines
    static constexpr uint32_t kRiseFactor = 0x1E10;  // f32: share of the gap to the target closed a frame
    static constexpr uint32_t kFallFactor = 0x1E14;  // f32: share of the speed lost a frame
    static constexpr uint16_t kWindKind = 0x4096, kDriftKind = 0x4097;
    static constexpr uint32_t kWindSound = 7;
    static constexpr int16_t kNoSound = 10;
    static constexpr uint32_t kDriftClass = 0x2000;  // the class bits of the drift object's id
    static constexpr int32_t kRiseEnd = 270, kFallEnd = 540, kCalmEnd = 810;  // gust timer, frames
};

struct WindWork {
    static constexpr uint32_t kSize = 7976;
    static constexpr Field<int32_t> gust_timer{0x1F20};
};

}  // namespace game
