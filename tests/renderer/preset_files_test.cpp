// The presets' JSON forms and their library files: what is read, what is
// refused, and the exact text written.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <zadove_test/files.h>

#include "orva_hlsl_json.h"
#include "orva_preset.h"
#include "printed_lines.h"
#include "random_bytes_refused.h"

namespace {

using nlohmann::json;
using zadove::test::printedLines;
using zadove::test::read_text_file;
using zadove::test::TempDir;
using zadove::test::write_text_file;

// A kind with a vector of each family, one read with a default, and a key
// that makes its reader turn the entry down.
struct SamplePreset : Orva::PresetBase {
    // readJson repeats this default as its fallback, so an entry without "position" resets the
    // member, even in an object that has been used before. An entry without "colour" leaves the
    // member as it is.
    hlslpp::float3 position{0.0f, 0.0f, 1.0f};
    interop::float4 colour{1.0f, 1.0f, 1.0f, 1.0f};

    // The "refuse" key is looked at last, so a refused entry has already changed the members.
    // Whoever gets false, or an exception, must discard the object, as the library does.
    bool readJson(const json& jroot) override {
        if (!PresetBase::readJson(jroot)) return false;
        position = jroot.value("position", hlslpp::float3(0.0f, 0.0f, 1.0f));
        if (jroot.contains("colour")) colour = jroot["colour"].get<interop::float4>();
        return !jroot.value("refuse", false);
    }
    // Adds its members to whatever jroot already holds, which is how the name and the fields of a
    // preset end up in one object.
    bool writeJson(json& jroot) const override {
        if (!PresetBase::writeJson(jroot)) return false;
        jroot["position"] = position;
        jroot["colour"] = colour;
        return true;
    }
};
using SampleLibrary = Orva::PresetLibrary<SamplePreset>;

// The JSON library's error number of what `read` throws, or 0.
template <typename Read>
int errorOf(Read&& read) {
    // Catches the base class of the JSON library's exceptions, so parse errors are reported by
    // number as well when the caller parses inside `read`. Exceptions of other kinds pass through
    // and fail the test.
    try {
        read();
    } catch (const json::exception& error) {
        return error.id;
    }
    return 0;
}

// The numbers tell which access failed, not only that the type was wrong. Indexing with at() gives
// 304, value() gives 306, operator[] gives 305 and a conversion 302, whether a number or a boolean
// was wanted. A name of the wrong type gives 303, the error of get_ref(), so changing how the name
// is fetched changes the number expected here.
constexpr int kNotAnArrayOrObject = 304, kNotANumber = 302, kIndexOutOfRange = 401, kNotABoolean = 302,
              kKeyedReadOfNonObject = 306, kKeyedWriteOfNonObject = 305, kNotAString = 303, kKeyMissing = 403;

template <typename Vector>
std::vector<float> componentsOf(const Vector& v) {
    // Chosen at compile time: in a template the branch not taken is never instantiated, so
    // three-component vectors need no member w.
    if constexpr (requires { v.w; }) {
        return {v.x, v.y, v.z, v.w};
    } else {
        return {v.x, v.y, v.z};
    }
}

// Reads into a vector that starts as all 7s: an error leaves the components
// read before it stored and the rest at 7.
template <typename Vector>
void checkRead(const json& j, int expectedError, const std::vector<float>& expected, const std::string& what) {
    Vector v;
    v.x = v.y = v.z = 7.0f;
    if constexpr (requires { v.w; }) v.w = 7.0f;
    // from_json is called directly because get() returns its vector by value, and the half-read
    // components would be lost when it throws.
    EXPECT_EQ(errorOf([&] { from_json(j, v); }), expectedError) << what;
    EXPECT_EQ(componentsOf(v), expected) << what;
}

TEST(PresetJsonTest, VectorsReadFromArraysComponentByComponent) {
    struct Case {
        const char* text;
        int error3;
        std::vector<float> expected3;
        int error4;
        std::vector<float> expected4;
    };
    // 2^64 as a float, the nearest to 18446744073709551615.
    const float big = 1.8446744e19f;
    // Elements are fetched in order, and the first one that fails decides the error. For "[1, 2,
    // null]" a four-component read stops at the null with 302 and never gets as far as the missing
    // index, which would be 401. For "[1, 2, 3, null]" a three-component read succeeds because it
    // never looks at the fourth element. An object fails with 304 even when it has members x, y
    // and z, since the components are fetched by index.
    const Case cases[] = {
        {"[1, 2, 3]", 0, {1, 2, 3}, kIndexOutOfRange, {1, 2, 3, 7}},
        {"[1, 2, 3, 4]", 0, {1, 2, 3}, 0, {1, 2, 3, 4}},
        {"[1, 2, 3, 4, 5]", 0, {1, 2, 3}, 0, {1, 2, 3, 4}},
        {"[true, false, 2, true]", 0, {1, 0, 2}, 0, {1, 0, 2, 1}},
        {"[-2, 0.5, 18446744073709551615, 1e3]", 0, {-2, 0.5f, big}, 0, {-2, 0.5f, big, 1000}},
        {"[1, \"a\", 3, 4]", kNotANumber, {1, 7, 7}, kNotANumber, {1, 7, 7, 7}},
        {"[1, 2, null]", kNotANumber, {1, 2, 7}, kNotANumber, {1, 2, 7, 7}},
        {"[1, 2, 3, null]", 0, {1, 2, 3}, kNotANumber, {1, 2, 3, 7}},
        {"[[1], 2, 3, 4]", kNotANumber, {7, 7, 7}, kNotANumber, {7, 7, 7, 7}},
        {"[1, {}, 3, 4]", kNotANumber, {1, 7, 7}, kNotANumber, {1, 7, 7, 7}},
        {"[1, 2]", kIndexOutOfRange, {1, 2, 7}, kIndexOutOfRange, {1, 2, 7, 7}},
        {"[]", kIndexOutOfRange, {7, 7, 7}, kIndexOutOfRange, {7, 7, 7, 7}},
        {"{\"x\": 1, \"y\": 2, \"z\": 3, \"w\": 4}", kNotAnArrayOrObject, {7, 7, 7}, kNotAnArrayOrObject, {7, 7, 7, 7}},
        {"\"1 2 3 4\"", kNotAnArrayOrObject, {7, 7, 7}, kNotAnArrayOrObject, {7, 7, 7, 7}},
        {"null", kNotAnArrayOrObject, {7, 7, 7}, kNotAnArrayOrObject, {7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        const json j = json::parse(c.text);
        checkRead<hlslpp::float3>(j, c.error3, c.expected3, std::string("hlslpp::float3 ") + c.text);
        checkRead<interop::float3>(j, c.error3, c.expected3, std::string("interop::float3 ") + c.text);
        checkRead<hlslpp::float4>(j, c.error4, c.expected4, std::string("hlslpp::float4 ") + c.text);
        checkRead<interop::float4>(j, c.error4, c.expected4, std::string("interop::float4 ") + c.text);
    }
}

TEST(PresetJsonTest, VectorsWriteArraysOfFloatingPointNumbers) {
    struct Case {
        std::vector<float> components;
        const char* text;
    };
    const Case cases[] = {
        {{1, 0.5f, 0}, "[1.0,0.5,0.0]"},
        {{-3, 1e10f, 2}, "[-3.0,10000000000.0,2.0]"},
        // The float nearest 0.1, widened: 17 digits, not 0.1.
        {{0.1f, 0, 0}, "[0.10000000149011612,0.0,0.0]"},
        {{1, 2, 3, 4}, "[1.0,2.0,3.0,4.0]"},
        {{0.1f, -0.0f, 3.4028235e38f, 1e-45f},
         "[0.10000000149011612,-0.0,3.4028234663852886e+38,1.401298464324817e-45]"},
    };
    for (const Case& c : cases) {
        const std::vector<float>& v = c.components;
        json h, i;
        // The number of components picks the type. Both families have to produce the same text, so
        // that files do not depend on which one a preset uses.
        if (v.size() == 3) {
            h = hlslpp::float3(v[0], v[1], v[2]);
            i = interop::float3{v[0], v[1], v[2]};
        } else {
            h = hlslpp::float4(v[0], v[1], v[2], v[3]);
            i = interop::float4{v[0], v[1], v[2], v[3]};
        }
        EXPECT_EQ(h.dump(), c.text);
        EXPECT_EQ(i.dump(), c.text);
        // The text reads back to the same floats, bit for bit.
        const json back = json::parse(h.dump());
        // Threes are read back through hlslpp and fours through interop, so each family takes part
        // in one of the round trips.
        const std::vector<float> read =
            v.size() == 3 ? componentsOf(back.get<hlslpp::float3>()) : componentsOf(back.get<interop::float4>());
        // An assertion and not an expectation, since the loop below indexes both vectors by the
        // same k.
        ASSERT_EQ(read.size(), v.size());
        for (size_t k = 0; k < v.size(); k++) {
            // Compared as bits because 0.0f == -0.0f holds, and a lost sign would go unnoticed.
            EXPECT_EQ(std::bit_cast<uint32_t>(read[k]), std::bit_cast<uint32_t>(v[k])) << c.text;
        }
    }
}

TEST(PresetJsonTest, VectorsKeepToFiniteFloatsBothWays) {
    // Written as they are, these would be null, and the vector would not
    // read back; read as they are, numbers past the float range would be
    // infinities that write as null.
    const float infinity = std::numeric_limits<float>::infinity(), largest = std::numeric_limits<float>::max();
    // Infinities become the largest finite float of their sign, and NaN, which has no sign to go
    // by, becomes 0.
    const json h = hlslpp::float4(infinity, -infinity, std::numeric_limits<float>::quiet_NaN(), 1.0f);
    const json i = interop::float3{-infinity, std::numeric_limits<float>::quiet_NaN(), infinity};
    EXPECT_EQ(h.dump(), "[3.4028234663852886e+38,-3.4028234663852886e+38,0.0,1.0]");
    EXPECT_EQ(i.dump(), "[-3.4028234663852886e+38,0.0,3.4028234663852886e+38]");
    // All of these fit a double, so they parse normally and are limited only on the way to float.
    // Even 3.4028235e38 lies slightly above the largest float, 3.4028234663852886e38, and must
    // still read as that float.
    const json past = json::parse("[1e39, -1e300, 3.4028235e38, 2]");
    EXPECT_EQ(componentsOf(past.get<hlslpp::float4>()), (std::vector<float>{largest, -largest, largest, 2}));
    EXPECT_EQ(componentsOf(past.get<interop::float3>()), (std::vector<float>{largest, -largest, largest}));
}

TEST(PresetJsonTest, VectorKeysAssignReadAndReadWithADefault) {
    json jroot = json::parse(R"({"p": [4, 5, 6], "c": [1, 2, 3, 4]})");
    EXPECT_EQ(componentsOf(jroot.value("p", hlslpp::float3(1, 2, 3))), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ(componentsOf(jroot.value("q", hlslpp::float3(1, 2, 3))), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(componentsOf(jroot.value("q", interop::float4{9, 8, 7, 6})), (std::vector<float>{9, 8, 7, 6}));
    EXPECT_EQ(componentsOf(jroot.at("c").get<interop::float4>()), (std::vector<float>{1, 2, 3, 4}));
    jroot["p"] = interop::float3{0.25f, 0, 1};
    EXPECT_EQ(jroot["p"].dump(), "[0.25,0.0,1.0]");
    EXPECT_EQ(errorOf([&] { (void)jroot.value("c", hlslpp::float3{}); }), 0) << "the fourth element is ignored";
    jroot["s"] = "red";
    // The default covers an absent key only. A key that is there with the wrong type raises an
    // error instead of falling back.
    EXPECT_EQ(errorOf([&] { (void)jroot.value("s", hlslpp::float4{}); }), kNotAnArrayOrObject);
}

TEST(PresetJsonTest, TheBaseReadsAndWritesEnabled) {
    struct Case {
        const char* text;
        int error;
        bool enabled;
    };
    // In the rows with an error, enabled is still the true a new preset starts with: the exception
    // comes before the member is assigned.
    const Case cases[] = {
        {"{}", 0, false},  // missing reads as off, although a new preset is on
        {R"({"enabled": true})", 0, true},
        {R"({"enabled": false, "other": 1})", 0, false},
        {R"({"enabled": 1})", kNotABoolean, true},
        {R"({"enabled": null})", kNotABoolean, true},
        {"[]", kKeyedReadOfNonObject, true},
        {"null", kKeyedReadOfNonObject, true},
        {"true", kKeyedReadOfNonObject, true},
    };
    for (const Case& c : cases) {
        Orva::PresetBase preset;
        EXPECT_TRUE(preset.enabled);
        // Stays false if readJson throws, so the check below tells a normal return of true from an
        // exception.
        bool result = false;
        EXPECT_EQ(errorOf([&] { result = preset.readJson(json::parse(c.text)); }), c.error) << c.text;
        EXPECT_EQ(result, c.error == 0) << c.text;
        EXPECT_EQ(preset.enabled, c.enabled) << c.text;
    }

    struct WriteCase {
        const char* before;
        bool enabled;
        int error;
        const char* after;
    };
    // A null turns into an object at the first keyed write, while an array or a number refuses it
    // and is left unchanged. An "enabled" already there is overwritten, and its neighbours remain.
    const WriteCase writes[] = {
        {"null", true, 0, R"({"enabled":true})"},
        {R"({"name":"a","enabled":true})", false, 0, R"({"enabled":false,"name":"a"})"},
        {"[]", true, kKeyedWriteOfNonObject, "[]"},
        {"5", true, kKeyedWriteOfNonObject, "5"},
    };
    for (const WriteCase& c : writes) {
        Orva::PresetBase preset;
        preset.enabled = c.enabled;
        json jroot = json::parse(c.before);
        EXPECT_EQ(errorOf([&] { EXPECT_TRUE(preset.writeJson(jroot)); }), c.error) << c.before;
        EXPECT_EQ(jroot.dump(), c.after) << c.before;
    }
}

// What a library holds: each preset's name, enable state and position's x.
using Held = std::map<std::string, std::pair<bool, float>>;
// Reduces a library to what the tables can spell out. As the result is a map, two libraries
// compare equal whatever order their presets were added in.
Held heldBy(const SampleLibrary& library) {
    Held held;
    for (const auto& [name, preset] : library.presetMap) held[name] = {preset.enabled, preset.position.x};
    return held;
}

TEST(PresetLibraryTest, ReadingMergesTheEntriesOfAnyShape) {
    struct Case {
        const char* text;
        int error;
        Held held;  // over a library holding "old"
    };
    const Held old = {{"old", {true, 9}}};
    // An entry is stored only after it was read in full, so a bad position or a refusal leaves no
    // trace of that name. Storing replaces the whole preset: the new "old" has x 0, not the 9 from
    // before, and of two entries named "x" the later wins with x 2. An empty name is skipped
    // without an error, but an absent one raises 403. A null list has no entries to visit.
    const Case cases[] = {
        {R"({"presets": []})", 0, old},
        {R"({"presets": null})", 0, old},
        {R"({"presets": [{"name": "a", "enabled": true, "position": [1, 0, 0]}]})",
         0,
         {{"a", {true, 1}}, {"old", {true, 9}}}},
        // An object's members are entries; their keys are not the names.
        {R"({"presets": {"k1": {"name": "one", "enabled": true}, "k2": {"name": "two"}}})",
         0,
         {{"one", {true, 0}}, {"two", {false, 0}}, {"old", {true, 9}}}},
        {R"({"presets": [{"name": ""}, {"name": "b", "enabled": true}]})", 0, {{"b", {true, 0}}, {"old", {true, 9}}}},
        {R"({"presets": [{"name": "x", "position": [1, 0, 0]}, {"name": "x", "position": [2, 0, 0]}]})",
         0,
         {{"x", {false, 2}}, {"old", {true, 9}}}},
        {R"({"presets": [{"name": "old", "enabled": false}]})", 0, {{"old", {false, 0}}}},
        {R"({"presets": [{"name": "no", "refuse": true}, {"name": "yes"}]})",
         0,
         {{"yes", {false, 0}}, {"old", {true, 9}}}},
        // A refusal stops at the failing entry: the ones before it are merged.
        {R"({"presets": [{"name": "a"}, {"name": 5}, {"name": "c"}]})",
         kNotAString,
         {{"a", {false, 0}}, {"old", {true, 9}}}},
        {R"({"presets": [{"name": "a"}, 3]})", kNotAnArrayOrObject, {{"a", {false, 0}}, {"old", {true, 9}}}},
        {R"({"presets": [{"name": "a", "position": "up"}]})", kNotAnArrayOrObject, old},
        {R"({"presets": [{"name": "a", "enabled": "yes"}]})", kNotABoolean, old},
        {R"({"presets": [{"enabled": true}]})", kKeyMissing, old},
        {R"({"presets": "a"})", kNotAnArrayOrObject, old},
        {R"({"presets": 1})", kNotAnArrayOrObject, old},
        {R"({"other": []})", kKeyMissing, old},
        {"null", kNotAnArrayOrObject, old},
        {"[]", kNotAnArrayOrObject, old},
    };
    for (const Case& c : cases) {
        // Built anew for each row, because a failed read keeps the entries it had already merged
        // and would carry them into the next one.
        SampleLibrary library;
        library.presetMap["old"].position.x = 9;
        EXPECT_EQ(errorOf([&] { library.readJson(json::parse(c.text)); }), c.error) << c.text;
        EXPECT_EQ(heldBy(library), c.held) << c.text;
    }
}

TEST(PresetLibraryTest, WritingAppendsEachPresetInNameOrder) {
    SampleLibrary library;
    json untouched = json::parse(R"({"other": 1})");
    // With nothing to write, not even the "presets" key is created.
    library.writeJson(untouched);
    EXPECT_EQ(untouched.dump(), R"({"other":1})") << "an empty library leaves the value as it was";

    library.presetMap["b"].enabled = false;
    library.presetMap["B"].position = hlslpp::float3(1, 2, 3);
    json jroot;
    library.writeJson(jroot);
    EXPECT_EQ(jroot.dump(),
              R"({"presets":[{"colour":[1.0,1.0,1.0,1.0],"enabled":true,"name":"B","position":[1.0,2.0,3.0]},)"
              R"({"colour":[1.0,1.0,1.0,1.0],"enabled":false,"name":"b","position":[0.0,0.0,1.0]}]})");
    // Writing twice into the same value would therefore list each preset twice; a caller who wants
    // just this library has to start from an empty value. Here one entry plus two gives three.
    jroot = json::parse(R"({"presets": [{"name": "first"}]})");
    library.writeJson(jroot);
    EXPECT_EQ(jroot["presets"].size(), 3u) << "appended after what the value held";
}

struct PresetFileTest : testing::Test {
    // What a load or save printed on standard error, line by line.
    template <typename Run>
    std::vector<std::string> printed(Run&& run) {
        // gtest allows one capture of standard error at a time, so `run` must return normally and
        // must not call printed() itself; otherwise the next capture aborts the program.
        testing::internal::CaptureStderr();
        run();
        return printedLines(testing::internal::GetCapturedStderr());
    }
    TempDir dir;
};

TEST_F(PresetFileTest, AFailedLoadLeavesTheLibraryAsItWas) {
    struct Case {
        const char* name;
        std::optional<std::string> text;  // none: no such file
        Held held;                        // over a library holding "old"
        std::string message;              // the start of the one line printed
    };
    const Held old = {{"old", {true, 9}}};
    const std::string valid = R"({"presets": [{"name": "new", "enabled": true, "position": [3, 0, 0]}]})";
    const std::string unreadable = "Unable to read the presets in ";
    // Unlike readJson, a load replaces the contents: "old" is gone after "valid". It is also all
    // or nothing, since "good then bad entry" keeps only "old" although readJson alone would
    // already have merged "new". Reading stops after the first JSON value, so text behind it does
    // no harm, while a comment in front of it makes the file unreadable.
    const Case cases[] = {
        {"valid", valid, {{"new", {true, 3}}}, ""},
        {"followed by more text", valid + "\n{ not json", {{"new", {true, 3}}}, ""},
        {"empty presets", R"(  {"presets": []})", {}, ""},
        {"missing", std::nullopt, old, "The preset library "},
        {"empty", "", old, unreadable},
        {"cut short", R"({"presets": [{"name": "new")", old, unreadable},
        {"comment", "// presets\n" + valid, old, unreadable},
        {"not a library", "null\n", old, unreadable},
        {"good then bad entry", R"({"presets": [{"name": "new"}, {"name": 5}]})", old, unreadable},
        {"bad vector", R"({"presets": [{"name": "new", "position": [1, "a", 0]}]})", old, unreadable},
        {"name not UTF-8", "{\"presets\": [{\"name\": \"\xff\"}]}", old, unreadable},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = dir / (std::string(c.name) + ".json");
        // A row without text writes no file at all, which is a different case from the empty file
        // with its own message.
        if (c.text) write_text_file(path, *c.text);
        SampleLibrary library;
        library.presetMap["old"].position.x = 9;
        const std::vector<std::string> lines = printed([&] { library.loadFile(path); });
        EXPECT_EQ(heldBy(library), c.held) << c.name;
        if (c.message.empty()) {
            EXPECT_TRUE(lines.empty()) << c.name;
        } else {
            ASSERT_EQ(lines.size(), 1u) << c.name;
            // rfind with position 0 can only find a match at the very start, so this is a prefix
            // test. The reason that follows the path is left open.
            EXPECT_EQ(lines[0].rfind(c.message + path.string(), 0), 0u) << lines[0];
        }
    }
    SampleLibrary library;
    library.presetMap["old"];
    EXPECT_TRUE(printed([&] { library.loadFile({}); }).empty());
    EXPECT_EQ(library.presetMap.size(), 1u) << "a cancelled dialog loads nothing";
    EXPECT_EQ(printed([&] { library.loadFile(dir.path()); }).size(), 1u) << "a folder is no library";
    EXPECT_EQ(library.presetMap.size(), 1u);
}

TEST_F(PresetFileTest, SavedTextIsIndentedSortedAndRawUtf8) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> presets;
        const char* text;
    };
    const Case cases[] = {
        {"empty", {}, "{\n    \"presets\": []\n}\n"},
        {"byte order",
         {{"a", false}, {"B", true}, {"\xc3\xa9t\xc3\xa9", true}},
         "{\n"
         "    \"presets\": [\n"
         "        {\n"
         "            \"enabled\": true,\n"
         "            \"name\": \"B\"\n"
         "        },\n"
         "        {\n"
         "            \"enabled\": false,\n"
         "            \"name\": \"a\"\n"
         "        },\n"
         "        {\n"
         "            \"enabled\": true,\n"
         "            \"name\": \"\xc3\xa9t\xc3\xa9\"\n"
         "        }\n"
         "    ]\n"
         "}\n"},
    };
    for (const Case& c : cases) {
        Orva::PresetLibrary<Orva::PresetBase> library;
        for (const auto& [name, enabled] : c.presets) library.presetMap[name].enabled = enabled;
        const std::filesystem::path path = dir / (std::string(c.name) + ".json");
        EXPECT_TRUE(printed([&] { library.saveFile(path); }).empty()) << c.name;
        EXPECT_EQ(read_text_file(path), c.text) << c.name;

        Orva::PresetLibrary<Orva::PresetBase> back;
        // Must be gone after the load, for the empty library too, where loading leaves no presets
        // at all.
        back.presetMap["stale"];
        EXPECT_TRUE(printed([&] { back.loadFile(path); }).empty()) << c.name << " loads back";
        ASSERT_EQ(back.presetMap.size(), c.presets.size()) << c.name;
        for (const auto& [name, enabled] : c.presets) EXPECT_EQ(back.presetMap.at(name).enabled, enabled) << name;
    }

    SampleLibrary library;
    // 0.1f is written as 0.10000000149011612, the exact float widened to a double, so the
    // comparison after loading can ask for equality and needs no tolerance.
    library.presetMap["p"].position = hlslpp::float3(0.1f, -1, 2.5f);
    library.presetMap["p"].colour = {0.5f, 0.25f, 0, 1};
    const std::filesystem::path path = dir / "kind.json";
    library.saveFile(path);
    EXPECT_EQ(read_text_file(path),
              "{\n    \"presets\": [\n        {\n            \"colour\": [\n                0.5,\n"
              "                0.25,\n                0.0,\n                1.0\n            ],\n"
              "            \"enabled\": true,\n            \"name\": \"p\",\n            \"position\": [\n"
              "                0.10000000149011612,\n                -1.0,\n                2.5\n"
              "            ]\n        }\n    ]\n}\n");
    SampleLibrary back;
    back.loadFile(path);
    ASSERT_EQ(back.presetMap.count("p"), 1u);
    EXPECT_EQ(componentsOf(back.presetMap["p"].position), componentsOf(library.presetMap["p"].position));
    EXPECT_EQ(componentsOf(back.presetMap["p"].colour), componentsOf(library.presetMap["p"].colour));
}

TEST_F(PresetFileTest, SavesReplaceTheFileWholeAndKeepTheOldOneAsBackup) {
    const std::filesystem::path path = dir / "lights.json";
    SampleLibrary library;
    library.presetMap["first"];
    library.saveFile(path);
    const std::string first = read_text_file(path);
    library.presetMap["second"];
    library.saveFile(path);
    EXPECT_NE(read_text_file(path), first);
    // The backup holds the file as it was before the latest save. The temporary name must not
    // remain once a save has succeeded.
    EXPECT_EQ(read_text_file(zadove::test::suffixed(path, ".bak")), first);
    EXPECT_FALSE(std::filesystem::exists(zadove::test::suffixed(path, ".temp")));

    // A name that is not UTF-8 cannot be written: one line, the file as it was.
    const std::string second = read_text_file(path);
    // The byte 0xFF never occurs in UTF-8, and the JSON library throws when it has to write such a
    // string. The text must therefore be complete before the file on disk is touched.
    library.presetMap["bad\xff"];
    std::string told;
    // saveFile returns the message it prints, and an empty string when there is nothing to report.
    std::vector<std::string> lines = printed([&] { told = library.saveFile(path); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error when saving file to " + path.string() + " (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("UTF-8"), std::string::npos) << lines[0];
    EXPECT_EQ(told, lines[0]) << "the window is told what standard error is";
    EXPECT_EQ(read_text_file(path), second);
    EXPECT_EQ(library.presetMap.size(), 3u);
    library.presetMap.erase("bad\xff");
    // An empty path stands for a cancelled dialog here too: nothing is written, printed or
    // returned.
    EXPECT_TRUE(printed([&] { library.saveFile({}); }).empty());
    EXPECT_TRUE(library.saveFile({}).empty());
}

// A library the disk will not take is told with the file and why, on
// standard error and to the window that saved it, and leaves the library
// and whatever stands under the name as they were.
TEST_F(PresetFileTest, ALibraryThatCannotBeWrittenIsToldWithTheFileAndWhy) {
    SampleLibrary library;
    library.presetMap["first"];
    // An ordinary file used as a parent folder gives "Not a directory", which differs from the "No
    // such file or directory" of a parent that does not exist.
    write_text_file(dir / "a file", "not a folder");
    std::filesystem::create_directories(dir / "a folder");
    const struct {
        std::filesystem::path path;
        const char* told;  // no file could be made for it, or it could not be put in place
        const char* reason;
    } cases[] = {
        {dir / "missing" / "lights.json", "Unable to save file to ", "No such file or directory"},
        {dir / "a file" / "lights.json", "Unable to save file to ", "Not a directory"},
        {dir / "a folder", "Error when saving file to ", "Is a directory"},
    };
    for (const auto& c : cases) {
        std::string told;
        const std::vector<std::string> lines = printed([&] { told = library.saveFile(c.path); });
        const std::string expected = c.told + c.path.string() + " (" + c.reason + ").";
        // Comparing the whole list also checks that the failure was printed once and that nothing
        // else came with it.
        EXPECT_EQ(lines, (std::vector<std::string>{expected})) << c.path;
        EXPECT_EQ(told, expected) << c.path;
        EXPECT_EQ(library.presetMap.size(), 1u) << c.path;
    }
    EXPECT_EQ(read_text_file(dir / "a file"), "not a folder");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a folder"));
    // A save does not create the folders that lead to its file.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// A write that finds no random bytes for the name of its file (a kernel
// that gives none and says nothing of why) is told in the one wording of
// failed writes, which says that they were lacking, not an error of the
// library's own; the file it would have replaced stays.
TEST_F(PresetFileTest, AWriteWithoutRandomBytesForItsNameIsToldSo) {
    SampleLibrary library;
    library.presetMap["first"];
    const std::filesystem::path path = dir / "lights.json";
    // The first pass saves where no file exists yet, the second over one holding "{}". Both have
    // to fail with the same words.
    for (const bool replacing : {false, true}) {
        if (replacing) write_text_file(path, "{}");
        std::string told;
        const std::vector<std::string> lines = printed([&] {
            // Lives only as long as this lambda, so that the refusal covers the save and nothing
            // after it.
            zadove::test::RandomBytesRefused refusal;
            told = library.saveFile(path);
        });
        const std::string expected =
            "Error when saving file to " + path.string() + " (" + zadove::test::kNoRandomBytesWords + ").";
        EXPECT_EQ(lines, (std::vector<std::string>{expected})) << "replacing " << replacing;
        EXPECT_EQ(told, expected);
    }
    // Still the text from the second pass: the save gave up before replacing anything.
    EXPECT_EQ(read_text_file(path), "{}");
}

}  // namespace
