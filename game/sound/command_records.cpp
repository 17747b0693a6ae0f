// The music command processor: every change the sound layer wants from the
// driver is queued as a record in one ordered list, and once a frame the
// records that are ready become driver commands. Ramps stay queued and post
// one value per frame; a driver reset holds back everything behind it.
#include "game/function.h"
#include <cmath>

#include "game/sections.h"
#include "sound/sound_layer.h"

namespace {

using namespace game::sound;
namespace R = game::sound::cmd_record;

template <class... Args>
gpr call(uint8_t* rdram, zadove_context* ctx, uint32_t address, Args... args) {
    return game::call_addr(rdram, ctx, address, args...);
}

int32_t type_of(uint8_t* rdram, uint32_t r) { return rd<int32_t>(rdram, r + R::kType); }
uint32_t next_of(uint8_t* rdram, uint32_t r) { return rd<uint32_t>(rdram, r + R::kNext); }
int16_t player_of(uint8_t* rdram, uint32_t r) { return rd<int16_t>(rdram, r + R::kPlayer); }

// Low byte of a float truncated to an integer; values the integer cannot
// hold become 0 rather than undefined behaviour.
uint32_t low_byte(float f) {
    if (!std::isfinite(f) || f >= 2147483648.0f || f < -2147483648.0f) return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(f)) & 0xFF;
}

uint32_t alloc(uint8_t* rdram, zadove_context* ctx) { return static_cast<uint32_t>(game::call<func_80019AC4>(rdram, ctx)); }

uint32_t make(uint8_t* rdram, zadove_context* ctx, int32_t type) {
    uint32_t r = alloc(rdram, ctx);
    if (r != 0) wr<int32_t>(rdram, r + R::kType, type);
    return r;
}

void set_ramp(uint8_t* rdram, zadove_context* ctx, uint32_t r, int16_t start, int16_t target, int16_t frames) {
    wr<float>(rdram, r + R::kStart, static_cast<float>(start));
    wr<float>(rdram, r + R::kTarget, static_cast<float>(target));
    wr<int32_t>(rdram, r + R::kLength, frames);
    if (frames != 0) game::call<func_80019B5C>(rdram, ctx, r);
}

void post32(uint8_t* rdram, zadove_context* ctx, uint32_t word, uint32_t value) {
    call(rdram, ctx, addr::kPost32, word, value);
}
void post16(uint8_t* rdram, zadove_context* ctx, uint32_t word, uint32_t value) {
    call(rdram, ctx, addr::kPost16, word, value & 0xFFFF);
}
void post8(uint8_t* rdram, zadove_context* ctx, uint32_t word, uint32_t value) {
    call(rdram, ctx, addr::kPost8, word, value & 0xFF);
}

bool music_owner_live(uint8_t* rdram, uint32_t r) {
    if (rd<int32_t>(rdram, r + R::kOwnerKind) != R::kOwnerMusic) return false;
    uint32_t slot = rd<uint32_t>(rdram, r + R::kMusicOwner);
    if (slot == 0) return false;
    int32_t state = rd<int32_t>(rdram, slot + kMusicSlotState);
    return state == 0 || state == 3 || state == 5;
}

bool effect_owner_live(uint8_t* rdram, uint32_t r) {
    if (rd<int32_t>(rdram, r + R::kOwnerKind) != R::kOwnerEffect) return false;
    uint32_t slot = rd<uint32_t>(rdram, r + R::kEffectOwner);
    if (slot == 0) return false;
    int32_t state = rd<int32_t>(rdram, slot + kEffectSlotState);
    return state == 3 || state == 4;
}

bool player_enabled(uint8_t* rdram, uint32_t player) {
    return player < kPlayerCount && (rd<uint32_t>(rdram, kMusicPlayers + kMusicPlayerSize * player) & 0x80000000u) != 0;
}

bool channel_enabled(uint8_t* rdram, uint32_t player, uint32_t channel) {
    if (!player_enabled(rdram, player) || channel >= 16) return false;
    uint32_t record = rd<uint32_t>(rdram, kMusicPlayers + kMusicPlayerSize * player + kPlayerChannels + 4 * channel);
    return record != 0 && (rd<uint32_t>(rdram, record) & 0x80000000u) != 0;
}

uint32_t slot_player(uint8_t* rdram, uint32_t r) {
    return static_cast<uint32_t>(rd<int16_t>(rdram, rd<uint32_t>(rdram, r + R::kMusicOwner) + music_slot::kPlayer));
}
uint32_t effect_channel(uint8_t* rdram, uint32_t r) {
    return static_cast<uint32_t>(rd<int16_t>(rdram, rd<uint32_t>(rdram, r + R::kEffectOwner) + kEffectSlotChannel));
}

// Returns true when the ramp has reached its target.
bool ramp(uint8_t* rdram, zadove_context* ctx, uint32_t r) { return game::call<func_800199F0>(rdram, ctx, r) != 0; }
float current(uint8_t* rdram, uint32_t r) { return rd<float>(rdram, r + R::kCurrent); }
uint32_t value_word(uint8_t* rdram, uint32_t r) { return rd<uint32_t>(rdram, r + R::kValue); }
float value_float(uint8_t* rdram, uint32_t r) { return rd<float>(rdram, r + R::kValue); }

enum class After { Keep, Unlink };

// One record of the walk; says whether it leaves the list.
After handle(uint8_t* rdram, zadove_context* ctx, uint32_t r, int32_t type) {
    uint32_t player = static_cast<uint32_t>(player_of(rdram, r));
    uint32_t channel = static_cast<uint32_t>(rd<int16_t>(rdram, r + R::kChannel));
    int16_t param = rd<int16_t>(rdram, r + R::kParam);
    bool music = music_owner_live(rdram, r);
    bool effect = effect_owner_live(rdram, r);
    auto unlink_if = [](bool done) { return done ? After::Unlink : After::Keep; };

    switch (type) {
        case 0:
            post32(rdram, ctx, command_word(op::kStartSeq, player, param, 0), rd<uint32_t>(rdram, r + R::kLength));
            return After::Unlink;
        case 1:
            post32(rdram, ctx, command_word(op::kStopSeq, player, 0, 0), rd<uint32_t>(rdram, r + R::kLength));
            return After::Unlink;
        case 2: post32(rdram, ctx, command_word(op::kPauseAll, 0, 0, 0), 0); return After::Unlink;
        case 3: post32(rdram, ctx, command_word(op::kResumeAll, 0, 0, 0), 0); return After::Unlink;
        case 4: post32(rdram, ctx, command_word(op::kResumeAll, 0, 0, 0), 1); return After::Unlink;
        case 5:
            if (param >= 0 && param <= 3) post32(rdram, ctx, command_word(op::kOutputMode, 0, 0, 0), param);
            return After::Unlink;
        case 6:
            if (music) {
                bool done = ramp(rdram, ctx, r);
                float v = current(rdram, r);
                post32(rdram, ctx, command_word(op::kChannelVolume, slot_player(rdram, r), channel, 0),
                       zadove_float_to_bits(v));
                uint32_t slot = rd<uint32_t>(rdram, r + R::kMusicOwner);
                wr<float>(rdram, slot + kMusicSlotChannelValues + 4 * (channel & 0xF), v);
                return unlink_if(done);
            }
            if (effect) {
                post32(rdram, ctx, command_word(op::kChannelVolume, player, effect_channel(rdram, r), 0),
                       value_word(rdram, r));
                return After::Unlink;
            }
            return After::Keep;
        case 7:
            if (!effect) return After::Keep;
            post8(rdram, ctx, command_word(op::kChannelPan, player, effect_channel(rdram, r), 0),
                  low_byte(value_float(rdram, r)));
            return After::Unlink;
        case 8:
            if (music) {
                uint32_t p = slot_player(rdram, r);
                post16(rdram, ctx, command_word(op::kChannelMask, p, 0, 0),
                       rd<uint16_t>(rdram, rd<uint32_t>(rdram, r + R::kMaskAddr)));
                post32(rdram, ctx, command_word(op::kChannelFreq, p, op::kAllChannels, 0), value_word(rdram, r));
                return After::Unlink;
            }
            if (effect) {
                post32(rdram, ctx, command_word(op::kChannelFreq, player, effect_channel(rdram, r), 0),
                       value_word(rdram, r));
                return After::Unlink;
            }
            return After::Keep;
        case 10:
            if (music) {
                bool done = ramp(rdram, ctx, r);
                float v = current(rdram, r);
                uint32_t p = slot_player(rdram, r);
                for (uint32_t ch = 0; ch < 16; ch++) {
                    post8(rdram, ctx, command_word(op::kChannelFourth, p, ch, 0), low_byte(v));
                }
                wr<float>(rdram, rd<uint32_t>(rdram, r + R::kMusicOwner) + kMusicSlotFourth, v);
                return unlink_if(done);
            }
            if (effect) {
                post8(rdram, ctx, command_word(op::kChannelFourth, player, effect_channel(rdram, r), 0),
                      low_byte(value_float(rdram, r)));
                return After::Unlink;
            }
            return After::Keep;
        case 11: {
            if (rd<int32_t>(rdram, r + R::kOwnerKind) != R::kOwnerMusic) return After::Keep;
            uint32_t p = slot_player(rdram, r);
            uint16_t mask = rd<uint16_t>(rdram, rd<uint32_t>(rdram, r + R::kMaskAddr));
            // Set the flag on the mask's channels, then clear it on all others.
            post16(rdram, ctx, command_word(op::kChannelMask, p, 0, 0), mask);
            post8(rdram, ctx, command_word(op::kChannelFlag, p, op::kAllChannels, 0), 1);
            post16(rdram, ctx, command_word(op::kChannelMask, p, 0, 0), mask ^ 0xFFFFu);
            post8(rdram, ctx, command_word(op::kChannelFlag, p, op::kAllChannels, 0), 0);
            return After::Unlink;
        }
        case 12: {
            if (!channel_enabled(rdram, player, channel)) return After::Keep;
            bool done = ramp(rdram, ctx, r);
            post8(rdram, ctx, command_word(op::kChannelPort, player, channel, param), low_byte(current(rdram, r)));
            return unlink_if(done);
        }
        case 13:
            if (!music) return After::Keep;
            post32(rdram, ctx, command_word(op::kPlayerVolume, slot_player(rdram, r), 0, 0), value_word(rdram, r));
            return After::Unlink;
        case 15: {
            if (!music) return After::Keep;
            float v = value_float(rdram, r);
            int32_t n = (std::isfinite(v) && v < 2147483648.0f && v >= -2147483648.0f) ? static_cast<int32_t>(v) : 0;
            post32(rdram, ctx, command_word(op::kPlayerParam, slot_player(rdram, r), 0, 0), static_cast<uint32_t>(n));
            return After::Unlink;
        }
        case 17: {
            bool done = ramp(rdram, ctx, r);
            post8(rdram, ctx, command_word(op::kSeqPort, player, 0, param), low_byte(current(rdram, r)));
            return unlink_if(done);
        }
        case R::kResetWait:
            if (call(rdram, ctx, addr::kResetDone) == 0) return After::Keep;
            wr<uint8_t>(rdram, kResetPending, 0);
            return After::Unlink;
        case R::kReset:
            call(rdram, ctx, addr::kResetRequest, static_cast<int32_t>(param));
            wr<int32_t>(rdram, r + R::kType, R::kResetWait);
            wr<uint8_t>(rdram, kResetPending, 1);
            return After::Keep;
        default:  // 9, 14, 16: leave only with their owner
            return After::Keep;
    }
}

void unlink_owned(uint8_t* rdram, zadove_context* ctx, int32_t kind, uint32_t field, uint32_t slot) {
    uint32_t r = rd<uint32_t>(rdram, R::kHead);
    while (r != 0) {
        if (rd<int32_t>(rdram, r + R::kOwnerKind) == kind && rd<uint32_t>(rdram, r + field) == slot) {
            r = static_cast<uint32_t>(game::call<func_80019A78>(rdram, ctx, r));
        } else {
            r = next_of(rdram, r);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Record pool
// ---------------------------------------------------------------------------

GAME_FUNC(0x800199B0, 0x40) {
    wr<uint32_t>(rdram, R::kHead, 0);
    for (uint32_t i = 0; i < R::kCount; i++) wr<int32_t>(rdram, R::kPool + R::kSize * i + R::kInUse, 0);
}

GAME_FUNC(0x80019160, 0x24) {
    Frame f(rdram, ctx);
    f.call<func_800199B0>();
    wr<uint8_t>(rdram, kResetPending, 0);
}

GAME_FUNC(0x80019B94, 0xC) {
    Frame f(rdram, ctx);
    f.ret(rd<uint32_t>(rdram, R::kHead)); }

GAME_FUNC(0x80019BA0, 0x40) {
    Frame f(rdram, ctx);
    uint32_t r = rd<uint32_t>(rdram, R::kHead);
    while (r != 0 && next_of(rdram, r) != 0) r = next_of(rdram, r);
    f.ret(r);
}

GAME_FUNC(0x80019AC4, 0x98) {
    Frame f(rdram, ctx);
    uint32_t r = 0;
    for (uint32_t i = 0; i < R::kCount; i++) {
        uint32_t candidate = R::kPool + R::kSize * i;
        if (rd<int32_t>(rdram, candidate + R::kInUse) == 0) {
            r = candidate;
            break;
        }
    }
    if (r == 0) {
        f.ret(0);
        return;
    }
    uint32_t tail = static_cast<uint32_t>(f.call<func_80019BA0>());
    wr<int32_t>(rdram, r + R::kInUse, 1);
    wr<int32_t>(rdram, r + R::kOwnerKind, R::kOwnerNone);
    wr<int32_t>(rdram, r + R::kDone, 0);
    wr<uint32_t>(rdram, r + R::kPrev, tail);
    wr<uint32_t>(rdram, r + R::kNext, 0);
    if (tail != 0) {
        wr<uint32_t>(rdram, tail + R::kNext, r);
    } else {
        wr<uint32_t>(rdram, R::kHead, r);
    }
    f.ret(r);
}

GAME_FUNC(0x80019A78, 0x4C) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    uint32_t prev = rd<uint32_t>(rdram, r + R::kPrev);
    uint32_t next = next_of(rdram, r);
    if (prev != 0) {
        wr<uint32_t>(rdram, prev + R::kNext, next);
    } else {
        wr<uint32_t>(rdram, R::kHead, next);
    }
    if (next != 0) wr<uint32_t>(rdram, next + R::kPrev, prev);
    wr<int32_t>(rdram, r + R::kInUse, 0);
    f.ret(next);
}

GAME_FUNC(0x80019BE0, 0x6C) {
    Frame f(rdram, ctx);
    unlink_owned(rdram, ctx, R::kOwnerMusic, R::kMusicOwner, f.arg_u32(0));
}

GAME_FUNC(0x80019C4C, 0x6C) {
    Frame f(rdram, ctx);
    unlink_owned(rdram, ctx, R::kOwnerEffect, R::kEffectOwner, f.arg_u32(0));
}

GAME_FUNC(0x80019CB8, 0x78) {
    Frame f(rdram, ctx);
    int32_t type = f.arg_s32(0);
    uint32_t slot = f.arg_u32(1);
    uint32_t r = rd<uint32_t>(rdram, R::kHead);
    while (r != 0 && !(rd<int32_t>(rdram, r + R::kOwnerKind) == R::kOwnerMusic &&
                       rd<uint32_t>(rdram, r + R::kMusicOwner) == slot && type_of(rdram, r) == type)) {
        r = next_of(rdram, r);
    }
    f.ret(r);
}

// ---------------------------------------------------------------------------
// Ramps
// ---------------------------------------------------------------------------

GAME_FUNC(0x80019B5C, 0x38) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    int32_t length = rd<int32_t>(rdram, r + R::kLength);
    if (length == 0) return;
    float step = (rd<float>(rdram, r + R::kTarget) - rd<float>(rdram, r + R::kStart)) / static_cast<float>(length);
    wr<float>(rdram, r + R::kStep, step);
}

GAME_FUNC(0x800199F0, 0x88) {
    Frame f(rdram, ctx);
    uint32_t r = f.arg_u32(0);
    int32_t done = rd<int32_t>(rdram, r + R::kDone);
    if (done == 0) f.call<func_80019B5C>(r);
    if (done < rd<int32_t>(rdram, r + R::kLength)) {
        float v = rd<float>(rdram, r + R::kStep) * static_cast<float>(done) + rd<float>(rdram, r + R::kStart);
        wr<float>(rdram, r + R::kCurrent, v);
        wr<int32_t>(rdram, r + R::kDone, done + 1);
        f.ret(0);
    } else {
        wr<float>(rdram, r + R::kCurrent, rd<float>(rdram, r + R::kTarget));
        f.ret(1);
    }
}

// ---------------------------------------------------------------------------
// Record makers
// ---------------------------------------------------------------------------

GAME_FUNC(0x80019D30, 0x48) {
    Frame f(rdram, ctx);
    int16_t player = static_cast<int16_t>(f.arg_u32(0)), seq = static_cast<int16_t>(f.arg_u32(1));
    int32_t value = f.arg_s32(2);
    uint32_t r = make(rdram, ctx, 0);
    if (r != 0) {
        wr<int16_t>(rdram, r + R::kPlayer, player);
        wr<int16_t>(rdram, r + R::kParam, seq);
        wr<int32_t>(rdram, r + R::kLength, value);
    }
    f.ret(r);
}

GAME_FUNC(0x80019D78, 0x40) {
    Frame f(rdram, ctx);
    int16_t player = static_cast<int16_t>(f.arg_u32(0)), fade = static_cast<int16_t>(f.arg_u32(1));
    uint32_t r = make(rdram, ctx, 1);
    if (r != 0) {
        wr<int16_t>(rdram, r + R::kPlayer, player);
        wr<int16_t>(rdram, r + R::kParam, fade);
        wr<int32_t>(rdram, r + R::kLength, fade);
    }
    f.ret(r);
}

GAME_FUNC(0x800190A4, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(make(rdram, ctx, 2)); }
GAME_FUNC(0x800190D0, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(make(rdram, ctx, 3)); }
GAME_FUNC(0x800190FC, 0x2C) {
    Frame f(rdram, ctx);
    f.ret(make(rdram, ctx, 4)); }

GAME_FUNC(0x80019128, 0x38) {
    Frame f(rdram, ctx);
    int16_t mode = static_cast<int16_t>(f.arg_u32(0));
    uint32_t r = make(rdram, ctx, 5);
    if (r != 0) wr<int16_t>(rdram, r + R::kParam, mode);
    f.ret(r);
}

GAME_FUNC(0x80019EEC, 0xA4) {
    Frame f(rdram, ctx);
    int16_t player = static_cast<int16_t>(f.arg_u32(0));
    int16_t channel = static_cast<int16_t>(f.arg_u32(1));
    int16_t port = static_cast<int16_t>(f.arg_u32(2));
    int16_t start = static_cast<int16_t>(f.arg_u32(3));
    int16_t target = static_cast<int16_t>(f.arg_u32(4));
    int16_t frames = static_cast<int16_t>(f.arg_u32(5));
    uint32_t r = make(rdram, ctx, 12);
    if (r != 0) {
        wr<int16_t>(rdram, r + R::kPlayer, player);
        wr<int16_t>(rdram, r + R::kChannel, channel);
        wr<int16_t>(rdram, r + R::kParam, port);
        set_ramp(rdram, ctx, r, start, target, frames);
    }
    f.ret(r);
}

GAME_FUNC(0x80019E98, 0x54) {
    Frame f(rdram, ctx);
    uint32_t player = f.arg_u32(0), channel = f.arg_u32(1);
    uint32_t port = f.arg_u32(2), value = f.arg_u32(3);
    f.call<func_80019EEC>(player, channel, port, 0, value, 0);
}

GAME_FUNC(0x80019E00, 0x98) {
    Frame f(rdram, ctx);
    int16_t player = static_cast<int16_t>(f.arg_u32(0));
    int16_t port = static_cast<int16_t>(f.arg_u32(1));
    int16_t start = static_cast<int16_t>(f.arg_u32(2));
    int16_t target = static_cast<int16_t>(f.arg_u32(3));
    int16_t frames = static_cast<int16_t>(f.arg_u32(4));
    uint32_t r = make(rdram, ctx, 17);
    if (r != 0) {
        wr<int16_t>(rdram, r + R::kPlayer, player);
        wr<int16_t>(rdram, r + R::kParam, port);
        set_ramp(rdram, ctx, r, start, target, frames);
    }
    f.ret(r);
}

GAME_FUNC(0x80019DB8, 0x48) {
    Frame f(rdram, ctx);
    uint32_t player = f.arg_u32(0), port = f.arg_u32(1);
    uint32_t value = f.arg_u32(2);
    f.call<func_80019E00>(player, port, 0, value, 0);
}

GAME_FUNC(0x8001AB9C, 0x44) {
    Frame f(rdram, ctx);
    uint32_t slot = f.arg_u32(0);
    uint32_t r = alloc(rdram, ctx);
    if (r != 0) {
        wr<int32_t>(rdram, r + R::kOwnerKind, R::kOwnerMusic);
        wr<uint32_t>(rdram, r + R::kMusicOwner, slot);
        wr<int16_t>(rdram, r + R::kPlayer, rd<int16_t>(rdram, slot + music_slot::kPlayer));
    }
    f.ret(r);
}

GAME_FUNC(0x8001BABC, 0x48) {
    Frame f(rdram, ctx);
    constexpr int16_t kEffectPlayer = 2;
    uint32_t slot = f.arg_u32(0);
    uint32_t r = alloc(rdram, ctx);
    if (r != 0) {
        wr<int32_t>(rdram, r + R::kOwnerKind, R::kOwnerEffect);
        wr<uint32_t>(rdram, r + R::kEffectOwner, slot);
        wr<int16_t>(rdram, r + R::kPlayer, kEffectPlayer);
        wr<int16_t>(rdram, r + R::kChannel, rd<int16_t>(rdram, slot + kEffectSlotChannel));
    }
    f.ret(r);
}

// Configuration switch: the reset record goes first so that the effect
// sequence restart queued by the effect stop waits behind it.
GAME_FUNC(0x80019040, 0x64) {
    Frame f(rdram, ctx);
    int16_t config = static_cast<int16_t>(f.arg_u32(0));
    uint32_t r = make(rdram, ctx, R::kReset);
    if (r != 0) wr<int16_t>(rdram, r + R::kParam, config);
    call(rdram, ctx, addr::kEffectStopAll);
    call(rdram, ctx, addr::kReleaseAllMusic);
    for (uint32_t player = 0; player < kPlayerCount; player++) {
        post32(rdram, ctx, command_word(op::kStopSeq, player, 0, 0), 0);
    }
}

// ---------------------------------------------------------------------------
// The processor
// ---------------------------------------------------------------------------

GAME_FUNC(0x80019184, 0x82C) {
    Frame f(rdram, ctx);
    uint32_t r = rd<uint32_t>(rdram, R::kHead);
    while (r != 0) {
        int32_t type = type_of(rdram, r);
        bool eligible = rd<int32_t>(rdram, r + R::kInUse) != 0 && type >= 0 && type <= R::kLastType &&
                        (rd<uint8_t>(rdram, kResetPending) == 0 || type == R::kResetWait);
        if (eligible && handle(rdram, ctx, r, type) == After::Unlink) {
            r = static_cast<uint32_t>(f.call<func_80019A78>(r));
        } else {
            r = next_of(rdram, r);
        }
    }
}

