// game/include/game/records/hopping_pickup.h
// The hopping pick-up family (kinds 0x457C, 0x457D, 0x457F): the offsets of
// its data in the overlay's image (contents from the cartridge) and its work
// record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct HoppingPickupOverlay {
    static constexpr uint32_t kCodeSize = 0x580;
    static constexpr uint32_t kPoseCycle = 0x580;    // s16[6], shown two frames each
    static constexpr uint32_t kGraphics = 0x58C;     // stored at ObjGfx +0
    static constexpr uint32_t kHopSpeeds = 0x59C;    // f32 x speed by facing
    static constexpr uint32_t kStateTable = 0x5A4;   // routine word at 20 x mode + 4 x sub-state
    static constexpr uint32_t kFallStep = 0x5D0;     // f32: y step of a new hopping pick-up
    static constexpr uint32_t kReleaseStep = 0x5D4;  // f32: y step of a held one let go
    static constexpr uint32_t kStateRow = 20;
    static constexpr uint32_t kPoses = 6;

    static constexpr uint16_t kHopping = 0x457C, kResting = 0x457D, kHeld = 0x457F;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kFalling = 1, kHopState = 2, kRestingWait = 3, kHeldWait = 4;
    static constexpr int32_t kRestingPose = 5, kHeldPose = 4;
    static constexpr float kFallSpeed = 8.0f, kHopUpSpeed = -1.0f;
    static constexpr uint32_t kLandingProbe = 1;
    static constexpr uint32_t kEffectSlot = 6;
    static constexpr uint32_t kEffectKind = 0x400E;
    static constexpr uint8_t kPlayerModeIgnored = 104;
    static constexpr uint32_t kHopSound = 51, kTakenSound = 85;
    // What a held pick-up's probe header takes when it is let go.
    static constexpr uint16_t kContactFlags = 0x6107, kFlags = 193;
    static constexpr int16_t kEdgeA = 0x2222, kEdgeB = 0x2244;
};

struct HoppingPickupWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<int32_t> pose_index{0x0};      // into the pose cycle, 0..5
    static constexpr Field<int32_t> pose_countdown{0x4};  // frames before the next pose
};

}  // namespace game
