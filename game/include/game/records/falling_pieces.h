// game/include/game/records/falling_pieces.h
// The falling pieces another object scatters through a service slot: the
// data of their overlay (offsets in its image, whose contents come with
// it, and the two pools past it).
#pragma once

#include <cstdint>

namespace game {

struct FallingPiecesOverlay {
    static constexpr uint32_t kCodeSize = 0x680;
    static constexpr uint32_t kGraphics = 0x680;   // facing flags of every piece
    static constexpr uint32_t kModes = 0x688;      // one routine word per mode
    static constexpr uint32_t kKinds = 0x698;      // 4 x u16: the kinds a spawn draws from
    static constexpr uint32_t kFallStepX = 0x6A0;  // f32 speed steps at set-up
    static constexpr uint32_t kFallStepY = 0x6A4;
    static constexpr uint32_t kBounceSpeed = 0x6A8;      // f32 sideways speed after the bounce
    static constexpr uint32_t kBounceSpeedStep = 0x6AC;  // f32 more per random step (0-3)
    static constexpr uint32_t kSpinOther = 0x6B0;        // f32 spin factors
    static constexpr uint32_t kSpinLeaf0 = 0x6B4, kSpinLeaf1 = 0x6B8;
    static constexpr uint32_t kLeafPool = 0x790, kOtherPool = 0x7A0;  // ObjPool headers
    static constexpr uint32_t kLeafStorage = 0x7B0, kOtherStorage = 0x25B0;
    static constexpr uint32_t kLeafElements = 12, kOtherElements = 6;
    static constexpr uint32_t kServiceSlot = 20;
    static constexpr uint16_t kLeafKind = 0x453A;  // the kind with two variants and its own pool
    static constexpr uint16_t kIdLow = 0x2200;
    static constexpr uint8_t kFalling = 1, kFlyingOff = 2, kGone = 3;
    static constexpr float kGroundLine = 100.0f;  // no ground test above this local y
    static constexpr float kFallLimit = 1.5f, kBounce = -0.5f, kSpin = 8.0f;
    static constexpr uint32_t kBottomLine = 270;
    static constexpr uint32_t kSpawnSound = 184, kBounceSound = 185;
};

}  // namespace game
