// The texture cache's stream threads, which read and decode pack files off
// the upload thread, and the low-mip stand-ins shown until they finish.
#include <algorithm>
#include <cstring>

#include "orva_gpu_texture_cache.h"
#include "orva_image_header.h"
#include "orva_replacement_image.h"
#include "orva_thread.h"
#include "orva_timer.h"

namespace Orva {

GPUTextureCache::StreamThread::StreamThread(GPUTextureCache* textureCache) : textureCache(textureCache) {
    worker = std::make_unique<RenderWorker>(textureCache->directWorker->device, "Orva Stream Worker",
                                            kiln::RenderCommandListType::COPY);
    // Set before the thread starts: set by the thread itself, it could
    // overwrite a stop that came first.
    running = true;
    thread = std::thread(&StreamThread::loop, this);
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

        ElapsedTimer timer;
        // Read without the texture-map mutex: the file systems are only
        // replaced once every stream thread is idle.
        const auto& fileSystems = textureCache->textureMap.replacementMap.fileSystems;
        bool read = false;
        if (request.directoryIndex < fileSystems.size()) {
            read = fileSystems[request.directoryIndex]->load(request.relativePath, bytes);
        }
        textureCache->addStreamLoadTime(uint64_t(std::max<int64_t>(timer.elapsedMicroseconds(), 0)));
        if (!read) continue;

        kiln::RenderCommandList* list = worker->commandList.get();
        list->begin();
        std::unique_ptr<Texture> texture = loadTextureFromBytes(worker->device, list, bytes, uploadBuffer);
        list->end();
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

namespace {

uint32_t readLittle32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

uint64_t alignUp(uint64_t value, uint64_t alignment) { return (value + alignment - 1) / alignment * alignment; }

}  // namespace

bool GPUTextureCache::setLowMipCache(kiln::RenderDevice* device, kiln::RenderCommandList* commandList,
                                     const uint8_t* bytes, uint64_t byteCount,
                                     std::unique_ptr<kiln::RenderBuffer>& uploadBuffer,
                                     std::unordered_map<std::string, LowMipCacheTexture>& lowMipTextures,
                                     uint64_t& totalBytes) {
    if (byteCount == 0) return true;
    uploadBuffer = device->createBuffer(kiln::RenderBufferDesc::UploadBuffer(byteCount));
    std::memcpy(uploadBuffer->map(), bytes, byteCount);
    uploadBuffer->unmap();

    struct Pending {
        std::string name;
        std::unique_ptr<Texture> texture;
    };
    std::vector<Pending> pending;
    std::vector<kiln::RenderTextureBarrier> barriers;
    struct Copy {
        Texture* texture;
        uint32_t level;
        kiln::RenderTextureCopyLocation source;
    };
    std::vector<Copy> copies;
    const auto fits = [byteCount](uint64_t offset, uint64_t length) {
        return offset <= byteCount && length <= byteCount - offset;
    };

    uint64_t offset = 0;
    bool failed = false;
    while (offset < byteCount && !failed) {
        const uint64_t record = offset;
        if (!fits(record, 28)) {
            failed = true;
            break;
        }
        const uint8_t* head = bytes + record;
        const uint32_t magic = readLittle32(head), version = readLittle32(head + 4);
        const uint32_t width = readLittle32(head + 8), height = readLittle32(head + 12);
        const uint32_t formatCode = readLittle32(head + 16), levels = readLittle32(head + 20);
        const uint32_t nameLength = readLittle32(head + 24);
        if (magic != ReplacementMipmapCacheHeaderMagic || version > ReplacementMipmapCacheHeaderVersion ||
            !fits(record + 28, uint64_t(levels) * 8 + nameLength)) {
            failed = true;
            break;
        }
        const uint8_t* levelSizes = head + 28;
        const uint8_t* rowPitches = levelSizes + 4 * uint64_t(levels);
        std::string name(reinterpret_cast<const char*>(rowPitches + 4 * uint64_t(levels)), nameLength);
        std::replace(name.begin(), name.end(), '\\', '/');
        offset = record + 28 + uint64_t(levels) * 8 + nameLength;

        const bool known =
            lowMipTextures.count(name) != 0 ||
            std::any_of(pending.begin(), pending.end(), [&](const Pending& p) { return p.name == name; });
        if (known) {
            for (uint32_t i = 0; i < levels && !failed; i++) {
                offset = alignUp(offset, 512);
                const uint32_t size = readLittle32(levelSizes + 4 * i);
                if (!fits(offset, size)) failed = true;
                offset += size;
            }
            continue;
        }

        // A record the GPU could not take is as bad as a torn one: no
        // format, no size, more levels than its size has, or texels that
        // sit apart from 512-byte level starts.
        const kiln::RenderFormat format = renderFormatFromDXGI(formatCode);
        uint32_t possibleLevels = 0;
        for (uint32_t side = std::max(width, height); side > 0; side >>= 1) possibleLevels++;
        if (format == kiln::RenderFormat::UNKNOWN || kiln::formatByteSize(format) == 12 || width == 0 || height == 0 ||
            width > ReplacementImageMaxDimension || height > ReplacementImageMaxDimension || levels == 0 ||
            levels > possibleLevels) {
            failed = true;
            break;
        }
        auto texture = std::make_unique<Texture>();
        texture->format = format;
        texture->width = width;
        texture->height = height;
        texture->mipmaps = levels;
        texture->texture = device->createTexture(kiln::RenderTextureDesc::Texture2D(width, height, levels, format));
        const uint32_t blockSide = kiln::isBlockCompressedFormat(format) ? 4 : 1;
        const uint32_t elementBytes = kiln::formatByteSize(format);
        for (uint32_t i = 0; i < levels; i++) {
            barriers.push_back({texture->texture.get(), kiln::RenderTextureLayout::COPY_DEST});
            offset = alignUp(offset, 512);
            const uint32_t size = readLittle32(levelSizes + 4 * i), pitch = readLittle32(rowPitches + 4 * i);
            const uint32_t levelWidth = std::max(width >> i, 1u), levelHeight = std::max(height >> i, 1u);
            const uint64_t rowLength = blockSide * ((uint64_t(pitch) + elementBytes - 1) / elementBytes);
            const uint64_t rows = (levelHeight + blockSide - 1) / blockSide;
            // The copy reads whole rows at the pitch: they must lie inside
            // the level, and the level inside the file.
            if (!fits(offset, size) || rowLength < levelWidth || rowLength > UINT32_MAX ||
                rows * (rowLength / blockSide) * elementBytes > size) {
                failed = true;
                break;
            }
            copies.push_back(
                {texture.get(), i,
                 kiln::RenderTextureCopyLocation::PlacedFootprint(uploadBuffer.get(), format, levelWidth, levelHeight,
                                                                  1, uint32_t(rowLength), offset)});
            offset += size;
            texture->memorySize += size;
        }
        pending.push_back({name, std::move(texture)});
    }
    if (failed) return false;

    for (Pending& p : pending) {
        totalBytes += p.texture->memorySize;
        lowMipTextures[p.name] = {p.texture.release(), false};
    }
    if (!barriers.empty()) {
        commandList->barriers(kiln::RenderBarrierStage::COPY, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
    }
    for (const Copy& copy : copies) {
        commandList->copyTextureRegion(
            kiln::RenderTextureCopyLocation::Subresource(copy.texture->texture.get(), copy.level), copy.source);
    }
    return true;
}

}  // namespace Orva
