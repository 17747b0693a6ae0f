// The ROM file reader on what may stand in a data folder in a file's place:
// nothing but a regular file is read, and nothing is waited on. Each case
// runs in a child whose alarm ends a read that waits, so a wait fails the
// test instead of holding it up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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
            const bool ok = ensure_rom(temp.path(), nullptr, false);
            std::exit(!ok && picker_calls == 1 && picker_reason == "the stored ROM is not a file" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "the stored ROM is not a file");
}

}  // namespace
