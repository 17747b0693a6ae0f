// The test cartridge program: the shell's own start-up with the test game
// in place of the real one, and a driver thread that uses the window as a
// user would, through the X server: it waits for pictures, presses keys,
// opens and closes the settings overlay, opens the renderer's "Game editor"
// and loads, saves and unloads a texture pack with its buttons, clicked
// where the editor's own layout put them, and finally closes the window.
// What it saw goes to the report file that the test reads after the
// program ends. Given a script (CARTRIDGE_SCRIPT), the driver only
// brings the program into the state its words name, through the same X
// server, and the test ends the program.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "didurarizod/end_signals.h"
#include "cartridge.h"
#include "cartridge_run.h"
#include "crash_handler.h"
#include "didurarizod/end.h"
#include "didurarizod/program_threads.h"
#include "message_box.h"
#include "orva_application.h"
#include "orva_file_dialog.h"
#include "orva_gpu_present_queue.h"
#include "program.h"
#include "rom_file.h"
#include "rom_setup.h"
#include "start_up.h"

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "zadove_test/files.h"
#include "zadove_test/x_window_close.h"

// The cartridge's boot code, the translated function at its entry point.
extern "C" void cart_boot(uint8_t* rdram, zadove_context* ctx);

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using zadove::test::wait_until;

// Generous limits: a loaded machine or a sanitizer build is slow to show
// its first picture; an unloaded one takes a few seconds for everything.
// Each look grabs the screen from X: a few a second leave the program its
// frames.
constexpr auto kLookEvery = 50ms;

namespace {

struct Rgb {
    int r, g, b;
};

Rgb expand(uint16_t c) {
    auto five = [](int v) { return (v << 3) | (v >> 2); };
    return {five((c >> 11) & 31), five((c >> 6) & 31), five((c >> 1) & 31)};
}

bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 40 && std::abs(a.g - b.g) <= 40 && std::abs(a.b - b.b) <= 40; }

// The badge's quarters, left to right and top to bottom: the cartridge's
// texture, and the replacement the test's pack holds (blue above yellow).
using Quarters = std::array<Rgb, 4>;
const Quarters kBadgeDrawn = {expand(cartridge::kBadgeLeft), expand(cartridge::kBadgeRight),
                              expand(cartridge::kBadgeLeft), expand(cartridge::kBadgeRight)};
const Quarters kBadgeReplaced = {Rgb{0, 0, 255}, Rgb{0, 0, 255}, Rgb{255, 255, 0}, Rgb{255, 255, 0}};

constexpr const char* kEditorName = "Game editor";

// The file the stand-in for the ROM chooser answers with (see the words
// "refused-rom" and "accepted-rom").
fs::path chosen_rom;
rom_setup::PickResult pick_chosen_rom(const std::string&, std::string& path, std::string&) {
    path = chosen_rom.string();
    return rom_setup::PickResult::Chosen;
}

class Driver {
public:
    // An empty script: the whole run below. Otherwise its words, in order.
    Driver(std::ofstream& report, std::string script, bool restarted)
        : report_(report), script_(std::move(script)), restarted_(restarted) {}

    // Whatever the window showed, it is closed at the end of the whole run,
    // so the program ends and the test can read what it left. A script
    // leaves the program as its last word left it.
    void run() {
        if (!script_.empty()) return scripted();
        steps();
        if (window_ != 0) {
            // Said first: the program may end before this thread goes on.
            say("window closed");
            close_window();
        }
    }

    ~Driver() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }

private:
    void steps() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return say("no X display");
        if (!wait_until([this] { return (window_ = find_window(DefaultRootWindow(display_))) != 0; }, 60s,
                        kLookEvery)) {
            return say("the window never appeared");
        }
        say("window found");
        if (!size_window()) return;
        if (!wait_until([&] { return picture_shows(0); }, 90s, kLookEvery))
            return say("the box never reached place 0 (" + describe() + ")");
        say("box at place 0");
        for (int place = 1; place < cartridge::kPlaces; place++) {
            if (!move_box(place)) return;
        }
        const std::vector<Rgb> plain = grab_grid();
        press(XK_Escape);
        if (!wait_until([&] { return differs(plain, grab_grid()) >= 8; }, 30s, kLookEvery))
            return say("the overlay never showed");
        say("overlay shown");
        press(XK_Escape);
        if (!wait_until([&] { return differs(plain, grab_grid()) == 0; }, 30s, kLookEvery))
            return say("the overlay never closed");
        say("overlay closed");
        if (!badge_shows(kBadgeDrawn)) return say("the badge was not drawn (" + describe_badge() + ")");
        say("badge drawn");
        texture_pack();
    }

    // The words of a script, for a developer-mode run that the test ends
    // itself: "plain" (the game as it starts), "editor" (F1: the editor and
    // its preset windows), "settings" (Escape), "menu" (the Game menu open),
    // "still-editor" (F1 twice over a picture that stands still: the editor
    // shows and goes), "save" (A pressed: the box moves to its next place,
    // 1 at first, and the game writes its save), "quit" (Game, Quit and its
    // confirmation), "restart" (Game, Restart game: the run after it says
    // "started again"),
    // "uncovered" (the window painted over and asked to draw itself again:
    // "drawn again" once it shows the game's picture),
    // "select-rom" (Game, Select ROM...: "chooser shown" once its window is
    // up), "refused-rom" and "accepted-rom" (the same with the chooser
    // answering with a file that is not the game's ROM, or with one it takes:
    // "refusal shown" or "stored box shown" once the box that says so is up),
    // "editor-dialog" (F1, then the editor's Textures tab and its "Load
    // directory": "dialog shown" once the folder chooser is up),
    // "paused-change" (with the editor shown: F4, the debugger's pause, then
    // the editor's Configuration tab and its "Three-Point Filtering"),
    // "crash" and the "refused-after-crash-" words (see
    // wait_for_the_crash, refused_after_the_crash) and "close" (the window
    // closed). "ready" follows the last word.
    void scripted() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return say("no X display");
        if (!wait_until([this] { return (window_ = find_window(DefaultRootWindow(display_))) != 0; }, 60s,
                        kLookEvery)) {
            return say("the window never appeared");
        }
        if (!wait_until([&] { return picture_shows(0); }, 90s, kLookEvery))
            return say("the picture never showed (" + describe() + ")");
        if (restarted_) return say("started again");
        std::istringstream words(script_);
        for (std::string word; words >> word;) {
            if (!step(word)) return;
        }
        say("ready");
    }

    bool step(const std::string& word) {
        if (word == "plain") return true;
        if (word == "save") return move_box(next_place());
        if (word == "editor") return show_tools();
        if (word == "settings") {
            const std::vector<Rgb> plain = grab_grid();
            press(XK_Escape);
            if (!wait_until([&] { return differs(plain, grab_grid()) >= 8; }, 60s, kLookEvery))
                return fail("settings never showed");
            return true;
        }
        if (word == "still-editor") {
            const std::vector<Rgb> plain = grab_grid();
            // Nothing else changes on a picture that stands still.
            press(XK_F1);
            if (!wait_until([&] { return gui_window_shown(kEditorName) && differs(plain, grab_grid()) > 0; }, 60s,
                            kLookEvery)) {
                return fail("the editor never showed over the still picture");
            }
            say("editor shown");
            press(XK_F1);
            if (!wait_until([&] { return differs(plain, grab_grid()) == 0; }, 60s, kLookEvery)) {
                return fail("the editor never went from the still picture");
            }
            say("editor gone");
            return true;
        }
        if (word == "menu") return open_game_menu();
        if (word == "editor-dialog") {
            if (!show_tools() || !press_editor_item("Textures", true)) return false;
            // The GUI's frames stop while the chooser is open: only the X
            // server is asked from now on.
            const std::vector<Window> before = top_windows();
            if (!press_editor_item("Load directory", false, true)) return false;
            if (!wait_until([&] { return !(dialog_ = new_windows(before)).empty(); }, 60s, kLookEvery)) {
                return fail("no folder chooser appeared");
            }
            say("dialog shown");
            return true;
        }
        if (word == "crash") return wait_for_the_crash();
        if (word.starts_with("refused-after-crash-")) return refused_after_the_crash(word.substr(20));
        const bool chosen = word == "refused-rom" || word == "accepted-rom";
        if (chosen) answer_the_chooser_with(word == "accepted-rom");
        if (word == "quit" || word == "restart" || word == "select-rom" || chosen) {
            // The Game menu's items in their order: pause, restart, select
            // ROM, then (past a separator) quit.
            const int item = word == "restart" ? 1 : word == "quit" ? 3 : 2;
            if (!point_at_game_menu_item(item)) return false;
            if (word == "select-rom") {
                const std::vector<Window> before = top_windows();
                click();
                say("select rom clicked");
                if (!wait_until([&] { return !new_windows(before).empty(); }, 60s, kLookEvery)) {
                    return fail("no chooser window appeared");
                }
                say("chooser shown");
                return true;
            }
            if (chosen) {
                const std::vector<Window> before = top_windows();
                click();
                say("select rom clicked");
                // The stand-in shows no window: the one that comes is the box.
                if (!wait_until([&] { return !new_windows(before).empty(); }, 60s, kLookEvery)) {
                    return fail("no box came after the choice");
                }
                say(word == "refused-rom" ? "refusal shown" : "stored box shown");
                return true;
            }
            if (word == "restart") {
                say("restart clicked");
                click();
                return true;
            }
            click();
            if (!wait_until([&] { return gui_window_shown("Quit game?"); }, 30s, kLookEvery)) {
                return fail("the quit confirmation never showed");
            }
            // Cancel comes first going down, then Quit to its right.
            std::vector<ImGuiID> cancel;
            if (!hover_item("Quit game?", 16.0f, 0.0f, 0.0f, 3.0f, 1, cancel)) {
                return fail("the confirmation's Cancel was never under the pointer");
            }
            if (!hover_item_from_pointer("Quit game?", 4.0f, 0.0f, cancel)) {
                return fail("the confirmation's Quit was never under the pointer");
            }
            say("quit clicked");
            click();
            return true;
        }
        if (word == "uncovered") {
            // What the X server shows of the window once something that
            // covered it goes: painted white here, then told to draw itself
            // again, as when a window over it closes.
            const Rgb white{255, 255, 255};
            const auto top_shows = [&](Rgb colour) {
                bool shows = false;
                with_image([&](XImage* image, int w, int h) {
                    Rgb c{};
                    shows = pixel(image, w, h, 160, 40, c) && near(c, colour);
                });
                return shows;
            };
            XWindowAttributes attributes;
            XGetWindowAttributes(display_, window_, &attributes);
            move_aside(dialog_);
            // Painted again until it shows: a picture presented just before
            // (queued ahead of the chooser) may still land over the paint.
            const auto paint_white = [&] {
                GC gc = XCreateGC(display_, window_, 0, nullptr);
                XSetForeground(display_, gc, WhitePixel(display_, DefaultScreen(display_)));
                XFillRectangle(display_, window_, gc, 0, 0, attributes.width, attributes.height);
                XFreeGC(display_, gc);
                XFlush(display_);
            };
            if (!wait_until([&] { return paint_white(), top_shows(white); }, 30s, kLookEvery)) {
                return fail("the window could not be painted over");
            }
            XClearArea(display_, window_, 0, 0, 0, 0, True);
            XFlush(display_);
            if (!wait_until([&] { return top_shows(expand(cartridge::kBackground)); }, 60s, kLookEvery)) {
                return fail("the window was not drawn again (" + describe() + ")");
            }
            say("drawn again");
            return true;
        }
        if (word == "paused-change") {
            press(XK_F4);
            if (!press_editor_item("Configuration", true) ||
                !press_editor_item("Three-Point Filtering", false, false, "Configuration")) {
                return false;
            }
            say("changed while paused");
            return true;
        }
        if (word == "close") {
            // Said first: the program may end before this thread goes on.
            say("window closed");
            close_window();
            return true;
        }
        return fail("no such step: " + word);
    }

    // A press of A, which moves the box to `place` and writes the count of
    // presses to EEPROM, and so to the save file.
    bool move_box(int place) {
        // A press the shell never saw (the window took the keyboard too
        // late) leaves the box where it was: press again.
        bool moved = false;
        for (int attempt = 0; attempt < 3 && !moved; attempt++) {
            press(XK_space);
            moved = wait_until([&] { return picture_shows(place); }, 10s, kLookEvery);
        }
        if (!moved) return fail("the box never reached place " + std::to_string(place) + " (" + describe() + ")");
        say("box at place " + std::to_string(place));
        place_ = place;
        return true;
    }
    int next_place() const { return (place_ + 1) % cartridge::kPlaces; }

    bool fail(const std::string& why) {
        say(why);
        return false;
    }

    // `windows` (a chooser's, a box's) moved off the game window to its
    // right, as a user drags them aside.
    void move_aside(const std::vector<Window>& windows) {
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window_, &attributes);
        int right = 0, top = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), attributes.width, 0, &right, &top,
                              &child);
        for (const Window w : windows) XMoveWindow(display_, w, right + 8, top);
        XFlush(display_);
    }

    // The Game menu open and the pointer on its item `item` (0: pause,
    // 1: restart, 2: select ROM, 3: quit).
    bool point_at_game_menu_item(int item) {
        if (!open_game_menu()) return false;
        std::vector<ImGuiID> passed;
        if (!hover_item("##Menu_00", 16.0f, 0.0f, 0.0f, 3.0f, item + 1, passed)) {
            return fail("the Game menu's item " + std::to_string(item) + " was never under the pointer");
        }
        return true;
    }

    // The stand-in for the ROM chooser answers with a file beside the data
    // folder: a few bytes, or (`accepted`) a 16 MiB image with the game's
    // internal name, which a build without the ROM's hash takes.
    void answer_the_chooser_with(bool accepted) {
        const char* data = std::getenv("TAVIK_DATA_DIR");
        chosen_rom = fs::path(data).parent_path() / "chosen.z64";
        std::vector<uint8_t> image(accepted ? rom_file::kRomSize : 16, 0);
        if (accepted) {
            const std::string_view name = rom_setup::kInternalName;
            image[0] = 0x80;
            image[1] = 0x37;
            image[2] = 0x12;
            image[3] = 0x40;
            std::fill(image.begin() + 0x20, image.begin() + 0x34, ' ');
            std::copy(name.begin(), name.end(), image.begin() + 0x20);
        }
        std::ofstream(chosen_rom, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        rom_setup::set_picker(pick_chosen_rom);
    }

    // "crash": the test crashes a thread of the game's once this says it
    // waits; the crash's box, once up, is moved aside, so that the window's
    // menu is in reach.
    bool wait_for_the_crash() {
        const std::vector<Window> before = top_windows();
        say("waiting for the crash");
        if (!wait_until([] { return didurarizod::error_handling::crash_marked(); }, 120s, kLookEvery)) {
            return fail("no crash came");
        }
        std::vector<Window> box;
        if (!wait_until([&] { return !(box = new_windows(before)).empty(); }, 60s, kLookEvery)) {
            return fail("the crash's box never came up");
        }
        move_aside(box);
        say("the crash's box is up");
        return true;
    }

    // "refused-after-crash-" and what is asked of the window after a crash:
    // "crt" (F10), "mute" (Ctrl+M), "fullscreen" (F11), "folder" (Tools,
    // Open data folder), "restart" (Game, Restart game), "rom"
    // (Game, Select ROM..., the chooser answering with a ROM it would take),
    // "save" (A, where the game goes on after the crash: the box moves, and
    // the save it asks for is not written). Each is done once the program
    // says it is not, in its own words on standard error.
    bool refused_after_the_crash(const std::string& what) {
        std::string refused;
        if (what == "crt") {
            press(XK_F10);
            refused = "F10's change of the CRT filter";
        } else if (what == "mute") {
            key(XK_Control_L, True);
            press(XK_m);
            key(XK_Control_L, False);
            refused = "Ctrl+M's mute";
        } else if (what == "fullscreen") {
            press(XK_F11);
            refused = "The change of the window mode";
        } else if (what == "folder") {
            std::vector<ImGuiID> passed;
            if (!open_menu(5, "Tools")) return false;
            if (!hover_item("##Menu_00", 16.0f, 0.0f, 0.0f, 3.0f, 1, passed)) {
                return fail("the Tools menu's Open data folder was never under the pointer");
            }
            click();
            refused = "Tools > Open data folder";
        } else if (what == "save") {
            if (!move_box(next_place())) return false;
            refused = "The write of the game's save";
        } else if (what == "restart" || what == "rom") {
            if (what == "rom") answer_the_chooser_with(true);
            if (!point_at_game_menu_item(what == "restart" ? 1 : 2)) return false;
            click();
            refused = what == "restart" ? "Game > Restart game" : "Game > Select ROM...";
        } else {
            return fail("no such step: refused-after-crash-" + what);
        }
        const std::string line = "[ZADOVE] " + refused + " is not done: the program stopped after a crash";
        const fs::path said = fs::read_symlink("/proc/self/fd/2");
        if (!wait_until([&] { return zadove::test::read_text_file(said).find(line) != std::string::npos; }, 60s,
                        kLookEvery)) {
            return fail(refused + " was never refused");
        }
        say("refused " + what);
        return true;
    }

    bool open_game_menu() { return open_menu(1, "Game"); }

    // The menu bar's `nth` menu (1: Game, ... 5: Tools), `name`, open.
    bool open_menu(size_t nth, const std::string& name) {
        std::vector<ImGuiID> passed;
        if (!hover_item("##MainMenuBar", 2.0f, 0.5f, 3.0f, 0.0f, nth, passed)) {
            return fail("the " + name + " menu was never under the pointer");
        }
        click();
        if (!wait_until([&] { return gui_window_shown("##Menu_00"); }, 30s, kLookEvery))
            return fail("the " + name + " menu never opened");
        return true;
    }

    // Runs `look` on the overlay's GUI between two of its frames: they are
    // built under the present queue's inspector mutex.
    template <class Look>
    bool with_gui(Look look) {
        Orva::Application* app = running_renderer();
        if (app == nullptr || app->presentQueue == nullptr) return false;
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        const Orva::Inspector* host = app->presentQueue->inspector.get();
        ImGuiContext* gui = host != nullptr ? host->guiContext() : nullptr;
        if (gui == nullptr) return false;
        look(*gui);
        return true;
    }

    static ImGuiWindow* gui_window(ImGuiContext& gui, const char* name) {
        return static_cast<ImGuiWindow*>(gui.WindowsById.GetVoidPtr(ImHashStr(name)));
    }

    bool gui_window_shown(const char* name) {
        bool shown = false;
        with_gui([&](ImGuiContext& gui) {
            const ImGuiWindow* window = gui_window(gui, name);
            shown = window != nullptr && window->Active && !window->Hidden;
        });
        return shown;
    }

    int gui_frame() {
        int frame = -1;
        with_gui([&](ImGuiContext& gui) { frame = gui.FrameCount; });
        return frame;
    }

    // The item of the named window under the pointer once it moved there;
    // 0 for none. A held game draws three frames after an event: the third
    // from before the move is one that saw it, whichever frames an earlier
    // event still had to come.
    ImGuiID hovered_at(const char* name, float x, float y) {
        const int from = gui_frame();
        move_pointer(static_cast<int>(x), static_cast<int>(y));
        if (!wait_until([&] { return gui_frame() >= from + 3; }, 30s, kLookEvery)) return 0;
        ImGuiID id = 0;
        with_gui([&](ImGuiContext& gui) {
            if (gui.HoveredWindow != nullptr && gui.HoveredWindow == gui_window(gui, name)) id = gui.HoveredId;
        });
        return id;
    }

    // Moves the pointer through the named window from a point of it (`fx`
    // pixels from its left, `fy` of its height down) by (dx, dy) until the
    // `nth` item met is under it; `passed` collects the items met. The
    // point follows the window, which may still settle in its first frames.
    bool hover_item(const char* name, float fx, float fy, float dx, float dy, size_t nth,
                    std::vector<ImGuiID>& passed) {
        ImVec2 pos, size;
        if (!window_rect(name, pos, size)) return false;
        offset_x_ = fx;
        offset_y_ = fy * size.y;
        return sweep(name, dx, dy, nth, passed);
    }

    // The same from where the pointer is, for the next item met.
    bool hover_item_from_pointer(const char* name, float dx, float dy, std::vector<ImGuiID>& passed) {
        // A move to where the pointer is makes no event, and so no frame.
        offset_x_ += dx;
        offset_y_ += dy;
        return sweep(name, dx, dy, passed.size() + 1, passed);
    }

    bool window_rect(const char* name, ImVec2& pos, ImVec2& size) {
        size = ImVec2(0.0f, 0.0f);
        with_gui([&](ImGuiContext& gui) {
            if (const ImGuiWindow* window = gui_window(gui, name)) {
                pos = window->Pos;
                size = window->Size;
            }
        });
        return size.x > 0.0f && size.y > 0.0f;
    }

    bool sweep(const char* name, float dx, float dy, size_t nth, std::vector<ImGuiID>& passed) {
        for (;; offset_x_ += dx, offset_y_ += dy) {
            ImVec2 pos, size;
            if (!window_rect(name, pos, size) || offset_x_ >= size.x || offset_y_ >= size.y) return false;
            const ImGuiID id = hovered_at(name, pos.x + offset_x_, pos.y + offset_y_);
            if (id == 0 || std::find(passed.begin(), passed.end(), id) != passed.end()) continue;
            passed.push_back(id);
            if (passed.size() == nth) return true;
        }
    }

    // The pointer at a point of the game window, as a user moves it.
    void move_pointer(int x, int y) {
        int root_x = 0, root_y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &root_x, &root_y, &child);
        XTestFakeMotionEvent(display_, -1, root_x, root_y, CurrentTime);
        XFlush(display_);
    }

    void click() {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(100ms);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }

    // The viewable top-level windows.
    std::vector<Window> top_windows() {
        std::vector<Window> found;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) == 0) return found;
        for (unsigned i = 0; i < count; i++) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
                found.push_back(children[i]);
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    std::vector<Window> new_windows(const std::vector<Window>& before) {
        std::vector<Window> found;
        for (const Window w : top_windows()) {
            if (std::find(before.begin(), before.end(), w) == before.end()) found.push_back(w);
        }
        return found;
    }

    // Developer mode is on in the renderer's configuration: F1 shows the
    // editor, drawn in the overlay's GUI host where its own layout puts it.
    // Its textures tab loads the pack the folder dialog answers with, saves
    // its database and unloads it again; the editor covers the badge, so the
    // tools are hidden with F1 again while the picture is looked at.
    void texture_pack() {
        if (!show_tools()) return;
        say("editor shown");
        if (!press_editor_item("Textures", true)) return;
        if (!press_editor_item("Load directory", false)) return;
        if (!hide_tools() || !wait_until([&] { return badge_shows(kBadgeReplaced); }, 60s, kLookEvery)) {
            return say("the pack never showed (" + describe_badge() + ")");
        }
        say("pack loaded");
        if (!show_tools() || !press_editor_item("Save directory", false)) return;
        say("pack saved");
        if (!press_editor_item("Unload textures", false)) return;
        if (!hide_tools() || !wait_until([&] { return badge_shows(kBadgeDrawn); }, 60s, kLookEvery)) {
            return say("the pack never went (" + describe_badge() + ")");
        }
        say("pack unloaded");
    }

    // The developer key shows the editor and the libraries, and hides them.
    bool show_tools() {
        press(XK_F1);
        return wait_until([&] { return gui_window_shown(kEditorName); }, 60s, kLookEvery) ||
               fail("the editor never showed");
    }
    bool hide_tools() {
        press(XK_F1);
        return wait_until([&] { return !gui_window_shown(kEditorName); }, 60s, kLookEvery) ||
               fail("the editor never went");
    }

    // The editor as the last GUI frame drew it, for one of its items: the
    // tabs of its tab bar, or the buttons of the tab shown (the rectangles
    // drawn in a button's colours).
    struct EditorView {
        ImGuiID id = 0;
        // The part of the editor its content shows in, and how far that
        // content can scroll.
        ImRect visible;
        float scroll = 0.0f, scroll_max = 0.0f;
        std::vector<ImRect> items;
        bool selected = false;
        ImGuiID last_active = 0, active = 0;
    };

    // `in_tab`: the tab whose content holds the item (not a tab itself).
    bool editor_view(const char* label, bool tab, EditorView& view, const char* in_tab = "Textures") {
        bool shown = false;
        with_gui([&](ImGuiContext& gui) {
            const ImGuiWindow* editor = gui_window(gui, kEditorName);
            if (editor == nullptr || !editor->Active || editor->Hidden) return;
            shown = true;
            const ImGuiID tabs = ImHashStr("##tabs", 0, editor->ID);
            view.id = ImHashStr(label, 0, tab ? tabs : ImHashStr(in_tab, 0, tabs));
            view.visible = editor->InnerClipRect;
            view.scroll = editor->Scroll.y;
            view.scroll_max = editor->ScrollMax.y;
            view.last_active = gui.LastActiveId;
            view.active = gui.ActiveId;
            if (tab) {
                if (const ImGuiTabBar* bar = gui.TabBars.GetByKey(tabs)) {
                    for (const ImGuiTabItem& item : bar->Tabs) {
                        const float x = bar->BarRect.Min.x + std::floor(item.Offset - bar->ScrollingAnim);
                        view.items.emplace_back(x, bar->BarRect.Min.y, x + item.Width, bar->BarRect.Max.y);
                    }
                    view.selected = bar->SelectedTabId == view.id;
                }
                return;
            }
            // Buttons' frames, and the frames of the other items (a
            // checkbox's box).
            std::array<ImU32, 6> colours{};
            const ImGuiCol kinds[] = {ImGuiCol_Button,  ImGuiCol_ButtonHovered,  ImGuiCol_ButtonActive,
                                      ImGuiCol_FrameBg, ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive};
            for (size_t i = 0; i < colours.size(); i++) {
                ImVec4 colour = gui.Style.Colors[kinds[i]];
                colour.w *= gui.Style.Alpha;
                colours[i] = ImGui::ColorConvertFloat4ToU32(colour);
            }
            // A button's frame is one filled rectangle: four corners of its
            // colour, clockwise from the top left.
            const ImVector<ImDrawVert>& v = editor->DrawList->VtxBuffer;
            for (int i = 0; i + 3 < v.Size; i++) {
                const ImU32 c = v[i].col;
                if (std::find(colours.begin(), colours.end(), c) == colours.end() || v[i + 1].col != c ||
                    v[i + 2].col != c || v[i + 3].col != c) {
                    continue;
                }
                const ImVec2 a = v[i].pos, b = v[i + 1].pos, d = v[i + 2].pos, e = v[i + 3].pos;
                if (a.y == b.y && b.x == d.x && d.y == e.y && e.x == a.x && a.x < b.x && a.y < e.y) {
                    view.items.emplace_back(a, d);
                    i += 3;
                }
            }
        });
        return shown;
    }

    // Presses an item of the editor where the editor drew it, as a user
    // does: the pointer over it until the GUI has it under the pointer, then
    // a click. The wheel scrolls the editor's content to bring an item into
    // view. An item that the game window or the editor's edge cuts is
    // refused, as out of a user's reach. `holds`: its action holds the GUI's
    // frame (a file dialog), so that nothing of the GUI is waited for.
    bool press_editor_item(const char* label, bool tab, bool holds = false, const char* in_tab = "Textures") {
        const std::string name = std::string("\"") + label + "\"";
        // Down the editor's content, then up, and so on, as a user looks. An
        // item not there yet (the tab shows a load's progress in place of
        // its buttons, or the window still settles in its first frames) is
        // looked for again a few frames later.
        bool upward = false;
        int scrolls = 0;
        const auto give_up = std::chrono::steady_clock::now() + 60s;
        for (;;) {
            EditorView view;
            if (!editor_view(label, tab, view, in_tab)) return fail("the editor was not shown to press " + name);
            std::optional<ImRect> found;
            for (const ImRect& item : view.items) {
                ImRect seen = item;
                seen.ClipWithFull(view.visible);
                if (seen.GetWidth() < 2.0f || seen.GetHeight() < 2.0f) continue;
                const ImVec2 at = seen.GetCenter();
                if (hovered_at(kEditorName, at.x, at.y) == view.id) {
                    found = item;
                    break;
                }
            }
            // Not in view, or only partly: the wheel brings it.
            if (!found && view.scroll >= view.scroll_max) upward = true;
            if (!found && view.scroll <= 0.0f) upward = false;
            const bool up = found ? found->Min.y < view.visible.Min.y : upward;
            const bool cut = found && (found->Min.y < view.visible.Min.y || found->Max.y > view.visible.Max.y);
            if ((!found || cut) && (up ? view.scroll > 0.0f : view.scroll < view.scroll_max) && scrolls++ < 40) {
                if (!scroll_editor(view, up)) return fail("the editor never scrolled to " + name);
                continue;
            }
            if (!found && std::chrono::steady_clock::now() < give_up) {
                const int frame = gui_frame();
                wait_until([&] { return gui_frame() > frame + 2; }, 30s, kLookEvery);
                continue;
            }
            if (!found) return fail(name + " is nowhere in the editor");
            int width = 0, height = 0;
            window_size(width, height);
            const std::string size = std::to_string(width) + "x" + std::to_string(height);
            const ImRect game(0.0f, 0.0f, float(width), float(height));
            if (!game.Contains(*found))
                return fail(name + " at " + describe(*found) + " lies outside the " + size + " game window");
            if (!view.visible.Contains(*found)) {
                return fail(name + " at " + describe(*found) + " is cut by the editor's edge (its content shows at " +
                            describe(view.visible) + ")");
            }
            click();
            say(name + " pressed inside the " + size + " game window");
            if (holds) return true;
            // Taken when the button is let go; one more frame shows what it
            // did.
            const auto taken = [&] {
                EditorView now;
                editor_view(label, tab, now, in_tab);
                return tab ? now.selected : now.last_active == view.id && now.active != view.id;
            };
            const int frame = gui_frame();
            return wait_until([&] { return taken() && gui_frame() > frame + 1; }, 60s, kLookEvery) ||
                   fail(name + " was pressed but never took");
        }
    }

    // One turn of the wheel over the editor's content, down or `up`.
    bool scroll_editor(const EditorView& view, bool up) {
        const ImVec2 at = view.visible.GetCenter();
        move_pointer(static_cast<int>(at.x), static_cast<int>(at.y));
        const unsigned button = up ? 4 : 5;
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
        XFlush(display_);
        return wait_until(
            [&] {
                EditorView now;
                return editor_view("", true, now) && now.scroll != view.scroll;
            },
            60s, kLookEvery);
    }

    static std::string describe(const ImRect& r) {
        const auto i = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
        return i(r.Min.x) + "," + i(r.Min.y) + " to " + i(r.Max.x) + "," + i(r.Max.y);
    }

    bool window_size(int& width, int& height) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window_, &attributes) == 0) return false;
        width = attributes.width;
        height = attributes.height;
        return true;
    }

    // The game window at the size CARTRIDGE_WINDOW asks ("960x720"), as a
    // user drags its corner; without it, at the size the program opened it
    // at for its display.
    bool size_window() {
        int width = 0, height = 0;
        window_size(width, height);
        say("window opened at " + std::to_string(width) + "x" + std::to_string(height));
        const char* asked = std::getenv("CARTRIDGE_WINDOW");
        if (asked == nullptr || *asked == '\0') return true;
        int w = 0, h = 0;
        if (std::sscanf(asked, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) {
            return fail(std::string("no window size: ") + asked);
        }
        // On the screen still, moved no further than that takes: the
        // driver reads the picture back from the screen.
        XWindowAttributes attributes;
        XGetWindowAttributes(display_, window_, &attributes);
        const Screen* screen = attributes.screen;
        const int x = std::max(0, std::min(attributes.x, WidthOfScreen(screen) - w));
        const int y = std::max(0, std::min(attributes.y, HeightOfScreen(screen) - h));
        XMoveResizeWindow(display_, window_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XFlush(display_);
        const auto sized = [&] {
            ImVec2 shown(0.0f, 0.0f);
            with_gui([&](ImGuiContext& gui) { shown = gui.IO.DisplaySize; });
            return window_size(width, height) && width == w && height == h && shown.x == float(w) &&
                   shown.y == float(h);
        };
        if (!wait_until(sized, 90s, kLookEvery)) return fail(std::string("the window never took the size ") + asked);
        say(std::string("window resized to ") + asked);
        return true;
    }

    // The centre of each quarter of the badge.
    static std::array<std::pair<double, double>, 4> badge_points() {
        const double span = cartridge::kBadgeSize * cartridge::kBadgeScale;
        std::array<std::pair<double, double>, 4> points;
        for (int i = 0; i < 4; i++) {
            points[i] = {cartridge::kBadgeLeftEdge + span * (i % 2 == 0 ? 0.25 : 0.75),
                         cartridge::kBadgeTop + span * (i < 2 ? 0.25 : 0.75)};
        }
        return points;
    }

    bool badge_shows(const Quarters& quarters) {
        bool ok = false;
        with_image([&](XImage* image, int w, int h) {
            ok = true;
            const auto points = badge_points();
            for (int i = 0; i < 4; i++) {
                Rgb c{};
                ok = ok && pixel(image, w, h, points[i].first, points[i].second, c) && near(c, quarters[i]);
            }
        });
        return ok;
    }

    std::string describe_badge() {
        std::string text;
        with_image([&](XImage* image, int w, int h) {
            for (const auto& [x, y] : badge_points()) {
                Rgb c{};
                pixel(image, w, h, x, y, c);
                text += "rgb " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "; ";
            }
        });
        return text;
    }

    void say(const std::string& line) {
        report_ << line << '\n';
        report_.flush();
    }

    Window find_window(Window at) {
        char* name = nullptr;
        if (XFetchName(display_, at, &name) != 0 && name != nullptr) {
            const bool match = std::strcmp(name, message_box::kTitle) == 0;
            XFree(name);
            XWindowAttributes attributes;
            if (match && XGetWindowAttributes(display_, at, &attributes) != 0 && attributes.map_state == IsViewable) {
                return at;
            }
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display_, at, &root, &parent, &children, &count) == 0) return 0;
        Window found = 0;
        for (unsigned i = 0; i < count && found == 0; i++) found = find_window(children[i]);
        if (children != nullptr) XFree(children);
        return found;
    }

    // The window's pixel at a point of the 320x240 picture.
    bool pixel(XImage* image, int width, int height, double x, double y, Rgb& out) {
        const int px = static_cast<int>(x / cartridge::kWidth * width);
        const int py = static_cast<int>(y / cartridge::kHeight * height);
        if (px < 0 || py < 0 || px >= width || py >= height) return false;
        const unsigned long v = XGetPixel(image, px, py);
        out = {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
        return true;
    }

    template <class Visit>
    bool with_image(Visit visit) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display_, window_, &attributes) == 0) return false;
        XImage* image = XGetImage(display_, window_, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        visit(image, attributes.width, attributes.height);
        XDestroyImage(image);
        return true;
    }

    // The box where its place says and the background at the other places
    // and above and below the row.
    bool picture_shows(int place) {
        bool ok = false;
        with_image([&](XImage* image, int w, int h) {
            ok = true;
            const Rgb box = expand(cartridge::kBox);
            const Rgb background = expand(cartridge::kBackground);
            for (int p = 0; p < cartridge::kPlaces; p++) {
                Rgb c{};
                const double x = cartridge::box_left(p) + cartridge::kBoxWidth / 2.0;
                ok = ok && pixel(image, w, h, x, cartridge::kBoxTop + cartridge::kBoxHeight / 2.0, c) &&
                     near(c, p == place ? box : background);
            }
            Rgb c{};
            ok = ok && pixel(image, w, h, 160, 40, c) && near(c, background);
            ok = ok && pixel(image, w, h, 160, 200, c) && near(c, background);
        });
        return ok;
    }

    std::string describe() {
        std::string text;
        with_image([&](XImage* image, int w, int h) {
            Rgb c{};
            for (int p = 0; p < cartridge::kPlaces; p++) {
                pixel(image, w, h, cartridge::box_left(p) + 32, 120, c);
                text += "place " + std::to_string(p) + " rgb " + std::to_string(c.r) + "," + std::to_string(c.g) + "," +
                        std::to_string(c.b) + "; ";
            }
            text += "window " + std::to_string(w) + "x" + std::to_string(h);
        });
        return text;
    }

    // A coarse grid of the picture, to tell the overlay from the game.
    std::vector<Rgb> grab_grid() {
        std::vector<Rgb> grid;
        with_image([&](XImage* image, int w, int h) {
            for (int gy = 1; gy < 12; gy++) {
                for (int gx = 1; gx < 16; gx++) {
                    Rgb c{};
                    pixel(image, w, h, gx * 20.0, gy * 20.0, c);
                    grid.push_back(c);
                }
            }
        });
        return grid;
    }

    static int differs(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        if (a.size() != b.size()) return -1;
        int n = 0;
        for (size_t i = 0; i < a.size(); i++) n += near(a[i], b[i]) ? 0 : 1;
        return n;
    }

    void key(KeySym sym, Bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down, CurrentTime);
        XFlush(display_);
    }

    // Held for several frames, as a person does, so the game's once-a-frame
    // polling sees it, and let go long enough to be seen up again.
    void press(KeySym sym) {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        key(sym, True);
        std::this_thread::sleep_for(300ms);
        key(sym, False);
        std::this_thread::sleep_for(300ms);
    }

    void close_window() { zadove::test::ask_window_to_close(display_, window_); }

    std::ofstream& report_;
    const std::string script_;
    const bool restarted_;
    Display* display_ = nullptr;
    Window window_ = 0;
    // The windows of the editor's file dialog, once it is shown.
    std::vector<Window> dialog_;
    // Where the pointer is in the window swept.
    float offset_x_ = 0.0f, offset_y_ = 0.0f;
    // Where the box is, as the last press the driver saw take left it.
    int place_ = 0;
};

// CARTRIDGE_CRASH_END_AT ("begun", "reported" or "box"): the step of the
// crash handler an end arrives at. There the handler says so on standard
// error ("the crash handler waits at its step"), waits for the file
// CARTRIDGE_CRASH_GATE, which the test makes once it has sent the end (a
// signal, a close, the display's loss), and goes on once the end has been
// asked for. Only atomics and system calls: it runs inside the handler.
CrashStep crash_end_step = CrashStep::Begun;
const char* crash_gate = nullptr;

void sleep_a_moment() {
    const timespec moment{0, 10'000'000};
    nanosleep(&moment, nullptr);
}

void wait_for_the_end_at(CrashStep step) {
    if (step != crash_end_step) return;
    constexpr char kWaits[] = "[TEST] the crash handler waits at its step\n";
    (void)!write(2, kWaits, sizeof kWaits - 1);
    struct stat gate {};
    for (int tries = 0; tries < 12000 && stat(crash_gate, &gate) != 0; tries++) sleep_a_moment();
    for (int tries = 0; tries < 6000 && !didurarizod::error_handling::end_asked(); tries++) sleep_a_moment();
}

// CARTRIDGE_BAD_CALL ("0x10", or "no-access": a page that may not be run):
// SIGUSR2 makes the thread that takes it call that address, as a call
// through a damaged function pointer does: its return address pushed, its pc
// the pointer's.
void* bad_call_target = nullptr;
void call_the_bad_pointer(int, siginfo_t*, void* context) {
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    registers[REG_RSP] -= 8;
    *reinterpret_cast<greg_t*>(registers[REG_RSP]) = registers[REG_RIP];
    registers[REG_RIP] = reinterpret_cast<greg_t>(bad_call_target);
}

void set_up_crash_tests() {
    if (const char* at = std::getenv("CARTRIDGE_CRASH_END_AT"); at != nullptr) {
        const std::string step = at;
        crash_end_step = step == "box"        ? CrashStep::BoxComing
                         : step == "reported" ? CrashStep::Reported
                                              : CrashStep::Begun;
        crash_gate = std::getenv("CARTRIDGE_CRASH_GATE");
        if (crash_gate != nullptr) set_crash_steps_for_tests(wait_for_the_end_at);
    }
    if (const char* target = std::getenv("CARTRIDGE_BAD_CALL"); target != nullptr) {
        bad_call_target = std::string(target) == "no-access"
                              ? mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                              : reinterpret_cast<void*>(std::strtoull(target, nullptr, 16));
        struct sigaction action {};
        action.sa_sigaction = call_the_bad_pointer;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR2, &action, nullptr);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread: the end's signals go to the thread made for them.
    didurarizod::error_handling::leave_end_signals_to_their_thread();
    set_up_crash_tests();
    // CARTRIDGE_END_BOX_MS stands in for the time the end leaves its box,
    // or the crash's, up unanswered (15 s), for a test that ends at it.
    cartridge::set_bound_from("CARTRIDGE_END_BOX_MS",
                              didurarizod::error_handling::set_end_box_after_a_signal_for_tests);
    const char* report_path = std::getenv("CARTRIDGE_REPORT");
    if (std::getenv("TAVIK_DATA_DIR") == nullptr || report_path == nullptr) {
        std::fprintf(stderr, "TAVIK_DATA_DIR and CARTRIDGE_REPORT must name a folder and a file\n");
        return 2;
    }
    const auto prepare = [report_path](GameRun& run, const zadove::gen::AssembledSections&) -> std::optional<int> {
        // The folder dialog answers with the test's texture pack.
        if (const char* pack = std::getenv("CARTRIDGE_PACK"); pack != nullptr) {
            Orva::FileDialog::directoryStandIn = [folder = fs::path(pack)] { return folder; };
        }

        // CARTRIDGE_SCRIPT: the words of a run the test drives and ends
        // itself, which a restart starts again with its report kept.
        const char* script_text = std::getenv("CARTRIDGE_SCRIPT");
        const std::string script = script_text != nullptr ? script_text : "";
        std::string before;
        if (!script.empty()) {
            std::ifstream in(report_path);
            before.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const bool restarted = before.find("restart clicked\n") != std::string::npos;
        // The report is the driver's own: the program may end, and main
        // return, while the driver still writes to it. Started as the
        // program's threads are: one that cannot be made (a limit of
        // threads) is a stop that names it.
        didurarizod::program_threads::start_thread("test driver", [report_path, script, restarted] {
            std::ofstream report(report_path, script.empty() ? std::ios::trunc : std::ios::app);
            Driver(report, script, restarted).run();
        }).detach();

        // CARTRIDGE_STILL: the frames the game draws before its picture
        // stands still.
        const char* still = std::getenv("CARTRIDGE_STILL");
        cartridge::set_up_run(run, still != nullptr ? static_cast<uint32_t>(std::strtoul(still, nullptr, 10)) : 0,
                              cart_boot);
        return std::nullopt;
    };
    return start_up::run(argc, argv, {.section_numbers = 1, .prepare = prepare});
}
