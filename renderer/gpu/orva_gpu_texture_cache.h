// The texture cache of the GPU side: TMEM contents queued by the display
// lists become GPU textures on the "Orva Texture" thread, which copies the
// raw bytes on the copy worker, decodes them to RGBA on the direct worker
// and enters them into the texture map only once that work has finished.
#pragma once

#include <kiln/kiln.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "orva_records.h"
#include "orva_render_worker.h"
#include "orva_shader_library.h"
#include "orva_texture_cache.h"
#include "orva_texture_map.h"

namespace Orva {

struct TextureUpload {
    uint64_t hash = 0;
    uint64_t creationFrame = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t tlut = 0;
    LoadTile loadTile;
    std::vector<uint8_t> bytesTMEM;
    bool decodeTMEM = false;
};

struct TextureMapAddition {
    uint64_t hash = 0;
    Texture* texture = nullptr;
};

// The raw TMEM texture at binding 1, the RGBA output at binding 2.
struct TextureDecodeDescriptorSet : kiln::RenderDescriptorSetBase {
    explicit TextureDecodeDescriptorSet(kiln::RenderDevice* device);
};

// The decode program's push constants.
struct TextureDecodeCB {
    uint32_t Resolution[2];
    uint32_t fmt;
    uint32_t siz;
    uint32_t address;
    uint32_t stride;
    uint32_t tlut;
    uint32_t palette;
};
static_assert(sizeof(TextureDecodeCB) == 32);

class GPUTextureCache : public TextureCache {
public:
    static constexpr uint32_t TMEMBytes = 4096;
    // Number the debug names of the GPU textures of every cache of the
    // process.
    static std::atomic<uint32_t> TMEMGlobalCounter;
    static std::atomic<uint32_t> TextureGlobalCounter;

    // Starts the upload thread. The workers are used by that thread alone
    // while it uploads.
    GPUTextureCache(RenderWorker* directWorker, RenderWorker* copyWorker, uint32_t streamThreadCount,
                    const ShaderLibrary* shaderLibrary);
    ~GPUTextureCache() override;
    GPUTextureCache(const GPUTextureCache&) = delete;
    GPUTextureCache& operator=(const GPUTextureCache&) = delete;

    // No texture packs are loaded into this cache.
    bool hasReplacement(uint64_t) const override { return false; }
    bool useTexture(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex) override;
    bool useTexture(uint64_t hash, uint64_t submissionFrame, uint32_t& textureIndex, hlslpp::float2& textureScale,
                    hlslpp::float3& textureDimensions, bool& textureReplaced, bool& hasMipmaps, bool& shiftedByHalf);
    // The decoded texture at the index, or the raw TMEM one when the
    // upload was not decoded; null for a free index.
    const kiln::RenderTexture* getTexture(uint32_t index) const override;
    // The texture record at the index (no bound check; null for a free one).
    Texture* getTextureRecord(uint32_t index) const;
    void queueGPUUploadTMEM(uint64_t hash, uint64_t creationFrame, const uint8_t* bytes, int bytesCount, int width,
                            int height, uint32_t tlut, const LoadTile& loadTile, bool decodeTMEM) override;
    void waitForGPUUploads() override;
    bool evict(uint64_t submissionFrame, std::vector<uint64_t>& evictedHashes) override;
    void incrementLock() override;
    void decrementLock() override;

    // Slots of the largest batch so far: upload buffers and decode sets.
    size_t uploadSlotCount() const;

    const ShaderLibrary* shaderLibrary;
    std::vector<TextureUpload> uploadQueue;
    std::vector<std::unique_ptr<kiln::RenderBuffer>> tmemUploadBuffers;
    std::vector<std::unique_ptr<TextureDecodeDescriptorSet>> descriptorSets;
    std::mutex uploadQueueMutex;
    std::condition_variable uploadQueueChanged;
    std::condition_variable uploadQueueFinished;
    std::thread uploadThread;
    std::atomic<bool> uploadThreadRunning{false};
    uint32_t streamThreadCount = 0;
    TextureMap textureMap;
    mutable std::mutex textureMapMutex;
    RenderWorker* directWorker;
    RenderWorker* copyWorker;
    std::unique_ptr<kiln::RenderCommandList> copyCommandList;
    std::unique_ptr<kiln::RenderCommandFence> copyCommandFence;
    std::unique_ptr<kiln::RenderCommandSemaphore> copyCommandSemaphore;
    std::unique_ptr<kiln::RenderPool> uploadPool;
    mutable std::mutex uploadPoolMutex;
    int32_t lockCounter = 0;

private:
    void uploadThreadLoop();
    void uploadBatch(const std::vector<TextureUpload>& batch);
};

}  // namespace Orva
