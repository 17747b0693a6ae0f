// The patch mesh renderer in a scene on the real object core and heap, at
// its link address and elsewhere: made, it holds its patch buffers from the
// game's heap and follows the object the shared record names; removed, its
// work release gives both buffers back.
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/patch_mesh.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::PatchMeshOverlay;
using game::PatchMeshWork;

constexpr uint32_t kRom = 0xBBA6F0, kLink = 0x8045A490;
constexpr uint16_t kKind = 0x40C3;

class PatchMeshScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    PatchMeshScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + PatchMeshOverlay::kRoutines + 4, game::address_of<patch_mesh_frame>());
        // The overlay's first routine is the kind's init itself, not an
        // entry that answers one: objects of the kind start with it.
        add_kind_with_init(kKind, game::address_of<patch_mesh_entry>());
        // The shared record names the player as the one followed.
        followed = scene_memory(0x10);
        put(PatchMeshOverlay::followed_record, followed);
        mem().write<uint32_t>(followed + PatchMeshOverlay::kFollowedObject, player);
    }
    uint32_t base = 0, followed = 0;
};

TEST_P(PatchMeshScene, FollowsTheNamedObjectAndGivesItsBuffersBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t pw = get(player, GameObject::work);
    mem().write<float>(pw + PatchMeshOverlay::kFollowedX, 210.0f);
    mem().write<float>(pw + PatchMeshOverlay::kFollowedY, 64.0f);
    put(player, GameObject::local_rot[2], 30.0f);

    const uint32_t mesh = place(kKind, 0.0f, 0.0f);
    step(2);
    ASSERT_TRUE(live(mesh));
    const uint32_t w = get(mesh, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_NE(get(w, PatchMeshWork::vertices), 0u);
    EXPECT_NE(get(w, PatchMeshWork::flags), 0u);
    EXPECT_LE(heap_free() + PatchMeshWork::kVerticesSize + PatchMeshWork::kFlagsSize, heap_before)
        << "both buffers from the game's heap";
    EXPECT_EQ(get(get(mesh, GameObject::gfx), game::ObjGfx::draw_b), game::address_of<patch_mesh_draw>());
    EXPECT_EQ(x(mesh), 210.0f);
    EXPECT_EQ(y(mesh), 64.0f);
    EXPECT_EQ(get(mesh, GameObject::local_rot[2]), 30.0f);

    mem().write<float>(pw + PatchMeshOverlay::kFollowedX, 250.0f);
    step();
    EXPECT_EQ(x(mesh), 250.0f);
    // Nobody named: it stays where it was.
    mem().write<uint32_t>(followed + PatchMeshOverlay::kFollowedObject, 0u);
    mem().write<float>(pw + PatchMeshOverlay::kFollowedX, 300.0f);
    step();
    EXPECT_EQ(x(mesh), 250.0f);

    caller.call(object_destroy, mesh);
    step(3);
    EXPECT_FALSE(live(mesh));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, PatchMeshScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
