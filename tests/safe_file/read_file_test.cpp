// The one opener of the user's files: what it reads, and what it refuses
// without waiting or reading (odd kinds under the name, files past a limit).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "safe_file/read_file.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
using safe_file::read_file;
using safe_file::ReadStatus;
using zadove::test::TempDir;
using zadove::test::write_text_file;

TEST(ReadFile, ReadsARegularFileWithinItsLimit) {
    TempDir dir;
    write_text_file(dir / "a.json", "{\"x\": 1}");
    const auto exact = read_file(dir / "a.json", 8);
    ASSERT_TRUE(exact) << exact.reason();
    EXPECT_EQ(exact.bytes, "{\"x\": 1}");
    write_text_file(dir / "empty", "");
    const auto empty = read_file(dir / "empty", 0);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.bytes.empty());
}

TEST(ReadFile, RefusesOddKindsWithoutWaiting) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir / "folder");
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(dir / "loop_b", dir / "loop_a");
    fs::create_symlink(dir / "loop_a", dir / "loop_b");
    write_text_file(dir / "plain", "x");
    struct Case {
        const char* name;
        ReadStatus status;
        const char* reason;
    };
    const Case cases[] = {
        {"fifo", ReadStatus::NotAFile, "is not a file"},
        {"folder", ReadStatus::NotAFile, "is not a file"},
        {"zero", ReadStatus::NotAFile, "is not a file"},
        {"loop_a", ReadStatus::Failed, "Too many levels of symbolic links"},
        {"missing", ReadStatus::Missing, "No such file or directory"},
        {"plain/below", ReadStatus::Missing, "Not a directory"},
    };
    for (const Case& c : cases) {
        const auto result = read_file(dir / c.name, 1 << 20);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.reason(), c.reason) << c.name;
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

TEST(ReadFile, RefusesAFileLargerThanItsLimitUnread) {
    TempDir dir;
    write_text_file(dir / "big", std::string(1025, 'a'));
    const auto result = read_file(dir / "big", 1024);
    EXPECT_EQ(result.status, ReadStatus::TooLarge);
    EXPECT_EQ(result.size, 1025u);
    EXPECT_EQ(result.reason(), "is larger than 1 KiB");
    const auto open = safe_file::open_file(dir / "big", 1024);
    EXPECT_FALSE(open);
    EXPECT_LT(open.fd(), 0);
}

TEST(ReadFile, DescribesSizesAsMessagesShowThem) {
    EXPECT_EQ(safe_file::describe_size(1), "1 byte");
    EXPECT_EQ(safe_file::describe_size(300), "300 bytes");
    EXPECT_EQ(safe_file::describe_size(512 << 10), "512 KiB");
    EXPECT_EQ(safe_file::describe_size(1 << 20), "1 MiB");
    EXPECT_EQ(safe_file::describe_size(3 << 19), "1.5 MiB");
    EXPECT_EQ(safe_file::describe_size(32ull << 20), "32 MiB");
}

}  // namespace
