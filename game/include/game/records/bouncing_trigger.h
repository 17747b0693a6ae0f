// game/include/game/records/bouncing_trigger.h
// The bouncing trigger: set off by the player standing close, it bounces
// seven times, drops seven objects from above and in the end hands the
// player on. The data of its overlay (offsets in its image, whose contents
// come with it), its work record and the record its objects share.
#pragma once

#include "game/record.h"

namespace game {

struct BouncingTriggerOverlay {
    static constexpr uint32_t kCodeSize = 0xA40;
    static constexpr uint32_t kSteps = 0xA40;     // 14 BounceStep
    static constexpr uint32_t kPoseRows = 0xAB0;  // BouncePose by row
    static constexpr uint32_t kMotions = 0xB54;   // per sub-state: address of 44-byte descriptors by facing
    static constexpr uint32_t kGraphics = 0xB68;
    static constexpr uint32_t kStateTable = 0xB6C;  // five routine words per mode
    static constexpr uint32_t kStateRow = 20;
    static constexpr uint32_t kBurstDepthA = 0xBA0, kBurstDepthB = 0xBA4;  // f32
    static constexpr uint32_t kDropDepth = 0xBA8, kFlyerDepth = 0xBAC;     // f32
    static constexpr uint32_t kShared = 0xCB0;                             // SignalRecord, not in the image

    static constexpr uint16_t kFastKind = 0x4538, kSlowKind = 0x46ED, kLateKind = 0x471B;
    static constexpr uint16_t kDropKind = 0x4115, kFlyerKind = 0x453C, kMarkerKind = 0x4719;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kWaiting = 0, kBouncing = 1, kSettling = 2, kDropping = 3, kEnding = 4;
    static constexpr uint32_t kBurstSlot = 4;
    static constexpr uint32_t kBounceSteps = 14, kLandingStep = 8, kBounces = 7, kDrops = 7;
    static constexpr int32_t kFirstDropDelay = 72, kFastDropDelay = 19, kSlowDropDelay = 120;
    static constexpr int32_t kSettleFrames = 18, kEndFrames = 330;
    static constexpr float kReach = 80.0f;  // of the player, horizontally
    // The player's state that sets it off: mode 1, sub-state 15, standing.
    static constexpr uint8_t kPlayerMode = 1, kPlayerSubState = 15;
    static constexpr uint32_t kStandingContacts = 0xF00;
    static constexpr int32_t kTriggerEvent = 9, kEndEvent = 18, kBounceSound = 68;
    static constexpr uint8_t kShakeStrength = 30, kShakeHold = 10, kShakeDecay = 9;
    static constexpr int32_t kCountRecordDone = 2;
};

// A step of the bounce, and the pose it shows.
struct BounceStep {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> pose_row{0x0}, frames{0x4};
};
struct BouncePose {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<int32_t> lift{0x0};  // whole units above the rest height
    static constexpr Field<float> scale_x{0x4}, scale_y{0x8};
};

// Work record (inline).
struct BouncingTriggerWork {
    static constexpr uint32_t kSize = 28;
    static constexpr Field<int32_t> dropping{0x00};  // the drops are being made
    static constexpr Field<int32_t> drops{0x04};
    static constexpr Field<int32_t> settle{0x08};       // frames left in the settling sub-state
    static constexpr Field<float> rest_y{0x0C};         // local y after the set-up's lift
    static constexpr Field<int32_t> bounces{0x10};      // bounce sequences done
    static constexpr Field<int32_t> step{0x14};         // of the bounce sequence
    static constexpr Field<int32_t> step_frames{0x18};  // in the current step
};

}  // namespace game
