// The parts of the five-part body in a scene on the real object core, the
// game's creation, attach, random numbers and frame sequences, at their link
// address and elsewhere: attached to a body, the animated part waits, now and
// then plays its animation through and waits again, while the other parts
// stay idle; a body holding still stops the animation at pose 0.
#include "game/records/body_part.h"
#include "game/records/game_object.h"
#include "game/records/step_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::ObjStepBlock;
using Data = game::BodyPartOverlay;

constexpr uint32_t kRom = 0xC9D8D0, kLink = 0x80557930;
constexpr uint16_t kBodyKind = 0x40A3, kIdleKind = 0x40A6;

class BodyPartScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    BodyPartScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[] = {0, game::address_of<body_part_state_idle>(),
                                   game::address_of<body_part_state_wait>(),
                                   game::address_of<body_part_state_animate>()};
        for (uint32_t s = 1; s < 4; s++) mem().write<uint32_t>(base + Data::kStateTable + 4 * s, states[s]);
        add_overlay_kind(Data::kAnimatedKind, kRom);
        add_overlay_kind(kIdleKind, kRom);
        // The body's own code is elsewhere: it stands still.
        add_kind_with_init(kBodyKind, routine("body").addr());
    }
    uint32_t attach(uint32_t body, uint16_t kind) {
        const uint32_t part = create(new_id(kind), 0.0f, 0.0f);
        EXPECT_NE(part, 0u);
        caller.call(object_child_attach, body, part);
        return part;
    }
    uint32_t base = 0;
};

TEST_P(BodyPartScene, TheAnimatedPartPlaysNowAndThenAndTheOthersStayIdle) {
    const uint32_t body = place(kBodyKind, 160.0f, 100.0f);
    step();
    ASSERT_TRUE(live(body));
    const uint32_t animated = attach(body, Data::kAnimatedKind), idle = attach(body, kIdleKind);
    // The animation the body gives its part: poses 3, 4 and 5, two frames each.
    const uint32_t chain = forward_entry({3, 4, 5}, 2);
    put(GameObject::step_block.at(animated), ObjStepBlock::chain, chain);
    caller.call(object_steps_start_forward, animated);
    step();
    EXPECT_EQ(get(animated, GameObject::mode), Data::kWaiting);
    EXPECT_EQ(get(idle, GameObject::mode), Data::kIdle);

    int frames = 0;
    for (; frames < 1000 && get(animated, GameObject::mode) != Data::kAnimating; frames++) step();
    ASSERT_LT(frames, 1000) << "one frame in 32 starts it";
    std::vector<uint16_t> shown;
    for (frames = 0; frames < 20 && get(animated, GameObject::mode) == Data::kAnimating; frames++) {
        step();
        shown.push_back(get(animated, GameObject::frame_id));
    }
    EXPECT_EQ(get(animated, GameObject::mode), Data::kWaiting) << "played through";
    EXPECT_EQ(shown, (std::vector<uint16_t>{3, 4, 4, 5, 5, 3})) << "the poses as the steps go";
    EXPECT_EQ(get(idle, GameObject::mode), Data::kIdle);
    EXPECT_EQ(get(idle, GameObject::kind_word), 0);

    // Holding still: an animation that starts is stopped at pose 0 at once.
    for (frames = 0; frames < 1000 && get(animated, GameObject::mode) != Data::kAnimating; frames++) step();
    ASSERT_LT(frames, 1000);
    step();
    put(body, GameObject::sub_state, Data::kParentStill);
    step();
    EXPECT_EQ(get(animated, GameObject::frame_id), 0);
    EXPECT_EQ(get(animated, GameObject::mode), Data::kWaiting);
    step(200);
    EXPECT_EQ(get(animated, GameObject::mode), Data::kWaiting) << "nothing starts while it holds still";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, BodyPartScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
