/*
 * Runs the music slot routines against hand-filled player records and checks slot states, player
 * ownership and the command records queued. The driver's side is replaced, so no player ever
 * starts or ends by itself: a test sets or clears a player's enabled flag to report that. One call
 * of music_update is one frame, and a slot takes notice of its player's flag in the next frame.
 * The usual order is therefore start, frame, enable, frame, which bring_up packs together.
 */
#include <gtest/gtest.h>

#include "sound_engine_fixture.h"

namespace game_sound_test {
namespace {

class MusicTest : public SoundEngineTest {
protected:
    static constexpr uint32_t kMusicRecords = 0x80240000;
    static constexpr uint32_t kMusicChannels = 0x80250000;

    void SetUp() override {
        SoundEngineTest::SetUp();
        // The command records music control makes are what the tests check.
        stop_player_ = &replace<sound_command_stop_player>("stop player");
        drop_music_ = &replace<sound_commands_drop_music>("drop music records");
        make_music_ = &replace<sound_command_for_music>("music record");
        resume_ = &replace<sound_command_resume_all>("resume all");
        clear_pool_ = &replace<sound_commands_init>("clear pool");
        // The fake has to return a usable address, because the music code writes the type, value
        // and mask address into the record after the call, and the tests read them back from
        // there.
        make_music_->does([this](uint8_t*, zadove_context* ctx) {
            // The size is read before the push, so the first record sits at kMusicRecords and the
            // second one kSize further on. Clearing music_made makes the next record reuse the
            // first address, so read old records before clearing.
            const uint32_t r = kMusicRecords + game::SoundCmdRecord::kSize * static_cast<uint32_t>(music_made.size());
            music_made.push_back(r);
            game::ret(ctx, r);
        });
        // Players 0 and 1 get 16 channel records each; the base fixture has done player 2. Sixteen
        // strides of 0x100 fill exactly 0x1000, so the two blocks do not overlap: channel 3 of
        // player 1 is at 0x80251300.
        for (uint32_t p = 0; p < 2; p++)
            for (uint32_t c = 0; c < 16; c++)
                record<game::MusicPlayer>(player_record(p))
                    .set(game::MusicPlayer::channels, c, kMusicChannels + 0x1000 * p + kChannelStride * c);
        // Comes last, so that whatever it calls meets the replaced functions and the filled player
        // records.
        caller.call(music_slots_free_all);
    }
    // Writes the whole flags word, so turning a player on or off also clears its other flag bits.
    void enable(int p, bool on) {
        put(player_record(static_cast<uint32_t>(p)), game::MusicPlayer::flags, on ? game::MusicPlayer::kEnabled : 0);
    }
    int32_t mstate(uint32_t s) { return get(s, M::state); }
    int16_t player(uint32_t s) { return get(s, M::player); }
    // Returns the slot's address, or 0 when the table is full. Mode 2 leaves other pieces playing,
    // while mode 0 asks for exclusive play and stops them.
    uint32_t now(int seq, int arg = 0, int mode = 2) {
        return static_cast<uint32_t>(caller.call(music_play, seq, arg, mode));
    }
    // Mode 0 waits until both players are free; mode 1 is content with one.
    uint32_t queued(int seq, int mode) { return static_cast<uint32_t>(caller.call(music_play_queued, seq, 0, mode)); }
    void frame() { caller.call(music_update); }
    uint32_t current() { return get(game::MusicControl::current); }
    // Runs a pending slot to playing on its player.
    void bring_up(uint32_t s) {
        // The first frame sends the start, provided the slot has no start delay and its player is
        // idle. A failed ASSERT leaves only this helper, and the calling test goes on.
        frame();
        ASSERT_EQ(mstate(s), M::kStarting);
        enable(player(s), true);
        frame();
        ASSERT_EQ(mstate(s), M::kPlaying);
    }

    std::vector<uint32_t> music_made;
    FakeFunction *stop_player_ = nullptr, *drop_music_ = nullptr, *make_music_ = nullptr, *resume_ = nullptr,
                 *clear_pool_ = nullptr;
};

TEST_F(MusicTest, ImmediateStartsTakeFreePlayersThenTheOtherOfTheCurrent) {
    uint32_t a = now(5);
    uint32_t b = now(6);
    EXPECT_EQ(player(a), 0);
    EXPECT_EQ(player(b), 1);
    bring_up(a);
    EXPECT_EQ(current(), a);
    // Both players have owners now. The current piece is a on player 0, so c takes player 1 from
    // b, although b was started later than a.
    uint32_t c = now(7);
    EXPECT_EQ(player(c), 1);
    EXPECT_EQ(get(game::MusicControl::player_owners[1]), c);
    EXPECT_EQ(mstate(c), M::kPending);
    EXPECT_EQ(get(a, M::sequence), 5);
}

TEST_F(MusicTest, StartDelayAndBusyPlayerHoldTheSequenceStart) {
    uint32_t a = now(9, 3, 2);
    // The delay and the busy player are two separate holds. Three frames pass without a start, and
    // only the frame after player 0 goes idle sends player 0, sequence 9 and argument 3.
    put(a, M::start_delay, 2);
    enable(0, true);  // the player still sounds from before
    frame();
    frame();
    EXPECT_EQ(start_sequence().call_count(), 0u);
    frame();
    EXPECT_EQ(start_sequence().call_count(), 0u);
    enable(0, false);
    frame();
    ASSERT_EQ(start_sequence().call_count(), 1u);
    EXPECT_EQ(start_sequence().last_call().arg(0), 0u);
    EXPECT_EQ(start_sequence().last_call().arg(1), 9u);
    EXPECT_EQ(start_sequence().last_call().arg(2), 3u);
    EXPECT_EQ(mstate(a), M::kStarting);
    frame();
    EXPECT_EQ(mstate(a), M::kStarting);  // never enabled: stays starting
}

TEST_F(MusicTest, QueuedStartsWaitForFreePlayers) {
    uint32_t a = now(5);
    bring_up(a);
    // Player 1 is free here, but mode 0 also needs player 0, which a is using.
    uint32_t q0 = queued(6, 0);
    frame();
    EXPECT_EQ(mstate(q0), M::kQueued);
    caller.call(music_slot_stop, q0, 0);  // a queued stop frees without posting
    EXPECT_EQ(mstate(q0), M::kFree);
    EXPECT_EQ(stop_player_->call_count(), 0u);
    EXPECT_EQ(get(game::MusicControl::newest_request), 0u);
    uint32_t q1 = queued(7, 1);
    frame();
    EXPECT_EQ(mstate(q1), M::kPending);
    EXPECT_EQ(player(q1), 1);
    q0 = queued(8, 0);
    frame();
    EXPECT_EQ(mstate(q0), M::kQueued);
    caller.call(music_slot_stop, a, 30);
    ASSERT_EQ(stop_player_->call_count(), 1u);
    EXPECT_EQ(stop_player_->last_call().arg(1), 30u);
    EXPECT_EQ(mstate(a), M::kStopping);
    // Clearing the flag stands for the end of the fade. Together with the cancelled q1 this frees
    // both players, so one frame both releases a and moves q0 on.
    enable(0, false);
    caller.call(music_slot_stop, q1, 0);  // pending: cancelled, player 1 freed
    frame();
    EXPECT_EQ(mstate(a), M::kFree);
    EXPECT_EQ(mstate(q0), M::kPending);
}

TEST_F(MusicTest, ExclusivePieceRestartsOnceBothPlayersAreFree) {
    uint32_t a = now(5, 0, 2);
    bring_up(a);
    uint32_t b = now(6, 0, 0);  // exclusive: a gets a keep mark and a stop
    EXPECT_EQ(get(a, M::keep), 1);
    ASSERT_EQ(stop_player_->call_count(), 1u);
    EXPECT_EQ(player(b), 1);
    bring_up(b);
    // a's player still sounds: b gives up and queues itself again.
    frame();
    EXPECT_EQ(mstate(b), M::kQueued);
    EXPECT_EQ(get(b, M::start_arg), 0);
    // With both players idle a single frame settles both slots. The keep mark makes a finish as
    // kEnded, where an ordinary stopped piece becomes kFree.
    enable(1, false);
    enable(0, false);
    frame();
    EXPECT_EQ(mstate(a), M::kEnded);
    EXPECT_EQ(mstate(b), M::kPending);
}

TEST_F(MusicTest, StoppedPieceDoesNotReleaseItsSuccessorsPlayer) {
    uint32_t a = now(5);
    bring_up(a);
    uint32_t b = now(6);
    bring_up(b);
    uint32_t c = now(7);  // both owned: takes the other player of the current (b)
    EXPECT_EQ(player(c), 0);
    // Slot a still names player 0 when it ends, but c owns that player by now. The release must
    // compare owners first, or c would lose its player.
    caller.call(music_slot_stop, a, 0);
    enable(0, false);
    frame();
    EXPECT_EQ(mstate(a), M::kFree);
    EXPECT_EQ(get(game::MusicControl::player_owners[0]), c);
}

TEST_F(MusicTest, SlotUpdateQueuesRecordsForChanges) {
    uint32_t a = now(5);
    bring_up(a);
    // Drops the records made during bring_up, so that the indices below count from this frame.
    music_made.clear();
    // The update builds the seen mask from the channel flags: this flag on channel 3 gives bit 3,
    // 0x0008, the same bit that is requested below.
    put(kMusicChannels + kChannelStride * 3, game::SeqChannel::flags, game::SeqChannel::kNoNewNotes);
    caller.call(music_slot_set_volume, a, zadove_float_to_bits(0.5f), 0);
    // A ramp from 0 to -60 over 2 frames: the first frame queues -30, the second -60.
    caller.call(music_slot_set_player_param, a, -60, 2);
    caller.call(music_slot_set_enable_bit, a, 3, 1);
    caller.call(music_slot_set_volume_mask, a, 0x12);
    frame();
    // Seen mask matches the wanted one: no type 11.
    EXPECT_EQ(get(a, M::enable_mask_seen), 0x0008);
    ASSERT_EQ(music_made.size(), 3u);
    EXPECT_EQ(get(music_made[0], game::SoundCmdRecord::type), game::SoundCmdRecord::kTypePlayerVolume);
    EXPECT_EQ(get(music_made[0], game::SoundCmdRecord::value), 0.5f);
    EXPECT_EQ(get(music_made[1], game::SoundCmdRecord::type), game::SoundCmdRecord::kTypePlayerParam);
    EXPECT_EQ(get(music_made[1], game::SoundCmdRecord::value), -30.0f);
    EXPECT_EQ(get(music_made[2], game::SoundCmdRecord::type), game::SoundCmdRecord::kTypeFrequency);
    EXPECT_EQ(get(music_made[2], game::SoundCmdRecord::mask_addr), M::volume_mask_wanted.at(a));
    EXPECT_EQ(get(a, M::volume_mask_applied), 0x12);
    music_made.clear();
    // The wanted bit is now clear while channel 3 still carries its flag, so the masks differ and
    // a channel flags record comes first, ahead of the last ramp step.
    caller.call(music_slot_set_enable_bit, a, 3, 0);
    frame();
    ASSERT_EQ(music_made.size(), 2u);
    EXPECT_EQ(get(music_made[0], game::SoundCmdRecord::type), game::SoundCmdRecord::kTypeChannelFlags);
    EXPECT_EQ(get(music_made[0], game::SoundCmdRecord::mask_addr), M::enable_mask_wanted.at(a));
    EXPECT_EQ(get(music_made[1], game::SoundCmdRecord::value), -60.0f);
}

TEST_F(MusicTest, ModeStepSwitchesArrangements) {
    uint32_t a = now(5);
    put(game::SoundLayer::main_music, a);
    put(a, M::volume_mask_wanted, 0x1234);
    caller.call(music_mode_step, 2);
    EXPECT_EQ(get(game::SoundLayer::last_music_mode), 2);
    EXPECT_EQ(get(a, M::enable_mask_wanted), 0x7800);
    EXPECT_EQ(get(a, M::volume_mask_wanted), 0x1234);
    // 0x3F2B851F is 0.67f; comparing the bits demands the exact float.
    EXPECT_EQ(zadove_float_to_bits(get(M::channel_volume.at(a), game::RampTriple::target)), 0x3F2B851Fu);
    EXPECT_EQ(get(M::player_param.at(a), game::RampTriple::target), -60.0f);
    EXPECT_EQ(get(M::player_param.at(a), game::RampTriple::frames_left), 60);
    struct Case {
        int seq, mode;
        uint16_t enable, chvol;
    } cases[] = {{37, 2, 0x4000, 0x017B}, {10, 2, 0x7800, 0x0391}, {14, 3, 0x0000, 0},
                 {4, 3, 0x47FF, 0},       {53, 0, 0x4000, 0},      {1, 1, 0x7800, 0}};
    for (const auto& c : cases) {
        // Every row starts from the same masks. No row expects 0xFFFF, so each one proves that the
        // step wrote the enable mask.
        put(a, M::sequence, static_cast<int16_t>(c.seq));
        put(a, M::volume_mask_wanted, 0);
        put(a, M::enable_mask_wanted, 0xFFFF);
        caller.call(music_mode_step, c.mode);
        EXPECT_EQ(get(a, M::enable_mask_wanted), c.enable) << c.seq << "/" << c.mode;
        EXPECT_EQ(get(a, M::volume_mask_wanted), c.chvol) << c.seq << "/" << c.mode;
    }
    // Piece 36 takes the variant choice, which acts only in scene 15.
    put(a, M::sequence, 36);
    put(a, M::enable_mask_wanted, 0x1111);
    caller.call(music_mode_step, 0);
    EXPECT_EQ(get(a, M::enable_mask_wanted), 0x1111);
    put(game::SoundLayer::scene_code, 15);
    put(game::SoundLayer::last_music_variant, 4);
    caller.call(music_mode_step, 2);
    EXPECT_EQ(get(a, M::enable_mask_wanted), 0x7863);
    caller.call(music_choose_variant, 9);
    EXPECT_EQ(get(a, M::enable_mask_wanted), 0x784B);
    // No handle: nothing, not even the mode word.
    put(game::SoundLayer::main_music, 0);
    // A step that got past the handle check would have stored 1; the mode word still holds the 2
    // of the step before.
    caller.call(music_mode_step, 1);
    EXPECT_EQ(get(game::SoundLayer::last_music_mode), 2);
}

TEST_F(MusicTest, StartUpStopsEverythingAndFreesTheTable) {
    uint32_t a = now(5);
    caller.call(music_init);
    EXPECT_EQ(mstate(a), M::kFree);
    EXPECT_EQ(clear_pool_->call_count(), 1u);
    EXPECT_EQ(resume_->call_count(), 1u);
    ASSERT_EQ(stop_player_->call_count(), 3u);
    EXPECT_EQ(stop_player_->calls()[2].arg(0), 2u);
    EXPECT_EQ(sequence_port().call_count(), 1u);  // the effect sequence restarts
    // Taking every slot shows that the whole table was freed, since one slot left in use would
    // make a start in this loop return 0.
    for (uint32_t i = 0; i < game::MusicControl::slots.count; i++) EXPECT_NE(now(1), 0u);
    EXPECT_EQ(now(1), 0u);
    EXPECT_EQ(caller.call(music_other_player, 2), static_cast<gpr>(-1));
}

}  // namespace
}  // namespace game_sound_test
