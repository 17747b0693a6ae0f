// The driver reset: a state machine that fades the sound out over several
// audio frames, then rebuilds the whole driver from a configuration record.
#include "game/function.h"
#include <algorithm>
#include <initializer_list>

#include "game/os.h"
#include "game/records/audio_config.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_task.h"
#include "game/records/note.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

// The driver writes coprocessor blocks through their uncached view; it is
// the same memory as the cached one.
uint32_t cached(uint32_t addr) {
    return (addr & 0xE0000000u) == 0xA0000000u ? addr - AudioHeap::kUncachedOffset : addr;
}

constexpr uint32_t kFilterTaps = AudioData::kFilterEntryBytes / 2;
constexpr uint32_t kOutputSamples = Driver::kOutputBufferBytes / 2;

int32_t frame_k(uint8_t* rdram) { return Driver::frame_multiple.get(rdram, Driver::kAddress) == 2 ? 2 : 1; }

void zero_samples(uint8_t* rdram, uint32_t buffer) {
    for (uint32_t i = 0; i < kOutputSamples; i++) wr<int16_t>(rdram, buffer + 2 * i, 0);
}

// Every sounding note starts its release, fading at the quick rate.
void release_notes(uint8_t* rdram) {
    uint32_t notes = Driver::notes.get(rdram, Driver::kAddress);
    int32_t count = Driver::note_count.get(rdram, Driver::kAddress);
    float rate = Driver::inv_updates_per_frame.get(rdram, Driver::kAddress);
    for (int32_t i = 0; i < count; i++) {
        uint32_t n = notes + Note::kSize * static_cast<uint32_t>(i);
        const uint32_t env = Note::envelope.at(n);
        uint8_t state = Envelope::state.get(rdram, env);
        if ((VoiceSynthParams::flags.get(rdram, Note::synth.at(n)) & VoiceSynthParams::kEnabled) &&
            (state & Envelope::kStateMask)) {
            Envelope::fade_rate.set(rdram, env, rate);
            Envelope::state.set(rdram, env, state | Envelope::kReleaseRequest);
        }
    }
}

template <auto Alloc>
uint32_t work_alloc(uint8_t* rdram, zadove_context* ctx, uint32_t size) {
    return static_cast<uint32_t>(game::call<Alloc>(rdram, ctx, Driver::work_pool.at(Driver::kAddress), size));
}

// Unit u from its settings s: ring buffers, the resampler states and ring
// items of a downsampled unit, the filters, and the sound that plays the
// ring as a sample.
void build_reverb(uint8_t* rdram, zadove_context* ctx, uint32_t u, uint32_t s, int32_t updates) {
    using R = SynthReverb;
    using Settings = ReverbSettings;
    R::command_flags.set(rdram, u, 1);
    R::in_use.set(rdram, u, R::kInUse);
    R::frames_to_ignore.set(rdram, u, 2);
    R::frame_half.set(rdram, u, 0);
    uint8_t rate = Settings::downsample_rate.get(rdram, s);
    R::downsample_rate.set(rdram, u, rate);
    // A rate of 0 would divide by zero: treat it as no downsampling.
    uint32_t divisor = rate == 0 ? 1 : rate;
    uint32_t window = Settings::window.get(rdram, s) * 64u / divisor;
    R::window.set(rdram, u, static_cast<uint16_t>(window));
    R::decay.set(rdram, u, Settings::decay.get(rdram, s));
    R::wet_gain.set(rdram, u, Settings::wet_gain.get(rdram, s));
    R::cross_right_left.set(rdram, u, Settings::cross_right_left.get(rdram, s));
    R::cross_left_right.set(rdram, u, Settings::cross_left_right.get(rdram, s));
    R::feed_index.set(rdram, u, Settings::feed_index.get(rdram, s));
    R::feed_gain.set(rdram, u, Settings::feed_gain.get(rdram, s));
    if (rate != 1) R::resample_rate.set(rdram, u, static_cast<uint16_t>(0x8000 / divisor));
    R::next_pos.set(rdram, u, 0);
    R::next_pos_companion.set(rdram, u, 0);
    R::ring_length.set(rdram, u, static_cast<int32_t>(window));
    uint32_t left = work_alloc<func_800035B4>(rdram, ctx, window * 2);
    R::ring_left.set(rdram, u, left);
    R::ring_right.set(rdram, u, work_alloc<func_800035B4>(rdram, ctx, window * 2));
    if (rate != 1) {
        for (uint32_t i = 0; i < R::resampler_states.count; i++) {
            R::resampler_states.set(rdram, u, i, work_alloc<func_800035B4>(rdram, ctx, 32));
        }
        for (int32_t i = 0; i < updates; i++) {
            for (uint32_t bank = 0; bank < 2; bank++) {
                uint32_t item = R::items.at(u, bank * R::kItemsPerBank + static_cast<uint32_t>(i));
                uint32_t block = work_alloc<func_800035B4>(rdram, ctx, ReverbRingItem::kWetBufferBytes);
                ReverbRingItem::left.set(rdram, item, block);
                ReverbRingItem::right.set(rdram, item, block + ReverbRingItem::kWetBufferBytes / 2);
            }
        }
    }
    const int16_t cutoffs[2] = {Settings::cutoff_left.get(rdram, s), Settings::cutoff_right.get(rdram, s)};
    for (uint32_t side = 0; side < 2; side++) {
        if (cutoffs[side] == 0) {
            R::filters.set(rdram, u, side, 0);
            continue;
        }
        R::filter_states.set(rdram, u, side, work_alloc<func_800035F8>(rdram, ctx, 32));
        uint32_t coeffs = work_alloc<func_800035F8>(rdram, ctx, 16);
        R::filters.set(rdram, u, side, coeffs);
        game::call<func_800046C8>(rdram, ctx, coeffs, static_cast<uint32_t>(static_cast<int32_t>(cutoffs[side])));
    }
    const uint32_t sound = R::sound.at(u), sample = R::sample.at(u), loop = R::loop.at(u);
    Sound::sample.set(rdram, sound, sample);
    Sound::tuning.set(rdram, sound, 1.0f);
    uint32_t bits = SampleRecord::bits.get(rdram, sample);
    SampleRecord::bits.set(rdram, sample,
                           (SampleRecord::kCodecReverbRing << SampleRecord::kCodecShift) |
                               (bits & (SampleRecord::kPreload | SampleRecord::kRelocated)) |
                               ((window * 2) & SampleRecord::kSizeMask));
    SampleRecord::data.set(rdram, sample, left);
    SampleRecord::loop.set(rdram, sample, loop);
    SampleLoop::start.set(rdram, loop, 0);
    SampleLoop::end.set(rdram, loop, window);
    SampleLoop::count.set(rdram, loop, 1);
}

void copy_taps(uint8_t* rdram, uint32_t dst, uint32_t src) {
    dst = cached(dst);
    for (uint32_t i = 0; i < kFilterTaps; i++) wr<int16_t>(rdram, dst + 2 * i, rd<int16_t>(rdram, src + 2 * i));
}

uint32_t low_pass(uint32_t cutoff) { return AudioData::kLowPassTable + AudioData::kFilterEntryBytes * cutoff; }
uint32_t high_pass(uint32_t cutoff) { return AudioData::kHighPassTable + AudioData::kFilterEntryBytes * cutoff; }

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// A series of eight coefficients, the n-th a x b^n x the series constant,
// each truncated toward zero into an s16. Values past the s16 range are held
// at its ends: truncating a float beyond the integer range has no result.
GAME_FUNC(0x800042C4, 0x3D4) {
    Frame f(rdram, ctx);
    const float a = f.arg_f(0), b = f.arg_f(1);
    const uint32_t dst = f.arg_u32(2);
    float term = a * f.get(game::AudioData::coefficient_series);
    for (uint32_t i = 0; i < kFilterTaps; i++) {
        const float held = std::clamp(term, -32768.0f, 32767.0f);
        f.wr<int16_t>(dst + 2 * i, static_cast<int16_t>(held == held ? held : 0.0f));
        term *= b;
    }
}

GAME_FUNC(0x80004698, 0x30) {
    Frame f(rdram, ctx);
    uint32_t dst = cached(f.arg_u32(0));
    for (uint32_t i = 0; i < kFilterTaps; i++) f.wr<int16_t>(dst + 2 * i, 0);
}

GAME_FUNC(0x800046C8, 0x54) {
    Frame f(rdram, ctx);
    copy_taps(rdram, f.arg_u32(0), low_pass(f.arg_u32(1)));
}

// The high-pass table starts at cutoff 1.
GAME_FUNC(0x8000471C, 0x58) {
    Frame f(rdram, ctx);
    copy_taps(rdram, f.arg_u32(0), high_pass(f.arg_u32(1) - 1));
}

GAME_FUNC(0x80004774, 0x12C) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0);
    uint32_t lo = f.arg_u32(1), hi = f.arg_u32(2);
    if (hi == 0) {
        copy_taps(rdram, dst, low_pass(lo));
    } else if (lo == 0) {
        f.call<func_8000471C>(dst, hi);
    } else {
        uint32_t out = cached(dst);
        for (uint32_t i = 0; i < kFilterTaps; i++) {
            int32_t sum = f.rd<int16_t>(low_pass(lo) + 2 * i) + f.rd<int16_t>(high_pass(hi) + 2 * i);
            f.wr<int16_t>(out + 2 * i, static_cast<int16_t>(sum / 2));
        }
    }
}

GAME_FUNC(0x800048A0, 0x1CC) {
    Frame f(rdram, ctx);
    using game::SynthReverb;
    int32_t units = f.get(Driver::kAddress, Driver::reverb_count);
    int32_t k = frame_k(rdram);
    for (int32_t j = 0; j < units; j++) {
        uint32_t u = Driver::reverbs.at(Driver::kAddress, static_cast<uint32_t>(j));
        for (int32_t i = 0; i < k; i++) {
            uint16_t d = f.get(u, SynthReverb::decay);
            f.set(u, SynthReverb::decay, static_cast<uint16_t>(d - d / 3));
        }
    }
}

GAME_FUNC(0x80004A6C, 0x6C) {
    Frame f(rdram, ctx);
    uint32_t cur = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::output_index));
    Driver::output_lengths.set(rdram, Driver::kAddress, cur, f.get(Driver::kAddress, Driver::min_output_samples));
    zero_samples(rdram, Driver::output_buffers.get(rdram, Driver::kAddress, cur));
}

GAME_FUNC(0x80004AD8, 0x2FC) {
    Frame f(rdram, ctx);
    const uint32_t d = Driver::kAddress;
    int32_t k = frame_k(rdram);
    int32_t left = f.get(d, Driver::reset_frames_left);
    switch (f.get(d, Driver::reset_state)) {
    case Driver::kResetStart: {
        int32_t players = f.get(d, Driver::player_count);
        for (int32_t n = 0; n < players; n++) f.call<func_8000DAE8>(Driver::players.at(d, static_cast<uint32_t>(n)));
        f.set(d, Driver::reset_frames_left, 4 / k);
        f.set(d, Driver::reset_state, Driver::kResetFade);
        break;
    }
    case Driver::kResetFade:
        if (left != 0) {
            f.set(d, Driver::reset_frames_left, left - 1);
            f.call<func_800048A0>();
        } else {
            release_notes(rdram);
            f.set(d, Driver::reset_frames_left, 16 / k);
            f.set(d, Driver::reset_state, Driver::kResetReleaseTime);
        }
        break;
    case Driver::kResetReleaseTime:
        if (left != 0) {
            f.set(d, Driver::reset_frames_left, left - 1);
            f.call<func_800048A0>();
        } else {
            f.set(d, Driver::reset_frames_left, 4 / k);
            f.set(d, Driver::reset_state, Driver::kResetSilence);
        }
        break;
    case Driver::kResetSilence:
        f.call<func_80004A6C>();
        if (left != 0) {
            f.set(d, Driver::reset_frames_left, left - 1);
        } else {
            f.set(d, Driver::reset_state, Driver::kResetRebuild);
            f.call<func_80005D78>();
        }
        break;
    case Driver::kResetRebuild:
        f.call<func_80004DD4>();
        f.set(d, Driver::reset_state, Driver::kResetIdle);
        for (uint32_t i = 0; i < Driver::kOutputBuffers; i++) {
            Driver::output_lengths.set(rdram, d, i, f.get(d, Driver::max_output_samples));
            zero_samples(rdram, Driver::output_buffers.get(rdram, d, i));
        }
        break;
    default: break;
    }
    f.ret(f.get(d, Driver::reset_state) >= Driver::kResetReleaseTime ? 1 : 0);
}

GAME_FUNC(0x80004DD4, 0x86C) {
    Frame f(rdram, ctx);
    using game::AudioConfig;
    using game::AudioData;
    const uint32_t d = Driver::kAddress;
    uint32_t c = AudioConfig::kTable + AudioConfig::kSize * f.get(d, Driver::config_index);
    f.set(d, Driver::dma_buffer_count, 0);

    uint32_t freq = f.get(c, AudioConfig::frequency);
    f.set(d, Driver::frequency_asked, static_cast<uint16_t>(freq));
    f.set(d, Driver::frequency, static_cast<uint16_t>(f.call<osAiSetFrequency_zadove>(freq)));

    int32_t refresh = f.get(d, Driver::refresh_rate);
    int32_t t = ((static_cast<int32_t>(freq) / refresh) + 15) & ~15;
    int32_t u = (t + 16) / 208 + 1;
    int32_t s = (t / u) & ~7;
    f.set(d, Driver::samples_per_update, static_cast<int16_t>(s));
    f.set(d, Driver::max_samples_per_update, static_cast<int16_t>(s + 8));
    f.set(d, Driver::min_samples_per_update, static_cast<int16_t>(s - 8));
    float uf = static_cast<float>(u);
    f.set(d, Driver::resample_rate, 32000.0f / static_cast<float>(freq));
    f.set(d, Driver::quarter_updates_per_frame, 0.25f * uf);
    f.set(d, Driver::inv_updates_per_frame_256, 0.00390625f / uf);
    f.set(d, Driver::inv_updates_per_frame, 1.0f / uf);

    uint32_t notes = f.get(c, AudioConfig::notes);
    f.set(d, Driver::note_count, static_cast<int32_t>(notes));
    int32_t players = f.get(c, AudioConfig::players);
    if (players > game::MusicPlayer::kCount) players = game::MusicPlayer::kCount;
    f.set(d, Driver::player_count, static_cast<int16_t>(players));
    f.set(d, Driver::config_halfword, f.get(c, AudioConfig::driver_halfword));

    float tempo = f.get(AudioData::tempo_numerator) * uf / static_cast<float>(f.get(AudioData::tempo_denominator)) /
                  f.get(d, Driver::tempo_divisor);
    f.set(d, Driver::tempo_factor, static_cast<int16_t>(static_cast<int32_t>(tempo)));

    int32_t m = f.get(c, AudioConfig::frame_multiple);
    f.set(d, Driver::frame_multiple, static_cast<int16_t>(m));
    int32_t max_len = (t + 16) * m;
    if (m >= 2) max_len -= 16;
    f.set(d, Driver::target_samples, static_cast<int16_t>(t * m));
    f.set(d, Driver::max_output_samples, static_cast<int16_t>(max_len));
    f.set(d, Driver::min_output_samples, static_cast<int16_t>((t - 16) * m));
    int32_t updates = u * m;
    f.set(d, Driver::updates_per_frame, static_cast<int16_t>(updates));

    uint32_t reverbs = f.get(c, AudioConfig::reverbs);
    int32_t max_cmds = static_cast<int32_t>(notes) * 20 * updates + static_cast<int32_t>(reverbs) * 32 + 480;
    f.set(d, Driver::max_commands, max_cmds);

    using game::AreaSplit;
    using game::WorkCacheSplit;
    const uint32_t work_split = Driver::work_split.at(d), area_split = Driver::area_split.at(d);
    uint32_t pers = 16 + f.get(c, AudioConfig::persistent_samples);
    uint32_t temp = 16 + f.get(c, AudioConfig::temporary_samples);
    for (uint32_t i = 0; i < 3; i++) {
        uint32_t ps = AudioConfig::persistent_sizes.get(rdram, c, i);
        uint32_t ts = AudioConfig::temporary_sizes.get(rdram, c, i);
        pers += ps;
        temp += ts;
        Driver::persistent_cache_sizes.set(rdram, d, i, ps);
        Driver::temporary_cache_sizes.set(rdram, d, i, ts);
    }
    uint32_t reset_size = static_cast<uint32_t>(f.get(Driver::reset_pool.at(d), game::AudioPool::size));
    f.set(work_split, WorkCacheSplit::work_size, reset_size - (pers + temp) - 256);
    f.set(work_split, WorkCacheSplit::cache_size, pers + temp);
    f.set(area_split, AreaSplit::persistent_size, pers);
    f.set(area_split, AreaSplit::temporary_size, temp);
    f.call<func_800037CC>(work_split);
    f.call<func_80003850>(area_split);
    f.call<func_800038D4>(Driver::persistent_cache_sizes.at(d));
    f.call<func_80003998>(Driver::temporary_cache_sizes.at(d));
    f.call<func_800057BC>(f.get(c, AudioConfig::persistent_samples), f.get(c, AudioConfig::temporary_samples));
    const uint32_t spare = Driver::spare_pool.at(d);
    if (f.get(spare, game::AudioPool::start) != 0)
        f.set(spare, game::AudioPool::cur, f.get(spare, game::AudioPool::start));

    f.call<func_8000335C>();

    f.set(d, Driver::notes, work_alloc<func_8000363C>(rdram, ctx, notes * game::Note::kSize));
    f.call<func_8000C7E0>();
    f.call<func_8000BDF0>();
    f.set(
        d, Driver::update_voice_params,
        work_alloc<func_8000363C>(rdram, ctx, notes * static_cast<uint32_t>(updates) * game::VoiceSynthParams::kSize));
    for (uint32_t i = 0; i < Driver::command_lists.count; i++) {
        Driver::command_lists.set(
            rdram, d, i,
            work_alloc<func_800035B4>(rdram, ctx, static_cast<uint32_t>(max_cmds) * game::AudioTask::kAbiCmdSize));
    }
    f.set(d, Driver::envelope_rate_table, work_alloc<func_80003698>(rdram, ctx, 256 * sizeof(float)));
    f.call<func_80002FF0>();

    f.set(Driver::reverbs.at(d, 0), game::SynthReverb::in_use, 0);
    f.set(d, Driver::reverb_count, static_cast<int8_t>(reverbs));
    uint32_t settings = f.get(c, AudioConfig::reverb_settings);
    for (uint32_t j = 0; j < reverbs; j++) {
        build_reverb(rdram, ctx, Driver::reverbs.at(d, j), settings + game::ReverbSettings::kSize * j, updates);
    }

    f.call<func_800104A4>();
    for (int32_t n = 0; n < players; n++) {
        f.call<func_80010300>(static_cast<uint32_t>(n));
        f.call<func_80010230>(Driver::players.at(d, static_cast<uint32_t>(n)));
    }
    f.call<func_800063A8>(notes);

    f.set(d, Driver::preload_count, 0);
    f.call<func_800080D4>();
    f.set(d, Driver::after_reset_value, 4096);
    f.call<func_800097F0>();

    uint32_t mask = static_cast<uint32_t>(f.call<osSetIntMask_zadove>(1u));
    f.call<osWritebackDCacheAll_zadove>();
    f.call<osSetIntMask_zadove>(mask);
}
