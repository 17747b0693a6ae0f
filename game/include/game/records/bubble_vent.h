// game/include/game/records/bubble_vent.h
// The vent that charges, bubbles and pushes what touches it: its work
// record and the data of its overlay (offsets in its image, whose contents
// come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 16 bytes, in the object's inline work area.
struct BubbleVentWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> push_factor{0x0};
    // The charges: A rises to its top, B follows A; the push acts between them.
    static constexpr Field<float> charge_a{0x4}, charge_b{0x8};
    static constexpr Field<uint16_t> spare{0xC};
};

struct BubbleVentOverlay {
    static constexpr uint32_t kCodeSize = 0x7F0;
    static constexpr uint32_t kPoseRecords = 0x828;  // a record address a sub-state, its variants 20 bytes apart
    static constexpr uint32_t kGraphics = 0x838;
    static constexpr uint32_t kStateTable = 0x840;                      // a routine word a sub-state
    static constexpr int16_t kNoColumn = 10;                            // sound_column while no loop plays
    static constexpr uint32_t kStartDepth = 0x850, kFullDepth = 0x854;  // f32 taken from z for the bubbles
    static constexpr uint32_t kPushScale = 0x858;                       // f32
    static constexpr uint32_t kShakeSpeed = 0x85C;                      // f32

    static constexpr uint8_t kMode = 1;
    static constexpr uint32_t kWaitState = 0, kStartState = 1, kFullState = 2, kCloseState = 3;
    static constexpr float kChargeStep = 3.0f, kChargeTop = 240.0f, kPushFactor = 4.0f;
    static constexpr int32_t kWaitFrames = 120, kFullFrames = 120;
    static constexpr int32_t kStartMask = 63;  // of the random first wait
    static constexpr float kIgnoredBelow = -21.0f;
    static constexpr float kLeastPush = 0.0f;  // a push never pulls
    static constexpr uint32_t kLoopRow = 44;
    static constexpr uint32_t kStartSound = 94, kCloseSound = 95;
    static constexpr uint8_t kShakeStrength = 50, kShakeHold = 5, kShakeDecay = 30;
};

}  // namespace game
