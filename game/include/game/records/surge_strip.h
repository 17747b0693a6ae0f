// game/include/game/records/surge_strip.h
// The surge strip: the data of its overlay (offsets in its image, whose
// contents come with it) and its work record of 31 nodes.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SurgeStripOverlay {
    static constexpr uint32_t kCodeSize = 0x2420;
    static constexpr uint32_t kLipFactors = 0x2420;      // 6 f32: the half-widths of the leading lip
    static constexpr uint32_t kContactWeights = 0x243C;  // f32 by distance from the node touched
    static constexpr uint32_t kTexture = 0x2450;
    static constexpr uint32_t kGraphics = 0x2470;                      // the kind's display data
    static constexpr uint32_t kVertexTemplates[2] = {0x2478, 0x2488};  // a node's first and second vertex
    // Anchor (6 x s16 x, y), pattern-type (18 bytes) and anchor-pair (18 x
    // 2 bytes) tables of the two kinds.
    static constexpr uint32_t kAnchors[2] = {0x2498, 0x24E8}, kTypes[2] = {0x24B0, 0x2500},
                              kPairs[2] = {0x24C4, 0x2514};
    static constexpr uint32_t kStateTable = 0x2538, kStateRow = 8;
    static constexpr uint32_t kTypeScales = 0x2550;  // f32 per pattern type
    // Node step: the end tapers P0-P3, the edges' relaxing (first node's
    // limit and factor, then the others'), the centres' pull.
    static constexpr uint32_t kTaperEnd = 0x2560, kTaperEndSlope = 0x2564, kTaperStart = 0x2568,
                              kTaperStartSlope = 0x256C;
    static constexpr uint32_t kFirstEdgeLimit = 0x2570, kFirstEdgeFactor = 0x2574, kEdgeFactor = 0x2578,
                              kEdgeLimit = 0x257C, kCentrePull = 0x2580;
    // Contact: the player's vertical push, the attacker's damping, the
    // inner and end nodes' responses.
    static constexpr uint32_t kPushFall = 0x2584, kPushRise = 0x2588, kPushBrake = 0x258C;
    static constexpr uint32_t kDampAcross = 0x2590, kDampAlong = 0x2594;
    static constexpr uint32_t kInnerResponse = 0x2598;  // 5 f32
    static constexpr uint32_t kEndResponse = 0x25AC;    // 4 f32
    static constexpr uint32_t kStartStep = 0x25BC;

    static constexpr uint16_t kKinds[2] = {0x413D, 0x4552};
    static constexpr float kOffsetX[2] = {104.0f, 72.0f}, kOffsetY[2] = {64.0f, 136.0f};
    static constexpr uint32_t kNodes = 31, kRows = 3, kPatterns = 18, kPatternTypes = 4, kLipNodes = 6;
    static constexpr uint8_t kMode = 1, kWaiting = 0, kGrowing = 1;
    static constexpr int32_t kFirstWait = 3;
    static constexpr int16_t kIdle = -10;      // front and rear between cycles
    static constexpr int16_t kFrontEnd = 155;  // the front stops there and the rear follows
    static constexpr int32_t kSurgeSound = 39;
    static constexpr uint8_t kAttackerMode = 104;
    static constexpr uint32_t kVertexBytes = 16, kVertexArea = 2 * 31 * 16;
};

// 0x530 bytes of the game heap, at GameObject::work.
struct SurgeStripWork {
    static constexpr uint32_t kSize = 0x530;
    // Per row (one per display buffer) and node, two s16: the strip's
    // vertex coordinates across (or along) it.
    static constexpr uint32_t kColumnA = 0x000, kColumnB = 0x174, kRowBytes = 124;
    static constexpr Field<int32_t> drawn_row{0x2E8}, written_row{0x2EC};
    static constexpr uint32_t kEdges = 0x2F0;  // per node: f32 first and second edge from the centre
    static constexpr ArrayField<float, 31> centres{0x3E8};
    static constexpr ArrayField<float, 31> half_widths{0x464};
    static constexpr ArrayField<uint8_t, 31> flags{0x4E0};
    static constexpr uint8_t kLip = 0x80;  // bit r drawn in row r, bit 4 + r collapsed in row r
    static constexpr Field<int16_t> front{0x500}, rear{0x502};
    static constexpr Field<float> step{0x504}, start{0x508}, amplitude{0x50C};
    static constexpr Field<int32_t> phase_step{0x510};
    static constexpr Field<float> offset{0x514}, slope{0x518};
    static constexpr Field<int32_t> pattern{0x51C};
    static constexpr Field<uint32_t> anchors{0x520}, types{0x524}, pairs{0x528};
    static constexpr Field<uint16_t> orientation{0x52C};
    static constexpr uint16_t kAlongX = 1, kReversed = 2;

    static uint32_t edge(uint32_t w, uint32_t n, uint32_t which) { return w + kEdges + 8 * n + 4 * which; }
    static uint32_t entry(uint32_t w, uint32_t column, uint32_t row, uint32_t n) {
        return w + column + kRowBytes * row + 4 * n;
    }
};

}  // namespace game
