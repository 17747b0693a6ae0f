// A configuration file of the user's that cannot be used and cannot be set
// aside either (every aside name up to ".999" taken), and one that another
// program put under the name while the file read was set aside, is kept byte
// for byte and not written over in that run, and standard error names it and
// says why: the same for settings.ini, the renderer's orva.json and a mod's
// configuration, each through its real reader and writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher.h"
#include "orva_configuration.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove/config.h"
#include "zadove_test/files.h"
#include "zadove_test/settings_written.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

struct Reader {
    const char* name;
    const char* file;
    std::string text;   // what the user left under the name
    const char* why;    // what standard error says is wrong with it
    std::string sound;  // a file of its kind that another program writes
    // Reads the file as at start, then saves as the run would: whether the
    // save wrote anything.
    std::function<bool(const fs::path& folder)> read_then_save;
};

const std::vector<Reader>& readers() {
    static const std::vector<Reader> all = {
        {"settings.ini", "settings.ini", "# " + std::string(kMaxSettingsFileSize, 'x') + "\nwidth=640\n",
         "is larger than 1 MiB", "ssaa = 3\n",
         [](const fs::path& folder) {
             Settings settings;
             settings.path = folder / "settings.ini";
             settings.load();
             return settings.save() && settings_written();
         }},
        {"orva.json with a stray comma", "orva.json", "{\"configuration\": {\"developerMode\": true,}}\n",
         "cannot be parsed (", "{\"configuration\": {\"developerMode\": true}}\n",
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
         "{\"b\": true}\n",
         [](const fs::path& folder) {
             zadove::config::Config config("c", "c", false);
             config.set_directory(folder);
             config.add_bool_option("b", "B", "", false, false);
             config.load_config({});
             return config.save_config();
         }},
    };
    return all;
}

TEST(KeptFiles, AFileThatCannotBeUsedNorSetAsideIsKeptAndNotWrittenOver) {
    for (const Reader& reader : readers()) {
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

// Another program renames its own file under the name at one step of the
// set-aside of a file the run cannot use: whatever the step, the run's
// defaults are written over nothing, the other's file stands under the name
// byte for byte and is named as kept, and the file read is under its aside
// name (but where the other's rename replaced it before it was held there).
TEST(KeptFiles, AFilePutUnderTheNameDuringASetAsideIsNotWrittenOver) {
    using safe_file::AsideStep;
    const struct {
        const char* name;
        AsideStep step;
    } steps[] = {
        {"after the look", AsideStep::Looked},
        {"after the link", AsideStep::UnderAsideName},
        {"after the look that follows the link", AsideStep::LookedAgain},
        {"after the rename to a name of its own", AsideStep::Renamed},
        {"after the check", AsideStep::Checked},
    };
    for (const auto& at : steps) {
        for (const Reader& reader : readers()) {
            SCOPED_TRACE(std::string(reader.name) + ", " + at.name);
            TempDir dir;
            const fs::path file = dir / reader.file;
            write_text_file(file, reader.text);
            bool put = false;
            safe_file::on_aside_step_for_tests([&](AsideStep step) {
                if (step != at.step || put) return;
                put = true;
                write_text_file(dir / "theirs", reader.sound);
                fs::rename(dir / "theirs", file);
            });
            testing::internal::CaptureStderr();
            const bool saved = reader.read_then_save(dir.path());
            const std::string told = testing::internal::GetCapturedStderr();
            safe_file::on_aside_step_for_tests({});
            EXPECT_TRUE(put);
            EXPECT_FALSE(saved);
            EXPECT_EQ(read_text_file(file), reader.sound);
            EXPECT_FALSE(fs::exists(file.string() + ".bak"));
            EXPECT_NE(told.find(file.string() + " " + reader.why), std::string::npos) << told;
            EXPECT_NE(told.find("is kept as it is and not rewritten in this run"), std::string::npos) << told;
            if (at.step != AsideStep::Looked) {
                EXPECT_EQ(read_text_file(file.string() + ".unreadable"), reader.text);
            }
        }
    }
}

}  // namespace
