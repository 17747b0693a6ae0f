// A framebuffer's pixels in the console's native format on the GPU. Uploads
// of RDRAM bytes are decoded into changes (comparing with the last native
// image, so only the pixels the CPU changed are marked), and render targets
// are converted back into native bytes that are read back into RDRAM.
// Keeping the newest native image on the GPU is what makes both exact: the
// next upload compares against it, and a partial conversion leaves its other
// rows as they were.
#pragma once

#include <kiln/kiln.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "orva_framebuffer_changes.h"
#include "orva_framebuffer_manager.h"

namespace Orva {

struct RenderWorker;
struct RenderTarget;
struct ShaderLibrary;

// The push constants of the native-image programs.
struct FbCommonCB {
    uint32_t offset[2] = {0, 0};
    uint32_t resolution[2] = {0, 0};
    uint32_t fmt = 0;
    uint32_t siz = 0;
    uint32_t ditherPattern = 0;
    uint32_t ditherRandomSeed = 0;
    uint32_t usesHDR = 0;
};
static_assert(sizeof(FbCommonCB) == 36);

// The conversions' constants: the common ones and the target's scale.
struct FbWriteCB {
    FbCommonCB common;
    float targetScale[2] = {1.0f, 1.0f};
};
static_assert(sizeof(FbWriteCB) == 44);

// Set 0 of the decode programs: the previous and the new native image and
// the changed-pixel counter.
struct NativeReadBindings {
    static constexpr uint32_t CurrentInput = 1, NewInput = 2, ChangeCount = 3;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};

// Set 0 of the conversion programs: the native image written.
struct NativeWriteBindings {
    static constexpr uint32_t Output = 1;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};

// Set 1 of the conversion programs: the render target read.
struct NativeSourceBindings {
    static constexpr uint32_t Source = 0;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};

// The counter-clearing program's set: the counter alone.
struct NativeCountBindings {
    static constexpr uint32_t ChangeCount = 0;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};

using NativeReadDescriptorSet = DescribedDescriptorSet<NativeReadBindings>;
using NativeWriteDescriptorSet = DescribedDescriptorSet<NativeWriteBindings>;
using NativeSourceDescriptorSet = DescribedDescriptorSet<NativeSourceBindings>;
using NativeCountDescriptorSet = DescribedDescriptorSet<NativeCountBindings>;

class NativeTarget {
public:
    struct View {
        std::unique_ptr<kiln::RenderBufferFormattedView> view;
        uint8_t siz = 0;
    };

    struct ReadBuffer {
        std::unique_ptr<kiln::RenderBuffer> buffer;
        std::unique_ptr<kiln::RenderBuffer> uploadBuffer;
        View newInputView, currentInputView, outputView;
        std::unique_ptr<NativeReadDescriptorSet> descriptorSet;
        uint32_t size = 0;
    };

    struct WriteBuffer {
        std::unique_ptr<NativeWriteDescriptorSet> descriptorSet;
        std::unique_ptr<kiln::RenderBuffer> readbackBuffer;
        uint32_t size = 0;
    };

    std::unique_ptr<kiln::RenderBuffer> changeCountBuffer;
    std::unique_ptr<kiln::RenderBuffer> changeCountReadback;
    std::unique_ptr<NativeCountDescriptorSet> changeCountDescriptorSet;
    std::vector<ReadBuffer> readBuffers;
    std::vector<WriteBuffer> writeBuffers;
    uint32_t readBuffersUsed = 0;
    uint32_t writeBuffersUsed = 0;
    uint32_t writeBufferReadIndex = 0;

    static kiln::RenderFormat getBufferFormat(uint8_t siz);
    static uint32_t getNativeSize(uint32_t width, uint32_t height, uint8_t siz) {
        return height * imageRowBytes(width, siz);
    }

    void createReadBuffer(RenderWorker* worker, ReadBuffer& readBuffer, uint32_t size);
    // Decodes rowCount rows of `bytes` (console byte order) into the
    // change's top-left corner; returns the pixels that changed (all of
    // them without a previous image or with invalidateAll). A comparing
    // decode submits the worker's list and waits for the GPU.
    uint32_t copyFromRAM(RenderWorker* worker, FramebufferChange& change, uint32_t width, uint32_t rowCount,
                         uint32_t rowStart, uint8_t siz, uint8_t fmt, const uint8_t* bytes, bool invalidateAll,
                         const ShaderLibrary* library);
    // Converts rows [rowStart, rowEnd) of the target into the newest native
    // image and queues them for reading back.
    void copyToNative(RenderWorker* worker, RenderTarget* target, uint32_t width, uint32_t rowStart, uint32_t rowEnd,
                      uint8_t siz, uint8_t fmt, uint32_t ditherPattern, uint32_t ditherRandomSeed,
                      const ShaderLibrary* library);
    // The rows of the next queued conversion, in console byte order, after
    // the GPU has finished it; calls follow the order of copyToNative.
    // Returns false, copying nothing, when no conversion is queued.
    bool copyToRAM(uint32_t rowStart, uint32_t rowEnd, uint32_t width, uint8_t siz, uint8_t* destination);
    void resetBufferHistory();

private:
    static void makeView(kiln::RenderBuffer* buffer, View& view, uint8_t siz);
    // Fills bytes [begin, end) of a read buffer with zeros: a conversion
    // into a buffer no upload filled must not leave undefined rows (or
    // depth slope bits) behind for the next comparison.
    void zeroReadBuffer(RenderWorker* worker, ReadBuffer& readBuffer, uint32_t begin, uint32_t end);

    std::unique_ptr<kiln::RenderBuffer> zeroBuffer;
    uint32_t zeroBufferSize = 0;
    // Outgrown zero buffers that recorded copies may still read: freed by
    // the history reset, which comes after the GPU has finished.
    std::vector<std::unique_ptr<kiln::RenderBuffer>> retiredZeroBuffers;
};

}  // namespace Orva
