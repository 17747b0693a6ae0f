// The rolling ball in a scene on the real object core and collision, at its
// link address and elsewhere: dropped, it falls onto the floor and settles
// there with its part; set rolling, it rolls along the floor with its
// rolling sound until a wall stops it and the sound with it; removed, it
// gives back what it and its part held.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "game/records/game_object.h"
#include "game/records/marked_ball.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MarkedBallWork;
using Data = game::MarkedBallOverlay;

constexpr uint32_t kRom = 0xB96B00, kLink = 0x804368A0;
constexpr int kFloorRow = 10;  // cells: y 160..175
constexpr float kFloorTop = 160.0f;
constexpr int kWallColumn = 4;  // x 64..79, on the floor
constexpr float kFall = 6.0f, kGravity = 0.5f;

class MarkedBallScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MarkedBallScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;  // out of the ball's reach
        setup.floor_row = kFloorRow;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // The image's data: the ball's frame as its only state, a fall of
        // 0.5 a frame up to 6, and the values of its work record.
        const uint32_t descriptors = scene_memory(game::MotionDescriptor::kSize);
        mem().write<float>(descriptors + 4 * 3, kFall);     // target speed y
        mem().write<float>(descriptors + 4 * 6, kGravity);  // its step
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize);
        for (const auto& [routines, motions, table, frame] :
             {std::tuple{Data::kBallRoutines, Data::kBallMotions, Data::kBallEntries,
                         game::address_of<marked_ball_state_roll>()},
              std::tuple{Data::kPartRoutines, Data::kPartMotions, Data::kPartEntries,
                         game::address_of<marked_ball_state_idle>()}}) {
            image_word(routines + 4 * Data::kMode, frame);
            image_word(motions, descriptors);
            image_word(table, entries);
        }
        const std::pair<uint32_t, float> values[] = {
            {Data::kSnapThreshold, 0.5f},       {Data::kStopThreshold, 0.05f}, {Data::kAirDrag, 0.125f},
            {Data::kLandingDamping, 0.25f},     {Data::kMaxSpin, 8.0f},        {Data::kSlopeGain, 1.0f},
            {Data::kSpinToSpeed, 1.0f / 37.0f}, {Data::kSpinToSpeed2, 1.0f},   {Data::kSpeedApproach, 1.0f},
            {Data::kSilentLow, -0.5f},          {Data::kSilentHigh, 0.5f},     {Data::kReachFactor, 1.0f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        for (uint16_t kind : {Data::kPartKind, Data::kBallKind}) add_overlay_kind(kind, kRom);
        // Ground, head and the two sides, a radius out.
        set_probe_points(Data::kBallKind, {{0, 37, 0}, {0, -37, 0}, {-37, 0, 0}, {37, 0, 0}});
    }
    void image_word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    float spin(uint32_t ball) { return get(get(ball, GameObject::work), MarkedBallWork::spin); }

    uint32_t base = 0;
};

TEST_P(MarkedBallScene, FallsOntoTheFloorRollsAlongItAndAWallStopsIt) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t ball = place(Data::kBallKind, 200.0f, 60.0f);
    step();
    ASSERT_TRUE(live(ball));
    const std::vector<uint32_t> parts = children(ball);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(get(parts[0], GameObject::kind_code), Data::kPartKind);

    // The fall, pushed out of the floor where the ground probe meets it.
    int frames = 0;
    for (; frames < 60 && get(ball, GameObject::velocity[1]) >= 0.0f; frames++) {
        step();
        if (get(ball, GameObject::velocity[1]) == 0.0f && y(ball) + 37.0f >= kFloorTop - 1.0f) break;
    }
    step(5);
    EXPECT_NEAR(y(ball) + 37.0f, kFloorTop, 1.0f) << "resting on the floor";
    EXPECT_EQ(get(ball, GameObject::velocity[1]), 0.0f);
    EXPECT_EQ(x(ball), 200.0f);
    EXPECT_TRUE(table_sounds_playing().empty()) << "a ball at rest is silent";

    // Rolled towards negative x: it rolls with its sound until the wall.
    grid().set(kWallColumn, kFloorRow - 1, kFloor);
    grid().set(kWallColumn, kFloorRow - 2, kFloor);
    grid().set(kWallColumn, kFloorRow - 3, kFloor);
    put(get(ball, GameObject::work), MarkedBallWork::spin, 6.0f);
    float last_x = x(ball);
    bool sounded = false;
    for (frames = 0; frames < 200 && spin(ball) != 0.0f; frames++) {
        step();
        EXPECT_LE(x(ball), last_x) << frames;
        last_x = x(ball);
        sounded |= !table_sounds_playing().empty();
    }
    EXPECT_EQ(spin(ball), 0.0f);
    EXPECT_TRUE(sounded) << "the rolling sound";
    EXPECT_TRUE(table_sounds_playing().empty()) << "silent once stopped";
    EXPECT_NEAR(x(ball) - 37.0f, 16.0f * (kWallColumn + 1), 2.0f) << "against the wall";
    EXPECT_NEAR(y(ball) + 37.0f, kFloorTop, 1.0f);
    EXPECT_EQ(world_x(parts[0]), world_x(ball) + Data::kPartX) << "the part rolls with it";

    caller.call(object_destroy, ball);
    step(3);
    EXPECT_FALSE(live(ball));
    EXPECT_FALSE(live(parts[0]));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MarkedBallScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
