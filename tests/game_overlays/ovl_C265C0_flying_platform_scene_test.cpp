// The flying platform in a scene on the real object core, camera and tile
// map, at its link address and elsewhere: the spawner, with a player there,
// sends a platform from its pool in from beyond a camera edge at once and
// again after its wait; each flies toward the player's side holding its
// height, flapping with its sound, and gives everything back when gone.
#include "game/records/camera.h"
#include "game/records/flying_platform.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_pool.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameObject;
using game::ObjPool;
using D = game::FlyingPlatformOverlay;

// kLink is passed as a test parameter and not used directly, because the tests run once per load
// address and read everything relative to base.
constexpr uint32_t kRom = 0xC265C0, kLink = 0x804C9340;

class FlyingPlatformScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FlyingPlatformScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<float>(base + D::kDirectionFactors, -1.0f);
        mem().write<float>(base + D::kDirectionFactors + 4, 1.0f);
        mem().write<uint32_t>(base + D::kDirectionWords, 0u);
        mem().write<uint32_t>(base + D::kDirectionWords + 4, 1u);
        // All four heights are equal, so the spawn height comes out the same whichever entry the
        // random number picks.
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + D::kSpawnHeights + 4 * i, -40.0f);
        mem().write<float>(base + D::kSearchStep, 16.0f);
        mem().write<float>(base + D::kSpeedStep, 0.5f);
        mem().write<float>(base + D::kStartSpeed, 1.0f);
        mem().write<float>(base + D::kHoverTolerance, 1.0f);
        mem().write<float>(base + D::kSinkSpeed, 1.0f);
        mem().write<float>(base + D::kRiseSpeed, -1.0f);
        mem().write<float>(base + D::kTravelSpeed, 2.0f);
        // One overlay serves both kinds, so both are registered with the same ROM offset.
        add_overlay_kind(D::kPlatformKind, kRom);
        add_overlay_kind(D::kSpawnerKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(FlyingPlatformScene, SendsPlatformsInTowardThePlayerFromBeyondTheCamera) {
    // Taken after the scene and the overlay are loaded, so the comparison at the end covers just
    // what the spawner and its platforms hold.
    const uint32_t heap_before = heap_free();
    const uint32_t spawner = place(D::kSpawnerKind, 0.0f, 0.0f);
    step(2);
    ASSERT_TRUE(live(spawner));
    std::vector<uint32_t> platforms = objects_of_kind(D::kPlatformKind);
    ASSERT_EQ(platforms.size(), 1u) << "one at once, with a player there";
    const uint32_t p = platforms[0];
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 1);
    const uint32_t c = camera();
    const float left = get(c, CameraRecord::top_left[0]) - D::kEdgeMargin,
                right = get(c, CameraRecord::top_right[0]) + D::kEdgeMargin;
    const float start_x = x(p);
    // Compared exactly, so this must be read before the platform takes its first step and while
    // the camera stands where it stood at the spawn.
    EXPECT_TRUE(start_x == left || start_x == right) << start_x;
    const float player_x = world_x(player);
    const float toward = start_x < player_x ? 1.0f : -1.0f;

    step(60);
    EXPECT_EQ(get(p, GameObject::velocity[0]), 2.0f * toward) << "at its travel speed, toward the player";
    // 60 frames at 2 make 120. The tolerance of 8, four frames of travel, leaves room for getting
    // up to speed from rest.
    EXPECT_NEAR(x(p), start_x + toward * 2.0f * 60, 2.0f * 4);
    // One search step of 16 would fall outside this tolerance, so the first height tried must have
    // been taken.
    EXPECT_NEAR(y(p), get(player, GameObject::world_pos[1]) - 40.0f, 1.0f) << "holding its height";
    int flaps = 0;
    for (const zadove::test::SoundRequest& r : sounds())
        if (r.kind == zadove::test::SoundRequest::kOneShot && r.id == static_cast<int32_t>(D::kFlapSound)) flaps++;
    EXPECT_GE(flaps, 1) << "flapping with its sound";

    // Brings the total to kSpawnFrames + 1 frames since placing the spawner, with still one
    // platform; the next has to come within the two frames after that.
    step(D::kSpawnFrames - 61);
    EXPECT_EQ(objects_of_kind(D::kPlatformKind).size(), 1u);
    step(2);
    EXPECT_EQ(objects_of_kind(D::kPlatformKind).size(), 2u) << "the next after the spawner's wait";
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 2);

    // The list is fetched once, before the loop, so destroying platforms doesn't disturb the walk.
    for (uint32_t o : objects_of_kind(D::kPlatformKind)) caller.call(object_destroy, o);
    caller.call(object_destroy, spawner);
    step(3);
    EXPECT_TRUE(objects_of_kind(D::kPlatformKind).empty());
    // The platforms' pool and the heap are checked separately: a platform could leave the object
    // lists and still hold its place in the pool.
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FlyingPlatformScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
