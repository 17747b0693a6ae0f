// game/include/game/records/tally_flyer.h
// The tally flyer, the short flight of a collected item toward its count,
// launched through a service slot: the data of its overlay (offsets in its
// image, whose contents come with it, the pool past it) and the word of
// its parent's work record that it counts in.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TallyFlyerOverlay {
    static constexpr uint32_t kCodeSize = 0x310;
    static constexpr uint32_t kEntry = 0x310;     // ObjStateEntry: start routine, pose numbers
    static constexpr uint32_t kGraphics = 0x324;  // facing flags
    static constexpr uint32_t kModes = 0x32C;     // one routine word per mode
    static constexpr uint32_t kFallStep = 0x340;  // f32: the vertical speed's step
    static constexpr uint32_t kPool = 0x3D0;      // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x3E0;
    static constexpr uint32_t kPoolElements = 5;
    static constexpr uint32_t kServiceSlot = 18;
    static constexpr uint32_t kIdHigh = 0x40712000;  // kind 0x4071, class bits 0x2000; the caller gives the rest
    static constexpr uint8_t kFlight = 1, kSettling = 2;
    static constexpr int32_t kSettleFrames = 10;
    static constexpr float kStartSpeed = -4.0f, kEndSpeed = 4.0f;
    static constexpr uint32_t kLaunchSound = 131;
};

// The parent's work record, as far as the flyer counts in it.
struct TallyFlyerParentWork {
    static constexpr Field<int32_t> tally{0x30};
};

}  // namespace game
