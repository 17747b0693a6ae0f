// The command record list and its processor, with the driver's ring posters
// replaced to record the exact commands.
#include <vector>

#include "game/function.h"
#include "game/records/audio_commands.h"
#include "game/records/audio_driver.h"
#include "game/records/effect_slot.h"
#include "game/records/music_slot.h"
#include "game/records/sequence_player.h"
#include "game/records/sound_commands.h"
#include "zadove_test/game_fixture.h"

namespace game_sound_test {
namespace {

using game::AudioCmdEntry;
using game::AudioDriverState;
using game::EffectSlot;
using game::MusicPlayer;
using game::MusicSlot;
using game::SeqChannel;
using game::SoundCmdRecord;
using game::SoundCommands;
using zadove::test::FakeFunction;

// Lets an expected command be written as its parts, packed by the entry record's own function.
constexpr uint32_t command_word(uint32_t opcode, uint32_t player, uint32_t channel, uint32_t arg) {
    return AudioCmdEntry::word(opcode, player, channel, arg);
}

// One ring entry as the driver would read it. The value is the whole 32-bit word, so a byte or
// halfword payload sits in its upper bits. The comparison lets whole command sequences be checked
// with one EXPECT_EQ.
struct Posted {
    uint32_t word, value;
    bool operator==(const Posted&) const = default;
};

// The two owners a record can be bound to. Their state fields decide whether their records may be
// posted yet.
constexpr uint32_t kSlot = 0x80300000;    // MusicSlot
constexpr uint32_t kEffect = 0x80310000;  // EffectSlot
constexpr uint32_t kChannelRec = 0x80320000;

// The players are an array inside the driver's state, which has a fixed address, so tests can
// switch on a player directly in memory.
uint32_t player_record(uint32_t player) { return AudioDriverState::players.at(AudioDriverState::kAddress, player); }

// A test queues records through the sound command makers, runs the processor one pass at a time
// with run() and compares what the posting fakes have gathered in posted. Records that have to
// wait stay linked, so head() and list() show what a pass has left over. posted keeps growing
// across passes until a test clears it.
class ProcessorTest : public zadove::test::GameTest {
protected:
    void SetUp() override {
        // The posters and the reset handshake stand in for the driver's, so
        // that the tests see the commands; the two engine stops for the
        // engines, whose calls the configuration switch is checked for.
        post32_ = &replace<audio_command_post_word>("post32");
        post8_ = &replace<audio_command_post_u8>("post8");
        post16_ = &replace<audio_command_post_u16>("post16");
        // Until a test gives it another result this poll answers 0, which means the reset is still
        // under way.
        reset_done_ = &replace<audio_reset_done_poll>("reset done");
        reset_request_ = &replace<audio_reset_request>("reset request");
        stop_effects_ = &replace<effects_stop_all>("stop effects");
        release_music_ = &replace<music_slots_free_all>("release music");
        // Each poster records the {word, value} pair it would put in the ring.
        post32_->does([this](uint8_t*, zadove_context* ctx) { posted.push_back({w(ctx->r4), w(ctx->r5)}); });
        // A byte goes into the top byte of the word: 77 is recorded as 0x4D000000. Bits of the
        // register above the byte are dropped, as a byte argument may carry them.
        post8_->does([this](uint8_t*, zadove_context* ctx) {
            posted.push_back({w(ctx->r4), (w(ctx->r5) & 0xFF) << 24});
        });
        // A halfword goes into the upper half: 0x00F0 is recorded as 0x00F00000.
        post16_->does([this](uint8_t*, zadove_context* ctx) {
            posted.push_back({w(ctx->r4), (w(ctx->r5) & 0xFFFF) << 16});
        });
        // Each test begins with an empty list and a free pool, so the first record allocated is
        // pool record 0.
        caller.call(sound_commands_init);
    }
    // Cuts a register to 32 bits, so that a sign-extended word such as 0x83000000 compares equal
    // to the plain constant.
    static uint32_t w(gpr v) { return static_cast<uint32_t>(v); }
    void run() { caller.call(sound_commands_process); }
    uint32_t head() { return call_u32(sound_commands_head); }
    // Follows the next links from the head until 0, which gives the records in the order the
    // processor meets them.
    std::vector<uint32_t> list() {
        std::vector<uint32_t> v;
        for (uint32_t r = head(); r != 0; r = get(r, SoundCmdRecord::next)) v.push_back(r);
        return v;
    }
    uint32_t pool_record(int n) { return SoundCommands::pool.at(static_cast<uint32_t>(n)); }
    // Switches on both the player and one of its channels, since a channel command needs the two.
    // The channel record is shared, so a second call for another channel would reuse it.
    void enable_channel(uint32_t player, uint32_t channel) {
        const uint32_t p = player_record(player);
        record<MusicPlayer>(p)
            .set(MusicPlayer::flags, MusicPlayer::kEnabled)
            .set(MusicPlayer::channels, channel, kChannelRec);
        put(kChannelRec, SeqChannel::flags, SeqChannel::kEnabled);
    }
    // The maker binds the record to the slot, and the test picks the type afterwards. Fields a
    // test does not set keep what the maker gave them.
    uint32_t music_record(int32_t type) {
        const uint32_t r = call_u32(sound_command_for_music, kSlot);
        put(r, SoundCmdRecord::type, type);
        return r;
    }
    // The same for a record owned by the effect slot.
    uint32_t effect_record(int32_t type) {
        const uint32_t r = call_u32(sound_command_for_effect, kEffect);
        put(r, SoundCmdRecord::type, type);
        return r;
    }

    FakeFunction *post32_ = nullptr, *post8_ = nullptr, *post16_ = nullptr, *reset_done_ = nullptr,
                 *reset_request_ = nullptr, *stop_effects_ = nullptr, *release_music_ = nullptr;
    std::vector<Posted> posted;
};

TEST_F(ProcessorTest, PoolAppendsInOrderUnlinksAndRunsOut) {
    uint32_t a = static_cast<uint32_t>(caller.call(sound_command_alloc));
    uint32_t b = static_cast<uint32_t>(caller.call(sound_command_alloc));
    uint32_t c = static_cast<uint32_t>(caller.call(sound_command_alloc));
    EXPECT_EQ(a, pool_record(0));
    EXPECT_EQ(list(), (std::vector<uint32_t>{a, b, c}));
    EXPECT_EQ(static_cast<uint32_t>(caller.call(sound_commands_tail)), c);
    // Unlinking returns the record that followed, so a walk over the list can go on after removing
    // the one it stands on.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(sound_command_unlink, b)), c);
    EXPECT_EQ(list(), (std::vector<uint32_t>{a, c}));
    // The back link must be repaired along with the forward one, or a later unlink of c would work
    // on the wrong neighbour.
    EXPECT_EQ(get(c, SoundCmdRecord::prev), a);
    // The freed record is reused first, but joins at the tail.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(sound_command_alloc)), b);
    EXPECT_EQ(list(), (std::vector<uint32_t>{a, c, b}));
    // Removing the head makes the next record the head, and its back link becomes 0.
    caller.call(sound_command_unlink, a);
    EXPECT_EQ(head(), c);
    EXPECT_EQ(get(c, SoundCmdRecord::prev), 0u);

    // Two records are still in the list, so the last two of these allocations find the pool full.
    // The list ends at the pool's size and does not grow past it.
    for (uint32_t i = 0; i < SoundCommands::pool.count; i++) caller.call(sound_command_alloc);
    EXPECT_EQ(list().size(), SoundCommands::pool.count);
    EXPECT_EQ(caller.call(sound_command_alloc), 0u);
    EXPECT_EQ(caller.call(sound_command_start_sequence, 0, 5, 0), 0u);  // a full pool makes makers no-ops
    caller.call(sound_commands_clear);
    EXPECT_EQ(head(), 0u);
    // Clearing also frees the records: the next allocation starts again at the front of the pool.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(sound_command_alloc)), pool_record(0));
}

TEST_F(ProcessorTest, OwnerReleaseDropsOnlyItsRecords) {
    // State 7 is not a live one. Finding and dropping records goes by their owner and does not
    // depend on that.
    put(kSlot, MusicSlot::state, 7);
    uint32_t m1 = music_record(13), e1 = effect_record(7), m2 = music_record(9);
    caller.call(sound_command_start_sequence, 1, 2, 3);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(sound_command_find_music, 9, kSlot)), m2);
    // There is a record of type 7, but it belongs to the effect. A search has to match both type
    // and owner.
    EXPECT_EQ(static_cast<uint32_t>(caller.call(sound_command_find_music, 7, kSlot)), 0u);
    caller.call(sound_commands_drop_music, kSlot);
    // The effect's record and the start command without an owner remain, in their old order.
    EXPECT_EQ(list().size(), 2u);
    EXPECT_EQ(list()[0], e1);
    caller.call(sound_commands_drop_effect, kEffect);
    EXPECT_EQ(list().size(), 1u);
    // A dropped record is marked free as well as unlinked, so the pool can hand it out again.
    EXPECT_EQ(get(m1, SoundCmdRecord::in_use), 0);
}

TEST_F(ProcessorTest, PlainRecordsPostTheirCommands) {
    caller.call(sound_command_start_sequence, 1, 0x23, 0x1234);
    caller.call(sound_command_stop_player, 2, 90);
    caller.call(sound_command_pause_all);
    caller.call(sound_command_resume_all);
    caller.call(sound_command_resume_all_notes);
    caller.call(sound_command_output_mode, 3);
    caller.call(sound_command_output_mode, 4);  // out of range: dropped silently
    // One pass posts them all, in the order they were made, because none of them has an owner or a
    // channel to wait for.
    run();
    // The two resume commands share the word 0xF2000000 and differ only in the value, 0 or 1.
    // Seven makers were called but six commands come out, as output mode 4 made no record.
    EXPECT_EQ(posted, (std::vector<Posted>{
                          {0x82012300, 0x1234},
                          {0x83020000, 90},
                          {0xF1000000, 0},
                          {0xF2000000, 0},
                          {0xF2000000, 1},
                          {0xF0000000, 3},
                      }));
    EXPECT_EQ(head(), 0u);
}

TEST_F(ProcessorTest, ZeroLengthRampPostsTargetAtOnce) {
    caller.call(sound_command_sequence_port, 2, 5, 77);
    run();
    // The player 2 and the port 5 go into the word, the value 77 into the top byte. One pass is
    // enough, and the record is gone after it.
    EXPECT_EQ(posted, (std::vector<Posted>{{command_word(0x46, 2, 0, 5), 77u << 24}}));
    EXPECT_EQ(head(), 0u);
}

TEST_F(ProcessorTest, RampOfNFramesPostsNPlusOneValues) {
    caller.call(sound_command_sequence_port_ramp, 1, 3, 10, 40, 3);
    // From 10 to 40 in 3 frames is a step of 10 a pass, starting with 10 itself. The fourth pass
    // posts 40 and frees the record, so the fifth has nothing to post.
    for (int pass = 0; pass < 5; pass++) run();
    std::vector<Posted> want;
    for (uint32_t v : {10u, 20u, 30u, 40u}) want.push_back({command_word(0x46, 1, 0, 3), v << 24});
    EXPECT_EQ(posted, want);
    EXPECT_EQ(head(), 0u);
}

TEST_F(ProcessorTest, ChannelPortWaitsForTheChannel) {
    caller.call(sound_command_channel_port, 2, 4, 1, 9);
    run();
    EXPECT_TRUE(posted.empty());
    // The player alone is not enough.
    put(player_record(2), MusicPlayer::flags, MusicPlayer::kEnabled);
    // The record stays in the list over passes that cannot post it, and is tried again on each.
    run();
    EXPECT_TRUE(posted.empty());
    enable_channel(2, 4);
    run();
    // Once both flags are on, the value held since the first pass goes out once.
    EXPECT_EQ(posted, (std::vector<Posted>{{command_word(0x06, 2, 4, 1), 9u << 24}}));
    EXPECT_EQ(head(), 0u);
}

TEST_F(ProcessorTest, RecordsBehindAResetWaitForIt) {
    // The switch stops both engines and posts a stop for each of the three players directly,
    // before any pass. Only the reset itself is queued, with the configuration number 4.
    caller.call(sound_config_switch, 4);
    EXPECT_EQ(stop_effects_->call_count(), 1u);
    EXPECT_EQ(release_music_->call_count(), 1u);
    EXPECT_EQ(posted, (std::vector<Posted>{{0x83000000, 0}, {0x83010000, 0}, {0x83020000, 0}}));
    posted.clear();
    caller.call(sound_command_resume_all);  // queued behind the reset

    // The first pass asks the driver for the reset, notes it as pending and goes no further down
    // the list, so the resume behind it is not posted.
    run();
    ASSERT_EQ(reset_request_->call_count(), 1u);
    EXPECT_EQ(reset_request_->last_call().arg(0), 4u);
    EXPECT_EQ(get(SoundCommands::reset_pending), 1);
    EXPECT_TRUE(posted.empty());
    run();  // driver not done yet
    EXPECT_TRUE(posted.empty());
    // One poll after two passes: the pass that requested the reset did not poll for its end.
    EXPECT_EQ(reset_done_->call_count(), 1u);
    // When the driver reports that it is done, the same pass clears the pending mark and goes on
    // to the records behind the reset.
    reset_done_->returns(1);
    run();
    EXPECT_EQ(get(SoundCommands::reset_pending), 0);
    EXPECT_EQ(posted, (std::vector<Posted>{{0xF2000000, 0}}));
    EXPECT_EQ(head(), 0u);
}

TEST_F(ProcessorTest, OwnerBoundRecordsWaitForALiveOwner) {
    put(kSlot, MusicSlot::player, 1);
    put(kSlot, MusicSlot::state, 1);  // start pending: not live
    put(kEffect, EffectSlot::channel, 6);
    put(kEffect, EffectSlot::state, 2);  // channel taken: not live
    uint32_t vol = music_record(13);
    put(vol, SoundCmdRecord::value, 0.5f);
    uint32_t pan = effect_record(7);
    put(pan, SoundCmdRecord::value, 200.7f);
    // Types the walk leaves in the list whatever the state of their owner, so they must still be
    // there after both owners have come alive.
    for (int32_t kept : {9, 14, 16}) music_record(kept);
    run();
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(list().size(), 5u);

    // 0 is a live state for a music slot and 4 for an effect slot, so the two waiting records can
    // go out in the next pass.
    put(kSlot, MusicSlot::state, 0);
    put(kEffect, EffectSlot::state, 4);
    run();
    // The music value is posted as float bits, while the effect's 200.7 is cut to the byte 200.
    // The effect's command goes to channel 6 of player 2.
    EXPECT_EQ(posted, (std::vector<Posted>{{0x41010000, zadove_float_to_bits(0.5f)},
                                           {command_word(0x03, 2, 6, 0), 200u << 24}}));
    EXPECT_EQ(list().size(), 3u);  // types 9, 14 and 16 stay
}

TEST_F(ProcessorTest, OwnerChecksTellLiveSlotsByTheirState) {
    for (int32_t state = 0; state <= 7; state++) {
        put(kSlot, MusicSlot::state, state);
        // The live music states 0, 3 and 5 are not a range, so each state has to be checked by
        // itself. For effects everything from 3 up is live.
        EXPECT_EQ(call_s32(music_slot_live, kSlot), state == 0 || state == 3 || state == 5 ? 1 : 0) << state;
    }
    for (int32_t state = 0; state <= 4; state++) {
        put(kEffect, EffectSlot::state, state);
        EXPECT_EQ(call_s32(effect_slot_live, kEffect), state >= 3 ? 1 : 0) << state;
    }
    // A record without an owner passes 0, which must count as not live.
    EXPECT_EQ(call_s32(music_slot_live, 0u), 0) << "no slot";
    EXPECT_EQ(call_s32(effect_slot_live, 0u), 0) << "no slot";
}

TEST_F(ProcessorTest, TheWalkAsksTheOwnerChecks) {
    put(kSlot, MusicSlot::player, 1);
    put(kSlot, MusicSlot::state, 1);  // not live by itself
    put(kEffect, EffectSlot::channel, 6);
    put(kEffect, EffectSlot::state, 2);
    // Both checks are made to answer 1 although the stored states say not live. The commands can
    // then come out only if the walk asks these functions and does not read the states itself.
    auto& music_live = replace<music_slot_live>("music owner live");
    auto& effect_live = replace<effect_slot_live>("effect owner live");
    music_live.returns(1);
    effect_live.returns(1);
    put(music_record(13), SoundCmdRecord::value, 0.5f);
    put(effect_record(7), SoundCmdRecord::value, 9.0f);
    run();
    EXPECT_EQ(posted,
              (std::vector<Posted>{{0x41010000, zadove_float_to_bits(0.5f)}, {command_word(0x03, 2, 6, 0), 9u << 24}}));
    EXPECT_EQ(music_live.last_call().arg(0), kSlot);
    EXPECT_EQ(effect_live.last_call().arg(0), kEffect);
}

TEST_F(ProcessorTest, MusicOwnedRampsAndMasks) {
    put(kSlot, MusicSlot::player, 1);
    put(kSlot, MusicSlot::enable_mask_wanted, 0x00F0);
    // Type 6: channel volume ramp of length 0.
    uint32_t vol = music_record(6);
    put(vol, SoundCmdRecord::channel, 3);
    // The ramp length is left as made, so the target is due in the first pass that finds the owner
    // live.
    put(vol, SoundCmdRecord::ramp_target, 0.25f);
    // Type 11: the wanted mask, even while the owner is not live.
    put(kSlot, MusicSlot::state, 7);
    uint32_t mask = music_record(11);
    // The record holds the address of the mask rather than the mask itself.
    put(mask, SoundCmdRecord::mask_addr, MusicSlot::enable_mask_wanted.at(kSlot));
    run();
    // The mask goes out in two rounds: the wanted channels 0x00F0 with the value 1, then the
    // complement 0xFF0F with 0. The volume record is ahead in the list but waits for its owner,
    // and does not hold up the mask behind it.
    EXPECT_EQ(posted, (std::vector<Posted>{
                          {0x90010000, 0x00F0u << 16},
                          {0x0801FF00, 1u << 24},
                          {0x90010000, 0xFF0Fu << 16},
                          {0x0801FF00, 0},
                      }));
    posted.clear();
    put(kSlot, MusicSlot::state, 0);
    run();
    EXPECT_EQ(posted, (std::vector<Posted>{{0x01010300, zadove_float_to_bits(0.25f)}}));
    // The value posted is also stored in the slot, so the slot knows the channel's current level.
    EXPECT_EQ(get(kSlot, MusicSlot::channel_values[3]), 0.25f);

    // Type 10: every channel of the player.
    posted.clear();
    uint32_t fourth = music_record(10);
    put(fourth, SoundCmdRecord::ramp_target, 64.0f);
    run();
    ASSERT_EQ(posted.size(), 16u);
    // The one record gives sixteen commands in channel order in a single pass, with the float 64.0
    // sent as the byte 64.
    for (uint32_t ch = 0; ch < 16; ch++) EXPECT_EQ(posted[ch], (Posted{command_word(0x05, 1, ch, 0), 64u << 24}));
    EXPECT_EQ(get(kSlot, MusicSlot::fourth), 64.0f);
    EXPECT_EQ(head(), 0u);
}

}  // namespace
}  // namespace game_sound_test
