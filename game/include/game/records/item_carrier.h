// game/include/game/records/item_carrier.h
// The floating item carriers' overlay (ovl_B6BD00): the offsets of its data
// in the loaded image (contents from the cartridge), the carrier's work
// record and the request record it hands the content service.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ItemCarrierOverlay {
    static constexpr uint32_t kCodeSize = 0x1B90;
    static constexpr uint32_t kSpriteList = 0x1B90;    // display list of the sprite
    static constexpr uint32_t kSpinMatrices = 0x1BB8;  // 360 Mtx, one a degree of spin
    static constexpr uint32_t kMatrixSize = 64;
    static constexpr uint32_t kRequestKinds = 0x75B8;    // u16 by GameGlobals::drop_kind
    static constexpr uint32_t kModel = 0x75C4;           // ObjGfx +0
    static constexpr uint32_t kFadeRoutines = 0x75CC;    // by phase 0-5
    static constexpr uint32_t kFadeComponents = 0x75E4;  // word by phase: the component it changes
    static constexpr uint32_t kPlayerPush = 0x75FC;      // f32 by the player's facing
    static constexpr uint32_t kInitialColours = 0x7604;  // 32 bytes
    static constexpr uint32_t kInitialPhases = 0x7624;   // 8 bytes
    static constexpr uint32_t kStateTable = 0x762C;      // routine word at 16 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 16;
    static constexpr uint32_t kVelocityStep = 0x7650;  // f32
    static constexpr uint32_t kRequestScale = 0x7654;  // f32 of the request record
    static constexpr uint32_t kResumeUpper = 0x7718,
                              kResumeLower = 0x771C;   // f32: a pushed carrier drifts again inside
    static constexpr uint32_t kBurstGrowth = 0x7720;   // f32
    static constexpr uint32_t kBobAmplitude = 0x7724;  // f32 of the boxed drift

    static constexpr uint16_t kContentKind = 0x41CE;
    static constexpr uint32_t kContentSlot = 21;  // service that makes a requested content
    static constexpr uint8_t kKeepSubKind = 255;
    static constexpr int32_t kHits = 15;
    static constexpr int32_t kHitSpacing = 3;
    static constexpr int32_t kBurstPause = 2;
    static constexpr int16_t kBurstSteps = 2;  // growth steps past which it goes
    static constexpr uint8_t kCollectingMode = 104;
    static constexpr uint16_t kPusherKind = 0x400C;
    static constexpr uint32_t kPushSound = 41, kCollectSound = 42;
};

struct ItemCarrierWork {
    static constexpr uint32_t kSize = 320;
    static constexpr uint32_t kBuffers = 3;
    static constexpr uint32_t kBufferSize = 80;  // five Vtx
    static constexpr uint32_t kVertices = 5;
    static constexpr uint32_t kChannels = 4;
    static constexpr uint32_t kChannelSize = 8;  // four s16 components
    static constexpr uint16_t kPhases = 6;
    static constexpr Field<int32_t> buffer{0xF0};  // built last, 0-2
    static constexpr uint32_t kColours = 0xF4;
    static constexpr uint32_t kPhaseWords = 0x114;  // u16 a channel
    static constexpr ArrayField<float, 3> home{0x11C};
    static constexpr Field<float> bob_phase{0x128};  // degrees
    static constexpr Field<int32_t> burst_countdown{0x12C};
    static constexpr Field<int32_t> pushed{0x130};
    static constexpr Field<int32_t> spin{0x134};         // degrees, 0-359
    static constexpr ArrayField<float, 2> drift{0x138};  // target velocity x, y of the drift
};

// What the content service is handed: the carrier and the kind to make.
struct ItemCarrierRequest {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint32_t> carrier{0x00};
    static constexpr Field<int16_t> kind{0x04};
    static constexpr ArrayField<float, 2> offset{0x08};
    static constexpr Field<float> scale{0x10};
    static constexpr ArrayField<float, 2> speed{0x14};
    static constexpr Field<int32_t> flags{0x1C};
    static constexpr int32_t kFlags = 3;
};

}  // namespace game
