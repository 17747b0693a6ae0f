// game/include/game/records/chain_anchor.h
// The chain anchor that holds ten links with the chained creature at their
// end: the data of its overlay (offsets in its image, whose contents come
// with it, and its release flag past it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ChainAnchorOverlay {
    static constexpr uint32_t kCodeSize = 0x11D0;
    static constexpr uint32_t kProbeHandlers = 0xF50;  // routine word per probe index
    static constexpr uint32_t kGraphics = 0xF54;
    static constexpr uint32_t kVertices = 0xF60;    // the eight 16-byte vertices of its drawing
    static constexpr uint32_t kPieceLists = 0xFE0;  // two 24-byte display lists, one per textured piece
    static constexpr uint32_t kPieceListSize = 24;
    // Four f32 each, one per effect of a stomp.
    static constexpr uint32_t kEffectX = 0x1010, kEffectY = 0x1020, kEffectSpeedX = 0x1030, kEffectSpeedY = 0x1040,
                              kEffectSize = 0x1050;
    static constexpr uint32_t kChainEndX = 0x1060;     // 2 f32: the chain's end beside the creature, by its facing
    static constexpr uint32_t kStretchBaseY = 0x1068;  // 4 f32: y of vertices 4-7 before the stretch
    static constexpr uint32_t kStateTable = 0x1078;    // routine word at 12 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kEffectLast = 0x1090, kEffectNextToLast = 0x1094;  // words of the effect record
    static constexpr uint32_t kShrinkFloor = 0x1098, kShrinkStep = 0x109C;       // f32
    static constexpr uint32_t kLinkDepth = 0x10A0;  // word: a link's third creation argument
    static constexpr uint32_t kStepY = 0x10A4;      // word: its y speed step
    static constexpr uint32_t kReleaseFlag = 0x11D0;

    static constexpr uint16_t kLinkKind = 0x45C4, kCreatureKind = 0x45C1;
    static constexpr uint32_t kChildClass = 0x2000;
    static constexpr uint32_t kLinks = 10;
    static constexpr uint8_t kMode = 1, kHolding = 0, kBreaking = 1, kBroken = 2;
    static constexpr uint8_t kStompMode = 1, kStompSubState = 15;  // the player's
    static constexpr int32_t kStomps = 2, kStompCooldown = 50;
    static constexpr float kStompRise = 24.0f, kRiseStep = 4.0f, kStretchMax = 24.0f;
    static constexpr float kLinkStep = 2.0f, kLinkSlack = 5.0f, kCreatureReach = 50.0f;
    static constexpr int32_t kPullsBeforeTurn = 50;
    static constexpr uint32_t kEffectSlot = 10;
    static constexpr uint32_t kBreakSound = 585;
    static constexpr uint32_t kFrameBytes = 0x240;  // between image frames, whatever the image's size
};

struct ChainAnchorWork {
    static constexpr uint32_t kSize = 200;
    static constexpr ArrayField<uint32_t, 10> links{0x00};  // in chain order
    static constexpr Field<uint32_t> creature{0x28};
    static constexpr ArrayField<int16_t, 2> piece_frames{0x2C};
    static constexpr Field<float> target_y{0x30};
    static constexpr Field<float> stretch{0x34};  // added to the y of vertices 4-7
    static constexpr Field<int32_t> pulls{0x38};
    static constexpr Field<int32_t> stomps_left{0x3C}, stomp_cooldown{0x40};
    static constexpr Field<int32_t> landed{0x44};
    static constexpr uint32_t kVertices = 0x48, kVertexSize = 16, kVertexCount = 8;
};

}  // namespace game
