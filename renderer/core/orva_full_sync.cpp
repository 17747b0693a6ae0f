// The end of a frame: the last pair submitted, every tile and call given
// what the raster passes need, the textures named, the draw data handed to
// the GPU side, and the workload passed to the render thread.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <xxhash.h>

#include "orva_interpreter.h"
#include "orva_state.h"

namespace Orva {

namespace {

// Rows from the image's top to the bottom of a drawn area, as the pair's
// submission counts them.
uint32_t drawnRows(const FixedRect& rect) {
    // The edge is in quarter pixels and rounds up: 957 gives (957 + 3) >> 2 = 240 rows, and so
    // does 960. The 64-bit sum keeps the + 3 from overflowing near the top of the 32-bit range,
    // and a negative edge becomes 0 rows.
    constexpr int64_t kMaxRows = 8192;
    return uint32_t(std::clamp((int64_t(rect.lry) + 3) >> 2, int64_t(0), kMaxRows));
}

// A mask of zero gives the axis no power-of-two size to wrap at, so it clamps even when the clamp
// bit is off.
bool clamps(uint8_t cm, uint8_t mask) { return (cm & 2) != 0 || mask == 0; }

// Both values count texels from the tile's upper-left edge. low goes below zero when sampling
// reaches before that edge. They stay 64-bit and signed until sampleField narrows them, so that a
// negative result is still recognisable.
struct Extent {
    int64_t width = 0;
    int64_t low = 0;
};

// The texels of one axis that sampling can reach, bounded by the tile's
// clamp and mask.
Extent sampleExtent(int32_t minTexcoord, int32_t maxTexcoord, uint8_t shift, uint16_t ul, uint16_t lr, uint8_t cm,
                    uint8_t mask) {
    Extent e;
    // An inverted range means no texture coordinates bound the axis. The widest possible extent is
    // assumed, leaving only the clamp and the mask below to narrow it.
    if (maxTexcoord < minTexcoord) {
        e.width = INT32_MAX;
        e.low = INT32_MIN;
    } else {
        const double scale = ShiftScaleMap[shift & 15];
        // The far end rounds up and the near end is truncated, then both move by the tile's
        // corner, which is in quarter texels. With a scale of 0.5, a maximum of 40 and ul = 16,
        // the width is 20 - 4 = 16.
        e.width = int64_t(std::ceil(double(maxTexcoord) * scale)) - ul / 4;
        e.low = int64_t(std::trunc(double(minTexcoord) * scale)) - ul / 4;
    }
    // This must come before the mask step: raising low to zero tells that step that a clamped axis
    // never wraps backwards past its first texel.
    if (clamps(cm, mask)) {
        e.width = std::min<int64_t>(e.width, (int64_t(lr) - int64_t(ul) + 3) >> 2);
        e.low = std::max<int64_t>(e.low, 0);
    }
    if (mask != 0) {
        const int64_t masked = int64_t(1) << std::min<uint8_t>(mask, 15);
        // Sampling that starts before the edge wraps round to the far end, so the whole masked
        // span is needed. With mask 5, low = -1 gives 32 texels, while low = 0 and a width of 20
        // stays at 20.
        e.width = e.low < 0 ? masked : std::min(e.width, masked);
    }
    return e;
}

// The 16-bit sample fields saturate. A clamped axis whose lower-right edge
// lies left of (or on) its upper-left one still samples its first texel:
// one, not a negative count wrapped into a huge texture.
uint16_t sampleField(int64_t value) { return uint16_t(std::clamp<int64_t>(value, 1, 0xFFFF)); }

bool isPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// What a reinterpreted tile copy is made from; hashed whole, so built from
// zeros.
struct ReinterpretationKey {
    // This is the id of the copy before reinterpretation. It has to be read from the tile before
    // the tile's id is replaced by that of the result.
    uint64_t tileCopyId;
    uint64_t paletteHash;
    uint32_t texelShift;
    uint32_t texelStep;
    // The copy's own format and the one the tile reads it as.
    uint8_t siz;
    uint8_t fmt;
    uint8_t dstSiz;
    uint8_t dstFmt;
    uint8_t fixApplied;
    uint8_t padding[3];
};
// The fields add up to 8 + 8 + 4 + 4 + 8 = 32 bytes, so the compiler inserts no padding of its
// own. A new field must keep that true, because every byte of the key goes into the hash.
static_assert(sizeof(ReinterpretationKey) == 32);

}  // namespace

// Decides for each valid tile whether it reads a tile copy, a decoded texture or raw TMEM. It only
// settles the flags and sample sizes; fullSyncFramebufferPairTiles acts on them later, so it has
// to run first.
void State::finalizeDrawCallTiles(Workload& workload) {
    const bool developerMode = userConfig().developerMode;
    std::vector<DrawCallTile>& tiles = workload.drawData.callTiles;
    for (uint32_t index = 0; index < tiles.size(); index++) {
        DrawCallTile& tile = tiles[index];
        if (!tile.valid) continue;
        const LoadTile& t = tile.loadTile;
        if (developerMode) {
            const auto warn = [&](const char* text) {
                CommandWarning warning = CommandWarning::format(text, index);
                warning.type = CommandWarning::TextureTile;
                warning.indices[0] = index;
                workload.commandWarnings.push_back(warning);
            };
            // clamps() is used here instead of the bare clamp bit, so a tile with a zero mask is
            // warned about too. The check sits above the early continue below, so ordinary tiles
            // are covered as well.
            if (clamps(t.cms, t.masks) && t.lrs < t.uls) {
                warn(
                    "Texture tile #%u: The tile uses horizontal clamp, but the left coordinate is a higher value "
                    "than the right coordinate. Only one column of pixels can be used.");
            }
            if (clamps(t.cmt, t.maskt) && t.lrt < t.ult) {
                warn(
                    "Texture tile #%u: The tile uses vertical clamp, but the top coordinate is a higher value than "
                    "the bottom coordinate. Only one row of pixels can be used.");
            }
        }
        if (!tile.tileCopyUsed && !tile.rawTMEM) continue;

        const Extent s = sampleExtent(tile.minTexcoord[0], tile.maxTexcoord[0], t.shifts, t.uls, t.lrs, t.cms, t.masks);
        const Extent u = sampleExtent(tile.minTexcoord[1], tile.maxTexcoord[1], t.shiftt, t.ult, t.lrt, t.cmt, t.maskt);
        if (tile.tileCopyUsed) {
            // The copy must cover both axes. A 64 by 32 copy serves an extent of 64 by 32 or less,
            // but one of 65 by 32 sends the tile back to TMEM.
            if (tile.tileCopyWidth >= s.width && tile.tileCopyHeight >= u.width) {
                tile.rawTMEM = false;
            } else {
                // The copy does not cover what is sampled: the tile reads
                // TMEM, named by its contents, not by the copy's id.
                tile.tileCopyUsed = false;
                // Zero marks the tile as unnamed. If the copy's id stayed here,
                // fullSyncFramebufferPairTiles would take it for a finished name and never hash
                // the TMEM contents.
                tile.tmemHashOrId = 0;
            }
        }
        if (!tile.rawTMEM) continue;
        // Only oversized tiles are measured again. A smaller tile that arrives with rawTMEM set
        // keeps both its sizes and the flag.
        if (tile.sampleWidth > 4096 || tile.sampleHeight > 4096) {
            tile.sampleWidth = sampleField(s.width);
            tile.sampleHeight = sampleField(u.width);
            // 32-bit RGBA texels are split between the two halves of TMEM, and a palette occupies
            // the upper half, so in both cases only 2048 bytes are left for a tile's rows.
            const int64_t limit = ((t.fmt == 0 && t.siz == 3) || tile.tlut != 0) ? 2048 : 4096;
            // The bytes of the last row are added to the full stride of the rows before it; line
            // counts 8-byte words. A 64 by 32 tile of 16-bit texels with line = 16 needs 128 + 31
            // * 128 = 4096 bytes, which just fits. The size code is capped at 2 because a 32-bit
            // texel puts 16 bits in each half.
            const int64_t sampled = ((std::max<int64_t>(s.width, 0) << std::min<uint8_t>(t.siz, 2)) / 2) +
                                    (u.width - 1) * int64_t(t.line) * 8;
            tile.rawTMEM = limit < sampled;
        }
        if (tile.rawTMEM && developerMode) {
            CommandWarning warning = CommandWarning::format(
                "Texture tile #%u: The tile can sample more bytes than what TMEM can hold due to using a big mask or "
                "big clamp coordinates. Unable to provide a fast path for texture sampling.",
                index);
            warning.type = CommandWarning::TextureTile;
            warning.indices[0] = index;
            workload.commandWarnings.push_back(warning);
        }
    }
}

// Replays the frame's loads in order and names each tile from TMEM as it stood at its call. The
// cursors are references because they run on from pair to pair: the caller starts them at zero
// once per frame and must pass the pairs in order, or tiles would be hashed against the wrong
// contents.
void State::fullSyncFramebufferPairTiles(Workload& workload, FramebufferPair& pair, uint32_t& loadCursor,
                                         uint32_t& tileCursor) {
    DrawData& drawData = workload.drawData;
    TextureCache* textureCache = ext.textureCache;
    const uint64_t frame = workload.id;
    for (uint32_t p = 0; p < pair.projectionCount; p++) {
        Projection& projection = pair.projections[p];
        for (uint32_t c = 0; c < projection.gameCallCount; c++) {
            const DrawCall& call = projection.gameCalls[c].callDesc;

            // TMEM as it was when the game drew this call.
            const uint64_t loadEnd = std::min<uint64_t>(uint64_t(call.loadOperationStart) + call.loadOperationCount,
                                                        drawData.loadOperations.size());
            // The end is summed in 64 bits and capped at the list's size, so it can neither wrap
            // nor run past the list. Calls that share a load range find the cursor already at its
            // end and replay nothing twice.
            while (loadCursor < loadEnd) {
                const LoadOperation& operation = drawData.loadOperations[loadCursor];
                // The descriptor is restored before the load is replayed, as the game had set it.
                // The mask keeps the index within the RDP's eight tiles.
                rdp->tiles[operation.commandTile & 7] = operation.tile;
                switch (operation.type) {
                    case LoadOperation::Type::Tile:
                        rdp->loadTileOperation(operation.tile, operation.texture, false);
                        break;
                    case LoadOperation::Type::Block:
                        rdp->loadBlockOperation(operation.tile, operation.texture, false);
                        break;
                    case LoadOperation::Type::TLUT:
                        rdp->loadTLUTOperation(operation.tile, operation.texture, false);
                        break;
                }
                // TMEM is 4096 bytes addressed in 8-byte words, hence 512 slots. A later load to
                // the same word replaces the earlier one.
                tmemLoadOperations[operation.tile.tmem & 511] = operation;
                loadCursor++;
            }

            const uint64_t tileEnd =
                std::min<uint64_t>(uint64_t(call.tileIndex) + call.tileCount, drawData.callTiles.size());
            while (tileCursor < tileEnd) {
                // The cursor moves before the validity test, so that skipping an invalid tile
                // cannot stall the loop.
                DrawCallTile& tile = drawData.callTiles[tileCursor++];
                if (!tile.valid) continue;
                if (!tile.tileCopyUsed) {
                    // A nonzero value is a name the tile already has, and it is kept. Only a tile
                    // still at zero gets one from the TMEM contents below.
                    if (tile.tmemHashOrId != 0) {
                        textureManager.uploadEmpty(*this, textureCache, frame, tile.sampleWidth, tile.sampleHeight,
                                                   tile.tmemHashOrId);
                    } else if (tile.rawTMEM) {
                        // A raw tile may sample anywhere in TMEM, so its name covers the whole of
                        // it from byte 0 and not just the tile's own rows.
                        tile.tmemHashOrId =
                            textureManager.uploadTMEM(*this, tile.loadTile, textureCache, frame, 0, RDP::kTMEMBytes,
                                                      tile.sampleWidth, tile.sampleHeight, tile.tlut);
                    } else {
                        tile.tmemHashOrId = textureManager.uploadTexture(
                            *this, tile.loadTile, textureCache, frame, tile.sampleWidth, tile.sampleHeight, tile.tlut);
                    }
                    continue;
                }
                // A copy read in its own format needs no conversion and keeps the copy's id.
                if (!tile.reinterpret) continue;

                const LoadTile& t = tile.loadTile;
                const int32_t dsdx = call.rectDsdx;
                const int32_t step = dsdx / 1024;
                // The fix is for rectangles that step over whole texels of a narrower format than
                // the copy's. 1024 is one texel per pixel: a dsdx of 4096 gives step 4 and
                // qualifies, while 1024 gives step 1 and 3072 gives step 3, which both fail.
                const bool fixConsidered = t.siz < tile.reinterpretSiz && dsdx % 1024 == 0 && step >= 2 &&
                                           isPowerOfTwo(step) && (t.uls % 4) == 0;
                // fixConsidered is tested first, which guarantees that the shift amount is
                // positive. Reading a 16-bit copy as 8-bit gives 1 << 1 = 2, so uls may be at most
                // 8, or two texels.
                const bool fixApplied = fixConsidered && enhancementConfig().reinterpretationFixULS &&
                                        (1 << (tile.reinterpretSiz - t.siz)) >= t.uls / 4;
                ReinterpretationKey key;
                // Clearing the struct also covers the padding bytes and the fields set only under
                // a condition. Stray bytes there would give equal conversions different hashes,
                // and the lookup below would miss.
                std::memset(&key, 0, sizeof(key));
                key.tileCopyId = tile.tmemHashOrId;
                key.siz = tile.reinterpretSiz;
                key.fmt = tile.reinterpretFmt;
                key.dstSiz = t.siz;
                key.dstFmt = t.fmt;
                key.fixApplied = fixApplied ? 1 : 0;
                if (fixApplied) {
                    // With uls = 4 and a step of 2, the shift is (4 / 4) % 2 = 1: the second texel
                    // of each pair is the one the rectangle shows.
                    key.texelShift = uint32_t((t.uls / 4) % step);
                    key.texelStep = uint32_t(step);
                }
                // The same copy read through another palette gives other colours, so the palette's
                // contents join the key. Without them, a palette change would find the earlier
                // conversion and show stale colours.
                if (tile.tlut != 0) {
                    const uint16_t start = t.siz != 0 ? 2048 : uint16_t(2048 + t.palette * 128);
                    const uint16_t size = t.siz != 0 ? 2048 : 256;
                    key.paletteHash = textureManager.uploadTMEM(*this, t, textureCache, frame, start, size,
                                                                tile.sampleWidth, tile.sampleHeight, tile.tlut);
                }
                const uint64_t keyHash = XXH3_64bits(&key, sizeof(key));
                auto known = framebufferManager.reinterpretedTileCopies.find(keyHash);
                // An identical conversion already has a result, so the tile takes its id and no
                // second operation is queued.
                if (known != framebufferManager.reinterpretedTileCopies.end()) {
                    tile.tmemHashOrId = known->second;
                    continue;
                }
                const uint64_t id = framebufferManager.findTileCopyId(tile.tileCopyWidth, tile.tileCopyHeight);
                // The fixed tile starts at its texel within each step and the
                // shader keeps its own scale; otherwise the copy is scaled
                // to the tile as every tile copy is.
                const uint32_t texelShift[2] = {key.texelShift, 0};
                const uint32_t texelMask[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
                // Only the top two bits of the 16-bit value matter here: 0xC000 >> 14 is 3 and
                // gives 1, while 0x8000 >> 14 is 2 and gives 0.
                const uint32_t tlutFormat = (tile.tlut >> 14) == 3 ? 1 : 0;
                pair.framebufferOperations.push_back(framebufferManager.makeTileReintepretation(
                    tile.tmemHashOrId, tile.reinterpretSiz, tile.reinterpretFmt, id, t.siz, t.fmt, !fixApplied, false,
                    texelShift, texelMask, key.paletteHash, tlutFormat));
                framebufferManager.reinterpretedTileCopies.emplace(keyHash, id);
                tile.tmemHashOrId = id;
            }
        }
    }
}

void State::evictTextures(uint64_t workloadId) {
    if (ext.textureCache == nullptr) return;
    // The manager drops the same hashes that the cache evicted, which keeps the two in step. Both
    // paths of fullSync call this only after the frame's tiles have been named.
    if (ext.textureCache->evict(workloadId, evictedHashes)) textureManager.removeHashes(evictedHashes);
}

void State::renderFrameToRAM(Workload& workload) {
    FrameSubmission* submission = ext.frameSubmission;
    const bool copyWithGPU = emulatorConfig().copyWithGPU;
    if (submission != nullptr) submission->beginRenderToRAM(workload);
    // rendered is the first pair not yet written to RDRAM. The two cursors live outside the loop
    // so that TMEM replay continues from one pair to the next.
    uint32_t loadCursor = 0, tileCursor = 0, rendered = 0;
    for (uint32_t i = 0; i < workload.fbPairCount; i++) {
        FramebufferPair& pair = workload.fbPairs[i];
        // RDRAM must hold the earlier pairs before this pair's textures are
        // named from it.
        if (renderToRAMFirst(i, copyWithGPU, pair.syncRequired) && rendered < i) {
            // The range is half-open. With three pairs where only the last needs RDRAM, this call
            // renders pairs 0 and 1, and the one after the loop renders pair 2.
            if (submission != nullptr) submission->renderPairsToRAM(workload, rendered, i);
            rendered = i;
        }
        fullSyncFramebufferPairTiles(workload, pair, loadCursor, tileCursor);
    }
    if (submission != nullptr && rendered < workload.fbPairCount) {
        submission->renderPairsToRAM(workload, rendered, workload.fbPairCount);
    }
    evictTextures(workload.id);
    if (submission != nullptr) submission->endRenderToRAM(workload);
    // The hashes are taken after the last pair is rendered, since rendering changes the very
    // memory being hashed.
    framebufferManager.hashTracking(rdram);
    renderedToRAM = true;
}

// Appends one ExtraParams per game call, in pair, projection and call order. A call that matches
// no preset still gets an entry with the defaults, which keeps the list aligned with the calls.
void State::addExtraParams(Workload& workload) {
    DrawData& drawData = workload.drawData;
    for (uint32_t p = 0; p < workload.fbPairCount; p++) {
        FramebufferPair& pair = workload.fbPairs[p];
        for (uint32_t j = 0; j < pair.projectionCount; j++) {
            Projection& projection = pair.projections[j];
            for (uint32_t c = 0; c < projection.gameCallCount; c++) {
                DrawCall& call = projection.gameCalls[c].callDesc;
                interop::ExtraParams params = {};
                params.rspLightDiffuseMix = lightMixEnabled ? lightMix : 0.0f;
                params.uvDetailScale = 1.0f;
                params.reflectionFresnelFactor = 1.0f;
                params.specularColor = {0.5f, 0.5f, 0.5f};
                params.specularExponent = 5.0f;
                params.solidAlphaMultiplier = 1.0f;
                params.shadowAlphaMultiplier = 1.0f;
                params.shadowRayBias = 1.0f;
                params.lightGroupMaskBits = 0xFFFFFFFF;
                const uint32_t omL = call.otherModeL();
                // Bits 10 and 11 are the depth mode, where 3 means decal, as in 0xC00. This is
                // tested first, so a decal with its depth bits off gets the biases and not the
                // self-light.
                if (((omL >> 10) & 3) == 3) {
                    params.depthOrderBias = 0.02f;
                    params.depthDecalBias = 0.02f;
                } else if ((omL & 0x30) == 0) {
                    // Drawn without depth: lit by itself, by no light group.
                    params.selfLight = {1.0f, 1.0f, 1.0f};
                    params.lightGroupMaskBits = 0;
                }

                const DrawCallKey key = DrawCallKey::fromDrawCall(call, drawData, ext.textureCache);
                const auto range = presetDrawCallLibrary.findMaterialsInCache(key, presetMaterialLibrary);
                // Several materials may match one call and are applied in turn. A field set by two
                // of them ends with the later value, and a field set by neither keeps its default.
                for (auto it = range.first; it != range.second; ++it) {
                    const PresetMaterial& material = presetDrawCallLibrary.cachedMaterials[*it];
                    const interop::ExtraParams& m = material.description;
                    const uint32_t bits = m.enabledAttributes;
                    const auto on = [bits](uint32_t bit) { return (bits & (1u << bit)) != 0; };
                    if (on(0)) params.ignoreNormalFactor = m.ignoreNormalFactor;
                    if (on(1)) params.uvDetailScale = m.uvDetailScale;
                    if (on(2)) params.reflectionFactor = m.reflectionFactor;
                    if (on(3)) params.reflectionFresnelFactor = m.reflectionFresnelFactor;
                    if (on(4)) params.roughnessFactor = m.roughnessFactor;
                    if (on(5)) params.refractionFactor = m.refractionFactor;
                    if (on(6)) params.shadowCatcherFactor = m.shadowCatcherFactor;
                    if (on(7)) params.specularColor = m.specularColor;
                    if (on(8)) params.specularExponent = m.specularExponent;
                    if (on(9)) params.solidAlphaMultiplier = m.solidAlphaMultiplier;
                    if (on(10)) params.shadowAlphaMultiplier = m.shadowAlphaMultiplier;
                    if (on(11)) params.depthOrderBias = m.depthOrderBias;
                    if (on(18)) params.depthDecalBias = m.depthDecalBias;
                    if (on(13)) params.shadowRayBias = m.shadowRayBias;
                    if (on(14)) params.selfLight = m.selfLight;
                    if (on(15)) params.lightGroupMaskBits = m.lightGroupMaskBits;
                    if (on(16)) params.diffuseColorMix = m.diffuseColorMix;
                    if (on(17)) params.rspLightDiffuseMix = m.rspLightDiffuseMix;
                    // This has no attribute bit, so the last matching material always decides it.
                    // A call without a match keeps the value it had.
                    call.interpolationEnabled = material.interpolationEnabled;

                    // The attributes above are already applied; a missing or unknown light preset
                    // only skips the lights.
                    if (material.lightPresetName.empty()) continue;
                    const auto lights = presetLightsLibrary.presetMap.find(material.lightPresetName);
                    if (lights == presetLightsLibrary.presetMap.end()) continue;
                    interop::float3 translation = {0.0f, 0.0f, 0.0f};
                    if (call.minWorldIndex < drawData.worldTransforms.size()) {
                        const interop::float4x4& world = drawData.worldTransforms[call.minWorldIndex];
                        // The matrices hold their translation in the fourth row. Lights are placed
                        // relative to the call's object, or to the world origin when the transform
                        // index is out of range.
                        translation = {world.m[3][0], world.m[3][1], world.m[3][2]};
                    }
                    const interop::float4& prim = call.rdpParams.primColor;
                    const interop::float4& env = call.rdpParams.envColor;
                    for (const auto& [name, light] : lights->second.lights) {
                        if (!light.enabled) continue;
                        // This is a copy, because the preset's light is shared by every call that
                        // matches and must not gather their scales and tints.
                        interop::PointLight l = light.description;
                        const float scale = material.lightScale;
                        l.position = {l.position.x * scale + translation.x, l.position.y * scale + translation.y,
                                      l.position.z * scale + translation.z};
                        l.attenuationRadius *= scale;
                        // Blends from white to the given colour by amount. A channel of 0.2 at
                        // amount 0.5 gives (0.2 - 1) * 0.5 + 1 = 0.6, and an amount of zero or
                        // less leaves the light alone.
                        const auto tint = [&l](const interop::float4& color, float amount) {
                            if (amount <= 0.0f) return;
                            const float r = (color.x - 1.0f) * amount + 1.0f;
                            const float g = (color.y - 1.0f) * amount + 1.0f;
                            const float b = (color.z - 1.0f) * amount + 1.0f;
                            l.diffuseColor = {l.diffuseColor.x * r, l.diffuseColor.y * g, l.diffuseColor.z * b};
                            l.specularColor = {l.specularColor.x * r, l.specularColor.y * g, l.specularColor.z * b};
                        };
                        const auto attenuate = [&l](float alpha, float amount) {
                            // The same blend shortens the light's reach: an alpha of 0.5 at amount
                            // 1 halves the radius. The primitive and environment factors multiply
                            // when both are used.
                            if (amount > 0.0f) l.attenuationRadius *= (alpha - 1.0f) * amount + 1.0f;
                        };
                        tint(prim, material.lightPrimColorTint);
                        attenuate(prim.w, material.lightPrimAlphaAttenuation);
                        tint(env, material.lightEnvColorTint);
                        attenuate(env.w, material.lightEnvAlphaAttenuation);
                        drawData.pointLights.push_back(l);
                    }
                }
                drawData.extraParams.push_back(params);
            }
        }
    }
}

void State::fullSync() {
    fullSyncsInTask++;
    FrameSubmission* submission = ext.frameSubmission;
    flush();
    submitFramebufferPair(FramebufferPair::FlushReason::ProcessDisplayListsEnd);
    Workload& workload = currentWorkload();
    DrawData& drawData = workload.drawData;
    // Pending operations need a pair to carry them. A frame that drew nothing gets an empty one,
    // which also makes the index fbPairCount - 1 below valid.
    if (hasFramebufferOperationsPending()) {
        if (workload.fbPairCount == 0) {
            workload.addFramebufferPair(rdp->colorImage.address, rdp->colorImage.fmt, rdp->colorImage.siz,
                                        rdp->colorImage.width, rdp->depthImage.address);
        }
        flushFramebufferOperations(workload.fbPairs[workload.fbPairCount - 1]);
    }

    workload.ditherNoiseStrength = ditherNoiseStrength;
    std::copy(std::begin(texcoordWrapPoint), std::end(texcoordWrapPoint), workload.texcoordWrapPoint);
    // 0xFF means that no override was given and the configuration decides; 0 forces the option
    // off, and other values force it on.
    const bool toRAM = renderToRAM != 0xFF ? renderToRAM != 0 : emulatorConfig().renderToRAM;

    finalizeDrawCallTiles(workload);
    describeDrawCalls(workload);

    drawData.gpuTiles.resize(drawData.callTiles.size());
    workload.updateDrawDataRanges();
    if (submission != nullptr) submission->uploadDrawData(workload);

    renderedToRAM = false;
    if (toRAM) {
        renderFrameToRAM(workload);
    } else {
        workload.nextDrawDataRanges();
        if (submission != nullptr) submission->waitForUbershaders();
        // The load and tile lists belong to the whole workload, so the cursors start at zero once
        // and run across its pairs.
        uint32_t loadCursor = 0, tileCursor = 0;
        for (uint32_t i = 0; i < workload.fbPairCount; i++) {
            fullSyncFramebufferPairTiles(workload, workload.fbPairs[i], loadCursor, tileCursor);
        }
        if (submission != nullptr) submission->submitUploads();
        if (ext.textureCache != nullptr) ext.textureCache->waitForGPUUploads();
        evictTextures(workload.id);
    }

    workload.viRefreshRate = refreshRate != 0xFFFF ? refreshRate : viHistory.logicalRateFromFactors();
    const VIHistory::Entry& newest = viHistory.top();
    // When the newest entry is not visible, the workload's size is left as it was.
    if (newest.vi.visible()) {
        const interop::uint2 size = newest.vi.fbSize();
        workload.fbWidth = size.x;
        workload.fbHeight = size.y;
    }
    displayListCpuTimer.end();
    displayListCpuTimer.log();
    updateScreenCpuTimer.log();
    updateScreenCpuTimer.reset();
    workloadCursor = ext.workloadQueue->writeCursor;
    if (userConfig().developerMode) inspect();

    addExtraParams(workload);
    if (sunEstimateEnabled) {
        for (uint32_t p = 0; p < workload.fbPairCount; p++) {
            FramebufferPair& pair = workload.fbPairs[p];
            for (uint32_t j = 0; j < pair.projectionCount; j++) {
                Projection& projection = pair.projections[j];
                if (projection.type != Projection::Perspective) continue;
                projection.addPointLight(projection.lightManager.estimatedSunLight(sunIntensity, sunDistance));
            }
        }
    }

    advanceWorkload(workload, false);
    // workload stays bound to the finished frame after this call, while currentWorkload() is used
    // below for the next one. The remaining code only reads the finished frame.
    ext.workloadQueue->advanceToNextWorkload();
    displayListCpuTimer.reset();
    displayListCpuTimer.start();

    const bool presentEarly =
        enhancementConfig().presentationMode == EnhancementConfiguration::PresentationMode::PresentEarly;
    if (presentEarly && ext.presentQueue != nullptr && !ext.presentQueue->showRDRAM && workload.fbPairCount > 0) {
        std::vector<uint32_t> seen;
        bool presented = false;
        // Pairs are searched from last to first, so the image drawn latest is preferred. Only the
        // last pair of an address is considered: if it is no candidate, earlier pairs with that
        // address are skipped too.
        for (uint32_t i = workload.fbPairCount; i-- > 0 && !presented;) {
            const FramebufferPair& pair = workload.fbPairs[i];
            if (std::find(seen.begin(), seen.end(), pair.colorImage.address) != seen.end()) continue;
            seen.push_back(pair.colorImage.address);
            if (!pair.earlyPresentCandidate()) continue;
            for (const VIHistory::Entry& entry : viHistory.entries) {
                if (entry.vi.fbAddress() == pair.colorImage.address &&
                    entry.framebufferWidth == pair.colorImage.width && entry.vi.fbSiz() == pair.colorImage.siz) {
                    const VI vi = entry.vi;
                    updateScreen(vi, true);
                    presented = true;
                    break;
                }
            }
        }
    }

    currentWorkload().begin(workloadCounter + 1);
    framebufferManager.clearUsedTileCopies();
    // The order matters: old tracking is dropped, the images drawn this frame are registered by
    // the loop, and only then is RDRAM hashed for them.
    framebufferManager.resetTracking();
    // The images this frame drew are what the next frame's CPU-write check
    // compares against.
    for (uint32_t i = 0; i < workload.fbPairCount; i++) {
        const FramebufferPair& pair = workload.fbPairs[i];
        // This also passes over a pair that was added only to carry pending operations and drew
        // nothing.
        if (pair.drawColorRect.isEmpty()) continue;
        const uint32_t height = drawnRows(pair.drawColorRect);
        framebufferManager.get(pair.colorImage.address, pair.colorImage.siz, pair.colorImage.width, height);
        if (pair.depthRead || pair.depthWrite) {
            // The depth image has no width of its own and shares the colour image's; its texels
            // are 16-bit, which is size code 2.
            framebufferManager.get(pair.depthImage.address, 2, pair.colorImage.width, height);
        }
    }
    framebufferManager.hashTracking(rdram);
    loadOperationsCaptured = 0;
    vertexTestZActive = false;
    disableExtendedGBI();
    clearExtended();
    checkRDRAMPending = true;
}

}  // namespace Orva
