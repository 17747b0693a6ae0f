// The crash-safe rewrite: what stands under the file's name and its backup
// after each write, after a refused write, and beside a damaged main file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/child_process.h"
#include "folder_files.h"
#include "zadove_test/files.h"
#include "zadove_test/fuse_view.h"
#include "zadove_test/stuck_mount.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::read_text_file;
using zadove::test::StuckMount;
using zadove::test::suffixed;
using zadove::test::TempDir;
using zadove::test::wait_until;
using zadove::test::write_text_file;

using safe_file_test::files_in;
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
    safe_file::Failure failure = safe_file::Failure::None;
    EXPECT_FALSE(safe_file::write(file, std::string_view("newer"), {}, &failure));
    EXPECT_EQ(failure, safe_file::Failure::Create);
    EXPECT_EQ(read_text_file(file), "new");
    EXPECT_EQ(read_text_file(dir / "save.bin.bak"), "old");
}

TEST(SafeFileTest, AFolderInThePlaceOfTheFileIsRefused) {
    TempDir dir;
    fs::create_directories(dir / "rom.z64");
    safe_file::Options options;
    options.keep_backup = false;
    EXPECT_FALSE(safe_file::write(dir / "rom.z64", std::string_view("x"), options));
    EXPECT_TRUE(fs::is_directory(dir / "rom.z64"));
    EXPECT_EQ(files_in(dir.path()), 1u);  // no temporary file left behind
}

TEST(SafeFileTest, UniqueTemporaryNamesAndNoBackupWhenAskedSo) {
    TempDir dir;
    const fs::path file = dir / "taviks_revar.z64";
    safe_file::Options options;
    options.temp_name = safe_file::Options::TempName::Unique;
    options.keep_backup = false;
    ASSERT_TRUE(safe_file::write(file, std::string_view("first"), options));
    ASSERT_TRUE(safe_file::write(file, std::string_view("second"), options));
    EXPECT_EQ(read_text_file(file), "second");
    EXPECT_EQ(files_in(dir.path()), 1u);
}

// A folder, made, whose path is `length` long: `base`, then folders of up
// to 200 letters.
fs::path folder_of_length(const fs::path& base, size_t length) {
    std::string path = base.string();
    while (path.size() < length) {
        const size_t room = length - path.size() - 1;
        size_t name = std::min<size_t>(200, room);
        // Never a "/" left with no letter after it.
        if (room - name == 1) name--;
        path += "/" + std::string(name, 'd');
    }
    fs::create_directories(path);
    return path;
}

// A file whose temporary name would be past the system's bound on a path
// (PATH_MAX, its end included), or whose folder is: the write fails as the
// system would (Create, ENAMETOOLONG) before it makes or enters anything,
// its look for what killed writers left included. The end, come over it
// then (a signal's handler), finds no name of the write's, where one cut to
// the room of the table of writes would be another file's: the empty file
// "<file>.tem" beside "<file>.temp" stays.
TEST(SafeFileTest, ANamePastTheSystemsBoundIsRefusedBeforeAnythingIsMade) {
    const struct {
        const char* name;
        safe_file::Options::TempName temp_name;
        size_t suffix;  // the temporary name's length past the file's
        bool folder_past = false;
    } cases[] = {
        {"its temporary name one past the bound", safe_file::Options::TempName::Fixed, 5},
        {"its name of its own one past the bound", safe_file::Options::TempName::Unique, 11},
        {"its folder past the bound", safe_file::Options::TempName::Fixed, 5, true},
        {"its folder past the bound, a name of its own", safe_file::Options::TempName::Unique, 11, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        safe_file::resume_writes_for_tests();
        TempDir dir;
        const std::string base = "save.bin";
        fs::path file;
        if (c.folder_past) {
            file = dir / std::string(4 * PATH_MAX, 'd') / base;
        } else {
            file = folder_of_length(dir.path(), PATH_MAX - c.suffix - base.size() - 1) / base;
            ASSERT_EQ(file.native().size() + c.suffix, size_t{PATH_MAX});
            write_text_file(suffixed(file, ".tem"), "");
        }
        bool stepped = false;
        safe_file::on_write_step_for_tests([&](safe_file::WriteStep, const fs::path&) {
            stepped = true;
            safe_file::remove_temps_under_way();
        });
        safe_file::Options options;
        options.temp_name = c.temp_name;
        safe_file::Failure failure = safe_file::Failure::None;
        errno = 0;
        const bool written = safe_file::write(file, std::string_view("new"), options, &failure);
        const int error = errno;
        safe_file::on_write_step_for_tests({});
        safe_file::resume_writes_for_tests();
        EXPECT_FALSE(written);
        EXPECT_EQ(failure, safe_file::Failure::Create);
        EXPECT_EQ(error, ENAMETOOLONG);
        EXPECT_FALSE(stepped) << "the write made or entered a name past the bound";
        if (!c.folder_past) {
            EXPECT_TRUE(fs::exists(suffixed(file, ".tem"))) << "the end removed another file";
            EXPECT_EQ(files_in(file.parent_path()), 1u);
        }
    }
}

// Links put beside the file (a hostile pack or data folder) under the names
// the writer uses: nothing is written through them, outside files stay as
// they were, and the file under its name is the new one, not a link.
TEST(SafeFileTest, NoWriteGoesThroughALinkUnderAnyOfTheWritersNames) {
    const struct {
        const char* link;  // the name that is a link to an outside file
        const char* temp_suffix;
        const char* backup_suffix;
    } cases[] = {
        {"orva.json.new", ".new", ".old"},   {"orva.json.old.new", ".new", ".old"},
        {"orva.json.old", ".new", ".old"},   {"orva.json", ".new", ".old"},
        {"orva.json.temp", ".temp", ".bak"}, {"orva.json.bak.temp", ".temp", ".bak"},
        {"orva.json.bak", ".temp", ".bak"},  {"orva.json", ".temp", ""},
        {"orva.json.temp", ".temp", ""},     {"orva.json", "", ".bak"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.link) + " with " + c.temp_suffix + "/" + c.backup_suffix;
        TempDir dir;
        fs::create_directories(dir / "pack");
        const fs::path file = dir / "pack" / "orva.json";
        const fs::path outside = dir / "outside.json";
        write_text_file(outside, "outside");
        safe_file::Options options;
        // An empty suffix in the table: a unique temporary name, or no backup.
        if (*c.temp_suffix != '\0') {
            options.temp_suffix = c.temp_suffix;
        } else {
            options.temp_name = safe_file::Options::TempName::Unique;
        }
        if (*c.backup_suffix != '\0') {
            options.backup_suffix = c.backup_suffix;
        } else {
            options.keep_backup = false;
        }
        if (fs::path(c.link) != "orva.json") {
            ASSERT_TRUE(safe_file::write(file, std::string_view("old"), options)) << label;
        }
        fs::remove(dir / "pack" / c.link);
        fs::create_symlink(outside, dir / "pack" / c.link);

        ASSERT_TRUE(safe_file::write(file, std::string_view("new"), options)) << label;
        EXPECT_EQ(read_text_file(outside), "outside") << label;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file))) << label;
        EXPECT_EQ(read_text_file(file), "new") << label;
        // Beside it at most the backup, of the old file: a link that was
        // the file is not followed into the backup.
        for (const auto& entry : fs::directory_iterator(dir / "pack")) {
            EXPECT_FALSE(entry.is_symlink()) << label << ": " << entry.path();
            if (entry.path() == file) continue;
            EXPECT_EQ(entry.path().filename(), "orva.json" + std::string(c.backup_suffix)) << label;
            EXPECT_EQ(read_text_file(entry.path()), "old") << label;
        }
    }
}

// What a writer killed between creating its temporary file and renaming it
// leaves: the file under its unique name, held by no one. The next write of
// the same file removes it; a temporary file another writer still holds
// (locked), and names that are not this file's, stay: another file's,
// shorter or longer than a name of its own (another program's, of seven
// letters; one with a suffix after it), or of other letters.
TEST(SafeFileTest, AKilledWritersTemporaryFileGoesAtTheNextWrite) {
    TempDir dir;
    const fs::path file = dir / "taviks_revar.z64";
    safe_file::Options options;
    options.temp_name = safe_file::Options::TempName::Unique;
    options.keep_backup = false;
    write_text_file(dir / "taviks_revar.z64.tmp.Ab12Cd", std::string(4096, 'x'));
    const fs::path held = dir / "taviks_revar.z64.tmp.Held01";
    write_text_file(held, "being written");
    const int held_fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held_fd, 0);
    ASSERT_EQ(::flock(held_fd, LOCK_EX), 0);
    const char* const others[] = {"other.z64.tmp.Ab12Cd", "taviks_revar.z64.tmp.Ab12", "taviks_revar.z64.tmp.Ab-12C",
                                  "taviks_revar.z64.tmp.Ab12Cde", "taviks_revar.z64.tmp.Ab12Cd.backup"};
    for (const char* other : others) write_text_file(dir / other, "not ours");

    ASSERT_TRUE(safe_file::write(file, std::string_view("image"), options));
    EXPECT_EQ(read_text_file(file), "image");
    EXPECT_FALSE(fs::exists(dir / "taviks_revar.z64.tmp.Ab12Cd"));
    EXPECT_TRUE(fs::exists(held)) << "a writer still at work keeps its file";
    for (const char* other : others) EXPECT_TRUE(fs::exists(dir / other)) << other;
    EXPECT_EQ(files_in(dir.path()), 7u);
    ::close(held_fd);
}

// Two programs (or two threads of one) that rewrite the same file at the
// same moment, backup included, through the fixed temporary names (which
// each holds locked until its file is in place, and the other waits for) or
// through names of their own: every write of both succeeds, whatever is
// read under the file's name or its backup's at any moment is one whole
// version, never an empty or cut one, and what a killed writer left (a
// temporary file of each name) is gone once they are done.
// Where the locks do not meet (a flock that locks nothing), each may take the
// other's temporary file for a killed writer's: a write whose file was taken
// fails and says so, but nothing torn is ever put in place, and what is left
// goes at the next write.
TEST(SafeFileTest, TwoWritersAtOnceOnOneFileKeepItWholeAndBothSucceed) {
    constexpr size_t kSize = 4096;
    constexpr int kWrites = 200;
    const struct {
        const char* name;
        safe_file::Options::TempName temp_name;
        bool threads;      // two threads of one program, not two programs
        const char* left;  // the suffix of what a killed writer left
        bool locks_meet;
    } cases[] = {
        {"two programs, fixed names", safe_file::Options::TempName::Fixed, false, ".temp", true},
        {"two programs, names of their own", safe_file::Options::TempName::Unique, false, ".tmp.Ab12Cd", true},
        {"two threads, fixed names", safe_file::Options::TempName::Fixed, true, ".temp", true},
        {"two programs, fixed names, locks that do not meet", safe_file::Options::TempName::Fixed, false, ".temp",
         false},
        {"two programs, names of their own, locks that do not meet", safe_file::Options::TempName::Unique, false,
         ".tmp.Ab12Cd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        safe_file::set_lock_for_tests(c.locks_meet ? -1 : 0);
        TempDir dir;
        const fs::path file = dir / "game.bin";
        const fs::path backup = safe_file::with_suffix(file, ".bak");
        write_text_file(file, std::string(kSize, 'a'));
        write_text_file(backup, std::string(kSize, 'z'));
        for (const fs::path& left : {safe_file::with_suffix(file, c.left), safe_file::with_suffix(backup, c.left)}) {
            write_text_file(left, "a killed writer's");
        }
        // Whole: kSize bytes of one writer's letter.
        const auto whole = [](const std::string& text) {
            return text.size() == kSize && text.find_first_not_of(text[0]) == std::string::npos;
        };
        // Writer `w`'s writes: how many failed.
        const auto writes_of = [&](int w) {
            safe_file::Options options;
            options.temp_name = c.temp_name;
            options.keep_whole_temp = true;
            int failed = 0;
            for (int i = 0; i < kWrites; i++) {
                if (safe_file::write(file, std::string(kSize, static_cast<char>('b' + w)), options)) continue;
                const int error = errno;
                const std::string why = safe_file::why_write_failed(error);
                // Only a file taken from under the write, where locks do
                // not meet, fails it.
                if (c.locks_meet || why.find("took its temporary file") == std::string::npos) {
                    std::fprintf(stderr, "writer %d: %s\n", w, why.c_str());
                    failed += 1000;
                }
                failed++;
            }
            return failed;
        };
        std::atomic<int> running{2}, failed{0};
        std::vector<std::thread> threads;
        pid_t writers[2] = {0, 0};
        if (c.threads) {
            for (int w = 0; w < 2; w++) {
                threads.emplace_back([&, w] {
                    failed += writes_of(w);
                    running--;
                });
            }
        } else {
            int start[2];
            ASSERT_EQ(::pipe(start), 0);
            for (int w = 0; w < 2; w++) {
                writers[w] = ::fork();
                ASSERT_GE(writers[w], 0);
                if (writers[w] == 0) {
                    ::close(start[1]);
                    char go = 0;
                    if (::read(start[0], &go, 1) != 0) ::_exit(3);  // both start when the pipe closes
                    const int failed = writes_of(w);
                    ::_exit(failed == 0 || (!c.locks_meet && failed < 1000) ? 0 : 1);
                }
            }
            ::close(start[0]);
            ::close(start[1]);
        }
        int reads = 0;
        while (running > 0) {
            for (const fs::path& version : {file, backup}) {
                const std::string text = read_text_file(version);
                EXPECT_TRUE(whole(text)) << version << " read " << text.size() << " bytes";
                reads++;
            }
            int status = 0;
            for (pid_t& writer : writers) {
                if (writer > 0 && ::waitpid(writer, &status, WNOHANG) == writer) {
                    EXPECT_TRUE(zadove::test::exited_with(zadove::test::child_run_of(status), 0)) << "a write failed";
                    writer = 0;
                    running--;
                }
            }
        }
        for (std::thread& thread : threads) thread.join();
        EXPECT_EQ(failed, 0) << "writes failed";
        EXPECT_GT(reads, 0);
        EXPECT_TRUE(whole(read_text_file(file)));
        EXPECT_TRUE(whole(read_text_file(backup)));
        // A file one writer gave back to the other after that one gave up
        // on it is no one's, and goes at the next write.
        if (!c.locks_meet) {
            safe_file::Options options;
            options.temp_name = c.temp_name;
            EXPECT_TRUE(safe_file::write(file, std::string(kSize, 'y'), options));
        }
        EXPECT_EQ(files_in(dir.path()), 2u) << "temporary files were left";
        safe_file::set_lock_for_tests(-1);
    }
}

// A file system that takes no lock (every flock fails, as on NFS whose lock
// manager is away, or one without flock): each writer, through the fixed
// names or names of its own, with a backup or without, writes as it did
// before locks, clears what a killed writer left (which it cannot tell from
// a held file, and no other program's is), and leaves no file of its own
// under a temporary name; a write that fails says its own reason.
TEST(SafeFileTest, AFileSystemWithoutLocksTakesEveryWrite) {
    const struct {
        const char* name;
        safe_file::Options::TempName temp_name;
        bool backup;
        std::vector<std::string> left;  // what a killed writer left
    } writers[] = {
        {"fixed names", safe_file::Options::TempName::Fixed, true, {"f.temp", "f.bak.temp", "f.tmp.Ab12Cd"}},
        {"names of their own", safe_file::Options::TempName::Unique, true, {"f.tmp.Ab12Cd", "f.bak.tmp.Xy34Zw"}},
        {"names of their own, no backup", safe_file::Options::TempName::Unique, false, {"f.tmp.Ab12Cd"}},
    };
    for (const int error : {ENOLCK, EOPNOTSUPP, ENOSYS}) {
        for (const auto& w : writers) {
            SCOPED_TRACE(std::string(w.name) + ", flock fails with " + std::strerror(error));
            safe_file::set_lock_for_tests(error);
            // A file taken for another program's fails the write at once.
            safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(1));
            TempDir dir;
            const fs::path file = dir / "f";
            for (const std::string& left : w.left) write_text_file(dir / left, "a killed writer's");
            safe_file::Options options;
            options.temp_name = w.temp_name;
            options.keep_backup = w.backup;
            for (const char* text : {"one", "two", "three"}) {
                errno = 0;
                EXPECT_TRUE(safe_file::write(file, std::string_view(text), options))
                    << text << ": " << safe_file::why_write_failed(errno);
            }
            EXPECT_EQ(read_text_file(file), "three");
            if (w.backup) {
                EXPECT_EQ(read_text_file(dir / "f.bak"), "two");
            }
            EXPECT_EQ(files_in(dir.path()), w.backup ? 2u : 1u) << "temporary files were left";

            // A rename that cannot replace what stands under the name (a
            // folder) fails for that, and leaves nothing of its own.
            fs::remove(file);
            fs::create_directory(file);
            errno = 0;
            EXPECT_FALSE(safe_file::write(file, std::string_view("four"), options));
            const int failed = errno;
            EXPECT_EQ(failed, EISDIR);
            EXPECT_EQ(safe_file::why_write_failed(failed), "Is a directory");
            EXPECT_EQ(files_in(dir.path()), w.backup ? 2u : 1u) << "temporary files were left";
        }
    }
    safe_file::set_lock_for_tests(-1);
    safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
}

// Waits up to `bound` for an open of `name` in the folder `watch` reports;
// false when none came.
bool opened_within(int watch, const std::string& name, std::chrono::seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{watch, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_OPEN) != 0 && event->len > 0 && name == event->name) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// A call of the end's, or of a write the end's bound is to end, made on a
// thread of its own and awaited for as long as no loaded machine takes: one
// held for good (by a mount's held call, a write's slot, another's file)
// fails its test at that bound, not at the run's. What held it, let go
// afterwards, lets the thread end; it is joined before its answer is read.
template <typename Answer>
class CallOnAThread {
public:
    template <typename Call>
    explicit CallOnAThread(Call call) : thread_([this, call] { made_.set_value(call()); }) {}
    ~CallOnAThread() { join(); }
    CallOnAThread(const CallOnAThread&) = delete;
    CallOnAThread& operator=(const CallOnAThread&) = delete;

    // Whether the call returned within the bound.
    bool returned() { return answer_.wait_for(std::chrono::seconds(60)) == std::future_status::ready; }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    Answer answer() {
        join();
        return answer_.get();
    }

private:
    std::promise<Answer> made_;
    std::future<Answer> answer_ = made_.get_future();
    std::thread thread_;
};

// Through a FUSE mount whose looks answer by the path, another program's
// temporary file under the fixed name, still being appended to, reads
// otherwise at each read, and its lock may not meet a lock of this one's: a
// write never takes it for one left, but waits for it as for another
// program's write, then fails in those words and leaves it as it was.
TEST(SafeFileTest, ATemporaryFileThatReadsOtherwiseAtEachReadIsAnotherProgramsWrite) {
    TempDir dir;
    const fs::path file = dir / "mods.json";
    const fs::path temp = dir / "mods.json.temp";
    write_text_file(temp, "theirs, half written");
    safe_file::answer_fstat_by_path_for_tests(true);
    safe_file::cut_reads_for_tests(1'000'000, 3);
    safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(1));
    errno = 0;
    safe_file::Failure failure = safe_file::Failure::None;
    const bool written = safe_file::write(file, std::string_view("mine"), {}, &failure);
    const int error = errno;
    safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
    safe_file::cut_reads_for_tests(0, 0);
    safe_file::answer_fstat_by_path_for_tests(false);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, EBUSY);
    EXPECT_EQ(failure, safe_file::Failure::Create);
    EXPECT_EQ(safe_file::why_write_failed(error), "another program holds " + temp.string() +
                                                      ", its own write of the file, and did not finish it within 1 s");
    EXPECT_EQ(read_text_file(temp), "theirs, half written");
    EXPECT_FALSE(fs::exists(file));
}

// Another program writing the same file is between its data and the flush
// (held there by the test), its temporary file under the fixed name locked:
// a write meanwhile never takes that file. One whose wait ends first fails
// (Create, EBUSY) and leaves the file, its backup and the other's temporary
// file as they were; one that waits (it has looked at the other's file)
// writes once the other's file is in place, which its backup then holds.
TEST(SafeFileTest, AWriteWaitsForTheTemporaryFileAnotherWriterHolds) {
    TempDir dir;
    const fs::path file = dir / "mods.json";
    const fs::path temp = dir / "mods.json.temp";
    ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
    ASSERT_TRUE(safe_file::write(file, std::string_view("current")));
    int holding[2], release[2];
    ASSERT_EQ(::pipe(holding), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        ::close(holding[0]);
        ::close(release[1]);
        safe_file::on_sync_for_tests([&](const fs::path&) {
            const char byte = 1;
            char go = 0;
            if (::write(holding[1], &byte, 1) != 1 || ::read(release[0], &go, 1) != 1) ::_exit(3);
        });
        ::_exit(safe_file::write(file, std::string_view("theirs")) ? 0 : 1);
    }
    ::close(holding[1]);
    ::close(release[0]);
    char byte = 0;
    ASSERT_EQ(::read(holding[0], &byte, 1), 1) << "the other writer never reached its flush";

    safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(1));
    safe_file::Failure failure = safe_file::Failure::None;
    errno = 0;
    EXPECT_FALSE(safe_file::write(file, std::string_view("mine"), {}, &failure));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(failure, safe_file::Failure::Create);
    // Told as another program's write, never as a busy device.
    const std::string held_words =
        "another program holds " + temp.string() + ", its own write of the file, and did not finish it within 1 s";
    EXPECT_EQ(safe_file::why_write_failed(EBUSY), held_words);
    EXPECT_EQ(read_text_file(file), "current");
    EXPECT_EQ(read_text_file(dir / "mods.json.bak"), "old");
    EXPECT_EQ(read_text_file(temp), "theirs");
    // The end's bound comes before the writer's own: the wait ends there.
    safe_file::set_other_writer_wait_for_tests(std::chrono::minutes(10));
    safe_file::wait_for_others_until(std::chrono::steady_clock::now());
    CallOnAThread<std::string> refused([&] {
        return safe_file::write(file, std::string_view("mine")) ? std::string("written")
                                                                : safe_file::why_write_failed(errno);
    });
    if (!refused.returned()) {
        // It waits on for the other's write, which, let go, ends it.
        EXPECT_EQ(::write(release[1], &byte, 1), 1);
        refused.join();
        zadove::test::wait_for_child(other);
        ::close(holding[0]);
        ::close(release[1]);
        safe_file::wait_for_others_until({});
        safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
        FAIL() << "the write waited past the end's bound";
    }
    EXPECT_EQ(refused.answer(), held_words);
    safe_file::wait_for_others_until({});
    EXPECT_EQ(read_text_file(temp), "theirs");

    // Long enough for any machine: the test ends the other's write itself.
    safe_file::set_other_writer_wait_for_tests(std::chrono::minutes(10));
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_OPEN), 0);
    bool mine_written = false;
    std::thread mine([&] { mine_written = safe_file::write(file, std::string_view("mine")); });
    EXPECT_TRUE(opened_within(watch, temp.filename(), std::chrono::seconds(60))) << "the write never looked";
    ::close(watch);
    // It waits for another program, which the end says in place of a slow
    // disk's words: listed from its first look that found the file held.
    const auto listed = [&] { return safe_file::waiting_for_others() == std::vector<fs::path>{file}; };
    EXPECT_TRUE(zadove::test::wait_until(listed, std::chrono::seconds(60)));
    EXPECT_EQ(read_text_file(temp), "theirs");
    EXPECT_EQ(read_text_file(file), "current");
    EXPECT_EQ(::write(release[1], &byte, 1), 1);
    const zadove::test::ChildRun theirs = zadove::test::wait_for_child(other);
    mine.join();
    ::close(holding[0]);
    ::close(release[1]);
    safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
    EXPECT_TRUE(zadove::test::exited_with(theirs, 0)) << "the other's write failed";
    EXPECT_TRUE(mine_written);
    EXPECT_TRUE(safe_file::waiting_for_others().empty());
    EXPECT_EQ(read_text_file(file), "mine");
    EXPECT_EQ(read_text_file(dir / "mods.json.bak"), "theirs");
    EXPECT_EQ(files_in(dir.path()), 2u);
}

// What the system call a thread of this process is in tells (Linux's
// /proc/<pid>/task/<tid>/syscall): its number and arguments, "running", or
// empty where the thread is gone.
std::vector<std::string> syscall_of(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A write held at a moment of its own (the first that calls hold) until the
// test releases it.
class HeldWrite {
public:
    void hold() {
        std::unique_lock lock(mutex_);
        if (reached_) return;
        reached_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::minutes(5), [&] { return released_; });
    }
    void wait_until_reached() {
        std::unique_lock lock(mutex_);
        EXPECT_TRUE(changed_.wait_for(lock, std::chrono::seconds(60), [&] { return reached_; }));
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false, released_ = false;
};

// A writer that finds another thread's write of its file under the fixed
// temporary name, in a step on that file (a flush to a slow disk can keep it
// there for seconds) or between two (its data's flush), waits for it asleep
// in the kernel, not running on a core nor looking again and again, and
// writes once the other's file moved on: the file is its, and the backup the
// other's. The end's bound, set while it sleeps, wakes it to give up.
TEST(SafeFileTest, AWriterWaitingForAnotherThreadsWriteSleeps) {
    enum class Held { InAStep, AtItsFlush };
    const struct {
        const char* name;
        Held held;
        bool end_comes;  // the end's bound comes while it sleeps
    } cases[] = {
        {"in a step on its file", Held::InAStep, false},
        {"at the flush of its data", Held::AtItsFlush, false},
        {"at the flush of its data, till the end's bound", Held::AtItsFlush, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        safe_file::set_other_writer_wait_for_tests(std::chrono::minutes(10));
        TempDir dir;
        const fs::path file = dir / "mods.json";
        ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
        // The first write waits there until the test ends it.
        HeldWrite held;
        if (c.held == Held::InAStep) {
            safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path&) {
                if (step == safe_file::WriteStep::Made) held.hold();
            });
        } else {
            safe_file::on_sync_for_tests([&](const fs::path&) { held.hold(); });
        }
        bool first_written = false, second_written = false;
        std::thread first([&] { first_written = safe_file::write(file, std::string_view("first")); });
        held.wait_until_reached();
        std::atomic<pid_t> second_tid{0};
        std::string second_words;
        std::thread second([&] {
            second_tid = ::gettid();
            second_written = safe_file::write(file, std::string_view("second"));
            if (!second_written) second_words = safe_file::why_write_failed(errno);
        });
        // Asleep on a futex (202) with FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG
        // (0x89), the way no allocator's lock waits.
        const auto asleep = [&] {
            const std::vector<std::string> words =
                second_tid != 0 ? syscall_of(second_tid) : std::vector<std::string>{};
            return words.size() >= 4 && words[0] == "202" && words[2] == "0x89";
        };
        const bool slept = zadove::test::wait_until(asleep, std::chrono::seconds(60));
        EXPECT_TRUE(slept) << "the waiting writer never slept";
        EXPECT_EQ(read_text_file(file), "old");
        if (c.end_comes) {
            // Past the writer's own bound, which is long: only the end's
            // wakes it.
            safe_file::wait_for_others_until(std::chrono::steady_clock::now());
            second.join();
            safe_file::wait_for_others_until({});
            EXPECT_FALSE(second_written);
            EXPECT_TRUE(second_words.starts_with("another write of this program's holds ")) << second_words;
        }
        held.release();
        first.join();
        if (!c.end_comes) second.join();
        safe_file::on_write_step_for_tests({});
        safe_file::on_sync_for_tests({});
        safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
        EXPECT_TRUE(first_written);
        EXPECT_EQ(second_written, !c.end_comes);
        EXPECT_EQ(read_text_file(file), c.end_comes ? "first" : "second");
        EXPECT_EQ(read_text_file(dir / "mods.json.bak"), c.end_comes ? "old" : "first");
        EXPECT_EQ(files_in(dir.path()), 2u);
        // The next would wait as long: the first tells.
        if (!slept) return;
    }
}

// The end's bound, set just as a writer that found another thread's write
// under the fixed temporary name is about to sleep (it has looked for the
// bound), wakes it all the same: it gives up then, not at its own bound.
TEST(SafeFileTest, TheEndsBoundSetAsAWriterFallsAsleepWakesIt) {
    safe_file::set_other_writer_wait_for_tests(std::chrono::seconds(30));
    TempDir dir;
    const fs::path file = dir / "mods.json";
    ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
    // The first write waits at the flush of its data, between two steps.
    HeldWrite held;
    safe_file::on_sync_for_tests([&](const fs::path&) { held.hold(); });
    bool first_written = false;
    std::thread first([&] { first_written = safe_file::write(file, std::string_view("first")); });
    held.wait_until_reached();
    safe_file::on_sleep_for_another_thread_for_tests(
        [] { safe_file::wait_for_others_until(std::chrono::steady_clock::now()); });
    const bool second_written = safe_file::write(file, std::string_view("second"));
    const std::string words = safe_file::why_write_failed(errno);
    safe_file::on_sleep_for_another_thread_for_tests({});
    safe_file::wait_for_others_until({});
    held.release();
    first.join();
    safe_file::on_sync_for_tests({});
    safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
    EXPECT_FALSE(second_written);
    EXPECT_TRUE(words.starts_with("another write of this program's holds ")) << words;
    const size_t within = words.rfind("within ");
    ASSERT_NE(within, std::string::npos) << words;
    EXPECT_LT(std::stoi(words.substr(within + 7)), 30) << "it slept to its own bound: " << words;
    EXPECT_TRUE(first_written);
    EXPECT_EQ(read_text_file(file), "first");
    EXPECT_EQ(read_text_file(dir / "mods.json.bak"), "old");
}

// How the first start's copy of the ROM is written: under a name of its
// own, with no backup.
safe_file::Options rom_copy_options() {
    safe_file::Options options;
    options.temp_name = safe_file::Options::TempName::Unique;
    options.keep_backup = false;
    return options;
}

// The writes of one thread given up (the first start's copy of the ROM, at
// the end's bound) take their own files alone: the temporary file, or,
// where the write had put its file in place with only its folder's flush
// left, the file under its name, and that write fails, ECANCELED. Another
// thread's write under way at that moment goes on and puts its file in
// place.
TEST(SafeFileTest, WritesGivenUpOnOneThreadTakeTheirOwnFilesAlone) {
    const struct {
        const char* name;
        bool in_place;
    } cases[] = {{"before its data's flush", false}, {"in place, its folder's flush left", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path copy = dir / "copy.bin", other = dir / "other.bin";
        std::mutex mutex;
        std::condition_variable changed;
        int held = 0;
        bool released = false;
        // Each write waits at its moment until the test lets it go.
        const auto hold = [&] {
            std::unique_lock lock(mutex);
            held++;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::minutes(5), [&] { return released; });
        };
        safe_file::on_sync_for_tests([&](const fs::path& path) {
            if (path == other || (path == copy && !c.in_place)) hold();
        });
        safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path& path) {
            if (c.in_place && step == safe_file::WriteStep::InPlace && path == copy) hold();
        });
        std::atomic<pid_t> copier{0};
        bool copied = true, written = false;
        int copy_error = 0;
        std::thread copying([&] {
            copier = ::gettid();
            copied = safe_file::write(copy, std::string_view("the copy"), rom_copy_options());
            copy_error = errno;
        });
        std::thread writing([&] { written = safe_file::write(other, std::string_view("the other")); });
        {
            std::unique_lock lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return held == 2; }));
        }
        EXPECT_EQ(safe_file::give_up_writes_of(copier, copy), safe_file::LeftUnderName::Nothing);
        EXPECT_FALSE(fs::exists(copy));
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
        copying.join();
        writing.join();
        safe_file::on_sync_for_tests({});
        safe_file::on_write_step_for_tests({});
        if (!c.in_place) {
            EXPECT_FALSE(copied);
            EXPECT_EQ(copy_error, ECANCELED);
        }
        EXPECT_FALSE(fs::exists(copy)) << "nothing of the copy is put in place";
        EXPECT_TRUE(written) << "the other write went on";
        EXPECT_EQ(read_text_file(other), "the other");
        EXPECT_EQ(files_in(dir.path()), 1u) << "temporary files were left";
    }
}

// A write its thread begins once the end gave up that thread's writes (its
// slot claimed while the give-up goes through the table, or after it) is
// given up too: it puts nothing in place and leaves nothing, and a write of
// another thread, in the slot it left, goes on.
TEST(SafeFileTest, AWriteItsThreadBeginsOnceItsWritesAreGivenUpPutsNothingInPlace) {
    safe_file::resume_writes_for_tests();
    TempDir dir;
    const fs::path copy = dir / "copy.bin", other = dir / "other.bin";
    std::promise<pid_t> copier;
    std::promise<void> gave_up;
    bool copied = true;
    int copy_error = 0;
    std::thread copying([&] {
        copier.set_value(::gettid());
        gave_up.get_future().wait();
        copied = safe_file::write(copy, std::string_view("the copy"), rom_copy_options());
        copy_error = errno;
    });
    EXPECT_EQ(safe_file::give_up_writes_of(copier.get_future().get(), copy), safe_file::LeftUnderName::Nothing);
    gave_up.set_value();
    copying.join();
    const bool written = safe_file::write(other, std::string_view("the other"));
    safe_file::resume_writes_for_tests();
    EXPECT_FALSE(copied) << "the copy was written after its thread's writes were given up";
    EXPECT_EQ(copy_error, ECANCELED);
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(written) << "another thread's write was given up with them";
    EXPECT_EQ(read_text_file(other), "the other");
    EXPECT_EQ(files_in(dir.path()), 1u) << "temporary files were left";
}

// The writes of one thread given up on a mount whose calls of one kind never
// answer (the first start's copy in a network or cloud folder whose server
// went away) say what they left under the file's name, where the give-up,
// which touches no file there, could not take it away: nothing where the
// held call was before the rename (its data's flush), perhaps the file
// where the rename into place itself is held (it lands once the mount
// answers), and the file where it was in place with only its folder's
// flush left, which stands under its name.
TEST(SafeFileTest, WritesGivenUpOnAMountThatHoldsACallSayWhatTheyLeftUnderTheName) {
    const struct {
        const char* name;
        const char* call;
        const char* match;
        safe_file::LeftUnderName left;
    } cases[] = {
        {"the flush of its data", "fsync", "/copy.bin.tmp.", safe_file::LeftUnderName::Nothing},
        {"its rename into place", "rename", "/copy.bin.tmp.", safe_file::LeftUnderName::Perhaps},
        {"the flush of its folder, in place", "fsyncdir", "/", safe_file::LeftUnderName::ItsFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        safe_file::resume_writes_for_tests();
        TempDir dir;
        fs::create_directories(dir / "data");
        StuckMount mount(STUCK_FS_PROGRAM, dir / "data", dir / "view", dir / "control", c.call, c.match);
        if (!mount.why_not().empty()) GTEST_SKIP() << mount.why_not();
        const fs::path file = mount.path() / "copy.bin";
        std::atomic<pid_t> writer{0};
        bool written = false;
        std::thread writing([&] {
            writer = ::gettid();
            written = safe_file::write(file, std::string_view("the copy"), rom_copy_options());
        });
        EXPECT_TRUE(wait_until([&] { return mount.held(); }, std::chrono::seconds(60)));
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(100));
        CallOnAThread<safe_file::LeftUnderName> ending([&] { return safe_file::give_up_writes_of(writer, file); });
        const bool returned = ending.returned();
        // Seen beside the mount, whose folder the held call may lock.
        const bool stood = fs::exists(dir / "data" / "copy.bin");
        mount.release();
        ending.join();
        writing.join();
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(0));
        safe_file::resume_writes_for_tests();
        ASSERT_TRUE(returned) << "the give-up waited for the mount's held call";
        EXPECT_EQ(ending.answer(), c.left);
        EXPECT_EQ(stood, c.left == safe_file::LeftUnderName::ItsFile);
        // Once the mount answers, what was said to stand, or perhaps, does.
        const bool stands = c.left != safe_file::LeftUnderName::Nothing;
        EXPECT_EQ(written, stands);
        EXPECT_EQ(fs::exists(dir / "data" / "copy.bin"), stands);
        if (stands) {
            EXPECT_EQ(read_text_file(dir / "data" / "copy.bin"), "the copy");
        }
        EXPECT_EQ(files_in(dir / "data"), stands ? 1u : 0u) << "a temporary file was left";
    }
}

// The end's removal of the writes under way, then its count of those in
// place, as the end makes them.
size_t remove_and_count() {
    safe_file::remove_temps_under_way();
    return safe_file::writes_in_place_unreturned();
}

// The end's waits for a write stuck in a step on its file (a mount that no
// longer answers) are one bound for all its calls: the first copy's give-up
// waits for it to the bound, and the removal and the count of writes in
// place after it wait no more, however long a bound of their own would be.
TEST(SafeFileTest, TheEndsWaitsForAStuckWriteShareOneBound) {
    safe_file::resume_writes_for_tests();
    safe_file::set_end_wait_for_tests(std::chrono::milliseconds(50));
    TempDir dir;
    const fs::path file = dir / "copy.bin";
    HeldWrite held;
    safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path&) {
        if (step == safe_file::WriteStep::Made) held.hold();
    });
    std::atomic<pid_t> writer{0};
    std::thread writing([&] {
        writer = ::gettid();
        safe_file::write(file, std::string_view("the copy"));
    });
    held.wait_until_reached();
    safe_file::give_up_writes_of(writer, file);
    safe_file::set_end_wait_for_tests(std::chrono::minutes(10));
    CallOnAThread<size_t> ending(remove_and_count);
    const bool returned = ending.returned();
    held.release();
    writing.join();
    safe_file::on_write_step_for_tests({});
    safe_file::set_end_wait_for_tests(std::chrono::milliseconds(0));
    safe_file::resume_writes_for_tests();
    EXPECT_TRUE(returned) << "the later calls waited for the stuck write again";
    EXPECT_EQ(ending.answer(), 0u);
}

// The end's removal after an earlier call of the end's set the one bound of
// its waits (the first copy's give-up) passes by a write that holds its
// slot for a moment, and gives it up all the same: the write, once on its
// way again, puts nothing under the file's name, however the bound was
// set, and its temporary file goes.
TEST(SafeFileTest, AWriteTheEndsRemovalPassedByPutsNothingInPlace) {
    const struct {
        const char* name;
        safe_file::WriteStep held_at;
    } cases[] = {
        {"its file just made", safe_file::WriteStep::Made},
        {"its file moved to a name of its own", safe_file::WriteStep::MovedToOwnName},
        {"its file read back, its rename next", safe_file::WriteStep::Proven},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        safe_file::resume_writes_for_tests();
        TempDir dir;
        const fs::path file = dir / "save.bin";
        ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
        HeldWrite held;
        safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path&) {
            if (step == c.held_at) held.hold();
        });
        bool written = true;
        int error = 0;
        std::thread writing([&] {
            written = safe_file::write(file, std::string_view("new"));
            error = errno;
        });
        held.wait_until_reached();
        // The bound set by a call that waited for no write of this one's,
        // and short: the removal's own wait for the held write is over at
        // once.
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(1));
        safe_file::give_up_writes_of(0, dir / "copy.bin");
        safe_file::remove_temps_under_way();
        held.release();
        writing.join();
        safe_file::on_write_step_for_tests({});
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(0));
        safe_file::resume_writes_for_tests();
        EXPECT_FALSE(written) << "the write went on after the end gave it up";
        EXPECT_EQ(error, ECANCELED);
        EXPECT_EQ(read_text_file(file), "old");
        EXPECT_EQ(files_in(dir.path()), 1u) << "a temporary file was left";
    }
}

// "save.bin", holding "old", in a folder seen through a mount that holds
// `call` on a path that holds `match`. It is written beside the mount, so
// that only the write the end gives up meets the held call.
class SaveOnStuckMount {
public:
    SaveOnStuckMount(const char* call, const std::string& match, const std::string& after = "")
        : mount(STUCK_FS_PROGRAM, with_old_save(dir / "data"), dir / "view", dir / "control", call, match, after) {}

    TempDir dir;
    StuckMount mount;

    // The file through the mount, and what the folder holds under its name.
    fs::path file() const { return mount.path() / "save.bin"; }
    std::string holds() const { return read_text_file(dir / "data" / "save.bin"); }
    // The names of the temporary files in the folder, fixed or of their own.
    std::vector<std::string> temps_left() const {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir / "data")) {
            const std::string name = entry.path().filename().string();
            if (name.find(".temp") != std::string::npos || name.find(".tmp.") != std::string::npos) {
                left.push_back(name);
            }
        }
        return left;
    }

private:
    static fs::path with_old_save(const fs::path& folder) {
        fs::create_directories(folder);
        write_text_file(folder / "save.bin", "old");
        return folder;
    }
};

// A folder on a mount whose calls of one kind never answer (a network or
// cloud folder whose server went away): the end's removal of the writes
// under way, with one of them inside that call, returns within its bound,
// touching no file of that write's folder (the kernel holds the file's or
// the folder's lock over the call, and an unlink there would wait with it
// for good); the write, once the mount answers again, puts nothing in place
// where it was given up before its last step, and leaves no temporary file.
TEST(SafeFileTest, TheEndsRemovalReturnsWhileAMountHoldsAWritesCall) {
    const struct {
        const char* name;
        const char* call;
        const char* match;
        safe_file::Options::TempName temp_name;
        // What the file holds once the held call went on: the write's last
        // step, under way at the end, lands; an earlier one is given up.
        const char* holds;
        // The kind of call whose first on a matching path arms the holding
        // (empty: from the start).
        const char* after = "";
    } cases[] = {
        {"the write of its data", "write", "/save.bin.temp", safe_file::Options::TempName::Fixed, "old"},
        {"the write of its data, under a name of its own", "write", "/save.bin.tmp.",
         safe_file::Options::TempName::Unique, "old"},
        {"the mode it hands on from the old file", "chmod", "/save.bin.temp", safe_file::Options::TempName::Fixed,
         "old"},
        {"the flush of its data", "fsync", "/save.bin.temp", safe_file::Options::TempName::Fixed, "old"},
        // The write's own file stands in the folder whose lock the backup's
        // create holds.
        {"the create of its backup's file", "create", "/save.bin.bak.temp", safe_file::Options::TempName::Fixed, "old"},
        {"the write of its backup's copy", "write", "/save.bin.bak.temp", safe_file::Options::TempName::Fixed, "old"},
        {"the mode its backup hands on", "chmod", "/save.bin.bak.temp", safe_file::Options::TempName::Fixed, "old"},
        {"the backup's rename", "rename", "/save.bin.bak", safe_file::Options::TempName::Fixed, "old"},
        {"its move to a name of its own", "rename", "/save.bin.tmp.", safe_file::Options::TempName::Fixed, "old"},
        {"its rename into place", "rename", "/save.bin.tmp.", safe_file::Options::TempName::Unique, "new"},
        {"the flush of its folder, in place", "fsyncdir", "/", safe_file::Options::TempName::Fixed, "new"},
        // Not only the calls that change a file: a server that stopped
        // answering holds a look as long, and the end's own look at the
        // write's file there would wait with it.
        {"a look at its file once its data is written", "getattr", "/save.bin.temp",
         safe_file::Options::TempName::Fixed, "old", "write"},
        {"every call once its data is written", "all", "/save.bin.temp", safe_file::Options::TempName::Fixed, "old",
         "write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        safe_file::resume_writes_for_tests();
        const SaveOnStuckMount save(c.call, c.match, c.after);
        const StuckMount& mount = save.mount;
        if (!mount.why_not().empty()) GTEST_SKIP() << mount.why_not();
        bool written = true;
        safe_file::Options options;
        options.temp_name = c.temp_name;
        std::thread writing([&] { written = safe_file::write(save.file(), std::string_view("new"), options); });
        EXPECT_TRUE(wait_until([&] { return mount.held(); }, std::chrono::seconds(60)));
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(100));
        CallOnAThread<size_t> ending(remove_and_count);
        const bool returned = ending.returned();
        const std::string held = mount.held_calls();
        mount.release();
        ending.join();
        writing.join();
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(0));
        safe_file::resume_writes_for_tests();
        // The next would wait as long: the first tells.
        ASSERT_TRUE(returned) << "the end's removal waited for the mount's held call: " << held;
        EXPECT_EQ(save.holds(), c.holds);
        EXPECT_EQ(written, std::string(c.holds) == "new");
        const std::vector<std::string> left = save.temps_left();
        EXPECT_TRUE(left.empty()) << "a temporary file was left: " << left.front();
    }
}

// A write the end gave up between two of its steps makes none of the calls
// after them that a mount which stopped answering may hold on its file or in
// its folder (the create of its backup's file, a write of its bytes): it
// would not end while the mount holds it, and another call of the end's
// there would wait with it.
TEST(SafeFileTest, AWriteTheEndGaveUpMakesNoLaterCallAMountMayHold) {
    const struct {
        const char* name;
        safe_file::WriteStep held_at;
        const char* file;  // the temporary file the write is held at, the mount's call on it next
        const char* call;
    } cases[] = {
        {"the write of its data", safe_file::WriteStep::Made, "save.bin.temp", "write"},
        {"the create of its backup's file", safe_file::WriteStep::Opening, "save.bin.bak.temp", "create"},
        {"the write of its backup's copy", safe_file::WriteStep::Made, "save.bin.bak.temp", "write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        safe_file::resume_writes_for_tests();
        const SaveOnStuckMount save(c.call, std::string("/") + c.file);
        const StuckMount& mount = save.mount;
        if (!mount.why_not().empty()) GTEST_SKIP() << mount.why_not();
        HeldWrite held;
        safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path& name) {
            if (step == c.held_at && name.filename() == c.file) held.hold();
        });
        bool written = true;
        int error = 0;
        std::atomic<bool> done{false};
        std::thread writing([&] {
            written = safe_file::write(save.file(), std::string_view("new"));
            error = errno;
            done = true;
        });
        held.wait_until_reached();
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(100));
        safe_file::remove_temps_under_way();
        held.release();
        EXPECT_TRUE(wait_until([&] { return done || mount.held(); }, std::chrono::seconds(60)));
        const std::string held_calls = mount.held_calls();
        mount.release();
        writing.join();
        safe_file::on_write_step_for_tests({});
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(0));
        safe_file::resume_writes_for_tests();
        EXPECT_EQ(held_calls, "") << "the write went on after the end gave it up";
        EXPECT_FALSE(written);
        EXPECT_EQ(error, ECANCELED);
        EXPECT_EQ(save.holds(), "old");
        const std::vector<std::string> left = save.temps_left();
        EXPECT_TRUE(left.empty()) << "a temporary file was left: " << left.front();
    }
}

// A write of the file from inside a write of it on the same thread (the end,
// come from a stop in the write, writes the file again) does not wait for
// the temporary file of the write it came from, which cannot go on before it
// ends: it takes that file and writes. The write it came from, going on
// after it, puts nothing in place: its temporary file is no longer under its
// name. So too on a mount that renumbers its files at every look, where no
// number tells the write's own file: its bytes do.
TEST(SafeFileTest, AWriteFromInsideAWriteOfTheSameFileTakesItsTemporaryFile) {
    for (const auto& [temp_name, renumbered] :
         {std::pair{safe_file::Options::TempName::Fixed, false}, std::pair{safe_file::Options::TempName::Unique, false},
          std::pair{safe_file::Options::TempName::Fixed, true},
          std::pair{safe_file::Options::TempName::Unique, true}}) {
        SCOPED_TRACE(
            std::string(temp_name == safe_file::Options::TempName::Fixed ? "fixed names" : "names of their own") +
            (renumbered ? ", files renumbered at every look" : ""));
        safe_file::renumber_files_for_tests(renumbered);
        TempDir dir;
        const fs::path file = dir / "mods.json";
        safe_file::Options options;
        options.temp_name = temp_name;
        ASSERT_TRUE(safe_file::write(file, std::string_view("old"), options));
        int syncs = 0;
        bool inner_written = false;
        safe_file::on_sync_for_tests([&](const fs::path&) {
            if (syncs++ == 0) inner_written = safe_file::write(file, std::string_view("inner"), options);
        });
        safe_file::Failure failure = safe_file::Failure::None;
        EXPECT_FALSE(safe_file::write(file, std::string_view("outer"), options, &failure));
        safe_file::on_sync_for_tests({});
        safe_file::renumber_files_for_tests(false);
        EXPECT_TRUE(inner_written);
        EXPECT_EQ(failure, safe_file::Failure::Replace);
        EXPECT_EQ(read_text_file(file), "inner");
        EXPECT_EQ(read_text_file(dir / "mods.json.bak"), "old");
        EXPECT_EQ(files_in(dir.path()), 2u);
    }
}

// The process ends while a write is on its way (in its flush to a slow disk
// that the end gave up on, or after it, before the backup): the temporary
// file of every write under way goes, and the file stays as it was; the
// write, were it to go on, puts nothing in place.
TEST(SafeFileTest, TheEndRemovesTheTemporaryFilesOfWritesUnderWay) {
    for (const auto temp_name : {safe_file::Options::TempName::Fixed, safe_file::Options::TempName::Unique}) {
        for (const bool flushed : {false, true}) {
            SCOPED_TRACE(
                std::string(temp_name == safe_file::Options::TempName::Fixed ? "fixed names" : "names of their own") +
                (flushed ? ", before the backup" : ", in the flush"));
            TempDir dir;
            const fs::path file = dir / "settings.ini";
            safe_file::Options options;
            options.temp_name = temp_name;
            ASSERT_TRUE(safe_file::write(file, std::string_view("old"), options));
            ASSERT_TRUE(safe_file::write(file, std::string_view("current"), options));
            std::mutex mutex;
            std::condition_variable changed;
            bool reached = false, released = false;
            const auto hold = [&] {
                std::unique_lock lock(mutex);
                reached = true;
                changed.notify_all();
                changed.wait(lock, [&] { return released; });
            };
            if (flushed) {
                options.is_sound = [&](const fs::path&) {
                    hold();
                    return true;
                };
            } else {
                safe_file::on_sync_for_tests([&](const fs::path&) { hold(); });
            }
            bool written = true;
            std::thread writer([&] { written = safe_file::write(file, std::string_view("new"), options); });
            {
                std::unique_lock lock(mutex);
                EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return reached; }));
            }
            EXPECT_EQ(files_in(dir.path()), 3u) << "no temporary file on its way";
            safe_file::remove_temps_under_way();
            EXPECT_EQ(files_in(dir.path()), 2u) << "a temporary file was left";
            {
                std::lock_guard lock(mutex);
                released = true;
            }
            changed.notify_all();
            writer.join();
            safe_file::on_sync_for_tests({});
            safe_file::resume_writes_for_tests();
            EXPECT_FALSE(written);
            EXPECT_EQ(read_text_file(file), "current");
            EXPECT_EQ(files_in(dir.path()), 2u);
        }
    }
}

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

// The file about to become the backup is read through the opener: a FIFO
// swapped in under the name after the writer looked at it is refused
// without waiting, and a link swapped in copies nothing it leads to. The
// write then fails and leaves what stands under the name.
TEST(SafeFileTest, TheBackupCopyRefusesWhatIsNoLongerAPlainFileWithoutWaiting) {
    const struct {
        const char* name;
        void (*swap_in)(const fs::path& file);
        fs::file_type left;
    } cases[] = {
        {"a FIFO", [](const fs::path& file) { ::mkfifo(file.c_str(), 0644); }, fs::file_type::fifo},
        {"a link to another file",
         [](const fs::path& file) {
             write_text_file(file.parent_path() / "elsewhere", "not the user's settings");
             fs::create_symlink("elsewhere", file);
         },
         fs::file_type::symlink},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        write_text_file(file, "old");
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [&] {
                safe_file::Options options;
                // Called once the writer saw a plain file, just before the copy.
                options.is_sound = [&](const fs::path& current) {
                    fs::remove(current);
                    c.swap_in(current);
                    return true;
                };
                safe_file::Failure failure = safe_file::Failure::None;
                const bool written = safe_file::write(file, std::string_view("new"), options, &failure);
                return !written && failure == safe_file::Failure::Replace ? 0 : 1;
            },
            20);
        EXPECT_TRUE(zadove::test::exited_with(run, 0));
        EXPECT_EQ(fs::symlink_status(file).type(), c.left);
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "settings.ini.bak")));
    }
}

// A rewritten file keeps the mode it had, whatever the temporary file was
// made with; a file written for the first time gets the mode of any new
// file (0644 under the umask), never the 0600 of a private temporary file.
// A link under the name (put there by a pack, or by another program) hands
// on nothing of the file it leads to: the file written in its place gets
// the mode of a new file, not that file's 0777 or 0666, which would let
// every user of the machine write the player's file.
TEST(SafeFileTest, TheFileKeepsItsMode) {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const mode_t fresh = 0644 & ~mask;
    const struct {
        bool unique_temp;
        bool with_backup;
        mode_t mode;
        bool through_link = false;  // the name a link to a file of that mode
    } cases[] = {
        {false, true, 0640},        {false, false, 0604},      {true, false, 0640},
        {true, false, 0604},        {true, true, 0600},        {false, true, 0777, true},
        {false, false, 0666, true}, {true, false, 0777, true}, {true, true, 0666, true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        const fs::path elsewhere = dir / "elsewhere.ini";
        safe_file::Options options;
        if (c.unique_temp) options.temp_name = safe_file::Options::TempName::Unique;
        options.keep_backup = c.with_backup;
        const std::string label = (c.unique_temp ? "unique, mode " : "fixed, mode ") + std::to_string(c.mode) +
                                  (c.through_link ? ", through a link" : "");
        ASSERT_TRUE(safe_file::write(file, std::string_view("first"), options)) << label;
        EXPECT_EQ(mode_of(file), fresh) << label;
        if (c.through_link) {
            write_text_file(elsewhere, "not the player's");
            fs::remove(file);
            fs::create_symlink(elsewhere.filename(), file);
        }
        const fs::path moded = c.through_link ? elsewhere : file;
        ASSERT_EQ(::chmod(moded.c_str(), c.mode), 0);
        ASSERT_TRUE(safe_file::write(file, std::string_view("second"), options)) << label;
        EXPECT_EQ(mode_of(file), c.through_link ? fresh : c.mode) << label;
        if (c.with_backup && !c.through_link) {
            EXPECT_EQ(mode_of(safe_file::with_suffix(file, ".bak")), c.mode) << label;
        }
        EXPECT_EQ(read_text_file(file), "second") << label;
        if (c.through_link) {
            EXPECT_EQ(mode_of(elsewhere), c.mode) << label;
            EXPECT_EQ(read_text_file(elsewhere), "not the player's") << label;
        }
    }
}

// A writer killed while it copies the current file to the backup (here by
// the file-size limit, at the same byte every time): the backup it had
// stays whole, never cut short, and the file is untouched.
TEST(SafeFileTest, AWriterKilledDuringTheBackupLeavesTheBackupWhole) {
    TempDir dir;
    const fs::path file = dir / "settings.ini";
    const std::string current(64 * 1024, 'c');
    write_text_file(file, current);
    write_text_file(dir / "settings.ini.bak", "the backup before");

    const zadove::test::ChildRun killed = zadove::test::run_in_child([&] {
        // The new text fits under the limit; the 64 KiB copy does not.
        const rlimit limit{4096, 4096}, no_core{0, 0};
        ::signal(SIGXFSZ, SIG_DFL);
        if (::setrlimit(RLIMIT_CORE, &no_core) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        safe_file::write(file, std::string_view("new"));
        return 0;
    });
    ASSERT_TRUE(zadove::test::ended_by(killed, SIGXFSZ));
    EXPECT_EQ(read_text_file(dir / "settings.ini.bak"), "the backup before");
    EXPECT_EQ(read_text_file(file), current);

    // The next write goes through and leaves nothing of the killed one.
    ASSERT_TRUE(safe_file::write(file, std::string_view("new")));
    EXPECT_EQ(read_text_file(file), "new");
    EXPECT_EQ(read_text_file(dir / "settings.ini.bak"), current);
}

}  // namespace

namespace {

using safe_file::AsideStep;

// What the file system under a set-aside can do; each test of a set-aside
// runs on all four.
struct Abilities {
    const char* name;
    bool noreplace;  // rename has RENAME_NOREPLACE
    bool links;      // hard links
};
constexpr Abilities kAbilities[] = {
    {"", true, true},
    {", without RENAME_NOREPLACE", false, true},
    {", without hard links", true, false},
    {", without RENAME_NOREPLACE nor hard links", false, false},
};

// Set-asides as on a file system with `abilities`, for as long as it lives.
class AsOn {
public:
    explicit AsOn(const Abilities& abilities) {
        safe_file::refuse_rename_noreplace_for_tests(!abilities.noreplace);
        safe_file::refuse_hard_links_for_tests(!abilities.links);
    }
    ~AsOn() {
        safe_file::refuse_rename_noreplace_for_tests(false);
        safe_file::refuse_hard_links_for_tests(false);
        safe_file::on_aside_step_for_tests({});
    }
    AsOn(const AsOn&) = delete;
    AsOn& operator=(const AsOn&) = delete;
};

// A name of the set-aside's own: "<file>.aside.XXXXXX".
bool is_own_name_of(const fs::path& name, const fs::path& file) {
    const std::string prefix = file.string() + ".aside.";
    return name.string().starts_with(prefix) && name.string().size() == prefix.size() + 6;
}

// What stands in the folder, by name, but for a mount's own names.
std::map<fs::path, std::string> contents_of(const fs::path& folder) {
    std::map<fs::path, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (safe_file_test::is_mounts_own_name(entry.path())) continue;
        contents[entry.path()] = read_text_file(entry.path());
    }
    return contents;
}

// Each file set aside takes the first free name beside the ones set aside
// before it; none of them is replaced. On a file system with neither a
// rename that replaces nothing nor hard links there is no such move: the
// file stays under a name of its own.
TEST(SafeFileSetAside, NothingSetAsideIsEverReplaced) {
    const struct {
        std::vector<std::string> there;  // suffixes taken before
        const char* takes;
    } cases[] = {
        {{}, ".unreadable"},
        {{".unreadable"}, ".unreadable.1"},
        {{".unreadable", ".unreadable.1"}, ".unreadable.2"},
        {{".unreadable.1"}, ".unreadable"},
    };
    for (const Abilities& abilities : kAbilities) {
        const AsOn as_on(abilities);
        const bool can_move = abilities.noreplace || abilities.links;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.takes + std::string(abilities.name));
            TempDir dir;
            const fs::path file = dir / "mods.json";
            for (const std::string& suffix : c.there) write_text_file(file.string() + suffix, "earlier" + suffix);
            write_text_file(file, "now");
            const safe_file::ReadResult read = safe_file::read_file(file, 1);
            std::error_code ec;
            fs::path stray;
            const fs::path aside = safe_file::set_aside(file, read.held, ec, stray);
            EXPECT_FALSE(ec) << ec.message();
            EXPECT_EQ(stray, fs::path());
            if (can_move) {
                EXPECT_EQ(aside, fs::path(file.string() + c.takes));
            } else {
                EXPECT_TRUE(is_own_name_of(aside, file)) << aside;
            }
            EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
            EXPECT_EQ(read_text_file(aside), "now");
            for (const std::string& suffix : c.there) {
                EXPECT_EQ(read_text_file(file.string() + suffix), "earlier" + suffix);
            }
            EXPECT_EQ(contents_of(dir.path()).size(), c.there.size() + 1);
        }
        if (!can_move) continue;
        // Two in a row, each the file then under the name.
        TempDir dir;
        const fs::path file = dir / "m.json";
        for (const char* text : {"first", "second"}) {
            write_text_file(file, text);
            const safe_file::ReadResult read = safe_file::read_file(file, 1);
            std::error_code ec;
            fs::path stray;
            safe_file::set_aside(file, read.held, ec, stray);
            ASSERT_FALSE(ec) << ec.message();
        }
        EXPECT_EQ(read_text_file(dir / "m.json.unreadable"), "first");
        EXPECT_EQ(read_text_file(dir / "m.json.unreadable.1"), "second");
    }
}

using zadove::test::Mount;
using zadove::test::MountedFolder;

class SetAsideOnMount : public ::testing::TestWithParam<Mount> {};

// Through a FUSE mount whose calls on a file held go by its path (bindfs),
// another program's writer, beside the mount, takes the write's temporary
// file from under it (it found no lock that meets its own, and took it for
// one a killed writer left) just after it was made: the next step on it by
// the mount (the mode handed on from the file it replaces) finds nothing,
// ENOENT. The write, its data's or its backup's copy's, puts nothing in
// place and says that another program took its file, not a bare "No such
// file or directory"; the file stays as it was.
TEST(SafeFileTest, AStepOnAFileAnotherProgramTookThroughAMountSaysSo) {
    using safe_file::Options;
    const struct {
        const char* name;
        Options::TempName temp_name;
        bool keep_backup;
        int nth;  // which file made is taken: the data's first, the backup's copy's second
    } cases[] = {
        {"its data's, under the fixed name", Options::TempName::Fixed, true, 1},
        {"its data's, under a name of its own", Options::TempName::Unique, false, 1},
        {"its backup's copy's", Options::TempName::Fixed, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MountedFolder folder(Mount::Fuse);
        if (!folder.why_not().empty()) GTEST_SKIP() << folder.why_not();
        const fs::path file = folder.here() / "mods.json";
        Options options;
        options.temp_name = c.temp_name;
        options.keep_backup = c.keep_backup;
        ASSERT_TRUE(safe_file::write(file, std::string_view("old"), options));
        int made = 0;
        fs::path taken;
        safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path& name) {
            if (step != safe_file::WriteStep::Made || ++made != c.nth) return;
            taken = name;
            fs::remove(folder.beside() / name.filename());
        });
        errno = 0;
        const bool written = safe_file::write(file, std::string_view("new"), options);
        const int error = errno;
        safe_file::on_write_step_for_tests({});
        ASSERT_FALSE(taken.empty()) << "no file was made";
        EXPECT_FALSE(written);
        EXPECT_EQ(error, ENOENT);
        EXPECT_EQ(safe_file::why_write_failed(error),
                  "another program took its temporary file " + taken.string() +
                      " before it was in place: the locks of this folder's file system do not keep two writers "
                      "apart");
        EXPECT_EQ(read_text_file(folder.beside() / "mods.json"), "old");
    }
}

// Another program renames its own new file, whole, under the name at one
// step of a set-aside and, where the set-aside's rename caught that file, a
// third is renamed under the name before it can go back. Whatever the step,
// the file system and the mount: the file read ends under the aside name,
// or was replaced by the other program before anything held it; no other
// file is ever moved to an aside name; nothing the others put there is lost;
// what stands under the name afterwards is kept (never left to the
// defaults); and the one message says where each stands: the file read's
// aside name, the name of its own where another file was caught and could
// not go back, and the file kept. Where looks answer by the path (any file
// of its kind looks like the one read) each look proves the file read by
// its bytes, and the name is taken first, as from a file with no hard link.
TEST_P(SetAsideOnMount, AnotherFileUnderTheNameAtEachStepIsNeverMovedNorLeftUnderAnAsideNameUnsaid) {
    struct Outcome {
        bool moved;           // the file read is set aside
        bool caught;          // the set-aside's rename caught the other file
        bool reached = true;  // the step comes
    };
    constexpr Outcome kMoved{true, false}, kKept{false, false}, kMovedCatching{true, true}, kKeptCatching{false, true},
        kMovedWithoutTheStep{true, false, false};
    const struct {
        const char* name;
        std::optional<AsideStep> intrude;  // when the other file is renamed in
        Outcome outcome[std::size(kAbilities)];
    } cases[] = {
        {"no other file", std::nullopt, {kMoved, kMoved, kMoved, kMoved}},
        // The file read is gone with its name: without hard links the name
        // is taken before it can be told.
        {"after the look", AsideStep::Looked, {kKept, kKept, kKeptCatching, kKeptCatching}},
        // Where the file read has hard links it is under the aside name
        // before its name is taken, and the name, no longer holding it, is
        // left to the other file; without them it is linked last, or (with
        // neither) never: then it stays under the name of its own.
        {"after the link", AsideStep::UnderAsideName, {kMoved, kMoved, kMoved, kMovedWithoutTheStep}},
        // Then the name lost it between the last look and the rename: the
        // rename catches the other file.
        {"after the look that follows the link",
         AsideStep::LookedAgain,
         {kMovedCatching, kMovedCatching, kMovedWithoutTheStep, kMovedWithoutTheStep}},
        {"after the rename to a name of its own", AsideStep::Renamed, {kMoved, kMoved, kMoved, kMoved}},
        {"after the check", AsideStep::Checked, {kMoved, kMoved, kMoved, kMoved}},
    };
    const bool by_path = GetParam() != Mount::Plain;
    bool mount_renames_without_replacing = false;
    {
        const MountedFolder folder(GetParam());
        if (!folder.why_not().empty()) GTEST_SKIP() << folder.why_not();
        mount_renames_without_replacing = folder.renames_without_replacing();
    }
    const std::string kRead = "[display", kOther = "the other program's file", kThird = "a third file";
    for (size_t a = 0; a < std::size(kAbilities); a++) {
        const AsOn as_on(kAbilities[a]);
        const bool noreplace = kAbilities[a].noreplace && mount_renames_without_replacing;
        const bool can_move = noreplace || kAbilities[a].links;
        // Where looks answer by the path, as without hard links.
        const size_t column = !by_path ? (noreplace ? 0 : 1) + (kAbilities[a].links ? 0 : 2) : can_move ? 2 : 3;
        for (const auto& c : cases) {
            for (const bool taken_again : {false, true}) {
                const Outcome expected = c.outcome[column];
                SCOPED_TRACE(std::string(c.name) + (taken_again ? ", the name taken again" : "") + kAbilities[a].name);
                const MountedFolder folder(GetParam());
                ASSERT_EQ(folder.why_not(), "");
                const fs::path file = folder.here() / "settings.ini";
                const fs::path there = folder.beside() / "settings.ini";
                write_text_file(there, kRead);
                safe_file::ReadResult read = safe_file::read_file(file, 64);
                ASSERT_TRUE(read);
                read.mark_broken("cannot be parsed (x)");
                const auto rename_in = [&](const std::string& text) {
                    write_text_file(folder.beside() / "new", text);
                    fs::rename(folder.beside() / "new", there);
                };
                bool intruded = false, caught = false;
                safe_file::on_aside_step_for_tests([&](AsideStep step) {
                    if (step == c.intrude && !intruded) {
                        intruded = true;
                        rename_in(kOther);
                    }
                    if (step == AsideStep::Caught) {
                        caught = true;
                        if (taken_again) rename_in(kThird);
                    }
                });
                const safe_file::HandledRead handled =
                    safe_file::handle_read(safe_file::UserFile::Settings, file, read);
                safe_file::on_aside_step_for_tests({});
                EXPECT_EQ(intruded, c.intrude.has_value() && expected.reached);
                EXPECT_EQ(caught, expected.caught);
                const bool moved = !handled.aside.empty();
                EXPECT_EQ(moved, expected.moved) << handled.note;
                const std::string caught_words = "; another file put under its name meanwhile is now ";
                const std::string kept_words =
                    "; the file now under its name is kept as it is and not rewritten in "
                    "this run";
                const bool name_taken = fs::exists(fs::symlink_status(there));
                if (moved) {
                    EXPECT_TRUE(handled.note.starts_with("cannot be parsed (x); moved to " + handled.aside.string()))
                        << handled.note;
                    EXPECT_EQ(handled.aside.parent_path(), folder.here());
                    EXPECT_EQ(read_text_file(folder.beside() / handled.aside.filename()), kRead);
                    EXPECT_EQ(handled.action, name_taken ? safe_file::OnRead::Keep : safe_file::OnRead::SetAside);
                    EXPECT_EQ(handled.note.ends_with(kept_words), name_taken) << handled.note;
                } else {
                    EXPECT_EQ(handled.action, safe_file::OnRead::Keep);
                    EXPECT_TRUE(handled.note.starts_with(
                        "cannot be parsed (x); it could not be moved aside (another file now stands under its name) "
                        "and is kept as it is and not rewritten in this run"))
                        << handled.note;
                }
                // What stands where. Under the name: the last file renamed in,
                // unless the set-aside caught it, or else the file read, kept.
                const bool stranded = caught && (taken_again || !can_move);
                const bool third = caught && taken_again;
                const std::map<fs::path, std::string> contents = contents_of(folder.beside());
                const auto under_name = contents.find(there);
                const std::string under = under_name == contents.end() ? "nothing" : under_name->second;
                if (third) {
                    EXPECT_EQ(under, kThird);
                } else if (intruded && !stranded) {
                    EXPECT_EQ(under, kOther);
                } else if (!intruded && !moved) {
                    EXPECT_EQ(under, kRead);
                } else {
                    EXPECT_EQ(under, "nothing");
                }
                size_t others = 0;
                for (const auto& [name, text] : contents) {
                    if (name == there) continue;
                    if (text == kRead) {
                        // The file read: under the aside name the message says,
                        // and under no other.
                        EXPECT_EQ(name.filename(), handled.aside.filename()) << text;
                        EXPECT_TRUE(moved);
                        continue;
                    }
                    // The other file, caught and not put back: under a name of
                    // the set-aside's own, which the message says.
                    EXPECT_EQ(text, kOther) << name;
                    EXPECT_TRUE(is_own_name_of(name, there)) << name;
                    EXPECT_NE(handled.note.find(caught_words + (folder.here() / name.filename()).string()),
                              std::string::npos)
                        << handled.note;
                    others++;
                }
                EXPECT_EQ(others, size_t(stranded));
                if (!stranded) {
                    EXPECT_EQ(handled.note.find(caught_words), std::string::npos) << handled.note;
                }
                // Nothing is lost but the file read, when the other program's
                // rename replaced it before anything held it.
                const bool replaced = intruded && !moved;
                EXPECT_EQ(contents.size(), size_t(!replaced) + size_t(intruded) + size_t(third));
            }
        }
    }
}

// Through a mount whose looks answer by the path, bytes that read otherwise
// at each read (here every read cut short, as the mount's kernel cuts one at
// the size of a file the name held before) prove nothing: the file stays
// under its name, whole, moved nowhere, and the note says it could not be
// proven the file read. Whether that is found at the first look or at the
// check of what the rename took, which then goes back.
TEST(SafeFileSetAside, BytesThatProveNothingMoveNothing) {
    const struct {
        const char* name;
        std::optional<AsideStep> cut_from;  // none: from the start
    } cases[] = {
        {"at the look", std::nullopt},
        {"at the check of what the rename took", AsideStep::Looked},
    };
    const std::string kRead = "[display";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MountedFolder folder(Mount::AnswersByPath);
        const fs::path file = folder.here() / "settings.ini";
        write_text_file(file, kRead);
        safe_file::ReadResult read = safe_file::read_file(file, 64);
        ASSERT_TRUE(read);
        read.mark_broken("cannot be parsed (x)");
        const auto cut_every_read = [] { safe_file::cut_reads_for_tests(1'000'000, 3); };
        if (!c.cut_from) cut_every_read();
        bool caught = false;
        safe_file::on_aside_step_for_tests([&](AsideStep step) {
            if (step == c.cut_from) cut_every_read();
            caught = caught || step == AsideStep::Caught;
        });
        const safe_file::HandledRead handled = safe_file::handle_read(safe_file::UserFile::Settings, file, read);
        safe_file::on_aside_step_for_tests({});
        safe_file::cut_reads_for_tests(0, 0);
        EXPECT_EQ(caught, c.cut_from.has_value());
        EXPECT_EQ(handled.aside, fs::path());
        EXPECT_EQ(handled.action, safe_file::OnRead::Keep);
        EXPECT_EQ(handled.note,
                  "cannot be parsed (x); it could not be moved aside (what stands under its name could not be "
                  "proven to be the file read) and is kept as it is and not rewritten in this run");
        EXPECT_EQ(contents_of(folder.beside()), (std::map<fs::path, std::string>{{file, kRead}}));
    }
}

// What is moved aside is the file that was read: one put under the name
// since (another writer's new file, between the read that found the file
// too large and the rename) stays where it is.
TEST(SafeFileSetAside, OnlyTheFileThatWasReadIsMoved) {
    TempDir dir;
    const fs::path file = dir / "save.bin";
    write_text_file(file, std::string(64, 'x'));
    const safe_file::ReadResult large = safe_file::read_file(file, 16);
    ASSERT_EQ(large.status, safe_file::ReadStatus::TooLarge);
    ASSERT_TRUE(large.held);
    write_text_file(dir / "new", "sound");
    fs::rename(dir / "new", file);

    std::error_code ec;
    fs::path stray;
    EXPECT_EQ(safe_file::set_aside(file, large.held, ec, stray), fs::path());
    EXPECT_EQ(ec.message(), "another file now stands under its name");
    EXPECT_EQ(read_text_file(file), "sound");
    EXPECT_FALSE(fs::exists(dir / "save.bin.unreadable"));

    // The file that was read, still under its name, is moved.
    const safe_file::ReadResult again = safe_file::read_file(file, 2);
    ASSERT_EQ(again.status, safe_file::ReadStatus::TooLarge);
    EXPECT_EQ(safe_file::set_aside(file, again.held, ec, stray), dir / "save.bin.unreadable");
    EXPECT_FALSE(ec) << ec.message();
    EXPECT_EQ(read_text_file(dir / "save.bin.unreadable"), "sound");
}

// The file read was replaced and freed, and the newer file under its name
// was given the number the file read had (as ext4 gives a freed inode number
// again): the numbers the read recorded then name the newer file, and only
// the descriptor the read holds tells the two apart. The newer file stays
// under the name, untouched; and a file whose read holds no descriptor cannot
// be told from another, so it is kept even when it is the one read.
TEST(SafeFileSetAside, AFileGivenTheNumberOfTheFileReadIsNeverMoved) {
    enum class Replaced { Before, AfterTheLook, NothingHeld };
    const struct {
        const char* name;
        Replaced replaced;
        const char* why;  // why it could not be moved aside
    } cases[] = {
        {"replaced before the set-aside", Replaced::Before, "another file now stands under its name"},
        {"replaced between the look and the rename", Replaced::AfterTheLook, "another file now stands under its name"},
        {"the file read, with no descriptor held", Replaced::NothingHeld, "the file read is no longer held open"},
    };
    for (const bool noreplace : {true, false}) {
        safe_file::refuse_rename_noreplace_for_tests(!noreplace);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (noreplace ? "" : ", without RENAME_NOREPLACE"));
            TempDir dir;
            const fs::path file = dir / "settings.ini";
            write_text_file(file, "[display");
            safe_file::ReadResult read = safe_file::read_file(file, 64);
            ASSERT_TRUE(read);
            read.mark_broken("cannot be parsed (x)");
            const std::string stands = c.replaced == Replaced::NothingHeld ? "[display" : "the user's new file";
            // The newer file under the name, which a check by numbers alone
            // could take for the one read once its number is given again.
            const auto replace = [&] {
                write_text_file(dir / "new", stands);
                fs::rename(dir / "new", file);
            };
            safe_file::ReadOutcome made;
            if (c.replaced == Replaced::Before) replace();
            if (c.replaced == Replaced::NothingHeld) {
                made.status = read.status;
                made.why = read.why;
            }
            safe_file::on_aside_step_for_tests([&](safe_file::AsideStep step) {
                if (c.replaced == Replaced::AfterTheLook && step == safe_file::AsideStep::Looked) replace();
            });
            const safe_file::HandledRead handled = safe_file::handle_read(
                safe_file::UserFile::Settings, file, c.replaced == Replaced::NothingHeld ? made : read);
            safe_file::on_aside_step_for_tests({});
            EXPECT_EQ(handled.action, safe_file::OnRead::Keep);
            EXPECT_NE(handled.note.find(std::string("(") + c.why + ")"), std::string::npos) << handled.note;
            EXPECT_EQ(read_text_file(file), stands);
            EXPECT_EQ(files_in(dir.path()), 1u);
        }
    }
    safe_file::refuse_rename_noreplace_for_tests(false);
}

// With every aside name taken, the file read stays under its name, whole,
// and the caller hears why; on a file system with neither a rename that
// replaces nothing nor hard links it cannot go back, and stays under the
// name of its own.
TEST(SafeFileSetAside, WithEveryAsideNameTakenTheFileStaysUnderItsName) {
    for (const Abilities& abilities : kAbilities) {
        SCOPED_TRACE(abilities.name);
        const AsOn as_on(abilities);
        TempDir dir;
        const fs::path file = dir / "mods.json";
        for (int n = 0; n < safe_file::kMaxAsideNames; n++) {
            write_text_file(file.string() + ".unreadable" + (n ? "." + std::to_string(n) : ""), "earlier");
        }
        write_text_file(file, "now");
        const safe_file::ReadResult read = safe_file::read_file(file, 1);
        std::error_code ec;
        fs::path stray;
        const fs::path aside = safe_file::set_aside(file, read.held, ec, stray);
        EXPECT_EQ(stray, fs::path());
        if (abilities.noreplace || abilities.links) {
            EXPECT_EQ(aside, fs::path());
            EXPECT_EQ(ec, std::errc::file_exists);
            EXPECT_EQ(read_text_file(file), "now");
        } else {
            EXPECT_FALSE(ec) << ec.message();
            EXPECT_TRUE(is_own_name_of(aside, file)) << aside;
            EXPECT_EQ(read_text_file(aside), "now");
        }
        EXPECT_EQ(files_in(dir.path()), size_t(safe_file::kMaxAsideNames) + 1);
    }
}

// What is no file of its own is moved as itself: a link under the name that
// leads to the file read (the file it leads to stays where it is and gains
// no name), a FIFO, a folder (which has no hard link, so that without
// RENAME_NOREPLACE it stays under the name of its own).
TEST(SafeFileSetAside, WhatIsNoFileIsMovedAsItself) {
    const struct {
        const char* name;
        fs::file_type type;
        bool has_links;  // can have a second name
    } cases[] = {
        {"a link", fs::file_type::symlink, true},
        {"a FIFO", fs::file_type::fifo, true},
        {"a folder", fs::file_type::directory, false},
    };
    for (const Abilities& abilities : kAbilities) {
        const AsOn as_on(abilities);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + std::string(abilities.name));
            TempDir dir;
            const fs::path file = dir / "taviks_revar.z64";
            const fs::path target = dir / "elsewhere" / "taviks_revar.z64";
            write_text_file(target, "an image");
            if (c.type == fs::file_type::symlink) fs::create_symlink(target, file);
            if (c.type == fs::file_type::fifo) {
                ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
            }
            if (c.type == fs::file_type::directory) fs::create_directory(file);
            const safe_file::ReadResult read = safe_file::read_file(file, 1);
            ASSERT_TRUE(read.held);
            std::error_code ec;
            fs::path stray;
            const fs::path aside = safe_file::set_aside(file, read.held, ec, stray);
            EXPECT_FALSE(ec) << ec.message();
            if (abilities.noreplace || (abilities.links && c.has_links)) {
                EXPECT_EQ(aside, dir / "taviks_revar.z64.unreadable");
            } else {
                EXPECT_TRUE(is_own_name_of(aside, file)) << aside;
            }
            EXPECT_EQ(fs::symlink_status(aside).type(), c.type);
            if (c.type == fs::file_type::symlink) {
                EXPECT_EQ(fs::read_symlink(aside), target);
            }
            EXPECT_FALSE(fs::exists(fs::symlink_status(file)));
            EXPECT_EQ(fs::hard_link_count(target), 1u);
            EXPECT_EQ(read_text_file(target), "an image");
            EXPECT_EQ(files_in(dir.path()), 2u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Mounts, SetAsideOnMount, zadove::test::kMounts, zadove::test::mount_name);

// A write stuck in a step that makes or moves its file (a file system that
// no longer answers) keeps its slot past the end's bound: the end, giving
// up on that writer's writes or removing every write's file, goes on
// without that write's file and never removes it from under the step.
TEST(SafeFileTest, TheEndLeavesTheFileOfAWriteStuckInItsStepPastItsBound) {
    for (const bool given_up : {true, false}) {
        SCOPED_TRACE(given_up ? "the writer's writes given up" : "every write's file removed");
        safe_file::resume_writes_for_tests();
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(1));
        TempDir dir;
        const fs::path file = dir / "copy.bin";
        HeldWrite held;
        fs::path made;
        safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path& name) {
            if (step != safe_file::WriteStep::Made) return;
            made = name;
            held.hold();
        });
        std::atomic<pid_t> writer{0};
        std::thread writing([&] {
            writer = ::gettid();
            safe_file::write(file, std::string_view("the copy"));
        });
        held.wait_until_reached();
        // What the give-up said was left; none from the removal.
        CallOnAThread<std::optional<safe_file::LeftUnderName>> ending([&]() -> std::optional<safe_file::LeftUnderName> {
            if (given_up) return safe_file::give_up_writes_of(writer, file);
            safe_file::remove_temps_under_way();
            return std::nullopt;
        });
        const bool returned = ending.returned();
        const bool left = fs::exists(made);
        held.release();
        writing.join();
        safe_file::on_write_step_for_tests({});
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(0));
        safe_file::resume_writes_for_tests();
        ASSERT_TRUE(returned) << "the end waited for the write stuck in its step";
        if (given_up) {
            EXPECT_EQ(ending.answer(), safe_file::LeftUnderName::Perhaps);
        }
        EXPECT_TRUE(left) << "the end removed a file its writer was making";
    }
}

// Once the end removed the temporary files, a write fails at once
// (ECANCELED) and makes nothing: the refusal of its create is no file of
// another writer's under the name to look at and wait for, however long it
// would wait for one.
TEST(SafeFileTest, AWriteAfterTheEndsRemovalFailsAtOnce) {
    for (const auto temp_name : {safe_file::Options::TempName::Fixed, safe_file::Options::TempName::Unique}) {
        SCOPED_TRACE(temp_name == safe_file::Options::TempName::Fixed ? "fixed names" : "names of their own");
        safe_file::resume_writes_for_tests();
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        safe_file::Options options;
        options.temp_name = temp_name;
        options.keep_backup = false;
        ASSERT_TRUE(safe_file::write(file, std::string_view("old"), options));
        safe_file::set_other_writer_wait_for_tests(std::chrono::minutes(10));
        safe_file::remove_temps_under_way();
        CallOnAThread<int> refused(
            [&] { return safe_file::write(file, std::string_view("new"), options) ? 0 : errno; });
        const bool returned = refused.returned();
        // Where it waits on, the end's bound for such waits ends it.
        if (!returned) safe_file::wait_for_others_until(std::chrono::steady_clock::now());
        const int error = refused.answer();
        safe_file::wait_for_others_until({});
        safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
        safe_file::resume_writes_for_tests();
        ASSERT_TRUE(returned) << "the write waited for another writer's file";
        EXPECT_EQ(error, ECANCELED);
        EXPECT_EQ(read_text_file(file), "old");
        EXPECT_EQ(files_in(dir.path()), 1u);
    }
}

// The end, come over a write on the writer's own thread while that write
// has its slot's lock (a signal's handler, in the steps that make its file),
// goes on under that hold at once and removes the file: it does not wait
// for a lock its own thread has, which nothing lets go before it returns,
// to its bound, and spend there the bound of every other write's. In a
// child, which its alarm ends where it waits.
TEST(SafeFileTest, TheEndOnAWritersOwnThreadGoesOnUnderTheLockTheWriteHas) {
    for (const auto step : {safe_file::WriteStep::Opened, safe_file::WriteStep::Made}) {
        SCOPED_TRACE(step == safe_file::WriteStep::Opened ? "its file just opened" : "its file just made");
        TempDir dir;
        const fs::path file = dir / "settings.ini";
        ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [&] {
                safe_file::set_end_wait_for_tests(std::chrono::minutes(10));
                size_t left = 0;
                safe_file::on_write_step_for_tests([&](safe_file::WriteStep at, const fs::path&) {
                    if (at != step) return;
                    safe_file::remove_temps_under_way();
                    left = files_in(dir.path());
                });
                const bool written = safe_file::write(file, std::string_view("new"));
                return !written && left == 1 ? 0 : 1;
            },
            60);
        // The next would wait as long: the first tells.
        ASSERT_TRUE(zadove::test::exited_with(run, 0)) << "the end waited for its own thread, or left its file";
        EXPECT_EQ(read_text_file(file), "old");
        EXPECT_EQ(files_in(dir.path()), 1u);
    }
}

// A writer asleep for another thread's write of its file looks again as soon
// as the name is free: once that write moved its file off the fixed name on
// its way into place (the test holds it there, its file in place), or ended
// with its file still there and nothing in place (its backup could not be
// made: a folder stands under the backup's temporary name). It never sleeps
// on to its own bound, which is long.
TEST(SafeFileTest, AWriterAsleepForAnotherThreadsWriteLooksAgainOnceTheNameIsFree) {
    const struct {
        const char* name;
        bool placed;  // the other write puts its file in place
    } cases[] = {
        {"the other's file moved on its way into place", true},
        {"the other's write ended with nothing in place", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        safe_file::set_other_writer_wait_for_tests(std::chrono::minutes(10));
        TempDir dir;
        const fs::path file = dir / "mods.json";
        ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
        if (!c.placed) write_text_file(dir / "mods.json.bak.temp" / "inside", "x");
        // Each holds the first write to reach it, the other's.
        HeldWrite at_flush, in_place;
        std::atomic<bool> asleep{false}, second_done{false};
        safe_file::on_sync_for_tests([&](const fs::path&) { at_flush.hold(); });
        safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path&) {
            if (step == safe_file::WriteStep::InPlace) in_place.hold();
        });
        safe_file::on_sleep_for_another_thread_for_tests([&] { asleep = true; });
        bool first_written = true, second_written = !c.placed;
        std::thread first([&] { first_written = safe_file::write(file, std::string_view("first")); });
        at_flush.wait_until_reached();
        std::thread second([&] {
            second_written = safe_file::write(file, std::string_view("second"));
            second_done = true;
        });
        EXPECT_TRUE(zadove::test::wait_until([&] { return asleep.load(); }, std::chrono::seconds(60)))
            << "the second writer never slept";
        at_flush.release();
        if (c.placed) in_place.wait_until_reached();
        const bool looked_again =
            zadove::test::wait_until([&] { return second_done.load(); }, std::chrono::seconds(60));
        in_place.release();
        // Where it slept on, the end's bound wakes it.
        if (!looked_again) safe_file::wait_for_others_until(std::chrono::steady_clock::now());
        first.join();
        second.join();
        safe_file::wait_for_others_until({});
        safe_file::on_sync_for_tests({});
        safe_file::on_write_step_for_tests({});
        safe_file::on_sleep_for_another_thread_for_tests({});
        safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
        EXPECT_TRUE(looked_again) << "the second writer slept on while the name was free";
        EXPECT_EQ(first_written, c.placed);
        EXPECT_EQ(second_written, c.placed);
        EXPECT_EQ(read_text_file(file), c.placed ? "second" : "old");
    }
}

}  // namespace
