// Moves growing CPU arrays into GPU buffers without stalling the thread that
// produced them: the uploader's own thread copies the new bytes into
// host-visible buffers while the caller records the GPU copies into device
// buffers and the barriers around them.
#pragma once

#include <kiln/kiln.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Orva {

struct RenderWorker;

// A host-visible buffer that the uploader thread writes and the device
// buffer that shaders read, both of `allocatedSize` bytes, which only grows.
struct BufferPair {
    std::unique_ptr<kiln::RenderBuffer> uploadBuffer;
    std::unique_ptr<kiln::RenderBuffer> deviceBuffer;
    // On deviceBuffer, in the order of the upload's formats; declared last so
    // that they go before the buffer they view.
    std::vector<std::unique_ptr<kiln::RenderBufferFormattedView>> formattedViews;
    uint64_t allocatedSize = 0;
};

class BufferUploader {
public:
    struct Upload {
        const void* data = nullptr;
        // Bytes [first x stride, last x stride) are sent.
        uint64_t first = 0;
        uint64_t last = 0;
        uint64_t stride = 0;
        uint32_t bufferFlags = 0;
        std::vector<kiln::RenderFormat> formats;
        BufferPair* target = nullptr;

        bool valid() const { return data != nullptr && first < last; }
    };

    explicit BufferUploader(kiln::RenderDevice* device);
    ~BufferUploader();
    BufferUploader(const BufferUploader&) = delete;
    BufferUploader& operator=(const BufferUploader&) = delete;

    // Grows the targets and hands the copies to the thread; returns at once.
    void submit(RenderWorker* worker, const std::vector<Upload>& uploads);
    // Returns once the thread has copied everything submitted.
    void wait();
    // The recorders read only the uploader's copy of the list, so they may
    // run while the thread is still copying; the list they record into must
    // not execute before wait() returned.
    void commandListBeforeBarriers(RenderWorker* worker);
    void commandListCopyResources(RenderWorker* worker);
    void commandListAfterBarriers(RenderWorker* worker);

    // The size a buffer grows to for `needed` bytes: half again, in whole
    // 256-byte steps.
    static uint64_t grownSize(uint64_t needed);

private:
    void updateResources(RenderWorker* worker, std::vector<Upload>& list);
    void threadLoop();
    void threadUpload(const Upload& upload);
    void recordBarriers(RenderWorker* worker, uint32_t stages, uint32_t access);

    std::thread thread;
    std::atomic<bool> running{false};
    bool busy = false;
    std::mutex workMutex;
    std::condition_variable workCondition;
    std::mutex idleMutex;
    std::condition_variable idleCondition;
    kiln::RenderDevice* device = nullptr;
    std::vector<Upload> uploads;
};

}  // namespace Orva
