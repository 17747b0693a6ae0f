// One voice of one update: load and decode (or synthesise) its samples,
// resample, apply effect, gain and filter, then mix with ramped volumes and
// the optional inter-aural delay. The voice's state carries over updates.
#include "game/function.h"
#include "audio/synthesis.h"
#include "game/sections.h"

namespace {

using namespace game::audio::a3;

uint32_t u8(uint32_t x) { return x & 0xFFu; }
uint32_t u16(uint32_t x) { return x & 0xFFFFu; }

uint32_t emit(uint8_t* rdram, uint32_t& cmd, uint32_t w0, uint32_t w1) {
    wr<uint32_t>(rdram, cmd, w0);
    wr<uint32_t>(rdram, cmd + 4, w1);
    cmd += 8;
    return cmd;
}
uint32_t op_word(uint32_t code) { return code << 24; }

constexpr uint32_t kOpDecode = 0x01, kOpClear = 0x02, kOpEffect = 0x03, kOpDelayMix = 0x04, kOpResample = 0x05,
                   kOpStretch = 0x06, kOpFilter = 0x07, kOpSetBuffers = 0x08, kOpRepeat = 0x09, kOpMove = 0x0A,
                   kOpCodebook = 0x0B, kOpMix = 0x0C, kOpGain = 0x0E, kOpLoopState = 0x0F, kOpJoin = 0x11,
                   kOpRamp = 0x12, kOpVolumes = 0x16, kOpPcmDecode = 0x17, kOpEffect2 = 0x19, kOpLoad = 0x14,
                   kOpSave = 0x15;
constexpr uint32_t kSmallAdpcmFlag = 4;
constexpr int kFlagInit = 1, kFlagLoop = 2;

void clear(uint8_t* rdram, uint32_t& cmd, uint32_t at, uint32_t bytes) {
    emit(rdram, cmd, op_word(kOpClear) | (at & 0xFFFFFFu), bytes);
}
void move(uint8_t* rdram, uint32_t& cmd, uint32_t from, uint32_t to, uint32_t bytes) {
    emit(rdram, cmd, op_word(kOpMove) | (from & 0xFFFFFFu), to << 16 | u16(bytes));
}
void load(uint8_t* rdram, uint32_t& cmd, uint32_t dmem, uint32_t bytes, uint32_t phys) {
    emit(rdram, cmd, op_word(kOpLoad) | u8(bytes >> 4) << 16 | u16(dmem), phys);
}

uint32_t buffers(uint8_t* rdram, uint32_t st) { return rd<uint32_t>(rdram, st + vs::kBuffers); }
uint32_t own_copy(uint32_t st) { return st - note::kSynthState + note::kParams; }

void set_bits(uint8_t* rdram, uint32_t addr, uint8_t set, uint8_t clr) {
    wr<uint8_t>(rdram, addr, static_cast<uint8_t>((rd<uint8_t>(rdram, addr) & ~clr) | set));
}

int frame_bytes(uint32_t codec) { return codec == sample::kCodecAdpcm ? 9 : codec == sample::kCodecPcm8 ? 16 : 5; }

}  // namespace

// Stop a finished voice in the later updates of the frame: a0 = update, a1 = voice.
GAME_FUNC(0x800009AC, 0x74) {
    Frame f(rdram, ctx);
    const int k = static_cast<int>(f.arg_u32(0));
    const int v = static_cast<int>(f.arg_u32(1));
    const int u = rd<int16_t>(rdram, drv::kState + drv::kUpdatesPerFrame);
    const int32_t voices = rd<int32_t>(rdram, drv::kState + drv::kVoiceCount);
    const uint32_t base = rd<uint32_t>(rdram, drv::kState + drv::kUpdateParams);
    for (int later = k + 1; later < u; later++) {
        const uint32_t e = base + static_cast<uint32_t>(later * voices + v) * params::kSize;
        if (rd<uint8_t>(rdram, e) & params::kNeedsInit) break;
        set_bits(rdram, e, 0, params::kEnabled);
    }
}

// Synthetic source: a0 = cmd, a1 = params, a2 = state, a3 = samples needed.
GAME_FUNC(0x80002B8C, 0x180) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t p = f.arg_u32(1);
    const uint32_t st = f.arg_u32(2);
    const int32_t s = f.arg_s32(3);
    if (vp::source_option(rd<uint8_t>(rdram, p + 1)) != 0) {
        const uint32_t src = rd<uint32_t>(rdram, builtin::kNoiseReadPtr);
        load(rdram, cmd, vdmem::kDecoded, static_cast<uint32_t>(s * 2 + 15) & ~15u, physical(src));
        wr<uint32_t>(rdram, builtin::kNoiseReadPtr, src + static_cast<uint32_t>(s) * 4);
    } else {
        constexpr uint32_t kWaveBytes = 128;
        load(rdram, cmd, vdmem::kDecoded, kWaveBytes, physical(rd<uint32_t>(rdram, p + vp::kSource)));
        int32_t pos = rd<int32_t>(rdram, st + vs::kPosition);
        const uint8_t h = rd<uint8_t>(rdram, p + vp::kHarmonic);
        if (h != 0) {
            const int32_t cur = rd<uint8_t>(rdram, builtin::kWavePeriods + (h >> 2));
            const int32_t prev = rd<uint8_t>(rdram, builtin::kWavePeriods + (h & 3));
            pos = pos * cur / prev;
        }
        pos &= 63;
        if (s > 64 - pos) {
            const int32_t copies = (s + pos - 64 + 63) / 64;
            if (copies != 0)
                emit(rdram, cmd, op_word(kOpRepeat) | u8(static_cast<uint32_t>(copies)) << 16 | vdmem::kDecoded,
                     vdmem::kWaveCopies << 16 | kWaveBytes);
        }
        wr<int32_t>(rdram, st + vs::kPosition, pos);
    }
    f.ret(static_cast<int32_t>(cmd));
}

// Final resample: a0 = cmd, a1 = state, a2 = output bytes, a3 = rate,
// a4 = DMEM input, a5 = flags.
GAME_FUNC(0x80002770, 0xA8) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t st = f.arg_u32(1);
    const uint32_t bytes = f.arg_u32(2);
    const uint32_t rate = f.arg_u32(3);
    const uint32_t input = f.arg_u32(4);
    const uint32_t flags = f.arg_u32(5);
    if (rate == 0) {
        clear(rdram, cmd, dmem::kOut, bytes);
    } else {
        emit(rdram, cmd, op_word(kOpSetBuffers) | u16(input), dmem::kOut << 16 | bytes);
        emit(rdram, cmd, op_word(kOpResample) | u8(flags) << 16 | rate,
             physical(buffers(rdram, st) + vs::kResamplerState));
    }
    f.ret(static_cast<int32_t>(cmd));
}

// Volume and reverb-send mix: a0 = cmd, a1 = params, a2 = state, a3 = c,
// a4 = DMEM input, a5 = delay side, a6 = flags.
GAME_FUNC(0x80002818, 0x374) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t p = f.arg_u32(1);
    const uint32_t st = f.arg_u32(2);
    const int32_t c = static_cast<int32_t>(f.arg_u32(3));
    const uint32_t input = f.arg_u32(4);
    const uint32_t side = f.arg_u32(5);
    const int32_t g = c >> 3;
    const uint8_t b0 = rd<uint8_t>(rdram, p);
    const bool delay_effect = (b0 & vp::kDelayEffect) != 0;

    const int32_t target_l = (rd<uint16_t>(rdram, p + vp::kVolumeLeft) << 4) & 0xFFF0;
    const int32_t target_r = (rd<uint16_t>(rdram, p + vp::kVolumeRight) << 4) & 0xFFF0;
    const uint16_t cur_l = rd<uint16_t>(rdram, st + vs::kVolLeft);
    const uint16_t cur_r = rd<uint16_t>(rdram, st + vs::kVolRight);
    const int16_t ramp_l = cur_l == target_l ? 0 : static_cast<int16_t>((target_l - cur_l) / g);
    const int16_t ramp_r = cur_r == target_r ? 0 : static_cast<int16_t>((target_r - cur_r) / g);
    const uint8_t send = rd<uint8_t>(rdram, p + vp::kSend);
    const uint8_t prev_send = rd<uint8_t>(rdram, st + vs::kPrevSend);
    int32_t send_ramp = 0;
    if (send != prev_send) {
        send_ramp = ((send & 0x7F) - (prev_send & 0x7F)) * 0x200 / g;
        wr<uint8_t>(rdram, st + vs::kPrevSend, send);
    }
    wr<int16_t>(rdram, st + vs::kVolLeft, static_cast<int16_t>(cur_l + g * ramp_l));
    wr<int16_t>(rdram, st + vs::kVolRight, static_cast<int16_t>(cur_r + g * ramp_r));

    const uint32_t count = u8(static_cast<uint32_t>(c * 2) >> 4) << 16;
    if (!delay_effect && ramp_l == 0 && ramp_r == 0 && prev_send == 0 && send_ramp == 0) {
        // Steady and dry: two plain mixes instead of the ramped mixer.
        emit(rdram, cmd, op_word(kOpMix) | count | u16(cur_l / 2u), dmem::kOut << 16 | dmem::kMainLeft);
        emit(rdram, cmd, op_word(kOpMix) | count | u16(cur_r / 2u), dmem::kOut << 16 | dmem::kMainRight);
    } else {
        if (delay_effect) clear(rdram, cmd, vdmem::kDelay, vdmem::kDelayBytes);
        emit(rdram, cmd, op_word(kOpRamp) | u8((prev_send & 0x7Fu) * 2) << 16 | u16(static_cast<uint32_t>(send_ramp)),
             static_cast<uint32_t>(static_cast<uint16_t>(ramp_l)) << 16 | static_cast<uint16_t>(ramp_r));
        emit(rdram, cmd, op_word(kOpVolumes), static_cast<uint32_t>(cur_l) << 16 | cur_r);
        uint32_t w0 = rd<uint32_t>(rdram, builtin::kMixBaseWord) | u8(input >> 4) << 16 |
                      static_cast<uint32_t>(c) << 8;
        if (prev_send & 0x80) w0 |= 4;
        if (b0 & vp::kMixFlagHigh) w0 |= 2;
        if (b0 & vp::kMixFlagLow) w0 |= 1;
        uint32_t out_word = builtin::kMixOutPlain;
        if (delay_effect && side == 1) out_word = builtin::kMixOutDelayLeft;
        if (delay_effect && side == 2) out_word = builtin::kMixOutDelayRight;
        emit(rdram, cmd, w0, rd<uint32_t>(rdram, out_word));
    }
    f.ret(static_cast<int32_t>(cmd));
}

// Inter-aural delay: a0 = cmd, a1 = params, a2 = state, a3 = bytes,
// a4 = flags, a5 = delay side.
GAME_FUNC(0x80002D0C, 0x2E4) {
    Frame f(rdram, ctx);
    uint32_t cmd = f.arg_u32(0);
    const uint32_t p = f.arg_u32(1);
    const uint32_t st = f.arg_u32(2);
    const uint32_t b = f.arg_u32(3);
    const uint32_t flags = f.arg_u32(4);
    const uint32_t side = f.arg_u32(5);
    uint32_t delay, prev, target;
    if (side == 1) {
        delay = rd<uint8_t>(rdram, p + vp::kDelayLeft);
        prev = rd<uint8_t>(rdram, st + vs::kPrevDelayLeft);
        wr<uint8_t>(rdram, st + vs::kPrevDelayRight, 0);
        wr<uint8_t>(rdram, st + vs::kPrevDelayLeft, static_cast<uint8_t>(delay));
        target = dmem::kMainLeft;
    } else if (side == 2) {
        delay = rd<uint8_t>(rdram, p + vp::kDelayRight);
        prev = rd<uint8_t>(rdram, st + vs::kPrevDelayRight);
        wr<uint8_t>(rdram, st + vs::kPrevDelayLeft, 0);
        wr<uint8_t>(rdram, st + vs::kPrevDelayRight, static_cast<uint8_t>(delay));
        target = dmem::kMainRight;
    } else {
        f.ret(static_cast<int32_t>(cmd));
        return;
    }
    const uint32_t tail = physical(buffers(rdram, st) + vs::kDelayTail);
    if (flags == kFlagInit) {
        move(rdram, cmd, vdmem::kDelay, dmem::kOut, b);
        clear(rdram, cmd, vdmem::kDelay, delay);
        move(rdram, cmd, dmem::kOut, vdmem::kDelay + delay, b);
    } else {
        uint32_t total;
        if (delay == prev) {
            move(rdram, cmd, vdmem::kDelay, dmem::kOut, b);
            total = prev + b;
        } else {
            const int32_t span = static_cast<int32_t>(b + delay - prev);
            emit(rdram, cmd, op_word(kOpSetBuffers) | vdmem::kDelay, dmem::kOut << 16 | u16(static_cast<uint32_t>(span)));
            const int32_t ratio = ((static_cast<int32_t>(b) << 15) / 2 - 1) / ((span - 2) / 2);
            emit(rdram, cmd, op_word(kOpStretch) | u16(static_cast<uint32_t>(ratio)), 0);
            total = b + delay;
        }
        if (prev == 0) {
            move(rdram, cmd, dmem::kOut, vdmem::kDelay, total);
        } else {
            load(rdram, cmd, vdmem::kDelay, (prev + 15) & ~15u, tail);
            move(rdram, cmd, dmem::kOut, vdmem::kDelay + prev, total - prev);
        }
    }
    if (delay != 0) {
        emit(rdram, cmd, op_word(kOpSave) | u8(((delay + 15) >> 4) * 16 >> 4) << 16 | u16(vdmem::kDelay + b), tail);
    }
    emit(rdram, cmd, op_word(kOpDelayMix) | (((b + 63) >> 4) & 0xFC) << 16 | 0x7FFF, vdmem::kDelay << 16 | target);
    f.ret(static_cast<int32_t>(cmd));
}

// One voice: a0 = voice index, a1 = this update's params, a2 = state,
// a3 = output (unused), a4 = c, a5 = cmd, a6 = update. Returns cmd.
GAME_FUNC(0x80001B28, 0xC48) {
    Frame f(rdram, ctx);
    const uint32_t voice = f.arg_u32(0);
    const uint32_t p = f.arg_u32(1);
    const uint32_t st = f.arg_u32(2);
    const int32_t c = static_cast<int32_t>(f.arg_u32(4));
    uint32_t cmd = f.arg_u32(5);
    const uint32_t k = f.arg_u32(6);
    const uint8_t b0 = rd<uint8_t>(rdram, p);
    const uint8_t b1 = rd<uint8_t>(rdram, p + 1);
    int flags = 0;

    if (b0 & params::kNeedsInit) {
        wr<uint8_t>(rdram, st + vs::kRestart, 0);
        wr<int32_t>(rdram, st + vs::kPosition, 0);
        wr<uint16_t>(rdram, st + vs::kFraction, 0);
        wr<uint16_t>(rdram, st + vs::kVolLeft, 0);
        wr<uint16_t>(rdram, st + vs::kVolRight, 0);
        wr<uint8_t>(rdram, st + vs::kPrevDelayLeft, 0);
        wr<uint8_t>(rdram, st + vs::kPrevDelayRight, 0);
        wr<uint8_t>(rdram, st + vs::kParts, 0);
        wr<uint8_t>(rdram, st + vs::kPrevSend, rd<uint8_t>(rdram, p + vp::kSend));
        set_bits(rdram, own_copy(st), 0, params::kFinished);
        flags = kFlagInit;
    }

    const uint32_t rate = rd<uint16_t>(rdram, p + vp::kRate);
    const uint32_t total = static_cast<uint32_t>(c) * rate * 2 + rd<uint16_t>(rdram, st + vs::kFraction);
    wr<uint16_t>(rdram, st + vs::kFraction, static_cast<uint16_t>(total));
    const int32_t samples = static_cast<int32_t>(total >> 16);
    const int parts = vp::two_parts(b1) ? 2 : 1;
    wr<uint8_t>(rdram, st + vs::kParts, static_cast<uint8_t>(parts));

    uint32_t input = vdmem::kDecoded;
    if (vp::synthetic(b1)) {
        cmd = static_cast<uint32_t>(f.call<func_80002B8C>(cmd, p, st, samples));
        const int32_t pos = rd<int32_t>(rdram, st + vs::kPosition);
        input = vdmem::kDecoded + static_cast<uint32_t>(pos) * 2;
        wr<int32_t>(rdram, st + vs::kPosition, pos + samples);
    } else {
        const uint32_t smp = rd<uint32_t>(rdram, rd<uint32_t>(rdram, p + vp::kSource));
        const uint32_t head_word = rd<uint32_t>(rdram, smp);
        const uint32_t codec = head_word >> 28;
        const uint32_t medium = (head_word >> 26) & 3;
        const uint32_t data = rd<uint32_t>(rdram, smp + sample::kData);
        const uint32_t loop = rd<uint32_t>(rdram, smp + sample::kLoop);
        const uint32_t book = rd<uint32_t>(rdram, smp + sample::kBook);
        const int32_t loop_start = static_cast<int32_t>(rd<uint32_t>(rdram, loop + sample::kLoopStart));
        const int32_t loop_end = static_cast<int32_t>(rd<uint32_t>(rdram, loop + sample::kLoopEnd));
        const uint32_t loop_count = rd<uint32_t>(rdram, loop + sample::kLoopCount);
        const uint32_t decoder = physical(buffers(rdram, st) + vs::kDecoderState);
        uint32_t first_len = 0;

        for (int part = 0; part < parts; part++) {
            const int32_t n = (parts == 2 && (samples & 1)) ? (samples & ~1) + 2 * part : samples;
            if (codec == sample::kCodecAdpcm || codec == sample::kCodecSmallAdpcm) {
                const uint32_t entries = book + sample::kBookEntries;
                if (rd<uint32_t>(rdram, drv::kState + drv::kLastCodebook) != entries) {
                    const uint32_t loaded = vp::source_option(b1) == 1 ? builtin::kCodebook : entries;
                    wr<uint32_t>(rdram, drv::kState + drv::kLastCodebook, loaded);
                    const uint32_t bytes = rd<uint32_t>(rdram, book + sample::kBookOrder) *
                                           rd<uint32_t>(rdram, book + sample::kBookPredictors) * 16;
                    emit(rdram, cmd, op_word(kOpCodebook) | (bytes & 0xFFFFFFu), physical(loaded));
                }
            }

            int32_t processed = 0, d = 0;
            uint32_t skip = 0, size = 0, m = 0;
            bool first = true, finished = false;
            while (processed != n) {
                const int32_t want = n - processed;
                const int32_t pos = rd<int32_t>(rdram, st + vs::kPosition);
                const int32_t remaining = loop_end - pos;
                const bool restart_pending = rd<uint8_t>(rdram, st + vs::kRestart) != 0;
                int32_t head = pos & 15;
                if (head == 0 && !restart_pending) head = 16;
                int32_t lead = 16 - head;
                int32_t frames, decoded, excess;
                bool restart = false;
                if (want < remaining) {
                    frames = (want - lead + 15) / 16;
                    decoded = frames * 16;
                    excess = decoded + lead - want;
                } else {
                    decoded = remaining - lead;
                    if (decoded <= 0) {
                        decoded = 0;
                        lead = remaining;
                    }
                    frames = (decoded + 15) / 16;
                    excess = 0;
                    // A sample without decoding cannot loop (its passes never
                    // advance the output): it ends instead of spinning forever.
                    if (loop_count != 0 && codec != sample::kCodecNone) restart = true;
                    else finished = true;
                }

                if (codec != sample::kCodecNone) {
                    const int fsize = frame_bytes(codec);
                    if (frames > 0) {
                        const int32_t index = (pos - head + 16) / 16;
                        uint32_t source = data + static_cast<uint32_t>(index * fsize);
                        size = static_cast<uint32_t>(frames * fsize + 31) & ~15u;
                        if (medium != 0)
                            source = static_cast<uint32_t>(f.call<func_8000606C>(source,
                                                                            size, flags, st + vs::kDmaSlot, medium));
                        load(rdram, cmd, vdmem::kLoadEnd - size, size, physical(source & ~15u));
                        m = source & 15;
                    }
                    if (restart_pending) {
                        emit(rdram, cmd, op_word(kOpLoopState), physical(loop + sample::kLoopPredictors));
                        flags = kFlagLoop;
                        wr<uint8_t>(rdram, st + vs::kRestart, 0);
                    }
                    const uint32_t s = first ? 0 : (static_cast<uint32_t>(d) + 31) & ~15u;
                    const uint32_t set_w0 = op_word(kOpSetBuffers) | u16(vdmem::kLoadEnd - size + m);
                    const uint32_t set_w1 = (vdmem::kDecoded + s) << 16 | u16(static_cast<uint32_t>(decoded * 2));
                    emit(rdram, cmd, set_w0, set_w1);
                    if (codec == sample::kCodecPcm8)
                        emit(rdram, cmd, op_word(kOpPcmDecode) | u8(static_cast<uint32_t>(flags)) << 16, decoder);
                    else
                        emit(rdram, cmd,
                             op_word(kOpDecode) |
                                 u8(static_cast<uint32_t>(codec == sample::kCodecSmallAdpcm ? flags | kSmallAdpcmFlag
                                                                                           : flags))
                                     << 16,
                             decoder);
                    const int32_t got = lead + decoded - excess;
                    if (!first) {
                        move(rdram, cmd, vdmem::kDecoded + s + static_cast<uint32_t>(head) * 2,
                             vdmem::kDecoded + static_cast<uint32_t>(d), static_cast<uint32_t>(got * 2));
                    } else {
                        skip = static_cast<uint32_t>(head) * 2;
                    }
                    processed += got;
                    if (flags == kFlagInit) {
                        skip = 32;
                        d = decoded * 2 + 32;
                    } else if (flags == kFlagLoop) {
                        d += got * 2;
                    } else {
                        d = d == 0 ? (got + head) * 2 : d + got * 2;
                    }
                    flags = 0;
                    first = false;
                }

                if (finished) {
                    clear(rdram, cmd, vdmem::kDecoded + static_cast<uint32_t>(d), static_cast<uint32_t>((n - processed) * 2));
                    set_bits(rdram, own_copy(st), params::kFinished, 0);
                    f.call<func_800009AC>(k, voice);
                    break;
                }
                if (restart) {
                    wr<uint8_t>(rdram, st + vs::kRestart, 1);
                    wr<int32_t>(rdram, st + vs::kPosition, loop_start);
                } else {
                    wr<int32_t>(rdram, st + vs::kPosition, pos + want);
                }
            }

            if (parts == 1) {
                input = vdmem::kDecoded + skip;
            } else if (part == 0) {
                emit(rdram, cmd, op_word(kOpJoin) | u16((static_cast<uint32_t>(n / 2) + 7) & ~7u),
                     (vdmem::kDecoded + skip) << 16 | vdmem::kJoined);
                input = vdmem::kJoined;
                first_len = static_cast<uint32_t>(n);
                if (finished) clear(rdram, cmd, vdmem::kJoined + first_len, first_len + 16);
            } else {
                emit(rdram, cmd, op_word(kOpJoin) | u16((static_cast<uint32_t>(n / 2) + 7) & ~7u),
                     (vdmem::kDecoded + skip) << 16 | u16(vdmem::kJoined + first_len));
            }
            if (finished) break;
        }
    }

    if (rd<uint8_t>(rdram, p) & params::kNeedsInit) {
        set_bits(rdram, p, 0, params::kNeedsInit);
        flags = kFlagInit;
    } else {
        flags = 0;
    }
    const uint32_t bytes = static_cast<uint32_t>(c) * 2;
    cmd = static_cast<uint32_t>(f.call<func_80002770>(cmd, st, bytes, rate, input, flags));

    const int option = vp::source_option(b1);
    if (option == 3) emit(rdram, cmd, op_word(kOpEffect2) | u16(bytes), dmem::kOut << 16 | dmem::kOut);
    else if (option == 2) emit(rdram, cmd, op_word(kOpEffect) | u16(bytes), dmem::kOut << 16 | dmem::kOut);

    const uint32_t gain = rd<uint8_t>(rdram, p + vp::kGain);
    if (gain != 0)
        emit(rdram, cmd, op_word(kOpGain) | u8(gain < 16 ? 16 : gain) << 16 | u16(bytes + 32), dmem::kOut << 16);

    const uint32_t filter = rd<uint32_t>(rdram, p + vp::kFilter);
    if (filter != 0) {
        emit(rdram, cmd, op_word(kOpFilter) | 0x020000u | u16(bytes), filter);
        emit(rdram, cmd, op_word(kOpFilter) | u8(static_cast<uint32_t>(flags)) << 16 | dmem::kOut,
             buffers(rdram, st) + vs::kFilterState);
    }

    uint32_t side = 0;
    if (rd<uint8_t>(rdram, p + vp::kDelayLeft) != 0 || rd<uint8_t>(rdram, st + vs::kPrevDelayLeft) != 0) side = 1;
    else if (rd<uint8_t>(rdram, p + vp::kDelayRight) != 0 || rd<uint8_t>(rdram, st + vs::kPrevDelayRight) != 0) side = 2;

    cmd = static_cast<uint32_t>(f.call<func_80002818>(cmd, p, st, c, dmem::kOut, side, flags));
    if (b0 & vp::kDelayEffect)
        cmd = static_cast<uint32_t>(f.call<func_80002D0C>(cmd, p, st, bytes, flags & 1, side));
    f.ret(static_cast<int32_t>(cmd));
}

