// What the writer's tests count in a folder.
#pragma once

#include <cstddef>
#include <filesystem>

namespace safe_file_test {

// Behind a FUSE mount, a name the mount gives a file unlinked through it
// while it is open (".fuse_hidden...") is the mount's own: the file is
// removed as far as the writer can tell, and the name goes once the mount
// has handled the close, which comes after the writer's call returned.
inline bool is_mounts_own_name(const std::filesystem::path& name) {
    return name.filename().string().starts_with(".fuse_hidden");
}

// How many names stand in `folder`, temporary files included.
inline size_t files_in(const std::filesystem::path& folder) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!is_mounts_own_name(entry.path())) n++;
    }
    return n;
}

}  // namespace safe_file_test
