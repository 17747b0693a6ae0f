// The main thread's loop: the current state routine each pass (a phased
// game-state transition, play, or the reset routine), then the frame
// handshake with the graphics thread; with it the small per-frame services
// of the same code: deferred calls, the sync ring, the optional image
// buffer, the timed sound and the button combinations read during play.
#include "boot/g1.h"
#include "game/fault.h"

namespace {

using namespace game::boot;

constexpr uint32_t G = kGameGlobals;

// GameGlobals fields used only here.
constexpr uint32_t kSlotView = 0x3F4;
constexpr uint32_t kSlotCameras = 0x47C;     // 256 bytes per play slot
constexpr uint32_t kSlotResources = 0x638;   // 664 bytes per play slot
constexpr uint32_t kSlotWord = 0x970;
constexpr uint32_t kSlotWords = 0x974;       // 20 bytes per play slot
constexpr uint32_t kPlayRecords = 0x13B8;
constexpr uint32_t kStageDesc = 0x59C;       // the word 0x800F843C
constexpr uint32_t kStageWords = 0xAB0;      // ten words
constexpr uint32_t kStageWordB30 = 0xB30;
constexpr uint32_t kStageWordBAC = 0xBAC;
constexpr uint32_t kTimedCountdown = 0x14E8;  // s32
constexpr uint32_t kTimedLevel = 0x14EA;      // s16
constexpr uint32_t kTimedActive = 0x14EC;     // s32

constexpr uint32_t kMaxDeferred = 20;
constexpr uint32_t kCameraClearSize = 260;
constexpr int32_t kResetStageNumber = 27;

// Words and bytes of the main segment's data.
constexpr uint32_t kMainLoopStarted = 0x800F9409;  // u8
constexpr uint32_t kImageBlock = 0x800A6EB0;
constexpr uint32_t kLastSoundScene = 0x800A6EBC;
constexpr uint32_t kPhaseStep = 0x800A6EC0;
constexpr uint32_t kPhaseList = 0x800A6EC4;
constexpr uint32_t kPhaseRoutine = 0x800A6ECC;
constexpr uint32_t kStartedFresh = 0x800A8488;
constexpr uint32_t kStateStarted = 0x800A8520;  // u8
constexpr uint32_t kResetState = 0x800A84E0;
constexpr uint32_t kDrawFlag = 0x800F828A;      // u8
constexpr uint32_t kPlayIndex = 0x800F828C;
constexpr uint32_t kDescIndex = 0x800F8290;
constexpr uint32_t kViewRecords = 0x800F8298;   // 128 bytes per play slot
constexpr uint32_t kPendingEntryWord = 0x800F84CC;
constexpr uint32_t kStageRecords = 0x800F8774;  // 132 bytes per play index
constexpr uint32_t kListCounts = 0x800F8832;    // s16, and 0x800F8846
constexpr uint32_t kListCounts2 = 0x800F8846;
constexpr uint32_t kIndexWord = 0x800F887C;
constexpr uint32_t kIndexWords = 0x800F8880;    // 20 bytes per play index
constexpr uint32_t kListHeaders = 0x800F890C;   // 20 bytes per play index
constexpr uint32_t kPlayIndexRecords = 0x800F925C;  // 300 bytes per play index
constexpr uint32_t kSceneHook = 0x800F8DF8;
constexpr uint32_t kSaveFirstWord = 0x800F8E58;
constexpr uint32_t kRumbleStrength0 = 0x800FAAF8;  // u8
constexpr uint32_t kRumbleTimer0 = 0x800FAB1C;     // u8
constexpr uint32_t kRumbleDecay0 = 0x800FAB20;     // u8

// Stage descriptor fields.
constexpr uint32_t kDescSoundScene = 0x104;
constexpr uint32_t kDescTableRow = 0x108;
constexpr uint32_t kDescSoundEvent = 0x118;

// Sound ids of the game's data.
constexpr uint32_t kSceneNone = 0;
constexpr uint32_t kSceneKeep = 70;
constexpr uint32_t kSceneHooked = 36;
constexpr uint32_t kSceneQuit = 69;
constexpr uint32_t kEventTimedStart = 20;
constexpr uint32_t kEventTimedStop = 21;

// Buttons.
constexpr uint16_t kHoldMask = 0x30C0;
constexpr uint16_t kQuitHeld = 0x2000;
constexpr uint16_t kQuitPressed = 0x1000;
constexpr uint16_t kPlayerCombo = 0x2000 | 0x0020 | 0x8000 | 0x4000;
constexpr uint32_t kPadHeld = 0x0;
constexpr uint32_t kPadStickX = 0x2;
constexpr uint32_t kPadStickY = 0x3;
constexpr uint32_t kPadPressed = 0xC;

// Quit targets: the state-0 value depends on the save image's first word.
constexpr uint32_t kQuitValueSaved = 9;
constexpr uint32_t kQuitValueFresh = 41;

// Optional image buffer: a 320 x 240 16-bit image on a 64-byte boundary.
constexpr uint32_t kImageAlloc = 153664;

// Fault-stop source names of the game's data.
constexpr uint32_t kDeferredFile = 0x800B0E18;
constexpr int32_t kDeferredLine = 424;
constexpr uint32_t kImageFile = 0x800B0E0C;
constexpr int32_t kImageLine = 376;

// Neighbours by console address.
constexpr uint32_t kRumbleUpdate = 0x80069030;
constexpr uint32_t kRumbleReset = 0x8006915C;
constexpr uint32_t kLoadSave = 0x80069964;
constexpr uint32_t kSoundTick = 0x80067AAC;
constexpr uint32_t kSoundEvent = 0x800677F8;
constexpr uint32_t kTableSoundStart = 0x80067838;
constexpr uint32_t kTableSoundStop = 0x80067878;
constexpr uint32_t kStopAllSounds = 0x800678D0;
constexpr uint32_t kTableSoundPlaying = 0x80067930;
constexpr uint32_t kSoundScene = 0x800679B0;
constexpr uint32_t kLoopingSound = 0x80067ACC;
constexpr uint32_t kFlipDrawBuffer = 0x8005DB34;
constexpr uint32_t kFrameDoneWait = 0x80072FF0;
constexpr uint32_t kFrameRequest = 0x800716C0;
constexpr uint32_t kFrameReply = 0x800716F8;
constexpr uint32_t kSchedulerPoll = 0x80071D6C;
constexpr uint32_t kFill16 = 0x80065728;
constexpr uint32_t kHeapAllocFront = 0x80064D1C;
constexpr uint32_t kHeapFree = 0x80064E84;
constexpr uint32_t kInputRun = 0x80064AA8;
constexpr uint32_t kEffectsIdle = 0x80052290;
constexpr uint32_t kStageWordsClear = 0x80052298;
constexpr uint32_t kCameraAttach = 0x8005A994;
constexpr uint32_t kCameraStageSetUp = 0x8005A9BC;
constexpr uint32_t kCameraUpdate = 0x8005A894;
constexpr uint32_t kCameraStep = 0x8005A484;
constexpr uint32_t kCategoryReset = 0x80045250;
constexpr uint32_t kCategoryRepoint = 0x80044CA0;
constexpr uint32_t kListSlotsClear = 0x800581AC;
constexpr uint32_t kPlayListsTearDown = 0x8004404C;
constexpr uint32_t kPlayFrame = 0x80044A54;
constexpr uint32_t kPlayPhaseStep = 0x80044B80;
constexpr uint32_t kPlayerRefresh = 0x80044C58;
constexpr uint32_t kStageListsEmpty = 0x8005D160;
constexpr uint32_t kPoolsSweep = 0x80046560;
constexpr uint32_t kByteReplace = 0x80051BE8;
constexpr uint32_t kLoadListBuild = 0x800519C0;
constexpr uint32_t kDrawEntriesBuild = 0x8005F7D8;
constexpr uint32_t kScreenDrawReset = 0x80058C7C;
constexpr uint32_t kStageSoundSteps = 0x800493F4;
constexpr uint32_t kPlayerObject = 0x8004700C;
constexpr uint32_t kPlayerObject2 = 0x80047058;
constexpr uint32_t kPlayerCamera = 0x8002ADE4;
constexpr uint32_t kSharedStateSet = 0x8002FC3C;
constexpr uint32_t kViewStep = 0x8006C848;
constexpr uint32_t kViewLoad = 0x8006C77C;
constexpr uint32_t kDescRelease = 0x8006D6B4;
constexpr uint32_t kDescSelect = 0x8006DDCC;
constexpr uint32_t kPlacementsResolve = 0x8006DE24;
constexpr uint32_t kDescModeSweep = 0x8006D774;

// Our own routines as they are stored in game records.
constexpr uint32_t kTransitionAddr = 0x80068C74;
constexpr uint32_t kInPlayAddr = 0x80068D94;
constexpr uint32_t kPhaseFirstAddr = 0x80068BC0;
constexpr uint32_t kPhaseNextAddr = 0x80068C00;
constexpr uint32_t kHandshakeFirstAddr = 0x800685AC;
constexpr uint32_t kHandshakeNextAddr = 0x80068560;
constexpr uint32_t kResetRoutineAddr = 0x80067FF4;

uint32_t word(uint8_t* rdram, uint32_t field) { return rd<uint32_t>(rdram, G + field); }
uint8_t byte(uint8_t* rdram, uint32_t field) { return rd<uint8_t>(rdram, G + field); }
void set_word(uint8_t* rdram, uint32_t field, uint32_t v) { wr<uint32_t>(rdram, G + field, v); }
void set_byte(uint8_t* rdram, uint32_t field, uint32_t v) { wr<uint8_t>(rdram, G + field, v); }

void result(zadove_context* ctx, int32_t v) { ctx->r2 = (gpr)(int64_t)v; }

bool is_play_code(uint8_t code) { return code == 5 || code == 7 || code == 8; }

// The first controller's rumble off, as the rumble code itself would.
void rumble_off(uint8_t* rdram) {
    wr<uint8_t>(rdram, kRumbleStrength0, 0);
    wr<uint8_t>(rdram, kRumbleTimer0, 0);
    wr<uint8_t>(rdram, kRumbleDecay0, 1);
}

void request_frame(uint8_t* rdram, zadove_context* ctx) {
    set_word(rdram, gg::kImageCopy, word(rdram, gg::kImage));
    zadove_call_addr(rdram, ctx, kFrameRequest);
}

}  // namespace

// ---------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------

extern "C" void func_80068D8C(uint8_t*, zadove_context*) {}

extern "C" void func_80068E24(uint8_t* rdram, zadove_context* ctx) {
    wr<uint8_t>(rdram, kMainLoopStarted, 1);
    for (;;) {
        zadove_call_addr(rdram, ctx, word(rdram, gg::kStateRoutine), G);
        zadove_call_addr(rdram, ctx, kRumbleUpdate, byte(rdram, gg::kInputHold) == 2 ? 1 : 0);
        set_word(rdram, gg::kFrameCounter, word(rdram, gg::kFrameCounter) + 1);
        zadove_call(rdram, ctx, func_80068D8C);
        zadove_call_addr(rdram, ctx, kSoundTick);
        uint32_t handshake = word(rdram, gg::kHandshake);
        if (handshake != 0) {
            zadove_call_addr(rdram, ctx, handshake, G);
            zadove_call_addr(rdram, ctx, kFlipDrawBuffer);
        }
    }
}

// ---------------------------------------------------------------------------
// Transitions
// ---------------------------------------------------------------------------

extern "C" void func_80068CD4(uint8_t* rdram, zadove_context* ctx) {
    set_word(rdram, gg::kStateRoutine, kTransitionAddr);
    set_word(rdram, gg::kTeardown, U32(ctx->r4));
    set_word(rdram, gg::kSetUp, U32(ctx->r5));
    set_word(rdram, gg::kFinish, U32(ctx->r6));
}

extern "C" void func_80068CF8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t teardown = U32(ctx->r4), setup = U32(ctx->r5), finish = U32(ctx->r6);
    set_word(rdram, gg::kPlayLists, kObjectStepAddr);
    zadove_call(rdram, ctx, func_80068CD4, teardown, setup, finish);
}

extern "C" void func_80068C74(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    if (zadove_call_addr(rdram, ctx, rd<uint32_t>(rdram, kPhaseRoutine), g) != 0) {
        wr<uint32_t>(rdram, kPhaseRoutine, kPhaseFirstAddr);
        set_word(rdram, gg::kStateRoutine, kInPlayAddr);
    } else {
        wr<uint32_t>(rdram, kPhaseRoutine, kPhaseNextAddr);
    }
}

extern "C" void func_80068BC0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    zadove_call_addr(rdram, ctx, kFrameDoneWait);
    zadove_call(rdram, ctx, func_800689F0, g);
    set_word(rdram, gg::kHandshake, kHandshakeFirstAddr);
    zadove_call(rdram, ctx, func_80068B2C, g);
    result(ctx, 0);
}

extern "C" void func_80068C00(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    if (zadove_call(rdram, ctx, func_80068B2C, g) == 0) {
        result(ctx, 0);
        return;
    }
    uint8_t code = byte(rdram, gg::kPlayedCode);
    set_byte(rdram, gg::kTransitionEnd, (code == 7 || code == 8) ? 1 : 0);
    wr<uint32_t>(rdram, kStartedFresh, 0);
    result(ctx, 1);
}

extern "C" void func_80068B2C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    int32_t step = rd<int32_t>(rdram, kPhaseStep);
    if (zadove_call_addr(rdram, ctx, rd<uint32_t>(rdram, kPhaseList + 4 * (uint32_t)step), g) == 0) {
        result(ctx, 0);
        return;
    }
    step += 1;
    if (step > 1) {
        zadove_call_addr(rdram, ctx, word(rdram, gg::kFinish), g);
        set_byte(rdram, gg::kStageSetUp, 0);
        wr<int32_t>(rdram, kPhaseStep, 0);
        result(ctx, 1);
        return;
    }
    wr<int32_t>(rdram, kPhaseStep, step);
    result(ctx, 0);
}

extern "C" void func_800689F0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    if (byte(rdram, gg::kStartFlag) != 0) {
        set_byte(rdram, gg::kStartFlag, 0);
    } else {
        wr<uint32_t>(rdram, kStartedFresh, 1);
    }
    set_byte(rdram, gg::kTransitionEnd, 0);
    zadove_call(rdram, ctx, func_80068438);
    zadove_call_addr(rdram, ctx, kRumbleReset);
    // Before the first stage no descriptor is current: there is no stage
    // sound to stop then (the console code read through the null pointer).
    uint32_t desc = word(rdram, kStageDesc);
    if (desc != 0) {
        uint32_t row = rd<uint32_t>(rdram, desc + kDescTableRow);
        if (zadove_call_addr(rdram, ctx, kTableSoundPlaying, row, 0) == 1) {
            zadove_call_addr(rdram, ctx, kTableSoundStop, row, 0);
        }
    }
    wr<uint8_t>(rdram, kStateStarted, 1);
    if (byte(rdram, gg::kFirstStart) == 1) {
        zadove_call_addr(rdram, ctx, kLoadSave);
        set_byte(rdram, gg::kFirstStart, 0);
    }
    zadove_call_addr(rdram, ctx, word(rdram, gg::kTeardown), g);
}

extern "C" void func_800689E8(uint8_t*, zadove_context* ctx) { result(ctx, 1); }

extern "C" void func_80068AB0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    set_byte(rdram, gg::kStageSetUp, 1);
    zadove_call(rdram, ctx, func_8006863C, word(rdram, gg::kNextPlaySlot));
    zadove_call_addr(rdram, ctx, word(rdram, gg::kSetUp), g);
    wr<uint8_t>(rdram, kDrawFlag, 0);
    zadove_call(rdram, ctx, func_800688CC, g);
    zadove_call(rdram, ctx, func_8006899C, g);
    result(ctx, 1);
}

extern "C" void func_80068B0C(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_8006899C, U32(ctx->r4));
}

extern "C" void func_8006863C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t b = U32(ctx->r4);
    set_word(rdram, gg::kPlaySlot, b);
    set_word(rdram, kSlotView, kViewRecords + 128 * b);
    set_word(rdram, gg::kCamera, G + kSlotCameras + 256 * b);
    set_word(rdram, gg::kResourceSet, G + kSlotResources + 664 * b);
    set_word(rdram, kSlotWord, G + kSlotWords + 20 * b);
    zadove_call_addr(rdram, ctx, kCategoryRepoint);
    uint32_t f = rd<uint32_t>(rdram, kPlayIndex);
    wr<uint32_t>(rdram, kIndexWord, kIndexWords + 20 * f);
    set_word(rdram, gg::kStageRecord, kStageRecords + 132 * f);
    set_word(rdram, gg::kListRecords, kListHeaders + 20 * f);
    set_word(rdram, kPlayRecords, kPlayIndexRecords + 300 * f);
}

extern "C" void func_800688CC(uint8_t* rdram, zadove_context* ctx) {
    uint32_t s = word(rdram, kStageDesc);
    uint32_t id = rd<uint32_t>(rdram, s + kDescSoundScene);
    zadove_call_addr(rdram, ctx, kStageSoundSteps);
    bool suppressed = false;
    if (id == kSceneKeep || id == rd<uint32_t>(rdram, kLastSoundScene)) {
        zadove_call_addr(rdram, ctx, kSoundScene, kSceneNone);
    } else {
        if (id == kSceneHooked) {
            zadove_call_addr(rdram, ctx, rd<uint32_t>(rdram, kSceneHook));
            suppressed = true;
        }
        zadove_call_addr(rdram, ctx, kSoundScene, id);
        wr<uint32_t>(rdram, kLastSoundScene, id);
    }
    uint32_t event = rd<uint32_t>(rdram, s + kDescSoundEvent);
    if (event != 0 && !suppressed) zadove_call_addr(rdram, ctx, kSoundEvent, event);
    uint32_t row = rd<uint32_t>(rdram, s + kDescTableRow);
    if (row != 0) zadove_call_addr(rdram, ctx, kTableSoundStart, row, 0, 0);
}

extern "C" void func_8006872C(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_800682D4);
    zadove_call_addr(rdram, ctx, kEffectsIdle, G + gg::kEffects);
    zadove_call_addr(rdram, ctx, kCameraAttach, word(rdram, gg::kCamera), 0, 0);
    zadove_call_addr(rdram, ctx, kCategoryReset);
    zadove_call_addr(rdram, ctx, kListSlotsClear, G + gg::kListRecords);
    zadove_call_addr(rdram, ctx, kPlayListsTearDown, G + gg::kPlayLists, 0);
    zadove_call_addr(rdram, ctx, kStageListsEmpty, G + gg::kStageRecord);
    zadove_call_addr(rdram, ctx, kPoolsSweep);
    zadove_call_addr(rdram, ctx, kByteReplace, word(rdram, gg::kResourceSet));
    zadove_call_addr(rdram, ctx, kFill16, G + gg::kCamera, kCameraClearSize, 0);
    zadove_call_addr(rdram, ctx, kDescRelease, G + gg::kStageDescs);
}

extern "C" void func_800687B8(uint8_t* rdram, zadove_context* ctx) {
    set_word(rdram, gg::kAfterInput, kNothingRoutine);
    set_byte(rdram, gg::kPlayedCode, byte(rdram, gg::kRequestedCode));
    zadove_call_addr(rdram, ctx, kStageWordsClear);
    zadove_call_addr(rdram, ctx, kDescSelect, G + gg::kStageDescs);
    zadove_call(rdram, ctx, func_8006D1CC);
    zadove_call_addr(rdram, ctx, kLoadListBuild, G + gg::kResourceSet, word(rdram, kStageDesc),
                     word(rdram, gg::kStageRecord));
    zadove_call_addr(rdram, ctx, kPlacementsResolve);
    zadove_call_addr(rdram, ctx, kViewLoad, G + gg::kView, word(rdram, kStageDesc));
    zadove_call_addr(rdram, ctx, kCameraStageSetUp, G + gg::kCamera, word(rdram, kStageDesc));
    zadove_call_addr(rdram, ctx, kScreenDrawReset);
    zadove_call_addr(rdram, ctx, kPlayerRefresh, G + gg::kPlayLists);
}

extern "C" void func_80068890(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    if (zadove_call_addr(rdram, ctx, kPlayerObject) != 0 && byte(rdram, gg::kInputHold) == 0) {
        zadove_call_addr(rdram, ctx, kPlayerCamera, g);
    }
}

// ---------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------

extern "C" void func_80068340(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    zadove_call_addr(rdram, ctx, kInputRun, g);
    if (byte(rdram, gg::kInputHold) != 0) {
        uint32_t pad = word(rdram, gg::kInputRecord);
        wr<uint16_t>(rdram, pad + kPadHeld, rd<uint16_t>(rdram, pad + kPadHeld) & kHoldMask);
        wr<uint8_t>(rdram, pad + kPadStickX, 0);
        wr<uint8_t>(rdram, pad + kPadStickY, 0);
    }
    zadove_call_addr(rdram, ctx, word(rdram, gg::kAfterInput), g);
}

extern "C" void func_80068D94(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    uint32_t camera = word(rdram, gg::kCamera);
    wr<uint8_t>(rdram, kDrawFlag, 0);
    zadove_call(rdram, ctx, func_80068340, g);
    if (!(byte(rdram, gg::kViewHold) != 0 && byte(rdram, gg::kTransitionEnd) != 0)) {
        uint32_t moved = U32(zadove_call_addr(rdram, ctx, kViewStep, word(rdram, gg::kView)));
        zadove_call_addr(rdram, ctx, kCameraUpdate, camera, moved);
    }
    zadove_call_addr(rdram, ctx, kCameraStep, camera);
    zadove_call_addr(rdram, ctx, kPlayFrame, G + gg::kPlayLists);
    zadove_call_addr(rdram, ctx, kDrawEntriesBuild, G + gg::kDrawList);
    zadove_call(rdram, ctx, func_80068320);
    zadove_call(rdram, ctx, func_8006820C, g);
}

extern "C" void func_8006899C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    uint32_t camera = word(rdram, gg::kCamera);
    zadove_call(rdram, ctx, func_80068340, g);
    zadove_call_addr(rdram, ctx, kViewStep, word(rdram, gg::kView));
    zadove_call_addr(rdram, ctx, kCameraStep, camera);
    gpr done = zadove_call_addr(rdram, ctx, kPlayPhaseStep, G + gg::kPlayLists);
    zadove_call_addr(rdram, ctx, kDrawEntriesBuild, G + gg::kDrawList);
    ctx->r2 = done;
}

extern "C" void func_800685F0(uint8_t* rdram, zadove_context* ctx) {
    if (rd<int16_t>(rdram, kListCounts) == 0 && rd<int16_t>(rdram, kListCounts2) == 0) {
        wr<uint32_t>(rdram, kDescIndex, 0);
        result(ctx, 1);
    } else {
        result(ctx, 0);
    }
}

// ---------------------------------------------------------------------------
// Timed sound
// ---------------------------------------------------------------------------

extern "C" void func_8006823C(uint8_t* rdram, zadove_context* ctx) {
    if (byte(rdram, gg::kInputHold) == 2) return;
    int32_t countdown = rd<int32_t>(rdram, G + kTimedCountdown);
    int32_t active = rd<int32_t>(rdram, G + kTimedActive);
    if (countdown != 0) {
        wr<int32_t>(rdram, G + kTimedCountdown, countdown - 1);
        zadove_call_addr(rdram, ctx, kLoopingSound, 0, (int32_t)rd<int16_t>(rdram, G + kTimedLevel));
        if (active == 0) {
            zadove_call_addr(rdram, ctx, kSoundEvent, kEventTimedStart);
            wr<int32_t>(rdram, G + kTimedActive, 1);
        }
    } else if (active != 0) {
        zadove_call_addr(rdram, ctx, kSoundEvent, kEventTimedStop);
        wr<int32_t>(rdram, G + kTimedActive, 0);
    }
}

extern "C" void func_80068320(uint8_t* rdram, zadove_context* ctx) { zadove_call(rdram, ctx, func_8006823C); }

extern "C" void func_800682D4(uint8_t* rdram, zadove_context* ctx) {
    if (rd<int32_t>(rdram, G + kTimedActive) == 0) return;
    zadove_call_addr(rdram, ctx, kSoundEvent, kEventTimedStop);
    zadove_call_addr(rdram, ctx, kLoopingSound, 0, 0);
    wr<int32_t>(rdram, G + kTimedActive, 0);
    wr<int32_t>(rdram, G + kTimedCountdown, 0);
}

// ---------------------------------------------------------------------------
// Reset, quit and the player combination
// ---------------------------------------------------------------------------

extern "C" void func_80068D24(uint8_t* rdram, zadove_context* ctx) {
    wr<int32_t>(rdram, G + gg::kStageNumber, kResetStageNumber);
    wr<uint32_t>(rdram, kPendingEntryWord, 0);
    zadove_call_addr(rdram, ctx, kDescModeSweep, 0);
    for (uint32_t i = 0; i < 10; i++) set_word(rdram, kStageWords + 4 * i, 0);
    set_word(rdram, kStageWordB30, 0);
    set_word(rdram, kStageWordBAC, 0);
}

extern "C" void func_8006806C(uint8_t* rdram, zadove_context* ctx) {
    if (rd<int32_t>(rdram, kResetState) != 0) {
        set_word(rdram, gg::kStateRoutine, kResetRoutineAddr);
        result(ctx, 1);
        return;
    }
    if (is_play_code(byte(rdram, gg::kPlayedCode)) && byte(rdram, gg::kQuitBlock) == 0) {
        uint32_t pad = word(rdram, gg::kInputRecord);
        if ((rd<uint16_t>(rdram, pad + kPadHeld) & kQuitHeld) != 0 &&
            (rd<uint16_t>(rdram, pad + kPadPressed) & kQuitPressed) != 0) {
            set_byte(rdram, gg::kQuitBlock, 1);
            rumble_off(rdram);
            zadove_call_addr(rdram, ctx, kStopAllSounds);
            zadove_call_addr(rdram, ctx, kSoundScene, kSceneQuit);
            zadove_call(rdram, ctx, func_80068D24);
            wr<uint32_t>(rdram, kDescIndex, 0);
            uint32_t value = ((rd<uint32_t>(rdram, kSaveFirstWord) >> 26) & 3) == 1 ? kQuitValueSaved : kQuitValueFresh;
            zadove_call(rdram, ctx, func_8006E0FC, 0, 0, value);
            result(ctx, 1);
            return;
        }
    }
    result(ctx, 0);
}

extern "C" void func_80068190(uint8_t* rdram, zadove_context* ctx) {
    uint32_t pad = word(rdram, gg::kInputRecord);
    if ((rd<uint16_t>(rdram, pad + kPadHeld) & kPlayerCombo) == kPlayerCombo) {
        uint32_t player = U32(zadove_call_addr(rdram, ctx, kPlayerObject2));
        if (player != 0) {
            zadove_call_addr(rdram, ctx, kSharedStateSet, player);
            result(ctx, 1);
            return;
        }
    }
    result(ctx, 0);
}

extern "C" void func_8006820C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    if (zadove_call(rdram, ctx, func_8006806C, g) == 0) zadove_call(rdram, ctx, func_80068190, g);
}

// Entered on a reset request and never left: the screen stays blank and
// the sound silent.
extern "C" void func_80067FF4(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, Idle_InitVideo);
    zadove_call(rdram, ctx, osViBlack_zadove, 1);
    rumble_off(rdram);
    zadove_call_addr(rdram, ctx, kStopAllSounds);
    zadove_call_addr(rdram, ctx, kSoundScene, kSceneNone);
    if (rd<int32_t>(rdram, kResetState) == 2) {
        zadove_call_addr(rdram, ctx, kSchedulerPoll);
        zadove_call_addr(rdram, ctx, kSchedulerPoll);
    }
}

// ---------------------------------------------------------------------------
// Frame handshake, deferred calls, sync ring
// ---------------------------------------------------------------------------

extern "C" void func_800685AC(uint8_t* rdram, zadove_context* ctx) {
    request_frame(rdram, ctx);
    set_word(rdram, gg::kHandshake, kHandshakeNextAddr);
    zadove_call_addr(rdram, ctx, kFrameReply);
}

// Every later frame first waits for the scheduler to finish the previous
// one, so the next pass's logic overlaps the frame just built.
extern "C" void func_80068560(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    zadove_call_addr(rdram, ctx, kFrameDoneWait);
    zadove_call(rdram, ctx, func_800684E8, g);
    zadove_call(rdram, ctx, func_800675F0, g);
    request_frame(rdram, ctx);
    zadove_call_addr(rdram, ctx, kFrameReply);
}

extern "C" void func_80068470(uint8_t* rdram, zadove_context* ctx) {
    uint32_t routine = U32(ctx->r4), arg = U32(ctx->r5);
    if (routine == 0) hung_up(rdram, ctx, kDeferredFile, kDeferredLine);
    int16_t n = rd<int16_t>(rdram, G + gg::kDeferredCount);
    if (n >= (int16_t)kMaxDeferred) {
        result(ctx, 0);
        return;
    }
    uint32_t entry = G + gg::kDeferred + 8 * (uint32_t)n;
    wr<uint32_t>(rdram, entry, arg);
    wr<uint32_t>(rdram, entry + 4, routine);
    wr<int16_t>(rdram, G + gg::kDeferredCount, n + 1);
    result(ctx, 1);
}

extern "C" void func_800684E8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    for (int16_t i = 0; i < rd<int16_t>(rdram, g + gg::kDeferredCount) && i < (int16_t)kMaxDeferred; i++) {
        uint32_t entry = g + gg::kDeferred + 8 * (uint32_t)i;
        zadove_call_addr(rdram, ctx, rd<uint32_t>(rdram, entry + 4), rd<uint32_t>(rdram, entry));
    }
    wr<int16_t>(rdram, g + gg::kDeferredCount, 0);
}

extern "C" void func_800675F0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    uint32_t index = rd<uint8_t>(rdram, g + gg::kSyncIndex) + 1u;
    if (index >= kSyncSlots) index = 0;
    wr<uint8_t>(rdram, g + gg::kSyncIndex, index);
    uint32_t count_addr = g + gg::kSyncCounts + index;
    uint32_t queue = g + gg::kSyncQueues + kSyncQueueSize * index;
    for (uint8_t k = rd<uint8_t>(rdram, count_addr); k > 0; k--) {
        zadove_call(rdram, ctx, osRecvMesg_zadove, queue, 0, 1);
    }
    wr<uint8_t>(rdram, count_addr, 0);
}

// ---------------------------------------------------------------------------
// Optional image buffer
// ---------------------------------------------------------------------------

extern "C" void func_800683A4(uint8_t* rdram, zadove_context* ctx) {
    if (rd<uint32_t>(rdram, kImageBlock) != 0) return;
    uint32_t block = U32(zadove_call_addr(rdram, ctx, kHeapAllocFront, kImageAlloc));
    if (block == 0) hung_up(rdram, ctx, kImageFile, kImageLine);
    wr<uint32_t>(rdram, kImageBlock, block);
    set_word(rdram, gg::kImage, (block + 63) & ~63u);
}

extern "C" void func_80068418(uint8_t* rdram, zadove_context*) {
    wr<uint32_t>(rdram, kImageBlock, 0);
    set_word(rdram, gg::kImage, 0);
    set_word(rdram, gg::kImageCopy, 0);
}

extern "C" void func_80068438(uint8_t* rdram, zadove_context* ctx) {
    uint32_t block = rd<uint32_t>(rdram, kImageBlock);
    if (block != 0) zadove_call_addr(rdram, ctx, kHeapFree, block);
    zadove_call(rdram, ctx, func_80068418);
}

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_800675F0, 0x800675F0 - game::kMainRam, 140},
    {func_80067FF4, 0x80067FF4 - game::kMainRam, 120},
    {func_8006806C, 0x8006806C - game::kMainRam, 292},
    {func_80068190, 0x80068190 - game::kMainRam, 124},
    {func_8006820C, 0x8006820C - game::kMainRam, 48},
    {func_8006823C, 0x8006823C - game::kMainRam, 152},
    {func_800682D4, 0x800682D4 - game::kMainRam, 76},
    {func_80068320, 0x80068320 - game::kMainRam, 32},
    {func_80068340, 0x80068340 - game::kMainRam, 100},
    {func_800683A4, 0x800683A4 - game::kMainRam, 116},
    {func_80068418, 0x80068418 - game::kMainRam, 32},
    {func_80068438, 0x80068438 - game::kMainRam, 56},
    {func_80068470, 0x80068470 - game::kMainRam, 120},
    {func_800684E8, 0x800684E8 - game::kMainRam, 120},
    {func_80068560, 0x80068560 - game::kMainRam, 76},
    {func_800685AC, 0x800685AC - game::kMainRam, 68},
    {func_800685F0, 0x800685F0 - game::kMainRam, 76},
    {func_8006863C, 0x8006863C - game::kMainRam, 240},
    {func_8006872C, 0x8006872C - game::kMainRam, 140},
    {func_800687B8, 0x800687B8 - game::kMainRam, 216},
    {func_80068890, 0x80068890 - game::kMainRam, 60},
    {func_800688CC, 0x800688CC - game::kMainRam, 208},
    {func_8006899C, 0x8006899C - game::kMainRam, 76},
    {func_800689E8, 0x800689E8 - game::kMainRam, 8},
    {func_800689F0, 0x800689F0 - game::kMainRam, 192},
    {func_80068AB0, 0x80068AB0 - game::kMainRam, 92},
    {func_80068B0C, 0x80068B0C - game::kMainRam, 32},
    {func_80068B2C, 0x80068B2C - game::kMainRam, 148},
    {func_80068BC0, 0x80068BC0 - game::kMainRam, 64},
    {func_80068C00, 0x80068C00 - game::kMainRam, 116},
    {func_80068C74, 0x80068C74 - game::kMainRam, 96},
    {func_80068CD4, 0x80068CD4 - game::kMainRam, 36},
    {func_80068CF8, 0x80068CF8 - game::kMainRam, 44},
    {func_80068D24, 0x80068D24 - game::kMainRam, 104},
    {func_80068D8C, 0x80068D8C - game::kMainRam, 8},
    {func_80068D94, 0x80068D94 - game::kMainRam, 144},
    {func_80068E24, 0x80068E24 - game::kMainRam, 176},
});
