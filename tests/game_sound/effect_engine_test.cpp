/*
 * Drives the sound-effect engine through its start, update, setter, pause and stop routines, then
 * checks the slot records, the port writes and the records made. A start fills a slot and gives it
 * a channel, or leaves a held effect waiting for one. After that effects_update moves the slot on:
 * taken to triggered once its channel is silent, triggered to playing once the channel sounds,
 * playing to free when it falls silent again. The order of set_sounding and effects_update calls
 * therefore decides which state a test reaches. A lower priority number means a more important
 * effect.
 */
#include <gtest/gtest.h>

#include "sound_engine_fixture.h"

namespace game_sound_test {
namespace {

class EffectEngineTest : public SoundEngineTest {
protected:
    // Brings a started slot to playing: trigger on a silent channel, then sound.
    void play(uint32_t s) {
        // The channel must still be silent in this first update, or the slot stays taken; only the
        // second update can see the sound begin.
        caller.call(effects_update);
        set_sounding(channel(s), true);
        caller.call(effects_update);
        // A failed ASSERT here returns from play() alone, so the calling test carries on with a
        // slot that is not playing.
        ASSERT_EQ(state(s), E::kPlaying);
    }
};

TEST_F(EffectEngineTest, StartTakesFreeChannelsInOrderAndQueuesPortOneClear) {
    uint32_t a = start_one_shot(10, -1, 1);
    uint32_t b = start_one_shot(11, -1, 1);
    EXPECT_EQ(a, game::EffectEngine::slots.at(0));
    EXPECT_EQ(b, game::EffectEngine::slots.at(1));
    EXPECT_EQ(channel(a), 0);
    EXPECT_EQ(channel(b), 1);
    EXPECT_EQ(state(a), E::kTaken);
    EXPECT_EQ(get(a, E::kind), E::kOneShot);
    EXPECT_EQ(get(a, E::unused_06), -1);
    // Each entry reads player, channel, port, value: both starts clear port 1 of their own channel
    // before anything is triggered.
    EXPECT_EQ(port_writes(), (std::vector<PortWrite>{{2, 0, 1, 0}, {2, 1, 1, 0}}));
}

TEST_F(EffectEngineTest, PanIsClampedAndNegativeVolumeBecomesZero) {
    // Arguments run number, group, priority, pan, volume. Pan is held to 0..127, so -5 becomes 0
    // and 300 becomes 127, while volume has only its lower bound tested here.
    uint32_t a = start_one_shot(1, -1, 1, -5, -2.0f);
    uint32_t b = start_one_shot(1, -1, 1, 300, 0.25f);
    EXPECT_EQ(target(a, E::pan), 0.0f);
    EXPECT_EQ(target(a, E::volume), 0.0f);
    EXPECT_EQ(target(b, E::pan), 127.0f);
    EXPECT_EQ(target(b, E::volume), 0.25f);
    EXPECT_EQ(get(b, E::priority), 1.0f);
}

TEST_F(EffectEngineTest, StealsTheLowestOfTheHighestScoringChannels) {
    uint32_t s[4];
    for (int i = 0; i < 4; i++) s[i] = start_one_shot(100 + i, -1, 1);
    // All four end up playing with priority 1 and full volume, so their scores tie and channel
    // order has to settle the choice.
    for (auto x : s) play(x);
    uint32_t fresh = start_one_shot(200, -1, 1);
    // Slot 4 rather than the freed slot 0 shows that the new effect's slot is picked before the
    // victim gives up its own.
    EXPECT_EQ(fresh, game::EffectEngine::slots.at(4));
    EXPECT_EQ(channel(fresh), 0);
    EXPECT_EQ(state(fresh), E::kTaken);
    EXPECT_EQ(state(s[0]), E::kFree);
    EXPECT_EQ(state(s[1]), E::kPlaying);
    ASSERT_EQ(drop().call_count(), 1u);
    EXPECT_EQ(drop().last_call().arg(0), s[0]);
}

TEST_F(EffectEngineTest, PriorityDecidesWhetherAChannelIsStolen) {
    uint32_t s[4];
    // At full volume the score equals the priority, so the channels score 0, 0, 3 and 0, and only
    // channel 2 scores above the newcomer's 1.
    for (int i = 0; i < 4; i++) s[i] = start_one_shot(100 + i, -1, i == 2 ? 3 : 0);
    // A new effect of priority 1 steals only the channel of priority 3.
    uint32_t a = start_one_shot(5, -1, 1);
    EXPECT_EQ(channel(a), 2);
    EXPECT_EQ(state(s[2]), E::kFree);
    // Now every channel holds priority <= 1: a one-shot of 2 is dropped.
    uint32_t b = start_one_shot(6, -1, 2);
    EXPECT_EQ(state(b), E::kFree);
    // A new held effect steals on equal scores, a waiting one only on a
    // strictly higher score.
    uint32_t h = start_held(7, -1, 2);
    EXPECT_EQ(state(h), E::kWaiting);
    // Raises a's score to exactly h's own 2. The retry in the update must not steal on a tie, so a
    // keeps channel 2 and is triggered there.
    put(a, E::priority, 2.0f);
    caller.call(effects_update);
    EXPECT_EQ(state(h), E::kWaiting);
    EXPECT_EQ(state(a), E::kTriggered);
    // 2.5 beats h's 2 strictly, so this time the retry takes the channel and the one-shot a is
    // freed for good.
    put(a, E::priority, 2.5f);
    caller.call(effects_update);
    EXPECT_EQ(state(a), E::kFree);
    EXPECT_EQ(state(h), E::kTaken);
    EXPECT_EQ(channel(h), 2);
    // Channel 2 now holds h with score 2 and the others score 0, so h is the victim of a priority
    // 0 start.
    uint32_t h2 = start_held(8, -1, 0);
    EXPECT_EQ(state(h2), E::kTaken);  // the held victim goes back to waiting
    EXPECT_EQ(state(h), E::kWaiting);
}

TEST_F(EffectEngineTest, HeldVictimWaitsAndComesBackWhenAChannelFrees) {
    // With a single channel, the second start has to push out the first.
    put(game::EffectEngine::channel_count, 1);
    uint32_t h = start_held(7, -1, 3);
    uint32_t a = start_one_shot(8, -1, 1);
    EXPECT_EQ(channel(a), 0);
    EXPECT_EQ(state(h), E::kWaiting);
    // A held victim keeps its slot in order to retry later, so nothing is dropped, unlike a
    // one-shot victim.
    EXPECT_EQ(drop().call_count(), 0u);
    play(a);
    set_sounding(0, false);
    caller.call(effects_update);  // a ends at slot 1, h's retry at slot 0 came first
    EXPECT_EQ(state(a), E::kFree);
    caller.call(effects_update);
    EXPECT_EQ(state(h), E::kTaken);
    EXPECT_EQ(channel(h), 0);
}

TEST_F(EffectEngineTest, GroupMateTakesTheSameChannelWhileOthersAreFree) {
    start_one_shot(1, -1, 1);
    uint32_t g = start_one_shot(2, 4, 1);
    EXPECT_EQ(channel(g), 1);
    // Channels 2 and 3 are free, yet the shared group 4 sends n to channel 1, and on equal
    // priority the newcomer replaces g.
    uint32_t n = start_one_shot(3, 4, 1);
    EXPECT_EQ(channel(n), 1);
    EXPECT_EQ(state(g), E::kFree);
    // A more important group mate is not replaced.
    uint32_t k = start_one_shot(4, 6, 0);
    uint32_t m = start_one_shot(5, 6, 1);
    EXPECT_EQ(state(k), E::kTaken);
    // m is dropped even though channel 3 is free: a group mate that may not be replaced blocks the
    // start instead of sending it elsewhere.
    EXPECT_EQ(state(m), E::kFree);
}

TEST_F(EffectEngineTest, SilentEffectIsScoredWithTheDataConstant) {
    uint32_t s[4];
    // Only the last effect has volume 0, which swaps its score of 5 for the constant.
    for (int i = 0; i < 4; i++) s[i] = start_one_shot(100 + i, -1, 5, 63, i == 3 ? 0.0f : 1.0f);
    EXPECT_EQ(caller.call_f(effect_score, s[3]), 100.0f);  // the score of a silent effect
    EXPECT_EQ(caller.call_f(effect_score, s[0]), 5.0f);
    // Priority 6 is less important than the audible 5s, so it would be dropped without the silent
    // channel, whose 100 exceeds 6.
    uint32_t fresh = start_one_shot(9, -1, 6);
    EXPECT_EQ(channel(fresh), 3);
    EXPECT_EQ(state(s[3]), E::kFree);
}

TEST_F(EffectEngineTest, LifecycleTriggersWithNumberSplitAcrossPorts) {
    set_sounding(0, true);  // the channel still sounds from before
    uint32_t a = start_one_shot(300, -1, 1);
    caller.call(effects_update);
    EXPECT_EQ(state(a), E::kTaken);
    set_sounding(0, false);
    caller.call(effects_update);
    EXPECT_EQ(state(a), E::kTriggered);
    // The number is split at seven bits: 300 = 2 * 128 + 44, so port 4 gets 44 and port 5 gets 2.
    // The first entry comes from the start, the other three from the trigger.
    EXPECT_EQ(port_writes(), (std::vector<PortWrite>{{2, 0, 1, 0}, {2, 0, 0, 0}, {2, 0, 4, 44}, {2, 0, 5, 2}}));
    EXPECT_EQ(current(a, E::volume), 1.0f);
    EXPECT_EQ(current(a, E::pan), 63.0f);
    // Silence right after the trigger does not end the effect, because its channel may not have
    // begun to sound yet; only a playing slot is freed by silence.
    caller.call(effects_update);
    EXPECT_EQ(state(a), E::kTriggered);
    set_sounding(0, true);
    caller.call(effects_update);
    EXPECT_EQ(state(a), E::kPlaying);
    set_sounding(0, false);
    caller.call(effects_update);
    EXPECT_EQ(state(a), E::kFree);
    ASSERT_EQ(drop().call_count(), 1u);
    EXPECT_EQ(drop().last_call().arg(0), a);
}

TEST_F(EffectEngineTest, NothingSoundsWhilePlayerTwoIsDisabled) {
    uint32_t a = start_one_shot(3, -1, 1);
    caller.call(effects_update);
    // Clearing the player's flags makes the channel count as silent even though it is set sounding
    // next, so the slot cannot advance to playing.
    put(player_record(kPlayer2), game::MusicPlayer::flags, 0);
    set_sounding(0, true);
    EXPECT_EQ(caller.call(effect_channel_sounding, 0), 0u);
    caller.call(effects_update);
    EXPECT_EQ(state(a), E::kTriggered);
}

TEST_F(EffectEngineTest, ParametersRampThroughRecordsInFixedOrder) {
    uint32_t a = start_one_shot(3, -1, 1);
    caller.call(effects_update);  // triggered: currents reset
    made.clear();
    // Two updates are asked for, so volume moves by (0.5 - 1.0) / 2 = -0.25 each time: 0.75, then
    // 0.5. The zeros below make those parameters jump in one update. Floats travel as bit patterns
    // in integer arguments.
    caller.call(effect_set_volume, a, zadove_float_to_bits(0.5f), 2);
    caller.call(effect_set_frequency, a, zadove_float_to_bits(2.0f), 0);
    caller.call(effect_set_pan, a, 10, 0);
    caller.call(effect_set_fourth, a, 80, 0);
    caller.call(effects_update);
    ASSERT_EQ(made.size(), 4u);
    // Records come out in this order even though volume was set before frequency.
    const int32_t types[] = {game::SoundCmdRecord::kTypeFrequency, game::SoundCmdRecord::kTypeVolume,
                             game::SoundCmdRecord::kTypePan, game::SoundCmdRecord::kTypeFourth};
    const float values[] = {2.0f, 0.75f, 10.0f, 80.0f};
    const game::Embedded<game::RampTriple> triples[] = {E::frequency, E::volume, E::pan, E::fourth};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(made[i].slot, a);
        EXPECT_EQ(get(made[i].record, game::SoundCmdRecord::type), types[i]);
        EXPECT_EQ(get(made[i].record, game::SoundCmdRecord::value), values[i]);
        EXPECT_EQ(get(made[i].record, game::SoundCmdRecord::ramp_source), triples[i].at(a));
    }
    made.clear();
    caller.call(effects_update);
    // Only volume is still moving; parameters that have reached their target make no further
    // record.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(get(made[0].record, game::SoundCmdRecord::value), 0.5f);
    made.clear();
    caller.call(effects_update);
    EXPECT_TRUE(made.empty());
    // Setters ignore slot 0; no records before the trigger.
    caller.call(effect_set_volume, 0, zadove_float_to_bits(0.1f), 0);
    uint32_t b = start_one_shot(4, -1, 1);
    // A channel that still sounds keeps b in the taken state, so its volume change must stay
    // silent.
    set_sounding(1, true);
    caller.call(effect_set_volume, b, zadove_float_to_bits(0.1f), 0);
    caller.call(effects_update);
    EXPECT_TRUE(made.empty());
}

TEST_F(EffectEngineTest, FullRecordPoolDefersTheChange) {
    uint32_t a = start_one_shot(3, -1, 1);
    caller.call(effects_update);
    // Returning 0 stands for an exhausted pool, and does(nullptr) removes the fixture's own
    // behaviour for this call.
    make_record().returns(0).does(nullptr);
    caller.call(effect_set_frequency, a, zadove_float_to_bits(2.0f), 0);
    caller.call(effects_update);
    // The current value must not advance without a record. If it already matched the target, later
    // updates would see nothing to do and the change would be lost.
    EXPECT_EQ(current(a, E::frequency), 1.0f);
}

TEST_F(EffectEngineTest, PauseAndResumeKeepFrequencyTargetsAndHoldTriggers) {
    uint32_t a = start_one_shot(3, -1, 1);
    caller.call(effects_update);
    // Leaves a pending target of 1.5, different from the default 1.0, so the resume has to bring
    // back the saved value and not a default.
    caller.call(effect_set_frequency, a, zadove_float_to_bits(1.5f), 0);
    uint32_t b = start_one_shot(4, -1, 1);
    caller.call(effects_pause, 1);
    // Saving again here would store the paused target 0 over 1.5, and the resume would then leave
    // the effect at 0.
    caller.call(effects_pause, 1);  // a second pause keeps the saved value
    EXPECT_EQ(target(a, E::frequency), 0.0f);
    EXPECT_EQ(get(b, E::paused), 1);
    // b's channel is silent, so only the pause keeps it from being triggered.
    caller.call(effects_update);
    EXPECT_EQ(state(b), E::kTaken);
    caller.call(effects_pause, 0);
    EXPECT_EQ(target(a, E::frequency), 1.5f);
    EXPECT_EQ(target(b, E::frequency), 1.0f);
    EXPECT_EQ(get(a, E::paused), 0);
    caller.call(effects_update);
    EXPECT_EQ(state(b), E::kTriggered);
}

TEST_F(EffectEngineTest, StopEndsOnlyHeldEffects) {
    uint32_t h = start_held(7, -1, 1);
    uint32_t o = start_one_shot(8, -1, 1);
    play(h);
    // play(h) also triggered o, since one update serves both slots. Counting from here isolates
    // the writes made by the stops.
    size_t before = channel_port().call_count();
    caller.call(effect_stop_held, o);
    EXPECT_EQ(state(o), E::kTriggered);
    caller.call(effect_stop_held, 0);
    caller.call(effect_stop_held, h);
    EXPECT_EQ(state(h), E::kFree);
    ASSERT_EQ(channel_port().call_count(), before + 1);
    EXPECT_EQ(port_writes().back(), (PortWrite{2, 0, 1, 0}));
    EXPECT_EQ(drop().last_call().arg(0), h);
    // A waiting held effect is freed without a port write.
    put(game::EffectEngine::channel_count, 1);
    // Priority 0 takes the only channel, and the held effect of priority 5 below cannot outrank
    // it, so it has to wait.
    start_one_shot(9, -1, 0);
    uint32_t w = start_held(9, -1, 5);
    ASSERT_EQ(state(w), E::kWaiting);
    before = channel_port().call_count();
    caller.call(effect_stop_held, w);
    EXPECT_EQ(state(w), E::kFree);
    EXPECT_EQ(channel_port().call_count(), before);
}

TEST_F(EffectEngineTest, StopAllFreesEverySlotAndRestartsTheSequence) {
    uint32_t a = start_one_shot(1, -1, 1);
    uint32_t h = start_held(2, -1, 1);
    caller.call(effects_stop_all);
    EXPECT_EQ(state(a), E::kFree);
    EXPECT_EQ(state(h), E::kFree);
    ASSERT_EQ(drop().call_count(), 2u);
    // Two slots are dropped but the sequence restarts once for the whole player, not once per
    // effect.
    ASSERT_EQ(start_sequence().call_count(), 1u);
    EXPECT_EQ(start_sequence().last_call().arg(0), 2u);
    EXPECT_EQ(start_sequence().last_call().arg(1), 0u);
    EXPECT_EQ(start_sequence().last_call().arg(2), 0u);
    ASSERT_EQ(sequence_port().call_count(), 1u);
    EXPECT_EQ(sequence_port().last_call().arg(0), 2u);
    EXPECT_EQ(sequence_port().last_call().arg(1), 0u);
    EXPECT_EQ(sequence_port().last_call().arg(2), 4u);
}

TEST_F(EffectEngineTest, FullTableAndPendingResetStartNothing) {
    put(game::SoundCommands::reset_pending, 1);
    EXPECT_EQ(start_one_shot(1, -1, 1), 0u);
    EXPECT_EQ(state(game::EffectEngine::slots.at(0)), E::kFree);
    EXPECT_EQ(start_held(1, -1, 1), game::EffectEngine::slots.at(0));  // held starts ignore the reset
    // Cleared again so that the zeros below can come only from the full table.
    put(game::SoundCommands::reset_pending, 0);
    // Begins at 1 because the held start above already occupies slot 0.
    for (uint32_t i = 1; i < game::EffectEngine::slots.count; i++)
        put(game::EffectEngine::slots.at(i), E::state, E::kWaiting);
    EXPECT_EQ(start_one_shot(1, -1, 1), 0u);
    EXPECT_EQ(start_held(1, -1, 1), 0u);
}

TEST_F(EffectEngineTest, ShortFormsUseDefaults) {
    caller.call(effect_start_plain, 12);
    // This short form's slot is read from last_slot, whereas the held form hands its slot back as
    // the result.
    uint32_t a = get(game::EffectEngine::last_slot);
    uint32_t h = static_cast<uint32_t>(caller.call(effect_start_held_plain, 13));
    EXPECT_EQ(get(a, E::number), 12);
    EXPECT_EQ(get(a, E::group), -1);
    EXPECT_EQ(get(h, E::kind), E::kHeld);
    EXPECT_EQ(target(h, E::pan), 63.0f);
    EXPECT_EQ(target(h, E::volume), 1.0f);
}

}  // namespace
}  // namespace game_sound_test
