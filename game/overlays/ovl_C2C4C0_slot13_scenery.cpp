// The model of table slot 13: its entry and one part display-list emitter.
#define GAME_SECTION_ROM 0xC2C4C0u
#define GAME_SECTION_RAM 0x804D0150u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayC2C4C0;
namespace scenery = game::scenery;

GAME_OVERLAY_SECTION(StageDataOverlayC2C4C0::kCodeSize);

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x804D0150, 0xC, slot13_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayC2C4C0::kStageDataTable);
}

// slot13_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x804D015C, 0x30, slot13_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
