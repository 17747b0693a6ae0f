// The points that hand the player over between places: their work record
// and the data of their overlay (offsets in its image, whose contents come
// with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 616 bytes, a heap block filled with zero halfwords at set-up.
struct TransferPointWork {
    static constexpr uint32_t kSize = 616;
    // The objects linked to this one in the stage data: a pop list (count,
    // then pointers from +4), its popped player at +0x264.
    static constexpr Field<int16_t> linked_count{0x000};
    static constexpr Field<uint16_t> instance{0x25C};  // ObjId & 0x3FF
    static constexpr Field<uint32_t> trigger{0x260};   // word +0x34 of the kind profile
    static constexpr Field<uint32_t> player{0x264};    // while a hand-over is pending
};

// What the points read of the record their kind profile names.
struct TransferTrigger {
    static constexpr Field<uint8_t> handler{0x15};  // the view routine run, 0-4
};

// What the points read of the player's probe y offsets (ProbeHeader
// +0x34): the offset of his feet, by which he is set down.
struct TransferPlayerProbeOffsets {
    static constexpr Field<float> feet{0x10};
};

struct TransferPointOverlay {
    static constexpr uint32_t kCodeSize = 0x7D0;
    static constexpr uint32_t kSideFactors = 0x7D0;  // f32 by side: the entering direction
    static constexpr uint32_t kSideOffsets = 0x7D8;  // f32 by side: added to x at set-up
    static constexpr uint32_t kTouchStates = 0x7E0;  // two routine words, by sub-state
    static constexpr uint32_t kEnterStates = 0x7E8;  // three routine words, by sub-state
    static constexpr uint32_t kDepthLimit = 0x800;   // f32
    static constexpr uint32_t kNearDepth = 0x804, kFarDepth = 0x808;

    static constexpr uint16_t kTouchFirst = 0x4411, kTouchLast = 0x444D;
    static constexpr uint16_t kEnterFirst = 0x444E, kEnterLast = 0x44C9, kEnterSecondSide = 0x448C;
    static constexpr uint16_t kScreenArrival = 0x46FD, kCentreArrival = 0x4734;
    static constexpr uint16_t kPlayerKind = 0x4001;
    static constexpr uint8_t kMode = 1;
    static constexpr uint32_t kTouchRequest = 7, kEnterRequest = 8;  // 8 + side
    static constexpr int32_t kTouchDelay = 2, kEnterDelay = 64;
    static constexpr uint32_t kEnterContacts = 0xF00;
    static constexpr float kTouchDrop = 64.0f, kEnterDrop = 8.0f;
    static constexpr float kArrivalLift = 16.0f, kArrivalClearance = 2.0f;
    static constexpr float kCentreX = 160.0f, kCentreY = 120.0f;
};

}  // namespace game
