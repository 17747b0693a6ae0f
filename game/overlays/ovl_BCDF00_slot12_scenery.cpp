// The model of table slot 12: its entry and part display-list emitters; the
// table is the model itself, near the end of the image.
#define GAME_SECTION_ROM 0xBCDF00u
#define GAME_SECTION_RAM 0x8046DCA0u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayBCDF00;
namespace scenery = game::scenery;

GAME_OVERLAY_SECTION(StageDataOverlayBCDF00::kCodeSize);

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x8046DCA0, 0xC, slot12_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayBCDF00::kStageDataTable);
}

// slot12_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x8046DCAC, 0x30, slot12_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
GAME_FUNC_SAME(0x8046DCDC, 0x30, slot12_scenery_part_emitter_2, slot12_scenery_part_emitter);
GAME_FUNC_SAME(0x8046DD0C, 0x30, slot12_scenery_part_emitter_3, slot12_scenery_part_emitter);
GAME_FUNC_SAME(0x8046DD3C, 0x30, slot12_scenery_part_emitter_4, slot12_scenery_part_emitter);
GAME_FUNC_SAME(0x8046DD6C, 0x30, slot12_scenery_part_emitter_5, slot12_scenery_part_emitter);
