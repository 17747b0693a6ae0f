// The sound-effect engine: each started effect gets a slot and one channel
// of the effect sequence on player 2 (stealing one by priority when none is
// free), is triggered through that channel's I/O ports, followed until it
// falls silent, and has its four parameters ramped through command records.
#include "game/function.h"
#include <cstdlib>

#include "game/records/effect_slot.h"
#include "game/records/sequence_player.h"
#include "game/records/sound_commands.h"
#include "sound/driver_players.h"
#include "sound/ramps.h"

namespace game::sound {
namespace {

using E = EffectSlot;

constexpr int kScoreChannels = 16;
// The score of a silent effect belongs to the game's read-only data; this
// is its value until the data's address is known.
constexpr float kSilentScore = 100.0f;

bool active(int32_t state) { return state >= E::kTaken && state <= E::kPlaying; }

int32_t state_of(uint8_t* rdram, uint32_t s) { return E::state.get(rdram, s); }
void set_state(uint8_t* rdram, uint32_t s, int32_t v) { E::state.set(rdram, s, v); }
int16_t channel_of(uint8_t* rdram, uint32_t s) { return E::channel.get(rdram, s); }

void drop_records(uint8_t* rdram, zadove_context* ctx, uint32_t s) { call<func_80019C4C>(rdram, ctx, s); }

void channel_port(uint8_t* rdram, zadove_context* ctx, int channel, int port, int value) {
    call<func_80019E98>(rdram, ctx, EffectEngine::kPlayer, channel, port, value);
}

// A channel sounds while its first layer is in use.
bool sounding(uint8_t* rdram, int channel) {
    const uint32_t player = static_cast<uint32_t>(EffectEngine::kPlayer);
    if (!player_enabled(rdram, player)) return false;
    const uint32_t c = player_channel(rdram, player, static_cast<uint32_t>(channel));
    return SeqChannel::layers.get(rdram, c, 0) != 0;
}

float score_of(uint8_t* rdram, uint32_t s) {
    if (RampTriple::target.get(rdram, E::volume.at(s)) != 0.0f) return E::priority.get(rdram, s);
    return kSilentScore;
}

uint32_t allocate(uint8_t* rdram) {
    uint32_t found = 0;
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (state_of(rdram, s) != E::kFree) continue;
        E::unused_06.set(rdram, s, -1);
        E::paused.set(rdram, s, 0);
        E::priority.set(rdram, s, 1.0f);
        RampTriple::target.set(rdram, E::volume.at(s), 1.0f);
        RampTriple::target.set(rdram, E::frequency.at(s), 1.0f);
        RampTriple::target.set(rdram, E::pan.at(s), 63.0f);
        RampTriple::target.set(rdram, E::fourth.at(s), 0.0f);
        found = s;
        break;
    }
    EffectEngine::last_slot.set(rdram, found);
    return found;
}

// The first active slot on the channel gives it up: a one-shot effect ends,
// a held one goes back to waiting for a channel.
void evict(uint8_t* rdram, zadove_context* ctx, int channel) {
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (!active(state_of(rdram, s)) || channel_of(rdram, s) != channel) continue;
        if (E::kind.get(rdram, s) == E::kOneShot) {
            set_state(rdram, s, E::kFree);
            drop_records(rdram, ctx, s);
        } else {
            set_state(rdram, s, E::kWaiting);
        }
        return;
    }
}

int choose_channel(uint8_t* rdram, zadove_context* ctx, uint32_t fresh) {
    float score[kScoreChannels];
    for (float& v : score) v = -1.0f;
    const int16_t group = E::group.get(rdram, fresh);
    int candidate = -1;
    float best = -1.0f;
    bool by_group = false;
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (!active(state_of(rdram, s))) continue;
        const int16_t ch = channel_of(rdram, s);
        const float sc = score_of(rdram, s);
        // A channel number outside the score table would write past it.
        if (ch >= 0 && ch < kScoreChannels) score[ch] = sc;
        if (group >= 0 && group == E::group.get(rdram, s)) {
            candidate = ch;
            best = sc;
            by_group = true;
        }
    }
    if (!by_group) {
        int count = EffectEngine::channel_count.get(rdram);
        if (count > kScoreChannels) count = kScoreChannels;
        for (int ch = 0; ch < count; ch++) {
            if (score[ch] == -1.0f) return ch;
            if (score[ch] > best) {
                best = score[ch];
                candidate = ch;
            }
        }
    }
    if (candidate < 0) return -1;
    const float own = score_of(rdram, fresh);
    const bool steal = state_of(rdram, fresh) == E::kWaiting ? best > own : best >= own;
    if (!steal) return -1;
    evict(rdram, ctx, candidate);
    return candidate;
}

void take_channel(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    set_state(rdram, s, E::kTaken);
    channel_port(rdram, ctx, channel_of(rdram, s), 1, 0);
}

void trigger(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    set_state(rdram, s, E::kTriggered);
    const int ch = channel_of(rdram, s);
    const int number = E::number.get(rdram, s);
    channel_port(rdram, ctx, ch, 0, 0);
    channel_port(rdram, ctx, ch, 4, number % 128);
    channel_port(rdram, ctx, ch, 5, number / 128);
    const struct {
        Embedded<RampTriple> triple;
        float value;
    } resets[] = {{E::volume, 1.0f}, {E::pan, 63.0f}, {E::frequency, 1.0f}, {E::fourth, 0.0f}};
    for (const auto& r : resets) {
        RampTriple::current.set(rdram, r.triple.at(s), r.value);
        RampTriple::frames_left.set(rdram, r.triple.at(s), 0);
    }
}

void queue_param(uint8_t* rdram, zadove_context* ctx, uint32_t s, Embedded<RampTriple> triple, int32_t type) {
    const uint32_t record = static_cast<uint32_t>(call<func_8001BABC>(rdram, ctx, s));
    // A full record pool loses nothing: the change is queued on a later frame.
    if (record == 0) return;
    SoundCmdRecord::type.set(rdram, record, type);
    ramp_into(rdram, record, triple.at(s));
}

void update_params(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    const int32_t st = state_of(rdram, s);
    if (st != E::kTriggered && st != E::kPlaying) return;
    auto diff = [&](Embedded<RampTriple> triple) {
        return std::abs(RampTriple::target.get(rdram, triple.at(s)) - RampTriple::current.get(rdram, triple.at(s)));
    };
    if (diff(E::frequency) > kFreqTolerance)
        queue_param(rdram, ctx, s, E::frequency, SoundCmdRecord::kTypeFrequency);
    if (diff(E::volume) > kVolumeTolerance) queue_param(rdram, ctx, s, E::volume, SoundCmdRecord::kTypeVolume);
    if (RampTriple::target.get(rdram, E::pan.at(s)) != RampTriple::current.get(rdram, E::pan.at(s)))
        queue_param(rdram, ctx, s, E::pan, SoundCmdRecord::kTypePan);
    if (diff(E::fourth) > kFourthTolerance) queue_param(rdram, ctx, s, E::fourth, SoundCmdRecord::kTypeFourth);
}

// (effect number, group, priority, pan, volume) of a start.
uint32_t start(uint8_t* rdram, zadove_context* ctx, int32_t kind) {
    const int16_t number = static_cast<int16_t>(arg_u32(rdram, ctx, 0));
    const int16_t group = static_cast<int16_t>(arg_u32(rdram, ctx, 1));
    const int16_t priority = static_cast<int16_t>(arg_u32(rdram, ctx, 2));
    const int16_t pan = static_cast<int16_t>(arg_u32(rdram, ctx, 3));
    const float volume = arg_word_f(rdram, ctx, 4);
    const uint32_t s = allocate(rdram);
    if (s == 0) return 0;
    E::kind.set(rdram, s, kind);
    E::number.set(rdram, s, number);
    E::group.set(rdram, s, group);
    E::priority.set(rdram, s, static_cast<float>(priority));
    ramp_to(rdram, E::pan.at(s), static_cast<float>(pan < 0 ? 0 : pan > 127 ? 127 : pan), 0);
    ramp_to(rdram, E::volume.at(s), volume < 0.0f ? 0.0f : volume, 0);
    const int ch = choose_channel(rdram, ctx, s);
    if (ch >= 0) {
        E::channel.set(rdram, s, static_cast<int16_t>(ch));
        take_channel(rdram, ctx, s);
    } else if (kind == E::kHeld) {
        set_state(rdram, s, E::kWaiting);
    }
    return s;
}

// (slot, value, frames) of a parameter setter; no slot sets nothing.
void set_param(const Frame& f, Embedded<RampTriple> triple, float value) {
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return;
    ramp_to(f.rdram, triple.at(s), value, static_cast<int16_t>(f.arg_u32(2)));
}

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

GAME_FUNC(0x8001B618, 0x54) {
    Frame f(rdram, ctx);
    f.ret(sounding(rdram, static_cast<int16_t>(f.arg_u32(0))) ? 1 : 0);
}

GAME_FUNC(0x8001B6F4, 0x3C) {
    Frame f(rdram, ctx);
    f.ret_f(score_of(rdram, f.arg_u32(0)));
}

GAME_FUNC(0x8001B2E0, 0xCC) {
    Frame f(rdram, ctx);
    f.ret(allocate(rdram));
}

GAME_FUNC(0x8001B66C, 0x88) {
    Frame f(rdram, ctx);
    evict(rdram, ctx, static_cast<int16_t>(f.arg_u32(0)));
}

GAME_FUNC(0x8001B3AC, 0x26C) {
    Frame f(rdram, ctx);
    f.ret(choose_channel(rdram, ctx, f.arg_u32(0)));
}

GAME_FUNC(0x8001B200, 0x3C) {
    Frame f(rdram, ctx);
    take_channel(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x8001B23C, 0xA4) {
    Frame f(rdram, ctx);
    trigger(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x8001BD40, 0x4) {
    Frame f(rdram, ctx);
    ramp_into(rdram, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x8001BB04, 0x164) {
    Frame f(rdram, ctx);
    update_params(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x8001B7B0, 0x9C) {
    Frame f(rdram, ctx);
    if (f.get(SoundCommands::reset_pending) != 0) return;
    start(rdram, ctx, EffectSlot::kOneShot);
}

GAME_FUNC(0x8001B84C, 0xB0) {
    Frame f(rdram, ctx);
    f.ret(start(rdram, ctx, EffectSlot::kHeld));
}

GAME_FUNC(0x8001B730, 0x40) {
    Frame f(rdram, ctx);
    f.call<func_8001B7B0>(static_cast<int32_t>(static_cast<int16_t>(f.arg_u32(0))), -1, 1, 63, 1.0f);
}

GAME_FUNC(0x8001B770, 0x40) {
    Frame f(rdram, ctx);
    f.call<func_8001B84C>(static_cast<int32_t>(static_cast<int16_t>(f.arg_u32(0))), -1, 1, 63, 1.0f);
}

GAME_FUNC(0x8001B8FC, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    // No slot (a full table at the start) has nothing to stop.
    if (s == 0 || f.get(s, EffectSlot::kind) != EffectSlot::kHeld) return;
    const int32_t st = state_of(rdram, s);
    if (st == EffectSlot::kTriggered || st == EffectSlot::kPlaying) channel_port(rdram, ctx, channel_of(rdram, s), 1, 0);
    set_state(rdram, s, EffectSlot::kFree);
    drop_records(rdram, ctx, s);
}

GAME_FUNC(0x8001B960, 0xF0) {
    Frame f(rdram, ctx);
    const bool pause = f.arg_s32(0) != 0;
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (state_of(rdram, s) == EffectSlot::kFree) continue;
        const Global<float> saved = EffectEngine::saved_frequency[i];
        const bool paused = f.get(s, EffectSlot::paused) != 0;
        const uint32_t frequency = EffectSlot::frequency.at(s);
        if (pause) {
            // A second pause must not save the paused frequency over the real one.
            if (!paused) f.set(saved, f.get(frequency, RampTriple::target));
            f.set(s, EffectSlot::paused, 1);
            ramp_to(rdram, frequency, 0.0f, 0);
        } else if (paused) {
            f.set(s, EffectSlot::paused, 0);
            ramp_to(rdram, frequency, f.get(saved), 0);
        }
    }
}

GAME_FUNC(0x8001AF80, 0x84) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (state_of(rdram, s) != EffectSlot::kFree) drop_records(rdram, ctx, s);
    }
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) set_state(rdram, EffectEngine::slots.at(i), EffectSlot::kFree);
    f.call<func_80019D30>(EffectEngine::kPlayer, 0, 0);
    f.call<func_80019DB8>(EffectEngine::kPlayer, 0, static_cast<int32_t>(f.get(EffectEngine::channel_count)));
}

GAME_FUNC(0x8001B004, 0x1FC) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        switch (state_of(rdram, s)) {
            case EffectSlot::kWaiting: {
                const int ch = choose_channel(rdram, ctx, s);
                if (ch >= 0) {
                    f.set(s, EffectSlot::channel, static_cast<int16_t>(ch));
                    take_channel(rdram, ctx, s);
                }
                break;
            }
            case EffectSlot::kTaken:
                if (!sounding(rdram, channel_of(rdram, s)) && f.get(s, EffectSlot::paused) == 0) trigger(rdram, ctx, s);
                break;
            case EffectSlot::kTriggered:
                if (sounding(rdram, channel_of(rdram, s))) set_state(rdram, s, EffectSlot::kPlaying);
                break;
            case EffectSlot::kPlaying:
                if (!sounding(rdram, channel_of(rdram, s))) {
                    set_state(rdram, s, EffectSlot::kFree);
                    drop_records(rdram, ctx, s);
                }
                break;
            default:
                break;
        }
        update_params(rdram, ctx, s);
    }
}

GAME_FUNC(0x8001BC68, 0x24) {
    Frame f(rdram, ctx);
    set_param(f, EffectSlot::volume, zadove_bits_to_float(f.arg_u32(1)));
}
GAME_FUNC(0x8001BC8C, 0x44) {
    Frame f(rdram, ctx);
    set_param(f, EffectSlot::pan, static_cast<float>(static_cast<uint8_t>(f.arg_u32(1))));
}
GAME_FUNC(0x8001BCD0, 0x24) {
    Frame f(rdram, ctx);
    set_param(f, EffectSlot::frequency, zadove_bits_to_float(f.arg_u32(1)));
}
GAME_FUNC(0x8001BCF4, 0x4C) {
    Frame f(rdram, ctx);
    set_param(f, EffectSlot::fourth, static_cast<float>(static_cast<uint8_t>(f.arg_u32(1))));
}
