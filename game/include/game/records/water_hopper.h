// The hopping water creature in its five variants: the data of its overlay
// (offsets in its image; the data part starts at kData) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WaterHopperOverlay {
    static constexpr uint32_t kCodeSize = 0x2630;
    static constexpr uint32_t kData = 0x2630;
    static constexpr uint32_t kProbeRoutines = kData + 0x0000;  // routine word by probe index, 0 none
    static constexpr uint32_t kDrawTemplate = kData + 0x0038;   // the work's drawing block at creation
    static constexpr uint32_t kDrawBlockBytes = 384;
    // Picture records: six parts of 24 bytes a picture number.
    static constexpr uint32_t kPictureRecords = kData + 0x0248, kPictureRecordBytes = 144;
    static constexpr uint32_t kPartBytes = 24, kParts = 6, kPartVertexBytes = 64;
    static constexpr uint32_t kPictureTable = kData + 0x0D88;  // s32[6] a row
    static constexpr uint32_t kPictureRows = 20;
    // Looping animations: s32 picture numbers, then s32 frame counts.
    static constexpr uint32_t kIdlePictures = kData + 0x0F68, kIdleFrames = kData + 0x0F78, kIdleSteps = 4;
    static constexpr uint32_t kWindUpPictures = kData + 0x0F88, kWindUpFrames = kData + 0x0FC0, kWindUpSteps = 14;
    static constexpr uint32_t kHopPictures = kData + 0x0FF8, kJumpPictures = kData + 0x1050;  // s32, a frame a step
    static constexpr uint32_t kPaddlePictures = kData + 0x1118, kPaddleFrames = kData + 0x1128, kPaddleSteps = 4;
    // Debris tables of four f32: x, y, speed x, speed y, scale.
    static constexpr uint32_t kDebrisX = kData + 0x10A8, kDebrisY = kData + 0x10B8, kDebrisSpeedX = kData + 0x10C8,
                              kDebrisSpeedY = kData + 0x10D8, kDebrisScale = kData + 0x10E8;
    static constexpr uint32_t kDebrisWord8 = kData + 0x1260, kDebrisWord9 = kData + 0x125C;
    // f32 by facing (0 toward -x, 1 toward +x).
    static constexpr uint32_t kLeapSpeedX = kData + 0x10F8, kJumpSpeedX = kData + 0x1100, kKnockSpeedX = kData + 0x1108,
                              kPaddleSpeedX = kData + 0x1110;
    static constexpr uint32_t kGraphics = kData + 0x1138;
    static constexpr uint32_t kFlipPuffScale = kData + 0x1140, kSplashScale = kData + 0x114C;  // f32[3]
    static constexpr uint32_t kBubbleWords = kData + 0x1158, kBubbleWordCount = 8;
    static constexpr uint32_t kStompPuffScale = kData + 0x1178, kFlipEndPuffScale = kData + 0x1184;  // f32[3]
    static constexpr uint32_t kStateTable = kData + 0x1190, kStateRow = 48;  // a routine word per sub-state
    static constexpr uint32_t kSmokeDepth = kData + 0x1264;
    // f32 speed steps x, y: entering the water, sinking to paddling, surfacing.
    static constexpr uint32_t kWaterStepX = kData + 0x1268, kWaterStepY = kData + 0x126C;
    static constexpr uint32_t kBubbleSpread = kData + 0x1270, kBubbleDepth = kData + 0x1274;
    static constexpr uint32_t kPaddleStepX = kData + 0x1278, kPaddleStepY = kData + 0x127C;
    static constexpr uint32_t kSurfaceStepX = kData + 0x1280, kSurfaceStepY = kData + 0x1284;
    static constexpr uint32_t kSquashGrow = kData + 0x1288, kSquashShrink = kData + 0x128C;
    static constexpr uint32_t kFlipShrink = kData + 0x1290, kFlipGone = kData + 0x1294;
    static constexpr uint32_t kCallerScale = kData + 0x1304, kStartStepX = kData + 0x1308, kStartStepY = kData + 0x130C;

    static constexpr uint16_t kHopper = 0x4605, kPlain = 0x4606, kCaller = 0x4607, kLarge = 0x461E, kSmall = 0x461F;
    static constexpr uint16_t kPuffKind = 0x400E, kLeftoverKind = 0x45B6;
    static constexpr uint8_t kFlippingMode = 0x68;  // the player's mode that can flip the large one
    static constexpr uint8_t kIdleMode = 0, kActiveMode = 1;
    // Sub-states of mode 1.
    static constexpr uint8_t kFallWait = 0, kWait = 1, kIdle = 2, kWindUp = 3, kAirborne = 4, kSinking = 5,
                             kPaddling = 6, kFall = 7, kHop = 8, kBigJump = 9, kSquashed = 10, kFlipped = 11;
    static constexpr uint32_t kWorkSize = 472;
    static constexpr uint32_t kWaterProbe = 4;
    static constexpr uint8_t kWaterClass = 0x10;
    static constexpr uint32_t kSplashPicture = 16;
    static constexpr uint32_t kWallLockFrames = 50, kLandingLockFrames = 10, kAlertFrames = 60, kSquashFrames = 30;
    static constexpr uint32_t kCoolDown = 10, kCallerCoolDown = 100, kSinkFrames = 40;
    static constexpr uint32_t kHopLeapStep = 11, kHopSteps = 22;
    static constexpr float kSpinStep = 6.0f, kFlipAngle = 270.0f, kFlipTurn = 10.0f, kFlipSnap = 2.0f;
    static constexpr float kNoticeReach = 150.0f, kWakeReach = 100.0f, kHomeReach = 256.0f;
    static constexpr float kLeapSpeedY = -6.0f, kJumpSpeedY = -8.0f, kFallTarget = 5.0f, kRiseTarget = 4.0f;
    static constexpr float kStompBounce = -2.5f, kPartSizeScale = 12.0f;
    static constexpr uint32_t kWaterSound = 45, kLeapSound = 46, kSpringSound = 61, kStompSound = 79, kCallSound = 148,
                              kAlertSound = 204;
    static constexpr uint32_t kAlertEffect = 12;
};

struct WaterHopperWork {
    static constexpr Field<float> water_line{0x00}, home_x{0x04}, spin_step{0x08}, base_scale{0x0C};
    static constexpr Field<uint32_t> on_ground{0x10}, in_water{0x14}, hops{0x18}, squash{0x1C};
    static constexpr Field<uint32_t> countdown{0x20}, step{0x24}, picture{0x28}, alerted{0x2C};
    static constexpr Field<uint32_t> leap_cool_down{0x30}, water{0x34}, hop_cool_down{0x38}, wall_lock{0x3C};
    static constexpr Field<uint32_t> landing_lock{0x40}, leap_done{0x44};
    static constexpr ArrayField<int16_t, 6> picture_params{0x48};
    static constexpr uint32_t kDrawBlock = 0x58;
    static constexpr uint32_t kFlagsStart = 0x10, kFlagsEnd = 0x48;
};

// One part of a picture record: its place, its two sizes and its angle.
struct WaterHopperPart {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> width{0x08}, height{0x0C}, angle{0x10};
};

}  // namespace game
