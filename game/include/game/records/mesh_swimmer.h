// ovl_CDF490: swimmers drawn as an animated textured mesh, moving in
// strokes (kinds 0x41C9, 0x44E7, 0x418E-0x4193, 0x45D9). Image offsets are
// from the start of the overlay, wherever the game loaded it; the contents
// come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct MeshSwimmerOverlay {
    static constexpr uint32_t kCodeSize = 0xAB0;
    static constexpr uint32_t kMeshWord = 0x13C8;        // u16 into the mesh's 2-byte block
    static constexpr uint32_t kFrames = 0x13CC;          // six 12-byte MeshKey entries
    static constexpr uint32_t kGfx = 0x1414;             // per-facing draw flags
    static constexpr uint32_t kStartSubStates = 0x141C;  // u8 [type]
    static constexpr uint32_t kTypeFactors = 0x1420;     // f32 [type]
    static constexpr uint32_t kFrameDurations = 0x1430;  // f32 [type]
    static constexpr uint32_t kStateTable = 0x1440;      // routine word at 16 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 16;
    static constexpr uint32_t kRequestZ = 0x1490;       // f32
    static constexpr uint32_t kSinkStep = 0x1494;       // f32: speed step y
    static constexpr uint32_t kLungeRecovery = 0x1498;  // f32: a negative lunge speed grows by it
    static constexpr uint32_t kLungeDecay = 0x149C;     // f32: a positive one shrinks by it

    static constexpr uint16_t kFirstCarrier = 0x418E, kLastCarrier = 0x4193;
    static constexpr uint16_t kBobberKind = 0x41C9, kSecondKind = 0x44E7, kFourthKind = 0x45D9;
    static constexpr uint32_t kCarrierType = 2;
    static constexpr uint16_t kFirstItem = 0x4030;
    static constexpr uint32_t kItemService = 21;
    static constexpr int32_t kRequestPlacement = 2;
    static constexpr uint32_t kWorkSize = 104;
    static constexpr uint32_t kVertexBytes = 768, kSourceBytes = 16 * 12, kWordBytes = 2;
    static constexpr int32_t kTriangles = 16, kFrameCount = 5, kBandW = 64, kBandH = 63;
    static constexpr float kSinkSpeed = 0.5f;
    static constexpr float kHomeReach = 256.0f;
    static constexpr uint32_t kStrokeFrame = 3, kCycleFrame = 0;
    static constexpr int32_t kStrokes = 3, kCoastFrames = 40;
    static constexpr float kStrokeRise = -1.0f, kBobCoastUntil = -0.75f, kLungeCoastUntil = 0.75f;
    static constexpr float kTurnStep = 2.0f, kLungeSpeed = 1.0f;
    static constexpr uint32_t kCycleSound = 573, kLungeSound = 635;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kBobber = 0, kLunger = 1, kIdle = 2;
};

// The swimmer's work record (104 bytes). It begins with the SpriteMesh the
// mesh drawing reads (+0x00..+0x33); the swimmer's own fields follow.
struct MeshSwimmerWork {
    static constexpr uint32_t kSize = 104;
    static constexpr Field<float> type_factor{0x34};     // copied to SpriteMesh::factor_a at a reset
    static constexpr Field<float> frame_duration{0x38};  // frames a mesh frame lasts; SpriteMesh::factor_b counts them
    static constexpr Field<float> home_x{0x3C}, home_y{0x40};
    static constexpr Field<int32_t> strokes{0x44};
    static constexpr Field<float> lunge_speed{0x48}, heading{0x4C};
    static constexpr Field<int32_t> coasting{0x50};
    static constexpr Field<float> box_x0{0x54}, box_x1{0x58}, box_y0{0x5C}, box_y1{0x60};
    static constexpr Field<uint32_t> item{0x64};
};

}  // namespace game
