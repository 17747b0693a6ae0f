// The native dialogs on the virtual display. Each test closes its dialogs
// with a source on the default main context, which only the dialog thread
// runs: the source acts when a dialog is up, whenever that is, so nothing
// here waits for a fixed time. The loop runs again after a test (its last
// dialog's events, NFD_Quit, the next test's dialogs), so a source must not
// outlive what it reads: Watch owns both.
#include <gtest/gtest.h>

#include <gtk/gtk.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "file_dialog.h"
#include "orva_file_dialog.h"
#include "orva_thread.h"
#include "zadove_test/child_process.h"

namespace {

// What the closer saw of one dialog.
struct SeenDialog {
    std::thread::id thread;
    int shownAtOnce = 0;
    bool markedOpen = false;
    std::string title;
    std::vector<std::string> filters;
};

// A source on the dialog thread's loop that calls `State::tick` every 5 ms,
// and the state it shares with the test. The watch takes the source away
// when it goes, so that no tick of a test's comes in a later dialog; the
// source holds the state with it, so a tick the dialog thread runs while
// the test's thread takes it away still has what it reads.
template <typename State>
class Watch {
public:
    template <typename... Args>
    explicit Watch(Args&&... args)
        : state_(std::make_shared<State>(std::forward<Args>(args)...)), source_(g_timeout_source_new(5)) {
        g_source_set_callback(source_, &Watch::tick, new std::shared_ptr<State>(state_),
                              [](gpointer held) { delete static_cast<std::shared_ptr<State>*>(held); });
        g_source_attach(source_, nullptr);
    }
    ~Watch() {
        g_source_destroy(source_);
        g_source_unref(source_);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    State& operator*() const { return *state_; }
    State* operator->() const { return state_.get(); }

private:
    static gboolean tick(gpointer held) { return (*static_cast<std::shared_ptr<State>*>(held))->tick(); }

    std::shared_ptr<State> state_;
    GSource* source_;
};

// Cancels every file dialog that is shown, until it has cancelled `wanted`.
struct Closer {
    explicit Closer(int wanted) : wanted(wanted) {}
    const int wanted;

    std::mutex mutex;
    std::vector<SeenDialog> seen;

    gboolean tick() {
        GList* windows = gtk_window_list_toplevels();
        std::vector<GtkWidget*> shown;
        for (GList* w = windows; w != nullptr; w = w->next) {
            GtkWidget* widget = GTK_WIDGET(w->data);
            if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_visible(widget)) shown.push_back(widget);
        }
        g_list_free(windows);
        if (shown.empty()) return G_SOURCE_CONTINUE;

        GtkWidget* dialog = shown.front();
        SeenDialog one;
        one.thread = std::this_thread::get_id();
        one.shownAtOnce = static_cast<int>(shown.size());
        one.markedOpen = Orva::FileDialog::isOpen;
        one.title = gtk_window_get_title(GTK_WINDOW(dialog));
        GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
        for (GSList* f = filters; f != nullptr; f = f->next) {
            one.filters.push_back(gtk_file_filter_get_name(GTK_FILE_FILTER(f->data)));
        }
        g_slist_free(filters);
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);

        std::lock_guard<std::mutex> lock(mutex);
        seen.push_back(one);
        return static_cast<int>(seen.size()) < wanted ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
};

struct FileDialogTest : testing::Test {
    void SetUp() override {
        // No accessibility bus or settings daemon on the virtual display.
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        if (std::getenv("DISPLAY") == nullptr || NFD_Init() != NFD_OKAY) GTEST_SKIP() << "no display";
    }
    void TearDown() override { NFD_Quit(); }
};

TEST_F(FileDialogTest, DialogsOfEveryThreadRunOneAfterTheOtherOnTheDialogThread) {
    const Watch<Closer> closer(3);

    nfdresult_t results[3] = {NFD_ERROR, NFD_ERROR, NFD_ERROR};
    std::thread::id callers[3];
    const nfdnfilteritem_t filter = {"Vexon ROM", "z64,v64"};
    std::thread open([&] {
        callers[0] = std::this_thread::get_id();
        nfdnchar_t* path = nullptr;
        results[0] = NFD_OpenDialogTitledN(&path, &filter, 1, nullptr, "Choose a ROM");
    });
    std::thread folder([&] {
        callers[1] = std::this_thread::get_id();
        nfdnchar_t* path = nullptr;
        results[1] = NFD_PickFolderN(&path, nullptr);
    });
    callers[2] = std::this_thread::get_id();
    nfdnchar_t* path = nullptr;
    results[2] = NFD_SaveDialogN(&path, nullptr, 0, nullptr, "presets.json");
    open.join();
    folder.join();

    for (nfdresult_t result : results) EXPECT_EQ(result, NFD_CANCEL);
    ASSERT_EQ(closer->seen.size(), 3u);
    std::vector<std::string> titles;
    for (const SeenDialog& seen : closer->seen) {
        EXPECT_EQ(seen.thread, closer->seen[0].thread) << "one thread shows every dialog";
        for (const std::thread::id& caller : callers) EXPECT_NE(seen.thread, caller);
        EXPECT_EQ(seen.shownAtOnce, 1) << "a dialog waits until the one before it has closed";
        titles.push_back(seen.title);
    }
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Choose a ROM", "Save File", "Select Folder"}));
}

TEST_F(FileDialogTest, TheToolsDialogsListTheirFiltersInOrderAndReportWhileOpen) {
    const Watch<Closer> closer(3);
    const std::vector<Orva::FileFilter> filters = {{"JSON", "json"}, {"Images", "png,dds"}};
    EXPECT_TRUE(Orva::FileDialog::getOpenFilename(filters).empty());
    EXPECT_FALSE(Orva::FileDialog::isOpen);
    EXPECT_TRUE(Orva::FileDialog::getSaveFilename({{"JSON", "json"}}).empty());
    EXPECT_FALSE(Orva::FileDialog::isOpen);
    EXPECT_TRUE(Orva::FileDialog::getDirectoryPath().empty());
    EXPECT_FALSE(Orva::FileDialog::isOpen);

    ASSERT_EQ(closer->seen.size(), 3u);
    for (const SeenDialog& seen : closer->seen)
        EXPECT_TRUE(seen.markedOpen) << "the flag is seen from the dialog thread";
    EXPECT_EQ(closer->seen[0].filters,
              (std::vector<std::string>{"JSON (*.json)", "Images (*.png, *.dds)", "All files"}));
    EXPECT_EQ(closer->seen[1].filters, (std::vector<std::string>{"JSON (*.json)", "All files"}));
    EXPECT_TRUE(closer->seen[2].filters.empty());
}

// The program's own handler for SIGTERM while a test runs: what came.
volatile sig_atomic_t quit_seen = 0;
void record_quit(int signal) { quit_seen = signal; }

// Sends SIGTERM to the process once a file dialog is up; cancels the dialog
// once the program's handler has taken the signal while it is still up (or
// after a generous bound, so that a dialog nothing closes fails the test
// rather than holding it), and is done once the dialog is gone.
struct QuitSender {
    std::atomic<bool> sent{false}, seen_while_open{false};
    std::chrono::steady_clock::time_point give_up{};

    gboolean tick() {
        GtkWidget* dialog = nullptr;
        GList* windows = gtk_window_list_toplevels();
        for (GList* w = windows; w != nullptr; w = w->next) {
            GtkWidget* widget = GTK_WIDGET(w->data);
            if (GTK_IS_FILE_CHOOSER_DIALOG(widget) && gtk_widget_get_visible(widget)) dialog = widget;
        }
        g_list_free(windows);
        if (!sent) {
            if (dialog == nullptr) return G_SOURCE_CONTINUE;
            give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            sent = true;
            kill(getpid(), SIGTERM);
            return G_SOURCE_CONTINUE;
        }
        if (dialog == nullptr) return G_SOURCE_REMOVE;
        if (quit_seen != 0) seen_while_open = true;
        if (quit_seen != 0 || std::chrono::steady_clock::now() > give_up) {
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        }
        return G_SOURCE_CONTINUE;
    }
};

// A SIGTERM while a dialog is open goes to the program's own handler while
// the dialog is still up: the dialog takes nothing, says nothing, and is
// closed as the user closes it.
TEST_F(FileDialogTest, AQuitSignalWhileTheDialogIsUpIsTheProgramsHandlers) {
    struct sigaction mine {
    }, before{};
    mine.sa_handler = record_quit;
    sigemptyset(&mine.sa_mask);
    sigaction(SIGTERM, &mine, &before);
    quit_seen = 0;
    NFD_ClearError();
    const Watch<QuitSender> sender;
    nfdnchar_t* path = nullptr;
    const nfdresult_t result = NFD_OpenDialogN(&path, nullptr, 0, nullptr);
    EXPECT_EQ(result, NFD_CANCEL);
    EXPECT_EQ(NFD_GetError(), nullptr);
    EXPECT_TRUE(sender->sent);
    EXPECT_EQ(quit_seen, SIGTERM);
    EXPECT_TRUE(sender->seen_while_open.load());
    sigaction(SIGTERM, &before, nullptr);
}

// The tools' dialog, with no room for the thread its call waits on (the
// limit of threads, RLIMIT_NPROC, for a user of the child's own): said in
// the words of the program's threads, not shown, and its call fails as a
// dialog that failed, open no longer, never an error thrown out of it; the
// next call tries again.
TEST(FileDialogThreadTest, AToolsDialogWithNoRoomForItsThreadFailsSayingWhyAndIsTriedAgain) {
    const zadove::test::ChildRun run = zadove::test::run_in_child([] {
        constexpr rlim_t kRoom = 4096;
        const rlimit one{1, kRoom};
        if (!zadove::test::hold_to_thread_limit(kRoom) || setrlimit(RLIMIT_NPROC, &one) != 0) return 77;
        Orva::setThreadRefusals({.going_on = [](const char* what, const char* instead, const std::exception& error) {
            std::printf("refused: the %s thread; %s (%s)\n", what, instead, error.what());
        }});
        for (const char* call : {"open", "open again"}) {
            const std::filesystem::path chosen = Orva::FileDialog::getOpenFilename({{"JSON", "json"}});
            std::printf("%s: '%s'%s\n", call, chosen.c_str(), Orva::FileDialog::isOpen ? " open" : "");
        }
        return 0;
    });
    ASSERT_TRUE(zadove::test::exited(run));
    if (run.exit_code == 77) GTEST_SKIP() << "the child could not be held to a limit of threads";
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::string refused =
        "refused: the developer tools' file dialog thread; the file dialog is not shown (Resource temporarily "
        "unavailable)\n";
    EXPECT_EQ(run.output, refused + "open: ''\n" + refused + "open again: ''\n");
}

}  // namespace
