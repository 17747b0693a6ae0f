// The sequence script of a player, and what the three script kinds share:
// the cursor reads, the common commands 0xF2-0xFF and the player update
// that runs the sequence script on each tick of its tempo.
#include <cstdio>
#include <set>

#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_driver.h"
#include "game/records/sequence_player.h"
#include "audio/script_cursor.h"

namespace game::audio {

namespace {

using Driver = AudioDriverState;
using S = ScriptState;

// Players whose scripts have warned since their last reset.
std::set<uint32_t>& warned_players() {
    // The set is kept outside the console records and keyed by the player's address, so resetting
    // a record does not clear its entry; script_warnings_rearm has to do that.
    static std::set<uint32_t> players;
    return players;
}

}  // namespace

void script_warn(uint32_t player, uint32_t position, const char* what) {
    // insert reports false when the player is already in the set. One faulty command can come
    // round on each tick, so only the first warning is printed, whatever the later ones would say.
    if (!warned_players().insert(player).second) return;
    std::fprintf(stderr, "[AUDIO] sequence player 0x%08X: the script at 0x%08X %s\n", player, position, what);
}

void script_warnings_rearm(uint32_t player) { warned_players().erase(player); }

namespace {

// Opcodes from here up mean the same in each script kind; a lower opcode belongs to the kind that
// reads it.
constexpr uint8_t kFirstCommon = 0xF2;

// The common commands; 0 goes on, a positive result is a delay, -1 ends
// the script.
int32_t common_command(const Frame& f, uint32_t player, uint32_t s, uint8_t op, int32_t arg) {
    const uint32_t base = f.get(player, MusicPlayer::seq_data);
    // The conditional branches below test this signed byte, which earlier commands left in the
    // cursor record.
    const int8_t value = f.get(s, S::value);
    uint8_t depth = f.get(s, S::depth);
    // The caller has already read the argument through this cursor, so the position is that of the
    // next command. Relative jumps count from there: an argument of 0xFE is a distance of -2.
    uint32_t pos = f.get(s, S::position);
    // The cast undoes the sign extension of a halfword argument, so a target can lie up to 0xFFFF
    // bytes past the start of the sequence data.
    const uint32_t target = base + static_cast<uint16_t>(arg);
    const int8_t distance = static_cast<int8_t>(arg);
    // The stack has four entries: a fifth push would overwrite the loop
    // counters, a pop at depth 0 would read before the stack.
    auto refuse_push = [&] {
        // True means refused. The argument has been consumed by then, so the script carries on
        // with the following command and the stack is untouched.
        if (depth < S::kMaxDepth) return false;
        script_warn(player, pos, "would nest deeper than four levels; the command is skipped");
        return true;
    };
    auto refuse_pop = [&] {
        if (depth > 0) return false;
        script_warn(player, pos, "ends a loop or call that is not open; the command is skipped");
        return true;
    };
    int32_t result = 0;
    switch (op) {
        case 0xF2:
            if (value < 0) pos += distance;
            break;
        case 0xF3:
            if (value == 0) pos += distance;
            break;
        case 0xF4:
            pos += distance;
            break;
        case 0xF5:
            if (value >= 0) pos = target;
            break;
        case 0xF6:
            // Drops the innermost entry without jumping, which leaves a loop early or forgets a
            // return address.
            if (!refuse_pop()) depth--;
            break;
        case 0xF7: {
            if (refuse_pop()) break;
            // The innermost entry is at depth - 1, since depth is the index of the next free one.
            const uint32_t k = depth - 1u;
            // The body has already run once when the count drops. A loop opened with 2 leaves 1
            // and jumps back, then leaves 0 and closes, so the body runs twice. A count of 0 wraps
            // to 255 and gives 256 passes.
            const uint8_t left = static_cast<uint8_t>(f.get(s, S::counters[k]) - 1);
            f.set(s, S::counters[k], left);
            if (left != 0)
                pos = f.get(s, S::stack[k]);
            else
                depth--;
            break;
        }
        case 0xF8:
            if (refuse_push()) break;
            f.set(s, S::counters[depth], static_cast<uint8_t>(arg));
            // The saved position is the first command of the loop body, so a repeat does not open
            // the loop again.
            f.set(s, S::stack[depth], pos);
            depth++;
            break;
        case 0xF9:
            if (value < 0) pos = target;
            break;
        case 0xFA:
            if (value == 0) pos = target;
            break;
        case 0xFB:
            pos = target;
            break;
        case 0xFC:
            if (refuse_push()) break;
            // The return position is saved before pos is replaced by the target. The counter of
            // this level is left alone, since only 0xF7 reads it.
            f.set(s, S::stack[depth], pos);
            depth++;
            pos = target;
            break;
        case 0xFD:
            // script_var reads through the cursor record, not through the local pos. The position
            // is therefore stored first and fetched again afterwards; otherwise the store at the
            // end would put the cursor back onto the delay bytes.
            f.set(s, S::position, pos);
            result = script_var(f, s);
            pos = f.get(s, S::position);
            break;
        case 0xFE:
            result = 1;
            break;
        case 0xFF:
            // At depth 0 there is no caller to go back to and the script is over. This leaves
            // before the stores below, so the record keeps its position and depth.
            if (depth == 0) return -1;
            depth--;
            pos = f.get(s, S::stack[depth]);
            break;
        default:
            return 0;
    }
    f.set(s, S::position, pos);
    f.set(s, S::depth, depth);
    return result;
}

// The argument of a common command: one value when the table gives one.
int32_t common_argument(const Frame& f, uint32_t s, uint8_t op) {
    const uint8_t bits = script_arg_bits(f, op);
    // The low two bits must be exactly 1 for a value to be read here, and the top bit makes it a
    // halfword. In the other cases no byte is consumed and the command gets 0.
    if ((bits & 3) != 1) return 0;
    return (bits & 0x80) ? script_s16(f, s) : script_u8(f, s);
}

uint32_t channel_slot(const Frame& f, uint32_t p, uint32_t n) { return f.get(p, MusicPlayer::channels[n & 0xF]); }
bool is_dummy(uint32_t ch) { return ch == Driver::dummy_channel.at(Driver::kAddress); }

// The fade commands 0xDA and 0xDB.
void fade_command(const Frame& f, uint32_t p, uint8_t mode, int16_t duration) {
    using P = MusicPlayer;
    // A fade to a stop, once begun, is not replaced by another mode; a new stop fade may still
    // restart it with a new duration.
    const uint8_t state = f.get(p, P::fade_state);
    if (mode <= P::kFadeInPending) {
        if (state == P::kFadingToStop) return;
        // Only the mode and time are noted here. The volume starts to move when a volume command
        // arrives.
        f.set(p, P::fade_state, mode);
        f.set(p, P::fade_in_time, static_cast<uint16_t>(duration));
    } else if (mode == P::kFadingToStop) {
        f.set(p, P::fade_timer, static_cast<uint16_t>(duration));
        f.set(p, P::fade_state, P::kFadingToStop);
        // The step takes the present volume to zero over the duration: from 1.0 over 50 it is
        // -0.02.
        f.set(p, P::volume_step, (0.0f - f.get(p, P::volume)) / static_cast<float>(duration));
    }
}

void volume_command(const Frame& f, uint32_t p, uint8_t volume) {
    using P = MusicPlayer;
    // The first volume command after a pending fade-in starts from silence, so the ramp below runs
    // from 0 to the requested level.
    if (f.get(p, P::fade_state) == P::kFadeInPending) {
        f.set(p, P::fade_state, P::kFading);
        f.set(p, P::volume, 0.0f);
    }
    // During a fade to a stop the command has no effect, so the script cannot bring the volume
    // back up.
    if (f.get(p, P::fade_state) != P::kFading) return;
    const float level = static_cast<float>(volume) / 127.0f;
    const uint16_t d = f.get(p, P::fade_in_time);
    if (d != 0) {
        f.set(p, P::fade_timer, d);
        // From 0 to level 1.0 (byte 127) over 100, the step is 0.01. The fade-in time is not
        // cleared here, so a later volume command ramps over the same time.
        f.set(p, P::volume_step, (level - f.get(p, P::volume)) / static_cast<float>(d));
    } else {
        f.set(p, P::fade_timer, 0);
        f.set(p, P::volume, level);
    }
}

enum class SeqTick { kChannels, kEnd };

// Runs the sequence script up to its next delay; kEnd when the update must
// end without ticking the channels (the script ended or paused).
SeqTick run_sequence_script(const Frame& f, uint32_t p) {
    using P = MusicPlayer;
    const uint32_t s = P::script.at(p);
    const uint32_t base = f.get(p, P::seq_data);
    auto port = [&](uint32_t n) { return P::ports.at(p, n); };
    auto value = [&] { return f.get(s, S::value); };
    // Results are cut to a signed byte: 0x80 becomes -128 and takes the branches for negative
    // values.
    auto set_value = [&](int32_t v) { f.set(s, S::value, static_cast<int8_t>(v)); };
    for (int step = 0; step < kMaxCommandsPerTick; step++) {
        const uint8_t op = script_u8(f, s);
        if (op >= kFirstCommon) {
            // The argument must be fetched first, because reading it moves the cursor to where the
            // command expects it.
            const int32_t arg = static_cast<int32_t>(f.call<script_common_argument>(s, op));
            const int32_t r = static_cast<int32_t>(f.call<script_common_command>(p, s, op, arg));
            if (r == -1) {
                f.call<music_player_stop>(p);
                return SeqTick::kEnd;
            }
            // The channels still get their tick on the update that meets a delay. A delay of 0
            // falls through and the next command runs at once.
            if (r > 0) {
                f.set(p, P::delay, static_cast<uint16_t>(r));
                return SeqTick::kChannels;
            }
            continue;
        }
        // Below 0xC0 the high nibble is the command and the low nibble a channel or port number:
        // 0x93 starts channel 3.
        const uint32_t n = op & 0xF;
        if (op < 0xC0) {
            switch (op >> 4) {
                case 0x0: {
                    const uint32_t ch = channel_slot(f, p, n);
                    // 0 while the channel runs and 1 when it does not, so a branch on zero can
                    // loop, with a delay inside, until the channel ends.
                    set_value((f.get(ch, SeqChannel::flags) & SeqChannel::kEnabled) ? 0 : 1);
                    break;
                }
                case 0x4: {
                    const uint32_t ch = channel_slot(f, p, n);
                    // channel_stop does not test for the dummy itself, and that record is shared
                    // by the empty slots of the players.
                    if (!is_dummy(ch)) f.call<channel_stop>(ch);
                    break;
                }
                case 0x5:
                    set_value(value() - f.rd<int8_t>(port(n)));
                    break;
                case 0x7:
                    f.wr<int8_t>(port(n), value());
                    break;
                case 0x8:
                    set_value(f.rd<int8_t>(port(n)));
                    // Ports 0 and 1 are emptied by reading, so a value left there is seen once; -1
                    // is also what player set-up stores. The other ports keep their value.
                    if (n < 2) f.wr<int8_t>(port(n), -1);
                    break;
                case 0x9: {
                    const uint16_t offset = static_cast<uint16_t>(script_s16(f, s));
                    f.call<channel_start>(p, n, base + offset);
                    break;
                }
                case 0xA: {
                    // Read in its own statement so that the position used below is already past
                    // the operand; the distance counts from there.
                    const int16_t distance = script_s16(f, s);
                    f.call<channel_start>(p, n, f.get(s, S::position) + distance);
                    break;
                }
                case 0xB: {
                    const uint8_t id = script_u8(f, s);
                    const uint16_t offset = static_cast<uint16_t>(script_s16(f, s));
                    f.call<audio_script_sequence_load>(static_cast<uint32_t>(id), base + offset, port(n));
                    break;
                }
                default:
                    break;
            }
            continue;
        }
        switch (op) {
            case 0xC5:
                // The value is sign-extended, and tempo_tick adds one before the script next runs,
                // so -1 makes the counter 0 on the next counted update.
                f.set(p, P::update_counter, static_cast<uint32_t>(static_cast<int32_t>(script_s16(f, s))));
                break;
            case 0xC6:
                // The cursor is already past this command, so clearing the flag lets the script go
                // on with the one after it.
                f.set(p, P::flags, static_cast<uint8_t>(f.get(p, P::flags) | P::kPaused));
                return SeqTick::kEnd;
            case 0xC7: {
                const uint8_t add = script_u8(f, s);
                const uint16_t offset = static_cast<uint16_t>(script_s16(f, s));
                // This writes into the sequence data itself, so a script can alter the operands of
                // its own later commands.
                f.wr<uint8_t>(base + offset, static_cast<uint8_t>(value() + add));
                break;
            }
            case 0xC8:
                set_value(value() - script_u8(f, s));
                break;
            case 0xC9:
                set_value(value() & script_u8(f, s));
                break;
            case 0xCC:
                set_value(script_u8(f, s));
                break;
            case 0xCD: {
                const uint16_t offset = static_cast<uint16_t>(script_s16(f, s));
                const uint8_t depth = f.get(s, S::depth);
                // At depth 3 the console refuses; at 4 (reachable only by the
                // calls and loops refused below it) the push would overrun.
                if (value() == -1 || depth >= S::kMaxDepth - 1) break;
                const uint32_t pos = f.get(s, S::position);
                f.set(s, S::stack[depth], pos);
                f.set(s, S::depth, static_cast<uint8_t>(depth + 1));
                // The table holds halfword offsets from the start of the data. With value 3 and
                // table offset 0x100, the entry at 0x106 gives the target, and 0xFF later returns
                // to the position saved above.
                f.set(s, S::position, base + script_data_u16(f, base + offset + 2 * value()));
                break;
            }
            case 0xCE: {
                const uint8_t m = script_u8(f, s);
                const uint32_t r = f.get(Driver::kAddress, Driver::random_seed) >> 2;
                // The shifted seed gives 0 to m - 1; with m = 0 there is no division and its low
                // byte is used as it is.
                set_value(static_cast<int32_t>(m != 0 ? r % m : r));
                break;
            }
            case 0xD0:
                f.set(p, P::alloc_policy, script_u8(f, s));
                break;
            case 0xD1:
                f.set(p, P::gate_table, base + static_cast<uint16_t>(script_s16(f, s)));
                break;
            case 0xD2:
                f.set(p, P::velocity_table, base + static_cast<uint16_t>(script_s16(f, s)));
                break;
            case 0xD3:
                f.set(p, P::mute_behaviour, script_u8(f, s));
                break;
            case 0xD4:
                f.set(p, P::flags, static_cast<uint8_t>(f.get(p, P::flags) | P::kMuted));
                break;
            case 0xD5:
                f.set(p, P::mute_volume_scale, static_cast<int8_t>(script_u8(f, s)) / 127.0f);
                break;
            case 0xD6:
                // The operand is read only to move the cursor past it; otherwise its bytes would
                // run as commands.
                script_s16(f, s);
                break;
            case 0xD7:
                f.call<music_player_configure_channels>(p,
                                                        static_cast<uint32_t>(static_cast<uint16_t>(script_s16(f, s))));
                break;
            case 0xD9:
                f.set(p, P::volume_scale, static_cast<int8_t>(script_u8(f, s)) / 127.0f);
                break;
            case 0xDA: {
                // Taken before the call because C++ does not fix the order in which arguments are
                // evaluated, and the mode comes first in the script.
                const uint8_t mode = script_u8(f, s);
                fade_command(f, p, mode, script_s16(f, s));
                break;
            }
            case 0xDB:
                volume_command(f, p, script_u8(f, s));
                break;
            case 0xDC:
                f.set(p, P::tempo_offset, static_cast<int16_t>(static_cast<int8_t>(script_u8(f, s)) * 48));
                break;
            case 0xDD: {
                const int32_t threshold = f.get(Driver::kAddress, Driver::tempo_factor);
                int32_t tempo = script_u8(f, s) * 48;
                // Tempos count in steps of 48, so a byte of 120 gives 5760. The cap keeps the
                // tempo alone from adding more than one tick's worth per update, and the floor of
                // 1 keeps it from standing still at 0.
                if (tempo > threshold) tempo = threshold;
                if (tempo < 1) tempo = 1;
                f.set(p, P::tempo, static_cast<int16_t>(tempo));
                break;
            }
            case 0xDE:
                f.set(p, P::transposition,
                      static_cast<int16_t>(f.get(p, P::transposition) + static_cast<int8_t>(script_u8(f, s))));
                break;
            case 0xDF:
                f.set(p, P::transposition, static_cast<int16_t>(static_cast<int8_t>(script_u8(f, s))));
                break;
            case 0xF0:
                f.call<note_pool_give_back>(P::note_pool.at(p));
                break;
            case 0xF1: {
                const uint8_t notes = script_u8(f, s);
                f.call<note_pool_fill>(P::note_pool.at(p), static_cast<uint32_t>(notes));
                break;
            }
            // An unlisted opcode is passed over without operands, so the byte after it is taken as
            // the next command.
            default:
                break;
        }
    }
    // Reached only when the command limit runs out, which keeps an endless loop from hanging the
    // update. The cursor stays where it is and the script goes on from there on the next tick.
    script_warn(p, f.get(s, S::position), "runs without a delay; it waits a tick");
    f.set(p, P::delay, 1);
    return SeqTick::kChannels;
}

// The tempo step of a player update: true when this update is a tick.
bool tempo_tick(const Frame& f, uint32_t p) {
    using P = MusicPlayer;
    const uint8_t flags = f.get(p, P::flags);
    if (!(flags & P::kEnabled)) return false;
    const uint8_t seq = f.get(p, P::seq_id);
    const uint8_t bank = f.get(p, P::bank_id);
    // Checked on each update, since either asset may have left its cache since the last one; the
    // script must not read data that is gone.
    if (f.call<sequence_is_loaded>(static_cast<uint32_t>(seq)) == 0 ||
        f.call<bank_is_loaded>(static_cast<uint32_t>(bank)) == 0) {
        f.call<music_player_stop>(p);
        return false;
    }
    // Stopping a player marks its assets as evictable, so a running one marks them loaded again on
    // each update. This comes before the mute test, so a muted player renews the mark too.
    f.call<sequence_set_status>(static_cast<uint32_t>(seq), LoadStatus::kLoaded);
    f.call<bank_set_status>(static_cast<uint32_t>(bank), LoadStatus::kLoaded);
    // Leaves before the accumulator and the update counter move, so both stand still while the
    // mute holds the script.
    if ((flags & P::kMuted) && (f.get(p, P::mute_behaviour) & P::kMuteStopsScript)) return false;
    const int32_t s = static_cast<int32_t>(f.get(p, P::tempo_acc)) + f.get(p, P::tempo) + f.get(p, P::tempo_offset);
    f.set(p, P::update_counter, f.get(p, P::update_counter) + 1);
    const int32_t threshold = f.get(Driver::kAddress, Driver::tempo_factor);
    if (s < threshold) {
        f.set(p, P::tempo_acc, static_cast<uint16_t>(s));
        return false;
    }
    // The remainder carries over, so ticks keep the right average rate. With tempo 5760, no offset
    // and a threshold of 14400, the sums are 5760, 11520 and 17280: the third update ticks and
    // leaves 2880.
    f.set(p, P::tempo_acc, static_cast<uint16_t>(s - threshold));
    return true;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::MusicPlayer;
using game::SeqChannel;

// Read a byte: a0 = cursor; the u8 at its position, which moves on.
GAME_FUNC(0x8000DCB4, 0x14, script_read_u8) {
    Frame f(rdram, ctx);
    f.ret(script_u8(f, f.arg_u32(0)));
}

// Read a halfword: a0 = cursor; the s16 at its position, which moves on.
GAME_FUNC(0x8000DCC8, 0x38, script_read_s16) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(script_s16(f, f.arg_u32(0))));
}

// script_read_var: read a variable-length value: a0 = cursor; one byte below 0x80, else 15 bits
// in two.
GAME_FUNC(0x8000DD00, 0x40, script_read_var) {
    Frame f(rdram, ctx);
    f.ret(script_var(f, f.arg_u32(0)));
}

// Common argument: a0 = cursor, a1 = opcode; the argument of a common command,
// as the argument table describes it.
GAME_FUNC(0x8000D330, 0x68, script_common_argument) {
    Frame f(rdram, ctx);
    f.ret(common_argument(f, f.arg_u32(0), static_cast<uint8_t>(f.arg_u32(1))));
}

// Common command: a0 = owning player, a1 = cursor, a2 = opcode, a3 = argument;
// 0 to go on, a delay, or -1 when the script has ended.
GAME_FUNC(0x8000D398, 0x1DC, script_common_command) {
    Frame f(rdram, ctx);
    const uint8_t op = static_cast<uint8_t>(f.arg_u32(2));
    // A lower opcode leaves the cursor record untouched and tells the caller to go on.
    if (op < kFirstCommon) return f.ret(0);
    f.ret(common_command(f, f.arg_u32(0), f.arg_u32(1), op, f.arg_s32(3)));
}

// Player update: a0 = player; the tempo, then the sequence script up to its
// next delay and each enabled channel's tick.
GAME_FUNC(0x8000F984, 0x7A8, music_player_update) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    if (!tempo_tick(f, p)) return;
    // Tested after the tempo step, so a paused player's accumulator and update counter still
    // advance.
    if (f.get(p, MusicPlayer::flags) & MusicPlayer::kPaused) return;
    const uint16_t delay = f.get(p, MusicPlayer::delay);
    // A delay of 3 goes to 2, then 1, and the script runs on the third tick; 0 and 1 both run it
    // on the next.
    if (delay >= 2) {
        f.set(p, MusicPlayer::delay, delay - 1);
    } else {
        f.set(p, MusicPlayer::flags, f.get(p, MusicPlayer::flags) | MusicPlayer::kVolumeChanged);
        // After a stop the channels are already finished, and after a pause they must hold still,
        // so neither case reaches the loop below.
        if (run_sequence_script(f, p) == SeqTick::kEnd) return;
    }
    for (uint32_t n = 0; n < MusicPlayer::kNumChannels; n++) {
        const uint32_t ch = f.get(p, MusicPlayer::channels[n]);
        // The flag is read just before each tick, so a channel the script has just started gets
        // its first tick now, and one stopped by an earlier channel's tick is passed over.
        if (f.get(ch, SeqChannel::flags) & SeqChannel::kEnabled) f.call<channel_tick>(ch);
    }
}
