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

int32_t state_of(const Frame& f, uint32_t s) { return f.get(s, E::state); }
void set_state(const Frame& f, uint32_t s, int32_t v) { f.set(s, E::state, v); }
int16_t channel_of(const Frame& f, uint32_t s) { return f.get(s, E::channel); }

void drop_records(const Frame& f, uint32_t s) { f.call<sound_commands_drop_effect>(s); }

void channel_port(const Frame& f, int channel, int port, int value) {
    f.call<sound_command_channel_port>(EffectEngine::kPlayer, channel, port, value);
}

// A channel sounds while its first layer is in use.
bool sounding(const Frame& f, int channel) {
    const uint32_t player = static_cast<uint32_t>(EffectEngine::kPlayer);
    if (!player_enabled(f, player)) return false;
    const uint32_t c = player_channel(f, player, static_cast<uint32_t>(channel));
    return f.get(c, SeqChannel::layers[0]) != 0;
}

float score_of(const Frame& f, uint32_t s) {
    if (f.get(E::volume.at(s), RampTriple::target) != 0.0f) return f.get(s, E::priority);
    return kSilentScore;
}

uint32_t allocate(const Frame& f) {
    uint32_t found = 0;
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (state_of(f, s) != E::kFree) continue;
        f.set(s, E::unused_06, -1);
        f.set(s, E::paused, 0);
        f.set(s, E::priority, 1.0f);
        f.set(E::volume.at(s), RampTriple::target, 1.0f);
        f.set(E::frequency.at(s), RampTriple::target, 1.0f);
        f.set(E::pan.at(s), RampTriple::target, 63.0f);
        f.set(E::fourth.at(s), RampTriple::target, 0.0f);
        found = s;
        break;
    }
    f.set(EffectEngine::last_slot, found);
    return found;
}

// The first active slot on the channel gives it up: a one-shot effect ends,
// a held one goes back to waiting for a channel.
void evict(const Frame& f, int channel) {
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (!active(state_of(f, s)) || channel_of(f, s) != channel) continue;
        if (f.get(s, E::kind) == E::kOneShot) {
            set_state(f, s, E::kFree);
            drop_records(f, s);
        } else {
            set_state(f, s, E::kWaiting);
        }
        return;
    }
}

int choose_channel(const Frame& f, uint32_t fresh) {
    float score[kScoreChannels];
    for (float& v : score) v = -1.0f;
    const int16_t group = f.get(fresh, E::group);
    int candidate = -1;
    float best = -1.0f;
    bool by_group = false;
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (!active(state_of(f, s))) continue;
        const int16_t ch = channel_of(f, s);
        const float sc = score_of(f, s);
        // A channel number outside the score table would write past it.
        if (ch >= 0 && ch < kScoreChannels) score[ch] = sc;
        if (group >= 0 && group == f.get(s, E::group)) {
            candidate = ch;
            best = sc;
            by_group = true;
        }
    }
    if (!by_group) {
        int count = f.get(EffectEngine::channel_count);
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
    const float own = score_of(f, fresh);
    const bool steal = state_of(f, fresh) == E::kWaiting ? best > own : best >= own;
    if (!steal) return -1;
    evict(f, candidate);
    return candidate;
}

void take_channel(const Frame& f, uint32_t s) {
    set_state(f, s, E::kTaken);
    channel_port(f, channel_of(f, s), 1, 0);
}

void trigger(const Frame& f, uint32_t s) {
    set_state(f, s, E::kTriggered);
    const int ch = channel_of(f, s);
    const int number = f.get(s, E::number);
    channel_port(f, ch, 0, 0);
    channel_port(f, ch, 4, number % 128);
    channel_port(f, ch, 5, number / 128);
    const struct {
        Embedded<RampTriple> triple;
        float value;
    } resets[] = {{E::volume, 1.0f}, {E::pan, 63.0f}, {E::frequency, 1.0f}, {E::fourth, 0.0f}};
    for (const auto& r : resets) {
        f.set(r.triple.at(s), RampTriple::current, r.value);
        f.set(r.triple.at(s), RampTriple::frames_left, 0);
    }
}

void queue_param(const Frame& f, uint32_t s, Embedded<RampTriple> triple, int32_t type) {
    const uint32_t record = static_cast<uint32_t>(f.call<sound_command_for_effect>(s));
    // A full record pool loses nothing: the change is queued on a later frame.
    if (record == 0) return;
    f.set(record, SoundCmdRecord::type, type);
    ramp_into(f, record, triple.at(s));
}

void update_params(const Frame& f, uint32_t s) {
    if (f.call<effect_slot_live>(s) == 0) return;
    auto diff = [&](Embedded<RampTriple> triple) {
        return std::abs(f.get(triple.at(s), RampTriple::target) - f.get(triple.at(s), RampTriple::current));
    };
    if (diff(E::frequency) > kFreqTolerance) queue_param(f, s, E::frequency, SoundCmdRecord::kTypeFrequency);
    if (diff(E::volume) > kVolumeTolerance) queue_param(f, s, E::volume, SoundCmdRecord::kTypeVolume);
    if (f.get(E::pan.at(s), RampTriple::target) != f.get(E::pan.at(s), RampTriple::current))
        queue_param(f, s, E::pan, SoundCmdRecord::kTypePan);
    if (diff(E::fourth) > kFourthTolerance) queue_param(f, s, E::fourth, SoundCmdRecord::kTypeFourth);
}

// (effect number, group, priority, pan, volume) of a start.
uint32_t start(const Frame& f, int32_t kind) {
    const int16_t number = static_cast<int16_t>(f.arg_u32(0));
    const int16_t group = static_cast<int16_t>(f.arg_u32(1));
    const int16_t priority = static_cast<int16_t>(f.arg_u32(2));
    const int16_t pan = static_cast<int16_t>(f.arg_u32(3));
    const float volume = f.arg_word_f(4);
    const uint32_t s = allocate(f);
    if (s == 0) return 0;
    f.set(s, E::kind, kind);
    f.set(s, E::number, number);
    f.set(s, E::group, group);
    f.set(s, E::priority, static_cast<float>(priority));
    ramp_to(f, E::pan.at(s), static_cast<float>(pan < 0 ? 0 : pan > 127 ? 127 : pan), 0);
    ramp_to(f, E::volume.at(s), volume < 0.0f ? 0.0f : volume, 0);
    const int ch = choose_channel(f, s);
    if (ch >= 0) {
        f.set(s, E::channel, static_cast<int16_t>(ch));
        take_channel(f, s);
    } else if (kind == E::kHeld) {
        set_state(f, s, E::kWaiting);
    }
    return s;
}

// (slot, value, frames) of a parameter setter; no slot sets nothing.
void set_param(const Frame& f, Embedded<RampTriple> triple, float value) {
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return;
    ramp_to(f, triple.at(s), value, static_cast<int16_t>(f.arg_u32(2)));
}

}  // namespace
}  // namespace game::sound

using namespace game;
using namespace game::sound;

// Channel sounding: a0 = channel; 1 while the effect player is enabled and the
// channel plays.
GAME_FUNC(0x8001B618, 0x54, effect_channel_sounding) {
    Frame f(rdram, ctx);
    f.ret(sounding(f, static_cast<int16_t>(f.arg_u32(0))) ? 1 : 0);
}

// effect_score: score of an active effect: a0 = slot; its priority, or the silent score
// while its volume target is 0.
GAME_FUNC(0x8001B6F4, 0x3C, effect_score) {
    Frame f(rdram, ctx);
    f.ret_f(score_of(f, f.arg_u32(0)));
}

// Allocate a slot: the first free slot, set to its start values; it stays free
// until it has a channel. 0 when the table is full.
GAME_FUNC(0x8001B2E0, 0xCC, effect_slot_alloc) {
    Frame f(rdram, ctx);
    f.ret(allocate(f));
}

// Evict: a0 = channel; the first active effect on it gives it up. A one-shot
// effect ends, a held one waits for a channel again.
GAME_FUNC(0x8001B66C, 0x88, effect_evict) {
    Frame f(rdram, ctx);
    evict(f, static_cast<int16_t>(f.arg_u32(0)));
}

// Channel choice: a0 = the new slot; its group's channel or a free one, else
// the channel of the highest score when that score is not below the new
// effect's, whose effect is then evicted. -1 when none.
GAME_FUNC(0x8001B3AC, 0x26C, effect_choose_channel) {
    Frame f(rdram, ctx);
    f.ret(choose_channel(f, f.arg_u32(0)));
}

// Take a channel: a0 = slot; the channel's start port is cleared.
GAME_FUNC(0x8001B200, 0x3C, effect_take_channel) {
    Frame f(rdram, ctx);
    take_channel(f, f.arg_u32(0));
}

// Trigger: a0 = slot; the effect's number goes to the channel's ports.
GAME_FUNC(0x8001B23C, 0xA4, effect_trigger) {
    Frame f(rdram, ctx);
    trigger(f, f.arg_u32(0));
}

// effect_ramp_into: ramp into a record: a0 = command record, a1 = ramp; one step of the ramp
// becomes the record's value.
GAME_FUNC(0x8001BD40, 0xF0, effect_ramp_into) {
    Frame f(rdram, ctx);
    ramp_into(f, f.arg_u32(0), f.arg_u32(1));
}

// Parameter update: a0 = slot; the frequency, volume, pan and fourth parameter
// that moved enough go to the driver.
GAME_FUNC(0x8001BB04, 0x164, effect_update_params) {
    Frame f(rdram, ctx);
    update_params(f, f.arg_u32(0));
}

// effect_start: start a one-shot effect: a0 = number, a1 = group, a2 = priority, a3 = pan,
// a4 = volume. Nothing while a driver reset is pending.
GAME_FUNC(0x8001B7B0, 0x9C, effect_start) {
    Frame f(rdram, ctx);
    if (f.get(SoundCommands::reset_pending) != 0) return;
    start(f, EffectSlot::kOneShot);
}

// effect_start_held: start a held effect: the same arguments; the slot, 0 when the table is full.
GAME_FUNC(0x8001B84C, 0xB0, effect_start_held) {
    Frame f(rdram, ctx);
    f.ret(start(f, EffectSlot::kHeld));
}

// effect_start_plain: start a one-shot effect with the plain settings: a0 = number. Nothing in the
// main segment calls it.
GAME_FUNC(0x8001B730, 0x40, effect_start_plain) {
    Frame f(rdram, ctx);
    f.call<effect_start>(static_cast<int32_t>(static_cast<int16_t>(f.arg_u32(0))), -1, 1, 63, 1.0f);
}

// effect_start_held_plain: start a held effect with the plain settings: a0 = number. Nothing in the
// main segment calls it.
GAME_FUNC(0x8001B770, 0x40, effect_start_held_plain) {
    Frame f(rdram, ctx);
    f.call<effect_start_held>(static_cast<int32_t>(static_cast<int16_t>(f.arg_u32(0))), -1, 1, 63, 1.0f);
}

// effect_stop_held: stop a held effect: a0 = slot; a one-shot effect is not stopped.
GAME_FUNC(0x8001B8FC, 0x64, effect_stop_held) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    // No slot (a full table at the start) has nothing to stop.
    if (s == 0 || f.get(s, EffectSlot::kind) != EffectSlot::kHeld) return;
    if (f.call<effect_slot_live>(s) != 0) channel_port(f, channel_of(f, s), 1, 0);
    set_state(f, s, EffectSlot::kFree);
    drop_records(f, s);
}

// Pause effects: a0 = 1 pause, 0 resume; a paused effect holds its frequency
// at 0 and gets its own back on resume.
GAME_FUNC(0x8001B960, 0xF0, effects_pause) {
    Frame f(rdram, ctx);
    const bool pause = f.arg_s32(0) != 0;
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (state_of(f, s) == EffectSlot::kFree) continue;
        const Global<float> saved = EffectEngine::saved_frequency[i];
        const bool paused = f.get(s, EffectSlot::paused) != 0;
        const uint32_t frequency = EffectSlot::frequency.at(s);
        if (pause) {
            // A second pause must not save the paused frequency over the real one.
            if (!paused) f.set(saved, f.get(frequency, RampTriple::target));
            f.set(s, EffectSlot::paused, 1);
            ramp_to(f, frequency, 0.0f, 0);
        } else if (paused) {
            f.set(s, EffectSlot::paused, 0);
            ramp_to(f, frequency, f.get(saved), 0);
        }
    }
}

// effect_slot_live: a0 = slot; r2 = 1 while the slot's effect is triggered or
// playing, else 0. No slot (0) is not live.
GAME_FUNC(0x8001BA50, 0x6C, effect_slot_live) {
    Frame f(rdram, ctx);
    const uint32_t s = f.arg_u32(0);
    if (s == 0) return f.ret(0);
    const int32_t st = state_of(f, s);
    f.ret(st == E::kTriggered || st == E::kPlaying ? 1 : 0);
}

// Stop all effects: every slot freed and the effect sequence started over with
// its channel count.
GAME_FUNC(0x8001AF80, 0x84, effects_stop_all) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        if (state_of(f, s) != EffectSlot::kFree) drop_records(f, s);
    }
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) set_state(f, EffectEngine::slots.at(i), EffectSlot::kFree);
    f.call<sound_command_start_sequence>(EffectEngine::kPlayer, 0, 0);
    f.call<sound_command_sequence_port>(EffectEngine::kPlayer, 0,
                                        static_cast<int32_t>(f.get(EffectEngine::channel_count)));
}

// Effect update: once per frame, each slot's state steps, then its parameters.
GAME_FUNC(0x8001B004, 0x1FC, effects_update) {
    Frame f(rdram, ctx);
    for (uint32_t i = 0; i < EffectEngine::slots.count; i++) {
        const uint32_t s = EffectEngine::slots.at(i);
        switch (state_of(f, s)) {
            case EffectSlot::kWaiting: {
                const int ch = choose_channel(f, s);
                if (ch >= 0) {
                    f.set(s, EffectSlot::channel, static_cast<int16_t>(ch));
                    take_channel(f, s);
                }
                break;
            }
            case EffectSlot::kTaken:
                if (!sounding(f, channel_of(f, s)) && f.get(s, EffectSlot::paused) == 0) trigger(f, s);
                break;
            case EffectSlot::kTriggered:
                if (sounding(f, channel_of(f, s))) set_state(f, s, EffectSlot::kPlaying);
                break;
            case EffectSlot::kPlaying:
                if (!sounding(f, channel_of(f, s))) {
                    set_state(f, s, EffectSlot::kFree);
                    drop_records(f, s);
                }
                break;
            default:
                break;
        }
        update_params(f, s);
    }
}

// Set volume: a0 = slot, a1 = volume (f32), a2 = frames.
GAME_FUNC(0x8001BC68, 0x24, effect_set_volume) {
    Frame f(rdram, ctx);
    set_param(f, EffectSlot::volume, zadove_bits_to_float(f.arg_u32(1)));
}

// Set pan: a0 = slot, a1 = pan, a2 = frames.
GAME_FUNC(0x8001BC8C, 0x44, effect_set_pan) {
    Frame f(rdram, ctx);
    set_param(f, EffectSlot::pan, static_cast<float>(static_cast<uint8_t>(f.arg_u32(1))));
}

// Set frequency: a0 = slot, a1 = frequency (f32), a2 = frames.
GAME_FUNC(0x8001BCD0, 0x24, effect_set_frequency) {
    Frame f(rdram, ctx);
    set_param(f, EffectSlot::frequency, zadove_bits_to_float(f.arg_u32(1)));
}

// effect_set_fourth: set the fourth parameter: a0 = slot, a1 = value, a2 = frames.
GAME_FUNC(0x8001BCF4, 0x4C, effect_set_fourth) {
    Frame f(rdram, ctx);
    set_param(f, EffectSlot::fourth, static_cast<float>(static_cast<uint8_t>(f.arg_u32(1))));
}
