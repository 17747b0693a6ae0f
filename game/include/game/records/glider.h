// game/include/game/records/glider.h
// The rideable glider: the data of its overlay (offsets in its image, whose
// contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct GliderOverlay {
    static constexpr uint32_t kCodeSize = 0x900;
    static constexpr uint32_t kGraphics = 0x900;          // the kind's display descriptor
    static constexpr uint32_t kDirectionFactors = 0x908;  // 2 x f32 by the mirror flag
    static constexpr uint32_t kStateTable = 0x910;        // routine word at 12 x mode + 4 x variant
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kSteerLeast = 0x930, kSteerGain = 0x934, kSettle = 0x938;  // f32
    static constexpr uint32_t kFallStep = 0x93C, kHalfTurn = 0x940;                      // f32

    static constexpr uint8_t kWait = 0, kFlight = 1, kFall = 2;
    static constexpr float kSlowest = 1.0f, kFastest = 6.0f, kDiveGain = 0.25f;
    static constexpr float kNoseLimit = 89.0f, kQuietInputFrom = 30.0f;
    static constexpr float kFallSpeed = 8.0f, kRiderDrawBack = 1.0f;
    static constexpr int32_t kBoxLeft = 30, kBoxRight = 291, kBoxTop = 0, kBoxBottom = 241;  // right and bottom outside
    static constexpr uint32_t kCrossingSound = 0x52;
    static constexpr uint8_t kRumbleStrength = 20, kRumbleHold = 30, kRumbleDecay = 5;
    static constexpr uint32_t kWorkSize = 12;
};

struct GliderWork {
    static constexpr Field<float> speed{0x4};       // 1.0 to 6.0 once flying
    static constexpr Field<int32_t> steering{0x8};  // 1 from top speed until it is back to the slowest
};

}  // namespace game
