// Temporary data folders, files and zip packages for the mod tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mods_test {

namespace fs = std::filesystem;

// A fresh folder, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

void write_file(const fs::path& path, const std::string& contents);
std::string read_file(const fs::path& path);
bool file_exists(const fs::path& path);

// Builds a zip archive with the given entries (name -> contents), deflated
// unless `store` is set.
std::vector<uint8_t> make_zip(const std::map<std::string, std::string>& entries, bool store = false);
void write_zip(const fs::path& path, const std::map<std::string, std::string>& entries, bool store = false);

// A minimal valid manifest for `id` and `game_id`, with extra members spliced in.
std::string manifest_json(const std::string& id, const std::string& game_id = "test_game",
                          const std::string& extra = "");

// Polls until `done` holds or the timeout passes.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace mods_test
