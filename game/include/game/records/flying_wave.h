// The flying-wave family: hidden generators that watch the player cross a
// line and start or stop an emitter, emitters that stay centred on the view
// and launch a flyer at their period, and the flyers with their own pools.
// The data of its overlay (offsets in its image, whose contents come with
// it, the pools in the storage past it) and its two work records.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct FlyingWaveOverlay {
    static constexpr uint32_t kCodeSize = 0x2160;
    // Words: 1 once the entry set up the kind's pool (and its service).
    static constexpr uint32_t kSwingerPoolReady = 0x2160, kCarrierPoolReady = 0x2164;
    static constexpr uint32_t kBobberPoolReady = 0x2168, kSwooperPoolReady = 0x216C;
    static constexpr uint32_t kMotions = 0x2328;  // per sub-state: its array of motion descriptors
    static constexpr uint32_t kEntries = 0x238C;  // per sub-state: its array of step entries
    static constexpr uint32_t kSwingValues = 0x23BC, kSwingPictures = 0x23CC;  // f32 per picture, u16 per frame
    static constexpr uint32_t kBobValues = 0x23E0, kBobPictures = 0x2428, kBobHeights = 0x244C;
    static constexpr uint32_t kGraphics = 0x2460;    // facing flags of the visible kinds
    static constexpr uint32_t kStateTable = 0x2468;  // 2 modes of 12 sub-state words
    static constexpr uint32_t kStateRow = 48;
    // f32 tilt steps of the swinging flyer while it rises and falls: with
    // descriptor 1, and with any other.
    static constexpr uint32_t kTiltRiseOne = 0x2544, kTiltFallOne = 0x253C;
    static constexpr uint32_t kTiltRiseOther = 0x2548, kTiltFallOther = 0x2540;
    static constexpr float kTiltLimit = 20.0f;
    static constexpr uint32_t kRadiusGrowth = 0x254C, kRadiusShrink = 0x2550;
    static constexpr uint32_t kHitDepth = 0x2554;     // f32: third word of the hit effect
    static constexpr uint32_t kCarrierFall = 0x2558;  // f32: the carrier's fall step
    static constexpr uint32_t kSwingRadius = 0x255C;  // f32: the swooper's first radius
    static constexpr uint32_t kSwingerPool = 0x2A10, kCarrierPool = 0x2A20, kBobberPool = 0x2A30;
    static constexpr uint32_t kSwooperPool = 0x2A40;
    static constexpr uint32_t kSwingerStorage = 0x2A50, kCarrierStorage = 0x36D0, kBobberStorage = 0x4350;
    static constexpr uint32_t kSwooperStorage = 0x5250;
    static constexpr uint32_t kSwingerElements = 5, kCarrierElements = 5, kBobberElements = 6, kSwooperElements = 5;

    // The flyers: the swinging one a thrown object can hit, the carrier
    // that takes it away, the bobbing one with its looping sound and the
    // swooper with its rider.
    static constexpr uint16_t kSwinger = 0x4526, kCarrier = 0x46DA, kBobber = 0x4525, kSwooper = 0x4046;
    static constexpr uint16_t kSwooperClass = 0x2C00;
    static constexpr uint16_t kEmitterClass = 0x2000;
    // The emitters, by the sub-state (0-4) their set-up gives them; which
    // flyer each launches is the state table's.
    static constexpr uint16_t kEmitter0 = 0x4528, kEmitter1 = 0x4527, kEmitter2 = 0x45AE;
    static constexpr uint16_t kEmitter3 = 0x45D1, kEmitter4 = 0x44E2;
    static constexpr uint16_t kDefaultKind = 0x45D0;  // and any code not served otherwise: a bobber

    static constexpr uint32_t kSwingerSlot = 24, kBobberSlot = 25, kSwooperSlot = 35;
    static constexpr uint32_t kRiderSlot = 34, kSwimmerSlot = 36, kStripSlot = 37, kEffectSlot = 10;

    static constexpr uint8_t kMode = 1;
    // Sub-states: 0-4 the emitters, then the flyers and the generators.
    static constexpr uint8_t kSwingRise = 5, kSwingFall = 6, kCarried = 7, kBob = 8, kSwoopWait = 9;
    static constexpr uint8_t kGeneratorFirst = 10, kGeneratorWatch = 11;
    static constexpr uint32_t kStartMotion = 1;

    static constexpr uint32_t kBobberSoundRow = 6;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kSwingSound = 72, kHitSound = 631;
    static constexpr int32_t kSwingSoundFrames = 180;
    static constexpr uint8_t kThrownMode = 104;
    static constexpr int32_t kEmitterY = 40;  // a flyer starts up to 35 below and 40 above the emitter
    static constexpr float kLaunchDistance = 240.0f, kSwooperRise = 150.0f;
    static constexpr float kWatchRange = 128.0f, kWatchBand = 10.0f, kSwoopRange = 320.0f;
    static constexpr int32_t kShrinkFrames = 60, kGrowFrames = 120;
    static constexpr int32_t kSwingPictureFrames = 10, kBobFrames = 18;
};

// The visible flyers' 12 bytes: where they started (the swooper keeps its
// swing radius in place of x) and the swooper's rider.
struct FlyingWaveFlyerWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> start_x{0x0}, radius{0x0}, start_y{0x4};
    static constexpr Field<uint32_t> rider{0x8};
};

// A generator's 6 bytes: the emitter it starts, its flags and the axis it
// watches (0: x).
struct FlyingWaveGeneratorWork {
    static constexpr uint32_t kSize = 6;
    static constexpr uint32_t kEmitterSize = 2;
    static constexpr Field<uint16_t> emitter{0x0}, flags{0x2}, axis{0x4};
    static constexpr uint16_t kReversed = 1, kStarted = 2;
};

}  // namespace game
