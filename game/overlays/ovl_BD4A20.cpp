// Lane 0's stage-data overlay: its entry tells the stage controller where
// the lane's StageDataTable lies in the loaded image.
#define GAME_SECTION_ROM 0xBD4A20u
#define GAME_SECTION_RAM 0x804747C0u
#include "game/function.h"
#include "game/records/stage_data_overlays.h"

using game::StageDataOverlayBD4A20;

GAME_OVERLAY_SECTION(StageDataOverlayBD4A20::kCodeSize);

// Entry (offset 0): r2 = the StageDataTable of the image as loaded.
GAME_FUNC(0x804747C0, 0xC) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayBD4A20::kStageDataTable);
}
