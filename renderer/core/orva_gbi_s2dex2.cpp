#include "orva_gbi_s2dex2.h"

namespace Orva {

void GBI_S2DEX2::setup(GBI*) {}

}  // namespace Orva
