// The renderer's configuration records as the display-list side reads them.
#pragma once

#include <cstdint>

namespace Orva {

struct EmulatorConfiguration {
    // Render each frame back into RDRAM.
    bool renderToRAM = false;
    // Framebuffer tile copies on the GPU.
    bool copyWithGPU = true;
};

struct EnhancementConfiguration {
    enum class PresentationMode : uint32_t { SkipBuffering = 0, PresentEarly = 2 };

    // Branch commands always branch.
    bool forceBranch = false;
    bool fixRectLR = false;
    // S2DEX backgrounds drawn as one rectangle when a replacement or a
    // framebuffer copy covers them.
    bool framebufferFastPath = true;
    bool reinterpretationFixULS = false;
    PresentationMode presentationMode = PresentationMode::SkipBuffering;
    bool scaleLOD = true;
};

struct UserConfiguration {
    bool developerMode = false;
    bool threePointFiltering = true;
    // Which 2D draws are drawn at the output resolution: 0 none, 1 scaled
    // rectangles only, 2 all.
    int32_t upscale2D = 1;
    uint32_t msaaSamples = 1;

    uint32_t msaaSampleCount() const { return msaaSamples; }
};

}  // namespace Orva
