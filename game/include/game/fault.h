// The game's fatal stop, for every check in translated code: game::hung_up
// (game/function.h).
#pragma once

#include "game/function.h"
