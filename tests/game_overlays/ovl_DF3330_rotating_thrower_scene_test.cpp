// The rotating thrower in a scene on the real object core, creation,
// attach and detach, the screen-edge tests, the stage's rotation and
// sounds, at its link address and elsewhere: it patrols until the player
// comes near, makes and lifts its object as a child and throws it into the
// world, and from the chase lifts again; the raised rotation turns it to its next
// orientation and stuns it.
#include <algorithm>
#include <bit>
#include <vector>

#include "game/records/camera.h"
#include "game/records/game_object.h"
#include "game/records/rotating_thrower.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ThrowerPose;
using Data = game::RotatingThrowerOverlay;

constexpr uint32_t kRom = 0xDF3330, kLink = 0x806D6BB0;
constexpr uint16_t kKind = 0x45B4;

class RotatingThrowerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RotatingThrowerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        add_overlay_kind(kKind, kRom);
        add_kind_with_init(Data::kCarriedKind, routine("carried").addr());
        const uint32_t states[7] = {
            game::address_of<rotating_thrower_state_patrol>(), game::address_of<rotating_thrower_state_stand>(),
            game::address_of<rotating_thrower_state_chase>(),  game::address_of<rotating_thrower_state_turn>(),
            game::address_of<rotating_thrower_state_lift>(),   game::address_of<rotating_thrower_state_throw>(),
            game::address_of<rotating_thrower_state_stunned>()};
        for (uint32_t s = 0; s < 7; s++)
            mem().write<uint32_t>(base + Data::kStates + Data::kStateRow + 4 * s, states[s]);
        // Every own pose record 0 (plain scale), carried pose 0 above its head.
        put(base + Data::kOwnPoses, ThrowerPose::scale_x, 1.0f);
        put(base + Data::kOwnPoses, ThrowerPose::scale_y, 1.0f);
        put(base + Data::kCarriedPoses, ThrowerPose::y, -20);
        put(base + Data::kCarriedPoses, ThrowerPose::scale_x, 1.0f);
        put(base + Data::kCarriedPoses, ThrowerPose::scale_y, 1.0f);
        const float constants[][2] = {{Data::kWalkSpeeds, -0.5f},    {Data::kWalkSpeeds + 4, 0.5f},
                                      {Data::kRetreatSpeeds, 0.5f},  {Data::kRetreatSpeeds + 4, -0.5f},
                                      {Data::kApproachStep, 0.125f}, {Data::kRetreatStep, 0.125f},
                                      {Data::kTurnedStep, 0.125f},   {Data::kStunnedStep, 0.125f},
                                      {Data::kStartStep, 0.125f},    {Data::kThrowCarriedScale, 1.0f}};
        for (const auto& c : constants) mem().write<float>(base + static_cast<uint32_t>(c[0]), c[1]);
    }
    uint32_t base = 0;
};

TEST_P(RotatingThrowerScene, NoticesThePlayerLiftsAndThrows) {
    const uint32_t o = place(kKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::variant), 1) << "orientation 0";
    step(20);
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kPatrol);
    EXPECT_LT(x(o), 200.0f) << "walking its patrol";
    EXPECT_TRUE(children(o).empty());

    put(player, GameObject::local_pos[0], x(o) + 90.0f);
    put(player, GameObject::world_pos[0], x(o) + 90.0f);
    step();
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kLift);
    const float stood = x(o);
    step(31);
    const std::vector<uint32_t> kids = children(o);
    ASSERT_EQ(kids.size(), 1u) << "made after the wait";
    const uint32_t c = kids[0];
    EXPECT_EQ(get(c, GameObject::kind_code), Data::kCarriedKind);
    EXPECT_EQ(get(c, GameObject::attach_mode), GameObject::kAttachRotate);
    EXPECT_EQ(get(c, GameObject::local_pos[1]), -20.0f);
    while (get(o, GameObject::sub_state) == Data::kLift) step();
    EXPECT_EQ(x(o), stood) << "still while it lifts";
    step(6 * 6 + 1);
    EXPECT_TRUE(children(o).empty()) << "thrown";
    EXPECT_TRUE(live(c));
    EXPECT_EQ(get(c, GameObject::parent), 0u);
    EXPECT_EQ(get(c, GameObject::pose), 1) << "toward the player";
    const std::vector<int32_t> shots = one_shots();
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(Data::kNoticeSound)), 1);
    EXPECT_EQ(std::count(shots.begin(), shots.end(), static_cast<int32_t>(Data::kThrowSound)), 1);
    // Through the chase, at a good distance still, it lifts a new one: its
    // first step lets go of the thrown one, the next makes another.
    while (get(o, GameObject::sub_state) == Data::kThrow) step();
    step(2);
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kLift);
    EXPECT_TRUE(children(o).empty());
    step(6);
    const std::vector<uint32_t> next = children(o);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next[0], c);
}

TEST_P(RotatingThrowerScene, TheRotationTurnsAndStunsIt) {
    const uint32_t o = place(kKind, 200.0f, 100.0f);
    step(3);
    ASSERT_EQ(get(o, GameObject::sub_state), Data::kPatrol);
    put(camera(), game::CameraRecord::landed, uint8_t{1});
    step();
    put(camera(), game::CameraRecord::landed, uint8_t{0});
    EXPECT_EQ(get(o, GameObject::variant), 2) << "turned to its next orientation";
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kStunned);
    step(10);
    EXPECT_EQ(get(o, GameObject::sub_state), Data::kPatrol);
    EXPECT_EQ(y(o), 100.0f) << "at its home height";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RotatingThrowerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
