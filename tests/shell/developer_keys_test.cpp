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

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit) {
    return zadove::test::wait_until(done, limit);
}

class Program {
public:
    Program(const fs::path& folder, const std::string& display)
        : log_(folder / "program.log"),
          pid_(zadove::test::spawn_program(TAVIK_PROGRAM,
                                           {
                                               "TAVIK_DATA_DIR=" + (folder / "data").string(),
                                               "HOME=" + (folder / "home").string(),
                                               "SDL_AUDIODRIVER=dummy",
                                               "DISPLAY=" + display,
                                           },
                                           log_)) {}
    // Whatever the test saw, the program and its box go with it.
    ~Program() {
        if (pid_ <= 0) return;
        for (const pid_t child : children()) ::kill(child, SIGKILL);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::string log() const { return zadove::test::read_text_file(log_); }
    bool running() { return pid_ > 0 && ::waitpid(pid_, &status_, WNOHANG) == 0; }

private:
    std::vector<pid_t> children() const {
        std::vector<pid_t> found;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            // A process may end between the listing and the read, which then
            // fails with ESRCH.
            std::string stat;
            try {
                stat = zadove::test::read_text_file(entry.path() / "stat");
            } catch (const std::ios_base::failure&) {
                continue;
            }
            const size_t end = stat.rfind(')');
            if (end == std::string::npos) continue;
            std::istringstream fields(stat.substr(end + 1));
            char state = 0;
            long parent = 0;
            fields >> state >> parent;
            if (parent == pid_) found.push_back(static_cast<pid_t>(std::stol(name)));
        }
        return found;
    }

    fs::path log_;
    pid_t pid_ = -1;
    int status_ = 0;
};

// The game window as the X server shows it, and keys sent to it.
class GameWindow {
public:
    explicit GameWindow(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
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

int differs(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b) {
    if (a.size() != b.size() || a.empty()) return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i] ? 1 : 0;
    return n;
}

// F1 shows the renderer's editor and F1 hides it, Escape then opens the
// settings: each drawn over the stopped game's black screen.
TEST(DeveloperKeys, F1F1AndEscapeDrawTheEditorAndTheSettingsOverAGameThatStoppedEarly) {
    if (!zadove::test::on_path("Xvfb")) GTEST_SKIP() << "needs Xvfb for a display of its own";
    zadove::test::TempDir folder;
    write_empty_image(folder / "data/taviks_revar.z64");
    zadove::test::write_text_file(folder / "home/.config/.taviks_revar_zadove/orva.json",
                                  "{\"configuration\": {\"developerMode\": true}}\n");
    const zadove::test::PrivateDisplay display(folder / "xvfb.log");
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start:\n"
                                         << zadove::test::read_text_file(folder / "xvfb.log");

    // Where the empty image leads depends on how the game's threads meet:
    // on a loaded machine it may reach a break instruction instead of a
    // missing function; either stop's box says that the program ends.
    std::unique_ptr<Program> program;
    for (int attempt = 0; attempt < 10; attempt++) {
        program = std::make_unique<Program>(folder.path(), display.name());
        ASSERT_TRUE(wait_for(
            [&] { return !program->running() || program->log().find("\nThe program ends.\n") != std::string::npos; },
            120s))
            << program->log();
        if (program->running()) break;
    }
    ASSERT_TRUE(program->running()) << "the game never stopped at its box:\n" << program->log();

    GameWindow window(display.name());
    ASSERT_TRUE(wait_for([&] { return window.find(); }, 60s)) << program->log();
    // The held game's screens settle: the menu bar over black.
    std::vector<unsigned long> plain;
    ASSERT_TRUE(wait_for(
        [&] {
            if (!window.top_shows_something()) return false;
            std::vector<unsigned long> now = window.grid();
            std::this_thread::sleep_for(300ms);
            plain = window.grid();
            return differs(now, plain) == 0;
        },
        60s))
        << "the menu bar never showed\n"
        << program->log();

    window.press(XK_F1);
    std::vector<unsigned long> editor;
    EXPECT_TRUE(wait_for([&] { return differs(plain, editor = window.grid()) >= 8; }, 60s))
        << "the editor never showed\n"
        << program->log();
    window.press(XK_F1);
    EXPECT_TRUE(wait_for([&] { return differs(plain, window.grid()) == 0; }, 60s)) << "the editor never went\n"
                                                                                   << program->log();
    window.press(XK_Escape);
    std::vector<unsigned long> settings;
    EXPECT_TRUE(wait_for([&] { return differs(plain, settings = window.grid()) >= 8; }, 60s))
        << "the settings never showed\n"
        << program->log();
    EXPECT_NE(differs(editor, settings), 0) << "the settings look like the editor";
    EXPECT_TRUE(program->running()) << program->log();
}

}  // namespace
