// game/include/game/records/tilting_ferry.h
// The tilting ferry platform: the data of its overlay (offsets in its image,
// whose contents come with it) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TiltingFerryOverlay {
    static constexpr uint32_t kCodeSize = 0x1380;
    static constexpr uint32_t kMotions = 0x1130;  // per sub-state: address of its 44-byte bob descriptors
    static constexpr uint32_t kGraphics = 0x1144;
    static constexpr uint32_t kStateTable = 0x1148;  // routine word at 20 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 20;
    // f32 tuning of the travel, the dip, the bob and the tilt.
    static constexpr uint32_t kTiltDrive = 0x1170, kLeastSpeedX = 0x1174;
    static constexpr uint32_t kDipRise = 0x1178, kDipFall = 0x117C;
    static constexpr uint32_t kBobDown = 0x1180, kBobUp = 0x1184;
    static constexpr uint32_t kRestoreCap = 0x1188, kRestoreRise = 0x118C;
    static constexpr uint32_t kRestoreFloor = 0x1190, kRestoreFall = 0x1194;
    static constexpr uint32_t kRiderTorque = 0x1198;
    static constexpr uint32_t kKickRiding = 0x119C, kKickRidingEnd = 0x11A0;
    static constexpr uint32_t kKickLeft = 0x11A4, kKickLeftEnd = 0x11A8;
    static constexpr uint32_t kBoardSpeedX = 0x11AC, kTravelSpeedX = 0x11B0, kStopSpeedX = 0x11B4;
    static constexpr uint32_t kPushSpeedRight = 0x11B8, kPushSpeedLeft = 0x11BC;
    static constexpr uint32_t kLandSpeedY = 0x11C0, kLandDamping = 0x11C4;

    static constexpr uint16_t kKind = 0x45BE;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kWaiting = 0, kStarting = 1, kTravelling = 2, kSlowing = 3, kStopped = 4;
    static constexpr float kStartDrop = 11.0f, kStartTilt = 8.5f, kMaxTilt = 17.0f;
    static constexpr float kSag = 4.0f, kDeepest = 10.0f, kJourney = 1000.0f;
    static constexpr float kRideEdge = 26.0f, kSideBand = 18.0f;
    static constexpr int32_t kRideCountdown = 21, kRideCountdownEnd = 10;
    static constexpr float kRiderLift = 1.0f;  // riders are set this far above the top
    static constexpr int32_t kSoundRow = 85;
    static constexpr int16_t kNoColumn = 10;
    // The player's contact bits a push sets: from the +x side, the -x side, the top.
    static constexpr uint32_t kTouchRight = 0x000F0000, kTouchLeft = 0x00F00000, kTouchTop = 0x00003000;
};

struct TiltingFerryWork {
    static constexpr uint32_t kSize = 36;
    static constexpr Field<float> start_x{0x00}, base_y{0x04};
    static constexpr Field<uint32_t> ridden{0x08};  // 1 while the player's parent is the platform
    static constexpr Field<float> sag{0x0C}, dip_speed{0x10};
    static constexpr Field<float> restore_rate{0x14}, rider_rate{0x18}, kick_rate{0x1C};
    static constexpr Field<float> rider_x{0x20};  // the rider's local x of the last frame ridden
};

}  // namespace game
