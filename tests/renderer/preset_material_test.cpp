/*
 * Checks how material presets are read from JSON and written back to it. The reading tests pass
 * the text of entries to readLibrary, take a material out of presetMap by name and flatten its
 * description with values, so that one vector comparison covers the whole description, while
 * expectRest covers the fields beside it. Two sets of defaults meet here: a key absent from a
 * description reads as a neutral value, which is 1 for some fields, but a newly constructed preset
 * holds and writes 0 there. The round-trip tests dump the first written entry and feed it back
 * through readLibrary.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orva_preset_material.h"
#include "preset_json.h"

namespace {

using nlohmann::json;
using Orva::PresetMaterial;
using Orva::PresetMaterialLibrary;

// The extra parameters in declaration order, the unnamed field included.
std::vector<float> values(const interop::ExtraParams& p) {
    // The expected vectors below rely on this order: 27 numbers, with specularColor at 9 to 11 and
    // enabledAttributes last. The integer fields pass through float, which is exact up to 2^24, so
    // 262144 (2^18) compares exactly.
    return {p.rspLightDiffuseMix,
            float(p.reserved),
            p.ignoreNormalFactor,
            p.uvDetailScale,
            p.reflectionFactor,
            p.reflectionFresnelFactor,
            p.roughnessFactor,
            p.refractionFactor,
            p.shadowCatcherFactor,
            p.specularColor.x,
            p.specularColor.y,
            p.specularColor.z,
            p.specularExponent,
            p.solidAlphaMultiplier,
            p.shadowAlphaMultiplier,
            p.depthOrderBias,
            p.depthDecalBias,
            p.shadowRayBias,
            p.selfLight.x,
            p.selfLight.y,
            p.selfLight.z,
            float(p.lightGroupMaskBits),
            p.diffuseColorMix.x,
            p.diffuseColorMix.y,
            p.diffuseColorMix.z,
            p.diffuseColorMix.w,
            float(p.enabledAttributes)};
}

// Takes the text of one or more JSON objects separated by commas, without a surrounding array.
PresetMaterialLibrary readLibrary(const std::string& entries) {
    return preset_test::readEntries<PresetMaterialLibrary>(entries);
}

// What a material holds beside its description.
struct Rest {
    bool enabled;
    const char* lightPresetName;
    float primColorTint, primAlphaAttenuation, envColorTint, envAlphaAttenuation, lightScale;
    bool interpolationEnabled;
};
// EXPECT rather than ASSERT, so that one run reports each field that differs.
void expectRest(const PresetMaterial& m, const Rest& r) {
    EXPECT_EQ(m.enabled, r.enabled);
    EXPECT_EQ(m.lightPresetName, r.lightPresetName);
    EXPECT_EQ(m.lightPrimColorTint, r.primColorTint);
    EXPECT_EQ(m.lightPrimAlphaAttenuation, r.primAlphaAttenuation);
    EXPECT_EQ(m.lightEnvColorTint, r.envColorTint);
    EXPECT_EQ(m.lightEnvAlphaAttenuation, r.envAlphaAttenuation);
    EXPECT_EQ(m.lightScale, r.lightScale);
    EXPECT_EQ(m.interpolationEnabled, r.interpolationEnabled);
}

TEST(PresetMaterialTest, AnEmptyDescriptionReadsAsNeutralValues) {
    // The material is copied out because the library is a temporary that is gone at the end of
    // this statement.
    const PresetMaterial m = readLibrary(R"({"name": "a", "description": {}})").presetMap.at("a");
    // The ones stand at positions 9 to 14: the three parts of specularColor, specularExponent and
    // the two alpha multipliers. A field added to values shifts them.
    EXPECT_EQ(values(m.description),
              (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Without its key, enabled reads as false, while interpolationEnabled reads as true and
    // lightScale as 1.
    expectRest(m, {false, "", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, true});
}

TEST(PresetMaterialTest, EveryKeyIsReadInItsForm) {
    // Nearly every number is different, so two swapped keys would show. Some forms are
    // deliberately loose: true for a float reads as 1, the fourth element of selfLight (99) is
    // ignored, and 19.7 for a mask is cut to 19.
    const PresetMaterial m = readLibrary(R"({"name": "a", "enabled": true, "description": {
        "rspLightDiffuseMix": 0.5, "ignoreNormalFactor": 1, "uvDetailScale": 2, "reflectionFactor": 3,
        "reflectionFresnelFactor": 4, "roughnessFactor": 5, "refractionFactor": 6, "shadowCatcherFactor": true,
        "specularColor": [7, 8, 9], "specularExponent": 10, "solidAlphaMultiplier": 11, "shadowAlphaMultiplier": 12,
        "depthOrderBias": -13, "depthDecalBias": 14, "shadowRayBias": 15, "selfLight": [16, 17, 18, 99],
        "lightGroupMaskBits": 19.7, "diffuseColorMix": [20, 21, 22, 23], "enabledAttributes": 262144},
        "lightPresetName": "lamps", "lightPrimColorTint": 0.25, "lightPrimAlphaAttenuation": 0.5,
        "lightEnvColorTint": 0.75, "lightEnvAlphaAttenuation": 1, "lightScale": 3, "interpolationEnabled": false})")
                                 .presetMap.at("a");
    // The 0 at the second position is the reserved field, for which the entry has no key.
    EXPECT_EQ(values(m.description), (std::vector<float>{0.5f, 0,   1,  2,  3,  4,  5,  6,  1,  7,  8,  9,  10,    11,
                                                         12,   -13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 262144}));
    expectRest(m, {true, "lamps", 0.25f, 0.5f, 0.75f, 1.0f, 3.0f, false});
}

TEST(PresetMaterialTest, MasksKeepTheLowWordOfATruncatedNumber) {
    // The number is first cut towards zero and then reduced to its low 32 bits: 3.9 gives 3, -1
    // gives 0xFFFFFFFF, and 4294967297, which is 2^32 + 1, gives 1. Booleans count as 1 and 0.
    const struct {
        const char* value;
        uint32_t bits;
    } cases[] = {
        {"4096", 0x1000u}, {"262144", 0x40000u}, {"3.9", 3u},        {"true", 1u},
        {"false", 0u},     {"-1", 0xFFFFFFFFu},  {"4294967297", 1u},
    };
    for (const auto& c : cases) {
        // The library needs a name here because p below refers into it; a temporary would leave
        // that reference dangling.
        const PresetMaterialLibrary library =
            readLibrary(std::string(R"({"name": "a", "description": {"enabledAttributes": )") + c.value +
                        R"(, "lightGroupMaskBits": )" + c.value + "}}");
        const interop::ExtraParams& p = library.presetMap.at("a").description;
        // Compared as integers and not through values, since a float cannot hold 0xFFFFFFFF
        // exactly.
        EXPECT_EQ(p.enabledAttributes, c.bits) << c.value;
        EXPECT_EQ(p.lightGroupMaskBits, c.bits) << c.value;
    }
}

TEST(PresetMaterialTest, EntriesWithoutADescriptionAreLeftOut) {
    // An empty description is enough to keep an entry, and other keys such as enabled do not
    // replace it. The entry is skipped without an error, and the one after it is still read.
    const PresetMaterialLibrary library =
        readLibrary(R"({"name": "a", "enabled": true}, {"name": "b", "description": {}})");
    EXPECT_EQ(library.presetMap.count("a"), 0u);
    EXPECT_EQ(library.presetMap.count("b"), 1u);
}

TEST(PresetMaterialTest, WrongKindsAreTheLibrarysErrors) {
    // The numbers are nlohmann::json exception ids: 302 for a value of the wrong type, 304 for
    // at() and 306 for value() on a kind that does not support them, 401 for an array index out of
    // range. Two elements for specularColor thus fail with 401 when the third is fetched. The flag
    // refuses the number 1, although a float field accepts true.
    preset_test::expectEntryErrors<PresetMaterialLibrary>({
        {R"("description": [])", 306},
        {R"("description": 5)", 306},
        {R"("description": {"uvDetailScale": "1"})", 302},
        {R"("description": {"enabledAttributes": "1"})", 302},
        {R"("description": {"enabledAttributes": null})", 302},
        {R"("description": {"specularColor": [1, 2]})", 401},
        {R"("description": {"diffuseColorMix": [1, 2, 3]})", 401},
        {R"("description": {"selfLight": {"x": 1}})", 304},
        {R"("description": {}, "lightPresetName": 5)", 302},
        {R"("description": {}, "interpolationEnabled": 1)", 302},
        {R"("description": {}, "lightScale": [])", 302},
    });
}

TEST(PresetMaterialTest, NewPresetsWriteZerosThatReadBackAsZeros) {
    const json jroot = preset_test::writtenNewPreset<PresetMaterialLibrary>();
    // The whole text is compared, so indentation, the alphabetical key order, the form 0.0 for
    // floats against 0 for masks, and the final line break are all part of the expectation.
    EXPECT_EQ(Orva::presetLibraryText(jroot), R"({
    "presets": [
        {
            "description": {
                "depthDecalBias": 0.0,
                "depthOrderBias": 0.0,
                "diffuseColorMix": [
                    0.0,
                    0.0,
                    0.0,
                    0.0
                ],
                "enabledAttributes": 0,
                "ignoreNormalFactor": 0.0,
                "lightGroupMaskBits": 0,
                "reflectionFactor": 0.0,
                "reflectionFresnelFactor": 0.0,
                "refractionFactor": 0.0,
                "roughnessFactor": 0.0,
                "rspLightDiffuseMix": 0.0,
                "selfLight": [
                    0.0,
                    0.0,
                    0.0
                ],
                "shadowAlphaMultiplier": 0.0,
                "shadowCatcherFactor": 0.0,
                "shadowRayBias": 0.0,
                "solidAlphaMultiplier": 0.0,
                "specularColor": [
                    0.0,
                    0.0,
                    0.0
                ],
                "specularExponent": 0.0,
                "uvDetailScale": 0.0
            },
            "enabled": true,
            "interpolationEnabled": true,
            "lightEnvAlphaAttenuation": 0.0,
            "lightEnvColorTint": 0.0,
            "lightPresetName": "",
            "lightPrimAlphaAttenuation": 0.0,
            "lightPrimColorTint": 0.0,
            "lightScale": 1.0,
            "name": "a"
        }
    ]
}
)");
    const PresetMaterial back = readLibrary(jroot["presets"][0].dump()).presetMap.at("a");
    // This holds because the writer stores the zeros explicitly. Were specularColor left out when
    // zero, it would read back as 1, 1, 1.
    EXPECT_EQ(values(back.description), values(PresetMaterial().description));
    EXPECT_EQ(back.lightScale, 1.0f);
}

TEST(PresetMaterialTest, WrittenValuesReadBackTheSame) {
    PresetMaterial m;
    interop::ExtraParams& p = m.description;
    p.reserved = 77;  // not stored: reads back as 0
    // 0.1f has no exact binary form, but a float widened to double, printed and narrowed again
    // comes back as the same float, so exact comparison is right.
    p.rspLightDiffuseMix = 0.1f;
    p.uvDetailScale = -3.5f;
    p.specularColor = {0.2f, 0.3f, 0.4f};
    p.selfLight = {1, 2, 3};
    p.diffuseColorMix = {0.5f, 0.6f, 0.7f, 0.8f};
    p.lightGroupMaskBits = 0xFFFFFFFFu;
    p.enabledAttributes = 0x7FFFF;
    m.lightPresetName = "lamps";
    m.lightScale = 2.5f;
    m.interpolationEnabled = false;
    PresetMaterialLibrary library;
    // The library gets its own copy here, so later changes to p do not reach what is written.
    library.presetMap["m"] = m;
    json jroot;
    library.writeJson(jroot);
    const PresetMaterial back = readLibrary(jroot["presets"][0].dump()).presetMap.at("m");
    // Brings the original in line with what can come back, since the 77 is not in the JSON.
    p.reserved = 0;
    EXPECT_EQ(values(back.description), values(p));
    EXPECT_EQ(back.lightPresetName, "lamps");
    EXPECT_EQ(back.lightScale, 2.5f);
    EXPECT_FALSE(back.interpolationEnabled);
    EXPECT_EQ(jroot["presets"][0]["description"].count("reserved"), 0u);
    // Of the 27 values, reserved is not written, and the ten numbers of the three vectors share
    // three keys: 16 + 3 = 19.
    EXPECT_EQ(jroot["presets"][0]["description"].size(), 19u);
}

}  // namespace
