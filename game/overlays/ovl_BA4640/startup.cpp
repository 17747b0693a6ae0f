// The stage controller's overlay section (its entry and first frame live
// beside it).
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_SECTION(StageCtlOverlay::kCodeSize);
