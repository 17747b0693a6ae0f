// Audio and input bridges, and the layer's error reporting.
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "didurarizod/audio_input.h"
#include "didurarizod/end.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/renderer.h"
#include "zadove_test/harness.h"

namespace didurarizod {
namespace {

// Drives the host-facing bridges directly: stick conversion, audio queueing, controller polling
// and rumble, then the error and renderer set-up paths. Tests register lambdas that capture
// nothing as callbacks, so what these report or return lives in namespace-scope variables that the
// test bodies set or read around the calls. Callbacks outlast a test, which is why the audio,
// input and message-box tests register empty ones when done. Paths that end the process run in the
// child process of EXPECT_EXIT, so a renderer registered there does not reach later tests.
TEST(StickConversion, MapsTheUnitCircleOntoTheOctagonalGate) {
    struct Case {
        float x, y;
        int8_t ox, oy;
    };
    // Input past the unit circle saturates: (3, 0) gives the same 82 as (1, 0). A diagonal reaches
    // 69 on both axes, about 98 from the centre, so the output is not a circle of radius 82.
    for (Case c : {Case{1, 0, 82, 0}, Case{0.7071f, 0.7071f, 69, 69}, Case{0, -1, 0, -82}, Case{0, 0, 0, 0},
                   Case{3, 0, 82, 0}, Case{-2, -2, -69, -69}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int8_t x = 0, y = 0;
        convert_to_vexon_range(c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.ox);
        EXPECT_EQ(y, c.oy);
    }
}

size_t frames_remaining = 0;
std::vector<size_t> queued_counts;

TEST(AudioBridge, QueuesWholeSamplesAndReportsHalfAFrameLess) {
    audio_callbacks_t callbacks{};
    EXPECT_EQ(get_remaining_audio_bytes(), 0u);  // 100 bytes assumed buffered, below the 800 offset
    callbacks.queue_samples = [](int16_t*, size_t n) { queued_counts.push_back(n); };
    callbacks.get_frames_remaining = [] { return frames_remaining; };
    set_audio_callbacks(callbacks);
    init_audio();
    zadove::test::ConsoleArena::get().clear();
    uint8_t* rdram = zadove::test::ConsoleArena::get().rdram();
    queue_audio_buffer(rdram, 0x80300000, 1);
    queue_audio_buffer(rdram, 0x80300000, 3);
    // A 16-bit sample takes two bytes: the 1-byte buffer holds no whole sample and makes no
    // callback, the 3-byte one queues a single sample and drops the odd byte.
    EXPECT_EQ(queued_counts, std::vector<size_t>{1});
    frames_remaining = 150;
    // 150 frames of 4 bytes are 600, less than the 800 offset, so the result stops at 0 instead of
    // wrapping. With 300 frames it is 1200 - 800 = 400.
    EXPECT_EQ(get_remaining_audio_bytes(), 0u);
    frames_remaining = 300;
    EXPECT_EQ(get_remaining_audio_bytes(), 400u);
    set_audio_callbacks({});
}

// Indexed by port. The low 32 bits say whether a controller is there, the high 32 bits which
// accessory it holds.
uint64_t device_info[4];
std::vector<std::pair<int, bool>> rumbles;

class InputBridge : public zadove::test::TranslatedTest {
protected:
    void SetUp() override {
        TranslatedTest::SetUp();
        rumbles.clear();
        input::callbacks_t callbacks{};
        // Port 1 fails to read even when asked. The others report their number in the buttons, so
        // a record filled from the wrong port shows; y is left unwritten.
        callbacks.get_input = [](int port, uint16_t* buttons, float* x, float*) {
            if (port == 1) return false;
            *buttons = static_cast<uint16_t>(0x1000 + port);
            *x = 1.0f;
            return true;
        };
        callbacks.set_rumble = [](int port, bool on) { rumbles.push_back({port, on}); };
        callbacks.get_connected_device_info = [](int port) { return device_info[port]; };
        input::set_callbacks(callbacks);
    }
    void TearDown() override { input::set_callbacks({}); }
    static constexpr uint32_t kStatus = 0x80300000;
    static constexpr uint32_t kPfs = 0x80300100;
};

TEST_F(InputBridge, StatusRecordsPadsAndRumble) {
    device_info[0] = (uint64_t{1} << 32) | 1;  // controller with rumble
    device_info[1] = 0;
    device_info[2] = 1;                        // controller, nothing plugged in
    device_info[3] = (uint64_t{2} << 32) | 1;  // controller, another accessory
    uint8_t pattern = 0;
    EXPECT_EQ(osContInit(rdram(), 0, &pattern, kStatus), 0);
    EXPECT_EQ(pattern, 0b1101);
    EXPECT_EQ(mem().read<uint16_t>(kStatus), 5);
    EXPECT_EQ(mem().read<uint8_t>(kStatus + 2), 1);
    EXPECT_EQ(mem().read<uint8_t>(kStatus + 3), 0);
    // Status records are 4 bytes apart with the error in the last byte, so this is port 1, the
    // empty one.
    EXPECT_EQ(mem().read<uint8_t>(kStatus + 4 + 3), 8);

    // A count above 4 polls all four ports.
    osContSetCh(rdram(), 7);
    OSContPad pads[4] = {};
    // 0x55 is neither error value expected below, so a record that still holds it was not written.
    for (auto& p : pads) p.err_no = 0x55;
    osContGetReadData(pads);
    EXPECT_EQ(pads[3].err_no, 0);
    EXPECT_EQ(pads[3].button, 0x1003);
    for (auto& p : pads) p.err_no = 0x55;
    osContSetCh(rdram(), 2);
    osContGetReadData(pads);
    EXPECT_EQ(pads[0].button, 0x1000);
    EXPECT_EQ(pads[0].stick_x, 82);
    EXPECT_EQ(pads[0].err_no, 0);
    EXPECT_EQ(pads[1].err_no, 8);
    EXPECT_EQ(pads[2].err_no, 0x55) << "only the ports set by osContSetCh are filled";

    struct Motor {
        int channel;
        int32_t init;
        int32_t start;
    };
    // All four channels share the record at kPfs. Port 0 leaves it initialised, so the 5 from port
    // 1 also shows that a failed init does not leave the earlier set-up usable.
    for (Motor m : {Motor{0, 0, 0}, Motor{1, 4, 5}, Motor{2, 1, 5}, Motor{3, 11, 5}}) {
        SCOPED_TRACE(m.channel);
        EXPECT_EQ(osMotorInit(rdram(), 0x80200000, kPfs, m.channel), m.init);
        EXPECT_EQ(osMotorStart(rdram(), kPfs), m.start);
    }
    // The single entry shows that refused starts never reach the callback, and that osMotorInit
    // itself does not switch the motor.
    EXPECT_EQ(rumbles, (std::vector<std::pair<int, bool>>{{0, true}}));
}

// Said once, where it stopped and that the program ends; a status given
// stands.
TEST(ErrorHandling, QuickExitPrintsItsLineAndEndsWithTheStatus) {
    // The pattern is matched against the child's standard error; anchored at both ends, it also
    // fails on a line printed twice.
    EXPECT_EXIT(error_handling::quick_exit("events", 294, "task_thread_func", 1), testing::ExitedWithCode(1),
                "^The program stopped in task_thread_func \\(events:294\\)\\.\n\nThe program ends\\.\n$");
    EXPECT_EXIT(error_handling::quick_exit("renderer_context", 17, "create_render_context", 3),
                testing::ExitedWithCode(3), "^The program stopped in create_render_context \\(renderer_context:17\\)");
}

std::vector<std::string> boxes;

TEST(ErrorHandling, MessageBoxPrintsAndCallsTheShell) {
    testing::internal::CaptureStderr();
    error_handling::message_box("first");
    // Registered between the two messages: "first" is printed with no box to call, "second" goes
    // to both places.
    error_handling::set_callbacks({[](const char* text) { boxes.push_back(text); }});
    error_handling::message_box("second");
    error_handling::set_callbacks({});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\nsecond\n");
    EXPECT_EQ(boxes, std::vector<std::string>{"second"});
}

TEST(RendererRegistry, ApiNamesWithoutACallback) {
    EXPECT_EQ(renderer::get_graphics_api_name(renderer::GraphicsApi::Vulkan), "Vulkan");
    EXPECT_EQ(renderer::get_graphics_api_name(static_cast<renderer::GraphicsApi>(7)), "[Unknown graphics API]");
}

TEST(RendererRegistry, MissingRenderCallbackEndsWithTheMessage) {
    // Needs a process where no render callback is registered, so a test that registers one in the
    // parent must clear it again.
    EXPECT_EXIT(renderer::create_render_context(nullptr, nullptr, false), testing::ExitedWithCode(1),
                "^\\[Error\\] The mandatory render callback `create_render_context` was not registered\n\n"
                "The program ends\\.\n$");
}

// Reports itself invalid with a chosen set-up result, which is what makes init_events throw. The
// remaining overrides are there because the class must be concrete.
class FailingRenderer : public renderer::RendererContext {
public:
    explicit FailingRenderer(renderer::SetupResult result) {
        setup_result = result;
        chosen_api = static_cast<int>(renderer::GraphicsApi::Vulkan);
    }
    bool valid() override { return false; }
    bool update_config(const renderer::GraphicsConfig&, const renderer::GraphicsConfig&) override { return false; }
    void enable_instant_present() override {}
    void send_dl(const OSTask*) override {}
    void send_dummy_workload(uint32_t) override {}
    void update_screen() override {}
    void shutdown() override {}
    uint32_t get_display_framerate() const override { return 60; }
    float get_resolution_scale() const override { return 1.0f; }
};

renderer::SetupResult failing_result = renderer::SetupResult::Success;

void start_with_failing_renderer() {
    renderer::set_callbacks({[](uint8_t*, SDL_Window*, bool) -> std::unique_ptr<renderer::RendererContext> {
                                 return std::make_unique<FailingRenderer>(failing_result);
                             },
                             nullptr});
    try {
        init_events(nullptr, nullptr);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        // 7 differs from the status 1 of the runtime's own endings, so the test can tell that the
        // exception got here. _Exit runs no exit handlers or static destructors.
        std::_Exit(7);
    }
}

TEST(RendererRegistry, RendererSetupFailuresAreReportedBeforeStartUpStops) {
    failing_result = renderer::SetupResult::UnsupportedGraphicsApi;
    // The set-up message must come before the exception's text; the group in the middle lets the
    // match run across line breaks.
    EXPECT_EXIT(start_with_failing_renderer(), testing::ExitedWithCode(7),
                "An error has been encountered on startup: Vulkan is not supported on this platform\\. Please "
                "select a different graphics API\\.\n(.|\n)*Failed to initialize the renderer");
    // Codes above 5 have no message.
    failing_result = renderer::SetupResult(6);
    // Anchored at both ends, so an extra message for code 6 would fail the match.
    EXPECT_EXIT(start_with_failing_renderer(), testing::ExitedWithCode(7), "^Failed to initialize the renderer\n$");
}

}  // namespace
}  // namespace didurarizod
