// The main thread of a held game sleeps in SDL until an event comes: the
// other threads' wake ends its wait, and the window the game boots beside
// is opened by the main loop's first tick for whoever waits for it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "didurarizod/threads.h"
#include "event_wait.h"
#include "message_box.h"
#include "shell.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"

namespace {

class HeldWaitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
    static void TearDownTestSuite() {
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override {
        if (!video_) GTEST_SKIP() << "no display: " << SDL_GetError();
    }
    static void drain() {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) {
        }
    }
    static inline bool video_ = false;
};

TEST_F(HeldWaitTest, AWakeFromAnotherThreadEndsTheWait) {
    if (!event_wait::can_block()) GTEST_SKIP() << "SDL cannot block on " << SDL_GetCurrentVideoDriver();
    SDL_Window* window = SDL_CreateWindow("held", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    drain();
    // Woken twice: the first wake, before the wait, must not be lost either.
    event_wait::wake();
    SDL_Event event;
    ASSERT_TRUE(event_wait::next(&event, true, 20000));
    EXPECT_TRUE(event_wait::is_wake(event));
    std::thread waker([] { event_wait::wake(); });
    // Only the wake can end this wait before its 20 s.
    const bool got = event_wait::next(&event, true, 20000);
    waker.join();
    ASSERT_TRUE(got);
    EXPECT_TRUE(event_wait::is_wake(event));
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(event_wait::is_wake(key));
    SDL_DestroyWindow(window);
    drain();
}

TEST_F(HeldWaitTest, TheWindowOpensAtTheFirstTickForWhoeverWaitsForIt) {
    zadove::test::TempDir dir;
    Shell shell{"shell_tests"};
    shell.settings.path = dir.path() / "settings.ini";
    shell.window.create_at_first_update();
    EXPECT_EQ(shell.window.sdl_window(), nullptr);
    auto renderer_side = std::async(std::launch::async, [&] { return shell.window.wait_created(); });
    ::testing::internal::CaptureStderr();
    shell.window.update();
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(shell.window.sdl_window(), nullptr) << SDL_GetError();
    ASSERT_EQ(renderer_side.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(renderer_side.get(), shell.window.sdl_window());
    // Later ticks open no second window.
    SDL_Window* first = shell.window.sdl_window();
    shell.window.update();
    EXPECT_EQ(shell.window.sdl_window(), first);
    EXPECT_EQ(shell.window.wait_created(), first);
}

// Minimised, the game is held like behind a message box; restored, it goes
// on. A manual pause outlives the restore.
TEST_F(HeldWaitTest, AMinimisedWindowHoldsTheGame) {
    zadove::test::TempDir dir;
    Shell shell{"shell_tests"};
    shell.settings.path = dir.path() / "settings.ini";
    const auto window_event = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    };
    const struct {
        SDL_WindowEventID event;
        bool manual;
        bool held;
    } steps[] = {
        {SDL_WINDOWEVENT_MINIMIZED, false, true}, {SDL_WINDOWEVENT_RESTORED, false, false},
        {SDL_WINDOWEVENT_MINIMIZED, false, true}, {SDL_WINDOWEVENT_MAXIMIZED, false, false},
        {SDL_WINDOWEVENT_MINIMIZED, true, true},  {SDL_WINDOWEVENT_RESTORED, true, true},
    };
    drain();
    ::testing::internal::CaptureStderr();
    for (const auto& step : steps) {
        if (game_pause::manual() != step.manual) game_pause::toggle_manual();
        window_event(step.event);
        shell.window.update();
        EXPECT_EQ(game_pause::is_paused(), step.held) << int(step.event) << " manual " << step.manual;
    }
    game_pause::toggle_manual();
    shell.window.update();
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(game_pause::is_paused());
}

// The one child that is not `known`, waited for up to 20 s; 0 when none came.
pid_t new_child(const std::vector<pid_t>& known) {
    pid_t found = 0;
    zadove::test::wait_until(
        [&] {
            // The processes of SDL's boxes on X11, looked for while other
            // boxes' calls fork theirs: without the heap.
            pid_t children[16];
            const int count = zadove::test::live_children(children, 16);
            for (int i = 0; i < count && found == 0; i++) {
                if (std::find(known.begin(), known.end(), children[i]) == known.end()) found = children[i];
            }
            return found != 0;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(10));
    return found;
}

// Every box holds the game, whoever shows it: the runtime's box over the
// window and the box of an errand that holds nothing of its own (as the
// folder opener's), up at once, hold it until the last of them has gone,
// whichever goes first.
TEST_F(HeldWaitTest, TwoBoxesHoldTheGameUntilTheLastGoes) {
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "SDL's boxes are processes on X11 only";
#if defined(__SANITIZE_ADDRESS__)
    // A box whose process is ended has SDL set its error on the thread that
    // showed it, in storage SDL keeps for each thread it did not make until
    // the process ends: the leak checker would take it for ours.
    GTEST_SKIP() << "SDL keeps the error text of each box thread until exit";
#endif
    zadove::test::TempDir dir;
    Shell shell{"shell_tests"};
    shell.settings.path = dir.path() / "settings.ini";
    for (const bool runtime_first : {true, false}) {
        SCOPED_TRACE(runtime_first ? "the runtime's box goes first" : "the errand's box goes first");
        ::testing::internal::CaptureStderr();
        std::thread runtime([&] { shell.window.message_box("The runtime's box."); });
        const pid_t runtime_box = new_child({});
        const message_box::Errand errand = message_box::run_aside(
            "Folder Opener", [] { message_box::show(SDL_MESSAGEBOX_ERROR, "An errand's box.", nullptr); },
            message_box::Holds::ItsBoxes);
        const pid_t errand_box = runtime_box != 0 ? new_child({runtime_box}) : 0;
        shell.window.update_pause();
        const bool held_behind_both = game_pause::is_paused();
        // A box goes when its process does, and its call has returned.
        const auto let_go = [&](bool runtimes) {
            const pid_t box = runtimes ? runtime_box : errand_box;
            if (box != 0) kill(box, SIGKILL);
            if (runtimes) {
                runtime.join();
                return;
            }
            zadove::test::wait_until([&] { return errand->load(); }, std::chrono::seconds(20),
                                     std::chrono::milliseconds(10));
        };
        let_go(runtime_first);
        shell.window.update_pause();
        const bool held_behind_one = game_pause::is_paused();
        let_go(!runtime_first);
        const bool errand_done = errand->load();
        shell.window.update_pause();
        const bool held_behind_none = game_pause::is_paused();
        ::testing::internal::GetCapturedStderr();
        ASSERT_NE(runtime_box, 0) << "the runtime's box never came";
        ASSERT_NE(errand_box, 0) << "the errand's box never came";
        ASSERT_TRUE(errand_done);
        EXPECT_TRUE(held_behind_both);
        EXPECT_TRUE(held_behind_one) << "the other box is still up";
        EXPECT_FALSE(held_behind_none);
    }
}

}  // namespace
