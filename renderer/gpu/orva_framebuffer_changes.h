// The GPU half of framebuffer changes: the textures a change decodes RDRAM
// pixels into, with the descriptor sets that write them (decode programs)
// and read them (change drawing).
#pragma once

#include <kiln/kiln.h>

#include <memory>

#include "orva_framebuffer_manager.h"

namespace Orva {

struct RenderWorker;

// A descriptor set of the bindings `Bindings::describe` lays out; the
// binding numbers are named on Bindings.
template <typename Bindings>
class DescribedDescriptorSet : public kiln::RenderDescriptorSetBase {
public:
    explicit DescribedDescriptorSet(kiln::RenderDevice* device) {
        Bindings::describe(builder);
        create(device);
    }
};

// Three texture bindings, colour, depth and mask, read by the programs that
// draw a change (shader-read layout) or written by those that decode one
// (general layout); colour and depth both name the change's pixel texture.
struct FramebufferChangeReadBindings {
    static constexpr uint32_t Color = 1, Depth = 2, Boolean = 3;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};
struct FramebufferChangeWriteBindings {
    static constexpr uint32_t Color = 0, Depth = 1, Boolean = 2;
    static void describe(kiln::RenderDescriptorSetBuilder& builder);
};

struct FramebufferChangeImages {
    std::unique_ptr<kiln::RenderTexture> pixelTexture;
    std::unique_ptr<kiln::RenderTexture> booleanTexture;
    std::unique_ptr<DescribedDescriptorSet<FramebufferChangeReadBindings>> readDescriptorSet;
    std::unique_ptr<DescribedDescriptorSet<FramebufferChangeWriteBindings>> writeDescriptorSet;
};

// The pixel format of a change: the render-target colour format, or 32-bit
// float for depth.
kiln::RenderFormat framebufferChangeFormat(FramebufferChange::Type type, bool usesHDR);

// Takes a change of the pool as FramebufferChangePool::take does and gives
// a new one its textures and descriptor sets on the worker's device.
FramebufferChange& useFramebufferChange(FramebufferChangePool& pool, RenderWorker* worker, FramebufferChange::Type type,
                                        uint32_t width, uint32_t height, bool usesHDR);

}  // namespace Orva
