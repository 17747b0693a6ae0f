// A texture pack's database: its file's reading and writing rules, its
// queries, wildcard filters and the crash-safe save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "orva_file_system.h"
#include "orva_replacement_database.h"
#include "random_bytes_refused.h"
#include "zadove_test/files.h"

namespace {

using nlohmann::json;
using Orva::ReplacementAutoPath;
using Orva::ReplacementDatabase;
using Orva::ReplacementOperation;
using Orva::ReplacementShift;
using Orva::ReplacementTexture;

// Goes through the library's conversion hooks in two steps, and either may throw: parse() for text
// that is not JSON, get() for JSON of the wrong shape. Both errors derive from json::exception,
// which the tests below rely on.
ReplacementDatabase read(const std::string& text) { return json::parse(text).get<ReplacementDatabase>(); }

// Leaves hashes.rice empty. The Auto defaults mean the entry states nothing itself, so filters and
// the configuration decide, and the writer drops both keys.
ReplacementTexture entry(const std::string& path, const std::string& hash,
                         ReplacementOperation operation = ReplacementOperation::Auto,
                         ReplacementShift shift = ReplacementShift::Auto) {
    ReplacementTexture texture;
    texture.path = path;
    texture.hashes.orva = hash;
    texture.operation = operation;
    texture.shift = shift;
    return texture;
}

TEST(ReplacementDatabaseFile, MissingKeysTakeTheirDefaults) {
    // With no configuration object at all the record keeps its own initial values: hash version 5
    // and a half shift.
    const ReplacementDatabase empty = read("{}");
    EXPECT_EQ(empty.configuration.autoPath, ReplacementAutoPath::Orva);
    EXPECT_EQ(empty.configuration.defaultOperation, ReplacementOperation::Stream);
    EXPECT_EQ(empty.configuration.defaultShift, ReplacementShift::Half);
    EXPECT_EQ(empty.configuration.configurationVersion, 3u);
    EXPECT_EQ(empty.configuration.hashVersion, 5u);
    EXPECT_TRUE(empty.textures.empty());
    EXPECT_TRUE(empty.operationFilters.empty() && empty.shiftFilters.empty() && empty.extraFiles.empty());

    // An object that is present but empty is read key by key, and its missing keys mean something
    // else: hash version 1 instead of 5, and no shift instead of Half. The configuration version
    // still reads as 3, so the shift here cannot be worked out from that field afterwards.
    const ReplacementDatabase bare = read(R"({"configuration": {}})");
    EXPECT_EQ(bare.configuration.autoPath, ReplacementAutoPath::Orva);
    EXPECT_EQ(bare.configuration.defaultOperation, ReplacementOperation::Stream);
    EXPECT_EQ(bare.configuration.defaultShift, ReplacementShift::None);
    EXPECT_EQ(bare.configuration.configurationVersion, 3u);
    EXPECT_EQ(bare.configuration.hashVersion, 1u);
}

TEST(ReplacementDatabaseFile, TheDefaultShiftFollowsTheVersionReadUnlessGiven) {
    struct Case {
        const char* configuration;
        ReplacementShift shift;
    };
    // Version 2 without a shift gives None and version 3 gives Half. A shift that is written out
    // wins over both, even "auto", which is kept as Auto and not replaced by the version's
    // default.
    const Case cases[] = {
        {R"({"configurationVersion": 2})", ReplacementShift::None},
        {R"({"configurationVersion": 3})", ReplacementShift::Half},
        {R"({"configurationVersion": 2, "defaultShift": "half"})", ReplacementShift::Half},
        {R"({"configurationVersion": 3, "defaultShift": "none"})", ReplacementShift::None},
        {R"({"configurationVersion": 3, "defaultShift": "auto"})", ReplacementShift::Auto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration);
        // The wrapping makes each row a whole document, as in {"configuration":
        // {"configurationVersion": 2}}.
        EXPECT_EQ(read(std::string(R"({"configuration": )") + c.configuration + "}").configuration.defaultShift,
                  c.shift);
    }
}

TEST(ReplacementDatabaseFile, WritingGivesTheCurrentVersionAndKeepsTheHashVersion) {
    ReplacementDatabase database = read(R"({"configuration": {"configurationVersion": 1, "hashVersion": 4}})");
    // A value the writer must ignore: the version written describes the format being written, not
    // what the record holds, so 7 comes out as 3.
    database.configuration.configurationVersion = 7;
    const json written = database;
    EXPECT_EQ(written["configuration"]["configurationVersion"], 3);
    // The hash version says how the stored hashes were made. Saving does not recompute them, so 4
    // has to stay 4.
    EXPECT_EQ(written["configuration"]["hashVersion"], 4);
    EXPECT_EQ(written["configuration"]["autoPath"], "orva");
    EXPECT_EQ(written["configuration"]["defaultOperation"], "stream");
    // Version 1 named no shift and so read as None. It has to be written out, because a file that
    // says version 3 and leaves the shift out would read back as Half.
    EXPECT_EQ(written["configuration"]["defaultShift"], "none");
}

TEST(ReplacementDatabaseFile, HashesReadTheOlderKeyAndWriteOnlyTheCurrentOnes) {
    // "orvav1" only fills in where "orva" is missing: entry a takes ...aaa from it, while entry b
    // has both keys and keeps ...bbb.
    const ReplacementDatabase database = read(R"({"textures": [
        {"path": "a", "hashes": {"orvav1": "0000000000000aaa"}},
        {"path": "b", "hashes": {"orvav1": "0000000000000aaa", "orva": "0000000000000bbb", "rice": "r"}}]})");
    ASSERT_EQ(database.textures.size(), 2u);
    EXPECT_EQ(database.textures[0].hashes.orva, "0000000000000aaa");
    EXPECT_EQ(database.textures[0].hashes.rice, "");
    EXPECT_EQ(database.textures[1].hashes.orva, "0000000000000bbb");
    EXPECT_EQ(database.textures[1].hashes.rice, "r");
    // Converts one entry alone. The hash that came from "orvav1" leaves under "orva", and "rice"
    // is written even when empty, so the comparison is with the whole object.
    const json written = database.textures[0];
    EXPECT_EQ(written["hashes"], (json{{"orva", "0000000000000aaa"}, {"rice", ""}}));
}

TEST(ReplacementDatabaseFile, EnumerationTextsOutsideTheTableReadAsTheFirstValue) {
    // A value that is not in an enumeration's table is no error, whether it is an unknown word, a
    // word in another case or a number. It reads as the table's first value: Orva, Preload or
    // None. That differs from a missing key, which would give Stream for the default operation.
    const ReplacementDatabase database = read(R"({
        "configuration": {"autoPath": "RICE", "defaultOperation": 2},
        "textures": [{"path": "a", "operation": "later", "shift": "Half"},
                     {"path": "b", "operation": "stall", "shift": "half"}],
        "shiftFilters": [{"wildcard": "*", "shift": 1}]})");
    EXPECT_EQ(database.configuration.autoPath, ReplacementAutoPath::Orva);
    // The number 2 is not taken as an index into the enumeration; it falls back to the first value
    // like an unknown word.
    EXPECT_EQ(database.configuration.defaultOperation, ReplacementOperation::Preload);
    EXPECT_EQ(database.textures[0].operation, ReplacementOperation::Preload);
    // Matching is by exact case: "Half" misses the table and gives None, while "half" on the next
    // entry is found.
    EXPECT_EQ(database.textures[0].shift, ReplacementShift::None);
    EXPECT_EQ(database.textures[1].operation, ReplacementOperation::Stall);
    EXPECT_EQ(database.textures[1].shift, ReplacementShift::Half);
    EXPECT_EQ(database.shiftFilters[0].shift, ReplacementShift::None);
}

TEST(ReplacementDatabaseFile, AutoValuesAreLeftOutOfATexture) {
    // Both values are Auto here, so only the path and hashes remain. This works because a missing
    // key reads back as Auto.
    EXPECT_EQ(json(entry("p", "1")), (json{{"path", "p"}, {"hashes", {{"orva", "1"}, {"rice", ""}}}}));
    const json stall = entry("p", "1", ReplacementOperation::Stall);
    EXPECT_EQ(stall["operation"], "stall");
    // Each key is left out on its own account: a stated operation does not bring an Auto shift
    // with it, nor the other way round.
    EXPECT_FALSE(stall.contains("shift"));
    const json half = entry("p", "1", ReplacementOperation::Auto, ReplacementShift::Half);
    EXPECT_EQ(half["shift"], "half");
    EXPECT_FALSE(half.contains("operation"));
}

TEST(ReplacementDatabaseFile, FiltersWriteBothKeysAndReadBackslashesAsSlashes) {
    ReplacementDatabase database;
    // None is the first value of its table, yet it is written: a filter that left its shift out
    // would read back as Half.
    database.shiftFilters.push_back({"*", ReplacementShift::None});
    const json written = database;
    EXPECT_EQ(written["shiftFilters"], json::parse(R"([{"shift": "none", "wildcard": "*"}])"));
    const ReplacementDatabase back = written.get<ReplacementDatabase>();
    ASSERT_EQ(back.shiftFilters.size(), 1u);
    EXPECT_EQ(back.shiftFilters[0].wildcard, "*");
    EXPECT_EQ(back.shiftFilters[0].shift, ReplacementShift::None);

    // Inside the raw string the JSON holds an escaped backslash, so the wildcard parsed is
    // tex\*.png before its separator is changed. The empty object and the filter without a shift
    // show a filter's own defaults: an empty wildcard, Stream and Half.
    const ReplacementDatabase slashed = read(R"({"operationFilters": [{"wildcard": "tex\\*.png"}, {}],
                                                 "shiftFilters": [{"wildcard": "a\\b"}]})");
    EXPECT_EQ(slashed.operationFilters[0].wildcard, "tex/*.png");
    EXPECT_EQ(slashed.operationFilters[0].operation, ReplacementOperation::Stream);
    // An empty wildcard matches the empty path only, so such a filter has no effect on a named
    // texture.
    EXPECT_EQ(slashed.operationFilters[1].wildcard, "");
    EXPECT_EQ(slashed.shiftFilters[0].wildcard, "a/b");
    EXPECT_EQ(slashed.shiftFilters[0].shift, ReplacementShift::Half);
}

TEST(ReplacementDatabaseFile, TheWholeFileRoundTripsWithKeysInOrder) {
    // Already in the writer's own form, so that reading and writing must give back the same bytes:
    // keys in alphabetical order, four spaces of indent, an empty array on one line and a newline
    // at the end. The entry has no "shift" because an Auto value is left out.
    const std::string text = R"({
    "configuration": {
        "autoPath": "rice",
        "configurationVersion": 3,
        "defaultOperation": "preload",
        "defaultShift": "none",
        "hashVersion": 4
    },
    "extraFiles": [
        "readme.txt"
    ],
    "operationFilters": [
        {
            "operation": "stall",
            "wildcard": "ui/*"
        }
    ],
    "shiftFilters": [],
    "textures": [
        {
            "hashes": {
                "orva": "0123456789abcdef",
                "rice": "1a2b3c4d#0#2"
            },
            "operation": "stream",
            "path": "tex\\a"
        }
    ]
}
)";
    std::string written;
    // The text is compared byte by byte, so a change of indent, key order or final newline fails
    // here even if the data still matches.
    ASSERT_TRUE(Orva::writeReplacementDatabaseText(read(text), written));
    EXPECT_EQ(written, text);
    // Paths are kept as they stand: only filters change their separators.
    EXPECT_EQ(read(text).textures[0].path, "tex\\a");
}

TEST(ReplacementDatabaseFile, MisplacedTypesAreTheLibrarysTypeErrors) {
    // Each text is well-formed JSON, so parsing succeeds and the error comes from the conversion.
    // Expecting type_error and not just json::exception keeps the two kinds apart. An enumeration
    // of the wrong type is not among them, since it reads as its first value.
    for (const char* text :
         {R"([])", R"({"configuration": 3})", R"({"textures": {}})", R"({"textures": [3]})",
          R"({"textures": [{"hashes": []}]})", R"({"textures": [{"path": 1}]})",
          R"({"textures": [{"hashes": {"orva": 5}}]})", R"({"operationFilters": [[]]})",
          R"({"shiftFilters": [{"wildcard": false}]})", R"({"extraFiles": [1]})", R"({"extraFiles": "a"})",
          R"({"configuration": {"hashVersion": "5"}})", R"({"configuration": {"configurationVersion": null}})"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(read(text), json::type_error);
    }
}

TEST(ReplacementDatabaseFile, VersionsAreReadOnlyAsIntegersThatFit) {
    struct Case {
        const char* text;
        bool read;
        // Compared only when the row is to be read; the zeros in the refused rows stand for
        // nothing.
        uint32_t hashVersion;
    };
    // 4294967295 is the largest uint32_t and is read, while one more is refused instead of
    // wrapping round to 0. 4.0 is refused although its value is whole, because JSON numbers with a
    // fraction or exponent are stored as floating point, and converting one like 1e300 to an
    // integer would be undefined.
    const Case cases[] = {
        {R"({"configuration": {"hashVersion": 4}})", true, 4},
        {R"({"configuration": {"hashVersion": 4294967295}})", true, 4294967295u},
        {R"({"configuration": {"hashVersion": 1e300}})", false, 0},
        {R"({"configuration": {"hashVersion": 4.0}})", false, 0},
        {R"({"configuration": {"hashVersion": -1}})", false, 0},
        {R"({"configuration": {"hashVersion": 4294967296}})", false, 0},
        {R"({"configuration": {"hashVersion": true}})", false, 0},
        {R"({"configuration": {"configurationVersion": -1e300}})", false, 0},
        {R"({"configuration": {"configurationVersion": 2.5}})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.read) {
            EXPECT_EQ(read(c.text).configuration.hashVersion, c.hashVersion);
        } else {
            // The loader reports every such error with its JSON message.
            EXPECT_THROW(read(c.text), json::exception);
        }
    }
}

// The loader reads a file's text straight into the records: what it reads
// and what it refuses are what the conversion hooks make of the document.
TEST(ReplacementDatabaseFile, TheDirectReaderReadsWhatTheHooksRead) {
    // Repeated keys and key order are where a streaming reader can drift from a parsed document.
    // In a parsed object the last value of a repeated key replaces the earlier one whole: after
    // configurations {version 2} and {hash version 3}, the version counts as missing, not as 2.
    // Likewise the second "hashes" drops the "orvav1" of the first. "orva" has to win over
    // "orvav1" in whichever order they come.
    const char* const texts[] = {
        "{}",
        R"({"configuration": {}})",
        R"({"configuration": {"defaultShift": "none", "configurationVersion": 2, "hashVersion": 4,
                              "autoPath": "rice", "defaultOperation": "stall"}})",
        R"({"configuration": {"configurationVersion": 2}, "configuration": {"hashVersion": 3}})",
        R"({"textures": [{"hashes": {"orva": "0000000000000bbb", "orvav1": "0000000000000aaa"}, "path": "b"},
                         {"hashes": {"orvav1": "aaa", "rice": "r"}, "hashes": {"rice": "s"}},
                         {"path": "x", "path": "y", "operation": "stall", "shift": "none"},
                         {"operation": {"a": [1, 2]}, "shift": [], "unknown": {"deep": [[{}]]}},
                         {"hashes": {"orva": "0000000000000bbb"}}, {}]})",
        R"({"textures": [{"path": "a"}], "textures": [{"path": "b"}], "extraFiles": ["x"], "extraFiles": []})",
        R"({"operationFilters": [{"wildcard": "tex\*.png", "operation": 2}, {}],
            "shiftFilters": [{"shift": "none", "wildcard": "a\b"}, {"shift": null}],
            "extraFiles": ["readme.txt", ""], "other": [1, "two", {"three": 3}], "more": null})",
        R"({"configuration": {"hashVersion": 4294967295, "configurationVersion": 0}})",
        // Refused, each for one reason.
        R"([])",
        R"("text")",
        R"({"configuration": 3})",
        R"({"textures": {}})",
        R"({"textures": [3]})",
        R"({"textures": [[]]})",
        R"({"textures": [{"hashes": []}]})",
        R"({"textures": [{"path": 1}]})",
        R"({"textures": [{"path": null}]})",
        R"({"textures": [{"hashes": {"orva": 5}}]})",
        R"({"textures": [{"hashes": {"rice": {}}}]})",
        R"({"operationFilters": [[]]})",
        R"({"shiftFilters": [{"wildcard": false}]})",
        R"({"extraFiles": [1]})",
        R"({"extraFiles": [[]]})",
        R"({"extraFiles": "a"})",
        R"({"configuration": {"hashVersion": "5"}})",
        R"({"configuration": {"configurationVersion": null}})",
        R"({"configuration": {"hashVersion": {}}})",
        R"({"configuration": {"hashVersion": 1e300}})",
        R"({"configuration": {"hashVersion": 4.0}})",
        R"({"configuration": {"hashVersion": -1}})",
        R"({"configuration": {"hashVersion": 4294967296}})",
        R"({"configuration": {"configurationVersion": true}})",
        R"({"textures": [{"path": "a"},]})",
        R"({"textures": []} trailing)",
        R"({"textures": [)",
        "",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::string hooksError;
        // Stays empty when the hooks throw, which is how the code below tells a refused text from
        // a read one.
        std::optional<ReplacementDatabase> hooks;
        try {
            hooks = read(text);
        } catch (const json::exception& exception) {
            // Kept because the direct reader must give the same message, word for word, not merely
            // fail as well.
            hooksError = exception.what();
        }
        ReplacementDatabase direct;
        // Three leftover entries go in first, so a reader that only appended, or returned early on
        // an error, would be caught by the comparisons below.
        direct.textures.resize(3);
        std::string directError;
        const Orva::ReplacementDatabaseReading reading = Orva::readReplacementDatabase(text, direct, directError);
        if (!hooks) {
            EXPECT_EQ(reading, Orva::ReplacementDatabaseReading::NotRead);
            EXPECT_EQ(directError, hooksError);
            // A refused text leaves no entries at all, neither the three put there before nor
            // those read ahead of the error.
            EXPECT_TRUE(direct.textures.empty());
            continue;
        }
        ASSERT_EQ(reading, Orva::ReplacementDatabaseReading::Read) << directError;
        // Comparing the written texts covers the fields the writer puts out without naming each
        // one. Two things do not show there and are compared on their own: the version, which is
        // written as 3 whatever was read, and the hash map, which is not written.
        std::string hooksText, directText;
        ASSERT_TRUE(Orva::writeReplacementDatabaseText(*hooks, hooksText));
        ASSERT_TRUE(Orva::writeReplacementDatabaseText(direct, directText));
        EXPECT_EQ(directText, hooksText);
        EXPECT_EQ(direct.configuration.configurationVersion, hooks->configuration.configurationVersion);
        EXPECT_EQ(direct.hashMap, hooks->hashMap);
    }
}

// However short each entry's text, their number is bounded: entries,
// filters and extra files together.
TEST(ReplacementDatabaseFile, TheDirectReaderStopsPastTheMostElements) {
    const uint64_t most = Orva::ReplacementDatabaseMaximumElements;
    // Uses the shortest element of each kind, {} and "", so the count reaches its limit while the
    // text is only a few megabytes. One operation filter is put in each time and counts as an
    // element too.
    const auto textOf = [](uint64_t textures, uint64_t extraFiles) {
        std::string text = R"({"textures": [)";
        for (uint64_t i = 0; i < textures; i++) text += i == 0 ? "{}" : ",{}";
        text += R"(], "operationFilters": [{}], "extraFiles": [)";
        for (uint64_t i = 0; i < extraFiles; i++) text += i == 0 ? "\"\"" : ",\"\"";
        return text + "]}";
    };
    struct Case {
        uint64_t textures, extraFiles;
        Orva::ReplacementDatabaseReading reading;
    };
    // The one filter is part of each sum: most - 1 entries and the filter make exactly the limit
    // and are read, while most entries and the filter are one over. With an extra file, most - 2 +
    // 1 + 1 is again the limit. A count kept per array would let the second and fourth rows
    // through.
    const Case cases[] = {
        {most - 1, 0, Orva::ReplacementDatabaseReading::Read},
        {most, 0, Orva::ReplacementDatabaseReading::TooManyElements},
        {most - 2, 1, Orva::ReplacementDatabaseReading::Read},
        {most - 2, 2, Orva::ReplacementDatabaseReading::TooManyElements},
    };
    for (const Case& c : cases) {
        // Traces the counts and not the text, which would put megabytes into a failure message.
        SCOPED_TRACE(testing::Message() << c.textures << " entries, " << c.extraFiles << " extra files");
        ReplacementDatabase database;
        std::string error;
        EXPECT_EQ(Orva::readReplacementDatabase(textOf(c.textures, c.extraFiles), database, error), c.reading);
        // Stopping at the limit drops the entries read up to then, so a caller never gets part of
        // a database.
        EXPECT_EQ(database.textures.size(), c.reading == Orva::ReplacementDatabaseReading::Read ? c.textures : 0u);
    }
}

// What stands under a name, to tell that nothing changed it.
std::string fingerprint(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status looks at the link itself and not at its target, so a file swapped for a link
    // to equal contents still gives another print. With the error code a missing name is reported
    // as a type instead of thrown.
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    std::string print = std::to_string(int(status.type())) + ":";
    if (std::filesystem::is_symlink(status)) print += std::filesystem::read_symlink(path, ec).string();
    // Contents are read for regular files only: opening a FIFO without a writer would block, and
    // /dev/zero has no end.
    if (std::filesystem::is_regular_file(status)) print += zadove::test::read_text_file(path);
    return print;
}

// A pack's database file through the loader's reader: one that is no file,
// is too large, holds too many entries or is not a database is refused with
// the reason, naming the pack; nothing under the name is changed.
TEST(PackDatabaseFile, WhatCannotBeReadIsRefusedWithItsReasonAndLeftAsItIs) {
    zadove::test::TempDir temp;
    const std::filesystem::path pack = temp / "pack";
    const std::filesystem::path file = pack / "orva.json";
    std::string entries = R"({"textures": [)";
    // Entry i has the path t/i and the hash i + 1, so the 1,000 hashes are all different and none
    // is zero.
    for (int i = 0; i < 1000; i++)
        entries += std::string(i == 0 ? "" : ",") + R"({"path": "t/)" + std::to_string(i) +
                   R"(", "hashes": {"orva": ")" + ReplacementDatabase::hashToString(uint64_t(i + 1)) + R"("}})";
    entries += "]}";
    std::string strayComma = entries;
    // Finds the first place where two entries meet and inserts after its two closing braces,
    // turning "}},{" into "}},,{". The error therefore comes after a good entry, with 999 more
    // behind it.
    strayComma.insert(strayComma.find("}},{") + 2, ",");
    // Starts with one entry and adds the limit's number of them, so it holds exactly one too many.
    std::string tooMany = R"({"textures": [{})";
    for (uint64_t i = 0; i < Orva::ReplacementDatabaseMaximumElements; i++) tooMany += ",{}";
    tooMany += "]}";
    // JSON allows spaces after the document, so this text would parse: only its size gives a
    // reason to refuse it.
    const std::string tooLarge = entries + std::string(Orva::ReplacementDatabaseMaximumBytes, ' ');

    using Status = Orva::PackDatabase::Status;
    struct Case {
        const char* name;
        // Puts the case's file, link or folder under the database's name; the loop runs it once
        // the pack's folder has been made anew.
        std::function<void()> make;
        Status status;
        // Compared as the beginning of the message, so the parse error's row can leave out the
        // position and detail that follow.
        std::string refusal;
        // Rows that leave this out expect an empty database, which holds for missing and refused
        // files alike.
        size_t textures = 0;
    };
    const std::string of = "The database of the pack " + pack.string();
    const std::string nothing = ": the pack replaces nothing.";
    // An empty file counts as Missing, like no file, and gives no message. The FIFO and the device
    // also check that the reader looks at the type before reading, since otherwise the test would
    // hang or read without end. The loop is a link that names itself, which the system reports as
    // too many levels.
    const Case cases[] = {
        {"no file", [] {}, Status::Missing, ""},
        {"an empty file", [&] { zadove::test::write_text_file(file, ""); }, Status::Missing, ""},
        {"1,000 entries", [&] { zadove::test::write_text_file(file, entries); }, Status::Read, "", 1000},
        {"a stray comma among them", [&] { zadove::test::write_text_file(file, strayComma); }, Status::Refused,
         "JSON parsing error: [json.exception.parse_error.101]"},
        {"more bytes than the limit", [&] { zadove::test::write_text_file(file, tooLarge); }, Status::Refused,
         of + " is larger than 32 MiB" + nothing},
        {"more entries than the most", [&] { zadove::test::write_text_file(file, tooMany); }, Status::Refused,
         of + " holds more than 1048576 entries" + nothing},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, Status::Refused,
         of + " is not a file" + nothing},
        {"a folder", [&] { std::filesystem::create_directories(file / "inside"); }, Status::Refused,
         of + " is not a file" + nothing},
        {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, Status::Refused,
         of + " is not a file" + nothing},
        {"a link loop", [&] { std::filesystem::create_symlink("orva.json", file); }, Status::Refused,
         of + " could not be read (Too many levels of symbolic links)" + nothing},
        {"a link out of the pack",
         [&] {
             // The target is the same text that is read with 1,000 entries above, so where it lies
             // is the only reason to refuse it. The link's relative path starts from the pack's
             // folder, which makes it temp/elsewhere.json.
             zadove::test::write_text_file(temp / "elsewhere.json", entries);
             std::filesystem::create_symlink("../elsewhere.json", file);
         },
         Status::Refused, of + " leads out of its folder" + nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty pack, whatever the last one left there. remove_all
        // deletes links themselves and does not follow them.
        std::filesystem::remove_all(pack);
        std::filesystem::create_directories(pack);
        c.make();
        // Taken after make() and before the reader runs, so a difference at the end can only come
        // from the reading.
        const std::string before = fingerprint(file);
        const Orva::FileSystemDirectory fileSystem(pack);
        const Orva::PackDatabase read = Orva::readPackDatabase(fileSystem, pack.string());
        EXPECT_EQ(read.status, c.status);
        if (c.status == Status::Refused) {
            EXPECT_EQ(read.refusal.substr(0, c.refusal.size()), c.refusal);
        } else {
            EXPECT_EQ(read.refusal, "");
        }
        EXPECT_EQ(read.database.textures.size(), c.textures);
        EXPECT_EQ(fingerprint(file), before);
    }
}

// Queries.

TEST(ReplacementDatabaseQueries, HashTexts) {
    // The argument's width chooses the number of digits: 16 for 64 bits and 8 for 32 bits, padded
    // with zeros. The casts matter, as a plain 0xABC is an int.
    EXPECT_EQ(ReplacementDatabase::hashToString(uint64_t(0xABC)), "0000000000000abc");
    EXPECT_EQ(ReplacementDatabase::hashToString(uint32_t(0xABC)), "00000abc");
    EXPECT_EQ(ReplacementDatabase::hashToString(~uint64_t(0)), "ffffffffffffffff");
    // Texts are read as hexadecimal with or without 0x. Leading blanks are skipped and reading
    // stops at the first character that is no digit, so "  12zz" gives 0x12. Without any digit the
    // result is 0, which cannot be told from a real hash of zero.
    EXPECT_EQ(ReplacementDatabase::stringToHash("0x1F"), 31u);
    EXPECT_EQ(ReplacementDatabase::stringToHash("1f"), 31u);
    EXPECT_EQ(ReplacementDatabase::stringToHash("  12zz"), 0x12u);
    EXPECT_EQ(ReplacementDatabase::stringToHash("xyz"), 0u);
    EXPECT_EQ(ReplacementDatabase::stringToHash(""), 0u);
}

TEST(ReplacementDatabaseQueries, Extensions) {
    // The ending is compared without regard to case, but what remains keeps its own. Only an
    // ending at the very end of the text goes, so neither a.png.bak nor the folder dir.png
    // changes.
    EXPECT_EQ(ReplacementDatabase::removeKnownExtension("A.PNG"), "A");
    EXPECT_EQ(ReplacementDatabase::removeKnownExtension("a.png.bak"), "a.png.bak");
    EXPECT_EQ(ReplacementDatabase::removeKnownExtension("a.DdS"), "a");
    EXPECT_EQ(ReplacementDatabase::removeKnownExtension("dir.png/a"), "dir.png/a");
    EXPECT_TRUE(ReplacementDatabase::isExtensionKnown(".dds"));
    EXPECT_TRUE(ReplacementDatabase::isExtensionKnown(".png"));
    // Unlike removeKnownExtension this takes the extension as it stands: it must be in lower case
    // and have its dot, so callers lower it first.
    EXPECT_FALSE(ReplacementDatabase::isExtensionKnown(".PNG"));
    EXPECT_FALSE(ReplacementDatabase::isExtensionKnown("png"));
    EXPECT_TRUE(ReplacementDatabase::endsWith("abc", "bc"));
    EXPECT_TRUE(ReplacementDatabase::endsWith("abc", ""));
    // A suffix longer than the text gives false, so the length has to be checked before the end is
    // compared.
    EXPECT_FALSE(ReplacementDatabase::endsWith("c", "bc"));
    // Only ASCII letters change. The byte C4 passes through untouched, so paths in UTF-8 or
    // another encoding are not damaged.
    EXPECT_EQ(ReplacementDatabase::toLower("AbC/\xC4.D"), "abc/\xC4.d");
}

TEST(ReplacementDatabaseQueries, TheLastEntryOfAHashOwnsItAndIsOverwrittenInPlace) {
    ReplacementDatabase database;
    // Hashes are compared as numbers, not as text: "00000000000000aa" and "aa" are the same key.
    database.textures = {entry("first", "00000000000000aa"), entry("other", "00000000000000bb"), entry("second", "aa"),
                         entry("no hash", "")};
    // Assigning the vector does not touch the map, so it has to be built before any lookup by
    // hash.
    database.buildHashMaps();
    // Four entries give two keys: aa is shared by entries 0 and 2, bb belongs to entry 1, and the
    // entry with an empty hash gets none.
    EXPECT_EQ(database.hashMap.size(), 2u);
    EXPECT_EQ(database.hashMap.at(0xaa), 2u);
    EXPECT_EQ(database.getReplacement(uint64_t(0xaa)).path, "second");
    EXPECT_EQ(database.getReplacement("0xBB").path, "other");

    // "0aa" is again the number aa, which entry 2 owns, so that slot is overwritten and its index
    // returned. The earlier entry with the same hash stays at index 0, and the indices of the
    // others do not move.
    EXPECT_EQ(database.addReplacement(entry("third", "0aa", ReplacementOperation::Stall)), 2u);
    EXPECT_EQ(database.textures.size(), 4u);
    EXPECT_EQ(database.textures[2].path, "third");
    EXPECT_EQ(database.textures[2].operation, ReplacementOperation::Stall);
    EXPECT_EQ(database.textures[0].path, "first");

    // An unused hash is appended instead, at index 4, and can be looked up at once without
    // building the maps again.
    EXPECT_EQ(database.addReplacement(entry("new", "cc")), 4u);
    EXPECT_EQ(database.getReplacement(uint64_t(0xcc)).path, "new");
}

TEST(ReplacementDatabaseQueries, AnUnknownHashGivesADefaultEntry) {
    ReplacementDatabase database;
    database.addReplacement(entry("a", "1"));
    // An unknown hash neither throws nor adds anything to look at: the caller gets an entry with
    // empty texts and Auto values.
    const ReplacementTexture none = database.getReplacement(uint64_t(2));
    EXPECT_EQ(none.path, "");
    EXPECT_EQ(none.hashes.orva, "");
    EXPECT_EQ(none.hashes.rice, "");
    EXPECT_EQ(none.operation, ReplacementOperation::Auto);
    EXPECT_EQ(none.shift, ReplacementShift::Auto);
}

TEST(ReplacementDatabaseQueries, FixingAnEntryMovesItToItsNewHash) {
    ReplacementDatabase database;
    database.addReplacement(entry("a", "1"));
    database.addReplacement(entry("b", "2"));

    // No entry has the hash 9, so the call changes nothing; unlike addReplacement it does not
    // append.
    database.fixReplacement("9", entry("ignored", "9"));
    EXPECT_EQ(database.textures.size(), 2u);
    EXPECT_EQ(database.hashMap.count(9), 0u);

    // The entry keeps its index 0 and only its key moves, from 1 to 5. If the old key stayed, a
    // lookup of 1 would still find the fixed entry.
    database.fixReplacement("1", entry("a2", "5"));
    EXPECT_EQ(database.textures[0].path, "a2");
    EXPECT_EQ(database.hashMap.count(1), 0u);
    EXPECT_EQ(database.hashMap.at(5), 0u);

    // The new hash is the same number as the old one. The old key has to be removed before the new
    // one is set, or the entry would lose its only key.
    database.fixReplacement("2", entry("b2", "0x2", ReplacementOperation::Preload));
    EXPECT_EQ(database.getReplacement(uint64_t(2)).path, "b2");
    EXPECT_EQ(database.getReplacement(uint64_t(2)).operation, ReplacementOperation::Preload);
}

TEST(ReplacementWildcards, MatchTheWholePathByteByByte) {
    struct Case {
        const char* wildcard;
        const char* path;
        bool matches;
    };
    // A star takes any run of bytes, even none, and crosses slashes; a question mark takes exactly
    // one byte. Case counts, and brackets are ordinary characters. For "a*b*c" on "abxbxc" the
    // first star takes nothing and the second takes "xbx". The last rows show that the pattern
    // must reach the end of the path.
    const Case cases[] = {
        {"*", "", true},
        {"*", "any/path.png", true},
        {"", "", true},
        {"**", "", true},
        {"", "a", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*.png", "x/y.png", true},
        {"*.png", "x/y.dds", false},
        {"tex/*", "Tex/a.png", false},
        {"tex/*", "tex/a/b.png", true},
        {"*a*b", "xxaxxb", true},
        {"*a*b", "xxbxxa", false},
        {"a*", "a", true},
        {"?", "", false},
        {"[a]", "a", false},
        {"[a]", "[a]", true},
        {"a*b*c", "abxbxc", true},
        {"*x", "xxxxy", false},
        {"ab", "abc", false},
    };
    for (const Case& c : cases) {
        // The path comes first in the call, though each row lists the wildcard first; both are
        // strings, so swapping them would still compile.
        EXPECT_EQ(Orva::matchesWildcard(c.path, c.wildcard), c.matches) << c.wildcard << " against " << c.path;
    }
}

TEST(ReplacementWildcards, TheLastMatchingFilterSettlesAnAutoValue) {
    ReplacementDatabase database;
    // Without filters an Auto value falls to the configuration's default, here the record's
    // initial Stream and Half.
    EXPECT_EQ(database.resolveOperation("ui/x.png", ReplacementOperation::Auto), ReplacementOperation::Stream);
    EXPECT_EQ(database.resolveShift("ui/x.png", ReplacementShift::Auto), ReplacementShift::Half);

    // Both filters match ui/x.png and the later one wins, so a general pattern belongs before the
    // special ones. With the order reversed, "*" would settle every path as Stall.
    database.operationFilters = {{"*", ReplacementOperation::Stall}, {"ui/*", ReplacementOperation::Preload}};
    database.shiftFilters = {{"ui/*", ReplacementShift::None}};
    EXPECT_EQ(database.resolveOperation("ui/x.png", ReplacementOperation::Auto), ReplacementOperation::Preload);
    EXPECT_EQ(database.resolveOperation("other.png", ReplacementOperation::Auto), ReplacementOperation::Stall);
    // A value the entry states itself is returned as it is, although two filters match the path.
    EXPECT_EQ(database.resolveOperation("ui/x.png", ReplacementOperation::Stream), ReplacementOperation::Stream);
    EXPECT_EQ(database.resolveShift("ui/x.png", ReplacementShift::Auto), ReplacementShift::None);
    // The only shift filter does not match, so the configuration's default is used.
    EXPECT_EQ(database.resolveShift("other.png", ReplacementShift::Auto), ReplacementShift::Half);
    EXPECT_EQ(database.resolveShift("ui/x.png", ReplacementShift::Half), ReplacementShift::Half);

    // A filter or default may itself say Auto.
    database.operationFilters.push_back({"odd/*", ReplacementOperation::Auto});
    EXPECT_EQ(database.resolveOperation("odd/x.png", ReplacementOperation::Auto), ReplacementOperation::Auto);
}

TEST(ReplacementWildcards, ResolvedRecordsAreResettledFromTheirEntryValues) {
    ReplacementDatabase database;
    Orva::ReplacementResolvedPathMap map;
    // In each pair the settled value comes first and the entry's own value second. Record 1 holds
    // settled values but Auto in its entry, so it can be settled again; record 2 states both
    // values itself.
    map[1] = {0,
              1,
              "ui/a.png",
              ReplacementOperation::Stream,
              ReplacementOperation::Auto,
              ReplacementShift::Half,
              ReplacementShift::Auto};
    map[2] = {0,
              2,
              "b.png",
              ReplacementOperation::Stall,
              ReplacementOperation::Stall,
              ReplacementShift::None,
              ReplacementShift::None};
    // Changes the defaults after the records were settled, which leaves Stream and Half in record
    // 1 out of date until they are resolved again.
    database.configuration.defaultOperation = ReplacementOperation::Preload;
    database.configuration.defaultShift = ReplacementShift::None;
    // Works from the entry's value and not from the settled one. Starting from the settled Stream,
    // record 1 would look as if it had been stated and would never follow the new default.
    database.resolveOperations(map);
    EXPECT_EQ(map[1].operation, ReplacementOperation::Preload);
    EXPECT_EQ(map[2].operation, ReplacementOperation::Stall);
    // Operations and shifts are settled separately, so the shift is still the old one until
    // resolveShifts runs.
    EXPECT_EQ(map[1].shift, ReplacementShift::Half);
    database.resolveShifts(map);
    EXPECT_EQ(map[1].shift, ReplacementShift::None);
    EXPECT_EQ(map[2].shift, ReplacementShift::None);
}

// Saving.

TEST(ReplacementDatabaseSave, KeepsThePreviousFileAsTheOldOne) {
    zadove::test::TempDir temp;
    const auto file = temp / "orva.json";
    ReplacementDatabase database;
    database.addReplacement(entry("first", "1"));
    // There is nothing to keep on the first save, so no old file appears, and the new file's
    // temporary name is gone once it is done.
    ASSERT_TRUE(Orva::saveReplacementDatabaseFile(database, temp.path()));
    EXPECT_FALSE(std::filesystem::exists(temp / "orva.json.old"));
    EXPECT_FALSE(std::filesystem::exists(temp / "orva.json.new"));
    const std::string first = zadove::test::read_text_file(file);
    EXPECT_EQ(read(first).textures.at(0).path, "first");
    EXPECT_EQ(first.back(), '\n');

    database.addReplacement(entry("second", "2"));
    ASSERT_TRUE(Orva::saveReplacementDatabaseFile(database, temp.path()));
    // The old file has the very bytes of the first save, while orva.json holds both entries.
    EXPECT_EQ(zadove::test::read_text_file(temp / "orva.json.old"), first);
    EXPECT_EQ(read(zadove::test::read_text_file(file)).textures.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(temp / "orva.json.new"));
}

// The file under the name is kept as the old one only while it reads as a
// database: one changed on disk into something else is written over, and
// the last sound one stays the old file.
TEST(ReplacementDatabaseSave, OnlyADatabaseThatReadsBecomesTheOldOne) {
    zadove::test::TempDir temp;
    const auto file = temp / "orva.json";
    ReplacementDatabase database;
    database.addReplacement(entry("first", "1"));
    ASSERT_TRUE(Orva::saveReplacementDatabaseFile(database, temp.path()));
    // The second save is what makes an old file. As the database is the same both times, its text
    // is also what each later save must write, which the loop uses.
    ASSERT_TRUE(Orva::saveReplacementDatabaseFile(database, temp.path()));
    const std::string sound = zadove::test::read_text_file(temp / "orva.json.old");
    EXPECT_EQ(read(sound).textures.size(), 1u);
    // Three ways not to be a database: text that does not parse, no text at all, and good JSON
    // whose top is an array.
    for (const char* broken : {"{\"textures\": [{},]}", "", "[]"}) {
        SCOPED_TRACE(broken);
        zadove::test::write_text_file(file, broken);
        ASSERT_TRUE(Orva::saveReplacementDatabaseFile(database, temp.path()));
        // Keeping the broken file would have replaced the one sound copy with it.
        EXPECT_EQ(zadove::test::read_text_file(temp / "orva.json.old"), sound);
        EXPECT_EQ(zadove::test::read_text_file(file), sound);
    }
}

// A hostile folder pack with links under the names the save uses, to files
// outside it: the save writes none of them, and leaves orva.json the pack's
// own file, not a link.
TEST(ReplacementDatabaseSave, LinksInThePackAreReplacedNotWrittenThrough) {
    zadove::test::TempDir temp;
    const std::filesystem::path pack = temp / "pack", outside = temp / "outside";
    std::filesystem::create_directories(pack);
    std::filesystem::create_directories(outside);
    ReplacementDatabase database;
    database.addReplacement(entry("first", "1"));
    // Gives the pack a real database first, so that the next save also has to make an old file and
    // so passes through the linked names.
    ASSERT_TRUE(Orva::saveReplacementDatabaseFile(database, pack));
    for (const char* name : {"orva.json.new", "orva.json.old.new", "orva.json.old"}) {
        zadove::test::write_text_file(outside / name, "outside");
        // The targets exist and can be written, so a save that opened one of these names through
        // its link would change the file outside.
        std::filesystem::create_symlink(outside / name, pack / name);
    }
    database.addReplacement(entry("second", "2"));
    ASSERT_TRUE(Orva::saveReplacementDatabaseFile(database, pack));
    for (const char* name : {"orva.json.new", "orva.json.old.new", "orva.json.old"}) {
        EXPECT_EQ(zadove::test::read_text_file(outside / name), "outside") << name;
    }
    // symlink_status is needed here: status would follow a link and call its target a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(pack / "orva.json")));
    EXPECT_EQ(read(zadove::test::read_text_file(pack / "orva.json")).textures.size(), 2u);
    // Also shows that the link under this name is gone, since its target holds the word "outside",
    // which would not parse.
    EXPECT_EQ(read(zadove::test::read_text_file(pack / "orva.json.old")).textures.size(), 1u);
}

// Told with the file and why, on standard error and to the caller, in the
// one wording of a write that failed; a save that is written clears it.
TEST(ReplacementDatabaseSave, AFolderThatCantBeWrittenKeepsItsFile) {
    zadove::test::TempDir temp;
    // A folder stands where the file should go, so the pack itself can be written but its database
    // cannot be put in place.
    std::filesystem::create_directories(temp / "pack" / "orva.json");
    const struct {
        std::filesystem::path pack;
        const char* reason;
    } cases[] = {
        {temp / "missing", "No such file or directory"},
        {temp / "pack", "Is a directory"},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so that the comparison below fails if the save leaves the caller's
        // text alone.
        std::string failure = "before";
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Orva::saveReplacementDatabaseFile(ReplacementDatabase(), c.pack, &failure)) << c.pack;
        const std::string told = "Failed to write to " + (c.pack / "orva.json").string() + " (" + c.reason + ").";
        // Standard error gets the line with a newline; the caller's text is the same without one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), told + "\n");
        EXPECT_EQ(failure, told);
    }
    // A failed save does not create the pack's folder.
    EXPECT_FALSE(std::filesystem::exists(temp / "missing"));
    EXPECT_TRUE(std::filesystem::is_directory(temp / "pack" / "orva.json"));
    std::string failure = "before";
    EXPECT_TRUE(Orva::saveReplacementDatabaseFile(ReplacementDatabase(), temp.path(), &failure));
    EXPECT_EQ(failure, "");
}

// A write that finds no random bytes for the name of its file (a kernel
// that gives none and says nothing of why) is told in the one wording of
// failed writes, which says that they were lacking, not an error of the
// library's own nor a success.
TEST(ReplacementDatabaseSave, AWriteWithoutRandomBytesForItsNameIsToldSo) {
    zadove::test::TempDir temp;
    const std::string told =
        "Failed to write to " + (temp / "orva.json").string() + " (" + zadove::test::kNoRandomBytesWords + ").";
    std::string failure;
    testing::internal::CaptureStderr();
    {
        // Lives in its own block so that it covers the save and nothing after it.
        zadove::test::RandomBytesRefused refusal;
        EXPECT_FALSE(Orva::saveReplacementDatabaseFile(ReplacementDatabase(), temp.path(), &failure));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), told + "\n");
    EXPECT_EQ(failure, told);
    // No file may appear under the database's name when its contents could not be written.
    EXPECT_FALSE(std::filesystem::exists(temp / "orva.json"));
}

}  // namespace
