#include "orva_preset.h"

#include <safe_file/safe_file.h>

namespace Orva {

bool PresetBase::readJson(const nlohmann::json& jroot) {
    enabled = jroot.value("enabled", false);
    return true;
}

bool PresetBase::writeJson(nlohmann::json& jroot) const {
    jroot["enabled"] = enabled;
    return true;
}

std::string presetLibraryText(const nlohmann::json& jroot) { return jroot.dump(4) + "\n"; }

bool writePresetLibraryFile(const std::filesystem::path& path, const std::string& text) {
    return safe_file::write(path, std::string_view(text));
}

}  // namespace Orva
