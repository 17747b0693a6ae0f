// Light presets: named sets of point lights that materials attach.
#pragma once

#include <map>
#include <string>

#include "orva_interop.h"
#include "orva_preset.h"

namespace Orva {

struct PresetLights : PresetBase {
    struct Light {
        interop::PointLight description = {};
        bool enabled = true;
    };
    std::map<std::string, Light> lights;
};

struct PresetLightsLibrary : PresetLibrary<PresetLights> {};

}  // namespace Orva
