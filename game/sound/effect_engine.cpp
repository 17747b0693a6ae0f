// The sound-effect engine: each started effect gets a slot and one channel
// of the effect sequence on player 2 (stealing one by priority when none is
// free), is triggered through that channel's I/O ports, followed until it
// falls silent, and has its four parameters ramped through command records.
#include "game/function.h"
#include <cstdlib>

#include "game/sections.h"
#include "sound/effect_engine.h"

namespace {

using namespace game::sound::s2;
namespace E = game::sound::s2::slot;

constexpr int kScoreChannels = 16;

int32_t state_of(uint8_t* rdram, uint32_t s) { return rd<int32_t>(rdram, s + E::kState); }
void set_state(uint8_t* rdram, uint32_t s, int32_t v) { wr<int32_t>(rdram, s + E::kState, v); }
int16_t channel_of(uint8_t* rdram, uint32_t s) { return rd<int16_t>(rdram, s + E::kChannel); }

void set_target(uint8_t* rdram, uint32_t s, uint32_t triple, float target, int16_t frames) {
    wr<float>(rdram, s + triple + E::kTarget, target);
    wr<int16_t>(rdram, s + triple + E::kFrames, frames);
}

void drop_records(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    game::call<func_80019C4C>(rdram, ctx, s);
}

void channel_port(uint8_t* rdram, zadove_context* ctx, int channel, int port, int value) {
    game::call_addr(rdram, ctx, cmd::kChannelPort, kEffectPlayer, channel, port, value);
}

bool sounding(uint8_t* rdram, int channel) {
    if ((rd<uint32_t>(rdram, kPlayer2) & 0x80000000u) == 0) return false;
    uint32_t c = rd<uint32_t>(rdram, kPlayer2 + kPlayerChannels + 4 * static_cast<uint32_t>(channel));
    return rd<uint32_t>(rdram, c + kChannelLayer0) != 0;
}

float score_of(uint8_t* rdram, uint32_t s) {
    if (rd<float>(rdram, s + E::kVolume + E::kTarget) != 0.0f) return rd<float>(rdram, s + E::kPriority);
    return kSilentScore;
}

uint32_t allocate(uint8_t* rdram) {
    uint32_t found = 0;
    for (int i = 0; i < E::kCount; i++) {
        uint32_t s = E::at(i);
        if (state_of(rdram, s) != E::kFree) continue;
        wr<int16_t>(rdram, s + E::kUnused06, -1);
        wr<uint8_t>(rdram, s + E::kPaused, 0);
        wr<float>(rdram, s + E::kPriority, 1.0f);
        wr<float>(rdram, s + E::kVolume + E::kTarget, 1.0f);
        wr<float>(rdram, s + E::kFreq + E::kTarget, 1.0f);
        wr<float>(rdram, s + E::kPan + E::kTarget, 63.0f);
        wr<float>(rdram, s + E::kFourth + E::kTarget, 0.0f);
        found = s;
        break;
    }
    wr<uint32_t>(rdram, kLastSlot, found);
    return found;
}

// The first active slot on the channel gives it up: a one-shot effect ends,
// a held one goes back to waiting for a channel.
void evict(uint8_t* rdram, zadove_context* ctx, int channel) {
    for (int i = 0; i < E::kCount; i++) {
        uint32_t s = E::at(i);
        if (!E::active(state_of(rdram, s)) || channel_of(rdram, s) != channel) continue;
        if (rd<int32_t>(rdram, s + E::kKind) == E::kOneShot) {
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
    int16_t group = rd<int16_t>(rdram, fresh + E::kGroup);
    int candidate = -1;
    float best = -1.0f;
    bool by_group = false;
    for (int i = 0; i < E::kCount; i++) {
        uint32_t s = E::at(i);
        if (!E::active(state_of(rdram, s))) continue;
        int16_t ch = channel_of(rdram, s);
        float sc = score_of(rdram, s);
        // A channel number outside the score table would write past it.
        if (ch >= 0 && ch < kScoreChannels) score[ch] = sc;
        if (group >= 0 && group == rd<int16_t>(rdram, s + E::kGroup)) {
            candidate = ch;
            best = sc;
            by_group = true;
        }
    }
    if (!by_group) {
        int count = rd<int16_t>(rdram, kChannelCount);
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
    float own = score_of(rdram, fresh);
    bool steal = state_of(rdram, fresh) == E::kWaiting ? best > own : best >= own;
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
    int ch = channel_of(rdram, s);
    int number = rd<int16_t>(rdram, s + E::kNumber);
    channel_port(rdram, ctx, ch, 0, 0);
    channel_port(rdram, ctx, ch, 4, number % 128);
    channel_port(rdram, ctx, ch, 5, number / 128);
    const struct {
        uint32_t triple;
        float value;
    } resets[] = {{E::kVolume, 1.0f}, {E::kPan, 63.0f}, {E::kFreq, 1.0f}, {E::kFourth, 0.0f}};
    for (const auto& r : resets) {
        wr<float>(rdram, s + r.triple + E::kCur, r.value);
        wr<int16_t>(rdram, s + r.triple + E::kFrames, 0);
    }
}

void queue_param(uint8_t* rdram, zadove_context* ctx, uint32_t s, uint32_t triple, int32_t type) {
    uint32_t record = static_cast<uint32_t>(game::call<func_8001BABC>(rdram, ctx, s));
    // A full record pool loses nothing: the change is queued on a later frame.
    if (record == 0) return;
    wr<int32_t>(rdram, record + cmd::kType, type);
    ramp_into(rdram, record, s + triple);
}

void update_params(uint8_t* rdram, zadove_context* ctx, uint32_t s) {
    int32_t st = state_of(rdram, s);
    if (st != E::kTriggered && st != E::kPlaying) return;
    auto diff = [&](uint32_t triple) {
        return std::abs(rd<float>(rdram, s + triple + E::kTarget) - rd<float>(rdram, s + triple + E::kCur));
    };
    if (diff(E::kFreq) > kFreqTolerance) queue_param(rdram, ctx, s, E::kFreq, cmd::kEffectFreq);
    if (diff(E::kVolume) > kVolumeTolerance) queue_param(rdram, ctx, s, E::kVolume, cmd::kEffectVolume);
    if (rd<float>(rdram, s + E::kPan + E::kTarget) != rd<float>(rdram, s + E::kPan + E::kCur))
        queue_param(rdram, ctx, s, E::kPan, cmd::kEffectPan);
    if (diff(E::kFourth) > kFourthTolerance) queue_param(rdram, ctx, s, E::kFourth, cmd::kEffectFourth);
}

uint32_t start(uint8_t* rdram, zadove_context* ctx, int32_t kind) {
    int16_t number = static_cast<int16_t>(ctx->r4);
    int16_t group = static_cast<int16_t>(ctx->r5);
    int16_t priority = static_cast<int16_t>(ctx->r6);
    int16_t pan = static_cast<int16_t>(ctx->r7);
    float volume = zadove_arg_f(rdram, ctx, 4);
    uint32_t s = allocate(rdram);
    if (s == 0) return 0;
    wr<int32_t>(rdram, s + E::kKind, kind);
    wr<int16_t>(rdram, s + E::kNumber, number);
    wr<int16_t>(rdram, s + E::kGroup, group);
    wr<float>(rdram, s + E::kPriority, static_cast<float>(priority));
    set_target(rdram, s, E::kPan, static_cast<float>(pan < 0 ? 0 : pan > 127 ? 127 : pan), 0);
    set_target(rdram, s, E::kVolume, volume < 0.0f ? 0.0f : volume, 0);
    int ch = choose_channel(rdram, ctx, s);
    if (ch >= 0) {
        wr<int16_t>(rdram, s + E::kChannel, static_cast<int16_t>(ch));
        take_channel(rdram, ctx, s);
    } else if (kind == E::kHeld) {
        set_state(rdram, s, E::kWaiting);
    }
    return s;
}

void set_param(uint8_t* rdram, zadove_context* ctx, uint32_t triple, float value) {
    uint32_t s = static_cast<uint32_t>(ctx->r4);
    if (s == 0) return;
    set_target(rdram, s, triple, value, static_cast<int16_t>(ctx->r6));
}

}  // namespace


GAME_FUNC(0x8001B618, 0x54) {
    Frame f(rdram, ctx);
    f.ret(sounding(rdram, static_cast<int16_t>(f.arg_u32(0))) ? 1 : 0);
}

GAME_FUNC(0x8001B6F4, 0x3C) {
    Frame f(rdram, ctx);
    ctx->f0.fl = score_of(rdram, f.arg_u32(0));
}

GAME_FUNC(0x8001B2E0, 0xCC) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(allocate(rdram)));
}

GAME_FUNC(0x8001B66C, 0x88) {
    Frame f(rdram, ctx);
    evict(rdram, ctx, static_cast<int16_t>(f.arg_u32(0))); }

GAME_FUNC(0x8001B3AC, 0x26C) {
    Frame f(rdram, ctx);
    f.ret(choose_channel(rdram, ctx, f.arg_u32(0)));
}

GAME_FUNC(0x8001B200, 0x3C) {
    Frame f(rdram, ctx);
    take_channel(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x8001B23C, 0xA4) {
    Frame f(rdram, ctx);
    trigger(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x8001BD40, 0x4) {
    Frame f(rdram, ctx);
    ramp_into(rdram, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x8001BB04, 0x164) {
    Frame f(rdram, ctx);
    update_params(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x8001B7B0, 0x9C) {
    if (rd<uint8_t>(rdram, kResetPending) != 0) return;
    start(rdram, ctx, E::kOneShot);
}

GAME_FUNC(0x8001B84C, 0xB0) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(start(rdram, ctx, E::kHeld)));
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
    uint32_t s = f.arg_u32(0);
    // No slot (a full table at the start) has nothing to stop.
    if (s == 0 || rd<int32_t>(rdram, s + E::kKind) != E::kHeld) return;
    int32_t st = state_of(rdram, s);
    if (st == E::kTriggered || st == E::kPlaying) channel_port(rdram, ctx, channel_of(rdram, s), 1, 0);
    set_state(rdram, s, E::kFree);
    drop_records(rdram, ctx, s);
}

GAME_FUNC(0x8001B960, 0xF0) {
    Frame f(rdram, ctx);
    bool pause = f.arg_s32(0) != 0;
    for (int i = 0; i < E::kCount; i++) {
        uint32_t s = E::at(i);
        if (state_of(rdram, s) == E::kFree) continue;
        uint32_t saved = kSavedFreq + 4 * static_cast<uint32_t>(i);
        bool paused = rd<uint8_t>(rdram, s + E::kPaused) != 0;
        if (pause) {
            // A second pause must not save the paused frequency over the real one.
            if (!paused) wr<float>(rdram, saved, rd<float>(rdram, s + E::kFreq + E::kTarget));
            wr<uint8_t>(rdram, s + E::kPaused, 1);
            set_target(rdram, s, E::kFreq, 0.0f, 0);
        } else if (paused) {
            wr<uint8_t>(rdram, s + E::kPaused, 0);
            set_target(rdram, s, E::kFreq, rd<float>(rdram, saved), 0);
        }
    }
}

GAME_FUNC(0x8001AF80, 0x84) {
    Frame f(rdram, ctx);
    for (int i = 0; i < E::kCount; i++) {
        uint32_t s = E::at(i);
        if (state_of(rdram, s) != E::kFree) drop_records(rdram, ctx, s);
    }
    for (int i = 0; i < E::kCount; i++) set_state(rdram, E::at(i), E::kFree);
    f.call_addr(cmd::kStartSequence, kEffectPlayer, 0, 0);
    f.call<func_80019DB8>(kEffectPlayer, 0,
                     static_cast<int32_t>(rd<int16_t>(rdram, kChannelCount)));
}

GAME_FUNC(0x8001B004, 0x1FC) {
    for (int i = 0; i < E::kCount; i++) {
        uint32_t s = E::at(i);
        switch (state_of(rdram, s)) {
            case E::kWaiting: {
                int ch = choose_channel(rdram, ctx, s);
                if (ch >= 0) {
                    wr<int16_t>(rdram, s + E::kChannel, static_cast<int16_t>(ch));
                    take_channel(rdram, ctx, s);
                }
                break;
            }
            case E::kTaken:
                if (!sounding(rdram, channel_of(rdram, s)) && rd<uint8_t>(rdram, s + E::kPaused) == 0)
                    trigger(rdram, ctx, s);
                break;
            case E::kTriggered:
                if (sounding(rdram, channel_of(rdram, s))) set_state(rdram, s, E::kPlaying);
                break;
            case E::kPlaying:
                if (!sounding(rdram, channel_of(rdram, s))) {
                    set_state(rdram, s, E::kFree);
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
    set_param(rdram, ctx, E::kVolume, zadove_bits_to_float(f.arg_u32(1)));
}
GAME_FUNC(0x8001BC8C, 0x44) {
    Frame f(rdram, ctx);
    set_param(rdram, ctx, E::kPan, static_cast<float>(static_cast<uint8_t>(f.arg_u32(1))));
}
GAME_FUNC(0x8001BCD0, 0x24) {
    Frame f(rdram, ctx);
    set_param(rdram, ctx, E::kFreq, zadove_bits_to_float(f.arg_u32(1)));
}
GAME_FUNC(0x8001BCF4, 0x4C) {
    Frame f(rdram, ctx);
    set_param(rdram, ctx, E::kFourth, static_cast<float>(static_cast<uint8_t>(f.arg_u32(1))));
}


