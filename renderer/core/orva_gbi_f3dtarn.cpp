#include "orva_gbi_f3dtarn.h"

namespace Orva {

void GBI_F3DTARN::setup(GBI*) {}

}  // namespace Orva
