// The camera paths of table slot 17: the overlay's one routine hands the
// stage controller the path block that follows it in the image.
#define GAME_SECTION_ROM 0xBD1140u
#define GAME_SECTION_RAM 0x80470EE0u
#include "game/function.h"
#include "game/records/stage_data_overlays.h"

using game::StageDataOverlayBD1140;

GAME_OVERLAY_SECTION(StageDataOverlayBD1140::kCodeSize);

// Entry: r2 = the path block of the image as loaded.
GAME_FUNC(0x80470EE0, 0x10, camera_paths_entry) {
    Frame f(rdram, ctx);
    f.ret(overlay_base() + StageDataOverlayBD1140::kStageDataTable);
}
