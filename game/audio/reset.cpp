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
    // The top three address bits pick the segment: 0xA0000000 to 0xBFFFFFFF is the uncached view
    // and is shifted down. An address outside it passes unchanged, so callers may hand in either
    // view.
    return (addr & 0xE0000000u) == 0xA0000000u ? addr - AudioHeap::kUncachedOffset : addr;
}

constexpr uint32_t kFilterTaps = AudioData::kFilterEntryBytes / 2;
constexpr uint32_t kOutputSamples = Driver::kOutputBufferBytes / 2;

// Only a frame multiple of exactly 2 gives 2; 0, 1, 3 and up give 1. The result can therefore
// divide the frame counts of audio_reset_step without a zero check.
int32_t frame_k(const Frame& f) { return f.get(Driver::kAddress, Driver::frame_multiple) == 2 ? 2 : 1; }

void zero_samples(const Frame& f, uint32_t buffer) {
    for (uint32_t i = 0; i < kOutputSamples; i++) f.wr<int16_t>(buffer + 2 * i, 0);
}

// Every sounding note starts its release, fading at the quick rate.
void release_notes(const Frame& f) {
    uint32_t notes = f.get(Driver::kAddress, Driver::notes);
    int32_t count = f.get(Driver::kAddress, Driver::note_count);
    float rate = f.get(Driver::kAddress, Driver::inv_updates_per_frame);
    for (int32_t i = 0; i < count; i++) {
        uint32_t n = notes + Note::kSize * static_cast<uint32_t>(i);
        const uint32_t env = Note::envelope.at(n);
        // A note with no bits in the state mask, or with its voice disabled, is skipped. For the
        // rest the request is ORed in, which keeps the current state and the other flags of the
        // byte.
        uint8_t state = f.get(env, Envelope::state);
        if ((f.get(Note::synth.at(n), VoiceSynthParams::flags) & VoiceSynthParams::kEnabled) &&
            (state & Envelope::kStateMask)) {
            f.set(env, Envelope::fade_rate, rate);
            f.set(env, Envelope::state, state | Envelope::kReleaseRequest);
        }
    }
}

// Takes a block from the driver's work pool, with the allocator chosen at compile time: cleared or
// not, cached or uncached. The result goes back unchecked, so the pool must be large enough for
// what the configuration asks.
template <auto Alloc>
uint32_t work_alloc(const Frame& f, uint32_t size) {
    return static_cast<uint32_t>(f.call<Alloc>(Driver::work_pool.at(Driver::kAddress), size));
}

// Unit u from its settings s: ring buffers, the resampler states and ring
// items of a downsampled unit, the filters, and the sound that plays the
// ring as a sample.
void build_reverb(const Frame& f, uint32_t u, uint32_t s, int32_t updates) {
    using R = SynthReverb;
    using Settings = ReverbSettings;
    // The 1 goes into the unit's first resample and filter commands. reverb_wet_output sets it to
    // 0 once the first update has been stored.
    f.set(u, R::command_flags, 1);
    f.set(u, R::in_use, R::kInUse);
    f.set(u, R::frames_to_ignore, 2);
    f.set(u, R::frame_half, 0);
    uint8_t rate = f.get(s, Settings::downsample_rate);
    f.set(u, R::downsample_rate, rate);
    // A rate of 0 would divide by zero: treat it as no downsampling.
    uint32_t divisor = rate == 0 ? 1 : rate;
    // The setting counts blocks of 64 samples at the output rate, and a downsampled ring needs
    // fewer. A setting of 64 at rate 2 gives 64 * 64 / 2 = 2048 samples, or 4096 bytes for each
    // channel's ring.
    uint32_t window = f.get(s, Settings::window) * 64u / divisor;
    f.set(u, R::window, static_cast<uint16_t>(window));
    f.set(u, R::decay, f.get(s, Settings::decay));
    f.set(u, R::wet_gain, f.get(s, Settings::wet_gain));
    f.set(u, R::cross_right_left, f.get(s, Settings::cross_right_left));
    f.set(u, R::cross_left_right, f.get(s, Settings::cross_left_right));
    f.set(u, R::feed_index, f.get(s, Settings::feed_index));
    f.set(u, R::feed_gain, f.get(s, Settings::feed_gain));
    // The step is a fraction of 0x8000: rate 2 gives 0x4000, rate 4 gives 0x2000. At rate 1 the
    // field keeps its old value, because reverb_wet_input then takes the path that doesn't read
    // it.
    if (rate != 1) f.set(u, R::resample_rate, static_cast<uint16_t>(0x8000 / divisor));
    f.set(u, R::next_pos, 0);
    f.set(u, R::next_pos_companion, 0);
    f.set(u, R::ring_length, static_cast<int32_t>(window));
    // Two bytes per sample. The rings are cleared because the first updates read them before
    // anything has been stored there, and old memory would be heard as an echo.
    uint32_t left = work_alloc<audio_pool_alloc_cleared_uncached>(f, window * 2);
    f.set(u, R::ring_left, left);
    f.set(u, R::ring_right, work_alloc<audio_pool_alloc_cleared_uncached>(f, window * 2));
    if (rate != 1) {
        for (uint32_t i = 0; i < R::resampler_states.count; i++) {
            f.set(u, R::resampler_states[i], work_alloc<audio_pool_alloc_cleared_uncached>(f, 32));
        }
        // One item per update in each of two banks, indexed as item_of does with the frame half.
        // The updates of a frame must not exceed kItemsPerBank, or the first bank would run into
        // the second.
        for (int32_t i = 0; i < updates; i++) {
            for (uint32_t bank = 0; bank < 2; bank++) {
                uint32_t item = R::items.at(u, bank * R::kItemsPerBank + static_cast<uint32_t>(i));
                // One block holds both channels, right directly after left, because
                // reverb_wet_output saves the two with a single transfer starting at the left
                // address.
                uint32_t block = work_alloc<audio_pool_alloc_cleared_uncached>(f, ReverbRingItem::kWetBufferBytes);
                f.set(item, ReverbRingItem::left, block);
                f.set(item, ReverbRingItem::right, block + ReverbRingItem::kWetBufferBytes / 2);
            }
        }
    }
    const int16_t cutoffs[2] = {f.get(s, Settings::cutoff_left), f.get(s, Settings::cutoff_right)};
    for (uint32_t side = 0; side < 2; side++) {
        // A cutoff of 0 means no filter on that side. The null coefficient pointer is what makes
        // reverb_wet_filter skip it, so it must be written even when the unit had a filter before.
        if (cutoffs[side] == 0) {
            f.set(u, R::filters[side], 0);
            continue;
        }
        f.set(u, R::filter_states[side], work_alloc<audio_pool_alloc_uncached>(f, 32));
        // This block isn't cleared by the allocator; the low-pass call below fills all of it at
        // once.
        uint32_t coeffs = work_alloc<audio_pool_alloc_uncached>(f, 16);
        f.set(u, R::filters[side], coeffs);
        f.call<audio_filter_low_pass>(coeffs, static_cast<uint32_t>(static_cast<int32_t>(cutoffs[side])));
    }
    const uint32_t sound = R::sound.at(u), sample = R::sample.at(u), loop = R::loop.at(u);
    f.set(sound, Sound::sample, sample);
    f.set(sound, Sound::tuning, 1.0f);
    // The preload and relocated bits survive from the old word, while codec and size are replaced.
    // The size is in bytes, twice the window, and is masked so that it can't spill into the flag
    // bits.
    uint32_t bits = f.get(sample, SampleRecord::bits);
    f.set(sample, SampleRecord::bits,
          (SampleRecord::kCodecReverbRing << SampleRecord::kCodecShift) |
              (bits & (SampleRecord::kPreload | SampleRecord::kRelocated)) | ((window * 2) & SampleRecord::kSizeMask));
    f.set(sample, SampleRecord::data, left);
    f.set(sample, SampleRecord::loop, loop);
    // The loop spans the whole ring, from 0 to the window in samples, unlike the size above, which
    // is in bytes.
    f.set(loop, SampleLoop::start, 0);
    f.set(loop, SampleLoop::end, window);
    f.set(loop, SampleLoop::count, 1);
}

void copy_taps(const Frame& f, uint32_t dst, uint32_t src) {
    // Only the destination is translated: it may be a block from an uncached allocator, while the
    // source is a table row.
    dst = cached(dst);
    for (uint32_t i = 0; i < kFilterTaps; i++) f.wr<int16_t>(dst + 2 * i, f.rd<int16_t>(src + 2 * i));
}

uint32_t low_pass(uint32_t cutoff) { return AudioData::kLowPassTable + AudioData::kFilterEntryBytes * cutoff; }
uint32_t high_pass(uint32_t cutoff) { return AudioData::kHighPassTable + AudioData::kFilterEntryBytes * cutoff; }

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Coefficient series: f12 = a, f14 = b, a2 = eight s16 coefficients, the n-th
// a x b^n x the series constant, each truncated toward zero. Values past the
// s16 range are held at its ends: truncating a float beyond the integer range
// has no result.
GAME_FUNC(0x800042C4, 0x3D4, audio_filter_series) {
    Frame f(rdram, ctx);
    // The running term itself is never clamped, only the stored copy. With a first term of 40000
    // and b = 0.5 the output is 32767, 20000, 10000 and so on.
    const float a = f.arg_f(0), b = f.arg_f(1);
    const uint32_t dst = f.arg_u32(2);
    float term = a * f.get(game::AudioData::coefficient_series);
    for (uint32_t i = 0; i < kFilterTaps; i++) {
        const float held = std::clamp(term, -32768.0f, 32767.0f);
        // A NaN passes through the clamp, since every comparison with it is false. It is the one
        // value unequal to itself, and is stored as 0.
        f.wr<int16_t>(dst + 2 * i, static_cast<int16_t>(held == held ? held : 0.0f));
        term *= b;
    }
}

// Clear filter: a0 = eight s16 coefficients, all 0.
GAME_FUNC(0x80004698, 0x30, audio_filter_clear) {
    Frame f(rdram, ctx);
    uint32_t dst = cached(f.arg_u32(0));
    for (uint32_t i = 0; i < kFilterTaps; i++) f.wr<int16_t>(dst + 2 * i, 0);
}

// Low-pass filter: a0 = coefficients, a1 = cutoff; the table's row of that
// cutoff.
GAME_FUNC(0x800046C8, 0x54, audio_filter_low_pass) {
    Frame f(rdram, ctx);
    copy_taps(f, f.arg_u32(0), low_pass(f.arg_u32(1)));
}

// High-pass filter: a0 = coefficients, a1 = cutoff (1 up); the high-pass table
// starts at cutoff 1.
GAME_FUNC(0x8000471C, 0x58, audio_filter_high_pass) {
    Frame f(rdram, ctx);
    copy_taps(f, f.arg_u32(0), high_pass(f.arg_u32(1) - 1));
}

// Band filter: a0 = coefficients, a1 = low-pass cutoff, a2 = high-pass cutoff;
// with both, the mean of the two rows.
GAME_FUNC(0x80004774, 0x12C, audio_filter_band) {
    Frame f(rdram, ctx);
    uint32_t dst = f.arg_u32(0);
    uint32_t lo = f.arg_u32(1), hi = f.arg_u32(2);
    // Testing the high-pass cutoff first means that two zero cutoffs give low-pass row 0, so the
    // destination is written in every case.
    if (hi == 0) {
        copy_taps(f, dst, low_pass(lo));
    } else if (lo == 0) {
        f.call<audio_filter_high_pass>(dst, hi);
    } else {
        uint32_t out = cached(dst);
        for (uint32_t i = 0; i < kFilterTaps; i++) {
            int32_t sum = f.rd<int16_t>(low_pass(lo) + 2 * i) + f.rd<int16_t>(high_pass(hi) + 2 * i);
            // The sum is formed in 32 bits, so two large coefficients can't overflow, and the mean
            // fits s16 again. Division truncates toward zero: -3 / 2 gives -1.
            f.wr<int16_t>(out + 2 * i, static_cast<int16_t>(sum / 2));
        }
    }
}

// Reverb fade: each reverb unit's decay loses a third, once per update of the
// frame.
GAME_FUNC(0x800048A0, 0x1CC, audio_reverb_fade) {
    Frame f(rdram, ctx);
    using game::SynthReverb;
    int32_t units = f.get(Driver::kAddress, Driver::reverb_count);
    int32_t k = frame_k(f);
    for (int32_t j = 0; j < units; j++) {
        uint32_t u = Driver::reverbs.at(Driver::kAddress, static_cast<uint32_t>(j));
        for (int32_t i = 0; i < k; i++) {
            uint16_t d = f.get(u, SynthReverb::decay);
            // Integer division makes 900 fall to 600, then 400. Below 3 nothing is taken off, so
            // the decay settles at 2 and doesn't reach 0 from above.
            f.set(u, SynthReverb::decay, static_cast<uint16_t>(d - d / 3));
        }
    }
}

// Silence output: the current output buffer, at its shortest length.
GAME_FUNC(0x80004A6C, 0x6C, audio_output_silence) {
    Frame f(rdram, ctx);
    uint32_t cur = static_cast<uint32_t>(f.get(Driver::kAddress, Driver::output_index));
    // Just the length is cut to the minimum; the clearing below covers the full buffer, whatever
    // its length was.
    f.set(Driver::kAddress, Driver::output_lengths[cur], f.get(Driver::kAddress, Driver::min_output_samples));
    zero_samples(f, f.get(Driver::kAddress, Driver::output_buffers[cur]));
}

// Reset step: one frame of a pending reset: the players stop, the notes fade
// out, the output falls silent, then the driver is rebuilt. 1 while the frame
// is still synthesised (fading), 0 once it makes no task.
GAME_FUNC(0x80004AD8, 0x2FC, audio_reset_step) {
    Frame f(rdram, ctx);
    const uint32_t d = Driver::kAddress;
    int32_t k = frame_k(f);
    // Read before the switch, so a state given N frames takes N + 1 calls: N that count down and
    // one that moves on. With k = 1 a reset takes 1 + 5 + 17 + 5 + 1 = 29 calls, with k = 2 it
    // takes 1 + 3 + 9 + 3 + 1 = 17.
    int32_t left = f.get(d, Driver::reset_frames_left);
    switch (f.get(d, Driver::reset_state)) {
        case Driver::kResetStart: {
            int32_t players = f.get(d, Driver::player_count);
            for (int32_t n = 0; n < players; n++)
                f.call<music_player_stop>(Driver::players.at(d, static_cast<uint32_t>(n)));
            // Dividing by k keeps the fade equal in total: audio_reverb_fade cuts k times per
            // call, so 4 frames of one cut or 2 frames of two both leave about a fifth of the
            // decay.
            f.set(d, Driver::reset_frames_left, 4 / k);
            f.set(d, Driver::reset_state, Driver::kResetFade);
            break;
        }
        case Driver::kResetFade:
            if (left != 0) {
                f.set(d, Driver::reset_frames_left, left - 1);
                f.call<audio_reverb_fade>();
            } else {
                // The release is requested once, on the call that leaves this state; the next
                // state only gives the notes time to fade.
                release_notes(f);
                f.set(d, Driver::reset_frames_left, 16 / k);
                f.set(d, Driver::reset_state, Driver::kResetReleaseTime);
            }
            break;
        case Driver::kResetReleaseTime:
            if (left != 0) {
                f.set(d, Driver::reset_frames_left, left - 1);
                f.call<audio_reverb_fade>();
            } else {
                f.set(d, Driver::reset_frames_left, 4 / k);
                f.set(d, Driver::reset_state, Driver::kResetSilence);
            }
            break;
        case Driver::kResetSilence:
            // Runs before the count is tested, so the call that leaves this state silences its
            // buffer too.
            f.call<audio_output_silence>();
            if (left != 0) {
                f.set(d, Driver::reset_frames_left, left - 1);
            } else {
                f.set(d, Driver::reset_state, Driver::kResetRebuild);
                f.call<sample_caches_reset>();
            }
            break;
        case Driver::kResetRebuild:
            // The loop below must follow the rebuild, which computes max_output_samples for the
            // new configuration. All output buffers are cleared, so none carries sound from before
            // the reset.
            f.call<audio_rebuild>();
            f.set(d, Driver::reset_state, Driver::kResetIdle);
            for (uint32_t i = 0; i < Driver::kOutputBuffers; i++) {
                f.set(d, Driver::output_lengths[i], f.get(d, Driver::max_output_samples));
                zero_samples(f, f.get(d, Driver::output_buffers[i]));
            }
            break;
        default:
            break;
    }
    // Tests the state after the switch, so the call that moves on to silence already returns 0. It
    // relies on the state constants falling as the reset advances; audio_reset_request compares
    // them the same way.
    f.ret(f.get(d, Driver::reset_state) >= Driver::kResetReleaseTime ? 1 : 0);
}

// Rebuild: the driver made again for the configuration the reset asked for:
// output rate and lengths, pools, caches, notes, players and reverbs.
GAME_FUNC(0x80004DD4, 0x86C, audio_rebuild) {
    Frame f(rdram, ctx);
    using game::AudioConfig;
    using game::AudioData;
    const uint32_t d = Driver::kAddress;
    uint32_t c = AudioConfig::kTable + AudioConfig::kSize * f.get(d, Driver::config_index);
    f.set(d, Driver::dma_buffer_count, 0);

    uint32_t freq = f.get(c, AudioConfig::frequency);
    // osAiSetFrequency returns the rate the hardware really reaches, which is kept apart. The
    // sizes and rates below are worked out from the rate asked for.
    f.set(d, Driver::frequency_asked, static_cast<uint16_t>(freq));
    f.set(d, Driver::frequency, static_cast<uint16_t>(f.call<osAiSetFrequency_zadove>(freq)));

    int32_t refresh = f.get(d, Driver::refresh_rate);
    // Samples per video frame, rounded up to a multiple of 16: 32000 / 60 = 533 becomes 544. The
    // refresh rate must not be 0.
    int32_t t = ((static_cast<int32_t>(freq) / refresh) + 15) & ~15;
    // Enough updates that even the longest frame, t + 16, stays under 208 samples per update, the
    // 0x1A0 bytes of one channel in the reverb stages. For 544 this is 560 / 208 + 1 = 3, then 544
    // / 3 = 181 rounds down to 176, with limits 168 and 184.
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
    // The players live in a fixed array inside the driver state, hence the cap. Notes need none
    // here, as their array is allocated to fit.
    if (players > game::MusicPlayer::kCount) players = game::MusicPlayer::kCount;
    f.set(d, Driver::player_count, static_cast<int16_t>(players));
    f.set(d, Driver::config_halfword, f.get(c, AudioConfig::driver_halfword));

    float tempo = f.get(AudioData::tempo_numerator) * uf / static_cast<float>(f.get(AudioData::tempo_denominator)) /
                  f.get(d, Driver::tempo_divisor);
    // The cast goes through int32 because converting a float beyond the s16 range straight to
    // int16 has no defined result.
    f.set(d, Driver::tempo_factor, static_cast<int16_t>(static_cast<int32_t>(tempo)));

    int32_t m = f.get(c, AudioConfig::frame_multiple);
    f.set(d, Driver::frame_multiple, static_cast<int16_t>(m));
    // With t = 544, a multiple of 1 gives lengths 528, 544 and 560 for minimum, target and
    // maximum; a multiple of 2 gives 1056, 1088 and 1104, the maximum losing 16.
    int32_t max_len = (t + 16) * m;
    if (m >= 2) max_len -= 16;
    f.set(d, Driver::target_samples, static_cast<int16_t>(t * m));
    f.set(d, Driver::max_output_samples, static_cast<int16_t>(max_len));
    f.set(d, Driver::min_output_samples, static_cast<int16_t>((t - 16) * m));
    int32_t updates = u * m;
    f.set(d, Driver::updates_per_frame, static_cast<int16_t>(updates));

    uint32_t reverbs = f.get(c, AudioConfig::reverbs);
    // An upper bound that sizes the command lists below. 16 notes, 3 updates and 1 reverb give 960
    // + 32 + 480 = 1472 commands.
    int32_t max_cmds = static_cast<int32_t>(notes) * 20 * updates + static_cast<int32_t>(reverbs) * 32 + 480;
    f.set(d, Driver::max_commands, max_cmds);

    using game::AreaSplit;
    using game::WorkCacheSplit;
    const uint32_t work_split = Driver::work_split.at(d), area_split = Driver::area_split.at(d);
    uint32_t pers = 16 + f.get(c, AudioConfig::persistent_samples);
    uint32_t temp = 16 + f.get(c, AudioConfig::temporary_samples);
    for (uint32_t i = 0; i < 3; i++) {
        uint32_t ps = f.get(c, AudioConfig::persistent_sizes[i]);
        uint32_t ts = f.get(c, AudioConfig::temporary_sizes[i]);
        pers += ps;
        temp += ts;
        f.set(d, Driver::persistent_cache_sizes[i], ps);
        f.set(d, Driver::temporary_cache_sizes[i], ts);
    }
    uint32_t reset_size = static_cast<uint32_t>(f.get(Driver::reset_pool.at(d), game::AudioPool::size));
    // Work memory is what the caches leave of the reset pool, less 256 bytes. The subtraction is
    // unsigned, so the cache sizes plus 256 must fit the pool, or the result wraps to a huge size.
    f.set(work_split, WorkCacheSplit::work_size, reset_size - (pers + temp) - 256);
    f.set(work_split, WorkCacheSplit::cache_size, pers + temp);
    f.set(area_split, AreaSplit::persistent_size, pers);
    f.set(area_split, AreaSplit::temporary_size, temp);
    // The split records must be filled before these calls, and the calls must precede every
    // work_alloc below, which draws on the work pool.
    f.call<audio_reset_pool_split>(work_split);
    f.call<audio_cache_pool_split>(area_split);
    f.call<audio_persistent_caches_init>(Driver::persistent_cache_sizes.at(d));
    f.call<audio_temporary_caches_init>(Driver::temporary_cache_sizes.at(d));
    f.call<sample_caches_init>(f.get(c, AudioConfig::persistent_samples), f.get(c, AudioConfig::temporary_samples));
    const uint32_t spare = Driver::spare_pool.at(d);
    // A start of 0 means no memory is lent, as audio_spare_pool_take_back leaves it. Otherwise the
    // pool is rewound, which gives up everything allocated in it.
    if (f.get(spare, game::AudioPool::start) != 0)
        f.set(spare, game::AudioPool::cur, f.get(spare, game::AudioPool::start));

    f.call<audio_load_status_reset>();

    f.set(d, Driver::notes, work_alloc<audio_pool_alloc_cleared>(f, notes * game::Note::kSize));
    f.call<notes_init>();
    f.call<note_pool_global_init>();
    // One record per note for each update of the whole frame, so the frame multiple counts: 16
    // notes and 6 updates need 96.
    f.set(d, Driver::update_voice_params,
          work_alloc<audio_pool_alloc_cleared>(f,
                                               notes * static_cast<uint32_t>(updates) * game::VoiceSynthParams::kSize));
    for (uint32_t i = 0; i < Driver::command_lists.count; i++) {
        f.set(d, Driver::command_lists[i],
              work_alloc<audio_pool_alloc_cleared_uncached>(
                  f, static_cast<uint32_t>(max_cmds) * game::AudioTask::kAbiCmdSize));
    }
    f.set(d, Driver::envelope_rate_table, work_alloc<audio_pool_alloc>(f, 256 * sizeof(float)));
    f.call<audio_envelope_rates_init>();

    // Covers a configuration without reverbs, where the loop below doesn't run and unit 0 would
    // keep its old in-use mark. With one or more, build_reverb sets it again.
    f.set(Driver::reverbs.at(d, 0), game::SynthReverb::in_use, 0);
    f.set(d, Driver::reverb_count, static_cast<int8_t>(reverbs));
    uint32_t settings = f.get(c, AudioConfig::reverb_settings);
    for (uint32_t j = 0; j < reverbs; j++) {
        build_reverb(f, Driver::reverbs.at(d, j), settings + game::ReverbSettings::kSize * j, updates);
    }

    f.call<sequence_players_init>();
    for (int32_t n = 0; n < players; n++) {
        // This call takes the player's index, while the reset after it takes the player's address.
        f.call<music_player_alloc_channels>(static_cast<uint32_t>(n));
        f.call<music_player_reset>(Driver::players.at(d, static_cast<uint32_t>(n)));
    }
    f.call<sample_dma_buffers_init>(notes);

    f.set(d, Driver::preload_count, 0);
    f.call<audio_script_loads_reset>();
    f.set(d, Driver::after_reset_value, 4096);
    f.call<audio_resident_banks_preload>();

    // Setting mask 1 holds off interrupts and returns the old mask, restored at the end. The
    // write-back pushes what was written through the cache out to memory, where the coprocessor
    // and DMA read it.
    uint32_t mask = static_cast<uint32_t>(f.call<osSetIntMask_zadove>(1u));
    f.call<osWritebackDCacheAll_zadove>();
    f.call<osSetIntMask_zadove>(mask);
}
