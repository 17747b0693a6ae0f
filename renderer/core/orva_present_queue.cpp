#include "orva_present_queue.h"

namespace Orva {

void PresentQueue::reset() {
    presentCursor = 0;
    writeCursor = 0;
    barrierCursor = 0;
    presentId = 0;
}

void PresentQueue::advanceToNextPresent() {
    const uint32_t next = (writeCursor + 1) & (kPresentCount - 1);
    // A queue that is not running has no present thread to free the slot:
    // it would spin for good.
    for (;;) {
        std::lock_guard<std::mutex> lock(cursorMutex);
        if (barrierCursor != next || !running.load()) break;
    }
    {
        std::lock_guard<std::mutex> lock(cursorMutex);
        writeCursor = next;
    }
    cursorChanged.notify_all();
}

void PresentQueue::repeatLastPresent() {
    {
        std::lock_guard<std::mutex> lock(cursorMutex);
        presentCursor = previousWriteCursor();
    }
    cursorChanged.notify_all();
}

void PresentQueue::waitForIdle() { std::lock_guard<std::mutex> lock(presentingMutex); }

void PresentQueue::waitForPresentId(uint64_t id) {
    std::unique_lock<std::mutex> lock(presentIdMutex);
    presentIdChanged.wait(lock, [&] { return presentId >= id || !running.load(); });
}

}  // namespace Orva
