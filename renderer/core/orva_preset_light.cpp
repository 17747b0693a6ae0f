/*
 * Stores sets of point lights as JSON and makes new lights and their names. `PresetLights` reads
 * and writes a list of named entries and leaves each light's own fields to the `interop`
 * functions. Those fill in missing fields with defaults, while an entry lacking its name,
 * description or enabled flag throws, which makes `loadFile` drop the whole load. `newLight` and
 * `nextLightName` add nothing to the set; the caller stores the light under the name.
 */
#include "orva_preset_light.h"

#include <cstddef>
#include <cstdio>

#include "orva_preset_values.h"

namespace interop {

// These functions stand in the light type's namespace because the JSON library finds them by
// argument-dependent lookup, as the assignment in `PresetLights::writeJson` needs.
void to_json(nlohmann::json& jroot, const PointLight& light) {
    jroot = nlohmann::json::object();
    jroot["position"] = light.position;
    jroot["direction"] = light.spotDirection;
    jroot["diffuseColor"] = light.diffuseColor;
    jroot["attenuationRadius"] = Orva::presetFloatJson(light.attenuationRadius);
    jroot["pointRadius"] = Orva::presetFloatJson(light.pointRadius);
    jroot["spotFalloffCosine"] = Orva::presetFloatJson(light.spotFalloffCosine);
    jroot["spotMaxCosine"] = Orva::presetFloatJson(light.spotMaxCosine);
    jroot["specularColor"] = light.specularColor;
    jroot["shadowOffset"] = Orva::presetFloatJson(light.shadowOffset);
    jroot["attenuationExponent"] = Orva::presetFloatJson(light.attenuationExponent);
    jroot["flickerIntensity"] = Orva::presetFloatJson(light.flickerIntensity);
    jroot["groupBits"] = light.groupBits;
}

// The defaults belong to the file format: changing one changes how saved files that lack the key
// are read. They are separate from the values in `newLight`, which for instance uses a point
// radius of 15 instead of 5.
void from_json(const nlohmann::json& jroot, PointLight& light) {
    light.position = Orva::presetVector(jroot, "position", float3{0.0f, 0.0f, 0.0f});
    light.spotDirection = Orva::presetVector(jroot, "direction", float3{0.0f, -10.0f, 0.0f});
    light.diffuseColor = Orva::presetVector(jroot, "diffuseColor", float3{1.0f, 1.0f, 1.0f});
    light.attenuationRadius = Orva::presetFloat(jroot, "attenuationRadius", 500.0f);
    light.pointRadius = Orva::presetFloat(jroot, "pointRadius", 5.0f);
    light.spotFalloffCosine = Orva::presetFloat(jroot, "spotFalloffCosine", 1.0f);
    light.spotMaxCosine = Orva::presetFloat(jroot, "spotMaxCosine", 1.0f);
    light.specularColor = Orva::presetVector(jroot, "specularColor", float3{0.5f, 0.5f, 0.5f});
    light.shadowOffset = Orva::presetFloat(jroot, "shadowOffset", 5.0f);
    light.attenuationExponent = Orva::presetFloat(jroot, "attenuationExponent", 1.0f);
    light.flickerIntensity = Orva::presetFloat(jroot, "flickerIntensity", 0.0f);
    light.groupBits = Orva::presetLowWord(jroot, "groupBits", 1u, false);
}

}  // namespace interop

namespace Orva {

namespace {

// Compares characters directly, so the locale plays no part and bytes of UTF-8 names are not a
// problem, as they can be for `std::isdigit`.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Counts the trailing decimal number up by one in place; a carry out of
// the run's first digit puts a "1" in front of it, also at the start of
// the name.
void countUp(std::string& name) {
    // The name must end in a digit, which `nextLightName` checks first; on an empty name this
    // index would wrap around.
    size_t i = name.size() - 1;
    while (true) {
        if (name[i] != '9') {
            name[i]++;
            return;
        }
        // A 9 becomes 0 and the carry moves left: "a199" goes through "a190" and "a100" to "a200".
        name[i] = '0';
        if (i == 0 || !isDigit(name[i - 1])) {
            // The 1 goes in front of the digits already set to 0, so "p99" becomes "p00" and then
            // "p100".
            name.insert(name.begin() + std::ptrdiff_t(i), '1');
            return;
        }
        i--;
    }
}

}  // namespace

bool PresetLights::readJson(const nlohmann::json& jroot) {
    if (!PresetBase::readJson(jroot)) return false;
    const auto found = jroot.find("lights");
    // The false return makes the library's `readJson` skip this preset without failing the rest of
    // the file.
    if (found == jroot.end()) return false;

    const auto readEntry = [this](const nlohmann::json& entry) {
        const std::string& name = entry.at("name").get_ref<const std::string&>();
        if (name.empty()) return;
        Light light;
        light.description = entry.at("description").get<interop::PointLight>();
        light.enabled = entry.at("enabled").get<bool>();
        // A later light of the same name replaces the earlier one, and lights already in the set
        // stay.
        lights[name] = light;
    };
    const nlohmann::json& entries = *found;
    if (entries.is_array() || entries.is_object()) {
        for (const nlohmann::json& entry : entries) readEntry(entry);
    } else if (!entries.is_null()) {
        readEntry(entries);
    }
    return true;
}

bool PresetLights::writeJson(nlohmann::json& jroot) const {
    if (!PresetBase::writeJson(jroot)) return false;
    // Starting from an array writes a set without lights as [], so the key that `readJson`
    // requires is there.
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [name, light] : lights) {
        nlohmann::json entry;
        entry["name"] = name;
        entry["description"] = light.description;
        entry["enabled"] = light.enabled;
        entries.push_back(std::move(entry));
    }
    jroot["lights"] = std::move(entries);
    return true;
}

PresetLights::Light PresetLights::newLight(const hlslpp::float3& viewOrigin, const hlslpp::float3& viewDirection) {
    // The distance is 150 units only for a direction of length 1. From origin (0, 0, 0) looking
    // along (0, 0, 1), the light lands at (0, 0, -150).
    const hlslpp::float3 position = viewOrigin - viewDirection * 150.0f;
    Light light;
    interop::PointLight& l = light.description;
    l.position = {position.x, position.y, position.z};
    l.spotDirection = {0.0f, -1.0f, 0.0f};
    l.diffuseColor = {1.0f, 1.0f, 1.0f};
    l.attenuationRadius = 500.0f;
    l.pointRadius = 15.0f;
    l.spotFalloffCosine = 1.0f;
    l.spotMaxCosine = 1.0f;
    l.specularColor = {0.5f, 0.5f, 0.5f};
    l.shadowOffset = 5.0f;
    l.attenuationExponent = 1.0f;
    l.flickerIntensity = 0.0f;
    l.groupBits = 1;
    light.enabled = true;
    return light;
}

std::string PresetLights::nextLightName(const std::string& seed) const {
    if (!seed.empty() && isDigit(seed.back())) {
        std::string name = seed;
        // Counting comes before the first lookup, so the seed itself is never returned. With
        // "lamp_2" taken, "lamp_1" gives "lamp_3".
        do {
            countUp(name);
        } while (lights.find(name) != lights.end());
        return name;
    }
    for (unsigned long long counter = 0;; counter++) {
        char suffix[32];
        // Three digits are the least width, not a limit: after "_999" comes "_1000". The longest
        // 64-bit number still fits the buffer.
        std::snprintf(suffix, sizeof(suffix), "_%03llu", counter);
        std::string name = seed + suffix;
        if (lights.find(name) == lights.end()) return name;
    }
}

}  // namespace Orva
