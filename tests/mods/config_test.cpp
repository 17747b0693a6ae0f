/*
 * Checks the configuration store through its public calls, from choice lookup in enums through
 * edits, callbacks and dependencies to the JSON kept on disk. Most tests build a Config in code,
 * change a value with set_option_value, then read back the value, the recorded callbacks, the
 * pending updates or the written bytes. An option's index is the order in which it was added, so
 * moving the add calls changes what the index-based checks look at. The third constructor argument
 * chooses staged editing, where a new value waits to be applied; with false it takes effect at
 * once. Tests that touch the disk work in a TempDir.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "mods_test_util.h"
#include "zadove/config.h"
#include "zadove/version.h"

namespace {

using namespace zadove::config;
using mods_test::TempDir;

// Low is 0 and High is 1. Tests below pass these choices on to add_enum_option and count on those
// numbers.
ConfigOptionEnum low_high() { return ConfigOptionEnum{{{0, "Low", "Low"}, {1, "High", "High"}}, 0}; }

TEST(ConfigOptionEnum, FindersAndAddingIgnoreAsciiCaseOnly) {
    ConfigOptionEnum e = low_high();
    EXPECT_EQ(e.find_option_from_string("LOW")->value, 0u);
    EXPECT_EQ(e.find_option_from_string("low")->value, 0u);
    // The whole key has to match: a prefix such as "Lo" finds nothing, and a failed search is told
    // by the end iterator, so it must not be dereferenced.
    EXPECT_EQ(e.find_option_from_string("Lo"), e.options.end());
    EXPECT_EQ(e.find_option_from_value(1)->key, "High");
    // A new choice needs both a free key and a free value. "HIGH" fails on the key although 7 is
    // unused, and "Mid" fails on the value with 0 and 1 but passes with 2.
    EXPECT_FALSE(e.can_add_option("HIGH", 7));
    EXPECT_FALSE(e.can_add_option("Mid", 0));
    EXPECT_FALSE(e.can_add_option("Mid", 1));
    EXPECT_TRUE(e.can_add_option("Mid", 2));

    ConfigOptionEnum empty;
    EXPECT_TRUE(empty.can_add_option("x", 0));
    EXPECT_EQ(empty.find_option_from_string("x"), empty.options.end());
    EXPECT_EQ(empty.find_option_from_value(0), empty.options.end());
    // Only ASCII letters fold.
    EXPECT_FALSE(equals_ignore_ascii_case("\xc3\xa9", "\xc3\x89"));
}

// The index answers as the enum's own finders do, for choices added one
// after another as a manifest lists them.
TEST(ConfigOptionEnum, TheIndexAgreesWithTheFinders) {
    ConfigOptionEnum e = low_high();
    // Pushing straight onto the list bypasses can_add_option, which would refuse "low" beside
    // "Low". With two entries for one key, the index has to settle on the same one as the finder.
    e.options.push_back({7, "low", "second low"});  // a later twin of a key
    const ConfigOptionEnumIndex index(e);
    // The keys cover other letter case, a prefix, an absent name, the empty string and a non-ASCII
    // character, so hits and misses are both compared.
    for (const char* key : {"LOW", "low", "High", "hIGH", "Lo", "Mid", "", "\xc3\x89"}) {
        const auto found = e.find_option_from_string(key);
        // The finder reports a miss with end() and the index with an empty optional, so the
        // finder's answer is converted before the two are compared.
        EXPECT_EQ(index.value_of(key), found == e.options.end() ? std::nullopt : std::optional(found->value)) << key;
        // 0, 1 and 7 are taken and 2 is free, so each key is tried against both outcomes of the
        // value check.
        for (uint32_t value : {0u, 1u, 2u, 7u}) {
            EXPECT_EQ(index.can_add(key, value), e.can_add_option(key, value)) << key << " " << value;
        }
    }
    EXPECT_TRUE(ConfigOptionEnumIndex().can_add("x", 0));
}

// The result only says whether the text means yes. "no", "1" and the empty string all give false,
// so a false does not show that the word was recognised.
TEST(ConfigOption, BoolStrings) {
    for (const char* yes : {"YES", "true", "On"}) EXPECT_TRUE(check_config_option_bool_string(yes)) << yes;
    for (const char* no : {"Off", "1", "", "no", "false"}) EXPECT_FALSE(check_config_option_bool_string(no)) << no;
}

TEST(ConfigSchema, CopySharesNothing) {
    Config config("c", "c", false);
    config.add_bool_option("b", "B", "", false, false);
    config.add_number_option("n", "N", "", 0, 1, 1, 0, false, 0, false);
    // The number option is disabled while "b" equals true. This one link gives the single
    // dependents entry counted at the end.
    std::vector<OptionValue> matches{true};
    config.add_option_disable_dependency("n", "b", matches);
    ConfigSchema copy = config.get_config_schema();
    copy.options.push_back(ConfigOption{"x", "X", "", false, ConfigOptionType::Bool, ConfigOptionBool{}});
    // "b" has index 0 and "n" index 1, so the option pushed onto the copy sits at 2. The list, the
    // id map and the dependency map are each changed, as any of them could be shared on its own.
    copy.options_by_id["x"] = 2;
    copy.disable_dependencies.dependents.clear();
    EXPECT_EQ(config.get_config_schema().options.size(), 2u);
    EXPECT_FALSE(config.get_config_schema().options_by_id.contains("x"));
    EXPECT_EQ(config.get_config_schema().disable_dependencies.dependents.size(), 1u);
}

TEST(Config, ImmediateEditsRunCallbacksOnlyOnChange) {
    Config config("c", "c", false);
    config.add_number_option("n", "N", "", 0, 10, 1, 0, false, 3.0, false);
    // Each tuple holds the new value, the old value and the context, in the order the callback
    // receives them.
    std::vector<std::tuple<OptionValue, OptionValue, OptionChangeContext>> calls;
    config.add_option_change_callback(
        "n", [&](OptionValue n, OptionValue o, OptionChangeContext c) { calls.emplace_back(n, o, c); });
    // 3.0 is already the value, taken from the option's default, so setting it again is no change
    // and must not reach the callback.
    config.set_option_value("n", 3.0);
    EXPECT_TRUE(calls.empty());
    config.set_option_value("n", 5.0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(std::get<0>(calls[0]), OptionValue(5.0));
    EXPECT_EQ(std::get<1>(calls[0]), OptionValue(3.0));
    EXPECT_EQ(std::get<2>(calls[0]), OptionChangeContext::Applied);
    // A value of another type is refused rather than stored.
    config.set_option_value("n", std::string("five"));
    EXPECT_EQ(config.get_option_value("n"), OptionValue(5.0));
    // Unknown ids change nothing.
    config.set_option_value("missing", 1.0);
    // Reading an unknown id gives an empty OptionValue instead of throwing, unlike get_option,
    // which throws std::out_of_range.
    EXPECT_EQ(config.get_option_value("missing"), OptionValue{});
}

TEST(Config, StagedEditsApplyAndRevert) {
    Config config("c", "c", true);
    config.add_bool_option("b", "B", "", false, false);
    std::vector<OptionChangeContext> contexts;
    config.add_option_change_callback("b",
                                      [&](OptionValue, OptionValue, OptionChangeContext c) { contexts.push_back(c); });
    // With staging on, the edit reaches only the temporary value: it becomes true while the stored
    // value stays false, and that difference makes the configuration dirty.
    config.set_option_value("b", true);
    EXPECT_EQ(config.get_temp_option_value("b"), OptionValue(true));
    EXPECT_EQ(config.get_option_value("b"), OptionValue(false));
    EXPECT_TRUE(config.is_dirty());
    // Dirty means that the temporary and stored values differ, not that an edit took place, so
    // going back to false clears it without an apply or a revert.
    config.set_option_value("b", false);
    EXPECT_FALSE(config.is_dirty());
    config.set_option_value("b", true);
    config.apply_option_value("b");
    EXPECT_EQ(config.get_option_value("b"), OptionValue(true));
    EXPECT_FALSE(config.is_dirty());
    // The three edits each report Temporary, including the one that only undid an earlier edit,
    // and the apply adds one Applied.
    EXPECT_EQ(contexts,
              (std::vector<OptionChangeContext>{OptionChangeContext::Temporary, OptionChangeContext::Temporary,
                                                OptionChangeContext::Temporary, OptionChangeContext::Applied}));
    config.set_option_value("b", false);
    // Cleared after the edit and before the revert, so that the list below holds only what the
    // revert itself reports.
    contexts.clear();
    // The temporary value goes from false back to the stored true. That is a change like any
    // other, so the callback hears of it as Temporary.
    config.revert_temp_config();
    EXPECT_EQ(config.get_temp_option_value("b"), OptionValue(true));
    EXPECT_EQ(contexts, std::vector<OptionChangeContext>{OptionChangeContext::Temporary});

    Config plain("p", "p", false);
    plain.add_bool_option("b", "B", "", false, false);
    // Without staging there is nothing to revert, and the call must not queue updates for a
    // display to process.
    plain.revert_temp_config();
    EXPECT_TRUE(plain.get_pending_updates().empty());
}

TEST(Config, DisplayStateReports) {
    Config config("c", "c", false);
    config.add_enum_option("e", "E", "", low_high().options, 0, false);
    config.add_bool_option("h", "H", "", false, true);
    // Repeating this call queues a second EnumDisabled, whereas repeating the hidden call below
    // with the same state queues nothing more. The expected list of three updates depends on that
    // difference.
    config.update_enum_option_disabled("e", 1, true);
    config.update_enum_option_disabled("e", 1, true);
    config.update_option_hidden(size_t{0}, true);
    config.update_option_hidden(size_t{0}, true);
    // "h" was added as hidden, and that flag outranks this call: the option stays hidden and gets
    // no entry among the pending updates.
    config.update_option_hidden(size_t{1}, false);
    ASSERT_EQ(config.get_pending_updates().size(), 1u);
    EXPECT_EQ(
        config.get_pending_updates()[0].updates,
        (std::vector<ConfigOptionUpdateType>{ConfigOptionUpdateType::EnumDisabled, ConfigOptionUpdateType::EnumDisabled,
                                             ConfigOptionUpdateType::Hidden}));
    EXPECT_TRUE(config.get_enum_option_disabled(0, 1));
    EXPECT_TRUE(config.is_config_option_hidden(1));
    // Out-of-range indices are ignored, never read.
    config.update_option_hidden(size_t{99}, true);
    EXPECT_FALSE(config.is_config_option_hidden(99));
}

TEST(Config, LookupErrorsNameTheIdOrIndex) {
    Config config("c", "c", false);
    try {
        config.get_option("missing");
        // Reached only if the lookup returns normally, so a missing exception fails the test
        // instead of passing unnoticed.
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Option ID not found: missing");
    }
    try {
        config.get_option(size_t{4});
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Option index out of range: 4");
    }
}

TEST(Config, AddingAnExistingIdResetsItsValue) {
    Config config("c", "c", false);
    config.add_bool_option("b", "B", "", false, false);
    config.set_option_value("b", true);
    // Adding the same id again replaces the definition and starts from its default, so the true
    // set before is lost and "b" reads false under the name "B2".
    config.add_bool_option("b", "B2", "", false, false);
    EXPECT_EQ(config.get_option_value("b"), OptionValue(false));
    EXPECT_EQ(config.get_option("b").name, "B2");
}

TEST(ConfigDependencies, BoolSourceDisablesAndEnumSourceHides) {
    Config config("c", "c", false);
    config.add_bool_option("b", "B", "", false, false);
    config.add_number_option("n", "N", "", 0, 1, 1, 0, false, 0, false);
    // The choice starts at 3, which is not in the one_two list below, so "s" begins visible.
    config.add_enum_option("e", "E", "", {{1, "a", "a"}, {2, "b", "b"}, {3, "c", "c"}}, 3, false);
    config.add_string_option("s", "S", "", "", false);
    config.add_string_option("always", "A", "", "", true);
    std::vector<OptionValue> on{true};
    std::vector<OptionValue> one_two{uint32_t{1}, uint32_t{2}};
    config.add_option_disable_dependency("n", "b", on);
    config.add_option_hidden_dependency("s", "e", one_two);
    config.add_option_hidden_dependency("always", "e", one_two);

    // The dependency is evaluated as the source changes. "n" is option 1 and follows "b" both
    // ways, so setting false again must enable it.
    config.set_option_value("b", true);
    EXPECT_TRUE(config.is_config_option_disabled(1));
    config.set_option_value("b", false);
    EXPECT_FALSE(config.is_config_option_disabled(1));
    // Both changes concern "n", so they are gathered in one pending entry with two updates, not in
    // two entries.
    ASSERT_EQ(config.get_pending_updates().size(), 1u);
    EXPECT_EQ(config.get_pending_updates()[0].updates.size(), 2u);

    // One matching value is enough: 2 is only the second of the listed values, yet it hides "s" at
    // index 3, and moving to 3 shows it again.
    config.set_option_value("e", uint32_t{2});
    EXPECT_TRUE(config.is_config_option_hidden(3));
    config.set_option_value("e", uint32_t{3});
    EXPECT_FALSE(config.is_config_option_hidden(3));
    // "always" was added as hidden, so a dependency that no longer matches must not reveal it.
    EXPECT_TRUE(config.is_config_option_hidden(4));

    // Another alternative never matches.
    ConfigOptionDependency dependency;
    dependency.add_option_dependency(1, 0, one_two);
    // The result maps each dependent's index to whether it matched. The listed value is the
    // uint32_t 1 and the source holds the double 1.0, so option 1 maps to false even though the
    // numbers are equal.
    EXPECT_FALSE(dependency.check_option_dependencies(0, 1.0).at(1));
    // Nothing depends on source 5, so the map comes back empty rather than filled with false
    // entries.
    EXPECT_TRUE(dependency.check_option_dependencies(5, true).empty());
}

struct NumberCase {
    int precision;
    double value;
    const char* expected;
};

TEST(ConfigStorage, NumbersAreWrittenByPrecisionAndSaturate) {
    // At precision 0 the value is cut toward zero, so 2.7 becomes 2 and -2.7 becomes -2. Anything
    // beyond the int32 range stops at its nearest end, and NaN, which has no nearest integer,
    // becomes 0. Precision 1 keeps the fraction.
    const NumberCase cases[] = {
        {0, 2.7, "2"},
        {0, -2.7, "-2"},
        {1, 2.7, "2.7"},
        {0, 1e12, "2147483647"},
        {0, -1e12, "-2147483648"},
        {0, std::numeric_limits<double>::quiet_NaN(), "0"},
        {0, std::numeric_limits<double>::infinity(), "2147483647"},
    };
    for (const NumberCase& c : cases) {
        Config config("c", "c", false);
        config.add_number_option("n", "N", "", 0, 1, 1, c.precision, false, 0, false);
        // The option's range is 0 to 1, yet 2.7 and 1e12 reach the output, so setting a value does
        // not clamp it to the option's own minimum and maximum.
        config.set_option_value("n", c.value);
        EXPECT_EQ(config.get_storage_json()["n"].dump(), c.expected) << c.value;
    }
    // Truncation gives 0 here, where rounding down would give -1.
    EXPECT_EQ(saturate_to_int32(-0.5), 0);
}

TEST(ConfigStorage, EnumWithoutChoiceAndEmptyConfigs) {
    Config config("c", "c", false);
    // No choice has the value 9, so there is no key to write and the option is left out. With
    // nothing left to store, the result is null and not an empty object.
    config.add_enum_option("e", "E", "", low_high().options, 9, false);
    EXPECT_EQ(config.get_storage_json().dump(), "null");
    config.set_option_value("e", uint32_t{1});
    EXPECT_EQ(config.get_storage_json().dump(), R"({"e":"High"})");
    Config empty;
    EXPECT_EQ(empty.get_storage_json().dump(), "null");
}

TEST(ConfigStorage, ModConfigFileBytesAndReload) {
    TempDir dir;
    // The saved file records the project version, so it is fixed here to make the expected bytes
    // stable. The suffix brings its own hyphen, giving "1.2.0-dev".
    zadove::set_project_version(zadove::Version{1, 2, 0, "-dev"});
    // A default-constructed Config saves the mod layout, with the values inside "storage" beside
    // the id and versions. The three-argument form used in later tests writes the bare values
    // instead.
    Config config;
    config.add_enum_option("quality", "Quality", "", low_high().options, 0, false);
    config.add_number_option("speed", "Speed", "", 0, 10, 0.5, 1, false, 1.5, false);
    config.add_string_option("name", "Name", "", "caf\xc3\xa9", false);
    config.add_bool_option("fast", "Fast", "", true, false);
    config.set_id("my_mod");
    config.set_mod_version("1.0.0");
    config.set_directory(dir.path());
    ASSERT_TRUE(config.save_config());
    // The id set above names the file. Keys come out in alphabetical order, not in the order the
    // options were added, and the accented letter is written as its raw UTF-8 bytes instead of an
    // escape.
    EXPECT_EQ(mods_test::read_file(dir / "my_mod.json"),
              "{\n"
              "    \"mod_id\": \"my_mod\",\n"
              "    \"mod_version\": \"1.0.0\",\n"
              "    \"storage\": {\n"
              "        \"fast\": true,\n"
              "        \"name\": \"caf\xc3\xa9\",\n"
              "        \"quality\": \"Low\",\n"
              "        \"speed\": 1.5\n"
              "    },\n"
              "    \"zadove_version\": \"1.2.0-dev\"\n"
              "}");
    // The temporary file has been moved into place, and there is no backup because no earlier file
    // existed to keep.
    EXPECT_FALSE(mods_test::file_exists(dir / "my_mod.json.temp"));
    EXPECT_FALSE(mods_test::file_exists(dir / "my_mod.json.bak"));

    // Loading is lenient: the text after the object is ignored, "HIGH" finds the choice "High",
    // and "speed" holds a string where a number belongs, so it keeps its default of 1.5 without
    // failing the rest.
    mods_test::write_file(dir / "my_mod.json",
                          R"({"mod_id":"my_mod","storage":{"quality":"HIGH","speed":"x","fast":false}} trailing)");
    Config reloaded;
    reloaded.add_enum_option("quality", "Quality", "", low_high().options, 0, false);
    reloaded.add_number_option("speed", "Speed", "", 0, 10, 0.5, 1, false, 1.5, false);
    reloaded.add_bool_option("fast", "Fast", "", true, false);
    reloaded.set_id("my_mod");
    reloaded.set_directory(dir.path());
    int loaded_calls = 0;
    reloaded.add_option_change_callback("fast", [&](OptionValue n, OptionValue o, OptionChangeContext c) {
        // A load reports the value as both new and old, so a callback has to use the Loaded
        // context to tell it from an edit.
        EXPECT_EQ(n, o);
        EXPECT_EQ(c, OptionChangeContext::Loaded);
        ++loaded_calls;
    });
    ASSERT_TRUE(reloaded.load_config({}));
    EXPECT_EQ(reloaded.get_option_value("quality"), OptionValue(uint32_t{1}));
    EXPECT_EQ(reloaded.get_option_value("speed"), OptionValue(1.5));
    EXPECT_EQ(reloaded.get_option_value("fast"), OptionValue(false));
    EXPECT_EQ(loaded_calls, 1);
    // The version is shared by the whole process, so without this line later tests would see
    // 1.2.0-dev.
    zadove::set_project_version(zadove::Version{-1, -1, -1, {}});
}

TEST(ConfigStorage, MissingFilesAndBackups) {
    TempDir dir;
    Config mod;
    mod.add_bool_option("b", "B", "", true, false);
    mod.set_id("m");
    mod.set_directory(dir.path());
    // A mod without a file loads successfully with its defaults and writes nothing.
    EXPECT_TRUE(mod.load_config({}));
    EXPECT_TRUE(mod.is_loaded());
    EXPECT_FALSE(mods_test::file_exists(dir / "m.json"));

    Config plain("Plain", "plain", false);
    plain.add_bool_option("b", "B", "", true, false);
    plain.set_directory(dir.path());
    // A plain configuration without a file writes its defaults out at once, unlike the mod above.
    EXPECT_TRUE(plain.load_config({}));
    EXPECT_EQ(mods_test::read_file(dir / "plain.json"), "{\n    \"b\": true\n}");

    // A broken main file falls back to its backup.
    mods_test::write_file(dir / "plain.json", "{broken");
    // The backup holds false while the default is true, so reading false later proves that the
    // value came from the backup.
    mods_test::write_file(dir / "plain.json.bak", R"({"b": false})");
    Config again("Plain", "plain", false);
    again.add_bool_option("b", "B", "", true, false);
    again.set_directory(dir.path());
    EXPECT_TRUE(again.load_config({}));
    EXPECT_EQ(again.get_option_value("b"), OptionValue(false));

    // A plain configuration whose root is not an object reads nothing.
    mods_test::write_file(dir / "plain.json", "[1]");
    // "[1]" is valid JSON, so the load fails on the type of the root and not on a parse error.
    EXPECT_FALSE(again.load_config({}));
}

// A mod's saved configuration nested a hundred thousand deep (copying the
// value recursed once per level, past the end of the stack): refused like a
// broken file, with its backup read instead, or the defaults, and named.
// Nesting within the bound still reads.
TEST(ConfigStorage, AFileNestedTooDeepIsABrokenOne) {
    // nested(2) gives "[[]]", so the argument is the number of array levels.
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    const struct {
        const char* name;
        std::string main;
        std::string backup;  // empty: none
        bool speed_read;     // false: the default 3
        // Whether the error output must name the main file as nested too deep.
        bool named;
    } cases[] = {
        {"deep, no backup", R"({"mod_id": "m", "storage": {"speed": )" + nested(100000) + "}}", "", false, true},
        {"deep, a backup", R"({"mod_id": "m", "storage": {"speed": )" + nested(100000) + "}}",
         R"({"mod_id": "m", "storage": {"speed": 9}})", true, true},
        {"at the bound", R"({"mod_id": "m", "storage": {"speed": 9, "x": )" + nested(kMaxJsonDepth - 2) + "}}", "",
         true, false},
    };
    for (const auto& c : cases) {
        // A new directory for each case keeps one case's backup from being found by the next.
        TempDir dir;
        mods_test::write_file(dir / "m.json", c.main);
        if (!c.backup.empty()) mods_test::write_file(dir / "m.json.bak", c.backup);
        Config mod;
        // The default is 3 and the readable files hold 9, so the value shows whether a file was
        // used.
        mod.add_number_option("speed", "Speed", "", 0, 10, 1, 0, false, 3, false);
        mod.set_id("m");
        mod.set_directory(dir.path());
        testing::internal::CaptureStderr();
        // The load succeeds in each case, even when neither a main file nor a backup can be read,
        // because the defaults then stand in.
        EXPECT_TRUE(mod.load_config({})) << c.name;
        const std::string err = testing::internal::GetCapturedStderr();
        // In the last case the root and "storage" objects take two levels, so kMaxJsonDepth - 2
        // arrays land exactly on the limit and must still be read.
        EXPECT_EQ(mod.get_option_value("speed"), OptionValue(c.speed_read ? 9.0 : 3.0)) << c.name;
        EXPECT_EQ(err.find((dir / "m.json").string() + " is nested deeper than") != std::string::npos, c.named)
            << c.name << ": " << err;
    }
}

TEST(ConfigStorage, FailedWritesKeepThePreviousFiles) {
    TempDir dir;
    Config config("Plain", "plain", false);
    config.add_string_option("s", "S", "", "old", false);
    config.set_directory(dir.path());
    ASSERT_TRUE(config.save_config());
    const std::string old_text = mods_test::read_file(dir / "plain.json");

    // CI runs as root, so a directory in the way stands in for a full disk.
    std::filesystem::create_directory(dir / "plain.json.temp");
    config.set_option_value("s", std::string("new"));
    EXPECT_FALSE(config.save_config());
    EXPECT_EQ(mods_test::read_file(dir / "plain.json"), old_text);
    // No backup either: the previous file may only be moved aside once the new text has been
    // written in full.
    EXPECT_FALSE(mods_test::file_exists(dir / "plain.json.bak"));
    // Removed so that the later saves get past this step and fail or succeed for their own
    // reasons.
    std::filesystem::remove(dir / "plain.json.temp");

    // A string that is not UTF-8 cannot be written as JSON: a failed save,
    // not an exception.
    config.set_option_value("s", std::string("bad \xff byte"));
    // Starts as true so that the check for false can only pass if save_config really returned
    // false.
    bool saved = true;
    EXPECT_NO_THROW(saved = config.save_config());
    EXPECT_FALSE(saved);
    EXPECT_EQ(mods_test::read_file(dir / "plain.json"), old_text);
    EXPECT_FALSE(mods_test::file_exists(dir / "plain.json.temp"));

    // A good save keeps the previous file as the backup.
    config.set_option_value("s", std::string("new"));
    ASSERT_TRUE(config.save_config());
    EXPECT_EQ(mods_test::read_file(dir / "plain.json.bak"), old_text);
    EXPECT_EQ(mods_test::read_file(dir / "plain.json"), "{\n    \"s\": \"new\"\n}");
}

}  // namespace

namespace {

// A "mods.json" cut short beside a good backup: the next write keeps the
// good backup rather than making the broken file the backup, and keeps the
// broken file aside under its own name rather than writing over it.
TEST(ConfigStorage, ABrokenMainFileNeverBecomesTheBackup) {
    TempDir dir;
    const std::filesystem::path main_file = dir.path() / "mods.json";
    // The closing brace is missing, so this does not parse, while the backup beside it does.
    mods_test::write_file(main_file, "{\"enabled_mods\": [\"a\"");
    mods_test::write_file(dir.path() / "mods.json.bak", "{\"enabled_mods\": [\"a\"]}");
    testing::internal::CaptureStderr();
    // The existing main file is parsed before it is replaced, since only a readable one may take
    // the backup's place.
    ASSERT_TRUE(write_file_with_backup(main_file, "{\"enabled_mods\": [\"b\"]}"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(main_file.string() + " cannot be parsed ("), std::string::npos) << err;
    EXPECT_NE(err.find("; moved to " + main_file.string() + ".unreadable"), std::string::npos) << err;
    EXPECT_EQ(mods_test::read_file(dir.path() / "mods.json.unreadable"), "{\"enabled_mods\": [\"a\"");
    EXPECT_EQ(mods_test::read_file(main_file), "{\"enabled_mods\": [\"b\"]}");
    EXPECT_EQ(mods_test::read_file(dir.path() / "mods.json.bak"), "{\"enabled_mods\": [\"a\"]}");
    // The main file is now the good text from the first write, so this write follows the usual
    // path and the backup moves on from "a" to "b".
    ASSERT_TRUE(write_file_with_backup(main_file, "{\"enabled_mods\": []}"));
    EXPECT_EQ(mods_test::read_file(dir.path() / "mods.json.bak"), "{\"enabled_mods\": [\"b\"]}");
}

}  // namespace
