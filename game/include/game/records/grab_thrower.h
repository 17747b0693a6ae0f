// The grab-and-throw kind with a turning head: its work record and the data
// of its overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 64 bytes, a heap block.
struct GrabThrowerWork {
    static constexpr uint32_t kSize = 64;
    static constexpr Field<float> head_angle{0x00};     // degrees, toward the player while idle
    static constexpr ArrayField<float, 2> scale{0x04};  // of the head, 1.0 at rest
    static constexpr ArrayField<float, 2> target_rate{0x0C};
    static constexpr ArrayField<float, 2> rate{0x14};      // added to the scale while holding and throwing
    static constexpr ArrayField<uint32_t, 2> below{0x1C};  // 1 after the scale crossed below 1.0
    // The image cycle's record: these three fields, as the cycle step reads them.
    static constexpr Field<uint32_t> image{0x24};
    static constexpr Field<int32_t> image_step{0x28};  // 0-5
    static constexpr Field<int32_t> image_frames{0x2C};
    static constexpr Field<uint32_t> grab_mark{0x30};  // 80 on a grab, read by no one here
    static constexpr Field<uint32_t> lockout{0x34};    // a touch grabs only at 0
    static constexpr Field<uint32_t> bounces{0x38};
    static constexpr Field<uint32_t> holding{0x3C};  // 1 while the player is held
};

// An entry of the image cycle.
struct GrabThrowerImage {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> image{0x0};
    static constexpr Field<int32_t> frames{0x4};
};

struct GrabThrowerOverlay {
    static constexpr uint32_t kCodeSize = 0x1310;
    static constexpr uint32_t kVertexTemplate = 0x1310, kVertices = 8, kVertexSize = 16;
    static constexpr uint32_t kLowerList = 0x1390, kUpperList = 0x13A8;
    static constexpr uint32_t kLowerScaleX = 0x13C0, kLowerScaleY = 0x13C4;
    static constexpr uint32_t kHeadScaleX = 0x13C8, kHeadScaleY = 0x13CC;
    static constexpr uint32_t kImages = 0x13E8, kImageSteps = 6;
    static constexpr uint32_t kTextureOffsets = 0x1418;  // u32 by image value, onto the kind's texture base
    static constexpr uint32_t kGraphics = 0x1428;
    static constexpr uint32_t kStateTable = 0x1438, kStateRow = 20;
    static constexpr uint32_t kFallStep = 0x1460;
    static constexpr uint32_t kGrabRateX = 0x1464, kGrabRateY = 0x1468;
    static constexpr uint32_t kHitEffectZ = 0x146C;
    static constexpr uint32_t kRestStep = 0x1470;
    // Targets at the crossings above and below 1.0, and the rate step.
    static constexpr uint32_t kBounceAbove = 0x1474, kBounceBelow = 0x1478, kBounceStep = 0x147C;
    static constexpr uint32_t kHoldZ = 0x1480;
    static constexpr uint32_t kThrowRateX = 0x1484, kThrowRateY = 0x1488;
    static constexpr uint32_t kThrowAbove = 0x148C, kThrowBelow = 0x1490, kThrowStep = 0x1494;
    static constexpr uint32_t kThrowZ = 0x1498;
    static constexpr uint32_t kVanishScale = 0x149C, kShrinkStep = 0x14A0, kVanishEffectZ = 0x14A4;

    static constexpr uint16_t kPlayerKind = 0x4001, kBreakerKind = 0x407B, kVanishKind = 0x400E;
    static constexpr uint8_t kBreakerMode = 104, kMaxGrabMode = 4;
    static constexpr uint32_t kVanishSlot = 6;
    static constexpr uint8_t kMode = 1, kIdle = 1, kHolding = 2, kThrowing = 3, kVanishing = 4;
    static constexpr uint32_t kHitSound = 34, kVanishSound = 79;
    static constexpr uint32_t kLockout = 40, kGrabMark = 80, kBounces = 3;
    static constexpr int32_t kThrowStepIndex = 3;
    static constexpr float kAimDrop = 7.0f, kNear = 64.0f, kFallLimit = 8.0f;
    static constexpr float kThrowReach = 16.0f, kThrowSpeed = 8.0f;
    static constexpr float kSpin = 20.0f, kHitFall = -2.0f;
    // The rumble a grab asks for.
    static constexpr uint8_t kRumbleStrength = 80, kRumbleHold = 30, kRumbleDecay = 9;
};

}  // namespace game
