// Lane 3's stage data: scale hooks along keyframe curves of the image and
// the unit-plateau envelope, and switchable-part hooks that pick one of
// several alternate display lists by lane 3's counters.
#define GAME_SECTION_ROM 0xC7C740u
// The entry routine below sits at exactly this address, and the other routine addresses in this
// file count up from it.
#define GAME_SECTION_RAM 0x80535890u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageCtlWork;
using game::StageDataOverlayC7C740;
namespace scenery = game::scenery;
using scenery::Keys;

// The routines here fill one unbroken range, from 0x80535890 to the end of the last hook at
// 0x80536AC0, which is 0x1230 bytes.
GAME_OVERLAY_SECTION(StageDataOverlayC7C740::kCodeSize);

namespace {

using Data = StageDataOverlayC7C740;

// Runs the envelope through the overlay's own routine, which is the template argument. The four
// keys are values of t in rising order; before and after are the levels outside the plateau and
// may differ, though the callers here pass the same level for both.
float plateau(const Frame& f, int32_t t, Keys k, float before, float after) {
    return scenery::call_envelope<lane3_scenery_unit_plateau>(f, t, k, before, after);
}
// (s, s, 1.0) along a keyframe table of the image.
void keyed(const Frame& f, uint32_t keys, uint32_t values, int32_t n) {
    // The vector address and t are taken from the incoming arguments before the curve call,
    // because that call passes its own arguments in the same registers: r4, which brings the
    // vector address in, carries t for the call.
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // The tables are given as offsets into the image, so the load base is added to each. The curve
    // routine takes values before keys, the reverse of this helper's own parameter order; swapping
    // them would read times as scales.
    const float s = f.call_f<lane3_scenery_keyframes>(t, overlay_base() + values, overlay_base() + keys, n);
    scenery::write_scale(f, vec, s, s, 1.0f);
}
// (x, y, 1.0) from one plateau with each axis's level before and after.
void two_levels(const Frame& f, Keys k, float level_x, float level_y) {
    // Argument 1 is not read here: the hook needs just the output vector in argument 0 and the
    // time in argument 2.
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // Each axis gets its own envelope call over the same keys, so both change at the same times
    // and differ only in their outer level.
    const float x = plateau(f, t, k, level_x, level_x);
    const float y = plateau(f, t, k, level_y, level_y);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x80535890, 0xC, lane3_scenery_entry) {
    Frame f(rdram, ctx);
    // The table is returned as an address, load base plus offset, not as a bare offset.
    f.ret(overlay_base() + StageDataOverlayC7C740::kStageDataTable);
}

// lane3_scenery_unit_plateau: Unit-plateau envelope.
GAME_FUNC(0x8053589C, 0xBC, lane3_scenery_unit_plateau) {
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// Keyframe curve: r4 = t, r5 = values, r6 = keys, r7 = n.
GAME_FUNC(0x80535958, 0x1AC, lane3_scenery_keyframes) {
    Frame f(rdram, ctx);
    scenery::keyframe_routine(f);
}

// The seven keyed hooks differ only in their table pair and entry count: 7 here, 6 for set 3 and 5
// for the rest. The count is written by hand, so changing a table's length means changing it here
// too.
GAME_FUNC(0x80535B04, 0x5C, lane3_scenery_keyed_scale_0) {
    Frame f(rdram, ctx);
    keyed(f, Data::kKeys0, Data::kValues0, 7);
}

GAME_FUNC(0x80535B60, 0x5C, lane3_scenery_keyed_scale_1) {
    Frame f(rdram, ctx);
    keyed(f, Data::kKeys1, Data::kValues1, 5);
}

GAME_FUNC(0x80535BBC, 0x5C, lane3_scenery_keyed_scale_2) {
    Frame f(rdram, ctx);
    keyed(f, Data::kKeys2, Data::kValues2, 5);
}

GAME_FUNC(0x80535C18, 0x5C, lane3_scenery_keyed_scale_3) {
    Frame f(rdram, ctx);
    keyed(f, Data::kKeys3, Data::kValues3, 6);
}

GAME_FUNC(0x80535C74, 0x5C, lane3_scenery_keyed_scale_4) {
    Frame f(rdram, ctx);
    keyed(f, Data::kKeys4, Data::kValues4, 5);
}

GAME_FUNC(0x80535CD0, 0x5C, lane3_scenery_keyed_scale_5) {
    Frame f(rdram, ctx);
    keyed(f, Data::kKeys5, Data::kValues5, 5);
}

GAME_FUNC(0x80535D2C, 0x5C, lane3_scenery_keyed_scale_6) {
    Frame f(rdram, ctx);
    keyed(f, Data::kKeys6, Data::kValues6, 5);
}

// The keys leave 900 units of t on either side of the plateau (60 to 960 and 7020 to 7920). All
// six plateau hooks share the inner keys 960 and 7020, a span of 6060, and vary the outer ones.
GAME_FUNC(0x80535D88, 0x9C, lane3_scenery_plateau_scale_1) {
    Frame f(rdram, ctx);
    // The two outer levels are read from the loaded image at each call, while the keys are
    // constants in the code.
    two_levels(f, {60, 960, 7020, 7920}, f.rd<float>(overlay_base() + Data::kGrowLevelX),
               f.rd<float>(overlay_base() + Data::kGrowLevelY));
}

GAME_FUNC(0x80535E24, 0x98, lane3_scenery_plateau_scale_2) {
    Frame f(rdram, ctx);
    // Outside the plateau x goes to 0 but y only to 0.5, so the two axes start from different
    // sizes.
    two_levels(f, {480, 960, 7020, 7500}, 0.0f, 0.5f);
}

GAME_FUNC(0x80535EBC, 0x98, lane3_scenery_plateau_scale_3) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // The x level comes from the image; the y level is a plain 0.
    const float level = f.rd<float>(overlay_base() + Data::kFlatLevel);
    // The same four keys are written out for x and again for y, so a change of timing has to be
    // made in both calls to keep the axes in step.
    const float x = plateau(f, t, {660, 960, 7020, 7320}, level, level);
    const float y = plateau(f, t, {660, 960, 7020, 7320}, 0.0f, 0.0f);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

// The outer gaps are uneven: 960 - 180 = 780 units before the plateau and 7740 - 7020 = 720 after
// it.
GAME_FUNC(0x80535F54, 0x98, lane3_scenery_plateau_scale_4) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = plateau(f, t, {180, 960, 7020, 7740}, 0.0f, 0.0f);
    const float y = plateau(f, t, {180, 960, 7020, 7740}, 0.5f, 0.5f);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x80535FEC, 0x94, lane3_scenery_plateau_scale_5) {
    Frame f(rdram, ctx);
    two_levels(f, {480, 960, 7020, 7500}, 0.0f, 0.0f);
}

// Here too the gaps differ, 240 units before the plateau (720 to 960) and 180 after it (7020 to
// 7200); both axes have the same levels, so x and y stay equal.
GAME_FUNC(0x80536080, 0x94, lane3_scenery_plateau_scale_6) {
    Frame f(rdram, ctx);
    two_levels(f, {720, 960, 7020, 7200}, 0.0f, 0.0f);
}

// Counter 0: 1 draws list 31, any other non-zero value list 32.
GAME_FUNC(0x805367A4, 0x8C, lane3_scenery_counter_0_part) {
    Frame f(rdram, ctx);
    // The stage work is reached through the controller in argument 3, and the counter is read
    // afresh on each call, so a change shows the next time the part is drawn.
    switch (f.get(scenery::stage_work(f, f.arg_u32(3)), StageCtlWork::lane3_part_counters[0])) {
        case 0:
            // With the counter at 0 the incoming arguments go to the emitter untouched, so the
            // part draws the list its caller gave in argument 2.
            return scenery::part_emitter(f);
        case 1:
            // Only argument 2, the list number, is replaced. Across the three counter routines the
            // emitter's number is the list number less 30: the first draws 31, the second 32, and
            // so on to the eleventh with 41.
            f.call<lane3_scenery_part_emitter>(f.arg_u32(0), f.arg_u32(1), 31, f.arg_u32(3));
            return;
        // There is no upper limit: a counter of 2 and one of 9 both draw list 32.
        default:
            f.call<lane3_scenery_part_emitter_2>(f.arg_u32(0), f.arg_u32(1), 32, f.arg_u32(3));
            return;
    }
}

// Counter 1: 1 draws list 40, any other non-zero value list 41.
GAME_FUNC(0x80536830, 0x8C, lane3_scenery_counter_1_part) {
    Frame f(rdram, ctx);
    switch (f.get(scenery::stage_work(f, f.arg_u32(3)), StageCtlWork::lane3_part_counters[1])) {
        case 0:
            return scenery::part_emitter(f);
        case 1:
            f.call<lane3_scenery_part_emitter_10>(f.arg_u32(0), f.arg_u32(1), 40, f.arg_u32(3));
            return;
        default:
            f.call<lane3_scenery_part_emitter_11>(f.arg_u32(0), f.arg_u32(1), 41, f.arg_u32(3));
            return;
    }
}

// Counter 2: 1-6 draw lists 33-38, any other non-zero value list 39.
GAME_FUNC(0x805368BC, 0x11C, lane3_scenery_counter_2_part) {
    Frame f(rdram, ctx);
    // These three arguments pass through unchanged in every replacement call; argument 2 is left
    // out because the case alone decides the list.
    const uint32_t holder = f.arg_u32(0), model = f.arg_u32(1), controller = f.arg_u32(3);
    switch (f.get(scenery::stage_work(f, controller), StageCtlWork::lane3_part_counters[2])) {
        case 0:
            return scenery::part_emitter(f);
        case 1:
            f.call<lane3_scenery_part_emitter_3>(holder, model, 33, controller);
            return;
        case 2:
            f.call<lane3_scenery_part_emitter_4>(holder, model, 34, controller);
            return;
        case 3:
            f.call<lane3_scenery_part_emitter_5>(holder, model, 35, controller);
            return;
        // For values 1 to 6 the list is the counter plus 32, so 4 gives 36.
        case 4:
            f.call<lane3_scenery_part_emitter_6>(holder, model, 36, controller);
            return;
        case 5:
            f.call<lane3_scenery_part_emitter_7>(holder, model, 37, controller);
            return;
        case 6:
            f.call<lane3_scenery_part_emitter_8>(holder, model, 38, controller);
            return;
        // From 7 on the choice stays at list 39, so a counter that runs past the last alternate
        // still draws a part.
        default:
            f.call<lane3_scenery_part_emitter_9>(holder, model, 39, controller);
            return;
    }
}

// lane3_scenery_counter_1_hook: forwarding hooks.
GAME_FUNC(0x805369D8, 0x20, lane3_scenery_counter_1_hook) {
    Frame f(rdram, ctx);
    f.call<lane3_scenery_counter_1_part>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

// This body also serves hooks 1, 3, 4 and 5 below, so an edit here changes all five addresses at
// once.
GAME_FUNC(0x80536A38, 0x20, lane3_scenery_counter_0_hook_2) {
    Frame f(rdram, ctx);
    f.call<lane3_scenery_counter_0_part>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}
GAME_FUNC_SAME(0x805369F8, 0x20, lane3_scenery_counter_0_hook_1, lane3_scenery_counter_0_hook_2);
GAME_FUNC_SAME(0x80536A58, 0x20, lane3_scenery_counter_0_hook_3, lane3_scenery_counter_0_hook_2);
GAME_FUNC_SAME(0x80536A78, 0x20, lane3_scenery_counter_0_hook_4, lane3_scenery_counter_0_hook_2);
// This one spans 0x28 bytes where its siblings span 0x20, and it ends the section's code.
GAME_FUNC_SAME(0x80536A98, 0x28, lane3_scenery_counter_0_hook_5, lane3_scenery_counter_0_hook_2);

// By address this hook lies between counter 0's hooks 1 and 2; the order in the file does not
// follow the order in memory.
GAME_FUNC(0x80536A18, 0x20, lane3_scenery_counter_2_hook) {
    Frame f(rdram, ctx);
    f.call<lane3_scenery_counter_2_part>(f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

// lane3_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x80536114, 0x30, lane3_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// The emitters stand 0x30 bytes apart, so number n is at 0x80536114 + 0x30 * (n - 1): number 11
// comes to 0x805362F4.
GAME_FUNC_SAME(0x80536144, 0x30, lane3_scenery_part_emitter_2, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536174, 0x30, lane3_scenery_part_emitter_3, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805361A4, 0x30, lane3_scenery_part_emitter_4, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805361D4, 0x30, lane3_scenery_part_emitter_5, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536204, 0x30, lane3_scenery_part_emitter_6, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536234, 0x30, lane3_scenery_part_emitter_7, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536264, 0x30, lane3_scenery_part_emitter_8, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536294, 0x30, lane3_scenery_part_emitter_9, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805362C4, 0x30, lane3_scenery_part_emitter_10, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805362F4, 0x30, lane3_scenery_part_emitter_11, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536324, 0x30, lane3_scenery_part_emitter_12, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536354, 0x30, lane3_scenery_part_emitter_13, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536384, 0x30, lane3_scenery_part_emitter_14, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805363B4, 0x30, lane3_scenery_part_emitter_15, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805363E4, 0x30, lane3_scenery_part_emitter_16, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536414, 0x30, lane3_scenery_part_emitter_17, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536444, 0x30, lane3_scenery_part_emitter_18, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536474, 0x30, lane3_scenery_part_emitter_19, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805364A4, 0x30, lane3_scenery_part_emitter_20, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805364D4, 0x30, lane3_scenery_part_emitter_21, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536504, 0x30, lane3_scenery_part_emitter_22, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536534, 0x30, lane3_scenery_part_emitter_23, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536564, 0x30, lane3_scenery_part_emitter_24, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536594, 0x30, lane3_scenery_part_emitter_25, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805365C4, 0x30, lane3_scenery_part_emitter_26, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805365F4, 0x30, lane3_scenery_part_emitter_27, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536624, 0x30, lane3_scenery_part_emitter_28, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536654, 0x30, lane3_scenery_part_emitter_29, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536684, 0x30, lane3_scenery_part_emitter_30, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805366B4, 0x30, lane3_scenery_part_emitter_31, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x805366E4, 0x30, lane3_scenery_part_emitter_32, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536714, 0x30, lane3_scenery_part_emitter_33, lane3_scenery_part_emitter);
GAME_FUNC_SAME(0x80536744, 0x30, lane3_scenery_part_emitter_34, lane3_scenery_part_emitter);
// Ends at 0x805367A4, where the counter 0 routine starts.
GAME_FUNC_SAME(0x80536774, 0x30, lane3_scenery_part_emitter_35, lane3_scenery_part_emitter);
