// The main thread of a held game sleeps in SDL until an event comes: the
// other threads' wake ends its wait, and the window the game boots beside
// is opened by the main loop's first tick for whoever waits for it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "didurarizod/threads.h"
#include "event_wait.h"
#include "shell.h"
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

}  // namespace
