// The rolling ball in a scene on the real object core and the game's
// velocity steps, at its link address and elsewhere: dropped, it falls,
// keeping its place about the stage's rotation reference; meeting the floor
// fast it bounces back up, and slowly it starts to roll; removed, it gives
// back what it held.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/rolling_ball.h"
#include "game/records/screen_draw_state.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::RollingBallWork;
using Data = game::RollingBallOverlay;

constexpr uint32_t kRom = 0xBBAC70, kLink = 0x8045AA10;
constexpr float kRefX = 150.0f, kRefY = 40.0f;

class RollingBallScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RollingBallScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + Data::kRoutines + Data::kRoutineRow * Data::kMode;
        mem().write<uint32_t>(row + 4 * Data::kSubAir, game::address_of<rolling_ball_state_air>());
        mem().write<uint32_t>(row + 4 * Data::kSubRolling, game::address_of<rolling_ball_state_roll>());
        // A fall of a quarter a frame up to 6.
        const uint32_t descriptor = scene_memory(game::MotionDescriptor::kSize);
        mem().write<float>(descriptor + 4 * 3, 6.0f);
        mem().write<float>(descriptor + 4 * 6, 0.25f);
        for (uint32_t sub : {Data::kSubAir, Data::kSubRolling})
            mem().write<uint32_t>(base + Data::kMotions + 4 * sub, descriptor);
        const std::pair<uint32_t, float> values[] = {
            {Data::kFloorSpeedFactor, 1.0f}, {Data::kAirSpeedFactor, 1.0f},  {Data::kFloorSpinDecay, 1.0f},
            {Data::kAirSpinDecay, 1.0f},     {Data::kSlopeStepFactor, 0.1f}, {Data::kLostFloorSpinDecay, 1.0f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        add_overlay_kind(Data::kRollingKind, kRom);
        // The stage's rotation reference is the player, its centre in its work.
        const uint32_t screen = scene_memory(0x100);
        put(game::GameGlobals::kAddress, game::GameGlobals::screen_draw_state, screen);
        put(screen, game::ScreenDrawState::rotation_reference, player);
        const uint32_t pw = get(player, GameObject::work);
        mem().write<float>(pw + Data::kReferenceX, kRefX);
        mem().write<float>(pw + Data::kReferenceY, kRefY);
    }
    uint32_t base = 0;
};

TEST_P(RollingBallScene, FallsBouncesOffAFastLandingAndRollsAfterASlowOne) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t ball = place(Data::kRollingKind, 200.0f, 50.0f);
    step();
    ASSERT_TRUE(live(ball));
    const uint32_t w = get(ball, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, RollingBallWork::ball), ball);

    // Falling ever faster, its place about the reference kept each frame.
    float last_y = y(ball);
    for (int frame = 0; frame < 16; frame++) {
        step();
        EXPECT_GE(y(ball), last_y) << frame;
        last_y = y(ball);
    }
    const float vy = get(ball, GameObject::velocity[1]);
    EXPECT_GT(vy, Data::kBounceSpeed);
    // Taken in the state step, a frame's fall or less behind where it is now
    // (the reference is not turned).
    EXPECT_NEAR(get(w, RollingBallWork::relative[0]), world_x(ball) - kRefX, 0.01f);
    EXPECT_GE(get(w, RollingBallWork::relative[1]), world_y(ball) - vy - kRefY);
    EXPECT_LT(get(w, RollingBallWork::relative[1]), world_y(ball) - kRefY);

    // The floor under it, met fast: it bounces back up at half its speed.
    put(w, RollingBallWork::floor_flags, RollingBallWork::kOnFloor);
    step();
    EXPECT_EQ(get(ball, GameObject::sub_state), Data::kSubAir);
    EXPECT_LT(get(ball, GameObject::velocity[1]), 0.0f) << "bounced";

    // Met slowly: it lands and rolls.
    put(ball, GameObject::velocity[1], 1.0f);
    step();
    EXPECT_EQ(get(ball, GameObject::sub_state), Data::kSubRolling);
    step(5);
    EXPECT_EQ(get(ball, GameObject::sub_state), Data::kSubRolling) << "on the floor it keeps rolling";
    put(w, RollingBallWork::floor_flags, uint16_t{0});
    step();
    EXPECT_EQ(get(ball, GameObject::sub_state), Data::kSubAir) << "the floor lost";

    caller.call(object_destroy, ball);
    step(3);
    EXPECT_FALSE(live(ball));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RollingBallScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
