// Lane 8's stage data: parts that squash and stretch while the stage
// controller's wobble mode is on, and switchable-part hooks; a part's cue
// flag both stops its wobble and swaps its display list.
#define GAME_SECTION_ROM 0xE494B0u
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
// The four keys lie 900 apart (60 + 900 = 960, and so on up to 2760). The three envelope hooks
// share them through plateau, so moving one key retimes all three.
constexpr Keys kStretch{60, 960, 1860, 2760};
// The amplitude is taken about a base of 1.0, so a wobbling axis runs between 0.7 and 1.3 of its
// size.
constexpr float kWobble = 0.3f;

// The level is read from the loaded overlay image on each call, so the offset counts from the
// overlay's base.
float level(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
// One level serves as both edges, so the envelope starts and ends at the same height. The time
// comes from the calling hook's own third argument, so only routines with that argument layout may
// use this.
float plateau(const Frame& f, float edge) {
    return scenery::call_envelope<func_8074224C>(f, f.arg_s32(2), kStretch, edge, edge);
}

// While the wobble mode is 1 and the part's flag is 0 the part swings about
// 1.0 with the given angle; otherwise it takes the third envelope hook.
template <auto SwingX, auto SwingY>
void wobble(const Frame& f, uint32_t flag, uint32_t angle) {
    const uint32_t vec = f.arg_u32(0);
    const uint32_t controller = f.arg_u32(3);
    const uint32_t work = scenery::stage_work(f, controller);
    // Both tests must hold: with mode 1 and flag 1, or with any mode other than 1, the part takes
    // the envelope instead.
    if (f.get(work, StageCtlWork::lane8_wobble_mode) == 1 && f.get(work, StageCtlWork::lane8_cue_flags[flag]) == 0) {
        const float a = f.get(work, StageCtlWork::lane8_wobble_angles[angle]);
        // Both axes read the same angle, and each pair of swings used here is 120 degrees apart,
        // so width and height never move in step. Depth stays at 1.0.
        const float x = f.call_f<SwingX>(a, 1.0f, kWobble);
        const float y = f.call_f<SwingY>(a, 1.0f, kWobble);
        scenery::write_scale(f, vec, x, y, 1.0f);
    } else {
        // The arguments go on in the order they came, because the hook called here reads the
        // vector from the first and the envelope's time from the third.
        f.call<func_807424D8>(vec, f.arg_u32(1), f.arg_u32(2), controller);
    }
}

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x80742240, 0xC) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayE494B0::kStageDataTable);
}

// Unit-plateau envelope.
GAME_FUNC(0x8074224C, 0xBC) {
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// Swings: f12 = angle, f14 = base, r6 = amplitude; phases 0, 120 and 240.
GAME_FUNC(0x80742308, 0x4C) {
    Frame f(rdram, ctx);
    scenery::swing_routine(f, 0.0f);
}

GAME_FUNC(0x80742354, 0x58) {
    Frame f(rdram, ctx);
    scenery::swing_routine(f, 120.0f);
}

GAME_FUNC(0x807423AC, 0x58) {
    Frame f(rdram, ctx);
    scenery::swing_routine(f, 240.0f);
}

GAME_FUNC(0x80742404, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const float v = plateau(f, level(f, Data::kLevel70));
    scenery::write_scale(f, vec, v, v, v);
}

GAME_FUNC(0x80742468, 0x70) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    // Only the y scale follows the envelope; x and z are held at 1.0, so the part stretches along
    // one axis.
    scenery::write_scale(f, vec, 1.0f, plateau(f, level(f, Data::kLevel74)), 1.0f);
}

// This hook is also the fallback of all six wobble hooks, so a change to its level or shape shows
// in those parts whenever they are not wobbling.
GAME_FUNC(0x807424D8, 0x64) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const float v = plateau(f, level(f, Data::kLevel78));
    scenery::write_scale(f, vec, v, v, v);
}

// The first three wobble hooks share angle 0 and step through the phase pairs: 0 and 120, 120 and
// 240, then 240 and 0, for x and y.
GAME_FUNC(0x8074253C, 0xAC) {
    Frame f(rdram, ctx);
    wobble<func_80742308, func_80742354>(f, 0, 0);
}

GAME_FUNC(0x807425E8, 0xAC) {
    Frame f(rdram, ctx);
    wobble<func_80742354, func_807423AC>(f, 1, 0);
}

GAME_FUNC(0x80742694, 0xAC) {
    Frame f(rdram, ctx);
    wobble<func_807423AC, func_80742308>(f, 2, 0);
}

// Flags 3 to 5 run on angle 1 and take the phase pairs in reverse, so flag 3 matches flag 2, 4
// matches 1 and 5 matches 0.
GAME_FUNC(0x80742740, 0xAC) {
    Frame f(rdram, ctx);
    wobble<func_807423AC, func_80742308>(f, 3, 1);
}

GAME_FUNC(0x807427EC, 0xAC) {
    Frame f(rdram, ctx);
    wobble<func_80742354, func_807423AC>(f, 4, 1);
}

GAME_FUNC(0x80742898, 0xAC) {
    Frame f(rdram, ctx);
    wobble<func_80742308, func_80742354>(f, 5, 1);
}

GAME_FUNC(0x80742C14, 0x70) {
    Frame f(rdram, ctx);
    // In all six switchable hooks the last number is 25 plus the cue flag's index, as in flag 3
    // with 28. The hooks are not in flag order, so keep the two together when editing.
    scenery::switchable_part(f, StageCtlWork::lane8_cue_flags[0], 25);
}

GAME_FUNC(0x80742C84, 0x70) {
    Frame f(rdram, ctx);
    // Where an emitter is named, it is the one at 0x80742944 + 0x30 * flag: flag 3 gives
    // 0x807429D4.
    scenery::switchable_part<func_807429D4>(f, StageCtlWork::lane8_cue_flags[3], 28);
}

GAME_FUNC(0x80742CF4, 0x70) {
    Frame f(rdram, ctx);
    scenery::switchable_part(f, StageCtlWork::lane8_cue_flags[4], 29);
}

GAME_FUNC(0x80742D64, 0x70) {
    Frame f(rdram, ctx);
    scenery::switchable_part<func_80742974>(f, StageCtlWork::lane8_cue_flags[1], 26);
}

GAME_FUNC(0x80742EF4, 0x70) {
    Frame f(rdram, ctx);
    scenery::switchable_part<func_807429A4>(f, StageCtlWork::lane8_cue_flags[2], 27);
}

GAME_FUNC(0x80742F64, 0x70) {
    Frame f(rdram, ctx);
    scenery::switchable_part<func_80742A34>(f, StageCtlWork::lane8_cue_flags[5], 30);
}

// The part display-list emitter and its copies.
GAME_FUNC(0x80742944, 0x30) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// Each copy keeps its own address but shares the one body, so an edit to func_80742944 changes
// them all.
GAME_FUNC_SAME(0x80742974, 0x30, func_80742944);
GAME_FUNC_SAME(0x807429A4, 0x30, func_80742944);
GAME_FUNC_SAME(0x807429D4, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742A04, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742A34, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742A64, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742A94, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742AC4, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742AF4, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742B24, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742B54, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742B84, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742BB4, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742BE4, 0x30, func_80742944);
// The addresses jump from 0x80742BE4 to here because four switchable hooks lie between; two more
// cause the gap before 0x80742FD4.
GAME_FUNC_SAME(0x80742DD4, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742E04, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742E34, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742E64, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742E94, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742EC4, 0x30, func_80742944);
GAME_FUNC_SAME(0x80742FD4, 0x30, func_80742944);
GAME_FUNC_SAME(0x80743004, 0x30, func_80742944);
GAME_FUNC_SAME(0x80743034, 0x30, func_80742944);
GAME_FUNC_SAME(0x80743064, 0x30, func_80742944);
