// Empty: the game functions once declared here are declared in the
// generated game/functions.h. Kept while files of other folders still
// include it.
#pragma once

#include "game/function.h"
#include "game/os.h"
