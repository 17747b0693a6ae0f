// Light presets: named sets of point lights that materials attach.
#pragma once

#include <map>
#include <string>

#include <hlslpp/hlslpp.h>
#include <nlohmann/json.hpp>

#include "orva_interop.h"
#include "orva_preset.h"

namespace interop {

// The point-light object: all twelve keys are written; a missing key reads
// as the light's default (direction (0, -10, 0), point radius 5, ...).
void to_json(nlohmann::json& jroot, const PointLight& light);
void from_json(const nlohmann::json& jroot, PointLight& light);

}  // namespace interop

namespace Orva {

struct PresetLights : PresetBase {
    struct Light {
        interop::PointLight description = {};
        bool enabled = true;
    };
    std::map<std::string, Light> lights;

    // A preset entry without "lights" is refused.
    bool readJson(const nlohmann::json& jroot) override;
    bool writeJson(nlohmann::json& jroot) const override;

    // The light "New" makes: 150 units from the view origin against the
    // view direction, its spot axis pointing down.
    static Light newLight(const hlslpp::float3& viewOrigin, const hlslpp::float3& viewDirection);

    // A name for a new light made from `seed` that no light of this preset
    // has, never `seed` itself: a trailing number is counted up in place
    // ("point_09" to "point_10", "point_99" to "point_100", "99" to "100");
    // without one, "_000", "_001", ... is appended.
    std::string nextLightName(const std::string& seed) const;
};

struct PresetLightsLibrary : PresetLibrary<PresetLights> {};

}  // namespace Orva
