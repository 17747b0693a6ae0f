// game/include/game/records/walker.h
// The walkers: their work record and the data of their overlay image.
#pragma once

#include "game/record.h"

namespace game {

struct WalkerWork {
    static constexpr uint32_t kSize = 14;
    static constexpr uint16_t kOutOfLists = 0x4;  // stays out of the category lists until it first stands
    static constexpr Field<uint16_t> flags{0x0C};
};

// Offsets into the walker overlay's image (contents from the ROM).
struct WalkerOverlay {
    static constexpr uint32_t kCodeSize = 0xF20;
    static constexpr uint32_t kPoolReady = 0xF20;   // u32, 0 in the image
    static constexpr uint32_t kTurnChecks = 0xF24;  // routine words by facing
    static constexpr uint32_t kMirrorTable = 0xF2C;
    static constexpr uint32_t kStateTable = 0xF34;    // routine words by sub-state
    static constexpr uint32_t kMotionPairs = 0x1108;  // per sub-state: two motion descriptors
    static constexpr uint32_t kStepEntries = 0x1178;  // per sub-state: its step entry
    static constexpr uint32_t kHopStep = 0x11B8;      // f32
    static constexpr uint32_t kPool = 0x13F0;         // pool header (overlay storage)
    static constexpr uint32_t kPoolRecords = 0x1400;  // 3 x 640 bytes (overlay storage)
    static constexpr uint32_t kPoolSize = 3;
    static constexpr uint32_t kServiceSlot = 22;
    static constexpr uint16_t kWalkerKind = 0x403A;
};

}  // namespace game
