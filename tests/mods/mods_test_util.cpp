/*
 * Builds the input the mod tests feed to a ModContext: zip archives assembled in memory, manifest
 * text and mod folders on disk. Packages flow from make_zip through write_zip to a file, while
 * open_folder_mods writes manifest_json's text to a folder and opens it at once. Nothing is kept
 * between calls; results live in the return value, the files or the caller's context.
 */
#include "mods_test_util.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace mods_test {

std::vector<uint8_t> make_zip(const std::map<std::string, std::string>& entries, bool store) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // Closing the archive drops one reference to the source; this extra one keeps the finished
    // bytes readable afterwards.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        throw std::runtime_error("zip_open_from_source failed");
    }
    // The map yields names in sorted order, so entries are added by name.
    for (const auto& [name, contents] : entries) {
        // libzip copies the data when the archive is closed; keep it alive
        // until then by copying it into the source now. An empty entry has
        // no buffer at all: libzip does not free one of length 0.
        void* copy = nullptr;
        if (!contents.empty()) {
            copy = std::malloc(contents.size());
            std::memcpy(copy, contents.data(), contents.size());
        }
        // A final argument of 1 hands the malloc'd copy to libzip, which frees it.
        zip_source_t* data = zip_source_buffer(archive, copy, contents.size(), copy != nullptr ? 1 : 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), data, ZIP_FL_OVERWRITE);
        if (store) {
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    // Only here is the archive written into `buffer`, so reading must come after.
    if (zip_close(archive) != 0) {
        throw std::runtime_error("zip_close failed");
    }
    zip_source_open(buffer);
    // The offset at the end gives the size; the second seek rewinds for the read.
    zip_source_seek(buffer, 0, SEEK_END);
    zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

void write_zip(const fs::path& path, const std::map<std::string, std::string>& entries, bool store) {
    std::vector<uint8_t> bytes = make_zip(entries, store);
    write_file(path, std::string(bytes.begin(), bytes.end()));
}

// Nothing is escaped: `id` and `game_id` must be plain JSON string text, and `extra` whole members
// without a leading comma, such as "a": 1.
std::string manifest_json(const std::string& id, const std::string& game_id, const std::string& extra) {
    std::string text = "{\"game_id\": \"" + game_id + "\", \"id\": \"" + id + "\", \"display_name\": \"" + id +
                       "\", \"version\": \"1.0.0\", \"authors\": [\"Tester\"], "
                       "\"minimum_zadove_version\": \"0.1.0\"";
    if (!extra.empty()) {
        text += ", " + extra;
    }
    return text + "}";
}

void prepare_context(zadove::mods::ModContext& context, const fs::path& data) {
    context.register_game("test_game");
    context.set_mods_config_path(data / "mods.json");
    context.set_mod_config_directory(data / "mod_config");
}

void open_folder_mods(zadove::mods::ModContext& context, const fs::path& data, const std::vector<std::string>& ids) {
    for (const std::string& id : ids) {
        write_file(data / "mods" / id / "mod.json", manifest_json(id));
        std::string param;
        // EXPECT records a failure and the loop goes on to the remaining ids.
        EXPECT_EQ(context.open_mod_from_path(data / "mods" / id, param, {}, true), zadove::mods::ModOpenError::Good)
            << id << ": " << param;
    }
}

}  // namespace mods_test
