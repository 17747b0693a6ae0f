// A configuration file that its parser cannot read, a string of it a
// terminal's control sequence and a byte that is no UTF-8: what standard
// error says of it quotes those bytes as printable text, through each real
// reader (the renderer's orva.json, a mod's configuration).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "orva_configuration.h"
#include "zadove/config.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;

// The screen cleared (C1's control sequence introducer, U+009B, in UTF-8),
// then a byte out of place, where the parser stops: what it quotes of the
// string read so far.
const std::string kBytes =
    "{\"b\": \"\xc2\x9b"
    "2J\xa9\"}";

TEST(BrokenFileWords, AParseErrorQuotesTheFilesBytesAsPrintableText) {
    const struct {
        const char* name;
        const char* file;
        std::function<void(const fs::path& folder)> read;
    } readers[] = {
        {"orva.json", "orva.json",
         [](const fs::path& folder) {
             Orva::UserConfiguration config;
             Orva::ConfigurationJSON::load(folder / "orva.json", config);
         }},
        {"a mod's configuration", "c.json",
         [](const fs::path& folder) {
             zadove::config::Config config("c", "c", false);
             config.set_directory(folder);
             config.add_bool_option("b", "B", "", false, false);
             config.load_config({});
         }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        zadove::test::TempDir dir;
        zadove::test::write_text_file(dir / reader.file, kBytes);
        testing::internal::CaptureStderr();
        reader.read(dir.path());
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find((dir / reader.file).string() + " cannot be parsed ("), std::string::npos) << told;
        EXPECT_NE(told.find("\\xc2\\x9b2J\\xa9"), std::string::npos) << told;
        EXPECT_EQ(told.find("\xc2\x9b"), std::string::npos) << told;
        EXPECT_EQ(told.find('\xa9'), std::string::npos) << told;
    }
}

}  // namespace
