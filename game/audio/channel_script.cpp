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

// Opcodes from here up go to script_common_command with only their first argument. Lower ones are
// decoded in run_channel_script.
constexpr uint8_t kFirstCommon = 0xF2;
constexpr uint32_t kBankTableKind = 1, kCachedEither = 2;

// The dummy is recognised by address: it sits inside the driver record, and a player's slot may
// point at it instead of at a channel of its own.
bool is_dummy(uint32_t ch) { return ch == Driver::dummy_channel.at(Driver::kAddress); }

// Entry arg (-128..127) of a bend table; `middle` is the address of entry 0.
float bend(const Frame& f, uint32_t middle, int8_t arg) {
    // Entries are 4-byte floats. The offset is worked out signed and then wrapped to 32 bits, so
    // arg -2 reads the float 8 bytes below `middle`.
    return f.rd<float>(middle + static_cast<uint32_t>(4 * static_cast<int32_t>(arg)));
}

// Bank select: a bank of the sequence's list, or the argument itself for a
// player without a bank; kept only when the bank is in memory.
void select_bank(const Frame& f, uint32_t ch, uint32_t p, uint8_t index) {
    uint32_t bank = index;
    // A bank_id of 0xFF means the player has no bank, so the argument stands as the bank number.
    if (f.get(p, MusicPlayer::bank_id) != 0xFF) {
        const uint32_t list = f.get(Driver::kAddress, Driver::sequence_bank_map);
        const uint32_t seq = f.get(p, MusicPlayer::seq_id);
        // The map opens with one 16-bit offset per sequence, counted from the start of the map. It
        // leads to a count byte followed by that many bank numbers.
        const uint32_t count_at = list + script_data_u16(f, list + 2 * seq);
        // The index counts back from the end of the list. With a count of 3, index 0 reads the
        // third bank number and index 2 the first.
        bank = f.rd<uint8_t>(count_at + f.rd<uint8_t>(count_at) - index);
    }
    // A bank that is not found leaves the channel on its old bank, so a later instrument lookup
    // still uses that one.
    if (f.call<audio_cache_find>(kBankTableKind, kCachedEither, bank) != 0) {
        f.set(ch, C::bank_id, static_cast<uint8_t>(bank));
    }
}

// The parameter block of 0xE7 and 0xE8.
void parameter_block(const Frame& f, uint32_t ch, const uint8_t (&b)[8]) {
    f.set(ch, C::mute_behaviour, b[0]);
    f.set(ch, C::alloc_policy, b[1]);
    // The priorities go through the helper, so a zero nibble in this byte keeps the field it
    // stands for, unlike the other bytes, which overwrite theirs.
    f.call<channel_set_priorities>(ch, static_cast<uint32_t>(b[2]));
    // The inner cast extends the sign: byte 0xF4 becomes -12, not 244.
    f.set(ch, C::transposition, static_cast<int16_t>(static_cast<int8_t>(b[3])));
    f.set(ch, C::pan, b[4]);
    f.set(ch, C::pan_weight, b[5]);
    f.set(ch, C::reverb, b[6]);
    f.set(ch, C::reverb_index, b[7]);
    set_bits(f, ch, C::changes, C::kPanChanged);
}

// A layer command naming slot k, which only 0-5 exist for.
bool layer_slot(uint8_t op, uint32_t& k) {
    // Three bits can also name 6 or 7. For 0x7E, k becomes 6 and the result is false, so callers
    // must test the result before they index the layers with k.
    k = op & 7u;
    return k < static_cast<uint32_t>(C::kNumLayers);
}

void start_layer_at(const Frame& f, uint32_t ch, uint32_t k, uint32_t addr) {
    // A nonzero result means the slot could not be claimed. The start is then dropped and no
    // position is written.
    if (static_cast<int32_t>(f.call<channel_claim_layer>(ch, k)) != 0) return;
    const uint32_t layer = f.get(ch, C::layers[k]);
    // channel_tick runs the layers after the script, so a layer started here takes its first tick
    // within the same channel tick.
    f.set(SeqLayer::script.at(layer), S::position, addr);
}

// kLayers lets channel_tick go on to the layers, also when the script has merely paused. kStopped
// makes it stop the whole channel and leave the layers alone.
enum class ChannelTick { kLayers, kStopped };

// Runs the channel script up to its next delay.
ChannelTick run_channel_script(const Frame& f, uint32_t ch) {
    // Everything the script keeps between ticks lives in the channel and its ScriptState, so a run
    // resumes at the stored position. `base` is the start of the sequence data, to which the
    // unsigned 16-bit offsets in commands and tables are added.
    const uint32_t p = f.get(ch, C::player);
    const uint32_t s = C::script.at(ch);
    const uint32_t base = f.get(p, MusicPlayer::seq_data);
    auto value = [&] { return f.get(s, S::value); };
    // The script's value is a signed byte and results wrap: -100 minus 100 gives -200, stored as
    // 56. Several commands take -1 as "no entry" and skip their work.
    auto set_value = [&](int32_t v) { f.set(s, S::value, static_cast<int8_t>(v)); };
    auto port = [&](uint32_t n) { return C::ports.at(ch, n); };
    // The mask keeps the index within the player's 16 slots, whatever the caller passes.
    auto other = [&](uint32_t n) { return f.get(p, MusicPlayer::channels[n & 0xF]); };
    auto reg = [&] { return f.get(ch, C::script_register); };
    // The register is an unsigned 16-bit number, so additions wrap at 0x10000. Command 0xB4 uses
    // it as an offset into the sequence data.
    auto set_reg = [&](uint32_t v) { f.set(ch, C::script_register, static_cast<uint16_t>(v)); };
    // The lookup table is kept as a full address, not an offset. Its entries are read as signed
    // bytes or as 16-bit numbers, depending on the command.
    auto dyn = [&] { return f.get(ch, C::lookup_table); };
    auto changed = [&](uint8_t bits) { set_bits(f, ch, C::changes, bits); };
    // This reads the seed without advancing it, so two random commands in a row work from the same
    // number.
    auto random = [&] { return f.get(Driver::kAddress, Driver::random_seed); };

    // The cap ends a script that loops without a delay, which would otherwise never hand the tick
    // back.
    for (int step = 0; step < kMaxCommandsPerTick; step++) {
        const uint8_t op = script_u8(f, s);
        // Below 0xB0 the high nibble picks the command and the low one is its operand: 0x23 is
        // command 2 for channel 3. From 0xB0 up the whole byte is the opcode.
        if (op < 0xB0) {
            const uint32_t n = op & 0xF;
            uint32_t k = 0;
            switch (op >> 4) {
                case 0x0:
                    // This gives a delay of 0 to 15 ticks without an argument byte. channel_tick
                    // treats 0 and 1 alike: the script runs again on the next tick.
                    f.set(ch, C::delay, static_cast<uint16_t>(n));
                    return ChannelTick::kLayers;
                case 0x1:
                    // The port is set to -1 before the load call, which receives the port's
                    // address. In the other order, anything the call stores there would be
                    // overwritten.
                    f.wr<int8_t>(port(n), -1);
                    f.call<audio_script_sample_load>(static_cast<uint32_t>(f.get(ch, C::bank_id)),
                                                     static_cast<uint32_t>(static_cast<uint8_t>(value())), port(n));
                    break;
                case 0x2: {
                    // The cast makes the offset unsigned, so that 0x9000 lies 0x9000 bytes past
                    // `base` and not below it.
                    const uint16_t offset = static_cast<uint16_t>(script_s16(f, s));
                    f.call<channel_start>(p, n, base + offset);
                    break;
                }
                case 0x3: {
                    // Ports 8 and up would write the fields behind the ports.
                    const uint8_t q = script_u8(f, s);
                    // The port byte has been read by now, so a refused port still leaves the
                    // cursor on the next command.
                    if (q < C::kNumPorts) f.set(other(n), C::ports[q], value());
                    break;
                }
                case 0x4: {
                    const uint8_t q = script_u8(f, s);
                    if (q < C::kNumPorts) set_value(f.get(other(n), C::ports[q]));
                    break;
                }
                case 0x5:
                    set_value(value() - f.rd<int8_t>(port(n)));
                    break;
                case 0x6:
                    set_value(f.rd<int8_t>(port(n)));
                    // Reading port 0 or 1 empties it, so a message there is taken once and later
                    // reads give -1. Commands 0x4 and 0x5 leave the port as it is.
                    if (n < 2) f.wr<int8_t>(port(n), -1);
                    break;
                case 0x7:
                    // Bit 3 splits the group: 0x70-0x77 write the channel's own port, 0x78-0x7F
                    // start a layer.
                    if (op < 0x78) {
                        f.wr<int8_t>(port(op & 7u), value());
                    } else {
                        // The distance is read before the slot is tested, so an invalid slot
                        // cannot leave its two bytes to be run as commands.
                        const int16_t distance = script_s16(f, s);
                        // The distance is signed and counts from the position after the operand,
                        // so 0 points the layer at the command that follows this one.
                        if (layer_slot(op, k)) start_layer_at(f, ch, k, f.get(s, S::position) + distance);
                    }
                    break;
                case 0x8:
                    if (op < 0x88) {
                        if (!layer_slot(op, k)) break;
                        const uint32_t layer = f.get(ch, C::layers[k]);
                        // The script can tell three states apart: -1 for an empty slot, 1 for a
                        // layer that has finished and 0 for one still running.
                        if (layer == 0)
                            set_value(-1);
                        else
                            set_value((f.get(layer, SeqLayer::flags) & SeqLayer::kFinished) ? 1 : 0);
                    } else {
                        const uint16_t offset = static_cast<uint16_t>(script_s16(f, s));
                        if (layer_slot(op, k)) start_layer_at(f, ch, k, base + offset);
                    }
                    break;
                case 0x9:
                    if (!layer_slot(op, k)) break;
                    // 0x90-0x97 free the layer. 0x98-0x9F start it from the lookup table, whose
                    // entries are 16-bit offsets from `base`: value 2 reads the entry 4 bytes in.
                    if (op < 0x98) {
                        f.call<channel_free_layer>(ch, k);
                    } else if (value() != -1) {
                        start_layer_at(f, ch, k, base + script_data_u16(f, dyn() + 2 * value()));
                    }
                    break;
                // 0xA0-0xAF do nothing and take no operands.
                default:
                    break;
            }
            continue;
        }

        // The arguments are consumed before the command is chosen, so a case that skips its work,
        // such as 0xC5 with value -1, still leaves the cursor on the next command.
        const ScriptArgs args = script_table_args(f, s, op);
        const int32_t a1 = args.a[0], a2 = args.a[1], a3 = args.a[2];
        const uint8_t b1 = static_cast<uint8_t>(a1);
        const uint16_t w1 = static_cast<uint16_t>(a1);
        if (op >= kFirstCommon) {
            // The result steers the loop: -1 ends the script, a positive number is a delay in
            // ticks, and 0 goes on with the next command.
            const int32_t r = static_cast<int32_t>(f.call<script_common_command>(p, s, op, a1));
            if (r == -1) return ChannelTick::kStopped;
            if (r > 0) {
                f.set(ch, C::delay, static_cast<uint16_t>(r));
                return ChannelTick::kLayers;
            }
            continue;
        }
        switch (op) {
            case 0xB0:
                // The filter field holds an address within the sequence data. Zero means no
                // filter, which 0xB3 tests before it passes the address on.
                f.set(ch, C::filter, base + w1);
                break;
            case 0xB1:
                f.set(ch, C::filter, 0u);
                break;
            case 0xB2:
                // The table is named by the operand here, so the current lookup table stays
                // untouched. Value 3 reads the number 6 bytes into it.
                set_reg(script_data_u16(f, base + w1 + 2 * value()));
                break;
            case 0xB3: {
                const uint32_t filter = f.get(ch, C::filter);
                // One byte carries both arguments: 0x4A passes 4 and then 10.
                if (filter != 0) f.call<audio_filter_band>(filter, static_cast<uint32_t>(b1 >> 4), b1 & 0xFu);
                break;
            }
            case 0xB4:
                f.set(ch, C::lookup_table, base + reg());
                break;
            case 0xB5:
                set_reg(script_data_u16(f, dyn() + 2 * value()));
                break;
            case 0xB6:
                set_value(f.rd<int8_t>(dyn() + value()));
                break;
            case 0xB7:
                // A limit of w1 gives 0 to w1 - 1. Zero means no limit, and the test also keeps
                // the modulo from dividing by zero.
                set_reg(w1 != 0 ? random() % w1 : random());
                break;
            case 0xB8:
                // The result is cut to a signed byte: with a limit of 200, the numbers 128 to 199
                // come out as -128 to -57.
                set_value(static_cast<int32_t>(w1 != 0 ? random() % w1 : random()));
                break;
            case 0xB9:
                f.set(ch, C::velocity_range, b1);
                break;
            case 0xBA:
                f.set(ch, C::gate_random, b1);
                break;
            case 0xBB:
                f.set(ch, C::param_pair_a, b1);
                f.set(ch, C::param_pair_b, static_cast<int16_t>(a2));
                break;
            case 0xBC:
                set_reg(reg() + a1);
                break;
            case 0xC1:
                f.call<channel_set_instrument>(ch, static_cast<uint32_t>(b1));
                break;
            case 0xC2:
                f.set(ch, C::lookup_table, base + w1);
                break;
            case 0xC3:
                clear_bits(f, ch, C::flags, C::kLargeNotes);
                break;
            case 0xC4:
                set_bits(f, ch, C::flags, C::kLargeNotes);
                break;
            case 0xC5:
                // This follows a table of tables: the entry picked from the current table becomes
                // the next lookup table, and value -1 keeps the current one.
                if (value() != -1) f.set(ch, C::lookup_table, base + script_data_u16(f, dyn() + 2 * value()));
                break;
            case 0xC6:
                select_bank(f, ch, p, b1);
                break;
            case 0xC7:
                // The store changes the loaded sequence data itself, so later commands that read
                // this byte see the new number, in this tick and in following ones.
                f.wr<uint8_t>(base + static_cast<uint16_t>(a2), static_cast<uint8_t>(value() + b1));
                break;
            case 0xC8:
                set_value(value() - a1);
                break;
            case 0xC9:
                set_value(value() & a1);
                break;
            case 0xCA:
                f.set(ch, C::mute_behaviour, b1);
                changed(C::kVolumeChanged);
                break;
            case 0xCB:
                set_value(f.rd<int8_t>(base + w1 + value()));
                break;
            case 0xCC:
                set_value(a1);
                break;
            // The range test must come before other(), whose mask would turn 0x13 into channel 3.
            // Slots that point at the dummy are passed over.
            case 0xCD:
                // Only 16 channel slots exist.
                if (b1 < MusicPlayer::kNumChannels && !is_dummy(other(b1))) f.call<channel_stop>(other(b1));
                break;
            case 0xCE:
                set_reg(w1);
                break;
            case 0xCF: {
                const uint32_t at = base + w1;
                const uint32_t low = at + 1;
                // The high byte goes first: register 0x1234 is stored as 0x12, 0x34. Two
                // single-byte writes also let the offset be odd.
                f.wr<uint8_t>(at, static_cast<uint8_t>(reg() >> 8));
                f.wr<uint8_t>(low, static_cast<uint8_t>(reg()));
                break;
            }
            case 0xD0:
                if (b1 & 1)
                    set_bits(f, ch, C::flags, C::kStereoEffects);
                else
                    clear_bits(f, ch, C::flags, C::kStereoEffects);
                break;
            case 0xD1:
                f.set(ch, C::alloc_policy, b1);
                break;
            case 0xD2:
                f.set(C::envelope.at(ch), EnvelopeSettings::sustain, b1);
                break;
            case 0xD3:
                f.set(ch, C::freq_scale, bend(f, AudioData::kPitchBend, static_cast<int8_t>(b1)));
                changed(C::kFreqChanged);
                break;
            case 0xD4:
                f.set(ch, C::reverb, b1);
                break;
            case 0xD7:
                // With start equal to target and no ramp time, the rate is constant. An argument
                // of 10 stores 320 in both.
                f.set(ch, C::vibrato_rate_time, 0);
                f.set(ch, C::vibrato_rate_start, static_cast<uint16_t>(b1 * 32));
                f.set(ch, C::vibrato_rate_target, static_cast<uint16_t>(b1 * 32));
                break;
            case 0xD8:
                f.set(ch, C::vibrato_depth_start, 0);
                f.set(ch, C::vibrato_depth_time, 0);
                f.set(ch, C::vibrato_depth_target, static_cast<uint16_t>(b1 * 8));
                break;
            case 0xD9:
                f.set(C::envelope.at(ch), EnvelopeSettings::release_rate, b1);
                break;
            case 0xDA:
                f.set(C::envelope.at(ch), EnvelopeSettings::points, base + w1);
                break;
            case 0xDB:
                f.set(ch, C::transposition, static_cast<int16_t>(static_cast<int8_t>(b1)));
                break;
            case 0xDC:
                f.set(ch, C::pan_weight, b1);
                changed(C::kPanChanged);
                break;
            case 0xDD:
                f.set(ch, C::pan, b1);
                changed(C::kPanChanged);
                break;
            case 0xDE:
                // 0x8000 gives 1.0, the same scale that 0xEC resets to, and 0xFFFF gives just
                // under 2.0.
                f.set(ch, C::freq_scale, static_cast<float>(w1) / 32768.0f);
                changed(C::kFreqChanged);
                break;
            case 0xDF:
                // Full volume is 127 here, while 0xE0 divides by 128 and so reaches 1.0 at 128 and
                // nearly 2.0 at 255.
                f.set(ch, C::volume, static_cast<float>(b1) / 127.0f);
                changed(C::kVolumeChanged);
                break;
            case 0xE0:
                f.set(ch, C::volume_scale, static_cast<float>(b1) / 128.0f);
                changed(C::kVolumeChanged);
                break;
            case 0xE1:
                // The arguments are start, target and time, each with its own factor: 10, 20 and 5
                // store 320, 640 and 80.
                f.set(ch, C::vibrato_rate_start, static_cast<uint16_t>(b1 * 32));
                f.set(ch, C::vibrato_rate_target, static_cast<uint16_t>(static_cast<uint8_t>(a2) * 32));
                f.set(ch, C::vibrato_rate_time, static_cast<uint16_t>(static_cast<uint8_t>(a3) * 16));
                break;
            case 0xE2:
                f.set(ch, C::vibrato_depth_start, static_cast<uint16_t>(b1 * 8));
                f.set(ch, C::vibrato_depth_target, static_cast<uint16_t>(static_cast<uint8_t>(a2) * 8));
                f.set(ch, C::vibrato_depth_time, static_cast<uint16_t>(static_cast<uint8_t>(a3) * 16));
                break;
            case 0xE3:
                f.set(ch, C::vibrato_delay, static_cast<uint16_t>(b1 * 16));
                break;
            case 0xE4: {
                // This is a call through the lookup table. With value -1 the script simply carries
                // on after the command.
                if (value() == -1) break;
                const uint8_t depth = f.get(s, S::depth);
                const uint32_t pos = f.get(s, S::position);
                // The check comes before the push, so a full stack is never written past its end
                // and the depth stays within its limit.
                if (depth >= S::kMaxDepth) {
                    script_warn(p, pos, "would nest deeper than four levels; the command is skipped");
                    break;
                }
                // The cursor is already past this command, so the saved position is where the
                // script goes on once the call returns.
                f.set(s, S::stack[depth], pos);
                f.set(s, S::depth, static_cast<uint8_t>(depth + 1));
                f.set(s, S::position, base + script_data_u16(f, dyn() + 2 * value()));
                break;
            }
            case 0xE5:
                f.set(ch, C::reverb_index, b1);
                break;
            case 0xE6:
                f.set(ch, C::effect_mode, b1);
                break;
            case 0xE7: {
                uint8_t block[8];
                // The eight bytes lie elsewhere in the sequence data, so several scripts can share
                // one block.
                for (uint32_t i = 0; i < 8; i++) block[i] = f.rd<uint8_t>(base + w1 + i);
                parameter_block(f, ch, block);
                break;
            }
            case 0xE8: {
                // Here the block follows the opcode: three bytes arrived as arguments and the
                // other five are read by hand. All must be read, or the rest would run as
                // commands.
                uint8_t block[8] = {b1, static_cast<uint8_t>(a2), static_cast<uint8_t>(a3)};
                for (uint32_t i = 3; i < 8; i++) block[i] = script_u8(f, s);
                parameter_block(f, ch, block);
                break;
            }
            case 0xE9:
                f.call<channel_set_priorities>(ch, static_cast<uint32_t>(b1));
                break;
            case 0xEA:
                // Only the script ends. channel_tick skips it from now on while the flag is set,
                // yet keeps ticking the layers.
                set_bits(f, ch, C::flags, C::kScriptStopped);
                return ChannelTick::kLayers;
            case 0xEB:
                // The bank must come first, because the instrument is looked up in the channel's
                // current bank.
                select_bank(f, ch, p, b1);
                f.call<channel_set_instrument>(ch, static_cast<uint32_t>(static_cast<uint8_t>(a2)));
                break;
            case 0xEC:
                // This resets the modulation, filter and note variation. Volume, pan,
                // transposition, reverb and priorities keep their settings.
                for (auto field : {C::vibrato_rate_start, C::vibrato_depth_start, C::vibrato_rate_target,
                                   C::vibrato_depth_target, C::vibrato_rate_time, C::vibrato_depth_time}) {
                    f.set(ch, field, 0);
                }
                f.set(ch, C::filter, 0u);
                f.set(ch, C::gain, 0);
                f.set(C::envelope.at(ch), EnvelopeSettings::sustain, 0);
                f.set(ch, C::velocity_range, 0);
                f.set(ch, C::gate_random, 0);
                f.set(ch, C::param_pair_a, 0);
                f.set(ch, C::param_pair_b, 0);
                f.set(ch, C::effect_mode, 0);
                f.set(ch, C::freq_scale, 1.0f);
                break;
            case 0xED:
                f.set(ch, C::gain, b1);
                break;
            case 0xEE:
                // The table's address is its first entry, so 4 * 0x80 moves to entry 128, the
                // middle. Argument -128 then lands exactly on the first entry.
                f.set(ch, C::freq_scale, bend(f, AudioData::kFineBendTable + 4 * 0x80, static_cast<int8_t>(b1)));
                changed(C::kFreqChanged);
                break;
            case 0xF0:
                f.call<note_pool_give_back>(C::note_pool.at(ch));
                break;
            case 0xF1:
                f.call<note_pool_fill>(C::note_pool.at(ch), static_cast<uint32_t>(b1));
                break;
            // Opcodes without a case are passed over, their arguments already consumed.
            default:
                break;
        }
    }
    script_warn(p, f.get(s, S::position), "runs without a delay; it waits a tick");
    // The position is kept, so the script goes on from where the cap cut it off at the next tick.
    f.set(ch, C::delay, 1);
    return ChannelTick::kLayers;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::EnvelopeSettings;
using game::Instrument;
using game::MusicPlayer;
using game::SeqChannel;

// Channel priorities: a0 = channel, a1 = the note priority in its low nibble
// and the release priority in its high one; a zero nibble keeps its field.
GAME_FUNC(0x8000EC18, 0x30, channel_set_priorities) {
    Frame f(rdram, ctx);
    const uint32_t ch = f.arg_u32(0);
    const uint8_t b = static_cast<uint8_t>(f.arg_u32(1));
    // For example, 0x35 sets note priority 5 and release priority 3, while 0x05 leaves the release
    // priority as it was.
    if (b & 0xF) f.set(ch, SeqChannel::note_priority, b & 0xF);
    if (b >> 4) f.set(ch, SeqChannel::release_priority, b >> 4);
}

// channel_instrument_lookup: instrument lookup in the channel's bank: a0 = channel, a1 = instrument, a2 =
// record slot, a3 = envelope settings slot. Returns instrument + 1, or 0 with
// the record slot cleared.
GAME_FUNC(0x8000EC48, 0x70, channel_instrument_lookup) {
    Frame f(rdram, ctx);
    const uint32_t ch = f.arg_u32(0);
    const uint32_t instrument = f.arg_u32(1) & 0xFF;
    const uint32_t record_slot = f.arg_u32(2), envelope_slot = f.arg_u32(3);
    const uint32_t ins = static_cast<uint32_t>(
        f.call<bank_instrument>(static_cast<uint32_t>(f.get(ch, SeqChannel::bank_id)), instrument));
    // On failure the envelope slot is not touched, so the caller keeps its previous envelope.
    if (ins == 0) {
        f.wr<uint32_t>(record_slot, 0u);
        return f.ret(0);
    }
    // Only the release rate and the points come from the instrument. The sustain setting stays as
    // the script left it.
    f.set(envelope_slot, EnvelopeSettings::release_rate, f.get(ins, Instrument::release_rate));
    f.set(envelope_slot, EnvelopeSettings::points, f.get(ins, Instrument::envelope));
    f.wr<uint32_t>(record_slot, ins);
    // Adding one keeps instrument 0 apart from the failure result. channel_set_instrument passes
    // at most 0x7E, so it gets 1 to 0x7F back.
    f.ret(static_cast<uint8_t>(instrument + 1));
}

// Set instrument: a0 = channel, a1 = a raw code (0x80 up), the special 0x7F,
// or an instrument of the bank.
GAME_FUNC(0x8000ECB8, 0x90, channel_set_instrument) {
    Frame f(rdram, ctx);
    const uint32_t ch = f.arg_u32(0);
    const uint8_t a = static_cast<uint8_t>(f.arg_u32(1));
    if (a >= 0x80) {
        // A raw code is stored unchanged and has no bank record, hence the zero. Bank instruments
        // are stored plus one and stay below 0x80, so the two ranges do not meet.
        f.set(ch, SeqChannel::instrument, a);
        f.set(ch, SeqChannel::instrument_record, 0u);
        set_bits(f, ch, SeqChannel::flags, SeqChannel::kInstrumentSet);
    } else if (a == 0x7F) {
        f.set(ch, SeqChannel::instrument, 0);
        // The 1 is a marker and not an address, so code that follows the record must rule it out
        // first.
        f.set(ch, SeqChannel::instrument_record, 1u);
        set_bits(f, ch, SeqChannel::flags, SeqChannel::kInstrumentSet);
    } else {
        // The lookup gets the addresses of the channel's own fields and fills in the record and
        // envelope directly. Only the number and the flag are left to do here.
        const uint32_t r = static_cast<uint32_t>(f.call<channel_instrument_lookup>(
            ch, static_cast<uint32_t>(a), SeqChannel::instrument_record.at(ch), SeqChannel::envelope.at(ch)));
        // The lookup has already cleared the record. Dropping the flag marks the channel as having
        // no instrument.
        if (r == 0) {
            f.set(ch, SeqChannel::instrument, 0);
            clear_bits(f, ch, SeqChannel::flags, SeqChannel::kInstrumentSet);
        } else {
            f.set(ch, SeqChannel::instrument, static_cast<int16_t>(r));
            set_bits(f, ch, SeqChannel::flags, SeqChannel::kInstrumentSet);
        }
    }
}

// Set volume: a0 = channel, a1 = volume out of 127.
GAME_FUNC(0x8000ED48, 0x24, channel_set_volume) {
    Frame f(rdram, ctx);
    // Only the low byte counts. This stores the volume without raising kVolumeChanged, which
    // command 0xDF does raise.
    f.set(f.arg_u32(0), SeqChannel::volume, static_cast<float>(f.arg_u32(1) & 0xFF) / 127.0f);
}

// Channel tick: a0 = channel; its script runs up to its next delay, then each
// of its layers takes its tick. A muted player's channel that stops on mute
// does nothing.
GAME_FUNC(0x8000ED6C, 0xC18, channel_tick) {
    Frame f(rdram, ctx);
    const uint32_t ch = f.arg_u32(0);
    const uint32_t p = f.get(ch, SeqChannel::player);
    // The return comes before the delay is counted down, so script and layers both freeze and
    // resume at the same point after unmuting.
    if ((f.get(p, MusicPlayer::flags) & MusicPlayer::kMuted) &&
        (f.get(ch, SeqChannel::mute_behaviour) & SeqChannel::kMuteStopsScript)) {
        return;
    }
    if (!(f.get(ch, SeqChannel::flags) & SeqChannel::kScriptStopped)) {
        const uint16_t delay = f.get(ch, SeqChannel::delay);
        // A delay of 3 is lowered to 2 and then to 1, and the script runs on the third tick.
        if (delay >= 2) {
            f.set(ch, SeqChannel::delay, delay - 1);
        } else if (run_channel_script(f, ch) == ChannelTick::kStopped) {
            f.call<channel_stop>(ch);
            return;
        }
    }
    for (uint32_t k = 0; k < SeqChannel::kNumLayers; k++) {
        // The slots are read after the script has run, so layers it has just claimed are included.
        // Empty slots hold zero and are skipped.
        const uint32_t l = f.get(ch, SeqChannel::layers[k]);
        if (l != 0) f.call<layer_tick>(l);
    }
}
