// Envelope rate table, load status reset and the release of a bank's notes.
#include "driver_fixture.h"

namespace audio_driver {
namespace {

// Free console memory for the rate table; the driver only holds a pointer to it, so the test has
// to set that pointer before the table is built.
constexpr uint32_t kTable = 0x80560000;
constexpr uint32_t kNotes = 0x80570000;

class EnvelopeReleaseTest : public DriverTest {
protected:
    float rate(uint32_t i) { return zadove_bits_to_float(mem().read<uint32_t>(kTable + 4 * i)); }
};

// Each entry is k divided by a divisor that depends on its index, with k = 256 / 768 = 1/3. Entry
// 255 is therefore k / 0.25, about 1.333, and entry 0 is no rate at all.
TEST_F(EnvelopeReleaseTest, RateTableFallsFromFourTimesKToNone) {
    mem().write<uint32_t>(Driver::inv_updates_per_frame_256.at(kDriver),
                          zadove_float_to_bits(1.0f / 768.0f));  // K = 1/3
    mem().write<uint32_t>(Driver::envelope_rate_table.at(kDriver), kTable);
    // These two words of console memory supply the divisors expected for entries 254 and 252, so
    // they must be in place before the call.
    mem().write<uint32_t>(0x800ABBE0, zadove_float_to_bits(0.33f));
    mem().write<uint32_t>(0x800ABBE4, zadove_float_to_bits(0.66f));
    // Filled with a pattern that is not a number, so the 0.0 expected in entry 0 has to be written
    // by the routine.
    mem().write<uint32_t>(kTable, 0xFFFFFFFF);
    caller.call(audio_envelope_rates_init);
    const float k = 1.0f / 768.0f * 256.0f;
    // The pairs sit at the ends of the index ranges, where the divisor rule changes. At those
    // joints the rate goes up again as the index falls: entry 128 is k / 123 but entry 127 is k /
    // 64, and 16 is k / 508 but 15 is k / 480.
    const struct {
        uint32_t i;
        float v;
    } cases[] = {{255, k / 0.25f}, {254, k / 0.33f}, {253, k / 0.5f},   {252, k / 0.66f},
                 {251, k / 0.75f}, {250, k / 1.0f},  {128, k / 123.0f}, {127, k / 64.0f},
                 {16, k / 508.0f}, {15, k / 480.0f}, {1, k / 1320.0f},  {0, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(rate(c.i), c.v) << c.i;
}

TEST_F(EnvelopeReleaseTest, OnlyPermanentLoadsSurviveTheReset) {
    for (uint32_t a : {Driver::sample_bank_status.at(kDriver), Driver::bank_status.at(kDriver),
                       Driver::sequence_status.at(kDriver)}) {
        // Only status 5 is kept, and it stands at both the first and fifth place to show that the
        // others are cleared one by one. The last item gets a 3 to prove that the loop reaches the
        // table's end.
        mem().write_bytes(a, {5, 2, 0, 1, 5});
        mem().write<uint8_t>(a + game::LoadStatus::kItems - 1, 3);
    }
    // 9 is neither 0 nor the status that is kept, so a loop running past the sequence table would
    // visibly clear it.
    mem().write<uint8_t>(Driver::sequence_status.at(kDriver) + 70, 9);  // the reset state byte follows
    caller.call(audio_load_status_reset);
    for (uint32_t a : {Driver::sample_bank_status.at(kDriver), Driver::bank_status.at(kDriver),
                       Driver::sequence_status.at(kDriver)}) {
        EXPECT_EQ(mem().read_bytes(a, 5), (std::vector<uint8_t>{5, 0, 0, 0, 5}));
        EXPECT_EQ(mem().read<uint8_t>(a + game::LoadStatus::kItems - 1), 0);
    }
    EXPECT_EQ(mem().read<uint8_t>(Driver::sequence_status.at(kDriver) + 70), 9);
}

// Walks the note array and passes each note of the bank to disable, unlink and append, whether it
// is playing or not. The layer is touched only for a note that has a priority and no release
// state.
TEST_F(EnvelopeReleaseTest, ReleasingABankFreesItsNotes) {
    FakeFunction& disable = replace<note_disable>("disable note");
    FakeFunction& unlink = replace<note_list_remove>("unlink note");
    FakeFunction& append = replace<audio_list_append>("append note");
    constexpr uint32_t kLayer0 = 0x80580000, kLayer2 = 0x80580100;
    mem().write<uint32_t>(Driver::notes.at(kDriver), kNotes);
    mem().write<int32_t>(Driver::note_count.at(kDriver), 4);
    // note 0: bank 7, playing. note 1: bank 3. note 2: bank 7, free. note 3: bank 7, state set.
    const struct {
        uint8_t bank, priority, state;
        uint32_t layer;
    } notes[] = {{7, 1, 0, kLayer0}, {3, 1, 0, kLayer0}, {7, 0, 0, kLayer2}, {7, 2, 1, kLayer2}};
    for (uint32_t i = 0; i < 4; i++) {
        uint32_t n = kNotes + Note::kSize * i;
        mem().write<uint8_t>(Note::bank.at(n), notes[i].bank);
        mem().write<uint8_t>(Note::priority.at(n), notes[i].priority);
        mem().write<uint8_t>(Note::release_state.at(n), notes[i].state);
        mem().write<uint32_t>(Note::layer.at(n), notes[i].layer);
    }
    // Notes 2 and 3 share the second layer, so a change made through either would show there. On
    // the first, 0x81 turning into 0x41 means bit 7 is cleared and bit 6 is set, with the rest
    // kept.
    mem().write<uint8_t>(kLayer0, 0x81);
    mem().write<uint8_t>(kLayer2, 0x81);

    // No note uses bank 9, so the call must do nothing, and the counts below come from bank 7
    // alone.
    caller.call(bank_discard_notes, 9u);
    EXPECT_EQ(disable.call_count(), 0u);

    caller.call(bank_discard_notes, 7u);
    EXPECT_EQ(mem().read<uint8_t>(kLayer0), 0x41);
    EXPECT_EQ(mem().read<uint8_t>(kLayer2), 0x81);  // free and busy notes leave their layers
    ASSERT_EQ(disable.call_count(), 3u);
    const uint32_t moved[] = {kNotes, kNotes + Note::kSize * 2, kNotes + Note::kSize * 3};
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(disable.calls()[i].arg(0), moved[i]);
        EXPECT_EQ(unlink.calls()[i].arg(0), moved[i]);
        // Every released note goes to the global pool, in array order.
        EXPECT_EQ(append.calls()[i].arg(0), Driver::global_note_pool.at(kDriver));
        EXPECT_EQ(append.calls()[i].arg(1), moved[i]);
    }
}

}  // namespace
}  // namespace audio_driver
