// Lane 0's stage data: its entry tells the stage controller where the
// lane's StageDataTable lies in the loaded image; its hooks scale parts
// along y over the stage timeline (the plateau swinging in the variant the
// menu names) and pick display lists by the stage variant and the game's
// options.
#define GAME_SECTION_ROM 0xBD4A20u
// Function addresses below count from this base: lane0_scenery_entry sits exactly on it, and
// lane0_scenery_three_level at 0x804747CC is offset 0xC, straight after the entry's 0xC bytes.
#define GAME_SECTION_RAM 0x804747C0u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "game/records/save_data.h"
#include "overlays/scenery_hooks.h"

using game::GameGlobals;
using game::SaveArea;
using game::StageCtlWork;
using game::StageDataOverlayBD4A20;
namespace scenery = game::scenery;
using scenery::Keys;

// The address and size pairs below tile the range 0x804747C0 to 0x80476000 without gap or overlap,
// 0x1840 bytes in all. Source order is not address order: the part emitters come last here but lie
// between the scale hooks and the selectors.
GAME_OVERLAY_SECTION(StageDataOverlayBD4A20::kCodeSize);

namespace {

using Data = StageDataOverlayBD4A20;
// Keys rise in order. The middle two bound the plateau, so a swinging part swings for t from 960
// to 7019, and the stretches on either side of it are 420 long each (540 to 960 and 7020 to 7440).
constexpr Keys kTimeline{540, 960, 7020, 7440};

// Reads one float from the variant's record in the overlay image: the variant picks the record and
// `which` is a byte offset inside it, not a float index. The variant is not range-checked; the
// scale hooks pass only 0 to 3.
float variant_level(const Frame& f, int32_t variant, uint32_t which) {
    return f.rd<float>(overlay_base() + Data::kVariantLevels +
                       Data::kVariantLevelsSize * static_cast<uint32_t>(variant) + which);
}

// Scale hook of variant V: (1.0, y, 1.0), the plateau swinging while the
// stage variant is V.
void variant_scale(const Frame& f, int32_t variant) {
    // Argument 0 is the vector to fill, 2 the timeline position and 3 the controller; argument 1
    // is not read.
    const uint32_t vec = f.arg_u32(0);
    const int32_t t = f.arg_s32(2);
    const uint32_t controller = f.arg_u32(3);
    const uint32_t work = scenery::stage_work(f, controller);
    float y;
    // The hook's own number has two uses: it is compared with the stage variant, and it selects
    // the level record. A hook whose variant does not match therefore still shows its own levels,
    // only without the swing.
    if (f.get(work, StageCtlWork::menu_entry) == variant) {
        // The argument order must match what lane0_scenery_swinging_plateau unpacks: t, four keys,
        // three levels, then amplitude and angle as words 8 and 9. The plateau level here is the
        // record's swing base, not the kPlateau value of the other branch. The angle is only read,
        // so evaluating the hook does not advance the swing.
        y = f.call_f<lane0_scenery_swinging_plateau>(t, kTimeline.k0, kTimeline.k1, kTimeline.k2, kTimeline.k3, 1.0f,
                                                     variant_level(f, variant, Data::kSwingBase), 1.0f,
                                                     variant_level(f, variant, Data::kSwingAmplitude),
                                                     f.get(work, StageCtlWork::lane0_swing_angle));
    } else {
        // Same keys and outer levels of 1.0 as the swinging case; only the middle level comes from
        // the record.
        y = scenery::call_envelope<lane0_scenery_three_level>(f, t, kTimeline, 1.0f,
                                                              variant_level(f, variant, Data::kPlateau), 1.0f);
    }
    scenery::write_scale(f, vec, 1.0f, y, 1.0f);
}

// The selectors' inputs: D = the stage variant differs from K, Z = the
// option field (bits 26-27 of the option word) is 0, c = the condition
// value (bits 16-18 of the saved flags).
struct Selection {
    // The first two are exactly 0 or 1, so the selectors can multiply them straight into a table
    // index; condition keeps its full range of 0 to 7.
    uint32_t differs, no_option, condition;
};
// Gathers the three inputs afresh on each call, so a change in the options, the saved flags or the
// stage variant shows in the next selection.
Selection selection(const Frame& f, uint32_t controller, int32_t k) {
    const uint32_t save = GameGlobals::save_area.at(GameGlobals::kAddress);
    // The mask drops the bits above the field: a word of 0x88000000 shifts to 0x22 and masks to 2.
    const uint32_t option = (f.get(save, SaveArea::option_word) >> 26) & 3;
    const uint32_t condition = (f.get(save, SaveArea::second_flags) >> 16) & 7;
    const int32_t variant = f.get(scenery::stage_work(f, controller), StageCtlWork::menu_entry);
    // Option values 1, 2 and 3 are not told apart: each gives no_option = 0, and only 0 gives 1.
    return {variant != k ? 1u : 0u, option == 0 ? 1u : 0u, condition};
}

// Appends the display list that entry i of the index table names.
void append_selected(const Frame& f, uint32_t table, uint32_t i) {
    // Entries are 4 bytes wide, so i = 3 reads at table + 12. Nothing checks i here; each selector
    // must keep it inside its own table. Arguments 0 and 1 are the selector's own, handed on by
    // select_hook.
    scenery::append_part_list(f, f.arg_u32(0), f.arg_u32(1), f.rd<int32_t>(table + 4 * i));
}

// A selector hook: its own table and K, the object passed on as the stack word.
template <auto Selector>
void select_hook(const Frame& f, uint32_t table, int32_t k) {
    // The selectors rely on this order: the table address arrives as argument 2, K as argument 3
    // and the hook's argument 3 as argument 4, where they look for the controller. The hook's
    // argument 2 is not passed on. `table` is an offset into the overlay and becomes an address
    // only here.
    f.call<Selector>(f.arg_u32(0), f.arg_u32(1), overlay_base() + table, k, f.arg_u32(3));
}

}  // namespace

// lane0_scenery_entry: entry (offset 0): r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x804747C0, 0xC, lane0_scenery_entry) {
    Frame f(rdram, ctx);
    // Adding overlay_base() yields the table's address in the loaded image rather than a bare
    // offset.
    f.ret(overlay_base() + StageDataOverlayBD4A20::kStageDataTable);
}

// Three-level envelope: keys k0-k3, levels L0-L2.
GAME_FUNC(0x804747CC, 0xAC, lane0_scenery_three_level) {
    // Word 0 is t, words 1 to 4 the keys and 5 to 7 the levels. The levels are read as raw
    // argument words because, in the MIPS o32 convention, floats that follow an integer first
    // argument do not travel in the float registers.
    Frame f(rdram, ctx);
    f.ret_f(
        scenery::three_level(f.arg_s32(0), scenery::arg_keys(f), f.arg_word_f(5), f.arg_word_f(6), f.arg_word_f(7)));
}

// Swing: f12 = angle, f14 = base, r6 = amplitude.
GAME_FUNC(0x80474878, 0x58, lane0_scenery_swing) {
    Frame f(rdram, ctx);
    // The routine takes its three inputs from the frame itself; 120.0 is the one value fixed here.
    scenery::swing_routine(f, 120.0f);
}

// lane0_scenery_swinging_plateau: Three-level envelope whose plateau swings: stack words +0x20 amplitude,
// +0x24 angle.
GAME_FUNC(0x804748D0, 0x64, lane0_scenery_swinging_plateau) {
    Frame f(rdram, ctx);
    const int32_t t = f.arg_s32(0);
    const Keys k = scenery::arg_keys(f);
    const float l0 = f.arg_word_f(5), l1 = f.arg_word_f(6), l2 = f.arg_word_f(7);
    // The plateau is half open: with keys 540, 960, 7020, 7440 the swing covers t = 960 but not t
    // = 7020, which goes back to the plain envelope.
    if (t < k.k1 || t >= k.k2) {
        f.ret_f(f.call_f<lane0_scenery_three_level>(t, k.k0, k.k1, k.k2, k.k3, l0, l1, l2));
    } else {
        // The middle level serves as the base of the swing. Angle goes first and amplitude last,
        // the reverse of their order among the incoming stack words.
        f.ret_f(f.call_f<lane0_scenery_swing>(f.arg_word_f(9), l1, f.arg_word_f(8)));
    }
}

// lane0_scenery_scale_variant_0: scale hook of variant 0: the three-level envelope with level P while the
// stage variant is not 0, the swinging plateau while it is.
GAME_FUNC(0x80474934, 0xF0, lane0_scenery_scale_variant_0) {
    Frame f(rdram, ctx);
    variant_scale(f, 0);
}

// As the hook of variant 0, with record 1. The stage variant holds one value, so at most one of
// the four scale hooks swings at a time, and none does if the value lies outside 0 to 3.
GAME_FUNC(0x80474A24, 0xF4, lane0_scenery_scale_variant_1) {
    Frame f(rdram, ctx);
    variant_scale(f, 1);
}

// With stage variant 2 this hook swings about the base in record 2, while the other three hold the
// plateau of their own records.
GAME_FUNC(0x80474B18, 0xF4, lane0_scenery_scale_variant_2) {
    Frame f(rdram, ctx);
    variant_scale(f, 2);
}

// Reads the record at 3 * kVariantLevelsSize, so the level table must hold at least four records.
GAME_FUNC(0x80474C0C, 0xF4, lane0_scenery_scale_variant_3) {
    Frame f(rdram, ctx);
    variant_scale(f, 3);
}

// lane0_scenery_select_of_4: selector of the 4-entry tables: i = D + 2Z.
GAME_FUNC(0x80475B40, 0x7C, lane0_scenery_select_of_4) {
    Frame f(rdram, ctx);
    const Selection s = selection(f, f.arg_u32(4), f.arg_s32(3));
    // With K = 3, stage variant 3 and option 0 give 0 + 2 = 2; stage variant 1 and option 2 give 1
    // + 0 = 1. The result stays within 0 to 3.
    append_selected(f, f.arg_u32(2), s.differs + 2 * s.no_option);
}

// lane0_scenery_select_of_8: selector of the 8-entry tables: i = D + 2 (c non-zero) + 4Z.
GAME_FUNC(0x80475BBC, 0x90, lane0_scenery_select_of_8) {
    Frame f(rdram, ctx);
    const Selection s = selection(f, f.arg_u32(4), f.arg_s32(3));
    // The condition counts only as zero or non-zero here. With K = 0, stage variant 2, condition 5
    // and option 0 give 1 + 2 + 4 = 7, the last entry.
    append_selected(f, f.arg_u32(2), s.differs + 2 * (s.condition != 0 ? 1u : 0u) + 4 * s.no_option);
}

// lane0_scenery_select_of_24: selector of the 24-entry tables: i = c' + 6D + 12Z, c' = c for 1-5, else 0.
GAME_FUNC(0x80475C4C, 0x9C, lane0_scenery_select_of_24) {
    Frame f(rdram, ctx);
    const Selection s = selection(f, f.arg_u32(4), f.arg_s32(3));
    // Conditions 6 and 7 share column 0. Unfolded they would spill into the next group of six:
    // condition 6 with D = 0 would pick entry 6, which belongs to condition 0 with D = 1, and
    // condition 7 with D and Z both 1 would give 25, past the end of the table.
    const uint32_t c = s.condition >= 1 && s.condition <= 5 ? s.condition : 0;
    // Condition 3 with D = 1 and Z = 1 gives 3 + 6 + 12 = 21; the highest index is 5 + 6 + 12 =
    // 23.
    append_selected(f, f.arg_u32(2), c + 6 * s.differs + 12 * s.no_option);
}

// The 4-entry tables lie 0x10 bytes apart, four entries of 4 bytes, and hooks 0 to 9 take them in
// order. Hooks 0 to 2 compare with variant 3, so they use the even entries while the stage variant
// is 3 and the odd ones otherwise.
GAME_FUNC(0x80475CE8, 0x38, lane0_scenery_select_hook_0) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x00, 3);
}

GAME_FUNC(0x80475D20, 0x38, lane0_scenery_select_hook_1) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x10, 3);
}

GAME_FUNC(0x80475D58, 0x38, lane0_scenery_select_hook_2) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x20, 3);
}

// From here to hook 5, K is 2; the table offsets go on in the same 0x10 steps.
GAME_FUNC(0x80475D90, 0x38, lane0_scenery_select_hook_3) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x30, 2);
}

GAME_FUNC(0x80475DC8, 0x38, lane0_scenery_select_hook_4) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x40, 2);
}

GAME_FUNC(0x80475E00, 0x38, lane0_scenery_select_hook_5) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x50, 2);
}

// Hooks 6 to 9 use K = 1, the last of them reading the tenth table at 0x90.
GAME_FUNC(0x80475E38, 0x38, lane0_scenery_select_hook_6) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x60, 1);
}

GAME_FUNC(0x80475E70, 0x38, lane0_scenery_select_hook_7) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x70, 1);
}

GAME_FUNC(0x80475EA8, 0x38, lane0_scenery_select_hook_8) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x80, 1);
}

GAME_FUNC(0x80475EE0, 0x38, lane0_scenery_select_hook_9) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_4>(f, Data::kSelectTables4 + 0x90, 1);
}

// The remaining four hooks use K = 0 and also take the saved condition into account.
GAME_FUNC(0x80475F18, 0x38, lane0_scenery_select_hook_10) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_8>(f, Data::kSelectTables8, 0);
}

// The second 8-entry table starts 0x20 on, after eight entries of 4 bytes.
GAME_FUNC(0x80475F50, 0x38, lane0_scenery_select_hook_11) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_8>(f, Data::kSelectTables8 + 0x20, 0);
}

GAME_FUNC(0x80475F88, 0x38, lane0_scenery_select_hook_12) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_24>(f, Data::kSelectTables24, 0);
}

// Its table follows the first 24-entry one, 24 * 4 = 0x60 bytes on.
GAME_FUNC(0x80475FC0, 0x40, lane0_scenery_select_hook_13) {
    Frame f(rdram, ctx);
    select_hook<lane0_scenery_select_of_24>(f, Data::kSelectTables24 + 0x60, 0);
}

// lane0_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x80474D00, 0x30, lane0_scenery_part_emitter) {
    // The whole frame is handed over, so the shared routine picks its own arguments from it.
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// Each copy shares the first emitter's body but has its own address and name. Copy n sits at
// 0x80474D00 + 0x30 * (n - 1), so copy 40 is at 0x80475450; a changed row must keep number and
// address in step.
GAME_FUNC_SAME(0x80474D30, 0x30, lane0_scenery_part_emitter_2, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474D60, 0x30, lane0_scenery_part_emitter_3, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474D90, 0x30, lane0_scenery_part_emitter_4, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474DC0, 0x30, lane0_scenery_part_emitter_5, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474DF0, 0x30, lane0_scenery_part_emitter_6, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474E20, 0x30, lane0_scenery_part_emitter_7, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474E50, 0x30, lane0_scenery_part_emitter_8, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474E80, 0x30, lane0_scenery_part_emitter_9, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474EB0, 0x30, lane0_scenery_part_emitter_10, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474EE0, 0x30, lane0_scenery_part_emitter_11, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474F10, 0x30, lane0_scenery_part_emitter_12, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474F40, 0x30, lane0_scenery_part_emitter_13, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474F70, 0x30, lane0_scenery_part_emitter_14, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474FA0, 0x30, lane0_scenery_part_emitter_15, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80474FD0, 0x30, lane0_scenery_part_emitter_16, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475000, 0x30, lane0_scenery_part_emitter_17, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475030, 0x30, lane0_scenery_part_emitter_18, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475060, 0x30, lane0_scenery_part_emitter_19, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475090, 0x30, lane0_scenery_part_emitter_20, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804750C0, 0x30, lane0_scenery_part_emitter_21, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804750F0, 0x30, lane0_scenery_part_emitter_22, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475120, 0x30, lane0_scenery_part_emitter_23, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475150, 0x30, lane0_scenery_part_emitter_24, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475180, 0x30, lane0_scenery_part_emitter_25, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804751B0, 0x30, lane0_scenery_part_emitter_26, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804751E0, 0x30, lane0_scenery_part_emitter_27, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475210, 0x30, lane0_scenery_part_emitter_28, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475240, 0x30, lane0_scenery_part_emitter_29, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475270, 0x30, lane0_scenery_part_emitter_30, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804752A0, 0x30, lane0_scenery_part_emitter_31, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804752D0, 0x30, lane0_scenery_part_emitter_32, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475300, 0x30, lane0_scenery_part_emitter_33, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475330, 0x30, lane0_scenery_part_emitter_34, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475360, 0x30, lane0_scenery_part_emitter_35, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475390, 0x30, lane0_scenery_part_emitter_36, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804753C0, 0x30, lane0_scenery_part_emitter_37, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804753F0, 0x30, lane0_scenery_part_emitter_38, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475420, 0x30, lane0_scenery_part_emitter_39, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475450, 0x30, lane0_scenery_part_emitter_40, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475480, 0x30, lane0_scenery_part_emitter_41, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804754B0, 0x30, lane0_scenery_part_emitter_42, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804754E0, 0x30, lane0_scenery_part_emitter_43, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475510, 0x30, lane0_scenery_part_emitter_44, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475540, 0x30, lane0_scenery_part_emitter_45, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475570, 0x30, lane0_scenery_part_emitter_46, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804755A0, 0x30, lane0_scenery_part_emitter_47, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804755D0, 0x30, lane0_scenery_part_emitter_48, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475600, 0x30, lane0_scenery_part_emitter_49, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475630, 0x30, lane0_scenery_part_emitter_50, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475660, 0x30, lane0_scenery_part_emitter_51, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475690, 0x30, lane0_scenery_part_emitter_52, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804756C0, 0x30, lane0_scenery_part_emitter_53, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804756F0, 0x30, lane0_scenery_part_emitter_54, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475720, 0x30, lane0_scenery_part_emitter_55, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475750, 0x30, lane0_scenery_part_emitter_56, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475780, 0x30, lane0_scenery_part_emitter_57, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804757B0, 0x30, lane0_scenery_part_emitter_58, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804757E0, 0x30, lane0_scenery_part_emitter_59, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475810, 0x30, lane0_scenery_part_emitter_60, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475840, 0x30, lane0_scenery_part_emitter_61, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475870, 0x30, lane0_scenery_part_emitter_62, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804758A0, 0x30, lane0_scenery_part_emitter_63, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804758D0, 0x30, lane0_scenery_part_emitter_64, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475900, 0x30, lane0_scenery_part_emitter_65, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475930, 0x30, lane0_scenery_part_emitter_66, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475960, 0x30, lane0_scenery_part_emitter_67, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475990, 0x30, lane0_scenery_part_emitter_68, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804759C0, 0x30, lane0_scenery_part_emitter_69, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x804759F0, 0x30, lane0_scenery_part_emitter_70, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475A20, 0x30, lane0_scenery_part_emitter_71, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475A50, 0x30, lane0_scenery_part_emitter_72, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475A80, 0x30, lane0_scenery_part_emitter_73, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475AB0, 0x30, lane0_scenery_part_emitter_74, lane0_scenery_part_emitter);
GAME_FUNC_SAME(0x80475AE0, 0x30, lane0_scenery_part_emitter_75, lane0_scenery_part_emitter);
// Last copy: 0x80474D00 + 0x30 * 75 = 0x80475B10. It ends at 0x80475B40, where
// lane0_scenery_select_of_4 begins, so the run has no room for another.
GAME_FUNC_SAME(0x80475B10, 0x30, lane0_scenery_part_emitter_76, lane0_scenery_part_emitter);
