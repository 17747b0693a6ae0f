// The names beside a file that its writer and its set-aside use, and the
// moves between them that take no name that is taken.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "safe_file/read_file.h"

namespace safe_file {

// A name of its own: "<file><infix>XXXXXX", of these letters.
inline constexpr std::string_view kUniqueInfix = ".tmp.";
inline constexpr size_t kUniqueLength = 6;
inline constexpr std::string_view kUniqueChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::filesystem::path folder_of(const std::filesystem::path& path);
// Flushes the folder `path` stands in: false where the flush failed.
bool sync_folder_of(const std::filesystem::path& path);

// Whether `name` is "<base>.tmp.XXXXXX".
bool is_unique_temp_of(std::string_view name, std::string_view base);

// Makes "<path><infix>XXXXXX", of random letters, in `name`; false (errno)
// when no random bytes could be had.
bool make_random_name(const std::filesystem::path& path, std::string_view infix, std::filesystem::path& name);
// Finds a name "<base><infix>XXXXXX" that nothing stands under now, in
// `own`; false (errno) where none was found.
bool find_free_name(const std::filesystem::path& base, std::string_view infix, std::filesystem::path& own);

// Moves `from` to `to` unless something stands under `to` (renameat2's
// RENAME_NOREPLACE): 0, or why not (EINVAL or ENOSYS: the file system has no
// such rename).
int move_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);
// Links `from` under `to` (link): 0, or errno (EEXIST: `to` is taken).
int link_name(const std::filesystem::path& from, const std::filesystem::path& to);
// Links the very file `file` holds under `to`, whatever stands under its
// name meanwhile: 0, or errno (EEXIST: `to` is taken; ENOENT: the file has
// no name left, or this process may link it by neither way).
int link_held_file(const HeldFile& file, const std::filesystem::path& to);

// Moves `from` to `to` unless something stands under `to`, by
// RENAME_NOREPLACE or, where the file system has none, by a link and an
// unlink of `from`: 0, or errno (EEXIST: `to` is taken).
int move_to_free_name(const std::filesystem::path& from, const std::filesystem::path& to);
// Takes `path` from whatever stands under it, which is renamed to a name of
// its own (`own`, found free beforehand beside `base` with `infix`, so that
// nothing but the rename comes between the look and it; another is found
// where it was taken meanwhile): 0, or errno. `before_each` is called with
// each name before the rename to it.
int take_name(const std::filesystem::path& path, std::filesystem::path& own, const std::filesystem::path& base,
              std::string_view infix, const std::function<void(const std::filesystem::path&)>& before_each = {});

}  // namespace safe_file
