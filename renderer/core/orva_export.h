// The developer tools' exports and dumps (the debugger's TMEM and shaders,
// the texture dumps, RDRAM): files the developer asked for, written whole
// and never read back. A write that fails is told with the file and why, in
// the one wording of a write that failed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Orva {

// Writes `bytes` to `path`, in place of what it held. Empty once they are
// all in the file; else the words that tell why not ("Failed to write to
// <path> (<reason>)."), which are said on standard error too.
std::string writeExport(const std::filesystem::path& path, std::string_view bytes);

}  // namespace Orva
