// The screen backdrop in a scene on the real object core and camera, at its
// link address and elsewhere: placed, it stands at the camera's centre
// with its particles scattered over the window about it; with the boost
// timer running it starts to drift, its layers fade in, and every particle
// stays folded inside the window; each frame it builds the list not shown
// and shows it. Removed, it gives its work back.
#include <algorithm>
#include <set>

#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/screen_backdrop.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::CameraRecord;
using game::GameGlobals;
using game::GameObject;
using game::ScreenBackdropWork;
using game::ScreenParticle;
using Data = game::ScreenBackdropOverlay;

constexpr uint32_t kRom = 0xB98D20, kLink = 0x80438AC0;
// The window about the camera's centre the particles are kept in.
constexpr float kLeft = -192.0f, kRight = 192.0f, kTop = -152.0f, kBottom = 152.0f;

class ScreenBackdropScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ScreenBackdropScene() {
        zadove::test::SceneSetup setup;
        setup.camera_x = 100.0f;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        const uint32_t row = base + Data::kRoutines + Data::kRoutineRow * Data::kMode;
        mem().write<uint32_t>(row + 4 * Data::kFieldMoving, game::address_of<screen_backdrop_state_move>());
        mem().write<uint32_t>(row + 4 * Data::kFieldDrifting, game::address_of<screen_backdrop_state_drift>());
        const uint32_t still = scene_memory(game::MotionDescriptor::kSize);
        const uint32_t entry = still_entry();
        for (uint32_t sub = 0; sub < 3; sub++) {
            mem().write<uint32_t>(base + Data::kMotions + 4 * sub, still);
            mem().write<uint32_t>(base + Data::kEntries + 4 * sub, entry);
        }
        mem().write<float>(base + Data::kNear, 1.0f);
        mem().write<float>(base + Data::kFar, 2.0f);
        // Every drift set pushes by 0.5 a frame, up to 3 either way.
        for (uint32_t s = 0; s < Data::kDriftSetCount; s++) {
            const uint32_t set = base + Data::kDriftSets + Data::kDriftSetSize * s;
            mem().write<float>(set, 0.5f);
            mem().write<float>(set + 4, 3.0f);
            mem().write<float>(set + 8, 3.0f);
        }
        add_overlay_kind(Data::kKind, kRom);
    }
    float centre(int axis) { return get(camera(), CameraRecord::centre[axis]); }
    void expect_in_window(uint32_t w) {
        for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
            const uint32_t p = ScreenBackdropWork::particle(w, i);
            EXPECT_GE(get(p, ScreenParticle::x) - centre(0), kLeft) << i;
            EXPECT_LE(get(p, ScreenParticle::x) - centre(0), kRight) << i;
            EXPECT_GE(get(p, ScreenParticle::y) - centre(1), kTop) << i;
            EXPECT_LE(get(p, ScreenParticle::y) - centre(1), kBottom) << i;
            EXPECT_LT(get(p, ScreenParticle::group), ScreenBackdropWork::kGroups) << i;
        }
    }

    // An entry without a start routine, showing pose 0.
    uint32_t still_entry() {
        const uint32_t entry = scene_memory(game::ObjStateEntry::kSize);
        put(entry, game::ObjStateEntry::frame_ids, scene_memory(4));
        return entry;
    }
    uint32_t base = 0;
};

TEST_P(ScreenBackdropScene, DriftsInsideItsWindowOnceTheBoostRuns) {
    const uint32_t heap_before = heap_free();
    const int16_t records_before = records_in_use();
    const uint32_t backdrop = place(Data::kKind, 0.0f, 0.0f);
    step();
    ASSERT_TRUE(live(backdrop));
    const uint32_t w = get(backdrop, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(x(backdrop), centre(0));
    EXPECT_EQ(y(backdrop), centre(1));
    expect_in_window(w);
    std::set<std::pair<float, float>> places;
    for (uint32_t i = 0; i < ScreenBackdropWork::kParticles; i++) {
        const uint32_t p = ScreenBackdropWork::particle(w, i);
        places.insert({get(p, ScreenParticle::x), get(p, ScreenParticle::y)});
    }
    EXPECT_GT(places.size(), 1u) << "scattered";

    // Moving with a still camera: the field stands; each frame shows the
    // other list.
    const uint32_t p0 = ScreenBackdropWork::particle(w, 0);
    const float x0 = get(p0, ScreenParticle::x);
    const int32_t shown = get(w, ScreenBackdropWork::shown_list);
    step();
    EXPECT_EQ(get(w, ScreenBackdropWork::shown_list), 1 - shown);
    step(4);
    EXPECT_EQ(get(p0, ScreenParticle::x), x0);
    EXPECT_EQ(get(backdrop, GameObject::sub_state), Data::kFieldMoving);

    put(GameGlobals::kAddress, GameGlobals::boost_timer, 30);
    step();
    EXPECT_EQ(get(backdrop, GameObject::sub_state), Data::kFieldDrifting);
    step(60);
    for (uint32_t i = 0; i < ScreenBackdropWork::kLayers; i++)
        EXPECT_EQ(get(w, ScreenBackdropWork::layer_level[i]), ScreenBackdropWork::kLayerCeiling[i]) << i;
    int moved = 0;
    for (int frame = 0; frame < 200; frame++) {
        const float before = get(p0, ScreenParticle::x);
        step();
        moved += get(p0, ScreenParticle::x) != before;
        if (frame % 50 == 0) expect_in_window(w);
    }
    EXPECT_GT(moved, 100) << "it drifts";
    expect_in_window(w);

    caller.call(object_destroy, backdrop);
    step(3);
    EXPECT_FALSE(live(backdrop));
    EXPECT_EQ(records_in_use(), records_before);
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ScreenBackdropScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
