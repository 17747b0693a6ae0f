// Lane 10's stage data: its entry and part display-list emitters.
#define GAME_SECTION_ROM 0xE77770u
#define GAME_SECTION_RAM 0x80770500u
#include "game/function.h"
#include "overlays/scenery_hooks.h"

using game::StageDataOverlayE77770;
namespace scenery = game::scenery;

GAME_OVERLAY_SECTION(StageDataOverlayE77770::kCodeSize);

// Entry: r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x80770500, 0xC, lane10_scenery_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayE77770::kStageDataTable);
}

// lane10_scenery_part_emitter: the part display-list emitter and its copies.
GAME_FUNC(0x8077050C, 0x30, lane10_scenery_part_emitter) {
    Frame f(rdram, ctx);
    scenery::part_emitter(f);
}
GAME_FUNC_SAME(0x8077053C, 0x30, lane10_scenery_part_emitter_2, lane10_scenery_part_emitter);
GAME_FUNC_SAME(0x8077056C, 0x30, lane10_scenery_part_emitter_3, lane10_scenery_part_emitter);
GAME_FUNC_SAME(0x8077059C, 0x30, lane10_scenery_part_emitter_4, lane10_scenery_part_emitter);
GAME_FUNC_SAME(0x807705CC, 0x30, lane10_scenery_part_emitter_5, lane10_scenery_part_emitter);
GAME_FUNC_SAME(0x807705FC, 0x30, lane10_scenery_part_emitter_6, lane10_scenery_part_emitter);
