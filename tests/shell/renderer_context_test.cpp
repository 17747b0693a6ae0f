// The display-list dump of the renderer context, over console memory of the
// test's own.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "didurarizod/threads.h"
#include "renderer_context.h"
#include "zadove_test/window_video.h"

namespace {

constexpr uint32_t kBase = 0x80000000;

class DisplayListDumpTest : public ::testing::Test {
protected:
    // One command at a console address, as host-order words.
    void command(uint32_t address, uint32_t w0, uint32_t w1) {
        std::memcpy(&rdram[address - kBase], &w0, 4);
        std::memcpy(&rdram[address - kBase + 4], &w1, 4);
    }
    std::string dump(uint32_t address, bool verbose) {
        ::testing::internal::CaptureStderr();
        dump_dl_summary(rdram.data(), address, 7, verbose);
        return ::testing::internal::GetCapturedStderr();
    }
    static std::string lastLine(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines.empty() ? "" : lines.back();
    }

    std::vector<uint8_t> rdram = std::vector<uint8_t>(8u << 20, 0);
};

TEST_F(DisplayListDumpTest, ACallReturnsAndTheWalkEndsAtTheTopLevelEnd) {
    command(0x80001000, 0x06000000, 0x80002000);
    command(0x80001008, 0xB8000000, 0);
    command(0x80002000, 0xB8000000, 0);
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("[dl] frame 7: walking DL 0x80001000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[dl]   DL call 0x80002000 -> 0x80002000\n"), std::string::npos) << out;
    EXPECT_EQ(lastLine(out), "[dl]   3 commands: DL=1 ENDDL=2");
}

TEST_F(DisplayListDumpTest, NineteenNestedCallsStopAfterTheEighteenthPush) {
    for (uint32_t i = 0; i < 19; i++) command(0x80001000 + 0x100 * i, 0x06000000, 0x80001000 + 0x100 * (i + 1));
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("[dl]   DL stack overflow\n"), std::string::npos) << out;
    EXPECT_EQ(lastLine(out), "[dl]   19 commands: DL=19");
}

TEST_F(DisplayListDumpTest, SegmentedAddressesUseTheSegmentBaseAndUnnamedOpcodesAreCounted) {
    command(0x80001000, 0xBC000006 | (3u << 10), 0x00200000);
    command(0x80001008, 0x06000000, 0x03000040);
    command(0x80001010, 0x07000000, 0);
    command(0x80001018, 0xB8000000, 0);
    command(0x80200040, 0xB8000000, 0);
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("DL call 0x03000040 -> 0x80200040\n"), std::string::npos) << out;
    EXPECT_EQ(lastLine(out), "[dl]   5 commands: DL=1 op07=1 ENDDL=2 MOVEWORD=1");
}

TEST_F(DisplayListDumpTest, AnAddressOutsideRdramStopsTheWalk) {
    const std::string start = dump(0x00001000, false);
    EXPECT_NE(start.find("[dl]   bad DL address 0x00001000, stopping\n"), std::string::npos) << start;
    EXPECT_EQ(lastLine(start), "[dl]   0 commands:");
    command(0x80001000, 0x06010000, 0x80900000);
    const std::string branch = dump(0x80001000, false);
    EXPECT_NE(branch.find("DL branch 0x80900000 -> 0x80900000\n"), std::string::npos) << branch;
    EXPECT_NE(branch.find("[dl]   bad DL address 0x80900000, stopping\n"), std::string::npos) << branch;
}

TEST_F(DisplayListDumpTest, VerboseLinesNameEachCommandAndShowTheRecordsTheyPointTo) {
    command(0x80001000, 0x03860010, 0x80003000);
    command(0x80001008, 0xB8000000, 0);
    for (uint32_t i = 0; i < 6; i++) {
        const uint32_t value = 0x11110000 + i;
        std::memcpy(&rdram[0x3000 + 4 * i], &value, 4);
    }
    const std::string out = dump(0x80001000, true);
    EXPECT_NE(out.find("[dl] 80001000 03860010 80003000 MOVEMEM\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[dl]            -> 80003000: 11110000 11110001 11110002 11110003 11110004 11110005\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[dl] 80001008 B8000000 00000000 ENDDL\n"), std::string::npos) << out;
}

TEST_F(DisplayListDumpTest, AMicrocodeLoadShowsTheNextCommandsRaw) {
    command(0x80001000, 0xB4000000, 0x00400000);
    command(0x80001008, 0xAF000FFF, 0x00500000);
    command(0x80001010, 0xE7000000, 0);
    command(0x80001018, 0xB8000000, 0);
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("LOAD_UCODE text=0x00500000 data=0x00400000 (size 0x1000); next commands raw:\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[dl]     raw E7000000 00000000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[dl]     raw B8000000 00000000\n"), std::string::npos) << out;
}

TEST(GbiNameTest, NamesTheCommandBytesItKnowsAndNoOther) {
    EXPECT_STREQ(gbi1_name(0xB8), "ENDDL");
    EXPECT_STREQ(gbi1_name(0xE9), "RDPFULLSYNC");
    EXPECT_STREQ(gbi1_name(0x09), "SPRITE2D_BASE");
    EXPECT_EQ(gbi1_name(0x02), nullptr);
    EXPECT_EQ(gbi1_name(0xF1), nullptr);
}

}  // namespace

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "didurarizod/os_types.h"
#include "orva_application.h"
#include "window.h"

namespace {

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

    std::filesystem::path home;
    std::string previousHome;
    SDL_Window* window = nullptr;
    std::vector<uint8_t> rdram = std::vector<uint8_t>(8u << 20, 0);
};

TEST_F(RendererContextTest, TakesGraphicsTasksOnlyAndEndsOnShutdown) {
    ::testing::internal::CaptureStderr();
    auto context = create_render_context(rdram.data(), window, false);
    const std::string created = ::testing::internal::GetCapturedStderr();
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
    EXPECT_EQ(context->get_setup_result(), 0);
    EXPECT_EQ(context->get_chosen_api(), 2);
    EXPECT_NE(created.find("[Orva] Application initialized\n"), std::string::npos) << created;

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

    g_vi_origin = 0;
    context->update_screen();
    context->shutdown();
    EXPECT_FALSE(context->valid());
    // After shutdown every call does nothing.
    context->send_dl(&task);
    context->update_screen();
    EXPECT_TRUE(std::filesystem::exists(home / ".taviks_revar_zadove" / "orva.json") ||
                std::filesystem::exists(home / ".config" / ".taviks_revar_zadove" / "orva.json"));
}

}  // namespace

namespace {

TEST_F(RendererContextTest, FiftyContextsStartAndStopTheirThreadsCleanly) {
    // Every start and stop of the renderer's threads: a stop flag that a
    // waiting thread could miss hangs one of these shutdowns.
    for (int i = 0; i < 50; i++) {
        ::testing::internal::CaptureStderr();
        auto context = create_render_context(rdram.data(), window, false);
        const std::string created = ::testing::internal::GetCapturedStderr();
        if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
        context->update_screen();
        context->shutdown();
        EXPECT_FALSE(context->valid()) << i;
    }
}

}  // namespace

#include <mutex>

#include "didurarizod/vi.h"
#include "orva_gpu_present_queue.h"
#include "orva_state.h"

namespace {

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
    auto context = create_render_context(rdram.data(), window, false);
    const std::string created = ::testing::internal::GetCapturedStderr();
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
    auto* orva = static_cast<OrvaRendererContext*>(context.get());
    Orva::Application* app = orva->application();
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
    app->presentQueue->waitForPresentId(app->state->presentCounter);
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
    auto context = create_render_context(rdram.data(), window, false);
    const std::string created = ::testing::internal::GetCapturedStderr();
    if (!context->valid()) GTEST_SKIP() << "no renderer here: " << created;
    Orva::Application* app = static_cast<OrvaRendererContext*>(context.get())->application();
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
        app->presentQueue->waitForPresentId(app->state->presentCounter);
        app->presentQueue->waitForIdle();
    };

    paint(0xF801);  // red
    update();
    const uint64_t first = app->state->presentCounter;
    ASSERT_NE(first, 0u);
    EXPECT_EQ(capture.pixel(160, 120), 0xFFFF0000u);

    game_pause::set_paused(true);
    paint(0x003F);  // blue, not shown while paused
    update();
    EXPECT_GT(app->state->presentCounter, first);
    EXPECT_TRUE(app->presentQueue->presents[app->presentQueue->previousWriteCursor()].repeat);
    EXPECT_EQ(capture.pixel(160, 120), 0xFFFF0000u);

    game_pause::set_paused(false);
    update();  // the blue picture is new: shown
    EXPECT_EQ(capture.pixel(160, 120), 0xFF0000FFu);
    const uint64_t shown = app->state->presentCounter;
    update();  // nothing new, still right after the pause: shown again
    EXPECT_GT(app->state->presentCounter, shown);
    const uint64_t again = app->state->presentCounter;
    update();
    update();  // nothing new, long after the pause: no present
    EXPECT_EQ(app->state->presentCounter, again);
    regs = saved;
    {
        std::lock_guard<std::mutex> lock(app->presentQueue->inspectorMutex);
        app->presentQueue->overlay = nullptr;
    }
    capture.buffer.reset();  // before the device it came from goes
    context->shutdown();
}

}  // namespace
