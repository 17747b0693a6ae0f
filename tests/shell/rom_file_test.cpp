// What may stand in a data folder in the stored ROM's place, at start-up:
// why the copy is not used (told to the picker and on standard error, empty
// as for no copy at all), and what becomes of it by the stored ROM's row of
// the user's-file rules. Nothing is waited on: an alarm ends a read that
// would wait.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "didurarizod/end_writers.h"
#include "rom_file.h"
#include "rom_setup.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace fs = std::filesystem;

namespace {

std::string picker_reason;
int picker_calls = 0;
std::vector<std::string> shown;

rom_setup::PickResult record_and_cancel(const std::string& reason, std::string&, std::string&) {
    picker_calls++;
    picker_reason = reason;
    return rom_setup::PickResult::Cancelled;
}

class StoredCopyPlaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        rom_setup::set_picker(record_and_cancel);
        rom_setup::set_error_display([](SDL_Window*, const char* text) { shown.push_back(text); });
        // The test has no SDL video, which would read as no display.
        rom_setup::set_no_display_check([] { return false; });
    }
    void TearDown() override {
        rom_setup::set_picker(nullptr);
        rom_setup::set_error_display(nullptr);
        rom_setup::set_no_display_check(nullptr);
    }
};

std::vector<uint8_t> game_image() {
    std::vector<uint8_t> rom(rom_file::kRomSize, 0);
    const uint8_t header[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(std::begin(header), std::end(header), rom.begin());
    std::copy(rom_setup::kInternalName, rom_setup::kInternalName + std::strlen(rom_setup::kInternalName),
              rom.begin() + 0x20);
    return rom;
}

TEST_F(StoredCopyPlaceTest, WhatStandsInTheStoredCopysPlaceIsNamedAndKeptOrMovedAside) {
    zadove::test::TempDir temp;
    const fs::path stored = temp.path() / rom_setup::kStoredName;
    const fs::path aside = temp.path() / "taviks_revar.z64.unreadable";
    const std::vector<uint8_t> rom = game_image();
    enum class Then { Picker, MovedAside, Ready };
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
        Then then;
        std::function<bool(const fs::path&)> is_it;  // the thing that was made, wherever it is now
    } cases[] = {
        {"nothing", [] {}, "", Then::Picker, [](const fs::path& p) { return !fs::exists(fs::symlink_status(p)); }},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(stored.c_str(), 0600), 0); }, "the stored ROM is not a file",
         Then::MovedAside, [](const fs::path& p) { return fs::is_fifo(p); }},
        {"a folder", [&] { fs::create_directory(stored); }, "the stored ROM is not a file", Then::MovedAside,
         [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", stored); }, "the stored ROM is not a file",
         Then::MovedAside, [](const fs::path& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "/dev/zero"; }},
        {"a link loop", [&] { fs::create_symlink(stored.filename(), stored); },
         "the stored ROM could not be read (Too many levels of symbolic links)", Then::Picker,
         [](const fs::path& p) { return fs::is_symlink(p); }},
        {"one byte past 16 MiB", [&] { zadove::test::write_bytes_file(stored, std::vector<uint8_t>(rom.size() + 1)); },
         "the stored ROM has 16777217 bytes, not 16 MiB", Then::Picker,
         [&](const fs::path& p) { return fs::file_size(p) == rom.size() + 1; }},
        {"one byte short of 16 MiB",
         [&] { zadove::test::write_bytes_file(stored, std::vector<uint8_t>(rom.size() - 1)); },
         "the stored ROM has 16777215 bytes, not 16 MiB", Then::Picker,
         [&](const fs::path& p) { return fs::file_size(p) == rom.size() - 1; }},
        {"a dump in big-endian order", [&] { zadove::test::write_bytes_file(stored, rom); }, "", Then::Ready,
         [&](const fs::path& p) { return zadove::test::read_bytes_file(p) == rom; }},
    };
    // No copy here waits for the slow disk's words, however loaded the
    // machine: they are the program's test's.
    didurarizod::error_handling::set_end_write_notice_for_tests(std::chrono::hours(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(stored);
        fs::remove_all(aside);
        c.make();
        picker_calls = 0;
        picker_reason = "none asked";
        shown.clear();
        alarm(10);
        ::testing::internal::CaptureStderr();
        const rom_setup::Outcome outcome = ensure_rom(temp.path(), nullptr, false);
        const std::string said = ::testing::internal::GetCapturedStderr();
        alarm(0);
        EXPECT_EQ(outcome, c.then == Then::Ready ? rom_setup::Outcome::Ready : rom_setup::Outcome::Cancelled);
        EXPECT_EQ(picker_calls, c.then == Then::Ready ? 0 : 1);
        if (c.then != Then::Ready) {
            EXPECT_EQ(picker_reason, c.reason);
        }
        if (*c.reason != '\0') {
            // Once, with what became of it, where no box tells of it.
            const std::string words = std::string(c.reason).substr(std::strlen("the stored ROM "));
            EXPECT_NE(said.find("[ZADOVE] the stored ROM (" + stored.string() + ") " + words), std::string::npos)
                << said;
            EXPECT_EQ(said.find(words), said.rfind(words)) << said;
        }
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(c.is_it(c.then == Then::MovedAside ? aside : stored)) << "what stood there is kept";
        if (c.then == Then::MovedAside) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(stored)));
            EXPECT_NE(said.find("; moved to " + aside.string()), std::string::npos) << said;
        }
    }
    didurarizod::error_handling::set_end_write_notice_for_tests({});
}

// A stored copy that is there but cannot be read (no permission) may be the
// user's only copy: it is not written over, so no other is chosen for it.
// The start says why, naming the file, and ends; the copy is byte for byte
// what it was. In a child, which holds itself to the file's permissions.
TEST_F(StoredCopyPlaceTest, AStoredCopyThatCannotBeReadIsKeptAndTheStartEnds) {
    zadove::test::TempDir temp;
    const fs::path stored = temp.path() / rom_setup::kStoredName;
    const std::vector<uint8_t> rom = game_image();
    zadove::test::write_bytes_file(stored, rom);
    const std::string expected =
        "The ROM in the data folder could not be read, and is kept as it is. Make it readable, or move it out of the "
        "data folder to choose your ROM again.\n\nReason: the stored ROM could not be read (Permission denied); it is "
        "kept as it is and not rewritten in this run.\n\n"
        "File: " +
        stored.string() + "\n\nThe program ends.";
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        if (::chmod(stored.c_str(), 0) != 0 || !zadove::test::drop_file_access_override()) return 2;
        if (ensure_rom(temp.path(), nullptr, false) != rom_setup::Outcome::Failed) return 3;
        if (picker_calls != 0) return 4;
        return shown.size() == 1 && shown[0] == expected ? 0 : 5;
    });
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
    EXPECT_NE(run.output.find("ROM selection failed: " + expected + "\n"), std::string::npos) << run.output;
    ::chmod(stored.c_str(), 0644);
    EXPECT_EQ(zadove::test::read_bytes_file(stored), rom);
}

}  // namespace
