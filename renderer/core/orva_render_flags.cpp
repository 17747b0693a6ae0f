/*
 * Turns recorded draw calls into shader descriptions: the combiner and other-mode words plus one
 * packed word of flags. State::describeDrawCalls walks framebuffer pairs, projections and calls in
 * order, hands each call and its tiles to describeDrawCall, then submits the result for
 * compilation and appends its parameters to the workload's draw data. describeDrawCall takes the
 * blender form and texture use from the mode words alone, and the rest from the call, its tiles
 * and the settings. The bounds rule edits the RDP tiles in place, so it has to run before their
 * modes are packed into the flags, and the edit stays in the draw data.
 */
#include "orva_render_flags.h"

#include <cmath>
#include <cstdlib>

#include "orva_state.h"

namespace Orva {

namespace {

// These are the hardware's values for bits 20-21 of the high other-mode word and are compared with
// that field directly, so they cannot be renumbered.
constexpr uint32_t kCycleOne = 0, kCycleTwo = 1, kCycleCopy = 2, kCycleFill = 3;

struct BlenderCycle {
    uint32_t p, a, m, b;

    // The cycle adds colour p weighted by a to colour m weighted by b. Selector 3 makes either
    // weight zero, and b at 0 means one minus a. With p equal to m the parts then add back to the
    // same colour, as 0.25 C + 0.75 C = C, so nothing is really blended.
    bool trivial() const { return a == 3 || b == 3 || (b == 0 && p == m); }
    bool readsMemory() const { return p == 1 || m == 1; }
};

// Each selector has a four-bit group whose upper two bits belong to the first cycle and lower two
// to the second: p is at bits 30-31 for cycle 0 and 28-29 for cycle 1. A word of 0x00500000
// therefore gives m = 1 in both cycles.
BlenderCycle blenderCycle(uint32_t omL, uint32_t cycle) {
    const uint32_t shift = cycle == 0 ? 2 : 0;
    return {(omL >> (28 + shift)) & 3, (omL >> (24 + shift)) & 3, (omL >> (20 + shift)) & 3, (omL >> (16 + shift)) & 3};
}

// The combiner inputs of one cycle that can name a texel.
struct CombinerCycle {
    uint32_t a, b, c, d, aa, ab, ac, ad;
};

// The selectors of one cycle are scattered over both words and differ in width: four bits for a
// and b, five for c, three for d and for the four alpha inputs. The masks have to match, or a
// neighbour's bits leak in.
CombinerCycle combinerCycle(uint32_t ccL, uint32_t ccH, uint32_t cycle) {
    if (cycle == 0) {
        return {(ccL >> 20) & 0xF, (ccH >> 28) & 0xF, (ccL >> 15) & 0x1F, (ccH >> 15) & 7,
                (ccL >> 12) & 7,   (ccH >> 12) & 7,   (ccL >> 9) & 7,     (ccH >> 9) & 7};
    }
    return {(ccL >> 5) & 0xF, (ccH >> 24) & 0xF, ccL & 0x1F,      (ccH >> 6) & 7,
            (ccH >> 21) & 7,  (ccH >> 3) & 7,    (ccH >> 18) & 7, ccH & 7};
}

// Whether the cycle reads texel n (1 TEXEL0, 2 TEXEL1).
bool readsTexel(const CombinerCycle& c, uint32_t n) {
    // Just c, the five-bit selector, can also name the alpha of a texel by itself: 8 for TEXEL0
    // and 9 for TEXEL1, hence n + 7.
    return c.a == n || c.b == n || c.c == n || c.c == n + 7 || c.d == n || c.aa == n || c.ab == n || c.ac == n ||
           c.ad == n;
}

// One side has to be 1 to 127 units and the other more than four times as long: at height 40 a
// width of 160 is not thin and 161 is. Empty and inverted rectangles fail the lower limit. The
// 64-bit differences cannot overflow for extreme corners.
bool thinRectangle(const FixedRect& rect) {
    const int64_t width = int64_t(rect.lrx) - rect.ulx;
    const int64_t height = int64_t(rect.lry) - rect.uly;
    return (height >= 1 && height <= 127 && width > 4 * height) || (width >= 1 && width <= 127 && height > 4 * width);
}

// The accepted band, 925 to 1123, is centred on 1024, one texel per pixel. The sign is dropped, so
// a mirrored rectangle counts as unscaled too, and widening first keeps the magnitude of -32768
// representable.
bool stepOutsideUnit(int16_t step) {
    const int32_t magnitude = std::abs(int32_t(step));
    return magnitude < 925 || magnitude > 1123;
}

// One axis of the bounds rule: a mirrored CI4 axis whose coordinates stay
// within the tile can be clamped without changing what is sampled.
bool axisStaysInside(uint32_t ul, uint32_t lr, uint32_t mask, uint32_t shift, int32_t minCoord, int32_t maxCoord,
                     uint32_t mode) {
    // Mode 1 is mirroring without the clamp bit. A mask of 0 does not repeat at all, so there is
    // no mirroring to replace.
    if (mode != 1 || mask == 0 || mask >= 16) return false;
    if ((ul & 3) != 0 || (lr & 3) != 0 || lr < ul || maxCoord < minCoord) return false;
    const float scale = ShiftScaleMap[shift & 15];
    if (!std::isfinite(scale) || scale <= 0.0f) return false;
    const float first = float(ul / 4), last = float(lr / 4);
    // The tile has to be smaller than the mirror period: texels 0 to 31 span 32, which fails with
    // a mask of 5 (32) and passes with 6 (64).
    if (last - first + 1.0f >= float(1u << mask)) return false;
    const float lo = float(minCoord) * scale, hi = float(maxCoord) * scale;
    // The coordinates have to start in the first texel and end in the last, its far edge included.
    // For texels 0 to 31 at scale 1, a range of 0 to 32 passes, while 0 to 33 and 0 to 30 fail.
    return lo >= first && lo < first + 1.0f && hi >= last && hi <= last + 1.0f;
}

void applyBoundsRule(interop::RDPTile& rdpTile, const DrawCallTile& callTile) {
    const LoadTile& t = callTile.loadTile;
    bool clamped = false;
    if (axisStaysInside(t.uls, t.lrs, t.masks, t.shifts, callTile.minTexcoord[0], callTile.maxTexcoord[0], t.cms)) {
        rdpTile.cms |= 2;
        clamped = true;
    }
    if (axisStaysInside(t.ult, t.lrt, t.maskt, t.shiftt, callTile.minTexcoord[1], callTile.maxTexcoord[1], t.cmt)) {
        rdpTile.cmt |= 2;
        clamped = true;
    }
    // The stored sampler belonged to the modes before the clamp was added, so it is dropped once
    // either axis has changed.
    if (clamped) rdpTile.nativeSampler = 0;
}

// The masks keep an oversized value from spilling into the neighbouring field of the flags.
uint32_t tileFields(const interop::RDPTile& first, const interop::RDPTile& second) {
    return ((first.cms & 3) << RenderFlag::Tile0CmsShift) | ((first.cmt & 3) << RenderFlag::Tile0CmtShift) |
           ((second.cms & 3) << RenderFlag::Tile1CmsShift) | ((second.cmt & 3) << RenderFlag::Tile1CmtShift) |
           ((first.nativeSampler & 15) << RenderFlag::Tile0NativeSamplerShift) |
           ((second.nativeSampler & 15) << RenderFlag::Tile1NativeSamplerShift);
}

}  // namespace

BlenderForm fastBlenderForm(uint32_t omL, uint32_t omH) {
    const uint32_t cycleType = (omH >> 20) & 3;
    const bool forceBlend = (omL & (1u << 14)) != 0;
    const BlenderCycle c1 = blenderCycle(omL, 0);
    const BlenderCycle c2 = blenderCycle(omL, 1);
    BlenderForm form;
    if (cycleType == kCycleTwo && forceBlend) {
        const bool cycle1Reads = !c1.trivial() && c1.readsMemory();
        // A second cycle with b at 0 does not count as a read here. If it alone blends with
        // memory, the function returns mode 0 with no warning.
        const bool cycle2Reads = c2.a != 3 && c2.b != 0 && c2.b != 3 && c2.readsMemory();
        if (!cycle1Reads && !cycle2Reads) return form;
        // With force blend on, omL 0x00504000 gives p, a and b of 0 and m of 1 in both cycles,
        // which is mode 1. Such words also pass the looser test for mode 2, so this one has to
        // come first.
        if (c1.p == 0 && c1.m == 1 && c2.m == 1 && c1.a == 0 && c2.a == 0 && c1.b == 0 && c2.b == 0 && c2.p == 0) {
            form.mode = 1;
        } else if (c1.m == 1 && c1.p != 1 && c1.b == 0 && c2.p == 0 && c2.b == 0 && c2.m == 1) {
            form.mode = 2;
        } else {
            form.warning = true;
        }
    } else if ((cycleType == kCycleOne && forceBlend) || (cycleType == kCycleTwo && !forceBlend)) {
        form.warning = c1.b != 0 && !c1.trivial() && c1.readsMemory();
    }
    return form;
}

uint32_t textureUseFlags(uint32_t ccL, uint32_t ccH, uint32_t omH) {
    const uint32_t cycleType = (omH >> 20) & 3;
    // Copy mode bypasses the combiner and writes texels directly, so the combiner words say
    // nothing about it; fill mode reads no texture.
    if (cycleType == kCycleCopy) return RenderFlag::UsesTexture0;
    if (cycleType == kCycleFill) return 0;
    bool texture0 = false, texture1 = false;
    const CombinerCycle second = combinerCycle(ccL, ccH, 1);
    // One-cycle mode runs on the second cycle's combiner settings, so the first cycle's are
    // ignored here.
    if (cycleType == kCycleOne) {
        texture0 = readsTexel(second, 1);
        texture1 = readsTexel(second, 2);
    } else {
        // The second cycle's texels come one tile later: its TEXEL0 is the
        // second texture and its TEXEL1 wraps to the first.
        const CombinerCycle first = combinerCycle(ccL, ccH, 0);
        texture0 = readsTexel(first, 1) || readsTexel(second, 2);
        texture1 = readsTexel(first, 2) || readsTexel(second, 1);
    }
    return (texture0 ? RenderFlag::UsesTexture0 : 0) | (texture1 ? RenderFlag::UsesTexture1 : 0);
}

DrawCallShader describeDrawCall(const DrawCall& call, Projection::Type projectionType, interop::RDPTile* rdpTiles,
                                const DrawCallTile* callTiles, uint32_t tileCount,
                                const RenderFlagsSettings& settings) {
    DrawCallShader out;
    ShaderDescription& d = out.desc;
    d.ccL = uint32_t(call.combine);
    d.ccH = uint32_t(call.combine >> 32);
    d.omL = call.otherModeL();
    d.omH = call.otherModeH();
    const bool viewport = projectionType == Projection::Perspective || projectionType == Projection::Orthographic;
    const bool rect = projectionType == Projection::Rectangle;
    const bool textureLOD = (d.omH & (1u << 16)) != 0;
    const uint32_t filterOverride = (call.extendedRDPFlags >> 1) & 3;
    uint32_t flags = 0;

    const BlenderForm blender = fastBlenderForm(d.omL, d.omH);
    out.blenderWarning = blender.warning;

    const bool bilinear = ((d.omH >> 12) & 3) == 2;
    // Override 2 forces linear filtering, override 1 does so for bilinear calls, and any other
    // value leaves the choice to the setting.
    if (filterOverride == 2 || !settings.threePointFiltering || (filterOverride == 1 && bilinear)) {
        flags |= RenderFlag::LinearFiltering;
    }
    if (rect) flags |= RenderFlag::Rect;
    flags |= textureUseFlags(d.ccL, d.ccH, d.omH);
    if (settings.hdr) flags |= RenderFlag::HDR;
    flags |= (settings.sampleCountIndex & 3) << RenderFlag::SampleCountIndexShift;
    flags |= blender.mode << RenderFlag::BlenderModeShift;
    // The call's bit can switch LOD scaling on when the setting is off, but it cannot switch it
    // off.
    if (textureLOD && (settings.scaleLOD || (call.extendedRDPFlags & 8) != 0)) flags |= RenderFlag::ScaleLOD;

    const bool thin = rect && thinRectangle(call.rect);
    // Thinness outranks everything inside: such a rectangle is not upscaled even when the setting
    // is 2 or the call's own bit asks for it.
    if (!thin) {
        const bool scaledRect =
            !call.identityRectScale() && (stepOutsideUnit(call.rectDsdx) || stepOutsideUnit(call.rectDtdy));
        if (settings.upscale2D == 2 || !rect || (call.extendedRDPFlags & 1) != 0 ||
            (settings.upscale2D == 1 && scaledRect)) {
            flags |= RenderFlag::Upscale2D;
        }
    }

    if (viewport) {
        // The geometry-mode masks travel with the call, because the bits for culling and smooth
        // shading differ between microcodes.
        if (call.rspByte != 0) flags |= RenderFlag::NoNearClip;
        if ((call.geometryMode & call.rspWords[0]) != 0) flags |= RenderFlag::CullFirst;
        if ((call.geometryMode & call.rspWords[1]) != 0) flags |= RenderFlag::SmoothShading;
    } else {
        flags |= RenderFlag::NoNearClip | RenderFlag::SmoothShading;
    }

    const bool perspective = (d.omH & (1u << 19)) != 0;
    for (uint32_t i = 0; i < tileCount; i++) {
        const DrawCallTile& callTile = callTiles[i];
        if (callTile.rawTMEM) flags |= RenderFlag::RawTMEM;
        // A tile served by a tile copy does not need the framebuffer synchronised to memory first.
        if (callTile.syncRequired && !callTile.tileCopyUsed) out.syncRequired = true;
        const LoadTile& t = callTile.loadTile;
        if (viewport && call.triangleCount == 2 && tileCount == 1 && !callTile.tileCopyUsed && t.fmt == 2 &&
            t.siz == 0 && perspective && bilinear) {
            applyBoundsRule(rdpTiles[i], callTile);
        }
    }

    // This test has to come first: without tiles rdpTiles may be null, and the branches below read
    // its first entry.
    if (tileCount == 0) {
        flags &= ~(RenderFlag::DynamicTiles | RenderFlag::TileModesMask | RenderFlag::NativeSamplersMask);
    } else if (!textureLOD || tileCount == 1) {
        flags |= tileFields(rdpTiles[0], rdpTiles[tileCount > 1 ? 1 : 0]);
    } else {
        // With LOD the tile is chosen per pixel, so one set of modes can go into the flags only
        // when all tiles agree; otherwise the shader has to look them up.
        bool same = true;
        for (uint32_t i = 1; i < tileCount; i++) {
            const interop::RDPTile& a = rdpTiles[0];
            const interop::RDPTile& b = rdpTiles[i];
            same = same && a.cms == b.cms && a.cmt == b.cmt && a.fmt == b.fmt && a.siz == b.siz;
        }
        if (same) {
            flags |= tileFields(rdpTiles[0], rdpTiles[0]);
        } else {
            flags |= RenderFlag::DynamicTiles;
        }
    }
    d.flags = flags;
    return out;
}

}  // namespace Orva

namespace Orva {

void State::describeDrawCalls(Workload& workload) {
    RenderFlagsSettings settings;
    settings.threePointFiltering = userConfig().threePointFiltering;
    settings.upscale2D = int32_t(userConfig().upscale2D);
    settings.scaleLOD = enhancementConfig().scaleLOD;
    settings.hdr = usesHDR;
    settings.sampleCountIndex = sampleCountIndex;
    const bool developerMode = userConfig().developerMode;
    DrawData& drawData = workload.drawData;
    // Calls of viewport projections and the others are numbered apart.
    uint32_t viewportIndex = workload.viewportIndexCount;
    uint32_t otherIndex = workload.rectIndexCount;
    for (uint32_t p = 0; p < workload.fbPairCount; p++) {
        FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < pair.projectionCount; j++) {
            Projection& projection = pair.projections[j];
            // A reference, so the count carries on into the next projection of the same kind.
            // Calls of 2 and 12 triangles starting at 0 get first indices 0 and 6, and the next
            // call gets 42.
            uint32_t& index = projection.usesViewport() ? viewportIndex : otherIndex;
            for (uint32_t c = 0; c < projection.gameCallCount; c++) {
                DrawCall& call = projection.gameCalls[c].callDesc;
                call.interpolationEnabled = true;
                call.firstIndex = index;
                index += 3 * call.triangleCount;
                // The sums are 64-bit so that a large tileIndex cannot wrap and pass. A call whose
                // range does not fit both arrays is described as having no tiles.
                const bool tilesHeld = uint64_t(call.tileIndex) + call.tileCount <= drawData.rdpTiles.size() &&
                                       uint64_t(call.tileIndex) + call.tileCount <= drawData.callTiles.size();
                const uint32_t tileCount = tilesHeld ? call.tileCount : 0;
                const DrawCallShader shader =
                    describeDrawCall(call, projection.type, drawData.rdpTiles.data() + (tilesHeld ? call.tileIndex : 0),
                                     drawData.callTiles.data() + (tilesHeld ? call.tileIndex : 0), tileCount, settings);
                if (shader.syncRequired) pair.syncRequired = 1;
                if (shader.blenderWarning && developerMode) {
                    CommandWarning warning = CommandWarning::format(
                        "Unable to provide a fast rendering path for blender with non-standard behavior. The "
                        "render mode might not be intentional.");
                    warning.type = CommandWarning::DrawCall;
                    warning.indices[0] = p;
                    warning.indices[1] = j;
                    warning.indices[2] = c;
                    workload.commandWarnings.push_back(warning);
                }
                // Fill calls are not submitted, but they still get their parameter entries below,
                // which keeps both arrays in step with the order of the calls.
                if (shader.desc.cycleType() != 3 && ext.rasterShaderCache != nullptr) {
                    ext.rasterShaderCache->submit(shader.desc);
                }
                drawData.rdpParams.push_back(call.rdpParams);
                const ShaderDescription& d = shader.desc;
                drawData.renderParams.push_back({d.ccL, d.ccH, d.omL, d.omH, d.flags});
            }
        }
    }
}

}  // namespace Orva
