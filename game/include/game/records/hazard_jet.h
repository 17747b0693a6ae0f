// game/include/game/records/hazard_jet.h
// The hazard jet: the offsets of its data in the overlay's image (contents
// from the cartridge) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct HazardJetOverlay {
    static constexpr uint32_t kCodeSize = 0x490;
    static constexpr uint32_t kGraphics = 0x490;       // stored at ObjGfx +0
    static constexpr uint32_t kPoseDurations = 0x498;  // s32 by pose index
    static constexpr uint32_t kStateTable = 0x4B0;     // routine word at 12 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kArmDepth = 0x4D0;  // f32: taken off the local z when it arms
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr int32_t kStartDelay = 30, kArming = 2;  // it joins the lists as the delay leaves 2
    static constexpr int32_t kLastPose = 5;
    static constexpr uint32_t kPuffEvery = 8;  // frames, by the low bits of the frame counter
    static constexpr uint32_t kSoundRow = 63;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr int32_t kPuffKind = 2;
    static constexpr float kPuffReach = 20.0f, kPuffSize = 2.0f;
    static constexpr float kFacingFrom = 90.0f, kFacingTo = 270.0f;  // angles that face it the other way
    // What a touch asks of the controller's rumble.
    static constexpr uint8_t kRumbleStrength = 100, kRumbleHold = 10, kRumbleDecay = 9;
};

struct HazardJetWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<int32_t> delay{0x0};  // frames before it is harmful
    static constexpr Field<int32_t> pose_countdown{0x4};
    static constexpr Field<int32_t> pose_index{0x8};
};

}  // namespace game
