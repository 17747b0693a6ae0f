/*
 * Locates the executable's folder and probes around it for the data folder, creating nothing.
 */
#include "data_folder.h"

namespace fs = std::filesystem;

fs::path executable_folder(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // With null argv0, "." becomes "/work/.", whose parent is the working directory, /work.
    if (ec) exe = fs::absolute(argv0 != nullptr ? fs::path(argv0) : fs::path("."), ec);
    return exe.parent_path();
}

fs::path choose_data_folder(const char* env_value, const fs::path& exe_folder) {
    if (env_value != nullptr && *env_value != '\0') return env_value;
    std::error_code ec;
    // A failed probe counts as no directory instead of throwing.
    if (fs::is_directory(exe_folder / "data", ec)) return exe_folder / "data";
    if (fs::is_directory(exe_folder / ".." / "data", ec)) return exe_folder / ".." / "data";
    return exe_folder / "data";
}
