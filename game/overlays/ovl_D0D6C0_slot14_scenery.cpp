// The companion model of table slot 14: its entry and one part display-list
// emitter.
#define GAME_SECTION_ROM 0xD0D6C0u
#define GAME_SECTION_RAM 0x805E5370u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayD0D6C0;
namespace scenery = game::scenery;

GAME_OVERLAY_SECTION(StageDataOverlayD0D6C0::kCodeSize);

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x805E5370, 0xC, slot14_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayD0D6C0::kStageDataTable);
}

// slot14_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x805E537C, 0x30, slot14_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
