// The coloured fading particle in a scene on the real object core, at its
// link address and elsewhere: the kind's build offers the service, a request
// makes a particle in the stage's colour in the kind's pool; it plays its
// sequence on the game's own step routines, fades, and goes at the
// sequence's last frame value, giving its element back.
#include "game/records/colour_particle.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_kinds.h"
#include "game/records/object_list.h"
#include "game/records/object_pool.h"
#include "game/records/particle_request.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::ColourParticleRequest;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjPool;
using game::ObjStateEntry;
using game::ParticleRequest;
using D = game::ColourParticleOverlay;

constexpr uint32_t kRom = 0xC2DA70, kLink = 0x804D2B10;
constexpr uint16_t kKind = D::kId >> 16;
constexpr uint32_t kTicksPerStep = 2;

class ColourParticleScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ColourParticleScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable, game::address_of<colour_particle_state_live>());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<colour_particle_state_gone>());
        // The kind's sequence: frame values 5 to 8, two frames each, played
        // forward by the game's step routine.
        const uint32_t values = scene_memory(8);
        for (uint16_t i = 0; i < 4; i++) wr<uint16_t>(rdram(), values + 2u * i, static_cast<uint16_t>(5 + i));
        const uint32_t entry = base + D::kPoseEntry;
        mem().write<uint32_t>(entry, 4u);
        put(entry, ObjStateEntry::step_length, kTicksPerStep);
        put(entry, ObjStateEntry::start_routine, game::address_of<object_steps_start_forward>());
        put(entry, ObjStateEntry::frame_ids, values);
        // Colour index 2 of the first table.
        for (uint32_t i = 0; i < 8; i++)
            wr<uint8_t>(rdram(), base + D::kColourTables[0] + 2 * D::kColourEntrySize + i,
                        static_cast<uint8_t>(0xF0 + i));
        add_overlay_kind(kKind, kRom);
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t request(float x, float y, float speed) {
        const uint32_t r = scene_memory(ColourParticleRequest::kSize);
        put(r, ColourParticleRequest::colour_index, 2);
        const uint32_t m = ColourParticleRequest::motion.at(r);
        put(m, ParticleRequest::position[0], x);
        put(m, ParticleRequest::position[1], y);
        for (uint32_t i = 0; i < 2; i++) {
            put(m, ParticleRequest::scale[i], 1.0f);
            put(m, ParticleRequest::speed[i], speed);
        }
        return r;
    }
    uint32_t base = 0;
};

TEST_P(ColourParticleScene, ARequestedParticleInTheStagesColourPlaysItsSequenceAndGoes) {
    ASSERT_EQ(service(), game::address_of<colour_particle_service_make>()) << "the build offered the service";
    const uint32_t heap_before = heap_free();
    const uint32_t o = static_cast<uint32_t>(caller.call_addr(service(), request(100.0f, 60.0f, 1.0f)));
    ASSERT_NE(o, 0u);
    const uint32_t gfx = get(o, GameObject::gfx);
    ASSERT_NE(gfx, 0u);
    EXPECT_EQ(get(gfx, ObjGfx::prim_colour[0]), 0xF0);
    EXPECT_EQ(get(gfx, ObjGfx::prim_colour[3]), 0xF3);
    EXPECT_EQ(get(gfx, ObjGfx::env_colour[0]), 0xF4);
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(objects_of_kind(kKind), std::vector<uint32_t>{o});
    EXPECT_EQ(get(o, GameObject::frame_id), 5);
    // Frame values 5, 6, 7 take two frames each; at 8 it hides and goes.
    int frames = 0;
    uint8_t alpha = 0xF3;
    while (live(o) && frames < 20) {
        alpha = get(gfx, ObjGfx::prim_colour[3]);
        step();
        frames++;
    }
    EXPECT_FALSE(live(o));
    EXPECT_LE(frames, 8);
    EXPECT_GE(frames, 6);
    EXPECT_LE(alpha, 0xF3 - 8 * 5) << "it faded every frame on the way";
    EXPECT_GT(x(o), 100.0f) << "it moved by its speed";
    step(3);
    EXPECT_TRUE(objects_of_kind(kKind).empty());
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0) << "the pool element given back";
    EXPECT_EQ(heap_free(), heap_before);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ColourParticleScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
