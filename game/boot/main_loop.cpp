// The main thread's loop: the current state routine each pass (a phased
// game-state transition, play, or the reset routine), then the frame
// handshake with the graphics thread; with it the small per-frame services
// of the same code: deferred calls, the sync ring, the optional image
// buffer, the timed sound and the button combinations read during play.
#include "game/function.h"
#include "boot/main_loop.h"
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

void result(zadove_context* ctx, int32_t v) { game::ret(ctx, (int64_t)v); }

bool is_play_code(uint8_t code) { return code == 5 || code == 7 || code == 8; }

// The first controller's rumble off, as the rumble code itself would.
void rumble_off(uint8_t* rdram) {
    wr<uint8_t>(rdram, kRumbleStrength0, 0);
    wr<uint8_t>(rdram, kRumbleTimer0, 0);
    wr<uint8_t>(rdram, kRumbleDecay0, 1);
}

void request_frame(uint8_t* rdram, zadove_context* ctx) {
    set_word(rdram, gg::kImageCopy, word(rdram, gg::kImage));
    game::call<func_800716C0>(rdram, ctx);
}

}  // namespace

// ---------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068D8C, 0x8) {}

GAME_FUNC(0x80068E24, 0xB0) {
    Frame f(rdram, ctx);
    wr<uint8_t>(rdram, kMainLoopStarted, 1);
    for (;;) {
        f.call_addr(word(rdram, gg::kStateRoutine), G);
        f.call<func_80069030>(byte(rdram, gg::kInputHold) == 2 ? 1 : 0);
        set_word(rdram, gg::kFrameCounter, word(rdram, gg::kFrameCounter) + 1);
        f.call<func_80068D8C>();
        f.call<func_80067AAC>();
        uint32_t handshake = word(rdram, gg::kHandshake);
        if (handshake != 0) {
            f.call_addr(handshake, G);
            f.call<func_8005DB34>();
        }
    }
}

// ---------------------------------------------------------------------------
// Transitions
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068CD4, 0x24) {
    Frame f(rdram, ctx);
    set_word(rdram, gg::kStateRoutine, kTransitionAddr);
    set_word(rdram, gg::kTeardown, f.arg_u32(0));
    set_word(rdram, gg::kSetUp, f.arg_u32(1));
    set_word(rdram, gg::kFinish, f.arg_u32(2));
}

GAME_FUNC(0x80068CF8, 0x2C) {
    Frame f(rdram, ctx);
    uint32_t teardown = f.arg_u32(0), setup = f.arg_u32(1), finish = f.arg_u32(2);
    set_word(rdram, gg::kPlayLists, kObjectStepAddr);
    f.call<func_80068CD4>(teardown, setup, finish);
}

GAME_FUNC(0x80068C74, 0x60) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    if (f.call_addr(rd<uint32_t>(rdram, kPhaseRoutine), g) != 0) {
        wr<uint32_t>(rdram, kPhaseRoutine, kPhaseFirstAddr);
        set_word(rdram, gg::kStateRoutine, kInPlayAddr);
    } else {
        wr<uint32_t>(rdram, kPhaseRoutine, kPhaseNextAddr);
    }
}

GAME_FUNC(0x80068BC0, 0x40) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    f.call<func_80072FF0>();
    f.call<func_800689F0>(g);
    set_word(rdram, gg::kHandshake, kHandshakeFirstAddr);
    f.call<func_80068B2C>(g);
    result(ctx, 0);
}

GAME_FUNC(0x80068C00, 0x74) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    if (f.call<func_80068B2C>(g) == 0) {
        result(ctx, 0);
        return;
    }
    uint8_t code = byte(rdram, gg::kPlayedCode);
    set_byte(rdram, gg::kTransitionEnd, (code == 7 || code == 8) ? 1 : 0);
    wr<uint32_t>(rdram, kStartedFresh, 0);
    result(ctx, 1);
}

GAME_FUNC(0x80068B2C, 0x94) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    int32_t step = rd<int32_t>(rdram, kPhaseStep);
    if (f.call_addr(rd<uint32_t>(rdram, kPhaseList + 4 * (uint32_t)step), g) == 0) {
        result(ctx, 0);
        return;
    }
    step += 1;
    if (step > 1) {
        f.call_addr(word(rdram, gg::kFinish), g);
        set_byte(rdram, gg::kStageSetUp, 0);
        wr<int32_t>(rdram, kPhaseStep, 0);
        result(ctx, 1);
        return;
    }
    wr<int32_t>(rdram, kPhaseStep, step);
    result(ctx, 0);
}

GAME_FUNC(0x800689F0, 0xC0) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    if (byte(rdram, gg::kStartFlag) != 0) {
        set_byte(rdram, gg::kStartFlag, 0);
    } else {
        wr<uint32_t>(rdram, kStartedFresh, 1);
    }
    set_byte(rdram, gg::kTransitionEnd, 0);
    f.call<func_80068438>();
    f.call<func_8006915C>();
    // Before the first stage no descriptor is current: there is no stage
    // sound to stop then (the console code read through the null pointer).
    uint32_t desc = word(rdram, kStageDesc);
    if (desc != 0) {
        uint32_t row = rd<uint32_t>(rdram, desc + kDescTableRow);
        if (f.call_addr(kTableSoundPlaying, row, 0) == 1) {
            f.call<func_80067878>(row, 0);
        }
    }
    wr<uint8_t>(rdram, kStateStarted, 1);
    if (byte(rdram, gg::kFirstStart) == 1) {
        f.call<func_80069964>();
        set_byte(rdram, gg::kFirstStart, 0);
    }
    f.call_addr(word(rdram, gg::kTeardown), g);
}

GAME_FUNC(0x800689E8, 0x8) { result(ctx, 1); }

GAME_FUNC(0x80068AB0, 0x5C) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    set_byte(rdram, gg::kStageSetUp, 1);
    f.call<func_8006863C>(word(rdram, gg::kNextPlaySlot));
    f.call_addr(word(rdram, gg::kSetUp), g);
    wr<uint8_t>(rdram, kDrawFlag, 0);
    f.call<func_800688CC>(g);
    f.call<func_8006899C>(g);
    result(ctx, 1);
}

GAME_FUNC(0x80068B0C, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8006899C>(f.arg_u32(0));
}

GAME_FUNC(0x8006863C, 0xF0) {
    uint32_t b = U32(ctx->r4);
    set_word(rdram, gg::kPlaySlot, b);
    set_word(rdram, kSlotView, kViewRecords + 128 * b);
    set_word(rdram, gg::kCamera, G + kSlotCameras + 256 * b);
    set_word(rdram, gg::kResourceSet, G + kSlotResources + 664 * b);
    set_word(rdram, kSlotWord, G + kSlotWords + 20 * b);
    game::call<func_80044CA0>(rdram, ctx);
    uint32_t f = rd<uint32_t>(rdram, kPlayIndex);
    wr<uint32_t>(rdram, kIndexWord, kIndexWords + 20 * f);
    set_word(rdram, gg::kStageRecord, kStageRecords + 132 * f);
    set_word(rdram, gg::kListRecords, kListHeaders + 20 * f);
    set_word(rdram, kPlayRecords, kPlayIndexRecords + 300 * f);
}

GAME_FUNC(0x800688CC, 0xD0) {
    Frame f(rdram, ctx);
    uint32_t s = word(rdram, kStageDesc);
    uint32_t id = rd<uint32_t>(rdram, s + kDescSoundScene);
    f.call<func_800493F4>();
    bool suppressed = false;
    if (id == kSceneKeep || id == rd<uint32_t>(rdram, kLastSoundScene)) {
        f.call<func_800679B0>(kSceneNone);
    } else {
        if (id == kSceneHooked) {
            f.call_addr(rd<uint32_t>(rdram, kSceneHook));
            suppressed = true;
        }
        f.call<func_800679B0>(id);
        wr<uint32_t>(rdram, kLastSoundScene, id);
    }
    uint32_t event = rd<uint32_t>(rdram, s + kDescSoundEvent);
    if (event != 0 && !suppressed) f.call_addr(kSoundEvent, event);
    uint32_t row = rd<uint32_t>(rdram, s + kDescTableRow);
    if (row != 0) f.call_addr(kTableSoundStart, row, 0, 0);
}

GAME_FUNC(0x8006872C, 0x8C) {
    Frame f(rdram, ctx);
    f.call<func_800682D4>();
    f.call_addr(kEffectsIdle, G + gg::kEffects);
    f.call<func_8005A994>(word(rdram, gg::kCamera), 0, 0);
    f.call_addr(kCategoryReset);
    f.call<func_800581AC>(G + gg::kListRecords);
    f.call<func_8004404C>(G + gg::kPlayLists, 0);
    f.call<func_8005D160>(G + gg::kStageRecord);
    f.call<func_80046560>();
    f.call_addr(kByteReplace, word(rdram, gg::kResourceSet));
    f.call<func_80065728>(G + gg::kCamera, kCameraClearSize, 0);
    f.call<func_8006D6B4>(G + gg::kStageDescs);
}

GAME_FUNC(0x800687B8, 0xD8) {
    Frame f(rdram, ctx);
    set_word(rdram, gg::kAfterInput, kNothingRoutine);
    set_byte(rdram, gg::kPlayedCode, byte(rdram, gg::kRequestedCode));
    f.call_addr(kStageWordsClear);
    f.call<func_8006DDCC>(G + gg::kStageDescs);
    f.call<func_8006D1CC>();
    f.call_addr(kLoadListBuild, G + gg::kResourceSet, word(rdram, kStageDesc),
                     word(rdram, gg::kStageRecord));
    f.call<func_8006DE24>();
    f.call<func_8006C77C>(G + gg::kView, word(rdram, kStageDesc));
    f.call<func_8005A9BC>(G + gg::kCamera, word(rdram, kStageDesc));
    f.call<func_80058C7C>();
    f.call<func_80044C58>(G + gg::kPlayLists);
}

GAME_FUNC(0x80068890, 0x3C) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    if (f.call_addr(kPlayerObject) != 0 && byte(rdram, gg::kInputHold) == 0) {
        f.call_addr(kPlayerCamera, g);
    }
}

// ---------------------------------------------------------------------------
// Play
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068340, 0x64) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    f.call<func_80064AA8>(g);
    if (byte(rdram, gg::kInputHold) != 0) {
        uint32_t pad = word(rdram, gg::kInputRecord);
        wr<uint16_t>(rdram, pad + kPadHeld, rd<uint16_t>(rdram, pad + kPadHeld) & kHoldMask);
        wr<uint8_t>(rdram, pad + kPadStickX, 0);
        wr<uint8_t>(rdram, pad + kPadStickY, 0);
    }
    f.call_addr(word(rdram, gg::kAfterInput), g);
}

GAME_FUNC(0x80068D94, 0x90) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    uint32_t camera = word(rdram, gg::kCamera);
    wr<uint8_t>(rdram, kDrawFlag, 0);
    f.call<func_80068340>(g);
    if (!(byte(rdram, gg::kViewHold) != 0 && byte(rdram, gg::kTransitionEnd) != 0)) {
        uint32_t moved = U32(f.call<func_8006C848>(word(rdram, gg::kView)));
        f.call<func_8005A894>(camera, moved);
    }
    f.call_addr(kCameraStep, camera);
    f.call<func_80044A54>(G + gg::kPlayLists);
    f.call<func_8005F7D8>(G + gg::kDrawList);
    f.call<func_80068320>();
    f.call<func_8006820C>(g);
}

GAME_FUNC(0x8006899C, 0x4C) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    uint32_t camera = word(rdram, gg::kCamera);
    f.call<func_80068340>(g);
    f.call<func_8006C848>(word(rdram, gg::kView));
    f.call_addr(kCameraStep, camera);
    gpr done = f.call<func_80044B80>(G + gg::kPlayLists);
    f.call<func_8005F7D8>(G + gg::kDrawList);
    f.ret(done);
}

GAME_FUNC(0x800685F0, 0x4C) {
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

GAME_FUNC(0x8006823C, 0x98) {
    Frame f(rdram, ctx);
    if (byte(rdram, gg::kInputHold) == 2) return;
    int32_t countdown = rd<int32_t>(rdram, G + kTimedCountdown);
    int32_t active = rd<int32_t>(rdram, G + kTimedActive);
    if (countdown != 0) {
        wr<int32_t>(rdram, G + kTimedCountdown, countdown - 1);
        f.call<func_80067ACC>(0, (int32_t)rd<int16_t>(rdram, G + kTimedLevel));
        if (active == 0) {
            f.call_addr(kSoundEvent, kEventTimedStart);
            wr<int32_t>(rdram, G + kTimedActive, 1);
        }
    } else if (active != 0) {
        f.call_addr(kSoundEvent, kEventTimedStop);
        wr<int32_t>(rdram, G + kTimedActive, 0);
    }
}

GAME_FUNC(0x80068320, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8006823C>(); }

GAME_FUNC(0x800682D4, 0x4C) {
    Frame f(rdram, ctx);
    if (rd<int32_t>(rdram, G + kTimedActive) == 0) return;
    f.call_addr(kSoundEvent, kEventTimedStop);
    f.call<func_80067ACC>(0, 0);
    wr<int32_t>(rdram, G + kTimedActive, 0);
    wr<int32_t>(rdram, G + kTimedCountdown, 0);
}

// ---------------------------------------------------------------------------
// Reset, quit and the player combination
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068D24, 0x68) {
    Frame f(rdram, ctx);
    wr<int32_t>(rdram, G + gg::kStageNumber, kResetStageNumber);
    wr<uint32_t>(rdram, kPendingEntryWord, 0);
    f.call<func_8006D774>(0);
    for (uint32_t i = 0; i < 10; i++) set_word(rdram, kStageWords + 4 * i, 0);
    set_word(rdram, kStageWordB30, 0);
    set_word(rdram, kStageWordBAC, 0);
}

GAME_FUNC(0x8006806C, 0x124) {
    Frame f(rdram, ctx);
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
            f.call<func_800678D0>();
            f.call<func_800679B0>(kSceneQuit);
            f.call<func_80068D24>();
            wr<uint32_t>(rdram, kDescIndex, 0);
            uint32_t value = ((rd<uint32_t>(rdram, kSaveFirstWord) >> 26) & 3) == 1 ? kQuitValueSaved : kQuitValueFresh;
            f.call<func_8006E0FC>(0, 0, value);
            result(ctx, 1);
            return;
        }
    }
    result(ctx, 0);
}

GAME_FUNC(0x80068190, 0x7C) {
    Frame f(rdram, ctx);
    uint32_t pad = word(rdram, gg::kInputRecord);
    if ((rd<uint16_t>(rdram, pad + kPadHeld) & kPlayerCombo) == kPlayerCombo) {
        uint32_t player = U32(f.call<func_80047058>());
        if (player != 0) {
            f.call_addr(kSharedStateSet, player);
            result(ctx, 1);
            return;
        }
    }
    result(ctx, 0);
}

GAME_FUNC(0x8006820C, 0x30) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    if (f.call<func_8006806C>(g) == 0) f.call<func_80068190>(g);
}

// Entered on a reset request and never left: the screen stays blank and
// the sound silent.
GAME_FUNC(0x80067FF4, 0x78) {
    Frame f(rdram, ctx);
    f.call<Idle_InitVideo>();
    f.call<osViBlack_zadove>(1);
    rumble_off(rdram);
    f.call<func_800678D0>();
    f.call<func_800679B0>(kSceneNone);
    if (rd<int32_t>(rdram, kResetState) == 2) {
        f.call<func_80071D6C>();
        f.call<func_80071D6C>();
    }
}

// ---------------------------------------------------------------------------
// Frame handshake, deferred calls, sync ring
// ---------------------------------------------------------------------------

GAME_FUNC(0x800685AC, 0x44) {
    Frame f(rdram, ctx);
    request_frame(rdram, ctx);
    set_word(rdram, gg::kHandshake, kHandshakeNextAddr);
    f.call<func_800716F8>();
}

// Every later frame first waits for the scheduler to finish the previous
// one, so the next pass's logic overlaps the frame just built.
GAME_FUNC(0x80068560, 0x4C) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    f.call<func_80072FF0>();
    f.call<func_800684E8>(g);
    f.call<func_800675F0>(g);
    request_frame(rdram, ctx);
    f.call<func_800716F8>();
}

GAME_FUNC(0x80068470, 0x78) {
    Frame f(rdram, ctx);
    uint32_t routine = f.arg_u32(0), arg = f.arg_u32(1);
    if (routine == 0) f.hung_up(kDeferredFile, kDeferredLine);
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

GAME_FUNC(0x800684E8, 0x78) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    for (int16_t i = 0; i < rd<int16_t>(rdram, g + gg::kDeferredCount) && i < (int16_t)kMaxDeferred; i++) {
        uint32_t entry = g + gg::kDeferred + 8 * (uint32_t)i;
        f.call_addr(rd<uint32_t>(rdram, entry + 4), rd<uint32_t>(rdram, entry));
    }
    wr<int16_t>(rdram, g + gg::kDeferredCount, 0);
}

GAME_FUNC(0x800675F0, 0x8C) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    uint32_t index = rd<uint8_t>(rdram, g + gg::kSyncIndex) + 1u;
    if (index >= kSyncSlots) index = 0;
    wr<uint8_t>(rdram, g + gg::kSyncIndex, index);
    uint32_t count_addr = g + gg::kSyncCounts + index;
    uint32_t queue = g + gg::kSyncQueues + kSyncQueueSize * index;
    for (uint8_t k = rd<uint8_t>(rdram, count_addr); k > 0; k--) {
        f.call<osRecvMesg_zadove>(queue, 0, 1);
    }
    wr<uint8_t>(rdram, count_addr, 0);
}

// ---------------------------------------------------------------------------
// Optional image buffer
// ---------------------------------------------------------------------------

GAME_FUNC(0x800683A4, 0x74) {
    Frame f(rdram, ctx);
    if (rd<uint32_t>(rdram, kImageBlock) != 0) return;
    uint32_t block = U32(f.call<func_80064D1C>(kImageAlloc));
    if (block == 0) f.hung_up(kImageFile, kImageLine);
    wr<uint32_t>(rdram, kImageBlock, block);
    set_word(rdram, gg::kImage, (block + 63) & ~63u);
}

GAME_FUNC(0x80068418, 0x20) {
    wr<uint32_t>(rdram, kImageBlock, 0);
    set_word(rdram, gg::kImage, 0);
    set_word(rdram, gg::kImageCopy, 0);
}

GAME_FUNC(0x80068438, 0x38) {
    Frame f(rdram, ctx);
    uint32_t block = rd<uint32_t>(rdram, kImageBlock);
    if (block != 0) f.call<func_80064E84>(block);
    f.call<func_80068418>();
}

