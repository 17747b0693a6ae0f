// The shell's threads, each refused by the limit of threads (RLIMIT_NPROC,
// in a child held to it): for one the program needs the stop names the
// thread and the limit, and the status is 1, never an exception nothing
// handled; a head start's refusal is said in the same words, and the
// program goes on without it, never without a word.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "folder_opener.h"
#include "rom_setup.h"
#include "vulkan_preload.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUnheld = 77;

TEST(NeededThreadsTest, AThreadTheLimitRefusesStopsTheProgramNamingIt) {
    zadove::test::TempDir dir;
    // The held child runs as a user of its own, which may reach nothing of
    // root's but what it is given, from the folder it starts in: the
    // opener, and the folder to open.
    const fs::path bin = "bin", folder = "folder";
    fs::create_directories(dir / bin);
    fs::create_directories(dir / folder);
    for (const fs::path& open : {dir.path(), dir / bin, dir / folder}) ::chmod(open.c_str(), 0777);
    zadove::test::write_text_file(dir / bin / overlay::kFolderOpener, "#!/bin/sh\nexit 0\n");
    ::chmod((dir / bin / overlay::kFolderOpener).c_str(), 0755);
    const struct {
        const char* thread;
        // The tasks the child may hold: the folder opener's thread comes once
        // the opener's process runs.
        rlim_t limit;
        std::function<void()> start;
        // What follows the refusal's words.
        std::string then = ".\n\nThe program ends.\n";
    } cases[] = {
        {"ROM read-ahead", 1, [&] { rom_setup::prefetch_stored(dir.path()); }},
        // A head start: the program goes on without it, and says so.
        {"Vulkan preload", 1,
         [] {
             start_vulkan_preload();
             finish_vulkan_preload();
             std::fprintf(stderr, "The program goes on.\n");
             std::_Exit(1);
         },
         "; the window's start loads the driver itself.\nThe program goes on.\n"},
        {"folder opener's", 2,
         [&] {
             setenv("PATH", bin.c_str(), 1);
             // Returns only where the opener itself could not be started.
             std::fprintf(stderr, "%s\n", overlay::show_folder(folder.string(), std::chrono::minutes(10)).c_str());
             std::_Exit(kUnheld);
         }},
    };
    std::string unheld;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thread);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            if (::chdir(dir.path().c_str()) != 0 || !zadove::test::hold_to_thread_limit(c.limit)) return kUnheld;
            c.start();
            return 0;
        });
        ASSERT_TRUE(run.exited) << run.describe() << "\n" << run.output;
        if (run.exit_code == kUnheld) {
            unheld += std::string(unheld.empty() ? "" : "; ") + c.thread + ": " + run.output;
            continue;
        }
        EXPECT_EQ(run.exit_code, 1) << run.output;
        EXPECT_EQ(run.output,
                  std::string("The program could not start its ") + c.thread +
                      " thread: the limit of threads in force (RLIMIT_NPROC) is " + std::to_string(c.limit) +
                      ", which leaves no room for another thread (Resource temporarily unavailable)" + c.then);
    }
    if (!unheld.empty()) GTEST_SKIP() << "the child could not be held to its limit: " << unheld;
}

}  // namespace
