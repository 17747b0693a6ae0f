// The driver reset: the step machine's pacing, the rebuild's derived values,
// the reverb units it builds and the filter helpers.
#include "driver_fixture.h"
#include "game/records/reverb.h"

namespace audio_driver {
namespace {

// A configuration record and a split heap are prepared, then the rebuild or the step machine is
// run and the driver's fields are compared with values worked out by hand. The rebuild turns the
// output frequency and refresh rate into sample counts, divides the reset pool again and builds
// the reverb units from their settings. The step machine counts reset_state down to 0, fading
// reverbs and releasing notes on the way, and ends with the driver rebuilt. The filter helpers,
// which fill rows of eight coefficients, are tested on their own.
constexpr uint32_t kConfig = AudioConfig::kTable;
constexpr uint32_t kSettings = 0x80530000;
constexpr uint32_t kHeapSize = 0x100000;
constexpr uint32_t kBootSize = 0x10000;

// SetUp prepares a 32000 Hz configuration at 60 frames a second with no reverbs; tests that need
// something else rewrite the record before they rebuild.
class ResetTest : public DriverTest {
protected:
    void SetUp() override {
        stand_in_for_the_rebuilds_neighbours();
        mem().write<uint32_t>(game::AudioHeap::size.addr, kHeapSize);
        // The split reads the heap size, so the size has to be written first. It makes the reset
        // pool that the rebuild divides.
        caller.call(audio_heap_split, kBootSize);
        mem().write<int32_t>(Driver::refresh_rate.at(kDriver), 60);
        mem().write<uint32_t>(AudioData::tempo_numerator.addr, zadove_float_to_bits(48.0f));
        mem().write<int16_t>(AudioData::tempo_denominator.addr, 2);
        mem().write<uint32_t>(Driver::tempo_divisor.at(kDriver), zadove_float_to_bits(1.0f));
        write_config(32000, 1, 4, 0);
        for (int i = 0; i < 3; i++)
            mem().write<uint32_t>(Driver::output_buffers.at(kDriver) + 4 * i, 0x80410000 + 0xB00 * i);
    }
    void write_config(uint32_t f, uint8_t m, uint8_t players, uint8_t reverbs) {
        mem().write<uint32_t>(AudioConfig::frequency.at(kConfig), f);
        mem().write<uint8_t>(AudioConfig::frame_multiple.at(kConfig), m);
        mem().write<uint8_t>(AudioConfig::notes.at(kConfig), 8);
        mem().write<uint8_t>(AudioConfig::players.at(kConfig), players);
        mem().write<uint8_t>(AudioConfig::reverbs.at(kConfig), reverbs);
        mem().write<uint32_t>(AudioConfig::reverb_settings.at(kConfig), kSettings);
        // Eight words in a row: four persistent sizes followed by the four temporary ones.
        for (uint32_t i = 0; i < 8; i++) mem().write<uint32_t>(AudioConfig::persistent_sizes.at(kConfig, i), 0x1000);
    }
    float f32(uint32_t addr) { return zadove_bits_to_float(mem().read<uint32_t>(addr)); }

private:
};

TEST_F(ResetTest, RebuildDerivesTheFrameQuantities) {
    struct Case {
        uint8_t m;
        int16_t target, min, max, updates;
    } cases[] = {{1, 544, 528, 560, 3}, {2, 1088, 1056, 1104, 6}};
    // The second pass rebuilds over the first without splitting the heap again, so it also relies
    // on the reset pool being rewound.
    for (const Case& c : cases) {
        write_config(32000, c.m, 4, 0);
        caller.call(audio_rebuild);
        // 32000 / 60 is 533 and a fraction, which becomes 544, the next multiple of 16. A multiple
        // of 2 doubles that to 1088.
        EXPECT_EQ(get(kDriver, Driver::target_samples), c.target);
        // The minimum lies 16 below the target for each frame of the multiple, but the maximum is
        // 16 above it in both cases: 1088 gives 1056 and 1104.
        EXPECT_EQ(get(kDriver, Driver::min_output_samples), c.min);
        EXPECT_EQ(get(kDriver, Driver::max_output_samples), c.max);
        EXPECT_EQ(get(kDriver, Driver::updates_per_frame), c.updates);
        // 544 / 3 is about 181, cut down to 176, a multiple of 8. The maximum and minimum are 8 to
        // either side.
        EXPECT_EQ(get(kDriver, Driver::samples_per_update), 176);
        EXPECT_EQ(get(kDriver, Driver::max_samples_per_update), 184);
        EXPECT_EQ(get(kDriver, Driver::min_samples_per_update), 168);
        EXPECT_EQ(f32(Driver::resample_rate.at(kDriver)), 1.0f);
        // Stays at a third even with 6 updates: this value and the tempo factor use the updates of
        // a single frame, before the multiple is applied.
        EXPECT_FLOAT_EQ(f32(Driver::inv_updates_per_frame.at(kDriver)), 1.0f / 3.0f);
        EXPECT_EQ(get(kDriver, Driver::player_count), 3);   // four asked, three exist
        EXPECT_EQ(get(kDriver, Driver::tempo_factor), 72);  // 48 * 3 / 2 / 1.0
        // 8 notes x 20 commands x 3 updates + 480 = 960, or 1440 with 6 updates.
        EXPECT_EQ(mem().read<int32_t>(Driver::max_commands.at(kDriver)), 8 * 20 * c.updates + 480);
        EXPECT_EQ(mem().read<int32_t>(Driver::note_count.at(kDriver)), 8);
        // Split records: the caches take their sums, the work pool the rest.
        EXPECT_EQ(mem().read<uint32_t>(game::AreaSplit::persistent_size.at(Driver::area_split.at(kDriver))), 0x4010u);
        EXPECT_EQ(mem().read<uint32_t>(game::WorkCacheSplit::cache_size.at(Driver::work_split.at(kDriver))), 0x8020u);
        EXPECT_EQ(mem().read<uint32_t>(Driver::work_split.at(kDriver)), kHeapSize - kBootSize - 0x8020 - 256);
        // Command lists come from the work pool, seen uncached.
        uint32_t work = mem().read<uint32_t>(Driver::work_pool.at(kDriver));
        uint32_t list0 = mem().read<uint32_t>(Driver::command_lists.at(kDriver));
        // Only a lower bound, as other allocations may come before the lists in the work pool.
        EXPECT_GE(list0, work + game::AudioHeap::kUncachedOffset);
        EXPECT_EQ(mem().read<uint32_t>(Driver::command_lists.at(kDriver) + 4) - list0,
                  static_cast<uint32_t>(8 * 20 * c.updates + 480) * 8);
    }
}

TEST_F(ResetTest, ReverbUnitsFromTheirSettings) {
    write_config(32000, 1, 2, 2);
    // Unit 0: rate 2, window 10, left cutoff 3. Unit 1: rate 1, no filters.
    const std::vector<uint8_t> s0 = {2,    10,   0x30, 0x00, 0x20, 0x00, 0x11, 0x11, 0x22,
                                     0x22, 0x01, 0,    0x33, 0x33, 0,    3,    0,    0};
    // The settings are raw big-endian bytes: 0x40, 0x00 is the decay 0x4000, and the 0xFF stands
    // where unit 0 has its feed index.
    const std::vector<uint8_t> s1 = {1, 4, 0x40, 0x00, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0};
    mem().write_bytes(kSettings, s0);
    mem().write_bytes(kSettings + game::ReverbSettings::kSize, s1);
    for (uint32_t i = 0; i < 8; i++)
        mem().write<int16_t>(AudioData::kLowPassTable + 3 * 16 + 2 * i, static_cast<int16_t>(100 + i));
    caller.call(audio_rebuild);

    uint32_t u0 = Driver::reverbs.at(kDriver, 0), u1 = Driver::reverbs.at(kDriver, 1);
    EXPECT_EQ(mem().read<int8_t>(Driver::reverb_count.at(kDriver)), 2);
    EXPECT_EQ(mem().read_bytes(u0, 4), (std::vector<uint8_t>{1, 8, 2, 0}));
    // Window units are 64 samples, divided by the rate: 10 x 64 / 2 = 320 here, and 4 x 64 / 1 =
    // 256 for unit 1.
    EXPECT_EQ(mem().read<uint16_t>(SynthReverb::window.at(u0)), 320);
    EXPECT_EQ(mem().read<int32_t>(SynthReverb::ring_length.at(u0)), 320);
    EXPECT_EQ(mem().read<uint16_t>(SynthReverb::decay.at(u0)), 0x3000);
    // 0x8000 divided by the rate of 2.
    EXPECT_EQ(mem().read<uint16_t>(SynthReverb::resample_rate.at(u0)), 0x4000);
    EXPECT_EQ(mem().read<int8_t>(SynthReverb::feed_index.at(u0)), 1);
    EXPECT_EQ(mem().read<uint16_t>(SynthReverb::feed_gain.at(u0)), 0x3333);
    uint32_t left = mem().read<uint32_t>(SynthReverb::ring_left.at(u0));
    // The two rings are adjacent: 320 samples of 2 bytes each are 640 bytes.
    EXPECT_EQ(mem().read<uint32_t>(SynthReverb::ring_right.at(u0)), left + 640);
    // The mask leaves out two bits of the word, so the test says nothing about them. The low part
    // is the ring's size in bytes.
    EXPECT_EQ(mem().read<uint32_t>(SampleRecord::bits.at(SynthReverb::sample.at(u0))) & 0xFCFFFFFFu, 0x40000000u | 640);
    EXPECT_EQ(mem().read<uint32_t>(SampleRecord::data.at(SynthReverb::sample.at(u0))), left);
    EXPECT_EQ(mem().read<uint32_t>(SampleLoop::end.at(SynthReverb::loop.at(u0))), 320u);
    EXPECT_EQ(mem().read<int32_t>(SampleLoop::count.at(SynthReverb::loop.at(u0))), 1);
    // The ring is made playable like an ordinary sound: the sound points to the sample record,
    // whose data is the left ring.
    EXPECT_EQ(mem().read<uint32_t>(Sound::sample.at(SynthReverb::sound.at(u0))),
              SampleRecord::bits.at(SynthReverb::sample.at(u0)));
    EXPECT_EQ(f32(Sound::tuning.at(SynthReverb::sound.at(u0))), 1.0f);
    for (uint32_t i = 0; i < 3; i++) {
        uint32_t b0 = mem().read<uint32_t>(ReverbRingItem::left.at(SynthReverb::items.at(u0, i)));
        EXPECT_NE(b0, 0u);
        // Each item has a left and a right buffer of 416 bytes, and the matching item of the
        // second bank follows both, at 832. They exist because unit 0 runs at rate 2; unit 1 at
        // rate 1 has neither these nor resampler states.
        EXPECT_EQ(mem().read<uint32_t>(ReverbRingItem::right.at(SynthReverb::items.at(u0, i))), b0 + 416);
        EXPECT_EQ(
            mem().read<uint32_t>(ReverbRingItem::left.at(SynthReverb::items.at(u0, SynthReverb::kItemsPerBank + i))),
            b0 + 832);
    }
    uint32_t coeffs = mem().read<uint32_t>(SynthReverb::filters.at(u0));
    ASSERT_NE(coeffs, 0u);
    // The pointer is an uncached address, so the offset is taken off to read the memory. Byte 14
    // is the last of the eight coefficients: 100 + 7.
    EXPECT_EQ(mem().read<int16_t>(coeffs - game::AudioHeap::kUncachedOffset + 14), 107);
    // The right cutoff is 0, so that side gets no filter.
    EXPECT_EQ(mem().read<uint32_t>(SynthReverb::filters[1].at(u0)), 0u);

    EXPECT_EQ(mem().read<uint16_t>(SynthReverb::window.at(u1)), 256);
    EXPECT_EQ(mem().read<uint32_t>(SynthReverb::resampler_states.at(u1)), 0u);
    EXPECT_EQ(mem().read<uint32_t>(ReverbRingItem::left.at(SynthReverb::items.at(u1, 0))), 0u);
    EXPECT_EQ(mem().read<uint32_t>(SynthReverb::filters.at(u1)), 0u);
    EXPECT_EQ(mem().read<uint32_t>(SynthReverb::filter_states.at(u1)), 0u);
}

TEST_F(ResetTest, AResetTakesItsFramesAndEndsRebuilt) {
    for (uint8_t m : {1, 2}) {
        write_config(32000, m, 2, 0);
        // Sets the running value to match the configuration, so the pacing is the same whichever
        // of the two a step reads.
        mem().write<int16_t>(Driver::frame_multiple.at(kDriver), m);
        mem().write<uint8_t>(Driver::reset_state.at(kDriver), 5);
        int calls = 0, synthesised = 0;
        // The limit of 100 ends the loop if the state never gets to 0; the count below then fails
        // instead of the test hanging.
        while (mem().read<uint8_t>(Driver::reset_state.at(kDriver)) != 0 && calls < 100) {
            // A step returns 1 for a frame that is still to be synthesised and 0 for a silent one,
            // so the sum counts the audible frames.
            synthesised += static_cast<int>(caller.call(audio_reset_step));
            calls++;
        }
        EXPECT_EQ(calls, m == 1 ? 29 : 17);
        // The silent frames are 4 / m + 3: 7 of the 29 calls with a multiple of 1, and 5 of the 17
        // with 2.
        EXPECT_EQ(calls - synthesised, 4 / m + 3);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(Driver::output_lengths.get(rdram(), kDriver, i), get(kDriver, Driver::max_output_samples));
    }
}

TEST_F(ResetTest, FadeAndReleaseOnTheWayDown) {
    constexpr uint32_t kNotes = 0x80540000;
    mem().write<uint32_t>(Driver::notes.at(kDriver), kNotes);
    mem().write<int32_t>(Driver::note_count.at(kDriver), 2);
    // Becomes the fade rate of the released notes, checked at the end.
    mem().write<uint32_t>(Driver::inv_updates_per_frame.at(kDriver), zadove_float_to_bits(0.5f));
    mem().write<uint8_t>(VoiceSynthParams::flags.at(Note::synth.at(kNotes)), 0x80);
    mem().write<uint8_t>(Envelope::state.at(Note::envelope.at(kNotes)), 0x02);
    mem().write<uint8_t>(VoiceSynthParams::flags.at(Note::synth.at(kNotes + Note::kSize)),
                         0x80);  // envelope idle: left alone
    mem().write<int16_t>(Driver::frame_multiple.at(kDriver), 1);
    mem().write<int8_t>(Driver::reverb_count.at(kDriver), 1);
    mem().write<uint16_t>(game::SynthReverb::decay.at(Driver::reverbs.at(kDriver, 0)), 900);
    mem().write<uint8_t>(Driver::reset_state.at(kDriver), 4);
    // One frame is left in this state, so the first step uses it up and the second one moves on.
    mem().write<int32_t>(Driver::reset_frames_left.at(kDriver), 1);
    EXPECT_EQ(caller.call(audio_reset_step), 1u);
    // A step takes a third off the reverb's decay: 900 - 300 = 600.
    EXPECT_EQ(mem().read<uint16_t>(game::SynthReverb::decay.at(Driver::reverbs.at(kDriver, 0))), 600);
    EXPECT_EQ(caller.call(audio_reset_step), 1u);  // frames done: notes released
    EXPECT_EQ(mem().read<uint8_t>(Driver::reset_state.at(kDriver)), 3);
    EXPECT_EQ(mem().read<int32_t>(Driver::reset_frames_left.at(kDriver)), 16);
    // Release sets bit 0x10 and keeps the state underneath, so 0x02 becomes 0x12.
    EXPECT_EQ(mem().read<uint8_t>(Envelope::state.at(Note::envelope.at(kNotes))), 0x12);
    EXPECT_EQ(f32(Envelope::fade_rate.at(Note::envelope.at(kNotes))), 0.5f);
    // The second note is enabled too, but its envelope is at 0, so no release bit is added.
    EXPECT_EQ(mem().read<uint8_t>(Envelope::state.at(Note::envelope.at(kNotes + Note::kSize))), 0);
}

TEST_F(ResetTest, FilterHelpers) {
    constexpr uint32_t kDst = 0x80550000;
    for (uint32_t i = 0; i < 8; i++) {
        // The rows hold different values, so each result shows which row was read.
        mem().write<int16_t>(AudioData::kLowPassTable + 16 * 2 + 2 * i, static_cast<int16_t>(10 * i + 1));
        mem().write<int16_t>(AudioData::kHighPassTable + 16 * 3 + 2 * i,
                             static_cast<int16_t>(-20 * static_cast<int>(i)));
        mem().write<int16_t>(AudioData::kHighPassTable + 16 * 2 + 2 * i, static_cast<int16_t>(7));
    }
    caller.call(audio_filter_band, kDst, 2u, 3u);
    // With both cutoffs given, the two rows are averaged, truncating toward zero: at i = 1, (11 -
    // 20) / 2 = -4. The high-pass row here is row 3 itself.
    for (int i = 0; i < 8; i++) EXPECT_EQ(mem().read<int16_t>(kDst + 2 * i), (10 * i + 1 - 20 * i) / 2) << i;
    // Row 2 holds 7 throughout, while row 3 would give -20 at this index.
    caller.call(audio_filter_band, kDst, 0u, 3u);  // high-pass alone: the entry before
    EXPECT_EQ(mem().read<int16_t>(kDst + 2), 7);
    caller.call(audio_filter_band, kDst, 2u, 0u);
    EXPECT_EQ(mem().read<int16_t>(kDst + 2), 11);
    caller.call(audio_filter_clear, kDst);
    for (int i = 0; i < 8; i++) EXPECT_EQ(mem().read<int16_t>(kDst + 2 * i), 0);
}

// Eight terms a x b^n x the series constant, truncated toward zero and
// held at the ends of the s16 range.
TEST_F(ResetTest, CoefficientSeries) {
    constexpr uint32_t kDst = 0x80550000;
    mem().write<uint32_t>(AudioData::coefficient_series.addr, zadove_float_to_bits(2.0f));
    caller.call(audio_filter_series, 100.0f, 0.5f, kDst);
    // 100 x 2.0 = 200, halved at each term; 12.5 is stored as 12 and the last, 1.5625, as 1.
    const int16_t halving[8] = {200, 100, 50, 25, 12, 6, 3, 1};
    for (int i = 0; i < 8; i++) EXPECT_EQ(mem().read<int16_t>(kDst + 2 * i), halving[i]) << i;
    caller.call(audio_filter_series, -30000.0f, -1.5f, kDst);
    // -30000 x 2 = -60000 is held at the lower end, and times -1.5 the next term is 90000, held at
    // the upper. These are clamped, unlike the pitch store, which wraps.
    EXPECT_EQ(mem().read<int16_t>(kDst), -32768);
    EXPECT_EQ(mem().read<int16_t>(kDst + 2), 32767);
}

}  // namespace
}  // namespace audio_driver
