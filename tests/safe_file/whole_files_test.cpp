// What the writer puts under the file's name and its backup's where another
// program takes its temporary file (locks that do not meet, a FUSE file
// system whose fstat answers by the path), and what the end's removal of
// temporary files leaves beside writes under way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "safe_file/file_rules.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "folder_files.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

using safe_file_test::files_in;
// The seams a case turns on, turned off again when it ends.
struct Seams {
    Seams(int lock, bool fstat_by_path) {
        safe_file::set_lock_for_tests(lock);
        safe_file::answer_fstat_by_path_for_tests(fstat_by_path);
    }
    Seams(const Seams&) = delete;
    Seams& operator=(const Seams&) = delete;
    ~Seams() {
        safe_file::set_lock_for_tests(-1);
        safe_file::answer_fstat_by_path_for_tests(false);
        safe_file::on_sync_for_tests({});
        safe_file::on_write_step_for_tests({});
        safe_file::resume_writes_for_tests();
        safe_file::cut_reads_for_tests(0, 0);
        safe_file::answer_missing_for_tests({}, 0);
        safe_file::read_directly_for_tests(false);
        safe_file::refuse_direct_reads_for_tests(false);
    }
};

// Another program takes the writer's temporary file (it found no lock on
// it, or none that meets its own) at the moment the writer's data, or its
// backup's copy, is written: it removes it and makes its own under the name,
// which it is still writing. Whatever the lock and however fstat answers,
// the writer puts nothing in place, says why, and hands the other's file
// back whole under the temporary name; the file stays as it was, and so does
// its backup unless the copy of the file was in place before, and the next write, once the other is gone, mends both.
// Where fstat tells the file apart, the other's file is not taken even when it holds the very bytes the writer wrote.
TEST(WholeFiles, AWriterWhoseFileWasTakenHandsTheOthersBackWhole) {
    const struct {
        const char* lock;
        int seam;
    } locks[] = {{"locks that meet", -1}, {"locks that do not meet", 0}, {"no locks (ENOLCK)", ENOLCK}};
    const struct {
        const char* name;
        bool fstat_by_path;
    } mounts[] = {{"the folder itself", false}, {"a FUSE mount whose fstat answers by the path", true}};
    const struct {
        const char* name;
        bool backup;      // taken while the backup's copy is written
        bool same_bytes;  // the other's file holds what the writer wrote
    } steps[] = {
        {"its data", false, false},
        {"the backup's copy", true, false},
        {"its data, the other's the same bytes", false, true},
        {"the backup's copy, the other's the same bytes", true, true},
    };
    for (const auto& lock : locks) {
        for (const auto& mount : mounts) {
            for (const auto& step : steps) {
                // Through such a mount the same bytes cannot be told from the
                // writer's own, and are as whole.
                if (mount.fstat_by_path && step.same_bytes) continue;
                SCOPED_TRACE(std::string(lock.lock) + ", " + mount.name + ", taken at " + step.name);
                const Seams seams(lock.seam, mount.fstat_by_path);
                TempDir dir;
                const fs::path file = dir / "mods.json";
                const fs::path backup = dir / "mods.json.bak";
                ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
                ASSERT_TRUE(safe_file::write(file, std::string_view("current")));
                const std::string mine = "mine, whole";
                const std::string theirs = step.same_bytes ? (step.backup ? "current" : mine) : "theirs, not yet wh";
                fs::path taken;
                const auto take = [&](const fs::path& temp) {
                    taken = temp;
                    ASSERT_EQ(::unlink(temp.c_str()), 0);
                    write_text_file(temp, theirs);
                };
                if (step.backup) {
                    safe_file::on_write_step_for_tests([&](safe_file::WriteStep at, const fs::path& temp) {
                        if (at == safe_file::WriteStep::BackupCopied) take(temp);
                    });
                } else {
                    safe_file::on_sync_for_tests(
                        [&](const fs::path& path) { take(safe_file::with_suffix(path, ".temp")); });
                }
                errno = 0;
                safe_file::Failure failure = safe_file::Failure::None;
                EXPECT_FALSE(safe_file::write(file, mine, {}, &failure));
                const int error = errno;
                safe_file::on_sync_for_tests({});
                safe_file::on_write_step_for_tests({});
                EXPECT_EQ(failure, safe_file::Failure::Replace);
                EXPECT_EQ(error, ENOENT);
                EXPECT_EQ(safe_file::why_write_failed(error),
                          "another program took its temporary file " + taken.string() +
                              " before it was in place: the locks of this folder's file system do not keep two "
                              "writers apart");
                EXPECT_EQ(read_text_file(taken), theirs) << "the other's file was not handed back whole";
                EXPECT_EQ(read_text_file(file), "current");
                // Taken after the backup went into place: it holds the file.
                EXPECT_EQ(read_text_file(backup), step.backup ? "old" : "current");
                EXPECT_EQ(files_in(dir.path()), 3u);

                // The other is gone: its file is no one's, and goes.
                EXPECT_TRUE(safe_file::write(file, mine));
                EXPECT_EQ(read_text_file(file), mine);
                EXPECT_EQ(read_text_file(backup), "current");
                EXPECT_EQ(files_in(dir.path()), 2u);
            }
        }
    }
}

// The end comes over a write on its own thread (a signal's handler, the
// crash handler) at each step of it, temporary names fixed or of its own:
// also before the open that makes a temporary file, in the moment between
// that open and the write's holding the file, and in the moment a file under
// the fixed name was moved to a name of its own. Every temporary file the
// write made is gone once the removal returns (the process ends there), the
// write puts nothing in place (ECANCELED), goes on to remove what it still
// makes, the file and its backup are as they were, and no write after the
// removal makes a file. A backup already in place stays. A file just made
// that the removal finds locked, as where another program took it in that
// moment, it leaves, as it may be the other's: the write, which made it
// (O_EXCL) and holds it, removes it.
TEST(WholeFiles, TheEndOverAWriteOnItsOwnThreadLeavesNothing) {
    using safe_file::WriteStep;
    const struct {
        const char* name;
        WriteStep step;
        int nth;  // at which time the step comes in the write (the data's file is made first, its backup's second)
        bool sync;
        bool fixed_only;         // only a file under the fixed name is moved to a name of its own
        bool backed_up = false;  // the backup is in place by then
        bool locked = false;     // the removal finds its file locked
    } steps[] = {
        {"its temporary file just made", WriteStep::Made, 1, false, false},
        {"in the data's flush", WriteStep::Made, 0, true, false},
        {"the backup's temporary file just made", WriteStep::Made, 2, false, false},
        {"the backup copied", WriteStep::BackupCopied, 1, false, false},
        {"its temporary file about to be opened", WriteStep::Opening, 1, false, false},
        {"its temporary file just opened", WriteStep::Opened, 1, false, false},
        {"its temporary file just opened, and locked as the end looks", WriteStep::Opened, 1, false, false, false,
         true},
        {"the backup's temporary file about to be opened", WriteStep::Opening, 2, false, false},
        {"the backup's temporary file just opened", WriteStep::Opened, 2, false, false},
        {"the backup's file moved to a name of its own", WriteStep::MovedToOwnName, 1, false, true},
        {"its file moved to a name of its own", WriteStep::MovedToOwnName, 2, false, true, true},
    };
    for (const auto temp_name : {safe_file::Options::TempName::Fixed, safe_file::Options::TempName::Unique}) {
        for (const auto& step : steps) {
            if (step.fixed_only && temp_name != safe_file::Options::TempName::Fixed) continue;
            SCOPED_TRACE(std::string(temp_name == safe_file::Options::TempName::Fixed ? "fixed names, "
                                                                                      : "names of their own, ") +
                         step.name);
            const Seams seams(-1, false);
            TempDir dir;
            const fs::path file = dir / "settings.ini";
            safe_file::Options options;
            options.temp_name = temp_name;
            ASSERT_TRUE(safe_file::write(file, std::string_view("old"), options));
            ASSERT_TRUE(safe_file::write(file, std::string_view("current"), options));
            size_t left = 99;
            const auto end = [&] {
                if (step.locked) safe_file::set_lock_for_tests(EWOULDBLOCK);
                safe_file::remove_temps_under_way();
                left = files_in(dir.path());
            };
            std::map<WriteStep, int> seen;
            if (step.sync) {
                safe_file::on_sync_for_tests([&](const fs::path&) { end(); });
            } else {
                safe_file::on_write_step_for_tests([&](WriteStep at, const fs::path&) {
                    if (++seen[at] == step.nth && at == step.step) end();
                });
            }
            errno = 0;
            EXPECT_FALSE(safe_file::write(file, std::string_view("new"), options));
            EXPECT_EQ(errno, ECANCELED);
            EXPECT_EQ(left, step.locked ? 3u : 2u) << "a temporary file was left, or one locked removed";
            EXPECT_EQ(files_in(dir.path()), 2u) << "the write left a file it made after the removal";
            EXPECT_EQ(read_text_file(file), "current");
            EXPECT_EQ(read_text_file(dir / "settings.ini.bak"), step.backed_up ? "current" : "old");
            safe_file::on_sync_for_tests({});
            safe_file::on_write_step_for_tests({});
            // Between the removal and the process's exit.
            EXPECT_FALSE(safe_file::write(file, std::string_view("later"), options));
            EXPECT_EQ(errno, ECANCELED);
            EXPECT_EQ(files_in(dir.path()), 2u);
        }
    }
}

// The file to become the backup, through a FUSE mount whose looks answer by
// the path beside another program's writes: the mount's own rename leaves
// nothing under the name for a moment (an open finds nothing though the file
// stands), and the size the kernel cached for the older file under the name
// cuts each read until the size is asked again. The writer opens and reads
// it again: the backup on disk is the whole file; where no open finds it, the
// write puts nothing in place and says what happened, not a bare errno; the
// file and its backup are as they were, and the next write mends both.
TEST(WholeFiles, ABackupsSourceMovedOrCutByAMountIsCopiedWhole) {
    const struct {
        const char* name;
        int missing;  // opens that find nothing
        int cut;      // reads cut short
        bool written;
    } cases[] = {
        {"not there at one open", 1, 0, true},
        {"cut at one read", 0, 1, true},
        {"cut at two reads, as a cached size cuts them", 0, 2, true},
        {"not there at one open, then cut at two reads", 1, 2, true},
        {"not there at any open", 1000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Seams seams(-1, true);
        TempDir dir;
        const fs::path file = dir / "mods.json";
        const fs::path backup = dir / "mods.json.bak";
        const std::string current(16271, 'c');
        ASSERT_TRUE(safe_file::write(file, std::string_view("old")));
        ASSERT_TRUE(safe_file::write(file, current));
        safe_file::answer_missing_for_tests(file, c.missing);
        safe_file::cut_reads_for_tests(c.cut, 2376);
        errno = 0;
        safe_file::Failure failure = safe_file::Failure::None;
        const bool written = safe_file::write(file, std::string_view("new"), {}, &failure);
        const int error = errno;
        safe_file::answer_missing_for_tests({}, 0);
        safe_file::cut_reads_for_tests(0, 0);
        EXPECT_EQ(written, c.written) << safe_file::why_write_failed(error);
        EXPECT_EQ(files_in(dir.path()), 2u);
        EXPECT_EQ(read_text_file(backup).size(), (c.written ? current : std::string("old")).size())
            << "the backup on disk is not whole";
        if (c.written) {
            EXPECT_EQ(read_text_file(file), "new");
            EXPECT_EQ(read_text_file(backup), current);
            continue;
        }
        EXPECT_EQ(failure, safe_file::Failure::Replace);
        EXPECT_EQ(error, ENOENT);
        EXPECT_EQ(safe_file::why_write_failed(error),
                  file.string() +
                      " was not there each time it was opened to be kept as its backup, though it stands: another "
                      "program's renames through this folder's file system moved it meanwhile");
        EXPECT_EQ(read_text_file(file), current);
        EXPECT_EQ(read_text_file(backup), "old");
        EXPECT_TRUE(safe_file::write(file, std::string_view("new")));
        EXPECT_EQ(read_text_file(backup), current);
    }
}

// Through a FUSE mount whose looks answer by the path and which takes
// O_DIRECT on a descriptor but refuses it at the read (EINVAL), every read
// of a file held goes through the cache instead: the opener's, and the
// writer's proof that its temporary file, its backup's copy and the file
// read to be set aside are its own. The writes are put in place with their
// backup, the file reads whole, a file set aside is the one read, and the
// end's removal finds the temporary file of a write under way.
TEST(WholeFiles, AMountThatRefusesDirectReadsIsReadThroughTheCache) {
    for (const int cut : {0, 2}) {
        SCOPED_TRACE(cut == 0 ? "reads whole" : "reads cut at two reads");
        const Seams seams(-1, true);
        safe_file::read_directly_for_tests(true);
        safe_file::refuse_direct_reads_for_tests(true);
        TempDir dir;
        const fs::path file = dir / "mods.json";
        const std::string current(16271, 'c');
        ASSERT_TRUE(safe_file::write(file, std::string_view("old"))) << safe_file::why_write_failed(errno);
        safe_file::cut_reads_for_tests(cut, 2376);
        ASSERT_TRUE(safe_file::write(file, current)) << safe_file::why_write_failed(errno);
        EXPECT_EQ(read_text_file(dir / "mods.json.bak"), "old");
        safe_file::cut_reads_for_tests(cut, 2376);
        const safe_file::ReadResult read = safe_file::read_file(file, 1 << 20);
        EXPECT_EQ(read.status, safe_file::ReadStatus::Ok) << safe_file::words_for(read);
        EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), current);
        std::error_code ec;
        fs::path stray;
        const fs::path aside = safe_file::set_aside(file, read.held, ec, stray);
        EXPECT_FALSE(ec) << ec.message();
        EXPECT_EQ(read_text_file(aside), current);
        EXPECT_FALSE(fs::exists(file));
        bool removed = false;
        safe_file::on_write_step_for_tests([&](safe_file::WriteStep step, const fs::path&) {
            if (step != safe_file::WriteStep::Made || removed) return;
            removed = true;
            safe_file::remove_temps_under_way();
        });
        EXPECT_FALSE(safe_file::write(file, std::string_view("new")));
        safe_file::on_write_step_for_tests({});
        EXPECT_TRUE(removed);
        EXPECT_EQ(files_in(dir.path()), 2u) << "the end left the write's temporary file";
    }
}

// Writers on threads of their own, one file each and one file between them,
// while the end removes the temporary files: once the removal returned and
// the writers stopped, no temporary file is left, and every file under its
// name and its backup's is one whole version. Built under ThreadSanitizer too,
// where every flag of a write the removal reads must be read under its lock.
TEST(WholeFiles, TheEndBesideWritersLeavesNothing) {
    constexpr int kWriters = 4;
    constexpr size_t kSize = 2048;
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Seams seams(-1, false);
        TempDir dir;
        std::atomic<int> writes{0};
        std::atomic<bool> ended{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; w++) {
            writers.emplace_back([&, w] {
                safe_file::Options options;
                options.temp_name =
                    w % 2 == 0 ? safe_file::Options::TempName::Fixed : safe_file::Options::TempName::Unique;
                const fs::path own = dir / ("own" + std::to_string(w));
                const std::string data(kSize, static_cast<char>('a' + w));
                while (!ended) {
                    safe_file::write(dir / "shared", data, options);
                    safe_file::write(own, data, options);
                    writes++;
                }
            });
        }
        // Some writes first, so that the end comes over writes under way.
        while (writes.load() < kWriters * 4) std::this_thread::yield();
        safe_file::remove_temps_under_way();
        ended = true;
        for (std::thread& writer : writers) writer.join();
        std::vector<std::string> temporary;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".temp") != std::string::npos || name.find(".tmp.") != std::string::npos) {
                temporary.push_back(name);
                continue;
            }
            const std::string text = read_text_file(entry.path());
            EXPECT_TRUE(text.size() == kSize && text.find_first_not_of(text[0]) == std::string::npos)
                << name << " is not whole: " << text.size() << " bytes";
        }
        EXPECT_TRUE(temporary.empty()) << "left: " << temporary.front();
    }
}

}  // namespace
