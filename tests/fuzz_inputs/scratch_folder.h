// One fresh folder per fuzzing run for the readers that take a path, removed
// when the run ends. It is made in memory (/dev/shm) where there is one: the
// writers flush every file to disk, and on a real disk that would cost more
// than the reading.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

inline const std::filesystem::path& scratch_folder() {
    // A plain buffer, not the path below: atexit handlers run after the
    // destructors of statics made before them were registered.
    static char name[PATH_MAX];
    static const std::filesystem::path path = [] {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "zadove_fuzz_XXXXXX").string();
        if (pattern.size() >= sizeof(name) || ::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::memcpy(name, pattern.c_str(), pattern.size() + 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(name, ignored);
        });
        return std::filesystem::path(pattern);
    }();
    return path;
}
