// game/include/game/records/pan_director.h
// The camera-pan event: the director that pans the view onto itself, hangs
// two halos on itself, carries the player to a point of its table and gives
// him back; the halos, the sparks of its bursts and its marker. Their work
// records and the data of their overlay (offsets in its image, whose
// contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PanDirectorOverlay {
    static constexpr uint32_t kCodeSize = 0x24C0;
    static constexpr uint32_t kPanPoints = 0x24C0;  // 12 bytes a point: f32 x, y
    static constexpr uint32_t kPanPointSize = 12;
    static constexpr uint32_t kHaloGraphics = 0x25E0;
    static constexpr uint32_t kHaloStateTable = 0x25E4;  // one word per state + sub-state
    static constexpr uint32_t kSparkGraphics = 0x25EC;
    static constexpr uint32_t kMarkerVertices = 0x25F0;  // four Vtx
    static constexpr uint32_t kMarkerGraphics = 0x2630;
    static constexpr uint32_t kMarkerStateTable = 0x2634;    // two words per state
    static constexpr uint32_t kDirectorStateTable = 0x2644;  // eleven words per state
    static constexpr uint32_t kHaloFadeStep = 0x26A0;        // f32 added to the halo's level a frame
    static constexpr uint32_t kHaloScaleMax = 0x26A4, kHaloScaleStep = 0x26A8, kHaloScaleStart = 0x26AC;
    static constexpr uint32_t kHaloDepth = 0x26B8;  // f32 added to the director's z for a halo
    static constexpr uint32_t kSparkFadeStep = 0x26BC;
    static constexpr uint32_t kBurstFactorA = 0x26C0, kBurstFactorB = 0x26C4;  // f32 of the throw
    static constexpr uint32_t kParticleLevelStep = 0x26C8, kParticleRateStep = 0x26CC, kParticleGrowth = 0x26D0;
    static constexpr uint32_t kParticleFallLimit = 0x26D4;
    static constexpr uint32_t kMarkerScale = 0x26D8;
    static constexpr uint32_t kDeadBandLow = 0x26DC, kDeadBandHigh = 0x26E0;  // f32 pan speeds below any move
    static constexpr uint32_t kPanSpeed = 0x26E4;                             // f32 a frame toward a table point

    static constexpr uint16_t kDirectorKind = 0x46EE, kHaloKind = 0x46EF, kSparkKind = 0x46F0, kMarkerKind = 0x46F2;
    static constexpr uint32_t kDirectorIdLow = 0x2000, kHaloIdLow = 0x2000, kSparkIdLow = 0x1C00, kMarkerIdLow = 0x2000;
    static constexpr uint32_t kDirectorZBits = 0x43FA07AE;  // 500.06
    static constexpr float kMarkerZ = 499.5f;
    static constexpr uint32_t kDirectorRow = 11;  // words of the director's table per state

    // The director's sub-states (its state is always 1).
    static constexpr uint8_t kState = 1;
    static constexpr uint8_t kBegin = 0, kPanToSelf = 1, kWaitHeld = 2, kWaitFree = 3, kFinish = 4, kHalosOut = 5,
                             kMarkerShown = 6, kPanToPoint = 7, kArrived = 8, kGiveBack = 9, kPlayerBusy = 10;
    static constexpr int32_t kHaloFrames = 120, kMarkerFrames = 60, kArrivalFrames = 60;
    static constexpr int32_t kNearWait = 60, kFarWait = 180;  // a pan that stopped short of the director holds longer
    static constexpr int32_t kBurstEvery = 30;                // frames between bursts while the halos are out
    static constexpr uint32_t kTakeoverIndex = 13;            // the player's shared state while the event holds him
    static constexpr uint32_t kHaloSound = 35;
    static constexpr uint8_t kFlashStrength = 100, kFlashHold = 30, kFlashDecay = 5;
    static constexpr float kSelfPanSpeed = 4.0f;
    static constexpr float kDoneDistance = 16.0f, kNearDistance = 24.0f;
    static constexpr float kViewDepth = 500.0f;
    static constexpr float kHalfViewWidth = 160.0f, kHalfViewHeight = 120.0f;

    // The player's states that the event waits out.
    static constexpr uint8_t kBusyMode = 10;
    static constexpr uint8_t kBusySubStates[3] = {10, 11, 17};

    // Sparks.
    static constexpr int32_t kSparkLastFrame = 179;
    static constexpr uint8_t kSparkAlpha = 127;
    static constexpr float kSparkTurn = 4.0f;
    static constexpr int16_t kSparkReserve = 4;  // object records kept free of sparks
    // A burst: 24 sparks, 15 degrees apart, jittered by 6; thrown 60 +- 30 out.
    static constexpr uint32_t kBurstSparks = 24;
    static constexpr float kBurstStep = 15.0f, kBurstJitter = 6.0f, kBurstReach = 60.0f, kBurstReachSpread = 30.0f;
    // A particle's size limit and level limit.
    static constexpr float kParticleSizeMax = 16.0f, kParticleLevelMax = 255.0f;

    // The halo's ring: 15 points round, an inner and an outer vertex each,
    // the inner lit and the outer clear; halo 1 is wider and turns the other way.
    static constexpr uint32_t kRingPoints = 15;
    static constexpr float kRingInner = 24.0f, kRingWidth = 12.0f, kRingWiden = 8.0f, kRingTurn = 2.0f;
};

// 32 bytes, cleared at init.
struct PanDirectorWork {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint32_t> point{0x00};  // index of the pan table
    static constexpr ArrayField<uint32_t, 2> halos{0x04};
    static constexpr Field<uint32_t> marker{0x0C};
    static constexpr ArrayField<float, 2> target{0x10};
    static constexpr ArrayField<float, 2> pan{0x18};  // per frame
};

// 1144 bytes: two display-list halves drawn in turn, each a colour pair of
// commands and its 30 vertices, and a matrix each.
struct PanHaloWork {
    static constexpr uint32_t kSize = 1144;
    static constexpr uint32_t kBuffers = 0x08, kBufferSize = 496;
    static constexpr uint32_t kBufferVertices = 0x10;  // within a buffer, after its two commands
    static constexpr uint32_t kBufferAlpha = 0x0F;     // the alpha byte of its colour command
    static constexpr uint32_t kMatrices = 1000, kMatrixSize = 64;
    static constexpr Field<uint32_t> half{0x000};   // the half shown; the other is built
    static constexpr Field<uint32_t> shape{0x468};  // the halo's number, 0 or 1
    static constexpr Field<float> turn{0x46C};      // degrees a frame
    static constexpr Field<float> level{0x470};     // fade-in, up to 255
    static constexpr Field<float> scale{0x474};
    static constexpr uint32_t buffer(uint32_t w, uint32_t half) { return w + kBuffers + kBufferSize * half; }
    static constexpr uint32_t matrix(uint32_t w, uint32_t half) { return w + kMatrices + kMatrixSize * half; }
};

// 8 bytes.
struct PanMarkerWork {
    static constexpr uint32_t kSize = 8;
    static constexpr float kStart = 60.0f;
    static constexpr Field<float> value{0x0};
    static constexpr Field<uint32_t> word{0x4};
};

// What the particle fade keeps in its particle's work.
struct PanParticleWork {
    static constexpr Field<float> level{0x0}, rate{0x4};
};

}  // namespace game
