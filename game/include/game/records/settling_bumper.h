// game/include/game/records/settling_bumper.h
// The settling bumpers and the ceiling bumper: the data of their overlay
// (offsets in its image, whose contents come with it) and their work
// records.
#pragma once

#include "game/record.h"

namespace game {

struct SettlingBumperOverlay {
    static constexpr uint32_t kCodeSize = 0x1970;
    static constexpr uint32_t kProbePoints = 0x1970;  // ProbeKindPoint per probe
    // The four-orientation kind.
    static constexpr uint32_t kMotions = 0x1A64;     // per sub-state 0-4: its motion descriptors by facing
    static constexpr uint32_t kGraphics = 0x1A78;    // ObjGfx word +0
    static constexpr uint32_t kEntries = 0x1A8C;     // ObjStateEntry by GameObject::entry_variant
    static constexpr uint32_t kStateTable = 0x1AA0;  // five routine words per mode
    static constexpr uint32_t kStateRow = 20;
    static constexpr uint32_t kBounceLimits = 0x1C1C;                        // f32 per contact side 1-4
    static constexpr uint32_t kSizeSmall = 0x1C2C, kSizeLarge = 0x1C30;      // f32 size factors of choices 0 and 2
    static constexpr uint32_t kUpsideUpper = 0x1C34, kUpsideLower = 0x1C38;  // f32 angle limits upside down
    // The ceiling kind.
    static constexpr uint32_t kCeilingMotions = 0x1B4C, kCeilingGraphics = 0x1B60, kCeilingEntries = 0x1B74,
                              kCeilingStateTable = 0x1B88;
    static constexpr uint32_t kTurnUpperA = 0x1C3C, kTurnStepA = 0x1C40;  // f32: just above -180
    static constexpr uint32_t kTurnLowerB = 0x1C44, kTurnStepB = 0x1C48;  // f32: just below 180
    static constexpr uint32_t kHangUpper = 0x1C4C, kHangLower = 0x1C50;   // f32 angle limits when hanging
    static constexpr uint32_t kKickAngleFactor = 0x1C54, kKickScale = 0x1C58, kKickOffset = 0x1C5C;
    static constexpr uint32_t kBounceFactor = 0x1C60;  // f32 applied to the fall's y speed

    static constexpr uint16_t kUpright = 0x455D, kUpsideDown = 0x4567, kWallLeft = 0x4576, kWallRight = 0x4577;
    static constexpr uint16_t kCeiling = 0x4568;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kSubSettled = 4;  // subs 0-3 settle along their axis
    static constexpr uint8_t kSubRise = 0, kSubHang = 1, kSubShake = 2, kSubFall = 3, kSubTumble = 4;
    static constexpr int32_t kTicksSlowest = 5, kTicksFastest = 1;
    static constexpr int32_t kLookChoices = 11, kLookStep = 512;
    static constexpr int32_t kFirstFrames = 7;  // the animation starts at a frame 0-7
    static constexpr uint32_t kBounceSound = 43;
    static constexpr float kNearPlayer = 84.0f;
    static constexpr int32_t kShakeShortest = 60, kShakeLongest = 90;
    static constexpr int32_t kRecoverShaking = 1, kRecoverFalling = 2, kRecoverTumbling = 1;
    static constexpr float kSpinRange = 38.0f, kSpinOffset = 19.0f;
};

// The four-orientation kind's work record.
struct SettlingBumperWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int32_t> ticks{0x0};  // per animation frame
};

struct CeilingBumperWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> spin{0x0};       // degrees a frame while tumbling
    static constexpr Field<int32_t> ticks{0x4};    // per animation frame
    static constexpr Field<int32_t> slowest{0x8};  // what ticks recovers to
};

}  // namespace game
