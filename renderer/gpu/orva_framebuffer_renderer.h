// Draws every framebuffer pair of a game frame into its render targets.
#pragma once

#include <kiln/kiln.h>

#include "orva_configuration.h"

namespace Orva {

struct RenderWorker;
struct ShaderLibrary;

struct FramebufferRenderer {
    FramebufferRenderer(RenderWorker* /*worker*/, bool /*rtSupport*/, UserConfiguration::GraphicsAPI /*graphicsAPI*/,
                        const ShaderLibrary* /*shaderLibrary*/) {}
    void updateMultisampling() {}
};

}  // namespace Orva
