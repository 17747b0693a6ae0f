// The F3D-family decoder tables: which handler each family puts at which
// command byte, what it inherits, its constants and reset hooks, and the
// handlers that act on the State alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "orva_gbi_extended.h"
#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_gbi_f3dex2.h"
#include "orva_gbi_f3dmire.h"
#include "orva_gbi_f3dqv.h"
#include "orva_gbi_f3dtarn.h"
#include "orva_gbi_f3dzex2.h"
#include "orva_gbi_l3dex2.h"
#include "orva_gbi_rdp.h"
#include "zadove_test/display_list_builder.h"
#include "zadove_test/microcode_family.h"
#include "zadove_test/f3d_commands.h"

namespace {

using namespace Orva;
using zadove::test::DisplayListBuilder;
using zadove::test::FamilySetup;
using zadove::test::familyTable;

// The name only labels failure messages; the setup function is what selects the table. A null
// setup is allowed and is used below, under the label RDP, as the base that F3DEX2 builds on.
struct Family {
    const char* name;
    FamilySetup setup;
};

const Family kF3D{"F3D", &GBI_F3D::setup};
const Family kF3DEX{"F3DEX", &GBI_F3DEX::setup};
const Family kF3DEX2{"F3DEX2", &GBI_F3DEX2::setup};
const Family kF3DTARN{"F3DTARN", &GBI_F3DTARN::setup};
const Family kF3DQV{"F3DQV", &GBI_F3DQV::setup};
const Family kF3DMIRE{"F3DMIRE", &GBI_F3DMIRE::setup};
const Family kF3DZEX2{"F3DZEX2", &GBI_F3DZEX2::setup};
const Family kL3DEX2{"L3DEX2", &GBI_L3DEX2::setup};

// One expected table slot. A null handler is an expectation too: the family must leave that
// command byte empty.
struct Entry {
    Family family;
    uint8_t byte;
    GBIFunction handler;
};

TEST(F3DDecoderTables, EachFamilyPlacesItsHandlers) {
    // Families may place the same handler at different bytes, so compare rows with care. F3DMIRE
    // has both RDP halves one byte lower than F3D (0xB3 and 0xB2), which leaves 0xB4 null. F3DTARN
    // answers 0xBC and 0xBD with moveWord, while F3DQV borrows its triX but keeps popMatrix at
    // 0xBD. For F3DEX2 byte 0x00 the expected handler is read from the table built without a
    // family, so that row checks inheritance and not a named function.
    const std::vector<Entry> entries = {
        {kF3D, 0x00, &GBI_EXTENDED::noOpHook},
        {kF3D, 0x01, &GBI_F3D::matrix},
        {kF3D, 0x03, &GBI_F3D::moveMem},
        {kF3D, 0x04, &GBI_F3D::vertex},
        {kF3D, 0x06, &GBI_F3D::runDl},
        {kF3D, 0x09, &GBI_F3D::sprite2DBase},
        {kF3D, 0xB3, &GBI_F3D::rdpHalf2},
        {kF3D, 0xB4, &GBI_F3D::rdpHalf1},
        {kF3D, 0xB5, &GBI_F3D::quad},
        {kF3D, 0xB6, &GBI_F3D::clearGeometryMode},
        {kF3D, 0xB7, &GBI_F3D::setGeometryMode},
        {kF3D, 0xB8, &GBI_F3D::endDl},
        {kF3D, 0xB9, &GBI_F3D::setOtherModeL},
        {kF3D, 0xBA, &GBI_F3D::setOtherModeH},
        {kF3D, 0xBB, &GBI_F3D::texture},
        {kF3D, 0xBC, &GBI_F3D::moveWord},
        {kF3D, 0xBD, &GBI_F3D::popMatrix},
        {kF3D, 0xBE, &GBI_F3D::cullDl},
        {kF3D, 0xBF, &GBI_F3D::tri1},
        {kF3D, 0xC0, &GBI_RDP::noOp},
        {kF3D, 0xFD, &GBI_F3D::setTextureImage},
        {kF3D, 0xFE, &GBI_F3D::setDepthImage},
        {kF3D, 0xFF, &GBI_F3D::setColorImage},
        {kF3D, 0x02, nullptr},
        {kF3D, 0xB0, nullptr},
        {kF3D, 0xB1, nullptr},

        {kF3DEX, 0x04, &GBI_F3DEX::vertex},
        {kF3DEX, 0xAF, &GBI_F3DEX::loadUCode},
        {kF3DEX, 0xB0, &GBI_F3DEX::branchZ},
        {kF3DEX, 0xB1, &GBI_F3DEX::tri2},
        {kF3DEX, 0xB2, &GBI_F3DEX::modifyVertex},
        {kF3DEX, 0xB5, &GBI_F3DEX::quad},
        {kF3DEX, 0xBE, &GBI_F3DEX::cullDl},
        {kF3DEX, 0xBF, &GBI_F3DEX::tri1},
        {kF3DEX, 0x01, &GBI_F3D::matrix},
        {kF3DEX, 0xBC, &GBI_F3D::moveWord},
        {kF3DEX, 0x00, &GBI_EXTENDED::noOpHook},

        {kF3DTARN, 0xB1, &GBI_F3DTARN::triX},
        {kF3DTARN, 0xBD, &GBI_F3D::moveWord},
        {kF3DTARN, 0xBC, &GBI_F3D::moveWord},
        {kF3DTARN, 0x04, &GBI_F3D::vertex},

        {kF3DQV, 0x04, &GBI_F3DQV::vertex},
        {kF3DQV, 0x07, &GBI_F3DQV::vertexColor},
        {kF3DQV, 0xB1, &GBI_F3DTARN::triX},
        {kF3DQV, 0xBD, &GBI_F3D::popMatrix},

        {kF3DMIRE, 0x04, &GBI_F3DMIRE::vertex},
        {kF3DMIRE, 0xBF, &GBI_F3DMIRE::tri1},
        {kF3DMIRE, 0xB1, &GBI_F3DMIRE::tri2},
        {kF3DMIRE, 0xB5, &GBI_F3DMIRE::quad},
        {kF3DMIRE, 0xB3, &GBI_F3D::rdpHalf1},
        {kF3DMIRE, 0xB2, &GBI_F3D::rdpHalf2},
        {kF3DMIRE, 0xB4, nullptr},

        {kF3DEX2, 0x00, familyTable(nullptr).table[0x00]},
        {kF3DEX2, 0x01, &GBI_F3DEX2::vertex},
        {kF3DEX2, 0x02, &GBI_F3DEX::modifyVertex},
        {kF3DEX2, 0x03, &GBI_F3DEX::cullDl},
        {kF3DEX2, 0x04, &GBI_F3DEX::branchZ},
        {kF3DEX2, 0x05, &GBI_F3DEX2::tri1},
        {kF3DEX2, 0x06, &GBI_F3DEX2::tri2},
        {kF3DEX2, 0x07, &GBI_F3DEX2::quad},
        {kF3DEX2, 0x08, &GBI_F3DEX2::line3D},
        {kF3DEX2, 0xD5, &GBI_F3DEX2::special1},
        {kF3DEX2, 0xD6, &GBI_F3DEX2::dmaIO},
        {kF3DEX2, 0xD7, &GBI_F3DEX2::texture},
        {kF3DEX2, 0xD8, &GBI_F3DEX2::popMatrix},
        {kF3DEX2, 0xD9, &GBI_F3DEX2::geometryMode},
        {kF3DEX2, 0xDA, &GBI_F3DEX2::matrix},
        {kF3DEX2, 0xDB, &GBI_F3DEX2::moveWord},
        {kF3DEX2, 0xDC, &GBI_F3DEX2::moveMem},
        {kF3DEX2, 0xDD, &GBI_F3DEX::loadUCode},
        {kF3DEX2, 0xDE, &GBI_F3D::runDl},
        {kF3DEX2, 0xDF, &GBI_F3D::endDl},
        {kF3DEX2, 0xE0, &GBI_EXTENDED::noOpHook},
        {kF3DEX2, 0xE1, &GBI_F3D::rdpHalf1},
        {kF3DEX2, 0xE2, &GBI_F3DEX2::setOtherModeL},
        {kF3DEX2, 0xE3, &GBI_F3DEX2::setOtherModeH},
        {kF3DEX2, 0xEF, &GBI_F3DEX2::setOtherMode},
        {kF3DEX2, 0xF1, &GBI_F3D::rdpHalf2},
        {kF3DEX2, 0xFD, &GBI_F3D::setTextureImage},
        {kF3DEX2, 0xFE, &GBI_F3D::setDepthImage},
        {kF3DEX2, 0xFF, &GBI_F3D::setColorImage},
        {kF3DEX2, 0xB8, nullptr},
        {kF3DEX2, 0xBF, nullptr},
        {kF3DEX2, 0xC0, nullptr},

        {kF3DZEX2, 0x04, &GBI_F3DZEX2::branchW},
        {kF3DZEX2, 0x08, &GBI_F3DEX2::line3D},
        {kF3DZEX2, 0xDA, &GBI_F3DEX2::matrix},
        {kL3DEX2, 0x08, &GBI_L3DEX2::line3D},
        {kL3DEX2, 0x04, &GBI_F3DEX::branchZ},
        {kL3DEX2, 0xDB, &GBI_F3DEX2::moveWord},
    };
    for (const Entry& e : entries) {
        // A new table is built for each row, so a failure depends on that row's family alone.
        const GBI gbi = familyTable(e.family.setup);
        // The cast to int matters for the message: a uint8_t would be streamed as a character and
        // not as a hex number.
        EXPECT_EQ(gbi.table[e.byte], e.handler) << e.family.name << " byte 0x" << std::hex << int(e.byte);
    }
}

// A later family is an earlier one's table with only its own bytes replaced.
TEST(F3DDecoderTables, LaterFamiliesKeepTheirBaseElsewhere) {
    // Bytes in replaced are skipped, not required to differ. Each of them has its own row in
    // EachFamilyPlacesItsHandlers, so a byte added here needs a row there to stay covered.
    struct Derived {
        Family family;
        Family base;
        std::set<int> replaced;
    };
    // The base must be the table a family agrees with outside its own bytes. F3DQV is therefore
    // held against F3D although its 0xB1 handler comes from F3DTARN: against F3DTARN it would also
    // differ at 0xBD.
    const std::vector<Derived> derived = {
        {kF3DEX, kF3D, {0x04, 0xAF, 0xB0, 0xB1, 0xB2, 0xB5, 0xBE, 0xBF}},
        {kF3DTARN, kF3D, {0xB1, 0xBD}},
        {kF3DQV, kF3D, {0x04, 0x07, 0xB1}},
        {kF3DMIRE, kF3D, {0x04, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xBF}},
        {kF3DZEX2, kF3DEX2, {0x04}},
        {kL3DEX2, kF3DEX2, {0x08}},
        {kF3DEX2, {"RDP", nullptr}, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xD5, 0xD6,
                                     0xD7, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0,
                                     0xE1, 0xE2, 0xE3, 0xEF, 0xF1, 0xFD, 0xFE, 0xFF}},
    };
    for (const Derived& d : derived) {
        const GBI gbi = familyTable(d.family.setup);
        const GBI base = familyTable(d.base.setup);
        // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would
        // never end.
        for (int byte = 0; byte < 256; byte++) {
            if (d.replaced.count(byte) != 0) continue;
            EXPECT_EQ(gbi.table[byte], base.table[byte])
                << d.family.name << " differs from " << d.base.name << " at 0x" << std::hex << byte;
        }
    }
}

TEST(F3DDecoderTables, ConstantsFollowTheEncoding) {
    // The position in each list is the F3DENUM key, so the order must not change. Key 5, for
    // example, is 0x4 in the F3D encoding and 0x1 in the F3DEX2 one, and key 7 is 0x200 against
    // 0x200000. The last value in both lists combines the two before it: 0x1000 | 0x2000 = 0x3000
    // and 0x200 | 0x400 = 0x600.
    const std::vector<uint32_t> f3dValues = {0x0, 0x1, 0x0, 0x2, 0x0, 0x4, 0x2, 0x200, 0x1000, 0x2000, 0x3000};
    const std::vector<uint32_t> f3dex2Values = {0x0, 0x4, 0x0, 0x2, 0x0, 0x1, 0x0, 0x200000, 0x200, 0x400, 0x600};
    const std::vector<std::pair<Family, const std::vector<uint32_t>*>> families = {
        {kF3D, &f3dValues},     {kF3DEX, &f3dValues},     {kF3DTARN, &f3dValues},    {kF3DQV, &f3dValues},
        {kF3DMIRE, &f3dValues}, {kF3DEX2, &f3dex2Values}, {kF3DZEX2, &f3dex2Values}, {kL3DEX2, &f3dex2Values},
    };
    for (const auto& [family, values] : families) {
        const GBI gbi = familyTable(family.setup);
        // The sizes must match before the keys are walked, so a constant added to a family without
        // an expected value here fails. ASSERT leaves the whole test, and the families after the
        // failing one are then not checked.
        ASSERT_EQ(gbi.constants.size(), values->size()) << family.name;
        for (uint32_t key = 0; key < values->size(); key++) {
            EXPECT_EQ(gbi.constants.at(F3DENUM(key)), (*values)[key]) << family.name << " key " << key;
        }
    }
}

TEST(F3DDecoderTables, ResetHooks) {
    // A null load hook means that the family must leave resetFromLoad unset.
    struct Hooks {
        Family family;
        GBIResetFunction task;
        GBIResetFunction load;
    };
    // The four families with a load hook use the same function for both hooks. They are also the
    // ones with loadUCode in their tables, at 0xAF in F3DEX and at 0xDD in F3DEX2 and the two
    // built on it.
    const std::vector<Hooks> hooks = {
        {kF3D, &GBI_F3D::reset, nullptr},
        {kF3DTARN, &GBI_F3D::reset, nullptr},
        {kF3DQV, &GBI_F3D::reset, nullptr},
        {kF3DMIRE, &GBI_F3D::reset, nullptr},
        {kF3DEX, &GBI_F3D::reset, &GBI_F3D::reset},
        {kF3DEX2, &GBI_F3DEX2::reset, &GBI_F3DEX2::reset},
        {kF3DZEX2, &GBI_F3DEX2::reset, &GBI_F3DEX2::reset},
        {kL3DEX2, &GBI_F3DEX2::reset, &GBI_F3DEX2::reset},
    };
    for (const Hooks& h : hooks) {
        const GBI gbi = familyTable(h.family.setup);
        EXPECT_EQ(gbi.resetFromTask, h.task) << h.family.name;
        EXPECT_EQ(gbi.resetFromLoad, h.load) << h.family.name;
    }
}

// Calls single handlers directly, without an interpreter loop, so a test sees the command pointer
// exactly as the handler left it.
class F3DHandlers : public zadove::test::RendererTest {
protected:
    // Runs the family's handler for the command at address; returns where
    // the command pointer was left.
    DisplayList* run(FamilySetup setup, uint32_t address) {
        const GBI gbi = familyTable(setup);
        DisplayList* dl = at(address);
        // The top byte of the first word is the command byte: 0xB4000000 >> 24 gives 0xB4.
        const GBIFunction handler = gbi.table[dl->w0 >> 24];
        EXPECT_NE(handler, nullptr);
        // EXPECT_NE does not stop the test, so an empty slot has to be skipped here; the pointer
        // then comes back unmoved. The handler receives the address of dl, which lets it move the
        // pointer past extra commands or to another list.
        if (handler != nullptr) handler(state.get(), &dl);
        return dl;
    }
};

TEST_F(F3DHandlers, RDPHalvesLandInTheState) {
    struct Case {
        Family family;
        uint8_t halfOne;
        uint8_t halfTwo;
    };
    // The byte pairs follow the decoder tables, with F3DMIRE one byte below F3D. F3DZEX2 is listed
    // to show that it inherits both halves from F3DEX2.
    for (const Case& c : {Case{kF3D, 0xB4, 0xB3}, Case{kF3DEX, 0xB4, 0xB3}, Case{kF3DMIRE, 0xB3, 0xB2},
                          Case{kF3DEX2, 0xE1, 0xF1}, Case{kF3DZEX2, 0xE1, 0xF1}}) {
        DisplayListBuilder b(rdram, 0x1000);
        // The byte is widened before the shift because it would otherwise be promoted to a signed
        // int, which 0xB4 << 24 does not fit.
        const uint32_t one = b.command(uint32_t(c.halfOne) << 24, 0x11223344);
        const uint32_t two = b.command(uint32_t(c.halfTwo) << 24, 0x55667788);
        // Each pass expects the same two values, so without this reset the previous family's
        // result could hide a handler that stores nothing.
        state->rdpHalf1 = state->rdpHalf2 = 0;
        EXPECT_EQ(run(c.family.setup, one), at(one)) << c.family.name;
        EXPECT_EQ(run(c.family.setup, two), at(two)) << c.family.name;
        // Both halves are read after both commands have run, which also catches a second handler
        // that overwrites the first half.
        EXPECT_EQ(state->rdpHalf1, 0x11223344u) << c.family.name;
        EXPECT_EQ(state->rdpHalf2, 0x55667788u) << c.family.name;
    }
}

TEST_F(F3DHandlers, ForcedMatrixConsumesTheThreeQuartersBehindIt) {
    DisplayListBuilder b(rdram, 0x2000);
    const uint32_t force = zadove::test::f3d::gSPForceMatrix(b, 0x3000);
    EXPECT_EQ(b.commandCount(), 4u);
    // The pointer must rest on the last of the four commands, not behind it. The + 3 counts whole
    // commands, so from 0x2000 it ends at 0x2018.
    EXPECT_EQ(run(&GBI_F3D::setup, force), at(force) + 3);
    // The F3DEX2 form is one command.
    DisplayListBuilder b2(rdram, 0x2100);
    const uint32_t force2 = zadove::test::f3dex2::gSPForceMatrix(b2, 0x3000);
    EXPECT_EQ(run(&GBI_F3DEX2::setup, force2), at(force2));
    // Other move-memory kinds take one command.
    DisplayListBuilder b3(rdram, 0x2200);
    const uint32_t viewport = zadove::test::f3d::gSPViewport(b3, 0x3000);
    EXPECT_EQ(run(&GBI_F3D::setup, viewport), at(viewport));
}

TEST_F(F3DHandlers, CallsAndBranchesLandBeforeTheTarget) {
    // Segment 0 is based at 0, so the target is console address 0.
    DisplayListBuilder b(rdram, 0x1000);
    const uint32_t call = zadove::test::f3d::gSPDisplayList(b, 0);
    const uint32_t branch = zadove::test::f3d::gSPBranchList(b, 0);
    const uint32_t call2 = zadove::test::f3dex2::gSPDisplayList(b, 0);
    // One command before the target is right because a single step forward then reaches it. The
    // resulting pointer is only compared here, never read.
    EXPECT_EQ(run(&GBI_F3D::setup, call), at(0) - 1);
    EXPECT_EQ(run(&GBI_F3D::setup, branch), at(0) - 1);
    // F3DEX2 reaches the same runDl through byte 0xDE, so the landing rule is the same.
    EXPECT_EQ(run(&GBI_F3DEX2::setup, call2), at(0) - 1);
}

TEST_F(F3DHandlers, CallIntoUnmappedMemoryIsDropped) {
    DisplayListBuilder b(rdram, 0x1000);
    const uint32_t call = zadove::test::f3d::gSPDisplayList(b, 0);
    // An RDRAM too small to hold one command at the target.
    state->rdramSize = 4;
    // The same call landed at at(0) - 1 in the test above. Here the pointer stays on the call
    // itself, so one step forward continues with the command after it.
    EXPECT_EQ(run(&GBI_F3D::setup, call), at(call));
}

}  // namespace
