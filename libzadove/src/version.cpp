/*
 * Parses, prints and orders three-part versions, and holds the program's own version and the
 * config path in one shared state. Setters write that state under its mutex; the config path is
 * copied out under it, while the version is handed out by reference.
 */
#include "zadove/version.h"

#include <mutex>

namespace zadove {

namespace {

// Parses an unsigned decimal number of 0-65535 starting at `pos`; `pos` ends
// after its last digit.
bool parse_component(const std::string& text, size_t& pos, int32_t& out) {
    size_t start = pos;
    uint32_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + static_cast<uint32_t>(text[pos] - '0');
        // Checked after each digit, so value is at most 65535 before the next multiplication and
        // cannot overflow 32 bits.
        if (value > 65535) {
            return false;
        }
        ++pos;
    }
    // No digit was read, which refuses texts such as "1..2".
    if (pos == start) {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

struct RuntimeState {
    std::mutex lock;
    Version project_version{-1, -1, -1, {}};
    std::filesystem::path config_path;
};

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
RuntimeState& state() {
    static RuntimeState s;
    return s;
}

}  // namespace

// "1.2.3-beta" gives 1, 2, 3 and the suffix "-beta", sign included; "1.2" is refused. On failure
// out keeps its old value, since only a complete parse is moved into it.
bool Version::from_string(const std::string& text, Version& out) {
    Version parsed;
    size_t pos = 0;
    if (!parse_component(text, pos, parsed.major) || pos >= text.size() || text[pos] != '.') {
        return false;
    }
    ++pos;
    if (!parse_component(text, pos, parsed.minor) || pos >= text.size() || text[pos] != '.') {
        return false;
    }
    ++pos;
    if (!parse_component(text, pos, parsed.patch)) {
        return false;
    }
    if (pos < text.size()) {
        if (text[pos] != '+' && text[pos] != '-') {
            return false;
        }
        parsed.suffix = text.substr(pos);
    }
    out = std::move(parsed);
    return true;
}

std::string Version::to_string() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + suffix;
}

const Version& get_project_version() {
    // Written once at start before other threads read it.
    return state().project_version;
}

void set_project_version(const Version& version) {
    std::lock_guard guard(state().lock);
    state().project_version = version;
}

void register_config_path(const std::filesystem::path& path) {
    std::lock_guard guard(state().lock);
    state().config_path = path;
}

std::filesystem::path get_config_path() {
    std::lock_guard guard(state().lock);
    return state().config_path;
}

// Numbers decide, so 1.10.0 is above 1.9.0. The suffix is ignored: 1.2.3-beta and 1.2.3 give 0.
int compare_versions(const Version& a, const Version& b) {
    if (a.major != b.major) {
        return a.major < b.major ? -1 : 1;
    }
    if (a.minor != b.minor) {
        return a.minor < b.minor ? -1 : 1;
    }
    if (a.patch != b.patch) {
        return a.patch < b.patch ? -1 : 1;
    }
    return 0;
}

}  // namespace zadove
