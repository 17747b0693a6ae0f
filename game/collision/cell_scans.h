// Cell-map scans: row counts, boundary traces and the region walk.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"

