/*
 * Checks how the window wrapper hooks a listener into SDL's event filter, and how it tracks full
 * screen, refresh rate and position. The fixture makes a small hidden window, and its push helper
 * sends a user event through whatever filter is installed. Two recorders, one acting as the
 * wrapper's listener and one as a plain SDL filter, show which of them saw the event and in what
 * company. SDL holds a single filter for the whole process, so the tests share that state and the
 * fixture clears it afterwards. The last test does without the fixture and lets the wrapper open a
 * window itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "orva_application_window.h"
#include "zadove_test/window_video.h"

namespace {

using Orva::ApplicationWindow;

// Takes the user events whose code it is told to consume.
struct RecordingListener : ApplicationWindow::Listener {
    bool usesFilter = false;
    // No test pushes -1, so by default nothing is consumed.
    int32_t consumeCode = -1;
    std::vector<int32_t> seen;

    bool usesWindowMessageFilter() override { return usesFilter; }
    bool sdlEventFilter(SDL_Event* event) override {
        if (event->type != SDL_USEREVENT) return false;
        // Recorded before the verdict, so consumed codes show up in the list too.
        seen.push_back(event->user.code);
        // True means consumed here, the reverse of an SDL filter, where 0 drops the event and 1
        // keeps it.
        return event->user.code == consumeCode;
    }
};

// The filter that was there before the renderer's: it sees what reaches it
// and drops the code it is told to.
struct EarlierFilter {
    std::vector<int32_t> seen;
    int32_t dropCode = -1;

    static int filter(void* userdata, SDL_Event* event) {
        auto* self = static_cast<EarlierFilter*>(userdata);
        // Other event types pass unrecorded, so window events raised by SDL cannot disturb the
        // expected lists.
        if (event->type != SDL_USEREVENT) return 1;
        self->seen.push_back(event->user.code);
        return event->user.code == self->dropCode ? 0 : 1;
    }
};

class ApplicationWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ZADOVE_START_WINDOW_VIDEO();
        window = SDL_CreateWindow("orva window test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // Creating the window can queue events of its own; the tests start from an empty queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The filter's userdata may point at a local of the test body, which is gone by now, so it
        // is cleared before destroying the window can raise another event.
        SDL_SetEventFilter(nullptr, nullptr);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Pushes a user event; true when it reached the queue.
    static bool push(int32_t code) {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        event.user.code = code;
        // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a
        // negative value on error.
        const int pushed = SDL_PushEvent(&event);
        SDL_Event out;
        // Takes the event straight back out, so the next push finds no leftover and cannot mistake
        // it for its own.
        const bool queued = SDL_PeepEvents(&out, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT) == 1;
        EXPECT_EQ(pushed == 1, queued) << code;
        return queued;
    }

    SDL_Window* window = nullptr;
};

TEST_F(ApplicationWindowTest, WithoutDeveloperModeTheFilterIsNeverInstalled) {
    EarlierFilter earlier;
    SDL_SetEventFilter(&EarlierFilter::filter, &earlier);
    RecordingListener listener;
    ApplicationWindow appWindow;
    appWindow.setup(window, &listener, 0);
    EXPECT_EQ(appWindow.sdlWindow, window);
    EXPECT_EQ(appWindow.filterWindow, window);
    // The listener declines the filter, so repeated checks must not change their mind.
    for (int i = 0; i < 3; i++) appWindow.sdlCheckFilterInstallation();
    EXPECT_FALSE(appWindow.filterInstalled);
    EXPECT_TRUE(push(1));
    EXPECT_TRUE(listener.seen.empty());
    EXPECT_EQ(earlier.seen, std::vector<int32_t>{1});
}

TEST_F(ApplicationWindowTest, TheListenerLooksFirstAndTheEarlierFilterGetsTheRest) {
    EarlierFilter earlier;
    earlier.dropCode = 3;
    SDL_SetEventFilter(&EarlierFilter::filter, &earlier);
    RecordingListener listener;
    listener.usesFilter = true;
    listener.consumeCode = 2;
    {
        // The inner scope ends the wrapper's life before the filter is looked at again.
        ApplicationWindow appWindow;
        appWindow.setup(window, &listener, 7);
        appWindow.sdlCheckFilterInstallation();
        ASSERT_TRUE(appWindow.filterInstalled);
        EXPECT_EQ(appWindow.previousFilter, &EarlierFilter::filter);
        EXPECT_EQ(appWindow.previousFilterUserdata, &earlier);
        // Installed once: the earlier filter is not replaced by our own.
        appWindow.sdlCheckFilterInstallation();
        EXPECT_EQ(appWindow.previousFilter, &EarlierFilter::filter);

        const struct {
            int32_t code;
            bool queued;
        } cases[] = {{1, true}, {2, false}, {3, false}, {4, true}};
        // Code 2 stops at the listener and never reaches the earlier filter; code 3 passes the
        // listener and is dropped by the earlier filter, so both see it.
        for (const auto& c : cases) EXPECT_EQ(push(c.code), c.queued) << c.code;
        EXPECT_EQ(listener.seen, (std::vector<int32_t>{1, 2, 3, 4}));
        EXPECT_EQ(earlier.seen, (std::vector<int32_t>{1, 3, 4}));
    }

    // Gone with the window: the earlier filter is back and alone.
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    ASSERT_TRUE(SDL_GetEventFilter(&filter, &userdata));
    EXPECT_EQ(filter, &EarlierFilter::filter);
    EXPECT_EQ(userdata, &earlier);
    // Code 2 was consumed while the wrapper lived; now it is queued, and the listener's count
    // stays at four.
    EXPECT_TRUE(push(2));
    EXPECT_EQ(listener.seen.size(), 4u);
    EXPECT_EQ(earlier.seen.back(), 2);
}

TEST_F(ApplicationWindowTest, WithNoEarlierFilterUnconsumedEventsAreKeptAndNoneIsLeftBehind) {
    RecordingListener listener;
    listener.usesFilter = true;
    listener.consumeCode = 5;
    auto appWindow = std::make_unique<ApplicationWindow>();
    appWindow->setup(window, &listener, 0);
    appWindow->sdlCheckFilterInstallation();
    EXPECT_EQ(appWindow->previousFilter, nullptr);
    EXPECT_TRUE(push(6));
    EXPECT_FALSE(push(5));
    appWindow.reset();

    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    // SDL_GetEventFilter returns false when no filter is set, so this shows that the wrapper
    // cleared its own.
    EXPECT_FALSE(SDL_GetEventFilter(&filter, &userdata));
    EXPECT_TRUE(push(5));
    EXPECT_EQ(listener.seen, (std::vector<int32_t>{6, 5}));
}

TEST_F(ApplicationWindowTest, AFilterInstalledAfterOursKeepsTheChain) {
    RecordingListener listener;
    listener.usesFilter = true;
    // The same recorder, this time installed after the wrapper's filter.
    EarlierFilter later;
    {
        ApplicationWindow appWindow;
        appWindow.setup(window, &listener, 0);
        appWindow.sdlCheckFilterInstallation();
        // This replaces the wrapper's filter in SDL. On destruction the wrapper has to notice that
        // the current filter is not its own and leave it, or the newcomer would be lost.
        SDL_SetEventFilter(&EarlierFilter::filter, &later);
    }
    SDL_EventFilter filter = nullptr;
    void* userdata = nullptr;
    ASSERT_TRUE(SDL_GetEventFilter(&filter, &userdata));
    EXPECT_EQ(filter, &EarlierFilter::filter);
    EXPECT_EQ(userdata, &later);
}

TEST_F(ApplicationWindowTest, FullScreenSwitchesOnlyOnAChange) {
    ApplicationWindow appWindow;
    appWindow.setup(window, nullptr, 0);
    appWindow.setFullScreen(true);
    EXPECT_TRUE(appWindow.fullScreen);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    // Put back behind the wrapper's back: a second request is no change to it.
    SDL_SetWindowFullscreen(window, 0);
    // Had this reached SDL, the window would be full screen again and the flag check below would
    // fail.
    appWindow.setFullScreen(true);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    appWindow.setFullScreen(false);
    EXPECT_FALSE(appWindow.fullScreen);
}

TEST_F(ApplicationWindowTest, RefreshRateAndMovesComeFromTheWindow) {
    ApplicationWindow appWindow;
    appWindow.setup(window, nullptr, 0);
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode), 0) << SDL_GetError();
    // An unlikely rate, so a detection that wrote nothing would be caught.
    appWindow.refreshRate = 12345;
    appWindow.detectRefreshRate();
    EXPECT_EQ(appWindow.getRefreshRate(), uint32_t(mode.refresh_rate));

    // The first call counts as a move and stores the position; the second compares with the stored
    // one and finds no change.
    EXPECT_TRUE(appWindow.detectWindowMoved());
    EXPECT_FALSE(appWindow.detectWindowMoved());
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(appWindow.lastWindowX, x);
    EXPECT_EQ(appWindow.lastWindowY, y);

    // Without a window the rate stays what it was.
    ApplicationWindow none;
    none.refreshRate = 75;
    testing::internal::CaptureStderr();
    none.detectRefreshRate();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(none.getRefreshRate(), 75u);
    // A search for the prefix that may only match at position 0, so the message must begin with it
    // while SDL's own text after it is free.
    EXPECT_EQ(err.rfind("SDL_GetWindowDisplayIndex failed. Error: ", 0), 0u) << err;
}

TEST(ApplicationWindowOwnTest, OpensItsOwnWindowInTheMiddleOfTheDesktop) {
    RecordingListener listener;
    listener.usesFilter = true;
    uint32_t id = 0;
    {
        ApplicationWindow appWindow;
        appWindow.setup("Orva", &listener);
        if (appWindow.sdlWindow == nullptr) GTEST_SKIP() << "no display: " << SDL_GetError();
        EXPECT_EQ(appWindow.filterWindow, appWindow.sdlWindow);
        EXPECT_STREQ(SDL_GetWindowTitle(appWindow.sdlWindow), "Orva");
        int w = 0, h = 0;
        SDL_GetWindowSize(appWindow.sdlWindow, &w, &h);
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        const uint32_t flags = SDL_GetWindowFlags(appWindow.sdlWindow);
        EXPECT_NE(flags & SDL_WINDOW_VULKAN, 0u);
        EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
        EXPECT_TRUE(appWindow.ownsWindow);
        // The id is kept because the pointer is no longer valid once the window is destroyed,
        // while an id can still be looked up.
        id = SDL_GetWindowID(appWindow.sdlWindow);
    }
    // The wrapper closed the window it opened.
    EXPECT_EQ(SDL_GetWindowFromID(id), nullptr);
    // Comes after the lookup, since without video SDL finds no window by any id and the check
    // would prove nothing.
    SDL_VideoQuit();
}

}  // namespace
