// Note playback on small fixtures in console memory.
#include "note_fixture.h"

namespace audio_notes {
namespace {

// The tests write a few fields of a record at a fixed console address, call one game routine
// through the caller, then read the result back from console memory. They cover storing a pitch,
// choosing a sound by key, looking up an instrument in a bank and disabling a note. The bank test
// puts a fake behind the lookup's loaded check, so it can report one bank as missing.
class NotePlaybackTest : public zadove::test::GameTest {
protected:
    static constexpr uint32_t kRec = 0x80300000;
};

TEST_F(NotePlaybackTest, PitchHalvesFromTwoAndCapsBothRanges) {
    mem().write<float>(AudioData::pitch_low_cap.addr, 1.99f);
    mem().write<float>(AudioData::pitch_high_above.addr, 3.9f);
    mem().write<float>(AudioData::pitch_high_cap.addr, 1.95f);
    // 3.0 halves to 1.5, and 1.5 x 32768 = 49152 wraps to -16384. 4.0 lies above 3.9, so its half
    // is capped at 1.95, and 63897 wraps to -1639.
    struct Case {
        float f;
        bool halved;
        int16_t pitch;
    };
    // 1.0 x 32768 does not fit an s16: the store keeps the low half, as the
    // console's halfword store does.
    for (Case c : {Case{1.0f, false, -32768}, Case{0.5f, false, 16384}, Case{2.0f, true, -32768},
                   Case{3.0f, true, 49152 - 65536}, Case{4.0f, true, static_cast<int16_t>(63897)}}) {
        // The flag starts as the opposite of the expected value, so the call has to write it both
        // ways.
        mem().write<uint8_t>(Params::flags1.at(kRec), c.halved ? 0 : 1);
        caller.call(voice_params_set_pitch, kRec, c.f);
        EXPECT_EQ(mem().read<uint8_t>(Params::flags1.at(kRec)) & 1, c.halved ? 1 : 0) << c.f;
        EXPECT_EQ(mem().read<int16_t>(Params::rate.at(kRec)), c.pitch) << c.f;
    }
}

TEST_F(NotePlaybackTest, SoundEntryByKeyRange) {
    const uint32_t ins = 0x80300100;
    mem().write<uint8_t>(game::Instrument::low_key.at(ins), 40);
    mem().write<uint8_t>(game::Instrument::high_key.at(ins), 80);
    // Both ends of the range are inclusive: 40 and 80 take the middle entry, 39 the low one and 81
    // the high one.
    for (auto [key, off] : {std::pair{0u, 8u}, {39u, 8u}, {40u, 0x10u}, {80u, 0x10u}, {81u, 0x18u}}) {
        EXPECT_EQ(static_cast<uint32_t>(caller.call(instrument_sound_for_key, ins, key)), ins + off) << key;
    }
}

TEST_F(NotePlaybackTest, BankLookupErrorCodes) {
    FakeFunction& loaded = replace<bank_is_loaded>("bank loaded");
    // Bank 2 is the one that reports as not loaded.
    loaded.does([](uint8_t* rdram, zadove_context* ctx) { game::ret(ctx, game::arg_u32(rdram, ctx, 0) == 2 ? 0 : 1); });
    const uint32_t table = 0x80300200, ins = 0x80300300;
    mem().write<uint32_t>(Driver::bank_info.at(kDriver), table);
    // Bank 1: two instruments in the list at ins, the second empty.
    const uint32_t bank1 = table + game::BankInfo::kSize;
    put(bank1, game::BankInfo::instrument_count, 2);
    put(bank1, game::BankInfo::instruments, ins);
    mem().write<uint32_t>(ins, 0x80301000);
    mem().write<uint32_t>(ins + 4, 0);
    EXPECT_EQ(caller.call(bank_instrument, 0xFF, 0), 0);
    EXPECT_EQ(caller.call(bank_instrument, 2, 0), 0);
    EXPECT_EQ(mem().read<uint32_t>(Driver::error_word.at(kDriver)), 0x10000002u);
    EXPECT_EQ(static_cast<uint32_t>(caller.call(bank_instrument, 1, 0)), 0x80301000u);
    EXPECT_EQ(caller.call(bank_instrument, 1, 1), 0);
    // An empty slot and an index past the count leave different codes, but both carry the bank in
    // the second byte and the instrument in the lowest.
    EXPECT_EQ(mem().read<uint32_t>(Driver::error_word.at(kDriver)), 0x1000101u);
    EXPECT_EQ(caller.call(bank_instrument, 1, 2), 0);
    EXPECT_EQ(mem().read<uint32_t>(Driver::error_word.at(kDriver)), 0x3000102u);
}

TEST_F(NotePlaybackTest, DisableClearsPlayState) {
    const uint32_t n = 0x80300400;
    // 0xE3 has its top three bits and its low two set; disabling drops the top three and must keep
    // the low two.
    mem().write<uint8_t>(Note::synth.at(n), 0xE3);
    mem().write<uint8_t>(Note::priority.at(n), 5);
    mem().write<uint8_t>(Note::envelope.at(n), 4);
    caller.call(note_disable, n);
    EXPECT_EQ(mem().read<uint8_t>(Note::synth.at(n)), 0x03);
    EXPECT_EQ(mem().read<uint8_t>(Note::priority.at(n)), 0);
    EXPECT_EQ(mem().read<uint32_t>(Note::layer.at(n)), Note::kNoLayer);
    EXPECT_EQ(mem().read<uint32_t>(Note::prev_layer.at(n)), Note::kNoLayer);
    EXPECT_EQ(mem().read<uint8_t>(Note::envelope.at(n)), 0);
}

}  // namespace
}  // namespace audio_notes
