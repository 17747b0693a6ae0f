// The channel script, run by the channel tick on scripts in console memory.
#include <gtest/gtest.h>

#include "sequence_fixture.h"

namespace audio_sequence {
namespace {

using game::Instrument;

// Scripts here run through the channel tick, not through a command handler called directly. The
// player's sequence data points at kSeq, so 16-bit offsets inside the commands count from there.
class ChannelScriptTest : public SequenceTest {
protected:
    ChannelScriptTest() { put(player(), MusicPlayer::seq_data, kSeq); }
    uint32_t ch() const { return channel(0); }
    // Writes the script, starts channel 0 on it and gives it one tick. Fields that a test sets
    // beforehand, such as the bank id or the lookup table, are still in place when the commands
    // run, and tests rely on that across several runs.
    void run(uint32_t offset, std::initializer_list<uint8_t> bytes) {
        script(offset, bytes);
        start_channel(0, offset);
        tick_channel(0);
    }
};

// The byte 0x00 ends the tick although it asks for no waiting: the first tick stops with value 3
// and a delay of 0, and the second goes straight on to set 4.
TEST_F(ChannelScriptTest, DelayZeroEndsTheTickAndGoesOnAtTheNext) {
    run(0, {0xCC, 3, 0x00, 0xCC, 4, 0xFE});
    EXPECT_EQ(value_of(channel_cursor(0)), 3);
    EXPECT_EQ(get(ch(), SeqChannel::delay), 0);
    tick_channel(0);
    EXPECT_EQ(value_of(channel_cursor(0)), 4);
}

// 0x80 finds no layer in slot 0 and sets the value to -1. The three commands after it use the
// value as a table index, so they must do nothing: no layer starts, the lookup table stays, and
// the depth of 0 shows that no call was made.
TEST_F(ChannelScriptTest, AnEmptyLayerSlotReadsMinusOneAndTheTableCommandsHold) {
    put(ch(), SeqChannel::lookup_table, kSeq + 0x80);
    run(0, {0x80, 0x98, 0xC5, 0xE4, 0xFE});
    EXPECT_EQ(value_of(channel_cursor(0)), -1);
    EXPECT_EQ(layer(ch(), 0), 0u);
    EXPECT_EQ(get(ch(), SeqChannel::lookup_table), kSeq + 0x80);
    EXPECT_EQ(get(channel_cursor(0), ScriptState::depth), 0);
}

TEST_F(ChannelScriptTest, ReadingPortsZeroAndOneEmptiesThem) {
    SeqChannel::ports.set(rdram(), ch(), 0, 5);
    SeqChannel::ports.set(rdram(), ch(), 2, 7);
    // Each read is stored in a port of its own so that all four results can be checked. The second
    // read of port 0 gives -1 because the first emptied it, whereas port 2 gives 7 both times.
    run(0, {0x60, 0x74, 0x60, 0x75, 0x62, 0x76, 0x62, 0x77, 0xFE});
    EXPECT_EQ(SeqChannel::ports.get(rdram(), ch(), 4), 5);
    EXPECT_EQ(SeqChannel::ports.get(rdram(), ch(), 5), -1);
    EXPECT_EQ(SeqChannel::ports.get(rdram(), ch(), 6), 7);
    EXPECT_EQ(SeqChannel::ports.get(rdram(), ch(), 7), 7);
}

// Ports of another channel; a port number past the eight is ignored
// rather than written into the fields behind the ports.
TEST_F(ChannelScriptTest, PortsOfAnotherChannel) {
    SeqChannel::ports.set(rdram(), channel(3), 1, 9);
    const uint32_t filter = 0x80123450;
    // A nonzero filter makes a stray write visible. The script asks for port 8 of channel 3 to be
    // written and port 9 to be read; the first must leave the filter alone, the second must leave
    // the value at the 9 read from port 1.
    put(channel(3), SeqChannel::filter, filter);
    run(0, {0x43, 1, 0x32, 4, 0x33, 8, 0x43, 9, 0xFE});
    EXPECT_EQ(value_of(channel_cursor(0)), 9);
    EXPECT_EQ(SeqChannel::ports.get(rdram(), channel(2), 4), 9);
    EXPECT_EQ(get(channel(3), SeqChannel::filter), filter);
}

TEST_F(ChannelScriptTest, BendSelectsTheEntryOfItsSignedByte) {
    // The two tables are addressed differently. kPitchBend is the entry for 0, so the byte 0x80,
    // which is -128, lies 512 bytes before it. The fine table starts at its lowest entry, so
    // argument 1 selects entry 1 + 128 = 129.
    mem().write<float>(AudioData::kPitchBend - 4 * 128, 0.5f);
    mem().write<float>(AudioData::kPitchBend, 1.0f);
    mem().write<float>(AudioData::kFineBendTable + 4 * 129, 1.25f);
    run(0, {0xD3, 0x80, 0xFE});
    EXPECT_FLOAT_EQ(get(ch(), SeqChannel::freq_scale), 0.5f);
    EXPECT_NE(get(ch(), SeqChannel::changes) & SeqChannel::kFreqChanged, 0);
    run(0x10, {0xD3, 0x00, 0xFE});
    EXPECT_FLOAT_EQ(get(ch(), SeqChannel::freq_scale), 1.0f);
    run(0x20, {0xEE, 0x01, 0xFE});
    EXPECT_FLOAT_EQ(get(ch(), SeqChannel::freq_scale), 1.25f);
}

// The channel script stops for good; its layers keep running.
TEST_F(ChannelScriptTest, ScriptStopKeepsTheLayersRunning) {
    // 0x78: claim layer 0 at position + 4 (offset 7).
    run(0, {0x78, 0x00, 0x04, 0xEA, 0xCC, 7, 0xFE, 0xC0, 2, 0xC0, 2, 0xFF});
    // The offset counts from behind the command's arguments: position 3 plus 4 is 7, the first
    // 0xC0. The layer runs in the same tick that claimed it, although 0xEA at offset 3 has already
    // stopped the channel's own script.
    const uint32_t l = layer(ch(), 0);
    ASSERT_NE(l, 0u);
    EXPECT_NE(get(ch(), SeqChannel::flags) & SeqChannel::kScriptStopped, 0);
    EXPECT_EQ(position_of(SeqLayer::script.at(l)), kSeq + 9) << "the layer ran its first rest";
    tick_channel(0);
    tick_channel(0);
    // The channel stays at offset 4, behind 0xEA, and value 0 shows that the 0xCC there was not
    // run. Meanwhile the layer has waited out its first rest of two ticks and read the second,
    // which ends at offset 11.
    EXPECT_EQ(position_of(channel_cursor(0)), kSeq + 4);
    EXPECT_EQ(value_of(channel_cursor(0)), 0);
    EXPECT_EQ(position_of(SeqLayer::script.at(l)), kSeq + 11);
}

TEST_F(ChannelScriptTest, ResetCommandKeepsTheVibratoDelayAndTheEnvelope) {
    // The fields start from values that differ from their reset values, so each check tells a
    // reset field from a kept one. The envelope is kept only in part: its points remain but its
    // sustain goes to 0, and the frequency scale returns to 1 and not to 0.
    const uint32_t c = ch();
    put(c, SeqChannel::vibrato_delay, 5);
    put(SeqChannel::envelope.at(c), EnvelopeSettings::points, 0x80123400u);
    put(SeqChannel::envelope.at(c), EnvelopeSettings::sustain, 9);
    put(c, SeqChannel::filter, 0x80111110u);
    put(c, SeqChannel::vibrato_rate_start, 7);
    put(c, SeqChannel::gain, 3);
    put(c, SeqChannel::freq_scale, 2.0f);
    run(0, {0xEC, 0xFE});
    EXPECT_EQ(get(c, SeqChannel::vibrato_delay), 5);
    EXPECT_EQ(get(SeqChannel::envelope.at(c), EnvelopeSettings::points), 0x80123400u);
    EXPECT_EQ(get(SeqChannel::envelope.at(c), EnvelopeSettings::sustain), 0);
    EXPECT_EQ(get(c, SeqChannel::filter), 0u);
    EXPECT_EQ(get(c, SeqChannel::vibrato_rate_start), 0);
    EXPECT_EQ(get(c, SeqChannel::gain), 0);
    EXPECT_FLOAT_EQ(get(c, SeqChannel::freq_scale), 1.0f);
}

// Slots 6 and 7 do not exist: the commands naming them are read and ignored.
TEST_F(ChannelScriptTest, LayerCommandsOfSlotsSixAndSevenAreIgnored) {
    // This is the address just behind the last layer slot. Storing a layer pointer for slot 6
    // would overwrite the word there, which is the channel's own script position.
    const uint32_t past_layers = SeqChannel::layers.at(ch(), SeqChannel::kNumLayers);
    run(0, {0x7E, 0x00, 0x10, 0x86, 0x8F, 0x00, 0x10, 0x96, 0x9F, 0xCC, 9, 0xFE});
    EXPECT_EQ(value_of(channel_cursor(0)), 9);
    // Twelve bytes were read, so the two-byte offsets of 0x7E and 0x8F are consumed although their
    // slots do not exist. Skipping them unread would make the script take the offset bytes for
    // commands.
    EXPECT_EQ(position_of(channel_cursor(0)), kSeq + 12);
    EXPECT_EQ(mem().read<uint32_t>(past_layers), kSeq + 12) << "slot 6 would be the script position";
    for (uint32_t k = 0; k < 6; k++) EXPECT_EQ(layer(ch(), k), 0u);
}

TEST_F(ChannelScriptTest, LayersStartAndAreFreed) {
    // Table entries are 16-bit offsets from the sequence base, high byte first. The value serves
    // as the index, which is why the script sets it to 0 before 0x9A starts layer 2 from entry 0.
    script(0x40, {0x00, 0x20});  // the dynamic table: entry 0 = 0x20
    script(0x20, {0xC0, 5});
    put(ch(), SeqChannel::lookup_table, kSeq + 0x40);
    run(0, {0x89, 0x00, 0x30, 0xCC, 0, 0x9A, 0x81, 0x70, 0x91, 0xFE});
    ASSERT_NE(layer(ch(), 2), 0u);
    EXPECT_EQ(position_of(SeqLayer::script.at(layer(ch(), 2))), kSeq + 0x22) << "table entry, then one tick";
    // 0x81 reads whether layer 1 has finished and 0x70 keeps the answer in port 0, because 0x91
    // frees the layer right after. Layer 1 is gone before the tick is over, so nothing has to be
    // written at its offset 0x30.
    EXPECT_EQ(SeqChannel::ports.get(rdram(), ch(), 0), 0) << "layer 1 has not finished";
    EXPECT_EQ(layer(ch(), 1), 0u) << "freed";
}

TEST_F(ChannelScriptTest, Instruments) {
    auto& lookup = replace<bank_instrument>("instrument lookup");
    run(0, {0xC1, 0x7F, 0xFE});
    EXPECT_EQ(get(ch(), SeqChannel::instrument), 0);
    // Argument 0x7F is a special case: the record field gets 1, which is not an address, and the
    // instrument is 0 with the set flag on. Code that follows the record has to tell this 1 apart
    // from a pointer.
    EXPECT_EQ(get(ch(), SeqChannel::instrument_record), 1u);
    EXPECT_NE(get(ch(), SeqChannel::flags) & SeqChannel::kInstrumentSet, 0);
    run(0x10, {0xC1, 0x90, 0xFE});
    EXPECT_EQ(get(ch(), SeqChannel::instrument), 0x90);
    EXPECT_EQ(get(ch(), SeqChannel::instrument_record), 0u);
    // A lookup that finds nothing leaves instrument 0 and takes away the set flag, which the
    // earlier runs on this channel had turned on.
    lookup.returns(0);
    run(0x20, {0xC1, 0x05, 0xFE});
    EXPECT_EQ(get(ch(), SeqChannel::instrument), 0);
    EXPECT_EQ(get(ch(), SeqChannel::flags) & SeqChannel::kInstrumentSet, 0);

    constexpr uint32_t kInstrument = 0x80500000;
    mem().write<uint8_t>(Instrument::release_rate.at(kInstrument), 0x33);
    mem().write<uint32_t>(Instrument::envelope.at(kInstrument), 0x80501000u);
    lookup.returns(kInstrument);
    put(ch(), SeqChannel::bank_id, 4);
    run(0x30, {0xC1, 0x05, 0xFE});
    EXPECT_EQ(lookup.last_call().arg(0), 4u);
    EXPECT_EQ(lookup.last_call().arg(1), 5u);
    // A found instrument is stored as its number plus one, 5 becoming 6, so that 0 stays free for
    // none. Its release rate and envelope are copied to the channel at the same time, and a later
    // change to the record would not reach the rate copied here.
    EXPECT_EQ(get(ch(), SeqChannel::instrument), 6);
    EXPECT_EQ(get(ch(), SeqChannel::instrument_record), kInstrument);
    EXPECT_EQ(get(SeqChannel::envelope.at(ch()), EnvelopeSettings::release_rate), 0x33);
    EXPECT_EQ(get(SeqChannel::envelope.at(ch()), EnvelopeSettings::points), 0x80501000u);
}

TEST_F(ChannelScriptTest, BankSelectTakesTheListEntryWhenTheBankIsInMemory) {
    auto& find = replace<audio_cache_find>("find");
    // Bank list of sequence 2: three banks 7, 8, 9.
    constexpr uint32_t kList = 0x80510000;
    // The map begins with one 16-bit offset per sequence, so sequence 2 has its offset at byte 4.
    // At 0x10 the list holds its length and then the banks.
    mem().write<uint16_t>(kList + 4, 0x0010);
    const uint8_t list[] = {3, 7, 8, 9};
    for (uint32_t i = 0; i < 4; i++) mem().write<uint8_t>(kList + 0x10 + i, list[i]);
    put(kDriver, Driver::sequence_bank_map, kList);
    put(player(), MusicPlayer::seq_id, 2);
    put(player(), MusicPlayer::bank_id, 9);
    find.returns(1);
    run(0, {0xC6, 0, 0xFE});
    // The list is counted from its end: index i reads the byte at 0x10 + 3 - i. Index 0 gives bank
    // 9, index 1 bank 8 and index 2 bank 7.
    EXPECT_EQ(get(ch(), SeqChannel::bank_id), 9) << "index 0 is the last bank";
    run(0x10, {0xC6, 2, 0xFE});
    EXPECT_EQ(get(ch(), SeqChannel::bank_id), 7);
    EXPECT_EQ(find.last_call().arg(2), 7u);
    // When the bank is not found in memory the command is dropped, and the channel keeps bank 7
    // from the run before.
    find.returns(0);
    run(0x20, {0xC6, 1, 0xFE});
    EXPECT_EQ(get(ch(), SeqChannel::bank_id), 7) << "bank 8 is not in memory";
    // With 0xFF as the player's bank the argument is the bank id itself and the list is not used;
    // 0x21 would lie far outside a list of three.
    put(player(), MusicPlayer::bank_id, 0xFF);
    find.returns(1);
    run(0x30, {0xC6, 0x21, 0xFE});
    EXPECT_EQ(get(ch(), SeqChannel::bank_id), 0x21);
}

TEST_F(ChannelScriptTest, ParameterBlocksInlineAndFromData) {
    // The third byte packs two priorities: 0x53 gives note priority 3 from the low half and
    // release priority 5 from the high half. The fourth, 0xFE, is signed and gives a transposition
    // of -2.
    script(0x40, {0x11, 0x22, 0x53, 0xFE, 0x10, 0x90, 0x44, 0x02});
    run(0, {0xE7, 0x00, 0x40, 0xFE});
    const uint32_t c = ch();
    EXPECT_EQ(get(c, SeqChannel::mute_behaviour), 0x11);
    EXPECT_EQ(get(c, SeqChannel::alloc_policy), 0x22);
    EXPECT_EQ(get(c, SeqChannel::note_priority), 3);
    EXPECT_EQ(get(c, SeqChannel::release_priority), 5);
    EXPECT_EQ(get(c, SeqChannel::transposition), -2);
    EXPECT_EQ(get(c, SeqChannel::pan), 0x10);
    EXPECT_EQ(get(c, SeqChannel::pan_weight), 0x90);
    EXPECT_EQ(get(c, SeqChannel::reverb), 0x44);
    EXPECT_EQ(get(c, SeqChannel::reverb_index), 2);
    // The inline form takes the same eight fields in the same order. Its priority byte 0x04 has a
    // zero high half, so the release priority keeps the 5 that the first run stored.
    run(0x10, {0xE8, 1, 2, 0x04, 5, 6, 7, 8, 9, 0xFE});
    EXPECT_EQ(get(c, SeqChannel::note_priority), 4);
    EXPECT_EQ(get(c, SeqChannel::release_priority), 5) << "a zero nibble keeps its field";
    EXPECT_EQ(get(c, SeqChannel::transposition), 5);
    EXPECT_EQ(get(c, SeqChannel::reverb_index), 9);
    // One command byte, eight inline arguments and 0xFE take ten bytes from 0x10, which ends at
    // 0x1A.
    EXPECT_EQ(position_of(channel_cursor(0)), kSeq + 0x1A);
}

TEST_F(ChannelScriptTest, RegisterAndDataCommands) {
    script(0x40, {0x12, 0x34, 0x56, 0x78});
    // Seed 1003 gives 3 for the modulus 10, so the register check below can expect a fixed number.
    put(kDriver, Driver::random_seed, 1003u);
    // B2: register = u16 at base + 0x40 + 2 value; B4: table = base + register;
    // CE/CF: register written back big-endian; B7: random mod 10; CB: byte.
    run(0, {0xCC, 1,    0xB2, 0x00, 0x40, 0xCF, 0x00, 0x50, 0xCE, 0x00, 0x40,
            0xB4, 0xB6, 0xB7, 0x00, 10,   0x76, 0xCB, 0x00, 0x40, 0xFE});
    // With value 1 the register takes the second 16-bit word, 0x5678. The script has to store it
    // at 0x50 before 0xCE replaces it with 0x40.
    EXPECT_EQ(mem().read<uint8_t>(kSeq + 0x50), 0x56);
    EXPECT_EQ(mem().read<uint8_t>(kSeq + 0x51), 0x78);
    // The table comes from the register, so 0xCE must run first and the random number may enter
    // the register only afterwards. In the other order the table would start at base + 3.
    EXPECT_EQ(get(ch(), SeqChannel::lookup_table), kSeq + 0x40);
    EXPECT_EQ(get(ch(), SeqChannel::script_register), 3);
    // B6 read the byte at the table + 1 (0x34); CB then the byte at base + 0x40 + 0x34.
    EXPECT_EQ(SeqChannel::ports.get(rdram(), ch(), 6), 0x34);
}

// One command per row from a freshly started channel with value 5 and
// register 0x10: what the command leaves in the channel record. The
// argument widths are those of the argument table.
TEST_F(ChannelScriptTest, CommandsLeaveTheirFields) {
    const uint32_t c = ch();
    const uint32_t env = SeqChannel::envelope.at(c);
    auto& sample_load = replace<audio_script_sample_load>("sample load");
    put(c, SeqChannel::bank_id, 4);
    // Flags are not cleared between rows. The rows that expect a flag to be off therefore turn it
    // on first, as 0xC4 before 0xC3 or 0xD0 1 before 0xD0 2; otherwise they could pass without the
    // command doing anything.
    auto flag = [&](uint8_t bit) { return (get(c, SeqChannel::flags) & bit) != 0; };
    auto changed = [&](uint8_t bit) { return (get(c, SeqChannel::changes) & bit) != 0; };
    const CommandRow rows[] = {
        {"13 empties port 3 and loads sound 5 of the bank into it",
         {0x13},
         [&] {
             // The port is emptied before the load is asked for, and its address is handed over as
             // the place for the result. Until something is written there, a script reading the
             // port gets -1.
             EXPECT_EQ(SeqChannel::ports.get(rdram(), c, 3), -1);
             EXPECT_EQ(sample_load.last_call().arg(0), 4u);
             EXPECT_EQ(sample_load.last_call().arg(1), 5u);
             EXPECT_EQ(sample_load.last_call().arg(2), SeqChannel::ports.at(c, 3));
         }},
        {"22 starts channel 2 at base + offset",
         {0x22, 0x81, 0x00},
         [&] {
             // The offset has its top bit set on purpose: read as signed, 0x8100 would point below
             // kSeq. The rows for 0xC2 and 0xDA check the same with 0x8010 and 0x9070.
             EXPECT_EQ(position_of(channel_cursor(2)), kSeq + 0x8100);
             EXPECT_NE(get(channel(2), SeqChannel::flags) & SeqChannel::kEnabled, 0);
         }},
        {"53 subtracts port 3", {0x53}, [&] { EXPECT_EQ(value_of(channel_cursor(0)), 3); }},
        {"B0 filter at base + u16", {0xB0, 0x01, 0x20}, [&] { EXPECT_EQ(get(c, SeqChannel::filter), kSeq + 0x120); }},
        {"B1 no filter", {0xB1}, [&] { EXPECT_EQ(get(c, SeqChannel::filter), 0u); }},
        {"B8 random mod a1", {0xB8, 7}, [&] { EXPECT_EQ(value_of(channel_cursor(0)), 1003 % 7); }},
        {"B9 velocity range", {0xB9, 0x87}, [&] { EXPECT_EQ(get(c, SeqChannel::velocity_range), 0x87); }},
        {"BA gate switch", {0xBA, 1}, [&] { EXPECT_EQ(get(c, SeqChannel::gate_random), 1); }},
        {"BB u8 and s16 pair",
         {0xBB, 0x85, 0xFF, 0x00},
         [&] {
             // The first argument stays unsigned, 0x85 being 133, while the pair 0xFF 0x00 is one
             // signed number, -256.
             EXPECT_EQ(get(c, SeqChannel::param_pair_a), 0x85);
             EXPECT_EQ(get(c, SeqChannel::param_pair_b), -256);
         }},
        {"BC adds an s16", {0xBC, 0xFF, 0xFD}, [&] { EXPECT_EQ(get(c, SeqChannel::script_register), 0x0D); }},
        {"C2 table at base + u16",
         {0xC2, 0x80, 0x10},
         [&] { EXPECT_EQ(get(c, SeqChannel::lookup_table), kSeq + 0x8010); }},
        {"C4 large notes on", {0xC4}, [&] { EXPECT_TRUE(flag(SeqChannel::kLargeNotes)); }},
        {"C3 large notes off", {0xC4, 0xC3}, [&] { EXPECT_FALSE(flag(SeqChannel::kLargeNotes)); }},
        {"C7 stores value + a1", {0xC7, 0x03, 0x00, 0x60}, [&] { EXPECT_EQ(mem().read<uint8_t>(kSeq + 0x60), 8); }},
        {"C8 subtracts", {0xC8, 7}, [&] { EXPECT_EQ(value_of(channel_cursor(0)), -2); }},
        {"C9 masks", {0xC9, 6}, [&] { EXPECT_EQ(value_of(channel_cursor(0)), 4); }},
        {"CA mute behaviour",
         {0xCA, 0x20},
         [&] {
             EXPECT_EQ(get(c, SeqChannel::mute_behaviour), 0x20);
             // Changing the mute behaviour also marks the volume as changed, since it can alter
             // how loud the channel is.
             EXPECT_TRUE(changed(SeqChannel::kVolumeChanged));
         }},
        {"CC sets the value", {0xCC, 0x90}, [&] { EXPECT_EQ(value_of(channel_cursor(0)), -0x70); }},
        {"CE register", {0xCE, 0x12, 0x34}, [&] { EXPECT_EQ(get(c, SeqChannel::script_register), 0x1234); }},
        {"D0 bit 0 sets", {0xD0, 3}, [&] { EXPECT_TRUE(flag(SeqChannel::kStereoEffects)); }},
        {"D0 bit 0 clears", {0xD0, 1, 0xD0, 2}, [&] { EXPECT_FALSE(flag(SeqChannel::kStereoEffects)); }},
        {"D1 allocation policy", {0xD1, 4}, [&] { EXPECT_EQ(get(c, SeqChannel::alloc_policy), 4); }},
        {"D2 sustain byte", {0xD2, 0x99}, [&] { EXPECT_EQ(get(env, EnvelopeSettings::sustain), 0x99); }},
        {"D4 reverb amount", {0xD4, 0x33}, [&] { EXPECT_EQ(get(c, SeqChannel::reverb), 0x33); }},
        {"D7 group A at once",
         {0xD7, 3},
         [&] {
             // The rate is the argument times 32, so 3 gives 96. Start and target are equal and
             // the time is 0, which leaves nothing to ramp.
             EXPECT_EQ(get(c, SeqChannel::vibrato_rate_start), 96);
             EXPECT_EQ(get(c, SeqChannel::vibrato_rate_target), 96);
             EXPECT_EQ(get(c, SeqChannel::vibrato_rate_time), 0);
         }},
        {"D8 group B at once",
         {0xD8, 3},
         [&] {
             // The depth is the argument times 8, so 3 gives 24. Unlike the rate above, the start
             // is set to 0 and differs from the target, with the time at 0.
             EXPECT_EQ(get(c, SeqChannel::vibrato_depth_start), 0);
             EXPECT_EQ(get(c, SeqChannel::vibrato_depth_target), 24);
             EXPECT_EQ(get(c, SeqChannel::vibrato_depth_time), 0);
         }},
        {"D9 release rate byte", {0xD9, 0x44}, [&] { EXPECT_EQ(get(env, EnvelopeSettings::release_rate), 0x44); }},
        {"DA envelope at base + u16",
         {0xDA, 0x90, 0x70},
         [&] { EXPECT_EQ(get(env, EnvelopeSettings::points), kSeq + 0x9070); }},
        {"DB transposition s8", {0xDB, 0xFE}, [&] { EXPECT_EQ(get(c, SeqChannel::transposition), -2); }},
        {"DC pan weight",
         {0xDC, 0x50},
         [&] {
             EXPECT_EQ(get(c, SeqChannel::pan_weight), 0x50);
             EXPECT_TRUE(changed(SeqChannel::kPanChanged));
         }},
        {"DD pan",
         {0xDD, 0x30},
         [&] {
             EXPECT_EQ(get(c, SeqChannel::pan), 0x30);
             EXPECT_TRUE(changed(SeqChannel::kPanChanged));
         }},
        {"DE frequency scale u16 / 32768",
         {0xDE, 0xC0, 0x00},
         [&] {
             // The two bytes form the unsigned number 0xC000 = 49152, and 49152 / 32768 = 1.5.
             // Read as signed it would turn negative.
             EXPECT_FLOAT_EQ(get(c, SeqChannel::freq_scale), 1.5f);
             EXPECT_TRUE(changed(SeqChannel::kFreqChanged));
         }},
        {"DF volume / 127",
         {0xDF, 0xFE},
         [&] {
             // The byte is unsigned and not capped at 127: 254 / 127 gives a volume of 2.
             EXPECT_FLOAT_EQ(get(c, SeqChannel::volume), 254.0f / 127.0f);
             EXPECT_TRUE(changed(SeqChannel::kVolumeChanged));
         }},
        {"E0 volume scale / 128",
         {0xE0, 64},
         [&] {
             EXPECT_FLOAT_EQ(get(c, SeqChannel::volume_scale), 0.5f);
             EXPECT_TRUE(changed(SeqChannel::kVolumeChanged));
         }},
        {"E1 group A",
         {0xE1, 1, 2, 3},
         [&] {
             // Start and target are scaled by 32 but the time by 16: arguments 1, 2 and 3 become
             // 32, 64 and 48.
             EXPECT_EQ(get(c, SeqChannel::vibrato_rate_start), 32);
             EXPECT_EQ(get(c, SeqChannel::vibrato_rate_target), 64);
             EXPECT_EQ(get(c, SeqChannel::vibrato_rate_time), 48);
         }},
        {"E2 group B",
         {0xE2, 1, 2, 3},
         [&] {
             // The depths are scaled by 8 and the time by 16, as for the rate: 1, 2 and 3 become
             // 8, 16 and 48.
             EXPECT_EQ(get(c, SeqChannel::vibrato_depth_start), 8);
             EXPECT_EQ(get(c, SeqChannel::vibrato_depth_target), 16);
             EXPECT_EQ(get(c, SeqChannel::vibrato_depth_time), 48);
         }},
        {"E3 vibrato delay", {0xE3, 0xFF}, [&] { EXPECT_EQ(get(c, SeqChannel::vibrato_delay), 0xFF * 16); }},
        {"E5 reverb index", {0xE5, 3}, [&] { EXPECT_EQ(get(c, SeqChannel::reverb_index), 3); }},
        {"E6 effect mode", {0xE6, 5}, [&] { EXPECT_EQ(get(c, SeqChannel::effect_mode), 5); }},
        {"E9 priorities",
         {0xE9, 0x21},
         [&] {
             EXPECT_EQ(get(c, SeqChannel::note_priority), 1);
             EXPECT_EQ(get(c, SeqChannel::release_priority), 2);
         }},
        {"ED gain", {0xED, 7}, [&] { EXPECT_EQ(get(c, SeqChannel::gain), 7); }},
        {"EF does nothing", {0xEF}, [&] { EXPECT_EQ(value_of(channel_cursor(0)), 5); }},
    };
    put(kDriver, Driver::random_seed, 1003u);
    // The scripts are laid one after another, and each is written just before its own tick. The
    // byte that the 0xC7 row stores at 0x60 therefore cannot spoil a script written later over
    // that place.
    uint32_t at = 0;
    for (const CommandRow& r : rows) {
        SCOPED_TRACE(r.what);
        const uint32_t end = command_at(at, r.bytes, {0xFE});
        start_channel(0, at);
        // These values are set after the channel is started, so they hold whatever the start
        // itself writes. Clearing the changes lets a row see its own marks alone, and the nonzero
        // filter lets 0xB1 show that it clears it.
        put(c, SeqChannel::changes, 0);
        put(c, SeqChannel::filter, 0x80123450u);
        put(c, SeqChannel::script_register, 0x10);
        // Port 3 holds 2 and the value is 5, so 0x53 gives 3 and 0xC8 with 7 gives -2. Register
        // 0x10 plus the -3 of the 0xBC row gives 0x0D.
        SeqChannel::ports.set(rdram(), c, 3, 2);
        put(channel_cursor(0), ScriptState::value, 5);
        tick_channel(0);
        // The cursor must stand just behind the closing 0xFE. A command that read too few or too
        // many arguments would stop elsewhere, even if its field came out right.
        EXPECT_EQ(position_of(channel_cursor(0)), kSeq + end + 1) << "the arguments read";
        r.check();
        at = end + 1;
    }
}

}  // namespace
}  // namespace audio_sequence
