// Shader descriptions of recorded draw calls: blender forms, texture use,
// filtering, upscaling, tile fields and their submission at the full sync.
#include <gtest/gtest.h>

#include <vector>

#include "orva_render_flags.h"
#include "zadove_test/combiner_modes.h"
#include "rdp_fixture.h"

namespace zadove::test {
namespace {

using Orva::DrawCall;
using Orva::DrawCallTile;
using Orva::Projection;
using Orva::RenderFlagsSettings;
using Orva::ShaderDescription;
namespace RenderFlag = Orva::RenderFlag;

// The cycle type sits in bits 20 and 21 of the high other-mode word, with one cycle as zero.
// kForceBlend belongs to the low word instead, so the two must not be combined into one.
constexpr uint32_t kOneCycle = 0u << 20, kTwoCycle = 1u << 20, kCopy = 2u << 20, kFill = 3u << 20;
constexpr uint32_t kForceBlend = 1u << 14;
constexpr uint32_t kNoDitherBits = 3u << 6;

// Combiner words from the sixteen inputs: colour a, b, c, d and alpha a, b,
// c, d of each cycle.
uint64_t combiner(const uint32_t c0[8], const uint32_t c1[8]) {
    // Inputs are grouped by cycle, the first cycle's eight before the second's, and the high word
    // ends up in the upper 32 bits.
    const CombinerWords w = combinerWords({c0[0], c0[1], c0[2], c0[3], c0[4], c0[5], c0[6], c0[7]},
                                          {c1[0], c1[1], c1[2], c1[3], c1[4], c1[5], c1[6], c1[7]});
    return (uint64_t(w.high) << 32) | w.low;
}

// Every input names shade or a constant: no texel.
constexpr uint32_t kShadeOnly[8] = {4, 15, 4, 4, 4, 7, 4, 4};

// Two triangles make six indices per call, which the index offsets in the full-sync test depend
// on.
DrawCall callWith(uint32_t omH, uint32_t omL, uint64_t combine = combiner(kShadeOnly, kShadeOnly)) {
    DrawCall call;
    call.otherMode = (uint64_t(omH) << 32) | omL;
    call.combine = combine;
    call.triangleCount = 2;
    return call;
}

// Describes a call without tiles, so flags that come from tiles cannot be tested through this
// helper; Tiles::describe() serves those. The other results, such as syncRequired, are dropped.
ShaderDescription describe(const DrawCall& call, Projection::Type type = Projection::Perspective,
                           const RenderFlagsSettings& settings = {}) {
    return Orva::describeDrawCall(call, type, nullptr, nullptr, 0, settings).desc;
}

TEST(RenderFlagsTest, BlenderFormsAndTheirWarnings) {
    struct Case {
        const char* name;
        uint32_t omH, omL;
        // Mode 0 stands for any blender without a fast form, and `warning` tells whether that
        // loses something. The two one-cycle cases (1, 0, 0, 1) and (1, 0, 0, 0) differ only in B:
        // with B zero the memory colour has no weight, so no warning is due.
        uint32_t mode;
        bool warning;
    } const cases[] = {
        {"copy", kCopy, blenderWord(1, 0, 1, 0, 1, 0, 1, 0, kForceBlend), 0, false},
        {"fill", kFill, blenderWord(1, 0, 1, 0, 1, 0, 1, 0, kForceBlend), 0, false},
        {"one cycle without force-blend", kOneCycle, blenderWord(0, 0, 1, 1, 0, 0, 1, 1), 0, false},
        {"two cycle, memory in both, all zero fields", kTwoCycle, blenderWord(0, 0, 1, 0, 0, 0, 1, 0, kForceBlend), 1,
         false},
        {"two cycle, second form", kTwoCycle, blenderWord(2, 1, 1, 0, 0, 1, 1, 0, kForceBlend), 2, false},
        {"two cycle, second form without memory in cycle 2", kTwoCycle,
         blenderWord(2, 1, 1, 0, 0, 1, 0, 0, kForceBlend), 0, true},
        {"two cycle, non-standard", kTwoCycle, blenderWord(1, 0, 0, 1, 0, 0, 0, 1, kForceBlend), 0, true},
        {"two cycle, trivial cycles", kTwoCycle, blenderWord(0, 3, 0, 0, 0, 3, 0, 0, kForceBlend), 0, false},
        {"one cycle force-blend reading memory with B", kOneCycle, blenderWord(1, 0, 0, 1, 0, 0, 0, 0, kForceBlend), 0,
         true},
        {"one cycle force-blend with B zero", kOneCycle, blenderWord(1, 0, 0, 0, 0, 0, 0, 0, kForceBlend), 0, false},
        {"two cycle without force-blend, cycle 1 reads memory", kTwoCycle, blenderWord(1, 0, 0, 1, 0, 0, 0, 0), 0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The low word comes first here, the reverse of callWith().
        const Orva::BlenderForm form = Orva::fastBlenderForm(c.omL, c.omH);
        EXPECT_EQ(form.mode, c.mode);
        EXPECT_EQ(form.warning, c.warning);
        // The same mode must reach the shader flags, where it starts at bit 5.
        EXPECT_EQ((describe(callWith(c.omH, c.omL)).flags & RenderFlag::BlenderModeMask) >> 5, c.mode);
    }
}

TEST(RenderFlagsTest, TextureUseFollowsTheCyclesTheCombinerRuns) {
    // The positions follow kShadeOnly: colour a, b, c, d, then alpha a, b, c, d. Each array
    // changes one input from shade to a texel.
    const uint32_t tex0Colour[8] = {1, 15, 4, 4, 4, 7, 4, 4};
    const uint32_t tex1Colour[8] = {2, 15, 4, 4, 4, 7, 4, 4};
    const uint32_t tex1AlphaInC[8] = {4, 15, 9, 4, 4, 7, 4, 4};
    const uint32_t tex0InAlphaD[8] = {4, 15, 4, 4, 4, 7, 4, 1};
    struct Case {
        const char* name;
        uint32_t omH;
        uint64_t combine;
        // In two-cycle mode the second cycle sees the texels exchanged: TEXEL1 there means the
        // first texture and TEXEL0 the second. That is why TEXEL0 in cycle one with TEXEL1 in
        // cycle two needs the first texture only. One-cycle mode reads the second cycle's inputs
        // without the exchange, copy uses the first texture whatever the combiner names, and fill
        // uses none.
        uint32_t expected;
    } const cases[] = {
        {"copy reads the first texture only", kCopy, combiner(tex1Colour, tex1Colour), RenderFlag::UsesTexture0},
        {"fill reads none", kFill, combiner(tex0Colour, tex0Colour), 0},
        {"one cycle looks at the second cycle only", kOneCycle, combiner(tex0Colour, kShadeOnly), 0},
        {"one cycle TEXEL1", kOneCycle, combiner(kShadeOnly, tex1Colour), RenderFlag::UsesTexture1},
        {"one cycle TEXEL1_ALPHA in c", kOneCycle, combiner(kShadeOnly, tex1AlphaInC), RenderFlag::UsesTexture1},
        {"one cycle TEXEL0 in alpha d", kOneCycle, combiner(kShadeOnly, tex0InAlphaD), RenderFlag::UsesTexture0},
        {"two cycle, TEXEL1 only in the second cycle", kTwoCycle, combiner(kShadeOnly, tex1Colour),
         RenderFlag::UsesTexture0},
        {"two cycle, TEXEL0 in the second cycle", kTwoCycle, combiner(kShadeOnly, tex0Colour),
         RenderFlag::UsesTexture1},
        {"two cycle, both in the first cycle", kTwoCycle, combiner(tex0Colour, tex1Colour), RenderFlag::UsesTexture0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(callWith(c.omH, 0, c.combine)).flags & (RenderFlag::UsesTexture0 | RenderFlag::UsesTexture1),
                  c.expected);
    }
}

TEST(RenderFlagsTest, FilteringFollowsTheOverrideAndThreePointSetting) {
    const uint32_t bilinear = 2u << 12;
    struct Case {
        // With override 0 the flag is the opposite of threePoint, even where omH does not ask for
        // bilinear. Override 1 follows the filter bits of omH, and override 2 sets the flag
        // although those bits are zero.
        uint32_t omH, overrideBits;
        bool threePoint, linear;
    } const cases[] = {
        {0, 2, true, true},        {bilinear, 0, true, false}, {bilinear, 0, false, true},
        {bilinear, 1, true, true}, {0, 1, true, false},        {0, 0, false, true},
    };
    for (const Case& c : cases) {
        DrawCall call = callWith(c.omH, 0);
        // The override takes bits 1 and 2 of the extended flags; bit 0 forces 2D upscaling and bit
        // 3 forces LOD scaling, as the tests below use them.
        call.extendedRDPFlags = c.overrideBits << 1;
        RenderFlagsSettings settings;
        settings.threePointFiltering = c.threePoint;
        EXPECT_EQ((describe(call, Projection::Perspective, settings).flags & RenderFlag::LinearFiltering) != 0,
                  c.linear)
            << c.omH << " " << c.overrideBits << " " << c.threePoint;
    }
}

TEST(RenderFlagsTest, Upscale2DSkipsThinRectanglesAndFollowsTheSetting) {
    struct Case {
        const char* name;
        Projection::Type type;
        // In quarter pixels, so 200 is 50 pixels and 8 is 2 pixels. A rectangle that thin is
        // refused even with the setting at 2 and the extended flag set.
        int32_t width, height;
        // A step of 1024 is one texel per pixel. The sign is ignored, so -1024 still counts as
        // unscaled, and 1000 and 1100 are close enough to do so too, while 512 is a real scale.
        int16_t dsdx, dtdy;
        // 0 keeps rectangles as they are, 1 upscales only those drawn with a scale, and 2 upscales
        // all but the thin ones. Perspective draws get the flag regardless.
        int32_t upscale2D;
        uint32_t extended;
        bool expected;
    } const cases[] = {
        {"thin rectangle never", Projection::Rectangle, 200, 8, 1024, 1024, 2, 1, false},
        {"thin the other way", Projection::Rectangle, 8, 200, 1024, 1024, 2, 0, false},
        {"all", Projection::Rectangle, 200, 200, 1024, 1024, 2, 0, true},
        {"viewport draws always", Projection::Perspective, 0, 0, 1024, 1024, 0, 0, true},
        {"forced by the extended flag", Projection::Rectangle, 200, 200, 1024, 1024, 0, 1, true},
        {"scaled only, identity scale", Projection::Rectangle, 200, 200, 1024, -1024, 1, 0, false},
        {"scaled only, half-size step", Projection::Rectangle, 200, 200, 512, 1024, 1, 0, true},
        {"scaled only, step near unity", Projection::Rectangle, 200, 200, 1000, 1100, 1, 0, false},
        {"original", Projection::Rectangle, 200, 200, 512, 512, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawCall call = callWith(kOneCycle, 0);
        call.rect = Orva::FixedRect(100, 100, 100 + c.width, 100 + c.height);
        call.rectDsdx = c.dsdx;
        call.rectDtdy = c.dtdy;
        call.extendedRDPFlags = c.extended;
        RenderFlagsSettings settings;
        settings.upscale2D = c.upscale2D;
        EXPECT_EQ((describe(call, c.type, settings).flags & RenderFlag::Upscale2D) != 0, c.expected);
    }
}

TEST(RenderFlagsTest, GeometryFlagsComeFromTheModesOnlyForViewportProjections) {
    DrawCall call = callWith(kOneCycle, 0);
    call.geometryMode = 0x3000;
    // The call carries the masks that say which geometry-mode bits mean culling and smooth
    // shading, so the flags depend on mode and mask together.
    call.rspWords[0] = 0x3000;  // cull both
    call.rspWords[1] = 0x0200;  // smooth shading, not set
    call.rspByte = 0;
    // The mask 0xF keeps the four geometry flags and leaves out the blender, tile and sampler
    // fields higher up.
    EXPECT_EQ(describe(call).flags & 0xF, RenderFlag::CullFirst);
    call.rspByte = 1;
    call.geometryMode |= 0x0200;
    EXPECT_EQ(describe(call).flags & 0xF, RenderFlag::CullFirst | RenderFlag::NoNearClip | RenderFlag::SmoothShading);
    // The same call as a rectangle loses the cull flag, although its geometry mode still has the
    // cull bits set, and gains Rect.
    EXPECT_EQ(describe(call, Projection::Rectangle).flags & 0xF,
              RenderFlag::Rect | RenderFlag::NoNearClip | RenderFlag::SmoothShading);

    RenderFlagsSettings settings;
    settings.hdr = true;
    settings.sampleCountIndex = 2;
    const uint32_t flags = describe(call, Projection::Perspective, settings).flags;
    EXPECT_NE(flags & RenderFlag::HDR, 0u);
    // The sample count index takes the top two bits, so it can be read with a shift alone.
    EXPECT_EQ(flags >> 30, 2u);
}

TEST(RenderFlagsTest, ScaleLODOnlyWithTextureLOD) {
    const uint32_t lod = 1u << 16;
    RenderFlagsSettings off;
    off.scaleLOD = false;
    DrawCall call = callWith(kTwoCycle | lod, 0);
    EXPECT_NE(describe(call).flags & RenderFlag::ScaleLOD, 0u);
    EXPECT_EQ(describe(call, Projection::Perspective, off).flags & RenderFlag::ScaleLOD, 0u);
    // This bit forces LOD scaling when the setting is off. Both still depend on the LOD bit in
    // omH: the last check has the setting on by default and gets no flag without it.
    call.extendedRDPFlags = 8;
    EXPECT_NE(describe(call, Projection::Perspective, off).flags & RenderFlag::ScaleLOD, 0u);
    EXPECT_EQ(describe(callWith(kTwoCycle, 0)).flags & RenderFlag::ScaleLOD, 0u);
}

// Entry i of both vectors describes the same tile, so tiles should be added through add(), which
// keeps the lengths equal; describe() passes only the length of `rdp`.
struct Tiles {
    std::vector<interop::RDPTile> rdp;
    std::vector<DrawCallTile> call;

    void add(uint32_t fmt, uint32_t siz, uint32_t cms, uint32_t cmt, uint32_t nativeSampler) {
        interop::RDPTile t{};
        t.fmt = fmt;
        t.siz = siz;
        t.cms = cms;
        t.cmt = cmt;
        // The sampler exists only on the shader's side of the pair; the other fields are written
        // to both.
        t.nativeSampler = nativeSampler;
        rdp.push_back(t);
        DrawCallTile c;
        c.loadTile.fmt = uint8_t(fmt);
        c.loadTile.siz = uint8_t(siz);
        c.loadTile.cms = uint8_t(cms);
        c.loadTile.cmt = uint8_t(cmt);
        call.push_back(c);
    }
    // The vectors are passed by pointer and may be changed by the call, which the mirrored-quad
    // test looks for. The parameter hides the member of the same name, hence this->call.
    Orva::DrawCallShader describe(const DrawCall& call, Projection::Type type = Projection::Rectangle) {
        return Orva::describeDrawCall(call, type, rdp.data(), this->call.data(), uint32_t(rdp.size()), {});
    }
};

TEST(RenderFlagsTest, TileFieldsAndDynamicTiles) {
    const uint32_t lod = 1u << 16;
    // Limits the comparisons to the tile fields, so that flags from the modes do not have to be
    // listed.
    const uint32_t fieldBits = RenderFlag::TileModesMask | RenderFlag::NativeSamplersMask | RenderFlag::DynamicTiles;
    {
        SCOPED_TRACE("one tile fills both tile fields");
        Tiles tiles;
        tiles.add(0, 2, 1, 2, 5);
        const uint32_t flags = tiles.describe(callWith(kOneCycle, 0)).desc.flags & fieldBits;
        // The first tile's cms and cmt are at bits 9 and 11, the second's at 13 and 15, and the
        // samplers at 19 and 23. With a single tile, its cms 1, cmt 2 and sampler 5 appear in both
        // places.
        EXPECT_EQ(flags, (1u << 9) | (2u << 11) | (1u << 13) | (2u << 15) | (5u << 19) | (5u << 23));
    }
    {
        SCOPED_TRACE("without LOD the first two tiles");
        Tiles tiles;
        tiles.add(0, 2, 1, 0, 3);
        tiles.add(4, 1, 2, 3, 4);
        const uint32_t flags = tiles.describe(callWith(kTwoCycle, 0)).desc.flags & fieldBits;
        // The first tile's cmt is 0, so nothing appears at bit 11.
        EXPECT_EQ(flags, (1u << 9) | (2u << 13) | (3u << 15) | (3u << 19) | (4u << 23));
    }
    {
        SCOPED_TRACE("LOD with differing tiles is dynamic");
        Tiles tiles;
        tiles.add(0, 2, 1, 0, 3);
        tiles.add(0, 3, 1, 0, 3);
        tiles.add(0, 2, 1, 0, 3);
        // Tile 1 differs in siz alone. The exact comparison also shows that the fixed fields stay
        // zero once the tiles are dynamic.
        EXPECT_EQ(tiles.describe(callWith(kTwoCycle | lod, 0)).desc.flags & fieldBits, RenderFlag::DynamicTiles);
    }
    {
        SCOPED_TRACE("LOD with equal tiles takes the first tile's fields");
        Tiles tiles;
        tiles.add(0, 2, 1, 2, 3);
        tiles.add(0, 2, 1, 2, 7);
        const uint32_t flags = tiles.describe(callWith(kTwoCycle | lod, 0)).desc.flags & fieldBits;
        // The samplers 3 and 7 differ, yet this does not make the tiles dynamic; the first tile's
        // sampler fills both fields.
        EXPECT_EQ(flags, (1u << 9) | (2u << 11) | (1u << 13) | (2u << 15) | (3u << 19) | (3u << 23));
    }
    {
        SCOPED_TRACE("raw TMEM and sync needs");
        Tiles tiles;
        tiles.add(0, 2, 0, 0, 0);
        tiles.call[0].rawTMEM = true;
        tiles.call[0].syncRequired = true;
        const Orva::DrawCallShader shader = tiles.describe(callWith(kOneCycle, 0));
        EXPECT_NE(shader.desc.flags & RenderFlag::RawTMEM, 0u);
        EXPECT_TRUE(shader.syncRequired);
        // A tile served by a tile copy needs no sync, even though its own syncRequired is still
        // set.
        tiles.call[0].tileCopyUsed = true;
        EXPECT_FALSE(tiles.describe(callWith(kOneCycle, 0)).syncRequired);
    }
}

TEST(RenderFlagsTest, MirroredCI4QuadInsideItsTileIsClamped) {
    const uint32_t omH = kOneCycle | (1u << 19) | (2u << 12);  // perspective, bilinear
    // Builds a mirrored 4-bit tile whose width is 16 texels, from uls 0 to lrs 15 * 4, inside a
    // 32-texel mask. maxS is the largest s coordinate the quad reaches.
    auto make = [](int32_t maxS) {
        Tiles tiles;
        tiles.add(2, 0, 1, 0, 9);
        Orva::LoadTile& t = tiles.call[0].loadTile;
        t.masks = 5;  // 32 texels
        t.uls = 0;
        t.lrs = 15 * 4;
        tiles.call[0].minTexcoord[0] = 0;
        tiles.call[0].maxTexcoord[0] = maxS;
        tiles.call[0].minTexcoord[1] = 0;
        tiles.call[0].maxTexcoord[1] = 0;
        return tiles;
    };
    Tiles inside = make(16);
    // Called for its effect on the tile, so the result is ignored. An s of 16 just reaches the
    // tile's edge: cms goes from mirror (1) to mirror and clamp (3), and the native sampler is
    // dropped because it no longer matches.
    inside.describe(callWith(omH, 0), Projection::Perspective);
    EXPECT_EQ(inside.rdp[0].cms, 3u);
    EXPECT_EQ(inside.rdp[0].nativeSampler, 0u);

    // One texel further the quad would show mirrored texels, so clamping would change the picture
    // and the tile stays as it was.
    Tiles outside = make(17);
    outside.describe(callWith(omH, 0), Projection::Perspective);
    EXPECT_EQ(outside.rdp[0].cms, 1u);
    EXPECT_EQ(outside.rdp[0].nativeSampler, 9u);

    // Same coordinates as the first case; the projection type alone keeps the tile from being
    // changed.
    Tiles rectangle = make(16);
    rectangle.describe(callWith(omH, 0), Projection::Rectangle);
    EXPECT_EQ(rectangle.rdp[0].cms, 1u);
}

// Keeps each submitted description in order and without merging equal ones, so tests can count
// submissions as well as compare them.
class RecordingSubmission : public Orva::ShaderSubmission {
public:
    void submit(const ShaderDescription& desc) override { submitted.push_back(desc); }
    std::vector<ShaderDescription> submitted;
};

TEST_F(RendererTest, FullSyncSubmitsEveryNonFillDescriptionAndAppendsTheParameters) {
    RecordingSubmission submission;
    state->ext.rasterShaderCache = &submission;
    userConfig.developerMode = true;

    Orva::Workload& w = workload();
    // The vector's size and the count of pairs in use are separate, so both are set, here and for
    // the projections below.
    w.fbPairs.resize(1);
    w.fbPairCount = 1;
    Orva::FramebufferPair& pair = w.fbPairs[0];
    pair.projections.resize(1);
    pair.projectionCount = 1;
    Projection& projection = pair.projections[0];
    projection.type = Projection::Rectangle;
    const DrawCall fill = callWith(kFill, 0);
    // This is the one-cycle force-blend case from the blender table that warns, so each of these
    // calls should add one command warning.
    DrawCall textured = callWith(kOneCycle, blenderWord(1, 0, 0, 1, 0, 0, 0, 0, kForceBlend));
    textured.rdpParams.primColor = {0.25f, 0.5f, 0.75f, 1.0f};
    for (const DrawCall& call : {fill, textured, textured}) projection.addGameCall({call, {}});

    // The rectangles' indices continue from 30, and the 90 of the viewport draws must not enter.
    // At six indices per call the three calls start at 30, 36 and 42.
    w.viewportIndexCount = 90;
    w.rectIndexCount = 30;
    state->describeDrawCalls(w);
    // The fill call is not submitted, while the two equal calls are both submitted.
    ASSERT_EQ(submission.submitted.size(), 2u);
    EXPECT_EQ(submission.submitted[0], submission.submitted[1]);
    // Parameters are appended for all three calls, fill included, so an entry's position still
    // matches the call's position.
    ASSERT_EQ(w.drawData.renderParams.size(), 3u);
    ASSERT_EQ(w.drawData.rdpParams.size(), 3u);
    EXPECT_EQ(w.drawData.renderParams[0].omH, kFill);
    EXPECT_EQ(w.drawData.renderParams[1].flags, submission.submitted[0].flags);
    EXPECT_EQ(w.drawData.rdpParams[2].primColor.y, 0.5f);
    // The blender of the textured calls reads memory with a non-zero B.
    // Rectangles count their indices apart from viewport draws.
    EXPECT_EQ(projection.gameCalls[0].callDesc.firstIndex, 30u);
    EXPECT_EQ(projection.gameCalls[2].callDesc.firstIndex, 42u);
    ASSERT_EQ(w.commandWarnings.size(), 2u);
    EXPECT_EQ(w.commandWarnings[0].type, Orva::CommandWarning::DrawCall);
    // The third index is the call's place in its projection: the fill call is 0, so the second
    // textured call is 2.
    EXPECT_EQ(w.commandWarnings[1].indices[2], 2u);
}

TEST_F(RDPTest, FullSyncDescribesTheFramesRectangles) {
    RecordingSubmission submission;
    state->ext.rasterShaderCache = &submission;
    rdp().setColorImage(0, 2, 320, 0x100000);
    rdp().setOtherMode(kFill, 0);
    rdp().fillRect(0, 0, 40, 40);
    rdp().setOtherMode(kOneCycle | kNoDitherBits, 0);
    rdp().drawRect(0, 0, 40, 40, 0, 0, 1024, 1024, false);
    // Taken before the full sync, so the checks read the frame the rectangles were recorded in,
    // whichever one workload() names afterwards.
    Orva::Workload& frame = workload();
    state->fullSync();
    // Of the two rectangles only the one drawn in one-cycle mode needs a shader; the filled one
    // still gets its parameters below.
    ASSERT_EQ(submission.submitted.size(), 1u);
    EXPECT_EQ(submission.submitted[0].omH, kOneCycle | kNoDitherBits);
    EXPECT_NE(submission.submitted[0].flags & RenderFlag::Rect, 0u);
    ASSERT_EQ(frame.drawData.renderParams.size(), 2u);
    EXPECT_EQ(frame.drawData.renderParams[0].omH, kFill);
}

}  // namespace
}  // namespace zadove::test
