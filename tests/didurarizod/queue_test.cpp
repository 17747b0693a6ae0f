// Message-queue results and external-message delivery, driven from the
// entry-point thread (no hand-over happens there).
#include <thread>

#include "zadove_test/console_threads.h"
#include "didurarizod/external_messages.h"
#include "didurarizod/message_queues.h"

namespace didurarizod::test {
namespace {

// Checks what the queue calls return and leave in console memory, and how messages posted from
// outside are delivered later. The tests build queues in emulated memory, call with the no-block
// flag from the entry-point thread, then read back the count, the slots and the out address. Posts
// wait in a pending list shared by the whole process until a delivery call moves them into their
// queue. For that reason SetUp restores the default control and drains that list before a test
// makes its first queue.
class QueueTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        set_entrypoint_thread();
        set_message_queue_control({});
        drain_external_messages(rdram());
    }
    void TearDown() override { set_message_queue_control({}); }

    uint32_t queue(int32_t capacity, uint32_t index = 0) {
        // Neighbouring indexes do not overlap: the control block takes 0x18 of its 0x20 bytes, and
        // 0x100 bytes of buffer hold 64 messages of 4 bytes.
        uint32_t q = kQueues + 0x20 * index;
        osCreateMesgQueue(rdram(), q, kQueueBuffers + 0x100 * index, capacity);
        return q;
    }
    int32_t count(uint32_t q) { return mem().read<int32_t>(q + mq::kValidCount); }
    uint32_t recv(uint32_t q) {
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void. After a failed
        // receive the value returned is whatever kOut held before.
        EXPECT_EQ(osRecvMesg(rdram(), q, kOut, OS_MESG_NOBLOCK), 0);
        return mem().read<uint32_t>(kOut);
    }
    static constexpr uint32_t kOut = 0x80300000;
};

TEST_F(QueueTest, FullAndEmptyQueuesGiveMinusOneWithoutBlockingAndChangeNothing) {
    uint32_t q = queue(1);
    EXPECT_EQ(osRecvMesg(rdram(), q, kOut, OS_MESG_NOBLOCK), -1);
    // A marker, so that a failed receive that stored anything, even a zero, would show.
    mem().write<uint32_t>(kOut, 0xAAAA);
    EXPECT_EQ(osRecvMesg(rdram(), q, kOut, OS_MESG_NOBLOCK), -1);
    EXPECT_EQ(mem().read<uint32_t>(kOut), 0xAAAAu);

    EXPECT_EQ(osSendMesg(rdram(), q, 5, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(osSendMesg(rdram(), q, 6, OS_MESG_NOBLOCK), -1);
    EXPECT_EQ(osJamMesg(rdram(), q, 7, OS_MESG_NOBLOCK), -1);
    // Neither refused call may have counted its message, and the 5 received next shows that
    // neither overwrote the single slot.
    EXPECT_EQ(count(q), 1);
    EXPECT_EQ(recv(q), 5u);
}

TEST_F(QueueTest, JamStoresBeforeTheOldestMessageAndIsReceivedFirst) {
    uint32_t q = queue(4);
    ASSERT_EQ(osSendMesg(rdram(), q, 1, OS_MESG_NOBLOCK), 0);
    ASSERT_EQ(osJamMesg(rdram(), q, 2, OS_MESG_NOBLOCK), 0);
    // The jam steps the first index back with wrap-around: from 0 in a queue of 4 it goes to 3,
    // whose slot lies 3 * 4 = 12 bytes into the buffer.
    EXPECT_EQ(mem().read<int32_t>(q + mq::kFirst), 3);
    EXPECT_EQ(mem().read<uint32_t>(kQueueBuffers + 12), 2u);
    EXPECT_EQ(recv(q), 2u);
    EXPECT_EQ(recv(q), 1u);
    // Out address 0: the message is consumed, nothing is stored.
    ASSERT_EQ(osSendMesg(rdram(), q, 9, OS_MESG_NOBLOCK), 0);
    // Made after the send, so that the send's own store into the buffer is not held against the
    // receive.
    zadove::test::MemoryWatch watch;
    watch.allow(q, 0x18);
    EXPECT_EQ(osRecvMesg(rdram(), q, 0, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(count(q), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(QueueTest, ACapacityZeroQueueIsAlwaysFullAndAlwaysEmpty) {
    uint32_t q = queue(0);
    zadove::test::MemoryWatch watch;
    // Only the control block may change. The buffer and kOut lie outside it, so a message stored
    // in either place fails the last check.
    watch.allow(q, 0x18);
    EXPECT_EQ(osSendMesg(rdram(), q, 1, OS_MESG_NOBLOCK), -1);
    EXPECT_EQ(osJamMesg(rdram(), q, 1, OS_MESG_NOBLOCK), -1);
    EXPECT_EQ(osRecvMesg(rdram(), q, kOut, OS_MESG_NOBLOCK), -1);
    // Even with a stray count the queue yields nothing.
    mem().write<int32_t>(q + mq::kValidCount, 3);
    EXPECT_EQ(osRecvMesg(rdram(), q, kOut, OS_MESG_NOBLOCK), -1);
    // Back to 0, so that the count read after the delivery tells whether the delivery added to it.
    mem().write<int32_t>(q + mq::kValidCount, 0);
    // A posted message to it is dropped at delivery.
    enqueue_external_message(static_cast<int32_t>(q), 1, false, false);
    // True although the queue took nothing: the result tells that a post was handled, not that it
    // was stored.
    EXPECT_TRUE(wait_for_external_message_timed(rdram(), 1000));
    EXPECT_EQ(count(q), 0);
    EXPECT_TRUE(watch.unchanged_outside_allowed());
}

TEST_F(QueueTest, AHostThreadSendIsPostedAndReturnsAtOnce) {
    uint32_t q = queue(1);
    ASSERT_EQ(osSendMesg(rdram(), q, 1, OS_MESG_NOBLOCK), 0);
    int32_t result = 99;
    // Blocking flag, full queue: the host thread neither waits nor touches
    // the queue.
    std::thread host([&] { result = osSendMesg(rdram(), q, 2, OS_MESG_BLOCK); });
    host.join();
    // It started as 99, so the 0 comes from the call: the post was accepted, though the queue had
    // no room.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(count(q), 1);
    // Room is made before the delivery, as the queue holds one message and a post that meets a
    // full queue can be dropped.
    EXPECT_TRUE(do_recv(rdram(), q, kOut, false));
    dequeue_external_messages(rdram());
    EXPECT_EQ(recv(q), 2u);
}

TEST_F(QueueTest, AFullQueueDropsAPostUnlessItsSourceIsRequeued) {
    struct Case {
        bool requeue_vi;
        bool delivered_later;
    };
    for (Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.requeue_vi);
        uint32_t q = queue(1);
        MessageQueueControl control{};
        control.requeue_vi = c.requeue_vi;
        set_message_queue_control(control);
        ASSERT_EQ(osSendMesg(rdram(), q, 1, OS_MESG_NOBLOCK), 0);
        enqueue_external_message_src(static_cast<int32_t>(q), 2, false, EventMessageSource::Vi);
        // The queue still holds 1, so message 2 finds no room here. Without the requeue it is gone
        // and the later delivery leaves a count of 0; with it, message 2 is kept and the later
        // delivery makes the count 1.
        dequeue_external_messages(rdram());
        EXPECT_EQ(recv(q), 1u);
        dequeue_external_messages(rdram());
        EXPECT_EQ(count(q), c.delivered_later ? 1 : 0);
        if (c.delivered_later) {
            EXPECT_EQ(recv(q), 2u);
        }
    }
}

TEST_F(QueueTest, RequeuedMessagesAreRetriedInOrderBehindTheOthers) {
    MessageQueueControl control{};
    control.requeue_timer = true;
    set_message_queue_control(control);
    uint32_t full = queue(1, 0);
    uint32_t q = queue(4, 1);
    ASSERT_EQ(osSendMesg(rdram(), full, 0, OS_MESG_NOBLOCK), 0);
    enqueue_external_message_src(static_cast<int32_t>(full), 1, false, EventMessageSource::Timer);
    enqueue_external_message_src(static_cast<int32_t>(full), 2, false, EventMessageSource::Timer);
    enqueue_external_message(static_cast<int32_t>(q), 3, false, false);
    // Posts 1 and 2 find their queue full and are put back, yet 3 behind them still reaches the
    // other queue: a stuck post does not hold up the rest.
    dequeue_external_messages(rdram());
    EXPECT_EQ(count(q), 1);
    // Room for one: the first retried message goes in, the second waits.
    ASSERT_TRUE(do_recv(rdram(), full, kOut, false));
    enqueue_external_message(static_cast<int32_t>(q), 4, false, false);
    // Of 1, 2 and 4, the first takes the freed slot, 2 is put back again and 4 goes through, which
    // makes two messages in the other queue.
    dequeue_external_messages(rdram());
    EXPECT_EQ(count(q), 2);
    ASSERT_TRUE(do_recv(rdram(), full, kOut, false));
    EXPECT_EQ(mem().read<uint32_t>(kOut), 1u);
    dequeue_external_messages(rdram());
    ASSERT_TRUE(do_recv(rdram(), full, kOut, false));
    EXPECT_EQ(mem().read<uint32_t>(kOut), 2u);
    EXPECT_EQ(recv(q), 3u);
    EXPECT_EQ(recv(q), 4u);
}

}  // namespace
}  // namespace didurarizod::test
