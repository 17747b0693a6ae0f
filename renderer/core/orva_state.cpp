/*
 * Gathers RSP and RDP state into one open draw call and files that call in the current workload.
 * Setters mark attributes in drawStatus; checkDrawState closes the open call while it still holds
 * the old values, and loadDrawState then copies what was marked. flush files a call under the open
 * framebuffer pair, and submitFramebufferPair closes the pair and updates the framebuffers it
 * wrote. Workload and present ids come from two counters that the queues wait on. The order
 * matters throughout: state loaded before a flush would be applied to triangles already collected.
 */
#include "orva_state.h"

#include <algorithm>
#include <cstdio>

#include "orva_export.h"
#include "orva_interpreter.h"

namespace Orva {

namespace {

// Marks the low 28 attribute bits, so the first loadDrawState after a reset copies everything.
constexpr uint32_t kAllAttributes = 0x0FFFFFFF;
constexpr uint32_t kOtherModeHTextureLOD = 1u << 16;
constexpr uint32_t kGeometryModePointLighting = 0x00400000;

// The values of the two-bit field at bits 20 and 21 of the high other-mode word, so they cannot be
// renumbered.
enum CycleType : uint32_t { OneCycle = 0, TwoCycle = 1, CopyCycle = 2, FillCycle = 3 };

// The combine word as the call holds it has command word 0 in its low half;
// the combiner fields are numbered with word 1 as the low 32 bits.
uint32_t combinerInput(uint64_t combine, uint32_t shift, uint32_t width) {
    // Swaps the two halves. A shift of 52 then lands on bit 20 of command word 0, and a shift
    // below 32 reads command word 1.
    const uint64_t standard = (combine << 32) | (combine >> 32);
    return uint32_t(standard >> shift) & ((1u << width) - 1u);
}

// The eight inputs of one combiner cycle, colour first and then alpha. The functions below fill it
// by position, so the member order must match their lists.
struct CombinerCycle {
    uint32_t colorA, colorB, colorC, colorD, alphaA, alphaB, alphaC, alphaD;

    // Whether an input reads the texel (1 TEXEL0, 2 TEXEL1); the colour
    // multiplier may also take its alpha (8 TEXEL0_ALPHA, 9 TEXEL1_ALPHA).
    bool uses(uint32_t texel) const {
        for (uint32_t input : {colorA, colorB, colorC, colorD, alphaA, alphaB, alphaC, alphaD}) {
            if (input == texel) return true;
        }
        // Adding 7 turns texel 1 into input 8 and texel 2 into input 9. Only colorC is tested, as
        // those numbers mean other things in the other inputs.
        return colorC == texel + 7;
    }
};

CombinerCycle firstCycle(uint64_t combine) {
    return {combinerInput(combine, 52, 4), combinerInput(combine, 28, 4), combinerInput(combine, 47, 5),
            combinerInput(combine, 15, 3), combinerInput(combine, 44, 3), combinerInput(combine, 12, 3),
            combinerInput(combine, 41, 3), combinerInput(combine, 9, 3)};
}

CombinerCycle secondCycle(uint64_t combine) {
    return {combinerInput(combine, 37, 4), combinerInput(combine, 24, 4), combinerInput(combine, 32, 5),
            combinerInput(combine, 6, 3),  combinerInput(combine, 21, 3), combinerInput(combine, 3, 3),
            combinerInput(combine, 18, 3), combinerInput(combine, 0, 3)};
}

constexpr uint32_t kTexel0 = 1, kTexel1 = 2;

// How many consecutive tiles, from the call's texture tile on, the call can sample. It reads the
// call's combine and other mode, so both must be loaded before.
uint32_t tileCountFor(const DrawCall& call) {
    const uint32_t otherModeH = call.otherModeH();
    // With texture LOD on, each level has its own tile, so the level count decides and the
    // combiner is not looked at.
    if (otherModeH & kOtherModeHTextureLOD) return call.textureLevels;
    switch ((otherModeH >> 20) & 3) {
        case CopyCycle:
            return 1;
        case FillCycle:
            return 0;
        case OneCycle: {
            // One cycle runs the second combiner cycle.
            const CombinerCycle cycle = secondCycle(call.combine);
            return (cycle.uses(kTexel0) || cycle.uses(kTexel1)) ? 1 : 0;
        }
        default: {
            const CombinerCycle first = firstCycle(call.combine);
            const CombinerCycle second = secondCycle(call.combine);
            // In the second cycle the texel names are swapped: TEXEL0 there is the second tile's
            // texel. A call that reads TEXEL0 in both cycles therefore needs two tiles, while
            // TEXEL0 in the first and TEXEL1 in the second need one.
            if (first.uses(kTexel1) || second.uses(kTexel0)) return 2;
            if (first.uses(kTexel0) || second.uses(kTexel1)) return 1;
            return 0;
        }
    }
}

// The texels one axis of a tile can reach, from 10.2 corners. With ul 0 and lr 124 the width is
// 128 >> 2 = 32. Mask 5 also spans 32; if lr were 60, clamping would limit it to 16, while
// wrapping would still reach all 32. Corners in reverse order count as one texel, so the result is
// at least 1.
uint32_t sampleSize(uint16_t ul, uint16_t lr, uint8_t mask, uint8_t cm) {
    const uint32_t width = lr < ul ? 1 : (uint32_t(lr - ul) + 4) >> 2;
    if (mask == 0) return width;
    const uint32_t masked = 1u << std::min<uint8_t>(mask, 15);
    return (cm & 2) ? std::min(width, masked) : masked;
}

// The sampler the raster shaders can use directly, by the S and T address
// modes (0 wrap, 1 mirror, 2 and 3 clamp); 0 when the tile's clamp and mask
// disagree and the shader must emulate the addressing.
uint32_t nativeSamplerFor(const LoadTile& tile) {
    const auto axisFits = [](uint8_t mask, uint8_t cm, uint16_t ul, uint16_t lr) {
        // Without a mask the axis simply clamps, and without the clamp bit it simply wraps or
        // mirrors. Either one is a plain sampler mode.
        if (mask == 0 || (cm & 2) == 0) return true;
        // Clamp and mask together fit only when the tile is exactly one mask period wide: lr 124
        // from 0 is 32 texels, which fits mask 5 but not mask 4.
        return ((int32_t(lr) + 4) >> 2) - (int32_t(ul) >> 2) == (int32_t(1) << std::min<uint8_t>(mask, 15));
    };
    if (!axisFits(tile.masks, tile.cms, tile.uls, tile.lrs) || !axisFits(tile.maskt, tile.cmt, tile.ult, tile.lrt)) {
        return 0;
    }
    // Rows go by S and columns by T. Columns 2 and 3 hold the same value because both modes clamp;
    // for S the std::min below folds 3 into 2. The entries start at 1, which leaves 0 free for
    // emulated addressing.
    static constexpr uint32_t table[3][4] = {{1, 2, 3, 3}, {4, 5, 6, 6}, {7, 8, 9, 9}};
    // An axis without a mask cannot repeat, so it gets the clamp bit: mode 0 with mask 0 becomes
    // 2.
    const uint32_t s = (tile.cms | (tile.masks == 0 ? 2 : 0)) & 3;
    const uint32_t t = (tile.cmt | (tile.maskt == 0 ? 2 : 0)) & 3;
    return table[std::min<uint32_t>(s, 2)][t];
}

// The rows from the image's top to the bottom of a drawn area. Areas are
// clipped to the scissor, which extended alignments can push anywhere: rows
// above the image count as none, and no image is taller than the RDP can
// address.
uint32_t drawnRows(const FixedRect& rect) {
    constexpr int32_t kMaxRows = 8192;
    // Rounds quarter pixels up to whole rows: 960 gives 240 and 961 gives 241. The sum is made in
    // 64 bits so that a coordinate near the 32-bit limit cannot overflow.
    return uint32_t(std::clamp((int64_t(rect.lry) + 3) >> 2, int64_t(0), int64_t(kMaxRows)));
}

template <typename T, size_t N>
const T& stackTop(const T (&stack)[N], int32_t size) {
    // The clamp keeps the read inside the array whatever the size says: 0 gives the first entry,
    // and a size above N gives the last.
    return stack[std::clamp<int32_t>(size - 1, 0, int32_t(N) - 1)];
}

}  // namespace

State::State(uint8_t* rdram_, size_t rdramSize_, uint32_t* miInterrupt_, CheckInterruptsFunction checkInterrupts_)
    : rdram(rdram_), rdramSize(rdramSize_), miInterrupt(miInterrupt_), checkInterrupts(checkInterrupts_) {
    framebufferManager.rdramSize = rdramSize;
    rsp = std::make_unique<RSP>(this);
    rdp = std::make_unique<RDP>(this);
    // Comes last because it calls into both processors, which must exist by then.
    reset();
}

State::~State() = default;

void State::setup(const External& external) {
    ext = external;
    // The raw RDP lists' table lives in the interpreter's manager: without
    // it every raw list would be skipped.
    if (ext.interpreter != nullptr) rdp->setGBI();
    // The GPU objects of the set-up (vertex processor, framebuffer renderer,
    // render framebuffers, multisampling pattern) belong to the GPU side.
    updateRenderFlagSampleCount();
}

// The index is the base-two logarithm of the count, so 8 samples give 3. That is the largest value
// the two flag bits from SampleCountIndexShift up can hold.
void State::updateRenderFlagSampleCount() {
    // Counts other than 1, 2, 4 and 8 leave the index as it was.
    switch (userConfig().msaaSampleCount()) {
        case 1:
            sampleCountIndex = 0;
            break;
        case 2:
            sampleCountIndex = 1;
            break;
        case 4:
            sampleCountIndex = 2;
            break;
        case 8:
            sampleCountIndex = 3;
            break;
        default:
            break;
    }
}

void State::reset() {
    displayListAddress = 0;
    displayListCounter = 0;
    // Makes the next checkRDRAM compare memory again instead of returning at once.
    checkRDRAMPending = true;
    std::fill(std::begin(spriteFirst), std::end(spriteFirst), 0u);
    spriteCallCount = 0;
    lightsPresent = false;
    spriteCommand = 0;
    rsp->reset();
    rdp->reset();
    // Drops the open call without filing it, so triangles that should still be drawn need a
    // flush() before the reset.
    resetDrawCall();
}

void State::resetDrawCall() {
    drawStatus.reset();
    // Key and convert outlive the call: the games set them once, and every
    // call captures them anyway after a reset marks all attributes.
    const interop::RDPParams kept = drawCall.rdpParams;
    // Everything else goes back to its defaults, the triangle count included, so a flush right
    // after this does nothing.
    drawCall = DrawCall();
    // The open call's triangles went with it.
    trianglesOpenAtTaskStart = 0;
    drawCall.rdpParams.keyCenter = kept.keyCenter;
    drawCall.rdpParams.keyScale = kept.keyScale;
    std::copy(std::begin(kept.convertK), std::end(kept.convertK), drawCall.rdpParams.convertK);
    // The fresh call holds defaults, not the processors' state. Marking all attributes makes
    // loadDrawState fill it before the next triangles.
    drawStatus = DrawStatus(kAllAttributes);
}

// Must run before loadDrawState, which clears the marks this looks at. The result reports a change
// even when no triangle was waiting, since the state has to be loaded in that case too.
bool State::checkDrawState() {
    const bool changed = drawStatus.isChanged();
    if (changed && drawCall.triangleCount > 0) flush();
    return changed;
}

// Closes the open call and readies drawCall for the next one. Without triangles it does nothing,
// so it can be called freely. With triangles it needs an open pair that already has a projection,
// as the last projection is indexed below without a check.
void State::flush() {
    if (drawCall.triangleCount == 0) return;
    Workload& workload = currentWorkload();
    FramebufferPair& pair = workload.currentFramebufferPair();

    // These come straight from the RSP at the close of the call and not through loadDrawState, so
    // whatever changes them has to flush first.
    drawCall.rspByte = rsp->noN ? 1 : 0;
    drawCall.rspWords[0] = rsp->cullBothMask;
    drawCall.rspWords[1] = rsp->shadingSmoothMask;
    // Numbers the calls across the whole workload, not within a pair.
    drawCall.callIndex = workload.gameCallCount++;
    pair.addGameCall(GameCall{drawCall, drawStatus});

    Projection& projection = pair.projections[pair.projectionCount - 1];
    if (spriteCommand != 0) {
        if (spriteCallCount == 0) {
            // Notes where the sprite's first call went: pair, projection and call. This runs after
            // addGameCall, so the counts minus one name the call just filed.
            spriteFirst[0] = workload.currentFramebufferPairIndex();
            spriteFirst[1] = pair.projectionCount - 1;
            spriteFirst[2] = projection.gameCallCount - 1;
        }
        spriteCallCount++;
    }

    if (lightsPresent) {
        const GBI* gbi = ext.interpreter != nullptr ? ext.interpreter->currentGBI : nullptr;
        const bool pointLighting =
            gbi != nullptr && gbi->pointLighting != 0 && (rsp->geometryMode() & kGeometryModePointLighting) != 0;
        // Leaves a slot for the ambient light, which sits right after the others. A count of 2
        // handles slots 0 and 1 as lights and slot 2 as ambient.
        const int32_t lightCount = std::clamp<int32_t>(rsp->lightCount, 0, int32_t(RSP::kLightCount) - 1);
        for (int32_t i = 0; i < lightCount; i++) projection.lightManager.processLight(this, uint8_t(i), pointLighting);
        projection.lightManager.processAmbientLight(this, uint8_t(lightCount));
    }

    // The calls between a vertex-test begin and its end are drawn once more
    // by the test pass: count their indices.
    if (drawCall.vertexTestZMode == 1) {
        vertexTestZActive = true;
    } else if (drawCall.vertexTestZMode == 2) {
        vertexTestZActive = false;
    } else if (vertexTestZActive) {
        // The calls that carry the begin and end modes take the branches above and are not
        // counted. Calls of 10 and 4 triangles between them add 30 + 12 = 42 indices.
        workload.vertexTestZIndexCount += 3 * drawCall.triangleCount;
    }

    trianglesInTask += drawCall.triangleCount;
    // Only per-call values are cleared from here on. Combine, colours, scissor and tiles stay, so
    // the next call inherits them and loadDrawState needs to copy just what changes.
    drawCall.rectDsdx = 0;
    drawCall.rectDtdy = 0;
    drawCall.loadOperationStart = loadOperationsCaptured;
    drawCall.loadOperationCount = 0;
    drawCall.triangleCount = 0;
    drawCall.indexBound = 0xFFFF;
    // An inverted range: the first index that arrives replaces both ends.
    drawCall.minWorldIndex = 0xFFFFFFFF;
    drawCall.maxWorldIndex = 0;
}

// Copies the marked attributes from the processors into the open call. Triangles already in the
// call would take on the new values, so checkDrawState has to have closed it first.
void State::loadDrawState() {
    DrawCall& call = drawCall;
    const RDP& r = *rdp;
    const auto changed = [this](DrawAttribute attribute) { return drawStatus.isChanged(attribute); };
    const auto float4Of = [](const hlslpp::float4& v) { return interop::float4{v.x, v.y, v.z, v.w}; };

    if (changed(DrawAttribute::Combine)) call.combine = r.combine();
    // The high word goes in the upper 32 bits, from which the call's otherModeH() gives it back.
    if (changed(DrawAttribute::OtherMode)) call.otherMode = (uint64_t(r.otherMode.H) << 32) | r.otherMode.L;
    if (changed(DrawAttribute::GeometryMode)) call.geometryMode = rsp->geometryMode();
    if (changed(DrawAttribute::PrimColor)) {
        call.rdpParams.primColor = float4Of(stackTop(r.primColorStack, r.stackSize[RDP::PrimColorStack]));
        // The LOD values have no size of their own. They are pushed and popped with the primitive
        // colour, so its size finds them.
        const hlslpp::float4& lod = stackTop(r.primLODStack, r.stackSize[RDP::PrimColorStack]);
        call.rdpParams.primLOD = {lod.x, lod.y};
    }
    if (changed(DrawAttribute::PrimDepth)) {
        const hlslpp::float4& depth = stackTop(r.primDepthStack, r.stackSize[RDP::PrimDepthStack]);
        call.rdpParams.primDepth = {depth.x, depth.y};
    }
    if (changed(DrawAttribute::EnvColor)) {
        call.rdpParams.envColor = float4Of(stackTop(r.envColorStack, r.stackSize[RDP::EnvColorStack]));
    }
    if (changed(DrawAttribute::FogColor)) {
        call.rdpParams.fogColor = float4Of(stackTop(r.fogColorStack, r.stackSize[RDP::FogColorStack]));
    }
    if (changed(DrawAttribute::BlendColor)) {
        call.rdpParams.blendColor = float4Of(stackTop(r.blendColorStack, r.stackSize[RDP::BlendColorStack]));
    }
    if (changed(DrawAttribute::FillColor))
        call.fillColor = stackTop(r.fillColorStack, r.stackSize[RDP::FillColorStack]);
    if (changed(DrawAttribute::Convert))
        std::copy(std::begin(r.convertK), std::end(r.convertK), call.rdpParams.convertK);
    if (changed(DrawAttribute::Key)) {
        call.rdpParams.keyCenter = {r.keyCenter.x, r.keyCenter.y, r.keyCenter.z};
        call.rdpParams.keyScale = {r.keyScale.x, r.keyScale.y, r.keyScale.z};
    }
    if (changed(DrawAttribute::Scissor)) {
        // The rectangle, mode and two origins are four stacks under one size, so they must be
        // pushed and popped together.
        const int32_t size = r.stackSize[RDP::ScissorStack];
        call.scissor = stackTop(r.scissorRectStack, size);
        call.scissorMode = stackTop(r.scissorModeStack, size);
        call.scissorLeftOrigin = stackTop(r.scissorLeftOrigins, size);
        call.scissorRightOrigin = stackTop(r.scissorRightOrigins, size);
    }
    // Kept in the State and not in the call; flush reads it. With a count of 0 the ambient light
    // is skipped as well.
    if (changed(DrawAttribute::Lights)) lightsPresent = rsp->lightCount > 0;
    if (changed(DrawAttribute::ObjRenderMode)) call.objRenderMode = rsp->objRenderMode;
    if (changed(DrawAttribute::Extended)) {
        call.vertexTestZMode = rsp->vertexTestZMode;
        call.vertexTestZIndex = rsp->vertexTestZIndex;
    }
    if (changed(DrawAttribute::ExtendedRDP)) call.extendedRDPFlags = r.extendedFlags;

    // Comes after the copies above because the tile count is worked out from the call's new
    // combine and other mode.
    if (changed(DrawAttribute::Combine) || changed(DrawAttribute::OtherMode) || changed(DrawAttribute::Texture)) {
        loadDrawTiles();
    }
    // Comes last, since the tests above read these marks. Cleared earlier, the tiles would not be
    // loaded.
    drawStatus.clearChanges();
}

// Appends a new run of tile records to the workload and points the open call at it. Calls filed
// before keep their own runs, so a tile changed in mid-frame does not alter what they sample.
void State::loadDrawTiles() {
    DrawCall& call = drawCall;
    Workload& workload = currentWorkload();
    DrawData& drawData = workload.drawData;
    FramebufferPair& pair = workload.currentFramebufferPair();
    const uint32_t otherModeH = call.otherModeH();
    const uint32_t tlut = otherModeH & 0xC000;
    const bool copiesAllowed = emulatorConfig().copyWithGPU;

    const uint32_t count = tileCountFor(call);
    const uint32_t first = uint32_t(drawData.rdpTiles.size());
    call.tileIndex = first;
    call.tileCount = count;
    // Both arrays grow by the same amount and share one index. They are resized before the loop
    // takes references into them, since growing can move the elements.
    drawData.rdpTiles.resize(first + count, interop::RDPTile{});
    drawData.callTiles.resize(first + count, DrawCallTile{});

    for (uint32_t i = 0; i < count; i++) {
        // Tile numbers wrap after 7: a call that starts at tile 7 and needs two takes 7 and 0.
        const uint32_t t = (call.textureTile + i) % 8;
        const LoadTile& tile = rdp->tiles[t];
        DrawCallTile& callTile = drawData.callTiles[first + i];
        interop::RDPTile& rdpTile = drawData.rdpTiles[first + i];
        // A tile with no line length describes no texture. Its entry stays, marked invalid, so the
        // tiles after it keep their places.
        if (tile.line == 0) {
            callTile.valid = false;
            continue;
        }

        const bool rgba32 = tile.fmt == 0 && tile.siz == 3;
        callTile.loadTile = tile;
        callTile.valid = true;
        // Starts as an inverted range, so the first texture coordinate seen sets both ends.
        callTile.minTexcoord[0] = callTile.minTexcoord[1] = INT32_MAX;
        callTile.maxTexcoord[0] = callTile.maxTexcoord[1] = INT32_MIN;
        callTile.tlut = tlut;
        // Turns 64-bit TMEM words into texels: 16 per word for size 0 and 4 for size 2. RGBA32
        // keeps its texels split over the two halves of TMEM, so a word counts for 4 and not 2. A
        // line of 8 words at size 2 is 32 texels.
        const uint32_t lineWidth = uint32_t(tile.line) << (4 - std::min<uint8_t>(tile.siz, 4) + (rgba32 ? 1 : 0));
        const uint32_t width = sampleSize(tile.uls, tile.lrs, tile.masks, tile.cms);
        const uint32_t height = sampleSize(tile.ult, tile.lrt, tile.maskt, tile.cmt);
        callTile.sampleWidth = uint16_t(std::min<uint32_t>(width, 0xFFFF));
        callTile.sampleHeight = uint16_t(std::min<uint32_t>(height, 0xFFFF));

        // Tiles that can sample past what TMEM holds are read from emulated
        // TMEM as it is, wrapping included.
        const uint64_t sampledBytes =
            uint64_t(height - 1) * tile.line * 8 + ((uint64_t(width) << std::min<uint8_t>(tile.siz, 2)) >> 1);
        // RGBA32 and palettes leave half of the 4096 bytes for texels. A 64 by 64 image of size 2
        // with 16 words a line needs 63 * 128 + 128 = 8192 bytes and is read raw; 32 by 32 with 8
        // words needs 2048 and fits either limit.
        const uint64_t tmemLimit = (rgba32 || tlut != 0) ? 2048 : 4096;
        callTile.rawTMEM = sampledBytes > tmemLimit;

        rdpTile.fmt = tile.fmt;
        rdpTile.siz = tile.siz;
        rdpTile.stride = uint32_t(tile.line) * 8;
        rdpTile.address = uint32_t(tile.tmem) * 8;
        rdpTile.palette = tile.palette;
        // The four-bit exponent becomes a size in texels, so 5 gives 32. A zero stays 0 and means
        // no mask, which the clamp bits set below go with.
        rdpTile.masks = tile.masks != 0 ? 1u << std::min<uint8_t>(tile.masks, 15) : 0;
        rdpTile.maskt = tile.maskt != 0 ? 1u << std::min<uint8_t>(tile.maskt, 15) : 0;
        rdpTile.shifts = ShiftScaleMap[tile.shifts & 15];
        rdpTile.shiftt = ShiftScaleMap[tile.shiftt & 15];
        // Kept in the tile descriptor's 10.2 units.
        rdpTile.uls = float(tile.uls);
        rdpTile.ult = float(tile.ult);
        rdpTile.cms = uint32_t(tile.cms) | (tile.masks == 0 ? 2u : 0u);
        rdpTile.cmt = uint32_t(tile.cmt) | (tile.maskt == 0 ? 2u : 0u);
        if (call.textureOn) {
            rdpTile.lrs = float(tile.lrs);
            rdpTile.lrt = float(tile.lrt);
        } else {
            // Without the texture switch only the tile's first texel is seen.
            rdpTile.lrs = rdpTile.uls;
            rdpTile.lrt = rdpTile.ult;
            // Clamping is forced on both axes so that coordinates past the single texel cannot
            // wrap away from it.
            rdpTile.cms |= 2;
            rdpTile.cmt |= 2;
        }

        // The TMEM words the tile can sample; a range that runs past the
        // end of TMEM is taken as all of it.
        uint32_t tmemStart = tile.tmem;
        // The upper half holds the palette or the other half of each RGBA32 texel, so the start is
        // folded into the lower 256 words.
        if (rgba32 || tlut != 0) tmemStart &= 0xFF;
        uint64_t tmemEnd = tmemStart + sampledBytes / 8;
        const uint32_t tmemCap = rgba32 ? 0x100 : 0x200;
        // In words: a start of 0x1C0 plus 0x100 words ends at 0x2C0, beyond 0x200, so the whole 0
        // to 0x200 is checked. That may find overlaps the tile does not have, but misses none.
        if (tmemEnd > tmemCap) {
            tmemStart = 0;
            tmemEnd = tmemCap;
        }
        const FramebufferManager::CheckRegionsResult check = framebufferManager.checkRegionsTMEM(
            tmemStart, uint32_t(tmemEnd), lineWidth, tile.siz, tile.fmt, 0, true, tile.palette);
        callTile.syncRequired = check.pendingOverlap;
        // A copy made on the GPU replaces the TMEM contents only if the configuration allows it.
        // Otherwise the tile falls through to its hash, even when a copy was found.
        if (check.tileCopyId != 0 && copiesAllowed) {
            callTile.tmemHashOrId = check.tileCopyId;
            callTile.tileCopyUsed = true;
            callTile.tileCopyWidth = uint16_t(check.width);
            callTile.tileCopyHeight = uint16_t(check.height);
            callTile.reinterpretSiz = check.siz;
            callTile.reinterpretFmt = check.fmt;
            // With a palette the copied texels are indices and not colours, so they need
            // converting even if size and format agree.
            callTile.reinterpret = tlut != 0 || check.reinterpret;
            // The copy is sampled through the shader's own addressing, for which 0 stands.
            rdpTile.nativeSampler = 0;
        } else {
            callTile.tmemHashOrId = rdp->tileReplacementHashes[t];
            // Passed up to the pair, so that submitFramebufferPair synchronizes the TMEM regions
            // once it has recorded its writes.
            if (check.pendingOverlap) pair.syncRequired = 1;
            rdpTile.nativeSampler = nativeSamplerFor(tile);
        }
    }

    // The loads recorded since the last capture belong to this call.
    const uint32_t loadCount = uint32_t(drawData.loadOperations.size());
    // A workload begun behind the State's back starts its loads from 0.
    if (loadOperationsCaptured > loadCount) loadOperationsCaptured = 0;
    const uint32_t previous = loadOperationsCaptured;
    const uint32_t callCount = call.loadOperationCount;
    // Extends a range the call may already have. With 5 loads captured, 2 of them this call's, and
    // 8 now recorded, it starts at 3 and counts 2 + 8 - 5 = 5, covering 3 to 7. The std::min keeps
    // the unsigned subtraction from wrapping.
    call.loadOperationStart = previous - std::min(callCount, previous);
    call.loadOperationCount = callCount + loadCount - previous;
    loadOperationsCaptured = loadCount;
}

// Runs once for each time the pending flag is raised; further calls return at once until it is
// raised again.
void State::checkRDRAM() {
    if (!checkRDRAMPending) return;
    Workload& workload = currentWorkload();
    // Snapshots are filed under the pair the next draws land in: the open
    // one, or the one after the last submitted.
    const uint32_t pairIndex =
        workload.fbPairSubmitted < workload.fbPairCount ? workload.fbPairCount - 1 : workload.fbPairCount;
    // With 3 pairs of which 2 are submitted, the open pair 2 is used. With all 3 submitted the
    // index is 3, a pair that does not exist yet.
    framebufferManager.storeRAM(workload.fbStorage, rdram, pairIndex);
    framebufferManager.checkRAM(rdram, changedFramebuffers, true);
    // Uploading the images the CPU changed (framebuffer changes recorded
    // into framebufferOperations, with discards) is GPU work, done by the
    // GPU side from changedFramebuffers.
    framebufferManager.performDiscards(discards);
    // Emptied after use, or the next check would discard the same framebuffers again.
    discards.clear();
    checkRDRAMPending = false;
}

// Closes the open pair, and does nothing when every pair is already submitted. The open draw call
// is not flushed here, so its triangles have to be filed before.
void State::submitFramebufferPair(FramebufferPair::FlushReason reason) {
    Workload& workload = currentWorkload();
    if (workload.fbPairSubmitted >= workload.fbPairCount) return;
    const uint32_t pairIndex = workload.currentFramebufferPairIndex();
    FramebufferPair& pair = workload.fbPairs[pairIndex];
    pair.flushReason = reason;
    // Done before the test for drawn rows, so pending operations go with this pair even if it drew
    // nothing.
    flushFramebufferOperations(pair);

    if (!pair.drawColorRect.isEmpty() && drawnRows(pair.drawColorRect) > 0) {
        const uint32_t width = pair.colorImage.width;
        const uint32_t colorHeight = drawnRows(pair.drawColorRect);
        // Writes the pair made into a framebuffer: stamped, and the rows
        // from the top to the drawn bottom are what later CPU-write checks
        // hash.
        const auto recordWrite = [this](Framebuffer* framebuffer, uint32_t height, uint8_t fmt, Framebuffer::Type type,
                                        const FixedRect& rect) {
            const uint32_t size = framebuffer->imageRowBytes(framebuffer->width) * height;
            framebuffer->lastWriteTimestamp = framebufferManager.nextWriteTimestamp();
            // Only grows: a smaller draw later on must not shrink the part of the image that is
            // hashed.
            framebuffer->RAMHashSize = std::max(framebuffer->RAMHashSize, size);
            // The subtraction is signed, so a write larger than what is left ends at 0 instead of
            // wrapping to a huge count.
            framebuffer->RAMBytes = std::max<int64_t>(0, int64_t(framebuffer->RAMBytes) - size);
            framebuffer->lastWriteFmt = fmt;
            framebuffer->lastWriteType = type;
            framebuffer->lastWriteRect = rect;
            framebufferManager.changeRAM(framebuffer, framebuffer->addressStart, framebuffer->addressStart + size);
        };

        Framebuffer* color = framebufferManager.get(pair.colorImage.address, pair.colorImage.siz, width, colorHeight);
        // The pair records whether its image had changes waiting, and the flag is then cleared, so
        // the next pair on this image sees only newer ones.
        pair.colorImage.changed = color->hasChanges() ? 1 : 0;
        color->clearChanged();
        color->addDitherPatterns(pair.ditherCounters);

        Framebuffer* depth = nullptr;
        uint32_t depthHeight = colorHeight;
        if (pair.depthRead || pair.depthWrite) {
            // The depth image is at least as tall as the drawn colour area, since both are used
            // over the same rows.
            if (!pair.drawDepthRect.isEmpty()) depthHeight = std::max(depthHeight, drawnRows(pair.drawDepthRect));
            depth = framebufferManager.get(pair.depthImage.address, 2, width, depthHeight);
            pair.depthImage.changed = depth->hasChanges() ? 1 : 0;
            depth->clearChanged();
            depth->addDitherPatterns(pair.ditherCounters);
            depth->usedAsDepth = true;
            // Games often clear depth by filling the depth image as if it were a colour image.
            // Whether the previous pair did so shows only now, when this pair uses the same
            // address for depth, so the flag is set on that pair afterwards.
            if (pairIndex > 0) {
                FramebufferPair& previous = workload.fbPairs[pairIndex - 1];
                if (previous.gameCallCount > 0 && previous.fillRectOnly &&
                    previous.colorImage.address == pair.depthImage.address) {
                    previous.flags |= FramebufferPair::kDepthClearedByFills;
                }
            }
        }

        recordWrite(color, colorHeight, pair.colorImage.fmt, Framebuffer::Type::Color, pair.drawColorRect);
        // A pair that only tests depth leaves the image's contents as they were, so no write is
        // recorded for it.
        if (depth != nullptr && pair.depthWrite) {
            recordWrite(depth, depthHeight, 5, Framebuffer::Type::Depth, pair.drawDepthRect);
        }
        if (pair.syncRequired) framebufferManager.synchronizeRegionsTMEM();
    }

    pair.displayListAddress = displayListAddress;
    pair.displayListCounter = displayListCounter;
    // The closed pair can take no more draws. Marking both images changed makes the next draw look
    // at them again even if the game does not set them anew.
    rdp->colorImage.changed = true;
    rdp->depthImage.changed = true;
    // Comes last: until this moves on, the pair counts as the open one.
    workload.fbPairSubmitted++;
}

// Moves the waiting operations into the pair. Both source lists are emptied so that no operation
// runs twice.
void State::flushFramebufferOperations(FramebufferPair& pair) {
    // The RAM changes come first: a tile copy made in the same pair must
    // see them.
    pair.framebufferOperations.insert(pair.framebufferOperations.end(), framebufferOperations.begin(),
                                      framebufferOperations.end());
    pair.framebufferOperations.insert(pair.framebufferOperations.end(), framebufferManager.operations.begin(),
                                      framebufferManager.operations.end());
    framebufferOperations.clear();
    framebufferManager.operations.clear();
}

bool State::hasFramebufferOperationsPending() const {
    return !framebufferOperations.empty() || !framebufferManager.operations.empty();
}

// Gives the workload the next id. The counter is raised first, so it equals the newest id handed
// out, which is what updateScreen waits for while paused.
void State::advanceWorkload(Workload& workload, bool paused) {
    workload.id = ++workloadCounter;
    workload.presentId = presentCounter;
    workload.paused = paused;
    // The frame is drawn with the debugger's view as it stands now, also
    // when a paused frame is drawn again.
    workload.debuggerRenderer = debuggerView.renderer;
    workload.debuggerInterpolationWeight = debuggerView.interpolationWeight;
    workload.freeCamera = debuggerView.camera;
}

void State::advancePresent(Present& present, bool paused) {
    present.presentId = ++presentCounter;
    // Ties the present to the newest workload, so advanceWorkload must run first when both are
    // renewed.
    present.workloadId = workloadCounter;
    present.paused = paused;
    present.debuggerFramebufferIndex = debuggerView.renderer.framebufferIndex;
    present.debuggerFramebufferAddress = debuggerView.renderer.framebufferAddress;
}

void State::pushReturnAddress(DisplayList* dl) { returnAddresses.push_back(dl); }

DisplayList* State::popReturnAddress() {
    // An empty stack gives null, as back() on an empty vector is undefined. A caller has to test
    // for it before reading a command.
    if (returnAddresses.empty()) return nullptr;
    DisplayList* dl = returnAddresses.back();
    returnAddresses.pop_back();
    return dl;
}

void State::enableExtendedGBI(uint8_t opcode) {
    if (ext.interpreter != nullptr) ext.interpreter->extendedOpcode = opcode;
}

// Opcode 0 stands for the extended commands being off.
void State::disableExtendedGBI() { enableExtendedGBI(0); }

void State::spInterrupt() {
    // The bit is ORed in so that other pending interrupts survive, and set before the callback so
    // that the callback finds it.
    if (miInterrupt != nullptr) *miInterrupt |= 0x01;
    if (checkInterrupts != nullptr) checkInterrupts();
}

void State::dpInterrupt() {
    if (miInterrupt != nullptr) *miInterrupt |= 0x20;
    if (checkInterrupts != nullptr) checkInterrupts();
}

void State::setRefreshRate(uint16_t rate) { refreshRate = rate; }
void State::setRenderToRAM(uint8_t value) { renderToRAM = value; }
void State::setDitherNoiseStrength(float strength) { ditherNoiseStrength = strength; }
void State::setExtendedRDRAM(bool value) { extendedRDRAM = value; }

void State::setTexcoordWrapPoint(int16_t s, int16_t t) {
    // 10.2 fixed point to texels.
    texcoordWrapPoint[0] = float(s) / 4.0f;
    texcoordWrapPoint[1] = float(t) / 4.0f;
    texcoordWrapPoint[2] = 0.0f;
    texcoordWrapPoint[3] = 0.0f;
}

// Clears the extended state of the State and of both processors together, so none of the three
// keeps a setting the others have dropped.
void State::clearExtended() {
    refreshRate = 0xFFFF;
    renderToRAM = 0xFF;
    ditherNoiseStrength = 1.0f;
    extendedRDRAM = false;
    texcoordWrapPoint[0] = texcoordWrapPoint[1] = 8092.0f;
    texcoordWrapPoint[2] = texcoordWrapPoint[3] = 0.0f;
    rsp->clearExtended();
    rdp->clearExtended();
}

void State::startSpriteCommand(uint64_t command) {
    // Repeating the running command changes nothing, so its calls keep adding up under one sprite.
    if (command == spriteCommand) return;
    // Flushed while the old command is still set. Otherwise triangles drawn before the sprite
    // would be counted as its first call.
    flush();
    spriteCallCount = 0;
    spriteCommand = command;
}

void State::endSpriteCommand() {
    if (spriteCommand == 0) return;
    // The last triangles must be filed while spriteCommand is still set, or flush would leave them
    // out of the count. A sprite that drew nothing gets no record.
    flush();
    if (spriteCallCount != 0) {
        currentWorkload().spriteCommands.push_back(
            {spriteFirst[0], spriteFirst[1], spriteFirst[2], spriteCallCount, spriteCommand});
    }
    spriteCommand = 0;
}

void State::dumpRDRAM(const char* path) const {
    // Writes at most 8 MB, and less when the memory is smaller, so the view does not run past its
    // end.
    writeExport(path, std::string_view(reinterpret_cast<const char*>(rdram), std::min<size_t>(0x800000, rdramSize)));
}

const EmulatorConfiguration& State::emulatorConfig() const {
    // A static object, so the returned reference stays valid when no configuration was given. The
    // two accessors below work the same way.
    static const EmulatorConfiguration defaults;
    return ext.emulatorConfig != nullptr ? *ext.emulatorConfig : defaults;
}

const EnhancementConfiguration& State::enhancementConfig() const {
    static const EnhancementConfiguration defaults;
    return ext.enhancementConfig != nullptr ? *ext.enhancementConfig : defaults;
}

const UserConfiguration& State::userConfig() const {
    static const UserConfiguration defaults;
    return ext.userConfig != nullptr ? *ext.userConfig : defaults;
}

}  // namespace Orva
