// game/include/game/records/elastic_strand.h
// The elastic strand (kind 0x4561) and the enemy on its free end (kind
// 0x4560): the offsets of their overlay's data (contents from the
// cartridge) and their work records.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ElasticStrandOverlay {
    static constexpr uint32_t kCodeSize = 0x2470;
    static constexpr uint16_t kStrandKind = 0x4561, kEndKind = 0x4560;
    static constexpr uint16_t kPartnerMode = 0x68;  // a kind-0x4002 object in it pushes and hits

    static constexpr uint32_t kLeftVertex = 0x2470, kRightVertex = 0x2480;  // Vtx templates
    static constexpr uint32_t kFrameSizeA = 0x2490, kFrameSizeB = 0x24B0;   // s16 per frame number
    static constexpr uint32_t kFrameLists = 0x2508;                         // word per sub-state
    static constexpr uint32_t kFrameCounts = 0x2528;                        // byte per sub-state
    static constexpr uint32_t kDisplay = 0x2530;                            // ObjGfx +0
    static constexpr uint32_t kPushWeights = 0x2538;                        // 5 f32 by distance class
    static constexpr uint32_t kEndStates = 0x254C, kEndStateRow = 32;
    static constexpr uint32_t kStrandStates = 0x258C;
    static constexpr uint32_t kFrameScale = 0x25D8, kShorten = 0x25DC, kLengthen = 0x25E0;
    static constexpr uint32_t kCoupling = 0x25E4, kRestPull = 0x25E8, kDamping = 0x25EC, kDampingStep = 0x25F0;
    static constexpr uint32_t kCurvatureShare = 0x25F4;
    static constexpr uint32_t kEndScaleX = 0x25F8, kEndScaleY = 0x25FC;
    static constexpr uint32_t kSpringStiffness = 0x2600, kSpringDamping = 0x2604;
    static constexpr uint32_t kPartnerSlowdown = 0x2608;
    static constexpr uint32_t kRightShare = 0x260C, kLeftShare = 0x2610;
    static constexpr uint32_t kEndContactFactor = 0x2614;

    static constexpr uint8_t kMode = 1;
    static constexpr int32_t kPoints = 31, kLast = 30;
    static constexpr uint32_t kPointsSize = 4 * kPoints;  // bytes of one vertex buffer
    static constexpr float kRaise = 120.0f, kVertexScale = 50.0f;
    static constexpr float kMaxPlayerPush = 4.0f;
    static constexpr uint32_t kChildZ = 0xBA83126F;  // -0.001: just in front

    static constexpr float kFullLength = 4.5f;
    static constexpr float kWideReach = 240.0f, kNearReach = 50.0f;
    static constexpr uint32_t kFrameSound = 565, kHitSound = 563;
    // The descriptor code of the play index (StageDescSet::codes) whose
    // music follows the strands.
    static constexpr uint8_t kStageWithMusic = 117;
};

// 1036 bytes. P and V: lateral displacement and velocity of the 31 points,
// point 0 at the anchor.
struct StrandWork {
    static constexpr uint32_t kSize = 1036;
    static constexpr uint32_t kLateral = 0x000, kAlong = 0x174;  // 3 buffers of 31 s16 pairs each
    static constexpr Field<int32_t> shown{0x2E8}, next{0x2EC};
    static constexpr ArrayField<float, 31> p{0x2F0};
    static constexpr ArrayField<float, 31> v{0x36C};
    static constexpr Field<float> half_width{0x3E8};
    static constexpr Field<float> segment{0x3EC};  // A
    static constexpr Field<float> anchor{0x3F0};
    static constexpr Field<float> length_speed{0x3F4}, target_length{0x3F8}, length{0x3FC};
    static constexpr Field<float> slant{0x400};
    static constexpr Field<uint32_t> child{0x404};
    static constexpr Field<uint16_t> contact_side{0x408};  // bit 0: 1 right, 0 left
};

// 6 bytes, inline in the object.
struct StrandEndWork {
    static constexpr uint32_t kSize = 6;
    static constexpr Field<uint8_t> frame_index{0x0}, frame_ticks{0x1};
    static constexpr Field<uint16_t> timer{0x2};
    static constexpr Field<uint16_t> hit{0x4};  // bit 0
};

}  // namespace game
