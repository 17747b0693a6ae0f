// Matching a pack's database entries with the files the pack holds: listed
// paths in either image format, and the automatic naming schemes.
#include <gtest/gtest.h>

#include <filesystem>

#include "orva_file_system.h"
#include "orva_replacement_database.h"
#include "zadove_test/files.h"
#include "zip_builder.h"

namespace {

namespace fs = std::filesystem;
using Orva::ReplacementAutoPath;
using Orva::ReplacementDatabase;
using Orva::ReplacementOperation;
using Orva::ReplacementResolvedPathMap;
using Orva::ReplacementShift;
using Orva::ReplacementTexture;

// The hash is hexadecimal text, and its number becomes the key in the resolved map: "b2" and a
// zero-padded "00000000000000b2" both mean 0xb2. The operation stays Auto unless a test sets it,
// which leaves the choice to the database's filters.
ReplacementTexture listed(const std::string& path, const std::string& hash,
                          ReplacementOperation operation = ReplacementOperation::Auto) {
    ReplacementTexture texture;
    texture.path = path;
    texture.hashes.orva = hash;
    texture.operation = operation;
    return texture;
}

// The path stays empty, so such an entry can only be found through the names of the files in the
// pack, by whichever text the chosen naming scheme compares.
ReplacementTexture named(const std::string& orva, const std::string& rice = "") {
    ReplacementTexture texture;
    texture.hashes.orva = orva;
    texture.hashes.rice = rice;
    return texture;
}

// Each test gets a fresh directory and counter. After a call of resolve, missing and preload
// describe that call alone.
class PathResolution : public ::testing::Test {
protected:
    // A folder pack holding the given files (a few bytes each).
    Orva::FileSystemDirectory pack(const std::vector<std::string>& files) {
        // The running number keeps packs of one test apart. The second pack of a test must not see
        // the files of the first, or a case such as "only the PNG is there" would still find the
        // DDS.
        const fs::path root = temp / ("pack" + std::to_string(packs++));
        fs::create_directories(root);
        for (const std::string& file : files) {
            zadove::test::write_text_file(root / file, "image");
        }
        return Orva::FileSystemDirectory(root);
    }

    // Starts from an empty map and empty reports, so a test can resolve several times and compare
    // each outcome by itself.
    ReplacementResolvedPathMap resolve(const ReplacementDatabase& database, const Orva::FileSystem& fileSystem,
                                       bool firstExtensionOnly = false) {
        ReplacementResolvedPathMap map;
        missing.clear();
        preload.clear();
        // The 3 is the directory index, handed back in each result as directoryIndex.
        database.resolvePaths(&fileSystem, 3, map, firstExtensionOnly, &missing, &preload);
        return map;
    }

    // As a fixture member the directory outlives the packs, which are locals of the test bodies.
    zadove::test::TempDir temp;
    int packs = 0;
    std::vector<uint64_t> missing;
    std::unordered_set<std::string> preload;
};

TEST_F(PathResolution, AListedPathPrefersTheFirstFormat) {
    ReplacementDatabase database;
    database.addReplacement(listed("tex/a.png", "00000000000000a1"));

    auto both = pack({"tex/a.dds", "tex/a.png"});
    auto map = resolve(database, both);
    ASSERT_EQ(map.count(0xa1), 1u);
    EXPECT_EQ(map[0xa1].relativePath, "tex/a.dds");
    EXPECT_EQ(map[0xa1].directoryIndex, 3u);
    EXPECT_EQ(map[0xa1].hash, 0xa1u);

    auto png = pack({"tex/a.png"});
    map = resolve(database, png);
    ASSERT_EQ(map.count(0xa1), 1u);
    EXPECT_EQ(map[0xa1].relativePath, "tex/a.png");

    // With only the first extension allowed, the PNG is not tried. The entry is not reported
    // missing either, although an array for it was passed.
    map = resolve(database, png, true);
    EXPECT_TRUE(map.empty());
    EXPECT_TRUE(missing.empty());
}

TEST_F(PathResolution, AListedPathIsFoundThroughBackslashesAndAnyExtensionCase) {
    ReplacementDatabase database;
    database.addReplacement(listed("tex\\a.DDS", "b2"));
    // A path without an extension is completed with the formats in turn, here reaching the PNG.
    database.addReplacement(listed("tex/b", "b3"));
    auto folder = pack({"tex/a.dds", "tex/b.png"});
    auto map = resolve(database, folder);
    EXPECT_EQ(map[0xb2].relativePath, "tex/a.dds");
    EXPECT_EQ(map[0xb3].relativePath, "tex/b.png");
}

TEST_F(PathResolution, ListedFilesFoundInNeitherFormatAreReportedMissing) {
    ReplacementDatabase database;
    database.addReplacement(listed("gone.png", "c1"));
    database.addReplacement(listed("here.png", "c2"));
    // This entry has no path and no matching file. It stays unresolved but is not reported, since
    // only listed paths count as missing.
    database.addReplacement(named("00000000000000c3"));
    auto folder = pack({"here.png"});
    auto map = resolve(database, folder);
    EXPECT_EQ(missing, (std::vector<uint64_t>{0xc1}));
    EXPECT_EQ(map.size(), 1u);

    // Without an array to fill nothing is reported.
    ReplacementResolvedPathMap quiet;
    database.resolvePaths(&folder, 0, quiet, false);
    EXPECT_EQ(quiet.size(), 1u);
}

TEST_F(PathResolution, AListedPathThatLeadsOutOfThePackIsNeverFound) {
    // The file really exists one level above the pack's root, so both entries would reach it if
    // the path were simply followed: the first by climbing, the second by its absolute path.
    zadove::test::write_text_file(temp / "outside.png", "image");
    ReplacementDatabase database;
    database.addReplacement(listed("../outside.png", "d1"));
    database.addReplacement(listed((temp / "outside.png").string(), "d2"));
    auto folder = pack({"inside.png"});
    auto map = resolve(database, folder);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(missing, (std::vector<uint64_t>{0xd1, 0xd2}));
}

TEST_F(PathResolution, OrvaNamingTakesTheNameBeforeItsFirstPointLowerCased) {
    ReplacementDatabase database;
    database.addReplacement(named("0123456789abcdef"));
    database.addReplacement(named("FEDCBA9876543210"));
    // The folder plays no part in the match, but the result keeps it along with the file's own
    // spelling. The first file is compared as "0123456789abcdef".
    auto folder = pack({"sub/0123456789ABCDEF.dds", "FEDCBA9876543210.png"});
    auto map = resolve(database, folder);
    ASSERT_EQ(map.count(0x0123456789abcdefull), 1u);
    EXPECT_EQ(map[0x0123456789abcdefull].relativePath, "sub/0123456789ABCDEF.dds");
    // Stored texts are not lower-cased: an upper-case one matches nothing,
    // and is not reported missing.
    EXPECT_EQ(map.count(0xFEDCBA9876543210ull), 0u);
    EXPECT_TRUE(missing.empty());
}

TEST_F(PathResolution, RiceNamingTakesTheTextBetweenTheFirstHashMarkAndTheLastUnderscore) {
    ReplacementDatabase database;
    // The scheme changes only which text is compared; results are still keyed by the entry's orva
    // hash.
    database.configuration.autoPath = ReplacementAutoPath::Rice;
    database.addReplacement(named("e1", "1a2b3c4d#0#2"));
    database.addReplacement(named("e2", "1a2b3c4d#0#2#5e6f7a8b"));
    database.addReplacement(named("e3", "plain"));
    database.addReplacement(named("e4", "x"));
    // "NAME#1A2B3C4D#0#2_x" yields "1a2b3c4d#0#2" once lower-cased. The second name keeps its
    // fourth part, so it meets e2 and not e1. "plain_x" has no hash mark, and in "a_b#x" the last
    // underscore stands before the mark, so neither yields a text.
    auto folder =
        pack({"NAME#1A2B3C4D#0#2_x.png", "deep/NAME#1A2B3C4D#0#2#5E6F7A8B_y.png", "plain_x.png", "a_b#x.png"});
    auto map = resolve(database, folder);
    EXPECT_EQ(map[0xe1].relativePath, "NAME#1A2B3C4D#0#2_x.png");
    EXPECT_EQ(map[0xe2].relativePath, "deep/NAME#1A2B3C4D#0#2#5E6F7A8B_y.png");
    EXPECT_EQ(map.count(0xe3), 0u);
    EXPECT_EQ(map.count(0xe4), 0u);
    // Reading a missing key with operator[] would insert an empty record, so the absent hashes are
    // asked for with count and the size still tells what was resolved.
    EXPECT_EQ(map.size(), 2u);
}

TEST_F(PathResolution, OnlyImageExtensionsServeAutomaticNaming) {
    ReplacementDatabase database;
    for (const char* hash : {"f1", "f2", "f3", "f4"}) {
        database.addReplacement(named(hash));
    }
    // The name before the first point would fit all four. The last extension decides, in any case:
    // "f2.PNG.txt" counts as .txt and drops out.
    auto folder = pack({"f1.bmp", "f2.PNG.txt", "f3.PNG", "f4.DDS"});
    auto map = resolve(database, folder);
    EXPECT_EQ(map.count(0xf1), 0u);
    EXPECT_EQ(map.count(0xf2), 0u);
    EXPECT_EQ(map[0xf3].relativePath, "f3.PNG");
    EXPECT_EQ(map[0xf4].relativePath, "f4.DDS");
}

TEST_F(PathResolution, TheFirstEntryThatResolvesAHashKeepsIt) {
    ReplacementDatabase database;
    // The list is assigned whole instead of through addReplacement, so both entries of hash 0xa
    // stand in it in a known order. The hash maps then have to be built explicitly.
    database.textures = {listed("one.png", "a"), listed("two.png", "a")};
    database.buildHashMaps();
    auto folder = pack({"one.png", "two.png"});
    EXPECT_EQ(resolve(database, folder)[0xa].relativePath, "one.png");

    // A result already in the map stays too.
    ReplacementResolvedPathMap map;
    // Resolving several packs into one map therefore gives precedence to the pack resolved first.
    map[0xa].relativePath = "earlier.png";
    database.resolvePaths(&folder, 0, map, false);
    EXPECT_EQ(map[0xa].relativePath, "earlier.png");
}

TEST_F(PathResolution, EffectiveValuesAreSettledAgainstTheFoundPath) {
    ReplacementDatabase database;
    // Filters fill in only what an entry leaves at Auto. The operation set on ui/y.png below holds
    // although the pattern covers it too.
    database.operationFilters = {{"ui/*", ReplacementOperation::Preload}};
    database.shiftFilters = {{"*.dds", ReplacementShift::None}};
    database.addReplacement(listed("ui/x.png", "1"));
    database.addReplacement(listed("ui/y.png", "2", ReplacementOperation::Stall));
    database.addReplacement(listed("other.png", "3"));
    auto folder = pack({"ui/x.png", "ui/y.dds", "other.png"});
    auto map = resolve(database, folder);

    EXPECT_EQ(map[1].operation, ReplacementOperation::Preload);
    EXPECT_EQ(map[1].entryOperation, ReplacementOperation::Auto);
    // No shift filter matches a PNG, so Auto settles to Half, while entryShift keeps what the
    // entry itself said.
    EXPECT_EQ(map[1].shift, ReplacementShift::Half);
    EXPECT_EQ(map[1].entryShift, ReplacementShift::Auto);
    EXPECT_EQ(map[2].operation, ReplacementOperation::Stall);
    // The entry lists ui/y.png but the pack holds ui/y.dds. The filter for "*.dds" applies because
    // it is matched with the path found, not the path listed.
    EXPECT_EQ(map[2].shift, ReplacementShift::None);
    EXPECT_EQ(map[3].operation, ReplacementOperation::Stream);
    // The set follows the settled operation: ui/y.dds lies in the same folder but is stalled, so
    // it is not in it.
    EXPECT_EQ(preload, (std::unordered_set<std::string>{"ui/x.png"}));
}

TEST_F(PathResolution, ArchivePacksResolveTheSameWay) {
    const std::vector<uint8_t> image = {'i', 'm', 'g'};
    const zip_builder::Archive archive = zip_builder::build(
        {zip_builder::stored("root\\tex\\a.dds", image), zip_builder::zstandard("root/tex/b.png", image),
         zip_builder::deflated("root/auto/0000000000000abc.png", image)});
    zadove::test::write_bytes_file(temp / "pack.ovz", archive.bytes);
    // Names are taken relative to "root", so results come back without that prefix. The entry
    // stored with backslashes is found with forward slashes as well.
    auto zip = Orva::FileSystemZip::create(temp / "pack.ovz", "root");
    ASSERT_NE(zip, nullptr);

    ReplacementDatabase database;
    database.addReplacement(listed("tex/a.png", "1"));
    // The backslash is converted, but the capital B is not, so this entry alone ends up missing;
    // the next one reaches the same file in its exact spelling.
    database.addReplacement(listed("tex\\B.png", "2"));
    database.addReplacement(listed("tex/b.png", "3"));
    database.addReplacement(named("0000000000000abc"));
    auto map = resolve(database, *zip);
    EXPECT_EQ(map[1].relativePath, "tex/a.dds");
    // Archive names are matched exactly.
    EXPECT_EQ(map.count(2), 0u);
    EXPECT_EQ(map[3].relativePath, "tex/b.png");
    EXPECT_EQ(map[0xabc].relativePath, "auto/0000000000000abc.png");
    EXPECT_EQ(missing, (std::vector<uint64_t>{2}));
}

}  // namespace
