// The game's start-up: the boot entry, the idle and main threads, the
// game initialisation and the system bring-up that starts every service
// thread. Nothing here checks a result: the console code did not either.
#include "game/function.h"
#include "boot/main_loop.h"
#include "boot/stack_check.h"
#include "libc/libc.h"

namespace {

using namespace game::boot;

constexpr uint32_t G = kGameGlobals;

// Boot words the runtime writes before the entry.
constexpr uint32_t kTvTypeWord = 0x80000300;
constexpr uint32_t kMemSizeWord = 0x80000318;

// Everything from here to the end of memory is cleared at boot.
constexpr uint32_t kBootClearStart = 0x80112CA0;

struct StackPlacement {
    uint32_t entry, bottom, top;
    int32_t threshold;
    uint32_t name;
};
constexpr StackPlacement kBootStack{0x800FD018, 0x800FB018, 0x800FD018, -1, 0x800B0DE4};
constexpr StackPlacement kIdleStack{0x800FD3E8, 0x800FD1E8, 0x800FD3E8, 256, 0x800B0DEC};
constexpr StackPlacement kMainStack{0x800FFCB8, 0x800FD5B8, 0x800FFCB8, 4096, 0x800B0DDC};
constexpr StackPlacement kIrqStack{0x801001D8, 0x800FFCD8, 0x801001D8, 256, 0x800B0DF4};

constexpr uint32_t kIdleThread = 0x800FD038;
constexpr int32_t kIdleId = 1;
constexpr int32_t kIdlePri = 10;
constexpr uint32_t kMainThread = 0x800FD408;
constexpr int32_t kMainId = 3;
constexpr int32_t kMainPri = 10;

// Video modes by TV type (game data).
constexpr uint32_t kViModes[3] = {0x800AB160, 0x800AAD00, 0x800AB5C0};
// Gamma off, gamma dither off, dither filter on.
constexpr uint32_t kViFeatures = 0x02 | 0x08 | 0x40;
constexpr int32_t kViManagerPri = 254;

constexpr int32_t kPiManagerPri = 150;
constexpr uint32_t kPiQueue = 0x80100490;
constexpr uint32_t kPiBuffer = 0x80100470;
constexpr int32_t kPiMessages = 8;

constexpr uint32_t kStartQueueA = 0x801004C8;
constexpr uint32_t kStartBufferA = 0x801004E0;
constexpr uint32_t kStartQueueB = 0x801004B0;
constexpr uint32_t kStartBufferB = 0x801004A8;
constexpr uint32_t kSiEvent = 5;

constexpr uint32_t kStartWord0 = 0x800FAFD8;
constexpr uint32_t kStartWord1 = 0x800FAFDC;
constexpr uint32_t kHeapArenaPhysical = 0x002078B0;

constexpr uint32_t kIrqMgr = 0x801001F8;
constexpr int32_t kIrqPri = 24;
constexpr int32_t kRetraceCount = 1;
constexpr uint32_t kFrameRecords = 0x800A6E34;
constexpr int32_t kFrameRecordCount = 3;

constexpr uint32_t kDrawEntryPtr = 0x800A8514;
constexpr uint32_t kDrawEntryCount = 0x800A8518;
constexpr uint32_t kDrawEntries = 0x800FAB28;
constexpr uint32_t kDrawEntryCapacity = 150;

// ROM segment table for segmented addresses.
constexpr uint32_t kSegmentTable = 0x800A6DD4;

// Neighbours by console address.
constexpr uint32_t kFill16 = 0x80065728;
constexpr uint32_t kHeapSetUp = 0x80064BAC;
constexpr uint32_t kSeedRandom1 = 0x800653CC;
constexpr uint32_t kSeedRandom2 = 0x80065408;
constexpr uint32_t kInputSetUp = 0x80064AD4;
constexpr uint32_t kViewSetUp = 0x8006C95C;
constexpr uint32_t kResourceSetUp = 0x80051C24;
constexpr uint32_t kLoadQueueSetUp = 0x800505F0;
constexpr uint32_t kCameraSetUp = 0x8005AA68;
constexpr uint32_t kPlayListsSetUp = 0x80044E38;
constexpr uint32_t kStageDescsSetUp = 0x8006DF14;
constexpr uint32_t kListRecordsSetUp = 0x80058160;
constexpr uint32_t kStageRecordSetUp = 0x8005D420;
constexpr uint32_t kDrawListsSetUp = 0x8005F930;
constexpr uint32_t kEffectsSetUp = 0x800522B8;
constexpr uint32_t kClearPendingEntry = 0x8006D1C0;
constexpr uint32_t kSchedulerPost = 0x80071D40;
constexpr uint32_t kIrqMgrCreate = 0x800755E0;
constexpr uint32_t kViThreadCreate = 0x80071B0C;
constexpr uint32_t kFramePoolFill = 0x80071740;
constexpr uint32_t kSchedulerCreate = 0x800729DC;
constexpr uint32_t kGfxThreadCreate = 0x800715E0;
constexpr uint32_t kGfxContextSetUp = 0x80076AA0;

void register_stack(uint8_t* rdram, zadove_context* ctx, const StackPlacement& s) {
    game::call<StackCheck_Init>(rdram, ctx, s.entry, s.bottom, s.top, 0u, s.threshold, s.name);
}

void create_thread(uint8_t* rdram, zadove_context* ctx, uint32_t t, int32_t id, uint32_t entry, uint32_t arg,
                   uint32_t sp, int32_t pri) {
    game::call<osCreateThread_zadove>(rdram, ctx, t, id, entry, arg, sp, pri);
    game::call<osStartThread_zadove>(rdram, ctx, t);
}

}  // namespace

// ---------------------------------------------------------------------------
// Boot and the idle thread
// ---------------------------------------------------------------------------

GAME_ROUTINE(bootproc) {
    Frame f(rdram, ctx);
    register_stack(rdram, ctx, kBootStack);
    f.call<osInitialize_zadove>();
    f.call<bootclear>();
    register_stack(rdram, ctx, kIdleStack);
    create_thread(rdram, ctx, kIdleThread, kIdleId, kIdleThreadEntryAddr, 0, kIdleStack.top, kIdlePri);
}

GAME_ROUTINE(bootclear) {
    Frame f(rdram, ctx);
    uint32_t mem_size = rd<uint32_t>(rdram, kMemSizeWord);
    f.call<_blkclr>(kBootClearStart, mem_size - (kBootClearStart - 0x80000000u));
}

GAME_ROUTINE(Idle_InitVideo) {
    Frame f(rdram, ctx);
    uint32_t tv = rd<uint32_t>(rdram, kTvTypeWord);
    if (tv < 3) f.call<osViSetMode_zadove>(kViModes[tv]);
}

GAME_ENTRY(Idle_ThreadEntry, 0x8E000010) {
    Frame f(rdram, ctx);
    uint32_t arg = f.arg_u32(0);
    f.call<osCreateViManager_zadove>(kViManagerPri);
    f.call<Idle_InitVideo>();
    f.call<osViSetSpecialFeatures_zadove>(kViFeatures);
    f.call<osViBlack_zadove>(1);
    f.call<osCreatePiManager_zadove>(kPiManagerPri, kPiQueue, kPiBuffer, kPiMessages);
    register_stack(rdram, ctx, kMainStack);
    create_thread(rdram, ctx, kMainThread, kMainId, kMainThreadEntryAddr, arg, kMainStack.top, kMainPri);
    // Dropping to 0 is what lets the main thread run; from here the idle
    // thread only runs when nothing else can.
    f.call<osSetThreadPri_zadove>(0, 0);
    pause_self(rdram);
}

GAME_ENTRY(Main_ThreadEntry, 0x8E000020) {
    Frame f(rdram, ctx);
    f.call<Fault_Init>();
    f.call<func_80068F10>();
    f.call<func_80068E24>();
}

// ---------------------------------------------------------------------------
// Game initialisation
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068ED4, 0x3C) {
    Frame f(rdram, ctx);
    f.call<func_80065728>(G, kGameGlobalsClearSize, 0);
    wr<uint8_t>(rdram, G + gg::kFirstStart, 1);
    f.ret((int32_t)G);
}

// Posts the first token to the scheduler queue, so that its first frame
// does not wait for a previous one.
GAME_FUNC(0x80067B1C, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_80071D40>(); }

GAME_FUNC(0x80068F10, 0x120) {
    Frame f(rdram, ctx);
    f.call<func_80068ED4>();
    f.call<func_80064BAC>();
    f.call<func_800676F8>(G);
    f.call<func_800653CC>(1);
    f.call<func_80065408>(1);
    f.call<func_8006767C>(G);
    f.call<func_80064AD4>(G);
    f.call<func_80068418>();
    f.call<func_8006C95C>(G + gg::kView);
    f.call_addr(kResourceSetUp, G + gg::kResourceSet);
    f.call<func_800505F0>();
    f.call<func_8005AA68>(G + gg::kCamera);
    f.call<func_80044E38>(G + gg::kPlayLists);
    f.call<func_8006DF14>(G + gg::kStageDescs);
    f.call<func_80058160>(G + gg::kListRecords);
    f.call<func_8005D420>(G + gg::kStageRecord);
    f.call<func_8005F930>(G);
    wr<uint32_t>(rdram, G + gg::kHandshake, 0x800685ACu);
    f.call_addr(kEffectsSetUp, G + gg::kEffects);
    f.call<func_8006D1C0>();
    f.call<func_80067B1C>();
    wr<int32_t>(rdram, G + gg::kFrameCounter, 0);
    wr<int32_t>(rdram, G + gg::kNextPlaySlot, 0);
    f.call<func_8006E0FC>(0, 0, 0);
    f.call<func_80068C74>(G);
}

// ---------------------------------------------------------------------------
// System bring-up
// ---------------------------------------------------------------------------

GAME_FUNC(0x80067530, 0x5C) {
    Frame f(rdram, ctx);
    f.call<osCreateMesgQueue_zadove>(kStartQueueA, kStartBufferA, 1);
    f.call<osCreateMesgQueue_zadove>(kStartQueueB, kStartBufferB, 1);
    f.call<osSetEventMesg_zadove>(kSiEvent, kStartQueueB, 1);
}

GAME_FUNC(0x80067508, 0x28) {
    wr<uint32_t>(rdram, kStartWord0, 0);
    wr<uint32_t>(rdram, kStartWord1, kHeapArenaPhysical);
}

// The interrupt manager comes up before its first clients (the VI thread,
// the scheduler and, later, the controller manager).
GAME_FUNC(0x800676F8, 0xD4) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    f.call<func_80067530>();
    f.call<func_80067508>();
    f.call<DmaMgr_Init>();
    register_stack(rdram, ctx, kIrqStack);
    f.call<func_800755E0>(kIrqMgr, kIrqStack.top, kIrqPri, kRetraceCount);
    f.call<func_80071B0C>(kIrqMgr);
    f.call<func_80071740>(kFrameRecordCount, kFrameRecords);
    f.call<func_800729DC>(kIrqMgr);
    f.call<func_800715E0>();
    f.call<func_80076AA0>(g + gg::kGfxContext);
    wr<uint32_t>(rdram, kDrawEntryPtr, kDrawEntries);
    wr<uint32_t>(rdram, kDrawEntryCount, kDrawEntryCapacity);
}

GAME_FUNC(0x8006767C, 0x7C) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    for (uint32_t i = 0; i < kSyncSlots; i++) {
        wr<uint8_t>(rdram, g + gg::kSyncCounts + i, 0);
        f.call<osCreateMesgQueue_zadove>(g + gg::kSyncQueues + kSyncQueueSize * i,
                    g + gg::kSyncBuffers + kSyncBufferSize * i, kSyncMessages);
    }
    wr<uint8_t>(rdram, g + gg::kSyncIndex, 0);
}

GAME_FUNC(0x800675D0, 0x20) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1), c = f.arg_u32(2), routine = f.arg_u32(3);
    f.call_addr(routine, a, b, c);
}

GAME_FUNC(0x8006758C, 0x44) {
    Frame f(rdram, ctx);
    uint32_t ram = f.arg_u32(0), ref = f.arg_u32(1), size = f.arg_u32(2);
    uint32_t rom = rd<uint32_t>(rdram, kSegmentTable + 4 * ((ref >> 24) & 0xF)) + (ref & 0xFFFFFF);
    f.call<DmaMgr_RequestSync>(ram, rom, size);
}


