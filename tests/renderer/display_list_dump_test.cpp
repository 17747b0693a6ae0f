// The display-list dump over console memory of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "orva_display_list.h"
#include "orva_display_list_dump.h"
#include "orva_gbi.h"
#include "zadove_test/renderer_fixture.h"

namespace {

constexpr uint32_t kBase = 0x80000000;

// Tests write raw commands into memory, run one dump over it and compare the text it printed; no
// interpreter or renderer state takes part. GoogleTest builds a new fixture for each test, so
// memory starts as zeros each time.
class DisplayListDumpTest : public ::testing::Test {
protected:
    // One command at a console address, as host-order words.
    void command(uint32_t address, uint32_t w0, uint32_t w1) {
        // The address must be at or above kBase and leave eight bytes inside rdram: nothing checks
        // it here, and a smaller one wraps to a huge index.
        std::memcpy(&rdram[address - kBase], &w0, 4);
        std::memcpy(&rdram[address - kBase + 4], &w1, 4);
    }
    // Captures stderr around a single print call, so the returned text holds that dump alone.
    // Tests that pass no family get F3DEX, where 0x06 calls a list and 0xB8 ends one.
    std::string dump(uint32_t address, bool verbose, uint32_t family = Orva::GBIFamily::F3DEX) {
        ::testing::internal::CaptureStderr();
        Orva::DisplayListDump::print(stderr, rdram.data(), rdram.size(), family, address, 7, verbose);
        return ::testing::internal::GetCapturedStderr();
    }
    // std::getline drops the newline and yields no extra entry for a final one, so the last
    // element is the last line printed and not an empty string.
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> all;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) all.push_back(line);
        return all;
    }
    static std::string lastLine(const std::string& text) {
        const std::vector<std::string> all = lines(text);
        return all.empty() ? "" : all.back();
    }

    // 8u << 20 is 8388608 bytes, which puts the last valid console address at 0x807FFFFF; the
    // 0x80900000 used further down is outside.
    std::vector<uint8_t> rdram = std::vector<uint8_t>(8u << 20, 0);
};

// The called list's end returns to 0x80001008, whose own end finds no caller left and stops the
// walk. Both ends count, hence ENDDL=2 among three commands.
TEST_F(DisplayListDumpTest, ACallReturnsAndTheWalkEndsAtTheTopLevelEnd) {
    command(0x80001000, 0x06000000, 0x80002000);
    command(0x80001008, 0xB8000000, 0);
    command(0x80002000, 0xB8000000, 0);
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("[dl] frame 7: walking DL 0x80001000 as F3DEX\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[dl]   DL call 0x80002000 -> 0x80002000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[dl]   stopped at 0x80001008: the end of the list\n"), std::string::npos) << out;
    EXPECT_EQ(lastLine(out), "[dl]   3 commands: DL=1 ENDDL=2");
}

// List i sits at 0x80001000 + 0x100 * i and does nothing but call list i + 1. Eighteen calls are
// pushed; the nineteenth, at 0x80001000 + 0x1200 = 0x80002200, is still read and counted, but not
// followed.
TEST_F(DisplayListDumpTest, NineteenNestedCallsStopAfterTheEighteenthPush) {
    for (uint32_t i = 0; i < 19; i++) command(0x80001000 + 0x100 * i, 0x06000000, 0x80001000 + 0x100 * (i + 1));
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("[dl]   stopped at 0x80002200: calls nest deeper than 18 lists\n"), std::string::npos) << out;
    EXPECT_EQ(lastLine(out), "[dl]   19 commands: DL=19");
}

TEST_F(DisplayListDumpTest, SegmentedAddressesUseTheSegmentBaseAndUnnamedOpcodesAreCounted) {
    // 3u << 10 puts 12 into the offset field at bits 8-23, and 12 / 4 selects segment 3. The
    // call's 0x03000040 then means segment 3 plus 0x40, so 0x00200000 + 0x40, shown as 0x80200040.
    command(0x80001000, 0xBC000006 | (3u << 10), 0x00200000);
    command(0x80001008, 0x06000000, 0x03000040);
    command(0x80001010, 0x07000000, 0);
    command(0x80001018, 0xB8000000, 0);
    command(0x80200040, 0xB8000000, 0);
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("DL call 0x03000040 -> 0x80200040\n"), std::string::npos) << out;
    // The summary is ordered by command byte (06, 07, B8, BC), not by the order walked, in which
    // the move word came first. A byte without a name appears as op and its hex value and does not
    // stop the walk.
    EXPECT_EQ(lastLine(out), "[dl]   5 commands: DL=1 op07=1 ENDDL=2 MOVEWORD=1");
}

// A bad start address is refused before anything is read, so no command is counted. A branch to a
// bad address is itself read and reported first, and the walk stops only when it would fetch from
// the target.
TEST_F(DisplayListDumpTest, AnAddressOutsideRdramStopsTheWalk) {
    const std::string start = dump(0x00001000, false);
    EXPECT_NE(start.find("[dl]   stopped at 0x00001000: the list lies outside RDRAM\n"), std::string::npos) << start;
    EXPECT_EQ(lastLine(start), "[dl]   0 commands:");
    command(0x80001000, 0x06010000, 0x80900000);
    const std::string branch = dump(0x80001000, false);
    EXPECT_NE(branch.find("DL branch 0x80900000 -> 0x80900000\n"), std::string::npos) << branch;
    EXPECT_NE(branch.find("[dl]   stopped at 0x80900000: the next command lies outside RDRAM\n"), std::string::npos)
        << branch;
}

TEST_F(DisplayListDumpTest, VerboseLinesNameEachCommandAndShowTheRecordsTheyPointTo) {
    command(0x80001000, 0x03860010, 0x80003000);
    command(0x80001008, 0xB8000000, 0);
    for (uint32_t i = 0; i < 6; i++) {
        const uint32_t value = 0x11110000 + i;
        std::memcpy(&rdram[0x3000 + 4 * i], &value, 4);
    }
    const std::string out = dump(0x80001000, true);
    EXPECT_NE(out.find("[dl] 80001000 03860010 80003000 MOVEMEM\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[dl]            -> 80003000: 11110000 11110001 11110002 11110003 11110004 11110005\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[dl] 80001008 B8000000 00000000 ENDDL\n"), std::string::npos) << out;
}

TEST_F(DisplayListDumpTest, AMicrocodeLoadShowsTheNextCommandsRaw) {
    // This command carries the data address that the load behind it uses, so it has to come first.
    // The load has the text address in w1 and the size less one in w0: 0xFFF + 1 = 0x1000.
    command(0x80001000, 0xB4000000, 0x00400000);
    command(0x80001008, 0xAF000FFF, 0x00500000);
    command(0x80001010, 0xE7000000, 0);
    command(0x80001018, 0xB8000000, 0);
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("LOAD_UCODE text=0x00500000 data=0x00400000 (size 0x1000); next commands raw:\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[dl]     raw E7000000 00000000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[dl]     raw B8000000 00000000\n"), std::string::npos) << out;
}

// Each microcode the renderer knows, by the bytes of its list commands: a
// call, a segmented branch out of the called list, its end returning to the
// caller, and the end of the outermost list, behind which memory of zeros
// would go on as no-ops under another family's decoders.
TEST_F(DisplayListDumpTest, EachMicrocodeIsWalkedWithItsOwnDecodersToTheEndOfItsList) {
    using namespace Orva;
    struct Microcode {
        uint32_t family;
        uint8_t dl, end;
        // A move word that sets segment 3 to w1, in the family's layout.
        uint32_t segment3;
    };
    // Both words carry offset 12, four bytes a segment, but at different places: F3D has it from
    // bit 8 with the index 06 in the low byte, F3DEX2 has it from bit 0 with the index in bits
    // 16-23.
    constexpr uint32_t kF3DSegment3 = 0xBC000006 | (3u << 10), kF3DEX2Segment3 = 0xDB060000 | (3u << 2);
    const Microcode microcodes[] = {
        {GBIFamily::F3D, 0x06, 0xB8, kF3DSegment3},       {GBIFamily::F3DTARN, 0x06, 0xB8, kF3DSegment3},
        {GBIFamily::F3DQV, 0x06, 0xB8, kF3DSegment3},     {GBIFamily::F3DMIRE, 0x06, 0xB8, kF3DSegment3},
        {GBIFamily::F3DEX, 0x06, 0xB8, kF3DSegment3},     {GBIFamily::S2DEX, 0x06, 0xB8, kF3DSegment3},
        {GBIFamily::F3DEX2, 0xDE, 0xDF, kF3DEX2Segment3}, {GBIFamily::F3DZEX2, 0xDE, 0xDF, kF3DEX2Segment3},
        {GBIFamily::L3DEX2, 0xDE, 0xDF, kF3DEX2Segment3}, {GBIFamily::S2DEX2, 0xDE, 0xDF, kF3DEX2Segment3},
    };
    for (const Microcode& m : microcodes) {
        SCOPED_TRACE(gbiFamilyName(m.family));
        std::fill(rdram.begin(), rdram.end(), 0);
        const uint32_t dl = uint32_t(m.dl) << 24, end = uint32_t(m.end) << 24;
        command(0x80001000, m.segment3, 0x00003000);
        command(0x80001008, dl, 0x80002000);
        command(0x80001010, 0xE7000000, 0);
        command(0x80001018, end, 0);
        command(0x80002000, dl | 0x00010000, 0x03000000);
        // The branch pushes no return address, so this command must be passed over: the end at
        // 0x80003008 goes back to 0x80001010, behind the first call.
        command(0x80002008, 0xE8000000, 0);
        command(0x80003000, 0xE6000000, 0);
        command(0x80003008, end, 0);
        const std::string out = dump(0x80001000, true, m.family);

        // The addresses of the commands dumped, in the order walked.
        std::vector<std::string> dumped;
        // Matches only lines with eight upper-case hex digits straight after the prefix and one
        // space. The header has a word there and the notes have more spaces, so neither gets into
        // the list.
        const std::regex commandLine("\\[dl\\] ([0-9A-F]{8}) .*");
        for (const std::string& line : lines(out)) {
            std::smatch match;
            if (std::regex_match(line, match, commandLine)) dumped.push_back(match[1]);
        }
        const std::vector<std::string> walked = {"80001000", "80001008", "80002000", "80003000",
                                                 "80003008", "80001010", "80001018"};
        EXPECT_EQ(dumped, walked) << out;
        char last[64];
        std::snprintf(last, sizeof(last), "[dl] 80001018 %08X 00000000 ENDDL\n", end);
        EXPECT_NE(out.find(last), std::string::npos) << out;
        EXPECT_NE(out.find("DL branch 0x03000000 -> 0x80003000\n"), std::string::npos) << out;
        EXPECT_NE(out.find("[dl]   stopped at 0x80001018: the end of the list\n[dl]   7 commands:"), std::string::npos)
            << out;
    }
}

TEST_F(DisplayListDumpTest, AMicrocodeWithoutListDecodersIsNotWalkedAndTheDumpSaysWhy) {
    // This would be a valid end under F3DEX, so a dump that fell back on that family would count
    // one command instead of none.
    command(0x80001000, 0xB8000000, 0);
    for (const uint32_t family : {Orva::GBIFamily::Unknown, Orva::GBIFamily::RDP}) {
        SCOPED_TRACE(Orva::gbiFamilyName(family));
        const std::string out = dump(0x80001000, true, family);
        EXPECT_NE(out.find("[dl]   stopped at 0x80001000: the task's microcode was not identified, so its commands "
                           "have no decoder\n"),
                  std::string::npos)
            << out;
        EXPECT_EQ(lastLine(out), "[dl]   0 commands:");
        EXPECT_EQ(Orva::DisplayListDump::commandName(family, 0xB8), nullptr);
    }
}

// Whether a depth branch is taken depends on a vertex the dump does not
// transform: it names the target and walks on behind it.
TEST_F(DisplayListDumpTest, ADepthBranchNamesItsTargetAndTheWalkGoesOn) {
    command(0x80001000, 0xE1000000, 0x80004000);
    command(0x80001008, 0x04000000, 0x00001000);
    command(0x80001010, 0xDF000000, 0);
    // Following the branch would reach this call and add a DL to the summary, which has only the
    // three commands of the first list.
    command(0x80004000, 0xDE000000, 0x80005000);
    const std::string out = dump(0x80001000, false, Orva::GBIFamily::F3DEX2);
    EXPECT_NE(out.find("[dl]   BRANCH_Z 0x80004000 -> 0x80004000 if the vertex test passes, not followed\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(lastLine(out), "[dl]   3 commands: BRANCH_Z=1 ENDDL=1 RDPHALF_1=1");
}

// A call whose segmented address needs the decoders' 8-byte mask or their
// extended-RDRAM rule: the dump names the target the decoders go to. The
// real F3DEX decoders then run the same list, and a move word at the
// dump's target marks whether they arrived there.
class DisplayListDumpAgainstTheDecodersTest : public zadove::test::RendererTest {};

TEST_F(DisplayListDumpAgainstTheDecodersTest, ACallGoesWhereTheDecodersGo) {
    using namespace Orva;
    constexpr uint32_t kSetSegment3 = 0xBC000006 | (3u << 10), kSetSegment15 = 0xBC000006 | (15u << 10);
    constexpr uint32_t kEnd = 0xB8000000;
    // For the first row, 0x00200000 + 0x44 is 0x00200044; the mask drops the low three bits,
    // giving 0x00200040, seen as 0x80200040. With extended RDRAM a sum such as 0x80300000 + 0x4C
    // already is a direct address and keeps its low bits.
    struct Case {
        const char* what;
        bool extended;
        uint32_t segment3, call, target;
    } cases[] = {
        {"a segment's sum, masked to 8 bytes", false, 0x00200000, 0x03000044, 0x80200040},
        {"a direct address, masked to 8 bytes", false, 0, 0x80100004, 0x80100000},
        {"a segment base of the CPU's, masked", false, 0x80300000, 0x0300004C, 0x80300048},
        {"extended: a direct address as it stands", true, 0, 0x80100004, 0x80100004},
        {"extended: a sum that is direct, unmasked", true, 0x80300000, 0x0300004C, 0x8030004C},
        {"extended: a physical sum, masked", true, 0x00200000, 0x03000044, 0x80200040},
    };
    GBI f3dex;
    GBIManager::setUpDecoders(f3dex, GBIFamily::F3DEX);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every word pair an end, so that a call gone astray comes back at once.
        for (uint32_t at = 0; at < rdram.size(); at += 8) {
            rdram.write32(at, kEnd);
            rdram.write32(at + 4, 0);
        }
        auto command = [this](uint32_t at, uint32_t w0, uint32_t w1) {
            rdram.write32(at, w0);
            rdram.write32(at + 4, w1);
        };
        command(0x1000, kSetSegment3, c.segment3);
        command(0x1008, 0x06000000, c.call);

        ::testing::internal::CaptureStderr();
        DisplayListDump::print(stderr, rdram.data(), rdram.size(), GBIFamily::F3DEX, 0x80001000, 1, false, c.extended);
        const std::string out = ::testing::internal::GetCapturedStderr();
        char line[64];
        std::snprintf(line, sizeof(line), "DL call 0x%08X -> 0x%08X\n", c.call, c.target);
        EXPECT_NE(out.find(line), std::string::npos) << out;

        const uint32_t target = c.target - DisplayListDump::kRDRAMStart;
        // The marker goes in after the dump has run, and it stores the expected target itself in
        // segment 15, so the last check shows that this very address was reached.
        command(target, kSetSegment15, c.target);
        state->extendedRDRAM = c.extended;
        // Cleared so that a value from an earlier case cannot pass for this one; the first and the
        // last case share a target.
        rsp().segments[15] = 0;
        interpreter.currentGBI = &f3dex;
        interpreter.processDisplayLists(0x1000, at(0x1000));
        EXPECT_EQ(rsp().segments[15], c.target) << std::hex << rsp().segments[15];
    }
}

// The names live in one table beside the decoders: every decoder any
// walked family's table holds has its row there, and the dump names each
// command byte by it.
TEST(DisplayListCommandNameTest, EveryDecoderOfEveryWalkedFamilyHasAName) {
    using namespace Orva;
    for (uint32_t family = GBIFamily::F3D; family < GBIFamily::FamilyCount; family++) {
        SCOPED_TRACE(gbiFamilyName(family));
        GBI gbi;
        GBIManager::setUpDecoders(gbi, family);
        for (int byte = 0; byte < 256; byte++) {
            const GBIFunction decoder = gbi.table[size_t(byte)];
            const char* name = DisplayListDump::commandName(family, uint8_t(byte));
            if (decoder == nullptr) {
                EXPECT_EQ(name, nullptr) << std::hex << byte;
                continue;
            }
            EXPECT_NE(gbiCommandName(decoder), nullptr) << std::hex << byte;
            // Both sides are pointers, so this compares addresses: the dump has to return the
            // table's own string, not a copy with the same text. Two nulls would pass as well,
            // which is why the line above checks for null on its own.
            EXPECT_EQ(name, gbiCommandName(decoder)) << std::hex << byte;
        }
    }
}

}  // namespace
