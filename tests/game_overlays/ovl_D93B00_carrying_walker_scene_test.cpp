// The carrying walker in a scene on the real object core, creation,
// attach, detach and sounds, at its link address and elsewhere: placed,
// it makes its five parts through the kind lookup; it walks with its
// footsteps; its action produces the object, holds it on the body and
// releases it into the list; it turns to face the other way and walks on;
// released, its parts go with it and the released object stays.
#include <algorithm>
#include <bit>
#include <vector>

#include "game/records/carrying_walker.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CarriedObjectWork;
using game::CarryingWalkerWork;
using game::GameObject;
using Data = game::CarryingWalkerOverlay;

constexpr uint32_t kRom = 0xD93B00, kLink = 0x8066D5C0;

class CarryingWalkerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    CarryingWalkerScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (const uint16_t kind : {Data::kBodyKind, Data::kLegKind, Data::kMiddleKind, Data::kHeldKind})
            add_overlay_kind(kind, kRom);
        const uint32_t states[5] = {
            game::address_of<carrying_walker_state_idle>(), game::address_of<carrying_walker_state_posed>(),
            game::address_of<carrying_walker_state_walk>(), game::address_of<carrying_walker_state_turn>(),
            game::address_of<carrying_walker_state_action>()};
        // Descriptor n of each sub-state keeps facing n and stands still.
        const uint32_t motions = scene_memory(5 * 2 * game::MotionDescriptor::kSize);
        for (uint32_t s = 0; s < 5; s++) {
            word(Data::kStates + Data::kStateRow + 4 * s, states[s]);
            const uint32_t list = motions + 2 * game::MotionDescriptor::kSize * s;
            word(Data::kMotions + 4 * s, list);
            mem().write<int32_t>(list + game::MotionDescriptor::kSize + 4, 1);
        }
        for (uint32_t i = 0; i < 14; i++) word(Data::kWalkPoses + 4 * i, i % 3);
        for (uint32_t i = 0; i < 64; i++) {
            word(Data::kActionFrames + 4 * i, 1);
            word(Data::kActionPoses + 4 * i, 1 + i % 2);
        }
        for (uint32_t i = 0; i < 16; i++) word(Data::kTurnFrames + 4 * i, 2);
        word(Data::kTurnPoses, 3);
        word(Data::kTurnPoses + 4, 4);
        word(Data::kTurnPoses + 8, 0);
        // Pose sets: each part at 8 x its index across, scale 1.
        for (uint32_t s = 0; s < 5; s++)
            for (uint32_t i = 0; i < 5; i++) {
                const uint32_t e = Data::kPoses + Data::kPoseSetSize * s + 24 * i;
                word(e, 8 * i);
                word(e + 8, std::bit_cast<uint32_t>(1.0f));
                word(e + 12, std::bit_cast<uint32_t>(1.0f));
            }
        for (uint32_t n = 1; n <= 10; n++) {
            const uint32_t e = Data::kPlacements + 24 * n;
            word(e, 10);
            word(e + 4, static_cast<uint32_t>(-static_cast<int32_t>(n)));
            word(e + 8, std::bit_cast<uint32_t>(1.0f));
            word(e + 12, std::bit_cast<uint32_t>(1.0f));
        }
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    int count_of(int32_t id) const {
        const std::vector<int32_t> s = one_shots();
        return static_cast<int>(std::count(s.begin(), s.end(), id));
    }
    uint32_t base = 0;
};

TEST_P(CarryingWalkerScene, ItProducesHoldsAndReleasesThenTurns) {
    const uint32_t body = place(Data::kBodyKind, 200.0f, 100.0f);
    step();
    ASSERT_TRUE(live(body));
    const uint32_t w = get(body, GameObject::work);
    ASSERT_EQ(children(body).size(), 5u);
    for (uint32_t i = 0; i < 5; i++) {
        const uint32_t p = get(w, CarryingWalkerWork::parts[i]);
        ASSERT_NE(p, 0u);
        EXPECT_EQ(get(p, GameObject::parent), body);
        EXPECT_EQ(get(p, GameObject::sub_state), 0) << "a part's own set-up";
        EXPECT_EQ(get(p, GameObject::attach_mode), GameObject::kAttachRotate);
    }
    EXPECT_EQ(get(get(w, CarryingWalkerWork::parts[2]), GameObject::kind_code), Data::kMiddleKind);

    step(28);
    EXPECT_EQ(get(body, GameObject::sub_state), 2);
    EXPECT_GE(count_of(static_cast<int32_t>(Data::kStepSound)), 6);
    EXPECT_EQ(x(get(w, CarryingWalkerWork::parts[3])), 24.0f);

    // The action, as a wall or the floor's edge starts it.
    caller.call(carrying_walker_start_action, body);
    ASSERT_EQ(get(body, GameObject::sub_state), 4);
    step(4);
    const uint32_t held = get(w, CarryingWalkerWork::held);
    ASSERT_NE(held, 0u);
    EXPECT_EQ(get(held, GameObject::kind_code), Data::kHeldKind);
    EXPECT_EQ(get(held, GameObject::parent), body);
    EXPECT_EQ(children(body).size(), 6u);
    EXPECT_EQ(count_of(static_cast<int32_t>(Data::kProduceSound)), 1);
    EXPECT_EQ(x(held), 10.0f);
    step(14);
    EXPECT_EQ(get(w, CarryingWalkerWork::held), 0u);
    EXPECT_EQ(get(held, GameObject::parent), 0u);
    EXPECT_EQ(get(get(held, GameObject::work), CarriedObjectWork::let_go), 1);
    EXPECT_EQ(count_of(static_cast<int32_t>(Data::kReleaseSound)), 1);
    EXPECT_EQ(children(body).size(), 5u);

    // The rest of the action, the turn, and the walk facing the other way.
    step(60);
    EXPECT_EQ(get(body, GameObject::sub_state), 2);
    EXPECT_EQ(get(body, GameObject::pose), 1);
    step(2);
    EXPECT_EQ(x(get(w, CarryingWalkerWork::parts[3])), -24.0f) << "posed mirrored";

    caller.call(object_tree_release, body);
    step(3);
    EXPECT_FALSE(live(body));
    EXPECT_TRUE(live(held)) << "released before, it is its own";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, CarryingWalkerScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
