// ovl_CE2980: the walking creatures that carry an item hanging on them
// (kinds 0x4198-0x419D, 0x45B5, 0x4698). Image offsets are from the start
// of the overlay, wherever the game loaded it; the contents come from the
// cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WalkingCarrierOverlay {
    static constexpr uint32_t kCodeSize = 0x10F0;
    static constexpr uint32_t kProbeHandlers = 0x10F0;   // word [probe 0..3]
    static constexpr uint32_t kMotions = 0x11B4;         // word [sub-state]: 44-byte descriptors by facing
    static constexpr uint32_t kWalkFrames = 0x11D0;      // s16 [step 0..6], with the item
    static constexpr uint32_t kTurnFrames = 0x11E0;      // s16 [step 0..1], with the item
    static constexpr uint32_t kLostFrames = 0x11E8;      // s16 [step 0..16]
    static constexpr uint32_t kFreeWalkFrames = 0x120C;  // s16 [step 0..7], without the item
    static constexpr uint32_t kFreeTurnFrames = 0x121C;  // s16 [step 0..1], without the item
    static constexpr uint32_t kItemX = 0x1224;           // f32 [walk step 0..7], negated for facing 1
    static constexpr uint32_t kItemY = 0x1244;           // f32 [walk step 0..7]
    static constexpr uint32_t kLostTurns = 0x1264;       // word [step]: non-zero turns round
    static constexpr uint32_t kLostLengths = 0x12AC;     // s32 [step]: frames
    static constexpr uint32_t kGfx = 0x12F4;             // per-facing draw flags
    static constexpr uint32_t kChoiceItems = 0x12FC;     // u16 [GameGlobals::drop_kind, 4 past 3]
    static constexpr uint32_t kStateTable = 0x1308;      // routine word at 28 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 28;
    static constexpr uint32_t kRequestZ = 0x135C;  // f32

    static constexpr uint16_t kFirstKind = 0x4198, kSpecialKind = 0x45B5, kChoiceKind = 0x4698;
    static constexpr uint16_t kFirstItem = 0x4030, kSpecialItem = 0x45B6;
    static constexpr uint32_t kPlainKinds = 6, kChoices = 4;
    static constexpr uint16_t kHitterKind = 0x400C;
    static constexpr uint32_t kDropMessage = 255;
    static constexpr uint32_t kItemService = 21;
    static constexpr uint32_t kWorkSize = 36;
    static constexpr float kSpecialItemZ = 0.01f, kRequestY = -17.0f;
    static constexpr int32_t kRequestPlacement = 2;
    static constexpr uint8_t kItemAttach = 2;
    static constexpr uint32_t kHandledProbes = 4, kLedgeProbe = 4;
    static constexpr int32_t kTurnCooldown = 50;
    static constexpr float kFloorBias = 2.0f, kHopSpeed = -2.0f;
    static constexpr uint32_t kLeftWall = 0x000F, kRightWall = 0x00F0, kFloor = 0x0F00, kSlope = 0xF000;
    static constexpr uint16_t kSlopeClass = 0x38, kOpenClass = 0x40, kClassMask = 0xF8;
    static constexpr int32_t kWalkTicks = 7, kTurnTicks = 8;
    static constexpr int32_t kWalkSteps = 7, kFreeWalkSteps = 8, kTurnSteps = 2, kLostSteps = 17;
    static constexpr int32_t kItemSteps = 8;
    static constexpr uint16_t kStepFrameA = 0, kStepFrameB = 4, kFreeStepFrameA = 13, kFreeStepFrameB = 17;
    static constexpr uint32_t kStepSoundA = 128, kStepSoundB = 127, kFreeStepSound = 65, kLostTurnSound = 574,
                              kLostCrySound = 604;
    static constexpr int32_t kLostCryStep = 11;

    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kStand = 0, kWalk = 1, kTurn = 2, kLost = 3, kWalkFree = 4, kTurnFree = 5, kHop = 6;
};

// The carrier's work record (36 bytes, inline).
struct WalkingCarrierWork {
    static constexpr uint32_t kSize = 36;
    static constexpr Field<uint32_t> item{0x00};                 // 0 once it is gone
    static constexpr Field<float> scale_a{0x04}, scale_b{0x08};  // 1.0, kept for the kind
    static constexpr Field<int32_t> cooldown{0x10};
    static constexpr Field<int32_t> grounded{0x14};
    static constexpr Field<int32_t> step_ticks{0x18};
    static constexpr Field<int32_t> step{0x1C};
    static constexpr Field<uint8_t> resume_sub_state{0x20};
};

}  // namespace game
