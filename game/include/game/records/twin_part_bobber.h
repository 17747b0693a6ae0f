// game/include/game/records/twin_part_bobber.h
// The bobbing object with two animated part objects: the offsets of its
// overlay's image, its work record and the records of its pose and
// animation tables.
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct TwinPartBobberOverlay {
    static constexpr uint32_t kCodeSize = 0x1330;
    static constexpr uint16_t kSwingingKind = 0x4573, kMovingKind = 0x4574;
    static constexpr uint16_t kFirstPartKind = 0x4571, kSecondPartKind = 0x4572;
    static constexpr uint16_t kChildIdLow = 0x2000;
    // 6 pointers, one per sub-state, to arrays of 44-byte motion descriptors.
    static constexpr uint32_t kMotions = 0xE58;
    static constexpr uint32_t kFirstPoses = 0xE70, kSecondPoses = 0xF74;  // TwinPartPose each
    static constexpr uint32_t kAnimations = 0x10B8;                       // one TwinPartAnimation per sub-state
    static constexpr uint32_t kGraphics = 0x1148;
    static constexpr uint32_t kStates = 0x1150, kStateRow = 24;
    static constexpr uint32_t kFirstPartDepth = 0x1180, kFirstPartDepthStep = 0x1184;  // f32
    static constexpr uint32_t kDepthOdd = 0x1188, kDepthEven = 0x118C;  // f32, by bit 4 of the truncated x
    static constexpr uint32_t kPartSubState = 5;
    static constexpr uint32_t kTurnSound = 96;
    static constexpr uint32_t kContactProbe = 2;
    static constexpr int16_t kHiddenFrame = 8;  // the second part is not drawn on this display frame
};

// One sub-state's animation.
struct TwinPartAnimation {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> durations{0x0};  // u8 ticks per frame
    static constexpr Field<uint8_t> frame_count{0x4};
    static constexpr Field<uint32_t> first_poses{0x8}, second_poses{0xC};  // u16 pose number per frame
};

// One pose of a part.
struct TwinPartPose {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int16_t> x{0x0}, y{0x2};
    static constexpr Field<float> scale_x{0x4}, scale_y{0x8};
    static constexpr Field<int16_t> angle{0xC};
    static constexpr Field<uint8_t> facing{0xE};  // the part's pose 0 or 1, unmirrored
    static constexpr Field<int16_t> display_frame{0x10};
};

// The object's work record.
struct TwinPartBobberWork {
    static constexpr uint32_t kSize = 28;
    static constexpr Field<float> ref_x{0x0}, ref_y{0x4};
    static constexpr Field<uint8_t> return_sub_state{0x8};  // after a wait
    static constexpr Field<int16_t> cleared{0xA};
    static constexpr Field<int32_t> frame{0xC}, ticks{0x10};
    static constexpr Field<uint32_t> first_part{0x14}, second_part{0x18};  // 0 where none was made
};

}  // namespace game
