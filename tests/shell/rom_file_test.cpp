// The ROM file reader on what may stand in a data folder in a file's place:
// nothing but a regular file is read, and nothing is waited on. Each case
// runs in a child whose alarm ends a read that waits, so a wait fails the
// test instead of holding it up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "rom_file.h"
#include "rom_setup.h"
#include "zadove_test/files.h"

namespace fs = std::filesystem;

namespace {

std::string picker_reason;
int picker_calls = 0;

rom_setup::PickResult record_and_cancel(const std::string& reason, std::string&, std::string&) {
    picker_calls++;
    picker_reason = reason;
    return rom_setup::PickResult::Cancelled;
}

TEST(RomFileTest, OnlyRegularFilesAreReadAndNoneIsWaitedOn) {
    zadove::test::TempDir temp;
    const fs::path fifo = temp.path() / "pipe.z64", folder = temp.path() / "folder.z64";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    for (const fs::path& path : {fifo, fs::path("/dev/zero"), folder}) {
        EXPECT_EXIT(
            {
                alarm(10);
                std::vector<uint8_t> out{1};
                const bool failed = rom_file::read(path, out) == rom_file::RomReadResult::ReadFailed;
                std::exit(failed && out.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << path;
    }
}

// A FIFO in the stored copy's place: the start goes on to the picker, which
// is told why the stored copy is not used.
TEST(RomFileTest, AFifoInTheStoredCopysPlaceIsRefusedAsNotAFile) {
    zadove::test::TempDir temp;
    ASSERT_EQ(mkfifo((temp.path() / rom_setup::kStoredName).c_str(), 0600), 0);
    EXPECT_EXIT(
        {
            alarm(10);
            rom_setup::set_picker(record_and_cancel);
            // The test has no SDL video, which would read as no display.
            rom_setup::set_display_check([] { return false; });
            const rom_setup::Outcome outcome = ensure_rom(temp.path(), nullptr, false);
            std::exit(outcome == rom_setup::Outcome::Cancelled && picker_calls == 1 &&
                              picker_reason == "the stored ROM is not a file"
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "the stored ROM is not a file");
}

}  // namespace

// The stored copy's reader on what may stand under its name: the result of
// the read, and why the start-up says the copy is not used (empty: nothing
// is said, as for no copy at all). Nothing is waited on: an alarm ends a
// read that would wait.
TEST(RomFileTest, WhatStandsInTheStoredCopysPlaceIsNamed) {
    zadove::test::TempDir temp;
    const fs::path stored = temp.path() / rom_setup::kStoredName;
    std::vector<uint8_t> rom(rom_file::kRomSize, 0);
    const uint8_t header[4] = {0x80, 0x37, 0x12, 0x40};
    std::copy(std::begin(header), std::end(header), rom.begin());
    std::copy(rom_setup::kInternalName, rom_setup::kInternalName + std::strlen(rom_setup::kInternalName),
              rom.begin() + 0x20);
    const struct {
        const char* name;
        std::function<void()> make;
        rom_file::RomReadResult result;
        const char* reason;  // null: not looked at
    } cases[] = {
        {"nothing", [] {}, rom_file::RomReadResult::ReadFailed, ""},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(stored.c_str(), 0600), 0); }, rom_file::RomReadResult::ReadFailed,
         "the stored ROM is not a file"},
        {"a folder", [&] { fs::create_directory(stored); }, rom_file::RomReadResult::ReadFailed,
         "the stored ROM is not a file"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", stored); }, rom_file::RomReadResult::ReadFailed,
         "the stored ROM is not a file"},
        {"a link loop", [&] { fs::create_symlink(stored.filename(), stored); }, rom_file::RomReadResult::ReadFailed,
         "the stored ROM could not be read"},
        {"one byte past 16 MiB", [&] { zadove::test::write_bytes_file(stored, std::vector<uint8_t>(rom.size() + 1)); },
         rom_file::RomReadResult::WrongSize, "the stored ROM has 16777217 bytes, not 16 MiB"},
        {"one byte short of 16 MiB",
         [&] { zadove::test::write_bytes_file(stored, std::vector<uint8_t>(rom.size() - 1)); },
         rom_file::RomReadResult::WrongSize, "the stored ROM has 16777215 bytes, not 16 MiB"},
        {"a dump in big-endian order", [&] { zadove::test::write_bytes_file(stored, rom); },
         rom_file::RomReadResult::Ok, nullptr},
    };
    for (const auto& c : cases) {
        fs::remove_all(stored);
        c.make();
        alarm(10);
        std::vector<uint8_t> out{1};
        EXPECT_EQ(rom_file::read(stored, out), c.result) << c.name;
        EXPECT_EQ(out.size(), c.result == rom_file::RomReadResult::Ok ? rom.size() : 0u) << c.name;
        if (c.reason != nullptr) {
            EXPECT_EQ(rom_setup::refusal_reason(stored), c.reason) << c.name;
        }
        alarm(0);
    }
}
