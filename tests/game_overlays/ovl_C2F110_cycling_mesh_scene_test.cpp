// The cycling mesh in a scene on the real object core and heap, at its link
// address and elsewhere: placed, it takes its work and mesh blocks from the
// heap, runs animation A five times and B once, and over again; destroyed,
// its work's release gives both blocks back with the work.
#include "game/records/cycling_mesh.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/meshes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CyclingMeshWork;
using game::GameObject;
using game::SpriteMesh;
using D = game::CyclingMeshOverlay;

constexpr uint32_t kRom = 0xC2F110, kLink = 0x804D8CD0;
constexpr uint16_t kKind = 0x41E6;
constexpr uint8_t kMode = 1;

class CyclingMeshScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CyclingMeshScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The state table has one row per mode and one word per sub-state. Only the two cells of
        // mode 1 that the object enters are filled, with the routines' own addresses.
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * kMode + 4u * D::kStateA,
                              game::address_of<cycling_mesh_state_animation_a>());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * kMode + 4u * D::kStateB,
                              game::address_of<cycling_mesh_state_animation_b>());
        // Both states' pose tables point at this one entry, since this test follows the mesh
        // frames and not the poses.
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize);
        for (uint8_t s : {D::kStateA, D::kStateB}) mem().write<uint32_t>(base + D::kPoseTables + 4u * s, entries);
        // Offset i is 0x40 * i, so the entry with index 3 holds 0xC0; the test looks for that
        // value in the block taken from the heap.
        for (uint16_t i = 0; i < D::kOffsetCount; i++)
            mem().write<uint16_t>(base + D::kTextureOffsets + 2u * i, static_cast<uint16_t>(0x40 * i));
        add_overlay_kind(kKind, kRom);
    }
    // Which animation runs and the frame shown.
    std::pair<char, uint32_t> shown(uint32_t o) {
        // The key is the address of a frame record inside the overlay. B's records lie above A's,
        // so one comparison tells the animation, and the distance from its first record divided by
        // the record size gives the frame.
        const uint32_t key = get(get(o, GameObject::work), SpriteMesh::key);
        if (key >= base + D::kFramesB) return {'B', (key - base - D::kFramesB) / D::kFrameRecordSize};
        return {'A', (key - base - D::kFramesA) / D::kFrameRecordSize};
    }
    uint32_t base = 0;
};

TEST_P(CyclingMeshScene, RunsAFiveTimesThenBOnceAndGivesItsBlocksBack) {
    // Read before the object is placed, so that the last check covers its work as well as both
    // mesh blocks.
    const uint32_t heap_before = heap_free();
    const uint32_t o = place(kKind, 160.0f, 100.0f);
    // The first step only sets the object up and leaves A's frame 0 showing; the step counts below
    // start from there.
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_NE(get(w, SpriteMesh::vertices), 0u);
    ASSERT_NE(get(w, SpriteMesh::band_offsets), 0u);
    // Byte 6 is the halfword with index 3, so its value shows that the table was copied to its
    // end.
    EXPECT_EQ(mem().read<uint16_t>(get(w, SpriteMesh::band_offsets) + 6), 0xC0);
    EXPECT_EQ(shown(o), std::make_pair('A', 0u));

    step(10);
    EXPECT_EQ(shown(o), std::make_pair('A', 10u));
    // This makes 40 steps since setup. Step 39 reached frame 39, and step 40 ends the loop by
    // taking one from the loop count without moving the frame.
    step(D::kFrameCountA - 10);
    EXPECT_EQ(shown(o), std::make_pair('A', uint32_t(D::kFrameCountA - 1))) << "the loop's end keeps its last frame";
    EXPECT_EQ(get(w, CyclingMeshWork::loops_left), D::kLoopsA - 1);
    step(1);
    EXPECT_EQ(shown(o), std::make_pair('A', 1u));
    // Step 41 is already done, so 40 * 4 - 1 = 159 more make 200, the fifth loop's end, where B's
    // frame 0 shows at once.
    step(D::kFrameCountA * (D::kLoopsA - 1) - 1);
    EXPECT_EQ(get(o, GameObject::sub_state), D::kStateB);
    EXPECT_EQ(shown(o), std::make_pair('B', 0u));
    step(D::kFrameCountB - 1);
    EXPECT_EQ(shown(o), std::make_pair('B', uint32_t(D::kFrameCountB - 1)));
    // B's last count goes straight back to A's frame 0 and fills the loop count again for the next
    // round.
    step(1);
    EXPECT_EQ(get(o, GameObject::sub_state), D::kStateA);
    EXPECT_EQ(shown(o), std::make_pair('A', 0u));
    EXPECT_EQ(get(w, CyclingMeshWork::loops_left), D::kLoopsA);
    EXPECT_EQ(x(o), 160.0f);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(heap_free(), heap_before) << "the work and both mesh blocks given back";
}

// The second address shows that the overlay's tables and frame records are found from where it is
// loaded.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, CyclingMeshScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
