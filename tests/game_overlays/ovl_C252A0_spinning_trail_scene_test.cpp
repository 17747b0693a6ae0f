// The spinning trail emitter in a scene on the real object core, at its
// link address and elsewhere, with the trail particle's overlay loaded
// beside it: made through its service, it flies and spins, drops a trail
// particle through the particle's own service every time its timer comes
// round, and when destroyed gives every pool element and its work back.
#include <algorithm>

#include "game/overlay_functions/ovl_C257F0.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/spinning_trail.h"
#include "game/records/trail_particle.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using game::ObjStateEntry;
using D = game::SpinningTrailOverlay;
using P = game::TrailParticleOverlay;

constexpr uint32_t kRom = 0xC252A0, kLink = 0x804C5F80;
constexpr uint32_t kParticleRom = 0xC257F0, kParticleAt = 0x80640000;

class SpinningTrailScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpinningTrailScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow + 4, game::address_of<spinning_trail_state_spin>());
        mem().write<uint32_t>(base + D::kPoseTables + 4, entry(1, 1, 0));
        // A particle each time the timer reaches 0.
        mem().write<float>(base + D::kTrailUpper, 0.0f);
        mem().write<float>(base + D::kTrailLower, 0.0f);
        mem().write<float>(base + D::kTrailScale, 0.5f);
        mem().write<float>(base + D::kTrailDepth, 1.0f);
        add_overlay_kind(D::kKind, kRom);

        particles = load_overlay(kParticleRom, kParticleAt);
        mem().write<uint32_t>(particles + P::kStateTable + P::kStateRow + 4,
                              game::address_of<trail_particle_state_play>());
        mem().write<uint32_t>(particles + P::kPoseTables + 4,
                              entry(3, 2, game::address_of<object_steps_start_forward>()));
        add_overlay_kind(P::kKind, kParticleRom);
    }
    // A step entry of `steps` poses (0, 1, ...), `ticks` frames each.
    uint32_t entry(uint32_t steps, uint32_t ticks, uint32_t start) {
        const uint32_t poses = scene_memory(2 * steps), e = scene_memory(ObjStateEntry::kSize);
        for (uint32_t i = 0; i < steps; i++) wr<uint16_t>(rdram(), poses + 2 * i, static_cast<uint16_t>(i));
        mem().write<uint32_t>(e, steps);
        put(e, ObjStateEntry::step_length, ticks);
        put(e, ObjStateEntry::start_routine, start);
        put(e, ObjStateEntry::frame_ids, poses);
        return e;
    }
    uint32_t service(uint32_t slot) const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * slot);
    }
    uint32_t base = 0, particles = 0;
};

TEST_P(SpinningTrailScene, FliesSpinningAndDropsAParticleEachTimeItsTimerComesRound) {
    ASSERT_EQ(service(D::kServiceSlot), game::address_of<spinning_trail_service_make>());
    ASSERT_EQ(service(D::kParticleSlot), game::address_of<trail_particle_service_make>());
    const uint32_t heap_before = heap_free();
    const uint32_t args = scene_memory(32);
    // Made near the left edge, so that its sixty frames of flight stay on
    // the screen.
    const float values[] = {40.0f, 80.0f, 0.0f, 2.0f, 2.0f, 1.0f, 4.0f, 0.0f};
    for (uint32_t i = 0; i < 8; i++) wr<float>(rdram(), args + 4 * i, values[i]);
    const uint32_t o = static_cast<uint32_t>(caller.call_addr(service(D::kServiceSlot), args, args + 12, args + 24));
    ASSERT_NE(o, 0u);
    // Pixel sizes, as the display code (not translated) gives them.
    caller.call(object_size_from_image, o);
    step();
    ASSERT_TRUE(live(o));

    size_t most = 0;
    std::vector<uint32_t> before;
    std::vector<float> particle_x;  // where each new particle appeared
    int frames = 0;
    while (live(o) && frames < 60) {
        step();
        frames++;
        const std::vector<uint32_t> now = objects_of_kind(P::kKind);
        most = std::max(most, now.size());
        for (uint32_t p : now)
            if (std::find(before.begin(), before.end(), p) == before.end()) {
                particle_x.push_back(x(p));
                caller.call(object_size_from_image, p);
            }
        before = now;
    }
    ASSERT_TRUE(live(o));
    EXPECT_NEAR(x(o), 40.0f + 4.0f * 60, 4.0f) << "at its own speed";
    EXPECT_EQ(get(o, GameObject::local_rot[2]), D::kSpin * 60) << "spinning all the way";
    ASSERT_GE(particle_x.size(), 3u) << "a trail behind it";
    EXPECT_EQ(particle_x[0], 40.0f) << "the first where it was made, before its first move";
    for (size_t i = 2; i < particle_x.size(); i++)
        EXPECT_NEAR(particle_x[i] - particle_x[i - 1], 4.0f * 11, 0.01f) << "one every eleven frames, where it was";
    EXPECT_LE(most, 1u) << "each particle is gone before the next comes";
    caller.call(object_destroy, o);
    step(10);
    EXPECT_FALSE(live(o));
    EXPECT_TRUE(objects_of_kind(P::kKind).empty());
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0);
    EXPECT_EQ(get(particles + P::kPool, ObjPool::in_use), 0);
    EXPECT_EQ(heap_free(), heap_before) << "the work record given back";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinningTrailScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
