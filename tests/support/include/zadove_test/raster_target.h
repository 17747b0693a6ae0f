#pragma once
// Draws raster-shader calls into a small colour and depth target of the
// test's own on the software device and reads the pixels back: the per-draw
// records, a TMEM image, the background depth and the vertex buffers are
// uploaded for every draw.

#include <cstring>
#include <memory>
#include <vector>

#include "orva_interop.h"
#include "orva_raster_shader.h"
#include "zadove_test/gpu_fixture.h"

namespace zadove::test {

// One raster vertex: clip-space position, texture coordinate (texels), colour.
struct RasterVertex {
    float position[4];
    float uv[2];
    float color[4];
};

struct RasterDraw {
    Orva::ShaderDescription desc;
    interop::RDPParams params = {};
    std::vector<interop::RDPTile> tiles;
    // One per tile when given, else all zero (every tile read from TMEM).
    std::vector<interop::GPUTile> gpuTiles;
    // The tile copy of set 2 entry 0: RGBA bytes per texel, red lowest.
    std::vector<uint32_t> tileCopy = {0};
    uint32_t tileCopyWidth = 1, tileCopyHeight = 1;
    std::vector<RasterVertex> vertices;
    uint32_t fillColor = 0;
    uint32_t fbSiz = 3;
    // Target pixels per native pixel, as the target's framebuffer record says.
    float resolutionScale[2] = {1.0f, 1.0f};
};

class RasterTargetTest : public kiln::test::GpuTest {
protected:
    static constexpr uint32_t kWidth = 16, kHeight = 16;

    void SetUp() override;
    void TearDown() override;

    // Clears the colour target to `clear` (RGBA bytes in a word, red lowest)
    // and the depth to 1.
    void clear(uint32_t clear);
    void draw(const kiln::RenderPipeline* pipeline, const RasterDraw& draw);
    // RGBA bytes per pixel in a word, red in the lowest byte.
    std::vector<uint32_t> readPixels();
    uint32_t pixel(const std::vector<uint32_t>& pixels, uint32_t x, uint32_t y) const { return pixels[y * kWidth + x]; }

    // Console-order TMEM bytes for the next draws.
    std::vector<uint8_t> tmem = std::vector<uint8_t>(Orva::TMEMTextureWidth, 0);
    // The depth the decal compare reads, one float per pixel.
    std::vector<float> backgroundDepth = std::vector<float>(kWidth * kHeight, 1.0f);

    // A rectangle over pixels [x0, x1) x [y0, y1) with texture coordinates
    // (s0, t0) at its upper left and one texel per pixel, one colour.
    static std::vector<RasterVertex> rect(float x0, float y0, float x1, float y1, float s0, float t0,
                                          const float color[4], float z = 0.5f, float texelsPerPixel = 1.0f);

    // The targets' samples; set before SetUp. Multisampled targets are
    // resolved before they are read.
    kiln::RenderMultisampling multisampling;
    std::unique_ptr<kiln::RenderPipelineLayout> layout;
    std::unique_ptr<kiln::RenderTexture> colorTarget;
    std::unique_ptr<kiln::RenderTexture> depthTarget;
    std::unique_ptr<kiln::RenderFramebuffer> framebuffer;
    std::unique_ptr<kiln::RenderCommandList> list;
    // Resources of the draws, kept until the test ends.
    std::vector<std::unique_ptr<kiln::RenderBuffer>> buffers;
    std::vector<std::unique_ptr<kiln::RenderTexture>> textures;
    std::vector<std::unique_ptr<kiln::RenderFramebuffer>> depthFramebuffers;
    std::vector<std::unique_ptr<kiln::RenderDescriptorSetBase>> sets;
};

}  // namespace zadove::test
