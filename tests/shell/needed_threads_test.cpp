// The shell's threads, each refused by the limit of threads (RLIMIT_NPROC,
// in a child held to it): for one the program needs the stop names the
// thread and the limit, and the status is 1, never an exception nothing
// handled; a head start's refusal is said in the same words, and the
// program goes on without it, never without a word. The renderer's
// threads the same way.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/program_threads.h"
#include "folder_opener.h"
#include "orva_application.h"
#include "orva_gpu_texture_cache.h"
#include "overlay.h"
#include "renderer_context.h"
#include "rom_setup.h"
#include "shell.h"
#include "thread_start/thread_start.h"
#include "vulkan_preload.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/window_video.h"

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
        ASSERT_TRUE(zadove::test::exited(run));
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

// Once an end was asked for (here the display's loss, marked before it is
// said and before its end claims), a head start starts nothing and its
// refusal says nothing: nothing may follow the end's words.
TEST(NeededThreadsTest, AHeadStartOnceTheEndWasAskedSaysNothing) {
    const struct {
        const char* name;
        void (*start)();
    } cases[] = {
        {"the Vulkan preload",
         [] {
             start_vulkan_preload();
             finish_vulkan_preload();
         }},
        {"a thread the program goes on without",
         [] {
             std::thread thread =
                 didurarizod::program_threads::start_thread_or_go_on("test's", "the test goes on", [] {});
             if (thread.joinable()) thread.join();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            if (!zadove::test::hold_to_thread_limit(1)) return kUnheld;
            didurarizod::error_handling::mark_display_lost();
            c.start();
            std::fprintf(stderr, "The program goes on.\n");
            return 0;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        if (run.exit_code == kUnheld) GTEST_SKIP() << "the child could not be held to its limit: " << run.output;
        EXPECT_EQ(run.output, "The program goes on.\n");
    }
}

// "Select ROM..." with no room for the chooser's thread: said in the words
// of every refused thread, with what becomes of the stored ROM, and the
// game goes on.
TEST(NeededThreadsTest, TheRomChooserWithNoRoomForItsThreadNamesTheLimitAndTheGameGoesOn) {
    zadove::test::TempDir dir;
    const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        Shell shell{"shell_tests"};
        shell.settings.path = dir / "settings.ini";
        if (!zadove::test::hold_to_thread_limit(1)) return kUnheld;
        shell.overlay.post_action(overlay::Action::SelectRom);
        shell.overlay.process_actions(nullptr);
        std::fprintf(stderr, "The game goes on.\n");
        return 0;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    if (run.exit_code == kUnheld) GTEST_SKIP() << "the child could not be held to its limit: " << run.output;
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output.find("[ZADOVE] The program could not start its ROM chooser's thread: the limit of threads "
                              "in force (RLIMIT_NPROC) is 1, which leaves no room for another thread (Resource "
                              "temporarily unavailable). The stored ROM is kept as it is.\n"),
              0u)
        << run.output;
    EXPECT_NE(run.output.find("The game goes on.\n"), std::string::npos) << run.output;
}

// The room the child has for threads but at the one start refused: more
// than a run of the renderer and its driver hold.
constexpr rlim_t kRoom = 4096;
// The renderer's thread whose start the limit refuses.
const char* refused_thread = nullptr;

// At each start of a thread: the limit of threads leaves no room for the
// renderer's one refused, as the kernel's would, and room again after it.
void limit_at_start(const char* what) {
    const rlimit limit{std::strcmp(what, refused_thread) == 0 ? 1 : kRoom, kRoom};
    ::setrlimit(RLIMIT_NPROC, &limit);
}

// The renderer's threads, each refused by the limit of threads as its start
// comes, in the program's set-up of the renderer (the texture packs' load
// once it runs): one it needs stops the program, naming the thread and the
// limit, with status 1, never an error nothing handled nor one that names
// no thread; one it can do without is said in the same words, with how the
// renderer goes on, and it goes on.
TEST(NeededThreadsTest, ARendererThreadTheLimitRefusesIsNamed) {
    const struct {
        const char* thread;
        // What follows the refusal's words; empty: a stop.
        std::string goes_on;
    } cases[] = {
        {"renderer's buffer upload", ""},
        {"renderer's texture upload", ""},
        {"renderer's texture streaming", ""},
        {"renderer's shader compilation", ""},
        {"renderer's pipeline building", ""},
        {"renderer's workload", ""},
        {"renderer's presentation", ""},
        {"renderer's idle work", "; the GPU rests between frames.\n"},
        {"renderer's texture pack loading", "; the packs are loaded while the window waits.\n"},
    };
    std::string unheld;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thread);
        zadove::test::TempDir home;
        fs::create_directories(home / "pack");
        // Written by the child's own user.
        ::chmod(home.path().c_str(), 0777);
        refused_thread = c.thread;
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [&] {
                setenv("HOME", home.path().c_str(), 1);
                // The pack by a path from here: the test's folders above it
                // are not the child's user's to search.
                if (::chdir(home.path().c_str()) != 0) return 4;
                if (!zadove::test::start_window_video().empty()) return 77;
                SDL_Window* window =
                    SDL_CreateWindow("renderer threads test", 0, 0, 320, 240, SDL_WINDOW_VULKAN | SDL_WINDOW_HIDDEN);
                if (window == nullptr) return 77;
                // The display is reached before the child becomes a user of
                // its own, who may not read its key.
                if (!zadove::test::hold_to_thread_limit(kRoom)) return kUnheld;
                didurarizod::error_handling::set_callbacks({[](const char* text) {
                    std::printf("box: %s\n--\n", text);
                    std::fflush(stdout);
                }});
                // As the program has it: what nothing caught is a stop too.
                didurarizod::error_handling::stop_on_uncaught_exceptions();
                thread_start::set_start_watch_for_tests(limit_at_start);
                // A refusal thrown out of the renderer is what nothing
                // handled, as on a thread of its own, not the test's failure.
                try {
                    Shell shell{"shell_tests"};
                    std::vector<uint8_t> rdram(8u << 20, 0);
                    OrvaRendererContext context(rdram.data(), window, shell.settings.record, shell.overlay,
                                                shell.window.requests);
                    if (!context.valid()) return 3;
                    Orva::GPUTextureCache& cache = *context.application()->textureCache;
                    cache.loadReplacementDirectoriesInBackground({Orva::ReplacementDirectory{"pack", ""}});
                    cache.waitForBackgroundPackLoad();
                    std::fprintf(stderr, "The renderer goes on%s.\n", cache.packLoadProgress() ? ", loading" : "");
                } catch (...) {
                    std::terminate();
                }
                std::fflush(stderr);
                std::_Exit(0);
            },
            120);
        ASSERT_TRUE(zadove::test::exited(run));
        if (run.exit_code == 77) GTEST_SKIP() << "no renderer here: " << run.output;
        if (run.exit_code == kUnheld) {
            unheld += std::string(unheld.empty() ? "" : "; ") + c.thread + ": " + run.output;
            continue;
        }
        const std::string refused = std::string("The program could not start its ") + c.thread +
                                    " thread: the limit of threads in force (RLIMIT_NPROC) is 1, which leaves no "
                                    "room for another thread (Resource temporarily unavailable)";
        EXPECT_EQ(run.output.find("nothing handled"), std::string::npos) << run.output;
        if (c.goes_on.empty()) {
            EXPECT_EQ(run.exit_code, 1) << run.output;
            EXPECT_NE(run.output.find("box: " + refused + ".\n\nThe program ends.\n--\n"), std::string::npos)
                << run.output;
        } else {
            EXPECT_EQ(run.exit_code, 0) << run.output;
            EXPECT_NE(run.output.find(refused + c.goes_on), std::string::npos) << run.output;
            EXPECT_NE(run.output.find("The renderer goes on.\n"), std::string::npos) << run.output;
            EXPECT_EQ(run.output.find("box: "), std::string::npos) << run.output;
        }
    }
    if (!unheld.empty()) GTEST_SKIP() << "the child could not be held to its limit: " << unheld;
}

}  // namespace
