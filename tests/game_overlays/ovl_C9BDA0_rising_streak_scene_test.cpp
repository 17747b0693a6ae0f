// The rising streak in a scene on the real object core, pools, probes,
// tile map, display-list builders and sound requests, at its link address
// and elsewhere: made through the service its entry offers, from the
// overlay's pool, it comes up against the tiles, runs along them with its
// ribbon trailing and its sound playing, and removed, it stops the sound
// and gives its element and work back.
#include <algorithm>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/graphics_context.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kind_desc.h"
#include "game/records/object_list.h"
#include "game/records/probes.h"
#include "game/records/rising_streak.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using D = game::RisingStreakOverlay;
using W = game::RisingStreakWork;

constexpr uint32_t kRom = 0xC9BDA0, kLink = 0x80554EF0;

class RisingStreakScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    RisingStreakScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;  // out of its way
        start_scene(setup);
        zadove::test::place_sine_table(mem(), zadove::test::game_data::kSineExactOne);
        zadove::test::place_degree_factors(mem(), zadove::test::game_data::kSineExactOne);
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateRoutines + D::kStateRow + 4,
                              game::address_of<rising_streak_state_fast>());
        const std::pair<uint32_t, float> values[] = {
            {D::kFastStep, 0.5f}, {D::kSlopeLow, -10.0f},   {D::kSlopeHigh, 10.0f},  {D::kAirLow, -8.0f},
            {D::kAirHigh, 8.0f},  {D::kAirLowSpeed, -8.0f}, {D::kAirHighSpeed, 8.0f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        // The tiles' angle routines, game data: the floor is level.
        for (uint32_t c = 0; c < 4; c++)
            put(game::ProbeData::angle_routines[c], game::function_address<tile_angle_zero>);
        // Its one probe, 8 ahead of where it moves.
        set_probe_points(D::kFastKind, {{0, 8, 0}});
        const uint32_t kind = add_overlay_kind(D::kFastKind, kRom);
        put(kind, game::ObjKindDesc::images, scene_memory(0x1000));
        list = scene_memory(0x400);
        context = scene_memory(0x40);
    }
    uint32_t spawn(float x, float y) {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        const uint32_t service = mem().read<uint32_t>(get(registry, game::ObjList::slots) + 4 * D::kServiceSlot);
        EXPECT_EQ(service, game::address_of<rising_streak_spawn>()) << "the entry offers the service";
        const uint32_t at = scene_memory(24);
        const float words[6] = {x, y, 0.0f, 1.0f, 1.0f, 1.0f};
        for (uint32_t i = 0; i < 6; i++) mem().write<float>(at + 4 * i, words[i]);
        return static_cast<uint32_t>(
            caller.call(get_function(static_cast<int32_t>(service)), at, at + 12, uint32_t{D::kFastKind}));
    }
    void frame(uint32_t o) {
        step();
        if (!live(o)) return;
        put(context, game::GfxBuffer::cursor, list);
        caller.call_addr(get(get(o, GameObject::gfx), game::ObjGfx::draw_b), context, o);
    }
    bool sound_playing() const {
        const auto playing = table_sounds_playing();
        return std::any_of(playing.begin(), playing.end(),
                           [](const auto& p) { return p.first == static_cast<int32_t>(D::kFastRow); });
    }
    uint32_t base = 0, list = 0, context = 0;
};

TEST_P(RisingStreakScene, ComesUpAgainstTheTilesRunsAlongThemAndGoes) {
    const uint32_t heap_before = heap_free();
    const uint32_t o = spawn(300.0f, 100.0f);
    ASSERT_NE(o, 0u);
    EXPECT_GE(get(o, GameObject::owner), 1) << "an element of its pool";
    EXPECT_LE(get(o, GameObject::owner), 254);
    step();
    ASSERT_TRUE(live(o));
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(sound_playing());

    // Toward +y at up to 4 until the probe meets the floor's tiles.
    int frames = 0;
    for (; frames < 60 && get(o, GameObject::velocity[0]) == 0.0f; frames++) frame(o);
    ASSERT_LT(frames, 60) << "it never met the tiles";
    EXPECT_EQ(get(w, W::run_speed), -D::kFastRise) << "on the level it runs toward -x";
    const float met_x = x(o);
    for (int i = 0; i < 20; i++) frame(o);
    EXPECT_LT(x(o), met_x - 20.0f);
    EXPECT_NE(get(context, game::GfxBuffer::cursor), list) << "its ribbon drawn";
    const int32_t newest = get(w, W::newest);
    EXPECT_EQ(mem().read<float>(w + W::kRing + W::kEntrySize * static_cast<uint32_t>(newest) + 8),
              get(o, GameObject::velocity[0]))
        << "its history follows it";

    caller.call(object_destroy, o);
    step(3);
    EXPECT_FALSE(live(o));
    EXPECT_FALSE(sound_playing()) << "stopped by its removal";
    EXPECT_EQ(heap_free(), heap_before);
    // Another comes from the same pool.
    EXPECT_NE(spawn(300.0f, 100.0f), 0u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, RisingStreakScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
