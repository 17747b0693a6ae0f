// The rippling surface strip in a scene on the real object core, collision
// and sound requests, at its link address and elsewhere: placed, it makes
// its two wakes and publishes its service block; an object that falls into
// the water below it splashes through that block (the collision code finds
// it), which raises a pair of waves that run apart on the surface's
// profile; the wakes launched through the block rise on the surface and
// run off; removed, it and its wakes give back what they held and the
// block is no longer published.
#include <cmath>

#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/probes.h"
#include "game/records/screen_draw_state.h"
#include "game/records/surface_strip.h"
#include "game/records/tile_grid.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ScreenDrawState;
using game::SurfaceService;
using game::SurfaceWave;
using game::SurfaceWork;
using Data = game::SurfaceOverlay;

constexpr uint32_t kRom = 0xB73690, kLink = 0x804079D0;
constexpr uint16_t kStoneKind = 0x4310;
constexpr uint16_t kWater = game::TileCode::kMediumClass << 8;
constexpr int kWaterTop = 6, kFloorRow = 10;  // water in rows 6-9, the floor below
constexpr float kStoneX = 164.0f;
constexpr int32_t kEnterSmallSound = 45;

class SurfaceStripScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SurfaceStripScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 600.0f;
        start_scene(setup);
        // The water's tiles have the empty shape: nothing stands on them.
        shape(0, [](int, int) { return false; });
        for (int c = 0; c < grid().columns(); c++)
            for (int r = kWaterTop; r < kFloorRow; r++) grid().set(c, r, kWater);
        put(GameGlobals::kAddress, GameGlobals::screen_draw_state, scene_memory(0x40));
        base = load_overlay(kRom, GetParam());
        // The surface: (1, 1) its frame update; the wakes: (1, 1) idle until
        // launched, (1, 2) growing, (1, 3) moving.
        word(Data::kSurfaceStates + Data::kSurfaceStateRow + 4, game::address_of<surface_strip_state_update>());
        const uint32_t wakes = Data::kWakeStates + Data::kWakeStateRow;
        word(wakes + 4, game::address_of<surface_strip_wake_state_idle>());
        word(wakes + 8, game::address_of<surface_strip_wake_state_grow>());
        word(wakes + 12, game::address_of<surface_strip_wake_state_move>());
        word(Data::kSwingRoutines, game::address_of<surface_strip_ripple_rise>());
        word(Data::kSwingRoutines + 4, game::address_of<surface_strip_ripple_fall>());
        const uint32_t still = scene_memory(game::MotionDescriptor::kSize), entry = forward_entry({0}, 1);
        for (uint32_t sub = 0; sub < 2; sub++) {
            word(Data::kSurfaceMotions + 4 * sub, still);
            word(Data::kSurfaceEntries + 4 * sub, entry);
        }
        for (uint32_t sub = 0; sub < 5; sub++) word(Data::kWakeMotions + 4 * sub, still);
        for (uint32_t i = 0; i < 12; i++) {
            const float bump = std::sin(static_cast<float>(i) * 0.25f);
            mem().write<float>(base + Data::kLeftWakeShape + 4 * i, bump);
            mem().write<float>(base + Data::kRightWakeShape + 4 * i, bump);
        }
        const std::pair<uint32_t, float> values[] = {{Data::kWakeGrowth, 0.25f},     {Data::kWakeFade, 0.01f},
                                                     {Data::kSwingRise, 0.0f},       {Data::kSwingFall, 0.0f},
                                                     {Data::kWakeDecays, 0.98f},     {Data::kWakeDecays + 4, 0.98f},
                                                     {Data::kWakeDecays + 8, 0.98f}, {Data::kWakeDecays + 12, 0.98f}};
        for (const auto& [offset, value] : values) mem().write<float>(base + offset, value);
        for (uint16_t kind : {Data::kSurfaceKind, Data::kLeftWakeKind, Data::kRightWakeKind})
            add_overlay_kind(kind, kRom);
        add_kind_with_init(Data::kSurfaceChildKind, routine("the surface's marker").addr());
        // A stone that falls: probe 0 above, 1 below, the two sides, and 4
        // at its centre, which finds the medium it is in.
        add_kind_with_init(kStoneKind, routine("the stone's init")
                                           .does([](uint8_t* rdram, zadove_context* ctx) {
                                               const uint32_t o = game::arg_u32(rdram, ctx, 0);
                                               GameObject::motion_routine.set(
                                                   rdram, o, game::function_address<object_motion_default>);
                                               GameObject::velocity.set(rdram, o, 1, 3.0f);
                                           })
                                           .addr());
        set_probe_points(kStoneKind, {{0, -4, 0}, {0, 4, 0}, {-4, 0, 0}, {4, 0, 0}, {0, 0, 0}},
                         game::ProbeHeader::kFloorStop);
        place_standard_probe_handler();
    }
    void word(uint32_t offset, uint32_t value) { mem().write<uint32_t>(base + offset, value); }
    uint32_t service() const {
        return get(get(GameGlobals::kAddress, GameGlobals::screen_draw_state), ScreenDrawState::surface_service);
    }
    std::vector<uint32_t> waves(uint32_t w) const {
        std::vector<uint32_t> live;
        for (uint32_t i = 0; i < SurfaceWork::kWaveCount; i++) {
            const uint32_t r = w + SurfaceWork::kWaves + SurfaceWave::kSize * i;
            if (get(r, SurfaceWave::update) != 0) live.push_back(r);
        }
        return live;
    }
    uint32_t base = 0;
};

TEST_P(SurfaceStripScene, ASplashThroughItsServiceRunsApartAndItsWakesRiseAndGo) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t surface = place(Data::kSurfaceKind, 0.0f, 16.0f * kWaterTop);
    step();
    ASSERT_TRUE(live(surface));
    const uint32_t w = get(surface, GameObject::work);
    ASSERT_NE(w, 0u);
    ASSERT_EQ(service(), w + SurfaceWork::kService) << "the service block is published";
    const uint32_t block = service();
    const uint32_t left = get(block, SurfaceService::left_wake), right = get(block, SurfaceService::right_wake);
    ASSERT_NE(left, 0u);
    ASSERT_NE(right, 0u);
    EXPECT_EQ(get(left, GameObject::parent), surface);
    EXPECT_EQ(get(right, GameObject::parent), surface);
    EXPECT_TRUE(waves(w).empty());

    // The stone falls into the water: the collision code splashes through
    // the surface's block.
    place(kStoneKind, kStoneX, 40.0f);
    int frames = 0;
    for (; frames < 60 && waves(w).empty(); frames++) step();
    ASSERT_LT(frames, 60) << "no splash reached the surface";
    const std::vector<uint32_t> pair = waves(w);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(get(pair[0], SurfaceWave::velocity), -get(pair[1], SurfaceWave::velocity));
    EXPECT_EQ(one_shots(), std::vector<int32_t>{kEnterSmallSound});
    const float x0 = get(pair[0], SurfaceWave::x), x1 = get(pair[1], SurfaceWave::x);
    EXPECT_FLOAT_EQ(x0, x1);
    step(10);
    EXPECT_NE(get(pair[0], SurfaceWave::x), get(pair[1], SurfaceWave::x)) << "the two run apart";
    float deepest = 0.0f;
    for (uint32_t i = 0; i < SurfaceWork::profile.count; i++)
        deepest = std::max(deepest, std::fabs(get(w, SurfaceWork::profile[i])));
    EXPECT_GT(deepest, 0.0f) << "the waves shape the profile";

    // The wakes, launched through the block, rise on the surface as waves
    // of their own and set off either way. (Where they end depends on the
    // screen, which the scene does not draw.)
    caller.call_addr(get(block, SurfaceService::launch_wakes), block, 300.0f, 2.0f);
    for (frames = 0; frames < 20 && get(right, GameObject::sub_state) != 3; frames++) step();
    ASSERT_EQ(get(right, GameObject::sub_state), 3) << "the wake never grew to its height";
    EXPECT_EQ(get(left, GameObject::sub_state), 3);
    const uint32_t right_wave = get(get(right, GameObject::work), game::WakeWork::wave);
    ASSERT_NE(right_wave, 0u);
    EXPECT_EQ(get(right_wave, SurfaceWave::amplitude), 1.0f);
    EXPECT_EQ(waves(w).size(), 4u) << "the splash's pair and the two wakes";
    step();
    EXPECT_EQ(x(right), 302.0f);
    EXPECT_EQ(x(left), 298.0f);
    EXPECT_EQ(get(right_wave, SurfaceWave::x), 302.0f);

    caller.call(object_destroy, surface);
    step(3);
    EXPECT_FALSE(live(surface));
    EXPECT_FALSE(live(left));
    EXPECT_FALSE(live(right));
    EXPECT_EQ(service(), 0u) << "the block goes with the work";
    // What is left is the stone.
    EXPECT_EQ(records_in_use(), records_before + 1);
    EXPECT_EQ(objects_of_kind(kStoneKind).size(), 1u);
    caller.call(object_destroy, objects_of_kind(kStoneKind)[0]);
    step(3);
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SurfaceStripScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
