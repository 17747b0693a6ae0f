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

uint32_t channel_of(uint8_t* rdram, uint32_t l) { return L::channel.get(rdram, l); }
uint32_t player_of(uint8_t* rdram, uint32_t l) { return C::player.get(rdram, channel_of(rdram, l)); }

float squared_velocity(uint8_t* rdram, uint32_t v, Global<float> k) {
    return static_cast<float>(v * v) / k.get(rdram);
}

float note_ratio(uint8_t* rdram, uint32_t pitch) { return rd<float>(rdram, AudioData::kNoteTable + 4 * pitch); }

// Runs the layer script to its next note command; -1 when it ended (or,
// never reaching a note, rests).
int32_t run_layer_script(uint8_t* rdram, zadove_context* ctx, uint32_t l) {
    const uint32_t s = L::script.at(l);
    const uint32_t ch = channel_of(rdram, l);
    const uint32_t p = C::player.get(rdram, ch);
    const uint32_t base = P::seq_data.get(rdram, p);
    const uint32_t envelope = L::envelope.at(l);
    for (int step = 0; step < kMaxCommandsPerTick; step++) {
        const uint8_t op = script_u8(rdram, s);
        if (op <= kRest) return op;
        if (op >= kFirstCommon) {
            const int32_t arg = static_cast<int32_t>(game::call<func_8000D330>(rdram, ctx, s, op));
            if (game::call<func_8000D398>(rdram, ctx, p, s, op, arg) == 0) continue;
            // Layers time themselves with notes and rests: a delay ends the layer too.
            game::call<func_8000D7E0>(rdram, ctx, l);
            return -1;
        }
        switch (op) {
            case 0xC1: L::velocity.set(rdram, l, squared_velocity(rdram, script_u8(rdram, s), AudioData::layer_velocity_k)); break;
            case 0xC2: L::transposition.set(rdram, l, static_cast<int16_t>(script_u8(rdram, s))); break;
            case 0xC3: L::short_duration.set(rdram, l, static_cast<int16_t>(script_var(rdram, s))); break;
            case 0xC4:
            case 0xC5:
                if (op == 0xC4) set_bits(rdram, l, L::flags, L::kContinuous);
                else clear_bits(rdram, l, L::flags, L::kContinuous);
                clear_bits(rdram, l, L::flags, L::kBlocked);
                game::call<func_8000BC14>(rdram, ctx, l);
                break;
            case 0xC6: {
                const uint8_t i = script_u8(rdram, s);
                if (i < 0x7F) {
                    const uint32_t r = static_cast<uint32_t>(game::call<func_8000EC48>(
                        rdram, ctx, ch, static_cast<uint32_t>(i), L::instrument_record.at(l), envelope));
                    L::instrument.set(rdram, l, static_cast<uint8_t>(r != 0 ? i + 1 : L::kChannelInstrument));
                } else if (i == 0x7F) {
                    L::instrument.set(rdram, l, L::kDrums);
                } else {
                    L::instrument.set(rdram, l, i);
                    L::instrument_record.set(rdram, l, 0u);
                    if (i == 0xFF) EnvelopeSettings::release_rate.set(rdram, envelope, 0);
                }
                break;
            }
            case 0xC7: {
                const uint32_t glide = L::portamento.at(l);
                const uint8_t mode = script_u8(rdram, s);
                const uint8_t pitch = script_u8(rdram, s);
                Portamento::mode.set(rdram, glide, mode);
                const int32_t target = C::transposition.get(rdram, ch) + pitch + L::transposition.get(rdram, l) +
                                       P::transposition.get(rdram, p);
                L::glide_target.set(rdram, l, static_cast<uint8_t>((target & 0x80) ? 0 : target));
                const int32_t time = (mode & Portamento::kTempoRelative) ? script_u8(rdram, s) : script_var(rdram, s);
                L::glide_time.set(rdram, l, static_cast<int16_t>(time));
                break;
            }
            case 0xC8: Portamento::mode.set(rdram, L::portamento.at(l), 0); break;
            case 0xC9: L::gate.set(rdram, l, script_u8(rdram, s)); break;
            case 0xCA: L::pan.set(rdram, l, script_u8(rdram, s)); break;
            case 0xCB: {
                const uint16_t offset = static_cast<uint16_t>(script_s16(rdram, s));
                EnvelopeSettings::points.set(rdram, envelope, base + offset);
                EnvelopeSettings::release_rate.set(rdram, envelope, script_u8(rdram, s));
                break;
            }
            case 0xCC: set_bits(rdram, l, L::flags, L::kOwnPan); break;
            case 0xCD: L::stereo.set(rdram, l, script_u8(rdram, s)); break;
            case 0xCE: {
                const int8_t b = static_cast<int8_t>(script_u8(rdram, s));
                L::freq_scale.set(rdram, l, rd<float>(rdram, AudioData::kFineBendTable + 4 * (static_cast<uint32_t>(b + 0x80) & 0xFF)));
                break;
            }
            case 0xCF: EnvelopeSettings::release_rate.set(rdram, envelope, script_u8(rdram, s)); break;
            default:
                if ((op & 0xF0) == 0xD0) {
                    const uint8_t e = rd<uint8_t>(rdram, P::velocity_table.get(rdram, p) + (op & 0xFu));
                    L::velocity.set(rdram, l, squared_velocity(rdram, e, AudioData::layer_velocity_k));
                } else if ((op & 0xF0) == 0xE0) {
                    L::gate.set(rdram, l, rd<uint8_t>(rdram, P::gate_table.get(rdram, p) + (op & 0xFu)));
                }
                break;
        }
    }
    // A script that never reaches a note rests a tick and goes on from
    // where it stopped, as the sequence and channel scripts wait a tick.
    script_warn(p, S::position.get(rdram, s), "runs without a note; it rests a tick");
    L::delay.set(rdram, l, 1);
    set_bits(rdram, l, L::flags, L::kSilent);
    return -1;
}

// Parses a note command; the pitch, or -1 when no note starts.
int32_t parse_note(uint8_t* rdram, uint32_t l, uint8_t cmd) {
    const uint32_t s = L::script.at(l);
    const uint32_t ch = channel_of(rdram, l);
    const uint32_t p = C::player.get(rdram, ch);
    if (cmd == kRest) {
        L::delay.set(rdram, l, static_cast<int16_t>(script_var(rdram, s)));
        set_bits(rdram, l, L::flags, L::kSilent);
        clear_bits(rdram, l, L::flags, L::kBlocked);
        return -1;
    }
    clear_bits(rdram, l, L::flags, L::kSilent);
    const uint8_t kind = cmd & kNoteKinds;
    const int32_t pitch = cmd - kind;
    int16_t duration;
    if (!(C::flags.get(rdram, ch) & C::kLargeNotes)) {
        if (kind == kNoteVar) {
            duration = static_cast<int16_t>(script_var(rdram, s));
            L::last_duration.set(rdram, l, duration);
        } else if (kind == kNoteShort) {
            duration = L::short_duration.get(rdram, l);
        } else {
            duration = L::last_duration.get(rdram, l);
        }
    } else {
        // Every form carries its velocity; all but the short form their gate.
        const bool explicit_duration = kind == kNoteVar || kind == kNoteShort;
        duration = explicit_duration ? static_cast<int16_t>(script_var(rdram, s)) : L::last_duration.get(rdram, l);
        if (explicit_duration) L::last_duration.set(rdram, l, duration);
        const uint8_t v = script_u8(rdram, s);
        L::velocity.set(rdram, l, squared_velocity(rdram, v >= 0x80 ? 127u : v, AudioData::large_note_velocity_k));
        L::gate.set(rdram, l, kind == kNoteShort ? 0 : script_u8(rdram, s));
    }

    const uint32_t random = Driver::random_seed.get(rdram, Driver::kAddress);
    const uint8_t range = C::velocity_range.get(rdram, ch);
    const float velocity = L::velocity.get(rdram, l);
    if (range == 0) {
        L::random_velocity.set(rdram, l, velocity);
    } else {
        float delta = static_cast<float>(random % range) * velocity / 100.0f;
        if (random & 0x8000) delta = -delta;
        L::random_velocity.set(rdram, l, std::clamp(velocity + delta, 0.0f, 1.0f));
    }

    L::delay.set(rdram, l, duration);
    int32_t gate_ticks = (duration * L::gate.get(rdram, l)) >> 8;
    if (C::gate_random.get(rdram, ch) != 0 && range != 0) {
        const int32_t delta = static_cast<int32_t>((random % range) * static_cast<uint32_t>(gate_ticks) / 100);
        gate_ticks += (random & 0x4000) ? -delta : delta;
        gate_ticks = std::clamp<int32_t>(gate_ticks, 0, duration);
    }
    L::gate_ticks.set(rdram, l, static_cast<int16_t>(gate_ticks));

    const bool muted = (P::flags.get(rdram, p) & P::kMuted) &&
                       (C::mute_behaviour.get(rdram, ch) & (C::kMuteReleasesNotes | C::kMuteNoNewNotes));
    if (muted || (C::flags.get(rdram, ch) & C::kNoNewNotes) || P::skip_counter.get(rdram, p) != 0) {
        set_bits(rdram, l, L::flags, L::kSilent);
        return -1;
    }
    return pitch;
}

// The glide speed, in position units per update; a zero divisor (glide
// time 0, or a zero delay in the tempo-relative form) takes the fastest.
int32_t glide_speed(uint8_t* rdram, uint32_t l, uint8_t mode) {
    const int32_t time = L::glide_time.get(rdram, l);
    int32_t speed;
    if (mode & Portamento::kTempoRelative) {
        const int32_t threshold = Driver::tempo_factor.get(rdram, Driver::kAddress);
        const int32_t tempo = P::tempo.get(rdram, player_of(rdram, l));
        const int32_t divisor = time * L::delay.get(rdram, l);
        if (divisor == 0 || threshold == 0) return kMaxGlideSpeed;
        speed = ((tempo << 15) / threshold << 8) / divisor;
    } else {
        const int32_t divisor = Driver::updates_per_frame.get(rdram, Driver::kAddress) * time;
        if (divisor == 0) return kMaxGlideSpeed;
        speed = 0x20000 / divisor;
    }
    return std::clamp(speed, 1, kMaxGlideSpeed);
}

// Resolves the note's sound and frequency: 1 when the sound is the one the
// layer had (or no instrument sound was chosen), 0 for another, -1 when no
// note starts.
int32_t resolve_note(uint8_t* rdram, zadove_context* ctx, uint32_t l, int32_t pitch) {
    const uint32_t ch = channel_of(rdram, l);
    const uint32_t p = C::player.get(rdram, ch);
    auto silent = [&] {
        set_bits(rdram, l, L::flags, L::kSilent);
        return -1;
    };
    const uint8_t selector = L::instrument.get(rdram, l);
    int32_t instrument;
    if (selector == L::kChannelInstrument) {
        if (!(C::flags.get(rdram, ch) & C::kInstrumentSet)) return silent();
        instrument = C::instrument.get(rdram, ch);
    } else {
        instrument = selector;
    }

    const uint32_t old_sound = L::sound.get(rdram, l);
    int32_t same = 1;
    if (instrument == 0) {
        const uint32_t index =
            static_cast<uint32_t>(pitch + C::transposition.get(rdram, ch) + L::transposition.get(rdram, l)) & 0xFF;
        const uint32_t drum = static_cast<uint32_t>(
            game::call<func_8000B8DC>(rdram, ctx, static_cast<uint32_t>(C::bank_id.get(rdram, ch)), index));
        if (drum == 0) {
            L::duration.set(rdram, l, L::delay.get(rdram, l));
            return silent();
        }
        EnvelopeSettings::points.set(rdram, L::envelope.at(l), Drum::envelope.get(rdram, drum));
        EnvelopeSettings::release_rate.set(rdram, L::envelope.at(l), Drum::release_rate.get(rdram, drum));
        if (!(L::flags.get(rdram, l) & L::kOwnPan)) L::pan.set(rdram, l, Drum::pan.get(rdram, drum));
        const uint32_t sound = Drum::sound.at(drum);
        L::sound.set(rdram, l, sound);
        L::freq_ratio.set(rdram, l, Sound::tuning.get(rdram, sound));
        same = sound == old_sound ? 1 : 0;
    } else {
        const int32_t transposed = pitch + P::transposition.get(rdram, p) + C::transposition.get(rdram, ch) +
                                   L::transposition.get(rdram, l);
        if (transposed & 0x80) return silent();
        const uint32_t key = static_cast<uint32_t>(transposed) & 0x7F;
        const uint32_t record = selector != L::kChannelInstrument ? L::instrument_record.get(rdram, l)
                                                                  : C::instrument_record.get(rdram, ch);
        const uint32_t glide = L::portamento.at(l);
        const uint8_t mode = Portamento::mode.get(rdram, glide);
        // Without a record: the synthetic sound of a reverb unit for codes
        // 0xC0 and up, else no sample (a wave the note picks itself).
        auto sound_for = [&](uint32_t k) -> uint32_t {
            if (record != 0) return static_cast<uint32_t>(game::call<func_8000B7CC>(rdram, ctx, record, k));
            if (instrument >= 0xC0) {
                return SynthReverb::sound.at(Driver::reverbs.at(Driver::kAddress, static_cast<uint32_t>(instrument - 0xC0)));
            }
            return 0;
        };
        uint32_t sound;
        float ratio;
        if (mode == 0) {
            sound = sound_for(key);
            ratio = note_ratio(rdram, key);
            if (record != 0) ratio *= Sound::tuning.get(rdram, sound);
        } else {
            const uint32_t target = L::glide_target.get(rdram, l);
            sound = sound_for(std::max(key, target));
            const float tuning = record != 0 ? Sound::tuning.get(rdram, sound) : 1.0f;
            const float fp = note_ratio(rdram, key) * tuning;
            const float ft = note_ratio(rdram, target) * tuning;
            const uint8_t kind = mode & 0x7F;
            float extent = 0.0f;
            ratio = fp;
            if (kind == 2 || kind == 4) {
                extent = ft / fp - 1.0f;
            } else if (kind == 1 || kind == 3 || kind == 5) {
                ratio = ft;
                extent = fp / ft - 1.0f;
            }
            Portamento::extent.set(rdram, glide, extent);
            Portamento::position.set(rdram, glide, 0);
            Portamento::speed.set(rdram, glide, static_cast<uint16_t>(glide_speed(rdram, l, mode)));
            if (kind == 5) L::glide_target.set(rdram, l, static_cast<uint8_t>(key));
        }
        L::sound.set(rdram, l, sound);
        L::freq_ratio.set(rdram, l, ratio);
        same = (record == 0 || sound == old_sound) ? 1 : 0;
    }
    L::freq_ratio.set(rdram, l, L::freq_ratio.get(rdram, l) * L::freq_scale.get(rdram, l));
    L::duration.set(rdram, l, L::delay.get(rdram, l));
    return same;
}

// Starts, continues or re-arms the layer's note; -1 when it is suppressed.
int32_t start_note(uint8_t* rdram, zadove_context* ctx, uint32_t l, int32_t same) {
    const uint8_t flags = L::flags.get(rdram, l);
    const uint32_t sound = L::sound.get(rdram, l);
    if (!(flags & L::kSilent) && sound != 0) {
        // A sample the loader has still to bring in.
        const uint32_t bits = SampleRecord::bits.get(rdram, Sound::sample.get(rdram, sound));
        if ((bits >> SampleRecord::kCodecShift) == SampleRecord::kCodecNone && (bits & SampleRecord::kMediumMask) != 0) {
            set_bits(rdram, l, L::flags, L::kSilent);
            return -1;
        }
    }
    const uint32_t note = L::note.get(rdram, l);
    if (flags & L::kContinuous) {
        if (flags & L::kBlocked) return 0;
        if (note != 0 && (flags & L::kSounding) && same == 1 && Note::layer.get(rdram, note) == l) {
            if (sound == 0) game::call<func_8000BD38>(rdram, ctx, note, l);
            game::call<func_8000CFA4>(rdram, ctx, note);
            return 0;
        }
    }
    if (same == 0) game::call<func_8000BC14>(rdram, ctx, l);
    const uint32_t fresh = static_cast<uint32_t>(game::call<func_8000C560>(rdram, ctx, l));
    L::note.set(rdram, l, fresh);
    if (fresh != 0 && Note::layer.get(rdram, fresh) == l) {
        game::call<func_8000CEEC>(rdram, ctx, fresh);
        game::call<func_8000CFA4>(rdram, ctx, fresh);
    }
    return 0;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::Note;
using game::Portamento;
using game::SeqLayer;

// Prepares a layer for its next note.
GAME_FUNC(0x8000DE44, 0x8C) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    if (!(f.get(l, SeqLayer::flags) & SeqLayer::kContinuous)) {
        f.call<func_8000BC14>(l);
    } else {
        const uint32_t note = f.get(l, SeqLayer::note);
        if (note != 0 && f.get(note, Note::layer) == l) f.call<func_8000BC14>(l);
    }
    const uint32_t glide = SeqLayer::portamento.at(l);
    const uint8_t kind = f.get(glide, Portamento::mode) & 0x7F;
    if (kind == 1 || kind == 2) f.set(glide, Portamento::mode, 0);
    set_bits(rdram, l, SeqLayer::flags, SeqLayer::kNoteStep);
}

GAME_FUNC(0x8000E02C, 0x36C) {
    Frame f(rdram, ctx);
    f.ret(run_layer_script(rdram, ctx, f.arg_u32(0)));
}

GAME_FUNC(0x8000E804, 0x414) {
    Frame f(rdram, ctx);
    f.ret(parse_note(rdram, f.arg_u32(0), static_cast<uint8_t>(f.arg_u32(1))));
}

GAME_FUNC(0x8000E398, 0x46C) {
    Frame f(rdram, ctx);
    f.ret(resolve_note(rdram, ctx, f.arg_u32(0), f.arg_s32(1)));
}

GAME_FUNC(0x8000DED0, 0x15C) {
    Frame f(rdram, ctx);
    f.ret(start_note(rdram, ctx, f.arg_u32(0), f.arg_s32(1)));
}

GAME_FUNC(0x8000DD40, 0x104) {
    Frame f(rdram, ctx);
    const uint32_t l = f.arg_u32(0);
    uint8_t flags = f.get(l, SeqLayer::flags);
    if (!(flags & SeqLayer::kEnabled)) return;
    int16_t delay = f.get(l, SeqLayer::delay);
    if (delay >= 2) {
        delay--;
        f.set(l, SeqLayer::delay, delay);
        if (!(flags & SeqLayer::kSilent) && f.get(l, SeqLayer::gate_ticks) >= delay) {
            f.call<func_8000BC14>(l);
            set_bits(rdram, l, SeqLayer::flags, SeqLayer::kSilent);
        }
        return;
    }
    f.call<func_8000DE44>(l);
    const int32_t cmd = static_cast<int32_t>(f.call<func_8000E02C>(l));
    if (cmd == -1) return;  // the script ended and left the layer stopped
    int32_t r = static_cast<int32_t>(f.call<func_8000E804>(l, static_cast<uint32_t>(cmd)));
    if (r != -1) {
        r = static_cast<int32_t>(f.call<func_8000E398>(l, static_cast<uint32_t>(r)));
        if (r != -1) f.call<func_8000DED0>(l, static_cast<uint32_t>(r));
    }
    flags = f.get(l, SeqLayer::flags);
    if ((flags & SeqLayer::kSilent) && ((flags & SeqLayer::kContinuous) || f.get(l, SeqLayer::note) != 0)) {
        f.call<func_8000BC14>(l);
    }
}
