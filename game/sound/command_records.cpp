// The music command processor: every change the sound layer wants from the
// driver is queued as a record in one ordered list, and once a frame the
// records that are ready become driver commands. Ramps stay queued and post
// one value per frame; a driver reset holds back everything behind it.
#include "game/function.h"
#include <cmath>

#include "game/records/audio_commands.h"
#include "game/records/effect_slot.h"
#include "game/records/music_slot.h"
#include "game/records/sequence_player.h"
#include "game/records/sound_commands.h"
#include "sound/driver_players.h"

namespace game::sound {
namespace {

using R = SoundCmdRecord;
using Cmd = AudioCmdEntry;

int32_t type_of(const Frame& f, uint32_t r) { return f.get(r, R::type); }
uint32_t next_of(const Frame& f, uint32_t r) { return f.get(r, R::next); }

// Low byte of a float truncated to an integer; values the integer cannot
// hold become 0 rather than undefined behaviour.
uint32_t low_byte(float f) {
    if (!std::isfinite(f) || f >= 2147483648.0f || f < -2147483648.0f) return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(f)) & 0xFF;
}

uint32_t alloc(const Frame& f) { return static_cast<uint32_t>(f.call<sound_command_alloc>()); }

uint32_t make(const Frame& f, int32_t type) {
    const uint32_t r = alloc(f);
    if (r != 0) f.set(r, R::type, type);
    return r;
}

void set_ramp(const Frame& f, uint32_t r, int16_t start, int16_t target, int16_t frames) {
    f.set(r, R::ramp_start, static_cast<float>(start));
    f.set(r, R::ramp_target, static_cast<float>(target));
    f.set(r, R::ramp_length, frames);
    if (frames != 0) f.call<sound_command_ramp_init>(r);
}

// A record of a port ramp: the player in argument 0, the port in argument
// `port`, then start, target and frames from argument `ramp`.
uint32_t port_ramp(const Frame& f, int32_t type, int port, int ramp) {
    const int16_t player = static_cast<int16_t>(f.arg_u32(0));
    const int16_t port_number = static_cast<int16_t>(f.arg_u32(port));
    const int16_t start = static_cast<int16_t>(f.arg_u32(ramp));
    const int16_t target = static_cast<int16_t>(f.arg_u32(ramp + 1));
    const int16_t frames = static_cast<int16_t>(f.arg_u32(ramp + 2));
    const uint32_t r = make(f, type);
    if (r != 0) {
        f.set(r, R::player, player);
        f.set(r, R::param, port_number);
        set_ramp(f, r, start, target, frames);
    }
    return r;
}

void post32(const Frame& f, uint32_t word, uint32_t value) { f.call<audio_command_post_word>(word, value); }
void post16(const Frame& f, uint32_t word, uint32_t value) { f.call<audio_command_post_u16>(word, value & 0xFFFF); }
void post8(const Frame& f, uint32_t word, uint32_t value) { f.call<audio_command_post_u8>(word, value & 0xFF); }

bool music_owner_live(const Frame& f, uint32_t r) {
    return f.get(r, R::owner_kind) == R::kOwnerMusic && f.call<music_slot_live>(f.get(r, R::music_owner)) != 0;
}

bool effect_owner_live(const Frame& f, uint32_t r) {
    return f.get(r, R::owner_kind) == R::kOwnerEffect && f.call<effect_slot_live>(f.get(r, R::effect_owner)) != 0;
}

bool channel_enabled(const Frame& f, uint32_t player, uint32_t channel) {
    if (!player_enabled(f, player) || channel >= static_cast<uint32_t>(MusicPlayer::kNumChannels)) return false;
    const uint32_t record = player_channel(f, player, channel);
    return record != 0 && (f.get(record, SeqChannel::flags) & SeqChannel::kEnabled) != 0;
}

uint32_t slot_player(const Frame& f, uint32_t r) {
    return static_cast<uint32_t>(f.get(f.get(r, R::music_owner), MusicSlot::player));
}
uint32_t effect_channel(const Frame& f, uint32_t r) {
    return static_cast<uint32_t>(f.get(f.get(r, R::effect_owner), EffectSlot::channel));
}

// Returns true when the ramp has reached its target.
bool ramp(const Frame& f, uint32_t r) { return f.call<sound_command_ramp_step>(r) != 0; }
float current(const Frame& f, uint32_t r) { return f.get(r, R::ramp_current); }

// The single-value records post their value's bits.
uint32_t value_word(const Frame& f, uint32_t r) { return zadove_float_to_bits(f.get(r, R::value)); }
float value_float(const Frame& f, uint32_t r) { return f.get(r, R::value); }

enum class After { Keep, Unlink };

// One record of the walk; says whether it leaves the list.
After handle(const Frame& f, uint32_t r, int32_t type) {
    const uint32_t player = static_cast<uint32_t>(f.get(r, R::player));
    const uint32_t channel = static_cast<uint32_t>(f.get(r, R::channel));
    const int16_t param = f.get(r, R::param);
    const bool music = music_owner_live(f, r);
    const bool effect = effect_owner_live(f, r);
    auto unlink_if = [](bool done) { return done ? After::Unlink : After::Keep; };
    const uint32_t length_word = static_cast<uint32_t>(f.get(r, R::ramp_length));

    switch (type) {
        case R::kTypeStartSequence:
            post32(f, Cmd::word(Cmd::kStartSequence, player, param, 0), length_word);
            return After::Unlink;
        case R::kTypeStopPlayer:
            post32(f, Cmd::word(Cmd::kStopPlayer, player, 0, 0), length_word);
            return After::Unlink;
        case R::kTypePauseAll:
            post32(f, Cmd::word(Cmd::kMuteAll, 0, 0, 0), 0);
            return After::Unlink;
        case R::kTypeResumeAll:
            post32(f, Cmd::word(Cmd::kUnmuteAll, 0, 0, 0), 0);
            return After::Unlink;
        case R::kTypeResumeAllNotes:
            post32(f, Cmd::word(Cmd::kUnmuteAll, 0, 0, 0), 1);
            return After::Unlink;
        case R::kTypeOutputMode:
            if (param >= 0 && param <= 3) post32(f, Cmd::word(Cmd::kOutputMode, 0, 0, 0), param);
            return After::Unlink;
        case R::kTypeVolume:
            if (music) {
                const bool done = ramp(f, r);
                const float v = current(f, r);
                post32(f, Cmd::word(Cmd::kVolumeScale, slot_player(f, r), channel, 0), zadove_float_to_bits(v));
                f.set(f.get(r, R::music_owner), MusicSlot::channel_values[channel & 0xF], v);
                return unlink_if(done);
            }
            if (effect) {
                post32(f, Cmd::word(Cmd::kVolumeScale, player, effect_channel(f, r), 0), value_word(f, r));
                return After::Unlink;
            }
            return After::Keep;
        case R::kTypePan:
            if (!effect) return After::Keep;
            post8(f, Cmd::word(Cmd::kPan, player, effect_channel(f, r), 0), low_byte(value_float(f, r)));
            return After::Unlink;
        case R::kTypeFrequency:
            if (music) {
                const uint32_t p = slot_player(f, r);
                post16(f, Cmd::word(Cmd::kChannelMask, p, 0, 0), f.rd<uint16_t>(f.get(r, R::mask_addr)));
                post32(f, Cmd::word(Cmd::kFreqScale, p, Cmd::kAllChannels, 0), value_word(f, r));
                return After::Unlink;
            }
            if (effect) {
                post32(f, Cmd::word(Cmd::kFreqScale, player, effect_channel(f, r), 0), value_word(f, r));
                return After::Unlink;
            }
            return After::Keep;
        case R::kTypeFourth:
            if (music) {
                const bool done = ramp(f, r);
                const float v = current(f, r);
                const uint32_t p = slot_player(f, r);
                for (uint32_t ch = 0; ch < 16; ch++) {
                    post8(f, Cmd::word(Cmd::kReverb, p, ch, 0), low_byte(v));
                }
                f.set(f.get(r, R::music_owner), MusicSlot::fourth, v);
                return unlink_if(done);
            }
            if (effect) {
                post8(f, Cmd::word(Cmd::kReverb, player, effect_channel(f, r), 0), low_byte(value_float(f, r)));
                return After::Unlink;
            }
            return After::Keep;
        case R::kTypeChannelFlags: {
            if (f.get(r, R::owner_kind) != R::kOwnerMusic) return After::Keep;
            const uint32_t p = slot_player(f, r);
            const uint16_t mask = f.rd<uint16_t>(f.get(r, R::mask_addr));
            // Set the flag on the mask's channels, then clear it on all others.
            post16(f, Cmd::word(Cmd::kChannelMask, p, 0, 0), mask);
            post8(f, Cmd::word(Cmd::kNoNewNotes, p, Cmd::kAllChannels, 0), 1);
            post16(f, Cmd::word(Cmd::kChannelMask, p, 0, 0), mask ^ 0xFFFFu);
            post8(f, Cmd::word(Cmd::kNoNewNotes, p, Cmd::kAllChannels, 0), 0);
            return After::Unlink;
        }
        case R::kTypeChannelPort: {
            if (!channel_enabled(f, player, channel)) return After::Keep;
            const bool done = ramp(f, r);
            post8(f, Cmd::word(Cmd::kChannelPort, player, channel, param), low_byte(current(f, r)));
            return unlink_if(done);
        }
        case R::kTypePlayerVolume:
            if (!music) return After::Keep;
            post32(f, Cmd::word(Cmd::kPlayerVolume, slot_player(f, r), 0, 0), value_word(f, r));
            return After::Unlink;
        case R::kTypePlayerParam: {
            if (!music) return After::Keep;
            const float v = value_float(f, r);
            const int32_t n =
                (std::isfinite(v) && v < 2147483648.0f && v >= -2147483648.0f) ? static_cast<int32_t>(v) : 0;
            post32(f, Cmd::word(Cmd::kTempoChange, slot_player(f, r), 0, 0), static_cast<uint32_t>(n));
            return After::Unlink;
        }
        case R::kTypeSequencePort: {
            const bool done = ramp(f, r);
            post8(f, Cmd::word(Cmd::kPlayerPort, player, 0, param), low_byte(current(f, r)));
            return unlink_if(done);
        }
        case R::kTypeResetWait:
            if (f.call<audio_reset_done_poll>() == 0) return After::Keep;
            f.set(SoundCommands::reset_pending, 0);
            return After::Unlink;
        case R::kTypeReset:
            f.call<audio_reset_request>(static_cast<int32_t>(param));
            f.set(r, R::type, R::kTypeResetWait);
            f.set(SoundCommands::reset_pending, 1);
            return After::Keep;
        default:  // 9, 14, 16: leave only with their owner
            return After::Keep;
    }
}

void unlink_owned(const Frame& f, int32_t kind, Field<uint32_t> owner, uint32_t slot) {
    uint32_t r = f.get(SoundCommands::head);
    while (r != 0) {
        if (f.get(r, R::owner_kind) == kind && f.get(r, owner) == slot) {
            r = static_cast<uint32_t>(f.call<sound_command_unlink>(r));
        } else {
            r = next_of(f, r);
        }
    }
}

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

// ---------------------------------------------------------------------------
// Record pool
// ---------------------------------------------------------------------------

// Clear records: the list is empty and every record of the pool free.
GAME_FUNC(0x800199B0, 0x40, sound_commands_clear) {
    Frame f(rdram, ctx);
    f.set(SoundCommands::head, 0);
    for (uint32_t i = 0; i < SoundCommands::pool.count; i++) f.set(SoundCommands::pool.at(i), R::in_use, 0);
}

// Record start-up: the records cleared, and no driver reset pending.
GAME_FUNC(0x80019160, 0x24, sound_commands_init) {
    Frame f(rdram, ctx);
    f.call<sound_commands_clear>();
    f.set(SoundCommands::reset_pending, 0);
}

// List head: the first record, 0 when none.
GAME_FUNC(0x80019B94, 0xC, sound_commands_head) {
    Frame f(rdram, ctx);
    f.ret(f.get(SoundCommands::head));
}

// List tail: the last record, 0 when none.
GAME_FUNC(0x80019BA0, 0x40, sound_commands_tail) {
    Frame f(rdram, ctx);
    uint32_t r = f.get(SoundCommands::head);
    while (r != 0 && next_of(f, r) != 0) r = next_of(f, r);
    f.ret(r);
}

// Take a record: the first free record of the pool, appended at the tail; 0
// when all are in use, and the maker that asked makes nothing.
GAME_FUNC(0x80019AC4, 0x98, sound_command_alloc) {
    Frame f(rdram, ctx);
    uint32_t r = 0;
    for (uint32_t i = 0; i < SoundCommands::pool.count; i++) {
        const uint32_t candidate = SoundCommands::pool.at(i);
        if (f.get(candidate, R::in_use) == 0) {
            r = candidate;
            break;
        }
    }
    if (r == 0) return f.ret(0);
    const uint32_t tail = static_cast<uint32_t>(f.call<sound_commands_tail>());
    f.set(r, R::in_use, 1);
    f.set(r, R::owner_kind, R::kOwnerNone);
    f.set(r, R::ramp_done, 0);
    f.set(r, R::prev, tail);
    f.set(r, R::next, 0);
    if (tail != 0) {
        f.set(tail, R::next, r);
    } else {
        f.set(SoundCommands::head, r);
    }
    f.ret(r);
}

// Unlink: a0 = record; taken off the list and freed. Returns the record that
// followed it.
GAME_FUNC(0x80019A78, 0x4C, sound_command_unlink) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t prev = f.get(r, R::prev);
    const uint32_t next = next_of(f, r);
    if (prev != 0) {
        f.set(prev, R::next, next);
    } else {
        f.set(SoundCommands::head, next);
    }
    if (next != 0) f.set(next, R::prev, prev);
    f.set(r, R::in_use, 0);
    f.ret(next);
}

// sound_commands_drop_music: drop a music slot's records: a0 = MusicSlot; every record it owns is
// unlinked.
GAME_FUNC(0x80019BE0, 0x6C, sound_commands_drop_music) {
    Frame f(rdram, ctx);
    unlink_owned(f, R::kOwnerMusic, R::music_owner, f.arg_u32(0));
}

// sound_commands_drop_effect: drop an effect slot's records: a0 = EffectSlot; every record it owns is
// unlinked.
GAME_FUNC(0x80019C4C, 0x6C, sound_commands_drop_effect) {
    Frame f(rdram, ctx);
    unlink_owned(f, R::kOwnerEffect, R::effect_owner, f.arg_u32(0));
}

// sound_command_find_music: find a music record: a0 = type, a1 = MusicSlot; the first record of that
// type the slot owns, 0 when none. Nothing calls it.
GAME_FUNC(0x80019CB8, 0x78, sound_command_find_music) {
    Frame f(rdram, ctx);
    const int32_t type = f.arg_s32(0);
    const uint32_t slot = f.arg_u32(1);
    uint32_t r = f.get(SoundCommands::head);
    while (r != 0 &&
           !(f.get(r, R::owner_kind) == R::kOwnerMusic && f.get(r, R::music_owner) == slot && type_of(f, r) == type)) {
        r = next_of(f, r);
    }
    f.ret(r);
}

// ---------------------------------------------------------------------------
// Ramps
// ---------------------------------------------------------------------------

// Ramp step size: a0 = record; the distance from start to target per frame of
// its length.
GAME_FUNC(0x80019B5C, 0x38, sound_command_ramp_init) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const int32_t length = f.get(r, R::ramp_length);
    if (length == 0) return;
    f.set(r, R::ramp_step, (f.get(r, R::ramp_target) - f.get(r, R::ramp_start)) / static_cast<float>(length));
}

// Ramp step: a0 = record; its current value one frame on. 1 once the target is
// reached.
GAME_FUNC(0x800199F0, 0x88, sound_command_ramp_step) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const int32_t done = f.get(r, R::ramp_done);
    if (done == 0) f.call<sound_command_ramp_init>(r);
    if (done < f.get(r, R::ramp_length)) {
        f.set(r, R::ramp_current, f.get(r, R::ramp_step) * static_cast<float>(done) + f.get(r, R::ramp_start));
        f.set(r, R::ramp_done, done + 1);
        f.ret(0);
    } else {
        f.set(r, R::ramp_current, f.get(r, R::ramp_target));
        f.ret(1);
    }
}

// ---------------------------------------------------------------------------
// Record makers
// ---------------------------------------------------------------------------

// Start sequence: a0 = player, a1 = sequence, a2 = value.
GAME_FUNC(0x80019D30, 0x48, sound_command_start_sequence) {
    Frame f(rdram, ctx);
    const int16_t player = static_cast<int16_t>(f.arg_u32(0)), seq = static_cast<int16_t>(f.arg_u32(1));
    const int32_t value = f.arg_s32(2);
    const uint32_t r = make(f, R::kTypeStartSequence);
    if (r != 0) {
        f.set(r, R::player, player);
        f.set(r, R::param, seq);
        f.set(r, R::ramp_length, value);
    }
    f.ret(r);
}

// Stop player: a0 = player, a1 = fade frames.
GAME_FUNC(0x80019D78, 0x40, sound_command_stop_player) {
    Frame f(rdram, ctx);
    const int16_t player = static_cast<int16_t>(f.arg_u32(0)), fade = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t r = make(f, R::kTypeStopPlayer);
    if (r != 0) {
        f.set(r, R::player, player);
        f.set(r, R::param, fade);
        f.set(r, R::ramp_length, fade);
    }
    f.ret(r);
}

// Pause all: a record that pauses every player.
GAME_FUNC(0x800190A4, 0x2C, sound_command_pause_all) {
    Frame f(rdram, ctx);
    f.ret(make(f, R::kTypePauseAll));
}

// Resume all: a record that resumes every player.
GAME_FUNC(0x800190D0, 0x2C, sound_command_resume_all) {
    Frame f(rdram, ctx);
    f.ret(make(f, R::kTypeResumeAll));
}

// sound_command_resume_all_notes: resume all with notes: a record that resumes every player and its notes.
GAME_FUNC(0x800190FC, 0x2C, sound_command_resume_all_notes) {
    Frame f(rdram, ctx);
    f.ret(make(f, R::kTypeResumeAllNotes));
}

// Output mode: a0 = mode.
GAME_FUNC(0x80019128, 0x38, sound_command_output_mode) {
    Frame f(rdram, ctx);
    const int16_t mode = static_cast<int16_t>(f.arg_u32(0));
    const uint32_t r = make(f, R::kTypeOutputMode);
    if (r != 0) f.set(r, R::param, mode);
    f.ret(r);
}

// Channel port ramp: a0 = player, a1 = channel, a2 = port, a3 = start, a4 =
// target, a5 = frames.
GAME_FUNC(0x80019EEC, 0xA4, sound_command_channel_port_ramp) {
    Frame f(rdram, ctx);
    const int16_t channel = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t r = port_ramp(f, R::kTypeChannelPort, 2, 3);
    if (r != 0) f.set(r, R::channel, channel);
    f.ret(r);
}

// Channel port: a0 = player, a1 = channel, a2 = port, a3 = value, at once.
GAME_FUNC(0x80019E98, 0x54, sound_command_channel_port) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(0), channel = f.arg_u32(1);
    const uint32_t port = f.arg_u32(2), value = f.arg_u32(3);
    f.call<sound_command_channel_port_ramp>(player, channel, port, 0, value, 0);
}

// Sequence port ramp: a0 = player, a1 = port, a2 = start, a3 = target, a4 =
// frames.
GAME_FUNC(0x80019E00, 0x98, sound_command_sequence_port_ramp) {
    Frame f(rdram, ctx);
    f.ret(port_ramp(f, R::kTypeSequencePort, 1, 2));
}

// Sequence port: a0 = player, a1 = port, a2 = value, at once.
GAME_FUNC(0x80019DB8, 0x48, sound_command_sequence_port) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(0), port = f.arg_u32(1);
    const uint32_t value = f.arg_u32(2);
    f.call<sound_command_sequence_port_ramp>(player, port, 0, value, 0);
}

// sound_command_for_music: record of a music slot: a0 = MusicSlot; a record owned by the slot, on its
// player. The caller sets its type.
GAME_FUNC(0x8001AB9C, 0x44, sound_command_for_music) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    const uint32_t r = alloc(f);
    if (r != 0) {
        f.set(r, R::owner_kind, R::kOwnerMusic);
        f.set(r, R::music_owner, slot);
        f.set(r, R::player, f.get(slot, MusicSlot::player));
    }
    f.ret(r);
}

// sound_command_for_effect: record of an effect slot: a0 = EffectSlot; a record owned by the slot, on
// the effect player and the slot's channel. The caller sets its type.
GAME_FUNC(0x8001BABC, 0x48, sound_command_for_effect) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    const uint32_t r = alloc(f);
    if (r != 0) {
        f.set(r, R::owner_kind, R::kOwnerEffect);
        f.set(r, R::effect_owner, slot);
        f.set(r, R::player, static_cast<int16_t>(EffectEngine::kPlayer));
        f.set(r, R::channel, f.get(slot, EffectSlot::channel));
    }
    f.ret(r);
}

// Configuration switch: a0 = configuration. The reset record goes first so
// that the effect sequence restart queued by the effect stop waits behind it.
GAME_FUNC(0x80019040, 0x64, sound_config_switch) {
    Frame f(rdram, ctx);
    const int16_t config = static_cast<int16_t>(f.arg_u32(0));
    const uint32_t r = make(f, R::kTypeReset);
    if (r != 0) f.set(r, R::param, config);
    f.call<effects_stop_all>();
    f.call<music_slots_free_all>();
    for (uint32_t player = 0; player < static_cast<uint32_t>(MusicPlayer::kCount); player++) {
        post32(f, AudioCmdEntry::word(AudioCmdEntry::kStopPlayer, player, 0, 0), 0);
    }
}

// ---------------------------------------------------------------------------
// The processor
// ---------------------------------------------------------------------------

// Processor: once per frame, every record becomes the driver commands it
// stands for; a finished record is unlinked.
GAME_FUNC(0x80019184, 0x82C, sound_commands_process) {
    Frame f(rdram, ctx);
    uint32_t r = f.get(SoundCommands::head);
    while (r != 0) {
        const int32_t type = type_of(f, r);
        const bool eligible = f.get(r, R::in_use) != 0 && type >= 0 && type <= R::kLastType &&
                              (f.get(SoundCommands::reset_pending) == 0 || type == R::kTypeResetWait);
        if (eligible && handle(f, r, type) == After::Unlink) {
            r = static_cast<uint32_t>(f.call<sound_command_unlink>(r));
        } else {
            r = next_of(f, r);
        }
    }
}
