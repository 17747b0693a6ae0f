// The display-list dump over console memory of the test's own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "orva_display_list_dump.h"

namespace {

constexpr uint32_t kBase = 0x80000000;

class DisplayListDumpTest : public ::testing::Test {
protected:
    // One command at a console address, as host-order words.
    void command(uint32_t address, uint32_t w0, uint32_t w1) {
        std::memcpy(&rdram[address - kBase], &w0, 4);
        std::memcpy(&rdram[address - kBase + 4], &w1, 4);
    }
    std::string dump(uint32_t address, bool verbose) {
        ::testing::internal::CaptureStderr();
        Orva::DisplayListDump::print(stderr, rdram.data(), rdram.size(), address, 7, verbose);
        return ::testing::internal::GetCapturedStderr();
    }
    static std::string lastLine(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines.empty() ? "" : lines.back();
    }

    std::vector<uint8_t> rdram = std::vector<uint8_t>(8u << 20, 0);
};

TEST_F(DisplayListDumpTest, ACallReturnsAndTheWalkEndsAtTheTopLevelEnd) {
    command(0x80001000, 0x06000000, 0x80002000);
    command(0x80001008, 0xB8000000, 0);
    command(0x80002000, 0xB8000000, 0);
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("[dl] frame 7: walking DL 0x80001000\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[dl]   DL call 0x80002000 -> 0x80002000\n"), std::string::npos) << out;
    EXPECT_EQ(lastLine(out), "[dl]   3 commands: DL=1 ENDDL=2");
}

TEST_F(DisplayListDumpTest, NineteenNestedCallsStopAfterTheEighteenthPush) {
    for (uint32_t i = 0; i < 19; i++) command(0x80001000 + 0x100 * i, 0x06000000, 0x80001000 + 0x100 * (i + 1));
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("[dl]   DL stack overflow\n"), std::string::npos) << out;
    EXPECT_EQ(lastLine(out), "[dl]   19 commands: DL=19");
}

TEST_F(DisplayListDumpTest, SegmentedAddressesUseTheSegmentBaseAndUnnamedOpcodesAreCounted) {
    command(0x80001000, 0xBC000006 | (3u << 10), 0x00200000);
    command(0x80001008, 0x06000000, 0x03000040);
    command(0x80001010, 0x07000000, 0);
    command(0x80001018, 0xB8000000, 0);
    command(0x80200040, 0xB8000000, 0);
    const std::string out = dump(0x80001000, false);
    EXPECT_NE(out.find("DL call 0x03000040 -> 0x80200040\n"), std::string::npos) << out;
    EXPECT_EQ(lastLine(out), "[dl]   5 commands: DL=1 op07=1 ENDDL=2 MOVEWORD=1");
}

TEST_F(DisplayListDumpTest, AnAddressOutsideRdramStopsTheWalk) {
    const std::string start = dump(0x00001000, false);
    EXPECT_NE(start.find("[dl]   bad DL address 0x00001000, stopping\n"), std::string::npos) << start;
    EXPECT_EQ(lastLine(start), "[dl]   0 commands:");
    command(0x80001000, 0x06010000, 0x80900000);
    const std::string branch = dump(0x80001000, false);
    EXPECT_NE(branch.find("DL branch 0x80900000 -> 0x80900000\n"), std::string::npos) << branch;
    EXPECT_NE(branch.find("[dl]   bad DL address 0x80900000, stopping\n"), std::string::npos) << branch;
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

// Named by their F3DEX decoder: exactly these bytes have a name.
TEST(DisplayListCommandNameTest, NamesTheCommandBytesOfTheNamedDecodersAndNoOther) {
    const std::map<uint8_t, std::string> named = {
        {0x00, "SPNOOP"},
        {0x01, "MTX"},
        {0x03, "MOVEMEM"},
        {0x04, "VTX"},
        {0x06, "DL"},
        {0x09, "SPRITE2D_BASE"},
        {0xAF, "LOAD_UCODE"},
        {0xB0, "BRANCH_Z"},
        {0xB1, "TRI2"},
        {0xB2, "MODIFYVTX"},
        {0xB3, "RDPHALF_2"},
        {0xB4, "RDPHALF_1"},
        {0xB5, "LINE3D"},
        {0xB6, "CLEARGEOMETRYMODE"},
        {0xB7, "SETGEOMETRYMODE"},
        {0xB8, "ENDDL"},
        {0xB9, "SETOTHERMODE_L"},
        {0xBA, "SETOTHERMODE_H"},
        {0xBB, "TEXTURE"},
        {0xBC, "MOVEWORD"},
        {0xBD, "POPMTX"},
        {0xBE, "CULLDL"},
        {0xBF, "TRI1"},
        {0xE4, "TEXRECT"},
        {0xE5, "TEXRECTFLIP"},
        {0xE6, "RDPLOADSYNC"},
        {0xE7, "RDPPIPESYNC"},
        {0xE8, "RDPTILESYNC"},
        {0xE9, "RDPFULLSYNC"},
        {0xED, "SETSCISSOR"},
        {0xF0, "LOADTLUT"},
        {0xF2, "SETTILESIZE"},
        {0xF3, "LOADBLOCK"},
        {0xF4, "LOADTILE"},
        {0xF5, "SETTILE"},
        {0xF6, "FILLRECT"},
        {0xF7, "SETFILLCOLOR"},
        {0xF8, "SETFOGCOLOR"},
        {0xF9, "SETBLENDCOLOR"},
        {0xFA, "SETPRIMCOLOR"},
        {0xFB, "SETENVCOLOR"},
        {0xFC, "SETCOMBINE"},
        {0xFD, "SETTIMG"},
        {0xFE, "SETZIMG"},
        {0xFF, "SETCIMG"},
    };
    for (int byte = 0; byte < 256; byte++) {
        const char* name = Orva::DisplayListDump::commandName(uint8_t(byte));
        const auto it = named.find(uint8_t(byte));
        if (it == named.end()) {
            EXPECT_EQ(name, nullptr) << std::hex << byte;
        } else {
            EXPECT_STREQ(name, it->second.c_str()) << std::hex << byte;
        }
    }
}

}  // namespace
