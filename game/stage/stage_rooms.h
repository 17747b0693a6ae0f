// Stage rooms, the destination in use and the return points.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"

