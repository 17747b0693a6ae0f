// The GUI host drawing finished GUI frames into an offscreen target of the
// test's own on the validating software device, and deciding which SDL
// events the GUI takes.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "orva_gui_host.h"
#include "safe_file/safe_file.h"
#include "safe_file/test_seams.h"
#include "zadove_test/files.h"
#include "zadove_test/gpu_fixture.h"

namespace kiln::test {
namespace {

using Orva::Inspector;
using API = Orva::UserConfiguration::GraphicsAPI;

constexpr uint32_t kWidth = 32, kHeight = 24;
constexpr uint32_t kClear = 0xFFFF0000;  // opaque blue, red in the lowest byte
constexpr uint32_t kPanel = 0xFF00FF00;  // opaque green

class GuiHostTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        if (HasFatalFailure()) return;
        target = device->createTexture(RenderTextureDesc::ColorTarget(kWidth, kHeight, kFormat));
        const RenderTexture* attachments[] = {target.get()};
        RenderFramebufferDesc desc;
        desc.colorAttachments = attachments;
        desc.colorAttachmentsCount = 1;
        framebuffer = device->createFramebuffer(desc);
        list = queue->createCommandList();
    }
    void TearDown() override {
        inspector.reset();
        list.reset();
        framebuffer.reset();
        target.reset();
        GpuTest::TearDown();
    }

    void makeHost(API api) {
        inspector = std::make_unique<Inspector>(device.get(), queue.get(), kFormat, api, nullptr);
        ImGuiStyle& style = ImGui::GetStyle();
        // Exact edges: no feathered fills, no rounding or borders.
        style.AntiAliasedFill = false;
        style.AntiAliasedLines = false;
        style.WindowRounding = 0.0f;
        style.WindowBorderSize = 0.0f;
        style.WindowMinSize = ImVec2(1.0f, 1.0f);
        style.Colors[ImGuiCol_WindowBg] = ImVec4(0.0f, 1.0f, 0.0f, 1.0f);
    }

    // One GUI frame: `build` runs between newFrame and endFrame.
    template <typename Build>
    void guiFrame(Build build) {
        ImGui::SetCurrentContext(inspector->guiContext());
        ImGui::GetIO().DisplaySize = ImVec2(float(kWidth), float(kHeight));
        inspector->newFrame(nullptr);
        build();
        inspector->endFrame();
    }

    // Clears the target, lets the host draw over it, reads it back. With
    // `passEnded` a barrier after the clear has ended the list's render
    // pass, so the host must begin one over the framebuffer itself.
    std::vector<uint32_t> present(bool passEnded = false) {
        list->begin();
        const RenderTextureBarrier toWrite{target.get(), RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, toWrite);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, RenderColor{0.0f, 0.0f, 1.0f, 1.0f});
        if (passEnded) list->barriers(RenderBarrierStage::GRAPHICS, toWrite);
        inspector->draw(list.get());
        list->end();
        submitAndWait(list.get());
        const std::vector<uint8_t> bytes = readTexture(target.get(), kWidth, kHeight, kFormat);
        std::vector<uint32_t> pixels(kWidth * kHeight);
        std::memcpy(pixels.data(), bytes.data(), pixels.size() * 4);
        return pixels;
    }
    static uint32_t at(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) { return pixels[y * kWidth + x]; }

    static void panel(float x, float y, float w, float h) {
        ImGui::SetNextWindowPos(ImVec2(x, y));
        ImGui::SetNextWindowSize(ImVec2(w, h));
        ImGui::Begin("panel", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs);
        ImGui::End();
    }

    static constexpr RenderFormat kFormat = RenderFormat::R8G8B8A8_UNORM;
    std::unique_ptr<RenderTexture> target;
    std::unique_ptr<RenderFramebuffer> framebuffer;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<Inspector> inspector;
};

TEST_F(GuiHostTest, AWindowIsDrawnOverTheFrameExactlyWhereItLies) {
    makeHost(API::Vulkan);
    guiFrame([] { panel(8, 4, 20, 12); });
    for (bool passEnded : {false, true}) {
        SCOPED_TRACE(passEnded ? "render pass ended before the draw" : "render pass open");
        const std::vector<uint32_t> pixels = present(passEnded);
        for (uint32_t y = 0; y < kHeight; y++) {
            for (uint32_t x = 0; x < kWidth; x++) {
                const bool inside = x >= 8 && x < 28 && y >= 4 && y < 16;
                ASSERT_EQ(at(pixels, x, y), inside ? kPanel : kClear) << "pixel " << x << ", " << y;
            }
        }
    }
}

TEST_F(GuiHostTest, NothingIsDrawnWithoutAWindowOrWithoutVulkan) {
    struct Case {
        const char* name;
        API api;
        bool window;
    };
    const Case cases[] = {
        {"an empty frame", API::Vulkan, false},
        {"a window on another graphics interface", API::Automatic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeHost(c.api);
        guiFrame([&] {
            if (c.window) panel(0, 0, float(kWidth), float(kHeight));
        });
        const std::vector<uint32_t> pixels = present();
        EXPECT_EQ(std::vector<uint32_t>(pixels.size(), kClear), pixels);
        inspector.reset();
    }
}

TEST_F(GuiHostTest, ADrawBeforeTheFirstFrameRecordsNothing) {
    makeHost(API::Vulkan);
    const std::vector<uint32_t> pixels = present();
    EXPECT_EQ(std::vector<uint32_t>(pixels.size(), kClear), pixels);
}

TEST_F(GuiHostTest, TheFinishedFrameIsDrawnAgainForEveryScreen) {
    makeHost(API::Vulkan);
    guiFrame([] { panel(0, 0, 4, 4); });
    for (int screen = 0; screen < 3; screen++) {
        SCOPED_TRACE(screen);
        const std::vector<uint32_t> pixels = present();
        EXPECT_EQ(at(pixels, 1, 1), kPanel);
        EXPECT_EQ(at(pixels, 5, 5), kClear);
    }
}

// Pixels the white text lit: red comes only from the text.
uint32_t litPixels(const std::vector<uint32_t>& pixels) {
    uint32_t lit = 0;
    for (uint32_t pixel : pixels)
        if ((pixel & 0xFF) > 0x80) lit++;
    return lit;
}

TEST_F(GuiHostTest, AFontAddedAfterTheFirstUploadIsUploadedAgainAndTextIsDrawnWithIt) {
    ImFontConfig large;
    large.SizePixels = 20.0f;
    const auto text = [] { ImGui::GetForegroundDrawList()->AddText(ImVec2(1, 1), 0xFFFFFFFF, "WM"); };
    const auto largeText = [&] {
        ImGui::PushFont(ImGui::GetIO().Fonts->Fonts[1]);
        text();
        ImGui::PopFont();
    };

    // Both fonts there from the start: one upload.
    makeHost(API::Vulkan);
    ImGui::GetIO().Fonts->AddFontDefault();
    ImGui::GetIO().Fonts->AddFontDefault(&large);
    guiFrame(largeText);
    const std::vector<uint32_t> expected = present();
    inspector.reset();

    // The large font added after the default one went up.
    makeHost(API::Vulkan);
    guiFrame(text);
    const uint32_t small = litPixels(present());
    EXPECT_GT(small, 0u);
    ImGui::GetIO().Fonts->AddFontDefault(&large);
    guiFrame(largeText);
    const std::vector<uint32_t> pixels = present();
    EXPECT_GT(litPixels(pixels), small);
    EXPECT_EQ(pixels, expected);
}

// The events the GUI takes, with the platform backend on a real window.
class GuiHostEventTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
    void SetUp() override {
        window = SDL_CreateWindow("gui host", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        inspector = std::make_unique<Inspector>(nullptr, nullptr, RenderFormat::UNKNOWN, API::Automatic, window);
    }
    void TearDown() override {
        inspector.reset();
        if (window != nullptr) SDL_DestroyWindow(window);
    }
    template <typename Build>
    void guiFrames(int n, Build build) {
        for (int i = 0; i < n; i++) {
            inspector->newFrame(nullptr);
            build();
            inspector->endFrame();
        }
    }
    bool send(uint32_t type) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) e.key.keysym.scancode = SDL_SCANCODE_DOWN;
        if (type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP) e.button.button = SDL_BUTTON_LEFT;
        if (type == SDL_MOUSEWHEEL) e.wheel.y = 1;
        if (type == SDL_WINDOWEVENT) e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        return inspector->handleSdlEvent(&e);
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<Inspector> inspector;
};

TEST_F(GuiHostEventTest, KeysAndMouseGoToTheGuiOnlyWhileItWantsThem) {
    struct Case {
        uint32_t type;
        bool idle, focusedWindow, openPopup;
    };
    // Mouse motion is read by the backend each frame, never taken from the
    // event; window and controller events always pass on.
    const Case cases[] = {
        {SDL_KEYDOWN, false, true, true},          {SDL_KEYUP, false, true, true},
        {SDL_MOUSEBUTTONDOWN, false, false, true}, {SDL_MOUSEBUTTONUP, false, false, false},
        {SDL_MOUSEWHEEL, false, false, true},      {SDL_MOUSEMOTION, false, false, false},
        {SDL_WINDOWEVENT, false, false, false},    {SDL_CONTROLLERBUTTONDOWN, false, false, false},
    };
    const auto focused = [] {
        ImGui::SetNextWindowFocus();
        ImGui::Begin("settings");
        ImGui::Button("a");
        ImGui::End();
    };
    const auto popup = [] {
        ImGui::OpenPopup("menu");
        if (ImGui::BeginPopup("menu")) {
            ImGui::Text("item");
            ImGui::EndPopup();
        }
    };
    guiFrames(2, [] {});
    for (const Case& c : cases) EXPECT_EQ(send(c.type), c.idle) << "idle, event 0x" << std::hex << c.type;
    // Keyboard navigation of a focused window is what wants the keys.
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    guiFrames(3, focused);
    for (const Case& c : cases) EXPECT_EQ(send(c.type), c.focusedWindow) << "window, event 0x" << std::hex << c.type;
    guiFrames(3, popup);
    for (const Case& c : cases) EXPECT_EQ(send(c.type), c.openPopup) << "popup, event 0x" << std::hex << c.type;
}

TEST_F(GuiHostEventTest, WithoutAWindowNoEventIsTaken) {
    Inspector windowless(nullptr, nullptr, RenderFormat::UNKNOWN, API::Automatic, nullptr);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    EXPECT_FALSE(windowless.handleSdlEvent(&e));
    EXPECT_FALSE(windowless.handleSdlEvent(nullptr));
}

// The layout file goes through the user's-file opener: it is read back at
// once, written at the end, and anything but a regular file under its name
// is neither waited on nor written over.
TEST_F(GuiHostEventTest, TheLayoutIsReadAndWrittenAndAnOddFileIsLeftAsItIs) {
    zadove::test::TempDir dir;
    const std::filesystem::path layout = dir / "orva-imgui.ini";
    zadove::test::write_text_file(layout, "[Window][Probe]\nPos=21,13\nSize=40,30\nCollapsed=0\n");
    inspector->setIniPath(layout);
    ImVec2 pos;
    guiFrames(1, [&] {
        ImGui::Begin("Probe");
        pos = ImGui::GetWindowPos();
        ImGui::End();
    });
    EXPECT_EQ(pos.x, 21.0f);
    EXPECT_EQ(pos.y, 13.0f);
    inspector.reset();
    EXPECT_NE(zadove::test::read_text_file(layout).find("[Window][Probe]\nPos=21,13"), std::string::npos);

    ASSERT_EQ(::mkfifo((dir / "fifo.ini").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "folder.ini");
    for (const char* name : {"fifo.ini", "folder.ini"}) {
        StderrCapture capture;
        auto host = std::make_unique<Inspector>(nullptr, nullptr, RenderFormat::UNKNOWN, API::Automatic, window);
        host->setIniPath(dir / name);
        host->newFrame(nullptr);
        ImGui::Begin("Probe");
        ImGui::End();
        host->endFrame();
        host.reset();
        EXPECT_NE(capture.take().find("is not a file"), std::string::npos) << name;
        const auto kind = std::filesystem::symlink_status(dir / name).type();
        EXPECT_EQ(kind, std::string(name) == "fifo.ini" ? std::filesystem::file_type::fifo
                                                        : std::filesystem::file_type::directory);
    }
}

// A layout that cannot be written is told in the one wording of a failed
// write: another program's hold of its temporary file, or another writer
// that took it, are said as such and not by errno's words alone.
TEST_F(GuiHostEventTest, ALayoutWriteThatFailsSaysWhyInTheWordsOfItsCause) {
    zadove::test::TempDir dir;
    const std::filesystem::path layout = dir / "orva-imgui.ini";
    const std::filesystem::path temp = zadove::test::suffixed(layout, ".temp");
    // Held: another program's write holds the temporary file under its lock.
    const auto hold = [&] {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    };
    // Taken: where locks do not meet, another writer put the temporary file
    // in place as its own while this one flushed it.
    const auto take = [&] {
        safe_file::set_lock_for_tests(0);
        safe_file::on_sync_for_tests([&](const std::filesystem::path& path) {
            if (path == layout) std::filesystem::rename(temp, layout);
        });
        return -1;
    };
    const struct {
        const char* name;
        std::function<int()> arrange;  // a descriptor to close afterwards, or -1
        std::string reason;
        const char* errnoWords;  // what errno alone would have said
    } cases[] = {
        {"held", hold, "another program holds " + temp.string() + ", its own write of the file", "busy"},
        {"taken", take, "another program took its temporary file " + temp.string(), "No such file"},
    };
    safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(1));
    for (const auto& c : cases) {
        std::filesystem::remove(temp);
        auto host = std::make_unique<Inspector>(nullptr, nullptr, RenderFormat::UNKNOWN, API::Automatic, window);
        host->setIniPath(layout);
        host->newFrame(nullptr);
        ImGui::Begin("Probe");
        ImGui::End();
        host->endFrame();
        const int fd = c.arrange();
        StderrCapture capture;
        host.reset();
        const std::string told = capture.take();
        if (fd >= 0) ::close(fd);
        safe_file::on_sync_for_tests({});
        safe_file::set_lock_for_tests(-1);
        EXPECT_EQ(told.rfind("[gui] Failed to write to " + layout.string() + " (" + c.reason, 0), 0u)
            << c.name << ": " << told;
        EXPECT_EQ(told.find(c.errnoWords), std::string::npos) << c.name << ": " << told;
    }
    safe_file::set_other_writer_wait_for_tests(std::chrono::milliseconds(0));
}

TEST(GuiHostResultCheck, OnlyFailuresAreReported) {
    StderrCapture capture;
    Inspector::checkVulkanResult(0);
    Inspector::checkVulkanResult(-4);
    Inspector::checkVulkanResult(5);
    EXPECT_EQ(capture.take(),
              "ImGui Vulkan Backend failed with error code 0xFFFFFFFC.\n"
              "ImGui Vulkan Backend failed with error code 0x5.\n");
}

}  // namespace
}  // namespace kiln::test
