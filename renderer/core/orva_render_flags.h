// The shader description of a recorded draw call: its combiner and
// other-mode words with the render flags that pick the raster shader's fast
// paths (blender form, texture use, tile modes, filtering, upscaling).
#pragma once

#include <cstdint>

#include "orva_draw_call.h"
#include "orva_interop.h"
#include "orva_projection.h"
#include "orva_records.h"
#include "orva_shader_common.h"

namespace Orva {

struct RenderFlagsSettings {
    bool threePointFiltering = true;
    // 0 original, 1 scaled rectangles only, 2 all.
    int32_t upscale2D = 1;
    bool scaleLOD = true;
    bool hdr = false;
    uint32_t sampleCountIndex = 0;
};

struct DrawCallShader {
    ShaderDescription desc;
    // The blender has no fast form and does not look intended.
    bool blenderWarning = false;
    // A tile reads a framebuffer that must be synchronised before the pair
    // is drawn.
    bool syncRequired = false;
};

// The fast blender form of the other-mode words (0 general, 1 and 2 the two
// fast forms) and whether the blender deserves a warning.
struct BlenderForm {
    uint32_t mode = 0;
    bool warning = false;
};
BlenderForm fastBlenderForm(uint32_t omL, uint32_t omH);

// Bits 17-18 of the flags: which of the two texels the combiner reads.
uint32_t textureUseFlags(uint32_t ccL, uint32_t ccH, uint32_t omH);

// `rdpTiles` and `callTiles` are the call's own tiles (tileCount of them);
// the bounds rule may clamp an RDP tile whose texture coordinates stay
// inside it.
DrawCallShader describeDrawCall(const DrawCall& call, Projection::Type projectionType, interop::RDPTile* rdpTiles,
                                const DrawCallTile* callTiles, uint32_t tileCount, const RenderFlagsSettings& settings);

// Submission of descriptions to whatever compiles them.
class ShaderSubmission {
public:
    virtual ~ShaderSubmission() = default;
    virtual void submit(const ShaderDescription& desc) = 0;
};

}  // namespace Orva
