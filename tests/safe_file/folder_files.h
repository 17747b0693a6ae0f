// What the writer's tests count in a folder.
#pragma once

#include <cstddef>
#include <filesystem>

namespace safe_file_test {

// How many names stand in `folder`, temporary files included.
inline size_t files_in(const std::filesystem::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) n++;
    return n;
}

}  // namespace safe_file_test
