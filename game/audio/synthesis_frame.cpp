// The synthesis frame: all sequence and note processing of the frame runs
// first, then each update's command list is written, reverb unit by reverb
// unit so every unit's wet signal is loaded and stored once per update.
#include "game/function.h"
#include "audio/synthesis.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a3;

uint32_t reverb_unit(uint32_t j) { return drv::kState + drv::kReverbs + j * drv::kReverbStride; }
int reverb_count(uint8_t* rdram) { return rd<int8_t>(rdram, drv::kState + drv::kReverbCount); }
int32_t voice_count(uint8_t* rdram) { return rd<int32_t>(rdram, drv::kState + drv::kVoiceCount); }
int updates_per_frame(uint8_t* rdram) { return rd<int16_t>(rdram, drv::kState + drv::kUpdatesPerFrame); }

uint32_t update_params(uint8_t* rdram, int k, int n) {
    const uint32_t base = rd<uint32_t>(rdram, drv::kState + drv::kUpdateParams);
    return base + static_cast<uint32_t>(k * voice_count(rdram) + n) * params::kSize;
}
uint32_t note_record(uint8_t* rdram, int n) {
    return rd<uint32_t>(rdram, drv::kState + drv::kNotes) + static_cast<uint32_t>(n) * note::kStride;
}

// The ring item of update k in the unit's current frame half.
uint32_t ring_item(uint8_t* rdram, uint32_t unit, int k) {
    const uint32_t half = rd<uint8_t>(rdram, unit + reverb::kFrameHalf);
    return unit + reverb::kItems + (half * reverb::kItemsPerBank + static_cast<uint32_t>(k)) * reverb::kItemSize;
}

uint32_t emit(uint8_t* rdram, uint32_t cmd, uint32_t w0, uint32_t w1) {
    wr<uint32_t>(rdram, cmd, w0);
    wr<uint32_t>(rdram, cmd + 4, w1);
    return cmd + 8;
}

uint32_t call_cmd(uint8_t* rdram, zadove_context* ctx, uint32_t addr, auto... args) {
    return static_cast<uint32_t>(game::call_addr(rdram, ctx, addr, args...));
}

uint32_t update_sample_count(uint8_t* rdram, int i, int32_t remaining) {
    if (i == 1) return static_cast<uint32_t>(remaining);
    const int32_t q = remaining / i;
    if (q >= rd<int16_t>(rdram, drv::kState + drv::kMaxSamples))
        return static_cast<uint32_t>(rd<int16_t>(rdram, drv::kState + drv::kMaxSamples));
    if (q <= rd<int16_t>(rdram, drv::kState + drv::kMinSamples))
        return static_cast<uint32_t>(rd<int16_t>(rdram, drv::kState + drv::kMinSamples));
    return static_cast<uint32_t>(rd<int16_t>(rdram, drv::kState + drv::kNominalSamples));
}

}  // namespace

// Reverb ring bookkeeping: a0 = update sample count, a1 = update, a2 = unit.
GAME_FUNC(0x80000470, 0x2B4) {
    Frame f(rdram, ctx);
    const int32_t c = f.arg_s32(0);
    const int k = static_cast<int>(f.arg_u32(1));
    const uint32_t unit = reverb_unit(f.arg_u32(2));
    const uint32_t it = ring_item(rdram, unit, k);
    const int32_t rate = rd<uint8_t>(rdram, unit + reverb::kDownsampleRate);

    // A rate-1 ring is read and written by the microcode itself; slower rings
    // are filled here from what the microcode stored when this half was last used.
    if (rate >= 2 && rd<uint8_t>(rdram, unit + reverb::kFramesToIgnore) == 0) {
        const uint32_t left_src = rd<uint32_t>(rdram, it + item::kLeftBuf);
        const uint32_t right_src = rd<uint32_t>(rdram, it + item::kRightBuf);
        f.call<func_8000AC90>(left_src, reverb::kWetBufferBytes);
        const uint32_t ring_l = rd<uint32_t>(rdram, unit + reverb::kRingLeft);
        const uint32_t ring_r = rd<uint32_t>(rdram, unit + reverb::kRingRight);
        const int32_t start = rd<int32_t>(rdram, it + item::kStart);
        const int32_t count_a = rd<int16_t>(rdram, it + item::kLengthA) / 2;
        const int32_t count_b = rd<int16_t>(rdram, it + item::kLengthB) / 2;
        uint32_t m = 0;
        auto copy = [&](int32_t pos) {
            const uint32_t dst = static_cast<uint32_t>(pos) * 2;
            wr<int16_t>(rdram, ring_l + dst, rd<int16_t>(rdram, left_src + m * 2));
            wr<int16_t>(rdram, ring_r + dst, rd<int16_t>(rdram, right_src + m * 2));
            m += static_cast<uint32_t>(rate);
        };
        for (int32_t n = 0; n < count_a; n++) copy(start + n);
        for (int32_t n = 0; n < count_b; n++) copy(n);
    }

    const int32_t n = c / rate;
    const int32_t next = rd<int32_t>(rdram, unit + reverb::kNextPos);
    const int32_t length = rd<int32_t>(rdram, unit + reverb::kRingLength);
    const int32_t excess = n + next - length;
    wr<int32_t>(rdram, it + item::kStart, next);
    if (excess < 0) {
        wr<int16_t>(rdram, it + item::kLengthA, static_cast<int16_t>(n * 2));
        wr<int16_t>(rdram, it + item::kLengthB, 0);
        wr<int32_t>(rdram, unit + reverb::kNextPos, next + n);
    } else {
        wr<int16_t>(rdram, it + item::kLengthA, static_cast<int16_t>((length - next) * 2));
        wr<int16_t>(rdram, it + item::kLengthB, static_cast<int16_t>(excess * 2));
        wr<int32_t>(rdram, unit + reverb::kNextPos, excess);
    }
    wr<int16_t>(rdram, it + item::kSamples, static_cast<int16_t>(n));
    wr<int16_t>(rdram, it + item::kFullSamples, static_cast<int16_t>(c));
}

// Post-update voice bookkeeping: a0 = update index.
GAME_FUNC(0x80000724, 0x8C) {
    Frame f(rdram, ctx);
    const int k = static_cast<int>(f.arg_u32(0));
    const int32_t voices = voice_count(rdram);
    for (int32_t n = 0; n < voices; n++) {
        const uint32_t nt = note_record(rdram, n);
        const uint8_t own = rd<uint8_t>(rdram, nt + note::kParams);
        if (own & params::kEnabled) {
            wr<uint8_t>(rdram, nt + note::kParams, static_cast<uint8_t>(own & ~params::kNeedsInit));
        } else {
            const uint32_t p = update_params(rdram, k, n);
            wr<uint8_t>(rdram, p, static_cast<uint8_t>(rd<uint8_t>(rdram, p) & ~params::kEnabled));
        }
        wr<uint8_t>(rdram, nt + note::kParamsByte6, 0);
    }
}

// The frame: a0 = list start, a1 = address of the command count, a2 = output
// buffer, a3 = sample frames. Returns the address past the last command.
GAME_FUNC(0x800007B0, 0x1FC) {
    Frame f(rdram, ctx);
    const uint32_t start = f.arg_u32(0);
    const uint32_t count_out = f.arg_u32(1);
    uint32_t out = f.arg_u32(2);
    int32_t remaining = f.arg_s32(3);
    const int u = updates_per_frame(rdram);

    for (int i = u; i >= 1; i--) {
        f.call<func_8001012C>(i - 1);
        f.call<func_80000724>(u - i);
    }

    wr<uint32_t>(rdram, drv::kState + drv::kLastCodebook, 0);
    uint32_t cmd = start;
    for (int i = u; i >= 1; i--) {
        const int k = u - i;
        const uint32_t count = update_sample_count(rdram, i, remaining);
        const int units = reverb_count(rdram);
        for (int j = 0; j < units; j++) {
            if (rd<uint8_t>(rdram, reverb_unit(static_cast<uint32_t>(j)) + reverb::kInUse) != 0)
                f.call<func_80000470>(count, k, j);
        }
        cmd = static_cast<uint32_t>(f.call<func_800016A8>(out, count, cmd, k));
        out += count * 4;
        remaining -= static_cast<int32_t>(count);
    }

    const int units = reverb_count(rdram);
    for (int j = 0; j < units; j++) {
        const uint32_t unit = reverb_unit(static_cast<uint32_t>(j));
        const uint8_t ignore = rd<uint8_t>(rdram, unit + reverb::kFramesToIgnore);
        if (ignore != 0) wr<uint8_t>(rdram, unit + reverb::kFramesToIgnore, static_cast<uint8_t>(ignore - 1));
        wr<uint8_t>(rdram, unit + reverb::kFrameHalf, static_cast<uint8_t>(rd<uint8_t>(rdram, unit + reverb::kFrameHalf) ^ 1));
    }

    wr<int32_t>(rdram, count_out, static_cast<int32_t>(cmd - start) / 8);
    f.ret(static_cast<int32_t>(cmd));
}

// One update: a0 = output address, a1 = sample count, a2 = command pointer,
// a3 = update index. Returns the new command pointer.
GAME_FUNC(0x800016A8, 0x480) {
    Frame f(rdram, ctx);
    const uint32_t out = f.arg_u32(0);
    const uint32_t c = f.arg_u32(1);
    uint32_t cmd = f.arg_u32(2);
    const int k = static_cast<int>(f.arg_u32(3));
    const int units = reverb_count(rdram);
    const int32_t voices = voice_count(rdram);

    auto reverb_of = [&](int n) {
        return rd<uint8_t>(rdram, update_params(rdram, k, n) + params::kReverbByte) >> params::kReverbShift;
    };
    auto enabled = [&](int n) { return (rd<uint8_t>(rdram, update_params(rdram, k, n)) & params::kEnabled) != 0; };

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

    cmd = emit(rdram, cmd, opcode(op::kClear) | dmem::kMainLeft, dmem::kMainMixBytes);

    int next = 0;
    auto voice = [&](int n) {
        cmd = call_cmd(rdram, ctx, neighbour::kVoice, n, update_params(rdram, k, n),
                       note_record(rdram, n) + note::kSynthState, out, c, cmd, k);
    };
    for (int r = 0; r < units; r++) {
        const uint32_t unit = reverb_unit(static_cast<uint32_t>(r));
        const bool in_use = rd<uint8_t>(rdram, unit + reverb::kInUse) != 0;
        if (in_use) cmd = call_cmd(rdram, ctx, neighbour::kReverbInput, cmd, c, r, k);
        while (next < listed && reverb_of(list[next]) == r) voice(list[next++]);
        if (in_use) {
            if (rd<uint32_t>(rdram, unit + reverb::kFilterLeft) != 0 ||
                rd<uint32_t>(rdram, unit + reverb::kFilterRight) != 0)
                cmd = call_cmd(rdram, ctx, neighbour::kReverbFilter, cmd, c * 2, r);
            cmd = call_cmd(rdram, ctx, neighbour::kReverbOutput, cmd, r, k);
            if (rd<int8_t>(rdram, unit + reverb::kFeedIndex) != -1)
                cmd = call_cmd(rdram, ctx, neighbour::kReverbFeed, cmd, r, k);
        }
    }
    while (next < listed) voice(list[next++]);

    cmd = emit(rdram, cmd, opcode(op::kInterleave) | ((c * 2) >> 4 & 0xFFu) << 16 | dmem::kOut,
               dmem::kMainLeft << 16 | dmem::kMainRight);
    cmd = emit(rdram, cmd, opcode(op::kSaveBuffer) | ((c * 4) >> 4 & 0xFFu) << 16 | dmem::kOut, physical(out));
    f.ret(static_cast<int32_t>(cmd));
}

