// The program itself in developer mode, on an X server of the test's own,
// with a game that stops before its first picture (an empty image: the
// game reaches code it has no function for, and its box holds it). Keys go
// to the window through the X server as a user's do; what the window shows
// is read back from it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ios>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/private_display.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An image with the game's name, which a build without the ROM's hash
// takes as it is; the game finds nothing in it to run.
void write_empty_image(const fs::path& path) {
    std::vector<uint8_t> image(16u << 20, 0);
    const uint8_t magic[] = {0x80, 0x37, 0x12, 0x40};
    std::memcpy(image.data(), magic, sizeof(magic));
    const char name[] = "TAVIK'S REVAR";
    std::memcpy(image.data() + 0x20, name, sizeof(name) - 1);
    fs::create_directories(path.parent_path());
    zadove::test::write_bytes_file(path, image);
}

// Generous limits: a loaded machine is slow to start the program and to
// draw on the software GPU; an unloaded one takes a second or two.
using zadove::test::wait_until;

class Program {
public:
    // The program itself, or `program` (the start-up probe) with `more` of
    // its own settings.
    Program(const fs::path& folder, const std::string& display, const char* program = TAVIK_PROGRAM,
            std::vector<std::string> more = {})
        : log_(folder / "program.log"), pid_(spawn(folder, display, program, std::move(more))) {}
    // Whatever the test saw, the program and its box go with it.
    ~Program() {
        if (pid_ <= 0) return;
        pid_t children[16];
        const int count = zadove::test::live_children(children, 16, pid_);
        for (int i = 0; i < count; i++) ::kill(children[i], SIGKILL);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::string log() const { return zadove::test::read_text_file(log_); }
    bool running() { return pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == 0; }

private:
    pid_t spawn(const fs::path& folder, const std::string& display, const char* program,
                std::vector<std::string> settings) const {
        settings.push_back("TAVIK_DATA_DIR=" + (folder / "data").string());
        settings.push_back("HOME=" + (folder / "home").string());
        settings.push_back("SDL_AUDIODRIVER=dummy");
        settings.push_back("DISPLAY=" + display);
        return zadove::test::spawn_program(program, settings, log_);
    }

    fs::path log_;
    pid_t pid_ = -1;
    int status_ = 0;
};

// The game window as the X server shows it, and keys sent to it.
class GameWindow {
public:
    // A window of the program's that goes while the tree is walked (a box,
    // a menu) is passed over, where Xlib's own handler would end the test.
    explicit GameWindow(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~GameWindow() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // The largest viewable window with the program's title: its message
    // box has the same title.
    bool find() {
        if (display_ == nullptr) return false;
        window_ = 0;
        long largest = 0;
        visit(DefaultRootWindow(display_), largest);
        return window_ != 0;
    }

    // A coarse grid of the picture, to tell one GUI from another.
    std::vector<unsigned long> grid() {
        std::vector<unsigned long> cells;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window_, &attributes) == 0) return cells;
        XImage* image = XGetImage(display_, window_, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr) return cells;
        for (int gy = 1; gy < 24; gy++) {
            for (int gx = 1; gx < 32; gx++) {
                cells.push_back(XGetPixel(image, gx * attributes.width / 32, gy * attributes.height / 24) & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
        return cells;
    }

    // Whether the picture's top rows show anything but black: the menu bar,
    // shown in a window from the start.
    bool top_shows_something() {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window_, &attributes) == 0) return false;
        XImage* image = XGetImage(display_, window_, 0, 0, attributes.width, 8, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        bool found = false;
        for (int x = 0; x < attributes.width && !found; x++) found = (XGetPixel(image, x, 4) & 0xFFFFFF) != 0;
        XDestroyImage(image);
        return found;
    }

    // The window's picture, row by row, 0xRRGGBB; empty when it cannot be read.
    struct Picture {
        int width = 0, height = 0;
        std::vector<unsigned long> pixels;
        unsigned long at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    };
    Picture picture() {
        Picture shown;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window_, &attributes) == 0) return shown;
        XImage* image = XGetImage(display_, window_, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr) return shown;
        shown.width = attributes.width;
        shown.height = attributes.height;
        for (int y = 0; y < shown.height; y++) {
            for (int x = 0; x < shown.width; x++) shown.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return shown;
    }

    // The pointer moved to a place in the window.
    void point(int x, int y) {
        int root_x = 0, root_y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &root_x, &root_y, &child);
        XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
        XFlush(display_);
    }

    // The left button clicked there.
    void click(int x, int y) {
        point(x, y);
        std::this_thread::sleep_for(100ms);
        click();
    }
    // The left button clicked where the pointer is.
    void click() {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

    // The keyboard given to the window; whether the X server has it there,
    // where the keys then go.
    bool focused() {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus == window_;
    }

    // Pressed, or let go, alone.
    void key(KeySym sym, bool down) {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, CurrentTime);
        XFlush(display_);
    }

    // Held for a moment, as a person does, and let go.
    void press(KeySym sym) {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        const KeyCode code = XKeysymToKeycode(display_, sym);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(100ms);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }

private:
    void visit(Window at, long& largest) {
        char* name = nullptr;
        if (XFetchName(display_, at, &name) != 0 && name != nullptr) {
            const bool match = std::strcmp(name, "Tavik's Revar Zadove") == 0;
            XFree(name);
            XWindowAttributes a;
            if (match && XGetWindowAttributes(display_, at, &a) != 0 && a.map_state == IsViewable &&
                long(a.width) * a.height > largest) {
                largest = long(a.width) * a.height;
                window_ = at;
            }
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, at, &root, &parent, &children, &count) == 0) return;
        for (unsigned i = 0; i < count; i++) visit(children[i], largest);
        if (children != nullptr) XFree(children);
    }

    Display* display_;
    Window window_ = 0;
};

// A bar of tabs as the GUI draws it: on one row, runs of one colour at
// least 40 pixels long, other than the window's background, with only the
// background (and their smoothed corners) between them. The top row of the first such bar with at least
// `count` tabs below the menu bar, and each tab's middle; none when none.
struct TabBar {
    int y = -1;
    std::vector<int> middles;
};
TabBar find_tabs(const GameWindow::Picture& shown, size_t count) {
    constexpr int kLeast = 40, kGap = 8, kMenuBar = 30, kLeft = 12;
    for (int y = kMenuBar; y < shown.height / 2; y++) {
        const unsigned long background = shown.at(kLeft, y);
        TabBar bar{y, {}};
        int start = kLeft, last_end = -1;
        for (int x = kLeft + 1; x <= shown.width; x++) {
            if (x < shown.width && shown.at(x, y) == shown.at(start, y)) continue;
            const unsigned long colour = shown.at(start, y);
            const bool tab = colour != background && x - start >= kLeast;
            if (tab && (bar.middles.empty() || start - last_end <= kGap)) {
                bar.middles.push_back((start + x) / 2);
                last_end = x;
            } else if (!bar.middles.empty() && x - last_end > kGap) {
                // Past the last tab: a short run between two is their
                // smoothed corners.
                break;
            }
            start = x;
        }
        if (bar.middles.size() >= count) return bar;
    }
    return {};
}

// Whether two colours are one as the GUI draws it: its windows let a little
// of the game's picture through (6%, 16 levels at most), and the game draws
// on beneath them.
bool near(unsigned long a, unsigned long b) {
    constexpr int kThrough = 24;
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kThrough) return false;
    }
    return true;
}

int differs(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    if (a.size() != b.size() || a.empty()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i] ? 1 : 0;
    return n;
}

// F1 shows the renderer's editor and F1 hides it, Escape then opens the
// settings: each drawn over the stopped game's screen.
TEST(DeveloperKeys, F1F1AndEscapeDrawTheEditorAndTheSettingsOverAGameThatStoppedEarly) {
    if (!zadove::test::on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb for a display of its own";
    zadove::test::TempDir folder;
    write_empty_image(folder / "data/taviks_revar.z64");
    zadove::test::write_text_file(folder / "home/.config/.taviks_revar_zadove/orva.json",
                                  "{\"configuration\": {\"developerMode\": true}}\n");
    const zadove::test::PrivateDisplay display(folder / "xvfb.log");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start:\n"
                                         << zadove::test::read_text_file(folder / "xvfb.log");

    // The start-up probe's game stops once the renderer is ready (a game
    // that stops before it has no renderer set up after its end began);
    // its stop's box says that the program ends.
    std::unique_ptr<Program> program;
    for (int attempt = 0; attempt < 10; attempt++) {
        program = std::make_unique<Program>(
            folder.path(), display.name(), STARTUP_PROBE,
            std::vector<std::string>{"STARTUP_PROBE_REPORT=" + (folder / "report.txt").string(),
                                     "STARTUP_PROBE_RUN_MS=600000", "STARTUP_PROBE_SAVE=1", "STARTUP_PROBE_STOP=1",
                                     "MESA_SHADER_CACHE_DIR=" + (folder / "shader_cache").string()});
        ASSERT_TRUE(wait_until(
            [&] { return !program->running() || program->log().find("\nThe program ends.\n") != std::string::npos; },
            120s))
            << program->log();
        if (program->running()) break;
    }
    ASSERT_TRUE(program->running()) << "the game never stopped at its box:\n" << program->log();

    GameWindow window(display.name());
    ASSERT_TRUE(wait_until([&] { return window.find(); }, 60s)) << program->log();
    // The editor as its bar of tabs below the menu bar: what the stopped
    // game shows beneath it (its first picture may come after its stop)
    // tells nothing.
    const auto editor_shown = [&] { return !find_tabs(window.picture(), 4).middles.empty(); };
    ASSERT_TRUE(wait_until([&] { return window.top_shows_something(); }, 60s)) << "the menu bar never showed\n"
                                                                               << program->log();
    EXPECT_FALSE(editor_shown()) << "the editor showed before F1";

    window.press(XK_F1);
    std::vector<unsigned long> editor;
    EXPECT_TRUE(wait_until([&] { return editor_shown() && !(editor = window.grid()).empty(); }, 60s))
        << "the editor never showed\n"
        << program->log();
    window.press(XK_F1);
    EXPECT_TRUE(wait_until([&] { return !editor_shown(); }, 60s)) << "the editor never went\n" << program->log();
    const std::vector<unsigned long> plain = window.grid();
    window.press(XK_Escape);
    std::vector<unsigned long> settings;
    EXPECT_TRUE(wait_until([&] { return differs(plain, settings = window.grid()) >= 8 && !editor_shown(); }, 60s))
        << "the settings never showed\n"
        << program->log();
    EXPECT_NE(differs(editor, settings), 0) << "the settings look like the editor";
    EXPECT_TRUE(program->running()) << program->log();
}

// The start-up probe in developer mode, whose game draws on and shows no
// box, with the editor shown (F1) and its tabs found.
class DeveloperKeysInTheEditor : public testing::Test {
protected:
    void SetUp() override {
        if (!zadove::test::on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb for a display of its own";
        zadove::test::write_text_file(folder / "home/.config/.taviks_revar_zadove/orva.json",
                                      "{\"configuration\": {\"developerMode\": true}}\n");
        display = std::make_unique<zadove::test::PrivateDisplay>(folder / "xvfb.log");
        ASSERT_FALSE(display->name().empty()) << "Xvfb did not start:\n"
                                              << zadove::test::read_text_file(folder / "xvfb.log");
        program = std::make_unique<Program>(
            folder.path(), display->name(), STARTUP_PROBE,
            std::vector<std::string>{"STARTUP_PROBE_REPORT=" + (folder / "report.txt").string(),
                                     "STARTUP_PROBE_RUN_MS=600000",
                                     "MESA_SHADER_CACHE_DIR=" + (folder / "shader_cache").string()});
        window = std::make_unique<GameWindow>(display->name());
        ASSERT_TRUE(wait_until([&] { return window->find(); }, 60s)) << program->log();
        ASSERT_TRUE(wait_until([&] { return window->top_shows_something(); }, 60s)) << "the menu bar never showed\n"
                                                                                    << program->log();
        window->press(XK_F1);
        ASSERT_TRUE(wait_until([&] { return !(tabs = find_tabs(window->picture(), 4)).middles.empty(); }, 60s))
            << "the editor's tabs never showed\n"
            << program->log();
    }

    zadove::test::TempDir folder;
    std::unique_ptr<zadove::test::PrivateDisplay> display;
    std::unique_ptr<Program> program;
    std::unique_ptr<GameWindow> window;
    TabBar tabs;
};

// In the editor's Debugger tab F4 pauses, as the tab's button says ("Pause
// (F4)", then "Resume (F4)"): the button grows with the press, and stays so
// while the key is held over the frames that follow. (That the next press
// resumes is the debugger's own test.) Each step waits for what the window
// shows: the pointer over the tab before its click, the tab chosen, the
// keyboard the window's before the key; a key that changed nothing is told
// apart from frames that never came.
TEST_F(DeveloperKeysInTheEditor, F4PausesInTheDebuggerTabAsItsButtonSays) {
    GameWindow& window = *this->window;
    Program& program = *this->program;
    // A tab's colour, from its top row.
    const auto colour = [&](size_t tab) { return window.picture().at(tabs.middles[tab], tabs.y + 4); };
    // As the editor opens: the first tab chosen, the others not, the
    // pointer over none.
    const unsigned long chosen = colour(0), other = colour(2);
    ASSERT_FALSE(near(chosen, other)) << "the first tab does not show as chosen";
    // The pointer over a tab, once a frame has shown it there.
    const auto shows_the_pointer_over = [&](size_t tab) {
        window.point(tabs.middles[tab], tabs.y + 4);
        return wait_until([&] { return !near(colour(tab), other); }, 60s);
    };
    ASSERT_TRUE(shows_the_pointer_over(2)) << "the window never showed the pointer over the debugger's tab\n"
                                           << program.log();
    window.click();
    // Off the tabs, the debugger's shows as chosen and the first as not.
    window.point(tabs.middles.back() + 60, tabs.y + 4);
    ASSERT_TRUE(wait_until([&] { return near(colour(2), chosen) && near(colour(0), other); }, 60s))
        << "the click on the debugger's tab, under the pointer, was not taken\n"
        << program.log();

    // The right end of the tab's first button, "Pause (F4)": where its row,
    // below the tabs, last differs from the window's background.
    const auto button_end = [&] {
        const GameWindow::Picture shown = window.picture();
        const int y = tabs.y + 33;
        const unsigned long background = shown.at(300, y);
        int end = -1;
        for (int x = 12; x < 300; x++) {
            if (!near(shown.at(x, y), background)) end = x;
        }
        return end;
    };
    int paused_end = -1;
    const int running_end = button_end();
    ASSERT_GT(running_end, 12) << "no button below the debugger's tab";
    ASSERT_TRUE(wait_until([&] { return window.focused(); }, 60s)) << "the window never had the keyboard";
    window.key(XK_F4, true);
    const bool paused = wait_until([&] { return (paused_end = button_end()) > running_end; }, 60s);
    if (!paused) {
        // Frames that show the pointer show that the window drew them.
        ADD_FAILURE() << (shows_the_pointer_over(3)
                              ? "F4 was lost: the window drew frames and showed the pointer, and its button "
                                "stayed \"Pause (F4)\""
                              : "the window drew no frame for a minute, F4's or the pointer's")
                      << "\n"
                      << program.log();
    }
    // Held over frames the window draws (the pointer shown over each other
    // tab in turn), F4 does not flip the pause again.
    for (const size_t tab : {size_t(3), size_t(1)}) EXPECT_TRUE(shows_the_pointer_over(tab)) << program.log();
    EXPECT_TRUE(!paused || button_end() == paused_end) << "held, F4 flipped the pause again";
    window.key(XK_F4, false);
    EXPECT_TRUE(program.running()) << program.log();
}

// The game window's keys are its own while the editor has the keyboard
// (after a click in it, as the Debugger tab's F4 needs): F9 asks for the
// next display list, F10 cycles the CRT filter and F11 tries fullscreen,
// which the test's display, with no window manager, keeps from it. Each
// says so on standard error.
TEST_F(DeveloperKeysInTheEditor, F9F10AndF11AreTheWindowsWhileTheEditorHasTheKeyboard) {
    GameWindow& window = *this->window;
    Program& program = *this->program;
    window.click(tabs.middles[0], tabs.y + 4);

    const struct {
        KeySym key;
        const char* said;
    } keys[] = {
        {XK_F9, "[dl] F9: dumping the next display list"},
        {XK_F10, "[display] F10: CRT filter 0.25"},
        {XK_F11, "[display] The window could not go fullscreen"},
    };
    for (const auto& k : keys) {
        window.press(k.key);
        EXPECT_TRUE(wait_until([&] { return program.log().find(k.said) != std::string::npos; }, 60s))
            << "not said: " << k.said << "\n"
            << program.log();
    }
    EXPECT_TRUE(program.running()) << program.log();
}

}  // namespace
