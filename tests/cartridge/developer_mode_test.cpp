// Developer mode never holds the program: the test cartridge program in
// developer mode, on an X server of its own, brought into each state a
// developer meets (the editor and its preset windows open, the editor's
// file dialog open, a menu open, the settings open) and ended there by its
// window closing or by SIGTERM, and through each item of the Game menu that
// leaves the running game. The program's driver thread moves the pointer
// and presses the keys through the X server, as a user does; the test ends
// the program and gives up on it when it hangs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/private_display.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Case {
    const char* name;
    // The driver's words (see the cartridge program's scripted run).
    const char* script;
    // The report's line after which the program is to end by itself, or
    // after which the test sends SIGTERM.
    const char* awaited;
    bool sigterm;
    // Frames the game draws before its picture stands still; 0 for all.
    int drawn_frames = 0;
    // Further lines the report must hold.
    std::vector<const char*> lines = {};
    // What the program's output must hold.
    std::vector<const char*> said = {};
    // What the renderer's configuration file must hold once it ended.
    std::vector<const char*> kept = {};
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Generous limits: a loaded machine is slow to start the program and to
// draw on the software GPU; an unloaded one needs a few seconds a run.
constexpr auto kReadyLimit = 240s;
constexpr auto kEndLimit = 60s;

class DeveloperMode : public testing::TestWithParam<Case> {};

TEST_P(DeveloperMode, EndsAsWithoutIt) {
    if (!zadove::test::on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb for a display of its own";
    const Case& c = GetParam();
    zadove::test::TempDir folder;
    const fs::path config = folder / "home/.config/.taviks_revar_zadove";
    fs::create_directories(config);
    zadove::test::write_text_file(config / "orva.json", "{\"configuration\": {\"developerMode\": true}}\n");
    const zadove::test::PrivateDisplay display(folder / "xvfb.log");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start:\n"
                                         << zadove::test::read_text_file(folder / "xvfb.log");
    const fs::path report = folder / "report.txt";
    const fs::path log = folder / "program.log";
    const pid_t pid = zadove::test::spawn_program(CARTRIDGE_PROGRAM,
                                                  {
                                                      "TAVIK_DATA_DIR=" + (folder / "data").string(),
                                                      "CARTRIDGE_REPORT=" + report.string(),
                                                      std::string("CARTRIDGE_SCRIPT=") + c.script,
                                                      "CARTRIDGE_STILL=" + std::to_string(c.drawn_frames),
                                                      "SDL_AUDIODRIVER=dummy",
                                                      "DISPLAY=" + display.name(),
                                                      "HOME=" + (folder / "home").string(),
                                                  },
                                                  log);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    const auto gone = [&] { return ended = ended || ::waitpid(pid, &status, WNOHANG) == pid; };
    const auto seen = [&] {
        return "report:\n" + zadove::test::read_text_file(report) + "--- program output ---\n" +
               zadove::test::read_text_file(log);
    };
    const auto reported = [&](const std::string& line) {
        return zadove::test::read_text_file(report).find(line + "\n") != std::string::npos;
    };
    const bool ready = zadove::test::wait_until([&] { return reported(c.awaited) || gone(); }, kReadyLimit);
    if (ready && !ended && c.sigterm) ::kill(pid, SIGTERM);
    if (ready && !ended) zadove::test::wait_until(gone, kEndLimit);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(reported(c.awaited)) << "the driver never reached \"" << c.awaited << "\"\n" << seen();
    ASSERT_TRUE(ended) << "the program hung\n" << seen();
    const zadove::test::ChildRun run = zadove::test::child_run_of(status);
    ASSERT_TRUE(zadove::test::exited(run)) << seen();
    EXPECT_TRUE(zadove::test::exited_with(run, 0)) << seen();
    for (const char* line : c.lines) EXPECT_TRUE(reported(line)) << "missing: " << line << "\n" << seen();
    // SIGTERM is the program's own end, which says so, not SDL's quit event.
    if (c.sigterm) {
        EXPECT_NE(zadove::test::read_text_file(log).find("Signal 15 (Terminated): the program ends."),
                  std::string::npos)
            << seen();
    }
    for (const char* text : c.kept) {
        EXPECT_NE(zadove::test::read_text_file(config / "orva.json").find(text), std::string::npos)
            << "not kept: " << text << "\n"
            << zadove::test::read_text_file(config / "orva.json") << "\n"
            << seen();
    }
    for (const char* text : c.said) {
        EXPECT_NE(zadove::test::read_text_file(log).find(text), std::string::npos) << "not said: " << text << "\n"
                                                                                   << seen();
    }
}

INSTANTIATE_TEST_SUITE_P(States, DeveloperMode,
                         testing::Values(Case{"PlainClosed", "plain close", "window closed", false},
                                         Case{"PlainTerminated", "plain", "ready", true},
                                         Case{"EditorClosed", "editor close", "window closed", false},
                                         Case{"EditorTerminated", "editor", "ready", true},
                                         Case{"MenuClosed", "menu close", "window closed", false},
                                         Case{"MenuTerminated", "menu", "ready", true},
                                         Case{"SettingsClosed", "settings close", "window closed", false},
                                         Case{"SettingsTerminated", "settings", "ready", true},
                                         // The editor's items pressed where its own layout
                                         // put them in the window the program opened.
                                         Case{"EditorDialogClosed",
                                              "editor-dialog close",
                                              "window closed",
                                              false,
                                              0,
                                              {"\"Textures\" pressed inside the 640x480 game window",
                                               "\"Load directory\" pressed inside the 640x480 game window",
                                               "dialog shown"}},
                                         Case{"EditorDialogTerminated", "editor-dialog", "ready", true},
                                         // The window shows the game's picture again under the dialog.
                                         Case{"EditorDialogUncovered",
                                              "editor-dialog uncovered close",
                                              "window closed",
                                              false,
                                              0,
                                              {"dialog shown", "drawn again"}},
                                         // A change of the renderer's configuration made while
                                         // the debugger holds the game is written.
                                         Case{"ConfigurationChangedWhilePaused",
                                              "editor paused-change close",
                                              "window closed",
                                              false,
                                              0,
                                              {"changed while paused"},
                                              {},
                                              {"\"threePointFiltering\": false"}},
                                         // The editor shows and goes over a running game's
                                         // picture that stands still, as over a held one.
                                         Case{"EditorOverAStillPicture",
                                              "still-editor close",
                                              "window closed",
                                              false,
                                              1,
                                              {"editor shown", "editor gone"}}),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// Quit (and its confirmation) ends with status 0, Restart game starts the
// game again, Select ROM... opens the chooser; the last two are then ended
// by SIGTERM. The window closed while the chooser is open, or while the box
// that refuses the chosen file or says that the one taken is used from the
// next start is up, ends the program at once.
INSTANTIATE_TEST_SUITE_P(
    GameMenu, DeveloperMode,
    testing::Values(Case{"Quit", "quit", "quit clicked", false},
                    Case{"RestartGame", "restart", "started again", true, 0, {"restart clicked"}},
                    Case{"SelectRom", "select-rom", "chooser shown", true},
                    Case{"SelectRomClosed", "select-rom close", "window closed", false, 0, {"chooser shown"}},
                    Case{"RefusedRomClosed",
                         "refused-rom close",
                         "window closed",
                         false,
                         0,
                         {"refusal shown"},
                         {"This file is not the supported USA Tavik's Revar ROM."}},
                    Case{"AcceptedRomClosed",
                         "accepted-rom close",
                         "window closed",
                         false,
                         0,
                         {"stored box shown"},
                         {"The ROM was stored in the data folder as ", "the new one is used from the next start"}}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
