// Temporary data folders, files and zip packages for the mod tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "zadove/mods.h"
#include "zadove_test/files.h"

namespace mods_test {

namespace fs = std::filesystem;

using zadove::test::TempDir;
using zadove::test::wait_until;
inline void write_file(const fs::path& path, const std::string& contents) {
    zadove::test::write_text_file(path, contents);
}
inline std::string read_file(const fs::path& path) { return zadove::test::read_text_file(path); }
inline bool file_exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// Builds a zip archive with the given entries (name -> contents), deflated
// unless `store` is set.
std::vector<uint8_t> make_zip(const std::map<std::string, std::string>& entries, bool store = false);
void write_zip(const fs::path& path, const std::map<std::string, std::string>& entries, bool store = false);

// A minimal valid manifest for `id` and `game_id`, with extra members spliced in.
std::string manifest_json(const std::string& id, const std::string& game_id = "test_game",
                          const std::string& extra = "");

// A context for the test game, its "mods.json" and configuration files
// under `data`.
void prepare_context(zadove::mods::ModContext& context, const fs::path& data);
// Folder mods with minimal manifests under data/mods, opened in this order.
void open_folder_mods(zadove::mods::ModContext& context, const fs::path& data, const std::vector<std::string>& ids);

}  // namespace mods_test
