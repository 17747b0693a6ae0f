/*
 * Checks how draw call presets are read from JSON, written back, matched against a call's key and
 * resolved to materials through the library's cache. Tables pair JSON text with the expected
 * result, and keyOf and maskOf build the keys and masks to compare with. In a match, the mask's
 * attribute bits choose which parts of the key take part, and its mode fields choose which bits of
 * those parts count. The cache tests call findMaterialsInCache and then look into the cache's
 * containers, since a key it already knows is answered from there without consulting the presets
 * again.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "orva_preset_draw_call.h"
#include "orva_workload.h"

namespace {

using nlohmann::json;
using Orva::DrawCallKey;
using Orva::DrawCallMask;
using Orva::PresetDrawCall;

// The largest 64-bit value. It cannot pass through a double unchanged, so it also shows that
// hashes and attributes stay integers all the way through the JSON.
constexpr uint64_t kAllOnes = ~uint64_t(0);
constexpr uint64_t kCombine = 1u << 7, kTexture = 1u << 8;

// Takes at most eight hashes, since the loop writes one slot for each without checking the bound.
// Slots and words not given are zero. The words come in the order combineL, combineH, otherModeL,
// otherModeH, geometryMode, so {0, 0, 16} sets otherModeL alone.
DrawCallKey keyOf(std::vector<uint64_t> hashes, std::array<uint32_t, 5> words = {}) {
    DrawCallKey key;
    for (size_t i = 0; i < hashes.size(); i++) key.tmemHashes[i] = hashes[i];
    key.combineL = words[0];
    key.combineH = words[1];
    key.otherModeL = words[2];
    key.otherModeH = words[3];
    key.geometryMode = words[4];
    return key;
}

DrawCallMask maskOf(uint32_t otherModeL, uint32_t otherModeH, uint32_t geometryMode, uint64_t attribute) {
    DrawCallMask mask;
    mask.otherModeL = otherModeL;
    mask.otherModeH = otherModeH;
    mask.geometryMode = geometryMode;
    mask.attribute = attribute;
    return mask;
}

// Masks are compared with EXPECT_TRUE(a == b) because EXPECT_EQ does its comparison inside gtest's
// templates, where an operator from this unnamed namespace is not found for a type of namespace
// Orva.
bool operator==(const DrawCallMask& a, const DrawCallMask& b) {
    return a.otherModeL == b.otherModeL && a.otherModeH == b.otherModeH && a.geometryMode == b.geometryMode &&
           a.attribute == b.attribute;
}

TEST(PresetDrawCallTest, EntriesReadInEveryFormWithTheirDefaults) {
    struct Case {
        const char* entry;
        bool enabled;
        DrawCallKey key;
        DrawCallMask mask;
        const char* material;
    };
    const uint32_t all = 0xFFFFFFFF;
    // In the combined form 21474836487 is 5 * 2^32 + 7, so combineL becomes 7 and combineH 5.
    // Likewise 4294967298 is 2^32 + 2 and is cut to 2. The presence of "textureHashes" alone fills
    // all eight slots with ones, whatever its value, and hashes past the eighth are dropped. Once
    // "filter" is there, the "key" and "mask" beside it are ignored: combineL stays 0 and the
    // attribute comes from enabledAttributes.
    const Case cases[] = {
        {R"({"enabled": true, "key": {"tmemHashes": [1, 2, 0, 0, 0, 0, 0, 18446744073709551615], "combineL": 3,
             "combineH": 4, "otherModeL": 5, "otherModeH": 6, "geometryMode": 7},
             "mask": {"otherModeL": 8, "otherModeH": 9, "geometryMode": 10, "attribute": 18446744073709551615},
             "materialPresetName": "glass"})",
         true, keyOf({1, 2, 0, 0, 0, 0, 0, kAllOnes}, {3, 4, 5, 6, 7}), maskOf(8, 9, 10, kAllOnes), "glass"},
        // Nothing but the base: disabled, everything zero.
        {R"({})", false, keyOf({}), maskOf(0, 0, 0, 0), ""},
        {R"({"enabled": true, "key": {}, "mask": {}})", true, keyOf({}), maskOf(0, 0, 0, 0), ""},
        {R"({"key": {"tmemHashes": [1, 2, 3]}})", false, keyOf({1, 2, 3}), maskOf(0, 0, 0, 0), ""},
        {R"({"key": {"tmemHashes": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]}})", false, keyOf({1, 2, 3, 4, 5, 6, 7, 8}),
         maskOf(0, 0, 0, 0), ""},
        // The older forms of the hashes and of the combiner win over today's.
        {R"({"key": {"textureHashes": null, "tmemHashes": [1]}})", false,
         keyOf({kAllOnes, kAllOnes, kAllOnes, kAllOnes, kAllOnes, kAllOnes, kAllOnes, kAllOnes}), maskOf(0, 0, 0, 0),
         ""},
        {R"({"key": {"combine": 21474836487, "combineL": 1, "combineH": 2}})", false, keyOf({}, {7, 5, 0, 0, 0}),
         maskOf(0, 0, 0, 0), ""},
        // A 32-bit field keeps the low half of the number; -1 reads as all ones.
        {R"({"key": {"combineL": 4294967298, "geometryMode": -1}, "mask": {"otherModeH": 4294967296}})", false,
         keyOf({}, {2, 0, 0, 0, all}), maskOf(0, 0, 0, 0), ""},
        {R"({"mask": {"attribute": true}})", false, keyOf({}), maskOf(0, 0, 0, 1), ""},
        {R"({"mask": {"attribute": false}})", false, keyOf({}), maskOf(0, 0, 0, 0), ""},
        // The oldest form: the key in "filter" with its attribute set, every mode bit matched.
        {R"({"enabled": true, "filter": {"tmemHashes": [9], "otherModeH": 3, "enabledAttributes": 256},
             "key": {"combineL": 1}, "mask": {"attribute": 1}, "materialPresetName": "m"})",
         true, keyOf({9}, {0, 0, 0, 3, 0}), maskOf(all, all, all, kTexture), "m"},
        {R"({"filter": {}})", false, keyOf({}), maskOf(all, all, all, 0), ""},
    };
    for (const Case& c : cases) {
        PresetDrawCall preset;
        preset.key.combineL = 99;  // reading starts from a zero key
        // Leftovers in the mask and the name must go too, even for an entry that mentions neither:
        // {} has to end with attribute 0 and an empty name. An object can therefore be read into
        // again.
        preset.mask.attribute = 99;
        preset.materialPresetName = "stale";
        ASSERT_TRUE(preset.readJson(json::parse(c.entry))) << c.entry;
        EXPECT_EQ(preset.enabled, c.enabled) << c.entry;
        EXPECT_EQ(preset.key, c.key) << c.entry;
        EXPECT_TRUE(preset.mask == c.mask) << c.entry;
        EXPECT_EQ(preset.materialPresetName, c.material) << c.entry;
    }
}

TEST(PresetDrawCallTest, EntriesOfTheWrongTypesRaiseTheLibrarysErrors) {
    struct Case {
        const char* entry;
        const char* error;
    };
    // Error 306 comes from asking a value that is no object for a member, 302 from converting a
    // member of the wrong type. A null "filter" fails like any other non-object, so it is the
    // key's presence that selects the oldest form. The full message is compared, which ties these
    // rows to the JSON library's wording.
    const Case cases[] = {
        {R"({"key": 5})", "[json.exception.type_error.306] cannot use value() with number"},
        {R"({"key": [1]})", "[json.exception.type_error.306] cannot use value() with array"},
        {R"({"mask": "all"})", "[json.exception.type_error.306] cannot use value() with string"},
        {R"({"filter": null})", "[json.exception.type_error.306] cannot use value() with null"},
        {R"({"key": {"tmemHashes": 5}})", "[json.exception.type_error.302] type must be array, but is number"},
        {R"({"key": {"tmemHashes": [1, "2"]}})", "[json.exception.type_error.302] type must be number, but is string"},
        {R"({"key": {"combineH": null}})", "[json.exception.type_error.302] type must be number, but is null"},
        {R"({"key": {"combine": "7"}})", "[json.exception.type_error.302] type must be number, but is string"},
        {R"({"mask": {"attribute": "7"}})", "[json.exception.type_error.302] type must be number, but is string"},
        {R"({"mask": {"attribute": [7]}})", "[json.exception.type_error.302] type must be number, but is array"},
        {R"({"filter": {"enabledAttributes": {}}})",
         "[json.exception.type_error.302] type must be number, but is object"},
        {R"({"materialPresetName": 3})", "[json.exception.type_error.302] type must be string, but is number"},
        {R"({"materialPresetName": null})", "[json.exception.type_error.302] type must be string, but is null"},
        {R"({"enabled": 1})", "[json.exception.type_error.302] type must be boolean, but is number"},
    };
    for (const Case& c : cases) {
        PresetDrawCall preset;
        try {
            preset.readJson(json::parse(c.entry));
            // Reached only if nothing was thrown; without this line an entry that was wrongly
            // accepted would pass unnoticed. An exception of another type leaves the test body,
            // and gtest reports that as a failure.
            ADD_FAILURE() << c.entry << " was read";
        } catch (const json::type_error& error) {
            EXPECT_EQ(std::string(error.what()), c.error) << c.entry;
        }
    }
}

TEST(PresetDrawCallTest, PresetsAreWrittenInTheirLibraryFilesForm) {
    Orva::PresetDrawCallLibrary library;
    // This reference is used again after "B" is inserted below, which needs a map whose elements
    // stay put, as those of std::map do.
    PresetDrawCall& preset = library.presetMap["water"];
    preset.enabled = false;
    preset.key = keyOf({kAllOnes, 2}, {3, 4, 5, 6, 7});
    preset.mask = maskOf(0xFFFFFFFF, 9, 10, kAllOnes);
    preset.materialPresetName = "glass";
    // Naming the key inserts a preset with its defaults. It is enabled, whereas an entry read
    // without "enabled" is not, so the writer has to store the flag explicitly.
    library.presetMap["B"];
    json jroot;
    library.writeJson(jroot);
    // Presets come in byte order of their names, so "B" precedes "water", and members are sorted
    // by key. The text ends with a newline.
    EXPECT_EQ(Orva::presetLibraryText(jroot), R"({
    "presets": [
        {
            "enabled": true,
            "key": {
                "combineH": 0,
                "combineL": 0,
                "geometryMode": 0,
                "otherModeH": 0,
                "otherModeL": 0,
                "tmemHashes": [
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0
                ]
            },
            "mask": {
                "attribute": 0,
                "geometryMode": 0,
                "otherModeH": 0,
                "otherModeL": 0
            },
            "materialPresetName": "",
            "name": "B"
        },
        {
            "enabled": false,
            "key": {
                "combineH": 4,
                "combineL": 3,
                "geometryMode": 7,
                "otherModeH": 6,
                "otherModeL": 5,
                "tmemHashes": [
                    18446744073709551615,
                    2,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0
                ]
            },
            "mask": {
                "attribute": 18446744073709551615,
                "geometryMode": 10,
                "otherModeH": 9,
                "otherModeL": 4294967295
            },
            "materialPresetName": "glass",
            "name": "water"
        }
    ]
}
)");

    // Read back from the text, the presets are the ones written.
    Orva::PresetDrawCallLibrary loaded;
    // Goes through the text and not through jroot, so that the number formatting and the parser
    // are part of the round trip.
    loaded.readJson(json::parse(Orva::presetLibraryText(jroot)));
    ASSERT_EQ(loaded.presetMap.size(), 2u);
    const PresetDrawCall& water = loaded.presetMap.at("water");
    EXPECT_FALSE(water.enabled);
    EXPECT_EQ(water.key, preset.key);
    EXPECT_TRUE(water.mask == preset.mask);
    EXPECT_EQ(water.materialPresetName, "glass");
    const PresetDrawCall& fresh = loaded.presetMap.at("B");
    EXPECT_TRUE(fresh.enabled);
    EXPECT_EQ(fresh.key, DrawCallKey());
    EXPECT_TRUE(fresh.mask == DrawCallMask());
}

TEST(PresetDrawCallTest, OlderAndPartialEntriesMatchAsTheirFormsSay) {
    struct Case {
        const char* entry;
        DrawCallKey call;
        bool matches;
    };
    // Mode fields are compared under their mask. With otherModeL 16 in the preset and 17 in the
    // call, mask 16 looks at a bit both have and matches, mask 1 looks at the bit that differs and
    // does not, and mask 0 compares nothing. The eight all-ones hashes of the older form need only
    // one such hash in the call. In the last row bits 7 to 10 of the attribute are clear, so the
    // differing combineL is not looked at; bit 11 is set, but a zero geometry mask leaves it
    // nothing to compare.
    const Case cases[] = {
        // Without a mask nothing of the key takes part.
        {R"({"key": {"tmemHashes": [1], "combineL": 1}})", keyOf({2}, {3}), true},
        // The older hashes: only a texture hash of all ones is found.
        {R"({"key": {"textureHashes": []}, "mask": {"attribute": 256}})", keyOf({kAllOnes}), true},
        {R"({"key": {"textureHashes": []}, "mask": {"attribute": 256}})", keyOf({5}), false},
        {R"({"key": {"textureHashes": []}, "mask": {"attribute": 256}})", keyOf({}), false},
        {R"({"key": {"combine": 21474836487}, "mask": {"attribute": 128}})", keyOf({}, {7, 5}), true},
        {R"({"key": {"combine": 21474836487}, "mask": {"attribute": 128}})", keyOf({}, {7, 6}), false},
        // A call's hash after a zero slot counts only when it also occurs before it.
        {R"({"key": {"tmemHashes": [1]}, "mask": {"attribute": 256}})", keyOf({1, 0, 1}), true},
        {R"({"key": {"tmemHashes": [1, 2]}, "mask": {"attribute": 256}})", keyOf({1, 0, 2}), false},
        // The older form matches every mode bit.
        {R"({"filter": {"otherModeL": 16, "enabledAttributes": 512}})", keyOf({}, {0, 0, 16}), true},
        {R"({"filter": {"otherModeL": 16, "enabledAttributes": 512}})", keyOf({}, {0, 0, 17}), false},
        {R"({"key": {"otherModeL": 16}, "mask": {"attribute": 512}})", keyOf({}, {0, 0, 17}), true},
        {R"({"key": {"otherModeL": 16}, "mask": {"otherModeL": 16, "attribute": 512}})", keyOf({}, {0, 0, 17}), true},
        {R"({"key": {"otherModeL": 16}, "mask": {"otherModeL": 1, "attribute": 512}})", keyOf({}, {0, 0, 17}), false},
        {R"({"key": {"geometryMode": 4}, "mask": {"geometryMode": 4, "attribute": 2048}})", keyOf({}, {0, 0, 0, 0, 5}),
         true},
        {R"({"key": {"geometryMode": 4}, "mask": {"geometryMode": 5, "attribute": 2048}})", keyOf({}, {0, 0, 0, 0, 5}),
         false},
        // Bits other than the four parts do not constrain.
        {R"({"key": {"combineL": 1}, "mask": {"attribute": 18446744073709549695}})", keyOf({}, {2}), true},
    };
    for (const Case& c : cases) {
        PresetDrawCall preset;
        preset.readJson(json::parse(c.entry));
        EXPECT_EQ(preset.matches(c.call), c.matches) << c.entry;
    }
}

TEST(PresetDrawCallTest, CallsWithoutTilesHaveNoHashes) {
    Orva::DrawData drawData;
    drawData.callTiles.resize(2);
    // This hash would show up in the key if the tile at tileIndex were read without regard to a
    // tileCount of 0.
    drawData.callTiles[0].tmemHashOrId = 5;
    Orva::DrawCall call;
    call.tileIndex = 0;
    call.tileCount = 0;
    EXPECT_EQ(DrawCallKey::fromDrawCall(call, drawData, nullptr), DrawCallKey());
}

TEST(PresetDrawCallTest, PresetsWithoutAMaterialResolveTheKeyWithNoEntry) {
    Orva::PresetMaterialLibrary materials;
    materials.presetMap["shiny"].lightScale = 2.0f;
    materials.presetMap[""].lightScale = 5.0f;  // never reached: no name is no material
    Orva::PresetDrawCallLibrary library;
    // With a mask of zeros both presets match every key, so what keeps them out of the result is
    // their material alone: "a" names none and "b" names one the library does not have.
    library.presetMap["a"];
    library.presetMap["b"].materialPresetName = "gone";
    const DrawCallKey key = keyOf({1});
    auto range = library.findMaterialsInCache(key, materials);
    EXPECT_EQ(range.first, range.second);
    // The key is remembered even though it found nothing, so the next lookup of it need not go
    // through the presets again.
    EXPECT_TRUE(library.cachedHashes.at(key.hash()));
    EXPECT_TRUE(library.cachedMaterials.empty());

    // A copy is replaced only where the cache holds that name.
    library.presetMap["c"].materialPresetName = "shiny";
    // The key is already known with an empty result, so the new preset "c" would stay unseen
    // without this. Any change to the presets needs the same step.
    library.clearCache();
    range = library.findMaterialsInCache(key, materials);
    ASSERT_EQ(range.second - range.first, 1);
    Orva::PresetMaterial edited;
    edited.lightScale = 4.0f;
    edited.enabled = false;
    // Changes the cached copy in place, the enabled flag included. A disabled material keeps its
    // place in the cache, so the indices already handed out still refer to it. The name "gone" was
    // never cached, and updating it must not add an entry.
    library.updateMaterialInCache("shiny", edited);
    library.updateMaterialInCache("gone", edited);
    ASSERT_EQ(library.cachedMaterials.size(), 1u);
    EXPECT_EQ(library.cachedMaterials[0].lightScale, 4.0f);
    EXPECT_FALSE(library.cachedMaterials[0].enabled);
    EXPECT_EQ(library.cachedMaterialIndices.count("gone"), 0u);
}

TEST(PresetDrawCallTest, TheCacheStartsOverPastItsBound) {
    Orva::PresetMaterialLibrary materials;
    materials.presetMap["shiny"].lightScale = 2.0f;
    Orva::PresetDrawCallLibrary library;
    library.presetMap["all"].materialPresetName = "shiny";
    // The range is copied out at once because its iterators point into the cache, which a later
    // lookup may grow or empty. The values are indices into cachedMaterials.
    const auto lookup = [&](uint64_t hash) {
        const auto range = library.findMaterialsInCache(keyOf({hash}), materials);
        return std::vector<uint32_t>(range.first, range.second);
    };

    const size_t bound = Orva::PresetDrawCallLibrary::MaxCachedHashes;
    ASSERT_EQ(bound, 65536u);
    // Each key adds one hash and one index, but the material itself is stored once, which is why
    // every lookup yields index 0. The size check below also relies on these 65536 keys having
    // distinct hashes.
    for (uint64_t i = 1; i <= bound; i++) lookup(i);
    EXPECT_EQ(library.cachedHashes.size(), bound);
    EXPECT_EQ(library.cachedHashMaterials.size(), bound);
    // A key already known is answered without starting over.
    EXPECT_EQ(lookup(1), std::vector<uint32_t>{0});
    EXPECT_EQ(library.cachedHashes.size(), bound);

    // The first key past the bound empties the cache and is resolved anew,
    // its material copied again from the library.
    materials.presetMap["shiny"].lightScale = 3.0f;
    EXPECT_EQ(lookup(bound + 1), std::vector<uint32_t>{0});
    EXPECT_EQ(library.cachedHashes.size(), 1u);
    EXPECT_EQ(library.cachedHashMaterials.size(), 1u);
    ASSERT_EQ(library.cachedMaterials.size(), 1u);
    // The copy made before the change held 2.0, so 3.0 shows that the materials were emptied
    // together with the hashes.
    EXPECT_EQ(library.cachedMaterials[0].lightScale, 3.0f);
    EXPECT_EQ(library.cachedMaterialIndices.size(), 1u);
    // Key 1 was forgotten with the rest and is resolved a second time, next to the key that caused
    // the restart.
    EXPECT_EQ(lookup(1), std::vector<uint32_t>{0});
    EXPECT_EQ(library.cachedHashes.size(), 2u);
}

}  // namespace
