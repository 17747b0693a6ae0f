/*
 * Checks how draw call presets find their draw calls and materials. One test compares keys under a
 * mask, one builds keys from the tiles of a draw call, and one follows findMaterialsInCache
 * through its cache. That cache keeps its answer for a key, with copies of the materials, until
 * clearCache is called, so edits to either library stay unseen up to then.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orva_preset_draw_call.h"
#include "orva_workload.h"

namespace {

using Orva::DrawCallKey;
using Orva::PresetDrawCall;

// Fills the hash slots from the front and leaves the rest as constructed. There must be no more
// hashes than tmemHashes has slots.
DrawCallKey keyWith(std::vector<uint64_t> hashes) {
    DrawCallKey key;
    for (size_t i = 0; i < hashes.size(); i++) key.tmemHashes[i] = hashes[i];
    return key;
}

// Single bits of mask.attribute, each of which switches on the comparison of one part of the key.
constexpr uint64_t kTexture = 1u << 8, kCombine = 1u << 7, kOtherMode = 1u << 9, kGeometry = 1u << 11;

TEST(PresetsTest, PresetsMatchCallsByTheirMaskedParts) {
    struct Case {
        const char* name;
        DrawCallKey preset, call;
        uint64_t attribute;
        bool matches;
    };
    DrawCallKey combineL = keyWith({}), combineBoth = keyWith({});
    combineL.combineL = combineBoth.combineL = 7;
    // The low halves agree and the high halves differ, so a comparison of combineL alone would
    // wrongly match.
    combineBoth.combineH = 5;
    DrawCallKey modes = keyWith({});
    // The other mode case sets its attribute bit but no other mode mask, so 0xF0 in the preset
    // against nothing in the call still matches.
    modes.otherModeH = 0xF0;
    modes.geometryMode = 0x4;
    const Case cases[] = {
        {"no attribute matches all", keyWith({1}), keyWith({2}), 0, true},
        {"slots in any order", keyWith({1, 2}), keyWith({2, 1}), kTexture, true},
        {"repeats", keyWith({1}), keyWith({1, 1}), kTexture, true},
        {"missing hash", keyWith({1, 2}), keyWith({1}), kTexture, false},
        {"extra hash", keyWith({1}), keyWith({1, 2}), kTexture, false},
        {"empty matches empty only", keyWith({}), keyWith({3}), kTexture, false},
        {"empty and empty", keyWith({}), keyWith({}), kTexture, true},
        // A hash after a zero slot is not found in that key.
        {"hash after a gap", keyWith({1, 0, 2}), keyWith({1, 0, 2}), kTexture, false},
        {"combine halves", combineL, combineBoth, kCombine, false},
        {"other mode unmasked", modes, keyWith({}), kOtherMode, true},
        {"geometry", modes, keyWith({}), kGeometry, false},
    };
    for (const Case& c : cases) {
        PresetDrawCall preset;
        preset.key = c.preset;
        preset.mask.attribute = c.attribute;
        // Every geometry bit counts, which makes 0x4 differ from 0. It has no effect on cases
        // without kGeometry in their attribute.
        preset.mask.geometryMode = 0xFFFFFFFF;
        EXPECT_EQ(preset.matches(c.call), c.matches) << c.name;
    }
}

TEST(PresetsTest, KeysLeaveTileCopiesAndMissingHashesOut) {
    Orva::DrawData drawData;
    drawData.callTiles.resize(4);
    // Tile 0 lies before the call's range, which covers tiles 1 to 3.
    drawData.callTiles[1].tmemHashOrId = 11;
    drawData.callTiles[2].tmemHashOrId = 12;
    drawData.callTiles[2].tileCopyUsed = true;
    drawData.callTiles[3].tmemHashOrId = 13;
    Orva::DrawCall call;
    call.tileIndex = 1;
    call.tileCount = 3;
    // The high word goes to combineH (5) and the low word to combineL (7).
    call.combine = 0x0000000500000007ull;
    const DrawCallKey key = DrawCallKey::fromDrawCall(call, drawData, nullptr);
    EXPECT_EQ(key.tmemHashes[0], 11u);
    // The tile copy leaves its slot at zero despite its hash of 12, and the next tile is not moved
    // up into it: 13 stays in slot 2.
    EXPECT_EQ(key.tmemHashes[1], 0u);
    EXPECT_EQ(key.tmemHashes[2], 13u);
    EXPECT_EQ(key.combineL, 7u);
    EXPECT_EQ(key.combineH, 5u);
    EXPECT_EQ(key, DrawCallKey::fromDrawCall(call, drawData, nullptr));
    // Equal keys must hash alike, or a lookup by key would miss its entry.
    EXPECT_EQ(key.hash(), DrawCallKey::fromDrawCall(call, drawData, nullptr).hash());
}

TEST(PresetsTest, MaterialsAreResolvedOncePerKeyUntilTheCacheIsCleared) {
    Orva::PresetMaterialLibrary materials;
    materials.presetMap["M1"].lightScale = 1.0f;
    materials.presetMap["M2"].lightScale = 2.0f;
    Orva::PresetDrawCallLibrary library;
    library.presetMap["a"].materialPresetName = "M1";
    library.presetMap["b"].materialPresetName = "M2";
    library.presetMap["c"].materialPresetName = "missing";
    library.presetMap["d"].materialPresetName = "M1";
    library.presetMap["d"].enabled = false;
    const DrawCallKey key = keyWith({5});

    // The range yields indices into cachedMaterials, so this reads the cached copies and not the
    // material library.
    const auto scales = [&] {
        std::vector<float> out;
        const auto range = library.findMaterialsInCache(key, materials);
        for (auto it = range.first; it != range.second; ++it) out.push_back(library.cachedMaterials[*it].lightScale);
        return out;
    };
    // Preset "c" names no existing material and "d" is disabled, so neither adds anything. The
    // material of "b" comes before that of "a", and this order is part of the expectation.
    EXPECT_EQ(scales(), (std::vector<float>{2.0f, 1.0f}));
    library.presetMap["b"].enabled = false;
    materials.presetMap["M1"].lightScale = 3.0f;
    EXPECT_EQ(scales(), (std::vector<float>{2.0f, 1.0f}));  // the old answer, the old copies
    library.clearCache();
    // The fresh lookup sees both edits: "b" is gone and M1 has its new scale.
    EXPECT_EQ(scales(), (std::vector<float>{3.0f}));
    // Clearing also drops the two old copies; otherwise there would be three.
    EXPECT_EQ(library.cachedMaterials.size(), 1u);
}

}  // namespace
