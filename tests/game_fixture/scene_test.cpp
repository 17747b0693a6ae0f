// The scene fixture: what its start leaves, and an object's life in it
// from placement to the release of its record.
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_list_set.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjListSet;
using zadove::test::FakeFunction;

constexpr uint16_t kKind = 0x4100;

class SceneFixtureTest : public zadove::test::SceneTest {
protected:
    // Starts the scene before each test body, so the tests find the map and player present. The
    // camera's x of 32 returns in the screen position checked below.
    SceneFixtureTest() {
        zadove::test::SceneSetup setup;
        setup.camera_x = 32.0f;
        setup.camera_y = 16.0f;
        start_scene(setup);
    }
};

TEST_F(SceneFixtureTest, StartsWithTheMapAndThePlayerInTheirSlotsAndTheCameraAtTheStart) {
    const std::vector<uint32_t> objects = listed();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], kMapObject);
    EXPECT_EQ(objects[1], player);
    EXPECT_EQ(get(player, GameObject::slot), ObjListSet::kPlayerSlot);
    // play_lists is embedded in the globals, so its address is worked out first and the player
    // field is read from there.
    EXPECT_EQ(get(game::GameGlobals::play_lists.at(game::GameGlobals::kAddress), ObjListSet::player), player);
    // Two objects are listed but one record counts as in use; the next test expects the same count
    // once its object is released.
    EXPECT_EQ(records_in_use(), 1);
    EXPECT_EQ(get(camera(), game::CameraRecord::top_left[0]), 32.0f);
    EXPECT_EQ(get(camera(), game::CameraRecord::top_left[1]), 16.0f);
    EXPECT_EQ(get(camera(), game::CameraRecord::stage_desc), stage());
    EXPECT_EQ(grid().at(3, 10), kFloor);
    EXPECT_EQ(grid().at(3, 9), 0);
}

TEST_F(SceneFixtureTest, APlacedObjectEntersRunsAndIsReleasedWithWhatItHeld) {
    FakeFunction& init = routine("init");
    // The lambda captures nothing, so it finds the object as game code does, from the first
    // argument register.
    init.does([](uint8_t* rdram, zadove_context* ctx) {
        const uint32_t o = game::arg_u32(rdram, ctx, 0);
        GameObject::velocity.set(rdram, o, 0, 2.0f);
        // The record holds a console address and not a host pointer, so the function's address is
        // stored.
        GameObject::motion_routine.set(rdram, o, game::function_address<object_motion_default>);
    });
    add_kind_with_init(kKind, init.addr());
    // Taken before placing, so that the last check can show that everything the object allocated
    // was given back.
    const uint32_t free_before = heap_free();
    const uint32_t o = place(kKind, 100.0f, 40.0f);
    ASSERT_NE(o, 0u);
    EXPECT_LT(heap_free(), free_before) << "its display record and probe set";
    // Placing only sets the object up; its init routine waits for the first step.
    EXPECT_EQ(init.call_count(), 0u);

    step();
    EXPECT_EQ(init.call_count(), 1u) << "on entering, after the frame's pass";
    EXPECT_EQ(objects_of_kind(kKind), std::vector<uint32_t>{o});
    // A blank record's first motion step has no velocity factor yet; the
    // world position is taken before the motion.
    step(3);
    EXPECT_EQ(x(o), 104.0f);
    EXPECT_EQ(world_x(o), 102.0f);
    // World x less the camera's left edge, so 102 - 32 = 70.
    EXPECT_EQ(get(o, GameObject::screen_x), 102 - 32);

    caller.call(object_destroy, o);
    // Destroying does not free the record at once: it is still marked in use after two steps and
    // is released on the third.
    step(2);
    EXPECT_EQ(get(o, GameObject::record_state), GameObject::kRecordMainInUse) << "the released list counts down";
    step();
    EXPECT_FALSE(live(o));
    EXPECT_TRUE(objects_of_kind(kKind).empty());
    EXPECT_EQ(records_in_use(), 1);
    // Equal to the amount before placing, so the release leaves no allocation behind.
    EXPECT_EQ(heap_free(), free_before);
}

}  // namespace
