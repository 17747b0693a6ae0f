// The game's start-up, its main loop with the game-state transitions and
// the frame handshake, the stage-start bookkeeping with the game-state
// requests, and the per-thread time profiler.
//
// Routines of other files that have a console address are reached through
// it (zadove_call_addr), as a jump to them would be; named routines are
// called directly.
#pragma once

#include <cstdint>

#include "game/os.h"
#include "game/sections.h"
#include "zadove/translated.h"

extern "C" {

// ---------------------------------------------------------------------------
// Boot and thread bring-up
// ---------------------------------------------------------------------------

void bootproc(uint8_t* rdram, zadove_context* ctx);
void bootclear(uint8_t* rdram, zadove_context* ctx);
void Idle_ThreadEntry(uint8_t* rdram, zadove_context* ctx);
void Idle_InitVideo(uint8_t* rdram, zadove_context* ctx);
void Main_ThreadEntry(uint8_t* rdram, zadove_context* ctx);

void func_80068F10(uint8_t* rdram, zadove_context* ctx);  // game initialisation
void func_80068ED4(uint8_t* rdram, zadove_context* ctx);  // clears GameGlobals; r2 = its address
void func_800676F8(uint8_t* rdram, zadove_context* ctx);  // (G): system bring-up
void func_80067530(uint8_t* rdram, zadove_context* ctx);  // start-up queues
void func_80067508(uint8_t* rdram, zadove_context* ctx);  // start-up words
void func_8006767C(uint8_t* rdram, zadove_context* ctx);  // (G): the ten sync queues
void func_800675D0(uint8_t* rdram, zadove_context* ctx);  // (a, b, c, routine): routine(a, b, c)
void func_8006758C(uint8_t* rdram, zadove_context* ctx);  // (ram, segmented rom, size): ROM read
void func_80067B1C(uint8_t* rdram, zadove_context* ctx);  // first token to the scheduler queue

// ---------------------------------------------------------------------------
// Main loop, transitions and the frame handshake
// ---------------------------------------------------------------------------

void func_80068E24(uint8_t* rdram, zadove_context* ctx);  // the main loop; never returns
void func_80068D8C(uint8_t* rdram, zadove_context* ctx);
void func_80068CF8(uint8_t* rdram, zadove_context* ctx);  // (teardown, set-up, finish): arms a transition
void func_80068CD4(uint8_t* rdram, zadove_context* ctx);
void func_80068C74(uint8_t* rdram, zadove_context* ctx);  // transition state routine
void func_80068BC0(uint8_t* rdram, zadove_context* ctx);
void func_80068C00(uint8_t* rdram, zadove_context* ctx);
void func_80068B2C(uint8_t* rdram, zadove_context* ctx);  // phase list step
void func_800689F0(uint8_t* rdram, zadove_context* ctx);  // state start
void func_800689E8(uint8_t* rdram, zadove_context* ctx);
void func_80068AB0(uint8_t* rdram, zadove_context* ctx);  // stage set-up step
void func_80068B0C(uint8_t* rdram, zadove_context* ctx);  // loading step
void func_8006899C(uint8_t* rdram, zadove_context* ctx);  // loading frame
void func_8006863C(uint8_t* rdram, zadove_context* ctx);  // (slot): play-slot selection
void func_800688CC(uint8_t* rdram, zadove_context* ctx);  // stage sound start
void func_8006872C(uint8_t* rdram, zadove_context* ctx);  // teardown
void func_800687B8(uint8_t* rdram, zadove_context* ctx);  // set-up
void func_80068890(uint8_t* rdram, zadove_context* ctx);  // finish for codes 5, 7, 8
void func_80068D94(uint8_t* rdram, zadove_context* ctx);  // in-play state routine
void func_80068340(uint8_t* rdram, zadove_context* ctx);  // frame input
void func_80068320(uint8_t* rdram, zadove_context* ctx);
void func_8006823C(uint8_t* rdram, zadove_context* ctx);  // timed-sound update
void func_800682D4(uint8_t* rdram, zadove_context* ctx);  // stops the timed sound
void func_8006820C(uint8_t* rdram, zadove_context* ctx);
void func_8006806C(uint8_t* rdram, zadove_context* ctx);  // reset check and quit combination
void func_80068190(uint8_t* rdram, zadove_context* ctx);  // player combination
void func_80067FF4(uint8_t* rdram, zadove_context* ctx);  // reset state routine
void func_80068D24(uint8_t* rdram, zadove_context* ctx);  // partial stage reset
void func_800685AC(uint8_t* rdram, zadove_context* ctx);  // frame handshake, first form
void func_80068560(uint8_t* rdram, zadove_context* ctx);  // frame handshake, later form
void func_800684E8(uint8_t* rdram, zadove_context* ctx);  // runs the deferred calls
void func_80068470(uint8_t* rdram, zadove_context* ctx);  // (routine, argument): r2 = 1 added
void func_800675F0(uint8_t* rdram, zadove_context* ctx);  // sync ring step
void func_800683A4(uint8_t* rdram, zadove_context* ctx);  // allocates the image buffer once
void func_80068418(uint8_t* rdram, zadove_context* ctx);
void func_80068438(uint8_t* rdram, zadove_context* ctx);
void func_800685F0(uint8_t* rdram, zadove_context* ctx);

// ---------------------------------------------------------------------------
// Stage start bookkeeping and game-state requests
// ---------------------------------------------------------------------------

void func_8006D1CC(uint8_t* rdram, zadove_context* ctx);  // stage start bookkeeping
void func_8006CFC0(uint8_t* rdram, zadove_context* ctx);  // resets the per-stage words
void func_8006D0F4(uint8_t* rdram, zadove_context* ctx);  // (stage): loads the stage defaults
void func_8006E0FC(uint8_t* rdram, zadove_context* ctx);  // (-, code, value): request; r2 = 1
void func_8006E06C(uint8_t* rdram, zadove_context* ctx);  // (code, value): records and arms
void func_8006DFC4(uint8_t* rdram, zadove_context* ctx);  // (code, value): records
void func_8006D2E0(uint8_t* rdram, zadove_context* ctx);
void func_8006D34C(uint8_t* rdram, zadove_context* ctx);  // (address, value)

// ---------------------------------------------------------------------------
// Thread time profiler
// ---------------------------------------------------------------------------

void func_8007C670(uint8_t* rdram, zadove_context* ctx);  // (slot, thread): registers
void func_8007C6F0(uint8_t* rdram, zadove_context* ctx);  // (slot): becomes ready
void func_8007C844(uint8_t* rdram, zadove_context* ctx);  // the caller starts running
void func_8007CA94(uint8_t* rdram, zadove_context* ctx);  // the caller waits
void func_8007C974(uint8_t* rdram, zadove_context* ctx);  // r2 = next slot to run
void func_8007CBC0(uint8_t* rdram, zadove_context* ctx);  // per-frame snapshot

// Named routines of the fault and DMA managers.
void Fault_Init(uint8_t* rdram, zadove_context* ctx);
void DmaMgr_Init(uint8_t* rdram, zadove_context* ctx);
void DmaMgr_RequestSync(uint8_t* rdram, zadove_context* ctx);

}  // extern "C"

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
