// The animated screen picture in a scene on the real object core, at its
// link address and elsewhere: placed, it gets its work record and an image
// mesh from the game's own quad-grid builder, shows the frames its tables
// give, and gives the mesh back with its work when destroyed.
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_picture.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using game::ObjStateEntry;
using D = game::ScreenPictureOverlay;
using W = game::ScreenPictureWork;

constexpr uint32_t kRom = 0xC24D30, kLink = 0x804C5A10;
constexpr uint16_t kKind = 0x41A0;

class ScreenPictureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenPictureScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateStride * 1,
                              game::address_of<screen_picture_state_animate>());
        // Variant 0's motion: standing still, step entry 0, pose 0.
        mem().write<uint32_t>(base + D::kMotionLists, scene_memory(MotionDescriptor::kSize));
        const uint32_t first_pose = scene_memory(4);
        wr<uint16_t>(rdram(), first_pose, 7);
        put(base + D::kPoseEntries, ObjStateEntry::frame_ids, first_pose);
        add_overlay_kind(kKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(ScreenPictureScene, ShowsItsFramesOnItsMeshAndGivesItBack) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t o = place(kKind, 120.0f, 80.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::frame_id), 7) << "the first pose of its entry";
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_NE(get(w, W::mesh), 0u) << "the mesh came from the game's heap";
    step(5);
    EXPECT_EQ(get(o, GameObject::frame_id), 7) << "no frame tables yet: still";

    // Frames 3 and 9, lasting 2 and 3 ticks.
    const uint32_t poses = scene_memory(4), durations = scene_memory(8);
    wr<uint16_t>(rdram(), poses, 3);
    wr<uint16_t>(rdram(), poses + 2, 9);
    wr<uint32_t>(rdram(), durations, 2u);
    wr<uint32_t>(rdram(), durations + 4, 3u);
    put(w, W::poses, poses);
    put(w, W::durations, durations);
    put(w, W::frame_count, 2);
    std::vector<int> shown;
    for (int i = 0; i < 7; i++) {
        step();
        shown.push_back(get(o, GameObject::frame_id));
    }
    EXPECT_EQ(shown, (std::vector<int>{7, 9, 9, 9, 3, 3, 9}));
    EXPECT_EQ(x(o), 120.0f);
    EXPECT_EQ(y(o), 80.0f);

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before) << "work and mesh given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenPictureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
