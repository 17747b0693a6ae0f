// Rewrites a file so that a crash at any moment leaves either the old or the
// new version whole under its name:
//   1. the data goes to a temporary file beside it, which is flushed to disk;
//   2. the current file, if it is sound, becomes the backup (a copy flushed
//      and renamed into place, so a backup is whole or the previous one);
//      a file that is not sound never replaces a backup;
//   3. one rename puts the new file in place, and the folder is flushed.
// A failure before the rename leaves the file and its backup as they were.
// The file keeps its mode across the rewrite.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace safe_file {

struct Options {
    // Suffix of the temporary file; empty: a unique name from
    // "<file>.tmp.XXXXXX", for writers that may run beside each other. The
    // unique files a killed writer left behind go at the next write.
    std::string_view temp_suffix = ".temp";
    // Suffix of the backup; empty: no backup is kept.
    std::string_view backup_suffix = ".bak";
    // Whether the current file is sound enough to become the backup; unset:
    // any regular file is.
    std::function<bool(const std::filesystem::path&)> is_sound;
};

bool write(const std::filesystem::path& path, std::span<const uint8_t> data, const Options& options = {});
bool write(const std::filesystem::path& path, std::string_view text, const Options& options = {});

// For writers that fill the temporary file themselves (a stream): its name,
// then commit() runs steps 1-3 on what it holds.
std::filesystem::path temp_path(const std::filesystem::path& path, const Options& options = {});
bool commit(const std::filesystem::path& path, const Options& options = {});

// The file's name with a suffix appended ("save.bin" -> "save.bin.bak").
std::filesystem::path with_suffix(const std::filesystem::path& path, std::string_view suffix);

}  // namespace safe_file
