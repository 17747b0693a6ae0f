// game/include/game/records/jointed_hopper.h
// The jointed hopper: a jumping body tied to the companion that made it,
// drawn as two attached segments re-posed on every animation frame. Its
// work record, the overlay's data (offsets in its image, whose contents
// come with it) and the records in that data.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct JointedHopperWork {
    static constexpr uint32_t kSize = 36;
    static constexpr Field<int16_t> cleared{0x00};
    static constexpr Field<int32_t> frame{0x04};  // animation frame of the sub-state's entry
    static constexpr Field<int32_t> tick{0x08};   // ticks within the frame
    static constexpr ArrayField<uint32_t, 2> segments{0x0C};
    static constexpr Field<uint32_t> companion{0x14};
    static constexpr Field<uint32_t> pattern{0x18};  // the jump pattern: a byte a jump
    static constexpr Field<uint8_t> pattern_index{0x1C};
    static constexpr Field<float> spare{0x20};
};

// A sub-state's animation: 24 bytes.
struct HopperAnimation {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> durations{0x00};  // a byte per frame, in ticks
    static constexpr Field<uint8_t> frames{0x04};
    static constexpr Field<uint32_t> poses{0x08};  // an s16 pose-record number per frame
};

// A pose record: one entry per segment, segment 0 first.
struct HopperPose {
    static constexpr uint32_t kSize = 40, kEntrySize = 20;
    static constexpr Field<int16_t> x{0x00}, y{0x02};
    static constexpr Field<float> scale_x{0x04}, scale_y{0x08};
    static constexpr Field<int16_t> angle{0x0C};
    static constexpr Field<uint8_t> facing_select{0x0E};  // which of the facing pair
    static constexpr Field<int16_t> pose{0x10};
};

struct JointedHopperOverlay {
    static constexpr uint32_t kCodeSize = 0xDA0;
    static constexpr uint32_t kMotions = 0xE50;      // per sub-state: 44-byte motion descriptors by facing
    static constexpr uint32_t kPoses = 0xE6C;        // HopperPose records
    static constexpr uint32_t kAnimations = 0x1618;  // HopperAnimation by sub-state
    static constexpr uint32_t kPatterns = 0x16A8;    // three 4-byte jump patterns
    static constexpr uint32_t kGraphics = 0x16B4;
    static constexpr uint32_t kStates = 0x16BC;                       // a routine word per sub-state
    static constexpr uint32_t kJumpLow = 0x16E0, kJumpHigh = 0x16E4;  // f32 y speeds of pattern bytes 0, 1
    static constexpr uint32_t kDepthBase = 0x1718, kDepthStep = 0x171C;

    static constexpr uint16_t kBody = 0x4041, kSegment = 0x4042;
    static constexpr uint16_t kListedClass = 0x2000;  // class 8 in the id's low half
    static constexpr uint16_t kFirstCompanion = 0x46DB, kLastCompanion = 0x46E0;
    static constexpr uint32_t kSegments = 2;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kLowGround = 1, kHighGround = 3, kStartAir = 4, kSegmentSubState = 6;
    static constexpr uint8_t kCompanionFailed = 2;  // the companion's sub-state when the body cannot start
    static constexpr uint32_t kPatternLength = 3;
    static constexpr float kStartSpeedY = -3.0f;
    static constexpr float kSegmentLift = 18.0f;   // added to a segment's y offset before scaling
    static constexpr int16_t kCompanionPose = 16;  // added to a segment's pose for the companion
    static constexpr uint32_t kJumpSound = 73;
    // The player's knock when he touches the body, and the rumble with it.
    static constexpr float kKnockX = 0.0f, kKnockY = -6.0f, kKnockZ = 0.0f;
    static constexpr uint8_t kRumble = 50, kRumbleHold = 10, kRumbleDecay = 9;
};

}  // namespace game
