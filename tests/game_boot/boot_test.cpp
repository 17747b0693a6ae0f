#include "zadove_test/console_threads.h"
#include "didurarizod/threads.h"
#include "game/records/boot.h"
#include "game/records/game_globals.h"
#include "game/records/graphics_context.h"
#include "game/records/os.h"
#include "os_stand_ins.h"

namespace {

using boot_test::BootTest;
using boot_test::G;
using boot_test::logged;
using boot_test::os;
using game::BootPlacements;
using game::GameGlobals;
using game::OSMesgQueue;
using Strings = std::vector<std::string>;

class BootPiecesTest : public BootTest {
protected:
    // The base set-up runs first and the memory size is put on top of it. 0x800000 bytes place the
    // end of memory at 0x80800000, so the last word is at 0x807FFFFC.
    void SetUp() override {
        BootTest::SetUp();
        put(game::OsGlobals::mem_size, 0x800000);
    }
};

TEST_F(BootPiecesTest, BootClearZeroesFromTheBssEndToTheEndOfMemory) {
    constexpr uint32_t kStart = BootPlacements::kBootClearStart;
    // Four marked words: the one just below the start, which must survive, then the first, one in
    // the middle and the very last, which must all be cleared. Non-zero marks are needed because
    // untouched zeros would pass unnoticed.
    for (uint32_t a : {kStart - 4, kStart, 0x80400000u, 0x807FFFFCu}) mem().write<uint32_t>(a, 0xA5A5A5A5);
    caller.call(bootclear);
    EXPECT_EQ(mem().read<uint32_t>(kStart - 4), 0xA5A5A5A5u);
    for (uint32_t a : {kStart, 0x80400000u, 0x807FFFFCu}) EXPECT_EQ(mem().read<uint32_t>(a), 0u) << a;
}

// Types 0, 1 and 2 each select their own mode table. Any other value, including one with all bits
// set, must make no mode call at all, which the empty lists express.
TEST_F(BootPiecesTest, VideoModeFollowsTheTvType) {
    struct Case {
        uint32_t tv;
        Strings want;
    } cases[] = {{0, {"osViSetMode(800AB160)"}},
                 {1, {"osViSetMode(800AAD00)"}},
                 {2, {"osViSetMode(800AB5C0)"}},
                 {3, {}},
                 {0xFFFFFFFF, {}}};
    for (const auto& c : cases) {
        // The log grows from call to call, so without this the second case would also see the
        // first one's entry.
        boot_test::clear_log();
        put(game::OsGlobals::tv_type, c.tv);
        caller.call(Idle_InitVideo);
        EXPECT_EQ(logged(), c.want) << c.tv;
    }
}

TEST_F(BootPiecesTest, SegmentedRomReadsGoThroughTheSegmentTable) {
    // The reference 0x0312345A splits into segment 3 and offset 0x12345A, giving 0x00B00000 +
    // 0x12345A = 0x00C2345A as the ROM address. The RAM address and the size pass through
    // unchanged.
    put(BootPlacements::segment_table[3], 0x00B00000);
    caller.call(rom_read_segmented, 0x80200000u, 0x0312345Au, 0x18u);
    // Bits 28-31 of the reference are not part of the segment number.
    caller.call(rom_read_segmented, 0x80200000u, 0xF3000010u, 4u);
    EXPECT_EQ(logged(), Strings({"DmaMgr_RequestSync(80200000,C2345A,18)", "DmaMgr_RequestSync(80200000,B00010,4)"}));
}

TEST_F(BootPiecesTest, IndirectCallPassesItsThreeArgumentsAndResult) {
    fake(0x80250000, "routine", 3, 77);
    // The routine's address comes fourth and is not passed on; the callee sees 1, 2, 3 and its 77
    // comes back as the result.
    EXPECT_EQ(caller.call(routine_call_three, 1u, 2u, 3u, 0x80250000u), 77u);
    EXPECT_EQ(logged(), Strings({"routine(1,2,3)"}));
}

TEST_F(BootPiecesTest, GameInitialisationRunsItsStepsInOrder) {
    // Each step the initialisation takes, with the argument words it logs;
    // two of them have no translation of their own.
    const struct {
        uint32_t addr;
        const char* name;
        int args;
    } steps[] = {{0x80065728, "fill", 3},  {0x80064BAC, "heap", 0},    {0x800755E0, "irq", 4},
                 {0x80071B0C, "vi", 1},    {0x80071740, "pool", 2},    {0x800729DC, "sched", 1},
                 {0x800715E0, "gfx", 0},   {0x80076AA0, "gfxctx", 1},  {0x800653CC, "seed1", 1},
                 {0x80065408, "seed2", 1}, {0x80064AD4, "input", 1},   {0x8006C95C, "view", 1},
                 {0x800505F0, "loadq", 0}, {0x8005AA68, "camera", 1},  {0x80044E38, "lists", 1},
                 {0x8006DF14, "descs", 1}, {0x80058160, "listrec", 1}, {0x8005D420, "stagerec", 1},
                 {0x8005F930, "draw", 1},  {0x8006D1C0, "pending", 0}, {0x80071D40, "post", 0}};
    for (const auto& step : steps) stand_in(step.addr, step.name, step.args);
    stand_in(0x80051C24, "resources", 1);
    stand_in(0x800522B8, "effects", 1);
    fake(0x80280000, "phase", 1);
    // The initialisation ends by calling whatever routine this word holds. The fake is the last
    // entry in the log, yet the word holds another routine afterwards, so it is replaced only
    // after it has been read.
    put(game::MainLoop::phase_routine, 0x80280000);
    put(G, GameGlobals::frame_counter, 5);
    put(G, GameGlobals::next_play_index, 2);
    put(game::MainLoop::image_block, 0x80230000);

    caller.call(game_init);

    EXPECT_EQ(logged(), Strings({"fill(800F7EA0,14F0,0)",
                                 "heap()",
                                 "osSetEventMesg(5,801004B0,1)",
                                 "DmaMgr_Init",
                                 "irq(801001F8,801001D8,18,1)",
                                 "vi(801001F8)",
                                 "pool(3,800A6E34)",
                                 "sched(801001F8)",
                                 "gfx()",
                                 "gfxctx(800F7F80)",
                                 "seed1(1)",
                                 "seed2(1)",
                                 "input(800F7EA0)",
                                 "view(800F8294)",
                                 "resources(800F84D4)",
                                 "loadq()",
                                 "camera(800F8318)",
                                 "lists(800F87F8)",
                                 "descs(800F841C)",
                                 "listrec(800F8908)",
                                 "stagerec(800F8770)",
                                 "draw(800F7EA0)",
                                 "effects(800F8940)",
                                 "pending()",
                                 "post()",
                                 "phase(800F7EA0)"}));
    EXPECT_EQ(get(G, GameGlobals::first_start), 1);
    EXPECT_EQ(get(G, GameGlobals::frame_counter), 0u);
    EXPECT_EQ(get(G, GameGlobals::next_play_index), 0u);
    EXPECT_EQ(get(G, GameGlobals::handshake), 0x800685ACu);
    EXPECT_EQ(get(game::MainLoop::image_block), 0u);
    // State 0 with value 0 was requested and its transition armed.
    EXPECT_EQ(get(G, GameGlobals::state_routine), 0x80068C74u);
    EXPECT_EQ(get(G, GameGlobals::finish), 0x80065284u);
    EXPECT_EQ(get(game::MainLoop::phase_routine), 0x80068C00u);
    // Start-up words, draw-entry array and the queues.
    EXPECT_EQ(get(game::FrameBuild::segment_table[0]), 0u);
    EXPECT_EQ(get(game::FrameBuild::segment_table[1]), 0x002078B0u);
    EXPECT_EQ(get(game::FrameBuild::draw_entries), 0x800FAB28u);
    EXPECT_EQ(get(game::FrameBuild::draw_entry_count), 150u);
    EXPECT_EQ(get(BootPlacements::kStartQueueA, OSMesgQueue::capacity), 1);
    EXPECT_EQ(get(BootPlacements::kStartQueueB, OSMesgQueue::capacity), 1);
    // Every sync queue must hold 10 messages and use the slot block of its own index, so that two
    // queues do not write into the same buffer.
    for (uint32_t i = 0; i < GameGlobals::kSyncSlots; i++) {
        uint32_t q = GameGlobals::sync_queues.at(G, i);
        EXPECT_EQ(get(q, OSMesgQueue::capacity), 10);
        EXPECT_EQ(get(q, OSMesgQueue::buffer), GameGlobals::sync_slots.at(G, i));
        EXPECT_EQ(get(G, GameGlobals::sync_counts[i]), 0);
    }
}

// ---------------------------------------------------------------------------
// Bring-up on the OS layer's threads
// ---------------------------------------------------------------------------

constexpr uint32_t kIdleThread = BootPlacements::kIdleThread;
constexpr uint32_t kMainThread = BootPlacements::kMainThread;

// Unlike the tests above, the boot code here creates and switches real threads of the OS layer, so
// priorities and the hand-over between threads take effect.
class BringUpTest : public didurarizod::test::ConsoleThreadFixture<zadove::test::GameTest> {
protected:
    void SetUp() override {
        ConsoleThreadFixture::SetUp();
        boot_test::reset_os();
        os().recording = true;
        put(game::OsGlobals::mem_size, 0x800000);
        // Type 1 is the one that selects mode 800AAD00, the first entry expected in the log.
        put(game::OsGlobals::tv_type, 1);
    }
    void TearDown() override {
        // The boot's threads are not the fixture's own: the idle thread
        // waits at priority 0 and the main thread is parked in finish().
        if (wait_finished(std::chrono::milliseconds(0))) {
            // The zero wait only asks whether finish() was reached. If it was not, the two threads
            // may not exist or may still be running, so they are left alone.
            didurarizod::osDestroyThread(rdram(), kIdleThread);
            didurarizod::osDestroyThread(rdram(), kMainThread);
        }
        ConsoleThreadFixture::TearDown();
        boot_test::reset_os();
    }
};

TEST_F(BringUpTest, IdleStartsTheMainThreadAndStepsAside) {
    struct Seen {
        // The value -1 matches none of the expected ids and priorities, so a field the hook never
        // filled fails its check.
        int32_t id = -1, idle_pri = -1, main_pri = -1;
    };
    // Shared ownership keeps the record alive for the hook on the main thread even if the test
    // body returns early at the failed wait.
    auto seen = std::make_shared<Seen>();
    // Runs on the main thread in place of Fault_Init. A thread argument of 0 means the calling
    // thread, so the first two reads describe the main thread. The idle thread's priority is read
    // from here because 0 at this moment shows that it had already lowered itself when the main
    // thread got to run.
    os().fault_init = [this, seen](uint8_t* rdram, zadove_context*) {
        seen->id = didurarizod::osGetThreadId(rdram, 0);
        seen->main_pri = didurarizod::osGetThreadPri(rdram, 0);
        seen->idle_pri = didurarizod::osGetThreadPri(rdram, kIdleThread);
        // Parks the main thread, so nothing after Fault_Init runs and that name stays the last log
        // entry.
        finish();
    };
    for (uint32_t a : {BootPlacements::kBootClearStart, 0x80600000u}) mem().write<uint32_t>(a, 0xA5A5A5A5);
    caller.call(bootproc);
    // An ASSERT is needed because the recorded values are complete only once finish() was reached;
    // reading them earlier would race with the main thread.
    ASSERT_TRUE(wait_finished());
    EXPECT_EQ(seen->id, 3);
    EXPECT_EQ(seen->main_pri, 10);
    EXPECT_EQ(seen->idle_pri, 0);
    EXPECT_EQ(didurarizod::osGetThreadId(rdram(), kIdleThread), 1);
    EXPECT_EQ(logged(), Strings({"osViSetMode(800AAD00)", "osViSetSpecialFeatures(4A)", "osViBlack(1)", "Fault_Init"}));
    EXPECT_EQ(mem().read<uint32_t>(BootPlacements::kBootClearStart), 0u);
    EXPECT_EQ(mem().read<uint32_t>(0x80600000), 0u);
}

}  // namespace
