// The stage controller's keyframe tracks: a time finds its key span, four
// neighbouring keys (mirrored at the ends of a track and before a hold) are
// blended with cubic spline weights into eight floats, the angle across the
// 360-degree wrap.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

// Sample slot of key value v (+4 to +0x10): [0] to [5], then [7].
constexpr uint32_t sample_slot(uint32_t v) { return v < 6 ? v : 7; }

}  // namespace

// stage_controller_weighted_sum(weights, &result, x0, x1, x2, x3): w0 x0 + w1 x1 + w2 x2 + w3 x3, in that order.
GAME_FUNC(0x8044BB6C, 0x44, stage_controller_weighted_sum) {
    Frame f(rdram, ctx);
    const uint32_t w = f.arg_u32(0);
    float sum = f.rd<float>(w) * f.arg_word_f(2);
    sum += f.rd<float>(w + 4) * f.arg_word_f(3);
    sum += f.rd<float>(w + 8) * f.arg_word_f(4);
    sum += f.rd<float>(w + 12) * f.arg_word_f(5);
    f.wr<float>(f.arg_u32(1), sum);
}

// stage_controller_blend_keys(f12 = t, sample, k0, k1, k2, k3): the blend of four keys.
GAME_FUNC(0x8044BBB0, 0x2C4, stage_controller_blend_keys) {
    Frame f(rdram, ctx);
    const float t = f.arg_f(0);
    const uint32_t sample = f.arg_u32(1);
    const uint32_t keys[4] = {f.arg_u32(2), f.arg_u32(3), f.arg_u32(4), f.arg_u32(5)};
    ZadoveStackFrame local(ctx, 16);
    const uint32_t weights = local.addr();
    f.call<spline_weights_at>(t, weights);
    const auto value = [&](uint32_t key, uint32_t v) {
        return static_cast<float>(f.get(key, StageTrackKey::values[v]));
    };
    const auto angle = [&](uint32_t i) { return static_cast<float>(f.get(keys[i], StageTrackKey::angle)); };
    for (uint32_t v = 0; v < 7; v++) {
        if (v == 6) f.call<angle_keys_weighted_sum>(weights, angle(0), angle(1), angle(2), angle(3), sample + 4 * 6);
        f.call<stage_controller_weighted_sum>(weights, sample + 4 * sample_slot(v), value(keys[0], v),
                                              value(keys[1], v), value(keys[2], v), value(keys[3], v));
    }
}

// stage_controller_mirror_value(a, b, &out): out = 2a - b.
GAME_FUNC(0x8044BE74, 0x10, stage_controller_mirror_value) {
    Frame f(rdram, ctx);
    f.wr<int32_t>(f.arg_u32(2), 2 * f.arg_s32(0) - f.arg_s32(1));
}

// stage_controller_mirror_key(A, B, R): R = the mirror of B about A; the angle wraps into
// -180..180. R's length and hold flag are left as they were.
GAME_FUNC(0x8044BE84, 0x124, stage_controller_mirror_key) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0), b = f.arg_u32(1), r = f.arg_u32(2);
    ZadoveStackFrame local(ctx, 8);
    const uint32_t out = local.addr();
    for (uint32_t v = 0; v < 7; v++) {
        f.call<stage_controller_mirror_value>(f.get(a, StageTrackKey::values[v]), f.get(b, StageTrackKey::values[v]),
                                              out);
        f.set(r, StageTrackKey::values[v], static_cast<int16_t>(f.rd<int32_t>(out)));
    }
    f.call<stage_controller_mirror_value>(f.get(a, StageTrackKey::angle), f.get(b, StageTrackKey::angle), out);
    int32_t d = f.rd<int32_t>(out);
    if (d >= 181) {
        d -= 360;
    } else if (d <= -181) {
        d += 360;
    }
    f.set(r, StageTrackKey::angle, static_cast<int16_t>(d));
}

// stage_controller_sample_track(sample, track, time): the track's eight values at the time.
GAME_FUNC(0x8044BFA8, 0x2B8, stage_controller_sample_track) {
    Frame f(rdram, ctx);
    const uint32_t sample = f.arg_u32(0), track = f.arg_u32(1);
    const int32_t time = f.arg_s32(2);
    const uint32_t keys = f.get(track, StageTrack::keys);
    const int32_t n = f.get(track, StageTrack::key_count);
    // A track without keys has nothing to sample (the game never asks);
    // the sample keeps what it held rather than taking a key before the array.
    if (n < 1) return;
    const auto key = [&](int32_t i) { return keys + StageTrackKey::kSize * static_cast<uint32_t>(i); };
    const auto length = [&](int32_t i) { return static_cast<int32_t>(f.get(key(i), StageTrackKey::length)); };
    const auto holds = [&](int32_t i) { return f.get(key(i), StageTrackKey::hold) != 0; };

    int32_t span = -1, start = 0;
    if (time < length(0)) {
        span = 0;
    } else {
        int32_t sum = length(0);
        for (int32_t i = 1; i < n; i++) {
            if (sum + length(i) > time) {
                span = i;
                start = sum;
                break;
            }
            sum += length(i);
        }
    }

    ZadoveStackFrame local(ctx, 2 * StageTrackKey::kSize);
    const uint32_t mirror0 = local.addr(), mirror3 = local.addr(StageTrackKey::kSize);
    uint32_t k[4];
    float t = 0.0f;
    if (span < 0) {
        k[0] = k[1] = k[2] = k[3] = key(n - 1);
    } else {
        const int32_t prev = span > 0 ? span - 1 : 0;
        const int32_t next = span + 1 < n ? span + 1 : n - 1;
        const int32_t next2 = span + 2 < n ? span + 2 : n - 1;
        if (holds(next) || next == span) {
            k[0] = k[1] = k[2] = k[3] = key(span);
        } else {
            k[0] = key(prev);
            k[1] = key(span);
            k[2] = key(next);
            k[3] = key(next2);
            if (holds(span) || span == 0) {
                f.call<stage_controller_mirror_key>(key(span), key(next), mirror0);
                k[0] = mirror0;
            }
            if (holds(next2) || next2 == next) {
                f.call<stage_controller_mirror_key>(key(next), key(span), mirror3);
                k[3] = mirror3;
            }
        }
        if (length(span) != 0 && span < n - 1) {
            t = static_cast<float>(time - start) / static_cast<float>(length(span));
        }
    }
    f.call<stage_controller_blend_keys>(t, sample, k[0], k[1], k[2], k[3]);
}
