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
    // The start is in the high half and the end in the low half. A width of 320 runs from 108 to
    // 428.
    vi.hStart = (0x6C << 16) | (0x6C + width);
    // The vertical span counts two units a line and leaves out two lines: a height of 240 gives 2
    // * 238 = 476, from 37 to 513. The height must be at least 2, or the unsigned subtraction
    // wraps and the end falls before the start.
    vi.vStart = (0x25 << 16) | (0x25 + 2 * (height - 2));
    // 0x400 stands for a step of exactly one framebuffer pixel per output pixel on each axis.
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
    // The smaller of the two window-to-picture ratios sets the size. For the pillar-box, 1920 /
    // 320 = 6 and 1080 / 240 = 4.5, so the picture is 1440 x 1080 and starts at (1920 - 1440) / 2
    // = 240. For the square picture, 320 / 16 = 20 and 240 / 16 = 15 give 240 x 240, starting at
    // 40.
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
        // The viewport is computed in floats, so these comparisons allow a few units of rounding
        // in the last place.
        EXPECT_FLOAT_EQ(viewport.x, c.x) << c.name;
        EXPECT_FLOAT_EQ(viewport.y, c.y) << c.name;
        EXPECT_FLOAT_EQ(viewport.width, c.width) << c.name;
        EXPECT_FLOAT_EQ(viewport.height, c.height) << c.name;
        EXPECT_EQ(viewport.minDepth, 0.0f) << c.name;
        EXPECT_EQ(viewport.maxDepth, 1.0f) << c.name;
        // The scissor holds edges rather than a size, so right is x plus width: 240 + 1440 = 1680
        // in the pillar-box case.
        EXPECT_EQ(scissor.left, int32_t(c.x)) << c.name;
        EXPECT_EQ(scissor.top, int32_t(c.y)) << c.name;
        EXPECT_EQ(scissor.right, int32_t(c.x + c.width)) << c.name;
        EXPECT_EQ(scissor.bottom, int32_t(c.y + c.height)) << c.name;
    }
}

// A picture of size 0 (a scale field of 0) or an empty window would divide
// by zero: nothing is drawn.
TEST(VIRendererTest, AnEmptyPictureOrWindowLandsNowhere) {
    // Each case starts from a valid picture and window and zeroes one input, so every guard is
    // exercised separately.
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
        // Both dimensions have to be 0 even when only one axis of the picture is empty, as with
        // the zero Y scale.
        EXPECT_EQ(viewport.width, 0.0f) << c.name;
        EXPECT_EQ(viewport.height, 0.0f) << c.name;
        // Only the extent is compared, since the position of an empty rectangle does not matter.
        EXPECT_EQ(scissor.right - scissor.left, 0) << c.name;
        EXPECT_EQ(scissor.bottom - scissor.top, 0) << c.name;
    }
}

}  // namespace

#include <array>
#include <memory>
#include <vector>

#include "zadove_test/renderer_gpu_fixture.h"

namespace {

// Stands for a window of a given size: the renderer only asks it its size.
class FixedSizeSwapChain : public kiln::RenderSwapChain {
public:
    FixedSizeSwapChain(uint32_t width, uint32_t height) : width(width), height(height) {}
    void setSize(uint32_t w, uint32_t h) {
        width = w;
        height = h;
    }
    // Presenting and acquiring report failure and getTexture returns null, so this chain cannot
    // supply an image to draw into. The tests bind their own framebuffer instead.
    bool present(uint32_t, kiln::RenderCommandSemaphore**, uint32_t) override { return false; }
    void wait() override {}
    bool resize() override { return false; }
    bool needsResize() const override { return false; }
    void setVsyncEnabled(bool) override {}
    bool isVsyncEnabled() const override { return false; }
    uint32_t getWidth() const override { return width; }
    uint32_t getHeight() const override { return height; }
    kiln::RenderTexture* getTexture(uint32_t) override { return nullptr; }
    uint32_t getTextureCount() const override { return 0; }
    bool acquireTexture(kiln::RenderCommandSemaphore*, uint32_t*) override { return false; }
    SDL_Window* getWindow() const override { return nullptr; }
    // False whatever the stored size is; it is not derived from width and height.
    bool isEmpty() const override { return false; }
    uint32_t getRefreshRate() const override { return 0; }
    bool isValid() const override { return true; }

private:
    uint32_t width, height;
};

// A 4 x 4 picture drawn into a square window texture, 64 x 64 unless a
// test asks for another size: 16 window pixels a texel.
class VIRendererDrawTest : public kiln::test::RendererGpuTest {
protected:
    static constexpr uint32_t kSize = 64;

    void SetUp() override {
        RendererGpuTest::SetUp();
        if (HasFatalFailure()) return;
        setUpLibrary(1);
        // Only creates the texture. A test has to call setTexels before draw for the picture to
        // have defined contents.
        source = device->createTexture(kiln::RenderTextureDesc::Texture2D(4, 4, 1, kiln::RenderFormat::R8G8B8A8_UNORM));
    }
    void TearDown() override {
        // The renderer is a member and outlives TearDown, so the set it keeps between draws has to
        // be released by hand while the device is still there.
        renderer.descriptorSet.reset();
        framebuffer.reset();
        window.reset();
        source.reset();
        RendererGpuTest::TearDown();
    }

    // Texels in RGBA bytes, row by row.
    void setTexels(const std::array<uint32_t, 16>& texels) {
        // The lowest byte of a word is red and the highest alpha, so 0xFF0000FF would be opaque
        // red.
        uploadTexture(source.get(), 4, 4, kiln::RenderFormat::R8G8B8A8_UNORM, texels.data());
    }

    void makeWindow(uint32_t size) {
        // A window of the same size is kept, so repeated draws in one test reuse the texture and
        // its framebuffer.
        if (window != nullptr && windowSize == size) return;
        // Released before the window is replaced, because it refers to the old texture.
        framebuffer.reset();
        window =
            device->createTexture(kiln::RenderTextureDesc::ColorTarget(size, size, kiln::RenderFormat::B8G8R8A8_UNORM));
        const kiln::RenderTexture* attachment = window.get();
        kiln::RenderFramebufferDesc desc;
        // The description holds a pointer to this local, which therefore has to live until
        // createFramebuffer has been called.
        desc.colorAttachments = &attachment;
        desc.colorAttachmentsCount = 1;
        framebuffer = device->createFramebuffer(desc);
        windowSize = size;
        // The renderer learns the window size from the swap chain, not from the texture, so the
        // two have to change together or the picture would land in the wrong place.
        swapChain.setSize(size, size);
    }

    // The window's pixels as RGBA words, row by row.
    std::vector<uint32_t> draw(Orva::UserConfiguration::Filtering filtering, const VI& vi, float crtStrength = 0.0f,
                               uint32_t size = kSize) {
        makeWindow(size);
        run([&](Orva::RenderWorker* w) {
            kiln::RenderCommandList* list = w->commandList.get();
            list->barriers(kiln::RenderBarrierStage::GRAPHICS,
                           kiln::RenderTextureBarrier{window.get(), kiln::RenderTextureLayout::COLOR_WRITE});
            list->setFramebuffer(framebuffer.get());
            // Whatever the renderer leaves undrawn reads back as opaque black, which the empty
            // picture test relies on.
            list->clearColor(0, kiln::RenderColor{0.0f, 0.0f, 0.0f, 1.0f});
            VIRenderer::RenderParams params;
            params.device = device.get();
            params.commandList = list;
            params.texture = source.get();
            params.swapChain = &swapChain;
            params.shaderLibrary = library.get();
            params.textureWidth = 4;
            params.textureHeight = 4;
            params.filtering = filtering;
            params.vi = &vi;
            params.removeBlackBorders = true;
            params.crtStrength = crtStrength;
            renderer.render(params);
        });
        const std::vector<uint8_t> bytes = readTexture(window.get(), size, size, kiln::RenderFormat::B8G8R8A8_UNORM);
        std::vector<uint32_t> pixels(size * size);
        for (size_t i = 0; i < pixels.size(); i++) {
            const uint8_t* p = &bytes[i * 4];
            // The bytes arrive as B, G, R, A, and red and blue trade places to match the words
            // given to setTexels: bytes 10 20 30 FF in hex become 0xFF102030.
            pixels[i] = uint32_t(p[2]) | (uint32_t(p[1]) << 8) | (uint32_t(p[0]) << 16) | (uint32_t(p[3]) << 24);
        }
        return pixels;
    }

    FixedSizeSwapChain swapChain{kSize, kSize};
    // Shared by every draw of one test, so its descriptor set carries over from draw to draw. Each
    // test gets a new fixture and starts with no set.
    VIRenderer renderer;
    std::unique_ptr<kiln::RenderTexture> source;
    std::unique_ptr<kiln::RenderTexture> window;
    std::unique_ptr<kiln::RenderFramebuffer> framebuffer;
    uint32_t windowSize = 0;
};

constexpr uint32_t kBlackTexel = 0xFF000000u, kWhiteTexel = 0xFFFFFFFFu;

// Columns alternate black and white.
std::array<uint32_t, 16> stripes() {
    std::array<uint32_t, 16> texels{};
    // The index parity equals the column parity only because a row has four texels, an even
    // number: index 4 starts the second row with black again.
    for (uint32_t i = 0; i < 16; i++) texels[i] = (i % 2) == 0 ? kBlackTexel : kWhiteTexel;
    return texels;
}

// The pictures drawn here are all greys, so one channel is enough to compare brightness.
uint32_t red(uint32_t pixel) { return pixel & 0xFF; }

TEST_F(VIRendererDrawTest, EachFilteringDrawsTheTexelsItsWay) {
    setTexels(stripes());
    const VI vi = picture(4, 4);
    using Filtering = Orva::UserConfiguration::Filtering;

    // Nearest: blocks of 16, exact.
    const std::vector<uint32_t> nearest = draw(Filtering::Nearest, vi);
    // Row 20 lies within the second row of texels, away from the edges at 16 and 32, so only
    // horizontal filtering can show.
    for (uint32_t x = 0; x < kSize; x++)
        ASSERT_EQ(nearest[20 * kSize + x], (x / 16) % 2 == 0 ? kBlackTexel : kWhiteTexel) << x;

    // Pixel scaling: sharp inside each block, one blended pixel on each
    // side of where two texels meet.
    const std::vector<uint32_t> pixel = draw(Filtering::AntiAliasedPixelScaling, vi);
    // Pixels 14 and 17 must already be pure, which limits the blend to pixels 15 and 16.
    for (uint32_t x : {1u, 8u, 14u}) EXPECT_EQ(pixel[20 * kSize + x], kBlackTexel) << x;
    for (uint32_t x : {17u, 24u, 30u}) EXPECT_EQ(pixel[20 * kSize + x], kWhiteTexel) << x;
    // The sum has to lie strictly between 0 and 510: the pair may be neither all black nor all
    // white, but the exact mix is left open.
    EXPECT_GT(red(pixel[20 * kSize + 15]) + red(pixel[20 * kSize + 16]), 0u);
    EXPECT_LT(red(pixel[20 * kSize + 15]) + red(pixel[20 * kSize + 16]), 2u * 255u);

    // Linear: exact only at texel centres, a ramp between them.
    const std::vector<uint32_t> linear = draw(Filtering::Linear, vi);
    // Texel 1 has its centre at 24 and pixel 24 is sampled at 24.5, half a pixel towards the next
    // black texel. That gives about 247 rather than 255, hence the bound of 240.
    EXPECT_GE(red(linear[20 * kSize + 24]), 240u);
    EXPECT_GT(red(linear[20 * kSize + 12]), 0u);
    // Between the texel centres at 8 and 24 the ramp rises with x: roughly 72 at pixel 12, 104 at
    // 14 and 167 at 18.
    EXPECT_LT(red(linear[20 * kSize + 12]), red(linear[20 * kSize + 14]));
    EXPECT_LT(red(linear[20 * kSize + 14]), red(linear[20 * kSize + 18]));
}

TEST_F(VIRendererDrawTest, TheVIGammaBrightensMidTones) {
    std::array<uint32_t, 16> grey{};
    grey.fill(0xFF808080u);
    setTexels(grey);
    VI vi = picture(4, 4);
    const std::vector<uint32_t> plain = draw(Orva::UserConfiguration::Filtering::Nearest, vi);
    // Without the gamma bit the grey must come through unchanged, so the difference in the second
    // draw is due to that bit alone.
    EXPECT_EQ(red(plain[32 * kSize + 32]), 0x80u);
    vi.status |= 0x8;
    const std::vector<uint32_t> corrected = draw(Orva::UserConfiguration::Filtering::Nearest, vi);
    // (128 / 255) ^ (1 / 2.2) of 255: 186.
    EXPECT_NEAR(double(red(corrected[32 * kSize + 32])), 186.0, 1.0);
}

TEST_F(VIRendererDrawTest, TheDescriptorSetIsRebuiltOnlyForAnotherSampler) {
    setTexels(stripes());
    const VI vi = picture(4, 4);
    using Filtering = Orva::UserConfiguration::Filtering;
    draw(Filtering::Linear, vi);
    // Kept only to compare addresses; it is not dereferenced after the next draw.
    const kiln::RenderDescriptorSet* linearSet = renderer.descriptorSet.get();
    draw(Filtering::AntiAliasedPixelScaling, vi);
    EXPECT_EQ(renderer.descriptorSet.get(), linearSet) << "both sample linearly";
    draw(Filtering::Nearest, vi);
    // Compares the recorded sampler rather than the set's address, since a rebuilt set could be
    // allocated where the old one was.
    EXPECT_EQ(renderer.descriptorSetSampler, library->nearest.borderBorder.get());
}

TEST_F(VIRendererDrawTest, AnEmptyPictureDrawsNothing) {
    setTexels(stripes());
    VI vi = picture(4, 4);
    vi.yScale = 0;
    const std::vector<uint32_t> pixels = draw(Orva::UserConfiguration::Filtering::Nearest, vi);
    for (uint32_t p : pixels) ASSERT_EQ(p, kBlackTexel);
    // This is the first draw of a new renderer, so a null set shows that it returned before
    // preparing any drawing state.
    EXPECT_EQ(renderer.descriptorSet, nullptr);
}

// The scanlines at whole window rows a console line: a white picture's
// rows read back, line after line. From two rows up every line has a lit
// row and a dark one, as dark at two rows as at three; a line of one row
// has no room for a gap and is kept whole.
TEST_F(VIRendererDrawTest, TheCrtFilterDrawsItsLinesAtEveryWholeScale) {
    // With a white picture, the brightness of each row is the scanline factor itself.
    std::array<uint32_t, 16> white{};
    white.fill(kWhiteTexel);
    setTexels(white);
    const VI vi = picture(4, 4);
    struct Case {
        uint32_t rowsPerLine;
        float strength;
        std::vector<uint32_t> line;  // the red of each row of one line
    };
    // Strength blends between the plain picture and the full effect: at two rows a line the dark
    // row falls from 255 to 64 at strength 1, and at 0.5 it stops halfway, at about 159. The
    // pattern is symmetric from three rows up.
    const Case cases[] = {
        {1, 1.0f, {255}},         {2, 1.0f, {64, 255}},          {2, 0.5f, {159, 255}},
        {3, 1.0f, {64, 255, 64}}, {4, 1.0f, {37, 218, 218, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rowsPerLine << " rows a line at strength " << c.strength);
        // The picture has four lines, so three rows a line need a window 12 pixels high. A change
        // of size makes draw build a new window.
        const uint32_t size = 4 * c.rowsPerLine;
        const std::vector<uint32_t> pixels = draw(Orva::UserConfiguration::Filtering::Nearest, vi, c.strength, size);
        for (uint32_t y = 0; y < size; y++) {
            // The pattern repeats for every line: at three rows a line, window row 7 is row 1 of
            // its line and should read 255.
            const uint32_t expected = c.line[y % c.rowsPerLine];
            // The left edge, the middle and the right edge must agree, as the lines run evenly
            // across the window.
            for (uint32_t x : {0u, size / 2, size - 1}) {
                EXPECT_NEAR(double(red(pixels[y * size + x])), double(expected), 1.0) << "row " << y << " column " << x;
            }
        }
    }
}

}  // namespace
