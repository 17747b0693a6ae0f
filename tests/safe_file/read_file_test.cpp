// The one opener of the user's files: what it reads, and what it refuses
// without waiting or reading (odd kinds under the name, files past a limit).
#include <fcntl.h>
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

// Beneath a folder's descriptor: what lies inside is read, what leads out
// is refused unread, and nothing waits; the kernel's resolution follows a
// link that stays inside, the walk for kernels without it follows none.
TEST(ReadFile, OpensBeneathAFolderAndNeverOutOfIt) {
    TempDir dir;
    const fs::path folder = dir / "folder";
    fs::create_directories(folder / "sub");
    write_text_file(folder / "plain", "x");
    write_text_file(folder / "sub" / "inner", "y");
    write_text_file(dir / "secret", "s");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    fs::create_symlink("sub/inner", folder / "inside");
    fs::create_symlink(dir / "secret", folder / "away");
    fs::create_symlink("../secret", folder / "up");
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_directory_symlink("..", folder / "sub" / "parent");
    const int root = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    struct Outcome {
        ReadStatus status;
        const char* reason;
    };
    const Outcome read_x{ReadStatus::Ok, ""}, out{ReadStatus::Failed, "leads out of its folder"},
        link{ReadStatus::Failed, "Too many levels of symbolic links"};
    struct Case {
        std::string name;
        Outcome kernel, walk;
        const char* bytes;
    };
    const Case cases[] = {
        {"plain", read_x, read_x, "x"},
        {"./sub//inner", read_x, read_x, "y"},
        {"inside", read_x, link, "y"},
        {"fifo", {ReadStatus::NotAFile, "is not a file"}, {ReadStatus::NotAFile, "is not a file"}, ""},
        {"sub", {ReadStatus::NotAFile, "is not a file"}, {ReadStatus::NotAFile, "is not a file"}, ""},
        {"missing",
         {ReadStatus::Missing, "No such file or directory"},
         {ReadStatus::Missing, "No such file or directory"},
         ""},
        {"plain/below", {ReadStatus::Missing, "Not a directory"}, {ReadStatus::Missing, "Not a directory"}, ""},
        {"../secret", out, out, ""},
        {"sub/../plain", out, out, ""},
        {(dir / "secret").string(), out, out, ""},
        {"away", out, link, ""},
        {"up", out, link, ""},
        {"zero", out, link, ""},
        {"sub/parent/plain", read_x, link, "x"},
    };
    for (const bool walk : {false, true}) {
        safe_file::use_name_walk_for_tests(walk);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name + (walk ? " (walk)" : " (kernel)"));
            const Outcome& expected = walk ? c.walk : c.kernel;
            const auto result = safe_file::read_file_at(root, c.name, 1 << 20);
            EXPECT_EQ(result.status, expected.status);
            EXPECT_EQ(result.reason(), expected.reason);
            EXPECT_EQ(result.bytes, expected.status == ReadStatus::Ok ? c.bytes : "");
        }
    }
    safe_file::use_name_walk_for_tests(false);
    ::close(root);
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
