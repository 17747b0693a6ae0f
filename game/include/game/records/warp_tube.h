// game/include/game/records/warp_tube.h
// The warp tube and its mouth sprite: the data of their overlay (offsets in
// its image, whose contents come with it) and the tube's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WarpTubeOverlay {
    static constexpr uint32_t kCodeSize = 0x1818;
    static constexpr uint32_t kMouthStates = 0x1820;    // state routine of the mouth, by variant
    static constexpr uint32_t kMouthOffsets = 0x1828;   // f32 y offset of the mouth, by variant
    static constexpr uint32_t kTubeGraphics = 0x1830;   // display source of the tubes (and a mouth)
    static constexpr uint32_t kMouthGraphics = 0x1838;  // display source of the mouth
    static constexpr uint32_t kPalettes = 0x1840;       // s16 by (x >> 5) & 3
    static constexpr uint32_t kBoxValues = 0x1848;      // s16 by sub-kind, into the probe header
    static constexpr uint32_t kHeightOffsets = 0x1850;  // f32 by sub-kind, added to y at init
    static constexpr uint32_t kQuadTemplates = 0x1920;  // three addresses of four-vertex templates
    static constexpr uint32_t kVertexRows = 0x192C;     // s16 [4][12]: vertex y by sub-kind
    static constexpr uint32_t kTexturePairs = 0x198C;   // (s16 s, s16 t) by vertex of a quad
    static constexpr uint32_t kTileRows = 0x199C;       // s32 by sub-kind
    static constexpr uint32_t kBaseOffsets = 0x19AC;    // f32 by sub-kind
    static constexpr uint32_t kStatesA = 0x19BC;        // four state routines
    static constexpr uint32_t kStatesB = 0x19CC;
    static constexpr uint32_t kMouthDepth = 0x19F4;                   // f32
    static constexpr uint32_t kEnterDepth = 0x19F8;                   // f32
    static constexpr uint32_t kPullStep = 0x19FC;                     // f32
    static constexpr uint32_t kMinScale = 0x1A00;                     // f32
    static constexpr uint32_t kArrivalScale = 0x1A04;                 // f32
    static constexpr uint32_t kArrivalDepth = 0x1A08;                 // f32
    static constexpr uint32_t kArrivalFactor = 0x1A0C;                // f32
    static constexpr uint32_t kIdleHigh = 0x1A10, kIdleLow = 0x1A14;  // f32 bounds of the idle acceleration
    static constexpr uint32_t kExitA = 0x1A18, kExitB = 0x1A24;       // f32 threshold, depth beyond, depth before

    static constexpr uint16_t kFirstA = 0x4302, kLastA = 0x4394, kFirstB = 0x43C1, kLastB = 0x43EA;
    static constexpr uint16_t kMouthKind = 0x440B, kFirstBody = 0x440C, kLastBody = 0x440F;
    static constexpr uint32_t kMouthIdLow = 0x2000;
    static constexpr int32_t kSubKinds = 4, kQuads = 3, kQuadVertices = 4;
    static constexpr uint16_t kTileBits = 0xF800, kTubeTile = 0x701;
    static constexpr int32_t kEnterSound = 500, kArriveSound = 501;
};

// 824 bytes, zeroed at set-up.
struct WarpTubeWork {
    static constexpr uint32_t kSize = 0x338;
    static constexpr Field<int16_t> arrivals{0x000};  // the objects collected for an arriving transition
    static constexpr Field<int16_t> instance{0x25C};
    static constexpr Field<uint32_t> transition{0x260};  // its byte kTransitionHandler picks the handler
    static constexpr uint32_t kTransitionHandler = 0x15;
    static constexpr Field<uint32_t> arriving{0x264};  // the player arriving, 0 none
    static constexpr Field<float> base{0x268}, speed{0x26C}, acceleration{0x270}, scale{0x274};
    static constexpr uint32_t kVertices = 0x278;  // three quads of four Vtx
};

}  // namespace game
