// game/include/game/records/attached_popup.h
// The attached pop-up, a short-lived picture another object hangs on
// itself: the data of its overlay (offsets in its image, whose contents
// come with it, and the pool in the storage past it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct AttachedPopupOverlay {
    static constexpr uint32_t kCodeSize = 0x6F0;
    static constexpr uint32_t kGraphics = 0x6F0;      // facing flags, one word per facing
    static constexpr uint32_t kPoses = 0x6F8;         // u16 pose per sub-state
    static constexpr uint32_t kMirrorSigns = 0x714;   // f32 x sign: [0] not mirrored, [1] mirrored
    static constexpr uint32_t kRoutines = 0x71C;      // per-frame routine per sub-state
    static constexpr uint32_t kAccelX = 0x7D8;        // per variant: f32 array by phase index
    static constexpr uint32_t kAccelY = 0x810;        // per variant: f32 array by phase index
    static constexpr uint32_t kPhaseLengths = 0x848;  // per variant: s32 array by phase index
    static constexpr uint32_t kPhaseCounts = 0x880;   // per variant: s32, the first phase index
    static constexpr uint32_t kStartSpeedX = 0x8B8;   // per variant: f32
    static constexpr uint32_t kStartSpeedY = 0x8F0;   // per variant: f32
    static constexpr uint32_t kSettleStepX = 0x930, kSettleStepY = 0x934;
    static constexpr uint32_t kStartScale = 0x938;
    static constexpr uint32_t kDepth = 0x93C;  // added to the parent's world z
    static constexpr uint32_t kPool = 0xB00;   // ObjPool header
    static constexpr uint32_t kPoolStorage = 0xB10;
    static constexpr uint32_t kPoolElements = 6;
    static constexpr uint32_t kServiceSlot = 16;
    static constexpr uint32_t kVariants = 14;
    static constexpr uint32_t kId = 0x40160200;  // one id for all: instance 512, no class bits
    static constexpr int32_t kLifetime = 90;
    static constexpr int32_t kFadeFrames = 7;  // the fade starts when this many are left
    static constexpr uint8_t kFadeStep = 32;
    static constexpr float kLift = 12.0f;  // raised by this many of its own y scale
};

struct AttachedPopupWork {
    static constexpr uint32_t kSize = 44;
    static constexpr Field<float> offset_x{0x00}, offset_y{0x04};  // in the parent's scale
    static constexpr Field<float> angle{0x08};                     // degrees, added to the parent's
    static constexpr Field<uint32_t> end_routine{0x0C};            // 0 = none
    static constexpr Field<int32_t> phase{0x10};                   // counts down; 0 = settling
    static constexpr Field<float> speed_x{0x14}, speed_y{0x18};    // of the scale
    static constexpr Field<int32_t> phase_left{0x1C};              // frames of the phase
    static constexpr Field<uint32_t> accel_x{0x20}, accel_y{0x24}, phase_lengths{0x28};
};

}  // namespace game
