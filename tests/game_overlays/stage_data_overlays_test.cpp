// The stage-data overlays at their link address and where the game may put
// them instead: whatever they hand out points into the image as loaded.
#include "game/overlay_functions/ovl_BD4A20.h"
#include "game/records/stage_data_overlays.h"
#include "zadove_test/game_fixture.h"

namespace {

using game::StageDataOverlayBD4A20;

constexpr uint32_t kRom = 0xBD4A20;
constexpr uint32_t kLink = 0x804747C0;

class StageDataOverlayTest : public zadove::test::GameTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(StageDataOverlayTest, EntryAnswersTheDataTableOfTheLoadedImage) {
    const uint32_t base = GetParam();
    ASSERT_TRUE(zadove::test::load_game_overlay(kRom, base));
    EXPECT_EQ(game::address_of<lane0_scenery_entry>(), base);
    EXPECT_EQ(static_cast<uint32_t>(caller.call_addr(base)), base + StageDataOverlayBD4A20::kStageDataTable);
}

class StageDataOverlayCallTest : public zadove::test::GameTest {};

TEST_F(StageDataOverlayCallTest, ANamedCallFindsTheOverlayWhereItIsLoaded) {
    ASSERT_TRUE(zadove::test::load_game_overlay(kRom, 0x80600000));
    replace<lane0_scenery_entry>("entry").returns(0x80123450);
    zadove_context ctx{};
    ctx.r29 = static_cast<gpr>(static_cast<int32_t>(0x803F0000u));  // a stack for the fake to read
    EXPECT_EQ(static_cast<uint32_t>(game::call<lane0_scenery_entry>(rdram(), &ctx)), 0x80123450u);
}

INSTANTIATE_TEST_SUITE_P(LoadAddresses, StageDataOverlayTest, ::testing::Values(kLink, 0x80600000u));

}  // namespace
