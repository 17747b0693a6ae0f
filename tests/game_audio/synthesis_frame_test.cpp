// The synthesis frame on small driver-state fixtures: update splitting,
// ring bookkeeping, voice ordering and the exact command words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/audio_driver.h"
#include "game/records/note.h"
#include "game/records/reverb.h"
#include "zadove_test/game_fixture.h"

namespace {

using zadove::test::FakeFunction;
using Driver = game::AudioDriverState;
using Note = game::Note;
using Params = game::VoiceSynthParams;
using Reverb = game::SynthReverb;
using Item = game::ReverbRingItem;

constexpr uint32_t kState = Driver::kAddress;
// The harmonic byte is part of the voice parameters held inside the note, so the address is
// resolved in two steps: note to parameters, then parameters to field.
uint32_t note_harmonic(uint32_t note) { return Params::harmonic.at(Note::synth.at(note)); }
constexpr uint32_t kParamsArray = 0x80200000;
constexpr uint32_t kNotes = 0x80210000;
// The list has room for 0x8000 bytes before kCount. That is exactly the 4096 commands of 8 bytes
// each that the constructor allows, so a higher limit would need these addresses moved apart.
constexpr uint32_t kList = 0x80300000;
constexpr uint32_t kCount = 0x80308000;
constexpr uint32_t kOut = 0x80310000;

// Runs the real frame, update and ring code against hand-written driver state, while the sequence
// advance, the cache call and the wet and voice stages are replaced by fakes. The fakes record
// their order in log and leave marker commands, so a test can check both control flow and list
// length.
class SynthesisFrameTest : public zadove::test::GameTest {
protected:
    SynthesisFrameTest() {
        // Clearing the state means a test starts with no notes and no reverb units, and has to set
        // only the fields it cares about.
        mem().write_bytes(kState, std::vector<uint8_t>(0x2A30, 0));
        mem().write<uint32_t>(Driver::update_voice_params.at(kState), kParamsArray);
        mem().write<uint32_t>(Driver::notes.at(kState), kNotes);
        // The frame's list at kList, with room to spare.
        mem().write<uint32_t>(Driver::command_write.at(kState), kList);
        mem().write<int32_t>(Driver::max_commands.at(kState), 4096);
        advance = &replace<sequences_update>("advance");
        invalidate = &replace<audio_dcache_invalidate>("invalidate");
        // The position in this vector matters, because tests pick fakes by number: 0 advance, 1
        // invalidate, 2 in, 3 filter, 4 out, 5 feed, 6 voice. Adding a stage anywhere but at the
        // end shifts those indexes.
        fakes = {advance, invalidate};
        // Stages and voices each leave one marker command naming who wrote it.
        stage(replace<reverb_wet_input>("in"), "in", 0, 2, 0x100);
        stage(replace<reverb_wet_filter>("filter"), "filter", 0, 2, 0x200);
        stage(replace<reverb_wet_output>("out"), "out", 0, 1, 0x300);
        stage(replace<reverb_feed_unit>("feed"), "feed", 0, 1, 0x400);
        stage(replace<voice_synthesize>("voice"), "voice", 5, 0, 0x500);
    }

    // cmd_arg: where the command pointer is; who_arg: the unit or voice index.
    void stage(FakeFunction& fn, const char* name, int cmd_arg, int who_arg, uint32_t tag) {
        fakes.push_back(&fn);
        // The name is captured as a pointer, which is fine for the string literals passed in. The
        // fake object itself must outlive the test body, as only its address is kept.
        fn.does([this, name, cmd_arg, who_arg, tag](uint8_t* rdram, zadove_context* ctx) {
            uint32_t cmd = game::arg_u32(rdram, ctx, cmd_arg);
            uint32_t who = game::arg_u32(rdram, ctx, who_arg);
            log.push_back(std::string(name) + std::to_string(who));
            // The marker holds the stage in its tag and the caller's index in the low bits, so the
            // filter stage on unit 1 would write 0xFF000201.
            wr<uint32_t>(rdram, cmd, 0xFF000000u | tag | who);
            wr<uint32_t>(rdram, cmd + 4, 0);
            // The next free command address is returned, one 8-byte command further on. The caller
            // continues the list from this value, so a wrong step here would leave a gap or
            // overwrite the marker.
            game::ret(ctx, cmd + 8);
        });
    }

    void set_updates(int16_t u, int16_t nominal, int16_t max, int16_t min) {
        mem().write<int16_t>(Driver::updates_per_frame.at(kState), u);
        mem().write<int16_t>(Driver::samples_per_update.at(kState), nominal);
        mem().write<int16_t>(Driver::max_samples_per_update.at(kState), max);
        mem().write<int16_t>(Driver::min_samples_per_update.at(kState), min);
    }
    uint32_t unit(int j) { return Driver::reverbs.at(kState, static_cast<uint32_t>(j)); }
    // Parameters are laid out update by update, 32 bytes a voice. With 6 notes, voice 2 of update
    // 1 is at (1 * 6 + 2) * 32 = 256 bytes. The note count is read from the driver state on each
    // call, so a test must set it before using this or voice().
    uint32_t params_at(int k, int n) {
        return kParamsArray + static_cast<uint32_t>(k * mem().read<int32_t>(Driver::note_count.at(kState)) + n) * 32;
    }
    uint32_t note_at(int n) { return kNotes + static_cast<uint32_t>(n) * Note::kSize; }
    // The reverb unit goes into the top three bits of the second byte, so it ranges from 0 to 7;
    // unit 5 is stored as 0xA0. In the flags, 0x80 marks the voice as enabled.
    void voice(int k, int n, uint8_t flags, uint8_t reverb) {
        mem().write<uint8_t>(params_at(k, n), flags);
        mem().write<uint8_t>(params_at(k, n) + 1, static_cast<uint8_t>(reverb << 5));
    }
    // The end address is exclusive, so the pointer returned by the code under test can be passed
    // directly as the end.
    std::vector<uint32_t> words(uint32_t from, uint32_t to) {
        std::vector<uint32_t> w;
        for (uint32_t a = from; a < to; a += 4) w.push_back(mem().read<uint32_t>(a));
        return w;
    }

    std::vector<FakeFunction*> fakes;
    FakeFunction* advance = nullptr;
    FakeFunction* invalidate = nullptr;
    std::vector<std::string> log;
};

TEST_F(SynthesisFrameTest, EmittersWriteTheirExactWords) {
    struct Case {
        zadove_func_ptr fn;
        uint32_t a1, a2, a3, a4;
        uint32_t w0, w1;
    };
    // Several arguments carry bits above their field to show that they are masked off and do not
    // spill into a neighbour. Load and store keep their size in units of 16 bytes in eight bits:
    // 0x340 becomes 0x34, while 0x1000 becomes 0x100 and is cut to 0.
    const Case cases[] = {
        {audio_command_clear, 0x12345678, 0xCAFEBABE, 0, 0, 0x02345678, 0xCAFEBABE},
        {audio_command_voice_effect, 0x3C0, 0x13C0, 0x12345, 0, 0x03002345, 0x03C013C0},
        {audio_command_filter, 0x1FF, 0x123C0, 0x800A0000, 0, 0x07FF23C0, 0x800A0000},
        {audio_command_filter_coefficients, 0x10180, 0x800B0000, 0, 0, 0x07020180, 0x800B0000},
        {audio_command_set_buffers, 0x101, 0x1940, 0x580, 0x10234, 0x08011940, 0x05800234},
        {audio_command_gain, 0x110, 0x3C0, 0x10000, 0x1A0, 0x0E1001A0, 0x03C00000},
        {audio_command_join, 0x580, 0x103E0, 0x100B8, 0, 0x110000B8, 0x058003E0},
        {audio_command_envelope_ramps, 0x114, 0xFFFF8000, 0xFFFF, 0x12345, 0x12148000, 0xFFFF2345},
        {audio_command_load, 0x10580, 0x1000, 0x00123450, 0, 0x14000580, 0x00123450},
        {audio_command_load, 0x940, 0x340, 0x00123450, 0, 0x14340940, 0x00123450},
        {audio_command_store, 0x3C0, 0x2F0, 0x00310000, 0, 0x152F03C0, 0x00310000},
        {audio_command_envelope_levels, 0x1000, 0x12000, 0, 0, 0x16000000, 0x10002000},
        {audio_command_pcm_decode, 0x106, 0x00400000, 0, 0, 0x17060000, 0x00400000},
        {audio_command_voice_effect_2, 0x3C0, 0x103C0, 0x10340, 0x101, 0x19010340, 0x03C003C0},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        caller.call(c.fn, kList, c.a1, c.a2, c.a3, c.a4);
        EXPECT_EQ(mem().read<uint32_t>(kList), c.w0) << "case " << i;
        EXPECT_EQ(mem().read<uint32_t>(kList + 4), c.w1) << "case " << i;
    }
}

// With no voices and no reverb each update is: clear, interleave, store.
std::vector<uint32_t> bare_update(uint32_t c, uint32_t out) {
    // The clear covers 0x340 bytes from 0x940, which takes in both 0x1A0-byte channel buffers at
    // 0x940 and 0xAE0. Sizes are in units of 16 bytes, rounded down: 184 samples give 368 >> 4 =
    // 0x17 for one channel and 736 >> 4 = 0x2E for the stereo store. The store takes the output
    // address without its 0x80000000 base.
    return {0x02000940,
            0x340,
            0x0D000000u | ((c * 2) >> 4 & 0xFF) << 16 | 0x3C0,
            0x09400AE0,
            0x15000000u | ((c * 4) >> 4 & 0xFF) << 16 | 0x3C0,
            out - 0x80000000u};
}

TEST_F(SynthesisFrameTest, FrameSplitsIntoUpdatesAndCountsCommands) {
    struct Case {
        int16_t u;
        uint32_t frames;
        std::vector<uint32_t> counts;
    };
    // The last update takes whatever is left, even outside the limits: 551 - 2 * 184 = 183, 500 -
    // 192 = 308 and 300 - 176 = 124.
    const Case cases[] = {
        {3, 551, {184, 184, 183}},  // q within the limits: nominal, remainder last
        {1, 300, {300}},            // one update takes everything regardless of limits
        {2, 500, {192, 308}},       // q = 250 at or above the maximum
        {2, 300, {176, 124}},       // q = 150 at or below the minimum
    };
    for (const Case& c : cases) {
        set_updates(c.u, 184, 192, 176);
        // A non-zero codebook is planted before each frame, so the check for 0 below proves that
        // this frame reset it.
        mem().write<uint32_t>(Driver::last_codebook.at(kState), 0x80123456);
        const uint32_t end = static_cast<uint32_t>(caller.call(audio_synthesis_frame, kList, kCount, kOut, c.frames));
        std::vector<uint32_t> expect;
        uint32_t out = kOut;
        for (uint32_t n : c.counts) {
            auto w = bare_update(n, out);
            expect.insert(expect.end(), w.begin(), w.end());
            // One stereo sample is two 16-bit values, so the next update's output starts 4 bytes
            // further on for each sample of this one.
            out += n * 4;
        }
        EXPECT_EQ(words(kList, end), expect) << c.frames;
        // Each bare update is three commands, so the first case counts 9. The count is in
        // commands, not words or bytes.
        EXPECT_EQ(mem().read<int32_t>(kCount), static_cast<int32_t>(3 * c.counts.size()));
        EXPECT_EQ(mem().read<uint32_t>(Driver::last_codebook.at(kState)), 0u);
    }
    // Processing order: the advance gets the updates still to come.
    ASSERT_GE(advance->call_count(), 3u);
    EXPECT_EQ(advance->calls()[0].arg(0), 2u);
    EXPECT_EQ(advance->calls()[1].arg(0), 1u);
    EXPECT_EQ(advance->calls()[2].arg(0), 0u);
}

TEST_F(SynthesisFrameTest, PostUpdateBookkeepingKeepsLiveVoicesAndDropsStoppedOnes) {
    mem().write<int32_t>(Driver::note_count.at(kState), 2);
    // Of 0xC8, only the needs-init bit 0x40 is cleared once the update is done, leaving 0x88. The
    // low bits must survive.
    mem().write<uint8_t>(Note::synth.at(note_at(0)), 0xC8);  // enabled + needs init
    mem().write<uint8_t>(Note::synth.at(note_at(1)), 0x48);  // stopped
    mem().write<uint8_t>(note_harmonic(note_at(0)), 7);
    mem().write<uint8_t>(note_harmonic(note_at(1)), 7);
    voice(1, 0, 0xC0, 0);
    voice(1, 1, 0xC0, 0);
    caller.call(voices_finish_update, 1);
    EXPECT_EQ(mem().read<uint8_t>(Note::synth.at(note_at(0))), 0x88);
    EXPECT_EQ(mem().read<uint8_t>(params_at(1, 0)), 0xC0);
    EXPECT_EQ(mem().read<uint8_t>(Note::synth.at(note_at(1))), 0x48);
    // A note without the 0x80 bit keeps its own flags, but its parameters for this update lose
    // that bit, 0xC0 becoming 0x40, so the voice does not count as enabled there.
    EXPECT_EQ(mem().read<uint8_t>(params_at(1, 1)), 0x40);
    EXPECT_EQ(mem().read<uint8_t>(note_harmonic(note_at(0))), 0);
    EXPECT_EQ(mem().read<uint8_t>(note_harmonic(note_at(1))), 0);
}

TEST_F(SynthesisFrameTest, RingPartsAndWrap) {
    const uint32_t u = unit(0);
    mem().write<uint8_t>(Reverb::downsample_rate.at(u), 2);
    mem().write<uint8_t>(Reverb::frames_to_ignore.at(u), 1);  // no copy
    mem().write<int32_t>(Reverb::ring_length.at(u), 200);
    struct Case {
        int32_t next, c;
        int16_t len_a, len_b;
        int32_t new_next;
    };
    // At rate 2, 184 samples become 92 ring positions of 2 bytes. From 108 they end exactly at
    // 200, so the position returns to 0 with no second part. From 150, 50 positions (100 bytes)
    // fit before the end and 42 (84 bytes) go to the front, where the next write starts at 42.
    for (Case t : {Case{10, 184, 184, 0, 102}, Case{108, 184, 184, 0, 0}, Case{150, 184, 100, 84, 42}}) {
        mem().write<int32_t>(Reverb::next_pos.at(u), t.next);
        caller.call(reverb_ring_advance, t.c, 2, 0);
        const uint32_t it = Reverb::items.at(u, 2);
        EXPECT_EQ(mem().read<int16_t>(Item::samples.at(it)), t.c / 2);
        EXPECT_EQ(mem().read<int16_t>(Item::full_samples.at(it)), t.c);
        EXPECT_EQ(mem().read<int32_t>(Item::start.at(it)), t.next);
        EXPECT_EQ(mem().read<int16_t>(Item::length_a.at(it)), t.len_a) << t.next;
        EXPECT_EQ(mem().read<int16_t>(Item::length_b.at(it)), t.len_b) << t.next;
        EXPECT_EQ(mem().read<int32_t>(Reverb::next_pos.at(u)), t.new_next) << t.next;
    }
    // The cache call belongs to the copy, so a unit that is still ignoring frames must not make
    // it.
    EXPECT_EQ(invalidate->call_count(), 0u);
}

TEST_F(SynthesisFrameTest, RingCopyTakesEveryRateThSampleAcrossTheWrap) {
    const uint32_t u = unit(1);
    constexpr uint32_t kRingL = 0x80220000, kRingR = 0x80221000, kWetL = 0x80222000, kWetR = 0x80222340;
    mem().write<uint8_t>(Reverb::downsample_rate.at(u), 3);
    mem().write<uint8_t>(Reverb::frame_half.at(u), 1);
    mem().write<int32_t>(Reverb::ring_length.at(u), 8);
    mem().write<uint32_t>(Reverb::ring_left.at(u), kRingL);
    mem().write<uint32_t>(Reverb::ring_right.at(u), kRingR);
    // Each half holds five items, one per update, so half 1 starts at index 5.
    const uint32_t it = Reverb::items.at(u, 5 + 0);  // half 1, update 0
    mem().write<uint32_t>(Item::left.at(it), kWetL);
    mem().write<uint32_t>(Item::right.at(it), kWetR);
    // The saved start of 6 differs from the unit's next position of 1, set below. This shows that
    // the copy goes where the earlier update was recorded and not where the new one will go.
    mem().write<int32_t>(Item::start.at(it), 6);
    // The lengths are in bytes, so 4 means two ring samples and 6 means three.
    mem().write<int16_t>(Item::length_a.at(it), 4);  // ring positions 6, 7
    mem().write<int16_t>(Item::length_b.at(it), 6);  // then 0, 1, 2
    // Left and right have opposite signs, so mixed-up channels would show. The copy reads as far
    // as index 4 * 3 = 12, which these 16 samples cover.
    for (int i = 0; i < 16; i++) {
        mem().write<int16_t>(kWetL + 2 * i, static_cast<int16_t>(100 + i));
        mem().write<int16_t>(kWetR + 2 * i, static_cast<int16_t>(-100 - i));
    }
    mem().write<int32_t>(Reverb::next_pos.at(u), 1);
    caller.call(reverb_ring_advance, 12, 0, 1);
    ASSERT_EQ(invalidate->call_count(), 1u);
    EXPECT_EQ(invalidate->last_call().arg(0), kWetL);
    EXPECT_EQ(invalidate->last_call().arg(1), 0x340u);
    const int expect_pos[] = {6, 7, 0, 1, 2};
    for (int i = 0; i < 5; i++) {
        // Ring sample i comes from wet sample 3 * i, and i keeps counting across the wrap.
        // Position 0 therefore gets sample 6, which is 106 on the left.
        EXPECT_EQ(mem().read<int16_t>(kRingL + 2 * expect_pos[i]), 100 + 3 * i);
        EXPECT_EQ(mem().read<int16_t>(kRingR + 2 * expect_pos[i]), -100 - 3 * i);
    }
    EXPECT_EQ(mem().read<int16_t>(kRingL + 2 * 3), 0) << "nothing past the copied part";
    // The same item then describes this update: 4 samples from position 1.
    EXPECT_EQ(mem().read<int32_t>(Item::start.at(it)), 1);
    EXPECT_EQ(mem().read<int16_t>(Item::length_a.at(it)), 8);
    EXPECT_EQ(mem().read<int32_t>(Reverb::next_pos.at(u)), 5);
}

TEST_F(SynthesisFrameTest, UpdateOrdersVoicesByReverbUnitAndRunsStages) {
    mem().write<int8_t>(Driver::reverb_count.at(kState), 2);
    // This has to come before the voice() calls, which use the note count to find the parameters
    // of update 1.
    mem().write<int32_t>(Driver::note_count.at(kState), 6);
    mem().write<uint8_t>(Reverb::in_use.at(unit(0)), 1);
    mem().write<int8_t>(Reverb::feed_index.at(unit(0)), 1);
    // Only the second filter pointer is set, and that alone must be enough for the filter stage to
    // run.
    mem().write<uint32_t>(Reverb::filters[1].at(unit(0)), 0x80230000);
    mem().write<uint8_t>(Reverb::in_use.at(unit(1)), 0);  // unit 1: voices only, no stages
    mem().write<int8_t>(Reverb::feed_index.at(unit(1)), -1);
    voice(1, 0, 0x80, 1);
    voice(1, 1, 0x80, 5);  // names no unit: after all units
    voice(1, 2, 0x80, 0);
    voice(1, 3, 0x00, 0);  // disabled
    voice(1, 4, 0x80, 0);
    voice(1, 5, 0x80, 1);
    const uint32_t end = static_cast<uint32_t>(caller.call(audio_synthesis_update, kOut, 160, kList, 1));
    // Unit 0 wraps its voices between the input stage and the filter, output and feed stages. Unit
    // 1 only groups its voices, and voice 1, which names unit 5 of 2, still plays at the end.
    // Within a group the voices keep index order.
    EXPECT_EQ(log, (std::vector<std::string>{"in0", "voice2", "voice4", "filter0", "out0", "feed0", "voice0", "voice5",
                                             "voice1"}));
    // The twelve commands are the clear, the nine markers in the log, the interleave and the
    // store.
    EXPECT_EQ(end, kList + 8 * 12);
    EXPECT_EQ(words(kList, kList + 8), (std::vector<uint32_t>{0x02000940, 0x340}));
    EXPECT_EQ(words(end - 16, end), (std::vector<uint32_t>{0x0D1403C0, 0x09400AE0, 0x152803C0, 0x00310000}));
    // Voice arguments: index, this update's params, its state, out, c, cmd, k.
    const auto& v = fakes[6]->calls()[0];
    EXPECT_EQ(v.arg(0), 2u);
    EXPECT_EQ(v.arg(1), params_at(1, 2));
    EXPECT_EQ(v.arg(2), Note::synth_state.at(note_at(2)));
    EXPECT_EQ(v.arg(3), kOut);
    EXPECT_EQ(v.arg(4), 160u);
    EXPECT_EQ(v.arg(6), 1u);
    EXPECT_EQ(fakes[3]->last_call().arg(1), 320u) << "filter gets bytes";
    EXPECT_EQ(fakes[2]->last_call().arg(3), 1u) << "input stage gets the update";
}

TEST_F(SynthesisFrameTest, NoReverbUnitsProcessVoicesInIndexOrderDryOnly) {
    // The reverb count stays 0 from the cleared state, so the differing unit numbers 2, 0 and 1
    // below must have no effect on the order.
    mem().write<int32_t>(Driver::note_count.at(kState), 3);
    voice(0, 0, 0x80, 2);
    voice(0, 1, 0x80, 0);
    voice(0, 2, 0x80, 1);
    caller.call(audio_synthesis_update, kOut, 16, kList, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"voice0", "voice1", "voice2"}));
}

// A voice that no longer fits with the fixed commands of this and the later
// updates set aside is left out of the update; the update still ends with
// its mix stored.
TEST_F(SynthesisFrameTest, VoicesThatNoLongerFitTheListAreLeftOut) {
    mem().write<int32_t>(Driver::note_count.at(kState), 3);
    set_updates(2, 16, 32, 8);
    for (int n = 0; n < 3; n++) voice(0, n, 0x80, 0);
    // Update 0 of 2 without reverb sets aside 2 x 3 commands; the clear is one
    // more, and each voice asks room for its most (48 + 5).
    mem().write<int32_t>(Driver::max_commands.at(kState), 6 + 1 + 53);
    const uint32_t end = static_cast<uint32_t>(caller.call(audio_synthesis_update, kOut, 16, kList, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"voice0"}));
    EXPECT_EQ(end, kList + 8 * 4) << "clear, one voice, interleave, store";
    // Only the first word of the final store is compared: 16 samples are 64 bytes, which is 4
    // units of 16.
    EXPECT_EQ(words(end - 8, end - 4), (std::vector<uint32_t>{0x150403C0}));
}

TEST_F(SynthesisFrameTest, FrameRunsRingBookkeepingForUnitsInUseAndStepsTheirCounters) {
    set_updates(2, 100, 200, 50);
    mem().write<int8_t>(Driver::reverb_count.at(kState), 2);
    mem().write<uint8_t>(Reverb::in_use.at(unit(0)), 1);
    mem().write<uint8_t>(Reverb::downsample_rate.at(unit(0)), 2);
    mem().write<uint8_t>(Reverb::frames_to_ignore.at(unit(0)), 2);
    mem().write<int32_t>(Reverb::ring_length.at(unit(0)), 1000);
    mem().write<uint8_t>(Reverb::downsample_rate.at(unit(1)), 1);
    mem().write<int8_t>(Reverb::feed_index.at(unit(0)), -1);
    mem().write<int8_t>(Reverb::feed_index.at(unit(1)), -1);
    // The wet stages would name the saved buffers; here all items share one.
    mem().write<uint32_t>(Reverb::ring_left.at(unit(0)), 0x80240000);
    mem().write<uint32_t>(Reverb::ring_right.at(unit(0)), 0x80241000);
    // The halves alternate from frame to frame, so the items of both need buffers before the third
    // frame copies from them.
    for (uint32_t i = 0; i < 2 * Reverb::kItemsPerBank; i++) {
        mem().write<uint32_t>(Item::left.at(Reverb::items.at(unit(0), i)), 0x80242000);
        mem().write<uint32_t>(Item::right.at(Reverb::items.at(unit(0), i)), 0x80242340);
    }
    // Each frame of 200 samples splits into two updates of 100, which lie within the limits of 50
    // and 200.
    for (int frame = 0; frame < 3; frame++) caller.call(audio_synthesis_frame, kList, kCount, kOut, 200);
    // Two frames ignored, the third copies both of its updates.
    EXPECT_EQ(invalidate->call_count(), 2u);
    EXPECT_EQ(mem().read<uint8_t>(Reverb::frames_to_ignore.at(unit(0))), 0);
    // The half flips once a frame, so three frames take it from 0 to 1. It does so for unit 1 as
    // well, even though that unit is not in use.
    EXPECT_EQ(mem().read<uint8_t>(Reverb::frame_half.at(unit(0))), 1);
    EXPECT_EQ(mem().read<uint8_t>(Reverb::frame_half.at(unit(1))), 1);
    // Ignored frames still move the ring position. Only the copy is held back, and 300 is below
    // the ring length of 1000, so no wrap comes into it.
    EXPECT_EQ(mem().read<int32_t>(Reverb::next_pos.at(unit(0))), 300) << "3 frames x 2 updates x 50";
    EXPECT_EQ(mem().read<int32_t>(Reverb::next_pos.at(unit(1))), 0) << "unit not in use is left alone";
}

}  // namespace
