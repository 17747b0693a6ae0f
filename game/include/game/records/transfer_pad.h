// game/include/game/records/transfer_pad.h
// The pad that squashes and hands the player over to another depth: the
// data of its overlay (offsets in its image, whose contents come with it)
// and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TransferPadOverlay {
    static constexpr uint32_t kCodeSize = 0xAB0;
    static constexpr uint32_t kDrawFlags = 0xAB0;    // per facing
    static constexpr uint32_t kPhaseSpeeds = 0xAB8;  // f32 by squash phase 0-2
    static constexpr uint32_t kPhaseTargets = 0xAC4;
    static constexpr uint32_t kPhaseHolds = 0xAD0;  // u8 frames by phase
    static constexpr uint32_t kStateTable = 0xAD4;  // mode x 20 + sub-state x 4
    static constexpr uint32_t kModeRow = 20;
    static constexpr uint32_t kShrinkFactor = 0xB00;  // of the speed while the scale is 1.0 or less
    static constexpr uint32_t kEffectDepth = 0xB04, kEffectLast = 0xB08;
    static constexpr uint32_t kFirstSpeed = 0xB0C;
    static constexpr uint32_t kStepHigh = 0xB10, kStepLow = 0xB14;  // of the player's speed step y
    static constexpr uint32_t kDepthThreshold = 0xB18, kDepthBeyond = 0xB1C, kDepthBefore = 0xB20;
    static constexpr uint32_t kStateStepY = 0xB24;

    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kWaiting = 0, kWatching = 1, kSquashFlag = 2, kSquashHandOver = 3, kResting = 4;
    static constexpr uint8_t kPhases = 3;
    static constexpr float kFirstTarget = 2.0f, kStateTargetY = 6.0f;
    static constexpr int16_t kStickDown = -40;
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr float kEffectRise = 20.0f, kEffectSpeedY = -3.0f;
    static constexpr int32_t kStepSound = 502, kHandOverSound = 508;
    static constexpr uint16_t kCreatedIdLow = 0x2000;  // class 8
    // The grid mesh of the faded drawing: 2 x 2 points over 32 x 31, one panel.
    static constexpr uint8_t kMeshDrawType = 2;
    static constexpr int32_t kMeshColumns = 2, kMeshRows = 2, kMeshWidth = 32, kMeshHeight = 31, kMeshPanels = 1;
};

// 636 bytes from the game heap, zeroed at set-up.
struct TransferPadWork {
    static constexpr uint32_t kSize = 636;
    static constexpr Field<int16_t> queued{0x000};  // objects the stage linked to the pad
    static constexpr uint32_t kQueue = 0x004;       // their words, 0 once taken
    static constexpr uint32_t kQueueWords = 150;    // room up to instance
    static constexpr Field<uint16_t> instance{0x25C};
    static constexpr Field<uint32_t> descriptor_block{0x260};  // its byte kHandler picks the finishing handler
    static constexpr uint32_t kHandler = 0x15;
    static constexpr Field<uint32_t> arriving{0x264};  // the player taken from the queue, 0 none
    static constexpr Field<uint32_t> mesh{0x268};      // 0 none
    static constexpr Field<uint8_t> phases_left{0x26C}, hold_left{0x26D};
    static constexpr Field<float> target{0x270}, speed{0x274}, scale{0x278};
};

}  // namespace game
