#include "orva_gbi_f3dqv.h"

namespace Orva {

void GBI_F3DQV::setup(GBI*) {}

}  // namespace Orva
