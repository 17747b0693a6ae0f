// Lane 9's stage data: scale hooks that shrink parts away one after another
// early in the stage timeline and let others breathe between levels of
// the image.
#define GAME_SECTION_ROM 0xE67300u
#define GAME_SECTION_RAM 0x80760090u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayE67300;
namespace scenery = game::scenery;
using scenery::Keys;

GAME_OVERLAY_SECTION(StageDataOverlayE67300::kCodeSize);

namespace {

using Data = StageDataOverlayE67300;

// Read from the loaded image on each call, so the level follows the data there and not a constant
// in this code.
float tuning(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
// The time is a parameter so that one hook can evaluate two curves at the same moment, and the two
// outer levels are separate so that a curve can end at another level than it began.
float plateau(const Frame& f, int32_t t, Keys k, float before, float after) {
    return scenery::call_envelope<lane9_scenery_unit_plateau>(f, t, k, before, after);
}
// (v, v, v): the part shrinks to nothing uniformly.
void shrink(const Frame& f, Keys k, float before, float after) {
    // The vector and the time are read before the envelope runs, so neither depends on what that
    // call leaves in the argument registers.
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // The final size is set by the caller's last level: 0.0 makes the part vanish, while the
    // uniform breathing hook passes its starting level again and so does not vanish.
    const float v = plateau(f, t, k, before, after);
    scenery::write_scale(f, vec, v, v, v);
}
// Shared by the three breathing hooks that treat the axes separately; the uniform one has keys of
// its own.
constexpr Keys kBreath{60, 960, 1860, 2760};

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x80760090, 0xC, lane9_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayE67300::kStageDataTable);
}

// lane9_scenery_unit_plateau: Unit-plateau envelope.
GAME_FUNC(0x8076009C, 0xBC, lane9_scenery_unit_plateau) {
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// The six shrink hooks share the first two keys, and each drop lasts 60. Their numbers are not the
// order of vanishing: by third key it is 6 (1020), 3 (1140), 4 (1260), 2 (1380), 1 (1560), 5
// (1740).
GAME_FUNC(0x80760158, 0x68, lane9_scenery_shrink_1) {
    Frame f(rdram, ctx);
    shrink(f, {60, 960, 1560, 1620}, tuning(f, Data::kLevel30), 0.0f);
}

GAME_FUNC(0x807601C0, 0x68, lane9_scenery_shrink_2) {
    Frame f(rdram, ctx);
    shrink(f, {60, 960, 1380, 1440}, tuning(f, Data::kLevel34), 0.0f);
}

// Here and in hooks 4 to 6 the level before is 1.0, the same as the unit plateau, so the keys 60
// and 960 bring no visible change and only the final drop shows.
GAME_FUNC(0x80760228, 0x68, lane9_scenery_shrink_3) {
    Frame f(rdram, ctx);
    shrink(f, {60, 960, 1140, 1200}, 1.0f, 0.0f);
}

GAME_FUNC(0x80760290, 0x68, lane9_scenery_shrink_4) {
    Frame f(rdram, ctx);
    shrink(f, {60, 960, 1260, 1320}, 1.0f, 0.0f);
}

GAME_FUNC(0x807602F8, 0x68, lane9_scenery_shrink_5) {
    Frame f(rdram, ctx);
    shrink(f, {60, 960, 1740, 1800}, 1.0f, 0.0f);
}

GAME_FUNC(0x80760360, 0x68, lane9_scenery_shrink_6) {
    Frame f(rdram, ctx);
    shrink(f, {60, 960, 1020, 1080}, 1.0f, 0.0f);
}

// lane9_scenery_breathe_y: (1.0, v, 1.0): x and z go in before the curve is evaluated.
GAME_FUNC(0x807603C8, 0x70, lane9_scenery_breathe_y) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    // The vector is three consecutive floats, with x at offset 0, y at 4 and z at 8.
    f.wr<float>(vec, 1.0f);
    f.wr<float>(vec + 8, 1.0f);
    const float level = tuning(f, Data::kLevel38);
    f.wr<float>(vec + 4, plateau(f, f.arg_s32(2), kBreath, level, level));
}

GAME_FUNC(0x80760438, 0xA4, lane9_scenery_breathe_xy_1) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // x has separate levels before and after the plateau, while y gets the same one twice and so
    // returns to its starting level. Both use the same time and keys, so they move together.
    const float x = plateau(f, t, kBreath, tuning(f, Data::kLevel3C), tuning(f, Data::kLevel40));
    const float y = plateau(f, t, kBreath, tuning(f, Data::kLevel44), tuning(f, Data::kLevel44));
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x807604DC, 0x9C, lane9_scenery_breathe_xy_2) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = plateau(f, t, kBreath, tuning(f, Data::kLevel48), tuning(f, Data::kLevel48));
    // The reverse of the previous hook: here y has two separate levels and x returns to the one it
    // started from.
    const float y = plateau(f, t, kBreath, tuning(f, Data::kLevel4C), tuning(f, Data::kLevel50));
    // z repeats x instead of staying at 1.0, so the part keeps its proportions in the horizontal
    // plane.
    scenery::write_scale(f, vec, x, y, x);
}

GAME_FUNC(0x80760578, 0x64, lane9_scenery_breathe_uniform) {
    Frame f(rdram, ctx);
    const float level = tuning(f, Data::kLevel54);
    // Goes through shrink() only for its uniform write. The middle keys match kBreath, but the
    // ramps are far shorter: 120 in (840 to 960) and 240 out (1860 to 2100), against 900 each.
    shrink(f, {840, 960, 1860, 2100}, level, level);
}

// lane9_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x807605DC, 0x30, lane9_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// The copies follow one another every 0x30 bytes with no other function between them, from
// 0x807605DC to 0x8076084C; each has its own address and name but the behaviour of the first.
GAME_FUNC_SAME(0x8076060C, 0x30, lane9_scenery_part_emitter_2, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x8076063C, 0x30, lane9_scenery_part_emitter_3, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x8076066C, 0x30, lane9_scenery_part_emitter_4, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x8076069C, 0x30, lane9_scenery_part_emitter_5, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x807606CC, 0x30, lane9_scenery_part_emitter_6, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x807606FC, 0x30, lane9_scenery_part_emitter_7, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x8076072C, 0x30, lane9_scenery_part_emitter_8, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x8076075C, 0x30, lane9_scenery_part_emitter_9, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x8076078C, 0x30, lane9_scenery_part_emitter_10, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x807607BC, 0x30, lane9_scenery_part_emitter_11, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x807607EC, 0x30, lane9_scenery_part_emitter_12, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x8076081C, 0x30, lane9_scenery_part_emitter_13, lane9_scenery_part_emitter);
GAME_FUNC_SAME(0x8076084C, 0x30, lane9_scenery_part_emitter_14, lane9_scenery_part_emitter);
