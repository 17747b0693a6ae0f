#include "orva_gui_host.h"

#include <kiln/kiln_vulkan.h>

// The renderer backend is built into this program without prototypes of its
// own: every Vulkan call it makes goes through the entry points volk loaded.
#define IMGUI_IMPL_VULKAN_NO_PROTOTYPES
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_vulkan.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "safe_file/file_rules.h"
#include "safe_file/read_file.h"
#include "safe_file/safe_file.h"

namespace Orva {

struct Inspector::VulkanContext {
    kiln::VulkanDevice* device = nullptr;
    kiln::VulkanCommandQueue* queue = nullptr;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
};

namespace {

PFN_vkVoidFunction loadVulkanFunction(const char* name, void* instance) {
    return vkGetInstanceProcAddr(static_cast<VkInstance>(instance), name);
}

// The backend records into the list's own command buffer, which must then
// be inside a render pass over the list's framebuffer. The list's own
// bookkeeping is kept, so that it ends the pass itself as usual.
void beginTargetPass(kiln::VulkanCommandList* list) {
    if (list->activeRenderPass != VK_NULL_HANDLE) return;
    const kiln::VulkanFramebuffer* framebuffer = list->targetFramebuffer;
    if (framebuffer == nullptr || framebuffer->vk == VK_NULL_HANDLE) return;
    VkRenderPassBeginInfo beginInfo{};
    beginInfo.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
    beginInfo.renderPass = framebuffer->renderPass;
    beginInfo.framebuffer = framebuffer->vk;
    beginInfo.renderArea = {{0, 0}, {framebuffer->width, framebuffer->height}};
    vkCmdBeginRenderPass(list->vk, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);
    list->activeRenderPass = framebuffer->renderPass;
}

// A window layout is a few KiB; anything far past that is not one.
constexpr uint64_t LayoutFileMaximumBytes = 1 << 20;

void endTargetPass(kiln::VulkanCommandList* list) {
    if (list->activeRenderPass == VK_NULL_HANDLE) return;
    vkCmdEndRenderPass(list->vk);
    list->activeRenderPass = VK_NULL_HANDLE;
}

}  // namespace

Inspector::Inspector(kiln::RenderDevice* device, kiln::RenderSwapChain* swapChain,
                     UserConfiguration::GraphicsAPI graphicsAPI, SDL_Window* window)
    : Inspector(
          device, swapChain != nullptr ? static_cast<kiln::VulkanSwapChain*>(swapChain)->commandQueue : nullptr,
          swapChain != nullptr ? static_cast<kiln::VulkanSwapChain*>(swapChain)->format : kiln::RenderFormat::UNKNOWN,
          graphicsAPI, window) {
    this->swapChain = swapChain;
}

Inspector::Inspector(kiln::RenderDevice* device, kiln::RenderCommandQueue* commandQueue,
                     kiln::RenderFormat targetFormat, UserConfiguration::GraphicsAPI graphicsAPI, SDL_Window* window)
    : device(device), commandQueue(commandQueue), targetFormat(targetFormat), graphicsAPI(graphicsAPI), window(window) {
    static std::atomic<uint64_t> serials{0};
    serialNumber = ++serials;
    IMGUI_CHECKVERSION();
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    ImGui::StyleColorsDark();
    // The layout file is the application's to name.
    ImGui::GetIO().IniFilename = nullptr;
    if (window != nullptr) ImGui_ImplSDL2_InitForVulkan(window);
    if (usesVulkan() && device != nullptr && commandQueue != nullptr) {
        vulkan = std::make_unique<VulkanContext>();
        vulkan->device = static_cast<kiln::VulkanDevice*>(device);
        vulkan->queue = static_cast<kiln::VulkanCommandQueue*>(commandQueue);
        ImGui_ImplVulkan_LoadFunctions(&loadVulkanFunction, vulkan->device->renderInterface->instance);
        const VkFormat format = kiln::toVk(targetFormat);
        vulkan->renderPass = kiln::VulkanGraphicsPipeline::createRenderPass(vulkan->device, &format, 1,
                                                                            VK_FORMAT_UNDEFINED, VK_SAMPLE_COUNT_1_BIT);
        vulkan->descriptorPool = kiln::VulkanDescriptorSet::createDescriptorPool(
            vulkan->device, {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1}}, false);
        initVulkanBackend();
    }
}

void Inspector::initVulkanBackend() {
    ImGui_ImplVulkan_InitInfo info{};
    info.Instance = vulkan->device->renderInterface->instance;
    info.PhysicalDevice = vulkan->device->physicalDevice;
    info.Device = vulkan->device->vk;
    info.QueueFamily = vulkan->queue->familyIndex;
    info.Queue = vulkan->queue->queue->vk;
    info.DescriptorPool = vulkan->descriptorPool;
    info.MinImageCount = 2;
    info.ImageCount = 2;
    info.MSAASamples = VK_SAMPLE_COUNT_1_BIT;
    info.CheckVkResultFn = [](VkResult result) { checkVulkanResult(int32_t(result)); };
    ImGui_ImplVulkan_Init(&info, vulkan->renderPass);
}

Inspector::~Inspector() {
    std::lock_guard<std::mutex> lock(mutex);
    // Another host made current since (one that replaces this one) stays so.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    // As the GUI itself would at its end: a change of the last few seconds
    // has not asked for its save yet.
    if (context->SettingsLoaded) saveLayout();
    if (vulkan != nullptr) {
        ImGui_ImplVulkan_Shutdown();
        VkDevice vk = vulkan->device->vk;
        if (vulkan->renderPass != VK_NULL_HANDLE) vkDestroyRenderPass(vk, vulkan->renderPass, nullptr);
        if (vulkan->descriptorPool != VK_NULL_HANDLE) vkDestroyDescriptorPool(vk, vulkan->descriptorPool, nullptr);
        vulkan.reset();
    }
    if (window != nullptr) ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous == context ? nullptr : previous);
    texture.reset();
}

void Inspector::setIniPath(const std::filesystem::path& path) {
    // The GUI would open the file itself with a plain fopen, which waits for
    // ever on a FIFO under the name: the layout goes through the user's-file
    // opener and the crash-safe writer instead, and the GUI is told of none.
    std::lock_guard<std::mutex> lock(mutex);
    iniPath = path;
    ImGui::SetCurrentContext(context);
    safe_file::OpenFile file = safe_file::open_file(path, LayoutFileMaximumBytes);
    std::string text;
    safe_file::read_all(file, text);
    const safe_file::HandledRead handled = safe_file::handle_read(safe_file::UserFile::EditorLayout, path, file);
    layoutKept = !handled.may_rewrite();
    if (handled.action == safe_file::OnRead::Use) {
        ImGui::LoadIniSettingsFromMemory(text.data(), text.size());
    } else if (!handled.note.empty()) {
        std::fprintf(stderr, "[gui] %s %s; the default window layout is used\n", path.c_str(), handled.note.c_str());
    }
}

void Inspector::saveLayout() {
    ImGui::GetIO().WantSaveIniSettings = false;
    if (iniPath.empty() || layoutKept) return;
    size_t size = 0;
    const char* text = ImGui::SaveIniSettingsToMemory(&size);
    safe_file::Options options;
    options.keep_backup = false;
    if (safe_file::write(iniPath, std::string_view(text, size), options)) {
        layoutFailure.clear();
        return;
    }
    // The one wording of a failed write, with errno just after it: another
    // program's hold of the file or one that took it is said as such.
    const std::string failure = safe_file::failed_write_words(iniPath.string(), safe_file::why_write_failed(errno));
    // Said once when the trouble begins: the GUI asks for a write every few
    // seconds while its windows move.
    if (layoutFailure.empty()) std::fprintf(stderr, "[gui] %s\n", failure.c_str());
    layoutFailure = failure;
}

void Inspector::beginBackendFrame() {
    mutex.lock();
    ImGui::SetCurrentContext(context);
    if (window != nullptr) ImGui_ImplSDL2_NewFrame();
    if (vulkan != nullptr) ImGui_ImplVulkan_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // A font added since the last frame (or none built yet) needs the atlas
    // rebuilt before the frame; its texture goes up with the next draw.
    if (!io.Fonts->IsBuilt()) {
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        fontsChanged = true;
    }
}

void Inspector::newFrame(RenderWorker*) {
    beginBackendFrame();
    ImGui::NewFrame();
}

void Inspector::endFrame() {
    ImGui::Render();
    if (ImGui::GetIO().WantSaveIniSettings) saveLayout();
    mutex.unlock();
}

void Inspector::uploadFonts(kiln::RenderCommandList* commandList) {
    auto* list = static_cast<kiln::VulkanCommandList*>(commandList);
    // Copies are not allowed inside a render pass; the pass is begun again
    // afterwards, and its attachments load what they held.
    endTargetPass(list);
    if (fontsUploaded) {
        // The backend has no way to replace its font texture alone: it is
        // set up again, its one descriptor set returned to the pool first.
        ImGui_ImplVulkan_Shutdown();
        vkResetDescriptorPool(vulkan->device->vk, vulkan->descriptorPool, 0);
        initVulkanBackend();
    }
    ImGui_ImplVulkan_CreateFontsTexture(list->vk);
    fontsChanged = false;
    fontsUploaded = true;
}

void Inspector::draw(kiln::RenderCommandList* commandList) {
    std::lock_guard<std::mutex> lock(mutex);
    if (vulkan == nullptr || commandList == nullptr) return;
    ImGui::SetCurrentContext(context);
    ImDrawData* drawData = ImGui::GetDrawData();
    if (drawData == nullptr || !drawData->Valid || drawData->CmdListsCount == 0) return;
    auto* list = static_cast<kiln::VulkanCommandList*>(commandList);
    if (list->vk == VK_NULL_HANDLE || list->targetFramebuffer == nullptr) return;
    // The staging buffer of an earlier upload: that list has finished.
    ImGui_ImplVulkan_DestroyFontUploadObjects();
    if (fontsChanged || !fontsUploaded) uploadFonts(commandList);
    beginTargetPass(list);
    ImGui_ImplVulkan_RenderDrawData(drawData, list->vk);
    // The backend bound its own pipeline layout's sets under the list.
    list->activeGraphicsPipelineLayout = nullptr;
}

bool Inspector::handleSdlEvent(const SDL_Event* event) {
    if (event == nullptr || window == nullptr) return false;
    std::lock_guard<std::mutex> lock(mutex);
    ImGui::SetCurrentContext(context);
    if (!ImGui_ImplSDL2_ProcessEvent(event)) return false;
    const ImGuiIO& io = ImGui::GetIO();
    switch (event->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return io.WantCaptureKeyboard;
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        default:
            return false;
    }
}

void Inspector::checkVulkanResult(int32_t result) {
    if (result == 0) return;
    std::fprintf(stderr, "ImGui Vulkan Backend failed with error code 0x%X.\n", uint32_t(result));
}

}  // namespace Orva
