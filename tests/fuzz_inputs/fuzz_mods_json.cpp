// "mods.json" text in, through the reader of the enabled mods, their order
// and the latest game mode, as the runtime reads it from the data folder
// (main file, then its backup).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "scratch_folder.h"
#include "zadove/mods.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path path = scratch_folder() / "mods.json";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string latest = "previous";
    std::unordered_set<std::string> enabled;
    std::vector<std::string> order;
    if (zadove::mods::parse_mods_config(path, latest, enabled, order)) {
        // What was read can be written back.
        (void)zadove::mods::save_mods_config(scratch_folder() / "written.json", latest, enabled, order);
    }
    return 0;
}
