// Where the program keeps its ROM copy, settings, saves and mods.
#pragma once

#include <filesystem>

// The parent of /proc/self/exe's target, else of the absolute form of argv0.
std::filesystem::path executable_folder(const char* argv0);
// TAVIK_DATA_DIR when set and not empty; else "data" beside the executable,
// else "data" in its parent, else a "data" beside the executable that the
// caller creates.
std::filesystem::path choose_data_folder(const char* env_value, const std::filesystem::path& exe_folder);
