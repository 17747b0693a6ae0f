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

void list_append(uint8_t* rdram, uint32_t head, uint32_t n) {
    if (Node::prev.get(rdram, n) != 0) return;
    uint32_t tail = Node::prev.get(rdram, head);
    Node::next.set(rdram, tail, n);
    Node::prev.set(rdram, n, tail);
    Node::next.set(rdram, n, head);
    Node::prev.set(rdram, head, n);
    Node::item.set(rdram, head, Node::item.get(rdram, head) + 1);
    Node::owner.set(rdram, n, Node::owner.get(rdram, head));
}

uint32_t list_pop_tail(uint8_t* rdram, uint32_t head) {
    uint32_t tail = Node::prev.get(rdram, head);
    if (tail == head) return 0;
    uint32_t before = Node::prev.get(rdram, tail);
    Node::next.set(rdram, before, head);
    Node::prev.set(rdram, head, before);
    Node::prev.set(rdram, tail, 0u);
    Node::item.set(rdram, head, Node::item.get(rdram, head) - 1);
    return Node::item.get(rdram, tail);
}

void stop_layer(uint8_t* rdram, zadove_context* ctx, uint32_t l) {
    if (l == 0) return;
    game::call<func_8000BC14>(rdram, ctx, l);
    clear_bits(rdram, l, SeqLayer::flags, SeqLayer::kEnabled);
    set_bits(rdram, l, SeqLayer::flags, SeqLayer::kFinished);
}

void free_layer(uint8_t* rdram, zadove_context* ctx, uint32_t ch, int n) {
    uint32_t slot = SeqChannel::layers.at(ch, static_cast<uint32_t>(n));
    uint32_t l = rd<uint32_t>(rdram, slot);
    if (l == 0) return;
    list_append(rdram, free_layers(), SeqLayer::node.at(l));
    stop_layer(rdram, ctx, l);
    wr<uint32_t>(rdram, slot, 0);
}

void stop_channel(uint8_t* rdram, zadove_context* ctx, uint32_t ch) {
    for (int n = 0; n < SeqChannel::kNumLayers; n++) free_layer(rdram, ctx, ch, n);
    game::call<func_8000BE94>(rdram, ctx, SeqChannel::note_pool.at(ch));
    clear_bits(rdram, ch, SeqChannel::flags, SeqChannel::kEnabled);
    set_bits(rdram, ch, SeqChannel::flags, SeqChannel::kFinished);
}

void stop_channels(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    for (int n = 0; n < MusicPlayer::kNumChannels; n++) {
        uint32_t ch = MusicPlayer::channels.get(rdram, p, static_cast<uint32_t>(n));
        if (ch != dummy_channel()) stop_channel(rdram, ctx, ch);
    }
}

void stop_player(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    stop_channels(rdram, ctx, p);
    game::call<func_8000BE94>(rdram, ctx, MusicPlayer::note_pool.at(p));
    set_bits(rdram, p, MusicPlayer::flags, MusicPlayer::kFinished);
    clear_bits(rdram, p, MusicPlayer::flags, MusicPlayer::kEnabled);
    uint8_t seq = MusicPlayer::seq_id.get(rdram, p);
    uint8_t bank = MusicPlayer::bank_id.get(rdram, p);
    if (game::call<func_800066E4>(rdram, ctx, static_cast<uint32_t>(seq)) != 0) {
        game::call<func_8000678C>(rdram, ctx, static_cast<uint32_t>(seq), LoadStatus::kEvictable);
    }
    if (game::call<func_800066A8>(rdram, ctx, static_cast<uint32_t>(bank)) != 0) {
        game::call<func_8000675C>(rdram, ctx, static_cast<uint32_t>(bank), LoadStatus::kEvictableWhenSilent);
    }
    // The bank cache's temporary half spares the side whose bank just stopped.
    const uint32_t temp = AudioCache::temporary.at(Driver::caches.at(Driver::kAddress, AssetTable::kBanks));
    if (bank == CacheEntry::id.get(rdram, TemporaryCache::sides.at(temp, 0))) {
        TemporaryCache::next_side.set(rdram, temp, 1);
    } else if (bank == CacheEntry::id.get(rdram, TemporaryCache::sides.at(temp, 1))) {
        TemporaryCache::next_side.set(rdram, temp, 0);
    }
}

void reset_channel(uint8_t* rdram, zadove_context* ctx, uint32_t ch) {
    using C = SeqChannel;
    if (ch == dummy_channel()) return;
    C::flags.set(rdram, ch, C::flags.get(rdram, ch) & C::kNoNewNotes);
    C::changes.set(rdram, ch, 0xFF);
    C::reverb.set(rdram, ch, 0);
    C::note_priority.set(rdram, ch, 3);
    C::release_priority.set(rdram, ch, 1);
    C::reverb_index.set(rdram, ch, 0);
    C::effect_mode.set(rdram, ch, 0);
    C::pan.set(rdram, ch, 0x40);
    C::pan_weight.set(rdram, ch, 0x80);
    C::gain.set(rdram, ch, 0);
    C::vibrato_rate_start.set(rdram, ch, 0x800);
    C::vibrato_rate_target.set(rdram, ch, 0x800);
    C::vibrato_rate_time.set(rdram, ch, 0);
    C::vibrato_depth_start.set(rdram, ch, 0);
    C::vibrato_depth_target.set(rdram, ch, 0);
    C::vibrato_depth_time.set(rdram, ch, 0);
    C::vibrato_delay.set(rdram, ch, 0);
    C::volume_scale.set(rdram, ch, 1.0f);
    C::volume.set(rdram, ch, 1.0f);
    C::freq_scale.set(rdram, ch, 1.0f);
    C::last_note.set(rdram, ch, 0u);
    const uint32_t env = C::envelope.at(ch);
    EnvelopeSettings::release_rate.set(rdram, env, 0xF0);
    EnvelopeSettings::sustain.set(rdram, env, 0);
    EnvelopeSettings::points.set(rdram, env, C::kDefaultEnvelope);
    ScriptState::depth.set(rdram, C::script.at(ch), 0);
    for (uint32_t k = 0; k < C::kNumPorts; k++) C::ports.set(rdram, ch, k, -1);
    game::call<func_8000BDA0>(rdram, ctx, C::note_pool.at(ch));
}

void reset_player(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    using P = MusicPlayer;
    stop_player(rdram, ctx, p);
    script_warnings_rearm(p);
    clear_bits(rdram, p, P::flags, P::kPaused);
    P::delay.set(rdram, p, 0);
    P::fade_state.set(rdram, p, P::kFadeInPending);
    P::fade_timer.set(rdram, p, 0);
    P::fade_in_time.set(rdram, p, 0);
    P::tempo_acc.set(rdram, p, 0);
    P::tempo.set(rdram, p, P::kResetTempo);
    P::tempo_offset.set(rdram, p, 0);
    P::transposition.set(rdram, p, 0);
    P::alloc_policy.set(rdram, p, 0);
    P::velocity_table.set(rdram, p, P::kDefaultVelocityTable);
    P::gate_table.set(rdram, p, P::kDefaultGateTable);
    P::update_counter.set(rdram, p, 0u);
    P::volume.set(rdram, p, 1.0f);
    P::volume_step.set(rdram, p, 0.0f);
    P::saved_volume.set(rdram, p, 0.0f);
    P::mute_volume_scale.set(rdram, p, 0.5f);
    P::volume_scale.set(rdram, p, 1.0f);
    for (uint32_t n = 0; n < P::kNumChannels; n++) reset_channel(rdram, ctx, P::channels.get(rdram, p, n));
}

void init_player(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    using P = MusicPlayer;
    for (uint32_t n = 0; n < P::kNumChannels; n++) P::channels.set(rdram, p, n, dummy_channel());
    clear_bits(rdram, p, P::flags, P::kEnabled | P::kMuted | P::kCleared10 | P::kCleared08);
    for (uint32_t k = 0; k < P::kNumPorts; k++) P::ports.set(rdram, p, k, -1);
    P::mute_behaviour.set(rdram, p, P::kResetMuteBehaviour);
    game::call<func_8000BDA0>(rdram, ctx, P::note_pool.at(p));
    reset_player(rdram, ctx, p);
}

void init_free_layers(uint8_t* rdram) {
    const uint32_t head = free_layers();
    Node::prev.set(rdram, head, head);
    Node::next.set(rdram, head, head);
    Node::item.set(rdram, head, 0u);
    Node::owner.set(rdram, head, 0u);
    for (int i = 0; i < SeqLayer::kCount; i++) {
        uint32_t l = layer_at(i);
        // A node left linked by an earlier reset would be refused by the append.
        Node::prev.set(rdram, SeqLayer::node.at(l), 0u);
        Node::item.set(rdram, SeqLayer::node.at(l), l);
        list_append(rdram, head, SeqLayer::node.at(l));
    }
}

int32_t claim_layer(uint8_t* rdram, zadove_context* ctx, uint32_t ch, int n) {
    using L = SeqLayer;
    uint32_t slot = SeqChannel::layers.at(ch, static_cast<uint32_t>(n));
    uint32_t l = rd<uint32_t>(rdram, slot);
    if (l == 0) {
        l = list_pop_tail(rdram, free_layers());
        wr<uint32_t>(rdram, slot, l);
        if (l == 0) return -1;
    } else {
        game::call<func_8000BC14>(rdram, ctx, l);
    }
    L::channel.set(rdram, l, ch);
    L::flags.set(rdram, l, L::kEnabled);
    // The channel's envelope settings, with the layer's own release rate unset.
    for (uint32_t k = 0; k < EnvelopeSettings::kSize; k++) {
        wr<uint8_t>(rdram, L::envelope.at(l) + k, rd<uint8_t>(rdram, SeqChannel::envelope.at(ch) + k));
    }
    EnvelopeSettings::release_rate.set(rdram, L::envelope.at(l), 0);
    L::stereo.set(rdram, l, 0x40);
    Portamento::mode.set(rdram, L::portamento.at(l), 0);
    ScriptState::depth.set(rdram, L::script.at(l), 0);
    L::gate.set(rdram, l, 0x80);
    L::pan.set(rdram, l, 0x40);
    L::transposition.set(rdram, l, 0);
    L::delay.set(rdram, l, 0);
    L::gate_ticks.set(rdram, l, 0);
    L::duration.set(rdram, l, 0);
    L::note.set(rdram, l, 0u);
    L::instrument_record.set(rdram, l, 0u);
    L::instrument.set(rdram, l, L::kChannelInstrument);
    L::freq_ratio.set(rdram, l, 1.0f);
    L::freq_scale.set(rdram, l, 1.0f);
    L::random_velocity.set(rdram, l, 0.0f);
    return 0;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::MusicPlayer;
using game::ScriptState;
using game::SeqChannel;
using game::SeqLayer;

GAME_FUNC(0x8000DB94, 0x40) {
    Frame f(rdram, ctx);
    list_append(rdram, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x8000DBD4, 0x40) {
    Frame f(rdram, ctx);
    f.ret(list_pop_tail(rdram, f.arg_u32(0)));
}

GAME_FUNC(0x8000DC14, 0xA0) { init_free_layers(rdram); }

GAME_FUNC(0x8000D7E0, 0x3C) {
    Frame f(rdram, ctx);
    stop_layer(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x8000D81C, 0x50) {
    Frame f(rdram, ctx);
    free_layer(rdram, ctx, f.arg_u32(0), f.arg_s32(1));
}

GAME_FUNC(0x8000D86C, 0x6C) {
    Frame f(rdram, ctx);
    stop_channel(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x8000D9D0, 0x80) {
    Frame f(rdram, ctx);
    stop_channels(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x8000DAE8, 0xAC) {
    Frame f(rdram, ctx);
    stop_player(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x8000D574, 0x148) {
    Frame f(rdram, ctx);
    reset_channel(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x80010230, 0xD0) {
    Frame f(rdram, ctx);
    reset_player(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x800103EC, 0xB8) {
    Frame f(rdram, ctx);
    init_player(rdram, ctx, f.arg_u32(0));
}

GAME_FUNC(0x80010300, 0xEC) {
    Frame f(rdram, ctx);
    uint32_t p = player_at(f.arg_s32(0));
    for (uint32_t n = 0; n < MusicPlayer::kNumChannels; n++) {
        uint32_t ch =
            static_cast<uint32_t>(f.call<func_80003698>(Driver::work_pool.at(Driver::kAddress), SeqChannel::kSize));
        if (ch == 0) {
            ch = dummy_channel();
        } else {
            f.set(ch, SeqChannel::player, p);
            clear_bits(rdram, ch, SeqChannel::flags, SeqChannel::kEnabled);
            for (uint32_t k = 0; k < SeqChannel::kNumLayers; k++) SeqChannel::layers.set(rdram, ch, k, 0u);
        }
        MusicPlayer::channels.set(rdram, p, n, ch);
        reset_channel(rdram, ctx, ch);
    }
}

GAME_FUNC(0x800104A4, 0x7C) {
    init_free_layers(rdram);
    for (int i = 0; i < SeqLayer::kCount; i++) {
        clear_bits(rdram, layer_at(i), SeqLayer::flags, SeqLayer::kEnabled);
        SeqLayer::channel.set(rdram, layer_at(i), 0u);
    }
    for (int n = 0; n < MusicPlayer::kCount; n++) init_player(rdram, ctx, player_at(n));
}

GAME_FUNC(0x8000DA50, 0x98) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t ch = MusicPlayer::channels.get(rdram, p, static_cast<uint32_t>(f.arg_s32(1)) & 0xF);
    // Only an exhausted channel pool leaves the dummy here; starting it would
    // let every empty slot of every player run the same script.
    if (ch == dummy_channel()) return;
    f.set(SeqChannel::script.at(ch), ScriptState::depth, 0);
    f.set(SeqChannel::script.at(ch), ScriptState::position, f.arg_u32(2));
    set_bits(rdram, ch, SeqChannel::flags, SeqChannel::kEnabled);
    clear_bits(rdram, ch, SeqChannel::flags, SeqChannel::kFinished);
    f.set(ch, SeqChannel::delay, 0);
    for (int k = 0; k < SeqChannel::kNumLayers; k++) free_layer(rdram, ctx, ch, k);
}

GAME_FUNC(0x8000D8D8, 0xF8) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    uint32_t mask = f.arg_u32(1) & 0xFFFF;
    for (int n = 0; n < MusicPlayer::kNumChannels; n++) {
        if (!(mask & (1u << n))) continue;
        uint32_t ch = MusicPlayer::channels.get(rdram, p, static_cast<uint32_t>(n));
        if (ch == dummy_channel()) continue;
        f.set(ch, SeqChannel::bank_id, f.get(p, MusicPlayer::bank_id));
        f.set(ch, SeqChannel::mute_behaviour, f.get(p, MusicPlayer::mute_behaviour));
        f.set(ch, SeqChannel::alloc_policy, f.get(p, MusicPlayer::alloc_policy));
    }
}

GAME_FUNC(0x8000D6BC, 0x124) {
    Frame f(rdram, ctx);
    f.ret(claim_layer(rdram, ctx, f.arg_u32(0), f.arg_s32(1)));
}

GAME_FUNC(0x800101E0, 0x50) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    while (f.get(p, MusicPlayer::skip_counter) >= 1) {
        f.call<func_8000F984>(p);
        f.call<func_8000CAB8>(p);
        f.set(p, MusicPlayer::skip_counter, f.get(p, MusicPlayer::skip_counter) - 1);
    }
}

GAME_FUNC(0x8001012C, 0xB4) {
    Frame f(rdram, ctx);
    int32_t i = f.arg_s32(0);
    int32_t updates = f.get(Driver::kAddress, Driver::updates_per_frame);
    f.set(Driver::kAddress, Driver::voice_param_index,
          static_cast<uint32_t>(updates - i - 1) * static_cast<uint32_t>(f.get(Driver::kAddress, Driver::note_count)));
    for (int n = 0; n < f.get(Driver::kAddress, Driver::player_count); n++) {
        uint32_t p = player_at(n);
        if (f.get(p, MusicPlayer::flags) & MusicPlayer::kEnabled) {
            f.call<func_8000F984>(p);
            f.call<func_8000CAB8>(p);
        }
    }
    f.call<func_8000B338>();
}
