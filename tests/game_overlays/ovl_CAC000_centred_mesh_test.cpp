// The centred shaded mesh at its link address and elsewhere: its init for
// any kind, the state setter's table, the centring on the view, and the
// eighteen commands of its drawing.
#include <vector>

#include "game/records/camera.h"
#include "game/records/centred_mesh.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list_set.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::GameObject;
using game::ObjGfx;
using Data = game::CentredMeshOverlay;

// Calls the overlay's routines one at a time on hand-built records in emulated memory, then reads
// back what they wrote. The setup supplies a mesh object linked to its display record, plus a
// camera reached through the game globals. Tests share these fixed addresses, and anything inside
// the overlay is expected relative to base, because each test runs at two load addresses.
constexpr uint32_t kRom = 0xCAC000, kLink = 0x80566060;
constexpr uint32_t kMesh = 0x80300000, kGfx = 0x80300400, kCamera = 0x80301000, kPass = 0x80302000;
constexpr uint32_t kList = 0x80303000, kRoutines = 0x807E0000;

class CentredMeshTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    uint32_t base = 0;
    void SetUp() override {
        base = GetParam();
        ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
        // Each table word gets a distinct marker, so the value later found in state_routine tells
        // which entry was picked.
        for (uint32_t i = 0; i < 4; i++) mem().write<uint32_t>(base + Data::kStateTable + 4 * i, kRoutines + 4 * i);
        // hidden and kind_word start nonzero so that the zeros expected after init prove a write.
        make<GameObject>(kMesh).set(GameObject::gfx, kGfx).set(GameObject::hidden, 1).set(GameObject::kind_word, 5);
        for (uint32_t i = 0; i < 0x48; i += 4) mem().write<uint32_t>(kGfx + i, 0);
        put(game::GameGlobals::kAddress, game::GameGlobals::camera, kCamera);
        make<game::CameraRecord>(kCamera);
    }
};

TEST_P(CentredMeshTest, AnyKindGetsTheInitWhichSetsItUpInModeOneSubStateOne) {
    for (uint16_t kind : {uint16_t{0x41A6}, uint16_t{0x4001}}) {
        // The entry routine receives the address of a halfword holding the kind, not the kind
        // itself.
        mem().write<uint16_t>(0x80304000, kind);
        EXPECT_EQ(call_u32(centred_mesh_entry, 0x80304000u), game::address_of<centred_mesh_init>());
    }
    put(kMesh, GameObject::motion_routine, 7u);
    put(game::ObjectRun::change_flag, 0);
    caller.call(centred_mesh_init, kMesh);
    EXPECT_EQ(get(kGfx, ObjGfx::frame_flags), base + Data::kDrawFlags);
    EXPECT_EQ(get(kGfx, ObjGfx::draw_b), game::address_of<centred_mesh_draw>());
    EXPECT_EQ(get(kMesh, GameObject::mode), 1);
    EXPECT_EQ(get(kMesh, GameObject::sub_state), 1);
    // Mode 1, sub-state 1 selects entry 1 * 2 + 1 = 3, which lies 12 bytes into the table.
    EXPECT_EQ(get(kMesh, GameObject::state_routine), kRoutines + 12);
    EXPECT_EQ(get(kMesh, GameObject::kind_word), 0);
    EXPECT_EQ(get(kMesh, GameObject::motion_routine), 0u);
    EXPECT_EQ(get(kMesh, GameObject::hidden), 0);
    EXPECT_EQ(get(kMesh, GameObject::work), GameObject::inline_work.at(kMesh)) << "a small block of its own";
    EXPECT_EQ(get(game::ObjectRun::change_flag), 1);
}

TEST_P(CentredMeshTest, TheStateSetterTakesTheTablesWordAndClearsNegativeZeroSpeeds) {
    struct Row {
        uint32_t mode, sub, routine;
    };
    // The third number is the byte offset, mode * 8 + sub * 4. The last row shows that only low
    // bytes count: 0x101 and 0x100 act as 1 and 0, giving 8.
    for (const Row& row : {Row{0, 0, 0}, Row{0, 1, 4}, Row{1, 0, 8}, Row{1, 1, 12}, Row{0x101, 0x100, 8}}) {
        record<GameObject>(kMesh).set(GameObject::velocity, {-0.0f, 2.0f, -0.0f});
        caller.call(centred_mesh_set_state, kMesh, row.mode, row.sub);
        EXPECT_EQ(get(kMesh, GameObject::state_routine), kRoutines + row.routine) << row.mode << " " << row.sub;
        EXPECT_EQ(get(kMesh, GameObject::mode), row.mode & 0xFF);
        EXPECT_EQ(get(kMesh, GameObject::sub_state), row.sub & 0xFF);
        // Negative zero compares equal to zero, so only the sign bit can show that it was cleared.
        EXPECT_FALSE(std::signbit(get(kMesh, GameObject::velocity[0])));
        EXPECT_EQ(get(kMesh, GameObject::velocity[1]), 2.0f);
        EXPECT_FALSE(std::signbit(get(kMesh, GameObject::velocity[2])));
    }
}

TEST_P(CentredMeshTest, CentresOnTheViewAndLeavesTheRest) {
    put(kCamera, game::CameraRecord::top_left[0], 100.0f);
    // The odd sum gives a half, (100 + 419) / 2 = 259.5, so rounding to a whole number would fail.
    put(kCamera, game::CameraRecord::top_right[0], 419.0f);
    record<GameObject>(kMesh).set(GameObject::local_pos, {5.0f, 6.0f, 7.0f});
    caller.call(centred_mesh_state_centre, kMesh);
    EXPECT_EQ(record<GameObject>(kMesh).get_all(GameObject::local_pos), (std::vector<float>{259.5f, 6.0f, 7.0f}));
    caller.call(centred_mesh_state_still, kMesh);
    EXPECT_EQ(get(kMesh, GameObject::local_pos[0]), 259.5f);
}

TEST_P(CentredMeshTest, DrawsTheMeshInEighteenCommands) {
    put(kPass, game::GfxBuffer::cursor, kList);
    caller.call(centred_mesh_draw, kPass, kMesh);
    // Eighteen commands of 8 bytes move the cursor by 144; the assert stops before a list of
    // another length is compared.
    ASSERT_EQ(get(kPass, game::GfxBuffer::cursor), kList + 144);
    // The 0x04 command loads 12 vertices, and its address is the only word that depends on base.
    // Each 0xBF triangle stores its vertex indices doubled, so 0x00020A04 joins vertices 1, 5 and
    // 2.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {0xB6000000, 0x001F3205}, {0xE7000000, 0},          {0xBA000018, 0x00002C80},
        {0xB9000003, 0x00504240}, {0xB900031D, 0x00504240}, {0xFCFFFFFF, 0xFFFE793C},
        {0xB7000000, 0x00000204}, {0xBB000000, 0x80008000}, {0x040030BF, base + Data::kVertices},
        {0xBF000000, 0x00000204}, {0xBF000000, 0x00020A04}, {0xBF000000, 0x0004060C},
        {0xBF000000, 0x00060E0C}, {0xBF000000, 0x00080A10}, {0xBF000000, 0x000A1210},
        {0xBF000000, 0x000C1214}, {0xBF000000, 0x00121614}, {0xE7000000, 0}};
    EXPECT_EQ(display_list(kList, kList + 144), expected);
}

// At kLink an unrelocated pointer would still look right; the second address exposes it.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CentredMeshTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
