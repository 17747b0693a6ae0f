// The turning block in a scene on the real object core, tile map, angle
// tables, sound requests and defeat behaviour, at its link address and
// elsewhere: placed, it writes its position's cross of tiles into the
// stage's map and hangs its lever beside itself through the game's
// creation; the thrown partner working the lever (through the contact
// routine the lever's probe header holds) puts the next position's tiles
// in the map at once, and the block turns to that position's angle.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/probes.h"
#include "game/records/turning_block.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::TurningBlockOverlay;

constexpr uint32_t kRom = 0xD9B490, kLink = 0x80674F50;
constexpr int kCol = 6, kRow = 4;  // the block's cell

class TurningBlockScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TurningBlockScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (uint32_t p = 0; p < 4; p++) {
            mem().write<float>(base + Data::kStopAngles + 4 * p, -90.0f * static_cast<float>(p));
            mem().write<float>(base + Data::kThresholds + 4 * p, -90.0f * static_cast<float>(p) + 5.0f);
            for (uint32_t i = 0; i < 5; i++)
                mem().write<uint16_t>(base + Data::kTiles + Data::kTileSet * p + 2 * i,
                                      static_cast<uint16_t>(0x0301 + 0x100 * i + 0x10 * p));
        }
        place_sine_table(mem());
        place_degree_factors(mem());
        for (const uint16_t kind : {Data::kBlock, Data::kLever}) add_overlay_kind(kind, kRom);
        add_kind_with_init(game::ObjId::kPartnerKind, routine("partner").addr());
    }
    std::vector<uint16_t> cross() const {
        return {grid().at(kCol, kRow), grid().at(kCol, kRow - 1), grid().at(kCol, kRow + 1), grid().at(kCol - 1, kRow),
                grid().at(kCol + 1, kRow)};
    }
    static std::vector<uint16_t> tiles_of(uint32_t p) {
        std::vector<uint16_t> out;
        for (uint32_t i = 0; i < 5; i++) out.push_back(static_cast<uint16_t>(0x0301 + 0x100 * i + 0x10 * p));
        return out;
    }

    uint32_t base = 0;
};

TEST_P(TurningBlockScene, TheLeverPutsTheNextTilesInTheMapAndTheBlockTurns) {
    const uint32_t block = place(Data::kBlock, 16.0f * kCol + 8.0f, 16.0f * kRow + 8.0f);
    step();
    ASSERT_TRUE(live(block));
    EXPECT_EQ(cross(), tiles_of(3));
    ASSERT_EQ(children(block).size(), 1u);
    const uint32_t lever = children(block)[0];
    EXPECT_EQ(get(lever, GameObject::kind_code), Data::kLever);
    step();
    EXPECT_NEAR(x(lever), 4.0f + 19.0f * 0.7071f, 0.05f) << "the handle placed about the pivot";
    EXPECT_NEAR(y(lever), -6.0f - 19.0f * 0.7071f, 0.05f);

    const uint32_t partner = create(new_id(game::ObjId::kPartnerKind), 100.0f, 60.0f);
    ASSERT_NE(partner, 0u);
    put(partner, GameObject::mode, uint8_t{104});
    const uint32_t header = get(get(lever, GameObject::probe_set), game::ObjProbeSet::header);
    const uint32_t touch = get(header, game::ProbeHeader::contact_routine);
    caller.call_addr(touch, lever, partner);
    EXPECT_EQ(cross(), tiles_of(0)) << "in the map from the touch on";
    EXPECT_EQ(get(partner, GameObject::velocity[1]), -2.0f);
    const std::vector<int32_t> sounds = one_shots();
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[sounds.size() - 2], static_cast<int32_t>(Data::kLeverSound));
    EXPECT_EQ(sounds.back(), 59) << "the partner's own, sent up";
    caller.call_addr(touch, lever, partner);  // swinging: ignored
    step(20);
    EXPECT_EQ(cross(), tiles_of(0));
    EXPECT_EQ(get(block, GameObject::local_rot[2]), 0.0f) << "turned to position 0's angle";
    EXPECT_EQ(get(block, GameObject::sub_state), Data::kIdle);
    EXPECT_EQ(get(lever, GameObject::local_rot[2]), 0.0f);
    EXPECT_EQ(get(lever, GameObject::sub_state), Data::kLeverIdle);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, TurningBlockScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
