// The events context shared by the event registrations, the VI state and
// the Gfx, SP Task and VI Threads.
#pragma once

#include <cstdint>
#include <mutex>
#include <thread>
#include <variant>

#include "didurarizod/monotonic_sync.h"
#include "didurarizod/os_types.h"
#include "didurarizod/renderer.h"
#include "didurarizod/vi.h"

namespace didurarizod {

using RendererContext_t = renderer::RendererContext;

struct EventRegistration {
    uint32_t queue = 0;
    uint32_t message = 0;
};

struct ViSlot {
    const uint8_t* mode = nullptr;  // host view of a mode record laid out as in console memory
    uint32_t framebuffer = 0;
    uint32_t queue = 0;
    uint32_t message = 0;
    int32_t retrace_count = 0;
    uint32_t flags = 0;
    uint32_t control = 0;
};

struct SpTaskAction {
    OSTask task;
};
struct ScreenUpdateAction {
    ViRegs regs;
};
struct UpdateConfigAction {};
struct DummyWorkloadAction {
    uint32_t framebuffer;
};
using GraphicsAction = std::variant<SpTaskAction, ScreenUpdateAction, UpdateConfigAction, DummyWorkloadAction>;

struct EventsContext {
    std::thread vi_thread;
    std::thread gfx_thread;
    std::thread task_thread;

    // Guards the registrations and the VI slots.
    std::mutex mutex;
    EventRegistration sp, si, ai, dp;
    ViSlot vi_slots[2];
    int vi_current = 0;
    ViRegs staged_regs{};
    // Written and read on the Gfx Thread only.
    ViRegs renderer_regs{};

    uint8_t* rdram = nullptr;
    sync::BlockingQueue<GraphicsAction> action_queue{192};
    sync::BlockingQueue<OSTask*> task_queue{192};
};

EventsContext& events_context();
void start_vi_thread();

namespace events {
void call_vi_callback();
}

}  // namespace didurarizod
