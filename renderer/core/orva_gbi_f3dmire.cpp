#include "orva_gbi_f3dmire.h"

namespace Orva {

void GBI_F3DMIRE::setup(GBI*) {}

}  // namespace Orva
