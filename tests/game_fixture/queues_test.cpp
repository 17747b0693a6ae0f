// Console message queues made and read in console memory.
#include "didurarizod/message_queues.h"
#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::GameTest;
using zadove::test::MesgQueue;

// The queue record, its message buffer and the word for received messages lie 0x100 bytes apart,
// so none overlaps another at the capacities used here.
constexpr uint32_t kQueue = 0x80600000;
constexpr uint32_t kBuffer = 0x80600100;
constexpr uint32_t kOut = 0x80600200;

class QueuesTest : public GameTest {};

TEST_F(QueuesTest, AQueueHasTheConsoleLayout) {
    // Receiving moves the first index on and leaves the messages where they are. After two sends
    // and one receive the count is 1, first is 1, and 0x22 is still in slot 1, four bytes into the
    // buffer.
    MesgQueue q = make_queue(kQueue, kBuffer, 4);
    q.send(0x11);
    q.send(0x22);
    EXPECT_EQ(q.receive(), 0x11u);
    EXPECT_EQ(mem().read<int32_t>(kQueue + 0x8), 1);   // valid count
    EXPECT_EQ(mem().read<int32_t>(kQueue + 0xC), 1);   // first
    EXPECT_EQ(mem().read<int32_t>(kQueue + 0x10), 4);  // capacity
    EXPECT_EQ(mem().read<uint32_t>(kQueue + 0x14), kBuffer);
    EXPECT_EQ(mem().read<uint32_t>(kBuffer + 4), 0x22u);
}

TEST_F(QueuesTest, MessagesComeBackInOrderAcrossTheEndOfTheBuffer) {
    MesgQueue q = make_queue(kQueue, kBuffer, 3);
    EXPECT_TRUE(q.send(1));
    EXPECT_TRUE(q.send(2));
    EXPECT_EQ(q.receive(), 1u);
    // First is 1 and the count is 1, so 3 goes to slot (1 + 1) % 3 = 2, and the next message to (1
    // + 2) % 3 = 0.
    EXPECT_TRUE(q.send(3));
    EXPECT_TRUE(q.send(4));  // in slot 0 again
    EXPECT_TRUE(q.full());
    // A full queue refuses the message and keeps what it holds, as the next check shows.
    EXPECT_FALSE(q.send(5));
    EXPECT_EQ(q.messages(), (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_EQ(q.count(), 3) << "messages() leaves them";
    // Unlike messages(), drain() takes the messages out, so the queue is empty afterwards and a
    // further receive gives no value.
    EXPECT_EQ(q.drain(), (std::vector<uint32_t>{2, 3, 4}));
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(q.receive(), std::nullopt);
}

TEST_F(QueuesTest, AJammedMessageComesFirst) {
    MesgQueue q = make_queue(kQueue, kBuffer, 3);
    q.send(1);
    // Jamming steps first back by one and writes there: from 0 it goes to (0 + 3 - 1) % 3 = 2, and
    // 9 is read before 1.
    EXPECT_TRUE(q.jam(9));  // first wraps to the last slot
    EXPECT_EQ(q.first(), 2);
    EXPECT_EQ(q.messages(), (std::vector<uint32_t>{9, 1}));
    // Takes slot 1, the last free one, so the jam of 7 after it is refused just as a send would
    // be.
    EXPECT_TRUE(q.jam(8));
    EXPECT_FALSE(q.jam(7));
    EXPECT_EQ(q.drain(), (std::vector<uint32_t>{8, 9, 1}));
}

TEST_F(QueuesTest, AQueueOfNoCapacityIsEmptyAndFull) {
    // With no slots a queue has nothing to receive and no room to send, so both empty() and full()
    // hold. Code that takes "not empty" to mean "has room", or the reverse, would be wrong for it.
    for (int32_t capacity : {0, -1}) {
        MesgQueue q = make_queue(kQueue, kBuffer, capacity);
        EXPECT_TRUE(q.empty()) << capacity;
        EXPECT_TRUE(q.full()) << capacity;
        EXPECT_FALSE(q.send(1)) << capacity;
        EXPECT_FALSE(q.jam(1)) << capacity;
        EXPECT_EQ(q.receive(), std::nullopt) << capacity;
        EXPECT_TRUE(q.messages().empty()) << capacity;
    }
}

TEST_F(QueuesTest, TheConsoleCallsAndMesgQueueReadEachOther) {
    // A queue made by the runtime, filled by it and by MesgQueue.
    didurarizod::osCreateMesgQueue(rdram(), kQueue, kBuffer, 4);
    // Wraps the queue already in memory without making it again; the state lives in console
    // memory, so both sides see each other's changes.
    MesgQueue q(kQueue);
    ASSERT_TRUE(didurarizod::do_send(rdram(), kQueue, 0xA, false, false));
    ASSERT_TRUE(q.send(0xB));
    // The first flag puts the message at the front. After 0xA and 0xB are sent, jamming 0xC and
    // then 0xD gives the order D, C, A, B.
    ASSERT_TRUE(didurarizod::do_send(rdram(), kQueue, 0xC, true, false));
    ASSERT_TRUE(q.jam(0xD));
    EXPECT_EQ(q.messages(), (std::vector<uint32_t>{0xD, 0xC, 0xA, 0xB}));
    // The message is written to the word at kOut, and the return value only tells whether there
    // was one.
    ASSERT_TRUE(didurarizod::do_recv(rdram(), kQueue, kOut, false));
    EXPECT_EQ(mem().read<uint32_t>(kOut), 0xDu);
    EXPECT_EQ(q.receive(), 0xCu);
    ASSERT_TRUE(didurarizod::do_recv(rdram(), kQueue, kOut, false));
    EXPECT_EQ(mem().read<uint32_t>(kOut), 0xAu);
    EXPECT_EQ(q.drain(), (std::vector<uint32_t>{0xB}));
    // The queue is empty by now, and with the last argument false the call returns false.
    EXPECT_FALSE(didurarizod::do_recv(rdram(), kQueue, kOut, false));
}

}  // namespace
