// The jointed climber in a scene on the real object core, creation,
// hierarchy, default motion and mirroring, at the overlay's link address
// and elsewhere: a body held by a parent with a span of 100 makes its seven
// parts as its children, turns at the foot, climbs to 16 short of the top,
// turns there with its sound, comes back down, and keeps its parts placed
// by the keyframes all the while.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/jointed_climber.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::ClimberAnimation;
using game::ClimberPose;
using game::ClimberWork;
using game::GameObject;
using Data = game::JointedClimberOverlay;

constexpr uint32_t kRom = 0xDC7360, kLink = 0x806AABE0;
constexpr uint16_t kBodyKind = 0x459C, kParentKind = 0x40B0;

class JointedClimberScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    JointedClimberScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t still = scene_memory(2 * game::MotionDescriptor::kSize);
        const uint32_t routines[5] = {
            game::address_of<climber_state_descend>(), game::address_of<climber_state_turn_at_foot>(),
            game::address_of<climber_state_climb>(), game::address_of<climber_state_turn_at_top>(),
            game::address_of<climber_part_state>()};
        for (uint32_t s = 0; s < 5; s++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * s, still);
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4 * s, routines[s]);
        }
        // Two steps of four frames, keyframes 0 and 1; part j of keyframe k
        // stands at x = 10 k + j.
        const uint32_t frames = scene_memory(2), keys = scene_memory(4);
        for (uint32_t i = 0; i < 2; i++) {
            mem().write<uint8_t>(frames + i, 4);
            mem().write<int16_t>(keys + 2 * i, static_cast<int16_t>(i));
        }
        for (uint32_t s = 0; s < 4; s++) {
            const uint32_t r = base + Data::kAnimations + ClimberAnimation::kSize * s;
            put(r, ClimberAnimation::frames, frames);
            put(r, ClimberAnimation::steps, uint8_t{2});
            put(r, ClimberAnimation::pair_keys, keys);
            put(r, ClimberAnimation::row_keys, keys);
        }
        for (uint32_t k = 0; k < 2; k++) {
            for (uint32_t j = 0; j < Data::kPairs; j++)
                pose(base + Data::kPairKeys + ClimberPose::kSize * (Data::kPairs * k + j), 10 * k + j);
            for (uint32_t j = 0; j < Data::kRows; j++)
                pose(base + Data::kRowKeys + ClimberPose::kSize * (Data::kRows * k + j), 10 * k + j);
        }
        mem().write<float>(base + Data::kClimbSpeed, 2.0f);
        mem().write<float>(base + Data::kDescentSpeed, -2.0f);
        mem().write<float>(base + Data::kPartDepth, 1.0f);
        mem().write<float>(base + Data::kRowDepthStep, 0.25f);
        add_overlay_kind(kBodyKind, kRom);
        add_overlay_kind(Data::kPairKind, kRom);
        add_overlay_kind(Data::kRowKind, kRom);
        add_kind_with_init(kParentKind, routine("parent frame").addr());
    }
    void pose(uint32_t e, uint32_t x) {
        put(e, ClimberPose::x, static_cast<int16_t>(x));
        put(e, ClimberPose::scale_x, 1.0f);
        put(e, ClimberPose::scale_y, 1.0f);
        put(e, ClimberPose::pose, int16_t{0});
    }
    uint32_t base = 0;
};

TEST_P(JointedClimberScene, ClimbsTheSpanBothWaysWithItsPartsPlaced) {
    const uint32_t parent = place(kParentKind, 300.0f, 120.0f);
    step();
    caller.call(object_work_alloc, parent, 8u);
    put(get(parent, GameObject::work), ClimberWork::span, int16_t{100});
    const uint32_t body = create(new_id(kBodyKind), 0.0f, 0.0f);
    ASSERT_NE(body, 0u);
    caller.call(object_child_attach, parent, body);
    step();
    ASSERT_TRUE(live(body));
    const std::vector<uint32_t> parts = children(body);
    ASSERT_EQ(parts.size(), 7u);
    for (uint32_t i = 0; i < 7; i++)
        EXPECT_EQ(get(parts[i], GameObject::kind_code), i < 2 ? Data::kPairKind : Data::kRowKind);
    EXPECT_EQ(get(body, GameObject::sub_state), Data::kTurnAtFoot);
    EXPECT_EQ(get(body, GameObject::hidden), 1);

    float lowest = 0.0f, highest = 0.0f;
    std::vector<uint8_t> order;
    for (int i = 0; i < 400; i++) {
        step();
        const float y = get(body, GameObject::local_pos[1]);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        const uint8_t sub = get(body, GameObject::sub_state);
        if (order.empty() || order.back() != sub) order.push_back(sub);
        // Held at the end while it turns there.
        if (sub == Data::kTurnAtTop) {
            EXPECT_EQ(y, 34.0f);
        }
        if (sub == Data::kTurnAtFoot && i > 100) {
            EXPECT_EQ(y, -34.0f);
        }
        // Parts at keyframe 0 or 1, part j of its group at x = 10 k + j.
        const auto step_index = static_cast<uint32_t>(get(get(body, GameObject::work), ClimberWork::step));
        EXPECT_EQ(get(parts[6], GameObject::local_pos[0]), static_cast<float>(10 * step_index + 4));
        EXPECT_EQ(get(parts[1], GameObject::local_pos[0]), static_cast<float>(10 * step_index + 1));
    }
    // Caught 16 short of either end, after at most the one frame's climb
    // that took it past.
    EXPECT_GE(highest, 34.0f);
    EXPECT_LE(highest, 36.0f);
    EXPECT_LE(lowest, -34.0f);
    EXPECT_GE(lowest, -36.0f);
    ASSERT_GE(order.size(), 5u);
    EXPECT_EQ(
        std::vector<uint8_t>(order.begin(), order.begin() + 5),
        (std::vector<uint8_t>{Data::kTurnAtFoot, Data::kClimb, Data::kTurnAtTop, Data::kDescend, Data::kTurnAtFoot}));
    const std::vector<int32_t> heard = one_shots();
    EXPECT_GE(std::count(heard.begin(), heard.end(), 624), 2);
    for (const uint32_t p : parts) EXPECT_TRUE(live(p));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, JointedClimberScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
