// The drifting puff in a scene on the real object core, pools, the service
// registry and the default motion, at its link address and elsewhere: its
// entry offers the spawner in its slot; puffs made through the slot leave
// their source along the heading, fade and go back to the pool; the entry
// run again while puffs live keeps them, and a full pool makes nothing.
#include <bit>
#include <vector>

#include "game/records/drifting_puff.h"
#include "game/records/game_globals.h"
#include "game/records/game_object.h"
#include "game/records/obj_gfx.h"
#include "game/records/object_list.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameGlobals;
using game::GameObject;
using Data = game::DriftingPuffOverlay;

constexpr uint32_t kRom = 0xDC4D20, kLink = 0x8069EF70;
constexpr uint16_t kKind = Data::kId >> 16;

class DriftingPuffScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    DriftingPuffScene() {
        zadove::test::SceneSetup setup;
        setup.floor_row = -1;
        start_scene(setup);
        base = load_overlay(kRom, GetParam());
        mem().write<float>(base + Data::kHalfTurn, 3.14159265f);
        mem().write<float>(base + Data::kGrowthStep, 0.05f);
        mem().write<float>(base + Data::kScaleX, 1.0f);
        mem().write<float>(base + Data::kScaleY, 1.0f);
        mem().write<float>(base + Data::kStartStep, 0.1f);
        mem().write<float>(base + Data::kSourceScale, 1.0f);
        mem().write<float>(base + Data::kSourceScale + 4, 1.0f);
        add_overlay_kind(kKind, kRom);
        place_math_constants();
    }
    uint32_t spawner() {
        const uint32_t registry = get(GameGlobals::kAddress, GameGlobals::service_registry);
        return mem().read<uint32_t>(get(registry, game::ObjList::slots) + 4 * Data::kSpawnerSlot);
    }
    uint32_t spawn(float heading, float speed) {
        return static_cast<uint32_t>(
            caller.call_addr(spawner(), player, std::bit_cast<uint32_t>(heading), std::bit_cast<uint32_t>(speed)));
    }
    uint32_t base = 0;
};

TEST_P(DriftingPuffScene, PuffsLeaveAlongTheirHeadingFadeAndGoBackToThePool) {
    ASSERT_EQ(spawner(), game::address_of<drifting_puff_spawn>());
    const uint32_t heap_before = heap_free();
    const float px = world_x(player), py = world_y(player);
    const uint32_t right = spawn(90.0f, 2.0f), up = spawn(0.0f, 2.0f);
    ASSERT_NE(right, 0u);
    ASSERT_NE(up, 0u);
    step(10);
    ASSERT_TRUE(live(right));
    EXPECT_GT(x(right), px + 10.0f) << "heading 90: to the right";
    EXPECT_NEAR(y(right), py, 1.0f);
    EXPECT_LT(y(up), py - 10.0f) << "heading 0: up";
    EXPECT_EQ(get(get(right, GameObject::gfx), game::ObjGfx::prim_colour[3]), 255 - 2 * 9)
        << "the first frame its init";

    // The entry asked again (another object of the kind wanted) keeps them.
    caller.call_addr(base, scene_memory(4));
    step();
    EXPECT_TRUE(live(right));
    EXPECT_TRUE(live(up));

    step(130);
    EXPECT_FALSE(live(right));
    EXPECT_FALSE(live(up));
    EXPECT_EQ(heap_free(), heap_before);

    std::vector<uint32_t> made;
    for (uint32_t i = 0; i < Data::kPoolElements; i++) made.push_back(spawn(45.0f, 1.0f));
    for (uint32_t p : made) EXPECT_NE(p, 0u);
    EXPECT_EQ(spawn(45.0f, 1.0f), 0u) << "the pool full";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, DriftingPuffScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
