// Stand-in definitions until the implementation lands.
#include "orva_projection.h"

#include <type_traits>

namespace Orva {

void Projection::reset() {}
void Projection::addGameCall(const GameCall&/*call*/) {}
void Projection::addPointLight(const interop::PointLight&/*light*/) {}

}  // namespace Orva
