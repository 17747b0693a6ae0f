// Lane 8's stage data: parts that squash and stretch while the stage
// controller's wobble mode is on, and switchable-part hooks; a part's cue
// flag both stops its wobble and swaps its display list.
#define GAME_SECTION_ROM 0xE494B0u
// This is also the address of the entry function, so the entry sits at offset 0 of the section and
// the other functions run on from it without gaps: 0x80742240 + 0xC = 0x8074224C, where the
// envelope starts.
#define GAME_SECTION_RAM 0x80742240u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageCtlWork;
using game::StageDataOverlayE494B0;
namespace scenery = game::scenery;
using scenery::Keys;

GAME_OVERLAY_SECTION(StageDataOverlayE494B0::kCodeSize);

namespace {

using Data = StageDataOverlayE494B0;
// Ascending times on the stage timeline, 900 apart, shared by the three stretch hooks below; those
// hooks differ only in their edge level and in the axes they write.
constexpr Keys kStretch{60, 960, 1860, 2760};
// Amplitude around the base of 1.0, so a swinging axis stays between 0.7 and 1.3.
constexpr float kWobble = 0.3f;

// The levels are floats inside the overlay image, read on each call at base plus offset rather
// than compiled in as constants.
float level(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
// Takes the stage time from argument 2, so it only suits hooks that receive it there. The one edge
// value serves as the level on both sides of the plateau, and the curve is evaluated through this
// overlay's own envelope function.
float plateau(const Frame& f, float edge) {
    return scenery::call_envelope<lane8_scenery_unit_plateau>(f, f.arg_s32(2), kStretch, edge, edge);
}

// While the wobble mode is 1 and the part's flag is 0 the part swings about
// 1.0 with the given angle; otherwise it takes the third envelope hook.
template <auto SwingX, auto SwingY>
void wobble(const Frame& f, uint32_t flag, uint32_t angle) {
    // The target vector and the controller are picked up first, so they do not depend on what the
    // nested calls leave in the argument registers.
    const uint32_t vec = f.arg_u32(0);
    const uint32_t controller = f.arg_u32(3);
    const uint32_t work = scenery::stage_work(f, controller);
    // Tested afresh on every call with nothing remembered here, so a change of mode or flag shows
    // at the next call, without a blend between the two curves. With mode 1 and only flag 2 set,
    // part 2 follows the envelope while the other five keep swinging.
    if (f.get(work, StageCtlWork::lane8_wobble_mode) == 1 && f.get(work, StageCtlWork::lane8_cue_flags[flag]) == 0) {
        // The angle index is separate from the flag index because six parts share two angles; this
        // code only reads the angle and does not advance it.
        const float a = f.get(work, StageCtlWork::lane8_wobble_angles[angle]);
        // Both axes get the same angle, base and amplitude. They differ only in the phase built
        // into SwingX and SwingY, which is what makes the part change shape instead of just size.
        const float x = f.call_f<SwingX>(a, 1.0f, kWobble);
        const float y = f.call_f<SwingY>(a, 1.0f, kWobble);
        scenery::write_scale(f, vec, x, y, 1.0f);
    } else {
        // The hook's own four arguments go on unchanged, and the called hook writes the vector
        // itself, so no scale is written in this branch.
        f.call<lane8_scenery_stretch_uniform_2>(vec, f.arg_u32(1), f.arg_u32(2), controller);
    }
}

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x80742240, 0xC, lane8_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayE494B0::kStageDataTable);
}

// lane8_scenery_unit_plateau: Unit-plateau envelope.
GAME_FUNC(0x8074224C, 0xBC, lane8_scenery_unit_plateau) {
    // Handed to call_envelope as a template argument by plateau(), so the stretch hooks and the
    // wobble fallback all get their curve through this function.
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// Swings: f12 = angle, f14 = base, r6 = amplitude; phases 0, 120 and 240.
GAME_FUNC(0x80742308, 0x4C, lane8_scenery_swing_0) {
    Frame f(rdram, ctx);
    scenery::swing_routine(f, 0.0f);
}

// The three phases lie a third of a turn apart. In each pairing used below, y is one step of 120
// ahead of x: 0 with 120, 120 with 240, and 240 with 0, which is 360.
GAME_FUNC(0x80742354, 0x58, lane8_scenery_swing_120) {
    Frame f(rdram, ctx);
    scenery::swing_routine(f, 120.0f);
}

GAME_FUNC(0x807423AC, 0x58, lane8_scenery_swing_240) {
    Frame f(rdram, ctx);
    scenery::swing_routine(f, 240.0f);
}

GAME_FUNC(0x80742404, 0x64, lane8_scenery_stretch_uniform_1) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const float v = plateau(f, level(f, Data::kLevel70));
    scenery::write_scale(f, vec, v, v, v);
}

// Only y follows the curve; x and z are written as 1.0, so the part changes height alone.
GAME_FUNC(0x80742468, 0x70, lane8_scenery_stretch_y) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    scenery::write_scale(f, vec, 1.0f, plateau(f, level(f, Data::kLevel74)), 1.0f);
}

// Besides being a hook in its own right, this is the fallback of all six wobbling parts, so a
// change to its level or keys shows in them as well.
GAME_FUNC(0x807424D8, 0x64, lane8_scenery_stretch_uniform_2) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const float v = plateau(f, level(f, Data::kLevel78));
    scenery::write_scale(f, vec, v, v, v);
}

// Parts 0 to 2 share angle 0 and parts 3 to 5 share angle 1. The phase pairs run in mirrored
// order: part 3 repeats the pair of part 2, part 4 that of part 1, and part 5 that of part 0.
GAME_FUNC(0x8074253C, 0xAC, lane8_scenery_wobble_part_0) {
    Frame f(rdram, ctx);
    wobble<lane8_scenery_swing_0, lane8_scenery_swing_120>(f, 0, 0);
}

GAME_FUNC(0x807425E8, 0xAC, lane8_scenery_wobble_part_1) {
    Frame f(rdram, ctx);
    wobble<lane8_scenery_swing_120, lane8_scenery_swing_240>(f, 1, 0);
}

GAME_FUNC(0x80742694, 0xAC, lane8_scenery_wobble_part_2) {
    Frame f(rdram, ctx);
    wobble<lane8_scenery_swing_240, lane8_scenery_swing_0>(f, 2, 0);
}

GAME_FUNC(0x80742740, 0xAC, lane8_scenery_wobble_part_3) {
    Frame f(rdram, ctx);
    wobble<lane8_scenery_swing_240, lane8_scenery_swing_0>(f, 3, 1);
}

GAME_FUNC(0x807427EC, 0xAC, lane8_scenery_wobble_part_4) {
    Frame f(rdram, ctx);
    wobble<lane8_scenery_swing_120, lane8_scenery_swing_240>(f, 4, 1);
}

GAME_FUNC(0x80742898, 0xAC, lane8_scenery_wobble_part_5) {
    Frame f(rdram, ctx);
    wobble<lane8_scenery_swing_0, lane8_scenery_swing_120>(f, 5, 1);
}

// Part number and flag index go together as 25 + index, so flag 0 belongs to part 25 and flag 5 to
// part 30. The same index selects the wobble hook that the flag stops, so the two sets must be
// kept in step. The functions stand in address order, not in part order.
GAME_FUNC(0x80742C14, 0x70, lane8_scenery_switch_part_25) {
    Frame f(rdram, ctx);
    scenery::switchable_part(f, StageCtlWork::lane8_cue_flags[0], 25);
}

// Flag 3, since 28 - 25 = 3; it is also the flag tested by wobble part 3.
GAME_FUNC(0x80742C84, 0x70, lane8_scenery_switch_part_28) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane8_scenery_part_emitter_4>(f, StageCtlWork::lane8_cue_flags[3], 28);
}

GAME_FUNC(0x80742CF4, 0x70, lane8_scenery_switch_part_29) {
    Frame f(rdram, ctx);
    scenery::switchable_part(f, StageCtlWork::lane8_cue_flags[4], 29);
}

GAME_FUNC(0x80742D64, 0x70, lane8_scenery_switch_part_26) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane8_scenery_part_emitter_2>(f, StageCtlWork::lane8_cue_flags[1], 26);
}

GAME_FUNC(0x80742EF4, 0x70, lane8_scenery_switch_part_27) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane8_scenery_part_emitter_3>(f, StageCtlWork::lane8_cue_flags[2], 27);
}

GAME_FUNC(0x80742F64, 0x70, lane8_scenery_switch_part_30) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane8_scenery_part_emitter_6>(f, StageCtlWork::lane8_cue_flags[5], 30);
}

// lane8_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x80742944, 0x30, lane8_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// Each copy keeps its own address and name while sharing the first one's behaviour. Copies 2, 3, 4
// and 6 are named by the switch hooks above, so the numbering matters to them.
GAME_FUNC_SAME(0x80742974, 0x30, lane8_scenery_part_emitter_2, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x807429A4, 0x30, lane8_scenery_part_emitter_3, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x807429D4, 0x30, lane8_scenery_part_emitter_4, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742A04, 0x30, lane8_scenery_part_emitter_5, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742A34, 0x30, lane8_scenery_part_emitter_6, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742A64, 0x30, lane8_scenery_part_emitter_7, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742A94, 0x30, lane8_scenery_part_emitter_8, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742AC4, 0x30, lane8_scenery_part_emitter_9, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742AF4, 0x30, lane8_scenery_part_emitter_10, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742B24, 0x30, lane8_scenery_part_emitter_11, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742B54, 0x30, lane8_scenery_part_emitter_12, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742B84, 0x30, lane8_scenery_part_emitter_13, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742BB4, 0x30, lane8_scenery_part_emitter_14, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742BE4, 0x30, lane8_scenery_part_emitter_15, lane8_scenery_part_emitter);
// The addresses jump here from 0x80742BE4 to 0x80742DD4 because four switch hooks of 0x70 bytes
// lie between, from 0x80742C14 on.
GAME_FUNC_SAME(0x80742DD4, 0x30, lane8_scenery_part_emitter_16, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742E04, 0x30, lane8_scenery_part_emitter_17, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742E34, 0x30, lane8_scenery_part_emitter_18, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742E64, 0x30, lane8_scenery_part_emitter_19, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742E94, 0x30, lane8_scenery_part_emitter_20, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80742EC4, 0x30, lane8_scenery_part_emitter_21, lane8_scenery_part_emitter);
// A second gap: the hooks for parts 27 and 30 fill 0x80742EF4 up to this address.
GAME_FUNC_SAME(0x80742FD4, 0x30, lane8_scenery_part_emitter_22, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80743004, 0x30, lane8_scenery_part_emitter_23, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80743034, 0x30, lane8_scenery_part_emitter_24, lane8_scenery_part_emitter);
GAME_FUNC_SAME(0x80743064, 0x30, lane8_scenery_part_emitter_25, lane8_scenery_part_emitter);
