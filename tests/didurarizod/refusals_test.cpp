// What a crash refuses (didurarizod/refusals.h), asked as the program asks
// it: every action of the table, a write-behind's hand-overs around a
// crash, and a write the end asked for before one. Each in a child: a crash
// marked stays for the process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/refusals.h"
#include "didurarizod/write_behind.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace {

namespace end = didurarizod::error_handling;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::string_view kRefused =
    " is not done: the program stopped after a crash, and ends once its box is answered.";

// The lines of `output` that say a refusal.
std::vector<std::string> refusals_in(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[ZADOVE] ") && line.ends_with(kRefused)) lines.push_back(line);
    }
    return lines;
}

// As another thread marks it: the crash handler marks the crashed thread,
// never the one that goes on asking.
void crash_elsewhere() {
    std::thread([] { end::mark_crashed(); }).join();
}

TEST(Refusals, NothingBeforeACrashAndEachActionSaidOnceAfterIt) {
    const zadove::test::ChildRun run = zadove::test::run_in_child([] {
        for (size_t i = 0; i < end::kRefusedCount; i++) {
            if (end::refused_after_a_crash(static_cast<end::Refused>(i), "/data/chosen.z64")) return 10;
        }
        crash_elsewhere();
        // Asked again and again, as a writer is: refused each time.
        for (int ask = 0; ask < 3; ask++) {
            for (size_t i = 0; i < end::kRefusedCount; i++) {
                if (!end::refused_after_a_crash(static_cast<end::Refused>(i), "/data/chosen.z64")) return 11;
            }
        }
        return 0;
    });
    ASSERT_TRUE(zadove::test::exited_with(run, 0));
    const std::vector<std::string> lines = refusals_in(run.output);
    EXPECT_EQ(lines.size(), end::kRefusedCount) << run.output;
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size())
        << "each action in words of its own:\n"
        << run.output;
    EXPECT_NE(run.output.find("[ZADOVE] Storing the ROM chosen, /data/chosen.z64," + std::string(kRefused)),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("[ZADOVE] Writing the ROM's copy /data/chosen.z64" + std::string(kRefused)),
              std::string::npos)
        << run.output;
}

// A write-behind's thread writing a hand-over when a crash comes: that
// write finishes; the one handed over behind it is not begun, nor is one
// handed over after the crash, and that is said once. A write-behind never
// handed over before starts no thread after it.
TEST(Refusals, AWriteBehindBeginsNoWriteAfterACrash) {
    zadove::test::TempDir dir;
    const fs::path file = dir / "written.txt";
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        static std::atomic<bool> writing{false}, go_on{false};
        auto* writes = new end::WriteBehind("Test Writer", "test file", end::Refused::SettingsWrite);
        const auto holding = [](std::string text, bool held) {
            return [text, held](const fs::path& to) {
                if (held) {
                    writing.store(true);
                    while (!go_on.load()) std::this_thread::yield();
                }
                zadove::test::write_text_file(to, text);
                return std::string();
            };
        };
        writes->hand_over(file, holding("before the crash", true));
        if (!zadove::test::wait_until([] { return writing.load(); })) return 10;
        writes->hand_over(file, holding("handed over before the crash", false));
        crash_elsewhere();
        writes->hand_over(file, holding("after the crash", false));
        go_on.store(true);
        auto* unstarted = new end::WriteBehind("Other Writer", "other file", end::Refused::RendererConfigurationWrite);
        unstarted->hand_over(file, holding("another after the crash", false));
        if (unstarted->thread() != std::thread::id()) return 12;
        return writes->wait_written(std::chrono::steady_clock::now() + 30s) ? 0 : 11;
    });
    ASSERT_TRUE(zadove::test::exited_with(run, 0));
    EXPECT_EQ(zadove::test::read_text_file(file), "before the crash");
    EXPECT_EQ(refusals_in(run.output),
              (std::vector<std::string>{"[ZADOVE] The write of the settings" + std::string(kRefused),
                                        "[ZADOVE] The write of the renderer's configuration" + std::string(kRefused)}))
        << run.output;
}

// The end asks a write-behind whose last write failed to write it again,
// and a crash comes before its thread begins it: the end's write is
// written all the same, and nothing is refused.
TEST(Refusals, AWriteTheEndAskedForBeforeACrashIsWritten) {
    zadove::test::TempDir dir;
    static fs::path file;
    file = dir / "written.txt";
    const zadove::test::ChildRun run = zadove::test::run_in_child([] {
        static auto* writes = new end::WriteBehind("Test Writer", "test file", end::Refused::SettingsWrite);
        static std::atomic<int> tries{0};
        writes->hand_over(file, [](const fs::path& to) {
            if (tries.fetch_add(1) == 0) return std::string("the disk refused it");
            zadove::test::write_text_file(to, "the end's write");
            return std::string();
        });
        if (!zadove::test::wait_until([] { return writes->failed(); })) return 10;
        // The end's writer as a file written behind is (FileBehindEnd):
        // begun, its last write is handed over again.
        const auto begin = [] {
            crash_elsewhere();
            writes->write_again();
        };
        const auto finish = [](std::chrono::steady_clock::time_point deadline) {
            const end::WriteBehind::Outcome outcome = writes->finish(deadline);
            return end::WriteReport{outcome.written, outcome.reason};
        };
        end::add_end_writer({.begin = begin,
                             .finish = finish,
                             .writing = [] { return std::string("the test file"); },
                             .thread = [] { return writes->thread(); }});
        end::end(0);
        return 99;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    EXPECT_EQ(run.exit_code, 1) << "a crash fails the run:\n" << run.output;
    EXPECT_EQ(zadove::test::read_text_file(file), "the end's write") << run.output;
    EXPECT_TRUE(refusals_in(run.output).empty()) << run.output;
}

}  // namespace
