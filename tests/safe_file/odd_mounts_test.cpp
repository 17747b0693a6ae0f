// The writer where the folder's file system proves little of which file is
// which: a read-back that cannot be read, a mount that gives its files new
// numbers at every look. What the folder holds after each write, and what
// the write said.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/files.h"
#include "zadove_test/fuse_view.h"
#include "zadove_test/sanitizers.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

// Every name in `folder` with what it holds.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found[entry.path().filename().string()] = read_text_file(entry.path());
    }
    return found;
}

// The seams of a mount, set for a case and put back when it goes.
struct MountSeams {
    bool by_path = false;
    bool renumbered = false;
    int read_backs_fail = 0;
    bool reads_never_whole = false;

    void set() const {
        safe_file::answer_fstat_by_path_for_tests(by_path);
        safe_file::renumber_files_for_tests(renumbered);
        safe_file::fail_read_backs_for_tests(read_backs_fail);
        // Every read through the cache ends at once, short of the size the
        // file system tells.
        safe_file::cut_reads_for_tests(reads_never_whole ? 1'000'000'000 : 0, 0);
        // A write that took its own file for another writer's would wait
        // for it: it fails at once instead.
        safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(1));
    }
    static void clear() {
        MountSeams{}.set();
        safe_file::set_other_writer_wait_for_tests({});
    }
};

safe_file::Options options_of(safe_file::Options::TempName temp_name) {
    safe_file::Options options;
    options.temp_name = temp_name;
    return options;
}

// A write whose file cannot be read back to check it (an I/O error at each
// read, or a mount whose reads never come to the file's end) puts nothing in
// place and says why in those words, never as another program's doing; its
// temporary file goes, and the file and its backup stay as they were.
TEST(OddMounts, AReadBackThatCannotBeReadIsToldAsSuchAndLeavesNothing) {
    constexpr auto kFixed = safe_file::Options::TempName::Fixed;
    constexpr auto kUnique = safe_file::Options::TempName::Unique;
    constexpr MountSeams kIoError{.read_backs_fail = EIO}, kNeverWhole{.by_path = true, .reads_never_whole = true},
        kRenumbered{.renumbered = true, .reads_never_whole = true};
    const char* const kIoWords = "Input/output error";
    const char* const kNeverWholeWords = "no read of it through this folder's file system came to its end";
    const struct {
        const char* name;
        MountSeams mount;
        safe_file::Options::TempName temp_name;
        bool existing;        // a file stands there already, which the backup copies
        const char* checked;  // the temporary file's name, or its start for a name of its own
        const char* why;      // EIO, and these words
    } cases[] = {
        {"an I/O error, fixed name", kIoError, kFixed, false, "settings.ini.temp", kIoWords},
        {"an I/O error, fixed name, backup", kIoError, kFixed, true, "settings.ini.bak.temp", kIoWords},
        {"an I/O error, name of its own, backup", kIoError, kUnique, true, "settings.ini.bak.tmp.", kIoWords},
        {"reads never whole, fixed name", kNeverWhole, kFixed, false, "settings.ini.temp", kNeverWholeWords},
        {"reads never whole, name of its own", kNeverWhole, kUnique, false, "settings.ini.tmp.", kNeverWholeWords},
        {"renumbered, reads never whole", kRenumbered, kFixed, false, "settings.ini.temp", kNeverWholeWords},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        if (c.existing) write_text_file(file, "old");
        const auto before = contents_of(dir.path());
        c.mount.set();
        errno = 0;
        safe_file::Failure failure = safe_file::Failure::None;
        const bool written = safe_file::write(file, std::string_view("new"), options_of(c.temp_name), &failure);
        const int error = errno;
        const std::string why = safe_file::why_write_failed(error);
        MountSeams::clear();
        EXPECT_FALSE(written);
        EXPECT_EQ(error, EIO);
        EXPECT_EQ(failure, safe_file::Failure::Replace);
        const std::string start = "its temporary file " + (dir / c.checked).string();
        const std::string end =
            " could not be read back to check it before it was put in place (" + std::string(c.why) + ")";
        EXPECT_TRUE(why.starts_with(start) && why.ends_with(end)) << why;
        EXPECT_EQ(contents_of(dir.path()), before) << "the folder is not as it was";
    }
}

// Through a mount whose reads never come to a file's end, the file to be
// kept as the backup cannot be read whole either: the write fails there,
// and leaves no temporary file of its own that no read could prove its own,
// which the next write would wait for as for another program's write. So
// the next write fails at once too, for the same reason, and the folder
// stays as it was; another program's file found in its place goes back.
TEST(OddMounts, AWriteWhoseBackupCannotBeReadWholeLeavesNothing) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    write_text_file(file, "old");
    const auto before = contents_of(dir.path());
    MountSeams{.by_path = true, .reads_never_whole = true}.set();
    std::vector<std::string> told;
    for (int write = 0; write < 2; write++) {
        errno = 0;
        safe_file::Failure failure = safe_file::Failure::None;
        EXPECT_FALSE(safe_file::write(file, std::string_view("new"), {}, &failure));
        told.push_back(safe_file::why_write_failed(errno));
        EXPECT_EQ(failure, safe_file::Failure::Replace);
    }
    // Another program's file, which reads whole, put in its place once it is
    // under a name of its own, goes back under the fixed name.
    safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path& name) {
        if (step != safe_file::WriteStep::MovedToOwnName) return;
        write_text_file(dir / "theirs", "");
        fs::rename(dir / "theirs", name);
    });
    EXPECT_FALSE(safe_file::write(file, std::string_view("new")));
    told.push_back(safe_file::why_write_failed(errno));
    safe_file::on_write_step_for_tests({});
    MountSeams::clear();
    const std::string words = file.string() + " was rewritten each time it was read to be kept as its backup";
    EXPECT_EQ(told, (std::vector<std::string>{words, words, words}));
    auto theirs = before;
    theirs["settings.ini.temp"] = "";
    EXPECT_EQ(contents_of(dir.path()), theirs) << "the folder is not as it was";
}

// A mount that gives its files new numbers at every look (a FUSE file
// system with its attribute cache off): the numbers prove nothing, so the
// writer proves its files by their bytes. Every write succeeds at once,
// through the fixed name and names of its own, what killed writers left goes,
// and nothing else is left: no file made for each number that differed, and
// no wait for a "writer" that is the write itself.
TEST(OddMounts, AMountThatRenumbersItsFilesAtEachLookTakesEveryWrite) {
    const struct {
        const char* name;
        const char* file;
        safe_file::Options::TempName temp_name;
        const char* left;  // what a killed writer left
    } cases[] = {
        {"mods.json, fixed names", "mods.json", safe_file::Options::TempName::Fixed, "mods.json.temp"},
        {"a save, names of their own", "game.bin", safe_file::Options::TempName::Unique, "game.bin.tmp.Ab12Cd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / c.file;
        write_text_file(dir / c.left, "a killed writer's");
        MountSeams{.renumbered = true}.set();
        for (const char* text : {"one", "two", "three"}) {
            errno = 0;
            const bool written = safe_file::write(file, std::string_view(text), options_of(c.temp_name));
            const int error = errno;
            EXPECT_TRUE(written) << text << ": " << safe_file::why_write_failed(error);
        }
        MountSeams::clear();
        const std::map<std::string, std::string> expected{{c.file, "three"}, {std::string(c.file) + ".bak", "two"}};
        EXPECT_EQ(contents_of(dir.path()), expected);
    }
}

// A writer program of many_writes, started with `preload` (none: empty),
// what it says read from `output`.
struct Writer {
    pid_t pid = -1;
    int output = -1;
};

Writer start_writer(const fs::path& file, char letter, int writes, size_t size, const std::string& preload) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const std::string letters(1, letter), count = std::to_string(writes), bytes = std::to_string(size);
    const std::string preloaded = "LD_PRELOAD=" + preload;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        if (!preload.empty()) ::putenv(const_cast<char*>(preloaded.c_str()));
        ::execl(MANY_WRITES, MANY_WRITES, file.c_str(), letters.c_str(), count.c_str(), bytes.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    return {pid, out[0]};
}

// What the writer said, once it ended; "exit <code>" where it did not end
// of itself with 0.
std::string finish(const Writer& writer) {
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = ::read(writer.output, buffer, sizeof buffer)) != 0;) {
        if (n > 0) said.append(buffer, static_cast<size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    ::close(writer.output);
    int status = 0;
    while (::waitpid(writer.pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) said += "exit " + std::to_string(status);
    return said;
}

// Four programs writing mods.json on one folder at the same moment, each
// over the others' writes: where flock is made of record locks (NFS; a
// preloaded library has it so), a close of any descriptor of a file lets
// the process's record lock go, the writer's own read-back of its temporary
// file included. The writes keep apart there as with the local flock: none
// takes another's file for a killed writer's, so none fails; what is read
// under the name is always one whole version, and nothing is left.
TEST(OddMounts, WritersKeepApartWhereFlockIsMadeOfRecordLocks) {
    constexpr int kWriters = 4, kWrites = 100;
    constexpr size_t kSize = 4096;
    using zadove::test::Mount;
    const struct {
        const char* name;
        std::string preload;
        Mount mount;
    } cases[] = {
        {"the local flock", "", Mount::Plain},
        {"flock made of record locks", RECORD_LOCKS, Mount::Plain},
        {"flock made of record locks, through FUSE", RECORD_LOCKS, Mount::Fuse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.preload.empty() && zadove::test::kSanitized) {
            std::printf("skipped: the sanitizers' runtime must come before a preloaded library\n");
            continue;
        }
        const zadove::test::MountedFolder folder(c.mount);
        if (!folder.why_not().empty()) {
            std::printf("skipped: %s\n", folder.why_not().c_str());
            continue;
        }
        // The writers write where the mount is; the test reads beside it.
        const fs::path file = folder.here() / "mods.json", seen = folder.beside() / "mods.json";
        std::vector<Writer> writers;
        for (int w = 0; w < kWriters; w++) {
            writers.push_back(start_writer(file, static_cast<char>('a' + w), kWrites, kSize, c.preload));
            ASSERT_GT(writers.back().pid, 0);
        }
        const auto whole = [&](const std::string& text) {
            return text.size() == kSize && text.find_first_not_of(text[0]) == std::string::npos;
        };
        // Read until every writer is done: each wrote its last.
        for (bool running = true; running;) {
            if (fs::exists(seen)) {
                const std::string text = read_text_file(seen);
                EXPECT_TRUE(text.empty() || whole(text)) << "read " << text.size() << " bytes";
            }
            running = false;
            for (const Writer& writer : writers) {
                siginfo_t ended{};
                running = running ||
                          (::waitid(P_PID, static_cast<id_t>(writer.pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                           ended.si_pid == 0);
            }
        }
        for (const Writer& writer : writers) {
            const std::string said = finish(writer);
            if (c.mount != Mount::Fuse) {
                EXPECT_EQ(said, "0 of " + std::to_string(kWrites) + " failed\n");
                continue;
            }
            // Through FUSE another writer's rename can hide the file from an
            // open for a moment, which the writer tells as what it is; never
            // as another's write taking its temporary file, which a lock let
            // go would be.
            const size_t reasons = said.find('\n') + 1;
            ASSERT_NE(reasons, 0u) << said;
            for (size_t at = reasons; at < said.size();) {
                const size_t end = said.find('\n', at);
                const std::string reason = said.substr(at, end - at);
                EXPECT_NE(reason.find("another program's renames through this folder's file system moved it meanwhile"),
                          std::string::npos)
                    << said;
                at = end == std::string::npos ? said.size() : end + 1;
            }
        }
        EXPECT_TRUE(whole(read_text_file(seen)));
        EXPECT_TRUE(whole(read_text_file(folder.beside() / "mods.json.bak")));
        std::map<std::string, std::string> left = contents_of(folder.beside());
        left.erase("mods.json");
        left.erase("mods.json.bak");
        EXPECT_TRUE(left.empty()) << left.size() << " files left, the first " << left.begin()->first;
    }
}

}  // namespace
