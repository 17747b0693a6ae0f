/*
 * Exercises the renderer's state object against a fixture with console memory, a workload ring and
 * RSP and RDP records. The tests follow a draw's path: register changes mark attributes,
 * checkDrawState() closes a call that holds triangles, loadDrawState() captures the marked
 * attributes and the tiles, flush() files the call under the open pair, submitFramebufferPair()
 * registers the drawn images, and fullSync() closes the frame and moves to the next slot. That
 * order matters: triangles belong to the state captured before them. Later tests cover settings,
 * interrupts, memory dumps and the search for CPU writes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "zadove_test/renderer_fixture.h"

namespace {

using Orva::DrawAttribute;
using Orva::DrawCall;
using Orva::FixedRect;
using Orva::FramebufferPair;
using Orva::Projection;

constexpr uint32_t kColorAddress = 0x100000;
constexpr uint32_t kDepthAddress = 0x200000;
constexpr uint32_t kOneCycle = 0u << 20, kTwoCycle = 1u << 20, kCopyCycle = 2u << 20, kFillCycle = 3u << 20;
constexpr uint32_t kTextureLOD = 1u << 16;

// A combine word as the call holds it (command word 0 in the low half) with
// one combiner input set, the input's bit position counted with word 1 as
// the low 32 bits.
uint64_t combineWith(uint32_t shift, uint64_t value) {
    // combineWith(52, 1) sets bit 52, which is bit 20 of command word 0, so the result is
    // 0x100000; combineWith(0, 1) belongs to word 1 and gives 1 << 32.
    const uint64_t standard = value << shift;
    return (standard >> 32) | ((standard & 0xFFFFFFFF) << 32);
}

// The tests set registers directly and have to mark the matching attribute by hand, which the
// helpers below do for the other mode and the tiles. A register attribute set without its mark
// isn't captured.
class StateTest : public zadove::test::RendererTest {
protected:
    FramebufferPair& pair() { return workload().currentFramebufferPair(); }

    void openPair(Projection::Type type = Projection::Perspective) {
        // The image has 320 pixels of 16 bits to a row, so a row is 640 bytes; the sizes expected
        // below rest on that.
        workload().addFramebufferPair(kColorAddress, 0, 2, 320, kDepthAddress);
        pair().changeProjection(0, type);
    }

    // What every draw does: close the call when the state changed, capture,
    // then add its triangles.
    void draw(uint32_t triangles) {
        // The check must come before the count: triangles added first would be closed into the
        // call that holds the old state.
        if (state->checkDrawState()) state->loadDrawState();
        state->drawCall.triangleCount += triangles;
    }

    uint32_t recordedCalls() const {
        uint32_t calls = 0;
        const Orva::Workload& w = const_cast<StateTest*>(this)->workload();
        // Looks at the first slot even when no pair is counted, so a call filed there by mistake
        // would show.
        for (uint32_t p = 0; p < std::max(w.fbPairCount, 1u); p++) calls += w.fbPairs[p].gameCallCount;
        return calls;
    }

    void setOtherMode(uint32_t high, uint32_t low = 0) {
        rdp().otherMode.H = high;
        rdp().otherMode.L = low;
        state->updateDrawStatusAttribute(DrawAttribute::OtherMode);
    }

    Orva::LoadTile& setTile(uint32_t index, uint8_t fmt, uint8_t siz, uint16_t line, uint16_t tmem = 0) {
        Orva::LoadTile& tile = rdp().tiles[index];
        // Starts from a default tile, so nothing carries over from an earlier case. The mark is
        // set before a caller fills in the rest, which works because the tile is read at the next
        // loadDrawState().
        tile = Orva::LoadTile();
        tile.fmt = fmt;
        tile.siz = siz;
        tile.line = line;
        tile.tmem = tmem;
        state->updateDrawStatusAttribute(DrawAttribute::Texture);
        return tile;
    }

    // Captures the tiles of one copy-mode draw (one tile) of tile 0.
    const Orva::DrawCallTile& captureOneTile() {
        state->drawCall.textureOn = 1;
        // Copy mode samples exactly one tile whatever the combiner holds. The high bits set
        // earlier, such as the TLUT mode, are kept, while the low word becomes 0.
        setOtherMode(kCopyCycle | rdp().otherMode.H);
        state->loadDrawState();
        // The reference points into the workload's tile list, so read it before the next capture
        // adds to that list.
        return drawData().callTiles.at(state->drawCall.tileIndex);
    }
};

TEST_F(StateTest, AfterConstructionAndResetEveryAttributeIsChanged) {
    // 28 attribute bits, all set, so that the first draw captures everything.
    EXPECT_EQ(state->drawStatus.changed, 0x0FFFFFFFu);
    // Each field is moved off its initial value first, so that the checks after reset() prove
    // something.
    state->drawStatus.reset();
    state->spriteCommand = 5;
    state->lightsPresent = true;
    state->displayListAddress = 0x1000;
    state->checkRDRAMPending = false;
    state->reset();
    EXPECT_EQ(state->drawStatus.changed, 0x0FFFFFFFu);
    EXPECT_EQ(state->spriteCommand, 0u);
    EXPECT_FALSE(state->lightsPresent);
    EXPECT_EQ(state->displayListAddress, 0u);
    EXPECT_TRUE(state->checkRDRAMPending);
}

TEST_F(StateTest, ResetDrawCallEmptiesTheCallButKeepsKeyAndConvert) {
    DrawCall& call = state->drawCall;
    call.combine = 1;
    call.fillColor = 2;
    call.triangleCount = 3;
    call.rect = FixedRect(0, 0, 4, 4);
    call.rectLeftOrigin = 0;
    call.indexBound = 7;
    call.rdpParams.envColor = {1, 1, 1, 1};
    call.rdpParams.keyCenter = {0.5f, 0.25f, 0.125f};
    call.rdpParams.convertK[5] = 99;
    state->resetDrawCall();
    EXPECT_EQ(call.combine, 0u);
    EXPECT_EQ(call.fillColor, 0u);
    EXPECT_EQ(call.triangleCount, 0u);
    EXPECT_TRUE(call.rect.isNull());
    EXPECT_EQ(call.rectLeftOrigin, 0x800);
    EXPECT_EQ(call.indexBound, 0xFFFFu);
    EXPECT_EQ(call.rdpParams.envColor.x, 0.0f);
    EXPECT_EQ(call.rdpParams.keyCenter.y, 0.25f);
    EXPECT_EQ(call.rdpParams.convertK[5], 99);
    EXPECT_EQ(state->drawStatus.changed, 0x0FFFFFFFu);
}

TEST_F(StateTest, CheckDrawStateClosesOnlyACallThatHoldsTriangles) {
    openPair();
    // A change with an empty call closes nothing.
    EXPECT_TRUE(state->checkDrawState());
    EXPECT_EQ(recordedCalls(), 0u);
    // Clears the marks left from construction; until then each check would return true.
    state->loadDrawState();
    // No change: the call keeps accumulating.
    state->drawCall.triangleCount = 2;
    // The return value says whether state must be captured, not whether a call was closed: it was
    // true above with nothing recorded and is false here with two triangles held.
    EXPECT_FALSE(state->checkDrawState());
    EXPECT_EQ(recordedCalls(), 0u);
    // A change closes it.
    state->updateDrawStatusAttribute(DrawAttribute::FillColor);
    EXPECT_TRUE(state->checkDrawState());
    EXPECT_EQ(recordedCalls(), 1u);
    EXPECT_EQ(state->drawCall.triangleCount, 0u);
}

TEST_F(StateTest, DrawsWithoutAChangeShareOneCall) {
    openPair();
    draw(1);
    draw(2);
    draw(1);
    state->flush();
    ASSERT_EQ(recordedCalls(), 1u);
    EXPECT_EQ(pair().projections[0].gameCalls[0].callDesc.triangleCount, 4u);
}

TEST_F(StateTest, FlushRecordsTheCallAndPreparesTheNext) {
    openPair();
    rsp().noN = true;
    rsp().cullBothMask = 0x3000;
    rsp().shadingSmoothMask = 0x200;
    rdp().combineStack[0] = 0xABCD;
    draw(2);
    DrawCall& call = state->drawCall;
    call.rectDsdx = 0x400;
    call.rectDtdy = 0x400;
    call.indexBound = 12;
    call.minWorldIndex = 1;
    call.maxWorldIndex = 4;
    state->updateDrawStatusAttribute(DrawAttribute::EnvColor);
    state->flush();

    ASSERT_EQ(pair().gameCallCount, 1u);
    const Orva::GameCall& stored = pair().projections[0].gameCalls[0];
    EXPECT_EQ(stored.callDesc.callIndex, 0u);
    EXPECT_EQ(stored.callDesc.triangleCount, 2u);
    EXPECT_EQ(stored.callDesc.combine, 0xABCDu);
    EXPECT_EQ(stored.callDesc.rspByte, 1);
    EXPECT_EQ(stored.callDesc.rspWords[0], 0x3000u);
    EXPECT_EQ(stored.callDesc.rspWords[1], 0x200u);
    EXPECT_EQ(stored.callDesc.minWorldIndex, 1u);
    // The call stores what was marked when it closed: draw() had cleared the other marks, so only
    // EnvColor, bit 13, is left.
    EXPECT_EQ(stored.drawStatus.changed, 1u << 13);
    EXPECT_EQ(workload().gameCallCount, 1u);

    EXPECT_EQ(call.triangleCount, 0u);
    EXPECT_EQ(call.indexBound, 0xFFFFu);
    EXPECT_EQ(call.rectDsdx, 0);
    EXPECT_EQ(call.rectDtdy, 0);
    EXPECT_EQ(call.loadOperationCount, 0u);
    // Highest minimum and lowest maximum form an empty range, which the first index used replaces
    // on both ends.
    EXPECT_EQ(call.minWorldIndex, 0xFFFFFFFFu);
    EXPECT_EQ(call.maxWorldIndex, 0u);
    // The captured state stays for the next call.
    EXPECT_EQ(call.combine, 0xABCDu);

    // Call indices run across pairs.
    workload().addFramebufferPair(kColorAddress + 0x40000, 0, 2, 320, kDepthAddress);
    pair().changeProjection(0, Projection::Rectangle);
    // The count is set directly, so the captured state is reused and just the index is in
    // question: call 0 of this pair is call 1 of the workload.
    call.triangleCount = 2;
    state->flush();
    EXPECT_EQ(pair().projections[0].gameCalls[0].callDesc.callIndex, 1u);
    EXPECT_EQ(workload().gameCallCount, 2u);
}

TEST_F(StateTest, FlushWithoutTrianglesRecordsNothing) {
    openPair();
    state->flush();
    EXPECT_EQ(recordedCalls(), 0u);
    EXPECT_EQ(workload().gameCallCount, 0u);
}

TEST_F(StateTest, LoadDrawStateCopiesOnlyTheChangedAttributes) {
    Orva::RDP& r = rdp();
    Orva::RSP& s = rsp();
    // Each value differs from what the reset call holds, so a copy that was made can't be mistaken
    // for one that wasn't.
    r.combineStack[0] = 0x1111;
    r.otherMode.L = 0x33;
    r.otherMode.H = 0x22;
    s.geometryModeStack[0] = 0x44;
    r.primColorStack[0] = hlslpp::float4(0.1f, 0.2f, 0.3f, 0.4f);
    r.primLODStack[0] = hlslpp::float4(0.5f, 0.6f, 0, 0);
    r.primDepthStack[0] = hlslpp::float4(0.7f, 0.8f, 0, 0);
    r.envColorStack[0] = hlslpp::float4(1, 0, 0, 0);
    r.fogColorStack[0] = hlslpp::float4(0, 1, 0, 0);
    r.blendColorStack[0] = hlslpp::float4(0, 0, 1, 0);
    r.fillColorStack[0] = 0x55;
    r.convertK[2] = 66;
    r.keyCenter = hlslpp::float4(0.25f, 0, 0, 0);
    r.keyScale = hlslpp::float4(0, 0.75f, 0, 0);
    r.scissorRectStack[0] = FixedRect(4, 8, 12, 16);
    r.scissorModeStack[0] = 2;
    r.scissorLeftOrigins[0] = 0x100;
    r.scissorRightOrigins[0] = 0x200;
    s.objRenderMode = 0x77;
    s.vertexTestZMode = 1;
    s.vertexTestZIndex = 88;
    r.extendedFlags = 0x9;

    const DrawCall& call = state->drawCall;
    // One row per attribute, with a check that its fields reached the call. Where an attribute
    // carries several fields, such as PrimColor with the LOD values, the check wants them
    // together.
    const struct {
        DrawAttribute attribute;
        std::function<bool(const DrawCall&)> copied;
    } cases[] = {
        {DrawAttribute::Combine, [](const DrawCall& c) { return c.combine == 0x1111; }},
        {DrawAttribute::OtherMode, [](const DrawCall& c) { return c.otherModeL() == 0x33 && c.otherModeH() == 0x22; }},
        {DrawAttribute::GeometryMode, [](const DrawCall& c) { return c.geometryMode == 0x44; }},
        {DrawAttribute::PrimColor,
         [](const DrawCall& c) { return c.rdpParams.primColor.w == 0.4f && c.rdpParams.primLOD.y == 0.6f; }},
        {DrawAttribute::PrimDepth,
         [](const DrawCall& c) { return c.rdpParams.primDepth.x == 0.7f && c.rdpParams.primDepth.y == 0.8f; }},
        {DrawAttribute::EnvColor, [](const DrawCall& c) { return c.rdpParams.envColor.x == 1.0f; }},
        {DrawAttribute::FogColor, [](const DrawCall& c) { return c.rdpParams.fogColor.y == 1.0f; }},
        {DrawAttribute::BlendColor, [](const DrawCall& c) { return c.rdpParams.blendColor.z == 1.0f; }},
        {DrawAttribute::FillColor, [](const DrawCall& c) { return c.fillColor == 0x55; }},
        {DrawAttribute::Convert, [](const DrawCall& c) { return c.rdpParams.convertK[2] == 66; }},
        {DrawAttribute::Key,
         [](const DrawCall& c) { return c.rdpParams.keyCenter.x == 0.25f && c.rdpParams.keyScale.y == 0.75f; }},
        {DrawAttribute::Scissor,
         [](const DrawCall& c) {
             return c.scissor.ulx == 4 && c.scissor.lry == 16 && c.scissorMode == 2 && c.scissorLeftOrigin == 0x100 &&
                    c.scissorRightOrigin == 0x200;
         }},
        {DrawAttribute::ObjRenderMode, [](const DrawCall& c) { return c.objRenderMode == 0x77; }},
        {DrawAttribute::Extended, [](const DrawCall& c) { return c.vertexTestZMode == 1 && c.vertexTestZIndex == 88; }},
        {DrawAttribute::ExtendedRDP, [](const DrawCall& c) { return c.extendedRDPFlags == 0x9; }},
    };
    for (size_t i = 0; i < std::size(cases); i++) {
        // Resetting the call marks every attribute again, so the marks are cleared after it and
        // exactly one is set; in the other order all rows would be copied.
        state->resetDrawCall();
        // Key and convert outlive a reset of the call.
        state->drawCall.rdpParams.keyCenter = {};
        state->drawCall.rdpParams.keyScale = {};
        std::fill(std::begin(state->drawCall.rdpParams.convertK), std::end(state->drawCall.rdpParams.convertK), 0);
        state->drawStatus.reset();
        state->updateDrawStatusAttribute(cases[i].attribute);
        state->loadDrawState();
        EXPECT_FALSE(state->drawStatus.isChanged());
        // Checks each row against the one marked: its own fields must have arrived and those of
        // the other 14 must not.
        for (size_t j = 0; j < std::size(cases); j++) {
            EXPECT_EQ(cases[j].copied(call), i == j)
                << "marked " << uint32_t(cases[i].attribute) << ", checked " << uint32_t(cases[j].attribute);
        }
    }
}

TEST_F(StateTest, LightsAttributeRecordsWhetherTheRSPHadLights) {
    rsp().lightCount = 2;
    state->loadDrawState();
    EXPECT_TRUE(state->lightsPresent);
    rsp().lightCount = 0;
    // Without the mark the count of 0 goes unseen and the flag keeps its earlier value.
    state->loadDrawState();
    EXPECT_TRUE(state->lightsPresent);
    state->updateDrawStatusAttribute(DrawAttribute::Lights);
    state->loadDrawState();
    EXPECT_FALSE(state->lightsPresent);
}

TEST_F(StateTest, TileCountFollowsTheCycleTypeAndTheCombinerInputs) {
    // In one-cycle mode the combiner uses the second cycle's inputs, so TEXEL0 in the first counts
    // for nothing. In two-cycle mode the second cycle sees the texels swapped: TEXEL0 there means
    // the second tile, hence 2 tiles, while TEXEL1 there means the first and gives 1. The LOD bit
    // overrides all of this with the level count, even in fill mode.
    const struct {
        const char* name;
        uint32_t otherModeH;
        uint64_t combine;
        uint8_t levels;
        uint32_t tiles;
    } cases[] = {
        {"fill", kFillCycle, combineWith(52, 1), 1, 0},
        {"copy", kCopyCycle, 0, 1, 1},
        {"one cycle, nothing textured", kOneCycle, 0, 1, 0},
        {"one cycle, TEXEL1 in the second cycle", kOneCycle, combineWith(37, 2), 1, 1},
        {"one cycle, TEXEL0 only in the first cycle", kOneCycle, combineWith(52, 1), 1, 0},
        {"one cycle, TEXEL0_ALPHA as multiplier", kOneCycle, combineWith(32, 8), 1, 1},
        {"one cycle, TEXEL1_ALPHA as multiplier", kOneCycle, combineWith(32, 9), 1, 1},
        {"one cycle, alpha d TEXEL0", kOneCycle, combineWith(0, 1), 1, 1},
        {"two cycles, TEXEL0 in the second cycle", kTwoCycle, combineWith(0, 1), 1, 2},
        {"two cycles, TEXEL1 in the first cycle", kTwoCycle, combineWith(12, 2), 1, 2},
        {"two cycles, TEXEL1_ALPHA multiplier first", kTwoCycle, combineWith(47, 9), 1, 2},
        {"two cycles, TEXEL0 in the first cycle", kTwoCycle, combineWith(15, 1), 1, 1},
        {"two cycles, TEXEL1 in the second cycle", kTwoCycle, combineWith(24, 2), 1, 1},
        {"two cycles, nothing textured", kTwoCycle, 0, 1, 0},
        {"texture LOD takes the level count", kFillCycle | kTextureLOD, 0, 3, 3},
        {"texture LOD without levels", kOneCycle | kTextureLOD, combineWith(37, 1), 0, 0},
    };
    for (uint32_t t = 0; t < 8; t++) setTile(t, 0, 2, 8);
    for (const auto& c : cases) {
        // Tiles are appended call after call, so each row's index is the list's size before it,
        // also when the row adds none.
        const size_t before = drawData().rdpTiles.size();
        state->drawCall.textureLevels = c.levels;
        rdp().combineStack[0] = c.combine;
        // After the first row just Combine and OtherMode are marked, so those two alone must be
        // enough to count the tiles again.
        state->updateDrawStatusAttribute(DrawAttribute::Combine);
        setOtherMode(c.otherModeH);
        state->loadDrawState();
        EXPECT_EQ(state->drawCall.tileCount, c.tiles) << c.name;
        EXPECT_EQ(state->drawCall.tileIndex, before) << c.name;
        EXPECT_EQ(drawData().rdpTiles.size(), before + c.tiles) << c.name;
        EXPECT_EQ(drawData().callTiles.size(), before + c.tiles) << c.name;
    }
}

TEST_F(StateTest, TilesWrapPastTheEighthAndALine0TileIsInvalid) {
    setTile(7, 0, 2, 8);
    setTile(0, 0, 2, 0);
    // Tile numbers are taken modulo 8: the level after tile 7 is tile 0, whose line of 0 makes it
    // invalid.
    state->drawCall.textureTile = 7;
    state->drawCall.textureLevels = 2;
    setOtherMode(kTextureLOD);
    state->loadDrawState();
    ASSERT_EQ(state->drawCall.tileCount, 2u);
    const Orva::DrawCallTile& first = drawData().callTiles[state->drawCall.tileIndex];
    const Orva::DrawCallTile& second = drawData().callTiles[state->drawCall.tileIndex + 1];
    EXPECT_TRUE(first.valid);
    EXPECT_EQ(first.loadTile.line, 8);
    EXPECT_FALSE(second.valid);
    // An invalid tile still takes up its slot, so that index plus level finds the right tile.
    EXPECT_EQ(drawData().rdpTiles[state->drawCall.tileIndex + 1].stride, 0u);
}

TEST_F(StateTest, TileCaptureFillsTheRDPTileAndTheCallTile) {
    Orva::LoadTile& tile = setTile(0, 2, 1, 4, 0x80);
    tile.palette = 3;
    tile.cms = 1;
    tile.masks = 5;
    tile.shifts = 1;
    tile.cmt = 0;
    tile.maskt = 0;
    // Shifts up to 10 divide and larger ones multiply: 1 gives 1/2 and 12 gives 2 to the power 16
    // - 12, which is 16.
    tile.shiftt = 12;
    tile.uls = 8;
    tile.ult = 4;
    // Tile corners are inclusive and in quarter texels: (132 - 8) / 4 + 1 = 32 texels across and
    // (64 - 4) / 4 + 1 = 16 down.
    tile.lrs = 8 + 31 * 4;
    tile.lrt = 4 + 15 * 4;
    rdp().tileReplacementHashes[0] = 0xFEED;
    setOtherMode(0x8000);
    const Orva::DrawCallTile& callTile = captureOneTile();
    const interop::RDPTile& rdpTile = drawData().rdpTiles[state->drawCall.tileIndex];
    EXPECT_TRUE(callTile.valid);
    EXPECT_EQ(callTile.tlut, 0x8000u);
    // No vertex has been seen yet, so the range starts inverted and the first coordinate sets both
    // ends.
    EXPECT_EQ(callTile.minTexcoord[0], INT32_MAX);
    EXPECT_EQ(callTile.maxTexcoord[1], INT32_MIN);
    EXPECT_EQ(callTile.sampleWidth, 32);
    EXPECT_EQ(callTile.sampleHeight, 16);
    EXPECT_EQ(callTile.tmemHashOrId, 0xFEEDu);
    EXPECT_FALSE(callTile.tileCopyUsed);
    EXPECT_EQ(rdpTile.fmt, 2u);
    EXPECT_EQ(rdpTile.siz, 1u);
    EXPECT_EQ(rdpTile.stride, 32u);
    EXPECT_EQ(rdpTile.address, 0x400u);
    EXPECT_EQ(rdpTile.palette, 3u);
    // A mask is stored as its size, 2 to the power 5, with 0 kept for no mask.
    EXPECT_EQ(rdpTile.masks, 32u);
    EXPECT_EQ(rdpTile.maskt, 0u);
    EXPECT_EQ(rdpTile.shifts, 0.5f);
    EXPECT_EQ(rdpTile.shiftt, 16.0f);
    EXPECT_EQ(rdpTile.uls, 8.0f);
    EXPECT_EQ(rdpTile.ult, 4.0f);
    EXPECT_EQ(rdpTile.lrs, float(8 + 31 * 4));
    EXPECT_EQ(rdpTile.lrt, float(4 + 15 * 4));
    // Without a mask an axis clamps.
    EXPECT_EQ(rdpTile.cms, 1u);
    EXPECT_EQ(rdpTile.cmt, 2u);

    // With the texture switch off only the first texel is sampled.
    state->drawCall.textureOn = 0;
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
    state->loadDrawState();
    const interop::RDPTile& off = drawData().rdpTiles[state->drawCall.tileIndex];
    EXPECT_EQ(off.lrs, 8.0f);
    EXPECT_EQ(off.lrt, 4.0f);
    // The lower right corner moves onto the upper left, and the clamp bit joins the mirror bit: 1
    // | 2 = 3.
    EXPECT_EQ(off.cms, 3u);
    EXPECT_EQ(off.cmt, 2u);
}

TEST_F(StateTest, SampleSizesFollowMaskAndClamp) {
    // A mask of 4 repeats every 16 texels: with clamping, a 32-texel tile is cut to 16 and an
    // 8-texel tile stays at 8.
    const struct {
        uint16_t ul, lr;
        uint8_t mask, cm;
        uint16_t size;
    } cases[] = {
        {0, 31 * 4, 0, 0, 32},                        // no mask: the tile's width
        {8, 4, 0, 0, 1},                              // lr before ul: one texel
        {0, 31 * 4, 4, 2, 16},                        // clamped mask: the smaller
        {0, 7 * 4, 4, 2, 8},   {0, 7 * 4, 4, 0, 16},  // wrapping mask: the mask
        {0, 7 * 4, 4, 1, 16},                         // mirror is not clamp
    };
    for (const auto& c : cases) {
        Orva::LoadTile& tile = setTile(0, 0, 2, 8);
        tile.uls = c.ul;
        tile.lrs = c.lr;
        tile.masks = c.mask;
        tile.cms = c.cm;
        tile.ult = c.ul;
        tile.lrt = c.lr;
        tile.maskt = c.mask;
        tile.cmt = c.cm;
        const Orva::DrawCallTile& callTile = captureOneTile();
        EXPECT_EQ(callTile.sampleWidth, c.size) << c.ul << " " << c.lr << " " << int(c.mask) << " " << int(c.cm);
        EXPECT_EQ(callTile.sampleHeight, c.size);
    }
}

TEST_F(StateTest, TilesThatCanSamplePastTMEMReadItRaw) {
    // A tile reaches (rows - 1) x stride plus the bytes of one row, with a stride of line x 8. The
    // limit is 4096 bytes, or 2048 when a TLUT takes the upper half or 32-bit texels are split
    // over both halves. That split is why a 32-bit row counts 32 x 2 = 64 bytes, and 15 x 128 + 64
    // = 1984.
    const struct {
        uint8_t fmt, siz;
        uint16_t line, width, height;
        uint32_t tlut;
        bool raw;
    } cases[] = {
        {0, 2, 16, 64, 32, 0, false},                                   // 31 × 128 + 128 = 4096 bytes: just fits
        {0, 2, 16, 64, 33, 0, true},                                    // 4224 bytes
        {0, 3, 16, 32, 16, 0, false},                                   // 32-bit RGBA: 1984 of 2048
        {0, 3, 16, 32, 17, 0, true},                                    // 2112 bytes
        {2, 1, 8, 64, 32, 0x8000, false},                               // with a TLUT: 31 × 64 + 64 = 2048
        {2, 1, 8, 64, 33, 0x8000, true},  {2, 1, 8, 64, 33, 0, false},  // without one, 4096 are available
    };
    for (const auto& c : cases) {
        Orva::LoadTile& tile = setTile(0, c.fmt, c.siz, c.line);
        tile.lrs = uint16_t((c.width - 1) * 4);
        tile.lrt = uint16_t((c.height - 1) * 4);
        setOtherMode(c.tlut);
        const Orva::DrawCallTile& callTile = captureOneTile();
        EXPECT_EQ(callTile.rawTMEM, c.raw) << int(c.siz) << " " << c.width << "x" << c.height << " tlut " << c.tlut;
    }
}

TEST_F(StateTest, NativeSamplerByAddressModes) {
    // A sampler number is 3 x the S mode + the T mode + 1, with wrap 0, mirror 1 and clamp 2:
    // clamp with mirror is 3 x 2 + 1 + 1 = 8. A native clamp works at the texture's edge, so a
    // masked tile must be as wide as its mask; 16 texels against a mask of 32 give 0 instead.
    const struct {
        uint8_t cms, masks, cmt, maskt;
        uint16_t lrs;
        uint32_t sampler;
    } cases[] = {
        {0, 5, 0, 5, 31 * 4, 1},  // wrap, wrap
        {0, 5, 1, 5, 31 * 4, 2},  // wrap, mirror
        {0, 5, 2, 5, 31 * 4, 3},  // wrap, clamp: the height fits the mask
        {1, 5, 0, 5, 31 * 4, 4},  // mirror, wrap
        {1, 5, 3, 5, 31 * 4, 6},  // mirror, mirror-clamp counts as clamp
        {2, 5, 0, 5, 31 * 4, 7},  // clamp matching its mask
        {0, 0, 0, 0, 31 * 4, 9},  // no masks: both clamp
        {2, 5, 0, 5, 15 * 4, 0},  // clamp narrower than the mask: emulated
        {3, 4, 1, 5, 15 * 4, 8},  // clamp 16 against mask 16
    };
    for (const auto& c : cases) {
        Orva::LoadTile& tile = setTile(0, 0, 2, 8);
        tile.cms = c.cms;
        tile.masks = c.masks;
        tile.cmt = c.cmt;
        tile.maskt = c.maskt;
        tile.lrs = c.lrs;
        tile.lrt = 31 * 4;
        captureOneTile();
        EXPECT_EQ(drawData().rdpTiles[state->drawCall.tileIndex].nativeSampler, c.sampler)
            << int(c.cms) << "/" << int(c.masks) << " " << int(c.cmt) << "/" << int(c.maskt) << " lrs " << c.lrs;
    }
}

TEST_F(StateTest, LoadOperationsSinceTheLastCaptureBelongToTheCall) {
    openPair();
    drawData().loadOperations.resize(2);
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
    draw(1);
    EXPECT_EQ(state->drawCall.loadOperationStart, 0u);
    EXPECT_EQ(state->drawCall.loadOperationCount, 2u);
    // More loads before the call closes widen its range (a change with an
    // empty call, or before the first triangle).
    state->drawCall.triangleCount = 0;
    drawData().loadOperations.resize(3);
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
    draw(1);
    // The start stays at 0: the call hasn't been filed, so it still owns the first two loads.
    EXPECT_EQ(state->drawCall.loadOperationStart, 0u);
    EXPECT_EQ(state->drawCall.loadOperationCount, 3u);
    state->flush();
    drawData().loadOperations.resize(4);
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
    draw(1);
    // The flush ended the last range at 3, so this call begins there: 4 - 3 = 1 load.
    EXPECT_EQ(state->drawCall.loadOperationStart, 3u);
    EXPECT_EQ(state->drawCall.loadOperationCount, 1u);
    // A capture without new loads leaves an empty range after the last.
    state->flush();
    state->updateDrawStatusAttribute(DrawAttribute::Combine);
    draw(1);
    EXPECT_EQ(state->drawCall.loadOperationStart, 4u);
    EXPECT_EQ(state->drawCall.loadOperationCount, 0u);
}

TEST_F(StateTest, ATileLoadedFromAFramebufferSamplesItsTileCopy) {
    openPair();
    std::vector<Orva::FramebufferManager::RegionIterator> regions;
    // The region's 128 words are the 16 rows of 8 words that the tile below covers.
    state->framebufferManager.insertRegionsTMEM(kColorAddress, 0, 128, 511, false, false, &regions);
    // The iterators lead to the manager's own records, so the edits below are what the capture
    // finds.
    ASSERT_EQ(regions.size(), 1u);
    regions[0]->tile.address = kColorAddress;
    regions[0]->tile.siz = 2;
    regions[0]->tile.fmt = 0;
    regions[0]->tile.right = 32;
    regions[0]->tile.bottom = 16;
    regions[0]->tile.lineWidth = 32;
    // The copy's id takes the place of the TMEM hash in tmemHashOrId, and tileCopyUsed tells which
    // of the two it holds.
    regions[0]->tileCopyId = 7;

    Orva::LoadTile& tile = setTile(0, 0, 2, 8);  // 32 texels of 16 bits
    tile.lrs = 31 * 4;
    tile.lrt = 15 * 4;
    rdp().tileReplacementHashes[0] = 0xBEEF;
    const Orva::DrawCallTile& copied = captureOneTile();
    EXPECT_TRUE(copied.tileCopyUsed);
    EXPECT_EQ(copied.tmemHashOrId, 7u);
    EXPECT_EQ(copied.tileCopyWidth, 32);
    EXPECT_EQ(copied.tileCopyHeight, 16);
    EXPECT_EQ(copied.reinterpretSiz, 2);
    EXPECT_FALSE(copied.reinterpret);
    // A tile copy gets no native sampler, though the same tile has one below as an ordinary
    // texture.
    EXPECT_EQ(drawData().rdpTiles[state->drawCall.tileIndex].nativeSampler, 0u);

    // Without GPU copies the tile is an ordinary texture.
    emulatorConfig.copyWithGPU = false;
    state->updateDrawStatusAttribute(DrawAttribute::Texture);
    const Orva::DrawCallTile& plain = captureOneTile();
    EXPECT_FALSE(plain.tileCopyUsed);
    EXPECT_EQ(plain.tmemHashOrId, 0xBEEFu);
    EXPECT_NE(drawData().rdpTiles[state->drawCall.tileIndex].nativeSampler, 0u);
}

TEST_F(StateTest, ATileOverAnUnsynchronisedRegionAsksThePairToSync) {
    openPair();
    // The last flag is what sets this region apart from the one above: it makes the tile and its
    // open pair ask for a sync.
    state->framebufferManager.insertRegionsTMEM(kColorAddress, 0, 16, 511, false, true, nullptr);
    setTile(0, 0, 2, 8);
    rdp().tiles[0].lrs = 31 * 4;
    const Orva::DrawCallTile& callTile = captureOneTile();
    EXPECT_TRUE(callTile.syncRequired);
    EXPECT_TRUE(pair().syncRequired);
}

TEST_F(StateTest, FlushFeedsTheLightsOfALitCallToItsProjection) {
    openPair();
    // Light 0 is the sun; the ambient light sits right after the directional ones, at index
    // lightCount.
    Orva::RSP::Light& sun = rsp().lights[0];
    sun.words[0] = 0xFF000000 | 0x01;  // red, with a point-light marker
    // The direction's y byte is 127, the largest signed value, which becomes 1.0.
    sun.words[2] = 0x007F0000;
    rsp().lights[1].words[0] = 0x33333300;  // the ambient light
    rsp().lightCount = 1;
    draw(1);
    state->flush();
    const Orva::LightManager& lights = pair().projections[0].lightManager;
    ASSERT_EQ(lights.directionals.size(), 1u);
    EXPECT_EQ(lights.directionals[0].direction.y, 1.0f);
    EXPECT_EQ(lights.ambientCount, 1);

    // Point lighting skips the marked light, only with a microcode that has
    // it and geometry-mode bit 22.
    Orva::GBI gbi;
    gbi.pointLighting = 1;
    interpreter.currentGBI = &gbi;
    rsp().geometryModeStack[0] = 0x00400000;
    pair().changeProjection(1, Projection::Perspective);
    // Without draw() nothing here loads the new geometry mode into the call, so flush() has to
    // take bit 22 from the RSP.
    state->drawCall.triangleCount = 1;
    state->flush();
    EXPECT_TRUE(pair().projections[1].lightManager.directionals.empty());
    EXPECT_EQ(pair().projections[1].lightManager.ambientCount, 1);

    // An unlit call feeds nothing.
    rsp().lightCount = 0;
    // Lights must be marked, or the flag from the first capture would still call this one lit.
    state->updateDrawStatusAttribute(DrawAttribute::Lights);
    pair().changeProjection(2, Projection::Perspective);
    draw(1);
    state->flush();
    EXPECT_EQ(pair().projections[2].lightManager.ambientCount, 0);
}

TEST_F(StateTest, VertexTestCallsBetweenBeginAndEndAreCounted) {
    openPair();
    // Each call adds 3 indices per triangle while the test is open: 2 x 3 = 6, then 6 + 3 x 3 =
    // 15. Mode 1 opens it and mode 2 closes it, and neither of those calls counts.
    const struct {
        uint8_t mode;
        uint32_t triangles;
        uint32_t indexCount;
    } calls[] = {
        {0, 5, 0},                           // before the test: not counted
        {1, 1, 0},                           // the begin call itself
        {0, 2, 6},  {0, 3, 15}, {2, 1, 15},  // the end call itself
        {0, 4, 15},
    };
    for (const auto& c : calls) {
        rsp().vertexTestZMode = c.mode;
        // The mark makes draw() load the mode into the call that is about to be filled.
        state->updateDrawStatusAttribute(DrawAttribute::Extended);
        draw(c.triangles);
        state->flush();
        EXPECT_EQ(workload().vertexTestZIndexCount, c.indexCount);
    }
}

TEST_F(StateTest, SpriteCommandsRecordTheirFirstCallAndCount) {
    openPair();
    draw(1);
    state->startSpriteCommand(0xABCD);
    EXPECT_EQ(recordedCalls(), 1u);  // starting closes the call before it
    for (int i = 0; i < 3; i++) {
        state->drawCall.triangleCount = 2;
        state->flush();
        // Starting the same command again keeps its count.
        state->startSpriteCommand(0xABCD);
    }
    // The last call is still open; ending the command files it, so it is the fourth.
    state->drawCall.triangleCount = 2;
    state->endSpriteCommand();
    ASSERT_EQ(workload().spriteCommands.size(), 1u);
    const Orva::SpriteCommand& sprite = workload().spriteCommands[0];
    EXPECT_EQ(sprite.command, 0xABCDu);
    EXPECT_EQ(sprite.callCount, 4u);
    EXPECT_EQ(sprite.firstPair, 0u);
    EXPECT_EQ(sprite.firstProjection, 0u);
    // The record finds the first sprite call by pair, projection and call; it is call 1 because
    // the ordinary draw took 0.
    EXPECT_EQ(sprite.firstCall, 1u);
    EXPECT_EQ(state->spriteCommand, 0u);

    // A command that drew nothing leaves no record; ending twice is harmless.
    state->startSpriteCommand(0x1234);
    state->endSpriteCommand();
    state->endSpriteCommand();
    EXPECT_EQ(workload().spriteCommands.size(), 1u);
}

TEST_F(StateTest, SubmittingAPairRegistersWhatItDrew) {
    openPair();
    state->displayListAddress = 0x3000;
    state->displayListCounter = 4;
    FramebufferPair& first = pair();
    // Rectangles are in quarter pixels, so this covers 100 rows, or 64000 bytes of the image.
    first.drawColorRect = FixedRect(0, 0, 320 * 4, 100 * 4);
    first.ditherCounters[2] = 5;
    first.depthWrite = 1;
    first.drawDepthRect = FixedRect(0, 0, 320 * 4, 80 * 4);
    state->submitFramebufferPair(FramebufferPair::FlushReason::ColorImageChanged);

    EXPECT_EQ(first.flushReason, FramebufferPair::FlushReason::ColorImageChanged);
    EXPECT_EQ(first.displayListAddress, 0x3000u);
    EXPECT_EQ(first.displayListCounter, 4u);
    // Marked as changed so that the next draw opens a new pair instead of adding to a submitted
    // one.
    EXPECT_TRUE(rdp().colorImage.changed);
    EXPECT_TRUE(rdp().depthImage.changed);
    EXPECT_EQ(workload().fbPairSubmitted, 1u);
    // A new framebuffer is a change the pair remembers.
    EXPECT_TRUE(first.colorImage.changed);

    const Orva::Framebuffer* color = state->framebufferManager.find(kColorAddress);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->height, 100u);
    EXPECT_EQ(color->addressEnd, kColorAddress + 640u * 100);
    EXPECT_EQ(color->ditherPatterns[2], 5u);
    EXPECT_EQ(color->RAMHashSize, 640u * 100);
    EXPECT_EQ(color->lastWriteType, Orva::Framebuffer::Type::Color);
    EXPECT_FALSE(color->hasChanges());
    const Orva::Framebuffer* depth = state->framebufferManager.find(kDepthAddress);
    ASSERT_NE(depth, nullptr);
    EXPECT_TRUE(depth->usedAsDepth);
    EXPECT_EQ(depth->lastWriteFmt, 5);
    // The depth image is registered second and gets the later timestamp, which tells who wrote
    // last.
    EXPECT_GT(depth->lastWriteTimestamp, color->lastWriteTimestamp);

    // Nothing left to submit: a second submit changes nothing.
    rdp().colorImage.changed = false;
    state->submitFramebufferPair(FramebufferPair::FlushReason::DepthImageChanged);
    EXPECT_EQ(first.flushReason, FramebufferPair::FlushReason::ColorImageChanged);
    EXPECT_FALSE(rdp().colorImage.changed);
    EXPECT_EQ(workload().fbPairSubmitted, 1u);
}

TEST_F(StateTest, APairThatDrewNothingRegistersNoFramebuffer) {
    openPair();
    state->submitFramebufferPair(FramebufferPair::FlushReason::ColorImageChanged);
    EXPECT_TRUE(state->framebufferManager.framebuffers().empty());
    // The pair still counts as submitted, or it would be offered again at the next submit.
    EXPECT_EQ(workload().fbPairSubmitted, 1u);
}

TEST_F(StateTest, DrawnAreasOutsideTheImageRegisterOnlyWhatTheImageCanHold) {
    // The height is the drawn bottom in quarter pixels rounded up to rows, with the part above the
    // image cut off: 401 / 4 gives 101. The last case, with a bottom over 536 million rows down,
    // is held to 8192.
    const struct {
        FixedRect drawn;
        bool registered;
        uint32_t height;
    } cases[] = {
        {FixedRect(0, -400, 1280, -4), false, 0},            // wholly above the image
        {FixedRect(0, -400, 1280, 401), true, 101},          // from above into row 100
        {FixedRect(0, 0, 1280, INT32_MAX - 8), true, 8192},  // pushed far below by an alignment
    };
    for (const auto& c : cases) {
        // Forgets the framebuffer of the case before, whose height would otherwise still be there
        // to find.
        state->framebufferManager.performDiscards({kColorAddress});
        workload().begin(1);
        openPair();
        pair().drawColorRect = c.drawn;
        state->submitFramebufferPair(FramebufferPair::FlushReason::ColorImageChanged);
        const Orva::Framebuffer* color = state->framebufferManager.find(kColorAddress);
        ASSERT_EQ(color != nullptr, c.registered) << c.drawn.lry;
        if (color != nullptr) {
            EXPECT_EQ(color->height, c.height) << c.drawn.lry;
        }
    }
}

TEST_F(StateTest, FillRectanglesIntoTheNextDepthImageClearIt) {
    // The game clears depth by drawing fill rectangles into it as a colour
    // image, then draws with it as the depth image.
    workload().addFramebufferPair(kDepthAddress, 0, 2, 320, kDepthAddress);
    pair().changeProjection(0, Projection::Rectangle);
    rdp().otherMode.H = kFillCycle;
    state->drawStatus = Orva::DrawStatus(1u << 9);
    draw(2);
    state->flush();
    pair().drawColorRect = FixedRect(0, 0, 1280, 960);
    state->submitFramebufferPair(FramebufferPair::FlushReason::ColorImageChanged);
    openPair();
    // Reading depth from the image is what makes the earlier fills matter; the flag lands on pair
    // 0, which drew them, once this pair is submitted.
    pair().depthRead = 1;
    pair().drawColorRect = FixedRect(0, 0, 1280, 960);
    state->submitFramebufferPair(FramebufferPair::FlushReason::ProcessDisplayListsEnd);
    EXPECT_EQ(workload().fbPairs[0].flags & FramebufferPair::kDepthClearedByFills,
              FramebufferPair::kDepthClearedByFills);
    EXPECT_EQ(workload().fbPairs[1].flags, 0u);
}

TEST_F(StateTest, PendingOperationsGoToTheSubmittedPairRAMChangesFirst) {
    openPair();
    Orva::FramebufferOperation change;
    change.type = Orva::FramebufferOperation::Type::WriteChanges;
    state->framebufferOperations.push_back(change);
    Orva::FramebufferOperation copy;
    copy.type = Orva::FramebufferOperation::Type::TileCopy;
    state->framebufferManager.operations.push_back(copy);
    EXPECT_TRUE(state->hasFramebufferOperationsPending());
    // The two lists merge into the pair, the state's own first. A tile copy that ran before the
    // RAM changes were written would copy old pixels.
    state->submitFramebufferPair(FramebufferPair::FlushReason::ColorImageChanged);
    EXPECT_FALSE(state->hasFramebufferOperationsPending());
    ASSERT_EQ(pair().framebufferOperations.size(), 2u);
    EXPECT_EQ(pair().framebufferOperations[0].type, Orva::FramebufferOperation::Type::WriteChanges);
    EXPECT_EQ(pair().framebufferOperations[1].type, Orva::FramebufferOperation::Type::TileCopy);
}

TEST_F(StateTest, ReturnAddressesAreAStackThatEndsInNull) {
    EXPECT_EQ(state->popReturnAddress(), nullptr);
    for (uint32_t i = 0; i < 100; i++) state->pushReturnAddress(at(0x1000 + 8 * i));
    for (uint32_t i = 100; i-- > 0;) EXPECT_EQ(state->popReturnAddress(), at(0x1000 + 8 * i));
    EXPECT_EQ(state->popReturnAddress(), nullptr);
}

// A plain counter outside the fixture, because the callback takes no argument that could carry
// one; its user sets it to 0 before counting.
int interruptChecks = 0;
void countInterruptCheck() { interruptChecks++; }

TEST_F(StateTest, InterruptsRaiseTheirBitAndAskForACheck) {
    interruptChecks = 0;
    state->checkInterrupts = countInterruptCheck;
    // Bit 2 is set beforehand to prove that other bits are kept: 0x4 | 0x1 = 0x5, then | 0x20 =
    // 0x25.
    miInterrupt = 0x4;
    state->spInterrupt();
    EXPECT_EQ(miInterrupt, 0x5u);
    state->dpInterrupt();
    EXPECT_EQ(miInterrupt, 0x25u);
    EXPECT_EQ(interruptChecks, 2);
    // Without a callback or a register nothing breaks.
    state->checkInterrupts = nullptr;
    state->miInterrupt = nullptr;
    state->spInterrupt();
}

TEST_F(StateTest, ExtendedSettingsLastUntilCleared) {
    state->setRefreshRate(30);
    state->setRenderToRAM(1);
    state->setDitherNoiseStrength(0.25f);
    state->setExtendedRDRAM(true);
    // Wrap points are divided by 4 and kept as floats: 32 / 4 = 8, and below -6 / 4 = -1.5, so
    // sign and fraction survive.
    state->setTexcoordWrapPoint(32, 64);
    EXPECT_EQ(state->refreshRate, 30);
    EXPECT_EQ(state->renderToRAM, 1);
    EXPECT_EQ(state->ditherNoiseStrength, 0.25f);
    EXPECT_TRUE(state->extendedRDRAM);
    EXPECT_EQ(state->texcoordWrapPoint[0], 8.0f);
    EXPECT_EQ(state->texcoordWrapPoint[1], 16.0f);
    EXPECT_EQ(state->texcoordWrapPoint[2], 0.0f);
    state->setTexcoordWrapPoint(-6, 1);
    EXPECT_EQ(state->texcoordWrapPoint[0], -1.5f);
    EXPECT_EQ(state->texcoordWrapPoint[1], 0.25f);
    state->clearExtended();
    // Cleared means all bits set for these two, so 0 stays usable as a setting of its own.
    EXPECT_EQ(state->refreshRate, 0xFFFF);
    EXPECT_EQ(state->renderToRAM, 0xFF);
    EXPECT_EQ(state->ditherNoiseStrength, 1.0f);
    EXPECT_FALSE(state->extendedRDRAM);
    EXPECT_EQ(state->texcoordWrapPoint[0], 8092.0f);
    EXPECT_EQ(state->texcoordWrapPoint[1], 8092.0f);
}

TEST_F(StateTest, ExtendedCommandsAreSwitchedThroughTheInterpreter) {
    state->enableExtendedGBI(0x64);
    EXPECT_EQ(interpreter.extendedOpcode, 0x64);
    state->disableExtendedGBI();
    EXPECT_EQ(interpreter.extendedOpcode, 0);
    state->ext.interpreter = nullptr;
    state->enableExtendedGBI(0x64);
}

TEST_F(StateTest, ConfigurationIsTheHandedOverRecordOrTheDefaults) {
    // Each value is the opposite of its default, so the records and the defaults can't be
    // confused.
    userConfig.developerMode = true;
    enhancementConfig.forceBranch = true;
    emulatorConfig.renderToRAM = false;
    EXPECT_TRUE(state->userConfig().developerMode);
    EXPECT_TRUE(state->enhancementConfig().forceBranch);
    EXPECT_FALSE(state->emulatorConfig().renderToRAM);
    state->ext.userConfig = nullptr;
    state->ext.enhancementConfig = nullptr;
    state->ext.emulatorConfig = nullptr;
    EXPECT_FALSE(state->userConfig().developerMode);
    EXPECT_FALSE(state->enhancementConfig().forceBranch);
    EXPECT_TRUE(state->emulatorConfig().renderToRAM);
    EXPECT_TRUE(state->emulatorConfig().copyWithGPU);
}

TEST_F(StateTest, SetupTakesTheSampleCountIndex) {
    using AA = Orva::UserConfiguration::Antialiasing;
    // The index is the base 2 logarithm of the sample count, 8 samples giving 3. The unknown value
    // 7 comes right after that, and None after 4X, so an index left over from the case before
    // would show.
    const struct {
        AA antialiasing;
        uint32_t index;
    } cases[] = {{AA::MSAA2X, 1}, {AA::MSAA8X, 3}, {AA(7), 0}, {AA::MSAA4X, 2}, {AA::None, 0}};
    for (const auto& c : cases) {
        userConfig.antialiasing = c.antialiasing;
        state->setup(state->ext);
        EXPECT_EQ(state->sampleCountIndex, c.index) << int(c.antialiasing);
    }
}

TEST_F(StateTest, DumpRDRAMWritesTheRawBytesOrNothing) {
    // The process id keeps test runs side by side out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orva_dump_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    rdram.write32(0, 0x11223344);
    // This is the very last byte of 8 MiB; with words in host order it lies at 0x7FFFFF ^ 3 =
    // 0x7FFFFC.
    rdram.write8(0x7FFFFF, 0x5A);
    const std::filesystem::path path = dir / "rdram.bin";
    state->dumpRDRAM(path.c_str());
    ASSERT_EQ(std::filesystem::file_size(path), 0x800000u) << "the whole of it, its last byte too";
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(uint8_t(bytes[0]), 0x44);  // host order, as RDRAM is kept
    EXPECT_EQ(uint8_t(bytes[0x7FFFFF ^ 3]), 0x5A);
    state->dumpRDRAM((dir / "missing" / "rdram.bin").c_str());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

TEST_F(StateTest, FullSyncClosesTheFrameAndBeginsTheNext) {
    openPair();
    draw(2);
    state->setRefreshRate(20);
    state->setDitherNoiseStrength(0.5f);
    state->setTexcoordWrapPoint(8, 8);
    state->enableExtendedGBI(0x64);
    state->checkRDRAMPending = false;
    // Taken before the sync, since workload() moves on to the next ring slot with it.
    Orva::Workload& frame = workload();
    pair().drawColorRect = FixedRect(0, 0, 1280, 960);
    state->fullSync();

    EXPECT_EQ(frame.fbPairs[0].gameCallCount, 1u);
    EXPECT_EQ(frame.fbPairs[0].flushReason, FramebufferPair::FlushReason::ProcessDisplayListsEnd);
    EXPECT_EQ(frame.fbPairSubmitted, 1u);
    EXPECT_EQ(frame.id, 1u);
    EXPECT_EQ(frame.viRefreshRate, 20u);
    // The settings are copied into the frame before they are cleared, so each frame has to set
    // them again.
    EXPECT_EQ(frame.ditherNoiseStrength, 0.5f);
    EXPECT_EQ(frame.texcoordWrapPoint[0], 2.0f);

    EXPECT_EQ(workloadQueue.writeCursor, 1u);
    EXPECT_EQ(workload().id, 2u);
    EXPECT_EQ(workload().fbPairCount, 0u);
    EXPECT_EQ(interpreter.extendedOpcode, 0);
    EXPECT_EQ(state->refreshRate, 0xFFFF);
    EXPECT_EQ(state->texcoordWrapPoint[0], 8092.0f);
    EXPECT_TRUE(state->checkRDRAMPending);
    // The next frame's first draw opens a new pair.
    EXPECT_TRUE(rdp().colorImage.changed);
    // The frame's image is tracked for CPU writes.
    const Orva::Framebuffer* color = state->framebufferManager.find(kColorAddress);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->maxHeight, 240u);
}

TEST_F(StateTest, AnEmptyFrameStillAdvancesTheRing) {
    for (uint32_t frame = 1; frame <= 5; frame++) {
        state->fullSync();
        // Four slots: frame 4 lands on 0 again, while the id keeps counting up and isn't tied to
        // the slot.
        EXPECT_EQ(workloadQueue.writeCursor, frame % 4);
        EXPECT_EQ(workload().id, frame + 1);
    }
    EXPECT_EQ(state->workloadCounter, 5u);
}

TEST_F(StateTest, PendingOperationsWithoutAPairGetOneAtFullSync) {
    // There is no pair to carry the operation, so the sync makes one from this colour image;
    // otherwise the operation would have no place in the frame.
    rdp().colorImage = {0x300000, 0, 2, 320, false};
    state->framebufferManager.operations.emplace_back();
    Orva::Workload& frame = workload();
    state->fullSync();
    ASSERT_EQ(frame.fbPairCount, 1u);
    EXPECT_EQ(frame.fbPairs[0].colorImage.address, 0x300000u);
    EXPECT_EQ(frame.fbPairs[0].framebufferOperations.size(), 1u);
}

TEST_F(StateTest, CheckRDRAMRunsOncePerFrameAndFindsCPUWrites) {
    openPair();
    Orva::Framebuffer* color = state->framebufferManager.get(kColorAddress, 2, 320, 240);
    color->RAMHashSize = 640 * 240;
    // The baseline hash is stored before the CPU write, or there would be no difference to find.
    state->framebufferManager.hashTracking(rdram.data());
    rdram.write32(kColorAddress + 0x100, 0xFFFFFFFF);
    state->discards.push_back(0x700000);
    state->checkRDRAM();
    EXPECT_FALSE(state->checkRDRAMPending);
    ASSERT_EQ(state->changedFramebuffers.size(), 1u);
    EXPECT_EQ(state->changedFramebuffers[0], color);
    EXPECT_TRUE(state->discards.empty());
    // The changed image is stored whole, 153600 bytes, though only four bytes were written.
    ASSERT_EQ(workload().fbStorage.handles.size(), 1u);
    EXPECT_EQ(workload().fbStorage.handles[0].size, 640u * 240);

    // Filed under the pair being built.
    EXPECT_EQ(workload().fbStorage.handles[0].id, 0u);

    // Not again until the next frame asks for it.
    rdram.write32(kColorAddress + 0x104, 0xFFFFFFFF);
    state->checkRDRAM();
    EXPECT_EQ(workload().fbStorage.handles.size(), 1u);
}

TEST_F(StateTest, SnapshotsAreFiledUnderThePairTheNextDrawsLandIn) {
    state->framebufferManager.get(kColorAddress, 2, 320, 240)->RAMHashSize = 640;
    // The id is the number of pairs already submitted: with 3 pairs and 2 submitted, draws still
    // go to pair 2; with all 3 submitted, to pair 3, which doesn't exist yet.
    const struct { uint32_t pairs, submitted, id; } cases[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {3, 2, 2}, {3, 3, 3}};
    for (const auto& c : cases) {
        // Empties the workload with its snapshots, so that one handle per row is expected.
        workload().begin(1);
        for (uint32_t i = 0; i < c.pairs; i++) {
            workload().addFramebufferPair(kColorAddress, 0, 2, 320, kDepthAddress);
            workload().currentFramebufferPair().framebufferOperations.emplace_back();
        }
        workload().fbPairSubmitted = c.submitted;
        // The check before cleared this, and without it checkRDRAM() would do nothing.
        state->checkRDRAMPending = true;
        state->checkRDRAM();
        ASSERT_EQ(workload().fbStorage.handles.size(), 1u);
        EXPECT_EQ(workload().fbStorage.handles[0].id, c.id) << c.pairs << " pairs, " << c.submitted << " submitted";
    }
}

TEST_F(StateTest, AFramebufferPastTheEndOfRDRAMIsOnlyReadAsFarAsRDRAMGoes) {
    // An image at the top of the 16 MiB address space, far past the 8 MiB
    // mapped: checking and storing it must not read outside console memory.
    Orva::Framebuffer* far = state->framebufferManager.get(0xF00000, 2, 320, 240);
    far->RAMHashSize = 640 * 240;
    // 0x7FFF00 lies 0x100 bytes below the end of 8 MiB, so 256 of the image's 153600 bytes can be
    // read.
    Orva::Framebuffer* straddling = state->framebufferManager.get(0x7FFF00, 2, 320, 240);
    straddling->RAMHashSize = 640 * 240;
    state->checkRDRAM();
    const Orva::FramebufferStorage& storage = workload().fbStorage;
    ASSERT_EQ(storage.handles.size(), 2u);
    for (const auto& handle : storage.handles) {
        EXPECT_EQ(handle.size, handle.address == 0x7FFF00 ? 0x100u : 0u);
    }
}

}  // namespace
