// The channel script: a channel's sound (bank, instrument, volume, pan,
// bend, envelopes, modulation, filter), its layers and its I/O ports, run
// once per tick of the owning player.
#include <initializer_list>

#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_data.h"
#include "game/records/audio_driver.h"
#include "game/records/sequence_player.h"
#include "audio/flag_bits.h"
#include "audio/script_cursor.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using S = ScriptState;
using C = SeqChannel;

constexpr uint8_t kFirstCommon = 0xF2;
constexpr uint32_t kBankTableKind = 1, kCachedEither = 2;

bool is_dummy(uint32_t ch) { return ch == Driver::dummy_channel.at(Driver::kAddress); }

// Entry arg (-128..127) of a bend table; `middle` is the address of entry 0.
float bend(uint8_t* rdram, uint32_t middle, int8_t arg) {
    return rd<float>(rdram, middle + static_cast<uint32_t>(4 * static_cast<int32_t>(arg)));
}

// Bank select: a bank of the sequence's list, or the argument itself for a
// player without a bank; kept only when the bank is in memory.
void select_bank(uint8_t* rdram, zadove_context* ctx, uint32_t ch, uint32_t p, uint8_t index) {
    uint32_t bank = index;
    if (MusicPlayer::bank_id.get(rdram, p) != 0xFF) {
        const uint32_t list = Driver::sequence_bank_map.get(rdram, Driver::kAddress);
        const uint32_t seq = MusicPlayer::seq_id.get(rdram, p);
        const uint32_t count_at = list + script_data_u16(rdram, list + 2 * seq);
        bank = rd<uint8_t>(rdram, count_at + rd<uint8_t>(rdram, count_at) - index);
    }
    if (game::call<func_80004160>(rdram, ctx, kBankTableKind, kCachedEither, bank) != 0) {
        C::bank_id.set(rdram, ch, static_cast<uint8_t>(bank));
    }
}

// The parameter block of 0xE7 and 0xE8.
void parameter_block(uint8_t* rdram, zadove_context* ctx, uint32_t ch, const uint8_t (&b)[8]) {
    C::mute_behaviour.set(rdram, ch, b[0]);
    C::alloc_policy.set(rdram, ch, b[1]);
    game::call<func_8000EC18>(rdram, ctx, ch, static_cast<uint32_t>(b[2]));
    C::transposition.set(rdram, ch, static_cast<int16_t>(static_cast<int8_t>(b[3])));
    C::pan.set(rdram, ch, b[4]);
    C::pan_weight.set(rdram, ch, b[5]);
    C::reverb.set(rdram, ch, b[6]);
    C::reverb_index.set(rdram, ch, b[7]);
    set_bits(rdram, ch, C::changes, C::kPanChanged);
}

// A layer command naming slot k, which only 0-5 exist for.
bool layer_slot(uint8_t op, uint32_t& k) {
    k = op & 7u;
    return k < static_cast<uint32_t>(C::kNumLayers);
}

void start_layer_at(uint8_t* rdram, zadove_context* ctx, uint32_t ch, uint32_t k, uint32_t addr) {
    if (static_cast<int32_t>(game::call<func_8000D6BC>(rdram, ctx, ch, k)) != 0) return;
    const uint32_t layer = C::layers.get(rdram, ch, k);
    S::position.set(rdram, SeqLayer::script.at(layer), addr);
}

enum class ChannelTick { kLayers, kStopped };

// Runs the channel script up to its next delay.
ChannelTick run_channel_script(uint8_t* rdram, zadove_context* ctx, uint32_t ch) {
    const uint32_t p = C::player.get(rdram, ch);
    const uint32_t s = C::script.at(ch);
    const uint32_t base = MusicPlayer::seq_data.get(rdram, p);
    auto value = [&] { return S::value.get(rdram, s); };
    auto set_value = [&](int32_t v) { S::value.set(rdram, s, static_cast<int8_t>(v)); };
    auto port = [&](uint32_t n) { return C::ports.at(ch, n); };
    auto other = [&](uint32_t n) { return MusicPlayer::channels.get(rdram, p, n & 0xF); };
    auto reg = [&] { return C::script_register.get(rdram, ch); };
    auto set_reg = [&](uint32_t v) { C::script_register.set(rdram, ch, static_cast<uint16_t>(v)); };
    auto dyn = [&] { return C::lookup_table.get(rdram, ch); };
    auto changed = [&](uint8_t bits) { set_bits(rdram, ch, C::changes, bits); };
    auto random = [&] { return Driver::random_seed.get(rdram, Driver::kAddress); };

    for (int step = 0; step < kMaxCommandsPerTick; step++) {
        const uint8_t op = script_u8(rdram, s);
        if (op < 0xB0) {
            const uint32_t n = op & 0xF;
            uint32_t k = 0;
            switch (op >> 4) {
                case 0x0:
                    C::delay.set(rdram, ch, static_cast<uint16_t>(n));
                    return ChannelTick::kLayers;
                case 0x1:
                    wr<int8_t>(rdram, port(n), -1);
                    game::call<func_800080E8>(rdram, ctx, static_cast<uint32_t>(C::bank_id.get(rdram, ch)),
                                              static_cast<uint32_t>(static_cast<uint8_t>(value())), port(n));
                    break;
                case 0x2: {
                    const uint16_t offset = static_cast<uint16_t>(script_s16(rdram, s));
                    game::call<func_8000DA50>(rdram, ctx, p, n, base + offset);
                    break;
                }
                case 0x3: {
                    // Ports 8 and up would write the fields behind the ports.
                    const uint8_t q = script_u8(rdram, s);
                    if (q < C::kNumPorts) C::ports.set(rdram, other(n), q, value());
                    break;
                }
                case 0x4: {
                    const uint8_t q = script_u8(rdram, s);
                    if (q < C::kNumPorts) set_value(C::ports.get(rdram, other(n), q));
                    break;
                }
                case 0x5: set_value(value() - rd<int8_t>(rdram, port(n))); break;
                case 0x6:
                    set_value(rd<int8_t>(rdram, port(n)));
                    if (n < 2) wr<int8_t>(rdram, port(n), -1);
                    break;
                case 0x7:
                    if (op < 0x78) {
                        wr<int8_t>(rdram, port(op & 7u), value());
                    } else {
                        const int16_t distance = script_s16(rdram, s);
                        if (layer_slot(op, k)) start_layer_at(rdram, ctx, ch, k, S::position.get(rdram, s) + distance);
                    }
                    break;
                case 0x8:
                    if (op < 0x88) {
                        if (!layer_slot(op, k)) break;
                        const uint32_t layer = C::layers.get(rdram, ch, k);
                        if (layer == 0) set_value(-1);
                        else set_value((SeqLayer::flags.get(rdram, layer) & SeqLayer::kFinished) ? 1 : 0);
                    } else {
                        const uint16_t offset = static_cast<uint16_t>(script_s16(rdram, s));
                        if (layer_slot(op, k)) start_layer_at(rdram, ctx, ch, k, base + offset);
                    }
                    break;
                case 0x9:
                    if (!layer_slot(op, k)) break;
                    if (op < 0x98) {
                        game::call<func_8000D81C>(rdram, ctx, ch, k);
                    } else if (value() != -1) {
                        start_layer_at(rdram, ctx, ch, k, base + script_data_u16(rdram, dyn() + 2 * value()));
                    }
                    break;
                default: break;
            }
            continue;
        }

        const ScriptArgs args = script_table_args(rdram, s, op);
        const int32_t a1 = args.a[0], a2 = args.a[1], a3 = args.a[2];
        const uint8_t b1 = static_cast<uint8_t>(a1);
        const uint16_t w1 = static_cast<uint16_t>(a1);
        if (op >= kFirstCommon) {
            const int32_t r = static_cast<int32_t>(game::call<func_8000D398>(rdram, ctx, p, s, op, a1));
            if (r == -1) return ChannelTick::kStopped;
            if (r > 0) {
                C::delay.set(rdram, ch, static_cast<uint16_t>(r));
                return ChannelTick::kLayers;
            }
            continue;
        }
        switch (op) {
            case 0xB0: C::filter.set(rdram, ch, base + w1); break;
            case 0xB1: C::filter.set(rdram, ch, 0u); break;
            case 0xB2: set_reg(script_data_u16(rdram, base + w1 + 2 * value())); break;
            case 0xB3: {
                const uint32_t filter = C::filter.get(rdram, ch);
                if (filter != 0) game::call<func_80004774>(rdram, ctx, filter, static_cast<uint32_t>(b1 >> 4), b1 & 0xFu);
                break;
            }
            case 0xB4: C::lookup_table.set(rdram, ch, base + reg()); break;
            case 0xB5: set_reg(script_data_u16(rdram, dyn() + 2 * value())); break;
            case 0xB6: set_value(rd<int8_t>(rdram, dyn() + value())); break;
            case 0xB7: set_reg(w1 != 0 ? random() % w1 : random()); break;
            case 0xB8: set_value(static_cast<int32_t>(w1 != 0 ? random() % w1 : random())); break;
            case 0xB9: C::velocity_range.set(rdram, ch, b1); break;
            case 0xBA: C::gate_random.set(rdram, ch, b1); break;
            case 0xBB:
                C::param_pair_a.set(rdram, ch, b1);
                C::param_pair_b.set(rdram, ch, static_cast<int16_t>(a2));
                break;
            case 0xBC: set_reg(reg() + a1); break;
            case 0xC1: game::call<func_8000ECB8>(rdram, ctx, ch, static_cast<uint32_t>(b1)); break;
            case 0xC2: C::lookup_table.set(rdram, ch, base + w1); break;
            case 0xC3: clear_bits(rdram, ch, C::flags, C::kLargeNotes); break;
            case 0xC4: set_bits(rdram, ch, C::flags, C::kLargeNotes); break;
            case 0xC5:
                if (value() != -1) C::lookup_table.set(rdram, ch, base + script_data_u16(rdram, dyn() + 2 * value()));
                break;
            case 0xC6: select_bank(rdram, ctx, ch, p, b1); break;
            case 0xC7: wr<uint8_t>(rdram, base + static_cast<uint16_t>(a2), static_cast<uint8_t>(value() + b1)); break;
            case 0xC8: set_value(value() - a1); break;
            case 0xC9: set_value(value() & a1); break;
            case 0xCA:
                C::mute_behaviour.set(rdram, ch, b1);
                changed(C::kVolumeChanged);
                break;
            case 0xCB: set_value(rd<int8_t>(rdram, base + w1 + value())); break;
            case 0xCC: set_value(a1); break;
            case 0xCD:
                // Only 16 channel slots exist.
                if (b1 < MusicPlayer::kNumChannels && !is_dummy(other(b1))) game::call<func_8000D86C>(rdram, ctx, other(b1));
                break;
            case 0xCE: set_reg(w1); break;
            case 0xCF: {
                const uint32_t at = base + w1;
                const uint32_t low = at + 1;
                wr<uint8_t>(rdram, at, static_cast<uint8_t>(reg() >> 8));
                wr<uint8_t>(rdram, low, static_cast<uint8_t>(reg()));
                break;
            }
            case 0xD0:
                if (b1 & 1) set_bits(rdram, ch, C::flags, C::kStereoEffects);
                else clear_bits(rdram, ch, C::flags, C::kStereoEffects);
                break;
            case 0xD1: C::alloc_policy.set(rdram, ch, b1); break;
            case 0xD2: EnvelopeSettings::sustain.set(rdram, C::envelope.at(ch), b1); break;
            case 0xD3:
                C::freq_scale.set(rdram, ch, bend(rdram, AudioData::kPitchBend, static_cast<int8_t>(b1)));
                changed(C::kFreqChanged);
                break;
            case 0xD4: C::reverb.set(rdram, ch, b1); break;
            case 0xD7:
                C::vibrato_rate_time.set(rdram, ch, 0);
                C::vibrato_rate_start.set(rdram, ch, static_cast<uint16_t>(b1 * 32));
                C::vibrato_rate_target.set(rdram, ch, static_cast<uint16_t>(b1 * 32));
                break;
            case 0xD8:
                C::vibrato_depth_start.set(rdram, ch, 0);
                C::vibrato_depth_time.set(rdram, ch, 0);
                C::vibrato_depth_target.set(rdram, ch, static_cast<uint16_t>(b1 * 8));
                break;
            case 0xD9: EnvelopeSettings::release_rate.set(rdram, C::envelope.at(ch), b1); break;
            case 0xDA: EnvelopeSettings::points.set(rdram, C::envelope.at(ch), base + w1); break;
            case 0xDB: C::transposition.set(rdram, ch, static_cast<int16_t>(static_cast<int8_t>(b1))); break;
            case 0xDC:
                C::pan_weight.set(rdram, ch, b1);
                changed(C::kPanChanged);
                break;
            case 0xDD:
                C::pan.set(rdram, ch, b1);
                changed(C::kPanChanged);
                break;
            case 0xDE:
                C::freq_scale.set(rdram, ch, static_cast<float>(w1) / 32768.0f);
                changed(C::kFreqChanged);
                break;
            case 0xDF:
                C::volume.set(rdram, ch, static_cast<float>(b1) / 127.0f);
                changed(C::kVolumeChanged);
                break;
            case 0xE0:
                C::volume_scale.set(rdram, ch, static_cast<float>(b1) / 128.0f);
                changed(C::kVolumeChanged);
                break;
            case 0xE1:
                C::vibrato_rate_start.set(rdram, ch, static_cast<uint16_t>(b1 * 32));
                C::vibrato_rate_target.set(rdram, ch, static_cast<uint16_t>(static_cast<uint8_t>(a2) * 32));
                C::vibrato_rate_time.set(rdram, ch, static_cast<uint16_t>(static_cast<uint8_t>(a3) * 16));
                break;
            case 0xE2:
                C::vibrato_depth_start.set(rdram, ch, static_cast<uint16_t>(b1 * 8));
                C::vibrato_depth_target.set(rdram, ch, static_cast<uint16_t>(static_cast<uint8_t>(a2) * 8));
                C::vibrato_depth_time.set(rdram, ch, static_cast<uint16_t>(static_cast<uint8_t>(a3) * 16));
                break;
            case 0xE3: C::vibrato_delay.set(rdram, ch, static_cast<uint16_t>(b1 * 16)); break;
            case 0xE4: {
                if (value() == -1) break;
                const uint8_t depth = S::depth.get(rdram, s);
                const uint32_t pos = S::position.get(rdram, s);
                if (depth >= S::kMaxDepth) {
                    script_warn(p, pos, "would nest deeper than four levels; the command is skipped");
                    break;
                }
                S::stack.set(rdram, s, depth, pos);
                S::depth.set(rdram, s, static_cast<uint8_t>(depth + 1));
                S::position.set(rdram, s, base + script_data_u16(rdram, dyn() + 2 * value()));
                break;
            }
            case 0xE5: C::reverb_index.set(rdram, ch, b1); break;
            case 0xE6: C::effect_mode.set(rdram, ch, b1); break;
            case 0xE7: {
                uint8_t block[8];
                for (uint32_t i = 0; i < 8; i++) block[i] = rd<uint8_t>(rdram, base + w1 + i);
                parameter_block(rdram, ctx, ch, block);
                break;
            }
            case 0xE8: {
                uint8_t block[8] = {b1, static_cast<uint8_t>(a2), static_cast<uint8_t>(a3)};
                for (uint32_t i = 3; i < 8; i++) block[i] = script_u8(rdram, s);
                parameter_block(rdram, ctx, ch, block);
                break;
            }
            case 0xE9: game::call<func_8000EC18>(rdram, ctx, ch, static_cast<uint32_t>(b1)); break;
            case 0xEA:
                set_bits(rdram, ch, C::flags, C::kScriptStopped);
                return ChannelTick::kLayers;
            case 0xEB:
                select_bank(rdram, ctx, ch, p, b1);
                game::call<func_8000ECB8>(rdram, ctx, ch, static_cast<uint32_t>(static_cast<uint8_t>(a2)));
                break;
            case 0xEC:
                for (auto field : {C::vibrato_rate_start, C::vibrato_depth_start, C::vibrato_rate_target,
                                   C::vibrato_depth_target, C::vibrato_rate_time, C::vibrato_depth_time}) {
                    field.set(rdram, ch, 0);
                }
                C::filter.set(rdram, ch, 0u);
                C::gain.set(rdram, ch, 0);
                EnvelopeSettings::sustain.set(rdram, C::envelope.at(ch), 0);
                C::velocity_range.set(rdram, ch, 0);
                C::gate_random.set(rdram, ch, 0);
                C::param_pair_a.set(rdram, ch, 0);
                C::param_pair_b.set(rdram, ch, 0);
                C::effect_mode.set(rdram, ch, 0);
                C::freq_scale.set(rdram, ch, 1.0f);
                break;
            case 0xED: C::gain.set(rdram, ch, b1); break;
            case 0xEE:
                C::freq_scale.set(rdram, ch, bend(rdram, AudioData::kFineBendTable + 4 * 0x80, static_cast<int8_t>(b1)));
                changed(C::kFreqChanged);
                break;
            case 0xF0: game::call<func_8000BE94>(rdram, ctx, C::note_pool.at(ch)); break;
            case 0xF1: game::call<func_8000BFF4>(rdram, ctx, C::note_pool.at(ch), static_cast<uint32_t>(b1)); break;
            default: break;
        }
    }
    script_warn(p, S::position.get(rdram, s), "runs without a delay; it waits a tick");
    C::delay.set(rdram, ch, 1);
    return ChannelTick::kLayers;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::EnvelopeSettings;
using game::Instrument;
using game::MusicPlayer;
using game::SeqChannel;

// Note and release priorities from the nibbles of a1; a zero nibble keeps
// its field.
GAME_FUNC(0x8000EC18, 0x30) {
    Frame f(rdram, ctx);
    const uint32_t ch = f.arg_u32(0);
    const uint8_t b = static_cast<uint8_t>(f.arg_u32(1));
    if (b & 0xF) f.set(ch, SeqChannel::note_priority, b & 0xF);
    if (b >> 4) f.set(ch, SeqChannel::release_priority, b >> 4);
}

// Instrument lookup in the channel's bank: a0 = channel, a1 = instrument,
// a2 = record slot, a3 = envelope settings slot. Returns instrument + 1, or
// 0 with the record slot cleared.
GAME_FUNC(0x8000EC48, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t ch = f.arg_u32(0);
    const uint32_t instrument = f.arg_u32(1) & 0xFF;
    const uint32_t record_slot = f.arg_u32(2), envelope_slot = f.arg_u32(3);
    const uint32_t ins =
        static_cast<uint32_t>(f.call<func_8000B808>(static_cast<uint32_t>(f.get(ch, SeqChannel::bank_id)), instrument));
    if (ins == 0) {
        f.wr<uint32_t>(record_slot, 0u);
        return f.ret(0);
    }
    f.set(envelope_slot, EnvelopeSettings::release_rate, f.get(ins, Instrument::release_rate));
    f.set(envelope_slot, EnvelopeSettings::points, f.get(ins, Instrument::envelope));
    f.wr<uint32_t>(record_slot, ins);
    f.ret(static_cast<uint8_t>(instrument + 1));
}

// Sets the channel's instrument: a raw code, the special 0x7F, or one of
// the bank.
GAME_FUNC(0x8000ECB8, 0x90) {
    Frame f(rdram, ctx);
    const uint32_t ch = f.arg_u32(0);
    const uint8_t a = static_cast<uint8_t>(f.arg_u32(1));
    if (a >= 0x80) {
        f.set(ch, SeqChannel::instrument, a);
        f.set(ch, SeqChannel::instrument_record, 0u);
        set_bits(rdram, ch, SeqChannel::flags, SeqChannel::kInstrumentSet);
    } else if (a == 0x7F) {
        f.set(ch, SeqChannel::instrument, 0);
        f.set(ch, SeqChannel::instrument_record, 1u);
        set_bits(rdram, ch, SeqChannel::flags, SeqChannel::kInstrumentSet);
    } else {
        const uint32_t r = static_cast<uint32_t>(
            f.call<func_8000EC48>(ch, static_cast<uint32_t>(a), SeqChannel::instrument_record.at(ch), SeqChannel::envelope.at(ch)));
        if (r == 0) {
            f.set(ch, SeqChannel::instrument, 0);
            clear_bits(rdram, ch, SeqChannel::flags, SeqChannel::kInstrumentSet);
        } else {
            f.set(ch, SeqChannel::instrument, static_cast<int16_t>(r));
            set_bits(rdram, ch, SeqChannel::flags, SeqChannel::kInstrumentSet);
        }
    }
}

GAME_FUNC(0x8000ED48, 0x24) {
    Frame f(rdram, ctx);
    f.set(f.arg_u32(0), SeqChannel::volume, static_cast<float>(f.arg_u32(1) & 0xFF) / 127.0f);
}

GAME_FUNC(0x8000ED6C, 0xC18) {
    Frame f(rdram, ctx);
    const uint32_t ch = f.arg_u32(0);
    const uint32_t p = f.get(ch, SeqChannel::player);
    if ((f.get(p, MusicPlayer::flags) & MusicPlayer::kMuted) &&
        (f.get(ch, SeqChannel::mute_behaviour) & SeqChannel::kMuteStopsScript)) {
        return;
    }
    if (!(f.get(ch, SeqChannel::flags) & SeqChannel::kScriptStopped)) {
        const uint16_t delay = f.get(ch, SeqChannel::delay);
        if (delay >= 2) {
            f.set(ch, SeqChannel::delay, delay - 1);
        } else if (run_channel_script(rdram, ctx, ch) == ChannelTick::kStopped) {
            f.call<func_8000D86C>(ch);
            return;
        }
    }
    for (uint32_t k = 0; k < SeqChannel::kNumLayers; k++) {
        const uint32_t l = SeqChannel::layers.get(rdram, ch, k);
        if (l != 0) f.call<func_8000DD40>(l);
    }
}
