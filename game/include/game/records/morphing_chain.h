// game/include/game/records/morphing_chain.h
// The pulsing head (kind 0x4674) and its five morphing segments (kind
// 0x4675): their work records and the data of their overlay (offsets in its
// image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 28 bytes, in the head's inline work area.
struct MorphingChainHeadWork {
    static constexpr uint32_t kSize = 28;
    static constexpr uint32_t kSegments = 5;
    static constexpr ArrayField<uint32_t, kSegments> segments{0x00};  // 0 = none
    static constexpr Field<float> phase{0x14};                        // degrees
    static constexpr Field<float> squash{0x18};                       // a quarter of the phase's sine
};

// 208 bytes from the heap.
struct MorphingChainSegmentWork {
    static constexpr uint32_t kSize = 208;
    static constexpr uint32_t kShapeValues = 16;
    static constexpr ArrayField<float, kShapeValues> shape{0x80};  // eight (angle, reach) pairs
    static constexpr Field<float> blend{0xC0};
    static constexpr Field<uint32_t> from{0xC4}, to{0xC8};  // shape records
};

struct MorphingChainOverlay {
    static constexpr uint32_t kCodeSize = 0x16F0;
    static constexpr uint32_t kVertexTemplates = 0x16F0;  // four Vtx
    static constexpr uint32_t kShapes = 0x1AB8;           // four shape record addresses, 16 f32 each
    static constexpr uint32_t kSegmentX = 0x1AC8, kSegmentY = 0x1ADC, kSegmentAngle = 0x1AF0;  // 5 f32 each
    static constexpr uint32_t kGraphics = 0x1B04;
    static constexpr uint32_t kHeadStateTable = 0x1B14, kSegmentStateTable = 0x1B24;  // mode * 2 + sub-state
    static constexpr uint32_t kRemovalDepth = 0x1B40;                                 // f32: the removal effect's depth
    static constexpr uint32_t kHeadFall = 0x1B44;   // f32: the head's vertical speed step
    static constexpr uint32_t kBlendStep = 0x1B48;  // f32
    // Phase windows (low, high] of the two pulse sounds.
    static constexpr uint32_t kSwellFrom = 0x1B4C, kSwellTo = 0x1B50, kShrinkFrom = 0x1B54, kShrinkTo = 0x1B58;
    static constexpr uint32_t kAngleScale = 0x1B5C, kInnerReach = 0x1B60, kOuterReach = 0x1B64;  // mesh

    static constexpr uint16_t kHeadKind = 0x4674, kSegmentKind = 0x4675;
    static constexpr uint16_t kSegmentClass = 0x2000;
    static constexpr float kSegmentZ = 0.001f;
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr float kHeadReference = 21.0f, kHeadTargetFall = 8.0f;
    static constexpr float kPhaseStep = 2.0f, kSquashFactor = 0.25f;
    static constexpr uint32_t kSwellSound = 636, kShrinkSound = 637;
    static constexpr uint32_t kRemovalSlot = 6;
    static constexpr uint32_t kRemovalKind = 0x400E;  // also the player's message of a stomp
    static constexpr uint32_t kVertices = 18, kVtxCommand = 0x0400491F;
    static constexpr float kInnerRadius = 4.0f, kOuterRadius = 8.0f, kSegmentHalf = 10.0f, kStompOverlap = 4.0f;
};

}  // namespace game
