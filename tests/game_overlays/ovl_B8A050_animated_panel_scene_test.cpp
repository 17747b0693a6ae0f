// The animated panel in a scene on the real object core and heap, at its
// link address and elsewhere: placed, it builds its mesh from the heap;
// while the pad's turning buttons are held it turns a degree a frame, and
// destroyed, it gives every block of its mesh back.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/mesh_panel.h"
#include "game/records/object_kinds.h"
#include "game/records/pad.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::AnimatedPanelWork;
using game::GameObject;
using game::MeshPanelBlock;
using game::MeshPanelVertex;
using game::MeshVertexSource;
using Data = game::AnimatedPanelOverlay;

constexpr uint32_t kRom = 0xB8A050, kLink = 0x80429DD0;
constexpr uint16_t kKind = 0x40C6;

class AnimatedPanelScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    AnimatedPanelScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (uint32_t i = 0; i < 3u * Data::kMesh.count; i++)
            mem().write<int16_t>(base + Data::kMesh.positions + 2 * i, static_cast<int16_t>(10 + i));
        // The vertices take the positions backwards.
        for (int32_t v = 0; v < Data::kMesh.count; v++)
            mem().write<int32_t>(base + Data::kMesh.sources + MeshVertexSource::kSize * v, Data::kMesh.count - 1 - v);
        mem().write<uint32_t>(base + Data::kRoutines + Data::kRoutineRow + 4,
                              game::address_of<animated_panel_state_turn_by_pad>());
        mem().write<uint32_t>(base + Data::kMotions + 4, scene_memory(game::MotionDescriptor::kSize));
        mem().write<uint32_t>(base + Data::kEntries + 4, still_entry());
        pad = scene_memory(game::PadState::kSize);
        put(game::GameGlobals::kAddress, game::GameGlobals::pad_state, pad);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t block(uint32_t o) { return get(get(o, GameObject::work), AnimatedPanelWork::block); }

    // An entry without a start routine, showing pose 0.
    uint32_t still_entry() {
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        put(entry, game::ObjStateEntry::frame_ids, scene_memory(4));
        return entry;
    }
    uint32_t base = 0, pad = 0;
};

TEST_P(AnimatedPanelScene, TurnsWhileTheButtonsAreHeldAndGivesItsMeshBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t panel = place(kKind, 100.0f, 60.0f);
    step();
    ASSERT_TRUE(live(panel));
    ASSERT_NE(block(panel), 0u);
    step(2);
    EXPECT_EQ(get(panel, GameObject::local_rot[0]), 0.0f);
    EXPECT_EQ(get(panel, GameObject::local_rot[1]), 0.0f);
    const uint32_t filled = get(block(panel), MeshPanelBlock::last_filled);
    const int32_t last = Data::kMesh.count - 1;
    EXPECT_EQ(get(filled, MeshPanelVertex::pos[0]), 10 + 3 * last) << "the first vertex on the last position";

    put(pad, game::PadState::buttons, static_cast<uint16_t>(Data::kTurnUp | Data::kTiltDown));
    step(5);
    EXPECT_EQ(get(panel, GameObject::local_rot[1]), 5.0f);
    EXPECT_EQ(get(panel, GameObject::local_rot[0]), 355.0f) << "kept under a full turn";
    put(pad, game::PadState::buttons, uint16_t{0});
    step(5);
    EXPECT_EQ(get(panel, GameObject::local_rot[1]), 5.0f);

    caller.call(object_destroy, panel);
    step(3);
    EXPECT_FALSE(live(panel));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AnimatedPanelScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
