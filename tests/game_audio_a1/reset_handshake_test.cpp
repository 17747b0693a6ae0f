// The reset handshake, the stop before a console reset and the queries.
#include "fixture.h"

namespace a1_test {
namespace {

class HandshakeTest : public A1Test {
protected:
    void SetUp() override {
        A1Test::SetUp();
        // Fills in the driver's queue pointers, which the helpers below read, so it has to run
        // before any test uses them.
        caller.call(func_8000AC70);
    }
    uint32_t done_queue() { return mem().read<uint32_t>(at(drv::kResetDoneQueue)); }
    uint32_t batch_queue() { return mem().read<uint32_t>(at(drv::kBatchQueue)); }
    // Ring entries are 8 bytes: word 0 holds the command and word 1 its argument.
    uint32_t ring(uint32_t s, uint32_t word) { return mem().read<uint32_t>(at(drv::kRing) + 8 * s + 4 * word); }
};

TEST_F(HandshakeTest, RequestPostsAResetAndThePollSeesItDone) {
    ASSERT_TRUE(send(done_queue(), 9));  // stale
    // The old message must be thrown away before the request is posted, or a poll could take it
    // for the answer to this reset.
    caller.call(func_8000A8F8, 3u);
    EXPECT_EQ(ring(0, 0), 0xF9000000u);
    EXPECT_EQ(ring(0, 1), 3u);
    EXPECT_EQ(take(batch_queue()), 0x0001);
    EXPECT_EQ(take(done_queue()), -1);

    mem().write<uint8_t>(at(drv::kResetConfig), 3);
    EXPECT_EQ(caller.call(func_8000A84C), 0u);  // nothing yet
    // A message for another configuration is used up without reporting success, so the next poll
    // can see the 3.
    ASSERT_TRUE(send(done_queue(), 2));
    EXPECT_EQ(caller.call(func_8000A84C), 0u);  // another configuration
    ASSERT_TRUE(send(done_queue(), 3));
    EXPECT_EQ(caller.call(func_8000A84C), 1u);
}

TEST_F(HandshakeTest, ARequestDuringAnEarlyResetOnlyDiscards) {
    for (uint32_t k : {3u, 4u}) {  // the same configuration, then another one
        // Leaves the write index ahead of the flushed one, which gives the request something to
        // discard.
        caller.call(func_8000A364, 0x41000000u, 0u);  // posted, not flushed
        mem().write<uint8_t>(at(drv::kResetState), 4);
        mem().write<uint8_t>(at(drv::kResetConfig), 3);
        mem().write<uint8_t>(at(drv::kBatchStopped), 1);
        caller.call(func_8000A8F8, k);
        // Equal indexes mean that the waiting command is skipped, not sent: the batch queue stays
        // empty for both configurations.
        EXPECT_EQ(mem().read<uint8_t>(at(drv::kRingFlushed)), mem().read<uint8_t>(at(drv::kRingWrite)));
        EXPECT_EQ(mem().read<uint8_t>(at(drv::kBatchStopped)), 0);
        EXPECT_EQ(take(batch_queue()), -1) << k;
    }
}

// Stopping starts the timer at 1, clears the reset state and posts the same reset command as a
// normal request, with configuration 0.
TEST_F(HandshakeTest, StopBeforeAConsoleReset) {
    caller.call(func_8000A990);
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kStopTimer)), 1u);
    EXPECT_EQ(mem().read<uint8_t>(at(drv::kResetState)), 0);
    EXPECT_EQ(ring(0, 0), 0xF9000000u);
    EXPECT_EQ(ring(0, 1), 0u);
    EXPECT_EQ(take(batch_queue()), 0x0001);
}

TEST_F(HandshakeTest, PortQueriesAndFinishedLoads) {
    constexpr uint32_t kChannel = 0x80520000, kOut = 0x80530000;
    uint32_t p = at(drv::kPlayers) + drv::kPlayerSize;
    mem().write<uint32_t>(p + player::kChannels + 4 * 5, kChannel);
    mem().write<int8_t>(kChannel + channel::kPorts + 2, -3);
    mem().write<int8_t>(p + player::kPorts + 7, -4);
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_8000A9CC, 1u, 5u, 2u)), -1);  // player not enabled
    // The player's own ports are read without the enabled check, so -4 comes back while the
    // channel query still gives -1.
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_8000AA20, 1u, 7u)), -4);
    mem().write<uint8_t>(p + player::kFlags, player::kEnabled);
    EXPECT_EQ(static_cast<int32_t>(caller.call(func_8000A9CC, 1u, 5u, 2u)), -3);

    make_queue(at(drv::kFinishedLoadQueue), at(0x13AC), 8);
    mem().write<uint32_t>(kOut, 0xFFFFFFFF);
    EXPECT_EQ(caller.call(func_8000A7C8, kOut), 0u);
    // With no finished load, the output word is cleared as well, so a caller does not keep an old
    // value.
    EXPECT_EQ(mem().read<uint32_t>(kOut), 0u);
    // The message packs two results: the top byte, 2, is returned and the low 24 bits, 0x123456,
    // go to the output word.
    ASSERT_TRUE(send(at(drv::kFinishedLoadQueue), 0x02123456));
    EXPECT_EQ(caller.call(func_8000A7C8, kOut), 2u);
    EXPECT_EQ(mem().read<uint32_t>(kOut), 0x123456u);

    FakeFunction& list = fake(0x80006C40, "sequence bank list").returns(0x80540001);
    EXPECT_EQ(call32(func_8000A82C, 4u, kOut), 0x80540001u);
    EXPECT_EQ(list.last_call().arg(0), 4u);
    EXPECT_EQ(list.last_call().arg(1), kOut);
}

TEST_F(HandshakeTest, LentMemoryPool) {
    // The base is rounded up from 0x80600005 to 0x80600010 before the pool is made.
    caller.call(func_8000AA48, 0x80600005u, 0x1000u);
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kSparePool)), 0x80600010u);
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kSparePool) + pool::kCur), 0x80600010u);
    // Giving the memory back clears the pool's start address.
    caller.call(func_8000AA78);
    EXPECT_EQ(mem().read<uint32_t>(at(drv::kSparePool)), 0u);
}

}  // namespace
}  // namespace a1_test
