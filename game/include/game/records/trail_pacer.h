// game/include/game/records/trail_pacer.h
// The one-of-a-kind pacer (kind 0x401F) that stands by the player and steps
// in time with him: its work record and the data of its overlay (offsets in
// its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 8 bytes, in the object's inline work area. Word +4 is the pacer's slot of
// the player's follow ring (ObjWork::rider_ring_slot), set by the ring.
struct TrailPacerWork {
    static constexpr uint32_t kSize = 8;
    // Frames before the player's touch takes it again; counted down by the
    // moving states.
    static constexpr Field<uint32_t> countdown{0x0};
};

struct TrailPacerOverlay {
    static constexpr uint32_t kCodeSize = 0xD30;
    static constexpr uint32_t kFacings = 0xD30;                               // two u32 facings, by side
    static constexpr uint32_t kMirrorFactors = 0xD38;                         // two f32, by facing
    static constexpr uint32_t kRadiusFactors = 0xD40;                         // eight f32
    static constexpr uint32_t kAngleOffsets = 0xD60;                          // four f32, degrees
    static constexpr uint32_t kGraphics = 0xD70;                              // the kind's display data
    static constexpr uint32_t kWalkSpeeds = 0xD80;                            // two f32 walk targets, by side
    static constexpr uint32_t kStateTable = 0xD88;                            // one routine word per sub-state
    static constexpr uint32_t kKnockSpeeds = 0xD9C;                           // two f32, by side
    static constexpr uint32_t kAngleUnitEven = 0xDB0, kAngleUnitOdd = 0xDB4;  // f32 degrees per random step
    static constexpr uint32_t kWalkEffectLift = 0xDB8;                        // f32, taken off the depth
    static constexpr uint32_t kStepEffectZ = 0xDBC;                           // f32
    static constexpr uint32_t kBounce = 0xDC0;                                // f32
    static constexpr uint32_t kStartStepX = 0xDC4, kStartGravity = 0xDC8;     // f32
    static constexpr uint32_t kPool = 0xF30, kPoolStorage = 0xF40;            // in the zero-filled area
    static constexpr uint32_t kPoolElements = 1;

    static constexpr uint16_t kKind = 0x401F;
    static constexpr uint32_t kId = 0x401F0200;
    static constexpr uint16_t kKnockerKind = 0x400C;
    static constexpr uint8_t kMode = 1;
    // Sub-states.
    static constexpr uint8_t kStand = 0, kWalk = 1, kFall = 2, kThrown = 3, kHeld = 4;
    static constexpr uint32_t kWalkSlotBit = 0x200;  // of GameGlobals::stage_flags, while walking or held
    // Messages.
    static constexpr uint8_t kMessageThrow = 1, kMessageWalk = 105;
    static constexpr uint32_t kStepLimit = 400, kTrailStep = 280, kLeastTrailStep = 80;
    static constexpr uint32_t kSteps = 8;
    static constexpr float kFallLimit = 6.0f, kKnockLift = -2.0f;
    static constexpr uint16_t kThrownKindBits = 0x102, kKnockedKindBits = 0xC12;
    static constexpr uint8_t kSettleLandings = 3;
    static constexpr int32_t kVariant = 6;
    static constexpr uint32_t kSelectorStep = 0x800;
    static constexpr uint32_t kWalkEffectPeriod = 8, kStepEffectMask = 7;
};

}  // namespace game
