// The ring of four screens between the display-list side, which fills the
// slot at the write cursor once per VI update, and the present thread,
// which shows the slots behind it. This is the producer's half; the present
// thread lives with the GPU side.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "orva_debugger_view.h"
#include "orva_framebuffer_manager.h"
#include "orva_vi.h"

namespace Orva {

struct Present {
    VI vi;
    // The displayed image as RDRAM held it, for when no emulated
    // framebuffer can be shown.
    std::vector<uint8_t> rdramCopy;
    // Run before the screen is drawn: the game's own writes into the image.
    std::vector<FramebufferOperation> framebufferOperations;
    uint32_t secondFramebufferAddress = 0;
    bool secondFramebufferValid = false;
    bool repeat = false;
    bool paused = false;
    // The debugger viewing one pair's image: its address is shown instead
    // of the image the VI names.
    int32_t debuggerFramebufferIndex = -1;
    uint32_t debuggerFramebufferAddress = 0;
    uint64_t presentId = 0;
    uint64_t workloadId = 0;
};

struct PresentQueue {
    static constexpr uint32_t kPresentCount = 4;

    std::array<Present, kPresentCount> presents;
    uint32_t presentCursor = 0;
    uint32_t writeCursor = 0;
    uint32_t barrierCursor = 0;
    std::mutex cursorMutex;
    std::condition_variable cursorChanged;
    uint64_t presentId = 0;
    std::mutex presentIdMutex;
    std::condition_variable presentIdChanged;
    std::mutex presentingMutex;
    std::atomic<bool> running{false};
    std::mutex operationsMutex;
    FramebufferChangePool operationsChangePool;
    // While set, every VI update is judged for a present and none is made
    // early.
    std::atomic<bool> showRDRAM{false};

    Present& current() { return presents[writeCursor]; }
    void reset();
    // Spins while the next slot is the one the present thread has not
    // released yet.
    void advanceToNextPresent();
    void repeatLastPresent();
    uint32_t previousWriteCursor() const { return writeCursor == 0 ? kPresentCount - 1 : writeCursor - 1; }
    // Returns once the present thread is between slots.
    void waitForIdle();
    // Returns once the present `id` was shown or the queue stopped.
    void waitForPresentId(uint64_t id);
};

}  // namespace Orva
