// Stand-in definitions until the implementation lands.
#include "orva_workload.h"

#include <type_traits>

namespace Orva {

WorkloadQueue::WorkloadQueue() {}
void DrawData::reset() {}
void Workload::begin(uint64_t/*newId*/) {}
void Workload::reset() {}
bool Workload::addFramebufferPair(uint32_t/*colorAddress*/, uint8_t/*colorFmt*/, uint8_t/*colorSiz*/, uint16_t/*colorWidth*/, uint32_t/*depthAddress*/) { return {}; }

}  // namespace Orva
