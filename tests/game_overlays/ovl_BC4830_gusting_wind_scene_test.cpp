// The gusting wind in a scene on the real object core, hierarchy, camera
// and sound requests, at its link address and elsewhere: the wind source
// makes its drift layer as a child; both stay over the view's centre and
// fill with particles, then the gusts rise with the wind sound and the
// drift takes the source's wind; removed, the sound stops and both give
// back what they held.
#include "game/records/camera.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/wind_particles.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using game::WindLayerLayout;
using Data = game::WindOverlay;

constexpr uint32_t kRom = 0xBC4830, kLink = 0x804645D0;
constexpr float kGust = 3.0f, kFall = 1.0f;

class GustingWindScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    GustingWindScene() {
        zadove::test::SceneSetup setup;
        setup.player_x = 900.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        // Both layers: the spawning and steady states, a gust of 3 to the
        // right and a fall of 1.
        const uint32_t descriptor = scene_memory(game::MotionDescriptor::kSize);
        mem().write<float>(descriptor + 4 * 2, kGust);
        mem().write<float>(descriptor + 4 * 3, kFall);
        const uint32_t entries = scene_memory(game::ObjStateEntry::kSize), poses = scene_memory(16);
        put(entries, game::ObjStateEntry::frame_ids, poses);
        const std::pair<const WindLayerLayout*, std::pair<uint32_t, uint32_t>> layers[] = {
            {&game::kWindLayer,
             {game::address_of<gusting_wind_state_spawning>(), game::address_of<gusting_wind_state_steady>()}},
            {&game::kDriftLayer,
             {game::address_of<gusting_wind_drift_state_spawning>(),
              game::address_of<gusting_wind_drift_state_steady>()}}};
        for (const auto& [layout, states] : layers) {
            const uint32_t row = base + layout->states + Data::kRoutineRow * Data::kMode;
            mem().write<uint32_t>(row + 4 * Data::kSubSpawning, states.first);
            mem().write<uint32_t>(row + 4 * Data::kSubSteady, states.second);
            for (uint32_t sub : {Data::kSubSpawning, Data::kSubSteady}) {
                mem().write<uint32_t>(base + layout->motions + 4 * sub, descriptor);
                mem().write<uint32_t>(base + layout->steps + 4 * sub, entries);
            }
        }
        for (uint32_t c = 0; c < 4; c++) mem().write<float>(base + Data::kCornerScales + 4 * c, 1.0f);
        mem().write<float>(base + Data::kRiseFactor, 0.05f);
        mem().write<float>(base + Data::kFallFactor, 0.05f);
        for (uint16_t kind : {Data::kWindKind, Data::kDriftKind}) add_overlay_kind(kind, kRom);
    }
    int32_t spawned(uint32_t o, const WindLayerLayout& l) {
        return mem().read<int32_t>(get(o, GameObject::work) + l.spawned);
    }
    uint32_t base = 0;
};

TEST_P(GustingWindScene, FillsWithParticlesThenGustsWithItsSound) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t wind = place(Data::kWindKind, 0.0f, 0.0f);
    step(2);
    ASSERT_TRUE(live(wind));
    const std::vector<uint32_t> held = children(wind);
    ASSERT_EQ(held.size(), 1u);
    const uint32_t drift = held[0];
    EXPECT_EQ(get(drift, GameObject::kind_code), Data::kDriftKind);
    EXPECT_EQ(x(wind), get(camera(), game::CameraRecord::centre[0])) << "over the view's centre";
    EXPECT_EQ(y(wind), get(camera(), game::CameraRecord::centre[1]));

    // A particle every sixth frame until each layer is full.
    step(60);
    EXPECT_EQ(get(wind, GameObject::sub_state), Data::kSubSpawning);
    EXPECT_GE(spawned(wind, game::kWindLayer), 9);
    EXPECT_LE(spawned(wind, game::kWindLayer), 11);
    EXPECT_TRUE(table_sounds_playing().empty()) << "no gusts while it fills";
    step(200);
    EXPECT_EQ(spawned(wind, game::kWindLayer), static_cast<int32_t>(game::kWindLayer.count));
    EXPECT_EQ(spawned(drift, game::kDriftLayer), static_cast<int32_t>(game::kDriftLayer.count));
    EXPECT_EQ(get(wind, GameObject::sub_state), Data::kSubSteady);
    EXPECT_EQ(get(drift, GameObject::sub_state), Data::kSubSteady);

    // The gust rises toward its target with its sound; the drift blows with it.
    const float speed = get(wind, GameObject::velocity[0]);
    EXPECT_GT(speed, 0.0f);
    EXPECT_LE(speed, kGust);
    EXPECT_EQ(get(drift, GameObject::velocity[0]), speed);
    ASSERT_EQ(table_sounds_playing().size(), 1u);
    EXPECT_EQ(table_sounds_playing()[0].first, static_cast<int32_t>(Data::kWindSound));

    caller.call(object_destroy, wind);
    step(3);
    EXPECT_FALSE(live(wind));
    EXPECT_FALSE(live(drift));
    EXPECT_TRUE(table_sounds_playing().empty()) << "its removal stops the wind";
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, GustingWindScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
