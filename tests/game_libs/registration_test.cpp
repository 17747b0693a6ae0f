#include "entry_points.h"
