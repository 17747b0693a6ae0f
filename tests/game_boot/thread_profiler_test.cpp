/*
 * Drives the profiler's slots through registration, run, ready, wait and the frame snapshot, then
 * reads the slot records back from game memory. The clock, the calling thread and the priorities
 * are scripted, so elapsed times are exact differences between the values a test sets. A test
 * registers its slots with add, calls as to say who is calling and when, and then runs one
 * profiler operation. The calling thread's id doubles as its slot number.
 */
#include "game/records/os.h"
#include "game/records/thread_profiler.h"
#include "os_stand_ins.h"

namespace {

using boot_test::BootTest;
using boot_test::os;
using game::ProfilerSlot;
using game::ThreadProfiler;

constexpr uint32_t kThreads = 0x80200000;
uint32_t slot(int n) { return ThreadProfiler::slots.at(static_cast<uint32_t>(n)); }
uint32_t thread(int n) { return kThreads + game::OSThread::kSize * static_cast<uint32_t>(n); }

class ProfilerTest : public BootTest {
protected:
    void SetUp() override {
        BootTest::SetUp();
        os().scripted = true;
    }
    // Registers slot n with a thread record of priority pri.
    void add(int n, int32_t pri) {
        put(thread(n), game::OSThread::priority, pri);
        os().pri_of[thread(n)] = pri;
        caller.call(profiler_slot_register, n, thread(n));
    }
    int16_t state(int n) { return get(slot(n), ProfilerSlot::state); }
    uint64_t ran(int n) { return get(slot(n), ProfilerSlot::this_frame); }
    uint64_t last_frame(int n) { return get(slot(n), ProfilerSlot::last_frame); }
    uint64_t started(int n) { return get(slot(n), ProfilerSlot::started); }
    int32_t current() { return get(ThreadProfiler::current_slot); }
    // The calling thread of the next operation and the time it sees.
    void as(int id, int32_t pri, uint64_t t) {
        os().caller_id = id;
        os().caller_pri = pri;
        os().time = t;
    }
};

TEST_F(ProfilerTest, RegistrationClearsTheTimes) {
    // The cleared range runs from the started field up to kClearEnd. It is filled with ones first,
    // so the zeros found afterwards were written by the registration.
    const uint32_t times = ProfilerSlot::started.at(slot(5)), times_end = slot(5) + ProfilerSlot::kClearEnd;
    for (uint32_t a = times; a < times_end; a += 4) mem().write<uint32_t>(a, 0xFFFFFFFF);
    add(5, 12);
    EXPECT_EQ(get(slot(5), ProfilerSlot::thread), thread(5));
    EXPECT_EQ(state(5), ProfilerSlot::kRegistered);
    for (uint32_t a = times; a < times_end; a += 4) EXPECT_EQ(mem().read<uint32_t>(a), 0u) << a - slot(5);
}

TEST_F(ProfilerTest, RunAndWaitAccumulateRunningTimeAndHandOver) {
    add(1, 0);
    add(3, 10);
    add(4, 12);
    add(7, 15);
    as(3, 10, 1000);
    caller.call(profiler_thread_run);
    EXPECT_EQ(state(3), ProfilerSlot::kRunning);
    EXPECT_EQ(current(), 3);

    // A higher thread becoming ready takes over from the caller.
    as(3, 10, 1600);
    caller.call(profiler_thread_ready, 4);
    EXPECT_EQ(state(3), ProfilerSlot::kReady);
    // Thread 3 ran from 1000 to 1600. Its start time is cleared on handover, and slot 4 starts at
    // the same 1600, so no time is lost or counted twice.
    EXPECT_EQ(ran(3), 600u);
    EXPECT_EQ(started(3), 0u);
    EXPECT_EQ(state(4), ProfilerSlot::kRunning);
    EXPECT_EQ(started(4), 1600u);
    EXPECT_EQ(current(), 4);

    // A lower one only becomes ready.
    as(4, 12, 1700);
    caller.call(profiler_thread_ready, 1);
    EXPECT_EQ(state(1), ProfilerSlot::kReady);
    EXPECT_EQ(state(4), ProfilerSlot::kRunning);

    // Waiting hands over to the highest ready slot.
    as(4, 12, 2000);
    caller.call(profiler_thread_wait);
    EXPECT_EQ(state(4), ProfilerSlot::kWaiting);
    EXPECT_EQ(ran(4), 400u);
    // Slot 7 has the highest priority, 15, but was never made ready, so it is passed over. Of the
    // ready slots, 3 at priority 10 beats 1 at priority 0. Slot 4 is credited with 2000 - 1600 =
    // 400.
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(state(3), ProfilerSlot::kRunning);
    EXPECT_EQ(started(3), 2000u);
}

TEST_F(ProfilerTest, NextSlotPrefersPriorityThenTheLowerSlotAndFallsBackToIdle) {
    // With no slot ready the answer is the idle slot, 1.
    EXPECT_EQ(caller.call(profiler_next_slot), 1u);
    add(6, 14);
    add(9, 14);
    add(12, 0);
    // States are written directly here, which tests the choice alone without any handover or time
    // accounting.
    for (int n : {6, 9, 12}) put(slot(n), ProfilerSlot::state, ProfilerSlot::kReady);
    EXPECT_EQ(caller.call(profiler_next_slot), 6u);
    put(slot(6), ProfilerSlot::state, ProfilerSlot::kWaiting);
    EXPECT_EQ(caller.call(profiler_next_slot), 9u);
    put(slot(9), ProfilerSlot::state, ProfilerSlot::kRunning);
    // Priority 0 does not count.
    EXPECT_EQ(caller.call(profiler_next_slot), 1u);

    // A lone thread that waits hands the processor to the idle slot.
    as(9, 14, 50);
    caller.call(profiler_thread_wait);
    // Slot 12 is still ready at priority 0 and loses to the idle slot, which is marked running
    // although this test never registered it.
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(state(1), ProfilerSlot::kRunning);
}

TEST_F(ProfilerTest, SnapshotMovesTheFrameAndTotalsSlotsFromThree) {
    // Both 32-bit halves are nonzero, so a move or sum that handled just one of them would show.
    // Slots 3 to 20 add up to 207 * 0x100000000 + 18.
    for (int n = 1; n <= 20; n++) put(slot(n), ProfilerSlot::this_frame, 0x100000000ull * n + 1);
    caller.call(profiler_frame_snapshot);
    uint64_t total = 0;
    for (int n = 3; n <= 20; n++) {
        EXPECT_EQ(last_frame(n), 0x100000000ull * n + 1);
        EXPECT_EQ(ran(n), 0u);
        total += 0x100000000ull * n + 1;
    }
    EXPECT_EQ(last_frame(0), total);
    for (int n : {1, 2}) {
        EXPECT_EQ(ran(n), 0x100000000ull * n + 1);
        EXPECT_EQ(last_frame(n), 0u);
    }
    // The first snapshot emptied the running times, so the second writes a total of 0 over the old
    // one instead of adding to it.
    caller.call(profiler_frame_snapshot);
    EXPECT_EQ(last_frame(0), 0u);
}

// The time bars' frame step is the snapshot: the real one runs under it.
TEST_F(ProfilerTest, TheTimeBarsMoveEachFrameIntoTheLastOne) {
    put(slot(3), ProfilerSlot::this_frame, uint64_t{70});
    put(slot(1), ProfilerSlot::this_frame, uint64_t{9});
    caller.call(debug_time_bars_frame);
    EXPECT_EQ(last_frame(3), 70u);
    EXPECT_EQ(ran(3), 0u);
    EXPECT_EQ(last_frame(0), 70u);
    EXPECT_EQ(ran(1), 9u) << "slots 1 and 2 are not the bars'";
}

// No RDP counts here: the clock reads 0 whatever the stack held.
TEST_F(ProfilerTest, TheRdpClockReadsZero) {
    const uint32_t sp = static_cast<uint32_t>(caller.ctx()->r29);
    // Fills the 64 bytes below the stack pointer with ones, so a result taken from an unset local
    // would not read as zero.
    for (uint32_t at = sp - 64; at < sp; at += 4) mem().write<uint32_t>(at, 0xFFFFFFFFu);
    caller.call(rdp_clock_read);
    EXPECT_EQ(caller.result64(), 0u);
}

}  // namespace
