// The command ring: the sound layer posts 8-byte commands and flushes them
// in batches; each audio frame runs every batch it received, in order.
#include "game/function.h"
#include "audio/flag_bits.h"
#include "game/os.h"
#include "game/records/audio_commands.h"
#include "game/records/audio_driver.h"
#include "game/records/note.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using Cmd = AudioCmdEntry;

constexpr uint32_t kNoBlock = 0;

uint32_t ring_slot(uint32_t s) { return Driver::ring.at(Driver::kAddress, s & 0xFF); }
uint32_t player_at(uint32_t index) { return Driver::players.at(Driver::kAddress, index); }

void post(const Frame& f, uint32_t word, uint32_t value) {
    uint8_t pos = f.get(Driver::kAddress, Driver::ring_write);
    f.wr<uint32_t>(ring_slot(pos), word);
    f.set(ring_slot(pos), Cmd::value, value);
    uint8_t next = static_cast<uint8_t>(pos + 1);
    // One slot stays free so a full ring never looks empty: the newest
    // entry is dropped and its slot reused by the next post.
    if (next != f.get(Driver::kAddress, Driver::ring_flushed)) f.set(Driver::kAddress, Driver::ring_write, next);
}

struct Entry {
    uint8_t opcode, player, channel, arg;
    uint32_t value;
    int8_t value_s8() const { return static_cast<int8_t>(value >> 24); }
    uint8_t value_u8() const { return static_cast<uint8_t>(value >> 24); }
    uint16_t value_u16() const { return static_cast<uint16_t>(value >> 16); }
    float value_f32() const { return zadove_bits_to_float(value); }
};

// A changed value marks what the next update has to recompute.
void update_f32(const Frame& f, uint32_t record, Field<float> field, float v, Field<uint8_t> flags, uint8_t flag) {
    if (f.get(record, field) != v) {
        f.set(record, field, v);
        set_bits(f, record, flags, flag);
    }
}

// A fade of `t` updates from the current volume to `target`.
void fade_to(const Frame& f, uint32_t p, float target, int32_t t) {
    if (f.get(p, MusicPlayer::fade_state) == MusicPlayer::kFadingToStop) return;
    float current = f.get(p, MusicPlayer::volume);
    f.set(p, MusicPlayer::saved_volume, current);
    if (t == 0) {
        f.set(p, MusicPlayer::volume, target);
        return;
    }
    f.set(p, MusicPlayer::fade_state, MusicPlayer::kFading);
    f.set(p, MusicPlayer::fade_timer, static_cast<int16_t>(t));
    f.set(p, MusicPlayer::volume_step, (target - current) / static_cast<float>(t));
}

void player_command(const Frame& f, const Entry& e) {
    uint32_t p = player_at(e.player);
    int32_t value = static_cast<int32_t>(e.value);
    switch (e.opcode) {
        case Cmd::kPlayerVolume:
            update_f32(f, p, MusicPlayer::volume_scale, e.value_f32(), MusicPlayer::flags, MusicPlayer::kVolumeChanged);
            break;
        case Cmd::kPlayerPort:
            if (e.arg < MusicPlayer::ports.count) f.set(p, MusicPlayer::ports[e.arg], e.value_s8());
            break;
        case Cmd::kTempo:
            f.set(p, MusicPlayer::tempo, static_cast<int16_t>(value * 48));
            break;
        case Cmd::kTranspose:
            f.set(p, MusicPlayer::transposition, e.value_s8());
            break;
        case Cmd::kTempoChange:
            f.set(p, MusicPlayer::tempo_offset, static_cast<int16_t>(value * 48));
            break;
        case Cmd::kFadeTo:
            fade_to(f, p, static_cast<float>(e.channel) / 127.0f, value);
            break;
        case Cmd::kFadeScaled:
            fade_to(f, p, static_cast<float>(e.channel) / 100.0f * f.get(p, MusicPlayer::volume), value);
            break;
        case Cmd::kFadeBack: {
            if (f.get(p, MusicPlayer::fade_state) == MusicPlayer::kFadingToStop) break;
            float saved = f.get(p, MusicPlayer::saved_volume);
            if (value == 0) {
                f.set(p, MusicPlayer::volume, saved);
            } else {
                f.set(p, MusicPlayer::fade_state, MusicPlayer::kFading);
                f.set(p, MusicPlayer::fade_timer, static_cast<int16_t>(value));
                f.set(p, MusicPlayer::volume_step, (saved - f.get(p, MusicPlayer::volume)) / static_cast<float>(value));
            }
            break;
        }
        default:
            break;
    }
}

void channel_command(const Frame& f, uint32_t c, const Entry& e) {
    switch (e.opcode) {
        case Cmd::kVolumeScale:
            update_f32(f, c, SeqChannel::volume_scale, e.value_f32(), SeqChannel::changes, SeqChannel::kVolumeChanged);
            break;
        case Cmd::kVolume:
            update_f32(f, c, SeqChannel::volume, e.value_f32(), SeqChannel::changes, SeqChannel::kVolumeChanged);
            break;
        case Cmd::kPan:
            if (static_cast<int8_t>(f.get(c, SeqChannel::pan)) != e.value_s8()) {
                f.set(c, SeqChannel::pan, e.value_s8());
                set_bits(f, c, SeqChannel::changes, SeqChannel::kPanChanged);
            }
            break;
        case Cmd::kFreqScale:
            update_f32(f, c, SeqChannel::freq_scale, e.value_f32(), SeqChannel::changes, SeqChannel::kFreqChanged);
            break;
        case Cmd::kReverb:
            f.set(c, SeqChannel::reverb, e.value_s8());
            break;
        case Cmd::kChannelPort:
            if (e.arg < SeqChannel::ports.count) f.set(c, SeqChannel::ports[e.arg], e.value_s8());
            break;
        case Cmd::kNoNewNotes: {
            uint8_t flags = f.get(c, SeqChannel::flags) & ~SeqChannel::kNoNewNotes;
            f.set(c, SeqChannel::flags, flags | ((e.value_u8() & 1) ? SeqChannel::kNoNewNotes : 0));
            break;
        }
        case Cmd::kMuteBehaviour:
            f.set(c, SeqChannel::mute_behaviour, e.value_s8());
            break;
        case Cmd::kVibratoDepth:
            f.set(c, SeqChannel::vibrato_depth_target, static_cast<uint16_t>(e.value_u8() * 8));
            f.set(c, SeqChannel::vibrato_depth_time, 1);
            break;
        case Cmd::kVibratoRate:
            f.set(c, SeqChannel::vibrato_rate_target, static_cast<uint16_t>(e.value_u8() * 32));
            f.set(c, SeqChannel::vibrato_rate_time, 1);
            break;
        default:
            break;
    }
}

void channel_commands(const Frame& f, const Entry& e) {
    uint32_t p = player_at(e.player);
    if ((f.get(p, MusicPlayer::flags) & MusicPlayer::kEnabled) == 0) return;
    auto run_on = [&](uint32_t ch) { channel_command(f, f.get(p, MusicPlayer::channels[ch]), e); };
    if (e.channel < MusicPlayer::channels.count) {
        run_on(e.channel);
    } else if (e.channel == Cmd::kAllChannels) {
        uint16_t mask = f.get(Driver::kAddress, Driver::channel_masks[e.player]);
        for (uint32_t ch = 0; ch < MusicPlayer::channels.count; ch++) {
            if (mask & (1u << ch)) run_on(ch);
        }
    }
}

void for_each_player(const Frame& f, uint8_t clear, uint8_t set) {
    int32_t count = f.get(Driver::kAddress, Driver::player_count);
    for (int32_t i = 0; i < count; i++) {
        uint32_t p = player_at(static_cast<uint32_t>(i));
        f.set(p, MusicPlayer::flags, static_cast<uint8_t>((f.get(p, MusicPlayer::flags) & ~clear) | set));
    }
}

// Notes whose channel stops its samples while muted end now, so unmuting
// does not resume them.
void finish_stopped_notes(const Frame& f) {
    uint32_t notes = f.get(Driver::kAddress, Driver::notes);
    int32_t count = f.get(Driver::kAddress, Driver::note_count);
    for (int32_t i = 0; i < count; i++) {
        uint32_t n = notes + Note::kSize * static_cast<uint32_t>(i);
        const uint32_t synth = Note::synth.at(n);
        uint8_t flags = f.get(synth, VoiceSynthParams::flags);
        if ((flags & VoiceSynthParams::kEnabled) == 0 || f.get(n, Note::release_state) != Note::kHeld) continue;
        uint32_t layer = f.get(n, Note::layer);
        if (layer == 0 || layer == Note::kNoLayer) continue;
        uint32_t ch = f.get(layer, SeqLayer::channel);
        if (ch == 0) continue;
        if (f.get(ch, SeqChannel::mute_behaviour) & SeqChannel::kMuteStopsSamples) {
            f.set(synth, VoiceSynthParams::flags, flags | VoiceSynthParams::kFinished);
        }
    }
}

void global_command(const Frame& f, const Entry& e) {
    uint32_t p = player_at(e.player);
    int32_t value = static_cast<int32_t>(e.value);
    switch (e.opcode) {
        case Cmd::kLoadSequence:
            f.call<sequence_preload>(uint32_t{e.channel}, 3u);
            break;
        case Cmd::kStartSequence:
        case Cmd::kStartSequence2:
            f.call<sequence_start>(uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg});
            f.call<music_player_fade_in>(uint32_t{e.player}, e.value);
            break;
        case Cmd::kStopPlayer:
            if ((f.get(p, MusicPlayer::flags) & MusicPlayer::kEnabled) == 0) break;
            if (value == 0) {
                f.call<music_player_stop>(p);
            } else {
                f.call<music_player_fade_to_stop>(uint32_t{e.player}, e.value);
            }
            break;
        case Cmd::kStartWithValue:
            f.call<sequence_start_with_value>(uint32_t{e.player}, uint32_t{e.channel}, e.value);
            break;
        case Cmd::kChannelMask:
            f.set(Driver::kAddress, Driver::channel_masks[e.player], e.value_u16());
            break;
        case Cmd::kOutputMode:
            f.set(Driver::kAddress, Driver::output_mode, static_cast<uint8_t>(e.value));
            break;
        case Cmd::kMuteAll:
            for_each_player(f, 0, MusicPlayer::kMuted | MusicPlayer::kVolumeChanged);
            break;
        case Cmd::kUnmuteAll:
            if (value == 1) finish_stopped_notes(f);
            for_each_player(f, MusicPlayer::kMuted, MusicPlayer::kVolumeChanged);
            break;
        case Cmd::kLoadSound:
            f.call<bank_sound_load_samples>(uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg});
            break;
        case Cmd::kAsyncLoadSampleBank:
            f.call<sample_bank_load_async>(uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg},
                                           Driver::finished_load_queue.at(Driver::kAddress));
            break;
        case Cmd::kAsyncLoadSequenceBanks:
            f.call<sequence_load_banks_async>(uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg},
                                              Driver::finished_load_queue.at(Driver::kAddress));
            break;
        case Cmd::kUnloadSequenceBanks:
            f.call<sequence_unload_banks>(uint32_t{e.channel});
            break;
        case Cmd::kReset:
            f.set(Driver::kAddress, Driver::reset_state, Driver::kResetStart);
            f.set(Driver::kAddress, Driver::config_index, static_cast<uint8_t>(e.value));
            break;
        case Cmd::kPerCallRoutine:
            f.set(AudioDriverGlobals::per_call_routine, e.value);
            break;
        default:
            break;
    }
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Post from memory: a0 = command word, a1 = address of the value word. A full
// ring drops the entry.
GAME_FUNC(0x8000A2F4, 0x4C, audio_command_post_indirect) {
    Frame f(rdram, ctx);
    post(f, f.arg_u32(0), f.rd<uint32_t>(f.arg_u32(1)));
}

// Post: a0 = command word, a1 = 32-bit value.
GAME_FUNC(0x8000A340, 0x24, audio_command_post_word) {
    Frame f(rdram, ctx);
    post(f, f.arg_u32(0), f.arg_u32(1));
}

// audio_command_post_word_2: Post, the second poster: the same as the first, a0 = command word, a1 =
// 32-bit value.
GAME_FUNC(0x8000A364, 0x24, audio_command_post_word_2) {
    Frame f(rdram, ctx);
    post(f, f.arg_u32(0), f.arg_u32(1));
}

// Post a byte: a0 = command word, a1 = u8 value, carried in the value's top
// byte.
GAME_FUNC(0x8000A388, 0x30, audio_command_post_u8) {
    Frame f(rdram, ctx);
    post(f, f.arg_u32(0), (f.arg_u32(1) & 0xFF) << 24);
}

// Post a halfword: a0 = command word, a1 = u16 value, carried in the value's
// top half.
GAME_FUNC(0x8000A3B8, 0x30, audio_command_post_u16) {
    Frame f(rdram, ctx);
    post(f, f.arg_u32(0), (f.arg_u32(1) & 0xFFFF) << 16);
}

// Flush: the entries posted since the last flush go to the driver as one
// batch. A full batch queue keeps them for the next flush.
GAME_FUNC(0x8000A3E8, 0x80, audio_commands_flush) {
    Frame f(rdram, ctx);
    using game::AudioDriverGlobals;
    uint8_t write = f.get(Driver::kAddress, Driver::ring_write);
    uint8_t flushed = f.get(Driver::kAddress, Driver::ring_flushed);
    int32_t n = static_cast<uint8_t>(write - flushed);
    if (n > f.get(AudioDriverGlobals::max_batch_size)) f.set(AudioDriverGlobals::max_batch_size, n);
    // A full batch queue keeps the entries for the next flush.
    if (static_cast<int32_t>(f.call<osSendMesg_zadove>(f.get(Driver::kAddress, Driver::batch_queue),
                                                       Cmd::batch(flushed, write), kNoBlock)) == 0) {
        f.set(Driver::kAddress, Driver::ring_flushed, write);
    }
}

// Discard: the entries posted since the last flush are never sent.
GAME_FUNC(0x8000A468, 0x18, audio_commands_discard) {
    Frame f(rdram, ctx);
    f.set(Driver::kAddress, Driver::batch_stopped, 0);
    f.set(Driver::kAddress, Driver::ring_flushed, f.get(Driver::kAddress, Driver::ring_write));
}

// Drain one batch: a0 = batch message; runs its commands in order. A stop
// entry holds the rest of the batch for the next frame.
GAME_FUNC(0x8000A480, 0x348, audio_command_batch_drain) {
    Frame f(rdram, ctx);
    using game::AudioDriverGlobals;
    uint32_t msg = f.arg_u32(0);
    // A stopped batch resumes where it stopped, before this batch's own start.
    if (f.get(Driver::kAddress, Driver::batch_stopped) == 0) {
        f.set(AudioDriverGlobals::drain_pos, static_cast<uint8_t>(msg >> 8));
    }
    uint8_t end = static_cast<uint8_t>(msg);
    int32_t players = f.get(Driver::kAddress, Driver::player_count);
    for (;;) {
        uint8_t pos = f.get(AudioDriverGlobals::drain_pos);
        if (pos == end) break;
        uint32_t slot = ring_slot(pos);
        f.set(AudioDriverGlobals::drain_pos, static_cast<uint8_t>(pos + 1));
        Entry e{f.get(slot, Cmd::opcode), f.get(slot, Cmd::player), f.get(slot, Cmd::channel),
                f.get(slot, Cmd::argument), f.get(slot, Cmd::value)};
        if (e.opcode == Cmd::kStopBatch) {
            f.set(Driver::kAddress, Driver::batch_stopped, 1);
            f.ret(0);
            return;
        }
        if (e.opcode >= 0xF0) {
            global_command(f, e);
        } else if (e.player < players) {
            if (e.opcode >= 0x80) {
                global_command(f, e);
            } else if (e.opcode >= 0x40) {
                player_command(f, e);
            } else {
                channel_commands(f, e);
            }
        }
        f.set(slot, Cmd::opcode, 0);
    }
    f.set(Driver::kAddress, Driver::batch_stopped, 0);
    f.ret(0);
}

// music_player_fade_to_stop: fade out to stop: a0 = player, a1 = frames.
GAME_FUNC(0x8000A1C0, 0x54, music_player_fade_to_stop) {
    Frame f(rdram, ctx);
    using game::MusicPlayer;
    uint32_t p = player_at(f.arg_u32(0));
    int32_t t = f.arg_s32(1);
    f.set(p, MusicPlayer::fade_state, MusicPlayer::kFadingToStop);
    f.set(p, MusicPlayer::fade_timer, static_cast<int16_t>(t));
    f.set(p, MusicPlayer::volume_step, -(f.get(p, MusicPlayer::volume) / static_cast<float>(t)));
}

// music_player_fade_in: fade in from silence: a0 = player, a1 = frames (0 leaves the volume as it
// is).
GAME_FUNC(0x8000A214, 0x48, music_player_fade_in) {
    Frame f(rdram, ctx);
    using game::MusicPlayer;
    uint32_t p = player_at(f.arg_u32(0));
    int32_t t = f.arg_s32(1);
    if (t == 0) return;
    f.set(p, MusicPlayer::fade_state, MusicPlayer::kFadeInPending);
    f.set(p, MusicPlayer::fade_in_time, static_cast<int16_t>(t));
    f.set(p, MusicPlayer::fade_timer, static_cast<int16_t>(t));
    f.set(p, MusicPlayer::volume, 0.0f);
    f.set(p, MusicPlayer::volume_step, 0.0f);
}

// Ring set-up: empties the ring and makes the frame-start, command-batch and
// reset-done queues.
GAME_FUNC(0x8000A25C, 0x98, audio_command_ring_init) {
    Frame f(rdram, ctx);
    const uint32_t d = Driver::kAddress;
    f.set(d, Driver::ring_write, 0);
    f.set(d, Driver::ring_flushed, 0);
    f.set(d, Driver::batch_stopped, 0);
    f.set(d, Driver::reset_done_queue, Driver::reset_done_queue_rec.at(d));
    f.set(d, Driver::frame_start_queue, Driver::frame_start_queue_rec.at(d));
    f.set(d, Driver::batch_queue, Driver::batch_queue_rec.at(d));
    f.call<osCreateMesgQueue_zadove>(Driver::frame_start_queue_rec.at(d), Driver::frame_start_slot.at(d), 1);
    f.call<osCreateMesgQueue_zadove>(Driver::batch_queue_rec.at(d), Driver::batch_slots.at(d), Cmd::kBatchSlots);
    f.call<osCreateMesgQueue_zadove>(Driver::reset_done_queue_rec.at(d), Driver::reset_done_slot.at(d), 1);
}

// Post a probe: a0 = player, a1 = channel, a2 = argument, with value 1; the
// driver does nothing with it.
GAME_FUNC(0x8000ABEC, 0x48, audio_command_post_probe) {
    Frame f(rdram, ctx);
    post(f, Cmd::word(Cmd::kProbe, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2)), 1);
}

// audio_command_post_probe_clear: post a cleared probe: the probe with value 0.
GAME_FUNC(0x8000AC34, 0x24, audio_command_post_probe_clear) {
    Frame f(rdram, ctx);
    post(f, Cmd::word(Cmd::kProbe, 0, 0, 0), 0);
}

// Per-call routine: a0 = the game routine the audio frame calls each time.
GAME_FUNC(0x8000AC58, 0xC, audio_per_call_routine_set) {
    Frame f(rdram, ctx);
    f.set(game::AudioDriverGlobals::per_call_routine, f.arg_u32(0));
}

// Per-call routine cleared: the audio frame calls none.
GAME_FUNC(0x8000AC64, 0xC, audio_per_call_routine_clear) {
    Frame f(rdram, ctx);
    f.set(game::AudioDriverGlobals::per_call_routine, 0);
}

// Ring start-up: the ring set-up, once at driver start.
GAME_FUNC(0x8000AC70, 0x20, audio_command_ring_start) {
    Frame f(rdram, ctx);
    f.call<audio_command_ring_init>();
}
