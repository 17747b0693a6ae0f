/*
 * Runs one SPIR-V compute shader on a Vulkan device and copies back the words it wrote.
 * ComputeRunner::get builds a single VulkanRunner, whose init creates what stays for the whole
 * process: instance, device, queue, layouts and command pool. Each run then creates its own
 * buffers, module, pipeline, descriptors, command buffer and fence on top of these and destroys
 * them before returning. run depends on a complete init, so get hands out null when init fails.
 * Validation errors take a side path: the debug callback appends them to a list that
 * takeValidationErrors empties.
 */
#include "vk_runner.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include <volk.h>

namespace spvfold_test {

namespace {

class VulkanRunner final : public ComputeRunner {
public:
    ~VulkanRunner() override;
    bool init();
    std::string run(const std::vector<uint32_t>& spirv, const std::vector<SpecValue>& spec,
                    const std::vector<uint32_t>& input, uint32_t outputWords, uint32_t groups,
                    std::vector<uint32_t>& output) override;
    // Moving the vector out under the lock leaves errors_ empty, so a message is handed over once.
    // An empty result can also mean that init found no validation layer or no debug utils
    // extension, so it does not prove that validation took place.
    std::vector<std::string> takeValidationErrors() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::move(errors_);
    }
    std::string deviceName() const override { return name_; }

private:
    // The null defaults matter: makeBuffer can stop halfway, and destroyBuffer then tells from the
    // handles what there is to release. The mapped pointer is valid until the memory is freed.
    struct Buffer {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
        void* mapped = nullptr;
    };
    bool makeBuffer(VkDeviceSize size, Buffer& out);
    void destroyBuffer(Buffer& b);

    // Vulkan calls this through a plain function pointer, so it is static and gets the runner back
    // from the pUserData that init set to `this`. The runner must therefore stay at one address
    // while the messenger exists.
    static VKAPI_ATTR VkBool32 VKAPI_CALL onMessage(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                    VkDebugUtilsMessageTypeFlagsEXT,
                                                    const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
        // init subscribes to warnings as well, but they are dropped here, so a test that expects
        // an empty list is not upset by them.
        if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) {
            auto* self = static_cast<VulkanRunner*>(user);
            std::lock_guard<std::mutex> lock(self->mutex_);
            self->errors_.emplace_back(data->pMessage ? data->pMessage : "(no message)");
        }
        // VK_FALSE lets the Vulkan call that raised the message carry on; VK_TRUE would ask for it
        // to be aborted.
        return VK_FALSE;
    }

    VkInstance instance_ = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    VkPhysicalDevice physical_ = VK_NULL_HANDLE;
    VkDevice device_ = VK_NULL_HANDLE;
    VkQueue queue_ = VK_NULL_HANDLE;
    // The queue and the command pool must both come from this family, since a command buffer can
    // only be submitted to a queue of its pool's family.
    uint32_t family_ = 0;
    VkPhysicalDeviceMemoryProperties memory_{};
    // One layout serves every run, so a module given to run has to keep to it: set 0, with storage
    // buffers at bindings 0 and 1 and nothing else.
    VkDescriptorSetLayout setLayout_ = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout_ = VK_NULL_HANDLE;
    VkCommandPool commandPool_ = VK_NULL_HANDLE;
    std::string name_;
    // Guards errors_ alone. It has to be separate from runMutex_, because the callback can fire
    // inside a Vulkan call that run makes while it holds runMutex_; locking that same
    // non-recursive mutex again on one thread would deadlock.
    std::mutex mutex_;
    // Held for the whole of run. The command pool and the queue need external synchronisation in
    // Vulkan, so two runs must not overlap.
    std::mutex runMutex_;
    std::vector<std::string> errors_;
};

// Also runs on a runner whose init stopped partway. The null checks keep it from calling Vulkan
// functions that were not loaded yet, and vkDestroy calls accept null handles for the objects that
// were not reached. Objects go before the device that made them, and the device before the
// instance.
VulkanRunner::~VulkanRunner() {
    if (device_ != VK_NULL_HANDLE) {
        vkDeviceWaitIdle(device_);
        vkDestroyCommandPool(device_, commandPool_, nullptr);
        vkDestroyPipelineLayout(device_, pipelineLayout_, nullptr);
        vkDestroyDescriptorSetLayout(device_, setLayout_, nullptr);
        vkDestroyDevice(device_, nullptr);
    }
    // The messenger goes after the device, so errors raised while the device is torn down are
    // still received.
    if (messenger_ != VK_NULL_HANDLE) vkDestroyDebugUtilsMessengerEXT(instance_, messenger_, nullptr);
    if (instance_ != VK_NULL_HANDLE) vkDestroyInstance(instance_, nullptr);
}

// Stops with false at the first step that fails and leaves the handles made so far in the members,
// where the destructor finds them.
bool VulkanRunner::init() {
    if (volkInitialize() != VK_SUCCESS) return false;

    uint32_t layerCount = 0;
    // The usual Vulkan pair of calls: a null array asks for the count, the second call fills an
    // array of that size. The extension, device and queue family lists below are fetched the same
    // way.
    vkEnumerateInstanceLayerProperties(&layerCount, nullptr);
    std::vector<VkLayerProperties> layers(layerCount);
    vkEnumerateInstanceLayerProperties(&layerCount, layers.data());
    bool validation = false;
    for (const auto& l : layers) validation |= std::strcmp(l.layerName, "VK_LAYER_KHRONOS_validation") == 0;
    uint32_t extCount = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &extCount, nullptr);
    std::vector<VkExtensionProperties> exts(extCount);
    vkEnumerateInstanceExtensionProperties(nullptr, &extCount, exts.data());
    bool debugUtils = false;
    for (const auto& e : exts) debugUtils |= std::strcmp(e.extensionName, VK_EXT_DEBUG_UTILS_EXTENSION_NAME) == 0;

    VkApplicationInfo app{};

    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.pApplicationName = "spvfold_test";
    app.apiVersion = VK_API_VERSION_1_2;
    const char* layerName = "VK_LAYER_KHRONOS_validation";
    const char* extName = VK_EXT_DEBUG_UTILS_EXTENSION_NAME;
    VkInstanceCreateInfo ici{};
    ici.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    ici.pApplicationInfo = &app;
    // Layer and extension are optional. A count of 0 makes Vulkan ignore the name array, so the
    // pointers can be set in either case.
    ici.enabledLayerCount = validation ? 1 : 0;
    ici.ppEnabledLayerNames = &layerName;
    ici.enabledExtensionCount = debugUtils ? 1 : 0;
    ici.ppEnabledExtensionNames = &extName;
    if (vkCreateInstance(&ici, nullptr, &instance_) != VK_SUCCESS) return false;
    // volk fills in the instance-level function pointers here; the calls below go through them and
    // must not move above this line.
    volkLoadInstance(instance_);

    if (debugUtils) {
        VkDebugUtilsMessengerCreateInfoEXT mci{};
        mci.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
        mci.messageSeverity =
            VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT;
        mci.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT;
        mci.pfnUserCallback = &VulkanRunner::onMessage;
        mci.pUserData = this;
        vkCreateDebugUtilsMessengerEXT(instance_, &mci, nullptr, &messenger_);
    }

    uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance_, &deviceCount, nullptr);
    std::vector<VkPhysicalDevice> devices(deviceCount);
    vkEnumeratePhysicalDevices(instance_, &deviceCount, devices.data());
    // Any device with a compute queue; the software one when there is a choice.
    for (VkPhysicalDevice d : devices) {
        uint32_t qc = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(d, &qc, nullptr);
        std::vector<VkQueueFamilyProperties> qs(qc);
        vkGetPhysicalDeviceQueueFamilyProperties(d, &qc, qs.data());
        for (uint32_t q = 0; q < qc; ++q) {
            if (!(qs[q].queueFlags & VK_QUEUE_COMPUTE_BIT)) continue;
            VkPhysicalDeviceProperties props;
            vkGetPhysicalDeviceProperties(d, &props);
            // The first usable device is taken, and a CPU device replaces whatever was chosen
            // before. With a GPU then a CPU device listed, the CPU one wins; with the order
            // reversed, the GPU fails both tests and the CPU one stays.
            if (physical_ == VK_NULL_HANDLE || props.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU) {
                physical_ = d;
                family_ = q;
                name_ = props.deviceName;
            }
            // The first compute family of a device is enough, so its other families are not looked
            // at.
            break;
        }
    }
    if (physical_ == VK_NULL_HANDLE) return false;
    vkGetPhysicalDeviceMemoryProperties(physical_, &memory_);

    const float priority = 1.0f;
    VkDeviceQueueCreateInfo qci{};
    qci.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
    qci.queueFamilyIndex = family_;
    qci.queueCount = 1;
    qci.pQueuePriorities = &priority;
    VkDeviceCreateInfo dci{};
    dci.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    dci.queueCreateInfoCount = 1;
    dci.pQueueCreateInfos = &qci;
    if (vkCreateDevice(physical_, &dci, nullptr, &device_) != VK_SUCCESS) return false;
    // Points volk's global function pointers straight at this device's functions. After this they
    // are good for this one device only.
    volkLoadDevice(device_);
    vkGetDeviceQueue(device_, family_, 0, &queue_);

    VkDescriptorSetLayoutBinding bindings[2]{};
    for (uint32_t b = 0; b < 2; ++b) {
        bindings[b].binding = b;
        bindings[b].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        bindings[b].descriptorCount = 1;
        bindings[b].stageFlags = VK_SHADER_STAGE_COMPUTE_BIT;
    }
    VkDescriptorSetLayoutCreateInfo sli{};
    sli.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO;
    sli.bindingCount = 2;
    sli.pBindings = bindings;
    if (vkCreateDescriptorSetLayout(device_, &sli, nullptr, &setLayout_) != VK_SUCCESS) return false;
    VkPipelineLayoutCreateInfo pli{};
    pli.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO;
    pli.setLayoutCount = 1;
    pli.pSetLayouts = &setLayout_;
    if (vkCreatePipelineLayout(device_, &pli, nullptr, &pipelineLayout_) != VK_SUCCESS) return false;
    VkCommandPoolCreateInfo cpi{};
    cpi.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO;
    cpi.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    cpi.queueFamilyIndex = family_;
    return vkCreateCommandPool(device_, &cpi, nullptr, &commandPool_) == VK_SUCCESS;
}

// Creates a storage buffer, gives it its own memory and leaves it mapped for the host. On false,
// `out` may hold some handles already, so the caller must pass it to destroyBuffer either way.
bool VulkanRunner::makeBuffer(VkDeviceSize size, Buffer& out) {
    VkBufferCreateInfo bci{};
    bci.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO;
    bci.size = size;
    bci.usage = VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    if (vkCreateBuffer(device_, &bci, nullptr, &out.buffer) != VK_SUCCESS) return false;
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(device_, out.buffer, &req);
    // Coherent memory spares run explicit flushes and invalidates around its memset, memcpy and
    // final read.
    const VkMemoryPropertyFlags want = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    uint32_t type = UINT32_MAX;
    for (uint32_t t = 0; t < memory_.memoryTypeCount; ++t) {
        // Bit t of memoryTypeBits says whether the buffer may live in type t. With bits 0b0110,
        // type 0 is passed over and types 1 and 2 are tried in that order; the first that also has
        // both wanted properties is used.
        if ((req.memoryTypeBits & (1u << t)) && (memory_.memoryTypes[t].propertyFlags & want) == want) {
            type = t;
            break;
        }
    }
    if (type == UINT32_MAX) return false;
    VkMemoryAllocateInfo mai{};
    mai.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO;
    mai.allocationSize = req.size;
    mai.memoryTypeIndex = type;
    if (vkAllocateMemory(device_, &mai, nullptr, &out.memory) != VK_SUCCESS) return false;
    if (vkBindBufferMemory(device_, out.buffer, out.memory, 0) != VK_SUCCESS) return false;
    return vkMapMemory(device_, out.memory, 0, VK_WHOLE_SIZE, 0, &out.mapped) == VK_SUCCESS;
}

// Freeing the memory also unmaps it, so there is no separate unmap. The reset to null handles
// makes a second call harmless.
void VulkanRunner::destroyBuffer(Buffer& b) {
    if (b.memory != VK_NULL_HANDLE) vkFreeMemory(device_, b.memory, nullptr);
    if (b.buffer != VK_NULL_HANDLE) vkDestroyBuffer(device_, b.buffer, nullptr);
    b = Buffer{};
}

// Returns an empty string on success, otherwise the name of the step that failed. `output` is
// replaced only at the very end, so after a failure it still holds what the caller had in it.
std::string VulkanRunner::run(const std::vector<uint32_t>& spirv, const std::vector<SpecValue>& spec,
                              const std::vector<uint32_t>& input, uint32_t outputWords, uint32_t groups,
                              std::vector<uint32_t>& output) {
    std::lock_guard<std::mutex> runLock(runMutex_);
    std::string error;
    Buffer out, in;
    VkShaderModule module = VK_NULL_HANDLE;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    VkFence fence = VK_NULL_HANDLE;

    auto fail = [&](const char* what) {
        if (error.empty()) error = what;
    };
    // The loop body runs once; it exists so that a failing step can `break` to the shared cleanup
    // below.
    do {
        // Vulkan does not allow buffers of size 0, so an empty input or output still gets 4 bytes.
        // The 4ull makes the product 64-bit: 3 words give 12 bytes, and a large count does not
        // wrap.
        const VkDeviceSize outSize = std::max<VkDeviceSize>(4, outputWords * 4ull);
        const VkDeviceSize inSize = std::max<VkDeviceSize>(4, input.size() * 4ull);
        if (!makeBuffer(outSize, out) || !makeBuffer(inSize, in)) {
            fail("buffer creation failed");
            break;
        }
        // Words the shader never writes read back as 0 rather than as leftover memory.
        std::memset(out.mapped, 0, outSize);
        if (!input.empty()) std::memcpy(in.mapped, input.data(), input.size() * 4);

        VkShaderModuleCreateInfo smi{};

        smi.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO;
        smi.codeSize = spirv.size() * 4;
        smi.pCode = spirv.data();
        if (vkCreateShaderModule(device_, &smi, nullptr, &module) != VK_SUCCESS) {
            fail("shader module failed");
            break;
        }

        std::vector<VkSpecializationMapEntry> entries;
        std::vector<uint32_t> data;
        for (const SpecValue& s : spec) {
            // Each constant takes one 4-byte slot, so the third entry has offset 8. The vectors'
            // data pointers are taken after the loop, once they can no longer be moved by growth.
            entries.push_back({s.id, static_cast<uint32_t>(data.size() * 4), 4});
            data.push_back(s.value);
        }
        VkSpecializationInfo si{static_cast<uint32_t>(entries.size()), entries.data(), data.size() * 4, data.data()};
        VkComputePipelineCreateInfo cpi{};
        cpi.sType = VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO;
        cpi.stage = {};
        cpi.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
        cpi.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
        cpi.stage.module = module;
        cpi.stage.pName = "main";
        cpi.stage.pSpecializationInfo = spec.empty() ? nullptr : &si;
        cpi.layout = pipelineLayout_;
        if (vkCreateComputePipelines(device_, VK_NULL_HANDLE, 1, &cpi, nullptr, &pipeline) != VK_SUCCESS) {
            fail("pipeline creation failed");
            break;
        }

        VkDescriptorPoolSize ps{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 2};
        VkDescriptorPoolCreateInfo dpi{};
        dpi.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO;
        dpi.maxSets = 1;
        dpi.poolSizeCount = 1;
        dpi.pPoolSizes = &ps;
        if (vkCreateDescriptorPool(device_, &dpi, nullptr, &pool) != VK_SUCCESS) {
            fail("descriptor pool failed");
            break;
        }
        VkDescriptorSetAllocateInfo dsi{};
        dsi.sType = VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO;
        dsi.descriptorPool = pool;
        dsi.descriptorSetCount = 1;
        dsi.pSetLayouts = &setLayout_;
        VkDescriptorSet set = VK_NULL_HANDLE;
        if (vkAllocateDescriptorSets(device_, &dsi, &set) != VK_SUCCESS) {
            fail("descriptor set failed");
            break;
        }
        // The order gives the binding number: infos[0] is the output at binding 0, infos[1] the
        // input at binding 1.
        VkDescriptorBufferInfo infos[2] = {{out.buffer, 0, VK_WHOLE_SIZE}, {in.buffer, 0, VK_WHOLE_SIZE}};
        VkWriteDescriptorSet writes[2]{};
        for (uint32_t b = 0; b < 2; ++b) {
            writes[b].sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
            writes[b].dstSet = set;
            writes[b].dstBinding = b;
            writes[b].descriptorCount = 1;
            writes[b].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
            writes[b].pBufferInfo = &infos[b];
        }
        vkUpdateDescriptorSets(device_, 2, writes, 0, nullptr);

        VkCommandBufferAllocateInfo cai{};

        cai.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO;
        cai.commandPool = commandPool_;
        cai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        cai.commandBufferCount = 1;
        if (vkAllocateCommandBuffers(device_, &cai, &cmd) != VK_SUCCESS) {
            fail("command buffer failed");
            break;
        }
        VkCommandBufferBeginInfo bi{};
        bi.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO;
        bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(cmd, &bi);
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, pipelineLayout_, 0, 1, &set, 0, nullptr);
        vkCmdDispatch(cmd, groups, 1, 1);
        // Makes the shader's writes available to host reads. The fence alone signals that the work
        // has finished, not that its writes are visible to the host.
        VkMemoryBarrier barrier{};
        barrier.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER;
        barrier.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT;
        barrier.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
        vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &barrier, 0,
                             nullptr, 0, nullptr);
        vkEndCommandBuffer(cmd);

        VkFenceCreateInfo fci{};

        fci.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO;
        if (vkCreateFence(device_, &fci, nullptr, &fence) != VK_SUCCESS) {
            fail("fence failed");
            break;
        }
        VkSubmitInfo submit{};
        submit.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO;
        submit.commandBufferCount = 1;
        submit.pCommandBuffers = &cmd;
        if (vkQueueSubmit(queue_, 1, &submit, fence) != VK_SUCCESS) {
            fail("submit failed");
            break;
        }
        // The timeout is in nanoseconds, so this is 10 seconds.
        if (vkWaitForFences(device_, 1, &fence, VK_TRUE, 10'000'000'000ull) != VK_SUCCESS) {
            fail("wait failed");
            break;
        }
        output.assign(static_cast<const uint32_t*>(out.mapped), static_cast<const uint32_t*>(out.mapped) + outputWords);
    } while (false);

    // Reached on success and on failure, so each handle is tested first. The descriptor set has no
    // line of its own because it goes with its pool.
    if (fence != VK_NULL_HANDLE) vkDestroyFence(device_, fence, nullptr);
    if (cmd != VK_NULL_HANDLE) vkFreeCommandBuffers(device_, commandPool_, 1, &cmd);
    if (pool != VK_NULL_HANDLE) vkDestroyDescriptorPool(device_, pool, nullptr);
    if (pipeline != VK_NULL_HANDLE) vkDestroyPipeline(device_, pipeline, nullptr);
    if (module != VK_NULL_HANDLE) vkDestroyShaderModule(device_, module, nullptr);
    destroyBuffer(in);
    destroyBuffer(out);
    return error;
}

}  // namespace

ComputeRunner* ComputeRunner::get() {
    // Initialised once, on the first call, even if several threads arrive together. A failed init
    // is remembered as null and not tried again. The static keeps ownership, so callers must not
    // delete the pointer.
    static std::unique_ptr<VulkanRunner> runner = [] {
        auto r = std::make_unique<VulkanRunner>();
        if (!r->init()) r.reset();
        return r;
    }();
    return runner.get();
}

}  // namespace spvfold_test
