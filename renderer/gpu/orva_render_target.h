// The scaled GPU image that stands in for one game framebuffer: a colour
// target (RGBA) or a depth target (32-bit float), optionally multisampled,
// with what it takes to clear it, resolve it, filter it down, copy between
// colour and depth, and draw RAM changes into it. Used by one thread at a
// time; all recording goes into a worker's open command list.
#pragma once

#include <kiln/kiln.h>

#include <cstdint>
#include <memory>

#include "orva_framebuffer_manager.h"
#include "orva_math.h"

namespace Orva {

struct RenderWorker;
struct ShaderLibrary;

// One game image by address, row width, pixel size and kind. Hashed as its
// 16 bytes.
struct RenderTargetKey {
    uint32_t address = 0;
    uint32_t width = 0;
    uint32_t siz = 0;
    uint32_t type = 0;

    RenderTargetKey() = default;
    RenderTargetKey(uint32_t address, uint32_t width, uint32_t siz, Framebuffer::Type type)
        : address(address), width(width), siz(siz), type(uint32_t(type)) {}

    uint64_t hash() const;
    bool isEmpty() const { return width == 0 || type == 0; }
};
static_assert(sizeof(RenderTargetKey) == 16);

// A descriptor set that keeps its description, with one sampled texture
// at binding 1: the source of the library's full-screen copies.
struct TextureCopyDescriptorSet : kiln::RenderDescriptorSetBase {
    explicit TextureCopyDescriptorSet(kiln::RenderDevice* device);
};

struct RenderTarget {
    static constexpr uint32_t MaxDimension = 16384;

    std::unique_ptr<kiln::RenderTexture> texture;
    std::unique_ptr<kiln::RenderTexture> resolveTexture;
    std::unique_ptr<kiln::RenderTextureView> textureView;
    std::unique_ptr<kiln::RenderTextureView> resolveTextureView;
    std::unique_ptr<kiln::RenderTexture> downsampledTexture;
    uint32_t downsampledMultiplier = 0;
    std::unique_ptr<kiln::RenderTexture> dummyTexture;
    std::unique_ptr<kiln::RenderFramebuffer> textureFramebuffer;
    std::unique_ptr<kiln::RenderFramebuffer> resolveFramebuffer;
    kiln::RenderMultisampling multisampling;
    kiln::RenderFormat format = kiln::RenderFormat::UNKNOWN;
    std::unique_ptr<TextureCopyDescriptorSet> copyDescriptorSet;
    // Made and filled by the tile copies that read this target.
    std::unique_ptr<kiln::RenderDescriptorSetBase> tileCopyDescriptorSet;
    std::unique_ptr<TextureCopyDescriptorSet> resolveDescriptorSet;
    std::unique_ptr<kiln::RenderDescriptorSetBase> downsampleDescriptorSet;
    // Made and filled by the conversion of this target to native pixels.
    std::unique_ptr<kiln::RenderDescriptorSetBase> nativeCopyDescriptorSet;
    uint32_t address = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t textureRevision = 0;
    Framebuffer::Type type = Framebuffer::Type::None;
    hlslpp::float2 resolutionScale = hlslpp::float2(1.0f, 1.0f);
    uint32_t downsampleMultiplier = 1;
    uint32_t misalignX = 0;
    uint32_t invMisalignX = 0;
    bool resolvePending = false;
    bool usesHDR = false;

    RenderTarget(uint32_t address, Framebuffer::Type type, const kiln::RenderMultisampling& multisampling,
                 bool usesHDR);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Destroys every image, view, framebuffer and descriptor set; the
    // scalar fields stay.
    void releaseTextures();
    void setupColor(RenderWorker* worker, uint32_t width, uint32_t height);
    void setupDepth(RenderWorker* worker, uint32_t width, uint32_t height);
    // Grows only: re-creates at the larger of each side and returns true,
    // or returns false when the target already covers the size.
    bool resize(RenderWorker* worker, uint32_t width, uint32_t height);
    void setupDummy(RenderWorker* worker);
    void setupColorFramebuffer(RenderWorker* worker);
    void setupResolveFramebuffer(RenderWorker* worker);
    void setupDepthFramebuffer(RenderWorker* worker);
    void clearColorTarget(RenderWorker* worker);
    void clearDepthTarget(RenderWorker* worker);
    void markForResolve() { resolvePending = true; }
    bool usesResolve() const { return resolveTexture != nullptr; }
    kiln::RenderTexture* getResolvedTexture() const {
        return resolveTexture != nullptr ? resolveTexture.get() : texture.get();
    }
    kiln::RenderTextureView* getResolvedTextureView() const {
        return resolveTexture != nullptr ? resolveTextureView.get() : textureView.get();
    }
    bool isEmpty() const { return texture == nullptr; }

    void resolveTarget(RenderWorker* worker, const ShaderLibrary* library);
    // Resolves a multisampled source into this single-sample target.
    void resolveFromTarget(RenderWorker* worker, RenderTarget* source, const ShaderLibrary* library);
    void recordRasterResolve(RenderWorker* worker, kiln::RenderDescriptorSet* descriptorSet, uint32_t x, uint32_t y,
                             uint32_t width, uint32_t height, const ShaderLibrary* library);
    void downsampleTarget(RenderWorker* worker, const ShaderLibrary* library);
    // Copies a depth target into this colour target or a colour target
    // into this depth target, at the same pixels.
    void copyFromTarget(RenderWorker* worker, RenderTarget* source, uint32_t x, uint32_t y, uint32_t width,
                        uint32_t height, const ShaderLibrary* library);

    // Draws the pixels a change marks into this colour or depth target; the
    // change holds width x height native pixels from native row startRow.
    void copyFromChanges(RenderWorker* worker, const FramebufferChange& change, uint32_t width, uint32_t height,
                         uint32_t startRow, const ShaderLibrary* library);

    static void computeScaledSize(uint32_t width, uint32_t height, hlslpp::float2 scale, uint32_t& scaledWidth,
                                  uint32_t& scaledHeight, uint32_t& misalignment);
    static hlslpp::float2 computeFixedResolutionScale(uint32_t width, hlslpp::float2 scale);
    static kiln::RenderFormat colorBufferFormat(bool usesHDR) {
        return usesHDR ? kiln::RenderFormat::R16G16B16A16_UNORM : kiln::RenderFormat::R8G8B8A8_UNORM;
    }
    static kiln::RenderFormat depthBufferFormat() { return kiln::RenderFormat::D32_FLOAT; }

private:
    void createTexture(RenderWorker* worker, uint32_t width, uint32_t height, bool depth);
};

}  // namespace Orva
