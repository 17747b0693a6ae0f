#include "orva_preset.h"

namespace Orva {

bool PresetBase::readJson(const nlohmann::json& jroot) {
    enabled = jroot.value("enabled", false);
    return true;
}

bool PresetBase::writeJson(nlohmann::json& jroot) const {
    jroot["enabled"] = enabled;
    return true;
}

}  // namespace Orva
