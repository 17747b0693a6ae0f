// The command ring: posting, flushing into batches, draining, and the
// player, channel and global commands a batch runs.
#include "driver_fixture.h"

namespace audio_driver {
namespace {

// Base of the free memory that stands in for the channel records. With a stride of 0x100, the 16
// channels of a player fill exactly 0x1000 bytes, the distance chan() puts between players, so no
// two records overlap: chan(1, 3) is 0x80521300.
constexpr uint32_t kChannelBase = 0x80520000;
constexpr uint32_t kChannelStride = 0x100;

// Posts through the console routines, then reads the driver's state straight out of console
// memory. A test normally posts, calls flush_and_run() and looks at the records. Nothing runs
// until a flush has published it, so values read before that are still the old ones.
class RingTest : public DriverTest {
protected:
    // Starts the ring first, because that makes the queues every flush and take() needs. Three
    // players are then enabled and given 16 channel pointers each, since a command for a disabled
    // player, or for one at or past player_count, is skipped.
    void SetUp() override {
        caller.call(audio_command_ring_start);
        mem().write<int16_t>(Driver::player_count.at(kDriver), 3);
        for (uint32_t pl = 0; pl < 3; pl++) {
            mem().write<uint8_t>(MusicPlayer::flags.at(player(pl)), MusicPlayer::kEnabled);
            for (uint32_t ch = 0; ch < 16; ch++) {
                mem().write<uint32_t>(MusicPlayer::channels.at(player(pl), ch), chan(pl, ch));
            }
        }
    }
    static uint32_t player(uint32_t i) { return Driver::players.at(kDriver, i); }
    static uint32_t chan(uint32_t pl, uint32_t ch) { return kChannelBase + 0x1000 * pl + kChannelStride * ch; }
    // Packs the command word: opcode in the top byte, then player, channel and argument. Opcode
    // 0x41 with 1, 2 and 3 gives 0x41010203. Some commands use the middle bytes for something
    // else, such as a sequence number or a fade level.
    static uint32_t cmd(uint8_t opcode, uint8_t pl, uint8_t ch, uint8_t arg) {
        return (uint32_t{opcode} << 24) | (uint32_t{pl} << 16) | (uint32_t{ch} << 8) | arg;
    }
    void post(uint32_t word, uint32_t value) { caller.call(audio_command_post_word_2, word, value); }
    // Floats travel as their raw bits; converting the number to an integer would lose the
    // fraction.
    void post_f(uint32_t word, float value) { post(word, zadove_float_to_bits(value)); }
    // The position is a single byte, so it wraps from 255 to 0 without a separate range check.
    uint8_t write_pos() { return mem().read<uint8_t>(Driver::ring_write.at(kDriver)); }
    uint8_t flushed_pos() { return mem().read<uint8_t>(Driver::ring_flushed.at(kDriver)); }
    uint32_t batch_queue() { return mem().read<uint32_t>(Driver::batch_queue.at(kDriver)); }
    // Flush and run what the flush published, as the next audio frame does.
    void flush_and_run() {
        // One flush publishes at most one message, but an earlier test step may have left others
        // queued, so the loop takes messages until the queue is empty. The signed 64-bit type
        // keeps the -1 of an empty queue apart from every 32-bit message.
        caller.call(audio_commands_flush);
        for (int64_t m; (m = take(batch_queue())) >= 0;)
            caller.call(audio_command_batch_drain, static_cast<uint32_t>(m));
    }
    float f32(uint32_t addr) { return zadove_bits_to_float(mem().read<uint32_t>(addr)); }
    void set_f32(uint32_t addr, float v) { mem().write<uint32_t>(addr, zadove_float_to_bits(v)); }
    // Address of the entry's command word. The value word lies 4 bytes after it.
    uint32_t slot(uint32_t s) { return Driver::ring.at(kDriver, s); }
};

// Pins the queue addresses and finds each capacity by sending without waiting until a send is
// refused: four messages for the batch queue, one for each of the other two.
TEST_F(RingTest, SetUpMakesTheThreeQueues) {
    EXPECT_EQ(mem().read<uint32_t>(Driver::reset_done_queue.at(kDriver)), 0x800B9CD4u);
    EXPECT_EQ(mem().read<uint32_t>(Driver::frame_start_queue.at(kDriver)), 0x800B9CA4u);
    EXPECT_EQ(batch_queue(), 0x800B9CBCu);
    for (uint32_t i = 0; i < 4; i++) EXPECT_TRUE(send(batch_queue(), i));
    EXPECT_FALSE(send(batch_queue(), 4));
    EXPECT_TRUE(send(0x800B9CA4, 1));
    EXPECT_FALSE(send(0x800B9CA4, 2));
    EXPECT_TRUE(send(0x800B9CD4, 1));
    EXPECT_FALSE(send(0x800B9CD4, 2));
}

// Narrow values end up at the top of the value word, so that a big-endian read of its first byte
// or halfword finds them. Bits above the width are cut off: 0x1AB as a byte becomes 0xAB000000,
// and 0x1ABCD as a halfword becomes 0xABCD0000.
TEST_F(RingTest, PostersPlaceTheValueAsTheirWidthSays) {
    constexpr uint32_t kValueWord = 0x80530000;
    mem().write<uint32_t>(kValueWord, 0xDEADBEEF);
    // The indirect post takes an address and stores the word found there, so the ring holds
    // 0xDEADBEEF and not the pointer.
    caller.call(audio_command_post_indirect, 0x41000000u, kValueWord);
    caller.call(audio_command_post_word, 0x42000000u, 0x12345678u);
    caller.call(audio_command_post_u8, 0x43000000u, 0x1ABu);
    caller.call(audio_command_post_u16, 0x44000000u, 0x1ABCDu);
    caller.call(audio_command_post_probe, 1u, 2u, 3u);
    caller.call(audio_command_post_probe_clear);
    const uint32_t expect[][2] = {{0x41000000, 0xDEADBEEF}, {0x42000000, 0x12345678}, {0x43000000, 0xAB000000},
                                  {0x44000000, 0xABCD0000}, {0xFA010203, 1},          {0xFA000000, 0}};
    // Six posts fill slots 0 to 5 in order. The probe post packs its three arguments below opcode
    // 0xFA with a value of 1, and its clear sends zeros.
    for (uint32_t i = 0; i < 6; i++) {
        EXPECT_EQ(mem().read<uint32_t>(slot(i)), expect[i][0]) << i;
        EXPECT_EQ(mem().read<uint32_t>(slot(i) + 4), expect[i][1]) << i;
    }
    EXPECT_EQ(write_pos(), 6);

    caller.call(audio_per_call_routine_set, 0x80123450u);
    EXPECT_EQ(mem().read<uint32_t>(game::AudioDriverGlobals::per_call_routine.addr), 0x80123450u);
    caller.call(audio_per_call_routine_clear);
    EXPECT_EQ(mem().read<uint32_t>(game::AudioDriverGlobals::per_call_routine.addr), 0u);
}

// One entry has to stay unused, because equal write and flushed positions mean there is nothing to
// flush. Of 256 posts the last is therefore dropped: the write position stops at 255 and slot 254
// holds the newest value.
TEST_F(RingTest, AFullRingDropsTheNewestPost) {
    for (uint32_t i = 0; i < 256; i++) post(0x40000000, i);
    EXPECT_EQ(write_pos(), 255);
    EXPECT_EQ(mem().read<uint32_t>(slot(254) + 4), 254u);
    caller.call(audio_commands_flush);
    // A batch message holds the first entry in its high byte and the end, not included, in its low
    // byte. 0x00FF is entries 0 to 254, which is also the 255 recorded as the largest batch.
    EXPECT_EQ(take(batch_queue()), 0x00FF);
    EXPECT_EQ(mem().read<int32_t>(game::AudioDriverGlobals::max_batch_size.addr), 255);
}

// The flushed position moves only when the message was accepted, so entries of a refused flush
// stay pending and join the next range.
TEST_F(RingTest, AFailedFlushTravelsWithTheNextOne) {
    for (uint32_t i = 0; i < 5; i++) {
        post(0x40000000, i);
        caller.call(audio_commands_flush);
    }
    EXPECT_EQ(flushed_pos(), 4);  // the fifth found the queue full
    // Taking one message frees a place in the queue. The next flush then covers both the refused
    // entry 4 and the new entry 5, as the single message 0x0406.
    EXPECT_EQ(take(batch_queue()), 0x0001);
    post(0x40000000, 5);
    caller.call(audio_commands_flush);
    EXPECT_EQ(flushed_pos(), 6);
    for (int64_t expect : {0x0102, 0x0203, 0x0304, 0x0406}) EXPECT_EQ(take(batch_queue()), expect);

    // Discard drops what was posted since the last flush.
    post(0x40000000, 6);
    mem().write<uint8_t>(Driver::batch_stopped.at(kDriver), 1);
    // Discard moves the flushed position up to the write position, here 7, so a later flush would
    // not publish entry 6. It also clears a stop left over from a batch, which is why the flag is
    // set by hand first.
    caller.call(audio_commands_discard);
    EXPECT_EQ(flushed_pos(), 7);
    EXPECT_EQ(mem().read<uint8_t>(Driver::batch_stopped.at(kDriver)), 0);
}

// The first batch is entries 0 to 4 with the stop at entry 2. Ports 0 and 1 are written, while
// entries 3 and 4 wait for the drain that the next batch message brings.
TEST_F(RingTest, AStopCommandHoldsTheRestOfTheBatchForTheNextDrain) {
    const uint32_t port = MusicPlayer::ports.at(player(0));
    post(cmd(AudioCmdEntry::kPlayerPort, 0, 0, 0), 0x01000000);
    post(cmd(AudioCmdEntry::kPlayerPort, 0, 0, 1), 0x02000000);
    post(cmd(AudioCmdEntry::kStopBatch, 0, 0, 0), 0);
    post(cmd(AudioCmdEntry::kPlayerPort, 0, 0, 2), 0x03000000);
    post(cmd(AudioCmdEntry::kPlayerPort, 0, 0, 5), 0x04000000);
    flush_and_run();
    EXPECT_EQ(mem().read<uint8_t>(port + 0), 1);
    EXPECT_EQ(mem().read<uint8_t>(port + 1), 2);
    EXPECT_EQ(mem().read<uint8_t>(port + 2), 0);
    EXPECT_EQ(mem().read<uint8_t>(Driver::batch_stopped.at(kDriver)), 1);
    EXPECT_EQ(mem().read<uint8_t>(slot(0)), 0);                          // ran entries are cleared
    EXPECT_EQ(mem().read<uint8_t>(slot(2)), AudioCmdEntry::kStopBatch);  // the stop stays

    // This writes the same port as held entry 4, so the final value shows the order: 5 if the new
    // batch ran last, 4 if it ran before the held entries.
    post(cmd(AudioCmdEntry::kPlayerPort, 0, 0, 5), 0x05000000);
    flush_and_run();
    EXPECT_EQ(mem().read<uint8_t>(port + 2), 3);
    EXPECT_EQ(mem().read<uint8_t>(port + 5), 5);  // the new batch ran after the held entries
    EXPECT_EQ(mem().read<uint8_t>(Driver::batch_stopped.at(kDriver)), 0);
}

// Channel byte 0xFF means every channel whose bit is set in the player's mask. 0x8001 has bits 0
// and 15 set, so only those two channels take the value.
TEST_F(RingTest, ChannelCommandsFollowTheChannelByteAndMask) {
    mem().write<uint16_t>(Driver::channel_masks.at(kDriver), 0x8001);
    post(cmd(AudioCmdEntry::kReverb, 0, 0xFF, 0), 0x11000000);
    // Posted after the masked command on purpose: if 16 were treated as the mask, channels 0 and
    // 15 would end up with 0x22.
    post(cmd(AudioCmdEntry::kReverb, 0, 16, 0), 0x22000000);  // neither a channel nor the mask
    post(cmd(AudioCmdEntry::kReverb, 1, 3, 0), 0x33000000);
    flush_and_run();
    for (uint32_t ch = 0; ch < 16; ch++) {
        EXPECT_EQ(mem().read<uint8_t>(SeqChannel::reverb.at(chan(0, ch))), (ch == 0 || ch == 15) ? 0x11 : 0) << ch;
    }
    EXPECT_EQ(mem().read<uint8_t>(SeqChannel::reverb.at(chan(1, 3))), 0x33);

    // A disabled player or one beyond the configuration's count is skipped.
    mem().write<uint8_t>(MusicPlayer::flags.at(player(1)), 0);
    // Player 2 is still enabled from SetUp, so only the lowered count can keep its command out.
    // Player 1 is inside the count and is kept out by its cleared flags.
    mem().write<int16_t>(Driver::player_count.at(kDriver), 2);
    post(cmd(AudioCmdEntry::kReverb, 1, 4, 0), 0x44000000);
    post(cmd(AudioCmdEntry::kPlayerPort, 2, 0, 0), 0x55000000);
    flush_and_run();
    EXPECT_EQ(mem().read<uint8_t>(SeqChannel::reverb.at(chan(1, 4))), 0);
    EXPECT_EQ(mem().read<uint8_t>(MusicPlayer::ports.at(player(2))), 0);
}

// A channel's change bits are set only when the new value differs from the stored one, which the
// first post checks by repeating 0.5.
TEST_F(RingTest, ChannelValueCommandsMarkWhatChanged) {
    const uint32_t c = chan(0, 2);
    set_f32(SeqChannel::volume.at(c), 0.5f);
    post_f(cmd(AudioCmdEntry::kVolume, 0, 2, 0), 0.5f);  // unchanged: no flag
    flush_and_run();
    EXPECT_EQ(mem().read<uint8_t>(SeqChannel::changes.at(c)), 0);
    post_f(cmd(AudioCmdEntry::kVolumeScale, 0, 2, 0), 0.25f);
    post(cmd(AudioCmdEntry::kPan, 0, 2, 0), 0x40000000);
    post_f(cmd(AudioCmdEntry::kFreqScale, 0, 2, 0), 2.0f);
    post(cmd(AudioCmdEntry::kChannelPort, 0, 2, 7), 0x7F000000);
    // Port 7 is the last one a command may write. Port 8 would land just past it, so that byte
    // must stay 0.
    post(cmd(AudioCmdEntry::kChannelPort, 0, 2, 8), 0x7F000000);
    post(cmd(AudioCmdEntry::kNoNewNotes, 0, 2, 0), 0x01000000);
    post(cmd(AudioCmdEntry::kMuteBehaviour, 0, 2, 0), 0x68000000);
    post(cmd(AudioCmdEntry::kVibratoDepth, 0, 2, 0), 0x10000000);
    post(cmd(AudioCmdEntry::kVibratoRate, 0, 2, 0), 0x10000000);
    flush_and_run();
    // Three bits are set after the volume scale, pan and frequency scale all changed.
    EXPECT_EQ(mem().read<uint8_t>(SeqChannel::changes.at(c)), 0xE0);
    EXPECT_EQ(f32(SeqChannel::volume_scale.at(c)), 0.25f);
    EXPECT_EQ(mem().read<int8_t>(SeqChannel::pan.at(c)), 0x40);
    EXPECT_EQ(f32(SeqChannel::freq_scale.at(c)), 2.0f);
    EXPECT_EQ(mem().read<uint8_t>(SeqChannel::ports.at(c, 7)), 0x7F);
    EXPECT_EQ(mem().read<uint8_t>(SeqChannel::ports.at(c, 8)), 0);
    EXPECT_EQ(mem().read<uint8_t>(SeqChannel::flags.at(c)), 0x10);
    EXPECT_EQ(mem().read<uint8_t>(SeqChannel::mute_behaviour.at(c)), 0x68);
    // The byte is scaled up on the way in: depth by 8, so 0x10 becomes 0x80, and rate by 32, so
    // 0x10 becomes 0x200. The time of 1 goes with each target.
    EXPECT_EQ(mem().read<uint16_t>(SeqChannel::vibrato_depth_target.at(c)), 0x80);
    EXPECT_EQ(mem().read<uint16_t>(SeqChannel::vibrato_depth_time.at(c)), 1);
    EXPECT_EQ(mem().read<uint16_t>(SeqChannel::vibrato_rate_target.at(c)), 0x200);
    EXPECT_EQ(mem().read<uint16_t>(SeqChannel::vibrato_rate_time.at(c)), 1);
}

// Covers the units of the player values and the three fades. No player update runs between the
// batches, so steps and timers can be read just as the commands left them.
TEST_F(RingTest, PlayerCommandsAndFades) {
    const uint32_t p = player(0);
    set_f32(MusicPlayer::volume.at(p), 1.0f);
    post_f(cmd(AudioCmdEntry::kPlayerVolume, 0, 0, 0), 0.75f);
    post(cmd(AudioCmdEntry::kTempo, 0, 0, 0), 120);
    // Transposition is a signed byte at the top of the value word: 0xFE reads as -2.
    post(cmd(AudioCmdEntry::kTranspose, 0, 0, 0), 0xFE000000);
    post(cmd(AudioCmdEntry::kTempoChange, 0, 0, 0), static_cast<uint32_t>(-2));
    post(cmd(AudioCmdEntry::kFadeTo, 0, 126, 0), 10);  // 126/127 over 10 updates
    flush_and_run();
    EXPECT_EQ(f32(MusicPlayer::volume_scale.at(p)), 0.75f);
    EXPECT_EQ(mem().read<uint8_t>(MusicPlayer::flags.at(p)), MusicPlayer::kEnabled | MusicPlayer::kVolumeChanged);
    // Tempo is stored in units of 1/48 of the posted number, so 120 becomes 5760 and a change of
    // -2 becomes -96.
    EXPECT_EQ(mem().read<int16_t>(MusicPlayer::tempo.at(p)), 120 * 48);
    EXPECT_EQ(mem().read<int16_t>(MusicPlayer::transposition.at(p)), -2);
    EXPECT_EQ(mem().read<int16_t>(MusicPlayer::tempo_offset.at(p)), -96);
    EXPECT_EQ(f32(MusicPlayer::saved_volume.at(p)), 1.0f);
    EXPECT_EQ(mem().read<int16_t>(MusicPlayer::fade_timer.at(p)), 10);
    // The level is the channel byte divided by 127, and the step is the distance from the current
    // volume divided by the number of updates. The volume before the fade is saved for a later
    // fade back.
    EXPECT_FLOAT_EQ(f32(MusicPlayer::volume_step.at(p)), (126.0f / 127.0f - 1.0f) / 10.0f);

    set_f32(MusicPlayer::volume.at(p), 0.8f);
    // The byte is a percentage of the current volume: 0.8 * 50 / 100 = 0.4. A time of 0 sets the
    // volume without a fade, and 0.8 is saved.
    post(cmd(AudioCmdEntry::kFadeScaled, 0, 50, 0), 0);  // at once: half the current volume
    flush_and_run();
    EXPECT_FLOAT_EQ(f32(MusicPlayer::volume.at(p)), 0.4f);
    EXPECT_FLOAT_EQ(f32(MusicPlayer::saved_volume.at(p)), 0.8f);
    post(cmd(AudioCmdEntry::kFadeBack, 0, 0, 0), 4);
    flush_and_run();
    // Fading back aims at the saved volume: (0.8 - 0.4) / 4 = 0.1 per update.
    EXPECT_FLOAT_EQ(f32(MusicPlayer::volume_step.at(p)), 0.1f);
    EXPECT_EQ(mem().read<int16_t>(MusicPlayer::fade_timer.at(p)), 4);

    // While fading out to stop, fades are ignored.
    mem().write<uint8_t>(MusicPlayer::fade_state.at(p), MusicPlayer::kFadingToStop);
    // Both fades have a time of 0, so if either were obeyed the volume would jump at once, to 1.0
    // or to 0.8, instead of staying at 0.4.
    post(cmd(AudioCmdEntry::kFadeTo, 0, 127, 0), 0);
    post(cmd(AudioCmdEntry::kFadeBack, 0, 0, 0), 0);
    flush_and_run();
    EXPECT_FLOAT_EQ(f32(MusicPlayer::volume.at(p)), 0.4f);
}

// The neighbours are replaced, so the test sees only the arguments passed on and the state the
// commands themselves write.
TEST_F(RingTest, GlobalCommandsReachTheirNeighbours) {
    FakeFunction& load = replace<sequence_preload>("load sequence");
    FakeFunction& start = replace<sequence_start>("start sequence");
    FakeFunction& start_value = replace<sequence_start_with_value>("start with value");
    FakeFunction& disable = replace<music_player_stop>("disable player");
    FakeFunction& async4 = replace<sample_bank_load_async>("async load");
    FakeFunction& f6 = replace<sequence_unload_banks>("loader f6");
    // A volume other than 0 shows that starting with a fade-in silences the player first.
    set_f32(MusicPlayer::volume.at(player(1)), 0.5f);
    post(cmd(AudioCmdEntry::kLoadSequence, 0, 9, 0), 0);
    post(cmd(AudioCmdEntry::kStartSequence, 1, 7, 2), 30);
    post(cmd(AudioCmdEntry::kStartWithValue, 2, 8, 0), 0x1234);
    // The value is the fade-out time. Zero stops the player at once through music_player_stop,
    // while 5 only sets the fade state and timer of player 2 and makes no call.
    post(cmd(AudioCmdEntry::kStopPlayer, 0, 0, 0), 0);
    post(cmd(AudioCmdEntry::kStopPlayer, 2, 0, 0), 5);
    post(cmd(AudioCmdEntry::kAsyncLoadSampleBank, 1, 2, 3), 0);
    post(cmd(AudioCmdEntry::kUnloadSequenceBanks, 4, 5, 6), 0);
    post(cmd(AudioCmdEntry::kChannelMask, 1, 0, 0), 0xBEEF0000);
    post(cmd(AudioCmdEntry::kOutputMode, 0, 0, 0), 0x102);
    post(cmd(AudioCmdEntry::kReset, 0, 0, 0), 3);
    post(cmd(AudioCmdEntry::kPerCallRoutine, 0, 0, 0), 0x80123450);
    // With a count of 3, player 3 is out of range. If it were not skipped, its time of 0 would add
    // a second stop call.
    post(cmd(AudioCmdEntry::kStopPlayer, 3, 0, 0), 0);  // beyond the player count
    flush_and_run();
    ASSERT_EQ(load.call_count(), 1u);
    EXPECT_EQ(load.last_call().arg(0), 9u);
    EXPECT_EQ(load.last_call().arg(1), 3u);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.last_call().arg(0), 1u);
    EXPECT_EQ(start.last_call().arg(1), 7u);
    EXPECT_EQ(start.last_call().arg(2), 2u);
    EXPECT_EQ(mem().read<uint8_t>(MusicPlayer::fade_state.at(player(1))), MusicPlayer::kFadeInPending);
    EXPECT_EQ(mem().read<int16_t>(MusicPlayer::fade_in_time.at(player(1))), 30);
    EXPECT_EQ(mem().read<int16_t>(MusicPlayer::fade_timer.at(player(1))), 30);
    EXPECT_EQ(f32(MusicPlayer::volume.at(player(1))), 0.0f);
    ASSERT_EQ(start_value.call_count(), 1u);
    EXPECT_EQ(start_value.last_call().arg(2), 0x1234u);
    ASSERT_EQ(disable.call_count(), 1u);
    // The stop routine gets the player's address, whereas the start routines get its index.
    EXPECT_EQ(disable.last_call().arg(0), player(0));
    EXPECT_EQ(mem().read<uint8_t>(MusicPlayer::fade_state.at(player(2))), MusicPlayer::kFadingToStop);
    EXPECT_EQ(mem().read<int16_t>(MusicPlayer::fade_timer.at(player(2))), 5);
    ASSERT_EQ(async4.call_count(), 1u);
    EXPECT_EQ(async4.last_call().arg(0), 1u);
    EXPECT_EQ(async4.last_call().arg(2), 3u);
    EXPECT_EQ(async4.last_call().arg(3), 0x800B60A4u);
    EXPECT_EQ(f6.last_call().arg(0), 5u);
    // The masks are one halfword per player, so player 1's lies at offset 2. Its value comes from
    // the top half of the value word.
    EXPECT_EQ(mem().read<uint16_t>(Driver::channel_masks.at(kDriver) + 2), 0xBEEF);
    // Only the low byte of 0x102 is kept.
    EXPECT_EQ(mem().read<uint8_t>(Driver::output_mode.at(kDriver)), 2);
    // The reset command only records its state and the wanted configuration. The batch goes on, as
    // the routine posted after it is still set.
    EXPECT_EQ(mem().read<uint8_t>(Driver::reset_state.at(kDriver)), 5);
    EXPECT_EQ(mem().read<uint8_t>(Driver::config_index.at(kDriver)), 3);
    EXPECT_EQ(mem().read<uint32_t>(game::AudioDriverGlobals::per_call_routine.addr), 0x80123450u);
}

// Three enabled notes differ in one condition each: note 0 can be stopped, note 1 has its release
// state set, and note 2 has no layer, marked by 0xFFFFFFFF. Notes 0 and 1 share a layer whose
// channel asks for samples to stop on mute.
TEST_F(RingTest, MuteAndUnmuteAllPlayers) {
    constexpr uint32_t kNotes = 0x80540000, kLayer = 0x80541000;
    mem().write<uint32_t>(Driver::notes.at(kDriver), kNotes);
    mem().write<int32_t>(Driver::note_count.at(kDriver), 3);
    mem().write<uint32_t>(SeqLayer::channel.at(kLayer), chan(0, 0));
    mem().write<uint8_t>(SeqChannel::mute_behaviour.at(chan(0, 0)), SeqChannel::kMuteStopsSamples);
    for (uint32_t i = 0; i < 3; i++) {
        mem().write<uint8_t>(Note::synth.at(kNotes + Note::kSize * i), game::VoiceSynthParams::kEnabled);
        mem().write<uint32_t>(Note::layer.at(kNotes + Note::kSize * i), i == 2 ? 0xFFFFFFFF : kLayer);
    }
    mem().write<uint8_t>(Note::release_state.at(kNotes + Note::kSize), 1);  // not stopped while its state is set

    post(cmd(AudioCmdEntry::kMuteAll, 0, 0, 0), 0);
    flush_and_run();
    for (uint32_t i = 0; i < 3; i++) {
        // The flags are the first byte of the player record, so the player's address is read
        // directly.
        EXPECT_EQ(mem().read<uint8_t>(player(i)),
                  MusicPlayer::kEnabled | MusicPlayer::kMuted | MusicPlayer::kVolumeChanged);
    }
    // Posted with a value of 1. Unmuting clears the muted flag but leaves the volume marked as
    // changed, and afterwards only note 0 is marked finished.
    post(cmd(AudioCmdEntry::kUnmuteAll, 0, 0, 0), 1);
    flush_and_run();
    for (uint32_t i = 0; i < 3; i++)
        EXPECT_EQ(mem().read<uint8_t>(player(i)), MusicPlayer::kEnabled | MusicPlayer::kVolumeChanged);
    EXPECT_EQ(mem().read<uint8_t>(Note::synth.at(kNotes)),
              game::VoiceSynthParams::kEnabled | game::VoiceSynthParams::kFinished);
    EXPECT_EQ(mem().read<uint8_t>(Note::synth.at(kNotes + Note::kSize)), game::VoiceSynthParams::kEnabled);
    EXPECT_EQ(mem().read<uint8_t>(Note::synth.at(kNotes + 2 * Note::kSize)), game::VoiceSynthParams::kEnabled);
}

}  // namespace
}  // namespace audio_driver
