// Raster pipelines drawn on the software device and read back at scale 1:
// fill and copy modes, texel formats and palettes, the combiner's cycles,
// the blender's forms, fog, alpha compare and decal depth. Every case is
// drawn with the specialised pipeline and with the ubershader, which agree.
#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "orva_embedded_shaders.h"
#include "orva_raster_shader.h"
#include "orva_render_flags.h"
#include "zadove_test/combiner_modes.h"
#include "zadove_test/raster_target.h"

namespace zadove::test {
namespace {

using Orva::RasterShader;
using Orva::RasterShaderUber;
using Orva::ShaderDescription;
namespace RenderFlag = Orva::RenderFlag;

// Holds both ways of drawing a description side by side: pipelines built per description, and one
// ubershader shared by the whole test. The tests that draw compare the two, while others use just
// the device, layout and optimizer cache set up here.
class RasterShaderTest : public RasterTargetTest {
protected:
    void SetUp() override {
        RasterTargetTest::SetUp();
        // A failed assertion in the base SetUp only leaves that function, so without this check
        // the lines below would go on to use a device that may not exist.
        if (HasFatalFailure()) return;
        // The cache must be loaded before specialised() runs, because each RasterShader takes its
        // programs from it.
        ASSERT_TRUE(optimizerCache.initialize());
        uber = std::make_unique<RasterShaderUber>(device.get(), kiln::RenderShaderFormat::SPIRV, multisampling, nullptr,
                                                  2);
        // Waiting here for the whole set lets uberFor() call getPipeline() at any later point
        // without a wait of its own.
        uber->waitForPipelineCreation();
    }
    // The shaders and the ubershader were created from the base fixture's device, so they are
    // released before the base class tears down its own state.
    void TearDown() override {
        shaders.clear();
        uber.reset();
        RasterTargetTest::TearDown();
    }

    // Builds a new shader on each call, even for a description seen before, and hands out a raw
    // pointer to its pipeline. The shader stays in `shaders`, so the pointer remains good until
    // TearDown; growth of the vector moves the owning pointers, not the shaders.
    const kiln::RenderPipeline* specialised(const ShaderDescription& desc) {
        shaders.push_back(std::make_unique<RasterShader>(
            device.get(), desc, layout.get(), kiln::RenderShaderFormat::SPIRV, multisampling, optimizerCache));
        return shaders.back()->pipeline.get();
    }
    // Picks one of the prebuilt pipelines by the three switches it is keyed on. The other switches
    // of the description, such as culling, depth clip and HDR, have no influence here, so a draw
    // that sets them may differ from its specialised twin.
    const kiln::RenderPipeline* uberFor(const ShaderDescription& desc) {
        const Orva::PipelineCreation c = Orva::pipelineSwitches(desc);
        return uber->getPipeline(c.depthTest, c.depthWrite, c.cvgAdd);
    }

    // Owned by the fixture rather than shared, so a test may clear one of its programs to provoke
    // a failure without touching other tests.
    Orva::OptimizerCacheSPIRV optimizerCache;
    std::unique_ptr<RasterShaderUber> uber;
    // Keeps the shaders behind the pointers returned by specialised() alive for the length of the
    // test.
    std::vector<std::unique_ptr<RasterShader>> shaders;
};

constexpr float kWhite[4] = {1, 1, 1, 1};
// The members run combiner words first, then omL, omH and the flags, as the call to
// pipelineSwitches further down spells out.
const ShaderDescription kSmoothDesc{0, 0, 0, 0, RenderFlag::SmoothShading};
// The cycle type is a two-bit field at bits 20 and 21 of omH. Fill sets both bits, so a type must
// be replaced by clearing the field first, not by OR-ing a new value over an old one.
constexpr uint32_t kOneCycle = 0u << 20, kTwoCycle = 1u << 20, kCopy = 2u << 20, kFill = 3u << 20;
// These bits belong to omL, while the cycle types above and the filter, palette and dither values
// below belong to omH. Both words are plain uint32_t, so the compiler does not notice a mix-up.
constexpr uint32_t kForceBlend = 1u << 14, kAlphaCompare = 1u, kZCompare = 1u << 4, kDecal = 3u << 10;
constexpr uint32_t kBilinear = 2u << 12, kTlutRGBA16 = 2u << 14, kTlutIA16 = 3u << 14;
// No dither: the target is 32-bit, so none would apply anyway.
constexpr uint32_t kNoDither = 3u << 6;

// Red goes into the lowest byte, the order in which check() takes the channels apart: rgba(0x11,
// 0x22, 0x33, 0x44) is 0x44332211, and channel 0 is 0x11.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// A pixel expected at (x, y), each channel within the tolerance.
struct Expect {
    uint32_t x, y, value;
    // The largest difference accepted in each channel, not a sum over the pixel; zero demands an
    // exact match.
    int tolerance = 0;
};

// Adds the TMEM writers, the draw builders and check() to the two pipeline sources. Bytes written
// to TMEM stay there between draws and between calls of check(), so a test with several texture
// cases has to overwrite or clear what an earlier case left.
class RasterGoldenTest : public RasterShaderTest {
protected:
    // Draws `draws` over a target cleared to `memory`, once with specialised
    // pipelines and once with the ubershader; both images must match the
    // expectations and each other (each channel within `agreement`).
    void check(const std::vector<RasterDraw>& draws, uint32_t memory, const std::vector<Expect>& expects,
               int agreement = 0) {
        // Index 0 is the specialised image and index 1 the ubershader's, following uberPass.
        std::vector<uint32_t> images[2];
        for (int uberPass = 0; uberPass < 2; uberPass++) {
            SCOPED_TRACE(uberPass ? "ubershader" : "specialised");
            // Each pass starts from the same memory colour. Without the clear the second pass
            // would blend over the first one's result, and pixels a draw failed to write would
            // still look right.
            clear(memory);
            for (const RasterDraw& d : draws) {
                draw(uberPass ? uberFor(d.desc) : specialised(d.desc), d);
                // A fatal failure inside a helper returns from that helper alone, so it is checked
                // after every draw; the image would otherwise be read back and compared for
                // nothing.
                if (HasFatalFailure()) return;
            }
            images[uberPass] = readPixels();
            for (const Expect& e : expects) {
                const uint32_t got = pixel(images[uberPass], e.x, e.y);
                for (int c = 0; c < 4; c++) {
                    // Channels are widened to int before the subtraction, so that a result below
                    // the wanted value gives a negative difference instead of a huge unsigned one.
                    const int g = int((got >> (8 * c)) & 0xFF), w = int((e.value >> (8 * c)) & 0xFF);
                    EXPECT_LE(std::abs(g - w), e.tolerance) << "pixel (" << e.x << ", " << e.y << ") channel " << c
                                                            << ": got " << std::hex << got << " want " << e.value;
                }
            }
        }
        // The exact comparison covers the entire image, so it also catches differences at pixels
        // that no expectation names.
        if (agreement == 0) {
            EXPECT_EQ(images[0], images[1]) << "specialised and ubershader output differ";
            return;
        }
        for (size_t i = 0; i < images[0].size(); i++) {
            for (int c = 0; c < 4; c++) {
                const int a = int((images[0][i] >> (8 * c)) & 0xFF), b = int((images[1][i] >> (8 * c)) & 0xFF);
                EXPECT_LE(std::abs(a - b), agreement) << "pixel " << i << " channel " << c;
            }
        }
    }

    // Console-order bytes into the TMEM image; rows of a tile at odd t lie
    // with their 32-bit words swapped, as the RDP loads them.
    void put8(uint32_t address, uint8_t value) { tmem[address & 0xFFF] = value; }
    // Writes the high byte first: 0xF801 at address 0 stores 0xF8 at 0 and 0x01 at 1. Each byte is
    // wrapped to the 4 KB image separately, so a value at 0xFFF continues at 0.
    void put16(uint32_t address, uint16_t value) {
        put8(address, uint8_t(value >> 8));
        put8(address + 1, uint8_t(value));
    }
    // Flipping bit 2 on odd rows exchanges the two 32-bit halves of each 8-byte group. With stride
    // 8, byte 0 of row 1 goes from 8 to 12 and byte 4 from 12 to 8. This stays inside the row only
    // while base and stride are multiples of 8.
    static uint32_t texelAddress(uint32_t base, uint32_t stride, uint32_t t, uint32_t byteInRow) {
        return (base + t * stride + byteInRow) ^ ((t & 1) ? 4u : 0u);
    }
    // A TLUT entry, quadrupled as a TLUT load leaves it.
    void putPalette(uint32_t index, uint16_t value) {
        // Entries are 8 bytes apart from 0x800, the upper half of TMEM. Entry 16, the first of
        // bank 1, fills 0x880 to 0x887, and entry 255 ends exactly at 0xFFF.
        for (uint32_t copy = 0; copy < 4; copy++) put16(0x800 + index * 8 + copy * 2, value);
    }

    // Builds a tile that wraps nowhere and clamps nowhere within the small rectangles drawn here.
    // Fields not set stay zero, which for the masks means no wrapping; tests change single fields
    // afterwards.
    static interop::RDPTile tile(uint32_t fmt, uint32_t siz, uint32_t stride, uint32_t address = 0,
                                 uint32_t palette = 0) {
        interop::RDPTile t{};
        t.fmt = fmt;
        t.siz = siz;
        t.stride = stride;
        t.address = address;
        t.palette = palette;
        // A shift is stored as a scale factor, so 1 leaves the coordinates as they are; zero would
        // collapse them all onto one texel.
        t.shifts = t.shiftt = 1.0f;
        // Tile edges are in quarter texels: 1023 * 4 is texel 1023, and the 3 * 4 used by the
        // wrapping tests is texel 3.
        t.lrs = t.lrt = 1023 * 4;
        return t;
    }

    // Builds a rectangle whose output is the sampled texel itself. Texture coordinates start at 0
    // in its corner and advance with the pixels, so pixel x shows texel x unless the test replaces
    // the vertices.
    static RasterDraw texturedDraw(uint32_t omH, const interop::RDPTile& t, float x1, float y1) {
        RasterDraw d;
        d.desc.omH = omH | kNoDither;
        // Both cycles pass TEXEL0 through, so the result does not depend on which cycle's formula
        // the mode reads.
        const CombinerWords w = combinerWords(passThrough(cc::TEXEL0), passThrough(cc::TEXEL0));
        d.desc.ccL = w.low;
        d.desc.ccH = w.high;
        d.desc.flags = RenderFlag::SmoothShading | RenderFlag::UsesTexture0;
        d.tiles = {t};
        d.vertices = rect(0, 0, x1, y1, 0, 0, kWhite);
        return d;
    }

    // Builds a 4 x 4 rectangle whose colour comes from the given combiner cycles and a constant
    // shade. One-cycle draws read c1, not c0, as the expected values of the combiner tests show.
    static RasterDraw colourDraw(uint32_t omH, uint32_t omL, const CombinerCycle& c0, const CombinerCycle& c1,
                                 const float shade[4]) {
        RasterDraw d;
        d.desc.omH = omH | kNoDither;
        d.desc.omL = omL;
        const CombinerWords w = combinerWords(c0, c1);
        d.desc.ccL = w.low;
        d.desc.ccH = w.high;
        // The texture flags are derived from the finished combiner words and omH, so this has to
        // follow their assignment. A combiner that never selects a texel then needs no tiles in
        // the draw.
        d.desc.flags = RenderFlag::SmoothShading | Orva::textureUseFlags(w.low, w.high, d.desc.omH);
        d.vertices = rect(0, 0, 4, 4, 0, 0, shade);
        return d;
    }
};

TEST_F(RasterGoldenTest, FillWritesTheFillWordOfTheImageSize) {
    RasterDraw d;
    d.desc.omH = kFill;
    d.desc.flags = RenderFlag::SmoothShading | RenderFlag::Rect;
    // omitted
    d.vertices = rect(2, 2, 6, 6, 0, 0, kWhite);
    {
        SCOPED_TRACE("32-bit");
        // The fill word has red in its top byte, the reverse of rgba(). The rectangle from 2 to 6
        // covers pixels 2 to 5, so pixels 6 and 1 must keep the clear colour.
        d.fillColor = 0x11223344;
        d.fbSiz = 3;
        check({d}, rgba(0, 0, 0, 255),
              {{2, 2, rgba(0x11, 0x22, 0x33, 0x44)},
               {5, 5, rgba(0x11, 0x22, 0x33, 0x44)},
               {6, 6, rgba(0, 0, 0, 255)},
               {1, 2, rgba(0, 0, 0, 255)}});
    }
    {
        SCOPED_TRACE("16-bit: two pixels a word");
        // The upper half serves even columns and the lower half odd ones. 0xF801 has its five red
        // bits and the alpha bit set, giving opaque red at x = 2; 0x07C1 has the five green bits
        // and alpha, giving opaque green at x = 3.
        d.fillColor = 0xF80107C1;
        d.fbSiz = 2;
        check({d}, rgba(0, 0, 0, 0), {{2, 3, rgba(255, 0, 0, 255)}, {3, 3, rgba(0, 255, 0, 255)}});
    }
    {
        SCOPED_TRACE("16-bit at scale 2: each half covers its native pixel's four");
        d.resolutionScale[0] = d.resolutionScale[1] = 2.0f;
        // The rectangle doubles with the scale, so it still covers native pixels 2 to 5. Target
        // columns 4 and 5 are native column 2 and take red, 6 and 7 are column 3 and take green,
        // and 8 is column 4, red again.
        d.vertices = rect(4, 4, 12, 12, 0, 0, kWhite);
        const uint32_t red = rgba(255, 0, 0, 255), green = rgba(0, 255, 0, 255);
        check({d}, rgba(0, 0, 0, 0), {{4, 4, red}, {5, 5, red}, {6, 4, green}, {7, 5, green}, {8, 6, red}});
    }
}

TEST_F(RasterGoldenTest, CopyDrawsTexelsAndAlphaCompareDropsTransparentOnes) {
    const uint16_t texels[4] = {0xF801, 0x07C1, 0x003F, 0xF800};  // red, green, blue, transparent red
    for (uint32_t s = 0; s < 4; s++) put16(texelAddress(0, 8, 0, s * 2), texels[s]);
    // A stride of 8 bytes holds the four 16-bit texels of the one row drawn, and the row below
    // must keep the memory colour.
    RasterDraw d = texturedDraw(kCopy, tile(0, 2, 8), 4, 1);
    const uint32_t memory = rgba(10, 20, 30, 40);
    check({d}, memory,
          {{0, 0, rgba(255, 0, 0, 255)},
           {1, 0, rgba(0, 255, 0, 255)},
           {2, 0, rgba(0, 0, 255, 255)},
           {3, 0, rgba(255, 0, 0, 0)},
           {0, 1, memory}});
    // The last texel has alpha 0. The draw above wrote it as it was, alpha included; with alpha
    // compare on, the same texel is discarded and the memory colour remains.
    d.desc.omL = kAlphaCompare;
    check({d}, memory, {{2, 0, rgba(0, 0, 255, 255)}, {3, 0, memory}});
}

// Each case packs the same eight-texel layout in its own format, draws it one texel to a pixel and
// compares all eight. Having two rows matters because the odd row goes through the word swap of
// texelAddress().
TEST_F(RasterGoldenTest, TexelFormatsAndPalettesDecodeFromTMEM) {
    struct Case {
        const char* name;
        // fmt and siz select the format of the tile; siz 0 to 3 means 4, 8, 16 and 32 bits a
        // texel. tlut is OR-ed into omH and is zero for formats without a palette.
        uint32_t fmt, siz, tlut;
        // Raw texels of rows 0 and 1, four each.
        uint32_t raw[2][4];
        uint32_t expected[2][4];
    };
    // Narrow channels widen by repeating their bits. In RGBA16, 0x8421 holds 16 in each colour,
    // and (16 << 3) | (16 >> 2) is 132. In IA4, 0x9 is intensity 4 with alpha 1: binary 100
    // repeats to 10010010, which is 0x92. In IA8, 0x3C gives intensity 0x33 and alpha 0xCC.
    const Case cases[] = {
        {"RGBA16",
         0,
         2,
         0,
         {{0xF801, 0x07C1, 0x003F, 0x0000}, {0x8421, 0xFFFF, 0x0001, 0xF800}},
         {{rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 255), rgba(0, 0, 0, 0)},
          {rgba(132, 132, 132, 255), rgba(255, 255, 255, 255), rgba(0, 0, 0, 255), rgba(255, 0, 0, 0)}}},
        {"RGBA32",
         0,
         3,
         0,
         {{0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00}, {0x01020304, 0, 0, 0xFFFFFFFF}},
         {{rgba(0x11, 0x22, 0x33, 0x44), rgba(0x55, 0x66, 0x77, 0x88), rgba(0x99, 0xAA, 0xBB, 0xCC),
           rgba(0xDD, 0xEE, 0xFF, 0x00)},
          {rgba(1, 2, 3, 4), rgba(0, 0, 0, 0), rgba(0, 0, 0, 0), rgba(255, 255, 255, 255)}}},
        {"IA16",
         3,
         2,
         0,
         {{0x80FF, 0x4020, 0, 0}, {0xFF00, 0, 0, 0x1234}},
         {{rgba(0x80, 0x80, 0x80, 0xFF), rgba(0x40, 0x40, 0x40, 0x20), 0, 0},
          {rgba(255, 255, 255, 0), 0, 0, rgba(0x12, 0x12, 0x12, 0x34)}}},
        {"IA8",
         3,
         1,
         0,
         {{0xF0, 0x8F, 0x3C, 0}, {0x0F, 0, 0, 0xFF}},
         {{rgba(255, 255, 255, 0), rgba(0x88, 0x88, 0x88, 255), rgba(0x33, 0x33, 0x33, 0xCC), 0},
          {rgba(0, 0, 0, 255), 0, 0, rgba(255, 255, 255, 255)}}},
        {"IA4",
         3,
         0,
         0,
         {{0xF, 0xE, 0x9, 0x0}, {0x1, 0, 0, 0x7}},
         {{rgba(255, 255, 255, 255), rgba(255, 255, 255, 0), rgba(0x92, 0x92, 0x92, 255), 0},
          {rgba(0, 0, 0, 255), 0, 0, rgba(0x6D, 0x6D, 0x6D, 255)}}},
        {"I8",
         4,
         1,
         0,
         {{0x00, 0x7F, 0xFF, 0x10}, {0x20, 0, 0, 0x30}},
         {{0, rgba(0x7F, 0x7F, 0x7F, 0x7F), rgba(255, 255, 255, 255), rgba(0x10, 0x10, 0x10, 0x10)},
          {rgba(0x20, 0x20, 0x20, 0x20), 0, 0, rgba(0x30, 0x30, 0x30, 0x30)}}},
        {"I4",
         4,
         0,
         0,
         {{0xF, 0x1, 0x8, 0x0}, {0x2, 0, 0, 0x3}},
         {{rgba(255, 255, 255, 255), rgba(17, 17, 17, 17), rgba(136, 136, 136, 136), 0},
          {rgba(34, 34, 34, 34), 0, 0, rgba(51, 51, 51, 51)}}},
        {"CI4 through an RGBA16 palette of bank 1",
         2,
         0,
         kTlutRGBA16,
         {{0x0, 0x1, 0x2, 0x3}, {0x3, 0x2, 0x1, 0x0}},
         {{rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 255), rgba(0, 0, 0, 0)},
          {rgba(0, 0, 0, 0), rgba(0, 0, 255, 255), rgba(0, 255, 0, 255), rgba(255, 0, 0, 255)}}},
        {"CI8 through an IA16 palette",
         2,
         1,
         kTlutIA16,
         {{0x10, 0x11, 0xF0, 0x10}, {0xF0, 0x11, 0x10, 0x11}},
         {{rgba(0x40, 0x40, 0x40, 0x80), rgba(0xC0, 0xC0, 0xC0, 0xFF), rgba(0x22, 0x22, 0x22, 0x33),
           rgba(0x40, 0x40, 0x40, 0x80)},
          {rgba(0x22, 0x22, 0x22, 0x33), rgba(0xC0, 0xC0, 0xC0, 0xFF), rgba(0x40, 0x40, 0x40, 0x80),
           rgba(0xC0, 0xC0, 0xC0, 0xFF)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing removes the texels and palette entries of the previous case, which could
        // otherwise hide a read from the wrong address.
        std::fill(tmem.begin(), tmem.end(), 0);
        const uint32_t stride = 16;
        // 4-bit texels need a bank to complete their palette index, so those cases use bank 1; an
        // 8-bit texel is the whole index.
        const uint32_t palette = c.siz == 0 ? 1 : 0;
        for (uint32_t t = 0; t < 2; t++) {
            for (uint32_t s = 0; s < 4; s++) {
                const uint32_t v = c.raw[t][s];
                // A 32-bit texel is split over the two halves of TMEM. 0x11223344 puts 0x1122, red
                // and green, at the texel's address and 0x3344, blue and alpha, at the same offset
                // from 0x800.
                if (c.siz == 3) {
                    put16(texelAddress(0, stride, t, s * 2), uint16_t(v >> 16));
                    put16(0x800 | texelAddress(0, stride, t, s * 2), uint16_t(v));
                } else if (c.siz == 2) {
                    put16(texelAddress(0, stride, t, s * 2), uint16_t(v));
                } else if (c.siz == 1) {
                    put8(texelAddress(0, stride, t, s), uint8_t(v));
                } else {
                    // Two texels share a byte, with the even one in the high nibble. The other
                    // nibble must be kept when one is written: 0xF followed by 0x1 gives 0xF1.
                    const uint32_t a = texelAddress(0, stride, t, s / 2);
                    tmem[a] = uint8_t((s & 1) ? ((tmem[a] & 0xF0) | v) : ((tmem[a] & 0x0F) | (v << 4)));
                }
            }
        }
        if (c.tlut == kTlutRGBA16) {
            const uint16_t colours[4] = {0xF801, 0x07C1, 0x003F, 0x0000};
            // Texel 0 of a bank 1 tile reads entry 16, so the four colours go to entries 16 to 19.
            // A lookup that ignored the bank would find white for texel 2 instead of blue.
            for (uint32_t i = 0; i < 4; i++) putPalette(16 + i, colours[i]);
            putPalette(2, 0xFFFF);  // bank 0 must not be read
        } else if (c.tlut == kTlutIA16) {
            // The entries sit at the full 8-bit indices used by the texels. The high byte is
            // intensity and the low byte alpha, so 0x4080 decodes to (0x40, 0x40, 0x40, 0x80).
            putPalette(0x10, 0x4080);
            putPalette(0x11, 0xC0FF);
            putPalette(0xF0, 0x2233);
        }
        const RasterDraw d = texturedDraw(kOneCycle | c.tlut, tile(c.fmt, c.siz, stride, 0, palette), 4, 2);
        std::vector<Expect> expects;
        for (uint32_t t = 0; t < 2; t++) {
            for (uint32_t s = 0; s < 4; s++) expects.push_back({s, t, c.expected[t][s]});
        }
        // The memory colour differs from zero, so texels expected to be all zero prove that the
        // draw wrote them.
        check({d}, rgba(1, 2, 3, 4), expects);
    }
}

TEST_F(RasterGoldenTest, WrapMirrorAndClampOfATile) {
    const uint8_t texels[4] = {10, 20, 30, 40};
    for (uint32_t s = 0; s < 4; s++) put8(s, texels[s]);
    struct Case {
        const char* name;
        // cms 0 wraps, 1 mirrors and 2 clamps. masks is the number of texels after which the tile
        // repeats, not a power of two's exponent, and 0 turns repetition off. With masks 2 and the
        // clamp at texel 3, x = 3 and everything beyond read 3 mod 2, texel 1, which is 20.
        uint32_t cms, masks;
        uint8_t expected[12];
    } const cases[] = {
        {"wrap", 0, 4, {10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40}},
        {"mirror", 1, 4, {10, 20, 30, 40, 40, 30, 20, 10, 10, 20, 30, 40}},
        {"clamp", 2, 0, {10, 20, 30, 40, 40, 40, 40, 40, 40, 40, 40, 40}},
        {"clamp before the mask", 2, 2, {10, 20, 10, 20, 20, 20, 20, 20, 20, 20, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interop::RDPTile t = tile(4, 1, 8);
        t.cms = c.cms;
        t.masks = c.masks;
        // The right edge is texel 3. It affects the clamping cases alone; the wrapping and
        // mirroring cases run past it.
        t.lrs = 3 * 4;
        const RasterDraw d = texturedDraw(kOneCycle, t, 12, 1);
        std::vector<Expect> expects;
        for (uint32_t x = 0; x < 12; x++) {
            const uint32_t v = c.expected[x];
            expects.push_back({x, 0, rgba(v, v, v, v)});
        }
        check({d}, 0, expects);
    }
}

TEST_F(RasterGoldenTest, BilinearAndThreePointFiltering) {
    // Two rows of two I8 texels: 0 255 / 255 0, sampled at their middle.
    put8(texelAddress(0, 8, 0, 0), 0);
    put8(texelAddress(0, 8, 0, 1), 255);
    put8(texelAddress(0, 8, 1, 0), 255);
    put8(texelAddress(0, 8, 1, 1), 0);
    interop::RDPTile t = tile(4, 1, 8);
    t.cms = t.cmt = 2;
    // Four quarter texels put the lower right corner at texel 1, so clamping confines sampling to
    // the 2 x 2 block.
    t.lrs = t.lrt = 4;
    RasterDraw d = texturedDraw(kOneCycle | kBilinear, t, 1, 1);
    // The last argument is texels per pixel. The pixel's centre is half a pixel in, so both
    // coordinates are 0.25 + 0.5 * 0.5 = 0.5, halfway between the two columns and the two rows.
    d.vertices = rect(0, 0, 1, 1, 0.25f, 0.25f, kWhite, 0.5f, 0.5f);
    {
        SCOPED_TRACE("bilinear");
        // Averaging all four texels gives 127.5, which rounds to 128.
        d.desc.flags |= RenderFlag::LinearFiltering;
        check({d}, 0, {{0, 0, rgba(128, 128, 128, 128)}});
    }
    {
        SCOPED_TRACE("three-point: the lower right triangle");
        // Three-point filtering leaves out the texel in the opposite corner. From the lower right
        // texel, 0, half the step to each of its two neighbours adds 127.5 + 127.5 = 255, so the
        // result cannot be confused with the bilinear one.
        d.desc.flags &= ~RenderFlag::LinearFiltering;
        check({d}, 0, {{0, 0, rgba(255, 255, 255, 255)}});
    }
    {
        SCOPED_TRACE("a quarter of the way along the first row");
        // s is 0.125 + 0.5 * 0.25 = 0.25 and t is -0.125 + 0.125 = 0. The second row then has no
        // weight, and a quarter of the way from 0 to 255 is 63.75, rounded to 64.
        d.vertices = rect(0, 0, 1, 1, 0.125f, -0.125f, kWhite, 0.5f, 0.25f);
        check({d}, 0, {{0, 0, rgba(64, 64, 64, 64)}});
    }
}

TEST_F(RasterGoldenTest, CombinerFormsOfOneAndTwoCycles) {
    const float shade[4] = {128.0f / 255, 128.0f / 255, 128.0f / 255, 64.0f / 255};
    const CombinerCycle primTimesShade = modulate(cc::PRIM, cc::SHADE);
    // The first four entries are a, b, c and d of (a - b) * c + d for colour, and the last four
    // are the same for alpha. The names for shade alpha differ because colour and alpha number
    // their c inputs separately.
    const CombinerCycle lerpPrimEnv = {cc::PRIM, cc::ENV, cc::SHADE_ALPHA, cc::ENV,
                                       cc::PRIM, cc::ENV, cc::SHADE,       cc::ENV};
    const CombinerCycle primTimesEnv = modulate(cc::PRIM, cc::ENV);
    const CombinerCycle combinedTimesShade = modulate(cc::COMBINED, cc::SHADE);
    struct Case {
        const char* name;
        uint32_t cycle;
        // One-cycle cases fill c0 with a different colour from the expected one, so a pipeline
        // that evaluated the first cycle by mistake would show it.
        CombinerCycle c0, c1;
        uint32_t expected;
    };
    // prim (200, 100, 50, 255), env (0, 200, 100, 128), shade (128, 128, 128, 64).
    const Case cases[] = {
        // (200 * 128 + 128) >> 8 and so on; alpha 255 * 64.
        {"one cycle: prim times shade", kOneCycle, passThrough(cc::ENV), primTimesShade, rgba(100, 50, 25, 64)},
        // (prim - env) * shade alpha + env: r (200 * 64 + 128) >> 8, g ((100 - 200) * 64 + 200 * 256 + 128) >> 8;
        // alpha (255 - 128) * 64 + 128 * 256.
        {"one cycle: lerp of prim and env by shade alpha", kOneCycle, passThrough(cc::ENV), lerpPrimEnv,
         rgba(50, 175, 88, 160)},
        {"one cycle: d alone", kOneCycle, passThrough(cc::SHADE), passThrough(cc::ENV), rgba(0, 200, 100, 128)},
        // Cycle 0: prim * env = (0, 78, 20, 128); cycle 1: times shade.
        {"two cycles: prim times env, then times shade", kTwoCycle, primTimesEnv, combinedTimesShade,
         rgba(0, 39, 10, 32)},
        {"two cycles: the second cycle reads the first's result", kTwoCycle, passThrough(cc::PRIM),
         passThrough(cc::COMBINED), rgba(200, 100, 50, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterDraw d = colourDraw(c.cycle, 0, c.c0, c.c1, shade);
        d.params.primColor = {200.0f / 255, 100.0f / 255, 50.0f / 255, 1};
        d.params.envColor = {0, 200.0f / 255, 100.0f / 255, 128.0f / 255};
        // Two pixels of the rectangle are checked because inputs are constant across it, and both
        // must give the same value.
        check({d}, 0, {{1, 1, c.expected}, {3, 3, c.expected}});
    }
}

// The combiner's "1" is 256 wherever it is read: colour a and d, alpha a, b
// and d, and K4 or K5 of 0x100 in colour b and c. A "1" taken as -256
// shows under any multiplier short of 256.
TEST_F(RasterGoldenTest, TheCombinersOneIsPlusOneInEverySlot) {
    // These are selector numbers for particular slots, not values: K4 is chosen in colour b, the
    // others in colour c. The values behind K4 and K5 come from convertK further down.
    constexpr uint32_t K4 = 7, K5 = 15, PRIM_ALPHA = 10, ENV_ALPHA = 12;
    const float shade[4] = {128.0f / 255, 128.0f / 255, 128.0f / 255, 64.0f / 255};
    struct Case {
        const char* name;
        uint32_t cycle;
        CombinerCycle c0, c1;
        uint32_t expected;
    };
    // prim (200, 100, 50, 128), env (40, 80, 159, 96), shade (128, 128, 128,
    // 64), K4 = K5 = 0x100; each value is ((a - b) * c + d * 256 + 128) >> 8.
    const Case cases[] = {
        {"(1 - 0) x prim alpha; alpha (1 - 0) x prim",
         kOneCycle,
         passThrough(cc::ENV),
         {cc::ONE, cc::ZERO_AB, PRIM_ALPHA, cc::ZERO, cc::ONE, cc::ZERO, cc::PRIM, cc::ZERO},
         rgba(128, 128, 128, 128)},
        {"(1 - 0) x env",
         kOneCycle,
         passThrough(cc::PRIM),
         {cc::ONE, cc::ZERO_AB, cc::ENV, cc::ZERO, cc::ONE, cc::ZERO, cc::ENV, cc::ZERO},
         rgba(40, 80, 159, 96)},
        // r (216 * 128 + 40 * 256 + 128) >> 8; alpha (160 * 128 + 96 * 256 + 128) >> 8.
        {"(1 - env) x prim alpha + env",
         kOneCycle,
         passThrough(cc::PRIM),
         {cc::ONE, cc::ENV, PRIM_ALPHA, cc::ENV, cc::ONE, cc::ENV, cc::PRIM, cc::ENV},
         rgba(148, 168, 208, 176)},
        // r ((200 - 256) * 64 + 256 * 256 + 128) >> 8; alpha ((96 - 256) * 128 + 256 * 256 + 128) >> 8.
        {"(prim - K4 of 1) x shade alpha + 1; alpha (env - 1) x prim + 1",
         kOneCycle,
         passThrough(cc::PRIM),
         {cc::PRIM, K4, cc::SHADE_ALPHA, cc::ONE, cc::ENV, cc::ONE, cc::PRIM, cc::ONE},
         rgba(242, 217, 205, 176)},
        {"(prim - env) x K5 of 1 + env; alpha (env - 0) x prim",
         kOneCycle,
         passThrough(cc::ENV),
         {cc::PRIM, cc::ENV, K5, cc::ENV, cc::ENV, cc::ZERO, cc::PRIM, cc::ZERO},
         rgba(200, 100, 50, 48)},
        // Cycle 0 gives (128, 128, 128, 96); cycle 1 lerps from it to 1.
        {"two cycles: (1 - 0) x prim alpha, then (1 - combined) x env + combined",
         kTwoCycle,
         {cc::ONE, cc::ZERO_AB, PRIM_ALPHA, cc::ZERO, cc::ONE, cc::ZERO, cc::ENV, cc::ZERO},
         {cc::ONE, cc::COMBINED, cc::ENV, cc::COMBINED, cc::ONE, cc::COMBINED, cc::PRIM, cc::COMBINED},
         rgba(148, 168, 208, 176)},
        {"two cycles: (1 - 0) x env, then combined x shade",
         kTwoCycle,
         {cc::ONE, cc::ZERO_AB, cc::ENV, cc::ZERO, cc::ONE, cc::ZERO, cc::ENV, cc::ZERO},
         modulate(cc::COMBINED, cc::SHADE),
         rgba(20, 40, 80, 24)},
        {"two cycles: env, then (0 - combined) x env alpha + 1",
         kTwoCycle,
         {cc::ZERO_AB, cc::ZERO_AB, cc::ZERO_C, cc::ENV, cc::ZERO, cc::ZERO, cc::ZERO, cc::ENV},
         {cc::ZERO_AB, cc::COMBINED, ENV_ALPHA, cc::ONE, cc::ZERO, cc::COMBINED, cc::SHADE, cc::ONE},
         // r (-40 * 96 + 65536 + 128) >> 8; alpha (-96 * 64 + 65536 + 128) >> 8.
         rgba(241, 226, 196, 232)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterDraw d = colourDraw(c.cycle, 0, c.c0, c.c1, shade);
        d.params.primColor = {200.0f / 255, 100.0f / 255, 50.0f / 255, 128.0f / 255};
        d.params.envColor = {40.0f / 255, 80.0f / 255, 159.0f / 255, 96.0f / 255};
        // The factors are set for all cases, including those whose combiner does not select them.
        // 0x100 is one in this scale, so subtracting K4 or multiplying by K5 must act like the
        // combiner's own 1.
        d.params.convertK[4] = d.params.convertK[5] = 0x100;
        check({d}, 0, {{1, 1, c.expected}, {3, 3, c.expected}});
    }
}

// The other values the combiner widens: K4 and K5 are 9-bit inputs,
// negative only from 0x180; the LOD fractions are 8 bits, 256 to one.
TEST_F(RasterGoldenTest, KFactorsAndLODFractionsKeepTheirSignAndWidth) {
    constexpr uint32_t K4 = 7, K5 = 15, LOD_FRACTION = 13, PRIM_LOD_FRACTION = 14;
    // Alpha has its own numbering for its c slot, so the same two fractions need other selectors
    // here than in colour.
    constexpr uint32_t ALPHA_LOD_FRACTION = 0, ALPHA_PRIM_LOD_FRACTION = 6;
    const CombinerCycle oneTimesPrimLOD = {cc::ONE, cc::ZERO_AB, PRIM_LOD_FRACTION,       cc::ZERO,
                                           cc::ONE, cc::ZERO,    ALPHA_PRIM_LOD_FRACTION, cc::ZERO};
    const CombinerCycle oneTimesLOD = {cc::ONE, cc::ZERO_AB, LOD_FRACTION,       cc::ZERO,
                                       cc::ONE, cc::ZERO,    ALPHA_LOD_FRACTION, cc::ZERO};
    struct Case {
        const char* name;
        CombinerCycle c1;
        // Raw 9-bit register values. 0x1C0 is 448 - 512 = -64 and 0x180 is 384 - 512 = -128, while
        // 0x17F stays 383 and 0x140 stays 320. Sign extension from bit 8 would turn the last two
        // negative.
        int32_t k4, k5;
        uint8_t primLODFraction;
        // Texels per pixel of a draw with texture LOD on; 0 draws without.
        float texelsPerPixel;
        uint32_t expected;
    } const cases[] = {
        // g ((100 + 64) * 320 + 128) >> 8, b ((50 + 64) * 320 + 128) >> 8; r saturates.
        {"(prim - K4 of 0x1C0) x K5 of 0x140",
         {cc::PRIM, K4, K5, cc::ZERO, cc::ZERO, cc::ZERO, cc::ZERO, cc::PRIM},
         0x1C0,
         0x140,
         0,
         0,
         rgba(255, 205, 143, 128)},
        // r ((200 - 383) * 64 + 256 * 256 + 128) >> 8; as -129 it would saturate.
        {"(prim - K4 of 0x17F) x shade alpha + 1",
         {cc::PRIM, K4, cc::SHADE_ALPHA, cc::ONE, cc::ZERO, cc::ZERO, cc::ZERO, cc::PRIM},
         0x17F,
         0,
         0,
         0,
         rgba(210, 185, 173, 128)},
        // r ((200 + 128) * 192 + 128) >> 8: 0x180 is the first negative value.
        {"(prim - K4 of 0x180) x K5 of 0xC0",
         {cc::PRIM, K4, K5, cc::ZERO, cc::ZERO, cc::ZERO, cc::ZERO, cc::PRIM},
         0x180,
         0xC0,
         0,
         0,
         rgba(246, 171, 134, 128)},
        {"(1 - 0) x prim LOD fraction 200", oneTimesPrimLOD, 0, 0, 200, 0, rgba(200, 200, 200, 200)},
        {"(1 - 0) x prim LOD fraction 255", oneTimesPrimLOD, 0, 0, 255, 0, rgba(255, 255, 255, 255)},
        // 2^1.7 texels a pixel: 0.7 of the way from level 1 to level 2.
        {"(1 - 0) x LOD fraction 0.7", oneTimesLOD, 0, 0, 0, 3.2490096f, rgba(179, 179, 179, 179)},
    };
    const float shade[4] = {128.0f / 255, 128.0f / 255, 128.0f / 255, 64.0f / 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RasterDraw d = colourDraw(kOneCycle, 0, passThrough(cc::PRIM), c.c1, shade);
        d.params.primColor = {200.0f / 255, 100.0f / 255, 50.0f / 255, 128.0f / 255};
        d.params.convertK[4] = c.k4;
        d.params.convertK[5] = c.k5;
        // The parameter is a fraction of 256, not of 255, so 200 and 255 come back from the
        // multiplication by one as exactly 200 and 255.
        d.params.primLOD = {float(c.primLODFraction) / 256.0f, 0};
        if (c.texelsPerPixel > 0) {
            // Bit 16 of omH turns texture LOD on. Three tiles give levels 0 to 2, so 2^1.7 texels
            // a pixel falls between the last two. Its fraction 0.7 * 256 = 179.2 is read as 179.
            d.desc.omH |= 1u << 16;
            d.tiles = {tile(4, 1, 8), tile(4, 1, 8), tile(4, 1, 8)};
            d.vertices = rect(0, 0, 4, 4, 0, 0, shade, 0.5f, c.texelsPerPixel);
        }
        check({d}, 0, {{1, 1, c.expected}, {3, 3, c.expected}});
    }
}

// Texel coordinates below the tile's origin are whole texels taken
// downwards (-3.5 is texel -4), wrapped, mirrored or clamped as two's
// complement numbers.
TEST_F(RasterGoldenTest, NegativeTexelCoordinatesWrapMirrorAndClamp) {
    const uint8_t texels[4] = {10, 20, 30, 40};
    for (uint32_t s = 0; s < 4; s++) put8(s, texels[s]);
    struct Case {
        const char* name;
        // For mirroring, texel -4 is 4 in a period of 8 and reflects to 7 - 4 = 3, which holds 40;
        // texels -1 and 0 both show 10. Clamping sends everything below zero to texel 0.
        uint32_t cms, masks;
        uint8_t expected[6];
    } const cases[] = {
        {"wrap", 0, 4, {10, 20, 30, 40, 10, 20}},
        {"mirror", 1, 4, {40, 30, 20, 10, 10, 20}},
        {"clamp", 2, 0, {10, 10, 10, 10, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        interop::RDPTile t = tile(4, 1, 8);
        t.cms = c.cms;
        t.masks = c.masks;
        t.lrs = 3 * 4;
        RasterDraw d = texturedDraw(kOneCycle, t, 6, 1);
        // Coordinates start at -4, so the centre of pixel 0 samples -3.5 and pixel 4 is the first
        // inside the tile. Truncating toward zero would read texel -3 and shift the whole negative
        // part by one.
        d.vertices = rect(0, 0, 6, 1, -4, 0, kWhite);
        std::vector<Expect> expects;
        for (uint32_t x = 0; x < 6; x++) {
            const uint32_t v = c.expected[x];
            expects.push_back({x, 0, rgba(v, v, v, v)});
        }
        check({d}, 0, expects);
    }
}

TEST_F(RasterGoldenTest, TwoCycleTexelsAreOneTileOnInTheSecondCycle) {
    // Each tile gets one distinct value at its own address, so the output tells which tile was
    // sampled.
    put8(0, 80);
    put8(64, 160);
    interop::RDPTile tiles[2] = {tile(4, 1, 8, 0), tile(4, 1, 8, 64)};
    // A one-texel mask: every pixel samples the tile's first texel.
    for (interop::RDPTile& t : tiles) t.masks = t.maskt = 1;
    struct Case {
        const char* name;
        CombinerCycle c1;
        uint32_t expected;
    } const cases[] = {
        {"TEXEL1 of the second cycle is the first tile", passThrough(cc::TEXEL1), 80},
        {"TEXEL0 of the second cycle is the second tile", passThrough(cc::TEXEL0), 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first cycle passes the shade, which is white, so a texel fetched there cannot be
        // mistaken for the second cycle's choice.
        RasterDraw d = colourDraw(kTwoCycle, 0, passThrough(cc::SHADE), c.c1, kWhite);
        d.tiles = {tiles[0], tiles[1]};
        check({d}, 0, {{2, 2, rgba(c.expected, c.expected, c.expected, c.expected)}});
    }
}

TEST_F(RasterGoldenTest, BlenderFormsFogAndAlphaCompare) {
    const uint32_t memory = rgba(0, 0, 255, 255);
    struct Case {
        const char* name;
        // blenderWord takes P, A, M and B of the first cycle and then of the second. Here P and M
        // choose pixel 0, memory 1, blend 2 or fog 3; A is pixel alpha 0 or shade alpha 2; B 0 is
        // one minus A. Unlike the combiner, a one-cycle draw uses the first set.
        uint32_t cycle, omL;
        // Kept apart from the pixel alpha, which is 128 through prim. Fog by a shade alpha of 64
        // gives 64 green and 191 red, where pixel alpha would have given about half of each.
        float shadeAlpha;
        uint32_t expected;
        int tolerance;
    } const cases[] = {
        {"no force-blend: the pixel as it is", kOneCycle, blenderWord(0, 0, 1, 0, 0, 0, 1, 0), 1, rgba(255, 0, 0, 128),
         0},
        {"pixel over memory by pixel alpha", kOneCycle, blenderWord(0, 0, 1, 0, 0, 0, 1, 0, kForceBlend), 1,
         rgba(128, 0, 127, 128), 1},
        {"fog colour by shade alpha", kOneCycle, blenderWord(3, 2, 0, 0, 0, 0, 0, 0, kForceBlend), 64.0f / 255,
         rgba(191, 64, 0, 128), 1},
        {"blend colour by pixel alpha", kOneCycle, blenderWord(2, 0, 0, 0, 0, 0, 0, 0, kForceBlend), 1,
         rgba(127, 0, 100, 128), 1},
        {"memory alone without force-blend", kOneCycle, blenderWord(1, 0, 0, 0, 0, 0, 0, 0), 1, rgba(0, 0, 255, 128),
         0},
        // Cycle 0 fogs the pixel: (191, 64, 0); cycle 1 lays it over memory.
        {"two cycles: fog, then over memory", kTwoCycle, blenderWord(3, 2, 0, 0, 0, 0, 1, 0, kForceBlend), 64.0f / 255,
         rgba(96, 32, 127, 128), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float shade[4] = {1, 1, 1, c.shadeAlpha};
        // With two cycles the second one must read COMBINED to carry the first cycle's result on;
        // a one-cycle draw takes prim directly.
        RasterDraw d = colourDraw(c.cycle, c.omL, passThrough(cc::PRIM),
                                  passThrough(c.cycle == kTwoCycle ? cc::COMBINED : cc::PRIM), shade);
        d.params.primColor = {1, 0, 0, 128.0f / 255};
        d.params.fogColor = {0, 1, 0, 1};
        d.params.blendColor = {0, 0, 200.0f / 255, 0};
        check({d}, memory, {{1, 1, c.expected, c.tolerance}});
    }
    {
        SCOPED_TRACE("alpha compare against the blend alpha");
        // The threshold is the alpha of the blend colour, 128. This draw's alpha of 100 falls
        // below it and must leave the memory untouched.
        RasterDraw below = colourDraw(kOneCycle, kAlphaCompare, passThrough(cc::PRIM), passThrough(cc::PRIM), kWhite);
        below.params.primColor = {1, 0, 0, 100.0f / 255};
        below.params.blendColor = {0, 0, 0, 128.0f / 255};
        // Copied after the threshold and compare bit are set, so just the colour and position
        // differ. Its alpha of 200 passes, and the shift to x = 4 lets both outcomes be read from
        // one image.
        RasterDraw above = below;
        above.params.primColor = {0, 1, 0, 200.0f / 255};
        above.vertices = rect(4, 0, 8, 4, 0, 0, kWhite);
        check({below, above}, memory, {{1, 1, memory}, {5, 1, rgba(0, 255, 0, 200)}});
    }
}

TEST_F(RasterGoldenTest, TilesServedByACopyReadItsTextureAtItsScale) {
    // A 4 x 2 copy of a framebuffer region at twice the native size: the tile
    // is 2 x 1 texels.
    RasterDraw d = texturedDraw(kOneCycle, tile(0, 2, 8), 2, 1);
    // Row by row, four texels to a row, with a different red in each so that the sampled position
    // can be read off the result.
    d.tileCopy = {rgba(10, 0, 0, 255), rgba(20, 0, 0, 255), rgba(30, 0, 0, 255), rgba(40, 0, 0, 255),
                  rgba(50, 0, 0, 255), rgba(60, 0, 0, 255), rgba(70, 0, 0, 255), rgba(80, 0, 0, 255)};
    d.tileCopyWidth = 4;
    d.tileCopyHeight = 2;
    interop::GPUTile copy{};
    // Two copy texels for each tile texel, in both directions.
    copy.tcScale = {2.0f, 2.0f};
    copy.textureDimensions = {4.0f, 2.0f};
    // All bits set leaves texel positions unchanged, so the copy does not repeat.
    copy.texelMask = {0xFFFFFFFFu, 0xFFFFFFFFu};
    copy.flags = Orva::GPUTileFromCopy;
    d.gpuTiles = {copy};
    // Texel s of the tile is copy texel 2s of the first row.
    check({d}, 0, {{0, 0, rgba(10, 0, 0, 255)}, {1, 0, rgba(30, 0, 0, 255)}});
    // A mask of the copy's texels wraps it.
    d.gpuTiles[0].texelMask = {1u, 0xFFFFFFFFu};
    // The second pixel's copy texel is now 2 & 1 = 0, so it repeats the first pixel's 10.
    check({d}, 0, {{0, 0, rgba(10, 0, 0, 255)}, {1, 0, rgba(10, 0, 0, 255)}});
}

TEST_F(RasterGoldenTest, TextureLODPicksTheTileOfTheFootprint) {
    const uint8_t levels[3] = {50, 100, 150};
    std::vector<interop::RDPTile> tiles;
    for (uint32_t i = 0; i < 3; i++) {
        put8(i * 64, levels[i]);
        interop::RDPTile t = tile(4, 1, 8, i * 64);
        // The one-texel mask gives each level a single colour however far the coordinates run, so
        // the output depends on the chosen tile alone.
        t.masks = t.maskt = 1;
        tiles.push_back(t);
    }
    struct Case {
        float texelsPerPixel;
        // The level is the base-two logarithm of the texels per pixel: 1, 2 and 4 give tiles 0, 1
        // and 2. At 8 the level would be 3, beyond the last tile, and stays at tile 2.
        uint32_t expected;
    } const cases[] = {{1, 50}, {2, 100}, {4, 150}, {8, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texelsPerPixel);
        RasterDraw d = texturedDraw(kOneCycle | (1u << 16), tiles[0], 4, 4);
        d.tiles = tiles;
        d.vertices = rect(0, 0, 4, 4, 0, 0, kWhite, 0.5f, c.texelsPerPixel);
        check({d}, 0, {{1, 1, rgba(c.expected, c.expected, c.expected, c.expected)}});
    }
}

TEST_F(RasterGoldenTest, DitherAddsTheMatrixIntoSixteenBitImages) {
    const float grey[4] = {100.0f / 255, 100.0f / 255, 100.0f / 255, 1};
    RasterDraw d = colourDraw(kOneCycle, 0, passThrough(cc::SHADE), passThrough(cc::SHADE), grey);
    d.desc.omH &= ~kNoDither;  // magic square
    // Dither applies to 16-bit images alone. The matrix starts 0, 6, 1, 7 in row 0 and 4 in row 1,
    // added to a grey of 100. The sums are expected whole, not cut to five bits, because the
    // target keeps eight.
    d.fbSiz = 2;
    check({d}, 0,
          {{0, 0, rgba(100, 100, 100, 255)},
           {1, 0, rgba(106, 106, 106, 255)},
           {2, 0, rgba(101, 101, 101, 255)},
           {3, 0, rgba(107, 107, 107, 255)},
           {0, 1, rgba(104, 104, 104, 255)}});
    // The same draw into a 32-bit image must leave out the 6 that pixel (1, 0) received before.
    d.fbSiz = 3;
    check({d}, 0, {{1, 0, rgba(100, 100, 100, 255)}});
}

TEST_F(RasterGoldenTest, DecalDrawsOnlyWhereTheDepthMatches) {
    for (uint32_t y = 0; y < kHeight; y++) {
        // The left eight columns lie at the depth of the decal, the rest behind it at 0.8. An
        // ordinary nearer-than test would accept the right half, so it tells the decal's
        // comparison for equality apart.
        for (uint32_t x = 0; x < kWidth; x++) backgroundDepth[y * kWidth + x] = x < 8 ? 0.5f : 0.8f;
    }
    RasterDraw d = colourDraw(kOneCycle, kZCompare | kDecal, passThrough(cc::PRIM), passThrough(cc::PRIM), kWhite);
    d.params.primColor = {1, 1, 0, 1};
    d.vertices = rect(0, 0, 16, 2, 0, 0, kWhite, 0.5f);
    // The pipeline's own depth test must stay off, as the pixel program does the comparison for
    // decals.
    EXPECT_FALSE(Orva::pipelineSwitches(d.desc).depthTest);
    // Columns 7 and 8 lie on either side of the step in depth, which places the boundary exactly.
    check({d}, 0, {{0, 0, rgba(255, 255, 0, 255)}, {7, 1, rgba(255, 255, 0, 255)}, {8, 0, 0}, {15, 1, 0}});
}

TEST(RasterPipelineSwitchesTest, FollowTheCycleTypeBlenderAndDepthBits) {
    // Depth compare, depth update and coverage add, in that order.
    const uint32_t depthBits = (1u << 4) | (1u << 5) | (1u << 8);
    struct Case {
        const char* name;
        uint32_t omH, omL, flags;
        // Expected switches in the order they are checked below. In copy mode the cull flag is
        // ignored along with blend and depth, yet coverage add still follows its bit.
        bool alphaBlend, culling, depthTest, depthWrite, cvgAdd;
    } const cases[] = {
        {"copy: no blend or depth whatever the words say", kCopy,
         blenderWord(1, 0, 1, 0, 1, 0, 1, 0, kForceBlend) | depthBits, RenderFlag::CullFirst, false, false, false,
         false, true},
        {"fill never blends", kFill, blenderWord(1, 0, 1, 0, 1, 0, 1, 0), 0, false, false, false, false, false},
        {"one cycle without force-blend blends when P reads memory", kOneCycle, blenderWord(1, 0, 0, 0, 0, 0, 0, 0), 0,
         true, false, false, false, false},
        {"one cycle with force-blend: M memory with B used", kOneCycle,
         blenderWord(0, 0, 1, 0, 0, 0, 0, 0, kForceBlend), 0, true, false, false, false, false},
        {"one cycle with force-blend: memory weighted by zero", kOneCycle,
         blenderWord(0, 0, 1, 3, 0, 0, 0, 0, kForceBlend), 0, false, false, false, false, false},
        {"two cycles without force-blend: the second P", kTwoCycle, blenderWord(0, 0, 0, 0, 1, 0, 0, 0), 0, true, false,
         false, false, false},
        {"two cycles with force-blend: the second M", kTwoCycle, blenderWord(0, 0, 0, 0, 0, 0, 1, 0, kForceBlend), 0,
         true, false, false, false, false},
        {"depth compare, update, coverage add and culling", kOneCycle, depthBits, RenderFlag::CullFirst, false, true,
         true, true, true},
        {"decal compares in the pixel program", kOneCycle, (1u << 4) | kDecal, 0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Orva::PipelineCreation p = Orva::pipelineSwitches({0, 0, c.omL, c.omH, c.flags});
        EXPECT_EQ(p.alphaBlend, c.alphaBlend);
        EXPECT_EQ(p.culling, c.culling);
        EXPECT_EQ(p.depthTest, c.depthTest);
        EXPECT_EQ(p.depthWrite, c.depthWrite);
        EXPECT_EQ(p.cvgAdd, c.cvgAdd);
    }
    EXPECT_TRUE(Orva::pipelineSwitches({0, 0, 0, 0, RenderFlag::NoNearClip | RenderFlag::HDR}).disableDepthClip);
    EXPECT_TRUE(Orva::pipelineSwitches({0, 0, 0, 0, RenderFlag::HDR}).usesHDR);
    // The switches act as bits of the slot number: the outer two make 1 + 4 = 5 and all three make
    // 7, so eight slots cover the combinations.
    EXPECT_EQ(RasterShaderUber::pipelineStateIndex(true, false, true), 5u);
    EXPECT_EQ(RasterShaderUber::pipelineStateIndex(true, true, true), 7u);
}

TEST(RasterMultisamplingTest, PatternsOnTheEightByEightGrid) {
    // Without support for custom sample locations, a request for four samples falls back to one.
    const kiln::RenderMultisampling unsupported = RasterShader::generateMultisamplingPattern(4, false);
    EXPECT_EQ(unsupported.sampleCount, 1u);
    EXPECT_FALSE(unsupported.sampleLocationsEnabled);
    const kiln::RenderMultisampling one = RasterShader::generateMultisamplingPattern(1, true);
    EXPECT_EQ(one.sampleCount, 1u);
    EXPECT_FALSE(one.sampleLocationsEnabled);

    const kiln::RenderMultisampling four = RasterShader::generateMultisamplingPattern(4, true);
    EXPECT_EQ(four.sampleCount, 4u);
    EXPECT_TRUE(four.sampleLocationsEnabled);
    // Grid (3, 1), (7, 3), (1, 5), (5, 7) as sixteenths from the centre.
    const int8_t expected[4][2] = {{-1, -5}, {7, -1}, {-5, 3}, {3, 7}};
    // A grid position g becomes 2g - 7 sixteenths from the pixel's centre: for (3, 1) that is -1
    // and -5, for (7, 3) it is 7 and -1.
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(four.sampleLocations[i].x, expected[i][0]) << i;
        EXPECT_EQ(four.sampleLocations[i].y, expected[i][1]) << i;
    }
    EXPECT_EQ(four.sampleLocations[4].x, 0);

    const kiln::RenderMultisampling sixteen = RasterShader::generateMultisamplingPattern(16, true);
    EXPECT_EQ(sixteen.sampleCount, 16u);
    EXPECT_TRUE(sixteen.sampleLocationsEnabled);
    for (const auto& location : sixteen.sampleLocations) EXPECT_EQ(location.x, 0);
}

TEST(RasterShaderTextTest, FlatDescriptionsPassTheFlatColour) {
    const ShaderDescription flat{1, 2, 3, 4, 0};
    const auto [flatVS, flatPS] = RasterShader::generateShaderText(flat, false);
    const ShaderDescription smooth{1, 2, 3, 4, RenderFlag::SmoothShading};
    const auto [smoothVS, smoothPS] = RasterShader::generateShaderText(smooth, true);

    // The text ahead of getRenderParams is 356 characters long, a count that the substr calls
    // below share. Any edit to that prelude changes the number in all of them.
    const std::string prelude = flatVS.substr(0, 356);
    // rfind with a start of 0 can match at the beginning alone, so this tests for a prefix.
    EXPECT_EQ(prelude.rfind("       \n       \n", 0), 0u);
    EXPECT_EQ(flatVS.substr(356, 32), "RenderParams getRenderParams() {");
    // A vertex text of one description is compared with a pixel text of another, so the prelude
    // must depend on neither stage nor description.
    EXPECT_EQ(smoothPS.substr(0, 356), prelude);
    EXPECT_NE(flatVS.find(flat.toShader() + "; return rp; }"), std::string::npos);

    // The two stages have to agree on their interface. Flat shading passes COLOR1 from the vertex
    // to the pixel program without interpolation; smooth shading drops that output, keeps a local
    // in its place and lets the pixel program reuse the smooth colour.
    EXPECT_NE(flatVS.find(", out float4 oFlatColor : COLOR1) {"), std::string::npos);
    EXPECT_EQ(smoothVS.find("COLOR1"), std::string::npos);
    EXPECT_NE(smoothVS.find(") { float4 oFlatColor;"), std::string::npos);
    EXPECT_NE(flatPS.find(", nointerpolation in float4 vertexFlatColor : COLOR1"), std::string::npos);
    EXPECT_NE(smoothPS.find("float4 vertexFlatColor = vertexSmoothColor;"), std::string::npos);
    // The second argument makes no difference to the text of this description.
    EXPECT_EQ(RasterShader::generateShaderText(smooth, false), RasterShader::generateShaderText(smooth, true));
}

TEST_F(RasterShaderTest, MultisampledDescriptionsUseTheMultisampledPrograms) {
    // Despite its name this is a single-sample setup: with false, the pattern falls back to one
    // sample. The last check of the test relies on that.
    const kiln::RenderMultisampling four = RasterShader::generateMultisamplingPattern(4, false);
    for (const uint32_t flags : {0u, RenderFlag::SmoothShading}) {
        kiln::RenderMultisampling m;
        m.sampleCount = 4;
        const RasterShader shader(device.get(), {0, 0, 0, 0, flags}, layout.get(), kiln::RenderShaderFormat::SPIRV, m,
                                  optimizerCache);
        EXPECT_TRUE(shader.valid()) << flags;
    }
    // A lost multisampled program fails only the multisampled shaders.
    optimizerCache.pixelMS.clear();
    // Holds what the failing build writes to standard error, since the failure is intended.
    kiln::test::StderrCapture capture;
    kiln::RenderMultisampling m;
    m.sampleCount = 4;
    EXPECT_FALSE(
        RasterShader(device.get(), kSmoothDesc, layout.get(), kiln::RenderShaderFormat::SPIRV, m, optimizerCache)
            .valid());
    capture.take();
    // The single-sample setup draws on the other pixel program, so it must still build after the
    // multisampled one was cleared.
    EXPECT_TRUE(
        RasterShader(device.get(), kSmoothDesc, layout.get(), kiln::RenderShaderFormat::SPIRV, four, optimizerCache)
            .valid());
}

TEST_F(RasterGoldenTest, SpecialisedAndUbershaderAgreeOnAnyDescription) {
    // An I8 ramp for the texels, shade varying across the rectangle.
    for (uint32_t i = 0; i < 64; i++) put8(i, uint8_t(i * 4));
    // A fixed seed makes every run try the same 24 descriptions. Each next() call consumes one
    // value, so adding or reordering calls changes all descriptions that follow.
    uint32_t seed = 0x1234567;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 24; i++) {
        RasterDraw d;
        d.desc.ccL = next();
        d.desc.ccH = next();
        // No culling or depth clip, which only the specialised pipelines
        // take from the description; no fill, whose colour is the draw's.
        d.desc.omL = next() & ~0x3u;
        // The random cycle type is replaced by one-cycle, two-cycle and copy in turn, eight
        // descriptions of each.
        d.desc.omH = (next() & ~(3u << 20)) | (uint32_t(i % 3) << 20);
        d.desc.flags = (next() & ~(RenderFlag::CullFirst | RenderFlag::NoNearClip | 0xC0000000u | RenderFlag::HDR)) |
                       RenderFlag::SmoothShading;
        // Puts the random description into the failure message, from which the case can be
        // rebuilt.
        SCOPED_TRACE(d.desc.toShader());
        interop::RDPTile t = tile(4, 1, 8);
        t.masks = t.maskt = 8;
        d.tiles = {t, t};
        d.params.primColor = {0.8f, 0.3f, 0.6f, 0.7f};
        d.params.envColor = {0.1f, 0.9f, 0.4f, 0.2f};
        d.params.fogColor = {0.5f, 0.5f, 0.0f, 0.6f};
        d.params.blendColor = {0.2f, 0.2f, 0.9f, 0.5f};
        const float shade[4] = {0.9f, 0.5f, 0.2f, 0.4f};
        d.vertices = rect(0, 0, 16, 16, 0, 0, shade);
        // Changing single corners makes the shade vary, so interpolated colours take part in the
        // comparison. No expectations are given below; the two images only have to agree.
        d.vertices[1].color[0] = 0.1f;
        d.vertices[4].color[1] = 1.0f;
        // The blender's float arithmetic may round a half either way.
        check({d}, rgba(30, 60, 90, 120), {}, 1);
    }
}

class MultisampledRasterTest : public RasterGoldenTest {
protected:
    // Set in the constructor because SetUp builds the ubershader from this value; a change made
    // after SetUp would come too late for it.
    MultisampledRasterTest() { multisampling.sampleCount = 4; }
};

TEST_F(MultisampledRasterTest, EdgesResolveBetweenTheColoursAndInsidesStayExact) {
    RasterDraw d = colourDraw(kOneCycle, 0, passThrough(cc::PRIM), passThrough(cc::PRIM), kWhite);
    d.params.primColor = {1, 0, 0, 1};
    // A triangle over the upper left half of the target, its edge along the
    // diagonal.
    const auto corner = [](float x, float y) {
        RasterVertex v{};
        // Maps pixel positions to clip space: 0 becomes -1 and the full width becomes 1. With w at
        // 1 the division leaves these values alone.
        v.position[0] = 2.0f * x / float(kWidth) - 1.0f;
        v.position[1] = 2.0f * y / float(kHeight) - 1.0f;
        v.position[2] = 0.5f;
        v.position[3] = 1.0f;
        v.color[0] = v.color[1] = v.color[2] = v.color[3] = 1.0f;
        return v;
    };
    // The long edge is the line x + y = 16. The centre of pixel (7, 8) is (7.5, 8.5), exactly on
    // it, while (2, 2) and (13, 13) lie clear on either side. One sample of four is worth about
    // 64, so the tolerance accepts one to three covered samples, but not none or all.
    d.vertices = {corner(0, 0), corner(16, 0), corner(0, 16)};
    const uint32_t memory = rgba(0, 0, 255, 255);
    // On the diagonal the samples split between the triangle and memory.
    check({d}, memory, {{2, 2, rgba(255, 0, 0, 255)}, {13, 13, memory}, {7, 8, rgba(128, 0, 128, 255), 64}});
}

TEST_F(RasterShaderTest, HDRDescriptionsTargetSixteenBitChannels) {
    const RasterShader shader(device.get(), {0, 0, 0, 0, RenderFlag::SmoothShading | RenderFlag::HDR}, layout.get(),
                              kiln::RenderShaderFormat::SPIRV, kiln::RenderMultisampling{}, optimizerCache);
    EXPECT_TRUE(shader.valid());
    Orva::ShaderLibrary library(true, false);
    // The samplers are created before the library is handed to the ubershader, which is built from
    // it; the fixture's own ubershader gets no library.
    library.nearest.create(device.get(), kiln::RenderFilter::NEAREST, false);
    library.linear.create(device.get(), kiln::RenderFilter::LINEAR, true);
    RasterShaderUber hdr(device.get(), kiln::RenderShaderFormat::SPIRV, kiln::RenderMultisampling{}, &library, 3);
    hdr.waitForPipelineCreation();
    for (const auto& pipeline : hdr.pipelines) EXPECT_TRUE(pipeline != nullptr && pipeline->isValid());
}

TEST(RasterSpecialisationTest, FoldsAwayWhatTheDescriptionRulesOut) {
    Orva::OptimizerCacheSPIRV cache;
    ASSERT_TRUE(cache.initialize());
    const auto specialisedSize = [&](const ShaderDescription& d) {
        // The constant ids start with omL and omH, then the combiner words and flags, which is not
        // the member order of the description. Values given to the wrong id would still fold, but
        // for another description.
        const std::vector<spvfold::SpecConstant> constants = {
            {0, {d.omL}}, {1, {d.omH}}, {2, {d.ccL}}, {3, {d.ccH}}, {4, {d.flags}}};
        std::vector<uint8_t> out;
        // Success is checked on its own, since an empty output after a failure would satisfy the
        // size limits below.
        EXPECT_TRUE(spvfold::Optimizer::run(cache.pixel, constants.data(), 5, out, {}));
        return out.size();
    };
    const size_t whole = Orva::findEmbeddedShader("RasterPSSpecConstant")->size;
    // A fill keeps next to nothing of the texel fetch, combiner and blender.
    EXPECT_LT(specialisedSize({0, 0, 0, kFill, RenderFlag::SmoothShading}), whole / 10);
    const size_t twoCycle = specialisedSize({0x00121824, 0xFF33FFFF, 0xC8112078, kTwoCycle, RenderFlag::SmoothShading});
    EXPECT_LT(twoCycle, whole / 2);
}

// Built on demand (the software device's way): slot 0 first, then only the
// slots draws wait for, and all of them once waitForPipelineCreation asks.
// Built in advance, a draw's wait takes its slot ahead of the rest (slot 0
// still first).
TEST_F(RasterShaderTest, DrawsWaitOnlyForTheUbershaderPipelinesTheyUse) {
    RasterShaderUber lazy(device.get(), kiln::RenderShaderFormat::SPIRV, multisampling, nullptr, 1, true);
    // These switches select slot 5, which has not been asked for before, so the call has to get it
    // built and wait for it.
    const kiln::RenderPipeline* five = lazy.waitForPipeline(true, false, true);
    ASSERT_NE(five, nullptr);
    EXPECT_TRUE(five->isValid());
    EXPECT_EQ(lazy.getPipeline(true, false, true), five);
    {
        // The slots are filled in the background, so they are read under the mutex. The block ends
        // before the wait below, so the lock is not held while the remaining slots are built.
        std::lock_guard lock(lazy.firstPipelineMutex);
        for (uint32_t i = 0; i < 8; i++) {
            SCOPED_TRACE(i);
            // Slot 0 comes first even though no draw asked for it; the other six must still be
            // empty.
            EXPECT_EQ(lazy.pipelines[i] != nullptr, i == 0 || i == 5);
        }
    }
    lazy.waitForPipelineCreation();
    for (uint32_t i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        ASSERT_NE(lazy.pipelines[i], nullptr);
        EXPECT_TRUE(lazy.pipelines[i]->isValid());
    }

    RasterShaderUber eager(device.get(), kiln::RenderShaderFormat::SPIRV, multisampling, nullptr, 1);
    const kiln::RenderPipeline* seven = eager.waitForPipeline(true, true, true);
    ASSERT_NE(seven, nullptr);
    EXPECT_TRUE(seven->isValid());
    // The build may still be running when slot 7 is returned, so the flags are read under the
    // lock. Slot 0 must be done by then, because a waiting draw moves its slot ahead of the rest
    // but not ahead of slot 0.
    std::lock_guard lock(eager.firstPipelineMutex);
    EXPECT_TRUE(eager.pipelineDone[0]);
}

}  // namespace
}  // namespace zadove::test
