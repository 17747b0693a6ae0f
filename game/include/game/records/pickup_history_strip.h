// game/include/game/records/pickup_history_strip.h
// The pick-up history strip: the data of its overlay (offsets in its image,
// whose contents come with it, and the pool area behind it) and the strip's
// work record.
#pragma once

#include "game/record.h"

namespace game {

struct HistoryStripOverlay {
    static constexpr uint32_t kCodeSize = 0x1AC0;
    static constexpr uint32_t kGraphics = 0x1AC0;                        // the kind's display data
    static constexpr uint32_t kStateTable = 0x1AC8;                      // routine word per mode 0-9
    static constexpr uint32_t kStepZ = 0x1AF0;                           // f32: speed step z of the motion block
    static constexpr uint32_t kShowGrow = 0x1AF8, kShowShrink = 0x1AFC;  // f32 steps of the show value
    // f32: the upper size at which the slide sound stops, the limit there
    // and the limit while sliding; the steps up on a press and on a repeat.
    static constexpr uint32_t kUpperStop = 0x1B00, kUpperLimit = 0x1B04, kUpperSlideLimit = 0x1B0C;
    static constexpr uint32_t kUpPressStep = 0x1B10, kUpRepeatStep = 0x1B14;
    static constexpr uint32_t kLowerStop = 0x1B18, kLowerLimit = 0x1B1C, kLowerSlideLimit = 0x1B24;
    static constexpr uint32_t kDownPressStep = 0x1B28, kDownRepeatStep = 0x1B2C;
    static constexpr uint32_t kFirstPulseSpeed = 0x1B30;  // f32: icon 0's pulse as the reaction starts
    static constexpr uint32_t kRippleSpeed = 0x1B74;      // f32: given to the next icon of the ripple
    static constexpr uint32_t kRippleNextScale = 0x1B78;  // f32: the scale at which the next icon starts
    static constexpr uint32_t kStripPulseSpeed = 0x1B7C;  // f32
    static constexpr uint32_t kSpiralZ = 0x1BC0;          // f32: local z as the spiral starts
    static constexpr uint32_t kSpiralFactor = 0x1BC4;     // f32
    static constexpr uint32_t kSpiralEndHigh = 0x1BC8, kSpiralEndLow = 0x1BCC;  // f32: band of the coordinate sum
    static constexpr uint32_t kStripZ = 0x1BD0;                                 // f32: z of the new strip
    static constexpr uint32_t kPool = 0x1E40;                                   // ObjPool of one element
    static constexpr uint32_t kCreated = 0x1E4C;                                // u32 flag of the creation hook
    static constexpr uint32_t kPoolStorage = 0x1E50;

    static constexpr uint32_t kKindId = 0x40130200;       // kind 0x4013, instance 512
    static constexpr uint32_t kCompanionId = 0x47392200;  // made beside the strip in play kind 5
    static constexpr uint8_t kCompanionPlayKind = 5;
    static constexpr uint32_t kCompanionSlot = 44;  // the stage's service otherwise, given the local position
    static constexpr uint32_t kWorkSize = 0x490;
    static constexpr uint32_t kIcons = 30;
    static constexpr int16_t kFirstTypeFrame = 3;  // frames 1-2 roll, 3 + type shows the type
    static constexpr int32_t kRollTicks = 4;       // frames per rolling frame
    static constexpr int32_t kSettleFrames = 2;
    static constexpr int32_t kNoColumn = 10;
    static constexpr int32_t kSlideDownRow = 100, kSlideUpRow = 101;
    static constexpr uint16_t kUpButton = 0x0800, kDownButton = 0x0400, kToggleButton = 0x0020;
    static constexpr int32_t kPressRepeat = 8, kHeldRepeat = 4;
    static constexpr int32_t kShowSound = 205, kHideSound = 206;
    static constexpr float kBigScale = 1.5f;
    static constexpr int32_t kRounds = 3;  // ripples and pulses before the next mode
    static constexpr int32_t kSpiralFrames = 190, kSpiralCount = 120, kSpiralReaim = 2;
    static constexpr float kSpiralTurn = 60.0f;
    static constexpr float kDepthOffset = 20.0f;                        // in front of the camera's plane
    static constexpr float kPulseShiftX = 12.0f, kPulseShiftY = 10.5f;  // the strip's corner held as it pulses
    static constexpr uint8_t kPlayerHeldMode = 10, kPlayerHeldSubState = 29;
    static constexpr uint32_t kReactionTakeover = 11;
    static constexpr uint8_t kSecondEventSetA = 2, kSecondEventSetB = 5;  // GameGlobals::stage_slot values
    // Sound events of the reaction by the same-type result 0 / 1 / 2, in the
    // first and second set; the whole-strip pulse's.
    static constexpr int32_t kReactionEvents[2][3] = {{17, 48, 44}, {26, 49, 45}};
    static constexpr int32_t kPulseEvents[2] = {37, 42};

    static constexpr uint8_t kModeFirst = 1, kModeWatch = 2, kModeRoll = 3, kModeSettle = 4, kModeRipple = 6,
                             kModePulse = 7, kModeSpiral = 8, kModeHidden = 9;
};

// Work of the strip, 0x490 bytes, zeroed at its init.
struct HistoryStripWork {
    static constexpr uint32_t kSize = 0x490;
    static constexpr Field<int32_t> shown{0x000};  // history entries rolled in
    static constexpr Field<float> show{0x004};     // 0.0-1.0, added to the size
    static constexpr ArrayField<int16_t, 30> frames{0x00C};
    static constexpr ArrayField<float, 30> base_x{0x048}, base_y{0x0C0};
    static constexpr ArrayField<float, 30> spiral_vx{0x138}, spiral_vy{0x1B0};
    static constexpr ArrayField<float, 30> pulse_speed{0x228}, pulse_scale{0x2A0};
    static constexpr ArrayField<int32_t, 30> reaim{0x318};
    static constexpr Field<int32_t> frame_limit{0x390};
    static constexpr ArrayField<float, 30, 8> spiral_x{0x394}, spiral_y{0x398};
    static constexpr Field<int32_t> up_timer{0x484}, down_timer{0x488};
    static constexpr Field<int32_t> slide_row{0x48C};
};

}  // namespace game
