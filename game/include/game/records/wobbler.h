// game/include/game/records/wobbler.h
// The tile-bound wobbler: the data of its overlay (offsets in its image,
// whose contents come with it), its pool past the code and data, and its
// work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WobblerOverlay {
    static constexpr uint32_t kCodeSize = 0x520;
    static constexpr uint32_t kGraphics = 0x520;      // the kind's display table
    static constexpr uint32_t kStartScales = 0x528;   // f32 [variant][4], by a random index
    static constexpr uint32_t kScaleRow = 16;         // bytes of a variant's row
    static constexpr uint32_t kTargetSpeeds = 0x548;  // f32 [4]: target y speed
    static constexpr uint32_t kExtraLife = 0x558;     // s32 [4]: frames over the least life
    static constexpr uint32_t kStartPhases = 0x568;   // f32 [4]: sway phase in degrees
    static constexpr uint32_t kRisingStep = 0x580;    // f32: y speed step while the y speed is above 0
    static constexpr uint32_t kFallingStep = 0x584;   // f32: otherwise
    static constexpr uint32_t kPulseX = 0x588;        // f32: x scale swing per sway
    static constexpr uint32_t kPulseY = 0x58C;        // f32: y scale swing per sway
    static constexpr uint32_t kStartStep = 0x590;     // f32: y speed step at start
    static constexpr uint32_t kPool = 0x650;          // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x660;
    static constexpr uint32_t kPoolElements = 30;

    static constexpr uint16_t kKind = 0x40EA;
    static constexpr uint32_t kIdLow = 0x200;  // instance 512, the same for all
    // Kinds that share the overlay and are released as soon as they run.
    static constexpr uint16_t kReleasedKinds[2] = {0x4716, 0x4717};
    static constexpr uint32_t kServiceSlot = 28;
    static constexpr uint8_t kMode = 1;
    static constexpr int32_t kLeastLife = 128;
    static constexpr float kSwayStep = 8.0f;     // degrees a frame
    static constexpr uint32_t kSpawnSound = 28;  // when the player asked for it
    static constexpr uint32_t kRandomMask = 3;   // table index of a random number
    // Contact-word bits that hold the wobbler back, toward -x and +x.
    static constexpr uint32_t kBlockedMinusX = 0xF0, kBlockedPlusX = 0x0F;
};

// 8 bytes in the object's inline work area.
struct WobblerWork {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<float> phase{0x0};  // sway phase in degrees
    static constexpr Field<int32_t> variant{0x4};
};

}  // namespace game
