// The timed burster: held by a parent until let go, it falls and bounces,
// pulses on the ground with its looping sound and a companion, and bursts
// after its time or at the player's touch. The data of its overlay (offsets
// in its image, whose contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TimedBursterOverlay {
    static constexpr uint32_t kCodeSize = 0x730;
    static constexpr uint32_t kGraphics = 0x730;                   // display data
    static constexpr uint32_t kScales = 0x738;                     // six pairs of f32: scale x, y
    static constexpr uint32_t kFallStep = 0x770;                   // f32: the fall's y step
    static constexpr uint32_t kBounceX = 0x774, kBounceY = 0x778;  // f32 factors of a bounce's speeds

    static constexpr uint16_t kKind = 0x45B9;
    static constexpr uint32_t kIdLow = 0x2400;
    static constexpr uint32_t kServiceSlot = 34, kCompanionSlot = 31, kBurstSlot = 4;
    static constexpr uint32_t kSoundRow = 38, kBurstSound = 81;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kHeld = 0, kFalling = 1, kGrounded = 2, kBursting = 3;
    static constexpr int32_t kGroundFrames = 192;
    static constexpr int32_t kLastPulse = 5;
    static constexpr float kFallTarget = 4.0f, kBurstScale = 8.0f;
    static constexpr uint32_t kMessageFallAway = 103, kMessageDrop = 106;
    // Bits of the probe set's contact word that say it met something
    // vertically; more landings than this end the bouncing.
    static constexpr uint32_t kVerticalContact = 0xF00;
    static constexpr uint8_t kBounceLandings = 2;
    static constexpr int16_t kBurstBoxFactor = 4;
};

// 4 bytes: the companion that slot 31 gave it, 0 none.
struct TimedBursterWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<uint32_t> companion{0x0};
};

}  // namespace game
