// Per-tick processing of players, channels and layers: the tempo step, the
// script interpreters (the common commands shared by all three script kinds)
// and the layer's note step.
#include "game/function.h"
#include "game/records/audio_banks.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_routines.h"
#include "game/records/sequence_player.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;

// Turns one update of a player into at most one tick, then passes that tick down from player to
// channels to layers. Control starts in the player routine, which asks tempo_tick whether to go
// on. It then runs the sequence script and calls the channel routine for each enabled channel,
// which in turn calls the layer routine. Player and channel scripts share run_common, whose state
// stays in emulated memory, so a script resumes where it stopped. At each level a delay of 2 or
// more is counted down, and 0 or 1 means the next step is due now.
constexpr uint8_t kFirstCommon = 0xF2;


// Runs the common commands from the cursor at s; returns the first
// non-common opcode's result: >0 delay, -1 end, or -2 for an opcode this
// interpreter does not handle (left unread so the next tick meets it again).
int32_t run_common(uint8_t* rdram, uint32_t base, uint32_t s) {
    using S = ScriptState;
    // The guard bounds a script that loops without ever giving a delay: after 65536 commands the
    // function returns 1, a one-tick wait, with the position already saved.
    for (int guard = 0; guard < 0x10000; guard++) {
        uint32_t pos = S::position.get(rdram, s);
        uint8_t op = rd<uint8_t>(rdram, pos);
        if (op < kFirstCommon) return -2;
        pos++;
        auto u8 = [&]() { return rd<uint8_t>(rdram, pos++); };
        // The high byte is read in its own statement, which fixes the big-endian order of the two
        // reads.
        auto u16 = [&]() {
            uint16_t hi = u8();
            return static_cast<uint16_t>((hi << 8) | u8());
        };
        int8_t value = S::value.get(rdram, s);
        uint8_t depth = S::depth.get(rdram, s);
        // Four frames exist and the index wraps with & 3, so a fifth nested push overwrites the
        // oldest frame.
        auto push = [&](uint32_t addr) {
            S::stack.set(rdram, s, depth & 3u, addr);
            depth++;
        };
        int32_t result = 0;
        switch (op) {
            // Conditional jumps read their operand before the test, so pos is past it when the
            // branch is not taken. Relative offsets are signed and count from that point; the
            // 16-bit ones count from base.
            case 0xF2: { int8_t d = static_cast<int8_t>(u8()); if (value < 0) pos += d; break; }
            case 0xF3: { int8_t d = static_cast<int8_t>(u8()); if (value == 0) pos += d; break; }
            case 0xF4: { int8_t d = static_cast<int8_t>(u8()); pos += d; break; }
            case 0xF5: { uint16_t o = u16(); if (value >= 0) pos = base + o; break; }
            case 0xF6: depth--; break;
            // Loop end: the counter is tested after the body, so a count of 3 goes 2, 1, 0 and
            // gives three passes. A count of 0 wraps to 255 first and gives 256 passes. The frame
            // is dropped only when the counter reaches 0.
            case 0xF7: {
                const uint32_t k = (depth - 1) & 3u;
                uint8_t n = static_cast<uint8_t>(S::counters.get(rdram, s, k) - 1);
                S::counters.set(rdram, s, k, n);
                if (n != 0) pos = S::stack.get(rdram, s, k);
                else depth--;
                break;
            }
            case 0xF8: {
                uint8_t n = u8();
                // The counter must be stored before push raises depth, so that it shares its slot
                // with the loop's return address.
                S::counters.set(rdram, s, depth & 3u, n);
                push(pos);
                break;
            }
            case 0xF9: { uint16_t o = u16(); if (value < 0) pos = base + o; break; }
            case 0xFA: { uint16_t o = u16(); if (value == 0) pos = base + o; break; }
            case 0xFB: pos = base + u16(); break;
            case 0xFC: { uint16_t o = u16(); push(pos); pos = base + o; break; }
            // A set top bit means a second byte follows: 0x81 0x2C gives (1 << 8) | 0x2C = 300
            // ticks. A delay of 0 does not end the run; the loop goes on to the next command.
            case 0xFD: { uint8_t b = u8(); result = b < 0x80 ? b : (((b & 0x7F) << 8) | u8()); break; }
            case 0xFE: result = 1; break;
            default:  // 0xFF
                if (depth > 0) {
                    depth--;
                    pos = S::stack.get(rdram, s, depth & 3u);
                } else {
                    result = -1;
                }
                break;
        }
        S::position.set(rdram, s, pos);
        S::depth.set(rdram, s, depth);
        if (result != 0) return result;
    }
    return 1;
}

// Runs a player's sequence script for one tick; false when the update must
// end without ticking the channels (the script ended and stopped the player).
bool run_sequence_script(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    int32_t r = run_common(rdram, MusicPlayer::seq_data.get(rdram, p), MusicPlayer::script.at(p));
    if (r == -1) {
        game::call<func_8000DAE8>(rdram, ctx, p);
        return false;
    }
    // Only a positive result touches the delay. It counts from this tick: after a delay of 3, two
    // ticks count down and the third runs the script again.
    if (r > 0) MusicPlayer::delay.set(rdram, p, static_cast<uint16_t>(r));
    return true;
}

// Runs a channel script for one tick; false when the script ended.
bool run_channel_script(uint8_t* rdram, uint32_t ch) {
    uint32_t p = SeqChannel::player.get(rdram, ch);
    // Channel scripts live in the player's sequence data, so their absolute jumps count from the
    // same base as the player's own.
    int32_t r = run_common(rdram, MusicPlayer::seq_data.get(rdram, p), SeqChannel::script.at(ch));
    if (r == -1) return false;
    if (r > 0) SeqChannel::delay.set(rdram, ch, static_cast<uint16_t>(r));
    return true;
}

// The tempo step of a player update: true when this update is a tick.
bool tempo_tick(uint8_t* rdram, zadove_context* ctx, uint32_t p) {
    using P = MusicPlayer;
    uint8_t flags = P::flags.get(rdram, p);
    if (!(flags & P::kEnabled)) return false;
    uint8_t seq = P::seq_id.get(rdram, p);
    uint8_t bank = P::bank_id.get(rdram, p);
    // A zero status for either the sequence or the bank ends the update through func_8000DAE8
    // before any timing state changes.
    if (game::call<func_800066E4>(rdram, ctx, static_cast<uint32_t>(seq)) == 0 ||
        game::call<func_800066A8>(rdram, ctx, static_cast<uint32_t>(bank)) == 0) {
        game::call<func_8000DAE8>(rdram, ctx, p);
        return false;
    }
    game::call<func_8000678C>(rdram, ctx, static_cast<uint32_t>(seq), LoadStatus::kLoaded);
    game::call<func_8000675C>(rdram, ctx, static_cast<uint32_t>(bank), LoadStatus::kLoaded);
    // Tested before the accumulator moves, so a player frozen by mute keeps its tempo phase,
    // although its sequence and bank have already been marked as loaded.
    if ((flags & P::kMuted) && (P::mute_behaviour.get(rdram, p) & P::kMuteStopsScript)) return false;
    int32_t s =
        static_cast<int32_t>(P::tempo_acc.get(rdram, p)) + P::tempo.get(rdram, p) + P::tempo_offset.get(rdram, p);
    P::update_counter.set(rdram, p, P::update_counter.get(rdram, p) + 1);
    int32_t threshold = Driver::tempo_factor.get(rdram, Driver::kAddress);
    if (s < threshold) {
        P::tempo_acc.set(rdram, p, static_cast<uint16_t>(s));
        return false;
    }
    // Keeping the remainder holds the average rate. With a threshold of 100 and a tempo sum of 40,
    // the accumulator goes 40, 80, 20 with a tick, 60, 0 with a tick: two ticks in five updates.
    // The threshold is subtracted once, so one update never gives more than one tick.
    P::tempo_acc.set(rdram, p, static_cast<uint16_t>(s - threshold));
    return true;
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::MusicPlayer;
using game::SeqChannel;
using game::SeqLayer;

GAME_FUNC(0x8000F984, 0x7A8) {
    Frame f(rdram, ctx);
    uint32_t p = f.arg_u32(0);
    if (!tempo_tick(rdram, ctx, p)) return;
    // Pause is tested after tempo_tick, so the accumulator and update counter still advance while
    // the script, channels and layers stand still.
    if (f.get(p, MusicPlayer::flags) & MusicPlayer::kPaused) return;
    uint16_t delay = f.get(p, MusicPlayer::delay);
    if (delay >= 2) {
        f.set(p, MusicPlayer::delay, delay - 1);
    } else {
        // Raised only on ticks where the sequence script is due, and before the channels run in
        // the same tick.
        f.set(p, MusicPlayer::flags, f.get(p, MusicPlayer::flags) | MusicPlayer::kVolumeChanged);
        if (!run_sequence_script(rdram, ctx, p)) return;
    }
    for (uint32_t n = 0; n < MusicPlayer::kNumChannels; n++) {
        uint32_t ch = MusicPlayer::channels.get(rdram, p, n);
        if (f.get(ch, SeqChannel::flags) & SeqChannel::kEnabled) f.call<func_8000ED6C>(ch);
    }
}

GAME_FUNC(0x8000ED6C, 0xC18) {
    Frame f(rdram, ctx);
    uint32_t ch = f.arg_u32(0);
    uint32_t p = f.get(ch, SeqChannel::player);
    // Returning here also skips the layers, so their delays freeze along with the channel's.
    if ((f.get(p, MusicPlayer::flags) & MusicPlayer::kMuted) &&
        (f.get(ch, SeqChannel::mute_behaviour) & SeqChannel::kMuteStopsScript)) {
        return;
    }
    // A stopped script skips only the script step; the layers below still get their tick.
    if (!(f.get(ch, SeqChannel::flags) & SeqChannel::kScriptStopped)) {
        uint16_t delay = f.get(ch, SeqChannel::delay);
        if (delay >= 2) {
            f.set(ch, SeqChannel::delay, delay - 1);
        } else if (!run_channel_script(rdram, ch)) {
            f.call<func_8000D86C>(ch);
            return;
        }
    }
    for (uint32_t k = 0; k < SeqChannel::kNumLayers; k++) {
        uint32_t l = SeqChannel::layers.get(rdram, ch, k);
        if (l != 0) f.call<func_8000DD40>(l);
    }
}

GAME_FUNC(0x8000DD40, 0x104) {
    Frame f(rdram, ctx);
    uint32_t l = f.arg_u32(0);
    uint8_t flags = f.get(l, SeqLayer::flags);
    if (!(flags & SeqLayer::kEnabled)) return;
    int16_t delay = f.get(l, SeqLayer::delay);
    if (delay >= 2) {
        delay--;
        f.set(l, SeqLayer::delay, delay);
        // The gate compares with the delay left after the decrement. With a delay of 10 and
        // gate_ticks of 4, the note is cut when 4 ticks remain; kSilent then keeps this from
        // repeating. A gate of 0 never fires here, because the delay left is at least 1.
        if (!(flags & SeqLayer::kSilent) && f.get(l, SeqLayer::gate_ticks) >= delay) {
            f.call<func_8000BC14>(l);
            // The flags are read again after the call, so a change made by func_8000BC14 is not
            // overwritten by the older copy.
            f.set(l, SeqLayer::flags, f.get(l, SeqLayer::flags) | SeqLayer::kSilent);
        }
        return;
    }
    f.call_addr(game::AudioRoutines::kNoteStepPrepare, l);
    int32_t cmd = static_cast<int32_t>(f.call_addr(game::AudioRoutines::kNoteStepScript, l));
    if (cmd == -1) return;  // the script ended and left the layer stopped
    int32_t r = static_cast<int32_t>(f.call_addr(game::AudioRoutines::kNoteStepParse, l, static_cast<uint32_t>(cmd)));
    // Each step passes its result to the next, and -1 skips the remaining steps but not the
    // silence check below.
    if (r != -1) {
        r = static_cast<int32_t>(f.call_addr(game::AudioRoutines::kNoteStepResolve, l, static_cast<uint32_t>(r)));
        if (r != -1) f.call_addr(game::AudioRoutines::kNoteStepStart, l, static_cast<uint32_t>(r));
    }
    // The step routines may have changed the flags, so the copy taken on entry cannot be used for
    // this test.
    flags = f.get(l, SeqLayer::flags);
    if ((flags & SeqLayer::kSilent) && ((flags & SeqLayer::kContinuous) || f.get(l, SeqLayer::note) != 0)) {
        f.call<func_8000BC14>(l);
    }
}
