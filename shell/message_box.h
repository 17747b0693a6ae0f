// The program's message boxes. SDL runs a box in a loop of its own (in a
// process it forks, on X11) that reads nothing else; a quit request still
// reaches the program under it: the end's signals (kEndSignals: SIGTERM,
// SIGINT, SIGHUP and SIGXCPU) go to the program's own handler
// (end_on_signals, didurarizod/end_signals.h), which ends the program
// through its one end, and the box's process ends with the program.
#pragma once

#include <SDL2/SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// xcb's connection (its header is not included here).
struct xcb_connection_t;

namespace message_box {

// A box's lines are at most this many characters: SDL sizes its box to the
// longest line, and a box wider than the screen is cut.
constexpr size_t kColumns = 60;

// The game window's title, which every box of the program carries too.
inline constexpr const char* kTitle = "Tavik's Revar Zadove";

// A box's window as a connection of the program's own to the X display
// (xcb's) finds it: by its title, WM_NAME or _NET_WM_NAME (`net_wm_name`,
// the atom x_atom gives), SDL's box and the zenity it may fall back on alike.
bool x_window_named(xcb_connection_t* connection, uint32_t window, uint32_t net_wm_name, std::string_view title);
// The atom named `name`; 0 (XCB_ATOM_NONE) when it could not be had.
uint32_t x_atom(xcb_connection_t* connection, const char* name);

// SDL_ShowSimpleMessageBox of the text wrapped to kColumns, titled kTitle. When the box
// cannot be shown, standard error says why. SDL's result. Callable from any
// thread, also while another box is open. A box of no `window` while the
// game window is being made waits until it is up (unless it is asked on the
// thread that makes it; once the end is under way for 5 s at most, and not
// at all once the window's maker came to the end: the window may never
// come), and every box from then on has the game window as its parent, so
// that the window is never put over it. Every process forked from the
// program, a box's or not (GLib's for GTK's file dialog), takes the end's
// signals as their defaults say, whatever the thread that forked blocked.
// Every process forked while a box is open (the box's, on X11) ends with the
// program, takes the end's signals and SIGQUIT sent to it as their default
// says (start_box_process), and ends at once when it loses the display,
// which then ends the program (display_loss). It is a process group of its
// own: the terminal's Ctrl+C reaches the program alone, and the box stays up
// while the program ends. A box whose process was asked to end (one of
// those signals, a CPU limit aside, or box_end_signal) was shown: nothing is
// said of it as a box that could not be. On a video driver with no screen
// no box is tried: SDL would start a helper program (zenity) that has
// nowhere to show it either. Before SDL's video has started (a stop at the
// program's start) SDL shows it on the display the environment names, and
// none is tried where none is named or a driver with no screen is asked for.
int show(uint32_t flags, const char* text, SDL_Window* window);

// A box that goes once what it tells is over (the slow disk's, once its
// files are written): `close`, from any thread, takes down the box shown
// for it, and keeps one not yet up from being shown. The box for it is the
// one `show` shows on a thread while a ShownFor of it is in place there.
// Copies share one box.
class Closable {
public:
    Closable();
    void close() const;
    struct State;
    std::shared_ptr<State> state;
};
class ShownFor {
public:
    explicit ShownFor(const Closable& box);
    ~ShownFor();
    ShownFor(const ShownFor&) = delete;
    ShownFor& operator=(const ShownFor&) = delete;

private:
    std::shared_ptr<Closable::State> previous_;
};

// The game is held while a hold is up: nothing runs behind what waits for
// the user. `show` takes one for its box, whoever shows it, and run_aside
// for its errand; the window's pause step asks `game_held`. The main thread
// is woken when a hold is taken and when one goes: it may be asleep in the
// held game's wait.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};
// A hold is up.
bool game_held();

// What an errand holds while it runs.
enum class Holds {
    // The game, from run_aside's call until the work has returned: work that
    // waits for the user throughout (a chooser, a box).
    Game,
    // Only what its boxes hold: work that waits for something else first
    // (another program's verdict) and for the user only in a box.
    ItsBoxes,
};

// Work that waits for the user (a chooser, a box), run by run_aside on a
// thread of its own: true once the work has returned.
using Errand = std::shared_ptr<const std::atomic<bool>>;
// Runs `work` on a thread of its own named `thread_name`, so that the
// thread that asks, the main thread, goes on taking the game window's
// events: the window is redrawn, and its close is taken, while a box of the
// work's is up. The main thread is woken once the work has returned.
// Detached: the program may end meanwhile, and the work keeps what it
// shares alive. Throws std::system_error when no thread can be started
// (nothing has run, and nothing is held).
Errand run_aside(const std::string& thread_name, std::function<void()> work, Holds holds = Holds::Game);

// The game window is about to be made on this thread: the boxes of other
// threads wait for it from now on.
void expect_window();
// The game window is up (null: none comes, the boxes held for it are shown
// without it).
void window_made(SDL_Window* window);

// The signal that ends a box's process for the program: at the program's
// end (its parent's death, PR_SET_PDEATHSIG) and before its exec
// (close_all_before_exec). A real-time signal, which nothing of the program
// takes: a process forked a moment before, which has not set its own answer
// yet, ends by its default.
int box_end_signal();
// In a box's process from its start, before its window is made (the process
// SDL forks for a box; the crash's box's process, and SDL's fork of that
// one): it ends with its parent (box_end_signal), takes the end's signals
// and SIGQUIT as their defaults say whatever mask it was started with, and
// where one of them (a CPU limit aside) or box_end_signal ends it, it shuts
// down first the connections it made itself, never those it shares with the
// program: its windows go with it even where its exit is then held closing
// a file it inherited, of a mount that stopped answering. A box closed by
// the user ends as SDL ends it. Safe in a fork's child.
void start_box_process();

// Before the end replaces the program (Restart's exec; its before_replacing,
// once the end concludes): the open boxes' processes are ended and their
// calls let return, which reaps the processes and closes their pipes, so
// that the new program inherits neither. A process forked for a box from
// then on (SDL's next kind of box) ends at once, and the threads that showed
// the boxes stay in their box's call until the exec, as the end concludes;
// it waits at most `limit_ms` for them.
void close_all_before_exec(int limit_ms = 2000);

// Said when there is no display for the game window or a box, and how to
// name one: which display did not answer, when DISPLAY or WAYLAND_DISPLAY
// named one at the program's start.
extern const char* const kNoDisplay;
// The same for the display named by `x11` (DISPLAY) and `wayland`
// (WAYLAND_DISPLAY), either null or empty when not named.
std::string no_display_text(const char* x11, const char* wayland);
// Whether SDL's video driver has no screen (asked for, or fallen back on),
// or SDL's video is not running.
bool screenless_driver();
// Whether SDL, asked for no driver, fell back on one with no screen: no
// display was named, or none could be reached.
bool no_display();

// `text` with every line longer than `columns` characters (UTF-8) broken at
// its last blank that fits, else after a '/', else within the word.
std::string wrap(std::string_view text, size_t columns);

}  // namespace message_box
