// game/include/game/records/passage.h
// The opening and closing passage: the offsets of its overlay's data
// (contents from the cartridge). Its work record is a pop list
// (spawn_points.h) with the hand-over countdown after it.
#pragma once

#include <cstdint>

namespace game {

struct PassageOverlay {
    static constexpr uint32_t kCodeSize = 0x540;
    static constexpr uint32_t kDrawFlags = 0x540;  // ObjGfx +0
    static constexpr uint32_t kStateRoutines = 0x548, kStateRow = 24;
    static constexpr uint32_t kDepthThreshold = 0x580, kNearDepth = 0x584, kFarDepth = 0x588;
    static constexpr uint32_t kArrivalScale = 0x58C;
    static constexpr uint32_t kOpenStepX = 0x590, kOpenStepY = 0x594, kCloseStepY = 0x598, kCloseStepX = 0x59C;

    static constexpr uint32_t kWorkSize = 620;
    static constexpr uint32_t kQueueSlots = 152;  // from PopList::kSlots up to its popped_player
    static constexpr uint32_t kHandOverSound = 579;
    static constexpr uint32_t kHandOverWait = 192;
    static constexpr float kOpen = 1.5f, kClosed = 0.1f;
    static constexpr int32_t kFadeStep = 16;
};

}  // namespace game
