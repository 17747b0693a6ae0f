// Table slot 16: a single routine that hands the stage controller no table.
#define GAME_SECTION_ROM 0xBCC680u
#define GAME_SECTION_RAM 0x8046C420u
#include "game/function.h"
#include "game/records/stage_data_overlays.h"

GAME_OVERLAY_SECTION(game::StageDataOverlayBCC680::kCodeSize);

// Entry: r2 = 0, wherever the image lies.
GAME_FUNC(0x8046C420, 0x10, slot16_empty_entry) {
    Frame f(rdram, ctx);
    f.ret(0);
}
