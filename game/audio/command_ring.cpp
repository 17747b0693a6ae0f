// The command ring: the sound layer posts 8-byte commands and flushes them
// in batches; each audio frame runs every batch it received, in order.
#include "game/function.h"
#include "audio/driver_frame.h"
#include "game/os.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a1;

constexpr uint32_t kNoBlock = 0;

uint32_t field(uint32_t off) { return kDriver + off; }
uint32_t ring_slot(uint32_t s) { return field(drv::kRing) + kRingEntrySize * (s & 0xFF); }
uint32_t player_at(uint32_t index) { return field(drv::kPlayers) + drv::kPlayerSize * index; }
float f32(uint8_t* rdram, uint32_t addr) { return zadove_bits_to_float(rd<uint32_t>(rdram, addr)); }
void set_f32(uint8_t* rdram, uint32_t addr, float v) { wr<uint32_t>(rdram, addr, zadove_float_to_bits(v)); }
void set_bits(uint8_t* rdram, uint32_t addr, uint8_t bits) { wr<uint8_t>(rdram, addr, rd<uint8_t>(rdram, addr) | bits); }

void post(uint8_t* rdram, uint32_t word, uint32_t value) {
    uint8_t pos = rd<uint8_t>(rdram, field(drv::kRingWrite));
    wr<uint32_t>(rdram, ring_slot(pos), word);
    wr<uint32_t>(rdram, ring_slot(pos) + 4, value);
    uint8_t next = static_cast<uint8_t>(pos + 1);
    // One slot stays free so a full ring never looks empty: the newest
    // entry is dropped and its slot reused by the next post.
    if (next != rd<uint8_t>(rdram, field(drv::kRingFlushed))) wr<uint8_t>(rdram, field(drv::kRingWrite), next);
}

struct Entry {
    uint8_t opcode, player, channel, arg;
    uint32_t value;
    int8_t value_s8() const { return static_cast<int8_t>(value >> 24); }
    uint8_t value_u8() const { return static_cast<uint8_t>(value >> 24); }
    uint16_t value_u16() const { return static_cast<uint16_t>(value >> 16); }
    float value_f32() const { return zadove_bits_to_float(value); }
};

void update_f32(uint8_t* rdram, uint32_t addr, float v, uint32_t flag_addr, uint8_t flag) {
    if (f32(rdram, addr) != v) {
        set_f32(rdram, addr, v);
        set_bits(rdram, flag_addr, flag);
    }
}

void fade_to(uint8_t* rdram, uint32_t p, float target, int32_t t) {
    if (rd<uint8_t>(rdram, p + player::kFadeState) == player::kFadingToStop) return;
    float current = f32(rdram, p + player::kFadeVolume);
    set_f32(rdram, p + player::kSavedFade, current);
    if (t == 0) {
        set_f32(rdram, p + player::kFadeVolume, target);
        return;
    }
    wr<uint8_t>(rdram, p + player::kFadeState, player::kFading);
    wr<int16_t>(rdram, p + player::kFadeTimer, static_cast<int16_t>(t));
    set_f32(rdram, p + player::kFadeStep, (target - current) / static_cast<float>(t));
}

void player_command(uint8_t* rdram, const Entry& e) {
    uint32_t p = player_at(e.player);
    int32_t value = static_cast<int32_t>(e.value);
    switch (e.opcode) {
    case op::kPlayerVolume:
        update_f32(rdram, p + player::kVolume, e.value_f32(), p + player::kFlags, player::kVolumeDirty);
        break;
    case op::kPlayerPort:
        if (e.arg < 8) wr<int8_t>(rdram, p + player::kPorts + e.arg, e.value_s8());
        break;
    case op::kTempo: wr<int16_t>(rdram, p + player::kTempo, static_cast<int16_t>(value * 48)); break;
    case op::kTranspose: wr<int16_t>(rdram, p + player::kTranspose, e.value_s8()); break;
    case op::kTempoChange: wr<int16_t>(rdram, p + player::kTempoChange, static_cast<int16_t>(value * 48)); break;
    case op::kFadeTo: fade_to(rdram, p, static_cast<float>(e.channel) / 127.0f, value); break;
    case op::kFadeScaled:
        fade_to(rdram, p, static_cast<float>(e.channel) / 100.0f * f32(rdram, p + player::kFadeVolume), value);
        break;
    case op::kFadeBack: {
        if (rd<uint8_t>(rdram, p + player::kFadeState) == player::kFadingToStop) break;
        float saved = f32(rdram, p + player::kSavedFade);
        if (value == 0) {
            set_f32(rdram, p + player::kFadeVolume, saved);
        } else {
            wr<uint8_t>(rdram, p + player::kFadeState, player::kFading);
            wr<int16_t>(rdram, p + player::kFadeTimer, static_cast<int16_t>(value));
            set_f32(rdram, p + player::kFadeStep,
                    (saved - f32(rdram, p + player::kFadeVolume)) / static_cast<float>(value));
        }
        break;
    }
    default: break;
    }
}

void channel_command(uint8_t* rdram, uint32_t c, const Entry& e) {
    uint32_t changed = c + channel::kChanged;
    switch (e.opcode) {
    case op::kVolumeScale:
        update_f32(rdram, c + channel::kVolumeScale, e.value_f32(), changed, channel::kVolumeChanged);
        break;
    case op::kVolume: update_f32(rdram, c + channel::kVolume, e.value_f32(), changed, channel::kVolumeChanged); break;
    case op::kPan:
        if (rd<int8_t>(rdram, c + channel::kPan) != e.value_s8()) {
            wr<int8_t>(rdram, c + channel::kPan, e.value_s8());
            set_bits(rdram, changed, channel::kPanChanged);
        }
        break;
    case op::kFreqScale:
        update_f32(rdram, c + channel::kFreqScale, e.value_f32(), changed, channel::kFreqChanged);
        break;
    case op::kReverb: wr<int8_t>(rdram, c + channel::kReverb, e.value_s8()); break;
    case op::kChannelPort:
        if (e.arg < 8) wr<int8_t>(rdram, c + channel::kPorts + e.arg, e.value_s8());
        break;
    case op::kFlagBit4: {
        uint8_t flags = rd<uint8_t>(rdram, c + channel::kFlags) & ~channel::kFlagBit4;
        wr<uint8_t>(rdram, c + channel::kFlags, flags | ((e.value_u8() & 1) ? channel::kFlagBit4 : 0));
        break;
    }
    case op::kMuteBehaviour: wr<int8_t>(rdram, c + channel::kMuteBehaviour, e.value_s8()); break;
    case op::kVibratoDepth:
        wr<uint16_t>(rdram, c + channel::kVibratoDepthTarget, static_cast<uint16_t>(e.value_u8() * 8));
        wr<uint16_t>(rdram, c + channel::kVibratoDepthTime, 1);
        break;
    case op::kVibratoRate:
        wr<uint16_t>(rdram, c + channel::kVibratoRateTarget, static_cast<uint16_t>(e.value_u8() * 32));
        wr<uint16_t>(rdram, c + channel::kVibratoRateTime, 1);
        break;
    default: break;
    }
}

void channel_commands(uint8_t* rdram, const Entry& e) {
    uint32_t p = player_at(e.player);
    if ((rd<uint8_t>(rdram, p + player::kFlags) & player::kEnabled) == 0) return;
    auto run_on = [&](uint32_t ch) { channel_command(rdram, rd<uint32_t>(rdram, p + player::kChannels + 4 * ch), e); };
    if (e.channel < 16) {
        run_on(e.channel);
    } else if (e.channel == 0xFF) {
        uint16_t mask = rd<uint16_t>(rdram, field(drv::kChannelMasks) + 2 * e.player);
        for (uint32_t ch = 0; ch < 16; ch++) {
            if (mask & (1u << ch)) run_on(ch);
        }
    }
}

void for_each_player(uint8_t* rdram, uint8_t clear, uint8_t set) {
    int32_t count = rd<int16_t>(rdram, field(drv::kPlayerCount));
    for (int32_t i = 0; i < count; i++) {
        uint32_t flags = player_at(static_cast<uint32_t>(i)) + player::kFlags;
        wr<uint8_t>(rdram, flags, static_cast<uint8_t>((rd<uint8_t>(rdram, flags) & ~clear) | set));
    }
}

// Notes whose channel stops its samples while muted end now, so unmuting
// does not resume them.
void finish_stopped_notes(uint8_t* rdram) {
    uint32_t notes = rd<uint32_t>(rdram, field(drv::kNotes));
    int32_t count = rd<int32_t>(rdram, field(drv::kNoteCount));
    for (int32_t i = 0; i < count; i++) {
        uint32_t n = notes + note::kSize * static_cast<uint32_t>(i);
        uint8_t synth = rd<uint8_t>(rdram, n + note::kSynth);
        if ((synth & note::kActive) == 0 || rd<uint8_t>(rdram, n + note::kState) != 0) continue;
        uint32_t layer = rd<uint32_t>(rdram, n + note::kLayer);
        if (layer == 0 || layer == 0xFFFFFFFF) continue;
        uint32_t ch = rd<uint32_t>(rdram, layer + kLayerChannel);
        if (ch == 0) continue;
        if (rd<uint8_t>(rdram, ch + channel::kMuteBehaviour) & channel::kStopSamples) {
            wr<uint8_t>(rdram, n + note::kSynth, synth | note::kFinished);
        }
    }
}

void global_command(uint8_t* rdram, zadove_context* ctx, const Entry& e) {
    uint32_t p = player_at(e.player);
    int32_t value = static_cast<int32_t>(e.value);
    switch (e.opcode) {
    case op::kLoadSequence: game::call<func_800068F8>(rdram, ctx, uint32_t{e.channel}, 3u); break;
    case op::kStartSequence:
    case op::kStartSequence2:
        game::call_addr(rdram, ctx, neighbour::kStartSequence, uint32_t{e.player}, uint32_t{e.channel},
                         uint32_t{e.arg});
        game::call<func_8000A214>(rdram, ctx, uint32_t{e.player}, e.value);
        break;
    case op::kStopPlayer:
        if ((rd<uint8_t>(rdram, p + player::kFlags) & player::kEnabled) == 0) break;
        if (value == 0) {
            game::call<func_8000DAE8>(rdram, ctx, p);
        } else {
            game::call<func_8000A1C0>(rdram, ctx, uint32_t{e.player}, e.value);
        }
        break;
    case op::kStartWithValue:
        game::call<func_80006E5C>(rdram, ctx, uint32_t{e.player}, uint32_t{e.channel},
                         e.value);
        break;
    case op::kChannelMask: wr<uint16_t>(rdram, field(drv::kChannelMasks) + 2 * e.player, e.value_u16()); break;
    case op::kOutputMode: wr<uint8_t>(rdram, field(drv::kOutputMode), static_cast<uint8_t>(e.value)); break;
    case op::kMuteAll: for_each_player(rdram, 0, player::kMuted | player::kVolumeDirty); break;
    case op::kUnmuteAll:
        if (value == 1) finish_stopped_notes(rdram);
        for_each_player(rdram, player::kMuted, player::kVolumeDirty);
        break;
    case op::kLoaderF3:
        game::call<func_80006A44>(rdram, ctx, uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg});
        break;
    case op::kAsyncLoadF4:
    case op::kAsyncLoadF5:
        game::call_addr(rdram, ctx, e.opcode == op::kAsyncLoadF4 ? neighbour::kAsyncLoadF4 : neighbour::kAsyncLoadF5,
                         uint32_t{e.player}, uint32_t{e.channel}, uint32_t{e.arg}, field(drv::kFinishedLoadQueue));
        break;
    case op::kLoaderF6: game::call<func_80006CA8>(rdram, ctx, uint32_t{e.channel}); break;
    case op::kReset:
        wr<uint8_t>(rdram, field(drv::kResetState), kResetStart);
        wr<uint8_t>(rdram, field(drv::kResetConfig), static_cast<uint8_t>(e.value));
        break;
    case op::kPerCallRoutine: wr<uint32_t>(rdram, kPerCallRoutine, e.value); break;
    default: break;
    }
}

}  // namespace

GAME_FUNC(0x8000A2F4, 0x4C) {
    Frame f(rdram, ctx);
    post(rdram, f.arg_u32(0), rd<uint32_t>(rdram, f.arg_u32(1)));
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
    uint8_t write = rd<uint8_t>(rdram, field(drv::kRingWrite));
    uint8_t flushed = rd<uint8_t>(rdram, field(drv::kRingFlushed));
    int32_t n = static_cast<uint8_t>(write - flushed);
    if (n > rd<int32_t>(rdram, kMaxBatchSize)) wr<int32_t>(rdram, kMaxBatchSize, n);
    uint32_t msg = (uint32_t{flushed} << 8) | write;
    // A full batch queue keeps the entries for the next flush.
    if (static_cast<int32_t>(f.call<osSendMesg_zadove>(rd<uint32_t>(rdram, field(drv::kBatchQueue)),
                                         msg, kNoBlock)) == 0) {
        wr<uint8_t>(rdram, field(drv::kRingFlushed), write);
    }
}

GAME_FUNC(0x8000A468, 0x18) {
    wr<uint8_t>(rdram, field(drv::kBatchStopped), 0);
    wr<uint8_t>(rdram, field(drv::kRingFlushed), rd<uint8_t>(rdram, field(drv::kRingWrite)));
}

GAME_FUNC(0x8000A480, 0x348) {
    Frame f(rdram, ctx);
    uint32_t msg = f.arg_u32(0);
    // A stopped batch resumes where it stopped, before this batch's own start.
    if (rd<uint8_t>(rdram, field(drv::kBatchStopped)) == 0) {
        wr<uint8_t>(rdram, kDrainPos, static_cast<uint8_t>(msg >> 8));
    }
    uint8_t end = static_cast<uint8_t>(msg);
    int32_t players = rd<int16_t>(rdram, field(drv::kPlayerCount));
    for (;;) {
        uint8_t pos = rd<uint8_t>(rdram, kDrainPos);
        if (pos == end) break;
        uint32_t slot = ring_slot(pos);
        wr<uint8_t>(rdram, kDrainPos, static_cast<uint8_t>(pos + 1));
        uint32_t word = rd<uint32_t>(rdram, slot);
        Entry e{static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                static_cast<uint8_t>(word), rd<uint32_t>(rdram, slot + 4)};
        if (e.opcode == op::kStopBatch) {
            wr<uint8_t>(rdram, field(drv::kBatchStopped), 1);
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
        wr<uint8_t>(rdram, slot, 0);
    }
    wr<uint8_t>(rdram, field(drv::kBatchStopped), 0);
    f.ret(0);
}

GAME_FUNC(0x8000A1C0, 0x54) {
    Frame f(rdram, ctx);
    uint32_t p = player_at(f.arg_u32(0));
    int32_t t = f.arg_s32(1);
    wr<uint8_t>(rdram, p + player::kFadeState, player::kFadingToStop);
    wr<int16_t>(rdram, p + player::kFadeTimer, static_cast<int16_t>(t));
    set_f32(rdram, p + player::kFadeStep, -(f32(rdram, p + player::kFadeVolume) / static_cast<float>(t)));
}

GAME_FUNC(0x8000A214, 0x48) {
    Frame f(rdram, ctx);
    uint32_t p = player_at(f.arg_u32(0));
    int32_t t = f.arg_s32(1);
    if (t == 0) return;
    wr<uint8_t>(rdram, p + player::kFadeState, player::kFadingIn);
    wr<int16_t>(rdram, p + player::kFadeInTime, static_cast<int16_t>(t));
    wr<int16_t>(rdram, p + player::kFadeTimer, static_cast<int16_t>(t));
    set_f32(rdram, p + player::kFadeVolume, 0.0f);
    set_f32(rdram, p + player::kFadeStep, 0.0f);
}

GAME_FUNC(0x8000A25C, 0x98) {
    Frame f(rdram, ctx);
    wr<uint8_t>(rdram, field(drv::kRingWrite), 0);
    wr<uint8_t>(rdram, field(drv::kRingFlushed), 0);
    wr<uint8_t>(rdram, field(drv::kBatchStopped), 0);
    wr<uint32_t>(rdram, field(drv::kResetDoneQueue), field(drv::kResetDoneQueueRec));
    wr<uint32_t>(rdram, field(drv::kFrameStartQueue), field(drv::kFrameStartQueueRec));
    wr<uint32_t>(rdram, field(drv::kBatchQueue), field(drv::kBatchQueueRec));
    f.call<osCreateMesgQueue_zadove>(field(drv::kFrameStartQueueRec), field(drv::kFrameStartSlot), 1);
    f.call<osCreateMesgQueue_zadove>(field(drv::kBatchQueueRec), field(drv::kBatchSlots),
                kBatchQueueSlots);
    f.call<osCreateMesgQueue_zadove>(field(drv::kResetDoneQueueRec), field(drv::kResetDoneSlot), 1);
}

GAME_FUNC(0x8000ABEC, 0x48) {
    Frame f(rdram, ctx);
    uint32_t word = (uint32_t{op::kProbe} << 24) | ((f.arg_u32(0) & 0xFF) << 16) |
                    ((f.arg_u32(1) & 0xFF) << 8) | (f.arg_u32(2) & 0xFF);
    post(rdram, word, 1);
}

GAME_FUNC(0x8000AC34, 0x24) { post(rdram, uint32_t{op::kProbe} << 24, 0); }

GAME_FUNC(0x8000AC58, 0xC) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kPerCallRoutine, f.arg_u32(0));
}

GAME_FUNC(0x8000AC64, 0xC) { wr<uint32_t>(rdram, kPerCallRoutine, 0); }

GAME_FUNC(0x8000AC70, 0x20) {
    Frame f(rdram, ctx);
    f.call<func_8000A25C>(); }

