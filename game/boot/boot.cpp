// The game's start-up: the boot entry, the idle and main threads, the
// game initialisation and the system bring-up that starts every service
// thread. Nothing here checks a result: the console code did not either.
#include "game/function.h"
#include "game/os.h"
#include "game/records/boot.h"
#include "game/records/draw_records.h"
#include "game/records/game_globals.h"
#include "game/records/graphics_context.h"
#include "game/records/graphics_threads.h"
#include "game/records/irq_manager.h"
#include "game/records/os.h"

namespace {

using game::BootPlacements;
using game::ConsoleMemory;
using game::DrawEntry;
using game::FrameBuild;
using game::GameGlobals;
using game::StackPlacement;
using game::ViThread;

// Address of the one global record. game_init passes it, or the address of a member inside it, to
// most set-up routines, so they all fill the same block that game_globals_clear wiped.
constexpr uint32_t G = GameGlobals::kAddress;

constexpr int32_t kIdleId = 1;
constexpr int32_t kIdlePri = 10;
constexpr int32_t kMainId = 3;
// Equal to the idle thread's priority on purpose of order: starting the main thread does not
// preempt an equal, so the idle thread finishes its own set-up first.
constexpr int32_t kMainPri = 10;

// Gamma off, gamma dither off, dither filter on.
constexpr uint32_t kViFeatures = 0x02 | 0x08 | 0x40;
constexpr int32_t kViManagerPri = 254;
constexpr int32_t kPiManagerPri = 150;
constexpr int32_t kPiMessages = 8;
constexpr uint32_t kSiEvent = 5;
constexpr int32_t kIrqPri = 24;
constexpr int32_t kRetraceCount = 1;

// Callers register a new thread's stack before they create the thread that will run on it.
void register_stack(uint8_t* rdram, zadove_context* ctx, const StackPlacement& s) {
    game::call<StackCheck_Init>(rdram, ctx, s.check_entry, s.bottom, s.top, 0u, s.min_free, s.name);
}

// An N64 thread is created stopped, so the start call is needed as well. The stack pointer passed
// in is the top of the area, because MIPS stacks grow downwards.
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
    register_stack(rdram, ctx, BootPlacements::kBootStack);
    f.call<osInitialize_zadove>();
    // The clear comes before the idle stack is registered and its thread is built, so it cannot
    // wipe anything set up for them.
    f.call<bootclear>();
    register_stack(rdram, ctx, BootPlacements::kIdleStack);
    create_thread(rdram, ctx, BootPlacements::kIdleThread, kIdleId, game::function_address<&Idle_ThreadEntry>, 0,
                  BootPlacements::kIdleStack.top, kIdlePri);
}

GAME_ROUTINE(bootclear) {
    Frame f(rdram, ctx);
    const uint32_t mem_size = f.get(game::OsGlobals::mem_size);
    const uint32_t start = BootPlacements::kBootClearStart;
    // The start is a cached address and the memory size a plain byte count, so the cached base is
    // subtracted first. With 4 MB (0x400000) and a start 0x100000 above the base, 0x300000 bytes
    // are cleared, which ends exactly at the end of memory.
    f.call<_blkclr>(start, mem_size - (start - ConsoleMemory::kCached));
}

GAME_ROUTINE(Idle_InitVideo) {
    Frame f(rdram, ctx);
    const auto tv = static_cast<uint32_t>(f.get(game::OsGlobals::tv_type));
    // Only types 0 to 2 have a mode in the table. The unsigned cast turns a negative value into a
    // large one, so this single test rejects both ends, and no mode is set for such a type.
    if (tv < 3) f.call<osViSetMode_zadove>(BootPlacements::kViModes[tv]);
}

GAME_ENTRY(Idle_ThreadEntry, 0x8E000010) {
    Frame f(rdram, ctx);
    uint32_t arg = f.arg_u32(0);
    // The video manager has to exist before the mode and feature calls that follow. The screen is
    // then blacked and stays so until other code lifts it.
    f.call<osCreateViManager_zadove>(kViManagerPri);
    f.call<Idle_InitVideo>();
    f.call<osViSetSpecialFeatures_zadove>(kViFeatures);
    f.call<osViBlack_zadove>(1);
    // Created before the main thread can run, since that thread's start-up goes on to initialise
    // the DMA manager, which relies on cartridge transfers.
    f.call<osCreatePiManager_zadove>(kPiManagerPri, BootPlacements::kPiQueue, BootPlacements::kPiSlots, kPiMessages);
    register_stack(rdram, ctx, BootPlacements::kMainStack);
    create_thread(rdram, ctx, BootPlacements::kMainThread, kMainId, game::function_address<&Main_ThreadEntry>, arg,
                  BootPlacements::kMainStack.top, kMainPri);
    // Dropping to 0 is what lets the main thread run; from here the idle
    // thread only runs when nothing else can.
    f.call<osSetThreadPri_zadove>(0, 0);
    pause_self(rdram);
}

GAME_ENTRY(Main_ThreadEntry, 0x8E000020) {
    Frame f(rdram, ctx);
    // Comes first so that fault handling is set up before the rest of the initialisation runs.
    f.call<Fault_Init>();
    f.call<game_init>();
    f.call<main_loop_run>();
}

// ---------------------------------------------------------------------------
// Game initialisation
// ---------------------------------------------------------------------------

GAME_FUNC(0x80068ED4, 0x3C, game_globals_clear) {
    Frame f(rdram, ctx);
    f.call<memory_fill_halves>(G, GameGlobals::kClearSize, 0);
    // Must follow the fill, which would otherwise reset the flag to 0.
    f.set(G, GameGlobals::first_start, 1);
    f.ret(G);
}

// scheduler_first_token_post: posts the first token to the scheduler queue, so that its first frame
// does not wait for a previous one.
GAME_FUNC(0x80067B1C, 0x20, scheduler_first_token_post) {
    Frame f(rdram, ctx);
    f.call<audio_gate_open>();
}

GAME_FUNC(0x80068F10, 0x120, game_init) {
    Frame f(rdram, ctx);
    // Has to stay first: later steps store their state inside this block, and system_bring_up
    // already sets up the graphics context there. Clearing afterwards would erase their work.
    f.call<game_globals_clear>();
    f.call<heap_init>();
    f.call<system_bring_up>(G);
    // Both generators start from the fixed seed 1, so they begin from the same state at every
    // start-up.
    f.call<random_seed_set>(1);
    f.call<random_unit_seed_set>(1);
    f.call<sync_queues_create>(G);
    f.call<input_slot_setup>(G);
    f.call<image_buffer_forget>();
    f.call<view_records_setup>(GameGlobals::view.at(G));
    f.call<resource_set_reset>(GameGlobals::resource_set.at(G));
    f.call<load_registry_init>();
    f.call<camera_create>(GameGlobals::camera.at(G));
    f.call<object_lists_setup>(GameGlobals::play_lists.at(G));
    f.call<stage_desc_set_init>(GameGlobals::stage_descs.at(G));
    f.call<service_registry_setup>(GameGlobals::service_registry.at(G));
    f.call<stage_rooms_setup>(GameGlobals::stage_room_set.at(G));
    f.call<draw_pools_build>(G);
    f.set(G, GameGlobals::handshake, game::function_address<frame_handshake_first>);
    f.call<play_state_reset>(G + GameGlobals::kPlayState);
    f.call<stage_extra_entry_forget>();
    // Needs the scheduler that system_bring_up created, so it cannot move ahead of that call.
    f.call<scheduler_first_token_post>();
    f.set(G, GameGlobals::frame_counter, 0);
    f.set(G, GameGlobals::next_play_index, 0);
    // The first state is requested before transition_state runs, so that call already finds a
    // request waiting.
    f.call<game_state_change_request>(0, 0, 0);
    f.call<transition_state>(G);
}

// ---------------------------------------------------------------------------
// System bring-up
// ---------------------------------------------------------------------------

GAME_FUNC(0x80067530, 0x5C, startup_queues_create) {
    Frame f(rdram, ctx);
    f.call<osCreateMesgQueue_zadove>(BootPlacements::kStartQueueA, BootPlacements::kStartSlotA, 1);
    f.call<osCreateMesgQueue_zadove>(BootPlacements::kStartQueueB, BootPlacements::kStartSlotB, 1);
    // The event is tied to queue B only after the queue exists. Each completed serial transfer
    // then posts message 1 there; the queue has a single slot.
    f.call<osSetEventMesg_zadove>(kSiEvent, BootPlacements::kStartQueueB, 1);
}

GAME_FUNC(0x80067508, 0x28, startup_segment_words_set) {
    Frame f(rdram, ctx);
    // Segment 0 has base 0, so an address in it is its own offset. Segment 1 starts at the heap
    // arena's physical address.
    f.set(FrameBuild::segment_table[0], 0u);
    f.set(FrameBuild::segment_table[1], BootPlacements::kHeapArenaPhysical);
}

// system_bring_up: the interrupt manager comes up before its first clients (the VI thread,
// the scheduler and, later, the controller manager).
GAME_FUNC(0x800676F8, 0xD4, system_bring_up) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    f.call<startup_queues_create>();
    f.call<startup_segment_words_set>();
    f.call<DmaMgr_Init>();
    const uint32_t irq_mgr = game::IrqMgr::kAddress;
    register_stack(rdram, ctx, BootPlacements::kIrqStack);
    // The interrupt manager's address goes on to the VI thread and the scheduler below, so it must
    // be created before either of them.
    f.call<irq_manager_create>(irq_mgr, BootPlacements::kIrqStack.top, kIrqPri, kRetraceCount);
    f.call<vi_thread_create>(irq_mgr);
    f.call<frame_pool_fill_entry>(ViThread::kFrameRecordCount, ViThread::kFrameRecords);
    f.call<rsp_scheduler_create>(irq_mgr);
    f.call<gfx_thread_create>();
    f.call<gfx_setup>(GameGlobals::gfx_context.at(g));
    f.set(FrameBuild::draw_entries, DrawEntry::kArray);
    f.set(FrameBuild::draw_entry_count, DrawEntry::kCapacity);
}

GAME_FUNC(0x8006767C, 0x7C, sync_queues_create) {
    Frame f(rdram, ctx);
    uint32_t g = f.arg_u32(0);
    // Each slot gets a zero count and a message queue with storage of its own; the index then
    // starts at slot 0.
    for (uint32_t i = 0; i < GameGlobals::kSyncSlots; i++) {
        GameGlobals::sync_counts.set(rdram, g, i, 0);
        f.call<osCreateMesgQueue_zadove>(GameGlobals::sync_queues.at(g, i), GameGlobals::sync_slots.at(g, i),
                                         GameGlobals::kSyncMessages);
    }
    f.set(g, GameGlobals::sync_index, 0);
}

GAME_FUNC(0x800675D0, 0x20, routine_call_three) {
    Frame f(rdram, ctx);
    // The routine address is the fourth argument, so the first three go through in their original
    // order. It is called without a test for zero.
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1), c = f.arg_u32(2), routine = f.arg_u32(3);
    f.call_addr(routine, a, b, c);
}

GAME_FUNC(0x8006758C, 0x44, rom_read_segmented) {
    Frame f(rdram, ctx);
    uint32_t ram = f.arg_u32(0), ref = f.arg_u32(1), size = f.arg_u32(2);
    // The low four bits of the top byte pick the segment and the low 24 bits are the offset. With
    // a base of 0xA00000 in segment 3, the reference 0x03001234 reads from 0xA01234. The upper
    // four bits are masked off, so 0x83001234 gives the same address.
    const uint32_t rom = BootPlacements::segment_table.get(rdram, (ref >> 24) & 0xF) + (ref & 0xFFFFFF);
    f.call<DmaMgr_RequestSync>(ram, rom, size);
}
