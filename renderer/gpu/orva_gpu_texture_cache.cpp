#include "orva_gpu_texture_cache.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "orva_replacement_image.h"
#include "orva_thread.h"
#include "thread_start/thread_start.h"

namespace Orva {
namespace {

// A GPU image has at least one texel a side: a tile of no width or height
// still gets one to bind, decoded from its first texel.
uint32_t decodeWidth(const TextureUpload& upload) { return std::max(upload.width, 1u); }
uint32_t decodeHeight(const TextureUpload& upload) { return std::max(upload.height, 1u); }

}  // namespace

std::atomic<uint32_t> GPUTextureCache::TMEMGlobalCounter{0};
std::atomic<uint32_t> GPUTextureCache::TextureGlobalCounter{0};

TextureDecodeDescriptorSet::TextureDecodeDescriptorSet(kiln::RenderDevice* device) {
    builder.begin();
    builder.addTexture(1);
    builder.addReadWriteTexture(2);
    builder.end();
    create(device);
}

GPUTextureCache::GPUTextureCache(RenderWorker* directWorker, RenderWorker* copyWorker, uint32_t streamThreadCount,
                                 const ShaderLibrary* shaderLibrary)
    : shaderLibrary(shaderLibrary), directWorker(directWorker), copyWorker(copyWorker) {
    copyCommandList = copyWorker->commandQueue->createCommandList();
    copyCommandFence = copyWorker->device->createCommandFence();
    copyCommandSemaphore = directWorker->device->createCommandSemaphore();
    kiln::RenderPoolDesc poolDesc;
    poolDesc.heapType = kiln::RenderHeapType::UPLOAD;
    poolDesc.useLinearAlgorithm = true;
    uploadPool = directWorker->device->createPool(poolDesc);
    // Running before the thread starts: set by the thread itself, it could
    // overwrite a stop that came first and the thread would wait for good.
    uploadThreadRunning = true;
    uploadThread =
        thread_start::start("renderer's texture upload", threadRefusals(), &GPUTextureCache::uploadThreadLoop, this);
    this->streamThreadCount = streamThreadCount;
    // Busy until each thread has reached its first wait, so that a wait for
    // all of them cannot pass a thread that has not started yet.
    busyStreamThreads = int32_t(streamThreadCount);
    try {
        for (uint32_t i = 0; i < streamThreadCount; i++) streamThreads.push_back(std::make_unique<StreamThread>(this));
    } catch (...) {
        // A thread that could not be made (the limit of threads reached),
        // where the program stops for none (the renderer on its own), is the
        // renderer's set-up failure, told by its caller: the threads already
        // running are ended first. Left to their destructors while
        // running, they would end the program with nothing to say what.
        streamThreads.clear();
        stopUploadThread();
        throw;
    }
}

void GPUTextureCache::stopUploadThread() {
    if (!uploadThread.joinable()) return;
    {
        // Under the waiting thread's mutex: a thread between its check and
        // its wait would otherwise miss the wake-up and never end.
        std::lock_guard lock(uploadQueueMutex);
        uploadThreadRunning = false;
    }
    uploadQueueChanged.notify_all();
    uploadThread.join();
}

GPUTextureCache::~GPUTextureCache() {
    // A pack still being read is given up at its next pack.
    packLoadCancelled = true;
    waitForBackgroundPackLoad();
    waitForAllStreamThreads(true);
    streamThreads.clear();
    stopUploadThread();
    for (StreamResult& result : streamResults) delete result.texture;
    streamResults.clear();
    descriptorSets.clear();
    tmemUploadBuffers.clear();
    uploadPool.reset();
    copyCommandSemaphore.reset();
    copyCommandFence.reset();
    copyCommandList.reset();
}

bool GPUTextureCache::useTexture(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex) {
    hlslpp::float2 scale;
    hlslpp::float3 dimensions;
    bool replaced, hasMipmaps, shifted;
    return useTexture(hash, submissionFrame, textureIndex, scale, dimensions, replaced, hasMipmaps, shifted);
}

bool GPUTextureCache::useTexture(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex,
                                 hlslpp::float2& textureScale, hlslpp::float3& textureDimensions, bool& textureReplaced,
                                 bool& hasMipmaps, bool& shiftedByHalf) {
    std::lock_guard lock(textureMapMutex);
    return textureMap.use(hash, submissionFrame, textureIndex, textureScale, textureDimensions, textureReplaced,
                          hasMipmaps, shiftedByHalf);
}

Texture* GPUTextureCache::getTextureRecord(uint32_t index) const {
    std::lock_guard lock(textureMapMutex);
    return textureMap.get(index);
}

const kiln::RenderTexture* GPUTextureCache::getTexture(uint32_t index) const {
    const Texture* texture = getTextureRecord(index);
    if (texture == nullptr) return nullptr;
    return texture->texture != nullptr ? texture->texture.get() : texture->tmem.get();
}

void GPUTextureCache::queueGPUUploadTMEM(uint64_t hash, uint64_t creationFrame, const uint8_t* bytes, int bytesCount,
                                         int width, int height, uint32_t tlut, const LoadTile& loadTile,
                                         bool decodeTMEM) {
    if (bytesCount < 0) throw std::length_error("negative TMEM upload size");
    TextureUpload upload;
    upload.hash = hash;
    upload.creationFrame = creationFrame;
    upload.width = uint32_t(width);
    upload.height = uint32_t(height);
    upload.tlut = tlut;
    upload.loadTile = loadTile;
    if (bytes != nullptr) upload.bytesTMEM.assign(bytes, bytes + bytesCount);
    upload.decodeTMEM = decodeTMEM;
    {
        std::lock_guard lock(uploadQueueMutex);
        uploadQueue.push_back(std::move(upload));
    }
    uploadQueueChanged.notify_all();
}

void GPUTextureCache::waitForGPUUploads() {
    std::unique_lock lock(uploadQueueMutex);
    uploadQueueFinished.wait(lock, [this] { return uploadQueue.empty(); });
}

bool GPUTextureCache::evict(uint64_t submissionFrame, std::vector<uint64_t>& evictedHashes) {
    std::lock_guard lock(textureMapMutex);
    return textureMap.evict(submissionFrame, evictedHashes);
}

void GPUTextureCache::incrementLock() {
    std::lock_guard lock(textureMapMutex);
    lockCounter++;
}

void GPUTextureCache::decrementLock() {
    std::lock_guard lock(textureMapMutex);
    lockCounter--;
    if (lockCounter == 0) textureMap.deleteEvictedTextures();
}

size_t GPUTextureCache::uploadSlotCount() const {
    std::lock_guard lock(uploadPoolMutex);
    return tmemUploadBuffers.size();
}

void GPUTextureCache::uploadThreadLoop() {
    Thread::setCurrentThreadName("Orva Texture");
    std::vector<TextureUpload> batch;
    std::vector<ReplacementResolvedPath> resolvedPaths;
    std::vector<StreamResult> results;
    while (uploadThreadRunning) {
        {
            std::unique_lock lock(uploadQueueMutex);
            uploadQueueChanged.wait(lock, [this] {
                return !uploadQueue.empty() || !pendingResolvedPaths.empty() || !streamResults.empty() ||
                       !uploadThreadRunning;
            });
            if (!uploadThreadRunning) break;
            // Copied, not drained: waitForGPUUploads waits until these are
            // published.
            batch = uploadQueue;
            resolvedPaths = std::move(pendingResolvedPaths);
            pendingResolvedPaths.clear();
            results = std::move(streamResults);
            streamResults.clear();
        }
        uploadBatch(batch, resolvedPaths, results);
        {
            std::lock_guard lock(uploadQueueMutex);
            uploadQueue.erase(uploadQueue.begin(), uploadQueue.begin() + ptrdiff_t(batch.size()));
        }
        batch.clear();
        resolvedPaths.clear();
        results.clear();
        uploadQueueFinished.notify_all();
    }
}

void GPUTextureCache::uploadBatch(const std::vector<TextureUpload>& batch,
                                  std::vector<ReplacementResolvedPath>& resolvedPaths,
                                  std::vector<StreamResult>& results) {
    using kiln::RenderTextureBarrier;
    using kiln::RenderTextureLayout;
    namespace Stage = kiln::RenderBarrierStage;
    kiln::RenderDevice* directDevice = directWorker->device;
    kiln::RenderDevice* copyDevice = copyWorker->device;
    ReplacementMap& replacementMap = textureMap.replacementMap;
    // The copy worker's own list: the cache's list belongs to pack loading
    // and editing, which record on other threads.
    kiln::RenderCommandList* uploadList = copyWorker->commandList.get();

    // Finished streams enter the pool; the textures that waited for them
    // are replaced below like any other.
    std::vector<RenderTextureBarrier> readBarriers;
    if (!results.empty()) {
        std::lock_guard lock(textureMapMutex);
        // A result of packs cleared since it was taken has no pack to go to,
        // and one of a file loaded meanwhile by other means is not needed:
        // its waiters take the loaded image.
        std::erase_if(results, [&](StreamResult& result) {
            if (result.directoryIndex < replacementMap.fileSystems.size() &&
                replacementMap.getFromRelativePath(result.directoryIndex, result.relativePath) == nullptr)
                return false;
            if (result.directoryIndex < replacementMap.streamWaiters.size()) {
                auto& waiters = replacementMap.streamWaiters[result.directoryIndex];
                const auto [first, last] = waiters.equal_range(result.relativePath);
                for (auto it = first; it != last; ++it) resolvedPaths.push_back(it->second);
                waiters.erase(first, last);
            }
            delete result.texture;
            return true;
        });
        for (StreamResult& result : results) {
            replacementMap.addLoadedTexture(result.texture, result.directoryIndex, result.relativePath,
                                            !result.preload);
            if (result.preload) {
                replacementMap.usedPoolBytes += result.texture->memorySize;
                replacementMap.totalPoolBytes += result.texture->memorySize;
            }
        }
        for (StreamResult& result : results) {
            readBarriers.push_back({result.texture->texture.get(), RenderTextureLayout::SHADER_READ});
            if (result.directoryIndex >= replacementMap.streamWaiters.size()) continue;
            auto& waiters = replacementMap.streamWaiters[result.directoryIndex];
            const auto [first, last] = waiters.equal_range(result.relativePath);
            for (auto it = first; it != last; ++it) resolvedPaths.push_back(it->second);
            waiters.erase(first, last);
        }
    }
    if (batch.empty() && resolvedPaths.empty() && readBarriers.empty()) return;

    {
        std::lock_guard lock(uploadPoolMutex);
        while (tmemUploadBuffers.size() < batch.size()) {
            tmemUploadBuffers.push_back(uploadPool->createBuffer(kiln::RenderBufferDesc::UploadBuffer(TMEMBytes)));
        }
        while (descriptorSets.size() < batch.size()) {
            descriptorSets.push_back(std::make_unique<TextureDecodeDescriptorSet>(directDevice));
        }
    }

    std::vector<TextureMapAddition> additions;
    additions.reserve(batch.size());
    std::vector<RenderTextureBarrier> copyBarriers;
    // The slots whose bytes are in their upload buffer: only those are copied.
    std::vector<bool> uploaded(batch.size(), false);
    uploadList->begin();
    for (size_t i = 0; i < batch.size(); i++) {
        const TextureUpload& upload = batch[i];
        Texture* texture = new Texture();
        texture->creationFrame = upload.creationFrame;
        texture->width = upload.width;
        texture->height = upload.height;
        texture->tlut = upload.tlut;
        texture->loadTile = upload.loadTile;
        texture->bytesTMEM = upload.bytesTMEM;
        texture->decodeTMEM = upload.decodeTMEM;
        texture->format = kiln::RenderFormat::R8_UINT;
        additions.push_back({upload.hash, texture});

        // An upload without bytes still gets a texture to bind; more bytes
        // than TMEM holds do not fit the slot's upload buffer.
        const uint32_t byteCount = uint32_t(std::min<size_t>(upload.bytesTMEM.size(), TMEMBytes));
        texture->tmem = copyDevice->createTexture(
            kiln::RenderTextureDesc::Texture1D(byteCount > 0 ? byteCount : 1, 1, kiln::RenderFormat::R8_UINT));
        texture->tmem->setName("Texture Cache TMEM #" + std::to_string(TMEMGlobalCounter++));
        if (byteCount > 0) {
            // Without memory for its buffer, or a mapping of it (kiln has
            // said so), the texture keeps undefined texels rather than the
            // process a write through no mapping; nor is the buffer copied,
            // as the driver would read it through the mapping it could not
            // make.
            if (void* mapped = tmemUploadBuffers[i]->map()) {
                std::memcpy(mapped, upload.bytesTMEM.data(), byteCount);
                tmemUploadBuffers[i]->unmap();
                uploaded[i] = true;
            }
        }
        copyBarriers.push_back({texture->tmem.get(), RenderTextureLayout::COPY_DEST});
    }

    if (!copyBarriers.empty()) {
        uploadList->barriers(Stage::COPY, nullptr, 0, copyBarriers.data(), uint32_t(copyBarriers.size()));
    }
    std::vector<RenderTextureBarrier> decodeBarriers;
    for (size_t i = 0; i < batch.size(); i++) {
        const TextureUpload& upload = batch[i];
        Texture* texture = additions[i].texture;
        const uint32_t byteCount = uint32_t(std::min<size_t>(upload.bytesTMEM.size(), TMEMBytes));
        if (uploaded[i]) {
            uploadList->copyTextureRegion(
                kiln::RenderTextureCopyLocation::Subresource(texture->tmem.get()),
                kiln::RenderTextureCopyLocation::PlacedFootprint(
                    tmemUploadBuffers[i].get(), kiln::RenderFormat::R8_UINT, byteCount, 1, 1, byteCount));
        }
        decodeBarriers.push_back({texture->tmem.get(), RenderTextureLayout::SHADER_READ});
        if (upload.decodeTMEM) {
            texture->format = kiln::RenderFormat::R8G8B8A8_UNORM;
            texture->texture = directDevice->createTexture(kiln::RenderTextureDesc::Texture2D(
                decodeWidth(upload), decodeHeight(upload), 1, kiln::RenderFormat::R8G8B8A8_UNORM,
                kiln::RenderTextureFlag::STORAGE));
            texture->texture->setName("Texture Cache RGBA32 #" + std::to_string(TextureGlobalCounter++));
            descriptorSets[i]->setTexture(1, texture->tmem.get(), RenderTextureLayout::SHADER_READ);
            descriptorSets[i]->setTexture(2, texture->texture.get(), RenderTextureLayout::GENERAL);
            decodeBarriers.push_back({texture->texture.get(), RenderTextureLayout::GENERAL});
        }
    }

    std::vector<ReplacementMapAddition> replacementAdditions;
    std::vector<std::unique_ptr<kiln::RenderBuffer>> replacementUploadBuffers;
    {
        std::lock_guard lock(textureMapMutex);
        for (const TextureUpload& upload : batch) {
            if (replacementMap.fileSystems.empty()) break;
            addResolvedPaths(upload.hash, upload.width, upload.height, upload.tlut, upload.loadTile, upload.bytesTMEM,
                             upload.decodeTMEM, resolvedPaths);
        }
        // Files are read here under the lock: the packs' file systems are
        // only replaced while it is held.
        for (const ReplacementResolvedPath& resolved : resolvedPaths) {
            // Every texture the pool may evict is counted while a slot shows
            // it, whatever the entry's operation says now: one loaded on
            // demand and shown uncounted would be evicted, and freed, while
            // still drawn.
            if (Texture* loaded = replacementMap.getFromRelativePath(resolved.directoryIndex, resolved.relativePath)) {
                const bool evictable = replacementMap.entryByTexture.count(loaded) != 0;
                replacementAdditions.push_back({resolved.hash, loaded, resolved.shift, evictable});
                continue;
            }
            // A path queued before the packs were cleared names none.
            const uint32_t pack = resolved.directoryIndex;
            if (pack >= replacementMap.fileSystems.size() || pack >= replacementMap.requestedPaths.size() ||
                pack >= replacementMap.streamWaiters.size())
                continue;
            if (resolved.operation == ReplacementOperation::Stream) {
                Texture* lowMip = nullptr;
                if (const auto found = replacementMap.lowMipTextures.find(resolved.relativePath);
                    found != replacementMap.lowMipTextures.end()) {
                    lowMip = found->second.texture;
                    if (!found->second.transitioned) {
                        readBarriers.push_back({lowMip->texture.get(), RenderTextureLayout::SHADER_READ});
                        found->second.transitioned = true;
                    }
                }
                if (replacementMap.requestedPaths[resolved.directoryIndex].insert(resolved.relativePath).second) {
                    queueStream(resolved.directoryIndex, resolved.relativePath, false);
                }
                replacementMap.streamWaiters[resolved.directoryIndex].emplace(resolved.relativePath, resolved);
                if (lowMip != nullptr) replacementAdditions.push_back({resolved.hash, lowMip, resolved.shift, false});
                continue;
            }
            std::vector<uint8_t> bytes;
            replacementUploadBuffers.emplace_back();
            std::unique_ptr<Texture> texture =
                loadReplacementFile(resolved.directoryIndex, resolved.relativePath, bytes, copyDevice, uploadList,
                                    replacementUploadBuffers.back());
            if (texture == nullptr) continue;
            Texture* loaded = texture.release();
            replacementMap.addLoadedTexture(loaded, resolved.directoryIndex, resolved.relativePath, true);
            readBarriers.push_back({loaded->texture.get(), RenderTextureLayout::SHADER_READ});
            replacementAdditions.push_back({resolved.hash, loaded, resolved.shift, true});
        }
    }
    uploadList->end();
    const kiln::RenderCommandList* copyList = uploadList;
    kiln::RenderCommandSemaphore* semaphore = copyCommandSemaphore.get();
    copyWorker->commandQueue->executeCommandLists(&copyList, 1, nullptr, 0, &semaphore, 1, nullptr);

    kiln::RenderCommandList* list = directWorker->commandList.get();
    list->begin();
    if (!decodeBarriers.empty()) {
        list->barriers(Stage::GRAPHICS_AND_COMPUTE, nullptr, 0, decodeBarriers.data(), uint32_t(decodeBarriers.size()));
    }
    const ShaderRecord& decode = shaderLibrary->textureDecode;
    for (size_t i = 0; i < batch.size(); i++) {
        const TextureUpload& upload = batch[i];
        if (!upload.decodeTMEM) continue;
        const uint32_t width = decodeWidth(upload), height = decodeHeight(upload);
        const TextureDecodeCB constants = {{width, height},
                                           upload.loadTile.fmt,
                                           upload.loadTile.siz,
                                           uint32_t(upload.loadTile.tmem) * 8,
                                           uint32_t(upload.loadTile.line) * 8,
                                           upload.tlut,
                                           upload.loadTile.palette};
        list->setPipeline(decode.pipeline.get());
        list->setComputePipelineLayout(decode.pipelineLayout.get());
        list->setComputePushConstants(0, &constants);
        list->setComputeDescriptorSet(descriptorSets[i]->get(), 0);
        list->dispatch((width + 7) / 8, (height + 7) / 8, 1);
        readBarriers.push_back({additions[i].texture->texture.get(), RenderTextureLayout::SHADER_READ});
    }
    if (!readBarriers.empty()) {
        list->barriers(Stage::GRAPHICS_AND_COMPUTE, nullptr, 0, readBarriers.data(), uint32_t(readBarriers.size()));
    }
    list->end();
    const kiln::RenderCommandList* directList = list;
    directWorker->commandQueue->executeCommandLists(&directList, 1, &semaphore, 1, nullptr, 0,
                                                    directWorker->commandFence.get());
    directWorker->wait();
    replacementUploadBuffers.clear();

    std::lock_guard lock(textureMapMutex);
    for (const TextureMapAddition& addition : additions) {
        textureMap.add(addition.hash, addition.texture->creationFrame, addition.texture);
    }
    for (const ReplacementMapAddition& addition : replacementAdditions) {
        textureMap.replace(addition.hash, addition.texture, addition.shift == ReplacementShift::Half,
                           addition.referenced);
    }
    replacementMap.evict(textureMap.evictedTextures);
}

}  // namespace Orva
