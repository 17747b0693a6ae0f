#include "orva_gbi_f3dex.h"

namespace Orva {

void GBI_F3DEX::setup(GBI*) {}

}  // namespace Orva
