// Lane 4's stage data: scale hooks that grow, shrink and flatten the parts
// of its two models over the stage timeline.
#define GAME_SECTION_ROM 0xCBA450u
// The entry sits exactly at this address, and the routine addresses further down are absolute
// within the same image. For example, 0x80583CCC is the unit plateau, 0xC bytes in, right after
// the entry's 0xC bytes.
#define GAME_SECTION_RAM 0x80583CC0u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayCBA450;
namespace scenery = game::scenery;
using scenery::Keys;

GAME_OVERLAY_SECTION(StageDataOverlayCBA450::kCodeSize);

namespace {

// Reads the level from the overlay's data in RAM on every call and keeps no copy. No two hooks
// here share a level offset, so changing one level alters the curve of one hook only.
float tuning(const Frame& f, uint32_t offset) { return f.rd<float>(overlay_base() + offset); }

// U(keys; before, after) of this overlay's copy.
float plateau(const Frame& f, int32_t t, Keys k, float before, float after) {
    return scenery::call_envelope<lane4_scenery_unit_plateau>(f, t, k, before, after);
}
// Keys has room for four keys, so the fifth travels on its own. The three levels are the value at
// the start, one on the way and the value at the end.
float six_key(const Frame& f, int32_t t, Keys k, int32_t k4, float l0, float l1, float l2) {
    // The routine is handed nothing but its frame, so the argument order is the whole contract:
    // time first, then the keys in rising order, then the levels.
    return f.call_f<lane4_scenery_six_key_envelope>(t, k.k0, k.k1, k.k2, k.k3, k4, l0, l1, l2);
}
// One key and one level more than the six-key form. Across the three envelopes each added key
// brings an added level: four keys with two levels, five with three, six with four.
float seven_key(const Frame& f, int32_t t, Keys k, int32_t k4, int32_t k5, float l0, float l1, float l2, float l3) {
    return f.call_f<lane4_scenery_seven_key_envelope>(t, k.k0, k.k1, k.k2, k.k3, k4, k5, l0, l1, l2, l3);
}

// A hook writing (s, s, 1.0) from one plateau.
void grow(const Frame& f, Keys k) {
    // A hook gets the address of its output vector as argument 0 and the stage time as argument 2.
    // Argument 1 is left unread, here and in the other hooks.
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // Zero before and after means the part has neither width nor height at either end of its keys.
    const float s = plateau(f, t, k, 0.0f, 0.0f);
    scenery::write_scale(f, vec, s, s, 1.0f);
}

}  // namespace

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x80583CC0, 0xC, lane4_scenery_entry) {
    Frame f(rdram, ctx);
    // Returns an address, not a copy: the base plus the table's offset, so it stays right wherever
    // overlay_base() places the image.
    f.ret(overlay_base() + StageDataOverlayCBA450::kStageDataTable);
}

// lane4_scenery_unit_plateau: Unit-plateau envelope.
GAME_FUNC(0x80583CCC, 0xBC, lane4_scenery_unit_plateau) {
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// Six-key envelope: keys k0-k4, levels L0-L2.
GAME_FUNC(0x80583D88, 0xFC, lane4_scenery_six_key_envelope) {
    Frame f(rdram, ctx);
    // The template numbers are the counts of keys and levels. They must agree with what six_key
    // passes, since the routine finds its arguments by position and a wrong count would take a
    // level for a key.
    scenery::staged_routine<5, 3>(f);
}

// Seven-key envelope: keys k0-k5, levels L0-L3.
GAME_FUNC(0x80583E84, 0x140, lane4_scenery_seven_key_envelope) {
    Frame f(rdram, ctx);
    // Six keys and four levels, matching the order in which seven_key lays them out after the
    // time.
    scenery::staged_routine<6, 4>(f);
}

// The opening keys lie 240 apart (180 to 420) and the closing ones 120 apart (7560 to 7680), so
// the part leaves twice as fast as it arrives.
GAME_FUNC(0x80583FC4, 0x68, lane4_scenery_scale_hook_1) {
    Frame f(rdram, ctx);
    grow(f, {180, 420, 7560, 7680});
}

GAME_FUNC(0x8058402C, 0xA8, lane4_scenery_scale_hook_2) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // Width and height open on the same keys, 60 and 420, and finish together at 7620. Width has
    // an extra key at 7320, so it starts to change 120 before height does at 7440.
    const float x = six_key(f, t, {60, 420, 7320, 7440}, 7620, 0.0f, tuning(f, StageDataOverlayCBA450::kLevel80), 0.0f);
    const float y = plateau(f, t, {60, 420, 7440, 7620}, 0.0f, 0.0f);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x805840D4, 0x68, lane4_scenery_scale_hook_3) {
    Frame f(rdram, ctx);
    grow(f, {180, 480, 7500, 7740});
}

// The slowest exit of the three hooks built on grow: 480 between the closing keys, against 120 and
// 240 in the others.
GAME_FUNC(0x8058413C, 0x68, lane4_scenery_scale_hook_4) {
    Frame f(rdram, ctx);
    grow(f, {240, 540, 7440, 7920});
}

GAME_FUNC(0x805841A4, 0x7C, lane4_scenery_scale_hook_5) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // One value serves both axes, so the part keeps its proportions through the middle level too.
    const float s = six_key(f, t, {60, 480, 7560, 7800}, 7920, 0.0f, tuning(f, StageDataOverlayCBA450::kLevel84), 0.0f);
    scenery::write_scale(f, vec, s, s, 1.0f);
}

GAME_FUNC(0x80584220, 0x98, lane4_scenery_scale_hook_6) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // Only the height moves; width and depth stay at 1.0, so at level 0.0 the part is flat, not
    // narrowed.
    const float y =
        seven_key(f, t, {60, 960, 7020, 7080}, 7200, 7920, 0.0f, tuning(f, StageDataOverlayCBA450::kLevel88),
                  tuning(f, StageDataOverlayCBA450::kLevel8C), 0.0f);
    scenery::write_scale(f, vec, 1.0f, y, 1.0f);
}

GAME_FUNC(0x805842B8, 0xBC, lane4_scenery_scale_hook_7) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float x = plateau(f, t, {60, 960, 7020, 7560}, 0.0f, 0.0f);
    // Shares the outer keys 60, 960, 7020 and 7560 with the width above, so both axes start and
    // end together. The keys 7080 and 7200 add two steps to the height alone.
    const float y =
        seven_key(f, t, {60, 960, 7020, 7080}, 7200, 7560, 0.0f, tuning(f, StageDataOverlayCBA450::kLevel90),
                  tuning(f, StageDataOverlayCBA450::kLevel94), 0.0f);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x80584374, 0x80, lane4_scenery_scale_hook_8) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // Read once and passed as both first and last level, so the width ends at the value it began
    // with.
    const float edge = tuning(f, StageDataOverlayCBA450::kLevel98);
    const float x = six_key(f, t, {60, 960, 7020, 7320}, 7920, edge, tuning(f, StageDataOverlayCBA450::kLevel9C), edge);
    scenery::write_scale(f, vec, x, 1.0f, 1.0f);
}

GAME_FUNC(0x805843F4, 0xE8, lane4_scenery_scale_hook_9) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // Width starts and ends at 0.5 while height starts and ends at 0.0, so it is the height that
    // makes the part vanish. The fifth keys differ as well, 7380 here against 7320 for the height.
    const float x =
        seven_key(f, t, {60, 960, 7020, 7080}, 7380, 7920, 0.5f, tuning(f, StageDataOverlayCBA450::kLevelA0),
                  tuning(f, StageDataOverlayCBA450::kLevelA4), 0.5f);
    const float y =
        seven_key(f, t, {60, 960, 7020, 7080}, 7320, 7920, 0.0f, tuning(f, StageDataOverlayCBA450::kLevelA8),
                  tuning(f, StageDataOverlayCBA450::kLevelAC), 0.0f);
    scenery::write_scale(f, vec, x, y, 1.0f);
}

GAME_FUNC(0x805844DC, 0x70, lane4_scenery_scale_hook_10) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    // Unlike the other plateaus, this one has 1.0 before its keys and 0.0 after, so the part is at
    // full width from the start and loses it between 7380 and 7500.
    const float x = plateau(f, t, {60, 960, 7380, 7500}, 1.0f, 0.0f);
    scenery::write_scale(f, vec, x, 1.0f, 1.0f);
}

// Listed with the hooks although its address lies among the emitters: it fills the 0x70 bytes
// between the end of copy 45 and the start of copy 46.
GAME_FUNC(0x80584DBC, 0x70, lane4_scenery_scale_hook_11) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const float y = plateau(f, t, {420, 960, 7020, 7920}, 0.0f, 0.0f);
    scenery::write_scale(f, vec, 1.0f, y, 1.0f);
}

// lane4_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x8058454C, 0x30, lane4_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// The copies share one body, so an edit to lane4_scenery_part_emitter reaches them all. Up to copy
// 45 the addresses rise by 0x30 each: copy 2 is 0x8058454C + 0x30 = 0x8058457C.
GAME_FUNC_SAME(0x8058457C, 0x30, lane4_scenery_part_emitter_2, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805845AC, 0x30, lane4_scenery_part_emitter_3, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805845DC, 0x30, lane4_scenery_part_emitter_4, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058460C, 0x30, lane4_scenery_part_emitter_5, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058463C, 0x30, lane4_scenery_part_emitter_6, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058466C, 0x30, lane4_scenery_part_emitter_7, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058469C, 0x30, lane4_scenery_part_emitter_8, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805846CC, 0x30, lane4_scenery_part_emitter_9, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805846FC, 0x30, lane4_scenery_part_emitter_10, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058472C, 0x30, lane4_scenery_part_emitter_11, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058475C, 0x30, lane4_scenery_part_emitter_12, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058478C, 0x30, lane4_scenery_part_emitter_13, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805847BC, 0x30, lane4_scenery_part_emitter_14, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805847EC, 0x30, lane4_scenery_part_emitter_15, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058481C, 0x30, lane4_scenery_part_emitter_16, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058484C, 0x30, lane4_scenery_part_emitter_17, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058487C, 0x30, lane4_scenery_part_emitter_18, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805848AC, 0x30, lane4_scenery_part_emitter_19, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805848DC, 0x30, lane4_scenery_part_emitter_20, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058490C, 0x30, lane4_scenery_part_emitter_21, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058493C, 0x30, lane4_scenery_part_emitter_22, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058496C, 0x30, lane4_scenery_part_emitter_23, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x8058499C, 0x30, lane4_scenery_part_emitter_24, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805849CC, 0x30, lane4_scenery_part_emitter_25, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x805849FC, 0x30, lane4_scenery_part_emitter_26, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584A2C, 0x30, lane4_scenery_part_emitter_27, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584A5C, 0x30, lane4_scenery_part_emitter_28, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584A8C, 0x30, lane4_scenery_part_emitter_29, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584ABC, 0x30, lane4_scenery_part_emitter_30, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584AEC, 0x30, lane4_scenery_part_emitter_31, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584B1C, 0x30, lane4_scenery_part_emitter_32, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584B4C, 0x30, lane4_scenery_part_emitter_33, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584B7C, 0x30, lane4_scenery_part_emitter_34, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584BAC, 0x30, lane4_scenery_part_emitter_35, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584BDC, 0x30, lane4_scenery_part_emitter_36, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584C0C, 0x30, lane4_scenery_part_emitter_37, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584C3C, 0x30, lane4_scenery_part_emitter_38, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584C6C, 0x30, lane4_scenery_part_emitter_39, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584C9C, 0x30, lane4_scenery_part_emitter_40, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584CCC, 0x30, lane4_scenery_part_emitter_41, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584CFC, 0x30, lane4_scenery_part_emitter_42, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584D2C, 0x30, lane4_scenery_part_emitter_43, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584D5C, 0x30, lane4_scenery_part_emitter_44, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584D8C, 0x30, lane4_scenery_part_emitter_45, lane4_scenery_part_emitter);
// The 0x30 spacing resumes here after hook 11: 0x80584DBC + 0x70 = 0x80584E2C.
GAME_FUNC_SAME(0x80584E2C, 0x30, lane4_scenery_part_emitter_46, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584E5C, 0x30, lane4_scenery_part_emitter_47, lane4_scenery_part_emitter);
GAME_FUNC_SAME(0x80584E8C, 0x30, lane4_scenery_part_emitter_48, lane4_scenery_part_emitter);
