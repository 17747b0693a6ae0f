// The fading panel in a scene on the real object core and heap, at its
// link address and elsewhere: placed, it builds its mesh from the heap and
// rests on its first key shape; sent fading in, it blends toward the
// second each frame and rests there once the fade is full; destroyed, it
// gives every block of its mesh back.
#include "game/records/game_object.h"
#include "game/records/mesh_panel.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::FadingPanelWork;
using game::GameObject;
using game::MeshPanelBlock;
using game::MeshVertexSource;
using Data = game::FadingPanelOverlay;

constexpr uint32_t kRom = 0xB86890, kLink = 0x80426600;
constexpr uint16_t kKind = 0x40C5;
constexpr uint32_t kPositions = 3 * Data::kMesh.count;

class FadingPanelScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FadingPanelScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The key shapes, each vertex on its own position, a fade of a
        // quarter a frame; (1, 1) rests, (2, 0) fades in.
        for (uint32_t i = 0; i < kPositions; i++) {
            mem().write<int16_t>(base + Data::kShapeFrom + 2 * i, static_cast<int16_t>(i));
            mem().write<int16_t>(base + Data::kShapeTo + 2 * i, static_cast<int16_t>(100 + 2 * i));
        }
        for (int32_t v = 0; v < Data::kMesh.count; v++)
            mem().write<int32_t>(base + Data::kMesh.sources + MeshVertexSource::kSize * v, v);
        mem().write<float>(base + Data::kFadeInStep, 0.25f);
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 4,
                              game::address_of<fading_panel_state_rest>());
        mem().write<uint32_t>(base + Data::kRoutines + 2 * Data::kRoutineRow,
                              game::address_of<fading_panel_state_fade_in>());
        const uint32_t descriptor = scene_memory(game::MotionDescriptor::kSize);
        const uint32_t entry = still_entry();
        for (uint32_t sub = 0; sub < 2; sub++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * sub, descriptor);
            mem().write<uint32_t>(base + Data::kEntries + 4 * sub, entry);
        }
        add_overlay_kind(kKind, kRom);
    }
    uint32_t block(uint32_t o) { return get(get(o, GameObject::work), FadingPanelWork::block); }
    int16_t position(uint32_t o, uint32_t i) {
        return mem().read<int16_t>(get(block(o), MeshPanelBlock::positions) + 2 * i);
    }
    float fade(uint32_t o) { return get(get(o, GameObject::work), FadingPanelWork::fade); }

    // An entry without a start routine, showing pose 0.
    uint32_t still_entry() {
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        put(entry, game::ObjStateEntry::frame_ids, scene_memory(4));
        return entry;
    }
    uint32_t base = 0;
};

TEST_P(FadingPanelScene, FadesFromOneKeyShapeToTheOtherAndGivesItsMeshBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t panel = place(kKind, 100.0f, 60.0f);
    step();
    ASSERT_TRUE(live(panel));
    ASSERT_NE(block(panel), 0u);
    for (uint32_t b = 0; b < MeshPanelBlock::kBuffers; b++)
        EXPECT_NE(get(block(panel), MeshPanelBlock::buffers[b]), 0u) << b;
    step(3);
    EXPECT_EQ(fade(panel), 0.0f);
    for (uint32_t i = 0; i < kPositions; i++) EXPECT_EQ(position(panel, i), static_cast<int16_t>(i)) << i;

    caller.call(fading_panel_set_state, panel, 2u, 0u, 0u);
    step(2);
    EXPECT_EQ(fade(panel), 0.5f);
    EXPECT_EQ(get(panel, GameObject::mode), 2u);
    step(2);
    EXPECT_EQ(fade(panel), 1.0f);
    EXPECT_EQ(get(panel, GameObject::mode), 1u) << "resting once full";
    step();
    const int32_t blended = get(block(panel), MeshPanelBlock::position_count);
    for (int32_t i = 0; i < blended; i++) EXPECT_EQ(position(panel, i), 100 + 2 * i) << i;
    // A frame's buffer is filled before the blend: the next one carries
    // the full shape.
    step();
    const uint32_t filled = get(block(panel), MeshPanelBlock::last_filled);
    EXPECT_EQ(get(filled, game::MeshPanelVertex::pos[0]), 100);

    caller.call(object_destroy, panel);
    step(3);
    EXPECT_FALSE(live(panel));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "the mesh block, its table and buffers given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FadingPanelScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
