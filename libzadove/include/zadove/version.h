// Versions of the runtime and of mods: major.minor.patch with an optional
// suffix beginning with '+' or '-'.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zadove {

struct Version {
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    std::string suffix;

    // Accepts "1.2.3", "1.2.3-beta", "1.2.3+abc" with each number 0-65535;
    // `out` is written only on success.
    static bool from_string(const std::string& text, Version& out);
    std::string to_string() const;
};

// Major, minor and patch in turn; the suffix does not take part. Negative,
// zero or positive as a is older, the same or newer.
int compare_versions(const Version& a, const Version& b);

// The version handed to the runtime at start; -1.-1.-1 until then.
const Version& get_project_version();
void set_project_version(const Version& version);

// The data folder that holds saves, mods, "mods.json" and "mod_config".
void register_config_path(const std::filesystem::path& path);
std::filesystem::path get_config_path();

}  // namespace zadove
