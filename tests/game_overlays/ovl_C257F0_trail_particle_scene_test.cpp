// The pooled trail particle in a scene on the real object core, at its link
// address and elsewhere: the kind's build offers the service, a particle
// made through it plays its sequence once on the game's own step routines
// where it was made and goes at the sequence's end, giving its pool
// element back.
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/trail_particle.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using game::ObjList;
using game::ObjPool;
using game::ObjStateEntry;
using D = game::TrailParticleOverlay;

constexpr uint32_t kRom = 0xC257F0, kLink = 0x804C6C60;

class TrailParticleScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TrailParticleScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable + D::kStateRow + 4, game::address_of<trail_particle_state_play>());
        // Variant 1's sequence: poses 4, 5, 6, two frames each, played
        // forward by the game's step routine.
        const uint32_t poses = scene_memory(6), entry = scene_memory(ObjStateEntry::kSize);
        for (uint16_t i = 0; i < 3; i++) wr<uint16_t>(rdram(), poses + 2u * i, static_cast<uint16_t>(4 + i));
        mem().write<uint32_t>(entry, 3u);
        put(entry, ObjStateEntry::step_length, 2u);
        put(entry, ObjStateEntry::start_routine, game::address_of<object_steps_start_forward>());
        put(entry, ObjStateEntry::frame_ids, poses);
        mem().write<uint32_t>(base + D::kPoseTables + 4, entry);
        add_overlay_kind(D::kKind, kRom);
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t make(float x, float y, float scale = 0.0f) {
        const uint32_t position = scene_memory(12);
        wr<float>(rdram(), position, x);
        wr<float>(rdram(), position + 4, y);
        uint32_t sizes = 0;
        if (scale != 0.0f) {
            sizes = scene_memory(12);
            for (uint32_t i = 0; i < 3; i++) wr<float>(rdram(), sizes + 4 * i, scale);
        }
        const uint32_t o = static_cast<uint32_t>(caller.call_addr(service(), position, sizes));
        // Its pixel size, as the display code (not translated) gives it.
        if (o != 0) caller.call(object_size_from_image, o);
        return o;
    }
    uint32_t base = 0;
};

TEST_P(TrailParticleScene, PlaysItsSequenceOnceWhereItWasMadeAndGoes) {
    ASSERT_EQ(service(), game::address_of<trail_particle_service_make>()) << "the build offered the service";
    const uint32_t heap_before = heap_free();
    const uint32_t o = make(100.0f, 60.0f, 2.0f);
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(o, GameObject::local_scale[0]), 2.0f) << "the caller's size";
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 1);
    std::vector<int> poses;
    for (int frame = 0; frame < 12 && (frame == 0 || live(o)); frame++) {
        step();
        if (live(o)) poses.push_back(get(o, GameObject::frame_id));
    }
    EXPECT_FALSE(live(o));
    EXPECT_EQ(poses, (std::vector<int>{4, 4, 5, 5, 6, 6})) << "each pose two frames, then gone at the lap's end";
    EXPECT_EQ(x(o), 100.0f);
    EXPECT_EQ(y(o), 60.0f);
    step(3);
    EXPECT_TRUE(objects_of_kind(D::kKind).empty());
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0) << "the pool element given back";
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TrailParticleScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
