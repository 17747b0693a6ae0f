// Lane 7's stage data: scale hooks that grow parts in and out over the first
// stretch of the stage timeline, and switchable-part hooks that swap seven
// parts to other display lists by lane 7's cue flags.
#define GAME_SECTION_ROM 0xE1D5E0u
#define GAME_SECTION_RAM 0x80716370u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageCtlWork;
using game::StageDataOverlayE1D5E0;
namespace scenery = game::scenery;
using scenery::Keys;

GAME_OVERLAY_SECTION(StageDataOverlayE1D5E0::kCodeSize);

namespace {

// Word 0 is the address of the scale vector to write and word 2 the stage time; word 1 is not
// read. One envelope value goes to both x and y, so the part keeps its proportions while z stays
// at 1.
void grow(const Frame& f, Keys k) {
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float s = scenery::call_envelope<lane7_scenery_unit_plateau>(f, t, k, 0.0f, 0.0f);
    scenery::write_scale(f, vec, s, s, 1.0f);
}
// As grow, but only y follows the envelope; x and z are written as 1 on each call, so the part
// stretches upright at full width.
void grow_y(const Frame& f, Keys k) {
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float y = scenery::call_envelope<lane7_scenery_unit_plateau>(f, t, k, 0.0f, 0.0f);
    scenery::write_scale(f, vec, 1.0f, y, 1.0f);
}

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x80716370, 0xC, lane7_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayE1D5E0::kStageDataTable);
}

// lane7_scenery_unit_plateau: Unit-plateau envelope.
GAME_FUNC(0x8071637C, 0xBC, lane7_scenery_unit_plateau) {
    // The body is shared, but this routine needs its own name and address because grow and grow_y
    // pass it to call_envelope as a template argument.
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// Eight-key envelope: keys k0-k7 from r5, levels L0-L5 from stack word +0x24;
// up through L1 and L2 to 1.0, then down through L3 and L4 to L5.
GAME_FUNC(0x80716438, 0x1C4, lane7_scenery_eight_key_envelope) {
    Frame f(rdram, ctx);
    const int32_t t = f.arg_s32(0);
    int32_t k[8];
    float l[6];
    // Words 1 to 3 arrive in r5 to r7 and words 4 to 8 on the stack, so the levels start at word
    // 9, which is 9 * 4 = 0x24.
    for (int i = 0; i < 8; i++) k[i] = f.arg_s32(1 + i);
    for (int i = 0; i < 6; i++) l[i] = f.arg_word_f(9 + i);
    // The value for t at or past k[7]: no branch below matches then, and L5 stays.
    float v = l[5];
    // The tests rely on ascending keys. Each bound is exclusive, so t equal to a key belongs to
    // the next segment, and two equal keys make an empty segment that is skipped instead of being
    // interpolated over a zero span.
    if (t < k[0]) {
        v = l[0];
    } else if (t < k[1]) {
        v = scenery::rise(l[0], l[1], t, k[0], k[1]);
    } else if (t < k[2]) {
        v = scenery::rise(l[1], l[2], t, k[1], k[2]);
    } else if (t < k[3]) {
        v = scenery::rise(l[2], 1.0f, t, k[2], k[3]);
    } else if (t < k[4]) {
        // The plateau is a fixed 1.0 rather than a stored level, which is why eight keys need only
        // six levels.
        v = 1.0f;
    } else if (t < k[5]) {
        v = scenery::fall(1.0f, l[3], t, k[4], k[5]);
    } else if (t < k[6]) {
        v = scenery::fall(l[3], l[4], t, k[5], k[6]);
    } else if (t < k[7]) {
        v = scenery::fall(l[4], l[5], t, k[6], k[7]);
    }
    f.ret_f(v);
}

// The keys lie 480, 900 and 540 apart; lane7_scenery_grow_y_4 uses the same four for y alone.
GAME_FUNC(0x807165FC, 0x68, lane7_scenery_grow) {
    Frame f(rdram, ctx);
    grow(f, {480, 960, 1860, 2400});
}

// Only x changes here. The keys are constants in the call, while the six levels are read from the
// loaded image each time, as consecutive floats at +0 to +20.
GAME_FUNC(0x80716664, 0xC4, lane7_scenery_eight_key_x) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const uint32_t levels = overlay_base() + StageDataOverlayE1D5E0::kEnvelopeLevels;
    const auto level = [&](uint32_t i) { return f.rd<float>(levels + 4 * i); };
    // The order must match the callee's words: time, eight keys, six levels, 15 in all. At t =
    // 900, between 840 and 960, x is on its way from level(2) to 1; from 960 up to 1860 it is 1,
    // and from 2700 on it is level(5).
    const float x = f.call_f<lane7_scenery_eight_key_envelope>(t, 60, 720, 840, 960, 1860, 2040, 2160, 2700, level(0),
                                                               level(1), level(2), level(3), level(4), level(5));
    scenery::write_scale(f, vec, x, 1.0f, 1.0f);
}

// The grow_y hooks share the middle keys 960 and 1860 and differ in the outer ones. A first key of
// 360 leaves 600 for the rise, against 720 for the earliest start, 240, and 480 for the latest,
// 480.
GAME_FUNC(0x80716728, 0x68, lane7_scenery_grow_y_1) {
    Frame f(rdram, ctx);
    grow_y(f, {360, 960, 1860, 2460});
}

GAME_FUNC(0x80716790, 0x68, lane7_scenery_grow_y_2) {
    Frame f(rdram, ctx);
    grow_y(f, {300, 960, 1860, 2460});
}

GAME_FUNC(0x807167F8, 0x68, lane7_scenery_grow_y_3) {
    Frame f(rdram, ctx);
    grow_y(f, {420, 960, 1860, 2460});
}

GAME_FUNC(0x80716860, 0x68, lane7_scenery_grow_y_4) {
    Frame f(rdram, ctx);
    grow_y(f, {480, 960, 1860, 2400});
}
// Shares the body of lane7_scenery_grow_y_4, so a change to those keys changes both hooks.
GAME_FUNC_SAME(0x807168C8, 0x68, lane7_scenery_grow_y_5, lane7_scenery_grow_y_4);

GAME_FUNC(0x80716930, 0x68, lane7_scenery_grow_y_6) {
    Frame f(rdram, ctx);
    grow_y(f, {240, 960, 1860, 2400});
}

// Cue flags do not simply count down with the part numbers: flags 0, 1, 4, 5 and 6 go with parts
// 24, 23, 20, 19 and 18, but flag 2 goes with 21 and flag 3 with 22.
GAME_FUNC(0x80716B78, 0x70, lane7_scenery_switch_part_24) {
    Frame f(rdram, ctx);
    scenery::switchable_part(f, StageCtlWork::lane7_cue_flags[0], 24);
}

// Where a hook names its emitter, the emitter's number is the part's less 17: 23 takes emitter 6,
// 22 takes 5, 20 takes 3 and 19 takes 2.
GAME_FUNC(0x80716BE8, 0x70, lane7_scenery_switch_part_23) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane7_scenery_part_emitter_6>(f, StageCtlWork::lane7_cue_flags[1], 23);
}

GAME_FUNC(0x80716C58, 0x70, lane7_scenery_switch_part_19) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane7_scenery_part_emitter_2>(f, StageCtlWork::lane7_cue_flags[5], 19);
}

GAME_FUNC(0x80716CC8, 0x70, lane7_scenery_switch_part_18) {
    Frame f(rdram, ctx);
    scenery::switchable_part(f, StageCtlWork::lane7_cue_flags[6], 18);
}

GAME_FUNC(0x80716DF8, 0x70, lane7_scenery_switch_part_21) {
    Frame f(rdram, ctx);
    scenery::switchable_part(f, StageCtlWork::lane7_cue_flags[2], 21);
}

GAME_FUNC(0x80716E68, 0x70, lane7_scenery_switch_part_20) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane7_scenery_part_emitter_3>(f, StageCtlWork::lane7_cue_flags[4], 20);
}

GAME_FUNC(0x80716ED8, 0x70, lane7_scenery_switch_part_22) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane7_scenery_part_emitter_5>(f, StageCtlWork::lane7_cue_flags[3], 22);
}

// lane7_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x80716998, 0x30, lane7_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// Every copy keeps its own address and name but runs the one body above, so an edit there reaches
// all of them.
GAME_FUNC_SAME(0x807169C8, 0x30, lane7_scenery_part_emitter_2, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x807169F8, 0x30, lane7_scenery_part_emitter_3, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716A28, 0x30, lane7_scenery_part_emitter_4, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716A58, 0x30, lane7_scenery_part_emitter_5, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716A88, 0x30, lane7_scenery_part_emitter_6, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716AB8, 0x30, lane7_scenery_part_emitter_7, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716AE8, 0x30, lane7_scenery_part_emitter_8, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716B18, 0x30, lane7_scenery_part_emitter_9, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716B48, 0x30, lane7_scenery_part_emitter_10, lane7_scenery_part_emitter);
// The addresses jump here because four switch hooks of 0x70 bytes fill 0x80716B78 to 0x80716D38;
// three more fill the gap before emitter 15.
GAME_FUNC_SAME(0x80716D38, 0x30, lane7_scenery_part_emitter_11, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716D68, 0x30, lane7_scenery_part_emitter_12, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716D98, 0x30, lane7_scenery_part_emitter_13, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716DC8, 0x30, lane7_scenery_part_emitter_14, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716F48, 0x30, lane7_scenery_part_emitter_15, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716F78, 0x30, lane7_scenery_part_emitter_16, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716FA8, 0x30, lane7_scenery_part_emitter_17, lane7_scenery_part_emitter);
GAME_FUNC_SAME(0x80716FD8, 0x30, lane7_scenery_part_emitter_18, lane7_scenery_part_emitter);
