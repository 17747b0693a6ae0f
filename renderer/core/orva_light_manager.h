// Estimates one sun and one ambient colour per projection from the lights
// the game loads, for scenes lit by directional lights alone.
#pragma once

#include <cstdint>
#include <vector>

#include <hlslpp/hlslpp.h>

#include "orva_interop.h"

namespace Orva {

struct State;

struct LightManager {
    struct Directional {
        hlslpp::float3 direction;
        hlslpp::float3 colorSum;
        float weight = 0.0f;
    };

    std::vector<Directional> directionals;
    int32_t ambientCount = 0;
    hlslpp::float3 ambientSum;

    void reset();
    void processLight(State* state, uint8_t index, bool pointLighting);
    void processDirLight(State* state, uint8_t index);
    void processPointLight(State* state, uint8_t index);
    void processAmbientLight(State* state, uint8_t index);
    interop::PointLight estimatedSunLight(float intensity, float distance) const;
    hlslpp::float3 estimatedAmbientLight(float factor) const;
};

}  // namespace Orva
