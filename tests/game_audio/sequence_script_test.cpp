// The common script commands and the sequence script, run by the player
// update on scripts in console memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sequence_fixture.h"

namespace audio_sequence {
namespace {

// Writes short scripts as bytes at the sequence's base, runs them by ticking the player or a
// channel, and checks the cursor and the fields they leave. A script runs until a command makes it
// wait, ends it or pauses the player, so one tick covers several commands. FE waits one tick and
// closes most scripts here. The cursor's value, position and stack depth carry data from command
// to command. Warnings are read from the captured standard error.
class SequenceScriptTest : public SequenceTest {};

// The search goes on one character after each hit, so repeated warnings in one text are counted
// separately.
int count_of(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
    return n;
}

TEST_F(SequenceScriptTest, CommonCommands) {
    struct Row {
        const char* what;
        std::vector<uint8_t> main;  // at offset 0
        std::vector<uint8_t> sub;   // at offset 0x10
        int8_t value;
        uint8_t depth;
        uint16_t delay;
    };
    // CC sets the value, so the value at the end tells which path ran. Relative branches count
    // from the byte after their operand: F4 2 skips the two bytes of CC 7. Absolute jumps take a
    // two-byte offset from the base, here 0x10. FC subtracts 1 from 5 in its subroutine and FF
    // returns with 4. In a delay a first byte with its top bit set brings a second one: 0x81 0x00
    // is 0x100.
    const Row rows[] = {
        {"F4 skips", {0xCC, 5, 0xF4, 2, 0xCC, 7, 0xFE}, {}, 5, 0, 1},
        {"F2 branches on negative", {0xCC, 0xFF, 0xF2, 2, 0xCC, 7, 0xFE}, {}, -1, 0, 1},
        {"F2 falls through on 0", {0xCC, 0, 0xF2, 2, 0xCC, 7, 0xFE}, {}, 7, 0, 1},
        {"F3 branches on 0", {0xCC, 0, 0xF3, 2, 0xCC, 7, 0xFE}, {}, 0, 0, 1},
        {"F5 jumps on >= 0", {0xCC, 0, 0xF5, 0, 0x10, 0xCC, 7, 0xFE}, {0xCC, 3, 0xFE}, 3, 0, 1},
        {"F9 stays on >= 0", {0xCC, 0, 0xF9, 0, 0x10, 0xCC, 7, 0xFE}, {0xCC, 3, 0xFE}, 7, 0, 1},
        {"FA jumps on 0", {0xCC, 0, 0xFA, 0, 0x10, 0xCC, 7, 0xFE}, {0xCC, 3, 0xFE}, 3, 0, 1},
        {"FB jumps", {0xCC, 1, 0xFB, 0, 0x10, 0xCC, 7, 0xFE}, {0xCC, 3, 0xFE}, 3, 0, 1},
        {"FC calls, FF returns", {0xCC, 5, 0xFC, 0, 0x10, 0xFE}, {0xC8, 1, 0xFF}, 4, 0, 1},
        {"FD 0 goes on at once", {0xCC, 1, 0xFD, 0, 0xCC, 2, 0xFE}, {}, 2, 0, 1},
        {"FD two-byte delay", {0xCC, 1, 0xFD, 0x81, 0x00}, {}, 1, 0, 0x100},
        {"F6 leaves a loop", {0xF8, 3, 0xF6, 0xFE}, {}, 0, 0, 1},
        {"CE n keeps below n", {0xCE, 3, 0xFE}, {}, 2, 0, 1},
    };
    // The last row reduces this to 11 mod 3 = 2.
    put(kDriver, Driver::random_seed, 0x2Cu);  // >> 2 is 11
    for (const Row& r : rows) {
        // Clearing both areas keeps bytes of the previous row from running as part of this one.
        for (uint32_t i = 0; i < 0x20; i++) mem().write<uint8_t>(kSeq + i, 0);
        uint32_t a = kSeq;
        for (uint8_t b : r.main) mem().write<uint8_t>(a++, b);
        a = kSeq + 0x10;
        for (uint8_t b : r.sub) mem().write<uint8_t>(a++, b);
        start_player();
        // start_player() leaves the value alone, so it is cleared here to keep the rows
        // independent.
        put(player_cursor(), ScriptState::value, 0);
        tick_player();
        EXPECT_EQ(value_of(player_cursor()), r.value) << r.what;
        EXPECT_EQ(get(player_cursor(), ScriptState::depth), r.depth) << r.what;
        EXPECT_EQ(get(player(), MusicPlayer::delay), r.delay) << r.what;
    }
}

// A loop count of 0 runs the body 256 times; 1 once (counted in the
// channel's 16-bit register).
TEST_F(SequenceScriptTest, LoopCountsOneAndZero) {
    for (auto [count, runs] : {std::pair{1, 1}, std::pair{0, 256}, std::pair{3, 3}}) {
        // The body between F8 and F7 is BC, which adds its 16-bit operand, 1, to the register. The
        // count is a byte that is lowered before it is tested, so 0 wraps to 255 and gives 256
        // runs.
        script(0, {0xF8, static_cast<uint8_t>(count), 0xBC, 0x00, 0x01, 0xF7, 0xFE});
        start_channel(0, 0);
        put(channel(0), SeqChannel::script_register, 0);
        tick_channel(0);
        EXPECT_EQ(get(channel(0), SeqChannel::script_register), runs) << "count " << count;
        EXPECT_EQ(get(channel_cursor(0), ScriptState::depth), 0);
    }
}

TEST_F(SequenceScriptTest, EndAtDepthZeroStopsThePlayerAndItsChannels) {
    script(0, {0xFF});
    // The channel waits a tick and jumps back: F4 ends at 0x23, and 0x23 - 3 = 0x20. It would go
    // on for good, so its finished flag must come from the player's end.
    script(0x20, {0xFE, 0xF4, static_cast<uint8_t>(-3)});
    start_player();
    start_channel(0, 0x20);
    tick_player();
    EXPECT_EQ(get(player(), MusicPlayer::flags) & (MusicPlayer::kEnabled | MusicPlayer::kFinished),
              MusicPlayer::kFinished);
    EXPECT_EQ(get(channel(0), SeqChannel::flags) & (SeqChannel::kEnabled | SeqChannel::kFinished),
              SeqChannel::kFinished);
}

TEST_F(SequenceScriptTest, ReadingPortsZeroAndOneEmptiesThem) {
    // 8n reads port n into the value, and C7 with an addend of 0 stores it at an offset from the
    // base. Each port is read twice, so the second read shows what the first one left.
    script(0, {0x80, 0xC7, 0, 0, 0x40, 0x80, 0xC7, 0, 0, 0x41, 0x82, 0xC7, 0, 0, 0x42, 0x82, 0xC7, 0, 0, 0x43, 0xFE});
    start_player();
    MusicPlayer::ports.set(rdram(), player(), 0, 5);
    MusicPlayer::ports.set(rdram(), player(), 2, 7);
    tick_player();
    EXPECT_EQ(mem().read<int8_t>(kSeq + 0x40), 5);
    // An emptied port reads as -1; port 2 keeps its 7 through both reads.
    EXPECT_EQ(mem().read<int8_t>(kSeq + 0x41), -1);
    EXPECT_EQ(mem().read<int8_t>(kSeq + 0x42), 7);
    EXPECT_EQ(mem().read<int8_t>(kSeq + 0x43), 7);
}

TEST_F(SequenceScriptTest, TempoIsHeldBetweenOneAndTheThreshold) {
    // The operand is multiplied by 48: 60 gives 2880, while 255 gives 12240 and is cut to the
    // threshold of 5760. An operand of 0 is raised to 1, so the accumulator still advances.
    for (auto [byte, tempo] : {std::pair{255, 5760}, std::pair{0, 1}, std::pair{60, 2880}}) {
        script(0, {0xDD, static_cast<uint8_t>(byte), 0xFE});
        start_player();
        tick_player();
        EXPECT_EQ(get(player(), MusicPlayer::tempo), tempo) << byte;
    }
}

TEST_F(SequenceScriptTest, FadeOutWithoutDurationLocksTheFadeCommandsOut) {
    // The first DA starts a fade-out of length 0. The second DA, a fade-in over 60, and the DB
    // volume after it must then have no effect.
    script(0, {0xDA, 2, 0, 0, 0xDA, 1, 0, 60, 0xDB, 64, 0xFE});
    start_player();
    tick_player();
    EXPECT_EQ(get(player(), MusicPlayer::fade_state), MusicPlayer::kFadingToStop);
    EXPECT_EQ(get(player(), MusicPlayer::fade_timer), 0);
    EXPECT_EQ(get(player(), MusicPlayer::fade_in_time), 0);
    EXPECT_FLOAT_EQ(get(player(), MusicPlayer::volume), 1.0f);
    // With the timer at 0 the volume update has no fade to finish, and so it does not reach the
    // stop that would end a timed fade-out.
    caller.call(music_player_update_volume, player());
    EXPECT_NE(get(player(), MusicPlayer::flags) & MusicPlayer::kEnabled, 0) << "no fade runs, the player plays on";
}

TEST_F(SequenceScriptTest, VolumeAfterAFadeInRampsFromSilence) {
    // DA 1 sets a fade-in time of 60, and DB then gives the target, 127 / 127 = 1. The volume
    // starts at 0 and gains 1/60 per step, reaching the target after 60 steps.
    script(0, {0xDA, 1, 0, 60, 0xDB, 127, 0xFE});
    start_player();
    tick_player();
    EXPECT_EQ(get(player(), MusicPlayer::fade_state), MusicPlayer::kFading);
    EXPECT_EQ(get(player(), MusicPlayer::fade_timer), 60);
    EXPECT_FLOAT_EQ(get(player(), MusicPlayer::volume), 0.0f);
    EXPECT_FLOAT_EQ(get(player(), MusicPlayer::volume_step), 1.0f / 60);
}

TEST_F(SequenceScriptTest, TableCallRefusesAtDepthThreeAndForMinusOne) {
    // A table of two offsets: value 0 picks 0x50 and value 1 picks 0x60.
    script(0x30, {0x00, 0x50, 0x00, 0x60});
    for (auto [value, depth, jumps] : {std::tuple{1, 0, true}, std::tuple{-1, 0, false}, std::tuple{0, 3, false}}) {
        // A refused call must still read its two-byte operand, or the table's offset would run as
        // commands.
        script(0, {0xCD, 0x00, 0x30, 0xFE});
        script(0x50, {0xFE});
        script(0x60, {0xFE});
        start_player();
        put(player_cursor(), ScriptState::value, value);
        put(player_cursor(), ScriptState::depth, depth);
        tick_player();
        // A taken call runs the FE at 0x60 and stops behind it at 0x61. A refused one runs the FE
        // at offset 3 and stops at 4.
        EXPECT_EQ(position_of(player_cursor()), jumps ? kSeq + 0x61 : kSeq + 4) << value << " " << depth;
        EXPECT_EQ(get(player_cursor(), ScriptState::depth), jumps ? depth + 1 : depth);
    }
}

// The stack has four entries: a call, a loop start or a channel table call
// at depth 4 is refused, the script goes on at the next command, and the
// player warns once until it is reset.
TEST_F(SequenceScriptTest, PushesAtDepthFourAreRefusedWithOneWarning) {
    // The first tick meets a call and a loop start, sets 9 and waits at offset 8; the second meets
    // another call and waits at 12. Three pushes are refused over two ticks, yet one warning is
    // expected.
    script(0, {0xFC, 0x00, 0x50, 0xF8, 2, 0xCC, 9, 0xFE, 0xFC, 0x00, 0x50, 0xFE});
    script(0x50, {0xFE});
    start_player();
    put(player_cursor(), ScriptState::depth, 4);
    // The counters are read together as one word, so a change to any of these four bytes would
    // show.
    const uint32_t counters = mem().read<uint32_t>(ScriptState::counters.at(player_cursor()));
    testing::internal::CaptureStderr();
    tick_player();
    tick_player();
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(warnings, "[AUDIO]"), 1) << warnings;
    // A refused loop start must read its count as well; otherwise the 2 would run as a command
    // before CC 9.
    EXPECT_EQ(value_of(player_cursor()), 9);
    EXPECT_EQ(get(player_cursor(), ScriptState::depth), 4);
    EXPECT_EQ(position_of(player_cursor()), kSeq + 12);
    EXPECT_EQ(mem().read<uint32_t>(ScriptState::counters.at(player_cursor())), counters) << "the loop counters hold";

    // Channel scripts warn for their player; a reset arms the warning again.
    caller.call(music_player_reset, player());
    // The value is set to 0, a valid index for the table call E4, so the depth is the reason for
    // the refusal.
    script(0x20, {0xCC, 0, 0xE4, 0xCC, 9, 0xFE});
    start_channel(0, 0x20);
    // E4 finds its targets through the channel's own table, which has to be set before the tick.
    put(channel(0), SeqChannel::lookup_table, kSeq + 0x30);
    put(channel_cursor(0), ScriptState::depth, 4);
    testing::internal::CaptureStderr();
    tick_channel(0);
    warnings = testing::internal::GetCapturedStderr();
    // The player has warned before in this test, so a warning here proves that the reset armed it
    // again.
    EXPECT_EQ(count_of(warnings, "[AUDIO]"), 1) << warnings;
    EXPECT_EQ(value_of(channel_cursor(0)), 9);
    EXPECT_EQ(get(channel_cursor(0), ScriptState::depth), 4);
}

// A loop end with no loop open would read before the stack: it is ignored.
TEST_F(SequenceScriptTest, LoopEndAtDepthZeroIsIgnored) {
    // F7 ends a loop and F6 leaves one; both would take an entry off a stack that has none.
    script(0, {0xF7, 0xF6, 0xCC, 4, 0xFE});
    start_player();
    // The output is captured to keep it out of the test log and is not checked.
    testing::internal::CaptureStderr();
    tick_player();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(get(player_cursor(), ScriptState::depth), 0);
    EXPECT_EQ(value_of(player_cursor()), 4);
}

// A script that only jumps would hold the frame for good: it waits a tick
// at the point it reached, with a warning.
TEST_F(SequenceScriptTest, AScriptWithoutADelayWaitsATick) {
    // FB jumps to offset 0, which is itself, so no command in this script ever waits.
    script(0, {0xFB, 0x00, 0x00});
    start_player();
    testing::internal::CaptureStderr();
    tick_player();
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(count_of(warnings, "[AUDIO]"), 1) << warnings;
    // The delay of 1 is the same as FE would leave, so the player stays enabled and tries again at
    // the next tick.
    EXPECT_EQ(get(player(), MusicPlayer::delay), 1);
    EXPECT_NE(get(player(), MusicPlayer::flags) & MusicPlayer::kEnabled, 0);
}

TEST_F(SequenceScriptTest, ChannelCommandsOfTheSequence) {
    // 0x90 starts channel 1 at base + 0x40; 0xA2 starts channel 2 at a
    // distance; 0x01 tests channel 1; 0x43 stops channel 3.
    script(0, {0x91, 0x00, 0x40, 0xA2, 0x00, 0x10, 0x01, 0x70, 0x03, 0x71, 0x43, 0xFE});
    script(0x40, {0xFE});
    start_player();
    // Channel 3 runs before the script does, so the test by 03 finds it enabled and the stop by 43
    // has something to stop.
    start_channel(3, 0x40);
    tick_player();
    // The new channel is ticked in the same update that starts it, so it has already read its FE
    // at 0x40.
    EXPECT_EQ(position_of(channel_cursor(1)), kSeq + 0x41) << "started and ticked once";
    // The distance counts from the end of the command: two commands of three bytes end at 6, the
    // channel starts at 6 + 0x10, and it has read one byte.
    EXPECT_EQ(position_of(channel_cursor(2)), kSeq + 6 + 0x10 + 1);
    // 01 and 03 leave 0 in the value for an enabled channel, and 70 and 71 copy that value to
    // ports 0 and 1.
    EXPECT_EQ(MusicPlayer::ports.get(rdram(), player(), 0), 0) << "channel 1 is enabled";
    EXPECT_EQ(MusicPlayer::ports.get(rdram(), player(), 1), 0) << "channel 3 was not yet stopped";
    EXPECT_EQ(get(channel(3), SeqChannel::flags) & SeqChannel::kEnabled, 0);
}

TEST_F(SequenceScriptTest, PauseEndsTheUpdateWithoutChannels) {
    script(0, {0xC6, 0xFE});
    script(0x40, {0xFE});
    start_player();
    start_channel(0, 0x40);
    tick_player();
    // The second update finds the player paused and must not run the FE at offset 1.
    tick_player();
    EXPECT_NE(get(player(), MusicPlayer::flags) & MusicPlayer::kPaused, 0);
    EXPECT_EQ(position_of(channel_cursor(0)), kSeq + 0x40) << "channels are not ticked";
    EXPECT_EQ(position_of(player_cursor()), kSeq + 1);
}

TEST_F(SequenceScriptTest, PlayerSettings) {
    // Several settings follow each other without a wait, so a command that read too few or too
    // many bytes would upset those after it. The FE behind DC is an operand and does not end the
    // tick.
    script(0, {0xD0, 3, 0xD1, 0x01, 0x00, 0xD2, 0x02, 0x00, 0xD3, 0x40, 0xD4, 0xD5, 127,  0xD6,
               1,    2, 0xD9, 0xC1, 0xDC, 0xFE, 0xDF, 5,    0xDE, 0xFD, 0xC5, 0x12, 0x34, 0xFE});
    start_player();
    tick_player();
    const uint32_t p = player();
    EXPECT_EQ(get(p, MusicPlayer::alloc_policy), 3);
    EXPECT_EQ(get(p, MusicPlayer::gate_table), kSeq + 0x100);
    EXPECT_EQ(get(p, MusicPlayer::velocity_table), kSeq + 0x200);
    EXPECT_EQ(get(p, MusicPlayer::mute_behaviour), 0x40);
    EXPECT_NE(get(p, MusicPlayer::flags) & MusicPlayer::kMuted, 0);
    EXPECT_FLOAT_EQ(get(p, MusicPlayer::mute_volume_scale), 1.0f);
    // The operand 0xC1 is signed, so it is -63 and the scale comes out negative.
    EXPECT_FLOAT_EQ(get(p, MusicPlayer::volume_scale), -63.0f / 127.0f);
    // The operand 0xFE is -2, and tempo offsets use the same factor of 48 as the tempo: -2 x 48 =
    // -96.
    EXPECT_EQ(get(p, MusicPlayer::tempo_offset), -96);
    // DF sets 5 and DE adds the signed 0xFD, which is -3.
    EXPECT_EQ(get(p, MusicPlayer::transposition), 2);
    // The counter is not raised again after the script has run in this update, so the value set by
    // C5 is found unchanged.
    EXPECT_EQ(get(p, MusicPlayer::update_counter), 0x1234u);
}

// One command per row from a started player with value 5 and port 3 = 2:
// what the command leaves, and that it reads its arguments directly (the
// commands without an effect read none).
TEST_F(SequenceScriptTest, CommandsLeaveTheirFields) {
    const uint32_t p = player();
    // These calls are replaced so that the rows can check the arguments the commands pass on, with
    // no load started and no notes moved.
    auto& load = replace<audio_script_sequence_load>("sequence load");
    auto& reserve = replace<note_pool_fill>("reserve notes");
    auto& give_back = replace<note_pool_give_back>("give notes back");
    auto port = [&](uint32_t n) { return MusicPlayer::ports.get(rdram(), p, n); };
    // With the value at 5 and port 3 at 2, the results follow directly: 53 gives 5 - 2 = 3, C7
    // stores 5 + 3 = 8, C8 gives 5 - 7 = -2 and C9 gives 5 & 6 = 4.
    const CommandRow rows[] = {
        {"no effect, no arguments",
         {0x10, 0x3F, 0x60, 0x6F, 0xC0, 0xC4, 0xCA, 0xCB, 0xCF, 0xD8, 0xE0, 0xEF},
         [&] { EXPECT_EQ(value_of(player_cursor()), 5); }},
        {"53 subtracts port 3", {0x53}, [&] { EXPECT_EQ(value_of(player_cursor()), 3); }},
        {"74 writes port 4", {0x74}, [&] { EXPECT_EQ(port(4), 5); }},
        {"B3 loads with port 3 as status",
         {0xB3, 7, 0x81, 0x00},
         [&] {
             EXPECT_EQ(load.last_call().arg(0), 7u);
             // The offset 0x8100 is unsigned; taken as signed it would point below the base.
             EXPECT_EQ(load.last_call().arg(1), kSeq + 0x8100);
             // The load gets the address of the port and not its value, so that it can report its
             // status there.
             EXPECT_EQ(load.last_call().arg(2), MusicPlayer::ports.at(p, 3));
         }},
        {"C7 stores value + a", {0xC7, 3, 0x00, 0x60}, [&] { EXPECT_EQ(mem().read<uint8_t>(kSeq + 0x60), 8); }},
        {"C8 subtracts", {0xC8, 7}, [&] { EXPECT_EQ(value_of(player_cursor()), -2); }},
        {"C9 masks", {0xC9, 6}, [&] { EXPECT_EQ(value_of(player_cursor()), 4); }},
        {"CC sets", {0xCC, 0x90}, [&] { EXPECT_EQ(value_of(player_cursor()), -0x70); }},
        {"D7 initialises the channels of its mask",
         {0xD7, 0x80, 0x05},
         [&] {
             // The mask 0x8005 has bits 0, 2 and 15 set, and bit n stands for channel n. The bank
             // 9 and the policy 6 are the player's own, set in the loop below.
             for (uint32_t n : {0u, 2u, 15u}) EXPECT_EQ(get(channel(n), SeqChannel::bank_id), 9) << n;
             EXPECT_NE(get(channel(1), SeqChannel::bank_id), 9);
             EXPECT_EQ(get(channel(2), SeqChannel::alloc_policy), 6);
         }},
        {"DE adds an s8", {0xDE, 0xFD, 0xDE, 0x01}, [&] { EXPECT_EQ(get(p, MusicPlayer::transposition), -2); }},
        {"F0 gives the notes back",
         {0xF0},
         [&] { EXPECT_EQ(give_back.last_call().arg(0), MusicPlayer::note_pool.at(p)); }},
        {"F1 reserves n notes",
         {0xF1, 4},
         [&] {
             EXPECT_EQ(reserve.last_call().arg(0), MusicPlayer::note_pool.at(p));
             EXPECT_EQ(reserve.last_call().arg(1), 4u);
         }},
    };
    // Each row's script is written behind the previous one, so every row starts from a different
    // offset.
    uint32_t at = 0;
    for (const CommandRow& r : rows) {
        SCOPED_TRACE(r.what);
        const uint32_t end = command_at(at, r.bytes, {0xFE});
        start_player(at);
        // The fields are set anew for each row, because commands of earlier rows change the
        // player, the ports and the value.
        put(p, MusicPlayer::bank_id, 9);
        put(p, MusicPlayer::alloc_policy, 6);
        put(p, MusicPlayer::transposition, 0);
        MusicPlayer::ports.set(rdram(), p, 3, 2);
        put(player_cursor(), ScriptState::value, 5);
        tick_player();
        // The added FE is the last byte read, so the position is one past it exactly when the
        // command took the right number of operands.
        EXPECT_EQ(position_of(player_cursor()), kSeq + end + 1) << "the arguments read";
        r.check();
        at = end + 1;
    }
}

}  // namespace
}  // namespace audio_sequence
