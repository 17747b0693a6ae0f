// Lane 2's stage data: scale hooks that fade parts in and out with levels of
// the image, and one that makes a part pulse with the angle the stage
// controller keeps turning.
#define GAME_SECTION_ROM 0xD76D50u
// The entry routine below sits at exactly this address, and the other routines lie above it, so
// the addresses given to GAME_FUNC have to move together with this value.
#define GAME_SECTION_RAM 0x8064EA00u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageCtlWork;
using game::StageDataOverlayD76D50;
namespace scenery = game::scenery;
using scenery::Keys;

GAME_OVERLAY_SECTION(StageDataOverlayD76D50::kCodeSize);

namespace {

using Data = StageDataOverlayD76D50;

// The offset counts bytes from overlay_base(), so each call reads the value out of the loaded
// image; nothing is cached here.
float tuning(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }
float plateau(const Frame& f, int32_t t, Keys k, float before, float after) {
    return scenery::call_envelope<lane2_scenery_unit_plateau>(f, t, k, before, after);
}
// Argument 0 is the scale vector and argument 2 the time. One envelope result serves both x and y,
// which keeps the part's proportions while it grows and shrinks.
void grow(const Frame& f, Keys k) {
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float s = plateau(f, t, k, 0.0f, 0.0f);
    scenery::write_scale(f, vec, s, s, 1.0f);
}
// 1.0 before time 180, then the swing of the angle around 1.0.
float gated_swing(const Frame& f, uint32_t amplitude, float phase) {
    // The compare is signed, so a negative time also counts as early. Time 179 gives exactly 1.0
    // whatever the angle; 180 is the first to swing.
    if (f.arg_s32(0) < 180) return 1.0f;
    return scenery::swing(f, f.arg_word_f(1), 1.0f, tuning(f, amplitude), phase);
}
// Rise from 60 to 960, hold to 7020, fall until 7920: 900 units each way. Hooks 2 and 3 and the x
// axis of hook 4 share these keys, so a change here moves them all.
constexpr Keys kStage{60, 960, 7020, 7920};

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x8064EA00, 0xC, lane2_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayD76D50::kStageDataTable);
}

// lane2_scenery_unit_plateau: Unit-plateau envelope.
GAME_FUNC(0x8064EA0C, 0xBC, lane2_scenery_unit_plateau) {
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// Peak envelope: 0.0 outside, the level (stack word +0x14) on the plateau.
GAME_FUNC(0x8064EAC8, 0xA8, lane2_scenery_peak_envelope) {
    Frame f(rdram, ctx);
    // Word 0 is the time, words 1 to 4 the keys and word 5 the level; 5 x 4 bytes gives the +0x14
    // of the stack word. Callers must keep this order.
    f.ret_f(scenery::peak(f.arg_s32(0), scenery::arg_keys(f), f.arg_word_f(5)));
}

GAME_FUNC(0x8064EB70, 0xAC, lane2_scenery_scale_hook_1) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // The levels at the two ends differ: x comes in from 0.25 but leaves toward a level read from
    // the image.
    const float x = plateau(f, t, {60, 300, 7680, 7920}, 0.25f, tuning(f, Data::kLevel30));
    // The keys repeat those of x, so both axes ramp over the same 240 units; change both sets or
    // the part distorts on the way.
    const float y = plateau(f, t, {60, 300, 7680, 7920}, tuning(f, Data::kLevel34), tuning(f, Data::kLevel38));
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x8064EC1C, 0x9C, lane2_scenery_scale_hook_2) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = plateau(f, t, kStage, 0.5f, 0.5f);
    const float y = plateau(f, t, kStage, tuning(f, Data::kLevel3C), tuning(f, Data::kLevel3C));
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x8064ECB8, 0x9C, lane2_scenery_scale_hook_3) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = plateau(f, t, kStage, tuning(f, Data::kLevel40), tuning(f, Data::kLevel40));
    const float y = plateau(f, t, kStage, tuning(f, Data::kLevel44), tuning(f, Data::kLevel44));
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x8064ED54, 0x94, lane2_scenery_scale_hook_4) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = plateau(f, t, kStage, 0.0f, 0.0f);
    // Height starts 360 units after width (420 against 60) and is gone 360 before it (7560 against
    // 7920), so the part opens from a flat line and closes back to one.
    const float y = plateau(f, t, {420, 960, 7020, 7560}, 0.0f, 0.0f);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x8064EDE8, 0x68, lane2_scenery_grow_1) {
    Frame f(rdram, ctx);
    grow(f, {60, 960, 7020, 7500});
}

GAME_FUNC(0x8064EE50, 0x68, lane2_scenery_grow_2) {
    Frame f(rdram, ctx);
    // The rise and the fall both take 840 units here, whereas grow_1 rises over 900 and falls over
    // 480.
    grow(f, {120, 960, 7020, 7860});
}

GAME_FUNC(0x8064EEB8, 0x68, lane2_scenery_grow_3) {
    Frame f(rdram, ctx);
    // The shortest ramps of the three, 420 units in and 240 out, around the same hold from 960 to
    // 7020.
    grow(f, {540, 960, 7020, 7260});
}

GAME_FUNC(0x8064EF20, 0x68, lane2_scenery_peak_scale) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // Unlike the grow hooks, the height of the hold comes from the image, passed as the sixth
    // argument.
    const float p = f.call_f<lane2_scenery_peak_envelope>(t, 660, 960, 7020, 7320, tuning(f, Data::kPeakLevel));
    scenery::write_scale(f, vec, p, p, 1.0f);
}

// Gated swing: r4 = t, r5 = angle bits; sin a x K x cos a + 1.0 from time 180.
GAME_FUNC(0x8064F2E8, 0x6C, lane2_scenery_gated_swing_x) {
    Frame f(rdram, ctx);
    // With no phase, sin a x cos a is half of sin 2a, so x strays from 1.0 by at most half the
    // amplitude, as at 45 degrees.
    f.ret_f(gated_swing(f, Data::kSwingAmplitudeX, 0.0f));
}

// lane2_scenery_gated_swing_y: its twin with cos(a + 120) and the second amplitude.
GAME_FUNC(0x8064F354, 0x78, lane2_scenery_gated_swing_y) {
    Frame f(rdram, ctx);
    // The phase makes the swing lopsided: at 60 degrees sin a x cos 180 is about -0.87, while the
    // opposite peak is only about +0.07.
    f.ret_f(gated_swing(f, Data::kSwingAmplitudeY, 120.0f));
}

GAME_FUNC(0x8064F3CC, 0x78, lane2_scenery_pulse_scale) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const uint32_t controller = f.arg_u32(3);
    // The angle is read once, so both axes are worked out from the same moment of the turn.
    const float a = f.get(scenery::stage_work(f, controller), StageCtlWork::lane2_pulse_angle);
    // The angle follows an integer argument, so it travels as raw bits in the second word, where
    // gated_swing picks it up.
    const float x = f.call_f<lane2_scenery_gated_swing_x>(t, a);
    const float y = f.call_f<lane2_scenery_gated_swing_y>(t, a);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

// lane2_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x8064EF88, 0x30, lane2_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// The copies keep their own addresses and names but share the first emitter's body, so an edit
// there reaches them all.
GAME_FUNC_SAME(0x8064EFB8, 0x30, lane2_scenery_part_emitter_2, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064EFE8, 0x30, lane2_scenery_part_emitter_3, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F018, 0x30, lane2_scenery_part_emitter_4, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F048, 0x30, lane2_scenery_part_emitter_5, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F078, 0x30, lane2_scenery_part_emitter_6, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F0A8, 0x30, lane2_scenery_part_emitter_7, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F0D8, 0x30, lane2_scenery_part_emitter_8, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F108, 0x30, lane2_scenery_part_emitter_9, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F138, 0x30, lane2_scenery_part_emitter_10, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F168, 0x30, lane2_scenery_part_emitter_11, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F198, 0x30, lane2_scenery_part_emitter_12, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F1C8, 0x30, lane2_scenery_part_emitter_13, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F1F8, 0x30, lane2_scenery_part_emitter_14, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F228, 0x30, lane2_scenery_part_emitter_15, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F258, 0x30, lane2_scenery_part_emitter_16, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F288, 0x30, lane2_scenery_part_emitter_17, lane2_scenery_part_emitter);
GAME_FUNC_SAME(0x8064F2B8, 0x30, lane2_scenery_part_emitter_18, lane2_scenery_part_emitter);
// This copy stands apart from the run above, directly after the pulse hook: 0x8064F3CC + 0x78 =
// 0x8064F444.
GAME_FUNC_SAME(0x8064F444, 0x30, lane2_scenery_part_emitter_19, lane2_scenery_part_emitter);
