// The VI Thread and the Gfx Thread, run against a recording renderer.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "zadove_test/console_threads.h"
#include "zadove_test/files.h"
#include "zadove_test/host_threads.h"
#include "didurarizod/console_clock.h"
#include "didurarizod/events.h"
#include "didurarizod/renderer.h"
#include "didurarizod/runtime_state.h"
#include "didurarizod/threads.h"
#include "didurarizod/timers.h"
#include "didurarizod/vi.h"

namespace didurarizod::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace console_clock = didurarizod::console_clock;

struct Recorded {
    std::mutex mutex;
    std::vector<uint32_t> dummy_framebuffers;
    std::vector<uint32_t> display_lists;
    std::atomic<int> ticks{0};
    // The next tick's callback holds the VI Thread until released.
    std::atomic<bool> stall_next{false};
    std::condition_variable stall_cv;
    bool stalled = false;
    bool released = false;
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
                                   if (r.stall_next.exchange(false)) {
                                       std::unique_lock lock(r.mutex);
                                       r.stalled = true;
                                       r.stall_cv.notify_all();
                                       r.stall_cv.wait(lock, [&] { return r.released; });
                                       r.stalled = r.released = false;
                                   }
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
        // Ticks come only when a test steps the clock.
        console_clock::use_stepped();
        start_event_threads(rdram());
        drain_external_messages(rdram());
    }
    void TearDown() override {
        osViSetEvent(rdram(), 0, 0, 0);
        osSetEventMesg(rdram(), OS_EVENT_AI, 0, 0);
        osSetEventMesg(rdram(), OS_EVENT_SP, 0, 0);
        osSetEventMesg(rdram(), OS_EVENT_DP, 0, 0);
        console_clock::use_host();
    }
    // The time of the next tick, once the VI Thread sleeps for it: every
    // tick before it has run to its end (callback and posts).
    ConsoleClock::time_point next_tick() {
        // The count moves while the thread is still on its way to the wait.
        auto give_up = Clock::now() + 20s;
        for (;;) {
            auto due = vi_tick_due(get_start(), get_total_vis());
            if (console_clock::wait_for_waiter(due, 5ms)) return due;
            if (Clock::now() > give_up) {
                ADD_FAILURE() << "the VI Thread never slept for its next tick";
                return due;
            }
        }
    }
    // Steps the clock to each of the next n ticks in turn; returns once the
    // last of them has run.
    void step_ticks(int n) {
        for (int i = 0; i < n; i++) console_clock::advance_to(next_tick());
        next_tick();
    }
    void start_game() {
        game_status.store(static_cast<int32_t>(GameStatus::Running));
        game_status.notify_all();
    }
};

TEST(ViTiming, TickTimesComeFromTheCountSoRoundingNeverDrifts) {
    auto start = ConsoleClock::time_point{};
    EXPECT_EQ(vi_tick_due(start, 1) - start, 16666us);
    EXPECT_EQ(vi_tick_due(start, 2) - start, 33333us);
    EXPECT_EQ(vi_tick_due(start, 3) - start, 50000us);
    EXPECT_EQ(vi_tick_due(start, 60ull * 3600) - start, 3600s);
    EXPECT_EQ(vi_tick_due(start, 60ull * 3600 * 24 + 1) - start, 86400s + 16666us);
}

TEST(ViTiming, TicksDueByATimeCountEveryTickAtOrBeforeIt) {
    auto start = ConsoleClock::time_point{};
    struct Case {
        std::chrono::microseconds at;
        uint64_t due;
    };
    for (Case c : {Case{0us, 1}, Case{16665us, 1}, Case{16666us, 2}, Case{33332us, 2}, Case{33333us, 3},
                   Case{49999us, 3}, Case{50000us, 4}, Case{1s, 61}, Case{3600s, 216001}}) {
        SCOPED_TRACE(c.at.count());
        EXPECT_EQ(vi_ticks_due_by(start, start + c.at), c.due);
        // The first tick still to come is after the time, the last due one
        // at or before it.
        EXPECT_GT(vi_tick_due(start, c.due), start + c.at);
        EXPECT_LE(vi_tick_due(start, c.due - 1), start + c.at);
    }
    EXPECT_EQ(vi_ticks_due_by(start + 1s, start), 0u);
}

TEST_F(ViTest, BeforeTheGameStartsDummyFramesAlternate) {
    step_ticks(4);
    // The Gfx Thread draws them a little after their tick.
    ASSERT_TRUE(zadove::test::wait_until(
        [] {
            std::lock_guard lock(recorded().mutex);
            return recorded().dummy_framebuffers.size() >= 4;
        },
        10s, 1ms));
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
    step_ticks(8);
    ASSERT_TRUE(zadove::test::wait_until(
        [] {
            std::lock_guard lock(recorded().mutex);
            return recorded().screen_origins.size() >= 8 && recorded().staged_origins.size() >= 8;
        },
        10s, 1ms));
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
    // Stepped second by second from a tick: sixty ticks each, one at each
    // due time, the count never off by one after ten seconds.
    next_tick();
    const uint64_t first = get_total_vis();
    const auto begin = vi_tick_due(get_start(), first);
    for (int second = 1; second <= 10; second++) {
        SCOPED_TRACE(second);
        const int ticks_before = recorded().ticks.load();
        size_t recorded_before;
        {
            std::lock_guard lock(recorded().mutex);
            recorded_before = recorded().total_vis_at_tick.size();
        }
        step_ticks(60);
        EXPECT_EQ(recorded().ticks.load() - ticks_before, 60);
        EXPECT_EQ(get_total_vis(), first + 60u * static_cast<uint64_t>(second));
        EXPECT_EQ(vi_tick_due(get_start(), get_total_vis()) - begin, std::chrono::seconds(second));
        // The clock stands at the last tick stepped to.
        EXPECT_EQ(ConsoleClock::now(), vi_tick_due(get_start(), get_total_vis() - 1));
        std::lock_guard lock(recorded().mutex);
        const auto& vis = recorded().total_vis_at_tick;
        ASSERT_EQ(vis.size() - recorded_before, 60u);
        for (size_t k = recorded_before + 1; k < vis.size(); k++) EXPECT_EQ(vis[k], vis[k - 1] + 1);
    }
}

TEST_F(ViTest, AStalledTickIsFollowedBySkippingNotCatchingUp) {
    const auto due = next_tick();
    const uint64_t n = get_total_vis();
    const int ticks_before = recorded().ticks.load();
    size_t recorded_before;
    {
        std::lock_guard lock(recorded().mutex);
        recorded_before = recorded().total_vis_at_tick.size();
    }
    recorded().stall_next = true;
    console_clock::advance_to(due);
    {
        std::unique_lock lock(recorded().mutex);
        ASSERT_TRUE(recorded().stall_cv.wait_for(lock, 20s, [] { return recorded().stalled; }));
    }
    // A second passes while the tick's callback holds the thread.
    console_clock::advance_to(due + 1s);
    {
        std::lock_guard lock(recorded().mutex);
        recorded().released = true;
        recorded().stall_cv.notify_all();
    }
    next_tick();
    // The stalled tick and one more, which skipped the 59 missed: the count
    // is what is due by the clock, and the thread sleeps for the tick after.
    EXPECT_EQ(recorded().ticks.load() - ticks_before, 2);
    EXPECT_EQ(get_total_vis(), vi_ticks_due_by(get_start(), due + 1s));
    EXPECT_EQ(get_total_vis(), n + 61);
    std::lock_guard lock(recorded().mutex);
    auto& vis = recorded().total_vis_at_tick;
    ASSERT_EQ(vis.size() - recorded_before, 2u);
    EXPECT_EQ(vis[recorded_before], n + 1);
    EXPECT_EQ(vis[recorded_before + 1], n + 61);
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
std::atomic<int32_t> sp_messages_while_running{-1};

TEST_F(ViTest, AnAudioTaskRunsOnTheTaskThreadAndPostsSpDoneOnlyAfterItRan) {
    constexpr uint32_t kTask = 0x80300000;
    uint32_t q = kQueues;
    osCreateMesgQueue(rdram(), q, kQueueBuffers, 8);
    osSetEventMesg(rdram(), OS_EVENT_SP, q, 21);
    // While the task runs, the test only waits, so the task itself may
    // deliver what was posted so far: an SP message posted before the task
    // ran would be in its queue.
    rsp::set_callbacks({nullptr, [](uint8_t* rdram, const OSTask* task) {
                            task_data = task->data_ptr;
                            if (tasks_run.load() == 0) {
                                dequeue_external_messages(rdram);
                                sp_messages_while_running = rd<int32_t>(rdram, kQueues + 8);
                            }
                            task_returned = true;
                            tasks_run++;
                            return true;
                        }});
    mem().write<uint32_t>(kTask, kOsTaskAudio);
    mem().write<uint32_t>(kTask + 0x30, 0x80310000);
    submit_rsp_task(rdram(), static_cast<int32_t>(kTask));
    ASSERT_TRUE(zadove::test::wait_until([] { return task_returned.load(); }, 20s, 1ms));
    ASSERT_TRUE(deliver_until(rdram(), [&] { return mem().read<int32_t>(q + 8) >= 1; }));
    EXPECT_EQ(sp_messages_while_running.load(), 0);
    EXPECT_EQ(task_data.load(), 0x80310000u);
    ASSERT_EQ(osRecvMesg(rdram(), q, 0x80320000, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(mem().read<uint32_t>(0x80320000), 21u);

    // With no SP queue registered a finished task posts nothing: a third
    // task, with the queue registered again, posts behind anything the
    // second posted (one thread posts both), so its message arriving alone
    // shows the second posted nothing.
    osSetEventMesg(rdram(), OS_EVENT_SP, 0, 0);
    submit_rsp_task(rdram(), static_cast<int32_t>(kTask));
    ASSERT_TRUE(zadove::test::wait_until([] { return tasks_run.load() >= 2; }, 20s, 1ms));
    osSetEventMesg(rdram(), OS_EVENT_SP, q, 22);
    submit_rsp_task(rdram(), static_cast<int32_t>(kTask));
    ASSERT_TRUE(deliver_until(rdram(), [&] { return mem().read<int32_t>(q + 8) >= 1; }));
    EXPECT_EQ(mem().read<int32_t>(q + 8), 1);
    ASSERT_EQ(osRecvMesg(rdram(), q, 0x80320000, OS_MESG_NOBLOCK), 0);
    EXPECT_EQ(mem().read<uint32_t>(0x80320000), 22u);
}

TEST_F(ViTest, ATaskTheRspCannotRunEndsTheProcessWithItsType) {
    EXPECT_EXIT(
        {
            rsp::set_callbacks({nullptr, [](uint8_t*, const OSTask*) { return false; }});
            mem().write<uint32_t>(0x80300000, kOsTaskAudio);
            submit_rsp_task(rdram(), static_cast<int32_t>(0x80300000));
            // The task thread ends the process; however long a loaded
            // machine takes to run it, nothing here may end it first.
            std::promise<void> never;
            never.get_future().wait();
        },
        testing::ExitedWithCode(1), "^Failed to execute task type: 2\n\nThe program ends\\.\n$");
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
    const uint32_t words[20] = {0x02000000, 0x311E, 0x140, 0x03E52239, 0x20D,      0xC15,      0x0C150C15,
                                0x006C02EC, 0x200,  0,     0x280,      0x400,      0x002501FF, 0x000E0204,
                                2,          0x280,  0x400, 0x002501FF, 0x000E0204, 2};
    for (uint32_t i = 0; i < 20; i++) mem().write<uint32_t>(kMode + 4 * i, words[i]);
    osViSetMode(rdram(), kMode);
    osViSwapBuffer(rdram(), 0x80380000);
    osViSwapBuffer(rdram(), 0x80390000);
    EXPECT_EQ(osViGetNextFramebuffer(), 0x80390000u);
    osViBlack(true);
    step_ticks(2);
    EXPECT_EQ(osViGetCurrentFramebuffer(), 0x80390000u);
    ViRegs regs = get_staged_vi_regs();
    EXPECT_EQ(regs[VI_ORIGIN], 0x00390000u + 0x280);
    EXPECT_EQ(regs[VI_H_START], 0u);
    EXPECT_EQ(regs[VI_Y_SCALE], 0x400u);
    EXPECT_EQ(regs[VI_WIDTH], 0x140u);

    osViBlack(false);
    osViRepeatLine(true);
    osViSetSpecialFeatures(0x40);
    step_ticks(2);
    regs = get_staged_vi_regs();
    EXPECT_EQ(regs[VI_ORIGIN], 0x00390000u);
    EXPECT_EQ(regs[VI_Y_SCALE], 0u);
    EXPECT_EQ(regs[VI_H_START], 0x006C02ECu);
    EXPECT_EQ(regs[VI_CONTROL], 0x1301Eu);
    osViSetSpecialFeatures(0x80);
    step_ticks(2);
    EXPECT_EQ(get_staged_vi_regs()[VI_CONTROL], 0x311Eu);

    dequeue_external_messages(rdram());
    osCreateMesgQueue(rdram(), vi_q, kQueueBuffers, 64);
    osCreateMesgQueue(rdram(), ai_q, kQueueBuffers + 0x200, 64);
    int first = recorded().ticks.load();
    step_ticks(20);
    osViSetEvent(rdram(), 0, 0, 0);
    osSetEventMesg(rdram(), OS_EVENT_AI, 0, 0);
    EXPECT_EQ(recorded().ticks.load() - first, 20);
    dequeue_external_messages(rdram());
    // Twenty ticks: a VI message at every second one, AI at each.
    EXPECT_EQ(mem().read<int32_t>(vi_q + 8), 10);
    EXPECT_EQ(mem().read<int32_t>(ai_q + 8), 20);
}

TEST_F(ViTest, AnEventRegisteredAfterTheFirstStartedTicksStillGetsItsMessages) {
    uint32_t vi_q = kQueues;
    osCreateMesgQueue(rdram(), vi_q, kQueueBuffers, 64);
    start_game();
    constexpr uint32_t kMode = 0x80300000;
    const uint32_t words[20] = {0x02000000, 0x311E, 0x140, 0x03E52239, 0x20D,      0xC15,      0x0C150C15,
                                0x006C02EC, 0x200,  0,     0x280,      0x400,      0x002501FF, 0x000E0204,
                                2,          0x280,  0x400, 0x002501FF, 0x000E0204, 2};
    for (uint32_t i = 0; i < 20; i++) mem().write<uint32_t>(kMode + 4 * i, words[i]);
    osViSetMode(rdram(), kMode);
    step_ticks(3);  // started, nothing registered yet
    osViSetEvent(rdram(), vi_q, 5, 1);
    step_ticks(4);
    osViSetEvent(rdram(), 0, 0, 0);
    dequeue_external_messages(rdram());
    EXPECT_GE(mem().read<int32_t>(vi_q + 8), 3);
}

// Held, the started game's VI Thread makes only the ticks asked for, then
// no more until it is asked again or the game resumes.
TEST_F(ViTest, AHeldGameGetsOnlyTheTicksAskedFor) {
    start_game();
    // The tick the thread already sleeps for still comes.
    const ConsoleClock::time_point due = next_tick();
    const int first = recorded().ticks.load();
    game_pause::set_paused(true);
    console_clock::advance_to(due);
    const auto ticks_reach = [&](int count) {
        zadove::test::wait_until([&] { return recorded().ticks.load() >= count; }, 20s, 1ms);
        return recorded().ticks.load();
    };
    EXPECT_EQ(ticks_reach(first + 1), first + 1);

    want_vi_ticks_while_paused(2);
    want_vi_ticks_while_paused(1);  // never fewer than asked before
    for (int i = 0; i < 2; i++) console_clock::advance_to(next_tick());
    EXPECT_EQ(ticks_reach(first + 3), first + 3);
    // Asked-for ticks used up: the thread waits for no tick on the clock. A
    // thread that ticked on would be asleep for its next tick well within
    // the second.
    EXPECT_FALSE(console_clock::wait_for_waiter(vi_tick_due(get_start(), get_total_vis()), 1s));
    EXPECT_EQ(recorded().ticks.load(), first + 3);

    game_pause::set_paused(false);
    step_ticks(2);
    EXPECT_EQ(recorded().ticks.load(), first + 5);
}

// Whether a thread of this process with the given name sleeps (in a wait).
bool thread_sleeps(const std::string& name) {
    const pid_t id = zadove::test::thread_named(name);
    if (id == 0) return false;
    std::string stat;
    std::getline(std::ifstream("/proc/self/task/" + std::to_string(id) + "/stat"), stat);
    const size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'S';
}

// A program that ends through exit() (as Xlib's default answer to a lost
// display does) while the held VI Thread and a console thread wait for the
// resume: the static destructors run under the waiters, and the process
// still ends. A bound far past any exit ends a child that hangs.
TEST(ViDeathTest, ExitWhileTheHeldGameWaitsEndsTheProcess) {
    EXPECT_EXIT(
        {
            game_pause::set_paused(true);
            game_status.store(static_cast<int32_t>(GameStatus::Running));
            start_event_threads(zadove::test::ConsoleArena::get().rdram());
            std::thread([] {
                pthread_setname_np(pthread_self(), "resume waiter");
                game_pause::wait_if_paused();
            }).detach();
            const auto waiters_sleep = [] {
                return thread_sleeps("VI Thread") && thread_sleeps("resume waiter") && game_pause::held() == 1;
            };
            if (!zadove::test::wait_until(waiters_sleep, 20s, 1ms)) {
                std::fprintf(stderr, "the waiters never slept\n");
                _exit(3);
            }
            std::thread([] {
                std::this_thread::sleep_for(30s);
                std::fprintf(stderr, "exit() never ended the process\n");
                _exit(2);
            }).detach();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace didurarizod::test
