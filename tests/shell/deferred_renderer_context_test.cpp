// The renderer context set up on its own thread: the runtime gets an
// answer at once, calls wait for the set-up and then reach the renderer, and
// a set-up that failed is reported once, with its result, when first needed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "deferred_renderer_context.h"
#include "didurarizod/events.h"
#include "didurarizod/os_types.h"
#include "thread_start/thread_start.h"
#include "zadove_test/child_process.h"
#include "zadove_test/sanitizers.h"

namespace {

namespace renderer = didurarizod::renderer;
using renderer::SetupResult;

// Records what reached it.
class RecordingContext final : public renderer::RendererContext {
public:
    RecordingContext(std::vector<std::string>& calls, SetupResult result) : calls_(calls) { setup_result = result; }
    bool valid() override { return setup_result == SetupResult::Success && !shut_; }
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
            return std::make_unique<RecordingContext>(calls, SetupResult::Success);
        },
        [&](SetupResult) { failures++; },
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
        SetupResult result;
        SetupResult reported;
    } cases[] = {
        {"no render interface", true, SetupResult::NoRenderInterface, SetupResult::NoRenderInterface},
        {"no device", true, SetupResult::NoDevice, SetupResult::NoDevice},
        {"no context at all", false, SetupResult::Success, SetupResult::NoDevice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> calls;
        std::vector<SetupResult> reported;
        bool readied = false;
        {
            DeferredRendererContext context(
                [&]() -> std::unique_ptr<renderer::RendererContext> {
                    if (!c.made) return nullptr;
                    return std::make_unique<RecordingContext>(calls, c.result);
                },
                [&](SetupResult result) { reported.push_back(result); },
                [&](renderer::RendererContext&) { readied = true; });
            OSTask task{};
            context.send_dl(&task);
            context.update_screen();
            EXPECT_FALSE(context.update_config({}, {}));
            EXPECT_FALSE(context.valid());
            EXPECT_EQ(context.get_setup_result(), c.reported);
            EXPECT_EQ(context.get_display_framerate(), 60u);
            context.shutdown();
        }
        EXPECT_EQ(reported, std::vector<SetupResult>{c.reported});
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(readied);
    }
}

TEST(DeferredRendererContextTest, TheLateFailureSaysWhatTheRuntimeSaysAtStartUp) {
    EXPECT_EQ(didurarizod::renderer_setup_failure_text(SetupResult::NoDevice),
              "An error has been encountered on startup: Unable to find compatible graphics device.\n"
              "Please make sure your GPU drivers and your OS are up to date.");
    EXPECT_EQ(didurarizod::renderer_setup_failure_text(SetupResult::Success), "");
    EXPECT_EQ(didurarizod::renderer_setup_failure_text(SetupResult(6)), "");
}

// Every refusal a lack of memory or of threads can cause (no instance, no
// device listed, a device refused, a device the driver had no memory for)
// blames no driver under an address-space limit, nor under a limit of
// threads that leaves no room for the user held to it, and names the limit;
// without one, with room under it, and for root (whom it does not hold),
// only the driver's own word of memory is told as memory, and the driver's
// own words stand.
TEST(DeferredRendererContextTest, RefusalsUnderALimitNameItAndNoDriver) {
    const std::string start = "An error has been encountered on startup: ";
    const std::string drivers = "\nPlease make sure your GPU drivers and your OS are up to date.";
    const std::string memory = "The graphics device could not be set up for lack of memory";
    const std::string limited = memory + ": the address-space limit in force (RLIMIT_AS) is 1024 GiB.";
    const std::string no_threads =
        "The graphics device could not be set up: the limit of threads in force (RLIMIT_NPROC) is 1, which leaves no "
        "room for its driver's threads.";
    // No renderer chose an API in this process.
    const std::string no_interface =
        start + "Unable to initialize " + renderer::get_graphics_api_name(renderer::GraphicsApi::Auto) + "." + drivers;
    const std::string no_device = start + "Unable to find compatible graphics device." + drivers;
    // The limit of threads the child is held to: none, or so many; kRoot:
    // one, as root without another user, which it does not hold.
    constexpr rlim_t kRoot = 0;
    struct Case {
        SetupResult result;
        rlim_t limit;
        rlim_t threads;
        std::string text;
    } const cases[] = {
        {SetupResult::NoRenderInterface, RLIM_INFINITY, RLIM_INFINITY, no_interface},
        {SetupResult::NoDevice, RLIM_INFINITY, RLIM_INFINITY, no_device},
        {SetupResult::NoMemory, RLIM_INFINITY, RLIM_INFINITY, start + memory + "."},
        {SetupResult::NoRenderInterface, rlim_t{1} << 40, RLIM_INFINITY, start + limited},
        {SetupResult::NoDevice, rlim_t{1} << 40, RLIM_INFINITY, start + limited},
        {SetupResult::NoMemory, rlim_t{1} << 40, RLIM_INFINITY, start + limited},
        {SetupResult::NoRenderInterface, RLIM_INFINITY, 1, start + no_threads},
        {SetupResult::NoDevice, RLIM_INFINITY, 1, start + no_threads},
        {SetupResult::NoMemory, RLIM_INFINITY, 1, start + no_threads},
        // The limit of threads that leaves no room is the cause, whatever
        // the address space's.
        {SetupResult::NoDevice, rlim_t{1} << 40, 1, start + no_threads},
        {SetupResult::NoDevice, RLIM_INFINITY, 100000, no_device},
        {SetupResult::NoRenderInterface, RLIM_INFINITY, 100000, no_interface},
        {SetupResult::NoDevice, RLIM_INFINITY, kRoot, no_device},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.result)) +
                     (c.limit == RLIM_INFINITY ? " without an address-space limit" : " under one") +
                     (c.threads == RLIM_INFINITY ? "" : ", threads held to " + std::to_string(c.threads)));
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            // A sanitizer's runtime holds more address space than the limit
            // allows, and maps anew for what the limits' words read.
            if (zadove::test::kSanitized && c.limit != RLIM_INFINITY) return 77;
            rlimit limit{};
            if (::getrlimit(RLIMIT_AS, &limit) != 0) return 2;
            limit.rlim_cur = c.limit;
            if (::setrlimit(RLIMIT_AS, &limit) != 0) return 77;
            if (c.threads == kRoot) {
                const rlimit one{1, 1};
                if (::getuid() != 0 || ::setrlimit(RLIMIT_NPROC, &one) != 0) return 77;
            } else if (c.threads != RLIM_INFINITY && !zadove::test::hold_to_thread_limit(c.threads)) {
                return 77;
            }
            std::printf("%s", didurarizod::renderer_setup_failure_text(c.result).c_str());
            return 0;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        if (run.exit_code == 77) continue;  // a limit the child may not set
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.output, c.text);
    }
}

// A thread of the program's refused where no limit the program can read
// says why (EAGAIN, no limit in force): the device's refusal after it says
// that a limit may be in force, and gives no driver advice; a refusal that
// was no EAGAIN leaves the driver's words.
TEST(DeferredRendererContextTest, ARefusalAfterAnUnexplainedThreadRefusalBlamesNoDriver) {
    const std::string start = "An error has been encountered on startup: ";
    struct Case {
        int error;
        std::string text;
    } const cases[] = {
        {EAGAIN, start + "The graphics device could not be set up: a limit of threads or processes may be in force, "
                         "as a thread of the program's was refused."},
        {ENOMEM, start + "Unable to find compatible graphics device.\nPlease make sure your GPU drivers and your OS "
                         "are up to date."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const zadove::test::ChildRun run = zadove::test::run_in_child([&] {
            if (!thread_start::address_space_limit_text().empty() || !thread_start::thread_limit_text().empty())
                return 77;
            thread_start::thread_refusal_limit(std::system_error(c.error, std::generic_category()), "its");
            std::printf("%s", didurarizod::renderer_setup_failure_text(SetupResult::NoDevice).c_str());
            return 0;
        });
        ASSERT_TRUE(zadove::test::exited(run));
        if (run.exit_code == 77) GTEST_SKIP() << "a limit in force here explains every refusal";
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
            [](SetupResult) {});
    }
    EXPECT_TRUE(made);
}

}  // namespace
