// A configuration file of the user's that cannot be used and cannot be set
// aside either (every aside name up to ".999" taken) is kept byte for byte
// and not written over in that run, and standard error names it and says
// why: the same for settings.ini, the renderer's orva.json and a mod's
// configuration, each through its real reader and writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "launcher.h"
#include "orva_configuration.h"
#include "safe_file/safe_file.h"
#include "zadove/config.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

struct Reader {
    const char* name;
    const char* file;
    std::string text;  // what the user left under the name
    const char* why;   // what standard error says is wrong with it
    // Reads the file as at start, then saves as the run would: whether the
    // save wrote anything.
    std::function<bool(const fs::path& folder)> read_then_save;
};

TEST(KeptFiles, AFileThatCannotBeUsedNorSetAsideIsKeptAndNotWrittenOver) {
    const Reader readers[] = {
        {"settings.ini", "settings.ini", "# " + std::string(kMaxSettingsFileSize, 'x') + "\nwidth=640\n",
         "is larger than 1 MiB",
         [](const fs::path& folder) {
             Settings settings;
             settings.path = folder / "settings.ini";
             settings.load();
             return settings.save();
         }},
        {"orva.json with a stray comma", "orva.json", "{\"configuration\": {\"developerMode\": true,}}\n",
         "cannot be parsed (",
         [](const fs::path& folder) {
             Orva::UserConfiguration config;
             // As the renderer's application does: a kept file is not saved.
             if (Orva::ConfigurationJSON::load(folder / "orva.json", config) !=
                 Orva::ConfigurationJSON::LoadResult::Unreadable) {
                 return false;
             }
             return Orva::ConfigurationJSON::save(folder / "orva.json", config);
         }},
        {"a mod configuration with a stray comma", "c.json", "{\"b\": true,}\n", "cannot be parsed (",
         [](const fs::path& folder) {
             zadove::config::Config config("c", "c", false);
             config.set_directory(folder);
             config.add_bool_option("b", "B", "", false, false);
             config.load_config({});
             return config.save_config();
         }},
    };
    for (const Reader& reader : readers) {
        SCOPED_TRACE(reader.name);
        TempDir dir;
        const fs::path file = dir / reader.file;
        write_text_file(file, reader.text);
        for (int n = 0; n < safe_file::kMaxAsideNames; n++) {
            write_text_file(file.string() + ".unreadable" + (n ? "." + std::to_string(n) : ""), "earlier");
        }
        testing::internal::CaptureStderr();
        EXPECT_FALSE(reader.read_then_save(dir.path()));
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read_text_file(file), reader.text);
        EXPECT_FALSE(fs::exists(file.string() + ".bak"));
        EXPECT_EQ(read_text_file(file.string() + ".unreadable"), "earlier");
        const std::string named = file.string() + " " + reader.why;
        EXPECT_NE(told.find(named), std::string::npos) << told;
        EXPECT_NE(
            told.find("; it could not be moved aside (File exists) and is kept as it is and not rewritten in this "
                      "run"),
            std::string::npos)
            << told;
    }
}

}  // namespace
