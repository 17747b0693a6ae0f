// The game's start-up: the boot entry, the idle and main threads, the
// game initialisation and the system bring-up that starts every service
// thread. Nothing here checks a result: the console code did not either.
#include "boot/g1.h"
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
    zadove_call(rdram, ctx, StackCheck_Init, s.entry, s.bottom, s.top, 0u, s.threshold, s.name);
}

void create_thread(uint8_t* rdram, zadove_context* ctx, uint32_t t, int32_t id, uint32_t entry, uint32_t arg,
                   uint32_t sp, int32_t pri) {
    zadove_call(rdram, ctx, osCreateThread_zadove, t, id, entry, arg, sp, pri);
    zadove_call(rdram, ctx, osStartThread_zadove, t);
}

}  // namespace

// ---------------------------------------------------------------------------
// Boot and the idle thread
// ---------------------------------------------------------------------------

extern "C" void bootproc(uint8_t* rdram, zadove_context* ctx) {
    register_stack(rdram, ctx, kBootStack);
    zadove_call(rdram, ctx, osInitialize_zadove);
    zadove_call(rdram, ctx, bootclear);
    register_stack(rdram, ctx, kIdleStack);
    create_thread(rdram, ctx, kIdleThread, kIdleId, kIdleThreadEntryAddr, 0, kIdleStack.top, kIdlePri);
}

extern "C" void bootclear(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mem_size = rd<uint32_t>(rdram, kMemSizeWord);
    zadove_call(rdram, ctx, _blkclr, kBootClearStart, mem_size - (kBootClearStart - 0x80000000u));
}

extern "C" void Idle_InitVideo(uint8_t* rdram, zadove_context* ctx) {
    uint32_t tv = rd<uint32_t>(rdram, kTvTypeWord);
    if (tv < 3) zadove_call(rdram, ctx, osViSetMode_zadove, kViModes[tv]);
}

extern "C" void Idle_ThreadEntry(uint8_t* rdram, zadove_context* ctx) {
    uint32_t arg = U32(ctx->r4);
    zadove_call(rdram, ctx, osCreateViManager_zadove, kViManagerPri);
    zadove_call(rdram, ctx, Idle_InitVideo);
    zadove_call(rdram, ctx, osViSetSpecialFeatures_zadove, kViFeatures);
    zadove_call(rdram, ctx, osViBlack_zadove, 1);
    zadove_call(rdram, ctx, osCreatePiManager_zadove, kPiManagerPri, kPiQueue, kPiBuffer, kPiMessages);
    register_stack(rdram, ctx, kMainStack);
    create_thread(rdram, ctx, kMainThread, kMainId, kMainThreadEntryAddr, arg, kMainStack.top, kMainPri);
    // Dropping to 0 is what lets the main thread run; from here the idle
    // thread only runs when nothing else can.
    zadove_call(rdram, ctx, osSetThreadPri_zadove, 0, 0);
    pause_self(rdram);
}

extern "C" void Main_ThreadEntry(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, Fault_Init);
    zadove_call(rdram, ctx, func_80068F10);
    zadove_call(rdram, ctx, func_80068E24);
}

// ---------------------------------------------------------------------------
// Game initialisation
// ---------------------------------------------------------------------------

extern "C" void func_80068ED4(uint8_t* rdram, zadove_context* ctx) {
    zadove_call_addr(rdram, ctx, kFill16, G, kGameGlobalsClearSize, 0);
    wr<uint8_t>(rdram, G + gg::kFirstStart, 1);
    ctx->r2 = (gpr)(int32_t)G;
}

// Posts the first token to the scheduler queue, so that its first frame
// does not wait for a previous one.
extern "C" void func_80067B1C(uint8_t* rdram, zadove_context* ctx) { zadove_call_addr(rdram, ctx, kSchedulerPost); }

extern "C" void func_80068F10(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, func_80068ED4);
    zadove_call_addr(rdram, ctx, kHeapSetUp);
    zadove_call(rdram, ctx, func_800676F8, G);
    zadove_call_addr(rdram, ctx, kSeedRandom1, 1);
    zadove_call_addr(rdram, ctx, kSeedRandom2, 1);
    zadove_call(rdram, ctx, func_8006767C, G);
    zadove_call_addr(rdram, ctx, kInputSetUp, G);
    zadove_call(rdram, ctx, func_80068418);
    zadove_call_addr(rdram, ctx, kViewSetUp, G + gg::kView);
    zadove_call_addr(rdram, ctx, kResourceSetUp, G + gg::kResourceSet);
    zadove_call_addr(rdram, ctx, kLoadQueueSetUp);
    zadove_call_addr(rdram, ctx, kCameraSetUp, G + gg::kCamera);
    zadove_call_addr(rdram, ctx, kPlayListsSetUp, G + gg::kPlayLists);
    zadove_call_addr(rdram, ctx, kStageDescsSetUp, G + gg::kStageDescs);
    zadove_call_addr(rdram, ctx, kListRecordsSetUp, G + gg::kListRecords);
    zadove_call_addr(rdram, ctx, kStageRecordSetUp, G + gg::kStageRecord);
    zadove_call_addr(rdram, ctx, kDrawListsSetUp, G);
    wr<uint32_t>(rdram, G + gg::kHandshake, 0x800685ACu);
    zadove_call_addr(rdram, ctx, kEffectsSetUp, G + gg::kEffects);
    zadove_call_addr(rdram, ctx, kClearPendingEntry);
    zadove_call(rdram, ctx, func_80067B1C);
    wr<int32_t>(rdram, G + gg::kFrameCounter, 0);
    wr<int32_t>(rdram, G + gg::kNextPlaySlot, 0);
    zadove_call(rdram, ctx, func_8006E0FC, 0, 0, 0);
    zadove_call(rdram, ctx, func_80068C74, G);
}

// ---------------------------------------------------------------------------
// System bring-up
// ---------------------------------------------------------------------------

extern "C" void func_80067530(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, kStartQueueA, kStartBufferA, 1);
    zadove_call(rdram, ctx, osCreateMesgQueue_zadove, kStartQueueB, kStartBufferB, 1);
    zadove_call(rdram, ctx, osSetEventMesg_zadove, kSiEvent, kStartQueueB, 1);
}

extern "C" void func_80067508(uint8_t* rdram, zadove_context* ctx) {
    (void)ctx;
    wr<uint32_t>(rdram, kStartWord0, 0);
    wr<uint32_t>(rdram, kStartWord1, kHeapArenaPhysical);
}

// The interrupt manager comes up before its first clients (the VI thread,
// the scheduler and, later, the controller manager).
extern "C" void func_800676F8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    zadove_call(rdram, ctx, func_80067530);
    zadove_call(rdram, ctx, func_80067508);
    zadove_call(rdram, ctx, DmaMgr_Init);
    register_stack(rdram, ctx, kIrqStack);
    zadove_call_addr(rdram, ctx, kIrqMgrCreate, kIrqMgr, kIrqStack.top, kIrqPri, kRetraceCount);
    zadove_call_addr(rdram, ctx, kViThreadCreate, kIrqMgr);
    zadove_call_addr(rdram, ctx, kFramePoolFill, kFrameRecordCount, kFrameRecords);
    zadove_call_addr(rdram, ctx, kSchedulerCreate, kIrqMgr);
    zadove_call_addr(rdram, ctx, kGfxThreadCreate);
    zadove_call_addr(rdram, ctx, kGfxContextSetUp, g + gg::kGfxContext);
    wr<uint32_t>(rdram, kDrawEntryPtr, kDrawEntries);
    wr<uint32_t>(rdram, kDrawEntryCount, kDrawEntryCapacity);
}

extern "C" void func_8006767C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t g = U32(ctx->r4);
    for (uint32_t i = 0; i < kSyncSlots; i++) {
        wr<uint8_t>(rdram, g + gg::kSyncCounts + i, 0);
        zadove_call(rdram, ctx, osCreateMesgQueue_zadove, g + gg::kSyncQueues + kSyncQueueSize * i,
                    g + gg::kSyncBuffers + kSyncBufferSize * i, kSyncMessages);
    }
    wr<uint8_t>(rdram, g + gg::kSyncIndex, 0);
}

extern "C" void func_800675D0(uint8_t* rdram, zadove_context* ctx) {
    uint32_t a = U32(ctx->r4), b = U32(ctx->r5), c = U32(ctx->r6), routine = U32(ctx->r7);
    zadove_call_addr(rdram, ctx, routine, a, b, c);
}

extern "C" void func_8006758C(uint8_t* rdram, zadove_context* ctx) {
    uint32_t ram = U32(ctx->r4), ref = U32(ctx->r5), size = U32(ctx->r6);
    uint32_t rom = rd<uint32_t>(rdram, kSegmentTable + 4 * ((ref >> 24) & 0xF)) + (ref & 0xFFFFFF);
    zadove_call(rdram, ctx, DmaMgr_RequestSync, ram, rom, size);
}

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_80067508, 0x80067508 - game::kMainRam, 40},
    {func_80067530, 0x80067530 - game::kMainRam, 92},
    {func_8006758C, 0x8006758C - game::kMainRam, 68},
    {func_800675D0, 0x800675D0 - game::kMainRam, 32},
    {func_8006767C, 0x8006767C - game::kMainRam, 124},
    {func_800676F8, 0x800676F8 - game::kMainRam, 212},
    {func_80067B1C, 0x80067B1C - game::kMainRam, 32},
    {func_80068ED4, 0x80068ED4 - game::kMainRam, 60},
    {func_80068F10, 0x80068F10 - game::kMainRam, 288},
});

ZADOVE_NAMED_ENTRY(kIdleThreadEntryAddr, Idle_ThreadEntry);
ZADOVE_NAMED_ENTRY(kMainThreadEntryAddr, Main_ThreadEntry);
