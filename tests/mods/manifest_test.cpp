/*
 * Checks how mod manifests are read: whole texts through parse_manifest, and the smaller parsers
 * for dependency strings, versions and single schema options. The manifest and schema option
 * parsers return a ModOpenError and put the key or text at fault into a string argument, so the
 * tables pair an input with both results. A manifest that parses fills a ModManifest and, through
 * its config_schema, a Config. Schema options are numbered in the order the manifest lists them,
 * and dependencies between them are stored under those numbers.
 */
#include <gtest/gtest.h>

#include "mods_test_util.h"
#include "zadove/mods.h"
#include "zadoveiler/context.h"

namespace {

using namespace zadove::mods;
using zadove::config::Config;
using zadove::config::OptionValue;

// Copies by length, so bytes that are not valid UTF-8 arrive unchanged and no terminating zero is
// added to the data.
std::vector<char> bytes(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }

// The param is usually the key at fault, but for a bad version or dependency it is the offending
// text itself. It stays empty when the error concerns the document as a whole.
struct ManifestCase {
    const char* name;
    std::string text;
    ModOpenError error;
    std::string param;
};

TEST(Manifest, ErrorsNameTheKeyAtFault) {
    using mods_test::manifest_json;
    // Holds the other required keys, so the cases that add an id to it are judged on the id alone
    // and do not stop at a missing field.
    const std::string base_without_id =
        R"("game_id": "g", "display_name": "d", "version": "1.0.0", "authors": [], "minimum_zadove_version": "1.0.0")";
    // Parsing stops at the first fault, so the order of the checks is part of what is tested. An
    // empty object names "game_id", and the "version 1.0" case reports its version although it
    // also lacks authors and a minimum version. The replaced 10 characters in "authors string" are
    // exactly ["Tester"]. In "id nul" the zero byte appears only once the JSON escape is decoded.
    // An id of 128 characters is the longest accepted.
    const ManifestCase cases[] = {
        {"not json", "{oops", ModOpenError::FailedToParseManifest, ""},
        {"trailing text", manifest_json("m") + " extra", ModOpenError::FailedToParseManifest, ""},
        {"invalid utf8", "{\"game_id\": \"\xff\"}", ModOpenError::FailedToParseManifest, ""},
        {"comments", "{/* c */}", ModOpenError::FailedToParseManifest, ""},
        {"array", "[]", ModOpenError::InvalidManifestSchema, ""},
        {"empty object", "{}", ModOpenError::MissingManifestField, "game_id"},
        {"game id number", R"({"game_id": 3})", ModOpenError::IncorrectManifestFieldType, "game_id"},
        {"authors string", manifest_json("m", "g").replace(manifest_json("m", "g").find("[\"Tester\"]"), 10, "\"me\""),
         ModOpenError::IncorrectManifestFieldType, "authors"},
        {"version 1.0", R"({"game_id": "g", "id": "m", "display_name": "d", "version": "1.0"})",
         ModOpenError::InvalidVersionString, "1.0"},
        {"minimum version",
         R"({"game_id": "g", "id": "m", "display_name": "d", "version": "1.0.0", "authors": [],)"
         R"( "minimum_zadove_version": "x"})",
         ModOpenError::InvalidMinimumZadoveVersionString, "x"},
        {"enabled number", manifest_json("m", "g", R"("enabled_by_default": 1)"),
         ModOpenError::IncorrectManifestFieldType, "enabled_by_default"},
        {"bad dependency", manifest_json("m", "g", R"("dependencies": ["9mod:1.0.0"])"),
         ModOpenError::InvalidDependencyString, "9mod:1.0.0"},
        {"bad optional dependency", manifest_json("m", "g", R"("optional_dependencies": ["other_mod:x"])"),
         ModOpenError::InvalidDependencyString, "other_mod:x"},
        {"native libraries array", manifest_json("m", "g", R"("native_libraries": [])"),
         ModOpenError::IncorrectManifestFieldType, "native_libraries"},
        {"native exports", manifest_json("m", "g", R"("native_libraries": {"lib": [1]})"),
         ModOpenError::IncorrectManifestFieldType, "native_libraries"},
        {"schema not object", manifest_json("m", "g", R"("config_schema": [])"),
         ModOpenError::IncorrectManifestFieldType, "config_schema"},
        {"schema empty", manifest_json("m", "g", R"("config_schema": {})"), ModOpenError::MissingConfigSchemaField,
         "options"},
        {"schema options object", manifest_json("m", "g", R"("config_schema": {"options": {}})"),
         ModOpenError::IncorrectManifestFieldType, "options"},
        // Ids become file names: refuse the ones that escape or name no file.
        {"id empty", "{" + base_without_id + R"(, "id": ""})", ModOpenError::InvalidManifestSchema, "id"},
        {"id dot", "{" + base_without_id + R"(, "id": "."})", ModOpenError::InvalidManifestSchema, "id"},
        {"id dotdot", "{" + base_without_id + R"(, "id": ".."})", ModOpenError::InvalidManifestSchema, "id"},
        {"id absolute", "{" + base_without_id + R"(, "id": "/etc/passwd"})", ModOpenError::InvalidManifestSchema, "id"},
        {"id slash", "{" + base_without_id + R"(, "id": "../saves"})", ModOpenError::InvalidManifestSchema, "id"},
        {"id backslash", "{" + base_without_id + R"(, "id": "a\\b"})", ModOpenError::InvalidManifestSchema, "id"},
        {"id nul", "{" + base_without_id + R"(, "id": "a\u0000b"})", ModOpenError::InvalidManifestSchema, "id"},
        // Too long to name its configuration file, which then was never written.
        {"id of 5000", manifest_json(std::string(5000, 'a')), ModOpenError::InvalidManifestSchema, "id"},
        {"id of 129", manifest_json(std::string(129, 'a')), ModOpenError::InvalidManifestSchema, "id"},
        {"id of 128", manifest_json(std::string(128, 'a')), ModOpenError::Good, ""},
    };
    for (const ManifestCase& c : cases) {
        ModManifest manifest;
        // Fresh for each case, since some expect an empty param and a reused string could still
        // hold the name from the case before.
        std::string param;
        Config config;
        EXPECT_EQ(parse_manifest(manifest, bytes(c.text), param, &config), c.error) << c.name;
        EXPECT_EQ(param, c.param) << c.name;
    }
}

TEST(Manifest, FullManifestFields) {
    const std::string text =
        mods_test::manifest_json("my-mod", "test_game",
                                 R"("description": "long", "short_description": "short", "custom_gamemode": true,)"
                                 R"( "enabled_by_default": false, "dependencies": ["other_mod", "lib:1.2.3"],)"
                                 R"( "optional_dependencies": ["extra:2.0.0-rc1", "other_mod:9.9.9"],)"
                                 R"( "native_libraries": {"libfoo": ["a", "b"]}, "unknown_key": 5)");
    ModManifest manifest;
    std::string param;
    // The Config pointer may be null, as here, where the manifest has no config_schema. The
    // unknown key is ignored and does not count as an error.
    ASSERT_EQ(parse_manifest(manifest, bytes(text), param, nullptr), ModOpenError::Good) << param;
    EXPECT_EQ(manifest.mod_id, "my-mod");
    // The manifest gives a single game id as a plain string, which becomes a list of one.
    EXPECT_EQ(manifest.mod_game_ids, std::vector<std::string>{"test_game"});
    EXPECT_EQ(manifest.short_description, "short");
    EXPECT_EQ(manifest.version.to_string(), "1.0.0");
    EXPECT_EQ(manifest.minimum_zadove_version.to_string(), "0.1.0");
    EXPECT_FALSE(manifest.enabled_by_default);
    EXPECT_TRUE(manifest.custom_gamemode);
    // Required and optional dependencies share one list, the required ones first, so "extra" is at
    // index 2 and is told apart only by its optional flag.
    ASSERT_EQ(manifest.dependencies.size(), 4u);
    EXPECT_EQ(manifest.dependencies[0].mod_id, "other_mod");
    // A dependency without a version gets 0.0.0.
    EXPECT_EQ(manifest.dependencies[0].version.to_string(), "0.0.0");
    EXPECT_EQ(manifest.dependencies[1].version.to_string(), "1.2.3");
    EXPECT_TRUE(manifest.dependencies[2].optional);
    // The suffix keeps its leading hyphen, as it does for versions parsed on their own.
    EXPECT_EQ(manifest.dependencies[2].version.suffix, "-rc1");
    // The first entry of a repeated id wins.
    EXPECT_EQ(manifest.dependencies_by_id.at("other_mod"), 0u);
    ASSERT_EQ(manifest.native_libraries.size(), 1u);
    EXPECT_EQ(manifest.native_libraries[0].exports, (std::vector<std::string>{"a", "b"}));
}

TEST(Manifest, DependencyStringsAndModIds) {
    Dependency dependency;
    EXPECT_TRUE(parse_dependency("other_mod", dependency));
    EXPECT_EQ(dependency.version.to_string(), "0.0.0");
    // The same object is used again, so a successful parse has to overwrite the version left by
    // the call before.
    EXPECT_TRUE(parse_dependency("other_mod:1.2.3", dependency));
    EXPECT_EQ(dependency.version.to_string(), "1.2.3");
    // These fail on a leading digit, an empty id, a bad version, an empty string and a hyphen. The
    // hyphen is refused here although a manifest's own id may contain one, as "my-mod" does above.
    for (const char* bad : {"9mod:1.0.0", ":1.0.0", "other_mod:x", "", "a-b"}) {
        // A failed parse must leave its output as it was, so the object starts with a recognisable
        // id that is checked afterwards.
        Dependency untouched{"keep", {}, false};
        EXPECT_FALSE(parse_dependency(bad, untouched)) << bad;
        EXPECT_EQ(untouched.mod_id, "keep");
    }
    // The bare "*" passes as an id, whereas a dot does not.
    EXPECT_TRUE(VexonZadove::validate_mod_id("*"));
    EXPECT_TRUE(VexonZadove::validate_mod_id("_a1"));
    EXPECT_FALSE(VexonZadove::validate_mod_id("a.b"));
}

TEST(Version, ParseAndPrint) {
    zadove::Version v;
    ASSERT_TRUE(zadove::Version::from_string("1.2.3+abc", v));
    EXPECT_EQ(v.suffix, "+abc");
    EXPECT_EQ(v.to_string(), "1.2.3+abc");
    // A version needs exactly three numbers, and whatever follows them must begin a suffix, so "x"
    // and a trailing space are refused while "+abc" above is kept. 65536 is one more than 16 bits
    // can hold.
    for (const char* bad : {"1.2.3x", "1.2", "1..3", "1.2.65536", "", "-1.2.3", "1.2.3 "}) {
        // As with dependencies, a refused text must not change the target, not even the parts that
        // were read before the fault.
        zadove::Version keep{7, 7, 7, "-k"};
        EXPECT_FALSE(zadove::Version::from_string(bad, keep)) << bad;
        EXPECT_EQ(keep.to_string(), "7.7.7-k");
    }
    // Negative parts can be put in directly and print as they are, although the parser refuses
    // "-1.2.3".
    EXPECT_EQ((zadove::Version{-1, -1, -1, {}}).to_string(), "-1.-1.-1");
}

// Here the option text is one entry of a schema's option list, and param is the key inside that
// entry, not the option's id.
struct SchemaCase {
    const char* name;
    const char* option;
    ModOpenError error;
    const char* param;
};

TEST(ManifestSchema, OptionErrors) {
    // A bare 5 is reported as lacking "id" and not as a wrong type. Type names are case-sensitive,
    // unlike enum keys, where "Fast" and "fast" count as duplicates. An enum without choices is
    // allowed, so "enum default unknown" fails only because its default names no choice. An enum
    // default must be the key, so the number 0 is refused even though a choice exists.
    const SchemaCase cases[] = {
        {"no id", R"({"name": "n", "type": "Bool"})", ModOpenError::MissingConfigSchemaField, "id"},
        {"id number", R"({"id": 1, "name": "n", "type": "Bool"})", ModOpenError::IncorrectConfigSchemaType, "id"},
        {"not an object", R"(5)", ModOpenError::MissingConfigSchemaField, "id"},
        {"no name", R"({"id": "a", "type": "Bool"})", ModOpenError::MissingConfigSchemaField, "name"},
        {"description", R"({"id": "a", "name": "n", "description": 1, "type": "Bool"})",
         ModOpenError::IncorrectConfigSchemaType, "description"},
        {"no type", R"({"id": "a", "name": "n"})", ModOpenError::MissingConfigSchemaField, "type"},
        {"lower-case type", R"({"id": "a", "name": "n", "type": "number"})", ModOpenError::IncorrectConfigSchemaType,
         "type"},
        {"enum duplicate", R"({"id": "a", "name": "n", "type": "Enum", "options": ["Fast", "fast"]})",
         ModOpenError::DuplicateEnumStrings, "options"},
        {"enum element", R"({"id": "a", "name": "n", "type": "Enum", "options": ["x", 1]})",
         ModOpenError::IncorrectConfigSchemaType, "options"},
        {"enum default unknown", R"({"id": "a", "name": "n", "type": "Enum", "default": "x"})",
         ModOpenError::InvalidConfigSchemaDefault, "default"},
        {"enum default number", R"({"id": "a", "name": "n", "type": "Enum", "options": ["x"], "default": 0})",
         ModOpenError::IncorrectConfigSchemaType, "default"},
        {"percent number", R"({"id": "a", "name": "n", "type": "Number", "percent": 1})",
         ModOpenError::IncorrectConfigSchemaType, "percent"},
        {"min string", R"({"id": "a", "name": "n", "type": "Number", "min": "0"})",
         ModOpenError::IncorrectConfigSchemaType, "min"},
        {"string default", R"({"id": "a", "name": "n", "type": "String", "default": false})",
         ModOpenError::IncorrectConfigSchemaType, "default"},
        {"bool default", R"({"id": "a", "name": "n", "type": "Bool", "default": "true"})",
         ModOpenError::IncorrectConfigSchemaType, "default"},
    };
    for (const SchemaCase& c : cases) {
        Config config;
        std::string param;
        // The text goes through nlohmann's parser first, which throws on malformed JSON, so each
        // case has to be well-formed and wrong only as an option.
        EXPECT_EQ(parse_manifest_config_schema_option(nlohmann::json::parse(c.option), &config, param), c.error)
            << c.name;
        EXPECT_EQ(param, c.param) << c.name;
        // The option may be added only after its checks have passed. A refused one must not leave
        // a half-built entry in the schema.
        EXPECT_TRUE(config.get_config_schema().options.empty()) << c.name;
    }
}

TEST(ManifestSchema, OptionsAndDependenciesFromAManifest) {
    const std::string text = mods_test::manifest_json(
        "m", "g",
        R"("config_schema": {"options": [)"
        R"({"id": "mode", "name": "Mode", "type": "Enum", "options": ["Off", "Low", "High"], "default": "low"},)"
        R"({"id": "empty", "name": "E", "type": "Enum"},)"
        R"({"id": "on", "name": "On", "type": "Bool", "default": true},)"
        R"({"id": "level", "name": "Level", "type": "Number", "min": -1, "max": 5, "step": 0.5, "precision": 2.9,)"
        R"( "percent": true, "default": 1.25, "disabled_from": {"id": "mode", "matches": ["Low", "nope", "High"]}},)"
        R"({"id": "huge", "name": "H", "type": "Number", "precision": 1e300},)"
        R"({"id": "label", "name": "Label", "type": "String", "default": "hi", "hidden_from": {"id": "on", "matches": true}})"
        R"(]})");
    ModManifest manifest;
    Config config;
    std::string param;
    ASSERT_EQ(parse_manifest(manifest, bytes(text), param, &config), ModOpenError::Good) << param;
    const auto& schema = config.get_config_schema();
    // In listed order the indices are mode 0, empty 1, on 2, level 3, huge 4 and label 5. The
    // dependency checks below look up level and label by 3 and 5.
    ASSERT_EQ(schema.options.size(), 6u);
    // The default "low" finds "Low" whatever its letter case, and as the second of three choices
    // it has the value 1.
    EXPECT_EQ(config.get_option_value("mode"), OptionValue(uint32_t{1}));
    // With neither choices nor a default, the value falls back to 0, which names no choice.
    EXPECT_EQ(config.get_option_value("empty"), OptionValue(uint32_t{0}));
    const auto& level = std::get<zadove::config::ConfigOptionNumber>(config.get_option("level").details);
    // The precision of 2.9 is cut to 2, not rounded to 3.
    EXPECT_EQ(level.precision, 2);
    EXPECT_TRUE(level.percent);
    EXPECT_EQ(level.min, -1.0);
    // 1e300 does not fit an int32, so it stops at the largest one, because converting it directly
    // would be undefined behaviour.
    EXPECT_EQ(std::get<zadove::config::ConfigOptionNumber>(config.get_option("huge").details).precision,
              std::numeric_limits<int32_t>::max());
    // Matching stops at the first key that names no choice.
    EXPECT_EQ(schema.disable_dependencies.matches.at(3), std::vector<OptionValue>{uint32_t{1}});
    // A Bool source gives its match as a bare true, which is stored as a list of one.
    EXPECT_EQ(schema.hidden_dependencies.matches.at(5), std::vector<OptionValue>{true});
}

TEST(ManifestSchema, InvalidDependencyStatements) {
    struct Case {
        const char* statement;
        ModOpenError error;
        const char* param;
    };
    // A Bool source takes a bare value, so [true] is refused. A source must also exist, come with
    // "matches", and not be a String option. The last case has two faulty statements and reports
    // "disabled_from", so that one is checked first.
    const Case cases[] = {
        {R"("hidden_from": {"id": "b", "matches": [true]})", ModOpenError::InvalidHiddenOptionDependency,
         "hidden_from"},
        {R"("disabled_from": {"id": "nope", "matches": true})", ModOpenError::InvalidDisableOptionDependency,
         "disabled_from"},
        {R"("disabled_from": {"id": "b"})", ModOpenError::InvalidDisableOptionDependency, "disabled_from"},
        {R"("disabled_from": {"id": "s", "matches": "x"})", ModOpenError::InvalidDisableOptionDependency,
         "disabled_from"},
        {R"("disabled_from": 1, "hidden_from": 2)", ModOpenError::InvalidDisableOptionDependency, "disabled_from"},
    };
    for (const Case& c : cases) {
        // The statement goes into "x", the third option, after both "b" and "s" have been
        // declared. A failure therefore comes from the statement itself and not from a source that
        // has yet to be read.
        const std::string text = mods_test::manifest_json(
            "m", "g",
            std::string(R"("config_schema": {"options": [{"id": "b", "name": "B", "type": "Bool"},)") +
                R"({"id": "s", "name": "S", "type": "String"}, {"id": "x", "name": "X", "type": "Bool", )" +
                c.statement + "}]}");
        ModManifest manifest;
        Config config;
        std::string param;
        EXPECT_EQ(parse_manifest(manifest, bytes(text), param, &config), c.error) << c.statement;
        EXPECT_EQ(param, c.param) << c.statement;
    }
}

}  // namespace
