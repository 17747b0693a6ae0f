// The renderer's own files (its user configuration, a preset library, a
// folder pack's database) with something else than a file under the name:
// each reader refuses it at once with a message naming the file and why,
// takes its defaults, and neither waits on a FIFO nor reads a device dry.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "orva_configuration.h"
#include "orva_file_system.h"
#include "orva_preset.h"
#include "orva_replacement_database.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::TempDir;

// What stands under a name, to tell that it was left (or moved) whole.
std::string fingerprint(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    std::string print = std::to_string(int(status.type())) + ":";
    if (fs::is_symlink(status)) print += fs::read_symlink(path, ec).string();
    return print;
}

struct Kind {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::string reason;
};

const Kind kinds[] = {
    {"a FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "is not a file"},
    {"a folder", [](const fs::path& path) { fs::create_directories(path / "inside"); }, "is not a file"},
    {"a link to a device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, "is not a file"},
    {"a link loop", [](const fs::path& path) { fs::create_symlink(path.filename(), path); },
     "Too many levels of symbolic links"},
};

// One reader of the renderer's: the file it reads in a fresh folder, the
// read (true when it refused as it should), the one line it prints, and
// where what stood under the name is afterwards.
struct Reader {
    const char* name;
    const char* file;
    std::function<bool(const fs::path&)> read;
    std::function<std::string(const fs::path&, const std::string& reason)> message;
    std::function<fs::path(const fs::path&)> keptAt;
};

TEST(UserFileKinds, EachReaderRefusesWhatIsNoFileAndTakesItsDefaults) {
    const auto same = [](const fs::path& file) { return file; };
    const Reader readers[] = {
        {"the configuration", "orva.json",
         [](const fs::path& file) {
             Orva::UserConfiguration config;
             config.refreshRateTarget = 500;
             // What is no file is left and not written over; a link loop
             // holds nothing and may be.
             const auto expected = fs::is_symlink(fs::symlink_status(file)) && fs::read_symlink(file) == file.filename()
                                       ? Orva::ConfigurationJSON::LoadResult::Unreadable
                                       : Orva::ConfigurationJSON::LoadResult::Kept;
             return Orva::ConfigurationJSON::load(file, config) == expected && config == Orva::UserConfiguration();
         },
         [](const fs::path& file, const std::string& reason) {
             return "Configuration file " + file.string() + " " +
                    (reason == "is not a file" ? reason + "; it is kept as it is and not rewritten in this run"
                                               : "could not be read (" + reason + ")") +
                    "; the defaults are used.\n";
         },
         same},
        {"a preset library", "presets.json",
         [](const fs::path& file) {
             nlohmann::json library;
             return !Orva::readPresetLibraryFile(file, library) && library.is_null();
         },
         [](const fs::path& file, const std::string& reason) {
             return "The preset library " + file.string() + " " +
                    (reason == "is not a file" ? reason : "could not be read (" + reason + ")") + ".\n";
         },
         same},
        {"a folder pack's database", "pack/orva.json",
         [](const fs::path& file) {
             const Orva::FileSystemDirectory fileSystem(file.parent_path());
             const Orva::PackDatabase read = Orva::readPackDatabase(fileSystem, file.parent_path().string());
             std::fprintf(stderr, "%s\n", read.refusal.c_str());
             return read.status == Orva::PackDatabase::Status::Refused;
         },
         [](const fs::path& file, const std::string& reason) {
             return "The database of the pack " + file.parent_path().string() + " " +
                    (reason == "is not a file" ? reason : "could not be read (" + reason + ")") +
                    ": the pack replaces nothing.\n";
         },
         same},
    };
    for (const Reader& reader : readers) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(reader.name) + ", " + kind.name);
            TempDir dir;
            const fs::path file = dir / reader.file;
            fs::create_directories(file.parent_path());
            kind.make(file);
            const std::string before = fingerprint(file);
            // In a child that a reader waiting on a FIFO, or reading a
            // device without end, cannot take the run or the machine with:
            // an alarm and a gigabyte more memory than the test holds.
            const zadove::test::ChildRun run = zadove::test::run_in_child(
                [&] { return zadove::test::cap_address_space(1ull << 30) ? (reader.read(file) ? 0 : 1) : 2; }, 60);
            EXPECT_TRUE(zadove::test::exited_with(run, 0));
            EXPECT_EQ(run.output, reader.message(file, kind.reason));
            const fs::path kept = reader.keptAt(file);
            EXPECT_EQ(fingerprint(kept), before);
            if (kept != file) {
                EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
            }
        }
    }
}

}  // namespace
