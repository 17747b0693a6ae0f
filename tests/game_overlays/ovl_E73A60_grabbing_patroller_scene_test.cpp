// The grabbing patroller in a scene on the real object core, creation,
// instance numbers, attachment, motion, angle math and sound: the body
// makes its two rings, its tail and its grab part, starts its looping
// sound and patrols, the rings cycling their poses and the grab part held
// in close behind it; released, its sound stops. A body whose grab part
// cannot be made goes before any sound starts.
#include <set>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/grabbing_patroller.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::GrabbingPatrollerOverlay;
using W = game::GrabbingPatrollerWork;
using G = game::GrabPartWork;

constexpr uint32_t kRom = 0xE73A60;

class GrabbingPatrollerScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GrabbingPatrollerScene() {
        start_scene();
        place_math_constants();
        base = load_overlay(kRom, GetParam());
        const std::vector<std::pair<uint32_t, uint32_t>> states = {
            {D::kRingState, game::address_of<grabbing_patroller_state_cycle>()},
            {D::kTailState, game::address_of<grabbing_patroller_state_idle>()},
            {D::kGrabState, game::address_of<grabbing_patroller_grab_frame>()},
            {D::kPatrolState, game::address_of<grabbing_patroller_state_patrol>()}};
        for (const auto& [sub, routine] : states)
            mem().write<uint32_t>(base + D::kStateTable + D::kStateRow * D::kMode + 4 * sub, routine);
        mem().write<uint32_t>(base + D::kGrabSubSteps, game::address_of<grabbing_patroller_grab_rest>());
        mem().write<uint32_t>(base + D::kGrabSubSteps + 4, game::address_of<grabbing_patroller_grab_extend>());
        mem().write<uint32_t>(base + D::kGrabSubSteps + 8, game::address_of<grabbing_patroller_grab_retract>());
        for (uint32_t i = 0; i < 4; i++) mem().write<float>(base + D::kChildDepths + 4 * i, 0.01f * (i + 1));
        for (uint16_t kind : {D::kBodyKind, D::kGrabKind, D::kRingKind, D::kTailKind}) add_overlay_kind(kind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(GrabbingPatrollerScene, ThePatrollerMakesItsPartsPatrolsUnderItsSoundAndStopsItWhenReleased) {
    // Far from the player (outside its rectangle's x range): it only patrols.
    const uint32_t body = place(D::kBodyKind, 500.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(body));
    const std::vector<uint32_t> parts = children(body);
    ASSERT_EQ(parts.size(), 4u);
    const uint32_t w = get(body, GameObject::work);
    const uint16_t kinds[4] = {D::kRingKind, D::kRingKind, D::kTailKind, D::kGrabKind};
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t child = W::children.get(rdram(), w, i);
        EXPECT_EQ(get(child, GameObject::kind_code), kinds[i]);
        EXPECT_EQ(get(child, GameObject::parent), body);
        EXPECT_FLOAT_EQ(get(child, GameObject::local_pos[2]), 0.01f * (i + 1));
    }
    EXPECT_EQ(table_sounds_playing().size(), 1u);
    EXPECT_EQ(table_sounds_playing()[0].first, static_cast<int32_t>(D::kLoopRow));

    const uint32_t ring = W::children.get(rdram(), w, 0), grab = get(w, W::grab);
    const float x0 = x(body);
    std::vector<uint16_t> poses;
    for (int i = 0; i < 8; i++) {
        step();
        poses.push_back(get(ring, GameObject::frame_id));
    }
    EXPECT_LT(x(body), x0) << "heading 0 drives it left";
    EXPECT_EQ(std::set<uint16_t>(poses.begin(), poses.end()), (std::set<uint16_t>{0, 1, 2, 3}));
    EXPECT_NE(poses[0], poses[2]) << "a new pose every second frame";
    EXPECT_FLOAT_EQ(get(get(grab, GameObject::work), G::reach), 16.0f);
    EXPECT_NEAR(get(grab, GameObject::local_pos[0]), -16.0f, 0.01f);
    EXPECT_EQ(get(grab, GameObject::hidden), 1u) << "at rest the grab part is drawn in";

    caller.call(object_tree_release, body);
    step(4);
    EXPECT_FALSE(live(body));
    EXPECT_TRUE(table_sounds_playing().empty());
}

TEST_P(GrabbingPatrollerScene, WithoutItsGrabPartTheBodyGoesBeforeAnySound) {
    uint32_t next = 0x300;
    replace<kind_free_instance_number>("instance numbers").does([&](uint8_t* rdram, zadove_context* ctx) {
        ctx->r2 = game::arg_u32(rdram, ctx, 0) == D::kGrabKind ? 1023 : next++;
    });
    const uint32_t body = place(D::kBodyKind, 500.0f, 100.0f);
    step(3);
    EXPECT_FALSE(live(body));
    EXPECT_TRUE(objects_of_kind(D::kRingKind).empty());
    EXPECT_TRUE(table_sounds_playing().empty());
    EXPECT_TRUE(sounds().empty());
}

// The overlay links inside the scene's own record area, so it runs at two other addresses.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, GrabbingPatrollerScene, ::testing::Values(0x80600000u, 0x80640000u));

}  // namespace
