#pragma once
#include "game/function.h"
#include "game/os.h"
