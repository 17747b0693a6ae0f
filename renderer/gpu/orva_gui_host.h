// The immediate-mode GUI's host on the renderer's device: the GUI context,
// its SDL platform backend and its Vulkan renderer backend, and the draw of
// a finished GUI frame over whatever a framebuffer already holds. The GUI's
// owners build frames on their own thread; the present thread draws them.
#pragma once

#include <SDL2/SDL.h>
#include <kiln/kiln.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "orva_configuration.h"

struct ImGuiContext;

namespace Orva {

struct RenderWorker;

class Inspector {
public:
    // Draws into the swap chain's textures, on its command queue.
    Inspector(kiln::RenderDevice* device, kiln::RenderSwapChain* swapChain, UserConfiguration::GraphicsAPI graphicsAPI,
              SDL_Window* window);
    // Draws into framebuffers whose one colour attachment has `targetFormat`
    // and whose lists run on `commandQueue` (a target of the host's own).
    Inspector(kiln::RenderDevice* device, kiln::RenderCommandQueue* commandQueue, kiln::RenderFormat targetFormat,
              UserConfiguration::GraphicsAPI graphicsAPI, SDL_Window* window);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    // The GUI's layout file; none is read or written until one is given. It
    // is read at once and written whenever the GUI asks for it.
    void setIniPath(const std::filesystem::path& path);
    std::filesystem::path iniPath;
    // The words that told the layout's last write, when it failed; empty
    // once one reached the file. Read while a frame is built.
    const std::string& layoutWriteFailure() const { return layoutFailure; }

    // Starts a GUI frame: takes the frame lock, which stays held until
    // endFrame, and runs the backends' frames and the GUI's NewFrame.
    void newFrame(RenderWorker* worker);
    // The first half of newFrame, for callers that feed input of their own
    // between the backends' frames and ImGui::NewFrame(), which they call.
    void beginBackendFrame();
    // Renders the GUI frame and releases the frame lock.
    void endFrame();

    // Records the last finished GUI frame into `commandList`, over the
    // framebuffer set on it (its colour format the host's target format).
    // The lists of earlier draws must have finished on the GPU: the font
    // texture and the vertex buffers are replaced in place.
    void draw(kiln::RenderCommandList* commandList);

    // True when the GUI takes the event: a key event while it wants the
    // keyboard, a mouse event while it wants the mouse.
    bool handleSdlEvent(const SDL_Event* event);

    // The backend's result check: reports a failure and goes on.
    static void checkVulkanResult(int32_t result);

    // Tells hosts apart for the lifetime of the program, where a new host
    // may well take the address of one destroyed before it.
    uint64_t serial() const { return serialNumber; }
    bool usesVulkan() const { return graphicsAPI == UserConfiguration::GraphicsAPI::Vulkan; }
    ImGuiContext* guiContext() const { return context; }

private:
    void initVulkanBackend();
    void saveLayout();
    bool layoutKept = false;
    std::string layoutFailure;
    void uploadFonts(kiln::RenderCommandList* commandList);

    kiln::RenderDevice* device = nullptr;
    kiln::RenderSwapChain* swapChain = nullptr;
    kiln::RenderCommandQueue* commandQueue = nullptr;
    kiln::RenderFormat targetFormat = kiln::RenderFormat::UNKNOWN;
    UserConfiguration::GraphicsAPI graphicsAPI = UserConfiguration::GraphicsAPI::Automatic;
    SDL_Window* window = nullptr;
    // Filled only by a user of the host that shows a texture of its own.
    std::unique_ptr<kiln::RenderTexture> texture;
    struct VulkanContext;
    std::unique_ptr<VulkanContext> vulkan;
    ImGuiContext* context = nullptr;
    uint64_t serialNumber = 0;
    // The atlas was built on the CPU and its texture not yet uploaded.
    bool fontsChanged = false;
    bool fontsUploaded = false;
    // The frame lock: taken only under the present queue's inspector mutex
    // (when the host is in its slot), never with the shared resources'
    // configuration mutex held.
    std::mutex mutex;
};

}  // namespace Orva
