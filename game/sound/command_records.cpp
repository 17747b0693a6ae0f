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

int32_t type_of(uint8_t* rdram, uint32_t r) { return R::type.get(rdram, r); }
uint32_t next_of(uint8_t* rdram, uint32_t r) { return R::next.get(rdram, r); }

// Low byte of a float truncated to an integer; values the integer cannot
// hold become 0 rather than undefined behaviour.
uint32_t low_byte(float f) {
    if (!std::isfinite(f) || f >= 2147483648.0f || f < -2147483648.0f) return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(f)) & 0xFF;
}

uint32_t alloc(uint8_t* rdram, zadove_context* ctx) { return static_cast<uint32_t>(call<func_80019AC4>(rdram, ctx)); }

uint32_t make(uint8_t* rdram, zadove_context* ctx, int32_t type) {
    const uint32_t r = alloc(rdram, ctx);
    if (r != 0) R::type.set(rdram, r, type);
    return r;
}

void set_ramp(uint8_t* rdram, zadove_context* ctx, uint32_t r, int16_t start, int16_t target, int16_t frames) {
    R::ramp_start.set(rdram, r, static_cast<float>(start));
    R::ramp_target.set(rdram, r, static_cast<float>(target));
    R::ramp_length.set(rdram, r, frames);
    if (frames != 0) call<func_80019B5C>(rdram, ctx, r);
}

// A record of a port ramp: the player in argument 0, the port in argument
// `port`, then start, target and frames from argument `ramp`.
uint32_t port_ramp(const Frame& f, int32_t type, int port, int ramp) {
    const int16_t player = static_cast<int16_t>(f.arg_u32(0));
    const int16_t port_number = static_cast<int16_t>(f.arg_u32(port));
    const int16_t start = static_cast<int16_t>(f.arg_u32(ramp));
    const int16_t target = static_cast<int16_t>(f.arg_u32(ramp + 1));
    const int16_t frames = static_cast<int16_t>(f.arg_u32(ramp + 2));
    const uint32_t r = make(f.rdram, f.ctx, type);
    if (r != 0) {
        R::player.set(f.rdram, r, player);
        R::param.set(f.rdram, r, port_number);
        set_ramp(f.rdram, f.ctx, r, start, target, frames);
    }
    return r;
}

void post32(uint8_t* rdram, zadove_context* ctx, uint32_t word, uint32_t value) {
    call<func_8000A340>(rdram, ctx, word, value);
}
void post16(uint8_t* rdram, zadove_context* ctx, uint32_t word, uint32_t value) {
    call<func_8000A3B8>(rdram, ctx, word, value & 0xFFFF);
}
void post8(uint8_t* rdram, zadove_context* ctx, uint32_t word, uint32_t value) {
    call<func_8000A388>(rdram, ctx, word, value & 0xFF);
}

bool music_owner_live(uint8_t* rdram, uint32_t r) {
    if (R::owner_kind.get(rdram, r) != R::kOwnerMusic) return false;
    const uint32_t slot = R::music_owner.get(rdram, r);
    if (slot == 0) return false;
    const int32_t state = MusicSlot::state.get(rdram, slot);
    return state == MusicSlot::kPlaying || state == MusicSlot::kStopping || state == MusicSlot::kLive5;
}

bool effect_owner_live(uint8_t* rdram, uint32_t r) {
    if (R::owner_kind.get(rdram, r) != R::kOwnerEffect) return false;
    const uint32_t slot = R::effect_owner.get(rdram, r);
    if (slot == 0) return false;
    const int32_t state = EffectSlot::state.get(rdram, slot);
    return state == EffectSlot::kTriggered || state == EffectSlot::kPlaying;
}

bool channel_enabled(uint8_t* rdram, uint32_t player, uint32_t channel) {
    if (!player_enabled(rdram, player) || channel >= static_cast<uint32_t>(MusicPlayer::kNumChannels)) return false;
    const uint32_t record = player_channel(rdram, player, channel);
    return record != 0 && (SeqChannel::flags.get(rdram, record) & SeqChannel::kEnabled) != 0;
}

uint32_t slot_player(uint8_t* rdram, uint32_t r) {
    return static_cast<uint32_t>(MusicSlot::player.get(rdram, R::music_owner.get(rdram, r)));
}
uint32_t effect_channel(uint8_t* rdram, uint32_t r) {
    return static_cast<uint32_t>(EffectSlot::channel.get(rdram, R::effect_owner.get(rdram, r)));
}

// Returns true when the ramp has reached its target.
bool ramp(uint8_t* rdram, zadove_context* ctx, uint32_t r) { return call<func_800199F0>(rdram, ctx, r) != 0; }
float current(uint8_t* rdram, uint32_t r) { return R::ramp_current.get(rdram, r); }
// The single-value records post their value's bits.
uint32_t value_word(uint8_t* rdram, uint32_t r) { return zadove_float_to_bits(R::value.get(rdram, r)); }
float value_float(uint8_t* rdram, uint32_t r) { return R::value.get(rdram, r); }

enum class After { Keep, Unlink };

// One record of the walk; says whether it leaves the list.
After handle(uint8_t* rdram, zadove_context* ctx, uint32_t r, int32_t type) {
    const uint32_t player = static_cast<uint32_t>(R::player.get(rdram, r));
    const uint32_t channel = static_cast<uint32_t>(R::channel.get(rdram, r));
    const int16_t param = R::param.get(rdram, r);
    const bool music = music_owner_live(rdram, r);
    const bool effect = effect_owner_live(rdram, r);
    auto unlink_if = [](bool done) { return done ? After::Unlink : After::Keep; };
    const uint32_t length_word = static_cast<uint32_t>(R::ramp_length.get(rdram, r));

    switch (type) {
        case R::kTypeStartSequence:
            post32(rdram, ctx, Cmd::word(Cmd::kStartSequence, player, param, 0), length_word);
            return After::Unlink;
        case R::kTypeStopPlayer:
            post32(rdram, ctx, Cmd::word(Cmd::kStopPlayer, player, 0, 0), length_word);
            return After::Unlink;
        case R::kTypePauseAll: post32(rdram, ctx, Cmd::word(Cmd::kMuteAll, 0, 0, 0), 0); return After::Unlink;
        case R::kTypeResumeAll: post32(rdram, ctx, Cmd::word(Cmd::kUnmuteAll, 0, 0, 0), 0); return After::Unlink;
        case R::kTypeResumeAllNotes: post32(rdram, ctx, Cmd::word(Cmd::kUnmuteAll, 0, 0, 0), 1); return After::Unlink;
        case R::kTypeOutputMode:
            if (param >= 0 && param <= 3) post32(rdram, ctx, Cmd::word(Cmd::kOutputMode, 0, 0, 0), param);
            return After::Unlink;
        case R::kTypeVolume:
            if (music) {
                const bool done = ramp(rdram, ctx, r);
                const float v = current(rdram, r);
                post32(rdram, ctx, Cmd::word(Cmd::kVolumeScale, slot_player(rdram, r), channel, 0),
                       zadove_float_to_bits(v));
                MusicSlot::channel_values.set(rdram, R::music_owner.get(rdram, r), channel & 0xF, v);
                return unlink_if(done);
            }
            if (effect) {
                post32(rdram, ctx, Cmd::word(Cmd::kVolumeScale, player, effect_channel(rdram, r), 0),
                       value_word(rdram, r));
                return After::Unlink;
            }
            return After::Keep;
        case R::kTypePan:
            if (!effect) return After::Keep;
            post8(rdram, ctx, Cmd::word(Cmd::kPan, player, effect_channel(rdram, r), 0),
                  low_byte(value_float(rdram, r)));
            return After::Unlink;
        case R::kTypeFrequency:
            if (music) {
                const uint32_t p = slot_player(rdram, r);
                post16(rdram, ctx, Cmd::word(Cmd::kChannelMask, p, 0, 0),
                       rd<uint16_t>(rdram, R::mask_addr.get(rdram, r)));
                post32(rdram, ctx, Cmd::word(Cmd::kFreqScale, p, Cmd::kAllChannels, 0), value_word(rdram, r));
                return After::Unlink;
            }
            if (effect) {
                post32(rdram, ctx, Cmd::word(Cmd::kFreqScale, player, effect_channel(rdram, r), 0),
                       value_word(rdram, r));
                return After::Unlink;
            }
            return After::Keep;
        case R::kTypeFourth:
            if (music) {
                const bool done = ramp(rdram, ctx, r);
                const float v = current(rdram, r);
                const uint32_t p = slot_player(rdram, r);
                for (uint32_t ch = 0; ch < 16; ch++) {
                    post8(rdram, ctx, Cmd::word(Cmd::kReverb, p, ch, 0), low_byte(v));
                }
                MusicSlot::fourth.set(rdram, R::music_owner.get(rdram, r), v);
                return unlink_if(done);
            }
            if (effect) {
                post8(rdram, ctx, Cmd::word(Cmd::kReverb, player, effect_channel(rdram, r), 0),
                      low_byte(value_float(rdram, r)));
                return After::Unlink;
            }
            return After::Keep;
        case R::kTypeChannelFlags: {
            if (R::owner_kind.get(rdram, r) != R::kOwnerMusic) return After::Keep;
            const uint32_t p = slot_player(rdram, r);
            const uint16_t mask = rd<uint16_t>(rdram, R::mask_addr.get(rdram, r));
            // Set the flag on the mask's channels, then clear it on all others.
            post16(rdram, ctx, Cmd::word(Cmd::kChannelMask, p, 0, 0), mask);
            post8(rdram, ctx, Cmd::word(Cmd::kNoNewNotes, p, Cmd::kAllChannels, 0), 1);
            post16(rdram, ctx, Cmd::word(Cmd::kChannelMask, p, 0, 0), mask ^ 0xFFFFu);
            post8(rdram, ctx, Cmd::word(Cmd::kNoNewNotes, p, Cmd::kAllChannels, 0), 0);
            return After::Unlink;
        }
        case R::kTypeChannelPort: {
            if (!channel_enabled(rdram, player, channel)) return After::Keep;
            const bool done = ramp(rdram, ctx, r);
            post8(rdram, ctx, Cmd::word(Cmd::kChannelPort, player, channel, param), low_byte(current(rdram, r)));
            return unlink_if(done);
        }
        case R::kTypePlayerVolume:
            if (!music) return After::Keep;
            post32(rdram, ctx, Cmd::word(Cmd::kPlayerVolume, slot_player(rdram, r), 0, 0), value_word(rdram, r));
            return After::Unlink;
        case R::kTypePlayerParam: {
            if (!music) return After::Keep;
            const float v = value_float(rdram, r);
            const int32_t n =
                (std::isfinite(v) && v < 2147483648.0f && v >= -2147483648.0f) ? static_cast<int32_t>(v) : 0;
            post32(rdram, ctx, Cmd::word(Cmd::kTempoChange, slot_player(rdram, r), 0, 0), static_cast<uint32_t>(n));
            return After::Unlink;
        }
        case R::kTypeSequencePort: {
            const bool done = ramp(rdram, ctx, r);
            post8(rdram, ctx, Cmd::word(Cmd::kPlayerPort, player, 0, param), low_byte(current(rdram, r)));
            return unlink_if(done);
        }
        case R::kTypeResetWait:
            if (call<func_8000A84C>(rdram, ctx) == 0) return After::Keep;
            SoundCommands::reset_pending.set(rdram, 0);
            return After::Unlink;
        case R::kTypeReset:
            call<func_8000A8F8>(rdram, ctx, static_cast<int32_t>(param));
            R::type.set(rdram, r, R::kTypeResetWait);
            SoundCommands::reset_pending.set(rdram, 1);
            return After::Keep;
        default:  // 9, 14, 16: leave only with their owner
            return After::Keep;
    }
}

void unlink_owned(uint8_t* rdram, zadove_context* ctx, int32_t kind, Field<uint32_t> owner, uint32_t slot) {
    uint32_t r = SoundCommands::head.get(rdram);
    while (r != 0) {
        if (R::owner_kind.get(rdram, r) == kind && owner.get(rdram, r) == slot) {
            r = static_cast<uint32_t>(call<func_80019A78>(rdram, ctx, r));
        } else {
            r = next_of(rdram, r);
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

GAME_FUNC(0x800199B0, 0x40) {
    Frame f(rdram, ctx);
    f.set(SoundCommands::head, 0);
    for (uint32_t i = 0; i < SoundCommands::pool.count; i++) f.set(SoundCommands::pool.at(i), R::in_use, 0);
}

GAME_FUNC(0x80019160, 0x24) {
    Frame f(rdram, ctx);
    f.call<func_800199B0>();
    f.set(SoundCommands::reset_pending, 0);
}

GAME_FUNC(0x80019B94, 0xC) {
    Frame f(rdram, ctx);
    f.ret(f.get(SoundCommands::head));
}

GAME_FUNC(0x80019BA0, 0x40) {
    Frame f(rdram, ctx);
    uint32_t r = f.get(SoundCommands::head);
    while (r != 0 && next_of(rdram, r) != 0) r = next_of(rdram, r);
    f.ret(r);
}

GAME_FUNC(0x80019AC4, 0x98) {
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
    const uint32_t tail = static_cast<uint32_t>(f.call<func_80019BA0>());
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

GAME_FUNC(0x80019A78, 0x4C) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const uint32_t prev = f.get(r, R::prev);
    const uint32_t next = next_of(rdram, r);
    if (prev != 0) {
        f.set(prev, R::next, next);
    } else {
        f.set(SoundCommands::head, next);
    }
    if (next != 0) f.set(next, R::prev, prev);
    f.set(r, R::in_use, 0);
    f.ret(next);
}

GAME_FUNC(0x80019BE0, 0x6C) {
    Frame f(rdram, ctx);
    unlink_owned(rdram, ctx, R::kOwnerMusic, R::music_owner, f.arg_u32(0));
}

GAME_FUNC(0x80019C4C, 0x6C) {
    Frame f(rdram, ctx);
    unlink_owned(rdram, ctx, R::kOwnerEffect, R::effect_owner, f.arg_u32(0));
}

GAME_FUNC(0x80019CB8, 0x78) {
    Frame f(rdram, ctx);
    const int32_t type = f.arg_s32(0);
    const uint32_t slot = f.arg_u32(1);
    uint32_t r = f.get(SoundCommands::head);
    while (r != 0 && !(f.get(r, R::owner_kind) == R::kOwnerMusic && f.get(r, R::music_owner) == slot &&
                       type_of(rdram, r) == type)) {
        r = next_of(rdram, r);
    }
    f.ret(r);
}

// ---------------------------------------------------------------------------
// Ramps
// ---------------------------------------------------------------------------

GAME_FUNC(0x80019B5C, 0x38) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const int32_t length = f.get(r, R::ramp_length);
    if (length == 0) return;
    f.set(r, R::ramp_step, (f.get(r, R::ramp_target) - f.get(r, R::ramp_start)) / static_cast<float>(length));
}

GAME_FUNC(0x800199F0, 0x88) {
    Frame f(rdram, ctx);
    const uint32_t r = f.arg_u32(0);
    const int32_t done = f.get(r, R::ramp_done);
    if (done == 0) f.call<func_80019B5C>(r);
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

GAME_FUNC(0x80019D30, 0x48) {
    Frame f(rdram, ctx);
    const int16_t player = static_cast<int16_t>(f.arg_u32(0)), seq = static_cast<int16_t>(f.arg_u32(1));
    const int32_t value = f.arg_s32(2);
    const uint32_t r = make(rdram, ctx, R::kTypeStartSequence);
    if (r != 0) {
        f.set(r, R::player, player);
        f.set(r, R::param, seq);
        f.set(r, R::ramp_length, value);
    }
    f.ret(r);
}

GAME_FUNC(0x80019D78, 0x40) {
    Frame f(rdram, ctx);
    const int16_t player = static_cast<int16_t>(f.arg_u32(0)), fade = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t r = make(rdram, ctx, R::kTypeStopPlayer);
    if (r != 0) {
        f.set(r, R::player, player);
        f.set(r, R::param, fade);
        f.set(r, R::ramp_length, fade);
    }
    f.ret(r);
}

GAME_FUNC(0x800190A4, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(make(rdram, ctx, R::kTypePauseAll));
}
GAME_FUNC(0x800190D0, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(make(rdram, ctx, R::kTypeResumeAll));
}
GAME_FUNC(0x800190FC, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(make(rdram, ctx, R::kTypeResumeAllNotes));
}

GAME_FUNC(0x80019128, 0x38) {
    Frame f(rdram, ctx);
    const int16_t mode = static_cast<int16_t>(f.arg_u32(0));
    const uint32_t r = make(rdram, ctx, R::kTypeOutputMode);
    if (r != 0) f.set(r, R::param, mode);
    f.ret(r);
}

GAME_FUNC(0x80019EEC, 0xA4) {
    Frame f(rdram, ctx);
    const int16_t channel = static_cast<int16_t>(f.arg_u32(1));
    const uint32_t r = port_ramp(f, R::kTypeChannelPort, 2, 3);
    if (r != 0) f.set(r, R::channel, channel);
    f.ret(r);
}

GAME_FUNC(0x80019E98, 0x54) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(0), channel = f.arg_u32(1);
    const uint32_t port = f.arg_u32(2), value = f.arg_u32(3);
    f.call<func_80019EEC>(player, channel, port, 0, value, 0);
}

GAME_FUNC(0x80019E00, 0x98) {
    Frame f(rdram, ctx);
    f.ret(port_ramp(f, R::kTypeSequencePort, 1, 2));
}

GAME_FUNC(0x80019DB8, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t player = f.arg_u32(0), port = f.arg_u32(1);
    const uint32_t value = f.arg_u32(2);
    f.call<func_80019E00>(player, port, 0, value, 0);
}

GAME_FUNC(0x8001AB9C, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    const uint32_t r = alloc(rdram, ctx);
    if (r != 0) {
        f.set(r, R::owner_kind, R::kOwnerMusic);
        f.set(r, R::music_owner, slot);
        f.set(r, R::player, f.get(slot, MusicSlot::player));
    }
    f.ret(r);
}

GAME_FUNC(0x8001BABC, 0x48) {
    Frame f(rdram, ctx);
    const uint32_t slot = f.arg_u32(0);
    const uint32_t r = alloc(rdram, ctx);
    if (r != 0) {
        f.set(r, R::owner_kind, R::kOwnerEffect);
        f.set(r, R::effect_owner, slot);
        f.set(r, R::player, static_cast<int16_t>(EffectEngine::kPlayer));
        f.set(r, R::channel, f.get(slot, EffectSlot::channel));
    }
    f.ret(r);
}

// Configuration switch: the reset record goes first so that the effect
// sequence restart queued by the effect stop waits behind it.
GAME_FUNC(0x80019040, 0x64) {
    Frame f(rdram, ctx);
    const int16_t config = static_cast<int16_t>(f.arg_u32(0));
    const uint32_t r = make(rdram, ctx, R::kTypeReset);
    if (r != 0) f.set(r, R::param, config);
    f.call<func_8001AF80>();
    f.call<func_80019F90>();
    for (uint32_t player = 0; player < static_cast<uint32_t>(MusicPlayer::kCount); player++) {
        post32(rdram, ctx, AudioCmdEntry::word(AudioCmdEntry::kStopPlayer, player, 0, 0), 0);
    }
}

// ---------------------------------------------------------------------------
// The processor
// ---------------------------------------------------------------------------

GAME_FUNC(0x80019184, 0x82C) {
    Frame f(rdram, ctx);
    uint32_t r = f.get(SoundCommands::head);
    while (r != 0) {
        const int32_t type = type_of(rdram, r);
        const bool eligible = f.get(r, R::in_use) != 0 && type >= 0 && type <= R::kLastType &&
                              (f.get(SoundCommands::reset_pending) == 0 || type == R::kTypeResetWait);
        if (eligible && handle(rdram, ctx, r, type) == After::Unlink) {
            r = static_cast<uint32_t>(f.call<func_80019A78>(r));
        } else {
            r = next_of(rdram, r);
        }
    }
}
