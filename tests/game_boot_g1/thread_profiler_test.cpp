/*
 * Checks the thread profiler through raw slot offsets and numbered functions. A slot keeps its
 * thread pointer at +0, its state at +4, its start time at +8, this frame's running time at +0x18
 * and the last frame's at +0x20. The states seen are 1 registered, 2 ready, 4 running and 8
 * waiting. Registration goes through func_8007C670, after which func_8007C844, func_8007C6F0 and
 * func_8007CA94 run, ready and suspend threads, with func_8007C974 picking the next slot. Scripted
 * time and caller values make the sums exact.
 */
#include "game/records/thread_profiler.h"
#include "os_stand_ins.h"

namespace {

using boot_test::BootTest;
using boot_test::os;

constexpr uint32_t kCurrent = game::ThreadProfiler::current_slot.addr;
uint32_t slot(int n) { return game::ThreadProfiler::slots.at(static_cast<uint32_t>(n)); }
constexpr uint32_t kThreads = 0x80200000;
// The spacing of 0x200 keeps the records, of which the tests fill in just the priority at +4, well
// apart.
uint32_t thread(int n) { return kThreads + 0x200 * static_cast<uint32_t>(n); }

class ProfilerTest : public BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        // Set after the base SetUp, because that calls reset_os.
        os().scripted = true;
    }
    // Registers slot n with a thread record of priority pri.
    void add(int n, int32_t pri) {
        mem().write<int32_t>(thread(n) + 4, pri);
        os().pri_of[thread(n)] = pri;
        caller.call(func_8007C670, n, thread(n));
    }
    int16_t state(int n) { return mem().read<int16_t>(slot(n) + 4); }
    uint64_t ran(int n) { return mem().read<uint64_t>(slot(n) + 0x18); }
    uint64_t started(int n) { return mem().read<uint64_t>(slot(n) + 0x08); }
    // The calling thread of the next operation and the time it sees.
    void as(int id, int32_t pri, uint64_t t) {
        os().caller_id = id;
        os().caller_pri = pri;
        os().time = t;
    }
};

TEST_F(ProfilerTest, RegistrationClearsTheTimes) {
    // Covers the time fields from +8 up to, but not including, +0x34. The ones written here prove
    // that registration does the clearing.
    for (uint32_t off = 8; off < 0x34; off += 4) mem().write<uint32_t>(slot(5) + off, 0xFFFFFFFF);
    add(5, 12);
    EXPECT_EQ(mem().read<uint32_t>(slot(5)), thread(5));
    EXPECT_EQ(state(5), 1);
    for (uint32_t off = 8; off < 0x34; off += 4) EXPECT_EQ(mem().read<uint32_t>(slot(5) + off), 0u) << off;
}

TEST_F(ProfilerTest, RunAndWaitAccumulateRunningTimeAndHandOver) {
    add(1, 0);
    add(3, 10);
    add(4, 12);
    add(7, 15);
    as(3, 10, 1000);
    caller.call(func_8007C844);
    EXPECT_EQ(state(3), 4);
    EXPECT_EQ(mem().read<int32_t>(kCurrent), 3);

    // A higher thread becoming ready takes over from the caller.
    as(3, 10, 1600);
    caller.call(func_8007C6F0, 4);
    EXPECT_EQ(state(3), 2);
    // 1600 - 1000 = 600 is added to slot 3 as thread 4, priority 12, displaces the caller at
    // priority 10.
    EXPECT_EQ(ran(3), 600u);
    EXPECT_EQ(started(3), 0u);
    EXPECT_EQ(state(4), 4);
    EXPECT_EQ(started(4), 1600u);
    EXPECT_EQ(mem().read<int32_t>(kCurrent), 4);

    // A lower one only becomes ready.
    as(4, 12, 1700);
    caller.call(func_8007C6F0, 1);
    EXPECT_EQ(state(1), 2);
    EXPECT_EQ(state(4), 4);

    // Waiting hands over to the highest ready slot.
    as(4, 12, 2000);
    caller.call(func_8007CA94);
    EXPECT_EQ(state(4), 8);
    // Slot 4 ran from 1600 to 2000, unaffected by the lower thread made ready at 1700.
    EXPECT_EQ(ran(4), 400u);
    // Slot 7 outranks the rest but is still in state 1, so the choice falls on slot 3, the best of
    // those in state 2.
    EXPECT_EQ(mem().read<int32_t>(kCurrent), 3);
    EXPECT_EQ(state(3), 4);
    EXPECT_EQ(started(3), 2000u);
}

TEST_F(ProfilerTest, NextSlotPrefersPriorityThenTheLowerSlotAndFallsBackToIdle) {
    EXPECT_EQ(caller.call(func_8007C974), 1u);
    add(6, 14);
    add(9, 14);
    add(12, 0);
    // Sets the ready state by hand to exercise the choice without a handover.
    for (int n : {6, 9, 12}) mem().write<int16_t>(slot(n) + 4, 2);
    EXPECT_EQ(caller.call(func_8007C974), 6u);
    mem().write<int16_t>(slot(6) + 4, 8);
    EXPECT_EQ(caller.call(func_8007C974), 9u);
    mem().write<int16_t>(slot(9) + 4, 4);
    // Priority 0 does not count.
    EXPECT_EQ(caller.call(func_8007C974), 1u);

    // A lone thread that waits hands the processor to the idle slot.
    as(9, 14, 50);
    caller.call(func_8007CA94);
    // Slot 12 is ready at priority 0 and is still not chosen over slot 1.
    EXPECT_EQ(mem().read<int32_t>(kCurrent), 1);
    EXPECT_EQ(state(1), 4);
}

TEST_F(ProfilerTest, SnapshotMovesTheFrameAndTotalsSlotsFromThree) {
    // The multiplier puts data in the high word and the 1 puts data in the low word, so the 64-bit
    // copy and sum are both checked in full.
    for (int n = 1; n <= 20; n++) mem().write<uint64_t>(slot(n) + 0x18, 0x100000000ull * n + 1);
    caller.call(func_8007CBC0);
    uint64_t total = 0;
    for (int n = 3; n <= 20; n++) {
        EXPECT_EQ(mem().read<uint64_t>(slot(n) + 0x20), 0x100000000ull * n + 1);
        EXPECT_EQ(ran(n), 0u);
        total += 0x100000000ull * n + 1;
    }
    EXPECT_EQ(mem().read<uint64_t>(slot(0) + 0x20), total);
    // Slots 1 and 2 stay out of the snapshot: their running time is kept and does not enter the
    // total in slot 0.
    for (int n : {1, 2}) {
        EXPECT_EQ(ran(n), 0x100000000ull * n + 1);
        EXPECT_EQ(mem().read<uint64_t>(slot(n) + 0x20), 0u);
    }
    caller.call(func_8007CBC0);
    EXPECT_EQ(mem().read<uint64_t>(slot(0) + 0x20), 0u);
}

}  // namespace
