// game/include/game/records/trailing_ribbon.h
// The trailing ribbon creature: its work record (the path it trails, the
// samples and vertices of its ribbon, its phase) and the data of its
// overlay (offsets in its image, whose contents come with it).
#pragma once

#include "game/record.h"

namespace game {

struct TrailingRibbonWork {
    static constexpr uint32_t kSize = 728;
    static constexpr uint32_t kPathLength = 60;  // ring entries, newest at `head`
    static constexpr uint32_t kSamples = 6, kSampleStride = 10;
    static constexpr uint32_t kSegments = kSamples - 1;
    static constexpr uint32_t kVertexCount = 10, kVertexSize = 16;
    static constexpr ArrayField<float, 2 * kPathLength> path{0x000};  // x, y per entry
    static constexpr ArrayField<float, 2 * kSamples> samples{0x1E0};  // x, y; the last is the tail end
    static constexpr uint32_t kVertices = 0x210;                      // F3DEX vertices, two per segment
    static constexpr uint32_t kVertexX = 0, kVertexY = 2, kVertexS = 8, kVertexT = 10;
    static constexpr Field<int32_t> head{0x2B4};
    static constexpr Field<int32_t> frame{0x2B8};                  // animation frame 0..3
    static constexpr Field<int32_t> countdown{0x2BC};              // game frames left of the animation frame
    static constexpr Field<float> start_x{0x2C0}, start_y{0x2C4};  // where it was set up; y the rest height
    static constexpr Field<int32_t> phase{0x2C8};
    static constexpr Field<int32_t> wait{0x2CC};         // frames left at rest
    static constexpr Field<float> swoop_speed_x{0x2D0};  // of the next swoop
    static constexpr Field<uint32_t> phases{0x2D4};      // the kind's phase table
};

struct TrailingRibbonOverlay {
    static constexpr uint32_t kCodeSize = 0xFF0;
    static constexpr uint32_t kSegmentS = 0xFF0;       // s16 texture s per segment
    static constexpr uint32_t kTriangles = 0x1000;     // display list over the ten vertices
    static constexpr uint32_t kFrameOffsets = 0x1048;  // texture offset word per animation frame
    static constexpr uint32_t kPhases41D0 = 0x1068;    // phase routine words of kind 0x41D0
    static constexpr uint32_t kPhases41C7 = 0x1078;    // of kind 0x41C7
    static constexpr uint32_t kDrawFlags = 0x1098;     // word per facing
    static constexpr uint32_t kVertexTemplate = 0x10A0;
    static constexpr uint32_t kStateTable = 0x10B0;  // routine word at 8 * mode + 4 * sub-state
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kSwoopStep = 0x10C0;    // f32: vertical speed step of a swoop
    static constexpr uint32_t kSwoopEffect = 0x10C4;  // three f32: z, step x, step y of the swoop's effect
    static constexpr uint32_t kWaitEffect = 0x10D0;   // the same of the waiting effects
    static constexpr uint16_t kKindA = 0x41C7, kKindB = 0x41D0;
    static constexpr int32_t kSoundRow = 32;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr int32_t kWaitFrames = 120;
    static constexpr int32_t kFrames = 4, kFrameTicks = 4;
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr uint32_t kCompanionMode = 1;
};

}  // namespace game
