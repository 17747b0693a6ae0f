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
    static std::set<uint32_t> players;
    return players;
}

}  // namespace

void script_warn(uint32_t player, uint32_t position, const char* what) {
    if (!warned_players().insert(player).second) return;
    std::fprintf(stderr, "[AUDIO] sequence player 0x%08X: the script at 0x%08X %s\n", player, position, what);
}

void script_warnings_rearm(uint32_t player) { warned_players().erase(player); }

namespace {

constexpr uint8_t kFirstCommon = 0xF2;

// The common commands; 0 goes on, a positive result is a delay, -1 ends
// the script.
int32_t common_command(uint8_t* rdram, uint32_t player, uint32_t s, uint8_t op, int32_t arg) {
    const uint32_t base = MusicPlayer::seq_data.get(rdram, player);
    const int8_t value = S::value.get(rdram, s);
    uint8_t depth = S::depth.get(rdram, s);
    uint32_t pos = S::position.get(rdram, s);
    const uint32_t target = base + static_cast<uint16_t>(arg);
    const int8_t distance = static_cast<int8_t>(arg);
    // The stack has four entries: a fifth push would overwrite the loop
    // counters, a pop at depth 0 would read before the stack.
    auto refuse_push = [&] {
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
        case 0xF2: if (value < 0) pos += distance; break;
        case 0xF3: if (value == 0) pos += distance; break;
        case 0xF4: pos += distance; break;
        case 0xF5: if (value >= 0) pos = target; break;
        case 0xF6:
            if (!refuse_pop()) depth--;
            break;
        case 0xF7: {
            if (refuse_pop()) break;
            const uint32_t k = depth - 1u;
            const uint8_t left = static_cast<uint8_t>(S::counters.get(rdram, s, k) - 1);
            S::counters.set(rdram, s, k, left);
            if (left != 0) pos = S::stack.get(rdram, s, k);
            else depth--;
            break;
        }
        case 0xF8:
            if (refuse_push()) break;
            S::counters.set(rdram, s, depth, static_cast<uint8_t>(arg));
            S::stack.set(rdram, s, depth, pos);
            depth++;
            break;
        case 0xF9: if (value < 0) pos = target; break;
        case 0xFA: if (value == 0) pos = target; break;
        case 0xFB: pos = target; break;
        case 0xFC:
            if (refuse_push()) break;
            S::stack.set(rdram, s, depth, pos);
            depth++;
            pos = target;
            break;
        case 0xFD:
            S::position.set(rdram, s, pos);
            result = script_var(rdram, s);
            pos = S::position.get(rdram, s);
            break;
        case 0xFE: result = 1; break;
        case 0xFF:
            if (depth == 0) return -1;
            depth--;
            pos = S::stack.get(rdram, s, depth);
            break;
        default: return 0;
    }
    S::position.set(rdram, s, pos);
    S::depth.set(rdram, s, depth);
    return result;
}

// The argument of a common command: one value when the table gives one.
int32_t common_argument(uint8_t* rdram, uint32_t s, uint8_t op) {
    const uint8_t bits = script_arg_bits(rdram, op);
    if ((bits & 3) != 1) return 0;
    return (bits & 0x80) ? script_s16(rdram, s) : script_u8(rdram, s);
}

uint32_t channel_slot(uint8_t* rdram, uint32_t p, uint32_t n) { return MusicPlayer::channels.get(rdram, p, n & 0xF); }
bool is_dummy(uint32_t ch) { return ch == Driver::dummy_channel.at(Driver::kAddress); }

// The fade commands 0xDA and 0xDB.
void fade_command(uint8_t* rdram, uint32_t p, uint8_t mode, int16_t duration) {
    using P = MusicPlayer;
    const uint8_t state = P::fade_state.get(rdram, p);
    if (mode <= P::kFadeInPending) {
        if (state == P::kFadingToStop) return;
        P::fade_state.set(rdram, p, mode);
        P::fade_in_time.set(rdram, p, static_cast<uint16_t>(duration));
    } else if (mode == P::kFadingToStop) {
        P::fade_timer.set(rdram, p, static_cast<uint16_t>(duration));
        P::fade_state.set(rdram, p, P::kFadingToStop);
        P::volume_step.set(rdram, p, (0.0f - P::volume.get(rdram, p)) / static_cast<float>(duration));
    }
}

void volume_command(uint8_t* rdram, uint32_t p, uint8_t volume) {
    using P = MusicPlayer;
    if (P::fade_state.get(rdram, p) == P::kFadeInPending) {
        P::fade_state.set(rdram, p, P::kFading);
        P::volume.set(rdram, p, 0.0f);
    }
    if (P::fade_state.get(rdram, p) != P::kFading) return;
    const float level = static_cast<float>(volume) / 127.0f;
    const uint16_t d = P::fade_in_time.get(rdram, p);
    if (d != 0) {
        P::fade_timer.set(rdram, p, d);
        P::volume_step.set(rdram, p, (level - P::volume.get(rdram, p)) / static_cast<float>(d));
    } else {
        P::fade_timer.set(rdram, p, 0);
        P::volume.set(rdram, p, level);
    }
}

enum class SeqTick { kChannels, kEnd };

// Runs the sequence script up to its next delay; kEnd when the update must
// end without ticking the channels (the script ended or paused).
SeqTick run_sequence_script(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    using P = MusicPlayer;
    const uint32_t s = P::script.at(p);
    const uint32_t base = P::seq_data.get(rdram, p);
    auto port = [&](uint32_t n) { return P::ports.at(p, n); };
    auto value = [&] { return S::value.get(rdram, s); };
    auto set_value = [&](int32_t v) { S::value.set(rdram, s, static_cast<int8_t>(v)); };
    for (int step = 0; step < kMaxCommandsPerTick; step++) {
        const uint8_t op = script_u8(rdram, s);
        if (op >= kFirstCommon) {
            const int32_t arg = static_cast<int32_t>(game::call<func_8000D330>(rdram, ctx, s, op));
            const int32_t r = static_cast<int32_t>(game::call<func_8000D398>(rdram, ctx, p, s, op, arg));
            if (r == -1) {
                game::call<func_8000DAE8>(rdram, ctx, p);
                return SeqTick::kEnd;
            }
            if (r > 0) {
                P::delay.set(rdram, p, static_cast<uint16_t>(r));
                return SeqTick::kChannels;
            }
            continue;
        }
        const uint32_t n = op & 0xF;
        if (op < 0xC0) {
            switch (op >> 4) {
                case 0x0: {
                    const uint32_t ch = channel_slot(rdram, p, n);
                    set_value((SeqChannel::flags.get(rdram, ch) & SeqChannel::kEnabled) ? 0 : 1);
                    break;
                }
                case 0x4: {
                    const uint32_t ch = channel_slot(rdram, p, n);
                    if (!is_dummy(ch)) game::call<func_8000D86C>(rdram, ctx, ch);
                    break;
                }
                case 0x5: set_value(value() - rd<int8_t>(rdram, port(n))); break;
                case 0x7: wr<int8_t>(rdram, port(n), value()); break;
                case 0x8:
                    set_value(rd<int8_t>(rdram, port(n)));
                    if (n < 2) wr<int8_t>(rdram, port(n), -1);
                    break;
                case 0x9: {
                    const uint16_t offset = static_cast<uint16_t>(script_s16(rdram, s));
                    game::call<func_8000DA50>(rdram, ctx, p, n, base + offset);
                    break;
                }
                case 0xA: {
                    const int16_t distance = script_s16(rdram, s);
                    game::call<func_8000DA50>(rdram, ctx, p, n, S::position.get(rdram, s) + distance);
                    break;
                }
                case 0xB: {
                    const uint8_t id = script_u8(rdram, s);
                    const uint16_t offset = static_cast<uint16_t>(script_s16(rdram, s));
                    game::call<func_8000859C>(rdram, ctx, static_cast<uint32_t>(id), base + offset, port(n));
                    break;
                }
                default: break;
            }
            continue;
        }
        switch (op) {
            case 0xC5: P::update_counter.set(rdram, p, static_cast<uint32_t>(static_cast<int32_t>(script_s16(rdram, s)))); break;
            case 0xC6:
                P::flags.set(rdram, p, static_cast<uint8_t>(P::flags.get(rdram, p) | P::kPaused));
                return SeqTick::kEnd;
            case 0xC7: {
                const uint8_t add = script_u8(rdram, s);
                const uint16_t offset = static_cast<uint16_t>(script_s16(rdram, s));
                wr<uint8_t>(rdram, base + offset, static_cast<uint8_t>(value() + add));
                break;
            }
            case 0xC8: set_value(value() - script_u8(rdram, s)); break;
            case 0xC9: set_value(value() & script_u8(rdram, s)); break;
            case 0xCC: set_value(script_u8(rdram, s)); break;
            case 0xCD: {
                const uint16_t offset = static_cast<uint16_t>(script_s16(rdram, s));
                const uint8_t depth = S::depth.get(rdram, s);
                // At depth 3 the console refuses; at 4 (reachable only by the
                // calls and loops refused below it) the push would overrun.
                if (value() == -1 || depth >= S::kMaxDepth - 1) break;
                const uint32_t pos = S::position.get(rdram, s);
                S::stack.set(rdram, s, depth, pos);
                S::depth.set(rdram, s, static_cast<uint8_t>(depth + 1));
                S::position.set(rdram, s, base + script_data_u16(rdram, base + offset + 2 * value()));
                break;
            }
            case 0xCE: {
                const uint8_t m = script_u8(rdram, s);
                const uint32_t r = Driver::random_seed.get(rdram, Driver::kAddress) >> 2;
                set_value(static_cast<int32_t>(m != 0 ? r % m : r));
                break;
            }
            case 0xD0: P::alloc_policy.set(rdram, p, script_u8(rdram, s)); break;
            case 0xD1: P::gate_table.set(rdram, p, base + static_cast<uint16_t>(script_s16(rdram, s))); break;
            case 0xD2: P::velocity_table.set(rdram, p, base + static_cast<uint16_t>(script_s16(rdram, s))); break;
            case 0xD3: P::mute_behaviour.set(rdram, p, script_u8(rdram, s)); break;
            case 0xD4: P::flags.set(rdram, p, static_cast<uint8_t>(P::flags.get(rdram, p) | P::kMuted)); break;
            case 0xD5:
                P::mute_volume_scale.set(rdram, p, static_cast<int8_t>(script_u8(rdram, s)) / 127.0f);
                break;
            case 0xD6: script_s16(rdram, s); break;
            case 0xD7:
                game::call<func_8000D8D8>(rdram, ctx, p, static_cast<uint32_t>(static_cast<uint16_t>(script_s16(rdram, s))));
                break;
            case 0xD9: P::volume_scale.set(rdram, p, static_cast<int8_t>(script_u8(rdram, s)) / 127.0f); break;
            case 0xDA: {
                const uint8_t mode = script_u8(rdram, s);
                fade_command(rdram, p, mode, script_s16(rdram, s));
                break;
            }
            case 0xDB: volume_command(rdram, p, script_u8(rdram, s)); break;
            case 0xDC: P::tempo_offset.set(rdram, p, static_cast<int16_t>(static_cast<int8_t>(script_u8(rdram, s)) * 48)); break;
            case 0xDD: {
                const int32_t threshold = Driver::tempo_factor.get(rdram, Driver::kAddress);
                int32_t tempo = script_u8(rdram, s) * 48;
                if (tempo > threshold) tempo = threshold;
                if (tempo < 1) tempo = 1;
                P::tempo.set(rdram, p, static_cast<int16_t>(tempo));
                break;
            }
            case 0xDE:
                P::transposition.set(rdram, p, static_cast<int16_t>(P::transposition.get(rdram, p) +
                                                                    static_cast<int8_t>(script_u8(rdram, s))));
                break;
            case 0xDF: P::transposition.set(rdram, p, static_cast<int16_t>(static_cast<int8_t>(script_u8(rdram, s)))); break;
            case 0xF0: game::call<func_8000BE94>(rdram, ctx, P::note_pool.at(p)); break;
            case 0xF1: {
                const uint8_t notes = script_u8(rdram, s);
                game::call<func_8000BFF4>(rdram, ctx, P::note_pool.at(p), static_cast<uint32_t>(notes));
                break;
            }
            default: break;
        }
    }
    script_warn(p, S::position.get(rdram, s), "runs without a delay; it waits a tick");
    P::delay.set(rdram, p, 1);
    return SeqTick::kChannels;
}

// The tempo step of a player update: true when this update is a tick.
bool tempo_tick(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    using P = MusicPlayer;
    const uint8_t flags = P::flags.get(rdram, p);
    if (!(flags & P::kEnabled)) return false;
    const uint8_t seq = P::seq_id.get(rdram, p);
    const uint8_t bank = P::bank_id.get(rdram, p);
    if (game::call<func_800066E4>(rdram, ctx, static_cast<uint32_t>(seq)) == 0 ||
        game::call<func_800066A8>(rdram, ctx, static_cast<uint32_t>(bank)) == 0) {
        game::call<func_8000DAE8>(rdram, ctx, p);
        return false;
    }
    game::call<func_8000678C>(rdram, ctx, static_cast<uint32_t>(seq), LoadStatus::kLoaded);
    game::call<func_8000675C>(rdram, ctx, static_cast<uint32_t>(bank), LoadStatus::kLoaded);
    if ((flags & P::kMuted) && (P::mute_behaviour.get(rdram, p) & P::kMuteStopsScript)) return false;
    const int32_t s =
        static_cast<int32_t>(P::tempo_acc.get(rdram, p)) + P::tempo.get(rdram, p) + P::tempo_offset.get(rdram, p);
    P::update_counter.set(rdram, p, P::update_counter.get(rdram, p) + 1);
    const int32_t threshold = Driver::tempo_factor.get(rdram, Driver::kAddress);
    if (s < threshold) {
        P::tempo_acc.set(rdram, p, static_cast<uint16_t>(s));
        return false;
    }
    P::tempo_acc.set(rdram, p, static_cast<uint16_t>(s - threshold));
    return true;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::MusicPlayer;
using game::SeqChannel;

GAME_FUNC(0x8000DCB4, 0x14) {
    Frame f(rdram, ctx);
    f.ret(script_u8(rdram, f.arg_u32(0)));
}

GAME_FUNC(0x8000DCC8, 0x38) {
    Frame f(rdram, ctx);
    f.ret(static_cast<int32_t>(script_s16(rdram, f.arg_u32(0))));
}

GAME_FUNC(0x8000DD00, 0x40) {
    Frame f(rdram, ctx);
    f.ret(script_var(rdram, f.arg_u32(0)));
}

// The argument of a common command: a0 = cursor, a1 = opcode.
GAME_FUNC(0x8000D330, 0x68) {
    Frame f(rdram, ctx);
    f.ret(common_argument(rdram, f.arg_u32(0), static_cast<uint8_t>(f.arg_u32(1))));
}

// A common command: a0 = owning player, a1 = cursor, a2 = opcode, a3 = argument.
GAME_FUNC(0x8000D398, 0x1DC) {
    Frame f(rdram, ctx);
    const uint8_t op = static_cast<uint8_t>(f.arg_u32(2));
    if (op < kFirstCommon) return f.ret(0);
    f.ret(common_command(rdram, f.arg_u32(0), f.arg_u32(1), op, f.arg_s32(3)));
}

GAME_FUNC(0x8000F984, 0x7A8) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    if (!tempo_tick(rdram, ctx, p)) return;
    if (f.get(p, MusicPlayer::flags) & MusicPlayer::kPaused) return;
    const uint16_t delay = f.get(p, MusicPlayer::delay);
    if (delay >= 2) {
        f.set(p, MusicPlayer::delay, delay - 1);
    } else {
        f.set(p, MusicPlayer::flags, f.get(p, MusicPlayer::flags) | MusicPlayer::kVolumeChanged);
        if (run_sequence_script(rdram, ctx, p) == SeqTick::kEnd) return;
    }
    for (uint32_t n = 0; n < MusicPlayer::kNumChannels; n++) {
        const uint32_t ch = MusicPlayer::channels.get(rdram, p, n);
        if (f.get(ch, SeqChannel::flags) & SeqChannel::kEnabled) f.call<func_8000ED6C>(ch);
    }
}
