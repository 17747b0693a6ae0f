// The renderer context set up on its own thread: the runtime gets an
// answer at once, calls wait for the set-up and then reach the renderer, and
// a set-up that failed is reported once, with its result, when first needed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "deferred_renderer_context.h"
#include "didurarizod/events.h"
#include "didurarizod/os_types.h"
#include "zadove_test/child_process.h"

namespace {

namespace renderer = didurarizod::renderer;

// Records what reached it.
class RecordingContext final : public renderer::RendererContext {
public:
    RecordingContext(std::vector<std::string>& calls, int result) : calls_(calls) { setup_result = result; }
    bool valid() override { return setup_result == 0 && !shut_; }
    bool update_config(const renderer::GraphicsConfig&, const renderer::GraphicsConfig&) override {
        calls_.push_back("config");
        return true;
    }
    void enable_instant_present() override { calls_.push_back("instant"); }
    void send_dl(const OSTask* task) override { calls_.push_back("dl " + std::to_string(task->data_ptr)); }
    void send_dummy_workload(uint32_t) override { calls_.push_back("dummy"); }
    void update_screen() override { calls_.push_back("screen"); }
    void shutdown() override {
        calls_.push_back("shutdown");
        shut_ = true;
    }
    uint32_t get_display_framerate() const override { return 144; }
    float get_resolution_scale() const override { return 2.0f; }

private:
    std::vector<std::string>& calls_;
    bool shut_ = false;
};

TEST(DeferredRendererContextTest, AnswersAtOnceAndForwardsOnceTheSetUpIsDone) {
    std::vector<std::string> calls;
    std::promise<void> go;
    std::shared_future<void> going = go.get_future().share();
    int failures = 0;
    DeferredRendererContext context(
        [&] {
            going.wait();
            calls.push_back("made");
            return std::make_unique<RecordingContext>(calls, 0);
        },
        [&](int) { failures++; },
        [&](renderer::RendererContext& made) { calls.push_back(made.valid() ? "ready" : "ready but invalid"); });
    // The set-up is held: the runtime still hears a valid renderer and the
    // console's own rate.
    EXPECT_TRUE(context.valid());
    EXPECT_FALSE(context.settled());
    EXPECT_EQ(context.get_display_framerate(), 60u);
    EXPECT_EQ(context.get_resolution_scale(), 1.0f);
    EXPECT_EQ(context.get_chosen_api(), 2);
    go.set_value();

    OSTask task{};
    task.data_ptr = 0x80001000;
    context.send_dl(&task);
    EXPECT_TRUE(context.settled());
    context.update_screen();
    EXPECT_EQ(context.get_display_framerate(), 144u);
    EXPECT_EQ(context.get_resolution_scale(), 2.0f);
    EXPECT_TRUE(context.update_config({}, {}));
    context.shutdown();
    EXPECT_FALSE(context.valid());
    EXPECT_EQ(failures, 0);
    const std::vector<std::string> expected = {"made",   "ready",  "dl " + std::to_string(0x80001000u),
                                               "screen", "config", "shutdown"};
    EXPECT_EQ(calls, expected);
}

TEST(DeferredRendererContextTest, AFailedSetUpIsReportedOnceWithItsResultAndNothingIsForwarded) {
    const struct {
        const char* name;
        bool made;
        int result;
        int reported;
    } cases[] = {
        {"no render interface", true, 3, 3},
        {"no device", true, 4, 4},
        {"no context at all", false, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        std::vector<int> reported;
        bool readied = false;
        {
            DeferredRendererContext context(
                [&]() -> std::unique_ptr<renderer::RendererContext> {
                    if (!c.made) return nullptr;
                    return std::make_unique<RecordingContext>(calls, c.result);
                },
                [&](int result) { reported.push_back(result); }, [&](renderer::RendererContext&) { readied = true; });
            OSTask task{};
            context.send_dl(&task);
            context.update_screen();
            EXPECT_FALSE(context.update_config({}, {}));
            EXPECT_FALSE(context.valid());
            EXPECT_EQ(context.get_setup_result(), c.reported);
            EXPECT_EQ(context.get_display_framerate(), 60u);
            context.shutdown();
        }
        EXPECT_EQ(reported, std::vector<int>{c.reported});
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(readied);
    }
}

TEST(DeferredRendererContextTest, TheLateFailureSaysWhatTheRuntimeSaysAtStartUp) {
    EXPECT_EQ(didurarizod::renderer_setup_failure_text(4),
              "An error has been encountered on startup: Unable to find compatible graphics device.\n"
              "Please make sure your GPU drivers and your OS are up to date.");
    EXPECT_EQ(didurarizod::renderer_setup_failure_text(0), "");
    EXPECT_EQ(didurarizod::renderer_setup_failure_text(6), "");
}

// A device the driver had no memory for blames no driver, and names the
// limit of the address space in force, with and without one.
TEST(DeferredRendererContextTest, ADeviceWithoutMemoryIsToldAsMemoryNotDrivers) {
    struct Case {
        rlim_t limit;
        const char* text;
    } const cases[] = {
        {RLIM_INFINITY,
         "An error has been encountered on startup: The graphics device could not be set up for lack "
         "of memory."},
        {rlim_t{1} << 40,
         "An error has been encountered on startup: The graphics device could not be set up for lack "
         "of memory: the address-space limit in force (RLIMIT_AS) is 1024 GiB."},
    };
    for (const Case& c : cases) {
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            rlimit limit{};
            if (::getrlimit(RLIMIT_AS, &limit) != 0) return 2;
            limit.rlim_cur = c.limit;
            if (::setrlimit(RLIMIT_AS, &limit) != 0) return 77;
            std::printf("%s", didurarizod::renderer_setup_failure_text(5).c_str());
            return 0;
        });
        ASSERT_TRUE(run.exited) << run.describe();
        if (run.exit_code == 77) continue;  // the hard limit is below the case's
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.output, c.text);
    }
}

// Destroyed before anyone asked: the set-up thread is still joined.
TEST(DeferredRendererContextTest, ADestroyedContextWaitsForItsSetUp) {
    bool made = false;
    {
        DeferredRendererContext context(
            [&] {
                made = true;
                return std::unique_ptr<renderer::RendererContext>();
            },
            [](int) {});
    }
    EXPECT_TRUE(made);
}

}  // namespace
