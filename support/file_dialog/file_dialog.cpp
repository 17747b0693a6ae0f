#include "file_dialog.h"

#include <dlfcn.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "crash_signals.h"
#include "thread_start/thread_start.h"

namespace {

// The caller's last error: the dialogs run on the GTK thread, which hands
// its text back with the result.
thread_local std::string last_error;
// Read and written on the GTK thread only.
bool initialised = false;

// GTK and the libraries under it are opened at the first dialog, not linked:
// a start that needs no dialog (a ROM is stored) loads none of their many
// libraries. Each function comes from the opened library with the type its
// header gives it.
// clang-format off
#define FILE_DIALOG_GTK_FUNCTIONS(X) \
    X(gtk_init_check) \
    X(gtk_events_pending) \
    X(gtk_main_iteration) \
    X(gtk_file_chooser_dialog_new) \
    X(gtk_file_chooser_add_filter) \
    X(gtk_file_chooser_set_current_folder) \
    X(gtk_file_chooser_set_do_overwrite_confirmation) \
    X(gtk_file_chooser_set_current_name) \
    X(gtk_file_chooser_get_filename) \
    X(gtk_file_filter_new) \
    X(gtk_file_filter_add_pattern) \
    X(gtk_file_filter_set_name) \
    X(gtk_window_set_keep_above) \
    X(gtk_window_set_geometry_hints) \
    X(gtk_window_set_position) \
    X(gdk_display_get_default) \
    X(gdk_display_get_primary_monitor) \
    X(gdk_display_get_monitor) \
    X(gdk_monitor_get_workarea) \
    X(gtk_dialog_run) \
    X(gtk_dialog_response) \
    X(gtk_widget_destroy) \
    X(g_free)
// clang-format on

struct Gtk {
#define FILE_DIALOG_SLOT(name) decltype(&::name) name = nullptr;
    FILE_DIALOG_GTK_FUNCTIONS(FILE_DIALOG_SLOT)
#undef FILE_DIALOG_SLOT
};

// Set once the library and every function were found; on the GTK thread.
const Gtk* gtk = nullptr;

constexpr const char* kGtkLibrary = "libgtk-3.so.0";

// On the GTK thread: opens the library once; false with the reason when it
// or one of its functions is missing. A library opened stays open: GTK
// cannot be unloaded.
bool load_gtk(std::string& error) {
    if (gtk != nullptr) return true;
    // Global, as a linked library would be: GTK's own modules and look-ups
    // by name find its symbols.
    // file-open: the system's GTK 3 library
    void* library = dlopen(kGtkLibrary, RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr) {
        const char* why = dlerror();
        error = std::string("GTK 3 could not be loaded (") + (why != nullptr ? why : kGtkLibrary) + ").";
        return false;
    }
    static Gtk loaded;
    bool complete = true;
#define FILE_DIALOG_FIND(name)                                                                    \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                     \
    if (loaded.name == nullptr && complete) {                                                     \
        error = std::string("GTK 3 could not be loaded (") + kGtkLibrary + " has no " #name ")."; \
        complete = false;                                                                         \
    }
    FILE_DIALOG_GTK_FUNCTIONS(FILE_DIALOG_FIND)
#undef FILE_DIALOG_FIND
    if (!complete) return false;
    gtk = &loaded;
    return true;
}

// GTK's checked casts call into the library by name; the widgets here are
// made as what they are cast to.
GtkDialog* as_dialog(GtkWidget* w) { return reinterpret_cast<GtkDialog*>(w); }
GtkFileChooser* as_chooser(GtkWidget* w) { return reinterpret_cast<GtkFileChooser*>(w); }
GtkWindow* as_window(GtkWidget* w) { return reinterpret_cast<GtkWindow*>(w); }

void set_error(const char* text) { last_error = text; }

// Where a window manager is, it keeps the chooser on the screen; without
// one the chooser opens at the screen's corner at its own size, which may
// be taller than the screen, its buttons past the bottom edge. It is kept
// within the screen's work area (with the margin the game window leaves)
// and centred on it.
void fit_to_screen(GtkWindow* window) {
    GdkDisplay* display = gtk->gdk_display_get_default();
    if (display == nullptr) return;
    GdkMonitor* monitor = gtk->gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gtk->gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return;
    GdkRectangle area{};
    gtk->gdk_monitor_get_workarea(monitor, &area);
    if (area.width <= 0 || area.height <= 0) return;
    GdkGeometry hints{};
    hints.max_width = area.width * 85 / 100;
    hints.max_height = area.height * 85 / 100;
    gtk->gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MAX_SIZE);
    gtk->gtk_window_set_position(window, GTK_WIN_POS_CENTER);
}

// GTK is not thread-safe, and the shell's ROM picker and the renderer's
// tools ask for dialogs from different threads: every GTK call runs on one
// thread, started with the first dialog and kept for the rest of the run
// (GTK cannot be started twice). A caller posts its work and waits for it,
// so dialogs from two threads are shown one after the other.
class GtkThread {
public:
    // Whether any call has started the thread yet.
    static inline std::atomic<bool> started{false};

    static GtkThread& instance() {
        // Never destroyed: the thread may still wait on it while the
        // program ends.
        static GtkThread* thread = new GtkThread();
        return *thread;
    }

    // Starts the thread once; false, said, when it cannot be made now (a
    // later dialog tries again).
    bool start() {
        std::lock_guard<std::mutex> lock(start_mutex);
        if (started) return true;
        // Signals sent to the process go to the program's own threads; only
        // the faults this thread itself causes stay with it. It starts with
        // them blocked (a thread inherits its creator's mask).
        sigset_t blocked, previous;
        sigfillset(&blocked);
        for (const int fault : kCrashSignals) sigdelset(&blocked, fault);
        pthread_sigmask(SIG_BLOCK, &blocked, &previous);
        // The caller's own mask is back before a refusal is said.
        const auto restore = [&] { pthread_sigmask(SIG_SETMASK, &previous, nullptr); };
        std::thread thread = thread_start::start_or(
            "file dialog's",
            [&](const std::exception& error) {
                restore();
                if (const nfd_thread_refused_t said = refused.load()) said("file dialog's", kNotShown, error);
            },
            [this] { loop(); });
        if (!thread.joinable()) return false;
        restore();
        id = thread.get_id();
        thread.detach();
        started = true;
        return true;
    }

    // Runs `work` on the GTK thread, started (start) before, and returns its
    // result.
    template <typename Work>
    auto run(Work&& work) -> decltype(work()) {
        using Result = decltype(work());
        if (std::this_thread::get_id() == id) return work();
        // Shared with the job, which may still be unwinding when the
        // caller has its result.
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<Work>(work));
        std::future<Result> done = task->get_future();
        {
            std::lock_guard<std::mutex> lock(mutex);
            jobs.emplace_back([task] { (*task)(); });
        }
        wake.notify_one();
        return done.get();
    }

    static inline std::atomic<nfd_thread_refused_t> refused{nullptr};
    static constexpr const char* kNotShown = "the file dialog is not shown";

private:
    GtkThread() = default;

    void loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
    }

    std::mutex start_mutex;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    std::thread::id id;
};

// What a dialog hands back to its caller.
struct DialogResult {
    nfdresult_t result = NFD_ERROR;
    nfdnchar_t* path = nullptr;
    std::string error;
};

// On the GTK thread: starts GTK once; false with the reason when there is
// no display.
bool ensure_gtk(std::string& error) {
    if (initialised) return true;
    if (!load_gtk(error)) return false;
    if (!gtk->gtk_init_check(nullptr, nullptr)) {
        error = "GTK could not be initialised (is a display available?).";
        return false;
    }
    initialised = true;
    return true;
}

// Dialog closing is only seen by the window system after the loop runs.
void drain_events() {
    while (gtk->gtk_events_pending()) gtk->gtk_main_iteration();
}

// GTK's patterns are case-sensitive; dumps come with either case.
std::string case_blind_pattern(const std::string& ext) {
    std::string p = "*.";
    for (char c : ext) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            p += '[';
            p += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            p += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            p += ']';
        } else {
            p += c;
        }
    }
    return p;
}

void add_filters(GtkFileChooser* chooser, const nfdnfilteritem_t* filters, nfdfiltersize_t count) {
    for (nfdfiltersize_t i = 0; i < count; i++) {
        GtkFileFilter* filter = gtk->gtk_file_filter_new();
        std::string label = filters[i].name ? filters[i].name : "";
        std::string spec = filters[i].spec ? filters[i].spec : "";
        label += " (";
        size_t start = 0;
        bool first = true;
        while (start <= spec.size()) {
            size_t comma = spec.find(',', start);
            std::string ext = spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (!ext.empty()) {
                gtk->gtk_file_filter_add_pattern(filter, case_blind_pattern(ext).c_str());
                label += (first ? "*." : ", *.") + ext;
                first = false;
            }
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        label += ")";
        gtk->gtk_file_filter_set_name(filter, label.c_str());
        gtk->gtk_file_chooser_add_filter(chooser, filter);
    }
    if (count > 0) {
        GtkFileFilter* all = gtk->gtk_file_filter_new();
        gtk->gtk_file_filter_set_name(all, "All files");
        gtk->gtk_file_filter_add_pattern(all, "*");
        gtk->gtk_file_chooser_add_filter(chooser, all);
    }
}

// On the GTK thread.
DialogResult show_dialog(GtkFileChooserAction action, const char* title, const char* accept,
                         const nfdnfilteritem_t* filters, nfdfiltersize_t count, const nfdnchar_t* default_path,
                         const nfdnchar_t* default_name) {
    DialogResult out;
    if (!ensure_gtk(out.error)) return out;
    GtkWidget* dialog = gtk->gtk_file_chooser_dialog_new(title, nullptr, action, "_Cancel", GTK_RESPONSE_CANCEL, accept,
                                                         GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = as_chooser(dialog);
    add_filters(chooser, filters, count);
    if (default_path != nullptr) gtk->gtk_file_chooser_set_current_folder(chooser, default_path);
    if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
        gtk->gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (default_name != nullptr) gtk->gtk_file_chooser_set_current_name(chooser, default_name);
    }
    gtk->gtk_window_set_keep_above(as_window(dialog), TRUE);
    fit_to_screen(as_window(dialog));

    out.result = NFD_CANCEL;
    if (gtk->gtk_dialog_run(as_dialog(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk->gtk_file_chooser_get_filename(chooser);
        if (name != nullptr) {
            size_t n = std::strlen(name);
            out.path = new nfdnchar_t[n + 1];
            std::memcpy(out.path, name, n + 1);
            gtk->g_free(name);
            out.result = NFD_OKAY;
        } else {
            out.error = "The chosen file has no local path.";
            out.result = NFD_ERROR;
        }
    }
    gtk->gtk_widget_destroy(dialog);
    drain_events();
    return out;
}

// On the caller's thread: false, with the error, when the GTK thread could
// not be started.
bool gtk_thread_started() {
    if (GtkThread::instance().start()) return true;
    set_error("The file dialog could not be shown: its thread could not be started.");
    return false;
}

// On the caller's thread: the dialog on the GTK thread, its outcome here.
nfdresult_t run_dialog(GtkFileChooserAction action, const char* title, const char* accept, nfdnchar_t** out_path,
                       const nfdnfilteritem_t* filters, nfdfiltersize_t count, const nfdnchar_t* default_path,
                       const nfdnchar_t* default_name) {
    if (out_path == nullptr) {
        set_error("No place for the chosen path was given.");
        return NFD_ERROR;
    }
    if (!gtk_thread_started()) return NFD_ERROR;
    DialogResult out = GtkThread::instance().run(
        [&] { return show_dialog(action, title, accept, filters, count, default_path, default_name); });
    if (!out.error.empty()) set_error(out.error.c_str());
    if (out.result == NFD_OKAY) *out_path = out.path;
    return out.result;
}

}  // namespace

// Starts the GTK thread and GTK on it; a dialog does the same when no
// NFD_Init came first.
void NFD_SetThreadRefused(nfd_thread_refused_t refused) { GtkThread::refused.store(refused); }

// The chooser keeps its size and last folder through GSettings, whose
// desktop backend (dconf) commits them over the session bus: with no bus it
// tries to start one and warns on standard error at every commit, a score
// of lines per dialog. A bus is looked for where GLib looks: the address
// the session names, else the user's runtime folder's socket.
void NFD_PrepareProcess(void) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') return;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        struct stat bus {};
        if (stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 && S_ISSOCK(bus.st_mode)) return;
    }
    setenv("GSETTINGS_BACKEND", "memory", 0);
}

nfdresult_t NFD_Init(void) {
    if (!gtk_thread_started()) return NFD_ERROR;
    std::string error;
    if (!GtkThread::instance().run([&] { return ensure_gtk(error); })) {
        set_error(error.c_str());
        return NFD_ERROR;
    }
    return NFD_OKAY;
}

// GTK cannot be shut down and started again in one process, so the layer
// stays ready after its first successful start; what the closed dialogs
// left for the window system is handed over.
void NFD_Quit(void) {
    if (!GtkThread::started) return;
    GtkThread::instance().run([] {
        if (initialised) drain_events();
    });
}

const char* NFD_GetError(void) { return last_error.empty() ? nullptr : last_error.c_str(); }

void NFD_ClearError(void) { last_error.clear(); }

nfdresult_t NFD_OpenDialogN(nfdnchar_t** out_path, const nfdnfilteritem_t* filters, nfdfiltersize_t count,
                            const nfdnchar_t* default_path) {
    return NFD_OpenDialogTitledN(out_path, filters, count, default_path, "Open File");
}

nfdresult_t NFD_OpenDialogTitledN(nfdnchar_t** out_path, const nfdnfilteritem_t* filters, nfdfiltersize_t count,
                                  const nfdnchar_t* default_path, const char* title) {
    return run_dialog(GTK_FILE_CHOOSER_ACTION_OPEN, title != nullptr ? title : "Open File", "_Open", out_path, filters,
                      count, default_path, nullptr);
}

nfdresult_t NFD_SaveDialogN(nfdnchar_t** out_path, const nfdnfilteritem_t* filters, nfdfiltersize_t count,
                            const nfdnchar_t* default_path, const nfdnchar_t* default_name) {
    return run_dialog(GTK_FILE_CHOOSER_ACTION_SAVE, "Save File", "_Save", out_path, filters, count, default_path,
                      default_name);
}

nfdresult_t NFD_PickFolderN(nfdnchar_t** out_path, const nfdnchar_t* default_path) {
    return run_dialog(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Select Folder", "_Select", out_path, nullptr, 0,
                      default_path, nullptr);
}

void NFD_FreePathN(nfdnchar_t* path) { delete[] path; }
