// The reset handshake, the stop before a console reset and the queries.
#include "driver_fixture.h"

namespace audio_driver {
namespace {

// The game side and the audio side talk through a ring of commands and a few message queues, and
// these tests play the audio side by hand. A request leaves a command in the ring and a message on
// the batch queue; the test then sends the answer that the poll is waiting for. The remaining
// tests cover the stop before a console reset, reading ports, collecting finished loads and
// lending memory. The ring has to be started before anything is posted, which SetUp does.
class HandshakeTest : public DriverTest {
protected:
    void SetUp() override { caller.call(audio_command_ring_start); }
    uint32_t done_queue() { return mem().read<uint32_t>(Driver::reset_done_queue.at(kDriver)); }
    uint32_t batch_queue() { return mem().read<uint32_t>(Driver::batch_queue.at(kDriver)); }
    // A ring entry is 8 bytes: word 0 is the command and word 1 its argument.
    uint32_t ring(uint32_t s, uint32_t word) {
        return mem().read<uint32_t>(Driver::ring.at(kDriver) + 8 * s + 4 * word);
    }
};

TEST_F(HandshakeTest, RequestPostsAResetAndThePollSeesItDone) {
    ASSERT_TRUE(send(done_queue(), 9));  // stale
    caller.call(audio_reset_request, 3u);
    EXPECT_EQ(ring(0, 0), 0xF9000000u);
    EXPECT_EQ(ring(0, 1), 3u);
    EXPECT_EQ(take(batch_queue()), 0x0001);
    // The stale 9 is gone: the request empties the queue first, so an old answer cannot pass for
    // the new one.
    EXPECT_EQ(take(done_queue()), -1);

    mem().write<uint8_t>(Driver::config_index.at(kDriver), 3);
    EXPECT_EQ(caller.call(audio_reset_done_poll), 0u);  // nothing yet
    ASSERT_TRUE(send(done_queue(), 2));
    // The message has to match the current configuration, 3. A wrong one is taken off the queue
    // and dropped, so the next poll sees the right one.
    EXPECT_EQ(caller.call(audio_reset_done_poll), 0u);  // another configuration
    ASSERT_TRUE(send(done_queue(), 3));
    EXPECT_EQ(caller.call(audio_reset_done_poll), 1u);
}

TEST_F(HandshakeTest, ARequestDuringAnEarlyResetOnlyDiscards) {
    for (uint32_t k : {3u, 4u}) {                                 // the same configuration, then another one
        // Gives the ring a pending entry in both passes, so the flushed position has something to
        // catch up with.
        caller.call(audio_command_post_word_2, 0x41000000u, 0u);  // posted, not flushed
        mem().write<uint8_t>(Driver::reset_state.at(kDriver), 4);
        mem().write<uint8_t>(Driver::config_index.at(kDriver), 3);
        mem().write<uint8_t>(Driver::batch_stopped.at(kDriver), 1);
        caller.call(audio_reset_request, k);
        EXPECT_EQ(mem().read<uint8_t>(Driver::ring_flushed.at(kDriver)),
                  mem().read<uint8_t>(Driver::ring_write.at(kDriver)));
        EXPECT_EQ(mem().read<uint8_t>(Driver::batch_stopped.at(kDriver)), 0);
        // No batch message is sent: the pending commands are marked as flushed without being
        // handed over.
        EXPECT_EQ(take(batch_queue()), -1) << k;
    }
}

TEST_F(HandshakeTest, StopBeforeAConsoleReset) {
    caller.call(audio_stop_for_console_reset);
    EXPECT_EQ(mem().read<uint32_t>(Driver::stop_timer.at(kDriver)), 1u);
    EXPECT_EQ(mem().read<uint8_t>(Driver::reset_state.at(kDriver)), 0);
    EXPECT_EQ(ring(0, 0), 0xF9000000u);
    // The stop goes out as the same command as a reset request, with configuration 0.
    EXPECT_EQ(ring(0, 1), 0u);
    EXPECT_EQ(take(batch_queue()), 0x0001);
}

TEST_F(HandshakeTest, PortQueriesAndFinishedLoads) {
    constexpr uint32_t kChannel = 0x80520000, kOut = 0x80530000;
    uint32_t p = Driver::players.at(kDriver) + MusicPlayer::kSize;
    mem().write<uint32_t>(MusicPlayer::channels.at(p, 5), kChannel);
    mem().write<int8_t>(SeqChannel::ports.at(kChannel, 2), -3);
    mem().write<int8_t>(MusicPlayer::ports.at(p, 7), -4);
    // The port holds -3, but a player that is not enabled answers -1. The player's own port, read
    // next, has no such condition.
    EXPECT_EQ(static_cast<int32_t>(caller.call(audio_channel_port, 1u, 5u, 2u)), -1);  // player not enabled
    EXPECT_EQ(static_cast<int32_t>(caller.call(audio_player_port, 1u, 7u)), -4);
    mem().write<uint8_t>(MusicPlayer::flags.at(p), MusicPlayer::kEnabled);
    EXPECT_EQ(static_cast<int32_t>(caller.call(audio_channel_port, 1u, 5u, 2u)), -3);

    make_console_queue(Driver::finished_load_queue.at(kDriver), Driver::finished_load_messages.at(kDriver), 8);
    // Filled with ones to show that an empty queue still writes 0 to the output.
    mem().write<uint32_t>(kOut, 0xFFFFFFFF);
    EXPECT_EQ(caller.call(audio_finished_load_poll, kOut), 0u);
    EXPECT_EQ(mem().read<uint32_t>(kOut), 0u);
    ASSERT_TRUE(send(Driver::finished_load_queue.at(kDriver), 0x02123456));
    // The top byte of the message is the return value, and the low 24 bits go to the output.
    EXPECT_EQ(caller.call(audio_finished_load_poll, kOut), 2u);
    EXPECT_EQ(mem().read<uint32_t>(kOut), 0x123456u);

    FakeFunction& list = replace<sequence_bank_list>("sequence bank list").returns(0x80540001);
    EXPECT_EQ(call32(audio_sequence_bank_list, 4u, kOut), 0x80540001u);
    EXPECT_EQ(list.last_call().arg(0), 4u);
    EXPECT_EQ(list.last_call().arg(1), kOut);
}

TEST_F(HandshakeTest, LentMemoryPool) {
    caller.call(audio_spare_pool_lend, 0x80600005u, 0x1000u);
    // The start is rounded up to the next 16, from 0x80600005 to 0x80600010.
    EXPECT_EQ(mem().read<uint32_t>(Driver::spare_pool.at(kDriver)), 0x80600010u);
    EXPECT_EQ(mem().read<uint32_t>(AudioPool::cur.at(Driver::spare_pool.at(kDriver))), 0x80600010u);
    caller.call(audio_spare_pool_take_back);
    EXPECT_EQ(mem().read<uint32_t>(Driver::spare_pool.at(kDriver)), 0u);
}

}  // namespace
}  // namespace audio_driver
