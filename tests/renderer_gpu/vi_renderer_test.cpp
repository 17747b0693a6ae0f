// Where the VI picture lands in the window.
#include <gtest/gtest.h>

#include "orva_vi_renderer.h"

namespace {

using Orva::VI;
using Orva::VIRenderer;

// A 16-bit picture `width` x `height` at one framebuffer pixel per output
// pixel.
VI picture(uint32_t width, uint32_t height) {
    VI vi;
    vi.status = 2;
    vi.width = width;
    vi.hStart = (0x6C << 16) | (0x6C + width);
    vi.vStart = (0x25 << 16) | (0x25 + 2 * (height - 2));
    vi.xScale = 0x400;
    vi.yScale = 0x400;
    return vi;
}

TEST(VIRendererTest, ThePictureFillsOneAxisAndIsCentredOnTheOther) {
    struct Case {
        const char* name;
        uint32_t swapWidth, swapHeight;
        uint32_t picWidth, picHeight;
        bool useVISize;
        float scale;
        uint32_t multiplier;
        float x, y, width, height;
    };
    const Case cases[] = {
        // 4:3 in 16:9: pillar-boxed, f = sh / th.
        {"pillar-box", 1920, 1080, 320, 240, true, 1.0f, 1, 240.0f, 0.0f, 1440.0f, 1080.0f},
        // 4:3 in a tall window: letter-boxed, f = sw / tw.
        {"letter-box", 640, 960, 320, 240, true, 1.0f, 1, 0.0f, 240.0f, 640.0f, 480.0f},
        {"exact fit", 640, 480, 320, 240, true, 1.0f, 1, 0.0f, 0.0f, 640.0f, 480.0f},
        // Without the VI's size the picture is taken as 320 x 240.
        {"fixed picture", 1920, 1080, 16, 16, false, 1.0f, 1, 240.0f, 0.0f, 1440.0f, 1080.0f},
        {"square picture", 320, 240, 16, 16, true, 1.0f, 1, 40.0f, 0.0f, 240.0f, 240.0f},
        // Scale and multiplier change the target's size, not where it lands.
        {"scaled and downsampled", 1920, 1080, 320, 240, true, 4.0f, 2, 240.0f, 0.0f, 1440.0f, 1080.0f},
    };
    for (const Case& c : cases) {
        kiln::RenderViewport viewport;
        kiln::RenderRect scissor;
        VIRenderer::getViewportAndScissor(c.swapWidth, c.swapHeight, picture(c.picWidth, c.picHeight),
                                          hlslpp::float2(c.scale, c.scale), c.multiplier, c.useVISize, viewport,
                                          scissor);
        EXPECT_FLOAT_EQ(viewport.x, c.x) << c.name;
        EXPECT_FLOAT_EQ(viewport.y, c.y) << c.name;
        EXPECT_FLOAT_EQ(viewport.width, c.width) << c.name;
        EXPECT_FLOAT_EQ(viewport.height, c.height) << c.name;
        EXPECT_EQ(viewport.minDepth, 0.0f) << c.name;
        EXPECT_EQ(viewport.maxDepth, 1.0f) << c.name;
        EXPECT_EQ(scissor.left, int32_t(c.x)) << c.name;
        EXPECT_EQ(scissor.top, int32_t(c.y)) << c.name;
        EXPECT_EQ(scissor.right, int32_t(c.x + c.width)) << c.name;
        EXPECT_EQ(scissor.bottom, int32_t(c.y + c.height)) << c.name;
    }
}

// A picture of size 0 (a scale field of 0) or an empty window would divide
// by zero: nothing is drawn.
TEST(VIRendererTest, AnEmptyPictureOrWindowLandsNowhere) {
    VI noScale = picture(320, 240);
    noScale.yScale = 0;
    VI noWidth = picture(320, 240);
    noWidth.width = 0;
    struct Case {
        const char* name;
        VI vi;
        uint32_t swapWidth, swapHeight;
        float scale;
    };
    const Case cases[] = {
        {"zero Y scale", noScale, 640, 480, 1.0f},
        {"zero width", noWidth, 640, 480, 1.0f},
        {"zero resolution scale", picture(320, 240), 640, 480, 0.0f},
        {"empty window", picture(320, 240), 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        kiln::RenderViewport viewport;
        kiln::RenderRect scissor;
        VIRenderer::getViewportAndScissor(c.swapWidth, c.swapHeight, c.vi, hlslpp::float2(c.scale, c.scale), 1, true,
                                          viewport, scissor);
        EXPECT_EQ(viewport.width, 0.0f) << c.name;
        EXPECT_EQ(viewport.height, 0.0f) << c.name;
        EXPECT_EQ(scissor.right - scissor.left, 0) << c.name;
        EXPECT_EQ(scissor.bottom - scissor.top, 0) << c.name;
    }
}

}  // namespace
