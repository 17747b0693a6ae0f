/*
 * Checks how light presets pass between JSON text, memory and files, and how new lights are placed
 * and named. The reading tests go through readLight for a single light's description, or
 * readLibrary for a whole library, and compare the resulting fields exactly. The writing tests
 * fill a JSON value with writeJson, turn it into text with presetLibraryText and read that text
 * back, so the reader and the writer are held to the same format. Each test builds its own
 * libraries and presets, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include <zadove_test/files.h>

#include "orva_preset_light.h"
#include "preset_json.h"

namespace {

using nlohmann::json;
using Orva::PresetLights;
using Orva::PresetLightsLibrary;

// Malformed text or a wrong key throws out of here, so a test that calls this expects its text to
// load.
PresetLightsLibrary readLibrary(const std::string& text) {
    return preset_test::readLibraryText<PresetLightsLibrary>(text);
}

// Takes only what stands under an entry's "description" key, without the "name" and "enabled"
// around it. The JSON library finds the conversion by the light's type.
interop::PointLight readLight(const std::string& text) { return json::parse(text).get<interop::PointLight>(); }

// The failure is reported at the lines below, not at the caller's, so the vector's name in the
// message tells which check failed.
void expectVector(const interop::float3& v, float x, float y, float z, const std::string& what) {
    EXPECT_EQ(v.x, x) << what;
    EXPECT_EQ(v.y, y) << what;
    EXPECT_EQ(v.z, z) << what;
}

// The values a light read without keys and a new light share.
void expectSharedDefaults(const interop::PointLight& l) {
    // Position, direction and pointRadius are left to the callers because they differ: a light
    // read without keys has direction y -10 and radius 5, a new light has -1 and 15.
    expectVector(l.diffuseColor, 1, 1, 1, "diffuseColor");
    EXPECT_EQ(l.attenuationRadius, 500.0f);
    EXPECT_EQ(l.spotFalloffCosine, 1.0f);
    EXPECT_EQ(l.spotMaxCosine, 1.0f);
    expectVector(l.specularColor, 0.5f, 0.5f, 0.5f, "specularColor");
    EXPECT_EQ(l.shadowOffset, 5.0f);
    EXPECT_EQ(l.attenuationExponent, 1.0f);
    EXPECT_EQ(l.flickerIntensity, 0.0f);
    EXPECT_EQ(l.groupBits, 1u);
}

TEST(PresetLightTest, MissingKeysReadAsTheLightDefaults) {
    const interop::PointLight l = readLight("{}");
    expectVector(l.position, 0, 0, 0, "position");
    expectVector(l.spotDirection, 0, -10, 0, "direction");
    EXPECT_EQ(l.pointRadius, 5.0f);
    expectSharedDefaults(l);
}

TEST(PresetLightTest, PointLightValuesAcceptNumbersAndBooleans) {
    // The position's fourth number, 9, is ignored, while too few numbers are an error. Booleans
    // count as 1 and 0, so the direction [true, false, 2] reads as 1, 0, 2. The key "direction"
    // fills the field spotDirection.
    const interop::PointLight l = readLight(R"({"position": [1, 2.5, -3, 9], "direction": [true, false, 2],
        "diffuseColor": [0.25, 0.5, 0.75], "attenuationRadius": 7, "pointRadius": true, "spotFalloffCosine": -0.5,
        "spotMaxCosine": 0.5, "specularColor": [3, 4, 5], "shadowOffset": 1e40, "attenuationExponent": 2,
        "flickerIntensity": 0.1, "groupBits": 6})");
    expectVector(l.position, 1, 2.5f, -3, "position");
    expectVector(l.spotDirection, 1, 0, 2, "direction");
    expectVector(l.diffuseColor, 0.25f, 0.5f, 0.75f, "diffuseColor");
    EXPECT_EQ(l.attenuationRadius, 7.0f);
    EXPECT_EQ(l.pointRadius, 1.0f);
    EXPECT_EQ(l.spotFalloffCosine, -0.5f);
    EXPECT_EQ(l.spotMaxCosine, 0.5f);
    expectVector(l.specularColor, 3, 4, 5, "specularColor");
    // Past the float range: the largest float, which writes and reads back.
    EXPECT_EQ(l.shadowOffset, std::numeric_limits<float>::max());
    EXPECT_EQ(l.attenuationExponent, 2.0f);
    // The f matters: the comparison is exact, and the double 0.1 differs from the float nearest to
    // it.
    EXPECT_EQ(l.flickerIntensity, 0.1f);
    EXPECT_EQ(l.groupBits, 6u);
}

// The fraction is dropped toward zero, then the low 32 bits are kept. So -2.5 becomes -2, which is
// 0xFFFFFFFE, and 1099511627781.9 becomes 2^40 + 5, which leaves 5. The double 1e30 is a multiple
// of 2^47, so its low word is 0.
TEST(PresetLightTest, GroupBitsKeepTheLowWordOfAnyNumber) {
    const struct {
        const char* value;
        uint32_t bits;
    } cases[] = {
        {"4294967295", 0xFFFFFFFFu}, {"-1", 0xFFFFFFFFu},     {"3.9", 3u},  {"-2.5", 0xFFFFFFFEu}, {"4294967296.7", 0u},
        {"8589934593", 1u},          {"1099511627781.9", 5u}, {"1e30", 0u},
    };
    for (const auto& c : cases) {
        // The value is pasted in as raw JSON, so the parser stores it as an unsigned, a signed or
        // a floating-point number according to its form, and the conversion meets all three.
        EXPECT_EQ(readLight(std::string(R"({"groupBits": )") + c.value + "}").groupBits, c.bits) << c.value;
    }
    // All 32 bits set write back unchanged.
    interop::PointLight all = readLight(R"({"groupBits": 4294967295})");
    // A signed conversion would write -1 here, and one through float would write 4294967296.0.
    EXPECT_EQ(json(all)["groupBits"].dump(), "4294967295");
}

// The ids tell which step refused the value: 302 a conversion to the wrong type, 303 a reference
// to the wrong type, 304 and 306 a lookup in something that cannot hold it, 401 an index past the
// end of an array, 403 an absent key. A null pointRadius is an error and does not count as a
// missing key, and groupBits refuses the booleans that pointRadius accepts.
TEST(PresetLightTest, MalformedLightsAreTheLibrarysErrors) {
    preset_test::expectReadErrors<PresetLightsLibrary>({
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [5]}]})", 304},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": "x"}]})", 304},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": 1, "description": {}, "enabled": true}]}]})",
         303},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": "a", "description": [], "enabled": true}]}]})",
         306},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": "a", "description": {}, "enabled": 1}]}]})",
         302},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": "a", "description": {"pointRadius": "5"},
            "enabled": true}]}]})",
         302},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": "a", "description": {"pointRadius": null},
            "enabled": true}]}]})",
         302},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": "a", "description": {"groupBits": true},
            "enabled": true}]}]})",
         302},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": "a", "description": {"position": [1, 2]},
            "enabled": true}]}]})",
         401},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": "a", "description": {"position": 1},
            "enabled": true}]}]})",
         304},
        // An entry needs all three of its keys.
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"description": {}, "enabled": true}]}]})", 403},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": "a", "enabled": true}]}]})", 403},
        {R"({"presets": [{"name": "p", "enabled": true, "lights": [{"name": "a", "description": {}}]}]})", 403},
    });
}

// A light with an empty name is skipped without an error, and a disabled one is kept. An empty or
// null list still yields the preset, with no lights.
TEST(PresetLightTest, LightsAreReadFromEveryFormOfTheirList) {
    const struct {
        const char* lights;
        std::vector<std::string> names;
    } cases[] = {
        {"[]", {}},
        {"null", {}},
        {R"([{"name": "b", "description": {}, "enabled": true}, {"name": "", "description": {}, "enabled": true},
             {"name": "a", "description": {}, "enabled": false}])",
         {"a", "b"}},
        // An object's member values, each under its own "name".
        {R"({"x": {"name": "k", "description": {}, "enabled": true}})", {"k"}},
    };
    for (const auto& c : cases) {
        const PresetLightsLibrary library =
            readLibrary(std::string(R"({"presets": [{"name": "p", "enabled": true, "lights": )") + c.lights + "}]}");
        // Stops the test here, since at("p") below would throw for a preset that was not read.
        ASSERT_EQ(library.presetMap.count("p"), 1u) << c.lights;
        std::vector<std::string> names;
        // The lights come out sorted by name, so "b" before "a" in the text is expected as a, b.
        for (const auto& [name, light] : library.presetMap.at("p").lights) names.push_back(name);
        EXPECT_EQ(names, c.names) << c.lights;
    }
    // The later of two lights of one name wins; a preset without "lights"
    // is left out without an error.
    const PresetLightsLibrary library = readLibrary(R"({"presets": [
        {"name": "p", "lights": [{"name": "a", "description": {"pointRadius": 1}, "enabled": true},
                                 {"name": "a", "description": {"pointRadius": 2}, "enabled": false}]},
        {"name": "q", "enabled": true}]})");
    ASSERT_EQ(library.presetMap.size(), 1u);
    const PresetLights& p = library.presetMap.at("p");
    // Preset "p" has no "enabled" key and reads as disabled, whereas a preset newly made in memory
    // starts enabled.
    EXPECT_FALSE(p.enabled);
    EXPECT_EQ(p.lights.at("a").description.pointRadius, 2.0f);
    EXPECT_FALSE(p.lights.at("a").enabled);
}

TEST(PresetLightTest, LibraryTextListsEveryKeyInOrder) {
    PresetLightsLibrary library;
    // A preset without lights must still write an empty list, because the reader leaves out a
    // preset that has no "lights" key.
    library.presetMap["empty"].enabled = false;
    PresetLights& lamps = library.presetMap["lamps"];
    PresetLights::Light& light = lamps.lights["point_01"];
    light.description = readLight(R"({"position": [1, 0.1, -2], "groupBits": 4294967295})");
    light.enabled = false;
    json jroot;
    library.writeJson(jroot);
    const std::string text = Orva::presetLibraryText(jroot);
    EXPECT_EQ(text, R"({
    "presets": [
        {
            "enabled": false,
            "lights": [],
            "name": "empty"
        },
        {
            "enabled": true,
            "lights": [
                {
                    "description": {
                        "attenuationExponent": 1.0,
                        "attenuationRadius": 500.0,
                        "diffuseColor": [
                            1.0,
                            1.0,
                            1.0
                        ],
                        "direction": [
                            0.0,
                            -10.0,
                            0.0
                        ],
                        "flickerIntensity": 0.0,
                        "groupBits": 4294967295,
                        "pointRadius": 5.0,
                        "position": [
                            1.0,
                            0.10000000149011612,
                            -2.0
                        ],
                        "shadowOffset": 5.0,
                        "specularColor": [
                            0.5,
                            0.5,
                            0.5
                        ],
                        "spotFalloffCosine": 1.0,
                        "spotMaxCosine": 1.0
                    },
                    "enabled": false,
                    "name": "point_01"
                }
            ],
            "name": "lamps"
        }
    ]
}
)");

    // Read back, every value is the one written.
    PresetLightsLibrary again;
    again.readJson(json::parse(text));
    json rewritten;
    again.writeJson(rewritten);
    // Comparing the whole text covers each written key at once, including any that the checks
    // below do not name.
    EXPECT_EQ(Orva::presetLibraryText(rewritten), text);
    EXPECT_TRUE(again.presetMap.at("lamps").lights.at("point_01").description.groupBits == 0xFFFFFFFFu);
    EXPECT_TRUE(again.presetMap.at("empty").lights.empty());
}

TEST(PresetLightTest, ValuesJsonCannotHoldAreWrittenAsTheNearestFiniteOnes) {
    // Written as they are, these would be null, and the file would not load.
    const float infinity = std::numeric_limits<float>::infinity(), largest = std::numeric_limits<float>::max();
    PresetLightsLibrary library;
    interop::PointLight& l = library.presetMap["p"].lights["a"].description;
    // Gives every field a known value first, so that only the ones set below are unusual.
    l = readLight("{}");
    l.position = {infinity, -infinity, std::numeric_limits<float>::quiet_NaN()};
    l.attenuationRadius = infinity;
    l.flickerIntensity = std::numeric_limits<float>::quiet_NaN();
    json jroot;
    library.writeJson(jroot);
    // The trip through text is needed: a JSON value in memory can hold an infinity, and only
    // printing it would turn it into null.
    const PresetLightsLibrary back = readLibrary(Orva::presetLibraryText(jroot));
    const interop::PointLight& r = back.presetMap.at("p").lights.at("a").description;
    expectVector(r.position, largest, -largest, 0.0f, "position");
    EXPECT_EQ(r.attenuationRadius, largest);
    EXPECT_EQ(r.flickerIntensity, 0.0f);
}

// Loads into a second library, so the values checked can only have come from the file.
TEST(PresetLightTest, LibraryFilesRoundTrip) {
    zadove::test::TempDir dir;
    PresetLightsLibrary library;
    library.presetMap["a"].lights["l"] = PresetLights::newLight({0, 0, 0}, {0, 0, 1});
    library.saveFile(dir / "lights.json");
    PresetLightsLibrary loaded;
    loaded.loadFile(dir / "lights.json");
    ASSERT_EQ(loaded.presetMap.count("a"), 1u);
    const interop::PointLight& l = loaded.presetMap.at("a").lights.at("l").description;
    // The light stands 150 units from the first argument, against the second: 0 - 150 * 1 = -150.
    expectVector(l.position, 0, 0, -150, "position");
    EXPECT_EQ(l.pointRadius, 15.0f);
}

// The second argument points away from where the light goes: z is 30 - 150 * -1 = 180. In the case
// with no view, a zero vector divided by its own length would give NaN, which equals nothing and
// would fail the check.
TEST(PresetLightTest, NewLightsStandBeforeTheView) {
    const PresetLights::Light light = PresetLights::newLight({10, 20, 30}, {0, 0, -1});
    const interop::PointLight& l = light.description;
    EXPECT_TRUE(light.enabled);
    expectVector(l.position, 10, 20, 180, "position");
    expectVector(l.spotDirection, 0, -1, 0, "direction");
    EXPECT_EQ(l.pointRadius, 15.0f);
    expectSharedDefaults(l);
    // Without a view (the gizmo context has none), at the origin.
    expectVector(PresetLights::newLight({0, 0, 0}, {0, 0, 0}).description.position, 0, 0, 0, "no view");
}

// Only the digits at the end of the seed count, so a19b099 gives a19b100. Their width is kept
// until a carry needs more, as from point_99 to point_100. Counting starts one past the seed, so
// point_00 is not offered even when it is free. A seed without final digits, the empty one
// included, gets _000 first, and taken names are skipped.
TEST(PresetLightTest, NewNamesCountUpOrTakeASuffix) {
    const struct {
        const char* seed;
        std::vector<std::string> taken;
        const char* name;
    } cases[] = {
        {"point_00", {}, "point_01"},
        {"point_00", {"point_01", "point_02"}, "point_03"},
        {"point_09", {}, "point_10"},
        {"point_99", {}, "point_100"},
        {"a19b099", {}, "a19b100"},
        {"x9", {}, "x10"},
        {"99", {}, "100"},
        {"9", {}, "10"},
        {"0", {}, "1"},
        {"lamp", {}, "lamp_000"},
        {"lamp", {"lamp_000"}, "lamp_001"},
        {"lamp_000", {}, "lamp_001"},
        {"", {}, "_000"},
        {"", {"_000", "_001"}, "_002"},
        {"point_01", {"point_01"}, "point_02"},
    };
    for (const auto& c : cases) {
        PresetLights preset;
        // Indexing alone adds a light under that name; its values do not matter here.
        for (const std::string& name : c.taken) preset.lights[name];
        EXPECT_EQ(preset.nextLightName(c.seed), c.name) << c.seed;
    }
    PresetLights many;
    // Takes lamp_000 to lamp_999, all the names with three digits, so the next one must grow to
    // four.
    for (int i = 0; i < 1000; i++) {
        char name[16];
        std::snprintf(name, sizeof(name), "lamp_%03d", i);
        many.lights[name];
    }
    EXPECT_EQ(many.nextLightName("lamp"), "lamp_1000");
}

}  // namespace
