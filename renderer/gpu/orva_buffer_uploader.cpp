/*
 * Copies ranges of CPU arrays into pairs of buffers, one written by a background thread and one
 * filled from it by recorded GPU commands. submit() sizes the buffers on the calling thread and
 * wakes the copying thread; the caller may then record the barriers and copies at once, and calls
 * wait() before the list runs. While the thread lives, the upload list changes only under
 * workMutex. busy is written with both workMutex and idleMutex held, so the thread may test it
 * under the first and wait() under the second.
 */
#include "orva_buffer_uploader.h"

#include <pthread.h>

#include <cstring>

#include "orva_render_worker.h"
#include "orva_thread.h"
#include "thread_start/thread_start.h"

namespace Orva {

BufferUploader::BufferUploader(kiln::RenderDevice* device) : device(device) {
    // Running before the thread exists: a destructor that comes first must
    // find the flag set, or the thread would set it after the stop and wait
    // for work for ever.
    running = true;
    thread = thread_start::start("renderer's buffer upload", threadRefusals(), &BufferUploader::threadLoop, this);
}

BufferUploader::~BufferUploader() {
    {
        // Under the waiters' mutex, so the thread cannot miss the wake-up
        // between testing the flag and starting to wait.
        std::lock_guard<std::mutex> lock(workMutex);
        running.exchange(false);
    }
    workCondition.notify_all();
    thread.join();
    uploads.clear();
}

// Needs of up to 170 bytes get the 256-byte minimum, so even zero yields a real size. Above that,
// 1000 bytes grow to 1500 and are then rounded up to 1536.
uint64_t BufferUploader::grownSize(uint64_t needed) {
    if (needed * 3 < 512) return 256;
    return (needed * 3 / 2 + 255) & ~uint64_t(255);
}

void BufferUploader::submit(RenderWorker* worker, const std::vector<Upload>& list) {
    {
        std::lock_guard<std::mutex> lock(workMutex);
        // Only the pointers to the arrays are copied, so the data must stay in place until wait()
        // returns. The list replaces the previous one instead of adding to it: call wait() between
        // two submits.
        uploads = list;
        updateResources(worker, uploads);
        // Also under the idle mutex, which wait() reads it under.
        std::lock_guard<std::mutex> idleLock(idleMutex);
        busy = true;
    }
    workCondition.notify_all();
}

void BufferUploader::wait() {
    std::unique_lock<std::mutex> lock(idleMutex);
    idleCondition.wait(lock, [this] { return !busy; });
}

void BufferUploader::updateResources(RenderWorker*, std::vector<Upload>& list) {
    for (Upload& upload : list) {
        BufferPair& target = *upload.target;
        const uint64_t needed = upload.last * upload.stride;
        // An upload with nothing to send still gets its first buffers here. A device buffer that
        // could not be created stays null and is tried again at the next submit.
        if (target.deviceBuffer != nullptr && (!upload.valid() || target.allocatedSize >= needed)) continue;
        target.formattedViews.clear();
        target.allocatedSize = grownSize(needed);
        target.uploadBuffer = device->createBuffer(kiln::RenderBufferDesc::UploadBuffer(target.allocatedSize));
        target.deviceBuffer =
            device->createBuffer(kiln::RenderBufferDesc::DefaultBuffer(target.allocatedSize, upload.bufferFlags));
        if (target.deviceBuffer != nullptr) {
            for (kiln::RenderFormat format : upload.formats)
                target.formattedViews.push_back(target.deviceBuffer->createBufferFormattedView(format));
        }
        // Fresh buffers hold nothing yet: the whole array goes into them.
        upload.first = 0;
    }
}

void BufferUploader::recordBarriers(RenderWorker* worker, uint32_t stages, uint32_t access) {
    // Reused across calls and uploaders of the same thread: recording
    // allocates nothing once warmed up.
    thread_local std::vector<kiln::RenderBufferBarrier> barriers;
    barriers.clear();
    for (const Upload& upload : uploads) {
        if (upload.valid() && upload.target->deviceBuffer != nullptr)
            barriers.push_back({upload.target->deviceBuffer.get(), access});
    }
    if (!barriers.empty())
        worker->commandList->barriers(stages, barriers.data(), uint32_t(barriers.size()), nullptr, 0);
}

void BufferUploader::commandListBeforeBarriers(RenderWorker* worker) {
    recordBarriers(worker, kiln::RenderBarrierStage::COPY, kiln::RenderBufferAccess::WRITE);
}

void BufferUploader::commandListCopyResources(RenderWorker* worker) {
    for (const Upload& upload : uploads) {
        const BufferPair& target = *upload.target;
        if (!upload.valid() || target.deviceBuffer == nullptr || target.uploadBuffer == nullptr) continue;
        // Both buffers share one layout, so one offset serves source and destination: elements 4
        // to 10 of stride 16 copy 96 bytes at offset 64.
        const uint64_t offset = upload.first * upload.stride;
        worker->commandList->copyBufferRegion({target.deviceBuffer.get(), offset}, {target.uploadBuffer.get(), offset},
                                              (upload.last - upload.first) * upload.stride);
    }
}

void BufferUploader::commandListAfterBarriers(RenderWorker* worker) {
    recordBarriers(worker, kiln::RenderBarrierStage::ALL, kiln::RenderBufferAccess::READ);
}

void BufferUploader::threadUpload(const Upload& upload) {
    kiln::RenderBuffer* buffer = upload.target->uploadBuffer.get();
    if (buffer == nullptr) return;
    auto* mapped = static_cast<uint8_t*>(buffer->map(0));
    if (mapped == nullptr) return;
    const uint64_t begin = upload.first * upload.stride, end = upload.last * upload.stride;
    // The data pointer is the start of the array, not the first changed element, hence the same
    // offset on both sides.
    std::memcpy(mapped + begin, static_cast<const uint8_t*>(upload.data) + begin, end - begin);
    const kiln::RenderRange written{begin, end};
    buffer->unmap(0, &written);
}

void BufferUploader::threadLoop() {
    pthread_setname_np(pthread_self(), "Orva Buffer");
    while (running) {
        // The lock is held to the end of the pass, so a submit() during a copy blocks until it is
        // over. On shutdown the copy is skipped, but busy is still cleared and the waiters are
        // woken, so none of them hangs.
        std::unique_lock<std::mutex> lock(workMutex);
        workCondition.wait(lock, [this] { return !running || busy; });
        if (running) {
            for (const Upload& upload : uploads) {
                if (upload.valid()) threadUpload(upload);
            }
        }
        {
            std::lock_guard<std::mutex> idleLock(idleMutex);
            busy = false;
        }
        idleCondition.notify_all();
    }
}

}  // namespace Orva
