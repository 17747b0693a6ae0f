// The wheeled body in a scene on the real object core and collision, at
// its link address and elsewhere: placed, it hangs its two wheels below it
// through the game's creation, falls onto the floor and rests there while
// its countdown runs, then rolls off along the floor, turning back at each
// edge of the screen. Destroyed, it gives back what it and its wheels held.
#include <algorithm>

#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/wheeled_body.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::MotionDescriptor;
using D = game::WheeledBodyOverlay;

constexpr uint32_t kRom = 0xB76820, kLink = 0x8040AB60;
constexpr uint16_t kBodyKind = 0x409B;
constexpr float kFloorTop = 160.0f, kFoot = 16.0f, kSpeed = 1.0f;
constexpr float kScreenLeft = 256.0f, kStart = kScreenLeft + 200.0f;

class WheeledBodyScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    WheeledBodyScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        setup.camera_x = kScreenLeft;  // the screen well inside the floor
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // Waiting: it falls (up to 4, 0.5 a frame); walking: the same fall,
        // and 1 a frame to the right (facing 0) or the left (facing 1). Each
        // motion shows the facing it is for.
        const uint32_t waits = scene_memory(2 * MotionDescriptor::kSize);
        const uint32_t walks = scene_memory(2 * MotionDescriptor::kSize);
        for (uint32_t n = 0; n < 2; n++) {
            for (uint32_t list : {waits, walks}) {
                const uint32_t d = list + MotionDescriptor::kSize * n;
                mem().write<int32_t>(d + 4, static_cast<int32_t>(n));  // the facing it shows
                mem().write<float>(d + 4 * 3, 4.0f);
                mem().write<float>(d + 4 * 6, 0.5f);
            }
            mem().write<float>(walks + MotionDescriptor::kSize * n + 4 * 2, n == 0 ? kSpeed : -kSpeed);
            mem().write<float>(walks + MotionDescriptor::kSize * n + 4 * 5, 0.25f);
        }
        word(D::kMotionTables, waits);
        word(D::kMotionTables + 4, walks);
        word(D::kMotionRoutines, game::address_of<wheeled_body_turn_at_right_edge>());
        word(D::kMotionRoutines + 4, game::address_of<wheeled_body_turn_at_left_edge>());
        word(D::kBodyRoutines, game::address_of<wheeled_body_state_wait>());
        word(D::kBodyRoutines + 4, game::address_of<wheeled_body_state_walk>());
        for (uint32_t sub = 0; sub < 2; sub++)
            word(D::kWheelRoutines + 4 * sub, game::address_of<wheeled_body_wheel_state_reset>());
        const uint32_t handlers[] = {
            game::address_of<wheeled_body_probe_floor>(), game::address_of<wheeled_body_probe_ceiling>(),
            game::address_of<wheeled_body_probe_left_wall>(), game::address_of<wheeled_body_probe_right_wall>()};
        for (uint32_t i = 0; i < 4; i++) word(D::kProbeHandlers + 4 * i, handlers[i]);
        add_overlay_kind(kBodyKind, kRom);
        add_overlay_kind(D::kWheelKind, kRom);
        // Its foot, head and two sides.
        set_probe_points(kBodyKind, {{0, static_cast<int16_t>(kFoot), 0}, {0, -16, 0}, {-12, 0, 0}, {12, 0, 0}});
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }

    uint32_t base = 0;
};

TEST_P(WheeledBodyScene, FallsRestsAndRollsBetweenTheScreenEdges) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t body = place(kBodyKind, kStart, 100.0f);
    step();
    ASSERT_TRUE(live(body));
    const std::vector<uint32_t> wheels = children(body);
    ASSERT_EQ(wheels.size(), 2u);
    for (uint32_t w : wheels) EXPECT_EQ(get(w, GameObject::kind_code), D::kWheelKind);

    // Down onto the floor, where it rests out its countdown.
    step(25);
    // The biased push-out lets its foot sit a little into the floor.
    EXPECT_NEAR(y(body) + kFoot, kFloorTop, 4.0f) << "on the floor";
    const float rest = y(body);
    EXPECT_EQ(x(body), kStart);
    EXPECT_EQ(get(body, GameObject::sub_state), 0);
    step(10);
    EXPECT_EQ(get(body, GameObject::sub_state), 1) << "rolling";

    float least = x(body), most = x(body);
    int turns = 0;
    int32_t facing = get(body, GameObject::pose);
    for (int frame = 0; frame < 900; frame++) {
        step();
        least = std::min(least, x(body));
        most = std::max(most, x(body));
        if (get(body, GameObject::pose) != facing) {
            facing = get(body, GameObject::pose);
            turns++;
        }
        for (uint32_t w : wheels) EXPECT_EQ(get(w, GameObject::pose), facing) << frame;
    }
    EXPECT_GE(turns, 2);
    // Within the screen, give or take the projection of its edges.
    EXPECT_GT(most, kScreenLeft + 240.0f);
    EXPECT_LT(least, kScreenLeft + 80.0f);
    EXPECT_GT(least, kScreenLeft - 40.0f);
    EXPECT_LT(most, kScreenLeft + 360.0f);
    EXPECT_EQ(y(body), rest) << "along the floor";

    caller.call(object_destroy, body);
    step(3);
    EXPECT_FALSE(live(body));
    for (uint32_t w : wheels) EXPECT_FALSE(live(w));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, WheeledBodyScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
