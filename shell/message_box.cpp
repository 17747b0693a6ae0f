#include "message_box.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "box_window.h"
#include "didurarizod/connections.h"
#include "didurarizod/end.h"
#include "didurarizod/end_signals.h"
#include "didurarizod/end_words.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/threads.h"
#include "display_loss.h"
#include "event_wait.h"
#include "overlay.h"
#include "replaced_functions.h"
#include "thread_start/thread_start.h"

#include <xcb/xcb.h>

// Last: Xlib's macros (None, Status) would clash with the names above.
#include <SDL2/SDL_syswm.h>

#include "x_library.h"

namespace message_box {
namespace {

constexpr char kStop = 's';

// The watch while at least one box is open. The quit signals need nothing
// here: the program's own handler ends the program under any box, and a box's
// process ends with the program.
struct Watch {
    std::mutex mutex;
    int open = 0;
    // Clock ticks since boot when the first box of the watch opened.
    unsigned long long since = 0;
    // Notified when the last box of the watch has closed.
    std::condition_variable all_closed;
};

// Once the end concludes (it replaces the program, or ends it), no box
// opens any more, and the threads whose boxes closed for it wait for the
// end.
bool concluding() { return didurarizod::error_handling::end_is_concluding(); }

Watch& watch() {
    // Never destroyed: a box may close on one thread while another ends
    // the program.
    static Watch* w = new Watch;
    return *w;
}

// What a process forked while a box is open (SDL's box on X11) needs to know
// of the program: whether a box is open, and the program's own id.
volatile sig_atomic_t watching = 0;
volatile pid_t program_pid = 0;

// The game window, which the boxes are shown above once it is up.
struct GameWindowState {
    std::mutex mutex;
    std::condition_variable made;
    // Being made, on the thread `maker`.
    bool coming = false;
    std::thread::id maker;
    // SDL's id of the window once it is up, 0 before: a window destroyed
    // meanwhile is then not found.
    uint32_t id = 0;
};

GameWindowState& game_window() {
    // Never destroyed: a box may wait for it while the program ends.
    static GameWindowState* g = new GameWindowState;
    return *g;
}

// The game window, waited for while it is being made; null when there is
// none. The thread that makes it never waits for it.
SDL_Window* game_window_for_box() {
    GameWindowState& g = game_window();
    std::unique_lock<std::mutex> lock(g.mutex);
    // Once its maker has come to the end (it may be the thread that ends, or
    // parked there), the window never comes: the box is shown without it.
    // A maker that goes on is waited for, but once the end is under way only
    // for a bounded while: a box that says the program ends is never held
    // back for good. The end and the exit are looked for now and then.
    using Clock = std::chrono::steady_clock;
    constexpr auto kWaitOnceEnding = std::chrono::seconds(5);
    Clock::time_point given_up{};
    const auto wait_on = [&] {
        if (!g.coming || didurarizod::exited.load()) return false;
        if (!didurarizod::error_handling::end_has_begun()) return true;
        if (didurarizod::error_handling::came_to_the_end(g.maker)) return false;
        if (given_up == Clock::time_point{}) given_up = Clock::now() + kWaitOnceEnding;
        return Clock::now() < given_up;
    };
    if (std::this_thread::get_id() != g.maker) {
        while (wait_on()) g.made.wait_for(lock, std::chrono::milliseconds(100));
    }
    return g.id != 0 ? SDL_GetWindowFromID(g.id) : nullptr;
}

// The game window as the parent of the box that one call of SDL's shows.
// SDL's X11 box places itself by its parent's place in its frame and on the
// screen added up: with no frame (no window manager, or one that frames
// nothing) that is the window's place counted twice, off the screen's edge
// for a window right of the screen's centre. Such a box is not given the
// window, so that SDL centres it on the screen, and the parent is set on it
// from here instead (WM_TRANSIENT_FOR): a window manager that comes, or one
// that frames nothing, keeps it above the game window all the same.
//
// From a connection of our own, not from the box's process: that process is
// SDL's fork, which opens its display and makes its window after the fork's
// hook, through the Xlib calls SDL looked up for itself, so nothing of ours
// runs there once the window exists. Our connection sees every top-level
// window made while the box's call runs (the root's CreateNotify), SDL's box
// or the zenity it falls back on, and takes those with the box's title.
// Through xcb: an error (a window gone before it was looked at) comes back
// on the connection that caused it, where Xlib's go to one handler for the
// whole process, SDL's connection's included.
class BoxParent {
public:
    BoxParent(SDL_Window* window, std::string title);
    ~BoxParent();
    BoxParent(const BoxParent&) = delete;
    BoxParent& operator=(const BoxParent&) = delete;
    // The parent SDL is given.
    SDL_Window* for_sdl() const { return for_sdl_; }

private:
    void watch();
    // Sets the parent on the box's `window`.
    void set_parent(xcb_window_t window);

    SDL_Window* for_sdl_;
    std::string title_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t game_ = 0, root_ = 0;
    int stop_[2] = {-1, -1};
    std::thread watcher_;
};

BoxParent::BoxParent(SDL_Window* window, std::string title) : for_sdl_(window), title_(std::move(title)) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (window == nullptr || driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A window whose frame cannot be looked at is not given to SDL: a box
    // off the screen is worse than one that a click may cover.
    for_sdl_ = nullptr;
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    const x_library::Calls* x = x_library::calls();
    if (x == nullptr) return;
    connection_ = xcb_connect(x->display_string(info.info.x11.display), nullptr);
    if (xcb_connection_has_error(connection_) != 0) return;
    // Not handed on to what the program starts next (a restart's exec).
    fcntl(xcb_get_file_descriptor(connection_), F_SETFD, FD_CLOEXEC);
    game_ = static_cast<xcb_window_t>(info.info.x11.window);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, game_), nullptr);
    if (tree == nullptr) return;
    root_ = tree->root;
    const bool framed = tree->parent != tree->root;
    std::free(tree);
    if (framed) {
        // SDL places the box and sets its parent itself.
        for_sdl_ = window;
        return;
    }
    // In place before the box's call forks: the box's window is made after.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask));
    if (error != nullptr) {
        std::free(error);
        return;
    }
    if (pipe2(stop_, O_CLOEXEC) != 0) {
        stop_[0] = stop_[1] = -1;
        return;
    }
    // No thread to watch for the box (the limit of threads reached, or no
    // memory for the thread's record): SDL is given the window, and sets the
    // parent itself. Its place may be off by the window's own, but it stays
    // above the window.
    watcher_ = thread_start::start_or(
        "box parent's", [&](const std::exception&) { for_sdl_ = window; }, [this] { watch(); });
}

BoxParent::~BoxParent() {
    if (watcher_.joinable()) {
        const char byte = kStop;
        (void)!write(stop_[1], &byte, 1);
        watcher_.join();
    }
    for (const int fd : stop_) {
        if (fd >= 0) close(fd);
    }
    if (connection_ != nullptr) xcb_disconnect(connection_);
}

void BoxParent::set_parent(xcb_window_t window) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                        &game_);
    xcb_flush(connection_);
}

void BoxParent::watch() {
    didurarizod::set_native_thread_name("Box Parent");
    BoxWindowWatch boxes(connection_, root_, title_, false, game_);
    pollfd fds[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if (const xcb_window_t box = boxes.take(event); box != XCB_NONE) set_parent(box);
            std::free(event);
        }
        // The display gone: the box's call ends of it too.
        if (xcb_connection_has_error(connection_) != 0) return;
        xcb_flush(connection_);
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        if ((fds[1].revents & POLLIN) != 0) return;
    }
}

// SDL's last kind of box is a zenity process, tried when its own box
// failed. When zenity cannot start or fails, SDL leaves both ends of the
// pipe it reads zenity's answer from open: the pipes made on a thread in
// SDL's box call are noted (replaced_functions.h), and those still open
// once the call has returned are closed, the same pipe at the same number (a
// number SDL closed may have been taken by another thread since).
void close_left_pipes(const replaced_functions::Noted& noted) {
    for (int i = 0; i < noted.pipe_count; i++) {
        struct stat st;
        if (fstat(noted.pipes[i], &st) == 0 && S_ISFIFO(st.st_mode) && st.st_ino == noted.inodes[i]) {
            close(noted.pipes[i]);
        }
    }
}

// The box `show` shows on this thread is this one's to close (ShownFor).
thread_local std::shared_ptr<Closable::State> shown_for;
void note_box_process(pid_t pid, bool waiting);

// SDL's box, with the pipes it leaves behind closed; `ended_by`: the signal
// that ended its process, 0 when none did.
int show_sdl_box(uint32_t flags, const char* text, SDL_Window* window, int& ended_by) {
    replaced_functions::Noted noted;
    noted.on_wait = note_box_process;
    replaced_functions::note_on_this_thread(&noted);
    const int result = SDL_ShowSimpleMessageBox(flags, kTitle, text, window);
    replaced_functions::note_on_this_thread(nullptr);
    ended_by = noted.ended_by;
    close_left_pipes(noted);
    return result;
}

// The signals a box's process takes as their default says: the program's
// end signals, whose handler would answer for the program through the pipes
// this copy shares with it, and SIGQUIT.
constexpr auto kBoxDefaults = [] {
    namespace error_handling = didurarizod::error_handling;
    std::array<int, std::size(error_handling::kEndSignals) + 1> all{};
    std::copy(std::begin(error_handling::kEndSignals), std::end(error_handling::kEndSignals), all.begin());
    all.back() = SIGQUIT;
    return all;
}();

// Whether a box's process ended by `signal` was asked to end (by the user,
// or by what ends the program: a stop of all its processes, its end, an
// exec), rather than failing on its own: by one of those signals but a CPU
// limit, which is the box's process's own, or by box_end_signal.
bool asked_to_end(int signal) {
    return signal == box_end_signal() ||
           (signal != SIGXCPU && std::find(kBoxDefaults.begin(), kBoxDefaults.end(), signal) != kBoxDefaults.end());
}

// A box's process asked to end: the connections it made itself (its
// window's) are shut down first, so that the server takes its windows away
// even where its exit is then held closing a file it inherited, of a mount
// that stopped answering; then it ends as the signal's default says, which
// its status tells whoever waits for it.
void end_box_process(int signal) {
    didurarizod::shut_down_own_connections();
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigaction(signal, &by_default, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(1);
}

// In the child of every fork() while a box is open: the box's process. It
// ends with the program (which may end while the box is up: the window
// closed, a signal), and the quit signals sent to it end it rather than
// reaching a handler that only the program's threads would have answered.
// The terminal's are the program's to answer: in a group of its own, the box
// (and the zenity it may become) takes no Ctrl+C, and stays up while the
// program finishes its writes.
void box_process_start() {
    if (watching == 0) return;
    // The box's call, its process ended for an exec, tries the next kind of
    // box (zenity): that one ends at once, as a box the user closed, and
    // SDL closes its pipe as after any answer.
    if (concluding()) _exit(0);
    // So too when the box of this call (the thread that forks, whose copy
    // this is) was asked to end, which SDL takes for a box that failed.
    const replaced_functions::Noted* call = replaced_functions::noted_on_this_thread();
    if (call != nullptr && asked_to_end(call->ended_by)) _exit(0);
    start_box_process();
    // The program may have ended before the line above.
    if (getppid() != program_pid) _exit(1);
    setpgid(0, 0);
    // A group the terminal does not wait on is stopped by a write to it
    // (with tostop set): the display's loss said, the box still ends.
    signal(SIGTTOU, SIG_IGN);
}

// In the child of every fork(), before the child's own code runs: the end's
// signals as their defaults say, whatever the forking thread blocked (every
// thread of the program blocks them but the signal thread, and a library's
// thread blocks every signal: GLib's, which starts dbus-launch for GTK's
// file dialog) and whatever handler the program has for them. A mask
// outlives the exec that follows, and the program's handler would answer
// for the program in the copy, through the pipes it shares with it. The
// box's process then takes its own (box_process_start).
void child_process_start() {
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    sigset_t ends;
    sigemptyset(&ends);
    for (const int sig : didurarizod::error_handling::kEndSignals) {
        sigaction(sig, &by_default, nullptr);
        sigaddset(&ends, sig);
    }
    pthread_sigmask(SIG_UNBLOCK, &ends, nullptr);
    box_process_start();
}
// In place from the program's start: a library may fork before any box.
[[maybe_unused]] const int child_hook = pthread_atfork(nullptr, nullptr, child_process_start);

// Before the first box: the program's answer to a lost display, which a
// box's process has too (Xlib's own, exit(), would run the program's
// destructors in a copy of one of its threads: a thread joined from
// itself).
void prepare_box_processes() { display_loss::watch(); }

unsigned long long ticks_since_boot() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const long hz = sysconf(_SC_CLK_TCK);
    return static_cast<unsigned long long>(now.tv_sec) * static_cast<unsigned long long>(hz) +
           static_cast<unsigned long long>(now.tv_nsec) / (1000000000ULL / static_cast<unsigned long long>(hz));
}

// Sends `signal` to every child of this process started at or after
// `since` (in clock ticks since boot); how many there were.
int end_children(unsigned long long since, int signal) {
    DIR* proc = opendir("/proc");  // file-open: /proc, to find this process's children
    if (proc == nullptr) return 0;
    const pid_t self = getpid();
    int ended = 0;
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/%ld/stat", pid);
        FILE* file = std::fopen(path, "r");  // file-open: /proc, a child's state
        if (file == nullptr) continue;
        char line[1024];
        const bool read = std::fgets(line, sizeof(line), file) != nullptr;
        std::fclose(file);
        if (!read) continue;
        // "pid (name) state ppid ..." with the start time the 22nd field;
        // the name may hold blanks and parentheses.
        const char* rest = std::strrchr(line, ')');
        if (rest == nullptr) continue;
        std::istringstream fields(rest + 1);
        char state = 0;
        long parent = 0;
        fields >> state >> parent;
        std::string skipped;
        for (int field = 5; field < 22; field++) fields >> skipped;
        unsigned long long started = 0;
        if (!(fields >> started)) continue;
        if (parent != self || started < since || state == 'Z') continue;
        if (kill(static_cast<pid_t>(pid), signal) == 0) ended++;
    }
    closedir(proc);
    return ended;
}

void open_watch() {
    prepare_box_processes();
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (w.open++ > 0) return;
    program_pid = getpid();
    watching = 1;
    w.since = ticks_since_boot();
}

void close_watch() {
    Watch& w = watch();
    std::lock_guard<std::mutex> lock(w.mutex);
    if (--w.open > 0) return;
    watching = 0;
    w.all_closed.notify_all();
}

}  // namespace

int box_end_signal() { return SIGRTMIN; }

void start_box_process() {
    didurarizod::note_inherited_connections();
    sigset_t taken;
    sigemptyset(&taken);
    for (const int sig : kBoxDefaults) sigaddset(&taken, sig);
    sigaddset(&taken, box_end_signal());
    // Set whole, whatever the program's handler had: no flag of its, and
    // none of these signals within the answer to another.
    struct sigaction ending {};
    ending.sa_handler = end_box_process;
    ending.sa_mask = taken;
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    sigemptyset(&by_default.sa_mask);
    for (const int sig : kBoxDefaults) sigaction(sig, asked_to_end(sig) ? &ending : &by_default, nullptr);
    sigaction(box_end_signal(), &ending, nullptr);
    prctl(PR_SET_PDEATHSIG, box_end_signal());
    pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
}

struct Closable::State {
    std::mutex mutex;
    bool closed = false;
    // The box's process while SDL's call waits for it, 0 otherwise.
    pid_t process = 0;
};

Closable::Closable() : state(std::make_shared<State>()) {}

// SIGTERM, as the user's own: the box's process takes it as its default
// says, and the call says nothing of a box that could not be shown.
void Closable::close() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    state->closed = true;
    if (state->process > 0) kill(state->process, SIGTERM);
}

ShownFor::ShownFor(const Closable& box) : previous_(std::exchange(shown_for, box.state)) {}
ShownFor::~ShownFor() { shown_for = std::move(previous_); }

namespace {

// The process of the box of this thread's call, from SDL's wait for it
// (which comes right after the fork) until the wait returned: a close
// meanwhile ends it.
void note_box_process(pid_t pid, bool waiting) {
    if (shown_for == nullptr || pid <= 0) return;
    std::lock_guard<std::mutex> lock(shown_for->mutex);
    shown_for->process = waiting ? pid : 0;
    if (waiting && shown_for->closed) kill(pid, SIGTERM);
}

bool closed_before_shown() {
    if (shown_for == nullptr) return false;
    std::lock_guard<std::mutex> lock(shown_for->mutex);
    return shown_for->closed;
}

bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Characters of UTF-8 text.
size_t columns_of(std::string_view text) {
    size_t n = 0;
    for (const char c : text) n += continuation_byte(c) ? 0 : 1;
    return n;
}

// Where the first `columns` characters of `text` end.
size_t bytes_of_columns(std::string_view text, size_t columns) {
    size_t at = 0;
    for (size_t n = 0; at < text.size(); at++) {
        if (!continuation_byte(text[at]) && n++ == columns) break;
    }
    return at;
}

}  // namespace

std::string wrap(std::string_view text, size_t columns) {
    std::string out;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        while (columns_of(line) > columns) {
            const size_t fits = bytes_of_columns(line, columns);
            // At the last blank that fits, else after the last '/' (a long
            // path), else within the word.
            size_t cut = line.rfind(' ', fits);
            size_t resume = cut + 1;
            if (cut == std::string_view::npos || cut == 0) {
                cut = line.rfind('/', fits - 1);
                cut = cut == std::string_view::npos || cut == 0 ? fits : cut + 1;
                resume = cut;
            }
            out.append(line.substr(0, cut));
            out += '\n';
            line.remove_prefix(resume);
        }
        out.append(line);
        if (end == std::string_view::npos) break;
        out += '\n';
        text.remove_prefix(end + 1);
    }
    return out;
}

uint32_t x_atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

namespace {
bool named_by(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, std::string_view title) {
    if (property == XCB_ATOM_NONE) return false;
    const uint32_t longs = static_cast<uint32_t>(title.size() / 4 + 1);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longs), nullptr);
    if (reply == nullptr) return false;
    const bool same = reply->format == 8 && reply->bytes_after == 0 &&
                      std::string_view(static_cast<const char*>(xcb_get_property_value(reply)),
                                       static_cast<size_t>(xcb_get_property_value_length(reply))) == title;
    std::free(reply);
    return same;
}
}  // namespace

bool x_window_named(xcb_connection_t* connection, uint32_t window, uint32_t net_wm_name, std::string_view title) {
    return named_by(connection, window, XCB_ATOM_WM_NAME, title) || named_by(connection, window, net_wm_name, title);
}

namespace {
// Boxes and errands holding the game now.
std::atomic<int> holds_up{0};
}  // namespace

Hold::Hold() {
    holds_up.fetch_add(1);
    event_wait::wake();
}

Hold::~Hold() {
    holds_up.fetch_sub(1);
    event_wait::wake();
}

bool game_held() { return holds_up.load() > 0; }

Errand run_aside(const std::string& thread_name, std::function<void()> work, Holds holds) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    // Taken here, not on the errand's thread: the main thread's next pause
    // step, which may come first, already holds the game.
    auto hold = holds == Holds::Game ? std::make_unique<Hold>() : nullptr;
    auto errand = [thread_name, work = std::move(work), done, hold = std::move(hold)]() mutable {
        didurarizod::set_native_thread_name(thread_name);
        try {
            work();
        } catch (...) {
            // Work that could not get memory (a box's) ends its part here,
            // as if it returned: nobody waits for it for good. What it was
            // to show the user is not shown, said as every box not shown is,
            // in the words of the limit in force.
            didurarizod::error_handling::say_box_not_shown(
                didurarizod::error_handling::thrown_text(std::current_exception()));
        }
        // Done before the hold goes: the main thread that sees the game let
        // go sees the errand done too.
        done->store(true);
        hold.reset();
        event_wait::wake();
    };
    // Refused, the error is thrown on to the caller, and the errand goes.
    thread_start::start(thread_name.c_str(), {}, std::move(errand)).detach();
    return done;
}

void expect_window() {
    GameWindowState& g = game_window();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.coming = true;
    g.maker = std::this_thread::get_id();
}

void window_made(SDL_Window* window) {
    GameWindowState& g = game_window();
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        g.coming = false;
        g.id = window != nullptr ? SDL_GetWindowID(window) : 0;
    }
    g.made.notify_all();
}

void close_all_before_exec(int limit_ms) {
    Watch& w = watch();
    unsigned long long since = 0;
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.open == 0) return;
        since = w.since;
    }
    // The box's end signal, which a box's process answers taking its window
    // with it; one forked a moment ago, its answer not in place yet, ends by
    // its default (the program has no handler of it to answer in the copy).
    end_children(since, box_end_signal());
    // SDL's call reaps the box's process and closes the pipe it reads the
    // answer from once the process has ended.
    {
        std::unique_lock<std::mutex> lock(w.mutex);
        w.all_closed.wait_for(lock, std::chrono::milliseconds(limit_ms), [&] { return w.open == 0; });
    }
    // A child that takes that signal otherwise (a program a box started,
    // which ignores it) ends all the same.
    end_children(since, SIGKILL);
}

std::string no_display_text(const char* x11, const char* wayland) {
    const bool x11_named = x11 != nullptr && *x11 != '\0', wayland_named = wayland != nullptr && *wayland != '\0';
    const std::string how =
        "DISPLAY (X11, e.g. DISPLAY=:0) or WAYLAND_DISPLAY (Wayland, e.g. WAYLAND_DISPLAY=wayland-0).";
    const std::string none = "No display was found to open the game window on";
    if (!x11_named && !wayland_named)
        return none + ". Start the game from a desktop session, or name the display in " + how;
    std::string named;
    if (x11_named) named = std::string("DISPLAY (") + x11 + ")";
    if (wayland_named) named += std::string(x11_named ? " or " : "") + "WAYLAND_DISPLAY (" + wayland + ")";
    return none + ": the display named in " + named +
           " did not answer. Check that it is running and that this user may use it, or name another one in " + how;
}

namespace {
// The environment the program started with names the display it is for.
const std::string& no_display_at_start() {
    static const std::string text = no_display_text(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    return text;
}
}  // namespace

const char* const kNoDisplay = no_display_at_start().c_str();

bool screenless_driver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

bool no_display() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && *asked != '\0') return false;
    return screenless_driver();
}

namespace {
// Whether a box has no screen to go on: SDL's driver has none, or, before
// SDL's video has started (a stop at the program's start, whose box SDL
// shows all the same), a driver with none is asked for, or no display is
// named.
bool no_screen_for_a_box() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return screenless_driver();
    const auto named = [](const char* setting) {
        const char* value = std::getenv(setting);
        return value != nullptr && *value != '\0';
    };
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (named("SDL_VIDEODRIVER") && (std::strcmp(asked, "offscreen") == 0 || std::strcmp(asked, "dummy") == 0)) {
        return true;
    }
    return !named("DISPLAY") && !named("WAYLAND_DISPLAY");
}
}  // namespace

int show(uint32_t flags, const char* text, SDL_Window* window) {
    if (concluding()) didurarizod::error_handling::wait_for_the_end();
    if (no_screen_for_a_box()) {
        didurarizod::error_handling::say_box_not_shown("there is no display to show it on");
        return -1;
    }
    const Hold hold;
    const std::string lines = wrap(text, kColumns);
    if (window == nullptr) {
        window = game_window_for_box();
        if (concluding()) didurarizod::error_handling::wait_for_the_end();
    }
    // What it tells was over before it came up.
    if (closed_before_shown()) return 0;
    // Before the parent is looked for: it asks the X server through SDL's
    // X11 library.
    prepare_box_processes();
    open_watch();
    int result = 0, ended_by = 0;
    {
        // The quit signals are held on this thread during the call: a box's
        // process forked here takes one sent to it (a close) only once its
        // own answer is in place (start_box_process). Not the end's: the
        // program's handler, which a fresh fork still has, leaves a copy's
        // to their default, and this thread takes them where it is the
        // one left to (no signal thread could be made).
        sigset_t quit, before;
        sigemptyset(&quit);
        for (const int sig : kBoxDefaults) {
            const auto& ends = didurarizod::error_handling::kEndSignals;
            if (asked_to_end(sig) && std::find(std::begin(ends), std::end(ends), sig) == std::end(ends)) {
                sigaddset(&quit, sig);
            }
        }
        pthread_sigmask(SIG_BLOCK, &quit, &before);
        const BoxParent parent(window, kTitle);
        result = show_sdl_box(flags, lines.c_str(), parent.for_sdl(), ended_by);
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    close_watch();
    if (concluding()) didurarizod::error_handling::wait_for_the_end();
    // Its process lost the display and said so before it ended: the program
    // ends as the display's loss ends it, whichever thread comes first.
    if (result != 0 && display_loss::lost_by_a_box()) display_loss::end();
    // A box whose process was asked to end was shown, and closed.
    if (result != 0 && !asked_to_end(ended_by)) didurarizod::error_handling::say_box_not_shown(SDL_GetError());
    return result;
}

}  // namespace message_box
