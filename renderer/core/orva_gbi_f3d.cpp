#include "orva_gbi_f3d.h"

namespace Orva {

void GBI_F3D::setup(GBI*) {}

}  // namespace Orva
