// game/include/game/records/popup_panel.h
// The pop-up panel in front of the camera: the data of its overlay
// (offsets in its image, whose contents come with it, and its own memory
// past it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PopupPanelOverlay {
    static constexpr uint32_t kCodeSize = 0xA50;
    static constexpr uint32_t kStageNumbers = 0xB50;  // per stage byte: address of u16 numbers by request value, or 0
    static constexpr uint32_t kStateTable = 0xE14;    // routine word per mode
    // f32 values.
    static constexpr uint32_t kFrameZ = 0xE40;
    static constexpr uint32_t kDepthNoNumbers = 0xE44, kDepthNumbered = 0xE48, kDepthNegative = 0xE4C;
    static constexpr uint32_t kNumberSizeAtMaking = 0xE50, kStartSize = 0xE54, kNumberSizePlaced = 0xE58;
    static constexpr uint32_t kOvershootSize = 0xE5C, kOvershootGrowth = 0xE60;
    static constexpr uint32_t kSettleSize = 0xE64, kSettleShrink = 0xE68;
    static constexpr uint32_t kFullGrowth = 0xE6C;
    static constexpr uint32_t kClosingSize = 0xE70, kClosingShrink = 0xE74;
    static constexpr uint32_t kFrameFactorsOption0 = 0xE78, kFrameFactorsOther = 0xE80;  // x, y
    // Its own memory.
    static constexpr uint32_t kPool = 0x1130;
    static constexpr uint32_t kRequest = 0x113C;       // s32 request value of the panel
    static constexpr uint32_t kFrameFactors = 0x1140;  // f32 x, y in use
    static constexpr uint32_t kNumberX = 0x1148;       // f32 x factor of the number object
    static constexpr uint32_t kPoolStorage = 0x1150;
    static constexpr uint32_t kPoolElements = 1;

    static constexpr uint32_t kServiceSlot = 8, kFrameSlot = 43;
    static constexpr uint32_t kId = 0x40882200;
    static constexpr uint16_t kNumberKind = 0x4024;
    static constexpr float kNumberXOption0 = -2.0f, kNumberXOther = 18.0f;
    static constexpr float kScreenHalfHeight = 120.0f, kInFront = 20.0f;
    static constexpr int32_t kJingleA = -154, kJingleB = -125;
    static constexpr uint32_t kJingleRowA = 0x6B, kJingleRowB = 0x6C;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kOpenSound = 614, kCloseSound = 615, kRefuseSound = 616;
    static constexpr uint16_t kCloseButton = 0x4000, kConfirmButton = 0x8000;
    static constexpr int32_t kRefuseAbove = 15;
    static constexpr uint8_t kPanelFreeze = 2;  // GameGlobals::freeze_level while it is up
    static constexpr uint8_t kRunLevelOpen = 2, kRunLevelGivenBack = 1;
    static constexpr uint8_t kNumberReady = 2;  // the number object's mode at full size
    static constexpr uint32_t kWorkSize = 12;
    static constexpr uint8_t kOpen = 1, kOvershoot = 2, kSettle = 3, kGrowFull = 4, kWait = 5, kClosing = 6,
                             kRemove = 7;
    static constexpr uint32_t kOptionShift = 26, kOptionMask = 3;  // of the saved option word
};

struct PopupPanelWork {
    static constexpr Field<uint32_t> restore_freeze_flag{0x0};  // 1: GameGlobals::freeze_flag to be set again
    static constexpr Field<uint32_t> number{0x4};               // the number object, 0 none
    static constexpr Field<uint32_t> frame{0x8};                // the frame object, 0 none
};

}  // namespace game
