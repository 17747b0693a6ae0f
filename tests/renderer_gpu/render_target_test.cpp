// Render targets on the software device: sizing, growth, clears, resolves,
// the box filter and the copies between colour and depth, read back and
// compared exactly.
#include "zadove_test/renderer_gpu_fixture.h"

#include <cstring>
#include <vector>

#include "orva_render_target.h"

namespace kiln::test {
namespace {

using Orva::Framebuffer;
using Orva::RenderTarget;
using Orva::RenderTargetKey;

TEST(RenderTargetSizing, ScaledSizeAndMisalignment) {
    struct Case {
        uint32_t width, height;
        float sx, sy;
        uint32_t scaledWidth, scaledHeight, misalign;
    };
    // Each size is the native size times its scale, kept within 1 to 16384: 320 * 3.1 gives 992, a
    // zero scale still leaves one pixel, and a scale of 100 would give 32000 by 24000, so both
    // sides are capped.
    const Case cases[] = {
        {320, 240, 1.5f, 1.0f, 480, 240, 0},   {320, 240, 4.5f, 4.0f, 1440, 960, 0},
        {320, 240, 4.25f, 4.0f, 1360, 960, 0}, {320, 240, 3.1f, 3.0f, 992, 720, 2},
        {320, 240, 0.0f, 0.0f, 1, 1, 0},       {320, 240, 100.0f, 100.0f, 16384, 16384, 0},
    };
    for (const Case& c : cases) {
        // The misalignment starts at 99, a value no case expects, so a call that left it unwritten
        // would fail even where 0 is wanted.
        uint32_t w = 0, h = 0, misalign = 99;
        RenderTarget::computeScaledSize(c.width, c.height, hlslpp::float2(c.sx, c.sy), w, h, misalign);
        EXPECT_EQ(w, c.scaledWidth) << c.sx << "x" << c.sy;
        EXPECT_EQ(h, c.scaledHeight) << c.sx << "x" << c.sy;
        EXPECT_EQ(misalign, c.misalign) << c.sx << "x" << c.sy;
    }
}

TEST(RenderTargetSizing, FixedResolutionScaleMapsToAnEvenWidth) {
    // 320 * 1.003 is 320.96, which would round to the odd width 321. The width becomes 322
    // instead, and the returned x scale is the one that gives exactly that width, 1.00625. The y
    // scale passes through unchanged.
    const hlslpp::float2 scale = RenderTarget::computeFixedResolutionScale(320, hlslpp::float2(1.003f, 2.0f));
    EXPECT_FLOAT_EQ(float(scale.x), 322.0f / 320.0f);
    EXPECT_FLOAT_EQ(float(scale.y), 2.0f);
    // No width: the scale comes back as given, not divided by zero.
    const hlslpp::float2 none = RenderTarget::computeFixedResolutionScale(0, hlslpp::float2(1.5f, 2.0f));
    EXPECT_FLOAT_EQ(float(none.x), 1.5f);
}

TEST(RenderTargetKeys, EmptyByWidthOrTypeAndHashedByBytes) {
    EXPECT_TRUE(RenderTargetKey(0x100000, 0, 2, Framebuffer::Type::Color).isEmpty());
    EXPECT_TRUE(RenderTargetKey(0x100000, 320, 2, Framebuffer::Type::None).isEmpty());
    // Address 0 is a valid place for an image, so it does not make a key empty.
    EXPECT_FALSE(RenderTargetKey(0, 320, 2, Framebuffer::Type::Color).isEmpty());
    // The keys are built separately, so the hash may depend only on what the constructor was
    // given. Bytes left unset in the key could make equal keys hash differently.
    EXPECT_EQ(RenderTargetKey(0x100000, 320, 2, Framebuffer::Type::Color).hash(),
              RenderTargetKey(0x100000, 320, 2, Framebuffer::Type::Color).hash());
    EXPECT_NE(RenderTargetKey(0x100000, 320, 2, Framebuffer::Type::Color).hash(),
              RenderTargetKey(0x100000, 320, 2, Framebuffer::Type::Depth).hash());
}

// Four single bytes without padding, in the channel order of R8G8B8A8, so that read-back bytes can
// be copied straight over an array of these.
struct Rgba8 {
    uint8_t r, g, b, a;
    bool operator==(const Rgba8&) const = default;
};

// The byte count must be a multiple of four, since the division rounds down while the copy takes
// every byte.
std::vector<Rgba8> asRgba8(const std::vector<uint8_t>& bytes) {
    std::vector<Rgba8> texels(bytes.size() / 4);
    std::memcpy(texels.data(), bytes.data(), bytes.size());
    return texels;
}

std::vector<float> asFloats(const std::vector<uint8_t>& bytes) {
    std::vector<float> values(bytes.size() / 4);
    std::memcpy(values.data(), bytes.data(), bytes.size());
    return values;
}

// A 16-bit RGBA 5551 word as the colour targets hold it.
Rgba8 widen5551(uint16_t word) {
    // The top bits of the 5-bit value are repeated in the low ones, so the ends of the range map
    // exactly: 31 gives 248 | 7 = 255, 16 gives 128 | 4 = 132 and 0 stays 0.
    auto widen = [](uint32_t v) { return uint8_t((v << 3) | (v >> 2)); };
    // Red is in bits 15 to 11, green in 10 to 6, blue in 5 to 1 and alpha in bit 0. The far depth
    // word 0xFFFC has blue 30 and alpha 0, so it widens to (255, 255, 247, 0).
    return {widen((word >> 11) & 31), widen((word >> 6) & 31), widen((word >> 1) & 31), uint8_t((word & 1) ? 255 : 0)};
}

class RenderTargetTest : public RendererGpuTest {
protected:
    // Call setUpLibrary first: the target takes the fixture's current sample settings, and resize
    // needs the worker. Without the resize the target would have no image.
    std::unique_ptr<RenderTarget> makeTarget(Framebuffer::Type type, uint32_t w, uint32_t h, bool usesHDR = false) {
        auto target = std::make_unique<RenderTarget>(0x123400, type, multisampling, usesHDR);
        target->resize(worker.get(), w, h);
        return target;
    }
};

TEST_F(RenderTargetTest, ResizeOnlyGrows) {
    setUpLibrary(1);
    RenderTarget target(0x200000, Framebuffer::Type::Color, multisampling, false);
    EXPECT_TRUE(target.isEmpty());
    EXPECT_TRUE(target.resize(worker.get(), 8, 4));
    EXPECT_FALSE(target.isEmpty());
    EXPECT_EQ(target.textureRevision, 1u);
    // The address is kept to show that the two refused resizes leave the texture itself in place.
    // It must not be followed after the growth below, which replaces the texture.
    const RenderTexture* first = target.texture.get();
    EXPECT_FALSE(target.resize(worker.get(), 8, 4));
    EXPECT_FALSE(target.resize(worker.get(), 2, 2));
    EXPECT_EQ(target.texture.get(), first);
    // Each side grows on its own: asking for 2x6 on an 8x4 target gives 8x6, keeping the larger
    // width.
    EXPECT_TRUE(target.resize(worker.get(), 2, 6));
    EXPECT_EQ(target.width, 8u);
    EXPECT_EQ(target.height, 6u);
    EXPECT_EQ(target.textureRevision, 2u);
    EXPECT_EQ(target.format, RenderFormat::R8G8B8A8_UNORM);
    // A single-sample target is its own resolve.
    EXPECT_FALSE(target.usesResolve());
    EXPECT_EQ(target.getResolvedTexture(), target.texture.get());
}

TEST_F(RenderTargetTest, ClearsGiveOpaqueBlackAndFarDepth) {
    setUpLibrary(1);
    auto color = makeTarget(Framebuffer::Type::Color, 4, 2);
    auto hdr = makeTarget(Framebuffer::Type::Color, 4, 2, true);
    auto depth = makeTarget(Framebuffer::Type::Depth, 4, 2);
    EXPECT_EQ(hdr->format, RenderFormat::R16G16B16A16_UNORM);
    EXPECT_EQ(depth->format, RenderFormat::D32_FLOAT);
    run([&](Orva::RenderWorker* w) {
        color->clearColorTarget(w);
        hdr->clearColorTarget(w);
        depth->clearDepthTarget(w);
    });
    // A clear counts as a write and marks the resolve as due, even on this single-sample target
    // that has no separate resolve image.
    EXPECT_TRUE(color->resolvePending);
    for (const Rgba8& texel : asRgba8(readTexture(color->texture.get(), 4, 2, color->format)))
        EXPECT_EQ(texel, (Rgba8{0, 0, 0, 255}));
    const std::vector<uint8_t> wide = readTexture(hdr->texture.get(), 4, 2, hdr->format);
    std::vector<uint16_t> channels(wide.size() / 2);
    std::memcpy(channels.data(), wide.data(), wide.size());
    // Every fourth channel is alpha. Opaque is 65535 in a 16-bit UNORM channel, not 255.
    for (size_t i = 0; i < channels.size(); i++) EXPECT_EQ(channels[i], i % 4 == 3 ? 65535 : 0);
    for (float value : asFloats(readTexture(depth->texture.get(), 4, 2, depth->format))) EXPECT_EQ(value, 1.0f);
}

// Colour words (their 2 low bits, the depth's dz, zero) become depth and
// come back unchanged; far depth reads as the word 0xFFFC. With HDR the
// colour targets and the library's pipelines take 16-bit channels.
class ColorDepthCopyTest : public RenderTargetTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ColorDepthCopyTest, ReadsOneImageAsTheOther) {
    const bool hdr = GetParam();
    setUpLibrary(1, hdr);
    // Bit 0 is clear in each word, so every pixel has alpha 0. The mask leaves 0x1234 as it is,
    // since its two low bits are already zero.
    const uint16_t words[8] = {0x0000, 0xFFFC, 0x8000, 0x7FFC, 0x1234 & ~3, 0xC008, 0xF800, 0x07C0};
    std::vector<Rgba8> pixels;
    std::vector<uint16_t> widePixels;
    for (uint16_t word : words) {
        pixels.push_back(widen5551(word));
        // Multiplying by 257 repeats the byte in both halves of the 16-bit channel and keeps the
        // same fraction of full scale: 255 becomes 65535 and 132 becomes 33924.
        for (uint8_t channel : {pixels.back().r, pixels.back().g, pixels.back().b, pixels.back().a})
            widePixels.push_back(uint16_t(channel * 257));
    }
    auto color = makeTarget(Framebuffer::Type::Color, 4, 2, hdr);
    auto depth = makeTarget(Framebuffer::Type::Depth, 4, 2, hdr);
    auto back = makeTarget(Framebuffer::Type::Color, 4, 2, hdr);
    if (hdr)
        uploadTexture(color->texture.get(), 4, 2, color->format, widePixels.data());
    else
        uploadTexture(color->texture.get(), 4, 2, color->format, pixels.data());
    // Both copies are recorded in one run, so the second reads the depth image that the first has
    // just written, with no wait on the CPU between them.
    run([&](Orva::RenderWorker* w) {
        depth->copyFromTarget(w, color.get(), 0, 0, 4, 2, library.get());
        back->copyFromTarget(w, depth.get(), 0, 0, 4, 2, library.get());
    });
    EXPECT_TRUE(depth->resolvePending);
    const std::vector<float> depths = asFloats(readTexture(depth->texture.get(), 4, 2, depth->format));
    EXPECT_EQ(depths[0], 0.0f);
    // 0xFFFC holds exponent 7 and mantissa 0x7FF, which decode to 0x3F800 + 0x7FF = 0x3FFFF. That
    // is 262143, the largest 18-bit depth, so the division gives exactly 1.
    EXPECT_EQ(depths[1], 1.0f);
    EXPECT_FLOAT_EQ(depths[2], float(0x3C000) / 262143.0f);  // exponent 4, mantissa 0
    const std::vector<uint8_t> bytes = readTexture(back->texture.get(), 4, 2, back->format);
    if (hdr) {
        std::vector<uint16_t> channels(bytes.size() / 2);
        std::memcpy(channels.data(), bytes.data(), bytes.size());
        // The channels must match bit for bit, so neither the trip through a float depth nor the
        // packing back into a word may lose a step.
        EXPECT_EQ(channels, widePixels);
    } else {
        EXPECT_EQ(asRgba8(bytes), pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(EightAndSixteenBit, ColorDepthCopyTest, ::testing::Bool());

TEST_F(RenderTargetTest, CopiesCoverOnlyTheirRectangle) {
    setUpLibrary(1);
    auto depth = makeTarget(Framebuffer::Type::Depth, 4, 2);
    auto color = makeTarget(Framebuffer::Type::Color, 4, 2);
    run([&](Orva::RenderWorker* w) {
        depth->clearDepthTarget(w);
        color->clearColorTarget(w);
        // The arguments are left, top, width and height: from (1, 0), two pixels wide and one
        // high. In a row of four these are the texels 1 and 2.
        color->copyFromTarget(w, depth.get(), 1, 0, 2, 1, library.get());
    });
    const std::vector<Rgba8> texels = asRgba8(readTexture(color->texture.get(), 4, 2, color->format));
    for (uint32_t i = 0; i < 8; i++) {
        const bool inside = i == 1 || i == 2;
        // Copied far depth has alpha 0 while the clear has alpha 255, so the two can be told apart
        // at every texel.
        EXPECT_EQ(texels[i], inside ? widen5551(0xFFFC) : (Rgba8{0, 0, 0, 255})) << i;
    }
}

TEST_F(RenderTargetTest, DownsampleAveragesBlocks) {
    setUpLibrary(1);
    auto color = makeTarget(Framebuffer::Type::Color, 4, 2);
    // Two 2x2 blocks: their means are whole numbers.
    const std::vector<Rgba8> pixels = {{10, 0, 100, 255}, {20, 4, 100, 255},  {50, 8, 0, 255}, {70, 8, 0, 255},
                                       {30, 8, 100, 255}, {40, 12, 100, 255}, {90, 8, 0, 255}, {114, 8, 0, 255}};
    uploadTexture(color->texture.get(), 4, 2, color->format, pixels.data());
    color->downsampleMultiplier = 2;
    run([&](Orva::RenderWorker* w) { color->downsampleTarget(w, library.get()); });
    ASSERT_NE(color->downsampledTexture, nullptr);
    EXPECT_EQ(color->downsampledMultiplier, 2u);
    // The first block's red is (10 + 20 + 30 + 40) / 4 = 25 and its green (0 + 4 + 8 + 12) / 4 =
    // 6. The second block's red is (50 + 70 + 90 + 114) / 4 = 81.
    EXPECT_EQ(asRgba8(readTexture(color->downsampledTexture.get(), 2, 1, color->format)),
              (std::vector<Rgba8>{{25, 6, 100, 255}, {81, 8, 0, 255}}));

    // Blocks start at the misalignment; the last one covers what is left.
    color->invMisalignX = 1;
    run([&](Orva::RenderWorker* w) { color->downsampleTarget(w, library.get()); });
    // The first block now covers columns 1 and 2, with red (20 + 50 + 40 + 90) / 4 = 50. The
    // second has only column 3 left and divides by the two pixels it really covers: (70 + 114) / 2
    // = 92. Column 0 enters neither block.
    EXPECT_EQ(asRgba8(readTexture(color->downsampledTexture.get(), 2, 1, color->format)),
              (std::vector<Rgba8>{{50, 8, 50, 255}, {92, 8, 0, 255}}));
    // The offset is put back so that the cases below start at column 0 and take in the whole
    // image.
    color->invMisalignX = 0;

    // A multiplier beyond the size leaves one pixel: the mean of the image.
    color->downsampleMultiplier = 8;
    run([&](Orva::RenderWorker* w) { color->downsampleTarget(w, library.get()); });
    EXPECT_EQ(color->downsampledMultiplier, 8u);
    const std::vector<Rgba8> one = asRgba8(readTexture(color->downsampledTexture.get(), 1, 1, color->format));
    // All eight pixels count once: red is 424 / 8 = 53, green 56 / 8 = 7 and blue 400 / 8 = 50.
    EXPECT_EQ(one[0], (Rgba8{53, 7, 50, 255}));

    // A multiplier of 0 copies the image as 1 does instead of dividing by it.
    color->downsampleMultiplier = 0;
    run([&](Orva::RenderWorker* w) { color->downsampleTarget(w, library.get()); });
    // The multiplier actually used is recorded, 1, rather than the 0 that was asked for.
    EXPECT_EQ(color->downsampledMultiplier, 1u);
    EXPECT_EQ(asRgba8(readTexture(color->downsampledTexture.get(), 4, 2, color->format)), pixels);
}

class MultisampledTargetTest : public RenderTargetTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MultisampledTargetTest, ResolvesIntoTheSingleSampleImage) {
    // Four samples without HDR. The test parameter is the third argument, so the same checks run
    // with it false and true.
    setUpLibrary(4, false, GetParam());
    auto color = makeTarget(Framebuffer::Type::Color, 4, 2);
    auto depth = makeTarget(Framebuffer::Type::Depth, 4, 2);
    ASSERT_TRUE(color->usesResolve());
    // Depth keeps no resolve image even with four samples, so the copy below reads the
    // multisampled depth directly.
    EXPECT_FALSE(depth->usesResolve());
    EXPECT_EQ(color->getResolvedTexture(), color->resolveTexture.get());
    // The order matters: the copy overwrites the lower row of the cleared colour, and the resolve
    // comes last so that it takes in both. All samples of a pixel hold the same value, so the
    // resolved colours are exact.
    run([&](Orva::RenderWorker* w) {
        depth->clearDepthTarget(w);
        color->clearColorTarget(w);
        color->copyFromTarget(w, depth.get(), 0, 1, 4, 1, library.get());
        color->resolveTarget(w, library.get());
    });
    EXPECT_FALSE(color->resolvePending);
    const std::vector<Rgba8> texels = asRgba8(readTexture(color->resolveTexture.get(), 4, 2, color->format));
    for (uint32_t i = 0; i < 8; i++) EXPECT_EQ(texels[i], i < 4 ? (Rgba8{0, 0, 0, 255}) : widen5551(0xFFFC)) << i;

    // Into a single-sample target of another size, with the scales.
    RenderMultisampling single;
    RenderTarget copy(0x300000, Framebuffer::Type::Color, single, false);
    // The source is 4x2 and this target 2x4, so they share only the top left 2x2 pixels.
    copy.resize(worker.get(), 2, 4);
    color->resolutionScale = hlslpp::float2(2.0f, 3.0f);
    color->downsampleMultiplier = 3;
    color->misalignX = 1;
    color->invMisalignX = 2;
    // The clear comes first because the resolve writes only the shared area, and the rows below it
    // need known contents for the last check.
    run([&](Orva::RenderWorker* w) {
        copy.clearColorTarget(w);
        copy.resolveFromTarget(w, color.get(), library.get());
    });
    // Resolving from another target also takes over its scale, downsample multiplier and
    // misalignments. The values set above differ from one another where they could be mixed up.
    EXPECT_EQ(float(copy.resolutionScale.y), 3.0f);
    EXPECT_EQ(copy.downsampleMultiplier, 3u);
    EXPECT_EQ(copy.misalignX, 1u);
    EXPECT_EQ(copy.invMisalignX, 2u);
    const std::vector<Rgba8> copied = asRgba8(readTexture(copy.texture.get(), 2, 4, copy.format));
    EXPECT_EQ(copied[0], (Rgba8{0, 0, 0, 255}));
    // With two pixels to a row, index 2 is the start of row 1, which held the copied depth, and
    // index 6 is the start of row 3, which the source does not reach.
    EXPECT_EQ(copied[2], widen5551(0xFFFC));
    EXPECT_EQ(copied[6], (Rgba8{0, 0, 0, 255}));  // below the source: the clear stays
}

INSTANTIATE_TEST_SUITE_P(RasterAndHardware, MultisampledTargetTest, ::testing::Bool());

}  // namespace
}  // namespace kiln::test
