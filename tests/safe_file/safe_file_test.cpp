// The crash-safe rewrite: what stands under the file's name and its backup
// after each write, after a refused write, and beside a damaged main file.
#include <gtest/gtest.h>

#include <fstream>

#include "safe_file/safe_file.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

size_t files_in(const fs::path& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) n++;
    return n;
}

TEST(SafeFileTest, EachWriteKeepsThePreviousVersionAsTheBackup) {
    TempDir dir;
    const fs::path file = dir / "mods.json";
    ASSERT_TRUE(safe_file::write(file, std::string_view("one")));
    EXPECT_EQ(read_text_file(file), "one");
    EXPECT_FALSE(fs::exists(dir / "mods.json.bak"));  // nothing to keep yet
    ASSERT_TRUE(safe_file::write(file, std::string_view("two")));
    ASSERT_TRUE(safe_file::write(file, std::string_view("three")));
    EXPECT_EQ(read_text_file(file), "three");
    EXPECT_EQ(read_text_file(dir / "mods.json.bak"), "two");
    EXPECT_FALSE(fs::exists(dir / "mods.json.temp"));
}

// A main file cut short by a crash elsewhere beside a good backup: after one
// more write there is still a good copy besides the new file.
TEST(SafeFileTest, AnUnsoundMainFileNeverReplacesTheBackup) {
    TempDir dir;
    const fs::path file = dir / "settings.json";
    write_text_file(file, "{\"a\": ");
    write_text_file(dir / "settings.json.bak", "{\"a\": 1}");
    safe_file::Options options;
    options.is_sound = [](const fs::path& p) { return read_text_file(p).back() == '}'; };
    ASSERT_TRUE(safe_file::write(file, std::string_view("{\"a\": 2}"), options));
    EXPECT_EQ(read_text_file(file), "{\"a\": 2}");
    EXPECT_EQ(read_text_file(dir / "settings.json.bak"), "{\"a\": 1}");
    // A sound main file does become the backup.
    ASSERT_TRUE(safe_file::write(file, std::string_view("{\"a\": 3}"), options));
    EXPECT_EQ(read_text_file(dir / "settings.json.bak"), "{\"a\": 2}");
}

TEST(SafeFileTest, ARefusedWriteLeavesFileAndBackupAsTheyWere) {
    TempDir dir;
    const fs::path file = dir / "save.bin";
    ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
    ASSERT_TRUE(safe_file::write(file, std::string_view("new")));
    // The temporary file cannot be made (a folder stands in its place; this
    // holds for root too, unlike a read-only folder).
    fs::create_directories(dir / "save.bin.temp");
    EXPECT_FALSE(safe_file::write(file, std::string_view("newer")));
    EXPECT_FALSE(safe_file::commit(file));
    EXPECT_EQ(read_text_file(file), "new");
    EXPECT_EQ(read_text_file(dir / "save.bin.bak"), "old");
}

TEST(SafeFileTest, AFolderInThePlaceOfTheFileIsRefused) {
    TempDir dir;
    fs::create_directories(dir / "rom.z64");
    safe_file::Options options;
    options.backup_suffix = {};
    EXPECT_FALSE(safe_file::write(dir / "rom.z64", std::string_view("x"), options));
    EXPECT_TRUE(fs::is_directory(dir / "rom.z64"));
    EXPECT_EQ(files_in(dir.path()), 1u);  // no temporary file left behind
}

TEST(SafeFileTest, UniqueTemporaryNamesAndNoBackupWhenAskedSo) {
    TempDir dir;
    const fs::path file = dir / "taviks_revar.z64";
    safe_file::Options options;
    options.temp_suffix = {};
    options.backup_suffix = {};
    ASSERT_TRUE(safe_file::write(file, std::string_view("first"), options));
    ASSERT_TRUE(safe_file::write(file, std::string_view("second"), options));
    EXPECT_EQ(read_text_file(file), "second");
    EXPECT_EQ(files_in(dir.path()), 1u);
}

// A writer that fills the temporary file through a stream commits it.
TEST(SafeFileTest, ACommittedStreamReplacesTheFile) {
    TempDir dir;
    const fs::path file = dir / "eeprom.bin";
    ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
    std::ofstream(safe_file::temp_path(file), std::ios::binary) << "new";
    ASSERT_TRUE(safe_file::commit(file));
    EXPECT_EQ(read_text_file(file), "new");
    EXPECT_EQ(read_text_file(dir / "eeprom.bin.bak"), "old");
    EXPECT_FALSE(safe_file::commit(dir / "never_written.bin"));
}

}  // namespace
