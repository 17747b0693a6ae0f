// Stand-in definitions until the implementation lands.
#include "orva_gbi.h"

#include <type_traits>

namespace Orva {

GBIManager::GBIManager() {}
GBIManager::~GBIManager() = default;
const char* gbiFamilyName(uint32_t) { return "Unknown"; }
GBI* GBIManager::getGBIForUCode(const uint8_t*/*rdram*/, uint32_t/*textAddress*/, uint32_t/*dataAddress*/) { return {}; }
GBI* GBIManager::getGBIForRDP() { return {}; }
GBIFunction GBIManager::getExtendedFunction() const { return {}; }
void GBIManager::deduceGBIInformation(const uint8_t*/*rdram*/, uint32_t/*textAddress*/, uint32_t/*dataAddress*/) {}

}  // namespace Orva
