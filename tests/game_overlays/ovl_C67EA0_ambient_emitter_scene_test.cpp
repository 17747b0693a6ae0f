// The ambient emitter in a scene on the real object core, pool and camera,
// at its link address and elsewhere: it keeps to the camera's x and one
// frame in 16 drops a particle from its pool in a column about it, never the
// same column twice running; each particle plays its eight poses, four
// frames each, and goes, giving its element back.
#include <algorithm>
#include <cmath>

#include "game/records/ambient_emitter.h"
#include "game/records/camera.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_pool.h"
#include "game/records/view.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjPool;
using D = game::AmbientEmitterOverlay;

constexpr uint32_t kRom = 0xC67EA0, kLink = 0x8051B330;
constexpr uint16_t kKind = 0x41E9, kParticleKind = D::kParticleId >> 16;

class AmbientEmitterScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    AmbientEmitterScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<float>(base + D::kSizes, 1.0f);
        mem().write<float>(base + D::kSizes + 4, 0.5f);
        // The camera pans (its view marked moved): what is made in the middle
        // of a frame is projected anew on its first one.
        put(get(GameGlobals::kAddress, GameGlobals::view), game::ViewRecord::moved, 1u);
        add_overlay_kind(kKind, kRom);
        add_overlay_kind(kParticleKind, kRom);
    }
    std::vector<uint32_t> particles() {
        std::vector<uint32_t> out = objects_of_kind(kParticleKind);
        std::erase_if(out, [this](uint32_t o) { return !live(o); });
        return out;
    }
    int16_t in_pool() { return get(base + D::kPool, ObjPool::in_use); }
    uint32_t base = 0;
};

TEST_P(AmbientEmitterScene, DropsAParticleEvery16FramesInANewColumnAndEachPlaysOnceAndGoes) {
    const uint32_t emitter = place(kKind, 40.0f, 100.0f);
    step(2);
    ASSERT_TRUE(live(emitter));
    EXPECT_EQ(x(emitter), get(camera(), game::CameraRecord::centre[0])) << "at the camera's x";
    std::vector<uint32_t> seen = particles();
    ASSERT_EQ(seen.size(), 1u) << "the first at once";
    const uint32_t first = seen[0];
    EXPECT_EQ(get(first, GameObject::frame_id), 0);
    std::vector<float> xs{x(first)};
    int first_lived = 0;
    bool first_gone = false;
    for (int n = 0; n < 4; n++) {
        for (int i = 0; i <= D::kWait; i++) {
            step();
            first_gone = first_gone || !live(first);
            if (!first_gone) first_lived++;
        }
        // The newest is less than 16 frames old: still on its first four poses
        // (a gone one's element may be in use again).
        std::vector<uint32_t> made;
        for (uint32_t p : particles())
            if (get(p, GameObject::frame_id) < 16 / D::kPoseFrames) made.push_back(p);
        ASSERT_EQ(made.size(), 1u) << "one in 16 frames";
        xs.push_back(x(made[0]));
    }
    for (size_t i = 1; i < xs.size(); i++) {
        EXPECT_NE(xs[i], xs[i - 1]) << "a new column each time";
        EXPECT_EQ(std::fmod(xs[i] - xs[0], D::kColumnWidth), 0.0f) << "on the columns";
        EXPECT_LE(std::fabs(xs[i] - x(emitter)), 16 * D::kColumnWidth);
    }
    // Eight poses of four frames, then gone.
    EXPECT_TRUE(first_gone);
    EXPECT_NEAR(first_lived, (D::kLastPose + 1) * static_cast<int>(D::kPoseFrames), 1);
    step(3);
    EXPECT_EQ(in_pool(), static_cast<int16_t>(particles().size())) << "the elements of the gone given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, AmbientEmitterScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
