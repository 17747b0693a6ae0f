// The diving creature in a scene on the real object core, heap, default
// motion and sound requests, at its link address and elsewhere, with a
// stand-in for the stage's water surface (whose overlay the scene does not
// load): it rests at home until the player comes close, dives with waves at
// its place, comes back up past home with its sound and wakes, hovers its
// loops there, sinks, and rises slowly home to wait before it can dive
// again. Destroyed, it gives its work and mesh blocks back.
#include <bit>

#include "game/records/diving_creature.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_work.h"
#include "game/records/screen_draw_state.h"
#include "game/records/surface_strip.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjWork;
using Data = game::DivingCreatureOverlay;
using Work = game::DivingCreatureWork;

constexpr uint32_t kRom = 0xC410A0, kLink = 0x804F4290;
constexpr float kHomeX = 300.0f, kHomeY = 200.0f;
constexpr uint32_t kSplashArgument = 0x12345678;

class DivingCreatureScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DivingCreatureScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const auto state = [&](uint8_t s, uint32_t routine) {
            mem().write<uint32_t>(base + Data::kStateTable + Data::kStateRow * Data::kMode + 4u * s, routine);
        };
        state(Data::kRest, game::address_of<diving_creature_state_home>());
        state(Data::kHit, game::address_of<diving_creature_state_flinch>());
        state(Data::kDive, game::address_of<diving_creature_state_dive>());
        state(Data::kRise, game::address_of<diving_creature_state_rise>());
        state(Data::kHover, game::address_of<diving_creature_state_hover>());
        state(Data::kSink, game::address_of<diving_creature_state_sink>());
        state(Data::kReturn, game::address_of<diving_creature_state_return>());
        state(Data::kSwim, game::address_of<diving_creature_state_swim>());
        mem().write<float>(base + Data::kHitFactorStart, 1.0f);
        add_overlay_kind(Data::kRester, kRom);

        // The water surface: its service block names the surface object,
        // whose work holds the waves and wakes routines.
        uint32_t draw_state = get(GameGlobals::kAddress, GameGlobals::screen_draw_state);
        if (draw_state == 0) {
            draw_state = scene_memory(game::ScreenDrawState::kSize);
            put(GameGlobals::kAddress, GameGlobals::screen_draw_state, draw_state);
        }
        const uint32_t surface = scene_memory(GameObject::kSize);
        const uint32_t surface_work = scene_memory(ObjWork::kSurfaceService + 0x20);
        put(surface, GameObject::work, surface_work);
        put(surface_work + ObjWork::kSurfaceService, game::SurfaceService::surface, surface);
        put(draw_state, game::ScreenDrawState::surface_service, surface_work + ObjWork::kSurfaceService);
        waves = &routine("waves");
        wakes = &routine("wakes");
        put(surface_work, ObjWork::splash_argument, kSplashArgument);
        put(surface_work, ObjWork::splash_routine, waves->addr());
        put(surface_work, ObjWork::wake_routine, wakes->addr());
    }
    uint8_t state(uint32_t o) const { return get(o, GameObject::sub_state); }
    // Steps until the creature is in `s`; false when it is not within `most`.
    bool until(uint32_t o, uint8_t s, int most) {
        for (int i = 0; i < most && state(o) != s; i++) step();
        return state(o) == s;
    }
    uint32_t base = 0;
    zadove::test::FakeFunction* waves = nullptr;
    zadove::test::FakeFunction* wakes = nullptr;
};

TEST_P(DivingCreatureScene, DivesWhenThePlayerComesCloseAndComesHomeAgain) {
    const uint32_t heap_before = heap_free();
    put(player, GameObject::local_pos[0], kHomeX - 300.0f);
    const uint32_t o = place(Data::kRester, kHomeX, kHomeY);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(get(w, Work::home_y), kHomeY);
    step(30);
    EXPECT_EQ(state(o), Data::kRest) << "the player is too far";
    EXPECT_EQ(y(o), kHomeY);

    put(player, GameObject::local_pos[0], kHomeX - 100.0f);
    ASSERT_TRUE(until(o, Data::kDive, 3));
    ASSERT_EQ(waves->call_count(), 1u) << "waves where it dives";
    EXPECT_EQ(waves->last_call().arg(0), kSplashArgument);
    EXPECT_EQ(std::bit_cast<float>(waves->last_call().arg(1)), kHomeX);
    ASSERT_TRUE(until(o, Data::kRise, 30));
    EXPECT_EQ(one_shots(), std::vector<int32_t>{static_cast<int32_t>(Data::kDiveSound)});
    EXPECT_EQ(wakes->call_count(), 1u) << "its wakes as it turns to rise";
    EXPECT_GT(y(o), kHomeY + 40.0f) << "down at its lowest";

    ASSERT_TRUE(until(o, Data::kHover, 60));
    EXPECT_EQ(y(o), kHomeY - 20.0f) << "above home";
    ASSERT_TRUE(until(o, Data::kSink, 3 * 50 + 5));
    ASSERT_TRUE(until(o, Data::kReturn, 100));
    ASSERT_TRUE(until(o, Data::kRest, 80));
    EXPECT_EQ(y(o), kHomeY) << "home again";
    EXPECT_EQ(get(w, Work::rest), Data::kRestWait);
    step(20);
    EXPECT_EQ(state(o), Data::kRest) << "it waits before it dives again";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_EQ(heap_free(), heap_before) << "the work and both mesh blocks given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DivingCreatureScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
