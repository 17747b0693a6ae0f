// The render thread's game frames: matched on the CPU side, beside the
// workloads they were drawn in.
#pragma once

#include "orva_frame_matching.h"
