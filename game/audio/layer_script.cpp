// The layer script and the note step: a layer runs its script to the next
// note command, which gives the note's duration, velocity and gate; the
// note's sound and frequency are resolved (instrument or drum,
// transpositions, glide) and the note is started, continued or re-armed.
#include <algorithm>

#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/note.h"
#include "game/records/sequence_player.h"
#include "audio/flag_bits.h"
#include "audio/script_cursor.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using S = ScriptState;
using L = SeqLayer;
using C = SeqChannel;
using P = MusicPlayer;

constexpr uint8_t kFirstCommon = 0xF2;
constexpr uint8_t kRest = 0xC0;
constexpr uint8_t kNoteKinds = 0xC0, kNoteVar = 0x00, kNoteShort = 0x40;
constexpr int32_t kMaxGlideSpeed = 0x7FFF;

uint32_t channel_of(const Frame& f, uint32_t l) { return f.get(l, L::channel); }
uint32_t player_of(const Frame& f, uint32_t l) { return f.get(channel_of(f, l), C::player); }

float squared_velocity(const Frame& f, uint32_t v, Global<float> k) { return static_cast<float>(v * v) / f.get(k); }

float note_ratio(const Frame& f, uint32_t pitch) { return f.rd<float>(AudioData::kNoteTable + 4 * pitch); }

// Runs the layer script to its next note command; -1 when it ended (or,
// never reaching a note, rests).
int32_t run_layer_script(const Frame& f, uint32_t l) {
    const uint32_t s = L::script.at(l);
    const uint32_t ch = channel_of(f, l);
    const uint32_t p = f.get(ch, C::player);
    const uint32_t base = f.get(p, P::seq_data);
    const uint32_t envelope = L::envelope.at(l);
    for (int step = 0; step < kMaxCommandsPerTick; step++) {
        const uint8_t op = script_u8(f, s);
        if (op <= kRest) return op;
        if (op >= kFirstCommon) {
            const int32_t arg = static_cast<int32_t>(f.call<script_common_argument>(s, op));
            if (f.call<script_common_command>(p, s, op, arg) == 0) continue;
            // Layers time themselves with notes and rests: a delay ends the layer too.
            f.call<layer_stop>(l);
            return -1;
        }
        switch (op) {
            case 0xC1:
                f.set(l, L::velocity, squared_velocity(f, script_u8(f, s), AudioData::layer_velocity_k));
                break;
            case 0xC2:
                f.set(l, L::transposition, static_cast<int16_t>(script_u8(f, s)));
                break;
            case 0xC3:
                f.set(l, L::short_duration, static_cast<int16_t>(script_var(f, s)));
                break;
            case 0xC4:
            case 0xC5:
                if (op == 0xC4)
                    set_bits(f, l, L::flags, L::kContinuous);
                else
                    clear_bits(f, l, L::flags, L::kContinuous);
                clear_bits(f, l, L::flags, L::kBlocked);
                f.call<layer_note_release>(l);
                break;
            case 0xC6: {
                const uint8_t i = script_u8(f, s);
                if (i < 0x7F) {
                    const uint32_t r = static_cast<uint32_t>(f.call<channel_instrument_lookup>(
                        ch, static_cast<uint32_t>(i), L::instrument_record.at(l), envelope));
                    f.set(l, L::instrument, static_cast<uint8_t>(r != 0 ? i + 1 : L::kChannelInstrument));
                } else if (i == 0x7F) {
                    f.set(l, L::instrument, L::kDrums);
                } else {
                    f.set(l, L::instrument, i);
                    f.set(l, L::instrument_record, 0u);
                    if (i == 0xFF) f.set(envelope, EnvelopeSettings::release_rate, 0);
                }
                break;
            }
            case 0xC7: {
                const uint32_t glide = L::portamento.at(l);
                const uint8_t mode = script_u8(f, s);
                const uint8_t pitch = script_u8(f, s);
                f.set(glide, Portamento::mode, mode);
                const int32_t target =
                    f.get(ch, C::transposition) + pitch + f.get(l, L::transposition) + f.get(p, P::transposition);
                f.set(l, L::glide_target, static_cast<uint8_t>((target & 0x80) ? 0 : target));
                const int32_t time = (mode & Portamento::kTempoRelative) ? script_u8(f, s) : script_var(f, s);
                f.set(l, L::glide_time, static_cast<int16_t>(time));
                break;
            }
            case 0xC8:
                f.set(L::portamento.at(l), Portamento::mode, 0);
                break;
            case 0xC9:
                f.set(l, L::gate, script_u8(f, s));
                break;
            case 0xCA:
                f.set(l, L::pan, script_u8(f, s));
                break;
            case 0xCB: {
                const uint16_t offset = static_cast<uint16_t>(script_s16(f, s));
                f.set(envelope, EnvelopeSettings::points, base + offset);
                f.set(envelope, EnvelopeSettings::release_rate, script_u8(f, s));
                break;
            }
            case 0xCC:
                set_bits(f, l, L::flags, L::kOwnPan);
                break;
            case 0xCD:
                f.set(l, L::stereo, script_u8(f, s));
                break;
            case 0xCE: {
                const int8_t b = static_cast<int8_t>(script_u8(f, s));
                f.set(l, L::freq_scale,
                      f.rd<float>(AudioData::kFineBendTable + 4 * (static_cast<uint32_t>(b + 0x80) & 0xFF)));
                break;
            }
            case 0xCF:
                f.set(envelope, EnvelopeSettings::release_rate, script_u8(f, s));
                break;
            default:
                if ((op & 0xF0) == 0xD0) {
                    const uint8_t e = f.rd<uint8_t>(f.get(p, P::velocity_table) + (op & 0xFu));
                    f.set(l, L::velocity, squared_velocity(f, e, AudioData::layer_velocity_k));
                } else if ((op & 0xF0) == 0xE0) {
                    f.set(l, L::gate, f.rd<uint8_t>(f.get(p, P::gate_table) + (op & 0xFu)));
                }
                break;
        }
    }
    // A script that never reaches a note rests a tick and goes on from
    // where it stopped, as the sequence and channel scripts wait a tick.
    script_warn(p, f.get(s, S::position), "runs without a note; it rests a tick");
    f.set(l, L::delay, 1);
    set_bits(f, l, L::flags, L::kSilent);
    return -1;
}

// Parses a note command; the pitch, or -1 when no note starts.
int32_t parse_note(const Frame& f, uint32_t l, uint8_t cmd) {
    const uint32_t s = L::script.at(l);
    const uint32_t ch = channel_of(f, l);
    const uint32_t p = f.get(ch, C::player);
    if (cmd == kRest) {
        f.set(l, L::delay, static_cast<int16_t>(script_var(f, s)));
        set_bits(f, l, L::flags, L::kSilent);
        clear_bits(f, l, L::flags, L::kBlocked);
        return -1;
    }
    clear_bits(f, l, L::flags, L::kSilent);
    const uint8_t kind = cmd & kNoteKinds;
    const int32_t pitch = cmd - kind;
    int16_t duration;
    if (!(f.get(ch, C::flags) & C::kLargeNotes)) {
        if (kind == kNoteVar) {
            duration = static_cast<int16_t>(script_var(f, s));
            f.set(l, L::last_duration, duration);
        } else if (kind == kNoteShort) {
            duration = f.get(l, L::short_duration);
        } else {
            duration = f.get(l, L::last_duration);
        }
    } else {
        // Every form carries its velocity; all but the short form their gate.
        const bool explicit_duration = kind == kNoteVar || kind == kNoteShort;
        duration = explicit_duration ? static_cast<int16_t>(script_var(f, s)) : f.get(l, L::last_duration);
        if (explicit_duration) f.set(l, L::last_duration, duration);
        const uint8_t v = script_u8(f, s);
        f.set(l, L::velocity, squared_velocity(f, v >= 0x80 ? 127u : v, AudioData::large_note_velocity_k));
        f.set(l, L::gate, kind == kNoteShort ? 0 : script_u8(f, s));
    }

    const uint32_t random = f.get(Driver::kAddress, Driver::random_seed);
    const uint8_t range = f.get(ch, C::velocity_range);
    const float velocity = f.get(l, L::velocity);
    if (range == 0) {
        f.set(l, L::random_velocity, velocity);
    } else {
        float delta = static_cast<float>(random % range) * velocity / 100.0f;
        if (random & 0x8000) delta = -delta;
        f.set(l, L::random_velocity, std::clamp(velocity + delta, 0.0f, 1.0f));
    }

    f.set(l, L::delay, duration);
    int32_t gate_ticks = (duration * f.get(l, L::gate)) >> 8;
    if (f.get(ch, C::gate_random) != 0 && range != 0) {
        const int32_t delta = static_cast<int32_t>((random % range) * static_cast<uint32_t>(gate_ticks) / 100);
        gate_ticks += (random & 0x4000) ? -delta : delta;
        gate_ticks = std::clamp<int32_t>(gate_ticks, 0, duration);
    }
    f.set(l, L::gate_ticks, static_cast<int16_t>(gate_ticks));

    const bool muted = (f.get(p, P::flags) & P::kMuted) &&
                       (f.get(ch, C::mute_behaviour) & (C::kMuteReleasesNotes | C::kMuteNoNewNotes));
    if (muted || (f.get(ch, C::flags) & C::kNoNewNotes) || f.get(p, P::skip_counter) != 0) {
        set_bits(f, l, L::flags, L::kSilent);
        return -1;
    }
    return pitch;
}

// The glide speed, in position units per update; a zero divisor (glide
// time 0, or a zero delay in the tempo-relative form) takes the fastest.
int32_t glide_speed(const Frame& f, uint32_t l, uint8_t mode) {
    const int32_t time = f.get(l, L::glide_time);
    int32_t speed;
    if (mode & Portamento::kTempoRelative) {
        const int32_t threshold = f.get(Driver::kAddress, Driver::tempo_factor);
        const int32_t tempo = f.get(player_of(f, l), P::tempo);
        const int32_t divisor = time * f.get(l, L::delay);
        if (divisor == 0 || threshold == 0) return kMaxGlideSpeed;
        speed = ((tempo << 15) / threshold << 8) / divisor;
    } else {
        const int32_t divisor = f.get(Driver::kAddress, Driver::updates_per_frame) * time;
        if (divisor == 0) return kMaxGlideSpeed;
        speed = 0x20000 / divisor;
    }
    return std::clamp(speed, 1, kMaxGlideSpeed);
}

// Resolves the note's sound and frequency: 1 when the sound is the one the
// layer had (or no instrument sound was chosen), 0 for another, -1 when no
// note starts.
int32_t resolve_note(const Frame& f, uint32_t l, int32_t pitch) {
    const uint32_t ch = channel_of(f, l);
    const uint32_t p = f.get(ch, C::player);
    auto silent = [&] {
        set_bits(f, l, L::flags, L::kSilent);
        return -1;
    };
    const uint8_t selector = f.get(l, L::instrument);
    int32_t instrument;
    if (selector == L::kChannelInstrument) {
        if (!(f.get(ch, C::flags) & C::kInstrumentSet)) return silent();
        instrument = f.get(ch, C::instrument);
    } else {
        instrument = selector;
    }

    const uint32_t old_sound = f.get(l, L::sound);
    int32_t same = 1;
    if (instrument == 0) {
        const uint32_t index =
            static_cast<uint32_t>(pitch + f.get(ch, C::transposition) + f.get(l, L::transposition)) & 0xFF;
        const uint32_t drum =
            static_cast<uint32_t>(f.call<bank_drum>(static_cast<uint32_t>(f.get(ch, C::bank_id)), index));
        if (drum == 0) {
            f.set(l, L::duration, f.get(l, L::delay));
            return silent();
        }
        f.set(L::envelope.at(l), EnvelopeSettings::points, f.get(drum, Drum::envelope));
        f.set(L::envelope.at(l), EnvelopeSettings::release_rate, f.get(drum, Drum::release_rate));
        if (!(f.get(l, L::flags) & L::kOwnPan)) f.set(l, L::pan, f.get(drum, Drum::pan));
        const uint32_t sound = Drum::sound.at(drum);
        f.set(l, L::sound, sound);
        f.set(l, L::freq_ratio, f.get(sound, Sound::tuning));
        same = sound == old_sound ? 1 : 0;
    } else {
        const int32_t transposed =
            pitch + f.get(p, P::transposition) + f.get(ch, C::transposition) + f.get(l, L::transposition);
        if (transposed & 0x80) return silent();
        const uint32_t key = static_cast<uint32_t>(transposed) & 0x7F;
        const uint32_t record =
            selector != L::kChannelInstrument ? f.get(l, L::instrument_record) : f.get(ch, C::instrument_record);
        const uint32_t glide = L::portamento.at(l);
        const uint8_t mode = f.get(glide, Portamento::mode);
        // Without a record: the synthetic sound of a reverb unit for codes
        // 0xC0 and up, else no sample (a wave the note picks itself).
        auto sound_for = [&](uint32_t k) -> uint32_t {
            if (record != 0) return static_cast<uint32_t>(f.call<instrument_sound_for_key>(record, k));
            if (instrument >= 0xC0) {
                return SynthReverb::sound.at(
                    Driver::reverbs.at(Driver::kAddress, static_cast<uint32_t>(instrument - 0xC0)));
            }
            return 0;
        };
        uint32_t sound;
        float ratio;
        if (mode == 0) {
            sound = sound_for(key);
            ratio = note_ratio(f, key);
            if (record != 0) ratio *= f.get(sound, Sound::tuning);
        } else {
            const uint32_t target = f.get(l, L::glide_target);
            sound = sound_for(std::max(key, target));
            const float tuning = record != 0 ? f.get(sound, Sound::tuning) : 1.0f;
            const float fp = note_ratio(f, key) * tuning;
            const float ft = note_ratio(f, target) * tuning;
            const uint8_t kind = mode & 0x7F;
            float extent = 0.0f;
            ratio = fp;
            if (kind == 2 || kind == 4) {
                extent = ft / fp - 1.0f;
            } else if (kind == 1 || kind == 3 || kind == 5) {
                ratio = ft;
                extent = fp / ft - 1.0f;
            }
            f.set(glide, Portamento::extent, extent);
            f.set(glide, Portamento::position, 0);
            f.set(glide, Portamento::speed, static_cast<uint16_t>(glide_speed(f, l, mode)));
            if (kind == 5) f.set(l, L::glide_target, static_cast<uint8_t>(key));
        }
        f.set(l, L::sound, sound);
        f.set(l, L::freq_ratio, ratio);
        same = (record == 0 || sound == old_sound) ? 1 : 0;
    }
    f.set(l, L::freq_ratio, f.get(l, L::freq_ratio) * f.get(l, L::freq_scale));
    f.set(l, L::duration, f.get(l, L::delay));
    return same;
}

// Starts, continues or re-arms the layer's note; -1 when it is suppressed.
int32_t start_note(const Frame& f, uint32_t l, int32_t same) {
    const uint8_t flags = f.get(l, L::flags);
    const uint32_t sound = f.get(l, L::sound);
    if (!(flags & L::kSilent) && sound != 0) {
        // A sample the loader has still to bring in.
        const uint32_t bits = f.get(f.get(sound, Sound::sample), SampleRecord::bits);
        if ((bits >> SampleRecord::kCodecShift) == SampleRecord::kCodecNone &&
            (bits & SampleRecord::kMediumMask) != 0) {
            set_bits(f, l, L::flags, L::kSilent);
            return -1;
        }
    }
    const uint32_t note = f.get(l, L::note);
    if (flags & L::kContinuous) {
        if (flags & L::kBlocked) return 0;
        if (note != 0 && (flags & L::kSounding) && same == 1 && f.get(note, Note::layer) == l) {
            if (sound == 0) f.call<note_wave_update_harmonic>(note, l);
            f.call<note_portamento_start>(note);
            return 0;
        }
    }
    if (same == 0) f.call<layer_note_release>(l);
    const uint32_t fresh = static_cast<uint32_t>(f.call<layer_note_alloc>(l));
    f.set(l, L::note, fresh);
    if (fresh != 0 && f.get(fresh, Note::layer) == l) {
        f.call<note_vibrato_start>(fresh);
        f.call<note_portamento_start>(fresh);
    }
    return 0;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::Note;
using game::Portamento;
using game::SeqLayer;

// Prepare note: a0 = layer; the last note is let go unless the layer plays on,
// and a one-note glide ends.
GAME_FUNC(0x8000DE44, 0x8C, layer_note_prepare) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    if (!(f.get(l, SeqLayer::flags) & SeqLayer::kContinuous)) {
        f.call<layer_note_release>(l);
    } else {
        const uint32_t note = f.get(l, SeqLayer::note);
        if (note != 0 && f.get(note, Note::layer) == l) f.call<layer_note_release>(l);
    }
    const uint32_t glide = SeqLayer::portamento.at(l);
    const uint8_t kind = f.get(glide, Portamento::mode) & 0x7F;
    if (kind == 1 || kind == 2) f.set(glide, Portamento::mode, 0);
    set_bits(f, l, SeqLayer::flags, SeqLayer::kNoteStep);
}

// Layer script: a0 = layer; runs up to the next note command and returns it,
// or -1 when the script has ended and the layer stopped.
GAME_FUNC(0x8000E02C, 0x36C, layer_script_run) {
    Frame f(rdram, ctx);
    f.ret(run_layer_script(f, f.arg_u32(0)));
}

// Parse note: a0 = layer, a1 = note command; the pitch, or -1 when no note
// starts.
GAME_FUNC(0x8000E804, 0x414, layer_note_parse) {
    Frame f(rdram, ctx);
    f.ret(parse_note(f, f.arg_u32(0), static_cast<uint8_t>(f.arg_u32(1))));
}

// Resolve note: a0 = layer, a1 = pitch; the sound and frequency. 1 when the
// sound is the layer's last one, 0 for another instrument sound, -1 when no
// note starts.
GAME_FUNC(0x8000E398, 0x46C, layer_note_resolve) {
    Frame f(rdram, ctx);
    f.ret(resolve_note(f, f.arg_u32(0), f.arg_s32(1)));
}

// Start note: a0 = layer, a1 = the same-sound result; starts, continues or
// re-arms the note. -1 when the note is suppressed.
GAME_FUNC(0x8000DED0, 0x15C, layer_note_start) {
    Frame f(rdram, ctx);
    f.ret(start_note(f, f.arg_u32(0), f.arg_s32(1)));
}

// Layer tick: a0 = layer; counts its note down, or takes the next note step.
GAME_FUNC(0x8000DD40, 0x104, layer_tick) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    uint8_t flags = f.get(l, SeqLayer::flags);
    if (!(flags & SeqLayer::kEnabled)) return;
    int16_t delay = f.get(l, SeqLayer::delay);
    if (delay >= 2) {
        delay--;
        f.set(l, SeqLayer::delay, delay);
        if (!(flags & SeqLayer::kSilent) && f.get(l, SeqLayer::gate_ticks) >= delay) {
            f.call<layer_note_release>(l);
            set_bits(f, l, SeqLayer::flags, SeqLayer::kSilent);
        }
        return;
    }
    f.call<layer_note_prepare>(l);
    const int32_t cmd = static_cast<int32_t>(f.call<layer_script_run>(l));
    if (cmd == -1) return;  // the script ended and left the layer stopped
    int32_t r = static_cast<int32_t>(f.call<layer_note_parse>(l, static_cast<uint32_t>(cmd)));
    if (r != -1) {
        r = static_cast<int32_t>(f.call<layer_note_resolve>(l, static_cast<uint32_t>(r)));
        if (r != -1) f.call<layer_note_start>(l, static_cast<uint32_t>(r));
    }
    flags = f.get(l, SeqLayer::flags);
    if ((flags & SeqLayer::kSilent) && ((flags & SeqLayer::kContinuous) || f.get(l, SeqLayer::note) != 0)) {
        f.call<layer_note_release>(l);
    }
}
