// game/include/game/records/pooled_fading_pair.h
// The pooled fading pair: its work record and the data of its overlay
// (offsets in its image, whose contents come with it, and its pool in the
// zero-filled area after it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 32 bytes, in the object's inline work area.
struct FadingPairWork {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint32_t> index{0x00};  // 0 the first of the pair, 1 the second
    static constexpr Field<uint32_t> variant{0x04};
    static constexpr Field<float> opacity{0x08}, fade_speed{0x0C};
    static constexpr Field<uint32_t> owner_word{0x10};  // the owner's work word +4, for an owner of kind 0x4002
    static constexpr ArrayField<float, 3> full_scale{0x14};
};

struct FadingPairOverlay {
    static constexpr uint32_t kCodeSize = 0x900;
    static constexpr uint32_t kGraphics = 0x900;
    static constexpr uint32_t kFullScales = 0x908;       // f32 by variant
    static constexpr uint32_t kGrowthRates = 0x914;      // f32 by variant
    static constexpr uint32_t kFadeEarly = 0x920;        // f32: fade acceleration at an opacity of 225 or more
    static constexpr uint32_t kFadeLate = 0x924;         // f32: below it
    static constexpr uint32_t kPopInScales = 0x924;      // f32 by countdown - 1 (shares its first word)
    static constexpr uint32_t kSubStates = 0x934;        // u8 by index
    static constexpr uint32_t kStartRoutines = 0x938;    // by index
    static constexpr uint32_t kFacings = 0x940;          // u32 by index
    static constexpr uint32_t kCountdowns = 0x948;       // s32 by index
    static constexpr uint32_t kColourTables = 0x968;     // three rows of a table address by index, 8 bytes apart
    static constexpr uint32_t kDisplaySettings = 0x980;  // 8 bytes by index, to the display record from +0xD
    static constexpr uint32_t kSolid = 0x990;            // u8 by index: the probe header's list flag
    static constexpr uint32_t kRemoveBandHigh = 0x9A0, kRemoveBandLow = 0x9A4;  // f32, of the first's opacity
    static constexpr uint32_t kEndScale = 0x9A8, kFallAcceleration = 0x9AC, kFallLimit = 0x9B0;  // f32
    static constexpr uint32_t kSecondPosition = 0x9B4;  // 3 x f32, local to the first
    static constexpr uint32_t kPool = 0xB00, kStorage = 0xB10, kRecords = 8;

    static constexpr uint16_t kKind = 0x4018, kOwnerWithWord = 0x4002;
    static constexpr uint32_t kId = 0x40180200;  // kind 0x4018, instance 512
    static constexpr uint8_t kMode = 104, kSubFade = 2;
    // Depths of the two, raw f32: 500.061 and 500.06.
    static constexpr uint32_t kFirstDepth = 0x43FA07CF, kSecondDepth = 0x43FA07AE;
    static constexpr float kFullOpacity = 255.0f, kSolidOpacity = 225.0f, kFadeSpeedLimit = 8.0f;
    static constexpr uint32_t kShakeVariant = 2;
    static constexpr uint8_t kShakeFrames = 0x20;
    // The rumble request the spawn makes: strength, hold, decay.
    static constexpr uint8_t kRumbleStrength = 70, kRumbleHold = 10, kRumbleDecay = 9;
    // Of the toucher's probe header contact flags: it is knocked by the pair.
    static constexpr uint16_t kKnockedFlag = 0x4000;
    static constexpr uint32_t kClearedProbeBytes = 28;  // of the probe set, from +4
};

}  // namespace game
