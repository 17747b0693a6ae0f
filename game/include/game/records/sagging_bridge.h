// game/include/game/records/sagging_bridge.h
// The sagging bridges and their posts: the data of their overlay (offsets
// in its image, whose contents come with it), the bridge's work record and
// its point records.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SaggingBridgeOverlay {
    static constexpr uint32_t kCodeSize = 0x1B40;
    static constexpr uint32_t kSegmentList = 0x1B40;  // draws four quads from vertex slots 0..15
    static constexpr uint32_t kBridgeGraphics = 0x1BB4;
    static constexpr uint32_t kStepTables = 0x1BD8;    // by sub-kind: address of its 20-byte step entries
    static constexpr uint32_t kPostPosition = 0x1BE0;  // three f32; the posts take its depth
    static constexpr uint32_t kPostGraphics = 0x1C44;
    static constexpr uint32_t kPostStates = 0x1C70;  // routine word at 8 x mode + 4 x sub-kind
    static constexpr uint32_t kBridgeStates = 0x1C80;
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kRiseFactor = 0x1CB4, kFallFactor = 0x1CB8;  // f32 of the proportional approach

    static constexpr uint16_t kFirstKind = 0x4131, kFirstStrip = 0x4135, kPostKind = 0x4139;
    static constexpr uint32_t kPostId = 0x41390000;
    static constexpr uint8_t kMode = 1, kSubKind = 1;
    static constexpr float kSpacing = 24.0f, kHalf = 12.0f;
    static constexpr float kDip = 3.0f;  // target sag per point from an end
    static constexpr float kStep = 2.0f;
    static constexpr uint8_t kStanding = 6;  // the rider's surface mark
    static constexpr uint32_t kVerticesPerPoint = 4, kPointsPerGroup = 4;
};

// A point: its x along the bridge, its sag (down) and depth.
struct BridgePoint {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> x{0x0}, sag{0x4}, depth{0x8};
};

struct SaggingBridgeWork {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> points{0x00};    // n BridgePoint
    static constexpr Field<uint32_t> vertices{0x04};  // four Vtx per point
    static constexpr Field<uint32_t> targets{0x08};   // n f32: the sag a loaded point sinks to
    static constexpr Field<int32_t> count{0x0C};
    static constexpr Field<int32_t> loaded{0x10};  // point number + 1, 0 = none
    static constexpr Field<uint32_t> build_vertices{0x14};
};

}  // namespace game
