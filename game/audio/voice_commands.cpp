// One voice of one update: load and decode (or synthesise) its samples,
// resample, apply effect, gain and filter, then mix with ramped volumes and
// the optional inter-aural delay. The voice's state carries over updates.
#include "game/function.h"
#include "audio/command_list.h"
#include "audio/flag_bits.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_microcode.h"
#include "game/records/note.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using Params = VoiceSynthParams;
using State = VoiceSynthState;
using Cmd = AudioCommand;
using Dmem = AudioDmem;

// Command words pack several fields, so a value is cut to its field's width before shifting; extra
// bits would land in the neighbouring field.
uint32_t u8(uint32_t x) { return x & 0xFFu; }
uint32_t u16(uint32_t x) { return x & 0xFFFFu; }

// Advances the caller's command pointer through the reference, so successive emits append in list
// order.
void emit(const Frame& f, uint32_t& cmd, uint32_t w0, uint32_t w1) { cmd = put_command(f, cmd, w0, w1); }

// ORed into the decode command's flags for the small ADPCM codec only; the PCM path passes its
// flags without it.
constexpr uint32_t kSmallAdpcmFlag = 4;
constexpr int kFlagInit = 1, kFlagLoop = 2;

// The DMEM address shares its word with the opcode, hence the 24-bit mask that keeps it out of the
// top byte.
void clear(const Frame& f, uint32_t& cmd, uint32_t at, uint32_t bytes) {
    emit(f, cmd, Cmd::opcode(Cmd::kClear) | (at & 0xFFFFFFu), bytes);
}
void move(const Frame& f, uint32_t& cmd, uint32_t from, uint32_t to, uint32_t bytes) {
    emit(f, cmd, Cmd::opcode(Cmd::kMove) | (from & 0xFFFFFFu), to << 16 | u16(bytes));
}
// The length goes in as a count of 16-byte units in eight bits. Callers round up beforehand, since
// a remainder below 16 would be dropped, and one load carries at most 4080 bytes.
void load(const Frame& f, uint32_t& cmd, uint32_t dmem, uint32_t bytes, uint32_t phys) {
    emit(f, cmd, Cmd::opcode(Cmd::kLoad) | u8(bytes >> 4) << 16 | u16(dmem), phys);
}

// The note's own copy of its parameters, beside its synthesis state.
uint32_t own_copy(uint32_t st) { return st - Note::synth_state.offset + Note::synth.offset; }

// One two-bit field with several uses: nonzero makes a synthetic voice play noise, 1 makes a
// sampled voice load the built-in codebook, and 2 or 3 picks an effect after the resample.
int source_option(uint8_t flags1) { return (flags1 >> Params::kSourceShift) & 3; }
bool synthetic(uint8_t flags1) { return (flags1 & Params::kSynthetic) != 0; }
bool two_parts(uint8_t flags1) { return (flags1 & Params::kTwoParts) != 0; }

// Bytes that hold 16 samples in each codec. The last value serves every other codec, so the caller
// must rule out undecoded samples first.
int frame_bytes(uint32_t codec) {
    return codec == SampleRecord::kCodecAdpcm ? 9 : codec == SampleRecord::kCodecPcm8 ? 16 : 5;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::SampleRecord;

// voice_stop_in_later_updates: stop a finished voice: a0 = update, a1 = voice; its records of the frame's
// later updates are disabled up to one that starts a new note.
GAME_FUNC(0x800009AC, 0x74, voice_stop_in_later_updates) {
    Frame f(rdram, ctx);
    const int k = static_cast<int>(f.arg_u32(0));
    const int v = static_cast<int>(f.arg_u32(1));
    const int u = f.get(Driver::kAddress, Driver::updates_per_frame);
    const int32_t voices = f.get(Driver::kAddress, Driver::note_count);
    const uint32_t base = f.get(Driver::kAddress, Driver::update_voice_params);
    // Records lie update by update, one per voice: with 20 voices, voice 3 of update 2 is record
    // 43. For the frame's last update the loop has nothing to do.
    for (int later = k + 1; later < u; later++) {
        const uint32_t e = base + static_cast<uint32_t>(later * voices + v) * Params::kSize;
        // From this update on the voice slot belongs to a new note, which must stay enabled even
        // though the old one has ended.
        if (f.get(e, Params::flags) & Params::kNeedsInit) break;
        clear_bits(f, e, Params::flags, Params::kEnabled);
    }
}

// Synthetic source: a0 = commands, a1 = params, a2 = state, a3 = samples
// needed; the wave or the running noise into the voice's buffer.
GAME_FUNC(0x80002B8C, 0x180, voice_synthetic_source) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t p = f.arg_u32(1);
    const uint32_t st = f.arg_u32(2);
    const int32_t s = f.arg_s32(3);
    // The noise pointer is global, so noise voices in turn read on from where the last one
    // stopped. It moves four bytes per sample although two are loaded.
    if (source_option(f.get(p, Params::flags1)) != 0) {
        const uint32_t src = f.get(game::AudioDriverGlobals::noise_read_ptr);
        load(f, cmd, Dmem::kDecoded, static_cast<uint32_t>(s * 2 + 15) & ~15u, Cmd::physical(src));
        f.set(game::AudioDriverGlobals::noise_read_ptr, src + static_cast<uint32_t>(s) * 4);
    } else {
        // One load is 64 samples of 16 bits, which is why positions below wrap at 64.
        constexpr uint32_t kWaveBytes = 128;
        load(f, cmd, Dmem::kDecoded, kWaveBytes, Cmd::physical(f.get(p, Params::source)));
        int32_t pos = f.get(st, State::position);
        const uint8_t h = f.get(p, Params::harmonic);
        // A nonzero value holds two table indices, the new wave's above the low two bits and the
        // old wave's in them. Scaling by the ratio of the entries keeps the phase when the wave
        // changes: with entries 1 and 2, position 40 becomes 20.
        if (h != 0) {
            const int32_t cur = f.rd<uint8_t>(game::AudioData::kWavePeriods + (h >> 2));
            const int32_t prev = f.rd<uint8_t>(game::AudioData::kWavePeriods + (h & 3));
            pos = pos * cur / prev;
        }
        pos &= 63;
        if (s > 64 - pos) {
            // The copies needed after the loaded period, rounded up. For 100 samples from position
            // 10, 46 lie past the first 64, and (46 + 63) / 64 gives 1 copy; for 200 samples, 146
            // lie past it and 3 copies are made.
            const int32_t copies = (s + pos - 64 + 63) / 64;
            if (copies != 0)
                emit(f, cmd, Cmd::opcode(Cmd::kRepeat) | u8(static_cast<uint32_t>(copies)) << 16 | Dmem::kDecoded,
                     Dmem::kWaveCopies << 16 | kWaveBytes);
        }
        // Stored wrapped but not yet advanced: voice_synthesize reads it back to find the first
        // sample in DMEM and then adds the samples used.
        f.set(st, State::position, pos);
    }
    f.ret(cmd);
}

// Final resample: a0 = commands, a1 = state, a2 = output bytes, a3 = rate, a4
// = DMEM input, a5 = flags.
GAME_FUNC(0x80002770, 0xA8, voice_final_resample) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t st = f.arg_u32(1);
    const uint32_t bytes = f.arg_u32(2);
    const uint32_t rate = f.arg_u32(3);
    const uint32_t input = f.arg_u32(4);
    const uint32_t flags = f.arg_u32(5);
    // A rate of zero gives silence and leaves the saved resampler state untouched.
    if (rate == 0) {
        clear(f, cmd, Dmem::kOut, bytes);
    } else {
        emit(f, cmd, Cmd::opcode(Cmd::kSetBuffers) | u16(input), Dmem::kOut << 16 | bytes);
        // The rate is ORed in unmasked and must fit 16 bits, or it would run into the flags. The
        // state address is in the voice's own buffers, so the resampler can carry on from one
        // update to the next.
        emit(f, cmd, Cmd::opcode(Cmd::kResample) | u8(flags) << 16 | rate,
             Cmd::physical(f.get(st, State::buffers) + State::kResamplerState));
    }
    f.ret(cmd);
}

// voice_mix: volume and reverb-send mix: a0 = commands, a1 = params, a2 = state, a3 =
// samples, a4 = DMEM input, a5 = delay side, a6 = flags; the envelope ramps
// from the last update's levels.
GAME_FUNC(0x80002818, 0x374, voice_mix) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t p = f.arg_u32(1);
    const uint32_t st = f.arg_u32(2);
    const int32_t c = static_cast<int32_t>(f.arg_u32(3));
    const uint32_t input = f.arg_u32(4);
    const uint32_t side = f.arg_u32(5);
    // The ramps move once per 8 samples, so this is the number of steps in the update. It divides
    // below, so the update needs at least 8 samples whenever a level changes.
    const int32_t g = c >> 3;
    const uint8_t b0 = f.get(p, Params::flags);
    const bool delay_effect = (b0 & Params::kDelayEffect) != 0;

    // Scales the volume to the 16-bit range of the stored levels: 0x800 becomes 0x8000.
    const int32_t target_l = (f.get(p, Params::volume_left) << 4) & 0xFFF0;
    const int32_t target_r = (f.get(p, Params::volume_right) << 4) & 0xFFF0;
    const uint16_t cur_l = f.get(st, State::volume_left);
    const uint16_t cur_r = f.get(st, State::volume_right);
    // Step per 8 samples, truncated toward zero. With 160 samples there are 20 steps, so going
    // from 0 to 0x8000 takes 1638 per step.
    const int16_t ramp_l = cur_l == target_l ? 0 : static_cast<int16_t>((target_l - cur_l) / g);
    const int16_t ramp_r = cur_r == target_r ? 0 : static_cast<int16_t>((target_r - cur_r) / g);
    const uint8_t send = f.get(p, Params::reverb_send);
    const uint8_t prev_send = f.get(st, State::prev_send);
    int32_t send_ramp = 0;
    if (send != prev_send) {
        // The mixer's start level is the low seven bits doubled, and the ramp is in 1/256 of that
        // level, hence 0x200. A send going from 0 to 64 over 20 steps gives 1638. Bit 7 is a
        // switch, not part of the level, so it is masked off.
        send_ramp = ((send & 0x7F) - (prev_send & 0x7F)) * 0x200 / g;
        f.set(st, State::prev_send, send);
    }
    // Keeps the level the ramp really reaches, not the target: 20 steps of 1638 end at 32760
    // rather than 32768. The next update then starts exactly where this one stopped, without a
    // jump.
    f.set(st, State::volume_left, static_cast<uint16_t>(cur_l + g * ramp_l));
    f.set(st, State::volume_right, static_cast<uint16_t>(cur_r + g * ramp_r));

    const uint32_t count = u8(static_cast<uint32_t>(c * 2) >> 4) << 16;
    // The ramped mixer can be skipped only if nothing moves, nothing goes to the reverb and no
    // side is delayed. Testing the whole previous send also covers its bit 7.
    if (!delay_effect && ramp_l == 0 && ramp_r == 0 && prev_send == 0 && send_ramp == 0) {
        // Steady and dry: two plain mixes instead of the ramped mixer.
        emit(f, cmd, Cmd::opcode(Cmd::kMix) | count | u16(cur_l / 2u), Dmem::kOut << 16 | Dmem::kMainLeft);
        // Levels are halved because they use all 16 bits while the gain has to stay within the
        // positive signed range.
        emit(f, cmd, Cmd::opcode(Cmd::kMix) | count | u16(cur_r / 2u), Dmem::kOut << 16 | Dmem::kMainRight);
    } else {
        // The delayed side is mixed into this buffer instead of the main one, so what an earlier
        // voice left there has to go first.
        if (delay_effect) clear(f, cmd, Dmem::kDelay, Dmem::kDelayBytes);
        // Ramps and start levels are handed over in two commands of their own, which must precede
        // the mix command that uses them.
        emit(f, cmd,
             Cmd::opcode(Cmd::kRamp) | u8((prev_send & 0x7Fu) * 2) << 16 | u16(static_cast<uint32_t>(send_ramp)),
             static_cast<uint32_t>(static_cast<uint16_t>(ramp_l)) << 16 | static_cast<uint16_t>(ramp_r));
        emit(f, cmd, Cmd::opcode(Cmd::kVolumes), static_cast<uint32_t>(cur_l) << 16 | cur_r);
        // The sample count fills bits 8 to 15 unmasked, so an update has to stay below 256
        // samples.
        uint32_t w0 = f.get(game::AudioData::mix_base_word) | u8(input >> 4) << 16 | static_cast<uint32_t>(c) << 8;
        // Taken from the previous send, like the start level, so a change of this bit takes effect
        // one update later.
        if (prev_send & 0x80) w0 |= 4;
        if (b0 & Params::kMixFlagHigh) w0 |= 2;
        if (b0 & Params::kMixFlagLow) w0 |= 1;
        // The output word decides which buffers the mix writes; with a delayed side, that side
        // goes to the delay buffer for voice_interaural_delay to finish.
        game::Global<uint32_t> out_word = game::AudioData::mix_out_plain;
        if (delay_effect && side == 1) out_word = game::AudioData::mix_out_delay_left;
        if (delay_effect && side == 2) out_word = game::AudioData::mix_out_delay_right;
        emit(f, cmd, w0, f.get(out_word));
    }
    f.ret(cmd);
}

// Inter-aural delay: a0 = commands, a1 = params, a2 = state, a3 = bytes, a4 =
// flags, a5 = delay side; the headphone delay of one side.
GAME_FUNC(0x80002D0C, 0x2E4, voice_interaural_delay) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t p = f.arg_u32(1);
    const uint32_t st = f.arg_u32(2);
    const uint32_t b = f.arg_u32(3);
    const uint32_t flags = f.arg_u32(4);
    const uint32_t side = f.arg_u32(5);
    uint32_t delay, prev, target;
    // Just one side is delayed at a time, so the other side's previous delay is zeroed. Delays are
    // byte counts and are kept in eight bits.
    if (side == 1) {
        delay = f.get(p, Params::delay_left);
        prev = f.get(st, State::prev_delay_left);
        f.set(st, State::prev_delay_right, 0);
        f.set(st, State::prev_delay_left, static_cast<uint8_t>(delay));
        target = Dmem::kMainLeft;
    } else if (side == 2) {
        delay = f.get(p, Params::delay_right);
        prev = f.get(st, State::prev_delay_right);
        f.set(st, State::prev_delay_left, 0);
        f.set(st, State::prev_delay_right, static_cast<uint8_t>(delay));
        target = Dmem::kMainRight;
    } else {
        f.ret(cmd);
        return;
    }
    // Holds the bytes that the delay pushed past the end of the last update, which open this one.
    const uint32_t tail = Cmd::physical(f.get(st, State::buffers) + State::kDelayTail);
    // A new note has no tail yet. Its samples go out to kOut, free as scratch since voice_mix has
    // used it, and come back shifted by the delay, with silence in front.
    if (flags == kFlagInit) {
        move(f, cmd, Dmem::kDelay, Dmem::kOut, b);
        clear(f, cmd, Dmem::kDelay, delay);
        move(f, cmd, Dmem::kOut, Dmem::kDelay + delay, b);
    } else {
        uint32_t total;
        if (delay == prev) {
            move(f, cmd, Dmem::kDelay, Dmem::kOut, b);
            total = prev + b;
        } else {
            // A changed delay is absorbed by stretching or squeezing the update's samples so that
            // they end at the new delay, which avoids a gap or an overlap.
            const int32_t span = static_cast<int32_t>(b + delay - prev);
            emit(f, cmd, Cmd::opcode(Cmd::kSetBuffers) | Dmem::kDelay,
                 Dmem::kOut << 16 | u16(static_cast<uint32_t>(span)));
            // Input step per output sample with 0x8000 as one. For 320 bytes and a delay going
            // from 0 to 16, the span is 336 bytes and the ratio 5242879 / 167 = 31394, a little
            // under one, so the input is read more slowly.
            const int32_t ratio = ((static_cast<int32_t>(b) << 15) / 2 - 1) / ((span - 2) / 2);
            emit(f, cmd, Cmd::opcode(Cmd::kStretch) | u16(static_cast<uint32_t>(ratio)), 0);
            total = b + delay;
        }
        if (prev == 0) {
            move(f, cmd, Dmem::kOut, Dmem::kDelay, total);
        } else {
            // The load is rounded up to 16 bytes and can write past the real tail, so it must come
            // before the move that places the new samples right behind the tail.
            load(f, cmd, Dmem::kDelay, (prev + 15) & ~15u, tail);
            move(f, cmd, Dmem::kOut, Dmem::kDelay + prev, total - prev);
        }
    }
    // The last bytes, as many as the delay, lie beyond this update's length; they are saved as the
    // next update's tail. The old tail has been loaded by then, so its place can be reused.
    if (delay != 0) {
        emit(f, cmd, Cmd::opcode(Cmd::kSave) | u8(((delay + 15) >> 4) * 16 >> 4) << 16 | u16(Dmem::kDelay + b), tail);
    }
    // Adds the delayed side to its main buffer. The length is rounded up to 64 bytes and counted
    // in units of 16: 320 bytes give 20, 336 bytes give 24.
    emit(f, cmd, Cmd::opcode(Cmd::kDelayMix) | (((b + 63) >> 4) & 0xFC) << 16 | 0x7FFF, Dmem::kDelay << 16 | target);
    f.ret(cmd);
}

// One voice: a0 = voice index, a1 = this update's params, a2 = state, a3 =
// output (unused), a4 = samples, a5 = commands, a6 = update; its source
// decoded, resampled and mixed. Returns the commands' end.
GAME_FUNC(0x80001B28, 0xC48, voice_synthesize) {
    Frame f(rdram, ctx);
    const uint32_t voice = f.arg_u32(0);
    const uint32_t p = f.arg_u32(1);
    const uint32_t st = f.arg_u32(2);
    const int32_t c = static_cast<int32_t>(f.arg_u32(4));
    uint32_t cmd = f.arg_u32(5);
    const uint32_t k = f.arg_u32(6);
    const uint8_t b0 = f.get(p, Params::flags);
    const uint8_t b1 = f.get(p, Params::flags1);
    int flags = 0;

    // A new note must not inherit anything from the voice's last one. Volumes start at zero so the
    // note ramps in, while the previous send starts at its target so the reverb does not ramp.
    if (b0 & Params::kNeedsInit) {
        f.set(st, State::restart, 0);
        f.set(st, State::position, 0);
        f.set(st, State::fraction, 0);
        f.set(st, State::volume_left, 0);
        f.set(st, State::volume_right, 0);
        f.set(st, State::prev_delay_left, 0);
        f.set(st, State::prev_delay_right, 0);
        f.set(st, State::parts, 0);
        f.set(st, State::prev_send, f.get(p, Params::reverb_send));
        clear_bits(f, own_copy(st), Params::flags, Params::kFinished);
        flags = kFlagInit;
    }

    const uint32_t rate = f.get(p, Params::rate);
    // Input samples needed, in 16.16 fixed point, with the fraction carried over so that pitch
    // does not drift. A rate of 0x8000 uses one input per output sample: 160 outputs need 160
    // inputs, and 0x6000 needs 120.
    const uint32_t total = static_cast<uint32_t>(c) * rate * 2 + f.get(st, State::fraction);
    f.set(st, State::fraction, static_cast<uint16_t>(total));
    const int32_t samples = static_cast<int32_t>(total >> 16);
    const int parts = two_parts(b1) ? 2 : 1;
    f.set(st, State::parts, static_cast<uint8_t>(parts));

    uint32_t input = Dmem::kDecoded;
    if (synthetic(b1)) {
        cmd = static_cast<uint32_t>(f.call<voice_synthetic_source>(cmd, p, st, samples));
        const int32_t pos = f.get(st, State::position);
        input = Dmem::kDecoded + static_cast<uint32_t>(pos) * 2;
        // May pass 64; voice_synthetic_source wraps it on the next update.
        f.set(st, State::position, pos + samples);
    } else {
        // For a sampled voice the source is a sound record that leads to the sample; for a
        // synthetic one the same field is the wave itself.
        const uint32_t smp = f.get(f.get(p, Params::source), game::Sound::sample);
        const uint32_t head_word = f.get(smp, SampleRecord::bits);
        const uint32_t codec = head_word >> SampleRecord::kCodecShift;
        const uint32_t medium = (head_word & SampleRecord::kMediumMask) >> SampleRecord::kMediumShift;
        const uint32_t data = f.get(smp, SampleRecord::data);
        const uint32_t loop = f.get(smp, SampleRecord::loop);
        const uint32_t book = f.get(smp, SampleRecord::book);
        const int32_t loop_start = static_cast<int32_t>(f.get(loop, game::SampleLoop::start));
        const int32_t loop_end = static_cast<int32_t>(f.get(loop, game::SampleLoop::end));
        const uint32_t loop_count = f.get(loop, game::SampleLoop::count);
        const uint32_t decoder = Cmd::physical(f.get(st, State::buffers) + State::kDecoderState);
        uint32_t first_len = 0;

        for (int part = 0; part < parts; part++) {
            // With two parts each one is halved by the join, so both need an even count. An odd
            // 101 becomes 100 and 102, which still add up to twice 101.
            const int32_t n = (parts == 2 && (samples & 1)) ? (samples & ~1) + 2 * part : samples;
            if (codec == SampleRecord::kCodecAdpcm || codec == SampleRecord::kCodecSmallAdpcm) {
                const uint32_t entries = book + game::SampleCodebook::kEntries;
                // The loaded codebook is remembered in the driver across voices and updates, so
                // voices in a row that share one load it once. The frame routine zeroes it before
                // writing commands.
                if (f.get(Driver::kAddress, Driver::last_codebook) != entries) {
                    const uint32_t loaded = source_option(b1) == 1 ? game::AudioData::kBuiltinCodebook : entries;
                    f.set(Driver::kAddress, Driver::last_codebook, loaded);
                    const uint32_t bytes = static_cast<uint32_t>(f.get(book, game::SampleCodebook::order)) *
                                           static_cast<uint32_t>(f.get(book, game::SampleCodebook::predictors)) * 16;
                    emit(f, cmd, Cmd::opcode(Cmd::kCodebook) | (bytes & 0xFFFFFFu), Cmd::physical(loaded));
                }
            }

            // processed counts samples delivered, d is the byte offset where the next ones go, and
            // skip is the bytes ahead of the first wanted sample. One pass ends at the sample's
            // end or when enough is decoded, so a short loop can take several.
            int32_t processed = 0, d = 0;
            uint32_t skip = 0, size = 0, m = 0;
            bool first = true, finished = false;
            while (processed != n) {
                // A pass that the list has no room for: the rest of the update is silent.
                if (!command_room(f, cmd, k, kDecodePassCommands + kVoiceCommands)) {
                    clear(f, cmd, Dmem::kDecoded + static_cast<uint32_t>(d),
                          static_cast<uint32_t>((n - processed) * 2));
                    break;
                }
                const int32_t want = n - processed;
                const int32_t pos = f.get(st, State::position);
                const int32_t remaining = loop_end - pos;
                const bool restart_pending = f.get(st, State::restart) != 0;
                // Samples already used of the 16 that the decoder state still holds; lead is what
                // is left of them. Position 20 gives head 4 and lead 12. On a frame boundary all
                // 16 are used, unless a loop restart is pending, when the loop's stored state
                // supplies a full fresh 16.
                int32_t head = pos & 15;
                if (head == 0 && !restart_pending) head = 16;
                int32_t lead = 16 - head;
                int32_t frames, decoded, excess;
                bool restart = false;
                if (want < remaining) {
                    // Whole frames are decoded and the surplus is noted. Position 20 with 100
                    // wanted: 88 after the lead make 6 frames, 96 samples, with an excess of 8. If
                    // the lead alone is enough, frames is 0.
                    frames = (want - lead + 15) / 16;
                    decoded = frames * 16;
                    excess = decoded + lead - want;
                } else {
                    // The sample ends within this pass. If the held samples already reach past the
                    // end, nothing is decoded and only the remaining ones count.
                    decoded = remaining - lead;
                    if (decoded <= 0) {
                        decoded = 0;
                        lead = remaining;
                    }
                    frames = (decoded + 15) / 16;
                    excess = 0;
                    // A sample without decoding cannot loop (its passes never
                    // advance the output): it ends instead of spinning forever.
                    if (loop_count != 0 && codec != SampleRecord::kCodecNone)
                        restart = true;
                    else
                        finished = true;
                }

                if (codec != SampleRecord::kCodecNone) {
                    const int fsize = frame_bytes(codec);
                    if (frames > 0) {
                        // The frame after the one the decoder state holds: position 20 gives frame
                        // 2, since frame 1 is already decoded.
                        const int32_t index = (pos - head + 16) / 16;
                        uint32_t source = data + static_cast<uint32_t>(index * fsize);
                        // Adds room for a start up to 15 bytes off alignment and rounds to 16: 6
                        // ADPCM frames are 54 bytes and load 80.
                        size = static_cast<uint32_t>(frames * fsize + 31) & ~15u;
                        // Any medium other than 0 goes through sample_dma_request, and the address
                        // it returns replaces the source.
                        if (medium != 0)
                            source = static_cast<uint32_t>(
                                f.call<sample_dma_request>(source, size, flags, State::dma_slot.at(st), medium));
                        load(f, cmd, Dmem::kLoadEnd - size, size, Cmd::physical(source & ~15u));
                        // The load starts at the aligned address below the data, so the decoder's
                        // input has to skip these bytes.
                        m = source & 15;
                    }
                    if (restart_pending) {
                        // After a jump back, the decoder's own history belongs to the sample's
                        // end; this points it to the history stored with the loop. The pending
                        // mark is cleared so it happens once per jump.
                        emit(f, cmd, Cmd::opcode(Cmd::kLoopState),
                             Cmd::physical(game::SampleLoop::predictors.at(loop)));
                        flags = kFlagLoop;
                        f.set(st, State::restart, 0);
                    }
                    // Later passes decode to an aligned spot beyond what is already there; the
                    // move below then closes the gap so that the samples join up.
                    const uint32_t s = first ? 0 : (static_cast<uint32_t>(d) + 31) & ~15u;
                    const uint32_t set_w0 = Cmd::opcode(Cmd::kSetBuffers) | u16(Dmem::kLoadEnd - size + m);
                    const uint32_t set_w1 = (Dmem::kDecoded + s) << 16 | u16(static_cast<uint32_t>(decoded * 2));
                    emit(f, cmd, set_w0, set_w1);
                    if (codec == SampleRecord::kCodecPcm8)
                        emit(f, cmd, Cmd::opcode(Cmd::kPcmDecode) | u8(static_cast<uint32_t>(flags)) << 16, decoder);
                    else
                        emit(f, cmd,
                             Cmd::opcode(Cmd::kDecode) |
                                 u8(static_cast<uint32_t>(
                                     codec == SampleRecord::kCodecSmallAdpcm ? flags | kSmallAdpcmFlag : flags))
                                     << 16,
                             decoder);
                    // What this pass really adds: 12 + 96 - 8 gives the 100 wanted in the example
                    // above.
                    const int32_t got = lead + decoded - excess;
                    if (!first) {
                        move(f, cmd, Dmem::kDecoded + s + static_cast<uint32_t>(head) * 2,
                             Dmem::kDecoded + static_cast<uint32_t>(d), static_cast<uint32_t>(got * 2));
                    } else {
                        skip = static_cast<uint32_t>(head) * 2;
                    }
                    processed += got;
                    // At a note's start the first 16 samples, 32 bytes, in the output are the
                    // decoder's empty history and are skipped.
                    if (flags == kFlagInit) {
                        skip = 32;
                        d = decoded * 2 + 32;
                    } else if (flags == kFlagLoop) {
                        d += got * 2;
                    } else {
                        d = d == 0 ? (got + head) * 2 : d + got * 2;
                    }
                    // The init or loop flag holds for one decode only; later passes continue from
                    // the saved state.
                    flags = 0;
                    first = false;
                }

                if (finished) {
                    clear(f, cmd, Dmem::kDecoded + static_cast<uint32_t>(d),
                          static_cast<uint32_t>((n - processed) * 2));
                    // The mark goes on the note's own parameters, not this update's record, so it
                    // outlasts the update. The rest of this update is silence.
                    set_bits(f, own_copy(st), Params::flags, Params::kFinished);
                    f.call<voice_stop_in_later_updates>(k, voice);
                    break;
                }
                if (restart) {
                    // Left pending in the state because the restart may fall exactly at the end of
                    // an update; the next pass, here or in the next update, then loads the loop
                    // state.
                    f.set(st, State::restart, 1);
                    f.set(st, State::position, loop_start);
                } else {
                    f.set(st, State::position, pos + want);
                }
            }

            if (parts == 1) {
                input = Dmem::kDecoded + skip;
            } else if (part == 0) {
                emit(f, cmd, Cmd::opcode(Cmd::kJoin) | u16((static_cast<uint32_t>(n / 2) + 7) & ~7u),
                     (Dmem::kDecoded + skip) << 16 | Dmem::kJoined);
                input = Dmem::kJoined;
                // A byte offset: half of n samples at two bytes each is n, so the second part
                // lands right behind the first.
                first_len = static_cast<uint32_t>(n);
                // The sample ended in the first part and the second will not run, so its place is
                // silenced, with 16 bytes to spare.
                if (finished) clear(f, cmd, Dmem::kJoined + first_len, first_len + 16);
            } else {
                emit(f, cmd, Cmd::opcode(Cmd::kJoin) | u16((static_cast<uint32_t>(n / 2) + 7) & ~7u),
                     (Dmem::kDecoded + skip) << 16 | u16(Dmem::kJoined + first_len));
            }
            if (finished) break;
        }
    }

    // The decode loop has used up flags, so init is worked out anew for the resampler and filter,
    // and the record's mark is then cleared.
    if (f.get(p, Params::flags) & Params::kNeedsInit) {
        clear_bits(f, p, Params::flags, Params::kNeedsInit);
        flags = kFlagInit;
    } else {
        flags = 0;
    }
    const uint32_t bytes = static_cast<uint32_t>(c) * 2;
    cmd = static_cast<uint32_t>(f.call<voice_final_resample>(cmd, st, bytes, rate, input, flags));

    const int option = source_option(b1);
    if (option == 3)
        emit(f, cmd, Cmd::opcode(Cmd::kEffect2) | u16(bytes), Dmem::kOut << 16 | Dmem::kOut);
    else if (option == 2)
        emit(f, cmd, Cmd::opcode(Cmd::kEffect) | u16(bytes), Dmem::kOut << 16 | Dmem::kOut);

    const uint32_t gain = f.get(p, Params::gain);
    // Zero means no gain command at all; any smaller value than 16 is raised to 16.
    if (gain != 0)
        emit(f, cmd, Cmd::opcode(Cmd::kGain) | u8(gain < 16 ? 16 : gain) << 16 | u16(bytes + 32), Dmem::kOut << 16);

    const uint32_t filter = f.get(p, Params::filter);
    if (filter != 0) {
        // Two commands: the first hands over the length and the coefficients, the second runs the
        // filter on kOut with the state kept in the voice's buffers.
        emit(f, cmd, Cmd::opcode(Cmd::kFilter) | 0x020000u | u16(bytes), filter);
        emit(f, cmd, Cmd::opcode(Cmd::kFilter) | u8(static_cast<uint32_t>(flags)) << 16 | Dmem::kOut,
             f.get(st, State::buffers) + State::kFilterState);
    }

    uint32_t side = 0;
    // The previous delay is tested too, so a side whose delay has just dropped to zero gets one
    // more update to play out its tail before the other side can take over.
    if (f.get(p, Params::delay_left) != 0 || f.get(st, State::prev_delay_left) != 0)
        side = 1;
    else if (f.get(p, Params::delay_right) != 0 || f.get(st, State::prev_delay_right) != 0)
        side = 2;

    // The mix has to come before the delay: it fills the delay buffer, and the delay step then
    // overwrites kOut as scratch.
    cmd = static_cast<uint32_t>(f.call<voice_mix>(cmd, p, st, c, Dmem::kOut, side, flags));
    if (b0 & Params::kDelayEffect)
        cmd = static_cast<uint32_t>(f.call<voice_interaural_delay>(cmd, p, st, bytes, flags & 1, side));
    f.ret(cmd);
}
