// The fading sprite in a scene on the real object core, heap, pool and the
// game's step routines, at its link address and elsewhere: the kind's build
// offers the service; a request makes a sprite in the kind's pool in the
// stage's colour set, with its quad's vertex block from the heap; it eases
// its speed, fades a step a frame and goes on the first frame of its last
// frame value, giving its element and its block back.
#include "game/records/colour_particle.h"
#include "game/records/fading_sprite.h"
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
using game::FadingSpriteWork;
using game::GameGlobals;
using game::GameObject;
using game::ObjGfx;
using game::ObjList;
using game::ObjPool;
using game::ObjStateEntry;
using game::ParticleRequest;
using D = game::FadingSpriteOverlay;

constexpr uint32_t kRom = 0xC689E0, kLink = 0x8051F080;

class FadingSpriteScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    FadingSpriteScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        mem().write<uint32_t>(base + D::kStateTable, game::address_of<fading_sprite_state_play>());
        mem().write<uint32_t>(base + D::kStateTable + 4, game::address_of<fading_sprite_state_gone>());
        // Frame values 4 to 7, two frames each.
        const uint32_t played = forward_entry({4, 5, 6, 7}, 2);
        for (uint32_t i = 0; i < ObjStateEntry::kSize; i += 4)
            mem().write<uint32_t>(base + D::kEntry + i, mem().read<uint32_t>(played + i));
        // Colour 1 of the first set.
        for (uint32_t i = 0; i < 8; i++)
            mem().write<uint8_t>(base + D::kColourSets[0] + D::kColourEntrySize + i, static_cast<uint8_t>(0xE0 + i));
        add_overlay_kind(D::kKind, kRom);
    }
    uint32_t service() const {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return rd<uint32_t>(rdram(), get(registry, ObjList::slots) + 4u * D::kServiceSlot);
    }
    uint32_t request(float x, float y, float speed) {
        const uint32_t r = scene_memory(ColourParticleRequest::kSize);
        put(r, ColourParticleRequest::colour_index, 1);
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

TEST_P(FadingSpriteScene, ARequestedSpriteFadesPlaysAndGoesAtItsLastFrameValue) {
    ASSERT_EQ(service(), game::address_of<fading_sprite_service_make>()) << "the build offered the service";
    const uint32_t heap_before = heap_free();
    const uint32_t o = static_cast<uint32_t>(caller.call_addr(service(), request(100.0f, 60.0f, 1.0f)));
    ASSERT_NE(o, 0u);
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 1);
    const uint32_t gfx = get(o, GameObject::gfx);
    EXPECT_EQ(get(gfx, ObjGfx::prim_colour[0]), 0xE0) << "the stage's colour set";
    EXPECT_EQ(get(gfx, ObjGfx::env_colour[3]), 0xE7);
    const uint32_t w = get(o, GameObject::work);
    ASSERT_NE(w, 0u);
    EXPECT_NE(get(w, FadingSpriteWork::vertices), 0u) << "the quad's block from the heap";
    EXPECT_LT(heap_free(), heap_before);
    put(gfx, ObjGfx::prim_colour[3], uint8_t{0xF0});
    step();
    ASSERT_TRUE(live(o));
    EXPECT_EQ(get(o, GameObject::frame_id), 4);
    int frames = 0;
    while (live(o) && frames < 20) {
        step();
        frames++;
        if (frames == 2) {
            EXPECT_EQ(get(gfx, ObjGfx::prim_colour[3]), 0xF0 - 2 * D::kFadeStep) << "a step a frame";
        }
    }
    EXPECT_FALSE(live(o));
    EXPECT_GE(frames, 6);
    EXPECT_LE(frames, 8);
    EXPECT_GT(x(o), 100.0f) << "it moved";
    step(3);
    EXPECT_TRUE(objects_of_kind(D::kKind).empty());
    EXPECT_EQ(get(base + D::kPool, ObjPool::in_use), 0) << "the element given back";
    EXPECT_EQ(heap_free(), heap_before) << "and the quad's block";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, FadingSpriteScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
