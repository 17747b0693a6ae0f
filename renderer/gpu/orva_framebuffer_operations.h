// The GPU half of the framebuffer manager: a framebuffer's pixels moved
// between RDRAM, its native target and render targets, the upload of CPU
// writes as changes, and the recording of a framebuffer pair's operations
// (writing changes, tile copies, reinterpretations).
#pragma once

#include <kiln/kiln.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "orva_framebuffer_changes.h"
#include "orva_framebuffer_manager.h"
#include "orva_math.h"

namespace Orva {

struct RenderWorker;
struct RenderTarget;
struct ShaderLibrary;
struct RenderTargetManager;
class TextureCache;

// ---- one framebuffer's pixels

// Decodes rowCount rows of the framebuffer from `bytes` (RDRAM as the host
// keeps it, words in host order; `byteCount` of them readable) into the
// change, comparing with the previous upload unless invalidateAll.
// Returns the pixels that changed.
uint32_t copyRAMToNativeAndChanges(RenderWorker* worker, Framebuffer& framebuffer, FramebufferChange& change,
                                   const uint8_t* bytes, size_t byteCount, uint32_t rowStart, uint32_t rowCount,
                                   uint8_t fmt, bool invalidateAll, const ShaderLibrary* library);
// A change holding rows of the framebuffer decoded from `bytes`, or null
// when nothing was decoded.
FramebufferChange* readChangeFromBytes(RenderWorker* worker, Framebuffer& framebuffer, FramebufferChangePool& pool,
                                       Framebuffer::Type type, uint8_t fmt, const uint8_t* bytes, size_t byteCount,
                                       uint32_t rowStart, uint32_t rowCount, const ShaderLibrary* library);
// The same from the snapshot the storage holds of the rows under the id.
FramebufferChange* readChangeFromStorage(RenderWorker* worker, Framebuffer& framebuffer,
                                         const FramebufferStorage& storage, FramebufferChangePool& pool,
                                         Framebuffer::Type type, uint8_t fmt, uint32_t storageId, uint32_t rowStart,
                                         uint32_t rowCount, const ShaderLibrary* library);
void copyRenderTargetToNative(RenderWorker* worker, Framebuffer& framebuffer, RenderTarget* target, uint32_t width,
                              uint32_t rowStart, uint32_t rowEnd, uint8_t fmt, uint32_t ditherRandomSeed,
                              const ShaderLibrary* library);
// Stores rows [rowStart, rowEnd) of the last conversion into RDRAM at the
// framebuffer's address, each byte where the host keeps it. Nothing is
// written past rdramSize: rows that would reach beyond are cut there.
// Returns the bytes written.
uint32_t copyNativeToRAM(Framebuffer& framebuffer, uint8_t* rdram, size_t rdramSize, uint32_t width, uint32_t rowStart,
                         uint32_t rowEnd);

// ---- the operations of a manager

// Three bindings: the colour read, the palette, and the output written.
struct ReinterpretBindings {
    static constexpr uint32_t Input = 1, Palette = 2, Output = 3;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};
using ReinterpretDescriptorSet = DescribedDescriptorSet<ReinterpretBindings>;

struct FbReinterpretCB {
    uint32_t resolution[2] = {0, 0};
    float sampleScale = 1.0f;
    uint32_t srcSiz = 0, srcFmt = 0, dstSiz = 0, dstFmt = 0;
    uint32_t tlutFormat = 0;
    uint32_t ditherPattern = 0;
    uint32_t ditherOffset[2] = {0, 0};
    uint32_t ditherRandomSeed = 0;
    uint32_t usesHDR = 0;
    // Scaled pixels per native pixel of both copies: texels are cut and
    // joined by the native pixels they stand for.
    float resolutionScale[2] = {1.0f, 1.0f};
};
static_assert(sizeof(FbReinterpretCB) == 60);

struct TextureCopyCB {
    float uvScroll[2] = {0.0f, 0.0f};
    float uvScale[2] = {0.0f, 0.0f};
};
static_assert(sizeof(TextureCopyCB) == 16);

// The texture of a tile copy in scaled pixels, with the framebuffer object
// that draws into it.
struct TileCopyImages {
    std::unique_ptr<kiln::RenderTexture> texture;
    std::unique_ptr<kiln::RenderFramebuffer> framebuffer;
    uint32_t width = 0, height = 0;
};

// Scales one side of a tile rectangle: to nearest, halves away from zero,
// clamped to [minimum, RenderTarget::MaxDimension].
uint32_t scaleTileCoordinate(uint32_t value, float scale, uint32_t minimum);

class FramebufferOperationRecorder {
public:
    explicit FramebufferOperationRecorder(FramebufferManager& manager) : manager(manager) {}
    ~FramebufferOperationRecorder();
    FramebufferOperationRecorder(const FramebufferOperationRecorder&) = delete;
    FramebufferOperationRecorder& operator=(const FramebufferOperationRecorder&) = delete;

    // Decodes each listed framebuffer from RDRAM against its previous upload
    // and emits a write-changes operation, or (with discardAllowed) lists
    // its address for discarding once the CPU rewrote a quarter of it.
    void uploadRAM(RenderWorker* worker, Framebuffer* const* framebuffers, size_t count, FramebufferChangePool& pool,
                   const uint8_t* rdram, bool discardAllowed, std::vector<FramebufferOperation>& operations,
                   std::vector<uint32_t>& discards, const ShaderLibrary* library);
    void writeChanges(RenderWorker* worker, FramebufferChangePool& pool, const FramebufferOperation& operation,
                      RenderTargetManager& targetManager, const ShaderLibrary* library);
    void resetOperations() { reinterpretDescriptorSetsUsed = 0; }
    void setupOperations(RenderWorker* worker, const std::vector<FramebufferOperation>& operations,
                         hlslpp::float2 resolutionScale, RenderTargetManager& targetManager,
                         std::unordered_set<RenderTarget*>& resizedTargets);
    void recordOperations(RenderWorker* worker, FramebufferChangePool& pool, const FramebufferStorage& storage,
                          const ShaderLibrary* library, TextureCache* textureCache,
                          const std::vector<FramebufferOperation>& operations, RenderTargetManager& targetManager,
                          hlslpp::float2 resolutionScale, uint32_t storageId, uint64_t textureCacheFrame);
    void performOperations(RenderWorker* worker, FramebufferChangePool& pool, const FramebufferStorage& storage,
                           const ShaderLibrary* library, TextureCache* textureCache,
                           const std::vector<FramebufferOperation>& operations, RenderTargetManager& targetManager,
                           hlslpp::float2 resolutionScale, uint32_t storageId, uint64_t textureCacheFrame,
                           std::unordered_set<RenderTarget*>& resizedTargets);

    void createTileCopySetup(RenderWorker* worker, const FramebufferOperation& operation,
                             hlslpp::float2 resolutionScale, RenderTargetManager& targetManager,
                             std::unordered_set<RenderTarget*>& resizedTargets);
    void reinterpretTileSetup(RenderWorker* worker, const FramebufferOperation& operation, bool usesHDR);

    const kiln::RenderTexture* placeholderPalette() const { return dummyTLUTTexture.get(); }

private:
    struct CopyRegion {
        kiln::RenderTexture* source = nullptr;
        kiln::RenderTexture* destination = nullptr;
        kiln::RenderFramebuffer* framebuffer = nullptr;
        kiln::RenderDescriptorSet* sourceSet = nullptr;
        float rect[4] = {0, 0, 0, 0};
    };
    struct ReinterpretDispatch {
        kiln::RenderTexture* source = nullptr;
        kiln::RenderTexture* destination = nullptr;
        FbReinterpretCB constants;
        kiln::RenderDescriptorSet* set = nullptr;
    };
    // What one call records, gathered before the batches; per thread, so
    // that two workers can record at once, and kept between calls.
    struct Recording {
        std::vector<CopyRegion> copies;
        std::unordered_set<RenderTarget*> sourceTargets;
        std::vector<ReinterpretDispatch> reinterpretations;
        std::vector<kiln::RenderTexture*> discards;
        std::vector<kiln::RenderTextureBarrier> barriers;
        void clear();
    };

    void allocateTileCopyTexture(RenderWorker* worker, FramebufferManager::TileCopy& copy, uint32_t width,
                                 uint32_t height, bool usesHDR);
    void createTileCopyRecord(RenderWorker* worker, Recording& recording, FramebufferChangePool& pool,
                              const FramebufferStorage& storage, const ShaderLibrary* library,
                              const FramebufferOperation& operation, RenderTargetManager& targetManager,
                              uint32_t storageId);
    void reinterpretTileRecord(RenderWorker* worker, Recording& recording, const ShaderLibrary* library,
                               TextureCache* textureCache, const FramebufferOperation& operation,
                               uint64_t textureCacheFrame);
    const kiln::RenderTexture* paletteFor(RenderWorker* worker, TextureCache* textureCache, uint64_t hash,
                                          uint64_t frame);

    FramebufferManager& manager;
    std::unique_ptr<kiln::RenderTexture> dummyTLUTTexture;
    // The placeholder's zeros, kept until the recorder goes since the copy
    // from it runs with the list that first needed the placeholder.
    std::unique_ptr<kiln::RenderBuffer> dummyTLUTUpload;
    std::vector<std::unique_ptr<ReinterpretDescriptorSet>> reinterpretDescriptorSets;
    uint32_t reinterpretDescriptorSetsUsed = 0;
};

}  // namespace Orva
