// Stand-in definitions until the implementation lands.
#include "orva_gbi_extended.h"
#include "orva_state.h"

#include <type_traits>

namespace Orva {

void GBI_EXTENDED::initialize() {}
void GBI_EXTENDED::extendedOp(State*/*state*/, DisplayList**/*dl*/) {}
void GBI_EXTENDED::noOpHook(State*/*state*/, DisplayList**/*dl*/) {}

}  // namespace Orva
