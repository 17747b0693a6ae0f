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

void post(uint8_t* rdram, uint32_t word, uint32_t value) {
    uint8_t pos = Driver::ring_write.get(rdram, Driver::kAddress);
    wr<uint32_t>(rdram, ring_slot(pos), word);
    Cmd::value.set(rdram, ring_slot(pos), value);
    uint8_t next = static_cast<uint8_t>(pos + 1);
    // One slot stays free so a full ring never looks empty: the newest
    // entry is dropped and its slot reused by the next post.
    if (next != Driver::ring_flushed.get(rdram, Driver::kAddress))
        Driver::ring_write.set(rdram, Driver::kAddress, next);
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
void update_f32(uint8_t* rdram, uint32_t record, Field<float> field, float v, Field<uint8_t> flags, uint8_t flag) {
    if (field.get(rdram, record) != v) {
        field.set(rdram, record, v);
        set_bits(rdram, record, flags, flag);
    }
}

// A fade of `t` updates from the current volume to `target`.
void fade_to(uint8_t* rdram, uint32_t p, float target, int32_t t) {
    if (MusicPlayer::fade_state.get(rdram, p) == MusicPlayer::kFadingToStop) return;
    float current = MusicPlayer::volume.get(rdram, p);
    MusicPlayer::saved_volume.set(rdram, p, current);
    if (t == 0) {
        MusicPlayer::volume.set(rdram, p, target);
        return;
    }
    MusicPlayer::fade_state.set(rdram, p, MusicPlayer::kFading);
    MusicPlayer::fade_timer.set(rdram, p, static_cast<int16_t>(t));
    MusicPlayer::volume_step.set(rdram, p, (target - current) / static_cast<float>(t));
}

void player_command(uint8_t* rdram, const Entry& e) {
    uint32_t p = player_at(e.player);
    int32_t value = static_cast<int32_t>(e.value);
    switch (e.opcode) {
    case Cmd::kPlayerVolume:
        update_f32(rdram, p, MusicPlayer::volume_scale, e.value_f32(), MusicPlayer::flags, MusicPlayer::kVolumeChanged);
        break;
    case Cmd::kPlayerPort:
        if (e.arg < MusicPlayer::ports.count) MusicPlayer::ports.set(rdram, p, e.arg, e.value_s8());
        break;
    case Cmd::kTempo: MusicPlayer::tempo.set(rdram, p, static_cast<int16_t>(value * 48)); break;
    case Cmd::kTranspose: MusicPlayer::transposition.set(rdram, p, e.value_s8()); break;
    case Cmd::kTempoChange: MusicPlayer::tempo_offset.set(rdram, p, static_cast<int16_t>(value * 48)); break;
    case Cmd::kFadeTo: fade_to(rdram, p, static_cast<float>(e.channel) / 127.0f, value); break;
    case Cmd::kFadeScaled:
        fade_to(rdram, p, static_cast<float>(e.channel) / 100.0f * MusicPlayer::volume.get(rdram, p), value);
        break;
    case Cmd::kFadeBack: {
        if (MusicPlayer::fade_state.get(rdram, p) == MusicPlayer::kFadingToStop) break;
        float saved = MusicPlayer::saved_volume.get(rdram, p);
        if (value == 0) {
            MusicPlayer::volume.set(rdram, p, saved);
        } else {
            MusicPlayer::fade_state.set(rdram, p, MusicPlayer::kFading);
            MusicPlayer::fade_timer.set(rdram, p, static_cast<int16_t>(value));
            MusicPlayer::volume_step.set(rdram, p,
                                         (saved - MusicPlayer::volume.get(rdram, p)) / static_cast<float>(value));
        }
        break;
    }
    default: break;
    }
}

void channel_command(uint8_t* rdram, uint32_t c, const Entry& e) {
    switch (e.opcode) {
    case Cmd::kVolumeScale:
        update_f32(rdram, c, SeqChannel::volume_scale, e.value_f32(), SeqChannel::changes, SeqChannel::kVolumeChanged);
        break;
    case Cmd::kVolume:
        update_f32(rdram, c, SeqChannel::volume, e.value_f32(), SeqChannel::changes, SeqChannel::kVolumeChanged);
        break;
    case Cmd::kPan:
        if (static_cast<int8_t>(SeqChannel::pan.get(rdram, c)) != e.value_s8()) {
            SeqChannel::pan.set(rdram, c, e.value_s8());
            set_bits(rdram, c, SeqChannel::changes, SeqChannel::kPanChanged);
        }
        break;
    case Cmd::kFreqScale:
        update_f32(rdram, c, SeqChannel::freq_scale, e.value_f32(), SeqChannel::changes, SeqChannel::kFreqChanged);
        break;
    case Cmd::kReverb: SeqChannel::reverb.set(rdram, c, e.value_s8()); break;
    case Cmd::kChannelPort:
        if (e.arg < SeqChannel::ports.count) SeqChannel::ports.set(rdram, c, e.arg, e.value_s8());
        break;
    case Cmd::kNoNewNotes: {
        uint8_t flags = SeqChannel::flags.get(rdram, c) & ~SeqChannel::kNoNewNotes;
        SeqChannel::flags.set(rdram, c, flags | ((e.value_u8() & 1) ? SeqChannel::kNoNewNotes : 0));
        break;
    }
    case Cmd::kMuteBehaviour: SeqChannel::mute_behaviour.set(rdram, c, e.value_s8()); break;
    case Cmd::kVibratoDepth:
        SeqChannel::vibrato_depth_target.set(rdram, c, static_cast<uint16_t>(e.value_u8() * 8));
        SeqChannel::vibrato_depth_time.set(rdram, c, 1);
        break;
    case Cmd::kVibratoRate:
        SeqChannel::vibrato_rate_target.set(rdram, c, static_cast<uint16_t>(e.value_u8() * 32));
        SeqChannel::vibrato_rate_time.set(rdram, c, 1);
        break;
    default: break;
    }
}

void channel_commands(uint8_t* rdram, const Entry& e) {
    uint32_t p = player_at(e.player);
    if ((MusicPlayer::flags.get(rdram, p) & MusicPlayer::kEnabled) == 0) return;
    auto run_on = [&](uint32_t ch) { channel_command(rdram, MusicPlayer::channels.get(rdram, p, ch), e); };
    if (e.channel < MusicPlayer::channels.count) {
        run_on(e.channel);
    } else if (e.channel == Cmd::kAllChannels) {
        uint16_t mask = Driver::channel_masks.get(rdram, Driver::kAddress, e.player);
        for (uint32_t ch = 0; ch < MusicPlayer::channels.count; ch++) {
            if (mask & (1u << ch)) run_on(ch);
        }
    }
}

void for_each_player(uint8_t* rdram, uint8_t clear, uint8_t set) {
    int32_t count = Driver::player_count.get(rdram, Driver::kAddress);
    for (int32_t i = 0; i < count; i++) {
        uint32_t p = player_at(static_cast<uint32_t>(i));
        MusicPlayer::flags.set(rdram, p, static_cast<uint8_t>((MusicPlayer::flags.get(rdram, p) & ~clear) | set));
    }
}

// Notes whose channel stops its samples while muted end now, so unmuting
// does not resume them.
void finish_stopped_notes(uint8_t* rdram) {
    uint32_t notes = Driver::notes.get(rdram, Driver::kAddress);
    int32_t count = Driver::note_count.get(rdram, Driver::kAddress);
    for (int32_t i = 0; i < count; i++) {
        uint32_t n = notes + Note::kSize * static_cast<uint32_t>(i);
        const uint32_t synth = Note::synth.at(n);
        uint8_t flags = VoiceSynthParams::flags.get(rdram, synth);
        if ((flags & VoiceSynthParams::kEnabled) == 0 || Note::release_state.get(rdram, n) != Note::kHeld) continue;
        uint32_t layer = Note::layer.get(rdram, n);
        if (layer == 0 || layer == Note::kNoLayer) continue;
        uint32_t ch = SeqLayer::channel.get(rdram, layer);
        if (ch == 0) continue;
        if (SeqChannel::mute_behaviour.get(rdram, ch) & SeqChannel::kMuteStopsSamples) {
            VoiceSynthParams::flags.set(rdram, synth, flags | VoiceSynthParams::kFinished);
        }
    }
}

void global_command(uint8_t* rdram, zadove_context* ctx, const Entry& e) {
    uint32_t p = player_at(e.player);
    int32_t value = static_cast<int32_t>(e.value);
    switch (e.opcode) {
    case Cmd::kLoadSequence: game::call<func_800068F8>(rdram, ctx, uint32_t{e.channel}, 3u); break;
    case Cmd::kStartSequence:
    case Cmd::kStartSequence2:
        game::call<func_80006E0C>(rdram, ctx, uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg});
        game::call<func_8000A214>(rdram, ctx, uint32_t{e.player}, e.value);
        break;
    case Cmd::kStopPlayer:
        if ((MusicPlayer::flags.get(rdram, p) & MusicPlayer::kEnabled) == 0) break;
        if (value == 0) {
            game::call<func_8000DAE8>(rdram, ctx, p);
        } else {
            game::call<func_8000A1C0>(rdram, ctx, uint32_t{e.player}, e.value);
        }
        break;
    case Cmd::kStartWithValue:
        game::call<func_80006E5C>(rdram, ctx, uint32_t{e.player}, uint32_t{e.channel}, e.value);
        break;
    case Cmd::kChannelMask: Driver::channel_masks.set(rdram, Driver::kAddress, e.player, e.value_u16()); break;
    case Cmd::kOutputMode: Driver::output_mode.set(rdram, Driver::kAddress, static_cast<uint8_t>(e.value)); break;
    case Cmd::kMuteAll: for_each_player(rdram, 0, MusicPlayer::kMuted | MusicPlayer::kVolumeChanged); break;
    case Cmd::kUnmuteAll:
        if (value == 1) finish_stopped_notes(rdram);
        for_each_player(rdram, MusicPlayer::kMuted, MusicPlayer::kVolumeChanged);
        break;
    case Cmd::kLoadSound:
        game::call<func_80006A44>(rdram, ctx, uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg});
        break;
    case Cmd::kAsyncLoadSampleBank:
        game::call<func_80006B14>(rdram, ctx, uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg},
                                  Driver::finished_load_queue.at(Driver::kAddress));
        break;
    case Cmd::kAsyncLoadSequenceBanks:
        game::call<func_80006B78>(rdram, ctx, uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg},
                                  Driver::finished_load_queue.at(Driver::kAddress));
        break;
    case Cmd::kUnloadSequenceBanks: game::call<func_80006CA8>(rdram, ctx, uint32_t{e.channel}); break;
    case Cmd::kReset:
        Driver::reset_state.set(rdram, Driver::kAddress, Driver::kResetStart);
        Driver::config_index.set(rdram, Driver::kAddress, static_cast<uint8_t>(e.value));
        break;
    case Cmd::kPerCallRoutine: AudioDriverGlobals::per_call_routine.set(rdram, e.value); break;
    default: break;
    }
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

GAME_FUNC(0x8000A2F4, 0x4C) {
    Frame f(rdram, ctx);
    post(rdram, f.arg_u32(0), f.rd<uint32_t>(f.arg_u32(1)));
}

GAME_FUNC(0x8000A340, 0x24) {
    Frame f(rdram, ctx);
    post(rdram, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x8000A364, 0x24) {
    Frame f(rdram, ctx);
    post(rdram, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x8000A388, 0x30) {
    Frame f(rdram, ctx);
    post(rdram, f.arg_u32(0), (f.arg_u32(1) & 0xFF) << 24);
}

GAME_FUNC(0x8000A3B8, 0x30) {
    Frame f(rdram, ctx);
    post(rdram, f.arg_u32(0), (f.arg_u32(1) & 0xFFFF) << 16);
}

GAME_FUNC(0x8000A3E8, 0x80) {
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

GAME_FUNC(0x8000A468, 0x18) {
    Frame f(rdram, ctx);
    f.set(Driver::kAddress, Driver::batch_stopped, 0);
    f.set(Driver::kAddress, Driver::ring_flushed, f.get(Driver::kAddress, Driver::ring_write));
}

GAME_FUNC(0x8000A480, 0x348) {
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
            global_command(rdram, ctx, e);
        } else if (e.player < players) {
            if (e.opcode >= 0x80) {
                global_command(rdram, ctx, e);
            } else if (e.opcode >= 0x40) {
                player_command(rdram, e);
            } else {
                channel_commands(rdram, e);
            }
        }
        f.set(slot, Cmd::opcode, 0);
    }
    f.set(Driver::kAddress, Driver::batch_stopped, 0);
    f.ret(0);
}

GAME_FUNC(0x8000A1C0, 0x54) {
    Frame f(rdram, ctx);
    using game::MusicPlayer;
    uint32_t p = player_at(f.arg_u32(0));
    int32_t t = f.arg_s32(1);
    f.set(p, MusicPlayer::fade_state, MusicPlayer::kFadingToStop);
    f.set(p, MusicPlayer::fade_timer, static_cast<int16_t>(t));
    f.set(p, MusicPlayer::volume_step, -(f.get(p, MusicPlayer::volume) / static_cast<float>(t)));
}

GAME_FUNC(0x8000A214, 0x48) {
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

GAME_FUNC(0x8000A25C, 0x98) {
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

GAME_FUNC(0x8000ABEC, 0x48) {
    Frame f(rdram, ctx);
    post(rdram, Cmd::word(Cmd::kProbe, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2)), 1);
}

GAME_FUNC(0x8000AC34, 0x24) { post(rdram, Cmd::word(Cmd::kProbe, 0, 0, 0), 0); }

GAME_FUNC(0x8000AC58, 0xC) {
    Frame f(rdram, ctx);
    f.set(game::AudioDriverGlobals::per_call_routine, f.arg_u32(0));
}

GAME_FUNC(0x8000AC64, 0xC) {
    Frame f(rdram, ctx);
    f.set(game::AudioDriverGlobals::per_call_routine, 0);
}

GAME_FUNC(0x8000AC70, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8000A25C>();
}
