// The texture cache's stream threads, which read and decode pack files off
// the upload thread, and the low-mip stand-ins shown until they finish.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "orva_gpu_texture_cache.h"
#include "orva_image_header.h"
#include "orva_low_mip_cache.h"
#include "orva_replacement_image.h"
#include "orva_thread.h"
#include "orva_timer.h"
#include "safe_file/file_rules.h"
#include "thread_start/thread_start.h"

namespace Orva {

GPUTextureCache::StreamThread::StreamThread(GPUTextureCache* textureCache) : textureCache(textureCache) {
    worker = std::make_unique<RenderWorker>(textureCache->directWorker->device, "Orva Stream Worker",
                                            kiln::RenderCommandListType::COPY);
    // Set before the thread starts: set by the thread itself, it could
    // overwrite a stop that came first.
    running = true;
    thread = thread_start::start("renderer's texture streaming", threadRefusals(), &StreamThread::loop, this);
}

GPUTextureCache::StreamThread::~StreamThread() {
    {
        std::lock_guard lock(textureCache->streamMutex);
        running = false;
        textureCache->streamChanged.notify_all();
    }
    if (thread.joinable()) thread.join();
    uploadBuffer.reset();
    worker.reset();
}

void GPUTextureCache::StreamThread::loop() {
    Thread::setCurrentThreadName("Orva Stream");
    Thread::setCurrentThreadPriority(Thread::Priority(2));
    std::vector<uint8_t> bytes;
    while (running) {
        StreamDescription request;
        bool taken = false;
        {
            std::unique_lock lock(textureCache->streamMutex);
            textureCache->busyStreamThreads--;
            textureCache->streamIdle.notify_all();
            textureCache->streamChanged.wait(lock, [this] { return !running || !textureCache->streamQueue.empty(); });
            textureCache->busyStreamThreads++;
            // Newest first: what the latest frames need comes before what
            // older ones asked for.
            if (!textureCache->streamQueue.empty()) {
                request = std::move(textureCache->streamQueue.back());
                textureCache->streamQueue.pop_back();
                taken = true;
            }
        }
        if (!taken || request.relativePath.empty()) continue;

        kiln::RenderCommandList* list = worker->commandList.get();
        list->begin();
        uint64_t readMicroseconds = 0;
        std::unique_ptr<Texture> texture = textureCache->loadReplacementFile(
            request.directoryIndex, request.relativePath, bytes, worker->device, list, uploadBuffer, &readMicroseconds);
        list->end();
        textureCache->addStreamLoadTime(readMicroseconds);
        // A refused file's bytes are not kept for the next one.
        if (texture == nullptr && bytes.capacity() > (64u << 20)) std::vector<uint8_t>().swap(bytes);
        if (texture == nullptr) continue;
        worker->execute();
        worker->wait();
        {
            std::lock_guard lock(textureCache->uploadQueueMutex);
            textureCache->streamResults.push_back(
                {texture.release(), request.directoryIndex, request.relativePath, request.preload});
        }
        textureCache->uploadQueueChanged.notify_all();
    }
}

std::unique_ptr<Texture> GPUTextureCache::loadReplacementFile(uint32_t directoryIndex, const std::string& relativePath,
                                                              std::vector<uint8_t>& bytes, kiln::RenderDevice* device,
                                                              kiln::RenderCommandList* commandList,
                                                              std::unique_ptr<kiln::RenderBuffer>& uploadBuffer,
                                                              uint64_t* readMicroseconds) {
    ElapsedTimer timer;
    const auto readEnds = [&] {
        if (readMicroseconds != nullptr)
            *readMicroseconds = uint64_t(std::max<int64_t>(timer.elapsedMicroseconds(), 0));
    };
    // Read without the texture-map mutex: the file systems are only
    // replaced once every worker is idle.
    const auto& fileSystems = textureMap.replacementMap.fileSystems;
    if (directoryIndex >= fileSystems.size()) {
        readEnds();
        return nullptr;
    }
    const FileSystem& fileSystem = *fileSystems[directoryIndex];
    const uint64_t limit = replacementDecodeLimit.load();
    // A worker thread that ran out of memory would end the program: the
    // file is refused instead, and the game keeps its own texture.
    try {
        // A file past what the pool holds is not even read.
        safe_file::ReadOutcome read = fileSystem.loadFile(relativePath, bytes, limit);
        readEnds();
        // An empty file is there, and no image.
        if (read && bytes.empty()) safe_file::mark_empty(read);
        if (safe_file::on_read(safe_file::UserFile::PackImage, read) != safe_file::OnRead::Use) {
            reportRefusedReplacement(directoryIndex, relativePath, "the file " + safe_file::words_for(read));
            return nullptr;
        }
        std::string refusal;
        std::unique_ptr<Texture> texture =
            loadTextureFromBytes(device, commandList, bytes, uploadBuffer, nullptr, nullptr, &refusal, limit);
        if (texture == nullptr) reportRefusedReplacement(directoryIndex, relativePath, refusal);
        return texture;
    } catch (const std::bad_alloc&) {
        readEnds();
        std::vector<uint8_t>().swap(bytes);
        reportRefusedReplacement(directoryIndex, relativePath, "there is not enough memory for it");
        return nullptr;
    }
}

void GPUTextureCache::reportRefusedReplacement(uint32_t directoryIndex, const std::string& relativePath,
                                               const std::string& reason) {
    std::lock_guard lock(refusedReplacementsMutex);
    if (!refusedReplacements.insert(ReplacementMap::hashFromRelativePath(directoryIndex, relativePath)).second) return;
    const auto& directories = textureMap.replacementMap.replacementDirectories;
    const std::string pack = directoryIndex < directories.size() ? directories[directoryIndex].path.string() : "";
    std::fprintf(stderr, "Refused the replacement %s in %s: %s.\n", relativePath.c_str(), pack.c_str(), reason.c_str());
}

void GPUTextureCache::waitForAllStreamThreads(bool clearQueue) {
    std::unique_lock lock(streamMutex);
    if (clearQueue) streamQueue.clear();
    // A queued request counts as work too: a thread just woken for it may
    // not have counted itself busy yet.
    streamIdle.wait(lock, [this] { return busyStreamThreads <= 0 && (streamQueue.empty() || streamThreads.empty()); });
}

void GPUTextureCache::queueStream(uint32_t directoryIndex, const std::string& relativePath, bool preload) {
    {
        std::lock_guard lock(streamMutex);
        streamQueue.push_back({directoryIndex, relativePath, preload});
    }
    streamChanged.notify_all();
}

void GPUTextureCache::addStreamLoadTime(uint64_t microseconds) {
    std::lock_guard lock(streamStatsMutex);
    streamLoadTimeTotal += microseconds;
    streamLoadCount++;
}

uint64_t GPUTextureCache::getAverageStreamLoadTime() {
    std::lock_guard lock(streamStatsMutex);
    if (streamLoadTimeTotal == 0) return 0;
    return streamLoadTimeTotal / streamLoadCount;
}

void GPUTextureCache::resetStreamPerformanceCounters() {
    std::lock_guard lock(streamStatsMutex);
    streamLoadTimeTotal = 0;
    streamLoadCount = 0;
}

bool GPUTextureCache::setLowMipCache(kiln::RenderDevice* device, kiln::RenderCommandList* commandList,
                                     const uint8_t* bytes, uint64_t byteCount,
                                     std::unique_ptr<kiln::RenderBuffer>& uploadBuffer,
                                     std::unordered_map<std::string, LowMipCacheTexture>& lowMipTextures,
                                     uint64_t& totalBytes) {
    return loadLowMipCache(device, commandList, bytes, byteCount, uploadBuffer, lowMipTextures, totalBytes);
}

}  // namespace Orva
