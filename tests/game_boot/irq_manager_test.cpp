// The interrupt manager's client list, its fan-out, the retrace timing and
// the reset path, run on the calling thread over real console queues.
#include "didurarizod/console_clock.h"
#include "didurarizod/timers.h"
#include "calling_thread_fixture.h"

namespace calling_thread_test {
namespace {

constexpr uint32_t kMgr = game::IrqMgr::kAddress;
constexpr uint32_t kClientA = 0x80300000, kClientB = 0x80300010, kClientC = 0x80300020;
constexpr uint32_t kQueueA = 0x80300100, kQueueB = 0x80300140, kQueueC = 0x80300180;
constexpr uint32_t kBuffers = 0x80301000;

class IrqManagerTest : public CallingThreadTest {
protected:
    // Each message field in the manager's record gets a different kind number, 1, 4 or 3. Clients
    // are sent the address of such a field, not the number, so the record has to be filled before
    // anything is broadcast.
    void SetUp() override {
        CallingThreadTest::SetUp();
        put(kMgr, game::IrqMgr::retrace_msg, 1);
        put(kMgr, game::IrqMgr::pre_reset_msg, 4);
        put(kMgr, game::IrqMgr::reset_msg, 3);
        make_queue(game::IrqMgr::queue.at(kMgr), game::IrqMgr::queue_slots.at(kMgr), game::IrqMgr::kQueueSlots);
    }
    void add(uint32_t client, uint32_t queue, int32_t capacity) {
        // The buffer sits as far from kBuffers as the queue sits from kQueueA: kQueueB is 0x40
        // further on, so its buffer starts at 0x80301040. That leaves 0x40 bytes, or sixteen
        // 4-byte messages, before the next buffer begins.
        make_queue(queue, kBuffers + (queue - kQueueA), capacity);
        caller.call(irq_client_add, kMgr, client, queue);
    }
    std::vector<uint32_t> clients() {
        std::vector<uint32_t> out;
        // The limit of ten entries ends the walk even if a bad removal links the list into a ring,
        // so the comparison fails instead of hanging.
        for (uint32_t c = get(kMgr, game::IrqMgr::first_client); c != 0 && out.size() < 10;
             c = get(c, game::IrqClient::next)) {
            out.push_back(c);
        }
        return out;
    }
};

TEST_F(IrqManagerTest, ClientsAreServedNewestFirstAndCanLeave) {
    add(kClientA, kQueueA, 4);
    add(kClientB, kQueueB, 4);
    add(kClientC, kQueueC, 4);
    EXPECT_EQ(clients(), (std::vector<uint32_t>{kClientC, kClientB, kClientA}));
    EXPECT_EQ(get(kClientB, game::IrqClient::queue), kQueueB);

    caller.call(irq_client_remove, kMgr, kClientB);  // middle
    EXPECT_EQ(clients(), (std::vector<uint32_t>{kClientC, kClientA}));
    caller.call(irq_client_remove, kMgr, kClientB);  // not listed: nothing changes
    EXPECT_EQ(clients(), (std::vector<uint32_t>{kClientC, kClientA}));
    caller.call(irq_client_remove, kMgr, kClientC);  // head
    EXPECT_EQ(clients(), (std::vector<uint32_t>{kClientA}));
    caller.call(irq_client_remove, kMgr, kClientA);  // the only one
    EXPECT_EQ(get(kMgr, game::IrqMgr::first_client), 0u);
}

TEST_F(IrqManagerTest, AFullClientQueueLosesOnlyItsOwnCopy) {
    // With room for one message, this queue is already full when 0x2222 is sent. The broadcast
    // must go on without waiting, because the test has no second thread to empty it.
    add(kClientA, kQueueA, 1);
    add(kClientB, kQueueB, 4);
    caller.call(irq_clients_broadcast, kMgr, 0x1111u);
    caller.call(irq_clients_broadcast, kMgr, 0x2222u);
    EXPECT_EQ(take(kQueueA), 0x1111);
    EXPECT_EQ(take(kQueueA), -1);
    EXPECT_EQ(take(kQueueB), 0x1111);
    EXPECT_EQ(take(kQueueB), 0x2222);
}

TEST_F(IrqManagerTest, RetracePeriodIsMeasuredOnceBetweenTheFirstTwo) {
    // Console time moves only when the test advances it, which is what lets the times below be
    // compared exactly.
    didurarizod::console_clock::SteppedScope stepped;
    add(kClientA, kQueueA, 8);
    caller.call(irq_retrace_handle, kMgr);
    uint64_t first = get(game::IrqGlobals::first_retrace);
    EXPECT_EQ(first, didurarizod::osGetTime());
    EXPECT_EQ(get(game::IrqGlobals::retrace_period), 0u);

    // 16 ms of console time to the second retrace: 750000 counts.
    didurarizod::console_clock::advance(std::chrono::milliseconds(16));
    caller.call(irq_retrace_handle, kMgr);
    uint64_t period = get(game::IrqGlobals::retrace_period);
    EXPECT_EQ(period, 750000u);
    EXPECT_EQ(get(game::IrqGlobals::period_copy), period);
    EXPECT_EQ(get(game::IrqGlobals::first_retrace), first);

    // These 20 ms would give 937500 counts if the period were measured again, so an unchanged
    // 750000 shows that the third retrace leaves it alone.
    didurarizod::console_clock::advance(std::chrono::milliseconds(20));
    caller.call(irq_retrace_handle, kMgr);
    EXPECT_EQ(get(game::IrqGlobals::retrace_period), period);
    EXPECT_EQ(get(game::IrqGlobals::retrace_count), 3);
    for (int i = 0; i < 3; i++) EXPECT_EQ(take(kQueueA), game::IrqMgr::retrace_msg.at(kMgr));
}

TEST_F(IrqManagerTest, PreResetArmsHalfASecondTimerThenResetImminentFollows) {
    didurarizod::console_clock::SteppedScope stepped;
    add(kClientA, kQueueA, 8);
    // The rate must be set before the handler runs, because the timer length is worked out from
    // it: 46875000 / 15625 is 3000, times 500000 / 64 is 23437500, half of the rate.
    put(game::OsGlobals::clock_rate, 46875000);
    caller.call(irq_pre_reset_handle, kMgr);
    EXPECT_EQ(get(game::IrqGlobals::reset_state), 1);
    EXPECT_EQ(get(kMgr, game::IrqMgr::reset_phase), 1u);
    uint64_t t = get(kMgr, game::IrqMgr::pre_reset_time);
    EXPECT_EQ(t, didurarizod::osGetTime());
    EXPECT_EQ(get(game::IrqGlobals::pre_reset_time), t);

    uint32_t timer = game::IrqMgr::timer.at(kMgr);
    uint64_t fire = 0;
    std::memcpy(&fire, zadove_mem::host(rdram(), timer + didurarizod::timer::kFireTime), 8);
    // Stopped before the checks so that the timer does not stay armed after the test.
    didurarizod::osStopTimer(rdram(), timer);
    // (46875000 / 15625) * 500000 / 64 counts from now.
    EXPECT_EQ(fire, didurarizod::time_now() + 23437500);
    EXPECT_EQ(mem().read<uint32_t>(timer + didurarizod::timer::kQueue), game::IrqMgr::queue.at(kMgr));
    // The timer posts to the manager's own queue, so the second reset step arrives as an ordinary
    // message for the thread. The direct call further down takes the place of that dispatch.
    EXPECT_EQ(mem().read<uint32_t>(timer + didurarizod::timer::kMessage), game::IrqMgr::kMsgResetTimer);
    EXPECT_EQ(take(kQueueA), game::IrqMgr::pre_reset_msg.at(kMgr));

    caller.call(irq_reset_imminent_handle, kMgr);
    EXPECT_EQ(get(game::IrqGlobals::reset_state), 2);
    EXPECT_EQ(get(kMgr, game::IrqMgr::reset_phase), 2u);
    EXPECT_EQ(take(kQueueA), game::IrqMgr::reset_msg.at(kMgr));
}

TEST_F(IrqManagerTest, ThreadDispatchesByValueAndEndsAfterTheResetTimer) {
    add(kClientA, kQueueA, 8);
    // The unknown value 12345 must be skipped without ending the loop. The reset timer message has
    // to be in the list, since the thread routine runs on this thread and the test goes on when it
    // returns.
    for (uint32_t m : {game::IrqMgr::kMsgRetrace, 12345u, game::IrqMgr::kMsgRetrace, game::IrqMgr::kMsgResetTimer,
                       game::IrqMgr::kMsgRetrace}) {
        send(game::IrqMgr::queue.at(kMgr), m);
    }
    caller.call(irq_manager_thread, kMgr);
    EXPECT_EQ(get(game::IrqGlobals::retrace_count), 2);
    // The state reaches 2 although no pre-reset message was sent: the timer message alone is
    // enough.
    EXPECT_EQ(get(game::IrqGlobals::reset_state), 2);
    EXPECT_EQ(take(kQueueA), game::IrqMgr::retrace_msg.at(kMgr));
    EXPECT_EQ(take(kQueueA), game::IrqMgr::retrace_msg.at(kMgr));
    EXPECT_EQ(take(kQueueA), game::IrqMgr::reset_msg.at(kMgr));
    EXPECT_EQ(take(kQueueA), -1);
    // What came after the reset timer is left for no one.
    EXPECT_EQ(take(game::IrqMgr::queue.at(kMgr)), game::IrqMgr::kMsgRetrace);
}

TEST_F(IrqManagerTest, WaitForKindDropsOtherKinds) {
    make_queue(kQueueA, kBuffers, 8);
    send(kQueueA, game::IrqMgr::pre_reset_msg.at(kMgr));
    send(kQueueA, game::IrqMgr::reset_msg.at(kMgr));
    send(kQueueA, game::IrqMgr::retrace_msg.at(kMgr));
    send(kQueueA, game::IrqMgr::pre_reset_msg.at(kMgr));
    // The low halfword of 0x10001 is 1, the kind of the retrace message. Kinds 4 and 3 ahead of it
    // are thrown away, the retrace message itself is used up, and the last message stays queued.
    caller.call(irq_queue_wait_kind, kQueueA, 0x10001u);  // kind 1 by its low halfword
    EXPECT_EQ(take(kQueueA), game::IrqMgr::pre_reset_msg.at(kMgr));
    EXPECT_EQ(take(kQueueA), -1);
}

}  // namespace
}  // namespace calling_thread_test
