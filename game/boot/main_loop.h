// Empty: the game functions once declared here are declared in the
// generated game/functions.h, the game-wide globals are GameGlobals
// (game/records/game_globals.h). Kept while files of other folders still
// include it.
#pragma once

#include "game/function.h"
#include "game/os.h"
