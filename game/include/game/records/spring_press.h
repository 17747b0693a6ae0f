// ovl_DA61C0: the spring press, a machine of four parts: a press body that
// drops and springs back on its period (kinds 0x4578-0x457A), the column
// under it that stretches with it (0x4595), the head on top (0x457B) and
// the cap on the head (0x4596). Offsets are from the start of the overlay,
// wherever the game loaded it; the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SpringPressOverlay {
    static constexpr uint32_t kCodeSize = 0x1D30;
    static constexpr uint32_t kStripVertices = 0x1D30;  // Vtx[32] of the column's and the cap's strips
    static constexpr uint32_t kBodyMotions = 0x2188;    // word [sub-state]: MotionDescriptor[]
    static constexpr uint32_t kBodyEntries = 0x219C;    // ObjStateEntry[] of the body and the head
    static constexpr uint32_t kBodyGfx = 0x21B0;
    static constexpr uint32_t kBodyStates = 0x21B4;  // word [16 x mode + 4 x sub-state]
    static constexpr uint32_t kColumnEntries = 0x21D8;
    static constexpr uint32_t kColumnGfx = 0x21EC;
    static constexpr uint32_t kColumnStates = 0x21F0;  // word [8 x mode + 4 x sub-state]
    static constexpr uint32_t kHeadGfx = 0x2200;
    static constexpr uint32_t kHeadStates = 0x2204;  // word [mode + sub-state]
    static constexpr uint32_t kCapEntries = 0x2210;
    static constexpr uint32_t kCapGfx = 0x2224;
    static constexpr uint32_t kCapStates = 0x2228;  // word [mode + sub-state]
    // f32 values.
    static constexpr uint32_t kDustDepth = 0x2230;
    static constexpr uint32_t kSpring = 0x2234;          // velocity gained per unit away from home
    static constexpr uint32_t kRiseEnd = 0x2238;         // the return stroke ends below this velocity
    static constexpr uint32_t kBodyPushA = 0x223C;       // player velocity x above which side 1 pushes
    static constexpr uint32_t kBodyPushB = 0x2240;       // below which side 2 pushes
    static constexpr uint32_t kBodyBumpSpeed = 0x2244;   // player velocity y below which the underside bumps
    static constexpr uint32_t kBodyBumpFactor = 0x2248;  // player velocity y after the bump, as a factor
    static constexpr uint32_t kColumnDepthA = 0x224C, kColumnDepthB = 0x2250;
    static constexpr uint32_t kWobbleStiffness = 0x2254, kWobbleStep = 0x2258;
    static constexpr uint32_t kWobbleStart = 0x225C;
    static constexpr uint32_t kColumnPushA = 0x2260, kColumnPushB = 0x2264;
    static constexpr uint32_t kHeadPushA = 0x2268, kHeadPushB = 0x226C;
    static constexpr uint32_t kHeadBumpSpeed = 0x2270, kHeadBumpAdd = 0x2274;
    static constexpr uint32_t kCapPushA = 0x2278, kCapPushB = 0x227C;

    static constexpr uint16_t kFirstBodyKind = 0x4578, kLastBodyKind = 0x457A;
    static constexpr uint16_t kHeadKind = 0x457B, kColumnKind = 0x4595, kCapKind = 0x4596;
    static constexpr int32_t kPeriods[3] = {180, 240, 300};  // frames between drops, by body kind

    static constexpr uint8_t kMode = 1;
    // Body sub-states.
    static constexpr uint8_t kWaitPeriod = 0, kReturn = 1, kWaitColumn = 2, kSpringBack = 3;
    // Column sub-states.
    static constexpr uint8_t kFollow = 0, kWobble = 1;

    static constexpr float kColumnLength = 168.0f;  // the column's height at scale 1
    static constexpr float kColumnHalf = 84.0f;
    static constexpr float kHeadRest = -42.0f;  // the head's local y with the body at home
    static constexpr float kDropSpeed = 1.0f, kSpringSpeed = 6.0f;
    static constexpr float kHeadBumpLimit = 8.0f;
    static constexpr float kSquashReach = 32.0f;  // horizontal distance within which the head squashes
    static constexpr float kRiderOffset = 1.0f;
    static constexpr uint32_t kLandSound = 0x214;
    static constexpr uint32_t kDustSlot = 4;
    static constexpr float kDustX = 2.0f, kDustY = -21.0f, kDustScaleX = 7.0f, kDustScaleY = 3.5f;
    static constexpr float kColumnX = -2.0f, kColumnY = 21.0f;
    static constexpr float kHeadX = -2.0f, kHeadY = -40.0f, kHeadZ = 0.001f;
    static constexpr float kCapX = 2.0f, kCapY = -19.0f, kCapZ = 0.160980225f;
    static constexpr uint8_t kSquashRumble = 100, kSquashHold = 30, kSquashDecay = 5;

    // The strips: eight quads of the kind's four textures in turn.
    static constexpr uint32_t kStripQuads = 8, kStripTextures = 4, kTextureBytes = 0x7E0;
};

// The body's work record.
struct SpringPressWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<int32_t> period{0x0};
    static constexpr Field<uint32_t> column{0x4};
    static constexpr Field<float> home_y{0x8};  // local y at the set-up
};

// The column's work record: two matrices, one drawn while the other is
// built.
struct SpringPressColumnWork {
    static constexpr uint32_t kSize = 144;
    static constexpr uint32_t kMatrices = 0x8, kMatrixSize = 64;
    static constexpr Field<int32_t> selector{0x0};  // the matrix drawn
    static constexpr Field<float> scale{0x88};      // vertical, 1.0 at rest
    static constexpr Field<float> scale_velocity{0x8C};
};

// The cap's work record: its one matrix.
struct SpringPressCapWork {
    static constexpr uint32_t kSize = 64;
};

}  // namespace game
