// The sequence player: three music players, each with 16 channels of up to
// six note layers, their set-up at driver reset, the free-layer list and the
// per-update processing with its tempo arithmetic.
#include "game/function.h"
#include "audio/sequence_player.h"

namespace {

using namespace game::audio::seq;

uint8_t u8_at(uint8_t* rdram, uint32_t a) { return rd<uint8_t>(rdram, a); }
void set_bits(uint8_t* rdram, uint32_t a, uint8_t bits) { wr<uint8_t>(rdram, a, rd<uint8_t>(rdram, a) | bits); }
void clear_bits(uint8_t* rdram, uint32_t a, uint8_t bits) {
    wr<uint8_t>(rdram, a, rd<uint8_t>(rdram, a) & static_cast<uint8_t>(~bits));
}
uint32_t channel_of(uint8_t* rdram, uint32_t p, int n) { return rd<uint32_t>(rdram, p + player::kChannels + 4 * n); }

void list_append(uint8_t* rdram, uint32_t head, uint32_t n) {
    if (rd<uint32_t>(rdram, n + node::kPrev) != 0) return;
    uint32_t tail = rd<uint32_t>(rdram, head + node::kPrev);
    wr<uint32_t>(rdram, tail + node::kNext, n);
    wr<uint32_t>(rdram, n + node::kPrev, tail);
    wr<uint32_t>(rdram, n + node::kNext, head);
    wr<uint32_t>(rdram, head + node::kPrev, n);
    wr<uint32_t>(rdram, head + node::kItem, rd<uint32_t>(rdram, head + node::kItem) + 1);
    wr<uint32_t>(rdram, n + node::kOwner, rd<uint32_t>(rdram, head + node::kOwner));
}

uint32_t list_pop_tail(uint8_t* rdram, uint32_t head) {
    uint32_t tail = rd<uint32_t>(rdram, head + node::kPrev);
    if (tail == head) return 0;
    uint32_t before = rd<uint32_t>(rdram, tail + node::kPrev);
    wr<uint32_t>(rdram, before + node::kNext, head);
    wr<uint32_t>(rdram, head + node::kPrev, before);
    wr<uint32_t>(rdram, tail + node::kPrev, 0);
    wr<uint32_t>(rdram, head + node::kItem, rd<uint32_t>(rdram, head + node::kItem) - 1);
    return rd<uint32_t>(rdram, tail + node::kItem);
}

void stop_layer(uint8_t* rdram, zadove_context* ctx, uint32_t l) {
    if (l == 0) return;
    game::call<func_8000BC14>(rdram, ctx, l);
    clear_bits(rdram, l + layer::kFlags, flag::kEnabled);
    set_bits(rdram, l + layer::kFlags, flag::kFinished);
}

void free_layer(uint8_t* rdram, zadove_context* ctx, uint32_t ch, int n) {
    uint32_t slot = ch + channel::kLayers + 4 * n;
    uint32_t l = rd<uint32_t>(rdram, slot);
    if (l == 0) return;
    list_append(rdram, kFreeLayers, l + layer::kNode);
    stop_layer(rdram, ctx, l);
    wr<uint32_t>(rdram, slot, 0);
}

void stop_channel(uint8_t* rdram, zadove_context* ctx, uint32_t ch) {
    for (int n = 0; n < kLayerSlots; n++) free_layer(rdram, ctx, ch, n);
    game::call<func_8000BE94>(rdram, ctx, ch + channel::kNotePool);
    clear_bits(rdram, ch + channel::kFlags, flag::kEnabled);
    set_bits(rdram, ch + channel::kFlags, flag::kFinished);
}

void stop_channels(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    for (int n = 0; n < kNumChannels; n++) {
        uint32_t ch = channel_of(rdram, p, n);
        if (ch != kDummyChannel) stop_channel(rdram, ctx, ch);
    }
}

bool is_loaded(uint8_t* rdram, zadove_context* ctx, uint32_t fn, uint8_t id) {
    return static_cast<uint32_t>(game::call_addr(rdram, ctx, fn, static_cast<uint32_t>(id))) != 0;
}

void stop_player(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    stop_channels(rdram, ctx, p);
    game::call<func_8000BE94>(rdram, ctx, p + player::kNotePool);
    set_bits(rdram, p + player::kFlags, flag::kFinished);
    clear_bits(rdram, p + player::kFlags, flag::kEnabled);
    uint8_t seq = u8_at(rdram, p + player::kSeqId);
    uint8_t bank = u8_at(rdram, p + player::kBankId);
    if (is_loaded(rdram, ctx, neighbour::kSeqLoaded, seq)) {
        game::call<func_8000678C>(rdram, ctx, static_cast<uint32_t>(seq), kStatusSeqDone);
    }
    if (is_loaded(rdram, ctx, neighbour::kBankLoaded, bank)) {
        game::call<func_8000675C>(rdram, ctx, static_cast<uint32_t>(bank), kStatusBankDone);
    }
    if (bank == rd<int16_t>(rdram, kBankFlagSetId)) {
        wr<uint32_t>(rdram, kBankFlagWord, 1);
    } else if (bank == rd<int16_t>(rdram, kBankFlagClearId)) {
        wr<uint32_t>(rdram, kBankFlagWord, 0);
    }
}

void reset_channel(uint8_t* rdram, zadove_context* ctx, uint32_t ch) {
    if (ch == kDummyChannel) return;
    wr<uint8_t>(rdram, ch + channel::kFlags, u8_at(rdram, ch + channel::kFlags) & channel::kNoNewNotes);
    wr<uint8_t>(rdram, ch + channel::kChanges, 0xFF);
    wr<uint8_t>(rdram, ch + channel::kReverb, 0);
    wr<uint8_t>(rdram, ch + channel::kNotePriority, 3);
    wr<uint8_t>(rdram, ch + channel::kReleasePriority, 1);
    wr<uint8_t>(rdram, ch + channel::kNoteParamA, 0);
    wr<uint8_t>(rdram, ch + channel::kNoteParamB, 0);
    wr<uint8_t>(rdram, ch + channel::kPan, 0x40);
    wr<uint8_t>(rdram, ch + channel::kPanWeight, 0x80);
    wr<uint8_t>(rdram, ch + channel::kNoteParamC, 0);
    wr<uint16_t>(rdram, ch + channel::kModA0, 0x800);
    wr<uint16_t>(rdram, ch + channel::kModA1, 0x800);
    wr<uint16_t>(rdram, ch + channel::kModA2, 0);
    wr<uint16_t>(rdram, ch + channel::kModB0, 0);
    wr<uint16_t>(rdram, ch + channel::kModB1, 0);
    wr<uint16_t>(rdram, ch + channel::kModB2, 0);
    wr<uint16_t>(rdram, ch + channel::kModParam, 0);
    wr<float>(rdram, ch + channel::kVolumeScale, 1.0f);
    wr<float>(rdram, ch + channel::kVolume, 1.0f);
    wr<float>(rdram, ch + channel::kFreqScale, 1.0f);
    wr<uint32_t>(rdram, ch + channel::kField40, 0);
    wr<uint8_t>(rdram, ch + channel::kEnvelope, 0xF0);
    wr<uint8_t>(rdram, ch + channel::kEnvelope + 1, 0);
    wr<uint32_t>(rdram, ch + channel::kEnvelopeAddr, kDefaultEnvelope);
    wr<uint8_t>(rdram, ch + channel::kScript + script::kDepth, 0);
    for (int k = 0; k < kNumPorts; k++) wr<int8_t>(rdram, ch + channel::kPorts + k, -1);
    game::call<func_8000BDA0>(rdram, ctx, ch + channel::kNotePool);
}

void reset_player(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    stop_player(rdram, ctx, p);
    clear_bits(rdram, p + player::kFlags, player::kPaused);
    wr<uint16_t>(rdram, p + player::kDelay, 0);
    wr<uint8_t>(rdram, p + player::kFadeState, 1);
    wr<uint16_t>(rdram, p + player::kFadeRemaining, 0);
    wr<uint16_t>(rdram, p + player::kFadeDuration, 0);
    wr<uint16_t>(rdram, p + player::kTempoAcc, 0);
    wr<uint16_t>(rdram, p + player::kTempo, player::kResetTempo);
    wr<uint16_t>(rdram, p + player::kTempoOffset, 0);
    wr<uint16_t>(rdram, p + player::kTransposition, 0);
    wr<uint8_t>(rdram, p + player::kAllocPolicy, 0);
    wr<uint32_t>(rdram, p + player::kVelocityTable, kDefaultVelocityTable);
    wr<uint32_t>(rdram, p + player::kGateTable, kDefaultGateTable);
    wr<uint32_t>(rdram, p + player::kUpdateCounter, 0);
    wr<float>(rdram, p + player::kVolume, 1.0f);
    wr<float>(rdram, p + player::kVolumeStep, 0.0f);
    wr<float>(rdram, p + player::kField24, 0.0f);
    wr<float>(rdram, p + player::kVolumeFactor2, 0.5f);
    wr<float>(rdram, p + player::kVolumeScale, 1.0f);
    for (int n = 0; n < kNumChannels; n++) reset_channel(rdram, ctx, channel_of(rdram, p, n));
}

void init_player(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    for (int n = 0; n < kNumChannels; n++) wr<uint32_t>(rdram, p + player::kChannels + 4 * n, kDummyChannel);
    clear_bits(rdram, p + player::kFlags,
               flag::kEnabled | player::kMuted | player::kCleared10 | player::kCleared08);
    for (int k = 0; k < kNumPorts; k++) wr<int8_t>(rdram, p + player::kPorts + k, -1);
    wr<uint8_t>(rdram, p + player::kMuteBehaviour, player::kResetMuteBehaviour);
    game::call<func_8000BDA0>(rdram, ctx, p + player::kNotePool);
    reset_player(rdram, ctx, p);
}

void init_free_layers(uint8_t* rdram) {
    wr<uint32_t>(rdram, kFreeLayers + node::kPrev, kFreeLayers);
    wr<uint32_t>(rdram, kFreeLayers + node::kNext, kFreeLayers);
    wr<uint32_t>(rdram, kFreeLayers + node::kItem, 0);
    wr<uint32_t>(rdram, kFreeLayers + node::kOwner, 0);
    for (int i = 0; i < kNumLayers; i++) {
        uint32_t l = layer_addr(i);
        // A node left linked by an earlier reset would be refused by the append.
        wr<uint32_t>(rdram, l + layer::kNode + node::kPrev, 0);
        wr<uint32_t>(rdram, l + layer::kNode + node::kItem, l);
        list_append(rdram, kFreeLayers, l + layer::kNode);
    }
}

int32_t claim_layer(uint8_t* rdram, zadove_context* ctx, uint32_t ch, int n) {
    uint32_t slot = ch + channel::kLayers + 4 * n;
    uint32_t l = rd<uint32_t>(rdram, slot);
    if (l == 0) {
        l = list_pop_tail(rdram, kFreeLayers);
        wr<uint32_t>(rdram, slot, l);
        if (l == 0) return -1;
    } else {
        game::call<func_8000BC14>(rdram, ctx, l);
    }
    wr<uint32_t>(rdram, l + layer::kChannel, ch);
    wr<uint8_t>(rdram, l + layer::kFlags, flag::kEnabled);
    for (uint32_t k = 0; k < 8; k++) {
        wr<uint8_t>(rdram, l + layer::kEnvelope + k, u8_at(rdram, ch + channel::kEnvelope + k));
    }
    wr<uint8_t>(rdram, l + layer::kEnvelope, 0);
    wr<uint8_t>(rdram, l + layer::kNoteParam, 0x40);
    wr<uint8_t>(rdram, l + layer::kGlideMode, 0);
    wr<uint8_t>(rdram, l + layer::kScript + script::kDepth, 0);
    wr<uint8_t>(rdram, l + layer::kGate, 0x80);
    wr<uint8_t>(rdram, l + layer::kPan, 0x40);
    wr<int16_t>(rdram, l + layer::kTransposition, 0);
    wr<int16_t>(rdram, l + layer::kDelay, 0);
    wr<int16_t>(rdram, l + layer::kGateTicks, 0);
    wr<int16_t>(rdram, l + layer::kDuration, 0);
    wr<uint32_t>(rdram, l + layer::kNote, 0);
    wr<uint32_t>(rdram, l + layer::kInstrumentRecord, 0);
    wr<uint8_t>(rdram, l + layer::kSelector, 0xFF);
    wr<float>(rdram, l + layer::kFreqRatio, 1.0f);
    wr<float>(rdram, l + layer::kFreqScale, 1.0f);
    wr<float>(rdram, l + layer::kRandVelocity, 0.0f);
    return 0;
}

bool player_update(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    uint8_t flags = u8_at(rdram, p + player::kFlags);
    if (!(flags & flag::kEnabled)) return false;
    uint8_t seq = u8_at(rdram, p + player::kSeqId);
    uint8_t bank = u8_at(rdram, p + player::kBankId);
    if (!is_loaded(rdram, ctx, neighbour::kSeqLoaded, seq) || !is_loaded(rdram, ctx, neighbour::kBankLoaded, bank)) {
        stop_player(rdram, ctx, p);
        return false;
    }
    game::call<func_8000678C>(rdram, ctx, static_cast<uint32_t>(seq), kStatusInUse);
    game::call<func_8000675C>(rdram, ctx, static_cast<uint32_t>(bank), kStatusInUse);
    if ((flags & player::kMuted) && (u8_at(rdram, p + player::kMuteBehaviour) & player::kMuteStopsScript)) {
        return false;
    }
    int32_t s = static_cast<int32_t>(rd<uint16_t>(rdram, p + player::kTempoAcc)) + rd<int16_t>(rdram, p + player::kTempo) +
                rd<int16_t>(rdram, p + player::kTempoOffset);
    wr<uint32_t>(rdram, p + player::kUpdateCounter, rd<uint32_t>(rdram, p + player::kUpdateCounter) + 1);
    int32_t threshold = rd<int16_t>(rdram, kTempoThreshold);
    if (s < threshold) {
        wr<uint16_t>(rdram, p + player::kTempoAcc, static_cast<uint16_t>(s));
        return false;
    }
    wr<uint16_t>(rdram, p + player::kTempoAcc, static_cast<uint16_t>(s - threshold));
    return true;
}

}  // namespace

namespace game::audio::seq {

// Shared with the script interpreters.
void stop_player_record(uint8_t* rdram, zadove_context* ctx, uint32_t p) { stop_player(rdram, ctx, p); }
void stop_channel_record(uint8_t* rdram, zadove_context* ctx, uint32_t ch) { stop_channel(rdram, ctx, ch); }
void free_layer_slot(uint8_t* rdram, zadove_context* ctx, uint32_t ch, int n) { free_layer(rdram, ctx, ch, n); }
int32_t claim_layer_slot(uint8_t* rdram, zadove_context* ctx, uint32_t ch, int n) {
    return claim_layer(rdram, ctx, ch, n);
}
bool tempo_tick(uint8_t* rdram, zadove_context* ctx, uint32_t p) { return player_update(rdram, ctx, p); }

}  // namespace game::audio::seq


GAME_FUNC(0x8000DB94, 0x40) {
    Frame f(rdram, ctx);
    list_append(rdram, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x8000DBD4, 0x40) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(list_pop_tail(rdram, f.arg_u32(0))));
}

GAME_FUNC(0x8000DC14, 0xA0) { init_free_layers(rdram); }

GAME_FUNC(0x8000D7E0, 0x3C) {
    Frame f(rdram, ctx);
    stop_layer(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x8000D81C, 0x50) {
    Frame f(rdram, ctx);
    free_layer(rdram, ctx, f.arg_u32(0), f.arg_s32(1));
}

GAME_FUNC(0x8000D86C, 0x6C) {
    Frame f(rdram, ctx);
    stop_channel(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x8000D9D0, 0x80) {
    Frame f(rdram, ctx);
    stop_channels(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x8000DAE8, 0xAC) {
    Frame f(rdram, ctx);
    stop_player(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x8000D574, 0x148) {
    Frame f(rdram, ctx);
    reset_channel(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x80010230, 0xD0) {
    Frame f(rdram, ctx);
    reset_player(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x800103EC, 0xB8) {
    Frame f(rdram, ctx);
    init_player(rdram, ctx, f.arg_u32(0)); }

GAME_FUNC(0x80010300, 0xEC) {
    Frame f(rdram, ctx);
    uint32_t p = player_addr(f.arg_s32(0));
    for (int n = 0; n < kNumChannels; n++) {
        uint32_t ch = static_cast<uint32_t>(f.call<func_80003698>(kChannelPool, kChannelSize));
        if (ch == 0) {
            ch = kDummyChannel;
        } else {
            wr<uint32_t>(rdram, ch + channel::kPlayer, p);
            clear_bits(rdram, ch + channel::kFlags, flag::kEnabled);
            for (int k = 0; k < kLayerSlots; k++) wr<uint32_t>(rdram, ch + channel::kLayers + 4 * k, 0);
        }
        wr<uint32_t>(rdram, p + player::kChannels + 4 * n, ch);
        reset_channel(rdram, ctx, ch);
    }
}

GAME_FUNC(0x800104A4, 0x7C) {
    init_free_layers(rdram);
    for (int i = 0; i < kNumLayers; i++) {
        clear_bits(rdram, layer_addr(i) + layer::kFlags, flag::kEnabled);
        wr<uint32_t>(rdram, layer_addr(i) + layer::kChannel, 0);
    }
    for (int n = 0; n < kNumPlayers; n++) init_player(rdram, ctx, player_addr(n));
}

GAME_FUNC(0x8000DA50, 0x98) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t ch = channel_of(rdram, p, f.arg_s32(1) & 0xF);
    // Only an exhausted channel pool leaves the dummy here; starting it would
    // let every empty slot of every player run the same script.
    if (ch == kDummyChannel) return;
    wr<uint8_t>(rdram, ch + channel::kScript + script::kDepth, 0);
    wr<uint32_t>(rdram, ch + channel::kScript + script::kPosition, f.arg_u32(2));
    set_bits(rdram, ch + channel::kFlags, flag::kEnabled);
    clear_bits(rdram, ch + channel::kFlags, flag::kFinished);
    wr<uint16_t>(rdram, ch + channel::kDelay, 0);
    for (int k = 0; k < kLayerSlots; k++) free_layer(rdram, ctx, ch, k);
}

GAME_FUNC(0x8000D8D8, 0xF8) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t mask = f.arg_u32(1) & 0xFFFF;
    for (int n = 0; n < kNumChannels; n++) {
        if (!(mask & (1u << n))) continue;
        uint32_t ch = channel_of(rdram, p, n);
        if (ch == kDummyChannel) continue;
        wr<uint8_t>(rdram, ch + channel::kBankId, u8_at(rdram, p + player::kBankId));
        wr<uint8_t>(rdram, ch + channel::kMuteBehaviour, u8_at(rdram, p + player::kMuteBehaviour));
        wr<uint8_t>(rdram, ch + channel::kAllocPolicy, u8_at(rdram, p + player::kAllocPolicy));
    }
}

GAME_FUNC(0x8000D6BC, 0x124) {
    Frame f(rdram, ctx);
    f.ret(claim_layer(rdram, ctx, f.arg_u32(0), f.arg_s32(1)));
}

GAME_FUNC(0x800101E0, 0x50) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    while (rd<int32_t>(rdram, p + player::kSkipCounter) >= 1) {
        f.call<func_8000F984>(p);
        f.call<func_8000CAB8>(p);
        wr<int32_t>(rdram, p + player::kSkipCounter, rd<int32_t>(rdram, p + player::kSkipCounter) - 1);
    }
}

GAME_FUNC(0x8001012C, 0xB4) {
    Frame f(rdram, ctx);
    int32_t i = f.arg_s32(0);
    int32_t updates = rd<int16_t>(rdram, kUpdatesPerFrame);
    wr<uint32_t>(rdram, kVoiceParamIndex, static_cast<uint32_t>(updates - i - 1) * rd<uint32_t>(rdram, kNoteCount));
    for (int n = 0; n < rd<int16_t>(rdram, kPlayerCount); n++) {
        uint32_t p = player_addr(n);
        if (u8_at(rdram, p + player::kFlags) & flag::kEnabled) {
            f.call<func_8000F984>(p);
            f.call<func_8000CAB8>(p);
        }
    }
    f.call<func_8000B338>();
}

