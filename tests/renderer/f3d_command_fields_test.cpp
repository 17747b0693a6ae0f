// The operand fields of every F3D-family command as the console's display
// lists encode them, each written here as raw words so that a field read
// from the wrong bits shows up in the RSP state the command leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "orva_gbi_f3d.h"
#include "orva_gbi_f3dex.h"
#include "orva_gbi_f3dex2.h"
#include "orva_gbi_f3dmire.h"
#include "orva_gbi_f3dqv.h"
#include "orva_gbi_f3dtarn.h"
#include "orva_gbi_f3dzex2.h"
#include "orva_gbi_l3dex2.h"
#include "orva_math.h"
#include "rsp_fixture.h"
#include "zadove_test/microcode_family.h"

namespace zadove::test {
namespace {

constexpr uint32_t kCommandAddress = 0x1000;
constexpr uint32_t kMatrixAddress = 0x3000;
constexpr uint32_t kLightAddress = 0x3100;
constexpr uint32_t kViewportRecordAddress = 0x3200;
// Marks a slot no command has filled. Loaded slots hold indices into the draw data's vertex
// arrays, which stay far below this value.
constexpr uint32_t kUnloaded = 0xFFFFFFFFu;

// Each test feeds raw command words to run(), which builds one family's decoder table and calls
// the handler for the top byte of w0 directly. An optional prepare step sets up what the command
// acts on, such as loaded vertices or a matrix in memory. The result is then read from the RSP,
// the draw data or the returned cursor.
class F3DCommandFieldsTest : public RSPTest {
protected:
    // Runs one command through the family's table on a freshly reset RSP
    // that uses the family's own bit assignments.
    Orva::DisplayList* run(FamilySetup setup, uint32_t w0, uint32_t w1, const std::function<void()>& prepare = {}) {
        // Kept in a member because setGBI is handed its address and the checks run after this
        // function has returned.
        family = familyTable(setup);
        // The reset comes before prepare, otherwise it would wipe the vertices or stack depths
        // just set up.
        rsp().reset();
        // The fixture's loaders speak the second-generation assignments.
        rsp().setGBI(&gbi);
        if (prepare) prepare();
        // The family's own bit assignments take over only now, after prepare and before the
        // handler that depends on them.
        rsp().setGBI(&family);
        rdram.write32(kCommandAddress, w0);
        rdram.write32(kCommandAddress + 4, w1);
        Orva::DisplayList* dl = at(kCommandAddress);
        const Orva::GBIFunction handler = family.table[w0 >> 24];
        EXPECT_NE(handler, nullptr);
        // EXPECT_NE records a failure but lets the function go on, so the null check has to be
        // repeated before the call.
        if (handler != nullptr) handler(state.get(), &dl);
        return dl;
    }

    // Sixteen vertices in memory, none of them in the buffer yet.
    void writeVertices() {
        for (uint32_t i = 0; i < 16; i++) {
            Vertex v;
            v.x = int16_t(i);
            writeVertex(kVertexAddress + 16 * i, v);
        }
        std::fill(std::begin(rsp().vertexIndices), std::end(rsp().vertexIndices), kUnloaded);
    }

    // Sixteen vertices loaded into slots 0-15 through visible transforms.
    void loadVertices() {
        // Transforms first: the RSP transforms vertices as it loads them, so a matrix set later
        // would not reach these.
        loadScreenTransforms();
        loadScreenVertices(0, {{10, 10},
                               {20, 10},
                               {10, 20},
                               {30, 30},
                               {40, 30},
                               {30, 40},
                               {50, 50},
                               {60, 50},
                               {50, 60},
                               {70, 70},
                               {80, 70},
                               {70, 80},
                               {90, 90},
                               {100, 90},
                               {90, 100},
                               {5, 5}});
    }

    Orva::GBI family;
};

TEST_F(F3DCommandFieldsTest, VertexCommandsFillTheirSlots) {
    // In the F3D row 0x25 holds the count less one, 2, above first slot 5, so slots 5 to 7. For
    // F3DEX 0x12 / 2 is slot 9, and 0x1000 >> 10 is 4 vertices. F3DEX2 stores the end instead:
    // 0x14 / 2 = 10, less 4 vertices, is slot 6. For F3DMIRE 0x0F / 5 is slot 3, and 0x0400 >> 9
    // is 2 vertices.
    struct Case {
        const char* name;
        FamilySetup setup;
        uint32_t w0;
        uint32_t first;
        uint32_t count;
    } cases[] = {
        {"F3D: count - 1 at bits 20-23, first at 16-19", &Orva::GBI_F3D::setup, 0x04250030, 5, 3},
        {"F3DEX: count at bits 10-15, first at 17-23", &Orva::GBI_F3DEX::setup, 0x04121000, 9, 4},
        {"F3DEX2: count at bits 12-19, end at 1-7", &Orva::GBI_F3DEX2::setup, 0x01004014, 6, 4},
        {"F3DZEX2 keeps the F3DEX2 form", &Orva::GBI_F3DZEX2::setup, 0x01004014, 6, 4},
        {"F3DMIRE: count at bits 9-15, first x 5 at 16-23", &Orva::GBI_F3DMIRE::setup, 0x040F0400, 3, 2},
        {"F3DQV: the F3D fields over 12-byte records", &Orva::GBI_F3DQV::setup, 0x04170000, 7, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.setup, c.w0, kVertexAddress, [&] { writeVertices(); });
        for (uint32_t slot = 0; slot < 16; slot++) {
            const bool loaded = slot >= c.first && slot < c.first + c.count;
            EXPECT_EQ(rsp().vertexIndices[slot] != kUnloaded, loaded) << "slot " << slot;
        }
    }
}

TEST_F(F3DCommandFieldsTest, TriangleCommandsNameTheirSlots) {
    // slots names the expected corners, three to a triangle. The bytes 0A 14 1E divided by 10 are
    // 1, 2, 3, and a quad becomes the triangles 1, 2, 3 and 1, 3, 4. For triX, the nibbles of
    // 0x321 from the low end pair up as (1, 2) and (3, 0), and the nibbles of 0x54 from the low
    // end supply the third corners 4 and 5.
    struct Case {
        const char* name;
        FamilySetup setup;
        uint32_t w0, w1;
        std::vector<uint32_t> slots;
    } cases[] = {
        {"F3D tri1: bytes of index x 10", &Orva::GBI_F3D::setup, 0xBF000000, 0x000A141E, {1, 2, 3}},
        {"F3D quad: four bytes of index x 10", &Orva::GBI_F3D::setup, 0xB5000000, 0x0A141E28, {1, 2, 3, 1, 3, 4}},
        {"F3DEX tri1: index x 2", &Orva::GBI_F3DEX::setup, 0xBF000000, 0x00020406, {1, 2, 3}},
        {"F3DEX tri2: w0, then w1", &Orva::GBI_F3DEX::setup, 0xB1080A0C, 0x00020406, {4, 5, 6, 1, 2, 3}},
        {"F3DEX quad: 7-bit fields from bit 25", &Orva::GBI_F3DEX::setup, 0xB5000000, 0x02040608, {1, 2, 3, 1, 3, 4}},
        {"F3DEX2 tri1: fields of w0", &Orva::GBI_F3DEX2::setup, 0x05020406, 0, {1, 2, 3}},
        {"F3DEX2 tri2", &Orva::GBI_F3DEX2::setup, 0x06020406, 0x00080A0C, {1, 2, 3, 4, 5, 6}},
        {"F3DEX2 quad is tri2", &Orva::GBI_F3DEX2::setup, 0x07020406, 0x00080A0C, {1, 2, 3, 4, 5, 6}},
        {"L3DEX2 lines draw nothing", &Orva::GBI_L3DEX2::setup, 0x08020406, 0, {}},
        {"F3DTARN triX: one pair", &Orva::GBI_F3DTARN::setup, 0xB1000054, 0x00000021, {1, 2, 4}},
        {"F3DTARN triX: two pairs, third from the next nibble",
         &Orva::GBI_F3DTARN::setup,
         0xB1000054,
         0x00000321,
         {1, 2, 4, 3, 0, 5}},
        {"F3DTARN triX: no pairs", &Orva::GBI_F3DTARN::setup, 0xB1000054, 0, {}},
        {"F3DQV shares triX", &Orva::GBI_F3DQV::setup, 0xB1000054, 0x00000321, {1, 2, 4, 3, 0, 5}},
        {"F3DMIRE tri1: bytes of index x 5", &Orva::GBI_F3DMIRE::setup, 0xBF000000, 0x00050A0F, {1, 2, 3}},
        {"F3DMIRE tri2: w0, then w1", &Orva::GBI_F3DMIRE::setup, 0xB114191E, 0x00050A0F, {4, 5, 6, 1, 2, 3}},
        {"F3DMIRE quad", &Orva::GBI_F3DMIRE::setup, 0xB5000000, 0x050A0F14, {1, 2, 3, 1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t before = 0;
        run(c.setup, c.w0, c.w1, [&] {
            loadVertices();
            // Taken inside prepare, after the vertices are loaded, so that only indices the
            // command itself adds are compared; earlier cases may have left some.
            before = drawData().triangleIndices.size();
        });
        std::vector<uint32_t> expected;
        // Triangles refer to vertices by their index in the draw data, not by slot, so each
        // expected slot is translated through the table the RSP holds.
        for (uint32_t slot : c.slots) expected.push_back(rsp().vertexIndices[slot]);
        const std::vector<uint32_t>& t = drawData().triangleIndices;
        EXPECT_EQ(std::vector<uint32_t>(t.begin() + std::ptrdiff_t(before), t.end()), expected);
    }
}

TEST_F(F3DCommandFieldsTest, StateCommandsReadTheirFields) {
    const auto scale2 = [this] { writeFixedMatrix(kMatrixAddress, Orva::matrixScale(2.0f)); };
    const auto depth3 = [this] { rsp().modelViewStackSize = 3; };
    // One record serves as light and as look-at: light cases check the colour word, look-at cases
    // the direction, where (0, 127, 0) becomes y = 1.0.
    const auto lookAtUp = [this] { writeLight(kLightAddress, 0x11223300, 0, 127, 0); };
    const auto viewport = [this] { writeViewport(kViewportRecordAddress, 640, 480, 511, 640, 480, 511); };
    const auto loaded = [this] { loadVertices(); };
    // Set by the loop after each run. The holds functions capture this variable by reference and
    // are called only after that, so it may be null while the table is built.
    Orva::RSP* r = nullptr;
    const auto colorOf = [&](uint32_t slot) {
        // Four colour bytes per vertex, found through the slot's index, are joined with the first
        // byte on top, so that they compare directly with the command's w1.
        const size_t i = 4 * size_t(r->vertexIndices[slot]);
        const std::vector<uint8_t>& c = drawData().normColors;
        return uint32_t(c[i]) << 24 | uint32_t(c[i + 1]) << 16 | uint32_t(c[i + 2]) << 8 | c[i + 3];
    };
    const auto f3d = &Orva::GBI_F3D::setup;
    const auto f3dex = &Orva::GBI_F3DEX::setup;
    const auto f3dex2 = &Orva::GBI_F3DEX2::setup;
    // Offsets select an entry by its size: light colours use 0x40 / 32 = 2 and 0x30 / 24 = 2, clip
    // ratios (12 - 4) / 8 = 1. F3D counts one extra light, so 0x40 / 32 - 1 = 1. F3DEX2's other
    // mode gives the length less one and the shift from the top: 0x1B01 is length 2 and shift 32 -
    // 27 - 2 = 3, the same field F3D writes as shift 3, length 2.
    struct Case {
        const char* name;
        FamilySetup setup;
        uint32_t w0, w1;
        std::function<void()> prepare;
        std::function<bool()> holds;
    } cases[] = {
        {"F3D texture: tile 8-10, level 11-13, on 0-7",
         f3d,
         0xBB001501,
         0x80004000,
         {},
         [&] {
             // 0x15 is binary 10101: the low three bits give tile 5, the next three give 2, and
             // textureLevels is that plus one.
             return r->textureTile == 5 && r->textureLevels == 3 && r->textureOn == 1 && r->textureScaleS == 0x8000 &&
                    r->textureScaleT == 0x4000;
         }},
        {"F3DEX2 texture: on at bits 1-7",
         f3dex2,
         0xD7001502,
         0x80004000,
         {},
         [&] {
             // The on field starts at bit 1: 0x02 gives 1 there, whereas F3D's reading of bits 0-7
             // would give 2.
             return r->textureTile == 5 && r->textureLevels == 3 && r->textureOn == 1 && r->textureScaleS == 0x8000 &&
                    r->textureScaleT == 0x4000;
         }},
        {"F3D fog", f3d, 0xBC000008, 0x0100FF00, {}, [&] { return r->fog[0] == 256.0f && r->fog[1] == -256.0f; }},
        {"F3DEX2 fog", f3dex2, 0xDB080000, 0x0100FF00, {}, [&] { return r->fog[0] == 256.0f && r->fog[1] == -256.0f; }},
        {"F3D segment: offset / 4", f3d, 0xBC000C06, 0x00123450, {}, [&] { return r->segments[3] == 0x00123450u; }},
        {"F3DEX2 segment: offset / 4",
         f3dex2,
         0xDB06000C,
         0x00123450,
         {},
         [&] { return r->segments[3] == 0x00123450u; }},
        {"F3D clip ratio: edge (offset - 4) / 8",
         f3d,
         0xBC000C04,
         0x0000FFFE,
         {},
         [&] { return r->clipRatios[1] == -2 && r->clipRatios[0] == 1; }},
        {"F3DEX2 clip ratio",
         f3dex2,
         0xDB04000C,
         0x0000FFFE,
         {},
         [&] { return r->clipRatios[1] == -2 && r->clipRatios[0] == 1; }},
        {"F3D light count: 0x80000000 + (n + 1) x 32",
         f3d,
         0xBC000002,
         0x80000040,
         {},
         [&] { return r->lightCount == 1; }},
        {"F3DEX2 light count: n x 24", f3dex2, 0xDB020000, 48, {}, [&] { return r->lightCount == 2; }},
        {"F3D light colour: 32 bytes a light",
         f3d,
         0xBC00400A,
         0xFF804000,
         {},
         [&] { return r->lights[2].words[0] == 0xFF804000u && r->lights[2].words[1] == 0xFF804000u; }},
        {"F3DEX2 light colour: 24 bytes a light",
         f3dex2,
         0xDB0A0030,
         0xFF804000,
         {},
         [&] { return r->lights[2].words[0] == 0xFF804000u && r->lights[2].words[1] == 0xFF804000u; }},
        {"F3DEX2 inserted word: offset 0 is the product's first integer word",
         f3dex2,
         0xDB000000,
         0x00030002,
         {},
         [&] {
             // The word 0x00030002 holds two integer halves, 3 and 2, for neighbouring elements.
             // The product must be marked as inserted and not as changed, the flag that the
             // recompute request in the next case sets.
             return r->modelViewProj[0][0] == 3.0f && r->modelViewProj[0][1] == 2.0f && r->modelViewProjInserted &&
                    !r->modelViewProjChanged;
         }},
        {"F3DEX2 product recompute request", f3dex2, 0xDB0C0000, 0, {}, [&] { return r->modelViewProjChanged; }},
        {"F3D other mode L: shift 8-15, length 0-7",
         f3d,
         0xB9000302,
         0x18,
         {},
         [&] { return r->otherMode().low == 0x18u; }},
        {"F3DEX2 other mode L: length - 1 and 32 - shift - length",
         f3dex2,
         0xE2001B01,
         0x18,
         {},
         [&] { return r->otherMode().low == 0x18u; }},
        {"F3D other mode H", f3d, 0xBA001402, 0x00300000, {}, [&] { return r->otherMode().high == 0x00380CFFu; }},
        {"F3DEX2 other mode H", f3dex2, 0xE3000A01, 0x00300000, {}, [&] { return r->otherMode().high == 0x00380CFFu; }},
        {"F3DEX2 whole other mode: w0 is the high word",
         f3dex2,
         0xEF123456,
         0x789A,
         {},
         [&] { return r->otherMode().high == 0x123456u && r->otherMode().low == 0x789Au; }},
        {"F3DEX2 geometry mode: w0 keeps, w1 sets", f3dex2, 0xD9000000, 4, {}, [&] { return r->geometryMode() == 4u; }},
        {"F3DEX2 geometry mode keeping all",
         f3dex2,
         0xD9FFFFFF,
         4,
         {},
         [&] { return r->geometryMode() == 0x00800004u; }},
        {"F3D set geometry mode", f3d, 0xB7000000, 4, {}, [&] { return r->geometryMode() == 0x00800004u; }},
        {"F3D clear geometry mode", f3d, 0xB6000000, 0x00800000, {}, [&] { return r->geometryMode() == 0u; }},
        {"F3DEX2 pop: w1 / 64 levels", f3dex2, 0xD8380002, 128, depth3, [&] { return r->modelViewStackSize == 1; }},
        {"F3D pop: one level", f3d, 0xBD000000, 0, depth3, [&] { return r->modelViewStackSize == 2; }},
        {"F3D pop of the projection: nothing", f3d, 0xBD000000, 1, depth3, [&] { return r->modelViewStackSize == 3; }},
        {"F3DEX2 matrix: push bit stored inverted (load, no push)", f3dex2, 0xDA380003, kMatrixAddress, scale2,
         [&] { return r->modelViewStackSize == 1 && r->modelViewStack[0][0][0] == 2.0f; }},
        {"F3DEX2 matrix: push and load", f3dex2, 0xDA380002, kMatrixAddress, scale2,
         [&] { return r->modelViewStackSize == 2 && r->modelViewStack[1][0][0] == 2.0f; }},
        {"F3DEX2 matrix: projection at bit 2", f3dex2, 0xDA380006, kMatrixAddress, scale2,
         [&] {
             // Bit 0 of the parameters is clear, which for the model-view matrix means a push, yet
             // the projection stack has to stay at depth 1. The model-view matrix keeps the 0 that
             // the reset left, so the load went to the projection alone.
             return r->modelViewStackSize == 1 && r->projectionStackSize == 1 && r->viewProjStack[0][0][0] == 2.0f &&
                    r->modelViewStack[0][0][0] == 0.0f;
         }},
        {"F3D matrix: parameters at bits 16-23 (push and load)", f3d, 0x01060040, kMatrixAddress, scale2,
         [&] { return r->modelViewStackSize == 2 && r->modelViewStack[1][0][0] == 2.0f; }},
        {"F3D matrix: load without push", f3d, 0x01020040, kMatrixAddress, scale2,
         [&] { return r->modelViewStackSize == 1 && r->modelViewStack[0][0][0] == 2.0f; }},
        {"F3D matrix: projection at bit 0", f3d, 0x01030040, kMatrixAddress, scale2,
         [&] {
             // F3D takes 0x03 from bits 16-23: bit 0 selects the projection, bit 1 loads, and bit
             // 2, the push, is clear. The model-view matrix must keep its reset 0.
             return r->modelViewStackSize == 1 && r->viewProjStack[0][0][0] == 2.0f &&
                    r->modelViewStack[0][0][0] == 0.0f;
         }},
        {"F3D look-at Y at 0x82", f3d, 0x03820010, kLightAddress, lookAtUp,
         [&] { return r->lookAt[1].y == 1.0f && r->lookAt[0].y == 0.0f; }},
        {"F3D look-at X at 0x84", f3d, 0x03840010, kLightAddress, lookAtUp,
         [&] { return r->lookAt[0].y == 1.0f && r->lookAt[1].y == 0.0f; }},
        {"F3DEX2 look-at Y at offset 24", f3dex2, 0xDC08030A, kLightAddress, lookAtUp,
         [&] { return r->lookAt[1].y == 1.0f && r->lookAt[0].y == 0.0f; }},
        {"F3DEX2 look-at X at offset 0", f3dex2, 0xDC08000A, kLightAddress, lookAtUp,
         [&] { return r->lookAt[0].y == 1.0f && r->lookAt[1].y == 0.0f; }},
        {"F3D light 2 at 0x8A", f3d, 0x038A0010, kLightAddress, lookAtUp,
         [&] { return r->lights[2].words[0] == 0x11223300u && r->lights[1].words[0] == 0u; }},
        {"F3DEX2 light 2 behind the two look-ats", f3dex2, 0xDC080C0A, kLightAddress, lookAtUp,
         [&] { return r->lights[2].words[0] == 0x11223300u && r->lights[1].words[0] == 0u; }},
        {"F3D viewport at 0x80", f3d, 0x03800010, kViewportRecordAddress, viewport,
         [&] { return r->viewportStack[0].scale.x == 160.0f && r->viewportStack[0].scale.y == 120.0f; }},
        {"F3DEX2 viewport at 0x08", f3dex2, 0xDC080008, kViewportRecordAddress, viewport,
         [&] { return r->viewportStack[0].scale.x == 160.0f && r->viewportStack[0].scale.y == 120.0f; }},
        {"F3DEX modify vertex: index x 2, where at 16-23", f3dex, 0xB2100006, 0xAABBCCDD, loaded,
         [&] { return colorOf(3) == 0xAABBCCDDu; }},
        {"F3DEX2 modify vertex", f3dex2, 0x02100006, 0xAABBCCDD, loaded, [&] { return colorOf(3) == 0xAABBCCDDu; }},
        {"F3D modify vertex: offset = index x 40 + where", f3d, 0xBC00880C, 0xAABBCCDD, loaded,
         [&] { return colorOf(3) == 0xAABBCCDDu; }},
    };
    for (const Case& c : cases) {
        run(c.setup, c.w0, c.w1, c.prepare);
        r = &rsp();
        EXPECT_TRUE(c.holds()) << c.name;
    }
}

TEST_F(F3DCommandFieldsTest, BranchesTestTheVertexTheyName) {
    constexpr uint32_t kTarget = 0x4000;
    // Only slot 3 lies in front of the threshold 0, in depth and in w.
    const auto slot3Ahead = [this] {
        loadVertices();
        const uint32_t index = rsp().vertexIndices[3];
        // The depth branches read this z, the F3DZEX2 ones the w below; both are set, so one
        // prepare step serves all rows. The threshold is the command's w1, which is 0 in every
        // row.
        drawData().screenPositions[index].z = -1.0f;
        drawData().transformedPositions[index].w = -1.0f;
        // In a display list a command in front of the branch leaves the target here; the branch
        // itself does not carry it.
        state->rdpHalf1 = kTarget;
    };
    // In 0xB000F006 the low bits give 6 / 2 = 3 and the upper field 0x00F gives 15 / 5 = 3, both
    // slot 3. In 0xB0014008 they are 8 / 2 and 20 / 5, slot 4, which is not in front of the
    // threshold.
    struct Case {
        const char* name;
        FamilySetup setup;
        uint32_t w0;
        bool branches;
    } cases[] = {
        {"F3DEX depth branch: index x 2 at bits 0-11, index x 5 above", &Orva::GBI_F3DEX::setup, 0xB000F006, true},
        {"F3DEX depth branch on another vertex", &Orva::GBI_F3DEX::setup, 0xB0014008, false},
        {"F3DEX2 depth branch", &Orva::GBI_F3DEX2::setup, 0x0400F006, true},
        {"F3DZEX2 w branch: index x 2 at bits 0-7", &Orva::GBI_F3DZEX2::setup, 0x0400F006, true},
        {"F3DZEX2 w branch on another vertex", &Orva::GBI_F3DZEX2::setup, 0x04014008, false},
    };
    for (const Case& c : cases) {
        Orva::DisplayList* dl = run(c.setup, c.w0, 0, slot3Ahead);
        // A taken branch leaves the cursor one command before the target, because the interpreter
        // steps forward afterwards; one not taken leaves it on the branch itself.
        EXPECT_EQ(dl, c.branches ? at(kTarget) - 1 : at(kCommandAddress)) << c.name;
    }
}

}  // namespace
}  // namespace zadove::test
