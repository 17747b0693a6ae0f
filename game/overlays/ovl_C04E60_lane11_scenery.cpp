// Lane 11's stage data: switchable-part hooks that show a part's own display
// list or, while the stage controller sets the part's range flag, a fixed
// alternate; two of them draw only while a stage flag is set.
#define GAME_SECTION_ROM 0xC04E60u
// The entry function sits exactly at this address, so offset 0 of the loaded image is
// lane11_scenery_entry.
#define GAME_SECTION_RAM 0x804A4C10u
#include "game/function.h"
#include "game/records/game_globals.h"
#include "overlays/scenery_hooks.h"

using game::StageCtlWork;
using game::StageDataOverlayC04E60;
namespace scenery = game::scenery;
using scenery::Keys;

// The functions below follow each other without a gap from 0x804A4C10 to 0x804A5384, 0x774 bytes,
// though the source doesn't list them in address order.
GAME_OVERLAY_SECTION(StageDataOverlayC04E60::kCodeSize);
using game::GameGlobals;

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x804A4C10, 0xC, lane11_scenery_entry) {
    // The table's address is formed from overlay_base() at the call, so it follows the image and
    // isn't a fixed number.
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayC04E60::kStageDataTable);
}

// lane11_scenery_unit_plateau: Unit-plateau envelope.
GAME_FUNC(0x804A4C1C, 0xBC, lane11_scenery_unit_plateau) {
    Frame f(rdram, ctx);
    scenery::unit_plateau_routine(f);
}

// lane11_scenery_grow_y: (1.0, y, 1.0): y grows in and out with the image's level outside.
GAME_FUNC(0x804A4CD8, 0x6C, lane11_scenery_grow_y) {
    Frame f(rdram, ctx);
    const uint32_t vec = f.arg_u32(0);
    // The time is the third argument and signed; the second argument is not read here.
    const int32_t t = f.arg_s32(2);
    // The level comes from the image and is passed for both ends of the envelope, so y has the
    // same value before and after the change. The keys give two ramps of equal length, 960 - 540 =
    // 420 and 2280 - 1860 = 420, with 900 between them.
    const float level = f.rd<float>(overlay_base() + StageDataOverlayC04E60::kGrowLevel);
    const float y = scenery::call_envelope<lane11_scenery_unit_plateau>(f, t, Keys{540, 960, 1860, 2280}, level, level);
    scenery::write_scale(f, vec, 1.0f, y, 1.0f);
}

GAME_FUNC(0x804A4EF4, 0x70, lane11_scenery_switch_part_20) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane11_scenery_part_emitter_7>(f, StageCtlWork::lane11_range_flags[6], 20);
}

GAME_FUNC(0x804A4F64, 0x70, lane11_scenery_switch_part_21) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane11_scenery_part_emitter_8>(f, StageCtlWork::lane11_range_flags[7], 21);
}

GAME_FUNC(0x804A4FD4, 0x80, lane11_scenery_gated_part_18) {
    Frame f(rdram, ctx);
    // With bit 0x40 clear the hook returns before switchable_part, so neither the part's own list
    // nor the alternate is drawn, whatever the range flag says.
    if ((f.get(GameGlobals::kAddress, GameGlobals::stage_flags) & 0x40u) == 0) return;
    scenery::switchable_part<lane11_scenery_part_emitter_5>(f, StageCtlWork::lane11_range_flags[4], 18);
}

GAME_FUNC(0x804A5054, 0x70, lane11_scenery_switch_part_19) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane11_scenery_part_emitter_6>(f, StageCtlWork::lane11_range_flags[5], 19);
}

// No emitter is named here or for part 16, so switchable_part's own default applies.
GAME_FUNC(0x804A50F4, 0x70, lane11_scenery_switch_part_17) {
    Frame f(rdram, ctx);
    scenery::switchable_part(f, StageCtlWork::lane11_range_flags[3], 17);
}

// Range flags mostly follow the part number less 14, as in 21 to flag 7, but parts 14 and 15 are
// crossed: 14 reads flag 1 and 15 reads flag 0.
GAME_FUNC(0x804A5164, 0x70, lane11_scenery_switch_part_14) {
    Frame f(rdram, ctx);
    scenery::switchable_part<lane11_scenery_part_emitter>(f, StageCtlWork::lane11_range_flags[1], 14);
}

GAME_FUNC(0x804A51D4, 0x80, lane11_scenery_gated_part_15) {
    Frame f(rdram, ctx);
    // This gate tests bit 0x80, not part 18's 0x40, so the two parts can be shown independently.
    if ((f.get(GameGlobals::kAddress, GameGlobals::stage_flags) & 0x80u) == 0) return;
    scenery::switchable_part<lane11_scenery_part_emitter_2>(f, StageCtlWork::lane11_range_flags[0], 15);
}

GAME_FUNC(0x804A5254, 0x70, lane11_scenery_switch_part_16) {
    Frame f(rdram, ctx);
    scenery::switchable_part(f, StageCtlWork::lane11_range_flags[2], 16);
}

// lane11_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x804A4D44, 0x30, lane11_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
// Each copy has its own address and name but shares the first one's body; the hooks above pick
// copies by name.
GAME_FUNC_SAME(0x804A4D74, 0x30, lane11_scenery_part_emitter_2, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A4DA4, 0x30, lane11_scenery_part_emitter_3, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A4DD4, 0x30, lane11_scenery_part_emitter_4, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A4E04, 0x30, lane11_scenery_part_emitter_5, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A4E34, 0x30, lane11_scenery_part_emitter_6, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A4E64, 0x30, lane11_scenery_part_emitter_7, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A4E94, 0x30, lane11_scenery_part_emitter_8, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A4EC4, 0x30, lane11_scenery_part_emitter_9, lane11_scenery_part_emitter);
// The even run of copies ended at 0x804A4EF4; this one fills the 0x30 bytes between the hooks of
// parts 19 and 17.
GAME_FUNC_SAME(0x804A50C4, 0x30, lane11_scenery_part_emitter_10, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A52C4, 0x30, lane11_scenery_part_emitter_11, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A52F4, 0x30, lane11_scenery_part_emitter_12, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A5324, 0x30, lane11_scenery_part_emitter_13, lane11_scenery_part_emitter);
GAME_FUNC_SAME(0x804A5354, 0x30, lane11_scenery_part_emitter_14, lane11_scenery_part_emitter);
