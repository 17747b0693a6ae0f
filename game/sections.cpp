// The resident main section. Its functions are contributed by the files of
// each subsystem; overlays define their own sections in their files.
#include "game/sections.h"

#include "zadove/translated.h"

ZADOVE_SECTION(game::kMainRom, game::kMainRam, game::kMainSize, game::kMainSectionNumber, -1);
