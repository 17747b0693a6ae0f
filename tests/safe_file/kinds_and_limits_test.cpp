// The opener and the set-aside at the edges of what they take: what is no
// regular file behind a mount whose looks answer by the path, a link met by
// the walk of kernels without openat2, and a file larger than the memory a
// caller reads it into.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/files.h"
#include "zadove_test/fuse_view.h"

namespace {

namespace fs = std::filesystem;
using safe_file::ReadStatus;
using zadove::test::Mount;
using zadove::test::MountedFolder;
using zadove::test::TempDir;
using zadove::test::write_text_file;

// Behind a mount whose looks answer by the path a look tells a file's kind
// alone, and a regular file is proven by its bytes: what holds no bytes to
// prove it (a FIFO, a folder) is the one held by its kind, and is set
// aside as itself.
TEST(KindsAndLimits, WhatIsNoFileIsSetAsideByItsKindWhereLooksAnswerByThePath) {
    const struct {
        const char* name;
        fs::file_type type;
    } cases[] = {
        {"a FIFO", fs::file_type::fifo},
        {"a folder", fs::file_type::directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MountedFolder folder(Mount::AnswersByPath);
        const fs::path file = folder.here() / "taviks_revar.z64";
        if (c.type == fs::file_type::fifo) {
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        }
        if (c.type == fs::file_type::directory) fs::create_directory(file);
        const safe_file::ReadResult read = safe_file::read_file(file, 1);
        ASSERT_EQ(read.status, ReadStatus::NotAFile);
        ASSERT_TRUE(read.held);
        std::error_code ec;
        fs::path stray;
        const fs::path aside = safe_file::set_aside(file, read.held, ec, stray);
        EXPECT_FALSE(ec) << ec.message();
        EXPECT_EQ(aside, folder.here() / "taviks_revar.z64.unreadable");
        EXPECT_EQ(fs::symlink_status(aside).type(), c.type);
        EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
        EXPECT_EQ(stray, fs::path());
    }
}

// Where the kernel has no openat2, an entry is opened one name at a time:
// a link as the last name is refused (ELOOP) also where the caller asks
// only for a handle on the entry (O_PATH, which opens a link itself), as it
// is for a read.
TEST(KindsAndLimits, TheNameWalkRefusesALinkAsTheEntryForAHandleToo) {
    TempDir dir;
    write_text_file(dir / "pack" / "inside.png", "png");
    write_text_file(dir / "outside.png", "png");
    fs::create_symlink(dir / "outside.png", dir / "pack" / "link.png");
    const int root = ::open((dir / "pack").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root, 0);
    safe_file::use_name_walk_for_tests(true);
    for (const int flags : {O_PATH, O_RDONLY}) {
        SCOPED_TRACE(flags == O_PATH ? "a handle" : "a read");
        errno = 0;
        const int fd = safe_file::open_beneath(root, "link.png", flags);
        const int error = errno;
        if (fd >= 0) ::close(fd);
        EXPECT_LT(fd, 0);
        EXPECT_EQ(error, ELOOP);
        const int inside = safe_file::open_beneath(root, "inside.png", flags);
        EXPECT_GE(inside, 0);
        if (inside >= 0) ::close(inside);
    }
    safe_file::use_name_walk_for_tests(false);
    ::close(root);
}

// A file larger than the memory a caller reads it into is refused unread
// (TooLarge, with its size), as one past its limit is: nothing of it is
// read, and the descriptor stands where the open left it. One that grows
// past the memory after the open is refused too, read directly (through a
// mount that takes direct reads) or not.
TEST(KindsAndLimits, AFileLargerThanTheCallersMemoryIsRefused) {
    const struct {
        const char* name;
        bool grows;   // past the memory after the open
        bool direct;  // read directly
    } cases[] = {
        {"larger at the open", false, false},
        {"grown after the open", true, false},
        {"grown after the open, read directly", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MountedFolder folder(c.direct ? Mount::AnswersByPath : Mount::Plain);
        const fs::path file = folder.here() / "save.bin";
        write_text_file(file, std::string(c.grows ? 10 : 300, 's'));
        safe_file::OpenFile opened = safe_file::open_file(file, 4096);
        ASSERT_TRUE(opened);
        if (c.grows) write_text_file(file, std::string(300, 'g'));
        safe_file::read_directly_for_tests(c.direct);
        std::vector<uint8_t> memory(100, 0);
        size_t got = 99;
        const bool whole = safe_file::read_all(opened, std::span<uint8_t>(memory), got);
        safe_file::read_directly_for_tests(false);
        EXPECT_FALSE(whole);
        EXPECT_EQ(opened.status, ReadStatus::TooLarge);
        EXPECT_EQ(got, 0u);
        EXPECT_GT(opened.size, memory.size());
        if (!c.grows) {
            EXPECT_EQ(opened.size, 300u);
            EXPECT_EQ(::lseek(opened.fd(), 0, SEEK_CUR), 0) << "a file refused for its size was read";
            EXPECT_EQ(memory, std::vector<uint8_t>(100, 0));
        }
    }
}

// A folder in the place of the file takes no rename: a write's whole
// temporary file stays beside it, as the newest version the next write
// replaces, where the caller keeps whole ones; otherwise it goes.
TEST(KindsAndLimits, AWholeTemporaryFileStaysBesideAFolderInTheFilesPlaceWhereItIsKept) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "not kept");
        TempDir dir;
        write_text_file(dir / "mods.json" / "inside", "x");
        safe_file::Options options;
        options.keep_whole_temp = keep;
        safe_file::Failure failure = safe_file::Failure::None;
        EXPECT_FALSE(safe_file::write(dir / "mods.json", std::string_view("{\"mods\": []}"), options, &failure));
        EXPECT_EQ(failure, safe_file::Failure::Replace);
        std::vector<std::string> beside;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().filename() == "mods.json") continue;
            beside.push_back(entry.path().filename().string());
            EXPECT_TRUE(entry.path().filename().string().starts_with("mods.json.tmp.")) << entry.path();
            EXPECT_EQ(zadove::test::read_text_file(entry.path()), "{\"mods\": []}");
        }
        EXPECT_EQ(beside.size(), keep ? 1u : 0u);
        EXPECT_TRUE(fs::is_directory(dir / "mods.json"));
    }
}

}  // namespace
