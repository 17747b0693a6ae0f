// The map-cell blocks in a scene on the real object core, tile map,
// creation, attachment, contact lists and shared states, at their link
// address and elsewhere: a placed block makes the cells under it solid and
// carries its rider; the player who lands on it is held for 64 frames and
// let go, and the block waits again.
#include "game/records/game_object.h"
#include "game/records/map_cell_block.h"
#include "game/records/object_work.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using D = game::MapCellBlockOverlay;

constexpr uint32_t kRom = 0xE89740, kLink = 0x8078A240;
constexpr uint16_t kBlockKind = 0x4395;

class MapCellBlockScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    MapCellBlockScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        const uint32_t states[3] = {routine("waiting").addr(), game::address_of<map_cell_block_state_hold>(),
                                    game::address_of<map_cell_block_state_count_down>()};
        for (uint32_t i = 0; i < 3; i++) mem().write<uint32_t>(base + D::kSubStateTable + 4 * i, states[i]);
        mem().write<float>(base + D::kRiderX, 12.0f);
        mem().write<float>(base + D::kLeastScale, 0.25f);
        add_overlay_kind(kBlockKind, kRom);
        add_overlay_kind(D::kRiderKind, kRom);
    }
    uint32_t cell(float x, float y) { return call_u32(tile_map_read_point, x, y) & 0xFFFF; }
    uint32_t base = 0;
};

TEST_P(MapCellBlockScene, ABlockMakesItsCellsSolidCarriesItsRiderAndHoldsThePlayer) {
    EXPECT_EQ(cell(76.0f, 64.0f), 0u);
    const uint32_t block = place(kBlockKind, 100.0f, 88.0f);
    step(2);
    ASSERT_TRUE(live(block));
    // Two rows of four from 24 left of and 16 above its place, 8 up.
    for (float x : {76.0f, 92.0f, 108.0f, 124.0f})
        for (float y : {64.0f, 80.0f}) EXPECT_EQ(cell(x, y), D::kCellBits) << x << ", " << y;
    EXPECT_EQ(cell(60.0f, 64.0f), 0u);
    EXPECT_EQ(cell(76.0f, 96.0f), 0u);
    const std::vector<uint32_t> riders = children(block);
    ASSERT_EQ(riders.size(), 1u);
    EXPECT_EQ(get(riders[0], GameObject::kind_code), D::kRiderKind);
    EXPECT_FLOAT_EQ(x(riders[0]), 12.0f);
    EXPECT_EQ(get(riders[0], GameObject::state_routine), game::address_of<removal_routine_empty>());
    EXPECT_EQ(get(block, GameObject::sub_state), D::kWaiting) << "a listed block is not let go";
    step(3);
    EXPECT_EQ(children(block).size(), 1u) << "one rider only";

    // The player lands on it from above, hands free.
    put(get(player, GameObject::probe_set), game::ObjProbeSet::contact, 0x10000000u);
    put(player, GameObject::mode, 1);
    put(player, GameObject::world_pos[1], 70.0f);
    caller.call(map_cell_block_touch, block, player);
    ASSERT_EQ(get(block, GameObject::sub_state), D::kHolding);
    EXPECT_FLOAT_EQ(get(get(block, GameObject::work), game::MapCellBlockWork::player_scale), 1.0f);
    step(64);
    EXPECT_EQ(get(block, GameObject::sub_state), D::kHolding);
    step();
    EXPECT_EQ(get(block, GameObject::sub_state), D::kWaiting);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, MapCellBlockScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
