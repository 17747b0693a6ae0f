// The reverb stages of an update: a unit's delayed signal comes from its
// ring into the wet buffers, is mixed into the main mix and decays; after
// the voices have added their sends it is filtered, stored back into the
// ring (or into a full-rate buffer the processor downsamples) and fed to
// another unit. Every routine takes the command write pointer in a0 and
// returns the new one.
#include "game/function.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_microcode.h"
#include "game/records/reverb.h"
#include "audio/command_list.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using Reverb = SynthReverb;
using Item = ReverbRingItem;
using Cmd = AudioCommand;

// The wet buffers, right after left; the work area for ring data before
// resampling and for the feed, right after left likewise.
constexpr uint32_t kWetLeft = 0xC80, kWetRight = 0xE20;
constexpr uint32_t kWorkLeft = 0x3E0, kWorkRight = 0x580;
constexpr uint32_t kChannelBytes = 0x1A0;

uint32_t unit_at(uint32_t j) { return Driver::reverbs.at(Driver::kAddress, j); }

// The unit's ring item of update k in its current frame half.
uint32_t item_of(const Frame& f, uint32_t unit, uint32_t k) {
    return Reverb::items.at(unit, f.get(unit, Reverb::frame_half) * Reverb::kItemsPerBank + k);
}

uint32_t u16(uint32_t x) { return x & 0xFFFFu; }

// Loads (kLoad) or stores (kSave) both channels of a ring part.
template <auto Transfer>
uint32_t ring_part(const Frame& f, uint32_t cmd, uint32_t dmem, uint32_t pos, uint32_t bytes, uint32_t j) {
    return static_cast<uint32_t>(f.call<Transfer>(cmd, dmem, pos, bytes, j));
}

// Both parts of an item's ring range (the second after the ring wraps),
// into or out of DMEM from `dmem` on.
template <auto Transfer>
uint32_t item_parts(const Frame& f, uint32_t cmd, uint32_t dmem, uint32_t j, uint32_t k) {
    const uint32_t it = item_of(f, unit_at(j), k);
    const uint32_t length_a = static_cast<uint16_t>(f.get(it, Item::length_a));
    const uint32_t length_b = static_cast<uint16_t>(f.get(it, Item::length_b));
    cmd = ring_part<Transfer>(f, cmd, dmem, static_cast<uint32_t>(f.get(it, Item::start)), length_a, j);
    if (length_b != 0) cmd = ring_part<Transfer>(f, cmd, dmem + length_a, 0, length_b, j);
    return cmd;
}

// Two commands of one opcode moving a ring part of both channels.
uint32_t both_channels(const Frame& f, uint32_t op, uint32_t cmd, uint32_t dmem, uint32_t pos, uint32_t bytes,
                       uint32_t j) {
    const uint32_t unit = unit_at(j);
    const uint32_t w0 = Cmd::opcode(op) | ((bytes >> 4) & 0xFFu) << 16;
    cmd = put_command(f, cmd, w0 | u16(dmem), Cmd::physical(f.get(unit, Reverb::ring_left) + pos * 2));
    return put_command(f, cmd, w0 | u16(dmem + kChannelBytes),
                       Cmd::physical(f.get(unit, Reverb::ring_right) + pos * 2));
}

uint32_t mix(const Frame& f, uint32_t cmd, uint32_t bytes, uint32_t gain, uint32_t from, uint32_t into) {
    return put_command(f, cmd, Cmd::opcode(Cmd::kMix) | ((bytes >> 4) & 0xFFu) << 16 | u16(gain), from << 16 | into);
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;

// Ring load: a0 = commands, a1 = DMEM address, a2 = ring position, a3 = bytes,
// a4 = unit; both channels of the ring into DMEM. Returns the commands' end.
GAME_FUNC(0x80001338, 0x9C, reverb_ring_load) {
    Frame f(rdram, ctx);
    f.ret(both_channels(f, Cmd::kLoad, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)));
}

// Ring store: the same arguments; DMEM back into both channels of the ring.
GAME_FUNC(0x800013D4, 0x9C, reverb_ring_store) {
    Frame f(rdram, ctx);
    f.ret(both_channels(f, Cmd::kSave, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)));
}

// reverb_wet_load: wet load (rate 1): a0 = commands, a1 = samples, a2 = unit, a3 = update; the
// item's ring part into the wet buffers.
GAME_FUNC(0x80001264, 0xD4, reverb_wet_load) {
    Frame f(rdram, ctx);
    f.ret(item_parts<reverb_ring_load>(f, f.arg_u32(0), kWetLeft, f.arg_u32(2), f.arg_u32(3)));
}

// reverb_wet_load_resampled: wet load (reduced rate): the item's ring part, read in one aligned block per
// channel and resampled up to the output rate into the wet buffers.
GAME_FUNC(0x80000C44, 0x1E0, reverb_wet_load_resampled) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t c = f.arg_u32(1), j = f.arg_u32(2), k = f.arg_u32(3);
    const uint32_t unit = unit_at(j);
    const uint32_t it = item_of(f, unit, k);
    const int32_t start = f.get(it, Item::start);
    const uint32_t a = static_cast<uint32_t>(start & 7) * 2;
    const uint32_t length_a = static_cast<uint16_t>(f.get(it, Item::length_a));
    const uint32_t length_b = static_cast<uint16_t>(f.get(it, Item::length_b));
    const uint32_t l = (a + length_a + 15) & ~15u;
    cmd = ring_part<reverb_ring_load>(f, cmd, kWorkLeft, static_cast<uint32_t>(start) - a / 2, kChannelBytes, j);
    if (length_b != 0) cmd = ring_part<reverb_ring_load>(f, cmd, kWorkLeft + l, 0, kChannelBytes - l, j);
    const uint32_t resample = Cmd::opcode(Cmd::kResample) |
                              static_cast<uint32_t>(f.get(unit, Reverb::command_flags)) << 16 |
                              f.get(unit, Reverb::resample_rate);
    struct Side {
        uint32_t work, wet, state;
    };
    const Side sides[] = {{kWorkLeft, kWetLeft, 0}, {kWorkRight, kWetRight, 1}};
    for (const Side& s : sides) {
        cmd = put_command(f, cmd, Cmd::opcode(Cmd::kSetBuffers) | u16(s.work + a), s.wet << 16 | u16(c * 2));
        cmd = put_command(f, cmd, resample, Cmd::physical(f.get(unit, Reverb::resampler_states[s.state])));
    }
    f.ret(cmd);
}

// Cross-feed: a0 = commands, a1 = unit; right into left, then the saved left
// into right.
GAME_FUNC(0x80000BC0, 0x84, reverb_cross_feed) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t unit = unit_at(f.arg_u32(1));
    cmd = put_command(f, cmd, Cmd::opcode(Cmd::kMove) | kWetLeft, kWorkLeft << 16 | kChannelBytes);
    cmd = mix(f, cmd, kChannelBytes, f.get(unit, Reverb::cross_right_left), kWetRight, kWetLeft);
    cmd = mix(f, cmd, kChannelBytes, f.get(unit, Reverb::cross_left_right), kWorkLeft, kWetRight);
    f.ret(cmd);
}

// Wet input: a0 = commands, a1 = samples, a2 = unit, a3 = update; the delayed
// signal, its mix into the main mix, its decay and the cross-feed.
GAME_FUNC(0x80001470, 0x10C, reverb_wet_input) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t c = f.arg_u32(1), j = f.arg_u32(2), k = f.arg_u32(3);
    const uint32_t unit = unit_at(j);
    if (f.get(unit, Reverb::downsample_rate) == 1) {
        cmd = static_cast<uint32_t>(f.call<reverb_wet_load>(cmd, c, j, k));
    } else {
        cmd = static_cast<uint32_t>(f.call<reverb_wet_load_resampled>(cmd, c, j, k));
    }
    const uint32_t both = 2 * kChannelBytes;
    cmd = mix(f, cmd, both, f.get(unit, Reverb::wet_gain), kWetLeft, game::AudioDmem::kMainLeft);
    // Mixed into itself with value - 32768, the wet signal is scaled by value / 32768.
    cmd = mix(f, cmd, both, f.get(unit, Reverb::decay) + 0x8000u, kWetLeft, kWetLeft);
    if (f.get(unit, Reverb::cross_right_left) != 0 || f.get(unit, Reverb::cross_left_right) != 0) {
        cmd = static_cast<uint32_t>(f.call<reverb_cross_feed>(cmd, j));
    }
    f.ret(cmd);
}

// Wet filter: a0 = commands, a1 = bytes, a2 = unit; the wet channels that have
// coefficients.
GAME_FUNC(0x80000E24, 0xD0, reverb_wet_filter) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t bytes = f.arg_u32(1);
    const uint32_t unit = unit_at(f.arg_u32(2));
    const uint32_t flags = f.get(unit, Reverb::command_flags);
    const uint32_t wet[] = {kWetLeft, kWetRight};
    for (uint32_t side = 0; side < 2; side++) {
        const uint32_t coefficients = f.get(unit, Reverb::filters[side]);
        if (coefficients == 0) continue;
        cmd = put_command(f, cmd, Cmd::opcode(Cmd::kFilter) | 0x020000u | u16(bytes), coefficients);
        cmd = put_command(f, cmd, Cmd::opcode(Cmd::kFilter) | (flags & 0xFFu) << 16 | wet[side],
                          f.get(unit, Reverb::filter_states[side]));
    }
    f.ret(cmd);
}

// Wet output: a0 = commands, a1 = unit, a2 = update; back into the ring, or
// (reduced rate) into the item's full-rate buffer for the processor to
// downsample.
GAME_FUNC(0x8000157C, 0x12C, reverb_wet_output) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t j = f.arg_u32(1), k = f.arg_u32(2);
    const uint32_t unit = unit_at(j);
    if (f.get(unit, Reverb::downsample_rate) == 1) {
        cmd = item_parts<reverb_ring_store>(f, cmd, kWetLeft, j, k);
    } else {
        const uint32_t it = item_of(f, unit, k);
        cmd = put_command(f, cmd, Cmd::opcode(Cmd::kSave) | ((2 * kChannelBytes) >> 4) << 16 | kWetLeft,
                          Cmd::physical(f.get(it, Item::left)));
    }
    f.set(unit, Reverb::command_flags, 0);
    f.ret(cmd);
}

// Feed another unit: a0 = commands, a1 = unit, a2 = update; the wet signal
// into the ring of the unit it names, when that unit runs at the full rate.
GAME_FUNC(0x80000EF4, 0xAC, reverb_feed_unit) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t j = f.arg_u32(1), k = f.arg_u32(2);
    const uint32_t unit = unit_at(j);
    const uint32_t t = static_cast<uint32_t>(f.get(unit, Reverb::feed_index));
    if (f.get(unit_at(t), Reverb::downsample_rate) != 1) return f.ret(cmd);
    cmd = static_cast<uint32_t>(f.call<reverb_work_load>(cmd, t, k));
    cmd = mix(f, cmd, 2 * kChannelBytes, f.get(unit, Reverb::feed_gain), kWetLeft, kWorkLeft);
    f.ret(static_cast<uint32_t>(f.call<reverb_work_store>(cmd, t, k)));
}

// Work load: a0 = commands, a1 = unit, a2 = update; the unit's item ring part
// into the work area.
GAME_FUNC(0x80000A20, 0xD0, reverb_work_load) {
    Frame f(rdram, ctx);
    f.ret(item_parts<reverb_ring_load>(f, f.arg_u32(0), kWorkLeft, f.arg_u32(1), f.arg_u32(2)));
}

// Work store: a0 = commands, a1 = unit, a2 = update; the work area back into
// the unit's item ring part.
GAME_FUNC(0x80000AF0, 0xD0, reverb_work_store) {
    Frame f(rdram, ctx);
    f.ret(item_parts<reverb_ring_store>(f, f.arg_u32(0), kWorkLeft, f.arg_u32(1), f.arg_u32(2)));
}
