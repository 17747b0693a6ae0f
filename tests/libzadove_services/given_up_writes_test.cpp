// A write the end gives up on at its bound makes no file afterwards: held
// past the bound and let go while the end's box is up, it puts nothing under
// its name and leaves no temporary file. One that had put its file in place
// before the bound, with only the flush of its folder on its way, is done,
// and the end says nothing of it; one whose folder's flush never comes back
// is given up within the end's one bound, the box a signal's end shows
// included. Each case in a child of its own; the folder's flush is held
// here, at the system call.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "didurarizod/end_words.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;
namespace end = didurarizod::error_handling;

// Where the write is held.
enum class Hold { None, BeforeItsFlush, AfterTheBackupsCopy, TheFolderFlush, TheFolderFlushForGood };
std::atomic<Hold> hold{Hold::None};
// The end's box is up: the write goes on.
std::atomic<bool> let_go{false};
fs::path folder;

// What the writer's thread came to.
struct Written {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool ok = false;
    std::string why;
};
Written written;

// A hold lasts 10 s at most: a case that never gets let go fails on what
// the folder then holds.
constexpr std::chrono::seconds kHeldAtMost{10};
constexpr std::chrono::milliseconds kLookEvery{1};

// A write now fails as one after the end's removal of the writes under way
// does (ECANCELED): the end has given up on them. The folder of the probe
// is not there, so that before the removal it makes nothing.
bool writes_given_up() {
    safe_file::Options unique;
    unique.temp_name = safe_file::Options::TempName::Unique;
    return !safe_file::write(folder / "missing" / "probe", std::string_view("x"), unique) && errno == ECANCELED;
}

bool is_the_folder(int fd) {
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 && fs::path(std::string(target, static_cast<size_t>(n))) == folder;
}

end::WriteReport finish(std::chrono::steady_clock::time_point until) {
    std::unique_lock lock(written.mutex);
    const std::string file = "the test's file " + (folder / "settings.ini").string();
    const end::Stake stake{"What the test changed"};
    if (!written.changed.wait_until(lock, until, [] { return written.done; })) {
        return end::write_report(end::Written::Unfinished, file, {}, stake);
    }
    return end::write_report(written.ok ? end::Written::Done : end::Written::Failed, file, written.why, stake);
}

void begin() {
    std::thread([] {
        const bool ok = safe_file::write(folder / "settings.ini", std::string_view("new"));
        const std::string why = ok ? std::string() : safe_file::why_write_failed(errno);
        {
            std::lock_guard lock(written.mutex);
            written.done = true;
            written.ok = ok;
            written.why = why;
        }
        written.changed.notify_all();
    }).detach();
}

}  // namespace

// The folder's flush, held where a case says so.
extern "C" int fsync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    if (hold.load() == Hold::TheFolderFlush && is_the_folder(fd)) {
        zadove::test::wait_until([] { return let_go.load() || writes_given_up(); }, kHeldAtMost, kLookEvery);
    }
    if (hold.load() == Hold::TheFolderFlushForGood && is_the_folder(fd)) {
        zadove::test::wait_until([] { return false; }, kHeldAtMost * 3, kLookEvery);
    }
    return real(fd);
}

namespace {

TEST(End, AWriteGivenUpOnAtTheBoundMakesNoFile) {
    const struct {
        const char* name;
        Hold hold;
        // What the file holds once the program ended, and its status.
        const char* holds;
        int status;
    } cases[] = {
        {"held before its flush", Hold::BeforeItsFlush, "old", 1},
        {"held after the backup's copy", Hold::AfterTheBackupsCopy, "old", 1},
        {"in place, its folder's flush held", Hold::TheFolderFlush, "new", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::TempDir temp;
        folder = temp.path();
        zadove::test::write_bytes_file(folder / "settings.ini", {'o', 'l', 'd'});
        hold = c.hold;
        const zadove::test::ChildRun run = zadove::test::run_in_child([] {
            end::set_end_write_limit_for_tests(std::chrono::milliseconds(300));
            end::set_end_write_notice_for_tests(std::chrono::hours(1));
            const auto held = [] { zadove::test::wait_until([] { return let_go.load(); }, kHeldAtMost, kLookEvery); };
            safe_file::on_sync_for_tests([held](const fs::path&) {
                if (hold == Hold::BeforeItsFlush) held();
            });
            safe_file::on_write_step_for_tests([held](safe_file::WriteStep step, const fs::path&) {
                if (hold == Hold::AfterTheBackupsCopy && step == safe_file::WriteStep::BackupCopied) held();
            });
            end::callbacks_t callbacks{};
            // The end's box: the write goes on while it is up, and it stays
            // up until the writer's thread is back.
            callbacks.message_box = [](const char* text) {
                std::fprintf(stderr, "box: %s\n", text);
                let_go = true;
                std::unique_lock lock(written.mutex);
                written.changed.wait_for(lock, std::chrono::seconds(10), [] { return written.done; });
            };
            end::set_callbacks(callbacks);
            end::add_end_writer(
                {.begin = begin, .finish = finish, .writing = [] { return std::string("the test's file"); }});
            end::end(0);
            return 99;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        EXPECT_EQ(run.exit_code, c.status) << run.output;
        const std::vector<uint8_t> bytes = zadove::test::read_bytes_file(folder / "settings.ini");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.holds) << run.output;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find(".temp") == std::string::npos && name.find(".tmp.") == std::string::npos)
                << "a temporary file was left: " << name;
        }
    }
}

// From the signal, an end whose write is in place with its folder's flush
// never back ends within the writes' bound and its box's: the wait for the
// write in place shares the removal's one bound, never a whole writes'
// bound of its own after it, and the box's wait ends a box's bound after
// the writes' at the latest. The write is told as not finished in time and
// the status is 1; its file is under its name. The bounds are the tests'
// (the writes' 4 s, the box's 3 s, the removal's 1 s), so that the old
// wait, a second writes' bound, is seconds past the bound, however loaded
// the machine.
TEST(End, AWriteInPlaceWhoseFolderFlushNeverComesBackEndsWithinTheBound) {
    static constexpr auto kWrites = std::chrono::seconds(4), kBox = std::chrono::seconds(3);
    const zadove::test::TempDir temp;
    folder = temp.path();
    zadove::test::write_bytes_file(folder / "settings.ini", {'o', 'l', 'd'});
    hold = Hold::TheFolderFlushForGood;
    const auto asked = std::chrono::steady_clock::now();
    const zadove::test::ChildRun run = zadove::test::run_in_child([]() -> int {
        end::end_on_signals();
        end::set_end_write_limit_for_tests(kWrites);
        end::set_end_write_notice_for_tests(std::chrono::hours(1));
        end::set_end_box_after_a_signal_for_tests(kBox);
        safe_file::set_end_wait_for_tests(std::chrono::seconds(1));
        end::callbacks_t callbacks{};
        // The box no one answers.
        callbacks.show_box = [](const char* text, void (*)()) { std::fprintf(stderr, "box: %s\n", text); };
        end::set_callbacks(callbacks);
        end::add_end_writer(
            {.begin = begin, .finish = finish, .writing = [] { return std::string("the test's file"); }});
        ::kill(::getpid(), SIGTERM);
        for (;;) ::pause();
    });
    const auto took = std::chrono::steady_clock::now() - asked;
    hold = Hold::None;
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << run.output;
    EXPECT_NE(run.output.find("settings.ini could not be written in time"), std::string::npos) << run.output;
    const std::vector<uint8_t> bytes = zadove::test::read_bytes_file(folder / "settings.ini");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
    EXPECT_LT(took, kWrites + kBox + kWrites / 2)
        << "the end took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms\n"
        << run.output;
}

}  // namespace
