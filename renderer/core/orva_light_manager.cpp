// Stand-in definitions until the implementation lands.
#include "orva_light_manager.h"
#include "orva_state.h"

#include <type_traits>

namespace Orva {

void LightManager::reset() {}
void LightManager::processLight(State*/*state*/, uint8_t/*index*/, bool/*pointLighting*/) {}
void LightManager::processDirLight(State*/*state*/, uint8_t/*index*/) {}
void LightManager::processPointLight(State*/*state*/, uint8_t/*index*/) {}
void LightManager::processAmbientLight(State*/*state*/, uint8_t/*index*/) {}
interop::PointLight LightManager::estimatedSunLight(float/*intensity*/, float/*distance*/) const { return {}; }
hlslpp::float3 LightManager::estimatedAmbientLight(float/*factor*/) const { return {}; }

}  // namespace Orva
