// The steps of a write as the table of writes knows them: the end's removal
// of temporary files run on the writing thread itself, at any moment of its
// writes, leaves nothing under a temporary name; and only a write whose file
// is in place is counted as one, or told as the file under the name.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "folder_files.h"
#include "zadove_test/files.h"
#include "zadove_test/stuck_mount.h"

namespace {

namespace fs = std::filesystem;
using safe_file::WriteStep;
using safe_file_test::files_in;
using zadove::test::read_text_file;
using zadove::test::StuckMount;
using zadove::test::TempDir;
using zadove::test::write_text_file;

bool is_temporary(const char* name) {
    return std::strstr(name, ".temp") != nullptr || std::strstr(name, ".tmp.") != nullptr;
}

// What the removals a signal ran on the writing thread met, where its
// handler reaches it with calls safe there.
struct Removals {
    int folder = -1;  // the folder written to, opened before
    std::atomic<bool> in_write{false};
    std::atomic<bool> came{false};  // since the write began
    std::atomic<int> inside{0};     // that came inside a write
    std::atomic<int> left{0};       // after which a temporary name stood in the folder
    char first_left[256] = {};
};
Removals removals;

// The crash handler's last step, as a signal's handler on the writing
// thread runs it: at the moment it returns, the folder is listed.
void remove_temps_here(int) {
    const int error = errno;
    safe_file::remove_temps_under_way();
    if (removals.in_write) removals.inside++;
    removals.came = true;
    alignas(dirent64) char entries[4096];
    ::lseek(removals.folder, 0, SEEK_SET);
    for (long n; (n = ::syscall(SYS_getdents64, removals.folder, entries, sizeof entries)) > 0;) {
        for (long at = 0; at < n;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            if (is_temporary(entry->d_name) && removals.left++ == 0) {
                std::memcpy(removals.first_left, entry->d_name,
                            ::strnlen(entry->d_name, sizeof removals.first_left - 1));
            }
            at += entry->d_reclen;
        }
    }
    errno = error;
}

// A timer of the monotonic clock whose signal goes to the thread that made
// it, the one it comes over.
class ThreadTimer {
public:
    explicit ThreadTimer(int signal) {
        sigevent notify{};
        notify.sigev_notify = SIGEV_THREAD_ID;
        notify.sigev_signo = signal;
        notify._sigev_un._tid = ::gettid();
        made_ = ::timer_create(CLOCK_MONOTONIC, &notify, &timer_) == 0;
    }
    ThreadTimer(const ThreadTimer&) = delete;
    ThreadTimer& operator=(const ThreadTimer&) = delete;
    ~ThreadTimer() {
        if (made_) ::timer_delete(timer_);
    }
    bool made() const { return made_; }
    void arm(long ns) {
        itimerspec at{};
        at.it_value.tv_sec = ns / 1'000'000'000;
        at.it_value.tv_nsec = std::max(1L, ns % 1'000'000'000);
        ::timer_settime(timer_, 0, &at, nullptr);
    }
    void disarm() {
        const itimerspec never{};
        ::timer_settime(timer_, 0, &never, nullptr);
    }

private:
    timer_t timer_{};
    bool made_ = false;
};

// The signal, blocked on this thread but where it lets it come.
class Blocked {
public:
    explicit Blocked(int signal) {
        sigemptyset(&set_);
        sigaddset(&set_, signal);
        pthread_sigmask(SIG_BLOCK, &set_, &before_);
    }
    Blocked(const Blocked&) = delete;
    Blocked& operator=(const Blocked&) = delete;
    ~Blocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    void let_come() { pthread_sigmask(SIG_UNBLOCK, &set_, nullptr); }
    // Blocks it again, and takes a signal that came meanwhile, pending, as
    // never sent.
    void block() {
        pthread_sigmask(SIG_BLOCK, &set_, nullptr);
        const timespec now{};
        while (sigtimedwait(&set_, nullptr, &now) >= 0) {
        }
    }

private:
    sigset_t set_{}, before_{};
};

// A signal's handler on the writing thread (the crash handler's last step,
// an end signal's) removes the temporary files of the writes under way at
// many moments of many writes of one file, temporary names fixed or of its
// own, with a backup: at some moment from the write's start, at each of its
// steps, and just after each, where the moments the slot's names change lie
// (between a rename and the slot's taking the name). At the moment each
// removal returns, nothing stands under a temporary name; the write it came
// over puts nothing in place after it (ECANCELED) or was in place already,
// and the file and its backup are each one whole version. The removal waits
// for nothing (the thread's own write cannot come back before it): its wait
// is short, so that a wait shows as a file left.
TEST(WriteSteps, ARemovalOnTheWritingThreadLeavesNothingUnderATemporaryNameAtAnyMoment) {
    constexpr int kInside = 600;       // removals inside a write each case requires
    constexpr int kMaxWrites = 40000;  // a bound, should too few come inside
    const int signal = SIGRTMIN + 3;
    const WriteStep steps[] = {WriteStep::Opening,        WriteStep::Opened, WriteStep::Made,   WriteStep::BackupCopied,
                               WriteStep::MovedToOwnName, WriteStep::Proven, WriteStep::InPlace};
    const std::string versions[] = {std::string(3000, 'a'), std::string(5000, 'b')};
    for (const auto temp_name : {safe_file::Options::TempName::Fixed, safe_file::Options::TempName::Unique}) {
        SCOPED_TRACE(temp_name == safe_file::Options::TempName::Fixed ? "fixed names" : "names of their own");
        TempDir dir;
        const fs::path file = dir / "mods.json";
        safe_file::Options options;
        options.temp_name = temp_name;
        ASSERT_TRUE(safe_file::write(file, versions[0], options));
        ASSERT_TRUE(safe_file::write(file, versions[1], options));
        removals.folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(removals.folder, 0);
        removals.inside = removals.left = 0;
        struct sigaction handler {};
        struct sigaction before {};
        handler.sa_handler = remove_temps_here;
        handler.sa_flags = SA_RESTART;
        sigemptyset(&handler.sa_mask);
        ASSERT_EQ(::sigaction(signal, &handler, &before), 0);
        Blocked blocked(signal);
        ThreadTimer timer(signal);
        ASSERT_TRUE(timer.made());
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(1));
        std::mt19937 random(7);
        // The span of the moments from the write's start: it follows how long
        // a write takes here, longer where fewer came inside.
        long span_ns = 200'000;
        // The moment: some time from the write's start, a little after one
        // of its steps, or at the step itself.
        enum class When { FromTheStart, AfterAStep, AtAStep } when = When::FromTheStart;
        WriteStep step_at = WriteStep::Opening;
        int nth = 0, seen = 0;
        safe_file::on_write_step_for_tests([&](WriteStep step, const fs::path&) {
            if (when == When::FromTheStart || step != step_at || ++seen != nth) return;
            if (when == When::AtAStep) return remove_temps_here(0);
            timer.arm(std::uniform_int_distribution<long>(1, 20'000)(random));
        });
        int writes = 0, failed = 0;
        for (; removals.inside < kInside && writes < kMaxWrites; writes++) {
            when = static_cast<When>(writes % 3);
            step_at = steps[std::uniform_int_distribution<size_t>(0, std::size(steps) - 1)(random)];
            nth = std::uniform_int_distribution<int>(1, 2)(random);
            seen = 0;
            if (when == When::FromTheStart) timer.arm(std::uniform_int_distribution<long>(1, span_ns)(random));
            const int inside_before = removals.inside;
            removals.came = false;
            blocked.let_come();
            removals.in_write = true;
            errno = 0;
            const bool written = safe_file::write(file, versions[writes % 2], options);
            const int error = errno;
            removals.in_write = false;
            blocked.block();
            timer.disarm();
            blocked.block();
            if (when == When::FromTheStart) {
                span_ns = removals.inside > inside_before ? std::min(span_ns * 9 / 8, 20'000'000L)
                                                          : std::max(span_ns * 7 / 8, 2'000L);
            }
            if (!removals.came) {
                EXPECT_TRUE(written) << "write " << writes << ": " << safe_file::why_write_failed(error);
                if (!written) break;
                continue;
            }
            if (!written) failed++;
            EXPECT_TRUE(written || error == ECANCELED)
                << "write " << writes << " failed otherwise than given up: " << safe_file::why_write_failed(error);
            safe_file::resume_writes_for_tests();
            const std::string now = read_text_file(file), backup = read_text_file(dir / "mods.json.bak");
            const bool whole =
                (now == versions[0] || now == versions[1]) && (backup == versions[0] || backup == versions[1]);
            EXPECT_TRUE(whole) << "write " << writes << ": " << now.size() << " and " << backup.size() << " bytes";
            if (!whole) break;
        }
        safe_file::on_write_step_for_tests({});
        safe_file::set_end_wait_for_tests(std::chrono::milliseconds(0));
        safe_file::resume_writes_for_tests();
        ::sigaction(signal, &before, nullptr);
        ::close(removals.folder);
        EXPECT_EQ(removals.left.load(), 0)
            << "a removal left " << removals.first_left << " and " << removals.left - 1 << " more";
        EXPECT_GE(removals.inside.load(), kInside) << "in " << writes << " writes";
        EXPECT_GT(failed, 0) << "no removal came before a write was in place";
        EXPECT_EQ(files_in(dir.path()), 2u);
    }
}

// Where a write stands when the end's calls ask.
enum class Moment {
    HandedBack,  // another program took its file from the fixed name, and its move handed the other's back
    Unproven,    // the end's removal could not prove its file its own, and left it under the temporary name
    InPlace,     // its folder's flush left
};

// Only a write whose file is in place, its folder's flush left, is counted
// among the writes in place the end waits for, and told as the file the
// give-up left under the name where it could not take it away: not one
// whose move to a name of its own took another program's file from the
// fixed name and handed it back (where locks do not meet, the other moved
// the write's own file to a name of its own and put its own there), nor one
// whose file the end's removal could not prove its own (bytes that cannot
// be read back through a mount whose looks answer by the path); on the
// folder itself and through a file system that answers from a server,
// whose files the end does not touch.
TEST(WriteSteps, OnlyAWriteInPlaceIsCountedOrToldAsItsFileUnderTheName) {
    const struct {
        const char* name;
        Moment moment;
        bool on_a_server;
        size_t in_place;
        safe_file::LeftUnderName left;
    } cases[] = {
        {"another's handed back", Moment::HandedBack, false, 0, safe_file::LeftUnderName::Nothing},
        {"another's handed back, on a server", Moment::HandedBack, true, 0, safe_file::LeftUnderName::Nothing},
        {"its file unproven, left by the removal", Moment::Unproven, false, 0, safe_file::LeftUnderName::Nothing},
        {"in place", Moment::InPlace, false, 1, safe_file::LeftUnderName::Nothing},
        {"in place, on a server", Moment::InPlace, true, 1, safe_file::LeftUnderName::ItsFile},
    };
    std::string no_server;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir / "data");
        std::optional<StuckMount> mount;
        if (c.on_a_server) {
            // A server that answers every call.
            mount.emplace(STUCK_FS_PROGRAM, dir / "data", dir / "view", dir / "control", "fsyncdir", "/none$");
            if (!mount->why_not().empty()) {
                no_server = mount->why_not();
                continue;
            }
        }
        const fs::path folder = c.on_a_server ? mount->path() : dir / "data";
        const fs::path file = folder / "mods.json", fixed = folder / "mods.json.temp";
        ASSERT_TRUE(safe_file::write(file, std::string_view("current")));
        size_t in_place = 99;
        std::optional<safe_file::LeftUnderName> left;
        const auto ask = [&] {
            in_place = safe_file::writes_in_place_unreturned();
            left = safe_file::give_up_writes_of(::gettid(), file);
        };
        if (c.moment == Moment::HandedBack) {
            safe_file::set_lock_for_tests(0);
            safe_file::on_sync_for_tests([&](const fs::path&) {
                EXPECT_EQ(std::rename(fixed.c_str(), (folder / "mods.json.tmp.Theirs").c_str()), 0);
                write_text_file(fixed, "theirs");
            });
        }
        if (c.moment == Moment::Unproven) {
            safe_file::answer_fstat_by_path_for_tests(true);
            safe_file::fail_read_backs_for_tests(EIO);
        }
        safe_file::on_write_step_for_tests([&](WriteStep step, const fs::path& name) {
            if (left) return;
            if (c.moment == Moment::HandedBack && step == WriteStep::HandedBack) ask();
            if (c.moment == Moment::InPlace && step == WriteStep::InPlace && name == file) ask();
            if (c.moment == Moment::Unproven && step == WriteStep::Made && name == fixed) {
                safe_file::remove_temps_under_way();
                ask();
            }
        });
        safe_file::write(file, std::string_view("new"));
        safe_file::on_write_step_for_tests({});
        safe_file::on_sync_for_tests({});
        safe_file::set_lock_for_tests(-1);
        safe_file::answer_fstat_by_path_for_tests(false);
        safe_file::fail_read_backs_for_tests(0);
        safe_file::resume_writes_for_tests();
        ASSERT_TRUE(left.has_value()) << "the write never came to the moment";
        EXPECT_EQ(in_place, c.in_place);
        EXPECT_EQ(*left, c.left);
        if (c.moment == Moment::HandedBack) {
            EXPECT_EQ(read_text_file(fixed), "theirs") << "the other's file was not handed back";
        }
        if (c.moment != Moment::InPlace) {
            EXPECT_EQ(read_text_file(file), "current");
        }
    }
    if (!no_server.empty()) GTEST_SKIP() << "the cases on a server: " << no_server;
}

}  // namespace
