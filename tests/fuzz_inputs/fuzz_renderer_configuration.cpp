// The renderer's user configuration file in: it is loaded from a file the
// way the application loads it (an unreadable one moved aside, the values
// clamped), and what is then saved must load back to the same values and
// save to the same text.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "orva_configuration.h"
#include "safe_file/safe_file.h"
#include "scratch_folder.h"

namespace {

std::string textOf(const Orva::UserConfiguration& config) {
    std::ostringstream stream;
    if (!Orva::ConfigurationJSON::write(config, stream)) __builtin_trap();
    return stream.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = scratch_folder() / "orva.cfg";
    std::error_code ec;
    std::filesystem::remove(safe_file::with_suffix(path, safe_file::kAsideSuffix), ec);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Orva::UserConfiguration config;
    Orva::ConfigurationJSON::load(path, config);
    const std::string first = textOf(config);
    if (!Orva::ConfigurationJSON::save(path, config)) return 0;
    Orva::UserConfiguration again;
    if (Orva::ConfigurationJSON::load(path, again) != Orva::ConfigurationJSON::LoadResult::Loaded) __builtin_trap();
    if (textOf(again) != first) {
        fprintf(stderr, "saved:\n%s\nloaded back:\n%s\n", first.c_str(), textOf(again).c_str());
        __builtin_trap();
    }
    return 0;
}
