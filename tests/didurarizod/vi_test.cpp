// The VI Thread and the Gfx Thread, run against a recording renderer.
#include <atomic>
#include <mutex>
#include <thread>

#include "zadove_test/console_threads.h"
#include "didurarizod/events.h"
#include "didurarizod/renderer.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/timers.h"
#include "didurarizod/vi.h"

namespace didurarizod::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Recorded {
    std::mutex mutex;
    std::vector<uint32_t> dummy_framebuffers;
    std::vector<uint32_t> display_lists;
    std::atomic<int> ticks{0};
    std::atomic<int> stall_ms{0};
    std::vector<uint64_t> total_vis_at_tick;
    // Origin of each screen update as the renderer saw it, and of the
    // registers staged by the end of each tick.
    std::vector<uint32_t> screen_origins;
    std::vector<uint32_t> staged_origins;
};
Recorded& recorded() {
    static auto* r = new Recorded();
    return *r;
}

class RecordingRenderer : public renderer::RendererContext {
public:
    bool valid() override { return true; }
    bool update_config(const renderer::GraphicsConfig&, const renderer::GraphicsConfig&) override { return true; }
    void enable_instant_present() override {}
    void send_dl(const OSTask* task) override {
        std::lock_guard lock(recorded().mutex);
        recorded().display_lists.push_back(task->data_ptr);
    }
    void send_dummy_workload(uint32_t fb) override {
        std::lock_guard lock(recorded().mutex);
        recorded().dummy_framebuffers.push_back(fb);
    }
    void update_screen() override {
        std::lock_guard lock(recorded().mutex);
        recorded().screen_origins.push_back(renderer::get_vi_regs()[VI_ORIGIN]);
    }
    void shutdown() override {}
    uint32_t get_display_framerate() const override { return 60; }
    float get_resolution_scale() const override { return 1.0f; }
};

// The event threads run once per test program and are never joined.
void start_event_threads(uint8_t* rdram) {
    static bool started = [rdram] {
        renderer::set_callbacks({[](uint8_t*, SDL_Window*, bool) -> std::unique_ptr<renderer::RendererContext> {
                                     return std::make_unique<RecordingRenderer>();
                                 },
                                 nullptr});
        events::set_callbacks({[] {
                                   Recorded& r = recorded();
                                   if (int ms = r.stall_ms.exchange(0)) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                                   {
                                       std::lock_guard lock(r.mutex);
                                       r.total_vis_at_tick.push_back(get_total_vis());
                                       r.staged_origins.push_back(get_staged_vi_regs()[VI_ORIGIN]);
                                   }
                                   r.ticks++;
                               },
                               nullptr});
        init_events(rdram, nullptr);
        return true;
    }();
    (void)started;
}

class ViTest : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        set_entrypoint_thread();
        start_event_threads(rdram());
        drain_external_messages(rdram());
    }
    void TearDown() override {
        osViSetEvent(rdram(), 0, 0, 0);
        osSetEventMesg(rdram(), OS_EVENT_AI, 0, 0);
        osSetEventMesg(rdram(), OS_EVENT_SP, 0, 0);
        osSetEventMesg(rdram(), OS_EVENT_DP, 0, 0);
    }
    bool wait_ticks(int n, std::chrono::milliseconds timeout = 10s) {
        int target = recorded().ticks.load() + n;
        auto deadline = Clock::now() + timeout;
        while (recorded().ticks.load() < target) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void start_game() {
        game_status.store(static_cast<int32_t>(GameStatus::Running));
        game_status.notify_all();
    }
};

TEST(ViTiming, TickTimesComeFromTheCountSoRoundingNeverDrifts) {
    auto start = Clock::time_point{};
    EXPECT_EQ(vi_tick_due(start, 1) - start, 16666us);
    EXPECT_EQ(vi_tick_due(start, 2) - start, 33333us);
    EXPECT_EQ(vi_tick_due(start, 3) - start, 50000us);
    EXPECT_EQ(vi_tick_due(start, 60ull * 3600) - start, 3600s);
    EXPECT_EQ(vi_tick_due(start, 60ull * 3600 * 24 + 1) - start, 86400s + 16666us);
}

TEST_F(ViTest, BeforeTheGameStartsDummyFramesAlternate) {
    // The Gfx Thread draws them a little after their tick.
    auto deadline = Clock::now() + 10s;
    while (true) {
        {
            std::lock_guard lock(recorded().mutex);
            if (recorded().dummy_framebuffers.size() >= 4) break;
        }
        ASSERT_LT(Clock::now(), deadline);
        std::this_thread::sleep_for(1ms);
    }
    std::lock_guard lock(recorded().mutex);
    auto& fbs = recorded().dummy_framebuffers;
    for (size_t i = 1; i < fbs.size(); i++) {
        EXPECT_NE(fbs[i], fbs[i - 1]);
        EXPECT_TRUE(fbs[i] == kDummyFramebuffer0 || fbs[i] == kDummyFramebuffer1);
    }
}

TEST_F(ViTest, EachScreenUpdateCarriesTheRegistersStagedAtTheTickBefore) {
    // Before the game starts the dummy frames alternate, so the staged
    // origin changes at every tick.
    auto deadline = Clock::now() + 10s;
    for (;;) {
        {
            std::lock_guard lock(recorded().mutex);
            if (recorded().screen_origins.size() >= 8 && recorded().staged_origins.size() >= 8) break;
        }
        ASSERT_LT(Clock::now(), deadline);
        std::this_thread::sleep_for(1ms);
    }
    std::lock_guard lock(recorded().mutex);
    const auto& screens = recorded().screen_origins;
    const auto& staged = recorded().staged_origins;
    // The first update goes out before anything was staged.
    EXPECT_EQ(screens[0], 0u);
    for (size_t i = 1; i < std::min(screens.size(), staged.size()); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(screens[i], staged[i - 1]);
        EXPECT_NE(staged[i], staged[i - 1]);
    }
}

TEST_F(ViTest, TicksKeepToSixtyASecondWithoutDrift) {
    ASSERT_TRUE(wait_ticks(1));
    int first = recorded().ticks.load();
    auto begin = Clock::now();
    std::this_thread::sleep_for(3s);
    int ticks = recorded().ticks.load() - first;
    double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    // The count follows the clock exactly; the thread may only skip ticks.
    double expected = static_cast<double>(time_since_start().count()) * 60 / 1e9;
    EXPECT_NEAR(static_cast<double>(get_total_vis()), expected, 2.0);
    EXPECT_LE(ticks, static_cast<int>(seconds * 60) + 2);
    EXPECT_GE(ticks, static_cast<int>(seconds * 60 * 0.5));
}

TEST_F(ViTest, AStalledTickIsFollowedBySkippingNotCatchingUp) {
    ASSERT_TRUE(wait_ticks(2));
    size_t before;
    {
        std::lock_guard lock(recorded().mutex);
        before = recorded().total_vis_at_tick.size();
    }
    recorded().stall_ms = 1000;
    ASSERT_TRUE(wait_ticks(1));  // the stalled one
    int after_stall = recorded().ticks.load();
    std::this_thread::sleep_for(250ms);
    // Catching up would replay about 60 ticks at once.
    EXPECT_LE(recorded().ticks.load() - after_stall, 30);
    std::lock_guard lock(recorded().mutex);
    auto& vis = recorded().total_vis_at_tick;
    bool jumped = false;
    for (size_t i = before + 1; i < vis.size(); i++) jumped |= vis[i] - vis[i - 1] >= 50;
    EXPECT_TRUE(jumped);
}

TEST_F(ViTest, GraphicsTaskPostsSpBeforeDpAndItsDisplayListEventsInOrder) {
    constexpr uint32_t kTask = 0x80300000;
    constexpr uint32_t kDl = 0x80310000;
    uint32_t q = kQueues;
    osCreateMesgQueue(rdram(), q, kQueueBuffers, 8);
    osSetEventMesg(rdram(), OS_EVENT_SP, q, 1);
    osSetEventMesg(rdram(), OS_EVENT_DP, q, 2);
    osExQueueDisplaylistEvent(q, 10, kDl, 2);
    osExQueueDisplaylistEvent(q, 11, kDl, 1);
    osExQueueDisplaylistEvent(q, 12, kDl, 0);
    osExQueueDisplaylistEvent(q, 13, kDl + 8, 0);  // another list: stays queued
    mem().write<uint32_t>(kTask, kOsTaskGraphics);
    mem().write<uint32_t>(kTask + 0x30, kDl);
    submit_rsp_task(rdram(), static_cast<int32_t>(kTask));
    // The task was copied: the game may reuse its record at once.
    mem().write<uint32_t>(kTask + 0x30, 0);
    ASSERT_TRUE(deliver_until(rdram(), [&] { return mem().read<int32_t>(q + 8) >= 5; }));
    std::vector<uint32_t> got;
    while (osRecvMesg(rdram(), q, 0x80320000, OS_MESG_NOBLOCK) == 0) got.push_back(mem().read<uint32_t>(0x80320000));
    EXPECT_EQ(got, (std::vector<uint32_t>{1, 12, 2, 11, 10}));
    std::lock_guard lock(recorded().mutex);
    EXPECT_EQ(recorded().display_lists, std::vector<uint32_t>{kDl});
}

// Non-graphics tasks run in place on the SP Task Thread.
std::atomic<int> tasks_run{0};
std::atomic<bool> task_returned{false};
std::atomic<uint32_t> task_data{0};

TEST_F(ViTest, AnAudioTaskRunsOnTheTaskThreadAndPostsSpDoneOnlyAfterItRan) {
    constexpr uint32_t kTask = 0x80300000;
    uint32_t q = kQueues;
    osCreateMesgQueue(rdram(), q, kQueueBuffers, 8);
    osSetEventMesg(rdram(), OS_EVENT_SP, q, 21);
    rsp::set_callbacks({nullptr, [](uint8_t*, const OSTask* task) {
                            task_data = task->data_ptr;
                            std::this_thread::sleep_for(50ms);
                            task_returned = true;
                            tasks_run++;
                            return true;
                        }});
    mem().write<uint32_t>(kTask, kOsTaskAudio);
    mem().write<uint32_t>(kTask + 0x30, 0x80310000);
    submit_rsp_task(rdram(), static_cast<int32_t>(kTask));
    ASSERT_TRUE(deliver_until(rdram(), [&] { return mem().read<int32_t>(q + 8) >= 1; }));
    EXPECT_TRUE(task_returned.load());
    EXPECT_EQ(task_data.load(), 0x80310000u);
    ASSERT_EQ(osRecvMesg(rdram(), q, 0x80320000, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(mem().read<uint32_t>(0x80320000), 21u);

    // With no SP queue registered a finished task posts nothing.
    osSetEventMesg(rdram(), OS_EVENT_SP, 0, 0);
    submit_rsp_task(rdram(), static_cast<int32_t>(kTask));
    auto deadline = Clock::now() + 10s;
    while (tasks_run.load() < 2) {
        ASSERT_LT(Clock::now(), deadline);
        std::this_thread::sleep_for(1ms);
    }
    std::this_thread::sleep_for(20ms);
    dequeue_external_messages(rdram());
    EXPECT_EQ(mem().read<int32_t>(q + 8), 0);
}

TEST_F(ViTest, ATaskTheRspCannotRunEndsTheProcessWithItsType) {
    EXPECT_EXIT(
        {
            rsp::set_callbacks({nullptr, [](uint8_t*, const OSTask*) { return false; }});
            mem().write<uint32_t>(0x80300000, kOsTaskAudio);
            submit_rsp_task(rdram(), static_cast<int32_t>(0x80300000));
            std::this_thread::sleep_for(10s);
        },
        testing::ExitedWithCode(1),
        "Failed to execute task type: 2\n"
        "Exiting with exit status '1'\\. Function task_thread_func, at file events:294\n");
}

TEST_F(ViTest, AfterTheGameStartsTheGamesSettingsAreStagedAndMessagesPosted) {
    // A retrace count of 2: one VI message every second tick; AI every tick.
    // Registered before the start, as a retrace count of 0 at the first
    // started tick would end the VI messages for good.
    uint32_t vi_q = kQueues;
    uint32_t ai_q = kQueues + 0x20;
    osCreateMesgQueue(rdram(), vi_q, kQueueBuffers, 64);
    osCreateMesgQueue(rdram(), ai_q, kQueueBuffers + 0x200, 64);
    osViSetEvent(rdram(), vi_q, 5, 2);
    osSetEventMesg(rdram(), OS_EVENT_AI, ai_q, 6);
    start_game();
    // A mode record in console memory: field 0 origin 0x280, y_scale 0x400.
    constexpr uint32_t kMode = 0x80300000;
    const uint32_t words[20] = {0x02000000, 0x311E,     0x140,      0x03E52239, 0x20D, 0xC15, 0x0C150C15,
                                0x006C02EC, 0x200,      0,          0x280,      0x400, 0x002501FF,
                                0x000E0204, 2,          0x280,      0x400,      0x002501FF, 0x000E0204, 2};
    for (uint32_t i = 0; i < 20; i++) mem().write<uint32_t>(kMode + 4 * i, words[i]);
    osViSetMode(rdram(), kMode);
    osViSwapBuffer(rdram(), 0x80380000);
    osViSwapBuffer(rdram(), 0x80390000);
    EXPECT_EQ(osViGetNextFramebuffer(), 0x80390000u);
    osViBlack(true);
    ASSERT_TRUE(wait_ticks(2));
    EXPECT_EQ(osViGetCurrentFramebuffer(), 0x80390000u);
    ViRegs regs = get_staged_vi_regs();
    EXPECT_EQ(regs[VI_ORIGIN], 0x00390000u + 0x280);
    EXPECT_EQ(regs[VI_H_START], 0u);
    EXPECT_EQ(regs[VI_Y_SCALE], 0x400u);
    EXPECT_EQ(regs[VI_WIDTH], 0x140u);

    osViBlack(false);
    osViRepeatLine(true);
    osViSetSpecialFeatures(0x40);
    ASSERT_TRUE(wait_ticks(2));
    regs = get_staged_vi_regs();
    EXPECT_EQ(regs[VI_ORIGIN], 0x00390000u);
    EXPECT_EQ(regs[VI_Y_SCALE], 0u);
    EXPECT_EQ(regs[VI_H_START], 0x006C02ECu);
    EXPECT_EQ(regs[VI_CONTROL], 0x1301Eu);
    osViSetSpecialFeatures(0x80);
    ASSERT_TRUE(wait_ticks(2));
    EXPECT_EQ(get_staged_vi_regs()[VI_CONTROL], 0x311Eu);

    dequeue_external_messages(rdram());
    osCreateMesgQueue(rdram(), vi_q, kQueueBuffers, 64);
    osCreateMesgQueue(rdram(), ai_q, kQueueBuffers + 0x200, 64);
    int first = recorded().ticks.load();
    ASSERT_TRUE(wait_ticks(20));
    osViSetEvent(rdram(), 0, 0, 0);
    osSetEventMesg(rdram(), OS_EVENT_AI, 0, 0);
    int ticks = recorded().ticks.load() - first;
    dequeue_external_messages(rdram());
    int vi_messages = mem().read<int32_t>(vi_q + 8);
    int ai_messages = mem().read<int32_t>(ai_q + 8);
    EXPECT_NEAR(vi_messages, ticks / 2.0, 2.0);
    EXPECT_NEAR(ai_messages, ticks, 2.0);
}

}  // namespace
}  // namespace didurarizod::test
