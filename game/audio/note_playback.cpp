// Note playback: one update of every note, the per-update synthesis record,
// attaching notes to layers, player and channel volume, and the bank lookups.
#include "game/function.h"
#include "audio/flag_bits.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_lists.h"
#include "game/records/note.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using Params = VoiceSynthParams;

void copy_bytes(const Frame& f, uint32_t dst, uint32_t src, uint32_t n) {
    for (uint32_t i = 0; i < n; i++) f.wr<uint8_t>(dst + i, f.rd<uint8_t>(src + i));
}

// The index may be negative. The right-hand volume tables are read backwards from their address,
// so pan 127 reads 508 bytes below it.
float table_f(const Frame& f, uint32_t table, int32_t i) { return f.rd<float>(table + static_cast<uint32_t>(4 * i)); }

// A channel without a player (or a layer without a channel) is never muted:
// reading through the null address would leave console memory.
bool player_mutes(const Frame& f, uint32_t channel, uint8_t behaviour) {
    if (channel == 0) return false;
    uint32_t p = f.get(channel, SeqChannel::player);
    if (p == 0) return false;
    // Both are needed: the player must be muted, and the channel must have a bit of the asked
    // behaviour set. One mute can thus lower one channel's volume and release the notes of
    // another.
    return (f.get(p, MusicPlayer::flags) & MusicPlayer::kMuted) != 0 &&
           (f.get(channel, SeqChannel::mute_behaviour) & behaviour) != 0;
}

// note_list_remove clears only the link's prev, so the owner can still be read after a note has
// been unlinked. The moves between lists here rely on that.
uint32_t owner_pool(const Frame& f, uint32_t n) { return f.get(Note::link.at(n), AudioListNode::owner); }

// The note goes back to the free list of the pool that owns it, not always to the global one.
// wanted_layer is not cleared here; notes_update does that itself.
void free_note(const Frame& f, uint32_t n) {
    f.call<note_disable>(n);
    f.call<note_list_remove>(n);
    f.call<audio_list_append>(NotePool::free.at(owner_pool(f, n)), n);
}

// The request is ORed into the state, so the current stage runs until the end of the next
// envelope_step and the fade follows. At a rate of 0.25, a level of 1.0 takes four release updates
// to reach 0.
void request_quick_release(const Frame& f, uint32_t n) {
    const uint32_t e = Note::envelope.at(n);
    set_bits(f, e, Envelope::state, Envelope::kReleaseRequest);
    f.set(e, Envelope::fade_rate, f.get(Driver::kAddress, Driver::inv_updates_per_frame));
}

uint32_t wave_id_of(const Frame& f, uint32_t l) {
    // A layer's own instrument comes first. Only the marker kChannelInstrument sends the lookup on
    // to the channel, so the channel is not read otherwise.
    uint32_t id = f.get(l, SeqLayer::instrument);
    if (id == SeqLayer::kChannelInstrument) {
        id = static_cast<uint32_t>(f.get(f.get(l, SeqLayer::channel), SeqChannel::instrument));
    }
    return id;
}

// Instrument (drums false) or drum of a loaded bank; failures leave a code in
// the driver's error word.
uint32_t bank_lookup(const Frame& f, uint32_t bank, uint32_t index, bool drums) {
    // Having no bank is not an error, so the error word is left alone. It is not cleared by a
    // successful lookup either, so a nonzero word does not mean that the latest lookup failed.
    if (bank == LoadStatus::kNoItem) return 0;
    if (f.call<bank_is_loaded>(bank) == 0) {
        f.set(Driver::kAddress, Driver::error_word, 0x10000000u + bank);
        return 0;
    }
    const uint32_t e = f.get(Driver::kAddress, Driver::bank_info) + BankInfo::kSize * bank;
    const uint32_t count = drums ? f.get(e, BankInfo::drum_count) : f.get(e, BankInfo::instrument_count);
    // The code packs bank and index: bank 5 with index 0x12 gives 0x512. An index past the count
    // then reports 0x03000512 for an instrument and 0x04000512 for a drum.
    const uint32_t code = bank * 256 + index;
    if (index >= count) {
        f.set(Driver::kAddress, Driver::error_word, (drums ? 0x4000000u : 0x3000000u) + code);
        return 0;
    }
    const uint32_t array = drums ? f.get(e, BankInfo::drums) : f.get(e, BankInfo::instruments);
    // A drum array below the address floor is no usable pointer. The lookup gives 0 without an
    // error code, before anything is read through it.
    if (drums && array < SampleRecord::kAddressFloor) return 0;
    const uint32_t item = f.rd<uint32_t>(array + 4 * index);
    // A slot within the count may still be empty. It gets a code of its own, which tells it apart
    // from an index out of range, and the 0 is returned.
    if (item == 0) f.set(Driver::kAddress, Driver::error_word, (drums ? 0x5000000u : 0x1000000u) + code);
    return item;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::AudioData;
using game::Envelope;
using game::MusicPlayer;
using game::Note;
using game::NoteAttributes;
using game::NotePool;
using game::SeqChannel;
using game::SeqLayer;

// voice_params_set_pitch: pitch of a voice's record: a0 = record, a1 = frequency ratio (f32 in a
// word); a ratio of 2 or more plays in two parts at half the rate.
GAME_FUNC(0x8000B164, 0xB0, voice_params_set_pitch) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    float ratio = f.arg_word_f(1);
    // The rate is a 16-bit number with 32768 for a ratio of 1.0, so 2.0 would need 65536 and not
    // fit. A ratio of 1.5 is stored as 0xC000; 3.0 is halved to the same 0xC000 with kTwoParts
    // set.
    if (ratio < 2.0f) {
        clear_bits(f, r, Params::flags1, Params::kTwoParts);
        float cap = f.get(AudioData::pitch_low_cap);
        if (ratio > cap) ratio = cap;
    } else {
        set_bits(f, r, Params::flags1, Params::kTwoParts);
        // Above pitch_high_above the ratio is replaced by the cap and not halved, which bounds the
        // stored rate however high the note is pitched.
        ratio = ratio > f.get(AudioData::pitch_high_above) ? f.get(AudioData::pitch_high_cap) : ratio * 0.5f;
    }
    f.set(r, Params::rate, static_cast<uint16_t>(static_cast<int32_t>(ratio * 32768.0f)));
}

// Per-update record: a0 = note, a1 = its per-update synthesis record, a2 =
// attribute block; what the voice synthesis reads for this update.
GAME_FUNC(0x8000ADA0, 0x3C4, note_write_update_params) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t r = f.arg_u32(1);
    const uint32_t a = f.arg_u32(2);
    const uint32_t synth = Note::synth.at(n);
    // The flags start from the note's lasting record and are then changed only in the per-update
    // copy. The side and delay bits chosen below are therefore worked out anew each update and do
    // not build up.
    f.set(r, Params::flags, f.get(synth, Params::flags));
    f.set(r, Params::flags1, f.get(synth, Params::flags1));
    f.set(r, Params::source, f.get(synth, Params::source));
    f.set(r, Params::harmonic, f.get(synth, Params::harmonic));
    // The pitch comes after flags1 has been copied, because it sets or clears kTwoParts in the
    // same byte; the copy would otherwise overwrite it.
    f.call<voice_params_set_pitch>(r, f.get(a, NoteAttributes::frequency));

    const uint32_t pan = f.get(a, NoteAttributes::pan) & 0x7F;
    const uint8_t stereo = f.get(a, NoteAttributes::stereo);
    const uint8_t mode = f.get(Driver::kAddress, Driver::output_mode);
    float left, right;
    const bool known_mode =
        mode == Driver::kOutputStereo || mode == Driver::kOutputHeadphones || mode == Driver::kOutputMono;
    // With stereo effects on but an output mode that is none of the three, the note falls through
    // to the plain pan tables at the end.
    if ((f.get(synth, Params::flags) & Params::kStereoEffects) != 0 && known_mode) {
        if (mode == Driver::kOutputStereo) {
            f.set(r, Params::delay_left, 0);
            f.set(r, Params::delay_right, 0);
            left = table_f(f, AudioData::kStereoLeft, static_cast<int32_t>(pan));
            // The right table is indexed downwards: pan 0 reads entry 0 of both tables, and pan
            // 127 reads entry 127 on the left and -127 on the right.
            right = table_f(f, AudioData::kStereoRight, -static_cast<int32_t>(pan));
            // A note panned hard to one side marks its strong side for the
            // stereo effects; the layer's stereo bits flip it.
            uint8_t side = pan < 0x20 ? Params::kMixFlagHigh : (pan > 0x60 ? Params::kMixFlagLow : 0x00);
            // Bits 0 and 1 of the layer's stereo value move up to bits 2 and 3, so a value of 3
            // gives 0x0C. The XOR turns a mark that is set off and one that is clear on.
            side ^= static_cast<uint8_t>((stereo << 2) & 0x0C);
            // The bits copied from the lasting record are cleared first, so that only the side
            // just worked out remains and the delay effect is off in this mode.
            const uint8_t mask = Params::kMixFlagHigh | Params::kMixFlagLow | Params::kDelayEffect;
            f.set(r, Params::flags, static_cast<uint8_t>((f.get(r, Params::flags) & ~mask) | side));
        } else if (mode == Driver::kOutputHeadphones) {
            // Halving pan gives an index from 0 to 63, and the right ear reads the same table from
            // the other end. Pan 0 takes entries 0 and 63, pan 127 takes 63 and 0, and pan 64
            // takes 32 and 31.
            const uint32_t index = pan >> 1;
            f.set(r, Params::delay_left, static_cast<uint8_t>(f.rd<uint16_t>(AudioData::kHeadphoneDelays + 2 * index)));
            f.set(r, Params::delay_right,
                  static_cast<uint8_t>(f.rd<uint16_t>(AudioData::kHeadphoneDelays + 2 * (0x3F - index))));
            const uint8_t mask = Params::kMixFlagHigh | Params::kMixFlagLow;
            f.set(r, Params::flags, static_cast<uint8_t>((f.get(r, Params::flags) & ~mask) | Params::kDelayEffect));
            left = table_f(f, AudioData::kHeadphoneLeft, static_cast<int32_t>(pan));
            right = table_f(f, AudioData::kHeadphoneRight, -static_cast<int32_t>(pan));
        } else {
            left = right = f.get(AudioData::mono_factor);
        }
    } else if (mode == Driver::kOutputMono) {
        // Mono ignores pan: both sides get the same factor, whether or not the note has stereo
        // effects.
        left = right = f.get(AudioData::mono_factor);
    } else {
        left = table_f(f, AudioData::kPlainLeft, static_cast<int32_t>(pan));
        right = table_f(f, AudioData::kPlainRight, -static_cast<int32_t>(pan));
    }
    // The velocity arrives with the envelope level already multiplied in by notes_update. It is
    // limited to 0-1 so that the volumes below cannot exceed the table factor times the scale.
    float v = f.get(a, NoteAttributes::velocity);
    if (v < 0.0f) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    const float scale = f.get(AudioData::volume_scale);
    f.set(r, Params::volume_left, static_cast<uint16_t>(static_cast<int32_t>(left * v * scale)));
    f.set(r, Params::volume_right, static_cast<uint16_t>(static_cast<int32_t>(right * v * scale)));
    f.set(r, Params::gain, f.get(a, NoteAttributes::gain));
    f.set(r, Params::filter, f.get(a, NoteAttributes::filter));
    f.set(r, Params::reverb_send, f.get(a, NoteAttributes::reverb));
}

// Disable note: a0 = note; silent, of no layer, with its envelope off.
GAME_FUNC(0x8000B2D4, 0x64, note_disable) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    // The note stays on whatever list it is on, and wanted_layer is kept; callers unlink it and
    // clear that themselves. Priority 0 is what makes notes_update pass over the note from here
    // on.
    clear_bits(f, Note::synth.at(n), Params::flags, Params::kEnabled | Params::kNeedsInit | Params::kFinished);
    f.set(n, Note::priority, 0);
    f.set(n, Note::release_state, Note::kHeld);
    f.set(n, Note::layer, Note::kNoLayer);
    f.set(n, Note::prev_layer, Note::kNoLayer);
    f.set(Note::envelope.at(n), Envelope::state, 0);
    f.set(Note::envelope.at(n), Envelope::level, 0.0f);
}

// Synthetic wave: a0 = note, a1 = layer, a2 = wave id; the harmonic for the
// note's pitch, which is returned.
GAME_FUNC(0x8000BC34, 0x104, note_wave_choose_harmonic) {
    Frame f(rdram, ctx);
    using game::Portamento;
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    uint32_t id = f.arg_u32(2) & 0xFF;
    // An id under 0x80 is raised to the first wave, which keeps the table read below from starting
    // before entry 0x80.
    if (id < 0x80) id = 0x80;
    const float freq = f.get(l, SeqLayer::freq_ratio);
    float ratio = freq;
    const uint32_t port = SeqLayer::portamento.at(l);
    const float extent = f.get(port, Portamento::extent);
    // For an upward slide the harmonic is judged by the pitch at the slide's full extent: a ratio
    // of 1.0 with an extent of 0.5 counts as 1.5. The wave then suits the top of the slide as well
    // as its start.
    if (f.get(port, Portamento::mode) != 0 && extent > 0.0f) ratio *= 1.0f + extent;
    // h ends as the number of leading thresholds the ratio has reached. With thresholds of, say,
    // 1, 2 and 4, a ratio of 1.5 gives 1, and a ratio equal to a threshold counts as past it.
    uint32_t h = 0;
    while (h < AudioData::harmonic_thresholds.count && !(ratio < f.get(AudioData::harmonic_thresholds[h]))) h++;
    const float scale = h < AudioData::harmonic_scales.count ? f.get(AudioData::harmonic_scales[h])
                                                             : f.get(AudioData::harmonic_scale_top);
    // The scale is multiplied into the layer's stored ratio, so freq_ratio must hold the unscaled
    // pitch on entry; calling again on the result would scale it twice. The slide's extent affects
    // the choice of harmonic, not this value.
    f.set(l, SeqLayer::freq_ratio, freq * scale);
    f.set(n, Note::wave_id, static_cast<uint8_t>(id));
    f.set(n, Note::harmonic, static_cast<uint8_t>(h));
    // The waves of one id lie 0x80 bytes apart, so harmonic 2 starts 0x100 past the address in the
    // table.
    f.set(Note::synth.at(n), Params::source, f.rd<uint32_t>(AudioData::kWaveTable + 4 * id) + 0x80 * h);
    f.ret(h);
}

// Harmonic change: a0 = note, a1 = layer; the harmonic chosen again, and a
// change kept for the synthesis to cross over.
GAME_FUNC(0x8000BD38, 0x58, note_wave_update_harmonic) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    // The old harmonic has to be read first, because the call below overwrites it in the note.
    const uint32_t old = f.get(n, Note::harmonic);
    const uint32_t h = static_cast<uint32_t>(f.call<note_wave_choose_harmonic>(n, l, wave_id_of(f, l)));
    // Old and new share one number: a change from 1 to 2 is stored as 2 * 4 + 1 = 9. When nothing
    // changed, the field keeps its earlier value.
    if (h != old) f.set(Note::synth.at(n), Params::harmonic, static_cast<uint8_t>(h * 4 + old));
}

// Note set-up: a0 = note; envelope and synthesis settings from its layer and
// channel.
GAME_FUNC(0x8000B214, 0xC0, note_init_from_layer) {
    Frame f(rdram, ctx);
    using game::EnvelopeSettings;
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.get(n, Note::layer);
    const uint32_t c = f.get(l, SeqLayer::channel);
    const uint32_t synth = Note::synth.at(n);
    // A release rate of 0 means that the layer has no envelope of its own, so the channel's points
    // are used. layer_note_end falls back on the channel's release rate by the same test.
    const uint32_t points = f.get(SeqLayer::envelope.at(l), EnvelopeSettings::release_rate) != 0
                                ? f.get(SeqLayer::envelope.at(l), EnvelopeSettings::points)
                                : f.get(SeqChannel::envelope.at(c), EnvelopeSettings::points);
    f.call<envelope_init>(Note::envelope.at(n), points);
    // This must follow envelope_init, which writes state 0 and would otherwise leave the envelope
    // off.
    f.set(Note::envelope.at(n), Envelope::state, Envelope::kStart);
    f.set(n, Note::release_state, Note::kHeld);
    // The template overwrites the whole synthesis record, so every setting taken from the layer or
    // channel has to be written after it.
    copy_bytes(f, synth, AudioData::kSynthTemplateAttach, Params::kSize);
    const uint32_t id = wave_id_of(f, l);
    f.set(synth, Params::source, f.get(l, SeqLayer::sound));
    clear_bits(f, synth, Params::flags1, Params::kSynthetic);
    // Ids from 0x80 to 0xBF are generated waves and not samples. For these,
    // note_wave_choose_harmonic replaces the source just taken from the layer's sound.
    if (id >= 0x80 && id < 0xC0) {
        set_bits(f, synth, Params::flags1, 0x02);
        f.call<note_wave_choose_harmonic>(n, l, id);
    }
    f.set(n, Note::bank, f.get(c, SeqChannel::bank_id));
    uint8_t b0 = f.get(synth, Params::flags) & static_cast<uint8_t>(~Params::kStereoEffects);
    if (f.get(c, SeqChannel::flags) & SeqChannel::kStereoEffects) b0 |= Params::kStereoEffects;
    f.set(synth, Params::flags, b0);
    // The old reverb bits are cleared before the new index is ORed in, and the index is cut to two
    // bits, 0 to 3, so that it cannot spill into other flags.
    uint8_t b1 = f.get(synth, Params::flags1) & static_cast<uint8_t>(~0x60);
    f.set(synth, Params::flags1,
          static_cast<uint8_t>(b1 | ((f.get(c, SeqChannel::reverb_index) & 3) << Params::kReverbShift)));
}

// Attach: a0 = note, a1 = layer; the note plays the layer's sound from now on.
GAME_FUNC(0x8000C21C, 0x150, note_attach_layer) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t l = f.arg_u32(1);
    const uint32_t c = f.get(l, SeqLayer::channel);
    f.set(n, Note::prev_layer, Note::kNoLayer);
    f.set(n, Note::layer, l);
    f.set(n, Note::priority, f.get(c, SeqChannel::note_priority));
    // Note and layer now point at each other. notes_update compares this field with the note to
    // find one whose layer has moved on to another.
    f.set(l, SeqLayer::note, n);
    // kNoteStep makes channel_apply_changes work out pitch, velocity and pan for this layer even
    // if the channel itself has not changed.
    set_bits(f, l, SeqLayer::flags, SeqLayer::kSounding | SeqLayer::kNoteStep);
    f.set(c, SeqChannel::last_note, n);
    f.set(c, SeqChannel::last_layer, l);
    // The velocity stays 0 until channel_apply_changes fills it in, so the note does not sound at
    // the level of the layer's previous one.
    f.set(l, SeqLayer::note_velocity, 0.0f);
    // This reads the note's layer and the layer's pitch, so it runs once the note is tied to the
    // layer. Putting the note on a list is left to the caller.
    f.call<note_init_from_layer>(n);
}

// Note start-up: every note's synthesis record and state, and its work buffer.
GAME_FUNC(0x8000C7E0, 0x130, notes_init) {
    Frame f(rdram, ctx);
    using game::Portamento;
    const int32_t count = f.get(Driver::kAddress, Driver::note_count);
    const uint32_t base = f.get(Driver::kAddress, Driver::notes);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t n = base + Note::kSize * static_cast<uint32_t>(i);
        // The start template leaves the record's last word (the filter) alone.
        copy_bytes(f, Note::synth.at(n), AudioData::kSynthTemplateStart, 0x1C);
        // Priority 0, kHeld and no layer together describe an idle note, the same condition
        // note_disable leaves. Linking the notes into the free list is done separately by
        // note_pool_global_init.
        f.set(n, Note::priority, 0);
        f.set(n, Note::release_state, Note::kHeld);
        f.set(n, Note::wave_id, 0);
        f.set(n, Note::cleared_at_start, 0);
        f.set(Note::envelope.at(n), Envelope::state, 0);
        f.set(Note::vibrato.at(n), game::Vibrato::active, 0);
        f.set(Note::portamento.at(n), Portamento::position, 0);
        f.set(Note::portamento.at(n), Portamento::speed, 0);
        f.set(n, Note::prev_layer, Note::kNoLayer);
        f.set(n, Note::layer, Note::kNoLayer);
        f.set(n, Note::wanted_layer, Note::kNoLayer);
        f.set(n, Note::kept_velocity, 0.0f);
        // Each note gets its own buffers once, at start-up. Disabling or attaching a note does not
        // allocate again, so they stay with the note as it passes between layers.
        f.set(Note::synth_state.at(n), game::VoiceSynthState::buffers,
              static_cast<uint32_t>(f.call<audio_pool_alloc_uncached>(Driver::work_pool.at(Driver::kAddress),
                                                                      game::VoiceSynthState::kBuffersSize)));
    }
}

// Channel changes: a0 = channel, a1 = force; its volume, pan and frequency
// pass to its layers.
GAME_FUNC(0x8000C910, 0x1A8, channel_apply_changes) {
    Frame f(rdram, ctx);
    const uint32_t c = f.arg_u32(0);
    const bool force = f.arg_u32(1) != 0;
    const uint8_t changes = f.get(c, SeqChannel::changes);
    if ((changes & SeqChannel::kVolumeChanged) || force) {
        const uint32_t p = f.get(c, SeqChannel::player);
        float v =
            f.get(c, SeqChannel::volume) * f.get(c, SeqChannel::volume_scale) * f.get(p, MusicPlayer::applied_volume);
        if (player_mutes(f, c, SeqChannel::kMuteLowersVolume)) v *= f.get(p, MusicPlayer::mute_volume_scale);
        // The product is squared to give a volume curve: a combined volume of 0.5 is applied as
        // 0.25. The mute factor goes in before this and is squared too.
        f.set(c, SeqChannel::applied_volume, v * v);
    }
    const uint32_t weight = f.get(c, SeqChannel::pan_weight);
    if (changes & SeqChannel::kPanChanged) {
        f.set(c, SeqChannel::weighted_pan, static_cast<int32_t>(f.get(c, SeqChannel::pan) * weight));
    }
    // The note update walks the first four layer slots.
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t l = f.get(c, SeqChannel::layers[i]);
        // A slot can be empty as 0 or as kNoLayer, and both must be ruled out before any field is
        // read.
        if (l == 0 || l == Note::kNoLayer) continue;
        const uint8_t lf = f.get(l, SeqLayer::flags);
        if (!(lf & SeqLayer::kEnabled) || f.get(l, SeqLayer::note) == 0) continue;
        // A layer that has just taken a new note needs all three values, whatever the channel's
        // change bits say. force, by contrast, brings only the volume up to date.
        const bool all = (lf & SeqLayer::kNoteStep) != 0;
        if ((changes & SeqChannel::kFreqChanged) || all) {
            f.set(l, SeqLayer::note_freq, f.get(l, SeqLayer::freq_ratio) * f.get(c, SeqChannel::freq_scale));
        }
        if ((changes & SeqChannel::kVolumeChanged) || force || all) {
            f.set(l, SeqLayer::note_velocity,
                  f.get(c, SeqChannel::applied_volume) * f.get(l, SeqLayer::random_velocity));
        }
        if ((changes & SeqChannel::kPanChanged) || all) {
            // The weight splits pan between channel and layer in parts of 128. With weight 32,
            // channel pan 64 and layer pan 100, the sum is 2048 + 9600 = 11648, and shifting by 7
            // gives 91. Weight 128 leaves only the channel's pan, weight 0 only the layer's.
            const int32_t pan =
                (f.get(c, SeqChannel::weighted_pan) + static_cast<int32_t>((128 - weight) * f.get(l, SeqLayer::pan))) >>
                7;
            f.set(l, SeqLayer::note_pan, static_cast<uint8_t>(pan));
        }
    }
    // The bits are cleared after the loop, once every layer has had the chance to take the changes
    // over.
    f.set(c, SeqChannel::changes, 0);
}

// Player volume: a0 = player; one update of its fade, then its channels'
// volumes.
GAME_FUNC(0x8000CAB8, 0x144, music_player_update_volume) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    uint16_t timer = f.get(p, MusicPlayer::fade_timer);
    // The step is added once per update until the timer runs out: from 1.0 with a step of -0.25
    // and a timer of 4, the volume goes 0.75, 0.5, 0.25, 0. Setting kVolumeChanged makes the code
    // below pass each value on.
    if (timer != 0) {
        float v = f.get(p, MusicPlayer::volume) + f.get(p, MusicPlayer::volume_step);
        set_bits(f, p, MusicPlayer::flags, MusicPlayer::kVolumeChanged);
        if (v > 1.0f) v = 1.0f;
        if (v < 0.0f) v = 0.0f;
        f.set(p, MusicPlayer::volume, v);
        timer = static_cast<uint16_t>(timer - 1);
        f.set(p, MusicPlayer::fade_timer, timer);
        // When a fade meant to stop the player ends, the player is stopped and its channels are
        // not visited again in this call.
        if (timer == 0 && f.get(p, MusicPlayer::fade_state) == MusicPlayer::kFadingToStop) {
            f.call<music_player_stop>(p);
            return;
        }
    }
    const bool changed = (f.get(p, MusicPlayer::flags) & MusicPlayer::kVolumeChanged) != 0;
    if (changed) {
        f.set(p, MusicPlayer::applied_volume, f.get(p, MusicPlayer::volume) * f.get(p, MusicPlayer::volume_scale));
    }
    for (uint32_t i = 0; i < MusicPlayer::channels.count; i++) {
        const uint32_t c = f.get(p, MusicPlayer::channels[i]);
        if (c == 0 || !(f.get(c, SeqChannel::flags) & SeqChannel::kEnabled)) continue;
        // Enabled channels are visited even when the player's volume is unchanged, since they have
        // changes of their own to pass on. The player's change does not show in a channel's bits
        // and is handed over as force.
        f.call<channel_apply_changes>(c, changed ? 1u : 0u);
    }
    clear_bits(f, p, MusicPlayer::flags, MusicPlayer::kVolumeChanged);
}

// instrument_sound_for_key: sound for a key: a0 = instrument, a1 = key; its low, middle or high sound.
GAME_FUNC(0x8000B7CC, 0x3C, instrument_sound_for_key) {
    Frame f(rdram, ctx);
    using game::Instrument;
    const uint32_t ins = f.arg_u32(0);
    const uint32_t key = f.arg_u32(1) & 0xFF;
    uint32_t sound = Instrument::high_sound.at(ins);
    // Both bounds belong to the middle sound: with low_key 40 and high_key 80, key 39 takes the
    // low sound, 40 to 80 the middle one and 81 the high one. The result is an address inside the
    // instrument's record.
    if (key < f.get(ins, Instrument::low_key))
        sound = Instrument::low_sound.at(ins);
    else if (key <= f.get(ins, Instrument::high_key))
        sound = Instrument::sound.at(ins);
    f.ret(sound);
}

// bank_instrument: instrument of a bank: a0 = bank, a1 = instrument index; 0, with the error
// word set, when absent.
GAME_FUNC(0x8000B808, 0xD4, bank_instrument) {
    Frame f(rdram, ctx);
    f.ret(bank_lookup(f, f.arg_u32(0) & 0xFF, f.arg_u32(1), false));
}

// bank_drum: drum of a bank: a0 = bank, a1 = drum index; 0, with the error word set, when
// absent.
GAME_FUNC(0x8000B8DC, 0xE4, bank_drum) {
    Frame f(rdram, ctx);
    f.ret(bank_lookup(f, f.arg_u32(0) & 0xFF, f.arg_u32(1), true));
}

// Note update: one update of every note, once per update of the sequences.
GAME_FUNC(0x8000B338, 0x494, notes_update) {
    Frame f(rdram, ctx);
    // One attribute block on the stack serves all notes in turn; each note fills it completely
    // before note_write_update_params reads it.
    ZadoveStackFrame frame(ctx, NoteAttributes::kSize);
    const uint32_t a = frame.addr(0);
    const int32_t count = f.get(Driver::kAddress, Driver::note_count);
    const uint32_t base = f.get(Driver::kAddress, Driver::notes);
    for (int32_t i = 0; i < count; i++) {
        const uint32_t n = base + Note::kSize * static_cast<uint32_t>(i);
        const uint32_t synth = Note::synth.at(n);
        // Every update has its own run of records, one per note, starting at voice_param_index. A
        // note skipped by a continue below leaves its record as it was.
        const uint32_t r =
            f.get(Driver::kAddress, Driver::update_voice_params) +
            Params::kSize * (f.get(Driver::kAddress, Driver::voice_param_index) + static_cast<uint32_t>(i));
        uint32_t l = f.get(n, Note::layer);
        if (l == Note::kNoLayer) {
            // A held note with a priority but no layer is left alone. Released notes go on to
            // fade, and idle ones are dropped by the priority test further down.
            if (f.get(n, Note::release_state) == Note::kHeld && f.get(n, Note::priority) != 0) continue;
        } else if (l < 0x7FFFFFFFu) {
            // Memory addresses on this platform start at 0x80000000, so a smaller value, null
            // included, cannot be a layer and is passed over before anything is read through it.
            continue;
        } else if (f.get(l, SeqLayer::note) != n && f.get(n, Note::release_state) == Note::kHeld) {
            // The layer already plays another note, so this one is cut loose and faded quickly.
            // Priority 1 instead of 0 keeps it in the update until the fade is done.
            request_quick_release(f, n);
            f.set(n, Note::priority, 1);
            f.set(n, Note::release_state, Note::kReleasing);
        } else {
            const uint32_t c = f.get(l, SeqLayer::channel);
            const bool held = f.get(n, Note::release_state) == Note::kHeld && f.get(n, Note::priority) != 0;
            if ((!(f.get(l, SeqLayer::flags) & SeqLayer::kEnabled) && held) ||
                player_mutes(f, c, SeqChannel::kMuteReleasesNotes)) {
                // The release stores the attributes to fade with and clears the note's layer, but
                // does not move the note to another list, so that is done here. Unlinking must
                // come first, as note_list_push_front ignores a note still on a list.
                f.call<layer_note_release>(l);
                f.call<note_list_remove>(n);
                f.call<note_list_push_front>(NotePool::decaying.at(owner_pool(f, n)), n);
                f.set(n, Note::priority, 1);
                f.set(n, Note::release_state, Note::kReleasing);
            }
            // A channel that has lost its player is stopped, and its note is not processed further
            // until the next update.
            if (c != 0 && f.get(c, SeqChannel::player) == 0) {
                f.call<channel_stop>(c);
                f.set(n, Note::priority, 1);
                f.set(n, Note::release_state, Note::kDecaying);
                continue;
            }
        }
        if (f.get(n, Note::priority) == 0) continue;

        // This is the state left by the previous update, so a note whose envelope ran out then is
        // dealt with now, before another step is taken.
        const uint8_t state = f.get(Note::envelope.at(n), Envelope::state) & Envelope::kStateMask;
        const bool finished = (f.get(synth, Params::flags) & Params::kFinished) != 0;
        if (f.get(n, Note::release_state) == Note::kHeld && !finished) {
            if (state == Envelope::kOff) {
                // The layer is told that its note ended by itself. This comes before free_note,
                // which disables the note and so wipes the link to the layer.
                set_bits(f, f.get(n, Note::layer), SeqLayer::flags, SeqLayer::kBlocked);
                free_note(f, n);
                continue;
            }
        } else if (!(state != Envelope::kOff && !finished)) {
            // This point is reached when a released note has faded out, or when the synthesis has
            // finished with a note. The note is then either freed or given to the layer waiting
            // for it.
            const uint32_t wanted = f.get(n, Note::wanted_layer);
            // A released note has let its layer go: the old layer is then the previous one.
            uint32_t old = f.get(n, Note::layer);
            if (old == Note::kNoLayer) old = f.get(n, Note::prev_layer);
            // A waiting layer that has lost its channel cannot be attached, since the set-up reads
            // the channel, so the note is freed as if nobody waited. The old layer is marked only
            // when no layer was waiting.
            if (wanted == Note::kNoLayer || f.get(wanted, SeqLayer::channel) == 0) {
                if (wanted == Note::kNoLayer && old != Note::kNoLayer && old != 0) {
                    set_bits(f, old, SeqLayer::flags, SeqLayer::kBlocked);
                }
                free_note(f, n);
                f.set(n, Note::wanted_layer, Note::kNoLayer);
                continue;
            }
            // The order matters: note_disable clears the old layer, the attachment sets the new
            // one, and the vibrato and portamento starts read it. The note then joins the active
            // list and goes straight on below, so the new sound begins in this same update.
            f.call<note_disable>(n);
            f.call<note_attach_layer>(n, wanted);
            f.call<note_vibrato_start>(n);
            f.call<note_portamento_start>(n);
            f.call<note_list_remove>(n);
            f.call<audio_list_append>(NotePool::active.at(owner_pool(f, n)), n);
            f.set(n, Note::wanted_layer, Note::kNoLayer);
        }

        const float e = f.call_f<envelope_step>(Note::envelope.at(n));
        f.call<note_modulation_step>(n);

        uint32_t effect;
        float freq, velocity;
        if (f.get(n, Note::release_state) != Note::kHeld) {
            // A released note sounds with what it kept when its layer let go.
            f.set(a, NoteAttributes::reverb, f.get(n, Note::kept_reverb));
            f.set(a, NoteAttributes::gain, f.get(n, Note::kept_gain));
            f.set(a, NoteAttributes::pan, f.get(n, Note::kept_pan));
            f.set(a, NoteAttributes::stereo, f.get(n, Note::kept_stereo));
            f.set(a, NoteAttributes::frequency, f.get(n, Note::kept_frequency));
            f.set(a, NoteAttributes::velocity, f.get(n, Note::kept_velocity));
            f.set(a, NoteAttributes::filter, f.get(n, Note::kept_filter));
            // The effect mode comes from the note's own synthesis record, because the channel may
            // by now be serving another note.
            effect = (f.rd<uint32_t>(synth) >> 19) & 3;
        } else {
            // The layer is read again because the note may just have been handed to a new one,
            // which leaves l pointing at the old.
            l = f.get(n, Note::layer);
            const uint32_t c = f.get(l, SeqLayer::channel);
            freq = f.get(l, SeqLayer::note_freq);
            velocity = f.get(l, SeqLayer::note_velocity);
            // Here the mute sets both pitch and velocity to 0, which silences the note while its
            // envelope and modulation keep running.
            if (player_mutes(f, c, SeqChannel::kMuteStopsSamples)) freq = velocity = 0.0f;
            f.set(a, NoteAttributes::frequency, freq);
            f.set(a, NoteAttributes::velocity, velocity);
            f.set(a, NoteAttributes::pan, f.get(l, SeqLayer::note_pan));
            f.set(a, NoteAttributes::stereo, f.get(l, SeqLayer::stereo));
            f.set(a, NoteAttributes::reverb, f.get(c, SeqChannel::reverb));
            f.set(a, NoteAttributes::gain, f.get(c, SeqChannel::gain));
            f.set(a, NoteAttributes::filter, f.get(c, SeqChannel::filter));
            effect = f.get(c, SeqChannel::effect_mode) & 7;
        }
        // The factors multiply: a layer frequency of 1.0 with a slide at 1.5, a vibrato at 1.01
        // and a resample rate of 1.0 gives 1.515. The results go back into the block, the form in
        // which note_write_update_params takes them.
        freq = f.get(a, NoteAttributes::frequency) * f.get(n, Note::portamento_factor) *
               f.get(n, Note::vibrato_factor) * f.get(Driver::kAddress, Driver::resample_rate);
        velocity = f.get(a, NoteAttributes::velocity) * e;
        f.set(a, NoteAttributes::frequency, freq);
        f.set(a, NoteAttributes::velocity, velocity);
        f.call<note_write_update_params>(n, r, a);
        // The record for this update has already copied flags1, so a new effect mode set here
        // shows up in the record of the next one.
        uint8_t b1 = f.get(synth, Params::flags1) & static_cast<uint8_t>(~0x18);
        f.set(synth, Params::flags1, static_cast<uint8_t>(b1 | ((effect & 3) << Params::kSourceShift)));
    }
}
