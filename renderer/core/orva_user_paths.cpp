/*
 * Finds the home folder, picks the application's data folder under it and joins the fixed file
 * names onto that; an empty path stands for no home found.
 */
#include "orva_user_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

namespace Orva {

namespace {

std::filesystem::path homeFolder() {
    // An empty HOME is treated as unset: it would put the data folder under
    // whatever the working folder happens to be.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and 16384 bytes are used instead.
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r can return 0 for a user without an entry, leaving `found` null, so both are
    // tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    // pw_dir points into `buffer`; the returned path copies the text before the buffer goes.
    return found->pw_dir;
}

}  // namespace

std::filesystem::path UserPaths::detectDataPath(const std::string& appId) {
    const std::filesystem::path home = homeFolder();
    if (home.empty()) return {};
    const std::string name = "." + appId;
    const std::filesystem::path config = home / ".config";
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::status(config, ec))) return config / name;
    return home / name;
}

void UserPaths::setupPaths(const std::filesystem::path& path) {
    dataPath = path;
    if (dataPath.empty()) return;
    gamesPath = dataPath / GamesDirectory;
    configurationPath = dataPath / ConfigurationFile;
    imguiPath = dataPath / ImGuiFile;
    logPath = dataPath / LogFile;
}

}  // namespace Orva
