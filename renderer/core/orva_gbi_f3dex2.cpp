#include "orva_gbi_f3dex2.h"

namespace Orva {

void GBI_F3DEX2::setup(GBI*) {}

}  // namespace Orva
