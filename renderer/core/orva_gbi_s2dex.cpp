#include "orva_gbi_s2dex.h"

namespace Orva {

void GBI_S2DEX::setup(GBI*) {}

}  // namespace Orva
