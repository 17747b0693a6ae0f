// The framebuffer renderer: console rectangles in target pixels, the
// instances a pair's calls become, the texture set's growth, GPU tiles, and
// a small frame of two pairs drawn on the validating software device and
// read back at scale 1.
#include "zadove_test/renderer_gpu_fixture.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "orva_color_converter.h"
#include "orva_framebuffer_operations.h"
#include "orva_framebuffer_renderer.h"
#include "orva_gpu_texture_cache.h"
#include "orva_raster_shader_cache.h"
#include "orva_render_flags.h"
#include "orva_render_target.h"
#include "zadove_test/combiner_modes.h"

namespace kiln::test {
namespace {

using Orva::DrawCall;
using Orva::FixedRect;
using Orva::FramebufferRenderer;
using Orva::Projection;
using zadove::test::CombinerWords;
using zadove::test::combinerWords;
using zadove::test::passThrough;
namespace cc = zadove::test::cc;
namespace RenderFlag = Orva::RenderFlag;
using InstanceType = FramebufferRenderer::InstanceType;

// These go into the omH member of a ShaderDescription, which addCall packs into the upper half of
// otherMode. kFill makes a rectangle a fill that the renderer turns into a clear. kNoDither sets
// both bits of the dither field at bits 6 and 7, the field that the noise tests below set to 2.
constexpr uint32_t kFill = 3u << 20, kNoDither = 3u << 6;
const hlslpp::float2 kScale1(1.0f, 1.0f);

// Whole console pixels as quarter pixels.
FixedRect pixels(int32_t l, int32_t t, int32_t r, int32_t b) { return FixedRect(4 * l, 4 * t, 4 * r, 4 * b); }

// Each row is one call of convertFixedRect. Edges come in as quarter pixels, are stretched around
// an origin, scaled and rounded to whole target pixels. In the second row 5, 1, 39 and 42 quarters
// are 1.25, 0.25, 9.75 and 10.5 pixels, so all four edges round up to 2, 1, 10 and 11.
TEST(FramebufferRectTest, ConsoleRectanglesBecomeTargetPixels) {
    struct Case {
        const char* name;
        FixedRect rect;
        hlslpp::float2 scale;
        float stretch, blend;
        // Applied to edges that have a real origin. The row with origins 0x800 and 0xFFFF passes 5
        // and its edges stay at the plain scaled 20 and 40, while the row with origin 0 passes 3
        // and both of its edges move left by 3.
        int32_t offset;
        // The origins of the left and right edge. With 0x800 an edge is stretched around the
        // middle of the image, with 0 it is anchored to the left side and with 1024 to the right
        // side. The two are separate, so a rectangle can have one anchored edge and one that
        // moves.
        uint16_t left, right;
        RenderRect expected;
    };
    const Case cases[] = {
        {"the null rectangle", FixedRect(), hlslpp::float2(2.0f, 2.0f), 1.0f, 1.0f, 3, 0, 0, {0, 0, 0, 0}},
        {"quarter pixels round up", FixedRect(5, 1, 39, 42), kScale1, 1.0f, 0.0f, 0, 0x800, 0x800, {2, 1, 10, 11}},
        {"no origin, at scale 2",
         pixels(10, 4, 20, 8),
         hlslpp::float2(2.0f, 2.0f),
         1.0f,
         1.0f,
         5,
         0x800,
         0xFFFF,
         {20, 8, 40, 16}},
        // Anchored at 0: 10 maps to 20, is aligned to 2 and moved back by D.
        {"origin 0 aligns and moves back",
         pixels(10, 0, 11, 1),
         hlslpp::float2(2.0f, 2.0f),
         1.0f,
         1.0f,
         3,
         0,
         0,
         {17, 0, 19, 2}},
        {"stretched around the centre",
         pixels(0, 0, 320, 240),
         kScale1,
         0.75f,
         1.0f,
         0,
         0x800,
         0x800,
         {40, 0, 280, 240}},
        // The right edge anchored at the far side: it stays where it is.
        {"stretched towards the right origin",
         pixels(300, 0, 320, 10),
         kScale1,
         0.5f,
         1.0f,
         0,
         0x800,
         1024,
         {230, 0, 320, 10}},
        {"fractional edges floor left and ceil right",
         pixels(1, 0, 2, 1),
         kScale1,
         0.5f,
         1.0f,
         0,
         0x800,
         0x800,
         {80, 0, 81, 1}},
    };
    for (const Case& c : cases) {
        // The image is 320 wide in every row, so the centre used by the stretch is 160. With a
        // stretch of 0.75 the left edge 0 becomes (0 - 160) * 0.75 + 160 = 40 and the right edge
        // 320 becomes 280. With 0.5 the edge at 300 becomes 230.
        const RenderRect r =
            Orva::convertFixedRect(c.rect, c.scale, 320, c.stretch, c.blend, c.offset, c.left, c.right);
        EXPECT_EQ(r.left, c.expected.left) << c.name;
        EXPECT_EQ(r.top, c.expected.top) << c.name;
        EXPECT_EQ(r.right, c.expected.right) << c.name;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.name;
    }
}

// Unlike rectangles, whose edges are floored or rounded up, viewport edges go to the nearest whole
// pixel when they have no origin. With an origin they keep the fraction that the offset brings in,
// as the second half of the test shows with an offset of 0.5.
TEST(FramebufferRectTest, ViewportsKeepTheFractionalCentre) {
    // An odd width puts the centre on a half pixel: edges round to nearest.
    RenderViewport vp = Orva::convertViewportRect(pixels(0, 2, 321, 12), kScale1, 321, 0.5f, 0.0f, 0.0f, 0x800, 0x800);
    EXPECT_FLOAT_EQ(vp.x, 80.0f);  // (0 - 160.5) / 2 + 160.5 = 80.25
    // The right edge is (321 - 160.5) / 2 + 160.5 = 240.75, which rounds to 241. The width is the
    // difference of the two rounded edges, 161, and not a rounded 160.5.
    EXPECT_FLOAT_EQ(vp.width, 241.0f - 80.0f);
    EXPECT_FLOAT_EQ(vp.y, 2.0f);
    EXPECT_FLOAT_EQ(vp.height, 10.0f);
    EXPECT_FLOAT_EQ(vp.maxDepth, 1.0f);
    // An origin aligns by the floating remainder and moves back by D.
    vp = Orva::convertViewportRect(pixels(10, 0, 20, 4), hlslpp::float2(2.0f, 3.0f), 320, 1.0f, 1.0f, 0.5f, 0, 0);
    // The remainder is taken with the vertical scale 3, not with the horizontal scale 2, for which
    // 20 would leave nothing. The unequal scales are there to tell the two apart.
    EXPECT_FLOAT_EQ(vp.x, 20.0f - 2.0f - 0.5f);  // 20 - (20 mod 3) - D
    // Each edge is aligned on its own: 40 mod 3 is 1, so the right edge is 38.5 while the left one
    // is 17.5. The viewport is therefore 21 wide, although 10 pixels at scale 2 would give 20.
    EXPECT_FLOAT_EQ(vp.x + vp.width, 40.0f - 1.0f - 0.5f);
    EXPECT_FLOAT_EQ(vp.height, 12.0f);
}

// The position is row 3 of the matrix as it stands. The direction is row 2 brought to unit length:
// (3, 0, 4) has length 5, which gives (0.6, 0, 0.8). A row that is already of unit length would
// not show whether the division happens.
TEST(FramebufferRectTest, ViewMatricesGiveTheirPositionAndDirection) {
    interop::float4x4 m = {};
    m.m[2][0] = 3.0f;
    m.m[2][2] = 4.0f;
    m.m[3][0] = 1.0f;
    m.m[3][1] = 2.0f;
    m.m[3][2] = 5.0f;
    m.m[3][3] = 1.0f;
    const hlslpp::float4 p = Orva::viewPositionFrom(m);
    EXPECT_EQ(float(p.y), 2.0f);
    EXPECT_EQ(float(p.z), 5.0f);
    const hlslpp::float3 d = Orva::viewDirectionFrom(m);
    EXPECT_FLOAT_EQ(float(d.x), 0.6f);
    EXPECT_FLOAT_EQ(float(d.z), 0.8f);
}

// RGBA bytes, red lowest.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

// Fixture for tests that build a workload by hand. A test adds a pair, its calls and their
// vertices, makes targets with storageFor, and then either draws with renderFrame and compares
// readColor, or calls resetFramebuffers and addFramebuffer itself and inspects the instances
// without recording anything. Derived fixtures change the set-up by assigning members before they
// call this SetUp.
class FramebufferRendererTest : public RendererGpuTest {
protected:
    // Width and height of the targets. The pair's drawn area, the default scissor of a call and
    // the resolution in drawParams are all built from it, so a test with a larger image has to
    // override each of them.
    static constexpr uint32_t kSize = 16;

    void SetUp() override {
        RendererGpuTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function but not this one. Without this
        // return the code below would go on with a device or worker that may not exist.
        if (HasFatalFailure()) return;
        setUpLibrary(sampleCount);
        copyWorker = std::make_unique<Orva::RenderWorker>(device.get(), "Test Copy", RenderCommandListType::COPY);
        textureCache = std::make_unique<Orva::GPUTextureCache>(worker.get(), copyWorker.get(), 0, library.get());
        shaderCache = std::make_unique<Orva::RasterShaderCache>(0, 1);
        // Has to be set before setup runs, since setup is what starts the ubershader's pipelines.
        shaderCache->uberOnDemand = uberOnDemand;
        shaderCache->setup(device.get(), RenderShaderFormat::SPIRV, library.get(), multisampling);
        // Waiting here means that the tests of the plain fixture find the ubershader's pipelines
        // built. The on-demand tests skip it, because they check what a frame does while a
        // pipeline is missing.
        if (!uberOnDemand) shaderCache->getGPUShaderUber()->waitForPipelineCreation();
        framebufferObjects = std::make_unique<Orva::RenderFramebufferManager>(device.get());
        renderer = std::make_unique<FramebufferRenderer>(worker.get(), false,
                                                         Orva::UserConfiguration::GraphicsAPI::Vulkan, library.get());
        uploader = std::make_unique<Orva::BufferUploader>(device.get());
        workload.begin(1);
    }
    void TearDown() override {
        // Users go before what they use. The renderer was given the cache, tile copies and
        // storages, so it is first. The framebuffer objects hold plain pointers to the targets and
        // go before them, and the texture cache goes before its copy worker. The base teardown
        // comes last, since everything here was made from its device, worker or library.
        renderer.reset();
        framebufferManagerOwner.reset();
        uploader.reset();
        buffers.reset();
        framebufferObjects.reset();
        targets.clear();
        shaderCache.reset();
        textureCache.reset();
        copyWorker.reset();
        RendererGpuTest::TearDown();
    }

    // A pair of a 32-bit colour image kSize wide and its own depth, drawn
    // over the whole image.
    Orva::FramebufferPair& addPair(uint32_t colorAddress) {
        // The depth image lies 0x10000 bytes after the colour image. A 16 by 16 image of 32-bit
        // pixels takes 1024 bytes, so the two never overlap, and neither do the pairs that the
        // tests place at 0x100000 and 0x180000.
        workload.addFramebufferPair(colorAddress, 0, 3, kSize, colorAddress + 0x10000);
        Orva::FramebufferPair& pair = workload.currentFramebufferPair();
        // Set by hand, as no command processing runs here to gather it from the draws. The
        // renderer reads it when it decides on the aspect stretch, which is why
        // PairsBecomeInstancesWithinTheirLimits replaces it.
        pair.drawColorRect = pixels(0, 0, kSize, kSize);
        return pair;
    }

    // A call of the current pair's last projection, numbered and with its
    // records appended as the full sync leaves them.
    DrawCall& addCall(Projection::Type type, const Orva::ShaderDescription& desc, uint32_t firstIndex,
                      uint32_t triangles, const interop::RDPParams& params = {}) {
        Orva::FramebufferPair& pair = workload.currentFramebufferPair();
        // A new projection is opened when the pair has none or the last one is of another type, so
        // consecutive calls of one type share a projection. A test that needs a certain transform
        // index calls changeProjection first, and this check then finds the type already right and
        // keeps it.
        if (pair.projectionCount == 0 || pair.projections[pair.projectionCount - 1].type != type)
            pair.changeProjection(0, type);
        Orva::GameCall call;
        // The index runs across all pairs of the workload, and one entry is appended to
        // renderParams and rdpParams for each call, so it also finds the call's parameters. In the
        // two-pair test the green rectangle is call 2 and its colour is rdpParams[2]. Pushing to
        // one of the arrays but not the other would shift every later call.
        call.callDesc.callIndex = workload.gameCallCount++;
        call.callDesc.otherMode = (uint64_t(desc.omH) << 32) | desc.omL;
        call.callDesc.scissor = pixels(0, 0, kSize, kSize);
        call.callDesc.firstIndex = firstIndex;
        call.callDesc.triangleCount = triangles;
        pair.addGameCall(call);
        workload.drawData.renderParams.push_back({desc.ccL, desc.ccH, desc.omL, desc.omH, desc.flags});
        workload.drawData.rdpParams.push_back(params);
        Projection& projection = pair.projections[pair.projectionCount - 1];
        // This refers to the stored call, so a test can still fill in the rectangle, tiles or fill
        // colour. The tests finish with the reference before they add another call.
        return projection.gameCalls[projection.gameCallCount - 1].callDesc;
    }

    // One vertex is four position floats, two texture coordinates and four colour floats, kept in
    // three parallel arrays. The number of vertices so far is thus rdpPositions.size() / 4, which
    // is the firstIndex that the next call needs. Depth is 0.5, w is 1 and the colour is white for
    // all of them.
    void addRDPVertex(float x, float y, float s, float t) {
        Orva::DrawData& d = workload.drawData;
        d.rdpPositions.insert(d.rdpPositions.end(), {x, y, 0.5f, 1.0f});
        d.rdpTexcoords.insert(d.rdpTexcoords.end(), {s, t});
        d.rdpColors.insert(d.rdpColors.end(), {1.0f, 1.0f, 1.0f, 1.0f});
    }
    // The two triangles of a rectangle draw over the unit square.
    void addUnitSquare() {
        // The corners are (-1, 1), (1, 1), (-1, -1) and (1, -1), (1, 1), (-1, -1), with y = 1 at
        // the top. Where the rectangle lands does not depend on them: the renderer maps the square
        // onto the call's rect through the instance's screen scale and offset.
        static constexpr float kCorners[12] = {-1, 1, 1, 1, -1, -1, 1, -1, 1, 1, -1, -1};
        for (int i = 0; i < 6; i++) addRDPVertex(kCorners[2 * i], kCorners[2 * i + 1], 0.0f, 0.0f);
    }

    // Makes a colour and a depth target for the pair and one framebuffer object over both. The
    // storage points to the targets without owning them; the fixture's vector does, and keeps even
    // those of earlier table rows until TearDown. Moving the unique pointers into the vector
    // leaves the targets at their addresses, so the pointers handed to the storage stay good.
    Orva::RenderFramebufferStorage* storageFor(const Orva::FramebufferPair& pair) {
        auto color = std::make_unique<Orva::RenderTarget>(pair.colorImage.address, Orva::Framebuffer::Type::Color,
                                                          multisampling, false);
        auto depth = std::make_unique<Orva::RenderTarget>(pair.depthImage.address, Orva::Framebuffer::Type::Depth,
                                                          multisampling, false);
        color->setupColor(worker.get(), kSize, kSize);
        depth->setupDepth(worker.get(), kSize, kSize);
        Orva::RenderFramebufferKey key;
        key.colorTargetKey = Orva::RenderTargetKey(color->address, kSize, 3, Orva::Framebuffer::Type::Color);
        key.depthTargetKey = Orva::RenderTargetKey(depth->address, kSize, 2, Orva::Framebuffer::Type::Depth);
        Orva::RenderFramebufferStorage* storage = &framebufferObjects->get(key, color.get(), depth.get());
        targets.push_back(std::move(color));
        targets.push_back(std::move(depth));
        return storage;
    }

    // Parameters for drawing the whole square at scale 1. Aspect ratios and the call limit keep
    // their defaults, and tests change them in the returned copy. The two pipeline and noise
    // switches are read here, so a test may flip them between two frames.
    FramebufferRenderer::DrawParams drawParams(uint32_t pairIndex, Orva::RenderFramebufferStorage* storage) {
        FramebufferRenderer::DrawParams p;
        p.worker = worker.get();
        p.fbStorage = storage;
        p.workload = &workload;
        p.fbPairIndex = pairIndex;
        p.fbWidth = kSize;
        p.resolutionWidth = kSize;
        p.resolutionHeight = kSize;
        p.rasterShaderCache = shaderCache.get();
        p.postBlendNoise = postBlendNoise;
        p.waitForPipelines = waitForPipelines;
        return p;
    }

    // One frame in the calling order of a render thread: reset, one
    // framebuffer per pair, snapshot, tiles, uploads, set-up, recording.
    void renderFrame(const std::vector<Orva::RenderFramebufferStorage*>& storages) {
        // Taken first because createGPUTiles below gives tile copies the slots after the cache's
        // textures, and for that it needs the texture count of this frame.
        renderer->updateTextureCache(textureCache.get());
        renderer->resetFramebuffers(worker.get(), false, 1.0f, multisampling);
        for (uint32_t i = 0; i < storages.size(); i++) renderer->addFramebuffer(drawParams(i, storages[i]));
        Orva::DrawData& d = workload.drawData;
        d.gpuTiles.resize(d.callTiles.size());
        // The tiles are resolved into gpuTiles by index, so that array is first brought to the
        // length of callTiles. This has to come before uploadDrawData, which sends the draw data,
        // these tiles included, to the GPU.
        renderer->createGPUTiles(d.callTiles.data(), uint32_t(d.callTiles.size()), d.gpuTiles.data(),
                                 framebufferManager, textureCache.get(), workload.id);
        workload.updateDrawDataRanges();
        buffers->uploadDrawData(workload, worker.get(), uploader.get());
        buffers->updateOutputBuffers(workload, worker.get());
        // The vertex pass's outputs, as it would have left them.
        std::vector<std::unique_ptr<RenderBuffer>> sources;
        run([&](Orva::RenderWorker* w) {
            const std::pair<Orva::OutputBuffer, const std::vector<float>*> outputs[3] = {
                {Orva::OutputBuffer::ScreenPositions, &screenPositions},
                {Orva::OutputBuffer::ScreenTexcoords, &screenTexcoords},
                {Orva::OutputBuffer::ScreenColors, &screenColors}};
            std::vector<RenderBufferBarrier> barriers;
            for (const auto& [output, values] : outputs) {
                // Frames of rectangles and raw triangles alone leave these arrays empty. They are
                // skipped, so that no buffer of size zero is made and no copy or barrier is
                // recorded for it.
                if (values->empty()) continue;
                const uint64_t size = values->size() * sizeof(float);
                // The upload buffers are kept in a vector outside the callback. The copies are
                // recorded here and run later, when the list is executed, so a buffer local to the
                // loop would be gone by then.
                sources.push_back(device->createBuffer(RenderBufferDesc::UploadBuffer(size)));
                std::memcpy(sources.back()->map(), values->data(), size);
                sources.back()->unmap();
                RenderBuffer* target = buffers->outputBuffers[output].buffer.get();
                // Each output buffer goes to the write state for its copy, and its change to the
                // read state is collected for a single barrier ahead of the draws. Without the
                // second barrier the vertex stage could read the buffers before the copies have
                // finished.
                const RenderBufferBarrier toCopy{target, RenderBufferAccess::WRITE};
                w->commandList->barriers(RenderBarrierStage::COPY, &toCopy, 1, nullptr, 0);
                w->commandList->copyBufferRegion(target, sources.back().get(), size);
                barriers.push_back({target, RenderBufferAccess::READ});
            }
            if (!barriers.empty())
                w->commandList->barriers(RenderBarrierStage::GRAPHICS, barriers.data(), uint32_t(barriers.size()),
                                         nullptr, 0);
            for (Orva::RenderFramebufferStorage* storage : storages) {
                // Every frame starts from opaque black and cleared depth. This is what lets the
                // on-demand tests draw the same workload three times: a rectangle that is left out
                // shows the background and not the pixels of an earlier frame.
                storage->colorTarget->clearColorTarget(w);
                storage->depthTarget->clearDepthTarget(w);
            }
            renderer->endFramebuffers(w, &buffers->drawBuffers, &buffers->outputBuffers, false);
            renderer->recordSetup(w, {uploader.get()}, nullptr, nullptr, &buffers->outputBuffers, false);
            for (uint32_t i = 0; i < storages.size(); i++) renderer->recordFramebuffer(w, i);
            // Still inside the callback, so the renderer's own uploads are finished before the
            // recorded list is handed on for execution.
            renderer->waitForUploaders();
        });
        renderer->advanceFrame(false);
    }

    std::vector<uint32_t> readColor(Orva::RenderFramebufferStorage* storage) {
        Orva::RenderTarget* target = storage->colorTarget;
        // A multisampled target has to be resolved before its pixels can be read one value each.
        // The list runs on its own, after the frame's list has been completed. For a
        // single-sampled target getResolvedTexture is read directly.
        if (target->usesResolve()) run([&](Orva::RenderWorker* w) { target->resolveTarget(w, library.get()); });
        const std::vector<uint8_t> bytes =
            readTexture(target->getResolvedTexture(), kSize, kSize, RenderFormat::R8G8B8A8_UNORM);
        std::vector<uint32_t> out(kSize * kSize);
        // Four bytes in the order red, green, blue, alpha become one word with red in the lowest
        // byte, the same layout that rgba() builds, so pixels can be compared as whole words.
        std::memcpy(out.data(), bytes.data(), out.size() * 4);
        return out;
    }

    // SetUp hands this to the library, so a derived fixture has to assign it before calling the
    // base SetUp; a later change has no effect.
    uint32_t sampleCount = 1;
    bool postBlendNoise = false;
    // Ubershader pipelines built only when a draw asks for them, and
    // whether the frames wait for them.
    bool uberOnDemand = false;
    bool waitForPipelines = true;
    // Per RSP vertex: screen position (x, y, z, w), texture coordinate, colour.
    std::vector<float> screenPositions, screenTexcoords, screenColors;
    Orva::Workload workload;
    // Its tile copies hold GPU images: gone before the device.
    std::unique_ptr<Orva::FramebufferManager> framebufferManagerOwner = std::make_unique<Orva::FramebufferManager>();
    // A reference into the object owned just above. It relies on being declared after the owner,
    // since members are initialised in that order, and must not be used once TearDown has reset
    // the owner.
    Orva::FramebufferManager& framebufferManager = *framebufferManagerOwner;
    std::unique_ptr<Orva::RenderWorker> copyWorker;
    std::unique_ptr<Orva::GPUTextureCache> textureCache;
    std::unique_ptr<Orva::RasterShaderCache> shaderCache;
    std::unique_ptr<Orva::RenderFramebufferManager> framebufferObjects;
    std::vector<std::unique_ptr<Orva::RenderTarget>> targets;
    std::unique_ptr<Orva::BufferUploader> uploader;
    std::unique_ptr<Orva::WorkloadBuffers> buffers = std::make_unique<Orva::WorkloadBuffers>();
    std::unique_ptr<FramebufferRenderer> renderer;
};

// Covers the four ways a call can reach the target in one frame: a fill that becomes a clear, a
// raw triangle with a texture, a rectangle and a triangle from the vertex pass. Two pairs in one
// frame also show that the draws of one do not land in the target of the other.
TEST_F(FramebufferRendererTest, AFrameOfTwoPairsIsDrawnIntoTheirTargets) {
    // Pair 0: a fill rectangle over pixels 2..5 inside a scissor of the
    // whole image, then a textured triangle.
    Orva::FramebufferPair& first = addPair(0x100000);
    Orva::ShaderDescription fill{0, 0, 0, kFill, RenderFlag::SmoothShading | RenderFlag::Rect};
    DrawCall& fillCall = addCall(Projection::Rectangle, fill, 0, 2);
    fillCall.fillColor = 0x11223344;
    // The edges are 2 and 23 / 4 = 5.75 pixels. The latter rounds up to 6, which is exclusive, so
    // the fill covers pixels 2 to 5 both ways, just as the expected picture below does.
    fillCall.rect = FixedRect(8, 8, 5 * 4 + 3, 5 * 4 + 3);  // fill mode: the lower right included
    addUnitSquare();

    const CombinerWords texel = combinerWords(passThrough(cc::TEXEL0), passThrough(cc::TEXEL0));
    Orva::ShaderDescription textured{texel.low, texel.high, 0, kNoDither,
                                     RenderFlag::SmoothShading | RenderFlag::UsesTexture0};
    DrawCall& triangle = addCall(Projection::Triangle, textured, 6, 1);
    triangle.tileIndex = 0;
    triangle.tileCount = 1;
    // Texture coordinates one texel per pixel, sampling texel centres.
    const float corners[3][2] = {{8.25f, 2.25f}, {15.25f, 2.25f}, {8.25f, 9.25f}};
    // Coverage and texture are taken at whole pixel positions, not at pixel centres. Pixel 9 is
    // taken at x = 9.0, where the coordinate is 9 - 8 + 0.5 = 1.5, the centre of texel 1. The
    // added half keeps every sample away from a border between two texels.
    for (const auto& v : corners) addRDPVertex(v[0], v[1], v[0] - 8.0f + 0.5f, v[1] - 2.0f + 0.5f);
    // A 2x2 RGBA16 texture repeated by its masks: red, green / blue, white.
    std::vector<uint8_t> tmem(4096, 0);
    const uint16_t texels[4] = {0xF801, 0x07C1, 0x003F, 0xFFFF};
    for (uint32_t t = 0; t < 2; t++) {
        for (uint32_t s = 0; s < 2; s++) {
            // Rows are 8 bytes apart, and odd rows of texture memory have the two 4-byte halves of
            // each 8 bytes swapped. Row 1 therefore has its texels at 12 and 14 instead of 8 and
            // 10. The high byte of each texel comes first.
            const uint32_t address = (t * 8 + s * 2) ^ (t & 1 ? 4u : 0u);
            tmem[address] = uint8_t(texels[2 * t + s] >> 8);
            tmem[address + 1] = uint8_t(texels[2 * t + s]);
        }
    }
    const uint64_t hash = 0xC0FFEE;
    textureCache->queueGPUUploadTMEM(hash, 1, tmem.data(), int(tmem.size()), 2, 2, 0, Orva::LoadTile(), false);
    // The upload runs on the cache's own worker. Waiting for it makes sure that the snapshot taken
    // at the start of renderFrame already holds the texture; otherwise the outcome would depend on
    // timing.
    textureCache->waitForGPUUploads();
    Orva::DrawCallTile callTile;
    callTile.tmemHashOrId = hash;
    callTile.valid = true;
    workload.drawData.callTiles.push_back(callTile);
    interop::RDPTile tile{};
    tile.siz = 2;
    tile.stride = 8;
    // The mask is what repeats the 2 by 2 texture over the triangle. The lower right corner below
    // is set far out, so that the tile's size does not limit the coordinates first.
    tile.masks = tile.maskt = 2;  // texels before the wrap
    tile.shifts = tile.shiftt = 1.0f;
    tile.lrs = tile.lrt = 1023 * 4;
    workload.drawData.rdpTiles.push_back(tile);

    // Pair 1: a primitive-coloured rectangle over pixels (4, 4) to (12, 8).
    addPair(0x180000);
    const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
    Orva::ShaderDescription rectangle{prim.low, prim.high, 0, kNoDither, RenderFlag::SmoothShading | RenderFlag::Rect};
    interop::RDPParams green{};
    green.primColor = {0.0f, 1.0f, 0.0f, 1.0f};
    // The first vertex is 9: six for the unit square of the fill and three for the textured
    // triangle. The arrays go on across pairs, so the second pair does not start again at 0.
    DrawCall& rect = addCall(Projection::Rectangle, rectangle, 9, 2, green);
    rect.rect = pixels(4, 4, 12, 8);
    addUnitSquare();

    // Then a shaded triangle of a perspective projection whose viewport
    // covers the image, its vertices at w = 2 from the vertex pass.
    Orva::DrawData& d = workload.drawData;
    // A scale of 8 around a centre of 8 covers 0 to 16, the whole target. The viewport's origin is
    // 0x800, so its edges are not anchored to either side.
    d.rspViewports.push_back({{8.0f, 8.0f, 1.0f}, {8.0f, 8.0f, 0.0f}});
    d.rspViewportOrigins.push_back(0x800);
    d.rspClipRatios.insert(d.rspClipRatios.end(), {1, 1, -1, -1});
    workload.currentFramebufferPair().changeProjection(1, Projection::Perspective);
    const CombinerWords shade = combinerWords(passThrough(cc::SHADE), passThrough(cc::SHADE));
    addCall(Projection::Perspective, {shade.low, shade.high, 0, kNoDither, RenderFlag::SmoothShading}, 0, 1);
    // Calls of a perspective projection index these arrays and not the raw vertices, so this call
    // starts at 0 although raw vertices 0 to 14 exist. Each index picks one entry from the screen
    // arrays filled below.
    d.triangleIndices = {0, 1, 2};
    d.worldIndices = {0, 0, 0};
    const float screen[3][2] = {{2.25f, 10.25f}, {7.25f, 10.25f}, {2.25f, 15.25f}};
    for (const auto& v : screen) {
        // x and y are already screen pixels and are not multiplied by w: the expected picture
        // bounds the triangle by 2.25 and 10.25 although w is 2. A w other than 1 shows that the
        // draw gives the position back unchanged.
        screenPositions.insert(screenPositions.end(), {v[0], v[1], 0.5f, 2.0f});
        screenTexcoords.insert(screenTexcoords.end(), {0.0f, 0.0f});
        screenColors.insert(screenColors.end(), {0.0f, 0.0f, 1.0f, 1.0f});
    }

    std::vector<Orva::RenderFramebufferStorage*> storages = {storageFor(first), storageFor(workload.fbPairs[1])};
    renderFrame(storages);

    // The renderer's instances: a clear bounded by the fill rectangle, a
    // triangle and a rectangle draw.
    ASSERT_EQ(renderer->instanceDrawCalls.size(), 4u);
    EXPECT_EQ(renderer->instanceDrawCalls[0].type, InstanceType::Clear);
    EXPECT_EQ(renderer->instanceDrawCalls[1].type, InstanceType::TriangleDraw);
    EXPECT_EQ(renderer->instanceDrawCalls[2].type, InstanceType::RectangleDraw);
    EXPECT_EQ(renderer->instanceDrawCalls[3].type, InstanceType::ProjectionDraw);
    EXPECT_EQ(renderer->framebufferCount, 2u);

    const uint32_t background = rgba(0, 0, 0, 255);
    const uint32_t fillColor = rgba(0x11, 0x22, 0x33, 0x44);
    const uint32_t texelColors[4] = {rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 255),
                                     rgba(255, 255, 255, 255)};
    std::vector<uint32_t> expected(kSize * kSize, background);
    for (uint32_t y = 2; y < 6; y++)
        for (uint32_t x = 2; x < 6; x++) expected[y * kSize + x] = fillColor;
    // The triangle covers the points inside x >= 8.25, y >= 2.25, x + y <= 17.5.
    for (uint32_t y = 3; y < kSize; y++) {
        // The first covered pixel is (9, 3), as 8 and 2 lie before the edges at 8.25 and 2.25. Its
        // texture coordinate is (1.5, 1.5), so it shows texel 3, white. The sum of x and y may
        // reach 17, the last whole number below 17.5.
        for (uint32_t x = 9; x + y <= 17; x++) expected[y * kSize + x] = texelColors[2 * ((y - 2) & 1) + ((x - 8) & 1)];
    }
    const std::vector<uint32_t> drawn = readColor(storages[0]);
    for (uint32_t i = 0; i < kSize * kSize; i++)
        EXPECT_EQ(drawn[i], expected[i]) << "pixel " << i % kSize << ", " << i / kSize;

    std::vector<uint32_t> second(kSize * kSize, background);
    for (uint32_t y = 4; y < 8; y++)
        for (uint32_t x = 4; x < 12; x++) second[y * kSize + x] = rgba(0, 255, 0, 255);
    // x >= 2.25, y >= 10.25, x + y <= 17.5
    for (uint32_t y = 11; y < kSize; y++)
        for (uint32_t x = 3; x + y <= 17; x++) second[y * kSize + x] = rgba(0, 0, 255, 255);
    const std::vector<uint32_t> drawnSecond = readColor(storages[1]);
    for (uint32_t i = 0; i < kSize * kSize; i++)
        EXPECT_EQ(drawnSecond[i], second[i]) << "pixel " << i % kSize << ", " << i / kSize;
}

// The decal must test against depth that an earlier call of the same frame wrote, so the renderer
// has to make the depth target readable between two draws and writable again for the third. The
// validating device checks those changes and the pixels check the result.
TEST_F(FramebufferRendererTest, DecalsReadTheDepthDrawnBeforeThem) {
    // A rectangle writes depth 0.25 on the left half; a decal over the whole
    // image lands only there; a later depth write goes back to writing.
    constexpr uint32_t kZSourcePrim = 1u << 2, kZCompare = 1u << 4, kZUpdate = 1u << 5, kDecal = 3u << 10;
    Orva::FramebufferPair& pair = addPair(0x100000);
    const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
    const auto primRect = [&](uint32_t omL, FixedRect rect, float depth, interop::float4 color) {
        interop::RDPParams params{};
        params.primColor = color;
        params.primDepth = {depth, 0.0f};
        // Taken before addUnitSquare appends its six vertices, so the three calls start at 0, 6
        // and 12.
        const uint32_t first = uint32_t(workload.drawData.rdpPositions.size() / 4);
        DrawCall& call = addCall(Projection::Rectangle,
                                 {prim.low, prim.high, omL, kNoDither, RenderFlag::SmoothShading | RenderFlag::Rect},
                                 first, 2, params);
        call.rect = rect;
        addUnitSquare();
    };
    primRect(kZSourcePrim | kZUpdate, pixels(0, 0, 8, kSize), 0.25f, {1.0f, 0.0f, 0.0f, 1.0f});
    // The decal has the depth of the first rectangle, 0.25, and so passes on columns 0 to 7.
    // Columns 8 to 15 still hold the cleared depth and stay as they were, though the rectangle
    // covers them too.
    primRect(kZSourcePrim | kZCompare | kDecal, pixels(0, 0, kSize, kSize), 0.25f, {0.0f, 1.0f, 0.0f, 1.0f});
    // It updates depth without comparing, so it is drawn whatever the target holds there. Its
    // corner lies outside the columns the decal reached.
    primRect(kZSourcePrim | kZUpdate, pixels(12, 12, kSize, kSize), 0.5f, {0.0f, 0.0f, 1.0f, 1.0f});
    std::vector<Orva::RenderFramebufferStorage*> storages = {storageFor(pair)};
    renderFrame(storages);

    std::vector<uint32_t> expected(kSize * kSize, rgba(0, 0, 0, 255));
    for (uint32_t y = 0; y < kSize; y++) {
        for (uint32_t x = 0; x < kSize; x++) {
            if (x < 8) expected[y * kSize + x] = rgba(0, 255, 0, 255);
            if (x >= 12 && y >= 12) expected[y * kSize + x] = rgba(0, 0, 255, 255);
        }
    }
    const std::vector<uint32_t> drawn = readColor(storages[0]);
    for (uint32_t i = 0; i < kSize * kSize; i++)
        EXPECT_EQ(drawn[i], expected[i]) << "pixel " << i % kSize << ", " << i / kSize;
}

TEST_F(FramebufferRendererTest, RectanglesSampleTileCopiesThroughTheFramesSlots) {
    // A 2x2 copy of a framebuffer region, repeated over a 4x4 rectangle.
    const uint32_t copyTexels[4] = {rgba(10, 20, 30, 255), rgba(40, 50, 60, 255), rgba(70, 80, 90, 255),
                                    rgba(100, 110, 120, 255)};
    auto images = std::make_shared<Orva::TileCopyImages>();
    images->texture = device->createTexture(RenderTextureDesc::Texture2D(2, 2, 1, RenderFormat::R8G8B8A8_UNORM));
    uploadTexture(images->texture.get(), 2, 2, RenderFormat::R8G8B8A8_UNORM, copyTexels);
    images->width = images->height = 2;
    // The id 5 is the link between the copy and the draw: the tile below carries the same number
    // in tmemHashOrId, and tileCopyUsed tells that it names a copy and not a texture hash.
    Orva::FramebufferManager::TileCopy& copy = framebufferManager.tileCopy(5);
    copy.images = images;
    copy.width = copy.height = 2;

    Orva::FramebufferPair& pair = addPair(0x100000);
    const CombinerWords texel = combinerWords(passThrough(cc::TEXEL0), passThrough(cc::TEXEL0));
    DrawCall& call = addCall(
        Projection::Rectangle,
        {texel.low, texel.high, 0, kNoDither, RenderFlag::SmoothShading | RenderFlag::Rect | RenderFlag::UsesTexture0},
        0, 2);
    call.rect = pixels(0, 0, 4, 4);
    call.tileIndex = 0;
    call.tileCount = 1;
    // Texel centres across the rectangle: (0.5, 0.5) at its upper left.
    static constexpr float kCorners[12] = {-1, 1, 1, 1, -1, -1, 1, -1, 1, 1, -1, -1};
    for (int i = 0; i < 6; i++) {
        const float x = kCorners[2 * i], y = kCorners[2 * i + 1];
        // The coordinates run from 0.5 to 4.5 over four pixels, one texel per pixel. Pixel 3 reads
        // 3.5, which the mask of 2 wraps to texel 1, so the copy appears twice in each direction.
        addRDPVertex(x, y, 0.5f + 2.0f * (x + 1.0f), 0.5f + 2.0f * (1.0f - y));
    }
    Orva::DrawCallTile callTile;
    callTile.valid = true;
    callTile.tileCopyUsed = true;
    callTile.tmemHashOrId = 5;
    // The same size as the copy itself, which gives a coordinate scale of 1. A copy made at a
    // higher resolution would be wider than this, as in the slot test below, where 8 over 4 gives
    // a scale of 2.
    callTile.tileCopyWidth = callTile.tileCopyHeight = 2;
    workload.drawData.callTiles.push_back(callTile);
    interop::RDPTile tile{};
    tile.siz = 3;
    tile.masks = tile.maskt = 2;
    tile.shifts = tile.shiftt = 1.0f;
    tile.lrs = tile.lrt = 1023 * 4;
    workload.drawData.rdpTiles.push_back(tile);

    std::vector<Orva::RenderFramebufferStorage*> storages = {storageFor(pair)};
    renderFrame(storages);
    // The copy takes the slot after the cache's textures (none here).
    EXPECT_EQ(workload.drawData.gpuTiles[0].textureIndex, 0u);
    const std::vector<uint32_t> drawn = readColor(storages[0]);
    for (uint32_t y = 0; y < kSize; y++) {
        for (uint32_t x = 0; x < kSize; x++) {
            const uint32_t expected = x < 4 && y < 4 ? copyTexels[2 * (y & 1) + (x & 1)] : rgba(0, 0, 0, 255);
            EXPECT_EQ(drawn[y * kSize + x], expected) << "pixel " << x << ", " << y;
        }
    }
}

// The ubershader's pipelines built on demand, as on the software device: a
// pipeline no draw asked for is not built, so a frame's first ask finds it
// missing whatever the machine's speed.
class OnDemandFramebufferRendererTest : public FramebufferRendererTest {
protected:
    static constexpr uint32_t kZSourcePrim = 1u << 2, kZCompare = 1u << 4, kZUpdate = 1u << 5, kCvgAdd = 1u << 8;

    void SetUp() override {
        // Set before the base SetUp, which passes it on to the shader cache and then also skips
        // its wait for the pipelines.
        uberOnDemand = true;
        FramebufferRendererTest::SetUp();
    }

    // A primitive-coloured rectangle over the given pixels.
    void primRect(uint32_t omL, FixedRect rect, interop::float4 color) {
        const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
        interop::RDPParams params{};
        params.primColor = color;
        params.primDepth = {0.25f, 0.0f};
        const uint32_t first = uint32_t(workload.drawData.rdpPositions.size() / 4);
        DrawCall& call = addCall(Projection::Rectangle,
                                 {prim.low, prim.high, omL, kNoDither, RenderFlag::SmoothShading | RenderFlag::Rect},
                                 first, 2, params);
        call.rect = rect;
        addUnitSquare();
    }

    // Divides the quarter-pixel edges by 4 without rounding up, so it suits rectangles made by
    // pixels() and not a fill's inclusive edges such as 15.
    static std::vector<uint32_t> picture(uint32_t background, FixedRect rect, uint32_t color) {
        std::vector<uint32_t> out(kSize * kSize, background);
        for (int32_t y = rect.uly / 4; y < rect.lry / 4; y++)
            for (int32_t x = rect.ulx / 4; x < rect.lrx / 4; x++) out[y * kSize + x] = color;
        return out;
    }

    void expectPicture(Orva::RenderFramebufferStorage* storage, const std::vector<uint32_t>& expected,
                       const char* frame) {
        const std::vector<uint32_t> drawn = readColor(storage);
        for (uint32_t i = 0; i < kSize * kSize; i++)
            ASSERT_EQ(drawn[i], expected[i]) << frame << ": pixel " << i % kSize << ", " << i / kSize;
    }
};

// Draws one workload three times, changing nothing but waitForPipelines. The counters describe the
// latest frame: one draw left out, then none, then none. The fill has to appear in all three,
// since leaving out a draw must not drop the calls around it.
TEST_F(OnDemandFramebufferRendererTest, AShownFrameLeavesOutADrawWhosePipelineIsNotBuiltAndALaterFrameDrawsIt) {
    // A fill, which needs no pipeline, then a depth-tested and -written
    // rectangle, whose pipeline nothing asked for yet.
    Orva::FramebufferPair& pair = addPair(0x100000);
    DrawCall& fill =
        addCall(Projection::Rectangle, {0, 0, 0, kFill, RenderFlag::SmoothShading | RenderFlag::Rect}, 0, 2);
    fill.fillColor = 0x11223344;
    // 15 quarter pixels are 3.75, which rounds up to 4, so the fill covers pixels 0 to 3 and ends
    // where the rectangle begins.
    fill.rect = FixedRect(0, 0, 4 * 4 - 1, 4 * 4 - 1);  // fill mode: the lower right included
    addUnitSquare();
    const FixedRect area = pixels(4, 4, 12, 12);
    primRect(kZSourcePrim | kZCompare | kZUpdate, area, {0.0f, 1.0f, 0.0f, 1.0f});
    std::vector<Orva::RenderFramebufferStorage*> storages = {storageFor(pair)};

    std::vector<uint32_t> withoutIt(kSize * kSize, rgba(0, 0, 0, 255));
    for (uint32_t y = 0; y < 4; y++)
        for (uint32_t x = 0; x < 4; x++) withoutIt[y * kSize + x] = rgba(0x11, 0x22, 0x33, 0x44);
    std::vector<uint32_t> withIt = withoutIt;
    for (uint32_t y = 4; y < 12; y++)
        for (uint32_t x = 4; x < 12; x++) withIt[y * kSize + x] = rgba(0, 255, 0, 255);

    // Shown only: recorded at once without the rectangle, the fill drawn.
    waitForPipelines = false;
    renderFrame(storages);
    EXPECT_EQ(renderer->drawsLeftOut, 1u);
    EXPECT_EQ(renderer->drawsWithTwin, 0u);
    expectPicture(storages[0], withoutIt, "shown frame");

    // A frame that must be exact waits for it.
    waitForPipelines = true;
    renderFrame(storages);
    EXPECT_EQ(renderer->drawsLeftOut, 0u);
    expectPicture(storages[0], withIt, "exact frame");

    // Built now: the next shown frame draws it.
    waitForPipelines = false;
    renderFrame(storages);
    EXPECT_EQ(renderer->drawsLeftOut, 0u);
    expectPicture(storages[0], withIt, "next shown frame");
}

TEST_F(OnDemandFramebufferRendererTest, AShownFrameAsksForTheMissingPipelineSoThatItIsBuiltBehindIt) {
    Orva::FramebufferPair& pair = addPair(0x100000);
    const FixedRect area = pixels(2, 2, 6, 6);
    primRect(kZSourcePrim | kZCompare, area, {1.0f, 0.0f, 0.0f, 1.0f});
    std::vector<Orva::RenderFramebufferStorage*> storages = {storageFor(pair)};
    waitForPipelines = false;
    renderFrame(storages);
    EXPECT_EQ(renderer->drawsLeftOut, 1u);
    // The frame's ask is what gets it built: waiting here only sees it done
    // (without the ask, an on-demand slot would never be built).
    Orva::RasterShaderUber* uber = shaderCache->getGPUShaderUber();
    {
        // The array of requests is shared with the threads that build pipelines, so it is read
        // under their mutex. The lock is released at the end of this block, before the wait below,
        // since a builder may need it to finish.
        std::lock_guard lock(uber->firstPipelineMutex);
        // The index is that of a draw with depth test, without depth write and with coverage
        // replaced, which matches the kZCompare of the rectangle. It is checked before
        // waitForPipeline, so the request can only have come from the frame.
        EXPECT_TRUE(uber->pipelineRequested[Orva::RasterShaderUber::pipelineStateIndex(true, false, false)]);
    }
    ASSERT_NE(uber->waitForPipeline(true, false, false), nullptr);
    renderFrame(storages);
    EXPECT_EQ(renderer->drawsLeftOut, 0u);
    expectPicture(storages[0], picture(rgba(0, 0, 0, 255), area, rgba(255, 0, 0, 255)), "next shown frame");
}

TEST_F(OnDemandFramebufferRendererTest, AShownFrameDrawsWithTheTwinOfTheOtherCoverageModeWhenOnlyItIsBuilt) {
    // Slot 0 (no depth, coverage replaced) is built; the rectangle adds its
    // coverage, a slot nothing built: its colour comes out the same.
    ASSERT_NE(shaderCache->getGPUShaderUber()->waitForPipeline(false, false, false), nullptr);
    Orva::FramebufferPair& pair = addPair(0x100000);
    const FixedRect area = pixels(8, 0, 16, 8);
    primRect(kCvgAdd, area, {0.0f, 0.0f, 1.0f, 1.0f});
    std::vector<Orva::RenderFramebufferStorage*> storages = {storageFor(pair)};
    waitForPipelines = false;
    renderFrame(storages);
    EXPECT_EQ(renderer->drawsLeftOut, 0u);
    EXPECT_EQ(renderer->drawsWithTwin, 1u);
    const std::vector<uint32_t> drawn = readColor(storages[0]);
    const std::vector<uint32_t> expected = picture(rgba(0, 0, 0, 255), area, rgba(0, 0, 255, 255));
    // The mask drops the top byte, alpha, and compares the three colour channels. The twin treats
    // coverage differently, so nothing is promised about alpha.
    for (uint32_t i = 0; i < kSize * kSize; i++)
        ASSERT_EQ(drawn[i] & 0xFFFFFFu, expected[i] & 0xFFFFFFu) << "pixel " << i % kSize << ", " << i / kSize;
}

// Runs the same fixture with four samples per pixel. The count must be in place before the base
// SetUp, as the library, the shader cache and all targets are made for it there.
class MultisampledFramebufferRendererTest : public FramebufferRendererTest {
protected:
    void SetUp() override {
        sampleCount = 4;
        FramebufferRendererTest::SetUp();
    }
};

TEST_F(MultisampledFramebufferRendererTest, DecalsReadTheMultisampledDepth) {
    constexpr uint32_t kZSourcePrim = 1u << 2, kZCompare = 1u << 4, kZUpdate = 1u << 5, kDecal = 3u << 10;
    // Goes into the flags of the shader description, so that the draws are described for the same
    // four samples as the targets.
    constexpr uint32_t kFourSamples = 2u << 30;
    Orva::FramebufferPair& pair = addPair(0x100000);
    const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
    const auto primRect = [&](uint32_t omL, FixedRect rect, float depth, interop::float4 color) {
        interop::RDPParams params{};
        params.primColor = color;
        params.primDepth = {depth, 0.0f};
        const uint32_t first = uint32_t(workload.drawData.rdpPositions.size() / 4);
        DrawCall& call =
            addCall(Projection::Rectangle,
                    {prim.low, prim.high, omL, kNoDither, RenderFlag::SmoothShading | RenderFlag::Rect | kFourSamples},
                    first, 2, params);
        call.rect = rect;
        addUnitSquare();
    };
    primRect(kZSourcePrim | kZUpdate, pixels(0, 0, 8, kSize), 0.25f, {1.0f, 0.0f, 0.0f, 1.0f});
    primRect(kZSourcePrim | kZCompare | kDecal, pixels(0, 0, 4, kSize), 0.25f, {0.0f, 1.0f, 0.0f, 1.0f});
    std::vector<Orva::RenderFramebufferStorage*> storages = {storageFor(pair)};
    renderFrame(storages);
    // Edges share their pixels' samples; the pixels inside are whole.
    const std::vector<uint32_t> drawn = readColor(storages[0]);
    // One column is checked in each band: 2 in the decal, 6 in the part of the first rectangle it
    // leaves free and 12 in the background. They lie away from the bands' borders, and row 0 is
    // left out for the same reason.
    for (uint32_t y = 1; y < kSize; y++) {
        EXPECT_EQ(drawn[y * kSize + 2], rgba(0, 255, 0, 255)) << y;
        EXPECT_EQ(drawn[y * kSize + 6], rgba(255, 0, 0, 255)) << y;
        EXPECT_EQ(drawn[y * kSize + 12], rgba(0, 0, 0, 255)) << y;
    }
}

// Looks at the instances that addFramebuffer makes, without drawing. It covers the aspect stretch
// of a rectangle, the image shape that turns it off, and a call limit of zero, which still takes a
// framebuffer entry but adds neither an instance nor a raster scene.
TEST_F(FramebufferRendererTest, PairsBecomeInstancesWithinTheirLimits) {
    const Orva::ShaderDescription flat{0, 0, 0, kNoDither, RenderFlag::Rect};
    struct Case {
        const char* name;
        FixedRect drawn;
        float source, target;
        uint32_t maxGameCalls;
        size_t instances;
        float stretch;  // of the rectangle's width in the target
    };
    const Case cases[] = {
        {"a 4:3 image stretches to 16:9", FixedRect(0, 0, 321 * 4, 240 * 4), 4.0f / 3.0f, 16.0f / 9.0f, UINT32_MAX, 1,
         0.75f},
        {"a square image keeps its width", FixedRect(0, 0, 320 * 4, 320 * 4), 4.0f / 3.0f, 16.0f / 9.0f, UINT32_MAX, 1,
         1.0f},
        {"no calls taken", FixedRect(0, 0, 321 * 4, 240 * 4), 4.0f / 3.0f, 16.0f / 9.0f, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workload.begin(1);
        Orva::FramebufferPair& pair = addPair(0x100000);
        pair.drawColorRect = c.drawn;
        DrawCall& call = addCall(Projection::Rectangle, flat, 0, 2);
        call.rect = pixels(100, 10, 140, 20);
        // Replaces the 16 by 16 scissor that addCall sets, outside of which this rectangle would
        // lie.
        call.scissor = pixels(0, 0, 320, 240);
        Orva::RenderFramebufferStorage* storage = storageFor(pair);
        renderer->resetFramebuffers(worker.get(), false, 1.0f, multisampling);
        FramebufferRenderer::DrawParams p = drawParams(0, storage);
        p.fbWidth = 320;
        p.resolutionWidth = 320;
        p.resolutionHeight = 240;
        p.aspectRatioSource = c.source;
        p.aspectRatioTarget = c.target;
        p.maxGameCalls = c.maxGameCalls;
        renderer->addFramebuffer(p);
        // The pair uses its framebuffer entry whether or not it drew.
        EXPECT_EQ(renderer->framebufferCount, 1u);
        const FramebufferRenderer::Framebuffer& fb = renderer->framebufferSlots[0];
        ASSERT_EQ(renderer->instanceDrawCalls.size(), c.instances);
        EXPECT_EQ(fb.rasterScenes.size(), c.instances);
        if (c.instances == 0) continue;
        const FramebufferRenderer::InstanceDrawCall& instance = renderer->instanceDrawCalls[0];
        // The stretch is source over target, (4/3) / (16/9) = 0.75, so the 40 pixels of the
        // rectangle become 30. Only x is stretched: the height stays 10 in every row that has an
        // instance.
        EXPECT_FLOAT_EQ(float(instance.screenScale.x) * 320.0f, 40.0f * c.stretch);
        EXPECT_FLOAT_EQ(float(instance.screenScale.y) * 240.0f, 10.0f);
    }
}

// An instance is marked for noise when the option is on, the dither field holds 2 and no depth
// test is set. The negative mark comes on top of the first one and never alone: with the option
// off, asking for it leaves the flags at 0.
TEST_F(FramebufferRendererTest, RectanglesAskForNoisePassesOnlyWithMagicSquareDither) {
    struct Case {
        const char* name;
        uint32_t omH, omL;
        bool noise, negative;
        uint8_t flags;
    };
    const Case cases[] = {
        {"noise dither", 2u << 6, 0, true, false, FramebufferRenderer::kPostBlendNoise},
        {"noise dither, negative pass", 2u << 6, 0, true, true,
         FramebufferRenderer::kPostBlendNoise | FramebufferRenderer::kPostBlendNoiseNegative},
        {"switched off", 2u << 6, 0, false, true, 0},
        {"another dither", 0u << 6, 0, true, false, 0},
        {"depth-tested", 2u << 6, 1u << 4, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workload.begin(1);
        Orva::FramebufferPair& pair = addPair(0x100000);
        addCall(Projection::Rectangle, {0, 0, c.omL, c.omH, RenderFlag::Rect}, 0, 2).rect = pixels(1, 1, 4, 4);
        Orva::RenderFramebufferStorage* storage = storageFor(pair);
        renderer->resetFramebuffers(worker.get(), false, 1.0f, multisampling);
        FramebufferRenderer::DrawParams p = drawParams(0, storage);
        p.postBlendNoise = c.noise;
        p.postBlendNoiseNegative = c.negative;
        renderer->addFramebuffer(p);
        ASSERT_EQ(renderer->instanceDrawCalls.size(), 1u);
        EXPECT_EQ(renderer->instanceDrawCalls[0].flags, c.flags);
    }
}

// The noise is applied over the finished blend, so the test cannot name exact pixels. It bounds
// how far each channel may move, asks that some do move, so that a pass that does nothing fails,
// and requires alpha to stay at 255.
TEST_F(FramebufferRendererTest, NoisePassesMoveBlendedPixelsByAFewLevelsOnly) {
    Orva::FramebufferPair& pair = addPair(0x100000);
    const CombinerWords prim = combinerWords(passThrough(cc::PRIM), passThrough(cc::PRIM));
    // Colour dither 2, alpha dither off, no depth: the passes apply.
    const Orva::ShaderDescription desc{prim.low, prim.high, 0, (2u << 6) | (3u << 4),
                                       RenderFlag::SmoothShading | RenderFlag::Rect};
    interop::RDPParams grey{};
    grey.primColor = {0.5f, 0.5f, 0.5f, 1.0f};
    addCall(Projection::Rectangle, desc, 0, 2, grey).rect = pixels(0, 0, kSize, kSize);
    addUnitSquare();
    postBlendNoise = true;
    Orva::RenderFramebufferStorage* storage = storageFor(pair);
    renderFrame({storage});
    ASSERT_EQ(renderer->instanceDrawCalls.size(), 1u);
    ASSERT_NE(renderer->instanceDrawCalls[0].flags & FramebufferRenderer::kPostBlendNoise, 0);
    const std::vector<uint32_t> drawn = readColor(storage);
    uint32_t moved = 0;
    for (uint32_t i = 0; i < drawn.size(); i++) {
        for (uint32_t c = 0; c < 3; c++) {
            const int level = int((drawn[i] >> (8 * c)) & 0xFF);
            EXPECT_LE(std::abs(level - 128), 12) << "pixel " << i % kSize << ", " << i / kSize;
            // 0.5 of 255 is 127.5, which may be stored as 127 or 128 without any noise, so neither
            // of them counts as moved.
            if (level != 128 && level != 127) moved++;
        }
        EXPECT_EQ(drawn[i] >> 24, 255u) << "pixel " << i % kSize << ", " << i / kSize;
    }
    EXPECT_GT(moved, 0u);
}

// Three calls form one group: mode 1 opens it with the tested vertex, mode 2 closes it, and the
// call between is what gets drawn. Without the program, the drawn call must fall back to its own
// indices and must not carry the flag that reads tested ones.
TEST_F(FramebufferRendererTest, DepthTestGroupsDrawFromTheirOwnIndicesWithoutTheTestProgram) {
    // As on a device that failed to make the program.
    library->rspVertexTestZ.pipeline.reset();
    Orva::FramebufferPair& pair = addPair(0x100000);
    Orva::DrawData& d = workload.drawData;
    d.rspViewports.push_back({{8.0f, 8.0f, 1.0f}, {8.0f, 8.0f, 0.0f}});
    d.rspViewportOrigins.push_back(0x800);
    d.rspClipRatios.insert(d.rspClipRatios.end(), {1, 1, -1, -1});
    pair.changeProjection(1, Projection::Perspective);
    const Orva::ShaderDescription desc{0, 0, 0, kNoDither, RenderFlag::SmoothShading};
    addCall(Projection::Perspective, desc, 0, 1).vertexTestZMode = 1;
    addCall(Projection::Perspective, desc, 3, 2);
    addCall(Projection::Perspective, desc, 9, 1).vertexTestZMode = 2;
    renderer->resetFramebuffers(worker.get(), false, 1.0f, multisampling);
    renderer->addFramebuffer(drawParams(0, storageFor(pair)));
    ASSERT_EQ(renderer->instanceDrawCalls.size(), 3u);
    ASSERT_EQ(renderer->renderIndices.size(), 3u);
    // The opening and closing calls keep an empty instance, so instances and render indices still
    // match the calls one to one.
    EXPECT_EQ(renderer->instanceDrawCalls[0].type, InstanceType::None);
    EXPECT_EQ(renderer->instanceDrawCalls[2].type, InstanceType::None);
    const FramebufferRenderer::InstanceDrawCall& draw = renderer->instanceDrawCalls[1];
    EXPECT_EQ(draw.type, InstanceType::ProjectionDraw);
    EXPECT_EQ(draw.startIndex, 3u);
    EXPECT_EQ(draw.flags & FramebufferRenderer::kReadsVertexTestZ, 0);
    // The viewport covers the square image, which is not wider than tall.
    EXPECT_FLOAT_EQ(float(draw.screenOffset.x), 1.0f / kSize);
    EXPECT_FLOAT_EQ(float(draw.screenOffset.y), -1.0f / kSize);
    EXPECT_EQ(draw.scissor.right, int32_t(kSize));
}

TEST_F(FramebufferRendererTest, DepthTestGroupsReadTheTestedIndicesFromTheirRunningStart) {
    // Without a working program the renderer takes the path of the previous test, and the
    // expectations below would fail for a reason that has nothing to do with the index arithmetic.
    ASSERT_TRUE(library->rspVertexTestZ.pipeline != nullptr && library->rspVertexTestZ.pipeline->isValid());
    Orva::FramebufferPair& pair = addPair(0x100000);
    Orva::DrawData& d = workload.drawData;
    d.rspViewports.push_back({{8.0f, 8.0f, 1.0f}, {8.0f, 8.0f, 0.0f}});
    d.rspViewportOrigins.push_back(0x800);
    d.rspClipRatios.insert(d.rspClipRatios.end(), {1, 1, -1, -1});
    pair.changeProjection(1, Projection::Perspective);
    const Orva::ShaderDescription desc{0, 0, 0, kNoDither, RenderFlag::SmoothShading};
    DrawCall& test = addCall(Projection::Perspective, desc, 6, 1);
    test.vertexTestZMode = 1;
    test.vertexTestZIndex = 42;
    addCall(Projection::Perspective, desc, 9, 2);
    addCall(Projection::Perspective, desc, 15, 3);
    addCall(Projection::Perspective, desc, 24, 1).vertexTestZMode = 2;
    renderer->resetFramebuffers(worker.get(), false, 2.0f, multisampling);
    renderer->addFramebuffer(drawParams(0, storageFor(pair)));
    ASSERT_EQ(renderer->instanceDrawCalls.size(), 4u);
    const FramebufferRenderer::InstanceDrawCall& pass = renderer->instanceDrawCalls[0];
    EXPECT_EQ(pass.type, InstanceType::VertexTestZ);
    EXPECT_EQ(pass.vertexTestZ.vertexIndex, 42u);
    // The group's indices follow the test call's own triangle.
    EXPECT_EQ(pass.vertexTestZ.faceIndicesStart, 9u);
    EXPECT_EQ(pass.vertexTestZ.indexStart, 0u);
    EXPECT_EQ(pass.triangleCount, 5u);
    // Start positions in the tested indices, not in the calls' own, which are 9 and 15. The first
    // draw has two triangles and so takes six indices, which puts the second at 6.
    const uint32_t starts[2] = {0, 6};
    for (uint32_t i = 0; i < 2; i++) {
        const FramebufferRenderer::InstanceDrawCall& draw = renderer->instanceDrawCalls[1 + i];
        EXPECT_EQ(draw.type, InstanceType::ProjectionDraw);
        EXPECT_EQ(draw.startIndex, starts[i]);
        EXPECT_NE(draw.flags & FramebufferRenderer::kReadsVertexTestZ, 0);
    }
    EXPECT_EQ(renderer->instanceDrawCalls[3].type, InstanceType::None);
}

// With no colour target, a fill can only be meant for the depth image, so it has to become a depth
// clear. The upper 16 bits of the fill colour, 0xFFFC, are the depth word, which is converted to
// the float that the clear uses.
TEST_F(FramebufferRendererTest, FillsWithoutAColourTargetClearDepth) {
    Orva::FramebufferPair& pair = addPair(0x100000);
    DrawCall& call = addCall(Projection::Rectangle, {0, 0, 0, kFill, RenderFlag::Rect}, 0, 2);
    call.fillColor = 0xFFFC0000;
    call.rect = pixels(0, 0, kSize, kSize);
    Orva::RenderFramebufferStorage* storage = storageFor(pair);
    // Borrows the depth target of the full storage and leaves the colour target unset. The target
    // is still owned by the fixture's vector, and nothing is recorded from this storage, so it may
    // live on the stack.
    Orva::RenderFramebufferStorage depthOnly;
    depthOnly.depthTarget = storage->depthTarget;
    renderer->resetFramebuffers(worker.get(), false, 1.0f, multisampling);
    renderer->addFramebuffer(drawParams(0, &depthOnly));
    ASSERT_EQ(renderer->instanceDrawCalls.size(), 1u);
    const FramebufferRenderer::InstanceDrawCall& clear = renderer->instanceDrawCalls[0];
    EXPECT_TRUE(clear.clearDepth);
    EXPECT_FLOAT_EQ(clear.clearValue[0], Orva::ColorConverter::D16::toF(0xFFFC));
    EXPECT_EQ(clear.clearRect.right, int32_t(kSize));
}

TEST_F(FramebufferRendererTest, TheTextureSetGrowsByHalfAgainAndRewritesOnAReplacementSwitch) {
    renderer->resetFramebuffers(worker.get(), false, 1.0f, multisampling);
    renderer->updateTextureCache(textureCache.get());
    renderer->endFramebuffers(worker.get(), &buffers->drawBuffers, &buffers->outputBuffers, false);
    // With an empty cache the set still has one slot; it is never made with zero.
    EXPECT_EQ(renderer->textureSetSize, 1u);
    renderer->waitForUploaders();

    std::vector<uint8_t> bytes(16, 0);
    textureCache->queueGPUUploadTMEM(7, 1, bytes.data(), int(bytes.size()), 1, 1, 0, Orva::LoadTile(), false);
    textureCache->waitForGPUUploads();
    renderer->updateTextureCache(textureCache.get());
    renderer->endFramebuffers(worker.get(), &buffers->drawBuffers, &buffers->outputBuffers, false);
    // One texture is there, but the set gets three slots, so that the next few textures do not
    // each force a new set. The versions below are kept per texture and not per slot, hence a
    // single entry.
    EXPECT_EQ(renderer->textureSetSize, 3u);
    ASSERT_EQ(renderer->textureSetVersions.size(), 1u);
    EXPECT_NE(renderer->textureSetVersions[0], 0u);
    EXPECT_EQ(renderer->textureSetCacheVersion, renderer->cacheVersion);
    renderer->waitForUploaders();

    // The set is kept; switching replacements forgets what it holds, and
    // the next update writes every slot again.
    {
        // The map is shared with the cache's upload threads, so it is changed under its mutex. The
        // lock ends with the block, before updateTextureCache reads the map again.
        std::lock_guard lock(textureCache->textureMapMutex);
        textureCache->textureMap.replacementMapEnabled = !textureCache->textureMap.replacementMapEnabled;
    }
    renderer->updateTextureCache(textureCache.get());
    // Compared by address: the set is large enough, so the same object must be kept. What shows
    // the rewrite is that the stored versions and the stored switch agree with the snapshot again.
    const Orva::RasterTextureArraySet* before = renderer->textureSet.get();
    renderer->endFramebuffers(worker.get(), &buffers->drawBuffers, &buffers->outputBuffers, false);
    EXPECT_EQ(renderer->textureSet.get(), before);
    EXPECT_EQ(renderer->textureSetVersions[0], renderer->textureVersions[0]);
    EXPECT_EQ(renderer->textureSetReplacementsEnabled, renderer->replacementsEnabled);
    renderer->waitForUploaders();
}

TEST_F(FramebufferRendererTest, TileCopiesTakeFreeSlotsFirstAndKeepTilesWhoseCopyIsGone) {
    renderer->updateTextureCache(textureCache.get());
    // Set by hand after the snapshot, to stand for a cache with two holes in twelve slots. Free
    // slots are taken from the back of the list, 9 and then 4. The third copy finds none left and
    // gets slot 12, which raises the count to 13.
    renderer->freeDestinationIndices = {4, 9};
    renderer->textureCount = 12;

    auto images = std::make_shared<Orva::TileCopyImages>();
    images->texture = device->createTexture(RenderTextureDesc::Texture2D(8, 4, 1, RenderFormat::R8G8B8A8_UNORM));
    images->width = 8;
    images->height = 4;
    for (uint64_t id : {1u, 2u, 3u}) {
        Orva::FramebufferManager::TileCopy& copy = framebufferManager.tileCopy(id);
        copy.images = images;
        copy.width = 8;
        copy.height = 4;
        copy.ulScaleS = true;
        copy.texelShift[0] = 2;
        copy.texelMask[1] = 3;
    }
    std::vector<Orva::DrawCallTile> tiles(4);
    for (uint32_t i = 0; i < 4; i++) {
        tiles[i].valid = true;
        tiles[i].tileCopyUsed = true;
        tiles[i].tmemHashOrId = i + 1;  // id 4 has no copy
        tiles[i].tileCopyWidth = 4;
        tiles[i].tileCopyHeight = 4;
    }
    std::vector<interop::GPUTile> gpuTiles(4);
    // A value to recognise later. Tile 3 names id 4, for which there is no copy, so createGPUTiles
    // must leave it untouched, and 77 has to survive the call.
    gpuTiles[3].textureIndex = 77;
    gpuTiles[0].flags = 0xE0;
    renderer->createGPUTiles(tiles.data(), 4, gpuTiles.data(), framebufferManager, textureCache.get(), 1);
    EXPECT_EQ(gpuTiles[0].textureIndex, 9u);
    EXPECT_EQ(gpuTiles[1].textureIndex, 4u);
    EXPECT_EQ(gpuTiles[2].textureIndex, 12u);
    EXPECT_EQ(renderer->textureCount, 13u);
    EXPECT_EQ(gpuTiles[3].textureIndex, 77u);
    // The tile started with 0xE0, so the three low bits are set for the copy and the upper bits
    // are kept, not overwritten.
    EXPECT_EQ(gpuTiles[0].flags, 0xE7u);
    EXPECT_EQ(gpuTiles[1].flags & Orva::GPUTileFromCopy, Orva::GPUTileFromCopy);
    EXPECT_FLOAT_EQ(gpuTiles[0].tcScale.x, 2.0f);
    EXPECT_FLOAT_EQ(gpuTiles[0].ulScale.x, 2.0f);
    // The vertical scale is 1, since 4 rows of the copy stand for 4 of the tile and ulScaleT is
    // not set.
    EXPECT_FLOAT_EQ(gpuTiles[0].ulScale.y, 1.0f);
    EXPECT_FLOAT_EQ(gpuTiles[0].texelShift.x, 2.0f);
    EXPECT_EQ(gpuTiles[0].texelMask.y, 3u);
    EXPECT_FLOAT_EQ(gpuTiles[0].textureDimensions.x, 8.0f);
    // One barrier and one view for each copy, even though the three share a single texture here.
    // The tile without a copy adds none.
    EXPECT_EQ(renderer->textureBarriers.size(), 3u);
    EXPECT_EQ(renderer->dynamicTextureViews.size(), 3u);
}

// The limit counts calls from the start of the pair, and calls that draw nothing use it up too.
// With 3, calls 0 and 1 are spent on the empty projection and call 2 is the one that draws. With 2
// nothing is left, and with 5 all three draw.
TEST_F(FramebufferRendererTest, ACallLimitCountsTheCallsOfProjectionsWithNothingToDraw) {
    // Calls 0 and 1 lie in a projection without a scissor, calls 2 to 4 in
    // the next: with the first three calls let through, one of them draws.
    const Orva::ShaderDescription flat{0, 0, 0, kNoDither, RenderFlag::Rect};
    const struct {
        uint32_t maxGameCalls;
        size_t instances;
    } cases[] = {{3, 1}, {2, 0}, {5, 3}, {UINT32_MAX, 3}};
    for (const auto& c : cases) {
        workload.begin(1);
        Orva::FramebufferPair& pair = addPair(0x100000);
        pair.drawColorRect = pixels(0, 0, kSize, kSize);
        for (int i = 0; i < 2; i++) addCall(Projection::Rectangle, flat, 0, 2).rect = pixels(0, 0, 4, 4);
        // Removes the scissor once both calls are in the projection, so it has calls but no area
        // to draw in.
        pair.projections[0].scissorRect.reset();
        // The type differs from the two rectangles, so addCall opens a second projection for these
        // three, which keeps its scissor.
        for (int i = 0; i < 3; i++) addCall(Projection::Triangle, flat, 0, 2);
        Orva::RenderFramebufferStorage* storage = storageFor(pair);
        renderer->resetFramebuffers(worker.get(), false, 1.0f, multisampling);
        FramebufferRenderer::DrawParams p = drawParams(0, storage);
        p.maxGameCalls = c.maxGameCalls;
        renderer->addFramebuffer(p);
        EXPECT_EQ(renderer->instanceDrawCalls.size(), c.instances) << c.maxGameCalls;
    }
}

}  // namespace
}  // namespace kiln::test
