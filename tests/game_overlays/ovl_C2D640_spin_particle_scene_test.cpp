// The spinning fade-out particle in a scene on the real object core, at its
// link address and elsewhere: the kind's build offers the service, a request
// makes a particle in the kind's pool, which drifts, eases, fades and gives
// its element back.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/particle_request.h"
#include "game/records/spin_particle.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjPool;
using game::ParticleRequest;
using D = game::SpinParticleOverlay;

constexpr uint32_t kRom = 0xC2D640, kLink = 0x804D12D0;
// The kind is the upper half of the id. The service test sees 0x400A0200 passed to the pool, which
// gives kind 0x400A here.
constexpr uint16_t kKind = D::kId >> 16;

class SpinParticleScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    SpinParticleScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        // The two state table words are filled once the overlay is loaded, because their place
        // depends on the base it was given, and before the kind is registered.
        mem().write<uint32_t>(base + D::kStateTable, game::address_of<spin_particle_state_live>());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<spin_particle_state_gone>());
        add_overlay_kind(kKind, kRom);
    }
    // Follows the registry to its slot array and reads the four-byte entry there, afresh on each
    // call, so it shows what the kind's build has put in the slot.
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    // Sets x and y alike for scale and speed, which lets a test compare the two axes. The z
    // position and the speed steps are not written here.
    uint32_t request(float x, float y, float scale, float speed) {
        const uint32_t r = scene_memory(ParticleRequest::kSize);
        put(r, ParticleRequest::position[0], x);
        put(r, ParticleRequest::position[1], y);
        for (uint32_t i = 0; i < 2; i++) {
            put(r, ParticleRequest::scale[i], scale);
            put(r, ParticleRequest::speed[i], speed);
        }
        return r;
    }
    uint32_t base = 0;
};

TEST_P(SpinParticleScene, ARequestedParticleDriftsSpinsFadesAndGivesItsElementBack) {
    ASSERT_EQ(service(), game::address_of<spin_particle_service_make>()) << "the build offered the service";
    // Read before the request, so the closing comparison takes in whatever making the particle
    // allocates.
    const uint32_t heap_before = heap_free();
    const uint32_t o = static_cast<uint32_t>(caller.call_addr(service(), request(100.0f, 60.0f, 0.5f, 2.0f)));
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 1);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(objects_of_kind(kKind), std::vector<uint32_t>{o});
    const uint32_t gfx = get(o, GameObject::gfx);
    ASSERT_NE(gfx, 0u);
    // Starting at 200 leaves room for the whole fade: five steps of 8 end at 160, so the opacity
    // cannot reach zero and hide a missing step.
    put(gfx, ObjGfx::prim_colour[3], uint8_t{200});
    step(10);
    // No speed step: it keeps its speed, a step of 2 x 0.5 x 2.5 a frame.
    EXPECT_GT(x(o), 100.0f);
    EXPECT_GT(y(o), 60.0f);
    // Both axes have the same speed and scale, so the distances must match; the tolerance only
    // takes up float rounding at different starting values.
    EXPECT_NEAR(x(o) - 100.0f, y(o) - 60.0f, 0.001f);
    EXPECT_EQ(get(gfx, ObjGfx::prim_colour[3]), 200) << "no fade yet";
    EXPECT_GT(get(o, GameObject::local_rot[2]), 0.0f) << "spinning";
    // The fade begins on the 17th live frame. The ten frames above stop short of it and these nine
    // go past it.
    step(9);
    EXPECT_LT(get(gfx, ObjGfx::prim_colour[3]), 200) << "fading over its last frames";
    // The loop ends as soon as the object is gone, and the limit of ten turns a particle that
    // never goes into a failed check instead of an endless test.
    for (int frame = 0; frame < 10 && live(o); frame++) step();
    EXPECT_FALSE(live(o));
    step(3);
    EXPECT_TRUE(objects_of_kind(kKind).empty());
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0) << "the pool element given back";
    EXPECT_EQ(heap_free(), heap_before);
}

TEST_P(SpinParticleScene, ThePoolHoldsOnlySoManyAtOnce) {
    std::vector<uint32_t> made;
    // Asks for two more than the pool has elements, with no frame between requests, so none can
    // expire and free an element. The surplus requests must return 0.
    for (uint32_t i = 0; i < D::kPoolElements + 2; i++) {
        const uint32_t o =
            static_cast<uint32_t>(caller.call_addr(service(), request(50.0f + 8.0f * i, 60.0f, 1.0f, 0.0f)));
        if (o != 0) made.push_back(o);
    }
    EXPECT_EQ(made.size(), D::kPoolElements);
    step();
    EXPECT_EQ(objects_of_kind(kKind).size(), D::kPoolElements);
    // Forty frames outlast the set-up, the 21 live frames and the release, so all the elements
    // should be back before the next request.
    step(40);
    EXPECT_TRUE(objects_of_kind(kKind).empty());
    EXPECT_NE(caller.call_addr(service(), request(50.0f, 60.0f, 1.0f, 0.0f)), 0) << "a free element again";
}

// The second address catches code or data that still relies on the link address.
INSTANTIATE_TEST_SUITE_P(LoadAddresses, SpinParticleScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
