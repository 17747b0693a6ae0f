// What the files that still include this header take from it: the function
// form, the fatal stop and the section tables. The object core's records
// are in game/include/game/records/.
#pragma once

#include <cstdint>

#include "game/fault.h"
#include "game/function.h"
#include "game/sections.h"
#include "zadove/translated.h"
