// The dialog layer opens GTK at its first use: a program linked with it has
// none of GTK's libraries loaded until a dialog (or NFD_Init) asks for one.
// This program links the layer alone, as the shell does.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "file_dialog.h"
#include "zadove_test/child_process.h"

namespace {

bool gtk_is_loaded() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find("/libgtk-3.so") != std::string::npos || line.find("/libgdk-3.so") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The room the child has for threads where the limit does not refuse one.
constexpr rlim_t kRoom = 4096;

bool limit_threads(rlim_t threads) {
    const rlimit limit{threads, kRoom};
    return setrlimit(RLIMIT_NPROC, &limit) == 0;
}

// The dialogs' thread refused by the limit of threads (RLIMIT_NPROC, for a
// user of the child's own): the program is told which thread and how it
// goes on, the call fails with its error, and the thread is tried again at
// the next call, which starts it once there is room. First in this
// program: the child has no thread of its parent's, and a dialog's thread
// started before it would be taken for started.
TEST(FileDialogLoadingTest, ADialogWhoseThreadIsRefusedFailsSayingWhyAndIsTriedAgain) {
    const zadove::test::ChildRun run = zadove::test::run_in_child([] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (!zadove::test::hold_to_thread_limit(kRoom) || !limit_threads(1)) return 77;
        NFD_SetThreadRefused([](const char* what, const char* instead, const std::exception& error) {
            std::printf("refused: the %s thread; %s (%s)\n", what, instead, error.what());
        });
        const auto said = [](const char* call, nfdresult_t result) {
            std::printf("%s: %d %s\n", call, int(result), NFD_GetError() != nullptr ? NFD_GetError() : "no error");
        };
        nfdnchar_t* path = nullptr;
        said("open", NFD_OpenDialogN(&path, nullptr, 0, nullptr));
        said("init", NFD_Init());
        NFD_Quit();
        if (!limit_threads(kRoom)) return 78;
        said("init with room", NFD_Init());
        return 0;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    if (run.exit_code == 77) GTEST_SKIP() << "the child could not be held to a limit of threads";
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::string refused =
        "refused: the file dialog's thread; the file dialog is not shown (Resource temporarily unavailable)\n";
    const std::string failed = " 0 The file dialog could not be shown: its thread could not be started.\n";
    EXPECT_EQ(run.output, refused + "open:" + failed + refused + "init:" + failed +
                              "init with room: 0 GTK could not be initialised (is a display available?).\n");
}

TEST(FileDialogLoadingTest, GtkIsLoadedAtTheFirstUseAndNotBefore) {
    EXPECT_FALSE(gtk_is_loaded()) << "linked, or loaded before any use";
    NFD_ClearError();
    EXPECT_EQ(NFD_GetError(), nullptr);
    NFD_Quit();
    EXPECT_FALSE(gtk_is_loaded()) << "loaded by a call that shows nothing";

    // No accessibility bus or settings daemon on the virtual display.
    setenv("NO_AT_BRIDGE", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    const nfdresult_t result = NFD_Init();
    EXPECT_TRUE(gtk_is_loaded());
    if (display) {
        EXPECT_EQ(result, NFD_OKAY) << (NFD_GetError() != nullptr ? NFD_GetError() : "");
    } else {
        ASSERT_EQ(result, NFD_ERROR);
        ASSERT_NE(NFD_GetError(), nullptr);
        EXPECT_STREQ(NFD_GetError(), "GTK could not be initialised (is a display available?).");
    }
    NFD_Quit();
}

}  // namespace
