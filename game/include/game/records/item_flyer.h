// ovl_CDDAE0: the flyers that carry an item hanging below them, the patrol
// family (kinds 0x4182-0x4187, 0x45B3, 0x4696) and the delivery family
// (0x4188-0x418D, 0x45B4, 0x4697). Image offsets are from the start of the
// overlay, wherever the game loaded it; the contents come from the
// cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ItemFlyerOverlay {
    static constexpr uint32_t kCodeSize = 0x14B0;
    static constexpr uint32_t kMotions = 0x16C0;      // word [sub-state]: 44-byte descriptors by index
    static constexpr uint32_t kFlapFrames = 0x16D8;   // s16 [0..2]
    static constexpr uint32_t kTurnFrames = 0x16E0;   // s16 [0..2]
    static constexpr uint32_t kGfx = 0x16E8;          // per-facing draw flags
    static constexpr uint32_t kItemX = 0x16F0;        // f32 [facing]: the item's local x
    static constexpr uint32_t kChoiceItems = 0x16F8;  // u16 [GameGlobals::drop_kind, 4 past 3]
    static constexpr uint32_t kStateTable = 0x1704;   // routine word at 24 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 24;
    static constexpr uint32_t kPatrolRequestZ = 0x1788, kPatrolScale = 0x178C;      // f32
    static constexpr uint32_t kDeliveryRequestZ = 0x17A8, kDeliveryScale = 0x17AC;  // f32

    static constexpr uint16_t kPatrolBase = 0x4182, kDeliveryBase = 0x4188;  // six kinds from each
    static constexpr uint16_t kPatrolSpecial = 0x45B3, kDeliverySpecial = 0x45B4;
    static constexpr uint16_t kPatrolChoice = 0x4696, kDeliveryChoice = 0x4697;
    static constexpr uint16_t kFirstItem = 0x4030, kSpecialItem = 0x45B6;
    static constexpr uint32_t kPlainKinds = 6, kChoices = 4;
    static constexpr uint16_t kHitterKind = 0x400C;
    static constexpr uint32_t kDropMessage = 255;
    static constexpr uint32_t kItemService = 21;
    static constexpr uint32_t kWorkSize = 36;
    static constexpr uint32_t kWingRow = 47;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kSelectorStride = 0x200;
    static constexpr float kSpecialItemZ = 0.01f;
    static constexpr float kRequestX = -10.0f, kRequestY = 21.0f;
    static constexpr int32_t kRequestPlacement = 2;
    static constexpr float kItemY = 21.0f;
    static constexpr uint8_t kPatrolItemAttach = 2, kDeliveryItemAttach = 3;
    static constexpr float kPatrolRise = -2.0f;
    static constexpr int32_t kPatrolFrames = 150, kHoverFrames = 100;
    static constexpr int32_t kFlapTicks = 4, kFleeFlapTicks = 2, kTurnTicks = 4;
    static constexpr uint32_t kFrameCount = 3;
    static constexpr float kEdgeOffset = 20.0f, kApproachRange = 100.0f, kHoverRange = 10.0f;
    static constexpr float kArcStep = 2.0f, kArcStart = 90.0f, kArcEnd = 20.0f, kArcSpeed = 4.0f;
    static constexpr float kArcAbovePlayer = 50.0f;
    static constexpr int32_t kExitLimit = -40;

    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kWait = 0, kArcIn = 1, kHover = 2, kAway = 3, kPatrol = 4, kFlee = 5;
};

// The carrier's work record (36 bytes).
struct ItemFlyerWork {
    static constexpr uint32_t kSize = 36;
    static constexpr Field<uint32_t> mesh{0x00};  // grid mesh, 0 none
    static constexpr Field<uint32_t> item{0x04};  // 0 once it is gone
    static constexpr Field<int32_t> countdown{0x08};
    static constexpr Field<int32_t> frame_ticks{0x0C};
    static constexpr Field<int32_t> frame_index{0x10};
    static constexpr Field<int32_t> turning{0x14};
    static constexpr Field<float> arc_step{0x18}, arc_angle{0x1C};
    static constexpr Field<float> home_x{0x20};
};

}  // namespace game
