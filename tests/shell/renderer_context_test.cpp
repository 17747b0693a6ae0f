// The renderer context on a window of the test's own, over console memory
// of the test's own: graphics tasks, the display-list dump the shell asks
// for, screen updates and pauses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "didurarizod/end.h"
#include "didurarizod/end_writers.h"
#include "didurarizod/error_handling.h"
#include "didurarizod/os_types.h"
#include "didurarizod/threads.h"
#include "didurarizod/vi.h"
#include "orva_application.h"
#include "orva_configuration_writer.h"
#include "orva_gpu_present_queue.h"
#include "orva_shared_queue_resources.h"
#include "orva_state.h"
#include "shell.h"
#include "renderer_context.h"
#include "zadove_test/child_process.h"
#include "zadove_test/files.h"
#include "zadove_test/window_video.h"

namespace {

// How often `part` stands in `text`.
size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// The context on a window of its own, with the renderer's data folder under
// a fresh home folder.
class RendererContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::temp_directory_path() / ("orva_context_" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        const char* previous = std::getenv("HOME");
        if (previous != nullptr) previousHome = previous;
        setenv("HOME", home.c_str(), 1);
        ZADOVE_START_WINDOW_VIDEO();
        window = SDL_CreateWindow("renderer context test", 0, 0, 320, 240, SDL_WINDOW_VULKAN | SDL_WINDOW_HIDDEN);
        if (window == nullptr) GTEST_SKIP() << "no Vulkan window: " << SDL_GetError();
    }
    void TearDown() override {
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_Quit();
        if (previousHome.empty()) {
            unsetenv("HOME");
        } else {
            setenv("HOME", previousHome.c_str(), 1);
        }
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
    }

    std::unique_ptr<OrvaRendererContext> create_render_context() {
        return std::make_unique<OrvaRendererContext>(rdram.data(), window, shell.settings.record, shell.overlay,
                                                     shell.window.requests);
    }

    // One screen update of a picture that stands still: whether an input or
    // window event came before it, and whether it made a present.
    struct StillScreen {
        const char* step;
        bool event;
        bool presented;
    };
    // Shows a still red picture through the VI, presents it once running,
    // then goes through `screens` (held when `held`).
    void expect_presents_of_a_still_picture(OrvaRendererContext& context, bool held,
                                            std::initializer_list<StillScreen> screens) {
        Orva::Application* app = context.application();
        constexpr uint32_t kPicture = 0x200000;
        for (uint32_t i = 0; i < 320 * 240; i++) {
            const uint16_t texel = 0xF801;
            std::memcpy(&rdram[(kPicture + i * 2) ^ 2], &texel, 2);
        }
        auto& regs = const_cast<didurarizod::ViRegs&>(didurarizod::renderer::get_vi_regs());
        const didurarizod::ViRegs saved = regs;
        regs = {};
        regs[didurarizod::VI_CONTROL] = 2;
        regs[didurarizod::VI_ORIGIN] = kPicture + 640;
        regs[didurarizod::VI_WIDTH] = 320;
        regs[didurarizod::VI_H_START] = (0x6C << 16) | (0x6C + 320);
        regs[didurarizod::VI_V_START] = (0x25 << 16) | (0x25 + 476);
        regs[didurarizod::VI_X_SCALE] = 0x400;
        regs[didurarizod::VI_Y_SCALE] = 0x400;
        // Whether the screen update made a present.
        auto presents = [&] {
            const uint64_t before = app->lastPresentId();
            context.update_screen();
            app->presentQueue->waitForPresentId(app->lastPresentId());
            app->presentQueue->waitForIdle();
            return app->lastPresentId() > before;
        };
        EXPECT_TRUE(presents());
        game_pause::set_paused(held);
        for (const StillScreen& screen : screens) {
            SCOPED_TRACE(screen.step);
            if (screen.event) shell.window.requests.repaint.store(true);
            EXPECT_EQ(presents(), screen.presented);
        }
        if (held) {
            game_pause::set_paused(false);
            EXPECT_TRUE(presents());
        }
        regs = saved;
    }

    std::filesystem::path home;
    std::string previousHome;
    SDL_Window* window = nullptr;
    std::vector<uint8_t> rdram = std::vector<uint8_t>(8u << 20, 0);
    Shell shell{"shell_tests"};
};

TEST_F(RendererContextTest, TakesGraphicsTasksOnlyAndEndsOnShutdown) {
    ::testing::internal::CaptureStderr();
    auto context = create_render_context();
    const std::string created = ::testing::internal::GetCapturedStderr();
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
    EXPECT_EQ(context->get_setup_result(), didurarizod::renderer::SetupResult::Success);
    EXPECT_EQ(context->get_chosen_api(), 2);
    EXPECT_NE(created.find("[Orva] Application initialized\n"), std::string::npos) << created;
    // The first start has multisampling off: no pipeline is attempted that
    // has no program at one sample.
    EXPECT_EQ(shell.settings.record.msaa, 0);
    EXPECT_EQ(created.find("failed to create"), std::string::npos) << created;

    const uint32_t end_dl = 0xB8000000;
    std::memcpy(&rdram[0x1000], &end_dl, 4);
    OSTask task{};
    task.type = didurarizod::kOsTaskAudio;
    task.ucode = 0x04001234;
    task.data_ptr = 0x80001000;
    ::testing::internal::CaptureStderr();
    context->send_dl(&task);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // A change of microcode is told once; addresses compare by their low
    // 26 bits.
    task.type = didurarizod::kOsTaskGraphics;
    ::testing::internal::CaptureStderr();
    context->send_dl(&task);
    task.ucode |= 0x80000000;
    context->send_dl(&task);
    const std::string told = ::testing::internal::GetCapturedStderr();
    const std::string line =
        "[Orva] ucode change at send_dl #1: text 0x00001234 data 0x00000000 (was 0x00000000/0x00000000)\n";
    EXPECT_EQ(told.find(line), 0u) << told;
    EXPECT_EQ(told.find("[Orva] ucode change", line.size()), std::string::npos) << told;

    context->update_screen();
    context->shutdown();
    EXPECT_FALSE(context->valid());
    // After shutdown every call does nothing.
    context->send_dl(&task);
    context->update_screen();
    // The configuration written at set-up, on its own thread.
    EXPECT_EQ(Orva::ConfigurationWriter::shared()
                  .writes()
                  .finish(std::chrono::steady_clock::now() + std::chrono::seconds(30))
                  .written,
              didurarizod::error_handling::Written::Done);
    EXPECT_TRUE(std::filesystem::exists(home / ".taviks_revar_zadove" / "orva.json") ||
                std::filesystem::exists(home / ".config" / ".taviks_revar_zadove" / "orva.json"));
}

// F9 dumps the next task's list in full, with the microcode family the
// renderer chose for it and by that family's decoders; TAVIK_DLDUMP dumps a
// summary of every N-th task, whose place a pending request takes.
TEST_F(RendererContextTest, DumpsTheDisplayListOnRequestAndEveryNthTask) {
    setenv("TAVIK_DLDUMP", "2", 1);
    ::testing::internal::CaptureStderr();
    auto context = create_render_context();
    const std::string created = ::testing::internal::GetCapturedStderr();
    unsetenv("TAVIK_DLDUMP");
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;

    // A microcode the renderer knows by the name in its data, whose list
    // ends with its own end command: memory of zeros behind it would go on
    // as no-ops under another family's decoders.
    const uint32_t end_dl = 0xDF000000;
    std::memcpy(&rdram[0x1000], &end_dl, 4);
    const std::string name = "RSP Gfx F3DEX 2.0 test\n";
    for (size_t i = 0; i < name.size(); i++) rdram[(0x2000 + i) ^ 3] = uint8_t(name[i]);
    OSTask task{};
    task.type = didurarizod::kOsTaskGraphics;
    task.ucode = 0x1234;
    task.ucode_data = 0x80002000;
    task.data_ptr = 0x80001000;
    SDL_KeyboardEvent f9{};
    f9.type = SDL_KEYDOWN;
    f9.keysym.scancode = SDL_SCANCODE_F9;
    const struct {
        bool request;
        size_t walks;
        bool verbose;
    } tasks[] = {
        {false, 0, false}, {false, 1, false}, {true, 1, true}, {true, 1, true}, {false, 0, false}, {false, 1, false},
    };
    int number = 0;
    for (const auto& t : tasks) {
        SCOPED_TRACE(++number);
        ::testing::internal::CaptureStderr();
        if (t.request) shell.window.handle_hotkey(f9);
        context->send_dl(&task);
        const std::string out = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(count_of(out, "[dl] frame " + std::to_string(number) + ": walking DL 0x80001000 as F3DEX2\n"),
                  t.walks)
            << out;
        EXPECT_EQ(count_of(out, "[dl]   stopped at 0x80001000: the end of the list\n[dl]   1 commands: ENDDL=1\n"),
                  t.walks)
            << out;
        EXPECT_EQ(count_of(out, "[dl] task ucode text 0x00001234 data 0x00002000 -> Orva GBI F3DEX2\n"),
                  t.verbose ? 1u : 0u)
            << out;
        EXPECT_EQ(count_of(out, "[dl] 80001000 DF000000 00000000 ENDDL\n"), t.verbose ? 1u : 0u) << out;
    }
    EXPECT_FALSE(shell.window.requests.dl_dump.load()) << "every request was served";
    context->shutdown();
}

}  // namespace

namespace {

TEST_F(RendererContextTest, FiftyContextsStartAndStopTheirThreadsCleanly) {
    // Every start and stop of the renderer's threads: a stop flag that a
    // waiting thread could miss hangs one of these shutdowns.
    for (int i = 0; i < 50; i++) {
        ::testing::internal::CaptureStderr();
        auto context = create_render_context();
        const std::string created = ::testing::internal::GetCapturedStderr();
        if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
        context->update_screen();
        context->shutdown();
        EXPECT_FALSE(context->valid()) << i;
    }
}

// Reads back every picture the context's window is given.
class WindowCapture : public Orva::PresentOverlay {
public:
    explicit WindowCapture(kiln::RenderDevice* device) : device(device) {}

    void draw(kiln::RenderCommandList* list, kiln::RenderFramebuffer* framebuffer,
              kiln::RenderTexture* texture) override {
        std::lock_guard<std::mutex> lock(mutex);
        width = framebuffer->getWidth();
        height = framebuffer->getHeight();
        buffer = device->createBuffer(kiln::RenderBufferDesc::ReadbackBuffer(uint64_t(width) * height * 4));
        list->barriers(kiln::RenderBarrierStage::COPY,
                       kiln::RenderTextureBarrier{texture, kiln::RenderTextureLayout::COPY_SOURCE});
        list->copyTextureRegion(kiln::RenderTextureCopyLocation::PlacedFootprint(
                                    buffer.get(), kiln::RenderFormat::B8G8R8A8_UNORM, width, height, 1, width),
                                kiln::RenderTextureCopyLocation::Subresource(texture));
        list->barriers(kiln::RenderBarrierStage::GRAPHICS,
                       kiln::RenderTextureBarrier{texture, kiln::RenderTextureLayout::COLOR_WRITE});
    }

    // The B, G, R, A bytes of the last picture's pixel.
    uint32_t pixel(uint32_t x, uint32_t y) {
        std::lock_guard<std::mutex> lock(mutex);
        if (buffer == nullptr || x >= width || y >= height) return 0;
        uint32_t value = 0;
        std::memcpy(&value, static_cast<const uint8_t*>(buffer->map()) + (size_t(y) * width + x) * 4, 4);
        buffer->unmap();
        return value;
    }

    kiln::RenderDevice* device;
    std::mutex mutex;
    std::unique_ptr<kiln::RenderBuffer> buffer;
    uint32_t width = 0, height = 0;
};

TEST_F(RendererContextTest, AScreenUpdateShowsThePictureInTheWindow) {
    ::testing::internal::CaptureStderr();
    auto context = create_render_context();
    const std::string created = ::testing::internal::GetCapturedStderr();
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
    Orva::Application* app = context->application();
    WindowCapture capture(app->device.get());
    {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        app->presentQueue->overlay = &capture;
    }

    // A 320 x 240 16-bit picture at 0x200000, red on the left, blue on the
    // right, kept as the console's halfwords in host-order words.
    constexpr uint32_t kPicture = 0x200000;
    for (uint32_t i = 0; i < 320 * 240; i++) {
        const uint16_t texel = (i % 320) < 160 ? 0xF801 : 0x003F;
        std::memcpy(&rdram[(kPicture + i * 2) ^ 2], &texel, 2);
    }
    // The registers of the screen update, as the VI Thread hands them over.
    auto& regs = const_cast<didurarizod::ViRegs&>(didurarizod::renderer::get_vi_regs());
    const didurarizod::ViRegs saved = regs;
    regs = {};
    regs[didurarizod::VI_CONTROL] = 2;
    regs[didurarizod::VI_ORIGIN] = kPicture + 640;
    regs[didurarizod::VI_WIDTH] = 320;
    regs[didurarizod::VI_H_START] = (0x6C << 16) | (0x6C + 320);
    regs[didurarizod::VI_V_START] = (0x25 << 16) | (0x25 + 476);
    regs[didurarizod::VI_X_SCALE] = 0x400;
    regs[didurarizod::VI_Y_SCALE] = 0x400;
    context->update_screen();
    app->presentQueue->waitForPresentId(app->lastPresentId());
    app->presentQueue->waitForIdle();
    regs = saved;

    // The window is 320 x 240 like the picture: left red, right blue (the
    // edges of the filtered halves aside).
    EXPECT_EQ(capture.width, 320u);
    EXPECT_EQ(capture.height, 240u);
    EXPECT_EQ(capture.pixel(40, 120), 0xFFFF0000u);
    EXPECT_EQ(capture.pixel(280, 120), 0xFF0000FFu);
    {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        app->presentQueue->overlay = nullptr;
    }
    capture.buffer.reset();  // before the device it came from goes
    context->shutdown();
}

// While the game is paused the last picture is shown again (so the
// overlay over it keeps being drawn), whatever console memory holds now;
// the screens right after the pause show it again when the game made no
// new one, so a closed overlay does not stay on screen.
TEST_F(RendererContextTest, APausedGameShowsItsLastPictureAgain) {
    ::testing::internal::CaptureStderr();
    auto context = create_render_context();
    const std::string created = ::testing::internal::GetCapturedStderr();
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
    Orva::Application* app = context->application();
    WindowCapture capture(app->device.get());
    {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        app->presentQueue->overlay = &capture;
    }
    constexpr uint32_t kPicture = 0x200000;
    auto paint = [&](uint16_t texel) {
        for (uint32_t i = 0; i < 320 * 240; i++) std::memcpy(&rdram[(kPicture + i * 2) ^ 2], &texel, 2);
    };
    auto& regs = const_cast<didurarizod::ViRegs&>(didurarizod::renderer::get_vi_regs());
    const didurarizod::ViRegs saved = regs;
    regs = {};
    regs[didurarizod::VI_CONTROL] = 2;
    regs[didurarizod::VI_ORIGIN] = kPicture + 640;
    regs[didurarizod::VI_WIDTH] = 320;
    regs[didurarizod::VI_H_START] = (0x6C << 16) | (0x6C + 320);
    regs[didurarizod::VI_V_START] = (0x25 << 16) | (0x25 + 476);
    regs[didurarizod::VI_X_SCALE] = 0x400;
    regs[didurarizod::VI_Y_SCALE] = 0x400;
    auto update = [&] {
        context->update_screen();
        app->presentQueue->waitForPresentId(app->lastPresentId());
        app->presentQueue->waitForIdle();
    };

    paint(0xF801);  // red
    update();
    const uint64_t first = app->lastPresentId();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(capture.pixel(160, 120), 0xFFFF0000u);

    game_pause::set_paused(true);
    paint(0x003F);  // blue, not shown while paused
    update();
    EXPECT_GT(app->lastPresentId(), first);
    EXPECT_TRUE(app->presentQueue->presents[app->presentQueue->previousWriteCursor()].repeat);
    EXPECT_EQ(capture.pixel(160, 120), 0xFFFF0000u);

    game_pause::set_paused(false);
    update();  // the blue picture is new: shown
    EXPECT_EQ(capture.pixel(160, 120), 0xFF0000FFu);
    const uint64_t shown = app->lastPresentId();
    update();  // nothing new, still right after the pause: shown again
    EXPECT_GT(app->lastPresentId(), shown);
    const uint64_t again = app->lastPresentId();
    update();
    update();  // nothing new, long after the pause: no present
    EXPECT_EQ(app->lastPresentId(), again);
    regs = saved;
    {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        app->presentQueue->overlay = nullptr;
    }
    capture.buffer.reset();  // before the device it came from goes
    context->shutdown();
}

// Held, the picture is presented again only for the first screens of the
// pause and after an input or window event: a game left paused costs no
// presents, and so no CPU on a software device.
TEST_F(RendererContextTest, APausedGamePresentsOnlyAfterItsStartAndAfterEvents) {
    ::testing::internal::CaptureStderr();
    auto context = create_render_context();
    const std::string created = ::testing::internal::GetCapturedStderr();
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
    expect_presents_of_a_still_picture(*context, true,
                                       {
                                           {"first screen of the pause", false, true},
                                           {"second", false, true},
                                           {"third", false, true},
                                           {"nothing happened since", false, false},
                                           {"still nothing", false, false},
                                           {"after an event", true, true},
                                           {"settling", false, true},
                                           {"settling", false, true},
                                           {"nothing again", false, false},
                                       });
    context->shutdown();
}

// A running game whose picture stands still makes no new present: after an
// input or window event the last picture is presented again for the next
// screens, so that a change of the overlay over it shows at once, as over a
// held game.
TEST_F(RendererContextTest, AStillPictureIsPresentedAgainAfterEvents) {
    ::testing::internal::CaptureStderr();
    auto context = create_render_context();
    const std::string created = ::testing::internal::GetCapturedStderr();
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
    ASSERT_FALSE(game_pause::is_paused());
    expect_presents_of_a_still_picture(*context, false,
                                       {
                                           {"the same picture", false, false},
                                           {"still the same", false, false},
                                           {"after an event", true, true},
                                           {"settling", false, true},
                                           {"settling", false, true},
                                           {"nothing since", false, false},
                                           {"after another event", true, true},
                                       });
    context->shutdown();
}

// The renderer's configuration that cannot be written at a first start (a
// file stands where its folder would be): told at once, in a notice the
// game goes on after, the same fact again in no box, and by the end,
// which says what was at stake: the first start's own write could not be
// written, a change the user made in the developer tools is lost. Each run
// in a process of its own, which the end ends.
TEST(RendererContextEndTest, AConfigurationThatCannotBeWrittenIsToldAtOnceAndByTheEnd) {
    const struct {
        const char* name;
        bool userChange;
        std::string lost;
    } cases[] = {
        {"the first start's own write", false, ""},
        {"a change of the user's after it", true,
         " What was changed in it in this run since the last write that reached the file is lost."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zadove::test::TempDir home;
        zadove::test::write_text_file(home / ".taviks_revar_zadove", "a file where the folder would be");
        const zadove::test::ChildRun run = zadove::test::run_in_child(
            [&] {
                setenv("HOME", home.path().c_str(), 1);
                if (!zadove::test::start_window_video().empty()) return 77;
                SDL_Window* window = SDL_CreateWindow("renderer context end test", 0, 0, 320, 240,
                                                      SDL_WINDOW_VULKAN | SDL_WINDOW_HIDDEN);
                if (window == nullptr) return 77;
                didurarizod::error_handling::set_callbacks({[](const char* text) {
                    std::printf("box: %s\n--\n", text);
                    std::fflush(stdout);
                }});
                Shell shell{"shell_tests"};
                std::vector<uint8_t> rdram(8u << 20, 0);
                OrvaRendererContext context(rdram.data(), window, shell.settings.record, shell.overlay,
                                            shell.window.requests);
                if (!context.valid()) return 77;
                const auto written = [] {
                    return Orva::ConfigurationWriter::shared()
                        .writes()
                        .finish(std::chrono::steady_clock::now() + std::chrono::seconds(30))
                        .written;
                };
                if (written() != didurarizod::error_handling::Written::Failed) return 3;
                if (c.userChange) {
                    // As the developer tools hand a change over.
                    context.application()->saveUsersConfiguration();
                    if (written() != didurarizod::error_handling::Written::Failed) return 5;
                }
                didurarizod::error_handling::end(0);
            },
            120);
        ASSERT_TRUE(zadove::test::exited(run));
        if (run.exit_code == 77) GTEST_SKIP() << "no renderer here: " << run.output;
        EXPECT_EQ(run.exit_code, 1) << run.output;
        const std::string failed = "Failed to write to the renderer's configuration file " +
                                   (home / ".taviks_revar_zadove" / "orva.json").string() + " (Not a directory).";
        const std::string notice =
            "box: " + failed +
            " The game goes on once this box is closed, but what is changed in it is not kept until a write "
            "reaches the file: each change tries again.\n--\n";
        EXPECT_EQ(count_of(run.output, notice), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "box: " + failed + c.lost + "\n\nThe program ends.\n--\n"), 1u) << run.output;
        EXPECT_EQ(count_of(run.output, "box: "), 2u) << run.output;
    }
}

}  // namespace
