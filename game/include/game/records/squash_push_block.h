// game/include/game/records/squash_push_block.h
// The squash-and-push block (kinds 0x40E3-0x40E8): the offsets of its data
// in the overlay's image (contents from the cartridge) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SquashPushBlockOverlay {
    static constexpr uint32_t kCodeSize = 0x8F0;
    static constexpr uint32_t kGraphics = 0x8F0;                       // stored at ObjGfx +0
    static constexpr uint32_t kAxisA = 0x8F8, kAxisB = 0x904;          // s32 axis (0 x, 1 y) by variant
    static constexpr uint32_t kPoses = 0x910;                          // s16 by kind index
    static constexpr uint32_t kSides = 0x91C;                          // s32 by kind index
    static constexpr uint32_t kStrengths = 0x934;                      // f32 push strength by variant
    static constexpr uint32_t kGrowA = 0x940, kGrowB = 0x948;          // f32 grow factor by axis value
    static constexpr uint32_t kSmallestA = 0x950, kSmallestB = 0x958;  // f32 smallest scale by mode
    static constexpr uint32_t kSquashA = 0x960, kSquashB = 0x968;      // f32 squash factor by mode
    static constexpr uint32_t kHeadings = 0x970;       // f32 puff heading by variant (handed on as bits)
    static constexpr uint32_t kSpeeds = 0x97C;         // f32 puff speed by a random index 0-3
    static constexpr uint32_t kReappear = 0x98C;       // f32 offset from home by a random index 0-3
    static constexpr uint32_t kModes = 0x99C;          // s32 by kind index
    static constexpr uint32_t kVariants = 0x9B4;       // s32 by kind index
    static constexpr uint32_t kStateTable = 0x9CC;     // routine word by sub-state
    static constexpr uint32_t kWobble = 0x9E0;         // f32 amplitude, then base, of the push
    static constexpr uint32_t kPushedFactor = 0x9E8;   // f32: the x speed factor variant 0 gives
    static constexpr uint32_t kGrowSlowing = 0x9EC;    // f32 above which scale, the slowest rate, the step
    static constexpr uint32_t kSquashSlowing = 0x9F8;  // f32 below which scale, the slowest rate, the step
    static constexpr uint32_t kReappearScale = 0xA04;  // f32

    static constexpr uint16_t kFirstKind = 0x40E3;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kGrowing = 0, kSquashing = 1, kGone = 2;
    static constexpr uint32_t kSoundRow = 37;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kPuffSlot = 27;
    static constexpr int32_t kPuffEvery = 8, kGoneFrames = 64;
    static constexpr float kWobbleStep = 9.0f;
    static constexpr uint32_t kVanishSound = 545, kReturnSound = 544;
    // What a push of the player asks of the controller's rumble.
    static constexpr uint8_t kRumbleStrength = 50, kRumbleHold = 30, kRumbleDecay = 5;
};

struct SquashPushBlockWork {
    static constexpr uint32_t kSize = 36;
    static constexpr Field<int32_t> mode{0x00};     // 0 grows and squashes for ever, else vanishes
    static constexpr Field<int32_t> variant{0x04};  // 0-2: axes and force
    static constexpr Field<float> home{0x08};       // local position component A at init
    static constexpr Field<int32_t> puff_countdown{0x0C};
    static constexpr Field<float> rate{0x10};
    static constexpr ArrayField<float, 3> full_scale{0x14};  // the collision size stays the full one
    static constexpr Field<float> phase{0x20};               // wobble, degrees
};

}  // namespace game
