// The game's start-up, its main loop with the game-state transitions and
// the frame handshake, the stage-start bookkeeping with the game-state
// requests, and the per-thread time profiler.
//
// Routines of other files that have a console address are reached through
// it (zadove_call_addr), as a jump to them would be; named routines are
// called directly.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/os.h"
#include "game/sections.h"
#include "zadove/translated.h"


// ---------------------------------------------------------------------------
// Boot and thread bring-up
// ---------------------------------------------------------------------------



// ---------------------------------------------------------------------------
// Main loop, transitions and the frame handshake
// ---------------------------------------------------------------------------


// ---------------------------------------------------------------------------
// Stage start bookkeeping and game-state requests
// ---------------------------------------------------------------------------


// ---------------------------------------------------------------------------
// Thread time profiler
// ---------------------------------------------------------------------------


// Named routines of the fault and DMA managers.


namespace game::boot {

// GameGlobals and the fields of it used by more than one file here.
constexpr uint32_t kGameGlobals = 0x800F7EA0;
constexpr uint32_t kGameGlobalsClearSize = 0x14F0;

namespace gg {
constexpr uint32_t kFirstStart = 0x00;     // u8
constexpr uint32_t kRequestedCode = 0x01;  // u8
constexpr uint32_t kPlayedCode = 0x02;     // u8
constexpr uint32_t kStageSetUp = 0x03;     // u8
constexpr uint32_t kQuitBlock = 0x04;      // u8
constexpr uint32_t kInputHold = 0x05;      // u8
constexpr uint32_t kTransitionEnd = 0x06;  // u8
constexpr uint32_t kViewHold = 0x07;       // u8
constexpr uint32_t kInputRecord = 0x08;
constexpr uint32_t kInputRoutine = 0x10;
constexpr uint32_t kAfterInput = 0x18;
constexpr uint32_t kStateRoutine = 0x1C;
constexpr uint32_t kStartFlag = 0x20;  // u8
constexpr uint32_t kHandshake = 0x24;
constexpr uint32_t kDeferredCount = 0x28;  // s16
constexpr uint32_t kDeferred = 0x2C;       // 20 x {argument, routine}
constexpr uint32_t kTeardown = 0xCC;
constexpr uint32_t kSetUp = 0xD0;
constexpr uint32_t kFinish = 0xD4;
constexpr uint32_t kFrameCounter = 0xD8;
constexpr uint32_t kGfxContext = 0xE0;
constexpr uint32_t kImageCopy = 0xF0;
constexpr uint32_t kImage = 0x158;
constexpr uint32_t kSyncIndex = 0x15C;   // u8
constexpr uint32_t kSyncCounts = 0x15D;  // u8 x 10
constexpr uint32_t kSyncQueues = 0x168;  // 10 x 24 bytes
constexpr uint32_t kSyncBuffers = 0x258; // 10 x 40 bytes
constexpr uint32_t kPlaySlot = 0x3EC;
constexpr uint32_t kNextPlaySlot = 0x3F0;
constexpr uint32_t kView = 0x3F4;
constexpr uint32_t kCamera = 0x478;
constexpr uint32_t kStageDescs = 0x57C;
constexpr uint32_t kStageNumber = 0x5B4;
constexpr uint32_t kResourceSet = 0x634;
constexpr uint32_t kPendingEntry = 0x62C;
constexpr uint32_t kStageRecord = 0x8D0;
constexpr uint32_t kPlayLists = 0x958;
constexpr uint32_t kDrawList = 0x9C8;
constexpr uint32_t kListRecords = 0xA68;
constexpr uint32_t kEffects = 0xAA0;
}  // namespace gg

constexpr uint32_t kSyncSlots = 10;
constexpr uint32_t kSyncQueueSize = 24;
constexpr uint32_t kSyncBufferSize = 40;
constexpr uint32_t kSyncMessages = 10;

// The two named thread entries have no console address of their own;
// osCreateThread needs one, so they get fixed addresses of the port's own.
constexpr uint32_t kIdleThreadEntryAddr = kNamedEntryBase + 0x010;
constexpr uint32_t kMainThreadEntryAddr = kNamedEntryBase + 0x020;

// Routines stored by address in game records.
constexpr uint32_t kNothingRoutine = 0x80065284;  // returns 0
constexpr uint32_t kInputRoutineAddr = 0x80064920;
constexpr uint32_t kObjectStepAddr = 0x800448BC;

}  // namespace game::boot
