// The crash-safe writers killed at random moments: a child process rewrites
// one file through its real writer, generation after generation, and is
// ended with SIGKILL; after each kill the file or its backup must hold one
// whole generation, never a mix of two or a cut one.
#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "launcher.h"
#include "safe_file/safe_file.h"
#include "zadove/config.h"
#include "zadove/mods.h"
#include "zadove/saves.h"
#include "zadove/version.h"
#include "zadove/zadove.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/settings_written.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using zadove::test::read_bytes_file;
using zadove::test::read_text_file;
using zadove::test::TempDir;

constexpr int kKillsPerWriter = 60;
// Members per generation: enough that a write takes several system calls.
constexpr uint32_t kEntries = 48;

struct Writer {
    const char* name;
    // Sets up the process-wide state the writer needs; runs in the child.
    std::function<void(const fs::path& dir)> prepare;
    std::function<fs::path(const fs::path& dir)> file;
    std::function<void(const fs::path& dir, uint32_t generation)> write;
    // The generation a file holds when it is whole, nothing otherwise.
    std::function<std::optional<uint32_t>(const fs::path& file)> whole;
};

void PrintTo(const Writer& writer, std::ostream* out) { *out << writer.name; }

std::string entry_id(uint32_t generation, uint32_t i) {
    return "g" + std::to_string(generation) + "." + std::to_string(i);
}

std::optional<json> read_json(const fs::path& file) {
    json document = json::parse(read_text_file(file), nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

// Whole when the array holds exactly kEntries ids, all of one generation.
std::optional<uint32_t> generation_of_ids(const json& ids, uint32_t generation) {
    if (!ids.is_array() || ids.size() != kEntries) return std::nullopt;
    for (uint32_t i = 0; i < kEntries; i++) {
        if (!ids[i].is_string() || ids[i].get<std::string>() != entry_id(generation, i)) return std::nullopt;
    }
    return generation;
}

std::optional<uint32_t> generation_named(const std::string& text, const std::string& prefix) {
    if (text.rfind(prefix, 0) != 0 || text.size() == prefix.size()) return std::nullopt;
    return static_cast<uint32_t>(std::stoul(text.substr(prefix.size())));
}

const Writer kSaveFile{
    "save_file",
    [](const fs::path& dir) {
        zadove::register_config_path(dir);
        zadove::set_save_type(zadove::SaveType::Sram);
        zadove::set_current_game_id(u8"kill_test");
        zadove::init_save_image();
    },
    [](const fs::path& dir) { return dir / "saves" / "kill_test.bin"; },
    [](const fs::path&, uint32_t generation) {
        // The generation's four bytes repeated over the whole image.
        std::vector<uint32_t> image(zadove::get_save_size(zadove::SaveType::Sram) / 4, generation);
        zadove::save_write_ptr(image.data(), 0, static_cast<uint32_t>(image.size() * 4));
        zadove::saving_thread_pass();
    },
    [](const fs::path& file) -> std::optional<uint32_t> {
        const std::vector<uint8_t> bytes = read_bytes_file(file);
        if (bytes.size() != zadove::get_save_size(zadove::SaveType::Sram)) return std::nullopt;
        for (size_t i = 4; i < bytes.size(); i++) {
            if (bytes[i] != bytes[i % 4]) return std::nullopt;
        }
        return static_cast<uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24);
    },
};

const Writer kModsJson{
    "mods_json",
    [](const fs::path&) {},
    [](const fs::path& dir) { return dir / "mods.json"; },
    [](const fs::path& dir, uint32_t generation) {
        std::unordered_set<std::string> enabled;
        std::vector<std::string> order;
        for (uint32_t i = 0; i < kEntries; i++) {
            enabled.insert(entry_id(generation, i));
            order.push_back(entry_id(generation, i));
        }
        zadove::mods::save_mods_config(dir / "mods.json", "mode." + std::to_string(generation), enabled, order);
    },
    [](const fs::path& file) -> std::optional<uint32_t> {
        const std::optional<json> document = read_json(file);
        if (!document || !document->is_object() || !(*document)["latest_game_mode"].is_string()) return std::nullopt;
        const auto generation = generation_named((*document)["latest_game_mode"].get<std::string>(), "mode.");
        if (!generation) return std::nullopt;
        std::vector<std::string> enabled;
        if (!zadove::mods::get_to_vec((*document)["enabled_mods"], enabled)) return std::nullopt;
        std::sort(enabled.begin(), enabled.end(), [](const std::string& a, const std::string& b) {
            return std::stoul(a.substr(a.find('.') + 1)) < std::stoul(b.substr(b.find('.') + 1));
        });
        if (!generation_of_ids(json(enabled), *generation)) return std::nullopt;
        return generation_of_ids((*document)["mod_order"], *generation);
    },
};

const Writer kModConfiguration{
    "mod_configuration",
    [](const fs::path&) {},
    [](const fs::path& dir) { return dir / "kill.mod.json"; },
    [](const fs::path& dir, uint32_t generation) {
        zadove::config::Config config;
        config.set_id("kill.mod");
        config.set_directory(dir);
        json storage = json::object();
        for (uint32_t i = 0; i < kEntries; i++) storage["option_" + std::to_string(i)] = generation;
        zadove::mods::save_mod_config_storage("kill.mod", "1.0.0", config, storage);
    },
    [](const fs::path& file) -> std::optional<uint32_t> {
        const std::optional<json> document = read_json(file);
        if (!document || !document->is_object()) return std::nullopt;
        const json& storage = (*document)["storage"];
        if ((*document)["mod_id"] != "kill.mod" || !storage.is_object() || storage.size() != kEntries) {
            return std::nullopt;
        }
        const json& first = storage["option_0"];
        if (!first.is_number_unsigned()) return std::nullopt;
        for (uint32_t i = 1; i < kEntries; i++) {
            if (storage["option_" + std::to_string(i)] != first) return std::nullopt;
        }
        return first.get<uint32_t>();
    },
};

const Writer kSettingsIni{
    "settings_ini",
    [](const fs::path&) {},
    [](const fs::path& dir) { return dir / "settings.ini"; },
    [](const fs::path& dir, uint32_t generation) {
        Settings settings;
        settings.path = dir / "settings.ini";
        settings.record.controller = "controller." + std::to_string(generation);
        for (uint32_t i = 0; i < kEntries; i++) settings.record.reverse_ab.insert(entry_id(generation, i));
        settings.save();
        settings_written();
    },
    [](const fs::path& file) -> std::optional<uint32_t> {
        const std::string text = read_text_file(file);
        // The writer's last line: a file cut short has lost it.
        const std::string last = "bind.invert_y = 0\n";
        if (text.size() < last.size() || text.compare(text.size() - last.size(), last.size(), last) != 0) {
            return std::nullopt;
        }
        std::istringstream in(text);
        TavikSettings settings;
        settings_read(in, settings);
        const auto generation = generation_named(settings.controller, "controller.");
        if (!generation || settings.reverse_ab.size() != kEntries) return std::nullopt;
        for (uint32_t i = 0; i < kEntries; i++) {
            if (!settings.reverse_ab.contains(entry_id(*generation, i))) return std::nullopt;
        }
        return generation;
    },
};

// Runs the writer from `first` on until killed; the pipe gets one byte once
// the first generation is in place.
[[noreturn]] void write_generations(const Writer& writer, const fs::path& dir, uint32_t first, int ready) {
    writer.prepare(dir);
    writer.write(dir, first);
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) _exit(2);
    for (uint32_t generation = first + 1;; generation++) writer.write(dir, generation);
}

class CrashSafeWriterTest : public ::testing::TestWithParam<Writer> {};

TEST_P(CrashSafeWriterTest, AKillAtAnyMomentLeavesTheFileOrItsBackupWhole) {
    const Writer& writer = GetParam();
    TempDir dir;
    const fs::path file = writer.file(dir.path());
    std::mt19937 random(20261231);
    // Up to a few writes' time: kills land before, inside and between writes.
    std::uniform_int_distribution<long> pause_ns(0, 4'000'000);
    uint32_t next = 1;
    for (int kill_number = 0; kill_number < kKillsPerWriter; kill_number++) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            write_generations(writer, dir.path(), next, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        // A condition, not a time: the child has written one generation.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << writer.name << ": the child died before its first write";
        ::close(ready[0]);
        const timespec pause{0, pause_ns(random)};
        ::nanosleep(&pause, nullptr);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        ASSERT_TRUE(zadove::test::ended_by(zadove::test::wait_for_child(child), SIGKILL))
            << "the child ended by itself";

        const std::optional<uint32_t> in_file = writer.whole(file);
        const fs::path backup = safe_file::with_suffix(file, ".bak");
        const std::optional<uint32_t> in_backup = writer.whole(backup);
        ASSERT_TRUE(in_file || in_backup)
            << writer.name << ": neither the file nor its backup is whole after kill " << kill_number;
        // A backup is whole or absent: one cut short could be all there is
        // the next time the file is lost.
        if (fs::exists(backup)) {
            EXPECT_TRUE(in_backup) << writer.name << ": a cut backup after kill " << kill_number;
        }
        // The main file only ever moves forward: never behind what the child
        // had finished before it was killed.
        if (in_file) {
            EXPECT_GE(*in_file, next) << writer.name << " after kill " << kill_number;
            next = *in_file + 1;
        } else {
            next = std::max(next, *in_backup) + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, CrashSafeWriterTest,
                         ::testing::Values(kSaveFile, kModsJson, kModConfiguration, kSettingsIni),
                         [](const ::testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

}  // namespace
