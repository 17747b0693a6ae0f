// The interrupt manager's client list, its fan-out, the retrace timing and
// the reset path, run on the calling thread over real console queues.
#include "didurarizod/timers.h"
#include "fixture.h"

namespace g2_test {
namespace {

namespace I = game::sysio::irq;

constexpr uint32_t kMgr = I::kManager;
// Clients sit 0x10 apart and queues 0x40 apart. Each queue's messages lie at the same offset in
// kBuffers, so queue B's buffer is at 0x80301040.
constexpr uint32_t kClientA = 0x80300000, kClientB = 0x80300010, kClientC = 0x80300020;
constexpr uint32_t kQueueA = 0x80300100, kQueueB = 0x80300140, kQueueC = 0x80300180;
constexpr uint32_t kBuffers = 0x80301000;

class IrqManagerTest : public G2Test {
protected:
    void SetUp() override {
        G2Test::SetUp();
        // These halfwords are the messages' kinds. Clients receive the address of one, not its
        // value, so the three numbers must differ for WaitForKindDropsOtherKinds to tell the
        // messages apart.
        mem().write<int16_t>(kMgr + I::kRetraceMsg, 1);
        mem().write<int16_t>(kMgr + I::kPreResetMsg, 4);
        mem().write<int16_t>(kMgr + I::kResetMsg, 3);
        make_queue(kMgr + I::kQueue, kMgr + I::kQueueBuffer, I::kQueueSize);
    }
    void add(uint32_t client, uint32_t queue, int32_t capacity) {
        // The 0x40 bytes between queues leave room for 16 four-byte messages. A larger capacity
        // would run into the next queue's buffer.
        make_queue(queue, kBuffers + (queue - kQueueA), capacity);
        caller.call(func_80075120, kMgr, client, queue);
    }
    std::vector<uint32_t> clients() {
        std::vector<uint32_t> out;
        // Follows the next links from the head until a zero link. The limit of ten turns a list
        // that loops back on itself into a failed comparison instead of a hang.
        for (uint32_t c = mem().read<uint32_t>(kMgr + I::kFirstClient); c != 0 && out.size() < 10;
             c = mem().read<uint32_t>(c + I::kClientNext)) {
            out.push_back(c);
        }
        return out;
    }
};

// A new client goes in at the head, so adding A, B, C lists C, B, A. The removals then cover a
// middle link, a client already gone, the head and the last one left.
TEST_F(IrqManagerTest, ClientsAreServedNewestFirstAndCanLeave) {
    add(kClientA, kQueueA, 4);
    add(kClientB, kQueueB, 4);
    add(kClientC, kQueueC, 4);
    EXPECT_EQ(clients(), (std::vector<uint32_t>{kClientC, kClientB, kClientA}));
    EXPECT_EQ(mem().read<uint32_t>(kClientB + I::kClientQueue), kQueueB);

    caller.call(func_80075170, kMgr, kClientB);  // middle
    EXPECT_EQ(clients(), (std::vector<uint32_t>{kClientC, kClientA}));
    caller.call(func_80075170, kMgr, kClientB);  // not listed: nothing changes
    EXPECT_EQ(clients(), (std::vector<uint32_t>{kClientC, kClientA}));
    caller.call(func_80075170, kMgr, kClientC);  // head
    EXPECT_EQ(clients(), (std::vector<uint32_t>{kClientA}));
    caller.call(func_80075170, kMgr, kClientA);  // the only one
    EXPECT_EQ(mem().read<uint32_t>(kMgr + I::kFirstClient), 0u);
}

// Queue A has one slot and B four. The second send must not wait for room in A, since nothing else
// runs here to empty it; A drops 0x2222 while B gets both.
TEST_F(IrqManagerTest, AFullClientQueueLosesOnlyItsOwnCopy) {
    add(kClientA, kQueueA, 1);
    add(kClientB, kQueueB, 4);
    caller.call(func_800751FC, kMgr, 0x1111u);
    caller.call(func_800751FC, kMgr, 0x2222u);
    EXPECT_EQ(take(kQueueA), 0x1111);
    EXPECT_EQ(take(kQueueA), -1);
    EXPECT_EQ(take(kQueueB), 0x1111);
    EXPECT_EQ(take(kQueueB), 0x2222);
}

TEST_F(IrqManagerTest, RetracePeriodIsMeasuredOnceBetweenTheFirstTwo) {
    add(kClientA, kQueueA, 8);
    caller.call(func_80075388, kMgr);
    uint64_t first = mem().read<uint64_t>(I::kFirstRetrace);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(mem().read<uint64_t>(I::kPeriod), 0u);

    // Let the console clock move on before the second retrace.
    uint64_t t0 = didurarizod::osGetTime();
    // Spins until the clock shows a new value; two retraces at the same count would give a period
    // of zero and fail the check below.
    while (didurarizod::osGetTime() == t0) {
    }
    caller.call(func_80075388, kMgr);
    uint64_t period = mem().read<uint64_t>(I::kPeriod);
    EXPECT_NE(period, 0u);
    EXPECT_EQ(mem().read<uint64_t>(I::kPeriodCopy), period);
    EXPECT_EQ(mem().read<uint64_t>(I::kFirstRetrace), first);

    caller.call(func_80075388, kMgr);
    EXPECT_EQ(mem().read<uint64_t>(I::kPeriod), period);
    EXPECT_EQ(mem().read<int32_t>(I::kRetraceCount), 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(take(kQueueA), kMgr + I::kRetraceMsg);
}

TEST_F(IrqManagerTest, PreResetArmsHalfASecondTimerThenResetImminentFollows) {
    add(kClientA, kQueueA, 8);
    // The delay is computed from this word, so the test supplies it: 46875000 / 15625 = 3000,
    // times 500000 / 64 gives 23437500, half of the rate.
    mem().write<uint64_t>(I::kClockRate, 46875000);
    uint64_t before = didurarizod::osGetTime();
    caller.call(func_8007524C, kMgr);
    EXPECT_EQ(mem().read<int32_t>(I::kResetState), 1);
    EXPECT_EQ(mem().read<uint8_t>(kMgr + I::kPhase), 1u);
    uint64_t t = mem().read<uint64_t>(kMgr + I::kPreResetTime);
    EXPECT_GE(t, before);
    EXPECT_EQ(mem().read<uint64_t>(I::kPreResetTimeG), t);

    uint32_t timer = kMgr + I::kTimer;
    uint64_t fire = 0;
    // The eight bytes are copied as they lie in host memory, without going through mem().
    std::memcpy(&fire, zadove_mem::host(rdram(), timer + didurarizod::timer::kFireTime), 8);
    // Disarmed as soon as the fire time is known, so the timer is not left pending after the test.
    didurarizod::osStopTimer(rdram(), timer);
    // (46875000 / 15625) * 500000 / 64 counts.
    EXPECT_GE(fire, t + 23437500);
    // The timer starts from a clock reading taken later than t, so the upper bound allows one
    // further second.
    EXPECT_LT(fire, t + 23437500 + 46875000);
    // The timer posts to the manager's own queue. There the thread would pick it up and run the
    // second stage, which this test calls directly below.
    EXPECT_EQ(mem().read<uint32_t>(timer + didurarizod::timer::kQueue), kMgr + I::kQueue);
    EXPECT_EQ(mem().read<uint32_t>(timer + didurarizod::timer::kMessage), I::kMsgResetTimer);
    EXPECT_EQ(take(kQueueA), kMgr + I::kPreResetMsg);

    caller.call(func_80075348, kMgr);
    EXPECT_EQ(mem().read<int32_t>(I::kResetState), 2);
    EXPECT_EQ(mem().read<uint8_t>(kMgr + I::kPhase), 2u);
    EXPECT_EQ(take(kQueueA), kMgr + I::kResetMsg);
}

TEST_F(IrqManagerTest, ThreadDispatchesByValueAndEndsAfterTheResetTimer) {
    add(kClientA, kQueueA, 8);
    // The thread function returns at the reset timer message, so it can run on the calling thread
    // without waiting on an empty queue. The unknown 12345 reaches no client, and the fifth
    // message stays queued.
    for (uint32_t m : {I::kMsgRetrace, 12345u, I::kMsgRetrace, I::kMsgResetTimer, I::kMsgRetrace}) {
        send(kMgr + I::kQueue, m);
    }
    caller.call(func_80075468, kMgr);
    EXPECT_EQ(mem().read<int32_t>(I::kRetraceCount), 2);
    EXPECT_EQ(mem().read<int32_t>(I::kResetState), 2);
    EXPECT_EQ(take(kQueueA), kMgr + I::kRetraceMsg);
    EXPECT_EQ(take(kQueueA), kMgr + I::kRetraceMsg);
    EXPECT_EQ(take(kQueueA), kMgr + I::kResetMsg);
    EXPECT_EQ(take(kQueueA), -1);
    // What came after the reset timer is left for no one.
    EXPECT_EQ(take(kMgr + I::kQueue), I::kMsgRetrace);
}

TEST_F(IrqManagerTest, WaitForKindDropsOtherKinds) {
    make_queue(kQueueA, kBuffers, 8);
    send(kQueueA, kMgr + I::kPreResetMsg);
    send(kQueueA, kMgr + I::kResetMsg);
    send(kQueueA, kMgr + I::kRetraceMsg);
    send(kQueueA, kMgr + I::kPreResetMsg);
    // The wait takes messages in order and reads the kind each one points to. Kinds 4 and 3 are
    // discarded, kind 1 ends the wait, and the last message is left untouched.
    caller.call(func_800756A8, kQueueA, 0x10001u);  // kind 1 by its low halfword
    EXPECT_EQ(take(kQueueA), kMgr + I::kPreResetMsg);
    EXPECT_EQ(take(kQueueA), -1);
}

}  // namespace
}  // namespace g2_test
