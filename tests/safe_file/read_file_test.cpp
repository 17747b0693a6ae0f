// The one opener of the user's files: what it reads, and what it refuses
// without waiting or reading (odd kinds under the name, files past a limit).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/sanitizers.h"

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
    ASSERT_TRUE(exact) << safe_file::words_for(exact);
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
        {"loop_a", ReadStatus::Failed, "could not be read (Too many levels of symbolic links)"},
        {"missing", ReadStatus::Missing, "could not be read (No such file or directory)"},
        {"plain/below", ReadStatus::Missing, "could not be read (Not a directory)"},
    };
    for (const Case& c : cases) {
        const auto result = read_file(dir / c.name, 1 << 20);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(safe_file::words_for(result), c.reason) << c.name;
        EXPECT_TRUE(result.bytes.empty()) << c.name;
    }
}

TEST(ReadFile, RefusesAFileLargerThanItsLimitUnread) {
    TempDir dir;
    write_text_file(dir / "big", std::string(1025, 'a'));
    const auto result = read_file(dir / "big", 1024);
    EXPECT_EQ(result.status, ReadStatus::TooLarge);
    EXPECT_EQ(result.size, 1025u);
    EXPECT_EQ(safe_file::words_for(result), "is larger than 1 KiB");
    // Held, to be told from another file, and never read.
    auto open = safe_file::open_file(dir / "big", 1024);
    EXPECT_FALSE(open);
    EXPECT_TRUE(open.held);
    std::string got = "left";
    EXPECT_FALSE(safe_file::read_all(open, got));
    EXPECT_EQ(got, "");
    EXPECT_EQ(open.status, ReadStatus::TooLarge);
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
        link{ReadStatus::Failed, "could not be read (Too many levels of symbolic links)"};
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
         {ReadStatus::Missing, "could not be read (No such file or directory)"},
         {ReadStatus::Missing, "could not be read (No such file or directory)"},
         ""},
        {"plain/below",
         {ReadStatus::Missing, "could not be read (Not a directory)"},
         {ReadStatus::Missing, "could not be read (Not a directory)"},
         ""},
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
            EXPECT_EQ(safe_file::words_for(result), expected.reason);
            EXPECT_EQ(result.bytes, expected.status == ReadStatus::Ok ? c.bytes : "");
        }
    }
    safe_file::use_name_walk_for_tests(false);
    ::close(root);
}

// One form of read_all: its bytes as text, true when Ok.
struct ReadForm {
    const char* name;
    std::function<bool(safe_file::OpenFile&, std::string&)> read;
};

template <typename Bytes>
ReadForm grown_form(const char* name) {
    return {name, [](safe_file::OpenFile& file, std::string& got) {
                // What the memory held before goes, whatever the outcome.
                Bytes out(3, 'z');
                const bool ok = safe_file::read_all(file, out);
                got.assign(out.begin(), out.end());
                return ok;
            }};
}

ReadForm span_form(size_t room) {
    return {"span", [room](safe_file::OpenFile& file, std::string& got) {
                std::vector<uint8_t> memory(room, 'z');
                size_t read = 99;
                const bool ok = safe_file::read_all(file, std::span(memory), read);
                EXPECT_TRUE(ok || read <= room);
                got.assign(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(ok ? read : 0));
                return ok;
            }};
}

// Each form reads the whole file into the caller's memory, as it is when
// read: a file that grew past its limit after the open is TooLarge, never
// cut to the limit; one cut short after the open is what is left of it.
TEST(ReadAll, EachFormReadsTheFileAsItIsWhenRead) {
    const ReadForm forms[] = {grown_form<std::vector<uint8_t>>("bytes"), grown_form<std::vector<char>>("chars"),
                              grown_form<std::string>("string"), span_form(16)};
    const struct {
        const char* name;
        std::string at_open;  // the file when it is opened
        std::string at_read;  // and when it is read
        uint64_t limit;
        ReadStatus status;
        uint64_t size;  // recorded after the read
    } cases[] = {
        {"whole", "abcdef", "abcdef", 16, ReadStatus::Ok, 6},
        {"empty", "", "", 16, ReadStatus::Ok, 0},
        {"exactly its limit", "abcdefgh", "abcdefgh", 8, ReadStatus::Ok, 8},
        {"grown within its limit", "abcd", "abcdefg", 8, ReadStatus::Ok, 7},
        {"grown past its limit", "abcd", std::string(20, 'g'), 8, ReadStatus::TooLarge, 9},
        {"cut short", "abcdefgh", "abc", 8, ReadStatus::Ok, 3},
        {"cut to nothing", "abcdefgh", "", 8, ReadStatus::Ok, 0},
    };
    for (const ReadForm& form : forms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(form.name) + ", " + c.name);
            TempDir dir;
            const fs::path path = dir / "file";
            write_text_file(path, c.at_open);
            safe_file::OpenFile file = safe_file::open_file(path, c.limit);
            ASSERT_TRUE(file) << safe_file::words_for(file);
            // Rewritten in place, so the descriptor sees it.
            ASSERT_EQ(::truncate(path.c_str(), 0), 0);
            {
                const int out = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                ASSERT_GE(out, 0);
                ASSERT_EQ(::write(out, c.at_read.data(), c.at_read.size()), static_cast<ssize_t>(c.at_read.size()));
                ::close(out);
            }
            std::string got;
            EXPECT_EQ(form.read(file, got), c.status == ReadStatus::Ok);
            EXPECT_EQ(file.status, c.status);
            EXPECT_EQ(got, c.status == ReadStatus::Ok ? c.at_read : "");
            EXPECT_EQ(file.size, c.size);
            // The descriptor stays open for the caller.
            EXPECT_GE(file.fd(), 0);
        }
    }
}

// Memory the caller owns that is smaller than the file: refused unread,
// whatever the limit; an outcome that is not Ok reads nothing.
TEST(ReadAll, ReadsNothingPastTheCallersMemoryNorFromAFileNotOpened) {
    TempDir dir;
    write_text_file(dir / "file", "abcdef");
    safe_file::OpenFile file = safe_file::open_file(dir / "file", 1 << 20);
    std::string got;
    EXPECT_FALSE(span_form(4).read(file, got));
    EXPECT_EQ(file.status, ReadStatus::TooLarge);
    EXPECT_EQ(safe_file::words_for(file), "is larger than 1 MiB");

    for (const ReadForm& form :
         {grown_form<std::vector<uint8_t>>("bytes"), grown_form<std::string>("string"), span_form(16)}) {
        SCOPED_TRACE(form.name);
        safe_file::OpenFile missing = safe_file::open_file(dir / "missing", 16);
        EXPECT_FALSE(form.read(missing, got));
        EXPECT_EQ(missing.status, ReadStatus::Missing);
        EXPECT_EQ(got, "");
    }
}

// Memory that cannot be had is a read that failed (ENOMEM), not a file cut
// short nor one too large: the file may be as sound as ever.
TEST(ReadAll, MemoryThatCannotBeHadIsAFailedRead) {
    if (zadove::test::kSanitized) GTEST_SKIP() << "the sanitizers' shadow memory needs the address space";
    TempDir dir;
    const fs::path path = dir / "large";
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 512 << 20), 0);
        ::close(fd);
    }
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        if (!zadove::test::cap_address_space(64 << 20)) return 2;
        safe_file::OpenFile file = safe_file::open_file(path, 1ull << 30);
        std::vector<uint8_t> bytes;
        if (!file || safe_file::read_all(file, bytes)) return 3;
        std::printf("%d %s", int(file.status), safe_file::words_for(file).c_str());
        return file.status == ReadStatus::Failed && file.error == ENOMEM && bytes.empty() ? 0 : 1;
    });
    EXPECT_TRUE(zadove::test::exited_with(run, 0));
    EXPECT_EQ(run.output, std::to_string(int(ReadStatus::Failed)) + " could not be read (Cannot allocate memory)");
}

// Through a FUSE mount whose looks answer by the path, a read stops at the
// size the kernel cached for the file the name held before another program
// wrote it directly, once or at each read until the size is asked again.
// The opener reads the file again (through the cache until a read got the
// size asked afresh, or directly where the file system takes it, which no
// cached size cuts) until a read agrees with the one before: what every form
// of read returns is the whole file, never a cut one (a settings file read
// key by key would lose its last keys to the defaults). One cut at every
// read is not taken for whole: it is a read that failed, and the file is
// kept as it is.
TEST(ReadFile, AReadCutByAMountIsReadAgainUntilItIsWhole) {
    const struct {
        const char* name;
        int cut;  // reads cut short
        bool whole;
    } cases[] = {
        {"cut once", 1, true},
        {"cut at two reads, as a cached size cuts them", 2, true},
        {"cut at every read", safe_file::kMaxWholeReads, false},
    };
    enum class Form { ReadFile, ReadFileAt, IntoTheCallersMemory };
    const struct {
        const char* name;
        Form form;
    } forms[] = {
        {"read_file", Form::ReadFile},
        {"read_file_at", Form::ReadFileAt},
        {"open_file, read_all into the caller's memory", Form::IntoTheCallersMemory},
    };
    const std::string text = "[display]\nscale=2\n[audio]\nvolume=40\n";
    for (const bool direct : {false, true}) {
        for (const auto& form : forms) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", " + form.name + (direct ? ", read directly" : ""));
                TempDir dir;
                const fs::path file = dir / "settings.ini";
                write_text_file(file, text);
                const int folder = ::open(dir.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
                ASSERT_GE(folder, 0);
                safe_file::answer_fstat_by_path_for_tests(true);
                safe_file::read_directly_for_tests(direct);
                safe_file::cut_reads_for_tests(c.cut, 12);
                safe_file::ReadResult read;
                switch (form.form) {
                    case Form::ReadFile:
                        read = read_file(file, 4096);
                        break;
                    case Form::ReadFileAt:
                        read = safe_file::read_file_at(folder, "settings.ini", 4096);
                        break;
                    case Form::IntoTheCallersMemory: {
                        safe_file::OpenFile opened = safe_file::open_file(file, 4096);
                        std::vector<uint8_t> memory(4096);
                        size_t got = 0;
                        if (safe_file::read_all(opened, memory, got))
                            read.bytes.assign(memory.begin(), memory.begin() + got);
                        static_cast<safe_file::ReadOutcome&>(read) = std::move(opened);
                        break;
                    }
                }
                safe_file::cut_reads_for_tests(0, 0);
                safe_file::read_directly_for_tests(false);
                safe_file::answer_fstat_by_path_for_tests(false);
                ::close(folder);
                if (c.whole || direct) {
                    EXPECT_EQ(read.status, ReadStatus::Ok) << safe_file::words_for(read);
                    EXPECT_EQ(read.bytes, text);
                    EXPECT_EQ(read.size, text.size());
                    EXPECT_TRUE(read.held.is_at(file));
                    continue;
                }
                EXPECT_EQ(read.status, ReadStatus::Failed);
                EXPECT_EQ(read.error, EAGAIN);
                EXPECT_TRUE(read.bytes.empty());
                const safe_file::HandledRead handled =
                    safe_file::handle_read(safe_file::UserFile::Settings, file, read);
                EXPECT_EQ(handled.action, safe_file::OnRead::Keep) << handled.note;
                EXPECT_EQ(zadove::test::read_text_file(file), text);
                EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
            }
        }
    }
}

// Whether a file read still stands under its name is one check, and each
// thing a look or the bytes can tell decides it: nothing under the name, no
// file held, another file (its numbers, or where looks answer by the path,
// its kind and its bytes), a link to it (followed or not), and bytes that
// read otherwise at each read, which prove nothing there. Another file with
// the very same bytes is told apart only by a look that tells numbers.
TEST(HeldFile, IsFoundUnderANameByWhatALookOrItsBytesTell) {
    using Links = safe_file::HeldFile::Links;
    const std::string kRead = "[display]\nscale=2\n";
    const struct {
        const char* name;
        std::function<void(const fs::path&)> then;  // done after the read
        Links links;
        bool held;  // the read holds its file
        bool plain, by_path;
    } cases[] = {
        {"the file read", [](const fs::path&) {}, Links::NotFollowed, true, true, true},
        {"no file held", [](const fs::path&) {}, Links::NotFollowed, false, false, false},
        {"nothing under the name", [](const fs::path& file) { fs::remove(file); }, Links::NotFollowed, true, false,
         false},
        {"another file of other bytes",
         [](const fs::path& file) {
             write_text_file(file.string() + ".new", "[display]\nscale=3\n");
             fs::rename(file.string() + ".new", file);
         },
         Links::NotFollowed, true, false, false},
        {"another file of the same bytes",
         [&](const fs::path& file) {
             write_text_file(file.string() + ".new", kRead);
             fs::rename(file.string() + ".new", file);
         },
         Links::NotFollowed, true, false, true},
        {"a FIFO in its place",
         [](const fs::path& file) {
             fs::remove(file);
             ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
         },
         Links::Follow, true, false, false},
        {"the file read rewritten where it stands", [](const fs::path& file) { write_text_file(file, "[audio]\n"); },
         Links::NotFollowed, true, true, true},
        {"bytes read otherwise at each read", [](const fs::path&) { safe_file::cut_reads_for_tests(1'000'000, 3); },
         Links::NotFollowed, true, true, false},
    };
    for (const bool by_path : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (by_path ? ", looks answer by the path" : ""));
            TempDir dir;
            const fs::path file = dir / "settings.ini";
            write_text_file(file, kRead);
            safe_file::answer_fstat_by_path_for_tests(by_path);
            safe_file::ReadResult read = read_file(file, 64);
            ASSERT_TRUE(read);
            if (!c.held) read.held = safe_file::HeldFile();
            c.then(file);
            EXPECT_EQ(read.held.is_at(file, c.links), by_path ? c.by_path : c.plain);
            safe_file::cut_reads_for_tests(0, 0);
            safe_file::answer_fstat_by_path_for_tests(false);
        }
    }
    // A link to the file read is not the file, unless it is followed.
    for (const bool by_path : {false, true}) {
        SCOPED_TRACE(by_path ? "a link, looks answer by the path" : "a link");
        TempDir dir;
        write_text_file(dir / "elsewhere.ini", kRead);
        fs::create_symlink(dir / "elsewhere.ini", dir / "settings.ini");
        safe_file::answer_fstat_by_path_for_tests(by_path);
        const safe_file::ReadResult read = read_file(dir / "settings.ini", 64);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read.held.is_at(dir / "settings.ini", Links::NotFollowed));
        EXPECT_TRUE(read.held.is_at(dir / "settings.ini", Links::Follow));
        safe_file::answer_fstat_by_path_for_tests(false);
    }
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
