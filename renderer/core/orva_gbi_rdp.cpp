// Stand-in definitions until the implementation lands.
#include "orva_gbi_rdp.h"
#include "orva_state.h"

#include <type_traits>

namespace Orva {

void GBI_RDP::setup(GBI*/*gbi*/, bool/*highLevel*/) {}
void GBI_RDP::noOp(State*/*state*/, DisplayList**/*dl*/) {}
void GBI_RDP::texrect(State*/*state*/, DisplayList**/*dl*/) {}
void GBI_RDP::texrectFlip(State*/*state*/, DisplayList**/*dl*/) {}
void GBI_RDP::fullSync(State*/*state*/, DisplayList**/*dl*/) {}

}  // namespace Orva
