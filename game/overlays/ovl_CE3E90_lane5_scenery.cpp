// Lane 5's stage data: scale hooks that grow and shrink its parts with the
// unit-plateau envelope or follow keyframe curves of the image.
#define GAME_SECTION_ROM 0xCE3E90u
// The entry sits at this same address, so a routine's offset in the section is its address minus
// this value: 0x805AD70C is 0xC bytes in.
#define GAME_SECTION_RAM 0x805AD700u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayCE3E90;
namespace scenery = game::scenery;
using scenery::Keys;

// The routines registered below abut without gaps. The entry's 0xC bytes end at 0x805AD70C, where
// the envelope starts, and the last emitter ends at 0x805AE7E4, 0x10E4 bytes from the start.
// Changing one address or size alone would leave a hole or an overlap.
GAME_OVERLAY_SECTION(StageDataOverlayCE3E90::kCodeSize);

namespace {

// Offsets are relative to the image, so the base is added on each read and the value comes from
// the image as loaded.
float tuning(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
// The template argument selects this overlay's own envelope routine; before and after are the
// levels that go with the two ends of the key range.
float plateau(const Frame& f, int32_t t, Keys k, float before, float after) {
    return scenery::call_envelope<lane5_scenery_unit_plateau>(f, t, k, before, after);
}
// The keyframe curve over the image's tables.
float curve(const Frame& f, int32_t t, uint32_t keys, uint32_t values, int32_t n) {
    // Values go ahead of keys here, the reverse of this helper's own parameters, because the
    // routine takes values in r5 and keys in r6. Swapping them would make it read scales as times.
    return f.call_f<lane5_scenery_keyframes>(t, overlay_base() + values, overlay_base() + keys, n);
}
// Scales y alone, with x and z fixed at 1.0. Both outer levels are 0.0, so the part is flat in y
// outside its keys.
void grow_y(const Frame& f, Keys k) {
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    scenery::write_scale(f, vec, 1.0f, plateau(f, t, k, 0.0f, 0.0f), 1.0f);
}
// The x counterpart of grow_y. The one level serves both before and after, so a part begins and
// ends at the same width, which need not be zero.
void grow_x(const Frame& f, Keys k, float level) {
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    scenery::write_scale(f, vec, plateau(f, t, k, level, level), 1.0f, 1.0f);
}

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x805AD700, 0xC, lane5_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayCE3E90::kStageDataTable);
}

// lane5_scenery_unit_plateau: Unit-plateau envelope.
GAME_FUNC(0x805AD70C, 0xBC, lane5_scenery_unit_plateau) {
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// Keyframe curve: r4 = t, r5 = values, r6 = keys, r7 = n.
GAME_FUNC(0x805AD7C8, 0x1AC, lane5_scenery_keyframes) {
    Frame f(rdram, ctx);
    scenery::keyframe_routine(f);
}

// Keys are in ascending time order. Here the first pair and the last pair are both 300 apart.
GAME_FUNC(0x805AD974, 0x68, lane5_scenery_grow_y_1) {
    Frame f(rdram, ctx);
    grow_y(f, {60, 360, 7020, 7320});
}

// The two ends differ in length: 540 between the first two keys, 780 between the last two.
GAME_FUNC(0x805AD9DC, 0x68, lane5_scenery_grow_y_2) {
    Frame f(rdram, ctx);
    grow_y(f, {420, 960, 7020, 7800});
}

// The long side comes first here, 840 against 240.
GAME_FUNC(0x805ADA44, 0x68, lane5_scenery_grow_y_3) {
    Frame f(rdram, ctx);
    grow_y(f, {120, 960, 7620, 7860});
}

// With level 0.0 the part has no width outside its keys, as the y hooks have no height.
GAME_FUNC(0x805ADAAC, 0x68, lane5_scenery_grow_x_1) {
    Frame f(rdram, ctx);
    grow_x(f, {600, 960, 7020, 7380}, 0.0f);
}

// Spans of 300 as in grow_y_1, but the first pair starts 600 later; the last pair is the same.
GAME_FUNC(0x805ADB14, 0x68, lane5_scenery_grow_y_4) {
    Frame f(rdram, ctx);
    grow_y(f, {660, 960, 7020, 7320});
}

// Shares its first three keys with grow_y_2 and ends 240 earlier, at 7560 instead of 7800.
GAME_FUNC(0x805ADB7C, 0x68, lane5_scenery_grow_y_5) {
    Frame f(rdram, ctx);
    grow_y(f, {420, 960, 7020, 7560});
}

// The outer level is read from the image on each call, so the part's width outside the keys is
// data, not code. Both spans are 900.
GAME_FUNC(0x805ADBE4, 0x6C, lane5_scenery_grow_x_2) {
    Frame f(rdram, ctx);
    grow_x(f, {60, 960, 7020, 7920}, tuning(f, StageDataOverlayCE3E90::kWideLevel));
}

// Has the same keys as grow_x_2, so the two stay in step and differ only in the level they read.
GAME_FUNC(0x805ADC50, 0x6C, lane5_scenery_grow_x_3) {
    Frame f(rdram, ctx);
    grow_x(f, {60, 960, 7020, 7920}, tuning(f, StageDataOverlayCE3E90::kWideLevel2));
}

// Both curves use one key table, so x and y share their key times; the count 18 has to fit the
// keys and both value tables. The curve call passes t as argument 0, the place vec arrived in, so
// vec and t are read first.
GAME_FUNC(0x805ADCBC, 0x7C, lane5_scenery_keyed_scale_1) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = curve(f, t, StageDataOverlayCE3E90::kKeys18, StageDataOverlayCE3E90::kValues18X, 18);
    const float y = curve(f, t, StageDataOverlayCE3E90::kKeys18, StageDataOverlayCE3E90::kValues18Y, 18);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

// Works as keyed_scale_1 does, over 21 shared keys.
GAME_FUNC(0x805ADD38, 0x7C, lane5_scenery_keyed_scale_2) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = curve(f, t, StageDataOverlayCE3E90::kKeys21, StageDataOverlayCE3E90::kValues21X, 21);
    const float y = curve(f, t, StageDataOverlayCE3E90::kKeys21, StageDataOverlayCE3E90::kValues21Y, 21);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

// lane5_scenery_keyed_scale_3: (x, y, x): x also scales z.
GAME_FUNC(0x805AE654, 0x74, lane5_scenery_keyed_scale_3) {
    // The two curves have separate key tables, 6 points for x and z and 50 for y, so height can
    // change on a much finer schedule than width and depth.
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = curve(f, t, StageDataOverlayCE3E90::kKeys6, StageDataOverlayCE3E90::kValues6, 6);
    const float y = curve(f, t, StageDataOverlayCE3E90::kKeys50, StageDataOverlayCE3E90::kValues50, 50);
    scenery::write_scale(f, vec, x, y, x);
}

// One 9-point curve feeds both x and y, so the part keeps its proportions in that plane while z
// stays at 1.0.
GAME_FUNC(0x805AE6C8, 0x5C, lane5_scenery_keyed_scale_4) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float s = curve(f, t, StageDataOverlayCE3E90::kKeys9, StageDataOverlayCE3E90::kValues9, 9);
    scenery::write_scale(f, vec, s, s, 1.0f);
}

// lane5_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x805ADDB4, 0x30, lane5_scenery_part_emitter) {
    // The whole body is the shared emitter, so a change there reaches all fifty addresses.
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// Each copy keeps an address of its own but names the first emitter as its body. Up to copy 46,
// copy n lies at 0x805ADDB4 + 0x30 * (n - 1), so copy 2 is at 0x805ADDE4.
GAME_FUNC_SAME(0x805ADDE4, 0x30, lane5_scenery_part_emitter_2, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADE14, 0x30, lane5_scenery_part_emitter_3, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADE44, 0x30, lane5_scenery_part_emitter_4, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADE74, 0x30, lane5_scenery_part_emitter_5, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADEA4, 0x30, lane5_scenery_part_emitter_6, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADED4, 0x30, lane5_scenery_part_emitter_7, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADF04, 0x30, lane5_scenery_part_emitter_8, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADF34, 0x30, lane5_scenery_part_emitter_9, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADF64, 0x30, lane5_scenery_part_emitter_10, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADF94, 0x30, lane5_scenery_part_emitter_11, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADFC4, 0x30, lane5_scenery_part_emitter_12, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805ADFF4, 0x30, lane5_scenery_part_emitter_13, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE024, 0x30, lane5_scenery_part_emitter_14, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE054, 0x30, lane5_scenery_part_emitter_15, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE084, 0x30, lane5_scenery_part_emitter_16, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE0B4, 0x30, lane5_scenery_part_emitter_17, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE0E4, 0x30, lane5_scenery_part_emitter_18, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE114, 0x30, lane5_scenery_part_emitter_19, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE144, 0x30, lane5_scenery_part_emitter_20, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE174, 0x30, lane5_scenery_part_emitter_21, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE1A4, 0x30, lane5_scenery_part_emitter_22, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE1D4, 0x30, lane5_scenery_part_emitter_23, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE204, 0x30, lane5_scenery_part_emitter_24, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE234, 0x30, lane5_scenery_part_emitter_25, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE264, 0x30, lane5_scenery_part_emitter_26, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE294, 0x30, lane5_scenery_part_emitter_27, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE2C4, 0x30, lane5_scenery_part_emitter_28, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE2F4, 0x30, lane5_scenery_part_emitter_29, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE324, 0x30, lane5_scenery_part_emitter_30, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE354, 0x30, lane5_scenery_part_emitter_31, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE384, 0x30, lane5_scenery_part_emitter_32, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE3B4, 0x30, lane5_scenery_part_emitter_33, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE3E4, 0x30, lane5_scenery_part_emitter_34, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE414, 0x30, lane5_scenery_part_emitter_35, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE444, 0x30, lane5_scenery_part_emitter_36, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE474, 0x30, lane5_scenery_part_emitter_37, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE4A4, 0x30, lane5_scenery_part_emitter_38, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE4D4, 0x30, lane5_scenery_part_emitter_39, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE504, 0x30, lane5_scenery_part_emitter_40, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE534, 0x30, lane5_scenery_part_emitter_41, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE564, 0x30, lane5_scenery_part_emitter_42, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE594, 0x30, lane5_scenery_part_emitter_43, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE5C4, 0x30, lane5_scenery_part_emitter_44, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE5F4, 0x30, lane5_scenery_part_emitter_45, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE624, 0x30, lane5_scenery_part_emitter_46, lane5_scenery_part_emitter);
// The even spacing breaks here: keyed_scale_3 and keyed_scale_4 fill 0x805AE654 up to 0x805AE724,
// and the copies resume right after them.
GAME_FUNC_SAME(0x805AE724, 0x30, lane5_scenery_part_emitter_47, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE754, 0x30, lane5_scenery_part_emitter_48, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE784, 0x30, lane5_scenery_part_emitter_49, lane5_scenery_part_emitter);
GAME_FUNC_SAME(0x805AE7B4, 0x30, lane5_scenery_part_emitter_50, lane5_scenery_part_emitter);
