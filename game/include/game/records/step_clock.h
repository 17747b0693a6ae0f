// game/include/game/records/step_clock.h
// The shared step clock: its work record and the data of its overlay
// (offsets in its image, whose contents come with it, and the counter in
// the zero-filled word after it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 4 bytes, in the object's inline work area.
struct StepClockWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int32_t> frames_left{0x0};  // in the current step
};

struct StepClockOverlay {
    static constexpr uint32_t kCodeSize = 0x180;
    static constexpr uint32_t kGraphics = 0x180;    // the kind's display data
    static constexpr uint32_t kDurations = 0x188;   // s32 frames by step
    static constexpr uint32_t kStateTable = 0x1F8;  // one routine word per mode + sub-state
    static constexpr uint32_t kCounter = 0x260;     // the shared step, 0 to kLastStep
    static constexpr int32_t kLastStep = 27;
    static constexpr uint8_t kMode = 1;
};

}  // namespace game
