#include "orva_gbi_f3dzex2.h"

namespace Orva {

void GBI_F3DZEX2::setup(GBI*) {}

}  // namespace Orva
