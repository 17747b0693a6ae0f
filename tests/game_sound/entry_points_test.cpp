// Sound-layer entry points against faked engines and driver.
#include <unistd.h>

#include "entry_points_fixture.h"

namespace game_sound_test {
namespace {

// Test data is written and read at this address, so it must be usable emulated memory. kEffect is
// only stored and compared, and offsets from it serve to tell handles apart.
constexpr uint32_t kSlot = 0x80300000;    // a MusicSlot the faked engine hands out
constexpr uint32_t kEffect = 0x80310000;  // an EffectSlot handle

TEST_F(EntryPointsTest, StartUpBringsUpDriverAndMusicAndClearsState) {
    put(game::SoundLayer::main_music, 1);
    put(game::SoundLayer::second_music, 2);
    put(game::SoundLayer::third_music, 3);
    set_entry(0, 0, 5);
    // Row 118, column 9 is the last entry, so together with entry (0, 0) it shows that the
    // clearing reaches both ends of the table.
    set_entry(118, 9, 6);
    caller.call(sound_init);
    EXPECT_EQ(log, (std::vector<uint32_t>{kDriverStartUp, kMusicStartUp}));
    // The OR of the three handles is zero only if each of them is zero.
    EXPECT_EQ(
        get(game::SoundLayer::main_music) | get(game::SoundLayer::second_music) | get(game::SoundLayer::third_music),
        0u);
    EXPECT_EQ(entry(0, 0), 0u);
    EXPECT_EQ(entry(118, 9), 0u);
}

TEST_F(EntryPointsTest, TickRunsEnginesThenProcessorThenFlushUnlessResetPending) {
    // -1 is the idle value. A countdown of 0 would count as expired and make this tick stop held
    // sounds, adding calls to the log.
    put(game::SoundLayer::held_countdown, -1);
    put(game::SoundLayer::row118_pending, game::SoundLayer::kNoPending);
    caller.call(sound_tick);
    EXPECT_EQ(log, (std::vector<uint32_t>{kMusicStep, kEffectStep, kProcessor, kRingFlush}));
    log.clear();
    put(game::SoundCommands::reset_pending, 1);
    caller.call(sound_tick);
    // A pending reset holds back the flush alone; the engines and the processor still run.
    EXPECT_EQ(log, (std::vector<uint32_t>{kMusicStep, kEffectStep, kProcessor}));
}

TEST_F(EntryPointsTest, CutStopsHeldSoundsOnTheSixthTickAndSparesRow21) {
    put(game::SoundLayer::row118_pending, game::SoundLayer::kNoPending);
    caller.call(sound_event_raise, 1);
    EXPECT_EQ(get(game::SoundLayer::held_countdown), 5);
    EXPECT_EQ(get(game::SoundLayer::loops_suppressed), 1);
    // The cut plays piece 26 and then stops every sound, then the two game sounds.
    EXPECT_EQ(neighbour(kMusicStartQueued).last_call().arg(0), 26u);
    EXPECT_LT(first(kMusicStartQueued), first(kEffectStopAll));
    ASSERT_EQ(count(kGameSound), 2u);
    EXPECT_EQ(neighbour(kGameSound).calls()[0].arg(0), 660u);
    EXPECT_EQ(neighbour(kGameSound).calls()[1].arg(0), 134u);

    set_entry(3, 4, kEffect);
    // Row 21 gets its own handle, so stopping the wrong sound would show in the argument as well
    // as in the table.
    set_entry(21, 0, kEffect + 0x40);
    // The countdown goes from 5 to 0 over these five ticks without a stop. The sixth tick finds 0,
    // stops the sounds and leaves -1.
    for (int tick = 1; tick <= 5; tick++) {
        caller.call(sound_tick);
        EXPECT_EQ(count(kEffectStop), 0u) << tick;
    }
    caller.call(sound_tick);
    ASSERT_EQ(count(kEffectStop), 1u);
    EXPECT_EQ(neighbour(kEffectStop).last_call().arg(0), kEffect);
    EXPECT_EQ(entry(3, 4), 0u);
    EXPECT_EQ(entry(21, 0), kEffect + 0x40);
    EXPECT_EQ(get(game::SoundLayer::held_countdown), -1);
    // At -1 the countdown is idle, so the stop does not repeat on later ticks.
    caller.call(sound_tick);
    EXPECT_EQ(count(kEffectStop), 1u);
}

TEST_F(EntryPointsTest, Row118StartedUpdatedOrFadedByThePendingValue) {
    put(game::SoundLayer::held_countdown, -1);
    uint32_t seen = 0;
    for (uint32_t a : {kTableSoundStart, kTableSoundUpdate}) {
        // The third argument, in r6, points to a 16-bit value. It is read during the call because
        // the memory behind it may be reused once the caller returns. This behaviour replaces the
        // fixture's, hence the push to the log.
        neighbour(a).does([this, a, &seen](uint8_t* rdram, zadove_context* ctx) {
            log.push_back(a);
            seen = static_cast<uint32_t>(rd<int16_t>(rdram, static_cast<uint32_t>(ctx->r6)));
        });
    }
    // Idle with a value pending: started with the value.
    put(game::SoundLayer::row118_pending, 300);
    caller.call(sound_tick);
    ASSERT_EQ(count(kTableSoundStart), 1u);
    EXPECT_EQ(neighbour(kTableSoundStart).last_call().arg(0), 118u);
    EXPECT_EQ(neighbour(kTableSoundStart).last_call().arg(1), 0u);
    EXPECT_EQ(seen, 300u);
    // The value is used up by the tick, so it acts once and the next tick needs a fresh one.
    EXPECT_EQ(get(game::SoundLayer::row118_pending), game::SoundLayer::kNoPending);
    // Busy with a value pending: updated.
    set_entry(118, 0, kEffect);
    // The faked start leaves the table empty, so the entry had to be filled by hand for the row to
    // count as busy.
    put(game::SoundLayer::row118_pending, 7);
    caller.call(sound_tick);
    ASSERT_EQ(count(kTableSoundUpdate), 1u);
    EXPECT_EQ(seen, 7u);
    EXPECT_EQ(count(kEffectVolume), 0u);
    // Busy without a value: faded out over 60 frames.
    caller.call(sound_tick);
    // The previous tick consumed the 7, so this one finds the row busy with nothing pending and
    // fades it instead of updating it.
    ASSERT_EQ(count(kEffectVolume), 1u);
    auto& c = neighbour(kEffectVolume).last_call();
    EXPECT_EQ(c.arg(0), kEffect);
    EXPECT_EQ(c.arg(1), zadove_float_to_bits(0.0f));
    EXPECT_EQ(c.arg(2), 60u);
    EXPECT_EQ(count(kTableSoundUpdate), 1u);
    EXPECT_EQ(count(kTableSoundStart), 1u);
}

TEST_F(EntryPointsTest, PauseAndResumeCueEffectsAndHalveTheMusic) {
    put(game::SoundLayer::main_music, kSlot);
    caller.call(sound_pause);
    // The paused flag guards the whole routine; without it the cue would play twice and the count
    // below would be 2.
    caller.call(sound_pause);  // already paused: nothing more
    ASSERT_EQ(count(kEffectCue), 1u);
    auto& cue = neighbour(kEffectCue).last_call();
    EXPECT_EQ(cue.arg(0), 84u);
    EXPECT_EQ(cue.arg(2), 2u);
    EXPECT_EQ(cue.arg(3), 63u);
    EXPECT_EQ(cue.arg(4), zadove_float_to_bits(1.0f));
    EXPECT_EQ(neighbour(kEffectPause).last_call().arg(0), 1u);
    ASSERT_EQ(count(kMusicVolume), 1u);  // no second music: only the main one
    EXPECT_EQ(neighbour(kMusicVolume).last_call().arg(1), zadove_float_to_bits(0.5f));

    // Set between pause and resume, so the level for the resumed music comes from the flag as it
    // stands at that moment: 0.6.
    put(game::SoundLayer::dimmed, 1);
    caller.call(sound_resume);
    EXPECT_EQ(neighbour(kEffectCue).last_call().arg(0), 96u);
    EXPECT_EQ(neighbour(kEffectPause).last_call().arg(0), 0u);
    EXPECT_EQ(neighbour(kMusicVolume).last_call().arg(1), zadove_float_to_bits(0.6f));
    EXPECT_EQ(get(game::SoundLayer::paused), 0);
}

TEST_F(EntryPointsTest, OutputModeFromTheSoundOption) {
    // The mapping does not follow numeric order: options 0, 1 and 2 give modes 0, 3 and 1.
    for (auto [option, mode] : {std::pair{0, 0}, {1, 3}, {2, 1}}) {
        caller.call(sound_set_output_option, option);
        EXPECT_EQ(neighbour(kOutputModeRecord).last_call().arg(0), static_cast<uint32_t>(mode)) << option;
    }
    caller.call(sound_set_output_option, 3);
    // An unknown option sends nothing at all, so the count stays at the three calls from the loop.
    EXPECT_EQ(count(kOutputModeRecord), 3u);
}

TEST_F(EntryPointsTest, SceneZeroOnlyStopsHeldSounds) {
    // One ordinary row and the spared row 21 are filled, to show that the scene change uses the
    // same exception as the delayed cut.
    set_entry(5, 0, kEffect);
    set_entry(21, 3, kEffect + 0x40);
    caller.call(sound_scene_change, 0);
    EXPECT_EQ(entry(5, 0), 0u);
    EXPECT_EQ(entry(21, 3), kEffect + 0x40);
    EXPECT_EQ(count(kMusicStartQueued), 0u);
    EXPECT_EQ(count(kEffectStopAll), 0u);
}

TEST_F(EntryPointsTest, SceneConfigurationSwitchPrecedesTheMusic) {
    neighbour(kMusicStartQueued).returns(kSlot);
    struct Case {
        int16_t code, config, piece;
    };
    // 37 and 39 share configuration 2 yet both must call the switch, so an unchanged configuration
    // is not skipped. 1 then goes from 2 to 0, which is stored without any switch call.
    for (Case c : {Case{49, 4, 40}, Case{37, 2, 21}, Case{39, 2, 46}, Case{1, 0, 1}, Case{68, 0, 66}}) {
        // first() looks for the earliest entry, so calls left from the previous case would spoil
        // the order check.
        log.clear();
        size_t switches = count(kConfigSwitch);
        // Reset each time, so the 20 found afterwards was written by this scene change into the
        // slot that the start returned.
        put(kSlot, game::MusicSlot::start_delay, 0);
        caller.call(sound_scene_change, c.code);
        EXPECT_EQ(get(game::SoundLayer::scene_code), c.code);
        EXPECT_EQ(get(game::SoundLayer::scene_config), c.config) << c.code;
        EXPECT_EQ(neighbour(kMusicStartQueued).last_call().arg(0), static_cast<uint32_t>(c.piece)) << c.code;
        EXPECT_EQ(get(kSlot, game::MusicSlot::start_delay), 20);
        if (c.config != 0) {
            ASSERT_EQ(count(kConfigSwitch), switches + 1) << c.code;
            EXPECT_EQ(neighbour(kConfigSwitch).last_call().arg(0), static_cast<uint32_t>(c.config));
            // The switch has to come first, so that the music starts under the new configuration.
            EXPECT_LT(first(kConfigSwitch), first(kMusicStartQueued));
        } else {
            EXPECT_EQ(count(kConfigSwitch), switches) << c.code;
        }
    }
}

TEST_F(EntryPointsTest, Scene50MaskFollowsTheSelector) {
    neighbour(kMusicStartQueued).returns(kSlot);
    // Selectors 0 and 7 share 0xE, the mask for values without a case of their own; 2 and 3 narrow
    // it to 0x8 and 0xC.
    for (auto [select, mask] : {std::pair{2, 0x8}, {3, 0xC}, {0, 0xE}, {7, 0xE}}) {
        put(game::SoundLayer::scene50_select, select);
        caller.call(sound_scene_change, 50);
        auto& c = neighbour(kMusicEnableMask).last_call();
        EXPECT_EQ(c.arg(0), kSlot);
        EXPECT_EQ(c.arg(1), static_cast<uint32_t>(mask)) << select;
    }
    // Selector 1 leaves the mask that the music start set (0).
    put(game::SoundLayer::scene50_select, 1);
    caller.call(sound_scene_change, 50);
    // The last call before this scene change carried 0xE, so reading 0 proves that a new call was
    // made and that no selector mask followed it.
    EXPECT_EQ(neighbour(kMusicEnableMask).last_call().arg(1), 0u);
}

TEST_F(EntryPointsTest, Scene36KeepsTheRoomMusicOfCertainPieces) {
    put(game::SoundLayer::main_music, kSlot);
    // Piece 22 is one of those that keep playing through scene 36, which is why no queued start
    // may follow.
    put(kSlot, game::MusicSlot::sequence, 22);
    // A different slot address keeps the second music distinct from the main one, whose start_mode
    // is checked below.
    neighbour(kMusicStartNow).returns(kSlot + 0x100);
    caller.call(sound_scene_change, 36);
    // Only event 11: the second music takes piece 12 at once.
    EXPECT_EQ(count(kMusicStartQueued), 0u);
    ASSERT_EQ(count(kMusicStartNow), 1u);
    EXPECT_EQ(neighbour(kMusicStartNow).last_call().arg(0), 12u);
    EXPECT_EQ(get(kSlot, game::MusicSlot::start_mode), 1);
    EXPECT_EQ(neighbour(kMusicEnableMask).last_call().arg(1), 0x1FFu);  // all flags clear: 0xFF | 0x100
}

TEST_F(EntryPointsTest, LevelDrivenLoops) {
    struct Case {
        int mode, level;
        int started;  // -1 none
        std::vector<uint32_t> stopped_rows_with_sound;
    };
    // Rows 111..114 all hold sounds so that every stop shows.
    for (Case c : {Case{0, 210, -1, {111}}, Case{0, 211, -1, {112}}, Case{0, 29, -1, {111, 112}},
                   Case{1, 207, -1, {114}}, Case{1, 206, -1, {113}}, Case{2, 500, -1, {}}}) {
        // Storing kEffect + row lets the stopped row be recovered from the handle: kEffect + 112
        // minus kEffect is 112.
        for (uint32_t row = 111; row <= 114; row++) set_entry(row, 0, kEffect + row);
        size_t before = count(kEffectStop);
        // Mode 0 affects only rows 111 and 112 here, and mode 1 only 113 and 114. Level 210 stops
        // 111 and spares 112, 211 does the reverse, 29 stops both, and mode 2 leaves everything
        // running.
        caller.call(sound_level_loops, c.mode, c.level);
        std::vector<uint32_t> stopped;
        for (size_t i = before; i < count(kEffectStop); i++) {
            stopped.push_back(neighbour(kEffectStop).calls()[i].arg(0) - kEffect);
        }
        EXPECT_EQ(stopped, c.stopped_rows_with_sound) << c.mode << " " << c.level;
    }
    // Idle rows are started: 210 plays 112, 211 plays 111, 29 neither.
    for (auto [level, row] : {std::pair{210, 112}, {211, 111}, {29, -1}}) {
        // Clearing all four rows first means that a start can only be the answer to an idle row.
        for (uint32_t r = 111; r <= 114; r++) set_entry(r, 0, 0);
        size_t before = count(kTableSoundStart);
        caller.call(sound_level_loops, 0, level);
        if (row < 0) {
            EXPECT_EQ(count(kTableSoundStart), before);
        } else {
            ASSERT_EQ(count(kTableSoundStart), before + 1);
            EXPECT_EQ(neighbour(kTableSoundStart).last_call().arg(0), static_cast<uint32_t>(row));
        }
    }
    // Suppressed: all four stop.
    for (uint32_t row = 111; row <= 114; row++) set_entry(row, 0, kEffect + row);
    put(game::SoundLayer::loops_suppressed, 1);
    // Suppression overrides the mode: rows 113 and 114 stop too, although mode 0 otherwise leaves
    // them alone.
    caller.call(sound_level_loops, 0, 250);
    for (uint32_t row = 111; row <= 114; row++) EXPECT_EQ(entry(row, 0), 0u);
}

TEST_F(EntryPointsTest, TableQueriesAndStopsStayInBounds) {
    set_entry(118, 9, kEffect);
    EXPECT_EQ(static_cast<int32_t>(caller.call(held_sound_in_use, 118, 9)), 1);
    EXPECT_EQ(static_cast<int32_t>(caller.call(held_sound_in_use, 118, 8)), 0);
    // Row and column are checked separately, and -1 for an entry outside the table stays distinct
    // from 0 for an idle one.
    EXPECT_EQ(static_cast<int32_t>(caller.call(held_sound_in_use, 119, 0)), -1);
    EXPECT_EQ(static_cast<int32_t>(caller.call(held_sound_in_use, 0, 10)), -1);
    // Past the last column nothing beyond the table is touched.
    uint32_t past = game::SfxTable::entry(118, 10).addr;
    // A nonzero marker just past the table would be wiped if the stop cleared column 10.
    mem().write<uint32_t>(past, 0xDEADBEEF);
    caller.call(held_sound_stop, 118, 10);
    EXPECT_EQ(mem().read<uint32_t>(past), 0xDEADBEEFu);
    // Row 50 takes its companion in row 28 with it.
    set_entry(50, 2, kEffect + 4);
    set_entry(28, 0, kEffect + 8);
    // Stopping column 2 of row 50 also clears column 0 of row 28, so the companion does not sit in
    // the same column.
    caller.call(held_sound_stop, 50, 2);
    EXPECT_EQ(entry(50, 2), 0u);
    EXPECT_EQ(entry(28, 0), 0u);
    // Exactly two stops, one per row, which also shows that the refused call with column 10
    // stopped nothing.
    EXPECT_EQ(count(kEffectStop), 2u);
}

TEST_F(EntryPointsTest, ChannelMaskFromFlagByte) {
    struct Case {
        uint32_t flags, mask;
    };
    // Each set flag clears one mask bit, but in a shuffled order: flag 0x02 clears bit 0, 0x80 bit
    // 1 and 0x01 bit 2, giving 0xFE, 0xFD and 0xFB. Bits above the low byte are ignored, so
    // 0xFFFFFF00 still gives 0xFF.
    for (Case c :
         {Case{0x00, 0xFF}, Case{0xFF, 0x00}, Case{0x02, 0xFE}, Case{0x80, 0xFD}, Case{0x01, 0xFB}, Case{0x08, 0xF7},
          Case{0x04, 0xEF}, Case{0x10, 0xDF}, Case{0x40, 0xBF}, Case{0x20, 0x7F}, Case{0xFFFFFF00, 0xFF}}) {
        caller.call(sound_set_channel_flags, c.flags);
        EXPECT_EQ(static_cast<uint32_t>(caller.call(sound_channel_flag_mask)), c.mask) << std::hex << c.flags;
    }
}

TEST_F(EntryPointsTest, MainMusicPortReadsDisabledAsOne) {
    // No main music has been set yet, and that case alone keeps the result -1.
    EXPECT_EQ(static_cast<int32_t>(caller.call(sound_music_port)), -1);
    put(game::SoundLayer::main_music, kSlot);
    put(kSlot, game::MusicSlot::player, 1);
    // A port reading of -1 is turned into 1, so callers can tell it from the -1 that means no
    // music. Other readings, such as the 5 below, pass through unchanged.
    neighbour(kChannelPort).returns(static_cast<gpr>(-1));
    EXPECT_EQ(static_cast<int32_t>(caller.call(sound_music_port)), 1);
    auto& c = neighbour(kChannelPort).last_call();
    EXPECT_EQ(c.arg(0), 1u);
    EXPECT_EQ(c.arg(1), 15u);
    EXPECT_EQ(c.arg(2), 0u);
    neighbour(kChannelPort).returns(5);
    EXPECT_EQ(static_cast<int32_t>(caller.call(sound_music_port)), 5);
}

TEST_F(EntryPointsTest, PieceTwentyInterruptsAndReturns) {
    put(game::SoundLayer::main_music, kSlot);
    put(kSlot, game::MusicSlot::sequence, 14);
    // The new music gets another slot, so the stop below can be seen to hit the old one at kSlot.
    neighbour(kMusicStartQueued).returns(kSlot + 0x100);
    caller.call(sound_event_raise, 9);
    EXPECT_EQ(get(game::SoundLayer::saved_piece), 14);
    EXPECT_EQ(get(game::SoundLayer::interrupting), 1);
    EXPECT_EQ(neighbour(kMusicStartQueued).last_call().arg(0), 20u);
    EXPECT_EQ(neighbour(kMusicStop).last_call().arg(0), kSlot);
    // The faked start writes no piece number, so the test fills in 20 itself to make the
    // interrupting music look like the current one.
    put(kSlot + 0x100, game::MusicSlot::sequence, 20);
    caller.call(sound_event_raise, 18);
    EXPECT_EQ(get(game::SoundLayer::interrupting), 0);
    // The piece saved by event 9 is started again, here 14.
    EXPECT_EQ(neighbour(kMusicStartQueued).last_call().arg(0), 14u);
    EXPECT_EQ(neighbour(kGameSound).last_call().arg(0), 135u);
}

TEST_F(EntryPointsTest, FinaleStopsEverythingAndCallsTheSounds) {
    // Only the third handle is set, so the last stop must be for it.
    put(game::SoundLayer::third_music, kSlot + 0x200);
    caller.call(sound_event_raise, 48);
    EXPECT_EQ(neighbour(kMusicStop).last_call().arg(0), kSlot + 0x200);
    EXPECT_EQ(get(game::SoundLayer::third_music), kSlot + 0x200);  // third handle kept
    EXPECT_EQ(neighbour(kMusicStartQueued).last_call().arg(0), 48u);
    ASSERT_EQ(count(kGameSound), 11u);
    // The same sound is requested ten times in a row, and 218 has to come after all of them.
    for (int i = 0; i < 10; i++) EXPECT_EQ(neighbour(kGameSound).calls()[i].arg(0), 215u);
    EXPECT_EQ(neighbour(kGameSound).calls()[10].arg(0), 218u);
    // This is the flag that makes sound_level_loops stop its four rows, so those loops stay off
    // after the finale.
    EXPECT_EQ(get(game::SoundLayer::loops_suppressed), 1);
}

TEST_F(EntryPointsTest, EventOutOfRangeStops) {
    // The statement runs in a child process and the expected text is matched against its stderr.
    // dup2 sends the child's stdout there too, so a message printed to either stream is found and
    // the test program's own output stays as it was.
    EXPECT_DEATH(
        {
            dup2(2, 1);
            caller.call(sound_event_raise, 50);
        },
        "Switch-case out of bounds in func_80010A74");
}

}  // namespace
}  // namespace game_sound_test
