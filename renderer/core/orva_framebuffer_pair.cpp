// Stand-in definitions until the implementation lands.
#include "orva_framebuffer_pair.h"

#include <type_traits>

namespace Orva {

void FramebufferPair::reset() {}
uint32_t FramebufferPair::changeProjection(uint32_t/*transformsIndex*/, Projection::Type/*type*/) { return {}; }
bool FramebufferPair::inProjection(uint32_t/*transformsIndex*/, Projection::Type/*type*/) const { return {}; }
void FramebufferPair::addGameCall(const GameCall&/*call*/) {}
bool FramebufferPair::isEmpty() const { return {}; }
bool FramebufferPair::earlyPresentCandidate() const { return {}; }
const char* FramebufferPair::flushReasonText(FlushReason/*reason*/) { return {}; }

}  // namespace Orva
