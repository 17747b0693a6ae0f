// The breakable item blocks in a scene on the real object core, creation,
// lists, tile map, random numbers and sound requests, at their link address
// and elsewhere: a block writes its solid tiles, the player in its striking
// mode does not break it, another striking object does; it clears its tiles
// with its sound, bursts into five pieces that fly off, and gives its
// object content before it goes. The burst effects' slot is empty here and
// skipped.
#include <vector>

#include "game/records/game_object.h"
#include "game/records/item_blocks.h"
#include "game/records/probes.h"
#include "zadove_test/scene_fixture.h"

namespace {

using game::GameObject;
using Data = game::ItemBlocksOverlay;

constexpr uint32_t kRom = 0xE08200, kLink = 0x806F5360;
constexpr uint16_t kStriker = 0x4124;

class ItemBlocksScene : public zadove::test::SceneTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    ItemBlocksScene() {
        start_scene();
        base = load_overlay(kRom, GetParam());
        for (uint32_t k = 0; k < Data::kPieces; k++)
            mem().write<float>(base + Data::kPieceOffsetsX + 4 * k, 4.0f * k - 8.0f);
        mem().write<float>(base + Data::kPieceShrink, 0.99f);
        mem().write<float>(base + Data::kPieceFall, 0.25f);
        mem().write<float>(base + Data::kPieceScaleFactor, 0.001f);
        mem().write<float>(base + Data::kPieceScaleBase, 0.75f);
        for (const uint16_t kind : {Data::kObjectKind, Data::kPieceKind}) add_overlay_kind(kind, kRom);
        content_init = &routine("content init");
        add_kind_with_init(Data::kObjectContent, content_init->addr());
        add_kind_with_init(kStriker, routine("striker init").addr());
    }
    void strike(uint32_t block, uint32_t other) {
        const uint32_t header = get(get(block, GameObject::probe_set), game::ObjProbeSet::header);
        caller.call_addr(get(header, game::ProbeHeader::contact_routine), block, other);
    }
    uint32_t base = 0;
    zadove::test::FakeFunction* content_init = nullptr;
};

TEST_P(ItemBlocksScene, StruckItBreaksIntoPiecesAndGivesItsContent) {
    const uint32_t block = place(Data::kObjectKind, 96.0f, 96.0f);
    step(2);
    ASSERT_TRUE(live(block));
    for (int r = 5; r <= 7; r++)
        for (int c = 5; c <= 7; c++) ASSERT_EQ(grid().at(c, r), 0x5F01) << c << " " << r;
    EXPECT_EQ(grid().at(8, 5), 0) << "only its 3 x 3 area";

    put(player, GameObject::mode, Data::kStrikeMode);
    strike(block, player);
    step(3);
    EXPECT_TRUE(live(block));
    EXPECT_EQ(get(block, GameObject::hidden), 0) << "the player does not break it";

    const uint32_t striker = create(new_id(kStriker), 100.0f, 90.0f);
    ASSERT_NE(striker, 0u);
    put(striker, GameObject::mode, Data::kStrikeMode);
    strike(block, striker);
    step(3);
    for (int r = 5; r <= 7; r++)
        for (int c = 5; c <= 7; c++) EXPECT_EQ(grid().at(c, r), 0) << c << " " << r;
    EXPECT_EQ(one_shots(), (std::vector<int32_t>{static_cast<int32_t>(Data::kBreakSound),
                                                 static_cast<int32_t>(Data::kContentSound)}));
    const std::vector<uint32_t> pieces = objects_of_kind(Data::kPieceKind);
    EXPECT_EQ(pieces.size(), Data::kPieces);
    EXPECT_EQ(objects_of_kind(Data::kObjectContent).size(), 1u);
    step(2);
    EXPECT_FALSE(live(block));
    ASSERT_FALSE(pieces.empty());
    const float start = y(pieces[0]);
    step(5);
    EXPECT_NE(y(pieces[0]), start) << "the pieces fly";
    EXPECT_LT(get(pieces[0], GameObject::local_scale[0]), 0.75f + 0.256f) << "and shrink";
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, ItemBlocksScene, ::testing::Values(kLink, 0x80600000u));

}  // namespace
