// The rideable serpent: a body drawn as one textured strip along the path
// its head has travelled, and the head it makes as its child. It waits
// swaying its head, wakes when the player stands on it and travels in a
// weaving line, carrying what stands on its back. The data of its overlay
// (offsets in its image, whose contents come with it) and the body's work
// record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct RideableSerpentOverlay {
    static constexpr uint32_t kCodeSize = 0x2600;
    static constexpr uint32_t kFacingSigns = 0x2600;                                // f32 by facing
    static constexpr uint32_t kTravelSpeeds = 0x2608;                               // f32 by facing
    static constexpr uint32_t kBodyFirstBatch = 0x2610, kBodySecondBatch = 0x2708;  // display lists
    static constexpr uint32_t kTailPieces[2] = {0x2720, 0x2738};
    static constexpr uint32_t kFrames = 0x2754;      // 8 bytes a frame, a head frame number first
    static constexpr uint32_t kIdleScript = 0x27C0;  // one script entry
    static constexpr uint32_t kWakeScript = 0x2850, kTravelScript = 0x28D0;
    static constexpr uint32_t kBodyGraphics = 0x2900;
    static constexpr uint32_t kHeadAt = 0x2908;        // the head's three creation words
    static constexpr uint32_t kHeadVertices = 0x2918;  // 16
    static constexpr uint32_t kHeadLists = 0x2A18;     // four, 24 bytes apart
    static constexpr uint32_t kHeadTextures = 0x2A78;  // u32 offset from the texture base by head frame
    static constexpr uint32_t kHeadGraphics = 0x2A88;
    static constexpr uint32_t kHeadStates = 0x2A90, kBodyStates = 0x2AA0;
    static constexpr uint32_t kNoSurface = 0x2AC0;  // f32 marker of "no edge"

    static constexpr uint16_t kBodyKind = 0x45F1, kHeadKind = 0x45F2;
    static constexpr uint32_t kHeadIdLow = 0x2000;
    static constexpr uint32_t kHeadStateRow = 8, kBodyStateRow = 16;
    static constexpr uint8_t kMode = 1, kWaiting = 1, kTravelling = 2, kWaking = 3;
    static constexpr uint32_t kSecondPaletteStage = 2, kSecondPaletteOffset = 512;
    static constexpr uint32_t kSoundRow = 40;
    static constexpr int16_t kNoColumn = 10;
    static constexpr int32_t kWakeSound = 550, kRoarSound = 575, kSnapSound = 576, kDipSound = 87, kRiseSound = 88;

    static constexpr uint32_t kRingEntries = 640, kTrailPoints = 19, kTrailSpacing = 32, kEdgePoints = 18;
    static constexpr float kStartAngle = 180.0f, kCoilEnd = 225.0f;
    static constexpr float kSwayTop = 198.0f, kSwaySpeed = 0.5f, kSwayPull = 0.05f;
    static constexpr float kHeadReach = 128.0f, kNeckReach = 64.0f;
    static constexpr int32_t kLastWakeEntry = 14, kLastTravelEntry = 4, kTravelResume = 5, kSwings = 12;
    static constexpr float kTravelTurn = 1.0f, kTravelLow = 130.0f, kTravelHigh = 230.0f;
    static constexpr uint32_t kRestartMask = 0x7F;
    static constexpr float kEdgeDepth = 16.0f, kRideLift = 2.0f;
    static constexpr uint32_t kFloorContact = 0xF00;
    static constexpr float kSegmentLength = 32.0f, kHalfWidth = 21.0f;
    static constexpr uint32_t kStripVertices = 42, kStripPairs = 21;
    static constexpr int16_t kTopT = 4096;
    static constexpr uint32_t kTextureBlock = 0x800;
};

// 0x14D0 bytes from the heap.
struct SerpentWork {
    static constexpr uint32_t kSize = 0x14D0;
    static constexpr ArrayField<float, 2> head_point{0x0};            // start of the upper edge, from the body
    static constexpr uint32_t kTrail = 0x8;                           // 19 f32 pairs, x times the facing sign
    static constexpr uint32_t kRing = 0xA0;                           // 640 f32 pairs of the body's local x, y
    static constexpr Field<int32_t> ring_index{0x14A0};               // the newest entry
    static constexpr Field<float> angle{0x14A4};                      // of the head, degrees
    static constexpr Field<float> turn{0x14A8}, turn_target{0x14AC};  // degrees a frame
    static constexpr Field<uint32_t> head{0x14B0};
    static constexpr Field<float> speed{0x14B4}, speed_target{0x14B8};
    static constexpr Field<int32_t> falling{0x14BC};  // 1 while the angle falls
    static constexpr Field<int32_t> swings{0x14C0};
    static constexpr Field<int32_t> script_index{0x14C4}, head_frame{0x14C8}, frames_left{0x14CC};
};

}  // namespace game
