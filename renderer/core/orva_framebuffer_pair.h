// The draw calls drawn into one colour image and one depth image, grouped by
// projection.
#pragma once

#include <cstdint>
#include <vector>

#include "orva_framebuffer_manager.h"
#include "orva_projection.h"

namespace Orva {

struct FramebufferPair {
    enum class FlushReason : uint32_t {
        None = 0,
        SamplingFromColorImage = 1,
        SamplingFromDepthImage = 2,
        ColorImageChanged = 3,
        DepthImageChanged = 4,
        ProcessDisplayListsEnd = 5,
    };

    // Bits of flags.
    // The pair drew only fill rectangles into the image that the next pair
    // uses as its depth image: it cleared that depth.
    static constexpr uint32_t kDepthClearedByFills = 0x1;

    struct ColorImage {
        uint32_t address = 0;
        uint8_t fmt = 0;
        uint8_t siz = 0;
        uint16_t width = 0;
        uint8_t changed = 0;
    } colorImage;
    struct DepthImage {
        uint32_t address = 0;
        uint8_t changed = 0;
    } depthImage;
    uint32_t flags = 0;
    uint64_t displayListAddress = 0;
    uint64_t displayListCounter = 0;
    std::vector<Projection> projections;
    uint32_t projectionCount = 0;
    uint32_t gameCallCount = 0;
    uint8_t depthRead = 0;
    uint8_t depthWrite = 0;
    uint8_t syncRequired = 0;
    uint8_t fillRectOnly = 1;
    std::vector<uint32_t> words;
    std::vector<FramebufferOperation> framebufferOperations;
    std::vector<FramebufferOperation> pendingTileOperations;
    uint32_t ditherCounters[4] = {0, 0, 0, 0};
    FixedRect scissorRect;
    FixedRect drawColorRect;
    FixedRect drawDepthRect;
    FlushReason flushReason = FlushReason::None;

    void reset();
    uint32_t changeProjection(uint32_t transformsIndex, Projection::Type type);
    bool inProjection(uint32_t transformsIndex, Projection::Type type) const;
    void addGameCall(const GameCall& call);
    bool isEmpty() const;
    bool earlyPresentCandidate() const;
    static const char* flushReasonText(FlushReason reason);
};

// Rendering to RAM: whether pair `index` is drawn only once the pairs
// before it are in RDRAM. With copies on the GPU only a pair whose draws
// sampled an image loaded from a framebuffer waits (its sync flag); without
// them every pair after the first does, and its flag is set to say so.
bool renderToRAMFirst(uint32_t index, bool copyWithGPU, uint8_t& syncFlag);

}  // namespace Orva
