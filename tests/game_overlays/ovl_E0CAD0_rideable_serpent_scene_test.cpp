// The rideable serpent in a scene on the real object core, creation,
// attachment, lists and sound requests, at the overlay's link address and
// elsewhere: placed by the stage it makes its head and waits with its
// looping sound, swaying its head; with the player on its back it wakes
// with its calls and travels off along its heading, and when it is released
// its head goes with it and its sound stops.
#include <algorithm>
#include <vector>

#include "game/records/game_object.h"
#include "game/records/rideable_serpent.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::RideableSerpentOverlay;
using W = game::SerpentWork;

constexpr uint32_t kRom = 0xE0CAD0, kLink = 0x806F9C30;

class RideableSerpentScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RideableSerpentScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[4] = {game::address_of<serpent_idle>(), game::address_of<serpent_state_wait>(),
                                    game::address_of<serpent_state_travel>(), game::address_of<serpent_state_wake>()};
        for (uint32_t sub = 0; sub < 4; sub++)
            mem().write<uint32_t>(base + D::kBodyStates + D::kBodyStateRow + 4 * sub, states[sub]);
        mem().write<uint32_t>(base + D::kHeadStates + D::kHeadStateRow + 4, game::address_of<serpent_idle>());
        mem().write<float>(base + D::kFacingSigns, 1.0f);
        mem().write<float>(base + D::kFacingSigns + 4, -1.0f);
        mem().write<float>(base + D::kTravelSpeeds + 4, 1.0f);
        mem().write<float>(base + D::kNoSurface, -9999.0f);
        // Every script entry held two frames.
        for (uint32_t i = 0; i < 16; i++) mem().write<uint32_t>(base + D::kWakeScript + 8 * i + 4, 2);
        for (uint32_t i = 0; i < 6; i++) mem().write<uint32_t>(base + D::kTravelScript + 8 * i + 4, 2);
        add_overlay_kind(D::kBodyKind, kRom);
        add_overlay_kind(D::kHeadKind, kRom);
    }
    uint32_t base = 0;
};

TEST_P(RideableSerpentScene, WaitsWakesUnderThePlayerAndTravelsOff) {
    const uint32_t body = place(D::kBodyKind, 300.0f, 100.0f);
    step();
    ASSERT_TRUE(live(body));
    const uint32_t w = get(body, GameObject::work);
    ASSERT_NE(w, 0u);
    const uint32_t head = get(w, W::head);
    ASSERT_NE(head, 0u);
    EXPECT_EQ(children(body), (std::vector<uint32_t>{head}));
    EXPECT_EQ(table_sounds_playing().size(), 1u) << "its looping sound";
    float low = 180.0f, high = 180.0f;
    for (int i = 0; i < 120; i++) {
        step();
        low = std::min(low, get(w, W::angle));
        high = std::max(high, get(w, W::angle));
    }
    EXPECT_GT(high, 198.0f) << "swaying its head";
    EXPECT_LT(low, 180.0f);
    EXPECT_EQ(x(body), 300.0f) << "still while it waits";
    EXPECT_TRUE(one_shots().empty());

    caller.call(object_child_attach, body, player);
    step();
    EXPECT_TRUE(table_sounds_playing().empty()) << "its looping sound stopped";
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{D::kWakeSound}));
    step(60);
    EXPECT_EQ(get(body, GameObject::state_routine), game::address_of<serpent_state_travel>());
    const std::vector<int32_t> calls = one_shots();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), D::kRoarSound), 1);
    EXPECT_GE(std::count(calls.begin(), calls.end(), D::kSnapSound), 2);
    const float start = x(body);
    step(30);
    EXPECT_GT(x(body), start + 20.0f) << "travelling the way it faces";
    EXPECT_EQ(get(body, GameObject::child_count), 2) << "its head and its rider";

    caller.call(object_tree_release, body);
    step(3);
    EXPECT_FALSE(live(body));
    EXPECT_FALSE(live(head));
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RideableSerpentScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
