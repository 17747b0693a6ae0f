/*
 * Follows music slots through queued, pending, starting, playing, stopping and ended, and checks
 * how they claim the two music players. Starts go through now or queued, frame runs one step over
 * the slots, and enable plays the part of the driver by switching a player's top bit, which is
 * what lets a slot get past starting or stopping. Stops, sequence starts and record makers are
 * fakes whose calls and records the tests read. State stays in console memory between frames, so
 * the order of starts, enables and frames is part of each test.
 */
#include <gtest/gtest.h>

#include "fixture.h"

namespace s2_test {
namespace {

namespace M = game::sound::s2::music;

class MusicTest : public SoundTest {
protected:
    static constexpr uint32_t kMusicRecords = 0x80240000;
    static constexpr uint32_t kMusicChannels = 0x80250000;

    void SetUp() override {
        SoundTest::SetUp();
        stop_player_ = std::make_unique<FakeFunction>(cmd::kStopPlayer, "stop player");
        drop_music_ = std::make_unique<FakeFunction>(cmd::kDropMusicRecords, "drop music records");
        make_music_ = std::make_unique<FakeFunction>(cmd::kMakeForMusic, "music record");
        resume_ = std::make_unique<FakeFunction>(cmd::kResumeAll, "resume all");
        clear_pool_ = std::make_unique<FakeFunction>(cmd::kClearPool, "clear pool");
        make_music_->does([this](uint8_t*, zadove_context* ctx) {
            uint32_t r = kMusicRecords + 0x48 * static_cast<uint32_t>(music_made.size());
            music_made.push_back(r);
            ctx->r2 = static_cast<int32_t>(r);
        });
        // Gives both music players 16 channel records, with the players 0x1000 bytes apart:
        // channel 3 of player 1 is at 0x80251300.
        for (int p = 0; p < 2; p++)
            for (uint32_t c = 0; c < 16; c++)
                mem().write<uint32_t>(M::player_rec(p) + kPlayerChannels + 4 * c,
                                      kMusicChannels + 0x1000 * static_cast<uint32_t>(p) + 0x100 * c);
        caller.call(func_80019F90);
    }
    void enable(int p, bool on) { mem().write<uint32_t>(M::player_rec(p), on ? 0x80000000u : 0u); }
    int32_t mstate(uint32_t s) { return mem().read<int32_t>(s + M::kState); }
    int16_t player(uint32_t s) { return mem().read<int16_t>(s + M::kPlayer); }
    // Returns the slot address, or 0 when the slot table is full.
    uint32_t now(int seq, int arg = 0, int mode = 2) {
        return static_cast<uint32_t>(caller.call(func_8001A7A0, seq, arg, mode));
    }
    uint32_t queued(int seq, int mode) { return static_cast<uint32_t>(caller.call(func_8001A850, seq, 0, mode)); }
    void frame() { caller.call(func_8001A028); }
    uint32_t current() { return mem().read<uint32_t>(M::kCurrent); }
    // Runs a pending slot to playing on its player.
    void bring_up(uint32_t s) {
        frame();
        ASSERT_EQ(mstate(s), M::kStarting);
        enable(player(s), true);
        frame();
        ASSERT_EQ(mstate(s), M::kPlaying);
    }

    std::vector<uint32_t> music_made;
    std::unique_ptr<FakeFunction> stop_player_, drop_music_, make_music_, resume_, clear_pool_;
};

TEST_F(MusicTest, ImmediateStartsTakeFreePlayersThenTheOtherOfTheCurrent) {
    uint32_t a = now(5);
    uint32_t b = now(6);
    EXPECT_EQ(player(a), 0);
    EXPECT_EQ(player(b), 1);
    bring_up(a);
    EXPECT_EQ(current(), a);
    // Both players are owned now. The current piece a sits on player 0, so c takes player 1 away
    // from b.
    uint32_t c = now(7);
    EXPECT_EQ(player(c), 1);
    EXPECT_EQ(mem().read<uint32_t>(M::kOwners + 4), c);
    EXPECT_EQ(mstate(c), M::kPending);
    // a still holds its number, so c did not take over the slot of the current piece.
    EXPECT_EQ(mem().read<int16_t>(a + M::kSeq), 5);
}

TEST_F(MusicTest, StartDelayAndBusyPlayerHoldTheSequenceStart) {
    uint32_t a = now(9, 3, 2);
    // With a delay of 2, no start may come in the first two frames. The third shows that the
    // enabled player still holds the start back, and the fourth, after the player goes quiet,
    // makes it.
    mem().write<int16_t>(a + M::kDelay, 2);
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
    // Mode 0 waits for both players, so this slot stays queued although player 1 is free. Mode 1,
    // used for q1 below, is content with one player and becomes pending in the next frame.
    uint32_t q0 = queued(6, 0);
    frame();
    EXPECT_EQ(mstate(q0), M::kQueued);
    caller.call(func_8001A900, q0, 0);  // a queued stop frees without posting
    EXPECT_EQ(mstate(q0), M::kFree);
    EXPECT_EQ(stop_player_->call_count(), 0u);
    EXPECT_EQ(mem().read<uint32_t>(M::kNewest), 0u);
    uint32_t q1 = queued(7, 1);
    frame();
    EXPECT_EQ(mstate(q1), M::kPending);
    EXPECT_EQ(player(q1), 1);
    q0 = queued(8, 0);
    frame();
    EXPECT_EQ(mstate(q0), M::kQueued);
    // The second argument, 30, must reach the player stop unchanged. The slot then stays in
    // stopping until its player is switched off.
    caller.call(func_8001A900, a, 30);
    ASSERT_EQ(stop_player_->call_count(), 1u);
    EXPECT_EQ(stop_player_->last_call().arg(1), 30u);
    EXPECT_EQ(mstate(a), M::kStopping);
    enable(0, false);
    caller.call(func_8001A900, q1, 0);  // pending: cancelled, player 1 freed
    // One frame does both steps: it frees a, whose player has gone quiet, and then finds both
    // players free for q0.
    frame();
    EXPECT_EQ(mstate(a), M::kFree);
    EXPECT_EQ(mstate(q0), M::kPending);
}

TEST_F(MusicTest, ExclusivePieceRestartsOnceBothPlayersAreFree) {
    uint32_t a = now(5, 0, 2);
    bring_up(a);
    uint32_t b = now(6, 0, 0);  // exclusive: a gets a keep mark and a stop
    EXPECT_EQ(mem().read<int32_t>(a + M::kKeep), 1);
    ASSERT_EQ(stop_player_->call_count(), 1u);
    EXPECT_EQ(player(b), 1);
    bring_up(b);
    // a's player still sounds: b gives up and queues itself again.
    frame();
    EXPECT_EQ(mstate(b), M::kQueued);
    EXPECT_EQ(mem().read<int16_t>(b + M::kArg), 0);
    // With both players off, one frame finishes a and lets b go on. The keep mark makes a end up
    // as ended, where a plain stop would leave it free.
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
    caller.call(func_8001A900, a, 0);
    enable(0, false);
    frame();
    EXPECT_EQ(mstate(a), M::kFree);
    // a was started on player 0, which c has since taken. Releasing a must therefore check who
    // owns the player; clearing the owner word regardless would lose the claim of c.
    EXPECT_EQ(mem().read<uint32_t>(M::kOwners), c);
}

TEST_F(MusicTest, SlotUpdateQueuesRecordsForChanges) {
    uint32_t a = now(5);
    bring_up(a);
    // Drops the records made while the piece was brought up, so the indices below count from the
    // changes made here.
    music_made.clear();
    // Makes the driver show channel 3 as enabled. The slot update turns this into bit 3 of the
    // seen mask, 0x0008, which is also what the enable call for channel 3 asks for.
    mem().write<uint32_t>(kMusicChannels + 0x100 * 3, 1u << 28);
    caller.call(func_8001ADC4, a, zadove_float_to_bits(0.5f), 0);
    // Moves the parameter to -60 over 2 frames, so the first frame sends -30 and the second,
    // further down, sends -60.
    caller.call(func_8001ADE8, a, -60, 2);
    caller.call(func_8001AE1C, a, 3, 1);
    caller.call(func_8001AEC4, a, 0x12);
    frame();
    // Seen mask matches the wanted one: no type 11.
    EXPECT_EQ(mem().read<uint16_t>(a + M::kEnableSeen), 0x0008);
    ASSERT_EQ(music_made.size(), 3u);
    EXPECT_EQ(mem().read<int32_t>(music_made[0]), cmd::kPlayerVolume);
    EXPECT_EQ(f(music_made[0] + cmd::kValue), 0.5f);
    EXPECT_EQ(mem().read<int32_t>(music_made[1]), cmd::kPlayerParam);
    EXPECT_EQ(f(music_made[1] + cmd::kValue), -30.0f);
    EXPECT_EQ(mem().read<int32_t>(music_made[2]), cmd::kChannelVolume);
    // The record carries the address of the mask word in the slot, not the mask itself.
    EXPECT_EQ(mem().read<uint32_t>(music_made[2] + cmd::kMask), a + M::kChVolWanted);
    EXPECT_EQ(mem().read<uint16_t>(a + M::kChVolApplied), 0x12);
    music_made.clear();
    // Channel 3 is now unwanted while the driver still shows it enabled, so a channel flags record
    // comes out. The volume has reached its target and sends nothing more.
    caller.call(func_8001AE1C, a, 3, 0);
    frame();
    ASSERT_EQ(music_made.size(), 2u);
    EXPECT_EQ(mem().read<int32_t>(music_made[0]), cmd::kChannelFlags);
    EXPECT_EQ(mem().read<uint32_t>(music_made[0] + cmd::kMask), a + M::kEnableWanted);
    EXPECT_EQ(f(music_made[1] + cmd::kValue), -60.0f);
}

TEST_F(MusicTest, ModeStepSwitchesArrangements) {
    uint32_t a = now(5);
    mem().write<uint32_t>(M::kHandle, a);
    // A marker value: this mode change must leave the channel volume mask of piece 5 alone.
    mem().write<uint16_t>(a + M::kChVolWanted, 0x1234);
    caller.call(func_800186E0, 2);
    EXPECT_EQ(mem().read<int32_t>(M::kModeWord), 2);
    EXPECT_EQ(mem().read<uint16_t>(a + M::kEnableWanted), 0x7800);
    EXPECT_EQ(mem().read<uint16_t>(a + M::kChVolWanted), 0x1234);
    // Compared by bits to avoid any rounding; the word is the float nearest to 0.67.
    EXPECT_EQ(mem().read<uint32_t>(a + M::kChVol + slot::kTarget), 0x3F2B851Fu);
    EXPECT_EQ(f(a + M::kParam + slot::kTarget), -60.0f);
    EXPECT_EQ(mem().read<int16_t>(a + M::kParam + slot::kFrames), 60);
    struct Case {
        int seq, mode;
        uint16_t enable, chvol;
    } cases[] = {{37, 2, 0x4000, 0x017B}, {10, 2, 0x7800, 0x0391}, {14, 3, 0x0000, 0}, {4, 3, 0x47FF, 0},
                 {53, 0, 0x4000, 0},      {1, 1, 0x7800, 0}};
    for (const auto& c : cases) {
        mem().write<int16_t>(a + M::kSeq, static_cast<int16_t>(c.seq));
        // Both masks are reset before every case so that a result cannot be left over from the one
        // before. Starting from 0xFFFF also proves that the expected 0x0000 of piece 14 was really
        // written.
        mem().write<uint16_t>(a + M::kChVolWanted, 0);
        mem().write<uint16_t>(a + M::kEnableWanted, 0xFFFF);
        caller.call(func_800186E0, c.mode);
        EXPECT_EQ(mem().read<uint16_t>(a + M::kEnableWanted), c.enable) << c.seq << "/" << c.mode;
        EXPECT_EQ(mem().read<uint16_t>(a + M::kChVolWanted), c.chvol) << c.seq << "/" << c.mode;
    }
    // Piece 36 takes the variant choice, which acts only in scene 15.
    mem().write<int16_t>(a + M::kSeq, 36);
    // Another marker: outside scene 15 the variant choice must not touch the mask.
    mem().write<uint16_t>(a + M::kEnableWanted, 0x1111);
    caller.call(func_800186E0, 0);
    EXPECT_EQ(mem().read<uint16_t>(a + M::kEnableWanted), 0x1111);
    mem().write<int16_t>(M::kSceneCode, 15);
    mem().write<int32_t>(M::kVariant, 4);
    caller.call(func_800186E0, 2);
    EXPECT_EQ(mem().read<uint16_t>(a + M::kEnableWanted), 0x7863);
    caller.call(func_80018B78, 9);
    EXPECT_EQ(mem().read<uint16_t>(a + M::kEnableWanted), 0x784B);
    // No handle: nothing, not even the mode word.
    mem().write<uint32_t>(M::kHandle, 0);
    caller.call(func_800186E0, 1);
    // The 2 comes from the last step with a handle, so a stored 1 would show up here.
    EXPECT_EQ(mem().read<int32_t>(M::kModeWord), 2);
}

TEST_F(MusicTest, StartUpStopsEverythingAndFreesTheTable) {
    uint32_t a = now(5);
    caller.call(func_80018F90);
    EXPECT_EQ(mstate(a), M::kFree);
    EXPECT_EQ(clear_pool_->call_count(), 1u);
    EXPECT_EQ(resume_->call_count(), 1u);
    // Three stops: one for each of the two music players and one for player 2, which plays the
    // effects.
    ASSERT_EQ(stop_player_->call_count(), 3u);
    EXPECT_EQ(stop_player_->calls()[2].arg(0), 2u);
    EXPECT_EQ(sequence_port().call_count(), 1u);  // the effect sequence restarts
    // Filling the whole table again proves that start-up freed every slot, and the start after
    // that must fail with 0.
    for (int i = 0; i < M::kCount; i++) EXPECT_NE(now(1), 0u);
    EXPECT_EQ(now(1), 0u);
    EXPECT_EQ(caller.call(func_8001A5C4, 2), static_cast<gpr>(-1));
}

}  // namespace
}  // namespace s2_test
