#include "orva_gbi_l3dex2.h"

namespace Orva {

void GBI_L3DEX2::setup(GBI*) {}

}  // namespace Orva
