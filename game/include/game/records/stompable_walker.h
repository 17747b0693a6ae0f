// game/include/game/records/stompable_walker.h
// The stompable walker (kinds 0x41A7, 0x41AE): the offsets of its tables in
// the overlay's image (contents from the cartridge) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct StompableWalkerOverlay {
    static constexpr uint32_t kCodeSize = 0xF20;
    static constexpr uint32_t kSubStates = 7;
    static constexpr uint32_t kMotionTables = 0xF90;    // by sub-state: MotionDescriptor arrays
    static constexpr uint32_t kGraphics = 0xFAC;        // stored at ObjGfx +0
    static constexpr uint32_t kEntryTables = 0x101C;    // by sub-state: ObjStateEntry arrays
    static constexpr uint32_t kIndexRoutines = 0x1038;  // by motion index
    static constexpr uint32_t kStateRoutines = 0x1048;  // row by mode, column by sub-state
    static constexpr uint32_t kStateRow = 28;
    static constexpr uint32_t kTuning = 0x109C;  // f32: work tuning[1] at init

    static constexpr uint32_t kMoveSoundRow = 0x19;  // the footsteps' table row
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kStompSound = 0x21E, kFallSound = 0x24;
    static constexpr uint16_t kSinkingParent = 0x400E;
    static constexpr uint8_t kPlayerGrabbing = 15;  // the player's sub-state that takes the walker
    static constexpr int32_t kStunFrames = 60, kTurnDrawFrames = 120;
    // Motion indexes: the descriptors of each sub-state face -x, then +x.
    static constexpr uint32_t kFacingMinusX = 0, kFacingPlusX = 1;
};

struct StompableWalkerWork {
    static constexpr uint32_t kSize = 0x14;
    // contact_bits
    static constexpr uint16_t kStompable = 0x2, kTakeable = 0x4;
    // frame_bits
    static constexpr uint16_t kIgnoreParent = 0x4;

    static constexpr ArrayField<float, 3> tuning{0x0};  // 20.0, the image's value, 160.0
    static constexpr Field<uint16_t> contact_bits{0xC};
    static constexpr Field<uint16_t> frame_bits{0xE};  // cleared by every walking frame
    static constexpr Field<uint16_t> turn_requests{0x10};
};

}  // namespace game
