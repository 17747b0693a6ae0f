// game/include/game/records/light_source.h
// The coloured light source: the data of its overlay (offsets in its image,
// whose contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct LightSourceOverlay {
    static constexpr uint32_t kCodeSize = 0xE30;
    static constexpr uint32_t kGraphics = 0xE30;                        // the kind's display descriptor
    static constexpr uint32_t kStateTable = 0xE34;                      // routine word at 4 x mode + 4 x variant
    static constexpr uint32_t kPoseEntries = 0xE40;                     // 20-byte step entries by GameObject +0x134
    static constexpr uint32_t kPulseSlope = 0xE60, kPulseBase = 0xE64;  // f32
    static constexpr uint32_t kHeightFactor = 0xE68;  // f32: brightness lost per unit of height under a lamp
    // f32 distance weights, for the vertical kind and the others: the
    // screen grid, the whole-object tint, the per-vertex lighting.
    static constexpr uint32_t kGridWeights = 0xE6C, kTintWeights = 0xE74, kVertexWeights = 0xE7C;

    static constexpr uint16_t kVerticalKind = 0x405E;  // follows its parent's red, lights by height only
    static constexpr uint16_t kColouredKind = 0x405F;  // fixed colour by the spawner's number
    static constexpr uint16_t kLampKind = 0x41EC;      // a parent whose height dims the light
    static constexpr int32_t kPhaseMiddle = 128, kPhaseEnd = 256, kPhaseStep = 2;
    static constexpr float kRangePerBrightness = 40.0f;
    static constexpr uint32_t kWorkSize = 32;
    // Bits 11-12 of the lit object's probe-header contact flags.
    static constexpr uint16_t kLightModeMask = 0x1800;
    static constexpr uint16_t kLightTint = 0x0800, kLightMesh = 0x1000, kLightAltMesh = 0x1800;
    static constexpr int kGridPoints = 24;
};

struct LightSourceWork {
    static constexpr Field<float> offset_x{0x00}, offset_y{0x04};  // of the last player contact
    static constexpr ArrayField<int32_t, 3> colour{0x08};          // light colour at that contact
    static constexpr Field<uint16_t> flags{0x14};
    static constexpr uint16_t kPlayerTouched = 1;
    static constexpr Field<float> brightness{0x18};
    static constexpr Field<int16_t> phase{0x1C};  // 0..254 in steps of 2
};

}  // namespace game
