// Kept for the files that still include it; everything it offered now
// comes from the record headers and the generated function declarations.
#pragma once

#include "objects/objects.h"
