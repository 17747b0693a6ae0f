// The pooled hoppers and the signal object that keeps making them about the
// view: hoppers hover, turn to the player and hop at it, and freeze and
// then turn fierce for the signal's two timed phases after one is struck.
// The data of their overlay (offsets in its image, whose contents come with
// it, and its zero-filled pool area behind it) and their work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SignalHopperOverlay {
    static constexpr uint32_t kCodeSize = 0x1060;
    static constexpr uint32_t kPoolReady = 0x1060;  // u32: 1 once the pool and the spawner are set up
    static constexpr uint32_t kMotions = 0x116C;    // a descriptor list per set
    static constexpr uint32_t kPoses = 0x1250;      // an ObjStateEntry list per set
    static constexpr uint32_t kGraphics = 0x1270;
    static constexpr uint32_t kStates = 0x1278;   // 24 bytes a mode, a word a set
    static constexpr uint32_t kDamping = 0x12B0;  // f32: the x speed's factor each frame
    // f32: the bob's limit and gain while above home, its limit and loss below.
    static constexpr uint32_t kBobUpLimit = 0x12B4, kBobUpGain = 0x12B8, kBobDownLimit = 0x12BC, kBobDownLoss = 0x12C0;
    static constexpr uint32_t kPool = 0x1500, kPoolStorage = 0x1510, kPoolElements = 30;

    static constexpr uint16_t kHopperKind = 0x4600, kSignalKind = 0x4602;
    static constexpr uint32_t kHopperId = 0x46002800;  // class 10, instance 0
    static constexpr uint32_t kSpawnerSlot = 38, kBurstSlot = 6;
    static constexpr uint32_t kBurstKind = 0x400E;
    static constexpr uint32_t kStateRow = 24;
    static constexpr uint8_t kMode = 1;
    // Sets of the hoppers, and the signal's.
    static constexpr uint8_t kTurning = 0, kDeciding = 1, kHovering = 2, kFrozen = 3, kFierce = 4, kHopping = 5,
                             kLanding = 6, kSignalling = 7;
    static constexpr int32_t kHoverFrames = 60, kPhaseFrames = 360, kSignalPause = 10;
    static constexpr int32_t kSpawnInterval = 20, kSpawnPause = 360;
    static constexpr float kReach = 80.0f;                        // x distance a fierce hopper hops from
    static constexpr float kHopAbove = 10.0f, kHopShort = 30.0f;  // the hop aims this far above the player
    static constexpr float kShortHopFrames = 60.0f, kHopSpeed = 1.5f, kHopRise = 2.25f;
    static constexpr float kWrapDistance = 240.0f, kWrapPlace = 200.0f;  // from the camera's centre
    static constexpr float kSpawnSide = 200.0f, kSpawnSpread = 3.0f, kSpawnRaise = 24.0f;
    static constexpr int32_t kHopSound = 147, kStruckSound = 186;
    static constexpr uint32_t kWorkSize = 20;
};

// 20 bytes, in the object's inline work area.
struct SignalHopperWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint32_t> held_block{0x0};  // heap block freed with the work record
    static constexpr Field<float> home_x{0x4}, home_y{0x8};
    static constexpr Field<int32_t> spawn_interval{0xC};  // the signal's, in frames
    static constexpr Field<uint16_t> flags{0x10};
    static constexpr uint16_t kFirstPhase = 1, kSecondPhase = 2, kSpawnRight = 4;
};

}  // namespace game
