#include "orva_preset.h"

#include <safe_file/safe_file.h>

#include <system_error>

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
    // The stream fills the temporary file and the commit puts it in place,
    // so that a file that cannot be created and one whose write failed are
    // told apart; either way the old file and its backup stay as they were.
    const std::filesystem::path temp = safe_file::temp_path(path);
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file.is_open()) {
        std::fprintf(stderr, "Unable to save file to %s.\n", path.string().c_str());
        return false;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.flush();
    file.close();
    if (!file || !safe_file::commit(path)) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        std::fprintf(stderr, "Error when saving file to %s.\n", path.string().c_str());
        return false;
    }
    return true;
}

bool readPresetLibraryFile(const std::filesystem::path& path, nlohmann::json& jroot) {
    std::ifstream file(path);
    if (!file.is_open()) {
        std::fprintf(stderr, "Unable to open file at %s.\n", path.string().c_str());
        return false;
    }
    // Not the strict parse: text after the library object is left alone.
    file >> jroot;
    return true;
}

void reportPresetLibraryError(const char* doing, const std::filesystem::path& path, const std::exception& error) {
    std::fprintf(stderr, "Unable to %s %s: %s\n", doing, path.string().c_str(), error.what());
}

}  // namespace Orva
