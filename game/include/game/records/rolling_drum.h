// game/include/game/records/rolling_drum.h
// The rolling drum and its tread: their work records and the data of their
// overlay image.
#pragma once

#include "game/record.h"

namespace game {

// Work record of the tread (kind 0x4119), the drum's invisible child that
// riders stand on. Angles in degrees, kept in [0, 360); u runs across the
// axle, v up, in hexagon units.
struct DrumTreadWork {
    static constexpr uint32_t kSize = 104;
    static constexpr uint32_t kCorners = 6;
    static constexpr Field<float> contact_angle{0x00};
    static constexpr Field<float> contact_u{0x04};
    static constexpr Field<float> drift{0x08};  // of the contact angle, from the stick
    static constexpr Field<float> contact_v{0x0C};
    static constexpr Field<float> spin{0x10};        // degrees per frame
    static constexpr Field<float> base_angle{0x14};  // of corner 0
    static constexpr Field<float> edge_factor{0x18};
    static constexpr ArrayField<float, kCorners> corner_angle{0x1C};
    static constexpr ArrayField<float, kCorners> corner_sin{0x34};
    static constexpr ArrayField<float, kCorners> corner_cos{0x4C};
    static constexpr Field<uint8_t> near_depth{0x64};  // 1: the last switch took the drum to the second depth
};

// Work record of the drum (kind 0x4118): two display-list buffers it
// alternates between, its vertices, a matrix per buffer and its lights.
struct DrumWork {
    static constexpr uint32_t kSize = 3752;
    static constexpr uint32_t kBufferBytes = 1600;
    static constexpr uint32_t kVertexCount = 24;
    static constexpr uint32_t kLightWords = 6;
    static constexpr uint32_t kBuffer0 = 0x000, kBuffer1 = 0x640;
    static constexpr Field<uint32_t> buffer_index{0xC80};  // the buffer written last
    static constexpr uint32_t kVertices = 0xC88;
    static constexpr Field<float> angle{0xE08};   // the tread's base angle
    static constexpr uint32_t kMatrices = 0xE10;  // 64 bytes per buffer
    static constexpr uint32_t kAmbient = 0xE90, kDirectional = 0xE98;
};

// Offsets into the drum overlay's image (contents from the ROM).
struct RollingDrumOverlay {
    static constexpr uint32_t kCodeSize = 0x27E0;
    // The tread's.
    static constexpr uint32_t kTreadMotions = 0x280C;  // descriptor list per sub-state
    static constexpr uint32_t kTreadGfx = 0x2824;
    static constexpr uint32_t kTreadStates = 0x2828;  // rows of six routine words by mode
    static constexpr uint32_t kTreadStateRow = 24;
    // The drum's.
    static constexpr uint32_t kRenderSetUp = 0x2858;  // display list
    static constexpr uint32_t kDrumMotions = 0x28CC;
    static constexpr uint32_t kDrumGfx = 0x28D0;
    static constexpr uint32_t kDrumEntries = 0x28F0;
    static constexpr uint32_t kLights = 0x28F8;
    static constexpr uint32_t kDrumStates = 0x2910;  // by mode + sub-state
    // f32 constants.
    static constexpr uint32_t kDegreeFactor = 0x2920;
    static constexpr uint32_t kHeightBandHigh = 0x2924, kHeightBandLow = 0x2928;
    static constexpr uint32_t kVerticalBand = 0x292C, kVerticalBandLow = 0x2930;
    static constexpr uint32_t kTangentFactor = 0x2934;
    static constexpr uint32_t kSlantBandHigh = 0x2938, kSlantBandLow = 0x293C;
    static constexpr uint32_t kStillSpin = 0x2940;
    static constexpr uint32_t kTopTolerance = 0x2944;
    static constexpr uint32_t kFarDepth = 0x2948, kNearDepth = 0x294C;
    static constexpr uint32_t kFrictionDeadZone = 0x2950, kFrictionDown = 0x2954, kFrictionUp = 0x2958;
    static constexpr uint32_t kMinEdgeWidth = 0x295C;
    static constexpr uint32_t kTorqueHigh = 0x2960, kTorqueUp = 0x2964, kTorqueLow = 0x2968, kTorqueDown = 0x296C;
    static constexpr uint32_t kDriftPushA = 0x2970, kDriftPushB = 0x2974, kDriftDamping = 0x2978;
    static constexpr uint32_t kTurnPushA = 0x297C, kTurnPushB = 0x2980;
    static constexpr uint32_t kSnapLeft = 0x2984, kSnapRight = 0x2988;
    static constexpr uint32_t kTopSnap = 0x298C, kTopStepUp = 0x2990, kTopStepDown = 0x2994;
    static constexpr uint32_t kEdgeFactorArg = 0x2998;
    static constexpr uint32_t kCornerSpacing = 0x299C, kAngleFactor = 0x29A0;
};

}  // namespace game
