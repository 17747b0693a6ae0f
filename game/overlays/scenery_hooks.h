// What the stage-data overlays share: every overlay carries its own copies
// of a few curves and of the part display-list emitter, so the bodies live
// here once and each overlay's copies are thin routines around them.
//
// Curves are functions of the model's integer time value. Keys are signed
// and ascending; every linear segment is worked in single precision from
// the integer differences, start + ((end - start) x (t - ka)) / (kb - ka)
// for a rise and start - ((start - end) x (t - ka)) / (kb - ka) for a fall,
// as the game computes them (the two differ in their rounding).
#pragma once

#include <cstdint>

#include "game/function.h"
#include "game/records/game_object.h"
#include "game/records/stage_controller.h"
#include "game/records/stage_data_overlays.h"
#include "gfx/display_list.h"

namespace game::scenery {

// Four keys of an envelope.
struct Keys {
    int32_t k0, k1, k2, k3;
};

inline float rise(float start, float end, int32_t t, int32_t ka, int32_t kb) {
    return start + ((end - start) * static_cast<float>(t - ka)) / static_cast<float>(kb - ka);
}
inline float fall(float start, float end, int32_t t, int32_t ka, int32_t kb) {
    return start - ((start - end) * static_cast<float>(t - ka)) / static_cast<float>(kb - ka);
}

// L0 before k0, up to L1 by k1, L1 until k2, down to L2 by k3, then L2.
inline float three_level(int32_t t, Keys k, float l0, float l1, float l2) {
    if (t < k.k0) return l0;
    if (t < k.k1) return rise(l0, l1, t, k.k0, k.k1);
    if (t < k.k2) return l1;
    if (t < k.k3) return fall(l1, l2, t, k.k2, k.k3);
    return l2;
}
// The three-level envelope around 1.0: Lb before, 1.0 on the plateau, La after.
inline float unit_plateau(int32_t t, Keys k, float before, float after) {
    return three_level(t, k, before, 1.0f, after);
}
// 1.0 outside, the peak level P on the plateau.
inline float unit_peak(int32_t t, Keys k, float peak) { return three_level(t, k, 1.0f, peak, 1.0f); }
// 0.0 outside, P on the plateau.
inline float peak(int32_t t, Keys k, float level) { return three_level(t, k, 0.0f, level, 0.0f); }

// Rise from L0 to 1.0 over k0..k1, hold to k2, then fall through the given
// levels, one segment per further key; the last level stays.
inline float staged(int32_t t, const int32_t* keys, int nkeys, const float* levels) {
    if (t < keys[0]) return levels[0];
    if (t < keys[1]) return rise(levels[0], 1.0f, t, keys[0], keys[1]);
    if (t < keys[2]) return 1.0f;
    float from = 1.0f;
    for (int i = 3; i < nkeys; i++) {
        const float to = levels[i - 2];
        if (t < keys[i]) return fall(from, to, t, keys[i - 1], keys[i]);
        from = to;
    }
    return from;
}

// Keyframe curve over n ascending keys (n >= 1): the first value before the
// first key, the last from the last key, linear between; 0.0 when the keys
// are not ascending and no span holds t.
inline float keyframes(const Frame& f, int32_t t, uint32_t values, uint32_t keys, int32_t n) {
    const auto key = [&](int32_t i) { return f.rd<int32_t>(keys + 4 * static_cast<uint32_t>(i)); };
    const auto value = [&](int32_t i) { return f.rd<float>(values + 4 * static_cast<uint32_t>(i)); };
    if (t <= key(0)) return value(0);
    if (t >= key(n - 1)) return value(n - 1);
    for (int32_t i = 1; i < n; i++) {
        if (t == key(i)) return value(i);
        if (key(i - 1) < t && t < key(i)) return rise(value(i - 1), value(i), t, key(i - 1), key(i));
    }
    return 0.0f;
}

// ((m x sin a) x cos(a + phase)) + b, through the game's degree routines.
inline float swing(const Frame& f, float angle, float base, float amplitude, float phase) {
    const float s = f.call_f<angle_sine>(angle);
    const float c = f.call_f<angle_cosine>(phase == 0.0f ? angle : angle + phase);
    return ((amplitude * s) * c) + base;
}

// The curve routines' own argument lists: t and keys in r4-r7 and the first
// stack word, levels in the stack words after them.
inline Keys arg_keys(const Frame& f) { return {f.arg_s32(1), f.arg_s32(2), f.arg_s32(3), f.arg_s32(4)}; }

// A curve routine of the running overlay, called as the hooks call it.
template <auto Curve, class... Levels>
inline float call_envelope(const Frame& f, int32_t t, Keys k, Levels... levels) {
    return f.call_f<Curve>(t, k.k0, k.k1, k.k2, k.k3, static_cast<float>(levels)...);
}

// The curve routines themselves, one body for every overlay's copy.
inline void unit_plateau_routine(const Frame& f) {
    f.ret_f(unit_plateau(f.arg_s32(0), arg_keys(f), f.arg_word_f(5), f.arg_word_f(6)));
}
inline void keyframe_routine(const Frame& f) {
    f.ret_f(keyframes(f, f.arg_s32(0), f.arg_u32(1), f.arg_u32(2), f.arg_s32(3)));
}
// f12 = angle, f14 = base, r6 = amplitude bits.
inline void swing_routine(const Frame& f, float phase) {
    f.ret_f(swing(f, f.arg_f(0), f.arg_f(1), f.arg_word_f(2), phase));
}

// The staged envelopes: r4 = t, the keys from r5 on, then the levels.
template <int Keys, int Levels>
inline void staged_routine(const Frame& f) {
    int32_t keys[Keys];
    float levels[Levels];
    for (int i = 0; i < Keys; i++) keys[i] = f.arg_s32(1 + i);
    for (int i = 0; i < Levels; i++) levels[i] = f.arg_word_f(1 + Keys + i);
    f.ret_f(staged(f.arg_s32(0), keys, Keys, levels));
}

inline void write_scale(const Frame& f, uint32_t vec, float x, float y, float z) {
    f.wr<float>(vec, x);
    f.wr<float>(vec + 4, y);
    f.wr<float>(vec + 8, z);
}

// The stage controller's work record, from the object a hook was given.
inline uint32_t stage_work(const Frame& f, uint32_t controller) { return f.get(controller, GameObject::work); }

// Appends the call of display list `index` of the model's table at the
// display-list pointer held at `holder`; the pointer moves on by 8.
inline void append_part_list(const Frame& f, uint32_t holder, uint32_t model, int32_t index) {
    const uint32_t table = f.get(model, StagePartModel::display_lists);
    gfx::DisplayList dl(f.rdram, holder);
    dl.call(f.rd<uint32_t>(table + 4 * static_cast<uint32_t>(index)));
    dl.store();
}

// The part display-list emitter: r4 = display-list pointer, r5 = model,
// r6 = display-list index.
inline void part_emitter(const Frame& f) { append_part_list(f, f.arg_u32(0), f.arg_u32(1), f.arg_s32(2)); }

// A switchable part: its own list while the switch word is 0, else the
// alternate through the named emitter.
template <auto Emitter>
inline void switchable_part(const Frame& f, Field<int32_t> flag, int32_t alternate) {
    if (f.get(stage_work(f, f.arg_u32(3)), flag) != 0) {
        f.call<Emitter>(f.arg_u32(0), f.arg_u32(1), alternate, f.arg_u32(3));
    } else {
        part_emitter(f);
    }
}

// The same with the alternate appended in place.
inline void switchable_part(const Frame& f, Field<int32_t> flag, int32_t alternate) {
    const bool on = f.get(stage_work(f, f.arg_u32(3)), flag) != 0;
    append_part_list(f, f.arg_u32(0), f.arg_u32(1), on ? alternate : f.arg_s32(2));
}

}  // namespace game::scenery
