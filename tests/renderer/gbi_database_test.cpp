// Microcode identification: the database's matching rules over rows the
// tests make from microcode images they place in RDRAM, and identification
// from the name in a microcode's data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orva_gbi.h"
#include "printed_lines.h"
#include "zadove_test/renderer_fixture.h"

namespace {

using Orva::GBI;
using zadove::test::printedLines;
namespace GBIFamily = Orva::GBIFamily;
using Orva::GBIInstance;
using Orva::GBIManager;
using Orva::GBISegment;
using Orva::GBISegmentTables;

// The two images lie 0x100000 bytes apart and the fixture fills 0x2000 bytes of each, so they
// never overlap.
constexpr uint32_t kText = 0x100000;
constexpr uint32_t kData = 0x200000;

// The flags are lxVariant, noNearClip, rejVariant and hVariant in that order, and the last value
// is pointLighting. A and B share a family and differ in every flag, so a test can tell which of
// them was chosen. Segment rows hold pointers to these objects, which therefore live as long as
// the program.
const GBIInstance kBuildA{"build A", GBIFamily::F3DEX, {1, 0, 0, 0}, 0};
const GBIInstance kBuildB{"build B", GBIFamily::F3DEX, {0, 1, 1, 1}, 1};
const GBIInstance kBuildC{"build C", GBIFamily::F3DEX2, {}, 0};
const GBIInstance kBuildUnknown{"build of no family", GBIFamily::Unknown, {}, 0};

// Tests compare whole printed lines with these texts, so a change of wording in the identification
// code has to be made here too.
const std::string kNoMatch =
    "Unable to find a matching GBI in the current database. This game is not supported in HLE.";
const std::string kNoShared =
    "Unable to find a GBI that is shared between the text and data segment. Is the GBI database configured "
    "incorrectly?";

// Installs the test's rows for the test's length and puts the shipped ones
// back afterwards.
class GBIDatabaseTest : public zadove::test::RendererTest {
protected:
    // Runs before each test with a fresh manager, and leaves the segment tables empty until the
    // test calls install.
    GBIDatabaseTest() {
        // Microcode text and data that differ from byte to byte.
        for (uint32_t i = 0; i < 0x2000; i += 4) {
            // The multipliers are odd and the products wrap at 32 bits, so no two words within one
            // image are equal. The different multipliers and offsets give text and data different
            // contents.
            rdram.write32(kText + i, 0x9E3779B9u * (i + 1));
            rdram.write32(kData + i, 0x85EBCA6Bu * (i + 7));
        }
        // The tables are static and outlive this fixture. The call hands back the rows it
        // replaces, and they are kept for the destructor; without that, later tests in the same
        // process would see an empty database.
        shipped = GBIManager::replaceSegmentTables({});
    }
    ~GBIDatabaseTest() override { GBIManager::replaceSegmentTables(std::move(shipped)); }

    // Hashes come from the manager's own function over the current bytes of RDRAM, so a row built
    // from them matches by construction. Changing the value, as with ^ 1, is a sure way to make a
    // row that does not match.
    uint64_t textHash(uint32_t size) { return GBIManager::prefixHash(rdram.data(), kText, size); }
    uint64_t dataHash(uint32_t size) { return GBIManager::prefixHash(rdram.data(), kData, size); }

    // Replaces both tables at once, so rows from an earlier install in the same test are gone. The
    // returned tables are dropped here; the shipped ones stay in the fixture.
    void install(std::vector<GBISegment> text, std::vector<GBISegment> data) {
        GBIManager::replaceSegmentTables({std::move(text), std::move(data)});
    }

    // Each call overwrites out and errors, so check them before identifying again. The record
    // returned belongs to manager and must not be deleted.
    GBI* identify(uint32_t text = kText, uint32_t data = kData) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        GBI* gbi = manager.getGBIForUCode(rdram.data(), rdram.size(), text, data);
        out = testing::internal::GetCapturedStdout();
        errors = testing::internal::GetCapturedStderr();
        return gbi;
    }

    GBISegmentTables shipped;
    GBIManager manager;
    std::string out;
    std::string errors;
};

// Uses no fixture, because GBIDatabaseTest would have emptied the tables being checked.
TEST(GBIShippedDatabaseTest, HoldsTheTwoKnownTextRowsSortedBySize) {
    GBIManager manager;
    const GBISegmentTables& tables = GBIManager::segmentTables();
    ASSERT_EQ(tables.textSegments.size(), 2u);
    EXPECT_EQ(tables.textSegments[0].size, 0x1400u);
    EXPECT_EQ(tables.textSegments[0].hash, 0x34EAA6E921BCF1B2ull);
    EXPECT_EQ(tables.textSegments[0].instances.size(), 3u);
    EXPECT_EQ(tables.textSegments[1].size, 0x1408u);
    EXPECT_EQ(tables.textSegments[1].hash, 0x9C0926F5E466BE70ull);
    ASSERT_EQ(tables.textSegments[1].instances.size(), 1u);
    EXPECT_EQ(tables.textSegments[1].instances[0]->family, GBIFamily::F3D);
    EXPECT_TRUE(tables.dataSegments.empty());
}

TEST(GBIFamilyNameTest, NamesEveryFamilyAndUnknownBeyond) {
    const std::vector<std::string> names = {"Unknown", "RDP",    "F3D",     "F3DTARN", "F3DQV",  "F3DMIRE",
                                            "F3DEX",   "F3DEX2", "F3DZEX2", "S2DEX",   "S2DEX2", "L3DEX2"};
    for (uint32_t family = 0; family < names.size(); family++) EXPECT_EQ(Orva::gbiFamilyName(family), names[family]);
    // The list above has 12 names, numbered 0 to 11, so 12 is the first value past the end.
    EXPECT_STREQ(Orva::gbiFamilyName(12), "Unknown");
}

TEST_F(GBIDatabaseTest, AMatchingPairGivesItsFamilysRecordWithTheBuildsFlags) {
    install({{0x800, textHash(0x800), {&kBuildB}}}, {{0x400, dataHash(0x400), {&kBuildB}}});
    GBI* gbi = identify();
    ASSERT_EQ(gbi, &manager.gbis[GBIFamily::F3DEX]);
    EXPECT_EQ(gbi->family, GBIFamily::F3DEX);
    EXPECT_EQ(gbi->flags.lxVariant, 0);
    EXPECT_EQ(gbi->flags.noNearClip, 1);
    EXPECT_EQ(gbi->flags.rejVariant, 1);
    EXPECT_EQ(gbi->flags.hVariant, 1);
    // This comes from the last value of build B, not from its flags.
    EXPECT_EQ(gbi->pointLighting, 1);
    EXPECT_EQ(errors, "");
}

TEST_F(GBIDatabaseTest, PrefixesAreComparedInSizeOrderAndTheLastMatchWins) {
    // Listed out of order: the table is sorted by size. Of two rows of one
    // size that both match, the later one in the list wins; a longer match
    // wins over a shorter one.
    struct Case {
        const char* name;
        std::vector<GBISegment> text;
        const GBIInstance* expected;
    };
    // In the first case both prefixes match. Sorting puts 0x800 before 0xC00, so the last match is
    // the 0xC00 row and build C is chosen, although its row was listed first.
    const std::vector<Case> cases = {
        {"longer prefix wins", {{0xC00, textHash(0xC00), {&kBuildC}}, {0x800, textHash(0x800), {&kBuildA}}}, &kBuildC},
        {"longer prefix that does not match loses",
         {{0xC00, textHash(0xC00) ^ 1, {&kBuildC}}, {0x800, textHash(0x800), {&kBuildA}}},
         &kBuildA},
        {"same size, later row wins",
         {{0x800, textHash(0x800), {&kBuildA}}, {0x800, textHash(0x800), {&kBuildC}}},
         &kBuildC},
        {"same size, later row does not match",
         {{0x800, textHash(0x800), {&kBuildC}}, {0x800, textHash(0x800) + 1, {&kBuildA}}},
         &kBuildC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The data row lists both builds, so the text row alone decides the result.
        install(c.text, {{0x400, dataHash(0x400), {&kBuildA, &kBuildC}}});
        GBI* gbi = identify();
        ASSERT_NE(gbi, nullptr);
        EXPECT_EQ(gbi->family, c.expected->family);
        EXPECT_EQ(gbi->flags.lxVariant, c.expected->flags.lxVariant);
    }
}

// "Last" follows the order of the text row's list, not the data row's. In the first case the data
// lists B and then A, but the text lists A before B, so B is chosen.
TEST_F(GBIDatabaseTest, TheChosenBuildIsTheLastOfTheTextRowsThatTheDataRowShares) {
    struct Case {
        const char* name;
        std::vector<const GBIInstance*> text;
        std::vector<const GBIInstance*> data;
        const GBIInstance* expected;
    };
    const std::vector<Case> cases = {
        {"last shared of three", {&kBuildA, &kBuildB, &kBuildC}, {&kBuildB, &kBuildA}, &kBuildB},
        {"only one shared", {&kBuildA, &kBuildC}, {&kBuildC}, &kBuildC},
        {"none shared", {&kBuildA}, {&kBuildC}, nullptr},
        {"text row lists none", {}, {&kBuildC}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install({{0x800, textHash(0x800), c.text}}, {{0x400, dataHash(0x400), c.data}});
        GBI* gbi = identify();
        // Both segments matched a row here, so the failure has its own message, different from the
        // one for a segment that matches nothing.
        if (c.expected == nullptr) {
            EXPECT_EQ(gbi, nullptr);
            EXPECT_EQ(printedLines(errors), (std::vector<std::string>{kNoShared}));
        } else {
            ASSERT_NE(gbi, nullptr);
            EXPECT_EQ(gbi->family, c.expected->family);
            // Builds A and B have the same family, so only a flag shows which was picked:
            // noNearClip is 0 for A and 1 for B.
            EXPECT_EQ(gbi->flags.noNearClip, c.expected->flags.noNearClip);
        }
    }
}

TEST_F(GBIDatabaseTest, TextWithoutMatchingDataGivesTheFirstMessageAndNoRecord) {
    // The text row matches; flipping one bit of the data hash is what makes the pair fail.
    install({{0x800, textHash(0x800), {&kBuildA}}}, {{0x400, dataHash(0x400) ^ 0x10, {&kBuildA}}});
    EXPECT_EQ(identify(), nullptr);
    // No name in the data: the diagnostic printout says nothing more.
    EXPECT_EQ(printedLines(errors), (std::vector<std::string>{kNoMatch}));
    EXPECT_EQ(out, "");
}

TEST_F(GBIDatabaseTest, APrefixReachingPastRDRAMMatchesNothing) {
    // Leaves exactly 0x400 bytes before the end of RDRAM: the 0x400 row just fits, while the 0x800
    // row would need 0x400 bytes more and must be passed over.
    const uint32_t nearEnd = uint32_t(rdram.size()) - 0x400;
    const uint64_t available = GBIManager::prefixHash(rdram.data(), nearEnd, 0x400);
    install({{0x400, available, {&kBuildA}}, {0x800, 0, {&kBuildC}}}, {{0x400, dataHash(0x400), {&kBuildA, &kBuildC}}});
    GBI* gbi = identify(nearEnd, kData);
    ASSERT_NE(gbi, nullptr);
    EXPECT_EQ(gbi->family, kBuildA.family);

    // With only the row that does not fit, there is no shorter match to fall back on.
    install({{0x800, 0, {&kBuildC}}}, {{0x400, dataHash(0x400), {&kBuildC}}});
    EXPECT_EQ(identify(nearEnd, kData), nullptr);
    // The address is 0x7FFFFFF8, far outside RDRAM, so even the start of the prefix is out of
    // range.
    EXPECT_EQ(identify(0x7FFFFFFF & ~7u, kData), nullptr);
}

// A pending row is not a match: the digest is printed and identification still returns null.
TEST_F(GBIDatabaseTest, ARowWhoseHashIsPendingPrintsTheDigestOfItsPrefix) {
    install({{0x800, Orva::kGBISegmentHashPending, {&kBuildA}}}, {});
    EXPECT_EQ(identify(), nullptr);
    char expected[64];
    // The digest is padded to 16 upper-case digits, so one with leading zeros keeps its width.
    std::snprintf(expected, sizeof(expected), "HASH: 0x%016lXULL SIZE: 0x800",
                  static_cast<unsigned long>(textHash(0x800)));
    EXPECT_EQ(printedLines(out), (std::vector<std::string>{expected}));
}

TEST_F(GBIDatabaseTest, ASecondBuildOfASetUpFamilyKeepsItsTableAndTakesItsFlags) {
    install({{0x800, textHash(0x800), {&kBuildA}}}, {{0x400, dataHash(0x400), {&kBuildA}}});
    GBI* first = identify();
    ASSERT_NE(first, nullptr);
    // A lambda without captures converts to a plain function pointer, which can be stored in the
    // table and compared later.
    const Orva::GBIFunction mark = [](Orva::State*, Orva::DisplayList**) {};
    first->table[0x77] = mark;

    install({{0x800, textHash(0x800), {&kBuildB}}}, {{0x400, dataHash(0x400), {&kBuildB}}});
    GBI* second = identify();
    EXPECT_EQ(second, first);
    // The marker would be lost if the second build set up the family's table again.
    EXPECT_EQ(second->table[0x77], mark);
    // Build A had set this to 1, so 0 shows that old flags are replaced and not merged.
    EXPECT_EQ(second->flags.lxVariant, 0);
    EXPECT_EQ(second->flags.noNearClip, 1);
    EXPECT_EQ(second->pointLighting, 1);
}

// A matched row of unknown family still yields a record, unlike a failed match, which yields null.
TEST_F(GBIDatabaseTest, ABuildOfNoFamilyGetsTheUnknownRecordSetUpAgainEachTime) {
    install({{0x800, textHash(0x800), {&kBuildUnknown}}}, {{0x400, dataHash(0x400), {&kBuildUnknown}}});
    GBI* gbi = identify();
    EXPECT_EQ(gbi, &manager.gbis[GBIFamily::Unknown]);
    EXPECT_EQ(gbi->family, GBIFamily::Unknown);
    EXPECT_EQ(identify(), gbi);
}

TEST_F(GBIDatabaseTest, TheRDPRecordIsSetUpOnFirstUse) {
    // Needs no microcode and no row: the tables are empty here.
    GBI* gbi = manager.getGBIForRDP();
    EXPECT_EQ(gbi, &manager.gbis[GBIFamily::RDP]);
    EXPECT_EQ(gbi->family, GBIFamily::RDP);
    EXPECT_EQ(manager.getGBIForRDP(), gbi);
}

// Identification from the data segment's name, with no database row.
class DataSegmentNameTest : public GBIDatabaseTest {
protected:
    // The newline ends the name. Without it the search would run on into the bytes that follow.
    void writeName(uint32_t address, const std::string& text) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back('\n');
        rdram.writeBytes(address, bytes);
    }
};

TEST_F(DataSegmentNameTest, TheNameTellsTheFamilyAndTheFlagsItNames) {
    struct Case {
        std::string name;
        uint32_t family;
        Orva::GBIFlags flags;
    };
    // The version separates the generations: F3DEX with 2.04 is F3DEX2, with 1.21 it is F3DEX.
    // Suffixes set flags, so F3DLX.Rej gives lxVariant and rejVariant, and NoN gives noNearClip
    // even at the end of the name.
    const std::vector<Case> cases = {
        {"RSP Gfx ucode F3DZEX.NoN fifo 2.08 test build", GBIFamily::F3DZEX2, {0, 1, 0, 0}},
        {"RSP Gfx ucode F3DEX       fifo 2.04 test build", GBIFamily::F3DEX2, {}},
        {"RSP Gfx ucode F3DEX       1.21 test build", GBIFamily::F3DEX, {}},
        {"RSP Gfx ucode F3DLX.Rej   fifo 2.05 test build", GBIFamily::F3DEX2, {1, 0, 1, 0}},
        {"RSP Gfx ucode F3DLP.Rej   1.21 test build", GBIFamily::F3DEX, {1, 0, 1, 0}},
        {"RSP Gfx ucode L3DEX       fifo 2.04 test build", GBIFamily::L3DEX2, {}},
        {"RSP Gfx ucode S2DEX       fifo 2.05 test build", GBIFamily::S2DEX2, {}},
        {"RSP Gfx ucode S2DEX       1.06 test build", GBIFamily::S2DEX, {}},
        {"RSP Gfx ucode F3D test build NoN", GBIFamily::F3D, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some bytes before the name, as the data segment's tables lie there.
        rdram.writeBytes(kData, std::vector<uint8_t>(0x800, 0));
        // The offset is odd on purpose of the check: a name need not be aligned. The clearing
        // above covers all 0x800 bytes searched, so nothing of the previous case's name remains.
        writeName(kData + 0x139, c.name);
        GBI* gbi = identify();
        ASSERT_NE(gbi, nullptr);
        EXPECT_EQ(gbi, &manager.gbis[c.family]);
        EXPECT_EQ(gbi->family, c.family);
        EXPECT_EQ(gbi->flags.lxVariant, c.flags.lxVariant);
        EXPECT_EQ(gbi->flags.noNearClip, c.flags.noNearClip);
        EXPECT_EQ(gbi->flags.rejVariant, c.flags.rejVariant);
        EXPECT_EQ(gbi->flags.hVariant, 0);
        EXPECT_EQ(printedLines(out),
                  (std::vector<std::string>{std::string("[dl] Microcode identified from its data segment as ") +
                                            Orva::gbiFamilyName(c.family) + ": " + c.name}));
        EXPECT_EQ(errors, "") << "a microcode of a known family is not reported as unsupported";
    }
}

TEST_F(DataSegmentNameTest, ANameOfNoKnownFamilyGivesNoRecord) {
    // L3DEX is known only in its second generation, so version 1.0 has no family. The second name
    // is longer than the first and overwrites it completely at the same address.
    for (const std::string name : {"RSP Audio ucode test build", "RSP Gfx ucode L3DEX 1.0 test build"}) {
        SCOPED_TRACE(name);
        writeName(kData + 0x40, name);
        EXPECT_EQ(identify(), nullptr);
        EXPECT_EQ(out, "");
        // The failure message comes first, then the diagnostic with the name it found.
        EXPECT_EQ(printedLines(errors), (std::vector<std::string>{kNoMatch, "Detected name in data: " + name}));
    }
}

TEST_F(DataSegmentNameTest, TheDiagnosticPrintsTheSizesTheDataRecords) {
    const std::string name = "RSP Gfx ucode F3DEX       fifo 2.08 test build";
    writeName(kData + 0x100, name);
    // The text size is the word plus the halfword plus one: 0x1000 + 0x3FF + 1 = 0x1400. The data
    // size is read as it stands from offset 0x380.
    rdram.write32(kData + 0x410, 0x1000);
    rdram.write16(kData + 0x414, 0x3FF);
    rdram.write16(kData + 0x380, 0x7F0);
    testing::internal::CaptureStderr();
    manager.deduceGBIInformation(rdram.data(), rdram.size(), kText, kData);
    EXPECT_EQ(printedLines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"Detected name in data: " + name, "Detected text size is 0x1400",
                                        "Estimated data size is 0x7F0"}));

    const std::string sprites = "RSP Gfx ucode S2DEX       fifo 2.05 test build";
    writeName(kData + 0x100, sprites);
    // For S2DEX the sizes lie at other offsets: 0x800 + 0x1FF + 1 = 0xA00. The F3DEX values are
    // still in memory but are not used, and no data size is printed.
    rdram.write32(kData + 0x31C, 0x800);
    rdram.write16(kData + 0x320, 0x1FF);
    testing::internal::CaptureStderr();
    manager.deduceGBIInformation(rdram.data(), rdram.size(), kText, kData);
    EXPECT_EQ(printedLines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"Detected name in data: " + sprites, "Detected text size is 0xA00"}));
}

TEST_F(DataSegmentNameTest, ANameIsSoughtOnlyInsideRDRAMAndTheFirst2048Bytes) {
    // Offsets 0 to 0x7FF are searched, so this name starts on the first byte outside.
    writeName(kData + 0x800, "RSP Gfx ucode F3DEX 1.21 beyond the window");
    EXPECT_EQ(GBIManager::dataSegmentName(rdram.data(), rdram.size(), kData), "");

    // A name running into the end of RDRAM ends there.
    const uint32_t nearEnd = uint32_t(rdram.size()) - 16;
    // Exactly 16 characters with no newline. writeName would add a 17th byte, past the end of
    // RDRAM.
    rdram.writeBytes(nearEnd, {'R', 'S', 'P', ' ', 'F', '3', 'D', 'E', 'X', ' ', '2', '.', '0', '0', 'x', 'y'});
    EXPECT_EQ(GBIManager::dataSegmentName(rdram.data(), rdram.size(), nearEnd), "RSP F3DEX 2.00xy");
    // A start beyond the end gives an empty name.
    EXPECT_EQ(GBIManager::dataSegmentName(rdram.data(), rdram.size(), uint32_t(rdram.size()) + 8), "");
    testing::internal::CaptureStderr();
    // Only the name is printed: offsets such as 0x410 from here lie past the end of RDRAM, so
    // there are no sizes to read.
    manager.deduceGBIInformation(rdram.data(), rdram.size(), kText, nearEnd);
    EXPECT_EQ(printedLines(testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{"Detected name in data: RSP F3DEX 2.00xy"}));
}

}  // namespace
