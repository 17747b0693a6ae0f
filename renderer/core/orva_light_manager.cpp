/*
 * Boils the lights held in the RSP state down to one sun and one ambient colour. The process
 * methods read a light slot at the moment of the call, so the slot must already be loaded.
 * Directional lights gather in one entry per direction and ambient lights in a running sum, and
 * the two estimate methods read those totals without changing them. Totals grow until reset, so
 * reset has to run before lights of another group are gathered.
 */
#include "orva_light_manager.h"

#include <cmath>

#include "orva_rsp.h"
#include "orva_state.h"

namespace Orva {

namespace {

// The RSP keeps each light as its four raw RDRAM words: byte k of the
// console record is byte 3 - (k & 3) of word k / 4.
uint8_t lightByte(const RSP::Light& light, uint32_t k) { return uint8_t(light.words[k / 4] >> (8 * (3 - (k & 3)))); }

// A missing state, a missing RSP or an index past the last slot gives null, which the process
// methods take as nothing to add.
const RSP::Light* rspLight(const State* state, uint8_t index) {
    if (state == nullptr || state->rsp == nullptr || index >= RSP::kLightCount) return nullptr;
    return &state->rsp->lights[index];
}

hlslpp::float3 lightColor(const RSP::Light& light) {
    return hlslpp::float3(float(lightByte(light, 0)) / 255.0f, float(lightByte(light, 1)) / 255.0f,
                          float(lightByte(light, 2)) / 255.0f);
}

}  // namespace

// Sum and count must be cleared together, since the ambient estimate is their quotient.
void LightManager::reset() {
    directionals.clear();
    ambientCount = 0;
    ambientSum = hlslpp::float3();
}

void LightManager::processLight(State* state, uint8_t index, bool pointLighting) {
    const RSP::Light* light = rspLight(state, index);
    if (light == nullptr) return;
    // With point lighting a non-zero byte behind the colour marks a point
    // light, which tells nothing about the sun.
    if (pointLighting && lightByte(*light, 3) != 0) return;
    processDirLight(state, index);
}

// Lights that share a direction are merged, each colour weighted by its own squared length, so
// bright ones dominate. White (weight 3) and half grey (weight 0.75) sum to 3.375 per channel, and
// dividing by 3.75 later gives 0.9.
void LightManager::processDirLight(State* state, uint8_t index) {
    const RSP::Light* light = rspLight(state, index);
    if (light == nullptr) return;
    const hlslpp::float3 color = lightColor(*light);
    // The direction is stored as signed bytes, so 127 maps to 1.0 and -127 to -1.0.
    const hlslpp::float3 direction(float(int8_t(lightByte(*light, 8))) / 127.0f,
                                   float(int8_t(lightByte(*light, 9))) / 127.0f,
                                   float(int8_t(lightByte(*light, 10))) / 127.0f);
    const float intensity = hlslpp::dot(color, color);
    for (Directional& entry : directionals) {
        // Equal direction bytes convert to identical floats, so no tolerance is needed to find the
        // matching entry.
        if (entry.direction == direction) {
            entry.weight += intensity;
            entry.colorSum += color * intensity;
            return;
        }
    }
    directionals.push_back({direction, color * intensity, intensity});
}

// Point lights add nothing to either estimate.
void LightManager::processPointLight(State*, uint8_t) {}

void LightManager::processAmbientLight(State* state, uint8_t index) {
    const RSP::Light* light = rspLight(state, index);
    if (light == nullptr) return;
    ambientSum += lightColor(*light);
    ambientCount++;
}

interop::PointLight LightManager::estimatedSunLight(float intensity, float distance) const {
    const Directional* sun = nullptr;
    for (const Directional& entry : directionals) {
        // Black lights have zero weight and are skipped, which also keeps the division by weight
        // below from being by zero. On a tie the entry seen first stays.
        if (entry.weight > 0.0f && (sun == nullptr || entry.weight > sun->weight)) sun = &entry;
    }
    // Fallback sun for when no lit direction was gathered; the second vector is the first one at
    // unit length.
    hlslpp::float3 raw(0.5f, 1.0f, 0.0f);
    hlslpp::float3 direction(0.4472136f, 0.8944272f, 0.0f);
    hlslpp::float3 color(0.8f, 0.7f, 0.6f);
    if (sun != nullptr) {
        raw = sun->direction;
        color = sun->colorSum / sun->weight;
        direction = raw / hlslpp::length(raw);
    }
    const hlslpp::float3 position = direction * distance;
    const hlslpp::float3 diffuse = color * intensity;
    const hlslpp::float3 specular = diffuse * 0.5f;
    interop::PointLight light = {};
    light.position = {position.x, position.y, position.z};
    light.spotDirection = {raw.x, raw.y, raw.z};
    light.diffuseColor = {diffuse.x, diffuse.y, diffuse.z};
    light.attenuationRadius = 1e11f;
    // The radius grows with the distance, so the sun keeps the same apparent size however far away
    // it is placed.
    light.pointRadius = distance * 0.01f;
    light.spotFalloffCosine = 1.0f;
    light.spotMaxCosine = 1.0f;
    light.specularColor = {specular.x, specular.y, specular.z};
    light.shadowOffset = 0.0f;
    light.attenuationExponent = 1.0f;
    light.flickerIntensity = 0.0f;
    light.groupBits = 1;
    return light;
}

// The plain mean of the ambient lights, scaled by factor: 0.2 and 0.4 give 0.3 before scaling. A
// black ambient light still counts and lowers the mean.
hlslpp::float3 LightManager::estimatedAmbientLight(float factor) const {
    // No ambient light seen: black, rather than the NaN of dividing by zero.
    if (ambientCount <= 0) return hlslpp::float3();
    return ambientSum / float(ambientCount) * factor;
}

}  // namespace Orva
