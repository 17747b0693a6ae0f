// game/include/game/records/wobbling_pieces.h
// The wobbling pieces: a hidden controller that, by the request number
// other code writes into its sub-state, streams pooled pieces up the
// screen, puts down a piece that grows in and wobbles, and fades its whole
// group out. The data of its overlay (offsets in its image, whose contents
// come with it) and the work records of its kinds.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WobblingPiecesOverlay {
    static constexpr uint32_t kCodeSize = 0x1480;
    static constexpr uint32_t kPoolReady = 0x1480;  // u8: 1 once this copy's pool is set up
    // The play area's boundary lines, each two keys {f32 x, f32 y}.
    static constexpr uint32_t kLeftLine = 0x1484, kRightLine = 0x1494, kKeySize = 8;
    static constexpr uint32_t kPlainGraphics = 0x14A4, kPlainStates = 0x14A8;  // states: mode + sub-state
    static constexpr uint32_t kPlainAngles = 0x14B0;  // f32 launch heading per direction, degrees
    static constexpr uint32_t kWobblerGraphics = 0x14B8;
    static constexpr uint32_t kColourSets = 0x14BC, kColourSetSize = 8;   // the display record's two colours
    static constexpr uint32_t kWobblerStates = 0x14EC, kWobblerRow = 12;  // three words a mode
    static constexpr uint32_t kPooledGraphics = 0x1504, kPooledStates = 0x1508;
    static constexpr uint32_t kControllerStates = 0x1510, kControllerRow = 24;  // six words a mode
    // f32 of the plain piece's rise: spin steps of its three angles, scale
    // limit and step, launch speed (centre, spread), start scale and fall step.
    static constexpr uint32_t kPlainSpin = 0x1540, kPlainScaleLimit = 0x154C, kPlainScaleStep = 0x1550,
                              kPlainSpeed = 0x1554, kPlainSpeedSpread = 0x1558, kPlainScale = 0x155C,
                              kPlainFallStep = 0x1560;
    // f32 of the wobbling pieces: growth a frame and where it ends; the
    // decay's step, rest scale, squash, swing factor, settled scale and
    // damping; the build-up's step and swing factors (kind 0x46E6, others);
    // the scale the creators give.
    static constexpr uint32_t kGrowth = 0x1564, kGrowthEnd = 0x1568, kDecayStep = 0x156C, kRestScale = 0x1570,
                              kSquash = 0x1574, kDecaySwing = 0x1578, kSettledScale = 0x157C, kSettleDamping = 0x1580,
                              kBuildStep = 0x1584, kBuildSwingPlain = 0x1588, kBuildSwingNumbered = 0x158C,
                              kMadeScale = 0x15A4;
    // f32 of the pooled piece: its pull toward home, the spin steps of its
    // second and third angles, its scale, fall step and fall limit.
    static constexpr uint32_t kPooledSpring = 0x15A8, kPooledSpin = 0x15AC, kPooledScale = 0x15B4,
                              kPooledFallStep = 0x15B8, kPooledFallLimit = 0x15BC;
    static constexpr uint32_t kFadeRate = 0x15C0;  // f32 a frame, given to the controller
    static constexpr uint32_t kPool = 0x18B0, kPoolStorage = 0x18C0, kPoolElements = 15;

    static constexpr uint16_t kControllerKind = 0x46E5, kWobblerKind = 0x46E6, kPooledKind = 0x46E7,
                              kPlainKind = 0x46E8, kNumberedKind = 0x471A;
    static constexpr uint16_t kIdClass = 0x2000;
    static constexpr uint8_t kMode = 1;
    // Controller requests (its sub-states).
    static constexpr uint8_t kIdle = 0, kPlainStream = 1, kPlaceWobbler = 2, kCountDown = 3, kPooledStream = 4,
                             kFadeOut = 5;
    // Wobbler sub-states.
    static constexpr uint8_t kGrow = 0, kDecay = 1, kBuildUp = 2;
    static constexpr int16_t kPlainChildLimit = 18, kPooledChildLimit = 19;  // child counts that still make one
    static constexpr int32_t kPlainEvery = 1, kPooledEvery = 14, kWobblerCountDown = 36, kFadeFrames = 44;
    static constexpr float kWobblerDrop = 30.0f, kFadeStart = 223.0f;
    static constexpr float kAreaTop = 6.0f, kAreaBottom = 180.0f;
    static constexpr float kSwingStart = 8.0f, kBuildLimit = 0.25f, kPhaseStep = 36.0f;
    static constexpr float kPooledFirstSpin = 4.5f, kPooledHomeOffset = 10.0f, kPooledStartY = 7.0f;
    static constexpr float kPlainFallLimit = 8.0f, kPlainRiseMax = -1.0f, kHeadingSpread = 18.0f;
    static constexpr int32_t kLooks = 5;  // shared values 0-4 give pose and colour set value + 1
};

// The controller's, 12 bytes inline.
struct WobblingPiecesControllerWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<int32_t> direction{0x0};  // toggle of the plain stream
    static constexpr Field<int32_t> side{0x4};       // toggle of the pooled stream
    static constexpr Field<float> fade_rate{0x8};    // alpha change per fade frame
};

// A wobbling piece's, 16 bytes inline.
struct WobblerWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> level{0x0};
    static constexpr Field<float> phase{0x4};  // degrees
    static constexpr Field<float> swing_speed{0x8};
    static constexpr Field<float> swing{0xC};
};

// A pooled piece's, 4 bytes inline.
struct PooledPieceWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<float> home_x{0x0};
};

}  // namespace game
