// The sequence player: three music players, each with 16 channels of up to
// six note layers, their set-up at driver reset, the free-layer list and the
// per-update processing.
#include "game/function.h"
#include "audio/flag_bits.h"
#include "audio/script_cursor.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_caches.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_lists.h"
#include "game/records/note.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using Node = AudioListNode;

uint32_t player_at(int n) { return Driver::players.at(Driver::kAddress, static_cast<uint32_t>(n)); }
uint32_t layer_at(int n) { return Driver::layers.at(Driver::kAddress, static_cast<uint32_t>(n)); }
constexpr uint32_t dummy_channel() { return Driver::dummy_channel.at(Driver::kAddress); }
constexpr uint32_t free_layers() { return Driver::free_layers.at(Driver::kAddress); }

void list_append(const Frame& f, uint32_t head, uint32_t n) {
    if (f.get(n, Node::prev) != 0) return;
    uint32_t tail = f.get(head, Node::prev);
    f.set(tail, Node::next, n);
    f.set(n, Node::prev, tail);
    f.set(n, Node::next, head);
    f.set(head, Node::prev, n);
    f.set(head, Node::item, f.get(head, Node::item) + 1);
    f.set(n, Node::owner, f.get(head, Node::owner));
}

uint32_t list_pop_tail(const Frame& f, uint32_t head) {
    uint32_t tail = f.get(head, Node::prev);
    if (tail == head) return 0;
    uint32_t before = f.get(tail, Node::prev);
    f.set(before, Node::next, head);
    f.set(head, Node::prev, before);
    f.set(tail, Node::prev, 0u);
    f.set(head, Node::item, f.get(head, Node::item) - 1);
    return f.get(tail, Node::item);
}

void stop_layer(const Frame& f, uint32_t l) {
    if (l == 0) return;
    f.call<layer_note_release>(l);
    clear_bits(f, l, SeqLayer::flags, SeqLayer::kEnabled);
    set_bits(f, l, SeqLayer::flags, SeqLayer::kFinished);
}

void free_layer(const Frame& f, uint32_t ch, int n) {
    uint32_t slot = SeqChannel::layers.at(ch, static_cast<uint32_t>(n));
    uint32_t l = f.rd<uint32_t>(slot);
    if (l == 0) return;
    list_append(f, free_layers(), SeqLayer::node.at(l));
    stop_layer(f, l);
    f.wr<uint32_t>(slot, 0);
}

void stop_channel(const Frame& f, uint32_t ch) {
    for (int n = 0; n < SeqChannel::kNumLayers; n++) free_layer(f, ch, n);
    f.call<note_pool_give_back>(SeqChannel::note_pool.at(ch));
    clear_bits(f, ch, SeqChannel::flags, SeqChannel::kEnabled);
    set_bits(f, ch, SeqChannel::flags, SeqChannel::kFinished);
}

void stop_channels(const Frame& f, uint32_t p) {
    for (int n = 0; n < MusicPlayer::kNumChannels; n++) {
        uint32_t ch = f.get(p, MusicPlayer::channels[static_cast<uint32_t>(n)]);
        if (ch != dummy_channel()) stop_channel(f, ch);
    }
}

void stop_player(const Frame& f, uint32_t p) {
    stop_channels(f, p);
    f.call<note_pool_give_back>(MusicPlayer::note_pool.at(p));
    set_bits(f, p, MusicPlayer::flags, MusicPlayer::kFinished);
    clear_bits(f, p, MusicPlayer::flags, MusicPlayer::kEnabled);
    uint8_t seq = f.get(p, MusicPlayer::seq_id);
    uint8_t bank = f.get(p, MusicPlayer::bank_id);
    if (f.call<sequence_is_loaded>(static_cast<uint32_t>(seq)) != 0) {
        f.call<sequence_set_status>(static_cast<uint32_t>(seq), LoadStatus::kEvictable);
    }
    if (f.call<bank_is_loaded>(static_cast<uint32_t>(bank)) != 0) {
        f.call<bank_set_status>(static_cast<uint32_t>(bank), LoadStatus::kEvictableWhenSilent);
    }
    // The bank cache's temporary half spares the side whose bank just stopped.
    const uint32_t temp = AudioCache::temporary.at(Driver::caches.at(Driver::kAddress, AssetTable::kBanks));
    if (bank == f.get(TemporaryCache::sides.at(temp, 0), CacheEntry::id)) {
        f.set(temp, TemporaryCache::next_side, 1);
    } else if (bank == f.get(TemporaryCache::sides.at(temp, 1), CacheEntry::id)) {
        f.set(temp, TemporaryCache::next_side, 0);
    }
}

void reset_channel(const Frame& f, uint32_t ch) {
    using C = SeqChannel;
    if (ch == dummy_channel()) return;
    f.set(ch, C::flags, f.get(ch, C::flags) & C::kNoNewNotes);
    f.set(ch, C::changes, 0xFF);
    f.set(ch, C::reverb, 0);
    f.set(ch, C::note_priority, 3);
    f.set(ch, C::release_priority, 1);
    f.set(ch, C::reverb_index, 0);
    f.set(ch, C::effect_mode, 0);
    f.set(ch, C::pan, 0x40);
    f.set(ch, C::pan_weight, 0x80);
    f.set(ch, C::gain, 0);
    f.set(ch, C::vibrato_rate_start, 0x800);
    f.set(ch, C::vibrato_rate_target, 0x800);
    f.set(ch, C::vibrato_rate_time, 0);
    f.set(ch, C::vibrato_depth_start, 0);
    f.set(ch, C::vibrato_depth_target, 0);
    f.set(ch, C::vibrato_depth_time, 0);
    f.set(ch, C::vibrato_delay, 0);
    f.set(ch, C::volume_scale, 1.0f);
    f.set(ch, C::volume, 1.0f);
    f.set(ch, C::freq_scale, 1.0f);
    f.set(ch, C::last_note, 0u);
    const uint32_t env = C::envelope.at(ch);
    f.set(env, EnvelopeSettings::release_rate, 0xF0);
    f.set(env, EnvelopeSettings::sustain, 0);
    f.set(env, EnvelopeSettings::points, C::kDefaultEnvelope);
    f.set(C::script.at(ch), ScriptState::depth, 0);
    for (uint32_t k = 0; k < C::kNumPorts; k++) f.set(ch, C::ports[k], -1);
    f.call<note_pool_init>(C::note_pool.at(ch));
}

void reset_player(const Frame& f, uint32_t p) {
    using P = MusicPlayer;
    stop_player(f, p);
    script_warnings_rearm(p);
    clear_bits(f, p, P::flags, P::kPaused);
    f.set(p, P::delay, 0);
    f.set(p, P::fade_state, P::kFadeInPending);
    f.set(p, P::fade_timer, 0);
    f.set(p, P::fade_in_time, 0);
    f.set(p, P::tempo_acc, 0);
    f.set(p, P::tempo, P::kResetTempo);
    f.set(p, P::tempo_offset, 0);
    f.set(p, P::transposition, 0);
    f.set(p, P::alloc_policy, 0);
    f.set(p, P::velocity_table, P::kDefaultVelocityTable);
    f.set(p, P::gate_table, P::kDefaultGateTable);
    f.set(p, P::update_counter, 0u);
    f.set(p, P::volume, 1.0f);
    f.set(p, P::volume_step, 0.0f);
    f.set(p, P::saved_volume, 0.0f);
    f.set(p, P::mute_volume_scale, 0.5f);
    f.set(p, P::volume_scale, 1.0f);
    for (uint32_t n = 0; n < P::kNumChannels; n++) reset_channel(f, f.get(p, P::channels[n]));
}

void init_player(const Frame& f, uint32_t p) {
    using P = MusicPlayer;
    for (uint32_t n = 0; n < P::kNumChannels; n++) f.set(p, P::channels[n], dummy_channel());
    clear_bits(f, p, P::flags, P::kEnabled | P::kMuted | P::kCleared10 | P::kCleared08);
    for (uint32_t k = 0; k < P::kNumPorts; k++) f.set(p, P::ports[k], -1);
    f.set(p, P::mute_behaviour, P::kResetMuteBehaviour);
    f.call<note_pool_init>(P::note_pool.at(p));
    reset_player(f, p);
}

void init_free_layers(const Frame& f) {
    const uint32_t head = free_layers();
    f.set(head, Node::prev, head);
    f.set(head, Node::next, head);
    f.set(head, Node::item, 0u);
    f.set(head, Node::owner, 0u);
    for (int i = 0; i < SeqLayer::kCount; i++) {
        uint32_t l = layer_at(i);
        // A node left linked by an earlier reset would be refused by the append.
        f.set(SeqLayer::node.at(l), Node::prev, 0u);
        f.set(SeqLayer::node.at(l), Node::item, l);
        list_append(f, head, SeqLayer::node.at(l));
    }
}

int32_t claim_layer(const Frame& f, uint32_t ch, int n) {
    using L = SeqLayer;
    uint32_t slot = SeqChannel::layers.at(ch, static_cast<uint32_t>(n));
    uint32_t l = f.rd<uint32_t>(slot);
    if (l == 0) {
        l = list_pop_tail(f, free_layers());
        f.wr<uint32_t>(slot, l);
        if (l == 0) return -1;
    } else {
        f.call<layer_note_release>(l);
    }
    f.set(l, L::channel, ch);
    f.set(l, L::flags, L::kEnabled);
    // The channel's envelope settings, with the layer's own release rate unset.
    for (uint32_t k = 0; k < EnvelopeSettings::kSize; k++) {
        f.wr<uint8_t>(L::envelope.at(l) + k, f.rd<uint8_t>(SeqChannel::envelope.at(ch) + k));
    }
    f.set(L::envelope.at(l), EnvelopeSettings::release_rate, 0);
    f.set(l, L::stereo, 0x40);
    f.set(L::portamento.at(l), Portamento::mode, 0);
    f.set(L::script.at(l), ScriptState::depth, 0);
    f.set(l, L::gate, 0x80);
    f.set(l, L::pan, 0x40);
    f.set(l, L::transposition, 0);
    f.set(l, L::delay, 0);
    f.set(l, L::gate_ticks, 0);
    f.set(l, L::duration, 0);
    f.set(l, L::note, 0u);
    f.set(l, L::instrument_record, 0u);
    f.set(l, L::instrument, L::kChannelInstrument);
    f.set(l, L::freq_ratio, 1.0f);
    f.set(l, L::freq_scale, 1.0f);
    f.set(l, L::random_velocity, 0.0f);
    return 0;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::MusicPlayer;
using game::ScriptState;
using game::SeqChannel;
using game::SeqLayer;

// Append: a0 = list head, a1 = node; a node already on a list is left alone.
GAME_FUNC(0x8000DB94, 0x40, audio_list_append) {
    Frame f(rdram, ctx);
    list_append(f, f.arg_u32(0), f.arg_u32(1));
}

// Pop tail: a0 = list head; the tail node's item, 0 for an empty list.
GAME_FUNC(0x8000DBD4, 0x40, audio_list_pop_tail) {
    Frame f(rdram, ctx);
    f.ret(list_pop_tail(f, f.arg_u32(0)));
}

// Free layers: every layer goes to the free-layer list, in address order.
GAME_FUNC(0x8000DC14, 0xA0, layers_free_list_init) {
    Frame f(rdram, ctx);
    init_free_layers(f);
}

// Stop layer: a0 = layer; its note is released and the layer finished.
GAME_FUNC(0x8000D7E0, 0x3C, layer_stop) {
    Frame f(rdram, ctx);
    stop_layer(f, f.arg_u32(0));
}

// Free layer slot: a0 = channel, a1 = slot; its layer stops and goes back to
// the free list.
GAME_FUNC(0x8000D81C, 0x50, channel_free_layer) {
    Frame f(rdram, ctx);
    free_layer(f, f.arg_u32(0), f.arg_s32(1));
}

// Stop channel: a0 = channel; its layers freed, its notes given back, the
// channel finished.
GAME_FUNC(0x8000D86C, 0x6C, channel_stop) {
    Frame f(rdram, ctx);
    stop_channel(f, f.arg_u32(0));
}

// Stop channels: a0 = player; every channel of its slots but the dummy one.
GAME_FUNC(0x8000D9D0, 0x80, music_player_stop_channels) {
    Frame f(rdram, ctx);
    stop_channels(f, f.arg_u32(0));
}

// Stop player: a0 = player; its channels and notes let go, the player
// finished. Its resident sequence and bank may be discarded from now on.
GAME_FUNC(0x8000DAE8, 0xAC, music_player_stop) {
    Frame f(rdram, ctx);
    stop_player(f, f.arg_u32(0));
}

// Reset channel: a0 = channel; the values a channel starts with. The dummy
// channel stays as it is.
GAME_FUNC(0x8000D574, 0x148, channel_reset) {
    Frame f(rdram, ctx);
    reset_channel(f, f.arg_u32(0));
}

// Reset player: a0 = player; stopped, with the values a player starts with.
GAME_FUNC(0x80010230, 0xD0, music_player_reset) {
    Frame f(rdram, ctx);
    reset_player(f, f.arg_u32(0));
}

// Player set-up: a0 = player; every slot holds the dummy channel, with the
// ports, mute behaviour and note pool of a new player.
GAME_FUNC(0x800103EC, 0xB8, music_player_init) {
    Frame f(rdram, ctx);
    init_player(f, f.arg_u32(0));
}

// Player channels: a0 = player index; a channel record for each of the 16
// slots from the channel pool, the dummy channel where the pool runs out.
GAME_FUNC(0x80010300, 0xEC, music_player_alloc_channels) {
    Frame f(rdram, ctx);
    uint32_t p = player_at(f.arg_s32(0));
    for (uint32_t n = 0; n < MusicPlayer::kNumChannels; n++) {
        uint32_t ch =
            static_cast<uint32_t>(f.call<audio_pool_alloc>(Driver::work_pool.at(Driver::kAddress), SeqChannel::kSize));
        if (ch == 0) {
            ch = dummy_channel();
        } else {
            f.set(ch, SeqChannel::player, p);
            clear_bits(f, ch, SeqChannel::flags, SeqChannel::kEnabled);
            for (uint32_t k = 0; k < SeqChannel::kNumLayers; k++) f.set(ch, SeqChannel::layers[k], 0u);
        }
        f.set(p, MusicPlayer::channels[n], ch);
        reset_channel(f, ch);
    }
}

// sequence_players_init: players set-up at a reset: the free-layer list, the layers, and every
// player.
GAME_FUNC(0x800104A4, 0x7C, sequence_players_init) {
    Frame f(rdram, ctx);
    init_free_layers(f);
    for (int i = 0; i < SeqLayer::kCount; i++) {
        clear_bits(f, layer_at(i), SeqLayer::flags, SeqLayer::kEnabled);
        f.set(layer_at(i), SeqLayer::channel, 0u);
    }
    for (int n = 0; n < MusicPlayer::kCount; n++) init_player(f, player_at(n));
}

// Start channel: a0 = player, a1 = channel index, a2 = script address.
GAME_FUNC(0x8000DA50, 0x98, channel_start) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t ch = f.get(p, MusicPlayer::channels[static_cast<uint32_t>(f.arg_s32(1)) & 0xF]);
    // Only an exhausted channel pool leaves the dummy here; starting it would
    // let every empty slot of every player run the same script.
    if (ch == dummy_channel()) return;
    f.set(SeqChannel::script.at(ch), ScriptState::depth, 0);
    f.set(SeqChannel::script.at(ch), ScriptState::position, f.arg_u32(2));
    set_bits(f, ch, SeqChannel::flags, SeqChannel::kEnabled);
    clear_bits(f, ch, SeqChannel::flags, SeqChannel::kFinished);
    f.set(ch, SeqChannel::delay, 0);
    for (int k = 0; k < SeqChannel::kNumLayers; k++) free_layer(f, ch, k);
}

// Configure channels: a0 = player, a1 = channel mask; each channel named takes
// the player's bank, mute behaviour and allocation policy.
GAME_FUNC(0x8000D8D8, 0xF8, music_player_configure_channels) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t mask = f.arg_u32(1) & 0xFFFF;
    for (int n = 0; n < MusicPlayer::kNumChannels; n++) {
        if (!(mask & (1u << n))) continue;
        uint32_t ch = f.get(p, MusicPlayer::channels[static_cast<uint32_t>(n)]);
        if (ch == dummy_channel()) continue;
        f.set(ch, SeqChannel::bank_id, f.get(p, MusicPlayer::bank_id));
        f.set(ch, SeqChannel::mute_behaviour, f.get(p, MusicPlayer::mute_behaviour));
        f.set(ch, SeqChannel::alloc_policy, f.get(p, MusicPlayer::alloc_policy));
    }
}

// Claim layer: a0 = channel, a1 = slot; 0 with a reset layer in the slot, -1
// when the slot was empty and no layer is free.
GAME_FUNC(0x8000D6BC, 0x124, channel_claim_layer) {
    Frame f(rdram, ctx);
    f.ret(claim_layer(f, f.arg_u32(0), f.arg_s32(1)));
}

// Skip ahead: a0 = player; as many updates as its skip count asks, at once.
GAME_FUNC(0x800101E0, 0x50, music_player_skip_ahead) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    while (f.get(p, MusicPlayer::skip_counter) >= 1) {
        f.call<music_player_update>(p);
        f.call<music_player_update_volume>(p);
        f.set(p, MusicPlayer::skip_counter, f.get(p, MusicPlayer::skip_counter) - 1);
    }
}

// Sequence update: a0 = index of the update in the frame; every enabled
// player's update, then the notes'.
GAME_FUNC(0x8001012C, 0xB4, sequences_update) {
    Frame f(rdram, ctx);
    int32_t i = f.arg_s32(0);
    int32_t updates = f.get(Driver::kAddress, Driver::updates_per_frame);
    f.set(Driver::kAddress, Driver::voice_param_index,
          static_cast<uint32_t>(updates - i - 1) * static_cast<uint32_t>(f.get(Driver::kAddress, Driver::note_count)));
    for (int n = 0; n < f.get(Driver::kAddress, Driver::player_count); n++) {
        uint32_t p = player_at(n);
        if (f.get(p, MusicPlayer::flags) & MusicPlayer::kEnabled) {
            f.call<music_player_update>(p);
            f.call<music_player_update_volume>(p);
        }
    }
    f.call<notes_update>();
}
