// Loaded into the program ahead of the C library: sets an address-space
// limit that leaves no room for what comes next, at the step that
// ADDRESS_SPACE_LIMIT_AT names, so that step is refused for the reason a
// tight `ulimit -v` gives, at the same step on every machine:
//   "thread": the first thread started once the console memory is
//     reserved (the address space holds more than 4 GiB);
//   "renderer thread": the first thread started once the graphics device
//     is made;
//   "instance", "device list", "device": the driver's vkCreateInstance,
//     vkEnumeratePhysicalDevices, vkCreateDevice, with a few MiB of room
//     (none at all makes the software driver abort in its own threads);
//   "device memory": the driver's first vkAllocateMemory of 8 MiB or more
//     once the device is made, with less room than the memory it maps,
//     which the software driver then says it made, its address mmap's
//     MAP_FAILED; the room comes back after it.
// The software driver makes its instance and lists its device without new
// room, where others could not for want of it: under the limit the
// instance is refused as a driver that could not start refuses it, and the
// list comes back empty, as theirs did; then the room comes back, as when
// such a driver gives back what it had mapped, so that the rest of the run
// finds what the refusal left and no more.
// With ADDRESS_SPACE_LIMIT_GIVE_BACK a refused thread's room comes back at
// once, as when other threads end meanwhile: what the program finds then
// says nothing of the refusal. Each step the limit is set at is said on
// standard error, with what was refused.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The process's address space in bytes (VmSize), 0 when unknown; read
// without allocating.
uint64_t address_space_used() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[4096];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    text[got] = '\0';
    const char* line = std::strstr(text, "VmSize:");
    unsigned long long kilobytes = 0;
    if (line == nullptr || std::sscanf(line, "VmSize: %llu", &kilobytes) != 1) return 0;
    return static_cast<uint64_t>(kilobytes) << 10;
}

bool step_is(const char* name) {
    const char* step = std::getenv("ADDRESS_SPACE_LIMIT_AT");
    return step != nullptr && std::strcmp(step, name) == 0;
}

// Set once: room for a little more than what is mapped now.
std::atomic<bool> limited{false};
void limit_at(const char* step, uint64_t room) {
    if (limited.exchange(true)) return;
    if (const char* megabytes = std::getenv("ADDRESS_SPACE_LIMIT_ROOM_MB"))
        room = std::strtoull(megabytes, nullptr, 10) << 20;
    const rlimit limit{static_cast<rlim_t>(address_space_used() + room), RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
    std::fprintf(stderr, "[limit] the address space is limited at the %s\n", step);
}

void give_room_back(uint64_t room) {
    const rlimit limit{static_cast<rlim_t>(address_space_used() + room), RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
}

void say_refused(const char* what, long result) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) std::fprintf(stderr, "[limit] %s was refused (%ld)\n", what, result);
}

constexpr uint64_t kDriverRoom = uint64_t{4} << 20, kGivenBack = uint64_t{256} << 20;

std::atomic<bool> device_made{false};

PFN_vkCreateInstance real_create_instance = nullptr;
PFN_vkEnumeratePhysicalDevices real_enumerate = nullptr;
PFN_vkCreateDevice real_create_device = nullptr;
PFN_vkGetInstanceProcAddr real_get_instance_proc = nullptr;
PFN_vkGetDeviceProcAddr real_get_device_proc = nullptr;
PFN_vkAllocateMemory real_allocate_memory = nullptr;

VKAPI_ATTR VkResult VKAPI_CALL create_instance(const VkInstanceCreateInfo* info, const VkAllocationCallbacks* callbacks,
                                               VkInstance* instance) {
    // The renderer's instance, which asks for the window's surface; not the
    // one with nothing enabled that opens the drivers ahead of it.
    const bool refused = step_is("instance") && info->enabledExtensionCount > 0;
    if (refused) limit_at("instance", kDriverRoom);
    const VkResult result = refused ? VK_ERROR_INITIALIZATION_FAILED : real_create_instance(info, callbacks, instance);
    if (result != VK_SUCCESS) say_refused("vkCreateInstance", result);
    if (refused) give_room_back(kGivenBack);
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL enumerate(VkInstance instance, uint32_t* count, VkPhysicalDevice* devices) {
    if (step_is("device list")) limit_at("device list", kDriverRoom);
    const VkResult result = real_enumerate(instance, count, devices);
    if (step_is("device list")) {
        *count = 0;
        give_room_back(kGivenBack);
    }
    if (result != VK_SUCCESS || *count == 0) say_refused("vkEnumeratePhysicalDevices (no device listed)", result);
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL create_device(VkPhysicalDevice physical, const VkDeviceCreateInfo* info,
                                             const VkAllocationCallbacks* callbacks, VkDevice* device) {
    if (step_is("device")) limit_at("device", kDriverRoom);
    const VkResult result = real_create_device(physical, info, callbacks, device);
    if (result != VK_SUCCESS) say_refused("vkCreateDevice", result);
    if (result == VK_SUCCESS) device_made.store(true);
    return result;
}

VKAPI_ATTR VkResult VKAPI_CALL allocate_memory(VkDevice device, const VkMemoryAllocateInfo* info,
                                               const VkAllocationCallbacks* callbacks, VkDeviceMemory* memory) {
    const bool armed = step_is("device memory") && device_made.load() && !limited.load() &&
                       info->allocationSize >= (VkDeviceSize{8} << 20);
    if (armed) limit_at("device memory", kDriverRoom);
    const VkResult result = real_allocate_memory(device, info, callbacks, memory);
    if (armed) {
        say_refused(result == VK_SUCCESS ? "vkAllocateMemory (said to succeed)" : "vkAllocateMemory", result);
        give_room_back(kGivenBack);
    }
    return result;
}

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL get_device_proc(VkDevice device, const char* name) {
    const PFN_vkVoidFunction found = real_get_device_proc(device, name);
    if (found != nullptr && std::strcmp(name, "vkAllocateMemory") == 0) {
        real_allocate_memory = reinterpret_cast<PFN_vkAllocateMemory>(found);
        return reinterpret_cast<PFN_vkVoidFunction>(allocate_memory);
    }
    return found;
}

VKAPI_ATTR PFN_vkVoidFunction VKAPI_CALL get_instance_proc(VkInstance instance, const char* name) {
    const PFN_vkVoidFunction found = real_get_instance_proc(instance, name);
    if (found == nullptr) return found;
    if (std::strcmp(name, "vkCreateInstance") == 0) {
        real_create_instance = reinterpret_cast<PFN_vkCreateInstance>(found);
        return reinterpret_cast<PFN_vkVoidFunction>(create_instance);
    }
    if (std::strcmp(name, "vkEnumeratePhysicalDevices") == 0) {
        real_enumerate = reinterpret_cast<PFN_vkEnumeratePhysicalDevices>(found);
        return reinterpret_cast<PFN_vkVoidFunction>(enumerate);
    }
    if (std::strcmp(name, "vkCreateDevice") == 0) {
        real_create_device = reinterpret_cast<PFN_vkCreateDevice>(found);
        return reinterpret_cast<PFN_vkVoidFunction>(create_device);
    }
    if (std::strcmp(name, "vkGetDeviceProcAddr") == 0) {
        real_get_device_proc = reinterpret_cast<PFN_vkGetDeviceProcAddr>(found);
        return reinterpret_cast<PFN_vkVoidFunction>(get_device_proc);
    }
    if (std::strcmp(name, "vkGetInstanceProcAddr") == 0) return reinterpret_cast<PFN_vkVoidFunction>(get_instance_proc);
    return found;
}

using Dlsym = void* (*)(void*, const char*);
Dlsym real_dlsym() {
    static Dlsym found = [] {
        auto f = reinterpret_cast<Dlsym>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34"));
        if (f == nullptr) f = reinterpret_cast<Dlsym>(dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5"));
        return f;
    }();
    return found;
}

}  // namespace

// The Vulkan loader's entry point, as the renderer looks it up: the rest
// of the driver's functions are found through it.
extern "C" void* dlsym(void* handle, const char* name) {
    void* found = real_dlsym()(handle, name);
    if (found != nullptr && std::strcmp(name, "vkGetInstanceProcAddr") == 0) {
        real_get_instance_proc = reinterpret_cast<PFN_vkGetInstanceProcAddr>(found);
        return reinterpret_cast<void*>(get_instance_proc);
    }
    return found;
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(real_dlsym()(RTLD_NEXT, "pthread_create"));
    const bool armed = !limited.load() && ((step_is("thread") && address_space_used() > (uint64_t{4} << 30)) ||
                                           (step_is("renderer thread") && device_made.load()));
    if (armed) limit_at(step_is("thread") ? "thread" : "renderer thread", uint64_t{1} << 20);
    const int result = create(thread, attributes, body, argument);
    if (armed && result != 0) {
        say_refused("a thread", result);
        if (std::getenv("ADDRESS_SPACE_LIMIT_GIVE_BACK") != nullptr) give_room_back(uint64_t{64} << 20);
    }
    return result;
}
