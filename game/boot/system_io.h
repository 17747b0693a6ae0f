// Sound request wrappers and the shared sound argument block, the interrupt
// manager, the controller manager with its pad accessors, the rumble and
// camera-shake effects and the rotating block toggle.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/os.h"
#include "game/sections.h"
#include "zadove/translated.h"

namespace game::sysio {

using game::main_offset;

constexpr int32_t kMesgNoBlock = 0;
constexpr int32_t kMesgBlock = 1;

// ---------------------------------------------------------------------------
// Sound requests
// ---------------------------------------------------------------------------
namespace sound {
// The one argument block every builder fills.
constexpr uint32_t kArgs = 0x800F95B0;
constexpr uint32_t kPanX = 0x00;  // s16
constexpr uint32_t kPanY = 0x02;  // s16
constexpr uint32_t kWord1 = 0x04;
constexpr uint32_t kWord2 = 0x08;
constexpr uint32_t kWord3 = 0x0C;
constexpr uint32_t kWord4 = 0x10;
constexpr uint32_t kWord5 = 0x14;
constexpr uint32_t kWord6 = 0x18;

constexpr uint32_t kCounter = 0x800A6E94;
constexpr int32_t kColumns = 10;
// The y the one-coordinate builders assume.
constexpr int32_t kDefaultY = 60;

// Sound-layer routines behind the wrappers.
constexpr uint32_t kEvent = 0x80010A74;
constexpr uint32_t kEffect = 0x80011D1C;
constexpr uint32_t kTableStart = 0x80015E74;
constexpr uint32_t kTableStop = 0x80011990;
constexpr uint32_t kStopAllButRow21 = 0x80011C64;
constexpr uint32_t kStopAll = 0x80011C3C;
constexpr uint32_t kTableUpdate = 0x8001759C;
constexpr uint32_t kTableQuery = 0x80011928;
constexpr uint32_t kPause = 0x80010640;
constexpr uint32_t kResume = 0x80010688;
constexpr uint32_t kScene = 0x80010730;
constexpr uint32_t kMusicMode = 0x800106CC;
constexpr uint32_t kMusicStep = 0x800186E0;
constexpr uint32_t kMusicPort = 0x80018E68;
constexpr uint32_t kSetWord = 0x80018EE8;
constexpr uint32_t kSetFactor = 0x80018C98;
constexpr uint32_t kSetHalfPair = 0x80018EBC;
constexpr uint32_t kTick = 0x80010558;
constexpr uint32_t kLevelLoop = 0x80018CB0;
constexpr uint32_t kSetHalf = 0x80018C80;
}  // namespace sound

// ---------------------------------------------------------------------------
// Interrupt manager
// ---------------------------------------------------------------------------
namespace irq {
constexpr uint32_t kManager = 0x801001F8;

constexpr uint32_t kRetraceMsg = 0x00;   // s16 1
constexpr uint32_t kPreResetMsg = 0x20;  // s16 4
constexpr uint32_t kResetMsg = 0x40;     // s16 3
constexpr uint32_t kQueue = 0x60;
constexpr uint32_t kQueueBuffer = 0x78;
constexpr int32_t kQueueSize = 8;
constexpr uint32_t kThread = 0x98;
constexpr uint32_t kFirstClient = 0x248;
constexpr uint32_t kPhase = 0x24C;         // u8
constexpr uint32_t kPreResetTime = 0x250;  // u64
constexpr uint32_t kTimer = 0x258;

// Kinds of the messages clients receive (the s16 each message points to).
constexpr int16_t kKindRetrace = 1;
constexpr int16_t kKindResetImminent = 3;
constexpr int16_t kKindPreReset = 4;

// IrqClient
constexpr uint32_t kClientNext = 0x0;
constexpr uint32_t kClientQueue = 0x4;

// Values posted to the manager's own queue.
constexpr uint32_t kMsgRetrace = 666;
constexpr uint32_t kMsgPreNmi = 669;
constexpr uint32_t kMsgResetTimer = 670;

constexpr uint32_t kEventPreNmi = 14;
constexpr int32_t kThreadId = 19;

// Globals of the main segment.
constexpr uint32_t kResetState = 0x800A84E0;     // s32
constexpr uint32_t kPreResetTimeG = 0x800A84E8;  // u64
constexpr uint32_t kRetraceCount = 0x800A84F8;   // s32
constexpr uint32_t kFirstRetrace = 0x800A8508;   // u64
constexpr uint32_t kPeriod = 0x800A84F0;         // u64
constexpr uint32_t kPeriodCopy = 0x800A8500;     // u64
constexpr uint32_t kClockRate = 0x800AAC40;      // u64
}  // namespace irq

// ---------------------------------------------------------------------------
// Controller manager
// ---------------------------------------------------------------------------
namespace pad {
// PadState, one controller's input record.
constexpr uint32_t kButtons = 0x00;  // u16
constexpr uint32_t kStickX = 0x02;   // s8
constexpr uint32_t kStickY = 0x03;   // s8
constexpr uint32_t kError = 0x04;    // u8
constexpr uint32_t kPrev = 0x06;     // the previous read's +0x00..+0x05
constexpr uint32_t kReadBytes = 6;
constexpr uint32_t kPressed = 0x0C;   // u16
constexpr uint32_t kMoveX = 0x0E;     // s8
constexpr uint32_t kMoveY = 0x0F;     // s8
constexpr uint32_t kReleased = 0x12;  // u16
constexpr uint32_t kLogicalX = 0x14;  // s8
constexpr uint32_t kLogicalY = 0x15;  // s8
constexpr uint32_t kStateSize = 24;

constexpr uint8_t kErrOk = 0;
constexpr uint8_t kErrOverrun = 4;
constexpr uint8_t kErrNoResponse = 8;

// The game's own four records.
constexpr uint32_t kGameRecords = 0x8010DEE0;
}  // namespace pad

namespace padmgr {
constexpr uint32_t kManager = 0x8010DF40;
constexpr uint32_t kSize = 1120;

constexpr uint32_t kStatus = 0x000;  // 4 x OSContStatus
constexpr uint32_t kStatusSize = 4;
constexpr uint32_t kStatusType = 0;   // u16
constexpr uint32_t kStatusFlags = 2;  // u8, bit 0: accessory present
constexpr uint32_t kStatusError = 3;  // u8
constexpr uint16_t kTypeStandard = 5;

constexpr uint32_t kSiLockBuffer = 0x010;
constexpr uint32_t kRecordLockBuffer = 0x014;
constexpr uint32_t kIrqBuffer = 0x018;
constexpr uint32_t kSiLock = 0x028;
constexpr uint32_t kRecordLock = 0x040;
constexpr uint32_t kIrqQueue = 0x058;
constexpr int32_t kIrqQueueSize = 4;
constexpr uint32_t kClient = 0x070;
constexpr uint32_t kIrqMgr = 0x078;
constexpr uint32_t kThread = 0x080;
constexpr uint32_t kStates = 0x230;
constexpr uint32_t kRaw = 0x290;
constexpr uint32_t kRawSize = 6;
constexpr uint32_t kConnected = 0x2A8;  // u8 bits
constexpr uint32_t kCount = 0x2A9;      // u8
constexpr uint32_t kSeen = 0x2AA;       // 4 x u8
constexpr uint32_t kAccessory = 0x2AE;  // 4 x u8
constexpr uint32_t kRequest = 0x2B2;    // 4 x u8
constexpr uint32_t kCommands = 0x2B6;   // 4 x u8
constexpr uint32_t kMotors = 0x2BC;     // 4 x 104 bytes
constexpr uint32_t kMotorSize = 104;
constexpr uint32_t kStopCountdown = 0x45C;
constexpr uint32_t kRumbleCountdown = 0x45D;
constexpr uint32_t kInputOff = 0x45E;

constexpr uint32_t kPorts = 4;

constexpr uint8_t kAccessoryNone = 0;
constexpr uint8_t kAccessoryRumble = 1;
constexpr uint8_t kAccessoryOther = 2;
constexpr uint8_t kCommandsAfterStart = 3;
constexpr uint8_t kCommandsUnanswered = 255;
constexpr uint8_t kStopRetraces = 3;
constexpr uint8_t kRumbleRetraces = 240;

// Motor results that change the accessory state.
constexpr int32_t kMotorOk = 0;
constexpr int32_t kMotorNoController = 4;
constexpr int32_t kMotorOtherAccessory = 11;

constexpr uint32_t kSiQueue = 0x8010DAA0;
constexpr uint32_t kSiQueueBuffer = 0x8010DAB8;
constexpr uint32_t kEventSi = 5;
constexpr uint32_t kStackBottom = 0x8010DAC0;
constexpr uint32_t kStackTop = 0x8010DEC0;
constexpr uint32_t kStackEntry = 0x8010DEC0;
constexpr uint32_t kStackName = 0x800B2AA0;
constexpr uint32_t kStackMinFree = 256;
constexpr int32_t kThreadId = 7;
constexpr int32_t kPriority = 15;

constexpr uint32_t kRumbleFrame = 0x8010D950;
constexpr uint32_t kAccessoryErrors = 0x800A84D4;
// Non-zero while the crash screen is up.
constexpr uint32_t kCrashScreenActive = 0x800A8004;

constexpr uint32_t kSourceFile = 0x800B2300;
constexpr int32_t kBadErrorLine = 320;
}  // namespace padmgr

// ---------------------------------------------------------------------------
// Rumble, camera shake, rotating block
// ---------------------------------------------------------------------------
namespace rumble {
constexpr uint32_t kStrength = 0x800FAAF8;
constexpr uint32_t kHold = 0x800FAB1C;
constexpr uint32_t kDecay = 0x800FAB20;
constexpr uint32_t kAccumulator = 0x800F95A4;
constexpr uint32_t kMotor = 0x800F95A8;
constexpr uint8_t kFull = 100;
}  // namespace rumble

namespace camera {
// Word of GameGlobals holding the CameraRecord address.
constexpr uint32_t kRecordPtr = 0x800F8318;
constexpr uint32_t kPos = 0x00;        // vec3
constexpr uint32_t kHeight = 0x04;     // f32
constexpr uint32_t kSavedPos = 0x84;   // vec3
constexpr uint32_t kMoveA = 0xAC;      // f32
constexpr uint32_t kShakeSum = 0xB0;   // f32
constexpr uint32_t kHandler = 0xEC;    // u32
constexpr uint32_t kShakeLeft = 0xF0;  // u8
constexpr uint32_t kTailLeft = 0xF1;   // u8
constexpr uint32_t kShakeRow = 0xF2;   // u8
constexpr uint32_t kFlag = 0xF8;       // u8
constexpr uint32_t kFlagNext = 0xF9;   // u8
constexpr uint32_t kShakeTable = 0x800A6ED0;
constexpr uint32_t kShakeRowSize = 32;
constexpr uint32_t kIdleHandler = 0x80065284;
// Neighbours reached through their addresses.
constexpr uint32_t kDerivedValues = 0x8005A52C;
constexpr uint32_t kCombine = 0x80065388;
}  // namespace camera

namespace block {
constexpr uint32_t kScreenX = 0x34;   // s32
constexpr uint32_t kScreenY = 0x38;   // s32
constexpr uint32_t kKindRecord = 0x168;
constexpr uint32_t kFrameBase = 0x88;  // word of the kind record
constexpr uint32_t kProbeSet = 0x174;
constexpr uint32_t kProbeHeader = 0x00;
constexpr uint32_t kEdgeA = 0x18;  // s16
constexpr uint32_t kEdgeB = 0x1A;  // s16
constexpr uint32_t kState = 0x1EC;  // s32
constexpr int32_t kScreenW = 320;
constexpr int32_t kScreenH = 240;
constexpr uint32_t kSound = 618;
constexpr uint32_t kSetSelector = 0x8004590C;
}  // namespace block

}  // namespace game::sysio


// Sound request wrappers (arguments as the sound layer takes them).

// Interrupt manager.

// Controller manager.

// Pad accessors (r4 = PadState, masks in the low 16 bits of r5).

// Rumble and camera shake.

// Rotating block toggle: (object) -> 1 turned, 0 not.

