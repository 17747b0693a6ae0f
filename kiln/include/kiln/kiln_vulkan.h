/*
 * Declares the Vulkan objects behind kiln's abstract render interfaces, plus free functions that
 * turn values reported by the driver into choices without calling it. Control runs from
 * VulkanInterface to VulkanDevice, whose create methods hand out resources, pipelines and command
 * queues; a VulkanCommandQueue in turn makes command lists and swap chains and submits recorded
 * lists. Objects are owned by the caller through unique_ptr and refer back to their maker by raw
 * pointer, so the maker must outlive them. Constructors report failure through state: the native
 * handle stays null and isValid returns false, which callers check before use.
 */
#pragma once
// The Vulkan backend of kiln. The renderer needs only CreateVulkanInterface;
// the classes are public so that the GUI host can reach the native handles
// (instance, physical device, device, queue family and queue, command
// buffer) that its Vulkan back end is initialised with.

#include "kiln/kiln.h"

#include <volk.h>

#include <gpu_alloc/gpu_alloc.h>

#include <map>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace kiln {

// Null when no instance can be made; `failure` (when given) then says
// whether the driver was out of memory (OUT_OF_MEMORY) or not (NO_DEVICE).
std::unique_ptr<RenderInterface> CreateVulkanInterface(SDL_Window* window, RenderDeviceFailure* failure = nullptr);

// What a report of device memory that could not be had or mapped adds: the
// limit in force that explains it, in the words of the program's messages
// ("the address-space limit in force (RLIMIT_AS) is 8 GiB"), empty where
// none does. The program words its limits in one place and hands that here;
// null (the default): nothing is added.
using MemoryLimitWords = std::string (*)();
// A plain function pointer, so a free function or a lambda without captures fits; whatever the
// words depend on has to be reachable without a context argument.
void setMemoryLimitWords(MemoryLimitWords words);
// The line a failure of `function` (with `result`) to have or map device
// memory says on standard error; `what` names the step ("map its device
// memory"). A result that is no lack of memory keeps the plain report.
std::string memoryFailureText(const char* what, const char* function, VkResult result);
// What the program does with device memory that could not be had or mapped
// for lack of memory: it ends (a stop, told on screen), as a device that
// finds no memory left draws a wrong picture. Called with
// memoryFailureText's words, once, on the thread that met the first such
// failure; a later one says nothing, as the first one's stop tells it, and
// from then on no pipeline is made (each is one that is not valid). Null
// (the default): each is said on standard error, and the caller goes on
// without the memory.
using MemoryFailureStop = void (*)(const char* text);
// The callback carries no context pointer and runs on whichever thread met the failure, so it must
// not assume the main thread.
void setMemoryFailureStop(MemoryFailureStop stop);
// Whether the backend may still say a failure on standard error: the
// program's end, once it has said its last words, wants nothing after them.
// Null (the default): always.
using FailureWordsAllowed = bool (*)();
void setFailureWordsAllowed(FailureWordsAllowed allowed);

// These four sets are built by dynamic initialisation, so code that runs in another source file's
// static initialisers must not read them: they may not be constructed yet.
extern const std::unordered_set<std::string> RequiredInstanceExtensions;
extern const std::unordered_set<std::string> OptionalInstanceExtensions;
// Kept apart from the instance sets because Vulkan enables the two kinds at different moments,
// instance extensions in vkCreateInstance and device extensions in vkCreateDevice.
extern const std::unordered_set<std::string> RequiredDeviceExtensions;
extern const std::unordered_set<std::string> OptionalDeviceExtensions;

// Vulkan compares formats when it matches pipelines, render passes and views, so code that needs
// the native format should go through this one mapping.
VkFormat toVk(RenderFormat format);

// What a device's memory allocator is made with: the device, with buffer
// device addresses where they are enabled, and volk's entry points for the
// calls the allocator makes.
gpu_alloc::AllocatorCreateInfo allocatorCreateInfo(VkInstance instance, VkPhysicalDevice physicalDevice,
                                                   VkDevice device, bool deviceAddresses);

// ------------------------------------------------------- pure decisions
// The choices the backend makes from what the driver reports, apart from
// the driver, so that they can be checked against hardware no test
// machine has.

struct DeviceCandidate {
    // Compared as a whole string with the preferred name, so two cards that report the same name
    // cannot be told apart by it.
    std::string name;
    // A candidate left at this default scores 0, so it can be taken by name but not by score.
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
};

// Index of the device to take, -1 when none: a device named exactly
// `preferredName` wins; otherwise the best type score (discrete 4,
// integrated 3, virtual 2, CPU 1, other 0, never taken by score), the
// earlier device on ties.
int chooseDevice(const std::vector<DeviceCandidate>& candidates, const std::string& preferredName);

// Names of `required` missing from `available`, sorted.
std::vector<std::string> findMissingExtensions(const std::unordered_set<std::string>& required,
                                               const std::vector<std::string>& available);

// Indices into the family list given to chooseQueueFamilies. They need not differ: a device with a
// single family can only give 0, 0, 0. There is no value for "none", as 0 is itself a real family.
struct QueueFamilyChoice {
    uint32_t graphics = 0;
    uint32_t compute = 0;
    uint32_t copy = 0;
};
// Vulkan lets a family with graphics or compute support take transfer work even when it does not
// report the transfer bit, so a missing bit does not by itself rule out copying.
QueueFamilyChoice chooseQueueFamilies(const std::vector<VkQueueFamilyProperties>& families);

// The Vulkan queue of a family that a new virtual queue binds to: the one
// with the fewest bound virtual queues, the lowest index on ties.
uint32_t chooseQueueIndex(const std::vector<size_t>& boundCounts);

// Vulkan reports a maxImageCount of 0 for "no upper limit", so the maximum counts only when it is
// not 0. With a minimum of 3 and a maximum of 0, any count from 3 up is legal; with a maximum of
// 4, only 3 and 4 are.
uint32_t clampSwapChainTextureCount(uint32_t desired, uint32_t minImageCount, uint32_t maxImageCount);
// The window's size is only a wish. The result has to lie between minImageExtent and
// maxImageExtent, and a currentExtent of 0xFFFFFFFF means that the surface takes its size from the
// swap chain. A minimised window can report a maximum of 0 by 0, for which no swap chain can be
// made.
VkExtent2D clampSwapChainExtent(uint32_t width, uint32_t height, const VkSurfaceCapabilitiesKHR& capabilities);
// 0 when neither opaque nor inherit is offered.
VkCompositeAlphaFlagBitsKHR chooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported);
// FIFO is the one mode Vulkan guarantees on a surface that can be presented to, so it needs no
// support flag. Mailbox support is not passed in and so cannot affect the choice.
VkPresentModeKHR chooseWantedPresentMode(bool vsyncEnabled, bool immediateSupported);
// The present id to wait for before the next frame, false when none yet.
bool presentWaitId(uint64_t presentCounter, uint32_t maxFrameLatency, uint64_t* presentId);

// timestampPeriod is the number of nanoseconds per tick, as the device limits report it. With a
// period of 10, 1000 ticks are 10000 ns; a device that ticks once per nanosecond reports 1.
uint64_t timestampTicksToNanoseconds(uint64_t ticks, float timestampPeriod);

// The parts of a VkImageSubresourceRange apart from the aspect, which VulkanTextureView settles
// itself. Check `valid` first: the defaults describe no usable view, with zero counts and a
// viewType that is not a real type.
struct TextureViewRange {
    bool valid = false;  // false: the slice lies outside the texture
    uint32_t baseMipLevel = 0;
    uint32_t levelCount = 0;
    uint32_t baseArrayLayer = 0;
    uint32_t layerCount = 0;
    VkImageViewType viewType = VK_IMAGE_VIEW_TYPE_MAX_ENUM;
};
// Takes the texture's level and layer counts as plain numbers, so it needs no texture object.
// Vulkan wants base plus count to stay inside the image: with 10 mip levels and a base of 2, at
// most 8 levels can be viewed.
TextureViewRange computeTextureViewRange(const RenderTextureViewDesc& desc, uint32_t textureMipLevels,
                                         uint32_t textureArraySize);

// Where the shader group handles sit in the table buffer. One stride serves the whole table, while
// `groups` is the value that traceRays later takes, so the buffer must be filled and traced with
// the same layout.
struct ShaderBindingTableLayout {
    uint32_t stride = 0;
    RenderShaderBindingGroupsInfo groups;
    uint64_t tableSize = 0;
};
// The last three arguments match the handle size and alignments in
// VulkanDevice::rtPipelineProperties. Vulkan wants the stride aligned to handleAlignment and the
// start of a group region to baseAlignment. With 32-byte handles and a base alignment of 64, three
// miss entries fill 96 bytes, so a region placed after them can start no earlier than 128.
ShaderBindingTableLayout computeShaderBindingTableLayout(uint32_t rayGenCount, uint32_t missCount,
                                                         uint32_t hitGroupCount, uint32_t callableCount,
                                                         uint32_t handleSize, uint32_t handleAlignment,
                                                         uint32_t baseAlignment);

// ------------------------------------------------------------- classes

struct VulkanDevice;
// Declared ahead because the types below point at one another: VulkanQueue holds
// VulkanCommandQueue pointers, and VulkanCommandQueue points back at a VulkanQueue.
struct VulkanCommandQueue;
struct VulkanSwapChain;
struct VulkanPool;

// Owns the VkInstance, which Vulkan requires to outlive the devices made from it; VulkanDevice
// keeps a raw pointer here, so this object must be destroyed last. When no instance could be made,
// instanceOutOfMemory tells lack of memory from other causes.
struct VulkanInterface : RenderInterface {
    VkInstance instance = VK_NULL_HANDLE;
    VkApplicationInfo appInfo{};
    RenderInterfaceCapabilities capabilities;
    std::vector<std::string> deviceNames;
    // Read back through getDeviceFailure, since a unique_ptr returned by createDevice has no room
    // for a reason.
    RenderDeviceFailure deviceFailure = RenderDeviceFailure::NONE;
    // The instance could not be made for lack of memory.
    bool instanceOutOfMemory = false;

    explicit VulkanInterface(SDL_Window* window);
    ~VulkanInterface() override;
    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    RenderDeviceFailure getDeviceFailure() const override { return deviceFailure; }
    const std::vector<std::string>& getDeviceNames() const override { return deviceNames; }
    const RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }
    bool isValid() const override { return instance != VK_NULL_HANDLE; }
};

// One real VkQueue and the virtual queues that share it. Vulkan wants submits and presents on a
// VkQueue synchronised by the caller, so the lock belongs to the real queue: a lock per virtual
// queue would let two of them use it at once.
struct VulkanQueue {
    VkQueue vk = VK_NULL_HANDLE;
    // Held by pointer because std::mutex cannot be moved, and VulkanQueue has to be movable to
    // live in a std::vector.
    std::unique_ptr<std::mutex> mutex;
    // Not owned. The size of this set is the bound count that chooseQueueIndex compares, so a
    // virtual queue has to leave it before it dies.
    std::unordered_set<VulkanCommandQueue*> virtualQueues;
};

struct VulkanQueueFamily {
    // VulkanCommandQueue::queue points at an element of such a vector, so it must not grow or
    // shrink while a virtual queue is bound.
    std::vector<VulkanQueue> queues;
    // Binding follows chooseQueueIndex: with bound counts of 2, 1 and 1 the new virtual queue goes
    // to index 1, the first of the least used.
    void add(VulkanCommandQueue* virtualQueue);
    void remove(VulkanCommandQueue* virtualQueue);
};

// An incomplete type is enough for VulkanDevice's unique_ptr member because ~VulkanDevice is only
// declared here; its definition needs the full type.
struct VulkanBuffer;

// The centre of the backend: it holds the logical device, the memory allocator and the queue
// families that the other objects reach through their `device` pointer. A failed construction
// leaves vk null and the reason in `failure`.
struct VulkanDevice : RenderDevice {
    VkDevice vk = VK_NULL_HANDLE;
    VulkanInterface* renderInterface = nullptr;
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkPhysicalDeviceProperties physicalDeviceProperties{};
    // Made for vk, so it has to be destroyed before vk, and after the buffers and textures whose
    // allocations it handed out.
    gpu_alloc::Allocator* allocator = nullptr;
    uint32_t queueFamilyIndices[3] = {};  // graphics, compute, copy
    std::vector<VulkanQueueFamily> queueFamilies;
    RenderDeviceCapabilities capabilities;
    RenderDeviceDescription description;
    // Source of the handle size and alignments that a shader binding table is laid out with.
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR rtPipelineProperties{};
    VkPhysicalDeviceSampleLocationsPropertiesEXT sampleLocationProperties{};
    // Its destruction needs the allocator and vk. Members are destroyed only after the
    // destructor's body has run, so this must be reset before those two are torn down.
    std::unique_ptr<VulkanBuffer> nullBuffer;
    // With these operations a render pass can leave an attachment's contents alone without
    // counting as a write to it, which matters for depth that is only read.
    bool loadStoreOpNoneSupported = false;
    // Without this feature Vulkan does not allow VK_NULL_HANDLE to be written as a buffer or image
    // descriptor, so an empty slot needs a real resource.
    bool nullDescriptorSupported = false;
    // Why the device is not valid, when it is not.
    RenderDeviceFailure failure = RenderDeviceFailure::NONE;

    VulkanDevice(VulkanInterface* renderInterface, const std::string& preferredDeviceName);
    ~VulkanDevice() override;
    // Objects made from this device must be gone by now: Vulkan requires a device's children to be
    // destroyed before the device itself.
    void release();

    // Maps a list type to one of the three entries of queueFamilyIndices. RenderCommandListType
    // also has UNKNOWN, which has no entry of its own.
    uint32_t queueFamilyIndexOf(RenderCommandListType type) const;

    std::unique_ptr<RenderDescriptorSet> createDescriptorSet(const RenderDescriptorSetDesc& desc) override;
    std::unique_ptr<RenderShader> createShader(const void* data, uint64_t size, const char* entryPointName,
                                               RenderShaderFormat format) override;
    std::unique_ptr<RenderSampler> createSampler(const RenderSamplerDesc& desc) override;
    std::unique_ptr<RenderPipeline> createComputePipeline(const RenderComputePipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) override;
    std::unique_ptr<RenderPipeline> createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                             const RenderPipeline* previousPipeline) override;
    std::unique_ptr<RenderCommandQueue> createCommandQueue(RenderCommandListType type) override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    std::unique_ptr<RenderAccelerationStructure> createAccelerationStructure(
        const RenderAccelerationStructureDesc& desc) override;
    std::unique_ptr<RenderPool> createPool(const RenderPoolDesc& desc) override;
    std::unique_ptr<RenderPipelineLayout> createPipelineLayout(const RenderPipelineLayoutDesc& desc) override;
    std::unique_ptr<RenderCommandFence> createCommandFence() override;
    std::unique_ptr<RenderCommandSemaphore> createCommandSemaphore() override;
    std::unique_ptr<RenderFramebuffer> createFramebuffer(const RenderFramebufferDesc& desc) override;
    std::unique_ptr<RenderQueryPool> createQueryPool(uint32_t queryCount) override;
    // Prepares a build without recording it: the filled buildInfo goes to
    // VulkanCommandList::buildBottomLevelAS later. Vulkan does not allow fast build and fast trace
    // to be preferred together, so the two flags exclude each other.
    void setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo, const RenderBottomLevelASMesh* meshes,
                                   uint32_t meshCount, bool preferFastBuild, bool preferFastTrace) override;
    // Describes the build only. The instance records that the GPU reads come from the
    // instancesBuffer given to buildTopLevelAS, which must hold them when the build runs.
    void setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo, const RenderTopLevelASInstance* instances,
                                uint32_t instanceCount, bool preferFastBuild, bool preferFastTrace) override;
    // Shader group handles belong to the pipeline they were queried from, so the table has to be
    // made again when that pipeline is replaced.
    void setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo, const RenderShaderBindingGroups& groups,
                                   const RenderPipeline* pipeline, RenderDescriptorSet** descriptorSets,
                                   uint32_t descriptorSetCount) override;
    const RenderDeviceCapabilities& getCapabilities() const override { return capabilities; }
    const RenderDeviceDescription& getDescription() const override { return description; }
    uint32_t getSampleCountsSupported(RenderFormat format) const override;
    // Capture calls are accepted and do nothing on this backend.
    void beginCapture() override {}
    void endCapture() override {}
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// A virtual queue: several can share one VkQueue, so work submitted here may queue behind work
// from another VulkanCommandQueue. It is valid only once it is bound to a VulkanQueue whose handle
// is not null.
struct VulkanCommandQueue : RenderCommandQueue {
    VulkanQueue* queue = nullptr;
    VulkanDevice* device = nullptr;
    uint32_t familyIndex = 0;
    uint32_t queueIndex = 0;
    // Not owned, as createSwapChain gives the swap chain to its caller; an entry must be removed
    // before its swap chain is destroyed.
    std::unordered_set<VulkanSwapChain*> swapChains;
    RenderCommandListType type = RenderCommandListType::UNKNOWN;

    VulkanCommandQueue(VulkanDevice* device, RenderCommandListType type);
    ~VulkanCommandQueue() override;
    std::unique_ptr<RenderCommandList> createCommandList() override;
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc& desc) override;
    // Lists must have been ended before they come here. signalFence must be unsignalled at
    // submission; it signals once the submitted work is done, and until then the lists and what
    // they use must stay alive.
    void executeCommandLists(const RenderCommandList* const* commandLists, uint32_t commandListCount,
                             RenderCommandSemaphore* const* waitSemaphores, uint32_t waitSemaphoreCount,
                             RenderCommandSemaphore* const* signalSemaphores, uint32_t signalSemaphoreCount,
                             RenderCommandFence* signalFence) override;
    // Blocks the calling thread, so call it only after the fence went into executeCommandLists: a
    // fence that was never submitted has nothing to signal it.
    void waitForCommandFence(RenderCommandFence* fence) override;
    bool isValid() const override { return queue != nullptr && queue->vk != VK_NULL_HANDLE; }
};

// Lets the CPU wait for the GPU; ordering between GPU operations is the job of
// VulkanCommandSemaphore.
struct VulkanCommandFence : RenderCommandFence {
    VkFence vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    explicit VulkanCommandFence(VulkanDevice* device);
    ~VulkanCommandFence() override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// Orders GPU work without holding up the CPU. In a frame, acquireTexture signals one,
// executeCommandLists waits on it and signals a second, and present waits on that second one.
struct VulkanCommandSemaphore : RenderCommandSemaphore {
    VkSemaphore vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    explicit VulkanCommandSemaphore(VulkanDevice* device);
    ~VulkanCommandSemaphore() override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// Keeps a CPU copy of the query values. getResults returns that copy, so it is only as fresh as
// the last queryResults, and getCount is the copy's size.
struct VulkanQueryPool : RenderQueryPool {
    VulkanDevice* device = nullptr;
    std::vector<uint64_t> results;
    VkQueryPool vk = VK_NULL_HANDLE;
    VulkanQueryPool(VulkanDevice* device, uint32_t queryCount);
    ~VulkanQueryPool() override;
    void queryResults() override;
    const uint64_t* getResults() const override { return results.data(); }
    uint32_t getCount() const override { return uint32_t(results.size()); }
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

struct VulkanBuffer : RenderBuffer {
    VkBuffer vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    // A pool has to outlive the buffers placed in it, since their memory returns to it.
    VulkanPool* pool = nullptr;
    gpu_alloc::Allocation* allocation = nullptr;
    gpu_alloc::AllocationInfo allocationInfo;
    RenderBufferDesc desc;
    // Stored on the buffer and not on a command list, so lists that are recorded at the same time
    // and use this buffer share the value.
    uint32_t barrierStages = 0;

    VulkanBuffer() = default;
    VulkanBuffer(VulkanDevice* device, VulkanPool* pool, const RenderBufferDesc& desc);
    ~VulkanBuffer() override;
    // Vulkan can map only host-visible memory. Mapping takes address space and can fail even when
    // the buffer itself was made.
    void* map(uint32_t subresource, const RenderRange* readRange) override;
    void unmap(uint32_t subresource, const RenderRange* writtenRange) override;
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat format) override;
    void setName(const std::string& name) override;
    // Needs buffer device addresses to be enabled on the device, the same condition that
    // allocatorCreateInfo receives as deviceAddresses.
    uint64_t getDeviceAddress() const override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// Covers a typed view for texel buffer descriptors. The buffer is held by raw pointer and must
// outlive the view.
struct VulkanBufferFormattedView : RenderBufferFormattedView {
    VkBufferView vk = VK_NULL_HANDLE;
    VulkanBuffer* buffer = nullptr;
    VulkanBufferFormattedView(VulkanBuffer* buffer, RenderFormat format);
    ~VulkanBufferFormattedView() override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// Either an image made from a description or a wrapper around an existing VkImage, as a swap chain
// needs. It carries a view of its own, so common uses need no separate VulkanTextureView.
struct VulkanTexture : RenderTexture {
    VkImage vk = VK_NULL_HANDLE;
    VkImageView imageView = VK_NULL_HANDLE;
    VkFormat imageFormat = VK_FORMAT_UNDEFINED;
    // createImageView is given only a format, so the levels, layers and aspect come from here:
    // fill the range first.
    VkImageSubresourceRange imageSubresourceRange{};
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    gpu_alloc::Allocation* allocation = nullptr;
    gpu_alloc::AllocationInfo allocationInfo;
    // The layout is tracked on the CPU and not asked of Vulkan, which cannot report it. It must
    // match what the image will really be in when the recorded commands run, so the order of
    // recording and of submission matters.
    RenderTextureLayout textureLayout = RenderTextureLayout::UNKNOWN;
    uint32_t barrierStages = 0;
    // False by default. The images of a swap chain belong to the VkSwapchainKHR and disappear with
    // it, so a texture that wraps one must not destroy it.
    bool ownsImage = false;
    RenderTextureDesc desc;

    VulkanTexture() = default;
    VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc);
    VulkanTexture(VulkanDevice* device, VkImage image);
    // Moving is needed because VulkanSwapChain stores textures by value in a vector. The source
    // has to give up its handles, or two destructors would release the same image and view.
    VulkanTexture(VulkanTexture&& other) noexcept;
    VulkanTexture& operator=(VulkanTexture&& other) noexcept;
    ~VulkanTexture() override;
    void fillSubresourceRange();
    void createImageView(VkFormat format);
    // Separate from the destructor so that a swap chain can drop its views while the images still
    // exist; a view must not be used after its image is gone.
    void releaseImageView();
    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) override;
    void setName(const std::string& name) override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// A view of part of a texture, which must outlive it. The explicit aspect matters for
// depth-stencil images: an attachment view may cover both aspects, while a view read through a
// descriptor may name only one.
struct VulkanTextureView : RenderTextureView {
    VkImageView vk = VK_NULL_HANDLE;
    const VulkanTexture* texture = nullptr;
    RenderTextureViewDesc desc;
    // `aspect` 0: depth for depth targets, else colour.
    VulkanTextureView(const VulkanTexture* texture, const RenderTextureViewDesc& desc, VkImageAspectFlags aspect = 0);
    ~VulkanTextureView() override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// Groups allocations in one allocator pool. Despite its name, `vk` here is an allocator object and
// not a Vulkan handle. Buffers and textures made from the pool must be destroyed before it.
struct VulkanPool : RenderPool {
    gpu_alloc::Pool* vk = nullptr;
    VulkanDevice* device = nullptr;
    VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc);
    ~VulkanPool() override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
    bool isValid() const override { return vk != nullptr; }
};

struct VulkanSampler : RenderSampler {
    VkSampler vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    RenderShaderVisibility shaderVisibility = RenderShaderVisibility::UNKNOWN;
    VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc);
    ~VulkanSampler() override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// Vulkan needs the module only while a pipeline is being created, so a shader may be destroyed
// once the pipelines that use it exist.
struct VulkanShader : RenderShader {
    VkShaderModule vk = VK_NULL_HANDLE;
    // An owned copy, so the name passed to pipeline creation stays valid after the caller's string
    // is gone.
    std::string entryPointName;
    VulkanDevice* device = nullptr;
    RenderShaderFormat format = RenderShaderFormat::UNKNOWN;
    VulkanShader(VulkanDevice* device, const void* data, uint64_t size, const char* entryPointName,
                 RenderShaderFormat format);
    ~VulkanShader() override;
    void setName(const std::string& name) override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// Translates between two ways of addressing: callers use one flat descriptor index over the whole
// set, Vulkan a binding and an array element. With ranges of 1 and 4 descriptors, flat index 3 is
// element 2 of the second range. A copy would destroy the handle twice, so its owners hold it by
// unique_ptr.
struct VulkanDescriptorSetLayout {
    VkDescriptorSetLayout vk = VK_NULL_HANDLE;
    std::vector<VkDescriptorSetLayoutBinding> setBindings;
    std::vector<uint32_t> descriptorIndexBases;
    std::vector<uint32_t> descriptorBindingIndices;
    VulkanDevice* device = nullptr;
    VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSetLayout();
};

// A set with its own layout object. To be bound it must match the layout at the same set index of
// the VulkanPipelineLayout, which holds separate objects, so both must come from identical
// descriptions.
struct VulkanDescriptorSet : RenderDescriptorSet {
    VkDescriptorSet vk = VK_NULL_HANDLE;
    std::unique_ptr<VulkanDescriptorSetLayout> setLayout;
    // Belongs to this set alone; destroying a pool frees the sets allocated from it, so vk needs
    // no separate release.
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    // Descriptors that can be written: all declared ones, with a boundless
    // last range counted at its allocated size.
    uint32_t descriptorCount = 0;

    VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSet() override;
    void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                   const RenderBufferStructuredView* structuredView,
                   const RenderBufferFormattedView* formattedView) override;
    void setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout layout,
                    const RenderTextureView* textureView) override;
    void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;
    // The common end of the setters above. Vulkan reads the one info pointer that fits the
    // descriptor's type; an acceleration structure has none and arrives through the `next` chain.
    // The write takes effect at once on the CPU, so a set that pending GPU work uses must not be
    // changed unless its layout allows that.
    void setDescriptor(uint32_t descriptorIndex, const VkDescriptorBufferInfo* bufferInfo,
                       const VkDescriptorImageInfo* imageInfo, const VkBufferView* texelBufferView, void* next);
    bool isValid() const override { return vk != VK_NULL_HANDLE; }

    // The map holds one total per type, so ranges of the same type are added up before the call.
    // Being static, it can run before a set exists.
    static VkDescriptorPool createDescriptorPool(VulkanDevice* device,
                                                 const std::map<VkDescriptorType, uint32_t>& typeCounts,
                                                 bool lastRangeIsBoundless);
};

// Fixes which descriptor sets and push constants a pipeline sees. Sets and constants bound through
// one layout stay valid for a pipeline only if its layout is compatible.
struct VulkanPipelineLayout : RenderPipelineLayout {
    VkPipelineLayout vk = VK_NULL_HANDLE;
    // The rangeIndex of the push constant calls on VulkanCommandList selects an entry here, so the
    // order of declaration is part of the contract with callers.
    std::vector<VkPushConstantRange> pushConstantRanges;
    std::vector<std::unique_ptr<VulkanDescriptorSetLayout>> descriptorSetLayouts;
    VulkanDevice* device = nullptr;
    VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& desc);
    ~VulkanPipelineLayout() override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

struct VulkanPipeline : RenderPipeline {
    // Lets code that holds only a base pointer tell the kinds apart, as setPipeline must to choose
    // Vulkan's bind point.
    enum class Type : uint32_t { Unknown = 0, Compute = 1, Graphics = 2, Raytracing = 3 };
    VulkanDevice* device = nullptr;
    Type type = Type::Unknown;
    VkPipeline vk = VK_NULL_HANDLE;
    // Records only the device and the kind; vk stays null until the derived constructor creates
    // the pipeline, so a failed creation is seen through isValid.
    VulkanPipeline(VulkanDevice* device, Type type) : device(device), type(type) {}
    ~VulkanPipeline() override;
    void setName(const std::string& name) const override;
    RenderPipelineProgram getProgram(const std::string& name) const override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

struct VulkanComputePipeline : VulkanPipeline {
    VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc);
};

struct VulkanGraphicsPipeline : VulkanPipeline {
    // Used to create the pipeline. Vulkan accepts the pipeline in another render pass if that one
    // is compatible, with the same attachment formats and sample counts, which is why a
    // framebuffer can have its own.
    VkRenderPass renderPass = VK_NULL_HANDLE;
    VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc);
    ~VulkanGraphicsPipeline() override;
    // Works from formats alone, without a pipeline object, because a render pass describes
    // attachments and does not refer to images.
    static VkRenderPass createRenderPass(VulkanDevice* device, const VkFormat* renderTargetFormats,
                                         uint32_t renderTargetCount, VkFormat depthTargetFormat,
                                         VkSampleCountFlagBits sampleCount);
};

struct VulkanRaytracingPipeline : VulkanPipeline {
    // Keyed by name, so one name can stand for only one program; exports of a pipeline need
    // distinct names.
    std::map<std::string, RenderPipelineProgram> nameProgramMap;
    uint32_t groupCount = 0;
    uint32_t descriptorSetCount = 0;
    VulkanRaytracingPipeline(VulkanDevice* device, const RenderRaytracingPipelineDesc& desc,
                             const RenderPipeline* previousPipeline);
    RenderPipelineProgram getProgram(const std::string& name) const override;
};

struct VulkanFramebuffer : RenderFramebuffer {
    VulkanDevice* device = nullptr;
    VkFramebuffer vk = VK_NULL_HANDLE;
    // Must be compatible with the render pass of the graphics pipelines that draw into this
    // framebuffer.
    VkRenderPass renderPass = VK_NULL_HANDLE;
    // Raw pointers: the textures have to outlive the framebuffer, so those of a swap chain force
    // it to be made again after a resize.
    std::vector<const VulkanTexture*> colorAttachments;
    const VulkanTexture* depthAttachment = nullptr;
    // Owned here because vk refers to it. As a member it is destroyed after the destructor's body,
    // so it is still alive while vk is destroyed there.
    std::unique_ptr<VulkanTextureView> depthAttachmentView;
    // Read-only depth can be tested against and sampled in the same pass, which a writable depth
    // layout does not allow.
    bool depthAttachmentReadOnly = false;
    uint32_t width = 0;
    uint32_t height = 0;
    VulkanFramebuffer(VulkanDevice* device, const RenderFramebufferDesc& desc);
    ~VulkanFramebuffer() override;
    uint32_t getWidth() const override { return width; }
    uint32_t getHeight() const override { return height; }
    bool contains(const VulkanTexture* texture) const;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// Vulkan places an acceleration structure inside a buffer. No buffer is kept in this class, so the
// caller must keep that one alive as long as the structure.
struct VulkanAccelerationStructure : RenderAccelerationStructure {
    VkAccelerationStructureKHR vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;
    VulkanAccelerationStructure(VulkanDevice* device, const RenderAccelerationStructureDesc& desc);
    ~VulkanAccelerationStructure() override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }
};

// Records commands for one queue. Layouts, framebuffer and open render pass are remembered here
// because Vulkan wants them again in later calls; a list must be recorded by one thread at a time.
struct VulkanCommandList : RenderCommandList {
    VkCommandBuffer vk = VK_NULL_HANDLE;
    // Vulkan pools may not be used by two threads at once; with a pool of its own, a list can be
    // recorded while other lists are recorded elsewhere.
    VkCommandPool commandPool = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr;
    const VulkanFramebuffer* targetFramebuffer = nullptr;
    // Vulkan asks for the pipeline layout whenever sets are bound or constants pushed, so the
    // matching layout call has to come before those. The three kinds have separate bind points and
    // are remembered separately.
    const VulkanPipelineLayout* activeComputePipelineLayout = nullptr;
    const VulkanPipelineLayout* activeGraphicsPipelineLayout = nullptr;
    const VulkanPipelineLayout* activeRaytracingPipelineLayout = nullptr;
    // Null means that no render pass is open, which is what isRenderPassActive tests; it must be
    // cleared when the pass ends.
    VkRenderPass activeRenderPass = VK_NULL_HANDLE;

    explicit VulkanCommandList(VulkanCommandQueue* commandQueue);
    ~VulkanCommandList() override;
    void begin() override;
    // Vulkan does not allow a command buffer to end inside a render pass, so an open one has to be
    // closed first.
    void end() override;
    // Layout changes recorded here must be mirrored in VulkanTexture::textureLayout, or the next
    // barrier would start from the wrong layout.
    void barriers(uint32_t stages, const RenderBufferBarrier* bufferBarriers, uint32_t bufferBarriersCount,
                  const RenderTextureBarrier* textureBarriers, uint32_t textureBarriersCount) override;
    void dispatch(uint32_t x, uint32_t y, uint32_t z) override;
    // shaderBindingGroupsInfo must describe the very table that is passed: it gives the place of
    // the groups relative to that reference.
    void traceRays(uint32_t width, uint32_t height, uint32_t depth, RenderBufferReference shaderBindingTable,
                   const RenderShaderBindingGroupsInfo& shaderBindingGroupsInfo) override;
    void drawInstanced(uint32_t vertexCountPerInstance, uint32_t instanceCount, uint32_t startVertexLocation,
                       uint32_t startInstanceLocation) override;
    // baseVertexLocation is signed and is added to the index read from the buffer: index 5 with a
    // base of 100 fetches vertex 105.
    void drawIndexedInstanced(uint32_t indexCountPerInstance, uint32_t instanceCount, uint32_t startIndexLocation,
                              int32_t baseVertexLocation, uint32_t startInstanceLocation) override;
    void setPipeline(const RenderPipeline* pipeline) override;
    void setComputePipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setComputePushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setComputeDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setGraphicsPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setGraphicsDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setGraphicsRootDescriptor(RenderBufferReference bufferReference, uint32_t rootDescriptorIndex) override;
    void setRaytracingPipelineLayout(const RenderPipelineLayout* pipelineLayout) override;
    void setRaytracingPushConstants(uint32_t rangeIndex, const void* data, uint32_t offset, uint32_t size) override;
    void setRaytracingDescriptorSet(RenderDescriptorSet* descriptorSet, uint32_t setIndex) override;
    void setIndexBuffer(const RenderIndexBufferView* view) override;
    void setVertexBuffers(uint32_t startSlot, const RenderVertexBufferView* views, uint32_t viewCount,
                          const RenderInputSlot* inputSlots) override;
    // Viewports and scissors are not inherited from another command buffer, so set them in each
    // list that draws.
    void setViewports(const RenderViewport* viewports, uint32_t count) override;
    void setScissors(const RenderRect* scissorRects, uint32_t count) override;
    void setFramebuffer(const RenderFramebuffer* framebuffer) override;
    void setDepthBias(float depthBias, float depthBiasClamp, float slopeScaledDepthBias) override;
    void clearColor(uint32_t attachmentIndex, RenderColor color, const RenderRect* clearRects,
                    uint32_t clearRectsCount) override;
    void clearDepthStencil(bool clearDepth, bool clearStencil, float depthValue, uint32_t stencilValue,
                           const RenderRect* clearRects, uint32_t clearRectsCount) override;
    void copyBufferRegion(RenderBufferReference dstBuffer, RenderBufferReference srcBuffer, uint64_t size) override;
    void copyTextureRegion(const RenderTextureCopyLocation& dstLocation, const RenderTextureCopyLocation& srcLocation,
                           uint32_t dstX, uint32_t dstY, uint32_t dstZ, const RenderBox* srcBox) override;
    void copyBuffer(const RenderBuffer* dstBuffer, const RenderBuffer* srcBuffer) override;
    void copyTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    // The source is multisampled and the destination has one sample per pixel; Vulkan does not
    // allow resolve commands inside a render pass.
    void resolveTexture(const RenderTexture* dstTexture, const RenderTexture* srcTexture) override;
    void resolveTextureRegion(const RenderTexture* dstTexture, uint32_t dstX, uint32_t dstY,
                              const RenderTexture* srcTexture, const RenderRect* srcRect,
                              RenderResolveMode resolveMode) override;
    // The scratch memory must be large enough for buildInfo and must not be shared by builds that
    // can overlap. A barrier has to follow before a top-level build reads the result.
    void buildBottomLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                            RenderBufferReference scratchBuffer,
                            const RenderBottomLevelASBuildInfo& buildInfo) override;
    void buildTopLevelAS(const RenderAccelerationStructure* dstAccelerationStructure,
                         RenderBufferReference scratchBuffer, RenderBufferReference instancesBuffer,
                         const RenderTopLevelASBuildInfo& buildInfo) override;
    void setName(const std::string& name) override;
    // A query must be reset before it is written again, and Vulkan allows the reset only outside a
    // render pass.
    void resetQueryPool(const RenderQueryPool* queryPool, uint32_t queryFirstIndex, uint32_t queryCount) override;
    // Writes raw device ticks; timestampTicksToNanoseconds turns them into time.
    void writeTimestamp(const RenderQueryPool* queryPool, uint32_t queryIndex) override;
    // The contents are undefined afterwards, so clear or overwrite the texture before reading it.
    void discardTexture(const RenderTexture* texture) override;
    bool isValid() const override { return vk != VK_NULL_HANDLE; }

    bool isRenderPassActive() const { return activeRenderPass != VK_NULL_HANDLE; }

private:
    // Drawing needs an open render pass on targetFramebuffer, while copies, dispatches and builds
    // need none. This and endActiveRenderPass switch between the two states.
    void checkActiveRenderPass();
    void endActiveRenderPass();
    void setDescriptorSet(VkPipelineBindPoint bindPoint, const VulkanPipelineLayout* pipelineLayout,
                          const RenderDescriptorSet* descriptorSet, uint32_t setIndex);
    // Shared by the three kinds of pipeline. Vulkan wants stageMask to include the stages of the
    // declared ranges that the written bytes overlap.
    void pushConstants(const VulkanPipelineLayout* layout, VkShaderStageFlags stageMask, uint32_t rangeIndex,
                       const void* data, uint32_t offset, uint32_t size);
};

// Vulkan requires clear rectangles to lie inside the render area, so the size of the target comes
// along with the caller's list.
void clearCommonRectVector(uint32_t width, uint32_t height, const RenderRect* rects, uint32_t rectCount,
                           std::vector<VkClearRect>& clearRects);

// Presents to a window. Validity rests on the surface and not on vk, unlike the other classes
// here, so the object can stay valid while its VkSwapchainKHR is absent or being replaced.
struct VulkanSwapChain : RenderSwapChain {
    SDL_Window* renderWindow = nullptr;
    RenderFormat format = RenderFormat::UNKNOWN;
    uint32_t textureCount = 0;
    bool enablePresentWait = false;
    uint32_t maxFrameLatency = 0;
    VkSwapchainKHR vk = VK_NULL_HANDLE;
    VulkanCommandQueue* commandQueue = nullptr;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    uint32_t width = 0;
    uint32_t height = 0;
    VkSwapchainCreateInfoKHR createInfo{};
    VkSurfaceFormatKHR pickedSurfaceFormat{};
    // Vulkan fixes the present mode when a swap chain is created. A change of vsync therefore
    // leaves requiredPresentMode different from this until the swap chain is made again.
    VkPresentModeKHR createdPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkPresentModeKHR requiredPresentMode = VK_PRESENT_MODE_FIFO_KHR;
    VkCompositeAlphaFlagBitsKHR pickedAlphaFlag = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    // Wrappers around images that vk owns, so they are of no use once vk has been replaced.
    std::vector<VulkanTexture> textures;
    // Vulkan wants present ids to rise with each present on a swap chain, and 0 stands for none;
    // presentWaitId derives the id to wait for from this counter.
    uint64_t currentPresentId = 0;
    bool immediatePresentModeSupported = false;
    bool mailboxPresentModeSupported = false;

    VulkanSwapChain(VulkanCommandQueue* commandQueue, const RenderSwapChainDesc& desc);
    ~VulkanSwapChain() override;
    // The semaphores must be signalled by the work that drew this texture, or the image may be
    // shown before it is finished. Presenting uses the shared VkQueue, so it falls under the same
    // lock as submits.
    bool present(uint32_t textureIndex, RenderCommandSemaphore** waitSemaphores, uint32_t waitSemaphoreCount) override;
    void wait() override;
    // The GPU must be done with the old images first. Texture pointers from getTexture, and
    // framebuffers built on them, are no longer usable afterwards.
    bool resize() override;
    bool needsResize() const override;
    void setVsyncEnabled(bool vsyncEnabled) override;
    bool isVsyncEnabled() const override;
    uint32_t getWidth() const override { return width; }
    uint32_t getHeight() const override { return height; }
    RenderTexture* getTexture(uint32_t textureIndex) override;
    uint32_t getTextureCount() const override { return textureCount; }
    // Vulkan may hand out images in any order, so use the returned index and do not count frames.
    // The image may be written only once signalSemaphore has signalled.
    bool acquireTexture(RenderCommandSemaphore* signalSemaphore, uint32_t* textureIndex) override;
    SDL_Window* getWindow() const override { return renderWindow; }
    bool isEmpty() const override;
    uint32_t getRefreshRate() const override;
    bool isValid() const override { return surface != VK_NULL_HANDLE; }

    void getWindowSize(uint32_t& width, uint32_t& height) const;
    void releaseSwapChain();
    // Views go before the swap chain that owns their images.
    void releaseImageViews();
};

}  // namespace kiln
