// The synthesis frame: all sequence and note processing of the frame runs
// first, then each update's command list is written, reverb unit by reverb
// unit so every unit's wet signal is loaded and stored once per update.
#include "game/function.h"
#include "game/records/audio_driver.h"
#include "game/records/audio_microcode.h"
#include "game/records/note.h"
#include "game/records/reverb.h"
#include "audio/command_list.h"

namespace game::audio {
namespace {

using Driver = AudioDriverState;
using Params = VoiceSynthParams;
using Reverb = SynthReverb;
using Item = ReverbRingItem;
using Cmd = AudioCommand;
using Dmem = AudioDmem;

// The voice list of one update holds at most this many voices.
constexpr int kMaxVoiceList = 60;

uint32_t reverb_unit(uint32_t j) { return Driver::reverbs.at(Driver::kAddress, j); }

uint32_t update_params(const Frame& f, int k, int n) {
    const uint32_t base = f.get(Driver::kAddress, Driver::update_voice_params);
    return base + static_cast<uint32_t>(k * f.get(Driver::kAddress, Driver::note_count) + n) * Params::kSize;
}
uint32_t note_record(const Frame& f, int n) {
    return f.get(Driver::kAddress, Driver::notes) + static_cast<uint32_t>(n) * Note::kSize;
}

// The ring item of update k in the unit's current frame half.
uint32_t ring_item(const Frame& f, uint32_t unit, int k) {
    const uint32_t half = f.get(unit, Reverb::frame_half);
    return Reverb::items.at(unit, half * Reverb::kItemsPerBank + static_cast<uint32_t>(k));
}

uint32_t update_sample_count(const Frame& f, int i, int32_t remaining) {
    if (i == 1) return static_cast<uint32_t>(remaining);
    const int32_t q = remaining / i;
    const int16_t most = f.get(Driver::kAddress, Driver::max_samples_per_update);
    const int16_t least = f.get(Driver::kAddress, Driver::min_samples_per_update);
    if (q >= most) return static_cast<uint32_t>(most);
    if (q <= least) return static_cast<uint32_t>(least);
    return static_cast<uint32_t>(f.get(Driver::kAddress, Driver::samples_per_update));
}

}  // namespace
}  // namespace game::audio

using namespace game::audio;
using game::Note;

// Reverb ring bookkeeping: a0 = update sample count, a1 = update, a2 = unit;
// where the update's part of the ring lies, wrapping at its end.
GAME_FUNC(0x80000470, 0x2B4, reverb_ring_advance) {
    Frame f(rdram, ctx);
    const int32_t c = f.arg_s32(0);
    const int k = static_cast<int>(f.arg_u32(1));
    const uint32_t unit = reverb_unit(f.arg_u32(2));
    const uint32_t it = ring_item(f, unit, k);
    const int32_t rate = f.get(unit, Reverb::downsample_rate);

    // A rate-1 ring is read and written by the microcode itself; slower rings
    // are filled here from what the microcode stored when this half was last used.
    if (rate >= 2 && f.get(unit, Reverb::frames_to_ignore) == 0) {
        const uint32_t left_src = f.get(it, Item::left);
        const uint32_t right_src = f.get(it, Item::right);
        f.call<audio_dcache_invalidate>(left_src, Item::kWetBufferBytes);
        const uint32_t ring_l = f.get(unit, Reverb::ring_left);
        const uint32_t ring_r = f.get(unit, Reverb::ring_right);
        const int32_t start = f.get(it, Item::start);
        const int32_t count_a = f.get(it, Item::length_a) / 2;
        const int32_t count_b = f.get(it, Item::length_b) / 2;
        uint32_t m = 0;
        auto copy = [&](int32_t pos) {
            const uint32_t dst = static_cast<uint32_t>(pos) * 2;
            f.wr<int16_t>(ring_l + dst, f.rd<int16_t>(left_src + m * 2));
            f.wr<int16_t>(ring_r + dst, f.rd<int16_t>(right_src + m * 2));
            m += static_cast<uint32_t>(rate);
        };
        for (int32_t n = 0; n < count_a; n++) copy(start + n);
        for (int32_t n = 0; n < count_b; n++) copy(n);
    }

    const int32_t n = c / rate;
    const int32_t next = f.get(unit, Reverb::next_pos);
    const int32_t length = f.get(unit, Reverb::ring_length);
    const int32_t excess = n + next - length;
    f.set(it, Item::start, next);
    if (excess < 0) {
        f.set(it, Item::length_a, static_cast<int16_t>(n * 2));
        f.set(it, Item::length_b, 0);
        f.set(unit, Reverb::next_pos, next + n);
    } else {
        f.set(it, Item::length_a, static_cast<int16_t>((length - next) * 2));
        f.set(it, Item::length_b, static_cast<int16_t>(excess * 2));
        f.set(unit, Reverb::next_pos, excess);
    }
    f.set(it, Item::samples, static_cast<int16_t>(n));
    f.set(it, Item::full_samples, static_cast<int16_t>(c));
}

// Post-update voice bookkeeping: a0 = update index; what each voice carries to
// its next update.
GAME_FUNC(0x80000724, 0x8C, voices_finish_update) {
    Frame f(rdram, ctx);
    const int k = static_cast<int>(f.arg_u32(0));
    const int32_t voices = f.get(Driver::kAddress, Driver::note_count);
    for (int32_t n = 0; n < voices; n++) {
        const uint32_t nt = note_record(f, n);
        const uint32_t own_params = Note::synth.at(nt);
        const uint8_t own = f.get(own_params, Params::flags);
        if (own & Params::kEnabled) {
            f.set(own_params, Params::flags, static_cast<uint8_t>(own & ~Params::kNeedsInit));
        } else {
            const uint32_t p = update_params(f, k, n);
            f.set(p, Params::flags, static_cast<uint8_t>(f.get(p, Params::flags) & ~Params::kEnabled));
        }
        f.set(own_params, Params::harmonic, 0);
    }
}

// Synthesis frame: a0 = list start, a1 = address of the command count, a2 =
// output buffer, a3 = sample frames; the frame's updates in turn. Returns the
// address past the last command.
GAME_FUNC(0x800007B0, 0x1FC, audio_synthesis_frame) {
    Frame f(rdram, ctx);
    const uint32_t start = f.arg_u32(0);
    const uint32_t count_out = f.arg_u32(1);
    uint32_t out = f.arg_u32(2);
    int32_t remaining = f.arg_s32(3);
    const int u = f.get(Driver::kAddress, Driver::updates_per_frame);

    for (int i = u; i >= 1; i--) {
        f.call<sequences_update>(i - 1);
        f.call<voices_finish_update>(u - i);
    }

    f.set(Driver::kAddress, Driver::last_codebook, 0u);
    uint32_t cmd = start;
    for (int i = u; i >= 1; i--) {
        const int k = u - i;
        const uint32_t count = update_sample_count(f, i, remaining);
        const int units = f.get(Driver::kAddress, Driver::reverb_count);
        for (int j = 0; j < units; j++) {
            if (f.get(reverb_unit(static_cast<uint32_t>(j)), Reverb::in_use) != 0)
                f.call<reverb_ring_advance>(count, k, j);
        }
        cmd = static_cast<uint32_t>(f.call<audio_synthesis_update>(out, count, cmd, k));
        out += count * 4;
        remaining -= static_cast<int32_t>(count);
    }

    const int units = f.get(Driver::kAddress, Driver::reverb_count);
    for (int j = 0; j < units; j++) {
        const uint32_t unit = reverb_unit(static_cast<uint32_t>(j));
        const uint8_t ignore = f.get(unit, Reverb::frames_to_ignore);
        if (ignore != 0) f.set(unit, Reverb::frames_to_ignore, static_cast<uint8_t>(ignore - 1));
        f.set(unit, Reverb::frame_half, static_cast<uint8_t>(f.get(unit, Reverb::frame_half) ^ 1));
    }

    f.wr<int32_t>(count_out, static_cast<int32_t>(cmd - start) / static_cast<int32_t>(Cmd::kSize));
    f.ret(cmd);
}

// One update: a0 = output address, a1 = sample count, a2 = command pointer, a3
// = update index; the reverbs' wet input, every voice, the wet output and the
// mix. Returns the new command pointer.
GAME_FUNC(0x800016A8, 0x480, audio_synthesis_update) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    const uint32_t c = f.arg_u32(1);
    uint32_t cmd = f.arg_u32(2);
    const int k = static_cast<int>(f.arg_u32(3));
    const int units = f.get(Driver::kAddress, Driver::reverb_count);
    const int32_t voices = f.get(Driver::kAddress, Driver::note_count);

    auto reverb_of = [&](int n) { return f.get(update_params(f, k, n), Params::flags1) >> Params::kReverbShift; };
    auto enabled = [&](int n) { return (f.get(update_params(f, k, n), Params::flags) & Params::kEnabled) != 0; };

    // Voices grouped by reverb unit, those naming no unit last.
    int16_t list[kMaxVoiceList];
    int16_t listed = 0;
    auto add_where = [&](auto pred) {
        for (int32_t n = 0; n < voices && listed < kMaxVoiceList; n++) {
            if (enabled(n) && pred(n)) list[listed++] = static_cast<int16_t>(n);
        }
    };
    if (units == 0) {
        add_where([](int) { return true; });
    } else {
        for (int r = 0; r < units; r++) add_where([&](int n) { return reverb_of(n) == r; });
        add_where([&](int n) { return reverb_of(n) >= units; });
    }

    cmd = put_command(f, cmd, Cmd::opcode(Cmd::kClear) | Dmem::kMainLeft, Dmem::kMainMixBytes);

    int next = 0;
    auto voice = [&](int n) {
        if (!command_room(f, cmd, static_cast<uint32_t>(k), kVoiceCommands + kDecodePassCommands)) return;
        cmd = static_cast<uint32_t>(f.call<voice_synthesize>(n, update_params(f, k, n),
                                                             Note::synth_state.at(note_record(f, n)), out, c, cmd, k));
    };
    for (int r = 0; r < units; r++) {
        const uint32_t unit = reverb_unit(static_cast<uint32_t>(r));
        const bool in_use = f.get(unit, Reverb::in_use) != 0;
        if (in_use) cmd = static_cast<uint32_t>(f.call<reverb_wet_input>(cmd, c, r, k));
        while (next < listed && reverb_of(list[next]) == r) voice(list[next++]);
        if (in_use) {
            if (f.get(unit, Reverb::filters[0]) != 0 || f.get(unit, Reverb::filters[1]) != 0)
                cmd = static_cast<uint32_t>(f.call<reverb_wet_filter>(cmd, c * 2, r));
            cmd = static_cast<uint32_t>(f.call<reverb_wet_output>(cmd, r, k));
            if (f.get(unit, Reverb::feed_index) != -1) cmd = static_cast<uint32_t>(f.call<reverb_feed_unit>(cmd, r, k));
        }
    }
    while (next < listed) voice(list[next++]);

    cmd = put_command(f, cmd, Cmd::opcode(Cmd::kInterleave) | ((c * 2) >> 4 & 0xFFu) << 16 | Dmem::kOut,
                      Dmem::kMainLeft << 16 | Dmem::kMainRight);
    cmd = put_command(f, cmd, Cmd::opcode(Cmd::kSave) | ((c * 4) >> 4 & 0xFFu) << 16 | Dmem::kOut, Cmd::physical(out));
    f.ret(cmd);
}
