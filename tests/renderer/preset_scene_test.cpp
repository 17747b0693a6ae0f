/*
 * Checks how scene presets are read from JSON and written back to it. Tests pass one entry named
 * "a" to readScene and flatten the result with values, so that a single vector comparison covers
 * the whole preset. A constructed preset and an entry without keys have different defaults, and
 * the tests pin both. The writing test also compares the exact text before it reads the entry
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orva_preset_scene.h"
#include "preset_json.h"

namespace {

using nlohmann::json;
using Orva::PresetScene;
using Orva::PresetSceneLibrary;

// Every value of a scene preset in member order, to compare two of them.
std::vector<float> values(const PresetScene& s) {
    // The result has 23 numbers: these three, then four colours of three parts, then eight
    // scalars. The expected vectors are laid out by these positions, and the flags count as 1 or
    // 0.
    std::vector<float> out = {float(s.enabled), float(s.estimateAmbientLight), s.ambientLightIntensity};
    for (const hlslpp::float3& c :
         {s.ambientBaseColor, s.ambientNoGIColor, s.eyeLightDiffuseColor, s.eyeLightSpecularColor}) {
        out.insert(out.end(), {c.x, c.y, c.z});
    }
    out.insert(out.end(), {s.giDiffuseStrength, s.giBackgroundStrength, s.tonemapExposure, s.tonemapWhite,
                           s.tonemapBlack, s.minLuminance, s.luminanceRange, s.lumaUpdateTime});
    return out;
}

// The entry must be named "a", or at() throws std::out_of_range. The preset is returned by value,
// since the library it comes from ends with this statement.
PresetScene readScene(const std::string& entry) {
    return preset_test::readEntries<PresetSceneLibrary>(entry).presetMap.at("a");
}

TEST(PresetSceneTest, ConstructedAndMissingKeyDefaultsDiffer) {
    const float c = 0.03f;
    // Here enabled is on and the colours are not black, unlike in an entry that lacks those keys.
    EXPECT_EQ(values(PresetScene()),
              (std::vector<float>{1,      1,      0.03f,  c,    c,    c,     c,     c, c,    0.008f, 0.008f, 0.008f,
                                  0.004f, 0.004f, 0.004f, 1.5f, 0.5f, 0.35f, 1.05f, 0, 0.3f, 0,      1.1f}));
    // Disabled, the estimate on at 0.03, every colour black, the rest 0.
    std::vector<float> missing(23, 0.0f);
    // Position 1 is estimateAmbientLight and position 2 ambientLightIntensity, the two values
    // where a missing key does not read as 0.
    missing[1] = 1;
    missing[2] = 0.03f;
    EXPECT_EQ(values(readScene(R"({"name": "a"})")), missing);
}

TEST(PresetSceneTest, EveryKeyIsReadInItsForm) {
    // Floats accept booleans, alone (ambientLightIntensity reads as 1) or inside a colour ([true,
    // false, 2] reads as 1, 0, 2). The fourth element of ambientBaseColor is ignored, and the
    // negative minLuminance is kept as it is.
    const PresetScene s = readScene(R"({"name": "a", "enabled": true, "estimateAmbientLight": false,
        "ambientLightIntensity": true, "ambientBaseColor": [1, 2, 3, 4], "ambientNoGIColor": [true, false, 2],
        "eyeLightDiffuseColor": [0.5, 0.25, 0], "eyeLightSpecularColor": [7, 8, 9], "giDiffuseStrength": 2,
        "giBackgroundStrength": 3, "tonemapExposure": 4, "tonemapWhite": 5, "tonemapBlack": 6, "minLuminance": -7,
        "luminanceRange": 8, "lumaUpdateTime": 0.1})");
    EXPECT_EQ(values(s),
              (std::vector<float>{1, 0, 1, 1, 2, 3, 1, 0, 2, 0.5f, 0.25f, 0, 7, 8, 9, 2, 3, 4, 5, 6, -7, 8, 0.1f}));
}

TEST(PresetSceneTest, WrongKindsAreTheLibrarysErrors) {
    // The same nlohmann::json ids as for materials. A colour that is too short fails on its
    // missing third element (401), a plain number in its place fails at indexing (304), and a
    // string inside it fails at conversion (302). Flags do not accept 1.
    preset_test::expectEntryErrors<PresetSceneLibrary>({
        {R"("estimateAmbientLight": 1)", 302},
        {R"("tonemapWhite": "1")", 302},
        {R"("tonemapWhite": null)", 302},
        {R"("ambientBaseColor": [1, 2])", 401},
        {R"("ambientBaseColor": 1)", 304},
        {R"("eyeLightDiffuseColor": [1, "a", 3])", 302},
        {R"("enabled": 1)", 302},
    });
}

TEST(PresetSceneTest, ConstructedPresetsWriteEveryKeyAndReadBack) {
    const json jroot = preset_test::writtenNewPreset<PresetSceneLibrary>();
    // Floats are widened to double before printing, so 0.03f appears as 0.029999999329447746.
    // These digits are what lets the value come back as the same float.
    EXPECT_EQ(Orva::presetLibraryText(jroot), R"({
    "presets": [
        {
            "ambientBaseColor": [
                0.029999999329447746,
                0.029999999329447746,
                0.029999999329447746
            ],
            "ambientLightIntensity": 0.029999999329447746,
            "ambientNoGIColor": [
                0.029999999329447746,
                0.029999999329447746,
                0.029999999329447746
            ],
            "enabled": true,
            "estimateAmbientLight": true,
            "eyeLightDiffuseColor": [
                0.00800000037997961,
                0.00800000037997961,
                0.00800000037997961
            ],
            "eyeLightSpecularColor": [
                0.004000000189989805,
                0.004000000189989805,
                0.004000000189989805
            ],
            "giBackgroundStrength": 0.5,
            "giDiffuseStrength": 1.5,
            "lumaUpdateTime": 1.100000023841858,
            "luminanceRange": 0.0,
            "minLuminance": 0.30000001192092896,
            "name": "a",
            "tonemapBlack": 0.0,
            "tonemapExposure": 0.3499999940395355,
            "tonemapWhite": 1.0499999523162842
        }
    ]
}
)");
    EXPECT_EQ(values(readScene(jroot["presets"][0].dump())), values(PresetScene()));
}

}  // namespace
