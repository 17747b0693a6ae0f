/*
 * Runs the full sync, the step that turns a recorded workload into GPU work, against a fake
 * texture cache and a fake submission that write down what they are asked. A test adds a pair,
 * then calls with their tiles, then loads for the newest call, and ends with state->fullSync();
 * the order matters because calls refer to tiles and loads by their position in shared arrays.
 * During the sync the loads are replayed into TMEM, tiles are named by contents or by tile copy,
 * and textures are uploaded. Two tests stop short of that and call finalizeDrawCallTiles directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zadove_test/files.h"
#include "zadove_test/renderer_fixture.h"

namespace {

using Orva::DrawCall;
using Orva::DrawCallTile;
using Orva::FramebufferOperation;
using Orva::FramebufferPair;
using Orva::LoadOperation;
using Orva::Projection;

constexpr uint32_t kColorAddress = 0x100000;
constexpr uint32_t kDepthAddress = 0x200000;

// Stands in for the real texture cache. It reports no replacements, so textures take the ordinary
// path, and keeps the hash of each upload in order, which lets a test count uploads and reuse a
// hash.
class CountingCache : public Orva::TextureCache {
public:
    bool hasReplacement(uint64_t) const override { return false; }
    void queueGPUUploadTMEM(uint64_t hash, uint64_t, const uint8_t*, int, int, int, uint32_t, const Orva::LoadTile&,
                            bool) override {
        uploads.push_back(hash);
    }
    // Hands out whatever toEvict holds and reports whether that was anything. The list is not
    // emptied here, so the same hashes are evicted at each sync until the test clears it.
    bool evict(uint64_t, std::vector<uint64_t>& evicted) override {
        evicted = toEvict;
        evictions++;
        return !evicted.empty();
    }
    std::vector<uint64_t> uploads;
    std::vector<uint64_t> toEvict;
    int evictions = 0;
};

// The GPU side as the full sync drives it: what it was asked, in order, and
// which pairs had their textures named when it was asked to render.
class RecordingSubmission : public Orva::FrameSubmission {
public:
    void uploadDrawData(Orva::Workload&) override { calls.push_back("upload"); }
    void waitForUbershaders() override { calls.push_back("ubershaders"); }
    void submitUploads() override { calls.push_back("submit"); }
    void beginRenderToRAM(Orva::Workload&) override { calls.push_back("begin"); }
    void renderPairsToRAM(Orva::Workload& workload, uint32_t first, uint32_t end) override {
        std::string named;
        // Writes one digit per tile of the whole workload, not just of the pairs being rendered.
        // The string thus shows how far naming had come at this moment: "100" means that the first
        // of three tiles had its texture and the other two did not.
        for (const DrawCallTile& tile : workload.drawData.callTiles) named += tile.tmemHashOrId != 0 ? '1' : '0';
        calls.push_back("render " + std::to_string(first) + "-" + std::to_string(end) + " named " + named);
    }
    void endRenderToRAM(Orva::Workload&) override { calls.push_back("end"); }
    void uploadRAM(Orva::Framebuffer&, Orva::FramebufferChangePool&, std::vector<FramebufferOperation>& ops) override {
        FramebufferOperation op;
        op.type = FramebufferOperation::Type::WriteChanges;
        ops.push_back(op);
        calls.push_back("uploadRAM");
    }
    std::vector<std::string> calls;
};

class FullSyncTest : public zadove::test::RendererTest {
protected:
    // Both fakes are members of the fixture and the state gets their addresses, so they must be in
    // place before a test's first sync.
    FullSyncTest() {
        state->ext.textureCache = &cache;
        state->ext.frameSubmission = &submission;
    }

    // A pair with one projection of the type.
    FramebufferPair& addPair(uint32_t colorAddress = kColorAddress, Projection::Type type = Projection::Perspective) {
        workload().addFramebufferPair(colorAddress, 0, 2, 320, kDepthAddress);
        FramebufferPair& pair = workload().currentFramebufferPair();
        pair.changeProjection(0, type);
        // The rectangle is in quarter pixels: 1280 by 960 covers 320 by 240, in line with the
        // width of 320 given to the pair above.
        pair.drawColorRect = Orva::FixedRect(0, 0, 1280, 960);
        workload().fbPairSubmitted = workload().fbPairCount;
        return pair;
    }

    // A one-cycle call with its own tiles, appended to the last pair.
    DrawCall& addCall(const std::vector<DrawCallTile>& tiles = {}, uint32_t otherModeL = 0) {
        DrawCall call;
        call.triangleCount = 1;
        call.otherMode = otherModeL;
        // Both start indices are read before anything is appended, so they point at the first
        // entry this call will own. Reading them after the loop would make the call skip its own
        // tiles.
        call.tileIndex = uint32_t(drawData().callTiles.size());
        call.tileCount = uint32_t(tiles.size());
        call.loadOperationStart = uint32_t(drawData().loadOperations.size());
        for (const DrawCallTile& tile : tiles) {
            drawData().callTiles.push_back(tile);
            // rdpTiles grows in step with callTiles, since tileIndex serves as the position in
            // both.
            drawData().rdpTiles.emplace_back();
        }
        FramebufferPair& pair = workload().currentFramebufferPair();
        pair.addGameCall(Orva::GameCall{call, {}});
        Projection& projection = pair.projections[pair.projectionCount - 1];
        // Returns the stored call, not the local one, so that a test can still change it before
        // the sync. The entry is found through the count because the vector may have unused
        // entries at its end. Adding another call can move the storage, so the reference should be
        // used before that.
        return projection.gameCalls[projection.gameCallCount - 1].callDesc;
    }

    // A block load of `texels` 16-bit texels from RDRAM into TMEM word 0,
    // owned by the call.
    void addBlockLoad(DrawCall& call, uint32_t address) {
        LoadOperation op;
        op.type = LoadOperation::Type::Block;
        op.commandTile = 7;
        // Size 2 means 16-bit texels, and lrs is the last texel of the block: 15 + 1 = 16 texels,
        // or the 32 bytes that the tests write at each address.
        op.tile.siz = 2;
        op.tile.lrs = 15;
        op.tile.lrt = 0x800;
        op.texture = {address, 0, 2, 1};
        drawData().loadOperations.push_back(op);
        // The call's loads are a start and a count, so they must lie next to each other. Add them
        // before the next addCall, which takes its own start from the end of the list.
        call.loadOperationCount++;
    }

    // A tile of 16 by 1 texels that matches one block load. The line is counted in 64-bit words, 4
    // * 8 = 32 bytes for 16 texels of two bytes, and the right edge is in quarter texels, 15 * 4 =
    // 60.
    static DrawCallTile textureTile() {
        DrawCallTile tile;
        tile.valid = true;
        tile.loadTile.siz = 2;
        tile.loadTile.line = 4;
        tile.loadTile.lrs = 15 * 4;
        tile.loadTile.lrt = 0;
        tile.sampleWidth = 16;
        tile.sampleHeight = 1;
        return tile;
    }

    CountingCache cache;
    RecordingSubmission submission;
};

// finalizeDrawCallTiles compares the texture coordinates a tile can reach with what its source
// holds. A tile copy is kept if it covers them; otherwise the tile falls back to TMEM and loses
// the copy's id. Oversized sample areas are cut down to the reach, and rawTMEM is dropped when
// that fits.
TEST_F(FullSyncTest, TileExtentsDecideBetweenTileCopiesAndRawTMEM) {
    struct Case {
        const char* name;
        DrawCallTile tile;
        bool tileCopyUsed, rawTMEM;
        uint16_t sampleWidth, sampleHeight;
        uint64_t id;
    };
    const auto tile = [](uint8_t siz, uint16_t line, int32_t maxS, int32_t maxT, bool copy, bool raw,
                         uint16_t sampleWidth) {
        DrawCallTile t;
        t.valid = true;
        t.loadTile.siz = siz;
        t.loadTile.line = line;
        t.loadTile.cms = t.loadTile.cmt = 2;
        // The tile's edges are put far out, at texel 4095, so that clamping does not limit the
        // reach and maxS and maxT decide the result.
        t.loadTile.lrs = t.loadTile.lrt = 4095 * 4;
        t.maxTexcoord[0] = maxS;
        t.maxTexcoord[1] = maxT;
        t.tileCopyUsed = copy;
        t.tmemHashOrId = copy ? 7 : 0;
        t.tileCopyWidth = 64;
        t.tileCopyHeight = 32;
        t.rawTMEM = raw;
        t.sampleWidth = sampleWidth;
        t.sampleHeight = 1;
        return t;
    };
    DrawCallTile rgba32 = tile(3, 16, 63, 3, false, true, 5000);
    rgba32.loadTile.fmt = 0;
    // Clamped with its right edge left of its left one: one column.
    DrawCallTile crossed = tile(2, 8, 63, 3, false, true, 5000);
    crossed.loadTile.uls = 40;
    crossed.loadTile.lrs = 20;
    DrawCallTile masked = tile(2, 8, 63, 3, false, true, 5000);
    // A mask of 4 wraps at 2^4 = 16 texels. With clamping off and coordinates starting at -8, the
    // wrapped part can touch any column, so the width is 16 although maxS is 63.
    masked.loadTile.masks = 4;
    masked.loadTile.cms = 0;
    masked.minTexcoord[0] = -8;
    const Case cases[] = {
        // The copy covers 64 x 32: sampled from it.
        {"covered copy", tile(2, 8, 63, 31, true, true, 64), true, false, 64, 1, 7},
        // One texel row too far: TMEM, named by its contents.
        {"copy too small", tile(2, 8, 63, 33, true, false, 64), false, false, 64, 1, 0},
        // Sample sizes above 4096 are replaced by the reach: 63 x 3 texels
        // of 32 bits fit the 2048 bytes of an RGBA32 tile.
        {"rgba32 fits", rgba32, false, false, 63, 3, 0},
        {"16-bit fits", tile(2, 8, 63, 3, false, true, 5000), false, false, 63, 3, 0},
        // Reaching below 0 under a mask of 16 samples the whole mask.
        {"masked below zero", masked, false, false, 16, 3, 0},
        {"crossed clamp", crossed, false, false, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawData().callTiles = {c.tile};
        state->finalizeDrawCallTiles(workload());
        const DrawCallTile& out = drawData().callTiles[0];
        EXPECT_EQ(out.tileCopyUsed, c.tileCopyUsed);
        EXPECT_EQ(out.rawTMEM, c.rawTMEM);
        // Sizes up to 4096 are not recomputed, so the expected size is compared just for the tiles
        // that start at 5000.
        if (c.tile.sampleWidth > 4096) {
            EXPECT_EQ(out.sampleWidth, c.sampleWidth);
            EXPECT_EQ(out.sampleHeight, c.sampleHeight);
        }
        EXPECT_EQ(out.tmemHashOrId, c.id);
    }

    // 32-bit rows that do not fit 2048 bytes keep the slow path, with a
    // warning for the developer.
    userConfig.developerMode = true;
    // The reach of 255 by 15 texels at four bytes each is 15300 bytes, far beyond 2048, so rawTMEM
    // has to stay set.
    DrawCallTile big = tile(3, 32, 255, 15, false, true, 5000);
    drawData().callTiles = {big};
    state->finalizeDrawCallTiles(workload());
    EXPECT_TRUE(drawData().callTiles[0].rawTMEM);
    ASSERT_EQ(workload().commandWarnings.size(), 1u);
    EXPECT_EQ(workload().commandWarnings[0].type, Orva::CommandWarning::TextureTile);
    EXPECT_NE(workload().commandWarnings[0].message.find("can sample more bytes than what TMEM can hold"),
              std::string::npos);
}

TEST_F(FullSyncTest, ClampedTilesWithCrossedCoordinatesWarnOnlyForTheDeveloper) {
    DrawCallTile crossed = textureTile();
    crossed.loadTile.cms = 2;
    crossed.loadTile.uls = 40;
    crossed.loadTile.lrs = 20;
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        userConfig.developerMode = developer;
        workload().commandWarnings.clear();
        drawData().callTiles = {crossed, crossed};
        // The first tile is just as crossed but invalid, so it must be passed over without a
        // warning. The one warning then names tile 1, which shows that the index counts skipped
        // tiles too.
        drawData().callTiles[0].valid = false;
        state->finalizeDrawCallTiles(workload());
        ASSERT_EQ(workload().commandWarnings.size(), developer ? 1u : 0u);
        if (developer) {
            EXPECT_EQ(workload().commandWarnings[0].message,
                      "Texture tile #1: The tile uses horizontal clamp, but the left coordinate is a higher value than "
                      "the right coordinate. Only one column of pixels can be used.");
            EXPECT_EQ(workload().commandWarnings[0].indices[0], 1u);
        }
        EXPECT_TRUE(drawData().callTiles[1].valid);
    }
}

// The three loads overwrite the same TMEM words, so each call's loads must be replayed, and its
// tile hashed, before the next call's loads run. Hashing after all of them would give the three
// tiles one name.
TEST_F(FullSyncTest, EachCallSamplesTMEMAsItWasWhenTheGameDrewIt) {
    for (uint32_t i = 0; i < 32; i++) {
        rdram.write8(0x1000 + i, uint8_t(i + 1));
        rdram.write8(0x2000 + i, uint8_t(i + 100));
        rdram.write8(0x3000 + i, uint8_t(i + 1));
    }
    emulatorConfig.renderToRAM = false;
    addPair();
    const uint32_t addresses[] = {0x1000, 0x2000, 0x3000};
    for (uint32_t address : addresses) addBlockLoad(addCall({textureTile()}), address);
    // Taken before the sync, so that the checks afterwards look at the workload that was synced,
    // whichever one is current by then.
    Orva::Workload& frame = workload();
    state->fullSync();

    const std::vector<DrawCallTile>& tiles = frame.drawData.callTiles;
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_NE(tiles[0].tmemHashOrId, 0u);
    EXPECT_NE(tiles[0].tmemHashOrId, tiles[1].tmemHashOrId);
    // The same texels loaded again name the same texture, uploaded once.
    EXPECT_EQ(tiles[0].tmemHashOrId, tiles[2].tmemHashOrId);
    EXPECT_EQ(cache.uploads.size(), 2u);
    // TMEM is left as the last load made it: the first byte at 0x3000 is 0 + 1 = 1, where the
    // second load had put 100.
    EXPECT_EQ(rdp().TMEM[0], 1);
    EXPECT_EQ(submission.calls, (std::vector<std::string>{"upload", "ubershaders", "submit"}));
    EXPECT_EQ(cache.evictions, 1);
}

// No call here loads anything, so TMEM and with it the hash stay the same over all three frames.
// That makes the upload count depend only on whether the hash is still remembered.
TEST_F(FullSyncTest, EvictedTexturesAreUploadedAgainWhenTheyReturn) {
    emulatorConfig.renderToRAM = false;
    addPair();
    addCall({textureTile()});
    state->fullSync();
    ASSERT_EQ(cache.uploads.size(), 1u);
    cache.toEvict = {cache.uploads[0]};
    addPair();
    addCall({textureTile()});
    state->fullSync();
    cache.toEvict.clear();
    addPair();
    addCall({textureTile()});
    state->fullSync();
    // Known in the second frame, evicted after it, queued again in the third.
    EXPECT_EQ(cache.uploads.size(), 2u);
}

// Reinterpreting a copy makes a new copy with an id of its own. The first two calls ask for the
// same source and target format and share one result; the third differs in format alone and needs
// another. Each tile must end up with the id of the result, not of the source.
TEST_F(FullSyncTest, ReinterpretedTileCopiesAreSharedByWhatTheyAreMadeFrom) {
    emulatorConfig.renderToRAM = false;
    FramebufferPair& pair = addPair();
    DrawCallTile copy = textureTile();
    copy.tileCopyUsed = true;
    copy.tmemHashOrId = state->framebufferManager.findTileCopyId(64, 32);
    copy.tileCopyWidth = 64;
    copy.tileCopyHeight = 32;
    copy.reinterpret = true;
    copy.reinterpretSiz = 2;
    copy.reinterpretFmt = 0;
    copy.loadTile.siz = 1;
    copy.loadTile.fmt = 4;
    DrawCallTile other = copy;
    other.loadTile.fmt = 3;
    addCall({copy});
    addCall({copy});
    addCall({other});
    const uint64_t source = copy.tmemHashOrId;
    Orva::Workload& frame = workload();
    state->fullSync();

    const std::vector<DrawCallTile>& tiles = frame.drawData.callTiles;
    std::vector<const FramebufferOperation*> reinterpretations;
    // The list can hold operations of other types, so the reinterpretations are picked out before
    // they are counted.
    for (const FramebufferOperation& op : pair.framebufferOperations) {
        if (op.type == FramebufferOperation::Type::Reinterpretation) reinterpretations.push_back(&op);
    }
    ASSERT_EQ(reinterpretations.size(), 2u);
    EXPECT_EQ(reinterpretations[0]->srcTileCopyId, source);
    EXPECT_EQ(reinterpretations[0]->srcSiz, 2);
    EXPECT_EQ(reinterpretations[0]->dstSiz, 1);
    EXPECT_EQ(reinterpretations[0]->dstFmt, 4);
    EXPECT_EQ(reinterpretations[1]->dstFmt, 3);
    EXPECT_EQ(tiles[0].tmemHashOrId, reinterpretations[0]->dstTileCopyId);
    EXPECT_EQ(tiles[1].tmemHashOrId, tiles[0].tmemHashOrId);
    EXPECT_EQ(tiles[2].tmemHashOrId, reinterpretations[1]->dstTileCopyId);
    EXPECT_NE(tiles[2].tmemHashOrId, tiles[0].tmemHashOrId);
    EXPECT_NE(tiles[0].tmemHashOrId, source);
    // The next frame starts with none known.
    EXPECT_TRUE(state->framebufferManager.reinterpretedTileCopies.empty());
}

// With the fix on, the left edge of one texel is passed on as a texel shift of 1 and is not
// scaled. With it off, the edge is scaled and the shift stays 0.
TEST_F(FullSyncTest, TheULSFixSamplesEveryStepFromItsTexel) {
    emulatorConfig.renderToRAM = false;
    DrawCallTile copy = textureTile();
    copy.tileCopyUsed = true;
    copy.tmemHashOrId = state->framebufferManager.findTileCopyId(64, 32);
    copy.tileCopyWidth = 64;
    copy.tileCopyHeight = 32;
    copy.reinterpret = true;
    copy.reinterpretSiz = 2;
    copy.loadTile.siz = 1;
    copy.loadTile.uls = 4;  // texel 1
    for (bool fix : {true, false}) {
        SCOPED_TRACE(fix);
        enhancementConfig.reinterpretationFixULS = fix;
        FramebufferPair& pair = addPair();
        // The step has ten fraction bits, so 2 << 10 moves two texels per pixel. It is written to
        // the stored call through the returned reference, before the sync reads it.
        addCall({copy}).rectDsdx = 2 << 10;
        state->fullSync();
        // The second round reinterprets the same copy again. It gets its operation because results
        // are forgotten between frames; were they kept, the list would be empty.
        ASSERT_EQ(pair.framebufferOperations.size(), 1u);
        const FramebufferOperation& op = pair.framebufferOperations[0];
        EXPECT_EQ(op.ulScaleS, !fix);
        EXPECT_EQ(op.texelShift[0], fix ? 1u : 0u);
    }
}

// Naming a tile may depend on what earlier pairs wrote to RDRAM, so the pairs are cut into
// batches. Without GPU copies each pair is a batch. With them a batch ends before a pair that has
// syncRequired: flags 0, 1, 0 give 0-1 and 1-3, and no flags give the single batch 0-3.
TEST_F(FullSyncTest, WithoutCopiesOnTheGPUEveryPairAfterTheFirstReachesRDRAMBeforeTheNextIsNamed) {
    struct Case {
        bool copyWithGPU;
        std::vector<uint8_t> syncFlags;
        std::vector<std::string> expected;
    } const cases[] = {
        {false, {0, 0, 0}, {"begin", "render 0-1 named 100", "render 1-2 named 110", "render 2-3 named 111", "end"}},
        {true, {0, 1, 0}, {"begin", "render 0-1 named 100", "render 1-3 named 111", "end"}},
        {true, {0, 0, 0}, {"begin", "render 0-3 named 111", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copyWithGPU);
        emulatorConfig.copyWithGPU = c.copyWithGPU;
        submission.calls.clear();
        for (uint8_t flag : c.syncFlags) {
            // Each pair gets its own color address, 0x10000 apart, and one call with one tile, so
            // a digit in the recorded string stands for one pair.
            addPair(kColorAddress + 0x10000 * uint32_t(workload().fbPairCount)).syncRequired = flag;
            addCall({textureTile()});
        }
        state->fullSync();
        std::vector<std::string> expected = {"upload"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(submission.calls, expected);
        EXPECT_TRUE(state->renderedToRAM);
    }
}

// The low mode word chooses the values. Depth mode 3 in bits 10 and 11 marks a decal, which gets
// both depth biases. A call that neither compares nor updates depth is lit fully by itself and
// belongs to no light group. The remaining parameters keep their defaults.
TEST_F(FullSyncTest, ExtraParametersFollowTheDepthModes) {
    struct Case {
        const char* name;
        uint32_t omL;
        float depthBias, selfLight;
        uint32_t groupMask;
    } const cases[] = {
        {"decal", 3u << 10 | 0x30, 0.02f, 0.0f, 0xFFFFFFFF},
        {"z compare", 0x10, 0.0f, 0.0f, 0xFFFFFFFF},
        {"z update", 0x20, 0.0f, 0.0f, 0xFFFFFFFF},
        {"no depth", 0, 0.0f, 1.0f, 0},
    };
    addPair();
    for (const Case& c : cases) addCall({}, c.omL);
    Orva::Workload& frame = workload();
    state->fullSync();
    ASSERT_EQ(frame.drawData.extraParams.size(), 4u);
    // There is one entry per call, in the order the calls were added, so the index into cases also
    // finds the parameters.
    for (size_t i = 0; i < 4; i++) {
        SCOPED_TRACE(cases[i].name);
        const interop::ExtraParams& p = frame.drawData.extraParams[i];
        EXPECT_EQ(p.depthOrderBias, cases[i].depthBias);
        EXPECT_EQ(p.depthDecalBias, cases[i].depthBias);
        EXPECT_EQ(p.selfLight.x, cases[i].selfLight);
        EXPECT_EQ(p.lightGroupMaskBits, cases[i].groupMask);
        EXPECT_EQ(p.specularExponent, 5.0f);
        EXPECT_EQ(p.shadowRayBias, 1.0f);
        EXPECT_EQ(p.rspLightDiffuseMix, 0.0f);
    }
}

// Both draw call presets match the call, since neither sets any condition. Attributes merge by
// enabledAttributes: the roughness comes from M2, which alone enables it, while the exponent is
// enabled in both and M1 wins.
TEST_F(FullSyncTest, MatchingPresetsSetTheirMaterialsAndBringTheirLights) {
    Orva::PresetMaterial first, second;
    first.description.specularExponent = 11.0f;
    first.description.enabledAttributes = 0x100;
    first.lightPresetName = "lamp";
    first.lightScale = 2.0f;
    first.lightPrimColorTint = 1.0f;
    first.interpolationEnabled = false;
    second.description.specularExponent = 22.0f;
    second.description.roughnessFactor = 0.5f;
    second.description.enabledAttributes = 0x100 | 0x10;
    state->presetMaterialLibrary.presetMap["M1"] = first;
    state->presetMaterialLibrary.presetMap["M2"] = second;
    Orva::PresetDrawCall a, b;
    a.materialPresetName = "M1";
    b.materialPresetName = "M2";
    state->presetDrawCallLibrary.presetMap["a"] = a;
    state->presetDrawCallLibrary.presetMap["b"] = b;
    Orva::PresetLights lamp;
    lamp.lights["on"].description.position = {1.0f, 2.0f, 3.0f};
    lamp.lights["on"].description.attenuationRadius = 10.0f;
    lamp.lights["on"].description.diffuseColor = {1.0f, 1.0f, 1.0f};
    lamp.lights["off"].enabled = false;
    state->presetLightsLibrary.presetMap["lamp"] = lamp;

    addPair();
    DrawCall& call = addCall();
    call.rdpParams.primColor = {0.5f, 1.0f, 0.25f, 1.0f};
    interop::float4x4 world = {};
    for (int i = 0; i < 4; i++) world.m[i][i] = 1.0f;
    world.m[3][0] = 100.0f;
    // The index is read before the push, so it is that of the matrix added on the next line. The
    // light's position is relative to this transform.
    call.minWorldIndex = uint32_t(drawData().worldTransforms.size());
    drawData().worldTransforms.push_back(world);
    Orva::Workload& frame = workload();
    const size_t lightsBefore = frame.drawData.pointLights.size();
    state->fullSync();

    ASSERT_EQ(frame.drawData.extraParams.size(), 1u);
    const interop::ExtraParams& p = frame.drawData.extraParams[0];
    // Both set the exponent: the preset named first is applied last.
    EXPECT_EQ(p.specularExponent, 11.0f);
    EXPECT_EQ(p.roughnessFactor, 0.5f);
    EXPECT_FALSE(frame.fbPairs[0].projections[0].gameCalls[0].callDesc.interpolationEnabled);
    ASSERT_EQ(frame.drawData.pointLights.size(), lightsBefore + 1);
    const interop::PointLight& light = frame.drawData.pointLights.back();
    // The position is scaled and then moved by the world matrix: 1 * 2 + 100 = 102 and 2 * 2 + 0 =
    // 4. The radius scales too, 10 * 2 = 20. A tint of 1 takes the primitive color in full, so
    // white becomes 0.5 in red and 0.25 in blue.
    EXPECT_EQ(light.position.x, 102.0f);
    EXPECT_EQ(light.position.y, 4.0f);
    EXPECT_EQ(light.attenuationRadius, 20.0f);
    EXPECT_EQ(light.diffuseColor.x, 0.5f);
    EXPECT_EQ(light.diffuseColor.z, 0.25f);
}

// The estimated light is added to the projection's own list, so pointLightCount tells the two
// apart: one for the perspective pair, none for the rectangle pair.
TEST_F(FullSyncTest, TheSunEstimateLightsPerspectiveProjectionsOnly) {
    state->sunEstimateEnabled = true;
    addPair(kColorAddress, Projection::Perspective);
    addCall();
    addPair(kColorAddress + 0x40000, Projection::Rectangle);
    addCall();
    Orva::Workload& frame = workload();
    state->fullSync();
    EXPECT_EQ(frame.fbPairs[0].projections[0].pointLightCount, 1u);
    EXPECT_EQ(frame.fbPairs[1].projections[0].pointLightCount, 0u);
}

// The bytes at 0x3000 repeat those at 0x1000, so the third call produces a hash that has been
// dumped already. The description must keep the address of the first load and not take over the
// later one.
TEST_F(FullSyncTest, DumpsDescribeEachTextureByTheLoadItsCallReplayed) {
    zadove::test::TempDir folder;
    state->dumpTexturesPath = folder.path();
    for (uint32_t i = 0; i < 32; i++) {
        rdram.write8(0x1000 + i, uint8_t(i + 1));
        rdram.write8(0x2000 + i, uint8_t(i + 100));
        rdram.write8(0x3000 + i, uint8_t(i + 1));
    }
    emulatorConfig.renderToRAM = false;
    addPair();
    for (uint32_t address : {0x1000u, 0x2000u, 0x3000u}) addBlockLoad(addCall({textureTile()}), address);
    Orva::Workload& frame = workload();
    state->fullSync();

    const std::vector<DrawCallTile>& tiles = frame.drawData.callTiles;
    ASSERT_EQ(tiles.size(), 3u);
    // The third call names the first one's texture: dumped once, as loaded first.
    for (const auto& [tile, address] : {std::pair{tiles[0], 0x1000}, std::pair{tiles[1], 0x2000}}) {
        char name[32];
        // Dump names start with the hash as 16 hex digits, padded with zeros, so a small hash
        // still finds its file.
        std::snprintf(name, sizeof(name), "%016llx.v5", static_cast<unsigned long long>(tile.tmemHashOrId));
        const auto description =
            nlohmann::json::parse(zadove::test::read_text_file(folder / (std::string(name) + ".rice.json")));
        EXPECT_EQ(description["texture"]["address"], address);
        EXPECT_EQ(description["type"], "Block");
    }
    // Counts all entries in the folder, so a third dump or a stray file would fail the test even
    // though both descriptions are right.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 8);
}

}  // namespace
