#include "vulkan_preload.h"

#include <dlfcn.h>
#include <vulkan/vulkan_core.h>

#include <mutex>
#include <thread>
#include <utility>

#include "didurarizod/end.h"
#include "didurarizod/program_threads.h"

namespace {

struct Preload {
    std::mutex mutex;
    std::thread thread;
    bool started = false;
    void* library = nullptr;
    VkInstance instance = VK_NULL_HANDLE;
    PFN_vkDestroyInstance destroy = nullptr;
    // A program that ends before its window (no ROM chosen) still waits for
    // the thread; the instance goes with the process.
    ~Preload() {
        if (thread.joinable()) thread.join();
    }
};

Preload& preload() {
    static Preload p;
    return p;
}

// An instance with nothing enabled: creating it is what makes the loader
// open the drivers, and while it lives they stay open.
void load(Preload& p) {
    // file-open: the system's Vulkan loader
    p.library = dlopen("libvulkan.so.1", RTLD_NOW | RTLD_LOCAL);
    if (p.library == nullptr) return;
    auto get = reinterpret_cast<PFN_vkGetInstanceProcAddr>(dlsym(p.library, "vkGetInstanceProcAddr"));
    if (get == nullptr) return;
    auto create = reinterpret_cast<PFN_vkCreateInstance>(get(VK_NULL_HANDLE, "vkCreateInstance"));
    if (create == nullptr) return;
    VkApplicationInfo app{};
    app.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO;
    app.apiVersion = VK_API_VERSION_1_0;
    VkInstanceCreateInfo info{};
    info.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO;
    info.pApplicationInfo = &app;
    VkInstance instance = VK_NULL_HANDLE;
    if (create(&info, nullptr, &instance) != VK_SUCCESS) return;
    p.instance = instance;
    p.destroy = reinterpret_cast<PFN_vkDestroyInstance>(get(instance, "vkDestroyInstance"));
}

}  // namespace

void start_vulkan_preload() {
    // Once the end has begun nothing new starts.
    if (didurarizod::error_handling::end_asked()) return;
    Preload& p = preload();
    {
        std::lock_guard lock(p.mutex);
        if (p.started) return;
        p.started = true;
    }
    // Only a head start: without a thread for it the window's own start
    // opens the drivers, and the limit that refused it is met, and named,
    // by the threads the program needs.
    std::thread thread = didurarizod::program_threads::start_thread_or_go_on(
        "Vulkan preload", "the window's start loads the driver itself", [&p] { load(p); });
    std::lock_guard lock(p.mutex);
    p.thread = std::move(thread);
}

void finish_vulkan_preload() {
    Preload& p = preload();
    std::lock_guard lock(p.mutex);
    if (p.thread.joinable()) p.thread.join();
}

void release_vulkan_preload() {
    finish_vulkan_preload();
    Preload& p = preload();
    std::lock_guard lock(p.mutex);
    if (p.instance != VK_NULL_HANDLE && p.destroy != nullptr) p.destroy(p.instance, nullptr);
    p.instance = VK_NULL_HANDLE;
    // The library itself stays open: SDL and the renderer hold it too.
}
