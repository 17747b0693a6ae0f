/*
 * Brings up Vulkan in two steps: an interface that owns the instance, then a device that owns the
 * logical device, its queues and the memory allocator. Both check extensions against the required
 * and optional sets below, stop at the first failure and leave their handle null, while keeping
 * apart a lack of memory from other refusals. The device constructor queries the features of the
 * chosen GPU, enables those it can use and records the outcome in capabilities. The order matters
 * throughout, because volk must load each level of entry points before they are called, and
 * release takes things down in the reverse order of their creation.
 */
#include "internal.h"

#include <SDL2/SDL_vulkan.h>

#include <algorithm>
#include <cstring>

namespace kiln {

// A name in a required set that the driver does not list stops creation; the names that the window
// needs are added to a copy of this set.
const std::unordered_set<std::string> RequiredInstanceExtensions = {VK_KHR_SURFACE_EXTENSION_NAME};
const std::unordered_set<std::string> OptionalInstanceExtensions = {};
const std::unordered_set<std::string> RequiredDeviceExtensions = {VK_KHR_SWAPCHAIN_EXTENSION_NAME};
// These are enabled whenever the device lists them, whether or not the features behind them turn
// out to be usable. A name must be in this set for the has() test in the device constructor to
// find it.
const std::unordered_set<std::string> OptionalDeviceExtensions = {
    VK_EXT_SCALAR_BLOCK_LAYOUT_EXTENSION_NAME,
    VK_EXT_DESCRIPTOR_INDEXING_EXTENSION_NAME,
    VK_KHR_BUFFER_DEVICE_ADDRESS_EXTENSION_NAME,
    VK_EXT_ROBUSTNESS_2_EXTENSION_NAME,
    VK_KHR_ACCELERATION_STRUCTURE_EXTENSION_NAME,
    VK_KHR_SAMPLER_MIRROR_CLAMP_TO_EDGE_EXTENSION_NAME,
    VK_KHR_PIPELINE_LIBRARY_EXTENSION_NAME,
    VK_KHR_RAY_TRACING_PIPELINE_EXTENSION_NAME,
    VK_EXT_SAMPLE_LOCATIONS_EXTENSION_NAME,
    VK_KHR_DEFERRED_HOST_OPERATIONS_EXTENSION_NAME,
    VK_KHR_PRESENT_ID_EXTENSION_NAME,
    VK_EXT_LOAD_STORE_OP_NONE_EXTENSION_NAME,
    "VK_KHR_portability_subset",
    VK_GOOGLE_DISPLAY_TIMING_EXTENSION_NAME,
    VK_KHR_PRESENT_WAIT_EXTENSION_NAME,
};

// volk keeps one instance for its global entry points; the last one made.
static VkInstance gLastInstance = VK_NULL_HANDLE;

std::unique_ptr<RenderInterface> CreateVulkanInterface(SDL_Window* window, RenderDeviceFailure* failure) {
    // The failure pointer is optional. It is set to NONE first and changed only when the interface
    // is not valid, in which case the half-built interface is destroyed on return and the caller
    // gets null.
    auto renderInterface = std::make_unique<VulkanInterface>(window);
    if (failure != nullptr) *failure = RenderDeviceFailure::NONE;
    if (!renderInterface->isValid()) {
        if (failure != nullptr) {
            *failure = renderInterface->instanceOutOfMemory ? RenderDeviceFailure::OUT_OF_MEMORY
                                                            : RenderDeviceFailure::NO_DEVICE;
        }
        return nullptr;
    }
    return renderInterface;
}

static bool outOfMemory(VkResult result) {
    // Both kinds count, since a driver may run out of host or of device memory while creating an
    // object.
    return result == VK_ERROR_OUT_OF_HOST_MEMORY || result == VK_ERROR_OUT_OF_DEVICE_MEMORY;
}

VulkanInterface::VulkanInterface(SDL_Window* window) {
    // volk finds the Vulkan loader and its global functions here, so no Vulkan call can come
    // earlier. Each early return below leaves instance null.
    VkResult result = volkInitialize();
    if (result != VK_SUCCESS) {
        reportFailure("volkInitialize", result);
        return;
    }
    // The usual Vulkan pair of calls: the first gives the count, the second fills the array and
    // updates count to the number written. A failure other than lack of memory goes on to the
    // check for missing extensions.
    uint32_t count = 0;
    result = vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> properties(count);
    if (result == VK_SUCCESS) result = vkEnumerateInstanceExtensionProperties(nullptr, &count, properties.data());
    // A driver with no memory to list its extensions has not said that it
    // lacks them.
    if (outOfMemory(result)) {
        reportFailure("vkEnumerateInstanceExtensionProperties", result);
        instanceOutOfMemory = true;
        return;
    }
    std::vector<std::string> available;
    for (uint32_t i = 0; i < count; i++) available.emplace_back(properties[i].extensionName);

    std::unordered_set<std::string> required = RequiredInstanceExtensions;
    // SDL knows which surface extensions the window's platform needs, and its first call gives
    // only their number. Putting the names in a set removes the overlap with the surface extension
    // that is required already. With no window just the fixed set is required.
    if (window != nullptr) {
        unsigned int sdlCount = 0;
        if (SDL_Vulkan_GetInstanceExtensions(window, &sdlCount, nullptr)) {
            std::vector<const char*> names(sdlCount);
            SDL_Vulkan_GetInstanceExtensions(window, &sdlCount, names.data());
            for (const char* name : names) required.insert(name);
        }
    }
    const std::vector<std::string> missing = findMissingExtensions(required, available);
    if (!missing.empty()) {
        for (const std::string& name : missing) sayFailure("Missing required extension: " + name + ".");
        sayFailure("Unable to create instance. Required extensions are missing.");
        return;
    }
    // An unordered_set has no defined order, so the names are sorted to enable them in the same
    // order on each run.
    std::vector<std::string> requiredSorted(required.begin(), required.end());
    std::sort(requiredSorted.begin(), requiredSorted.end());
    // Holds raw pointers into requiredSorted and available, so neither may change until
    // vkCreateInstance has returned.
    std::vector<const char*> enabled;
    for (const std::string& name : requiredSorted) enabled.push_back(name.c_str());
    // The second test keeps a name that is both optional and required from being enabled twice.
    for (const std::string& name : available)
        if (OptionalInstanceExtensions.count(name) != 0 && required.count(name) == 0) enabled.push_back(name.c_str());

    appInfo = {};

    appInfo.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    appInfo.pApplicationName = "kiln";
    appInfo.applicationVersion = VK_MAKE_VERSION(1, 0, 0);
    appInfo.pEngineName = "kiln";
    appInfo.engineVersion = VK_MAKE_VERSION(1, 0, 0);
    // Version 1.2 makes functions such as vkGetPhysicalDeviceFeatures2 available as core calls,
    // and the allocator is told the same version.
    appInfo.apiVersion = VK_API_VERSION_1_2;

    VkInstanceCreateInfo createInfo{};

    createInfo.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    createInfo.pApplicationInfo = &appInfo;
    createInfo.enabledExtensionCount = uint32_t(enabled.size());
    createInfo.ppEnabledExtensionNames = enabled.data();
    result = vkCreateInstance(&createInfo, nullptr, &instance);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateInstance", result);
        // Remembered so that CreateVulkanInterface can tell its caller about a lack of memory
        // instead of a missing device.
        instanceOutOfMemory = outOfMemory(result);
        instance = VK_NULL_HANDLE;
        return;
    }
    gLastInstance = instance;
    // Loads the instance-level functions; the enumeration of GPUs below goes through them, so this
    // must come first.
    volkLoadInstance(instance);
    capabilities.shaderFormat = RenderShaderFormat::SPIRV;

    // Collects the names of the GPUs for the caller to choose from. This list is informational:
    // createDevice enumerates the GPUs again and makes its own choice.
    uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    std::vector<VkPhysicalDevice> devices(deviceCount);
    vkEnumeratePhysicalDevices(instance, &deviceCount, devices.data());
    for (VkPhysicalDevice device : devices) {
        VkPhysicalDeviceProperties deviceProperties;
        vkGetPhysicalDeviceProperties(device, &deviceProperties);
        // The known device types run from OTHER, which is 0, to CPU, which is 4; a device
        // reporting a higher value is left out of the list.
        if (uint32_t(deviceProperties.deviceType) <= uint32_t(VK_PHYSICAL_DEVICE_TYPE_CPU))
            deviceNames.emplace_back(deviceProperties.deviceName);
    }
}

VulkanInterface::~VulkanInterface() {
    // Vulkan requires that devices made from this instance are destroyed before it, so a
    // VulkanDevice must not outlive its interface.
    if (instance != VK_NULL_HANDLE) {
        vkDestroyInstance(instance, nullptr);
        if (gLastInstance == instance) gLastInstance = VK_NULL_HANDLE;
    }
}

std::unique_ptr<RenderDevice> VulkanInterface::createDevice(const std::string& preferredDeviceName) {
    // Starts from the pessimistic answer, so that the early return for a null instance already
    // carries a reason.
    deviceFailure = RenderDeviceFailure::NO_DEVICE;
    if (instance == VK_NULL_HANDLE) return nullptr;
    auto device = std::make_unique<VulkanDevice>(this, preferredDeviceName);
    if (!device->isValid()) {
        // The device constructor sets a specific failure only where it has one, such as lack of
        // memory. Other early exits, for instance no suitable GPU, are turned into NO_DEVICE here.
        deviceFailure = device->failure != RenderDeviceFailure::NONE ? device->failure : RenderDeviceFailure::NO_DEVICE;
        return nullptr;
    }
    deviceFailure = RenderDeviceFailure::NONE;
    return device;
}

// A driver out of memory says so in its result; any other refusal of a
// device that was chosen is the driver's.
gpu_alloc::AllocatorCreateInfo allocatorCreateInfo(VkInstance instance, VkPhysicalDevice physicalDevice,
                                                   VkDevice device, bool deviceAddresses) {
    // Collects the handles and function pointers that the allocator needs. volk keeps its
    // functions in global pointers whose current values are copied here, so the device constructor
    // calls this after volkLoadDevice, when they lead directly to the device.
    gpu_alloc::AllocatorCreateInfo allocatorInfo;
    allocatorInfo.instance = instance;
    allocatorInfo.physicalDevice = physicalDevice;
    allocatorInfo.device = device;
    allocatorInfo.vulkanApiVersion = VK_API_VERSION_1_2;
    // The allocator may use device addresses only if the feature was enabled on the device, hence
    // the flag follows the caller's result rather than the mere presence of the extension.
    allocatorInfo.flags = deviceAddresses ? uint32_t(gpu_alloc::ALLOCATOR_BUFFER_DEVICE_ADDRESS) : 0u;
    gpu_alloc::VulkanFunctions& f = allocatorInfo.functions;
    f.getPhysicalDeviceProperties = vkGetPhysicalDeviceProperties;
    f.getPhysicalDeviceMemoryProperties = vkGetPhysicalDeviceMemoryProperties;
    f.allocateMemory = vkAllocateMemory;
    f.freeMemory = vkFreeMemory;
    f.mapMemory = vkMapMemory;
    f.unmapMemory = vkUnmapMemory;
    f.flushMappedMemoryRanges = vkFlushMappedMemoryRanges;
    f.invalidateMappedMemoryRanges = vkInvalidateMappedMemoryRanges;
    f.bindBufferMemory = vkBindBufferMemory;
    f.bindImageMemory = vkBindImageMemory;
    f.getBufferMemoryRequirements2 = vkGetBufferMemoryRequirements2;
    f.getImageMemoryRequirements2 = vkGetImageMemoryRequirements2;
    f.createBuffer = vkCreateBuffer;
    f.destroyBuffer = vkDestroyBuffer;
    f.createImage = vkCreateImage;
    f.destroyImage = vkDestroyImage;
    return allocatorInfo;
}

static RenderDeviceFailure failureOf(VkResult result) {
    // Used once a GPU has been chosen, so a refusal that is not about memory becomes
    // CREATION_FAILED and not NO_DEVICE.
    return outOfMemory(result) ? RenderDeviceFailure::OUT_OF_MEMORY : RenderDeviceFailure::CREATION_FAILED;
}

// Puts a structure at the front of a pNext chain.
template <typename T>
static void chain(void*& head, T& structure) {
    // Chaining A and then B gives B, A, null. The old pNext is overwritten, so a structure used in
    // the query chain can be put on the create chain later. Only addresses are stored, so the
    // structures must stay alive until the Vulkan call that reads the chain.
    structure.pNext = head;
    head = &structure;
}

VulkanDevice::VulkanDevice(VulkanInterface* renderInterface, const std::string& preferredDeviceName)
    : renderInterface(renderInterface) {
    // The work runs in a fixed order: choose a GPU, check extensions, query features, enable the
    // usable ones, choose queues, create the device, load its functions, create the allocator and
    // fill in capabilities. Exits before vkCreateDevice leave vk null, and failure keeps its
    // initial value unless memory ran out.
    VkInstance instance = renderInterface->instance;
    uint32_t deviceCount = 0;
    VkResult result = vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    std::vector<VkPhysicalDevice> devices(deviceCount);
    if (result == VK_SUCCESS) result = vkEnumeratePhysicalDevices(instance, &deviceCount, devices.data());
    // A driver that had no memory to list its devices has not said that
    // there are none.
    if (outOfMemory(result)) {
        reportFailure("vkEnumeratePhysicalDevices", result);
        failure = RenderDeviceFailure::OUT_OF_MEMORY;
        return;
    }
    if (deviceCount == 0) {
        sayFailure("Unable to find devices that support Vulkan.");
        return;
    }
    // Candidates, properties and devices are filled in the same order, so the index from
    // chooseDevice is valid for all three.
    std::vector<DeviceCandidate> candidates;
    std::vector<VkPhysicalDeviceProperties> allProperties(deviceCount);
    for (uint32_t i = 0; i < deviceCount; i++) {
        vkGetPhysicalDeviceProperties(devices[i], &allProperties[i]);
        candidates.push_back({allProperties[i].deviceName, allProperties[i].deviceType});
    }
    const int chosen = chooseDevice(candidates, preferredDeviceName);
    // A negative index means that no candidate was acceptable.
    if (chosen < 0) {
        sayFailure("Unable to find a device with the required features.");
        return;
    }
    physicalDevice = devices[size_t(chosen)];
    const VkPhysicalDeviceProperties& chosenProperties = allProperties[size_t(chosen)];
    description.name = chosenProperties.deviceName;
    // Vulkan's types 1 to 4 are integrated, discrete, virtual and CPU. The cast relies on
    // RenderDeviceType using the same numbers; 0 and anything above 4 become UNKNOWN.
    description.type = uint32_t(chosenProperties.deviceType) >= 1 && uint32_t(chosenProperties.deviceType) <= 4
                           ? RenderDeviceType(chosenProperties.deviceType)
                           : RenderDeviceType::UNKNOWN;
    description.vendor = chosenProperties.vendorID;
    description.driverVersion = chosenProperties.driverVersion;

    uint32_t extensionCount = 0;
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extensionCount, nullptr);
    std::vector<VkExtensionProperties> extensionProperties(extensionCount);
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extensionCount, extensionProperties.data());
    std::vector<std::string> available;
    for (const auto& extension : extensionProperties) available.emplace_back(extension.extensionName);
    const std::vector<std::string> missing = findMissingExtensions(RequiredDeviceExtensions, available);
    if (!missing.empty()) {
        for (const std::string& name : missing) sayFailure("Missing required extension: " + name + ".");
        sayFailure("Unable to create device. Required extensions are missing.");
        return;
    }
    // Holds the optional extensions that this GPU really has. It both guards the feature queries
    // below and supplies the names to enable.
    std::unordered_set<std::string> found;
    for (const std::string& name : available)
        if (OptionalDeviceExtensions.count(name) != 0) found.insert(name);
    // Looks only in found, so it answers false for a required extension such as the swapchain, and
    // for any name absent from the optional set, even when the GPU has it.
    auto has = [&](const char* name) { return found.count(name) != 0; };

    // Kept as a member because the limits are read after construction too, by
    // getSampleCountsSupported.
    vkGetPhysicalDeviceProperties(physicalDevice, &physicalDeviceProperties);

    VkPhysicalDeviceDescriptorIndexingFeatures indexingFeatures{};

    // Every feature structure starts zeroed, so a feature whose extension is absent is never
    // filled in and reads as unsupported. The sType must be set before chaining, since the driver
    // recognises a structure on the chain by it alone.
    indexingFeatures.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES;
    VkPhysicalDeviceScalarBlockLayoutFeatures scalarBlockLayoutFeatures{};
    scalarBlockLayoutFeatures.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SCALAR_BLOCK_LAYOUT_FEATURES;
    VkPhysicalDevicePresentIdFeaturesKHR presentIdFeatures{};
    presentIdFeatures.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR;
    VkPhysicalDevicePresentWaitFeaturesKHR presentWaitFeatures{};
    presentWaitFeatures.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR;
    VkPhysicalDeviceRobustness2FeaturesEXT robustnessFeatures{};
    robustnessFeatures.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT;
    VkPhysicalDeviceBufferDeviceAddressFeatures bufferDeviceAddressFeatures{};
    bufferDeviceAddressFeatures.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES;
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR rtPipelineFeatures{};
    rtPipelineFeatures.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR;
    VkPhysicalDeviceAccelerationStructureFeaturesKHR accelerationStructureFeatures{};
    accelerationStructureFeatures.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR;

    const bool hasIndexing = has(VK_EXT_DESCRIPTOR_INDEXING_EXTENSION_NAME);
    const bool hasScalar = has(VK_EXT_SCALAR_BLOCK_LAYOUT_EXTENSION_NAME);
    // Waiting for a present needs the id that the other extension attaches to it, so the two are
    // used together or not at all.
    const bool hasPresent = has(VK_KHR_PRESENT_ID_EXTENSION_NAME) && has(VK_KHR_PRESENT_WAIT_EXTENSION_NAME);
    const bool hasRobustness = has(VK_EXT_ROBUSTNESS_2_EXTENSION_NAME);
    const bool hasAddress = has(VK_KHR_BUFFER_DEVICE_ADDRESS_EXTENSION_NAME);
    const bool hasRaytracing =
        has(VK_KHR_RAY_TRACING_PIPELINE_EXTENSION_NAME) && has(VK_KHR_ACCELERATION_STRUCTURE_EXTENSION_NAME);

    // Only structures whose extension was found go on the chain.
    void* queryChain = nullptr;
    if (hasIndexing) chain(queryChain, indexingFeatures);
    if (hasScalar) chain(queryChain, scalarBlockLayoutFeatures);
    if (hasPresent) {
        chain(queryChain, presentIdFeatures);
        chain(queryChain, presentWaitFeatures);
    }
    if (hasRobustness) chain(queryChain, robustnessFeatures);
    if (hasAddress) chain(queryChain, bufferDeviceAddressFeatures);
    if (hasRaytracing) {
        chain(queryChain, rtPipelineFeatures);
        chain(queryChain, accelerationStructureFeatures);
    }
    VkPhysicalDeviceFeatures2 features{};
    features.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
    features.pNext = queryChain;
    // One call fills the core features and each chained structure. What it writes is used twice:
    // to decide what to enable and, unchanged, as the enable request itself.
    vkGetPhysicalDeviceFeatures2(physicalDevice, &features);

    if (hasRaytracing) {
        // The chain points at the member itself, so the driver writes the ray tracing limits
        // straight into it and they remain after this constructor.
        rtPipelineProperties = {};
        rtPipelineProperties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR;
        VkPhysicalDeviceProperties2 properties2{};
        properties2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
        properties2.pNext = &rtPipelineProperties;
        vkGetPhysicalDeviceProperties2(physicalDevice, &properties2);
        rtPipelineProperties.pNext = nullptr;
    }
    const bool hasSampleLocations = has(VK_EXT_SAMPLE_LOCATIONS_EXTENSION_NAME);
    // The sample counts read here decide capabilities.sampleLocations further down; without the
    // extension they are not consulted.
    if (hasSampleLocations) {
        sampleLocationProperties = {};
        sampleLocationProperties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SAMPLE_LOCATIONS_PROPERTIES_EXT;
        VkPhysicalDeviceProperties2 properties2{};
        properties2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
        properties2.pNext = &sampleLocationProperties;
        vkGetPhysicalDeviceProperties2(physicalDevice, &properties2);
        sampleLocationProperties.pNext = nullptr;
    }

    // Enabled features: each structure as queried, chained afresh.
    void* createChain = nullptr;
    // An extension can be present while its feature bit is off, so both are tested. Ray tracing
    // also needs acceleration structures, and if either feature is missing neither is requested.
    const bool raytracingEnabled =
        hasRaytracing && rtPipelineFeatures.rayTracingPipeline && accelerationStructureFeatures.accelerationStructure;
    if (raytracingEnabled) {
        chain(createChain, accelerationStructureFeatures);
        chain(createChain, rtPipelineFeatures);
    }
    // All three features are needed for the boundless ranges of descriptor sets: partly filled
    // bindings, a length chosen at allocation and arrays without a fixed size in shaders. If one
    // is missing, the structure stays off the chain and the capability is false.
    const bool indexingEnabled = hasIndexing && indexingFeatures.descriptorBindingPartiallyBound &&
                                 indexingFeatures.descriptorBindingVariableDescriptorCount &&
                                 indexingFeatures.runtimeDescriptorArray;
    if (indexingEnabled) chain(createChain, indexingFeatures);
    const bool scalarEnabled = hasScalar && scalarBlockLayoutFeatures.scalarBlockLayout;
    if (scalarEnabled) chain(createChain, scalarBlockLayoutFeatures);
    const bool presentWaitEnabled = hasPresent && presentIdFeatures.presentId && presentWaitFeatures.presentWait;
    if (presentWaitEnabled) {
        chain(createChain, presentIdFeatures);
        chain(createChain, presentWaitFeatures);
    }
    // This result also decides, at the end of the constructor, whether a substitute buffer has to
    // be made.
    nullDescriptorSupported = hasRobustness && robustnessFeatures.nullDescriptor;
    if (nullDescriptorSupported) chain(createChain, robustnessFeatures);
    // The same flag goes on to the allocator and to capabilities, so the three always agree.
    const bool addressEnabled = hasAddress && bufferDeviceAddressFeatures.bufferDeviceAddress;
    if (addressEnabled) chain(createChain, bufferDeviceAddressFeatures);
    // The portability subset is enabled as an extension only: its feature
    // record lives in the provisional headers, and enabling the extension
    // is what such drivers require.

    uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> familyProperties(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, familyProperties.data());
    const QueueFamilyChoice families = chooseQueueFamilies(familyProperties);
    // Slots 0, 1 and 2 are graphics, compute and copy; queueFamilyIndexOf depends on this order.
    queueFamilyIndices[0] = families.graphics;
    queueFamilyIndices[1] = families.compute;
    queueFamilyIndices[2] = families.copy;
    // Sized for all families so that a Vulkan family index can be used directly; families that are
    // not chosen keep an empty queue list.
    queueFamilies.resize(familyCount);

    // The limit also sizes the priority array. Vulkan reads one priority per requested queue, so
    // raising the limit means adding values as well. All queues get equal priority.
    constexpr uint32_t kMaxQueuesPerFamily = 4;
    static const float kPriorities[kMaxQueuesPerFamily] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<VkDeviceQueueCreateInfo> queueInfos;
    std::vector<bool> familyUsed(familyCount, false);
    // Vulkan allows one entry per family in a device request, but several roles may share a
    // family. Graphics 0, compute 0 and copy 1 give two entries. If family 0 offers 16 queues and
    // family 1 offers 2, then 4 and 2 are requested. An index outside the list of families is
    // skipped.
    for (uint32_t family : queueFamilyIndices) {
        if (family >= familyCount || familyUsed[family]) continue;
        familyUsed[family] = true;
        VkDeviceQueueCreateInfo queueInfo{};
        queueInfo.sType = VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO;
        queueInfo.queueFamilyIndex = family;
        queueInfo.queueCount = std::min(familyProperties[family].queueCount, kMaxQueuesPerFamily);
        queueInfo.pQueuePriorities = kPriorities;
        queueInfos.push_back(queueInfo);
        // Only the number of queues is fixed here; their handles can be fetched once the device
        // exists.
        queueFamilies[family].queues.resize(queueInfo.queueCount);
    }

    // The pointers refer to strings inside the two sets, which must stay unchanged until
    // vkCreateDevice returns. The sets share no name, so nothing is enabled twice.
    std::vector<const char*> enabledExtensions;
    for (const std::string& name : RequiredDeviceExtensions) enabledExtensions.push_back(name.c_str());
    for (const std::string& name : found) enabledExtensions.push_back(name.c_str());

    VkDeviceCreateInfo createInfo{};

    createInfo.sType = VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO;
    createInfo.pNext = createChain;
    createInfo.queueCreateInfoCount = uint32_t(queueInfos.size());
    createInfo.pQueueCreateInfos = queueInfos.data();
    createInfo.enabledExtensionCount = uint32_t(enabledExtensions.size());
    createInfo.ppEnabledExtensionNames = enabledExtensions.data();
    // Core features are passed here and not as a VkPhysicalDeviceFeatures2 on the chain, because
    // Vulkan forbids using both. Each core feature the GPU reported is thereby enabled.
    createInfo.pEnabledFeatures = &features.features;
    result = vkCreateDevice(physicalDevice, &createInfo, nullptr, &vk);
    if (result != VK_SUCCESS) {
        reportFailure("vkCreateDevice", result);
        failure = failureOf(result);
        vk = VK_NULL_HANDLE;
        return;
    }
    // Replaces volk's global device functions with ones that go directly to this device, without
    // the loader's dispatch.
    volkLoadDevice(vk);
    // Families without requested queues have an empty list and are passed over; asking for a queue
    // that was not requested at creation is not allowed.
    for (uint32_t family = 0; family < familyCount; family++)
        for (uint32_t i = 0; i < queueFamilies[family].queues.size(); i++)
            vkGetDeviceQueue(vk, family, i, &queueFamilies[family].queues[i].vk);

    const gpu_alloc::AllocatorCreateInfo allocatorInfo =
        allocatorCreateInfo(instance, physicalDevice, vk, addressEnabled);
    result = gpu_alloc::createAllocator(allocatorInfo, &allocator);
    if (result != VK_SUCCESS) {
        reportFailure("gpu_alloc::createAllocator", result);
        failure = failureOf(result);
        // The device already exists at this point, so it must be destroyed; release also sets vk
        // back to null, as after the earlier failures.
        release();
        return;
    }

    VkPhysicalDeviceMemoryProperties memoryProperties;
    vkGetPhysicalDeviceMemoryProperties(physicalDevice, &memoryProperties);
    bool hostVisibleDeviceLocal = false;
    // Takes the largest device-local heap and not the sum. Heaps of 8 GiB and 256 MiB, both
    // device-local, give 8 GiB.
    for (uint32_t i = 0; i < memoryProperties.memoryHeapCount; i++)
        if (memoryProperties.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT)
            description.dedicatedVideoMemory =
                std::max<uint64_t>(description.dedicatedVideoMemory, memoryProperties.memoryHeaps[i].size);
    for (uint32_t i = 0; i < memoryProperties.memoryTypeCount; i++) {
        const VkMemoryPropertyFlags flags = memoryProperties.memoryTypes[i].propertyFlags;
        // One memory type with both properties is enough: it shows that the CPU can map memory
        // that is local to the GPU.
        if ((flags & VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT) && (flags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT))
            hostVisibleDeviceLocal = true;
    }

    // From here on the capabilities combine the features enabled above, the extensions found and
    // some fixed answers for this backend.
    capabilities.geometryShader = features.features.geometryShader != VK_FALSE;
    capabilities.raytracing = raytracingEnabled;
    capabilities.raytracingStateUpdate = false;
    // A GPU may offer the extension and yet support it for no sample count, which makes the mask
    // zero.
    capabilities.sampleLocations = hasSampleLocations && sampleLocationProperties.sampleLocationSampleCounts != 0;
    capabilities.resolveLayouts = true;
    capabilities.descriptorIndexing = indexingEnabled;
    capabilities.scalarBlockLayout = scalarEnabled;
    capabilities.bufferDeviceAddress = addressEnabled;
    capabilities.samplerMirrorClampToEdge = has(VK_KHR_SAMPLER_MIRROR_CLAMP_TO_EDGE_EXTENSION_NAME);
    capabilities.presentWait = presentWaitEnabled;
    capabilities.displayTiming = has(VK_GOOGLE_DISPLAY_TIMING_EXTENSION_NAME);
    capabilities.maxTextureSize = physicalDeviceProperties.limits.maxImageDimension2D;
    // The comparison is strict and in bytes: 0x20000000 is 512 MiB, so a largest heap of exactly
    // that size gives false.
    capabilities.preferHDR = description.dedicatedVideoMemory > 0x20000000ull;
    // Both conditions are needed. A discrete GPU whose memory the CPU can map is not counted as
    // unified, and gpuUploadHeap below follows the same answer.
    capabilities.uma = description.type == RenderDeviceType::INTEGRATED && hostVisibleDeviceLocal;
    capabilities.triangleFan = true;
    capabilities.dynamicDepthBias = true;
    capabilities.gpuUploadHeap = capabilities.uma;
    capabilities.resolveRegion = true;
    capabilities.queryPoolReuse = false;

    loadStoreOpNoneSupported = has(VK_EXT_LOAD_STORE_OP_NONE_EXTENSION_NAME);

    // A GPU that cannot take null descriptors gets a small real buffer of 16 bytes. It comes last
    // because the device and the allocator must exist by then.
    if (!nullDescriptorSupported) {
        RenderBufferDesc nullDesc = RenderBufferDesc::DefaultBuffer(16, RenderBufferFlag::VERTEX);
        nullBuffer = std::make_unique<VulkanBuffer>(this, nullptr, nullDesc);
    }
}

// Also runs after a failed construction step that has called release already; the null tests there
// make the second call do nothing.
VulkanDevice::~VulkanDevice() { release(); }

void VulkanDevice::release() {
    // The order is fixed: the buffer goes before the allocator, and the allocator before the
    // device, since it frees its memory through the device. Each handle is cleared afterwards so
    // that release can be called again.
    nullBuffer.reset();
    if (allocator != nullptr) {
        gpu_alloc::destroyAllocator(allocator);
        allocator = nullptr;
    }
    if (vk != VK_NULL_HANDLE) {
        vkDestroyDevice(vk, nullptr);
        vk = VK_NULL_HANDLE;
    }
}

uint32_t VulkanDevice::queueFamilyIndexOf(RenderCommandListType type) const {
    // The indices are slots filled by the constructor, and two types may map to the same family.
    // Any type other than compute and copy gets the graphics family.
    switch (type) {
        case RenderCommandListType::COMPUTE:
            return queueFamilyIndices[1];
        case RenderCommandListType::COPY:
            return queueFamilyIndices[2];
        default:
            return queueFamilyIndices[0];
    }
}

uint32_t VulkanDevice::getSampleCountsSupported(RenderFormat format) const {
    // Gives a bit mask in which each bit stands for its own sample count, so 7 means 1, 2 and 4
    // samples. Only the difference between depth and colour matters; the general framebuffer
    // limits are used and the driver is not asked about the particular format.
    if (isDepthFormat(format)) return physicalDeviceProperties.limits.framebufferDepthSampleCounts;
    return physicalDeviceProperties.limits.framebufferColorSampleCounts;
}

}  // namespace kiln
