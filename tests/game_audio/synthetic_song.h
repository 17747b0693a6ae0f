// A small song and everything the audio driver reads to play it, built in
// console memory and in a ROM image of the test's own: the driver's game
// data (configuration, tables and constants), the microcode's data
// segment, the asset tables, one instrument bank with an ADPCM and an
// 8-bit instrument, their sample bank and a sequence. The end-to-end test
// plays it; the benchmark times it.
#pragma once

#include <cstdint>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_config.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_pools.h"
#include "game/records/audio_task.h"
#include "game/records/os.h"
#include "game/records/sequence_player.h"
#include "game/records/effect_slot.h"
#include "game/records/sound_globals.h"
#include "game/os.h"
#include "rsp/aspMain.h"
#include "zadove/rsp.h"
#include "zadove/zadove.h"
#include "zadove_test/audio_command_entries.h"

namespace synthetic_song {

// The argument description of every opcode the scripts read through the
// table: count in bits 0-1, s16 widths in bits 7, 6, 5.
inline void place_argument_table(uint8_t* rdram) {
    struct Row {
        uint8_t first, last, bits;
    };
    constexpr Row rows[] = {
        {0xB0, 0xB0, 0x81}, {0xB2, 0xB3, 0x81}, {0xB3, 0xB3, 0x01}, {0xB7, 0xB7, 0x81}, {0xB8, 0xBA, 0x01},
        {0xBB, 0xBB, 0x42}, {0xBC, 0xBC, 0x81}, {0xC1, 0xC1, 0x01}, {0xC2, 0xC2, 0x81}, {0xC6, 0xC6, 0x01},
        {0xC7, 0xC7, 0x42}, {0xC8, 0xCA, 0x01}, {0xCB, 0xCB, 0x81}, {0xCC, 0xCD, 0x01}, {0xCE, 0xCF, 0x81},
        {0xD0, 0xD9, 0x01}, {0xDA, 0xDA, 0x81}, {0xDB, 0xDD, 0x01}, {0xDE, 0xDE, 0x81}, {0xDF, 0xE0, 0x01},
        {0xE1, 0xE2, 0x03}, {0xE3, 0xE3, 0x01}, {0xE5, 0xE6, 0x01}, {0xE7, 0xE7, 0x81}, {0xE8, 0xE8, 0x03},
        {0xE9, 0xE9, 0x01}, {0xEB, 0xEB, 0x02}, {0xED, 0xEE, 0x01}, {0xF1, 0xF4, 0x01}, {0xF5, 0xF5, 0x81},
        {0xF8, 0xF8, 0x01}, {0xF9, 0xFC, 0x81},
    };
    for (uint32_t op = 0; op < 256; op++) wr<uint8_t>(rdram, game::AudioData::kScriptArgTable + op, 0);
    for (const Row& r : rows) {
        for (uint32_t op = r.first; op <= r.last; op++)
            wr<uint8_t>(rdram, game::AudioData::kScriptArgTable + op, r.bits);
    }
}

using Driver = game::AudioDriverState;
constexpr uint32_t kDriver = Driver::kAddress;

// Output rate, and the samples of one period of the instruments' square
// waves at their own rate: pitch 39 plays them at that rate.
constexpr uint32_t kFrequency = 32000;
constexpr int kWavePeriod = 64;
constexpr int kUnityPitch = 39;
constexpr int kNotes = 16;
constexpr float kVelocityK = 127.0f * 127.0f;

// Where the song lies in the ROM, as offsets from each table's ROM base.
constexpr uint32_t kRomSize = 0x500000;
constexpr uint32_t kSeqSize = 0x100;
constexpr uint32_t kEffectSequence = 0, kMusic = 1;  // the sound layer plays effects from sequence 0
constexpr uint32_t kBankSize = 0x160, kSampleBankSize = 0x200;
constexpr uint32_t kVibratoWave = 0x80700000;  // 64 zero samples
constexpr uint32_t kDmaRoutine = 0x80710000;   // where a test places its stand-in for the console's DMA start
constexpr uint32_t kReverbSettings = 0x80720000;

// The frequency of a pitch once the instrument's period is played at the
// pitch's ratio.
inline double pitch_hz(int pitch) {
    return kFrequency / static_cast<double>(kWavePeriod) * std::pow(2.0, (pitch - kUnityPitch) / 12.0);
}

inline void f32(uint8_t* rdram, uint32_t addr, float v) { wr<float>(rdram, addr, v); }

// The handler table and constants of the microcode's data segment: entry
// labels of the commands the driver writes, the decoder's output scale and
// residual weight (a code c at scale s decodes to c << s), the mix's
// keeping of what it adds into (0x7FFF: kept whole) and a linear
// interpolation in the resampler's weights.
inline void place_microcode_data(uint8_t* rdram) {
    const uint32_t d = game::AudioTask::kUcodeData;
    for (const auto& e : zadove::test::kAudioCommandEntries) wr<uint16_t>(rdram, d + 0x10 + 2 * e[0], e[1]);
    wr<int16_t>(rdram, d + 0x08, 0x20);
    wr<int16_t>(rdram, d + 0x0A, 0x800);
    wr<int16_t>(rdram, d + 0x0C, 0x7FFF);
    wr<int16_t>(rdram, d + 0x0E, 0x7FFF);
    for (uint32_t e = 0; e < 64; e++) {
        const int16_t later = static_cast<int16_t>(32767 * e / 64);
        wr<int16_t>(rdram, d + 0xE0 + 8 * e + 2, static_cast<int16_t>(32767 - later));
        wr<int16_t>(rdram, d + 0xE0 + 8 * e + 4, later);
    }
}

// The configuration, tables and constants of the game's data that the
// driver reads.
inline void place_driver_data(uint8_t* rdram, int reverbs = 1) {
    using game::AudioConfig;
    using game::AudioData;
    using game::AudioHeap;
    wr<int32_t>(rdram, AudioHeap::size.addr, 0x70000);
    wr<int32_t>(rdram, AudioHeap::boot_pool_size.addr, 0x8000);
    wr<int32_t>(rdram, AudioHeap::resident_pool_size.addr, 0x1000);

    const uint32_t c = AudioConfig::kTable;
    AudioConfig::frequency.set(rdram, c, kFrequency);
    AudioConfig::frame_multiple.set(rdram, c, 1);
    AudioConfig::notes.set(rdram, c, kNotes);
    AudioConfig::players.set(rdram, c, 3);
    AudioConfig::reverbs.set(rdram, c, reverbs);
    AudioConfig::reverb_settings.set(rdram, c, kReverbSettings);
    for (uint32_t i = 0; i < 3; i++) {
        AudioConfig::persistent_sizes.set(rdram, c, i, 0x2000u);
        AudioConfig::temporary_sizes.set(rdram, c, i, 0x2000u);
    }
    AudioConfig::persistent_samples.set(rdram, c, 0x2000u);
    AudioConfig::temporary_samples.set(rdram, c, 0x2000u);
    // One full-rate unit: 512 samples of delay, half its signal kept per pass.
    using game::ReverbSettings;
    ReverbSettings::downsample_rate.set(rdram, kReverbSettings, 1);
    ReverbSettings::window.set(rdram, kReverbSettings, 8);
    ReverbSettings::decay.set(rdram, kReverbSettings, 0x4000);
    ReverbSettings::wet_gain.set(rdram, kReverbSettings, 0x4000);
    ReverbSettings::feed_index.set(rdram, kReverbSettings, -1);

    // A tick on every update at tempo 120 (T = 1920 x 3 updates).
    f32(rdram, AudioData::tempo_numerator.addr, 1920.0f);
    wr<int16_t>(rdram, AudioData::tempo_denominator.addr, 1);
    f32(rdram, AudioData::tempo_divisor.addr, 1.0f);
    f32(rdram, AudioData::rate_254.addr, 1.0f);
    f32(rdram, AudioData::rate_252.addr, 1.0f);

    f32(rdram, AudioData::envelope_k.addr, 32767.0f);
    f32(rdram, AudioData::envelope_floor.addr, 1.0f / 4096);
    f32(rdram, AudioData::layer_velocity_k.addr, kVelocityK);
    f32(rdram, AudioData::large_note_velocity_k.addr, kVelocityK);
    for (int p = 0; p < 128; p++) {
        f32(rdram, AudioData::kNoteTable + 4 * static_cast<uint32_t>(p),
            static_cast<float>(std::pow(2.0, (p - kUnityPitch) / 12.0)));
    }
    for (int i = 0; i < 256; i++) {
        const float bend = static_cast<float>(std::pow(2.0, (i - 128) / 64.0 / 6.0));  // +-2 semitones over the byte
        f32(rdram, AudioData::kPitchBend + static_cast<uint32_t>(4 * (i - 128)), bend);
        f32(rdram, AudioData::kFineBendTable + 4 * static_cast<uint32_t>(i), bend);
    }
    // Pan: both sides alike. A voice's volume reaches the mix as 12 bits.
    for (uint32_t a = AudioData::kHeadphoneLeft; a < AudioData::kPlainRight + 4; a += 4) f32(rdram, a, 1.0f);
    f32(rdram, AudioData::mono_factor.addr, 1.0f);
    f32(rdram, AudioData::volume_scale.addr, 4000.0f);
    f32(rdram, AudioData::pitch_low_cap.addr, 1.99996f);
    f32(rdram, AudioData::pitch_high_above.addr, 3.99992f);
    f32(rdram, AudioData::pitch_high_cap.addr, 1.99996f);
    wr<uint32_t>(rdram, AudioData::vibrato_wave.addr, kVibratoWave);
    // The synthesis record a note starts with when it is attached: enabled,
    // to be set up.
    wr<uint8_t>(rdram, AudioData::kSynthTemplateAttach, 0xC0);
    // The mix of a ramped voice: envelope mix into both main channels and the
    // wet buffers.
    wr<uint32_t>(rdram, AudioData::mix_base_word.addr, 0x13000000u);
    wr<uint32_t>(rdram, AudioData::mix_out_plain.addr, 0x94AEC8E2u);
    wr<uint32_t>(rdram, AudioData::mix_out_delay_left.addr, 0x94AEC8E2u);
    wr<uint32_t>(rdram, AudioData::mix_out_delay_right.addr, 0x94AEC8E2u);
    // The default envelope of a channel: up in two steps, then held.
    const uint32_t env = game::SeqChannel::kDefaultEnvelope;
    const int16_t points[] = {2, 32000, -1, 0};
    for (uint32_t i = 0; i < 4; i++) wr<int16_t>(rdram, env + 2 * i, points[i]);
    for (uint32_t i = 0; i < 16; i++) {
        wr<uint8_t>(rdram, game::MusicPlayer::kDefaultVelocityTable + i, 127);
        wr<uint8_t>(rdram, game::MusicPlayer::kDefaultGateTable + i, 0xF0);
    }
    place_argument_table(rdram);
    place_microcode_data(rdram);
}

// Big-endian writes into the ROM image.
struct RomWriter {
    std::vector<uint8_t>& rom;
    void u8(uint32_t at, uint8_t v) { rom[at] = v; }
    void u16(uint32_t at, uint16_t v) {
        rom[at] = static_cast<uint8_t>(v >> 8);
        rom[at + 1] = static_cast<uint8_t>(v);
    }
    void u32(uint32_t at, uint32_t v) {
        u16(at, static_cast<uint16_t>(v >> 16));
        u16(at + 2, static_cast<uint16_t>(v));
    }
    void f32(uint32_t at, float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(at, bits);
    }
    void bytes(uint32_t at, std::initializer_list<uint8_t> b) {
        for (uint8_t x : b) rom[at++] = x;
    }
};

// Bank 0: instrument 0 plays a looped ADPCM square wave, instrument 1 a
// looped 8-bit one. Offsets inside the block.
inline void write_bank(RomWriter w, uint32_t at) {
    w.u32(at + 0x00, 0);     // no drums
    w.u32(at + 0x04, 0x10);  // instrument 0
    w.u32(at + 0x08, 0x30);  // instrument 1
    for (uint32_t ins : {0x10u, 0x30u}) {
        w.u8(at + ins + 1, 0);      // no low-key sound
        w.u8(at + ins + 2, 0x7F);   // no high-key sound
        w.u32(at + ins + 4, 0x60);  // envelope
        w.u32(at + ins + 0x10, ins == 0x10 ? 0x80 : 0xA0);
        w.f32(at + ins + 0x14, 1.0f);
    }
    const int16_t points[] = {1, 32000, -1, 0};
    for (uint32_t i = 0; i < 4; i++) w.u16(at + 0x60 + 2 * i, static_cast<uint16_t>(points[i]));
    // ADPCM: 256 samples in 16 frames, data at sample bank offset 0.
    w.u32(at + 0x80, (game::SampleRecord::kCodecAdpcm << 28) | 144);
    w.u32(at + 0x84, 0x000);
    w.u32(at + 0x88, 0xC0);
    w.u32(at + 0x8C, 0x100);
    // 8-bit: 256 samples at sample bank offset 0x100.
    w.u32(at + 0xA0, (game::SampleRecord::kCodecPcm8 << 28) | 256);
    w.u32(at + 0xA4, 0x100);
    w.u32(at + 0xA8, 0x130);
    w.u32(at + 0xAC, 0x100);
    for (uint32_t loop : {0xC0u, 0x130u}) {
        w.u32(at + loop + 0, 0);
        w.u32(at + loop + 4, 256);
        w.u32(at + loop + 8, 0xFFFFFFFFu);
    }
    w.u32(at + 0x100, 2);  // codebook: order 2, one predictor, all zero
    w.u32(at + 0x104, 1);
}

// The two square waves: ADPCM frames of 16 codes (7 or -7 at scale 11),
// 8-bit samples of +-100.
inline void write_sample_bank(RomWriter w, uint32_t at) {
    for (uint32_t frame = 0; frame < 16; frame++) {
        const bool high = (frame / 2) % 2 == 0;  // two frames of 16 samples per half period
        w.u8(at + 9 * frame, 0xB0);
        for (uint32_t b = 0; b < 8; b++) w.u8(at + 9 * frame + 1 + b, high ? 0x77 : 0x99);
    }
    for (uint32_t i = 0; i < 256; i++) w.u8(at + 0x100 + i, (i / 32) % 2 == 0 ? 100 : static_cast<uint8_t>(-100));
}

// One entry per item, each item's size apart in the ROM.
inline void asset_entries(uint8_t* rdram, uint32_t table, uint32_t size, int8_t policy, int count) {
    using game::AssetEntry;
    using game::AssetTable;
    AssetTable::count.set(rdram, table, static_cast<int16_t>(count));
    for (uint32_t i = 0; i < static_cast<uint32_t>(count); i++) {
        const uint32_t e = AssetTable::entries.at(table, i);
        AssetEntry::addr.set(rdram, e, size * i);
        AssetEntry::size.set(rdram, e, size);
        AssetEntry::medium.set(rdram, e, AssetEntry::kMediumCart);
        AssetEntry::policy.set(rdram, e, policy);
    }
}

// The ROM image with the two sequences, the bank and its sample bank, and
// everything of the game's data the driver and the sound layer read.
// Samples stay in the ROM and stream through the sample DMA buffers.
inline void place_song(uint8_t* rdram, const std::vector<uint8_t>& effects, const std::vector<uint8_t>& music) {
    using game::AssetEntry;
    using game::AssetTable;
    zadove::rsp::set_callbacks({get_rsp_microcode});
    std::vector<uint8_t> rom(kRomSize, 0);
    RomWriter w{rom};
    for (uint32_t i = 0; i < kSeqSize; i++) {
        w.u8(AssetTable::kSequenceRomBase + kEffectSequence * kSeqSize + i, effects[i]);
        w.u8(AssetTable::kSequenceRomBase + kMusic * kSeqSize + i, music[i]);
    }
    write_bank(w, AssetTable::kBankRomBase);
    write_sample_bank(w, AssetTable::kSampleBankRomBase);
    zadove::set_rom_contents(std::move(rom));

    place_driver_data(rdram);
    asset_entries(rdram, AssetTable::kSequenceTable, kSeqSize, AssetEntry::kPolicyTemporary, 2);
    asset_entries(rdram, AssetTable::kBankTable, kBankSize, AssetEntry::kPolicyTemporary, 1);
    AssetEntry::sample_banks.set(rdram, AssetTable::entries.at(AssetTable::kBankTable, 0), 0x00FF);
    AssetEntry::instrument_counts.set(rdram, AssetTable::entries.at(AssetTable::kBankTable, 0), 0x0200);
    asset_entries(rdram, AssetTable::kSampleBankTable, kSampleBankSize, AssetEntry::kPolicyNotCopied, 1);
    // Both sequences play bank 0.
    wr<uint16_t>(rdram, AssetTable::kSequenceBankMap, 4);
    wr<uint16_t>(rdram, AssetTable::kSequenceBankMap + 2, 4);
    wr<uint8_t>(rdram, AssetTable::kSequenceBankMap + 4, 1);
    wr<uint8_t>(rdram, AssetTable::kSequenceBankMap + 5, 0);
    game::EffectEngine::channel_count.set(rdram, 1);
    game::AudioDriverGlobals::dma_routine.set(rdram, kDmaRoutine);
}

// What stands at kDmaRoutine: the console's DMA start, done by the runtime.
inline void dma_through_the_runtime(uint8_t* rdram, zadove_context* ctx) { osEPiStartDma_zadove(rdram, ctx); }

// The sound layer starts the driver and, with its first tick, the effect
// sequence; the music starts by its driver command after that. `call`
// runs a translated function with arguments.
template <class Call>
void start_sound(uint8_t* rdram, Call call) {
    call(sound_init);
    game::SoundLayer::row118_pending.set(rdram, game::SoundLayer::kNoPending);  // no held sound wanted
    call(sound_tick);
    call(audio_command_post_word, 0x82000000u | kMusic << 8, 0u);
}

// Runs the audio task the driver's frame returned through the microcode.
inline bool run_audio_task(uint8_t* rdram, uint32_t task) {
    const uint32_t t = game::AudioTask::task.at(task);
    OSTask host{};
    host.type = game::OSTask::type.get(rdram, t);
    host.ucode_data = game::OSTask::ucode_data.get(rdram, t);
    host.ucode_data_size = game::OSTask::ucode_data_size.get(rdram, t);
    host.data_ptr = game::OSTask::data_ptr.get(rdram, t);
    host.data_size = game::OSTask::data_size.get(rdram, t);
    return zadove::rsp::run_task(rdram, &host);
}

}  // namespace synthetic_song
