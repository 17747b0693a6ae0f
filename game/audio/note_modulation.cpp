// Per-note modulation: the envelope over a point list, the portamento slide
// and the vibrato, each advanced once per update.
#include "game/function.h"
#include "audio/notes.h"
#include "game/sections.h"

#include <initializer_list>

namespace {

using namespace game::audio::a5;

float rf(uint8_t* rdram, uint32_t a) { return rd<float>(rdram, a); }
uint32_t rw(uint8_t* rdram, uint32_t a) { return rd<uint32_t>(rdram, a); }
uint8_t rb(uint8_t* rdram, uint32_t a) { return rd<uint8_t>(rdram, a); }

float pitch_bend(uint8_t* rdram, int32_t i) { return rd<float>(rdram, data::kPitchBend + static_cast<uint32_t>(4 * i)); }

enum EnvState : uint8_t { kOff = 0, kStart, kRestart, kNextPoint, kRamp, kHang, kDecay, kRelease, kSustain };

// One vibrato parameter following the channel's target: a change starts
// when the value (as an integer) differs from the target and no change runs.
float follow_target(uint8_t* rdram, uint32_t v, uint32_t value_off, uint32_t counter_off, uint32_t c,
                    uint32_t target_off, uint32_t time_off) {
    float value = rf(rdram, v + value_off);
    const float target = static_cast<float>(rd<uint16_t>(rdram, c + target_off));
    uint16_t counter = rd<uint16_t>(rdram, v + counter_off);
    if (counter == 0 && static_cast<int32_t>(value) != static_cast<int32_t>(rd<uint16_t>(rdram, c + target_off))) {
        const uint16_t time = rd<uint16_t>(rdram, c + time_off);
        if (time == 0) value = target;
        else counter = time;
    }
    if (counter != 0) {
        if (counter == 1) value = target;
        else value += (target - value) / static_cast<float>(counter);
        counter = static_cast<uint16_t>(counter - 1);
    }
    wr<float>(rdram, v + value_off, value);
    wr<uint16_t>(rdram, v + counter_off, counter);
    return value;
}

}  // namespace

GAME_FUNC(0x8000CFD0, 0x20) {
    Frame f(rdram, ctx);
    const uint32_t e = f.arg_u32(0);
    wr<uint8_t>(rdram, e + env::kFlags, 0);
    wr<uint8_t>(rdram, e + env::kIndex, 0);
    wr<int16_t>(rdram, e + env::kSteps, 0);
    wr<uint32_t>(rdram, e + env::kPoints, f.arg_u32(1));
    wr<float>(rdram, e + env::kSustain, 0.0f);
    wr<float>(rdram, e + env::kLevel, 0.0f);
}

GAME_FUNC(0x8000CFF0, 0x340) {
    Frame f(rdram, ctx);
    const uint32_t e = f.arg_u32(0);
    uint8_t flags = rb(rdram, e + env::kFlags);
    uint8_t state = flags & env::kStateMask;
    float level = rf(rdram, e + env::kLevel);
    if (state == kOff) {
        ctx->f0.fl = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
        return;
    }
    auto set_state = [&](uint8_t s) {
        state = s;
        flags = static_cast<uint8_t>((flags & ~env::kStateMask) | s);
    };
    if (state == kStart) set_state((flags & env::kHangAtStart) ? kHang : kRestart);
    if (state == kRestart) {
        wr<uint8_t>(rdram, e + env::kIndex, 0);
        set_state(kNextPoint);
    }
    if (state == kNextPoint) {
        const uint32_t points = rw(rdram, e + env::kPoints);
        // A list that only jumps would spin for ever; a bounded number of
        // jumps per update holds the level instead.
        for (int jumps = 0;; jumps++) {
            const uint32_t p = points + 4 * rb(rdram, e + env::kIndex);
            const int16_t time = rd<int16_t>(rdram, p);
            const int16_t value = rd<int16_t>(rdram, p + 2);
            if (time == -2 && jumps < 256) {
                wr<uint8_t>(rdram, e + env::kIndex, static_cast<uint8_t>(value));
                continue;
            }
            if (time == -3) set_state(kStart);
            else if (time == -1 || time == -2) set_state(kHang);
            else if (time == 0) set_state(kOff);
            else {
                int32_t steps = static_cast<int32_t>(static_cast<float>(time) * rf(rdram, drv::kBase + 0x1DA0));
                if (steps == 0) steps = 1;
                const float k = static_cast<float>(value) / rf(rdram, data::kEnvK);
                const float target = k * k;
                wr<float>(rdram, e + env::kTarget, target);
                wr<float>(rdram, e + env::kStep, (target - level) / static_cast<float>(steps));
                wr<int16_t>(rdram, e + env::kSteps, static_cast<int16_t>(steps));
                wr<uint8_t>(rdram, e + env::kIndex, static_cast<uint8_t>(rb(rdram, e + env::kIndex) + 1));
                set_state(kRamp);
            }
            break;
        }
    }
    if (state == kRamp) {
        const int16_t steps = static_cast<int16_t>(rd<int16_t>(rdram, e + env::kSteps) - 1);
        wr<int16_t>(rdram, e + env::kSteps, steps);
        level += rf(rdram, e + env::kStep);
        if (steps <= 0) set_state(kNextPoint);
    } else if (state == kDecay || state == kRelease) {
        level -= rf(rdram, e + env::kFade);
        const float sustain = rf(rdram, e + env::kSustain);
        if (state == kDecay && sustain != 0.0f) {
            if (level < sustain) {
                level = sustain;
                wr<int16_t>(rdram, e + env::kSteps, 128);
                set_state(kSustain);
            }
        } else if (level < rf(rdram, data::kEnvFloor)) {
            level = 0.0f;
            set_state(kOff);
        }
    } else if (state == kSustain) {
        const int16_t steps = static_cast<int16_t>(rd<int16_t>(rdram, e + env::kSteps) - 1);
        wr<int16_t>(rdram, e + env::kSteps, steps);
        if (steps == 0) set_state(kRelease);
    }
    if (flags & env::kDecayReq) {
        flags &= static_cast<uint8_t>(~env::kDecayReq);
        set_state(kDecay);
    }
    if (flags & env::kReleaseReq) {
        flags &= static_cast<uint8_t>(~env::kReleaseReq);
        set_state(kRelease);
    }
    wr<uint8_t>(rdram, e + env::kFlags, flags);
    wr<float>(rdram, e + env::kLevel, level);
    ctx->f0.fl = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
}

GAME_FUNC(0x8000CBFC, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t p = f.arg_u32(0);
    const uint16_t pos = static_cast<uint16_t>(rd<uint16_t>(rdram, p + port::kPos) + rd<uint16_t>(rdram, p + port::kSpeed));
    wr<uint16_t>(rdram, p + port::kPos, pos);
    int32_t i = pos >> 8;
    if (i >= 127) {
        i = 127;
        wr<uint8_t>(rdram, p + port::kMode, 0);
    }
    ctx->f0.fl = 1.0f + (pitch_bend(rdram, i) - 1.0f) * rf(rdram, p + port::kExtent);
}

GAME_FUNC(0x8000CC58, 0x44) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0);
    const uint32_t phase = rw(rdram, v + vib::kPhase) + static_cast<uint32_t>(static_cast<int32_t>(rf(rdram, v + vib::kRate)));
    wr<uint32_t>(rdram, v + vib::kPhase, phase);
    const int16_t sample = rd<int16_t>(rdram, rw(rdram, v + vib::kWave) + 2 * ((phase >> 10) & 63));
    f.ret(static_cast<int8_t>(static_cast<uint16_t>(sample) >> 8));
}

GAME_FUNC(0x8000CC9C, 0x1F4) {
    Frame f(rdram, ctx);
    const uint32_t v = f.arg_u32(0);
    const uint16_t delay = rd<uint16_t>(rdram, v + vib::kDelay);
    if (delay != 0) {
        wr<uint16_t>(rdram, v + vib::kDelay, static_cast<uint16_t>(delay - 1));
        ctx->f0.fl = 1.0f;
        return;
    }
    const uint32_t c = rw(rdram, v + vib::kChannel);
    if (c != kNone) {
        follow_target(rdram, v, vib::kDepth, vib::kDepthTime, c, chan::kDepthTarget, chan::kDepthTime);
        follow_target(rdram, v, vib::kRate, vib::kRateTime, c, chan::kRateTarget, chan::kRateTime);
    }
    const float depth = rf(rdram, v + vib::kDepth);
    if (depth == 0.0f) {
        ctx->f0.fl = 1.0f;
        return;
    }
    const int32_t s = static_cast<int32_t>(f.call<func_8000CC58>(v));
    ctx->f0.fl = 1.0f + (depth / 4096.0f) * (pitch_bend(rdram, s) - 1.0f);
}

GAME_FUNC(0x8000CE90, 0x5C) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    if (rb(rdram, n + note::kPort + port::kMode) != 0) {
        wr<float>(rdram, n + note::kPortFactor, f.call_f<func_8000CBFC>(n + note::kPort));
    }
    if (rb(rdram, n + note::kVib + vib::kActive) != 0) {
        wr<float>(rdram, n + note::kVibFactor, f.call_f<func_8000CC9C>(n + note::kVib));
    }
}

GAME_FUNC(0x8000CEEC, 0xB8) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    const uint32_t v = n + note::kVib;
    const uint32_t c = rw(rdram, rw(rdram, n + note::kLayer) + layer::kChannel);
    wr<uint8_t>(rdram, v + vib::kActive, 1);
    wr<uint32_t>(rdram, v + vib::kPhase, 0);
    wr<float>(rdram, n + note::kVibFactor, 1.0f);
    wr<uint32_t>(rdram, v + vib::kWave, rw(rdram, data::kVibratoWave));
    wr<uint32_t>(rdram, v + vib::kChannel, c);
    struct Param {
        uint32_t value, counter, start, target, time;
    };
    for (Param p : {Param{vib::kDepth, vib::kDepthTime, chan::kDepthStart, chan::kDepthTarget, chan::kDepthTime},
                    Param{vib::kRate, vib::kRateTime, chan::kRateStart, chan::kRateTarget, chan::kRateTime}}) {
        const uint16_t time = rd<uint16_t>(rdram, c + p.time);
        wr<uint16_t>(rdram, v + p.counter, time);
        wr<float>(rdram, v + p.value, static_cast<float>(rd<uint16_t>(rdram, c + (time != 0 ? p.start : p.target))));
    }
    wr<uint16_t>(rdram, v + vib::kDelay, rd<uint16_t>(rdram, c + chan::kVibDelay));
}

GAME_FUNC(0x8000CFA4, 0x2C) {
    Frame f(rdram, ctx);
    const uint32_t n = f.arg_u32(0);
    wr<float>(rdram, n + note::kPortFactor, 1.0f);
    const uint32_t l = rw(rdram, n + note::kLayer);
    for (uint32_t i = 0; i < port::kSize; i++) {
        wr<uint8_t>(rdram, n + note::kPort + i, rb(rdram, l + layer::kPort + i));
    }
}

using game::audio::a5::main_offset;
